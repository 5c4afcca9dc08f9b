// The dynamic tariff import: opened from the menu through the layout preview, its sheet columns
// dragged onto the system's, the rows imported one by one with the refused ones counted and
// listed; the links' rules, the weights of "De" and "Até", the airlines' kind, the fractional
// kind's localization and the emergency matrix converted first.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "FuncaoGlobal/UPastaSistema.h"
#include "app/UMenuOperacional.h"
#include "forms/UPesqSimples.h"
#include "forms/Umensagem.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "platform/db/Dataset.h"
#include "platform/office/Planilha.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UCadTarifaCliente.h"
#include "tariffs/UImportaTarifaExt.h"
#include "tariffs/UPreviewImportaTarifa.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;
using Linhas = std::vector<std::vector<QVariant>>;

// Fixture whose helpers work the import screen from outside: a workbook is written to a temporary
// folder, opened through the menu, linked by drags and given a group, after which the refused rows
// are read from the message window. Answers to dialogs are queued in the hook, so each must be
// registered before the click or trigger that opens its dialog.
class ImportaTarifaDinamicaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsTarifas();
        RegistraFormsPesquisa();
        // The deletes clear the bands, fractional validities and airline rates going to REC, so
        // the queries on that destination below see just what the running test imported. The
        // permission row may already exist, hence the "on conflict do nothing".
        adminExecute(QStringLiteral(
            "insert into dbo.acessonivel3menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, "
            "enabled_menu) values (1, 'OPERADOR', 'OPERACIONAL', 'Tarifa', 'Importação de Tarifa', 'S') "
            "on conflict do nothing;"
            "delete from tarifario.taraereapeso where sig_destino = 'REC';"
            "delete from tarifario.tarcorreiovigencia where sig_destino = 'REC';"
            "delete from dbo.tarawb where sig_destino = 'REC';"));
    }
    void TearDown() override
    {
        // The helpers find windows by scanning the top-level widgets, so a screen or refusal list
        // left open would be picked up by the next test. topLevelWidgets returns its own list,
        // which lets windows close during the loop.
        for (QWidget* janela : QApplication::topLevelWidgets())
            if (qobject_cast<TFImportaTarifaDinamica*>(janela) || qobject_cast<TFmensagem*>(janela))
                janela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    QString planilha(const Linhas& linhas)
    {
        // The counter gives tarifa1.xlsx, tarifa2.xlsx and so on, because a test may open a second
        // workbook from the same folder.
        const QString caminho = pasta.filePath(QStringLiteral("tarifa%1.xlsx").arg(++m_planilhas));
        korv::office::GravaPlanilhaXlsx(caminho, QStringLiteral("Plan1"), linhas);
        return caminho;
    }
    // The menu entry with the workbook chosen and the preview answered with `modelo`.
    TFImportaTarifaDinamica* abre(const QString& arquivo, int modelo = 0)
    {
        // Both answers are queued before the trigger, since the file dialog and the preview come
        // up while the menu action is still running.
        hook.answerNextFileName(arquivo);
        hook.answerDialog(QStringLiteral("FormPreview"), [modelo](QWidget& dialogo) {
            // The cast to a reference throws if the dialog answering to this name is of another
            // class, so a wrong dialog cannot pass unnoticed.
            auto& preview = dynamic_cast<TFormPreview&>(dialogo);
            EXPECT_FALSE(preview.WebBrowser1->toPlainText().isEmpty()) << "a sample is shown";
            // The index picked here decides the kind the import screen starts with: 1 gives
            // "Expressa" and 2 gives "AWB Geral", as the tests below check.
            preview.ComboBoxTipo->setCurrentIndex(modelo);
            user::click(preview.BitBtn1);
            return int(QDialog::Accepted);
        });
        TFMenuOperacional menu;
        QAction* item = menu.ItemDoMenu(QStringLiteral("Dinamico1"));
        // QAction::trigger does nothing on a disabled action, so the entry is enabled by hand
        // first.
        item->setEnabled(true);
        item->trigger();
        // Takes the first visible import screen, which is why a test closes one before opening
        // another. The screen returned goes on being used after the local menu is destroyed.
        for (QWidget* janela : QApplication::topLevelWidgets())
            if (auto* tela = qobject_cast<TFImportaTarifaDinamica*>(janela); tela && tela->isVisible())
                return tela;
        ADD_FAILURE() << "the screen did not open: " << hook.messages().join('|').toStdString();
        return nullptr;
    }
    // Drags the item `de` of one list onto the item `para` of the other.
    void arrasta(TFImportaTarifaDinamica* tela, QListWidget* origem, const QString& de, const QString& para)
    {
        // The target is the list that is not the origin, so one helper serves drags in both
        // directions.
        QListWidget* alvo = origem == tela->ListBoxPlanilha ? tela->ListBoxSistema : tela->ListBoxPlanilha;
        // The drop handler is not told what is being dragged, so the origin's current item has to
        // be set first. With equal texts the first match is taken, which matters for the two
        // "Valor" headers.
        origem->setCurrentItem(origem->findItems(de, Qt::MatchExactly).value(0));
        QListWidgetItem* item = alvo->findItems(para, Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr) << para.toStdString();
        // The handler is called directly with a point in the middle of the target item, standing
        // in for the mouse position of a real drop.
        tela->ListBoxPlanilhaDragDrop(alvo, alvo->visualItemRect(item).center());
    }
    void grupo(TFImportaTarifaDinamica* tela, const char* classe, const char* sigla)
    {
        // The lookup class varies with the kind of tariff: client groups for the client tariffs,
        // carriers for the airlines' kind. Its answer must be queued before the button opens it.
        korvtest::escolheNaPesquisa(hook, QLatin1String(classe), QLatin1String(sigla));
        user::click(tela->SB_PesqGrupoAerea);
    }
    QString texto(const QString& sql) { return korv::db::valueToString(valor(sql)); }
    QString recusas()
    {
        // With no message window visible the result is an empty string, so a comparison fails with
        // readable text. The window is left open for TearDown to close.
        for (QWidget* janela : QApplication::topLevelWidgets())
            if (auto* mensagem = qobject_cast<TFmensagem*>(janela); mensagem && mensagem->isVisible())
                return mensagem->Memo->toPlainText();
        return {};
    }
    QTemporaryDir pasta;
    int m_planilhas = 0;
};

// The clerk's path: columns dragged both ways, a blank row after the header skipped, weights
// from "De" and "Até", a refused row counted and listed while the others are imported.
TEST_F(ImportaTarifaDinamicaTest, OBalconistaImportaArrastandoAsColunas)
{
    // The header sits on sheet row 3, below a title and a blank row, and the data fill rows 5 to
    // 7. One price is text with a decimal comma and the others are numbers, so both forms are
    // read.
    const QString arquivo = planilha({{"TABELA DE FRETE"},
                                      {},
                                      {"Origem", "Destino", "Minima", "Valor", "Valor"},
                                      {},
                                      {"GRU", "REC", 99, "12,5", 7},
                                      {"GRU", "ZZZ", 99, 10, 7},
                                      {"CGH", "REC", 88, 11, 7}});
    TFImportaTarifaDinamica* tela = abre(arquivo);
    ASSERT_NE(tela, nullptr);
    // Both "Valor" headers count as separate items, and the title above the header is not taken
    // for a column.
    EXPECT_EQ(tela->ListBoxPlanilha->count(), 5);
    EXPECT_EQ(tela->ListBoxSistema->item(0)->text(), QStringLiteral("SIG_ORIGEM"));
    EXPECT_TRUE(tela->Panel10->isVisibleTo(tela));
    arrasta(tela, tela->ListBoxPlanilha, QStringLiteral("Origem"), QStringLiteral("SIG_ORIGEM"));
    // This drag starts from the system's list, yet the link reads sheet column first, as the check
    // on item 1 shows.
    arrasta(tela, tela->ListBoxSistema, QStringLiteral("SIG_DESTINO"), QStringLiteral("Destino"));
    arrasta(tela, tela->ListBoxPlanilha, QStringLiteral("Minima"), QStringLiteral("TAXA_MIN_FAIXA"));
    arrasta(tela, tela->ListBoxPlanilha, QStringLiteral("Valor"), QStringLiteral("VALOR"));
    // SIG_ORIGEM stays in the list after being linked, so a second column can be dropped on it.
    // That link is refused and the count below stays at four.
    arrasta(tela, tela->ListBoxPlanilha, QStringLiteral("Destino"), QStringLiteral("SIG_ORIGEM"));
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Já existe origem mapeada para esse destino!"));
    ASSERT_EQ(tela->ListBoxLigacoes->count(), 4);
    EXPECT_EQ(tela->ListBoxLigacoes->item(1)->text(), QStringLiteral("[Destino] -> [SIG_DESTINO]"));
    grupo(tela, "TFPesqSimplesGrupoCliente", "PAD");
    ASSERT_GT(tela->CBVigencia->count(), 0);
    EXPECT_EQ(tela->CBVigencia->currentText(), QStringLiteral("01/01/2026"));
    // The sheet has no weight columns linked, so these two fields supply the band for the whole
    // import: 0 to 25 on each route.
    user::typeText(tela->Edit1, QStringLiteral("0"));
    user::clearText(tela->Edit2);
    user::typeText(tela->Edit2, QStringLiteral("25"));
    // Forgets the messages so far, so that the comparison below covers the import alone and also
    // proves it shows a single message.
    hook.clear();
    user::click(tela->Btn_Enviar);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Processo Concluído!\n\nLinhas importadas: 2\nLinhas recusadas: 1")});
    // The number is the row in the sheet, with title and blank rows counted: the header is row 3,
    // the blank 4, GRU-REC 5 and GRU-ZZZ 6.
    EXPECT_EQ(recusas(), QStringLiteral("Linha 6: Sigla Aérea ZZZ não Existe."));
    // The minimum is kept with the route's validity and the price with its weight band, so the two
    // tables are joined to see one sheet row whole. The text "12,5" must come back as 12.5000, and
    // the second "Valor" column, 7 on each row, must not appear.
    EXPECT_EQ(texto(QStringLiteral("select string_agg(concat_ws(' ', p.sig_origem, p.peso_de::integer, p.peso_ate::integer, p.valor, "
                                   "v.taxa_min_faixa), '|' order by p.sig_origem) from tarifario.taraereapeso p "
                                   "join tarifario.taraereavigencia v using (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia) "
                                   "where p.sig_grupocliente = 'PAD' and p.sig_destino = 'REC'")),
              QStringLiteral("CGH 0 25 11.0000 88.0000|GRU 0 25 12.5000 99.0000"))
        << "the first of two equal headers is read; the weights come from De and Até";
    EXPECT_TRUE(tela->Btn_Enviar->isEnabled());

    // The band as the air tariff screen shows it, down the path of the route imported.
    auto* aerea = qobject_cast<TFCadTarifaCliente*>(AbreFormularioPorNome(QStringLiteral("TFCadTarifaAerea"), false));
    ASSERT_NE(aerea, nullptr);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesGrupoCliente"), QStringLiteral("PAD"));
    user::click(aerea->SB_PesqGrupoCliente);
    // The levels are walked from the outside in. At each one the row is located first and then its
    // button clicked, because the next level shows what belongs to the current row.
    const std::pair<int, std::pair<const char*, const char*>> caminho[] = {
        {NivelModelo, {"SEQUENCIA", "1"}}, {NivelOrigem, {"SIG_ORIGEM", "GRU"}}, {NivelDestino, {"SIG_DESTINO", "REC"}},
        {NivelVigencia, {"VIGENCIA", "2026-01-01"}}};
    for (const auto& [nivel, chave] : caminho) {
        ASSERT_TRUE(aerea->Qry(nivel)->locate(QLatin1String(chave.first), QVariant(QLatin1String(chave.second))))
            << nivel;
        user::click(aerea->Bit[std::size_t(nivel)]);
    }
    ASSERT_EQ(aerea->Qry(NivelPeso)->recordCount(), 1);
    EXPECT_EQ(aerea->Qry(NivelPeso)->fieldByName(QStringLiteral("VALOR")).asString(), QStringLiteral("12,5"));
    aerea->close();

    // Removing every link: the import ends at once and sends nothing.
    while (tela->ListBoxLigacoes->count()) {
        // Removing the current link brings another to row 0, so the loop ends when the list is
        // empty.
        tela->ListBoxLigacoes->setCurrentRow(0);
        user::click(tela->BitBtn2);
    }
    hook.clear();
    user::click(tela->Btn_Enviar);
    // Without links the rows are not even counted as refused: both totals are zero.
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Processo Concluído!\n\nLinhas importadas: 0\nLinhas recusadas: 0")});
}

// The airlines' kind: the carrier's lookup, no weights panel, tariff "4" into its route rates.
// The fractional kind needs a localization column.
TEST_F(ImportaTarifaDinamicaTest, AWBGeralEFracionadaSemLocalizacao)
{
    const QString arquivo = planilha({{"ORIGEM", "DESTINO", "TARIFA", "ATE"}, {"GRU", "REC", 91, "6,70"}});
    TFImportaTarifaDinamica* tela = abre(arquivo, 2);
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->cbTipo->currentText(), QStringLiteral("AWB Geral"));
    EXPECT_FALSE(tela->Panel10->isVisibleTo(tela));
    EXPECT_EQ(tela->ListBoxSistema->item(2)->text(), QStringLiteral("TX_MINIMA"));
    grupo(tela, "TFPesqSimplesTransportadora", "CAN");
    // The validities offered depend on the carrier just chosen, so an empty list would leave the
    // import without a date.
    ASSERT_GT(tela->CBVigencia->count(), 0) << "the airline's validities";
    for (const char* de : {"ORIGEM", "DESTINO", "TARIFA", "ATE"}) {
        // The names are wrapped in QLatin1String because comparing the bare char pointers would
        // compare addresses. TARIFA goes to the minimum and ATE to the rate up to 25.
        const QString sistema = QLatin1String(de) == QLatin1String("ORIGEM")    ? QStringLiteral("SIG_ORIGEM")
                                : QLatin1String(de) == QLatin1String("DESTINO") ? QStringLiteral("SIG_DESTINO")
                                : QLatin1String(de) == QLatin1String("TARIFA")  ? QStringLiteral("TX_MINIMA")
                                                                                 : QStringLiteral("TX_ATE25");
        arrasta(tela, tela->ListBoxPlanilha, QLatin1String(de), sistema);
    }
    hook.clear();
    user::click(tela->Btn_Enviar);
    // value(0) yields an empty string when no message was shown, so the check fails without
    // reading past the end of the list.
    EXPECT_EQ(hook.messages().value(0), QStringLiteral("Processo Concluído!\n\nLinhas importadas: 1\nLinhas recusadas: 0"));
    // The validity is the one the screen preselected, as the test never touches CBVigencia; "6,70"
    // is stored as 6.7000.
    EXPECT_EQ(texto(QStringLiteral("select concat_ws(' ', tx_minima, tx_ate25, vigencia) from dbo.tarawb "
                                   "where sig_transportadora = 'CAN' and sig_destino = 'REC'")),
              QStringLiteral("91.0000 6.7000 2024-01-01"));
    tela->close();

    tela = abre(planilha({{"ORIGEM", "DESTINO", "VALOR"}, {"GRU", "REC", 5}}));
    ASSERT_NE(tela, nullptr);
    tela->cbTipo->setCurrentText(QStringLiteral("Fracionada"));
    grupo(tela, "TFPesqSimplesGrupoCliente", "PAD");
    // Gives model 1 of PAD a fractional validity, so there is a date to offer. It is on GRU-CNF
    // and not on the sheet's GRU-REC, which keeps the count for REC below at zero unless the
    // import writes.
    adminExecute(QStringLiteral("insert into tarifario.tarcorreioorigem values ('PAD', 1, 'GRU') on conflict do nothing;"
                                "insert into tarifario.tarcorreiodestino values ('PAD', 1, 'GRU', 'CNF') on conflict do nothing;"
                                "insert into tarifario.tarcorreiovigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, "
                                "vigencia) values ('PAD', 1, 'GRU', 'CNF', '2026-01-01') on conflict do nothing;"));
    // The rows were inserted behind the screen's back after the group was chosen, so the model's
    // change handler is called to load the validities again.
    tela->CbModeloChange();
    ASSERT_GT(tela->CBVigencia->count(), 0);
    arrasta(tela, tela->ListBoxPlanilha, QStringLiteral("ORIGEM"), QStringLiteral("SIG_ORIGEM"));
    arrasta(tela, tela->ListBoxPlanilha, QStringLiteral("DESTINO"), QStringLiteral("SIG_DESTINO"));
    hook.clear();
    user::click(tela->Btn_Enviar);
    // Exactly one message means the import stopped at the missing localization, with no closing
    // summary of rows. The assertion also protects the call to first() on the next line.
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().first().startsWith(QStringLiteral("Na importação de planilhas de tarifas do tipo \"Correio\"")));
    EXPECT_EQ(texto(QStringLiteral("select count(*) from tarifario.tarcorreiovigencia where sig_destino = 'REC'")),
              QStringLiteral("0"));
    EXPECT_TRUE(tela->Btn_Enviar->isEnabled()) << "the screen is usable again";
}

// An emergency matrix named in the preview is converted and its routes offered; one out of
// standard is refused with its reason.
TEST_F(ImportaTarifaDinamicaTest, TabelaDeEmergenciaConvertidaAntes)
{
    // In the matrix each row is an origin and a weight, and each further column a route. After
    // conversion the weights 1 and 2 have moved from the rows to the header, next to ORIGEM and
    // DESTINO.
    TFImportaTarifaDinamica* tela = abre(planilha({{"Origem", "PESO (KG)", "REC-FOR"}, {"SAO", "1", 10}, {"SAO", "2", 12}}), 1);
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->cbTipo->currentText(), QStringLiteral("Expressa"));
    QStringList colunas;
    for (int i = 0; i < tela->ListBoxPlanilha->count(); ++i)
        colunas << tela->ListBoxPlanilha->item(i)->text();
    EXPECT_EQ(colunas, (QStringList{"ORIGEM", "DESTINO", "1", "2"}));
    // The screen's file is now one under the system folder, no longer the workbook that was
    // chosen.
    EXPECT_TRUE(tela->Arquivo().startsWith(PastaSistema())) << tela->Arquivo().toStdString();
    tela->close();

    // This sheet has a title but no header row, so it cannot be converted. The screen still opens,
    // with no columns to link.
    tela = abre(planilha({{"TABELA"}, {"SAO", "1", 10}}), 1);
    ASSERT_NE(tela, nullptr);
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("ERRO 1:"))) << hook.messages().join('|').toStdString();
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("Planilha fora do padrão! Operação abortada!")));
    EXPECT_EQ(tela->ListBoxPlanilha->count(), 0);
}

}  // namespace
