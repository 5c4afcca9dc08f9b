// A clerk takes a pick-up order on the screen, only through its widgets and the real lookups: the
// payer is in default, a supervisor releases it, the order is saved and opened again.
#include <gtest/gtest.h>

#include <QPointer>

#include "forms/UAutorizacao.h"
#include "forms/UPesqSimples.h"
#include "pickups/tela/UCadColeta.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

class ColetaTelaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsColeta();
        runScript("delete from dbo.coleta_log; delete from dbo.coleta; delete from dbo.titulo_receber;"
                  "insert into dbo.modulousua (cod_grupoempresa, usuario, nome) values (1, 'SUPERV', 'Supervisor') "
                  "  on conflict do nothing;"
                  "insert into dbo.acessonivel4menu values (1, 'SUPERV', 'OPERACIONAL', 'Sac', 'Lançamento Coleta', "
                  "  'Autoriza Inadimplente', 'S') on conflict do nothing;"
                  "insert into dbo.titulo_receber (cod_cnpj_cpf, cod_grupoempresa, numero_fat, dt_vencimento, valor) "
                  "  values ('11222333000181', 1, 501, current_date - 20, 900);");
        defineSenha(1, QStringLiteral("SUPERV"), QStringLiteral("SEGREDO"));
        todosDireitosNivel3(QStringLiteral("Sac"), QStringLiteral("Lançamento Coleta"));
        tela = new TFCadColeta;
        tela->show();
    }
    void TearDown() override
    {
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    void respondeAutorizacao()
    {
        hook.answerDialog("TFAutorizacao", [](QWidget& janela) {
            auto& dialogo = dynamic_cast<TFAutorizacao&>(janela);
            dialogo.Edt_Grupo->setText(QStringLiteral("1"));
            dialogo.Ed_Usuario->setText(QStringLiteral("SUPERV"));
            dialogo.Ed_Senha->setText(QStringLiteral("SEGREDO"));
            dialogo.Memo->setPlainText(QStringLiteral("CLIENTE PAGOU HOJE"));
            user::click(dialogo.BtnOkEstorno);
            return dialogo.result();
        });
    }
    QPointer<TFCadColeta> tela;
};

TEST_F(ColetaTelaTest, ClerkTakesAnOrderOfADefaultingPayerReleasedBySupervisor)
{
    user::click(tela->Incluir);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("11222333000181"));
    user::click(tela->SB_PesqRemetente);
    EXPECT_TRUE(tela->EdtNomeRemetente->text().startsWith(QStringLiteral("ACME COMPONENTES ELE")));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("11222333000262"));
    user::click(tela->SB_PesqDestinatario);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesSiglaAerea"), QStringLiteral("CNF"));
    user::click(tela->SB_PesqSiglaDestino);
    user::typeText(tela->DbEdt_Volume, QStringLiteral("3"));
    user::typeText(tela->DbEdt_Peso, QStringLiteral("12,5"));
    user::typeText(tela->DbEdt_Valor, QStringLiteral("1500"));
    user::typeText(tela->DBCb_Conteudo->lineEdit(), QStringLiteral("ELETRONICOS"));
    user::typeText(tela->DBCb_Embalagem->lineEdit(), QStringLiteral("CAIXA"));
    user::typeText(tela->DbEdt_Contato, QStringLiteral("MARIA"));
    user::typeText(tela->DbEdt_Observacao, QStringLiteral("RETIRAR NA DOCA 3"));
    const QString amanha = QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
    user::typeText(tela->DbEdt_DataColeta, amanha + QStringLiteral(" 14:00"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QStringLiteral("1"));
    user::click(tela->SB_Modal);
    EXPECT_EQ(tela->EdtModal->text(), QStringLiteral("AÉREO"));
    user::typeText(tela->EdtCidadeColeta, QStringLiteral("SAO PAULO"), false);
    user::typeText(tela->EdtUFColeta, QStringLiteral("SP"));
    user::typeText(tela->EdtCidadeColeta, QStringLiteral("SAO PAULO"));
    EXPECT_EQ(tela->CbCompetencia->currentText(), QStringLiteral("GRU"));

    // The payer is in default: the first Gravar shows the open invoices and writes nothing.
    user::click(tela->Gravar);
    EXPECT_TRUE(tela->PnlInadimplente->isVisible());
    EXPECT_EQ(tela->DBGridFaturas->dataset()->recordCount(), 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.coleta")).toInt(), 0);
    respondeAutorizacao();
    user::click(tela->btnLiberar);
    EXPECT_FALSE(tela->PnlInadimplente->isVisible());
    user::click(tela->Gravar);
    ASSERT_EQ(valor(QStringLiteral("select count(*) from dbo.coleta where status_transacao = 'OK'")).toInt(), 1);
    EXPECT_EQ(tela->LblStatus->text(), QStringLiteral("LIBERADA"));
    EXPECT_TRUE(tela->LblAutorizado->text().startsWith(QStringLiteral("Autorizado por : SUPERV em ")));

    // Leaving asks to print the new order; the key goes back through the registers.
    hook.answerMessageContaining(QStringLiteral("não foi impressa"), QMessageBox::No);
    const QString numero = tela->Documento().Qry_Coleta->fieldByName(QStringLiteral("NUMERO_COLETA")).asString();
    user::click(tela->Sair);
    user::processEvents();
    EXPECT_EQ(RetornoPesquisa1, QStringLiteral("1"));
    EXPECT_EQ(RetornoPesquisa2, numero);

    tela = new TFCadColeta;
    tela->setChaveColeta(1, numero.toInt());
    tela->PesquisarClick(tela);
    EXPECT_EQ(tela->DbEdt_ClienteRem->text(), QStringLiteral("11222333000181"));
    EXPECT_EQ(tela->DbEdt_SiglaDestino->text(), QStringLiteral("CNF"));
    EXPECT_EQ(tela->DbEdt_Observacao->text(), QStringLiteral("RETIRAR NA DOCA 3"));
    EXPECT_EQ(tela->DbEdt_DataColeta->text().left(10), amanha);
    EXPECT_EQ(tela->CbCompetencia->currentText(), QStringLiteral("GRU"));
}

}  // namespace
