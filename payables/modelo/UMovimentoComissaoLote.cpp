// The actions of the movement on many entries of the agent and on its payment documents.
#include <QDateTime>

#include "payables/modelo/UMovimentoComissao.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Value.h"

using korv::db::Currency;
using korv::db::Dataset;
using korv::db::StoredProc;
using korv::db::Variant;

namespace {

// Turns a date into the timestamp of its first instant, 00:00, for the date parameters of the
// payment procedure.
QDateTime meiaNoite(const QDate& dia)
{
    return QDateTime(dia, QTime(0, 0));
}

}  // namespace

// Runs the database check with the current agent and the status asked for. The open entry is
// dropped first and the display refreshed last, so nothing loaded before the check stays on screen
// as current.
void TMovimentoComissao::VerificarEntradas(const QString& statusAnalisar)
{
    // An edit in progress is discarded here, not saved; a caller that wants to keep it must save
    // before calling.
    if (EmEdicao())
        Qry_Movimento->cancel();
    Qry_Movimento->close();
    // The session hook is optional. Without it, or when it answers an empty text, the function
    // gets a null session; a longer one is cut to 20 characters.
    const QString sessao = Tela.sessaoWeb ? Tela.sessaoWeb() : QString();
    m_comissao->execute(QStringLiteral("select comissao_agentes.stored_iae_movimentocomissao_verifica("
                                       ":session, :sig_agente, :status_analisar, 0, false, false)"),
                        {sessao.isEmpty() ? QVariant() : QVariant(sessao.left(20)), Agente, statusAnalisar});
    limpaRotulos();
    atualiza();
}

// Recalculates the rows marked SIM in the view, released for "L" and pending for anything else, by
// opening, editing, calculating and saving each entry in turn. It stops at the first entry that
// fails and answers false; the entries saved before it are not undone here. With no marked row it
// still ends with the success message and true.
bool TMovimentoComissao::Recalcular(const QString& visao, const QString& agenteDaLinha)
{
    // The list is read whole first: every save below changes the views it comes from.
    Dataset lista(m_principal, visao == QLatin1String("L")
                                   ? QStringLiteral("select * from comissao_agentes.stored_view_comissao_liberado(:sig)")
                                   : QStringLiteral("select * from comissao_agentes.stored_view_comissao_pendente(:sig)"));
    lista.setParamValues({agenteDaLinha.trimmed()});
    lista.open();
    // Only the key that reopens the entry is kept, plus the ND as group-number, such as 12-3456,
    // for the interruption message.
    struct Entrada {
        QString agente;
        int sequencia;
        QString nd;
    };
    std::vector<Entrada> entradas;
    for (; !lista.eof(); lista.next())
        if (lista.fieldByName(QStringLiteral("VERIFICA")).asString().trimmed() == QStringLiteral("SIM"))
            entradas.push_back({lista.fieldByName(QStringLiteral("SIG_AGENTE")).asString().trimmed(),
                                int(lista.fieldByName(QStringLiteral("SEQUENCIA")).asInteger()),
                                lista.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString() + QLatin1Char('-') +
                                    lista.fieldByName(QStringLiteral("NUM_ND")).asString()});
    // Kept aside because each entry is opened under the agent of its own row. Only a run that
    // reaches the end selects this agent again; an interrupted one stays where it stopped.
    const QString agente = Agente;
    for (const Entrada& e : entradas) {
        // Shared by the two ways a run can stop: drops a pending edit, names the entry that
        // stopped it and refreshes the display.
        const auto interrompe = [&] {
            if (EmEdicao())
                Qry_Movimento->cancel();
            mensagem(QStringLiteral("Recalculo interrompido no lançamento %1 do agente %2 (ND %3).")
                         .arg(e.sequencia)
                         .arg(e.agente, e.nd),
                     ComissaoAviso);
            atualiza();
        };
        if (!Abre(e.agente, e.sequencia) || !Alterar()) {
            interrompe();
            return false;
        }
        try {
            Calcular();
            Gravar();
        } catch (const korv::db::Abort&) {
            // An abort counts as an ordinary interruption: the user gets the warning and the
            // caller gets false.
            interrompe();
            return false;
        } catch (...) {
            // Other errors belong to the caller; the edit is cancelled first so that the model is
            // not left in edit state when the exception goes on.
            if (EmEdicao())
                Qry_Movimento->cancel();
            throw;
        }
    }
    SelecionaAgente(agente);
    mensagem(QStringLiteral("Recalculo concluído."), ComissaoInformacao);
    return true;
}

// Asks the record procedure for action X with sequence 0, so the entries are chosen by agent,
// period and status and not by their own key.
void TMovimentoComissao::ExcluirPorStatus(const QVariant& inicio, const QVariant& fim, const QString& status)
{
    StoredProc registro(m_comissao, QStringLiteral("STORED_IAE_MOVIMENTOCOMISSAO"));
    korv::db::Params& p = registro.parameters();
    // Clears the inputs first, so those not set below go as null.
    for (korv::db::Param& param : p)
        if (param.isInput())
            param.value = Variant();
    p.byName(QStringLiteral("@TIPO")).value = QStringLiteral("X");
    p.byName(QStringLiteral("@SIG_AGENTE")).value = Agente;
    p.byName(QStringLiteral("@SEQUENCIA")).value = 0;
    p.byName(QStringLiteral("@PERIODO_INICIAL")).value = inicio;
    p.byName(QStringLiteral("@PERIODO_FINAL")).value = fim;
    // The numeric inputs go as zero and not as the null left by the loop above; the amounts use a
    // default Currency to keep their type.
    for (const char* zero : {"@COD_GRUPOEMPRESA", "@NUM_ND"})
        p.byName(QLatin1String(zero)).value = 0;
    for (const char* zero : {"@PESO_TAXADO", "@VL_TX_EMERGENCIA", "@VL_TX_REDESPACHO", "@VL_TX_COMISSAO", "@VL_TX_SEDEX",
                             "@TOT_VALORES"})
        p.byName(QLatin1String(zero)).value = Variant::fromValue(Currency());
    p.byName(QStringLiteral("@COMISSAO_REF")).value = QStringLiteral("T");
    p.byName(QStringLiteral("@STATUS")).value = status;
    p.byName(QStringLiteral("@SITUACAO")).value = QString();
    p.byName(QStringLiteral("@STATUS_POR")).value = m_sessao.usuario.left(10);
    p.byName(QStringLiteral("@VERIFICA")).value = QStringLiteral("SIM");
    registro.execute();
}

// The dates go as text cut to ten characters, the length of 31/01/2024. A null balance from the
// database is answered as zero.
Currency TMovimentoComissao::SaldoPagamento(const QString& inicio, const QString& fim)
{
    const Variant saldo = m_comissao->queryValue(
        QStringLiteral("select comissao_agentes.stored_saldo_pagamento(:sig_agente, :inicio, :fim, 0)"),
        {Agente, inicio.left(10), fim.left(10)});
    return saldo.isNull() ? Currency() : korv::db::valueToCurrency(saldo);
}

// Registers the payment of the current agent and answers the history number the procedure gives
// it. Texts are cut before sending: user to 10 characters, description to 20 and discount reason
// to 500.
int TMovimentoComissao::Pagar(const Pagamento& pagamento)
{
    StoredProc paga(m_comissao, QStringLiteral("STORED_IAE_MOVIMENTOCOMISSAO_PAGAMENTO"));
    korv::db::Params& p = paga.parameters();
    p.byName(QStringLiteral("@SIG_AGENTE")).value = Agente;
    p.byName(QStringLiteral("@USUARIO")).value = m_sessao.usuario.left(10);
    p.byName(QStringLiteral("@PERIODO_DE")).value = meiaNoite(pagamento.inicio);
    p.byName(QStringLiteral("@PERIODO_ATE")).value = meiaNoite(pagamento.fim);
    p.byName(QStringLiteral("@DESCRICAO")).value = pagamento.descricao.left(20);
    p.byName(QStringLiteral("@VL_DESCONTO")).value = Variant::fromValue(pagamento.desconto);
    p.byName(QStringLiteral("@OBS_DESCONTO")).value = pagamento.motivoDesconto.left(500);
    p.byName(QStringLiteral("@DATA_PAGAMENTO")).value = meiaNoite(pagamento.dataPagamento);
    p.byName(QStringLiteral("@PENDENCIA")).value = pagamento.pendencia;
    p.byName(QStringLiteral("@OUTROSLANCAMENTOS")).value = pagamento.outrosLancamentos;
    paga.execute();
    // The output parameter is read before the procedure is closed.
    const int numero = int(p.byName(QStringLiteral("@NUM_HISTORICO")).asInteger());
    paga.close();
    return numero;
}

// Reverses a payment document of the current agent; the text answered by the database function is
// handed back trimmed, for the caller to interpret.
QString TMovimentoComissao::EstornarPagamento(int documento)
{
    return m_comissao
        ->queryValue(QStringLiteral("select comissao_agentes.stored_iae_movimentocomissao_pagamento_extorno(:sig_agente, :numero)"),
                     {Agente, documento})
        .toString()
        .trimmed();
}

// Works like the reversal, but also sends the new date, trimmed and cut to ten characters, and the
// user who postpones.
QString TMovimentoComissao::PostergarPagamento(int documento, const QString& data)
{
    return m_comissao
        ->queryValue(QStringLiteral("select comissao_agentes.stored_movimentocomissao_historico_posterga_pgto("
                                    ":data, :sig_agente, :numero, :usuario, '')"),
                     {data.trimmed().left(10), Agente, documento, m_sessao.usuario.left(10)})
        .toString()
        .trimmed();
}
