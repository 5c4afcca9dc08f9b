// The archive's follow-up reports: which pouch items the document-return report selects and how
// it counts them per origin, what the screen hands the report, and the lent-documents report run
// from its screen, which closes with the preview.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "archive/telas/UDocEmprestado.h"
#include "archive/telas/URegistroFormsArquivo.h"
#include "archive/telas/URelAcompanhamentoRetDocto.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/report/PdfTexto.h"

namespace {

namespace user = korv::ui::user;

// Seal RT-1 closes pouch SAO/1 (one item pending, one in transit and one delivered under protocol
// 70) and RIO/1 (one delivered under protocol 71); SAO/2 travels without a seal, its item lost.
// Box 901 holds one document lent out, one given back and one never lent.
const char* const kFixtura = R"sql(
delete from dbo.malote_agentes;
delete from dbo.arquivo_documentos where cod_caixa = 901;
delete from dbo.arquivo_sacos where cod_caixa = 901;
delete from dbo.arquivo_caixas where cod_caixa = 901;
insert into dbo.lacre (serie_lacre) values ('RT-1') on conflict do nothing;
insert into dbo.malote_agentes (sig_origem, sequencia, id_lacre) values
  ('SAO', 1, (select id_lacre from dbo.lacre where serie_lacre = 'RT-1')),
  ('RIO', 1, (select id_lacre from dbo.lacre where serie_lacre = 'RT-1')),
  ('SAO', 2, null);
insert into dbo.malote_agentes_item (sig_origem, sequencia, item, sig_doc, numero_doc, status_malote_item, seq_prot) values
  ('SAO', 1, 1, 'SAO', '7101', 'L', null), ('SAO', 1, 2, 'SAO', '7102', 'A', 70), ('SAO', 1, 3, 'SAO', '7103', 'E', 70),
  ('RIO', 1, 1, 'RIO', '7201', 'E', 71), ('SAO', 2, 1, 'SAO', '7301', 'Z', null);
insert into dbo.arquivo_caixas (cod_caixa, descricao) values (901, 'CAIXA RELATORIO');
insert into dbo.arquivo_sacos (cod_caixa, cod_saco) values (901, 1);
insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto, data_saida, usuario_saida,
                                    data_entrega) values
  (901, 1, 'N', '1', '88001', '2026-03-02 10:00', 'EMPRESTA', null),
  (901, 1, 'N', '1', '88002', '2026-03-01 10:00', 'DEVOLVE', '2026-03-05 10:00'),
  (901, 1, 'N', '1', '88003', null, null, null);
)sql";

class RetornoDocumentosTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The forms are registered here so that the last test can open its screens by class name.
        RegistraFormsArquivo();
        runScript(QString::fromUtf8(kFixtura));
    }
    // Joins the first column of each row with commas, in the order the query returns them. No rows
    // give an empty string, which is what the unknown-seal case expects.
    QString lista(const QString& sql)
    {
        korv::db::Dataset linhas(&main(), sql);
        QStringList valores;
        for (linhas.open(); !linhas.eof(); linhas.next())
            valores << linhas.field(0).asString();
        return valores.join(QLatin1Char(','));
    }
    // Answers the next preview by exporting it; the PDF's text (empty when no preview came).
    QString exportaPreview(const std::function<void()>& acao)
    {
        // The answer is queued before the action runs, because the preview opens while the action
        // is still under way. The lambda captures locals by reference, which holds as long as the
        // preview appears before this method returns. Each export uses the same file name, so its
        // text is read before the next one starts.
        const QString pdf = pasta.filePath(QStringLiteral("relatorio.pdf"));
        bool mostrado = false;
        hook.answerDialog(QStringLiteral("TFPreviewRelatorio"), [&](QWidget& janela) {
            mostrado = true;
            // The file name must be queued before the click, since the export asks for it during
            // the click.
            hook.answerNextFileName(pdf);
            janela.findChild<QToolButton*>(QStringLiteral("Btn_Exportar"))->click();
            return 0;
        });
        acao();
        return mostrado ? reporttest::linhasDoPdf(pdf).join(QLatin1Char('\n')) : QString();
    }
    QTemporaryDir pasta;
};

TEST_F(RetornoDocumentosTest, FollowUpSelectsByEveryFilterAndCountsPerOrigin)
{
    // The filters are pasted as the function's argument list, so each text carries its own quotes
    // and all five values. Both '0' and '' leave pouch and protocol unfiltered. The expected
    // numbers are in order too: RIO's 7201 comes before the SAO items. With seal 'rt-1', 7301
    // drops out because its pouch SAO/2 has no seal.
    struct Caso {
        const char* nome;
        const char* filtros;  // seal, status, pouch, origin, protocol
        const char* esperados;
    } casos[] = {
        {"no filter", "'', '', '0', '', '0'", "7201,7101,7102,7103,7301"},
        {"the seal, typed in lower case", "'rt-1', '', '0', '', '0'", "7201,7101,7102,7103"},
        {"delivered", "'', 'E', '0', '', '0'", "7201,7103"},
        {"pending", "'', 'L', '0', '', '0'", "7101"},
        {"in transit", "'', 'A', '0', '', '0'", "7102"},
        {"pouch number of both origins", "'', '', '1', '', '0'", "7201,7101,7102,7103"},
        {"origin", "'', '', '0', 'sao', '0'", "7101,7102,7103,7301"},
        {"protocol", "'', '', '0', '', '70'", "7102,7103"},
        {"empty pouch and protocol take all", "'', '', '', '', ''", "7201,7101,7102,7103,7301"},
        {"an unknown seal selects nothing", "'XX-9', '', '0', '', '0'", ""},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(lista(QStringLiteral("select numero_doc from dbo.relatorio_retorno_documentos(%1)").arg(QLatin1String(caso.filtros))),
                  QLatin1String(caso.esperados))
            << caso.nome;

    // Counted independently of the report function, from the items themselves.
    const QString contagem = QStringLiteral(
        "select sig_origem || ':' || count(*) filter (where status_malote_item = 'L') || '/' "
        "|| count(*) filter (where status_malote_item = 'A') || '/' || count(*) filter (where status_malote_item = 'E') "
        "|| '/' || count(*) from dbo.malote_agentes_item where sig_origem in ('SAO', 'RIO') group by sig_origem order by 1");
    // With the fixture both sides give RIO:0/0/1/1,SAO:1/1/1/4. The lost item 7301 falls in none
    // of the three status counts but still adds to the total, so SAO's total is 4 and not 3. The
    // report function must also return its origins in ascending order for the texts to match.
    EXPECT_EQ(lista(QStringLiteral("select sig_origem || ':' || pendentes || '/' || em_transito || '/' || entregues || '/' || total "
                                   "from dbo.relatorio_retorno_documentos_analitico('', '', '0', '', '0')")),
              lista(contagem));
    // Protocol 70 covers 7102 and 7103. RIO has no item in it and must be absent, not listed with
    // zero.
    EXPECT_EQ(lista(QStringLiteral("select sig_origem || ':' || total from dbo.relatorio_retorno_documentos_analitico('', '', '0', '', '70')")),
              QStringLiteral("SAO:2"));
}

TEST_F(RetornoDocumentosTest, FollowUpScreenHandsTheReportItsSelections)
{
    // Status and type are button ids in the two radio groups. Status 0 sends an empty filter, 1
    // sends L, 2 sends A and 3 sends E; type 1 selects the analytic report. Typed letters are
    // expected in upper case, and an empty pouch or protocol is expected as "0".
    struct Caso {
        const char* nome;
        const char* lacre;
        const char* malote;
        const char* origem;
        const char* protocolo;
        int status;
        int tipo;
        QStringList esperados;  // seal, status, pouch, origin, protocol
        const char* relatorio;
    } casos[] = {
        {"all empty", "", "", "", "", 0, 0, {"", "", "0", "", "0"}, "RelAcompanhamentoRetDocto"},
        {"delivered of a pouch, by origin", "rt-1", "12", "sao", "", 3, 0, {"RT-1", "E", "12", "SAO", "0"}, "RelAcompanhamentoRetDocto"},
        {"pending, analytic by origin", "", "", "", "70", 1, 1, {"", "L", "0", "", "70"}, "RelAcompanhamentoRetDoctoAnalitico"},
        {"in transit", "", "", "", "", 2, 0, {"", "A", "0", "", "0"}, "RelAcompanhamentoRetDocto"},
    };
    const QStringList nomes{"lacre", "status", "malote", "origem", "protocolo"};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new screen for each case keeps text and selections from carrying over to the next.
        TFRelAcompanhamentoRetDocto tela;
        user::typeText(tela.EdtLacre, QString::fromUtf8(caso.lacre));
        user::typeText(tela.EdtMalote, QString::fromUtf8(caso.malote));
        user::typeText(tela.EdtOrigem, QString::fromUtf8(caso.origem));
        user::typeText(tela.edtProtocolo, QString::fromUtf8(caso.protocolo));
        user::click(tela.RadioGroup1->button(caso.status));
        user::click(tela.GroupTpRel->button(caso.tipo));
        // The report is built but not shown, so no preview has to be answered here.
        const korv::report::Relatorio relatorio = tela.MontaRelatorio();
        EXPECT_EQ(relatorio.definicao().nome, QLatin1String(caso.relatorio));
        QStringList enviados;
        // The names are compared as a whole list, which catches a missing, extra or reordered
        // parameter that the lookups by name below could miss.
        for (const korv::report::Parametro& parametro : relatorio.definicao().parametros)
            enviados << parametro.nome;
        EXPECT_EQ(enviados, nomes) << "the report's parameters in their order";
        for (int i = 0; i < nomes.size(); ++i)
            EXPECT_EQ(relatorio.parametro(nomes[i]).toString(), caso.esperados[i]) << nomes[i].toStdString();
    }
}

TEST_F(RetornoDocumentosTest, ClerkPrintsTheFollowUpAndTheLentDocuments)
{
    // The cast gives null both when no form opens and when the form is of another class; the
    // assertion then stops the test before the pointer is used.
    auto* retorno = qobject_cast<TFRelAcompanhamentoRetDocto*>(AbreFormularioPorNome(QStringLiteral("TFRelAcompanhamentoRetDocto"), false));
    ASSERT_NE(retorno, nullptr);
    EXPECT_EQ(retorno->windowTitle(), QStringLiteral("Relatório - Retorno de Documentos"));
    // Each caption is found by the name "Lbl_" plus the field's object name, so renaming a field
    // without its label breaks this check.
    for (QLineEdit* campo : {retorno->EdtLacre, retorno->EdtOrigem, retorno->EdtMalote, retorno->edtProtocolo})
        EXPECT_EQ(retorno->findChild<QLabel*>(QStringLiteral("Lbl_") + campo->objectName())->buddy(), campo)
            << "the caption's key reaches " << campo->objectName().toStdString();
    user::typeText(retorno, QStringLiteral("EdtOrigem"), QStringLiteral("sao"));
    user::click(retorno->RadioGroup1->button(3));
    // Origin SAO and status delivered leave only 7103. The four absent numbers cover both filters:
    // 7201 is delivered but comes from RIO, while 7101, 7102 and 7301 are from SAO but pending, in
    // transit and lost.
    const QString geral = exportaPreview([&] { user::click(retorno->BitBtn1); });
    EXPECT_TRUE(geral.contains(QStringLiteral("7103"))) << geral.toStdString();
    EXPECT_TRUE(geral.contains(QStringLiteral("ENTREGUE"))) << geral.toStdString();
    for (const char* fora : {"7101", "7102", "7201", "7301"})
        EXPECT_FALSE(geral.contains(QLatin1String(fora))) << fora;
    user::click(retorno->BitBtn2);

    // QPointer turns null when the widget is destroyed, so the closing check below can look at it
    // without touching a deleted object.
    QPointer<QWidget> emprestados = AbreFormularioPorNome(QStringLiteral("TfrmDocEmprestado"), false);
    ASSERT_NE(emprestados, nullptr);
    // Only 88001 has a departure date and no return date, so it alone may appear, with the user
    // who took it.
    const QString texto = exportaPreview([&] { user::click(emprestados.data(), QStringLiteral("Button1")); });
    EXPECT_TRUE(texto.contains(QStringLiteral("88001"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("EMPRESTA"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("88002"))) << "given back";
    EXPECT_FALSE(texto.contains(QStringLiteral("88003"))) << "never lent";
    user::processEvents();
    // Qt holds back deferred deletions while no event loop is running, so processing events alone
    // may leave the closed screen alive; this call delivers them at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(emprestados.isNull()) << "closing the preview closes the screen";
    // Neither screen may have shown a message during the whole test, and any that appeared are
    // printed.
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
}

}  // namespace
