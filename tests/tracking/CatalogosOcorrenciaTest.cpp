// The catalogues behind the occurrence codes, as the clerk keeps them: a type with the document
// kinds it applies to, its required documents added and removed by the id typed, and its change
// log; a type in use that cannot be deleted; a required datum that starts required at issue and
// at solution; and the code lookup.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqSimples.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"
#include "tracking/UCadCodOcorrencia.h"
#include "tracking/UCadOcorrenciaDadosRequeridos.h"
#include "tracking/UCadOcorrenciaTipo.h"
#include "tracking/URegistroFormsAcompanhamento.h"

namespace {

namespace user = korv::ui::user;

// Drives the catalogue screens and lookups as a clerk would and checks both what they show and the
// rows they leave. SetUp registers the form classes, clears the lookup returns and empties the
// catalogue tables; abre then creates a screen by its class name and notes it for TearDown to
// close. Answers to messages and dialogs are queued in hook before the click that raises them, and
// hook.clear separates the messages of one step from those of the next. The codes themselves are
// not emptied, so tests can count on code 13.
class CatalogosOcorrenciaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The classes must be registered before abre or AbrePesquisa asks for them by name.
        RegistraFormsAcompanhamento();
        RegistraFormsPesquisa();
        todosDireitosNivel3(QStringLiteral("Tabela"), QStringLiteral("Código Ocorrência"));
        // The RetornoPesquisa values are globals, so what an earlier lookup returned would
        // otherwise still be there when a test reads them.
        LimpaRetornoPesquisa(1, 10);
        // The links in codocorrencia_tipo go before the types they point at. docto_diversos is not
        // emptied here, hence the "on conflict do nothing" for documents 9901 and 9902 that a
        // previous test already inserted.
        runScript("delete from dbo.codocorrencia_tipo; delete from dbo.ocorrencia_tipo; delete from dbo.ocorrencia_tipo_log;"
                  "delete from dbo.ocorrencia_dados_requeridos;"
                  "delete from dbo.ocorrencia_tipo_docto_obrigatorio;"
                  "insert into dbo.docto_diversos (id_docto, sigla_docto, desc_docto) values "
                  "  (9901, 'CANH', 'CANHOTO ASSINADO'), (9902, 'BO', 'BOLETIM DE OCORRENCIA') on conflict do nothing;");
    }
    void TearDown() override
    {
        // The list holds guarded pointers, so a screen destroyed during the test reads as null and
        // is skipped.
        for (QWidget* tela : abertas)
            if (tela)
                tela->close();
        // Lets the work that closing left queued run while the session is still there.
        user::processEvents();
        SessaoTest::TearDown();
    }
    // `classe` and T must name the same form, since the cast gives null for any other type. The
    // fixture keeps only a guarded pointer, so the reference is good for as long as the screen
    // lives.
    template <class T>
    T& abre(const QString& classe)
    {
        auto* tela = qobject_cast<T*>(AbreFormularioPorNome(classe, false));
        abertas << tela;
        return *tela;
    }
    // Lets a test compare a row in one string. Where columns are joined with ||, a null in one of
    // them makes the whole value null, so a column left unset fails the comparison too.
    QString texto(const QString& sql) { return korv::db::valueToString(valor(sql)); }
    QList<QPointer<QWidget>> abertas;
};

// The column titles and the first row's cells of a grid, as "title=cell" pairs.
QStringList colunasDaGrade(const korv::ui::DBGrid& grade)
{
    QStringList colunas;
    // Cells are read through the model's default display role, so a flag is compared in the S or N
    // the clerk sees and not as the stored boolean.
    const QAbstractItemModel* modelo = grade.model();
    for (int i = 0; i < modelo->columnCount(); ++i)
        colunas << modelo->headerData(i, Qt::Horizontal).toString() + QLatin1Char('=') + modelo->index(0, i).data().toString();
    return colunas;
}

// The next complex lookup searches `filtro` in its first edit, keeps what its grid shows and
// confirms the row found.
void confirmaGuardandoGrade(korv::ui::DialogHook& hook, const QString& filtro, QStringList& colunas)
{
    // The function given to the hook runs later, when the dialog opens. `filtro` is therefore
    // copied, while `colunas` is held by reference and must outlive the lookup.
    hook.answerDialog(QStringLiteral("TFPesqComplexa"), [filtro, &colunas](QWidget& dialogo) {
        // The cast to a reference throws if the dialog is not a search form, so a wrong dialog
        // fails here and not at a later click.
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        user::typeText(pesquisa.Edt(1), filtro, false);
        user::click(pesquisa.BotaoPesquisa);
        // Read before the confirmation, while the dialog is still open with the rows found.
        colunas = colunasDaGrade(*pesquisa.DBGrid_Nivel1);
        user::click(pesquisa.btnConfirma);
        // Hands the hook the result that the confirm button has set, so a search that could not be
        // confirmed is not reported as accepted.
        return pesquisa.result();
    });
}

TEST_F(CatalogosOcorrenciaTest, ClerkKeepsATypeWithItsDocumentsAndLog)
{
    auto& tela = abre<TFCadOcorrenciaTipo>(QStringLiteral("TFCadOcorrenciaTipo"));
    user::click(tela.Incluir);
    user::typeText(tela.Edit("DS_TP_OCORR"), QStringLiteral("avaria"));
    // Only two of the three kinds are ticked. The untouched aplica_em_coleta must be saved as
    // false and not as null, which gives "truefalsetrue" below.
    user::click(&tela, QStringLiteral("DbChk_ND"));
    user::click(&tela, QStringLiteral("DbChk_AWB"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(texto("select ds_tp_ocorr || aplica_em_nd || aplica_em_coleta || aplica_em_awb from dbo.ocorrencia_tipo"),
              QStringLiteral("AVARIAtruefalsetrue"));

    // The documents are added to the saved type, opened again for change. The edit is cleared
    // after each id, or 9902 would be typed onto the end of 9901.
    user::click(tela.Alterar);
    for (const char* id : {"9901", "9902"}) {
        user::typeText(tela.Edt_IdDocto, QLatin1String(id), false);
        user::click(tela.Incluir1);
        tela.Edt_IdDocto->clear();
    }
    EXPECT_EQ(tela.QryDocto->recordCount(), 2);
    // The grid's first row is BOLETIM (9902); the id typed decides what goes.
    tela.QryDocto->first();
    user::typeText(tela.Edt_IdDocto, QStringLiteral("9901"), false);
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão?"), QMessageBox::Yes);
    user::click(tela.Excluir1);
    EXPECT_TRUE(tela.Edt_IdDocto->text().isEmpty());
    EXPECT_EQ(texto("select string_agg(id_docto::text, ',') from dbo.ocorrencia_tipo_docto_obrigatorio"), QStringLiteral("9902"));
    // The same removal answered with No: the row for 9902 stays, so the count is still 1.
    user::typeText(tela.Edt_IdDocto, QStringLiteral("9902"), false);
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão?"), QMessageBox::No);
    user::click(tela.Excluir1);
    EXPECT_EQ(tela.QryDocto->recordCount(), 1);

    user::clearText(tela.Edit("DS_TP_OCORR"));
    user::typeText(tela.Edit("DS_TP_OCORR"), QStringLiteral("AVARIA PARCIAL"));
    user::click(tela.Gravar);
    EXPECT_EQ(texto("select string_agg(tp_acao || ':' || ds_tp_ocorr || ':' || usuario, ',' order by id_seq) "
                    "from dbo.ocorrencia_tipo_log"),
              QStringLiteral("I:AVARIA:OPERADOR,A:AVARIA PARCIAL:OPERADOR"));
    EXPECT_EQ(tela.QryLog->recordCount(), 2);
}

TEST_F(CatalogosOcorrenciaTest, TypeUsedByACodeIsNotDeleted)
{
    runScript("insert into dbo.ocorrencia_tipo (id_tp_ocorr, ds_tp_ocorr) values (77, 'EXTRAVIO');"
              "insert into dbo.codocorrencia_tipo (cod_ocorrencia, id_tp_ocorr) values ('13', 77);");
    // Calls the procedure directly with operation 'E', without the screen, so the refusal is shown
    // to come from the database. Type 77 is held by the link to code 13 inserted above.
    EXPECT_THROW(main().queryValue("select retornaid_tp_ocorr from dbo.stored_iae_ocorrencia_tipo('E', 77, null, null, "
                                   "null, null, 77)"),
                 korv::db::DbError);
    // An error alone would not prove that the type survived, so the row is counted as well.
    EXPECT_EQ(valor("select count(*) from dbo.ocorrencia_tipo").toInt(), 1);
}

TEST_F(CatalogosOcorrenciaTest, RequiredDatumStartsRequiredAtIssueAndSolution)
{
    auto& tela = abre<TFCadOcorrenciaDadosRequeridos>(QStringLiteral("TFCadOcorrenciaDadosRequeridos"));
    user::click(tela.Incluir);
    EXPECT_TRUE(static_cast<QAbstractButton*>(tela.Controle("TP_APLICA_EMISSAO_RO"))->isChecked());
    EXPECT_TRUE(static_cast<QAbstractButton*>(tela.Controle("TP_APLICA_SOLUCAO_RO"))->isChecked());
    // The description is still empty, so the save is refused and the query stays in edit; the
    // clerk completes the same record below.
    user::click(tela.Gravar);
    EXPECT_EQ(hook.messages().join('|'), QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."));
    EXPECT_TRUE(EmEdicao(*tela.Qry));

    hook.clear();
    user::typeText(tela.Edit("DS_DADOS_REQUERIDOS"), QStringLiteral("numero do boletim"));
    // The flag started ticked, so this click turns it off: issue stays true and solution becomes
    // false, hence "truefalse".
    user::click(&tela, QStringLiteral("DbChk_Solucao"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(texto("select ds_dados_requeridos || tp_aplica_emissao_ro || tp_aplica_solucao_ro "
                    "from dbo.ocorrencia_dados_requeridos"),
              QStringLiteral("NUMERO DO BOLETIMtruefalse"));

    // A lookup given up does not bring the saved record back: the screen is left blank.
    hook.answerDialog(QStringLiteral("TFPesqComplexa"), QDialog::Rejected);
    user::click(tela.Pesquisar);
    EXPECT_TRUE(tela.Edit("DS_DADOS_REQUERIDOS")->text().isEmpty());
}

TEST_F(CatalogosOcorrenciaTest, CodeLookupReturnsCodeAndThemeOrNothing)
{
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCodOcorrencia"), QStringLiteral("13"));
    AbrePesquisa(QStringLiteral("TFPesqSimplesCodOcorrencia"));
    EXPECT_EQ(RetornoPesquisa1.trimmed(), QStringLiteral("13"));
    EXPECT_EQ(RetornoPesquisa2.trimmed(), QStringLiteral("ENTREGA REALIZADA"));

    // The globals still hold 13 and ENTREGA REALIZADA from the first lookup, and nothing clears
    // them in between. The second one, ended without a choice, must empty them itself, or the
    // caller would take the old code for a new one.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCodOcorrencia"), QStringLiteral("13"), true);
    AbrePesquisa(QStringLiteral("TFPesqSimplesCodOcorrencia"));
    EXPECT_TRUE(RetornoPesquisa1.isEmpty() && RetornoPesquisa2.isEmpty() && RetornoPesquisa3.isEmpty());
}

// From an empty register to a saved code with its providence, types and required data; the
// theme cut as typed, the charging flags only on a saved code, a refused save that keeps the
// edit, and no deletion.
TEST_F(CatalogosOcorrenciaTest, ClerkKeepsAnOccurrenceCode)
{
    // Only codes 13 and 28 are left, so the number given to the new code can be foretold: the save
    // below is expected to produce 29, one above the highest.
    runScript("insert into dbo.ocorrencia_tipo (id_tp_ocorr, ds_tp_ocorr) values (81, 'AVARIA');"
              "insert into dbo.ocorrencia_dados_requeridos (id_dados_requeridos, ds_dados_requeridos) values (91, 'FOTO');"
              "delete from dbo.codocorrencia where codigo not in ('13', '28');");
    auto& tela = abre<TFCadCodOcorrencia>(QStringLiteral("TFCadCodOcorrencia"));
    user::click(tela.Incluir);
    EXPECT_FALSE(tela.Controle("TP_REENTREGA")->isEnabled());
    user::typeText(tela.Edit("TEXTO"), QString(60, QLatin1Char('x')));
    EXPECT_EQ(tela.Edit("TEXTO")->text().size(), 50);
    auto* providencia = tela.findChild<korv::ui::DBRadioGroup*>(QStringLiteral("RG_Providencia"));
    EXPECT_FALSE(tela.Controle("PROVIDENCIA")->isEnabled());
    // The first option says that the code has a providence and opens its text for typing; it is
    // stored as 'S'. The second option, chosen near the end, closes it again.
    user::click(providencia->button(0));
    EXPECT_TRUE(tela.Controle("PROVIDENCIA")->isEnabled());
    user::click(tela.findChild<korv::ui::DBRadioGroup*>(QStringLiteral("RG_Responsabilidade"))->button(1));
    // Refused because the providence text and the site text are still empty; both are filled in
    // before the save that succeeds.
    user::click(tela.Gravar);
    EXPECT_EQ(hook.messages().join('|'), QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."));
    EXPECT_TRUE(EmEdicao(*tela.Qry));
    EXPECT_EQ(tela.Edit("TEXTO")->text().size(), 50);

    hook.clear();
    user::typeText(tela.Edit("PROVIDENCIA"), QStringLiteral("Ligar para o cliente"));
    user::typeText(tela.Edit("TEXTO_SITE"), QStringLiteral("Avaria na carga"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(tela.Edit("CODIGO")->text(), QStringLiteral("29"));
    // The providence text lives in its own table, so the join finds nothing if that row was not
    // written. The theme comes back in capitals, while the site text and the providence keep the
    // case typed.
    EXPECT_EQ(texto("select c.texto || '|' || c.tp_providencia || '|' || c.tp_pareto || '|' || c.texto_site || '|' || "
                    "c.tp_origem_destino || '|' || p.texto from dbo.codocorrencia c "
                    "join dbo.codprovidencia p on p.codigo = c.codigo where c.codigo = '29'"),
              QString(50, QLatin1Char('X')) + QStringLiteral("|S|T|Avaria na carga|A|Ligar para o cliente"));

    user::click(tela.Alterar);
    EXPECT_TRUE(tela.Controle("TP_REENTREGA")->isEnabled());
    user::click(&tela, QStringLiteral("DbChk_Reentrega"));
    user::click(&tela, QStringLiteral("DbChk_ToleraAtraso"));
    user::click(tela.Gravar);
    // Two successful saves leave three lines, and only the last one carries the new flag.
    EXPECT_EQ(texto("select string_agg(tp_acao || tp_reentrega, ',' order by id_seq) from dbo.codocorrencia_log "
                    "where codigo = '29'"),
              QStringLiteral("Ifalse,Afalse,Atrue"));
    EXPECT_EQ(texto("select tolera_atraso::text from dbo.codocorrencia where codigo = '29'"), QStringLiteral("true"))
        << "the code now excuses a late delivery";

    // Chosen by the id stored with the item, so the test does not depend on the order of the list.
    tela.cbTipoOcorrencia->setCurrentIndex(tela.cbTipoOcorrencia->findData(81));
    user::click(tela.Incluir1);
    // Nothing has been added yet, so this removal gives the first of the two messages checked
    // below. The add with no item selected gives the second, and the type added just before gives
    // none.
    user::click(tela.Excluir2);
    tela.cbDadosRequeridos->setCurrentIndex(-1);
    user::click(tela.Incluir2);
    EXPECT_EQ(hook.messages().join('|'), QStringLiteral("Informe um item da lista!|Selecione um item da lista!"));
    hook.clear();
    tela.cbDadosRequeridos->setCurrentIndex(tela.cbDadosRequeridos->findData(91));
    user::click(tela.Incluir2);
    // The repeated click must be refused with a message and must not add a second row, as the
    // count of 1 confirms.
    user::click(tela.Incluir2);
    EXPECT_EQ(hook.messages().join('|'), QStringLiteral("Dado Requerido já informado para esta Ocorrência."));
    EXPECT_EQ(tela.QryTipos->recordCount(), 1);
    EXPECT_EQ(tela.QryDados->recordCount(), 1);
    // Each sub-tab's "Alterações" shows what was given to the code, named.
    ASSERT_EQ(tela.QryLogTipos->recordCount(), 1);
    EXPECT_EQ(tela.QryLogTipos->fieldByName(QStringLiteral("ACAO")).asString() + QLatin1Char(' ')
                  + tela.QryLogTipos->fieldByName(QStringLiteral("DS_TP_OCORR")).asString(),
              QStringLiteral("Inserção AVARIA"));
    ASSERT_EQ(tela.QryLogDados->recordCount(), 1);
    EXPECT_EQ(tela.QryLogDados->fieldByName(QStringLiteral("DS_DADOS_REQUERIDOS")).asString(), QStringLiteral("FOTO"));
    user::click(tela.Excluir2);
    EXPECT_EQ(tela.QryDados->recordCount(), 0);
    // The removal is expected in the first row although the insertion was logged before it.
    tela.QryLogDados->first();
    EXPECT_EQ(tela.QryLogDados->fieldByName(QStringLiteral("ACAO")).asString(), QStringLiteral("Exclusão"));

    // Without a providence the code keeps no providence text.
    user::click(tela.Alterar);
    user::click(providencia->button(1));
    EXPECT_EQ(tela.Edit("PROVIDENCIA")->text(), QString());
    EXPECT_FALSE(tela.Controle("PROVIDENCIA")->isEnabled());
    user::click(tela.Gravar);
    // Saving without a providence removes the row written earlier, so the code does not keep a
    // text that its screen no longer shows.
    EXPECT_EQ(valor("select count(*) from dbo.codprovidencia where codigo = '29'").toInt(), 0);
    EXPECT_FALSE(tela.Controle("PROVIDENCIA")->isEnabled());

    hook.clear();
    // The message alone is not enough: the count after it shows that code 29 is still there.
    user::click(tela.Excluir);
    EXPECT_EQ(hook.messages().join('|'), QStringLiteral("Não é possível excluir esta ocorrência."));
    EXPECT_EQ(valor("select count(*) from dbo.codocorrencia where codigo = '29'").toInt(), 1);
}

// The lookups of the required-data catalogue title their columns in words, the flags as S/N, and
// still return what was chosen.
TEST_F(CatalogosOcorrenciaTest, RequiredDataLookupsTitleTheirColumns)
{
    runScript("insert into dbo.ocorrencia_dados_requeridos (id_dados_requeridos, ds_dados_requeridos, tp_aplica_emissao_ro, "
              "tp_aplica_solucao_ro, id_tpinformacao) values (93, 'LACRE', true, false, 1);");
    auto& tela = abre<TFCadOcorrenciaDadosRequeridos>(QStringLiteral("TFCadOcorrenciaDadosRequeridos"));
    QStringList colunas;
    confirmaGuardandoGrade(hook, QStringLiteral("93"), colunas);
    user::click(tela.Pesquisar);
    // Only the first five columns are compared; the lookup may have others after them. Stored true
    // and false must appear as S and N.
    EXPECT_EQ(colunas.mid(0, 5).join('|'),
              QStringLiteral("Código=93|Descrição=LACRE|Emissão de RO=S|Solução de RO=N|Tipo=1"));
    EXPECT_EQ(tela.Edit("DS_DADOS_REQUERIDOS")->text(), QStringLiteral("LACRE"));

    // The type chosen in the next lookup goes into the record, so the record is put in edit first.
    user::click(tela.Alterar);
    confirmaGuardandoGrade(hook, QStringLiteral("3"), colunas);
    user::click(tela.SB_PesqTpInformacao);
    EXPECT_EQ(colunas.join('|'), QStringLiteral("Código=3|Descrição=DATA"));
    EXPECT_EQ(tela.Edit("DS_TPINFORMACAO")->text(), QStringLiteral("DATA"));
    EXPECT_TRUE(hook.unanswered().empty());
}

// The data a code requires list their flags as S/N.
TEST_F(CatalogosOcorrenciaTest, CodeListsItsRequiredDataFlagsAsSN)
{
    // SetUp does not empty codocorrencia_dados_requeridos, so the links of code 13 are removed
    // first; otherwise the grid's first row might be another datum.
    runScript("insert into dbo.ocorrencia_dados_requeridos (id_dados_requeridos, ds_dados_requeridos, tp_aplica_emissao_ro, "
              "tp_aplica_solucao_ro) values (94, 'FOTO', false, true);"
              "delete from dbo.codocorrencia_dados_requeridos where cod_ocorrencia = '13';"
              "insert into dbo.codocorrencia_dados_requeridos (cod_ocorrencia, id_dados_requeridos, sequencia) "
              "values ('13', 94, 1);");
    auto& tela = abre<TFCadCodOcorrencia>(QStringLiteral("TFCadCodOcorrencia"));
    // Opens the record by its key, with no lookup dialog to answer.
    tela.Editor().abrePorChaves({QStringLiteral("13")});
    auto* grade = tela.findChild<korv::ui::DBGrid*>(QStringLiteral("GridDados"));
    ASSERT_TRUE(grade);
    EXPECT_EQ(colunasDaGrade(*grade).join('|'), QStringLiteral("Seq.=1|Descrição=FOTO|Emissão=N|Solução=S"));
    // Code 13 is shared with other tests, and SetUp would delete datum 94 but leave this link
    // pointing at it.
    runScript("delete from dbo.codocorrencia_dados_requeridos where cod_ocorrencia = '13';");
}

// The type lookup titles its columns and shows the kinds a type applies to as S/N.
TEST_F(CatalogosOcorrenciaTest, TypeLookupShowsKindsAsSN)
{
    // The three flags are not all alike, so a column bound to its neighbour would show: true,
    // false, true must read S, N, S.
    runScript("insert into dbo.ocorrencia_tipo (id_tp_ocorr, ds_tp_ocorr, aplica_em_nd, aplica_em_coleta, aplica_em_awb) "
              "values (84, 'EXTRAVIO', true, false, true);");
    auto& tela = abre<TFCadOcorrenciaTipo>(QStringLiteral("TFCadOcorrenciaTipo"));
    QStringList colunas;
    confirmaGuardandoGrade(hook, QStringLiteral("84"), colunas);
    user::click(tela.Pesquisar);
    EXPECT_EQ(colunas.join('|'), QStringLiteral("Código=84|DESCRIÇÃO=EXTRAVIO|Aplicar em ND=S|Aplicar em Coleta=N|Aplicar em AWB=S"));
    EXPECT_EQ(tela.Edit("DS_TP_OCORR")->text(), QStringLiteral("EXTRAVIO"));
    EXPECT_TRUE(hook.unanswered().empty());
}

}  // namespace
