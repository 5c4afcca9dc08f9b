// The waybill screen's electronic documents: the road conversion, the DACTE of the waybill's CT-e,
// the CL-e or the RCC batch cover, the CT-e batch of its notes and the pouch history.
#include <QApplication>
#include <stdexcept>

#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "airwaybills/modelo/UDocumentosAWB.h"
#include "airwaybills/modelo/URelacaoCargasAWB.h"
#include "airwaybills/tela/UCadAWB.h"
#include "forms/Umensagem.h"
#include "platform/report/Relatorio.h"

namespace {

// The company groups whose notes have no CT-e (Korvelta.ini "CTE"/"GRUPOS_SEM_CTE").
QList<int> gruposSemCTe()
{
    QList<int> grupos;
    // Pieces are trimmed and empty ones skipped, so "88,16,17" gives 88, 16 and 17, and a doubled
    // comma adds nothing. A piece that is not a number becomes 0, because toInt returns 0 on
    // failure.
    for (const QString& g : LeIni(QStringLiteral("CTE"), QStringLiteral("GRUPOS_SEM_CTE"), QStringLiteral("88,16,17"))
                                .split(QLatin1Char(','), Qt::SkipEmptyParts))
        grupos << g.trimmed().toInt();
    return grupos;
}

}  // namespace

void TFCadAWB::BitBtn2Click()
{
    const QString transp = AWB->Campo("SIG_TRANSPORTADORA").trimmed();
    if (transp.isEmpty())
        return;
    const QString tipo = TipoTransportadoraAWB(*AWB, transp);
    // A carrier whose type comes back empty passes; only a known type other than "A" is refused.
    if (!tipo.isEmpty() && tipo != QLatin1String("A")) {
        MensagemSistema(this, QStringLiteral("Este comando só é permitido para transportadoras aéreas!"), MB_ICONERROR);
        return;
    }
    AbrePaginaWebJanela(QString(), QString(), EnderecoConversaoAWB(UrlBaseWeb, SessaoWebUsuario(), transp, AWB->Campo("AWB")));
}

void TFCadAWB::ImprimirDacteClick()
{
    // Without a CT-e key the click ends silently, with no page and no message.
    const QString chave = AWB->Campo("CD_CTE").trimmed();
    if (!chave.isEmpty())
        AbrePaginaWebJanela(QString(), QString(), EnderecoDACTEAWB(UrlBaseWeb, SessaoWebUsuario(), chave));
}

// Takes one of three ways: a CL-e that exists is displayed; otherwise Yes sends one and displays
// it; No prints the RCC batch cover. Answering No is therefore a choice of document, not a
// cancellation.
void TFCadAWB::btnImprimirCLClick()
{
    const QString transp = AWB->Campo("SIG_TRANSPORTADORA");
    const QString awb = AWB->Campo("AWB");
    if (TemCLeAWB(*AWB)) {
        AbrePaginaWebJanela(QString(), QString(), EnderecoVisualizaCLe(UrlBaseWeb, SessaoWebUsuario(), transp, awb));
        return;
    }
    if (MensagemSistema(this, QStringLiteral("Enviar CL-e ao SEFAZ?"), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        QString erro;
        const QString resposta = PedeWeb(EnderecoEmissaoCLe(UrlBaseWeb, SessaoWebUsuario(), transp, awb), &erro);
        // Success is recognised only by "chvCLe" in the answer's text. Any other answer is shown
        // to the user as it came, and the request's own error text is used only when the answer is
        // empty.
        if (resposta.contains(QLatin1String("chvCLe")))
            AbrePaginaWebJanela(QString(), QString(), EnderecoVisualizaCLe(UrlBaseWeb, SessaoWebUsuario(), transp, awb));
        else
            MensagemSistema(this, resposta.isEmpty() ? erro : resposta, MB_ICONERROR);
        return;
    }
    CursorEspera espera;
    const QString capa = CaminhoPastaSistema(QStringLiteral("CapaLoteRCC.rpt"));
    if (!BaixaRelatorio(capa))
        return;
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(capa));
    const QList<korv::report::Parametro>& parametros = relatorio.definicao().parametros;
    // The parameters are filled by position, not by name: the first takes the carrier, the second
    // the waybill number. A definition with fewer than two receives neither.
    if (parametros.size() >= 2) {
        relatorio.defineParametro(parametros[0].nome, transp);
        relatorio.defineParametro(parametros[1].nome, awb);
    }
    relatorio.definicao().orientacao = QPageLayout::Landscape;
    ExecutaCrystal(relatorio, SaidaRelatorio::Impressora);
}

void TFCadAWB::btnImprimirCTeLoteClick()
{
    AcoesLoteCTeAWB acoes;
    acoes.gruposSemCTe = gruposSemCTe();
    // The answer's body is discarded, so the error text is the only sign of failure; throwing it
    // hands the failure to whoever called the action. The wait cursor object is destroyed on that
    // way out too.
    acoes.empurraLote = [](int grupo, int nd) {
        CursorEspera espera;
        QString erro;
        PedeWeb(EnderecoLoteCTe(ServidorWebFabricante(), SessaoWebUsuario(), grupo, nd), &erro);
        if (!erro.isEmpty())
            throw std::runtime_error(erro.toStdString());
    };
    acoes.imprimeDACTEs = [](int grupo, int nd) { return ImprimeDACTEsND(grupo, nd); };
    acoes.imprimeCTRC = [](int grupo, int nd, int codigo) { EmiteCTRCND(grupo, nd, codigo); };
    acoes.imprimeHouse = [](int grupo, int nd, int codigo) { EmiteCTAND(grupo, nd, codigo); };
    LoteCTeAWB(*AWB, acoes);
}

void TFCadAWB::Label1Click()
{
    AbrePaginaWebJanela(QString(), QString(),
                        EnderecoHistoricoMalote(UrlBaseWeb, SessaoWebUsuario(), AWB->Campo("SIG_TRANSPORTADORA"), AWB->Campo("AWB")));
}

void TFCadAWB::ImportarClick()
{
    ImportacaoRCC importacao;
    {
        CursorEspera espera;
        // The inner block ends the wait cursor's life with the import, before a message or the
        // result window appears.
        importacao = ImportaNDsRCC(*AWB);
    }
    if (!importacao.recusa.isEmpty()) {
        MensagemSistema(this, importacao.recusa, MB_ICONWARNING);
        return;
    }
    // Neither a refusal nor a line to report: the import ends without opening a window.
    if (importacao.linhas.isEmpty())
        return;
    // show() returns at once, so the window outlives this method and must not be a local object;
    // the screen is passed as its parent.
    auto* janela = new TFmensagem(this);
    janela->setWindowTitle(QStringLiteral("Importação de Notas de Despacho em RCC via Consulta de NFs Recebidas"));
    for (const QString& linha : importacao.linhas)
        janela->AdicionaLinha(linha);
    janela->show();
}

void TFCadAWB::Rel_RCCClick()
{
    CursorEspera espera;
    if (!PlacaRCCInformada(*AWB)) {
        MensagemSistema(this, QStringLiteral("Não é possível imprimir RCC sem informação de PLACA !"), MB_ICONERROR);
        return;
    }
    const QString arquivo = CaminhoPastaSistema(QStringLiteral("RCC.rpt"));
    if (!BaixaRelatorio(arquivo))
        return;
    // Minimised only after the plate check and the report's download have passed, so that a
    // refusal leaves the screen as it was. The report then opens in its own window.
    showMinimized();
    const QString transp = AWB->Campo("SIG_TRANSPORTADORA");
    const QString awb = AWB->Campo("AWB");
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(arquivo));
    const QList<korv::report::Parametro>& parametros = relatorio.definicao().parametros;
    // Values by position: the carrier and number pair comes three times, with the web session's
    // user after the first pair. Reordering the report's parameters means reordering this list.
    const QStringList valores{transp, awb, SessaoWebUsuario(), transp, awb, transp, awb};
    // Stops at the shorter list: a definition with five parameters takes the first five values,
    // and one with nine leaves its last two undefined.
    for (qsizetype i = 0; i < std::min(parametros.size(), valores.size()); ++i)
        relatorio.defineParametro(parametros[i].nome, valores[i]);
    relatorio.definicao().orientacao = QPageLayout::Landscape;
    ExecutaCrystal(relatorio, SaidaRelatorio::Janela, true);
}
