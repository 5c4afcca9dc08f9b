// The airline AWB tariff report: the carrier's validities newest first and an unknown carrier
// refused keeping them, the selection by the filters given (an origin alone takes every carrier),
// the layout by "Imprimir TE", and the audit alert only when recipients are configured.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "FuncaoGlobal/UEmail.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "pickups/tela/URelTarifario_Awb_Geral.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Texts with accents are read as UTF-8, the encoding of the source.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// The fixture replaces the whole tariff table with five rows of two carriers and removes the audit
// recipients. Each test then creates its own screen, sets filters on it and reads back the list of
// validities or the rows that the report's query selects.
class TarifarioAwbGeralTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsColeta();
        // The codes are taken from the tables instead of being written here. The smallest and the
        // largest give two different codes as long as a table has at least two rows, and they also
        // fix the sort order: m_ciaA before m_ciaB and m_origem before m_outra.
        m_ciaA = valor(S("select min(sigla) from dbo.transportadora")).toString();
        m_ciaB = valor(S("select max(sigla) from dbo.transportadora")).toString();
        m_origem = valor(S("select min(sigla) from dbo.siglaaerea")).toString();
        m_outra = valor(S("select max(sigla) from dbo.siglaaerea")).toString();
        adminExecute(S("delete from dbo.tarawb"));
        // The audit alert depends on this configuration row; without it the first print of the
        // last test must raise no alert.
        adminExecute(S("delete from dbo.configemail where dsform = 'Auditoria'"));
        // The values are given once per placeholder occurrence, three for each of the five rows,
        // even where a name such as :a repeats. Carrier A has two tariffs from 01/01/2026 and one
        // from 01/06/2026, carrier B two from 01/03/2026, the second in the opposite direction.
        adminExecute(S("insert into dbo.tarawb (sig_transportadora, sig_origem, sig_destino, vigencia, tx_minima, te010) values "
                       "(:a, :o, :d, '2026-01-01', 50, 0), (:a, :o, :o, '2026-01-01', 55, 0), (:a, :o, :d, '2026-06-01', 60, 2.5), "
                       "(:b, :o, :d, '2026-03-01', 70, 0), (:b, :d, :o, '2026-03-01', 80, 0)"),
                     {m_ciaA, m_origem, m_outra, m_ciaA, m_origem, m_origem, m_ciaA, m_origem, m_outra, m_ciaB, m_origem,
                      m_outra, m_ciaB, m_outra, m_origem});
    }

    // The rows the report of the screen selects, "carrier/origin/destination".
    QStringList selecionadas(TFRelTarifario_Awb_Geral& tela)
    {
        korv::report::Relatorio relatorio = tela.MontaRelatorio();
        korv::db::Dataset consulta(&main(), relatorio.definicao().consulta);
        // The report supplies each value under the parameter's name without its colon, and this
        // must be done before open().
        for (korv::db::Param& p : consulta.params())
            p.value = relatorio.parametro(QString(p.name).remove(QLatin1Char(':')));
        consulta.open();
        QStringList linhas;
        // The validity is not part of the text, so two tariffs of one route with different
        // validities give two equal entries.
        for (; !consulta.eof(); consulta.next())
            linhas << consulta.fieldByName(S("sig_transportadora")).asString() + "/" +
                          consulta.fieldByName(S("sig_origem")).asString() + "/" +
                          consulta.fieldByName(S("sig_destino")).asString();
        return linhas;
    }

    QStringList vigencias(QComboBox* combo)
    {
        QStringList itens;
        for (int i = 0; i < combo->count(); ++i)
            itens << combo->itemText(i);
        return itens;
    }

    QString m_ciaA, m_ciaB, m_origem, m_outra;
};

TEST_F(TarifarioAwbGeralTest, ValiditiesOfTheCarrierAndAnUnknownCarrierRefused)
{
    auto* tela = new TFRelTarifario_Awb_Geral;
    // Lower case goes in and the check below expects capitals.
    user::typeText(tela->Edt_Transportadora, m_ciaA.toLower(), false);
    EXPECT_EQ(tela->Edt_Transportadora->text(), m_ciaA);
    // The validities are filled when the field is left, so the handler is called directly.
    tela->Edt_TransportadoraExit();
    // A blank entry comes first, then the days from newest to oldest. 01/01/2026 appears once
    // although two of the carrier's tariffs start on it.
    const QStringList esperadas{QString(), S("01/06/2026"), S("01/01/2026")};
    EXPECT_EQ(vigencias(tela->cbVigencia), esperadas);

    // setText puts the unknown code in without typing; the refusal comes from the exit handler.
    tela->Edt_Transportadora->setText(S("ZZ9"));
    tela->Edt_TransportadoraExit();
    EXPECT_EQ(hook.messages().last(), S("Transportadora não Existe."));
    EXPECT_TRUE(tela->Edt_Transportadora->text().isEmpty());
    // The refused carrier is cleared, but the list still shows the days of the carrier accepted
    // before it.
    EXPECT_EQ(vigencias(tela->cbVigencia), esperadas);

    tela->Edt_Origem->setText(S("ZZ9"));
    tela->Edt_OrigemExit();
    EXPECT_EQ(hook.messages().last(), S("Sigla Aérea não Existe."));
    EXPECT_TRUE(tela->Edt_Origem->text().isEmpty());
    tela->close();
}

TEST_F(TarifarioAwbGeralTest, TheFiltersGivenSelectTheTariffs)
{
    auto* tela = new TFRelTarifario_Awb_Geral;
    EXPECT_EQ(selecionadas(*tela).size(), 5);  // no filter: every tariff

    tela->Edt_Origem->setText(m_origem);  // an origin alone: every carrier's
    // Four of the five tariffs leave from this origin; carrier B's return flight does not. The
    // order is carrier, origin, destination, and carrier A's second route appears twice, once for
    // each of its validities.
    EXPECT_EQ(selecionadas(*tela), (QStringList{m_ciaA + "/" + m_origem + "/" + m_origem, m_ciaA + "/" + m_origem + "/" + m_outra,
                                                 m_ciaA + "/" + m_origem + "/" + m_outra, m_ciaB + "/" + m_origem + "/" + m_outra}));

    tela->Edt_Transportadora->setText(m_ciaA);
    tela->Edt_TransportadoraExit();
    // The day can be picked once the exit handler above has loaded the carrier's list.
    tela->cbVigencia->setCurrentText(S("01/01/2026"));
    // The origin still applies along with the carrier and the day, which drops carrier A's tariff
    // of June.
    EXPECT_EQ(selecionadas(*tela), (QStringList{m_ciaA + "/" + m_origem + "/" + m_origem, m_ciaA + "/" + m_origem + "/" + m_outra}));
    tela->close();
}

TEST_F(TarifarioAwbGeralTest, EachLayoutIsPreviewedAndTheAuditToldOnlyWhenConfigured)
{
    auto* tela = new TFRelTarifario_Awb_Geral;
    QStringList previas;
    // The answer is registered again before each click on Imprimir, and the titles collect in one
    // list in the order of the prints.
    const auto responde = [&] {
        hook.answerDialog(S("TFPreviewRelatorio"), [&previas](QWidget& janela) {
            previas << janela.windowTitle();
            return 0;
        });
    };
    responde();
    user::click(tela->Imprimir);
    // The set-up removed the recipients, so printing alone does not raise the alert.
    EXPECT_FALSE(tela->AuditoriaAvisada());

    // One configured recipient is enough for the next print to alert the audit.
    adminExecute(S("insert into dbo.configemail (dsform, cdsessao, emaillist) values ('Auditoria', 'Auditoria', 'auditoria@x.test')"));
    user::click(tela->RbImprimirTENao);
    responde();
    user::click(tela->Imprimir);
    EXPECT_TRUE(tela->AuditoriaAvisada());
    // The mails are sent apart from the click, so the test waits for them before it goes on to
    // close the screen.
    TThreadIdSMTP::AguardaEnvios();
    ASSERT_EQ(previas.size(), 2);
    EXPECT_TRUE(previas[0].contains(S("Tarifário Awb Geral"))) << previas[0].toStdString();
    EXPECT_TRUE(previas[1].contains(S("sem TE"))) << previas[1].toStdString();
    // The file name shows which layout the last print used: the one without TE ends in _2.
    EXPECT_TRUE(tela->ArquivoRelatorio().endsWith(S("Tarifario_Awb_Geral_2.rpt")));
    tela->close();
}

}  // namespace
