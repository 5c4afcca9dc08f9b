// The list picker, the period dialog, the list window, the progress window and the column
// dialog of the grids, driven as a user drives them.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>

#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UComboGeral.h"
#include "forms/UConfiguraGrid.h"
#include "forms/UListaGeral.h"
#include "forms/UPesqSimples.h"
#include "forms/URadioComboGeral.h"
#include "forms/Umensagem.h"
#include "forms/Uperiodo.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Screen.h"
#include "tests/dialogos/DialogosFixture.h"

namespace {

using dialogostest::user::click;
using dialogostest::user::pressKey;
using dialogostest::user::processEvents;
using dialogostest::user::typeText;

// Compared as a whole string, so the accents and the doubled exclamation marks are part of what is
// checked. A required picker gives this text for Escape and for close() alike.
const QString kObrigatorio = QStringLiteral(
    "Por favor selecione algum valor!! Não é permitido sair da tela sem selecionar alguma opção da lista!!");

// Helpers shared by the picker tests and, through ConfiguraGridTest, by the grid tests. The base
// class has emptied the result registers before a test starts, and its hook answers dialogs and
// keeps their messages.
class PickersTest : public dialogostest::DialogosTest {
protected:
    // Branches with their sigla stored in lower case and a repeated one.
    std::unique_ptr<korv::db::Dataset> filiais(const QString& colunas = QStringLiteral("sigla, nome, codigo"))
    {
        // The rows 'rio' (3) and 'RIO' (4) become equal once put in upper case, which is how the
        // tests see that a value is listed once and which row it stands for. Ordering by codigo
        // fixes the order SAO, BHZ, RIO even when codigo is not among the selected columns. The
        // dataset is handed over unopened.
        auto dados = std::make_unique<korv::db::Dataset>(
            &main(),
            QStringLiteral("select %1 from (values ('sao', 'São Paulo', 1), ('bhz', 'Belo Horizonte', 2), "
                           "('rio', 'Rio de Janeiro', 3), ('RIO', 'Rio (outra)', 4)) "
                           "as t(sigla, nome, codigo) order by codigo")
                .arg(colunas));
        return dados;
    }
    // Reads the texts in display order, so a comparison checks order and repetition as well as
    // content.
    static QStringList itens(const TFComboGeral& combo)
    {
        QStringList lista;
        for (int i = 0; i < combo.cbLista->count(); ++i)
            lista << combo.cbLista->itemText(i);
        return lista;
    }
    static void escolhe(TFComboGeral& combo, const QString& item)
    {
        // findText gives -1 for a text that is not listed, and setting -1 leaves nothing chosen;
        // the assertion below then names the item. The match is exact, so items are asked for in
        // upper case, as listed.
        combo.cbLista->setCurrentIndex(combo.cbLista->findText(item));
        ASSERT_GE(combo.cbLista->currentIndex(), 0) << item.toStdString();
    }
};

TEST_F(PickersTest, ListPickerListsTheKeyColumnOnceInUpperCase)
{
    auto dados = filiais();
    // Four rows give three distinct values plus the entry "NÃO VAZIO". With the last of the four
    // flags true that entry is sorted in among the values, between BHZ and RIO. The empty title
    // and message give way to the default texts checked below.
    auto ordenado =
        TFComboGeral::CriaComboGeral(nullptr, dados.get(), {}, {}, "SIGLA", false, true, false, true, {});
    EXPECT_EQ(itens(*ordenado), QStringList({"BHZ", "NÃO VAZIO", "RIO", "SAO"}));
    EXPECT_EQ(ordenado->windowTitle(), "Lista de Ítens");
    EXPECT_EQ(ordenado->lblMsg->text(), "Informe um item da lista:");
    EXPECT_EQ(ordenado->cbLista->currentIndex(), -1) << "nothing chosen at first";

    // Same dataset, now with the last flag false: the values keep the order of the rows and "NÃO
    // VAZIO" comes at the end. The key field is given in lower case here and finds the same
    // column.
    auto naOrdem = TFComboGeral::CriaComboGeral(nullptr, dados.get(), "Filiais", "Escolha:", "sigla", false,
                                                true, false, false, "informação");
    EXPECT_EQ(itens(*naOrdem), QStringList({"SAO", "BHZ", "RIO", "NÃO VAZIO"}));
    EXPECT_EQ(naOrdem->windowTitle(), "Filiais");
    EXPECT_EQ(naOrdem->lblInfo->text(), "informação");
}

// What the registers hold after the picker closed, per key field and choice.
TEST_F(PickersTest, ListPickerReturnsTheChosenRowThroughTheRegisters)
{
    // colunas is the select list, whose order matters because the second and third registers go by
    // column position while the first follows the key. indiceChave is the position the key must be
    // found at.
    struct Caso {
        const char* colunas;
        const char* chave;
        const char* escolha;  // nullptr: closed with Escape without a choice
        int indiceChave;
        QString r1, r2, r3;
    };
    // In the second case the key is column 1, so r1 (the key) and r2 (column 1) are both "bhz" and
    // r3 is column 2. An unknown key falls back to column 0. With two columns r3 is left alone,
    // and with one r2 is emptied. "NÃO VAZIO" has no row behind it: its own text goes to r1.
    // Escape empties r1 and r2 and leaves r3.
    const Caso casos[] = {
        {"sigla, nome, codigo", "SIGLA", "BHZ", 0, "bhz", "Belo Horizonte", "2"},
        {"nome, sigla, codigo", "SIGLA", "BHZ", 1, "bhz", "bhz", "2"},
        {"sigla, nome, codigo", "NAOEXISTE", "BHZ", 0, "bhz", "Belo Horizonte", "2"},
        {"sigla, nome", "SIGLA", "SAO", 0, "sao", "São Paulo", "ANTES"},
        {"sigla", "SIGLA", "SAO", 0, "sao", "", "ANTES"},
        {"sigla, nome, codigo", "SIGLA", "NÃO VAZIO", 0, "NÃO VAZIO", "", "ANTES"},
        {"sigla, nome, codigo", "SIGLA", nullptr, 0, "", "", "ANTES"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.colunas) + " / " + (caso.escolha ? caso.escolha : "(nada)"));
        // Set again for each case: a register that still reads "ANTES" was not touched, which an
        // empty one could not show.
        RetornoPesquisa1 = RetornoPesquisa2 = RetornoPesquisa3 = QStringLiteral("ANTES");
        auto dados = filiais(QLatin1String(caso.colunas));
        // The answer has to be in place before CriaComboGeral, because that call runs the dialog
        // itself here: the registers are read as soon as it returns.
        hook.answerDialog("TFComboGeral", [&](QWidget& dialogo) {
            auto& combo = dynamic_cast<TFComboGeral&>(dialogo);
            EXPECT_EQ(combo.IndiceCampoChave(), caso.indiceChave);
            if (caso.escolha) {
                escolhe(combo, QString::fromUtf8(caso.escolha));
                click(combo.BtnOk);
            } else {
                pressKey(&combo, Qt::Key_Escape);
            }
            return combo.result();
        });
        auto combo = TFComboGeral::CriaComboGeral(nullptr, dados.get(), {}, {}, QLatin1String(caso.chave),
                                                  false, true, true, true, {});
        EXPECT_EQ(RetornoPesquisa1, caso.r1);
        EXPECT_EQ(RetornoPesquisa2, caso.r2);
        EXPECT_EQ(RetornoPesquisa3, caso.r3);
    }
    // No case shows a message, not even Escape without a choice, because a value is not required
    // here.
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(PickersTest, RequiredListPickerStaysOpenUntilAValueIsChosen)
{
    auto dados = filiais();
    // The first flag is true in this call alone: a value is required.
    auto combo =
        TFComboGeral::CriaComboGeral(nullptr, dados.get(), {}, {}, "SIGLA", true, false, false, true, {});
    combo->show();
    // Two different ways out, the key and the window's close, are both refused, hence the same
    // message twice.
    pressKey(combo.get(), Qt::Key_Escape);
    combo->close();
    EXPECT_EQ(hook.messages(), QStringList({kObrigatorio, kObrigatorio}));
    EXPECT_TRUE(combo->isVisible());

    // "RIO" stands for rows 3 and 4. The registers must come from row 3, so "Rio de Janeiro" and
    // not "Rio (outra)".
    escolhe(*combo, "RIO");
    click(combo->BtnOk);
    EXPECT_FALSE(combo->isVisible());
    EXPECT_EQ(RetornoPesquisa1, "rio") << "the first row of the value, as stored";
    EXPECT_EQ(RetornoPesquisa2, "Rio de Janeiro");
    // Still the two earlier messages: OK with a value chosen adds none.
    EXPECT_EQ(hook.messages().size(), 2);
}

TEST_F(PickersTest, RadioPickerKeepsItsGroupForTheCaller)
{
    auto dados = filiais();
    TFRadioComboGeral combo(nullptr, dados.get(), "Filiais", {}, "SIGLA", false, false, true, {});
    combo.rg->setTitle("Tipo");
    combo.rg->setItems({"Aérea", "Rodoviária", "Correio"}, 2);
    // -1 is no button's id in a QButtonGroup, so a 1 afterwards can only come from the click.
    int clicado = -1;
    QObject::connect(combo.rg->grupo(), &QButtonGroup::idClicked, [&](int id) { clicado = id; });
    combo.resize(400, 300);
    combo.show();
    click(combo.rg->button(1));
    escolhe(combo, "SAO");
    // OK closes the window but the object lives on to the end of the test, so its group can still
    // be read.
    click(combo.BtnOk);
    EXPECT_FALSE(combo.isVisible());
    EXPECT_EQ(clicado, 1);
    EXPECT_EQ(combo.rg->itemIndex(), 1) << "the caller reads the group after the picker closed";
    EXPECT_EQ(RetornoPesquisa1, "sao");
}

TEST_F(PickersTest, PeriodButtonRefusesWhatIsNotADateAndNeverCloses)
{
    struct Caso {
        const char* inicio;
        const char* fim;
        bool valido;
    };
    // Dates are typed as eight digits, day, month, year. 29022024 is accepted because 2024 is a
    // leap year, 29022023 is not; 31022024 has no such day and 01132024 no such month. Each
    // refused case has a single bad date, at the start or at the end, so both fields are seen to
    // be checked.
    const Caso casos[] = {
        {"01022024", "29022024", true}, {"31022024", "01032024", false}, {"01012023", "29022023", false},
        {"01012024", "", false},        {"01132024", "01012024", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.inicio) + " - " + caso.fim);
        // Without this the count of one message below would include those of earlier cases.
        hook.clear();
        QPointer<TFperiodo> periodo = new TFperiodo;
        periodo->show();
        typeText(periodo->mskeditDt_ini, QLatin1String(caso.inicio));
        typeText(periodo->mskeditDt_fim, QLatin1String(caso.fim));
        click(periodo->BitBtn2);
        if (caso.valido) {
            EXPECT_TRUE(hook.shown().empty());
        } else {
            ASSERT_EQ(hook.shown().size(), 1u);
            EXPECT_EQ(hook.shown()[0].text, "Digite uma data válida");
            EXPECT_EQ(hook.shown()[0].title, " ERRO");
            EXPECT_EQ(hook.shown()[0].icon, QMessageBox::Critical);
        }
        // Holds for valid dates too: the button checks and leaves closing to others, so the test
        // deletes the window itself.
        EXPECT_TRUE(periodo->isVisible());
        delete periodo;
    }
}

TEST_F(PickersTest, EnterInAPeriodDateGoesToTheNextControl)
{
    TFperiodo periodo;
    periodo.show();
    periodo.activateWindow();
    periodo.mskeditDt_ini->setFocus();
    pressKey(periodo.mskeditDt_ini, Qt::Key_Return);
    EXPECT_EQ(periodo.focusWidget(), periodo.mskeditDt_fim);
    // Enter must move the focus without also pressing a default button that would close the
    // dialog.
    EXPECT_TRUE(periodo.isVisible());
}

TEST_F(PickersTest, ListWindowShowsTheDatasetAndIsOnlyHiddenByOk)
{
    auto dados = filiais();
    // Opened by the test, unlike for the list pickers, and shown whole: four rows, with 'rio' and
    // 'RIO' both there.
    dados->open();
    auto lista = TFListaGeral::CriaListaGeral(nullptr, "Filiais sem tarifa", dados.get());
    lista->show();
    EXPECT_EQ(lista->pnMsg->text(), "Filiais sem tarifa");
    EXPECT_EQ(lista->DBGrid1->model()->rowCount(), 4);
    // Watches for the window deleting itself. The caller owns it, so a deletion on close would
    // free it twice.
    QPointer<TFListaGeral> guarda(lista.get());
    click(lista->BtnOk);
    libera();
    ASSERT_FALSE(guarda.isNull()) << "the caller frees it";
    EXPECT_FALSE(lista->isVisible());
}

TEST_F(PickersTest, ProgressWindowCollectsLinesAndFreesItselfWhenClosed)
{
    QPointer<TFmensagem> mensagem = new TFmensagem;
    mensagem->show();
    mensagem->AdicionaLinha("Lendo arquivo");
    mensagem->AdicionaLinha("Gravando 3 notas");
    EXPECT_EQ(mensagem->Memo->toPlainText(), "Lendo arquivo\nGravando 3 notas");
    EXPECT_EQ(mensagem->windowTitle(), "Importação de Arquivo Padrão Proceda");
    mensagem->close();
    // A deferred deletion waits as a posted event; until it is delivered the pointer would still
    // be set.
    libera();
    EXPECT_TRUE(mensagem.isNull());
}

// The grid column dialog as the main form opens it: by class name, the grid in "Grade".
class ConfiguraGridTest : public PickersTest {
protected:
    // The object names of the form and the grid make up the settings section "FCadTeste.DBGrid1"
    // that gravado() reads, so they are set before any layout is saved. CODIGO starts hidden to
    // give the dialog one unchecked item.
    void SetUp() override
    {
        PickersTest::SetUp();
        RegistraFormsPesquisa();
        m_form.setObjectName("FCadTeste");
        // The form is the parent and frees the grid; m_grade only points to it.
        m_grade = new korv::ui::DBGrid(&m_form);
        m_grade->setObjectName("DBGrid1");
        m_grade->setColumns({{.fieldName = "SIGLA", .title = "Sigla", .width = 40},
                             {.fieldName = "NOME", .title = "Nome", .width = 200},
                             {.fieldName = "CODIGO", .title = "Código", .width = 60, .visible = false}});
    }
    // The caller registers its hook answer first, since showing the dialog runs that answer. The
    // grid is passed as a QObject* in the property before the dialog is shown.
    void abreComCtrlDireito()
    {
        QWidget* dialogo = korv::ui::FormRegistry::create("TFConfiguraGrid");
        ASSERT_NE(dialogo, nullptr) << "registered for the main form";
        dialogo->setProperty("Grade", QVariant::fromValue<QObject*>(m_grade));
        korv::ui::showScreen(dialogo, true);
        libera();
    }
    std::vector<bool> visiveis() const
    {
        std::vector<bool> v;
        for (const auto& coluna : m_grade->columnLayouts())
            v.push_back(coluna.visible);
        return v;
    }
    // Marks go to the items by position, so there must be no more marks than columns; items beyond
    // the last mark keep their state.
    static void marca(TFConfiguraGrid& dialogo, std::initializer_list<bool> marcas)
    {
        int i = 0;
        for (const bool marcado : marcas)
            dialogo.CheckListBox->item(i++)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    }
    QString gravado(const QString& chave) const
    {
        // Opens the settings file anew on each call, so it sees what was written. The default
        // "ausente" tells a key that was never saved from a saved "0".
        return ArquivoIni(ArquivoIniGrades()).le("FCadTeste.DBGrid1", chave, "ausente");
    }

    QWidget m_form;
    korv::ui::DBGrid* m_grade = nullptr;
};

TEST_F(ConfiguraGridTest, ListsTheColumnsAndRefusesToHideThemAll)
{
    hook.answerDialog("TFConfiguraGrid", [&](QWidget& w) {
        auto& dialogo = dynamic_cast<TFConfiguraGrid&>(w);
        EXPECT_EQ(dialogo.windowTitle(), "Ocultar colunas");
        EXPECT_EQ(dialogo.CheckListBox->count(), 3);
        EXPECT_EQ(dialogo.CheckListBox->item(1)->text(), "Nome");
        EXPECT_EQ(dialogo.CheckListBox->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(dialogo.CheckListBox->item(2)->checkState(), Qt::Unchecked);
        marca(dialogo, {false, false, false});
        click(dialogo.Btn_Enviar);
        EXPECT_EQ(dialogo.result(), 0) << "the dialog stays open";
        click(dialogo.Sair);
        return dialogo.result();
    });
    abreComCtrlDireito();
    EXPECT_EQ(hook.messages(), QStringList{"Não é permitido ocultar todos as colunas!"});
    // The refused marks never reached the grid: the columns are as SetUp left them.
    EXPECT_EQ(visiveis(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(gravado("Sigla"), "ausente") << "nothing saved";
}

TEST_F(ConfiguraGridTest, AppliedChecksHideTheOtherColumnsAndSaveTheLayout)
{
    hook.answerDialog("TFConfiguraGrid", [&](QWidget& w) {
        auto& dialogo = dynamic_cast<TFConfiguraGrid&>(w);
        marca(dialogo, {false, true, false});
        click(dialogo.Btn_Enviar);
        return dialogo.result();
    });
    abreComCtrlDireito();
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(visiveis(), (std::vector<bool>{false, true, false}));
    // Visibility is saved under the column's title as "0" or "1", and the field name under the
    // title followed by "FieldName".
    EXPECT_EQ(gravado("Sigla"), "0");
    EXPECT_EQ(gravado("Nome"), "1");
    EXPECT_EQ(gravado("Código"), "0");
    EXPECT_EQ(gravado("NomeFieldName"), "NOME");

    // The saved layout is what the next opening of the screen shows.
    m_grade->setColumnVisible(0, true);
    // Column 0 was just shown again by hand, so only loading the saved layout can hide it;
    // otherwise the check below would pass without it.
    CarregaColunasGrade(*m_grade);
    EXPECT_EQ(visiveis(), (std::vector<bool>{false, true, false}));
}

}  // namespace
