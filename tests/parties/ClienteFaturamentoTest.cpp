// The client's billing tab as a clerk uses it: flags, term and consistency checks saved with the
// client for its billing party, the lists of clerks, banks and payer exceptions added and removed
// at once (clerks and banks shared by the CNPJ root), and a term typed for a new client billed
// at its own address.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadCliente.h"
#include "parties/UCadClienteFaturamento.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/DbError.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace {

namespace user = korv::ui::user;

// The clients here share the root 11444777, their first eight digits, so the deletes by left(...,
// 8) in SetUp also remove a client that an earlier run saved under kNovo. SetUp never inserts
// kNovo: a test has to create it.
const QString kNovo = QStringLiteral("11444777000161");
const QString kMatriz = QStringLiteral("11444777000242");
const QString kFilial = QStringLiteral("11444777000323");  // billed to kMatriz
const QString kBanco = QStringLiteral("60123456000170");   // a seed client

class ClienteFaturamentoTest : public cadtest::SessaoTest {
protected:
    // The deletes run before the insert, so rows left by another test cannot collide with the new
    // ones. In the insert, %1 fills both the head office's key and the billing party of both rows:
    // kMatriz is billed to itself and kFilial to kMatriz. %2 is only the branch's key.
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        todosDireitosNivel3("Cadastro", "Cliente");
        LimpaRetornoPesquisa(1, 10);
        // The suite shares its database: the company of root 11444777 starts as two clients
        // with nothing of their billing settings, no services and no redispatch right.
        runScript(QStringLiteral(
                      "delete from dbo.servico where left(cd_cnpj_cpf, 8) = '11444777';"
                      "delete from dbo.acessonivel4menu where usuario = 'OPERADOR' and desc_nivel4 = "
                      "  'BLOQUEIA REDESPACHO';"
                      "delete from dbo.cliente where left(codigo_cnpj_cpf, 8) = '11444777';"
                      "delete from dbo.cliente_alteracoes where left((linha).codigo_cnpj_cpf, 8) = '11444777';"
                      "insert into dbo.cliente (codigo_cnpj_cpf, nome, insc_est, endereco, endereco_nr, cep, cod_cidade,"
                      "  cod_cnpj_cpf_cob, end_cob, end_cob_nr, cep_cob, cod_cidade_cob)"
                      " select v.c, v.n, 'ISENTO', 'PAULISTA', '900', '01310100', d.codigo, '%1', 'PAULISTA', '900',"
                      "  '01310100', d.codigo"
                      "  from (values ('%1', 'COMPANHIA MATRIZ SA'), ('%2', 'COMPANHIA FILIAL SA')) v (c, n)"
                      "  cross join (select dbo.getcidade('SÃO PAULO', 'SP') as codigo) d;")
                      .arg(kMatriz, kFilial));
    }
    // A form that is still alive is closed and the events this queues are processed before the
    // base class tears the session down. Keep that order, since the forms work on the session's
    // data.
    void TearDown() override
    {
        for (QWidget* tela : abertas)
            if (tela)
                tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Opens a new form for each call and searches for the client as the clerk's search button
    // would. The form goes into the list before the search, so TearDown closes it even when the
    // search goes wrong. The reference is good only while that form lives.
    TFCadCliente& abreCliente(const QString& cnpj)
    {
        auto* tela = qobject_cast<TFCadCliente*>(AbreFormularioPorNome(QStringLiteral("TFCadCliente"), false));
        abertas << tela;
        tela->CnpjCpfPesquisa = cnpj;
        tela->PesquisarClick();
        return *tela;
    }
    // Finds a control by its object name; the type defaults to QLineEdit, so check boxes and
    // buttons must be asked for with an explicit T.
    template <class T = QLineEdit>
    T* c(QWidget& tela, const char* nome)
    {
        return user::control<T>(&tela, QLatin1String(nome));
    }
    // Replaces the content instead of appending to it. An empty text only clears the field, which
    // is how a test empties the billing party or the clerk group.
    void digita(QWidget& tela, const char* nome, const QString& texto)
    {
        user::clearText(c(tela, nome));
        if (!texto.isEmpty())
            user::typeText(c(tela, nome), texto);
    }
    // The assertion leaves only this helper, not the test that called it: a missing text is
    // recorded as a failure and the test goes on with the old selection. Note that setCurrentIndex
    // emits currentIndexChanged but not activated, which Qt keeps for the user's own choice.
    void escolhe(QComboBox* combo, const QString& texto)
    {
        const int i = combo->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        combo->setCurrentIndex(i);
    }
    QString texto(const QString& sql, const QVariantList& valores = {}) { return valor(sql, valores).toString(); }
    // Collects the ticked descriptions in the order of the list widget, so the expected lists in
    // the tests depend on the order of the items as well as on their state.
    QStringList marcadas(TFCadCliente& tela)
    {
        QStringList lista;
        for (int i = 0; i < tela.Faturamento->lst_Consistencias->count(); ++i)
            if (tela.Faturamento->lst_Consistencias->item(i)->checkState() == Qt::Checked)
                lista << tela.Faturamento->lst_Consistencias->item(i)->text();
        return lista;
    }
    // The description must match exactly one item, so a renamed or duplicated check fails here and
    // leaves the list as it was. As in escolhe, the assertion returns from the helper alone.
    void marca(TFCadCliente& tela, const QString& descricao, bool marcado)
    {
        const auto itens = tela.Faturamento->lst_Consistencias->findItems(descricao, Qt::MatchExactly);
        ASSERT_EQ(itens.size(), 1) << descricao.toStdString();
        itens.front()->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    }
    // Joins what the hook gathered since its last clear, so an empty string means that no message
    // appeared and two messages would read "first|second". Tests clear the hook just before the
    // step they want to judge.
    std::string msgs() const { return hook.messages().join('|').toStdString(); }

    // QPointer turns null when its form is destroyed, so a form that a test closed itself can stay
    // in the list without leaving a dangling pointer for TearDown.
    QList<QPointer<QWidget>> abertas;
};

// A branch billed to its head office shows and saves the head office's term and checks; the
// flags are the branch's own row.
TEST_F(ClienteFaturamentoTest, FlagsTermAndChecksAreSavedWithTheClient)
{
    // The term and both checks are stored under the head office only. What the branch's form shows
    // below can therefore come only from its billing party.
    runScript(QStringLiteral("insert into dbo.cliente_prazo_fatura values ('%1', "
                             "(select itd_id from dbo.tipo_itens where dom_id = 1 and itd_descricao = 'MENSAL'), "
                             "'10', 30);"
                             "insert into dbo.cliente_consiste_faturamento select '%1', itd_id from dbo.tipo_itens "
                             "where dom_id = 3 and itd_descricao in ('EXIGE CENTRO DE CUSTO NA ND', "
                             "'CONFERE CNPJ DO PAGADOR NA NF');")
                  .arg(kMatriz));
    auto& tela = abreCliente(kFilial);
    TFaturamentoCliente& fat = *tela.Faturamento;
    EXPECT_EQ(fat.cbPeriodicidade->currentText(), "MENSAL");
    EXPECT_EQ(fat.Edt_PrazoDias->text(), "10");
    EXPECT_EQ(fat.Edt_PrazoFat->text(), "30");
    // Also proves that other checks in the list are unticked, since marcadas returns just the
    // ticked ones.
    EXPECT_EQ(marcadas(tela), QStringList({"CONFERE CNPJ DO PAGADOR NA NF", "EXIGE CENTRO DE CUSTO NA ND"}));
    EXPECT_FALSE(fat.GB_Consistencias->isEnabled());
    EXPECT_FALSE(c<QCheckBox>(tela, "DbChk_EmiteInadimplente")->isEnabled());

    user::click(tela.Alterar);
    ASSERT_TRUE(fat.GB_Consistencias->isEnabled());
    // One click toggles each box. The client was inserted without values for these columns, and
    // the query after the save expects true for each of them.
    for (const char* caixa : {"ck_CTR", "DbChk_EmiteInadimplente", "DbChk_DiaCorridoPrazo", "ck_InverterDados",
                              "DbChk_AgregaImpostoNf"})
        user::click(c<QCheckBox>(tela, caixa));
    digita(tela, "DbEdt_QtNdsFatura", "150");
    escolhe(fat.cbPeriodicidade, "QUINZENAL");
    digita(tela, "Edt_PrazoDias", "5 e 20");
    digita(tela, "Edt_PrazoFat", "21");
    // One check is withdrawn and another added in the same save, while EXIGE CENTRO DE CUSTO NA ND
    // is left untouched. The stored set must go from {CONFERE CNPJ, EXIGE CENTRO} to {EXIGE
    // CENTRO, EXIGE NÚMERO}.
    marca(tela, "CONFERE CNPJ DO PAGADOR NA NF", false);
    marca(tela, "EXIGE NÚMERO DO PEDIDO NA ND", true);
    hook.clear();
    user::click(tela.Gravar);
    ASSERT_EQ(msgs(), "");
    EXPECT_TRUE(tela.Acao().isEmpty());

    // The branch's row carries the flags and a copy of the term as well. concat_ws skips nulls, so
    // a column that was not saved shortens the string and fails the comparison. The typed "5 e 20"
    // comes back as "5 E 20": the day term is free text, kept in upper case.
    EXPECT_EQ(texto("select concat_ws(',', exige_ctr::text, emite_inadimplente::text, tp_dia_corrido_prazo::text, "
                    "dados_cobranca_em_dados_sacado::text, agrega_imposto_nf::text, qt_nds_limite_por_fatura, prazo_dias, "
                    "prazo_fat, t.itd_descricao) from dbo.cliente c join dbo.tipo_itens t on t.itd_id = "
                    "c.itm_id_prazo_pag where codigo_cnpj_cpf = :c",
                    {kFilial}),
              "true,true,true,true,true,150,5 E 20,21,QUINZENAL");
    EXPECT_EQ(texto("select concat_ws(',', p.prazo_dias, p.prazo_fat, t.itd_descricao) "
                    "from dbo.cliente_prazo_fatura p join dbo.tipo_itens t on t.itd_id = p.itm_id_prazo_pag "
                    "where p.codigo_cnpj_cpf = :c",
                    {kMatriz}),
              "5 E 20,21,QUINZENAL")
        << "the term is the billing party's";
    // The term must not be stored a second time under the branch, although the branch is the
    // client being saved.
    EXPECT_EQ(texto("select count(*) from dbo.cliente_prazo_fatura where codigo_cnpj_cpf = :c", {kFilial}), "0");
    EXPECT_EQ(texto("select string_agg(t.itd_descricao, ',' order by t.itd_descricao) "
                    "from dbo.cliente_consiste_faturamento c join dbo.tipo_itens t using (itd_id) "
                    "where c.codigo_cnpj_cpf = :c",
                    {kMatriz}),
              "EXIGE CENTRO DE CUSTO NA ND,EXIGE NÚMERO DO PEDIDO NA ND");
    EXPECT_EQ(marcadas(tela), QStringList({"EXIGE CENTRO DE CUSTO NA ND", "EXIGE NÚMERO DO PEDIDO NA ND"}))
        << "the reopened row shows what was saved";
    EXPECT_FALSE(fat.GB_Consistencias->isEnabled());
}

// Only what changed since the checks were read is sent: a check another clerk added meanwhile
// stays, one stored already or never stored is left alone, and an error of the save rolls back
// the client row with its companions.
TEST_F(ClienteFaturamentoTest, ChecksAreSynchronisedByDifferenceInTheClientsTransaction)
{
    // No check is stored for the head office when the form reads them, so the difference the save
    // has to send is just the one ticked below.
    auto& tela = abreCliente(kMatriz);
    user::click(tela.Alterar);
    marca(tela, "EXIGE CENTRO DE CUSTO NA ND", true);
    // Plays the other clerk between the form's reading and its save. EXIGE CENTRO DE CUSTO is now
    // both stored and ticked, so including it again must raise no error. CONFERE VALOR is stored
    // but unticked in this form; a save that replaced the whole set would delete it.
    runScript(QStringLiteral("insert into dbo.cliente_consiste_faturamento select '%1', itd_id from dbo.tipo_itens "
                             "where dom_id = 3 and itd_descricao in ('EXIGE CENTRO DE CUSTO NA ND', "
                             "'CONFERE VALOR DA NF COM O PEDIDO')")
                  .arg(kMatriz));
    user::click(tela.Gravar);
    ASSERT_EQ(msgs(), "");
    EXPECT_EQ(texto("select string_agg(t.itd_descricao, ',' order by t.itd_descricao) "
                    "from dbo.cliente_consiste_faturamento c join dbo.tipo_itens t using (itd_id) "
                    "where c.codigo_cnpj_cpf = :c",
                    {kMatriz}),
              "CONFERE VALOR DA NF COM O PEDIDO,EXIGE CENTRO DE CUSTO NA ND");

    // A new client whose companions are refused is not saved either.
    const QString base = QStringLiteral(R"({"codigo_cnpj_cpf": "%1", "nome": "PESSOA DE TESTE", "endereco": "PAULISTA",
        "cod_cidade": %2, "faturamento": %3})");
    const QString cidade = texto("select dbo.getcidade('SÃO PAULO', 'SP')");
    // An id of -1 makes the companion part fail, once through the checks and once through the
    // term. The client's own data is the same as in the accepted call further down, so the refusal
    // comes from the companion alone.
    for (const char* faturamento : {R"({"consiste_inclui": [-1]})", R"({"prazo": {"itm_id_prazo_pag": -1}})"}) {
        EXPECT_THROW(valor("select dbo.stored_iae_cliente('I', :l::jsonb)",
                           {base.arg(kNovo, cidade, QString::fromUtf8(faturamento))}),
                     korv::db::DbError)
            << faturamento;
        // The client and its companions travel in a single procedure call, so the error must leave
        // no client row behind.
        EXPECT_EQ(texto("select count(*) from dbo.cliente where codigo_cnpj_cpf = :c", {kNovo}), "0") << faturamento;
    }
    // An empty list of checks is accepted, and leaving out "prazo" altogether means that no term
    // is written.
    valor("select dbo.stored_iae_cliente('I', :l::jsonb)", {base.arg(kNovo, cidade, R"({"consiste_inclui": []})")});
    EXPECT_EQ(texto("select count(*) from dbo.cliente_prazo_fatura where codigo_cnpj_cpf = :c", {kNovo}), "0")
        << "no term typed, no term row";
    // Removing a check that was never stored answers 0 instead of raising an error.
    EXPECT_EQ(texto("select dbo.stored_ie_cliente_consiste_faturamento('E', :c, -1)", {kMatriz}), "0");
}

// Clerks, banks and payer exceptions change at once, only while the client is changed; clerks
// and banks are the billing party's root's, whichever establishment they were entered under.
TEST_F(ClienteFaturamentoTest, ListsAddAndRemoveRules)
{
    // The bank is entered under the branch, not under the head office that bills it, so finding it
    // in the list below proves that the search goes by root.
    runScript(QStringLiteral("insert into dbo.cliente_banco_fatura (codigo_cnpj_cpf, sig_banco, usuario) "
                             "values ('%1', 'BB', 'ADMIN')")
                  .arg(kFilial));
    auto& tela = abreCliente(kFilial);
    TFaturamentoCliente& fat = *tela.Faturamento;
    ASSERT_EQ(fat.Qry_Banco->recordCount(), 1);
    for (QAbstractButton* botao : {fat.Bit_IncluiFaturista, fat.Bit_IncluiBanco, fat.Bit_IncluiPagador})
        EXPECT_FALSE(botao->isEnabled()) << botao->objectName().toStdString();
    user::click(tela.Alterar);

    // Clerks: the typed group's users, checked before the procedure.
    const struct {
        // The cases get one step further each time: no group, a group that is not a number, and a
        // numeric group for which no clerk was chosen.
        const char* grupo;
        const char* mensagem;
    } recusas[] = {
        {"", "Grupo do Faturista deve ser informado."},
        {"X1", "Grupo do Faturista é inválido!"},
        {"99", "Informe o nome do Faturista!"},
    };
    for (const auto& recusa : recusas) {
        digita(tela, "Edt_GrupoFaturista", QString::fromUtf8(recusa.grupo));
        hook.clear();
        user::click(fat.Bit_IncluiFaturista);
        EXPECT_EQ(msgs(), recusa.mensagem) << recusa.grupo;
    }
    // Typing a valid group is what enables the clerk combo, so the name can be chosen only
    // afterwards.
    digita(tela, "Edt_GrupoFaturista", "1");
    ASSERT_TRUE(fat.cbFaturista->isEnabled());
    escolhe(fat.cbFaturista, "ADMIN");
    hook.clear();
    user::click(fat.Bit_IncluiFaturista);
    EXPECT_EQ(msgs(), "");
    // The same clerk is sent a second time on purpose. The refusal must leave the list with one
    // row, filed under kMatriz even though the open client is kFilial.
    user::click(fat.Bit_IncluiFaturista);
    EXPECT_EQ(msgs(), "Faturista já cadastrado para este cliente.") << "the database's own text";
    ASSERT_EQ(fat.Qry_Faturista->recordCount(), 1);
    EXPECT_EQ(fat.Qry_Faturista->fieldByName("CODIGO_CNPJ_CPF").asString(), kMatriz) << "the billing party's";

    // Banks: the one entered under the branch is the root's, and is withdrawn through the head
    // office the branch is billed to.
    hook.clear();
    // The hook is not cleared between the two banks, so the single message expected afterwards
    // belongs to ZZ and shows that "it" was accepted in lower case.
    digita(tela, "Edt_SiglaBanco", "it");
    user::click(fat.Bit_IncluiBanco);
    digita(tela, "Edt_SiglaBanco", "ZZ");
    user::click(fat.Bit_IncluiBanco);
    EXPECT_EQ(msgs(), "Banco não Existe.");
    ASSERT_EQ(fat.Qry_Banco->recordCount(), 2);
    // Picking a row fills the bank's code and name. Row 1 is visited first so that the pick of row
    // 0 has to replace its values; the removal that follows then acts on BB, the row picked last.
    user::pickGridRow(fat.Grade_Banco, 1);
    EXPECT_EQ(fat.Edt_DescBanco->text(), "ITAU UNIBANCO");
    user::pickGridRow(fat.Grade_Banco, 0);
    EXPECT_EQ(fat.Edt_SiglaBanco->text(), "BB");
    EXPECT_EQ(fat.Edt_DescBanco->text(), "BANCO DO BRASIL");
    user::click(fat.Bit_ExcluiBanco);
    // The key, bank code and user are joined without separators. The single value left means that
    // the BB row stored under the branch is gone, and that IT was saved under the head office by
    // the session's user.
    EXPECT_EQ(texto("select string_agg(codigo_cnpj_cpf || sig_banco || usuario, ',') from dbo.cliente_banco_fatura "
                    "where left(codigo_cnpj_cpf, 8) = '11444777'"),
              kMatriz + "ITOPERADOR");

    // Payer exceptions: the client's own.
    hook.clear();
    // The seed client is accepted and the second number, which belongs to no client, is refused;
    // one message and one row cover both outcomes.
    digita(tela, "Edt_CnpjPagador", kBanco);
    user::click(fat.ck_ND);
    user::click(fat.Bit_IncluiPagador);
    digita(tela, "Edt_CnpjPagador", "52998224725");
    user::click(fat.Bit_IncluiPagador);
    EXPECT_EQ(msgs(), "Pagador exceção não cadastrado como cliente.");
    ASSERT_EQ(fat.Qry_Pagador->recordCount(), 1);
    EXPECT_EQ(fat.Qry_Pagador->fieldByName("NOME").asString(), "BANCO DEMONSTRACAO S.A.");
    // Unlike clerks and banks, the exception is stored under kFilial itself. Only the ND box was
    // clicked, so aplica_fatura is true without the clerk touching it, and criterio_inverso stays
    // false.
    EXPECT_EQ(texto("select concat_ws(',', codigo_cnpj_cpf, aplica_fatura::text, aplica_nd::text, criterio_inverso::text) "
                    "from dbo.cliente_pagador_excecao where codigo_cnpj_cpf_excecao = :e and codigo_cnpj_cpf = :c",
                    {kBanco, kFilial}),
              kFilial + ",true,true,false");
    user::click(fat.Bit_ExcluiPagador);
    user::click(fat.Bit_ExcluiFaturista);
    EXPECT_EQ(fat.Qry_Pagador->recordCount(), 0);
    EXPECT_EQ(fat.Qry_Faturista->recordCount(), 0);
}

// A new client without a billing party may type its term: the save makes it its own billing
// party and keeps the term under its key. A client whose billing party was emptied does not
// open the tab.
TEST_F(ClienteFaturamentoTest, TermOfANewClientBilledAtItsOwnAddressIsStored)
{
    // Opened directly and not through abreCliente, because there is no stored client to search
    // for.
    auto* tela = qobject_cast<TFCadCliente*>(AbreFormularioPorNome(QStringLiteral("TFCadCliente"), false));
    abertas << tela;
    user::click(tela->Incluir);
    digita(*tela, "DbEdt_CnpjCpf", kNovo);
    digita(*tela, "DbEdt_Nome", "TRANSPORTES NOVOS LTDA");
    digita(*tela, "DbEdt_InscEst", "ISENTO");
    digita(*tela, "DbEdt_Cep1", "01310100");
    digita(*tela, "DbEdt_Nr1", "900");
    hook.clear();
    // The tab may refuse to open by moving back to another page, so the page is read again after
    // the change. The billing party is still blank here and the new client must get in all the
    // same.
    tela->pgCtrlComprovEntrega->setCurrentWidget(tela->Faturamento);
    ASSERT_EQ(tela->pgCtrlComprovEntrega->currentWidget(), tela->Faturamento) << msgs();
    escolhe(tela->Faturamento->cbPeriodicidade, "SEMANAL");
    digita(*tela, "Edt_PrazoDias", "SEXTA");
    digita(*tela, "Edt_PrazoFat", "7");
    user::click(tela->Gravar);
    ASSERT_EQ(msgs(), "");
    // With "SEXTA" and 7 typed, the row reads SEXTA,7 from the term table, SEXTA again from the
    // client's copy, then kNovo as its own billing party. The inner join gives nothing if either
    // row is missing.
    EXPECT_EQ(texto("select concat_ws(',', p.prazo_dias, p.prazo_fat, c.prazo_dias, c.cod_cnpj_cpf_cob) "
                    "from dbo.cliente_prazo_fatura p join dbo.cliente c on c.codigo_cnpj_cpf = p.codigo_cnpj_cpf "
                    "where p.codigo_cnpj_cpf = :c",
                    {kNovo}),
              "SEXTA,7,SEXTA," + kNovo);

    auto& outra = abreCliente(kFilial);
    user::click(outra.Alterar);
    // Emptied while an existing client is being changed, which is the case that must be refused,
    // in contrast to the new client above.
    digita(outra, "DbEdt_CnpjCpfCob", "");
    hook.clear();
    outra.pgCtrlComprovEntrega->setCurrentWidget(outra.Faturamento);
    EXPECT_EQ(msgs(), "Informe o CNPJ de Cobrança!");
    // The refusal sends the clerk back to the first page as well as showing the message.
    EXPECT_EQ(outra.pgCtrlComprovEntrega->currentIndex(), 0);
}

// "Bloqueia Redespacho" is free for a client without services of its own, or with the right of
// the same name; the establishment type and the CT-e group come from their lookups.
TEST_F(ClienteFaturamentoTest, RedispatchRuleAndLookupsOfTheTab)
{
    // Only the head office gets a service, so the branch shares its root and its billing party and
    // still keeps the box free: the rule looks at the client's own services.
    runScript(QStringLiteral("insert into dbo.servico (cd_cnpj_cpf, ds_servico) values ('%1', 'AEREO EXPRESSO')")
                  .arg(kMatriz));
    for (const auto& [cliente, livre] : {std::pair{kFilial, true}, std::pair{kMatriz, false}}) {
        auto& tela = abreCliente(cliente);
        user::click(tela.Alterar);
        EXPECT_EQ(c<QCheckBox>(tela, "ck_BloqueiaRedespacho")->isEnabled(), livre) << cliente.toStdString();
        tela.close();
    }
    // SetUp deletes this right before each test, so the grant cannot free the box in another run
    // of the first half. The form is opened again after the grant, with the service still stored,
    // so the right alone explains the change.
    adminExecute(QStringLiteral("insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, "
                                  "desc_nivel2, desc_nivel3, desc_nivel4, enabled_menu) values (1, 'OPERADOR', "
                                  "'OPERACIONAL', 'CADASTRO', 'CLIENTE', 'BLOQUEIA REDESPACHO', 'S')"));
    auto& tela = abreCliente(kMatriz);
    user::click(tela.Alterar);
    EXPECT_TRUE(c<QCheckBox>(tela, "ck_BloqueiaRedespacho")->isEnabled()) << "with the right";

    // The answer is prepared before the click, because the lookup opens and is answered while the
    // click is still running.
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", "3");
    user::click(tela.Faturamento->SB_PesqEstabelecimento);
    EXPECT_EQ(c(tela, "DbEdt_CfopEstabelecimento")->text(), "3");
    EXPECT_EQ(tela.Faturamento->Edt_DescEstabelecimento->text(), "PRESTADOR DE SERVIÇO DE TRANSPORTE");
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesGrupoEmpresa", "1");
    user::click(c<QAbstractButton>(tela, "SB_PesqGrupoCte"));
    user::click(c<QCheckBox>(tela, "ck_BloqueiaRedespacho"));
    hook.clear();
    user::click(tela.Gravar);
    ASSERT_EQ(msgs(), "");
    EXPECT_EQ(texto("select concat_ws(',', cfop_estabelecimento, cod_grupoempresa_cte, bloqueia_redespacho::text) "
                    "from dbo.cliente where codigo_cnpj_cpf = :c",
                    {kMatriz}),
              "3,1,true");
    // The client now has type 3 stored, so there is a value for the cancelled lookup to remove.
    // The edit and the dataset field are both checked: the field must become null, not just lose
    // its description on screen.
    user::click(tela.Alterar);
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", "3", true);
    user::click(tela.Faturamento->SB_PesqEstabelecimento);
    EXPECT_TRUE(tela.Faturamento->Edt_DescEstabelecimento->text().isEmpty()) << "a cancelled lookup empties it";
    EXPECT_TRUE(tela.Qry->fieldByName("CFOP_ESTABELECIMENTO").isNull());
}

}  // namespace
