// The airlines' miscellaneous services as a clerk keeps them: a service and two validities of its
// routes typed on the real screen with the reason asked, each change logged with its route and
// its own validity, a validity chosen in the panel, a whole validity deleted, and the screen the
// carrier opens for consultation only.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPointer>
#include <QTabWidget>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UCadMotivo.h"
#include "forms/UListaDetalhe.h"
#include "forms/ULogAlteracao.h"
#include "forms/UPesqSimples.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UCadTarifaAWBExpressaVARIG.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Both tests share this fixture: the helpers drive the form as a user would, while valor() and
// runScript() look at the database behind it. The dialogs are modal, so their answers are armed on
// the hook before the click that opens them.
class ServicosDiversosAWBTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        // The session has to exist before the rights and the script below, which act on it.
        SessaoTest::SetUp();
        RegistraFormsTarifas();
        RegistraFormsPesquisa();
        RegistraFormsMotivo();
        todosDireitosNivel3("Tarifa", "Expresso AWB - VARIG");
        LimpaRetornoPesquisa(1, 10);
        // log() is compared whole after the first save, so leftover log rows would break it. Both
        // tests name their services with the TESTE prefix, which is what this clean-up relies on.
        runScript("delete from tarifario.tarifario_alteracoes where tarifario = 'EMG';"
                  "delete from dbo.tarawbexpressavarig where ds_servicotransp like 'TESTE%';");
    }
    void TearDown() override
    {
        // The pointer is null when the form was never opened or is already destroyed, so a test
        // may stop before abre().
        if (tela)
            tela->close();
        // Work left pending by the close runs here, while the session the form uses is still up.
        user::processEvents();
        SessaoTest::TearDown();
    }
    void abre()
    {
        tela = qobject_cast<TFCadTarifaAWBExpressaVARIG*>(AbreFormularioPorNome(QStringLiteral("TFCadTarifaAWBExpressaVARIG"), false));
        tela->show();
    }
    // Arms the answer to the reason dialog. It must come before the click on Gravar or on a
    // deletion, because that click runs the dialog before it returns. The observation typed here
    // is the text that later closes each log line.
    void respondeMotivo()
    {
        hook.answerDialog(QStringLiteral("TFLogAlteracao"), [](QWidget& janela) {
            auto& dialogo = static_cast<TFLogAlteracao&>(janela);
            dialogo.CB_Motivo->setCurrentIndex(dialogo.CB_Motivo->findText(QStringLiteral("REAJUSTE ANUAL - 1")));
            dialogo.Memo_Observacao->setPlainText(QStringLiteral("TABELA 2027"));
            user::click(dialogo.Btn_OK);
            return dialogo.result();
        });
    }
    // Adds one route through the form, from Incluir to Gravar. The validity and the minimum are
    // cleared first so that typing does not add to a value already in the field.
    void rota(const char* origem, const char* destino, const char* vigencia, const char* minima)
    {
        user::click(tela->Rotas->Incluir);
        user::typeText(tela, QStringLiteral("DbEdt_Origem"), QLatin1String(origem));
        user::typeText(tela, QStringLiteral("DbEdt_Destino"), QLatin1String(destino));
        user::clearText(tela->findChild<QWidget*>(QStringLiteral("DbEdt_Vigencia")));
        user::typeText(tela, QStringLiteral("DbEdt_Vigencia"), QLatin1String(vigencia));
        user::clearText(tela->findChild<QWidget*>(QStringLiteral("DbEdt_TX_MINIMA")));
        user::typeText(tela, QStringLiteral("DbEdt_TX_MINIMA"), QLatin1String(minima));
        respondeMotivo();
        user::click(tela->Rotas->Gravar);
    }
    // Gives the log as one string in the order it was written, with rows parted by "|", such as "I
    // CAN GRU-CNF 01/01/2027 TABELA 2027". concat_ws drops null fields, so a missing value
    // shortens the line instead of emptying it.
    QString log()
    {
        return valor(QStringLiteral("select string_agg(concat_ws(' ', tipo_iae, sig_grupocliente, sig_origem || '-' || sig_destino, "
                                    "to_char(vigencia, 'DD/MM/YYYY'), observacao), '|' order by id) "
                                    "from tarifario.tarifario_alteracoes where tarifario = 'EMG'"))
            .toString();
    }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }
    QPointer<TFCadTarifaAWBExpressaVARIG> tela;
};

TEST_F(ServicosDiversosAWBTest, ServicoERotasDigitadosComMotivoELogPorVigencia)
{
    abre();
    user::click(tela->Incluir);
    EXPECT_FALSE(tela->PageControl1->isTabVisible(tela->PageControl1->indexOf(tela->TabSheet2)))
        << "only the service's tab while it is typed";
    user::typeText(tela, QStringLiteral("DbEdt_Servico"), QStringLiteral("teste expresso"));
    user::typeText(tela, QStringLiteral("DbEdt_Transportadora"), QStringLiteral("CAN"));
    user::clearText(tela->findChild<QWidget*>(QStringLiteral("DbEdt_ADVALOREM")));
    user::typeText(tela, QStringLiteral("DbEdt_ADVALOREM"), QStringLiteral("0,3"));
    // The service's own save asks for the reason too, not just those of its routes.
    respondeMotivo();
    user::click(tela->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // The name was typed in lower case and is looked up in capitals, so this also checks that it
    // is stored that way.
    const int id = valor(QStringLiteral("select id_servicotransp from dbo.tarawbexpressavarig where ds_servicotransp = 'TESTE EXPRESSO'"))
                       .toInt();
    ASSERT_GT(id, 0);
    // A service has no route or validity of its own: its log row carries DIV-DIV and today's date.
    EXPECT_EQ(log(), QStringLiteral("I CAN DIV-DIV %1 TABELA 2027").arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));

    tela->PageControl1->setCurrentWidget(tela->TabSheet2);
    // Three routes over two validities: CNF and SSA in 2026, CNF again in 2027. Hence three detail
    // rows below but two entries in the panel.
    rota("GRU", "CNF", "01/01/2026", "50");
    rota("GRU", "SSA", "01/01/2026", "60");
    rota("GRU", "CNF", "01/01/2027", "55");
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.tarawbexpressavarigdetalhe where id_servicotransp = :s"), {id}).toInt(), 3);

    // The panel offers the validities newest first (the saves brought them); a validity with no
    // place typed shows its first route.
    ASSERT_EQ(tela->cbx_vigencia->count(), 2);
    EXPECT_EQ(tela->cbx_vigencia->itemText(0), QStringLiteral("01/01/2027"));
    // Index 1 is 01/01/2026, the older of the two, which holds both CNF and SSA.
    tela->cbx_vigencia->setCurrentIndex(1);
    user::click(tela->btnAtualizar);
    EXPECT_EQ(tela->Rotas->Qry->recordCount(), 1);
    EXPECT_EQ(tela->Rotas->Qry->fieldByName(QStringLiteral("SIG_DESTINO")).asString(), QStringLiteral("CNF"));
    EXPECT_EQ(tela->cbx_destino->count(), 2) << "the validity's destinations are offered";
    // With the destination filled in, the same validity now gives the SSA route, known by its
    // minimum of 60 against 50 for CNF.
    tela->cbx_destino->setEditText(QStringLiteral("SSA"));
    user::click(tela->btnAtualizar);
    EXPECT_EQ(tela->Rotas->Qry->fieldByName(QStringLiteral("TX_MINIMA")).asCurrency(), korv::db::Currency(60));

    // "Excluir Vigência" takes every route of the row's validity, one log row each.
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão"), QMessageBox::Yes);
    respondeMotivo();
    // The row shown is SSA's, yet CNF of the same validity goes with it. What stays is the 2027
    // route, read back as "CNF27".
    user::click(tela->btnExcluirVigencia);
    EXPECT_EQ(valor(QStringLiteral("select string_agg(sig_destino || to_char(vigencia, 'YY'), ',') from dbo.tarawbexpressavarigdetalhe "
                                   "where id_servicotransp = :s"),
                    {id})
                  .toString(),
              QStringLiteral("CNF27"));
    EXPECT_EQ(tela->cbx_vigencia->count(), 1);
    // Either order of the two deletions is accepted, since the test does not depend on which route
    // goes first.
    EXPECT_TRUE(log().endsWith(QStringLiteral("|E CAN GRU-CNF 01/01/2026 TABELA 2027|E CAN GRU-SSA 01/01/2026 TABELA 2027"))
                || log().endsWith(QStringLiteral("|E CAN GRU-SSA 01/01/2026 TABELA 2027|E CAN GRU-CNF 01/01/2026 TABELA 2027")))
        << log().toStdString();
    // The 2027 route was logged under its own date, not under that of the routes saved before it.
    EXPECT_TRUE(log().contains(QStringLiteral("I CAN GRU-CNF 01/01/2027")));
}

// The refusals are checked on the stored procedure itself, without the form, so they hold for
// callers other than the screen. The single route accepted here is then what the consultation
// shows.
TEST_F(ServicosDiversosAWBTest, RotasRecusadasEConsultaDaTransportadora)
{
    runScript("insert into dbo.tarawbexpressavarig (sig_transportadora, ds_servico, ds_servicotransp) values ('CAN', 'TESTE', 'TESTE CONSULTA');");
    const int id = valor(QStringLiteral("select id_servicotransp from dbo.tarawbexpressavarig where ds_servicotransp = 'TESTE CONSULTA'"))
                       .toInt();
    // The validity goes into the SQL as written, so the caller passes either a quoted date or the
    // bare word null. The service id is bound, and the destination is always CNF.
    const auto chama = [&](const QString& tipo, const QString& origem, const QString& vigencia) {
        main().execute(QStringLiteral("select dbo.stored_iae_tarawbexpressavarigdetalhe('%1', :s, '%2', 'CNF', %3, null, 10, null, "
                                      "null, null, null, null, null, null, null, null, null, null)")
                           .arg(tipo, origem, vigencia),
                       {id});
    };
    struct Caso {
        const char* origem;
        const char* vigencia;
        const char* mensagem;
    };
    // Each case spoils one argument: an unknown origin with a good date, then a good origin with
    // no date.
    const Caso casos[] = {
        {"ZZZ", "'2026-01-01'", "Sigla Aérea ZZZ não Existe."},
        {"GRU", "null", "Vigência não informada."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        try {
            chama(QStringLiteral("I"), QLatin1String(caso.origem), QLatin1String(caso.vigencia));
            // Reached only when the procedure raised nothing, which is the failure being looked
            // for.
            ADD_FAILURE() << "accepted";
        } catch (const korv::db::DbError& erro) {
            EXPECT_EQ(erro.message(), QString::fromUtf8(caso.mensagem));
        }
    }
    // This first call must succeed: it makes the repeat below a duplicate and leaves the one row
    // counted in the consultation.
    chama(QStringLiteral("I"), QStringLiteral("GRU"), QStringLiteral("'2026-01-01'"));
    EXPECT_THROW(chama(QStringLiteral("I"), QStringLiteral("GRU"), QStringLiteral("'2026-01-01'")), korv::db::DbError)
        << "the same route and validity twice";

    // The carrier's button: the service shown, nothing can be changed until the next search.
    abre();
    tela->CarregaTarifaServicoDiverso(id);
    EXPECT_EQ(tela->DBE_SiglaCia->text(), QStringLiteral("CAN"));
    EXPECT_EQ(tela->Rotas->Qry->recordCount(), 1);
    // The object name in the message tells which button was left enabled, as the loop checks them
    // all in one run.
    for (QPushButton* botao : {tela->Incluir, tela->Alterar, tela->Excluir, tela->Rotas->Incluir, tela->Rotas->Alterar,
                               tela->Rotas->Excluir, tela->btnExcluirVigencia, tela->btnImportar})
        EXPECT_FALSE(botao->isEnabled()) << botao->objectName().toStdString();
}

}  // namespace
