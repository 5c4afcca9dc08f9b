// Collector bags: the register screen (one bag, a range, the inactivation date, the search) and
// the status given in batch to the bags a workbook lists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "forms/UPesqSimples.h"
#include "manifests/tela/UCadSacos.h"
#include "manifests/tela/UCadSacosLote.h"
#include "manifests/tela/URegistroFormsRomaneio.h"
#include "platform/office/Planilha.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;
using korv::office::Celula;
using korv::office::Planilha;

namespace {

// A sheet of the cells given by address ("A2" = 7001), numbers unless quoted as texts.
Planilha planilha(std::initializer_list<std::pair<const char*, QVariant>> celulas)
{
    Planilha p;
    for (const auto& [endereco, valor] : celulas) {
        // The address is one column letter followed by the row, so "A2" becomes row 1, column 0 in
        // the zero-based sheet. A second letter such as in "AA2" would break the row number.
        const QString e = QLatin1String(endereco);
        Celula c;
        if (valor.typeId() == QMetaType::QString) {
            c.tipo = Celula::Tipo::Texto;
            c.texto = valor.toString();
        } else {
            c.tipo = Celula::Tipo::Numero;
            c.numero = valor.toDouble();
        }
        p.define(e.mid(1).toInt() - 1, e.at(0).unicode() - u'A', c);
    }
    return p;
}

TEST(SacosLoteLeitura, ColumnsFromAWhileRowTwoIsFilledEachDownToItsFirstGap)
{
    QStringList lidas;
    // A2:A10 and B2:B3: eleven numbers; row 1 holds headers.
    Planilha cheia = planilha({{"A1", QStringLiteral("SACOS")}, {"B1", QStringLiteral("MAIS")}});
    // This sheet gets no headers: its row 1 stays empty, and the same reading still begins at row
    // 2.
    Planilha comFalha;
    for (int linha = 2; linha <= 10; ++linha) {
        // Sheet rows count from 1 and define() from 0, hence linha - 1. The value carries its row,
        // so A2 holds 102 and A10 holds 110, which makes a wrong order visible in the result.
        cheia.define(linha - 1, 0, {Celula::Tipo::Numero, double(100 + linha), {}});
        if (linha != 5)
            comFalha.define(linha - 1, 0, {Celula::Tipo::Numero, double(100 + linha), {}});
    }
    for (int linha = 2; linha <= 3; ++linha) {
        cheia.define(linha - 1, 1, {Celula::Tipo::Numero, double(200 + linha), {}});
        comFalha.define(linha - 1, 1, {Celula::Tipo::Numero, double(200 + linha), {}});
    }
    // Nine numbers from column A and two from column B make the eleven. The callback collects the
    // address of the cells read, which shows that column A is finished before column B starts.
    EXPECT_EQ(TFCadSacosLote::NumerosDosSacos(cheia, [&](const QString& c) { lidas << c; }).size(), 11u);
    EXPECT_EQ(lidas.first(), QStringLiteral("A2"));
    EXPECT_EQ(lidas.last(), QStringLiteral("B3"));
    // A gap at A5 ends column A at row 4 and the reading goes on in column B.
    EXPECT_EQ(TFCadSacosLote::NumerosDosSacos(comFalha), (std::vector<int>{102, 103, 104, 202, 203}));
    // What is not a whole number is skipped, the column goes on; a column whose row 2 is empty
    // ends the reading; nothing is read past Z.
    EXPECT_EQ(TFCadSacosLote::NumerosDosSacos(planilha({{"A2", 7.5}, {"A3", QStringLiteral("X")}, {"A4", QStringLiteral(" 7004 ")},
                                                        {"C2", 9}})),
              (std::vector<int>{7004}));
    // Row 2 is filled in 28 columns, A to AB, with the column index as value. Reading stops after
    // 26 of them, so the last number is 25, the one in column Z.
    Planilha larga;
    for (int coluna = 0; coluna < 28; ++coluna)
        larga.define(1, coluna, {Celula::Tipo::Numero, double(coluna), {}});
    const std::vector<int> ate = TFCadSacosLote::NumerosDosSacos(larga);
    // The size is asserted first because back() on an empty vector is undefined.
    ASSERT_EQ(ate.size(), 26u);
    EXPECT_EQ(ate.back(), 25);
}

// Runs the register screen on a session whose operator holds the rights to its three buttons, over
// two known bags. The tests act through the controls and check the outcome in the table itself.
class SacosTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsRomaneio();
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, 'OPERADOR', 'OPERACIONAL', 'Cadastro', "
                                        "'Saco Coletor', 'Cadastro de Saco Coletor', :b, 'S') on conflict do nothing"),
                         {QString::fromLatin1(botao)});
        // The rights are reloaded after the inserts and before the screen is created, so that the
        // screen opens with the new rows in force.
        RecarregaDireitosSessao(&main());
        // Clearing 100 to 299 gives the tests a known start: 103 is active without a date, 150 is
        // inactive with one. The user ANTIGO marks a row that no save has rewritten.
        runScript("delete from dbo.cad_sacos where numero_saco between 100 and 299;"
                  "insert into dbo.cad_sacos (numero_saco, data_cadastro, data_inativacao, flg_ativo, valor_unitario,"
                  "  sig_local, usuario) values (103, '2026-01-02', null, 'A', 20, 'REC', 'ANTIGO'),"
                  "  (150, '2026-01-02', '2026-02-01', 'I', 20, 'GRU', 'ANTIGO')");
        m_tela = std::make_unique<TFCadSacos>();
        m_tela->show();
    }
    void TearDown() override
    {
        // The screen goes before the base class tears down the session it was opened on.
        m_tela.reset();
        SessaoTest::TearDown();
    }
    // Joining the messages lets one comparison check their text and their number: a second message
    // would add a '|' and an empty string means that none was shown.
    QString mensagens() const { return hook.messages().join(QLatin1Char('|')); }
    int sacos(const char* condicao)
    {
        return valor(QStringLiteral("select count(*) from dbo.cad_sacos where ") + QLatin1String(condicao)).toInt();
    }
    // The index is the position in the radio group: 0 saves 'A', 1 opens the inactivation date and
    // 2 saves 'P'.
    void escolheStatus(int indice) { user::click(m_tela->DBR_Status->button(indice)); }
    std::unique_ptr<TFCadSacos> m_tela;
};

// A range whose 103 is taken saves 100 to 102, says so for 103 and cancels.
TEST_F(SacosTest, ARangeStopsAtTheFirstNumberTaken)
{
    auto& tela = *m_tela;
    user::click(tela.Incluir);
    user::typeText(tela.Edit(QStringLiteral("NUMERO_SACO")), QStringLiteral("100"));
    // The amount is typed with a decimal comma, and the saved value is compared as 35.5.
    user::typeText(tela.Edit(QStringLiteral("VALOR_UNITARIO")), QStringLiteral("35,5"));
    tela.DBCBox_Local->setCurrentIndex(tela.DBCBox_Local->findText(QStringLiteral("SAO")));
    // QComboBox does not emit activated when the index is set from code, so the signal a user's
    // choice would give is sent by hand.
    emit tela.DBCBox_Local->activated(tela.DBCBox_Local->currentIndex());
    user::click(tela.CBox_Lote);
    ASSERT_TRUE(tela.Edt_SacoFinal->isEnabled());
    user::typeText(tela.Edt_SacoFinal, QStringLiteral("105"));
    user::click(tela.Gravar);
    EXPECT_EQ(mensagens(), QStringLiteral("Saco Coletor nº103 já cadastrado."));
    EXPECT_EQ(sacos("numero_saco between 100 and 102 and flg_ativo = 'A' and valor_unitario = 35.5 and sig_local = 'SAO' "
                    "and usuario = 'OPERADOR'"),
              3);
    // 104 and 105 are free and still not created: the range ends at 103 instead of passing over
    // it.
    EXPECT_EQ(sacos("numero_saco in (104, 105)"), 0);
    EXPECT_EQ(sacos("numero_saco = 103 and usuario = 'ANTIGO'"), 1);
    EXPECT_TRUE(tela.Acao().isEmpty());
    EXPECT_FALSE(tela.CBox_Lote->isChecked());

    // Changing a range applies the shown values to every bag of it; a change is no "taken".
    hook.clear();
    // The messages of the first half were just cleared, so the empty text expected below speaks
    // for the change alone.
    tela.Edt_Pesquisa->setText(QString());
    user::click(tela.Pesquisar);
    user::typeText(tela.Edt_Pesquisa, QStringLiteral("101"));
    user::click(tela.Localizar);
    user::click(tela.Alterar);
    escolheStatus(2);
    user::click(tela.CBox_Lote);
    user::typeText(tela.Edt_SacoFinal, QStringLiteral("103"));
    user::click(tela.Gravar);
    EXPECT_EQ(mensagens(), QString());
    // Bag 103 began with the place REC and now has SAO, taken from bag 101, which was on screen
    // when the range was saved.
    EXPECT_EQ(sacos("numero_saco between 101 and 103 and flg_ativo = 'P' and sig_local = 'SAO'"), 3);
    // After the save the dataset stands on the last bag of the range, not on 101 where the change
    // began.
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("NUMERO_SACO")).asInteger(), 103);
}

TEST_F(SacosTest, InativoNeedsItsDateAndAnotherStatusClearsIt)
{
    auto& tela = *m_tela;
    user::click(tela.Incluir);
    QWidget* data = tela.Controle(QStringLiteral("DATA_INATIVACAO"));
    EXPECT_FALSE(data->isEnabled());
    user::typeText(tela.Edit(QStringLiteral("NUMERO_SACO")), QStringLiteral("120"));
    escolheStatus(1);
    EXPECT_TRUE(data->isEnabled());
    user::click(tela.Gravar);
    // The refused save leaves the new bag open on the screen, and the steps below go on with the
    // same record.
    EXPECT_EQ(mensagens(), QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."));
    EXPECT_EQ(sacos("numero_saco = 120"), 0);
    // The date is set through the field so that there is something to clear when the status goes
    // back to index 0.
    tela.Qry->fieldByName(QStringLiteral("DATA_INATIVACAO")).setValue(QDateTime(QDate(2026, 3, 1), QTime()));
    escolheStatus(0);
    EXPECT_TRUE(tela.Qry->fieldByName(QStringLiteral("DATA_INATIVACAO")).isNull());
    EXPECT_FALSE(data->isEnabled());
    // The value left empty is 0.
    user::click(tela.Gravar);
    EXPECT_EQ(sacos("numero_saco = 120 and flg_ativo = 'A' and data_inativacao is null and valor_unitario = 0"), 1);
    // A single new bag of a number taken is refused.
    hook.clear();
    user::click(tela.Incluir);
    user::typeText(tela.Edit(QStringLiteral("NUMERO_SACO")), QStringLiteral("150"));
    user::click(tela.Gravar);
    EXPECT_EQ(mensagens(), QStringLiteral("Saco Coletor nº150 já cadastrado."));
    // The stored bag 150 keeps its status 'I', so the refused insert has not overwritten it.
    EXPECT_EQ(sacos("numero_saco = 150 and flg_ativo = 'I'"), 1);
}

TEST_F(SacosTest, TheSearchShowsTheOneBagFoundAndAKeyInTheGridClosesIt)
{
    auto& tela = *m_tela;
    auto* painel = tela.findChild<QWidget*>(QStringLiteral("PnlPesquisa"));
    user::click(tela.Pesquisar);
    ASSERT_TRUE(painel->isVisible());
    user::typeText(tela.Edt_Pesquisa, QStringLiteral("150"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key before it returns and does not take ownership, so the event can
    // live on the stack and the result can be checked at once.
    QApplication::sendEvent(tela.Edt_Pesquisa, &enter);
    EXPECT_EQ(tela.Qry->recordCount(), 1);
    EXPECT_EQ(tela.Edit(QStringLiteral("NUMERO_SACO"))->text(), QStringLiteral("150"));
    EXPECT_TRUE(tela.Alterar->isEnabled());
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(tela.DBG_Pesquisa, &tecla);
    EXPECT_FALSE(painel->isVisible());
    EXPECT_TRUE(tela.Edt_Pesquisa->text().isEmpty());
}

// The batch gives the status and keeps every other column; unknown numbers are skipped.
TEST_F(SacosTest, TheBatchSetsTheStatusOfTheListedBags)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("sacos.xlsx"));
    // Below the headers column A holds 103, ABC and 104, and column B holds 150, 299 and a blank.
    // The numbers to process are therefore 103, 104, 150 and 299, of which the table has 103 and
    // 150.
    korv::office::GravaPlanilhaXlsx(arquivo, QStringLiteral("Plan1"),
                                    {{QStringLiteral("SACO"), QStringLiteral("SACO")},
                                     {103, 150},
                                     {QStringLiteral("ABC"), 299},
                                     {104, QVariant()}});
    TFCadSacosLote tela;
    // The screen lives on the stack, so Qt must not delete it when it closes.
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    // The answer is queued before the click, because the file dialog asks for it during the click.
    hook.answerNextFileName(arquivo);
    user::click(tela.SB_PesqArquivo);
    EXPECT_EQ(tela.CbArq->currentText(), arquivo);
    user::click(tela.RbInativo);
    user::click(tela.ExecutarBtn);
    EXPECT_EQ(mensagens(), QStringLiteral("Processo concluído."));
    EXPECT_TRUE(tela.lblMsg->text().isEmpty());
    EXPECT_EQ(sacos("flg_ativo = 'I' and numero_saco in (103, 150)"), 2);
    // Bag 103 proves the change, since it was active before. Bag 150 was already inactive and
    // shows that an existing date survives.
    EXPECT_EQ(sacos("numero_saco = 103 and data_inativacao is null and usuario = 'ANTIGO' and sig_local = 'REC'"), 1);
    EXPECT_EQ(sacos("numero_saco = 150 and data_inativacao = '2026-02-01'"), 1);
    // Numbers without a bag are not inserted by the batch.
    EXPECT_EQ(sacos("numero_saco in (104, 299)"), 0);
}

}  // namespace
