// The buttons of the commission movement that act on many entries of the agent or on its
// payment documents: verification, recalculation, deletion by status, payment, reversal,
// postponement and the payment-date search.
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "payables/tela/UCadMovimentoComissao.h"
#include "payables/tela/UDadosPagamentoComissaoAgente.h"
#include "platform/ui/DialogHost.h"

using korv::db::Dataset;

namespace {

// Trimmed text of the current row's field. A closed dataset, one without rows and an absent field
// all give an empty string, so callers need a single isEmpty test. The dataset pointer itself must
// not be null.
QString campoTexto(const Dataset* d, const char* campo)
{
    if (!d->isActive() || d->isEmpty())
        return {};
    const korv::db::Field* f = d->findField(QLatin1String(campo));
    return f ? f->asString().trimmed() : QString();
}

}  // namespace

// Fixes the first three levels of the access path, so callers give only the button. These literals
// are arguments of the rights lookup, not captions that can be freely reworded.
bool TFCadMovimentoComissao::direitoMovimento(const QString& botao) const
{
    return DireitoBotaoNivel4(QStringLiteral("PAGOP"), QStringLiteral("Comissão"), QStringLiteral("Movimento de Comissão"), botao);
}

void TFCadMovimentoComissao::ligaAcoes()
{
    // The action is moved into the click closure because it must outlive this function. Every
    // click passes through executa. The buttons must already exist when this runs, since their
    // pointers are used at once.
    const auto liga = [this](QPushButton* botao, std::function<void()> acao) {
        AoClicar(botao, this, [this, acao = std::move(acao)] { executa(acao); });
    };
    liga(btnVerifPendencia, [this] { btnVerifPendenciaClick(QStringLiteral("P")); });
    liga(btnVerifDuplicidade, [this] { btnVerifPendenciaClick(QStringLiteral("D")); });
    liga(btnRecalcularLiberadas, [this] { btnRecalcularClick(QStringLiteral("L")); });
    liga(btnRecalcularPendentes, [this] { btnRecalcularClick(QStringLiteral("P")); });
    liga(btnExcPendentes, [this] { btnExcPendentesClick(); });
    liga(btnExcDuplicidades, [this] { btnExcDuplicidadesClick(); });
    liga(btnAtualizaPendentes, [this] { BitBtn2Click(); });
    liga(btnPagarComissao, [this] { btnPagarComissaoClick(); });
    liga(btnPagarLancamentos, [this] { btnPagarLancamentosClick(); });
    liga(ExtornarPagamento, [this] { ExtornarPagamentoClick(); });
    ligaRelatorios();
}

void TFCadMovimentoComissao::reabreVisoesAgente()
{
    TVisoesComissao& v = *m_visoes;
    for (Dataset* d : std::initializer_list<Dataset*>{v.Pendente, v.Liberado, v.Pagos, v.TotalGeral, v.Banido, v.Lancamentos,
                                                      v.TotalLancamentos, v.OutrosPagos})
        v.AbreVisaoAgente(d);
    // Documentos is not in the list above. When it is open, only what depends on its current row
    // is refreshed.
    if (v.Documentos->isActive())
        v.DocumentoMudou();
    v.AbrePassivo(false);
    habilitaVisoes();
}

void TFCadMovimentoComissao::btnVerifPendenciaClick(const QString& statusAnalisar)
{
    // Lives until the function returns, so it also covers the reload of the views.
    CursorEspera espera;
    m_movimento->VerificarEntradas(statusAnalisar);
    reabreVisoesAgente();
}

void TFCadMovimentoComissao::btnRecalcularClick(const QString& visao)
{
    // Read before the tabs change and Recalcular runs, while the row the user was on is still
    // current. "L" takes the agent from Liberado, any other value from Pendente.
    const QString agenteDaLinha = campoTexto(visao == QLatin1String("L") ? m_visoes->Liberado : m_visoes->Pendente, "SIG_AGENTE");
    pgPrincipal->setCurrentWidget(TabGerar);
    pgGerar->setCurrentWidget(TabLancamento);
    // A list that turns out empty keeps the agent: its own code stands in for the row's.
    if (m_movimento->Recalcular(visao, agenteDaLinha.isEmpty() ? m_movimento->Agente : agenteDaLinha))
        SelecionaAgente(m_movimento->Agente);
}

// The period comes from the current row of TotalGeral, so without an open, filled total nothing is
// deleted. For example, "P" deletes with that row's PERIODO_INICIAL and PERIODO_FINAL as limits.
void TFCadMovimentoComissao::excluiPorStatus(const QString& status)
{
    const Dataset* totais = m_visoes->TotalGeral;
    if (!totais->isActive() || totais->isEmpty())
        return;
    // Caught here rather than left to the caller, so that the totals are read again even after a
    // failed deletion.
    try {
        m_movimento->ExcluirPorStatus(totais->fieldByName(QStringLiteral("PERIODO_INICIAL")).value(),
                                      totais->fieldByName(QStringLiteral("PERIODO_FINAL")).value(), status);
    } catch (const std::exception& erro) {
        MensagemTitulo(this, QString::fromUtf8(erro.what()), QStringLiteral("Korvelta"), MB_ICONERROR);
    }
    BitBtn2Click();
}

void TFCadMovimentoComissao::btnExcPendentesClick()
{
    excluiPorStatus(QStringLiteral("P"));
}

void TFCadMovimentoComissao::btnExcDuplicidadesClick()
{
    excluiPorStatus(QStringLiteral("D"));
}

// Reloads the totals alone; reabreVisoesAgente is the one that also reopens the lists. The
// enabling rules run last, on the new data.
void TFCadMovimentoComissao::BitBtn2Click()
{
    m_visoes->TotalGeral->close();
    m_visoes->AbreVisaoAgente(m_visoes->TotalGeral);
    habilitaVisoes();
}

void TFCadMovimentoComissao::btnPagarComissaoClick()
{
    // The labels are cleared and the buttons updated before the dialog opens, so the screen behind
    // it already shows that state.
    m_movimento->Rotulos = {};
    Botoes();
    CursorEspera espera;
    TFDadosPagamentoComissaoAgente::Mostra(this, false);
}

void TFCadMovimentoComissao::btnPagarLancamentosClick()
{
    TFDadosPagamentoComissaoAgente::Mostra(this, true);
    m_visoes->AbreVisaoAgente(m_visoes->Lancamentos);
    habilitaVisoes();
}

void TFCadMovimentoComissao::FechaVisoesAposPagamento()
{
    m_movimento->Qry_Movimento->close();
    // The period boxes keep what the payment put there (the report of the payment reads them).
    const QString inicio = MaskEdit_Inicio->text();
    // Both texts are copied before FechaTodas and handed to the views after it, so closing cannot
    // lose the period.
    const QString fim = MaskEdit_Final->text();
    m_visoes->FechaTodas();
    m_visoes->PeriodoInicio = inicio;
    m_visoes->PeriodoFim = fim;
    // Called directly because the current tab stays the same, so no tab change would trigger the
    // reload.
    pgPrincipalChange();
    Botoes();
}

void TFCadMovimentoComissao::ExtornarPagamentoClick()
{
    const Dataset* documentos = m_visoes->Documentos;
    if (!documentos->isActive() || documentos->isEmpty())
        return;
    CursorEspera espera;
    // An empty result means success; otherwise it is the reason to show. The documents are
    // reloaded in both cases.
    const QString motivo = m_movimento->EstornarPagamento(int(documentos->fieldByName(QStringLiteral("NUMERO")).asInteger()));
    if (!motivo.isEmpty())
        MensagemSistema(this, motivo, MB_OK | MB_ICONINFORMATION);
    m_visoes->AbreVisaoAgente(m_visoes->Documentos);
    m_visoes->DocumentoMudou();
    habilitaVisoes();
}

void TFCadMovimentoComissao::PostergarPagamento1Click()
{
    const Dataset* documentos = m_visoes->Documentos;
    if (!documentos->isActive() || documentos->isEmpty())
        return;
    if (MensagemSistema(this, QStringLiteral("Confirma a prorrogação do pagamento?"), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    const auto data = korv::ui::DialogHost::inputText(this, QStringLiteral("Prorrogação de pagamento "),
                                                       QStringLiteral("Informe nova data de pagamento:(dia/mes/ano)"));
    // Cancelling gives no value and a blank answer gives only spaces; both stop here without a
    // message.
    if (!data || data->trimmed().isEmpty())
        return;
    const QString motivo =
        m_movimento->PostergarPagamento(int(documentos->fieldByName(QStringLiteral("NUMERO")).asInteger()), *data);
    // Unlike the reversal, a refusal returns at once and leaves the views as they were.
    if (!motivo.isEmpty()) {
        MensagemSistema(this, motivo, MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_visoes->AbreVisaoAgente(m_visoes->Documentos);
    // Must follow the reopening, so that the dependent data matches the document row now current.
    m_visoes->DocumentoMudou();
    habilitaVisoes();
}

void TFCadMovimentoComissao::LocalizarDataPagamento1Click()
{
    const auto data = korv::ui::DialogHost::inputText(this, QStringLiteral("Pesquisar conteúdo do campo Data de pagamento "),
                                                       QStringLiteral("Digite a data"));
    // Only a cancelled dialog is filtered out; a blank answer still reaches the search.
    if (data)
        m_visoes->LocalizaDataPagamento(*data);
}
