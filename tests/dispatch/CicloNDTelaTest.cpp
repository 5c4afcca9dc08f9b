// The dispatch-note screen's reversal and cancel, driven through its tool bar and the real
// reason and authorisation dialogs.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "forms/UAutorizacao.h"
#include "forms/ULogAlteracao.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Drives the dispatch-note screen against a real database and checks three things after each
// click: the dataset state, the messages shown and the stored rows. SetUp opens the screen on a
// released note of group 1, and the tests start from that loaded note unless they work on the
// database alone. Dialogs and questions are answered through the hook, so their answers must be
// queued before the click that brings them up. The helpers queue those answers or read the row
// directly, which lets a test tell an unsaved edit from a stored one.
class CicloNDTelaTest : public cadtest::SessaoTest {
protected:
    // The order matters: the base class prepares the session first, the supervisor and his right
    // exist before a dialog can ask for them, and both search results are set before CarregaND,
    // which takes no arguments.
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsDespacho();
        SetorUsuario = QStringLiteral("OP");
        // Both inserts tolerate rows that are already there, so the setup can run again for each
        // test on the same data.
        runScript(
            "insert into dbo.modulousua (cod_grupoempresa, usuario, nome) values (1, 'SUPERV', 'Supervisor') "
            "  on conflict do nothing;"
            "insert into dbo.acessonivel4menu values "
            "  (1, 'SUPERV', 'OPERACIONAL', 'Operação', 'Lançamento ND', 'Autoriza Extorno', 'S') on conflict do nothing;");
        // This is the password the authorised reversal types; the refused one types a different
        // text.
        defineSenha(1, QStringLiteral("SUPERV"), QStringLiteral("SEGREDO"));
        tela = new TFCadNotaDespacho;
        todosDireitosNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento ND"));
        RetornoPesquisa1 = QStringLiteral("1");
        // The lowest released number is taken, so the note is the same for as long as the data is.
        RetornoPesquisa2 = QString::number(numeroLiberado());
        tela->CarregaND();
    }
    // The screen goes before the session: it is closed, pending events get their turn, and only
    // then does the base class tear down.
    void TearDown() override
    {
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // With no released note min() yields null, which toInt() turns into 0; a test that needs a
    // real note can therefore check for a number above zero.
    int numeroLiberado()
    {
        return valor(QStringLiteral("select min(numero_nd) from dbo.nota_despacho where cod_grupoempresa = 1 "
                                    "and status = 'L'")).toInt();
    }
    // Only queues the answer; the lambda runs later, when a dialog of that class name opens. The
    // text is captured by value because this function has returned by then.
    void respondeMotivo(const QString& observacao)
    {
        hook.answerDialog("TFLogAlteracao", [observacao](QWidget& janela) {
            auto& dialogo = static_cast<TFLogAlteracao&>(janela);
            // findText gives -1 when the reason is not in the list, and setCurrentIndex(-1) leaves
            // the combo with nothing selected, so the reason must exist in the test data with
            // exactly this text.
            dialogo.CB_Motivo->setCurrentIndex(dialogo.CB_Motivo->findText(QStringLiteral("PESO DIVERGENTE - 1")));
            dialogo.Memo_Observacao->setPlainText(observacao);
            user::click(dialogo.Btn_OK);
            return dialogo.result();
        });
    }
    // Queues the supervisor's answer. The password is the only part that varies, so the same
    // helper serves both the accepted and the refused authorisation.
    void respondeAutorizacao(const QString& senha)
    {
        hook.answerDialog("TFAutorizacao", [senha](QWidget& janela) {
            auto& dialogo = dynamic_cast<TFAutorizacao&>(janela);
            dialogo.Edt_Grupo->setText(QStringLiteral("1"));
            dialogo.Ed_Usuario->setText(QStringLiteral("SUPERV"));
            dialogo.Ed_Senha->setText(senha);
            user::click(dialogo.BtnOkEstorno);
            // A refused password leaves the result other than Accepted; the second button then
            // ends the dialog, and the caller receives that refusal as its answer.
            if (dialogo.result() != QDialog::Accepted)
                user::click(dialogo.BitBtn1);
            return dialogo.result();
        });
    }
    // Reads the stored row and not the screen's dataset, so a status changed only in an open edit
    // does not show here.
    QString status(int numero)
    {
        return valor(QStringLiteral("select status from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = :n"),
                     {numero}).toString();
    }
    // A QPointer turns null when the screen is destroyed, which is what lets TearDown test it
    // before calling close().
    QPointer<TFCadNotaDespacho> tela;
};

// Follows the whole accepted path: confirmation, reason, authorisation, saved status. A second
// click on the same note must then be refused.
TEST_F(CicloNDTelaTest, EstornaAutorizadoPeloSupervisorEGravaStatusC)
{
    const int numero = tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    ASSERT_GT(numero, 0);
    hook.answerMessageContaining(QStringLiteral("Confirma Extorno"), QMessageBox::Yes);
    respondeMotivo(QStringLiteral("pesada de novo"));
    respondeAutorizacao(QStringLiteral("SEGREDO"));
    user::click(tela->Excluir);

    // Zero pending answers shows that the question and both dialogs really appeared; a step
    // skipped by the screen would leave its answer in the queue.
    EXPECT_EQ(hook.pendingAnswers(), 0);
    EXPECT_EQ(status(numero), QStringLiteral("C"));
    EXPECT_EQ(tela->Documento().Qry_NotaDespacho->state(), korv::db::DatasetState::Browse);
    EXPECT_EQ(tela->Edt_Status->text(), QStringLiteral("CANCELADA"));
    // Only the end of the stored reason is compared, so text placed before the typed observation
    // does not matter.
    EXPECT_TRUE(valor(QStringLiteral("select cancel_motivo from dbo.nota_despacho where cod_grupoempresa = 1 and "
                                     "numero_nd = :n"), {numero}).toString().endsWith(QStringLiteral("pesada de novo")));

    // No answers are queued for this click, and the exact list comparison shows that the refusal
    // comes alone, without the confirmation question first.
    hook.clear();
    user::click(tela->Excluir);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Impossível Extornar. Nota de Despacho já Cancelada.")});
}

// A wrong password saves nothing but does not undo the edit either: the dataset stays in Edit
// while the row keeps L, and it takes Cancelar to return to Browse.
TEST_F(CicloNDTelaTest, EstornoNaoAutorizadoFicaEmEdicaoAteCancelar)
{
    const int numero = tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    hook.answerMessageContaining(QStringLiteral("Confirma Extorno"), QMessageBox::Yes);
    respondeMotivo(QStringLiteral("x"));
    respondeAutorizacao(QStringLiteral("ERRADA"));
    user::click(tela->Excluir);
    EXPECT_EQ(tela->Documento().Qry_NotaDespacho->state(), korv::db::DatasetState::Edit);
    EXPECT_EQ(status(numero), QStringLiteral("L"));

    user::click(tela->Cancelar);
    EXPECT_EQ(tela->Documento().Qry_NotaDespacho->state(), korv::db::DatasetState::Browse);
    // Cancelling also brings the label back to calculated, as the note was when loaded.
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Sim]"));
    EXPECT_EQ(status(numero), QStringLiteral("L"));
}

// A stored issue date the screen cannot show (here an infinite timestamp, written while the note
// was on the screen): Alterar, which reads the row again, says so and opens nothing for typing;
// Cancelar still returns to the note.
TEST_F(CicloNDTelaTest, DataDeEmissaoGuardadaIlegivelNaoAbreAEdicao)
{
    // Holds for the whole test because the screen, which owns the way to the note, is closed only
    // in TearDown.
    TNotaDespacho& nota = tela->Documento();
    const QString numero = nota.Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).asString();
    const QVariant original = valor(QStringLiteral("select data_emissao from dbo.nota_despacho "
                                                   "where cod_grupoempresa = 1 and numero_nd = %1").arg(numero));
    // Registered before the row is spoiled, so the original date returns even if a later check
    // fails. It captures by reference, which works because the guard is declared after the values
    // it uses and is destroyed before them.
    const auto restaura = qScopeGuard([&] {
        main().execute(QStringLiteral("update dbo.nota_despacho set data_emissao = :d "
                                       "where cod_grupoempresa = 1 and numero_nd = :n"), {original, numero.toInt()});
    });
    runScript(QStringLiteral("update dbo.nota_despacho set data_emissao = 'infinity' "
                             "where cod_grupoempresa = 1 and numero_nd = %1;").arg(numero));
    hook.clear();
    user::click(tela->Alterar);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Por favor verifique a Data de Emissão!")});
    EXPECT_FALSE(tela->Edt_Emissao->isEnabled());
    EXPECT_FALSE(tela->Bit_Calcular->isEnabled());
    // Cancelar has to stay enabled while the fields are locked, since it is the way back to the
    // note.
    EXPECT_TRUE(tela->Cancelar->isEnabled());
    user::click(tela->Cancelar);
    EXPECT_EQ(nota.Qry_NotaDespacho->state(), korv::db::DatasetState::Browse);
}

// The note is marked as not calculated behind the screen's back, after Alterar opened it. Gravar
// must refuse and leave the dataset in Edit, so the typed changes survive until the note is
// recalculated.
TEST_F(CicloNDTelaTest, GravarNDNaoCalculadaERecusadoPelaTela)
{
    user::click(tela->Alterar);
    ASSERT_EQ(tela->Documento().Qry_NotaDespacho->state(), korv::db::DatasetState::Edit);
    tela->Documento().MarcaNaoCalculada();
    hook.clear();
    user::click(tela->Gravar);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Impossível Gravar ND. Favor Recalcular a ND")));
    EXPECT_EQ(tela->Documento().Qry_NotaDespacho->state(), korv::db::DatasetState::Edit);
}

}  // namespace

namespace {

// The issue date typed during a change reaches the note (and is saved with it): it prices the
// note, so the note must be calculated again.
TEST_F(CicloNDTelaTest, DataDeEmissaoDigitadaNaAlteracaoVaiParaANota)
{
    // Built without seconds because the typed format stops at minutes; with seconds in it the
    // comparison with the field below would fail.
    const QDateTime nova(QDate::currentDate().addDays(-1), QTime(8, 30));
    user::click(tela->Alterar);
    ASSERT_EQ(tela->Documento().Qry_NotaDespacho->state(), korv::db::DatasetState::Edit);
    // The loaded date is cleared first so that the new one is not mixed with it.
    user::clearText(tela->Edt_Emissao);
    user::typeText(tela->Edt_Emissao, nova.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    EXPECT_EQ(tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime(), nova);
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Não]"));
}

// A note with an authorised CT-e: opened for change with a notice while the CT-e may still be
// cancelled; refused once it may not (168 hours after it was authorised).
TEST_F(CicloNDTelaTest, AlterarNDComCTeAutorizadoAvisaOuRecusaPassadoOPrazo)
{
    const int numero = tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    const QString chave = QStringLiteral("35261201234567000101570010000012341000012345");
    // Two days are 48 hours, well inside the 168-hour limit, so this first half expects the notice
    // and an open edit.
    adminExecute(QStringLiteral("insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, xml_cte, status, "
                                "dt_emissao) values (:chave, 1, :nd, '01', '<cte/>', 100, localtimestamp - interval '2 days')"),
                 {chave, numero});
    user::click(tela->Alterar);
    EXPECT_EQ(tela->Documento().Qry_NotaDespacho->state(), korv::db::DatasetState::Edit);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Atenção! Esta Nota de Despacho possui o CT-e autorizado ") + chave +
                                         QStringLiteral(". Após gravar a alteração, cancele-o e emita um novo CT-e.")))
        << hook.messages().join(QStringLiteral(" | ")).toStdString();
    // Leaves the first edit, so that Browse after the next Alterar means a refusal.
    user::click(tela->Cancelar);

    // Eight days are 192 hours, past the limit of 168, while the CT-e and the note stay the same;
    // only the age decides the outcome.
    adminExecute(QStringLiteral("update dbo.cte set dt_emissao = localtimestamp - interval '8 days' where cd_cte = :chave"),
                 {chave});
    hook.clear();
    user::click(tela->Alterar);
    EXPECT_EQ(tela->Documento().Qry_NotaDespacho->state(), korv::db::DatasetState::Browse);
    // An ASSERT, because the next lines call front(), which is undefined on an empty list.
    ASSERT_EQ(hook.shown().size(), 1u);
    EXPECT_EQ(hook.shown().front().icon, QMessageBox::Warning);
    EXPECT_EQ(hook.messages().front(), QStringLiteral("O CT-e ") + chave +
                                           QStringLiteral(" desta Nota de Despacho foi autorizado há mais de 168 horas e não pode mais ser cancelado."));
}

// A CT-e asked for and not issued yet would carry the note as it was: opening the note for
// change says it will be withdrawn, a cancelled change keeps it, the saved change withdraws it
// (an issued one stays).
TEST_F(CicloNDTelaTest, OPedidoDeCTePendenteSaiComAGravacaoDaAlteracao)
{
    const int numero = tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    // Only the request counts here: no CT-e of the note is authorised.
    adminExecute(QStringLiteral("delete from dbo.cte where cod_grupoempresa = 1 and numero_nd = :nd"), {numero});
    // Two equal requests for the same note; the next update marks the one with the lower id as
    // processed, leaving one issued and one pending.
    adminExecute(QStringLiteral("insert into dbo.cte_job (cod_grupoempresa, numero_nd, tp_modal) values (1, :nd, '02'), "
                                "(1, :outra, '02')"),
                 {numero, numero});
    adminExecute(QStringLiteral("update dbo.cte_job set dt_processado = localtimestamp where id = (select min(id) from "
                                "dbo.cte_job where cod_grupoempresa = 1 and numero_nd = :nd)"),
                 {numero});
    // Removes both requests when the test ends, including when an ASSERT leaves it early.
    const auto limpa = qScopeGuard([this, numero] {
        adminExecute(QStringLiteral("delete from dbo.cte_job where cod_grupoempresa = 1 and numero_nd = :nd"), {numero});
    });
    const auto conta = [this, numero](const char* sql) { return valor(QString::fromUtf8(sql), {numero}).toInt(); };
    const auto pendentes = [&conta] {
        return conta("select count(*) from dbo.cte_job where cod_grupoempresa = 1 and numero_nd = :nd and dt_processado is null");
    };
    // The first round opens and cancels the change, and the count of pending requests must stay at
    // 1 after each step.
    user::click(tela->Alterar);
    EXPECT_EQ(tela->Documento().Qry_NotaDespacho->state(), korv::db::DatasetState::Edit);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("O pedido de emissão do CT-e desta Nota de Despacho será cancelado "
                                                        "quando a alteração for gravada. Depois, solicite a emissão novamente.")))
        << hook.messages().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(pendentes(), 1) << "opening the note for change withdraws nothing";
    user::click(tela->Cancelar);
    EXPECT_EQ(pendentes(), 1) << "a cancelled change keeps the request";

    user::click(tela->Alterar);
    {
        // Lives only inside these braces, so the suspension has ended by the time Gravar is
        // clicked.
        TNotaDespacho::RegrasSuspensas suspensas(tela->Documento());
        tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("CONTEUDO")).setAsString(QStringLiteral("DOCUMENTOS"));
        tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("EMBALAGEM")).setAsString(QStringLiteral("ENVELOPE"));
        tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("SIG_GRUPOGENERALIDADE")).setAsString(QStringLiteral("ACM"));
        tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("MOD_GENERALIDADE")).setAsInteger(1);
    }
    // Gravar refuses a note that is not calculated, so the note is marked as calculated after the
    // fields are filled in.
    tela->Documento().NDCalculada = true;
    tela->Documento().DefineCalculada(true);
    hook.clear();
    // Saving a change asks for a reason as the reversal does, and the answer must be waiting
    // before the click.
    respondeMotivo(QStringLiteral("TESTE"));
    user::click(tela->Gravar);
    ASSERT_EQ(tela->Documento().Qry_NotaDespacho->state(), korv::db::DatasetState::Browse)
        << hook.messages().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(pendentes(), 0);
    // Of the two requests inserted, 1 row remains in total and 0 are pending, so the remaining one
    // is the processed request.
    EXPECT_EQ(conta("select count(*) from dbo.cte_job where cod_grupoempresa = 1 and numero_nd = :nd"), 1)
        << "the issued request stays";
    // The withdrawal leaves exactly one history line, so it can be traced after the request row
    // itself is gone.
    EXPECT_EQ(conta("select count(*) from dbo.cte_historico where cod_grupoempresa = 1 and numero_nd = :nd "
                    "and ds_situacao = 'Emissão cancelada'"), 1);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("O pedido de emissão do CT-e desta Nota de Despacho foi cancelado "
                                                        "com a alteração gravada. Solicite a emissão novamente.")))
        << hook.messages().join(QStringLiteral(" | ")).toStdString();
}

// The ICMS total of a note's CT-e, read from each authorised CT-e's XML (a number no note uses,
// so that no other CT-e counts).
TEST_F(CicloNDTelaTest, IcmsTotalDosCTeAutorizadosDaNota)
{
    const int numero = 99000077;
    const auto xml = [](const char* icms) {
        return QStringLiteral("<cteProc><CTe><infCte><imp><ICMS><ICMS00><CST>00</CST><vBC>100.00</vBC><pICMS>12.00</pICMS>"
                              "<vICMS>%1</vICMS></ICMS00></ICMS><vTotTrib>1.00</vTotTrib></imp></infCte></CTe></cteProc>")
            .arg(QLatin1String(icms));
    };
    struct Caso {
        const char* chave;
        int status;
        const char* tipo;
        QString xml;
    };
    // Each row tests one condition: 1 and 2 count, 3 has another status, 4 has another type, and 5
    // is cut-off XML. The sum is 12.34 + 1.66 = 14.00; counting 3 or 4 by mistake would add 50.00
    // or 7.00.
    const Caso casos[] = {{"1", 100, "N", xml("12.34")},  {"2", 100, "C", xml("1.66")},
                          {"3", 101, "N", xml("50.00")},  {"4", 100, "D", xml("7.00")},
                          {"5", 100, "N", QStringLiteral("<cteProc><imp>")}};
    for (const Caso& caso : casos)
        adminExecute(QStringLiteral("insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, xml_cte, status, tp_cte) "
                                    "values (:chave, 1, :nd, '02', :xml, :status, :tipo)"),
                     {QStringLiteral("ICMS%1").arg(QLatin1String(caso.chave)), numero, caso.xml, caso.status,
                      QLatin1String(caso.tipo)});
    // Compared as text so that the four decimal places are checked along with the value.
    EXPECT_EQ(valor(QStringLiteral("select dbo.getcteicmstotbynd(1, :nd)::text"), {numero}).toString(), QStringLiteral("14.0000"))
        << "authorised normal and complement CT-e only; a malformed XML adds nothing";
    // A note without any CT-e gives zero and not null, so callers can add the result directly.
    EXPECT_EQ(valor(QStringLiteral("select dbo.getcteicmstotbynd(1, -1)::text")).toString(), QStringLiteral("0.0000"));
    // The checks above are EXPECTs, which do not end the test, so a failed one still reaches this
    // delete.
    adminExecute(QStringLiteral("delete from dbo.cte where cod_grupoempresa = 1 and numero_nd = :nd"), {numero});
}

}  // namespace
