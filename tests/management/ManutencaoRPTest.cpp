// "Tabelas do RP": the declared actions against the real procedures, the pick-up and delivery
// costs by validity (a clerk's path through the widgets), the checks before a call, the
// percentages kept as fractions and the tabs of the users' settings behind their right.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

#include "management/telas/UAcaoRP.h"
#include "management/telas/UListaVigenciaRP.h"
#include "management/telas/UManutencaoRP.h"
#include "management/telas/UManutencaoRPO.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MaskEdit.h"
#include "tests/management/GestaoFixture.h"
#include "tests/support/AbrePeloMenu.h"
#include "tests/support/ImprimeQString.h"

namespace {

using namespace gestaotest;

// Drives the RP tables screen against the database: a test seeds rows, opens the screen, works its
// widgets and then compares both the messages gathered by hook and the rows left in the tables.
// Every test starts from the state SetUp leaves, so expected strings can list a whole table's
// content. Rows and rights inserted by SQL go in before the screen is opened, because the tests
// expect to find them there. Answers to lookups and questions are queued on hook before the click
// that raises them. Messages pile up in hook until clear(), so a later count may include an
// earlier refusal.
class ManutencaoRPTest : public GestaoTest {
protected:
    // Runs for each test. The base SetUp goes first because runScript and the other helpers used
    // here come from that fixture.
    void SetUp() override
    {
        GestaoTest::SetUp();
        // The cost tables that hang from a validity, such as custo_coleta_entrega, are not named
        // here: the tests rely on their rows going away with the validity, as the refusal cases do
        // when they expect custos() to be 0. Notes are deleted by number, so a test that adds to
        // nota_despacho must stay within 990000 to 990999 or its rows will leak into the sums of
        // other tests. NOVATO may already exist, hence the conflict clause.
        runScript(S("delete from dbo.custo_coleta_entrega_vigencia; delete from dbo.custo_km_rodado_vigencia; "
                    "delete from dbo.custo_imposto_estrutura_vigencia; delete from dbo.custo_imposto_periodo;"
                    "delete from dbo.custo_matriz_prejuizo; delete from dbo.custo_analise_confrete_awb; "
                    "delete from dbo.custo_awb_analise_resultado; delete from dbo.custo_critica_awb; "
                    "delete from dbo.custo_excecao_sigla_competencia_trecho_diferente; "
                    "delete from dbo.custo_excecao_trecho; delete from dbo.custo_carga_valor; "
                    "delete from dbo.custo_zerar_taxas; delete from dbo.grupocliente_usuario_rp; "
                    "delete from dbo.rp_usuario_extracao; update dbo.rp_colunas set enabled = 'S';"
                    "delete from dbo.custo_modal_automatico; delete from dbo.custo_modal_automatico_confretes; "
                    "delete from dbo.custo_classificacao_coleta_consolidada_periodo; delete from dbo.custo_pa_periodo; "
                    "delete from dbo.custo_escolta_mes_periodo; "
                    "delete from dbo.nota_despacho where numero_nd between 990000 and 990999; "
                    "delete from dbo.custo_modal_automatico_hub_transferencia;"
                    "insert into dbo.modulousua (cod_grupoempresa, usuario, nome) values (1, 'NOVATO', 'NOVATO') "
                    "on conflict do nothing;"));
    }
    // Opens the screen by its class name, without passing through the menu and its rights. Tests
    // call it a second time after changing rows or rights, to check what a newly opened screen
    // shows.
    TFManutencaoRP& tela() { return abre<TFManutencaoRP>(S("TFManutencaoRP")); }
    // Inserts a validity directly and returns its generated id. The table name is put into the
    // text because an identifier cannot be a bound parameter, while the date is bound. The date
    // must be written dd/MM/yyyy: any other form gives an invalid QDate.
    int vigencia(const char* tabela, const char* data)
    {
        return valor(S("insert into dbo.%1 (dt_vigencia) values (:d) returning id_vigencia").arg(S(tabela)),
                     {QDate::fromString(S(data), S("dd/MM/yyyy"))})
            .toInt();
    }
    // Replaces the content of an entry by keystrokes. The clearing matters because the value
    // entries open with "0" and the alteration entries hold the selected row's values, to which
    // typed text would otherwise be added.
    void digita(QLineEdit* edit, const QString& texto)
    {
        user::clearText(edit);
        user::typeText(edit, texto);
    }
    // Counts the costs of all validities together, so 0 means that nothing was stored anywhere.
    int custos() { return valor(S("select count(*) from dbo.custo_coleta_entrega")).toInt(); }
    void custoColetaEntregaPelosWidgets(TFManutencaoRP& t);
};

// Every declared action names a procedure that takes each declared parameter (and @TIPO where
// the action has a type), on a tab of the screen.
TEST_F(ManutencaoRPTest, AcoesDeclaradasConferemComOsProcedimentos)
{
    auto& t = tela();
    // Both screens are opened because the list of declarations covers both: handlers that begin
    // with "RPO." have their tab on this one, the others on the RP screen.
    auto& rpo = abre<TFManutencaoRPO>(S("TFManutencaoRPO"));
    for (const AcaoDeclaradaRP& acao : AcoesDeclaradasRP()) {
        SCOPED_TRACE(acao.handler.toStdString());
        // The cast gives the conditional a common type. The two screens are different classes, and
        // with one side already a QWidget reference the other converts to its base without a copy.
        QWidget& dono = acao.handler.startsWith(S("RPO.")) ? static_cast<QWidget&>(rpo) : t;
        EXPECT_NE(dono.findChild<QWidget*>(acao.aba), nullptr);
        // Built just to look up the parameters of the procedure with that name; nothing is
        // executed, so the check changes no data.
        korv::db::StoredProc stored(&main(), acao.procedimento);
        if (!acao.tipo.isEmpty())
            EXPECT_NE(stored.findParam(S("@TIPO")), nullptr);
        for (const QString& parametro : acao.parametros)
            EXPECT_NE(stored.findParam(parametro), nullptr) << parametro.toStdString();
        // Addresses are compared, not contents. If two entries had the same handler, the lookup
        // would return one of them and the loop would fail on the other. This needs the loop
        // variable to stay a reference and both functions to use the same stored list.
        EXPECT_EQ(&AcaoDeclaradaPorHandlerRP(acao.handler), &acao) << "one declaration per handler";
    }
}

// The clerk's path from Tabela > RP: a validity typed, a cost added through the airport lookup
// with the values left at "0" but one, altered in "Alterar Custo", the list exported.
TEST_F(ManutencaoRPTest, CaminhoDoFuncionarioCustoColetaEntrega)
{
    // The right is granted before the menu applies the rights, and the menu is first locked as a
    // whole, so the item can be used because of this grant and not because of its initial state.
    liberaItemMenu(S("Tabela"), S("RP"));
    TFMenuOperacional menu;
    menu.BloqueiaMenus();
    menu.AplicaAcessoMenus();
    // The steps are handed over as a callback because a modal screen holds its caller until it
    // closes: code placed after this call would run too late to touch the widgets.
    EXPECT_TRUE(korvtest::PercorreTelaModalDoMenu<TFManutencaoRP>(menu, hook, S("RP1"), [this](TFManutencaoRP& t) {
        custoColetaEntregaPelosWidgets(t);
    })) << "Tabela > RP shows the screen";
}

// Kept as a void method because the ASSERT macros return from the function they are in, which must
// then return nothing. A failed ASSERT ends these steps, not the test that called them.
void ManutencaoRPTest::custoColetaEntregaPelosWidgets(TFManutencaoRP& t)
{
    EXPECT_EQ(t.windowTitle(), S("Tabelas do RP"));
    EXPECT_EQ(t.PageControl1->currentIndex(), 0);
    EXPECT_EQ(t.ColetaEntrega->QryDetalhe->recordCount(), 0) << "no validity, no costs";

    // Just the digits are typed and the mask supplies the slashes: 01022026 is read as 01/02/2026.
    user::typeText(&t, S("EdtCustoColetaEntregaVigencia"), S("01022026"));
    user::click(&t, S("SpeedButton38"));
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    ASSERT_EQ(t.ColetaEntrega->QryVigencia->recordCount(), 1);

    // The choice is queued first because the lookup opens inside the click; the queued answer
    // picks GRU there and the code comes back into the entry.
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesSiglaAerea"), S("GRU"));
    user::click(t.SB_PesqSiglaAerea);
    EXPECT_EQ(t.EdtSiglaAerea->text(), S("GRU"));
    // The one value typed. The other weight and vehicle entries keep their "0", which is why the
    // stored row below has 12.5000 for ate_5 and 0.0000 for truck, along with the session user as
    // author.
    digita(t.EdtAte5Kg, S("12,50"));
    user::click(t.btnInsCliDoc);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    ASSERT_EQ(t.ColetaEntrega->QryDetalhe->recordCount(), 1);
    EXPECT_EQ(valor(S("select ate_5::text || '/' || truck::text || '/' || usuario from dbo.custo_coleta_entrega")).toString(),
              S("12.5000/0.0000/OPERADOR"));

    // Selecting the row is what fills the "Alteracao" entries, and saving works on that selection.
    // The two checks that follow prove the entries were loaded before one of them is changed.
    user::pickGridRow(t.ColetaEntrega->GridDetalhe, 0);
    EXPECT_EQ(t.EdtSigAereaAlteracao->text(), S("GRU"));
    EXPECT_EQ(t.EdtAte5KgAlteracao->text(), S("12,50"));
    // Truck is changed alone, from 0 to 300; the rest of the row is sent back as loaded.
    digita(t.EdtTruckAlteracao, S("300"));
    user::click(t.btnSalvarSigla);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(valor(S("select truck::int from dbo.custo_coleta_entrega")).toInt(), 300);

    // Queued before the export because the message appears while the menu action runs. "No"
    // declines what it offers, and the exported text is then read from the clipboard.
    hook.answerMessageContaining(S("Planilha gravada"), QMessageBox::No);
    // The action is found by position, so the export must stay the first item of this popup menu.
    t.MenuCustoColetaEntrega->actions().first()->trigger();
    // Rows end with a line feed and columns are split by tabs. Skipping empty parts drops the
    // piece after a final line feed, so the count is exactly one title line plus the data rows.
    const QStringList linhas = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 2) << "titles and the one row of the validity";
    EXPECT_TRUE(linhas[0].startsWith(S("Sig. Aérea\tData Inclusão\tAté 5 kg"))) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].startsWith(S("GRU\t"))) << linhas[1].toStdString();
}

// Two adds of one code are two rows, newest first among the codes in order, the added row
// current; "Salvar" alters the newest only. Deleting the validity deletes its costs, and the
// reopened list follows the first validity left.
TEST_F(ManutencaoRPTest, DuasInclusoesMaisNovaPrimeiroEExclusaoDaVigencia)
{
    // The two validities get different rows so that a change made under the wrong one shows: GRU
    // with 7 under the old, CGH with 3 and SDU with 4 under the new.
    const int antiga = vigencia("custo_coleta_entrega_vigencia", "01/01/2025");
    const int nova = vigencia("custo_coleta_entrega_vigencia", "01/01/2026");
    runScript(S("insert into dbo.custo_coleta_entrega (sig_aerea, data_inclusao, ate_5, id_vigencia) values "
                "('GRU', '2025-01-02', 7, %1), ('CGH', '2026-01-02', 3, %2), ('SDU', '2026-01-02', 4, %2)")
                  .arg(antiga)
                  .arg(nova));
    auto& t = tela();
    // Rows count from 0 and validities are listed oldest first, so row 1 is the 2026 one. The
    // ASSERT stops the test if that order changes, since all that follows would act on the other
    // validity.
    user::pickGridRow(t.ColetaEntrega->GridVigencia, 1);
    ASSERT_EQ(t.ColetaEntrega->idVigencia(), nova);
    t.EdtSiglaAerea->setText(S("GRU"));
    digita(t.EdtAte5Kg, S("1"));
    user::click(t.btnInsCliDoc);
    // The airport code is not set again: it stays in its entry after the first add, so this second
    // add is GRU once more, with 2 instead of 1.
    digita(t.EdtAte5Kg, S("2"));
    user::click(t.btnInsCliDoc);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // A reference to the dataset itself, used again after reabreDetalhe(), so the list must be
    // reopened in the same object and not in a new one.
    korv::db::Dataset& lista = *t.ColetaEntrega->QryDetalhe;
    EXPECT_EQ(lista.fieldByName(S("ATE_5")).asFloat(), 2.0) << "the added row is current";
    EXPECT_EQ(t.EdtAte5KgAlteracao->text(), S("2,00"));
    // Reads the list as code plus value, for example "GRU2". It walks the dataset to its end and
    // so loses the current row, which is why the checks on the added row come before its first
    // use.
    const auto linhas = [&lista] {
        QStringList l;
        for (lista.first(); !lista.eof(); lista.next())
            l << lista.fieldByName(S("SIG_AEREA")).asString() + QString::number(lista.fieldByName(S("ATE_5")).asFloat());
        return l;
    };
    const QStringList mostradas = linhas();
    EXPECT_EQ(mostradas, (QStringList{S("CGH3"), S("GRU2"), S("GRU1"), S("SDU4")})) << "newest first";
    // The order shown right after the adds must equal the order of a new read; otherwise the rows
    // would jump about the next time the list is opened.
    t.ColetaEntrega->reabreDetalhe();
    EXPECT_EQ(linhas(), mostradas) << "as the list read again";

    // Row 1 of CGH3, GRU2, GRU1, SDU4 is the newer GRU. Saving 9 there must turn 2 into 9 and
    // leave 1 alone, which read by inclusion date gives "1,9". An update by code and validity
    // alone would give "9,9".
    user::pickGridRow(t.ColetaEntrega->GridDetalhe, 1);
    digita(t.EdtAte5KgAlteracao, S("9"));
    user::click(t.btnSalvarSigla);
    EXPECT_EQ(valor(S("select string_agg(ate_5::int::text, ',' order by data_inclusao) from dbo.custo_coleta_entrega "
                      "where id_vigencia = :v and sig_aerea = 'GRU'"),
                    {nova})
                  .toString(),
              S("1,9"));
    EXPECT_EQ(valor(S("select ate_5::int from dbo.custo_coleta_entrega where id_vigencia = :v"), {antiga}).toInt(), 7)
        << "the other validity's row is untouched";

    // Deletes the selected validity, still the new one. The selection then falls on the old
    // validity, whose single row is the GRU with 7.
    user::click(&t, S("SpeedButton39"));
    EXPECT_EQ(valor(S("select count(*) from dbo.custo_coleta_entrega where id_vigencia = :v"), {nova}).toInt(), 0);
    EXPECT_EQ(t.ColetaEntrega->idVigencia(), antiga);
    EXPECT_EQ(t.ColetaEntrega->QryDetalhe->recordCount(), 1);
}

// What is refused before the call, with its message, sending nothing.
TEST_F(ManutencaoRPTest, RecusasAntesDaChamada)
{
    // One refused add: whether a validity exists, what is entered, and the single message
    // expected.
    struct Caso {
        const char* nome;
        bool comVigencia;
        const char* sigla;
        const char* ate5;
        const char* mensagem;
    };
    // Each case spoils one thing and keeps the rest acceptable, so its message can come from no
    // other check. "1,2,3" is filled in but is not a number, and therefore gets the message that
    // names the field instead of the one for empty fields.
    const Caso casos[] = {
        {"sem vigência", false, "GRU", "1", "Cadastre ou selecione uma vigência."},
        {"sem sigla", true, "", "1", "Todos os campos em vermelho devem estar preenchidos!!!"},
        {"valor vazio", true, "GRU", "", "Todos os campos em vermelho devem estar preenchidos!!!"},
        {"valor não numérico", true, "GRU", "1,2,3", "Valor inválido em \"Até 5 kg\"."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Emptied for every case: the first needs no validity at all, and the later ones insert
        // the same date again.
        runScript(S("delete from dbo.custo_coleta_entrega_vigencia"));
        if (caso.comVigencia)
            vigencia("custo_coleta_entrega_vigencia", "01/01/2026");
        // Opened inside the loop, after the validity is inserted or left out, and closed at the
        // end of each round so that no entry or selection passes to the next case.
        auto& t = tela();
        t.EdtSiglaAerea->setText(S(caso.sigla));
        digita(t.EdtAte5Kg, S(caso.ate5));
        hook.clear();
        user::click(t.btnInsCliDoc);
        // The whole list is compared, so a second message after the expected one would also fail.
        EXPECT_EQ(hook.messages(), QStringList{S(caso.mensagem)});
        EXPECT_EQ(custos(), 0);
        t.close();
    }
    runScript(S("delete from dbo.custo_coleta_entrega_vigencia"));
    auto& t = tela();
    // Two kinds of bad date: the bare mask with nothing typed, and a complete one that does not
    // exist in the calendar. Both must give one message and store no validity.
    for (const char* data : {"  /  /    ", "31/02/2026"}) {
        hook.clear();
        digita(t.ColetaEntrega->EdtVigencia, S(data));
        user::click(&t, S("SpeedButton38"));
        EXPECT_EQ(hook.messages().size(), 1) << data;
    }
    EXPECT_EQ(valor(S("select count(*) from dbo.custo_coleta_entrega_vigencia")).toInt(), 0);
}

// Cost per kilometre: the service from the service lookup, the value as typed with the decimal
// comma, listed with the service's description; the delete takes the selected service.
TEST_F(ManutencaoRPTest, CustoKmRodadoPorServico)
{
    vigencia("custo_km_rodado_vigencia", "01/01/2026");
    auto& t = tela();
    // Takes whichever service has the lowest id, so the test depends on no particular service, but
    // the table must have at least one.
    const QString servico = valor(S("select min(id_servico)::text from dbo.servico")).toString();
    // Queues the choice for the service lookup that the next click opens; the lookup must return
    // both the id and the description.
    escolheNaComplexa(servico);
    user::click(t.BitBtn1);
    ASSERT_EQ(t.EdtIDServico->text(), servico);
    EXPECT_FALSE(t.EdtDSServico->text().isEmpty());
    digita(t.EdtValorKM, S("1,75"));
    user::click(t.SpeedButton1);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    korv::db::Dataset& lista = *t.KmRodado->QryDetalhe;
    ASSERT_EQ(lista.recordCount(), 1);
    EXPECT_EQ(lista.fieldByName(S("DS_SERVICO")).asString(), t.EdtDSServico->text());
    EXPECT_EQ(valor(S("select valor_km::text from dbo.custo_km_rodado")).toString(), S("1.7500"));
    // The entries still hold the same service and value, so this click repeats the add and must
    // produce the one message.
    user::click(t.SpeedButton1);
    EXPECT_EQ(hook.messages().size(), 1) << "the same service twice in a validity is refused";
    user::pickGridRow(t.KmRodado->GridDetalhe, 0);
    user::click(t.btnExcCliDoc);
    // An empty list after one delete also shows that the refused second add left no row behind.
    EXPECT_EQ(lista.recordCount(), 0);
}

// A percentage typed "12,5" is stored 0.125 and listed "12,50" again; the band is deleted by
// its revenue limit.
TEST_F(ManutencaoRPTest, PercentualGuardadoComoFracao)
{
    vigencia("custo_imposto_estrutura_vigencia", "01/01/2026");
    auto& t = tela();
    // Typed with a dot for thousands and a comma for decimals, the form the entries must accept.
    // This amount is money and is not divided like the two percentages after it.
    digita(t.EdtFaturamentoAte, S("20.000,00"));
    digita(t.EdtEstrutura, S("12,5"));
    digita(t.EdtImpostos, S("3,65"));
    user::click(t.SpeedButton5);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // 12,5 / 100 = 0.1250 and 3,65 / 100 = 0.0365. The total stays 0 because it was not typed: it
    // is an entry of its own and is not the sum of the other two, which would be 0.1615.
    EXPECT_EQ(valor(S("select estrutura::text || '/' || impostos::text || '/' || total::text "
                      "from dbo.custo_imposto_estrutura")).toString(),
              S("0.1250/0.0365/0.0000"));
    user::pickGridRow(t.ImpostoEstrutura->GridDetalhe, 0);
    // The field's display text multiplies the fraction back, 0.125 to "12,50", while the stored
    // value stays a fraction.
    EXPECT_EQ(t.ImpostoEstrutura->QryDetalhe->fieldByName(S("ESTRUTURA")).displayText(), S("12,50"));
    user::click(t.SpeedButton6);
    EXPECT_EQ(valor(S("select count(*) from dbo.custo_imposto_estrutura")).toInt(), 0);
}

// The tax period: the database sums the freight of the notes each group's members pay (sender,
// receiver or third party by the freight terms) issued in the period (whole last day, cancelled
// notes apart), flags above 20,000 and takes the rate of the band in force at the start; a rate
// altered in "Alterar Imposto" is kept as a fraction; a period is refreshed, not doubled;
// deleting one shows the oldest left.
TEST_F(ManutencaoRPTest, PeriodoDeImpostoCalculadoPeloBanco)
{
    // The 2020 validity has one band with the rate 0.5, so a calculation that took the wrong
    // validity would show 50,00 instead of 8,00.
    const int antiga = vigencia("custo_imposto_estrutura_vigencia", "01/01/2020");
    const int atual = vigencia("custo_imposto_estrutura_vigencia", "01/01/2026");
    // Three notes count for ACM: 15000 paid by the sender, 6000 by the receiver late on the last
    // day, and 1000 by the third party, 22000 in all. That is above the 10000 band and within the
    // 50000 one, hence 0.08. The 50000 note is paid by another client, one 90000 note is cancelled
    // and the other falls on the day after the period; counting any of them would change the total
    // and the band.
    runScript(S("insert into dbo.custo_imposto_estrutura (id_vigencia, faturamento_ate, impostos) values "
                "(%1, 999999, 0.5), (%2, 10000, 0.05), (%2, 50000, 0.08), (%2, 100000, 0.12);"
                "update dbo.grupocliente set rp_atualiza_imposto = (sigla = 'ACM');"
                "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, data_emissao, status, cif_fob, "
                "rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, ter_cod_cnpj_cpf, valor_tot_frete_nd) values "
                "(1, 990001, '2031-03-01 08:00', 'L', 'C', '11222333000181', null, null, 15000),"
                "(1, 990002, '2031-03-31 23:30', 'E', 'F', '00000000000191', '11222333000262', null, 6000),"
                "(1, 990003, '2031-03-10', 'L', 'T', '00000000000191', null, '11222333000181', 1000),"
                "(1, 990004, '2031-03-12', 'L', 'F', '11222333000181', '00000000000191', null, 50000),"  // paid by another
                "(1, 990005, '2031-03-15', 'C', 'C', '11222333000181', null, null, 90000),"
                "(1, 990006, '2031-04-01', 'L', 'C', '11222333000181', null, null, 90000);")
                  .arg(antiga)
                  .arg(atual));
    auto& t = tela();
    hook.clear();
    user::click(t.SpeedButton27);
    EXPECT_EQ(hook.messages(), QStringList{kCamposVermelhosRP}) << "blank dates count as not filled";
    user::typeText(t.EdtPeriodoInicial, S("01032031"));
    user::typeText(t.EdtPeriodoFinal, S("31032031"));
    user::click(t.SpeedButton27);
    // The same period is calculated twice on purpose. The list must keep one period, and the
    // single message counted next is still the one from the blank dates, as hook was not cleared.
    user::click(t.SpeedButton27);
    ASSERT_EQ(hook.messages().size(), 1) << msgs();
    ASSERT_EQ(t.ImpostoCliente->QryVigencia->recordCount(), 1) << "the period is refreshed";
    korv::db::Dataset& linhas = *t.ImpostoCliente->QryDetalhe;
    ASSERT_EQ(linhas.recordCount(), 1) << "only the groups whose tax the analysis updates";
    EXPECT_EQ(linhas.fieldByName(S("SIGLA_GRUPO_CLIENTE")).asString(), S("ACM"));
    EXPECT_EQ(linhas.fieldByName(S("TOTAL")).asCurrency().toText(2), S("22.000,00"))
        << "the notes its members pay: the sender's, the receiver's or the third party's, by the freight terms";
    EXPECT_EQ(linhas.fieldByName(S("IMPOSTO")).displayText(), S("8,00"));
    EXPECT_EQ(linhas.fieldByName(S("FATURAMENTO_ACIMA_20_MIL")).asString(), S("SIM"));
    EXPECT_EQ(linhas.fieldByName(S("USUARIO")).asString(), S("OPERADOR"));

    // Selecting the row loads its group into the alteration entry, and the new rate is saved for
    // that group: 12,5 is stored as 0.1250.
    user::pickGridRow(t.ImpostoCliente->GridDetalhe, 0);
    EXPECT_EQ(t.EdtGrupoAlterarImposto->text(), S("ACM"));
    digita(t.EdtAlterarImposto, S("12,5"));
    user::click(t.btnsalvar);
    EXPECT_EQ(valor(S("select imposto::text from dbo.custo_imposto_grupo_cliente")).toString(), S("0.1250"));

    user::clearText(t.EdtPeriodoInicial);
    // February has no notes, so its total is 0,00. Being older than March, it also tells which
    // period is selected afterwards: 0,00 means the oldest, 22.000,00 would mean the other.
    user::typeText(t.EdtPeriodoInicial, S("01022031"));
    user::clearText(t.EdtPeriodoFinal);
    user::typeText(t.EdtPeriodoFinal, S("28022031"));
    user::click(t.SpeedButton27);
    ASSERT_EQ(t.ImpostoCliente->QryVigencia->recordCount(), 2);
    EXPECT_EQ(t.ImpostoCliente->QryDetalhe->fieldByName(S("TOTAL")).asCurrency().toText(2), S("0,00"))
        << "the oldest period is selected after the calculation";
    // Removes the selected period, February. March must still have its 22.000,00, which shows that
    // the delete took the rows of one period and not of both.
    user::click(t.SpeedButtonExcluir);
    ASSERT_EQ(t.ImpostoCliente->QryVigencia->recordCount(), 1);
    EXPECT_EQ(t.ImpostoCliente->QryDetalhe->fieldByName(S("TOTAL")).asCurrency().toText(2), S("22.000,00"));
}

// The rule tabs: an add with the entries as the screen opens sends their first choices ("EMPATE",
// "EMPATE", "S"; the leg flags "N"), a radio turned sends the other letter, the delete removes the
// selected row by its key.
TEST_F(ManutencaoRPTest, RegrasIncluidasEExcluidas)
{
    // All the entries are filled before the loop, as each case does nothing but click. The combos,
    // radios and flags are left as the screen opens, so the stored letters are their defaults.
    auto& t = tela();
    t.EdtMatrizAnalise->setText(S("ABC123"));
    t.EdtMatrizCriticaAWB->setText(S("XYZ"));
    t.EdtExcecaoSiglaTrechoOrigem->setText(S("GRU"));
    t.EdtExcecaoSiglaTrechoDestino->setText(S("GRU"));
    t.EdtExcecaoTrechoOrigem->setText(S("GRU"));
    t.EdtExcecaoTrechoDestino->setText(S("GRU"));
    // One rule tab: its add and delete buttons, its list, and a query that joins the key columns
    // of its rows into one text.
    struct Caso {
        const char* incluir;
        const char* excluir;
        ListaRP* lista;
        QGroupBox* radio;  // turned before the second add (null: one add)
        const char* linhas;
    };
    const Caso casos[] = {
        {"SpeedButton4", "SpeedButton7", &t.ListaMatrizPrejuizo, nullptr,
         "select string_agg(awb_matriz || awb2_matriz || prejuizo, ',') from dbo.custo_matriz_prejuizo"},
        {"SpeedButton8", "SpeedButton9", &t.ListaAnaliseConfrete, nullptr,
         "select string_agg(matriz || analise_confrete, ',') from dbo.custo_analise_confrete_awb"},
        {"SpeedButton10", "SpeedButton11", &t.ListaAwbAnalise, nullptr,
         "select string_agg(matriz || analise_resultado_awb, ',') from dbo.custo_awb_analise_resultado"},
        {"SpeedButton12", "SpeedButton13", &t.ListaCriticaAwb, nullptr,
         "select string_agg(matriz || critica_awb, ',') from dbo.custo_critica_awb"},
        {"SpeedButton14", "SpeedButton15", &t.ListaExcecaoSiglaTrecho, nullptr,
         "select string_agg(sigla_origem || sigla_destino || aplica_trecho_inverso || zero_confretes, ',') "
         "from dbo.custo_excecao_sigla_competencia_trecho_diferente"},
        {"SpeedButton16", "SpeedButton17", &t.ListaExcecaoTrecho, nullptr,
         "select string_agg(sigla_origem || sigla_destino || aplica_trecho_inverso || zero_confretes, ',') "
         "from dbo.custo_excecao_trecho"},
    };
    // Runs parallel to casos, so both must be kept in the same order. The first text is the two
    // matrices EMPATE and EMPATE followed by S; GRUGRUNN is origin, destination and two flags at
    // N.
    const char* esperados[] = {"EMPATEEMPATES", "NNS", "ABC123S", "XYZS", "GRUGRUNN", "GRUGRUNN"};
    int i = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.incluir);
        user::click(&t, S(caso.incluir));
        ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
        EXPECT_EQ(valor(S(caso.linhas)).toString(), S(esperados[i++]));
        EXPECT_EQ(caso.lista->Qry->recordCount(), 1);
        // The delete takes its key from the selected row, so a row must be picked first.
        user::pickGridRow(caso.lista->Grid, 0);
        user::click(&t, S(caso.excluir));
        EXPECT_EQ(caso.lista->Qry->recordCount(), 0);
        // string_agg over no rows gives null, so this proves that the table itself is empty and
        // not just the list on screen.
        EXPECT_TRUE(valor(S(caso.linhas)).isNull());
    }
    // Changes the letter sent to N and the second matrix to RENT.BOA, which together are stored as
    // EMPATERENT.BOAN.
    user::click(t.RGPrejuizo->findChild<QRadioButton*>(S("RGPrejuizoNao")));
    t.CBMatriz2->setCurrentText(S("RENT.BOA"));
    user::click(&t, S("SpeedButton4"));
    EXPECT_EQ(valor(S("select awb_matriz || awb2_matriz || prejuizo from dbo.custo_matriz_prejuizo")).toString(),
              S("EMPATERENT.BOAN"));
    // Adds the same pair again. The list must keep one row, and the refusal must reach the user as
    // one message.
    user::click(&t, S("SpeedButton4"));
    EXPECT_EQ(hook.messages().size(), 1) << "the same pair twice is refused by the database";
    EXPECT_EQ(t.ListaMatrizPrejuizo.Qry->recordCount(), 1);

    hook.clear();
    // The destination still holds GRU, so having one of the two codes is not enough. The exact
    // message shows that the check was made by the screen.
    t.EdtExcecaoTrechoOrigem->clear();
    user::click(&t, S("SpeedButton16"));
    EXPECT_EQ(hook.messages(), QStringList{S("Informe as siglas de origem e destino.")});
}

// "Carga Valor" keeps one value; the zeroed charges take a service from the lookup and list the
// flags as "SIM"/"NÃO".
TEST_F(ManutencaoRPTest, CargaValorEZerarTaxas)
{
    auto& t = tela();
    // Two valid values in a row: the second must replace the first, so the table ends with 2000
    // alone and not with "1500,2000" or similar.
    for (const char* valorTexto : {"1.500,50", "2000"}) {
        digita(t.EdtCargaValor, S(valorTexto));
        user::click(&t, S("SpeedButton26"));
    }
    digita(t.EdtCargaValor, S("abc"));
    user::click(&t, S("SpeedButton26"));
    // Comparing the whole list also shows that the two valid saves before it raised no message.
    EXPECT_EQ(hook.messages(), QStringList{S("Valor inválido em \"Carga Valor\".")});
    EXPECT_EQ(valor(S("select string_agg(carga_valor::int::text, ',') from dbo.custo_carga_valor")).toString(), S("2000"));
    EXPECT_EQ(t.ListaCargaValor.Qry->recordCount(), 1);

    hook.clear();
    user::click(&t, S("SpeedButton44"));
    EXPECT_EQ(hook.messages(), QStringList{S("Informe o serviço.")});
    const QString servico = valor(S("select min(id_servico)::text from dbo.servico")).toString();
    escolheNaComplexa(servico);
    user::click(&t, S("BitBtn24"));
    EXPECT_EQ(t.EdtCustoZerarTaxasServico->text(), servico);
    // First add with both flags off, then a second one with the delivery flag on. The same service
    // is accepted twice here because the flags differ, and the list then has two rows.
    user::click(&t, S("SpeedButton44"));
    user::click(t.ChkZerarTxEntrega);
    user::click(&t, S("SpeedButton44"));
    korv::db::Dataset& lista = *t.ListaZerarTaxas.Qry;
    ASSERT_EQ(lista.recordCount(), 2);
    lista.first();
    EXPECT_EQ(lista.fieldByName(S("ZERAR_TX_COLETA")).asString() + lista.fieldByName(S("ZERAR_TX_ENTREGA")).asString(),
              S("NÃONÃO"));
    // Row 0 is the one with both flags off. After the delete the row left must have the delivery
    // flag at "SIM", so the key used has to tell apart two rows of the same service.
    user::pickGridRow(t.ListaZerarTaxas.Grid, 0);
    user::click(&t, S("SpeedButton45"));
    ASSERT_EQ(lista.recordCount(), 1);
    EXPECT_EQ(lista.fieldByName(S("ZERAR_TX_ENTREGA")).asString(), S("SIM"));
}

// The consolidated classification: no period, no add; a row by the client-group lookup always
// sends "N" as the inverse leg; a new period asks whether to copy: Yes copies the rows of the
// period before it into the new one (listed first), No copies nothing.
TEST_F(ManutencaoRPTest, ClassificacaoConsolidadaComCopiaDoPeriodo)
{
    auto& t = tela();
    user::click(&t, S("SpeedButton22"));
    EXPECT_EQ(hook.messages(), QStringList{S("Cadastre ou selecione um período.")});
    hook.clear();
    // Adds a period and answers the copy question. The answer is queued before the click because
    // the question is raised inside it.
    auto periodo = [&](const char* inicio, const char* fim, QMessageBox::StandardButton copia) {
        digita(t.EdtClassificacaoColetaConsolidadaPeriodoInicio, S(inicio));
        digita(t.EdtClassificacaoColetaConsolidadaPeriodoFim, S(fim));
        hook.answerMessageContaining(S("Deseja copiar"), copia);
        user::click(&t, S("SpeedButton32"));
    };
    periodo("01012026", "31012026", QMessageBox::No);
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesGrupoCliente"), S("ACM"));
    user::click(&t, S("BitBtn7"));
    t.CbClassificacaoColetaConsolidadaFilial->setCurrentText(S("RIO"));
    user::click(t.RGAplicarCustoTransferencia->findChild<QRadioButton*>(S("RGAplicarCustoTransferenciaSim")));
    user::click(&t, S("SpeedButton22"));
    // The one message is the copy question of the January period, as answered questions are
    // recorded too. The add of the row itself must be silent.
    ASSERT_EQ(hook.messages().size(), 1) << msgs();
    // ACM and RIO are followed by S from the radio just turned, N for the half structure cost, and
    // N for the inverse leg.
    EXPECT_EQ(valor(S("select sigla_grupo_cliente || sigla_filial_coleta || aplicar_custo_transferencia || "
                      "aplicar_metade_custo_estrutura || aplicar_trecho_inverso "
                      "from dbo.custo_classificacao_coleta_consolidada")).toString(),
              S("ACMRIOSNN"));

    // Yes copies January's row into February. March is then answered No although February has a
    // row to copy, so the months found are 01 and 02.
    periodo("01022026", "28022026", QMessageBox::Yes);
    periodo("01032026", "31032026", QMessageBox::No);
    EXPECT_EQ(valor(S("select string_agg(to_char(p.periodo_inicio, 'MM'), ',' order by p.periodo_inicio) "
                      "from dbo.custo_classificacao_coleta_consolidada c "
                      "join dbo.custo_classificacao_coleta_consolidada_periodo p on p.seq = c.seq_periodo")).toString(),
              S("01,02")) << "February got January's row, March nothing";
    ASSERT_EQ(t.ClassificacaoConsolidada->QryVigencia->recordCount(), 3);
    // The new period is both listed first and selected: the detail list is March's and therefore
    // empty.
    EXPECT_EQ(t.ClassificacaoConsolidada->QryVigencia->fieldByName(S("PERIODO_INICIO")).asDate(), QDate(2026, 3, 1))
        << "the newest period first";
    EXPECT_EQ(t.ClassificacaoConsolidada->QryDetalhe->recordCount(), 0);
}

// The attendant cost: empty values go as zeros; the database counts the period's days with the
// group's notes, weekdays and weekends apart (a cancelled note and another branch not counted);
// the weekend values of the period follow the period chosen.
TEST_F(ManutencaoRPTest, CustoComAtendenteContaOsDiasDoPeriodo)
{
    // Two weekdays should count: Monday the 3rd once, despite its two notes from different members
    // of the group, and Tuesday the 4th. Saturday the 8th is the one weekend day. Had the
    // cancelled or the RIO note been counted, the weekdays would rise to 3 or 4.
    runScript(S("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, data_emissao, status, "
                "cif_fob, rem_cod_cnpj_cpf) values "
                "(1, 990101, 'SAO', '2031-03-03 09:00', 'L', 'C', '11222333000181'),"   // Monday
                "(1, 990102, 'SAO', '2031-03-03 15:00', 'L', 'C', '11222333000262'),"   // same Monday
                "(1, 990103, 'SAO', '2031-03-04 10:00', 'E', 'C', '11222333000181'),"   // Tuesday
                "(1, 990104, 'SAO', '2031-03-08 10:00', 'L', 'C', '11222333000181'),"   // Saturday
                "(1, 990105, 'SAO', '2031-03-05 10:00', 'C', 'C', '11222333000181'),"   // cancelled
                "(1, 990106, 'RIO', '2031-03-06 10:00', 'L', 'C', '11222333000181'),"   // another branch
                "(1, 990107, 'SAO', '2031-04-01 10:00', 'L', 'C', '11222333000181');")); // after the period
    auto& t = tela();
    digita(t.EdtCustoPAPeriodoIni, S("01032031"));
    digita(t.EdtCustoPAPeriodoFim, S("31032031"));
    user::click(&t, S("SpeedButton31"));
    t.EdtCustoPASigGrupo->setText(S("ACM"));
    t.CbCustoPAFilial->setCurrentText(S("SAO"));
    digita(t.EdtCustoPAValorCusto, S("150,25"));
    user::click(&t, S("SpeedButton3"));
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // In order: revenue, cost, weekend revenue, weekend cost, weekdays with operations and weekend
    // days with operations. Just the cost was typed, so the other three values are 0, and the days
    // are 2 and 1.
    EXPECT_EQ(valor(S("select receita_valor::int || '/' || custo_valor::text || '/' || receita_valor_fds::int || '/' || "
                      "custo_valor_fds::int || '/' || qtd_dias_operacao || '/' || qt_operacoes_periodo_fds "
                      "from dbo.custo_pa")).toString(),
              S("0/150.2500/0/0/2/1"));
    EXPECT_EQ(t.CustoPA->QryDetalhe->recordCount(), 1);

    // Adds the weekend values to the selected period with both entries empty, which is accepted
    // and stored as zeros.
    user::click(&t, S("SpeedButton47"));
    ASSERT_EQ(t.ListaCustoPAFDS.Qry->recordCount(), 1) << "zeros for both empty edits";
    digita(t.EdtCustoPAPeriodoIni, S("01042031"));
    digita(t.EdtCustoPAPeriodoFim, S("30042031"));
    // Adding April selects it, and the weekend list must follow at once, without keeping March's
    // row on screen.
    user::click(&t, S("SpeedButton31"));
    EXPECT_EQ(t.ListaCustoPAFDS.Qry->recordCount(), 0) << "April, the newest period, has none";
    // Periods are listed newest first, so row 1 is March again and its weekend row must come back.
    user::pickGridRow(t.CustoPA->GridVigencia, 1);
    EXPECT_EQ(t.ListaCustoPAFDS.Qry->recordCount(), 1);
    user::pickGridRow(t.ListaCustoPAFDS.Grid, 0);
    user::click(&t, S("SpeedButton46"));
    EXPECT_EQ(t.ListaCustoPAFDS.Qry->recordCount(), 0);
}

// The escort row: values must be numbers (checked first); the database counts the days and the
// taxed kilos per day of the group's notes and those of the group it is consolidated with, and
// prorates the values over the period's days by the days with operations.
TEST_F(ManutencaoRPTest, EscoltaCalculadaPeloBanco)
{
    // Weekdays: 100 + 50 kg on Monday and 30 kg on Tuesday are 180 kg over 2 days, or 90.0 a day.
    // Weekend: 40 kg on one Sunday, or 40.0.
    runScript(S("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, data_emissao, status, "
                "cif_fob, rem_cod_cnpj_cpf, quant_tot_pesotaxado) values "
                "(1, 990201, 'SAO', '2031-03-03 09:00', 'L', 'C', '11222333000181', 100),"  // Monday
                "(1, 990202, 'SAO', '2031-03-03 15:00', 'L', 'C', '11222333000262', 50),"   // same Monday
                "(1, 990203, 'SAO', '2031-03-04 10:00', 'L', 'C', '11222333000181', 30),"   // Tuesday
                "(1, 990204, 'SAO', '2031-03-09 10:00', 'L', 'C', '11222333000181', 40);")); // Sunday
    auto& t = tela();
    digita(t.EdtEscoltaPeriodoIni, S("01032031"));
    digita(t.EdtEscoltaPeriodoFim, S("31032031"));
    user::click(&t, S("SpeedButtonEscoltaPeriodo"));
    t.edtCustoEscoltaMesSiglaGrupoCliente->setText(S("ACM"));
    digita(t.EdtEscoltaValorDespesa, S("3.100,00"));
    // The revenue is still empty, and unlike the attendant cost an empty value is refused here
    // instead of being sent as zero. No row may be stored.
    user::click(&t, S("SpeedButton24"));
    EXPECT_EQ(hook.messages(), QStringList{kCamposVermelhosRP}) << "an empty revenue";
    EXPECT_EQ(valor(S("select count(*) from dbo.custo_escolta_mes")).toInt(), 0);
    digita(t.EdtEscoltaValorReceita, S("620"));
    user::click(&t, S("SpeedButton24"));
    ASSERT_EQ(hook.messages().size(), 1) << msgs();
    // March has 31 days and 3 of them had operations, weekend included: 3100 / 31 x 3 = 300.0 for
    // the expense and 620 / 31 x 3 = 60.0 for the revenue.
    EXPECT_EQ(valor(S("select qt_operacoes_periodo || '/' || kg_peso_taxado_periodo::numeric(10,1) || '/' || "
                      "qt_operacoes_periodo_fds || '/' || kg_peso_taxado_periodo_fds::numeric(10,1) || '/' || "
                      "valor_despesa_calculado_periodo::numeric(10,1) || '/' || "
                      "valor_receita_calculado_periodo::numeric(10,1) from dbo.custo_escolta_mes")).toString(),
              S("2/90.0/1/40.0/300.0/60.0"));
    EXPECT_EQ(t.EscoltaMes->QryDetalhe->recordCount(), 1);
}

// An automatic-modal rule takes its modal from the operation lookup and its confretes as a whole
// number (checked first); a modal removed hides its rules from the lists.
TEST_F(ManutencaoRPTest, ModalAutomaticoPelaPesquisaDeOperacoes)
{
    // Creates its own modal so that the lookup, the description and the later removal depend on no
    // existing operation; the id is kept to choose it and to delete it.
    const int modal = valor(S("insert into dbo.operacao_analise_resultado (ds_analise_resultado, confretar, analise_modal) "
                              "values ('AEREO TESTE', 'S', 'S') returning id_analise_resultado"))
                          .toInt();
    auto& t = tela();
    escolheNaComplexa(QString::number(modal));
    user::click(&t, S("BitBtn4"));
    EXPECT_EQ(t.EdtModalAutomaticoDSModal->text(), S("AEREO TESTE"));
    // A letter in the whole-number entry must stop the add in the screen, with a message naming
    // the field, before a rule is stored.
    user::typeText(t.EdtModalAutomaticoConfretes, S("x"));
    user::click(&t, S("SpeedButton18"));
    EXPECT_EQ(hook.messages(), QStringList{S("Valor inválido em \"Confretes\".")});
    digita(t.EdtModalAutomaticoConfretes, S("2"));
    user::click(&t, S("SpeedButton18"));
    // The hub entries are set directly, id included, instead of through the lookup, which was
    // already exercised by the first rule.
    t.EdtModalAutomaticoHubOrigem->setText(S("GRU"));
    t.EdtModalAutomaticoHubDestino->setText(S("CGH"));
    t.EdtModalAutomaticoHubIDModal->setText(QString::number(modal));
    user::typeText(t.EdtModalAutomaticoHubConfretes, S("1"));
    user::click(&t, S("SpeedButton20"));
    // Still the one message from the letter typed before, so both valid adds were silent.
    ASSERT_EQ(hook.messages().size(), 1) << msgs();
    // The matrix as the screen opens is NNFALSO, followed by 2 confretes. The hub rule has the
    // same matrix, then GRU, CGH and N for the inverse leg.
    EXPECT_EQ(valor(S("select matriz || confretes from dbo.custo_modal_automatico")).toString(), S("NNFALSO2"));
    EXPECT_EQ(valor(S("select matriz || sigla_origem || sigla_destino || aplica_trecho_inverso "
                      "from dbo.custo_modal_automatico_hub_transferencia")).toString(),
              S("NNFALSOGRUCGHN"));
    EXPECT_EQ(t.ListaModalAutomatico.Qry->fieldByName(S("DS_ANALISE_RESULTADO")).asString(), S("AEREO TESTE"));

    runScript(S("delete from dbo.operacao_analise_resultado where id_analise_resultado = %1").arg(modal));
    // The screen is opened again because the lists of the first one were read before the modal was
    // removed.
    auto& outra = tela();
    EXPECT_EQ(outra.ListaModalAutomatico.Qry->recordCount(), 0) << "a rule of a removed modal is not listed";
    EXPECT_EQ(outra.ListaModalHub.Qry->recordCount(), 0);
    EXPECT_EQ(valor(S("select count(*) from dbo.custo_modal_automatico")).toInt(), 1) << "but kept";
}

// The users' settings of the RP: a column of the chosen level toggled, a client group per user,
// the copy to the receiving user, an extraction filter; without the right the database refuses.
TEST_F(ManutencaoRPTest, ConfiguracoesDeUsuariosNoRP)
{
    // Grants the fourth-level right that shows the users' tabs. It goes in before the screen is
    // opened, as the tabs are chosen from the rights at that time.
    runScript(S("insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, "
                "desc_nivel4, enabled_menu) values (1, 'OPERADOR', 'OPERACIONAL', 'Tabela', 'RP', "
                "'Visualiza cadastros de usuários', 'S') on conflict do nothing"));
    auto& t = tela();
    EXPECT_EQ(t.ColunasRP.Qry->recordCount(), 5) << "the board's columns";
    // The trailing space belongs to the item. In a combo that is not editable, setCurrentText
    // changes nothing when no item matches exactly, and the toggle would then fall on another
    // level.
    t.CbNivel->setCurrentText(S("VENDEDOR "));
    user::doubleClickGridRow(t.ColunasRP.Grid, 2);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // SetUp puts every column at S, so the list of those at N is exactly what the double click
    // changed: RECEITA, the third row, for level 1.
    EXPECT_EQ(valor(S("select string_agg(nivel || coluna, ',') from dbo.rp_colunas where enabled = 'N'")).toString(),
              S("1RECEITA"));

    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesUsuario"), S("ADMIN"));
    user::click(&t, S("BitBtn16"));
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesGrupoCliente"), S("ACM"));
    user::click(&t, S("BitBtn15"));
    user::click(&t, S("SpeedButton36"));
    // The receiving user goes in through BitBtn20 and the giving one through BitBtn21. Swapped,
    // the copy would run from NOVATO, who has no groups, and NOVATOACM would not appear.
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesUsuario"), S("NOVATO"));
    user::click(&t, S("BitBtn20"));
    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesUsuario"), S("ADMIN"));
    user::click(&t, S("BitBtn21"));
    user::click(&t, S("btnCopia"));
    EXPECT_EQ(hook.messages(), QStringList{S("Copiado com sucesso!")});
    EXPECT_EQ(valor(S("select string_agg(usuario || sigla_grupocliente, ',' order by usuario) "
                      "from dbo.grupocliente_usuario_rp")).toString(),
              S("ADMINACM,NOVATOACM"));

    korvtest::escolheNaPesquisa(hook, S("TFPesqSimplesUsuario"), S("NOVATO"));
    user::click(&t, S("BitBtn22"));
    // Typed in lower case and stored as S, as the joined text NOVATOS>-10 shows. The sign and the
    // value are separate entries, and the minus belongs to the value.
    user::typeText(t.EdtRPExtracaoPrejuizo, S("s"));
    user::typeText(t.EdtRPExtracaoPorcentSinal, S(">"));
    user::typeText(t.EdtRPExtracaoPorcentValor, S("-10"));
    user::click(&t, S("SpeedButton50"));
    EXPECT_EQ(valor(S("select usuario || prejuizo || res_liq_awb2_porcent_sinal || res_liq_awb2_porcent_valor "
                      "from dbo.rp_usuario_extracao")).toString(),
              S("NOVATOS>-10"));
    user::pickGridRow(t.UsuarioExtracao.Grid, 0);
    user::click(&t, S("SpeedButton51"));
    EXPECT_EQ(t.UsuarioExtracao.Qry->recordCount(), 0);

    // The right is taken away while the screen stays open, so its tabs and grid can still be used.
    // The refusals below must come from the database at each call and not from hidden widgets.
    runScript(S("delete from dbo.acessonivel4menu where usuario = 'OPERADOR' and desc_nivel4 = "
                "'Visualiza cadastros de usuários'"));
    hook.clear();
    user::doubleClickGridRow(t.ColunasRP.Grid, 2);
    EXPECT_EQ(hook.messages().size(), 1) << "the toggle is refused by the database";
    // Calls the copy function straight on the program's connection, without the screen, and the
    // next check writes to the table directly. Both must fail for this user.
    EXPECT_THROW(main().execute(S("select dbo.stored_copia_grupocliente_usuario_rp(1, 'ADMIN', 1, 'NOVATO')")),
                 korv::db::DbError);
    EXPECT_THROW(main().execute(S("delete from dbo.grupocliente_usuario_rp")), korv::db::DbError);
}

// The users' tabs need the right "Visualiza cadastros de usuários".
TEST_F(ManutencaoRPTest, AbasDeUsuariosPeloDireito)
{
    // The first count needs OPERADOR to be without the right. Granting it and opening the screen
    // again must add exactly the three users' tabs, 18 to 21.
    EXPECT_EQ(tela().AbasVisiveis(), 18);
    runScript(S("insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, "
                "desc_nivel4, enabled_menu) values (1, 'OPERADOR', 'OPERACIONAL', 'Tabela', 'RP', "
                "'Visualiza cadastros de usuários', 'S') on conflict do nothing"));
    EXPECT_EQ(tela().AbasVisiveis(), 21);
}

// "Importação de Grupo Empresa": Yes at the template question imports nothing; a cancelled file
// dialog asks nothing more; a sheet with a lower-case header imports (a second import empties
// the staged rows first); a row with an unknown service, ND or group refuses the whole sheet,
// naming its row, and the list stays as it was.
TEST_F(ManutencaoRPTest, ImportacaoDeGrupoClienteDeServicosENds)
{
    // These two tables are not emptied by SetUp, so it is done here. Note 990101 exists in company
    // groups 1 and 2, which makes the number alone ambiguous and forces the import to match by
    // group and number together.
    runScript(S("delete from dbo.grupocliente_servico; delete from dbo.grupocliente_nd;"
                "insert into dbo.grupocliente (sigla, descricao) values ('GA1', 'GRUPO A'), ('GB2', 'GRUPO B') "
                "  on conflict do nothing;"
                "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status) values "
                "  (1, 990101, 'SAO', 'L'), (2, 990101, 'RIO', 'L');"));
    const int servico = valor(S("select min(id_servico) from dbo.servico")).toInt();
    // With no service at all min() is null and becomes 0; stopping here keeps the sheets below
    // from failing for a reason of the test data.
    ASSERT_GT(servico, 0);
    QTemporaryDir pasta;
    // Writes a sheet into the temporary folder and returns its path. The file is closed when the
    // QFile goes out of scope at the return, so its content is on disk before the import reads it.
    // The folder and its files go away with pasta.
    const auto planilha = [&pasta](const char* nome, const QString& conteudo) {
        const QString caminho = pasta.filePath(S(nome));
        QFile arquivo(caminho);
        arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate);
        arquivo.write(conteudo.toUtf8());
        return caminho;
    };
    TFManutencaoRP& rp = tela();
    EXPECT_EQ(rp.TabSheet[20]->findChild<korv::ui::DBGrid*>(S("DBGrid25")), rp.ListaGrupoServico.Grid);
    // Runs one import: clears the messages, queues "No" to the template question and the file to
    // choose, clicks, and returns the last message, or an empty text if there was none. An empty
    // file name stands for a cancelled dialog.
    const auto importa = [this](QPushButton* botao, const QString& arquivo) {
        hook.clear();
        hook.answerMessageContaining(S("Obter modelo"), QMessageBox::No);
        hook.answerNextFileName(arquivo);
        user::click(botao);
        return hook.messages().isEmpty() ? QString() : hook.messages().last();
    };
    const auto grupos = [this](const char* sql) { return valor(S(sql)).toString(); };

    hook.answerMessageContaining(S("Obter modelo"), QMessageBox::Yes);
    user::click(rp.SpeedButton48);
    EXPECT_EQ(hook.messages(), QStringList{S("Obter modelo de planilha de importacão?")}) << "the template only";
    EXPECT_EQ(importa(rp.SpeedButton48, QString()), S("Obter modelo de planilha de importacão?")) << "no file, nothing more";

    // Header and group are in lower case here, while the next sheet uses upper case; both must
    // import.
    const QString servicos = planilha("servicos.csv", S("id_servico;grupocliente\n%1;ga1\n").arg(servico));
    EXPECT_EQ(importa(rp.SpeedButton48, servicos), S("Importação Concluída."));
    EXPECT_EQ(importa(rp.SpeedButton48, planilha("servicos2.csv", S("ID_SERVICO;GRUPOCLIENTE\n%1;GB2\n").arg(servico))),
              S("Importação Concluída."));
    // The same service comes in two sheets, first with GA1 and then with GB2. One row with GB2
    // shows that the import replaces the group of a service instead of adding a second row.
    EXPECT_EQ(rp.ListaGrupoServico.Qry->recordCount(), 1);
    EXPECT_EQ(rp.ListaGrupoServico.Qry->fieldByName(S("SIG_GRUPOCLIENTE")).asString(), S("GB2")) << "the sheet's group replaces";
    EXPECT_NE(importa(rp.SpeedButton48, planilha("ruim.csv", S("ID_SERVICO;GRUPOCLIENTE\n%1;GA1\n%1;ZZZ\n").arg(servico)))
                  .indexOf(S("Linha 3 da planilha: grupo cliente")),
              -1);
    EXPECT_EQ(grupos("select string_agg(sig_grupocliente, ' ') from dbo.grupocliente_servico"), S("GB2"));

    // The same note number in two company groups must give two rows, each with its own client
    // group.
    EXPECT_EQ(importa(rp.SpeedButton49, planilha("nds.csv", S("COD_GRUPOEMPRESA;NUMERO_ND;GRUPOCLIENTE\n1;990101;GA1\n"
                                                                "2;990101;GB2\n"))),
              S("Importação Concluída."));
    EXPECT_EQ(rp.ListaGrupoND.Qry->recordCount(), 2);
    const QString recusa = importa(rp.SpeedButton49, planilha("nds2.csv", S("COD_GRUPOEMPRESA;NUMERO_ND;GRUPOCLIENTE\n"
                                                                             "1;990101;GB2\n3;990101;GA1\n")));
    EXPECT_TRUE(recusa.contains(S("Linha 3 da planilha: ND 990101 do grupo 3"))) << recusa.toStdString();
    EXPECT_EQ(grupos("select string_agg(cod_grupoempresa || ':' || sig_grupocliente, ' ' order by 1) from dbo.grupocliente_nd"),
              S("1:GA1 2:GB2"));
}

}  // namespace
