// The save of a dispatch note (one transaction: all or nothing, numbers never repeated), its
// checks in their order, and the lifecycle rules (change, reversal, cancel) by status and sector.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/UCicloND.h"
#include "dispatch/UGravacaoND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespachoCiclo.h"
#include "forms/ULogAlteracao.h"
#include "platform/ui/UserActions.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

// Fixture around one note, nd, on the main connection. Tests that loop over cases replace nd with
// a new note, so a Dataset reference taken from the old one must not be used afterwards; cab()
// looks it up again at each call.
class GravacaoNDTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The note screen's rights: a change withdraws the note's pending CT-e request.
        todosDireitosNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento ND"));
        // The sector and the debug flag are globals that the rules consult and several tests
        // change, so they are set again before each test.
        SetorUsuario = QStringLiteral("OP");
        ModoDebug = false;
        nd = std::make_unique<TNotaDespacho>(&main());
    }
    void TearDown() override
    {
        // The note points to the main connection, so it is released before the base class takes
        // the session down.
        nd.reset();
        SessaoTest::TearDown();
    }
    korv::db::Dataset& cab() { return *nd->Qry_NotaDespacho; }
    void define(const char* campo, const QVariant& valor) { cab().fieldByName(QLatin1String(campo)).setValue(valor); }
    QString campo(const char* nome) { return cab().fieldByName(QLatin1String(nome)).asString(); }

    // A new pre-issued ND paid by the sender, complete and calculated: the save accepts it.
    void novaNDValida()
    {
        IncluiND(*nd);
        // In force until the method ends, so that typing the fields below runs under it.
        TNotaDespacho::RegrasSuspensas suspensas(*nd);
        // The payer decides which party is checked in full: with C the save insists on the
        // sender's air code. Cases below change or empty one of these fields to provoke one
        // refusal.
        define("CIF_FOB", "C");
        define("PREEMISSAO", "S");
        define("EMBALAGEM", "CAIXA");
        define("CONTEUDO", "PECAS");
        for (const char* parte : {"REM", "DEST"}) {
            const QString prefixo = QLatin1String(parte) + QLatin1Char('_');
            cab().fieldByName(prefixo + "NOME").setValue(prefixo + "NOME");
            cab().fieldByName(prefixo + "ENDERECO").setValue("RUA A");
            cab().fieldByName(prefixo + "ESTADO").setValue("SP");
            cab().fieldByName(prefixo + "CIDADE").setValue("SAO PAULO");
            cab().fieldByName(prefixo + "SIGLAAEREA").setValue("SAO");
        }
        // Both numbers have valid CPF check digits: 529982247 gives 25, so the same number ending
        // in 00 serves as the invalid one in the list of refusals.
        define("REM_COD_CNPJ_CPF", "52998224725");
        define("DEST_COD_CNPJ_CPF", "11144477735");
        // The total of 100 is the reference for the test that changes it to 150 and is asked for a
        // reason.
        define("VALOR_TOT_FRETE_ND", 100);
        // Marked last, once the fields are in. Tests that go on to add rows must mark the note
        // again or save through grava(), which does so by default.
        nd->DefineCalculada(true);
    }
    void adicionaNF(const QString& numero, double valor, const QString& chave = {})
    {
        korv::db::Dataset& notas = *nd->Qry_NotaFiscal;
        notas.append();
        notas.fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).setValue(numero);
        // Without a key the field is left untouched rather than set to an empty text.
        if (!chave.isEmpty())
            notas.fieldByName(QStringLiteral("CD_DANFE")).setValue(chave);
        notas.fieldByName(QStringLiteral("VALOR_NOTAFISCAL")).setValue(valor);
        notas.fieldByName(QStringLiteral("DATA_NOTAFISCAL")).setValue(QDate(2026, 12, 1));
        notas.post();
    }
    void adicionaCubagem(int comprimento)
    {
        korv::db::Dataset& cubagens = *nd->Qry_Cubagem;
        cubagens.append();
        // Only the length takes the caller's value; height, width and quantity are 1.
        for (const char* medida : {"COMPRIMENTO", "ALTURA", "LARGURA", "QTDE_VOLUME"})
            cubagens.fieldByName(QLatin1String(medida)).setValue(QLatin1String(medida) == QLatin1String("COMPRIMENTO") ? comprimento : 1);
        cubagens.post();
    }
    // Saves; the message of a refusal (empty when stored). `calculada`: the calculation ran just
    // before (the rows typed since marked the note not calculated).
    QString grava(bool calculada = true)
    {
        // Cleared first, so the message returned below belongs to this save and not to an earlier
        // one.
        hook.clear();
        if (calculada)
            nd->DefineCalculada(true);
        try {
            nd->Gravar();
            return {};
        } catch (const korv::db::Abort&) {
            // Abort itself carries no text for the caller; the reason was shown to the user before
            // it was thrown. The placeholder keeps a silent stop apart from the empty string,
            // which means the note was stored. Other exceptions are not caught and fail the test.
            const QStringList mensagens = hook.messages();
            return mensagens.isEmpty() ? QStringLiteral("(sem mensagem)") : mensagens.first();
        }
    }
    // Counts the whole table, so tests compare the count before and after instead of expecting a
    // fixed number.
    int contaNDs() { return valor(QStringLiteral("select count(*) from dbo.nota_despacho")).toInt(); }
    QStringList notasGravadas(int numero)
    {
        // Ordered by the stored sequence, so comparing lists also checks the order in which the
        // invoices were kept.
        korv::db::Dataset linhas(&main(), QStringLiteral("select numero_notafiscal from dbo.nota_despacho_notafiscal "
                                                         "where cod_grupoempresa = 1 and numero_nd = :n "
                                                         "order by sequencia_notafiscal"));
        linhas.setParamValues({numero});
        linhas.open();
        QStringList numeros;
        for (linhas.first(); !linhas.eof(); linhas.next())
            numeros << linhas.field(0).asString();
        return numeros;
    }
    int gravaNDValida(const QStringList& notas = {})
    {
        novaNDValida();
        for (const QString& numero : notas)
            adicionaNF(numero, 10);
        const QString recusa = grava();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
        return cab().fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    }

    std::unique_ptr<TNotaDespacho> nd;
};

// A single save must store the header, two invoices and one cubage, close the pick-up, and leave
// the note open for reading under the number it was given.
TEST_F(GravacaoNDTest, NovaNDGravaCabecalhoLinhasEColetaJuntosEReabreNaChaveDada)
{
    // The pick-up begins in status L; the save is expected to turn it into E.
    runScript("insert into dbo.coleta (cod_grupoempresa, numero_coleta, status) values (1, 77, 'L')");
    novaNDValida();
    define("COD_COLETA", 77);
    define("COD_GRUPOEMPRESA_COLETA", 1);
    nd->Gravacao.DataHoraRealizacaoColeta = QStringLiteral("15/12/2026 10:30");
    adicionaNF(QStringLiteral("1001"), 50);
    adicionaNF(QStringLiteral("1002"), 70);
    adicionaCubagem(40);

    ASSERT_EQ(grava(), QString());
    const int numero = cab().fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    EXPECT_GT(numero, 0);
    EXPECT_EQ(cab().state(), korv::db::DatasetState::Browse);
    EXPECT_EQ(campo("STATUS_TRANSACAO"), QStringLiteral("OK"));
    EXPECT_EQ(notasGravadas(numero), (QStringList{"1001", "1002"}));
    EXPECT_EQ(nd->Qry_Cubagem->recordCount(), 1);
    // Status and time are joined into one text, so a single comparison shows that the pick-up was
    // closed and at the typed time, not at the time of the save.
    EXPECT_EQ(valor(QStringLiteral("select status || to_char(data_hora_realizada, ' DD/MM HH24:MI') from dbo.coleta "
                                   "where numero_coleta = 77")).toString(),
              QStringLiteral("E 15/12 10:30"));
    EXPECT_FALSE(nd->UltimaNDGravada.vazia);
}

// The server ends the saving session after the header is written and before the rows. Nothing may
// remain in the tables, the typed note must survive on screen, and the next save must store it
// once.
TEST_F(GravacaoNDTest, ConexaoEncerradaEntreCabecalhoELinhasNaoDeixaNadaESegundaGravacaoGravaUmaVez)
{
    runScript("insert into dbo.coleta (cod_grupoempresa, numero_coleta, status) values (1, 78, 'L')");
    const int antes = contaNDs();
    novaNDValida();
    define("COD_COLETA", 78);
    define("COD_GRUPOEMPRESA_COLETA", 1);
    nd->Gravacao.DataHoraRealizacaoColeta = QStringLiteral("15/12/2026 10:30");
    adicionaNF(QStringLiteral("2001"), 50);
    // Called by the save between the header and the rows, with the connection in use. At that
    // point the header exists only inside the open transaction, which the server undoes when the
    // session ends.
    nd->Gravacao.aposCabecalho = [](korv::db::Connection& conexao) {
        const int pid = conexao.backendPid();
        korv::db::ConnectionSettings settings;
        settings.extraConnInfo = connInfo();
        // The session is ended from a second connection, so the saving one discovers the loss by
        // itself when it goes on with the rows.
        korv::db::Connection outra(settings);
        outra.execute(QStringLiteral("select pg_terminate_backend(:pid)"), {pid});
    };

    EXPECT_FALSE(grava().isEmpty());
    EXPECT_EQ(contaNDs(), antes);
    EXPECT_EQ(valor(QStringLiteral("select status from dbo.coleta where numero_coleta = 78")).toString(), QStringLiteral("L"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_despacho_notafiscal where numero_notafiscal = '2001'")).toInt(), 0);
    EXPECT_EQ(cab().state(), korv::db::DatasetState::Insert) << "the typed note stays to be saved again";

    // The hook must go before the retry, otherwise the next save would lose its connection in the
    // same way.
    nd->Gravacao.aposCabecalho = nullptr;
    // Whatever lived in the ended session is gone, so the session tables are created again before
    // the second save.
    CriaTabelasSessao(&main());
    EXPECT_EQ(grava(), QString());
    // Saved without marking the note again: it is no longer being edited, so Gravar stops without
    // a message and the counts below stay at one.
    EXPECT_EQ(grava(false), QStringLiteral("(sem mensagem)")) << "a second Gravar on the stored note inserts nothing";
    EXPECT_EQ(contaNDs(), antes + 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_despacho_notafiscal where numero_notafiscal = '2001'")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("select status from dbo.coleta where numero_coleta = 78")).toString(), QStringLiteral("E"));
}

// The second of three invoices is refused by the database in the middle of the save. The rows
// already handled must come back, and the note must stay in edit.
TEST_F(GravacaoNDTest, NDAlteradaCujaSegundaNFERecusadaMantemAsLinhasGravadas)
{
    const int numero = gravaNDValida({"3001", "3002", "3003"});
    // The trigger fires on insert only, so the test relies on the save storing the changed invoice
    // by an insert. It raises its error for the number RECUSA and lets other rows through.
    runScript(
        "create function pg_temp_recusa_nf() returns trigger language plpgsql as $$ begin "
        "  if new.numero_notafiscal = 'RECUSA' then raise exception 'Nota fiscal recusada.'; end if; "
        "  return new; end $$;"
        "create trigger recusa_nf before insert on dbo.nota_despacho_notafiscal "
        "  for each row execute function pg_temp_recusa_nf();");
    ASSERT_TRUE(AlteraNDCiclo(*nd));
    // Opening a pre-issued note for change turns it into a normal one, which would bring in checks
    // this note is not filled for.
    define("PREEMISSAO", "S");
    korv::db::Dataset& notas = *nd->Qry_NotaFiscal;
    // first() and next() lead to the second row, 3002, so one row comes before the refused one and
    // one after it.
    notas.first();
    notas.next();
    notas.edit();
    notas.fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).setValue(QStringLiteral("RECUSA"));
    notas.post();

    const QString recusa = grava();
    EXPECT_TRUE(recusa.contains(QStringLiteral("Nota fiscal recusada."))) << recusa.toStdString();
    EXPECT_EQ(notasGravadas(numero), (QStringList{"3001", "3002", "3003"}));
    // The stored status is still OK from the first save, so the refused one left no half-finished
    // mark on the header.
    EXPECT_EQ(valor(QStringLiteral("select status_transacao from dbo.nota_despacho where numero_nd = :n and "
                                   "cod_grupoempresa = 1"), {numero}).toString(), QStringLiteral("OK"));
    EXPECT_EQ(cab().state(), korv::db::DatasetState::Edit);
    // Despite its prefix the function is an ordinary one, not a temporary object, so it is dropped
    // by hand together with its trigger.
    runScript("drop trigger recusa_nf on dbo.nota_despacho_notafiscal; drop function pg_temp_recusa_nf();");
}

// Eight sessions insert headers of one group at the same time, each in its own transaction, and
// must receive eight different numbers.
TEST_F(GravacaoNDTest, OitoGravacoesSimultaneasDoMesmoGrupoRecebemNumerosDistintos)
{
    constexpr int kGravacoes = 8;
    std::vector<int> numeros(kGravacoes, 0);
    std::atomic<int> erros{0};
    std::vector<std::thread> threads;
    // No number is sent, so the procedure has to draw one.
    const QString linha = QStringLiteral(R"({"cod_grupoempresa": 1, "cif_fob": "C", "status": "L"})");
    for (int i = 0; i < kGravacoes; ++i) {
        threads.emplace_back([&, i] {
            try {
                korv::db::ConnectionSettings settings;
                settings.extraConnInfo = connInfo();
                korv::db::Connection conexao(settings);
                korv::db::Transaction transacao(conexao);
                numeros[i] = conexao.queryValue(QStringLiteral("select retornanumero_nd from "
                                                               "dbo.stored_iae_nota_despacho('I', :linha::jsonb)"),
                                                {linha}).toInt();
                // Keeps the transaction open a little after the number is drawn, so that the
                // sessions overlap. A numbering based on the highest committed note would then
                // hand out the same number twice.
                conexao.execute(QStringLiteral("select pg_sleep(0.02)"));
                transacao.commit();
            } catch (...) {
                // Counted instead of rethrown, because an exception leaving the thread would end
                // the program.
                ++erros;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(erros.load(), 0);
    EXPECT_EQ(std::set<int>(numeros.begin(), numeros.end()).size(), size_t(kGravacoes));
    // The set alone would accept one session left at 0, since a single zero is also a distinct
    // value.
    EXPECT_EQ(std::count(numeros.begin(), numeros.end(), 0), 0);
}

// Each check refuses with its own message, before anything is written; the first failing
// check in the order is the one shown.
TEST_F(GravacaoNDTest, VerificacoesRecusamNaOrdemSemGravarNada)
{
    // A case takes a note the save would accept, spoils it through prepara, and names a fragment
    // of the message expected back.
    struct Caso {
        const char* nome;
        std::function<void(GravacaoNDTest&)> prepara;
        const char* mensagem;
    };
    // The first case breaks two things, the calculation mark and the content, and expects the
    // calculation message, which shows that this check comes first.
    const std::vector<Caso> casos = {
        {"não calculada antes de tudo", [](GravacaoNDTest& t) { t.nd->DefineCalculada(false); t.define("CONTEUDO", QVariant()); },
         "Impossível Gravar ND. Favor Recalcular a ND"},
        {"painel de inadimplente", [](GravacaoNDTest& t) { t.nd->PagadorInadimplente = true; },
         "Informe a autorização!"},
        {"conteúdo vazio", [](GravacaoNDTest& t) { t.define("CONTEUDO", QVariant()); }, "[Cabecalho]"},
        {"remetente do pagador C", [](GravacaoNDTest& t) { t.define("REM_SIGLAAEREA", QVariant()); }, "[Remetente]"},
        {"destinatário de outro pagador", [](GravacaoNDTest& t) { t.define("DEST_CIDADE", QVariant()); }, "[Destinatário]"},
        {"terceiro pagador", [](GravacaoNDTest& t) { t.define("CIF_FOB", "T"); }, "[Terceiro]"},
        {"tarifa aérea", [](GravacaoNDTest& t) { t.define("PREEMISSAO", "N"); t.define("TIPO_TABELA", "A"); }, "[Tarifa Aéra]"},
        {"fracionada sem generalidade passa à tarifa",
         [](GravacaoNDTest& t) { t.define("PREEMISSAO", "N"); t.define("TIPO_TABELA", "C"); }, "[Fracionada]"},
        {"generalidade fora da fracionada",
         [](GravacaoNDTest& t) {
             // With table type R, road group and mode filled in, the missing generality is what
             // gets refused. The type C note of the case before lacks it too, yet goes on to the
             // tariff check.
             t.define("PREEMISSAO", "N");
             t.define("TIPO_TABELA", "R");
             t.define("SIG_GRUPORODOVIARIO", "PAD");
             t.define("MOD_RODOVIARIO", 1);
         },
         "[Generalidade]"},
        {"local de entrega sem cidade", [](GravacaoNDTest& t) { t.define("LOCAL_ENTREGA", "DEPOSITO"); },
         "Informe a Cidade de Entrega!"},
        {"local de coleta sem endereço", [](GravacaoNDTest& t) { t.define("LOCAL_COLETA_COD_CIDADE", 1); },
         "Informe o Local e Endereço de Coleta!"},
        {"CPF do remetente", [](GravacaoNDTest& t) { t.define("REM_COD_CNPJ_CPF", "52998224700"); },
         "CNPJ / CPF do Remetente Inválido !!!."},
        {"peças exigidas", [](GravacaoNDTest& t) { t.nd->ExigeQtdePecas = true; }, "Informe a Qtde de Peças!"},
        {"serviço oferecido e não escolhido",
         [](GravacaoNDTest& t) { t.nd->Contexto().ServicosOferecidosND.resize(1); },
         "Por favor, Informe o Tipo de Serviço!"},
        {"chave de acesso da NF", [](GravacaoNDTest& t) {
             // The last digit of an access key is a modulo 11 check digit. The first 43 digits
             // give a weighted sum of 361, remainder 9, so the digit is 11 - 9 = 2; this key ends
             // in 8 and is refused.
             t.adicionaNF(QStringLiteral("9"), 1, QStringLiteral("35260311222333000181550010000000091000000098"));
             t.nd->DefineCalculada(true);
         }, "Chave de Acesso da Nota Fiscal 9 inválida!"},
        {"mesma chave em duas NFs", [](GravacaoNDTest& t) {
             // This key ends in the right digit, 2, so each invoice passes by itself and the
             // refusal comes from the repetition. The rows just added cleared the calculation
             // mark, hence the new mark after them.
             t.adicionaNF(QStringLiteral("9"), 1, QStringLiteral("35260311222333000181550010000000091000000092"));
             t.adicionaNF(QStringLiteral("10"), 1, QStringLiteral("35260311222333000181550010000000091000000092"));
             t.nd->DefineCalculada(true);
         }, "A Chave de Acesso 35260311222333000181550010000000091000000092 foi informada em mais de uma Nota Fiscal desta ND!"},
        {"data de realização da coleta", [](GravacaoNDTest& t) {
             // The pick-up is open and linked to the note, but no realisation time is given, which
             // is what the save complains about.
             runScript("insert into dbo.coleta (cod_grupoempresa, numero_coleta, status) values (1, 90, 'L') "
                       "on conflict do nothing");
             t.define("COD_COLETA", 90);
             t.define("COD_GRUPOEMPRESA_COLETA", 1);
         }, "Por favor verifique as informações de Data/Hora de Realização da Coleta !"},
    };
    const int antes = contaNDs();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new note for each case, so that what one case spoiled does not reach the next.
        nd = std::make_unique<TNotaDespacho>(&main());
        novaNDValida();
        {
            // The inner block ends this object before grava() runs, so it covers the preparation
            // and not the save.
            TNotaDespacho::RegrasSuspensas suspensas(*nd);
            caso.prepara(*this);
        }
        // Saved without marking the note as calculated, otherwise the first case would be repaired
        // here. The other notes are already marked by novaNDValida or by their own preparation.
        EXPECT_TRUE(grava(false).contains(QString::fromUtf8(caso.mensagem))) << hook.messages().join(" | ").toStdString();
        EXPECT_EQ(cab().state(), korv::db::DatasetState::Insert);
    }
    EXPECT_EQ(contaNDs(), antes);
    // Case 90 was refused, so its pick-up must still be in status L.
    EXPECT_EQ(valor(QStringLiteral("select status from dbo.coleta where numero_coleta = 90")).toString(), QStringLiteral("L"))
        << "a refused save leaves the pick-up open";
}

// The save of a note that closes its pick-up asks for the realisation time and, given, goes on
// to store the note in the same call; not given, it says the note was not saved.
TEST_F(GravacaoNDTest, RealizacaoDaColetaPedidaNaGravacaoGravaDeUmaVez)
{
    // The emission lies a day in the past, so the current time typed further down comes after it.
    runScript("insert into dbo.coleta (cod_grupoempresa, numero_coleta, status, data_hora_emissao) "
              "values (1, 91, 'L', localtimestamp - interval '1 day') on conflict do nothing");
    QString resposta;
    // Takes the place of the form that asks for the time. The answer is captured by reference, so
    // changing resposta between the two saves changes what the clerk types; empty means nothing
    // was given.
    nd->Gravacao.criaDadosColeta = [&resposta](TNotaDespacho& nota) { nota.Gravacao.DataHoraRealizacaoColeta = resposta; };
    const auto prepara = [this] {
        novaNDValida();
        TNotaDespacho::RegrasSuspensas suspensas(*nd);
        define("COD_COLETA", 91);
        define("COD_GRUPOEMPRESA_COLETA", 1);
    };
    prepara();
    EXPECT_TRUE(grava().contains(QStringLiteral("Data/Hora de Realização")));
    // Two messages are expected: the first asks for the time and this last one tells the clerk
    // that the note was not stored.
    EXPECT_EQ(hook.messages().last(), QStringLiteral("A ND não foi gravada: informe a Data/Hora de Realização da Coleta."));
    EXPECT_EQ(cab().state(), korv::db::DatasetState::Insert);

    // The second save uses the same typed note without preparing it again, and in this one call it
    // obtains the time and stores the note.
    resposta = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    EXPECT_EQ(grava(), QString()) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(cab().state(), korv::db::DatasetState::Browse);
    EXPECT_NE(valor(QStringLiteral("select status from dbo.coleta where numero_coleta = 91")).toString(), QStringLiteral("L"))
        << "the pick-up was carried out by this save";
}

// A missing payment is reported while the save still stores the note, and it stays among the
// note's pending items until an instalment is recorded.
TEST_F(GravacaoNDTest, AvisosDePagamentoNaoParamAGravacao)
{
    novaNDValida();
    define("STATUS_CARGA", "V");
    EXPECT_EQ(grava(), QString());
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Informe os pagamentos!")));

    // The instalments have their own record procedure; once one is there the note's pending
    // items stop asking for them. A negative instalment is refused.
    const int grupo = campo("COD_GRUPOEMPRESA").toInt();
    const int numero = campo("NUMERO_ND").toInt();
    // The row with id 2 is the one this test follows: it is there after the save and gone once an
    // instalment exists.
    const auto pendenciaPagamento = [&] {
        return !valor(QStringLiteral("select 1 from dbo.stored_nota_despacho_pendencias(:g, :n) where id = 2"),
                      {grupo, numero}).isNull();
    };
    EXPECT_TRUE(pendenciaPagamento());
    korv::db::StoredProc parcela(&main(), QStringLiteral("STORED_IAE_NOTADESPACHO_PGTO"));
    // Fills the parameters again at each call, so the refused call and the accepted one differ
    // only in the amount.
    const auto registra = [&parcela, grupo, numero](const QVariant& valorParcela) {
        korv::db::Params& p = parcela.parameters();
        p.byName(QStringLiteral("@TIPO")).value = QStringLiteral("I");
        p.byName(QStringLiteral("@COD_GRUPOEMPRESA")).value = grupo;
        p.byName(QStringLiteral("@NUMERO_ND")).value = numero;
        p.byName(QStringLiteral("@COND_PGTO")).value = QStringLiteral("D");
        p.byName(QStringLiteral("@PARCEL_VALOR")).value = valorParcela;
        p.byName(QStringLiteral("@PARCEL_VENCIMENTO")).value = QStringLiteral("10/01/2027");
        parcela.execute();
    };
    EXPECT_THROW(registra(-1), korv::db::DbError);
    registra(150);
    // The sequence is 1 although this is the second call, so the refused instalment used up no
    // number.
    EXPECT_EQ(parcela.parameters().byName(QStringLiteral("@RETORNAPARCEL_SEQ")).value.toInt(), 1);
    EXPECT_FALSE(pendenciaPagamento());
}

// The payer belongs to another group. Refusing the first question keeps the note in group 1;
// agreeing brings a second question, and agreeing again moves the note to group 2.
TEST_F(GravacaoNDTest, PagadorComGrupoProprioPerguntaDuasVezesAntesDeMudarOGrupo)
{
    for (const bool confirma : {false, true}) {
        SCOPED_TRACE(confirma);
        nd = std::make_unique<TNotaDespacho>(&main());
        QStringList perguntas;
        // Gives the same answer to whatever is asked and keeps the texts, so the count shows how
        // far the save got with its questions.
        nd->Gravacao.pergunta = [&](const QString& texto) {
            perguntas << texto;
            return confirma;
        };
        novaNDValida();
        {
            TNotaDespacho::RegrasSuspensas suspensas(*nd);
            // The sender is the payer here (CIF_FOB is C), so changing its document is what leads
            // to the other group.
            define("REM_COD_CNPJ_CPF", "11222333000181");
            define("REM_INSEST", "ISENTO");
            // The typed numbers are 4321 and 4322, so the second round does not meet the note
            // stored by the first.
            define("NUMERO_ND", 4321 + int(confirma));
        }
        EXPECT_EQ(grava(), QString());
        EXPECT_EQ(perguntas.size(), confirma ? 2 : 1);
        EXPECT_EQ(campo("COD_GRUPOEMPRESA"), confirma ? QStringLiteral("2") : QStringLiteral("1"));
    }
}

// Sector OP stores the note without acceptance, DI with a yes stores it as accepted, and DI with a
// no drops it.
TEST_F(GravacaoNDTest, ValorCombinadoAceitoSoPeloSetorDEGuardadoComQuemAceitou)
{
    struct Caso {
        const char* setor;
        bool resposta;
        bool gravada;
        bool aceita;
    };
    // The first and the third case would answer no alike, yet the first is stored: the sector
    // decides, not the answer alone.
    for (const Caso caso : {Caso{"OP", false, true, false}, Caso{"DI", true, true, true}, Caso{"DI", false, false, false}}) {
        SCOPED_TRACE(std::string(caso.setor) + (caso.resposta ? " sim" : " não"));
        SetorUsuario = QLatin1String(caso.setor);
        nd = std::make_unique<TNotaDespacho>(&main());
        nd->Gravacao.pergunta = [&](const QString& texto) {
            EXPECT_EQ(texto, QStringLiteral("Aceitar Valor Combinado?"));
            return caso.resposta;
        };
        novaNDValida();
        // This value is what brings up the agreed price in the save; the valid note does not set
        // it.
        define("TARIFA_CALC", "N");
        const QString recusa = grava();
        EXPECT_EQ(recusa.isEmpty(), caso.gravada);
        if (!caso.gravada) {
            EXPECT_FALSE(nd->EmEdicao()) << "No drops the new note";
            continue;
        }
        korv::db::Dataset gravada(&main(), QStringLiteral("select aceita_valor_combinado, usua_valor_combinado from "
                                                          "dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = :n"));
        gravada.setParamValues({cab().fieldByName(QStringLiteral("NUMERO_ND")).value()});
        gravada.open();
        EXPECT_EQ(gravada.field(0).asBoolean(), caso.aceita);
        // The user is recorded in both stored cases, also where the price was not accepted. The
        // comparison uses the first ten characters of the login.
        EXPECT_EQ(gravada.field(1).asString(), UsuarioLogado.left(10));
    }
}

// Saving the same total asks nothing. Going from 100 to 150 asks for a reason, and without one the
// change is neither stored nor lost from the screen.
TEST_F(GravacaoNDTest, TotalAlteradoPedeMotivoSoComTotalAnteriorDiferenteDeZero)
{
    const int numero = gravaNDValida();
    int pedidos = 0;
    // Returning no value stands for a clerk who closes the request without a reason; the counter
    // tells whether it was asked at all.
    nd->Gravacao.motivo = [&](int tipo) -> std::optional<MotivoND> {
        ++pedidos;
        EXPECT_EQ(tipo, TipoMotivoValorAlterado);
        return std::nullopt;
    };
    // Opened for change, the pre-issued note became a normal one; it is issued as pre-issued again.
    auto alteraPreEmitida = [this] {
        ASSERT_TRUE(AlteraNDCiclo(*nd));
        TNotaDespacho::RegrasSuspensas suspensas(*nd);
        define("PREEMISSAO", "S");
    };
    alteraPreEmitida();
    EXPECT_EQ(grava(), QString()) << "same total: no reason asked";
    EXPECT_EQ(pedidos, 0);

    alteraPreEmitida();
    define("VALOR_TOT_FRETE_ND", 150);
    EXPECT_FALSE(grava().isEmpty());
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(cab().state(), korv::db::DatasetState::Edit) << "a reason not given keeps the change unsaved";
    EXPECT_EQ(cab().fieldByName(QStringLiteral("VALOR_TOT_FRETE_ND")).asInteger(), 150);
    // The stored total is still 100 while the note on screen holds 150.
    EXPECT_EQ(valor(QStringLiteral("select valor_tot_frete_nd::int from dbo.nota_despacho where numero_nd = :n and "
                                   "cod_grupoempresa = 1"), {numero}).toInt(), 100);
}

// A complement asks for its origin again while the number given does not exist, and accepts a
// reason that names no origin, leaving the link empty.
TEST_F(GravacaoNDTest, ComplementoPedeOrigemAteExistirOuNaoSerInformada)
{
    const int origem = gravaNDValida();
    // The real reason dialog of a complement, answered by the clerk: a reason that names the
    // origin note with the note's group and number, or one that names none. (The save empties
    // the answers queued before it, so each is queued as the dialog is about to open.)
    struct Resposta {
        QString motivo;
        QString numeroOrigem;
    };
    // The first answer names a note that does not exist and so brings the dialog back; the second
    // names the note stored above.
    std::vector<Resposta> respostas = {{QStringLiteral("DIFERENÇA DE PESO"), QStringLiteral("99999")},
                                       {QStringLiteral("DIFERENÇA DE PESO"), QString::number(origem)}};
    int perguntas = 0;
    nd->Gravacao.motivoComplemento = [&](int grupo, int numero) {
        // at() throws if the dialog is opened more often than there are answers, so an endless
        // repetition ends as a failure.
        const Resposta resposta = respostas.at(std::size_t(perguntas++));
        hook.answerDialog(QStringLiteral("TFLogAlteracao"), [resposta](QWidget& janela) {
            // The cast to a reference throws if another kind of window has opened, instead of
            // going on with a null pointer.
            auto& dialogo = dynamic_cast<TFLogAlteracao&>(janela);
            EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("ND de Complemento"));
            dialogo.CB_Motivo->setCurrentIndex(dialogo.CB_Motivo->findText(resposta.motivo, Qt::MatchStartsWith));
            dialogo.Memo_Observacao->setPlainText(QStringLiteral("frete de retorno"));
            // Without an origin number both fields are left as the dialog opened them.
            if (!resposta.numeroOrigem.isEmpty()) {
                korv::ui::user::clearText(dialogo.Edt_GrupoND);
                korv::ui::user::typeText(dialogo.Edt_GrupoND, QStringLiteral("1"));
                korv::ui::user::clearText(dialogo.Edt_NumeroND);
                korv::ui::user::typeText(dialogo.Edt_NumeroND, resposta.numeroOrigem);
            }
            korv::ui::user::click(dialogo.Btn_OK);
            return dialogo.result();
        });
        // Opens the real dialog, which the answer queued just above then fills in and confirms.
        return MotivoComplementoND(nullptr, grupo, numero);
    };
    novaNDValida();
    define("TIPO_ND_CTRC", "T");
    EXPECT_EQ(grava(), QString());
    EXPECT_EQ(perguntas, 2);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("A ND selecionada não consta no sistema. Por favor verifique!!")));
    EXPECT_EQ(campo("NUM_ND_ORIGEM"), QString::number(origem));
    // The reason is stored with the origin written in front of the clerk's remark: for origin 5
    // the text is "ND Original: 1-5 - frete de retorno", followed here by the reason type, 10.
    EXPECT_EQ(valor(QStringLiteral("select observacao || '|' || id_tp_motivo from dbo.nota_despacho_alteracoes "
                                   "where cod_grupoempresa = :g and numero_nd = :n and id_tp_motivo = 10"),
                    {campo("COD_GRUPOEMPRESA").toInt(), campo("NUMERO_ND").toInt()})
                  .toString(),
              QStringLiteral("ND Original: 1-%1 - frete de retorno|10").arg(origem));

    // The hook holds both variables by reference, so new answers and a counter back at 0 are
    // enough for the second round.
    respostas = {{QStringLiteral("COBRANÇA AVULSA"), QString()}};
    perguntas = 0;
    novaNDValida();
    define("TIPO_ND_CTRC", "T");
    EXPECT_EQ(grava(), QString());
    EXPECT_EQ(perguntas, 1);
    EXPECT_TRUE(cab().fieldByName(QStringLiteral("NUM_ND_ORIGEM")).isNull()) << "saved without a link";
}

// --- Lifecycle -------------------------------------------------------------------------------------

TEST_F(GravacaoNDTest, AlteracaoPorStatusSetorFaturaCortesiaEDepuracao)
{
    const int numero = gravaNDValida();
    struct Caso {
        const char* status;
        const char* preemissao;
        const char* setor;
        const char* fatura;
        const char* cortesia;
        bool debug;
        const char* recusa;  // empty: allowed
    };
    // Status A blocks OP unless the note is pre-issued, but does not block FA, and DI may change
    // even an E. Debug mode lifts the refusals for an invoice and for a courtesy, not the one for
    // a cancelled note.
    const Caso casos[] = {
        {"L", "N", "OP", nullptr, "N", false, ""},
        {"A", "N", "OP", nullptr, "N", false, "Nota de Despacho não está liberada."},
        {"A", "S", "OP", nullptr, "N", false, ""},
        {"A", "N", "FA", nullptr, "N", false, ""},
        {"E", "N", "DI", nullptr, "N", false, ""},
        {"L", "N", "OP", "123", "N", false, "está Faturada.\rNº. da Fatura: 123"},
        {"L", "N", "OP", "123", "N", true, ""},
        {"C", "N", "FA", nullptr, "N", true, "esta Cancelada."},
        {"L", "N", "OP", nullptr, "S", false, "é uma Cortesia."},
        {"L", "N", "OP", nullptr, "S", true, ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3/%4/%5/%6").arg(caso.status, caso.preemissao, caso.setor,
                                                                 caso.fatura ? caso.fatura : "-", caso.cortesia)
                         .arg(caso.debug).toStdString());
        main().execute(QStringLiteral("update dbo.nota_despacho set status = :s, preemissao = :p, ext_cod_fatura = :f, "
                                      "cortesia = :c where cod_grupoempresa = 1 and numero_nd = :n"),
                       {caso.status, caso.preemissao, caso.fatura ? QVariant(caso.fatura) : QVariant(), caso.cortesia, numero});
        // The row was changed directly in the table, so the note is loaded again before the rule
        // looks at it.
        ASSERT_TRUE(nd->CarregaND(QStringLiteral("1"), QString::number(numero)));
        SetorUsuario = QLatin1String(caso.setor);
        ModoDebug = caso.debug;
        // contains() is true for an empty text, so in the allowed cases it proves nothing. The
        // comparison with recusada() is the part that decides there.
        EXPECT_EQ(RecusaAlteracaoND(*nd).mensagem.contains(QString::fromUtf8(caso.recusa)) &&
                      RecusaAlteracaoND(*nd).recusada() == (caso.recusa[0] != '\0'),
                  true)
            << RecusaAlteracaoND(*nd).mensagem.toStdString();
    }
}

TEST_F(GravacaoNDTest, EstornoSoDeNDLiberadaNaoFaturadaNemCortesia)
{
    const int numero = gravaNDValida();
    struct Caso {
        const char* status;
        const char* fatura;
        const char* cortesia;
        const char* recusa;
    };
    // The messages are compared whole, so an empty text means that the reversal is allowed.
    // Invoice and courtesy are tried on status L, which would otherwise pass.
    const Caso casos[] = {
        {"L", nullptr, "N", ""},
        {"L", "77", "N", "Impossível Extornar. A Nota de Despacho está Faturada.\rNº. da Fatura: 77"},
        {"C", nullptr, "N", "Impossível Extornar. Nota de Despacho já Cancelada."},
        {"A", nullptr, "N", "Impossível Extornar. Nota de Despacho consta em AWB."},
        {"L", nullptr, "S", "Impossível Extornar. A Nota de Despacho é uma Cortesia."},
        {"E", nullptr, "N", "Impossível Extornar. A Nota de Despacho não esta liberada."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.recusa);
        main().execute(QStringLiteral("update dbo.nota_despacho set status = :s, ext_cod_fatura = :f, cortesia = :c "
                                      "where cod_grupoempresa = 1 and numero_nd = :n"),
                       {caso.status, caso.fatura ? QVariant(caso.fatura) : QVariant(), caso.cortesia, numero});
        ASSERT_TRUE(nd->CarregaND(QStringLiteral("1"), QString::number(numero)));
        EXPECT_EQ(RecusaEstornoND(*nd).mensagem, QString::fromUtf8(caso.recusa));
    }
}

// The first attempt is stopped at the authorisation and must write nothing; the second is
// authorised and cancels the note.
TEST_F(GravacaoNDTest, EstornoAutorizadoCancelaANDENaoAutorizadoNaoGravaNada)
{
    const int numero = gravaNDValida();
    nd->Gravacao.pergunta = [](const QString&) { return true; };
    nd->Gravacao.motivo = [](int tipo) -> std::optional<MotivoND> {
        EXPECT_EQ(tipo, 3);
        return MotivoND{.idMotivo = 1, .texto = QStringLiteral("ERRO DE DIGITACAO"), .observacao = QStringLiteral("duplicada")};
    };
    // Returning no value means that nobody authorised. The right asked for and the length of 60
    // are checked on the way.
    nd->Gravacao.autoriza = [](const QString& direito, const QString& justificativa, int tamanho)
        -> std::optional<AutorizacaoND> {
        EXPECT_EQ(direito, QStringLiteral("Autoriza Extorno"));
        EXPECT_EQ(tamanho, 60);
        Q_UNUSED(justificativa);
        return std::nullopt;
    };
    EXPECT_FALSE(EstornaND(*nd));
    EXPECT_EQ(cab().state(), korv::db::DatasetState::Edit) << "stays in edit until Cancelar";
    // Cancelling the edit gives back the stored row, whose status is still L, and leaves the note
    // ready for the second attempt.
    CancelaNDCiclo(*nd);
    EXPECT_EQ(campo("STATUS"), QStringLiteral("L"));

    nd->Gravacao.autoriza = [](const QString&, const QString& justificativa, int) -> std::optional<AutorizacaoND> {
        return AutorizacaoND{QStringLiteral("1"), QStringLiteral("SUPERVISOR"), justificativa};
    };
    EXPECT_TRUE(EstornaND(*nd));
    EXPECT_EQ(cab().state(), korv::db::DatasetState::Browse);
    korv::db::Dataset gravada(&main(), QStringLiteral("select status, cancel_usua, cancel_motivo, status_transacao "
                                                      "from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = :n"));
    gravada.setParamValues({numero});
    gravada.open();
    EXPECT_EQ(gravada.field(0).asString(), QStringLiteral("C"));
    // The stored name is that of whoever authorised the reversal, and the reason below joins the
    // chosen text and the remark with a space.
    EXPECT_EQ(gravada.field(1).asString(), QStringLiteral("SUPERVISOR"));
    EXPECT_EQ(gravada.field(2).asString(), QStringLiteral("ERRO DE DIGITACAO duplicada"));
    EXPECT_EQ(gravada.field(3).asString(), QStringLiteral("OK"));
}

TEST_F(GravacaoNDTest, DataDeEmissaoPorSetor)
{
    // The day is passed in as a fixed date, so the limits do not move with the clock.
    const QDate hoje(2026, 12, 17);
    struct Caso {
        const char* setor;
        const char* texto;
        const char* recusa;
    };
    // From 17/11 to 17/12 there are exactly 30 days, which OP may still use; 16/11 makes 31 and is
    // refused. FA may go further back and DI may date a note ahead.
    const Caso casos[] = {
        {"OP", "", "Informe a data de emissão,"},
        {"OP", "17/12/2026 08:00", ""},
        {"OP", "18/12/2026 08:00", "A data de emissão informada é superior à data atual."},
        {"OP", "17/11/2026 08:00", ""},
        {"OP", "16/11/2026 08:00", "A data de emissão informada é inferior à data atual em mais de 30 dias."},
        {"FA", "16/11/2026 08:00", ""},
        {"DI", "18/12/2026 08:00", ""},
    };
    IncluiND(*nd);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.setor) + " " + caso.texto);
        SetorUsuario = QLatin1String(caso.setor);
        EXPECT_EQ(DefineDataEmissaoND(*nd, QString::fromUtf8(caso.texto), hoje).mensagem, QString::fromUtf8(caso.recusa));
    }
    // One note is used for all cases, so it ends with the date of the last accepted one, 18/12.
    EXPECT_EQ(cab().fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime(), QDateTime(QDate(2026, 12, 18), QTime(8, 0)));
}

// A note of a payer in arrears is refused until someone authorises it. The authorisation is then
// stored with the note, while without one a new note is dropped.
TEST_F(GravacaoNDTest, LiberacaoDoInadimplenteAutorizadaGravaAutorizacaoENaoAutorizadaCancela)
{
    novaNDValida();
    nd->PagadorInadimplente = true;
    EXPECT_TRUE(grava().contains(QStringLiteral("Informe a autorização!")));
    nd->Gravacao.autoriza = [](const QString& direito, const QString&, int tamanho) -> std::optional<AutorizacaoND> {
        EXPECT_EQ(direito, QStringLiteral("Autoriza Inadimplente"));
        EXPECT_EQ(tamanho, 255);
        return AutorizacaoND{QStringLiteral("1"), QStringLiteral("GERENTE"), QStringLiteral("cliente pagou hoje")};
    };
    EXPECT_TRUE(LiberaInadimplenteND(*nd));
    EXPECT_EQ(nd->VerificaInadimplencia, QStringLiteral("N"));
    // The same note that was refused above now goes through, without being typed again.
    EXPECT_EQ(grava(), QString());
    EXPECT_EQ(campo("USUA_AUTORIZA_EMI"), QStringLiteral("GERENTE"));
    EXPECT_EQ(campo("OBS_AUTORIZA_EMI"), QStringLiteral("cliente pagou hoje"));
    EXPECT_FALSE(nd->Gravacao.AvisoInadimplentePendente) << "the alert went with the save";

    novaNDValida();
    // With no authorisation hook there is nobody to say yes, which counts as not authorised.
    nd->Gravacao.autoriza = nullptr;
    EXPECT_FALSE(LiberaInadimplenteND(*nd));
    EXPECT_FALSE(nd->EmEdicao()) << "not authorised: the new note is dropped";
}

// Group 4 has a numbering row of its own at 500. The first note draws 501 and is dropped, the
// second draws 502 and keeps it through a save and a change.
TEST_F(GravacaoNDTest, GrupoDeSeriePropriaNumeraAoIncluirEANotaAbandonadaDeixaONumero)
{
    runScript("insert into dbo.grupoempresa (codigo, nome, sigla) values (4, 'Vexa', 'VXA');"
              "insert into dbo.nota_despacho_numero (cod_grupoempresa, ultimo_numero) values (4, 500);");
    // Set before the note is begun, because the number is drawn at that moment from the series of
    // the logged group.
    GrupoEmpresaLogado = 4;
    IncluiND(*nd);
    EXPECT_EQ(campo("NUMERO_ND"), QStringLiteral("501")) << "drawn when the note is begun";
    CancelaNDCiclo(*nd);
    EXPECT_FALSE(nd->Aberta());
    EXPECT_EQ(valor(QStringLiteral("select ultimo_numero from dbo.nota_despacho_numero where cod_grupoempresa = 4")).toInt(), 501)
        << "a dropped note leaves its number unused";

    // The drop did not give 501 back, so the next note takes 502 and a gap stays in the series.
    novaNDValida();
    EXPECT_EQ(campo("NUMERO_ND"), QStringLiteral("502"));
    EXPECT_EQ(grava(), QString());
    EXPECT_EQ(campo("NUMERO_ND"), QStringLiteral("502")) << "the save keeps the drawn number";
    EXPECT_EQ(campo("COD_GRUPOEMPRESA"), QStringLiteral("4"));
    EXPECT_FALSE(nd->NumeracaoSequencial) << "a drawn number is not a typed one";

    ASSERT_TRUE(AlteraNDCiclo(*nd));
    define("PREEMISSAO", "S");
    EXPECT_EQ(grava(), QString()) << "a changed note keeps its number";
    EXPECT_EQ(campo("NUMERO_ND"), QStringLiteral("502"));
}

TEST_F(GravacaoNDTest, NDPreEmitidaAbertaParaAlteracaoViraNormalDoUsuarioAtual)
{
    const int numero = gravaNDValida();
    // Another operator and TARIFA_CALC N are written first, so that the values checked below can
    // only come from opening the note for change.
    main().execute(QStringLiteral("update dbo.nota_despacho set operador = 'OUTRO', tarifa_calc = 'N' "
                                  "where cod_grupoempresa = 1 and numero_nd = :n"), {numero});
    ASSERT_TRUE(nd->CarregaND(QStringLiteral("1"), QString::number(numero)));
    ASSERT_TRUE(AlteraNDCiclo(*nd));
    // The change takes effect in the open note before any save, which is why tests that want a
    // pre-issued note set PREEMISSAO to S again after opening it.
    EXPECT_EQ(campo("PREEMISSAO"), QStringLiteral("N"));
    EXPECT_EQ(campo("OPERADOR"), UsuarioLogado.left(10));
    EXPECT_EQ(campo("TARIFA_CALC"), QStringLiteral("S"));
    EXPECT_TRUE(hook.messages().join(' ').contains(QStringLiteral("Esta ND foi Pré-Emitida.")));
}

}  // namespace
