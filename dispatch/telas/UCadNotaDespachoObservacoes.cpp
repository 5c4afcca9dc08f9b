/*
 * Places the note's observation fields and the two import texts on the values tab, and a block of
 * display fields on the information page. LigaObservacoesND builds both; TCamposTela ties the
 * fields to the note's data source, while the import texts are fetched by query. A change of page
 * runs CarregaInfoImportacaoND, which empties both texts and queries only for the one in front.
 * The menu action takes the same path for the EDI text, with reimportar set.
 */
#include "dispatch/telas/UCadNotaDespachoObservacoes.h"

#include <QAction>
#include <QBoxLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespachoAbas.h"
#include "forms/UCamposTela.h"
#include "platform/db/Dataset.h"

namespace {

// The text widget is itself the tab page, which is why the loading functions can compare it with
// currentWidget(). It is created without a parent because addTab takes it over.
QPlainTextEdit* textoImportacao(QTabWidget* paginas, const QString& nome, const QString& aba)
{
    auto* texto = new QPlainTextEdit;
    texto->setObjectName(nome);
    texto->setReadOnly(true);
    paginas->addTab(texto, aba);
    return texto;
}

// The text an import procedure answers for the loaded note (`tp_reimportar` as asked).
QString infoImportacaoND(TFCadNotaDespacho& tela, const QString& funcao, bool reimportar)
{
    const korv::db::Dataset& nd = *tela.Documento().Qry_NotaDespacho;
    // Without a loaded note, or with a null number, the answer is an empty text and no query is
    // sent.
    if (!nd.isActive() || nd.isEmpty() || nd.fieldByName(QStringLiteral("NUMERO_ND")).isNull())
        return {};
    // A function name cannot be a query parameter, so funcao is joined into the SQL and must be a
    // fixed name, as both callers pass; the group, number and flag are bound. For EDI the text is
    // "select ret_msg from dbo.stored_define_info_edi(:grp, :nd, :reimportar)".
    return tela.Documento()
        .Conexao()
        .queryValue(QStringLiteral("select ret_msg from dbo.") + funcao + QStringLiteral("(:grp, :nd, :reimportar)"),
                    {nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                     nd.fieldByName(QStringLiteral("NUMERO_ND")).value(), reimportar})
        .toString();
}

void montaObservacoes(TFCadNotaDespacho& tela)
{
    auto* pgCtrlObs = new QTabWidget(tela.TabValores);
    pgCtrlObs->setObjectName(QStringLiteral("pgCtrlObs"));
    auto* pagina = new QWidget(pgCtrlObs);
    pagina->setObjectName(QStringLiteral("tsObsND"));
    new TCamposTela(&tela, tela.DS_NotaDespacho, pagina,
                    {{{.campo = "OBSERVACAO", .rotulo = "Observação", .tipo = TipoCampo::Memo, .nome = "DBMemo_Observacao"}},
                     {{.campo = "OBSERVACAO_COLETA", .rotulo = "Observação da Coleta", .tipo = TipoCampo::Leitura,
                       .nome = "DBEdt_ObservacaoColeta"}},
                     {{.campo = "OBS_DESTINARIO", .rotulo = "Observação de Destino", .tipo = TipoCampo::Misto,
                       .nome = "DBEdt_ObsDestinario", .largura = 30}}});
    pgCtrlObs->addTab(pagina, QStringLiteral("ND/Coleta/Serviço"));
    // The three pointers are set before currentChanged is connected, because
    // CarregaInfoImportacaoND uses all of them as soon as the signal arrives.
    tela.pgCtrlObs = pgCtrlObs;
    tela.mmEDI = textoImportacao(pgCtrlObs, QStringLiteral("mmEDI"), QStringLiteral("EDI"));
    tela.mmNFe = textoImportacao(pgCtrlObs, QStringLiteral("mmNFe"), QStringLiteral("NF-e"));
    auto* reimportar = new QAction(QStringLiteral("&Reimportar EDI"), tela.mmEDI);
    reimportar->setObjectName(QStringLiteral("ReimportarEDI1"));
    // With this policy the right-click menu is made of the widget's own actions, so it replaces
    // the text's standard menu.
    tela.mmEDI->setContextMenuPolicy(Qt::ActionsContextMenu);
    tela.mmEDI->addAction(reimportar);
    QObject::connect(reimportar, &QAction::triggered, &tela, [&tela] { CarregaInfoEDIND(tela, true); });
    QObject::connect(pgCtrlObs, &QTabWidget::currentChanged, &tela, [&tela] { CarregaInfoImportacaoND(tela); });
    auto* grupo = new QGroupBox(QStringLiteral("&Observações"), tela.TabValores);
    grupo->setObjectName(QStringLiteral("gbObservacoes"));
    auto* caixa = new QVBoxLayout(grupo);
    pgCtrlObs->setParent(grupo);
    caixa->addWidget(pgCtrlObs);
    // Focus given to the group, for instance by its Alt shortcut, goes on to the tab widget.
    grupo->setFocusProxy(pgCtrlObs);
    if (auto* layout = qobject_cast<QBoxLayout*>(tela.TabValores->layout()))
        layout->addWidget(grupo, 1);
}

void montaInformativo(TFCadNotaDespacho& tela)
{
    QWidget* pagina = tela.Abas->tsInformativo;
    auto* painel = new QWidget(pagina);
    painel->setObjectName(QStringLiteral("pnInformativoND"));
    // Labels hold accented letters and are read as UTF-8; column names are plain ASCII. A field
    // without a width, such as CANCEL_MOTIVO, gets largura 0.
    const auto leitura = [](const char* campo, const char* rotulo, int largura = 0) {
        return CampoTela{.campo = QLatin1String(campo), .rotulo = QString::fromUtf8(rotulo), .tipo = TipoCampo::Leitura,
                         .largura = largura};
    };
    new TCamposTela(&tela, tela.DS_NotaDespacho, painel,
                    {{leitura("EXT_COD_CTRC", "Últ.CT-e Rod.", 10), leitura("EXT_COD_HOUSE", "Últ.CT-e Aer.", 20),
                      leitura("DT_LIMITE_ENTREGA", "Limite de Entrega", 16)},
                     {leitura("SIG_ORIGEM_LIBERADA", "Liberado em", 4), leitura("DT_ORIGEM_LIBERADA", " ", 16)},
                     {leitura("CANCEL_MOTIVO", "Extorno Motivo"), leitura("CANCEL_USUA", "Usuário Cancelamento", 10)},
                     {{.campo = "DECLARACAO", .rotulo = "Log Cálculo", .tipo = TipoCampo::Leitura, .colunas = 3}}});
    // Index 0 puts the panel ahead of what the page's layout already holds.
    if (auto* layout = qobject_cast<QBoxLayout*>(pagina->layout()))
        layout->insertWidget(0, painel);
}

}  // namespace

void CarregaInfoEDIND(TFCadNotaDespacho& tela, bool reimportar)
{
    // Emptying comes first, whichever page is shown, so a hidden page cannot keep the text of the
    // note loaded before. The import function runs only with this page in front; on another page
    // even reimportar true does no more than clear.
    tela.mmEDI->clear();
    if (tela.pgCtrlObs->currentWidget() == tela.mmEDI)
        tela.mmEDI->appendPlainText(infoImportacaoND(tela, QStringLiteral("stored_define_info_edi"), reimportar));
}

void CarregaInfoNFeND(TFCadNotaDespacho& tela, bool reimportar)
{
    // When the NF-e page is in front, a page change empties both texts and then runs
    // stored_define_info_nfe alone.
    tela.mmNFe->clear();
    if (tela.pgCtrlObs->currentWidget() == tela.mmNFe)
        tela.mmNFe->setPlainText(infoImportacaoND(tela, QStringLiteral("stored_define_info_nfe"), reimportar));
}

void CarregaInfoImportacaoND(TFCadNotaDespacho& tela)
{
    CarregaInfoEDIND(tela, false);
    CarregaInfoNFeND(tela, false);
}

void LigaObservacoesND(TFCadNotaDespacho& tela)
{
    montaObservacoes(tela);
    montaInformativo(tela);
}
