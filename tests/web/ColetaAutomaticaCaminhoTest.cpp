// The clerk's path of the automatic pick-ups, through the widgets only: a client's model with one
// time on tomorrow's weekday is kept from SAC > Coleta Automática, tomorrow is generated and
// printed from SAC > Gerar e Imprimir Coleta Automática against the stand-in report service and
// printer, and the pick-up report of the period lists the generated order and is saved as PDF
// from its preview.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "forms/UListaDetalhe.h"
#include "forms/UPesqSimples.h"
#include "pickups/tela/UCadColetaAutomatica.h"
#include "pickups/tela/UCadColetaAutomaticaGerarImprimir.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "pickups/tela/URelColeta.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/report/Saida.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"
#include "tests/support/ImpressoraTeste.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

namespace user = korv::ui::user;

// Fixture that leaves one kind of pick-up data to be found: SetUp empties the pick-up tables, logs
// ANA in with her rights, and registers a one-row dataset as the level 1 menu query. That dataset
// stays in a member because only a raw pointer to it is registered, so it must outlive every
// screen the test opens.
class ColetaAutomaticaCaminhoTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        entraNoBanco(main(), 1, QStringLiteral("ANA"));
        EmiteCredencialWeb(1, QStringLiteral("ANA"), QStringLiteral("sessao"));
        CriaTabelasSessao(&main());
        SiglaGrupoEmpresa = QStringLiteral("SAO");
        // The tables are emptied whole because the test later reads dbo.coleta with no where
        // clause and expects a single order. The unnest turns one select into three rights rows,
        // one per button, and rows already there are left alone.
        runScript("delete from dbo.coleta_automatica_geracao; delete from dbo.coleta_log; delete from dbo.coletadestino;"
                  "delete from dbo.coleta; delete from dbo.coleta_auto_modelo;"
                  "insert into dbo.acessonivel3btn select 1, 'ANA', 'OPERACIONAL', 'SAC', 'Coleta Automática', b, 'S' "
                  "  from unnest(array['Incluir', 'Alterar', 'Excluir']) b on conflict do nothing;");
        // Rights are reloaded after the insert above; in the other order the three new rows would
        // come too late for this load.
        RecarregaDireitosSessao(&main());
        // The value matches the 'OPERACIONAL' of the rights rows inserted above, so the two must
        // be changed together.
        m_nivel1 = std::make_unique<korv::db::Dataset>(&main(), QStringLiteral("select 'OPERACIONAL'::varchar(20) as desc_nivel1"));
        m_nivel1->open();
        DefineQryAcessoMenuNivel1(m_nivel1.get());
        RegistraFormsColeta();
        RegistraFormsPesquisa();
    }
    void TearDown() override
    {
        // The registered pointer is dropped before the dataset is freed, and the dataset before
        // the base class tears down, since it was opened on main().
        DefineQryAcessoMenuNivel1(nullptr);
        m_nivel1.reset();
        ServicoWebTest::TearDown();
    }
    QString texto(const char* sql) { return korv::db::valueToString(main().queryValue(QString::fromUtf8(sql))); }
    // A fatal assertion inside a helper ends only the helper: the failure is recorded with the
    // messages' text, but the calling test goes on.
    void semMensagens() { ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString(); }
    std::unique_ptr<korv::db::Dataset> m_nivel1;
};

TEST_F(ColetaAutomaticaCaminhoTest, ModelKeptTomorrowGeneratedPrintedAndReported)
{
    const QDate amanha = QDate::currentDate().addDays(1);
    {
        QPointer<TFCadColetaAutomatica> tela =
            qobject_cast<TFCadColetaAutomatica*>(AbreFormularioPorNome(QStringLiteral("TFCadColetaAutomatica"), false));
        tela->show();
        // The answer to the search dialog is queued before the click that opens it.
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("11222333000181"));
        user::click(tela->SB_PesqCliente);
        user::click(tela->Incluir);
        user::typeText(tela, QStringLiteral("DBEdt_Contato"), QStringLiteral("MARIA"));
        user::click(tela->Gravar);
        user::click(tela->btnDiasSemana);
        // Qt numbers the days from Monday 1 to Sunday 7, so the remainder by 7 gives the grid row:
        // Sunday 7 becomes 0, Monday stays 1 and Saturday stays 6.
        user::pickGridRow(tela->Semanas->Grade, amanha.dayOfWeek() % 7);  // Sunday first
        user::click(tela->btnHorarios);
        user::click(tela->Horarios->Incluir);
        auto* hora = user::control<QLineEdit>(tela, QStringLiteral("dbedt_Horario"));
        user::clearText(hora);
        user::typeText(hora, QStringLiteral("10:15:00"));
        // Radio options are picked by position here and on the next line, so reordering the
        // buttons of either group would change what is saved.
        user::click(user::control<korv::ui::DBRadioGroup>(tela, QStringLiteral("DBRg_AtivoHorario"))->button(0));
        user::click(user::control<korv::ui::DBRadioGroup>(tela, QStringLiteral("DBRg_PagadorHorario"))->button(3));
        user::click(tela->Horarios->Gravar);
        semMensagens();
        user::click(tela->Sair);
    }
    {
        // No date is entered on this screen: the test relies on tomorrow being the date it
        // proposes, which is the weekday the model was given.
        auto* tela = new TFCadColetaAutomaticaGerarImprimir;
        tela->show();
        korvtest::ImpressoraTeste impressora;
        user::click(tela->Executar);
        // One time was kept for one client, hence one order. The messages are cleared next so that
        // the check after printing sees only what printing says.
        EXPECT_EQ(hook.messages(), QStringList{QString::fromUtf8("Geração Finalizada com Sucesso !!!\r1 Coleta(s) gerada(s).")});
        hook.clear();
        user::click(tela->Imprimir);
        semMensagens();
        EXPECT_EQ(impressora.chamadas().size(), 1);
        user::click(tela->Sair);
    }
    // The three columns are joined into one text: 10:15 from the model's time, S for printed and L
    // for the status.
    EXPECT_EQ(texto("select to_char(data_hora_para_coleta, 'HH24:MI') || impressa || status from dbo.coleta"),
              QStringLiteral("10:15SL"));

    auto* relatorio = new TFRelColeta;
    relatorio->show();
    user::pressKey(relatorio->EdtPeriodo, Qt::Key_Backspace);
    // Twenty digits are typed: today, tomorrow and 2359. On 5 March 2026 that is 05032026,
    // 06032026, 2359, so an order for tomorrow at 10:15 falls inside the period.
    user::typeText(relatorio->EdtPeriodo, QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) +
                                              amanha.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral("2359"));
    const QString pdf = pasta.filePath(QStringLiteral("coletas.pdf"));
    // The handler is set before Imprimir is clicked and runs while the preview is up; it queues
    // the file name before clicking export, which asks for it. The cast to a reference throws if
    // another window turns up.
    hook.answerDialog(QStringLiteral("TFPreviewRelatorio"), [&](QWidget& janela) {
        hook.answerNextFileName(pdf);
        user::click(dynamic_cast<korv::report::TFPreviewRelatorio&>(janela).Btn_Exportar);
        return 0;
    });
    user::click(relatorio->Imprimir);
    semMensagens();
    QFile arquivo(pdf);
    // Opening fails if the export saved nothing, and the signature then tells a PDF from other
    // content.
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arquivo.read(5) == "%PDF-");
    relatorio->close();
}

}  // namespace
