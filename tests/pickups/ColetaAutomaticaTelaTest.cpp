// The automatic pick-up model screen, driven through its widgets: a client without a model starts
// one with its defaults on "&Alterar", a model without contact is refused, the weekdays appear
// once it is saved; a time is preset to the current minute, refused at 25:00:00, accepted with
// payer "Ambos" and no payer CNPJ and shown again after its save; a pick-up place CNPJ that is no
// client empties the place and opens its name for typing; a change of content keeps the packaging
// only when the new content still allows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QThread>
#include <QPointer>
#include <QRadioButton>
#include <QTime>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UListaDetalhe.h"
#include "forms/UPesqSimples.h"
#include "pickups/tela/UCadColetaAutomatica.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// A registered client, used in turn as the model's client, as payer and as pick-up place. Its
// counterpart in the tests is 99999999000199, which is no client.
const QString kAcme = QStringLiteral("11222333000181");

// Opens the screen by its registered name on a database without models and offers the steps that
// the tests share. The tests act on the widgets and compare three places: the controls, the
// dataset behind them and the stored row.
class ColetaAutomaticaTelaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The forms must be registered before the screen is opened, since it is looked up by its
        // name.
        RegistraFormsColeta();
        RegistraFormsPesquisa();
        todosDireitosNivel3(QStringLiteral("SAC"), QString::fromUtf8("Coleta Automática"));
        // Emptied so that a choice left by an earlier search is not taken for a new one.
        LimpaRetornoPesquisa(1, 10);
        // Later queries on the weekdays and times name no client, so they rely on no rows of
        // earlier models being left.
        runScript("delete from dbo.coleta_auto_modelo;");
        // The cast gives null when the name leads to no form or to one of another class, and the
        // assertion then ends the set-up.
        m_tela = qobject_cast<TFCadColetaAutomatica*>(AbreFormularioPorNome(QStringLiteral("TFCadColetaAutomatica"), false));
        ASSERT_TRUE(m_tela);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a set-up that failed fatally, so the screen may be
        // missing here.
        if (m_tela)
            m_tela->close();
        // Handles the events that closing has queued while the session still stands; the base
        // class ends it next.
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Gives the first value of the query as text, so counts are compared as "0" and not as
    // numbers.
    QString linha(const char* sql) { return korv::db::valueToString(valor(QString::fromUtf8(sql))); }
    // Since all the messages are joined, comparing with a single text also proves that there was
    // no second message.
    QString mensagens() const { return hook.messages().join('|'); }
    void escolheAcme()
    {
        // The choice is prepared before the click, because the search dialog opens while the click
        // is being handled.
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kAcme);
        user::click(m_tela->SB_PesqCliente);
    }
    // The shortest way to a saved model: only the contact is typed and the defaults fill the rest.
    // It leaves the model saved and the screen ready for its weekdays or for a change.
    void criaModelo()
    {
        escolheAcme();
        user::click(m_tela->Incluir);
        user::typeText(m_tela->findChild<QLineEdit*>(QStringLiteral("DBEdt_Contato")), QStringLiteral("Maria"));
        user::click(m_tela->Gravar);
    }
    // A list is chosen from by typing its item, as a clerk does; the list forgets what was typed
    // into it before only after the keyboard's search interval.
    void escolhe(QComboBox* lista, const char* item)
    {
        QThread::msleep(QApplication::keyboardInputInterval() + 50);
        user::typeText(lista, QString::fromUtf8(item));
    }
    // The item is the button's position in the group, not the stored value: position 1 of the
    // weekday switch stores N, position 3 of the payer stores A.
    void clica(const char* radios, int item)
    {
        user::click(m_tela->findChild<korv::ui::DBRadioGroup*>(QString::fromLatin1(radios))->button(item));
    }
    QPointer<TFCadColetaAutomatica> m_tela;
};

// Follows one model from the client's choice to its weekdays, and checks at each step which
// buttons are enabled, because they decide the order in which the levels can be reached.
TEST_F(ColetaAutomaticaTelaTest, NewModelWithDefaultsThenItsWeekdays)
{
    TFCadColetaAutomatica& tela = *m_tela;
    tela.show();
    user::processEvents();
    EXPECT_FALSE(tela.Incluir->isEnabled());
    EXPECT_FALSE(tela.btnModelo->isEnabled());
    escolheAcme();
    EXPECT_EQ(tela.Edt_CodCliente->text(), kAcme);
    EXPECT_EQ(tela.Incluir->text(), QStringLiteral("&Alterar"));
    EXPECT_TRUE(tela.btnDiasSemana->isEnabled());
    // A time belongs to a weekday, so its level opens only from the weekday level, as seen further
    // down.
    EXPECT_FALSE(tela.btnHorarios->isEnabled());
    EXPECT_EQ(tela.PnlNivel->text(), QStringLiteral("Modelo"));

    user::click(tela.Incluir);
    EXPECT_EQ(tela.Edt_CodCliente->text(), kAcme) << "the client stays shown on a new model";
    EXPECT_GT(tela.DBCb_SigCompetencia->count(), 0);
    // Four defaults in one text: payer C, table type A, cash N and active S, then the group of the
    // logged-in user. With group 1 it reads "CANS/1".
    EXPECT_EQ(tela.Qry->fieldByName("PAGADOR").asString() + tela.Qry->fieldByName("TIPO_TABELA").asString() +
                  tela.Qry->fieldByName("AVISTA").asString() + tela.Qry->fieldByName("ATIVO").asString() + "/" +
                  tela.Qry->fieldByName("COD_GRUPOEMPRESA").asString(),
              QStringLiteral("CANS/") + QString::number(GrupoEmpresaLogado));
    // While a model is being entered, neither another client, nor another level, nor the exit can
    // be chosen, so the unsaved entry is not left behind.
    EXPECT_FALSE(tela.SB_PesqCliente->isEnabled());
    EXPECT_FALSE(tela.btnDiasSemana->isEnabled());
    EXPECT_FALSE(tela.Sair->isEnabled());
    user::click(tela.Gravar);
    EXPECT_EQ(mensagens(), QString::fromUtf8("Preenchimento obrigatório dos campos em Vermelho."));
    EXPECT_EQ(linha("select count(*) from dbo.coleta_auto_modelo"), QStringLiteral("0"));
    // The messages pile up over the test; emptied here so that the check after the next save sees
    // only its own.
    hook.clear();
    user::typeText(tela.findChild<QLineEdit*>(QStringLiteral("DBEdt_Contato")), QStringLiteral("Maria"));
    // Typed with capitals on purpose: the stored address is in lower case.
    user::typeText(tela.findChild<QLineEdit*>(QStringLiteral("DBEdt_Email")), QStringLiteral("Sac@Acme.Test"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(linha("select contato || '|' || email from dbo.coleta_auto_modelo"), QStringLiteral("Maria|sac@acme.test"));

    // With a model "&Alterar" changes it.
    user::click(tela.Incluir);
    // The same button now finds a stored model, so the dataset is in Edit and not in Insert.
    EXPECT_EQ(tela.Qry->state(), korv::db::DatasetState::Edit);
    // The edit must end before the level buttons can be used again.
    user::click(tela.Cancelar);

    user::click(tela.btnDiasSemana);
    EXPECT_EQ(tela.PnlNivel->text(), QStringLiteral("Semana"));
    // No weekday was entered in this test: the seven rows came with the saved model.
    EXPECT_EQ(tela.Semanas->Qry->recordCount(), 7);
    EXPECT_FALSE(tela.Incluir->isEnabled()) << "the model's tool bar works on its own level only";
    EXPECT_FALSE(tela.Excluir->isEnabled());
    EXPECT_TRUE(tela.btnHorarios->isEnabled());
    // The change below applies to the current row, so the test stops if the weekday is not found
    // rather than alter another one.
    ASSERT_TRUE(tela.Semanas->Qry->locate(QStringLiteral("SEMANA_POR"), QStringLiteral("Domingo")));
    user::click(tela.Semanas->Alterar);
    clica("DBRg_AtivoSemana", 1);
    user::click(tela.Semanas->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(linha("select ativo from dbo.coleta_auto_semana where semana_por = 'Domingo'"), QStringLiteral("N"));
    // After the save the list must still stand on the weekday that was changed.
    EXPECT_EQ(tela.Semanas->Qry->fieldByName("SEMANA_POR").asString(), QStringLiteral("Domingo"));

    // Back on the model level the times are out of reach.
    user::click(tela.btnModelo);
    EXPECT_FALSE(tela.btnHorarios->isEnabled());
}

TEST_F(ColetaAutomaticaTelaTest, TimeRefusedAcceptedAndShownAgain)
{
    criaModelo();
    TFCadColetaAutomatica& tela = *m_tela;
    user::click(tela.btnDiasSemana);
    // The weekday that is current when the times are opened becomes the new time's weekday, as the
    // stored row shows below.
    ASSERT_TRUE(tela.Semanas->Qry->locate(QStringLiteral("SEMANA_POR"), QStringLiteral("Segunda-feira")));
    user::click(tela.btnHorarios);
    EXPECT_EQ(tela.PnlNivel->text(), QString::fromUtf8("Horário"));
    user::click(tela.Horarios->Incluir);
    auto* hora = tela.findChild<QLineEdit*>(QStringLiteral("dbedt_Horario"));
    // Only hours and minutes follow the clock; the seconds are preset to 00.
    EXPECT_EQ(hora->text().left(5), QTime::currentTime().toString(QStringLiteral("HH:mm")));
    EXPECT_TRUE(hora->text().endsWith(QStringLiteral(":00")));
    // Unlike a model, a new time has no default for active: the clerk has to choose.
    EXPECT_EQ(tela.Horarios->Qry->fieldByName("ATIVO").asString(), QString());

    user::clearText(hora);
    user::typeText(hora, QStringLiteral("25:00:00"));
    clica("DBRg_AtivoHorario", 0);
    clica("DBRg_PagadorHorario", 3);
    user::click(tela.Horarios->Gravar);
    EXPECT_EQ(mensagens(), QStringLiteral("Hora Inválida. [ 00:00:00 ate 23:59:59 ]"));
    // The refused save leaves the time in edit with its other entries, so only the hour is typed
    // again below.
    EXPECT_TRUE(tela.Horarios->EmEdicao());
    hook.clear();

    user::clearText(hora);
    user::typeText(hora, QStringLiteral("08:30:00"));
    user::click(tela.Horarios->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    // The "-" stands for a null payer CNPJ, which is accepted because payer A means both pay.
    EXPECT_EQ(linha("select semana_por || ' ' || horario || ' ' || pagador || coalesce(cod_cnpj_cpf_pagador, '-') "
                    "from dbo.coleta_auto_horario"),
              QStringLiteral("Segunda-feira 08:30:00 A-"));
    EXPECT_EQ(tela.Horarios->Qry->fieldByName("HORARIO").asString(), QStringLiteral("08:30:00"));

    // A saved time keeps its time; a place that is no client is typed by hand.
    user::click(tela.Horarios->Alterar);
    EXPECT_FALSE(hora->isEnabled());
    auto* local = tela.findChild<QLineEdit*>(QStringLiteral("LocColCNPJ"));
    // Typing a client's CNPJ is enough to bring its name and city, and the name is then locked
    // because it comes from the register.
    user::typeText(local, kAcme);
    EXPECT_FALSE(tela.Horarios->Qry->fieldByName("LOCAL_COLETA").asString().isEmpty());
    EXPECT_FALSE(tela.EdtCidade->text().isEmpty());
    auto* nomeLocal = tela.findChild<korv::ui::DBEdit*>(QStringLiteral("dbedt_LocalColeta"));
    EXPECT_TRUE(nomeLocal->isReadOnly());
    user::clearText(local);
    user::typeText(local, QStringLiteral("99999999000199"));
    // Name, address and city must go together, otherwise ACME's data would be stored under another
    // CNPJ.
    EXPECT_TRUE(tela.Horarios->Qry->fieldByName("LOCAL_COLETA").asString().isEmpty());
    EXPECT_TRUE(tela.Horarios->Qry->fieldByName("LOCAL_COLETA_ENDERECO").asString().isEmpty());
    EXPECT_TRUE(tela.EdtCidade->text().isEmpty());
    EXPECT_FALSE(nomeLocal->isReadOnly());
    user::typeText(nomeLocal, QStringLiteral("GALPAO 3"));
    user::click(tela.Horarios->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    // The CNPJ is kept although it is no client's, together with the name typed by hand.
    EXPECT_EQ(linha("select local_coleta || '|' || local_coleta_cod_cnpj_cpf from dbo.coleta_auto_horario"),
              QStringLiteral("GALPAO 3|99999999000199"));
}

TEST_F(ColetaAutomaticaTelaTest, ContentChangeKeepsOnlyAllowedPackaging)
{
    // Each content gets one packaging of its own, CAIXA for ELETRONICOS and ENVELOPE for
    // DOCUMENTOS, so a change from one content to the other always makes the chosen packaging
    // unfit.
    runScript("delete from dbo.cliente_conteudo where cod_cnpj_cpf = '11222333000181';"
              "insert into dbo.cliente_conteudo (cod_cnpj_cpf, id_conteudo) select '11222333000181', id_conteudo "
              "  from dbo.conteudo where ds_conteudo in ('ELETRONICOS', 'DOCUMENTOS');"
              "insert into dbo.cliente_conteudo_embalagem (cod_cnpj_cpf, id_conteudo, id_embalagem) "
              "select '11222333000181', c.id_conteudo, e.id_embalagem from dbo.conteudo c, dbo.embalagem e "
              " where (c.ds_conteudo, e.ds_embalagem) in (('ELETRONICOS', 'CAIXA'), ('DOCUMENTOS', 'ENVELOPE'));");
    criaModelo();
    TFCadColetaAutomatica& tela = *m_tela;
    user::click(tela.Incluir);
    auto* pagador = tela.findChild<QLineEdit*>(QStringLiteral("DBCGC_Pagador"));
    user::typeText(pagador, kAcme);
    EXPECT_FALSE(tela.Edt_NomePagador->text().isEmpty());
    // Typing an item that the list lacks would choose nothing, so its presence is asserted first.
    ASSERT_GE(tela.DBCb_Carga1->findText(QStringLiteral("ELETRONICOS")), 0);
    escolhe(tela.DBCb_Carga1, "ELETRONICOS");
    ASSERT_GE(tela.DBCb_Embalagem1->findText(QStringLiteral("CAIXA")), 0);
    escolhe(tela.DBCb_Embalagem1, "CAIXA");
    EXPECT_EQ(tela.Qry->fieldByName("EMBALAGEM").asString(), QStringLiteral("CAIXA"));
    escolhe(tela.DBCb_Carga1, "DOCUMENTOS");
    EXPECT_EQ(tela.DBCb_Embalagem1->findText(QStringLiteral("CAIXA")), -1);
    // The field has to be emptied along with the list, or CAIXA could still be saved with a
    // content that does not allow it.
    EXPECT_TRUE(tela.Qry->fieldByName("EMBALAGEM").asString().isEmpty());
    escolhe(tela.DBCb_Embalagem1, "ENVELOPE");
    escolhe(tela.DBCb_Carga1, "DOCUMENTOS");  // chosen again: the packaging stays
    EXPECT_EQ(tela.Qry->fieldByName("EMBALAGEM").asString(), QStringLiteral("ENVELOPE"));

    // A payer that is no client is refused and emptied.
    user::clearText(pagador);
    // Stricter than for the pick-up place above: an unknown CNPJ may stand there with a typed
    // name, but not as payer.
    user::typeText(pagador, QStringLiteral("99999999000199"));
    EXPECT_EQ(mensagens(), QString::fromUtf8("Cliente não Encontrado."));
    EXPECT_TRUE(tela.Qry->fieldByName("CGC_PAGADOR").asString().isEmpty());
}

}  // namespace
