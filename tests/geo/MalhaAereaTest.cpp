// The air network as a clerk keeps it: a flight through the real carrier, via and operator
// lookups, the via screen from its button with an airport code and a closing operator, the AWB
// service picked at Gravar, ids of 1000 and above kept by the code lists, and the refusals of
// the record procedures.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include "FuncaoGlobal/USendKey.h"

#include "forms/UComboGeral.h"
#include "forms/UPesqComplexa.h"
#include "geography/UCadMalhaAereaVia.h"
#include "geography/UCadMalhaAereaVoo.h"
#include "geography/UMalhaAereaComum.h"
#include "geography/UPesqSimplesExpedidor.h"
#include "geography/URelOrientacaoEmbarque.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"
#include "tests/geo/GeoFixture.h"

namespace {

using geotest::user::click;

// Drives the flight and via screens through their own buttons and calls the record procedures
// directly by SQL. SetUp empties the air network tables and seeds a small known set, so each test
// may change or delete rows without repairing them. An answer for a dialog is registered first and
// the click that opens the dialog comes after, because the answer runs while that click is still
// being handled. What a screen saved is then read back from the tables, and refusals are checked
// by their message text.
class MalhaAereaTest : public geotest::GeoTest {
protected:
    void SetUp() override
    {
        GeoTest::SetUp();
        todosDireitosNivel3("Tabela", "Embarques");
        // Rows that point to others go first: operators of a flight before flights, and flights
        // before the frequency, equipment and closing lists whose ids they hold. The new lists mix
        // ids below and above 999 (7 and 12 against 1000, 1005 and 2001), so a list that loses
        // digits of an id is caught. The service tables are not emptied, hence their "on conflict
        // do nothing". Service 7301 belongs to carrier CAN from GRU to BSB, the very flight the
        // first test types.
        runScript("delete from dbo.malha_aerea_voo_operador; delete from dbo.malha_aerea_voo;"
                  "delete from dbo.malha_aerea_via_operador; delete from dbo.malha_aerea_via_siglaerea;"
                  "delete from dbo.malha_aerea_frequencia; delete from dbo.malha_aerea_equipamento;"
                  "delete from dbo.malha_aerea_fechamento;"
                  "insert into dbo.malha_aerea_frequencia (id_frequencia, ds_frequencia) values (1005, 'DIARIO'), (7, 'SEMANAL');"
                  "insert into dbo.malha_aerea_equipamento (id_equipamento, cd_equipamento) values (1000, 'B737'), (12, 'A320');"
                  "insert into dbo.malha_aerea_fechamento (id_fechamento, hr_fechamento, cd_modal) values (2001, '06:30', 'A');"
                  "update dbo.malha_aerea_via set hr_sefaz_ini = '07:00', hr_sefaz_fim = '19:00' where sig_via = 'BSB';"
                  "insert into dbo.tarawbexpressavarig (id_servicotransp, sig_transportadora, ds_servico, expresso, "
                  "tp_inativo) values (7301, 'CAN', 'CARGA PROXIMO VOO', false, false) on conflict do nothing;"
                  "insert into dbo.tarawbexpressavarigdetalhe (id_servicotransp, sig_origem, sig_destino, vigencia) "
                  "values (7301, 'GRU', 'BSB', date '2026-01-01') on conflict do nothing;");
    }
    QString matricula(const QString& nome)
    {
        // The cast to text lets the number be compared with strings and pasted into SQL text as it
        // is.
        return valor(QStringLiteral("select matricula::text from dbo.operador where nome = :n"), {nome}).toString();
    }
    void escolheNaComplexa(const QString& texto)
    {
        // The handler runs later, when the dialog opens, so it takes its own copy of the text; a
        // reference to the parameter would be dead by then. It fills search edit 1, searches,
        // confirms and hands back the result the dialog set for itself. A dialog of another type
        // makes the reference cast throw instead of being driven wrongly.
        hook.answerDialog(QStringLiteral("TFPesqComplexa"), [texto](QWidget& dialogo) {
            auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
            geotest::user::typeText(pesquisa.Edt(1), texto, false);
            click(pesquisa.BotaoPesquisa);
            click(pesquisa.btnConfirma);
            return pesquisa.result();
        });
    }
    static void escolheItem(QComboBox* lista, qint64 id)
    {
        // The item is found by the id kept as its data, not by its text, which shows just part of
        // a long id. An id missing from the list gives index -1, which leaves the combo with
        // nothing selected.
        lista->setCurrentIndex(lista->findData(id));
    }
};

TEST_F(MalhaAereaTest, CaminhoDoEmbarqueComViaOperadorEServico)
{
    // One long path on purpose: the via changed in the nested screen, the flight saved with it and
    // the operator added to the saved flight each build on the step before.
    auto& voo = abre<TFCadMalhaAereaVoo>("TFCadMalhaAereaVoo");
    EXPECT_EQ(voo.CB_Equipamento->itemText(voo.CB_Equipamento->findData(1000)), "B737 - (000)")
        << "the text keeps the last three digits";

    click(voo.Incluir);
    // The via screen from its button: an airport code and an operator while the via is changed.
    const QString paulo = matricula("PAULO CONFERENTE");
    // Runs inside the click on SB_CadViaOrigem further down. It queues further answers of its own,
    // one for the via lookup and one for the operator lookup, each just before the button that
    // needs it. The matricula is captured by value because it was read before the screen opened.
    hook.answerDialog("TFCadMalhaAereaVia", [this, paulo](QWidget& tela) {
        auto& via = dynamic_cast<TFCadMalhaAereaVia&>(tela);
        escolheNaComplexa("GRU");
        click(via.Pesquisar);
        click(via.Alterar);
        digita(via.Edit("HR_SEFAZ_INI"), "06:00");
        digita(via.Edt_SiglaAerea, "CGH");
        click(via.Btn_IncluirSigla);
        escolhe("TFPesqSimplesExpedidor", paulo);
        click(via.Responsaveis->Btn_IncluirResponsavel);
        click(via.Gravar);
        click(via.Sair);
        return 1;
    });
    // A disabled button would ignore the click and the via checks below would fail for a
    // misleading reason, so the test stops here instead.
    ASSERT_TRUE(geotest::user::control<QAbstractButton>(&voo, "SB_CadViaOrigem")->isEnabled());
    click(geotest::user::control<QAbstractButton>(&voo, "SB_CadViaOrigem"));
    // Done before the flight is filled in, so a complaint from the via screen is not mistaken for
    // one from the flight.
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();
    // SetUp emptied the airport codes of the vias, so the joined list must be exactly the one code
    // added through the button.
    EXPECT_EQ(valor("select string_agg(sig_siglaaerea, ',') from dbo.malha_aerea_via_siglaerea where sig_via = 'GRU'")
                  .toString(),
              "CGH");
    EXPECT_EQ(valor("select matricula from dbo.malha_aerea_via_operador where sig_via = 'GRU'").toString(), paulo);
    EXPECT_EQ(valor("select hr_sefaz_ini from dbo.malha_aerea_via where sig_via = 'GRU'").toString(), "06:00");

    digita(voo.Edit("SIG_TRANSPORTADORA"), "CAN");
    EXPECT_EQ(voo.Edt_NomeTransportadora->text(), "CIA AEREA NACIONAL DEMONSTRACAO");
    digita(voo.Edit("NR_VOO"), "1234");
    // The origin comes through the lookup button and the destination is typed, so both ways of
    // filling a via are covered in one flight.
    escolheNaComplexa("GRU");
    click(geotest::user::control<QAbstractButton>(&voo, "SB_PesqViaOrigem"));
    digita(voo.Edit("SIG_VIA_DESTINO"), "BSB");
    // 07:00 is what SetUp gave BSB, while GRU was changed to 06:00 above. The different hours show
    // that the edit follows the destination via and not the origin.
    EXPECT_EQ(voo.Edt_SefazIni->text(), "07:00");
    digita(voo.Edit("HR_SAIDA"), "08:10");
    digita(voo.Edit("HR_CHEGADA"), "09:45");
    escolheItem(voo.CB_Frequencia, 1005);
    escolheItem(voo.CB_Equipamento, 1000);
    escolheItem(voo.CB_Fechamento, 2001);
    EXPECT_EQ(voo.Edt_Modalidade->text(), "AÉREO");
    QString escolhido;
    // The picker appears during Gravar, so its answer must be waiting before that click. The
    // chosen text is written to a local variable by reference, which is sound because the handler
    // finishes before this function does.
    hook.answerDialog("TFComboGeral", [&escolhido](QWidget& dialogo) {
        auto& picker = dynamic_cast<TFComboGeral&>(dialogo);
        picker.cbLista->setCurrentIndex(0);
        escolhido = picker.cbLista->currentText();
        click(picker.BtnOk);
        return 1;
    });
    click(voo.Gravar);
    // Browse means the record was posted. If Gravar was refused the dataset would still be in
    // Insert and nothing below could be read, so the test stops and prints the messages.
    ASSERT_EQ(voo.Qry->state(), korv::db::DatasetState::Browse) << mensagens().join('|').toStdString();
    EXPECT_FALSE(escolhido.isEmpty());

    const int id = voo.Qry->fieldByName("ID_VOO").asInteger();
    // Reads the stored row with a separate dataset, so the check does not depend on what the
    // screen's own query holds.
    korv::db::Dataset linha(&main(), "select sig_transportadora, nr_voo, sig_via_origem, sig_via_destino, hr_saida, "
                                     "hr_chegada, id_frequencia, id_equipamento, id_fechamento, id_fechamento_saida_cia, "
                                     "cd_preferencial, id_servico, tp_servico, usua_inclusao from dbo.malha_aerea_voo "
                                     "where id_voo = :id");
    // The field order of the select is the index order used below: 0 to 11 are compared as one
    // list and 13 is the user who added the row.
    linha.setParamValues({id});
    linha.open();
    ASSERT_FALSE(linha.isEmpty());
    QStringList lido;
    for (int i = 0; i < linha.fieldCount(); ++i)
        lido << (linha.field(i).isNull() ? "null" : linha.field(i).asString());
    // The picker showed just a description and an id joined by " - ". The same text is built here
    // in SQL to find which service id was picked, so the test does not depend on the order of the
    // picker's list.
    const QString servico = valor("select id_servicotransp::text from dbo.tarawbexpressavarig where "
                                  "coalesce(ds_servicotransp, ds_servico) || ' - ' || id_servicotransp = :c",
                                  {escolhido})
                                .toString();
    // The closing time for the carrier's departure was never chosen, so it must be stored as null
    // and not as 0 or an empty text. The ids 1005, 1000 and 2001 must arrive with their four
    // digits.
    EXPECT_EQ(lido.mid(0, 12), (QStringList{"CAN", "1234", "GRU", "BSB", "08:10", "09:45", "1005", "1000", "2001", "null",
                                            "False", servico}));
    EXPECT_EQ(lido.at(13), UsuarioLogadoCurto);
    EXPECT_EQ(voo.CB_Equipamento->currentData().toInt(), 1000) << "read back by its id, not by its text";
    // The null just stored has to come back as the list's empty item, not as the first real
    // closing time.
    EXPECT_EQ(voo.CB_FechamentoSaidaCia->currentText(), kItemVazio);
    EXPECT_FALSE(voo.Lbl_Servico->text().isEmpty());

    // A closing operator of the flight, saved at once.
    click(voo.Alterar);
    escolhe("TFPesqSimplesExpedidor", paulo);
    click(voo.Responsaveis->Btn_IncluirResponsavel);
    // Counted while the flight is still being changed and before Cancelar, which proves that the
    // operator's row does not wait for the flight's Gravar.
    EXPECT_EQ(valor("select count(*) from dbo.malha_aerea_voo_operador where id_voo = :id", {id}).toInt(), 1);
    EXPECT_TRUE(voo.Responsaveis->Btn_ExcluirResponsavel->isEnabled());
    click(voo.Cancelar);
}

TEST_F(MalhaAereaTest, GravarSemFrequenciaRecusado)
{
    // With the list empty there is no frequency to choose, so Gravar has to refuse. The rows need
    // no restoring, as SetUp inserts them again for the next test.
    runScript("delete from dbo.malha_aerea_frequencia");
    auto& voo = abre<TFCadMalhaAereaVoo>("TFCadMalhaAereaVoo");
    click(voo.Incluir);
    digita(voo.Edit("SIG_TRANSPORTADORA"), "CAN");
    hook.answerMessageContaining("Informe a Freqüência!", QMessageBox::Ok);
    click(voo.Gravar);
    // Comparing the whole list also proves that no second message, such as a database error,
    // followed the refusal.
    EXPECT_EQ(mensagens(), QStringList{"Informe a Freqüência!"});
    // The record stays open in Insert, so the clerk can complete it without typing the carrier
    // again.
    EXPECT_EQ(voo.Qry->state(), korv::db::DatasetState::Insert);
}

TEST_F(MalhaAereaTest, RecusasDosProcedimentos)
{
    // The duplicates must exist before the table of cases runs: the code CGH and the operator are
    // already tied to GRU. The operator's group is copied from its own row, since group and
    // matricula together identify an operator.
    runScript("insert into dbo.malha_aerea_via_siglaerea values ('GRU', 'CGH');"
              "insert into dbo.malha_aerea_via_operador select 'GRU', cod_grupoempresa, matricula from dbo.operador "
              "where nome = 'PAULO CONFERENTE'");
    const QString paulo = matricula("PAULO CONFERENTE");
    // Each row pairs a call with a piece of the message it must raise. 'cgh' has to clash with the
    // stored 'CGH', so letter case does not let a duplicate through. The same matricula counts as
    // already responsible in group 1 but as not registered in group 2. For times, both an
    // impossible hour ('25:00') and wrong shapes ('8h', '7:5') are refused.
    const struct {
        QString sql;
        QString mensagem;
    } casos[] = {
        {"select * from dbo.stored_iae_malha_aerea_via_siglaerea('I', 'GRU', 'cgh', null, null)", "já está vinculada"},
        {"select * from dbo.stored_iae_malha_aerea_via_siglaerea('I', 'GRU', '', null, null)", "Informe a Sigla Aérea"},
        {"select * from dbo.stored_iae_malha_aerea_via_siglaerea('I', 'GRU', 'ZZZ', null, null)", "não cadastrada"},
        {"select * from dbo.stored_iae_malha_aerea_via_operador('I', 'GRU', 1, " + paulo + ")", "já é responsável"},
        {"select * from dbo.stored_iae_malha_aerea_via_operador('I', 'GRU', 2, " + paulo + ")", "não cadastrado"},
        {"select * from dbo.stored_iae_malha_aerea_via('A', 'GRU', 'VIA', '25:00', null, null, null, null, null, null)",
         "Hora SEFAZ Inicial inválida"},
        {"select * from dbo.stored_iae_malha_aerea_via_transportadora('I', 'GRU', 'CAN', '8h', null, null, '08:00')",
         "Hora final do expediente inválida"},
        {"select * from dbo.stored_iae_malha_aerea_fechamento('I', 0, '7:5', 'A', null, null, null)", "Hora inválida"},
    };
    for (const auto& caso : casos) {
        try {
            // Reaching the next line means that the procedure accepted the call. That is reported
            // with its SQL and the loop goes on, so one run shows every case that fails.
            main().queryValue(caso.sql);
            ADD_FAILURE() << "accepted: " << caso.sql.toStdString();
        } catch (const std::exception& erro) {
            EXPECT_TRUE(QString::fromUtf8(erro.what()).contains(caso.mensagem)) << erro.what();
        }
    }
    // A new frequency and closing time take numbers beyond the ones typed in.
    EXPECT_GT(main().queryValue("select ret_id_frequencia from dbo.stored_iae_malha_aerea_frequencia('I', 0::smallint, 'NOVA', "
                                "null, null, null)")
                  .toInt(),
              0);
}

TEST_F(MalhaAereaTest, ListaDeCodigosGuardaOIdInteiro)
{
    QComboBox lista;
    // The last argument puts the empty item at index 0. The rows follow by code, A320 (12) and
    // then B737 (1000), so the order of the list is not the order of the ids.
    PreencheListaCodigos(&lista, "select id_equipamento, cd_equipamento from dbo.malha_aerea_equipamento order by 2", true);
    EXPECT_EQ(lista.itemText(0), kItemVazio);
    SelecionaCodigo(&lista, 1000);
    EXPECT_EQ(CodigoSelecionado(&lista).toInt(), 1000);
    SelecionaCodigo(&lista, QVariant());
    EXPECT_TRUE(CodigoSelecionado(&lista).isNull()) << "null selects the empty item";
    SelecionaCodigo(&lista, 12);
    // 12 is selected first so that the failed choice of 999 has a visible selection to leave
    // alone.
    SelecionaCodigo(&lista, 999);
    EXPECT_EQ(CodigoSelecionado(&lista).toInt(), 12) << "an id not listed keeps the selection";
}

TEST_F(MalhaAereaTest, PesquisaDeExpedidorFiltraPorGrupoNumerico)
{
    hook.answerDialog("TFPesqSimplesExpedidor", [this](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqSimplesExpedidor&>(dialogo);
        click(pesquisa.BotaoPesquisa);
        // The unfiltered count is kept as the reference for the last search, so the test does not
        // depend on how many operators the database holds.
        const int todos = pesquisa.QrySelecao->recordCount();
        EXPECT_GE(todos, 3);
        geotest::user::typeText(pesquisa.EdtGrupo, "abc");
        hook.answerMessageContaining("Informe o código numérico do grupo empresa.", QMessageBox::Ok);
        click(pesquisa.BotaoPesquisa);
        // Emptied first so that the edit holds "9" alone and not "abc9", which would be refused
        // again.
        geotest::user::clearText(pesquisa.EdtGrupo);
        geotest::user::typeText(pesquisa.EdtGrupo, "9");
        click(pesquisa.BotaoPesquisa);
        EXPECT_EQ(pesquisa.QrySelecao->recordCount(), 0);
        geotest::user::clearText(pesquisa.EdtGrupo);
        click(pesquisa.BotaoPesquisa);
        // An empty group must lift the filter completely: the count returns to that of the first
        // search after group 9 had found none.
        EXPECT_EQ(pesquisa.QrySelecao->recordCount(), todos);
        click(pesquisa.btnFechar);
        return 0;
    });
    // A leftover value is planted so that the register found empty afterwards was really emptied
    // by the closing dialog.
    RetornoPesquisa1 = "X";
    AbreFormularioPorNome("TFPesqSimplesExpedidor", true);
    EXPECT_TRUE(RetornoPesquisa1.isEmpty()) << "Cancela empties the registers";
    EXPECT_TRUE(mensagens().contains("Informe o código numérico do grupo empresa."));
}

TEST_F(MalhaAereaTest, PlanilhaCanceladaNaoPedeNada)
{
    auto& voo = abre<TFCadMalhaAereaVoo>("TFCadMalhaAereaVoo");
    hook.answerDialog("TFRelOrientacaoEmbarque", [](QWidget& dialogo) {
        auto& opcoes = dynamic_cast<TFRelOrientacaoEmbarque&>(dialogo);
        click(opcoes.Btn_Cancelar);
        return opcoes.result();
    });
    ASSERT_TRUE(voo.Btn_Planilha->isEnabled());
    click(voo.Btn_Planilha);
    // The caller reads this word to tell a cancelled options dialog from one with an origin
    // chosen.
    EXPECT_EQ(RetornoPesquisa1, "CANCELAR") << hook.unanswered().size();
    EXPECT_TRUE(mensagens().isEmpty()) << "no request, so no error";
}

// The screens' way of answering a dialog of their own: "[Return]" sent from a timer presses its
// default button.
TEST_F(MalhaAereaTest, EnterDeUmTimerPressionaOBotaoPadrao)
{
    // The dialog frees itself when closed.
    QPointer<TFRelOrientacaoEmbarque> dialogo = new TFRelOrientacaoEmbarque;
    // The pointer above turns null once the dialog is destroyed, so each later use tests it first;
    // a plain pointer could not tell.
    dialogo->show();
    dialogo->Edt_Origem->setFocus();
    geotest::user::typeText(dialogo->Edt_Origem, "gru", false);
    // Emptied so that the "GRU" checked at the end can come only from this dialog's OK. It was
    // typed as "gru", so the value is also turned to capitals.
    RetornoPesquisa1.clear();
    TSendKey enter;
    enter.Keys = "[Return]";
    enter.TitleText = "orientação de embarque";
    // A delay of 0 does not run the key at once but queues it for the event loop, so it is sent
    // during the rounds below. Giving the sender as context ties the call to its life.
    QTimer::singleShot(0, &enter, &TSendKey::execute);
    // At most 20 rounds of events, so a key that never arrives fails the test instead of hanging
    // it. The null test comes before isVisible because the dialog may already be gone.
    for (int i = 0; i < 20 && dialogo && dialogo->isVisible(); ++i)
        geotest::user::processEvents();
    EXPECT_TRUE(!dialogo || !dialogo->isVisible());
    EXPECT_EQ(RetornoPesquisa1, "GRU") << "OK, the default button, was pressed";
    EXPECT_EQ(RetornoPesquisa2, "T");
}

}  // namespace
