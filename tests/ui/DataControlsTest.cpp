// Data-aware controls, the grid and the navigator over real datasets of a fresh database.
#include <gtest/gtest.h>

#include <QDir>
#include <QHeaderView>
#include <QLayout>
#include <QRadioButton>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/Look.h"
#include "platform/ui/UserActions.h"
#include "tests/support/TestDatabase.h"
#include "tests/ui/SampleForm.h"

namespace {

using namespace korv::ui;
using korv::db::Currency;
using korv::db::DatasetState;

// The connection and its tables are made once for the suite, while the two datasets are new for
// each test. Expected texts and counts in the tests come from the rows inserted below, so a change
// to a row has to be carried into them.
class DataControlsTest : public korvtest::DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        // The base set-up runs before connInfo() is read, and the tear-down mirrors it: the
        // connection is deleted before the base takes its part down.
        DatabaseTest::SetUpTestSuite();
        korv::db::ConnectionSettings settings;
        settings.extraConnInfo = connInfo();
        s_connection = new korv::db::Connection(settings);
        // The three notes differ on purpose: 101 has all its values, 102 lacks a delivery date,
        // and 103 lacks both dates and the service. Their three statuses are distinct, which gives
        // the status combo its three items.
        s_connection->executeScript(QStringLiteral(R"(
            create table ui_nota (numero_nd int primary key, cliente varchar(20), data_emissao date,
                                  data_entrega date, valor numeric(19,4), status char(1),
                                  emergencia char(1), cif_fob char(1), obs text, id_servico int);
            insert into ui_nota values
                (101, 'ACME LTDA', '2025-03-07', '2025-03-10', 1234.5, 'L', 'S', 'C', 'Frágil', 2),
                (102, 'BETA S/A', '2024-12-31', null, 99.9, 'E', 'N', 'F', null, 1),
                (103, 'GAMA ME', null, null, 0, 'C', 'N', 'T', null, null);
            create table ui_nota_nf (numero_nd int, numero_notafiscal varchar(7), data_notafiscal date,
                                     valor_notafiscal numeric(19,4), serie_nf varchar(3), tp_complemento char(1));
            insert into ui_nota_nf values
                (101, '1001', '2025-03-01', 500, '1', 'N'), (101, '1002', '2025-03-02', 734.5, '1', 'N'),
                (101, '1003', '2025-03-03', 0, null, 'S');
            create table ui_marca (id int primary key, urgente boolean, conferida boolean);
            insert into ui_marca values (1, false, true);
            create table ui_servico (id_servico int primary key, ds_servico varchar(30));
            insert into ui_servico values (1, 'Aéreo Convencional'), (2, 'Rodoviário Expresso');
        )"));
    }
    static void TearDownTestSuite()
    {
        delete s_connection;
        DatabaseTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        // The expected texts have decimal commas and day-first dates, such as 1.234,50 and
        // 07/03/2025, so the locale is set before a control formats anything.
        applyBrazilianLocale();
        nota = std::make_unique<korv::db::Dataset>(
            s_connection, QStringLiteral("select * from ui_nota order by numero_nd"));
        itens = std::make_unique<korv::db::Dataset>(
            s_connection, QStringLiteral("select * from ui_nota_nf order by numero_notafiscal"));
        // Both datasets start open on their first row and in browse, so a control shows a value as
        // soon as it is bound.
        nota->open();
        itens->open();
    }

    // Owned by the suite set-up and tear-down. The datasets below hold this pointer and go away
    // with each test object, before the connection is deleted.
    static korv::db::Connection* s_connection;
    std::unique_ptr<korv::db::Dataset> nota;
    std::unique_ptr<korv::db::Dataset> itens;
};

korv::db::Connection* DataControlsTest::s_connection = nullptr;

// One edit is taken through browse, edit, post, cancel, automatic edit and close, checking after a
// step what it shows and whether it accepts keys.
TEST_F(DataControlsTest, BoundEditFollowsScrollEditPostAndCancel)
{
    // Declared before the control bound to it, so it is destroyed after that control; the other
    // tests keep the same order.
    DataSource source(nota.get());
    DBEdit cliente;
    cliente.setUpperCase(true);
    cliente.bind(&source, QStringLiteral("CLIENTE"));
    EXPECT_EQ(cliente.text(), QStringLiteral("ACME LTDA"));
    // The limit comes from the column, varchar(20), not from the test.
    EXPECT_EQ(cliente.maxLength(), 20);
    EXPECT_TRUE(cliente.isReadOnly()) << "browse without automatic edit";

    nota->next();
    EXPECT_EQ(cliente.text(), QStringLiteral("BETA S/A"));
    // Keys typed in browse without automatic edit are dropped: neither the dataset's state nor the
    // text shown may change.
    user::typeText(&cliente, QStringLiteral("X"));
    EXPECT_EQ(nota->state(), DatasetState::Browse);
    EXPECT_EQ(cliente.text(), QStringLiteral("BETA S/A"));

    nota->edit();
    EXPECT_FALSE(cliente.isReadOnly());
    // The text is added after the existing one and raised to capitals by setUpperCase. typeText
    // also leaves the control unless told otherwise, which is what writes the text to the field
    // before the next line reads it.
    user::typeText(&cliente, QStringLiteral(" ltda"));
    EXPECT_EQ(nota->fieldByName(QStringLiteral("CLIENTE")).asString(), QStringLiteral("BETA S/A LTDA"));
    nota->post();
    EXPECT_EQ(cliente.text(), QStringLiteral("BETA S/A LTDA"));
    EXPECT_TRUE(cliente.isReadOnly());

    nota->edit();
    user::clearText(&cliente);
    user::typeText(&cliente, QStringLiteral("OUTRO"));
    EXPECT_EQ(nota->fieldByName(QStringLiteral("CLIENTE")).asString(), QStringLiteral("OUTRO"));
    // Cancel goes back to the last posted value, "BETA S/A LTDA", not to the one first loaded.
    nota->cancel();
    EXPECT_EQ(cliente.text(), QStringLiteral("BETA S/A LTDA"));

    // With automatic edit the first key typed puts the record into edit.
    source.setAutoEdit(true);
    // Back on the first row the edit already accepts keys although the dataset is still browsing;
    // the state changes with the typing.
    nota->prior();
    EXPECT_FALSE(cliente.isReadOnly());
    user::typeText(&cliente, QStringLiteral("!"));
    EXPECT_EQ(nota->state(), DatasetState::Edit);
    EXPECT_EQ(nota->fieldByName(QStringLiteral("CLIENTE")).asString(), QStringLiteral("ACME LTDA!"));
    nota->cancel();

    // A closed dataset leaves the edit empty and locked.
    nota->close();
    EXPECT_TRUE(cliente.text().isEmpty());
    EXPECT_TRUE(cliente.isReadOnly());
}

TEST_F(DataControlsTest, NumberTypedIntoAnEditIsCheckedWhenTheEditIsLeft)
{
    // Collects the messages shown to the user, so the test can count and read them.
    ScopedDialogHook hook;
    DataSource source(nota.get());
    DBEdit valor;
    valor.bind(&source, QStringLiteral("VALOR"));
    EXPECT_EQ(valor.text(), QStringLiteral("1.234,50"));
    nota->edit();
    user::clearText(&valor);
    user::typeText(&valor, QStringLiteral("2.500,75"));
    // Currency counts ten-thousandths: 2.500,75 is 2500.75 × 10000 = 25007500.
    EXPECT_EQ(nota->fieldByName(QStringLiteral("VALOR")).asCurrency(), Currency::fromRaw(25007500));

    user::clearText(&valor);
    user::typeText(&valor, QStringLiteral("12abc"));
    EXPECT_EQ(hook.messages().size(), 1);
    // Compared with whatever the field holds now, not with a fixed text, so the check does not
    // depend on what clearing the edit wrote to the field.
    EXPECT_EQ(valor.text(), nota->fieldByName(QStringLiteral("VALOR")).displayText())
        << "the field's value again";
    nota->cancel();
}

// Follows a date through a masked edit both ways: text to field when it is left, and field to text
// when the record changes.
TEST_F(DataControlsTest, MaskedDateEditRoundTripsBrazilianDates)
{
    ScopedDialogHook hook;
    DataSource source(nota.get());
    DBMaskEdit emissao(QStringLiteral("!99/99/0000;1;_"));
    emissao.bind(&source, QStringLiteral("DATA_EMISSAO"));
    EXPECT_EQ(emissao.value(), QStringLiteral("07/03/2025"));

    nota->edit();
    user::clearText(&emissao);
    // Only the digits are typed, since the mask supplies the slashes: 25122024 becomes 25/12/2024.
    user::typeText(&emissao, QStringLiteral("25122024"));
    EXPECT_EQ(nota->fieldByName(QStringLiteral("DATA_EMISSAO")).asDate(), QDate(2024, 12, 25));
    nota->post();
    // Leaving the record and coming back makes the edit load its text from the field, so the next
    // check does not merely see the typed characters still standing there.
    nota->next();
    nota->prior();
    EXPECT_EQ(emissao.value(), QStringLiteral("25/12/2024"));

    // An emptied mask empties the field; an impossible date is refused with a message and the
    // edit shows the field's value again.
    nota->edit();
    user::clearText(&emissao);
    EXPECT_TRUE(nota->fieldByName(QStringLiteral("DATA_EMISSAO")).isNull());
    user::typeText(&emissao, QStringLiteral("31022025"));
    // An ASSERT, because first() on the next line needs a list that is not empty.
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().first().contains(QStringLiteral("31/02/2025")));
    // The field was emptied two steps earlier, so the value shown again after the refusal is an
    // empty one, not 25/12/2024. That date returns with the cancel.
    EXPECT_TRUE(nota->fieldByName(QStringLiteral("DATA_EMISSAO")).isNull());
    EXPECT_TRUE(emissao.value().isEmpty());
    nota->cancel();
    EXPECT_EQ(emissao.value(), QStringLiteral("25/12/2024"));

    // Note 103 has no issue date, and value() must then be empty instead of giving the mask's
    // blanks and slashes.
    nota->last();
    EXPECT_TRUE(emissao.value().isEmpty());
}

TEST_F(DataControlsTest, TypedTextReachesTheFieldWholeWhenLeftOrPosted)
{
    ScopedDialogHook hook;
    DataSource source(nota.get());
    DBEdit cliente;
    DBMaskEdit entrega(QStringLiteral("!99/99/0000;1;_"));
    cliente.bind(&source, QStringLiteral("CLIENTE"));
    entrega.bind(&source, QStringLiteral("DATA_ENTREGA"));
    // The handler below fills this local list by reference, so it may be called only while this
    // test body runs.
    QStringList changes;
    nota->fieldByName(QStringLiteral("CLIENTE")).onChange = [&](korv::db::Field& f) {
        changes << f.asString();
    };

    // Still in the control: the field and its change event have not seen the keys yet.
    nota->edit();
    // With leave=false the focus stays in the control, like a user who types and goes straight to
    // the save button.
    user::typeText(&cliente, QStringLiteral(" SA"), /*leave=*/false);
    EXPECT_EQ(nota->fieldByName(QStringLiteral("CLIENTE")).asString(), QStringLiteral("ACME LTDA"));
    EXPECT_TRUE(changes.isEmpty());
    // Posting writes it first, once.
    nota->post();
    // Comparing the whole list proves two things: the field received the full text, and its change
    // event fired once, not once per key.
    EXPECT_EQ(changes, QStringList{QStringLiteral("ACME LTDA SA")});

    // A text the field cannot take stops the post silently after its warning; the record stays
    // in edit with the field's value shown again.
    nota->edit();
    user::clearText(&entrega);
    user::typeText(&entrega, QStringLiteral("31022025"), /*leave=*/false);
    // Abort is the exception that stops the post without a further message: the single message
    // counted below is the refusal of the date.
    EXPECT_THROW(nota->post(), korv::db::Abort);
    EXPECT_EQ(nota->state(), DatasetState::Edit);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().first().contains(QStringLiteral("31/02/2025")));
    nota->cancel();
    // The delivery date is again the one inserted for note 101, as the refused text never reached
    // the field.
    EXPECT_EQ(entrega.value(), QStringLiteral("10/03/2025"));
}

// A date is typed over whatever is selected, in the forms clerks use; anything else is refused
// with a message and the field keeps its date.
TEST_F(DataControlsTest, DateEditTakesTheTypedFormsOverASelectionAndRefusesTheRest)
{
    ScopedDialogHook hook;
    DataSource source(nota.get());
    // The first key typed puts the record into edit, and it stays there through the accepted and
    // refused cases until the cancel.
    source.setAutoEdit(true);
    DBDateEdit entrega;
    entrega.bind(&source, QStringLiteral("DATA_ENTREGA"));
    ASSERT_EQ(entrega.text(), QStringLiteral("10/03/2025"));
    // Ctrl+A and the keys, as a clerk types them, then the field is left.
    auto digita = [&](const QString& texto) {
        entrega.setFocus();
        user::pressKey(&entrega, Qt::Key_A, Qt::ControlModifier);
        // The digit keys have consecutive codes, so Key_0 plus the digit's value gives the right
        // key; any other character in the cases is a slash.
        for (const QChar c : texto)
            user::pressKey(&entrega, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_Slash, Qt::NoModifier,
                           QString(c));
        // Typing an empty text adds nothing but still leaves the field, and leaving is what checks
        // the date and writes it.
        user::typeText(&entrega, QString());
    };
    // Day comes before month, so 1/2/2027 is the first of February. A two-digit year may fall in
    // either century: 26 gives 2026 and 75 gives 1975. 29/2 is accepted because 2028 is a leap
    // year.
    const struct {
        const char* digitado;
        QDate data;
    } aceitos[] = {
        {"1/1/26", QDate(2026, 1, 1)},      {"01/01/2027", QDate(2027, 1, 1)},
        {"1/2/2027", QDate(2027, 2, 1)},    {"15032027", QDate(2027, 3, 15)},
        {"31/12/75", QDate(1975, 12, 31)},  {"29/2/2028", QDate(2028, 2, 29)},
    };
    // Messages are cleared for each case, so a count belongs to that case alone.
    for (const auto& caso : aceitos) {
        hook.clear();
        digita(QString::fromLatin1(caso.digitado));
        EXPECT_TRUE(hook.messages().isEmpty()) << caso.digitado;
        EXPECT_EQ(nota->fieldByName(QStringLiteral("DATA_ENTREGA")).asDate(), caso.data) << caso.digitado;
        EXPECT_EQ(entrega.text(), formatDate(caso.data)) << caso.digitado;
    }
    // In order: a day that does not exist, 29 February in a common year, six digits without
    // slashes, a date without a year, an empty month, and too few digits. The last accepted date,
    // 29/02/2028, must survive each of them.
    for (const char* recusado : {"32/01/2026", "29/2/2027", "010126", "1/1", "1//26", "123"}) {
        hook.clear();
        digita(QString::fromLatin1(recusado));
        ASSERT_EQ(hook.messages().size(), 1) << recusado;
        EXPECT_TRUE(hook.messages().first().contains(QString::fromLatin1(recusado))) << recusado;
        EXPECT_EQ(nota->fieldByName(QStringLiteral("DATA_ENTREGA")).asDate(), QDate(2028, 2, 29)) << recusado;
        EXPECT_EQ(entrega.text(), QStringLiteral("29/02/2028")) << recusado;
    }
    entrega.setFocus();
    user::pressKey(&entrega, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(entrega.selectedText(), QStringLiteral("29/02/2028")) << "Ctrl+A selects the whole date";
    user::pressKey(&entrega, Qt::Key_Delete);
    user::typeText(&entrega, QString());
    EXPECT_TRUE(nota->fieldByName(QStringLiteral("DATA_ENTREGA")).isNull()) << "an emptied field is no date";
    nota->cancel();

    // A report screen's date, bound to nothing, is typed the same way.
    DBDateEdit filtro;
    // Set first so that Ctrl+A has a date to select and the typed one has something to replace.
    filtro.setDate(QDate(2026, 1, 1));
    EXPECT_FALSE(filtro.isReadOnly());
    filtro.setFocus();
    user::pressKey(&filtro, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : QStringLiteral("15/03/2027"))
        user::pressKey(&filtro, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_Slash, Qt::NoModifier, QString(c));
    user::typeText(&filtro, QString());
    EXPECT_EQ(filtro.date(), QDate(2027, 3, 15));
    EXPECT_EQ(filtro.text(), QStringLiteral("15/03/2027"));

    // Clicked into, with nothing selected, the full date is typed over from the cursor.
    const struct {
        int cursor;
        const char* digitado;
        QDate data;
    } sobrescritos[] = {
        {0, "01022026", QDate(2026, 2, 1)},
        {0, "31/12/2025", QDate(2025, 12, 31)},
        {3, "10", QDate(2025, 10, 31)},
        {6, "2024", QDate(2024, 10, 31)},
    };
    for (const auto& caso : sobrescritos) {
        filtro.setFocus();
        // Removes any selection that taking the focus may have made, since a selection would be
        // replaced whole instead of overwritten from the cursor.
        filtro.deselect();
        filtro.setCursorPosition(caso.cursor);
        for (const QChar c : QString::fromLatin1(caso.digitado))
            user::pressKey(&filtro, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_Slash, Qt::NoModifier,
                           QString(c));
        user::typeText(&filtro, QString());
        EXPECT_EQ(filtro.date(), caso.data) << caso.digitado;
    }
}

// The value is wider than the limit set on the edit, so binding has to raise the minimum width to
// the text's width and keep the maximum from falling below it.
TEST_F(DataControlsTest, ADateAndTimeShowsAllItsDigitsInANarrowField)
{
    korv::db::Dataset quando(s_connection, QStringLiteral("select timestamp '2026-12-17 23:45:59' as quando"));
    quando.open();
    DataSource source(&quando);
    DBEdit edit;
    edit.setMaximumWidth(60);  // the width a screen gave it for a date
    edit.bind(&source, QStringLiteral("QUANDO"));
    // Checks the text up to the minute, leaving open how the seconds are shown.
    ASSERT_TRUE(edit.text().startsWith(QStringLiteral("17/12/2026 23:45"))) << edit.text().toStdString();
    EXPECT_GE(edit.minimumWidth(), edit.fontMetrics().horizontalAdvance(edit.text()));
    EXPECT_GE(edit.maximumWidth(), edit.minimumWidth());
}

// Check box, radio group, lookup combo and plain combo are bound to one record. Each must show the
// stored code in its own way and write the code, not the label, when the user chooses.
TEST_F(DataControlsTest, ChoiceControlsStoreTheirValues)
{
    DataSource source(nota.get());
    source.setAutoEdit(true);
    DBCheckBox emergencia;
    emergencia.setValues(QStringLiteral("S"), QStringLiteral("N"));
    emergencia.bind(&source, QStringLiteral("EMERGENCIA"));
    DBRadioGroup pagador;
    // Labels and stored values are paired by position, so the third button, Terceiro, stands for
    // T.
    pagador.setItems(
        {QStringLiteral("Remetente"), QStringLiteral("Destinatário"), QStringLiteral("Terceiro")},
        {QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("T")});
    pagador.bind(&source, QStringLiteral("CIF_FOB"));
    // Sorted by name, index 0 is Aéreo Convencional with id 1 and index 1 is Rodoviário Expresso
    // with id 2. Choosing index 1 below must therefore store 2.
    korv::db::Dataset servicos(s_connection, QStringLiteral("select * from ui_servico order by ds_servico"));
    servicos.open();
    DBLookupCombo servico;
    servico.setLookup(&servicos, QStringLiteral("ID_SERVICO"), QStringLiteral("DS_SERVICO"));
    servico.bind(&source, QStringLiteral("ID_SERVICO"));
    DBComboBox status;
    // Note statuses L, E and C give three items.
    status.fillFromDataset(*nota, QStringLiteral("STATUS"));
    status.bind(&source, QStringLiteral("STATUS"));

    EXPECT_TRUE(emergencia.isChecked());
    EXPECT_EQ(pagador.value(), QStringLiteral("C"));
    EXPECT_EQ(servico.currentText(), QStringLiteral("Rodoviário Expresso"));
    EXPECT_EQ(status.count(), 3);
    EXPECT_EQ(status.currentText(), QStringLiteral("L"));

    nota->next();
    EXPECT_FALSE(emergencia.isChecked());
    EXPECT_EQ(pagador.value(), QStringLiteral("F"));
    EXPECT_EQ(servico.currentText(), QStringLiteral("Aéreo Convencional"));

    user::click(&emergencia);
    user::click(pagador.button(2));
    servico.setCurrentIndex(1);
    // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the test emits
    // it to play that part.
    emit servico.activated(1);
    EXPECT_EQ(nota->fieldByName(QStringLiteral("EMERGENCIA")).asString(), QStringLiteral("S"));
    EXPECT_EQ(nota->fieldByName(QStringLiteral("CIF_FOB")).asString(), QStringLiteral("T"));
    EXPECT_EQ(nota->fieldByName(QStringLiteral("ID_SERVICO")).asInteger(), 2);
    // Drops the three changes at once; the box goes back to the N stored in note 102.
    nota->cancel();
    EXPECT_FALSE(emergencia.isChecked());

    // Read-only: a click does not change the record nor the box.
    source.setAutoEdit(false);
    user::click(&emergencia);
    EXPECT_FALSE(emergencia.isChecked());
    EXPECT_EQ(nota->state(), DatasetState::Browse);

    nota->last();  // no service: nothing chosen
    EXPECT_EQ(servico.currentIndex(), -1);

    // A report screen's choice, bound to nothing, keeps the item clicked.
    DBRadioGroup listar;
    listar.setItems({QStringLiteral("AWBs"), QStringLiteral("Geral")}, {QStringLiteral("A"), QString()});
    // The second item starts out checked, so the click has to move the mark and keep it there with
    // no field behind the group.
    listar.button(1)->setChecked(true);
    user::click(listar.button(0));
    EXPECT_EQ(listar.value(), QStringLiteral("A"));
    EXPECT_TRUE(listar.button(0)->isChecked());
}

// Items laid side by side, row by row, also when the screen gives the group new items later; a
// click in the second line still stores its own value.
TEST_F(DataControlsTest, RadioGroupInColumnsKeepsItsLayoutAndValues)
{
    DataSource source(nota.get());
    source.setAutoEdit(true);
    // The yardstick for height: four items in a single column, against the same number laid out in
    // two rows.
    DBRadioGroup emColuna;
    emColuna.setItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    DBRadioGroup pagador;
    pagador.setColumns(2);
    // A first list of one item is replaced by four, so the layout has to be built again with the
    // two columns still in force.
    pagador.setItems({QStringLiteral("Remetente")});
    pagador.setItems({QStringLiteral("Remetente"), QStringLiteral("Destinatário"), QStringLiteral("Terceiro"),
                      QStringLiteral("Ambos")},
                     {QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("T"), QStringLiteral("A")});
    pagador.bind(&source, QStringLiteral("CIF_FOB"));
    // The group is not shown, so its size is set and its layout run by hand; without that the
    // buttons would have no positions to compare.
    pagador.resize(pagador.sizeHint());
    pagador.layout()->activate();

    // Two columns filled row by row put buttons 0 and 1 on the first line and 2 and 3 on the
    // second, with 2 right below 0.
    EXPECT_EQ(pagador.button(1)->y(), pagador.button(0)->y());
    EXPECT_GT(pagador.button(1)->x(), pagador.button(0)->x());
    EXPECT_EQ(pagador.button(2)->x(), pagador.button(0)->x());
    EXPECT_GT(pagador.button(3)->y(), pagador.button(1)->y());
    EXPECT_LT(pagador.minimumSizeHint().height(), emColuna.minimumSizeHint().height());
    user::click(pagador.button(3));
    EXPECT_EQ(nota->fieldByName(QStringLiteral("CIF_FOB")).asString(), QStringLiteral("A"));
    nota->cancel();
}

// Takes a grid over the invoice lines through display, row moves, cell edits and a new row, and
// checks the dataset after each kind of change.
TEST_F(DataControlsTest, GridShowsAndEditsRowsInPlace)
{
    ScopedDialogHook hook;
    DataSource source(itens.get());
    DBGrid grid;
    grid.setObjectName(QStringLiteral("DBGrid_NotaFiscal"));
    // The columns are filled by position, so the order of the values matters. The fourth tells
    // whether the column is visible, which is why Série is hidden, and the last one given for Data
    // is its edit mask.
    grid.setColumns({{QStringLiteral("NUMERO_NOTAFISCAL"), QStringLiteral("Número")},
                     {QStringLiteral("DATA_NOTAFISCAL"),
                      QStringLiteral("Data"),
                      0,
                      true,
                      false,
                      {},
                      {},
                      {},
                      QStringLiteral("90/90/0000;1;_")},
                     {QStringLiteral("VALOR_NOTAFISCAL"), QStringLiteral("Valor ")},
                     {QStringLiteral("SERIE_NF"), QStringLiteral("Série"), 0, false}});
    grid.setDataSource(&source);
    const QAbstractItemModel* model = grid.model();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Número"));
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("1002"));
    EXPECT_EQ(model->index(1, 1).data().toString(), QStringLiteral("02/03/2025"));
    EXPECT_EQ(model->index(1, 2).data().toString(), QStringLiteral("734,50"));
    EXPECT_TRUE(grid.isColumnHidden(3));

    // The current row follows the dataset both ways.
    user::pickGridRow(&grid, 2);
    // Grid rows count from 0 and recNo from 1, so row 2 is record 3.
    EXPECT_EQ(itens->recNo(), 3);
    itens->first();
    EXPECT_EQ(grid.currentRowIndex(), 0);

    // Browsing without automatic edit: cells cannot be edited.
    EXPECT_THROW(user::editGridCell(&grid, 1, 2, QStringLiteral("1")), std::runtime_error);

    // The row is chosen before edit() so that both cell edits fall on invoice 1001 and are posted
    // together.
    user::pickGridRow(&grid, 0);
    itens->edit();
    user::editGridCell(&grid, 0, 2, QStringLiteral("12,5"));
    // The column's mask supplies the slashes: 15042025 becomes 15/04/2025.
    user::editGridCell(&grid, 0, 1, QStringLiteral("15042025"));
    // 12,5 is 12.5 × 10000 = 125000 in raw currency, and the grid shows it with two decimals,
    // 12,50, after the post.
    EXPECT_EQ(itens->fieldByName(QStringLiteral("VALOR_NOTAFISCAL")).asCurrency(), Currency::fromRaw(125000));
    EXPECT_EQ(itens->fieldByName(QStringLiteral("DATA_NOTAFISCAL")).asDate(), QDate(2025, 4, 15));
    itens->post();
    EXPECT_EQ(model->index(0, 2).data().toString(), QStringLiteral("12,50"));

    // A new row appears in the grid and becomes current.
    itens->append();
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(grid.currentRowIndex(), itens->currentRow());
    user::editGridCell(&grid, grid.currentRowIndex(), 0, QStringLiteral("2001"));
    EXPECT_EQ(itens->fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).asString(), QStringLiteral("2001"));
    // Cancelling an appended record removes its row, so the count returns from 4 to 3.
    itens->cancel();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(DataControlsTest, GridColumnsFitTheirFieldsAndKeepWidthsTheUserSet)
{
    DataSource source(nota.get());
    DBGrid grid;
    grid.setColumns({{QStringLiteral("NUMERO_ND"), QStringLiteral("ND")},
                     {QStringLiteral("CLIENTE"), QStringLiteral("Cliente")}});
    // The grid gets its source while the dataset is closed, so the columns have to be fitted when
    // it opens and the field sizes become known.
    nota->close();
    grid.setDataSource(&source);
    nota->open();
    const int twentyCharacters = grid.fontMetrics().averageCharWidth() * 20;
    EXPECT_GE(grid.columnWidth(1), twentyCharacters) << "a varchar(20) column shows its whole width";

    grid.setColumnWidth(1, 300);  // the user drags the column wider
    // A shorter value, a post and a reopening each give the grid a chance to fit the column again;
    // the width of 300 must outlast them.
    nota->edit();
    nota->fieldByName(QStringLiteral("CLIENTE")).setAsString(QStringLiteral("ACME"));
    nota->post();
    nota->close();
    nota->open();
    EXPECT_EQ(grid.columnWidth(1), 300);
}

TEST_F(DataControlsTest, GridRowHeaderShowsWholeRowNumbers)
{
    // 120 rows take the row numbers to three digits without needing a table.
    korv::db::Dataset rows(s_connection, QStringLiteral("select n from generate_series(1, 120) as n"));
    rows.open();
    DataSource source(&rows);
    DBGrid grid;
    grid.setDataSource(&source);
    // Shown, with its events processed, so the header has its real width before it is measured.
    grid.show();
    user::processEvents();
    const QHeaderView* header = grid.verticalHeader();
    // Sections count from 0, so section 119 carries the number 120.
    EXPECT_EQ(header->model()->headerData(119, Qt::Vertical).toString(), QStringLiteral("120"));
    EXPECT_GT(header->width(), header->fontMetrics().horizontalAdvance(QStringLiteral("120")))
        << "three-digit row numbers are not cut";
}

TEST_F(DataControlsTest, DateOnlyValuesShowWithoutTimeAndShortDatesAreCompleted)
{
    // Both fields are timestamps, so the choice between date and date with time depends on the
    // value: midnight shows as a date alone, 08:30:05 with its time.
    korv::db::Dataset alteracao(s_connection,
                                QStringLiteral("select timestamp '2025-01-01 00:00' as dt_alteracao, "
                                               "timestamp '2025-01-01 08:30:05' as dt_hora"));
    alteracao.open();
    DataSource fonteAlteracao(&alteracao);
    DBEdit data, hora;
    data.bind(&fonteAlteracao, QStringLiteral("DT_ALTERACAO"));
    hora.bind(&fonteAlteracao, QStringLiteral("DT_HORA"));
    EXPECT_EQ(data.text(), QStringLiteral("01/01/2025"));
    EXPECT_EQ(hora.text(), QStringLiteral("01/01/2025 08:30:05"));
    DBGrid grid;
    // No columns are given, so the grid makes one per field in the order of the select, and
    // columns 0 and 1 are the two timestamps.
    grid.setDataSource(&fonteAlteracao);
    EXPECT_EQ(grid.model()->index(0, 0).data().toString(), QStringLiteral("01/01/2025"));
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("01/01/2025 08:30"))
        << "a grid shows the minute, not the seconds";

    ScopedDialogHook hook;
    DataSource source(nota.get());
    DBEdit emissao;
    emissao.bind(&source, QStringLiteral("DATA_EMISSAO"));
    nota->edit();
    user::clearText(&emissao);
    // A plain edit without a mask also takes the short form: the field gets 2025-01-01, and the
    // edit then shows the year in full.
    user::typeText(&emissao, QStringLiteral("1/1/25"));
    EXPECT_EQ(nota->fieldByName(QStringLiteral("DATA_EMISSAO")).asDate(), QDate(2025, 1, 1));
    EXPECT_EQ(emissao.text(), QStringLiteral("01/01/2025")) << "the edit shows the completed date";
    nota->cancel();
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(DataControlsTest, ControlSwitchedReadOnlyLooksReadOnlyInEveryState)
{
    DataSource source(nota.get());
    DBEdit cliente, codigo;
    cliente.bind(&source, QStringLiteral("CLIENTE"));
    codigo.bind(&source, QStringLiteral("NUMERO_ND"));
    // The control's own switch adds to the dataset's state: while editing, cliente opens for
    // typing and codigo stays locked.
    codigo.setReadOnlyField(true);
    nota->edit();
    EXPECT_FALSE(cliente.isReadOnly());
    EXPECT_FALSE(hasReadOnlyLook(&cliente));
    // StrongFocus takes both Tab and click, ClickFocus only the click, so a locked field can still
    // be clicked into.
    EXPECT_EQ(cliente.focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(codigo.isReadOnly());
    EXPECT_TRUE(hasReadOnlyLook(&codigo)) << "a field that ignores typing does not look editable";
    EXPECT_EQ(codigo.focusPolicy(), Qt::ClickFocus) << "Tab passes it by";
    nota->cancel();
    // The dataset is back in browse here, yet the read-only look must go: it follows the control's
    // switch, not the browse state.
    codigo.setReadOnlyField(false);
    EXPECT_FALSE(hasReadOnlyLook(&codigo));
}

// Covers the grid's two event hooks first, then column layouts carried from one grid to another,
// moved, and restored with equal titles.
TEST_F(DataControlsTest, GridHooksAndSavedLayouts)
{
    DataSource source(itens.get());
    DBGrid grid;
    grid.setDataSource(&source);
    ASSERT_EQ(grid.columnCountShown(), 6) << "without columns of its own: every field";

    int doubleClicks = 0;
    grid.onDblClick = [&doubleClicks] { ++doubleClicks; };
    std::vector<int> keys;
    grid.onKeyDown = [&keys](QKeyEvent& event) {
        keys.push_back(event.key());
        // Returning true consumes the key. Delete stops at the hook, while Down goes on to the
        // grid and moves from record 2 to 3.
        return event.key() == Qt::Key_Delete;
    };
    user::doubleClickGridRow(&grid, 1);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(itens->recNo(), 2);
    user::pressKey(&grid, Qt::Key_Delete);
    user::pressKey(&grid, Qt::Key_Down);
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Delete, Qt::Key_Down}));
    EXPECT_EQ(itens->recNo(), 3) << "keys not consumed by the hook move as usual";

    grid.setColumnTitle(1, QStringLiteral("Número"));
    grid.setColumnVisible(2, false);
    grid.setColumnWidthPixels(1, 77);
    const auto saved = grid.columnLayouts();
    EXPECT_EQ(saved[1].title, QStringLiteral("Número"));
    EXPECT_EQ(saved[1].width, 77);
    EXPECT_FALSE(saved[2].visible);

    DBGrid other;
    other.setDataSource(&source);
    // The title is set before the layout is applied, so both grids have the same title on this
    // column when the saved width and visibility arrive.
    other.setColumnTitle(1, QStringLiteral("Número"));
    other.applyColumnLayouts(saved);
    EXPECT_EQ(other.columnWidth(1), 77);
    EXPECT_TRUE(other.isColumnHidden(2));
    // Moves column 1 to place 0; both the column list and the lookup by field name must follow the
    // new order.
    other.moveColumn(1, 0);
    EXPECT_EQ(other.column(0).fieldName.toLower(), QStringLiteral("numero_notafiscal"));
    EXPECT_EQ(other.columnOfField(QStringLiteral("NUMERO_NOTAFISCAL")), 0);

    // Two columns of one title keep their own fields when a layout comes back.
    DBGrid dupla;
    dupla.setDataSource(&source);
    dupla.setColumnTitle(0, QStringLiteral("Cod"));
    dupla.setColumnTitle(1, QStringLiteral("Cod"));
    const QString primeiro = dupla.column(0).fieldName;
    const QString segundo = dupla.column(1).fieldName;
    ASSERT_NE(primeiro, segundo);
    // A layout applied to the grid it came from must change nothing, even where the title "Cod"
    // cannot tell the two columns apart.
    dupla.applyColumnLayouts(dupla.columnLayouts());
    EXPECT_EQ(dupla.column(0).fieldName, primeiro);
    EXPECT_EQ(dupla.column(1).fieldName, segundo);
}

// The buttons are enabled by position and by state: Prior is off on the first of the three notes,
// and Next is off after two clicks reach the last.
TEST_F(DataControlsTest, NavigatorMovesAndFollowsTheState)
{
    DataSource source(nota.get());
    DBNavigator navigator;
    navigator.setDataSource(&source);
    navigator.setPreviousNextOnly();
    EXPECT_FALSE(navigator.button(DBNavigator::Prior)->isEnabled());
    user::click(navigator.button(DBNavigator::Next));
    EXPECT_EQ(nota->recNo(), 2);
    user::click(navigator.button(DBNavigator::Next));
    EXPECT_FALSE(navigator.button(DBNavigator::Next)->isEnabled());
    EXPECT_TRUE(navigator.button(DBNavigator::First)->isHidden());
    nota->edit();
    // The last note has records before it, so Prior is disabled here because of the pending edit,
    // not the position.
    EXPECT_FALSE(navigator.button(DBNavigator::Prior)->isEnabled());
    EXPECT_TRUE(navigator.button(DBNavigator::Post)->isEnabled());
    nota->cancel();
}

TEST_F(DataControlsTest, SampleFormScreenshot)
{
    auto* form = new TFAmostra(nota.get(), itens.get());
    // The test deletes the form itself, so closing must not delete it as well.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    // Selects a line of the invoice grid, which moves the other dataset; the client edit still
    // shows the first note.
    form->DBGrid_NotaFiscal->selectRow(1);
    EXPECT_EQ(user::control<DBEdit>(form, QStringLiteral("DbEdt_Cliente"))->text(),
              QStringLiteral("ACME LTDA"));
    form->show();
    user::processEvents();
    // Saved to the temporary folder when the variable is not set.
    const QString file =
        qEnvironmentVariable("KORVELTA_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/ui-sample.png");
    EXPECT_TRUE(form->grab().save(file));
    delete form;
}

// What a grid cell shows of each kind of value: a mark as a check box (or the words its column
// gives), a date as dd/mm/yyyy, a date and time to the minute unless its column asks otherwise.
TEST_F(DataControlsTest, GridShowsMarksAsChecksOrWordsAndDatesToTheMinute)
{
    korv::db::Dataset valores(
        s_connection, QStringLiteral("select true as marcada, false as desmarcada, null::boolean as sem_marca, "
                                     "true as com_palavra, false as sem_palavra, date '2025-03-07' as data, "
                                     "timestamp '2025-03-07 00:00' as meia_noite, "
                                     "timestamp '2025-03-07 08:30:05' as data_hora, "
                                     "timestamp '2025-03-07 08:30:05' as com_segundos"));
    valores.open();
    DataSource source(&valores);
    DBGrid grid;
    std::vector<GridColumn> colunas;
    // Columns follow the select, so indexes 3 and 4 below are com_palavra and sem_palavra, and 8
    // is com_segundos.
    for (const QString& campo : valores.fieldNames())
        colunas.push_back({.fieldName = campo, .title = campo});
    // The first word stands for true and the second for false.
    colunas[3].markTexts = colunas[4].markTexts = {QStringLiteral("S"), QStringLiteral("N")};
    colunas[8].dateTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    grid.setColumns(colunas);
    grid.setDataSource(&source);
    const struct {
        const char* campo;
        const char* texto;
        int marca;  // Qt::CheckState, -1: no check box
    } casos[] = {
        {"MARCADA", "", Qt::Checked},
        {"DESMARCADA", "", Qt::Unchecked},
        {"SEM_MARCA", "", Qt::Unchecked},
        {"COM_PALAVRA", "S", -1},
        {"SEM_PALAVRA", "N", -1},
        {"DATA", "07/03/2025", -1},
        {"MEIA_NOITE", "07/03/2025", -1},
        {"DATA_HORA", "07/03/2025 08:30", -1},
        {"COM_SEGUNDOS", "07/03/2025 08:30:05", -1},
    };
    for (const auto& caso : casos) {
        const QModelIndex celula = grid.model()->index(0, grid.columnOfField(QLatin1String(caso.campo)));
        EXPECT_EQ(celula.data().toString(), QLatin1String(caso.texto)) << caso.campo;
        const QVariant marca = celula.data(Qt::CheckStateRole);
        // An invalid value means the cell offers no check box and is compared as -1. A null mark
        // does have a box, unchecked like a false one.
        EXPECT_EQ(marca.isValid() ? marca.toInt() : -1, caso.marca) << caso.campo;
    }
}

// A mark is changed in the grid by its check box (space bar), a worded mark by typing its word.
TEST_F(DataControlsTest, GridMarksAreChangedByTheirCheckOrTheirWord)
{
    ScopedDialogHook hook;
    korv::db::Dataset marcas(s_connection, QStringLiteral("select * from ui_marca order by id"));
    marcas.open();
    DataSource source(&marcas);
    DBGrid grid;
    grid.setColumns({{.fieldName = QStringLiteral("URGENTE"), .title = QStringLiteral("Urgente")},
                     {.fieldName = QStringLiteral("CONFERIDA"),
                      .title = QStringLiteral("Conferida"),
                      .markTexts = {QStringLiteral("S"), QStringLiteral("N")}}});
    grid.setDataSource(&source);
    grid.show();
    // Without this the dataset would be browsing and the cells would refuse changes.
    marcas.edit();

    EXPECT_THROW(user::editGridCell(&grid, 0, 0, QStringLiteral("True")), std::runtime_error)
        << "a check box is not typed into";
    // The space bar acts on the current cell, so the cell is made current first; URGENTE starts
    // false in the table and one press makes it true.
    grid.setCurrentIndex(grid.model()->index(0, 0));
    user::pressKey(&grid, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_TRUE(marcas.fieldByName(QStringLiteral("URGENTE")).asBoolean());
    EXPECT_EQ(grid.model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // The word is taken in small letters too, and the cell then shows it as the column spells it.
    // CONFERIDA starts true, so the change is visible.
    user::editGridCell(&grid, 0, 1, QStringLiteral("n"));
    EXPECT_FALSE(marcas.fieldByName(QStringLiteral("CONFERIDA")).asBoolean());
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("N"));
    user::editGridCell(&grid, 0, 1, QStringLiteral("X"));
    // Comparing the whole list also proves that the earlier changes raised no message.
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Informe S ou N.")});
    EXPECT_FALSE(marcas.fieldByName(QStringLiteral("CONFERIDA")).asBoolean()) << "a word it does not know changes nothing";
    marcas.cancel();
}

}  // namespace
