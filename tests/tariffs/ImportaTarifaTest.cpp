// The static tariff import: a sheet of either fixed layout staged from the menu and imported
// into a model and validity through the import screen, its refusals listed with nothing written,
// and each session's staging its own.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/UMenuOperacional.h"
#include "forms/UPesqSimples.h"
#include "forms/Umensagem.h"
#include "platform/office/Planilha.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UImportaTarifa.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Cells in the test rows follow this order. The six columns from de_0_25 to de_1001_99 each hold
// the price of one band, so one sheet row describes a whole route.
const QStringList kFaixas{"sig_origem", "sig_destino", "tx_minima", "de_0_25", "de_26_50", "de_51_300",
                          "de_301_500", "de_501_1000", "de_1001_99", "exced_kilo", "desc_faixa",
                          "desc_advalorem", "desc_total", "desconto", "valor_fixo", "localizacao", "vl_sedex"};
// In this layout a sheet row is a single band with its own PESO_DE and PESO_ATE, so a route with
// several bands takes several rows.
const QStringList kPesos{"SIG_ORIGEM", "SIG_DESTINO", "TX_MINIMA", "PESO_DE", "PESO_ATE", "VALOR", "TX_MINIMA_PESO"};

// Fixture that stages a sheet from the menu and runs a callback while the import screen is up.
// Outcomes are read afterwards from the hook's messages, the error window and the database.
class ImportaTarifaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsTarifas();
        RegistraFormsPesquisa();
        // Model 12 is created beside model 1 so that a number of two digits has to be read whole.
        // Validities after 30 June 2026 are removed, since the tests import into dates of 2027 and
        // count what they find there.
        adminExecute(QStringLiteral(
            "insert into dbo.acessonivel3menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, "
            "enabled_menu) values (1, 'OPERADOR', 'OPERACIONAL', 'Tarifa', 'Importação de Tarifa', 'S') "
            "on conflict do nothing;"
            "insert into dbo.taraereamod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem) "
            "values ('PAD', 12, 'X', '167') on conflict do nothing;"
            "delete from tarifario.taraereavigencia where vigencia > '2026-06-30';"
            "delete from tarifario.tarcorreiovigencia where vigencia > '2026-06-30';"));
    }
    QString planilha(const char* nome, const QStringList& cabecalho, const std::vector<std::vector<QVariant>>& linhas)
    {
        // The header becomes the first sheet row, so the first data row is row 2; the refusal
        // messages count the same way.
        std::vector<std::vector<QVariant>> celulas{std::vector<QVariant>(cabecalho.cbegin(), cabecalho.cend())};
        celulas.insert(celulas.end(), linhas.begin(), linhas.end());
        const QString caminho = pasta.filePath(QLatin1String(nome));
        korv::office::GravaPlanilhaXlsx(caminho, QStringLiteral("Plan1"), celulas);
        return caminho;
    }
    // Stages the sheet from the menu and answers the import screen with `tela`.
    void importa(const QString& arquivo, bool faixasFixas, std::function<void(TFImportaTarifa&)> tela)
    {
        // All three answers are queued before the trigger: the file, the layout question and the
        // import screen. The callbacks capture local variables of the test by reference, which
        // holds because they run before this method returns.
        hook.answerNextFileName(arquivo);
        // Yes stands for the layout of fixed bands and No for the one with weight ranges, so the
        // answer must match the header the sheet was written with.
        hook.answerMessageContaining(QStringLiteral("modelo formalizado"),
                                     faixasFixas ? QMessageBox::Yes : QMessageBox::No);
        hook.answerDialog(QStringLiteral("FImportaTarifa"), [tela](QWidget& janela) {
            tela(dynamic_cast<TFImportaTarifa&>(janela));
            // The result is the same whether the import worked or not, so a test has to judge by
            // messages and tables.
            return 0;
        });
        TFMenuOperacional menu;
        QAction* item = menu.ItemDoMenu(QStringLiteral("Estatico1"));
        item->setEnabled(true);
        item->trigger();
    }
    // Kind, the group through its lookup, the model and the validity, then "&Importar".
    void preenche(TFImportaTarifa& tela, const QString& tipo, const QString& modelo, const QString& vigencia)
    {
        tela.cbTipo->setCurrentText(tipo);
        // Setting a combo box from code does not emit activated, which Qt keeps for a choice by
        // the user. Without this line the screen would not react to the new kind; the model below
        // needs the same.
        emit tela.cbTipo->activated(tela.cbTipo->currentIndex());
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesGrupoCliente"), QStringLiteral("PAD"));
        user::click(tela.SB_PesqGrupoAerea);
        // The prefix includes the dash, as in "1 -", because "1" alone would also match "12 - X".
        const int indice = tela.CbModelo->findText(modelo, Qt::MatchStartsWith);
        // A failed assertion leaves this helper but not the callback that called it, so the checks
        // after it still run.
        ASSERT_GE(indice, 0) << modelo.toStdString();
        tela.CbModelo->setCurrentIndex(indice);
        emit tela.CbModelo->activated(indice);
        // The validity is typed and not picked, so it may be a date the list does not offer yet.
        tela.CBVigencia->setEditText(vigencia);
        user::click(tela.Gravar);
    }
    QString texto(const QString& sql) { return korv::db::valueToString(valor(sql)); }
    QString erros()
    {
        for (QWidget* janela : QApplication::topLevelWidgets())
            if (auto* mensagem = qobject_cast<TFmensagem*>(janela); mensagem && mensagem->isVisible()) {
                // The text is copied before the window closes, and closing it keeps a later call
                // from reading the same list again.
                const QString linhas = mensagem->Memo->toPlainText();
                mensagem->close();
                return linhas;
            }
        return {};
    }
    QTemporaryDir pasta;
};

// Header in another letter case, six bands per route; the validity typed without leading zeros
// is written back in full and the model "12 - X" is model 12.
TEST_F(ImportaTarifaTest, FaixasFixasViramTrechoVigenciaEFaixas)
{
    // The routes differ in each price and in valor_fixo, so values swapped between rows or columns
    // would show in the queries below.
    const QString arquivo = planilha("fixas.xlsx", kFaixas,
                                     {{"GRU", "CNF", 90, 80, 3.5, 3.1, 2.8, 2.5, 2.2, 2.4, 0, 0, 0, 0, 1, "", 0},
                                      {"GRU", "REC", 120, 100, 4.5, 4.1, 3.8, 3.5, 3.2, 3.4, 0, 0, 0, 0, 0, "", 0}});
    QString vigenciaEscrita;
    importa(arquivo, true, [&](TFImportaTarifa& tela) {
        EXPECT_EQ(tela.QryVisualiza->recordCount(), 2) << "the staged rows are shown";
        preenche(tela, QStringLiteral("Aérea"), QStringLiteral("12 -"), QStringLiteral("1/2/2027"));
        vigenciaEscrita = tela.CBVigencia->currentText();
    });
    // Day comes first: "1/2/2027" is 1 February, stored as 2027-02-01 in the queries that follow.
    EXPECT_EQ(vigenciaEscrita, QStringLiteral("01/02/2027"));
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Importação efetuada com sucesso.")) << hook.messages().join('|').toStdString();
    EXPECT_TRUE(erros().isEmpty()) << "no error window";
    // The minimum and the excess per kilo belong to the route, so there is one validity row for
    // each of the two sheet rows.
    EXPECT_EQ(texto(QStringLiteral("select string_agg(concat_ws(' ', sig_destino, taxa_min_faixa, exced_kilo), '|' order by sig_destino) "
                                   "from tarifario.taraereavigencia where seq_modelo = 12 and vigencia = '2027-02-01'")),
              QStringLiteral("CNF 90.0000 2.4000|REC 120.0000 3.4000"));
    // One sheet row turns into six bands, in column order: 80 for 0 to 25, 3.5 for 26 to 50, and
    // so on up to 2.2. The last band ends at 99999, and the 1 in valor_fixo becomes S on all six.
    EXPECT_EQ(texto(QStringLiteral("select string_agg(concat_ws(' ', peso_de::integer, peso_ate::integer, valor, valor_fixo), '|' "
                                   "order by sequencia) from tarifario.taraereapeso where seq_modelo = 12 and sig_destino = 'CNF'")),
              QStringLiteral("0 25 80.0000 S|26 50 3.5000 S|51 300 3.1000 S|301 500 2.8000 S|501 1000 2.5000 S|1001 99999 2.2000 S"));
    // Two changes are logged, one for each route and not one for each of the twelve bands.
    EXPECT_EQ(texto(QStringLiteral("select count(*) from tarifario.tarifario_alteracoes where tarifario = 'AER' "
                                   "and seq_modelo = 12 and vigencia = '2027-02-01'")),
              QStringLiteral("2"));
    // The staging table must still exist in the session's temporary schema and hold no rows. The
    // cast to text gives a plain "true" to compare.
    EXPECT_EQ(texto(QStringLiteral("select (to_regclass('pg_temp.tarimporta') is not null and not exists (select 1 from tarimporta))::text")),
              QStringLiteral("true"))
        << "closing the screen empties the staging";
}

// Refused rows are listed by sheet row and nothing at all is written.
TEST_F(ImportaTarifaTest, LinhasRecusadasSaoListadasENadaEGravado)
{
    // Row 2 is good. Row 3 starts at 20, inside the 0 to 30 of row 2; row 4 has an unknown
    // destination; row 5 runs from 40 down to 10.
    const QString arquivo = planilha("pesos.xlsx", kPesos,
                                     {{"GRU", "CNF", 50, 0, 30, 2.5, 10},
                                      {"GRU", "CNF", 50, 20, 40, 2.0, 10},
                                      {"GRU", "ZZZ", 50, 0, 30, 2.5, 10},
                                      {"GRU", "GIG", 50, 40, 10, 2.5, 10}});
    importa(arquivo, false, [&](TFImportaTarifa& tela) {
        EXPECT_EQ(tela.QryVisualiza->recordCount(), 4) << "the weight-range rows are shown";
        preenche(tela, QStringLiteral("Aérea"), QStringLiteral("1 -"), QStringLiteral("01/03/2027"));
    });
    // The check goes on after the first refusal, so the clerk gets the whole list at once, in
    // sheet order.
    EXPECT_EQ(erros(), QStringLiteral("Linha 3: Faixa de peso sobreposta a outra do trecho GRU - CNF.\n"
                                      "Linha 4: Sigla de destino ZZZ não cadastrada.\n"
                                      "Linha 5: Faixa de peso inválida (peso inicial maior que o final ou sem peso)."));
    EXPECT_NE(hook.messages().join('|'), QStringLiteral("Importação efetuada com sucesso."));
    EXPECT_FALSE(hook.messages().contains(QStringLiteral("Importação efetuada com sucesso.")));
    // Not even the good band of row 2 is written: a single refusal holds back the entire sheet.
    EXPECT_EQ(texto(QStringLiteral("select count(*) from tarifario.taraereavigencia where vigencia = '2027-03-01'")),
              QStringLiteral("0"));

    // The weight-range layout with an eighth named column is refused by its header.
    hook.clear();
    // The seven expected columns are all present and in order, so the extra name is the only
    // reason to refuse the sheet.
    QStringList oito = kPesos;
    oito << QStringLiteral("OBS");
    // The steps of importa are repeated here without its answer for the import screen, because
    // this time that screen must not appear.
    hook.answerNextFileName(planilha("oito.xlsx", oito, {{"GRU", "CNF", 50, 0, 30, 2.5, 10, "x"}}));
    hook.answerMessageContaining(QStringLiteral("modelo formalizado"), QMessageBox::No);
    TFMenuOperacional menu;
    QAction* item = menu.ItemDoMenu(QStringLiteral("Estatico1"));
    item->setEnabled(true);
    item->trigger();
    EXPECT_FALSE(hook.messages().isEmpty());
    for (const auto& mostrado : hook.shown())
        EXPECT_NE(mostrado.objectName, QStringLiteral("FImportaTarifa")) << "the import screen does not open";
}

// The fractional tariff by localization; incomplete input is refused before anything runs.
TEST_F(ImportaTarifaTest, FracionadaPorLocalizacaoEEntradaIncompleta)
{
    // The same route comes twice, once for each localization. Here that is no duplicate: each row
    // makes its own validity.
    const QString arquivo = planilha("correio.xlsx", kFaixas,
                                     {{"GRU", "CNF", 30, 20, 1, 1, 1, 1, 1, 0.5, 0, 0, 0, 0, 0, "C", 12},
                                      {"GRU", "CNF", 35, 25, 1, 1, 1, 1, 1, 0.6, 0, 0, 0, 0, 0, "I", 14}});
    importa(arquivo, true, [&](TFImportaTarifa& tela) {
        // Clicked with nothing filled in. The screen stays open after the refusal, which lets the
        // same callback go on to fill it.
        user::click(tela.Gravar);
        EXPECT_EQ(hook.messages().last(), QStringLiteral("Informe a Tarifa, Grupo,Modelo e a Vigência."));
        // The text has the form of a date, but February has no day 31, so it counts as a missing
        // validity.
        preenche(tela, QStringLiteral("Fracionada"), QStringLiteral("1 -"), QStringLiteral("31/02/2027"));
        EXPECT_EQ(hook.messages().last(), QStringLiteral("Informe a Tarifa, Grupo,Modelo e a Vigência."))
            << "not a date";
        // Only the date is corrected; the kind, group and model that preenche chose are still in
        // place, so this click imports.
        tela.CBVigencia->setEditText(QStringLiteral("01/04/2027"));
        user::click(tela.Gravar);
    });
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Importação efetuada com sucesso.")) << hook.messages().join('|').toStdString();
    EXPECT_EQ(texto(QStringLiteral("select string_agg(concat_ws(' ', localizacao, taxa_min_faixa, vl_sedex), '|' order by localizacao) "
                                   "from tarifario.tarcorreiovigencia where vigencia = '2027-04-01'")),
              QStringLiteral("C 30.0000 12.0000|I 35.0000 14.0000"));
}

// Each session stages its own sheet: another clerk's preparation empties nothing of ours.
TEST_F(ImportaTarifaTest, CadaSessaoTemSuaPlanilha)
{
    // Both connections use the name tarimporta, and each must reach its own table. The other
    // session prepares with 0, adds a row and prepares again with 1; the row staged here has to
    // survive both, and VCP must not show up next to it.
    main().executeScript(QStringLiteral("select dbo.stored_importa_tarifas_prepara_tabelas(0);"
                                        "insert into tarimporta (sig_origem, sig_destino) values ('GRU', 'CNF');"));
    adminExecute(QStringLiteral("select dbo.stored_importa_tarifas_prepara_tabelas(0);"
                                "insert into tarimporta (sig_origem, sig_destino) values ('VCP', 'GIG');"
                                "select dbo.stored_importa_tarifas_prepara_tabelas(1);"));
    EXPECT_EQ(texto(QStringLiteral("select string_agg(sig_origem, ',') from tarimporta")), QStringLiteral("GRU"));
}

}  // namespace
