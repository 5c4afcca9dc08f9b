// Saves of dispatch notes that meet other sessions: the automatic numbering a typed number must
// not move, two sessions typing the same number, whole saves of several notes at once (each
// note on a connection of its own), a note changed by two clerks, and the columns a changed note
// must leave to the documents that own them.
#include <gtest/gtest.h>

#include <QDate>
#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

#include "dispatch/UNotaDespacho.h"
#include "platform/db/DbError.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Connection;
using korv::db::Dataset;

// Opens a separate session on the test database, with its own transactions and locks, which is
// what lets a test play a second clerk. The caller owns the connection and must keep it alive
// longer than a note built on its raw pointer.
std::unique_ptr<Connection> conexaoPropria(const QString& connInfo)
{
    korv::db::ConnectionSettings settings;
    settings.extraConnInfo = connInfo;
    // Unqualified names are looked up in dbo first and then in public.
    settings.searchPath = QStringLiteral("dbo, public");
    return std::make_unique<Connection>(settings);
}

// Inserts a header through the record procedure; the number given, or the refusal's text.
QString insereCabecalho(Connection& conexao, const QVariant& numero)
{
    // Success and refusal come back through the same string. A refusal text passed to toInt()
    // gives 0, so a test that needs the number checks that it is above zero.
    try {
        // The cast gives the parameter a type, which PostgreSQL cannot work out from an argument
        // of jsonb_build_object. With a null number the key is still sent, holding a JSON null,
        // and the procedure then numbers the header itself.
        return conexao
            .queryValue(QStringLiteral("select retornanumero_nd::text from dbo.stored_iae_nota_despacho('I', "
                                       "jsonb_build_object('cod_grupoempresa', 1, 'cif_fob', 'C', "
                                       "'numero_nd', cast(:n as integer)))"),
                        {numero})
            .toString();
    } catch (const korv::db::DbError& erro) {
        return erro.userMessage();
    }
}

// Adds a note ready to be saved and a reader for one stored column. The filler is static and
// touches only the note it is given, so several threads may run it at once, each on its own note.
class GravacaoConcorrenteNDTest : public cadtest::SessaoTest {
protected:
    // A new ND complete for the save, without tax ids (nothing of it goes through the shared
    // connection of the program), priced and marked calculated.
    static void preencheNota(TNotaDespacho& nota, const QString& nf)
    {
        nota.NovaND();
        // Lives until the method returns, so the header fields and the invoice row below are all
        // set while it is in force.
        TNotaDespacho::RegrasSuspensas suspensas(nota);
        Dataset& nd = *nota.Qry_NotaDespacho;
        const auto define = [&nd](const char* campo, const QVariant& valor) {
            nd.fieldByName(QLatin1String(campo)).setValue(valor);
        };
        // The payer is left empty on purpose. The parties get no air code here, and a note with
        // payer C is refused when REM_SIGLAAEREA is missing.
        define("CIF_FOB", QVariant());
        // A note with PREEMISSAO N also goes through the tariff checks of its table type, for
        // which nothing is filled in here.
        define("PREEMISSAO", "S");
        define("EMBALAGEM", "CAIXA");
        define("CONTEUDO", "PECAS");
        for (const char* parte : {"REM_", "DEST_"}) {
            const QString prefixo = QLatin1String(parte);
            nd.fieldByName(prefixo + "NOME").setValue(prefixo + "NOME");
            nd.fieldByName(prefixo + "ENDERECO").setValue("RUA B");
            nd.fieldByName(prefixo + "ESTADO").setValue("SP");
            nd.fieldByName(prefixo + "CIDADE").setValue("SAO PAULO");
        }
        define("VALOR_TOT_FRETE_ND", 50);
        define("TARIFA_VALOR", 50);
        Dataset& notas = *nota.Qry_NotaFiscal;
        notas.append();
        notas.fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).setValue(nf);
        notas.fieldByName(QStringLiteral("VALOR_NOTAFISCAL")).setValue(10);
        notas.fieldByName(QStringLiteral("DATA_NOTAFISCAL")).setValue(QDate(2026, 12, 1));
        notas.post();
        // Comes after the last field and row, because rows typed after the calculation take the
        // mark away and the save refuses a note that is not calculated.
        nota.DefineCalculada(true);
    }
    // The column name is spliced into the SQL, since an identifier cannot be a bound parameter;
    // pass literals only. The cast to text lets one reader serve columns of different types.
    QString textoGravado(int numero, const char* coluna)
    {
        return valor(QStringLiteral("select %1::text from dbo.nota_despacho where cod_grupoempresa = 1 and "
                                    "numero_nd = :n").arg(QLatin1String(coluna)),
                     {numero})
            .toString();
    }
};

// With 10 as the first automatic number, the calls give 99999999 (typed), 11, 12 (typed) and 13,
// and the last one is refused as a duplicate.
TEST_F(GravacaoConcorrenteNDTest, NumeroDigitadoNaoMoveASerieAutomaticaEDuplicadoERecusado)
{
    const int antes = insereCabecalho(main(), QVariant()).toInt();
    ASSERT_GT(antes, 0);
    // A series that followed the highest stored number would answer 100000000 to the next
    // automatic insert.
    EXPECT_EQ(insereCabecalho(main(), 99999999), QStringLiteral("99999999"));
    EXPECT_EQ(insereCabecalho(main(), QVariant()).toInt(), antes + 1) << "the series goes on where it was";
    // The series runs past a number typed right after it.
    EXPECT_EQ(insereCabecalho(main(), antes + 2), QString::number(antes + 2));
    // The series stands at antes + 1 and its next number has just been typed by hand, so the draw
    // has to step over it and give antes + 3.
    EXPECT_EQ(insereCabecalho(main(), QVariant()).toInt(), antes + 3);
    const QString repetido = insereCabecalho(main(), 99999999);
    EXPECT_TRUE(repetido.contains(QStringLiteral("já cadastrada"))) << repetido.toStdString();
}

// The first session keeps its insert uncommitted while the second types the same number. The
// second must wait, then be refused with the program's own message once the first commits.
TEST_F(GravacaoConcorrenteNDTest, DoisNumerosDigitadosIguaisAoMesmoTempoOSegundoRecebeJaCadastrada)
{
    const int numero = 88000001;
    auto primeira = conexaoPropria(connInfo());
    // Stays open across the second insert. As long as it is neither committed nor rolled back, the
    // server cannot tell whether the number is taken.
    korv::db::Transaction transacao(*primeira);
    ASSERT_EQ(insereCabecalho(*primeira, numero), QString::number(numero));
    // The second session's insert waits on the first's uncommitted row.
    auto segunda = std::async(std::launch::async, [info = connInfo(), numero] {
        // The connection is opened inside the task because its insert blocks there. The connection
        // text was copied into the lambda, so the task does not reach back into the fixture.
        auto conexao = conexaoPropria(info);
        return insereCabecalho(*conexao, numero);
    });
    // A timeout here proves that the second insert is still waiting. The explicit async launch
    // matters: a deferred task would report deferred and would not have started at all.
    EXPECT_EQ(segunda.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    // Must come before get(): the second insert waits for this commit, so asking for its result
    // first would block the test for good.
    transacao.commit();
    const QString recusa = segunda.get();
    EXPECT_TRUE(recusa.contains(QStringLiteral("ND ")) && recusa.contains(QStringLiteral("já cadastrada")))
        << recusa.toStdString();
    // PostgreSQL's own text, "duplicate key value violates unique constraint", contains this
    // fragment, so the check fails if the raw server error reaches the user.
    EXPECT_FALSE(recusa.contains(QStringLiteral("duplica"), Qt::CaseInsensitive)) << recusa.toStdString();
}

TEST_F(GravacaoConcorrenteNDTest, GravacoesInteirasSimultaneasCadaNotaEmSuaConexao)
{
    constexpr int kNotas = 6;
    // Both vectors get their full size before the threads start, and thread i writes only slot i.
    // No lock is needed as long as neither vector is resized while they run.
    std::vector<int> numeros(kNotas, 0);
    std::vector<std::string> falhas(kNotas);
    std::vector<std::thread> threads;
    std::atomic<int> prontas{0};
    for (int i = 0; i < kNotas; ++i) {
        // The index and the connection text are captured by value, since the loop moves on while
        // the thread runs; the vectors and the counter are shared by reference.
        threads.emplace_back([&, i, info = connInfo()] {
            try {
                auto conexao = conexaoPropria(info);
                // Declared after the connection it points to, so it is destroyed before it.
                TNotaDespacho nota(conexao.get());
                preencheNota(nota, QStringLiteral("C%1").arg(i));
                // Every note is ready before any is saved, so that the saves overlap.
                ++prontas;
                while (prontas.load() < kNotas)
                    std::this_thread::yield();
                nota.Gravar();
                // The number was assigned by the save and is read back from the note's own header
                // dataset.
                numeros[i] = nota.Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
            } catch (const std::exception& erro) {
                // An exception leaving a thread function would end the whole test program, so its
                // text is kept and checked after the join.
                falhas[i] = erro.what();
            }
        });
    }
    // The results are read only after the joins, which make the threads' writes visible here and
    // guarantee that the captured locals are no longer in use.
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kNotas; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(falhas[i], std::string());
        // Stops the test when there is no number, since the queries below use it as their key. The
        // failure text is checked first so that the cause is reported.
        ASSERT_GT(numeros[i], 0);
        EXPECT_EQ(textoGravado(numeros[i], "status_transacao"), QStringLiteral("OK"));
        // The aggregate lists every invoice stored under the note. A row that strayed in from
        // another save would give something like "C1,C2" instead of "C1".
        EXPECT_EQ(valor(QStringLiteral("select string_agg(numero_notafiscal, ',') from dbo.nota_despacho_notafiscal "
                                       "where cod_grupoempresa = 1 and numero_nd = :n"),
                        {numeros[i]})
                      .toString(),
                  QStringLiteral("C%1").arg(i));
    }
    // Six different numbers make a set of six; two notes sharing a number would make it five.
    EXPECT_EQ(std::set<int>(numeros.begin(), numeros.end()).size(), size_t(kNotas));
}

// Two clerks open the same stored version. The first save makes the second one's version stale, so
// the second is refused, keeps its typed text, and succeeds after the note is opened again.
TEST_F(GravacaoConcorrenteNDTest, NotaAlteradaPorDoisUsuariosASegundaGravacaoERecusada)
{
    TNotaDespacho criada(&main());
    preencheNota(criada, QStringLiteral("D1"));
    criada.Gravar();
    const int numero = criada.Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).asInteger();

    auto outraConexao = conexaoPropria(connInfo());
    TNotaDespacho primeira(outraConexao.get());
    TNotaDespacho segunda(&main());
    // Both notes are loaded and opened before either is saved, so both hold the same version of
    // the row. Opening the second after the first save would remove the conflict.
    for (TNotaDespacho* nota : {&primeira, &segunda}) {
        ASSERT_TRUE(nota->CarregaND(QStringLiteral("1"), QString::number(numero)));
        nota->AlteraND();
    }
    primeira.Qry_NotaDespacho->fieldByName(QStringLiteral("OBSERVACAO")).setValue(QStringLiteral("PRIMEIRO"));
    primeira.DefineCalculada(true);
    primeira.Gravar();

    segunda.Qry_NotaDespacho->fieldByName(QStringLiteral("OBSERVACAO")).setValue(QStringLiteral("SEGUNDO"));
    segunda.DefineCalculada(true);
    // Drops earlier messages so that first() below is the one shown by this refused save.
    hook.clear();
    EXPECT_THROW(segunda.Gravar(), korv::db::Abort);
    ASSERT_FALSE(hook.messages().isEmpty());
    EXPECT_TRUE(hook.messages().first().contains(QStringLiteral("alterado por outro usuário")))
        << hook.messages().first().toStdString();
    EXPECT_EQ(textoGravado(numero, "observacao"), QStringLiteral("PRIMEIRO"));
    // The refusal leaves the note in edit with what the clerk typed, while the table keeps the
    // first clerk's text.
    EXPECT_EQ(segunda.Qry_NotaDespacho->state(), korv::db::DatasetState::Edit);
    EXPECT_EQ(segunda.Qry_NotaDespacho->fieldByName(QStringLiteral("OBSERVACAO")).asString(), QStringLiteral("SEGUNDO"));

    // Changed again from the row as stored now, the second clerk's save goes through.
    segunda.CancelaND();
    segunda.AlteraND();
    // Seeing the first clerk's text proves that the note was read again, which is also how it gets
    // the current version for the next save.
    EXPECT_EQ(segunda.Qry_NotaDespacho->fieldByName(QStringLiteral("OBSERVACAO")).asString(), QStringLiteral("PRIMEIRO"));
    segunda.Qry_NotaDespacho->fieldByName(QStringLiteral("OBSERVACAO")).setValue(QStringLiteral("SEGUNDO"));
    segunda.DefineCalculada(true);
    segunda.Gravar();
    EXPECT_EQ(textoGravado(numero, "observacao"), QStringLiteral("SEGUNDO"));
}

// The header's change writes what the screen owns; the status only for a reversal or a "W"
// opened for change, and never the links kept by the AWB, transport documents and manifests.
TEST_F(GravacaoConcorrenteNDTest, AlteracaoNaoEscreveColunasDeOutrosDocumentos)
{
    const int numero = insereCabecalho(main(), QVariant()).toInt();
    // The version is read by a subquery inside the same call, so it matches the stored row and the
    // test looks at the columns alone. Values are bound in the order of the placeholders, which is
    // why the number is passed twice.
    const auto altera = [&](const QString& status) {
        main().execute(QStringLiteral("select dbo.stored_iae_nota_despacho('A', jsonb_build_object('cod_grupoempresa', "
                                      "1, 'numero_nd', cast(:n as integer), 'cif_fob', 'C', 'status', cast(:s as text), "
                                      "'observacao', 'TELA', 'versao_registro', (select xmin::text from dbo.nota_despacho "
                                      "where cod_grupoempresa = 1 and numero_nd = cast(:n2 as integer))))"),
                       {numero, status, numero});
    };
    // Puts the row in the state other documents would leave it in, with a status different from
    // the one sent next.
    runScript(QStringLiteral("update dbo.nota_despacho set status = 'R', ext_sigtransportadora_awb = 'G3', "
                             "ext_cod_awb = '12345', ext_cod_ctrc = 77, ext_cod_house = 'H1', "
                             "ext_sig_empresa_romaneio_distr = 1, ext_cod_romaneio_distr = 9 "
                             "where cod_grupoempresa = 1 and numero_nd = %1").arg(numero));
    altera(QStringLiteral("L"));
    // concat_ws skips nulls, so a link wiped by the change would shorten the text. TELA at the end
    // shows that the update did run and that R was kept on purpose, not because nothing was
    // written.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws(' ', status, ext_sigtransportadora_awb, ext_cod_awb, ext_cod_ctrc, "
                                   "ext_cod_house, ext_sig_empresa_romaneio_distr, ext_cod_romaneio_distr, observacao) "
                                   "from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = :n"),
                    {numero})
                  .toString(),
              QStringLiteral("R G3 12345 77 H1 1 9 TELA"));

    // Stored status, status sent, status expected: a reversal to C is written, W gives way to L,
    // but E stays E although L was sent.
    const struct {
        const char* guardado;
        const char* enviado;
        const char* esperado;
    } casos[] = {{"L", "C", "C"}, {"W", "L", "L"}, {"E", "L", "E"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.guardado);
        runScript(QStringLiteral("update dbo.nota_despacho set status = '%1' where cod_grupoempresa = 1 and "
                                 "numero_nd = %2").arg(QLatin1String(caso.guardado)).arg(numero));
        altera(QLatin1String(caso.enviado));
        EXPECT_EQ(textoGravado(numero, "status"), QLatin1String(caso.esperado));
    }
}

// The procedure itself changes or deletes a note only at the version it was opened at, whoever
// calls it.
TEST_F(GravacaoConcorrenteNDTest, AlteracaoOuExclusaoSemAVersaoOuComUmaVelhaERecusadaPeloServidor)
{
    const int numero = insereCabecalho(main(), QVariant()).toInt();
    // xmin identifies the transaction that wrote this version of the row. The update that follows
    // writes a new version, so the value kept here no longer matches.
    const QString velha = valor(QStringLiteral("select xmin::text from dbo.nota_despacho where cod_grupoempresa = 1 "
                                               "and numero_nd = :n"), {numero}).toString();
    runScript(QStringLiteral("update dbo.nota_despacho set observacao = 'OUTRO' where cod_grupoempresa = 1 "
                             "and numero_nd = %1").arg(numero));
    const struct {
        const char* caso;
        QVariant versao;
        const char* mensagem;
    } casos[] = {{"sem versão", QVariant(), "sem a versão do registro"},
                 {"versão velha", velha, "foi alterada por outro usuário"}};
    for (const char* operacao : {"A", "E"}) {
        for (const auto& caso : casos) {
            SCOPED_TRACE(std::string(operacao) + " " + caso.caso);
            try {
                // Nulls are stripped from the version object alone before it is merged. A null
                // version therefore removes the key altogether, which is the case of a caller that
                // sends none.
                main().execute(QStringLiteral("select dbo.stored_iae_nota_despacho(:t, jsonb_build_object('cod_grupoempresa', "
                                              "1, 'numero_nd', cast(:n as integer), 'cif_fob', 'C', 'observacao', 'TELA') || "
                                              "jsonb_strip_nulls(jsonb_build_object('versao_registro', cast(:v as text))))"),
                               {QString::fromLatin1(operacao), numero, caso.versao});
                // Reached only when the procedure did not refuse. The failure is recorded and the
                // remaining combinations still run.
                ADD_FAILURE() << "the note was written";
            } catch (const korv::db::DbError& erro) {
                EXPECT_TRUE(erro.message().contains(QString::fromUtf8(caso.mensagem))) << erro.message().toStdString();
            }
        }
    }
    // After two refused changes and two refused deletions the row still exists and still holds
    // OUTRO, not the TELA that was sent.
    EXPECT_EQ(textoGravado(numero, "observacao"), QStringLiteral("OUTRO"));

    // At the version it was opened at, the note is deleted.
    main().execute(QStringLiteral("select dbo.stored_iae_nota_despacho('E', jsonb_build_object('cod_grupoempresa', 1, "
                                  "'numero_nd', cast(:n as integer), 'versao_registro', (select xmin::text from "
                                  "dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = cast(:n2 as integer))))"),
                   {numero, numero});
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = :n"),
                    {numero})
                  .toInt(),
              0);
}

}  // namespace
