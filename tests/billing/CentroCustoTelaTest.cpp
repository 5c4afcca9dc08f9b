// The invoicing cost centres as the billing desk keeps them: a cost centre typed, found again by
// its lookup and linked to operations chosen with theirs; an operation with its services; and
// the procedures that classify an invoice under the tree, whatever program calls them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "billing/tela/UCadCEA_CentroCusto.h"
#include "billing/tela/UCadCentroCustoFaturamento.h"
#include "billing/tela/UCadCentroCustoLocalidade.h"
#include "billing/tela/UCadCentroCustoOperacao.h"
#include "billing/tela/UCadCentroCustoOrdemCompra.h"
#include "billing/tela/UCadCentroCustoServico.h"
#include "billing/tela/UCadCentroCustoServicoRodoviario.h"
#include "billing/tela/UCadServicoClienteInativarServico.h"
#include "billing/tela/UCadFatura.h"
#include "billing/tela/UFaturaCentroCusto.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "forms/UListaDetalhe.h"
#include "forms/UPesqSimples.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Drives the billing screens as a clerk would, with clicks, typed text and lookups, and checks
// what they show and what reaches the database. The first fixture prepares rights and empty tables
// for the registration screens of the cost-centre tree; the second seeds a small tree and drives
// the "CC/OC" tab of an invoice. Rights and rows are written before a screen opens, and the answer
// to a lookup, dialog or message is queued on the hook before the click that brings it up. Results
// are read back with SQL, often as one joined string.
class CentroCustoTelaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsFatura();
        LimpaRetornoPesquisa(1, 10);
        // Several tests read these tables without a where clause, such as the code of the one
        // centre just saved, so rows left by another test would change their results.
        runScript("delete from dbo.centro_de_custo_faturamento; delete from dbo.centro_de_custo_operacao;"
                  "delete from dbo.centro_de_custo_servico; delete from dbo.centro_de_custo_localidade;");
        // The three rows give OPERADOR the right to the buttons of the cost-centre screen. The
        // conflict clause lets the insert run again for a later test when the rows are still
        // there.
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, 'OPERADOR', 'OPERACIONAL', "
                                        "'Faturamento', 'Centro de Custo', 'Centro de Custo de Faturamento', :b, 'S') "
                                        "on conflict do nothing"),
                         {QString::fromLatin1(botao)});
        // Has to follow the inserts, since the rights are read again here, and precede the opening
        // of a screen.
        RecarregaDireitosSessao(&main());
    }
    void TearDown() override
    {
        // The list holds QPointers, so a screen that was already destroyed reads as null and is
        // skipped. Closing comes before the base teardown, with the pending events run in between,
        // so that no screen outlives the session it works on.
        for (QWidget* tela : abertas)
            if (tela)
                tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    template <class Tela>
    Tela& abre(const char* classe)
    {
        // The class name must be that of a registered form whose type is Tela, because the result
        // of the cast is dereferenced. The screen is noted in abertas for TearDown to close.
        auto* tela = qobject_cast<Tela*>(AbreFormularioPorNome(QString::fromLatin1(classe), false));
        abertas << tela;
        return *tela;
    }
    // Inserts an operation through its stored procedure and gives back the code the server chose.
    // The tests use this code instead of a fixed one, both to choose the operation in a lookup and
    // to find its row.
    int operacao(const QString& descricao)
    {
        return valor(QStringLiteral("select ret_id_cc_oper from dbo.stored_iae_centro_de_custo_operacao('I', null, :d)"),
                     {descricao})
            .toInt();
    }
    QString operacoesDoCentro()
    {
        // Joined by code and not by name: IMPORTACAO is created first and so comes before
        // EXPORTACAO, whatever order they were linked in. There is no filter by centre, which fits
        // tests that keep a single one, and coalesce turns no links into an empty string.
        return valor(QStringLiteral("select coalesce(string_agg(o.ds_cc_oper, ',' order by o.id_cc_oper), '') "
                                    "from dbo.centro_de_custo_faturamento_operacao fo "
                                    "join dbo.centro_de_custo_operacao o using (id_cc_oper)"))
            .toString();
    }
    // Adds a link through the list's Incluir, its code lookup and Gravar.
    void vincula(TListaDetalhe& lista, const QString& botao, const QString& classe, int codigo)
    {
        user::click(lista.Incluir);
        // Queued before the click on the lookup button, because the lookup runs inside that click
        // and needs its answer ready.
        korvtest::escolheNaPesquisa(hook, classe, QString::number(codigo));
        user::click(&lista, botao);
        user::click(lista.Gravar);
    }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }

    QList<QPointer<QWidget>> abertas;
};

// A new cost centre gets its code from the server; its operations are chosen with their lookup
// (the description shown as soon as the code is chosen), listed by code and removed as the row
// selected without a question. The centre is found again by its own lookup with its operations.
TEST_F(CentroCustoTelaTest, CentroDeCustoComOperacoesEscolhidasPelaPesquisa)
{
    const int importacao = operacao(QStringLiteral("IMPORTACAO"));
    const int exportacao = operacao(QStringLiteral("EXPORTACAO"));

    auto& tela = abre<TFCadCentroCustoFaturamento>("TFCadCentroCustoFaturamento");
    EXPECT_EQ(tela.windowTitle(), "Cadastro de Centro de Custo de Faturamento");
    user::click(tela.Incluir);
    EXPECT_FALSE(tela.Operacoes->Incluir->isEnabled()) << "links are made on a saved centre";
    // Typed in lower case on purpose: the stored text is compared in upper case further down,
    // which shows that the field converts it.
    user::typeText(&tela, QStringLiteral("DbEdt_Descricao"), QStringLiteral("logistica sul"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // No where clause is needed, as SetUp emptied the table and one centre has been saved since.
    const int centro = valor(QStringLiteral("select id_cc_fat from dbo.centro_de_custo_faturamento")).toInt();
    EXPECT_EQ(user::control<QLineEdit>(&tela, QStringLiteral("DbEdt_Codigo"))->text(), QString::number(centro));
    EXPECT_EQ(valor(QStringLiteral("select ds_cc_fat from dbo.centro_de_custo_faturamento")).toString(),
              "LOGISTICA SUL");

    TListaDetalhe& lista = *tela.Operacoes;
    // The first link is made step by step instead of through vincula, so that the description can
    // be checked between the choice of the code and Gravar.
    user::click(lista.Incluir);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqCentroCustoOperacao"), QString::number(exportacao));
    user::click(&lista, QStringLiteral("SB_Pesq_ID_CC_OPER"));
    EXPECT_EQ(user::control<QLineEdit>(&lista, QStringLiteral("DbEdt_DescricaoOperacao"))->text(), "EXPORTACAO");
    user::click(lista.Gravar);
    // The operation with the lower code is linked second, so the expected order
    // IMPORTACAO,EXPORTACAO cannot come from the order of linking.
    vincula(lista, QStringLiteral("SB_Pesq_ID_CC_OPER"), QStringLiteral("TFPesqCentroCustoOperacao"), importacao);
    EXPECT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(operacoesDoCentro(), "IMPORTACAO,EXPORTACAO");
    ASSERT_EQ(lista.Qry->recordCount(), 2);

    // Removed as the row selected, at once.
    ASSERT_TRUE(lista.Qry->locate(QStringLiteral("ID_CC_OPER"), exportacao));
    // Excluir acts on the current row, which the locate above has put on EXPORTACAO. No answer is
    // queued for a confirmation, and the empty message list proves that none was asked.
    user::click(lista.Excluir);
    EXPECT_TRUE(hook.messages().isEmpty()) << "no question: " << msgs();
    EXPECT_EQ(operacoesDoCentro(), "IMPORTACAO");

    // Found again by its lookup, with its operation, in another screen.
    auto& outra = abre<TFCadCentroCustoFaturamento>("TFCadCentroCustoFaturamento");
    // The second screen starts without a record, so the description and the operation it shows
    // must have come back through the lookup and the database.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqCentroCustoFaturamento"), QString::number(centro));
    user::click(outra.Pesquisar);
    EXPECT_EQ(user::control<QLineEdit>(&outra, QStringLiteral("DbEdt_Descricao"))->text(), "LOGISTICA SUL");
    ASSERT_EQ(outra.Operacoes->Qry->recordCount(), 1);
    EXPECT_EQ(outra.Operacoes->Qry->fieldByName(QStringLiteral("DS_CC_OPER")).asString(), "IMPORTACAO");
}

// The operation of a new link can be picked in the operations' own screen, opened from the
// link's code: there the clerk finds the operation, links its services (listed by description;
// the same service twice stays one link) and leaves it, and the code comes back to the link.
TEST_F(CentroCustoTelaTest, OperacaoEscolhidaNaSuaTelaComSeusServicos)
{
    const int op = operacao(QStringLiteral("ARMAZENAGEM"));
    // Inserts a service through its stored procedure and gives its new code, as operacao does for
    // operations.
    auto servico = [this](const char* descricao) {
        return valor(QStringLiteral("select ret_id_cc_servico from dbo.stored_iae_centro_de_custo_servico("
                                    "'I', null, :d, false, null, false)"),
                     {QString::fromLatin1(descricao)})
            .toInt();
    };
    // PICKING is created before ESTOQUE, so an order by code would put it first. The check for
    // ESTOQUE as the first row therefore tells an order by description from an order by code.
    const int picking = servico("PICKING");
    const int estoque = servico("ESTOQUE");
    const int centro =
        valor(QStringLiteral("select ret_id_cc_fat from dbo.stored_iae_centro_de_custo_faturamento('I', null, 'NORTE')"))
            .toInt();

    auto& tela = abre<TFCadCentroCustoFaturamento>("TFCadCentroCustoFaturamento");
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqCentroCustoFaturamento"), QString::number(centro));
    user::click(tela.Pesquisar);
    // Both results are taken while the dialog is open and kept outside the handler, since its list
    // can no longer be read once the dialog has gone.
    int servicosListados = 0;
    QString primeiroServico;
    // This handler runs inside the click on SB_Cad_ID_CC_OPER further down, so it has to be
    // registered before it. It queues answers of its own for the lookups opened within the dialog,
    // and leaves through SairClick, which hands the operation back to the link being edited.
    hook.answerDialog(QStringLiteral("TFCadCentroCustoOperacao"), [&](QWidget& dialogo) {
        auto& operacoes = dynamic_cast<TFCadCentroCustoOperacao&>(dialogo);
        EXPECT_EQ(operacoes.windowTitle(), "Cadastro de Centro de Custo Operação");
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqCentroCustoOperacao"), QString::number(op));
        user::click(operacoes.Pesquisar);
        TListaDetalhe& servicos = *operacoes.Servicos;
        // Three links are attempted with two different services. The repeated PICKING must give no
        // error and no third row, so the count stays at 2.
        for (int codigo : {picking, estoque, picking})
            vincula(servicos, QStringLiteral("SB_Pesq_ID_CC_SERVICO"), QStringLiteral("TFPesqCentroCustoServico"), codigo);
        servicosListados = servicos.Qry->recordCount();
        // The last link may have left another row current, so the cursor is moved to the top
        // before the first description is read.
        servicos.Qry->first();
        primeiroServico = servicos.Qry->fieldByName(QStringLiteral("DS_CC_SERVICO")).asString();
        operacoes.SairClick();
        return 0;
    });
    TListaDetalhe& lista = *tela.Operacoes;
    user::click(lista.Incluir);
    // Returns when the dialog handler has finished. From here on the link holds the operation
    // without its own lookup having been used.
    user::click(&lista, QStringLiteral("SB_Cad_ID_CC_OPER"));
    EXPECT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(servicosListados, 2);
    EXPECT_EQ(primeiroServico, "ESTOQUE");
    // Counted in the table as well, so a duplicate hidden by the list on the screen would still be
    // found.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.centro_de_custo_servico_operacao where id_cc_oper = :o"),
                    {op})
                  .toInt(),
              2);
    EXPECT_EQ(user::control<QLineEdit>(&lista, QStringLiteral("DbEdt_DescricaoOperacao"))->text(), "ARMAZENAGEM");
    user::click(lista.Gravar);
    EXPECT_EQ(operacoesDoCentro(), "ARMAZENAGEM");
}

// A service "Por demanda" kept to a client typed on its list and to a company group chosen with
// its lookup; the client is inactivated with a closing date (a text that is no date is refused,
// nothing written) and reactivated, never removed; each client has its own localities, shown
// for the client row last clicked.
TEST_F(CentroCustoTelaTest, ServicoComClientesInativadosEReativadosEGrupos)
{
    auto& tela = abre<TFCadCentroCustoServico>("TFCadCentroCustoServico");
    EXPECT_EQ(tela.windowTitle(), "Cadastro de Centro de Custo de Faturamento - Serviços");
    user::click(tela.Incluir);
    user::typeText(&tela, QStringLiteral("DbEdt_Descricao"), QStringLiteral("coleta urgente"));
    user::click(user::control<QCheckBox>(&tela, QStringLiteral("DbChk_PorDemanda")));
    EXPECT_FALSE(tela.Clientes->Incluir->isEnabled()) << "links are made on a saved service";
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // PostgreSQL writes booleans as true and false when they are joined to text. The expected
    // string therefore shows the ticked box as true and the untouched inactive mark as false.
    EXPECT_EQ(valor(QStringLiteral("select ds_cc_servico || '|' || por_demanda || '|' || inativo from dbo.centro_de_custo_servico"))
                  .toString(),
              "COLETA URGENTE|true|false");

    TListaDetalhe& clientes = *tela.Clientes;
    user::click(clientes.Incluir);
    user::typeText(&clientes, QStringLiteral("DbEdt_CnpjCliente"), QStringLiteral("11222333000181"));
    user::click(clientes.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    ASSERT_EQ(clientes.Qry->recordCount(), 1);
    EXPECT_EQ(clientes.Qry->fieldByName(QStringLiteral("NOME")).asString(), "ACME COMPONENTES ELETRONICOS LTDA");
    // isVisibleTo asks whether the button would show if the screen were shown, so the answer does
    // not depend on the page that happens to be in front.
    EXPECT_FALSE(clientes.Excluir->isVisibleTo(&tela)) << "a client is never removed";

    // Queues the handling of the closing-date dialog and then triggers the action that opens it.
    // The date is captured by value because the hook keeps the handler and calls it later, and the
    // dialog's own result is passed on, so a refused date is not turned into an acceptance.
    auto inativa = [this, &tela](const QString& data) {
        hook.answerDialog(QStringLiteral("TFCadServicoClienteInativarServico"), [data](QWidget& janela) {
            auto& dialogo = dynamic_cast<TFCadServicoClienteInativarServico&>(janela);
            EXPECT_EQ(dialogo.windowTitle(), "Inativar serviço");
            user::typeText(dialogo.EdtDataEncerramento, data);
            user::click(dialogo.BtnOk);
            return dialogo.result();
        });
        tela.Inativar->trigger();
    };
    // Gives the inactive mark and the closing date as one string, false|- for an active client
    // without a date. It reads the table without a filter and so is used only while the service
    // has a single client, before the branch is added.
    auto cliente = [this] {
        return valor(QStringLiteral("select tp_inativo || '|' || coalesce(to_char(dt_encerramento, 'DD/MM/YYYY'), '-') "
                                    "from dbo.centro_de_custo_servico_cliente"))
            .toString();
    };
    // A day that does not exist, a word and an empty text. The hook is cleared in each round
    // because its messages add up and the whole list is compared.
    for (const char* invalida : {"31/02/2026", "amanha", ""}) {
        hook.clear();
        hook.answerMessageContaining(QStringLiteral("Data de encerramento"), QMessageBox::Ok);
        inativa(QString::fromLatin1(invalida));
        EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Data de encerramento inválida!")}) << invalida;
        EXPECT_EQ(cliente(), "false|-") << invalida;
    }
    hook.clear();
    inativa(QStringLiteral("15/03/2026"));
    EXPECT_EQ(cliente(), "true|15/03/2026") << msgs();
    EXPECT_EQ(clientes.Qry->fieldByName(QStringLiteral("DT_ENCERRAMENTO")).asString(), "15/03/2026");
    // Reactivating must clear the closing date as well as the mark, which is why the expected
    // string ends in a dash again.
    tela.Ativar->trigger();
    EXPECT_EQ(cliente(), "false|-");

    // Localities of the client clicked: one for ACME, another for its Belo Horizonte branch.
    auto localidade = [this](const char* descricao) {
        return valor(QStringLiteral("select ret_id_cc_loc from dbo.stored_iae_centro_de_custo_localidade('I', null, :d, null)"),
                     {QString::fromLatin1(descricao)})
            .toInt();
    };
    // The locality screen, opened beside the locality code, types a new one.
    user::click(tela.SB_CadLocalidade);
    // The locality screen opens without blocking the test, so no dialog handler can reach it. It
    // is looked for among the application's widgets, by type and visibility.
    TFCadCentroCustoLocalidade* localidades = nullptr;
    for (QWidget* janela : QApplication::allWidgets())
        if (auto* l = qobject_cast<TFCadCentroCustoLocalidade*>(janela); l && l->isVisible())
            localidades = l;
    ASSERT_NE(localidades, nullptr);
    // This screen was not opened through abre, so it is added by hand for TearDown to close.
    abertas << localidades;
    user::click(localidades->Incluir);
    user::typeText(localidades, QStringLiteral("DbEdt_Descricao"), QStringLiteral("guarulhos"));
    user::click(localidades->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    const int guarulhos = valor(QStringLiteral("select id_cc_loc from dbo.centro_de_custo_localidade where ds_cc_loc = 'GUARULHOS'")).toInt();
    // CONFINS gets its code after GUARULHOS but comes before it by description. The two grid rows
    // picked below can thus tell which order the grid uses.
    const int confins = localidade("CONFINS");
    // Chooses a locality and adds it to the client whose row is current in the client list, so the
    // caller must have the right row selected first.
    auto adicionaLocalidade = [this, &tela](int codigo) {
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqCentroCustoLocalidade"), QString::number(codigo));
        user::click(tela.SB_PesqLocalidade);
        user::click(tela.BtnIncluiLocalidade);
    };
    ASSERT_TRUE(tela.BtnIncluiLocalidade->isEnabled()) << "a client row is selected";
    adicionaLocalidade(guarulhos);
    user::click(clientes.Incluir);
    user::typeText(&clientes, QStringLiteral("DbEdt_CnpjCliente"), QStringLiteral("11222333000262"));
    user::click(clientes.Gravar);
    // The locality list follows the current client row. Moving to the branch must empty it,
    // although ACME already has GUARULHOS.
    ASSERT_TRUE(clientes.Qry->locate(QStringLiteral("CD_CNPJ_CPF"), QStringLiteral("11222333000262")));
    EXPECT_EQ(tela.QryLocalidades->recordCount(), 0) << "the branch has none yet";
    adicionaLocalidade(confins);
    adicionaLocalidade(guarulhos);
    EXPECT_EQ(tela.QryLocalidades->recordCount(), 2);
    user::pickGridRow(tela.GrdLocalidades, 1);  // by description: CONFINS, GUARULHOS
    EXPECT_EQ(tela.EdtDescricaoLocalidade->text(), "GUARULHOS");
    // Row 1 was picked first and row 0 after it, so CONFINS is the row selected when the delete
    // button is clicked. If the screen kept the earlier choice, GUARULHOS would go instead.
    user::pickGridRow(tela.GrdLocalidades, 0);
    EXPECT_EQ(tela.EdtDescricaoLocalidade->text(), "CONFINS");
    user::click(tela.BtnExcluiLocalidade);
    ASSERT_TRUE(clientes.Qry->locate(QStringLiteral("CD_CNPJ_CPF"), QStringLiteral("11222333000181")));
    // Back on ACME's row, its one locality is still there, so the delete touched the branch alone.
    EXPECT_EQ(tela.QryLocalidades->recordCount(), 1);
    // Uses the last four digits of each document to name the client: 0181 is ACME and 0262 its
    // branch. Both keep GUARULHOS, and the one argument fills both places of %1 in the expected
    // text.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(right(cd_cnpj_cpf, 4) || ':' || id_cc_loc, ',' order by cd_cnpj_cpf) "
                                   "from dbo.centro_de_custo_servico_localidade"))
                  .toString(),
              QStringLiteral("0181:%1,0262:%1").arg(guarulhos))
        << "the branch's CONFINS removed as the row selected";
    EXPECT_TRUE(hook.messages().isEmpty()) << msgs();

    vincula(*tela.Empresas, QStringLiteral("SB_Pesq_ID_GRUPO_EMPRESA"), QStringLiteral("TFPesqSimplesGrupoEmpresa"), 1);
    EXPECT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(valor(QStringLiteral("select string_agg(id_grupo_empresa::text, ',') "
                                   "from dbo.centro_de_custo_faturamento_servico_grupoempresa"))
                  .toString(),
              "1");
}

// A purchase order: refused without number, value or client; the client chosen with its lookup
// and its name shown; the inclusion stamped with the clerk's user; the validity status by the
// end date; its usage history and balance; and its links to the tree made with lookups that narrow each other, and unlinked.
TEST_F(CentroCustoTelaTest, OrdemDeCompraComClienteVigenciaEVinculos)
{
    for (const char* botao : {"Incluir", "Alterar", "Excluir"})
        adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, 'OPERADOR', 'OPERACIONAL', "
                                    "'Faturamento', 'Centro de Custo', 'Ordem de Compra', :b, 'S') on conflict do nothing"),
                     {QString::fromLatin1(botao)});
    // The inserted rights are those of the purchase-order screen, which SetUp does not give, so
    // the rights are loaded a second time before it opens.
    RecarregaDireitosSessao(&main());
    // The codes form one connected path: centre 801 with operation 811, service 821 linked to 811,
    // and locality 831 linked to 821 for ACME. Each narrowed lookup below needs the link before
    // it; with one missing, that lookup would have nothing to offer.
    runScript("delete from dbo.centro_de_custo_ordem_de_compra;"
              "insert into dbo.centro_de_custo_faturamento values (801, 'NORTE');"
              "insert into dbo.centro_de_custo_operacao values (811, 'AEREO');"
              "insert into dbo.centro_de_custo_faturamento_operacao values (801, 811);"
              "insert into dbo.centro_de_custo_servico (id_cc_servico, ds_cc_servico) values (821, 'PORTA A PORTA');"
              "insert into dbo.centro_de_custo_servico_operacao values (821, 811);"
              "insert into dbo.centro_de_custo_localidade (id_cc_loc, ds_cc_loc) values (831, 'MANAUS');"
              "insert into dbo.centro_de_custo_servico_localidade values (821, 831, '11222333000181');");

    auto& tela = abre<TFCadCentroCustoOrdemCompra>("TFCadCentroCustoOrdemCompra");
    user::click(tela.Incluir);
    // The answer accepts the message by part of its text, while the comparison after the click
    // checks the whole text and that there was no second message.
    hook.answerMessageContaining(QStringLiteral("Preenchimento"), QMessageBox::Ok);
    user::click(tela.Gravar);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")});
    hook.clear();
    user::typeText(&tela, QStringLiteral("DbEdt_NumeroOC"), QStringLiteral("oc-2026/7"));
    user::typeText(&tela, QStringLiteral("DbEdt_ValorOC"), QStringLiteral("15000,00"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("11222333000181"));
    user::click(&tela, QStringLiteral("SB_Pesq_CODIGO_CNPJ_CPF"));
    EXPECT_EQ(tela.EdtRazaoSocial->text(), "ACME COMPONENTES ELETRONICOS LTDA");
    EXPECT_EQ(tela.EdtStatusVigencia->text(), "VENCIDA") << "no end date";
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    const int oc = valor(QStringLiteral("select id_oc from dbo.centro_de_custo_ordem_de_compra")).toInt();
    // The cast to two decimals fixes how the value is written, so 15000,00 typed in the box reads
    // back as 15000.00. The number typed in lower case comes back in upper case.
    EXPECT_EQ(valor(QStringLiteral("select nr_oc || '|' || vl_oc::numeric(12,2) || '|' || usua_inclusao || '|' || inativa "
                                   "from dbo.centro_de_custo_ordem_de_compra"))
                  .toString(),
              "OC-2026/7|15000.00|OPERADOR|false");
    runScript("update dbo.centro_de_custo_ordem_de_compra set dt_vencimento = localtimestamp + interval '1 day'");
    // The end date was changed directly in the table, so the record is opened again by its key to
    // make the screen read it.
    tela.Editor().abrePorChaves({QString::number(oc)});
    EXPECT_EQ(tela.EdtStatusVigencia->text(), "ATIVA");

    // Used by an invoice and a pre-invoice (a cancelled one counts for nothing): the history
    // lists them, the balance takes them apart; months of safety that are no whole number are 3.
    runScript(QStringLiteral(
                  "delete from dbo.fatura_cc; delete from dbo.faturaitem; delete from dbo.fatura;"
                  "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, tot_bruto, pre_fatura, status_pcbi, id_oc) "
                  "values (1, 71, '11222333000181', 4000, 'N', 'P', %1), (1, 72, '11222333000181', 1000, 'S', 'P', %1), "
                  "       (1, 73, '11222333000181', 9000, 'N', 'C', %1)")
                  .arg(oc));
    user::clearText(tela.edtGarantia);
    user::typeText(tela.edtGarantia, QStringLiteral("2,5"));
    EXPECT_EQ(tela.edtGarantia->text(), "3");
    // Opened again so that the history and the balance take in the three invoices inserted behind
    // the screen.
    tela.Editor().abrePorChaves({QString::number(oc)});
    // The history lists the cancelled invoice 73 too, which makes three rows, while its 9.000
    // enters none of the sums checked below.
    EXPECT_EQ(tela.QryHistorico->recordCount(), 3);
    EXPECT_EQ(tela.Saldo.value(QStringLiteral("Qtd. Kiosk"))->text(), "1");
    EXPECT_EQ(tela.Saldo.value(QStringLiteral("vl_Fatura"))->text(), "4.000,00");
    EXPECT_EQ(tela.Saldo.value(QStringLiteral("vl_PreFatura"))->text(), "1.000,00");
    // 15.000 of the order less the 4.000 of the invoice gives 11.000. Taking off the pre-invoice's
    // 1.000 as well gives the 10.000 of the next line.
    EXPECT_EQ(tela.Saldo.value(QStringLiteral("Vl_SaldoParcial"))->text(), "11.000,00");
    EXPECT_EQ(tela.Saldo.value(QStringLiteral("Vl_SaldoReal"))->text(), "10.000,00");
    EXPECT_EQ(tela.Saldo.value(QStringLiteral("Vl_GarantiaReal"))->text(), "15.000,00") << "5.000 used in the first month, times 3";
    tela.edtGarantia->setFocus();
    tela.edtGarantia->selectAll();
    user::pressKey(tela.edtGarantia, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    // With one month in place of three, the figure falls from 15.000 to 5.000. The record is not
    // opened again here, so the new value has to follow from the typing itself.
    user::typeText(tela.edtGarantia, QStringLiteral("1"));
    EXPECT_EQ(tela.edtGarantia->text(), "1");
    EXPECT_EQ(tela.Saldo.value(QStringLiteral("Vl_GarantiaReal"))->text(), "5.000,00");

    // Links: each lookup needs the codes above it.
    tela.pgCtrl->setCurrentIndex(1);
    // The buttons are clicked while the link boxes are still empty. Each must refuse with a
    // message naming the codes above it, and no lookup answer is queued, as no lookup should open.
    const struct {
        QToolButton* botao;
        const char* mensagem;
    } exigencias[] = {{tela.SB_PesqOper, "Informe o Centro de Custo!"},
                      {tela.SB_PesqSer, "Informe o Centro de Custo e a Operação!"},
                      {tela.SB_PesqOnde, "Informe o Centro de Custo, Operação e Serviço!"}};
    for (const auto& exigencia : exigencias) {
        hook.clear();
        hook.answerMessageContaining(QStringLiteral("Informe"), QMessageBox::Ok);
        user::click(exigencia.botao);
        EXPECT_EQ(hook.messages(), QStringList{QString::fromUtf8(exigencia.mensagem)});
    }
    hook.clear();
    hook.answerMessageContaining(QStringLiteral("Informe"), QMessageBox::Ok);
    // Adding a link needs the four codes, locality included, so its message names one more than
    // the last lookup's.
    user::click(tela.spBIOper);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Informe o Centro de Custo, Operação, Serviço e Local!")});
    hook.clear();
    // The order of the pairs matters, as each lookup is refused until the codes before it are
    // filled. The same lookup class serves the four steps, so the code chosen is what tells them
    // apart.
    for (auto [botao, codigo] : {std::pair{tela.SB_PesqCC, "801"}, std::pair{tela.SB_PesqOper, "811"},
                                 std::pair{tela.SB_PesqSer, "821"}, std::pair{tela.SB_PesqOnde, "831"}}) {
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QString::fromLatin1(codigo));
        user::click(botao);
    }
    EXPECT_EQ(tela.EdtLocal->text(), "831") << msgs();
    user::click(tela.spBIOper);
    EXPECT_TRUE(hook.messages().isEmpty()) << msgs();
    ASSERT_EQ(tela.QryVinculos->recordCount(), 1);
    EXPECT_EQ(tela.QryVinculos->fieldByName(QStringLiteral("DS_CC_LOC")).asString(), "MANAUS");

    // Choosing another centre empties the operation only.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QStringLiteral("801"));
    // The centre chosen is the same 801, yet the operation is emptied while service 821 stays. The
    // choice itself causes this, not a change of value.
    user::click(tela.SB_PesqCC);
    EXPECT_TRUE(tela.EdtOper->text().isEmpty());
    EXPECT_EQ(tela.EdtServico->text(), "821");
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QStringLiteral("811"));
    user::click(tela.SB_PesqOper);
    // Choosing 811 again has completed the codes 801, 811, 821 and 831, which name the link to be
    // removed.
    user::click(tela.spBEOper);
    EXPECT_EQ(tela.QryVinculos->recordCount(), 0) << msgs();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.centro_de_custo_ordem_de_compra_vinculo")).toInt(), 0);
}

// A locality's road group comes from its lookup (a cancelled one leaves none); the service's
// "Rodoviário" page refuses a locality without group every time it is chosen, and Sair stays.
TEST_F(CentroCustoTelaTest, GrupoRodoviarioDaLocalidadeEAbaRodoviarioSemGrupo)
{
    // Service 841 serves ACME at locality 851, and the locality is inserted without a road group.
    // That is the state which the second half of the test needs again.
    runScript("insert into vev.tbdgrupo values (9101, 'RODO TESTE') on conflict do nothing;"
              "insert into dbo.centro_de_custo_servico (id_cc_servico, ds_cc_servico) values (841, 'DISTRIBUICAO');"
              "insert into dbo.centro_de_custo_servico_cliente (id_cc_servico, cd_cnpj_cpf) values (841, '11222333000181');"
              "insert into dbo.centro_de_custo_localidade (id_cc_loc, ds_cc_loc) values (851, 'BELEM');"
              "insert into dbo.centro_de_custo_servico_localidade values (841, 851, '11222333000181');");
    auto& local = abre<TFCadCentroCustoLocalidade>("TFCadCentroCustoLocalidade");
    local.Editor().abrePorChaves({QStringLiteral("851")});
    local.Botoes();
    user::click(local.Alterar);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqGrupoRodoviario"), QStringLiteral("9101"));
    user::click(&local, QStringLiteral("SB_Pesq_ID_GRUPO_RODOVIARIO"));
    EXPECT_EQ(local.EdtNomeGrupoRodoviario->text(), "RODO TESTE");
    // The last argument makes the lookup end as cancelled. A cancelled choice does not keep the
    // former group: it empties both the code and the name.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqGrupoRodoviario"), QStringLiteral("9101"), true);
    user::click(&local, QStringLiteral("SB_Pesq_ID_GRUPO_RODOVIARIO"));
    EXPECT_TRUE(local.Qry->fieldByName(QStringLiteral("ID_GRUPO_RODOVIARIO")).isNull());
    EXPECT_TRUE(local.EdtNomeGrupoRodoviario->text().isEmpty());
    // The group is chosen a third time so that Gravar has a code to store; after the cancelled
    // lookup the field was null.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqGrupoRodoviario"), QStringLiteral("9101"));
    user::click(&local, QStringLiteral("SB_Pesq_ID_GRUPO_RODOVIARIO"));
    user::click(local.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(valor(QStringLiteral("select id_grupo_rodoviario from dbo.centro_de_custo_localidade where id_cc_loc = 851")).toInt(),
              9101);
    // Takes the group away again directly in the table, because the service's page is first tested
    // with a locality that has none.
    runScript("update dbo.centro_de_custo_localidade set id_grupo_rodoviario = null");

    auto& servico = abre<TFCadCentroCustoServico>("TFCadCentroCustoServico");
    servico.Editor().abrePorChaves({QStringLiteral("841")});
    // Opening the client list gives a current client, and from it the locality list gets its one
    // row, which the road page depends on.
    servico.Clientes->Abre();
    ASSERT_EQ(servico.QryLocalidades->recordCount(), 1) << msgs();
    // Two rounds, as the refusal must come on each visit to the page and not just on the first.
    for (int vez = 0; vez < 2; ++vez) {
        hook.clear();
        hook.answerMessageContaining(QStringLiteral("grupo rodoviário"), QMessageBox::Ok);
        servico.PgLocalidades->setCurrentWidget(servico.TabRodoviario);
        EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Informe o código do grupo rodoviário no cadastro da localidade!")});
        // Goes back to the first page, since QTabWidget signals a change of page and not the
        // choice of the page already shown.
        servico.PgLocalidades->setCurrentIndex(0);
    }
    // A refused visit must not create the panel, which the pointer still being null shows.
    EXPECT_EQ(servico.Rodoviario, nullptr);
    EXPECT_TRUE(servico.Sair->isVisibleTo(&servico));

    // With a road group the page keeps the items of that group, and the window loses Sair.
    runScript("update dbo.centro_de_custo_localidade set id_grupo_rodoviario = 10");
    // The group was written to the table without the record being opened again, so the change of
    // page has to find it by itself.
    servico.PgLocalidades->setCurrentWidget(servico.TabRodoviario);
    ASSERT_NE(servico.Rodoviario, nullptr) << msgs();
    EXPECT_FALSE(servico.Sair->isVisibleTo(&servico));
    // Keeps a reference to the panel, whose address is compared after the page has been left and
    // entered again. A panel built anew on each visit would fail that check.
    TFCadCentroCustoServicoRodoviario& painel = *servico.Rodoviario;
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QStringLiteral("1"));
    user::click(painel.SB_PesqServico);
    EXPECT_EQ(painel.EdtCodigo->text(), "1") << msgs();
    EXPECT_EQ(painel.EdtServico->text(), "ENTREGA EXPRESSA");
    user::click(painel.BtnInclui);
    ASSERT_EQ(painel.Qry->recordCount(), 1) << msgs();
    EXPECT_EQ(painel.Qry->fieldByName(QStringLiteral("DS_RELATORIO_ITEM")).asString(), "ENTREGA EXPRESSA");
    servico.PgLocalidades->setCurrentIndex(0);
    servico.PgLocalidades->setCurrentWidget(servico.TabRodoviario);
    EXPECT_EQ(servico.Rodoviario, &painel) << "the panel is kept";
    user::click(painel.BtnExclui);
    EXPECT_EQ(painel.Qry->recordCount(), 0);
}

// The retail customer's cost centres: a code typed only on insert, a repeated one refused with
// its own message, a delete asked first; Sair hands the code shown back.
TEST_F(CentroCustoTelaTest, CentroDeCustoCeaDigitadoNaInclusaoUmaVez)
{
    todosDireitosNivel3(QStringLiteral("Tabela"), QStringLiteral("Centro de Custo [ C&A ]"));
    // Leaves exactly one code, 101, which serves first as the duplicate to be refused and at the
    // end as the record that survives the delete.
    runScript("delete from dbo.cea_centrocusto; insert into dbo.cea_centrocusto values (101);");
    auto& tela = abre<TFCadCEA_CentroCusto>("TFCadCEA_CentroCusto");
    EXPECT_EQ(tela.windowTitle(), "Cadastro de Centro de Custo [C&A]");
    auto* codigo = user::control<QLineEdit>(&tela, QStringLiteral("DbEdt_Codigo"));
    EXPECT_FALSE(codigo->isEnabled());
    EXPECT_FALSE(tela.Alterar->isVisibleTo(&tela)) << "a code is never changed";
    user::click(tela.Incluir);
    EXPECT_TRUE(codigo->isEnabled());
    hook.answerMessageContaining(QStringLiteral("Preenchimento"), QMessageBox::Ok);
    user::click(tela.Gravar);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")});
    hook.clear();
    // The code typed exists already. After the refusal the screen must still be inserting, since
    // 205 is typed over it and saved without another click on Incluir.
    user::typeText(codigo, QStringLiteral("101"));
    hook.answerMessageContaining(QStringLiteral("já cadastrado"), QMessageBox::Ok);
    user::click(tela.Gravar);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Centro de custo já cadastrado.")});
    hook.clear();
    user::clearText(codigo);
    user::typeText(codigo, QStringLiteral("205"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_FALSE(codigo->isEnabled());
    EXPECT_EQ(valor(QStringLiteral("select string_agg(codigo::text, ',' order by codigo) from dbo.cea_centrocusto")).toString(),
              "101,205");
    // The confirmation is answered with Yes. The record on the screen is the 205 just saved, so
    // 101 is what remains.
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão"), QMessageBox::Yes);
    user::click(tela.Excluir);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("- Confirma exclusão")});
    EXPECT_EQ(valor(QStringLiteral("select string_agg(codigo::text, ',') from dbo.cea_centrocusto")).toString(), "101");

    // The record shown was deleted, so 101 is opened by its key. Sair then puts the code shown in
    // the global RetornoPesquisa1, from which a caller takes it.
    tela.Editor().abrePorChaves({QStringLiteral("101")});
    user::click(tela.Sair);
    EXPECT_EQ(RetornoPesquisa1, "101");
}

// An order is current through its end day; its comments (1000) and requester (100) are saved whole.
TEST_F(CentroCustoTelaTest, OrdemDeCompraAtivaAteOFimDoDiaComTextosInteiros)
{
    for (const char* botao : {"Incluir", "Alterar", "Excluir"})
        adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, 'OPERADOR', 'OPERACIONAL', "
                                    "'Faturamento', 'Centro de Custo', 'Ordem de Compra', :b, 'S') on conflict do nothing"),
                     {QString::fromLatin1(botao)});
    RecarregaDireitosSessao(&main());
    runScript("delete from dbo.centro_de_custo_ordem_de_compra;"
              "insert into dbo.centro_de_custo_ordem_de_compra (id_oc, nr_oc, codigo_cnpj_cpf, vl_oc, dt_vencimento) "
              "values (961, 'OC-961', '11222333000181', 100, current_date);");
    auto& tela = abre<TFCadCentroCustoOrdemCompra>("TFCadCentroCustoOrdemCompra");
    EXPECT_EQ(tela.windowTitle(), "Cadastro de Ordem de Compra - Versão dia: 09/04/2009 - 10:00");
    const struct {
        // An SQL expression and not a date: it is pasted into the update, so the cases keep their
        // meaning on whatever day the test runs.
        const char* fim;
        const char* status;
    } casos[] = {{"current_date", "ATIVA"}, {"current_date - 1", "VENCIDA"}, {"current_date + 1", "ATIVA"}};
    // current_date is midnight at the start of today, a moment already past when the test runs,
    // and the order must still be ATIVA. One day less gives VENCIDA, one day more ATIVA.
    for (const auto& caso : casos) {
        runScript(QStringLiteral("update dbo.centro_de_custo_ordem_de_compra set dt_vencimento = %1").arg(QString::fromLatin1(caso.fim)));
        tela.Editor().abrePorChaves({QStringLiteral("961")});
        EXPECT_EQ(tela.EdtStatusVigencia->text(), QString::fromLatin1(caso.status)) << caso.fim;
    }

    // The text is 999 letters c and a final z, 1000 in all. A text cut at the end would lose the z
    // even if its length were made up in some other way. The requester is built the same way with
    // 99 and 1.
    const QString comentario = QString(999, QLatin1Char('c')) + QLatin1Char('z');
    const QString requisitante = QString(99, QLatin1Char('r')) + QLatin1Char('z');
    tela.Botoes();
    user::click(tela.Alterar);
    user::typeText(&tela, QStringLiteral("DbMemo_Comentarios"), comentario);
    user::typeText(&tela, QStringLiteral("DbEdt_Requisitante"), requisitante);
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(valor(QStringLiteral("select length(comentarios) || '|' || right(comentarios, 1) || '|' || length(requisitante) "
                                   "from dbo.centro_de_custo_ordem_de_compra where id_oc = 961"))
                  .toString(),
              "1000|z|100")
        << msgs();
}

// The "CC/OC" tab of an invoice of ACME: the centre chosen with its lookup (only centres of the
// invoice's company group and client), then operation, service (the client's own, not the
// operation's unrestricted one), locality with its fixed value applied to the gross total at
// once, and the active order; Gravar writes the classification and its audit with the clerk's
// user, and the tab shows it again. A minimum value raises a smaller total, and a total typed
// below it afterwards is refused; an order made inactive still shows on the invoice using it.
class ClassificacaoFaturaTelaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsFatura();
        LimpaRetornoPesquisa(1, 10);
        // The tests count invoices and join audit rows without a filter, so these tables must
        // start empty along with the tree.
        runScript("delete from vev.tbdprefatura; delete from dbo.fatura_cc; delete from dbo.faturaitem; delete from dbo.fatura; "
                  "delete from dbo.faturamento_cc_oc_auditoria; delete from dbo.centro_de_custo_faturamento; "
                  "delete from dbo.centro_de_custo_operacao; delete from dbo.centro_de_custo_servico; "
                  "delete from dbo.centro_de_custo_localidade; delete from dbo.centro_de_custo_ordem_de_compra; "
                  "delete from dbo.centro_de_custo_faturamento_periodo;");
        adminExecute(QStringLiteral("insert into dbo.acessonivel3menu values (1, 'OPERADOR', 'OPERACIONAL', 'Faturamento', "
                                    "'Lançamento Fatura', 'S') on conflict do nothing"));
        adminExecute(QStringLiteral("insert into dbo.acessonivel4menu values (1, 'OPERADOR', 'OPERACIONAL', 'Faturamento', "
                                    "'Lançamento Fatura', 'Exibe Valores', 'S') on conflict do nothing"));
        todosDireitosNivel3(QStringLiteral("Faturamento"), QStringLiteral("Lançamento Fatura"));
        // Near misses surround the one valid path 901, 911, 921, 931. Centre 902 leads only to
        // service 922, which names no client. Service 923 belongs to another client, and locality
        // 932 is linked to 921 for that client. ACME's fixed values are 500 of kind S for 921 at
        // 931, and 800 of kind M, a minimum, for 923 at 932. Orders 951 and 952 have the same
        // links, but 952 is inactive.
        runScript(
            "insert into dbo.centro_de_custo_faturamento (id_cc_fat, ds_cc_fat) values (901, 'ACME SUL'), (902, 'OUTRO GRUPO');"
            "insert into dbo.centro_de_custo_operacao (id_cc_oper, ds_cc_oper) values (911, 'IMPORTACAO'), (912, 'EXPORTACAO');"
            "insert into dbo.centro_de_custo_faturamento_operacao values (901, 911), (902, 912);"
            "insert into dbo.centro_de_custo_servico (id_cc_servico, ds_cc_servico) values (921, 'DESEMBARACO'), "
            "  (922, 'GERAL'), (923, 'MINIMO');"
            "insert into dbo.centro_de_custo_servico_operacao values (921, 911), (922, 911), (923, 911), (922, 912);"
            "insert into dbo.centro_de_custo_servico_cliente (id_cc_servico, cd_cnpj_cpf) values "
            "  (921, '11222333000181'), (923, '60123456000170');"
            "insert into dbo.centro_de_custo_faturamento_servico_grupoempresa values (921, 1);"
            "insert into dbo.centro_de_custo_localidade (id_cc_loc, ds_cc_loc) values (931, 'GUARULHOS'), (932, 'VIRACOPOS');"
            "insert into dbo.centro_de_custo_servico_localidade values (921, 931, '11222333000181'), "
            "  (921, 932, '60123456000170'), (923, 932, '11222333000181');"
            "insert into dbo.centro_custo_faturamento_valor_fixo (id_cc_valor_fixo, cd_cnpj_cpf, id_cc_servico, id_cc_loc) "
            "  values (961, '11222333000181', 921, 931), (962, '11222333000181', 923, 932);"
            "insert into dbo.centro_custo_faturamento_valor_fixo_vigencia values (961, '2000-01-01', 500, 'S'), "
            "  (962, '2000-01-01', 800, 'M');"
            "insert into dbo.centro_de_custo_faturamento_periodo (id_cc_periodo, ds_cc_periodo) values (941, 'MENSAL');"
            "insert into dbo.centro_de_custo_faturamento_periodo_cliente values (941, '11222333000181');"
            "insert into dbo.centro_de_custo_ordem_de_compra (id_oc, nr_oc, codigo_cnpj_cpf, vl_oc, inativa) values "
            "  (951, 'OC-ATIVA', '11222333000181', 10000, false), (952, 'OC-INATIVA', '11222333000181', 10000, true);"
            "insert into dbo.centro_de_custo_ordem_de_compra_vinculo values (951, 901, 911, 921, 931), "
            "  (952, 901, 911, 921, 931);");
    }
    void TearDown() override
    {
        // The QPointer is null when the test opened no screen or the screen is gone already.
        // Deleting it here ends the screen even if a failed test left it in the middle of an edit.
        if (tela)
            delete tela.data();
        user::processEvents();
        SessaoTest::TearDown();
    }
    static void escolhe(QComboBox* combo, const QString& texto)
    {
        const int i = combo->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        combo->setCurrentIndex(i);
        // Qt emits activated for a choice made by the user and not for setCurrentIndex, so it is
        // emitted by hand to set off the screen's reaction. A text that is not in the list fails
        // the assertion before this point and leaves the combo as it was.
        emit combo->activated(i);
    }
    // Gives the whole list in its order, blank entry included, so that a comparison also fails on
    // an item that should not be offered.
    static QStringList itens(const QComboBox* combo)
    {
        QStringList lista;
        for (int i = 0; i < combo->count(); ++i)
            lista << combo->itemText(i);
        return lista;
    }
    // A new invoice of ACME typed and saved (into the cost-centre batch `lote` when one is given).
    void incluiFatura(const QString& lote = {})
    {
        user::click(tela->Incluir);
        // The box is emptied first, so that the letter typed does not join one that is already
        // there.
        user::clearText(tela->DbEdt_Letra);
        user::typeText(tela->DbEdt_Letra, QStringLiteral("C"));
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesBanco"), QStringLiteral("BB"));
        user::click(tela->SB_PesqBanco);
        user::typeText(tela->DbEdt_Cliente, QStringLiteral("11222333000181"));
        user::typeText(tela->DbEdt_DataVencimento, QStringLiteral("20/01/2027"));
        // Without a batch the box is not touched at all; the helper types into it only for the
        // test of a refused batch.
        if (!lote.isEmpty())
            user::typeText(tela->EdtIdFaturaCC, lote);
        user::click(tela->Gravar);
    }
    // A new invoice of ACME, saved, then changed and shown on "CC/OC".
    TFFaturaCentroCusto& faturaEmAlteracao()
    {
        tela = new TFCadFatura;
        tela->show();
        incluiFatura();
        // Written with EXPECT because the fatal assertions of GoogleTest return without a value,
        // which a function that returns a reference cannot do.
        EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura")).toInt(), 1) << msgs();
        user::click(tela->Alterar);
        // Brings the tab to the front with the invoice already in edit mode, which is the state
        // the callers start from.
        tela->PageControl->setCurrentWidget(tela->TabCCOC);
        return *tela->CCOC;
    }
    QString classificacao()
    {
        // The parts are centre, order, operation, service, locality, period and gross total, with
        // a dash for no order. The inner joins need both the operation row and the service row,
        // and a null centre makes the joined text null; in each of these cases the result is
        // nenhuma. The subquery must give one row at most, so a single classified invoice may
        // exist.
        return valor(QStringLiteral(
                         "select coalesce((select f.id_cc_fat || '|' || coalesce(f.id_oc::text, '-') || '|' || o.id_cc_oper || '|' "
                         "|| s.id_cc_servico || '|' || s.id_cc_loc || '|' || s.id_cc_periodo || '|' || f.tot_bruto::numeric(12,2) "
                         "from dbo.fatura f join dbo.fatura_centro_de_custo_operacao o using (cod_grupoempresa, numero_fat) "
                         "join dbo.fatura_centro_de_custo_operacao_servico s using (cod_grupoempresa, numero_fat)), 'nenhuma')"))
            .toString();
    }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }
    QPointer<TFCadFatura> tela;
};

// The road-operation pre-invoices put on the invoice, listed with their service and sums, and
// the total of their freight; another invoice's pre-invoice is not listed.
TEST_F(ClassificacaoFaturaTelaTest, PreFaturasVinculadasComTotal)
{
    TFFaturaCentroCusto& cc = faturaEmAlteracao();
    EXPECT_EQ(cc.QryPreFaturas->recordCount(), 0);
    EXPECT_EQ(cc.EdtTotalPreFaturas->text(), "0,00");
    const int numero = valor(QStringLiteral("select numero_fat from dbo.fatura")).toInt();
    // The insert below uses the first three notes of this table. With more than two of one prefix
    // present, rows 1 to 3 surely exist.
    ASSERT_GT(valor(QStringLiteral("select count(*) from vev.tbdnotafiscalcomprovantes where cd_prefixo = 'EXP'")).toInt(), 2);
    // Pre-invoices 7101 and 7102 go to the invoice and 7103 to the next number. Notes 1 and 2 go
    // to 7101, with 10.50 plus 20.25 of freight and 1 plus 2 events; note 3 goes to 7102 with 100.
    // The rows must therefore show 3 events on 7101, and the total is 30.75 plus 100, which is
    // 130,75.
    runScript(QStringLiteral(
                  "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf) values (1, %1 + 1, '11222333000181');"
                  "insert into vev.tbdprefatura (id_prefatura, id_servico, cod_grupoempresa, numero_fat, id_cc_periodo) values "
                  "  (7101, 1, 1, %1, 941), (7102, 2, 1, %1, 941), (7103, 1, 1, %1 + 1, 941);"
                  "insert into vev.tbdprefaturaitem (id_prefatura, id_grupo, cd_prefixo, id_pedido, cd_notafiscal, vl_advalorem, "
                  "  vl_tarifa, vl_frete, qt_eventos) "
                  "select case when n.rn <= 2 then 7101 else 7102 end, n.id_grupo, n.cd_prefixo, n.id_pedido, n.cd_notafiscal, "
                  "       1, 2, case n.rn when 1 then 10.50 when 2 then 20.25 else 100 end, n.rn "
                  "  from (select c.*, row_number() over (order by c.cd_notafiscal) as rn from vev.tbdnotafiscalcomprovantes c) n "
                  " where n.rn <= 3;")
                  .arg(numero));
    // The rows were written behind the screen, so the tab is told to read them again.
    cc.Atualiza();
    ASSERT_EQ(cc.QryPreFaturas->recordCount(), 2);
    // Adding up the total must not leave the cursor on the last row, 7102.
    EXPECT_EQ(cc.QryPreFaturas->fieldByName(QStringLiteral("ID_FATURA")).asInteger(), 7101) << "back on the first row";
    EXPECT_EQ(cc.QryPreFaturas->fieldByName(QStringLiteral("DS_MODALFATURAMENTO")).asString(), "ENTREGA EXPRESSA");
    EXPECT_EQ(cc.QryPreFaturas->fieldByName(QStringLiteral("QT_EVENTOS")).asInteger(), 3);
    EXPECT_EQ(cc.EdtTotalPreFaturas->text(), "130,75");
}

TEST_F(ClassificacaoFaturaTelaTest, CentroOperacaoServicoLocalidadeEOrdemGravadosComValorFixo)
{
    TFFaturaCentroCusto& cc = faturaEmAlteracao();
    EXPECT_TRUE(cc.SB_PesqCC->isEnabled());
    QStringList centrosOferecidos;
    // A handler of its own replaces the usual lookup helper, because the test has to see which
    // centres are offered before one is chosen.
    hook.answerDialog(QStringLiteral("TFPesqComplexa"), [&centrosOferecidos](QWidget& janela) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(janela);
        user::click(pesquisa.BotaoPesquisa);
        auto* grade = janela.findChild<korv::ui::DBGrid*>();
        for (korv::db::Dataset* linhas = grade->dataset(); !linhas->eof(); linhas->next())
            centrosOferecidos << linhas->fieldByName(QStringLiteral("ID_CC_FAT")).asString();
        // The loop above has run past the last row, so the cursor goes back to the first before
        // the choice is confirmed; the confirmation takes the current row.
        grade->dataset()->first();
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(cc.SB_PesqCC);
    EXPECT_EQ(centrosOferecidos, QStringList{QStringLiteral("901")}) << "the other centre has no service of this client";
    EXPECT_EQ(cc.EdtDescricaoCC->text(), "ACME SUL");
    EXPECT_EQ(itens(cc.CbOperacao), QStringList{QStringLiteral("IMPORTACAO - 911")});
    escolhe(cc.CbOperacao, QStringLiteral("IMPORTACAO - 911"));
    EXPECT_EQ(itens(cc.CbServico), QStringList{QStringLiteral("DESEMBARACO - 921")}) << "the client's own service only";
    escolhe(cc.CbServico, QStringLiteral("DESEMBARACO - 921"));
    EXPECT_EQ(itens(cc.CbLocalidade), QStringList{QStringLiteral("GUARULHOS - 931")}) << "localities of this client";
    EXPECT_FALSE(cc.CbOrdemCompra->isEnabled());
    // The answer is queued first because the message appears while the locality is being chosen.
    hook.answerMessageContaining(QStringLiteral("valor fixo"), QMessageBox::Ok);
    escolhe(cc.CbLocalidade, QStringLiteral("GUARULHOS - 931"));
    // Service 921 at locality 931 has the fixed value 500, which takes the place of the total at
    // once, before anything is saved.
    EXPECT_EQ(tela->DbEdt_TotBruto->text(), "500,00") << msgs();
    EXPECT_TRUE(cc.CbOrdemCompra->isEnabled());
    // The blank entry lets the clerk leave the invoice without an order. Order 952 has the same
    // links as 951 and is missing only because it is inactive.
    EXPECT_EQ(itens(cc.CbOrdemCompra), (QStringList{QStringLiteral("OC-ATIVA [ 951 ]"), QString()}))
        << "an inactive order is not offered";
    escolhe(cc.CbOrdemCompra, QStringLiteral("OC-ATIVA [ 951 ]"));
    escolhe(cc.CbPeriodo, QStringLiteral("MENSAL - 941"));

    user::click(cc.Gravar);
    // Read in the order of classificacao: centre 901, order 951, operation 911, service 921,
    // locality 931, period 941 and the fixed value as gross total.
    EXPECT_EQ(classificacao(), "901|951|911|921|931|941|500.00") << msgs();
    EXPECT_EQ(valor(QStringLiteral("select string_agg(id_cc || '|' || id_cc_oper || '|' || id_oc || '|' || usuario, ',' "
                                   "order by id) from dbo.faturamento_cc_oc_auditoria"))
                  .toString(),
              "0|0|0|OPERADOR,901|911|951|OPERADOR")
        << "every save of the header is audited, the new invoice's with zeros";
    EXPECT_EQ(cc.CbServico->currentText(), "DESEMBARACO - 921") << "the stored classification shown again";
    EXPECT_EQ(cc.CbOrdemCompra->currentText(), "OC-ATIVA [ 951 ]");
    EXPECT_FALSE(cc.CbOperacao->isEnabled()) << "browsing";

    // The order made inactive stays on the invoice that uses it.
    runScript("update dbo.centro_de_custo_ordem_de_compra set inativa = true where id_oc = 951");
    // Order 951 is now as inactive as 952, but this invoice holds it. The list built for the edit
    // must contain it, or the combo could not show the order that is stored.
    user::click(cc.Alterar);
    EXPECT_TRUE(itens(cc.CbOrdemCompra).contains(QStringLiteral("OC-ATIVA [ 951 ]")));
    EXPECT_EQ(cc.CbOrdemCompra->currentText(), "OC-ATIVA [ 951 ]");
    user::click(cc.Cancelar);
}

TEST_F(ClassificacaoFaturaTelaTest, ValorMinimoElevaOTotalERecusaUmMenorDepois)
{
    // Moves service 923 from the other client to ACME, so that it is offered and its minimum of
    // 800 at locality 932 comes into play.
    runScript("update dbo.centro_de_custo_servico_cliente set cd_cnpj_cpf = '11222333000181' where id_cc_servico = 923");
    TFFaturaCentroCusto& cc = faturaEmAlteracao();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QStringLiteral("901"));
    user::click(cc.SB_PesqCC);
    escolhe(cc.CbOperacao, QStringLiteral("IMPORTACAO - 911"));
    escolhe(cc.CbServico, QStringLiteral("MINIMO - 923"));
    hook.answerMessageContaining(QStringLiteral("valor mínimo"), QMessageBox::Ok);
    escolhe(cc.CbLocalidade, QStringLiteral("VIRACOPOS - 932"));
    // The new invoice has a total below 800, so the minimum raises it, with a message of its own
    // and not the one for a fixed value.
    EXPECT_EQ(tela->DbEdt_TotBruto->text(), "800,00") << msgs();
    user::click(cc.Gravar);
    // No order and no period were chosen: the order reads as a dash because it is null, while the
    // period is stored as 0.
    EXPECT_EQ(classificacao(), "901|-|911|923|932|0|800.00") << msgs();

    hook.clear();
    user::click(cc.Alterar);
    auto* bruto = user::control<QLineEdit>(tela.data(), QStringLiteral("DbEdt_TotBruto"));
    bruto->setFocus();
    bruto->selectAll();
    // One Backspace over the selected text empties the box as a clerk would, so that 700,00 does
    // not join the 800,00 already shown.
    user::pressKey(bruto, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    user::typeText(bruto, QStringLiteral("700,00"));
    hook.answerMessageContaining(QStringLiteral("Valor de fatura inválido"), QMessageBox::Ok);
    user::click(cc.Gravar);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Valor de fatura inválido! O valor mínimo deve ser R$ 800,00.")});
    // The table still holds 800.00, so the refusal came before anything of the lower total was
    // written.
    EXPECT_EQ(valor(QStringLiteral("select tot_bruto::numeric(12,2)::text from dbo.fatura")).toString(), "800.00");
    user::click(cc.Cancelar);
}

// Without a cost centre the save removes the classification and audits zeros.
TEST_F(ClassificacaoFaturaTelaTest, SemCentroDeCustoAClassificacaoERemovidaEAuditadaComZeros)
{
    TFFaturaCentroCusto& cc = faturaEmAlteracao();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QStringLiteral("901"));
    user::click(cc.SB_PesqCC);
    escolhe(cc.CbOperacao, QStringLiteral("IMPORTACAO - 911"));
    escolhe(cc.CbServico, QStringLiteral("DESEMBARACO - 921"));
    user::click(cc.Gravar);
    // Locality and period were left out and are stored as 0, and the order as null. A
    // classification is thus accepted from the service level upwards, and with no locality no
    // fixed value applies.
    ASSERT_EQ(classificacao(), "901|-|911|921|0|0|0.00") << msgs();

    user::click(cc.Alterar);
    // Cancelling the lookup is how the clerk empties the centre. The operations that depended on
    // it must go from their combo too.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QStringLiteral("901"), true);
    user::click(cc.SB_PesqCC);
    EXPECT_TRUE(cc.EdtCodigoCC->text().isEmpty()) << "a cancelled lookup empties the centre";
    EXPECT_EQ(cc.CbOperacao->count(), 0);
    user::click(cc.Gravar);
    EXPECT_EQ(classificacao(), "nenhuma") << msgs();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura where id_cc_fat is null")).toInt(), 1);
    // Three saves give three audit rows in this order: the new invoice with zeros, the
    // classification, and its removal with zeros again.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(id_cc || '|' || id_cc_oper || '|' || id_cc_servico || '|' || usuario, ',' "
                                   "order by id) from dbo.faturamento_cc_oc_auditoria"))
                  .toString(),
              "0|0|0|OPERADOR,901|911|921|OPERADOR,0|0|0|OPERADOR");

    // A refused classification (an operation that does not exist) leaves the stored one and its audit.
    runScript("update dbo.fatura set id_cc_fat = 901;"
              "select dbo.grava_classificacao_fatura(cod_grupoempresa, numero_fat, 'P', 901, 911, 921, 0, 0, 0) from dbo.fatura");
    ASSERT_EQ(classificacao(), "901|-|911|921|0|0|0.00");
    // Counted before the refused call and compared after it, so that an audit row left behind by
    // the failure would show.
    const int auditorias = valor(QStringLiteral("select count(*) from dbo.faturamento_cc_oc_auditoria")).toInt();
    // The function is called directly with operation 99911, which does not exist. The error must
    // undo the whole call, so the classification and the number of audit rows stay as they were.
    EXPECT_THROW(valor(QStringLiteral("select dbo.grava_classificacao_fatura(cod_grupoempresa, numero_fat, 'P', 901, 99911, 921, "
                                      "0, 0, 0) from dbo.fatura")),
                 korv::db::DbError);
    EXPECT_EQ(classificacao(), "901|-|911|921|0|0|0.00");
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.faturamento_cc_oc_auditoria")).toInt(), auditorias);
}

// The header, its classification and its audit are saved together: a refused audit leaves the
// invoice as it was and the screen editing what was typed. A new invoice whose cost-centre batch
// refuses it is saved all the same.
TEST_F(ClassificacaoFaturaTelaTest, ClassificacaoRecusadaDeixaAFaturaComoEstava)
{
    TFFaturaCentroCusto& cc = faturaEmAlteracao();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QStringLiteral("901"));
    user::click(cc.SB_PesqCC);
    escolhe(cc.CbOperacao, QStringLiteral("IMPORTACAO - 911"));
    escolhe(cc.CbServico, QStringLiteral("DESEMBARACO - 921"));
    auto* vencimento = user::control<QLineEdit>(tela.data(), QStringLiteral("DbEdt_DataVencimento"));
    user::clearText(vencimento);
    // The due date is changed in the same edit as the classification. If the header were saved
    // apart from it, the table would show 25/01/2027 after the refusal.
    user::typeText(vencimento, QStringLiteral("25/01/2027"));
    // Both triggers raise an error before an insert. The one on the audit table makes the last
    // part of a classified save fail; the one on the batch items serves the new invoice at the end
    // of the test.
    adminExecute(QStringLiteral(
        "create function dbo.teste_recusa() returns trigger language plpgsql as $$ "
        "begin raise exception 'Recusado pelo teste.'; end $$;"
        "create trigger teste_recusa before insert on dbo.faturamento_cc_oc_auditoria "
        "  for each row execute function dbo.teste_recusa();"
        "create trigger teste_recusa before insert on dbo.fatura_cc_item for each row execute function dbo.teste_recusa();"));
    hook.answerMessageContaining(QStringLiteral("Recusado pelo teste"), QMessageBox::Ok);
    user::click(cc.Gravar);
    // One message for the whole refused save, not one for each part that was undone.
    EXPECT_EQ(hook.messages().size(), 1) << msgs();
    EXPECT_EQ(classificacao(), "nenhuma");
    EXPECT_EQ(valor(QStringLiteral("select to_char(data_vencimento, 'DD/MM/YYYY') || '|' || coalesce(id_cc_fat::text, '-') "
                                   "from dbo.fatura"))
                  .toString(),
              "20/01/2027|-")
        << "the header is not saved either";
    // The screen must stay in edit mode with the typed date and service, because the next Gravar
    // saves them without their being typed again.
    EXPECT_TRUE(tela->Documento().EmEdicao());
    EXPECT_EQ(vencimento->text(), "25/01/2027");
    EXPECT_EQ(cc.CbServico->currentText(), "DESEMBARACO - 921");

    // Drops the audit trigger alone; the one on the batch items has to stay until the second
    // invoice has been saved.
    adminExecute(QStringLiteral("drop trigger teste_recusa on dbo.faturamento_cc_oc_auditoria"));
    hook.clear();
    user::click(cc.Gravar);
    EXPECT_EQ(classificacao(), "901|-|911|921|0|0|0.00") << msgs();
    EXPECT_EQ(valor(QStringLiteral("select to_char(data_vencimento, 'DD/MM/YYYY') from dbo.fatura")).toString(), "25/01/2027");

    runScript("insert into dbo.fatura_cc (id_faturacc) values (77)");
    // The trigger still in place refuses the batch item of this new invoice, while the invoice
    // itself must be kept.
    incluiFatura(QStringLiteral("77"));
    // Dropped before the last checks, and the checks of this test are not fatal, so a failed one
    // does not leave the trigger in the database for the tests that follow.
    adminExecute(QStringLiteral("drop trigger teste_recusa on dbo.fatura_cc_item; drop function dbo.teste_recusa()"));
    // Two invoices and no batch item: the refusal of the batch undid its own insert and not that
    // of the invoice.
    EXPECT_EQ(valor(QStringLiteral("select count(*) || '|' || (select count(*) from dbo.fatura_cc_item) from dbo.fatura")).toString(),
              "2|0")
        << msgs();
    EXPECT_FALSE(tela->Documento().EmEdicao());
}

}  // namespace
