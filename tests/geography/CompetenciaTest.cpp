// The competence rules of an airport code as a clerk keeps them from the airport-code screen: a
// modal rule included and changed in place (its inactive mark and validity never lost), the
// city rule screen starting a new rule for a city without one, and the state rule's exception
// list (a refused exception leaves it as it was; each client's rule shows its own exceptions).
#include <gtest/gtest.h>

#include "forms/UFuncoesTela.h"
#include "forms/UPesqComplexa.h"
#include "geography/UCadSiglaAerea.h"
#include "geography/UCadSiglaAereaCompetenciaCliente.h"
#include "geography/UCadSiglaAereaCompetenciaClienteCidade.h"
#include "geography/UCadSiglaAereaCompetenciaClienteUF.h"
#include "geography/UCadSiglaAereaCompetenciaModal.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/FormRegistry.h"
#include "tests/geo/GeoFixture.h"

namespace {

using geotest::user::click;

// The unnamed namespace keeps this constant local to the file, so the one of the same name in the
// other test file does not clash with it.
const char* const kCampineira = "33987654000100";

class CompetenciaTest : public geotest::GeoTest {
protected:
    void SetUp() override
    {
        GeoTest::SetUp();
        // The tests compare whole-table reads and grid counts, so they must start with no rule of
        // any of the five kinds.
        adminExecute("delete from dbo.siglaaerea_competencia_modal; delete from dbo.siglaaerea_competencia_cliente_cidade;"
                     "delete from dbo.siglaaerea_competencia_cliente;"
                     "delete from dbo.siglaaerea_competencia_cliente_uf; "
                     "delete from dbo.siglaaerea_competencia_cliente_uf_excecao");
    }
    QString texto(const QString& sql) { return valor(sql).toString(); }
    // The next configurable lookup takes its first row without a filter.
    void primeiraDaComplexa()
    {
        // The function runs when the lookup opens, so this is called before the click that opens
        // it. The search has to come before the confirmation, which takes the current row of the
        // result. A dialog of another type would make the reference dynamic_cast throw.
        hook.answerDialog(QStringLiteral("TFPesqComplexa"), [](QWidget& dialogo) {
            auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
            click(pesquisa.BotaoPesquisa);
            click(pesquisa.btnConfirma);
            return pesquisa.result();
        });
    }
    // Opens a screen as its caller would, with the code or city set before it is shown. classe
    // must name a registered screen that really is a T, since the cast gives null otherwise, and
    // metodo must be a slot or invokable method taking a QVariant, as it is called by name. The
    // parameter valor hides the fixture's query method of that name inside this function.
    template <class T>
    T& preset(const char* classe, const char* metodo, const QVariant& valor)
    {
        auto* tela = qobject_cast<T*>(korv::ui::FormRegistry::create(QString::fromLatin1(classe)));
        abertas << tela;
        QMetaObject::invokeMethod(tela, metodo, Q_ARG(QVariant, valor));
        tela->show();
        return *tela;
    }
};

TEST_F(CompetenciaTest, ModalRuleIsChangedInPlaceKeepingItsMarkAndValidity)
{
    auto& t = preset<TFCadSiglaAereaCompetenciaModal>("TFCadSiglaAereaCompetenciaModal", "setSigAerea", "GRU");
    click(t.Incluir);
    EXPECT_EQ(CampoAtual(*t.Qry, "SIG_AEREA"), "GRU") << "a new rule takes the preset airport code";
    escolhe("TFPesqSimplesSiglaAerea", "VCP");
    click(qobject_cast<QAbstractButton*>(t.findChild<QWidget*>("SB_Pesq_SIG_COMPETENCIA")));
    primeiraDaComplexa();
    click(t.SB_PesqModal);
    // The field is emptied first so that the typed date replaces whatever a new rule starts with.
    geotest::user::clearText(t.Controle("DT_VIGENCIA"));
    digita(t.Controle("DT_VIGENCIA"), "01/02/2027");
    click(t.Gravar);
    // seq is part of the text, for example 7:VCP:false:01/02/2027, so a change made by deleting
    // and inserting again under a new number would show up. to_char fixes the date format whatever
    // the session's settings.
    const QString regra = QStringLiteral("select seq || ':' || sig_competencia || ':' || tp_inativo || ':' || "
                                         "to_char(dt_vigencia, 'DD/MM/YYYY') from dbo.siglaaerea_competencia_modal");
    const QString gravada = texto(regra);
    // Only the end is compared because the number in front is given by the database. The check is
    // fatal since the later expectations are built from this text.
    ASSERT_TRUE(gravada.endsWith(":VCP:false:01/02/2027")) << gravada.toStdString();
    EXPECT_EQ(t.QryGrade->recordCount(), 1);

    click(t.Alterar);
    EXPECT_FALSE(t.DBGridCompetencia->isEnabled());
    click(qobject_cast<QAbstractButton*>(t.Controle("TP_INATIVO")));
    click(t.Gravar);
    // replace changes the string it is called on, so it works on a copy; gravada is needed again
    // below. The colons around false tie the match to the mark's own place.
    EXPECT_EQ(texto(regra).toStdString(), QString(gravada).replace(":false:", ":true:").toStdString())
        << "the same row, now inactive, its validity kept";

    // A change that names neither the mark nor the validity keeps both.
    main().execute("select dbo.stored_iae_siglaaerea_competencia_modal('A', 'GRU', 'VCP', id_modal, null, null, seq, 0) "
                   "from dbo.siglaaerea_competencia_modal");
    // The mark was already true before the call, so this fails if a null mark were taken as false
    // or a null validity cleared the date.
    EXPECT_EQ(texto(regra).toStdString(), QString(gravada).replace(":false:", ":true:").toStdString());
}

TEST_F(CompetenciaTest, CityWithoutRulesStartsANewOneFromTheAirportCodeScreen)
{
    auto& sigla = abre<TFCadSiglaAerea>("TFCadSiglaAerea");
    escolhe("TFPesqSimplesSiglaAerea", "VCP");
    click(sigla.Pesquisar);
    // Set before the click on Bit_CompClienteCidade and run inside it, while the rule screen is
    // open. The lookups that screen opens are answered from within, each prepared just before its
    // own click.
    hook.answerDialog("TFCadSiglaAereaCompetenciaClienteCidade", [this](QWidget& dialogo) {
        auto& tela = static_cast<TFCadSiglaAereaCompetenciaClienteCidade&>(dialogo);
        // SetUp emptied the table, so the city has no rule and the screen has to be inserting
        // already, without a click on Incluir.
        EXPECT_EQ(tela.Qry->state(), korv::db::DatasetState::Insert);
        // The city is the one registered for VCP, handed over by the airport-code screen.
        EXPECT_EQ(CampoAtual(*tela.Qry, "COD_CIDADE"),
                  texto("select cod_cidade from dbo.siglaaerea where sigla = 'VCP'"));
        hook.answerDialog(QStringLiteral("TFPesqComplexa"), QDialog::Rejected);
        click(tela.SB_PesqCliente);
        EXPECT_TRUE(tela.Qry->fieldByName("COD_CNPJ_CPF").isNull()) << "a cancelled client lookup clears it";
        hook.answerDialog(QStringLiteral("TFPesqComplexa"), [](QWidget& pesquisaCliente) {
            auto& pesquisa = dynamic_cast<TFPesqBase&>(pesquisaCliente);
            // This lookup is narrowed to one client, since the saved row is compared with that
            // client's code; taking the first row, as primeiraDaComplexa does, could give another.
            geotest::user::typeText(pesquisa.Edt(1), kCampineira, false);
            click(pesquisa.BotaoPesquisa);
            click(pesquisa.btnConfirma);
            return pesquisa.result();
        });
        click(tela.SB_PesqCliente);
        escolhe("TFPesqSimplesSiglaAerea", "GRU");
        click(qobject_cast<QAbstractButton*>(tela.findChild<QWidget*>("SB_Pesq_SIG_COMPETENCIA")));
        click(tela.Gravar);
        EXPECT_EQ(tela.QryGrade->recordCount(), 1);
        tela.close();
        // 1 is the value of QDialog::Accepted.
        return 1;
    });
    click(&sigla, "Bit_CompClienteCidade");
    // Also guards the expectations inside the handler: had the screen never opened, they would not
    // have run, and this read would find no row.
    EXPECT_EQ(texto("select cod_cnpj_cpf || ':' || sig_competencia from dbo.siglaaerea_competencia_cliente_cidade"),
              QStringLiteral("%1:GRU").arg(kCampineira));
}

TEST_F(CompetenciaTest, StateRuleExceptionsFollowTheClientShownAndARefusalChangesNothing)
{
    // Two clients share the state SP, and only the second gets an exception below, so moving
    // between the grid's rows must change the exception list from 0 to 1 and back.
    adminExecute(QStringLiteral("insert into dbo.siglaaerea_competencia_cliente_uf (sig_estado, cod_cnpj_cpf, "
                                "sig_competencia, dt_vigencia) values ('SP', :a, 'GRU', '2027-01-01'), "
                                "('SP', '12345678909', 'VCP', '2027-01-01')"),
                 {kCampineira});
    adminExecute(QStringLiteral("insert into dbo.siglaaerea_competencia_cliente_uf_excecao (sig_estado, cod_cnpj_cpf, "
                                "sig_competencia) values ('SP', '12345678909', 'CGH')"));
    auto& t = preset<TFCadSiglaAereaCompetenciaClienteUF>("TFCadSiglaAereaCompetenciaClienteUF", "setSigEstado", "SP");
    ASSERT_EQ(t.QryGrade->recordCount(), 2);
    // The grid's order is not relied on: the row is found by client, and the exception list is
    // expected to follow it.
    t.QryGrade->locate("COD_CNPJ_CPF", kCampineira);
    EXPECT_EQ(t.QryExcecao->recordCount(), 0);
    digita(t.EdtSigCompExcecao, "XYZ");
    click(t.BtnIncluirExcecao);
    // Joining all the messages makes an unexpected extra one fail the comparison as well.
    EXPECT_EQ(mensagens().join("|").toStdString(), "Sigla aérea \"XYZ\" não cadastrada.");
    EXPECT_EQ(t.QryExcecao->recordCount(), 0) << "a refused exception leaves the list as it was";
    geotest::user::clearText(t.EdtSigCompExcecao);
    // Typed in lower case on purpose of the check: the code is accepted although the seeded one is
    // written CGH. It is also the code the other client already has, which must not block it.
    digita(t.EdtSigCompExcecao, "cgh");
    click(t.BtnIncluirExcecao);
    EXPECT_EQ(t.QryExcecao->recordCount(), 1);

    t.QryGrade->locate("COD_CNPJ_CPF", "12345678909");
    ASSERT_EQ(t.QryExcecao->recordCount(), 1) << "the other client's own exception";
    click(t.BtnExcluirExcecao);
    EXPECT_EQ(t.QryExcecao->recordCount(), 0);
    // Both clients were given the same code, so a delete that looked only at state and code would
    // leave 0 rows; the 1 left is the first client's.
    EXPECT_EQ(valor("select count(*) from dbo.siglaaerea_competencia_cliente_uf_excecao").toInt(), 1);
}

// Pesquisar of the three screens that have one: the lookup is held to the screen's airport code,
// competence or city, and the rule chosen is the one the detail shows.
TEST_F(CompetenciaTest, PesquisarOpensTheRuleChosenInTheScreensOwnLookup)
{
    // The modal itself does not matter, only that it exists, so the lowest id is taken.
    const int modal = valor("select min(id_modal) from dbo.operacao_modal").toInt();
    // The two GRU rules differ in nothing but their validity, so only the row chosen can tell them
    // apart; the CGH rule is there to be kept out of the lookup. The modal is passed three times,
    // once for each place :m appears.
    adminExecute(QStringLiteral("insert into dbo.siglaaerea_competencia_modal (sig_aerea, sig_competencia, id_modal, "
                                "dt_vigencia) values ('GRU', 'VCP', :m, '2027-01-01'), ('GRU', 'VCP', :m, '2027-06-01'), "
                                "('CGH', 'VCP', :m, '2027-01-01')"),
                 {modal, modal, modal});
    auto& m = preset<TFCadSiglaAereaCompetenciaModal>("TFCadSiglaAereaCompetenciaModal", "setSigAerea", "GRU");
    ASSERT_EQ(m.QryGrade->recordCount(), 2);
    hook.answerDialog(QStringLiteral("TFPesqComplexa"), [](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqComplexa&>(dialogo);
        EXPECT_EQ(pesquisa.windowTitle(), QStringLiteral("Pesquisa Sig. Aérea Comp. Modal"));
        // The screen's code is shown as a fixed filter, and the next check makes sure the field
        // where it could be typed over is hidden.
        EXPECT_EQ(pesquisa.edtFiltro1()->text(), QStringLiteral("GRU"));
        EXPECT_FALSE(pesquisa.Edt(1)->isVisibleTo(&pesquisa));
        geotest::user::typeText(pesquisa.Edt(2), "VCP", false);
        click(pesquisa.BotaoPesquisa);
        EXPECT_EQ(pesquisa.QrySelecao->recordCount(), 2) << "only the screen's airport code";
        // Moves off the first row, to the June rule, so that a screen opening simply the first
        // match would fail below.
        pesquisa.QrySelecao->last();
        click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    click(m.Pesquisar);
    EXPECT_EQ(texto("select to_char(dt_vigencia, 'YYYY-MM-DD') from dbo.siglaaerea_competencia_modal where seq = " +
                    CampoAtual(*m.Qry, "SEQ")),
              QStringLiteral("2027-06-01"))
        << "the rule of the validity chosen, not the first of its codes";

    // City codes of which one holds the other's digits: "Contém" must not mix their rules.
    const QStringList cidades = texto("select a.codigo || ':' || b.codigo from dbo.cidade a join dbo.cidade b on "
                                      "b.codigo <> a.codigo and b.codigo::text like '%' || a.codigo || '%' "
                                      "order by a.codigo limit 1")
                                    .split(u':');
    // With no such pair of cities the query gives an empty text, which splits into a single
    // element, and cidades[1] below would be out of range; the fatal check stops the test first.
    ASSERT_EQ(cidades.size(), 2);
    // The first city gets two rules and the second one. With codes such as 12 and 3125, a search
    // by contents for 12 would find all three, while the lookup must show 2. The values follow the
    // order of the placeholders, so the first city's code is passed twice.
    adminExecute(QStringLiteral("insert into dbo.siglaaerea_competencia_cliente_cidade (cod_cidade, cod_cnpj_cpf, "
                                "sig_competencia, dt_vigencia) values (:a, :c1, 'GRU', '2027-01-01'), "
                                "(:a, '12345678909', 'GRU', '2027-01-01'), (:b, '12345678909', 'GRU', '2027-01-01')"),
                 {cidades[0].toInt(), kCampineira, cidades[0].toInt(), cidades[1].toInt()});
    auto& c = preset<TFCadSiglaAereaCompetenciaClienteCidade>("TFCadSiglaAereaCompetenciaClienteCidade", "setCodCidade",
                                                              cidades[0].toInt());
    const QString nomeCidade = texto("select descricao from dbo.cidade where codigo = " + cidades[0]);
    // Capturing by reference is sound because the function runs during the click on Pesquisar
    // below, while cidades and nomeCidade still exist.
    hook.answerDialog(QStringLiteral("TFPesqComplexa"), [&](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqComplexa&>(dialogo);
        EXPECT_TRUE(pesquisa.pnlFiltro->isVisibleTo(&pesquisa));
        EXPECT_EQ(pesquisa.edtFiltro1()->text(), cidades[0]);
        EXPECT_EQ(pesquisa.edtFiltro11()->text(), nomeCidade);
        geotest::user::typeText(pesquisa.Edt(2), "GRU", false);
        click(pesquisa.BotaoPesquisa);
        EXPECT_EQ(pesquisa.QrySelecao->recordCount(), 2) << "the city's rules only, though searched by contents";
        pesquisa.QrySelecao->locate("COD_CNPJ_CPF", "12345678909");
        click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    click(c.Pesquisar);
    // This client has a rule in both cities, so its code alone would not prove the right one was
    // opened; the city is checked as well.
    EXPECT_EQ(CampoAtual(*c.Qry, "COD_CNPJ_CPF"), QStringLiteral("12345678909"));
    EXPECT_EQ(CampoAtual(*c.Qry, "COD_CIDADE"), cidades[0]);

    // The client screen: a cancelled lookup leaves the detail empty.
    adminExecute(QStringLiteral("insert into dbo.siglaaerea_competencia_cliente (sig_competencia, cod_cnpj_cpf, "
                                "sig_competencia_cnpj_cpf, dt_vigencia) values ('GRU', :c, 'VCP', '2027-01-01')"),
                 {kCampineira});
    auto& k = preset<TFCadSiglaAereaCompetenciaCliente>("TFCadSiglaAereaCompetenciaCliente", "setSigCompetencia", "GRU");
    // The screen shows the client's rule as soon as it opens, so the empty detail further down is
    // the effect of the cancelled lookup and not the starting state.
    ASSERT_EQ(CampoAtual(*k.Qry, "COD_CNPJ_CPF"), QString::fromLatin1(kCampineira));
    hook.answerDialog(QStringLiteral("TFPesqComplexa"), QDialog::Rejected);
    click(k.Pesquisar);
    EXPECT_TRUE(k.Qry->isEmpty());
    // With no rule in the detail there is nothing to change, so the button has to be off.
    EXPECT_FALSE(k.Alterar->isEnabled());
}

}  // namespace
