// The batch screen's work with the web application: the spreadsheets of a selection through the
// report service and the CT-e protocol query.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

#include "documents/ULoteND.h"
#include "platform/office/Planilha.h"
#include "documents/telas/URelNota_Despacho.h"
#include "platform/ui/UserActions.h"
#include "tests/documents/ImpressaoNDTeste.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

namespace user = korv::ui::user;

// PlanilhaDaAcao turns an action's caption into an optional spreadsheet, and LinhasPlanilhaLote
// builds the request lines from it, the per-NF flag, the temporary table's name and a moment. The
// moment is passed in, so the headings that carry a time can be compared with a fixed 14:05.
TEST(PlanilhaLote, EachSpreadsheetNamesItsCatalogueReportAndTheBatch)
{
    const QDateTime agora(QDate(2026, 12, 19), QTime(14, 5));
    struct Caso {
        const char* acao;
        // The flag can pick another report under the same caption and heading: the freight sheet
        // is 2190 without it and 2191 with it.
        bool porNF;
        const char* cabecalho;
        int id;
    };
    for (const Caso& c : {Caso{"Planilha de Frete", false, "Planilha de Fretes - Emissão : 19/12/2026", 2190},
                          Caso{"Planilha de Frete", true, "Planilha de Fretes - Emissão : 19/12/2026", 2191},
                          Caso{"Planilha do Arquivo", false, "Planilha do Arquivo - Emissão : 19/12/2026", 2192},
                          Caso{"Planilha de Comissão", false, "Planilha de Comissão - Emissão : 19/12/2026 as 14:05", 2193},
                          Caso{"Planilha de Entregas", true, "Planilha de Entregas - Emissão : 19/12/2026 as 14:05", 2194},
                          Caso{"Planilha de Docto Fiscal", false,
                               "Planilha para conferência de documento fiscal - Emissão : 19/12/2026 as 14:05", 2195}}) {
        // fromUtf8 keeps the accents of captions such as "Planilha de Comissão". The ASSERT has to
        // precede the dereference below, because reading an empty optional is undefined.
        const std::optional<PlanilhaLote> planilha = PlanilhaDaAcao(QString::fromUtf8(c.acao));
        ASSERT_TRUE(planilha) << c.acao;
        // The whole list is compared, so the order counts too: heading, report id, then the
        // temporary table's name exactly as it was passed in.
        EXPECT_EQ(LinhasPlanilhaLote(*planilha, c.porNF, QStringLiteral("planfreteX"), agora),
                  (QStringList{QStringLiteral("head=") + QString::fromUtf8(c.cabecalho), QStringLiteral("idrelatorio=%1").arg(c.id),
                               QStringLiteral("@nomeTabelaTmp=planfreteX")}))
            << c.acao;
    }
    // A caption that names no spreadsheet gives an empty optional.
    EXPECT_FALSE(PlanilhaDaAcao(QStringLiteral("Imprimir")));
}

class LoteNDWebTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        runScript(doctest::SementeImpressaoND());
        // Copies of ND 4567 as NDs 10, 20, 30 of group 1 and 50 of group 2.
        runScript("insert into dbo.nota_despacho select (jsonb_populate_record(null::dbo.nota_despacho, to_jsonb(n)"
                  " || jsonb_build_object('cod_grupoempresa', v.g, 'numero_nd', v.x))).*"
                  " from dbo.nota_despacho n, (values (1, 10), (1, 20), (1, 30), (2, 50)) v (g, x)"
                  " where n.cod_grupoempresa = 1 and n.numero_nd = 4567;"
                  "update dbo.nota_despacho set ext_cod_ctrc = 501 where cod_grupoempresa = 1 and numero_nd = 20;");
        tela = new TFRelNota_Despacho;
        tela->show();
    }
    void TearDown() override
    {
        // The screen goes before the rows it worked on and before the base's teardown. The deletes
        // below go by ND number alone, so they reach the copies of both groups.
        delete tela;
        runScript("delete from dbo.cte_historico where numero_nd in (10, 20, 30, 50);"
                  "delete from dbo.cte where numero_nd in (10, 20, 30, 50);"
                  "delete from dbo.nota_despacho where numero_nd in (10, 20, 30, 50);"
                  "delete from tempdb.planfrete; delete from dbo.grupo_impressao_nd where cod_grupoempresa = 2;");
        runScript(QLatin1String(doctest::kLimpaImpressaoND));
        ServicoWebTest::TearDown();
    }
    void lista(const QStringList& linhas)
    {
        tela->LstND->clear();
        tela->LstND->addItems(linhas);
    }
    TFRelNota_Despacho* tela = nullptr;
};

TEST_F(LoteNDWebTest, TheFiscalCheckSheetKeepsTheListOrderAndItsFiscalNumbers)
{
    // The three lines cover the accepted forms: with a fiscal number, without one, and with blanks
    // around the dashes. They are out of numeric order on purpose, so a sheet sorted by ND would
    // fail.
    lista({"1-30-777", "1-10", "1 - 20 - 501"});
    tela->cbTpAcao->setCurrentIndex(tela->cbTpAcao->findText(QStringLiteral("Planilha de Docto Fiscal")));
    user::click(tela->Imprimir);
    EXPECT_TRUE(hook.messages().isEmpty()) << "the spreadsheet ends silently: " << hook.messages().join('|').toStdString();
    ASSERT_EQ(abertos.size(), 1);
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    // Rows and columns as the sheet numbers them, from 1.
    auto celula = [&planilha](int linha, int coluna) { return planilha.celula(linha - 1, coluna - 1).comoTexto().trimmed(); };
    EXPECT_TRUE(celula(2, 1).startsWith(QStringLiteral("Planilha para conferência de documento fiscal - Emissão : ")));
    QStringList linhas;
    // Rows 4 to 6 hold one list line each. Column 3 is the number from the list, 0 when the line
    // has none. Column 4 is filled only for ND 20, the one SetUp gave ext_cod_ctrc 501. Column 9
    // is SIM where both agree (501 and 501), NÃO for 777 against nothing, and blank for the line
    // without a number.
    for (int l = 4; l <= 6; ++l)
        linhas << QStringLiteral("%1-%2 %3 %4 %5").arg(celula(l, 1), celula(l, 2), celula(l, 3), celula(l, 4), celula(l, 9));
    EXPECT_EQ(linhas, (QStringList{"1-30 777  NÃO", "1-10 0  ", "1-20 501 501 SIM"}));
}

TEST_F(LoteNDWebTest, TheFreightSheetPerNFHasOneRowPerNF)
{
    lista({"1-4567"});
    tela->cbTpAcao->setCurrentIndex(tela->cbTpAcao->findText(QStringLiteral("Planilha de Frete")));
    tela->ckPorNF->setChecked(true);
    user::click(tela->Imprimir);
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join('|').toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(2, 43).texto, QStringLiteral("Modal"));
    // Planilha counts from 0 here: the titles are in row 2 and the two NFs in rows 3 and 4, which
    // makes five rows in all.
    ASSERT_EQ(planilha.linhas(), 5) << "the header, the titles and one row per NF";
    // Comparing sets leaves the order of the NFs open, yet a repeated NF would still fail, since
    // the set would shrink to one element.
    EXPECT_EQ(QSet<QString>({planilha.celula(3, 9).comoTexto(), planilha.celula(4, 9).comoTexto()}),
              QSet<QString>({QStringLiteral("4501"), QStringLiteral("4502")}));
    EXPECT_EQ(planilha.celula(4, 1).comoTexto(), QStringLiteral("4567"));
}

TEST_F(LoteNDWebTest, TheProtocolIsQueriedOnlyForABatchInProcessOutsideTheExcludedGroups)
{
    // Each row differs in what decides the query: ND 10 has status 105 in a group that is queried,
    // ND 30 has status 100, and ND 50 has 105 but belongs to group 2.
    runScript("insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, cd_chext, xml_cte, status) values"
              " ('35261211222333000181570010000000101000000011', 1, 10, '01', '', '<a/>', 105),"
              " ('35261211222333000181570010000000301000000011', 1, 30, '01', '', '<a/>', 100),"
              " ('35261211222333000181570010000000501000000011', 2, 50, '01', '', '<a/>', 105);"
              // Group 2 stands for the groups configured without protocol queries (16, 17 and 88 as shipped).
              "insert into dbo.grupo_impressao_nd values ('SEM_PROTOCOLO_CTE', 2);");
    tela->cbTpDoc->setCurrentIndex(1);
    tela->cbTpAcao->setCurrentIndex(tela->cbTpAcao->findText(QStringLiteral("Consultar Protocolo")));
    lista({"2-50", "1-10", "1-30"});
    user::click(tela->Imprimir);
    QStringList paginas;
    // Only requests for the CT-e page that carry a session count. The session value is cut out
    // because it is not part of what is checked: "session=abc&v=1&nd=10&grp=1" becomes
    // "v=1&nd=10&grp=1".
    for (const std::string& p : servidor.paginasPedidas())
        if (p.find("cte/cte.aspx") != std::string::npos)
            if (p.find("session=") != std::string::npos)
                paginas << QString::fromStdString(p).section(QLatin1Char('?'), 1).remove(QRegularExpression(QStringLiteral("session=[^&]*&")));
    paginas.removeDuplicates();  // a page that does not answer is asked once more on the other web base
    EXPECT_EQ(paginas, QStringList{QStringLiteral("v=1&nd=10&grp=1")});
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Operação efetuada com sucesso.")});
}

}  // namespace
