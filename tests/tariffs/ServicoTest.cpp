// The services hub and the service record as a clerk uses them: the hub's context (client, tariff
// kind, group, models) reaching the screen embedded in it, the options, a service saved with the
// hub's tariff and its switches, the search bringing the hub in line with a service, and the copy
// of a service to another client.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqComplexa.h"
#include "forms/UPesqSimples.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UCadListaOpcaoServico.h"
#include "tariffs/UCadServico.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tariffs/UServicos.h"
#include "tests/tariffs/MotivoTeste.h"
#include "tests/tariffs/ServicosSessao.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// These clients are expected to be in the test database already. The first owns the service "AEREO
// EMERGENCIAL" that the copy tests start from, the second owns "MALOTE BANCARIO", and the third,
// with an 11-digit key, is the client the copies go to.
const QString kCampineira = QStringLiteral("33987654000100");
const QString kBanco = QStringLiteral("60123456000170");
const QString kJose = QStringLiteral("12345678909");

class ServicoTest : public servicostest::ServicosSessaoTest {
protected:
    // The hub's context chosen as a clerk does: client, kind, then the group through its lookup.
    void contexto(const QString& cnpj, const QString& tipo, const QString& grupo)
    {
        // The box is emptied before typing so that the new tax id does not join the old one. The
        // kind is set before the group because the group lookup loads the models that fit the kind
        // shown at that moment.
        user::clearText(hub().edtCnpj);
        user::typeText(hub().edtCnpj, cnpj);
        hub().cbbTpTarifa->setCurrentIndex(hub().cbbTpTarifa->findText(tipo));
        korvtest::escolheNaPesquisa(hook, "TFPesqSimplesGrupoCliente", grupo);
        user::click(hub().SB_PesqGrupoCliente);
    }
    // Opens the service record, option 0 of the hub. Each call creates the screen anew and closes
    // the one before, so a reference from an earlier call must not be used after another.
    TFCadServico& cadastro()
    {
        hub().cbbOpcoesCadServicosClick(0);
        auto* tela = qobject_cast<TFCadServico*>(hub().TelaAtual());
        EXPECT_NE(tela, nullptr);
        return *tela;
    }
    // Reads the model texts in the order the box shows them, so a comparison checks the order and
    // the number of models as well as their names.
    QStringList modelos() const
    {
        QStringList itens;
        for (int i = 0; i < m_hub->cbbModTarifa->count(); ++i)
            itens << m_hub->cbbModTarifa->itemText(i);
        return itens;
    }
    // The next service search picks the service of this key.
    void escolheServico(int id, bool cancela = false)
    {
        korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", QString::number(id), cancela);
    }
    // Finds a service's key by client and description. When there is no such service the empty
    // result converts to 0, which the tests use to tell that nothing was saved or that a delete
    // worked.
    int servico(const QString& cnpj, const QString& descricao)
    {
        return valor(QStringLiteral("select id_servico from dbo.servico where cd_cnpj_cpf = :c and ds_servico = :d"),
                     {cnpj, descricao})
            .toInt();
    }
    int servicosDe(const QString& cnpj)
    {
        return valor(QStringLiteral("select count(*) from dbo.servico where cd_cnpj_cpf = :c"), {cnpj}).toInt();
    }
    // Gives a running count of the dialogs of one class, so a test either knows the total, as with
    // the group lookups of the hub, or compares it with a count taken earlier.
    int dialogos(const char* classe) const { return tarifastest::dialogosMostrados(hook, classe); }
    QString texto(const QString& sql, const QVariantList& valores = {}) { return valor(sql, valores).toString(); }

};

TEST_F(ServicoTest, TheHubKeepsTheClientKindGroupAndModelsOfItsContext)
{
    TFServicos& tela = hub();
    EXPECT_FALSE(tela.pgCtrl->isVisible()) << "no option chosen yet";
    user::typeText(tela.edtCnpj, QStringLiteral("99999999999999"));
    EXPECT_EQ(hook.messages().value(0), "Cliente não encontrado.");
    EXPECT_TRUE(tela.NomeCliente().isEmpty());

    contexto(kBanco, "FRACIONADA", "PAD");
    EXPECT_EQ(tela.NomeCliente(), "BANCO DEMONSTRACAO S.A.");
    EXPECT_EQ(tela.LetraTipoTarifa(), "C");
    EXPECT_EQ(modelos(), QStringList{"1 - TARIFA FRACIONADA PADRAO"});
    // The model number is taken from the text of the chosen item: "1 - TARIFA FRACIONADA PADRAO"
    // gives 1.
    EXPECT_EQ(tela.ObtemContextoTarifa(&tela).modelo, 1);

    // A preset group is taken once without the dialog; the next lookup shows it again, and a
    // cancelled lookup still reloads the models of the group in the box.
    tela.cbbTpTarifa->setCurrentIndex(tela.cbbTpTarifa->findText("RODOVIARIA"));
    tela.PreSelecionaGrupo("ACM");
    user::click(tela.SB_PesqGrupoCliente);
    EXPECT_EQ(tela.Grupo(), "ACM");
    EXPECT_EQ(modelos(), QStringList{"1 - TARIFA RODOVIARIA ACME"});
    tela.cbbTpTarifa->setCurrentIndex(tela.cbbTpTarifa->findText("AEREA"));
    // The result 0 closes the lookup as cancelled. ACM stays in the box, and the models change
    // from the road one to the air one because the kind was changed just before.
    hook.answerDialog("TFPesqSimplesGrupoCliente", 0);
    user::click(tela.SB_PesqGrupoCliente);
    EXPECT_EQ(tela.Grupo(), "ACM");
    EXPECT_EQ(modelos(), QStringList{"1 - TARIFA AEREA ACME"});
    // The two dialogs are the one answered in contexto() and the one just cancelled. The preset
    // ACM lookup between them was resolved without a dialog.
    EXPECT_EQ(dialogos("TFPesqSimplesGrupoCliente"), 2) << "the preset group showed no dialog";

    // Every kind the services store has its item; a letter without one leaves none chosen.
    for (const auto& [letra, item] : {std::pair{"A", "AEREA"}, {"R", "RODOVIARIA"}, {"C", "FRACIONADA"},
                                      {"E", "EXPRESSA"}, {"G", "GENERALIDADE"}, {"X", ""}}) {
        // The pair "X" and "" covers a letter with no item: the box must end up with no text
        // instead of keeping GENERALIDADE from the round before.
        tela.SelecionaTipoTarifa(QString::fromLatin1(letra));
        EXPECT_EQ(tela.cbbTpTarifa->currentText(), QString::fromLatin1(item)) << letra;
    }
    tela.cbbModTarifa->clear();
    hook.clear();
    // With no model in the box the hub first shows its message and then throws Abort, so a caller
    // that needs the context stops there and never receives an incomplete one. The messages are
    // cleared above so that value(0) is this one.
    EXPECT_THROW(tela.ObtemContextoTarifa(&tela), korv::db::Abort);
    EXPECT_EQ(hook.messages().value(0), "Informe o modelo da tarifa!");
}

TEST_F(ServicoTest, EachOptionReplacesTheEmbeddedScreenWhichTakesTheHubsContext)
{
    TFServicos& tela = hub();
    TFCadServico& primeiro = cadastro();
    EXPECT_TRUE(tela.pgCtrl->isVisible());
    // The cast turns the hub's pointer into one to its ContextoServicos base, the type the screen
    // holds, so the comparison tells whether the screen works on this very hub and not on a copy
    // of its values.
    EXPECT_EQ(primeiro.Contexto(), static_cast<ContextoServicos*>(&tela));
    EXPECT_TRUE(tela.TabSheet1->isAncestorOf(&primeiro));
    // isVisibleTo asks whether the button would show if the screen did, so the check does not
    // depend on whether the windows are really on display.
    EXPECT_FALSE(primeiro.Sair->isVisibleTo(&primeiro)) << "the hub closes the screen";
    // A QPointer becomes null when its widget is destroyed, which lets the test watch the old
    // screen go. `primeiro` itself dangles after the next option is opened.
    QPointer<QWidget> anterior = &primeiro;

    tela.cbbOpcoesCadServicosClick(7);
    user::processEvents();
    EXPECT_TRUE(anterior.isNull()) << "the screen embedded before is closed";
    ASSERT_NE(tela.TelaAtual(), nullptr);
    EXPECT_EQ(tela.TelaAtual()->metaObject()->className(), QByteArray("TFCadServicoGeneralidade"));
    EXPECT_EQ(dynamic_cast<TCadListaOpcaoServico*>(tela.TelaAtual())->Contexto(), static_cast<ContextoServicos*>(&tela));

    anterior = &cadastro();
    // The second call replaces the screen returned by the first, although the option is the same.
    // Events are processed before the check so that a deletion put off until then counts.
    TFCadServico& outro = cadastro();
    user::processEvents();
    EXPECT_TRUE(anterior.isNull()) << "the same option again creates the screen anew";
    EXPECT_EQ(tela.TelaAtual(), &outro);
}

TEST_F(ServicoTest, ANewServiceTakesItsDefaultsAndIsSavedWithTheHubsClientAndTariff)
{
    TFCadServico& tela = cadastro();
    EXPECT_FALSE(tela.Copiar->isEnabled()) << "no service shown";
    contexto(kJose, "AEREA", "PAD");
    user::click(tela.Incluir);
    const auto* chaves = tela.findChild<QWidget*>("GB_Opcoes");
    ASSERT_NE(chaves, nullptr);
    // The table lists the expected defaults as text: nine switches on, seven off, and three with
    // "" for a field with no value yet. "" and "False" are different expectations, so an unset
    // field must not be turned into a false one.
    const struct {
        const char* campo;
        const char* valor;  // "" empty
    } padroes[] = {
        {"EXIBIR", "True"}, {"TX_ENTREGA", "True"}, {"LOC_ORIGEM_CAPITAL", "True"}, {"LOC_ORIGEM_INTERIOR", "True"},
        {"LOC_DESTINO_CAPITAL", "True"}, {"LOC_DESTINO_INTERIOR", "True"}, {"LOC_UF", "True"},
        {"EXIBE_PARA_FATURA", "True"}, {"PERMITE_REDESPACHO_VIA_SEDEX", "True"}, {"PREEMISSAO", "False"},
        {"TX_EMERGENCIA", "False"}, {"RECALC_ND_CONFRETE", "False"}, {"TX_EMBALAGEM", "False"},
        {"TX_OUTROS", "False"}, {"TX_KMRODADO", "False"}, {"EXIGE_CTE", "False"}, {"EXIGE_QT_PECAS", ""},
        {"TRATA_COMO_EMERGENCIA", ""}, {"TP_APLICA_LOCAL_COLETA", ""},
    };
    for (const auto& padrao : padroes)
        EXPECT_EQ(tela.Qry->fieldByName(padrao.campo).asString(), padrao.valor) << padrao.campo;
    EXPECT_EQ(tela.Qry->fieldByName("CD_CNPJ_CPF").asString(), kJose);

    // The description is typed in small letters and searched for below as "AEREO NOTURNO", so the
    // test also relies on the screen putting it in capitals.
    user::typeText(tela.Edit("DS_SERVICO"), "aereo noturno");
    // This switch starts as False, so one click must store true. The SQL check below finds it next
    // to preemissao, which was left at its default of false.
    auto* emergencia = user::control<QAbstractButton>(&tela, "DBCk_TX_EMERGENCIA");
    user::click(emergencia);

    // Without a kind, or with a model text that is no number, nothing is saved.
    hub().LimpaTipoTarifa();
    user::click(tela.Gravar);
    EXPECT_EQ(hook.messages().value(0), "Informe o tipo da tarifa!");
    hub().SelecionaTipoTarifa("A");
    // This text does not begin with a number, so no model can be read from it. Being the last item
    // added, it is selected by count() - 1.
    hub().cbbModTarifa->addItem("MODELO SEM NUMERO");
    hub().cbbModTarifa->setCurrentIndex(hub().cbbModTarifa->count() - 1);
    user::click(tela.Gravar);
    EXPECT_EQ(hook.messages().value(1), "Informe o modelo da tarifa!");
    // The refused saves leave the record in inclusion, so the typed description and the clicked
    // switch are still there for the third Gravar, which succeeds without a new Incluir.
    EXPECT_EQ(tela.Acao(), "I") << "the service stays in edit";
    EXPECT_EQ(servico(kCampineira, "AEREO NOTURNO"), 0);

    // The client shown at Gravar is the one the service is saved for.
    hub().SelecionaModelo(1);
    // The record was begun while kJose was the client, and its CD_CNPJ_CPF held that key. Changing
    // the client in the hub now shows that the key is taken again at Gravar.
    user::clearText(hub().edtCnpj);
    user::typeText(hub().edtCnpj, kCampineira);
    user::click(tela.Gravar);
    const int id = servico(kCampineira, "AEREO NOTURNO");
    ASSERT_GT(id, 0);
    // The expected text is A, PAD, 1, then true for emergency, false for preemissao, true for
    // exibir, and "-" for the empty exige_qt_pecas. Without coalesce that null would turn the
    // whole joined text into null.
    EXPECT_EQ(texto("select tp_tarifa || sig_tarifa || mod_tarifa || tx_emergencia || preemissao || exibir || "
                    "coalesce(exige_qt_pecas::text, '-') from dbo.servico where id_servico = :id", {id}),
              "APAD1truefalsetrue-");
    // The key is generated by the database, so the dataset has to take it back after the insert.
    // The delete further down works on this same record.
    EXPECT_EQ(tela.Qry->fieldByName("ID_SERVICO").asInteger(), id);
    EXPECT_TRUE(tela.Copiar->isEnabled());

    user::click(tela.Alterar);
    EXPECT_FALSE(tela.Copiar->isEnabled()) << "not while the service is edited";
    user::click(tela.Cancelar);
    hook.answerMessageContaining("Confirma exclusão?", QMessageBox::Yes);
    user::click(tela.Excluir);
    EXPECT_EQ(servico(kCampineira, "AEREO NOTURNO"), 0);
    EXPECT_EQ(hub().cbbTpTarifa->currentIndex(), -1) << "the hub's kind is cleared after a delete";
}

TEST_F(ServicoTest, TheSearchBringsTheHubInLineWithTheServiceFound)
{
    TFCadServico& tela = cadastro();
    const int malote = servico(kBanco, "MALOTE BANCARIO");
    escolheServico(malote);
    user::click(tela.Pesquisar);
    EXPECT_EQ(tela.Qry->fieldByName("DS_SERVICO").asString(), "MALOTE BANCARIO");
    EXPECT_EQ(hub().cbbTpTarifa->currentText(), "FRACIONADA");
    EXPECT_EQ(hub().Grupo(), "PAD");
    EXPECT_EQ(hub().TextoModelo(), "1 - TARIFA FRACIONADA PADRAO");
    EXPECT_EQ(hub().Cnpj(), kBanco);
    EXPECT_EQ(hub().NomeCliente(), "BANCO DEMONSTRACAO S.A.");
    EXPECT_TRUE(tela.Copiar->isEnabled());

    // A service priced by a surcharge set alone is found in the hub's list too.
    runScript(QStringLiteral("insert into dbo.servico (cd_cnpj_cpf, ds_servico, tp_tarifa, sig_tarifa, mod_tarifa, "
                             "id_modal, cd_modal_cte) select '%1', 'SO GENERALIDADE', 'G', 'PAD', 1, min(id_modal), '02' "
                             "from dbo.operacao_modal")
                  .arg(kJose));
    hub().DefineCnpj(kJose);
    escolheServico(servico(kJose, "SO GENERALIDADE"));
    // The count is taken before the search and compared after it. An equal count means the group
    // was set in the hub without its lookup showing, which would otherwise ask the clerk for a
    // group the service already has.
    const int grupos = dialogos("TFPesqSimplesGrupoCliente");
    user::click(tela.Pesquisar);
    EXPECT_EQ(hub().cbbTpTarifa->currentText(), "GENERALIDADE");
    EXPECT_EQ(hub().LetraTipoTarifa(), "G");
    EXPECT_EQ(hub().Cnpj(), kJose);
    // The two descriptions come from different fields. The first follows id_modal, seeded as the
    // lowest key of operacao_modal, and the second follows cd_modal_cte, seeded as '02'; both read
    // "AÉREO".
    EXPECT_EQ(user::control<QLineEdit>(&tela, "Edt_DsModal")->text(), "AÉREO");
    EXPECT_EQ(user::control<QLineEdit>(&tela, "Edt_DsModalCte")->text(), "AÉREO");
    EXPECT_EQ(dialogos("TFPesqSimplesGrupoCliente"), grupos) << "the service's group is preset";

    // The modal lookup sets the field and its description; cancelled, it empties both.
    user::click(tela.Alterar);
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", "2");
    user::click(user::control<QAbstractButton>(&tela, "SB_PesqModal"));
    EXPECT_EQ(tela.Qry->fieldByName("ID_MODAL").asInteger(), 2);
    EXPECT_EQ(user::control<QLineEdit>(&tela, "Edt_DsModal")->text(), "RODOVIÁRIO");
    hook.answerDialog("TFPesqComplexa", 0);
    user::click(user::control<QAbstractButton>(&tela, "SB_PesqModal"));
    EXPECT_TRUE(tela.Qry->fieldByName("ID_MODAL").isNull());
    EXPECT_TRUE(user::control<QLineEdit>(&tela, "Edt_DsModal")->text().isEmpty());
    // The record is still in edit with its modal emptied. Cancelar drops that change, so the
    // service keeps the modal it was stored with.
    user::click(tela.Cancelar);
}

// Starts each copy test from a service already shown on screen that has a row in a table of its
// own pointing to it. The copy has to carry such dependent rows along, and the unique column of
// that table gives a test a way to make the copy fail halfway.
class CopiaServicoTest : public ServicoTest {
protected:
    void SetUp() override
    {
        ServicoTest::SetUp();
        // The table may outlast a test, so it is created only when missing and then emptied, which
        // keeps the row counts below exact. Its reference to dbo.servico is what ties its rows to
        // a service.
        runScript(QStringLiteral(
            "create table if not exists dbo.servico_satelite_tela (id serial primary key, "
            "  id_servico integer not null references dbo.servico (id_servico) on delete cascade, "
            "  sigla varchar(3), valor varchar(10) unique);"
            "delete from dbo.servico_satelite_tela;"));
        origem = servico(kCampineira, "AEREO EMERGENCIAL");
        // `valor` is left null here. A unique column accepts several nulls, so this row can be
        // copied without a collision, unlike the one the failing test adds.
        runScript(QStringLiteral("insert into dbo.servico_satelite_tela (id_servico, sigla) values (%1, 'GRU');")
                      .arg(origem));
        TFCadServico& tela = cadastro();
        escolheServico(origem);
        user::click(tela.Pesquisar);
        antes = servicosDe(kJose);
    }
    // Copiar: the destination client, then the service whose configuration is copied.
    void copia(bool cancelaServico = false)
    {
        // Both searches open the same dialog class, so the answers are told apart only by their
        // order: the destination client has to be queued first and the service second.
        korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", kJose);
        escolheServico(origem, cancelaServico);
        user::click(static_cast<TFCadServico*>(hub().TelaAtual())->Copiar);
    }
    // `origem` is the key of the service shown and copied. `antes` is the destination client's
    // number of services before the copy, so a test expects antes + 1 after a success and antes
    // otherwise.
    int origem = 0;
    int antes = 0;
};

TEST_F(CopiaServicoTest, TheShownServiceGoesToTheOtherClientWithTheChosenConfiguration)
{
    copia();
    EXPECT_EQ(hook.messages().value(0), "Processo concluído com sucesso.!");
    ASSERT_EQ(servicosDe(kJose), antes + 1);
    const int novo = servico(kJose, "AEREO EMERGENCIAL");
    // The expected text is A, PAD, 1, true, 300 and the note. The weight limit is cast to integer
    // so that its decimals do not appear in the joined text.
    EXPECT_EQ(texto("select tp_tarifa || sig_tarifa || mod_tarifa || tx_emergencia || limite_peso::integer || "
                    "observacao_nd from dbo.servico where id_servico = :id", {novo}),
              "APAD1true300EMBARQUE NO PRIMEIRO VOO");
    EXPECT_EQ(texto("select string_agg(sigla, ',') from dbo.servico_satelite_tela where id_servico = :id", {novo}),
              "GRU");
    // The record screen stays on the source service after the copy; the new service is found only
    // through the other client.
    EXPECT_EQ(static_cast<TFCadServico*>(hub().TelaAtual())->Qry->fieldByName("ID_SERVICO").asInteger(), origem);
}

TEST_F(CopiaServicoTest, CancellingTheSecondSearchCopiesNothing)
{
    copia(true);
    EXPECT_EQ(servicosDe(kJose), antes);
    // Cancelling is not treated as an error: neither the success nor the failure message appears,
    // and the satellite table still holds just the source's row.
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(valor("select count(*) from dbo.servico_satelite_tela").toInt(), 1);
}

TEST_F(CopiaServicoTest, AFailedCopyLeavesNothingBehind)
{
    // Copying this row would store 'UNICO' a second time and break the unique column, so the copy
    // fails in the dependent rows and not in the service itself.
    runScript(QStringLiteral("insert into dbo.servico_satelite_tela (id_servico, sigla, valor) values (%1, 'CNF', 'UNICO');")
                  .arg(origem));
    copia();
    EXPECT_EQ(hook.messages().value(0), "Ocorreu um erro no Processo de Copia.!");
    EXPECT_EQ(servicosDe(kJose), antes) << "the new service goes with the failed copy";
    // The two rows are the source's own, GRU and CNF. A copied GRU row left behind would make
    // three, so the undo has to cover the dependent rows as well as the service.
    EXPECT_EQ(valor("select count(*) from dbo.servico_satelite_tela").toInt(), 2);
}

TEST_F(CopiaServicoTest, OnlyAnOperatorWhoMayIncludeServicesCopiesThem)
{
    // There is no filter on the screen, so the operator loses Incluir on all screens, the service
    // record among them.
    adminExecute(QStringLiteral("update dbo.acessonivel4btn set enabled_btn = 'N' where usuario = :u and desc_btn = 'Incluir'"),
                   {UsuarioLogadoCurto});
    RecarregaDireitosSessao(&main());
    auto* tela = static_cast<TFCadServico*>(hub().TelaAtual());
    // The screen was opened in SetUp under the old rights, so its buttons are worked out again by
    // hand once the session has reloaded them.
    tela->Botoes();
    EXPECT_FALSE(tela->Copiar->isEnabled()) << "a copy is a new service";
    // The searches made in SetUp have already shown dialogs, so the click is judged by the count
    // not growing and not by its being zero. No answers are queued, as no lookup is expected to
    // open.
    const std::size_t antesDialogos = hook.shown().size();
    user::click(tela->Copiar);
    EXPECT_EQ(hook.shown().size(), antesDialogos) << "not even the client lookup opens";
    EXPECT_EQ(servicosDe(kJose), antes);
}

}  // namespace
