// The client screen's operational tab: its inner pages are open only with the commercial
// agreement right, for new and saved clients alike, while the contacts follow the edit state
// alone; "Bloqueia Emissão de Coleta" (under the credit right) saves the negation of the
// pick-up permission; the ND observation fills a blank billing street type; the configuration
// list of the billing party shows what Add wrote for the client itself; the responsibles are
// added and removed at once, a refusal told in the procedure's message.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QPointer>
#include <QTabWidget>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadCliente.h"
#include "parties/UCadClienteOperacional.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

const QString kCampineira = QStringLiteral("33987654000100");
const QString kBanco = QStringLiteral("60123456000170");

class ClienteOperacionalTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        todosDireitosNivel3(QStringLiteral("Cadastro"), QStringLiteral("Cliente"));
        LimpaRetornoPesquisa(1, 10);
        runScript("delete from dbo.cliente_configuracao; delete from dbo.cliente_usuario_responsavel_monitoramento;"
                  "delete from dbo.cliente_usuario_responsavel_relacaocarga;"
                  "update dbo.cliente set cod_cnpj_cpf_cob = '60123456000170', permite_emissao_coleta = true, "
                  "  observacao_nd = null, end_cob_log = null where codigo_cnpj_cpf = '33987654000100';");
    }
    void TearDown() override
    {
        if (m_tela)
            m_tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    void daDireito(const char* nome)
    {
        todosDireitosNivel4(QStringLiteral("Cadastro"), QStringLiteral("Cliente"), QString::fromUtf8(nome));
    }
    TFCadCliente& abre(const QString& cnpj = kCampineira)
    {
        m_tela = qobject_cast<TFCadCliente*>(AbreFormularioPorNome(QStringLiteral("TFCadCliente"), false));
        m_tela->CnpjCpfPesquisa = cnpj;
        m_tela->PesquisarClick();
        return *m_tela;
    }
    void pagina(QWidget* qual) { m_tela->pgCtrlOutros->setCurrentWidget(qual); }
    QString mensagens() const { return hook.messages().join('|'); }
    QString coluna(const char* campo)
    {
        return korv::db::valueToString(valor(QStringLiteral("select %1::text from dbo.cliente where codigo_cnpj_cpf = :c")
                                                 .arg(QLatin1String(campo)),
                                             {kCampineira}));
    }
    QPointer<TFCadCliente> m_tela;
};

TEST_F(ClienteOperacionalTest, InnerPagesNeedTheAgreementRightWhileContactsFollowTheEditState)
{
    auto& tela = abre();
    EXPECT_FALSE(tela.gbInfDiv->isEnabled()) << "browsed";
    EXPECT_FALSE(tela.Edit("FONE1")->isEnabled());
    user::click(tela.Alterar);
    EXPECT_FALSE(tela.gbInfDiv->isEnabled()) << "changed, without the right";
    EXPECT_TRUE(tela.Edit("FONE1")->isEnabled());
    EXPECT_TRUE(tela.Edit("EMAIL_CTE")->isEnabled());
    user::click(tela.Cancelar);
    user::click(tela.Incluir);
    EXPECT_FALSE(tela.gbInfDiv->isEnabled()) << "new, without the right";
    EXPECT_TRUE(tela.Edit("CONTATO3")->isEnabled());
    user::click(tela.Cancelar);

    tela.close();
    daDireito("Acordo Comercial");
    auto& comDireito = abre();
    EXPECT_TRUE(comDireito.gbInfDiv->isEnabled()) << "browsed, with the right";
    const QStringList paginas{"Configuração / Parametrização de ND's", "Documentos Exigidos Pelo Cliente", "E-Mails",
                              "Apólice de Seguro", "Conteúdo && Embalagens", "Nomes de Fantasia", "Transportadoras",
                              "Posto Avançado Bancário", "Especificações", "Monitoramento", "Configurações"};
    QStringList vistas;
    for (int i = 0; i < comDireito.pgCtrlOutros->count(); ++i)
        vistas << comDireito.pgCtrlOutros->tabText(i);
    EXPECT_EQ(vistas, paginas);
}

TEST_F(ClienteOperacionalTest, PickUpBlockSavesTheNegationAndObservationFillsTheBillingStreetType)
{
    daDireito("Acordo Comercial");
    abre();
    EXPECT_TRUE(m_tela->ckBloqueiaColeta->isHidden()) << "only with the credit right";
    m_tela->close();
    daDireito("Credito");
    auto& tela = abre();
    user::click(tela.Alterar);
    ASSERT_FALSE(tela.ckBloqueiaColeta->isHidden());
    EXPECT_FALSE(tela.ckBloqueiaColeta->isChecked());
    user::click(tela.ckBloqueiaColeta);
    user::typeText(tela.Edit("OBSERVACAO_ND"), QStringLiteral("entregar na doca 3"));
    tela.Edit("FONE1")->setFocus();
    user::processEvents();
    user::typeText(tela.Edit("EMAIL_CTE"), QStringLiteral(" CTe@Campineira.EXAMPLE "));
    user::click(tela.Gravar);
    ASSERT_TRUE(mensagens().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(coluna("permite_emissao_coleta"), QStringLiteral("false"));
    EXPECT_EQ(coluna("observacao_nd"), QStringLiteral("ENTREGAR NA DOCA 3"));
    EXPECT_EQ(coluna("end_cob_log"), coluna("endereco_log")) << "the client's street type, the billing one blank";
    EXPECT_EQ(coluna("email_cte"), QStringLiteral("cte@campineira.example"));
    EXPECT_TRUE(tela.ckBloqueiaColeta->isChecked()) << "shown as saved";

    user::click(tela.Alterar);
    user::click(tela.ckBloqueiaColeta);
    user::click(tela.Gravar);
    EXPECT_EQ(coluna("permite_emissao_coleta"), QStringLiteral("true"));
}

TEST_F(ClienteOperacionalTest, ConfigurationListOfTheBillingPartyShowsWhatAddWrote)
{
    runScript("insert into dbo.cliente_configuracao (cod_cnpj_cpf, id_config) "
              "select '60123456000170', id_config from dbo.cliente_configuracao_tipo where cd_config = 'PALETIZACAO'");
    daDireito("Acordo Comercial");
    auto& tela = abre();
    TConfiguracoesCliente& config = *tela.Configuracoes;
    pagina(&config);
    EXPECT_EQ(config.Qry_Configuracao->recordCount(), 1) << "the billing party's own";
    EXPECT_FALSE(config.Bit_IncluiConfiguracao->isEnabled()) << "only while the client is typed";
    user::click(tela.Alterar);
    ASSERT_TRUE(config.Bit_IncluiConfiguracao->isEnabled());
    config.cbTipoConfiguracao->setCurrentIndex(config.cbTipoConfiguracao->findText(QStringLiteral("AGENDAMENTO DE ENTREGA"),
                                                                                   Qt::MatchStartsWith));
    user::click(config.Bit_IncluiConfiguracao);
    ASSERT_TRUE(mensagens().isEmpty()) << mensagens().toStdString();
    ASSERT_EQ(config.Qry_Configuracao->recordCount(), 2) << "the new row is listed";
    ASSERT_TRUE(config.Qry_Configuracao->locate(QStringLiteral("CD_CONFIG"), QStringLiteral("AGENDAMENTO DE ENTREGA")));
    EXPECT_EQ(config.Qry_Configuracao->fieldByName(QStringLiteral("COD_CNPJ_CPF")).asString(), kCampineira);

    user::click(config.Bit_IncluiConfiguracao);
    EXPECT_EQ(mensagens(), QStringLiteral("Configuração já cadastrada para este cliente."));
    EXPECT_EQ(config.Qry_Configuracao->recordCount(), 2);

    ASSERT_TRUE(config.Qry_Configuracao->locate(QStringLiteral("CD_CONFIG"), QStringLiteral("PALETIZACAO")));
    user::click(config.Bit_ExcluiConfiguracao);
    EXPECT_EQ(valor("select count(*) from dbo.cliente_configuracao where cod_cnpj_cpf = :c", {kBanco}).toInt(), 0)
        << "the row removed is the one selected, of its own client";
    EXPECT_EQ(config.Qry_Configuracao->recordCount(), 1);
    user::click(tela.Cancelar);
}

TEST_F(ClienteOperacionalTest, ResponsiblesAreAddedAndRemovedAtOnce)
{
    daDireito("Acordo Comercial");
    auto& tela = abre();
    TMonitoramentoCliente& monitor = *tela.Monitoramento;
    pagina(&monitor);
    EXPECT_GE(monitor.Painel.Usuarios->findText(QStringLiteral("ADMIN")), 0);
    EXPECT_FALSE(monitor.Painel.Incluir->isEnabled());
    user::click(tela.Alterar);
    for (auto* lista : {&monitor.Painel, &monitor.RelacaoCarga}) {
        hook.clear();
        lista->Usuarios->setCurrentIndex(lista->Usuarios->findText(QStringLiteral("ADMIN")));
        user::click(lista->Incluir);
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().toStdString();
        EXPECT_EQ(lista->Qry->recordCount(), 1);
        user::click(lista->Incluir);
        EXPECT_EQ(mensagens(), QStringLiteral("Usuário ADMIN já é responsável por este cliente."));
        EXPECT_EQ(lista->Qry->recordCount(), 1);
    }
    user::click(monitor.Painel.Excluir);
    EXPECT_EQ(monitor.Painel.Qry->recordCount(), 0);
    EXPECT_EQ(valor("select count(*) from dbo.cliente_usuario_responsavel_relacaocarga where codigo_cnpj_cpf = :c",
                    {kCampineira}).toInt(), 1)
        << "the other list keeps its own";
    user::click(tela.Cancelar);
}

}  // namespace
