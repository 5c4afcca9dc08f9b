#pragma once

// "Tarifário Awb Geral": the airlines' AWB tariffs (TARAWB) previewed by carrier, origin airport
// and validity, with the TE fees ("Imprimir TE" Sim) or without; every print is told to the
// audit recipients by an internal alert.

#include <QDate>
#include <optional>

#include "platform/ui/Screen.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace korv::report {
class Relatorio;
}

class TFRelTarifario_Awb_Geral : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFRelTarifario_Awb_Geral(QWidget* parent = nullptr);
    ~TFRelTarifario_Awb_Geral() override;

    QLineEdit* Edt_Transportadora;
    QToolButton* SB_PesqTransp;
    QLineEdit* Edt_Origem;
    QToolButton* SB_PesqDestino;
    QComboBox* cbVigencia;
    QRadioButton* RbImprimirTESim;
    QRadioButton* RbImprimirTENao;
    QPushButton* Imprimir;
    QPushButton* Sair;

    void FormCreate();
    void Edt_TransportadoraExit();
    void Edt_OrigemExit();
    void SB_PesqTranspClick();
    void SB_PesqDestinoClick();
    void ImprimirClick();

    // The report file of the chosen layout.
    QString ArquivoRelatorio() const;
    // The report of the chosen layout with the filters given as its parameters (null: not given).
    korv::report::Relatorio MontaRelatorio() const;
    // The validity chosen, none when the blank entry is.
    std::optional<QDate> VigenciaEscolhida() const;
    // Whether the last print told the audit recipients (none configured: false).
    bool AuditoriaAvisada() const { return m_auditoriaAvisada; }

private:
    void montaTela();
    void avisaAuditoria();
    bool m_auditoriaAvisada = false;
};
