// Manifests under concurrent sessions: one workstation liquidating while another holds the
// manifest, background item saves and their wait, a background connection that dies, a
// liquidating session that dies, and new manifests numbered at the same time.
#include <gtest/gtest.h>

#include <QSet>
#include <QTimer>
#include <thread>

#include "FuncaoGlobal/UGlobais.h"
#include "manifests/modelo/URomaneio.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Variant;

class RomaneioConcorrenciaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Starts with no manifests, no numbers given out and no semaphore rows, which the counts
        // and the queries without a key rely on. Notes 601 to 608 are the eight that the tests
        // load.
        runScript("delete from dbo.romaneioitem; delete from dbo.romaneio; delete from dbo.romaneio_numero;"
                  "delete from tempdb.semaforo_romaneio; delete from dbo.romaneio_erro_liquidacao;"
                  "delete from dbo.nota_despacho where numero_nd between 600 and 699;"
                  "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, quant_tot_volume, "
                  "cif_fob, avista, data_emissao) select 1, n, 'SAO', 'L', 1, 'C', 'N', localtimestamp(0) - interval '1 day' "
                  "from generate_series(601, 608) n");
        // This counter is global to the process, so a value left by an earlier test would spoil
        // the checks for zero.
        ProcessosParalelos = 0;
    }
    // With emThread the item saves of a liquidation may go to background threads; without it they
    // stay in the caller.
    std::unique_ptr<TRomaneio> modelo(bool emThread)
    {
        SessaoRomaneio s;
        s.usuario = QStringLiteral("OPERADOR");
        s.grupo = 1;
        s.sigla = QStringLiteral("SAO");
        s.liquidaEmThread = emThread;
        auto r = std::make_unique<TRomaneio>(&main(), s);
        r->Tela.mensagem = [this](const QString& texto, const QString&, int) { mensagens << texto; };
        // Reads confirma when the question is asked, so a test can change the answer after the
        // model is built.
        r->Tela.pergunta = [this](const QString&, const QString&) { return confirma; };
        return r;
    }
    // A saved manifest carrying `quantos` of the dispatch notes 601...
    ChaveRomaneio gravado(TRomaneio& r, int quantos)
    {
        // Leaves the model on the manifest it has just saved and returns its key. At most eight
        // notes can be asked for, since SetUp creates no more.
        r.Incluir();
        r.QryRomaneio->fieldByName("CPF_MOTORISTA").setValue("52998224725");
        r.QryRomaneio->fieldByName("PLACA").setValue("KVT1A23");
        r.QryRomaneio->fieldByName("ODOM_INICIAL").setValue(10);
        r.Operacao = QStringLiteral("1 - DISTRIBUIÇÃO URBANA");
        for (int n = 0; n < quantos; ++n)
            r.Localiza(TipoRemessa::NotaDespacho, "SAO", QString::number(601 + n));
        EXPECT_EQ(r.QryRomaneioItem->recordCount(), quantos);
        EXPECT_TRUE(r.GravarClick()) << mensagens.join(" | ").toStdString();
        return r.ChaveGravada;
    }
    // Arrival, odometer and an occurrence on every item: ready for either kind of liquidation.
    static void chegada(TRomaneio& r)
    {
        // Fills the model's datasets only; the test still has to call GravarClick.
        r.QryRomaneio->edit();
        r.QryRomaneio->fieldByName("DT_CHEGADA").setValue(QDateTime::currentDateTime());
        r.QryRomaneio->fieldByName("ODOM_FINAL").setValue(20);
        r.QryRomaneio->post();
        // Record numbers start at 1, so the loop runs up to and including recordCount().
        for (int linha = 1; linha <= r.QryRomaneioItem->recordCount(); ++linha) {
            r.QryRomaneioItem->setRecNo(linha);
            r.QryRomaneioItem->edit();
            r.QryRomaneioItem->fieldByName("REALIZADA").setValue("N");
            r.QryRomaneioItem->fieldByName("CODIGO_OCORR").setValue("50");
            r.QryRomaneioItem->post();
        }
    }
    // A second database session under another user name. Locks belong to the session, so what it
    // holds blocks the model on main(), and closing it frees them.
    std::unique_ptr<korv::db::Connection> outraEstacao()
    {
        auto conexao = std::make_unique<korv::db::Connection>(main().settings());
        entraNoBanco(*conexao, 1, QStringLiteral("OUTRO"));
        return conexao;
    }
    // Needs no key because SetUp empties the table and each test that calls this saves a single
    // manifest.
    QString status() { return valor("select status from dbo.romaneio").toString(); }

    QStringList mensagens;
    bool confirma = true;
};

TEST_F(RomaneioConcorrenciaTest, AManifestHeldElsewhereIsRefusedAtOnceUntilThatSessionDies)
{
    auto romaneio = modelo(false);
    const ChaveRomaneio chave = gravado(*romaneio, 2);
    auto outra = outraEstacao();
    // Takes the lock under the same name the liquidation uses, built from group and number, so the
    // model finds the manifest busy.
    outra->execute(QStringLiteral("select dbo.semaforo_adquire(:nome)"), {QStringLiteral("Romaneio %1-%2").arg(chave.grupo).arg(chave.numero)});
    chegada(*romaneio);
    mensagens.clear();
    // confirma is still true here, so this would close the manifest if the lock were free.
    EXPECT_FALSE(romaneio->GravarClick(QStringLiteral("Liquidacao")));
    EXPECT_TRUE(mensagens.value(0).contains(QStringLiteral("já está em execução por outro usuário"))) << mensagens.value(0).toStdString();
    EXPECT_EQ(status(), "L");
    EXPECT_TRUE(valor("select dh_alteracao is null from dbo.romaneio").toBool()) << "the refused session wrote nothing";

    // The holder's session is killed (the call waits for its end): its lock goes with it.
    adminExecute(QStringLiteral("select pg_terminate_backend(:pid, 10000)"), {outra->backendPid()});
    // Reads the manifest again from the database after the refused attempt, so the arrival data
    // has to be filled in once more.
    romaneio->Abre(chave.grupo, chave.numero);
    chegada(*romaneio);
    EXPECT_TRUE(romaneio->GravarClick(QStringLiteral("Liquidacao"))) << mensagens.join(" | ").toStdString();
    // 'E' is the liquidated status, reached only now that the holder's session has ended.
    EXPECT_EQ(status(), "E");
}

TEST_F(RomaneioConcorrenciaTest, EightBackgroundSavesThenOneOk)
{
    auto romaneio = modelo(true);
    const ChaveRomaneio chave = gravado(*romaneio, 8);
    chegada(*romaneio);
    confirma = false;  // not closed: the items go to background threads
    mensagens.clear();
    ASSERT_TRUE(romaneio->GravarClick(QStringLiteral("Liquidacao"))) << mensagens.join(" | ").toStdString();
    // All eight rows are there as soon as GravarClick returns, so it waited for the background
    // saves before answering.
    EXPECT_EQ(valor("select count(*) from dbo.romaneioitem where codigo_ocorr = '50'").toInt(), 8);
    EXPECT_EQ(valor("select count(*) from tempdb.semaforo_romaneio").toInt(), 0) << "finished rows are removed";
    EXPECT_EQ(valor("select status_transacao from dbo.romaneio").toString(), "OK");
    // The occurrences are saved, but since the question was answered no, the manifest stays open.
    EXPECT_EQ(status(), "L");
    EXPECT_EQ(ProcessosParalelos.load(), 0);
    // The manifest is free again for another workstation.
    auto outra = outraEstacao();
    // Succeeds only if the liquidation let go of the manifest's lock by the time it returned.
    EXPECT_NO_THROW(outra->execute(QStringLiteral("select dbo.semaforo_adquire(:nome)"),
                                   {QStringLiteral("Romaneio %1-%2").arg(chave.grupo).arg(chave.numero)}));
}

TEST_F(RomaneioConcorrenciaTest, ABackgroundConnectionThatDiesFailsTheWait)
{
    auto romaneio = modelo(true);
    const ChaveRomaneio chave = gravado(*romaneio, 3);
    // The trigger makes the update of note 602 wait for advisory lock 7043, while the other items
    // save normally. This gives the test a save that is surely still running when its connection
    // is killed.
    runScript("create or replace function dbo.segura_item() returns trigger language plpgsql as $$ begin "
              "if new.num_doc = '602' then perform pg_advisory_xact_lock(7043); end if; return new; end $$;"
              "create trigger segura_item before update on dbo.romaneioitem for each row execute function dbo.segura_item()");
    // A separate session, which must hold the lock before the liquidation starts and must stay
    // usable while the main one is busy.
    korv::db::ConnectionSettings admin;
    admin.extraConnInfo = connInfo();
    korv::db::Connection trava(admin);
    trava.execute(QStringLiteral("select pg_advisory_lock(7043)"));
    // Once the held save is running, its connection is killed.
    QTimer assassino;
    // Timer ticks need a running event loop, so this works only because GravarClick keeps
    // processing events while it waits for the background saves.
    assassino.setInterval(100);
    QObject::connect(&assassino, &QTimer::timeout, [&] {
        // Finds the session still waiting for the lock, which is the one saving note 602; "not
        // granted" leaves out the holder. pg_locks covers the whole server, hence the filter on
        // the current database.
        const Variant pid = trava.queryValue(QStringLiteral(
            "select l.pid from pg_locks l join pg_database d on d.oid = l.database and d.datname = current_database() "
            "where l.locktype = 'advisory' and l.objid = 7043 and not l.granted limit 1"));
        // No one is waiting yet: try again at the next tick.
        if (korv::db::isNullValue(pid))
            return;
        // Kill first, unlock after: in the other order the save would get the lock and could
        // finish normally.
        trava.execute(QStringLiteral("select pg_terminate_backend(:pid)"), {pid});
        trava.execute(QStringLiteral("select pg_advisory_unlock(7043)"));
        assassino.stop();
    });
    assassino.start();
    chegada(*romaneio);
    confirma = false;
    mensagens.clear();
    EXPECT_FALSE(romaneio->GravarClick(QStringLiteral("Liquidacao")));
    // Dropped before the checks so that the trigger does not hold up updates in later tests.
    runScript("drop trigger segura_item on dbo.romaneioitem; drop function dbo.segura_item()");
    EXPECT_TRUE(mensagens.contains(
        QStringLiteral("Não foi possível Liquidar o Romaneio %1, tente novamente mais tarde !").arg(chave.numero)))
        << mensagens.join(" | ").toStdString();
    EXPECT_EQ(status(), "L");
    EXPECT_EQ(valor("select status_transacao from dbo.romaneio").toString(), "ERRO") << "the last save did not finish";
    // The counter must come back to zero even for the thread whose connection died.
    EXPECT_EQ(ProcessosParalelos.load(), 0);
}

TEST_F(RomaneioConcorrenciaTest, ConcurrentNewManifestsGetDistinctNumbers)
{
    // Copied once here; each thread then opens its own connection from it, as a station would.
    const korv::db::ConnectionSettings settings = main().settings();
    std::vector<std::thread> estacoes;
    // Sized before the threads start. Each thread appends only to its own list, so no mutex is
    // needed.
    std::vector<QList<int>> numeros(4);
    for (int e = 0; e < 4; ++e) {
        // e is captured by value because the loop changes it while the threads run; the rest is
        // shared by reference and outlives them thanks to the joins below.
        estacoes.emplace_back([&, e] {
            korv::db::Connection conexao(settings);
            for (int i = 0; i < 15; ++i) {
                // One transaction for each number, so the four threads compete for the next one 15
                // times each.
                korv::db::Transaction transacao(conexao);
                const Variant numero = conexao.queryValue(QStringLiteral(
                    "select retornanumero from dbo.stored_iae_romaneio('I', 1, null, 'KVT1A23', '52998224725', null, 'L', 1, "
                    "null, null, null, null, null, null, null, null, null, null, 'N', null, null, null, 'X', 'R', null, null, "
                    "null, null, null, null, 'C', 1, false, null, null, null, null, null, null)"));
                transacao.commit();
                numeros[e] << numero.toInt();
            }
        });
    }
    // The lists may be read only after every thread has ended.
    for (auto& estacao : estacoes)
        estacao.join();
    QSet<int> todos;
    for (const auto& lista : numeros)
        for (int numero : lista)
            todos.insert(numero);
    // Four threads with 15 manifests each make 60, and a number given twice would collapse in the
    // set and lower the count.
    EXPECT_EQ(todos.size(), 60);
    // Numbering started afresh in SetUp, so a maximum of 60 with 60 distinct numbers means there
    // are no gaps.
    EXPECT_EQ(valor("select max(numero_seq) from dbo.romaneio").toInt(), 60);
}

}  // namespace
