// The commission entry through its hidden model on the commission connection: the calculation of
// the tariff's worked examples, the editor's refusals and defaults, the save with its verification,
// the ban, the correction, and what a paid entry refuses; and where the connection is.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "FuncaoGlobal/UExecutaSql.h"
#include "payables/modelo/UMovimentoComissao.h"
#include "payables/tela/UConexaoComissao.h"
#include "platform/db/DbError.h"
#include "tests/payables/ComissaoFixture.h"

using korv::db::Currency;

namespace {

// Runs the model without a screen: the messages and questions it would show are collected in
// lists, and the tests read the outcome from the fields, those lists and the stored rows.
class MovimentoComissaoTest : public comissaotest::ComissaoTest {
protected:
    void SetUp() override
    {
        ComissaoTest::SetUp();
        // Starts from the main connection's settings but opens a session of its own, as the
        // commission screen does.
        conexao = std::make_unique<korv::db::Connection>(MontaConexaoComissao(main().settings(), QString()));
        // Temporary tables belong to one session, so they have to be made on this connection, and
        // before the model uses it.
        CriaTabelasSessao(conexao.get());
        movimento = std::make_unique<TMovimentoComissao>(conexao.get(), &main(), SessaoComissao{UsuarioLogadoCurto});
        movimento->Tela.mensagem = [this](const QString& texto, int) { mensagens << texto; };
        // Reads respostaPergunta at the moment of the question, so a test can change the answer
        // between two calls.
        movimento->Tela.pergunta = [this](const QString& texto) {
            perguntas << texto;
            return respostaPergunta;
        };
        // Done after the callbacks are in place, so anything the model says while selecting is
        // collected too.
        movimento->SelecionaAgente(QStringLiteral("AGX"));
    }
    void TearDown() override
    {
        // The model holds a plain pointer to the connection, so it has to go first.
        movimento.reset();
        conexao.reset();
        ComissaoTest::TearDown();
    }
    // Gives the live field of the open record: setting it is what typing on the screen would do,
    // and the reference is read afresh on each call.
    korv::db::Field& campo(const char* nome) { return movimento->Qry_Movimento->fieldByName(QLatin1String(nome)); }
    Currency moeda(const char* nome) { return campo(nome).asCurrency(); }
    // A new entry for an ND of group 1 with the reference, calculated, in the period of March.
    void novo(int nd, const QString& ref = QStringLiteral("E"))
    {
        // Incluir supplies the group by default. ConfereNd comes last because it looks up the ND
        // and calculates from the number and reference already in the fields; a value set by hand
        // afterwards stays until something recalculates.
        movimento->Incluir();
        campo("PERIODO_INICIAL").setValue(QDateTime(QDate(2026, 3, 1), QTime()));
        campo("PERIODO_FINAL").setValue(QDateTime(QDate(2026, 3, 31), QTime()));
        campo("NUM_ND").setValue(nd);
        campo("COMISSAO_REF").setValue(ref);
        movimento->ConfereNd();
    }
    int grava()
    {
        // A refusal arrives as Abort and becomes 0, while a save gives the entry's sequence, which
        // is above zero. Other exceptions are not caught, so a database failure is not mistaken
        // for a refusal.
        try {
            return movimento->Gravar();
        } catch (const korv::db::Abort&) {
            return 0;
        }
    }
    QString situacao(int sequencia)
    {
        // Joins the three columns with spaces, as in "P true LIBERADO". In PostgreSQL a null in
        // one of them makes the whole text null, so an empty result means a missing row or an
        // unset column.
        return valor(QStringLiteral("select status || ' ' || liberado_para_pgto || ' ' || situacao from comissao_agentes.movimentocomissao "
                                    "where sig_agente = 'AGX' and sequencia = :s"),
                     {sequencia})
            .toString();
    }

    // Declared before the model so that, even without TearDown, members are destroyed in the order
    // the model needs.
    std::unique_ptr<korv::db::Connection> conexao;
    std::unique_ptr<TMovimentoComissao> movimento;
    // Both lists grow through the whole test; clear them before a step whose messages are compared
    // as a complete list.
    QStringList mensagens;
    QStringList perguntas;
    bool respostaPergunta = true;
};

TEST_F(MovimentoComissaoTest, CalculoSegueFaixaVigenciaEReferencia)
{
    struct Caso {
        int nd;
        const char* ref;
        Currency comissao, complemento, emergencia, total, desconto;
    };
    // Amounts are written as text so that they are exact decimals and do not pass through floating
    // point.
    const auto c = [](const char* texto) { return *Currency::fromText(QString::fromLatin1(texto)); };
    // The total also holds the redispatch charge, which has no column here: ND 5001 on delivery is
    // 35 + 12 + 5 = 52. Its pick-up is 20 + 3 kg x 1,00 = 23, plus 0,5% of the invoice value of
    // 1000 = 5, so 28; the discount of 3 is reported apart and not subtracted. Both sides give 58
    // + 5 + 12 + 5 = 80.
    const Caso casos[] = {
        {5001, "E", c("35"), c("0"), c("12"), c("52"), c("0")},       // fixed band, ND charges on delivery
        {5002, "E", c("36"), c("0"), c("0"), c("36"), c("0")},        // per kilo: 30 kg x 1,20
        {5003, "E", c("103"), c("0"), c("0"), c("103"), c("0")},      // exceeding: 40 + 70 kg x 0,90
        {5004, "E", c("45"), c("0"), c("0"), c("45"), c("0")},        // issued after the June validity
        {5005, "E", c("65"), c("0"), c("0"), c("65"), c("0")},        // no band: 40 + 10 kg x 2,50
        {5001, "C", c("23"), c("5"), c("0"), c("28"), c("3")},        // pick-up: service, ad valorem, discount
        {5001, "A", c("58"), c("5"), c("12"), c("80"), c("3")},       // both sides summed
    };
    for (const Caso& caso : casos) {
        // Names the ND and reference in a failure, since all cases share the same checks.
        SCOPED_TRACE(QStringLiteral("ND %1 %2").arg(caso.nd).arg(QLatin1String(caso.ref)).toStdString());
        novo(caso.nd, QLatin1String(caso.ref));
        EXPECT_EQ(moeda("VL_TX_COMISSAO"), caso.comissao);
        EXPECT_EQ(moeda("VL_COMPLEMENTO"), caso.complemento);
        EXPECT_EQ(moeda("VL_TX_EMERGENCIA"), caso.emergencia);
        EXPECT_EQ(moeda("TOT_VALORES"), caso.total);
        EXPECT_EQ(moeda("VL_DESCONTO"), caso.desconto);
        const QString calculo = campo("CM_CALCULO").asString();
        EXPECT_FALSE(calculo.isEmpty());
        // Values in the explanation read as the clerk writes them: "1,20", "30 kg", never "1.2000".
        EXPECT_FALSE(calculo.contains(QRegularExpression(QStringLiteral("\\d\\.\\d")))) << calculo.toStdString();
        // Leaves the edit without saving, so no case becomes a duplicate of another for the same
        // ND.
        movimento->Cancelar();
    }
    // An ND issued before any validity of the agent gives nothing and says why.
    runScript("update dbo.nota_despacho set data_emissao = '2025-12-31' where numero_nd = 5002");
    // The agent's earliest validity starts on 2026-01-01, one day after the new issue date. The
    // change lasts for this test only, since SetUp inserts the notes again.
    novo(5002);
    EXPECT_EQ(moeda("VL_TX_COMISSAO"), Currency());
    EXPECT_TRUE(campo("CM_CALCULO").asString().contains(QStringLiteral("Sem tarifa")));
}

TEST_F(MovimentoComissaoTest, GravarRecusaSemValoresEAcusaPesoDepoisDaDuplicidade)
{
    // Hot, kilometres and discount do not count as values.
    novo(5001);
    // The calculation filled these fields, so they are emptied after it. The weight goes as well,
    // yet the message is about the values: that check comes before the one on the weight.
    for (const char* nome : {"PESO_TAXADO", "VL_TX_COMISSAO", "VL_TX_EMERGENCIA", "VL_TX_REDESPACHO", "VL_TX_SEDEX"})
        campo(nome).clear();
    campo("VL_HOT").setAsCurrency(Currency(5));
    campo("VL_KM_RODADO").setAsCurrency(Currency(7));
    campo("VL_DESCONTO").setAsCurrency(Currency(2));
    EXPECT_EQ(grava(), 0);
    // value(0) gives an empty string when the list is empty, so a missing message fails the
    // comparison instead of crashing.
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Obrigatório preencher um dos campos de Valores."));
    movimento->Cancelar();

    // A saved entry for the ND: the next one is asked about first, then refused for its weight.
    novo(5001);
    ASSERT_GT(grava(), 0) << mensagens.join('|').toStdString();
    mensagens.clear();
    novo(5001);
    // Zero, not null: a weight of zero counts as not filled in. The calculated values remain, so
    // the check on values passes and the save gets as far as the duplicate question.
    campo("PESO_TAXADO").setAsCurrency(Currency());
    EXPECT_EQ(grava(), 0);
    // The default answer is yes, which lets the save go on to the weight check and its refusal.
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("Movimento já cadastrado.\nDeseja incluí-lo novamente?")});
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Não esta Preenchido o campo Peso Taxado.")});
    EXPECT_TRUE(movimento->EmEdicao()) << "a refusal keeps what was typed";

    // A missing period is refused before anything else.
    movimento->Cancelar();
    novo(5002);
    // The rest of the entry is complete, so the period is the only reason left to refuse.
    campo("PERIODO_FINAL").clear();
    mensagens.clear();
    EXPECT_EQ(grava(), 0);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")});
}

TEST_F(MovimentoComissaoTest, GravarVerificaMarcaDuplicidadeEAlteracaoNaoPergunta)
{
    novo(5001);
    const int primeira = grava();
    ASSERT_GT(primeira, 0) << mensagens.join('|').toStdString();
    // Status P with the release flag on: verification runs as part of the save and clears the
    // entry for payment.
    EXPECT_EQ(situacao(primeira), QStringLiteral("P true LIBERADO"));
    EXPECT_EQ(movimento->Texto("SITUACAO"), QStringLiteral("LIBERADO")) << "the entry is shown verified";
    EXPECT_TRUE(valor(QStringLiteral("select inserido_manualmente from comissao_agentes.movimentocomissao where sequencia = :s"), {primeira})
                    .toBool());

    novo(5001);
    const int segunda = grava();
    EXPECT_EQ(segunda, primeira + 1);
    // Answering yes stores the second entry, but verification marks it D, keeps it from being
    // released and names the first entry's sequence.
    EXPECT_EQ(situacao(segunda), QStringLiteral("D false DUPLICIDADE COM O LANÇAMENTO %1.").arg(primeira));

    // Changing an entry never asks the duplicate question; the ad valorem the server put on it
    // is kept by the save.
    runScript(QStringLiteral("update comissao_agentes.movimentocomissao set vl_tx_advalorem = 4.5 where sequencia = %1").arg(primeira));
    // The second save above asked its question, so the list is emptied before checking that a
    // change asks nothing.
    perguntas.clear();
    // The row was changed behind the model's back, so it is opened again to load the current
    // values before editing.
    ASSERT_TRUE(movimento->Abre(QStringLiteral("AGX"), primeira));
    ASSERT_TRUE(movimento->Alterar());
    campo("OBSERVACAO").setValue(QStringLiteral("CONFERIDO"));
    EXPECT_EQ(grava(), primeira);
    EXPECT_TRUE(perguntas.isEmpty());
    // Compared as text, which shows the stored value with its four decimals and avoids rounding in
    // a conversion.
    EXPECT_EQ(valor(QStringLiteral("select vl_tx_advalorem::text from comissao_agentes.movimentocomissao where sequencia = :s"), {primeira})
                  .toString(),
              QStringLiteral("4.5000"));
}

TEST_F(MovimentoComissaoTest, NdInexistenteComPesquisaCanceladaMantemNumerosECalcula)
{
    int pesquisas = 0;
    // Stands in for the ND lookup; nullopt is a cancelled search. The counter shows that the
    // lookup is offered once and not repeated after the cancel.
    movimento->Tela.pesquisaNd = [&pesquisas]() -> std::optional<ChaveNdComissao> {
        ++pesquisas;
        return std::nullopt;
    };
    novo(5999);
    EXPECT_EQ(pesquisas, 1);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Número da Nota de Despacho não existe.")});
    // The typed numbers stay, while the labels and the calculation show that no note stands behind
    // them.
    EXPECT_EQ(campo("NUM_ND").asInteger(), 5999);
    EXPECT_EQ(campo("COD_GRUPOEMPRESA").asInteger(), 1);
    EXPECT_TRUE(movimento->Rotulos.origem.isEmpty());
    EXPECT_EQ(campo("CM_CALCULO").asString(), QStringLiteral("ND não encontrada."));

    // A chosen ND replaces the typed one.
    movimento->Cancelar();
    // The chosen key holds group and number; the model then goes on as if that ND had been typed.
    movimento->Tela.pesquisaNd = []() -> std::optional<ChaveNdComissao> { return ChaveNdComissao{1, 5003}; };
    novo(5999);
    EXPECT_EQ(campo("NUM_ND").asInteger(), 5003);
    EXPECT_EQ(movimento->Rotulos.emissao, QStringLiteral("10/03/2026"));
    // The calculation ran for the chosen note: 40 + 70 kg x 0,90.
    EXPECT_EQ(moeda("VL_TX_COMISSAO"), Currency(103));
}

TEST_F(MovimentoComissaoTest, EditorGuardaGrupoEPeriodoEEsvaziarGrupoLimpaNd)
{
    novo(5001);
    // An empty group leaves the ND without meaning, since a note is found by group and number
    // together.
    movimento->GrupoAlterado(QString());
    EXPECT_TRUE(campo("NUM_ND").isNull());
    campo("COD_GRUPOEMPRESA").setValue(1);
    campo("NUM_ND").setValue(5001);
    ASSERT_GT(grava(), 0);

    // No field is set by the test this time: the period and group checked below come from the
    // entry just saved.
    movimento->Incluir();
    EXPECT_EQ(campo("PERIODO_INICIAL").asDateTime().date(), QDate(2026, 3, 1));
    EXPECT_EQ(campo("PERIODO_FINAL").asDateTime().date(), QDate(2026, 3, 31));
    EXPECT_EQ(campo("COD_GRUPOEMPRESA").asInteger(), 1);
    movimento->Cancelar();

    // A group other than the one saved above, so the check can tell the default from a leftover of
    // the last entry.
    movimento->GrupoPadrao = 3;
    movimento->SelecionaAgente(QStringLiteral("AGY"));
    movimento->Incluir();
    EXPECT_TRUE(campo("PERIODO_INICIAL").isNull()) << "another agent forgets the period";
    EXPECT_EQ(campo("COD_GRUPOEMPRESA").asInteger(), 3) << "and keeps the group";
}

TEST_F(MovimentoComissaoTest, BanidoCorrigidoEPagoNaoSeAlteraNemSeExclui)
{
    // A commission above the tariff stays pending.
    novo(5002);
    campo("VL_TX_COMISSAO").setAsCurrency(Currency(999));
    // Setting the field by hand does not go through ConfereNd, so the total is brought into line
    // here before saving.
    movimento->RecalculaTotal();
    const int sequencia = grava();
    ASSERT_GT(sequencia, 0);
    // The entry is stored but held: the text sets the entered value against the tariff's, 30 kg x
    // 1,20 = 36,00.
    EXPECT_EQ(situacao(sequencia), QStringLiteral("P false COM [999,00 X 36,00]."));

    // Corrigir takes the tariff's values and releases it.
    movimento->Corrigir();
    EXPECT_EQ(moeda("VL_TX_COMISSAO"), Currency(36));
    EXPECT_EQ(situacao(sequencia), QStringLiteral("P true LIBERADO"));

    // Banned, which needs an observation.
    ASSERT_TRUE(movimento->Alterar());
    movimento->Banido = true;
    mensagens.clear();
    // The refusal leaves the entry in edit, so the observation is added and saved below without a
    // second Alterar.
    EXPECT_EQ(grava(), 0);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("É obrigatório o preenchimento do campo de Observação!")});
    campo("OBSERVACAO").setValue(QStringLiteral("NAO E DO AGENTE"));
    EXPECT_EQ(grava(), sequencia);
    EXPECT_EQ(situacao(sequencia), QStringLiteral("X false MOVIMENTO BANIDO."));

    // Paid: Alterar and Excluir refuse here, and the record procedure refuses by itself.
    runScript("update comissao_agentes.movimentocomissao set status = 'B', num_historico = 77");
    // Opened again because the payment was written straight to the table and the model still held
    // the unpaid entry.
    ASSERT_TRUE(movimento->Abre(QStringLiteral("AGX"), sequencia));
    mensagens.clear();
    EXPECT_FALSE(movimento->Alterar());
    EXPECT_TRUE(mensagens.value(0).contains(QStringLiteral("documento 77")));
    EXPECT_FALSE(movimento->Excluir());
    EXPECT_EQ(mensagens.value(1), QStringLiteral("Impossível Excluir.\nO lançamento referente a ND esta pago."));
    // Calls the procedure directly with 'E', the delete operation, so the rule is seen to hold in
    // the database and not only in the model. Its name has no schema and is found through this
    // connection's search path.
    EXPECT_THROW(conexao->execute(QStringLiteral("select * from stored_iae_movimentocomissao('E', 'AGX', :s, null, null, null, null, "
                                                 "null, null, null, null, null, null, null, null, null, null, null, null, null, null, "
                                                 "null, null, null, null, null, null, null, null, null)"),
                                  {sequencia}),
                 korv::db::DbError);
    // The paid entry is still there after both refused deletions.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from comissao_agentes.movimentocomissao")).toInt(), 1);
}

TEST_F(MovimentoComissaoTest, ExcluirPerguntaEApaga)
{
    novo(5003);
    const int sequencia = grava();
    ASSERT_GT(sequencia, 0);
    respostaPergunta = false;
    // With the answer no, Excluir returns false and the entry stays open for the second try.
    EXPECT_FALSE(movimento->Excluir());
    respostaPergunta = true;
    EXPECT_TRUE(movimento->Excluir());
    EXPECT_EQ(perguntas.last(), QStringLiteral("- Confirma exclusão"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from comissao_agentes.movimentocomissao")).toInt(), 0);
    // After the deletion the model no longer has a record open.
    EXPECT_FALSE(movimento->Aberto());
}

TEST_F(MovimentoComissaoTest, ConexaoPropriaTemSessaoEUsuario)
{
    // Each PostgreSQL session has its own backend process, so different numbers mean separate
    // sessions.
    EXPECT_NE(conexao->backendPid(), main().backendPid());
    // The verification columns that record who acted depend on the session's user; trimmed, so
    // that padding in the column does not matter.
    EXPECT_EQ(conexao->queryValue(QStringLiteral("select nome from pg_temp.usuario")).toString().trimmed(), UsuarioLogadoCurto);
    // The first schema in force, leaving out implicit ones: unqualified names on this connection
    // are looked up there first.
    EXPECT_EQ(conexao->queryValue(QStringLiteral("select (current_schemas(false))[1]")).toString(), QStringLiteral("comissao_agentes"));
}

// Needs no database: it only checks the settings built from a file and from the main connection's
// settings.
TEST(ConexaoComissao, ChavesDoArquivoESenhaSoDeArquivoPrivado)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("conexao.ini"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The server key carries host and port together, split at the comma into the host and port
    // 6543.
    f.write("[Conexao]\nServidorComissao=comissoes.local,6543\nUsuarioComissao=comissao_app\nSenhaComissao=segredo\n");
    f.close();
    korv::db::ConnectionSettings principal;
    principal.host = QStringLiteral("central");
    principal.port = 5432;
    principal.user = QStringLiteral("korvelta_app");
    principal.password = QStringLiteral("principal");

    // Readable by its owner alone, the condition for the password in the file to be used.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto s = MontaConexaoComissao(principal, arquivo);
    EXPECT_EQ(s.host, QStringLiteral("comissoes.local"));
    EXPECT_EQ(s.port, 6543);
    EXPECT_EQ(s.user, QStringLiteral("comissao_app"));
    EXPECT_EQ(s.password.value_or(QString()), QStringLiteral("segredo"));
    EXPECT_TRUE(s.searchPath.startsWith(QStringLiteral("comissao_agentes")));

    // The same file with one more permission, read by others, so the permission alone accounts for
    // the different result.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    s = MontaConexaoComissao(principal, arquivo);
    EXPECT_FALSE(s.password.has_value()) << "a password others can read is ignored, the main one is not reused for another login";

    // With no such file, the main connection's settings are kept, password included, because the
    // login is then the same one.
    s = MontaConexaoComissao(principal, pasta.filePath(QStringLiteral("nenhum.ini")));
    EXPECT_EQ(s.host, QStringLiteral("central"));
    EXPECT_EQ(s.password.value_or(QString()), QStringLiteral("principal"));
}

}  // namespace
