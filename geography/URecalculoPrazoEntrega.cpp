/*
 * Offers a model sheet to fill in, then takes the filled sheet through staging, recalculation and
 * the request for the result report. The import opens its own connection, prepares the staging
 * table, loads the sheet into it and recalculates on the background worker, in that order. The
 * counters shared with the worker feed the progress window, and the report is requested only when
 * the recalculation ends without an exception.
 */
#include "geography/URecalculoPrazoEntrega.h"

#include <QGroupBox>
#include <QVBoxLayout>
#include <atomic>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UVerAndamento.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "geography/UFerramentasPrazo.h"
#include "platform/db/Connection.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/Look.h"
#include "platform/ui/TrabalhadorFundo.h"

namespace {

// The model sheet and the import both take their headings from this one layout, so a sheet made
// from the model has the columns GRUPO and ND that the import is given.
const LayoutImportacao& layoutRecalculo()
{
    static const LayoutImportacao layout{.nome = QStringLiteral("PLANPrazo"),
                                         .tabelaReal = QString::fromLatin1(kTabelaRecalculoPrazo),
                                         .colunas = {QStringLiteral("GRUPO"), QStringLiteral("ND")}};
    return layout;
}

}  // namespace

TFRecalculoPrazoEntrega::TFRecalculoPrazoEntrega(QWidget* parent) : korv::ui::Form(parent)
{
    montaTela();
}

void TFRecalculoPrazoEntrega::montaTela()
{
    setObjectName(QStringLiteral("FRecalculoPrazoEntrega"));
    setWindowTitle(QStringLiteral("Recálculo de Prazo de Entrega"));
    auto* layout = new QVBoxLayout(this);
    auto* modelo = new QGroupBox(QStringLiteral("Obter Modelo De Importação"), this);
    btnModelo = new QPushButton(QStringLiteral("OK"), modelo);
    btnModelo->setObjectName(QStringLiteral("btnModelo"));
    (new QVBoxLayout(modelo))->addWidget(btnModelo);
    auto* importacao = new QGroupBox(QStringLiteral("Efetuar Importação"), this);
    btnImportar = new QPushButton(QStringLiteral("Importar"), importacao);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    (new QVBoxLayout(importacao))->addWidget(btnImportar);
    layout->addWidget(modelo);
    layout->addWidget(importacao);
    layout->addStretch(1);
    AoClicar(btnModelo, this, [this] { btnModeloClick(); });
    AoClicar(btnImportar, this, [this] { btnImportarClick(); });
}

void TFRecalculoPrazoEntrega::btnModeloClick()
{
    const QString caminho = CaminhoPastaSistema(QStringLiteral("PlanImpND.xlsx"));
    GeraModeloImportacao(caminho, layoutRecalculo());
    AbrePlanilhaNoPrograma(caminho);
}

// The sheet is staged on a connection of the recalculation's own, which then works on the
// background worker while the progress window follows its batches; the screen stays responsive.
void TFRecalculoPrazoEntrega::btnImportarClick()
{
    const QString arquivo = korv::ui::DialogHost::openFileName(
        this, QStringLiteral("Selecione o arquivo de importação"), {},
        QStringLiteral("Arquivos de planilha (*.xls *.xlsx *.ods *.csv)"));
    // An empty path means the file dialog was cancelled, so nothing has been opened or staged yet.
    if (arquivo.isEmpty())
        return;
    korv::ui::BusyCursor ampulheta;
    // Takes the settings of the main connection but stays separate from it, so the worker does not
    // share a connection with the screen.
    korv::db::Connection conexao(FDMDataBase->ADODatabase->settings());
    conexao.open();
    // Has to come before the import, which loads its rows into this table over the same
    // connection.
    PreparaTabelaRecalculoPrazo(conexao);
    if (!ImportaPlanilhaExcel(arquivo, layoutRecalculo().cabecalho(), QString::fromLatin1(kTabelaRecalculoPrazo), this,
                              conexao, 1)) {
        MensagemSistema(this, QStringLiteral("Näo foi possível concluir a importação!"), MB_ICONWARNING);
        return;
    }
    // Read once and used twice: the recalculation and the report request must carry the same
    // session to refer to the same notes.
    const QString sessao = SessaoWebUsuario();
    TFVerAndamento andamento(this, QStringLiteral("Recálculo de Prazo de Entrega"), false);
    andamento.setLabelText(QStringLiteral("Recalculando os prazos das NDs..."));
    andamento.show();
    // Written by the worker and read by the progress callback, hence atomic.
    std::atomic_int feitas{0};
    std::atomic_int total{0};
    try {
        // Both lambdas hold references to locals of this method, so the call has to last until the
        // work is over; the lines after it also count on that.
        korv::ui::runOnBackgroundWorker(
            [&] {
                RecalculaPrazosEncenados(conexao, sessao, [&](int notas, int lista) {
                    total = lista;
                    feitas = notas;
                });
            },
            [&] {
                andamento.setMaximum(total);
                andamento.setValue(feitas);
            });
    } catch (const korv::db::DbError& erro) {
        // A database error closes the progress window before the message appears, and no report is
        // requested.
        andamento.close();
        MensagemSistema(this, erro.userMessage(), MB_ICONERROR);
        return;
    }
    andamento.close();
    PedidoRelatorioWeb(LinhasPlanilhaRecalculo(sessao));
}
