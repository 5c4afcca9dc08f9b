// Justifications of an unbilled dispatch note: the note found with the quick ND search, a reason
// of the unbilled-ND registry and a text saved with the server's number, time and user, and the
// note's justifications of every clerk listed newest first.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "billing/tela/UCadJutificaNdNaoFaturada.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "dispatch/telas/UPesqRapidaNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "forms/UPesqSimples.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Fixture that opens the justification form for the user OPERADOR and works on a dispatch note
// already in the database; it clears the justifications but leaves the notes alone.
class JustificaNdTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsDespacho();
        RegistraFormsFatura();
        // The rights are granted after the base SetUp, so they are reloaded below for the session
        // to see them. An existing grant is kept as it is.
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            adminExecute(QStringLiteral("insert into dbo.acessonivel3btn values (1, 'OPERADOR', 'OPERACIONAL', 'Faturamento', "
                                        "'Justificativa de ND não Faturada', :b, 'S') on conflict do nothing"),
                         {QString::fromLatin1(botao)});
        RecarregaDireitosSessao(&main());
        // Takes the lowest group and the lowest note in it. On an empty table both queries give
        // null and the fields become 0, which the first test rejects before going on.
        grupo = valor(QStringLiteral("select min(cod_grupoempresa) from dbo.nota_despacho")).toInt();
        nota = valor(QStringLiteral("select min(numero_nd) from dbo.nota_despacho where cod_grupoempresa = :g"), {grupo}).toInt();
        runScript("delete from dbo.nota_despacho_justifica_faturamento;");
    }
    void TearDown() override
    {
        // QPointer turns null if the form has already been deleted. The events that closing leaves
        // behind are processed before the base class ends the session.
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    void pesquisaNota()
    {
        const int g = grupo;
        const int n = nota;
        // Registered before the click that opens the search; the lambda then fills the window in
        // and hands back the window's own result. setText moves no focus, so the group's exit
        // handler is called by hand.
        hook.answerDialog(QStringLiteral("TFPesqRapidaNotaDespacho"), [g, n](QWidget& janela) {
            auto& pesquisa = static_cast<TFPesqRapidaNotaDespacho&>(janela);
            pesquisa.Edt_Grupo->setText(QString::number(g));
            pesquisa.Edt_GrupoExit();
            pesquisa.Edt_ND1->setText(QString::number(n));
            pesquisa.PesquisarClick();
            return pesquisa.result();
        });
        user::click(tela->Pesquisar);
    }
    void justifica(const QString& motivo, const QString& texto)
    {
        user::click(tela->Incluir);
        tela->DBLCB_Motivo->setCurrentIndex(tela->DBLCB_Motivo->findText(motivo));
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand. An unknown reason gives index -1, no selection.
        emit tela->DBLCB_Motivo->activated(tela->DBLCB_Motivo->currentIndex());
        user::typeText(tela, QStringLiteral("DbMemo_Justificativa"), texto);
        user::click(tela->Gravar);
    }
    QStringList historico()
    {
        QStringList linhas;
        // Reads the rows in the order the form's query gives them, since that order is part of
        // what is tested, and joins them as reason/text/user. The cursor is left at the end.
        for (tela->QryHistorico->first(); !tela->QryHistorico->eof(); tela->QryHistorico->next())
            linhas << tela->QryHistorico->fieldByName(QStringLiteral("DS_MOTIVO")).asString() + QLatin1Char('/')
                          + tela->QryHistorico->fieldByName(QStringLiteral("OBSERVACAO")).asString() + QLatin1Char('/')
                          + tela->QryHistorico->fieldByName(QStringLiteral("USUARIO")).asString();
        return linhas;
    }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }

    int grupo = 0;
    int nota = 0;
    QPointer<TFCadJutificaNdNaoFaturada> tela;
};

TEST_F(JustificaNdTest, JustificativasDeDoisUsuariosMaisNovaPrimeiro)
{
    ASSERT_GT(nota, 0);
    // Another clerk's justification of the same note, an hour earlier.
    adminExecute(QStringLiteral("insert into dbo.nota_despacho_justifica_faturamento values "
                                "(:g, :n, 1, 15, 2, localtimestamp(0) - interval '1 hour', 'ANA', 'VALOR EM REVISÃO')"),
                 {grupo, nota});

    tela = qobject_cast<TFCadJutificaNdNaoFaturada*>(AbreFormularioPorNome(QStringLiteral("TFCadJutificaNdNaoFaturada"), false));
    ASSERT_TRUE(tela);
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Justifica ND não faturada"));
    pesquisaNota();
    ASSERT_EQ(historico(), QStringList{QStringLiteral("DIVERGÊNCIA DE VALOR/VALOR EM REVISÃO/ANA")}) << msgs();

    // ANA's row holds number 1, so the one saved here must get 2, as the check of the stored row
    // expects.
    justifica(QStringLiteral("AGUARDANDO APROVAÇÃO DO CLIENTE"), QStringLiteral("cliente pediu prazo"));
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(historico(), (QStringList{QStringLiteral("AGUARDANDO APROVAÇÃO DO CLIENTE/cliente pediu prazo/OPERADOR"),
                                        QStringLiteral("DIVERGÊNCIA DE VALOR/VALOR EM REVISÃO/ANA")}));
    // Number, time and user are the server's, whatever the screen held.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|', seq, usuario, dt_hora > localtimestamp - interval '1 minute') "
                                   "from dbo.nota_despacho_justifica_faturamento where usuario <> 'ANA'"))
                  .toString(),
              QStringLiteral("2|OPERADOR|t"));
    EXPECT_TRUE(tela->Edit(QStringLiteral("USUARIO"))->isReadOnly());
}

// A note without justifications opens empty; a reason of another type, a note that does not
// exist and an empty text are refused.
TEST_F(JustificaNdTest, NotaSemJustificativasERecusas)
{
    tela = qobject_cast<TFCadJutificaNdNaoFaturada*>(AbreFormularioPorNome(QStringLiteral("TFCadJutificaNdNaoFaturada"), false));
    pesquisaNota();
    // isActive tells a query that ran and found nothing from one that was never opened, for which
    // isEmpty alone could also be true.
    EXPECT_TRUE(tela->Qry->isActive() && tela->Qry->isEmpty());
    EXPECT_TRUE(tela->QryHistorico->isActive() && tela->QryHistorico->isEmpty());

    // Each case breaks one rule and keeps the other values good; a text of one blank counts as
    // empty. recusa is the fragment that the error must contain.
    const struct {
        int nota;
        int motivo;
        const char* texto;
        const char* recusa;
    } casos[] = {
        {nota, 99, "X", "Informe o motivo da justificativa!"},
        {-1, 1, "X", "não cadastrada"},
        {nota, 1, " ", "Informe a justificativa!"},
    };
    for (const auto& caso : casos) {
        try {
            // Calls the stored procedure without the screen, so it is the database that has to
            // refuse. Number, time and user go as null because the server supplies them.
            valor(QStringLiteral("select retnd from dbo.stored_iae_nota_despacho_justifica_faturamento('I', :g, :n, null, 15, :m, "
                                 "null, null, :t)"),
                  {grupo, caso.nota, caso.motivo, QString::fromLatin1(caso.texto)});
            ADD_FAILURE() << "accepted " << caso.recusa;
        } catch (const std::exception& erro) {
            // A fragment is searched for because the exception's text may hold more than the
            // refusal itself.
            EXPECT_NE(std::string(erro.what()).find(caso.recusa), std::string::npos) << erro.what();
        }
    }
}

}  // namespace
