// The carrier invoice check through its screen, the real lookups and the dialog host: the
// clerk's path, the header's refusals and defaults, the preset key, the analyst, the quiet mode,
// the deletions the record procedure refuses, and the item grid's view.
#include <gtest/gtest.h>

#include <QPointer>

#include "forms/UPesqSimples.h"
#include "payables/tela/UCadConferencia_FaturaCia.h"
#include "payables/tela/UPesqSimplesFaturaCia.h"
#include "payables/tela/URegistroFormsPagar.h"
#include "platform/db/DbError.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace user = korv::ui::user;

namespace {

// Drives the carrier invoice screen with clicks and typed text, then checks the outcome both in
// the widgets and in the rows of dbo.faturacia. Every test starts from the rows SetUp writes: two
// ZC2 invoices and none for ZC1. Answers to messages and lookups are queued on hook before the
// click that raises them, and a pendingAnswers count of zero shows that they were used. An invoice
// is reached either through the lookup or through the preset key that carrega assigns before it
// clicks Pesquisar.
class ConferenciaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsPagar();
        // Rows that point at others are deleted first: items before invoices, the AWB links before
        // AWBs and notes. Carriers, group and analyst may already exist, hence "on conflict do
        // nothing", while faturacia is emptied so that counts start from known rows. ANTIGA names
        // an analyst, FULANO, that this script does not insert as a user; BAIXADA names ANALISTA1,
        // who is in group 27.
        runScript(R"sql(
            delete from dbo.faturaciaitem; delete from dbo.faturacia;
            delete from dbo.awb_nds where sig_transportadora = 'ZC1';
            delete from dbo.awb where sig_transportadora = 'ZC1';
            delete from dbo.nota_despacho where numero_nd in (6201, 6202);
            insert into dbo.transportadora (sigla, nome) values ('ZC1', 'CIA CONFERE'), ('ZC2', 'CIA DOIS') on conflict do nothing;
            insert into dbo.korvgrupo (idgrupo, grupo) values (27, 'ANALISTAS') on conflict do nothing;
            insert into dbo.modulousua (cod_grupoempresa, usuario, nome, idgrupo) values (1, 'ANALISTA1', 'ANALISTA UM', 27)
              on conflict do nothing;
            insert into dbo.faturacia (sig_transportadora, fatura, vencimento_fat, usuario_analista, status_analise_fatura)
              values ('ZC2', 'ANTIGA', '2026-05-10', 'FULANO', 'A'), ('ZC2', 'BAIXADA', '2026-05-10', 'ANALISTA1', 'B');
        )sql");
    }
    void TearDown() override
    {
        // The QPointer turns null if the form has already been destroyed, and deleting null does
        // nothing. Events still queued are run before the base fixture is torn down.
        delete tela.data();
        user::processEvents();
        SessaoTest::TearDown();
    }
    TFCadConferencia_FaturaCia* abre()
    {
        // The pointer is replaced without deleting the form it held, so TearDown reaches just the
        // last one opened. A test that opens the screen twice clicks Sair and processes events in
        // between.
        tela = new TFCadConferencia_FaturaCia;
        tela->show();
        return tela.data();
    }
    void carrega(const QString& transportadora, const QString& fatura)
    {
        // Both halves of the key must be set before the click: with either one blank, the search
        // would not have a complete invoice to load.
        tela->ChaveTransportadora() = transportadora;
        tela->ChaveFatura() = fatura;
        user::click(tela->Pesquisar);
    }
    QString coluna(const QString& sql) { return valor(sql).toString(); }

    QPointer<TFCadConferencia_FaturaCia> tela;
};

TEST_F(ConferenciaTest, CaminhoDoBalcaoIncluiPelaPesquisaDeTransportadoraEAchaPelaPesquisaDeFaturas)
{
    abre();
    user::click(tela->Incluir);
    EXPECT_TRUE(tela->RbLiberado->isChecked());
    EXPECT_EQ(tela->CbStatusAnalise->currentText(), QStringLiteral("Pendente"));
    EXPECT_FALSE(tela->PageControl->isTabVisible(tela->PageControl->indexOf(tela->TabAwb)));
    // Queued ahead of the click, because the lookup opens and is answered while the click is still
    // being handled.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesTransportadora"), QStringLiteral("ZC1"));
    user::click(tela->SB_PesqTransp);
    EXPECT_EQ(tela->DbEdt_Transp->text(), QStringLiteral("ZC1"));
    // Typed in lower case, but the query below finds it as FAT-100. The due date is typed as bare
    // digits and the value with a decimal comma; the reloaded screen shows 1.234,56.
    user::typeText(tela->DbEdt_Fatura, QStringLiteral("fat-100"));
    user::typeText(tela->MaskEdt_Vencimento, QStringLiteral("15082026"));
    user::typeText(tela->DbEdt_ValorOriginal, QStringLiteral("1234,56"));
    user::click(tela->Gravar);
    // The three columns are read as one string: L for the released status, X for the analysis
    // shown as Pendente, then the user who included it. It is an ASSERT because the second half of
    // the test searches for this very row.
    ASSERT_EQ(coluna(QStringLiteral("select status || status_analise_fatura || usua_inclusao from dbo.faturacia where fatura = 'FAT-100'")),
              QStringLiteral("LX") + UsuarioLogadoCurto)
        << hook.messages().join('|').toStdString();
    EXPECT_FALSE(tela->GbDadosFatura->isEnabled());
    user::click(tela->Sair);
    user::processEvents();

    abre();
    hook.answerDialog(QStringLiteral("TFPesqSimplesFaturaCia"), [](QWidget& janela) {
        // The cast is to a reference, so a dialog of another class throws instead of being worked
        // through a null pointer.
        auto& pesquisa = dynamic_cast<TFPesqSimplesFaturaCia&>(janela);
        user::typeText(pesquisa.Edt(1), QStringLiteral("ZC1"), false);
        user::click(pesquisa.BotaoPesquisa);
        // Confirming without choosing a row is enough, since FAT-100 is the one ZC1 invoice in the
        // table.
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela->Pesquisar);
    EXPECT_EQ(tela->DbEdt_Fatura->text(), QStringLiteral("FAT-100"));
    EXPECT_EQ(tela->DbEdt_ValorOriginal->text(), QStringLiteral("1.234,56"));
    EXPECT_TRUE(tela->RbLiberado->isChecked());
    EXPECT_EQ(hook.pendingAnswers(), 0);
}

TEST_F(ConferenciaTest, CabecalhoRecusaVencimentoSoMascaraETransportadoraDesconhecida)
{
    abre();
    user::click(tela->Incluir);
    hook.answerMessageContaining(QStringLiteral("Transportadora não Existe."), QMessageBox::Ok);
    user::typeText(tela->DbEdt_Transp, QStringLiteral("QQQ"));
    EXPECT_TRUE(tela->DbEdt_Transp->text().isEmpty());
    user::typeText(tela->DbEdt_Transp, QStringLiteral("ZC1"));
    user::typeText(tela->DbEdt_Fatura, QStringLiteral("F1"));
    // MaskEdt_Vencimento was never typed into, so it holds nothing but its mask, and that has to
    // count as an empty required field.
    hook.answerMessageContaining(QStringLiteral("campos em Vermelho"), QMessageBox::Ok);
    user::click(tela->Gravar);
    EXPECT_EQ(hook.pendingAnswers(), 0);
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from dbo.faturacia where sig_transportadora = 'ZC1'")), QStringLiteral("0"));
    EXPECT_TRUE(tela->Conferencia().EmEdicao()) << "what was typed stays";

    // Quiet, the same refusal is only recorded.
    tela->Conferencia().ModoInterativo = false;
    // No answer is queued for this click; the text must be found in UltimaMensagem instead.
    user::click(tela->Gravar);
    EXPECT_EQ(tela->Conferencia().UltimaMensagem, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."));
}

TEST_F(ConferenciaTest, ChavePresetRecarregaSemPesquisaEPesquisaCanceladaEsvazia)
{
    abre();
    carrega(QStringLiteral("ZC2"), QStringLiteral("ANTIGA"));
    ASSERT_EQ(tela->DbEdt_Fatura->text(), QStringLiteral("ANTIGA"));
    user::click(tela->Pesquisar);
    EXPECT_EQ(tela->DbEdt_Fatura->text(), QStringLiteral("ANTIGA")) << "the preset key again, no lookup";

    // Blanking the carrier alone makes the key incomplete, so the next Pesquisar goes to the
    // lookup, which is cancelled here.
    tela->ChaveTransportadora().clear();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesFaturaCia"), QStringLiteral("ZC2"), true);
    user::click(tela->Pesquisar);
    // Header and item queries must both be closed, or ANTIGA would stay on screen as if it had
    // been chosen; Alterar goes off with them.
    EXPECT_FALSE(tela->Conferencia().Qry_FaturaCia->isActive());
    EXPECT_FALSE(tela->Conferencia().Qry_ViewConf->isActive());
    EXPECT_FALSE(tela->Alterar->isEnabled());
    EXPECT_EQ(hook.pendingAnswers(), 0);
}

TEST_F(ConferenciaTest, AnalistaForaDoGrupoFicaEBaixadoTravaAnalista)
{
    abre();
    // findText gives -1 for a missing text, so at least 1 means that ANALISTA1 is listed and is
    // not the first entry.
    EXPECT_GE(tela->CbAnalista->findText(QStringLiteral("ANALISTA1")), 1);
    carrega(QStringLiteral("ZC2"), QStringLiteral("ANTIGA"));
    // An analyst outside the listed group must still be shown. Otherwise the unchanged save below
    // would overwrite FULANO with a blank or another name.
    EXPECT_EQ(tela->CbAnalista->currentText(), QStringLiteral("FULANO"));
    EXPECT_EQ(tela->CbStatusAnalise->currentText(), QStringLiteral("Aprovação"));
    user::click(tela->Alterar);
    user::click(tela->Gravar);
    EXPECT_EQ(coluna(QStringLiteral("select usuario_analista from dbo.faturacia where fatura = 'ANTIGA'")), QStringLiteral("FULANO"));

    carrega(QStringLiteral("ZC2"), QStringLiteral("BAIXADA"));
    user::click(tela->Alterar);
    // The lock follows the choice in the combo: the row loaded with status B leaves the analyst
    // open until index 1 is picked, and that choice is stored as P.
    EXPECT_TRUE(tela->CbAnalista->isEnabled());
    tela->CbStatusAnalise->setCurrentIndex(1);
    EXPECT_FALSE(tela->CbAnalista->isEnabled());
    user::click(tela->Gravar);
    EXPECT_EQ(coluna(QStringLiteral("select status_analise_fatura from dbo.faturacia where fatura = 'BAIXADA'")), QStringLiteral("P"));
}

TEST_F(ConferenciaTest, ExcluirRecusaFaturaPagaOuComItensEApagaAsOutras)
{
    // PAGA has status P, COMITEM is released but has an item, and LIVRE has neither obstacle. AWB
    // 222-1 carries notes 6201 and 6202, worth 40 and 60, and is an item of both COMITEM and PAGA.
    runScript(R"sql(
        insert into dbo.faturacia (sig_transportadora, fatura, status) values ('ZC1', 'PAGA', 'P'), ('ZC1', 'COMITEM', 'L'), ('ZC1', 'LIVRE', 'L');
        insert into dbo.awb (sig_transportadora, awb, peso_taxado) values ('ZC1', '222-1', 12);
        insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf,
                                       dest_cod_cnpj_cpf, valor_tot_frete_nd, data_emissao)
        values (1, 6201, 'SAO', 'E', 'C', '11222333000181', '60123456000170', 40, localtimestamp),
               (1, 6202, 'SAO', 'E', 'C', '11222333000181', '60123456000170', 60, localtimestamp);
        insert into dbo.awb_nds (sig_transportadora, sig_awb, cod_grupoempresa, numero_nd) values ('ZC1', '222-1', 1, 6201), ('ZC1', '222-1', 1, 6202);
        insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, valor) values ('ZC1', 'COMITEM', '222-1', 90), ('ZC1', 'PAGA', '222-1', 0);
    )sql");
    abre();
    for (const char* fatura : {"PAGA", "COMITEM"}) {
        SCOPED_TRACE(fatura);
        carrega(QStringLiteral("ZC1"), QLatin1String(fatura));
        hook.answerMessageContaining(QStringLiteral("Confirma exclusão"), QMessageBox::Yes);
        // The second answer is for the refusal that follows the confirmation; it is matched by the
        // invoice number in its text.
        hook.answerMessageContaining(QLatin1String(fatura), QMessageBox::Ok);
        user::click(tela->Excluir);
        EXPECT_EQ(hook.pendingAnswers(), 0) << hook.messages().join('|').toStdString();
        EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.faturacia where fatura = :f"), {QLatin1String(fatura)}).toInt(), 1);
    }
    // The item grid: the AWB's data, the freight of its two NDs, charged by another invoice too.
    carrega(QStringLiteral("ZC1"), QStringLiteral("COMITEM"));
    auto* itens = tela->Conferencia().Qry_ViewConf;
    // One row, although the AWB has two notes: their freight is summed, 40 + 60 = 100, and must
    // not multiply the item.
    ASSERT_EQ(itens->recordCount(), 1);
    EXPECT_EQ(itens->fieldByName(QStringLiteral("VL_TOT_ND")).asString(), QStringLiteral("100"));
    EXPECT_EQ(itens->fieldByName(QStringLiteral("STATUS_AWB")).asString(), QStringLiteral("CADASTRADO"));
    // PAGA lists the same AWB with a value of 0, and that is already enough for the duplicate
    // mark.
    EXPECT_EQ(itens->fieldByName(QStringLiteral("DUPLICIDADE")).asString(), QStringLiteral("S"));

    carrega(QStringLiteral("ZC1"), QStringLiteral("LIVRE"));
    // Just the confirmation is queued, as no refusal is expected for LIVRE.
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão"), QMessageBox::Yes);
    user::click(tela->Excluir);
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from dbo.faturacia where fatura = 'LIVRE'")), QStringLiteral("0"));
    EXPECT_FALSE(tela->Conferencia().Aberta());
}

}  // namespace
