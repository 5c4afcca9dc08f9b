/*
 * Runs one batch action over a list of ND keys and gathers counts and error lines. RecalculaLoteND
 * sets the tariff validity in the session, reads the keys and checks the limit, then takes one of
 * two paths: a single database function for the whole batch, or a loop that loads, recalculates,
 * saves and prints each ND through the model. The loop relies on the globals ModoSilencioso and
 * UltimaMensagemSilenciada, which carry the model's quiet messages into the error lines. The
 * temporary tables belong to the database session, so the steps must share one connection.
 */
#include "documents/telas/URecalculoLoteND.h"

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UEscolhaServicoND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UTelaGravacaoND.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"


namespace {

struct ChaveLote {
    int grupo;
    int numero;
};

QString LinhaProblemaLote(const QString& texto, int grupo, int numero)
{
    return QStringLiteral("Problemas : %1 ND %2 - %3 !").arg(texto).arg(grupo).arg(numero);
}

// The message the ND model left while quiet, taken out of the message box.
QString TomaMensagemPendente()
{
    // Reading also clears the global, so one message is reported once and not again for the next
    // ND.
    const QString texto = UltimaMensagemSilenciada.trimmed();
    UltimaMensagemSilenciada.clear();
    return texto;
}

// Copies all keys into memory before any ND is changed, so the total is known for the limit check
// and the progress.
QList<ChaveLote> LeChavesLote(korv::db::Connection& conexao, const SelecaoLote& selecao)
{
    korv::db::Dataset chaves;
    chaves.setConnection(&conexao);
    chaves.setSql(selecao.chaves);
    chaves.setParamValues(selecao.valores);
    chaves.open();
    QList<ChaveLote> lista;
    lista.reserve(chaves.recordCount());
    for (chaves.first(); !chaves.eof(); chaves.next())
        lista.append({chaves.fieldByName(QStringLiteral("cod_grupoempresa")).asInteger(),
                      chaves.fieldByName(QStringLiteral("numero_nd")).asInteger()});
    return lista;
}

void AplicaVigenciaLote(korv::db::Connection& conexao, const OpcoesRecalculoLote& o)
{
    // The table outlives a run within the session: without a validity it is dropped, or an earlier
    // run's value would still be there.
    if (o.vigencia.trimmed().isEmpty()) {
        conexao.execute(QStringLiteral("drop table if exists pg_temp.aplicarvigencia"));
        return;
    }
    // Create if missing, empty, then insert: the table ends with exactly one row, whether or not
    // an earlier run made it. A blank tariff code goes in as null.
    conexao.execute(QStringLiteral("create temp table if not exists aplicarvigencia (vigencia varchar(10), sig_grupocliente varchar(3))"));
    conexao.execute(QStringLiteral("delete from pg_temp.aplicarvigencia"));
    conexao.execute(QStringLiteral("insert into pg_temp.aplicarvigencia (vigencia, sig_grupocliente) values (:v, :g)"),
                    {o.vigencia.trimmed(), o.sigTarifa.trimmed().isEmpty() ? QVariant() : QVariant(o.sigTarifa.trimmed())});
}

// The reason the clerk gave for the batch, kept in the session: every ND's save records it.
std::optional<GravacaoND::MotivoFixo> MotivoDoLote(korv::db::Connection& conexao, const OpcoesRecalculoLote& o)
{
    if (o.acao != QStringLiteral("Recalcular") && o.acao != QStringLiteral("Recalcular e Imprimir"))
        return std::nullopt;
    // to_regclass gives null for a table that does not exist, so the select below runs only when
    // the session has one.
    if (!conexao.queryValue(QStringLiteral("select to_regclass('pg_temp.usuario') is not null")).toBool())
        return std::nullopt;
    korv::db::Dataset usuario;
    usuario.setConnection(&conexao);
    usuario.setSql(QStringLiteral("select u.id_tp_motivo, u.id_motivo, u.observacao from pg_temp.usuario u"
                                  " where u.id_motivo is not null limit 1"));
    usuario.open();
    if (usuario.isEmpty())
        return std::nullopt;
    return GravacaoND::MotivoFixo{usuario.field(0).asInteger(), usuario.field(1).asInteger(), usuario.field(2).asString()};
}

// The batch call receives only the service id, so it serves just the plain recalculation with a
// service and without the search dialog; anything else goes ND by ND.
bool CaminhoDoServidor(const OpcoesRecalculoLote& o)
{
    return !o.servico.trimmed().isEmpty() && o.acao == QStringLiteral("Recalcular") && !o.forcaPesquisaServico;
}

double TotalFreteND(TNotaDespacho& nota)
{
    return nota.Qry_NotaDespacho->fieldByName(QStringLiteral("VALOR_TOT_FRETE_ND")).asFloat();
}

// One ND through the model; true when it was printed.
bool ProcessaNDLote(korv::db::Connection& conexao, const ChaveLote& chave, const OpcoesRecalculoLote& o,
                    const std::optional<GravacaoND::MotivoFixo>& motivo, const AcompanhamentoLote& acompanha,
                    ResultadoLote& resultado)
{
    // The fixed reason and the interactive switch are set before the load. A thrown failure is
    // caught in RecalculaLoteND and becomes this ND's error line.
    TNotaDespacho nota(&conexao);
    nota.Gravacao.motivoFixo = motivo;
    nota.BuscaInterativa = o.forcaPesquisaServico;
    if (!nota.CarregaND(QString::number(chave.grupo), QString::number(chave.numero)))
        throw std::runtime_error("Nota de Despacho não encontrada.");
    korv::db::Field& preEmissao = nota.Qry_NotaDespacho->fieldByName(QStringLiteral("PREEMISSAO"));
    // Read before the recalculation, because AplicaServicoTarifaLote overwrites the field. A
    // pre-issued ND is left alone, with no error line, unless it is forced or the action is
    // "Imprimir".
    bool preEmitida = preEmissao.asString() == QStringLiteral("S");
    if (!o.forcaPreEmissao && preEmitida && o.acao != QStringLiteral("Imprimir"))
        return false;
    bool segue = true;
    if (o.recalcula) {
        // Must be read before AlteraND and Calcular: it is the old total that "Somente Valores
        // Diferentes" compares with.
        const double antes = TotalFreteND(nota);
        // The service dialog only with "Forçar pesquisa de serviços"; otherwise quiet.
        nota.ModoSilencioso = !o.forcaPesquisaServico;
        // The global switch is set as well as the note's own; RecalculaLoteND puts the global back
        // after its loop.
        ModoSilencioso = !o.forcaPesquisaServico;
        nota.AlteraND();
        const bool comServicoFixo = o.acao == QStringLiteral("Recalcular") || o.acao == QStringLiteral("Recalcular e Imprimir");
        if (!o.forcaPesquisaServico && comServicoFixo)
            AplicaServicoTarifaLote(nota, o);
        nota.Calcular();
        // The pre-issue mark falls only when the fixed-service path ends with a positive freight.
        // A forced ND marked S with total 0 gets S written back, although AplicaServicoTarifaLote
        // had set N; with total 150 it stays N.
        if (!o.forcaPesquisaServico && comServicoFixo && TotalFreteND(nota) > 0)
            preEmitida = false;
        preEmissao.setValue(preEmitida ? QStringLiteral("S") : QStringLiteral("N"));
        // Taken before Gravar, so a calculation message is not mistaken for a refusal of the save.
        // It adds an error line, but the ND is still saved.
        if (const QString pendente = TomaMensagemPendente(); !pendente.isEmpty())
            resultado.erros << LinhaProblemaLote(pendente, chave.grupo, chave.numero);
        nota.Gravar();
        // Counted once saved, so an ND whose print then fails is in this count and in the error
        // list too.
        ++resultado.recalculadas;
        // qFuzzyCompare does not work against zero, hence the 1.0 added to both sides: totals 0
        // and 0 compare as 1 and 1, equal, and the ND is not printed. A run with the service
        // dialog never prints.
        segue = !o.forcaPesquisaServico && (!o.soDiferentes || !qFuzzyCompare(1.0 + antes, 1.0 + TotalFreteND(nota)));
    }
    if (!segue || !o.imprime || !acompanha.imprime)
        return false;
    acompanha.imprime(nota);
    return true;
}

}  // namespace

std::optional<OpcoesRecalculoLote> OpcoesDaAcaoLote(const QString& acao)
{
    OpcoesRecalculoLote o;
    o.acao = acao;
    if (acao == QStringLiteral("Imprimir"))
        o.imprime = true;
    else if (acao == QStringLiteral("Recalcular"))
        o.recalcula = true;
    else if (acao == QStringLiteral("Recalcular e Imprimir"))
        o.recalcula = o.imprime = true;
    else if (acao == QStringLiteral("Somente Valores Diferentes"))
        o.recalcula = o.imprime = o.soDiferentes = true;
    else
        return std::nullopt;
    return o;
}

QString MensagemLimiteLote(int total)
{
    // Exactly 15000 NDs pass; 15001 gives the message.
    if (total <= kMaximoNDsLote)
        return {};
    static_assert(kMaximoNDsLote == 15000, "the message names the limit");
    return QStringLiteral("Número de registros encontrados %1 superou o máximo de registros permitidos a serem processados [ 15.000 ]! ")
        .arg(total);
}

void AplicaServicoTarifaLote(TNotaDespacho& nota, const OpcoesRecalculoLote& o)
{
    korv::db::Dataset& nd = *nota.Qry_NotaDespacho;
    // A blank option leaves the ND's own value in place instead of erasing it.
    const auto define = [&nd](const char* campo, const QString& valor) {
        if (!valor.trimmed().isEmpty())
            nd.fieldByName(QLatin1String(campo)).setValue(valor.trimmed());
    };
    nd.fieldByName(QStringLiteral("PREEMISSAO")).setValue(QStringLiteral("N"));
    define("EXT_ID_SERVICO", o.servico);
    // Without a tariff type only the service is loaded, confirmed and followed by the emergency
    // step, in that order; the tariff and generality fields are not touched.
    if (o.tipoTarifa.isEmpty()) {
        if (!o.servico.trimmed().isEmpty()) {
            CarregaServicoPorId(nota, o.servico.trimmed().toLongLong());
            ConfirmaServicoND(nota, 0);
            AplicaEmergenciaColetaND(nota);
        }
        return;
    }
    struct Tipo {
        const char *nome, *letra, *grupo, *modelo;
    };
    // Each type has its letter and its own pair of fields: "RODOVIARIA" writes R to TIPO_TABELA,
    // sigTarifa to SIG_GRUPORODOVIARIO and modTarifa to MOD_RODOVIARIO. A name not listed here
    // changes only the generality fields below.
    for (const Tipo& t : {Tipo{"AEREA", "A", "SIG_GRUPOAEREA", "MOD_AEREA"},
                          Tipo{"RODOVIARIA", "R", "SIG_GRUPORODOVIARIO", "MOD_RODOVIARIO"},
                          Tipo{"FRACIONADA", "C", "SIG_GRUPOCORREIO", "MOD_CORREIO"},
                          Tipo{"EXPRESSA", "E", "SIG_GRUPOEXPRESSA", "MOD_EXPRESSA"}}) {
        if (o.tipoTarifa != QLatin1String(t.nome))
            continue;
        nd.fieldByName(QStringLiteral("TIPO_TABELA")).setValue(QLatin1String(t.letra));
        define(t.grupo, o.sigTarifa);
        define(t.modelo, o.modTarifa);
    }
    define("SIG_GRUPOGENERALIDADE", o.sigGeneralidade);
    define("MOD_GENERALIDADE", o.modGeneralidade);
}

ResultadoLote RecalculaLoteND(LoteChavesND& lote, const SelecaoLote& selecao, const OpcoesRecalculoLote& o,
                              const AcompanhamentoLote& acompanha)
{
    korv::db::Connection& conexao = lote.conexao();
    AplicaVigenciaLote(conexao, o);
    const QList<ChaveLote> chaves = LeChavesLote(conexao, selecao);
    ResultadoLote resultado;
    resultado.total = int(chaves.size());
    // Thrown before any ND is touched, so a batch over the limit is refused whole.
    if (const QString limite = MensagemLimiteLote(resultado.total); !limite.isEmpty())
        throw RecusaLote(limite);
    const auto passo = [&](int i, const ChaveLote& c) {
        if (acompanha.passo)
            acompanha.passo(i + 1, resultado.total, QStringLiteral("%1-%2").arg(c.grupo).arg(c.numero));
    };
    // The limit number itself is skipped: with 500, ND 500 is passed over and 501 is processed.
    // Skipped NDs still advance the progress.
    const auto pulada = [&](const ChaveLote& c) { return o.ultimoDocumento && c.numero <= *o.ultimoDocumento; };

    if (CaminhoDoServidor(o)) {
        // One call over the batch: its keys go to the batch rows, each ND is priced apart.
        QStringList linhas;
        for (int i = 0; i < chaves.size(); ++i) {
            passo(i, chaves[i]);
            if (!pulada(chaves[i]))
                linhas << QStringLiteral("%1-%2").arg(chaves[i].grupo).arg(chaves[i].numero);
        }
        if (linhas.isEmpty())
            return resultado;
        // A second batch holds only the keys left after the skips, so the server does not see the
        // skipped ones.
        LoteChavesND servidor(conexao);
        servidor.grava(linhas);
        korv::db::Dataset recusas;
        recusas.setConnection(&conexao);
        recusas.setSql(QStringLiteral("select * from dbo.recalcula_lote_nd_servico(:lote, :servico)"));
        recusas.setParamValues({servidor.nome(), o.servico.trimmed().toInt()});
        recusas.open();
        for (recusas.first(); !recusas.eof(); recusas.next())
            resultado.erros << LinhaProblemaLote(recusas.fieldByName(QStringLiteral("erro")).asString(),
                                                 recusas.fieldByName(QStringLiteral("cod_grupoempresa")).asInteger(),
                                                 recusas.fieldByName(QStringLiteral("numero_nd")).asInteger());
        // The function's rows are the refusals: 10 keys sent and 2 rows back count as 8
        // recalculated.
        resultado.recalculadas = int(linhas.size()) - int(recusas.recordCount());
        return resultado;
    }

    const std::optional<GravacaoND::MotivoFixo> motivo = MotivoDoLote(conexao, o);
    const bool silencioAntes = ModoSilencioso;
    for (int i = 0; i < chaves.size(); ++i) {
        const ChaveLote& c = chaves[i];
        passo(i, c);
        if (pulada(c))
            continue;
        // Cleared for each ND, or a message left by the one before would be reported under this
        // number.
        UltimaMensagemSilenciada.clear();
        try {
            if (ProcessaNDLote(conexao, c, o, motivo, acompanha, resultado))
                ++resultado.impressas;
        } catch (const korv::db::Abort&) {
            // A refusal of the save leaves its message pending: it is the reason of the line.
            const QString pendente = TomaMensagemPendente();
            resultado.erros << LinhaProblemaLote(pendente.isEmpty() ? QStringLiteral("Operação cancelada.") : pendente, c.grupo, c.numero);
        } catch (const std::exception& falha) {
            QString texto = QString::fromUtf8(falha.what());
            // The quiet message goes first, as it usually tells more than the exception's text.
            if (const QString pendente = TomaMensagemPendente(); !pendente.isEmpty())
                texto = pendente + QStringLiteral(" ") + texto;
            resultado.erros << LinhaProblemaLote(texto, c.grupo, c.numero);
        }
    }
    ModoSilencioso = silencioAntes;
    UltimaMensagemSilenciada.clear();
    return resultado;
}
