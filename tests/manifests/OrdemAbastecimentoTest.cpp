// Fuel orders: the odometer warning, the questions and refusals of the record procedure, and a
// clerk's order through the real screen: saved, found by its lookup, reversed, then refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QLineEdit>

#include "manifests/modelo/UOrdemAbastecimento.h"
#include "manifests/tela/UCadOrdemAbastecimento.h"
#include "manifests/tela/UCadOrdemAbastecimentoPosto.h"
#include "manifests/tela/URegistroFormsRomaneio.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Checks fuel orders at three levels: the odometer rule as a plain function over values, the
// STORED_IAE_ORDEM_ABASTECIMENTO procedure called directly, and the order and station screens
// driven by simulated typing and clicks. The fixture reseeds four orders before each of its tests,
// so those tests do not depend on one another. Inside a screen test the order of steps matters,
// since each phase works on the record and the screen state left by the one before. Results are
// read from the message hook, from the screen's dataset and from the tables themselves.
TEST(OrdemAbastecimentoOdometro, WarnsUnlessTheRecordedReadingIsLowerOrOfALaterDay)
{
    // A fixed day, passed as the date of the typed order, keeps the cases independent of the
    // clock.
    const QDate hoje(2026, 3, 10);
    // A warning needs both a recorded reading that is not below the typed one and a recorded day
    // that is not after the order's day. Typed 1000 against recorded 1200 warns for 9 March and
    // for 10 March at 23:00, but not for 11 March at 01:00: days are compared, not times.
    const struct {
        const char* caso;
        int digitado;
        std::optional<int> registrado;
        QDateTime quando;
        bool avisa;
    } casos[] = {
        {"no order recorded", 1000, std::nullopt, {}, false},
        {"recorded below", 1000, 999, QDateTime(hoje, QTime(8, 0)), false},
        {"equal on the same day", 1000, 1000, QDateTime(hoje, QTime(8, 0)), true},
        {"recorded above on an earlier day", 1000, 1200, QDateTime(hoje.addDays(-1), QTime(23, 0)), true},
        {"recorded above, later the same day", 1000, 1200, QDateTime(hoje, QTime(23, 0)), true},
        {"recorded above on a later day: the typed order is older", 1000, 1200, QDateTime(hoje.addDays(1), QTime(1, 0)), false},
        {"equal on a later day", 1000, 1000, QDateTime(hoje.addDays(1), QTime(1, 0)), false},
    };
    for (const auto& c : casos) {
        const QString aviso = TOrdemAbastecimento::avisoOdometro(c.digitado, hoje, c.registrado, c.quando);
        // An empty text means no warning.
        EXPECT_EQ(!aviso.isEmpty(), c.avisa) << c.caso;
        // The full text is compared only where a warning is due, which also keeps *c.registrado
        // valid: the row with no recorded reading expects none. For the earlier-day case the text
        // ends in "09/03/2026 23:00:00 1200".
        if (c.avisa)
            EXPECT_EQ(aviso, QStringLiteral("Existe Ordem de abastecimento onde o odometro cadastrado é superior ao odometro "
                                            "informado. \n") +
                                 c.quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QLatin1Char(' ') +
                                 QString::number(*c.registrado))
                << c.caso;
    }
}

class OrdemAbastecimentoTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        // This override replaces the base set-up, so it has to be called explicitly, and before
        // the steps that build on it.
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsRomaneio();
        todosDireitosNivel3(QStringLiteral("Cadastro"), QStringLiteral("Ordem de Abastecimento"));
        todosDireitosNivel3(QStringLiteral("Cadastro"), QStringLiteral("Postos - Ordem de Abastecimento"));
        // The rows make each wrong choice of "last order" give a different reading. 701 is the
        // latest active one (5 March, 5600); 702 has a higher number and the highest reading,
        // 9999, but is dated 4 March; 703 is the newest of all but reversed, which would give
        // 9000; 700 is the oldest, with 5000.
        runScript("delete from dbo.ordem_abastecimento;"
                  "insert into dbo.ordem_abastecimento (cod_grupoempresa, nr_ordem, cod_combustivel, data_hora, cpf_motorista,"
                  "  odometro, placa, qtde_combustivel, vl_combustivel, autorizacao, cupom_fiscal, estorno) values"
                  " (1, 700, 3, '2026-03-01 08:00', '52998224725', 5000, 'KVT1A23', 50, 300, 'GERENTE', 11, 'N'),"
                  " (1, 701, 3, '2026-03-05 08:00', '52998224725', 5600, 'KVT1A23', 50, 300, 'GERENTE', 12, 'N'),"
                  " (1, 702, 3, '2026-03-04 08:00', '52998224725', 9999, 'KVT1A23', 50, 300, 'GERENTE', 13, 'N'),"
                  " (1, 703, 3, '2026-03-09 08:00', '52998224725', 9000, 'KVT1A23', 50, 300, 'GERENTE', 14, 'S')");
    }
    // Runs the record procedure as the screen does, the order's fields given by name.
    korv::db::Params& pergunta(const QString& tipo, std::initializer_list<std::pair<const char*, QVariant>> campos)
    {
        // Each call destroys the previous procedure object, so the results of one call must be
        // read before the next is made.
        m_proc = std::make_unique<korv::db::StoredProc>(&main(), QStringLiteral("STORED_IAE_ORDEM_ABASTECIMENTO"));
        // The type selects what the procedure does: K, F and S ask a question, while A and C act
        // on an order.
        m_proc->parameters().byName(QStringLiteral("@TIPO")).value = tipo;
        // Callers give field names without the leading @, which is added here. Parameters that are
        // not listed are not touched.
        for (const auto& [nome, valor] : campos)
            m_proc->parameters().byName(QStringLiteral("@") + QLatin1String(nome)).value = valor;
        // Answers come back through the same parameter list that carried the input, so it can be
        // read only after this call.
        m_proc->execute();
        return m_proc->parameters();
    }
    QString mensagens() const { return hook.messages().join(QLatin1Char('|')); }
    // A member rather than a local, so that the parameters returned by pergunta outlive the call.
    std::unique_ptr<korv::db::StoredProc> m_proc;
};

// The latest active order by date (not the highest number nor reading, never a reversed one).
TEST_F(OrdemAbastecimentoTest, QuestionsOdometerRegisteredAndService)
{
    // The plate is given in lower case on purpose: it must still find the orders stored under
    // KVT1A23.
    auto& km = pergunta(QStringLiteral("K"), {{"PLACA", QStringLiteral("kvt1a23")}});
    EXPECT_EQ(km.byName(QStringLiteral("@RETORNAKM")).asInteger(), 5600);
    EXPECT_EQ(km.byName(QStringLiteral("@RETORNADATA")).asDateTime(), QDateTime(QDate(2026, 3, 5), QTime(8, 0)));
    // A vehicle without orders gives a null reading, not zero.
    EXPECT_TRUE(pergunta(QStringLiteral("K"), {{"PLACA", QStringLiteral("KVT2B34")}}).byName(QStringLiteral("@RETORNAKM")).isNull());

    // An order is identified by group, number and fuel together: 701 is found with group 1 and
    // fuel 3, but not when either one differs. Reversed order 703 still counts as registered.
    const struct {
        int grupo, numero, combustivel;
        const char* resposta;
    } registradas[] = {{1, 701, 3, "S"}, {1, 701, 1, "N"}, {2, 701, 3, "N"}, {1, 703, 3, "S"}};
    for (const auto& r : registradas) {
        auto& f = pergunta(QStringLiteral("F"), {{"COD_GRUPOEMPRESA", r.grupo}, {"NR_ORDEM", r.numero},
                                                 {"COD_COMBUSTIVEL", r.combustivel}});
        EXPECT_EQ(f.byName(QStringLiteral("@RETORNA")).asString(), QLatin1String(r.resposta)) << r.grupo << "/" << r.numero;
        if (QLatin1String(r.resposta) == QLatin1String("S"))
            EXPECT_EQ(f.byName(QStringLiteral("@RETORNANUMERO")).asInteger(), r.numero);
    }

    // With id_operacao 0 the vehicle is not tied to one service, so KVT2B34 answers SIM for
    // service 3, whereas KVT1A23 accepts 1 and refuses 2.
    runScript("update dbo.veiculo set id_operacao = 0 where placa = 'KVT2B34'");
    const struct {
        const char* placa;
        int servico;
        const char* resposta;
    } servicos[] = {{"KVT1A23", 1, "SIM"}, {"KVT1A23", 2, "NAO"}, {"KVT2B34", 3, "SIM"}};
    for (const auto& s : servicos)
        EXPECT_EQ(pergunta(QStringLiteral("S"), {{"PLACA", QLatin1String(s.placa)}, {"ID_OPERACAO", s.servico}})
                      .byName(QStringLiteral("@RETORNASERVICO"))
                      .asString(),
                  QLatin1String(s.resposta))
            << s.placa << " " << s.servico;
}

TEST_F(OrdemAbastecimentoTest, AReversedOrderIsNeitherChangedNorReversedAgain)
{
    // Group, number and fuel match the seeded reversed order 703, and both actions must raise a
    // database error.
    for (const char* tipo : {"A", "C"}) {
        EXPECT_THROW(pergunta(QLatin1String(tipo), {{"COD_GRUPOEMPRESA", 1}, {"NR_ORDEM", 703}, {"COD_COMBUSTIVEL", 3},
                                                     {"PLACA", QStringLiteral("KVT1A23")},
                                                     {"CPF_MOTORISTA", QStringLiteral("52998224725")}}),
                     korv::db::DbError)
            << tipo;
    }
    // The row must still be there and still be marked as reversed after both refusals.
    EXPECT_EQ(valor("select count(*) from dbo.ordem_abastecimento where nr_ordem = 703 and estorno = 'S'").toInt(), 1);
}

TEST_F(OrdemAbastecimentoTest, ClerkSavesFindsAndReversesAnOrder)
{
    TFCadOrdemAbastecimento tela;
    tela.show();
    EXPECT_FALSE(tela.Excluir->isEnabled()) << "nothing to reverse yet";
    user::click(&tela, "Incluir");
    // The three buttons are joined with "or", so a single enabled one fails the check.
    EXPECT_FALSE(tela.Incluir->isEnabled() || tela.Alterar->isEnabled() || tela.Excluir->isEnabled())
        << "while an order is typed only Gravar and Cancelar act";
    EXPECT_FALSE(tela.Edit(QStringLiteral("NR_ORDEM"))->isReadOnly());
    // Clears before typing, so a field can be entered again, as the driver's CPF is below. The
    // ASSERT inside leaves only the lambda: a missing field is reported as a failure, but the test
    // goes on.
    auto digita = [&](const char* campo, const QString& texto) {
        auto* edit = tela.Edit(QLatin1String(campo));
        ASSERT_TRUE(edit) << campo;
        user::clearText(edit);
        user::typeText(edit, texto);
    };
    digita("NR_ORDEM", QStringLiteral("800"));
    digita("DATA_HORA", QStringLiteral("10/03/2026 09:30"));
    digita("PLACA", QStringLiteral("KVT1A23"));
    // The exit handler is called directly instead of relying on a focus change. It fills the
    // service from the vehicle, and the saved row is later expected to hold that value.
    tela.PlacaExit();
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("ID_OPERACAO")).asInteger(), 1) << "the vehicle's service";
    digita("CPF_MOTORISTA", QStringLiteral("52998224725"));
    tela.MotoristaExit();
    EXPECT_EQ(tela.EdtMotorista->text(), "JOSE CARLOS DA SILVA");
    // Equal to the reading of order 701, dated 5 March, while this order is dated 10 March: an
    // equal reading on an earlier day warns. The warning does not block the entry, which is saved
    // later with this reading.
    digita("ODOMETRO", QStringLiteral("5600"));
    tela.EdtOdomExit();
    EXPECT_TRUE(mensagens().contains(QStringLiteral("odometro cadastrado é superior"))) << mensagens().toStdString();
    digita("QTDE_COMBUSTIVEL", QStringLiteral("40"));
    digita("VL_COMBUSTIVEL", QStringLiteral("250"));
    user::typeText(tela.dbl_combustivel, QStringLiteral("DIESEL"));
    digita("AUTORIZACAO", QStringLiteral("gerente"));
    hook.clear();
    user::click(&tela, "Gravar");
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")))
        << "the fiscal receipt is required: " << mensagens().toStdString();

    // With the receipt filled, this attempt gets past the required fields and is refused for the
    // unregistered driver instead.
    digita("CUPOM_FISCAL", QStringLiteral("1234567"));
    digita("CPF_MOTORISTA", QStringLiteral("00000000191"));
    hook.clear();
    user::click(&tela, "Gravar");
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Erro ao gravar. Refaça a operação.\nMotorista não cadastrado.")))
        << mensagens().toStdString();
    EXPECT_EQ(tela.Acao(), "I") << "the entry stays open for correction";

    // Only the driver is typed again; the rest of the entry survived the failed save.
    digita("CPF_MOTORISTA", QStringLiteral("52998224725"));
    hook.clear();
    user::click(&tela, "Gravar");
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Ordem de abastecimento gravada com sucesso."))) << mensagens().toStdString();
    // Covers values the clerk did not type: the place is the group's sigla, the user is the one
    // logged in, the service came from the vehicle and estorno starts as N. The authorization
    // typed in lower case is stored in upper case.
    EXPECT_EQ(valor("select autorizacao || '/' || local_abastecimento || '/' || usuario || '/' || id_operacao || '/' || "
                    "estorno || '/' || cupom_fiscal from dbo.ordem_abastecimento where nr_ordem = 800 and cod_combustivel = 3")
                  .toString(),
              "GERENTE/" + valor("select sigla from dbo.grupoempresa where codigo = 1").toString() + "/OPERADOR/1/N/1234567");

    // The same number and fuel again is the registered order, shown instead of a new one.
    user::click(&tela, "Incluir");
    digita("NR_ORDEM", QStringLiteral("800"));
    // Keys typed within the keyboard input interval are joined into one search text. Without the
    // pause, this DIESEL could be added to the one typed earlier and match nothing.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);  // a new search of the fuel list
    user::typeText(tela.dbl_combustivel, QStringLiteral("DIESEL"));
    // Choosing the fuel completes the key and triggers the lookup, without a click on Gravar. The
    // insertion is dropped, so the action is empty, and the receipt 1234567 shows that the stored
    // order was loaded.
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Ordem de Abastecimento já cadastrada"))) << mensagens().toStdString();
    EXPECT_TRUE(tela.Acao().isEmpty());
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("CUPOM_FISCAL")).asInteger(), 1234567);

    user::click(&tela, "Cancelar");
    // The choice is arranged before the click, because the search form is answered while the click
    // is being handled.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesOrdemAbastecimento"), QStringLiteral("800"));
    user::click(&tela, "Pesquisar");
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("NR_ORDEM")).asInteger(), 800);
    EXPECT_EQ(tela.EdtVeiculo->text(), "VW DELIVERY 8.160");
    // Enabled now that an order is loaded, unlike on the empty screen at the start.
    ASSERT_TRUE(tela.Excluir->isEnabled());
    EXPECT_EQ(tela.Excluir->text(), "&Extornar");

    hook.clear();
    // The answer must be in place before the click that asks the question.
    hook.answerMessageContaining(QStringLiteral("Deseja estornar"), QMessageBox::Yes);
    user::click(&tela, "Excluir");
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Ordem de Abastecimento Estornada com sucesso."))) << mensagens().toStdString();
    // Excluir does not remove the row here: it marks the order as reversed, and the order can
    // still be read.
    EXPECT_EQ(valor("select estorno from dbo.ordem_abastecimento where nr_ordem = 800").toString(), "S");
    hook.clear();
    // The refusal comes at the click on Alterar, so no change is opened and the action stays
    // empty.
    user::click(&tela, "Alterar");
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Ordem de Abastecimento Estornada. Não é possível alterá-la")))
        << mensagens().toStdString();
    EXPECT_TRUE(tela.Acao().isEmpty());
}

// A station gets its id at the save; a change keeps who created it and stamps who changed it.
TEST_F(OrdemAbastecimentoTest, StationTakesItsIdAtSaveAndKeepsItsCreator)
{
    TFCadOrdemAbastecimentoPosto tela;
    tela.show();
    user::click(&tela, "Incluir");
    EXPECT_TRUE(tela.Edit(QStringLiteral("ID_POSTO"))->text().isEmpty());
    user::typeText(tela.Edit(QStringLiteral("DS_POSTO")), QStringLiteral("posto rodovia"));
    user::click(&tela, "Gravar");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    // The id is known only after the save; the queries and the reopening below use it.
    const int id = tela.Qry->fieldByName(QStringLiteral("ID_POSTO")).asInteger();
    EXPECT_EQ(valor("select ds_posto || '/' || usua_inclusao || '/' || (dh_inclusao is not null) from "
                    "dbo.ordem_abastecimento_posto where id_posto = :id", {id}).toString(),
              "POSTO RODOVIA/OPERADOR/true");

    // The same user makes both saves, so the creator is replaced by another name; otherwise an
    // overwritten creator would look the same as a kept one.
    runScript("update dbo.ordem_abastecimento_posto set usua_inclusao = 'CRIADOR' where ds_posto = 'POSTO RODOVIA'");
    // Reopens the station by its key, since the script changed the row behind the screen.
    tela.Editor().abrePorChaves({QString::number(id)});
    user::click(&tela, "Alterar");
    user::clearText(tela.Edit(QStringLiteral("DS_POSTO")));
    user::typeText(tela.Edit(QStringLiteral("DS_POSTO")), QStringLiteral("posto rodovia km 12"));
    user::click(&tela, "Gravar");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(valor("select usua_inclusao || '/' || usua_alteracao || '/' || (dh_alteracao is not null) from "
                    "dbo.ordem_abastecimento_posto where id_posto = :id", {id}).toString(),
              "CRIADOR/OPERADOR/true");

    user::click(&tela, "Cancelar");
    korvtest::escolheNaPesquisa(hook, QStringLiteral("PesqPostoAbastecimento"), QString::number(id));
    // Opens with no keys before searching, so that the name checked below comes from the search
    // and not from the record just saved.
    tela.Editor().abrePorChaves({});
    user::click(&tela, "Pesquisar");
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("DS_POSTO")).asString(), "POSTO RODOVIA KM 12");
}

}  // namespace
