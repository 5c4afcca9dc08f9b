// The insurance and escort conditions of a surcharge set as a clerk uses them: validities added
// and removed by the date of the picker, the value checks of each kind, the choices a row needs,
// and rows added and removed for the validity selected.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqSimples.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UCadGeneralidadeSeguro.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;
using Tipo = TFCadGeneralidadeSeguro::Tipo;

// Drives the insurance and escort screen through simulated clerk actions and checks three results:
// the message shown, the rows stored and what the screen displays. Before each test the group TSS
// gets set 1 with validities for the three kinds of condition, and only the freight value also
// gets a value pair. A test calls abre first, because the other screen helpers work on the m_tela
// it fills. Text typed goes in with a decimal comma, while the SQL helpers give back a decimal
// point. TearDown closes and deletes the screen before the session ends.
class GeneralidadeSeguroTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsTarifas();
        // The order matters: the group comes before its set, the set before the validities, and
        // the freight pair reads its id_vigencia back from the validity just inserted. Cargo value
        // gets 01/01 and 01/03 without bands, freight value gets 01/01 with the pair 0.3 and 5,
        // and escort gets 01/02 without rows. The tests count on exactly these dates.
        runScript(QStringLiteral(
            "insert into dbo.grupocliente (sigla, descricao) values ('TSS', 'GRUPO TESTE SEGURO') "
            "  on conflict do nothing;"
            "delete from dbo.generalidade where sig_grupocliente = 'TSS';"
            "insert into dbo.generalidade (sig_grupocliente, sequencia, descricao) values ('TSS', 1, 'SEGURO TESTE');"
            "insert into dbo.generalidade_seguro_carga_valor_vigencia (sig_grupocliente, seq_generalidade, "
            "  vigencia, usu_inclusao) values ('TSS', 1, date '2026-01-01', 'ADMIN'), "
            "  ('TSS', 1, date '2026-03-01', 'ADMIN');"
            "insert into dbo.generalidade_seguro_frete_valor_vigencia (sig_grupocliente, seq_generalidade, "
            "  vigencia, usu_inclusao) values ('TSS', 1, date '2026-01-01', 'ADMIN');"
            "insert into dbo.generalidade_seguro_frete_valor (id_vigencia, sig_grupocliente, seq_generalidade, "
            "  frete_sobre_vl_merc, limitador) select id_vigencia, 'TSS', 1, 0.3, 5 "
            "  from dbo.generalidade_seguro_frete_valor_vigencia where sig_grupocliente = 'TSS';"
            "insert into dbo.generalidade_seguro_ope_escolta_vigencia (sig_grupocliente, seq_generalidade, "
            "  vigencia, usu_inclusao) values ('TSS', 1, date '2026-02-01', 'ADMIN');"
            // The client that stands for the group, with a service of its own.
            "delete from dbo.grupocliente_cliente where sig_grupocliente = 'TSS';"
            "insert into dbo.grupocliente_cliente (sig_grupocliente, codigo_cnpj_cpf, usuario) "
            "  values ('TSS', '60123456000170', 'ADMIN');"
            "insert into dbo.servico (cd_cnpj_cpf, ds_servico) select '60123456000170', 'SEGURO DO GRUPO' "
            "  where not exists (select 1 from dbo.servico where ds_servico = 'SEGURO DO GRUPO');"));
    }
    void TearDown() override
    {
        if (m_tela)
            m_tela->close();
        // If closing has already destroyed the screen, the QPointer reads null and the delete does
        // nothing; otherwise this frees it. It has to happen before the base TearDown ends the
        // session.
        delete m_tela.data();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // The group and set number go in before show, so the screen already knows its set when it
    // appears. m_tela holds one screen: a second call in the same test would drop the first from
    // TearDown.
    TFCadGeneralidadeSeguro& abre()
    {
        m_tela = new TFCadGeneralidadeSeguro;
        m_tela->setParametros(QStringLiteral("TSS"), QStringLiteral("1"));
        m_tela->show();
        return *m_tela;
    }
    // Clears first, so that the text of an earlier case, or of an insert that was refused, does
    // not mix with the new one.
    void digita(QLineEdit* edit, const QString& texto)
    {
        user::clearText(edit);
        user::typeText(edit, texto);
    }
    void mostraValores(Tipo tipo)
    {
        QTabWidget* paginas = m_tela->condicao(tipo).paginas;
        // setCurrentIndex does not emit tabBarClicked, so the signal is sent by hand, ahead of the
        // page change, to imitate a real click on the tab.
        emit paginas->tabBarClicked(TFCadGeneralidadeSeguro::PaginaValores);
        paginas->setCurrentIndex(TFCadGeneralidadeSeguro::PaginaValores);
    }
    // Lists the group's validities in one table as day and month in date order, for example "01/01
    // 01/03". string_agg gives null over no rows, which coalesce turns into an empty string. The
    // table name is put into the text because SQL cannot bind one as a parameter.
    QString vigencias(const char* tabela)
    {
        return valor(QStringLiteral("select coalesce(string_agg(to_char(vigencia, 'DD/MM'), ' ' order by vigencia), '') "
                                    "from dbo.%1 where sig_grupocliente = 'TSS'")
                         .arg(QLatin1String(tabela)))
            .toString();
    }
    // Writes each cargo band as validity:from-to, with "!" after a band that has is_autoriza set,
    // sorted by validity and then by lower limit. The casts fix two decimals, so 50000 reads
    // 50000.00. With no bands the result is an empty string.
    QString faixas()
    {
        return valor("select coalesce(string_agg(to_char(v.vigencia, 'DD/MM') || ':' || c.faixa_de::numeric(12,2) || '-' || "
                     "c.faixa_ate::numeric(12,2) || case when c.is_autoriza then '!' else '' end, ' ' "
                     "order by v.vigencia, c.faixa_de), '') from dbo.generalidade_seguro_carga_valor c "
                     "join dbo.generalidade_seguro_carga_valor_vigencia v using (id_vigencia) "
                     "where c.sig_grupocliente = 'TSS'")
            .toString();
    }
    void escolheServico()
    {
        // A failed ASSERT here returns from this helper only; the test goes on with the failure
        // recorded. The list has an entry because SetUp ties a client with a service to the group.
        ASSERT_GT(m_tela->cbServico->count(), 0);
        m_tela->cbServico->setCurrentIndex(0);
    }

    // Turns null by itself when the screen is destroyed, which is what lets TearDown test it.
    QPointer<TFCadGeneralidadeSeguro> m_tela;
};

TEST_F(GeneralidadeSeguroTest, ValiditiesAreAddedAndRemovedByThePickerDate)
{
    auto& tela = abre();
    auto& carga = tela.condicao(Tipo::CargaValor);
    EXPECT_EQ(carga.qryVigencias->recordCount(), 2);
    EXPECT_EQ(carga.qryVigencias->fieldByName(QStringLiteral("VIGENCIA")).asDate(), QDate(2026, 3, 1))
        << "the list moves to the last validity";
    // The two kinds open on different tabs: freight value on its values, cargo value on its
    // validities.
    EXPECT_EQ(tela.condicao(Tipo::FreteValor).paginas->currentIndex(), TFCadGeneralidadeSeguro::PaginaValores);
    EXPECT_EQ(carga.paginas->currentIndex(), TFCadGeneralidadeSeguro::PaginaVigencias);

    carga.dtpVigencia->setDate(QDate(2026, 5, 1));
    user::click(carga.incluirVigencia);
    EXPECT_EQ(vigencias("generalidade_seguro_carga_valor_vigencia"), "01/01 01/03 01/05");
    // The picker still holds 01/05, so the second click is a duplicate. The message names both the
    // date and the kind.
    user::click(carga.incluirVigencia);
    EXPECT_EQ(hook.messages().last(), "Vigência 01/05/2026 já cadastrada em Carga Valor.");

    // The date in the picker decides, not the validity selected in the list.
    user::pickGridRow(carga.gradeVigencias, 0);
    // Row 0 is 01/01 while the picker says 01/03. What remains is 01/01 and 01/05, so the selected
    // row played no part.
    carga.dtpVigencia->setDate(QDate(2026, 3, 1));
    user::click(carga.excluirVigencia);
    EXPECT_EQ(vigencias("generalidade_seguro_carga_valor_vigencia"), "01/01 01/05");
    EXPECT_EQ(vigencias("generalidade_seguro_frete_valor_vigencia"), "01/01") << "other kinds keep theirs";

    // A validity that holds values is not removed with them.
    tela.condicao(Tipo::FreteValor).dtpVigencia->setDate(QDate(2026, 1, 1));
    // The freight validity of 01/01 holds the pair inserted by SetUp, so the removal is refused
    // and the date stays.
    user::click(tela.condicao(Tipo::FreteValor).excluirVigencia);
    EXPECT_TRUE(hook.messages().last().contains("possui valores cadastrados")) << hook.messages().last().toStdString();
    EXPECT_EQ(vigencias("generalidade_seguro_frete_valor_vigencia"), "01/01");
}

TEST_F(GeneralidadeSeguroTest, EachKindRefusesAValueItCannotReadNamingTheField)
{
    auto& tela = abre();
    // The texts cover an empty input, letters after digits, a second decimal comma, a lone minus
    // sign and a fraction where kilometres must be whole. Each row pairs the bad text with the
    // label expected in the message.
    const struct {
        Tipo tipo;
        // A pointer to the member, so the table names an input of the screen class and tela.*edit
        // finds it on the open screen.
        QLineEdit* TFCadGeneralidadeSeguro::*edit;
        const char* texto;
        const char* campo;
    } casos[] = {
        {Tipo::FreteValor, &TFCadGeneralidadeSeguro::Edt_FreteSobreVlMerc, "", "Frete sobre Vl. da Mercadoria"},
        {Tipo::FreteValor, &TFCadGeneralidadeSeguro::Edt_Limitador, "5x", "Limitador: Frete x Vl. NF maior que!"},
        {Tipo::CargaValor, &TFCadGeneralidadeSeguro::Edt_FaixaDe, "12a", "Faixa De"},
        {Tipo::CargaValor, &TFCadGeneralidadeSeguro::Edt_FaixaDe, "", "Faixa De"},
        {Tipo::CargaValor, &TFCadGeneralidadeSeguro::Edt_FaixaAte, "1.000,00,5", "Faixa Ate"},
        {Tipo::OpeEscolta, &TFCadGeneralidadeSeguro::Edt_VlMinimo, "-", "Vl. Mínimo"},
        {Tipo::OpeEscolta, &TFCadGeneralidadeSeguro::Edt_KmAcima, "2,5", "Km Acima"},
    };
    // Fills the inputs of the kind with readable values, so that the one spoiled afterwards is the
    // only possible cause of the message. It runs again for each case because a refused insert
    // leaves the bad text in place.
    const auto validos = [&](Tipo tipo) {
        if (tipo == Tipo::FreteValor) {
            digita(tela.Edt_FreteSobreVlMerc, "0,35");
            digita(tela.Edt_Limitador, "4");
        } else if (tipo == Tipo::CargaValor) {
            digita(tela.Edt_FaixaDe, "1234,56");
            digita(tela.Edt_FaixaAte, "1.000.000,00");
        } else {
            digita(tela.Edt_VlSuperior, "300.000,00");
            digita(tela.Edt_VlMinimo, "450");
            digita(tela.Edt_KmAcima, "100");
            digita(tela.Edt_VlKmAcima, "2,80");
        }
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.campo);
        validos(caso.tipo);
        digita(tela.*caso.edit, QString::fromUtf8(caso.texto));
        // No service or escort profile has been chosen here, yet the message is about the value:
        // the values are checked before the choices.
        user::click(tela.condicao(caso.tipo).incluirValor);
        EXPECT_EQ(hook.messages().last(),
                  QStringLiteral("Valor inválido no campo [") + QString::fromUtf8(caso.campo) +
                      QStringLiteral("].Por favor,verifique!"));
        // Letters turn to upper case as they are typed, so "12a" is expected back as "12A".
        EXPECT_EQ((tela.*caso.edit)->text(), QString::fromUtf8(caso.texto).toUpper()) << "the inputs stay as typed";
    }
    EXPECT_EQ(faixas(), "");
    EXPECT_EQ(valor("select count(*) from dbo.generalidade_seguro_ope_escolta where sig_grupocliente = 'TSS'").toInt(), 0);
}

TEST_F(GeneralidadeSeguroTest, CargoBandsNeedAServiceAndAreRemovedOneByOne)
{
    auto& tela = abre();
    mostraValores(Tipo::CargaValor);
    // The screen starts on the last validity, so the bands added below belong to 01/03.
    EXPECT_EQ(tela.condicao(Tipo::CargaValor).vigenciaSelecionada->text(), "01/03/2026");

    digita(tela.Edt_FaixaDe, "1234,56");
    digita(tela.Edt_FaixaAte, "50.000");
    user::click(tela.condicao(Tipo::CargaValor).incluirValor);
    EXPECT_EQ(hook.messages().last(), "Por favor,selecione um serviço.");
    EXPECT_EQ(faixas(), "");
    EXPECT_TRUE(tela.Edt_FaixaDe->text().isEmpty()) << "the band inputs are cleared";

    // The two bands meet without overlapping: the first ends at 1234,55 and the second starts one
    // cent later. In "50.000" the point separates thousands, so the band ends at fifty thousand.
    for (const auto& [de, ate, autoriza] : {std::tuple{"0", "1234,55", 0}, std::tuple{"1234,56", "50.000", 1}}) {
        digita(tela.Edt_FaixaDe, QString::fromLatin1(de));
        digita(tela.Edt_FaixaAte, QString::fromLatin1(ate));
        // Chosen anew in each round, because a saved band leaves the service list without a
        // selection.
        escolheServico();
        // Index 1 is the choice that stores is_autoriza as true, seen as the "!" after the second
        // band.
        tela.cbAutorizacao->setCurrentIndex(autoriza);
        user::click(tela.condicao(Tipo::CargaValor).incluirValor);
    }
    EXPECT_EQ(faixas(), "01/03:0.00-1234.55 01/03:1234.56-50000.00!");
    EXPECT_EQ(tela.cbServico->currentIndex(), -1);
    EXPECT_EQ(tela.cbAutorizacao->currentText(), "Não");

    // An overlapping band is refused by the database with its reason.
    digita(tela.Edt_FaixaDe, "40.000");
    digita(tela.Edt_FaixaAte, "60.000");
    // With a service chosen, the refusal can only come from the limits: 40.000 to 60.000 crosses
    // the stored 1234,56 to 50.000.
    escolheServico();
    user::click(tela.condicao(Tipo::CargaValor).incluirValor);
    EXPECT_TRUE(hook.messages().last().contains("se sobrepõe")) << hook.messages().last().toStdString();

    // Removing takes the band selected in the list, and only it.
    korv::ui::DBGrid* grade = tela.condicao(Tipo::CargaValor).gradeValores;
    // Row 1 is the band from 1234.56, so the one from 0.00 must be left.
    user::pickGridRow(grade, 1);
    user::click(tela.condicao(Tipo::CargaValor).excluirValor);
    EXPECT_EQ(faixas(), "01/03:0.00-1234.55");
    EXPECT_EQ(tela.condicao(Tipo::CargaValor).qryValores->recordCount(), 1);

    // The values follow the validity selected on the first tab.
    user::pickGridRow(tela.condicao(Tipo::CargaValor).gradeVigencias, 0);
    EXPECT_EQ(tela.condicao(Tipo::CargaValor).vigenciaSelecionada->text(), "01/01/2026");
    // The remaining band belongs to 01/03. Selecting 01/01 therefore takes the list from one row
    // to none, though nothing was deleted.
    EXPECT_EQ(tela.condicao(Tipo::CargaValor).qryValores->recordCount(), 0);
}

// A group without a client of its own (the standard group) lists no service instead of every
// service there is; the clerk finds one with the service lookup.
TEST_F(GeneralidadeSeguroTest, AGroupWithoutClientsFindsItsServiceThroughTheLookup)
{
    // Only the link between group and client goes; the service itself stays, so the lookup can
    // still find it.
    runScript("delete from dbo.grupocliente_cliente where sig_grupocliente = 'TSS'");
    EXPECT_EQ(valor("select count(*) from dbo.gettransportadoraservico('')").toInt(), 0);
    EXPECT_EQ(valor("select count(*) from dbo.gettransportadoraservico(null)").toInt(), 0);
    auto& tela = abre();
    mostraValores(Tipo::CargaValor);
    EXPECT_EQ(tela.cbServico->count(), 0);

    const QString id = valor("select id_servico from dbo.servico where ds_servico = 'SEGURO DO GRUPO'").toString();
    // The answer is registered before the click, because the handler has to be waiting when the
    // lookup opens. It searches by description, confirms and hands back the dialog's own result.
    hook.answerDialog(QStringLiteral("TFPesqComplexa"), [](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        user::typeText(pesquisa.Edt(2), QStringLiteral("SEGURO DO GRUPO"), false);
        user::click(pesquisa.BotaoPesquisa);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela.SB_PesqServico);
    EXPECT_EQ(tela.cbServico->currentText(), id + " - SEGURO DO GRUPO");
    // The list was empty before, so its single entry is the service brought by the lookup.
    EXPECT_EQ(tela.cbServico->count(), 1);
}

TEST_F(GeneralidadeSeguroTest, FreightValueShowsItsPairAtOnceAndEscortNeedsAProfile)
{
    auto& tela = abre();
    // The freight value opens on its values: they are those of the last validity.
    korv::db::Dataset& frete = *tela.condicao(Tipo::FreteValor).qryValores;
    // Already open without a call to mostraValores, since this kind starts on its values page. The
    // ASSERTs guard the field read that follows.
    ASSERT_TRUE(frete.isActive());
    ASSERT_EQ(frete.recordCount(), 1);
    EXPECT_EQ(frete.fieldByName(QStringLiteral("LIMITADOR")).displayText(), "5,00");

    digita(tela.Edt_FreteSobreVlMerc, "0,45");
    digita(tela.Edt_Limitador, "6");
    user::click(tela.condicao(Tipo::FreteValor).incluirValor);
    EXPECT_EQ(valor("select frete_sobre_vl_merc::numeric(9,2) || '/' || limitador::numeric(9,2) "
                    "from dbo.generalidade_seguro_frete_valor where sig_grupocliente = 'TSS'")
                  .toString(),
              "0.45/6.00")
        << "a validity keeps one pair: writing it again replaces it";
    user::click(tela.condicao(Tipo::FreteValor).excluirValor);
    EXPECT_EQ(valor("select count(*) from dbo.generalidade_seguro_frete_valor where sig_grupocliente = 'TSS'").toInt(), 0);

    // The escort validity of 01/02 has no rows yet, so what is read back at the end was added
    // here.
    mostraValores(Tipo::OpeEscolta);
    digita(tela.Edt_VlSuperior, "300.000");
    digita(tela.Edt_VlMinimo, "450");
    digita(tela.Edt_KmAcima, "100");
    digita(tela.Edt_VlKmAcima, "2,8");
    // All four numbers are readable, which leaves the missing profile as the only reason to
    // refuse.
    user::click(tela.condicao(Tipo::OpeEscolta).incluirValor);
    EXPECT_EQ(hook.messages().last(), "Por favor,selecione uma Escolta Urbana.");

    digita(tela.Edt_VlSuperior, "300.000");
    digita(tela.Edt_VlMinimo, "450");
    digita(tela.Edt_KmAcima, "100");
    digita(tela.Edt_VlKmAcima, "2,8");
    // Matched by its ending, whatever the item shows before the description. If nothing matched,
    // findText would return -1 and leave no profile selected.
    tela.cbEscoltaUrbana->setCurrentIndex(tela.cbEscoltaUrbana->findText(QStringLiteral("DIAS UTEIS"), Qt::MatchEndsWith));
    tela.cbColetaRateio->setCurrentIndex(1);
    user::click(tela.condicao(Tipo::OpeEscolta).incluirValor);
    // Only the pick-up choice was changed, so the two flags read "true" and "false" side by side,
    // and 2,8 comes back as 2.80.
    EXPECT_EQ(valor("select u.ds_escolta_urbana || ':' || e.vl_superior::numeric(12,2) || '/' || e.km_acima || '/' || "
                    "e.vl_km_acima::numeric(9,2) || '/' || e.coleta_rateio || e.entrega_rateio "
                    "from dbo.generalidade_seguro_ope_escolta e join dbo.generalidade_seguro_ope_escolta_urbana u "
                    "using (id_escolta_urbana) where e.sig_grupocliente = 'TSS'")
                  .toString(),
              "DIAS UTEIS:300000.00/100/2.80/truefalse");
    // After a save the choices return to their defaults, so the next row does not inherit them.
    EXPECT_EQ(tela.cbEscoltaUrbana->currentIndex(), -1);
    EXPECT_EQ(tela.cbColetaRateio->currentText(), "Não");
}

}  // namespace
