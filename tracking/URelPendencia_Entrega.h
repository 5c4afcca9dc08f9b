#pragma once

// "Pendência de Entregas": the NDs not delivered yet, of an origin and a sender (or of every
// other sender), in the cargo kinds the screen explains. The kind list stays on "Todas".
//
// Objects: EdtOrigem, EdtCnpjCpf, CkExceto, CbTipoCarga (hidden), Imprimir, Sair.

#include <QStringList>
#include <QVariantList>

#include "platform/ui/Screen.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace korv::report {
class Relatorio;
}

class TFRelPendencia_Entrega : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelPendencia_Entrega(QWidget* parent = nullptr);

    // The report's eight parameters for the kind at list position `tipo` (0-based); those the
    // kind does not set stay without a value.
    static QVariantList Parametros(int tipo, const QString& origem, const QString& cnpj, bool exceto);
    static QString Cabecalho(int tipo);
    korv::report::Relatorio MontaRelatorio() const;
    void ImprimirClick();

    QLineEdit *EdtOrigem, *EdtCnpjCpf;
    QCheckBox* CkExceto;
    QComboBox* CbTipoCarga;
    QPushButton *Imprimir, *Sair;
};
