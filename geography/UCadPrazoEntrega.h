#pragma once

// General deadlines (table PRAZO_ENTREGA, key SIG_ORIGEM, LOC_ORIGEM, SIG_DESTINO, LOC_DESTINO):
// the days from one airport code to another, each end as capital or interior. Embedded in the
// deadline hub.
//
// Objects: the declared fields in the group boxes GB_ORIGEM, GB_DESTINO and GB_PRAZOS; Importar.

#include "forms/UCadModel.h"

class TFCadPrazoEntrega : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadPrazoEntrega(QWidget* parent = nullptr);

    void IncluirClick() override;
    void GravarClick() override;
    void PesquisarClick() override;
    void ImportarClick();

    QPushButton* Importar;

private:
    // Shows the rule of these four key values.
    void mostra(const QStringList& chave);
};
