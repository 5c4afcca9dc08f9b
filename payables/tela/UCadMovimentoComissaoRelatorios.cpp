// The reports and sheets of the commission movement: the sheets by status and of the other
// entries, the changes in commissioned notes, the payment sheet and history, the financial
// report, the report options, and the check of a period's open entries with its previews.
#include <QCheckBox>
#include <QApplication>
#include <QDateTime>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "payables/modelo/URelatoriosComissao.h"
#include "payables/tela/UCadAgenteComPendentePeriodo.h"
#include "payables/tela/UCadMovimentoComissao.h"
#include "payables/tela/URelMovComissao.h"
#include "payables/tela/UTelasPagar.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Saida.h"
#include "platform/ui/DialogHost.h"

using korv::db::Dataset;

namespace {

const QString kFormatoDataRelatorio = QStringLiteral("dd/MM/yyyy");

// A date of a payment document as text: the short date, with the time when it is not midnight.
QString dataComHora(const QDateTime& data)
{
    return data.time() == QTime(0, 0) ? data.toString(kFormatoDataRelatorio) : data.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

}  // namespace

// Connects the report buttons through one helper, so that each action runs inside executa instead
// of being called straight from the click. A new report button should be connected the same way.
void TFCadMovimentoComissao::ligaRelatorios()
{
    const auto liga = [this](QPushButton* botao, std::function<void()> acao) {
        // The action is moved into the click handler, which owns it from then on; a reference to
        // acao would dangle once liga returns.
        AoClicar(botao, this, [this, acao = std::move(acao)] { executa(acao); });
    };
    // This button and the next three share GeraRelatorioStatus and differ just in the title and
    // the status letter: P pending, L released, D duplicates, T for the general report.
    liga(btnRelPendencias, [this] { GeraRelatorioStatus(QStringLiteral("Comissões Pendentes do Período"), QStringLiteral("P"), false); });
    liga(btnRelLiberadas, [this] { GeraRelatorioStatus(QStringLiteral("Comissões Liberadas do Período"), QStringLiteral("L"), false); });
    liga(btnRelDuplicidades,
         [this] { GeraRelatorioStatus(QStringLiteral("Comissões Duplicidades do Período"), QStringLiteral("D"), false); });
    liga(btnRelGeral, [this] { GeraRelatorioStatus(QStringLiteral("Comissões do Período"), QStringLiteral("T"), false); });
    liga(btnRelLancamentos,
         [this] { GeraRelatorioStatus(QStringLiteral("Comissões Duplicidades do Período"), QStringLiteral("P"), true); });
    liga(btnPlanAlteracoes, [this] { btnPlanAlteracoesClick(); });
    liga(btnPlanilhaPagamento, [this] { btnPlanilhaPagamentoClick(); });
    liga(btnHistoricoPagamento, [this] { btnHistoricoPagamentoClick(); });
    liga(btnRelatorioFinanceiro, [this] { btnRelatorioFinanceiroClick(); });
    liga(BtnImprimir, [this] { BtnImprimirClick(); });
}

void TFCadMovimentoComissao::GeraRelatorioStatus(const QString& titulo, const QString& status, bool outrosLancamentos)
{
    // Nothing is requested when the question returns no period. The wait cursor is created after
    // it, so it does not cover the dialog, and as a local object it lasts until the method ends,
    // early exit or exception included.
    const auto periodo = PerguntaPeriodoComissao(this, LblSigla->text(), LblNome->text());
    if (!periodo)
        return;
    CursorEspera espera;
    PedidoRelatorioWebLinhas(LinhasRelatorioStatusComissao(periodo->first, periodo->second, LblSigla->text(), status,
                                                           outrosLancamentos, titulo, SessaoWebUsuario()),
                             QStringLiteral("relGeral"), true);
}

// Follows the same path as the status reports, period first and then the request, but with lines
// of its own and no status or title to pass.
void TFCadMovimentoComissao::btnPlanAlteracoesClick()
{
    const auto periodo = PerguntaPeriodoComissao(this, LblSigla->text(), LblNome->text());
    if (!periodo)
        return;
    CursorEspera espera;
    PedidoRelatorioWebLinhas(LinhasPlanilhaAlteracoesComissao(periodo->first, periodo->second, LblSigla->text(), SessaoWebUsuario()),
                             QStringLiteral("relGeral"), true);
}

void TFCadMovimentoComissao::btnPlanilhaPagamentoClick()
{
    // Works on the current row of the documents view, so the sheet is for the payment selected
    // there. With the view closed or empty there is no row to read and the click does nothing.
    const Dataset* documentos = m_visoes->Documentos;
    if (!documentos->isActive() || documentos->isEmpty())
        return;
    const QDateTime pagamento = documentos->fieldByName(QStringLiteral("DATA_PAGAMENTO")).asDateTime();
    // By payment, the day serves as start, end and payment date: a payment of 10/04/2024 09:15
    // passes "10/04/2024" three times. Otherwise the document's own period is passed, and
    // dataComHora keeps any time of day, so that bounds within a day are not widened to whole
    // days.
    if (CkPorPagamento->isChecked()) {
        const QString dia = pagamento.toString(kFormatoDataRelatorio);
        GeraPlanilhaPagamentoAgente(dia, dia, true, dia);
    } else {
        GeraPlanilhaPagamentoAgente(dataComHora(documentos->fieldByName(QStringLiteral("PERIODO_DE")).asDateTime()),
                                    dataComHora(documentos->fieldByName(QStringLiteral("PERIODO_ATE")).asDateTime()), false,
                                    dataComHora(pagamento));
    }
}

// Expects dates already turned into text by the caller. The flag tells whether inicio and fim are
// payment dates or a commission period, so it has to agree with what was put in them.
void TFCadMovimentoComissao::GeraPlanilhaPagamentoAgente(const QString& inicio, const QString& fim, bool porDataPagamento,
                                                         const QString& dataPagamento)
{
    CursorEspera espera;
    PedidoRelatorioWebLinhas(LinhasPlanilhaPagamentoAgente(inicio, fim, LblSigla->text(), porDataPagamento, dataPagamento,
                                                           SessaoWebUsuario()),
                             QStringLiteral("relGeral"), true);
}

// The history covers the agent without a period, so nothing is asked first.
void TFCadMovimentoComissao::btnHistoricoPagamentoClick()
{
    PedidoRelatorioWebLinhas(LinhasHistoricoPagamentoComissao(LblSigla->text(), SessaoWebUsuario()),
                             QStringLiteral("PlanAgenteHistPagtos"), false, true);
}

void TFCadMovimentoComissao::btnRelatorioFinanceiroClick()
{
    // The proposed period is computed by the database server, not from this computer's clock: the
    // last 30 days up to today. On 31/03/2024 that is 01/03/2024 to 31/03/2024. The columns have
    // no names and are read by position.
    Dataset datas(FDMDataBase->ADODatabase, QStringLiteral("select to_char(current_date - 30, 'DD/MM/YYYY'), "
                                                           "to_char(current_date, 'DD/MM/YYYY')"));
    datas.open();
    const auto periodo = PerguntaPeriodoComissao(this, QStringLiteral("Relatório Financeiro"), QString(), datas.field(0).asString(),
                                                 datas.field(1).asString(), true);
    if (!periodo)
        return;
    CursorEspera espera;
    // The report file has to be fetched before its definition is loaded; when that fails, the
    // method stops here.
    if (!BaixaRelatorio(QStringLiteral("RelSintCom.rpt")))
        return;
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(QStringLiteral("RelSintCom")));
    const QList<korv::report::Parametro>& parametros = relatorio.definicao().parametros;
    for (qsizetype i = 0; i < 2 && i < parametros.size(); ++i)
        relatorio.defineParametro(parametros[i].nome, periodo->first);
    ExecutaCrystal(relatorio);
}

void TFCadMovimentoComissao::BtnImprimirClick()
{
    TFRelMovComissao opcoes(this);
    const Dataset* totais = m_visoes->TotalGeral;
    // The period of the totals on screen is proposed in the options. Without a totals row the
    // dialog keeps the dates it was created with.
    if (totais->isActive() && !totais->isEmpty()) {
        opcoes.DtInicio->setDate(totais->fieldByName(QStringLiteral("PERIODO_INICIAL")).asDateTime().date());
        opcoes.DtFinal->setDate(totais->fieldByName(QStringLiteral("PERIODO_FINAL")).asDateTime().date());
    }
    opcoes.Agente = LblSigla->text();
    // Blocks until the options close, which is why the dialog can live on the stack. The agent
    // must be set before this call.
    korv::ui::DialogHost::exec(opcoes);
}

void TFCadMovimentoComissao::ImprimeConferencia()
{
    // Both dates are required, and they are tested before any view is opened.
    if (DataEmBrancoMascara(MaskEdit_Inicio) || DataEmBrancoMascara(MaskEdit_Final)) {
        MensagemSistema(this, QStringLiteral("Obrigatório preencher os Campos [ Período ]."), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const QString inicio = MaskEdit_Inicio->text();
    const QString fim = MaskEdit_Final->text();
    TVisoesComissao& v = *m_visoes;
    // Both views are opened for the agent first, because the period is looked up in their rows
    // below.
    v.AbreVisaoAgente(v.Liberado);
    v.AbreVisaoAgente(v.Pendente);
    // The texts become midnight date-times to compare with the period columns, in the same order
    // as the names in campos: start, then end.
    const QVariantList periodo{QDateTime(QDate::fromString(inicio, kFormatoDataRelatorio), QTime(0, 0)),
                               QDateTime(QDate::fromString(fim, kFormatoDataRelatorio), QTime(0, 0))};
    const QString campos = QStringLiteral("PERIODO_INICIAL;PERIODO_FINAL");
    // The period may be in either view: the pending one is searched just when the released one has
    // no match, and the refusal needs both to fail.
    if (!v.Liberado->locate(campos, periodo) && !v.Pendente->locate(campos, periodo)) {
        MensagemSistema(this, QStringLiteral("O período informado não existe."), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!BaixaRelatorio(QStringLiteral("Comissoes_Conferencia.rpt")))
        return;
    CursorEspera espera;
    // The preview keeps the report it shows; both go when it is closed.
    auto* relatorio = new korv::report::Relatorio(korv::report::CarregaDefinicao(QStringLiteral("Comissoes_Conferencia")));
    relatorio->defineParametro(QStringLiteral("agente"), LblSigla->text());
    relatorio->defineParametro(QStringLiteral("dtInicio"), inicio);
    relatorio->defineParametro(QStringLiteral("dtFinal"), fim);
    // Until the preview exists nothing else owns the report, so a failure while its data is read
    // must delete it here before the exception goes on to the caller.
    try {
        relatorio->prepara(*FDMDataBase->ADODatabase);
    } catch (...) {
        delete relatorio;
        throw;
    }
    // Asked from the report options, the preview belongs to that dialog, so that it can be used
    // while the options stay open.
    QWidget* dono = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    auto* previa = new korv::report::TFPreviewRelatorio(*relatorio, relatorio->definicao().tituloOuNome(), dono);
    previa->setObjectName(QStringLiteral("PreviaConferencia"));
    previa->setWindowFlag(Qt::Window);
    previa->setAttribute(Qt::WA_DeleteOnClose);
    // The destroyed signal comes from the base QObject destructor, when the preview's own part is
    // already gone, so the report it was showing can be deleted at this point.
    connect(previa, &QObject::destroyed, this, [this, relatorio] {
        delete relatorio;
        CrpeWindowClose();
    });
    // Counts the preview as open; the matching decrement is in CrpeWindowClose, run when the
    // preview is destroyed. Each new preview needs exactly one of each.
    ++ContadorRelatorios;
    previa->show();
}

// The window state is restored when the last preview closes: with two open, the first close brings
// the counter from 2 to 1 and returns, and the second reaches 0 and goes on.
void TFCadMovimentoComissao::CrpeWindowClose()
{
    if (--ContadorRelatorios > 0)
        return;
    setWindowState(Qt::WindowNoState);
    // Puts the counter back to zero in case an unmatched call took it below, so that the next
    // preview counts from 1 again.
    ContadorRelatorios = 0;
}
