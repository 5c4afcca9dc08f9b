/*
 * Connects main-menu items to what they run: web pages, reports of the working folder, the general
 * report screen with a preset, imports and outside programs. RegistraAcoesMenuPrincipal hands the
 * form a lambda under the item's component name, and the work happens later, when the form calls
 * it. Settings, dates and the web session are read inside the lambdas, so they reflect the moment
 * of the click and not that of the registration. Handlers that need a parent window keep a pointer
 * to the form, so the form has to outlive them.
 */
#include "app/UMenuItensAcoes.h"

#include "forms/UFuncoesTela.h"

#include <QDate>
#include <QFileInfo>
#include <QUrl>
#include <QVariant>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "app/UMenuItensImportacoes.h"
#include "app/UMenuOperacional.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Screen.h"

namespace {

QString semBarraFinal(QString endereco)
{
    while (endereco.endsWith(QLatin1Char('/')))
        endereco.chop(1);
    return endereco;
}

// A report of the working folder in the preview window (fetched first when missing), with
// formulas given as expressions the program itself writes (name and expression).
void abreRelatorioMenu(QWidget* dono, const QString& arquivo, const QList<std::pair<QString, QString>>& formulas = {})
{
    const QString caminho = CaminhoPastaSistema(arquivo);
    // A false result ends the item here without a message of its own; nothing is loaded from the
    // path.
    if (!BaixaRelatorio(caminho))
        return;
    // Loading, setting the formulas and previewing share one try, so a failure in any of them
    // becomes a message box and does not leave the menu handler as an exception.
    try {
        korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(caminho));
        // The formulas go in before the preview, which shows the report as it stands when it is
        // handed over.
        for (const auto& [nome, expressao] : formulas)
            relatorio.defineFormula(nome, expressao);
        ExecutaCrystal(relatorio);
    } catch (const std::exception& erro) {
        MensagemSistema(dono, QString::fromUtf8(erro.what()), MB_ICONERROR);
    }
}


// An outside program from its configured path, without waiting; says so when it is missing.
void iniciaProgramaExterno(QWidget* dono, const QString& chave, const QString& padrao, const QStringList& argumentos)
{
    const QString programa = LeIni(QStringLiteral("CAMINHOS"), chave, padrao);
    const QFileInfo info(programa);
    // isFile is false both for a missing path and for a folder, so a configured folder gets the
    // "not found" message too. So does a file without execute permission.
    if (!info.isFile() || !info.isExecutable()) {
        MensagemSistema(dono, QStringLiteral("O programa %1 não foi encontrado.").arg(programa), MB_ICONINFORMATION);
        return;
    }
    // A result of 0 counts as a failed start. The program is given by its absolute path, so a
    // relative setting is resolved against the current folder before the call, and its own folder
    // goes along as the last argument.
    if (ExecutaPrograma(info.absoluteFilePath(), argumentos, info.absolutePath()) == 0)
        MensagemSistema(dono, QStringLiteral("O programa %1 não pôde ser iniciado.").arg(programa), MB_ICONINFORMATION);
}

}  // namespace

QStringList ArgumentosRastreamento()
{
    // The first argument is this program's own first command-line argument, passed on unchanged.
    // User ANA in group 3 adds "usua=ANA" and "grupo=3"; the order is part of what the tracking
    // program receives.
    return {ArgumentoLinhaComando(1), QStringLiteral("usua=") + UsuarioLogadoCurto,
            QStringLiteral("grupo=") + QString::number(GrupoEmpresaLogado)};
}

QString EnderecoAwbEmAberto()
{
    // The whole query, user included, is encoded as one Base64 text after the "?", so its "&" and
    // "=" do not appear as separators in the address. The Base64 text is plain ASCII, which
    // fromLatin1 converts without loss.
    const QByteArray pedido =
        (QStringLiteral("rpt=Controle_Despachos&USUARIO=") + UsuarioLogadoCurto + QStringLiteral("&filetype=RPT")).toUtf8();
    return UrlRelatorios + QStringLiteral("cgiisapi/zoveveva.dll/zoveveva?") + QString::fromLatin1(pedido.toBase64());
}

void RegistraAcoesMenuPrincipal(TFMenuOperacional& menu)
{
    // The handlers run after this function has returned, so they copy this pointer instead of
    // referring to the local parameter.
    TFMenuOperacional* m = &menu;
    // The outer lambda may hold the menu by reference because it is used during this function
    // alone. The inner one is kept by the form, so it takes its own copy of the path.
    const auto pagina = [&menu](const char* item, const QString& caminho) {
        menu.DefineAcao(QString::fromLatin1(item), [caminho] { AbrePaginaSessao(QString(), caminho); });
    };
    pagina("ColetorDeDados1", QStringLiteral("korvctrl/gerais/ctweb.aspx?session="));
    pagina("ProgramacaoDeCargas1", QStringLiteral("webawb/?session="));
    pagina("ProgramacaoDeCargas2", QStringLiteral("webawb?session="));
    pagina("PassagemAereaHotSituation1", QStringLiteral("cpss/wfcpss.aspx?session="));
    pagina("Monitoramento1", QStringLiteral("pc/painel_de_controle/painel_de_controle_operacional.aspx?session="));
    pagina("AcompanhamentoDeFaturas1", QStringLiteral("/cobranca.asp?session="));
    pagina("MalotesDeAgentes1", QStringLiteral("wlacre?session="));
    pagina("EnvioDeDocumentos1", QStringLiteral("korvctrl/cadastros/EnvioComprovantes.aspx?session="));
    pagina("AcompanhamentoDoSacoColetor1", QStringLiteral("acompanhamento_saco.asp?session="));
    // The base address may be configured with or without a final slash; trimming it first leaves
    // exactly one before "extsif". The session is asked for at the click, so a page opened later
    // gets the session valid then.
    menu.DefineAcao(QStringLiteral("ZAZ2"), [] {
        AbrePaginaWeb({}, semBarraFinal(UrlBaseWeb) + QStringLiteral("/extsif/?session=") + SessaoWebUsuario());
    });
    menu.DefineAcao(QStringLiteral("ZAZ302"), [] {
        AbrePaginaWeb({}, semBarraFinal(UrlBaseWeb) + QStringLiteral("/sifweb3/index.aspx?session=") + SessaoWebUsuario());
    });
    // Server and page name are joined with nothing between them, so the server address has to end
    // in a slash.
    menu.DefineAcao(QStringLiteral("Procedimentos1"), [] {
        AbrePaginaWeb({}, ServidorWebFabricante() + QStringLiteral("procedimentosarmazem.asp?session=") + SessaoWebUsuario());
    });
    menu.DefineAcao(QStringLiteral("ManuaisDeOperacao1"),
                    [] { AbrePaginaWeb({}, UrlBaseWeb + QStringLiteral("manuaisgeral")); });
    menu.DefineAcao(QStringLiteral("Workflow1"), [m] {
        // Read again at each click, so a changed setting works without registering the handlers
        // anew. The address is opened as configured, with no session added.
        const QString endereco = LeIni(QStringLiteral("WEB"), QStringLiteral("WORKFLOW"));
        if (endereco.isEmpty())
            MensagemSistema(m, QStringLiteral("O endereço do Workflow não está configurado."), MB_ICONINFORMATION);
        else
            AbrePaginaWeb({}, endereco);
    });
    menu.DefineAcao(QStringLiteral("Documentacao1"), [] {
        const QString host = LeIni(QStringLiteral("ISO9000"), QStringLiteral("PAG"), QUrl(ServidorWebFabricante()).authority());
        AbrePaginaWeb({}, QStringLiteral("http://") + host + QStringLiteral("/iso2006/iso9000.dll/?session=") +
                              SessaoWebUsuario());
    });
    menu.DefineAcao(QStringLiteral("EmAberto1"), [] { AbrePaginaWeb({}, EnderecoAwbEmAberto()); });

    // The spreadsheet of GDO: the catalogued report 416 for yesterday.
    menu.DefineAcao(QStringLiteral("GDO1"), [] {
        const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        const QString ontem = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
        PedidoRelatorioWebPostado({QStringLiteral("DT_INI=") + hoje, QStringLiteral("DT_FIM=") + ontem,
                                   QStringLiteral("head=") + ontem, QStringLiteral("idrelatorio=416")});
    });

    // Reports of the working folder.
    const auto relatorio = [&menu, m](const char* item, const QString& arquivo) {
        menu.DefineAcao(QString::fromLatin1(item), [m, arquivo] { abreRelatorioMenu(m, arquivo); });
    };
    relatorio("ColetasNaoAlocadasEmNDs1", QStringLiteral("Coletas_Nao_Alocadas.rpt"));
    relatorio("RelatorioDeNdsPagasAVistaENaoFaturadas1", QStringLiteral("Faturamento_A_Vista.rpt"));
    relatorio("RelatorioAgentes1", QStringLiteral("Comissoes_Agente.rpt"));
    relatorio("RelatorioTabelaDeComissao1", QStringLiteral("Comissoes_Tabela.rpt"));
    relatorio("RelatorioComissoesEmAberto1", QStringLiteral("Comissoes_Em_Aberto.rpt"));
    menu.DefineAcao(QStringLiteral("PosicaoDoMovimento1"), [m] {
        // One reading of the date serves both the database call and the report formula, so a click
        // around midnight cannot give them different days.
        const QDate hoje = QDate::currentDate();
        // Runs before the report is loaded, so the report finds what this call has prepared for
        // the day.
        ExecutaSql(QStringLiteral("select dbo.stored_cria_posicao_movimento(:data)"), {hoje});
        // The formula is an expression, not a quoted text: 5 March 2024 gives Date(2024,3,5), year
        // first and without leading zeros.
        abreRelatorioMenu(m, QStringLiteral("Posicao_Movimento.rpt"),
                          {{QStringLiteral("DATA"),
                            QStringLiteral("Date(%1,%2,%3)").arg(hoje.year()).arg(hoje.month()).arg(hoje.day())}});
    });

    // The general report screen with a locked filter, or on one report.
    const auto filtro = [&menu, m](const char* item, const QString& texto) {
        menu.DefineAcao(QString::fromLatin1(item), [m, texto] { AbreRelatorioGeral(m, "FiltroRelatorio", texto, false); });
    };
    filtro("PlanilhaDeCubagem1", QStringLiteral("Planilha de Cubagem e Conferência"));
    filtro("RelatorioDeCubagem1", QStringLiteral("Planilha de divergencia de cubagem"));
    filtro("DocumentosNaoArquivados1", QStringLiteral("Planilha de NDs Entregues e Não Arquivadas"));
    filtro("CriticasDeImportacaoDeNDSParaArquivo1", QStringLiteral("Críticas de importação de ND''s para arquivo"));
    filtro("GEDRelatorioDoTempoDecorridoDtHrEntregaXDtHrDigitalizacao1",
           QStringLiteral("Crítica de Importação de Arquivo de GED"));
    filtro("RelatorioDeStatusDosCanhotos1", QStringLiteral("Relatório de Status dos Canhotos"));
    menu.DefineAcao(QStringLiteral("PlanilhaDeNDsCortesia1"), [m] { AbreRelatorioGeral(m, "SomenteIdRelatorio", 32, true); });
    menu.DefineAcao(QStringLiteral("EmissaoPorPeriodoPlanilha1"), [m] { AbreRelatorioGeral(m, "IdRelatorio", 38, true); });

    // Imports and outside programs.
    menu.DefineAcao(QStringLiteral("ImportacaoDePreFaturaEpson1"), [m] { ImportaPreFaturaEpson(m); });
    menu.DefineAcao(QStringLiteral("Estatico1"), [m] { ImportaTarifaEstatica(m); });
    menu.DefineAcao(QStringLiteral("Dinamico1"), [m] {
        const QString arquivo = korv::ui::DialogHost::openFileName(m, QStringLiteral("Importação de Tarifa"), {},
                                                                   QStringLiteral("Planilha de Tarifas (*.xls *.xlsx)"));
        // A cancelled dialog ends the item before any screen is created.
        if (arquivo.isEmpty())
            return;
        QWidget* tela = korv::ui::FormRegistry::create(QStringLiteral("TFImportaTarifaDinamica"));
        // The registry can return null for a screen it cannot create; the user then gets the
        // registry's own wording instead of a class name.
        if (!tela) {
            MensagemSistema(m, korv::ui::FormRegistry::unavailableMessage(QStringLiteral("TFImportaTarifaDinamica")),
                            MB_ICONINFORMATION);
            return;
        }
        // The file is passed as a property because the class is known here by name alone. It is
        // set before the screen is shown, so the screen can already read it while opening, and the
        // name must match the one the screen reads.
        tela->setProperty("ArquivoImportacao", arquivo);
        korv::ui::showScreen(tela, false);
    });
    menu.DefineAcao(QStringLiteral("Rastreamento1"), [m] {
        // The default path lies in the working folder and is worked out at the click, like the
        // arguments, so they carry the user logged in at that moment.
        iniciaProgramaExterno(m, QStringLiteral("RASTREAMENTO"), CaminhoPastaSistema(QStringLiteral("rastreamento")),
                              ArgumentosRastreamento());
    });
    menu.DefineAcao(QStringLiteral("RegistroDeSaidas1"), [m] {
        iniciaProgramaExterno(m, QStringLiteral("EXPPROFISCAL"), QStringLiteral("/opt/korvelta/expprofiscal"), {});
    });
}
