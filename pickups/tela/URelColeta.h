#pragma once

// "Coletas - Opções de Relatórios": the pick-up orders issued in a period, in one of seven status
// views (to be realised, pending, realised, realised and not yet delivered, cancelled, all,
// realised without dispatch note), filtered by company group (or all but it), sender (or all
// CNPJs of its root), origin, recipient, destination, payer, emergency and automatic origin,
// listed by the report "Rel_coleta_status" in the preview window. The screen only gathers the
// options: the report takes them as its sixteen parameters, by position, and four formulas.

#include <QString>
#include <QStringList>

#include "platform/ui/Screen.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace korv::report {
class Relatorio;
}
namespace korv::ui {
class MaskEdit;
}

class TFRelColeta : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFRelColeta(QWidget* parent = nullptr);
    ~TFRelColeta() override;

    void FormCreate();
    void ImprimirClick();
    void SairClick();
    void EdtCgcExit();
    void EdtDestinoExit();
    void SB_PesqClienteRemClick();
    void PEsq_DestClick();
    void BitBtn1Click();
    void Pesq_OrigemClick();
    void SB_PesqSiglaAereaClick();
    void SB_PesqGrupoEmpresaClick();
    void cbx_notInculuiClick();
    // Each status view remembers its number.
    void RbLiberadaClick();
    void RbPendenteClick();
    void RbRealizadaClick();
    void RbTransitoClick();
    void rbCanceladaClick();
    void RbTudoClick();
    void RbSemNDClick();
    // Backspace empties the whole period; an empty period is typed from its start.
    bool EdtPeriodoKeyPress(const QKeyEvent& tecla);

    // The chosen status view, 0 to 6.
    int Visao() const { return m_visao; }
    // The report's parameters in their positions and its formulas ("name=value"); empty
    // parameters with the refusal when the options cannot be reported.
    struct Opcoes {
        QStringList parametros;
        QStringList formulas;
        QString recusa;
    };
    Opcoes LeOpcoes() const;
    korv::report::Relatorio MontaRelatorio(const Opcoes& opcoes) const;

    korv::ui::MaskEdit* EdtPeriodo;
    QRadioButton* RbLiberada;
    QRadioButton* RbPendente;
    QRadioButton* RbRealizada;
    QRadioButton* RbTransito;
    QRadioButton* rbCancelada;
    QRadioButton* RbTudo;
    QRadioButton* RbSemND;
    QLineEdit* Edt_Empresa;
    QCheckBox* cbx_notIncului;
    QLabel* LblGrupoExcluido;
    QLineEdit* EdtCgc;
    QLineEdit* EdtNomeRemetente;
    QCheckBox* cbTodosCnpj;
    QLineEdit* EdtOrigem;
    QLineEdit* EdtEstadoOrigem;
    QLineEdit* EdtDestinatario;
    QLineEdit* EdtDestino;
    QLineEdit* EdtEstadoDestino;
    QLineEdit* EdtPagador;
    QCheckBox* cbEmergencia;
    QCheckBox* cbSemAutomaticas;
    QPushButton* Imprimir;
    QPushButton* Sair;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaTela();
    int m_visao = 0;
    QString m_nomeRemetente;
};
