// The vehicle productivity workbook: the period's checks, the clerk's path through the screen
// (three day sheets and the period sheet with its formulas), and the manifest-type blocks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "FuncaoGlobal/UPlanilha.h"
#include "management/telas/UPlanilhaProdutividade.h"
#include "management/telas/URelProdutividadeVeiculo.h"
#include "platform/office/ModeloXlsx.h"
#include "platform/ui/UserActions.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

namespace user = korv::ui::user;

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// RecusaPeriodo returns the text of the refusal, and an empty text means the period is accepted.
TEST(ProdutividadePeriodo, DiasENomesDasAbas)
{
    // Both ends of the limit are covered. From 1 March 2026 to 28 February 2027 there are 365 days
    // counting both ends, which passes; one day more is refused. A reversed period is accepted as
    // long as it spans more than one day.
    const struct {
        QDate inicio, fim;
        bool aceito;
    } periodos[] = {
        {QDate(2026, 3, 1), QDate(2026, 3, 1), false},
        {QDate(2026, 3, 1), QDate(2026, 3, 2), true},
        {QDate(2026, 3, 3), QDate(2026, 3, 1), true},
        {QDate(2026, 3, 1), QDate(2027, 2, 28), true},
        {QDate(2026, 3, 1), QDate(2027, 3, 1), false},
    };
    for (const auto& p : periodos)
        EXPECT_EQ(PlanilhaProdutividade::RecusaPeriodo(p.inicio, p.fim).isEmpty(), p.aceito)
            << p.inicio.toString().toStdString() << " " << p.fim.toString().toStdString();
    EXPECT_EQ(PlanilhaProdutividade::RecusaPeriodo(QDate(2026, 3, 1), QDate(2026, 3, 1)),
              S("O período informado deve ser superior a 1 dia!"));
    // The tab name is built from a two-digit day and the Portuguese month abbreviation. The period
    // sheet's formulas quote these names, so a change here changes the formulas too.
    EXPECT_EQ(PlanilhaProdutividade::NomeAba(QDate(2026, 1, 5)), S("05 jan"));
    EXPECT_EQ(PlanilhaProdutividade::NomeAba(QDate(2026, 9, 30)), S("30 set"));
    EXPECT_EQ(PlanilhaProdutividade::FormataCodigoTipoRol(S("Todos")), QString());
    EXPECT_EQ(PlanilhaProdutividade::FormataCodigoTipoRol(S("Carro Dedicado")), S("D"));
}

class ProdutividadeVeiculoTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        // Set again for each test, because the test without a template points it to a folder that
        // does not exist.
        PastaRelatoriosWeb = S("relatorios/");
        // Manifest 97001 has one item done and one not, 97002 falls in the last minute of its day,
        // 97003 is cancelled and 97004 starts at midnight after the period. The holidays of the
        // three days are deleted first, so exactly the two inserted here apply.
        runScript(
            "delete from dbo.romaneioitem where cod_grp_emp_origem = 1 and numero_seq between 97000 and 97099;"
            "delete from dbo.romaneio where cod_grp_emp_origem = 1 and numero_seq between 97000 and 97099;"
            "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, emissao, status, tp_oper, odom_inicial, "
            "odom_final, custo) values "
            "(1, 97001, 'KVT1A23', '2026-03-01 08:00', 'E', 'C', 100, 150, 80),"
            "(1, 97002, 'KVT2B34', '2026-03-02 23:59:30', 'E', 'A', 0, 40, 20),"
            "(1, 97003, 'KVT1A23', '2026-03-03 09:00', 'C', 'C', 0, 10, 5),"
            "(1, 97004, 'KVT1A23', '2026-03-04 00:00', 'E', 'C', 0, 10, 5);"
            "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, num_doc, tipo_doc, peso, qtde, "
            "vl_frete, realizada, codigo_ocorr) values "
            "(1, 97001, 1, '1', 'E', 1000, 3, 100, 'S', '13'),"
            "(1, 97001, 2, '2', 'E', 500, 1, 50, 'N', null),"
            "(1, 97002, 1, '3', 'E', 250, 2, 30, 'N', '50');"
            "delete from dbo.feriado where data between '2026-03-01' and '2026-03-03';"
            "insert into dbo.feriado (data, descricao) values ('2026-03-02', 'CARNAVAL'), ('2026-03-03', 'DOMINGO');");
        // Collects the path instead of opening the workbook; TearDown removes the lambda because
        // it refers to this object.
        DefineAbridorPlanilha([this](const QString& caminho) { planilhas << caminho; });
    }
    void TearDown() override
    {
        DefineAbridorPlanilha({});
        ServicoWebTest::TearDown();
    }
    QStringList planilhas;
};

TEST_F(ProdutividadeVeiculoTest, TresDiasEOPeriodoComSomasDasAbas)
{
    auto* tela = new TFRelProdutividadeVeiculo;
    tela->show();
    tela->DataIni->setDate(QDate(2026, 3, 1));
    tela->Datafim->setDate(QDate(2026, 3, 3));
    user::click(tela->Executarbtn);
    ASSERT_EQ(planilhas.size(), 1) << hook.messages().join('|').toStdString();
    EXPECT_EQ(tela->lblStatus->text(), S("Informe o período e o horário de corte"));
    korv::office::ModeloXlsx pasta(planilhas.first());
    // One tab per day in date order, then the period. The order is part of the result: the
    // formulas sum over the range from the first day's tab to the last one's.
    EXPECT_EQ(pasta.abas(), (std::vector<QString>{S("01 mar"), S("02 mar"), S("03 mar"), S("Período")}));
    EXPECT_EQ(pasta.leCelula(S("02 mar"), 2, 1), S("CARNAVAL"));
    EXPECT_TRUE(pasta.leCelula(S("03 mar"), 2, 1).isEmpty()) << "SABADO and DOMINGO are not written";
    EXPECT_TRUE(pasta.linhasGradeOcultas(S("01 mar")));
    // Day sheet: one row per vehicle model; 23:59:30 of the day is in, a cancelled manifest out.
    EXPECT_EQ(pasta.leCelula(S("01 mar"), 8, 1), S("VW DELIVERY 8.160"));
    EXPECT_EQ(pasta.leCelula(S("01 mar"), 8, 2).toDouble(), 1) << "one common manifest";
    EXPECT_EQ(pasta.leCelula(S("01 mar"), 8, 7).toDouble(), 2) << "two operations";
    EXPECT_EQ(pasta.leCelula(S("01 mar"), 8, 9).toDouble(), 1) << "one pending";
    // With G = 2 operations and I = 1 pending, (H+(G-H-I))/G comes to (2-1)/2 = 0.5, whatever H
    // holds.
    EXPECT_EQ(pasta.leCelula(S("01 mar"), 8, 10).toDouble(), 0.5);
    EXPECT_EQ(pasta.formatoNumero(S("01 mar"), 8, 10), S("00.00%"));
    EXPECT_EQ(pasta.leCelula(S("02 mar"), 8, 4).toDouble(), 1) << "the use manifest at 23:59:30";
    // The day's one manifest is the cancelled 97003, so the total column shows 0 while the row
    // itself stays.
    EXPECT_EQ(pasta.leCelula(S("03 mar"), 8, 6).toDouble(), 0);
    EXPECT_EQ(pasta.leCelula(S("01 mar"), 9, 1), S("SEM MODELO"));
    EXPECT_TRUE(pasta.leCelula(S("01 mar"), 20, 1).isEmpty() || pasta.leCelula(S("01 mar"), 20, 1) != S("Fim"))
        << "the period tables are not on a day sheet";
    // "Todos" keeps the manifest-type block of the template.
    EXPECT_EQ(pasta.mesclagens(S("01 mar")), (std::vector<QString>{S("B5:F5")}));
    EXPECT_EQ(pasta.leCelula(S("01 mar"), 6, 3), S("Especifico"));

    const QString periodo = S("Período");
    EXPECT_EQ(pasta.leCelula(periodo, 3, 1), S("Análise do Período"));
    EXPECT_EQ(pasta.leFormula(periodo, 8, 1), S("='01 mar'!A8"));
    // The sum takes the same cell from each tab in the range, so a vehicle model must stand on the
    // same row on every day sheet.
    EXPECT_EQ(pasta.leFormula(periodo, 8, 2), S("=Sum('01 mar:03 mar'!B8)"));
    EXPECT_EQ(pasta.leFormula(periodo, 9, 19), S("=Sum('01 mar:03 mar'!S9)"));
    EXPECT_EQ(pasta.leFormula(periodo, 8, 10), S("=(H8+(G8-H8-I8))/G8"));
    // The result is capped at 100, and a row with K at 0 shows an empty text instead of dividing.
    EXPECT_EQ(pasta.leFormula(periodo, 8, 16), S("=IF(K8=0,\"\", IF(L8/N8>100,100,L8/N8))"));
    // Row 9, the vehicles without a model, has G at 0 and the ratio would divide by zero, so a
    // plain 0 is written in place of the formula.
    EXPECT_TRUE(pasta.leFormula(periodo, 9, 10).isEmpty()) << "no operations over the days: the number 0";
    EXPECT_EQ(pasta.leCelula(periodo, 9, 10), S("0"));
    tela->close();
}

TEST_F(ProdutividadeVeiculoTest, FimAntesDoInicioContaOsDiasQueTerminamNoFim)
{
    auto* tela = new TFRelProdutividadeVeiculo;
    tela->show();
    // The distance between the dates gives the number of days, here three, and they are counted
    // back from the end date: 27 February to 1 March.
    tela->DataIni->setDate(QDate(2026, 3, 3));
    tela->Datafim->setDate(QDate(2026, 3, 1));
    user::click(tela->Executarbtn);
    ASSERT_EQ(planilhas.size(), 1) << hook.messages().join('|').toStdString();
    EXPECT_EQ(korv::office::ModeloXlsx(planilhas.first()).abas(),
              (std::vector<QString>{S("27 fev"), S("28 fev"), S("01 mar"), S("Período")}));
    // The answer is prepared before the click that brings up the message. Both dates are then 3
    // March, so the count of workbooks has to stay at 1.
    hook.answerMessageContaining(S("superior a 1 dia"), QMessageBox::Ok);
    tela->Datafim->setDate(QDate(2026, 3, 3));
    user::click(tela->Executarbtn);
    EXPECT_EQ(planilhas.size(), 1) << "one day only is refused";
    tela->close();
}

TEST_F(ProdutividadeVeiculoTest, SemModeloAvisaEFecha)
{
    // Must come before the screen is created, as the template is looked for without any click on
    // it.
    PastaRelatoriosWeb = S("naoexiste/");
    hook.answerMessageContaining(S("Não foi possível salvar arquivo de Template!"), QMessageBox::Ok);
    // The pointer turns null if the screen deletes itself on closing, so the loop and the check
    // below can still ask about it.
    QPointer<TFRelProdutividadeVeiculo> tela = new TFRelProdutividadeVeiculo;
    tela->show();
    // Waits up to 250 × 20 ms = 5 s with the event loop running, and leaves as soon as the screen
    // is gone or hidden.
    for (int i = 0; i < 250 && tela && tela->isVisible(); ++i)
        QTest::qWait(20);
    EXPECT_TRUE(!tela || !tela->isVisible()) << "the screen closes";
    EXPECT_TRUE(hook.messages().join('|').contains(S("Não foi possível salvar arquivo de Template!")));
}

TEST_F(ProdutividadeVeiculoTest, CadaTipoDeRolDeixaSuaColunaEOTotal)
{
    const struct {
        const char* tipo;
        const char* coluna;
    } tipos[] = {{"C", "Comum"}, {"A", "Aproveitamento"}, {"E", "Especifico"}, {"D", "Carro Dedicado"}};
    const QString modelo = qEnvironmentVariable("KORVELTA_SOURCE_DIR") +
                           S("/webapp/modelos/relatorios/ProdutividadeVeiculo/TemplateCabecalho1.xlsx");
    for (const auto& t : tipos) {
        // Loaded anew for each type, because FormataTipoRol changes the columns of the workbook it
        // is given.
        korv::office::ModeloXlsx pasta(modelo);
        ParametrosProdutividade p;
        p.tipoRol = S(t.tipo);
        PlanilhaProdutividade(main(), pasta, p).FormataTipoRol(S("Template"));
        EXPECT_EQ(pasta.leCelula(S("Template"), 6, 2), S(t.coluna)) << t.tipo;
        EXPECT_EQ(pasta.leCelula(S("Template"), 6, 3), S("Total")) << t.tipo;
        EXPECT_EQ(pasta.leCelula(S("Template"), 6, 4), S("Operações")) << t.tipo;
        // With one type chosen, three of the four type columns go. The merged heading shrinks from
        // B5:F5 to B5:C5, and "Operações" moves from column 7 to column 4.
        EXPECT_EQ(pasta.mesclagens(S("Template")), (std::vector<QString>{S("B5:C5")})) << t.tipo;
        EXPECT_EQ(pasta.leFormula(S("Template"), 16, 2), S("=SUM(B4:B14)")) << t.tipo;
        // The sums must follow the shift: what stood in column S (19) is now in P (16), and its
        // formula has to name P.
        EXPECT_EQ(pasta.leFormula(S("Template"), 16, 16), S("=SUM(P4:P14)")) << t.tipo;
    }
}

}  // namespace
