// Escorts: what the database lets an escort's status do, the screen's buttons and questions by
// state, and a clerk's escort through the real screens: saved as an expense with its reason,
// given the notes of an AWB, settled and printed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UGlobais.h"
#include "airwaybills/tela/URegistroFormsAWB.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "forms/UCadMotivo.h"
#include "forms/ULogAlteracao.h"
#include "forms/UPesqComplexa.h"
#include "manifests/tela/UCadEscolta.h"
#include "manifests/tela/UCadEscoltaEmpresa.h"
#include "manifests/tela/URegistroFormsRomaneio.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tests/airwaybills/FixturaAWB.h"
#include "tests/airwaybills/FixturaImpressaoAWB.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/report/PdfTexto.h"
#include "tests/report/PreviewPdf.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Fixture for the escort cases. SetUp rebuilds three known escorts before each case, and the
// helpers either call the stored procedures directly or drive the real screens. Dialogs and
// questions are answered through hook, and the answer has to be given before the click that opens
// them. The texts shown pile up in hook until hook.clear(), so a case that compares messages
// exactly must know when it last cleared them.
class EscoltaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The cases reach beyond the escort screen itself: the lookups, the AWB picker, the reason
        // dialog and the document opener bring up forms of other modules, hence the five
        // registrations.
        RegistraFormsPesquisa();
        RegistraFormsRomaneio();
        RegistraFormsAWB();
        RegistraFormsDespacho();
        RegistraFormsMotivo();
        todosDireitosNivel3(QStringLiteral("Operação"), QStringLiteral("Escolta"));
        todosDireitosNivel3(QStringLiteral("Tabela"), QStringLiteral("Empresa de Escolta"));
        // The suite's cases share one database: each starts from the same rows.
        runScript("delete from dbo.escolta_nota_despacho; delete from dbo.escolta;"
                  "delete from dbo.escolta_empresa where sig_empresa not in ('ESG', 'PRT');"
                  "delete from dbo.awb_nds where sig_transportadora = 'CAR' and sig_awb = '5550001';"
                  "delete from dbo.awb where sig_transportadora = 'CAR' and awb = '5550001';"
                  "delete from dbo.nota_despacho_notafiscal where cod_grupoempresa = 1 and numero_nd between 9001 and 9004;"
                  "delete from dbo.nota_despacho_cubagem where cod_grupoempresa = 1 and numero_nd between 9001 and 9004;"
                  "delete from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd between 9001 and 9004;");
        // Runs after the deletes, which clear AWB 5550001 and notes 9001 to 9004, so that the rows
        // of an earlier case cannot collide with these. The deletes themselves go from the covered
        // notes to the escorts and then to the companies, so nothing is removed while a row still
        // points at it.
        runScript(awbtest::fixturaNotas());
        runScript(awbtest::fixturaImpressao());
        // Escort 1 is open, 2 settled, 3 cancelled.
        runScript("insert into dbo.escolta (id_seq, cod_escolta, sig_empresa, id_tp_escolta, receita, id_status_escolta) "
                  "values (901, 'E1', 'ESG', 1, true, 1), (902, 'E2', 'ESG', 1, true, 2), (903, 'E3', 'ESG', 1, true, 4)");
    }
    // Runs a stored procedure with just the parameters a case cares about. Callers give the names
    // without the "@", which is added here, and a parameter left out keeps whatever StoredProc
    // gave it. A refusal by the database comes out as DbError, which is what the cases expect.
    void executa(const QString& procedimento, std::initializer_list<std::pair<const char*, QVariant>> valores)
    {
        korv::db::StoredProc proc(&main(), procedimento);
        for (const auto& [nome, v] : valores)
            proc.parameters().byName(QStringLiteral("@") + QLatin1String(nome)).value = v;
        proc.execute();
    }
    // Adds one note by the same procedure, with company ESG and group 1 fixed, so it serves only
    // escorts of ESG such as E1, E2 and E3.
    void incluiNd(const char* escolta, int nd)
    {
        executa(QStringLiteral("STORED_IAE_ESCOLTA_NOTA_DESPACHO"),
                {{"TIPO", QStringLiteral("I")}, {"COD_ESCOLTA", QLatin1String(escolta)}, {"SIG_EMPRESA", QStringLiteral("ESG")},
                 {"COD_GRUPOEMPRESA", 1}, {"NUMERO_ND", nd}});
    }
    // Reads the column from the database rather than from a screen, by id_seq: 901, 902 and 903
    // stand for E1, E2 and E3.
    int status(int id) { return valor(QStringLiteral("select id_status_escolta from dbo.escolta where id_seq = :i"), {id}).toInt(); }
    // Counts by escort code alone, without the company. That is enough here because the cases give
    // notes only to escorts whose codes are not repeated in another company.
    int notas(const char* escolta)
    {
        return valor(QStringLiteral("select count(*) from dbo.escolta_nota_despacho where cod_escolta = :c"),
                     {QLatin1String(escolta)})
            .toInt();
    }
    // Joining with '|' lets one comparison check the texts, how many there were and their order.
    QString mensagens() const { return hook.messages().join(QLatin1Char('|')); }
    // The reason dialog of an expense answered with the escort desk's reason.
    void respondeMotivo(int* perguntas = nullptr)
    {
        // The handler keeps the pointer, not the number, so the caller's counter must outlive the
        // dialog; null means nobody is counting. The cast relies on the class name given to hook
        // matching the real type of the window.
        hook.answerDialog(QStringLiteral("TFLogAlteracao"), [perguntas](QWidget& janela) {
            auto& dialogo = static_cast<TFLogAlteracao&>(janela);
            if (perguntas)
                ++*perguntas;
            EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Despesa com Escolta"));
            // Takes the first reason of the list, so the list must have one. The OK click settles
            // the dialog's result, which is then handed back as the answer.
            dialogo.CB_Motivo->setCurrentIndex(0);
            dialogo.Memo_Observacao->setPlainText(QStringLiteral("CARGA DE ALTO VALOR"));
            user::click(dialogo.Btn_OK);
            return dialogo.result();
        });
    }
    // The case owns the screen, which goes away with the pointer at the end of the case. It is
    // shown here because the cases click its buttons straight away.
    std::unique_ptr<TFCadEscolta> novaTela()
    {
        auto tela = std::make_unique<TFCadEscolta>();
        tela->show();
        return tela;
    }
};

// Notes move an open escort to 3 in the same call; a settled or cancelled escort takes none and
// keeps its status; a note is covered once; an AWB adds the notes not covered yet.
TEST_F(EscoltaTest, NotesFollowTheEscortsStatus)
{
    // E1 starts at status 1, and its first note takes it to 3.
    incluiNd("E1", 9001);
    EXPECT_EQ(status(901), 3);
    // 9001 was covered two lines above, so this is the repeated note.
    EXPECT_THROW(incluiNd("E1", 9001), korv::db::DbError);
    // A number outside the notes 9001 to 9004 that the cases work with is refused as well.
    EXPECT_THROW(incluiNd("E1", 123456), korv::db::DbError);
    // Each tuple holds the code, the id_seq and the status that must survive. Both ways in, the
    // single note and the whole AWB, are tried on each escort, so that neither gets round the
    // status rule.
    for (const auto& [escolta, id, st] : {std::tuple{"E2", 902, 2}, std::tuple{"E3", 903, 4}}) {
        // Uses 9002, which no escort covers at this point, so the refusal can only come from the
        // escort's status and not from a repeated note.
        EXPECT_THROW(incluiNd(escolta, 9002), korv::db::DbError) << escolta;
        EXPECT_THROW(executa(QStringLiteral("STORED_IAE_ESCOLTA_NOTA_DESPACHO_AWB"),
                             {{"COD_ESCOLTA", QLatin1String(escolta)}, {"SIG_EMPRESA", QStringLiteral("ESG")},
                              {"AWB", QStringLiteral("5550001")}, {"SIG_TRANSPORTADORA", QStringLiteral("CAR")}}),
                     korv::db::DbError)
            << escolta;
        // A refused call must leave nothing half done: the status is as SetUp wrote it and no note
        // was attached.
        EXPECT_EQ(status(id), st) << escolta;
        EXPECT_EQ(notas(escolta), 0) << escolta;
    }
    // The keys go in lower case on purpose and must still find E1 and the AWB. E1 is at status 3
    // by now, which still takes notes. Of the AWB's notes 9001 is already covered, so only one is
    // added and the count goes from 1 to 2 without an error.
    executa(QStringLiteral("STORED_IAE_ESCOLTA_NOTA_DESPACHO_AWB"),
            {{"COD_ESCOLTA", QStringLiteral("e1")}, {"SIG_EMPRESA", QStringLiteral("esg")},
             {"AWB", QStringLiteral("5550001")}, {"SIG_TRANSPORTADORA", QStringLiteral("car")}});
    EXPECT_EQ(notas("E1"), 2);

    // Settling takes E1 from 3 to 2.
    executa(QStringLiteral("STORED_LIQUIDAR_ESCOLTA"), {{"ID_SEQ", 901}});
    EXPECT_EQ(status(901), 2);
    // Only ID_SEQ was passed, so the procedure finds the user of the settlement by itself.
    EXPECT_EQ(valor(QStringLiteral("select usuario_baixa from dbo.escolta where id_seq = 901")).toString(),
              QStringLiteral("OPERADOR"));
    // Once settled, an escort can be neither settled again nor deleted. The status read afterwards
    // must still be 2, not the 4 that a deletion gives an open escort.
    EXPECT_THROW(executa(QStringLiteral("STORED_LIQUIDAR_ESCOLTA"), {{"ID_SEQ", 901}}), korv::db::DbError);
    EXPECT_THROW(executa(QStringLiteral("STORED_IAE_ESCOLTA"), {{"TIPO", QStringLiteral("E")}, {"ID_SEQ", 901}}),
                 korv::db::DbError);
    EXPECT_EQ(status(901), 2);
}

// An expense is saved only with the reason the session holds, and keeps it; revenue needs none.
TEST_F(EscoltaTest, AnExpenseNeedsItsReason)
{
    // Saves under company PRT, away from the ESG escorts of SetUp. A false receita makes the
    // escort an expense, and no status is passed, so the database chooses it.
    auto grava = [this](const char* codigo, bool receita) {
        executa(QStringLiteral("STORED_IAE_ESCOLTA"), {{"TIPO", QStringLiteral("I")}, {"COD_ESCOLTA", QLatin1String(codigo)},
                                                        {"SIG_EMPRESA", QStringLiteral("PRT")}, {"RECEITA", receita}});
    };
    // Nothing has put a reason in the session yet, so the expense is refused while the revenue
    // just below passes.
    EXPECT_THROW(grava("D1", false), korv::db::DbError);
    grava("R1", true);
    // The reason is stored by a database function, hence the select through valor. The next
    // expense save takes the text over into obs_motivo_despesa and uses it up.
    valor(QStringLiteral("select dbo.gravamotivosessao('ROUBO NA ROTA', 1, 18, null, null)"));
    grava("D1", false);
    EXPECT_EQ(valor(QStringLiteral("select obs_motivo_despesa from dbo.escolta where cod_escolta = 'D1'")).toString(),
              QStringLiteral("ROUBO NA ROTA"));
    // The reason served that save only.
    EXPECT_THROW(grava("D2", false), korv::db::DbError);
    EXPECT_THROW(grava("R1", true), korv::db::DbError);  // the company's code is taken
    // R1 was saved without a status and stands at 1, open. The refused second save has not touched
    // it.
    EXPECT_EQ(valor(QStringLiteral("select id_status_escolta from dbo.escolta where cod_escolta = 'R1'")).toInt(), 1);
}

// Walks one screen through opening, inclusion, cancelling, an escort shown, a change and an
// exclusion. Each step starts from the state the one before left, so the steps cannot be reordered
// on their own.
TEST_F(EscoltaTest, ButtonsAndTheNotesTabFollowTheEscortShown)
{
    auto tela = novaTela();
    // The cases fill this by position, so the order of the fields counts: {true, false, false,
    // false, false} means that only Incluir is enabled.
    struct Estado {
        bool incluir, alterar, excluir, gravar, cancelar;
    };
    // The first argument names the step just taken and appears in the failure text, as the same
    // five checks run after many steps.
    auto confere = [&](const char* depois, Estado e) {
        EXPECT_EQ(tela->Incluir->isEnabled(), e.incluir) << depois;
        EXPECT_EQ(tela->Alterar->isEnabled(), e.alterar) << depois;
        EXPECT_EQ(tela->Excluir->isEnabled(), e.excluir) << depois;
        EXPECT_EQ(tela->Gravar->isEnabled(), e.gravar) << depois;
        EXPECT_EQ(tela->Cancelar->isEnabled(), e.cancelar) << depois;
    };
    // Asks for the notes tab and tells whether it was really reached, because the screen may put
    // the former tab back. The messages are cleared first, so what mensagens() returns afterwards
    // starts with this attempt.
    auto tentaAbaNotas = [&] {
        hook.clear();
        tela->PageControl1->setCurrentWidget(tela->TabEscoltaXND);
        return tela->PageControl1->currentWidget() == tela->TabEscoltaXND;
    };
    confere("opening", {true, false, false, false, false});
    EXPECT_FALSE(tentaAbaNotas());
    EXPECT_EQ(mensagens(), QStringLiteral("Selecione uma escolta!"));

    user::click(tela->Incluir);
    confere("Incluir", {false, false, false, true, true});
    user::click(tela->Gravar);
    // The messages were not cleared since the attempt on the tab, so its text comes first,
    // followed by the refusal of a save without a code.
    EXPECT_EQ(mensagens(), QStringLiteral("Selecione uma escolta!|O campo do código de Escolta deve estar preenchido"));
    user::click(tela->Cancelar);
    confere("Cancelar", {true, false, false, false, false});

    tela->abreEscolta(QStringLiteral("E1"), QStringLiteral("ESG"));
    confere("an escort shown", {true, true, true, false, false});
    EXPECT_TRUE(tentaAbaNotas());
    // Both the group and the number are needed to add a note.
    for (const auto& [grupo, nd] : {std::pair{"1", ""}, std::pair{"", "9001"}}) {
        // Cleared for each pair, so the second one cannot pass on the message of the first.
        hook.clear();
        tela->EdtGrupo->setText(QLatin1String(grupo));
        tela->EdtND->setText(QLatin1String(nd));
        user::click(tela->IncluirItem);
        EXPECT_EQ(mensagens(), QStringLiteral("Por favor preencha o grupo empresa e o número da ND")) << grupo << "/" << nd;
    }
    // Neither half-filled key reached the database.
    EXPECT_EQ(notas("E1"), 0);
    // No to the AWB's question adds nothing but still shows the list again.
    runScript("insert into dbo.escolta_nota_despacho (cod_escolta, sig_empresa, cod_grupoempresa, numero_nd) "
              "values ('E1', 'ESG', 1, 9003)");
    // The row above went straight into the table after the tab was opened, so the grid cannot know
    // it yet. A count of 1 after answering No proves that the list was read again.
    hook.answerMessageContaining(QStringLiteral("Deseja inserir todas as NDs do AWB?"), QMessageBox::No);
    user::click(tela->BitBtn4);
    EXPECT_EQ(tela->Escolta().QryEscoltaXND->recordCount(), 1);

    // The change starts from the first tab, and while it lasts the notes tab is refused again,
    // even though an escort is shown.
    tela->PageControl1->setCurrentWidget(tela->TabEscolta);
    user::click(tela->Alterar);
    confere("Alterar", {false, false, false, true, true});
    EXPECT_FALSE(tentaAbaNotas());
    // Given before both the Cancelar and the Excluir clicks that follow, so a question with this
    // text is answered Yes.
    hook.answerMessageContaining(QStringLiteral("Confirma cancelamento"), QMessageBox::Yes);
    user::click(tela->Cancelar);
    tela->abreEscolta(QStringLiteral("E1"), QStringLiteral("ESG"));
    user::click(tela->Excluir);
    confere("Excluir", {true, false, false, false, false});
    // An exclusion keeps the row and sets it to 4, the status of a cancelled escort, while the
    // screen goes back to its opening state.
    EXPECT_EQ(status(901), 4);
}

// The opener's letter "S" names the escort company and the escort code; an unknown code shows
// the screen empty.
TEST_F(EscoltaTest, TheDocumentOpenerShowsTheEscortOfTheKey)
{
    for (const auto& caso : {std::pair{"E2", true}, std::pair{"NAOEXISTE", false}}) {
        // Copied into plain variables because the lambda below captures them, and C++17 does not
        // allow a structured binding to be captured.
        const char* codigo = caso.first;
        const bool achada = caso.second;
        bool vista = false;
        // The screen is checked inside the handler, while the opener has it on display. If no
        // screen came up these checks would be skipped silently, so vista records that the handler
        // ran.
        hook.answerDialog(QStringLiteral("TFCadEscolta"), [&vista, achada, codigo](QWidget& janela) {
            auto& tela = static_cast<TFCadEscolta&>(janela);
            vista = true;
            EXPECT_EQ(tela.Qry->isActive() && !tela.Qry->isEmpty(), achada) << codigo;
            if (achada)
                EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("DS_STATUS_ESCOLTA")).asString(), QStringLiteral("BAIXADA"));
            return 0;
        });
        // The opener answers true for the unknown code too. The key is given as company first,
        // then escort code.
        EXPECT_TRUE(AbreDocumento(nullptr, QStringLiteral("S"), QStringLiteral("ESG"), QLatin1String(codigo)));
        EXPECT_TRUE(vista) << codigo;
    }
}

// Follows one escort from inclusion to print. The order is part of the test: the notes go in
// before the settlement, which closes the escort to them, and the print is expected to show the
// settled status.
TEST_F(EscoltaTest, AClerkRecordsAnExpenseEscortWithAnAwbsNotesSettlesAndPrintsIt)
{
    QTemporaryDir pasta;
    auto tela = novaTela();
    user::click(tela->Incluir);
    // Typed in lower case; the printed report must show OS7788.
    user::typeText(tela->Edit(QStringLiteral("COD_ESCOLTA")), QStringLiteral("os7788"));
    // The picker's answer is set before the button that opens it is clicked. The choice is made by
    // key, PRT here and 2 for the type, and the description appearing beside it shows that the
    // right row came back.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaEscoltaEmpresa"), QStringLiteral("PRT"));
    user::click(tela->findChild<QAbstractButton*>(QStringLiteral("BitBtn2")));
    EXPECT_EQ(tela->Edit(QStringLiteral("DS_EMPRESA"))->text(), QStringLiteral("PROTECAO CARGAS ESCOLTA"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaEscoltaTipo"), QStringLiteral("2"));
    user::click(tela->findChild<QAbstractButton*>(QStringLiteral("BitBtn1")));
    EXPECT_EQ(tela->Edit(QStringLiteral("DS_TP_ESCOLTA"))->text(), QStringLiteral("ESCOLTA VELADA"));
    // The comma is the decimal separator; the report prints this value as 1.250,50.
    user::typeText(tela->Edit(QStringLiteral("TOTAL_ESCOLTA")), QStringLiteral("1250,50"));
    int perguntas = 0;
    // The revenue box has not been touched, so the new escort is an expense and saving it opens
    // the reason dialog.
    respondeMotivo(&perguntas);
    user::click(tela->Gravar);
    // An empty Acao means the save ended the inclusion. The rest needs a saved escort, so the case
    // stops here if it did not, showing the messages that explain why.
    ASSERT_TRUE(tela->Acao().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(tela->Qry->fieldByName(QStringLiteral("SIG_EMPRESA")).asString(), QStringLiteral("PRT"));
    EXPECT_EQ(tela->Qry->fieldByName(QStringLiteral("DS_STATUS_ESCOLTA")).asString(), QStringLiteral("INCLUÍDA"));

    // As revenue the change asks no reason.
    user::click(tela->Alterar);
    // The click turns the box over, from expense to revenue. The counter staying at 1 after the
    // save shows that the dialog did not open again.
    user::click(tela->findChild<QCheckBox*>(QStringLiteral("DBCkReceita")));
    user::click(tela->Gravar);
    EXPECT_EQ(perguntas, 1);
    EXPECT_TRUE(tela->Qry->fieldByName(QStringLiteral("RECEITA")).asBoolean());

    tela->PageControl1->setCurrentWidget(tela->TabEscoltaXND);
    // One click on BitBtn4 raises the question and then the AWB picker, so both answers must be
    // ready beforehand.
    hook.answerMessageContaining(QStringLiteral("Deseja inserir todas as NDs do AWB?"), QMessageBox::Yes);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAwb"), QStringLiteral("5550001"));
    user::click(tela->BitBtn4);
    // Both notes of the AWB are in, and the main record is read again as well: its status text has
    // moved from INCLUÍDA to EM ANDAMENTO.
    ASSERT_EQ(tela->Escolta().QryEscoltaXND->recordCount(), 2) << mensagens().toStdString();
    EXPECT_EQ(tela->Qry->fieldByName(QStringLiteral("DS_STATUS_ESCOLTA")).asString(), QStringLiteral("EM ANDAMENTO"));
    EXPECT_EQ(tela->findChild<QLineEdit*>(QStringLiteral("DBEdtVolumes"))->text(), QStringLiteral("4"));

    // Cleared so that the exact comparison below sees just the question and its confirmation.
    hook.clear();
    hook.answerMessageContaining(QStringLiteral("Baixar a escolta?"), QMessageBox::Yes);
    user::click(tela->Liquidar);
    EXPECT_EQ(mensagens(), QStringLiteral("Baixar a escolta?|Escolta baixada com sucesso!"));
    EXPECT_EQ(tela->Qry->fieldByName(QStringLiteral("DS_STATUS_ESCOLTA")).asString(), QStringLiteral("BAIXADA"));

    const QString pdf = pasta.filePath(QStringLiteral("escolta.pdf"));
    bool mostrado = false;
    // Answers the preview window by exporting it to the PDF and sets mostrado when it appears. The
    // assertion after the click stops the case before it reads a file that was never written.
    reporttest::exportaPreviewPara(hook, pdf, mostrado);
    user::click(tela->Imprimir);
    ASSERT_TRUE(mostrado) << mensagens().toStdString();
    // The lines become one text, so each expected word is looked for anywhere in the report,
    // whatever its position.
    const QString texto = reporttest::linhasDoPdf(pdf).join(QLatin1Char('\n'));
    for (const char* esperado : {"RELATÓRIO DE ESCOLTA", "OS7788", "PROTECAO CARGAS ESCOLTA", "ESCOLTA VELADA", "BAIXADA",
                                 "RECEITA", "1.250,50", "9001", "9002", "REM A", "DEST B", "Total de NDs: 2"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

// The sigla and the description are typed in lower case and kept in upper case, together with the
// user who included them.
TEST_F(EscoltaTest, EscortCompaniesAreKeptBySigla)
{
    TFCadEscoltaEmpresa tela;
    tela.show();
    user::click(tela.Incluir);
    user::typeText(tela.Edit(QStringLiteral("SIG_EMPRESA")), QStringLiteral("nov"));
    user::typeText(tela.Edit(QStringLiteral("DS_EMPRESA")), QStringLiteral("nova escolta"));
    user::click(tela.Gravar);
    ASSERT_TRUE(tela.Acao().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select ds_empresa || '/' || usuario_inclusao from dbo.escolta_empresa "
                                   "where sig_empresa = 'NOV'")).toString(),
              QStringLiteral("NOVA ESCOLTA/OPERADOR"));
    // A company with escorts stays.
    hook.answerMessageContaining(QStringLiteral("Confirma"), QMessageBox::Yes);
    // This escort makes NOV a company in use, so the exclusion must leave its row even though the
    // question is answered Yes. The next SetUp clears both, the escort first.
    runScript("insert into dbo.escolta (cod_escolta, sig_empresa, receita) values ('X1', 'NOV', true)");
    user::click(tela.Excluir);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.escolta_empresa where sig_empresa = 'NOV'")).toInt(), 1);
}

}  // namespace
