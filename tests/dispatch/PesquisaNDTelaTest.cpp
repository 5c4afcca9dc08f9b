// The two ways a clerk reaches a stored dispatch note: Busca's quick search by group and number
// (with the group's number prefixes) and Pesquisar's lookup by any filter, each driven through its
// real dialog from the note's screen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UPesqComplexaNotaDespacho.h"
#include "dispatch/telas/UPesqRapidaNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Drives the quick search and the lookup by filters through their dialogs, most often with an
// answer queued in the hook before the screen's button opens the dialog. A dialog hands its choice
// back through the global registers RetornoPesquisa1 (group) and RetornoPesquisa2 (number), which
// the fixture empties before each test because they outlive a dialog. The key or filter last used
// goes to the ini file, where the tests read it back. Two tests need no dialog: one checks the
// arithmetic of prefixed numbers, the other the database function that sizes the period of a
// search by name.
class PesquisaNDTelaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown, so the screen under test lives wholly
        // within the session.
        SessaoTest::SetUp();
        RegistraFormsDespacho();
        // Several tests expect registers to be empty after a dialog that chose nothing; a value
        // left by an earlier test would fail them.
        LimpaRetornoPesquisa(1, 10);
    }
    void TearDown() override
    {
        // Null in the tests that open only a dialog, and also when the screen has already been
        // destroyed.
        if (tela)
            tela->close();
        // Lets whatever close() left posted run while the session is still up.
        user::processEvents();
        SessaoTest::TearDown();
    }
    // A QPointer turns null when the widget is destroyed, so TearDown never calls into a freed
    // screen.
    QPointer<TFCadNotaDespacho> tela;
};

// Types into the quick search as a clerk: group, leave it, number, leave it.
korv::ui::DialogHook::DialogAnswer digitaNaPesquisaRapida(const QString& grupo, const QString& numero,
                                                          const QString& prefixo = {})
{
    // Captures by copy: the answer runs later, when the dialog opens, and the caller's temporary
    // strings are gone by then.
    return [=](QWidget& janela) {
        // The cast is unchecked, so this answer must be queued under the class name of the quick
        // search.
        auto& pesquisa = static_cast<TFPesqRapidaNotaDespacho&>(janela);
        pesquisa.Edt_Grupo->setText(grupo);
        // setText moves no focus, so the leaving is called by hand. It is also the step that fills
        // cbPrefixo, hence a prefix can be picked only after it.
        pesquisa.Edt_GrupoExit();
        if (!prefixo.isEmpty())
            pesquisa.cbPrefixo->setCurrentText(prefixo);
        pesquisa.Edt_ND1->setText(numero);
        pesquisa.PesquisarClick();
        return pesquisa.result();
    };
}

TEST_F(PesquisaNDTelaTest, BuscaAbreANotaDaPesquisaRapidaELembraAChave)
{
    // Queued before BuscarClick, which opens the dialog and needs the answer ready.
    hook.answerDialog(QStringLiteral("TFPesqRapidaNotaDespacho"), digitaNaPesquisaRapida("2", "1"));
    tela = new TFCadNotaDespacho;
    tela->BuscarClick();
    ASSERT_TRUE(tela->Documento().Aberta());
    EXPECT_EQ(tela->DbEdt_RemNome->text(), QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"));
    // Each part of the key is stored under the name of its edit, in the section "Pesquisa".
    EXPECT_EQ(LeIni(QStringLiteral("Pesquisa"), QStringLiteral("Edt_Grupo")), QStringLiteral("2"));
    EXPECT_EQ(LeIni(QStringLiteral("Pesquisa"), QStringLiteral("Edt_ND1")), QStringLiteral("1"));

    // Opened again, the dialog shows the last key found.
    TFPesqRapidaNotaDespacho pesquisa;
    pesquisa.show();
    EXPECT_EQ(pesquisa.Edt_Grupo->text(), QStringLiteral("2"));
    EXPECT_EQ(pesquisa.Edt_ND1->text(), QStringLiteral("1"));
}

// Enter in "Nº ND" searches, as Pesquisar does; the dialog opens centred on the screen that asks.
TEST_F(PesquisaNDTelaTest, EnterNoNumeroPesquisaEDialogoAbreNoMesmoLugar)
{
    TFPesqRapidaNotaDespacho pesquisa;
    pesquisa.show();
    EXPECT_EQ(pesquisa.btnPesq->focusPolicy(), Qt::NoFocus) << "Tab goes from the group to the number";
    EXPECT_FALSE(pesquisa.Pesquisar->autoDefault() || pesquisa.Pesquisar->isDefault())
        << "no button takes Enter to close the dialog with a field empty";
    // The dialog may open with the last key found, so each edit is emptied before typing.
    pesquisa.Edt_Grupo->clear();
    pesquisa.Edt_Grupo->setFocus();
    user::typeText(pesquisa.Edt_Grupo, QStringLiteral("2"), false);
    user::pressKey(pesquisa.Edt_Grupo, Qt::Key_Return);
    // A dialog not yet finished has result 0, so the search has not accepted anything at this
    // point.
    EXPECT_EQ(pesquisa.result(), 0) << "Enter in the group does not close the dialog";
    pesquisa.Edt_ND1->clear();
    pesquisa.Edt_ND1->setFocus();
    user::typeText(pesquisa.Edt_ND1, QStringLiteral("1"), false);
    user::pressKey(pesquisa.Edt_ND1, Qt::Key_Return);
    EXPECT_EQ(pesquisa.result(), int(QDialog::Accepted));
    EXPECT_EQ(RetornoPesquisa1, QStringLiteral("2"));
    EXPECT_EQ(RetornoPesquisa2, QStringLiteral("1"));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    // Read after the dialog was accepted: a hidden widget keeps its position, so a second dialog
    // can be compared with it.
    const QPoint primeira = pesquisa.pos();
    TFPesqRapidaNotaDespacho outra;
    outra.show();
    EXPECT_EQ(outra.pos(), primeira);
}

TEST_F(PesquisaNDTelaTest, PesquisaRapidaRecusaTeclasENotaInexistente)
{
    TFPesqRapidaNotaDespacho pesquisa;
    pesquisa.show();
    pesquisa.Edt_Grupo->clear();
    pesquisa.Edt_Grupo->setFocus();
    // Eleven keys are typed; the letter is dropped and the ten digits left all fit.
    user::typeText(pesquisa.Edt_Grupo, QStringLiteral("2a345678901"), false);
    EXPECT_EQ(pesquisa.Edt_Grupo->text(), QStringLiteral("2345678901")) << "digits only, at most 10";

    pesquisa.Edt_Grupo->setText(QStringLiteral("2"));
    pesquisa.Edt_GrupoExit();
    // The group exists but has no prefixes, which is the case where a note not found is reported.
    // The test with prefixes below shows the other case.
    EXPECT_EQ(pesquisa.cbPrefixo->count(), 0);
    hook.answerMessageContaining(QStringLiteral("Nota de Despacho não localizada."), QMessageBox::Ok);
    pesquisa.Edt_ND1->setText(QStringLiteral("987654"));
    pesquisa.Edt_ND1Exit();
    EXPECT_TRUE(hook.unanswered().empty());
    // After the message the number is wiped and no key is handed back, so a caller cannot open a
    // note that was not found.
    EXPECT_TRUE(pesquisa.Edt_ND1->text().isEmpty());
    EXPECT_TRUE(RetornoPesquisa2.isEmpty());

    hook.answerMessageContaining(QStringLiteral("Grupo de Empresa não Existe."), QMessageBox::Ok);
    pesquisa.Edt_Grupo->setText(QStringLiteral("999"));
    pesquisa.Edt_GrupoExit();
    EXPECT_TRUE(pesquisa.Edt_Grupo->text().isEmpty());
    // Shows that both queued answers were used, that is, that both messages really appeared.
    EXPECT_EQ(hook.pendingAnswers(), 0);
}

// The dialog has no close button: Escape closes it with nothing chosen, from either edit, even
// from a number full to its 10 digits. Closing is no leaving of the edit: the group typed is not
// checked, the number typed is not searched (a note it would find is not chosen either).
TEST_F(PesquisaNDTelaTest, EscFechaSemEscolherNada)
{
    // noNumero tells which edit has the focus when Escape is pressed; the other edit is filled as
    // well.
    const struct {
        const char* grupo;
        const char* numero;
        bool noNumero;
    } casos[] = {
        {"999", "", false},       // a group that does not exist
        {"2", "1", true},         // a note that exists
        {"2", "1234567890", true},  // a note that does not, 10 digits
    };
    for (const auto& caso : casos) {
        QPointer<TFPesqRapidaNotaDespacho> pesquisa = new TFPesqRapidaNotaDespacho;  // frees itself when closed
        pesquisa->show();
        pesquisa->activateWindow();
        // Qt gives keyboard focus only within the active window; without this wait setFocus might
        // not take effect before the key arrives.
        ASSERT_TRUE(QTest::qWaitForWindowActive(pesquisa));
        pesquisa->Edt_Grupo->setText(QString::fromLatin1(caso.grupo));
        pesquisa->Edt_ND1->setText(QString::fromLatin1(caso.numero));
        QLineEdit* edit = caso.noNumero ? pesquisa->Edt_ND1 : pesquisa->Edt_Grupo;
        edit->setFocus();
        // Drops what was recorded in the previous case, so the check on messages below speaks of
        // this case alone.
        hook.clear();
        // A list and not a single value: it also proves that finished was emitted exactly once.
        QList<int> resultados;
        QObject::connect(pesquisa, &QDialog::finished, [&](int resultado) { resultados << resultado; });
        // A real Escape key carries the character 0x1B as its text, so the edit sees what a
        // keyboard would send, even when it is full.
        user::pressKey(edit, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
        // The dialog frees itself through the event loop, so the pointer turns null only after the
        // events have run.
        user::processEvents();
        EXPECT_EQ(resultados, QList<int>{QDialog::Rejected}) << caso.numero;
        EXPECT_TRUE(pesquisa.isNull()) << caso.numero;
        EXPECT_TRUE(RetornoPesquisa1.isEmpty() && RetornoPesquisa2.isEmpty()) << caso.numero;
        EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(u'|').toStdString();
        // Deletes nothing when the dialog has freed itself. If it has not, it must end here,
        // before resultados, which the connected lambda holds by reference, goes out of scope.
        delete pesquisa.data();
    }
}

TEST_F(PesquisaNDTelaTest, GrupoComPrefixosOfereceASerieENaoAvisaNotaInexistente)
{
    // Must come before the group is left, because that is when the combo is filled. The group then
    // offers two entries, "Nenhum - 0" and this prefix.
    main().execute(QStringLiteral("insert into dbo.prefixo (id_prefixo, cd_prefixo, cod_grupoempresa) values (3, 'BHZ-EXPRESSO', 2)"));
    TFPesqRapidaNotaDespacho pesquisa;
    pesquisa.Edt_Grupo->setText(QStringLiteral("2"));
    pesquisa.Edt_GrupoExit();
    ASSERT_EQ(pesquisa.cbPrefixo->count(), 2);
    EXPECT_EQ(pesquisa.cbPrefixo->itemText(0), QStringLiteral("Nenhum - 0"));

    pesquisa.cbPrefixo->setCurrentIndex(1);
    pesquisa.Edt_ND1->setText(QStringLiteral("16"));
    pesquisa.Edt_ND1Exit();
    EXPECT_TRUE(hook.shown().empty()) << "a group with prefixes says nothing of a note not found";
    // Unlike in a group without prefixes, the number typed stays in the edit; only the empty
    // register below tells that nothing was found.
    EXPECT_EQ(pesquisa.Edt_ND1->text(), QStringLiteral("16"));

    EXPECT_TRUE(RetornoPesquisa2.isEmpty());

    pesquisa.cbPrefixo->setCurrentIndex(0);  // "Nenhum - 0": the number as typed
    pesquisa.Edt_ND1->setText(QStringLiteral("1"));
    pesquisa.Edt_ND1Exit();
    EXPECT_EQ(RetornoPesquisa1, QStringLiteral("2"));
    EXPECT_EQ(RetornoPesquisa2, QStringLiteral("1"));
}

TEST(PrefixoNDTest, IdDoTextoENumeroDaSerie)
{
    // 0 means no prefix, as in the entry "Nenhum - 0", and any text without a plain number after
    // its first hyphen gives it too. In "A-B - 7" that text is "B - 7", which is not a number.
    EXPECT_EQ(IdPrefixoDoTexto(QStringLiteral("SERIE - 12")), 12);
    EXPECT_EQ(IdPrefixoDoTexto(QStringLiteral("SERIE 12")), 0);
    EXPECT_EQ(IdPrefixoDoTexto(QStringLiteral("SERIE - 1A")), 0);
    EXPECT_EQ(IdPrefixoDoTexto(QStringLiteral("A-B - 7")), 0) << "only the text after the first hyphen";
    // The prefix id takes the places above the eighth digit: 3 x 100,000,000 + 15. With id 12 the
    // number 123456789 loses its leading 1, so the sum is 1,200,000,000 + 23,456,789.
    EXPECT_EQ(NumeroPrefixadoND(3, 15), 300000015);
    EXPECT_EQ(NumeroPrefixadoND(12, 123456789), 1223456789) << "only the number's last 8 digits";
}

TEST_F(PesquisaNDTelaTest, PesquisarAbreANotaEscolhidaNaPesquisaDeND)
{
    hook.answerDialog(QStringLiteral("TFPesqComplexaNotaDespacho"), [](QWidget& janela) {
        auto& pesquisa = static_cast<TFPesqComplexaNotaDespacho&>(janela);
        // The group filter accepts the sigla too; after the search the edit holds the group's
        // code, 2.
        pesquisa.edtFiltro1->setText(QStringLiteral("BHZ"));  // a sigla kept from earlier
        pesquisa.Edt1->setText(QStringLiteral("1"));
        pesquisa.Edt2->setText(QStringLiteral("campineira"));
        // The word stands in the middle of the sender's name and is typed in lower case, so it is
        // found only by a match anywhere in the name that ignores case.
        pesquisa.CbContem->setChecked(true);
        pesquisa.btnPesquisar->click();
        EXPECT_EQ(pesquisa.edtFiltro1->text(), QStringLiteral("2"));
        // With a single row in the result, OK can only take the note expected below.
        EXPECT_EQ(pesquisa.QryPesquisa->recordCount(), 1);
        pesquisa.btnConfirma->click();
        return pesquisa.result();
    });
    tela = new TFCadNotaDespacho;
    tela->PesquisarClick();
    ASSERT_TRUE(tela->Documento().Aberta());
    EXPECT_EQ(tela->DbEdt_RemNome->text(), QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"));
    EXPECT_EQ(LeIni(QStringLiteral("Pesquisa de Nota Despacho"), QStringLiteral("Edit02")), QStringLiteral("campineira"));
}

TEST_F(PesquisaNDTelaTest, PesquisaDeNDRecusaParametrosEOkSemBuscaNadaDevolve)
{
    TFPesqComplexaNotaDespacho pesquisa;
    pesquisa.Edt1->setText(QStringLiteral("12A"));
    hook.answerMessageContaining(QStringLiteral("Parâmetros Inválidos!"), QMessageBox::Ok);
    pesquisa.btnPesquisarClick();
    EXPECT_EQ(hook.pendingAnswers(), 0);
    // Invalid input is refused before the query is opened, not after an empty result.
    EXPECT_FALSE(pesquisa.QryPesquisa->isActive());

    // Stands for a key left by an earlier lookup: OK without a search must wipe it, or the caller
    // would open that old note.
    RetornoPesquisa1 = QStringLiteral("X");
    pesquisa.btnConfirmaClick();
    EXPECT_TRUE(RetornoPesquisa1.isEmpty());
    EXPECT_TRUE(RetornoPesquisa2.isEmpty());
}

TEST_F(PesquisaNDTelaTest, DocumentoDiversoAchaSuaNotaEOTipoEscolhidoRestringe)
{
    // The ids are read by sigla, so the test does not depend on the numbers the database gave
    // them.
    const QString danfe = main().queryValue(QStringLiteral("select id_docto from dbo.docto_diversos where sigla_docto = 'DANFE'")).toString();
    const QString certificado = main().queryValue(QStringLiteral("select id_docto from dbo.docto_diversos where sigla_docto = 'CERT'")).toString();
    // Ties the document to note 1 of group 1. The item names the group by its sigla, not by its
    // code, so the sigla is selected from the group's row.
    main().execute(QStringLiteral("insert into dbo.docto_diversos_item (tp_doc, sig_grupo_emp, num_doc, id_docto, num_docto_div) "
                                  "select 'E', g.sigla, '1', :d, 'PED-778' from dbo.grupoempresa g where g.codigo = 1"),
                   {danfe.toInt()});
    TFPesqComplexaNotaDespacho pesquisa;
    // Searches by document number and returns the notes found as "group/number" separated by
    // spaces, or an empty string when there are none. The type chosen before stays in force
    // between calls.
    const auto achadas = [&](const QString& documento) {
        user::clearText(pesquisa.edtFiltro3);
        if (!documento.isEmpty())
            user::typeText(pesquisa.edtFiltro3, documento);
        user::click(pesquisa.btnPesquisar);
        QStringList notas;
        for (pesquisa.QryPesquisa->first(); !pesquisa.QryPesquisa->eof(); pesquisa.QryPesquisa->next())
            notas << pesquisa.QryPesquisa->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString() + QLatin1Char('/') +
                         pesquisa.QryPesquisa->fieldByName(QStringLiteral("NUMERO_ND")).asString();
        return notas.join(QLatin1Char(' '));
    };
    // The choice is queued first, because the click opens the lookup of types.
    const auto escolheTipo = [&](const QString& id) {
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), id);
        user::click(pesquisa.SB_Pesq2);
    };

    // Typed in lower case but stored as PED-778: case does not matter.
    EXPECT_EQ(achadas(QStringLiteral("ped-778")), QStringLiteral("1/1"));
    EXPECT_EQ(achadas(QStringLiteral("4711")), QString()) << "an NF number is no various document";

    escolheTipo(certificado);
    EXPECT_EQ(pesquisa.edtTpDocto->text(), QStringLiteral("CERTIFICADO DE ANALISE"));
    EXPECT_EQ(achadas(QStringLiteral("PED-778")), QString()) << "a document of another type";
    escolheTipo(danfe);
    // The dialog keeps the id of the type in this edit and its description in edtTpDocto.
    EXPECT_EQ(pesquisa.edtFiltro22->text(), danfe);
    EXPECT_EQ(achadas(QStringLiteral("PED-778")), QStringLiteral("1/1"));
    EXPECT_EQ(achadas(QString()), QStringLiteral("1/1")) << "the type alone finds the notes carrying one";
}

}  // namespace

// The span of newest notes a common name is first looked for in is sized on the names counted in
// the sample of the newest notes: 1,000 notes an hour apart, one in ten of them of RUBA.
TEST_F(PesquisaNDTelaTest, AmostraDasNotasRecentesDimensionaOPeriodoDeUmNome)
{
    // Position g lies g hours before 1 June 2026. Of the 1,000 rows 100 carry the common name and
    // five, at 1, 201, 401, 601 and 801, the rare one.
    runScript("delete from dbo.amostra_remetente_nd; "
              "insert into dbo.amostra_remetente_nd (posicao, data_emissao, nome) "
              "select g, timestamp '2026-06-01' - g * interval '1 hour', "
              "       case when g % 10 = 0 then 'TRANSPORTES RUBA' when g % 200 = 1 then 'RARO' else 'OUTRO' end "
              "  from generate_series(1, 1000) g");
    // The 156th note is 156 hours back, six and a half days before 1 June at midnight: 25 May at
    // 12:00.
    const QString inicio = QStringLiteral("select dbo.inicio_recentes_nome_nd(:nome, :quantas, timestamp '2026-06-01')");
    // 10 wanted, with the margin 15.6: the 156th newest of the sample.
    EXPECT_EQ(valor(inicio, {QStringLiteral("%RUBA%"), 10}).toDateTime(), QDateTime(QDate(2026, 5, 25), QTime(12, 0)));
    // 100 wanted need 1,560 notes: the sample's 1,000 and 560 more, at the pace of its notes past
    // its newest hundred (899 hours for 900 notes).
    const QDateTime alem = valor(inicio, {QStringLiteral("%RUBA%"), 100}).toDateTime();
    const QDateTime primeira(QDate(2026, 4, 20), QTime(8, 0));  // 1,000 hours before
    // The pace is 899/900 of an hour per note, so 560 more notes take about 559.4 hours, which
    // lies between the two bounds.
    EXPECT_GT(alem, primeira.addSecs(-560 * 3600));
    EXPECT_LT(alem, primeira.addSecs(-559 * 3600));
    // Five such names cannot tell.
    EXPECT_TRUE(valor(inicio, {QStringLiteral("%RARO%"), 10}).isNull());

    // Once as much time passed after the sample as it spans, it is taken again from the notes.
    valor(QStringLiteral("select dbo.inicio_recentes_nome_nd('%RUBA%', 10, timestamp '2030-01-01')"));
    // The call for 2030 replaced the sample: the names made up above are gone.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.amostra_remetente_nd where nome in ('OUTRO', 'RARO')")).toInt(), 0);
    // The new sample holds at most 20,000 notes and counts only those with an issue date.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.amostra_remetente_nd")).toInt(),
              valor(QStringLiteral("select least(20000, count(*)) from dbo.nota_despacho where data_emissao is not null"))
                  .toInt());
}
