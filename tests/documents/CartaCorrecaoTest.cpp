// The correction letter as the clerk prints it (Operação > Carta de Correção): the checks of the
// print in their order, the items chosen once and given back, the correction cut to its row, the
// letter's formulas and the printed text with the chosen items marked.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "FuncaoGlobal/UGlobais.h"
#include "documents/telas/URegistroFormsDocumentos.h"
#include "documents/telas/URelCartaCorrecao.h"
#include "forms/UPesqSimples.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Saida.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/report/PdfTexto.h"
#include "tests/support/AbrePeloMenu.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Decodes as UTF-8, so accented literals such as "RAZÃO SOCIAL" compare equal to the screen's
// texts.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// The two helpers take the screen by reference because it comes from two places: a test's own
// local variable, or the menu, which opens it and hands it to a lambda.
class CartaCorrecaoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsDocumentos();
        CnpjGrupoEmpresa = S("01234567000101");
    }
    // Text set from code moves no focus, so the exit handler is called by hand. It has to run
    // before the click: it is the step that checks the text against the list, and a text it
    // refuses leaves Adicionar disabled.
    static void escolheItem(TFCartaCorrecao& t, const QString& item)
    {
        t.CbIrregular->setEditText(item);
        t.CbIrregularExit();
        user::click(t.Adicionar);
    }
    // The text goes to the item chosen last, so call this right after escolheItem. Leaving the
    // field is what hands the correction over, hence the explicit exit call.
    static void corrige(TFCartaCorrecao& t, const QString& texto)
    {
        user::clearText(t.RichEdit);
        user::typeText(t.RichEdit, texto, false);
        t.RichEditExit();
    }
};

TEST_F(CartaCorrecaoTest, ChecksOfThePrintInTheirOrder)
{
    TFCartaCorrecao t;
    t.show();
    // Each step supplies what the message before it asked for, on the same screen, so the next
    // print stops one check further on. The first step does nothing and prints the blank form.
    // Reordering the rows breaks the chain.
    const std::pair<std::function<void()>, const char*> passos[] = {
        {[] {}, "Código de Cliente inválido."},
        {[&] {
             user::typeText(t.EdtCliente, S("11222333000181"));
             t.EdtClienteExit();
             // The screen supplies a reference by itself (the menu test types none and still
             // prints NOTA DE DESPACHO), so it is emptied here to reach the reference check.
             t.EdtRef->clear();
         },
         "Informe a referência da carta de correção."},
        {[&] { user::typeText(t.EdtRef, S("NOTA DE DESPACHO")); }, "Informe o número do documento."},
        {[&] { user::typeText(t.EdtNumDoc, S("1-4567")); }, "Informe a data de emissão do documento."},
        {[&] { t.EdtData->setValue(S("01122026")); }, "Informe a correção."},
    };
    for (const auto& [passo, mensagem] : passos) {
        passo();
        // Drops the message of the previous step; the answer is then queued before the click,
        // because the click returns after the message box has been closed.
        hook.clear();
        hook.answerNextMessage(QMessageBox::Ok);
        user::click(t.Imprimir);
        // Comparing the whole list also proves that the print stops at its first failed check
        // instead of showing several messages.
        EXPECT_EQ(hook.messages(), QStringList{S(mensagem)});
    }
    EXPECT_EQ(t.EdtRazao->text(), S("ACME COMPONENTES ELETRONICOS LTDA"));
}

TEST_F(CartaCorrecaoTest, ItemsAreChosenOnceAndComeBack)
{
    TFCartaCorrecao t;
    t.show();
    const int oferecidos = t.CbIrregular->count();
    EXPECT_EQ(oferecidos, 35);
    EXPECT_EQ(t.CbIrregular->itemText(0), S("ALÍQUOTA DO ICMS")) << "sorted by text";
    hook.answerNextMessage(QMessageBox::Ok);
    // Without the tilde this matches no item: the exit handler refuses it with a message and
    // Adicionar stays disabled.
    t.CbIrregular->setEditText(S("RAZAO"));
    t.CbIrregularExit();
    EXPECT_EQ(hook.messages(), QStringList{S("Selecione um item da lista.")});
    EXPECT_FALSE(t.Adicionar->isEnabled());

    escolheItem(t, S("RAZÃO SOCIAL"));
    // -1 is "not found": a chosen item leaves the combo, which is why it can't be chosen twice.
    EXPECT_EQ(t.CbIrregular->findText(S("RAZÃO SOCIAL")), -1);
    EXPECT_TRUE(t.Excluir->isEnabled());
    // 160 letters go in and 150 are kept, so the last ten are lost.
    corrige(t, QString(160, QLatin1Char('A')));
    EXPECT_EQ(t.Correcoes().front().second.size(), 150) << "a correction is cut to its row";
    user::click(t.Excluir);
    EXPECT_EQ(t.ListBox->count(), 0);
    EXPECT_EQ(t.CbIrregular->count(), oferecidos);
    // R sorts after Q, so the returned item has to stand below QUANTIDADE, as in the sorted list.
    EXPECT_GT(t.CbIrregular->findText(S("RAZÃO SOCIAL")), t.CbIrregular->findText(S("QUANTIDADE ( PRODUTO )")));
    escolheItem(t, S("RAZÃO SOCIAL"));
    EXPECT_EQ(t.ListBox->count(), 1) << "an item given back is chosen again";
}

// The clerk's path: the client typed, two items with their corrections (the first one's left
// empty), the letter printed; its formulas and its text.
TEST_F(CartaCorrecaoTest, ClerkPrintsTheLetterWithTheChosenItemsMarked)
{
    // The right is granted before the menu is built and its accesses are applied, so that the item
    // can be run.
    liberaItemMenu(S("Operação"), S("Carta de Correção"));
    TFMenuOperacional menu;
    menu.BloqueiaMenus();
    menu.AplicaAcessoMenus();
    // The lambda works on the open modal screen and must end by clicking Sair, which lets the call
    // return.
    const bool aberta = korvtest::PercorreTelaModalDoMenu<TFCartaCorrecao>(menu, hook, S("CartaDeCorrecao1"), [&](TFCartaCorrecao& t) {
        user::typeText(t.EdtCliente, S("11222333000181"));
        t.EdtClienteExit();
        user::typeText(t.EdtNumDoc, S("1-4567"));
        t.EdtData->setValue(S("01122026"));
        escolheItem(t, S("Nº DE INSCRIÇÃO ESTADUAL"));
        escolheItem(t, S("Nº DE INSCRIÇÃO NO CNPJ/CPF"));
        corrige(t, S("o cnpj correto é 11.222.333/0001-81"));

        // A second report, filled by the screen but not printed, lets the formulas be read one by
        // one before the real print.
        korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(S("CartadeCorrecao")));
        t.PreparaCarta(relatorio);
        // The values are quoted text literals, so the expected strings carry their own inner
        // quotes.
        const auto formula = [&](const QString& nome) { return relatorio.definicao().formulas.value(nome).texto(); };
        // Formulas are named by item number: a chosen item turns into X, while an unchosen one
        // keeps its number, so 7 prints as [7].
        EXPECT_EQ(formula(S("5")), S("\"X\""));
        EXPECT_EQ(formula(S("6")), S("\"X\""));
        EXPECT_EQ(formula(S("7")), S("\"7\""));
        EXPECT_EQ(formula(S("48")), S("\"48\""));
        // The formulas take the texts as the report's text constants clean them.
        EXPECT_EQ(formula(S("DESC5")), S("\"N  DE INSCRICAO NO CNPJ/CPF\""));
        EXPECT_EQ(formula(S("REF")), S("\"NOTA DE DESPACHO\""));
        EXPECT_EQ(formula(S("DATA")), S("\"01/12/2026\""));
        EXPECT_TRUE(formula(S("EMISSAO")).startsWith(S("\"SAO PAULO,  "))) << formula(S("EMISSAO")).toStdString();

        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(S("carta.pdf"));
        korv::report::DefineImpressoraArquivo(pdf);
        user::click(t.Imprimir);
        // Cleared before the temporary folder goes away, so that later prints don't aim at a
        // deleted file.
        korv::report::DefineImpressoraArquivo({});
        const QStringList linhas = reporttest::linhasDoPdf(pdf);
        const QString texto = linhas.join(QLatin1Char('\n'));
        // The printed text shows one space after N where the formula DESC5 has two. Item texts
        // lose their accents, but the clerk's correction keeps them and follows its item number,
        // 5.
        for (const char* esperado : {"CARTA DE CORREÇÃO", "ACME COMPONENTES ELETRONICOS LTDA", "Ref.: NOTA DE DESPACHO Nº 1-4567 de 01/12/2026",
                                     "[X] N DE INSCRICAO NO CNPJ/CPF", "[X] N DE INSCRICAO ESTADUAL", "[7] NATUREZA DA OPERACAO",
                                     "5 o cnpj correto é 11.222.333/0001-81"})
            EXPECT_TRUE(texto.contains(S(esperado))) << esperado << "\n" << texto.toStdString();
        // The title stands once on each copy, so counting it counts the copies.
        EXPECT_EQ(texto.count(S("CARTA DE CORREÇÃO")), 3) << "three copies";
        user::click(t.Sair);
    });
    EXPECT_TRUE(aberta) << "Operação > Carta de Correção shows the screen";
}

}  // namespace
