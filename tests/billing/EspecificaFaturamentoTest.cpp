// The complementary information of an invoice: the invoice chosen with the invoice lookup, then
// the client's page in the browser window (session, group, invoice and group sigla in that
// order) or the message that the client asks for none.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UWebFrmWB.h"
#include "billing/tela/UEspecificaFaturamento.h"
#include "billing/tela/UPesqComplexaFatura.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Follows one invoice from its lookup to the client's page for complementary information. The test
// changes the client's two settings step by step, the page address and the flag that asks for it
// on invoices, and clicks the same button after each change to see a message or the browser
// window. SetUp registers the forms the screen opens by name and swaps the program's base web
// address, which TearDown puts back. The browser dialog is caught by hook, which reads its address
// and title and returns at once.
class EspecificaFaturamentoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        // The browser engine reads both variables when it starts, so they are set before anything
        // else can bring it up.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsFatura();
        urlAnterior = UrlBaseWeb;
        UrlBaseWeb = QStringLiteral("http://127.0.0.1:9/");
    }
    void TearDown() override
    {
        UrlBaseWeb = urlAnterior;
        delete tela.data();
        user::processEvents();
        SessaoTest::TearDown();
    }
    void escolheFatura(const QString& numero)
    {
        // The lookup is modal and runs inside the click on SB_PesqFatura, so its handler is queued
        // first. It must search before confirming, and it passes the dialog's own result back to
        // the screen.
        hook.answerDialog(QStringLiteral("TFPesqComplexaFatura"), [numero](QWidget& janela) {
            auto& pesquisa = dynamic_cast<TFPesqComplexaFatura&>(janela);
            user::typeText(pesquisa.Edt(1), numero, false);
            user::click(pesquisa.BotaoPesquisa);
            user::click(pesquisa.btnConfirma);
            return pesquisa.result();
        });
        user::click(tela->SB_PesqFatura);
    }
    QPointer<TFEspecificaFaturamento> tela;
    QString urlAnterior;
};

TEST_F(EspecificaFaturamentoTest, PaginaDoClienteOuAMensagem)
{
    tela = new TFEspecificaFaturamento;
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Informações Complementares para Faturamento"));
    EXPECT_FALSE(tela->ExecutarBtn->isEnabled()) << "no invoice chosen yet";

    escolheFatura(QStringLiteral("90001"));
    EXPECT_EQ(tela->edtFatura->text(), QStringLiteral("90001"));
    EXPECT_EQ(tela->edtGrupo->text(), QStringLiteral("1"));
    EXPECT_EQ(tela->EdtCliente->text(), QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA"));
    ASSERT_TRUE(tela->ExecutarBtn->isEnabled());
    hook.answerNextMessage(QMessageBox::Ok);
    user::click(tela->ExecutarBtn);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Este Cliente não Exige Informações Complementares!")});

    // A page kept for the client but not asked on invoices is not opened either.
    runScript("update dbo.cliente set especifica_cliente = 'http://127.0.0.1:9/especifica.aspx?' "
              " where codigo_cnpj_cpf = '11222333000181';");
    // The client row is not rebuilt by this fixture's SetUp, so the guard puts both settings back
    // whichever way the test ends.
    const auto limpa = qScopeGuard([this] {
        runScript("update dbo.cliente set especifica_cliente = null, especifica_cliente_fatura = false "
                  " where codigo_cnpj_cpf = '11222333000181';");
    });
    hook.clear();
    hook.answerNextMessage(QMessageBox::Ok);
    user::click(tela->ExecutarBtn);
    EXPECT_EQ(hook.messages().size(), 1);

    runScript("update dbo.cliente set especifica_cliente_fatura = true where codigo_cnpj_cpf = '11222333000181';");
    hook.clear();
    QString endereco;
    QString titulo;
    hook.answerDialog(QStringLiteral("TFrmWB"), [&](QWidget& janela) {
        endereco = dynamic_cast<TFrmWB&>(janela).Endereco();
        titulo = janela.windowTitle();
        return 0;
    });
    user::click(tela->ExecutarBtn);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    const QString sigla = valor(QStringLiteral("select sigla from dbo.grupoempresa where codigo = 1")).toString();
    EXPECT_EQ(tela->SiglaGrupo, sigla);
    EXPECT_EQ(titulo, QStringLiteral("Informe as Especificações exigidas pelo Cliente"));
    EXPECT_TRUE(endereco.startsWith(QStringLiteral("http://127.0.0.1:9/especifica.aspx?P0="))) << endereco.toStdString();
    // The value of P0 varies with the session, so only the text before it and the text after it
    // are compared. P2, the group, comes before P1, the invoice, and the sigla closes the address.
    EXPECT_TRUE(endereco.endsWith(QStringLiteral("&P2=1&P1=90001&P3=") + sigla)) << endereco.toStdString();
}

}  // namespace
