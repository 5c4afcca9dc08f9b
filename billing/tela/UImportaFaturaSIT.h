#pragma once

// "Importação de Faturas do SIT": stages a SIT invoice file and starts its import on a session of
// its own; the progress is polled once a second and the errors of the run are listed (and
// exported as a spreadsheet).

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

#include "FuncaoGlobal/UVerAndamento.h"
namespace korv::db {
class Dataset;
}

class TFImportaFaturaSIT : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFImportaFaturaSIT(QWidget* parent = nullptr);
    ~TFImportaFaturaSIT() override;

    void ExecutarBtnClick();
    void Timer1Timer();
    void Exportar1Click();
    // The file dialog: a confirmed name is kept, and marked when the file exists.
    void EscolheArquivo();

    QLineEdit *edtGrupo, *edtDesc;
    QPushButton *SB_PesqGrupo, *ExecutarBtn;
    korv::ui::DBGrid* DBGrid1;
    QAction* Exportar1;
    QTimer* Timer1;
    QPointer<TFVerAndamento> Andamento;
    korv::db::Dataset* QryErros;
    // Whether the run ended (its progress complete, or its failure shown).
    bool Concluida = false;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void montaTela();
    void defineGrupo();
    void encerraExecucao();
    void falhaExecucao(const QString& erro);

    korv::ui::DataSource* ds = nullptr;
    QString m_arquivo;
    bool m_arquivoExiste = false;
    bool m_reservada = false;
    bool m_pediuArquivo = false;
};
