// The look of the screens and the control helpers: button pictures by name, enabling and
// clearing controls, combo-box positioning and completion, grid column lookup.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MaskEdit.h"

namespace {

TEST(LookTest, ButtonPicturesFollowTheNameTableInOrder)
{
    struct Caso {
        const char* nome;
        bool rapido;
        const char* imagem;
        int imagens;
    };
    // Names match by a part of them, whatever the case, and the first table entry that fits wins:
    // "IncluirCidade" and "incluir" both give NOVO. An empty picture means that no entry fits that
    // kind of button.
    const Caso casos[] = {
        {"IncluirCidade", false, "NOVO", 2},
        {"incluir", true, "NOVO", 0},  // tool buttons keep their glyph count
        {"SB_CadCliente", false, "CADASTRO", 0},
        {"SB_CadCliente", true, "", 0},       // not looked at on tool buttons
        {"SairLocal", false, "PESQUISA", 1},  // "LOC" comes before "SAIR"
        {"Sair", true, "SAIDA", 1},
        {"Bit_Calcular", false, "", 0},
        {"BtnPesqCidade", false, "ARQUIVO", 2},
        {"Excluir", false, "EXTORNA", 2},
    };
    for (const Caso& caso : casos) {
        const auto [imagem, imagens] = ImagemDoBotao(caso.nome, caso.rapido);
        EXPECT_EQ(imagem, QLatin1String(caso.imagem)) << caso.nome;
        EXPECT_EQ(imagens, caso.imagens) << caso.nome;
    }

    QWidget form;
    auto* incluir = new QPushButton(&form);
    incluir->setObjectName("Incluir");
    auto* box = new QGroupBox(&form);
    // The tool button sits inside a group box and bears an "SB_Cad" name, which gives a picture to
    // a push button but none to a tool button, so its icon must stay null.
    auto* sair = new QToolButton(box);
    sair->setObjectName("SB_CadX");
    CarregaImagensFormulario(&form);
    EXPECT_FALSE(incluir->icon().isNull());
    EXPECT_EQ(incluir->property("NumGlyphs").toInt(), 2);
    EXPECT_TRUE(sair->icon().isNull());
}

TEST(LookTest, ControlsSwitchButContainersAndGridsStayAsTheyAre)
{
    QWidget form;
    auto* bar = new QToolBar(&form);
    auto* incluir = new QPushButton("Incluir", bar);
    bar->addWidget(incluir);
    auto* box = new QGroupBox(&form);
    auto* edit = new QLineEdit(box);
    auto* tabs = new QTabWidget(&form);
    auto* page = new QWidget;
    tabs->addTab(page, "Geral");
    auto* combo = new QComboBox(page);
    auto* grid = new korv::ui::DBGrid(&form);

    HabilitaControles(&form, false);
    for (QWidget* control : std::initializer_list<QWidget*>{incluir, edit, combo})
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    // A child reports itself disabled as soon as a parent is, so the loop above would also pass if
    // the containers alone had been switched off. Finding them enabled shows that the controls
    // were switched one by one.
    for (QWidget* container : std::initializer_list<QWidget*>{bar, box, tabs, page, grid})
        EXPECT_TRUE(container->isEnabled()) << container->metaObject()->className();
    HabilitaControles(&form, true);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(combo->isEnabled());
}

TEST(LookTest, LimpaEditsClearsOnlyPlainEdits)
{
    QWidget form;
    auto* plain = new QLineEdit("texto", &form);
    auto* masked = new korv::ui::MaskEdit("00000-000;0;_", &form);
    masked->setValue("04627005");
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    combo->setEditText("SAO");
    // An editable combo box has a QLineEdit of its own, which a plain search for line edits would
    // find and empty; "SAO" must survive that.
    LimpaEdits(&form);
    EXPECT_TRUE(plain->text().isEmpty());
    EXPECT_EQ(masked->value(), "04627005");
    EXPECT_EQ(combo->currentText(), "SAO");
}

TEST(LookTest, PosicionaComboMatchesWholeItemsOrTheirCodePart)
{
    QComboBox combo;
    combo.addItems({"1 - UM", "10 - DEZ", "Sao Paulo"});
    // With true the part before " - " is compared whole: "10" finds "10 - DEZ" and does not stop
    // at "1 - UM".
    PosicionaCombo(&combo, "10", true);
    EXPECT_EQ(combo.currentIndex(), 1);
    PosicionaCombo(&combo, "sao paulo", false);
    EXPECT_EQ(combo.currentIndex(), 2);
    // With false the whole item has to match, so "10" finds nothing and the index drops from 2 to
    // -1 instead of staying on the old item.
    PosicionaCombo(&combo, "10", false);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(LookTest, AutoCompletaComboCompletesAndSelectsTheTail)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({"SAO PAULO", "SALVADOR"});
    // Filling an empty combo box makes its first item current, so index and text are emptied to
    // let the first key start from nothing.
    combo.setCurrentIndex(-1);
    combo.lineEdit()->clear();

    // The key is passed by reference and comes back null once the completion has used it, which
    // keeps it from being typed a second time.
    QChar key('s');
    AutoCompletaCombo(&combo, key);
    EXPECT_TRUE(key.isNull());
    EXPECT_EQ(combo.currentText(), "SAO PAULO");
    EXPECT_EQ(combo.lineEdit()->selectedText(), "AO PAULO");

    // A key replaces the selected tail: "S" and "a" still fit SAO PAULO, the first item; with "l"
    // the text "SAL" fits SALVADOR, leaving "VADOR" selected.
    key = QChar('a');
    AutoCompletaCombo(&combo, key);
    key = QChar('l');
    AutoCompletaCombo(&combo, key);
    EXPECT_EQ(combo.currentText(), "SALVADOR");
    EXPECT_EQ(combo.lineEdit()->selectedText(), "VADOR");

    QChar tab('\t');
    AutoCompletaCombo(&combo, tab);
    EXPECT_EQ(tab, QChar('\t'));
}

TEST(LookTest, IndiceColunaGridStopsAtAColumnWithoutField)
{
    QWidget form;
    korv::ui::DBGrid grid(&form);
    grid.setColumns({{.fieldName = "SIGLA", .title = "Sigla"},
                     {.fieldName = "", .title = "Marca"},
                     {.fieldName = "DESCRICAO", .title = "Descrição"}});
    EXPECT_EQ(IndiceColunaGrid(grid, "SIGLA"), 0);
    // The field name is compared with its case. DESCRICAO stands at index 2, but the search ends
    // at index 1, where the field name is empty, and gives -1.
    EXPECT_EQ(IndiceColunaGrid(grid, "sigla"), -1);
    EXPECT_EQ(IndiceColunaGrid(grid, "DESCRICAO"), -1);
}

TEST(LookTest, FlatStyleSwitchesGridLayoutsOff)
{
    QTemporaryDir pasta;
    qputenv("KORVELTA_PASTA_CONFIG", pasta.path().toUtf8());
    // The section joins the object names of form and grid set below; without those names the
    // stored width of 90 would not be found.
    ArquivoIni(ArquivoIniGrades()).grava("FCadX.DBGrid1", "SiglaWidth", "90");
    int pedidos = 0;
    DefineTratadorGradeMouseDown([&](korv::ui::DBGrid&) { ++pedidos; });
    auto ctrlDireito = [](korv::ui::DBGrid* grid) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                          Qt::RightButton, Qt::ControlModifier);
        QApplication::sendEvent(grid->viewport(), &press);
    };

    // The flat pass has to come first: the count of requests runs on across both passes, 0 after
    // the flat one and 1 after the other.
    for (const bool plano : {true, false}) {
        GravaIni("Flat", "Style", plano ? "S" : "N");
        QWidget form;
        form.setObjectName("FCadX");
        auto* edit = new QLineEdit(&form);
        auto* grid = new korv::ui::DBGrid(&form);
        grid->setObjectName("DBGrid1");
        grid->setColumns({{.fieldName = "SIGLA", .title = "Sigla", .width = 40}});
        AplicaEstiloFormulario(&form);
        ctrlDireito(grid);
        EXPECT_EQ(edit->hasFrame(), !plano);
        EXPECT_EQ(grid->columnLayouts().front().width, plano ? 40 : 90);
        EXPECT_EQ(pedidos, plano ? 0 : 1);
    }
    // The handler holds a reference to a local counter, so it is taken out before the counter goes
    // out of scope.
    DefineTratadorGradeMouseDown({});
}

}  // namespace
