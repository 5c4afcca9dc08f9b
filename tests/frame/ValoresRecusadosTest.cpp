// Values the database refuses whatever writes them: NaN and the infinities in any numeric column,
// numbers beyond their column, negatives and rates beyond their limits where they have no
// meaning, postal codes that are not 8 digits, texts longer than their column. Each bad value is sent, as the program's role, through
// every record procedure whose parameters are its table's columns, on a row of the demo data,
// and must come back as a refusal in Portuguese with the row untouched.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

namespace {

using korv::db::Connection;
using korv::db::DbError;

// For each record procedure STORED_IAE_<table> whose parameters (but the operation, the two
// session parameters and the returned key) are all columns of <table>: a change ('A') of the
// table's first row, sending every column as it is but one, which takes :valor. The columns
// varied are the numeric ones (with the bad numbers for their type and limits), the postal codes
// and the texts of a declared size (with one character too many).
const char* const kCasos = R"sql(
with procs as (
  select p.proname::text as funcao, to_regclass('dbo.' || substr(p.proname, 12)) as tabela,
         array(select n from unnest(p.proargnames, p.proargmodes::text[]) with ordinality u(n, m, o)
                where coalesce(m, 'i') in ('i', 'b') and n not in ('tipo', 'session', 'acao_web')
                order by o) as args,
         -- the input parameters that need a value (those before the defaulted ones)
         array(select n from unnest(p.proargnames, p.proargmodes::text[]) with ordinality u(n, m, o)
                where coalesce(m, 'i') in ('i', 'b') and n <> 'tipo'
                order by o limit p.pronargs - p.pronargdefaults - 1) as exigidos
    from pg_proc p
   where p.pronamespace = 'dbo'::regnamespace and p.proname like 'stored\_iae\_%'
), colunas as (
  select pr.funcao, pr.tabela, a.attname::text as coluna, a.atttypid, a.atttypmod,
         (select pg_get_constraintdef(k.oid) from pg_constraint k
           where k.conrelid = pr.tabela and k.conname = left(c.relname || '_' || a.attname, 56) || '_faixa') as faixa,
         exists (select 1 from pg_constraint k
                  where k.conrelid = pr.tabela and k.conname = left(c.relname || '_' || a.attname, 59) || '_cep') as cep
    from procs pr
    join pg_class c on c.oid = pr.tabela
    join pg_attribute a on a.attrelid = pr.tabela and a.attname = any (pr.args) and not a.attisdropped
   where pr.tabela is not null
     and not exists (select 1 from unnest(pr.exigidos) n
                      where not exists (select 1 from pg_attribute t where t.attrelid = pr.tabela and t.attname = n))
), valores as (
  select c.*, v.valor
    from colunas c
    cross join lateral (
      select unnest(array['NaN', 'Infinity', '-Infinity', '1e400']) as valor
       where c.atttypid in ('numeric'::regtype, 'float8'::regtype, 'float4'::regtype)
      union all
      select '-1' where c.faixa like '%>= (0)%'
      union all
      select (substring(c.faixa from '<= \(?(\d+)')::numeric + 1)::text where c.faixa like '%<=%'
      union all
      select unnest(array['0131010', '0131010A']) where c.cep
      union all
      select repeat('x', c.atttypmod - 3)
       where c.atttypid in ('varchar'::regtype, 'bpchar'::regtype) and c.atttypmod > 4) v
)
select coalesce(jsonb_agg(jsonb_build_object(
         'funcao', v.funcao, 'tabela', v.tabela::text, 'coluna', v.coluna, 'valor', v.valor,
         'chamada', format('select dbo.%I(tipo => ''A'', %s) from (select * from %s limit 1) r',
                           v.funcao,
                           (select string_agg(case when n = v.coluna
                                                   then format('%I => cast(:valor as %s)', n,
                                                               format_type(v.atttypid, null))
                                                   else format('%I => r.%I', n, n) end, ', ')
                              from unnest(pr.args) n
                             where exists (select 1 from pg_attribute t where t.attrelid = v.tabela and t.attname = n)),
                           v.tabela),
         'controle', format('select dbo.%I(tipo => ''A'', %s) from (select * from %s limit 1) r',
                            v.funcao,
                            (select string_agg(format('%I => r.%I', n, n), ', ')
                               from unnest(pr.args) n
                              where exists (select 1 from pg_attribute t where t.attrelid = v.tabela and t.attname = n)),
                            v.tabela))
         order by v.funcao, v.coluna, v.valor), '[]')::text
  from valores v join procs pr using (funcao)
 where exists (select 1 from pg_class c where c.oid = v.tabela and c.reltuples <> 0)
)sql";

class ValoresRecusadosTest : public korvtest::DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        runAsAdmin("analyze; select dbo.stored_iae_senha(1, 'ADMIN', 'admin1');");
    }
    void SetUp() override
    {
        korv::db::ConnectionSettings settings;
        settings.extraConnInfo = database().applicationConnInfo();
        programa = std::make_unique<Connection>(settings);
        ASSERT_TRUE(programa->queryValue("select dbo.issenhavalida(1, 'ADMIN', 'admin1')").toBool());
        programa->execute("select dbo.criatabelassessao('ADMIN', 1)");
    }
    QString conteudo(const QString& tabela)
    {
        return programa
            ->queryValue(QStringLiteral("select md5(coalesce(string_agg(t::text, '|' order by t::text), '')) "
                                        "from %1 t")
                             .arg(tabela))
            .toString();
    }

    std::unique_ptr<Connection> programa;
};

// A refusal the clerk can read: one of the data layer's or the database's Portuguese texts,
// never the server's English.
bool emPortugues(const QString& texto)
{
    static const QRegularExpression ingles(
        QStringLiteral("\\b(violates|value|overflow|out of range|invalid input|must|field)\\b"));
    static const QRegularExpression portugues(QStringLiteral("[ãáéíóúçÃÁÉÍÓÚÇ]|\\b(não|informado|campo|deve|da|do|de)\\b"));
    return !ingles.match(texto).hasMatch() && portugues.match(texto).hasMatch();
}

TEST_F(ValoresRecusadosTest, EveryRecordProcedureRefusesBadValuesAndWritesNothing)
{
    const QJsonArray casos =
        QJsonDocument::fromJson(programa->queryValue(QString::fromUtf8(kCasos)).toString().toUtf8()).array();
    QSet<QString> cobertos;
    QSet<QString> semControle;
    QSet<QString> numericos;
    for (const QJsonValue& item : casos) {
        const QJsonObject caso = item.toObject();
        const QString funcao = caso["funcao"].toString();
        const QString tabela = caso["tabela"].toString();
        if (semControle.contains(funcao))
            continue;
        if (!cobertos.contains(funcao)) {
            // The row as it stands must pass, or the case would prove nothing.
            try {
                programa->begin();
                programa->execute(caso["controle"].toString());
                programa->rollback();
            } catch (const DbError&) {
                programa->rollback();
                semControle.insert(funcao);
                continue;
            }
            cobertos.insert(funcao);
        }
        const QString antes = conteudo(tabela);
        const QString valor = caso["valor"].toString();
        const QString rotulo = funcao + QLatin1Char('.') + caso["coluna"].toString() + QStringLiteral(" = ") +
                               valor.left(20);
        try {
            programa->execute(caso["chamada"].toString(), {valor});
            ADD_FAILURE() << "accepted: " << rotulo.toStdString();
        } catch (const DbError& error) {
            EXPECT_TRUE(emPortugues(error.userMessage()))
                << rotulo.toStdString() << ": " << error.userMessage().toStdString();
        }
        EXPECT_EQ(conteudo(tabela), antes) << rotulo.toStdString();
        if (valor == QLatin1String("NaN"))
            numericos.insert(funcao);
    }
    // The demo data reaches the procedures of the registers that hold numbers.
    EXPECT_GE(cobertos.size(), 20) << casos.size();
    EXPECT_GE(numericos.size(), 10);
    for (const char* funcao : {"stored_iae_estado", "stored_iae_estado_icms", "stored_iae_generalidadeitem",
                               "stored_iae_nota_despacho_notafiscal"})
        EXPECT_TRUE(numericos.contains(QString::fromLatin1(funcao))) << funcao;
}

// Values the documents cannot hold, whatever writes them: each refused in Portuguese naming its
// field. Money beyond what the program holds is refused by every money column, so that no row
// is stored that the program could not open.
TEST_F(ValoresRecusadosTest, ValuesTheDocumentsCannotHoldNameTheirField)
{
    const struct {
        const char* sql;
        const char* mensagem;
    } casos[] = {
        {"insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, tot_bruto) values (1, 99999, '1', -5)",
         "\"Total Bruto\" não pode ser negativo"},
        {"insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, desconto) values (1, 99999, '1', -5)",
         "\"Desconto\" não pode ser negativo"},
        {"insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, tot_liquido) values (1, 99999, '1', "
         "922337203685477.5808)",
         "passa do limite de 922.337.203.685.477,5807"},
        {"insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, valor_iss) values (1, 99999, '1', "
         "-950000000000000)",
         "passa do limite"},
        {"insert into dbo.coleta (cod_grupoempresa, numero_coleta, peso_total) values (1, 99999, -5)",
         "\"Peso Total\" não pode ser negativo"},
        {"insert into dbo.coleta (cod_grupoempresa, numero_coleta, volume_total) values (1, 99999, -1)",
         "\"Volume Total\" não pode ser negativo"},
        {"insert into dbo.coleta (cod_grupoempresa, numero_coleta, valor) values (1, 99999, -5)",
         "\"Valor\" não pode ser negativo"},
        {"insert into dbo.coleta (cod_grupoempresa, numero_coleta, contato) values (1, 99999, E'MARIA\\r\\nBcc')",
         "\"Contato\" tem caracteres de controle"},
        {"insert into dbo.coleta (cod_grupoempresa, numero_coleta, pagador) values (1, 99999, 'R')",
         "\"R\" informado em \"Pagador\" não é aceito"},
        {"insert into dbo.awb (awb, sig_transportadora, aliquota_icms) values ('99999', 'CAR', 950)",
         "\"Alíquota ICMS\" deve estar entre 0 e 100"},
        {"insert into dbo.awb (awb, sig_transportadora, total_awb) values ('99999', 'CAR', -5)",
         "\"Total AWB\" não pode ser negativo"},
        {"insert into dbo.awb (awb, sig_transportadora, tx_agente) values ('99999', 'CAR', -5)",
         "\"Taxa Agente\" não pode ser negativo"},
        {"insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, num_doc, tipo_doc, peso) values (1, 1, 1, '1', 'E', -5)",
         "\"Peso\" não pode ser negativo"},
        {"insert into comissao_agentes.movimentocomissao (sig_agente, sequencia, vl_tx_comissao) values ('REC', 1, -5)",
         "\"Taxa Comissão\" não pode ser negativo"},
        {"insert into comissao_agentes.movimentocomissao (sig_agente, sequencia, tot_valores) values ('REC', 1, -5)",
         "\"Total dos Valores\" não pode ser negativo"},
    };
    for (const auto& caso : casos) {
        programa->begin();
        try {
            programa->execute(QString::fromUtf8(caso.sql));
            ADD_FAILURE() << "accepted: " << caso.sql;
        } catch (const DbError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(caso.mensagem)))
                << caso.sql << ": " << error.message().toStdString();
        }
        programa->rollback();
    }
}

// A manifest item names its document by a known kind and, for notes and pick-ups, a number.
TEST_F(ValoresRecusadosTest, AManifestItemsDocumentIsOfAKnownKindAndNumber)
{
    const struct {
        const char* tipo;
        const char* numero;
        const char* mensagem;
    } casos[] = {{"X", "1", "Tipo de documento \"X\" não aceito"},
                 {"E", "12A", "\"12A\" do item do romaneio deve ser numérico"},
                 {"C", "", "deve ser numérico"}};
    for (const auto& caso : casos)
        EXPECT_TRUE(programa
                        ->queryValue("select dbo.romaneio_recusa_documento(:t, 1, 'SAO', null, :n, 1, 1)",
                                     {QLatin1String(caso.tipo), QLatin1String(caso.numero)})
                        .toString()
                        .contains(QString::fromUtf8(caso.mensagem)))
            << caso.tipo << " " << caso.numero;
}

// A column that a table of a later release adds is held to finite numbers too: none is left
// without the check, and the check refuses what the type alone would take.
TEST_F(ValoresRecusadosTest, NoNumericColumnTakesNanOrInfinity)
{
    EXPECT_EQ(programa
                  ->queryValue(
                      "select string_agg(c.oid::regclass || '.' || a.attname, ', ') from pg_attribute a "
                      "join pg_class c on c.oid = a.attrelid join pg_namespace n on n.oid = c.relnamespace "
                      "where c.relkind in ('r', 'p') and a.attnum > 0 and not a.attisdropped "
                      "and a.atttypid in ('numeric'::regtype, 'float8'::regtype, 'float4'::regtype) "
                      "and n.nspname not in ('pg_catalog', 'information_schema') and n.nspname !~ '^pg_' "
                      "and not exists (select 1 from pg_constraint k where k.conrelid = c.oid and k.contype = 'c' "
                      "and k.conname ~ ('^' || left(c.relname || '_' || a.attname, 56) || '_(finito|faixa)$'))")
                  .toString(),
              QString());
    try {
        programa->execute("update dbo.nota_despacho set peso_real_inf = 'Infinity'");
        ADD_FAILURE() << "a double column took infinity";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.userMessage().contains(QStringLiteral("não é um número"))) << error.userMessage().toStdString();
    }
}

}  // namespace
