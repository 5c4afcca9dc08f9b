// The confrete screen of the services hub as a clerk uses it: a rule typed with its lookups, the
// rule search restricted to the hub's client, the exceptions of the defined service added and
// removed (the database's refusals shown, the list kept open) and imported from small workbooks,
// all or nothing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UPesqComplexa.h"
#include "forms/UPesqSimples.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UCadConfreteServico.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tariffs/UServicos.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"
#include "tests/tariffs/ServicoConfreteBancoTest.h"

namespace {

namespace user = korv::ui::user;

// Works the confrete screen inside the services hub by clicks and typing, then reads the tables to
// see what was saved and the dialog hook to see what the operator was told. The function tela()
// opens the hub on first use and returns the same embedded screen afterwards. Replies to lookups,
// questions and file dialogs are queued in the hook before the click that brings them up. Rights
// and rules a test needs are written before the screen is used, and regra() inserts rules
// directly, without the screen.
constexpr int kOpcaoConfrete = 6;

class ConfreteTelaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The hub is opened later by its class name, so its form has to be registered beforehand.
        RegistraFormsTarifas();
        RegistraFormsPesquisa();
        LimpaRetornoPesquisa(1, 10);
        // An opener that does nothing: a workbook handed to it is not opened while the tests run.
        // TearDown takes it out again.
        DefineAbridorPlanilha([](const QString&) {});
        runScript(confretetest::dadosConfrete());
        // All three rights are granted again for each test, because one test sets Alterar to N in
        // the same table and that row would otherwise stay in force.
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            direito(QLatin1String(botao), QStringLiteral("S"));
    }
    void TearDown() override
    {
        // Empty when the test never opened the hub or the form is already gone. The hub is closed
        // and its events handled while the session is still up; the base class ends the session
        // last.
        if (m_hub)
            m_hub->close();
        user::processEvents();
        DefineAbridorPlanilha({});
        SessaoTest::TearDown();
    }
    void direito(const QString& botao, const QString& valorDireito)
    {
        // The row may exist already, for instance from SetUp, so the conflict clause overwrites
        // its value. Writing the row is not enough: the rights of the running session are reloaded
        // right after.
        adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'Tarifa', 'Serviços', "
                                      "'Cadastro de Confrete x Serviços', :b, :v) on conflict (cod_grupoempresa, usuario, "
                                      "desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, desc_btn) "
                                      "do update set enabled_btn = excluded.enabled_btn"),
                       {UsuarioLogadoCurto, botao, valorDireito});
        RecarregaDireitosSessao(&main());
    }
    // The hub with the test client, showing the confrete screen.
    TFCadConfreteServico& tela()
    {
        // The client is typed before the option is chosen, so the confrete screen opens with a
        // client already in the hub. Later calls skip this and keep the state of the screen.
        if (!m_hub) {
            m_hub = qobject_cast<TFServicos*>(AbreFormularioPorNome(QStringLiteral("TFServicos"), false));
            user::typeText(m_hub->edtCnpj, confretetest::kClienteConfrete);
            m_hub->cbbOpcoesCadServicosClick(kOpcaoConfrete);
        }
        // Null when the hub shows some other screen, which the check below reports.
        auto* confrete = qobject_cast<TFCadConfreteServico*>(m_hub->TelaAtual());
        EXPECT_NE(confrete, nullptr);
        return *confrete;
    }
    // Leaves tariff kind, freight kind and emergency to the defaults of the table. A null
    // `definido` makes a rule that has no service to switch to.
    int regra(int grupo, int auxiliar, const QVariant& definido)
    {
        return valor(QStringLiteral("insert into dbo.confrete_servico (id_grupotransportadora, id_servico_aux, id_servico) "
                                    "values (:g, :a, :d) returning id_confrete_servico"),
                     {grupo, auxiliar, definido})
            .toInt();
    }
    // The rule search picks the rule of this carrier group.
    void abreRegra(int grupo)
    {
        korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", QString::number(grupo));
        user::click(tela().Pesquisar);
    }
    // Gives the exceptions of a service as one text, for example GRU-REC=9003,SSA-GRU/V02=9004i:
    // the via follows a slash when there is one and a final i marks the inverse criterion. The
    // order is fixed, rows without via first, and no rows give an empty text.
    QString excecoes(int servico)
    {
        return valor(QStringLiteral("select coalesce(string_agg(sig_origem || '-' || sig_destino || coalesce('/' || via, '') "
                                    "|| '=' || id_servico || case when criterio_inverso then 'i' else '' end, ',' "
                                    "order by sig_origem, sig_destino, via nulls first), '') "
                                    "from dbo.confrete_servico_excecao where id_servico_confrete = :s"),
                     {servico})
            .toString();
    }
    void digita(QLineEdit* edit, const QString& texto)
    {
        // The boxes keep what they last showed, so they are emptied first; an empty text then
        // leaves the box blank.
        user::clearText(edit);
        user::typeText(edit, texto, false);
    }
    // Leaves the inverse criterion box as it is; a test that needs it ticked clicks it separately.
    void preencheExcecao(const QString& origem, const QString& destino, const QString& servico, const QString& via)
    {
        TFCadConfreteServico& t = tela();
        digita(t.Edt_SigOrigem, origem);
        digita(t.Edt_SigDestino, destino);
        digita(t.Edt_IdServicoExcecao, servico);
        digita(t.Edt_Via, via);
    }

    // Becomes null by itself when the form is destroyed, which both tela() and TearDown rely on.
    QPointer<TFServicos> m_hub;
};

TEST_F(ConfreteTelaTest, ANewRuleStartsGeneralAtOriginAndIsSavedWithWhatItsLookupsChose)
{
    TFCadConfreteServico& t = tela();
    EXPECT_FALSE(t.Sair->isVisibleTo(&t)) << "the hub closes the screen";
    EXPECT_FALSE(t.GB_Excecoes->isEnabled()) << "no rule shown";

    user::click(t.Incluir);
    EXPECT_EQ(t.Qry->fieldByName("TP_TARIFA_CIA").asString(), "G");
    EXPECT_EQ(t.Qry->fieldByName("TP_FRETE").asString(), "C");
    EXPECT_EQ(t.Qry->fieldByName("TP_EMERGENCIA").asString(), "False");
    EXPECT_TRUE(t.RG_TipoTarifa->button(0)->isChecked()) << "Geral";

    // The reply is queued before the click, because the search dialog opens during it. One lookup
    // fills two things, the key in the rule and the description beside it.
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", "GRUPO TESTE DOIS");
    user::click(user::control<QAbstractButton>(&t, "SB_PesqGrupoTransportadora"));
    EXPECT_EQ(t.Qry->fieldByName("ID_GRUPOTRANSPORTADORA").asInteger(), 902);
    EXPECT_EQ(t.Edt_DsGrupoTransportadora->text(), "GRUPO TESTE DOIS");
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", "9001");
    user::click(user::control<QAbstractButton>(&t, "SB_PesqServicoAux"));
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", "9003");
    user::click(user::control<QAbstractButton>(&t, "SB_PesqServico"));
    EXPECT_EQ(t.Edt_DsServicoAux->text(), "AEREO DO CLIENTE");
    EXPECT_EQ(t.Edt_DsServico->text(), "CONFRETE URGENTE");
    user::click(t.RG_TipoTarifa->button(1));
    user::click(t.RG_TipoFrete->button(2));
    user::click(user::control<QAbstractButton>(&t, "DBCk_TP_EMERGENCIA"));
    user::click(t.Gravar);

    // Reads as group 902, X from the second tariff button, T from the third freight button, true
    // from the emergency box, then auxiliary 9001 and defined 9003. The > keeps the two keys
    // apart.
    EXPECT_EQ(valor("select id_grupotransportadora || tp_tarifa_cia || tp_frete || tp_emergencia || id_servico_aux || '>' "
                    "|| id_servico from dbo.confrete_servico where id_servico_aux = 9001")
                  .toString(),
              "902XTtrue9001>9003");
    EXPECT_TRUE(t.GB_Excecoes->isEnabled());
    EXPECT_TRUE(t.BtnIncluirExcecao->isEnabled());

    // A cancelled group lookup empties the group; Cancelar brings it back.
    user::click(t.Alterar);
    EXPECT_FALSE(t.BtnIncluirExcecao->isEnabled()) << "not while the rule is edited";
    // A result of 0 closes the search without a choice.
    hook.answerDialog("TFPesqComplexa", 0);
    user::click(user::control<QAbstractButton>(&t, "SB_PesqGrupoTransportadora"));
    EXPECT_TRUE(t.Qry->fieldByName("ID_GRUPOTRANSPORTADORA").isNull());
    EXPECT_TRUE(t.Edt_DsGrupoTransportadora->text().isEmpty());
    user::click(t.Cancelar);
    EXPECT_EQ(t.Edt_DsGrupoTransportadora->text(), "GRUPO TESTE DOIS");
}

TEST_F(ConfreteTelaTest, TheSearchOffersTheHubClientsRulesWhichShareTheExceptionsOfTheirDefinedService)
{
    // Two rules that differ in their group alone. The exceptions below are stored under service
    // 9002, not under a rule, so both rules show the same list.
    regra(901, 9001, 9002);
    regra(902, 9001, 9002);
    runScript(QStringLiteral("insert into dbo.confrete_servico_excecao (id_servico_confrete, sig_origem, sig_destino, "
                             "id_servico, via) values (9002, 'GRU', 'REC', 9003, null), (9002, 'GRU', 'REC', 9004, 'V01');"));
    // Starts at -1 so that a search dialog that never opened is not mistaken for one that found
    // nothing.
    int encontradas = -1;
    // Runs the search, counts the rows and closes without choosing. The cast to a reference throws
    // if the dialog is not a search form.
    hook.answerDialog("TFPesqComplexa", [&encontradas](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        user::click(pesquisa.BotaoPesquisa);
        encontradas = pesquisa.QrySelecao->recordCount();
        user::click(pesquisa.btnFechar);
        return pesquisa.result();
    });
    user::click(tela().Pesquisar);
    EXPECT_EQ(encontradas, 2) << "the demo company's rule is not offered";

    abreRegra(902);
    TFCadConfreteServico& t = tela();
    EXPECT_EQ(t.Edt_DsGrupoTransportadora->text(), "GRUPO TESTE DOIS");
    EXPECT_EQ(t.Edt_DsServico->text(), "CONFRETE GERAL");
    ASSERT_TRUE(t.Qry_Excecoes->isActive());
    EXPECT_EQ(t.Qry_Excecoes->recordCount(), 2) << "the exceptions of the rule of group 901 too";

    // The row chosen fills the boxes; removing it removes that row, its via included.
    t.Qry_Excecoes->last();
    EXPECT_EQ(t.Edt_Via->text(), "V01");
    EXPECT_EQ(t.Edt_IdServicoExcecao->text(), "9004");
    user::click(t.BtnExcluirExcecao);
    EXPECT_EQ(excecoes(9002), "GRU-REC=9003");
    EXPECT_EQ(t.Edt_Via->text(), "V01") << "the boxes keep the row removed";

    // Refusals: the database's own words, and the list stays open.
    user::click(t.BtnExcluirExcecao);
    EXPECT_EQ(hook.messages().last(), "Ocorreu o seguinte erro: Exceção de confrete não cadastrada.");
    EXPECT_TRUE(t.Qry_Excecoes->isActive());
    EXPECT_EQ(t.Qry_Excecoes->recordCount(), 1);
    preencheExcecao("GRU", "XYZ", "9004", "");
    user::click(t.BtnIncluirExcecao);
    EXPECT_EQ(hook.messages().last(), "Ocorreu o seguinte erro: Sigla aérea de destino XYZ não cadastrada.");
    // A service that is not a number does not get as far as the database: the message lacks the
    // "Ocorreu o seguinte erro" prefix that the two refusals before it carry.
    preencheExcecao("GRU", "SSA", "QUATRO", "");
    user::click(t.BtnIncluirExcecao);
    EXPECT_EQ(hook.messages().last(), "Informe a Origem, o Destino e o Serviço!");
    EXPECT_EQ(excecoes(9002), "GRU-REC=9003");

    // Typed in lower case and stored in capitals; the tick that follows becomes the final i of
    // SSA-GRU/V02=9004i.
    preencheExcecao("ssa", "gru", "9004", "v02");
    user::click(t.Ck_CriterioInverso);
    user::click(t.BtnIncluirExcecao);
    EXPECT_EQ(excecoes(9002), "GRU-REC=9003,SSA-GRU/V02=9004i");
    EXPECT_EQ(t.Qry_Excecoes->recordCount(), 2);
    EXPECT_EQ(t.Qry_Excecoes->fieldByName("SIG_ORIGEM").asString(), "SSA") << "the row added is the one shown";
}

TEST_F(ConfreteTelaTest, ARuleWithoutDefinedServiceShowsAnEmptyGroupThatTakesNoException)
{
    regra(901, 9001, QVariant());
    abreRegra(901);
    TFCadConfreteServico& t = tela();
    EXPECT_TRUE(t.GB_Excecoes->isEnabled());
    EXPECT_EQ(t.DBGridExcecoes->model()->rowCount(), 0);
    preencheExcecao("GRU", "REC", "9003", "");
    user::click(t.BtnIncluirExcecao);
    EXPECT_EQ(hook.messages().last(), "Ocorreu o seguinte erro: Informe o Serviço Definido da regra antes das exceções.");
    // The screen itself refuses the import, without the error prefix seen above and without a file
    // name having been queued for it.
    user::click(t.Importar);
    EXPECT_EQ(hook.messages().last(), "Informe o Serviço Definido da regra antes das exceções.");
    // Counts by destination, since there is no defined service under which a stray row could be
    // looked up.
    EXPECT_EQ(valor("select count(*) from dbo.confrete_servico_excecao where sig_destino = 'REC'").toInt(), 0);
}

TEST_F(ConfreteTelaTest, OnlyAnOperatorWhoMayChangeRulesChangesTheirExceptions)
{
    // Replaces the S from SetUp and has to come before the screen is opened. Incluir and Excluir
    // stay granted, so the check below shows that the right to change rules alone governs all
    // three buttons.
    direito(QStringLiteral("Alterar"), QStringLiteral("N"));
    regra(901, 9001, 9002);
    abreRegra(901);
    TFCadConfreteServico& t = tela();
    EXPECT_TRUE(t.GB_Excecoes->isEnabled()) << "the list is shown";
    for (QAbstractButton* botao : {t.BtnIncluirExcecao, t.BtnExcluirExcecao, t.Importar})
        EXPECT_FALSE(botao->isEnabled()) << botao->objectName().toStdString();
}

TEST_F(ConfreteTelaTest, ImportedExceptionsComeWholeWithTheirInverseCriterionOrNotAtAll)
{
    regra(901, 9001, 9002);
    // One route that the good workbook changes, GRU-REC, and one it does not name, BSB-CWB.
    runScript(QStringLiteral("insert into dbo.confrete_servico_excecao (id_servico_confrete, sig_origem, sig_destino, "
                             "id_servico) values (9002, 'GRU', 'REC', 9004), (9002, 'BSB', 'CWB', 9003);"));
    abreRegra(901);
    TFCadConfreteServico& t = tela();
    const QString antes = excecoes(9002);
    // The three refused files come first, so the list can be compared with the same starting text
    // after each of them; the file that imports goes last.
    const struct {
        const char* arquivo;
        const char* mensagem;
        bool importa;
    } casos[] = {
        {"confrete_excecoes_sigla_errada.csv", "Sigla aérea de destino XYZ não cadastrada.", false},
        {"confrete_excecoes_rota_repetida.csv", "A rota GRU - REC aparece mais de uma vez na planilha.", false},
        {"confrete_excecoes_sem_criterio.csv", "Campos da Planilha não conferem com o esperado!", false},
        {"confrete_excecoes.csv", "Importação Concluída.", true},
    };
    const QString dados = qEnvironmentVariable("KORVELTA_SOURCE_DIR") + QStringLiteral("/tests/tariffs/dados/");
    for (const auto& c : casos) {
        // The import first asks whether to obtain a model sheet, then for the file. Both replies
        // must be waiting before the click.
        hook.answerMessageContaining("Obter modelo", QMessageBox::No);
        hook.answerNextFileName(dados + QString::fromLatin1(c.arquivo));
        user::click(t.Importar);
        EXPECT_TRUE(hook.messages().contains(QString::fromUtf8(c.mensagem))) << c.arquivo << hook.messages().join("|").toStdString();
        if (!c.importa) {
            EXPECT_EQ(excecoes(9002), antes) << c.arquivo;
        }
        // Drops the messages seen so far, so that the text of one file cannot satisfy the check of
        // the next.
        hook.clear();
    }
    // The sheet's route takes its service and criterion; the routes it does not name stay.
    EXPECT_EQ(excecoes(9002), "BSB-CWB=9003,GRU-REC=9002i,GRU-SSA/V01=9003,VCP-BSB=9003");
    EXPECT_EQ(t.Qry_Excecoes->recordCount(), 4);
}

}  // namespace
