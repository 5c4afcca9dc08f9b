// The delivery of a dispatch note: the one rule the database applies wherever a delivery is
// written (refusals by issue date, the server's clock, cancellation and open occurrences; two
// clerks on one note), the state the delivery screen loads, and the screen driven as a clerk
// does: a note delivered, found delivered again, a partly typed date, the proof page of a payer
// that demands proofs and the partner register of a sender that names its recipients.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UPesqSimples.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"
#include "tests/tracking/FixturaEntrega.h"
#include "tracking/UDataEntregaND.h"
#include "tracking/URegistroFormsAcompanhamento.h"

namespace {

namespace user = korv::ui::user;
using entregatest::fixturaNotas;
using entregatest::ocorrencia;

// Tests the delivery of a note at two levels: recusa calls the database procedure directly, while
// abre, carregaND and preenche work the screen, and entrega reads the note's row to judge both.
// SetUp loads the notes and swaps the global page opener for one that only records addresses in
// paginas; TearDown puts the old one back. Messages are collected by hook, and the answer to a
// question must be queued before the step that raises it, which for a note already delivered is
// the loading itself.
class DataEntregaNDTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsAcompanhamento();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        runScript(fixturaNotas());
        m_abridor = AbridorPaginasWeb();
        // The replacement captures this fixture, so it must not stay installed after the test. The
        // previous opener is kept for TearDown, which restores it before anything else.
        AbridorPaginasWeb() = [this](const QString& url) { paginas << url; };
    }
    void TearDown() override
    {
        AbridorPaginasWeb() = m_abridor;
        // Null when the test opened no screen, or when the screen is already gone.
        if (m_tela)
            m_tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // The refusal the delivery procedure answers for note `nd` delivered at `data` (SQL text).
    QString recusa(int nd, const QString& data, korv::db::Connection* conexao = nullptr)
    {
        return korv::db::valueToString((conexao ? *conexao : main()).queryValue(
            QStringLiteral("select coalesce(ret_msg, '') from dbo.stored_atualiza_nota_despacho_data_entrega("
                           "1, :nd, %1, 'MARIA', 'PORTEIRO', '123', 'N', null, null, 'A', 'E', null, false)")
                .arg(data),
            {nd}));
    }
    // Gives status, recipient and date in one string, with '-' for a null: "L|-|-" is an untouched
    // note and "E|MARIA|02/02/2026 10:00" a delivered one.
    QString entrega(int nd)
    {
        return korv::db::valueToString(valor(
            QStringLiteral("select status || '|' || coalesce(ext_recebedor, '-') || '|' || "
                           "coalesce(to_char(ext_data_entrega_realizada, 'DD/MM/YYYY HH24:MI'), '-') "
                           "from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = :nd"),
            {nd}));
    }
    TFDataEntregaND& abre()
    {
        m_tela = qobject_cast<TFDataEntregaND*>(AbreFormularioPorNome(QStringLiteral("TFDataEntregaND"), false));
        return *m_tela;
    }
    // The clerk types the note and leaves the field, as the screen expects.
    void carregaND(TFDataEntregaND& tela, const QString& nd)
    {
        // Some refusals leave the number in the field, so it is cleared before typing. The exit
        // handler is called by hand, and the note is loaded by the time this returns.
        user::clearText(tela.Edt_Numero_ND);
        user::typeText(tela.Edt_Numero_ND, nd, false);
        tela.Edt_Numero_NDExit();
    }
    void preenche(TFDataEntregaND& tela, const QString& data, const QString& recebedor)
    {
        // The date is set whole and not typed key by key, which lets a case leave it incomplete,
        // as in "02/02/2026 14:".
        tela.DataEntrega->setText(data);
        user::clearText(tela.Recebedor);
        user::typeText(tela.Recebedor, recebedor, false);
    }
    QStringList mensagens() const { return hook.messages(); }
    QStringList paginas;
    QPointer<TFDataEntregaND> m_tela;
    std::function<void(const QString&)> m_abridor;
};

TEST_F(DataEntregaNDTest, ServerRefusesByIssueDateClockCancellationAndOpenOccurrence)
{
    struct Caso {
        const char* nome;
        const char* preparo;
        const char* data;
        const char* recusa;
    };
    // `preparo` has two forms: one character is the state of an occurrence to create, anything
    // longer is SQL to run, and an empty one prepares nothing. The first two cases stand on either
    // side of the limit: 08:00, the minute of issue, is accepted and 07:59 refused.
    const Caso casos[] = {
        {"the issue minute", "", "'2026-02-01 08:00'", ""},
        {"a minute before the issue", "", "'2026-02-01 07:59'", "Data de Entrega menor que a Data de Emissão."},
        {"a minute ahead of the server", "", "localtimestamp + interval '1 minute'", "Data de Entrega maior que a Data Atual."},
        {"cancelled", "update dbo.nota_despacho set status = 'C' where numero_nd = 9701;", "'2026-02-02 08:00'",
         "Nota de Despacho Cancelada."},
        {"pending occurrence", "X", "'2026-02-02 08:00'", "Data de Entrega não foi Atualizada pois a ND possui Ocorrência."},
        {"suspended occurrence", "S", "'2026-02-02 08:00'", "Data de Entrega não foi Atualizada pois a ND possui Ocorrência."},
        {"resolved occurrence", "E", "'2026-02-02 08:00'", ""},
        {"no date", "", "null", "Preenchimento Obrigatório dos Campos em Vermelho."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Loaded again for each case, so a delivery, cancellation or occurrence from the previous
        // one does not decide the next.
        runScript(fixturaNotas());
        const QString preparo = QString::fromUtf8(caso.preparo);
        if (!preparo.isEmpty())
            runScript(preparo.size() == 1 ? ocorrencia(9701, caso.preparo) : preparo);
        const QString resposta = recusa(9701, QLatin1String(caso.data));
        // An empty `recusa` marks a case that must be accepted. Otherwise only the start of the
        // answer is compared, as the procedure may add to the text.
        if (*caso.recusa) {
            EXPECT_TRUE(resposta.startsWith(QString::fromUtf8(caso.recusa))) << resposta.toStdString();
            // Recipient and date must both still be null. The status is left out because the
            // cancelled note has 'C' here and not 'L'.
            EXPECT_TRUE(entrega(9701).endsWith(QStringLiteral("|-|-"))) << entrega(9701).toStdString();
        } else {
            EXPECT_EQ(resposta, QString());
            EXPECT_TRUE(entrega(9701).startsWith(QStringLiteral("E|MARIA|"))) << entrega(9701).toStdString();
        }
    }
    // Note 9999 does not exist. With the last argument true, where recusa passes false, the
    // procedure is expected to raise an error and not to return a text.
    EXPECT_THROW(main().queryValue("select ret_msg from dbo.stored_atualiza_nota_despacho_data_entrega(1, 9999, "
                                   "'2026-02-02 08:00', 'MARIA', '', '', 'N', null, null, 'A', 'E', null, true)"),
                 korv::db::DbError);
}

// The second clerk waits for the first one's note: he cannot write over a delivery being
// recorded, and once it is committed his own is checked and written after it.
TEST_F(DataEntregaNDTest, TwoClerksRecordOneNoteOneAfterTheOther)
{
    korv::db::ConnectionSettings settings;
    settings.extraConnInfo = connInfo();
    // A second connection to the same database plays the first clerk. Its transaction stays open
    // after the delivery, so the note's row remains locked until the commit.
    korv::db::Connection primeiro(settings);
    primeiro.begin();
    ASSERT_EQ(recusa(9701, QStringLiteral("'2026-02-02 09:00'"), &primeiro), QString());
    // Both clerks run in one thread, so without a time limit main() would wait forever for a
    // commit that can only come after it. With the limit the wait ends in a DbError.
    main().execute(QStringLiteral("set lock_timeout = '200ms'"));
    EXPECT_THROW(recusa(9701, QStringLiteral("'2026-02-02 10:00'")), korv::db::DbError);
    primeiro.commit();
    // The same call now passes and replaces 09:00 with 10:00, as the final check reads.
    EXPECT_EQ(recusa(9701, QStringLiteral("'2026-02-02 10:00'")), QString());
    // Zero turns the limit off again, so later statements on this connection wait for locks as
    // usual.
    main().execute(QStringLiteral("set lock_timeout = 0"));
    EXPECT_EQ(entrega(9701), QStringLiteral("E|MARIA|02/02/2026 10:00"));
}

TEST_F(DataEntregaNDTest, StateOfANoteForItsDelivery)
{
    // The recipient and the document number are stored in one field, 'ANA RG 4455', and the
    // function must return them apart, as ANA and 4455. The two client changes each concern one
    // note: the proofs apply to 9702 and the partner to 9701.
    runScript("update dbo.nota_despacho set ext_data_entrega_realizada = '2026-02-03 10:15', "
              "ext_recebedor = 'ANA RG 4455', ext_identificacao = 'VIZINHA' where numero_nd = 9701;"
              "update dbo.cliente set comprov_entrega = 'S' where codigo_cnpj_cpf = '60123456000170';"
              "insert into dbo.cliente_fornecedor_parceiro (cod_cnpj_cpf_fornecedor, fantasia, cod_cnpj_cpf_parceiro) "
              "values ('11222333000181', 'LOJA CENTRO', '33987654000100');");
    // Each field that can be null is wrapped in coalesce, since a single null would wipe out the
    // whole joined string.
    const QString sql = QStringLiteral(
        "select retorna || '|' || coalesce(retornastatus, '') || '|' || "
        "coalesce(to_char(retorna_dataentrega, 'DD/MM HH24:MI'), '') || '|' || coalesce(retorna_recebedor, '') || '|' || "
        "coalesce(retorna_rg, '') || '|' || coalesce(retorna_identificacao, '') || '|' || ret_exige_coddest_ext || '|' || "
        "ret_exige_doctos from dbo.stored_fk_nota_despacho_data_entrega(1, :nd)");
    // The status is still L because only the date and the recipient were written directly. The
    // last two values are the partner demand, true for 9701, and the proof demand, true for 9702.
    EXPECT_EQ(korv::db::valueToString(valor(sql, {9701})), QStringLiteral("SIM|L|03/02 10:15|ANA|4455|VIZINHA|true|false"));
    EXPECT_EQ(korv::db::valueToString(valor(sql, {9702})), QStringLiteral("SIM|L|||||false|true"));
    EXPECT_EQ(korv::db::valueToString(valor(sql, {9999})), QStringLiteral("NÃO||||||false|false"));
}

// From an empty screen to a recorded delivery, then the same note found delivered again.
TEST_F(DataEntregaNDTest, ClerkRecordsADeliveryAndFindsItRecorded)
{
    auto& tela = abre();
    EXPECT_EQ(tela.Edt_Empresa->text(), QStringLiteral("1"));
    carregaND(tela, QStringLiteral("9701"));
    EXPECT_EQ(tela.EdtMot->text(), QStringLiteral("JOSE CARLOS DA SILVA"));
    preenche(tela, QStringLiteral("02/02/2026 14:30"), QStringLiteral("maria souza"));
    user::typeText(tela.RG, QStringLiteral("12345"), false);
    user::click(tela.Atualizar);
    EXPECT_EQ(mensagens().join('|'), QStringLiteral("Data de Entrega Atualizada."));
    EXPECT_EQ(entrega(9701), QStringLiteral("E|MARIA SOUZA|02/02/2026 14:30"));
    // After a save the screen is emptied for the next note, but the company stays, so the clerk
    // does not type it again.
    EXPECT_TRUE(tela.Edt_Numero_ND->text().isEmpty());
    EXPECT_EQ(tela.Edt_Empresa->text(), QStringLiteral("1"));

    hook.clear();
    // The question comes while the note loads, not at the save, so its answer is queued before
    // carregaND. Yes brings the recorded delivery back for correction.
    hook.answerMessageContaining(QStringLiteral("Data de Entrega já Cadastrada"), QMessageBox::Yes);
    carregaND(tela, QStringLiteral("9701"));
    EXPECT_EQ(tela.DataEntrega->text(), QStringLiteral("02/02/2026 14:30"));
    EXPECT_EQ(tela.Recebedor->text(), QStringLiteral("MARIA SOUZA"));
    EXPECT_EQ(tela.RG->text(), QStringLiteral("12345"));
    preenche(tela, QStringLiteral("02/02/2026 15:00"), QStringLiteral("JOAO"));
    user::click(tela.Atualizar);
    EXPECT_EQ(entrega(9701), QStringLiteral("E|JOAO|02/02/2026 15:00"));

    // No leaves the recorded delivery alone and empties the screen, so nothing of JOAO's delivery
    // can be saved by mistake onto another note.
    hook.answerMessageContaining(QStringLiteral("Data de Entrega já Cadastrada"), QMessageBox::No);
    carregaND(tela, QStringLiteral("9701"));
    EXPECT_TRUE(tela.Edt_Numero_ND->text().isEmpty());
    EXPECT_TRUE(tela.Recebedor->text().isEmpty());
}

TEST_F(DataEntregaNDTest, ScreenRefusalsKeepTheNoteUndelivered)
{
    auto& tela = abre();
    carregaND(tela, QStringLiteral("9999"));
    EXPECT_EQ(mensagens().join('|'), QStringLiteral("Nota de Despacho não existe no cadastro."));
    EXPECT_TRUE(tela.Edt_Numero_ND->text().isEmpty());

    struct Caso {
        const char* nome;
        const char* data;
        const char* mensagem;
        // Tells whether the note number is gone after the refusal. An invalid date keeps it, so
        // the clerk can correct the date at once; the two refusals about the issue date and the
        // current date clear the screen.
        bool limpa;
    };
    const Caso casos[] = {
        {"partly typed", "02/02/2026 14:", "Data de Entrega inválida.", false},
        {"a day that does not exist", "31/02/2026 10:00", "Data de Entrega inválida.", false},
        {"before the issue", "01/02/2026 07:59", "Data de Entrega menor que a Data de Emissão.", true},
        {"in the future", "01/01/2099 10:00", "Data de Entrega maior que a Data Atual.", true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case compares the complete list of messages, so those of the previous case must go
        // first.
        hook.clear();
        carregaND(tela, QStringLiteral("9701"));
        preenche(tela, QLatin1String(caso.data), QStringLiteral("MARIA"));
        user::click(tela.Atualizar);
        EXPECT_EQ(mensagens().join('|'), QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(tela.Edt_Numero_ND->text().isEmpty(), caso.limpa);
        EXPECT_EQ(entrega(9701), QStringLiteral("L|-|-"));
    }

    // Created only after the loop, because an open occurrence would refuse the dates there for
    // another reason. State "U" is not among those tried directly on the procedure.
    runScript(ocorrencia(9701, "U"));
    hook.clear();
    carregaND(tela, QStringLiteral("9701"));
    preenche(tela, QStringLiteral("02/02/2026 10:00"), QStringLiteral("MARIA"));
    user::click(tela.Atualizar);
    EXPECT_TRUE(mensagens().join('|').startsWith(QStringLiteral("Data de Entrega não foi Atualizada pois a ND possui Ocorrência.")));
    EXPECT_EQ(entrega(9701), QStringLiteral("L|-|-"));
}

TEST_F(DataEntregaNDTest, ProofPageAndPartnerRegisterWhenTheClientsDemandThem)
{
    runScript("update dbo.cliente set comprov_entrega = 'S' where codigo_cnpj_cpf = '60123456000170';"
              "insert into dbo.cliente_fornecedor_parceiro (cod_cnpj_cpf_fornecedor, fantasia, cod_cnpj_cpf_parceiro) "
              "values ('11222333000181', 'LOJA CENTRO', '33987654000100');");
    auto& tela = abre();
    // Loading the note is enough to open the proof page; nothing has been saved yet. The size is
    // asserted because first() below needs an entry.
    carregaND(tela, QStringLiteral("9702"));
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas.first().contains(QStringLiteral("ComprovantesClientesByND.asp?session="))) << paginas.first().toStdString();
    EXPECT_TRUE(paginas.first().endsWith(QStringLiteral("&grp=1&nd=9702"))) << paginas.first().toStdString();

    bool registroAberto = false;
    // The register opens as a dialog during the loading of the note, so its answer is prepared
    // beforehand. Returning 0 closes it as rejected, and the flag shows that it did appear.
    hook.answerDialog(QStringLiteral("TFCadClienteXFornecedorXParceiro"), [&registroAberto](QWidget&) {
        registroAberto = true;
        return 0;
    });
    carregaND(tela, QStringLiteral("9701"));
    EXPECT_TRUE(registroAberto);
    // The count is still the one page of note 9702: the payer of 9701 demands no proofs, so the
    // two demands work independently.
    EXPECT_EQ(paginas.size(), 1);
}

}  // namespace
