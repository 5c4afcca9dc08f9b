// What a client ships, as the client screen keeps it: contents linked through their lookup with
// their requirements; NF-e product codes of the content selected, with their own tool bar that
// does nothing for a client without contents, a blank code refused and one code per content of
// the client; packagings only under a content of the client, linked from the edits and unlinked
// without a question; a content unlinked takes its packagings and codes; CFOPs of four digits,
// once per client; another client reloads every list.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadClienteCFOPNaoImportarQtdePecas.h"
#include "parties/UCadClienteConteudo.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// The seeded client ships electronics (in boxes) and documents; the other ships nothing.
const QString kAcme = QStringLiteral("11222333000181");
// SetUp removes this client's contents and adds none, so it serves as the empty client until a
// test inserts rows for it.
const QString kCampineira = QStringLiteral("33987654000100");

// One screen carries three tabs over the same client: contents with their product codes,
// packagings, and CFOPs. The content selected in the first decides what codes and packagings are
// shown and where new ones go, so tests select a content before adding to it. Results are read
// back from the tables as one text line per list.
class ClienteConteudoTest : public cadtest::SessaoTest {
protected:
    // The script deletes only the content links and the CFOPs, so it counts on packagings and
    // product codes going with the link they hang on. The comparison with 'ELETRONICOS' yields the
    // marks: true for invoice and cubage on electronics, false on documents. The screen opens
    // after the script, already on the first client.
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        todosDireitosNivel4(QStringLiteral("Cadastro"), QStringLiteral("Clientes"), QStringLiteral("Cadastro de Clientes"));
        todosDireitosNivel3(QStringLiteral("Cadastro"), QStringLiteral("Cliente"));
        LimpaRetornoPesquisa(1, 10);
        // The seeded lists of the two clients, whatever an earlier case left.
        runScript("delete from dbo.cliente_conteudo where cod_cnpj_cpf in ('11222333000181', '33987654000100');"
                  "delete from dbo.cliente_nao_importa_pecas_cfop where codigo_cnpj_cpf in ('11222333000181', '33987654000100');"
                  "insert into dbo.cliente_conteudo (cod_cnpj_cpf, id_conteudo, exige_nf, exige_cubagem) "
                  "select '11222333000181', id_conteudo, ds_conteudo = 'ELETRONICOS', ds_conteudo = 'ELETRONICOS' "
                  "  from dbo.conteudo where ds_conteudo in ('ELETRONICOS', 'DOCUMENTOS');"
                  "insert into dbo.cliente_conteudo_embalagem (cod_cnpj_cpf, id_conteudo, id_embalagem) "
                  "select '11222333000181', c.id_conteudo, e.id_embalagem from dbo.conteudo c, dbo.embalagem e "
                  " where c.ds_conteudo = 'ELETRONICOS' and e.ds_embalagem = 'CAIXA';");
        m_tela = qobject_cast<TFCadClienteConteudo*>(AbreFormularioPorNome(QStringLiteral("TFCadClienteConteudo"), false));
        m_tela->CarregaCliente(kAcme);
    }
    // The pointer is null if the screen was never opened or is already destroyed. Events left by
    // the closing run before the session is taken down.
    void TearDown() override
    {
        if (m_tela)
            m_tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // The CNPJ is the one value bound, so a query passed here takes a single parameter.
    QString lista(const char* sql, const QString& cnpj = kAcme) { return korv::db::valueToString(valor(sql, {cnpj})); }
    // The three marks are run together as text in the order invoice, sundry documents, cubage:
    // "ELETRONICOS|truefalsetrue" requires the first and the last.
    QString conteudos(const QString& cnpj = kAcme)
    {
        return lista("select string_agg(c.ds_conteudo || '|' || cc.exige_nf || cc.exige_docto_diversos || cc.exige_cubagem, "
                     "';' order by c.ds_conteudo) from dbo.cliente_conteudo cc join dbo.conteudo c using (id_conteudo) "
                     "where cc.cod_cnpj_cpf = :c",
                     cnpj);
    }
    // Ordered by product code and not by content, with the piece-quantity mark last as 0 or 1:
    // "ELETRONICOS|NB-1450|1".
    QString produtos(const QString& cnpj = kAcme)
    {
        return lista("select string_agg(c.ds_conteudo || '|' || p.codigo_produto_nfe || '|' || p.tp_aplica_qtde_pecas, "
                     "';' order by p.codigo_produto_nfe) from dbo.conteudo_produto_nfe p join dbo.conteudo c using (id_conteudo) "
                     "where p.cod_cnpj_cpf = :c",
                     cnpj);
    }
    QString embalagens(const QString& cnpj = kAcme)
    {
        return lista("select string_agg(c.ds_conteudo || '|' || e.ds_embalagem, ';' order by c.ds_conteudo, e.ds_embalagem) "
                     "from dbo.cliente_conteudo_embalagem ce join dbo.conteudo c using (id_conteudo) "
                     "join dbo.embalagem e using (id_embalagem) where ce.cod_cnpj_cpf = :c",
                     cnpj);
    }
    // The row is moved straight in the screen's query, as a click in the grid would. A failed
    // ASSERT leaves only this helper; the test that called it goes on with whatever row was
    // current.
    void selecionaConteudo(const char* descricao)
    {
        ASSERT_TRUE(m_tela->Qry->locate(QStringLiteral("DS_CONTEUDO"), QString::fromUtf8(descricao)));
    }
    // Uses the tool bar of the product list, not the screen's own, and adds to whatever content is
    // selected. The mark is clicked and not set, so it relies on a new row starting unmarked.
    // After a refusal the row stays for the caller to cancel.
    void novoProduto(const QString& codigo, bool aplica = false)
    {
        TListaDetalhe& produtos = *m_tela->Produtos;
        user::click(produtos.Incluir);
        user::typeText(m_tela->findChild<QLineEdit*>(QStringLiteral("DbEdt_CodigoProduto")), codigo);
        if (aplica)
            user::click(m_tela->findChild<QAbstractButton*>(QStringLiteral("DbChk_AplicaQtdePecas")));
        user::click(produtos.Gravar);
    }
    // The lookups of contents and packagings search by code first.
    QString idConteudo(const char* descricao)
    {
        // Read from the table at run time, so the tests depend on the seeded descriptions and not
        // on the numbers the database gave them.
        return korv::db::valueToString(valor("select id_conteudo from dbo.conteudo where ds_conteudo = :d", {descricao}));
    }
    QString idEmbalagem(const char* descricao)
    {
        return korv::db::valueToString(valor("select id_embalagem from dbo.embalagem where ds_embalagem = :d", {descricao}));
    }
    // All messages in one text: a test looks for a fragment of a refusal, or expects nothing at
    // all after a good save. Cases run in a loop clear the hook first, so that one case's message
    // cannot satisfy the next.
    QString mensagens() const { return hook.messages().join('|'); }
    QPointer<TFCadClienteConteudo> m_tela;
};

// Follows a content through both ways of choosing it, the lookup and the typed code, and ends on
// the refusal of a content already linked.
TEST_F(ClienteConteudoTest, ContentChosenInItsLookupIsLinkedWithItsRequirements)
{
    auto& tela = *m_tela;
    EXPECT_FALSE(tela.Alterar->isVisibleTo(&tela));
    EXPECT_FALSE(tela.Pesquisar->isVisibleTo(&tela));
    EXPECT_EQ(tela.Qry->recordCount(), 2);
    user::click(tela.Incluir);
    // The client is in the new row as soon as it is opened, before anything is chosen.
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("COD_CNPJ_CPF")).asString(), kAcme);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesConteudo"), idConteudo("MEDICAMENTOS"));
    user::click(&tela, QStringLiteral("SB_Pesq_ID_CONTEUDO"));
    EXPECT_EQ(tela.Edit("DS_CONTEUDO")->text(), QStringLiteral("MEDICAMENTOS"));
    // Only this mark is clicked, hence "falsetruefalse" for MEDICAMENTOS in the list below.
    user::click(tela.findChild<QAbstractButton*>(QStringLiteral("DbChk_ExigeDoctoDiversos")));
    user::click(tela.Gravar);
    ASSERT_TRUE(mensagens().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(conteudos(), QStringLiteral("DOCUMENTOS|falsefalsefalse;ELETRONICOS|truefalsetrue;MEDICAMENTOS|falsetruefalse"));
    EXPECT_EQ(tela.Edit("DS_CONTEUDO")->text(), QStringLiteral("MEDICAMENTOS")) << "the saved content stays selected";

    // The same content twice is refused, what was typed kept.
    user::click(tela.Incluir);
    user::typeText(tela.Edit("ID_CONTEUDO"), idConteudo("DOCUMENTOS"));
    EXPECT_EQ(tela.Edit("DS_CONTEUDO")->text(), QStringLiteral("DOCUMENTOS")) << "a typed code shows its content";
    user::click(tela.Gravar);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Conteúdo já cadastrado para este cliente."))) << mensagens().toStdString();
    // A refused save leaves the row in edit, so the clerk can correct it; Cancelar is what ends
    // it.
    EXPECT_TRUE(EmEdicao(*tela.Qry));
    user::click(tela.Cancelar);
}

// Codes are added under electronics, then tried under documents, to show that the list shown
// follows the content while uniqueness holds for the whole client.
TEST_F(ClienteConteudoTest, ProductCodesHangOnTheContentSelected)
{
    auto& tela = *m_tela;
    TListaDetalhe& lista = *tela.Produtos;
    EXPECT_FALSE(lista.Alterar->isVisibleTo(&tela));
    selecionaConteudo("ELETRONICOS");
    EXPECT_TRUE(lista.Incluir->isEnabled());
    EXPECT_FALSE(lista.Gravar->isEnabled());
    // Typed with a blank on each side and expected back as NB-1450, so codes are trimmed before
    // they are stored.
    novoProduto(QStringLiteral(" NB-1450 "), true);
    ASSERT_TRUE(mensagens().isEmpty()) << mensagens().toStdString();
    novoProduto(QStringLiteral("CABO-USB"));
    ASSERT_TRUE(mensagens().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(produtos(), QStringLiteral("ELETRONICOS|CABO-USB|0;ELETRONICOS|NB-1450|1"));
    EXPECT_EQ(lista.Qry->recordCount(), 2);

    // A blank code, and a code the client already gives another content, are refused.
    selecionaConteudo("DOCUMENTOS");
    EXPECT_EQ(lista.Qry->recordCount(), 0) << "the codes of the content selected only";
    // The blank code stops at the required-field check. The second is refused although documents
    // has no codes of its own, and the message names the content that holds it.
    const struct {
        const char* codigo;
        const char* mensagem;
    } recusas[] = {{"   ", "Preenchimento obrigatório dos campos em Vermelho."},
                   {"NB-1450", "Código de produto já cadastrado para este cliente no conteúdo ELETRONICOS."}};
    for (const auto& recusa : recusas) {
        hook.clear();
        novoProduto(QString::fromUtf8(recusa.codigo));
        EXPECT_TRUE(mensagens().contains(QString::fromUtf8(recusa.mensagem))) << recusa.codigo << ": " << mensagens().toStdString();
        // The refused row is dropped here, so the next pass and the selection after the loop start
        // from a list that is not in edit.
        user::click(lista.Cancelar);
    }
    EXPECT_EQ(produtos(), QStringLiteral("ELETRONICOS|CABO-USB|0;ELETRONICOS|NB-1450|1"));

    // Deleting asks first; the code selected goes.
    selecionaConteudo("ELETRONICOS");
    // Excluir removes the current row, so the code is located first; with NB-1450 current the
    // wrong one would go.
    ASSERT_TRUE(lista.Qry->locate(QStringLiteral("CODIGO_PRODUTO_NFE"), QStringLiteral("CABO-USB")));
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão"), QMessageBox::Yes);
    user::click(lista.Excluir);
    EXPECT_EQ(produtos(), QStringLiteral("ELETRONICOS|NB-1450|1"));
}

// Codes and packagings both need a content of the client. The rule is checked at the buttons, at
// the handler and at the database procedure.
TEST_F(ClienteConteudoTest, ClientWithoutContentsHasNothingToHangCodesOrPackagingsOn)
{
    auto& tela = *m_tela;
    tela.CarregaCliente(kCampineira);
    EXPECT_EQ(tela.Qry->recordCount(), 0);
    for (QPushButton* botao : {tela.Produtos->Incluir, tela.Produtos->Excluir, tela.Produtos->Gravar})
        EXPECT_FALSE(botao->isEnabled()) << botao->objectName().toStdString();
    tela.pgConteudo->setCurrentWidget(tela.tsEmbalagem);
    // The handler is called directly, so it is its own check that is tried and not just the state
    // of the button. After it the lookup and Gravar must still be disabled, meaning no entry was
    // opened.
    tela.IncluirClick();
    EXPECT_FALSE(tela.SB_PesqEmbalagem->isEnabled()) << "no content to link a packaging to";
    EXPECT_FALSE(tela.Gravar->isEnabled());
    // Nor does the database take one.
    EXPECT_THROW(runScript("select dbo.stored_iae_cliente_conteudo_embalagem('I', "
                           "(select id_conteudo from dbo.conteudo where ds_conteudo = 'ELETRONICOS'), "
                           "(select id_embalagem from dbo.embalagem where ds_embalagem = 'CAIXA'), '33987654000100', null, null)"),
                 std::exception);
    // string_agg over no rows gives null, which is compared here as an empty text: the refused
    // call left nothing behind.
    EXPECT_EQ(embalagens(kCampineira), QString());
}

// Goes through link, save and unlink on the packaging tab, then changes the content to see the
// list follow it.
TEST_F(ClienteConteudoTest, PackagingIsLinkedFromTheEditsAndUnlinkedWithoutAQuestion)
{
    auto& tela = *m_tela;
    selecionaConteudo("ELETRONICOS");
    // The screen's tool bar is shared: on this tab Incluir, Gravar and Excluir act on the
    // packagings of the selected content, on the contents tab on the content itself.
    tela.pgConteudo->setCurrentWidget(tela.tsEmbalagem);
    EXPECT_EQ(tela.GradeEmbalagem->model()->rowCount(), 1);
    EXPECT_EQ(tela.Edt_DsEmbalagem->text(), QStringLiteral("CAIXA")) << "the row selected fills the edits";
    EXPECT_FALSE(tela.SB_PesqEmbalagem->isEnabled());
    // Opening an entry clears the CAIXA shown from the selected row and swaps the buttons: Gravar
    // on, Excluir off, until the save.
    user::click(tela.Incluir);
    EXPECT_TRUE(tela.Edt_CodEmbalagem->text().isEmpty());
    EXPECT_TRUE(tela.Gravar->isEnabled());
    EXPECT_FALSE(tela.Excluir->isEnabled());
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesEmbalagem"), idEmbalagem("PALETE"));
    user::click(tela.SB_PesqEmbalagem);
    EXPECT_EQ(tela.Edt_DsEmbalagem->text(), QStringLiteral("PALETE"));
    user::click(tela.Gravar);
    ASSERT_TRUE(mensagens().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(embalagens(), QStringLiteral("ELETRONICOS|CAIXA;ELETRONICOS|PALETE"));
    EXPECT_EQ(tela.Edt_DsEmbalagem->text(), QStringLiteral("PALETE"));
    EXPECT_FALSE(tela.Gravar->isEnabled());

    // Acts on PALETE, which the save left selected. No answer is registered, so a question would
    // show up among the messages.
    user::click(tela.Excluir);
    EXPECT_TRUE(mensagens().isEmpty()) << "no question: " << mensagens().toStdString();
    EXPECT_EQ(embalagens(), QStringLiteral("ELETRONICOS|CAIXA"));

    // Another content shows its own packagings.
    tela.pgConteudo->setCurrentWidget(tela.tsConteudo);
    selecionaConteudo("DOCUMENTOS");
    tela.pgConteudo->setCurrentWidget(tela.tsEmbalagem);
    // Documents was seeded without packagings, so the grid and the edits both have to be empty;
    // PALETE or CAIXA still showing would belong to the content left behind.
    EXPECT_EQ(tela.GradeEmbalagem->model()->rowCount(), 0);
    EXPECT_TRUE(tela.Edt_CodEmbalagem->text().isEmpty());
}

// Electronics is given a code besides its seeded box, so that both kinds of dependent row exist
// when it is unlinked. Documents has to survive untouched.
TEST_F(ClienteConteudoTest, UnlinkedContentTakesItsPackagingsAndCodes)
{
    auto& tela = *m_tela;
    selecionaConteudo("ELETRONICOS");
    novoProduto(QStringLiteral("NB-1450"));
    // Selected again, so that the removal does not depend on where saving the code left the
    // screen.
    selecionaConteudo("ELETRONICOS");
    ASSERT_TRUE(tela.Excluir->isEnabled());
    // Unlike a packaging, a content is unlinked only after a question, and the answer has to be
    // waiting before the click that raises it.
    hook.answerNextMessage(QMessageBox::Yes);
    user::click(tela.Excluir);
    EXPECT_TRUE(hook.unanswered().empty()) << mensagens().toStdString();
    EXPECT_EQ(conteudos(), QStringLiteral("DOCUMENTOS|falsefalsefalse"));
    EXPECT_EQ(produtos(), QString());
    EXPECT_EQ(embalagens(), QString());
}

// The CFOP tab holds a whole screen of its own inside this one, with its exit, search and change
// buttons hidden. Entries go through its tool bar, and it takes the client from the screen around
// it.
TEST_F(ClienteConteudoTest, CfopsAreFourDigitsOncePerClient)
{
    auto& tela = *m_tela;
    tela.pgConteudo->setCurrentWidget(tela.tsCFOP);
    TFCadClienteCFOPNaoImportarQtdePecas& cfop = *tela.CFOP;
    EXPECT_FALSE(cfop.Sair->isVisibleTo(&cfop));
    EXPECT_FALSE(cfop.Pesquisar->isVisibleTo(&cfop));
    EXPECT_FALSE(cfop.Alterar->isVisibleTo(&cfop)) << "a CFOP is its key";
    EXPECT_FALSE(tela.Incluir->isEnabled()) << "the CFOP list has its own tool bar";
    ASSERT_TRUE(cfop.Incluir->isEnabled());
    // The order matters: 5102 is refused at the end only because the first case stored it. 6102
    // shows that a client may hold several codes, and 510 is one digit short.
    const struct {
        const char* cfop;
        const char* mensagem;
    } casos[] = {{"5102", ""}, {"6102", ""}, {"510", "CFOP inválido"}, {"5102", "CFOP já cadastrado para este cliente."}};
    for (const auto& caso : casos) {
        hook.clear();
        user::click(cfop.Incluir);
        EXPECT_EQ(cfop.Qry->fieldByName(QStringLiteral("CODIGO_CNPJ_CPF")).asString(), kAcme);
        user::typeText(cfop.Edit("CFOP"), QString::fromUtf8(caso.cfop));
        user::click(cfop.Gravar);
        EXPECT_EQ(mensagens().contains(QString::fromUtf8(caso.mensagem)), true) << caso.cfop << ": " << mensagens().toStdString();
        // The two checks work as a pair: the one above looks for the text expected, this one
        // requires that a message appears exactly when the case names one.
        EXPECT_EQ(mensagens().isEmpty(), *caso.mensagem == 0) << caso.cfop;
        // A stored code has already left the edit; a refused one is still in it and is cancelled,
        // so the next Incluir starts clean.
        if (EmEdicao(*cfop.Qry))
            user::click(cfop.Cancelar);
    }
    // Each row also records the short name of the user logged in. Both places marked %1 are filled
    // by the single arg call.
    EXPECT_EQ(lista("select string_agg(cfop || '|' || coalesce(usuario, ''), ';' order by cfop) "
                    "from dbo.cliente_nao_importa_pecas_cfop where codigo_cnpj_cpf = :c"),
              QStringLiteral("5102|%1;6102|%1").arg(UsuarioLogadoCurto));
    EXPECT_EQ(cfop.Qry->recordCount(), 2);
}

// Changes the client on an open screen and checks contents, codes, packagings and CFOPs in turn.
TEST_F(ClienteConteudoTest, AnotherClientReloadsEveryList)
{
    // The second client's rows differ from the first's in every list: one content against two, two
    // packagings against one, and a code and a CFOP where the first has none. A list not reloaded
    // therefore cannot pass by chance.
    runScript("insert into dbo.cliente_conteudo (cod_cnpj_cpf, id_conteudo) "
              "select '33987654000100', id_conteudo from dbo.conteudo where ds_conteudo = 'MOVEIS';"
              "insert into dbo.cliente_conteudo_embalagem (cod_cnpj_cpf, id_conteudo, id_embalagem) "
              "select '33987654000100', c.id_conteudo, e.id_embalagem from dbo.conteudo c, dbo.embalagem e "
              " where c.ds_conteudo = 'MOVEIS' and e.ds_embalagem in ('ENGRADADO', 'PALETE');"
              "insert into dbo.conteudo_produto_nfe (cod_cnpj_cpf, id_conteudo, codigo_produto_nfe) "
              "select '33987654000100', id_conteudo, 'MESA-01' from dbo.conteudo where ds_conteudo = 'MOVEIS';"
              "insert into dbo.cliente_nao_importa_pecas_cfop (codigo_cnpj_cpf, cfop) values ('33987654000100', '5405');");
    auto& tela = *m_tela;
    // Each tab is shown once with the first client before the change. Otherwise a tab first opened
    // after it could load the right rows without ever having had old ones to replace.
    for (QWidget* aba : {tela.tsEmbalagem, tela.tsCFOP, tela.tsConteudo})
        tela.pgConteudo->setCurrentWidget(aba);
    EXPECT_EQ(tela.Produtos->Qry->recordCount(), 0);
    tela.CarregaCliente(kCampineira);
    EXPECT_EQ(tela.Qry->recordCount(), 1);
    // The edits are checked as well as the row count, since the row of the new client has to be
    // the one displayed.
    EXPECT_EQ(tela.Edit("DS_CONTEUDO")->text(), QStringLiteral("MOVEIS"));
    EXPECT_EQ(tela.Produtos->Qry->fieldByName(QStringLiteral("CODIGO_PRODUTO_NFE")).asString(), QStringLiteral("MESA-01"));
    tela.pgConteudo->setCurrentWidget(tela.tsEmbalagem);
    EXPECT_EQ(tela.GradeEmbalagem->model()->rowCount(), 2);
    tela.pgConteudo->setCurrentWidget(tela.tsCFOP);
    EXPECT_EQ(tela.CFOP->Qry->fieldByName(QStringLiteral("CFOP")).asString(), QStringLiteral("5405"));
    EXPECT_EQ(tela.CFOP->Qry->recordCount(), 1);
}

}  // namespace
