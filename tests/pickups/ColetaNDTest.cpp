// A dispatch note linked to its pick-up order: the checks of the link, what it copies and the
// differences it lists, the realisation, the pick-up's quotation, and the origin note of a
// return, redelivery or complement.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/UCicloND.h"
#include "dispatch/UColetaND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UPartesND.h"
#include "platform/db/DbError.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

// Each test works on one note, nd, over an empty coleta table, and adds the orders it needs with
// coleta(). The link under test is reached through ColetaND(*nd), which gives back the same state
// for the same note from call to call.
class ColetaNDTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // These are globals that outlive a test, so they are set again for each one.
        SetorUsuario = QStringLiteral("OP");
        ModoDebug = false;
        // Notes are unlinked before the orders go. A note still carrying number 22 from an earlier
        // test would otherwise count as another note holding that pick-up. The rows that hang on
        // the orders are deleted before coleta itself.
        runScript("delete from dbo.cotacao_cubagem; delete from dbo.cotacao_historico; delete from dbo.coleta_log;"
                  "update dbo.nota_despacho set cod_coleta = null, cod_grupoempresa_coleta = null;"
                  "delete from dbo.coletadestino; delete from dbo.coleta_cubagem; delete from dbo.coleta;");
        nd = std::make_unique<TNotaDespacho>(&main());
        // Stands in for the dialog that asks for the realisation data: it just counts the
        // requests, so a test can tell whether linking asked for them.
        nd->Gravacao.criaDadosColeta = [this](TNotaDespacho&) { ++dialogosRealizacao; };
    }
    void TearDown() override
    {
        // The note works on the session's connection, so it is destroyed before the base class
        // tears the session down.
        nd.reset();
        SessaoTest::TearDown();
    }
    // An open order of group 1 issued `dias` ago: sender pays, one recipient.
    void coleta(int numero, const QString& pagador = QStringLiteral("C"), int dias = 0, const QString& status = QStringLiteral("L"))
    {
        // Both times come from the database clock, and dias moves just the issue back. With dias 5
        // the order was issued five days ago and is still due for collection in an hour.
        main().execute(QStringLiteral(
                           "insert into dbo.coleta (cod_grupoempresa, numero_coleta, status, pagador, cod_cnpj_cpf_remetente, "
                           "cod_cnpj_cpf_destinatario, data_hora_emissao, data_hora_para_coleta, tipo_tabela, conteudo, "
                           "embalagem, emergencia, local_coleta, local_coleta_cod_cidade, observacao, status_transacao) values "
                           "(1, :n, :s, :p, '11222333000181', '11222333000262', localtimestamp - make_interval(days => :d), "
                           "localtimestamp + interval '1 hour', 'R', 'ELETRONICOS', 'CAIXA', 'C', 'DOCA 3', 1, 'FRAGIL', 'OK')"),
                       {numero, status, pagador, dias});
    }
    // Fetched through nd on each use, because some tests replace the note; a reference kept from
    // before would then point into a destroyed one.
    korv::db::Dataset& cab() { return *nd->Qry_NotaDespacho; }
    QString campo(const char* nome) { return cab().fieldByName(QLatin1String(nome)).asString().trimmed(); }
    // Passes the group as its code and the number as text. True means that a link was made now;
    // false covers a refusal as well as a number that is already linked.
    bool vincula(int numero)
    {
        return ColetaND(*nd).VinculaColeta(QStringLiteral("SAO"), QString::number(numero));
    }

    std::unique_ptr<TNotaDespacho> nd;
    int dialogosRealizacao = 0;
};

// The note is given two values that disagree with the order before linking: payer C against F, and
// a third party the order does not have. The first is overwritten and the second kept, but both
// are listed in the warning.
TEST_F(ColetaNDTest, VinculoCopiaAColetaEListaAsDiferencas)
{
    coleta(10, QStringLiteral("F"));
    IncluiND(*nd);
    cab().fieldByName(QStringLiteral("CIF_FOB")).setValue("C");
    cab().fieldByName(QStringLiteral("TER_COD_CNPJ_CPF")).setValue("60123456000170");
    hook.answerMessageContaining(QStringLiteral("Atenção!"), QMessageBox::Ok);
    ASSERT_TRUE(vincula(10));
    const QStringList mensagens = hook.messages();
    ASSERT_FALSE(mensagens.isEmpty());
    // value(0) gives an empty text when no message matches, so the checks below fail cleanly
    // instead of reading past the end of the list.
    const QString avisos = mensagens.filter(QStringLiteral("Atenção!")).value(0);
    EXPECT_TRUE(avisos.contains(QStringLiteral("O tipo de frete informado não confere")));
    EXPECT_TRUE(avisos.contains(QStringLiteral("O Terceiro informado não confere")));
    EXPECT_FALSE(avisos.contains(QStringLiteral("O Remetente")));  // the ND had none
    EXPECT_EQ(campo("CIF_FOB"), QStringLiteral("F"));
    EXPECT_EQ(campo("TER_COD_CNPJ_CPF"), QStringLiteral("60123456000170"));  // kept
    EXPECT_EQ(campo("REM_COD_CNPJ_CPF"), QStringLiteral("11222333000181"));
    EXPECT_EQ(campo("COD_GRUPOEMPRESA_COLETA"), QStringLiteral("1"));
    EXPECT_EQ(campo("LOCAL_COLETA"), QStringLiteral("DOCA 3"));
    EXPECT_EQ(campo("TIPO_TABELA"), QStringLiteral("R"));
    // The value is translated, not copied: the order holds C in emergencia and the note receives
    // S.
    EXPECT_EQ(campo("EMERGENCIA_CALC"), QStringLiteral("S"));
    EXPECT_EQ(campo("OBSERVACAO_COLETA"), QStringLiteral("FRAGIL"));
    EXPECT_EQ(dialogosRealizacao, 1);
    // The same number and group again checks nothing.
    EXPECT_FALSE(vincula(10));
    EXPECT_EQ(dialogosRealizacao, 1);
}

TEST_F(ColetaNDTest, RecusasDoVinculo)
{
    // One order per outcome: 20 has status C and is refused as cancelled, 21 is paid by A and
    // issued five days ago, and 22 is taken by note 990101 in the script below.
    coleta(20, QStringLiteral("C"), 0, QStringLiteral("C"));
    coleta(21, QStringLiteral("A"), 5);
    coleta(22);
    // The upsert lets the test run again when note 990101 is still there from an earlier run.
    runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, cod_grupoempresa_coleta, cod_coleta) "
              "values (1, 990101, 1, 22) on conflict (cod_grupoempresa, numero_nd) do update set cod_coleta = 22, "
              "cod_grupoempresa_coleta = 1");
    IncluiND(*nd);
    struct Caso {
        int numero;
        QString mensagem;
        // Whether the refusal also empties COD_COLETA. An unknown or cancelled order does; one
        // held by another note leaves the number in the field.
        bool esvazia;
    };
    for (const Caso& caso : {Caso{99, QStringLiteral("Coleta não Cadastrada."), true}, Caso{20, QStringLiteral("Coleta Cancelada."), true},
                             Caso{22, QStringLiteral("Essa coleta possui destinatário único, e já está atrelada a uma outra ND. "
                                                     "Por favor verifique!"),
                                  false}}) {
        // The number goes into the field first, as if typed, because vincula takes it as an
        // argument and the check below needs something that can be cleared. Clearing the hook
        // keeps the previous case's message from satisfying this one.
        cab().fieldByName(QStringLiteral("COD_COLETA")).setValue(caso.numero);
        hook.clear();
        EXPECT_FALSE(vincula(caso.numero)) << caso.numero;
        EXPECT_TRUE(hook.messages().contains(caso.mensagem)) << caso.numero;
        EXPECT_EQ(cab().fieldByName(QStringLiteral("COD_COLETA")).isNull(), caso.esvazia) << caso.numero;
    }
    // Issued five days ago: the question; No stops with the number still typed and asks again.
    cab().fieldByName(QStringLiteral("CIF_FOB")).setValue("C");
    hook.answerMessageContaining(QStringLiteral("emitida à mais de 2 dias"), QMessageBox::No);
    EXPECT_FALSE(vincula(21));
    // The group is still null after No, so the order does not count as linked. That is why the
    // next call with the same number asks the question again.
    EXPECT_TRUE(cab().fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).isNull());
    hook.answerMessageContaining(QStringLiteral("emitida à mais de 2 dias"), QMessageBox::Yes);
    EXPECT_TRUE(vincula(21));
    EXPECT_TRUE(cab().fieldByName(QStringLiteral("CIF_FOB")).isNull());  // a pick-up paid by both leaves no payer
    // The save refuses a pick-up with one recipient that another note took meanwhile.
    cab().fieldByName(QStringLiteral("COD_COLETA")).setValue(22);
    EXPECT_FALSE(ColetaND(*nd).RecusaColetaNaGravacao().isEmpty());
}

TEST_F(ColetaNDTest, RealizacaoConferidaNaHoraEGravadaPelaND)
{
    coleta(30);
    IncluiND(*nd);
    // The order is placed on the note directly instead of through vincula, which leaves the
    // realisation check as the one step under test.
    cab().fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).setValue(1);
    cab().fieldByName(QStringLiteral("COD_COLETA")).setValue(30);
    TColetaND& link = ColetaND(*nd);
    // A time the order cannot have had is refused with what is wrong with it.
    const QString futuro = QDateTime::currentDateTime().addDays(3).toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    const QString antes = QDateTime::currentDateTime().addDays(-2).toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    // Formatted by the database to the minute, in the same pattern as the Qt texts, because it is
    // compared as part of the message.
    const QString emissao = valor(QStringLiteral("select to_char(data_hora_emissao, 'DD/MM/YYYY HH24:MI') from dbo.coleta "
                                                 "where numero_coleta = 30")).toString();
    // The future time is three days ahead. The early one is two days back, before an order issued
    // just now, and its message quotes both the time and the issue.
    const std::pair<QString, QString> recusas[] = {
        {futuro, QStringLiteral("A Data/Hora de Realização da Coleta (%1) não pode estar no futuro.").arg(futuro)},
        {antes, QStringLiteral("A Data/Hora de Realização da Coleta (%1) é anterior à emissão da coleta (%2).").arg(antes, emissao)},
    };
    for (const auto& [texto, mensagem] : recusas) {
        hook.clear();
        hook.answerNextMessage(QMessageBox::Ok);
        EXPECT_FALSE(link.AtualizaRealizacaoColeta(texto));
        EXPECT_EQ(hook.messages(), QStringList{mensagem});
        EXPECT_TRUE(nd->Gravacao.DataHoraRealizacaoColeta.isEmpty());
    }
    // The text drops the seconds: an order issued at 10:15:20 and carried out at 10:15:40 is sent
    // as 10:15, which taken literally lies before the issue. It must still be accepted.
    const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    EXPECT_TRUE(link.AtualizaRealizacaoColeta(agora));
    EXPECT_EQ(nd->Gravacao.DataHoraRealizacaoColeta, agora);
    // Checked, not written: the order is carried out only by the note's save.
    EXPECT_EQ(valor(QStringLiteral("select status from dbo.coleta where numero_coleta = 30")).toString(), QStringLiteral("L"));
}

// A screen issuing many notes of one pick-up keeps the last time that passed: a later time not
// after the clock is not asked again; an earlier one, or one in the future, still is.
TEST_F(ColetaNDTest, RealizacaoAceitaLembradaPelaTela)
{
    // Issued a day ago, so that a time two minutes back lies well after the issue and can be
    // accepted.
    coleta(31, QStringLiteral("C"), 1);
    IncluiND(*nd);
    // This shared object is what the setup has beyond the previous test. It is held by shared
    // pointer, so several notes can use the same one.
    nd->Partes.Leituras = std::make_shared<LeiturasPartesND>();
    cab().fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).setValue(1);
    cab().fieldByName(QStringLiteral("COD_COLETA")).setValue(31);
    TColetaND& link = ColetaND(*nd);
    // Two minutes back leaves room for the case a minute later: 120 seconds less 60 is still a
    // minute behind the clock, so that time is not in the future.
    const QDateTime agora = QDateTime::currentDateTime().addSecs(-120);
    const auto texto = [](const QDateTime& hora) {
        return hora.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    };
    ASSERT_TRUE(link.AtualizaRealizacaoColeta(texto(agora)));
    // Each case gives the time, whether it is accepted, and whether the database is asked. The
    // order matters: the last one repeats the first time after two refusals and must still be
    // answered from memory. So neither the refusals nor the later time accepted without a question
    // may replace what is remembered.
    const struct {
        const char* caso;
        QDateTime hora;
        bool aceita;
        bool perguntada;
    } casos[] = {{"a minute later", agora.addSecs(60), true, false},
                 {"before the pick-up's issue", agora.addDays(-2), false, true},
                 {"in the future", agora.addDays(3), false, true},
                 {"the same time again", agora, true, false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        hook.clear();
        hook.answerNextMessage(QMessageBox::Ok);
        // The connection's count of round trips tells a remembered answer from a checked one,
        // since both can return true.
        const quint64 antes = main().roundTrips();
        EXPECT_EQ(link.AtualizaRealizacaoColeta(texto(caso.hora)), caso.aceita)
            << hook.messages().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(main().roundTrips() > antes, caso.perguntada);
    }
}

TEST_F(ColetaNDTest, CotacaoDaColetaImportadaOuRecusada)
{
    coleta(40);
    // Quotation 123 belongs to order 40, with a tariff of 150 and a collection value of 20, which
    // make the total of 170. Its escort value is 0, and two cubage rows hang on it.
    runScript("insert into dbo.cotacao_historico (cod_cotacao, cod_cnpj_cpf, aceita, numero_coleta, cod_grupoempresa_coleta, "
              "tipo_tarifa, rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, cif_fob, tp_conteudo, tp_embalagem, peso_real, peso_taxado, "
              "qtde_vol, tarifa_vl, coleta_vl, hot_situation_vl, total_frete) values (123, '11222333000181', 1, 40, 1, 'A', "
              "'11222333000181', '11222333000262', 'C', 'DOCUMENTOS', 'ENVELOPE', 8, 9, 2, 150, 20, 0, 170);"
              "insert into dbo.cotacao_cubagem (cod_cotacao, cod_cnpj_cpf, sequencia_cubagem, peso_real, comprimento, altura, "
              "largura, qtde_volume) values (123, '11222333000181', 1, 4, 50, 40, 30, 1), (123, '11222333000181', 2, 4, 10, 10, 10, 1);");
    IncluiND(*nd);
    // Answering No still has an effect: TARIFA_CALC becomes S, so the tariff is left to be
    // calculated. CotacaoImportadaND stays 0 because nothing was imported.
    hook.answerMessageContaining(QStringLiteral("Deseja importar os dados desta cotação?"), QMessageBox::No);
    // Set to N beforehand so that a wrong switch to S would be visible.
    cab().fieldByName(QStringLiteral("HOTSITUATION_CALC")).setValue("N");
    ColetaND(*nd).ImportaCotacaoColetaND(QStringLiteral("SAO"), QStringLiteral("40"), false);
    EXPECT_EQ(campo("TARIFA_CALC"), QStringLiteral("S"));
    EXPECT_EQ(campo("HOTSITUATION_CALC"), QStringLiteral("N"));  // the quotation's escort value is 0
    EXPECT_EQ(ColetaND(*nd).CotacaoImportadaND, 0);

    hook.answerMessageContaining(QStringLiteral("Deseja importar os dados desta cotação?"), QMessageBox::Yes);
    ColetaND(*nd).ImportaCotacaoColetaND(QStringLiteral("SAO"), QStringLiteral("40"), false);
    // After Yes the note keeps the quotation's number and takes its values. TARIFA_CALC turns to
    // N, so that the quoted 150 stands instead of a calculated tariff.
    EXPECT_EQ(ColetaND(*nd).CotacaoImportadaND, 123);
    EXPECT_TRUE(nd->ModoAutomatico);
    EXPECT_EQ(campo("TARIFA_CALC"), QStringLiteral("N"));
    EXPECT_EQ(cab().fieldByName(QStringLiteral("TARIFA_VALOR")).asCurrency(), korv::db::Currency(150));
    EXPECT_EQ(campo("CONTEUDO"), QStringLiteral("DOCUMENTOS"));
    EXPECT_EQ(nd->Qry_Cubagem->recordCount(), 2);
}

TEST_F(ColetaNDTest, NDDeOrigemDaReentregaDevolucaoEComplemento)
{
    // The origin 990201 has three invoices and two cubage rows, counts that differ so that the two
    // copies cannot be confused. It also carries pick-up 55, which just the complement is to take
    // over.
    runScript("delete from dbo.nota_despacho_notafiscal where numero_nd = 990201;"
              "delete from dbo.nota_despacho_cubagem where numero_nd = 990201;"
              "delete from dbo.nota_despacho where numero_nd in (990201, 990202);"
              "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, cif_fob, rem_cod_cnpj_cpf, rem_nome, "
              "dest_cod_cnpj_cpf, dest_nome, cod_grupoempresa_coleta, cod_coleta, local_coleta, local_coleta_cod_cidade) "
              "values (1, 990201, 'C', '11222333000181', 'ACME', '11222333000262', 'ACME BH', 1, 55, 'DOCA', 1);"
              "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal, "
              "data_notafiscal, valor_notafiscal) values (1, 990201, 1, '1001', current_date, 10), "
              "(1, 990201, 2, '1002', current_date, 20), (1, 990201, 3, '1003', current_date, 30);"
              "insert into dbo.nota_despacho_cubagem (cod_grupoempresa, numero_nd, sequencia_cubagem, comprimento, altura, "
              "largura, qtde_volume) values (1, 990201, 1, 10, 10, 10, 1), (1, 990201, 2, 20, 20, 20, 1);");
    // Starts a new note each time, because an origin already loaded on a note is not loaded again.
    // The argument is the STATUS_CARGA that chooses the copy: R for redelivery, D for return, C
    // for complement.
    auto origem = [this](const char* tipo) {
        nd = std::make_unique<TNotaDespacho>(&main());
        IncluiND(*nd);
        cab().fieldByName(QStringLiteral("STATUS_CARGA")).setValue(QLatin1String(tipo));
        cab().fieldByName(QStringLiteral("NUM_GRUPO_ORIGEM")).setValue(1);
        cab().fieldByName(QStringLiteral("NUM_ND_ORIGEM")).setValue(990201);
        return ColetaND(*nd).CopiaNDOrigem();
    };
    ASSERT_TRUE(origem("R"));
    EXPECT_EQ(nd->Qry_NotaFiscal->recordCount(), 3);
    EXPECT_EQ(nd->Qry_Cubagem->recordCount(), 2);
    EXPECT_EQ(campo("REM_COD_CNPJ_CPF"), QStringLiteral("11222333000181"));
    EXPECT_TRUE(cab().fieldByName(QStringLiteral("COD_COLETA")).isNull());
    // Leaving again with the same origin reloads nothing (rows typed meanwhile stay).
    nd->Qry_NotaFiscal->first();
    // Leaves two of the three copied invoices. A reload would bring the count back to 3, so 2
    // shows that the second call left the rows alone.
    nd->Qry_NotaFiscal->deleteRecord();
    EXPECT_TRUE(ColetaND(*nd).CopiaNDOrigem());
    EXPECT_EQ(nd->Qry_NotaFiscal->recordCount(), 2);

    // A return carries the goods back; it does not take the pick-up.
    ASSERT_TRUE(origem("D"));
    // Sender and recipient change places, and the place where the goods were collected becomes the
    // place of delivery.
    EXPECT_EQ(campo("REM_COD_CNPJ_CPF"), QStringLiteral("11222333000262"));
    EXPECT_EQ(campo("DEST_COD_CNPJ_CPF"), QStringLiteral("11222333000181"));
    EXPECT_EQ(campo("LOCAL_ENTREGA"), QStringLiteral("DOCA"));
    EXPECT_TRUE(cab().fieldByName(QStringLiteral("COD_COLETA")).isNull());

    // A complement takes the origin's pick-up and keeps its own rows; another follower is asked about.
    runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, num_grupo_origem, num_nd_origem) values (1, 990202, 1, 990201)");
    hook.answerMessageContaining(QStringLiteral("Já existe ND de complemento"), QMessageBox::Yes);
    ASSERT_TRUE(origem("C"));
    EXPECT_EQ(campo("COD_COLETA"), QStringLiteral("55"));
    EXPECT_EQ(nd->Qry_NotaFiscal->recordCount(), 0);
    hook.answerMessageContaining(QStringLiteral("Já existe ND de complemento"), QMessageBox::No);
    // No is not a failure: the call still returns true, but the number of the origin is emptied.
    EXPECT_TRUE(origem("C"));
    EXPECT_TRUE(cab().fieldByName(QStringLiteral("NUM_ND_ORIGEM")).isNull());
    // An origin that does not exist copies nothing.
    nd = std::make_unique<TNotaDespacho>(&main());
    IncluiND(*nd);
    cab().fieldByName(QStringLiteral("NUM_GRUPO_ORIGEM")).setValue(1);
    cab().fieldByName(QStringLiteral("NUM_ND_ORIGEM")).setValue(12345678);
    EXPECT_FALSE(ColetaND(*nd).CopiaNDOrigem());
}

TEST_F(ColetaNDTest, EntregaProgramadaNaoSeRepeteNaObservacao)
{
    coleta(60);
    runScript("update dbo.coleta set data_limite_entrega = localtimestamp + interval '2 days' where numero_coleta = 60");
    IncluiND(*nd);
    for (int vez = 0; vez < 2; ++vez) {
        // Forgetting the last linked number makes order 60 count as new again. Otherwise the
        // second pass would return false and the repeated text would not be put to the test.
        nd->Gravacao.UltimaColetaND.clear();
        hook.answerMessageContaining(QStringLiteral("Coleta com entrega programada"), QMessageBox::Ok);
        ASSERT_TRUE(vincula(60));
    }
    // The notice is shown on both passes, but its text may stand in the note's remarks just once.
    EXPECT_EQ(campo("OBSERVACAO").count(QStringLiteral("Coleta com entrega programada")), 1);
}

// The complementary order of an automatic one is linked to a note only once the original has
// one (a cancelled note does not count).
TEST_F(ColetaNDTest, ComplementarSoDepoisDaNDDaOriginal)
{
    coleta(20);
    runScript("update dbo.coleta set coleta_automatica = true where numero_coleta = 20");
    // The procedure returns the number of the new order. SetUp emptied the table, so 20 is the
    // highest number before it; a null result reads as 0 and stops the test here.
    const int complementar =
        valor(QStringLiteral("select ret_colcpl from dbo.stored_gera_coleta_complementar(1, 20)")).toInt();
    ASSERT_GT(complementar, 20);
    // Asks the database check again at each call, so it follows the note's status as the test
    // changes it. An empty text means that the link is allowed.
    const auto recusa = [this, complementar] {
        return valor(QStringLiteral("select retorna from dbo.stored_verifica_coleta_nd(1, 0, 1, :c)"), {complementar}).toString();
    };
    const QString semND = QStringLiteral("Coleta complementar da coleta 1-20, que ainda não tem ND emitida: emita antes a ND "
                                         "da coleta original.");
    // The rule is checked twice: straight in the database, and then through the note, where the
    // same text must reach the user as a message.
    EXPECT_EQ(recusa(), semND);
    IncluiND(*nd);
    cab().fieldByName(QStringLiteral("CIF_FOB")).setValue("C");
    EXPECT_FALSE(vincula(complementar));
    EXPECT_TRUE(hook.messages().contains(semND)) << hook.messages().join(QLatin1Char('|')).toStdString();

    // Links note 1 to the original order with status C first and L afterwards. The link itself
    // stays the same, so the change of status alone must lift the refusal.
    runScript("update dbo.nota_despacho set cod_grupoempresa_coleta = 1, cod_coleta = 20, status = 'C' "
              "where cod_grupoempresa = 1 and numero_nd = 1");
    EXPECT_EQ(recusa(), semND) << "a cancelled note of the original does not count";
    runScript("update dbo.nota_despacho set status = 'L' where cod_grupoempresa = 1 and numero_nd = 1");
    EXPECT_EQ(recusa(), QString());
}

}  // namespace
