/*
 * Keeps an invoice's classification as the list texts shown to the clerk and turns them back into
 * ids whenever a query or the save needs them. Carrega must come first: it stores the context
 * whose client, centre and order the later choices read. The choices form a chain in which the
 * operation fills the services, the service fills the localities, and the locality fills the
 * orders and looks up the value rule. Escolhas reduces the chosen texts to ids, and Grava hands
 * such ids to a database function without reading the object's own choices.
 */
#include "billing/modelo/UClassificacaoFatura.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"

using korv::db::Currency;

namespace {

// The client is compared by the first eight digits of the CNPJ, so all establishments of one
// company share the same links.
const QString kCnpjRaiz = QStringLiteral("left(:cnpj, 8)");

// An absent id becomes an empty QVariant, which is bound as SQL null; sending 0 instead would be
// compared as a real id.
QVariant nulo(std::optional<int> valor)
{
    return valor ? QVariant(*valor) : QVariant();
}

// Skips empty texts and texts already listed, so a stored choice can be added to a list that may
// hold it.
void acrescenta(QStringList& lista, const QString& texto)
{
    if (!texto.isEmpty() && !lista.contains(texto))
        lista << texto;
}

}  // namespace

// The connection is kept by reference and must outlive this object.
TClassificacaoFatura::TClassificacaoFatura(korv::db::Connection& conexao) : m_conexao(conexao) {}

// Runs a query and collects its first column as text. The values carry no names, so they must
// stand in the order in which the placeholders appear in the SQL.
QStringList TClassificacaoFatura::lista(const QString& sql, const QVariantList& valores)
{
    korv::db::Dataset consulta(&m_conexao, sql);
    consulta.setParamValues(valores);
    consulta.open();
    QStringList itens;
    for (; !consulta.eof(); consulta.next())
        itens << consulta.field(0).asString();
    return itens;
}

// Reads a single value as text; a null, such as max() over no rows, comes back as an empty string.
QString TClassificacaoFatura::texto(const QString& sql, const QVariantList& valores)
{
    const korv::db::Variant valor = m_conexao.queryValue(sql, valores);
    return korv::db::isNullValue(valor) ? QString() : valor.toString();
}

// "Frete - 12" gives " 12" after the dash, trimmed and read as 12. A text without a dash, or with
// no number after it, gives 0, which stands for nothing chosen.
int TClassificacaoFatura::IdDoItem(const QString& texto)
{
    const int traco = texto.indexOf(QLatin1Char('-'));
    return traco < 0 ? 0 : texto.mid(traco + 1).trimmed().toInt();
}

int TClassificacaoFatura::IdDaOrdem(const QString& texto)
{
    // In "4500 [ 37 ]" the brackets are at 5 and 10, so the four characters from 6 on, " 37 ", are
    // read as 37. A missing bracket gives 0.
    const int abre = texto.indexOf(QLatin1Char('['));
    const int fecha = texto.indexOf(QLatin1Char(']'), abre + 1);
    return abre < 0 || fecha < 0 ? 0 : texto.mid(abre + 1, fecha - abre - 1).trimmed().toInt();
}

void TClassificacaoFatura::Limpa()
{
    DescricaoCentro.clear();
    LoteCC.clear();
    Operacoes.clear();
    Servicos.clear();
    Operacao.clear();
    Servico.clear();
    m_regra.reset();
}

void TClassificacaoFatura::Carrega(const ContextoClassificacao& contexto)
{
    // Copied because EscolheOperacao, EscolheServico and EscolheLocalidade run later, on the
    // clerk's choices, and still need the client, the centre and the order.
    m_contexto = contexto;
    m_regra.reset();
    Operacoes.clear();
    Servicos.clear();
    Operacao.clear();
    Servico.clear();
    DescricaoCentro = contexto.idCcFat
                          ? texto(QStringLiteral("select ds_cc_fat from dbo.centro_de_custo_faturamento where id_cc_fat = :k"),
                                  {*contexto.idCcFat})
                          : QString();
    // Read by the invoice's keys alone, before the test for a centre, so the batch is known even
    // for an invoice without one.
    LoteCC = texto(QStringLiteral("select max(id_faturacc)::text from dbo.fatura_cc_item "
                                  "where cod_grupoempresafat = :g and numero_fat = :n"),
                   {contexto.grupo, contexto.numero});
    if (!contexto.idCcFat)
        return;

    const QVariantList fatura{contexto.grupo, contexto.numero};
    Operacoes = lista(QStringLiteral("select o.ds_cc_oper || ' - ' || o.id_cc_oper "
                                     "from dbo.centro_de_custo_faturamento_operacao fo "
                                     "join dbo.centro_de_custo_operacao o on o.id_cc_oper = fo.id_cc_oper "
                                     "where fo.id_cc_fat = :k order by o.id_cc_oper"),
                      {*contexto.idCcFat});
    // Fills Servicos for the stored operation. It must run before EscolheServico, which lists no
    // localities while Operacao is empty.
    EscolheOperacao(texto(QStringLiteral("select o.ds_cc_oper || ' - ' || o.id_cc_oper "
                                         "from dbo.fatura_centro_de_custo_operacao f "
                                         "join dbo.centro_de_custo_operacao o on o.id_cc_oper = f.id_cc_oper "
                                         "where f.cod_grupoempresa = :g and f.numero_fat = :n"),
                          fatura));

    const QString servico = texto(QStringLiteral("select s.ds_cc_servico || ' - ' || s.id_cc_servico "
                                                 "from dbo.fatura_centro_de_custo_operacao_servico f "
                                                 "join dbo.centro_de_custo_servico s on s.id_cc_servico = f.id_cc_servico "
                                                 "where f.cod_grupoempresa = :g and f.numero_fat = :n"),
                                  fatura);
    // The stored service may since have become inactive or lost its link to the client; adding it
    // keeps the current choice among the listed ones.
    acrescenta(Servicos, servico);
    EscolheServico(servico);

    const QString localidade = texto(QStringLiteral("select l.ds_cc_loc || ' - ' || l.id_cc_loc "
                                                    "from dbo.fatura_centro_de_custo_operacao_servico f "
                                                    "join dbo.centro_de_custo_localidade l on l.id_cc_loc = f.id_cc_loc "
                                                    "where f.cod_grupoempresa = :g and f.numero_fat = :n"),
                                     fatura);
    acrescenta(Localidades, localidade);
    // Set only now because EscolheServico clears Localidade; set earlier, the stored locality
    // would be lost.
    Localidade = localidade;

    const int periodo = m_conexao
                            .queryValue(QStringLiteral("select coalesce(max(id_cc_periodo), 0) from "
                                                       "dbo.fatura_centro_de_custo_operacao_servico "
                                                       "where cod_grupoempresa = :g and numero_fat = :n"),
                                        fatura)
                            .toInt();
    // The stored period is listed even when it is inactive or no longer an invoicing one, but it
    // still has to be linked to the client.
    Periodos = lista(QStringLiteral("select p.ds_cc_periodo || ' - ' || p.id_cc_periodo "
                                    "from dbo.centro_de_custo_faturamento_periodo p "
                                    "join dbo.centro_de_custo_faturamento_periodo_cliente c "
                                    "  on c.id_cc_periodo = p.id_cc_periodo and c.cd_cnpj_cpf = :cnpj "
                                    "where (not p.inativo and p.tp_faturamento) or p.id_cc_periodo = :p "
                                    "order by p.id_cc_periodo desc"),
                     {contexto.cnpj, periodo});
    Periodo.clear();
    // Matches the stored period by id; Periodo stays empty when the list does not hold it.
    for (const QString& item : Periodos)
        if (IdDoItem(item) == periodo)
            Periodo = item;

    if (contexto.idOc) {
        // Uses the operation, service and locality set above, so it cannot move up. No blank entry
        // is added here, unlike after a locality is chosen by hand.
        listaOrdens(false);
        Ordem = texto(QStringLiteral("select nr_oc || ' [ ' || id_oc || ' ]' from dbo.centro_de_custo_ordem_de_compra "
                                     "where id_oc = :o"),
                      {*contexto.idOc});
        OrdemHabilitada = true;
    }
    // Comes last because the rule is looked up with the service and locality just restored.
    leRegra();
}

void TClassificacaoFatura::EscolheOperacao(const QString& textoOperacao)
{
    Operacao = textoOperacao;
    if (Operacao.isEmpty())
        return;
    // The operation's active services kept to the client's CNPJ root; without any, those kept
    // to no client.
    const QString servicos = QStringLiteral(
        "select s.ds_cc_servico || ' - ' || s.id_cc_servico from dbo.centro_de_custo_servico s "
        "join dbo.centro_de_custo_servico_operacao so on so.id_cc_servico = s.id_cc_servico "
        "where so.id_cc_oper = :o and not s.inativo and %1 "
        "order by s.ds_cc_servico");
    const int operacao = IdDoItem(Operacao);
    Servicos = lista(servicos.arg(QStringLiteral(
                         "exists (select 1 from dbo.centro_de_custo_servico_cliente c "
                         "where c.id_cc_servico = s.id_cc_servico and left(c.cd_cnpj_cpf, 8) = left(:cnpj, 8))")),
                     {operacao, m_contexto.cnpj});
    // The unrestricted services are a fallback, not an addition: a client with a single service of
    // its own sees that one and none of the general ones.
    if (Servicos.isEmpty())
        Servicos = lista(servicos.arg(QStringLiteral("not exists (select 1 from dbo.centro_de_custo_servico_cliente c "
                                                     "where c.id_cc_servico = s.id_cc_servico)")),
                         {operacao});
}

void TClassificacaoFatura::EscolheServico(const QString& textoServico)
{
    Servico = textoServico;
    if (Operacao.isEmpty())
        return;
    Localidades = lista(QStringLiteral("select distinct l.ds_cc_loc || ' - ' || l.id_cc_loc "
                                       "from dbo.centro_de_custo_servico_localidade sl "
                                       "join dbo.centro_de_custo_localidade l on l.id_cc_loc = sl.id_cc_loc "
                                       "where sl.id_cc_servico = :s and left(sl.cd_cnpj_cpf, 8) = ") +
                            kCnpjRaiz + QStringLiteral(" order by 1"),
                        {IdDoItem(Servico), m_contexto.cnpj});
    // A locality belongs to its service, so the earlier choice is dropped and has to be made again
    // from the new list.
    Localidade.clear();
}

void TClassificacaoFatura::EscolheLocalidade(const QString& textoLocalidade)
{
    Localidade = textoLocalidade;
    // An order is linked to the whole combination, so while one part is missing none may be chosen
    // and the current one is dropped.
    if (Localidade.isEmpty() || !m_contexto.idCcFat || Operacao.isEmpty() || Servico.isEmpty()) {
        OrdemHabilitada = false;
        Ordem.clear();
        return;
    }
    listaOrdens(true);
    OrdemHabilitada = true;
    leRegra();
}

// The active orders linked to (centre, operation, service, locality), plus the invoice's own.
void TClassificacaoFatura::listaOrdens(bool comBranco)
{
    // Without an order of its own the invoice sends null, and a comparison with null matches no
    // row, so only active linked orders appear. The union removes duplicates: an own order that is
    // also linked is listed once.
    Ordens = lista(QStringLiteral("select v.nr_oc || ' [ ' || v.id_oc || ' ]' "
                                  "from dbo.view_centro_de_custo_faturamento_ordem_de_compra_vinculo v "
                                  "where v.id_cc_fat = :k and v.id_cc_oper = :o and v.id_cc_servico = :s "
                                  "and v.id_cc_loc = :l and (not v.inativa or v.id_oc = :propria) "
                                  "union "
                                  "select nr_oc || ' [ ' || id_oc || ' ]' from dbo.centro_de_custo_ordem_de_compra "
                                  "where id_oc = :propria2 order by 1"),
                   {nulo(m_contexto.idCcFat), IdDoItem(Operacao), IdDoItem(Servico), IdDoItem(Localidade),
                    nulo(m_contexto.idOc), nulo(m_contexto.idOc)});
    // The blank entry lets the clerk choose no order; IdDaOrdem reads it as 0.
    if (comBranco)
        Ordens << QString();
}

void TClassificacaoFatura::leRegra()
{
    // Reset first, so a combination without a row ends with no rule instead of the previous one.
    // Only the first row is used.
    m_regra.reset();
    korv::db::Dataset regra(&m_conexao, QStringLiteral("select tp_fixo, vl_fixo from dbo.getccfatservicovalorfixo(:c, :s, :l, :d)"));
    regra.setParamValues({m_contexto.cnpj, IdDoItem(Servico), IdDoItem(Localidade),
                          m_contexto.emissao.toString(QStringLiteral("dd/MM/yyyy"))});
    regra.open();
    if (!regra.eof())
        m_regra = RegraValorServico{regra.field(0).asString(), regra.field(1).asCurrency()};
}

EscolhasClassificacao TClassificacaoFatura::Escolhas() const
{
    // A half-made choice counts as none: with an operation but no service even a chosen period
    // goes out as 0.
    if (Operacao.isEmpty() || Servico.isEmpty())
        return {};
    return {IdDoItem(Operacao), IdDoItem(Servico), IdDoItem(Localidade), IdDoItem(Periodo), IdDaOrdem(Ordem)};
}

// Works only from its arguments, so the caller may pass the keys of the invoice as saved, whatever
// Carrega was last called with. A missing centre is sent as null, while unchosen ids go as 0.
void TClassificacaoFatura::Grava(int grupo, int numero, const QString& status, std::optional<int> idCcFat,
                                 const EscolhasClassificacao& e)
{
    m_conexao.execute(QStringLiteral("select dbo.grava_classificacao_fatura(:g, :n, :st, :k, :o, :s, :l, :p, :oc)"),
                      {grupo, numero, status, idCcFat ? QVariant(*idCcFat) : QVariant(), e.operacao, e.servico, e.localidade,
                       e.periodo, e.ordem});
}
