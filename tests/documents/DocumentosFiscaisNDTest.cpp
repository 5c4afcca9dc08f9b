// The dispatch-note screen's print rule and its electronic documents: the refusal, the CT-e that
// a group under the electronic regime requires, the conversions, the remembered values choice,
// the CT-e history with its filter and actions, and the receiver.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>

#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UWeb.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "documents/telas/UDocumentosFiscaisND.h"
#include "documents/telas/URegistroFormsDocumentos.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/UserActions.h"
#include "tests/documents/ImpressaoNDTeste.h"

// Stand-ins for the transport-document screens, not built yet: they record the conversion asked.
class TFRelCtrcSubstituto : public QWidget {
    Q_OBJECT
public:
    // Static, because the screen under test creates the object through the form registry and the
    // tests hold no pointer to it. The list outlives a test and has to be cleared before it is
    // relied on.
    static inline QStringList chamadas;
    // Q_INVOKABLE makes the method callable by its name at run time, so a change of name or
    // parameter types would not be caught by the compiler here.
    Q_INVOKABLE void ImprimeCtrcND(int grupo, int nd, int codigo, bool, int, bool)
    {
        // Keeps the target document, group, note and document code, for example CTRC 1-4567 321;
        // the remaining arguments are not recorded.
        chamadas << QStringLiteral("CTRC %1-%2 %3").arg(grupo).arg(nd).arg(codigo);
    }
    Q_INVOKABLE void ImprimeHouseND(int grupo, int nd, int codigo, bool, int, bool)
    {
        chamadas << QStringLiteral("CTA %1-%2 %3").arg(grupo).arg(nd).arg(codigo);
    }
};

namespace {

namespace user = korv::ui::user;

// Opens the dispatch-note screen on note 4567 and drives its print button and the
// electronic-document part inside it. Results are read where they end up: messages in the hook,
// conversions in TFRelCtrcSubstituto::chamadas, web pages in paginas, and the rest in the screen's
// fields or the database. Tests that alter the note with SQL call abre again when the screen has
// to load it afresh; a print rule that must notice the alteration by itself is tested without
// that.
class DocumentosFiscaisNDTest : public doctest::ImpressaoNDTest {
protected:
    void SetUp() override
    {
        ImpressaoNDTest::SetUp();
        RegistraFormsDespacho();
        RegistraFormsDocumentos();
        // Must follow RegistraFormsDocumentos, which registers the real screens under these names;
        // the later registration takes effect.
        korv::ui::FormRegistry::add<TFRelCtrcSubstituto>(QStringLiteral("TFRelCtrc"));
        korv::ui::FormRegistry::add<TFRelCtrcSubstituto>(QStringLiteral("TFRelHouse"));
        TFRelCtrcSubstituto::chamadas.clear();
        // The choice is kept outside the screen, in the settings, so a value left by another test
        // would otherwise decide how the check box starts.
        GravaIni(QStringLiteral("IMPRESSAO"), QStringLiteral("VALOR ND"), QStringLiteral("True"));
        // Addresses are collected instead of opened in a browser.
        AbridorPaginasWeb() = [this](const QString& url) { paginas << url; };
        abre();
    }
    void TearDown() override
    {
        // A QPointer turns null by itself when the screen is deleted, so both a screen that has
        // already gone and one still open are handled.
        if (tela)
            tela->close();
        // Lets the work that closing has queued run before the delete. If that work deletes the
        // screen, the pointer is null and the delete does nothing.
        user::processEvents();
        delete tela;
        // The function captured this fixture, so it must not outlive it.
        AbridorPaginasWeb() = nullptr;
        // The rows the tests added to these tables are removed here, so that the print rules and
        // the queue start empty for the next test.
        runScript("delete from dbo.grupo_impressao_nd where cod_grupoempresa = 1;"
                  "delete from dbo.cte_historico; delete from dbo.cte where numero_nd in (4567, 71234);"
                  "delete from dbo.cte_job;");
        ImpressaoNDTest::TearDown();
    }
    // Replaces the screen with a new one, which loads the note as the database has it now and
    // resets the check boxes. Pointers and references into the former screen are invalid
    // afterwards.
    void abre(int nd = 4567)
    {
        if (tela) {
            tela->close();
            delete tela;
        }
        tela = new TFCadNotaDespacho;
        todosDireitosNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento ND"));
        // CarregaND takes group and number from these two globals, as after a lookup, so they are
        // set before the call.
        RetornoPesquisa1 = QStringLiteral("1");
        RetornoPesquisa2 = QString::number(nd);
        tela->CarregaND();
    }
    // Looks the object up in the current screen. The reference is good until the next call of
    // abre, after which it has to be fetched again.
    TDocumentosFiscaisND& documentos() { return *tela->findChild<TDocumentosFiscaisND*>(QStringLiteral("TDocumentosFiscaisND")); }
    QCheckBox* caixa(const char* nome) { return user::control<QCheckBox>(tela, QLatin1String(nome)); }
    void historico(const char* cstat, const char* situacao, const char* comentario, const char* chave = "35261201234567000101570010000012341000012345")
    {
        // Each row is dated one minute after the one before: the first an hour ago, the second 59
        // minutes ago. Thus the order of the calls is the order of the history, and the last call
        // is the latest status. The status code goes in unquoted, as a number.
        runScript(QStringLiteral("insert into dbo.cte_historico (cod_grupoempresa, numero_nd, cd_cte, cstat, ds_situacao, cm_situacao, "
                                 "usuario, dt_situacao) values (1, 4567, '%1', %2, '%3', '%4', 'WEB', localtimestamp - interval '1 hour' "
                                 "+ (select count(*) from dbo.cte_historico) * interval '1 minute')")
                      .arg(QLatin1String(chave), QLatin1String(cstat), QLatin1String(situacao), QLatin1String(comentario)));
    }

    QPointer<TFCadNotaDespacho> tela;
    QStringList paginas;
};

TEST_F(DocumentosFiscaisNDTest, RegraDeImpressaoRecusaOuExigeCTe)
{
    // A null total freight is what marks the note as not calculated.
    runScript("update dbo.nota_despacho set valor_tot_frete_nd = null where numero_nd = 4567;");
    abre();
    user::click(tela, QStringLiteral("Imprimir"));
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("ND não calculada. Calcule e grave a ND antes de imprimir.")});
    // A refused print must not leave the note in edit state, nor the wait cursor on.
    EXPECT_EQ(tela->Documento().Qry_NotaDespacho->state(), korv::db::DatasetState::Browse);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(TFRelCtrcSubstituto::chamadas.isEmpty());

    // Under the electronic regime the refusals still come first: an uncalculated note, or one
    // whose save did not finish, is refused with its message, and no CT-e is queued for it. The
    // real transport-document screens take the note from here on.
    runScript("insert into dbo.grupo_impressao_nd values ('EMITE_CTE', 1);");
    RegistraFormsDocumentos();
    struct Recusa {
        const char* sql;
        const char* mensagem;
    };
    // The second case has a freight of 100, so its refusal can come from the unfinished save
    // alone.
    for (const Recusa& r : {Recusa{"update dbo.nota_despacho set valor_tot_frete_nd = null where numero_nd = 4567",
                                   "ND não calculada. Calcule e grave a ND antes de imprimir."},
                            Recusa{"update dbo.nota_despacho set valor_tot_frete_nd = 100, status_transacao = 'ERRO' "
                                   "where numero_nd = 4567",
                                   "A gravação desta ND não foi concluída. Grave a ND novamente antes de imprimir."}}) {
        // The note is altered behind the open screen and not loaded again, so the print has to
        // read its present state; with the values loaded earlier, the second case would give the
        // first message.
        runScript(QLatin1String(r.sql));
        hook.clear();
        user::click(tela, QStringLiteral("Imprimir"));
        EXPECT_EQ(hook.messages(), QStringList{QString::fromUtf8(r.mensagem)});
        EXPECT_TRUE(TFRelCtrcSubstituto::chamadas.isEmpty());
        EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.cte_job where numero_nd = 4567")).toInt(), 0);
    }

    // A note that may be printed needs the CT-e: the air ND goes to its house document, with
    // "Imprime DACTE" off, on the real air document screen, which queues its CT-e.
    runScript("update dbo.nota_despacho set valor_tot_frete_nd = 100, status_transacao = 'OK' where numero_nd = 4567;");
    hook.clear();
    user::click(tela, QStringLiteral("Imprimir"));
    // The real screens are registered by now, so the recording class must see no call.
    EXPECT_TRUE(TFRelCtrcSubstituto::chamadas.isEmpty());
    // string_agg joins the modes of all queued jobs, so the text 02 also proves that there is one
    // job; two would read 02,02.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(tp_modal, ',') from dbo.cte_job where numero_nd = 4567")).toString(),
              QStringLiteral("02"))
        << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("TIPO_ND_CTRC")).asString(), QStringLiteral("N"));
    EXPECT_EQ(tela->Documento().Qry_NotaDespacho->state(), korv::db::DatasetState::Browse);
}

TEST_F(DocumentosFiscaisNDTest, DocumentoFiscalPelaConversaoOuPeloModal)
{
    struct Caso {
        const char* nome;
        const char* sql;
        QString chamada;
    };
    // The first case keeps the air table type A and still goes to the CTRC, so an existing
    // conversion outweighs the mode. The other two have no conversion, hence code 0, and the table
    // type alone decides: R gives CTRC, A gives CTA.
    const Caso casos[] = {
        {"já convertida em CTRC, qualquer modal", "update dbo.nota_despacho set ext_cod_ctrc = 321 where numero_nd = 4567",
         QStringLiteral("CTRC 1-4567 321")},
        {"rodoviária sem documento", "update dbo.nota_despacho set tipo_tabela = 'R' where numero_nd = 4567",
         QStringLiteral("CTRC 1-4567 0")},
        {"aérea sem documento", "", QStringLiteral("CTA 1-4567 0")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Both columns are reset before the case's own statement, so nothing carries over from the
        // previous round. The air case adds no statement and is the reset itself.
        runScript(QStringLiteral("update dbo.nota_despacho set ext_cod_ctrc = null, tipo_tabela = 'A' where numero_nd = 4567;") +
                  QLatin1String(caso.sql));
        abre();
        TFRelCtrcSubstituto::chamadas.clear();
        // The box starts off on a new screen, so one click ticks it. On a screen kept from the
        // previous round the same click would untick it.
        user::click(caixa("ckDacte"));
        user::click(tela, QStringLiteral("Imprimir"));
        EXPECT_EQ(TFRelCtrcSubstituto::chamadas, QStringList{caso.chamada});
    }
    // Labels and DACTE both ticked: only the labels (no label printer set here: nothing printed,
    // and the clerk is told where to set it).
    TFRelCtrcSubstituto::chamadas.clear();
    hook.clear();
    // The screen of the last case is still open with its DACTE box ticked, so this click makes it
    // both.
    user::click(caixa("ckEtiqueta"));
    user::click(tela, QStringLiteral("Imprimir"));
    EXPECT_TRUE(TFRelCtrcSubstituto::chamadas.isEmpty());
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("A impressora de etiquetas não está configurada: informe a porta e "
                                                          "a impressora de etiquetas em Configurações para impressão. "
                                                          "Nenhuma etiqueta foi impressa.")});
}

TEST_F(DocumentosFiscaisNDTest, GrupoComValorSempreLembraOValor)
{
    // The null freight ends each print in a refusal, so nothing is printed here; the choice of
    // showing values is remembered all the same.
    runScript("insert into dbo.grupo_impressao_nd values ('VALOR_SEMPRE', 1);"
              "update dbo.nota_despacho set valor_tot_frete_nd = null where numero_nd = 4567;");
    abre();
    user::click(caixa("ckbImprimeValor"));  // off
    user::click(tela, QStringLiteral("Imprimir"));
    // The box is off, yet True is kept, because the group is listed under VALOR_SEMPRE.
    EXPECT_EQ(LeIni(QStringLiteral("IMPRESSAO"), QStringLiteral("VALOR ND")), QStringLiteral("True"));
    runScript("delete from dbo.grupo_impressao_nd where cod_grupoempresa = 1;");
    // The same screen and the same box, with the group no longer listed: now the clerk's own
    // choice is remembered. The list has to be consulted at each print, not once on opening.
    user::click(tela, QStringLiteral("Imprimir"));
    EXPECT_EQ(LeIni(QStringLiteral("IMPRESSAO"), QStringLiteral("VALOR ND")), QStringLiteral("False"));
    abre();
    // A new screen takes the remembered choice as its starting value.
    EXPECT_FALSE(caixa("ckbImprimeValor")->isChecked());
}

TEST_F(DocumentosFiscaisNDTest, HistoricoFiltroERecebedor)
{
    // The order counts: 100 is added last, so it is the later row and the status the screen must
    // show.
    historico("103", "Enviado", "103-Lote recebido com sucesso");
    historico("100", "Autorizado", "100-Autorizado o uso do CT-e");
    runScript("insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, xml_cte, status) values "
              "('35261201234567000101570010000012341000012345', 1, 4567, '02', '<cte/>', 100);"
              "update dbo.nota_despacho set ext_recebedor = 'ANA RG 12345678', "
              "ext_data_entrega_realizada = '2026-12-03 10:00' where numero_nd = 4567;");
    abre();
    TDocumentosFiscaisND& d = documentos();
    EXPECT_EQ(d.qryCTeHist->recordCount(), 2);
    EXPECT_EQ(d.edtChaveAcesso->text(), QStringLiteral("35261201234567000101570010000012341000012345"));
    EXPECT_EQ(d.edtStatusCTe->text(), QStringLiteral("100-Autorizado o uso do CT-e"));
    // The stored text has no colon after RG; the screen puts it in.
    EXPECT_EQ(d.edtRecebedor->text(), QStringLiteral("ANA RG: 12345678"));
    // No number was inserted on its own, so it has to come out of the access key, where digits 26
    // to 34 read 000001234.
    EXPECT_EQ(d.qryCTeHist->fieldByName(QStringLiteral("nr_cte")).asString(), QStringLiteral("000001234"));

    struct Caso {
        // Keeps a cancelled prompt apart from an empty answer, as the two give different results.
        std::optional<QString> resposta;  // nothing: the prompt is cancelled
        int linhas;
    };
    // The cases run one after another on the same screen. 103 leaves its one row; a text that is
    // no number and an empty answer bring both rows back. Cancelling is not the same as answering
    // nothing: it follows the empty answer, with both rows shown, and ends with one.
    const Caso casos[] = {{QStringLiteral("103"), 1}, {QStringLiteral("abc"), 2}, {QString(), 2}, {std::nullopt, 1}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.resposta.value_or(QStringLiteral("<cancelado>")).toStdString());
        // Registered before the action, which opens the prompt and waits for it. The case can be
        // captured by reference because the prompt is answered while the loop is still on that
        // case.
        hook.answerDialog(QStringLiteral("InputBox"), [&caso](QWidget& janela) {
            auto& caixaTexto = static_cast<QInputDialog&>(janela);
            if (!caso.resposta)
                return int(QDialog::Rejected);
            caixaTexto.setTextValue(*caso.resposta);
            return int(QDialog::Accepted);
        });
        d.FiltrarStatus1Click();
        EXPECT_EQ(d.qryCTeHist->recordCount(), caso.linhas);
    }
}

// The CT-e is authorised while the note is on the screen: searching the same note again shows its
// key, the authority's words for the status and the authorisation in the log.
TEST_F(DocumentosFiscaisNDTest, CTeAutorizadoApareceAoReabrirAMesmaND)
{
    // This reference stays good for the whole test, as the note is loaded again with CarregaND on
    // the same screen and not through abre.
    TDocumentosFiscaisND& d = documentos();
    EXPECT_TRUE(d.edtChaveAcesso->text().isEmpty());
    // The job is queued and processed in the database alone, so the open screen takes no part in
    // it and learns of the result on the next search.
    runScript("insert into dbo.cte_job (cod_grupoempresa, numero_nd, tp_modal) values (1, 4567, '02');"
              "select dbo.stored_processa_cte_job();");
    RetornoPesquisa1 = QStringLiteral("1");
    RetornoPesquisa2 = QStringLiteral("4567");
    tela->CarregaND();
    // The procedure makes the key, so its value is not known beforehand. The test checks the 44
    // digits of an access key, then that the history row holds the same one.
    EXPECT_EQ(d.edtChaveAcesso->text().size(), 44);
    EXPECT_EQ(d.edtStatusCTe->text(), QStringLiteral("100-Autorizado o uso do CT-e"));
    // An ASSERT, because the fields read next need a current row.
    ASSERT_EQ(d.qryCTeHist->recordCount(), 1);
    EXPECT_EQ(d.qryCTeHist->fieldByName(QStringLiteral("cd_cte")).asString(), d.edtChaveAcesso->text());
    EXPECT_EQ(d.qryCTeHist->fieldByName(QStringLiteral("cm_situacao")).asString(), d.edtStatusCTe->text());
    // Without a log row the code alone would say nothing to the clerk.
    runScript("delete from dbo.cte_historico;");
    EXPECT_EQ(valor(QStringLiteral("select cm_autorizacao from dbo.getcteinfbynd(1, 4567)")).toString(),
              QStringLiteral("100-Autorizado o uso do CT-e"));
}

TEST_F(DocumentosFiscaisNDTest, AcoesDoHistoricoPerguntamAntes)
{
    historico("100", "Autorizado", "100-Autorizado o uso do CT-e", "35261201234567000101570010000099991000099999");
    // The CT-e belongs to note 4800, which is live with status E, and is a complement, type C. The
    // history row added above has the same key but lies on note 4567, and that is how the screen
    // comes to offer it for linking.
    runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status) values (1, 4800, 'E');"
              "insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, xml_cte, status, tp_cte) values "
              "('35261201234567000101570010000099991000099999', 1, 4800, '02', '<cte/>', 100, 'C');");
    abre();
    TDocumentosFiscaisND& d = documentos();
    // "No" leaves everything as it was.
    hook.answerMessageContaining(QStringLiteral("Deseja vincular"), QMessageBox::No);
    d.VincularCTe1Click();
    EXPECT_EQ(valor(QStringLiteral("select numero_nd from dbo.cte where cd_cte like '%99999'")).toInt(), 4800);
    // Another live ND holds it: refused with its message.
    hook.answerMessageContaining(QStringLiteral("Deseja vincular"), QMessageBox::Yes);
    d.VincularCTe1Click();
    // The question is raised in the same action, so the refusal is looked for as the last message
    // and not as the sole one.
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Este CT-e está vinculado à ND 1 - 4800."));
    // With status C the note no longer counts as a live holder, and the same request goes through.
    runScript("update dbo.nota_despacho set status = 'C' where numero_nd = 4800;");
    hook.answerMessageContaining(QStringLiteral("Deseja vincular"), QMessageBox::Yes);
    d.VincularCTe1Click();
    EXPECT_EQ(valor(QStringLiteral("select numero_nd from dbo.cte where cd_cte like '%99999'")).toInt(), 4567);
    EXPECT_EQ(d.qryCTeHist->recordCount(), 2);  // the link's own row, after a reload
    // The complement is split off once.
    hook.answerMessageContaining(QStringLiteral("Deseja desmembrar"), QMessageBox::Yes);
    d.DesmembrarCTedeComplemento1Click();
    // Splitting off turns the type from C to D.
    EXPECT_EQ(valor(QStringLiteral("select tp_cte from dbo.cte where cd_cte like '%99999'")).toString(), QStringLiteral("D"));
    // The minimum freight is queued after its question, once.
    for (int vez = 0; vez < 2; ++vez) {
        // The answer is given again in each round. The second round must add no job: the count
        // stays at 1 and the clerk is told that the CT-e is already queued.
        hook.answerMessageContaining(QStringLiteral("frete mínimo"), QMessageBox::Yes);
        d.ForaremissocomFreteMnimo1Click();
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.cte_job where numero_nd = 4567 and frete_minimo")).toInt(), 1);
    EXPECT_EQ(hook.messages().last(), QStringLiteral("O CT-e desta ND já está na fila de emissão."));
    // Note 4800 was created by this test and TearDown does not remove it. Its CT-e is linked to
    // 4567 by now and goes with that note's rows there.
    runScript("delete from dbo.nota_despacho where numero_nd = 4800;");
}

TEST_F(DocumentosFiscaisNDTest, PaginasChaveEProtocolo)
{
    historico("100", "Autorizado", "100-Autorizado o uso do CT-e");
    abre();
    TDocumentosFiscaisND& d = documentos();
    d.CancelarCTe1Click();
    // An ASSERT, because the next lines read the first address.
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas.at(0).contains(QStringLiteral("cancelCTe.asp?session=")));
    // The session's value is different from run to run, so the address is compared by its start
    // and by what follows the session: note, group and key.
    EXPECT_TRUE(paginas.at(0).endsWith(QStringLiteral("&nd=4567&grp=1&ca=35261201234567000101570010000012341000012345")));
    d.Copiar1Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("35261201234567000101570010000012341000012345"));
    // An authorised CT-e is not asked again: the status is refreshed and shown.
    hook.clear();
    d.ObterProtocolodeAutorizao1Click();
    // The message repeats the text of the status field, and no other message comes with it.
    EXPECT_EQ(hook.messages(), QStringList{d.edtStatusCTe->text()});
    // A CTR/CTA log row without a stored key whose key the web cannot give: the warning, the
    // clipboard unchanged.
    runScript("insert into dbo.nota_despacho_doctofiscal_log (numero_nd, cod_grupoempresa, usuario, num_doc, acao) "
              "values (4567, 1, 'WEB', '55-1', 'I');");
    abre();
    // A known text replaces the key copied earlier, so that an unchanged clipboard can be
    // recognised.
    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
    // The log's tab is brought to the front and its events are processed before the action, which
    // works on a row of that log.
    tela->PageControlND->setCurrentWidget(tela->TabAlteracoes);
    user::processEvents();
    hook.clear();
    // The part is fetched again because abre has deleted the screen that d referred to.
    documentos().Copiarchavedeacesso1Click();
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Não foi possível definir a chave de acesso!")});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("antes"));
}

}  // namespace

#include "DocumentosFiscaisNDTest.moc"
