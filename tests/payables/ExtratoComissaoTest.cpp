// The agent's commission statement through its hidden model: the period it accepts, the
// generation of the period's entries from the agent's dispatch notes and constant entries, and
// the statement rows of the sheet.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UExecutaSql.h"
#include "payables/modelo/UExtratoComissaoAgente.h"
#include "payables/tela/UConexaoComissao.h"
#include "tests/payables/ComissaoFixture.h"

namespace {

// Exercises the commission statement model without its screen, by putting lambdas in place of the
// message and focus callbacks and recording what they receive. SetUp leaves the model ready for
// agent AGX and March 2026, and a test changes the agent or dates before it calls the model. Gerar
// writes the entries, entradas reads them back as one string, and the statement function is then
// queried on the model's own connection. Scripts and checks otherwise go through the base fixture.
class ExtratoComissaoTest : public comissaotest::ComissaoTest {
protected:
    void SetUp() override
    {
        ComissaoTest::SetUp();
        // The model gets a connection of its own, built from the main one's settings.
        // CriaTabelasSessao runs on it before the model is created, and the statement query in the
        // generation test uses this same connection.
        conexao = std::make_unique<korv::db::Connection>(MontaConexaoComissao(main().settings(), QString()));
        CriaTabelasSessao(conexao.get());
        extrato = std::make_unique<TExtratoComissao>(conexao.get(), &main());
        extrato->Tela.mensagem = [this](const QString& texto, int) { mensagens << texto; };
        extrato->Tela.foco = [this](const QString& controle) { foco = controle; };
        extrato->Agente = QStringLiteral("AGX");
        extrato->Inicio = QDate(2026, 3, 1);
        extrato->Fim = QDate(2026, 3, 31);
    }
    void TearDown() override
    {
        // The model was given a raw pointer to the connection, so it has to go first, and both go
        // before the base fixture is torn down.
        extrato.reset();
        conexao.reset();
        ComissaoTest::TearDown();
    }
    QString entradas()
    {
        // Gives for example 5001C:28.00, ordered by note and reference so that insertion order
        // does not matter. An empty table yields null, read as an empty string. An entry with a
        // null note, reference or total drops out of the string, because concatenating null gives
        // null and string_agg skips it.
        return valor(QStringLiteral("select string_agg(num_nd || comissao_ref || ':' || tot_valores::numeric(10,2), ',' "
                                    "order by num_nd, comissao_ref) from comissao_agentes.movimentocomissao"))
            .toString();
    }

    std::unique_ptr<korv::db::Connection> conexao;
    // Declared after the connection so that, even without the resets in TearDown, it is destroyed
    // before it.
    std::unique_ptr<TExtratoComissao> extrato;
    QStringList mensagens;
    QString foco;
};

TEST_F(ExtratoComissaoTest, PeriodoDoExtratoAteTrintaEUmDias)
{
    // The length is the end date minus the start date: 1 January to 1 February is 31 and passes,
    // to 2 February is 32 and is refused. A missing agent is refused too, but without sending the
    // focus to the start date.
    const struct {
        const char* agente;
        QDate inicio, fim;
        const char* mensagem;  // empty: accepted
        bool focaInicio;
    } casos[] = {
        {"AGX", QDate(2026, 1, 1), QDate(2026, 2, 1), "", false},  // 31 days between
        {"AGX", QDate(2026, 1, 1), QDate(2026, 2, 2), "O período deve ser menor que 32 dias.", true},
        {"AGX", QDate(2026, 1, 1), QDate(2026, 1, 1), "", false},  // 0 days
        {"AGX", QDate(2026, 1, 2), QDate(2026, 1, 1), "A data inicial não pode ser maior que data final do extrato.", true},
        {"", QDate(2026, 1, 1), QDate(2026, 1, 7), "Selecione um agente.", false},
    };
    for (const auto& caso : casos) {
        // Both recorders keep their content between calls, so a leftover from the previous case
        // would be taken for this one's.
        mensagens.clear();
        foco.clear();
        extrato->Agente = QLatin1String(caso.agente);
        extrato->Inicio = caso.inicio;
        extrato->Fim = caso.fim;
        const QString esperada = QString::fromUtf8(caso.mensagem);
        EXPECT_EQ(extrato->PeriodoInvalido(), !esperada.isEmpty()) << caso.fim.toString().toStdString();
        // Comparing the joined list also proves that a refusal gives exactly one message and an
        // accepted period none.
        EXPECT_EQ(mensagens.join('|'), esperada);
        EXPECT_EQ(foco == QLatin1String("dtpDataIni"), caso.focaInicio);
    }
    // The database keeps the same rule for any other caller.
    EXPECT_THROW(main().execute(QStringLiteral("select * from comissao_agentes.stored_movimento_comissao_extrato("
                                               "'01/01/2026', '02/02/2026', '', 'AGX', 'G', false)")),
                 std::exception);
}

// The period's notes of the agent's competence get their entries once, calculated and verified;
// a side the agent already holds (or holds as "both") and cancelled notes get none; constant
// entries valid in the period become one-off entries of it, once however often it is generated.
TEST_F(ExtratoComissaoTest, GerarLancaAsNdsDoAgenteEOsConstantesDoPeriodoUmaVez)
{
    // Each row blocks one path. Note 5003 is cancelled; 5002 already has an "A" entry, so it must
    // get neither C nor E. That entry's sequence 7 makes new ones start at 8. Of the constants
    // just SALA applies to March: VENCIDO ended on 28 February and INATIVO is switched off.
    runScript(R"sql(
        update dbo.nota_despacho set status = 'C' where numero_nd = 5003;
        insert into comissao_agentes.movimentocomissao (sig_agente, sequencia, cod_grupoempresa, num_nd, comissao_ref, status, tot_valores)
        values ('AGX', 7, 1, 5002, 'A', 'P', 10);
        insert into comissao_agentes.movimentocomissao_lancamento_tipo values (1, 'ALUGUEL', true, false);
        insert into comissao_agentes.movimentocomissao_lancamento_constante
          (sig_agente, seq_lancamento, id_lancamento_tipo, vl_lancamento, cm_lancamento, inativo, dt_inicio, vigencia)
        values ('AGX', 1, 1, 300, 'SALA', false, '2026-01-01', null),
               ('AGX', 2, 1, 50, 'VENCIDO', false, '2025-01-01', '2026-02-28'),
               ('AGX', 3, 1, 70, 'INATIVO', true, '2026-01-01', null);
    )sql");
    mensagens.clear();
    ASSERT_TRUE(extrato->Gerar());
    EXPECT_EQ(mensagens.join('|'), QStringLiteral("Este processo pode levar alguns minutos..."));
    EXPECT_EQ(entradas(), QStringLiteral("5001C:28.00,5001E:52.00,5002A:10.00"));
    // Each piece runs sequence, situation, first and last day together, so
    // 8LIBERADO2026-03-012026-03-31 is entry 8 for the whole of March.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(sequencia || situacao || periodo_inicial::date || periodo_final::date, ',' "
                                   "order by sequencia) from comissao_agentes.movimentocomissao where num_nd = 5001"))
                  .toString(),
              QStringLiteral("8LIBERADO2026-03-012026-03-31,9LIBERADO2026-03-012026-03-31"))
        << "numbered after the agent's last entry, verified";
    // Generating again must change nothing, neither the note entries nor the single copy of SALA
    // checked below.
    ASSERT_TRUE(extrato->Gerar());
    EXPECT_EQ(entradas(), QStringLiteral("5001C:28.00,5001E:52.00,5002A:10.00"));
    EXPECT_EQ(valor(QStringLiteral("select string_agg(cm_lancamento || ':' || vl_lancamento::numeric(10,2) || ':' || periodo_inicial::date, ',') "
                                   "from comissao_agentes.movimentocomissao_lancamento"))
                  .toString(),
              QStringLiteral("SALA:300.00:2026-03-01"));

    // The sheet's rows: the released entries, then the period's entries, a discount negative.
    korv::db::Dataset linhas(conexao.get(), QStringLiteral("select \"Tipo\", \"Nº ND\", \"Ref.\", \"Total\"::numeric(10,2)::text "
                                                           "from comissao_agentes.stored_movimento_comissao_extrato("
                                                           "'01/03/2026', '31/03/2026', '', 'AGX', 'M', true)"));
    linhas.open();
    QStringList vistas;
    // The first three columns are joined and the total follows the colon. The constant's row has
    // no note or reference, hence LANÇAMENTO:-300.00; SALA is stored as a positive 300, so the
    // minus sign comes from the statement function.
    for (; !linhas.eof(); linhas.next())
        vistas << linhas.field(0).asString() + linhas.field(1).asString() + linhas.field(2).asString() + QLatin1Char(':')
                      + linhas.field(3).asString();
    EXPECT_EQ(vistas.join(','), QStringLiteral("ND5001C:28.00,ND5001E:52.00,LANÇAMENTO:-300.00"))
        << "the entry of both sides is not released";
}

TEST_F(ExtratoComissaoTest, PrimeiroEnderecoDoAgente)
{
    // The text before the first semicolon is taken and its surrounding blanks are removed; a
    // single address comes back whole and a null string gives an empty result.
    EXPECT_EQ(PrimeiroEmailAgente(QStringLiteral(" ag@x.com ; outro@x.com")), QStringLiteral("ag@x.com"));
    EXPECT_EQ(PrimeiroEmailAgente(QStringLiteral("ag@x.com")), QStringLiteral("ag@x.com"));
    EXPECT_EQ(PrimeiroEmailAgente(QString()), QString());
}

}  // namespace
