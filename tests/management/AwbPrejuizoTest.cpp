// The loss justifications of air waybills: one typed for an AWB chosen with the AWB lookup, its
// author stamped by the database, and a search that would replace an unsaved justification.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "airwaybills/tela/URegistroFormsAWB.h"
#include "management/telas/UCadAWBPrejuizo.h"
#include "platform/ui/DBControls.h"
#include "forms/UFuncoesTela.h"
#include "tests/management/GestaoFixture.h"
#include "tests/support/ImprimeQString.h"

namespace {

using namespace gestaotest;

// Gives each test two air waybills, no justifications and the rights to the screen. The tests set
// up the lookup answers first and then click. They read the result from the edits for what is
// shown, from tela.Qry for the record, or from the table itself for what the database stamped.
class AwbPrejuizoTest : public GestaoTest {
protected:
    void SetUp() override
    {
        GestaoTest::SetUp();
        RegistraFormsAWB();
        // Granted before a test opens the screen, whose buttons are checked right after it opens.
        todosDireitosNivel3(S("Tabela"), S("AWBs em Prejuízo - RP"));
        // The justifications are deleted here because the base does not clear this table. The two
        // waybills may already exist from an earlier test and are then kept.
        runScript(S("delete from dbo.awb_prejuizo;"
                    "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, status) values "
                    " ('55500011', 'CAN', 'GRU', 'REC', 'L'), ('55500022', 'CAN', 'GRU', 'POA', 'L') "
                    "on conflict do nothing;"));
    }
    QString texto(QWidget& tela, const char* nome)
    {
        return user::control<QLineEdit>(&tela, QString::fromLatin1(nome))->text();
    }
    // Writes to the dataset field and not to a control, so the record must already be in insert or
    // edit: click Incluir or Alterar first.
    void justifica(TFCadAWBPrejuizo& tela, const QString& motivo)
    {
        tela.Qry->fieldByName(S("MOTIVO_PREJUIZO")).setAsString(motivo);
    }
};

TEST_F(AwbPrejuizoTest, JustificativaDeUmAwbEscolhidoPelaPesquisa)
{
    auto& tela = abre<TFCadAWBPrejuizo>(S("TFCadAWBPrejuizo"));
    EXPECT_EQ(tela.windowTitle(), S("AWBs em Prejuízo"));
    EXPECT_TRUE(tela.Incluir->isEnabled());
    EXPECT_TRUE(tela.Pesquisar->isEnabled());
    // No record is loaded yet, so there is nothing to change. The button becomes enabled after the
    // save below.
    EXPECT_FALSE(tela.Alterar->isEnabled());
    user::click(tela.Incluir);
    EXPECT_TRUE(tela.SB_PesqAWB->isEnabled());
    EXPECT_TRUE(tela.Pesquisar->isEnabled()) << "a search stays possible while adding";

    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesAwb"), S("55500011"), true);
    user::click(tela.SB_PesqAWB);
    EXPECT_EQ(texto(tela, "DbEdt_AWB"), "") << "a cancelled lookup leaves the AWB empty";
    EXPECT_EQ(texto(tela, "DbEdt_SigTransportadora"), "");
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesAwb"), S("55500011"));
    user::click(tela.SB_PesqAWB);
    EXPECT_EQ(texto(tela, "DbEdt_AWB"), "55500011");
    // The lookup fills the airline together with the number; a justification is kept per airline
    // and AWB, so both are needed.
    EXPECT_EQ(texto(tela, "DbEdt_SigTransportadora"), "CAN");
    justifica(tela, S("tarifa abaixo do custo"));
    user::click(tela.Gravar);
    // A refused save would show up as a message, and the ASSERT prints it before the field checks
    // can fail for the same reason.
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // Typed in small letters and read back in capitals, so after the save the screen holds the
    // stored text and not the typed one.
    EXPECT_EQ(tela.Qry->fieldByName(S("MOTIVO_PREJUIZO")).asString(), S("TARIFA ABAIXO DO CUSTO"));
    EXPECT_EQ(tela.Qry->fieldByName(S("USUARIO_INCLUSAO_MOTIVO")).asString(), S("OPERADOR"));
    EXPECT_TRUE(tela.Alterar->isEnabled());
    EXPECT_FALSE(tela.SB_PesqAWB->isEnabled());

    // Found again by its lookup, in another screen.
    auto& outra = abre<TFCadAWBPrejuizo>(S("TFCadAWBPrejuizo"));
    // The 2 is the search edit that takes the number; without it the helper would type into edit
    // 1.
    escolheNaComplexa(S("55500011"), 2);
    user::click(outra.Pesquisar);
    EXPECT_EQ(texto(outra, "DbEdt_AWB"), "55500011");
    EXPECT_EQ(outra.Qry->fieldByName(S("MOTIVO_PREJUIZO")).asString(), S("TARIFA ABAIXO DO CUSTO"));
}

// The author and time are the session's and the server's, whatever the caller sends; a change
// is stamped with its own author. An AWB that does not exist is refused.
TEST_F(AwbPrejuizoTest, AutorCarimbadoPeloBanco)
{
    // The last two arguments are the author and the time a caller claims. The test sends FORJADO
    // and a date in 2001 and expects neither to be stored.
    const QString grava = S("select dbo.stored_atualiza_awb_prejuizo('CAN', :a, :m, :u, '2001-01-01')");
    main().queryValue(grava, {S("55500022"), S("primeira"), S("FORJADO")});
    // Ages the first stamp. Both calls run as OPERADOR within the same hour, so without this an
    // update that left the old stamp alone would look just like one that renewed it.
    adminExecute(S("update dbo.awb_prejuizo set usuario_inclusao_motivo = 'ANTIGO', "
                   "data_inclusao_motivo = '2020-01-01'"));
    main().queryValue(grava, {S("55500022"), S("segunda"), S("FORJADO")});
    // Three facts in one string: the author is OPERADOR and not ANTIGO or FORJADO, the second text
    // replaced the first, and the time is less than an hour old.
    EXPECT_EQ(valor(S("select usuario_inclusao_motivo || '|' || motivo_prejuizo || '|' || "
                      "(data_inclusao_motivo > localtimestamp - interval '1 hour') from dbo.awb_prejuizo"))
                  .toString(),
              S("OPERADOR|SEGUNDA|true"));
    EXPECT_EQ(valor(S("select count(*) from dbo.awb_prejuizo")).toInt(), 1) << "one record per airline and AWB";
    EXPECT_THROW(main().queryValue(grava, {S("99999999"), S("x"), QString()}), std::exception);
}

// A search while a justification is being typed asks first: No keeps what was typed, Yes drops
// it and shows the record chosen.
TEST_F(AwbPrejuizoTest, PesquisaComJustificativaNaoGravadaPerguntaAntes)
{
    main().queryValue(S("select dbo.stored_atualiza_awb_prejuizo('CAN', '55500022', 'antiga', null, null)"));
    auto& tela = abre<TFCadAWBPrejuizo>(S("TFCadAWBPrejuizo"));
    escolheNaComplexa(S("55500022"), 2);
    user::click(tela.Pesquisar);
    user::click(tela.Alterar);
    justifica(tela, S("nova ainda nao gravada"));

    // Only the question gets an answer, none is queued for the lookup: after No it must not open.
    // No pending answers afterwards proves that the question was asked.
    hook.answerMessageContaining(S("não foi gravada"), QMessageBox::No);
    user::click(tela.Pesquisar);
    EXPECT_EQ(hook.pendingAnswers(), 0);
    EXPECT_TRUE(EmEdicao(*tela.Qry));
    // Still in small letters: the typed text was neither saved nor replaced.
    EXPECT_EQ(tela.Qry->fieldByName(S("MOTIVO_PREJUIZO")).asString(), S("nova ainda nao gravada"));

    hook.answerMessageContaining(S("não foi gravada"), QMessageBox::Yes);
    // After Yes the lookup does open, so it needs its own answer before the click.
    escolheNaComplexa(S("55500022"), 2);
    user::click(tela.Pesquisar);
    EXPECT_FALSE(EmEdicao(*tela.Qry));
    // The search picks the same waybill again, so the stored ANTIGA in place of the typed text
    // shows that the edit was dropped and the record read anew.
    EXPECT_EQ(tela.Qry->fieldByName(S("MOTIVO_PREJUIZO")).asString(), S("ANTIGA"));
}

}  // namespace
