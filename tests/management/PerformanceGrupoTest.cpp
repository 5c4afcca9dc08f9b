// The group performance workbook: the screen's request lines, the label pass over column C, and
// the clerk's path through the screen to the web application's workbook, checked against a
// direct sum over the invoices.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "management/telas/URelPerformanceGrupo.h"
#include "platform/office/ModeloXlsx.h"
#include "platform/ui/UserActions.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

namespace user = korv::ui::user;

// Decodes the literal as UTF-8, so accented texts such as "Vl.Líquido" compare correctly with what
// the screen and the workbook hold.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

TEST(PerformanceGrupoLinhas, GrupoPagasEValores)
{
    const QDate d1(2026, 11, 1), d2(2026, 11, 30);
    // The whole list is compared, so the order of the lines counts too. The group is cut at the
    // hyphen with its blank kept: "12 - INDUSTRIA" gives "12 ".
    EXPECT_EQ(performance_grupo::linhasPedido(d1, d2, S("12 - INDUSTRIA"), false, S("0"), S("9999999"), S("ABC")),
              (QStringList{S("dtini=01/11/2026"), S("dtfim=30/11/2026"), S("grupofat=12 "), S("spagas=N"), S("vlini=0"),
                           S("vlfim=9999999"), S("session=ABC")}));
    // Joining the lines lets one search cover them all. The session is empty as well here, and the
    // paid flag turns from N to S.
    const QStringList semGrupo = performance_grupo::linhasPedido(d1, d2, QString(), true, S("5"), S("9"), QString());
    EXPECT_FALSE(semGrupo.join('|').contains(S("grupofat"))) << "no line without a group";
    EXPECT_TRUE(semGrupo.contains(S("spagas=S")));
    // Whole numbers pass unchanged, a negative one included. Anything else gives the default, so
    // "1.5" becomes "0" and is not cut to "1".
    const struct {
        const char* texto;
        const char* esperado;
    } valores[] = {{"abc", "0"}, {"", "0"}, {"1.5", "0"}, {"12", "12"}, {"-150", "-150"}};
    for (const auto& v : valores)
        EXPECT_EQ(performance_grupo::valorOuPadrao(S(v.texto), S("0")), S(v.esperado)) << v.texto;
}

class PerformanceGrupoTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        UrlRelatorioGeral = S("relgeral/");
        // The update after the insert matters: on a conflict the insert leaves the old row alone,
        // and the last test of this fixture sets that row to 'N'. Of the invoices only 880001
        // (100) and 880002 (50.5) belong to group 12, company 1 and November. The other four each
        // miss on one point: cancelled, another group, another company, or the first instant of
        // December.
        runScript(
            "insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, "
            "enabled_menu) values (1, 'ANA', 'OPERACIONAL', 'Relatório', 'Performance', 'Performace por Grupo', 'S') "
            "on conflict do nothing;"
            "update dbo.acessonivel4menu set enabled_menu = 'S' where usuario = 'ANA' and desc_nivel4 = 'Performace por Grupo';"
            "insert into dbo.cliente (codigo_cnpj_cpf, nome, cod_grupo_faturamento) values "
            "('81111111000100', 'INDUSTRIA UM', 12), ('82222222000100', 'VAREJO DOIS', 2) "
            "on conflict (codigo_cnpj_cpf) do update set cod_grupo_faturamento = excluded.cod_grupo_faturamento;"
            "delete from dbo.fatura where numero_fat between 880000 and 880099;"
            "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, data_emissao, tot_bruto, tot_liquido, "
            "status_pcbi) values "
            "(1, 880001, '81111111000100', '2026-11-02 10:00', 110, 100, 'P'),"
            "(1, 880002, '81111111000100', '2026-11-30 23:59:30', 60, 50.5, 'B'),"
            "(1, 880003, '81111111000100', '2026-11-10 10:00', 999, 999, 'C'),"
            "(1, 880004, '82222222000100', '2026-11-10 10:00', 30, 30, 'P'),"
            "(2, 880005, '81111111000100', '2026-11-10 10:00', 70, 70, 'P'),"
            "(1, 880006, '81111111000100', '2026-12-01 00:00', 7, 7, 'P');");
        // Finished workbooks are not opened; their paths are collected instead. The lambda holds
        // this fixture's address, so TearDown has to replace it before the object goes away.
        DefineAbridorPlanilha([this](const QString& caminho) { planilhas << caminho; });
    }
    void TearDown() override
    {
        DefineAbridorPlanilha({});
        ServicoWebTest::TearDown();
    }
    // One path per finished workbook, in order of arrival. A test clears it before counting the
    // result of another request.
    QStringList planilhas;
};

TEST_F(PerformanceGrupoTest, GrupoDoComboNaPlanilhaComORotuloNaColunaC)
{
    auto* tela = new TFRelPerformance_Grupo;
    tela->show();
    EXPECT_EQ(tela->DataFim->date(), QDate::currentDate());
    EXPECT_EQ(tela->DataInicio->date(), QDate::currentDate().addDays(-30));
    EXPECT_EQ(tela->cbGrupoFat->itemText(0), S("1 - CORPORATIVO")) << "in code order";
    tela->DataInicio->setDate(QDate(2026, 11, 1));
    tela->DataFim->setDate(QDate(2026, 11, 30));
    // findText gives -1 for a missing entry, which would leave the combo without a group; the
    // checks on row 4 and on the empty row 5 would then show it.
    tela->cbGrupoFat->setCurrentIndex(tela->cbGrupoFat->findText(S("12 - INDUSTRIA")));
    // Typed on purpose as no number: the click has to put the default "0" back into the edit and
    // go on with the request.
    tela->edtVlIni->setText(S("abc"));
    user::click(tela->Imprimir);
    // Stops here when no workbook came, because first() on an empty list is not allowed; the
    // screen's messages are printed as the reason.
    ASSERT_EQ(planilhas.size(), 1) << hook.messages().join('|').toStdString();
    EXPECT_EQ(tela->edtVlIni->text(), S("0"));
    EXPECT_TRUE(tela->Imprimir->isEnabled());
    EXPECT_EQ(tela->Pgbar->format(), S("Pronto."));
    EXPECT_TRUE(QFileInfo(planilhas.first()).fileName().contains(QRegularExpression(S("^PerfGrupo\\d{17}\\.xlsx$"))));

    // This local hides the inherited pasta, which the next test uses as a folder.
    korv::office::ModeloXlsx pasta(planilhas.first());
    EXPECT_EQ(pasta.leCelula(S("Grupos"), 3, 3), S("Vl.Líquido"));
    EXPECT_EQ(pasta.leCelula(S("Clientes"), 3, 3), S("Vl.Líquido"));
    EXPECT_EQ(pasta.leCelula(S("Meses"), 3, 3), S("Vl.Líquido"));
    EXPECT_EQ(pasta.leCelula(S("Legenda"), 2, 3), S("-1")) << "a fourth sheet is not touched";
    EXPECT_EQ(pasta.leCelula(S("Grupos"), 4, 1), S("12 - INDUSTRIA"));
    // The upper bound is the start of the next day, exclusive, so an invoice at 23:59:30 on the
    // 30th counts: 100 + 50.5 = 150.5.
    const double direto = main()
                              .queryValue("select sum(tot_liquido)::float8 from dbo.fatura where cod_grupoempresa = 1 "
                                          "and status_pcbi <> 'C' and cod_cnpj_cpf = '81111111000100' "
                                          "and data_emissao >= '2026-11-01' and data_emissao < '2026-12-01'")
                              .toDouble();
    EXPECT_DOUBLE_EQ(pasta.leCelula(S("Grupos"), 4, 3).toDouble(), direto) << "23:59:30 of the last day is in";
    EXPECT_EQ(pasta.leCelula(S("Grupos"), 4, 4).toInt(), 2);
    EXPECT_TRUE(pasta.leCelula(S("Grupos"), 5, 1).isEmpty()) << "the other group, company and month are out";
    EXPECT_EQ(pasta.leCelula(S("Clientes"), 4, 2), S("INDUSTRIA UM"));
    EXPECT_EQ(pasta.leCelula(S("Meses"), 4, 2), S("2026/11"));

    planilhas.clear();
    // The other filters stay as they were, so the paid option alone narrows the result: 880002,
    // with status 'B', remains and 880001, with status 'P', drops out.
    user::click(tela->ckpagas);
    user::click(tela->Imprimir);
    ASSERT_EQ(planilhas.size(), 1) << "a second request gets a session of its own";
    EXPECT_DOUBLE_EQ(korv::office::ModeloXlsx(planilhas.first()).leCelula(S("Grupos"), 4, 3).toDouble(), 50.5);
    tela->close();
}

TEST_F(PerformanceGrupoTest, SoACelulaExatamenteMenosUmViraRotulo)
{
    const QString arquivo = pasta.filePath(S("grupo.xlsx"));
    {
        // The template is read from the source tree and saved under another path, so the original
        // stays as it is. The block ends the object's life before the label pass opens the saved
        // file.
        korv::office::ModeloXlsx modelo(qEnvironmentVariable("KORVELTA_SOURCE_DIR") + S("/webapp/modelos/PerfGrupo.xlsx"));
        // The same values come as text and as numbers, since a cell can hold either. Rows 7 and 8
        // equal -1 and must become the label; "-150" and "x-1" merely contain or resemble it.
        const struct {
            int linha;
            QVariant valor;
        } celulas[] = {{4, S("-150")}, {5, -150.0}, {6, S("x-1")}, {7, S("-1")}, {8, -1.0}};
        for (const auto& c : celulas)
            modelo.escreveCelula(S("Clientes"), c.linha, 3, c.valor);
        // A matching value outside column C, which the pass must leave alone.
        modelo.escreveCelula(S("Clientes"), 9, 2, S("-1"));
        modelo.grava(arquivo);
    }
    FormataPlanilhaGrupo(arquivo);
    korv::office::ModeloXlsx feita(arquivo);
    const struct {
        int linha;
        int coluna;
        const char* esperado;
    } casos[] = {{3, 3, "Vl.Líquido"}, {4, 3, "-150"}, {5, 3, "-150"}, {6, 3, "x-1"}, {7, 3, "Vl.Líquido"},
                 {8, 3, "Vl.Líquido"}, {9, 2, "-1"}};
    for (const auto& c : casos)
        EXPECT_EQ(feita.leCelula(S("Clientes"), c.linha, c.coluna), S(c.esperado)) << c.linha << "," << c.coluna;
    EXPECT_EQ(feita.leCelula(S("Legenda"), 2, 3), S("-1"));
}

TEST_F(PerformanceGrupoTest, FuncaoRecusaSessaoEValoresForjados)
{
    const QString sessao = SessaoWebUsuario();
    // Group and lower value go in as separate values for the placeholders, so a forged text
    // arrives at the function whole and the refusal is the function's own. An empty group means no
    // filter.
    const auto roda = [&](const QString& s, const char* grupo, const char* vlini) {
        return ExecutaSql(S("select * from dbo.stored_performance_grupo(:s, '01/11/2026', '30/11/2026', :g, 'N', :v, "
                            "'9999999')"),
                          {s, S(grupo), S(vlini)});
    };
    EXPECT_THROW(roda(S("nada"), "", "0"), std::exception);
    EXPECT_THROW(roda(sessao, "", "0; drop table dbo.fatura"), std::exception);
    EXPECT_THROW(roda(sessao, "12 or 1=1", "0"), std::exception);
    int linhas = 0;
    // Rows with 1 in the first column are counted and the rest skipped. The lower limit of -1000
    // shows that a negative number is accepted, and groups 12 and 2 give the two rows.
    for (QueryPtr q = roda(sessao, "", "-1000"); !q->eof(); q->next())
        linhas += q->field(0).asInteger() == 1 ? 1 : 0;
    EXPECT_EQ(linhas, 2) << "two billing groups of company 1 without a filter";
    // The session is the one that worked a moment ago, so the failure that follows can come from
    // the withdrawn right alone. This has to stay the last step, as calls after it are refused.
    runScript("update dbo.acessonivel4menu set enabled_menu = 'N' where usuario = 'ANA' and desc_nivel4 = 'Performace por Grupo'");
    EXPECT_THROW(roda(sessao, "", "0"), std::exception) << "the menu right is checked";
}

}  // namespace
