#pragma once

// "Cadastro de Taxa de Entrega": the delivery fee of a surcharge validity by weight (the fee up
// to each limit and the value of each kilogram above). Rows are only added or removed, and no
// reason for the change is asked. The validity page opens it as a dialog for its current
// validity (Mostra). Fields DbEdt_Limite, DbEdt_TxEntrega, DbEdt_Excedente.

#include "tariffs/UCadGeneralidadeListaVigencia.h"

class TFCadGeneralidadeTxEntrega : public TFCadGeneralidadeListaVigencia {
    Q_OBJECT
public:
    explicit TFCadGeneralidadeTxEntrega(QWidget* parent = nullptr);

    // Creates the dialog owned by `dono`, keyed by the validity, and shows it modally; it is freed
    // when it closes.
    static void Mostra(QWidget* dono, const QString& grupo, const QString& vigencia, int modelo);
};
