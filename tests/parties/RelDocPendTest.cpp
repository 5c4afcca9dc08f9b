// The report of documents an agent still has to send back: the ten positions the screen sets
// (blank dates, or a mask left alone, cover 01/01/2000 to today; "TODOS" is type 0), and the PDF
// of a period listing only the returnable documents of the agent's cities not yet archived.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqSimples.h"
#include "parties/URegistroFormsClientes.h"
#include "parties/URelDocPend.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/report/PdfTexto.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Three notes of group 1 to Campinas (served by agent AGS) in March 2026: the first carries a
// signed receipt (the seeded CANH type) and a collection note (not returnable), the second a receipt but is archived,
// the third a receipt issued outside the period; a fourth goes to another city.
const char* const kFixtura = R"SQL(
delete from dbo.docto_diversos_item where num_docto_div like 'PD_%';
delete from dbo.arquivo_documentos where num_docto in (select numero_nd::varchar from dbo.nota_despacho where obs_destinario = 'PENDENTE');
update dbo.nota_despacho set obs_destinario = null where obs_destinario = 'PENDENTE';
insert into dbo.docto_diversos (sigla_docto, desc_docto, retornavel)
select v.s, v.d, v.r from (values ('CANH', 'CANHOTO DE NOTA FISCAL', true), ('NCOB', 'NOTA DE COBRANCA', false)) v (s, d, r)
 where not exists (select 1 from dbo.docto_diversos x where x.sigla_docto = v.s);
update dbo.cidade set sig_agente = 'AGS' where descricao = 'CAMPINAS' and sig_estado = 'SP';
with escolhidas as (select numero_nd, row_number() over (order by numero_nd) as n
                      from dbo.nota_despacho where cod_grupoempresa = 1 and coalesce(status, '') <> 'C' limit 4)
update dbo.nota_despacho d
   set obs_destinario = 'PENDENTE', dest_cidade = case when e.n = 4 then 'SÃO PAULO' else 'CAMPINAS' end,
       dest_estado = 'SP', dest_nome = 'DESTINO ' || e.n,
       data_emissao = case when e.n = 3 then timestamp '2026-04-02 10:00' else timestamp '2026-03-10 09:00' + e.n * interval '1 day' end
  from escolhidas e where d.cod_grupoempresa = 1 and d.numero_nd = e.numero_nd;
insert into dbo.docto_diversos_item (tp_doc, sig_grupo_emp, num_doc, id_docto, num_docto_div)
select 'E', g.sigla, d.numero_nd::varchar, t.id_docto, 'PD' || right(d.dest_nome, 1) || t.sigla_docto
  from dbo.nota_despacho d join dbo.grupoempresa g on g.codigo = d.cod_grupoempresa
  cross join dbo.docto_diversos t
 where d.obs_destinario = 'PENDENTE' and t.sigla_docto in ('CANH', 'NCOB');
insert into dbo.arquivo_caixas (cod_caixa, descricao) select 991, 'CAIXA PENDENTES'
 where not exists (select 1 from dbo.arquivo_caixas where cod_caixa = 991);
insert into dbo.arquivo_sacos (cod_caixa, cod_saco) select 991, 1
 where not exists (select 1 from dbo.arquivo_sacos where cod_caixa = 991);
insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto)
select 991, 1, 'N', g.sigla, d.numero_nd::varchar
  from dbo.nota_despacho d join dbo.grupoempresa g on g.codigo = d.cod_grupoempresa
 where d.obs_destinario = 'PENDENTE' and d.dest_nome = 'DESTINO 2';
)SQL";

// Seeds the notes and opens the report screen before each test, so a test body starts with the
// screen up, its filters untouched and the same four notes in place.
class RelDocPendTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        // Runs before the screen opens, so a type list filled on opening already holds the receipt
        // type. Each document number ends up as "PD", the note's position and the type: the
        // receipt of note 1 is PD1CANH.
        runScript(QString::fromUtf8(kFixtura));
        m_tela = qobject_cast<TFRelDocPend*>(AbreFormularioPorNome(QStringLiteral("TFRelDocPend"), false));
    }
    void TearDown() override
    {
        // The pointer turns null by itself if the form was already destroyed, so the close is
        // skipped then.
        if (m_tela)
            m_tela->close();
        // Events left in the queue by the close are handled while the session is still up, before
        // the base fixture takes it down.
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Builds the report from what the screen holds at the moment of the call and returns its
    // parameter values as text, in the order of the definition. The tests index into this list, so
    // a parameter moved in the definition moves the index too.
    QStringList posicoes()
    {
        const korv::report::Relatorio relatorio = m_tela->MontaRelatorio();
        QStringList valores;
        for (const korv::report::Parametro& parametro : relatorio.definicao().parametros)
            valores << relatorio.parametro(parametro.nome).toString();
        return valores;
    }
    QPointer<TFRelDocPend> m_tela;
    QTemporaryDir pasta;
};

TEST_F(RelDocPendTest, TenPositionsWithBlankDatesCoveringUpToToday)
{
    auto& tela = *m_tela;
    EXPECT_EQ(tela.Edt_Agente->text(), SiglaGrupoConfiguracao);
    EXPECT_EQ(tela.cbTipoDocumento->currentText(), QStringLiteral("TODOS"));
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The answer to the lookup is set up before the click, because the dialog opens and has to be
    // answered inside that click.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAgente"), QStringLiteral("AGS"));
    user::click(tela.SB_PesqAgente);
    // Index 1 is the document type, 6 and 7 are the start and end dates, and 9 is the agent just
    // picked.
    EXPECT_EQ(posicoes(), (QStringList{"", "0", "", "", "", "", "01/01/2000", hoje, "", "AGS"}));

    // The item text starts with the type's code, so the description is matched at its end.
    const int canhoto = tela.cbTipoDocumento->findText(QStringLiteral("CANHOTO DE NOTA FISCAL"), Qt::MatchEndsWith);
    ASSERT_GE(canhoto, 0);
    EXPECT_EQ(tela.cbTipoDocumento->findText(QStringLiteral("NOTA DE COBRANCA"), Qt::MatchEndsWith), -1)
        << "only returnable types";
    tela.cbTipoDocumento->setCurrentIndex(canhoto);
    // Only digits are typed; the field's mask supplies the slashes, giving 01/03/2026 in position
    // 6.
    user::typeText(tela.Edt_PeriodoInicio, QStringLiteral("01032026"));
    // The type goes to the report as the first two characters of the item text, not as its index
    // or description.
    EXPECT_EQ(posicoes()[1], tela.cbTipoDocumento->currentText().left(2));
    EXPECT_EQ(posicoes()[6], QStringLiteral("01/03/2026"));
    EXPECT_EQ(posicoes()[7], hoje) << "a date with its mask only is blank";

    // Answering the lookup with 0 leaves it without a choice: AGS, picked earlier, gives way to
    // the initial agent instead of staying.
    hook.answerDialog(QStringLiteral("TFPesqSimplesAgente"), 0);
    user::click(tela.SB_PesqAgente);
    EXPECT_EQ(tela.Edt_Agente->text(), SiglaGrupoConfiguracao);
}

// Of the four notes just the first qualifies: note 2 is archived, note 3 is dated 02/04/2026 and
// note 4 goes to São Paulo. Its receipt must be listed and its collection note left out.
TEST_F(RelDocPendTest, PdfListsThePendingReturnableDocumentsOfTheAgent)
{
    auto& tela = *m_tela;
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAgente"), QStringLiteral("AGS"));
    user::click(tela.SB_PesqAgente);
    user::typeText(tela.Edt_PeriodoInicio, QStringLiteral("01032026"));
    user::typeText(tela.Edt_PeriodoFim, QStringLiteral("31032026"));
    const QString pdf = pasta.filePath(QStringLiteral("pendentes.pdf"));
    bool mostrado = false;
    // The preview is driven from inside its own answer: the file name is queued first, then the
    // export button is clicked, and returning 0 ends the dialog.
    hook.answerDialog(QStringLiteral("TFPreviewRelatorio"), [&](QWidget& janela) {
        mostrado = true;
        hook.answerNextFileName(pdf);
        janela.findChild<QToolButton*>(QStringLiteral("Btn_Exportar"))->click();
        return 0;
    });
    user::click(tela.Imprimir);
    // Without a preview there is no PDF to read, so the test stops here and prints the messages
    // the screen gave instead.
    ASSERT_TRUE(mostrado) << hook.messages().join('|').toStdString();
    // The lines are joined with line breaks, so an expected text is found only if it sits whole
    // within one line of the PDF.
    const QString texto = reporttest::linhasDoPdf(pdf).join(QLatin1Char('\n'));
    for (const char* esperado : {"DOCUMENTOS PENDENTES DE ENVIO", "AGS", "01/03/2026 a 31/03/2026", "TODOS",
                                 "DESTINO 1", "CANHOTO DE NOTA", "PD1CANH", "Total de documentos:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    for (const char* fora : {"DESTINO 2", "DESTINO 3", "DESTINO 4", "NOTA DE COBRANCA"})
        EXPECT_FALSE(texto.contains(QLatin1String(fora))) << fora << "\n" << texto.toStdString();
}

}  // namespace
