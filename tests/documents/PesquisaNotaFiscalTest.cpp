// The lookup by invoice of goods as the clerk uses it: the refusals before a search, the notes of
// an NF narrowed by sender (a branch matching by "Contém"), the current note's status and counted
// volumes, the only-view group, the print-values rule of group 18, and the filters kept by Sair.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UWeb.h"
#include "FuncaoGlobal/UWebFrmWB.h"
#include "documents/telas/UPesqComplexaNotaFiscal.h"
#include "documents/telas/UPesquisaNotaFiscal.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace {

namespace user = korv::ui::user;

// Fixture with the lookup screen open over four notes. Tests type and click as the clerk does,
// then read the screen's fields, its QrySelecao and the messages gathered by hook.
class PesquisaNotaFiscalTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Notes 547101 and 547102 share NF 4711, and their senders share the first eight digits of
        // the CNPJ but differ in the branch, 0001 and 0002. The other two notes belong to groups
        // 88 and 18, for the rules tied to those groups, and 547104 has an empty status. Rows
        // already there are left alone by "on conflict do nothing", so the script can run before
        // each test.
        runScript(
            "insert into dbo.grupoempresa (codigo, nome, sigla) values (88, 'CONSULTA', 'CNS'), (18, 'VALORES', 'VLR') "
            "on conflict do nothing;"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, rem_cod_cnpj_cpf, cif_fob, data_emissao) "
            "values (1, 547101, 'E', '11222333000181', 'C', '2026-03-01'), (1, 547102, 'R', '11222333000262', 'C', '2026-03-02'), "
            "(88, 547103, 'L', '99888777000166', 'C', '2026-03-03'), (18, 547104, '', '99888777000166', 'C', '2026-03-04') "
            "on conflict do nothing;"
            "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal, "
            " valor_notafiscal) values (1, 547101, 1, '4711', 100), (1, 547101, 2, '4712', 50), (1, 547102, 1, '4711', 100), "
            "(88, 547103, 1, '4788', 10), (18, 547104, 1, '4718', 10) on conflict do nothing");
        tela = std::make_unique<TFPesqComplexaNotaFiscal>();
        tela->show();
    }
    void TearDown() override
    {
        // The screen and its queries go before the base class takes down what it had set up.
        tela.reset();
        hook.clear();
        SessaoTest::TearDown();
    }
    // Searches by NF number. The field is emptied first, so the number of an earlier search does
    // not run into the new one. The other filters are not touched: a sender or a ticked "Contém"
    // stays in force for the next call.
    void procura(const QString& nf)
    {
        user::clearText(tela->edtFiltro1);
        user::typeText(tela->edtFiltro1, nf);
        user::click(tela->Pesquisar);
    }
    korv::ui::ScopedDialogHook hook;
    // Declared after hook, so it is destroyed before it, and a message raised while the screen
    // closes still finds the hook in place.
    std::unique_ptr<TFPesqComplexaNotaFiscal> tela;
};

TEST_F(PesquisaNotaFiscalTest, NoNumberOrContainsWithoutPartyIsRefusedBeforeSearching)
{
    // The order of typing is the point: the value typed second empties the number, so the first
    // search runs without one and gets the first refusal. The number is then typed again, which
    // leaves the missing CNPJ as the reason for the second.
    user::typeText(tela->edtFiltro1, QStringLiteral("4711"));
    user::typeText(tela->edtFiltro2, QStringLiteral("100,00"));
    EXPECT_TRUE(tela->edtFiltro1->text().isEmpty()) << "typing a value empties the number";
    user::click(tela->Pesquisar);
    user::typeText(tela->edtFiltro1, QStringLiteral("4711"));
    tela->CbContem->setChecked(true);
    user::click(tela->Pesquisar);
    EXPECT_EQ(hook.messages(), (QStringList{"Informe o Número da NF!", "Informe o CNPJ do Pagador ou do Remetente!"}));
    // An inactive query shows that both refusals came before the search was opened, not after an
    // empty result.
    EXPECT_FALSE(tela->QrySelecao->isActive());
}

TEST_F(PesquisaNotaFiscalTest, TheNotesOfAnNfWithStatusAndASenderBranchByContains)
{
    // Only 547102 gets a delivery place and a pickup with 2 volumes, so moving to 547101 must show
    // 0 volumes and hide the place. The pickup is inserted before its DANFE row, which refers to
    // it by group and number.
    runScript("update dbo.nota_despacho set local_entrega = 'DOCA 3', local_entrega_cod_cidade = 1 where numero_nd = 547102;"
              "insert into dbo.coleta (cod_grupoempresa, numero_coleta) values (1, 5471) on conflict do nothing;"
              "insert into dbo.coleta_danfe (cod_grupoempresa, numero_coleta, cd_chaveacesso, nr_nf, qt_vol, "
              " cod_grupoempresa_nd, numero_nd) values (1, 5471, '35260311222333000181550010000047111000047110', '4711', 2, 1, 547102)");
    procura(QStringLiteral("4711"));
    // Asserted, as the checks below read the current row and mean nothing without both notes.
    ASSERT_EQ(tela->QrySelecao->recordCount(), 2) << hook.messages().join(u'|').toStdString() << valor("select count(*) from dbo.nota_despacho_notafiscal where numero_notafiscal = '4711'").toString().toStdString();
    // 547102 is dated 2026-03-02 and 547101 the day before.
    EXPECT_EQ(tela->QrySelecao->fieldByName(QStringLiteral("NUMERO_ND")).asInteger(), 547102) << "newest first";
    EXPECT_EQ(tela->edtStatus->text(), "ROMANEIO EM TRANSITO");
    EXPECT_EQ(tela->edtQtConf->text(), "2");
    EXPECT_EQ(tela->lblLocalEntrega->text(), QStringLiteral("Local de Entrega : DOCA 3 - SÃO PAULO - SP"));
    // The dataset is moved without a click in the grid: status, volumes and delivery place must
    // follow the current record however it changes.
    tela->QrySelecao->next();
    EXPECT_EQ(tela->edtStatus->text(), "ENTREGUE/EFETUADA");
    EXPECT_EQ(tela->edtQtConf->text(), "0");
    EXPECT_TRUE(tela->lblLocalEntrega->isHidden());
    EXPECT_EQ(tela->Caixa(QStringLiteral("QtNFs"))->text(), "2");

    // This is the CNPJ of 547101. Compared exactly it leaves out 547102, whose sender ends in
    // 000262; with "Contém" both match through the common 11222333.
    tela->edtCnpjRemetente->setText(QStringLiteral("11222333000181"));
    user::click(tela->Pesquisar);
    EXPECT_EQ(tela->QrySelecao->recordCount(), 1) << "the sender exactly";
    tela->CbContem->setChecked(true);
    user::click(tela->Pesquisar);
    EXPECT_EQ(tela->QrySelecao->recordCount(), 2) << "with Contém, any branch of the sender";
    // The sender and "Contém" are still set here. With no row found the status must be emptied,
    // not left showing the note of the search before.
    procura(QStringLiteral("9999"));
    EXPECT_EQ(tela->QrySelecao->recordCount(), 0);
    EXPECT_TRUE(tela->edtStatus->text().isEmpty());
}

// "Comprovante": where the note's delivery proof stands on its way back, step by step of one
// note's life (each case adds to the previous), by its latest pouch and the archive. A paper of
// another kind in a pouch is not the proof; the other note of the NF stays unsent throughout.
TEST_F(PesquisaNotaFiscalTest, TheProofColumnFollowsTheLatestPouchAndTheArchive)
{
    // One step: a script that moves the database on and the text the column must then show for
    // 547101. As the scripts build on one another, a case cannot be moved or run alone.
    struct Caso {
        const char* nome;
        const char* script;
        const char* texto;
    };
    // Pouch 1 holds a DANFE and does not count. Pouch 2 holds the ND: L on the pouch gives
    // ENVIADO, E with no status on the item PENDENTE, then A and E on the item give EM TRÂNSITO
    // and RECEBIDO. Pouch 3 with item status Z wins over the received pouch 2, and the archive
    // wins over both. The items take their kind from docto_diversos by sigla, so without that row
    // nothing is inserted and the column would not move.
    const Caso casos[] = {
        {"only a DANFE of it travelled",
         "insert into dbo.malote_agentes (sig_origem, sequencia, status_doc, dt_malote) values ('TST', 1, 'E', '2026-03-05');"
         "insert into dbo.malote_agentes_item (sig_origem, sequencia, item, sig_doc, numero_doc, seq_tpdocto, status_malote_item) "
         "select 'TST', 1, 1, 'SAO', '547101', id_docto, 'E' from dbo.docto_diversos where sigla_docto = 'DANFE'",
         "NÃO ENVIADO"},
        {"its pouch on the way",
         "insert into dbo.malote_agentes (sig_origem, sequencia, status_doc, dt_malote) values ('TST', 2, 'L', '2026-03-06');"
         "insert into dbo.malote_agentes_item (sig_origem, sequencia, item, sig_doc, numero_doc, seq_tpdocto) "
         "select 'TST', 2, 1, 'SAO', '547101', id_docto from dbo.docto_diversos where sigla_docto = 'ND'",
         "ENVIADO"},
        {"the pouch received", "update dbo.malote_agentes set status_doc = 'E' where sig_origem = 'TST' and sequencia = 2",
         "PENDENTE"},
        {"protocolled", "update dbo.malote_agentes_item set status_malote_item = 'A' where sig_origem = 'TST' and sequencia = 2",
         "EM TRÂNSITO"},
        {"received inside", "update dbo.malote_agentes_item set status_malote_item = 'E' where sig_origem = 'TST' and sequencia = 2",
         "RECEBIDO"},
        {"a later pouch lost it",
         "insert into dbo.malote_agentes (sig_origem, sequencia, status_doc, dt_malote) values ('TST', 3, 'E', '2026-03-09');"
         "insert into dbo.malote_agentes_item (sig_origem, sequencia, item, sig_doc, numero_doc, seq_tpdocto, status_malote_item) "
         "select 'TST', 3, 1, 'SAO', '547101', id_docto, 'Z' from dbo.docto_diversos where sigla_docto = 'ND'",
         "EXTRAVIADO"},
        {"filed in the archive",
         "insert into dbo.arquivo_caixas (cod_caixa) values (9471); insert into dbo.arquivo_sacos (cod_caixa, cod_saco) values (9471, 1);"
         "insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto) values (9471, 1, 'N', '1', '547101')",
         "ARQUIVADO"},
    };
    // Looks for the note from the first row on and gives its proof text, leaving the dataset on
    // that row. A note that is not in the result gives "(not listed)", so the failure says so
    // instead of comparing with the text of another row.
    const auto comprovante = [this](int nd) {
        for (tela->QrySelecao->first(); !tela->QrySelecao->eof(); tela->QrySelecao->next())
            if (tela->QrySelecao->fieldByName(QStringLiteral("NUMERO_ND")).asInteger() == nd)
                return tela->QrySelecao->fieldByName(QStringLiteral("ds_StatusEnvioComprovante")).asString();
        return QStringLiteral("(not listed)");
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        runScript(QString::fromUtf8(caso.script));
        // The search is repeated after each script, so the column is read afresh from the changed
        // tables.
        procura(QStringLiteral("4711"));
        EXPECT_EQ(comprovante(547101), QString::fromUtf8(caso.texto));
        EXPECT_EQ(comprovante(547102), QStringLiteral("NÃO ENVIADO"));
    }
}

TEST_F(PesquisaNotaFiscalTest, StatusTexts)
{
    // E and R are checked on the screen in an earlier test. Here a letter without a text, Q, must
    // give a visible notice, while an empty status gives an empty text.
    const std::pair<const char*, const char*> casos[] = {
        {"A", "AWB"}, {"V", "À DEVOLVER"}, {"Z", "À INDENIZAR"}, {"Q", "STATUS NÃO IMPLEMENTADO"}, {"", ""}};
    for (const auto& [letra, texto] : casos)
        EXPECT_EQ(TextoStatusNotaFiscalND(QString::fromUtf8(letra)), QString::fromUtf8(texto)) << letra;
    // In the 44 digits of the key the number takes positions 26 to 34, after state, year and
    // month, CNPJ, model 57 and series 001. It keeps its leading zeros: 000123456.
    EXPECT_EQ(NumeroCTeDaChave(QStringLiteral("35260311222333000181570010001234561000012345")), "000123456");
}

// A payer that requires documents not yet informed: Imprimir opens its page instead of printing,
// with a new session, the group, the note and the group's sigla; a page on a server that is not
// configured is refused and not opened either.
TEST_F(PesquisaNotaFiscalTest, AClientRequiringDocumentsGetsItsPageOnAConfiguredServerOnly)
{
    // Qt WebEngine reads these variables when it starts, so they are set before the first page
    // window is created. They let it run where the Chromium sandbox or a GPU is not available.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    const QString urlAnterior = UrlBaseWeb;
    // This makes the local address the configured server. Nothing has to answer there, as the test
    // reads the address the window was given and not the page.
    UrlBaseWeb = QStringLiteral("http://127.0.0.1:9/");
    // A guard and not plain lines at the end, because a failed ASSERT returns from the test early
    // and the changed server and client would reach later tests. It is declared after urlAnterior,
    // so that value still exists when the guard runs.
    const auto restaura = qScopeGuard([&] {
        UrlBaseWeb = urlAnterior;
        runScript("update dbo.cliente set especifica_cliente = null, tp_exige_docto_diversos = false "
                  "where codigo_cnpj_cpf = '11222333000181'");
    });
    // The note gets an OK status and a freight value, so that it counts as calculated and the
    // client's demand is what stops the print.
    runScript("update dbo.nota_despacho set status_transacao = 'OK', valor_tot_frete_nd = 80, sigla_grupoempresa = 'SAO' "
              "where cod_grupoempresa = 1 and numero_nd = 547101;"
              "update dbo.cliente set tp_exige_docto_diversos = true, especifica_cliente = 'http://127.0.0.1:9/especifica.aspx?' "
              "where codigo_cnpj_cpf = '11222333000181'");
    procura(QStringLiteral("4711"));
    // Rows count from 0 and the newest note comes first, so 547101 is row 1; the assert after it
    // confirms the pick.
    user::pickGridRow(tela->DBGrid_Nivel1, 1);
    ASSERT_EQ(tela->QrySelecao->fieldByName(QStringLiteral("NUMERO_ND")).asInteger(), 547101);
    hook.clear();
    QString endereco, titulo;
    // The answer is laid down before the click, since the click does not return while the modal
    // window is open. The handler notes address and title, and returning 0 ends the window.
    hook.answerDialog(QStringLiteral("TFrmWB"), [&](QWidget& janela) {
        endereco = dynamic_cast<TFrmWB&>(janela).Endereco();
        titulo = janela.windowTitle();
        return 0;
    });
    user::click(tela->Imprimir);
    EXPECT_EQ(titulo, QStringLiteral("Informe as Especificações exigidas pelo Cliente"));
    // The session in P0 is new at each opening, so just the start and the end of the address are
    // compared. The end carries group 1, note 547101 and sigla SAO, in the order P2, P1, P3.
    EXPECT_TRUE(endereco.startsWith(QStringLiteral("http://127.0.0.1:9/especifica.aspx?P0="))) << endereco.toStdString();
    EXPECT_TRUE(endereco.endsWith(QStringLiteral("&P2=1&P1=547101&P3=SAO"))) << endereco.toStdString();
    EXPECT_TRUE(hook.messages().isEmpty()) << "nothing printed: " << hook.messages().join(u'|').toStdString();

    // Only the client's page changes, to a host other than the one in UrlBaseWeb; note and click
    // stay the same.
    runScript("update dbo.cliente set especifica_cliente = 'http://outro.exemplo.com/especifica.aspx?' "
              "where codigo_cnpj_cpf = '11222333000181'");
    hook.clear();
    // Emptied so that it can be filled again only by the handler, that is, if the window opens.
    endereco.clear();
    hook.answerDialog(QStringLiteral("TFrmWB"), [&](QWidget& janela) {
        endereco = dynamic_cast<TFrmWB&>(janela).Endereco();
        return 0;
    });
    user::click(tela->Imprimir);
    EXPECT_TRUE(endereco.isEmpty()) << endereco.toStdString();
    ASSERT_EQ(hook.messages().size(), 1) << hook.messages().join(u'|').toStdString();
    EXPECT_TRUE(hook.messages()[0].startsWith(QStringLiteral("Endereço fora dos servidores configurados: http://outro.exemplo.com/")));
}

// A note whose document is a CT-e (its group under the electronic regime, a road tariff) prints
// its DACTE with "Imprime DACTE" unticked; this one has no CT-e yet, which the DACTE print says.
TEST_F(PesquisaNotaFiscalTest, ARequiredCTePrintsTheDacteWithoutTheBox)
{
    // Two things make the CT-e required: the group listed under EMITE_CTE and the tariff R on the
    // note.
    runScript("update dbo.nota_despacho set status_transacao = 'OK', valor_tot_frete_nd = 80, tipo_tabela = 'R' "
              "where cod_grupoempresa = 1 and numero_nd = 547101;"
              "insert into dbo.grupo_impressao_nd (papel, cod_grupoempresa) values ('EMITE_CTE', 1) on conflict do nothing");
    procura(QStringLiteral("4711"));
    user::pickGridRow(tela->DBGrid_Nivel1, 1);
    ASSERT_EQ(tela->QrySelecao->fieldByName(QStringLiteral("NUMERO_ND")).asInteger(), 547101);
    // With the box unticked, the message about the CT-e can come only from the rule, which is how
    // the test sees that the DACTE print was reached.
    tela->ckDacte->setChecked(false);
    hook.clear();
    user::click(tela->Imprimir);
    EXPECT_EQ(hook.messages(),
              QStringList{QStringLiteral("Não foi possível gerar o CT-e. Por favor tente novamente em alguns segundos.")});
    // The other tests print and search notes of group 1 as well, and must not find it under the
    // CT-e rule.
    runScript("delete from dbo.grupo_impressao_nd where papel = 'EMITE_CTE' and cod_grupoempresa = 1");
}

TEST_F(PesquisaNotaFiscalTest, OnlyViewGroupAndGroup18PrintsValuesAndSairKeepsTheFilters)
{
    // NF 4788 belongs to the note of group 88, where a double click gives the notice instead of
    // opening the note.
    procura(QStringLiteral("4788"));
    ASSERT_EQ(tela->QrySelecao->recordCount(), 1);
    tela->DBGrid_Nivel1DblClick();
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Opção válida apenas para consulta de Nota de despacho")));

    procura(QStringLiteral("4718"));
    ASSERT_EQ(tela->QrySelecao->recordCount(), 1);
    EXPECT_TRUE(tela->edtStatus->text().isEmpty()) << "no status letter, no text";
    // Both the global and the box are set to false, so the group's rule is the one thing left that
    // can turn the flag on. It is turned on although the print is then refused, so the rule is
    // applied before that refusal.
    ImprimeValorND = false;
    tela->ckbImprimeValor->setChecked(false);
    hook.clear();
    user::click(tela->Imprimir);
    EXPECT_TRUE(ImprimeValorND) << "group 18 always prints its values";
    EXPECT_FALSE(hook.messages().isEmpty()) << "the uncalculated note is refused";

    tela->close();
    // The third argument is what LeIni gives back for a key that is not there: getting "nada"
    // shows that close() alone did not store the filter.
    EXPECT_EQ(LeIni(QStringLiteral("Pesquisa de Nota Fiscal"), QStringLiteral("Filtro01"), QStringLiteral("nada")), "nada");
    // The first screen has been closed, so a new one is opened to leave by Sair, the way that does
    // store it.
    tela = std::make_unique<TFPesqComplexaNotaFiscal>();
    tela->show();
    user::typeText(tela->edtFiltro1, QStringLiteral("4711"));
    user::click(tela->Sair);
    EXPECT_EQ(LeIni(QStringLiteral("Pesquisa de Nota Fiscal"), QStringLiteral("Filtro01")), "4711");
}

}  // namespace
