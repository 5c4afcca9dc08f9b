#pragma once

// "Resumo de Operações Locais" (R.O.L.): the manifests of a period summarised per manifest (the
// operations programmed and realised by kind, weight, km, helpers, average minutes) with the
// operations still open, as the analytic or synthetic report or the report service's
// spreadsheet. Each print keeps its summary rows under a name of its own until the screen closes.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QToolButton>

#include "platform/ui/Screen.h"

namespace korv::report {
class Relatorio;
}
namespace korv::ui {
class MaskEdit;
}

class TFRelResumoRol : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelResumoRol(QWidget* parent = nullptr);
    ~TFRelResumoRol() override;

    void ImprimirClick();
    void Edt_motoristaExit();
    void EdtPlacaExit();

    // What the last print left for the report and the spreadsheet (for the tests).
    const QString& UltimoResumo() const { return m_ultimo; }
    const QStringList& Resumos() const { return m_limpeza; }
    QStringList LinhasPlanilha(const QString& inicio, const QString& fim) const;
    // The session the summary rows of this screen are kept under.
    const QString& Sessao() const { return m_sessao; }

    korv::ui::MaskEdit* EdtPeriodo;
    QLineEdit* Edt_motorista;
    QToolButton* SB_PesqMotorista;
    QLineEdit* Edt_MotoristaNome;
    QLineEdit* EdtPlaca;
    QToolButton* SB_PesqVeiculo;
    QLineEdit* Edt_Veiculo;
    QComboBox* CbGrpEmp;
    QComboBox* CmbTipo;
    QRadioButton* RbAnalitico;
    QRadioButton* CbSintetico;
    QRadioButton* chkBoxExcel;
    QLabel* lblMensagem;
    QPushButton* Imprimir;
    QPushButton* Sair;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    QString tipoOperacao() const;
    void preparaResumo(const QString& nome, const QString& inicio, const QString& fim);
    void imprimeRelatorio(const QString& nome, const QString& inicio, const QString& fim);
    void descartaResumos();

    QStringList m_limpeza;
    QString m_ultimo;
    QString m_sessao;
};
