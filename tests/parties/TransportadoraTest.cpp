// The carrier register as a clerk uses it: a carrier typed from the menu with its group and a
// city from the real lookup, a content rule through the content and packaging lookups, a client
// restriction through the client lookup with a route through the airport-code lookup, the carrier
// found again by its lookup; the refusals of Gravar, the delete refused by air waybills, the
// restriction of an unknown client and the client locked while a restriction is changed, and the
// exceptions tab keyed to the carrier shown.
#include <gtest/gtest.h>

#include <memory>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "app/UMenuOperacional.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UListaDetalhe.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadTransportadora.h"
#include "parties/UCadTransportadoraClienteRestricao.h"
#include "parties/UCadTransportadoraConteudo.h"
#include "parties/UCadTransportadoraExcecaoTipoEmbarque.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace {

namespace user = korv::ui::user;

// Gravar accepts this number as a CNPJ, while 11222333000199, which differs only in the last two
// digits, is refused as invalid. The tests use it both as the carrier's own tax id and as the key
// of the client chosen in TFPesqComplexaCliente, so that client must exist in the test database.
const QString kAcme = QStringLiteral("11222333000181");

// Fixture around one rule: the tests write only the carriers TSX and TSY, which SetUp deletes, so
// leftovers of an interrupted run do not disturb the next. Screens opened through its helpers are
// noted in abertas and closed by TearDown, also when an ASSERT leaves a test early.
class TransportadoraTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        todosDireitosNivel3("Cadastro", "Transportadora");
        LimpaRetornoPesquisa(1, 10);
        // The air waybills and client restrictions name the carrier in sig_transportadora, so they
        // are deleted before the carrier row they refer to.
        runScript("delete from dbo.awb where sig_transportadora in ('TSX', 'TSY');"
                  "delete from dbo.transportadora_cliente_restricao where sig_transportadora in ('TSX', 'TSY');"
                  "delete from dbo.transportadora where sigla in ('TSX', 'TSY');");
    }
    void TearDown() override
    {
        // A QPointer turns null when its widget is destroyed, so a screen that a test closed
        // itself is skipped here if it is already gone. The null that abrePeloMenu notes when it
        // finds no screen is skipped the same way.
        for (QWidget* tela : abertas)
            if (tela)
                tela->close();
        // Events queued by the closes are handled while the menu and the session still exist; both
        // go away right after.
        user::processEvents();
        menu.reset();
        SessaoTest::TearDown();
    }
    // Cadastro > Transportadora, as the clerk opens it from the main menu.
    TFCadTransportadora* abrePeloMenu()
    {
        // Kept in a member because the action triggered below belongs to this form, and the form
        // has to outlive this function.
        menu = std::make_unique<TFMenuOperacional>();
        // The main form reads the menu places of the login it makes; this session logged in already.
        DefineQryAcessoMenuNivel1(m_nivel1.get());
        QAction* item = menu->ItemDoMenu(QStringLiteral("Transportadora1"));
        if (!item)
            return nullptr;
        // QAction::trigger does nothing on a disabled action. Enabling it here means the test
        // covers what the item opens, not whether the login may use it.
        item->setEnabled(true);
        item->trigger();
        user::processEvents();
        TFCadTransportadora* tela = nullptr;
        // Triggering an action returns nothing, so the screen is looked for among the top-level
        // windows. Hidden ones are passed over; if none matches, the null result is reported by
        // the caller's ASSERT_NE.
        for (QWidget* janela : QApplication::topLevelWidgets())
            if (auto* achada = qobject_cast<TFCadTransportadora*>(janela); achada && achada->isVisible())
                tela = achada;
        abertas << tela;
        return tela;
    }
    // Opens the screen by its class name, without the menu, for the tests that are not about the
    // menu. The result is a reference, so callers have no null to check as they do with
    // abrePeloMenu.
    TFCadTransportadora& abre()
    {
        auto* tela = qobject_cast<TFCadTransportadora*>(AbreFormularioPorNome(QStringLiteral("TFCadTransportadora"), false));
        abertas << tela;
        return *tela;
    }
    // A saved carrier as the database holds it (seeded directly: the screen's own path is the
    // first test).
    void semeia(const QString& sigla)
    {
        // An aggregate without GROUP BY yields exactly one row, so this inserts one carrier, with
        // the lowest existing group id instead of a fixed one. Both %1 are replaced: semeia("TSX")
        // stores the name 'TESTE TSX'.
        runScript(QStringLiteral("insert into dbo.transportadora (sigla, nome, id_grupotransportadora, cnpj) "
                                 "select '%1', 'TESTE %1', min(id_grupotransportadora), '11222333000181' "
                                 "from dbo.grupo_transportadora")
                      .arg(sigla));
    }
    // Expects the carrier to be in the database already, through semeia or a saved screen. The
    // choice is handed to the hook before the click, because the click is what opens the lookup.
    TFCadTransportadora& abreCarrier(const QString& sigla)
    {
        auto& tela = abre();
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesTransportadora"), sigla);
        user::click(tela.Pesquisar);
        return tela;
    }
    // Items end in " - " plus the description, and the separator is part of the match: "AEREA
    // REGIONAL" would not pick "CIA AEREA REGIONAL". When nothing matches, the combo keeps its
    // current text, which the refusal test relies on.
    void escolheGrupo(TFCadTransportadora& tela, const QString& descricao)
    {
        for (int i = 0; i < tela.cbbGrupo->count(); ++i)
            if (tela.cbbGrupo->itemText(i).endsWith(QStringLiteral(" - ") + descricao))
                tela.cbbGrupo->setCurrentIndex(i);
    }
    QString linha(const QString& sql) { return valor(sql).toString(); }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }

    QList<QPointer<QWidget>> abertas;
    std::unique_ptr<TFMenuOperacional> menu;
};

TEST_F(TransportadoraTest, ClerkRegistersACarrierWithRulesAndRestrictionsAndFindsItAgain)
{
    TFCadTransportadora* aberta = abrePeloMenu();
    ASSERT_NE(aberta, nullptr) << "Cadastro > Transportadora opens the carrier screen";
    auto& tela = *aberta;

    ASSERT_TRUE(tela.Incluir->isEnabled());
    user::click(tela.Incluir);
    // Typed in lower case on purpose: the query below finds the carrier only as 'TSX' and expects
    // the name in capitals, so the conversion is tested too.
    user::typeText(&tela, QStringLiteral("DbEdt_Sigla"), QStringLiteral("tsx"));
    user::typeText(&tela, QStringLiteral("DbEdt_Nome"), QStringLiteral("teste linhas aereas"));
    user::typeText(&tela, QStringLiteral("DbEdt_Cnpj"), kAcme);
    user::typeText(&tela, QStringLiteral("DbEdt_ContaCorrente"), QStringLiteral("0001-123456789-X"));
    escolheGrupo(tela, QStringLiteral("CIA AEREA REGIONAL"));
    user::typeText(&tela, QStringLiteral("Edt_Estado"), QStringLiteral("SP"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("CAMPINAS"));
    user::click(&tela, QStringLiteral("SB_PesqCidade"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // The inner joins return no row if the group or the city was not stored, so a missing key
    // fails the comparison. The 'A' of tipo_transp was never entered above; it is the value a new
    // carrier gets without the clerk's help.
    EXPECT_EQ(linha("select t.nome || '|' || t.tipo_transp || '|' || g.descricao || '|' || c.descricao || '|' || "
                    "t.contacorrente from dbo.transportadora t join dbo.grupo_transportadora g using "
                    "(id_grupotransportadora) join dbo.cidade c on c.codigo = t.cod_cidade where t.sigla = 'TSX'"),
              "TESTE LINHAS AEREAS|A|CIA AEREA REGIONAL|CAMPINAS|0001-123456789-X");

    // A content rule through the content and packaging lookups, with the defaults of a new rule.
    const QString eletronicos = linha("select id_conteudo::text from dbo.conteudo where ds_conteudo = 'ELETRONICOS'");
    // Ids are read by description, so the test does not depend on key values, and as text, because
    // the lookup choice takes a string.
    const QString caixa = linha("select id_embalagem::text from dbo.embalagem where ds_embalagem = 'CAIXA'");
    TFCadTransportadoraConteudo& regras = *tela.Conteudo;
    user::click(regras.Incluir);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesConteudo"), eletronicos);
    user::click(&regras, QStringLiteral("SB_Pesq_ID_CONTEUDO"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesEmbalagem"), caixa);
    user::click(&regras, QStringLiteral("SB_Pesq_ID_EMBALAGEM"));
    user::click(regras.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // Only content and packaging were chosen. The weight range 0-99999, via 000, the refusal of
    // the content and the two days set to true all come from the defaults of a new rule.
    EXPECT_EQ(linha("select c.ds_conteudo || '|' || e.ds_embalagem || '|' || tc.peso_ini::int || '-' || "
                    "tc.peso_fim::int || '|' || tc.via || '|' || tc.aceita_conteudo || '|' || "
                    "(tc.aplica_segunda and tc.aplica_domingo) from dbo.transportadora_conteudo tc "
                    "join dbo.conteudo c using (id_conteudo) join dbo.embalagem e using (id_embalagem) "
                    "where tc.sig_transportadora = 'TSX'"),
              "ELETRONICOS|CAIXA|0-99999|000|false|true");
    // The list on the screen has to show the new rule after Gravar without being reopened.
    EXPECT_EQ(regras.Qry->recordCount(), 1);

    // A client restriction through the client lookup, and a route of it through the airport codes.
    TFCadTransportadoraClienteRestricao& restricoes = *tela.RestricaoCliente;
    user::click(restricoes.Incluir);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kAcme);
    user::click(&restricoes, QStringLiteral("SB_Pesq_CNPJ_PAGADOR"));
    // Chosen by the item's data, not its position: the 1 here is the same 1 expected in
    // id_cliente_comprovante_regra below.
    restricoes.cbbRegra->setCurrentIndex(restricoes.cbbRegra->findData(1));
    user::click(restricoes.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // A route row carries the id of its restriction, so the restriction is saved before a route is
    // added to it.
    user::click(restricoes.Trechos->Incluir);
    // Origin and destination use the same lookup form, so each code is set up just before its own
    // click; GRU followed by CNF gives the expected GRU-CNF.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesSiglaAerea"), QStringLiteral("GRU"));
    user::click(restricoes.Trechos, QStringLiteral("SB_Pesq_SIG_ORIGEM"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesSiglaAerea"), QStringLiteral("CNF"));
    user::click(restricoes.Trechos, QStringLiteral("SB_Pesq_SIG_DESTINO"));
    user::click(restricoes.Trechos->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(linha("select r.cnpj_pagador || '|' || r.id_cliente_comprovante_regra || '|' || t.sig_origem || '-' || "
                    "t.sig_destino from dbo.transportadora_cliente_restricao r "
                    "join dbo.transportadora_cliente_restricao_trecho t using (id_transportadora_cliente_restricao) "
                    "where r.sig_transportadora = 'TSX'"),
              kAcme + "|1|GRU-CNF");

    // Found again by its lookup in a fresh screen, with its group and embedded lists.
    tela.close();
    // With the first screen closed, the values checked below have to come from the database and
    // not from datasets filled while typing.
    auto& outra = abreCarrier(QStringLiteral("TSX"));
    EXPECT_EQ(outra.Qry->fieldByName(QStringLiteral("SIGLA")).asString(), "TSX");
    EXPECT_TRUE(outra.cbbGrupo->currentText().endsWith(QStringLiteral("CIA AEREA REGIONAL")));
    EXPECT_EQ(outra.Conteudo->Qry->recordCount(), 1);
    EXPECT_EQ(outra.RestricaoCliente->Qry->recordCount(), 1);
}

TEST_F(TransportadoraTest, GravarRefusesAGroupNotInTheListAndAnInvalidTaxIdOfAnActiveCarrier)
{
    // One attempt to save TSY. The expected message also decides the row count: a text means 0
    // rows, an empty one means 1.
    struct Caso {
        const char* grupo;
        const char* cnpj;
        bool inativo;
        const char* mensagem;  // empty: saved
    };
    // Each refusal has one cause: the group cases carry a valid CNPJ and the CNPJ cases an
    // existing group. The last case repeats the invalid 11222333000199 with the carrier inactive,
    // and is saved.
    const Caso casos[] = {
        {"CIA AEREA SEM CADASTRO", "11222333000181", false, "Informe o Grupo da Transportadora!"},
        {"", "11222333000181", false, "Informe o Grupo da Transportadora!"},
        {"CIA AEREA NACIONAL", "11222333000199", false, "CNPJ inválido!"},
        {"CIA AEREA NACIONAL", "", false, "CNPJ inválido!"},
        {"CIA AEREA NACIONAL", "11222333000199", true, ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.grupo) + " " + caso.cnpj);
        // SetUp runs once per test, not once per case, so the row and the messages of the previous
        // case are cleared here.
        runScript("delete from dbo.transportadora where sigla = 'TSY'");
        hook.clear();
        auto& tela = abre();
        user::click(tela.Incluir);
        user::typeText(&tela, QStringLiteral("DbEdt_Sigla"), QStringLiteral("TSY"));
        user::typeText(&tela, QStringLiteral("DbEdt_Nome"), QStringLiteral("TESTE"));
        if (*caso.cnpj)
            user::typeText(&tela, QStringLiteral("DbEdt_Cnpj"), QString::fromLatin1(caso.cnpj));
        if (caso.inativo)
            user::click(&tela, QStringLiteral("DbEdt_TP_INATIVO"));
        // A typed group must be one of the list's items exactly.
        tela.cbbGrupo->setCurrentIndex(-1);
        tela.cbbGrupo->setEditText(QString::fromLatin1(caso.grupo));
        // Swaps the bare description for the full list item where there is one. "CIA AEREA SEM
        // CADASTRO" matches no item, so the typed text stays and Gravar has to refuse it.
        escolheGrupo(tela, QString::fromLatin1(caso.grupo));
        user::click(tela.Gravar);
        // Comparing the joined list also fails on a second message, not just on a wrong one.
        EXPECT_EQ(hook.messages().join('|'), QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.transportadora where sigla = 'TSY'")).toInt(),
                  *caso.mensagem ? 0 : 1);
        tela.close();
    }
}

TEST_F(TransportadoraTest, OnlyAirWaybillsRefuseADeleteWithTheirMessage)
{
    semeia(QStringLiteral("TSX"));
    runScript("insert into dbo.awb (sig_transportadora, awb) values ('TSX', '123-45678901')");
    auto& tela = abreCarrier(QStringLiteral("TSX"));
    // The delete asks for confirmation, so the answer must be waiting before the click.
    hook.answerNextMessage(QMessageBox::Yes);
    user::click(tela.Excluir);
    EXPECT_TRUE(hook.messages().join('|').contains(
        QStringLiteral("Não é possível excluir pois existe(m) AWB(s) cadastrado(s) desta transportadora!")))
        << msgs();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.transportadora where sigla = 'TSX'")).toInt(), 1);

    runScript("delete from dbo.awb where sig_transportadora = 'TSX'");
    // Without this the AWB refusal of the first attempt would still be in the list, and the check
    // for its absence would fail.
    hook.clear();
    hook.answerNextMessage(QMessageBox::Yes);
    user::click(tela.Excluir);
    EXPECT_FALSE(hook.messages().join('|').contains(QStringLiteral("AWB"))) << msgs();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.transportadora where sigla = 'TSX'")).toInt(), 0);
}

TEST_F(TransportadoraTest, RestrictionOfAnUnknownClientIsListedAndAChangeKeepsTheClient)
{
    semeia(QStringLiteral("TSX"));
    // The CNPJ belongs to no client, so a list that joined the clients strictly would drop this
    // row.
    runScript("insert into dbo.transportadora_cliente_restricao (sig_transportadora, cnpj_pagador, "
              "id_cliente_comprovante_regra) values ('TSX', '99888777000166', 0)");
    auto& tela = abreCarrier(QStringLiteral("TSX"));
    TFCadTransportadoraClienteRestricao& restricoes = *tela.RestricaoCliente;
    ASSERT_EQ(restricoes.Qry->recordCount(), 1) << "listed although no client has that CNPJ";

    ASSERT_TRUE(restricoes.Alterar->isEnabled());
    user::click(restricoes.Alterar);
    EXPECT_FALSE(restricoes.Edit(QStringLiteral("CNPJ_PAGADOR"))->isEnabled());
    // Writes to the dataset directly, going round the disabled edit. After Gravar the rule has
    // gone from 0 to 5, but the client must still be 99888777000166 and not kAcme.
    restricoes.Qry->fieldByName(QStringLiteral("CNPJ_PAGADOR")).setValue(kAcme);
    restricoes.cbbRegra->setCurrentIndex(restricoes.cbbRegra->findData(5));
    user::click(restricoes.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(linha("select cnpj_pagador || '|' || id_cliente_comprovante_regra from dbo.transportadora_cliente_restricao "
                    "where sig_transportadora = 'TSX'"),
              "99888777000166|5");

    hook.answerNextMessage(QMessageBox::Yes);
    user::click(restricoes.Excluir);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.transportadora_cliente_restricao "
                                   "where sig_transportadora = 'TSX'"))
                  .toInt(),
              0);
}

TEST_F(TransportadoraTest, ServicesOfAClientAreRestrictedOnlyWhenOneIsChosen)
{
    semeia(QStringLiteral("TSX"));
    auto& tela = abreCarrier(QStringLiteral("TSX"));
    TFCadTransportadoraClienteRestricao& restricoes = *tela.RestricaoCliente;
    // string_agg over no rows is null; coalesce makes it an empty string, so "no restricted
    // service" can be compared like any other result. One service reads as the CNPJ, a colon and
    // the service id.
    const auto restritos = [this] {
        return linha("select coalesce(string_agg(cnpj_pagador || ':' || id_servico, ','), '') "
                     "from dbo.transportadora_cliente_restricao_servico where sig_transportadora = 'TSX'");
    };

    user::click(restricoes.ADICIONA2);
    EXPECT_TRUE(hook.messages().isEmpty()) << "without a client nothing is asked nor added";
    user::click(restricoes.EXCLUIR2);
    // value(0) gives an empty string when there are no messages, so a missing message fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(hook.messages().value(0), QStringLiteral("Selecione um registro para excluir!"));
    hook.clear();

    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kAcme);
    user::click(&restricoes, QStringLiteral("SB_PesqCnpjServico"));
    ASSERT_GT(restricoes.cbbServico->count(), 0) << "the client's services are offered";
    user::click(restricoes.ADICIONA2);
    EXPECT_EQ(hook.messages().value(0), QStringLiteral("Selecione um serviço do cliente.")) << "none chosen";
    EXPECT_EQ(restritos(), QString());
    // The refused attempt also clears the client, which is why the client is looked up again
    // before the next one.
    EXPECT_TRUE(restricoes.EdtCnpjServico->text().isEmpty());

    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kAcme);
    user::click(&restricoes, QStringLiteral("SB_PesqCnpjServico"));
    restricoes.cbbServico->setCurrentIndex(0);
    // Takes the part of the item before the first " - ", which is the id_servico expected in the
    // table.
    const QString servico = restricoes.cbbServico->currentText().section(QStringLiteral(" - "), 0, 0);
    user::click(restricoes.ADICIONA2);
    EXPECT_EQ(restritos(), kAcme + QStringLiteral(":") + servico);
    EXPECT_EQ(restricoes.QryServicos->recordCount(), 1);

    user::click(restricoes.EXCLUIR2);
    EXPECT_EQ(restritos(), QString());
    EXPECT_EQ(restricoes.QryServicos->recordCount(), 0);
}

TEST_F(TransportadoraTest, ExceptionsTabKeysOneScreenToTheCarrierShown)
{
    semeia(QStringLiteral("TSX"));
    auto& tela = abreCarrier(QStringLiteral("TSX"));
    // The exceptions screen is read only after its tab has been shown.
    tela.pgCtrl->setCurrentWidget(tela.tsExcecao);
    ASSERT_NE(tela.Excecao, nullptr);
    TFCadTransportadoraExcecaoTipoEmbarque* primeira = tela.Excecao;
    // Already in Insert, so the route below is filled in without a click on Incluir first.
    EXPECT_EQ(primeira->Qry->state(), korv::db::DatasetState::Insert) << "a carrier without exceptions starts one";
    EXPECT_EQ(primeira->Qry->fieldByName(QStringLiteral("TIPO_EMBARQUE")).asString(), "C");
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesSiglaAerea"), QStringLiteral("GRU"));
    user::click(primeira, QStringLiteral("SB_Pesq_SIG_ORIGEM"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesSiglaAerea"), QStringLiteral("GIG"));
    user::click(primeira, QStringLiteral("SB_Pesq_SIG_DESTINO"));
    user::click(primeira->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();

    tela.pgCtrl->setCurrentWidget(tela.tsCadastro);
    // Leaving the tab and coming back must reuse the screen: same pointer, a single child of that
    // type, and one record for the exception just saved.
    tela.pgCtrl->setCurrentWidget(tela.tsExcecao);
    EXPECT_EQ(tela.Excecao, primeira);
    EXPECT_EQ(tela.tsExcecao->findChildren<TFCadTransportadoraExcecaoTipoEmbarque*>().size(), 1);
    EXPECT_EQ(primeira->Qry->recordCount(), 1);
    EXPECT_EQ(linha("select sig_origem || '-' || sig_destino || '|' || tipo_embarque "
                    "from dbo.transportadora_excecao_tipo_embarque where sig_transportadora = 'TSX'"),
              "GRU-GIG|C");
}

}  // namespace
