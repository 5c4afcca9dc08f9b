// Changing a saved manifest: the guard that keeps liquidated and reversed manifests closed, the
// reversal of a manifest in transit (all of it or nothing, even when its session dies midway),
// the loading and unloading periods written from their tabs, and the liquidation grid: its views,
// the fields computed for each item and the rules of "Realizada" and "Ocorrência".
#include <gtest/gtest.h>

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <deque>
#include <thread>

#include "FuncaoGlobal/UMDFe.h"
#include "FuncaoGlobal/UWeb.h"
#include "manifests/modelo/URomaneio.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

// Saves manifests through TRomaneio, the same model the screens drive, and then checks both the
// answers of the model and the rows left in the database. Its dialogs are replaced by callbacks
// that collect messages and questions in the fixture and answer with confirma, so a test runs
// without a screen. Tests usually start from gravado(), often change rows behind the model with
// runScript(), and compare retrato() before and after an action. RomaneioGradeTest builds on the
// same set-up, but opens a ten-item manifest written directly in SQL.
class RomaneioAlteracaoTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Rows are put back to a known state on each run, items deleted before the manifests they
        // belong to. The emission time is the later of two hours ago and today's midnight, so the
        // notes are dated today even just after midnight: at 01:00 two hours ago would be
        // yesterday 23:00, so 00:00 today is taken; at 10:00 it is 08:00.
        runScript("delete from dbo.romaneioitem; delete from dbo.romaneio; delete from dbo.romaneio_numero;"
                  "delete from dbo.coleta;"
                  "update dbo.nota_despacho set status = 'L', ext_sig_empresa_romaneio_distr = null, "
                  "ext_cod_romaneio_distr = null, ext_cod_romaneio_distr_item = null, "
                  "data_emissao = greatest(localtimestamp(0) - interval '2 hours', current_date::timestamp);"
                  "insert into dbo.coleta (cod_grupoempresa, numero_coleta, sigla_grupoempresa, status, data_hora_emissao, "
                  "data_hora_para_coleta, volume_total, peso_total) values "
                  "(1, 71, 'SAO', 'L', localtimestamp(0) - interval '1 day', localtimestamp(0) - interval '1 day', 2, 5)");
        // Created last, when the rows it will look up are already in place.
        romaneio = modelo(main());
    }
    void TearDown() override
    {
        // The model holds a pointer to the main() connection, so it is released before the base
        // class tears its session down.
        romaneio.reset();
        SessaoTest::TearDown();
    }
    std::unique_ptr<TRomaneio> modelo(korv::db::Connection& conexao)
    {
        SessaoRomaneio s;
        s.usuario = QStringLiteral("OPERADOR");
        s.grupo = 1;
        s.sigla = QStringLiteral("SAO");
        auto r = std::make_unique<TRomaneio>(&conexao, s);
        // The callbacks capture the fixture, so a model made here must not outlive it. Message
        // titles and the integer argument are ignored; only the text is kept, in the order shown.
        r->Tela.mensagem = [this](const QString& texto, const QString&, int) { mensagens << texto; };
        // confirma is read when the question is asked, not when the model is built, so a test can
        // switch between Yes and No on the same model.
        r->Tela.pergunta = [this](const QString& texto, const QString&) {
            perguntas << texto;
            return confirma;
        };
        return r;
    }
    // A saved manifest in transit with the dispatch notes SAO 1 and 2 and the pick-up 71.
    ChaveRomaneio gravado(TRomaneio& r)
    {
        // Follows the order of the screen: a new manifest, its driver, vehicle and operation, then
        // the documents one by one. The items are numbered in that order, so note 1 is item 1,
        // note 2 is item 2 and the pick-up is item 3.
        r.Incluir();
        r.QryRomaneio->fieldByName("CPF_MOTORISTA").setValue("52998224725");
        r.QryRomaneio->fieldByName("PLACA").setValue("KVT1A23");
        // FieldsLeftTellWhatIsWrong depends on this 10: it tries final readings of 5 and 20, one
        // on each side of it.
        r.QryRomaneio->fieldByName("ODOM_INICIAL").setValue(10);
        r.Operacao = QStringLiteral("1 - DISTRIBUIÇÃO URBANA");
        r.Localiza(TipoRemessa::NotaDespacho, "SAO", "1");
        r.Localiza(TipoRemessa::NotaDespacho, "SAO", "2");
        r.Localiza(TipoRemessa::Coleta, "SAO", "71");
        // EXPECT is used instead of ASSERT because the function returns a value, and the fatal
        // macros only compile in functions returning void. A failed save is therefore reported,
        // but the calling test goes on.
        EXPECT_EQ(r.QryRomaneioItem->recordCount(), 3) << mensagens.join(" | ").toStdString();
        EXPECT_TRUE(r.GravarClick()) << mensagens.join(" | ").toStdString();
        // Tests compare the whole message list, so anything said while saving is dropped here. The
        // list of questions is not cleared.
        mensagens.clear();
        return r.ChaveGravada;
    }
    QString texto(const QString& sql) { return valor(sql).toString(); }
    // The manifest, its items and its documents as one line, to compare before and after.
    QString retrato()
    {
        // Four parts joined by " | ": manifest status and arrival, items, notes, pick-up. An item
        // reads number, remanejar, realizada, code, so "1N--" is item 1 with N and nothing
        // recorded; "1R1" is note 1 with status R on manifest 1. The coalesce calls matter: in
        // SQL, joining a null makes the result null, so string_agg would skip that row or the
        // whole line would come back null.
        return texto(QStringLiteral(
            "select (select string_agg(status || coalesce(to_char(dt_chegada, 'HH24MI'), '-'), ',') from dbo.romaneio) || ' | ' || "
            "(select string_agg(num_item || remanejar || coalesce(realizada, '-') || coalesce(codigo_ocorr, '-'), ',' "
            "  order by num_item) from dbo.romaneioitem) || ' | ' || "
            "(select string_agg(numero_nd || status || coalesce(ext_cod_romaneio_distr::text, '-'), ',' order by numero_nd) "
            "  from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd in (1, 2)) || ' | ' || "
            "(select status || coalesce(numero_seq_rol::text, '-') from dbo.coleta where numero_coleta = 71)"));
    }

    std::unique_ptr<TRomaneio> romaneio;
    QStringList mensagens, perguntas;
    // Yes unless a test says otherwise.
    bool confirma = true;
};

TEST_F(RomaneioAlteracaoTest, AlterarIsRefusedOnLiquidatedAndReversedManifests)
{
    // The status is then forced by SQL, so the guard of Alterar() is exercised by itself, without
    // liquidating or reversing anything. 'E' and 'C' are refused with their own texts, 'L' is let
    // through. The trailing space of the two messages is part of the comparison.
    const ChaveRomaneio chave = gravado(*romaneio);
    struct Caso {
        const char* status;
        bool altera;
        QString mensagem;
    };
    const Caso casos[] = {{"E", false, QStringLiteral("Não é possível alterar. Romaneio já liquidado... ")},
                          {"C", false, QStringLiteral("Não é possível alterar. Romaneio estornado... ")},
                          {"L", true, QString()}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.status);
        runScript(QStringLiteral("update dbo.romaneio set status = '%1'").arg(QLatin1String(caso.status)));
        // The status was changed behind the model, so the manifest has to be read again before
        // Alterar() can see it.
        ASSERT_TRUE(romaneio->Abre(chave.grupo, chave.numero));
        mensagens.clear();
        EXPECT_EQ(romaneio->Alterar(), caso.altera);
        EXPECT_EQ(romaneio->Modo, caso.altera ? QStringLiteral("A") : QString());
        EXPECT_EQ(mensagens, caso.mensagem.isEmpty() ? QStringList() : QStringList{caso.mensagem});
        EXPECT_TRUE(romaneio->Aberto()) << "the manifest stays on screen";
        // Ends the change mode that the 'L' case enters, and leaves each pass without a change
        // pending.
        romaneio->Cancelar();
    }
}

TEST_F(RomaneioAlteracaoTest, ReversalFreesEveryDocumentAndClosesTheManifest)
{
    gravado(*romaneio);
    const QString emTransito = retrato();
    // section(" | ", 1) drops the first part, which holds the arrival time and so depends on the
    // clock. What remains says that no item is realised and that both notes and the pick-up are
    // with manifest 1.
    ASSERT_EQ(emTransito.section(" | ", 1), "1N--,2N--,3N-- | 1R1,2R1 | R1");

    // Refusals and a No change nothing.
    confirma = false;
    // The question is answered No, so Estorna() returns false after asking exactly once.
    EXPECT_FALSE(romaneio->Estorna());
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("Confirma o estorno?")});
    confirma = true;
    // With confirma back to true, the missing operation is the only reason left to refuse.
    // value(0) gives an empty string if no message came, so the test fails on the comparison
    // instead of on an index out of range.
    romaneio->Operacao.clear();
    EXPECT_FALSE(romaneio->Estorna());
    EXPECT_EQ(mensagens.value(0), "Informe a Operação!");
    // The full picture is compared here, first part included: neither attempt may have touched the
    // status or the arrival.
    EXPECT_EQ(retrato(), emTransito);

    romaneio->Operacao = QStringLiteral("1 - DISTRIBUIÇÃO URBANA");
    mensagens.clear();
    ASSERT_TRUE(romaneio->Estorna()) << mensagens.join(" | ").toStdString();
    EXPECT_EQ(texto("select status from dbo.romaneio"), "C");
    // Compared with the server's clock, with a minute of tolerance in either direction, since the
    // reversal and this query run at different moments.
    EXPECT_LE(valor("select abs(extract(epoch from dt_chegada - localtimestamp)) from dbo.romaneio").toDouble(), 60.0)
        << "arrived when reversed";
    // Every item goes from "N--" to "SN28": remanejar S, realizada N, occurrence 28. The documents
    // go from "R1" to "L-", free and without a link, so they can be placed on another manifest.
    EXPECT_EQ(retrato().section(" | ", 1), "1SN28,2SN28,3SN28 | 1L-,2L- | L-");
    EXPECT_EQ(romaneio->Modo, "A") << "the screen stays in change mode until Cancelar";
    EXPECT_EQ(romaneio->QryRomaneio->fieldByName("STATUS").asString(), "C");

    mensagens.clear();
    // The same model is still in change mode, but its manifest now has status 'C', and that is
    // enough for a second reversal to be refused.
    EXPECT_FALSE(romaneio->Estorna());
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Impossível estornar R.O.L. já liquidado.")});
}

// A reversal whose session dies while it waits on a document another workstation holds leaves
// the manifest, its items and its documents as they were.
TEST_F(RomaneioAlteracaoTest, AReversalKilledMidwayLeavesNothing)
{
    const ChaveRomaneio chave = gravado(*romaneio);
    const QString antes = retrato();
    // A second connection holds the row lock on pick-up 71 in an open transaction. The reversal
    // has to update that row, so it stops there with part of its work done, which is the moment
    // the test needs.
    auto bloqueio = std::make_unique<korv::db::Connection>(main().settings());
    bloqueio->execute(QStringLiteral("begin"));
    bloqueio->execute(QStringLiteral("select 1 from dbo.coleta where numero_coleta = 71 for update"));

    // pid and fim are atomic because both threads use them while running. estornou is a plain bool
    // since it is read only after join(); it starts as true so that a thread that never gets an
    // answer from Estorna() fails the test.
    std::atomic<int> pid{0};
    std::atomic<bool> fim{false};
    bool estornou = true;
    // The other workstation needs its own connection, as the session is going to be killed, and
    // its own model with a question callback that leaves the fixture's lists alone, because it
    // runs on another thread.
    std::thread estacao([&] {
        korv::db::Connection conexao(main().settings());
        entraNoBanco(conexao, 1, QStringLiteral("OUTRO"));
        SessaoRomaneio s;
        s.usuario = QStringLiteral("OUTRO");
        s.grupo = 1;
        TRomaneio outro(&conexao, s);
        outro.Tela.pergunta = [](const QString&, const QString&) { return true; };
        outro.Abre(chave.grupo, chave.numero);
        outro.Operacao = QStringLiteral("1 - DISTRIBUIÇÃO URBANA");
        // Published before Estorna(), which will block: the main thread needs the backend's number
        // to watch it and then to end it.
        pid = conexao.queryValue(QStringLiteral("select pg_backend_pid()")).toInt();
        estornou = outro.Estorna();
        fim = true;
    });
    bool esperando = false;
    // Polls every 10 ms for up to 500 rounds, about 5 s plus the queries, and gives up early if
    // the reversal finishes without waiting.
    for (int i = 0; i < 500 && !esperando && !fim; ++i) {
        QThread::msleep(10);
        // pid stays 0 until the station has connected, so nothing is looked up before that. A wait
        // event of type 'Lock' shows that the backend is really blocked, where a fixed sleep would
        // only make it likely.
        esperando = pid > 0 && adminValue(QStringLiteral("select count(*) from pg_stat_activity where wait_event_type = 'Lock' "
                                                         "and pid = %1").arg(pid.load())).toInt() > 0;
    }
    ASSERT_TRUE(esperando) << "the reversal waits on the pick-up";
    // Ending the backend makes the server roll back its open transaction. It has to happen while
    // the row is still locked: released earlier, the lock would let the reversal run to its end.
    runScript(QStringLiteral("select pg_terminate_backend(%1)").arg(pid.load()));
    // The thread ends once Estorna() has returned on the broken connection. Only then may estornou
    // be read, and the blocking transaction closed.
    estacao.join();
    bloqueio->execute(QStringLiteral("rollback"));
    EXPECT_FALSE(estornou);
    EXPECT_EQ(retrato(), antes);
}

// A save that did not complete leaves its manifest marked 'ERRO': once no session holds it, opening
// it puts its documents' links in line with its items.
TEST_F(RomaneioAlteracaoTest, AnIncompleteSaveIsSetRightWhenTheManifestIsOpenedAgain)
{
    const ChaveRomaneio chave = gravado(*romaneio);
    // Imitates a save that stopped halfway, with documents contradicting items in both directions:
    // item 2 is marked remanejar 'S' while its note is still linked, and note 1 and the pick-up
    // are free although their items still count them in.
    runScript("update dbo.romaneio set status_transacao = 'ERRO';"
              "update dbo.romaneioitem set remanejar = 'S' where num_doc = '2';"
              "update dbo.nota_despacho set status = 'L', ext_sig_empresa_romaneio_distr = null, ext_cod_romaneio_distr = null, "
              "  ext_cod_romaneio_distr_item = null where cod_grupoempresa = 1 and numero_nd = 1;"
              "update dbo.coleta set status = 'L', cod_grp_emp_rol = null, numero_seq_rol = null, numero_seq_rol_item = null");
    const QString quebrado = retrato();
    ASSERT_EQ(quebrado.section(" | ", 2), "1L-,2R1 | L-");

    // Another session takes the semaphore named after the manifest, for example "Romaneio 1-1", as
    // a save in progress would. Pesquisa() still opens the manifest, but must leave the links and
    // the 'ERRO' mark alone, since they may belong to work not yet finished.
    auto outra = std::make_unique<korv::db::Connection>(main().settings());
    outra->execute(QStringLiteral("select dbo.semaforo_adquire(:n)"),
                   {QStringLiteral("Romaneio %1-%2").arg(chave.grupo).arg(chave.numero)});
    ASSERT_TRUE(romaneio->Pesquisa(chave.grupo, chave.numero));
    EXPECT_EQ(retrato(), quebrado) << "still held by a session saving it";
    EXPECT_EQ(texto("select status_transacao from dbo.romaneio"), "ERRO");

    // Closing the connection gives the semaphore up, but the server may take a moment to end the
    // backend. The loop waits up to 200 rounds of 10 ms for the advisory locks to disappear,
    // otherwise the next Pesquisa() could still find the manifest held.
    outra.reset();
    for (int i = 0; i < 200 && valor(QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' "
                                                    "and objsubid = 1")).toInt() > 0; ++i)
        QThread::msleep(10);
    ASSERT_TRUE(romaneio->Pesquisa(chave.grupo, chave.numero));
    // The items decide. "1L-,2R1 | L-" becomes "1R1,2L- | R1": note 1 and the pick-up are linked
    // again, and note 2, whose item is marked 'S', is let go.
    EXPECT_EQ(retrato().section(" | ", 2), "1R1,2L- | R1");
    EXPECT_EQ(texto("select status_transacao from dbo.romaneio"), "OK");
}

// The MDF-e of a manifest is prepared in the database: one open MDF-e per manifest, numbered per
// branch, with a 44-digit key whose last digit checks the others; the session's user records it.
TEST_F(RomaneioAlteracaoTest, MdfeIsPreparedOnceWithACheckedKeyForTheSessionsUser)
{
    const ChaveRomaneio chave = gravado(*romaneio);
    // Clearing the number table as well makes the numbering start again, so the test can expect
    // 000000001 and then 000000002.
    runScript("delete from dbo.mdfe; delete from dbo.mdfe_numero");
    // One line with id, message and key, split on '|' into positions 0, 1 and 2. The coalesce
    // calls keep the three parts present when a refusal brings no id or key. Every texto(gera)
    // runs the procedure again, which is how reuse is tested below.
    const QString gera = QStringLiteral("select coalesce(ret_id_mdfe::text, '') || '|' || ret_msg || '|' || coalesce(ret_cd_mdfe, '') "
                                        "from dbo.stored_gerar_mdfe_por_rol(%1, %2, 999)").arg(chave.grupo).arg(chave.numero);
    EXPECT_EQ(texto(QStringLiteral("select dbo.stored_rol_verifica_mdfe(%1, %2)").arg(chave.grupo).arg(chave.numero)), "");
    const QStringList primeira = texto(gera).split('|');
    ASSERT_EQ(primeira.size(), 3) << texto(gera).toStdString();
    const QString chaveMdfe = primeira[2];
    ASSERT_EQ(chaveMdfe.size(), 44);
    // Fixed positions of the key: state in 0-1, CNPJ in 6-19, model 58 in 20-21, the nine-digit
    // number in 25-33 and the check digit in 43.
    EXPECT_EQ(chaveMdfe.mid(0, 2), "35") << "the branch's state";
    EXPECT_EQ(chaveMdfe.mid(6, 14), "01234567000101") << "its CNPJ";
    EXPECT_EQ(chaveMdfe.mid(20, 2), "58");
    EXPECT_EQ(chaveMdfe.mid(25, 9), "000000001");
    // Modulo 11 over the first 43 digits, from right to left, with weights 2 to 9 repeating: index
    // 42 weighs 2, index 35 weighs 9, index 34 weighs 2 again. The check digit is 11 minus the
    // remainder, or 0 for remainders 0 and 1: a remainder of 4 gives 7, while a remainder of 1
    // would give 10, which is not one digit.
    int soma = 0;
    for (int i = 42, peso = 2; i >= 0; --i, peso = peso == 9 ? 2 : peso + 1)
        soma += (chaveMdfe[i].unicode() - '0') * peso;
    EXPECT_EQ(chaveMdfe[43].unicode() - '0', soma % 11 < 2 ? 0 : 11 - soma % 11);
    EXPECT_EQ(texto(gera).split('|').value(2), chaveMdfe) << "the open one is reused";
    EXPECT_EQ(texto("select usua_inclusao from dbo.mdfe"), "OPERADOR");

    // Situation 9 takes the MDF-e out of the open ones, so the next call must create a new row
    // instead of returning the first key.
    runScript("update dbo.mdfe set id_situacao = 9");
    const QString segunda = texto(gera).split('|').value(2);
    EXPECT_NE(segunda, chaveMdfe);
    EXPECT_EQ(segunda.mid(25, 9), "000000002") << "a closed one makes way for the next number";
    // The second MDF-e is closed too, so there is no open one to return, and the refusal comes
    // from the reversed manifest. The count of 2 confirms that the refused call added no row.
    runScript("update dbo.mdfe set id_situacao = 9; update dbo.romaneio set status = 'C'");
    EXPECT_EQ(texto(gera).split('|').value(1), QStringLiteral("O Romaneio %1-%2 foi estornado: não tem MDF-e.").arg(chave.grupo).arg(chave.numero));
    EXPECT_EQ(valor("select count(*) from dbo.mdfe").toInt(), 2) << "nothing written for a refusal";

    // An AWB by road: refused without dispatch notes, then prepared for the session's branch and
    // kept on the AWB; one authorised is told apart, and issued again.
    runScript("delete from dbo.awb_nds where sig_transportadora = 'CAN'; delete from dbo.awb where sig_transportadora = 'CAN';"
              "insert into dbo.awb (awb, sig_transportadora, tp_awb, status, placa_veiculo, cpf_motorista) "
              "values ('95700054321', 'CAN', 'A', 'T', 'KVT1A23', '52998224725')");
    // Here the key comes first and the message second, unlike gera. A refusal therefore starts
    // with the separator, as in "|O AWB não carrega documentos fiscais.".
    const QString geraAwb = QStringLiteral("select coalesce(ret_cd_mdfe, '') || '|' || ret_msg "
                                           "from dbo.stored_gerar_mdfe_por_awb('CAN', '95700054321')");
    EXPECT_EQ(texto(geraAwb), "|O AWB não carrega documentos fiscais.");
    runScript("insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) "
              "values ('95700054321', 'CAN', 1, 1)");
    const QString chaveAwb = texto(geraAwb).section('|', 0, 0);
    ASSERT_EQ(chaveAwb.size(), 44) << texto(geraAwb).toStdString();
    // The key is written to the AWB row as well, and a second call returns that same key instead
    // of numbering another MDF-e.
    EXPECT_EQ(texto("select cd_mdfe from dbo.awb where sig_transportadora = 'CAN'"), chaveAwb);
    EXPECT_EQ(texto(geraAwb).section('|', 0, 0), chaveAwb);
    // Only the MDF-e whose key is on the AWB is changed; the two of the manifest keep their
    // situation.
    runScript("update dbo.mdfe set id_situacao = 3 where cd_mdfe in (select cd_mdfe from dbo.awb)");
    EXPECT_EQ(texto("select dbo.stored_awb_verifica_mdfe('CAN', '95700054321', 'KVT1A23', '52998224725')"),
              "MDF-e já registrado!");
    // The MDF-e is still registered at this point, yet the answer is about the vehicle: an unknown
    // plate is reported ahead of an existing MDF-e.
    EXPECT_EQ(texto("select dbo.stored_awb_verifica_mdfe('CAN', '95700054321', 'ZZZ9Z99', '52998224725')"),
              "Veículo do AWB não cadastrado.");
}

// The MDF-e through the web application's stand-in answers: an authorised first answer is shown
// at once; otherwise two more requests 3 s and 1 s apart, the last one deciding; an authorised
// answer without its key, the closing and the view of the last MDF-e.
TEST_F(RomaneioAlteracaoTest, MdfeIssueRetriesShowsItsDamdfeAndClosesFromTheLog)
{
    const ChaveRomaneio chave = gravado(*romaneio);
    runScript("delete from dbo.mdfe; delete from dbo.mdfe_numero");
    QTemporaryDir pasta;
    // Sends the documents written by the model to a temporary folder, removed when the test ends.
    // It has to be set before the first issue.
    qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
    QStringList pedidos;
    QList<int> esperas;
    std::deque<QString> respostas;
    // Replaces the process-wide function that fetches a page. Each address is recorded and the
    // prepared answers are handed out in order; when they run out, the answer is empty.
    const auto buscaOriginal = std::exchange(BuscaMdfe(), [&](const QString& url) {
        pedidos << url;
        QString r = respostas.empty() ? QString() : respostas.front();
        if (!respostas.empty())
            respostas.pop_front();
        return r;
    });
    // The waits are recorded and not performed, so the 3 s and 1 s pauses can be checked without
    // spending them.
    const auto esperaOriginal = std::exchange(EsperaMdfe(), [&](int ms) { esperas << ms; });
    // Both replacements refer to local variables of this test, so they must be undone before those
    // are destroyed. The guard is declared after them and therefore runs first, also when an
    // ASSERT leaves the test early.
    auto restaura = qScopeGuard([&] {
        BuscaMdfe() = buscaOriginal;
        EsperaMdfe() = esperaOriginal;
    });
    QStringList mostrados;
    romaneio->Tela.mostraDocumento = [&](const QString& arquivo) { mostrados << arquivo; };
    // An authorised answer (cStat 100) for key k. With comChave false only the chMDFe element of
    // the protocol is left out; the key still appears in the Id attribute and in the QR code
    // address.
    auto autorizado = [](const QString& k, bool comChave = true) {
        return QStringLiteral("<mdfeProc><MDFe><infMDFe Id=\"MDFe%1\"><ide><mod>58</mod><serie>1</serie><nMDF>1</nMDF>"
                              "<dhEmi>2026-12-19T10:00:00</dhEmi><UFIni>SP</UFIni><UFFim>SP</UFFim></ide>"
                              "<emit><CNPJ>01234567000101</CNPJ><xNome>KORVELTA SAO</xNome></emit>"
                              "<infModal><rodo><veicTracao><placa>KVT1A23</placa><condutor><xNome>JOSE</xNome>"
                              "<CPF>52998224725</CPF></condutor></veicTracao></rodo></infModal>"
                              "<infDoc><infMunDescarga><infNFe><chNFe>35261201234567000101550010000000011000000010</chNFe>"
                              "</infNFe></infMunDescarga></infDoc><tot><qNFe>1</qNFe><vCarga>1500.00</vCarga></tot>"
                              "</infMDFe><infMDFeSupl><qrCodMDFe>https://consulta?chMDFe=%1</qrCodMDFe></infMDFeSupl></MDFe>"
                              "<protMDFe><infProt>%2<cStat>100</cStat><nProt>135260000000001</nProt></infProt></protMDFe>"
                              "</mdfeProc>")
            .arg(k, comChave ? QStringLiteral("<chMDFe>") + k + QStringLiteral("</chMDFe>") : QString());
    };
    // Prepared here so that the test knows the key in advance. The open MDF-e is reused, so the
    // issue below works on this same key.
    const QString k = texto(QStringLiteral("select ret_cd_mdfe from dbo.stored_gerar_mdfe_por_rol(%1, %2)")
                                .arg(chave.grupo).arg(chave.numero));

    respostas = {autorizado(k)};
    ASSERT_TRUE(romaneio->GeraMDFeRomaneio(chave.grupo, chave.numero)) << mensagens.join(" | ").toStdString();
    EXPECT_EQ(pedidos.size(), 1);
    EXPECT_TRUE(pedidos[0].contains(QStringLiteral("korvctrl/mdfe/mdfe.aspx?session=")));
    EXPECT_TRUE(pedidos[0].endsWith(QStringLiteral("&grpRol=%1&nrRol=%2").arg(chave.grupo).arg(chave.numero)));
    // An authorised first answer ends the issue: one request and no pause at all.
    EXPECT_TRUE(esperas.isEmpty());
    ASSERT_EQ(mostrados.size(), 1);
    EXPECT_TRUE(mostrados[0].endsWith(QStringLiteral("/MDFe/") + k + QStringLiteral(".pdf")));
    // Opening the file and reading its first bytes proves that a PDF was written, not just that a
    // path was passed to the screen.
    QFile pdf(mostrados[0]);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF")) << "the DAMDFE";

    // Not authorised at first: the second answer is not examined, the third is.
    pedidos.clear();
    // The authorised answer is deliberately placed second, where it must not count: the third,
    // still 105, decides, and the issue fails after three requests.
    respostas = {QStringLiteral("<cStat>105</cStat>"), autorizado(k), QStringLiteral("<cStat>105</cStat>")};
    mensagens.clear();
    EXPECT_FALSE(romaneio->GeraMDFeRomaneio(chave.grupo, chave.numero));
    EXPECT_EQ(pedidos.size(), 3);
    EXPECT_EQ(esperas, (QList<int>{3000, 1000}));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Não foi possível autorizar o MDF-e! Por favor tente novamente em "
                                                    "alguns segundos.")});
    // Authorised but without its chMDFe, so the issue fails with another message than a missing
    // authorisation. The key in the Id attribute is not accepted in its place.
    respostas = {autorizado(k, false)};
    mensagens.clear();
    EXPECT_FALSE(romaneio->GeraMDFeRomaneio(chave.grupo, chave.numero));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Não foi possível gerar o MDF-e!")});

    // The last authorised one is shown from the log; a row of another reason type closes nothing.
    pedidos.clear();
    mostrados.clear();
    romaneio->VisualizarMDFe();
    EXPECT_TRUE(pedidos.isEmpty()) << "none authorised yet";
    // Viewing needs both changes: the MDF-e in situation 3 and a log row with reason type 24.
    // Before them VisualizarMDFe() sent no request.
    runScript("update dbo.mdfe set id_situacao = 3;"
              "insert into dbo.mdfe_motivo_log (id_mdfe, usuario, ds_motivo, id_tp_motivo) "
              "select id_mdfe, 'WEB', 'MDF-e autorizado', 24 from dbo.mdfe");
    respostas = {autorizado(k)};
    romaneio->VisualizarMDFe();
    ASSERT_EQ(pedidos.size(), 1);
    // The view asks for the document by its key, not by manifest number.
    EXPECT_TRUE(pedidos[0].endsWith(QStringLiteral("&ca=") + k));
    EXPECT_EQ(mostrados.size(), 1);

    romaneio->MdfeShow();
    EXPECT_EQ(romaneio->QryROLCancelamento->recordCount(), 1);
    pedidos.clear();
    perguntas.clear();
    // A reason type of 23, or null, must stop before the question and before any request. Only 24,
    // below, goes on to close the MDF-e.
    romaneio->EncerraMDFeRomaneio(23);
    romaneio->EncerraMDFeRomaneio(korv::db::Variant());
    EXPECT_TRUE(perguntas.isEmpty() && pedidos.isEmpty());
    respostas = {QStringLiteral("MDF-e encerrado com sucesso.")};
    mensagens.clear();
    // confirma is still true, so the closing is sent, with both the manifest and the key in its
    // address. The text of the answer is shown to the user as it came.
    romaneio->EncerraMDFeRomaneio(24);
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("Encerrar MDF-e?")});
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_TRUE(pedidos[0].endsWith(QStringLiteral("&grpRol=%1&nrRol=%2&ca=%3&ac=encerrar").arg(chave.grupo).arg(chave.numero).arg(k)));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("MDF-e encerrado com sucesso.")});
}

// The freight authorisation of the values tab: the last one of the manifest, whose page opens in
// the browser; without one the button does nothing.
TEST_F(RomaneioAlteracaoTest, FreightAuthorisationShowsTheLastOneAndOpensItsPage)
{
    const ChaveRomaneio chave = gravado(*romaneio);
    QStringList paginas;
    // Page addresses are collected and no browser is opened. The guard puts the original opener
    // back before paginas goes out of scope.
    const auto abridor = std::exchange(AbridorPaginasWeb(), [&paginas](const QString& url) { paginas << url; });
    auto restaura = qScopeGuard([&] { AbridorPaginasWeb() = abridor; });
    // The manifest has no authorisation yet: opening the list finds nothing and the button must
    // open no page.
    romaneio->AbreAutorizacaoFrete();
    romaneio->ImprimirDacteClick();
    EXPECT_TRUE(paginas.isEmpty());
    // Two authorisations for the same manifest, inserted in this order, so the one expected is
    // that of 'DIRETOR'. The id in the page address is compared with the row shown, not with a
    // fixed number.
    runScript(QStringLiteral("insert into dbo.autoriza_romaneio (cod_grp_emp_origem, numero_seq, ds_usuaautorizarol, "
                             "vl_freteterceiro, tp_autorizado) values (%1, %2, 'GERENTE', 300, 'N'), (%1, %2, 'DIRETOR', 350, 'S')")
                  .arg(chave.grupo).arg(chave.numero));
    ASSERT_TRUE(romaneio->Abre(chave.grupo, chave.numero));
    romaneio->AbreAutorizacaoFrete();
    EXPECT_EQ(romaneio->QryAutorizaRomaneio->fieldByName("DS_USUAAUTORIZAROL").asString(), "DIRETOR");
    romaneio->ImprimirDacteClick();
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("autorizaROL.asp?session=")));
    EXPECT_TRUE(paginas[0].endsWith(QStringLiteral("&id=") + romaneio->QryAutorizaRomaneio->fieldByName("ID_AUTORIZAROL").asString()));
}

// Fields left that say at once what is wrong: an unknown branch or carrier sigla, a final reading
// below the initial one, no freight for a hired driver.
TEST_F(RomaneioAlteracaoTest, FieldsLeftTellWhatIsWrong)
{
    struct Caso {
        TipoRemessa tipo;
        const char* sigla;
        QString recusa;
    } casos[] = {
        {TipoRemessa::NotaDespacho, "XYZ", QStringLiteral("Sigla do GrupoEmpresa Inválida!")},
        {TipoRemessa::Coleta, "sao", QString()},
        {TipoRemessa::ConhecimentoAereo, "ZZZ", QStringLiteral("Sigla de Transportadora Inválida!")},
        {TipoRemessa::ConhecimentoAereo, "CAN", QString()},
        {TipoRemessa::Dtr, "ZZZ", QString()},
        {TipoRemessa::NotaDespacho, " ", QString()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.sigla);
        mensagens.clear();
        // Which list the sigla is looked up in depends on the document type: "ZZZ" is refused for
        // an AWB and accepted for a Dtr. Lower case "sao" is found, and a blank one is not an
        // error. An accepted sigla must also produce no message.
        EXPECT_EQ(romaneio->SaidaGrupo(caso.tipo, QLatin1String(caso.sigla)), caso.recusa.isEmpty());
        EXPECT_EQ(mensagens, caso.recusa.isEmpty() ? QStringList() : QStringList{caso.recusa});
    }

    gravado(*romaneio);
    QStringList focos, abas;
    romaneio->Tela.foco = [&focos](const QString& campo) { focos << campo; };
    romaneio->Tela.mostraAba = [&abas](const QString& aba) { abas << aba; };
    ASSERT_TRUE(romaneio->Alterar());
    // Against the initial reading of 10, a final one of 5 gives one message and sends the focus
    // back to the field; 20 gives neither. That is why focos holds a single entry after both
    // passes.
    for (const int final : {5, 20}) {
        mensagens.clear();
        romaneio->QryRomaneio->edit();
        romaneio->QryRomaneio->fieldByName("ODOM_FINAL").setValue(final);
        romaneio->SaidaOdometroFinal();
        EXPECT_EQ(mensagens.size(), final < 10 ? 1 : 0) << final;
    }
    EXPECT_EQ(focos, QStringList{QStringLiteral("ODOM_FINAL")});
    mensagens.clear();
    // gravado() enters no freight, so for driver type "T" leaving the field warns and brings the
    // "Valores" tab to the front.
    romaneio->TpMotorista = QStringLiteral("T");
    romaneio->SaidaFrete();
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Informe o valor do frete.")});
    EXPECT_EQ(abas, QStringList{QStringLiteral("Valores")});
}

TEST_F(RomaneioAlteracaoTest, PeriodsAreCheckedKeptAndRemovedAtOnce)
{
    gravado(*romaneio);
    korv::db::Dataset& carga = *romaneio->QryRomaneioCarregamento;
    ASSERT_TRUE(carga.isActive());
    // The false argument selects the loading list: the periods added below land in
    // romaneio_carregamento, and romaneio_descarregamento stays empty.
    EXPECT_FALSE(romaneio->RemovePeriodo(false)) << "nothing to remove";

    struct Caso {
        const char* inicio;
        const char* termino;
        const char* chegada;
        QString recusa;
    };
    // The order matters, since each accepted period is there for the next cases. A blank arrival
    // mask and 31 February are invalid data, and a start after the end is refused. Once
    // 08:00-09:00 is kept, 08:30-10:00 overlaps it, but 09:00-10:00 is accepted: a period may
    // start exactly when another ends.
    const Caso casos[] = {
        {"10/03/2026 08:00", "10/03/2026 09:00", "  /  /       :  ", QStringLiteral("Dados inválidos!")},
        {"31/02/2026 08:00", "10/03/2026 09:00", "10/03/2026 07:50", QStringLiteral("Dados inválidos!")},
        {"10/03/2026 09:00", "10/03/2026 08:00", "10/03/2026 07:50",
         QStringLiteral("O início do período deve ser anterior ao seu término.")},
        {"10/03/2026 08:00", "10/03/2026 09:00", "10/03/2026 07:50", QString()},
        {"10/03/2026 08:30", "10/03/2026 10:00", "10/03/2026 07:50",
         QStringLiteral("O período informado coincide com outro período já registrado para o romaneio.")},
        {"10/03/2026 09:00", "10/03/2026 10:00", "10/03/2026 08:55", QString()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.inicio);
        mensagens.clear();
        EXPECT_EQ(romaneio->AdicionaPeriodo(false, caso.inicio, caso.termino, caso.chegada, "10/03/2026 10:30"),
                  caso.recusa.isEmpty());
        EXPECT_EQ(mensagens, caso.recusa.isEmpty() ? QStringList() : QStringList{caso.recusa});
    }
    EXPECT_EQ(carga.recordCount(), 2);
    // Read straight from the table, with no GravarClick() in between: the periods are written as
    // soon as they are added, with the user of the session.
    EXPECT_EQ(texto("select string_agg(to_char(dt_inicio, 'HH24MI') || '-' || to_char(dt_termino, 'HH24MI') || ' ' || "
                    "to_char(dt_chegada_efetiva, 'HH24MI') || '/' || to_char(dt_saida_efetiva, 'HH24MI') || ' ' || usua_inclusao, "
                    "',' order by dt_inicio) from dbo.romaneio_carregamento"),
              "0800-0900 0750/1030 OPERADOR,0900-1000 0855/1030 OPERADOR");
    EXPECT_EQ(valor("select count(*) from dbo.romaneio_descarregamento").toInt(), 0) << "the other tab's list is apart";

    // RemovePeriodo() works on the current row, so the cursor is placed on the 08:00 period first.
    carga.first();
    EXPECT_TRUE(romaneio->RemovePeriodo(false));
    EXPECT_EQ(carga.recordCount(), 1);
    EXPECT_EQ(texto("select to_char(dt_inicio, 'HH24MI') || ' ' || to_char(dt_chegada_efetiva, 'HH24MI') "
                    "from dbo.romaneio_carregamento"),
              "0900 0855") << "the period left keeps its own effective dates";
}

// Ten items of the manifest 1-700, as the liquidation grid's views and computed fields see them.
class RomaneioGradeTest : public RomaneioAlteracaoTest {
public:
    void SetUp() override
    {
        RomaneioAlteracaoTest::SetUp();
        // Item 1 has no code; 2 and 4 have 13; 3 and 5 have 51; 6 to 10 have 50. Item 4 is also
        // written off by handheld and item 5 carries a liquidation error. The expected lists of
        // the views below come from this layout, so changing it means recalculating them.
        runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, tp_oper, "
                  "  id_operacao) values (1, 700, 'KVT1A23', '52998224725', localtimestamp(0) - interval '3 days', 'L', 'C', 1);"
                  "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, "
                  "  tipo_doc, remanejar, sigla_origem) select 1, 700, n, 1, (900 + n)::text, 'E', 'N', 'SAO' "
                  "from generate_series(1, 10) n;"
                  "update dbo.romaneioitem set codigo_ocorr = '13' where numero_seq = 700 and num_item in (2, 4);"
                  "update dbo.romaneioitem set codigo_ocorr = '51' where numero_seq = 700 and num_item in (3, 5);"
                  "update dbo.romaneioitem set baixa_wap = true where numero_seq = 700 and num_item = 4;"
                  "update dbo.romaneioitem set cm_erro_liquidacao = 'AWB não baixado' where numero_seq = 700 and num_item = 5;"
                  "update dbo.romaneioitem set codigo_ocorr = '50' where numero_seq = 700 and num_item > 5;");
        ASSERT_TRUE(romaneio->Abre(1, 700));
    }
    QString visiveis()
    {
        // Walks the dataset to its end, so the cursor no longer stands on an item afterwards.
        // Callers have to position it again before editing.
        QStringList itens;
        korv::db::Dataset& i = *romaneio->QryRomaneioItem;
        for (i.first(); !i.eof(); i.next())
            itens << i.fieldByName("NUM_ITEM").asString();
        return itens.join(',');
    }
    QString campo(int item, const char* nome)
    {
        // Leaves the cursor on the item asked for. Several tests rely on that: a call to campo()
        // also chooses the row the next model call works on.
        korv::db::Dataset& i = *romaneio->QryRomaneioItem;
        EXPECT_TRUE(i.locate(QStringLiteral("NUM_ITEM"), item));
        return i.fieldByName(QLatin1String(nome)).asString();
    }
};

TEST_F(RomaneioGradeTest, ViewsByCodeHandheldWriteOffAndLiquidationError)
{
    // The views overlap. Item 5 has a code and an error, so it appears in all six. Item 4 has code
    // 13, but being written off by handheld it counts as made and still to confirm, and is missing
    // from the confirmed ones.
    const std::pair<FiltroItens, const char*> vistas[] = {
        {FiltroItens::Todos, "1,2,3,4,5,6,7,8,9,10"}, {FiltroItens::NaoConferidas, "1,4,5"},
        {FiltroItens::Conferidas, "2,3,5,6,7,8,9,10"}, {FiltroItens::Efetuadas, "2,4,5"},
        {FiltroItens::ComOcorrencia, "3,5,6,7,8,9,10"},  {FiltroItens::SemPosicao, "1,5"}};
    // Browsing, each view is read again; while changing, the rows read are shown or hidden.
    for (const bool alterando : {false, true}) {
        if (alterando)
            ASSERT_TRUE(romaneio->Alterar());
        for (const auto& [vista, esperado] : vistas) {
            SCOPED_TRACE(testing::Message() << (alterando ? "changing " : "browsing ") << int(vista));
            romaneio->FiltraItens(vista);
            EXPECT_EQ(visiveis(), QLatin1String(esperado));
        }
    }
    romaneio->Cancelar();
    // The last view of the loop was SemPosicao, which shows 1 and 5. Getting 1, 4 and 5 therefore
    // shows that opening the items on this tab chose its own view.
    romaneio->AbaLiquidacao = true;
    romaneio->AbreItensRomaneio();
    EXPECT_EQ(visiveis(), "1,4,5") << "the liquidation tab starts with the items still to confirm";
    // Typed in the view before Alterar: kept, not read again.
    romaneio->QryRomaneioItem->first();
    romaneio->QryRomaneioItem->edit();
    romaneio->QryRomaneioItem->fieldByName("NOME_RECEBEDOR").setValue("PORTARIA");
    romaneio->QryRomaneioItem->post();
    ASSERT_TRUE(romaneio->Alterar());
    EXPECT_EQ(campo(1, "NOME_RECEBEDOR"), "PORTARIA");
    romaneio->Cancelar();
    romaneio->AbaLiquidacao = false;
    romaneio->AbreItensRomaneio();
    EXPECT_EQ(visiveis(), "1,2,3,4,5,6,7,8,9,10");
}

TEST_F(RomaneioGradeTest, PeriodAddressLineUrgencyAndSolution)
{
    // Item 2 runs from 10 March 23:50 to 12 March 00:20, that is 24 h 30 min, to show what happens
    // beyond a day. Items 1 and 2 are emitted at 00:01 today and 23:59 yesterday, two minutes
    // apart but on different days.
    runScript("update dbo.romaneioitem set dt_chegada = date_trunc('day', localtimestamp) + time '10:15', "
              "  dt_realizada = date_trunc('day', localtimestamp) + time '10:40', dt_emissao = date_trunc('day', localtimestamp) "
              "  + time '00:01', prefixo = 'AB1', endereco = 'RUA A', bairro = 'CENTRO', cidade = 'SÃO PAULO', "
              "  destinatario = 'JOSÉ', sac = 'R' where numero_seq = 700 and num_item = 1;"
              "update dbo.romaneioitem set dt_chegada = timestamp '2026-03-10 23:50', dt_realizada = timestamp '2026-03-12 00:20', "
              "  dt_emissao = date_trunc('day', localtimestamp) - interval '1 minute', endereco = 'RUA B' "
              "where numero_seq = 700 and num_item = 2;"
              "update dbo.romaneioitem set dt_realizada = localtimestamp, dt_emissao = localtimestamp - interval '2 days' "
              "where numero_seq = 700 and num_item = 3");
    // The rows were changed behind the model, so they are read again before the computed fields
    // are checked.
    romaneio->AbreItensRomaneio();
    EXPECT_EQ(campo(1, "PERIODO"), "00:25");
    EXPECT_EQ(campo(2, "PERIODO"), "00:30") << "whole days dropped";
    EXPECT_EQ(campo(3, "PERIODO"), "00:00") << "no arrival";
    EXPECT_EQ(campo(1, "END_BAIRRO_CID"), QString::fromUtf8("|  AB1 |  RUA A-CENTRO-SÃO PAULO         |   JOSÉ"));
    // Empty parts keep their separators: without district and city the address is "RUA B--", and
    // the missing prefix leaves no section of its own.
    EXPECT_EQ(campo(2, "END_BAIRRO_CID"), "|  RUA B--         |   ");
    // Items 1 and 2 together yield a single "***", so just one of the two is marked. The calendar
    // day decides, not the hours elapsed.
    EXPECT_EQ(campo(1, "PRIORIDADE") + campo(2, "PRIORIDADE") + ' ' + campo(3, "PRIORIDADE"), "*** ***")
        << "today, yesterday at 23:59, two days ago";
    EXPECT_EQ(campo(1, "SOLUCAO"), "REPROGRAMADA");
    EXPECT_EQ(campo(2, "SOLUCAO"), "");
}

TEST_F(RomaneioGradeTest, PostalDeliveryMarksTheItemAndTheFollowingOnes)
{
    ASSERT_TRUE(romaneio->Alterar());
    // All ten items are listed in order, so record 5 is item 5.
    romaneio->QryRomaneioItem->setRecNo(5);
    romaneio->MarcaEntregaCorreio();
    QStringList linhas;
    for (int n = 1; n <= 10; ++n)
        linhas << campo(n, "CODIGO_OCORR") + campo(n, "REALIZADA") + campo(n, "NOME_RECEBEDOR");
    // "49SSEDEX" is code 49, realizada S and receiver SEDEX. Items 5 to 10 lose the 51 and 50 they
    // had, and items 1 to 4, above the current row, stay as they were.
    EXPECT_EQ(linhas.join(','), ",13,51,13,49SSEDEX,49SSEDEX,49SSEDEX,49SSEDEX,49SSEDEX,49SSEDEX");
    // The last campo() call left the cursor on item 10, so this looks at the last item marked.
    EXPECT_FALSE(romaneio->QryRomaneioItem->fieldByName("DT_REALIZADA").isNull());
}

// "Realizada" 'N' asks the occurrence type among those of the document's kind; a code outside the
// type is refused; a code with a mandatory comment adds it to the notes once.
TEST_F(RomaneioGradeTest, RealisationTypesCodesAndTheMandatoryCommentOnce)
{
    // Adds a type that applies to pick-ups only and owns code 60, to have a type that a dispatch
    // note must not be offered and a code outside its own. Code 51 receives the mandatory comment.
    runScript("insert into dbo.ocorrencia_tipo (ds_tp_ocorr, aplica_em_coleta) values ('SÓ COLETAS', true);"
              "insert into dbo.codocorrencia_tipo select '60', id_tp_ocorr from dbo.ocorrencia_tipo "
              "where ds_tp_ocorr = 'SÓ COLETAS';"
              "update dbo.codocorrencia set cm_obrigatorio = 'CONFIRMAR ENDEREÇO COM O CLIENTE' where codigo = '51'");
    QStringList tiposOferecidos, codigosOferecidos;
    int notas = 0;
    std::optional<QString> escolha = QStringLiteral("DIFICULDADE NA ENTREGA");
    // Plays the user in the type dialog: notes what is offered, starting afresh on each call, and
    // returns the id of the type named in escolha. With escolha empty it returns nothing, as when
    // the dialog is closed without a choice.
    romaneio->Tela.escolheTipoOcorrencia = [&](korv::db::Dataset& tipos) -> std::optional<int> {
        tiposOferecidos.clear();
        std::optional<int> id;
        for (tipos.first(); !tipos.eof(); tipos.next()) {
            tiposOferecidos << tipos.field(0).asString();
            if (escolha && tipos.field(0).asString() == *escolha)
                id = tipos.field(1).asInteger();
        }
        return id;
    };
    romaneio->Tela.codigosOcorrencia = [&](const QStringList& codigos) { codigosOferecidos = codigos; };
    romaneio->Tela.mostraNotas = [&] { ++notas; };
    ASSERT_TRUE(romaneio->Alterar());
    ASSERT_TRUE(romaneio->QryRomaneioItem->locate(QStringLiteral("NUM_ITEM"), 1));
    // The answer is posted first, because TrataColunaRealizada() works from the value already in
    // the current row.
    romaneio->QryRomaneioItem->edit();
    romaneio->QryRomaneioItem->fieldByName("REALIZADA").setValue("N");
    romaneio->QryRomaneioItem->post();
    romaneio->TrataColunaRealizada();
    EXPECT_EQ(tiposOferecidos, QStringList{QStringLiteral("DIFICULDADE NA ENTREGA")}) << "the types of a dispatch note";
    EXPECT_EQ(codigosOferecidos, (QStringList{QStringLiteral("50 - DESTINATÁRIO AUSENTE"),
                                              QStringLiteral("51 - ENDEREÇO NÃO LOCALIZADO")})) << "by text";
    EXPECT_FALSE(campo(1, "DT_CHEGADA").isEmpty()) << "arrival and realisation take the clock";

    mensagens.clear();
    // Code 60 belongs to the other type. The refusal must also leave the field of the item empty.
    EXPECT_FALSE(romaneio->ValidaCodigoOcorrencia(QStringLiteral("60")));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Código de Ocorrência inconsistente para o Tipo de Ocorrência "
                                                    "selecionado. Por favor verifique!!")});
    EXPECT_EQ(campo(1, "CODIGO_OCORR"), "");
    // The leading blank is dropped before the code is stored. Entering it twice would show a
    // second copy of the comment if it were added each time; the notes are opened on both
    // occasions, hence notas at 2.
    for (int vez = 0; vez < 2; ++vez)
        EXPECT_TRUE(romaneio->ValidaCodigoOcorrencia(QStringLiteral(" 51")));
    EXPECT_EQ(campo(1, "CODIGO_OCORR"), "51");
    const QStringList linhas = campo(1, "ANOTACOES").split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 1) << campo(1, "ANOTACOES").toStdString();
    // The first 16 characters of the line are skipped, and only the text after them is compared.
    EXPECT_EQ(linhas[0].mid(16), QString::fromUtf8(" - CONFIRMAR ENDEREÇO COM O CLIENTE"));
    EXPECT_EQ(notas, 2);
    ASSERT_TRUE(romaneio->QryRomaneioItem->locate(QStringLiteral("NUM_ITEM"), 3));
    romaneio->QryRomaneioItem->edit();
    // Item 3 had code 51; 'S' turns it into 13. That code is not among the two offered for the
    // type chosen earlier, 50 and 51, and is accepted all the same.
    romaneio->QryRomaneioItem->fieldByName("REALIZADA").setValue("S");
    romaneio->QryRomaneioItem->post();
    romaneio->TrataColunaRealizada();
    EXPECT_TRUE(romaneio->ValidaCodigoOcorrencia(campo(3, "CODIGO_OCORR"))) << "a delivery done keeps its 13 whatever the type";
    EXPECT_EQ(campo(3, "CODIGO_OCORR"), "13");
    // campo(3) moved the cursor, so item 1 is located again. Type 0 means none chosen, which
    // leaves out the check of the code against a type.
    ASSERT_TRUE(romaneio->QryRomaneioItem->locate(QStringLiteral("NUM_ITEM"), 1));
    romaneio->TipoOcorrencia = 0;
    for (const char* semNotas : {"13", "99"})
        EXPECT_TRUE(romaneio->ValidaCodigoOcorrencia(QLatin1String(semNotas)));
    EXPECT_EQ(notas, 2) << "13 and 99 need no notes";

    // An AWB, whose kind no type names but the demo one: on a miscellaneous item every type is offered;
    // closed without a choice, every active code is offered and none is refused.
    runScript("update dbo.ocorrencia_tipo set aplica_em_awb = false");
    ASSERT_TRUE(romaneio->QryRomaneioItem->locate(QStringLiteral("NUM_ITEM"), 2));
    romaneio->QryRomaneioItem->edit();
    romaneio->QryRomaneioItem->fieldByName("TIPO_DOC").setValue("A");
    romaneio->QryRomaneioItem->post();
    // From here the dialog is closed without a choice. The type stays 0, so code 60, refused
    // earlier under a chosen type, is now accepted.
    escolha.reset();
    romaneio->ExibeTipoOcorrencia();
    EXPECT_EQ(tiposOferecidos, (QStringList{QStringLiteral("DIFICULDADE NA ENTREGA"), QStringLiteral("SÓ COLETAS")}));
    EXPECT_EQ(romaneio->TipoOcorrencia, 0);
    EXPECT_EQ(codigosOferecidos.size(), 7);
    EXPECT_TRUE(romaneio->ValidaCodigoOcorrencia(QStringLiteral("60")));
}

}  // namespace
