// The NF and cubage grids of the dispatch-note screen driven as a user does: the grid that
// starts a row, the repeated-NF warning with its justification dialog, the keys of a note only
// viewed, the total edits the rows lock, and the box-code lookup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QScopeGuard>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UJustificativaNotaFiscal.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/dispatch/PassoCalculoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;
using korv::ui::DBGrid;

// Drives the real note form through simulated clicks, keys and focus events, then checks the
// datasets behind its grids. SetUp registers the note and search forms and opens a fresh form.
// Each test then either enters a new note or loads a saved one by filling the RetornoPesquisa
// globals before CarregaND. Messages are read from the session's hook, which works here only
// because silent mode is switched off. TearDown closes the form and drains the event queue before
// the session goes down.
class LinhasNDTelaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsDespacho();
        RegistraFormsPesquisa();
        LimpaRetornoPesquisa(1, 10);
        // In silent mode warnings go to UltimaMensagemSilenciada and no justification is asked
        // for, so the message and dialog checks below need it off.
        ModoSilencioso = false;
        tela = new TFCadNotaDespacho;
    }
    void TearDown() override
    {
        // The QPointer turns null if the form has already been destroyed, so close is called only
        // on a living form.
        if (tela)
            tela->close();
        // Whatever closing the form has queued must run while the session's database is still
        // there, so this comes before the base TearDown.
        user::processEvents();
        SessaoTest::TearDown();
    }
    DBGrid* grade(const char* nome) { return user::control<DBGrid>(tela.data(), QLatin1String(nome)); }
    korv::db::Dataset& notas() { return *tela->Documento().Qry_NotaFiscal; }
    korv::db::Dataset& cubagem() { return *tela->Documento().Qry_Cubagem; }
    // Sends the focus event straight to the control, so the test does not depend on the window
    // really having the focus. sendEvent is synchronous: a row started by the event is there on
    // return.
    void entra(QWidget* controle)
    {
        QFocusEvent foco(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(controle, &foco);
    }
    void novaNDDoRemetenteSemeado()
    {
        tela->IncluirClick();
        korv::db::Dataset& nd = *tela->Documento().Qry_NotaDespacho;
        nd.fieldByName(QStringLiteral("CIF_FOB")).setAsString(QStringLiteral("C"));
        nd.fieldByName(QStringLiteral("REM_COD_CNPJ_CPF")).setAsString(QStringLiteral("11222333000181"));
    }
    // Looks the dialog up by object name among the form's children; null means it was not opened
    // or is already destroyed.
    TFJustificativaNotaFiscal* justificativa()
    {
        return tela->findChild<TFJustificativaNotaFiscal*>(QStringLiteral("JustificativaNotaFiscal"));
    }
    QPointer<TFCadNotaDespacho> tela;
};

TEST_F(LinhasNDTelaTest, NFRepetidaDigitadaNaGradePedeJustificativaAteSerInformada)
{
    novaNDDoRemetenteSemeado();
    DBGrid* nf = grade("DBGrid_NotaFiscal");
    entra(nf);
    ASSERT_EQ(notas().state(), korv::db::DatasetState::Insert) << "entering the grid starts a row";
    user::editGridCell(nf, 0, 0, QStringLiteral("1001"));
    // The repetition check belongs to leaving the column, not to typing, so the current cell has
    // to move before a message can be expected.
    nf->setCurrentIndex(nf->model()->index(0, 1));  // leaves the number column
    ASSERT_FALSE(hook.messages().isEmpty());
    EXPECT_TRUE(hook.messages().last().startsWith(QStringLiteral("Atenção, esta nota fiscal consta na ND")))
        << hook.messages().last().toStdString();
    // The row still gets its default date although its number raised the warning.
    EXPECT_EQ(notas().fieldByName(QStringLiteral("DATA_NOTAFISCAL")).asDate(), QDate::currentDate());

    // A guarded pointer, since a successful save destroys the dialog and the test checks that
    // below; a raw pointer would dangle there.
    QPointer<TFJustificativaNotaFiscal> dialogo = justificativa();
    ASSERT_TRUE(dialogo);
    EXPECT_TRUE(dialogo->isVisible());
    EXPECT_EQ(dialogo->Botao->text(), QStringLiteral("Gravar"));
    // The memo is still empty, so saving is refused and the dialog stays up for the next steps.
    user::click(dialogo->Botao);
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Informe a Justificativa para o Cadastro de Nota Fiscal Repetida!"));
    dialogo->close();
    EXPECT_TRUE(dialogo->isVisible()) << "closes only with a justification";

    dialogo->Memo->setPlainText(QStringLiteral("Segunda remessa da mesma NF"));
    user::click(dialogo->Botao);
    user::processEvents();
    EXPECT_FALSE(dialogo);
    // The justification lives in the NF row itself, in NOTAS, which is also what keeps the row
    // from being questioned again.
    EXPECT_EQ(notas().fieldByName(QStringLiteral("NOTAS")).asString(), QStringLiteral("Segunda remessa da mesma NF"));
}

TEST_F(LinhasNDTelaTest, NDSoConsultadaNaoMudaLinhasETotaisDigitaveisSoSemLinhas)
{
    // CarregaND takes the group and the number of the note from these two globals, as a search
    // would leave them.
    RetornoPesquisa1 = QStringLiteral("1");
    // The number is read from the NF rows table, so the note loaded has at least one row.
    RetornoPesquisa2 = adminValue(QStringLiteral("select min(numero_nd) from dbo.nota_despacho_notafiscal "
                                                 "where cod_grupoempresa = 1"))
                           .toString();
    tela->CarregaND();
    DBGrid* nf = grade("DBGrid_NotaFiscal");
    const int linhas = notas().recordCount();
    // Without a row to delete, the unchanged count below would prove nothing.
    ASSERT_GT(linhas, 0);
    user::pickGridRow(nf, 0);
    user::pressKey(nf, Qt::Key_Delete);
    user::pressKey(grade("DBGrid_Cubagem"), Qt::Key_Delete);
    EXPECT_EQ(notas().recordCount(), linhas);
    EXPECT_EQ(notas().state(), korv::db::DatasetState::Browse);
    EXPECT_TRUE(user::control<QWidget>(tela.data(), QStringLiteral("gbNotaFiscal"))
                    ->property("title").toString().startsWith(QString::number(linhas) + QStringLiteral(" Nota(s)")));
    // The total comes from the rows while there are any; the new note entered next has none, so
    // its edit opens for typing.
    EXPECT_TRUE(user::control<QLineEdit>(tela.data(), QStringLiteral("DBEdt_NotaFiscal"))->isReadOnly());

    tela->IncluirClick();
    EXPECT_FALSE(user::control<QLineEdit>(tela.data(), QStringLiteral("DBEdt_NotaFiscal"))->isReadOnly());
    EXPECT_FALSE(user::control<QLineEdit>(tela.data(), QStringLiteral("Dbedt_PesoReal"))->isReadOnly());
    // A click into the empty cubage grid starts a row to type into; Insert starts the next.
    entra(grade("DBGrid_Cubagem"));
    ASSERT_EQ(cubagem().state(), korv::db::DatasetState::Insert);
    // Typing a value marks the row as touched, which is what lets Insert post it and start a
    // second one.
    user::editGridCell(grade("DBGrid_Cubagem"), 0, 1, QStringLiteral("8"));
    user::pressKey(grade("DBGrid_Cubagem"), Qt::Key_Insert);
    EXPECT_EQ(cubagem().recordCount(), 2);
    EXPECT_EQ(cubagem().state(), korv::db::DatasetState::Insert);
    user::pressKey(grade("DBGrid_Cubagem"), Qt::Key_Insert);
    EXPECT_EQ(cubagem().recordCount(), 2) << "an untouched new row is not followed by another";
    // Drops the untouched second row and leaves the posted one: the count goes from 2 to 1, and
    // one row is enough to keep the weight edit locked.
    cubagem().cancel();
    EXPECT_TRUE(user::control<QLineEdit>(tela.data(), QStringLiteral("Dbedt_PesoReal"))->isReadOnly());
    // Delete while the note is being entered removes the row at once.
    user::pressKey(grade("DBGrid_Cubagem"), Qt::Key_Delete);
    EXPECT_EQ(cubagem().recordCount(), 0);
}

TEST_F(LinhasNDTelaTest, CaixaEscolhidaNaPesquisaPreencheALinhaDeCubagem)
{
    // Two groups own a box with the same code. A length of 40 rather than 1 shows that the lookup
    // kept to the group of the note's tariff, and 4.5 rather than 7.2 that it took the air weight.
    runScript(QStringLiteral("insert into dbo.codcubagem (sig_grupocliente, sigla, descricao, comprim, altura, largura, "
                             "peso_aereo, peso_rodov) values ('ACM', 'CX', 'CAIXA MEDIA', 40, 30, 20, 4.5, 7.2), "
                             "('PAD', 'CX', 'OUTRO GRUPO', 1, 1, 1, 1, 1)"));
    novaNDDoRemetenteSemeado();
    // The box group comes from the tariff of the selected kind, so both the tariff and the
    // selection must be set before the button is clicked.
    AtribuiTarifaND(tela->Documento().Contexto(), *tela->Documento().Qry_NotaDespacho, QStringLiteral("A"), 1,
                    QStringLiteral("ACM"));
    tela->Documento().Contexto().Escolha.selecionado = QStringLiteral("A");
    cubagem().append();
    // The choice is arranged before the click because the search opens, and is answered, inside
    // it.
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesCubagem", "CX");
    user::click(tela.data(), QStringLiteral("btnCodigoCubagem"));
    EXPECT_EQ(cubagem().fieldByName(QStringLiteral("SIG_CUBAGEM")).asString(), QStringLiteral("CX"));
    EXPECT_EQ(cubagem().fieldByName(QStringLiteral("COMPRIMENTO")).asInteger(), 40);
    EXPECT_EQ(cubagem().fieldByName(QStringLiteral("TOT_PESO_CUBADO")).asCurrency(), dispatchtest::decimal("4.5"));
}

// A double-click on an NF row with an access key opens that NF-e's DANFE page.
TEST_F(LinhasNDTelaTest, DuploCliqueNaNFComChaveAbreODanfe)
{
    const QString chave = QStringLiteral("35260311222333000181550010000000091000000092");
    const int numero = adminValue(QStringLiteral("select min(numero_nd) from dbo.nota_despacho_notafiscal "
                                                 "where cod_grupoempresa = 1")).toInt();
    // Every NF row of the note gets the key, so row 0 has it in whatever order the grid sorts.
    // Clearing NOTAS keeps an earlier justification from opening the dialog.
    adminExecute(QStringLiteral("update dbo.nota_despacho_notafiscal set cd_danfe = :chave, notas = null "
                                "where cod_grupoempresa = 1 and numero_nd = :nd"),
                 {chave, numero});
    QStringList paginas;
    const auto abridor = AbridorPaginasWeb();
    AbridorPaginasWeb() = [&paginas](const QString& url) { paginas << url; };
    // Puts the real opener back even when an ASSERT leaves the test early. The replacement refers
    // to the local list and must not outlive it.
    const auto restaura = qScopeGuard([abridor] { AbridorPaginasWeb() = abridor; });
    RetornoPesquisa1 = QStringLiteral("1");
    RetornoPesquisa2 = QString::number(numero);
    tela->CarregaND();

    user::doubleClickGridRow(grade("DBGrid_NotaFiscal"), 0);
    // Exactly one page for one double-click; the fatal form also protects the front() calls below
    // from an empty list.
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas.front().contains(QStringLiteral("nfe/danfe.aspx"))) << paginas.front().toStdString();
    EXPECT_TRUE(paginas.front().endsWith(QStringLiteral("&chext=") + chave));
    EXPECT_FALSE(justificativa()) << "a row without a repeated-NF note shows no justification";
}

}  // namespace
