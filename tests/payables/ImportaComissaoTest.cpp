// The imports that feed an agent's commission: the agent's workbook read cell by cell (where the
// list ends, which rows are skipped or refused, the period and the agent's code), stored and
// verified in one transaction through its screen, and the entries made from a period's notes.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "forms/UPesqSimples.h"
#include "payables/modelo/UImportaComissao.h"
#include "payables/tela/UMovimentoComissao_Imp_Planilha.h"
#include "payables/tela/UMovimentoComissao_ImportarNds.h"
#include "payables/tela/URegistroFormsPagar.h"
#include "platform/ui/UserActions.h"
#include "tests/payables/ComissaoFixture.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

using Linha = std::vector<QVariant>;
constexpr double k10Mar2026 = 46091;  // the day count of a date cell
constexpr double k16Mar2026 = 46097;

// The workbook as an agent fills it: header rows, the period in B5 and E5, the agent in B6, the
// notes from row 10 and the rows given after them.
std::vector<Linha> planilha(const QVariant& inicio, const QString& agente, const std::vector<Linha>& linhas)
{
    std::vector<Linha> celulas(4, Linha{QStringLiteral("EXTRATO DO AGENTE")});
    celulas.push_back({QStringLiteral("Período"), inicio, QString(), QStringLiteral("a"), k16Mar2026});
    celulas.push_back({QStringLiteral("Agente"), agente});
    celulas.resize(9, Linha{QString()});
    celulas.insert(celulas.end(), linhas.begin(), linhas.end());
    return celulas;
}

Linha nota(const QVariant& grupo, const QVariant& nd, double comissao = 35)
{
    return {grupo, nd, QStringLiteral("GRU"), QStringLiteral("CNF"), QString(), QString(), 8.0, comissao, 12.0, 5.0, 0.0, comissao + 17};
}

class ImportaComissaoTest : public comissaotest::ComissaoTest {
protected:
    QString grava(const std::vector<Linha>& celulas)
    {
        const QString caminho = pasta.filePath(QStringLiteral("agente%1.xlsx").arg(++arquivos));
        korv::office::GravaPlanilhaXlsx(caminho, QStringLiteral("Plan1"), celulas);
        return caminho;
    }
    PlanilhaComissaoAgente le(const std::vector<Linha>& celulas) { return LePlanilhaComissaoAgente(korv::office::LePlanilha(grava(celulas))); }
    QString entradas()
    {
        return valor(QStringLiteral("select string_agg(num_nd || comissao_ref || ':' || coalesce(situacao, ''), ',' order by sequencia) "
                                    "from comissao_agentes.movimentocomissao where sig_agente = 'AGX'"))
            .toString();
    }

    QTemporaryDir pasta;
    int arquivos = 0;
};

TEST_F(ImportaComissaoTest, LeituraDaPlanilhaDoAgente)
{
    const struct {
        const char* nome;
        std::vector<Linha> celulas;
        const char* notas;  // the notes kept, or the error
    } casos[] = {
        {"'Total' e ' TOTAL' nao encerram; grupo sem ND e pulado",
         planilha(k10Mar2026, QStringLiteral("agx"),
                  {nota(1, 5001), {QStringLiteral("Total")}, nota(1, 5002), {QStringLiteral(" TOTAL")}, {1, QString()}, nota(1, 5003),
                   {QStringLiteral("TOTAL")}, nota(1, 5004)}),
         "5001,5002,5003"},
        {"ND sem grupo", planilha(k10Mar2026, QStringLiteral("AGX"), {nota(1, 5001), nota(QString(), 5002), {QStringLiteral("TOTAL")}}),
         "Valor inválido na célula A11: \"\"."},
        {"sem linha TOTAL", planilha(k10Mar2026, QStringLiteral("AGX"), {nota(1, 5001)}),
         "A linha \"TOTAL\" não foi encontrada na coluna A da planilha."},
        {"sem notas", planilha(k10Mar2026, QStringLiteral("AGX"), {{QStringLiteral("TOTAL")}}),
         "A planilha não tem notas de despacho para importar."},
        {"B5 texto que nao e data", planilha(QStringLiteral("semana 10"), QStringLiteral("AGX"), {nota(1, 5001), {QStringLiteral("TOTAL")}}),
         "Período informado Inválido !"},
        {"B5 como texto dd/mm/aaaa", planilha(QStringLiteral("10/03/2026"), QStringLiteral("AGX"), {nota(1, 5001), {QStringLiteral("TOTAL")}}),
         "5001"},
    };
    for (const auto& caso : casos) {
        try {
            const PlanilhaComissaoAgente p = le(caso.celulas);
            QStringList notas;
            for (const LinhaPlanilhaComissao& l : p.linhas)
                notas << QString::number(l.nd);
            EXPECT_EQ(notas.join(','), QString::fromUtf8(caso.notas)) << caso.nome;
            EXPECT_EQ(p.agente, QStringLiteral("AGX")) << "upper-cased: " << caso.nome;
            EXPECT_EQ(p.inicio, QDate(2026, 3, 10)) << caso.nome;
            EXPECT_EQ(p.fim, QDate(2026, 3, 16)) << caso.nome;
        } catch (const ErroPlanilhaComissao& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(caso.notas)) << caso.nome;
            EXPECT_EQ(e.periodoInvalido, QByteArray(caso.notas).startsWith("Período")) << caso.nome;
        }
    }
    const PlanilhaComissaoAgente p = le(planilha(k10Mar2026, QStringLiteral("AGX"), {nota(2, 5001, 35.5), {QStringLiteral("TOTAL")}}));
    ASSERT_EQ(p.linhas.size(), 1u);
    EXPECT_EQ(p.linhas[0].grupo, 2);
    EXPECT_EQ(p.linhas[0].origem + p.linhas[0].destino, QStringLiteral("GRUCNF"));
    EXPECT_EQ(p.linhas[0].comissao, korv::db::Currency::fromDouble(35.5));
    EXPECT_EQ(p.linhas[0].total, korv::db::Currency::fromDouble(52.5));
}

// Through the screen: without a file it asks for one; a workbook is stored with the references
// of the agent's competence and verified; a refusal at row 3 stores nothing.
TEST_F(ImportaComissaoTest, TelaImportaTudoOuNada)
{
    RegistraFormsPagar();
    TFMovimentoComissao_Imp_Planilha tela;
    tela.show();
    user::click(tela.Importar);
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Selecione o arquivo a ser importado."));

    hook.answerNextFileName(grava(planilha(k10Mar2026, QStringLiteral("AGX"),
                                           {nota(1, 5001, 30), nota(1, 5002, 36), nota(99, 5003), {QStringLiteral("TOTAL")}})));
    user::click(tela.SB_Arquivo);
    user::click(tela.Importar);
    EXPECT_TRUE(hook.messages().last().startsWith(QStringLiteral("Ocorreu o seguinte erro: \n")));
    EXPECT_TRUE(hook.messages().last().contains(QStringLiteral("Grupo de Empresa 99 não existe"))) << hook.messages().last().toStdString();
    EXPECT_EQ(tela.LblStatus->text(), QStringLiteral("Erro encontrado."));
    EXPECT_EQ(entradas(), QString()) << "the first two rows are not kept";

    // The notes' pick-up city 90001 and delivery city 90002 are both AGX's: "A".
    hook.answerNextFileName(grava(planilha(k10Mar2026, QStringLiteral("agx"), {nota(1, 5001, 99), {QStringLiteral("TOTAL")}})));
    user::click(tela.SB_Arquivo);
    user::click(tela.Importar);
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Planilha Importada com Sucesso."));
    EXPECT_FALSE(tela.LblStatus->isVisible());
    EXPECT_EQ(tela.ProgressBar->value(), 100);
    EXPECT_EQ(entradas(), QStringLiteral("5001A:COM [99,00 X 58,00].")) << "verified at once";
}

// The import from the period's notes refuses an empty date, then makes the agent's entries of
// its competence and clears the screen.
TEST_F(ImportaComissaoTest, ImportacaoDasNotasDoPeriodo)
{
    RegistraFormsPesquisa();
    RegistraFormsPagar();
    TFMovimentoComissao_ImportarNds tela;
    tela.show();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAgente"), QStringLiteral("AGX"));
    user::click(tela.SB_PesqAgente);
    EXPECT_EQ(tela.EdtNome->text(), QStringLiteral("AGENTE XIS"));
    user::typeText(tela.MaskPeriodoFinal, QStringLiteral("31032026"));
    user::click(tela.Importar);
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Preenchimento Obrigatório dos Campos em Vermelho."));
    EXPECT_EQ(entradas(), QString());

    user::typeText(tela.MaskPeriodoInicial, QStringLiteral("01032026"));
    user::click(tela.Importar);
    EXPECT_EQ(valor(QStringLiteral("select string_agg(num_nd || comissao_ref, ',' order by num_nd, comissao_ref) "
                                   "from comissao_agentes.movimentocomissao where sig_agente = 'AGX'"))
                  .toString(),
              QStringLiteral("5001C,5001E,5002C,5002E,5003C,5003E"));
    EXPECT_TRUE(tela.EdtAgente->text().isEmpty());
    EXPECT_TRUE(tela.MaskPeriodoInicial->isBlank());
}

}  // namespace
