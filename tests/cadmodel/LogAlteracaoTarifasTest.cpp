// The tariff change-log viewer as a tariff screen embeds it and a clerk uses it: the history of
// one tariff table newest first, narrowed by the filters (typed values, whole matches), the
// model 0 of the client tariffs showing every model, the key cut to three letters, the same
// viewer shown again on the host's next visit with its grid empty, MudaVar, the pages, and a
// change logged by the database in the session shown with its user and reason.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "forms/ULogAlteracaoTarifas.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace {

namespace user = korv::ui::user;

// A tariff screen not built on this branch, reduced to what the viewer needs of its host: a
// page control with a change-log tab, and its own Sair.
struct TelaTarifaFicticia : QWidget {
    TelaTarifaFicticia()
    {
        abas = new QTabWidget(this);
        abas->addTab(new QWidget, QStringLiteral("Tarifa"));
        abaLog = new QWidget;
        abas->addTab(abaLog, QStringLiteral("Log-Alteração"));
        Sair = new QPushButton(QStringLiteral("Sair"), this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Sair);
        layout->addWidget(abas);
    }
    QTabWidget* abas;
    QWidget* abaLog;
    QPushButton* Sair;
};

class LogAlteracaoTarifasTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        runScript(
            "delete from tarifario.tarifario_alteracoes;"
            "insert into tarifario.tarifario_alteracoes (tarifario, tipo_iae, sig_grupocliente, seq_modelo, "
            "  data_hora, sig_origem, sig_destino, vigencia, usuario, observacao) values "
            "  ('AER', 'I', 'ACM', 1, '2026-01-10 08:00:00', 'GRU', 'SDU', '2026-02-01', 'ANA', 'nova rota'),"
            "  ('AER', 'A', 'ACM', 2, '2026-01-11 09:30:00', 'GRU', 'CNF', '2026-02-01', 'BETO', 'reajuste'),"
            "  ('AER', 'E', 'ACM', 1, '2026-01-12 10:45:59', 'VCP', 'SDU', null, 'ANA', 'rota extinta'),"
            "  ('ROD', 'I', 'ACM', 1, '2026-01-13 11:00:00', 'GRU', 'SDU', '2026-02-01', 'ANA', "
            "'rodoviaria'),"
            "  ('AER', 'I', 'PAD', 1, '2026-01-14 12:00:00', 'GRU', 'SDU', '2026-02-01', 'ANA', 'padrao'),"
            "  ('TRD', 'A', 'TAM', 7, '2026-01-15 13:00:00', null, null, null, 'ANA', 'tarifa 7'),"
            "  ('TRD', 'A', 'TAM', 8, '2026-01-16 14:00:00', null, null, null, 'ANA', 'tarifa 8');");
    }
    // The reasons of the rows shown, in the grid's order.
    static QString mostradas(const TFLogAlteracaoTarifas& log)
    {
        if (!log.QryHist->isActive())
            return QStringLiteral("<fechado>");
        QStringList textos;
        for (log.QryHist->first(); !log.QryHist->eof(); log.QryHist->next())
            textos << log.QryHist->fieldByName(QStringLiteral("OBSERVACAO")).asString();
        return textos.join(QLatin1Char('|'));
    }
    static QString campo(const TFLogAlteracaoTarifas& log, const char* nome)
    {
        return log.QryHist->fieldByName(QLatin1String(nome)).asString();
    }
    std::unique_ptr<TelaTarifaFicticia> host = std::make_unique<TelaTarifaFicticia>();
};

TEST_F(LogAlteracaoTarifasTest, FiltersNarrowTheHistoryOfOneTable)
{
    TFLogAlteracaoTarifas log(host.get(), QStringLiteral("AER"), QStringLiteral("ACM"), 0);
    EXPECT_EQ(mostradas(log), "<fechado>") << "created closed";
    user::click(log.Executar);
    EXPECT_EQ(mostradas(log), "rota extinta|reajuste|nova rota") << "every model, newest first";
    log.QryHist->first();
    EXPECT_EQ(campo(log, "DATA_HORA"), "12/01/2026 10:45");
    EXPECT_EQ(campo(log, "ACAO"), "Exclusão");
    EXPECT_EQ(campo(log, "SIG_ORIGEM") + campo(log, "SIG_DESTINO") + campo(log, "USUARIO"), "VCPSDUANA");
    log.QryHist->next();
    EXPECT_EQ(campo(log, "ACAO"), "Alteração");

    const struct {
        const char* origem;
        const char* destino;
        int acao;  // item of "Ação " (-1: none)
        const char* usuario;
        const char* esperadas;
    } casos[] = {
        {" gru ", "", -1, "", "reajuste|nova rota"},
        {"", "SDU", -1, "", "rota extinta|nova rota"},
        {"", "", 0, "", "nova rota"},
        {"", "", 2, "", "rota extinta"},
        {"", "", -1, "ana", "rota extinta|nova rota"},
        {"GRU", "", -1, "ANA", "nova rota"},
        {"", "", -1, "AN", ""},
        {"GR", "", -1, "", ""},
        {"", "", -1, "' OR '1'='1", ""},
        {"", "", 1, "ANA", ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.origem) + "/" + caso.destino + "/" + std::to_string(caso.acao) + "/" +
                     caso.usuario);
        log.EdtOrig->setText(QLatin1String(caso.origem));
        log.EdtDest->setText(QLatin1String(caso.destino));
        log.cbAcao->setCurrentIndex(caso.acao);
        log.EdtUsua->setText(QLatin1String(caso.usuario));
        user::click(log.Executar);
        EXPECT_EQ(mostradas(log), caso.esperadas);
    }
}

// A carrier road tariff passes its tariff code as the model; a key typed longer is cut.
TEST_F(LogAlteracaoTarifasTest, ModelNarrowsAndTheKeyIsCutToThreeLetters)
{
    TFLogAlteracaoTarifas codigo(host.get(), QStringLiteral("TRDX"), QStringLiteral("TAMXYZ"), 8);
    EXPECT_EQ(codigo.Tarifario() + codigo.Chave(), "TRDTAM");
    user::click(codigo.Executar);
    EXPECT_EQ(mostradas(codigo), "tarifa 8");

    TFLogAlteracaoTarifas todos(host.get(), QStringLiteral("TRD"), QStringLiteral("TAM"), 0);
    user::click(todos.Executar);
    EXPECT_EQ(mostradas(todos), "tarifa 8|tarifa 7");
}

// Each visit of the host's tab shows the same viewer in it, the host's Sair hidden, the route
// preset, what else was typed kept and the grid empty until Aplicar.
TEST_F(LogAlteracaoTarifasTest, HostTabShowsTheSameViewerEmptyUntilAplicar)
{
    EmbuteLogAlteracao embute{.dono = host.get(),
                              .aba = host->abaLog,
                              .tarifario = "AER",
                              .chave = "ACM",
                              .sairDono = host->Sair,
                              .origem = "GRU",
                              .destino = "SDU"};
    host->show();
    host->abas->setCurrentIndex(1);
    TFLogAlteracaoTarifas* log = MostraLogAlteracaoTarifas(embute);
    EXPECT_EQ(log->parentWidget(), host->abaLog);
    EXPECT_TRUE(log->isVisible());
    EXPECT_TRUE(host->Sair->isHidden());
    EXPECT_EQ(log->EdtOrig->text() + log->EdtDest->text(), "GRUSDU");
    EXPECT_EQ(mostradas(*log), "<fechado>");
    log->EdtUsua->setText(QStringLiteral("ANA"));
    user::click(log->Executar);
    EXPECT_EQ(mostradas(*log), "nova rota");

    host->abas->setCurrentIndex(0);
    embute.origem = QStringLiteral("VCP");
    host->abas->setCurrentIndex(1);
    EXPECT_EQ(MostraLogAlteracaoTarifas(embute), log);
    EXPECT_EQ(host->findChildren<TFLogAlteracaoTarifas*>().size(), 1);
    EXPECT_EQ(log->EdtOrig->text() + log->EdtDest->text() + log->EdtUsua->text(), "VCPSDUANA");
    EXPECT_EQ(mostradas(*log), "<fechado>");
    user::click(log->Executar);
    EXPECT_EQ(mostradas(*log), "rota extinta");

    // A host without routes leaves the route filters as typed.
    embute.presetaRota = false;
    log->EdtOrig->setText(QStringLiteral("GRU"));
    MostraLogAlteracaoTarifas(embute);
    EXPECT_EQ(log->EdtOrig->text(), "GRU");
}

TEST_F(LogAlteracaoTarifasTest, MudaVarChangesKindAndKeyForTheNextAplicar)
{
    TFLogAlteracaoTarifas log(host.get(), QStringLiteral("AER"), QStringLiteral("ACM"), 0);
    user::click(log.Executar);
    log.MudaVar(QStringLiteral("RODOVIARIO"), QStringLiteral("ACME"));
    EXPECT_EQ(mostradas(log), "rota extinta|reajuste|nova rota") << "MudaVar reads nothing";
    user::click(log.Executar);
    EXPECT_EQ(mostradas(log), "rodoviaria");
    EXPECT_EQ(log.Modelo(), 0);
}

// A long history comes a page at a time; "Mais" is offered while the last page came back full.
TEST_F(LogAlteracaoTarifasTest, HistoryComesAPageAtATime)
{
    runScript(
        QStringLiteral("insert into tarifario.tarifario_alteracoes (tarifario, tipo_iae, sig_grupocliente, "
                       "  data_hora, usuario, observacao) "
                       "select 'GEN', 'A', 'PG1', timestamp '2026-01-01' + g * interval '1 minute', 'ANA', "
                       "       'mudanca ' || g from generate_series(1, %1) g")
            .arg(TFLogAlteracaoTarifas::TamanhoPagina + 1));
    TFLogAlteracaoTarifas log(host.get(), QStringLiteral("GEN"), QStringLiteral("PG1"), 0);
    EXPECT_FALSE(log.Btn_Mais->isEnabled());
    user::click(log.Executar);
    EXPECT_EQ(log.QryHist->recordCount(), TFLogAlteracaoTarifas::TamanhoPagina);
    EXPECT_EQ(campo(log, "OBSERVACAO"),
              QStringLiteral("mudanca %1").arg(TFLogAlteracaoTarifas::TamanhoPagina + 1));
    EXPECT_TRUE(log.Btn_Mais->isEnabled());
    user::click(log.Btn_Mais);
    EXPECT_EQ(log.QryHist->recordCount(), TFLogAlteracaoTarifas::TamanhoPagina + 1);
    log.QryHist->last();
    EXPECT_EQ(campo(log, "OBSERVACAO"), "mudanca 1");
    EXPECT_FALSE(log.Btn_Mais->isEnabled());
}

// A tariff change logged by the database in the clerk's session shows with the clerk and the
// reason given in the reason dialog.
TEST_F(LogAlteracaoTarifasTest, ChangeLoggedInTheSessionShowsWithUserAndReason)
{
    main().execute(QStringLiteral("select dbo.gravamotivosessao('Reajuste anual', null, 5, null, null)"));
    main().execute(
        QStringLiteral("select tarifario.registra_alteracao_tarifario('AER', 'A', 'ACM', 3, 'GRU', "
                       "'POA', date '2026-03-01')"));
    TFLogAlteracaoTarifas log(host.get(), QStringLiteral("AER"), QStringLiteral("ACM"), 3);
    user::click(log.Executar);
    ASSERT_EQ(mostradas(log), "Reajuste anual");
    EXPECT_EQ(campo(log, "USUARIO") + "|" + campo(log, "ACAO") + "|" + campo(log, "SIG_DESTINO"),
              "OPERADOR|Alteração|POA");
}

}  // namespace
