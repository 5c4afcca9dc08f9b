/*
 * Ties an invoice to a DHL pre-invoice, unties it, or passes the period's dispatch notes on to the
 * screen. Executa checks the typed texts and dates, reads the notes through NdsDoPeriodo and, when
 * an invoice number was given, lets confereFatura decide whether the run goes on. Only the outcome
 * NdsEntregues leads to the entregaNds hook; the other outcomes end the run there. The database
 * changes solely through the two functions called in confereFatura, after its checks have passed.
 */
#include "edi/UVinculoPreFaturaDHL.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Dataset;

TVinculoPreFaturaDHL::TVinculoPreFaturaDHL(korv::db::Connection& conexao) : m_conexao(conexao) {}

void TVinculoPreFaturaDHL::informa(const QString& texto) const
{
    if (Tela.informacao)
        Tela.informacao(texto);
}

QList<TNdsPreFaturaDHL> TVinculoPreFaturaDHL::NdsDoPeriodo(const QDate& inicio, const QDate& fim) const
{
    // The group by leaves each pair once, and the order by keeps the rows of one pre-invoice
    // together, which the loop below depends on.
    Dataset q(&m_conexao,
              QStringLiteral("select num_prefa_prf, numero_nd from dbo.stored_prefat_dhl_rel(:ini, :fim) "
                             "group by num_prefa_prf, numero_nd order by num_prefa_prf, numero_nd"));
    q.setParamValues({inicio, fim});
    q.open();
    QList<TNdsPreFaturaDHL> lista;
    for (; !q.eof(); q.next()) {
        const int preFatura = q.fieldByName(QStringLiteral("NUM_PREFA_PRF")).asInteger();
        // A new entry starts when the number differs from the last one. Rows (10, 1), (10, 2),
        // (11, 5) become 10 with notes 1 and 2, then 11 with note 5; unsorted rows would split a
        // pre-invoice over several entries.
        if (lista.isEmpty() || lista.back().preFatura != preFatura)
            lista.append(TNdsPreFaturaDHL{preFatura, {}});
        lista.back().nds << q.fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    }
    return lista;
}

TDesfechoVinculoDHL TVinculoPreFaturaDHL::Executa(const QDate& inicio, const QDate& fim, const QString& grupo,
                                                  const QString& fatura)
{
    int numeroGrupo = 0;
    int numeroFatura = 0;
    // With a blank invoice the group is not even parsed and numeroFatura stays 0, which below
    // means hand-over alone. An invoice typed as 0 takes the same path, provided the group is a
    // number.
    if (!fatura.trimmed().isEmpty()) {
        bool grupoOk = false;
        bool faturaOk = false;
        numeroGrupo = grupo.trimmed().toInt(&grupoOk);
        numeroFatura = fatura.trimmed().toInt(&faturaOk);
        if (!grupoOk || !faturaOk) {
            informa(QString::fromUtf8("Informe o Grupo e o Número da Fatura!"));
            return TDesfechoVinculoDHL::Recusado;
        }
    }
    if (!inicio.isValid() || !fim.isValid()) {
        if (Tela.erro)
            Tela.erro(QString::fromUtf8("Digite uma data válida"));
        return TDesfechoVinculoDHL::Recusado;
    }
    // Read before the invoice is checked, because confereFatura needs the first pre-invoice of
    // this list; the empty test makes front() valid.
    const QList<TNdsPreFaturaDHL> nds = NdsDoPeriodo(inicio, fim);
    if (nds.isEmpty()) {
        if (Tela.erro)
            Tela.erro(QString::fromUtf8("Não existe Pré-fatura dentro desse período"));
        return TDesfechoVinculoDHL::Recusado;
    }
    if (numeroFatura != 0) {
        const TDesfechoVinculoDHL desfecho =
            confereFatura(inicio, fim, numeroGrupo, numeroFatura, nds.front().preFatura);
        if (desfecho != TDesfechoVinculoDHL::NdsEntregues)
            return desfecho;
    }
    if (Tela.entregaNds)
        Tela.entregaNds(nds);
    return TDesfechoVinculoDHL::NdsEntregues;
}

TDesfechoVinculoDHL TVinculoPreFaturaDHL::confereFatura(const QDate& inicio, const QDate& fim, int grupo,
                                                        int fatura, int preFatura)
{
    // The left join keeps the invoice's row even when the pre-invoice is not in dhlprefat, so no
    // row at all means the invoice itself was not found. The count takes closings lying wholly
    // inside the period.
    Dataset q(&m_conexao,
              QStringLiteral("select f.num_prefat_dhl, f.tot_liquido = p.vlr_frete as frete_confere, "
                             "(select count(*) from dbo.dhlprefat x where x.dt_ini_fechamento >= :ini "
                             "and x.dt_fim_fechamento <= :fim) as prefaturas "
                             "from dbo.fatura f left join dbo.dhlprefat p on p.num_prefat = :prefat "
                             "where f.numero_fat = :fat and f.cod_grupoempresa = :grp"));
    q.setParamValues({inicio, fim, preFatura, fatura, grupo});
    q.open();
    if (q.isEmpty())
        return TDesfechoVinculoDHL::NdsEntregues;  // an invoice that does not exist: the notes are handed
                                                   // over
    const int prefaturas = q.fieldByName(QStringLiteral("PREFATURAS")).asInteger();
    if (prefaturas == 0) {
        informa(QString::fromUtf8("Pré-fatura não localizada!"));
        return TDesfechoVinculoDHL::Recusado;
    }
    // A period of a whole month holding closings 1 to 15 and 16 to 31 counts 2 and is refused,
    // since the invoice can be tied to one pre-invoice only.
    if (prefaturas > 1) {
        informa(QString::fromUtf8("Mais de um Pré-fatura encontrada!"));
        return TDesfechoVinculoDHL::Recusado;
    }
    // Tested before the tie is looked at, so a differing freight stops both tying and untying.
    if (!q.fieldByName(QStringLiteral("FRETE_CONFERE")).asBoolean()) {
        if (Tela.erro)
            Tela.erro(QString::fromUtf8("Valor de Frete divergente!"));
        return TDesfechoVinculoDHL::Recusado;
    }
    if (q.fieldByName(QStringLiteral("NUM_PREFAT_DHL")).isNull()) {
        m_conexao.execute(QStringLiteral("select dbo.vincula_prefatura_dhl(:grp, :fat, :prefat)"),
                          {grupo, fatura, preFatura});
        informa(QString::fromUtf8("Processo concluído com sucesso!"));
        return TDesfechoVinculoDHL::Atrelada;
    }
    const QString pergunta = QString::fromUtf8("Fatura atrelada à pré-fatura nr.") +
                             q.fieldByName(QStringLiteral("NUM_PREFAT_DHL")).asString() +
                             QString::fromUtf8(".\nDeseja desatrelar a Fatura?");
    if (!Tela.pergunta || !Tela.pergunta(pergunta)) {
        if (Tela.aviso)
            Tela.aviso(QString::fromUtf8("Processo cancelado!"));
        return TDesfechoVinculoDHL::Cancelado;
    }
    // Once untied, the invoice no longer ends the run: the outcome lets Executa hand the notes
    // over.
    m_conexao.execute(QStringLiteral("select dbo.desvincula_prefatura_dhl(:grp, :fat)"), {grupo, fatura});
    return TDesfechoVinculoDHL::NdsEntregues;
}
