// The extra fee by document type of a surcharge validity as a clerk uses it: rows added through
// the document-type lookup with the reason asked once, weight-range refusals of the database,
// and the client exceptions of the document row under the cursor.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/ULogAlteracao.h"
#include "forms/UPesqSimples.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UCadGeneralidadeDoctoDiversos.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/tariffs/MotivoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// The form under test is held in m_tela and works on client group TSD, surcharge 1, which has two
// validities, 01/01/2026 and 01/06/2026. Tests act on the form's controls and then compare what it
// shows with linhas() and excecoes(), which read the tables directly, so a stale list and a failed
// save can be told apart.
class GeneralidadeDoctoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsTarifas();
        RegistraFormsPesquisa();
        todosDireitosNivel3("Tarifa", "Generalidade");
        LimpaRetornoPesquisa(1, 10);
        // The old TSD data is deleted before the insert, so a surcharge 1 left from an earlier run
        // does not collide with the new one. The change log is emptied as well, because a test
        // counts its TSD rows and expects exactly 2.
        runScript(QStringLiteral(
            "insert into dbo.grupocliente (sigla, descricao) values ('TSD', 'GRUPO TESTE DOCTO') "
            "  on conflict do nothing;"
            "delete from dbo.generalidade where sig_grupocliente = 'TSD';"
            "delete from tarifario.tarifario_alteracoes where sig_grupocliente = 'TSD';"
            "insert into dbo.generalidade (sig_grupocliente, sequencia, descricao) values ('TSD', 1, 'DOCTO TESTE');"
            "insert into dbo.generalidadeitem (sig_grupocliente, seq_generalidade, vigencia) values "
            "  ('TSD', 1, date '2026-01-01'), ('TSD', 1, date '2026-06-01');"));
    }
    void TearDown() override
    {
        // The form is closed and deleted before the base class tears the session down. If closing
        // already destroyed it, m_tela is null and the delete does nothing; processEvents then
        // lets pending deferred work run while the session still exists.
        if (m_tela)
            m_tela->close();
        delete m_tela.data();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // The key is set before the form is shown, so it appears with its validity loaded. Call this
    // once per test: a second call would overwrite m_tela, and TearDown would no longer reach the
    // first form. To change the validity, call setParametros on the form returned.
    TFCadGeneralidadeDoctoDiversos& abre(const QString& vigencia = QStringLiteral("01/01/2026"))
    {
        m_tela = new TFCadGeneralidadeDoctoDiversos;
        m_tela->setParametros(QStringLiteral("TSD"), vigencia, QStringLiteral("1"));
        m_tela->show();
        return *m_tela;
    }
    // Prepares the answer for the reason dialog, so it has to come before the click that makes the
    // dialog appear.
    void respondeMotivo() { tarifastest::respondeMotivo(hook, QStringLiteral("TAXA DOCUMENTO")); }
    int motivosPedidos() const { return tarifastest::dialogosMostrados(hook, "TFLogAlteracao"); }
    void digita(const QString& nome, const QString& texto)
    {
        auto* edit = user::control<QLineEdit>(m_tela.data(), nome);
        // The edit is emptied first, so that a value already in it does not mix with the typed
        // text.
        user::clearText(edit);
        user::typeText(edit, texto);
    }
    // A row typed as the clerk does: the document chosen in its lookup, the weights and value.
    void novaLinha(const char* documento, const char* de, const char* ate, const char* valor)
    {
        user::click(m_tela->Incluir);
        // The choice is prepared before the lookup button is clicked, because the click itself
        // opens the lookup. The row is left unsaved at the end, so the caller can check the typing
        // state or expect a refusal from Gravar.
        korvtest::escolheNaPesquisa(hook, "TFPesqDiversosColeta", QString::fromLatin1(documento));
        user::click(m_tela->SB_PesqDocto);
        digita("DbEdt_PESO_INI", QString::fromLatin1(de));
        digita("DbEdt_PESO_FIM", QString::fromLatin1(ate));
        digita("DbEdt_VL_TAXA_EXTRA", QString::fromLatin1(valor));
    }
    // Gives the ranges of TSD in all its validities as one line, ordered by document and starting
    // weight, or an empty string if there are none. Numbers are rounded to two decimals: a range
    // from 100.0001 to 99999 at 1.5 percent reads 100.00-99999.00=1.50%.
    QString linhas()
    {
        return valor("select coalesce(string_agg(d.sigla_docto || ':' || g.peso_ini::numeric(9,2) || '-' || "
                     "g.peso_fim::numeric(9,2) || '=' || g.vl_taxa_extra::numeric(9,2) || "
                     "case when g.percentagem then '%' else '' end, ' ' order by d.sigla_docto, g.peso_ini), '') "
                     "from dbo.generalidade_docto_diversos g join dbo.docto_diversos d using (id_docto) "
                     "where g.sig_grupocliente = 'TSD'")
            .toString();
    }
    // Gives the exceptions in the same one-line style, where a trailing asterisk marks an inverted
    // criterion: DANFE:22222222000191* is inverted, CANH:11111111000191 is not.
    QString excecoes()
    {
        return valor("select coalesce(string_agg(d.sigla_docto || ':' || c.codigo_cnpj_cpf || "
                     "case when c.criterio_inverso then '*' else '' end, ' ' order by d.sigla_docto, "
                     "c.codigo_cnpj_cpf), '') from dbo.generalidade_docto_diversos_cnpj c "
                     "join dbo.docto_diversos d using (id_docto) where c.sig_grupocliente = 'TSD'")
            .toString();
    }
    // Call it before abre(), so the form finds the rows when it loads. CANH and DANFE get the same
    // range and fee but a different CNPJ and criterion, so a test can see from the exceptions
    // alone which row the form is following.
    void linhasProntas()
    {
        runScript(QStringLiteral(
            "insert into dbo.generalidade_docto_diversos (id_docto, sig_grupocliente, seq_generalidade, vigencia, "
            "  peso_ini, peso_fim, vl_taxa_extra) "
            "select id_docto, 'TSD', 1, date '2026-01-01', 0, 100, 8 from dbo.docto_diversos "
            " where sigla_docto in ('CANH', 'DANFE');"
            "insert into dbo.generalidade_docto_diversos_cnpj (id_docto, sig_grupocliente, seq_generalidade, "
            "  vigencia, codigo_cnpj_cpf, criterio_inverso) "
            "select id_docto, 'TSD', 1, date '2026-01-01', '11111111000191', false from dbo.docto_diversos "
            " where sigla_docto = 'CANH' union all "
            "select id_docto, 'TSD', 1, date '2026-01-01', '22222222000191', true from dbo.docto_diversos "
            " where sigla_docto = 'DANFE';"));
    }
    QStringList cnpjsListados()
    {
        QStringList cnpjs;
        korv::db::Dataset& lista = *m_tela->qryExcecao;
        // A list that is not open counts as empty, so callers can compare it without checking
        // first.
        if (!lista.isActive())
            return cnpjs;
        // Values are read by row index instead of stepping with first() and next(), because the
        // current row of this list is part of what the form shows in its edit and check box.
        for (int i = 0; i < lista.recordCount(); ++i)
            cnpjs << lista.valueAt(i, lista.fieldByName(QStringLiteral("CODIGO_CNPJ_CPF")).index()).toString();
        return cnpjs;
    }

    // Becomes null by itself when the form is destroyed, which is what TearDown relies on.
    QPointer<TFCadGeneralidadeDoctoDiversos> m_tela;
};

TEST_F(GeneralidadeDoctoTest, RowsAreValuesUntilMarkedPercentageAndTheReasonIsAskedOnce)
{
    auto& tela = abre();
    EXPECT_EQ(tela.Edt_Vigencia->text(), "01/01/2026");
    EXPECT_FALSE(tela.Alterar->isVisible());
    EXPECT_FALSE(tela.Pesquisar->isVisible());

    novaLinha("DANFE", "0", "100", "8,50");
    EXPECT_FALSE(user::control<korv::ui::DBCheckBox>(&tela, "DbChk_PERCENTAGEM")->isChecked());
    EXPECT_FALSE(tela.Bit_IncluirExcecao->isEnabled()) << "no exceptions while a row is typed";
    EXPECT_FALSE(tela.Edt_CNPJ->isEnabled());
    // Prepared for the first save alone. The second save gets no answer, so a second request for
    // the reason would show up in the checks at the end.
    respondeMotivo();
    user::click(tela.Gravar);

    // Starts just above 100, where the first range ends, so the two do not overlap. The expected
    // text below still shows 100.00, because linhas() rounds.
    novaLinha("DANFE", "100,0001", "99999", "1,5");
    user::click(user::control<korv::ui::DBCheckBox>(&tela, "DbChk_PERCENTAGEM"));
    user::click(tela.Gravar);

    EXPECT_EQ(linhas(), "DANFE:0.00-100.00=8.50 DANFE:100.00-99999.00=1.50%");
    EXPECT_EQ(motivosPedidos(), 1) << "the reason is asked once in the editor's life";
    EXPECT_TRUE(tela.MotivoDado());
    // The reason is typed once but logged with both saved rows, hence 2.
    EXPECT_EQ(valor("select count(*) from tarifario.tarifario_alteracoes where sig_grupocliente = 'TSD' "
                    "and tarifario = 'GEN' and observacao = 'TAXA DOCUMENTO'")
                  .toInt(),
              2);
    EXPECT_EQ(tela.Qry->recordCount(), 2) << "the list shows the validity's rows after the save";
    EXPECT_TRUE(tela.Bit_IncluirExcecao->isEnabled());
    EXPECT_TRUE(hook.unanswered().empty());
}

TEST_F(GeneralidadeDoctoTest, RangesTheDatabaseRefusesKeepTheRowBeingTyped)
{
    linhasProntas();
    auto& tela = abre();
    // Both cases run against the existing DANFE range 0 to 100. 50 to 150 shares 50 to 100 with
    // it; 300 to 200 lies wholly outside it, so the only thing wrong there is the reversed order.
    const struct {
        const char* de;
        const char* ate;
        const char* mensagem;
    } casos[] = {
        {"50", "150", "se sobrepõe a outra faixa deste documento"},
        {"300", "200", "Peso de maior que Peso Até."},
    };
    // Prepared once, outside the loop, since the same form serves both cases.
    respondeMotivo();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.de);
        novaLinha("DANFE", caso.de, caso.ate, "5");
        user::click(tela.Gravar);
        ASSERT_FALSE(hook.messages().isEmpty());
        EXPECT_TRUE(hook.messages().last().contains(QString::fromUtf8(caso.mensagem))) << hook.messages().last().toStdString();
        // The refused row is still being inserted, so the clerk can correct it. Cancelar then
        // drops it, and the next round starts its own row.
        EXPECT_EQ(tela.Qry->state(), korv::db::DatasetState::Insert);
        user::click(tela.Cancelar);
    }
    EXPECT_EQ(linhas(), "CANH:0.00-100.00=8.00 DANFE:0.00-100.00=8.00");
}

TEST_F(GeneralidadeDoctoTest, ExceptionsFollowTheSelectedDocumentRow)
{
    linhasProntas();
    auto& tela = abre();
    ASSERT_EQ(tela.Qry->recordCount(), 2);
    // The form opens on the first row, CANH, and its exception is already listed and copied to the
    // edit.
    EXPECT_EQ(cnpjsListados(), QStringList{"11111111000191"});
    EXPECT_EQ(tela.Edt_CNPJ->text(), "11111111000191");

    // Row indexes start at 0, so 1 is DANFE, the second document in order.
    user::pickGridRow(tela.DBGrid1, 1);
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("SIGLA_DOCTO")).asString(), "DANFE");
    EXPECT_EQ(cnpjsListados(), QStringList{"22222222000191"});
    EXPECT_TRUE(tela.ckCriterioInverso->isChecked());

    // Added to the row under the cursor, which stays selected.
    user::clearText(tela.Edt_CNPJ);
    user::typeText(tela.Edt_CNPJ, "33333333000191");
    // The box is still checked from DANFE's inverted exception, so this click clears it, and the
    // new CNPJ is stored without the asterisk.
    user::click(tela.ckCriterioInverso);
    user::click(tela.Bit_IncluirExcecao);
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("SIGLA_DOCTO")).asString(), "DANFE");
    EXPECT_EQ(excecoes(), "CANH:11111111000191 DANFE:22222222000191* DANFE:33333333000191");

    // The database's refusal is shown with its own reason.
    user::click(tela.Bit_IncluirExcecao);
    // Nothing was typed since the last inclusion, so the second click offers the same CNPJ again.
    // The assertion guards last(), which must not be called on an empty list.
    ASSERT_FALSE(hook.messages().isEmpty());
    EXPECT_TRUE(hook.messages().last().contains("já cadastrado nas exceções deste documento")) << hook.messages().last().toStdString();

    user::clearText(tela.Edt_CNPJ);
    user::typeText(tela.Edt_CNPJ, "   ");
    // The count is taken first because messages accumulate: last() alone could not prove that this
    // click produced exactly one.
    const int mensagens = hook.messages().size();
    user::click(tela.Bit_ExcluirExcecao);
    EXPECT_EQ(hook.messages().size(), mensagens + 1);
    EXPECT_EQ(hook.messages().last(), "CNPJ Esta com Divergência.!");

    user::clearText(tela.Edt_CNPJ);
    user::typeText(tela.Edt_CNPJ, "22222222000191");
    user::click(tela.Bit_ExcluirExcecao);
    EXPECT_EQ(excecoes(), "CANH:11111111000191 DANFE:33333333000191");
    EXPECT_EQ(cnpjsListados(), QStringList{"33333333000191"});

    // Deleting the document type's last range takes its exceptions with it.
    hook.answerMessageContaining("Confirma exclusão", QMessageBox::Yes);
    // Excluir asks for confirmation and for the reason, so both answers are prepared before the
    // click.
    respondeMotivo();
    user::click(tela.Excluir);
    EXPECT_EQ(linhas(), "CANH:0.00-100.00=8.00");
    // DANFE had a single range, so its remaining exception 33333333000191 goes too, while CANH,
    // another document of the same validity, keeps its own.
    EXPECT_EQ(excecoes(), "CANH:11111111000191");
}

TEST_F(GeneralidadeDoctoTest, TheKeySetterShowsAnotherValidityAndAnEmptyOneLocksTheExceptions)
{
    linhasProntas();
    auto& tela = abre();
    EXPECT_EQ(tela.Qry->recordCount(), 2);
    // The key changes on a form already open. linhasProntas() fills January alone, so June has no
    // rows and the exceptions have no document to belong to.
    tela.setParametros(QStringLiteral("TSD"), QStringLiteral("01/06/2026"), QStringLiteral("1"));
    EXPECT_EQ(tela.Qry->recordCount(), 0);
    EXPECT_FALSE(tela.GB_Excecoes->isEnabled());
    // The CNPJ shown for January must not stay behind in a validity it does not belong to.
    EXPECT_TRUE(tela.Edt_CNPJ->text().isEmpty());
    const int mensagens = hook.messages().size();
    user::click(tela.Bit_IncluirExcecao);
    EXPECT_EQ(hook.messages().size(), mensagens) << "nothing is sent for a validity without rows";
    // Going back to January shows that the lock follows the rows and is lifted once there are some
    // again.
    tela.setParametros(QStringLiteral("TSD"), QStringLiteral("01/01/2026"), QStringLiteral("1"));
    EXPECT_EQ(tela.Qry->recordCount(), 2);
    EXPECT_TRUE(tela.GB_Excecoes->isEnabled());
}

}  // namespace
