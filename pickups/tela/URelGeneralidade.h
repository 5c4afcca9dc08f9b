#pragma once

// "Relatório de Generalidade": the surcharge values of a client group on one validity day, of one
// surcharge set or of all of them ("Todas": the sets whose rows fall on the group's latest
// validity day), as the report "Tarifario_Generalidade" in the preview window; the screen is
// minimized while the preview is open. Every print is told to the audit recipients first.

#include <QDate>

#include "platform/ui/Screen.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace korv::report {
class Relatorio;
}

class TFRelGeneralidade : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFRelGeneralidade(QWidget* parent = nullptr);
    ~TFRelGeneralidade() override;

    void FormCreate();
    void SB_PesqGrupoAereaClick();
    void Edt_GrupoExit();
    void CB_GeneralidadeChange();
    void CB_GeneralidadeExit();
    void ImprimirClick();
    void Crpe1WindowClose();
    void SairClick();

    // The report of the options shown (rows of this request only: its values are bound).
    korv::report::Relatorio MontaRelatorio() const;
    bool AuditoriaAvisada() const { return m_auditoriaAvisada; }

    QLineEdit* Edt_Grupo;
    QAbstractButton* SB_PesqGrupoAerea;
    QComboBox* CB_Generalidade;
    QLabel* LblVigencia;
    QComboBox* CB_Vigencia;
    QPushButton* Imprimir;
    QPushButton* Sair;

private:
    void montaTela();
    bool m_auditoriaAvisada = false;
};
