// A clerk's day with a requisition, only through the screens' widgets: it is converted into the
// AWB the airline issued, its flight is confirmed, the AWB is found again under its new number,
// its RCC previewed and its cargo list mailed (through the web application) to the agent.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTemporaryDir>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UWeb.h"
#include "airwaybills/tela/UCadAWB.h"
#include "airwaybills/tela/UCadConfirmaVoo.h"
#include "airwaybills/tela/URegistroFormsAWB.h"
#include "airwaybills/tela/UfrmAwbRequisicao.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/airwaybills/FixturaAWB.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"
#include "tests/web/ServicoWebTeste.h"
#include "tracking/URegistroFormsAcompanhamento.h"

namespace user = korv::ui::user;

namespace {

// Drives the requisition, flight confirmation and AWB screens in sequence against one test
// database, with a local web server standing by for the mailing. The fixture seeds the data and
// starts the server; each step of the test then depends on the rows left by the step before.
// Dialogs and messages go through the inherited hook, so a dialog's answer must be registered
// before the click that opens it.
class BalcaoRequisicaoAWBTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsAWB();
        RegistraFormsAcompanhamento();
        todosDireitosNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento AWB"));
        // REX is deleted before being inserted so the script can run again. Emptying tblsmtpmail
        // leaves the final select with only this test's mail. The update that ties REC to REX has
        // an effect only if the REC row already exists.
        runScript(awbtest::fixturaTarifas() + awbtest::fixturaNotas() +
                  "delete from dbo.tblsmtpmail; delete from dbo.awb_confirmacao_voo;"
                  "delete from dbo.agente where sigla = 'REX';"
                  "insert into dbo.agente (sigla, nome, mail) values ('REX', 'AGENTE RECIFE', 'recife@agente.test');"
                  "update dbo.siglaaerea set sig_competencia = 'REX' where sigla = 'REC';"
                  "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, tp_awb, qtdevolumes, peso_real, "
                  "  peso_taxado, status) values ('R555', 'CAR', 'GRU', 'REC', 'R', 7, 130, 130, 'L');"
                  "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) values "
                  "  ('R555', 'CAR', 1, 9003), ('R555', 'CAR', 1, 9004);");
        defineSenha(1, QStringLiteral("OPERADOR"), QStringLiteral("SEGREDO"));
        QDir(m_web.path()).mkpath(QStringLiteral("web"));
        servidor.inicia(database().applicationConnInfo(), m_web.filePath(QStringLiteral("web")));
        UrlBaseWeb = UrlBaseWebAlternativa = servidor.base();
        // Uses the same user and password that defineSenha stored above, and comes after both base
        // URLs point at the local server.
        EmiteCredencialWeb(1, QStringLiteral("OPERADOR"), QStringLiteral("SEGREDO"));
    }
    void TearDown() override
    {
        // The server was given this database's connection data, so it stops before the base class
        // tears the session down.
        servidor.para();
        SessaoTest::TearDown();
    }
    std::string msgs() const { return hook.messages().join(QLatin1Char('|')).toStdString(); }

    // Declared before servidor because members are destroyed in reverse order: the folder outlives
    // the server that uses it.
    QTemporaryDir m_web;
    webtest::ServidorWebTeste servidor;
};

TEST_F(BalcaoRequisicaoAWBTest, ConverteConfirmaVooImprimeRCCEEnviaRelacao)
{
    {
        TfrmAwbRequisicao conversao;
        conversao.show();
        user::typeText(conversao.EDT_REQUISICAO, QStringLiteral("R555"));
        user::typeText(conversao.EDT_TRANSPORTADORA, QStringLiteral("car"));
        user::click(conversao.Pesquisar);
        // The seeded requisition sets no service, hence this label.
        EXPECT_EQ(conversao.lblServicoAWB->text(), QStringLiteral("SERVIÇO NÃO INFORMADO"));
        user::typeText(conversao.edt_Awb, QStringLiteral("5550077"));
        user::click(conversao.Executar);
        // Fatal on failure, since every later step looks for 5550077.
        ASSERT_TRUE(hook.messages().contains(QStringLiteral("AWB Nr. 5550077 gerado com sucesso!"))) << msgs();
    }

    // QPointer does not own the form; it only turns null if the form is destroyed.
    QPointer<TFCadConfirmaVoo> voo = new TFCadConfirmaVoo;
    voo->show();
    user::typeText(voo->EDT_AWB, QStringLiteral("5550077"));
    user::typeText(voo->EDT_TRANSPORTADORA, QStringLiteral("CAR"));
    user::click(voo->BitBtn1);
    user::typeText(voo->Edt_Vol, QStringLiteral("7"));
    user::typeText(voo->Edt_Voo, QStringLiteral("1001"));
    // Day, month, four-digit year, hour and minute without separators: departure at 10:30, arrival
    // at 13:05 the same day.
    user::typeText(voo->Edt_Partida, QStringLiteral("201220261030"));
    user::typeText(voo->Edt_Chegada, QStringLiteral("201220261305"));
    user::click(voo->Executar);
    ASSERT_TRUE(hook.messages().contains(QStringLiteral("Confirmação de Vôo Atualizada."))) << msgs();
    user::click(voo->Sair);
    user::processEvents();

    TFCadAWB tela;
    tela.show();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAwb"), QStringLiteral("5550077"));
    user::click(tela.Pesquisar);
    // The two rows are notes 9003 and 9004, seeded under R555, so the conversion must have carried
    // them to the new number.
    ASSERT_EQ(tela.DBGrid_Nivel1->model()->rowCount(), 2) << msgs();
    tela.PageControl1->setCurrentWidget(tela.TabVoo);
    EXPECT_EQ(tela.GridVoo->model()->rowCount(), 1) << "the confirmed flight";

    bool previa = false;
    hook.answerDialog(QStringLiteral("TFPreviewRelatorio"), [&](QWidget&) {
        previa = true;
        return int(QDialog::Accepted);
    });
    user::click(tela.Rel_RCC);
    EXPECT_TRUE(previa) << msgs();

    user::click(tela.spEmail);
    // The recipient comes from REC, the destination, through its sig_competencia REX to that
    // agent's mail. The semicolon belongs to recipient_to; the bar is the concat_ws separator.
    EXPECT_EQ(valor("select concat_ws('|', recipient_to, subject) from dbo.tblsmtpmail").toString(),
              QStringLiteral("recife@agente.test;|CAR-5550077 Trecho: GRU/REC")) << msgs();
}

}  // namespace
