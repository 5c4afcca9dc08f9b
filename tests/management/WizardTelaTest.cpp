// The management report wizard through its screen against the stand-in report service: the
// production report chosen, every column marked, the payer picked in the client lookup, and the
// zip's sheet against a direct sum over the dispatch notes; the operational RPO through the same
// steps; the AWB discount report; and the requests the reports refuse.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UPesqSimples.h"
#include "management/telas/UWizard.h"
#include "management/telas/UWizardPlanEmissaoND.h"
#include "platform/office/ModeloXlsx.h"
#include "platform/db/Dataset.h"
#include "platform/ui/UserActions.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

namespace user = korv::ui::user;

// Names with accents, such as the menu entry Análise de Resultado, must reach the database and the
// screen as UTF-8 text.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Common ground of the wizard tests: user ANA, two client groups with one payer each, and six
// dispatch notes. The tests read abertos for the files the wizard opened and use hook to answer
// its dialogs and messages.
class WizardTelaTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        RegistraFormsPesquisa();
        // For November, company group 1 and client group WZA only 9101 and 9102 count, 100.25 + 50
        // = 150.25. Each other note fails one condition: 9103 is cancelled, 9104 falls on the
        // first minute of December, 9105 belongs to a payer of WZB and 9106 to company group 2.
        // ANA's rows are deleted first because their inserts have no conflict clause.
        runScript(
            "delete from dbo.grupocliente_usuario_rp where usuario = 'ANA';"
            "delete from dbo.usuario_relatorio_gerencial where usuario = 'ANA';"
            "insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, "
            "enabled_menu) values (1, 'ANA', 'Análise de Resultado', 'RP', '', '', 'S') on conflict do nothing;"
            "insert into dbo.grupocliente (sigla, descricao) values ('WZA', 'GRUPO A'), ('WZB', 'GRUPO B') "
            "on conflict do nothing;"
            "insert into dbo.cliente (codigo_cnpj_cpf, nome) values ('71111111000100', 'PAGADOR A'), "
            "('72222222000100', 'PAGADOR B') on conflict do nothing;"
            "insert into dbo.grupocliente_cliente (sig_grupocliente, codigo_cnpj_cpf, usuario) values "
            "('WZA', '71111111000100', 'T'), ('WZB', '72222222000100', 'T') on conflict do nothing;"
            "insert into dbo.grupocliente_usuario_rp values (1, 'ANA', 'WZA');"
            "insert into dbo.usuario_relatorio_gerencial (cod_grupoempresa, usuario, nivel_rp) values (1, 'ANA', 1);"
            "delete from dbo.nota_despacho where numero_nd between 9100 and 9199;"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, data_emissao, ter_cod_cnpj_cpf, "
            "rem_siglaaerea, dest_siglaaerea, quant_tot_pesotaxado, valor_tot_frete_nd) values "
            "(1, 9101, 'L', '2026-11-01 00:00', '71111111000100', 'GRU', 'REC', 10, 100.25),"
            "(1, 9102, 'L', '2026-11-30 23:59:30', '71111111000100', 'GRU', 'POA', 5, 50),"
            "(1, 9103, 'C', '2026-11-10 10:00', '71111111000100', 'GRU', 'REC', 99, 999),"
            "(1, 9104, 'L', '2026-12-01 00:00', '71111111000100', 'GRU', 'REC', 1, 7),"
            "(1, 9105, 'L', '2026-11-10 10:00', '72222222000100', 'GRU', 'REC', 3, 30),"
            "(2, 9106, 'L', '2026-11-10 10:00', '71111111000100', 'GRU', 'REC', 4, 40);");
    }
    QString sessao() { return SessaoWebUsuario(); }
    // The report function as the service calls it.
    QueryPtr producao(const QString& campos, const QString& grupo, const QString& origem = S("TODAS"))
    {
        // November, every destination and no payer are fixed here, so a test varies only the
        // columns, the group and the origin. The values follow the placeholders in the SQL: origem
        // goes before grupo, although this helper takes them the other way round.
        return ExecutaSql(S("select * from dbo.stored_rel_producao(:s, :c, '01/11/2026 00:00', '30/11/2026 23:59', :o, "
                            "'TODAS', '', :g)"),
                          {sessao(), campos, origem, grupo});
    }
};

TEST_F(WizardTelaTest, ProducaoPeloAssistenteAbreOZipComAsLinhasDoGrupo)
{
    auto* tela = new TFWizard;
    tela->show();
    user::processEvents();
    // The steps are walked with one button each: btn_Avancar1 leads to the choice of report,
    // btn_Avancar2 to the columns, btn_Avancar3 to the filters, and btn_Avancar4 sends the
    // request. Pages count from 0, so the columns are page 2.
    user::click(tela->btn_Avancar1);
    user::click(tela->cbx_RP);
    // One report at a time: ticking a box disables all the others in caixasRelatorio.
    for (QCheckBox* outra : tela->caixasRelatorio)
        if (outra != tela->cbx_RP)
            EXPECT_FALSE(outra->isEnabled()) << outra->objectName().toStdString();
    user::click(tela->btn_Avancar2);
    // These two checks stop the test, because the lines after them use items 0, 7 and 12 of the
    // list, which exist only if the step was reached and filled. The messages the wizard showed
    // are printed as the likely reason.
    ASSERT_EQ(tela->PageControl1->currentIndex(), 2) << hook.messages().join('|').toStdString();
    ASSERT_EQ(tela->clbOutros1->count(), 15) << "the function's declared columns";
    EXPECT_EQ(tela->clbOutros1->item(0)->text(), S("[numero_nd]"));
    user::click(tela->ckMarcarTodas);
    EXPECT_EQ(tela->lstSel->count(), 15);
    user::click(tela->ckDesmarcarTodas);
    EXPECT_EQ(tela->lstSel->count(), 0);
    // Ticking a column appends it to the chosen list, so numero_nd lands in row 0 and receita,
    // item 7, in row 1. Moving row 1 up then makes receita the first column of the sheet, which
    // the cell checks below rely on.
    tela->clbOutros1->item(0)->setCheckState(Qt::Checked);
    tela->clbOutros1->item(7)->setCheckState(Qt::Checked);
    EXPECT_EQ(tela->clbOutros1->item(12)->text(), S("[resultado]"));
    tela->lstSel->setCurrentRow(1);
    user::click(tela->btnSobe);
    ASSERT_EQ(tela->modelo().colunas(), (QStringList{S("[receita]"), S("[numero_nd]")}));
    user::click(tela->btn_Avancar3);
    tela->edt_DataInicio->setDate(QDate(2026, 11, 1));
    tela->edt_DataFinal->setDate(QDate(2026, 11, 30));
    // The answer is set before the click, since the click opens the lookup and the next line
    // already reads the number it returned.
    hook.answerDialog(S("TFPesqComplexa"), [](QWidget& dialogo) {
        // A cast to a reference throws when the dialog is not a TFPesqBase, so a wrong form fails
        // here and not on a null pointer.
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        user::typeText(pesquisa.Edt(1), S("71111111000100"), false);
        user::click(pesquisa.BotaoPesquisa);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela->findChild<QAbstractButton*>(S("SB_PESQ_1")));
    EXPECT_EQ(tela->edt_Terceiro->text(), S("71111111000100"));
    EXPECT_FALSE(tela->findChild<QAbstractButton*>(S("SB_PESQ_2"))->isEnabled()) << "only the payer filters";
    EXPECT_FALSE(tela->findChild<QAbstractButton*>(S("SB_PESQ_3"))->isEnabled());
    // findText gives -1 when the group is not offered, which would leave the box without a choice.
    // ANA's level 1 must name a group, so the request would then be refused and no zip opened.
    tela->CbGrupoCliente->setCurrentIndex(tela->CbGrupoCliente->findText(S("WZA - GRUPO A")));
    user::click(tela->btn_Avancar4);
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join('|').toStdString();
    EXPECT_TRUE(QFileInfo(abertos.first()).fileName().startsWith(S("Plan")));
    // Rows and columns of celula count from 0: row 0 has the period, row 1 the headings, and the
    // notes start at row 2. Column 0 is receita and column 1 numero_nd, as they were ordered in
    // the chosen list.
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(0, 0).texto, S("PERÍODO DE 01/11/2026 À 30/11/2026"));
    EXPECT_EQ(planilha.celula(2, 1).comoTexto(), S("9101")) << "the chosen columns in the chosen order";
    EXPECT_EQ(planilha.celula(1, 0).comoTexto(), S("receita")) << "a column without a catalogue label shows its name";
    EXPECT_EQ(planilha.celula(3, 1).comoTexto(), S("9102")) << "23:59:30 of the last day is in";
    EXPECT_TRUE(planilha.celula(2, 2).vazia()) << "no column that was not chosen";
    EXPECT_TRUE(planilha.celula(4, 0).vazia()) << "cancelled, next month, the other client group's and the other company's notes are out";
    // The expected total is taken straight from the notes, without the report function: 100.25 +
    // 50 = 150.25. The end of the range is the first of December, excluded, so a note of 23:59:30
    // on the 30th counts and 9104 does not.
    const double direto =
        main().queryValue("select sum(valor_tot_frete_nd)::float8 from dbo.nota_despacho where numero_nd between 9100 and 9199 "
                          "and cod_grupoempresa = 1 and status <> 'C' and ter_cod_cnpj_cpf = '71111111000100' "
                          "and data_emissao >= '2026-11-01' and data_emissao < '2026-12-01'")
            .toDouble();
    EXPECT_DOUBLE_EQ(planilha.celula(2, 0).comoTexto().toDouble() + planilha.celula(3, 0).comoTexto().toDouble(), direto);
    EXPECT_FALSE(tela->lblAguarde->isVisible());
    tela->close();
}

TEST_F(WizardTelaTest, BIComDadosDeNDEAWBAbreOZipDoCubo)
{
    // Only 9101 gets a waybill; 9102 stays without one to show the empty cell. Both statements
    // take min(sigla) from the same table, so the note and the waybill name the same carrier.
    runScript("delete from dbo.awb where awb = '99887766';"
              "insert into dbo.awb (awb, sig_transportadora, peso_taxado, total_awb) "
              "select '99887766', min(sigla), 10, 321.5 from dbo.transportadora;"
              "update dbo.nota_despacho set ext_cod_awb = '99887766', "
              "ext_sigtransportadora_awb = (select min(sigla) from dbo.transportadora) where numero_nd = 9101;");
    auto* tela = new TFWizard;
    tela->show();
    user::click(tela->btn_Avancar1);
    // The BI boxes are on a tab of their own, which is brought to the front before the box is
    // clicked.
    tela->pcRelatorios->setCurrentWidget(tela->tsBI);
    user::click(tela->cbx_awb);
    user::click(tela->btn_Avancar2);
    ASSERT_EQ(tela->PageControl1->currentIndex(), 2) << hook.messages().join('|').toStdString();
    // The lists are kept by part: 1 holds the note's fields, 2 the waybill's and 3 the agent's.
    // Ticking cbx_awb fills list 2, while list 1 is filled without a box of its own being ticked
    // here.
    QListWidget* nds = tela->listasBI.at(1);
    QListWidget* awbs = tela->listasBI.at(2);
    ASSERT_GT(nds->count(), 0);
    ASSERT_GT(awbs->count(), 0);
    EXPECT_EQ(tela->listasBI.at(3)->count(), 0) << "agent data not asked for";
    nds->item(0)->setCheckState(Qt::Checked);
    awbs->item(0)->setCheckState(Qt::Checked);
    // The model keeps the bracketed column names for the request, while the lists and the sheet's
    // headings show the catalogue's labels.
    EXPECT_EQ(tela->modelo().colunas(), (QStringList{S("[nd_numero]"), S("[awb_numero]")}));
    EXPECT_EQ(tela->lstSel->item(0)->text(), nds->item(0)->text()) << "the catalogue's label is shown";
    user::click(tela->btn_Avancar3);
    tela->edt_DataInicio->setDate(QDate(2026, 11, 1));
    tela->edt_DataFinal->setDate(QDate(2026, 11, 30));
    // No client group was chosen on this path and the request still goes out: the BI report does
    // not ask for one.
    user::click(tela->btn_Avancar4);
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join('|').toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(2, 0).comoTexto(), S("9101"));
    EXPECT_EQ(planilha.celula(2, 1).comoTexto(), S("99887766"));
    EXPECT_EQ(planilha.celula(1, 0).comoTexto(), nds->item(0)->text()) << "the chosen fields' labels head the rows";
    EXPECT_EQ(planilha.celula(1, 1).comoTexto(), awbs->item(0)->text());
    EXPECT_TRUE(planilha.celula(3, 1).vazia()) << "a note without AWB";
    tela->close();

    // Calls the function directly with a column list and a cube code of the test's choice. The
    // closing N and T are the values the wizard sends when both its boxes are unticked.
    const auto cubo = [&](const char* campos, const char* codigo) {
        return ExecutaSql(S("select * from dbo.stored_rel_sintetico_nd(:s, :c, '01/11/2026 00:00', '30/11/2026 23:59', :cubo, "
                            "'TODAS', 'TODAS', '', '', '', 'N', 'T')"),
                          {sessao(), S(campos), S(codigo)});
    };
    // The cube code decides which fields may be asked for. With NDE000000000 the waybill part is
    // absent, so [awb_numero] is refused.
    EXPECT_THROW(cubo("[awb_numero]", "NDE000000000"), std::exception) << "a field of a part not asked for";
    EXPECT_THROW(cubo("[nd_numero]; drop table dbo.cliente", "NDEAWB000000"), std::exception);
    EXPECT_THROW(cubo("[nd_numero]", "NDE' or 1=1"), std::exception);
    // romaneio_numero belongs to the note's own part, so the code without any extra part accepts
    // it.
    EXPECT_NO_THROW(cubo("[nd_numero], [romaneio_numero]", "NDE000000000"));
}

TEST_F(WizardTelaTest, InverterSelecaoTrocaAsMarcasEOsCamposEscolhidos)
{
    auto* tela = new TFWizard;
    tela->show();
    user::click(tela->btn_Avancar1);
    user::click(tela->cbx_RP);
    user::click(tela->btn_Avancar2);
    ASSERT_EQ(tela->clbOutros1->count(), 15);
    // Item 7 is ticked before item 0, and both must be gone after the inversion. The other 13 of
    // the 15 columns are then chosen in the order of the list, whatever the order of the earlier
    // ticks.
    tela->clbOutros1->item(7)->setCheckState(Qt::Checked);
    tela->clbOutros1->item(0)->setCheckState(Qt::Checked);
    tela->InverteSelecao(tela->clbOutros1);
    QStringList esperadas;
    // Builds the expected columns from the list itself: the loop starts at 1 to leave out item 0
    // and skips item 7.
    for (int i = 1; i < 15; ++i)
        if (i != 7)
            esperadas << tela->clbOutros1->item(i)->text();
    EXPECT_EQ(tela->modelo().colunas(), esperadas);
    EXPECT_EQ(tela->lstSel->count(), 13);
    // InverteSelecao was called directly above; here only the text of the popup menu's first entry
    // is checked.
    EXPECT_EQ(tela->ppMn->actions().first()->text(), S("Inverter Seleção"));
    EXPECT_EQ(tela->edt_Remetente->toolTip(), S("De um duplo clique no campo\nem azul para limpar o conteúdo."));
    tela->close();
}

TEST_F(WizardTelaTest, GrupoObrigatorioForaDoNivelLivre)
{
    auto* tela = new TFWizard;
    tela->show();
    user::click(tela->btn_Avancar1);
    user::click(tela->cbx_RP);
    user::click(tela->btn_Avancar2);
    // All columns are marked so that the missing group is the only thing left for the last step to
    // refuse.
    user::click(tela->ckMarcarTodas);
    user::click(tela->btn_Avancar3);
    tela->edt_Terceiro->setText(S("71111111000100"));
    // A double click on the edit empties it. The payer was put there with setText, without going
    // through the lookup.
    QTest::mouseDClick(tela->edt_Terceiro, Qt::LeftButton);
    EXPECT_TRUE(tela->edt_Terceiro->text().isEmpty()) << "a double click clears a party field";
    // Must be set before the click on btn_Avancar4, which brings up the message. ANA is on level 1
    // here, as SetUp leaves her, and that level has to name a group.
    hook.answerMessageContaining(S("Por favor informe o grupo cliente"), QMessageBox::Ok);
    user::click(tela->btn_Avancar4);
    EXPECT_TRUE(abertos.isEmpty()) << "nothing requested without a group";
    tela->close();
}

TEST_F(WizardTelaTest, RelatorioRecusaCampoGrupoAlheioESessaoInvalida)
{
    // Only names among the function's own columns are accepted: a valid list with a statement
    // appended is refused as a whole, and so is a single unknown name.
    EXPECT_THROW(producao(S("[numero_nd], [nome_pagador]; drop table dbo.cliente"), S("WZA")), std::exception);
    EXPECT_THROW(producao(S("[senha]"), S("WZA")), std::exception);
    // SetUp grants ANA the group WZA only. WZB exists and has a client, so the refusal comes from
    // the grant and not from an unknown code.
    EXPECT_THROW(producao(S("[numero_nd]"), S("WZB")), std::exception) << "a group not given to the user";
    EXPECT_THROW(producao(S("[numero_nd]"), S("")), std::exception) << "level 1 must name a group";
    // The first argument names no session, and the function refuses it although the group WZA is a
    // valid one. The call is written out because producao always passes the real session.
    EXPECT_THROW(ExecutaSql(S("select * from dbo.stored_rel_producao('nada', '', '01/11/2026', '30/11/2026', '', '', '', "
                              "'WZA')")),
                 std::exception);
    // Level 4 has free access, so an empty group is now allowed. The notes counted are 9101, 9102
    // and 9105; the cancelled one, the December one and the one of company group 2 stay out at
    // this level too.
    runScript("update dbo.usuario_relatorio_gerencial set nivel_rp = 4 where usuario = 'ANA'");
    int linhas = 0;
    for (QueryPtr q = producao(S("[numero_nd]"), S("")); !q->eof(); q->next())
        ++linhas;
    EXPECT_EQ(linhas, 3) << "free access sees every group";
    linhas = 0;
    // WZB was refused at level 1 and is accepted here. No row comes back because its only November
    // note, 9105, leaves from GRU and not from POA, so a filter without matches is not an error.
    for (QueryPtr q = producao(S("[numero_nd]"), S("WZB"), S("POA")); !q->eof(); q->next())
        ++linhas;
    EXPECT_EQ(linhas, 0);
}

// Without cost tables a note's result is its revenue at 100 %: 9101 earns 100.25, 9102 50.
TEST_F(WizardTelaTest, ProducaoAplicaOsFiltrosDeExtracaoEAsColunasDoNivel)
{
    // With both cost tables empty nothing is taken off the revenue, which makes the limits in the
    // table below easy to check by hand.
    runScript("delete from dbo.custo_coleta_entrega_vigencia; delete from dbo.custo_imposto_estrutura_vigencia;"
              "delete from dbo.rp_usuario_extracao where usuario = 'ANA';");
    // Conditions in one row must all hold, and several rows add up. The results are 100.25 and 50,
    // both at 100 %: "= 100 and < 60" keeps only 9102, while the two rows "> 100" and "< 60" keep
    // one note each and give 2. The value 50,00 is read with a decimal comma. An unknown sign, a
    // sign without a value or a value that is not a number refuses the report.
    const struct {
        const char* filtros;  // rows of (prejuizo, % sign, % value, result sign, result value)
        int notas;            // -1: refused
    } casos[] = {
        {"", 2},
        {"('S', '', '', '', '')", 0},
        {"('N', '', '', '>', '60')", 1},
        {"('', '', '', '<=', '50,00')", 1},
        {"('', '=', '100', '<', '60')", 1},
        {"('', '<', '100', '', '')", 0},
        {"('', '', '', '>', '100'), ('', '', '', '<', '60')", 2},
        {"('', '', '', 'X', '1')", -1},
        {"('', '', '', '>', '')", -1},
        {"('', '', '', '>', '1;')", -1},
    };
    for (const auto& c : casos) {
        // The rows of the case before must go first, because extraction rows widen each other and
        // would change the count.
        runScript("delete from dbo.rp_usuario_extracao where usuario = 'ANA';");
        // The first case has no filter row. Its text is empty, and a values list without rows
        // would not be valid SQL, so the insert is skipped.
        if (*c.filtros)
            runScript(QStringLiteral("insert into dbo.rp_usuario_extracao (cod_grupoempresa, usuario, prejuizo, "
                                     "res_liq_awb2_porcent_sinal, res_liq_awb2_porcent_valor, res_liq_awb2_sinal, "
                                     "res_liq_awb2_valor) select 1, 'ANA', v.* from (values %1) v")
                          .arg(S(c.filtros))
                          .toUtf8()
                          .constData());
        // The insert above accepts the bad rows; it is the report that refuses them when it reads
        // them.
        if (c.notas < 0) {
            EXPECT_THROW(producao(S("[numero_nd]"), S("WZA")), std::exception) << c.filtros;
            continue;
        }
        int n = 0;
        for (QueryPtr q = producao(S("[numero_nd]"), S("WZA")); !q->eof(); q->next())
            ++n;
        EXPECT_EQ(n, c.notas) << c.filtros;
    }
    // Takes the last case's filter away, so the first row is 9101 again, and switches the cost
    // columns off for level 1.
    runScript("delete from dbo.rp_usuario_extracao where usuario = 'ANA';"
              "update dbo.rp_colunas set enabled = 'N' where nivel = 1 and coluna = 'CUSTO';");
    // Only numero_nd is asked for, yet the other columns can be read: the function returns its
    // full set of columns whatever the list says. A disabled group comes out null, while the
    // result is still given.
    QueryPtr q = producao(S("[numero_nd]"), S("WZA"));
    EXPECT_DOUBLE_EQ(q->fieldByName(S("receita")).asFloat(), 100.25);
    EXPECT_TRUE(q->fieldByName(S("custo_coleta")).isNull()) << "costs are disabled for the user's commercial level";
    EXPECT_FALSE(q->fieldByName(S("resultado")).isNull());
    // SetUp does not touch rp_colunas, so the setting is put back here for the tests that run
    // later.
    runScript("update dbo.rp_colunas set enabled = 'S' where nivel = 1 and coluna = 'CUSTO';");
}

// The worked examples of database/management/ANALISE.md.
TEST_F(WizardTelaTest, AnaliseDeResultadoDosExemplos)
{
    // Collection is priced by the origin station and delivery by the destination, in bands up to 5
    // kg, 6 to 10 kg and above, with a charge for each kilo over 10. The tax rate depends on the
    // revenue, 10 % up to 1000 and 15 % beyond. Service 9901 cancels the collection cost. Both
    // tables are in force from 2026-01-01.
    runScript(
        "delete from dbo.custo_coleta_entrega_vigencia; delete from dbo.custo_imposto_estrutura_vigencia;"
        "insert into dbo.custo_coleta_entrega_vigencia (id_vigencia, dt_vigencia) values (9001, '2026-01-01');"
        "insert into dbo.custo_coleta_entrega (sig_aerea, data_inclusao, ate_5, de_6_a_10, maior_10, excedente, id_vigencia) "
        "values ('GRU', '2026-01-01', 20, 30, 40, 1.5, 9001), ('REC', '2026-01-01', 25, 35, 45, 2, 9001);"
        "insert into dbo.custo_imposto_estrutura_vigencia (id_vigencia, dt_vigencia) values (9001, '2026-01-01');"
        "insert into dbo.custo_imposto_estrutura (id_vigencia, faturamento_ate, total) values "
        "(9001, 1000, 0.10), (9001, 999999999, 0.15);"
        "delete from dbo.awb where awb = '11223344';"
        "insert into dbo.awb (awb, sig_transportadora, peso_taxado, total_awb) "
        "select '11223344', min(sigla), 100, 500 from dbo.transportadora;"
        "insert into dbo.servico (id_servico, ds_servico) values (9901, 'SEM COLETA') on conflict do nothing;"
        "delete from dbo.custo_zerar_taxas where id_servico = 9901;"
        "insert into dbo.custo_zerar_taxas (id_servico, zerar_tx_coleta) values (9901, true);");
    // The same expression chose the carrier of waybill 11223344 above, so the number and the
    // carrier passed below match that row.
    const QString cia = main().queryValue("select min(sigla) from dbo.transportadora").toString();
    // First case: 12 kg pay 40 + 2 x 1.5 = 43 for collection and 45 + 2 x 2 = 49 for delivery; the
    // waybill's share is 500 x 12 / 100 = 60 and the tax 10 % of 300 = 30. That leaves 300 - 182 =
    // 118, or 39.33 %. In the fourth, 10 kg still fall in the middle band, and 1200 pays 15 %, so
    // 1200 - 30 - 35 - 180 = 955. The last is dated a day before both tables start and has no
    // costs.
    const struct {
        const char* emissao;
        double peso, receita;
        int servico;
        const char* awb;
        double coleta, entrega, parteAwb, imposto, resultado, perc;
        const char* classe;
    } casos[] = {
        {"2026-03-01", 12, 300, 0, "11223344", 43, 49, 60, 30, 118, 39.33, "BOM"},
        {"2026-03-01", 4, 50, 9901, "", 0, 25, 0, 5, 20, 40, "BOM"},
        {"2026-03-01", 8, 40, 0, "", 30, 35, 0, 4, -29, -72.5, "PREJUÍZO"},
        {"2026-03-01", 10, 1200, 0, "", 30, 35, 0, 180, 955, 79.58, "BOM"},
        {"2025-12-31", 12, 100, 0, "", 0, 0, 0, 0, 100, 100, "BOM"},
    };
    for (const auto& c : casos) {
        korv::db::Dataset r(&main(), S("select * from dbo.analise_resultado_nd(:e::timestamp, 'GRU', 'REC', :p, :r, :s, :a, :c)"));
        // The values go in by the order of the placeholders. Service 0 and an empty waybill stand
        // for a note that has neither.
        r.setParamValues({S(c.emissao), c.peso, c.receita, c.servico, S(c.awb), cia});
        r.open();
        // The revenue serves as the label of a failure, which works because it differs in all five
        // cases.
        const std::string caso = std::to_string(c.receita);
        // The fields are read by position: collection, delivery, share of the waybill, tax,
        // result, percentage and class. A change in the function's column order would break these
        // checks.
        EXPECT_DOUBLE_EQ(r.field(0).asFloat(), c.coleta) << caso;
        EXPECT_DOUBLE_EQ(r.field(1).asFloat(), c.entrega) << caso;
        EXPECT_DOUBLE_EQ(r.field(2).asFloat(), c.parteAwb) << caso;
        EXPECT_DOUBLE_EQ(r.field(3).asFloat(), c.imposto) << caso;
        EXPECT_DOUBLE_EQ(r.field(4).asFloat(), c.resultado) << caso;
        EXPECT_DOUBLE_EQ(r.field(5).asFloat(), c.perc) << caso;
        EXPECT_EQ(r.field(6).asString(), S(c.classe)) << caso;
    }
}

TEST_F(WizardTelaTest, AcessoNegadoSemODireitoDoRP)
{
    // Takes away only the RP entry. The wizard lets the box be ticked and refuses at the next
    // button, staying on page 1; the direct call at the end shows that the database refuses as
    // well.
    runScript("update dbo.acessonivel4menu set enabled_menu = 'N' where usuario = 'ANA' and desc_nivel2 = 'RP'");
    auto* tela = new TFWizard;
    tela->show();
    user::click(tela->btn_Avancar1);
    user::click(tela->cbx_RP);
    hook.answerMessageContaining(S("Acesso Negado!"), QMessageBox::Ok);
    user::click(tela->btn_Avancar2);
    EXPECT_EQ(tela->PageControl1->currentIndex(), 1);
    tela->close();
    EXPECT_THROW(producao(S("[numero_nd]"), S("WZA")), std::exception) << "the report checks the right too";
}

// The operational RPO: the user's own client groups and the active monitors offered; a level
// without free access must name a group, sees only his legs and the monitor's clients, and the
// column groups his level disables come out empty.
class RPOTelaTest : public WizardTelaTest {
protected:
    // Adds what the RPO needs to the common data: its own right, two levels, one with free access
    // and one without, ANA's group WZB and leg GRU-REC, the monitors, and two more notes.
    void SetUp() override
    {
        // Has to come first: the update of nivel_rpo below needs the row of ANA that it inserts,
        // and it deletes the notes 9100 to 9199, among which 9107 and 9108 are added again.
        WizardTelaTest::SetUp();
        // The three notes of WZB each differ in one point. 9105 is of the client that WZMONI looks
        // after, on the leg GRU-REC; 9107 has the same leg but a client without that monitor; 9108
        // has the monitor's client but goes to POA. WZINAT has an inactivated password and WZFAT
        // belongs to another user group, so neither may be offered as a monitor.
        runScript(
            "insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, "
            "enabled_menu) values (1, 'ANA', 'Análise de Resultado', 'RPO', '', '', 'S') on conflict do nothing;"
            "update dbo.acessonivel4menu set enabled_menu = 'S' where usuario = 'ANA' and desc_nivel2 = 'RPO';"
            "insert into dbo.nivel_rpo (ds_nivel, acesso_livre) values ('WZ RESTRITO', false), ('WZ LIVRE', true) "
            "on conflict (ds_nivel) do nothing;"
            "insert into dbo.rpo_colunas (nivel, coluna, enabled) select n.id_nivel, c.coluna, c.enabled "
            "from dbo.nivel_rpo n cross join (values ('CLIENTE', 'S'), ('RECEITA', 'S'), ('CUSTO', 'N')) c(coluna, enabled) "
            "where n.ds_nivel like 'WZ %' on conflict (nivel, coluna) do update set enabled = excluded.enabled;"
            "update dbo.usuario_relatorio_gerencial set nivel_rpo = (select id_nivel from dbo.nivel_rpo "
            "where ds_nivel = 'WZ RESTRITO') where usuario = 'ANA';"
            "delete from dbo.grupocliente_usuario_rpo where usuario = 'ANA';"
            "insert into dbo.grupocliente_usuario_rpo values (1, 'ANA', 'WZB');"
            "delete from dbo.usuario_rpo_trecho where usuario = 'ANA';"
            "insert into dbo.usuario_rpo_trecho (cod_grupoempresa, usuario, trecho_origem, trecho_destino) "
            "values (1, 'ANA', 'GRU', 'REC');"
            "insert into dbo.modulousua (cod_grupoempresa, usuario, idgrupo, senha_inativa) values "
            "(1, 'WZMONI', 2, false), (1, 'WZINAT', 2, true), (1, 'WZFAT', 3, false) on conflict do nothing;"
            "insert into dbo.cliente (codigo_cnpj_cpf, nome) values ('73333333000100', 'PAGADOR C') on conflict do nothing;"
            "insert into dbo.grupocliente_cliente (sig_grupocliente, codigo_cnpj_cpf, usuario) values "
            "('WZB', '73333333000100', 'T') on conflict do nothing;"
            "delete from dbo.cliente_usuario_responsavel_monitoramento where usua_responsavel like 'WZ%';"
            "insert into dbo.cliente_usuario_responsavel_monitoramento (codigo_cnpj_cpf, usua_responsavel) "
            "values ('72222222000100', 'WZMONI');"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, data_emissao, ter_cod_cnpj_cpf, "
            "rem_siglaaerea, dest_siglaaerea, quant_tot_pesotaxado, valor_tot_frete_nd) values "
            "(1, 9107, 'L', '2026-11-11 10:00', '73333333000100', 'GRU', 'REC', 2, 20),"
            "(1, 9108, 'L', '2026-11-12 10:00', '72222222000100', 'GRU', 'POA', 2, 20);");
    }
    // Asks for November with every origin and destination and only the number column; the tests
    // vary just the group and the monitor.
    QueryPtr rpo(const QString& grupo, const QString& monitor)
    {
        return ExecutaSql(S("select * from dbo.stored_rel_rpo(:s, '[numero_nd]', '01/11/2026 00:00', '30/11/2026 23:59', "
                            "'TODAS', 'TODAS', '', :g, :m)"),
                          {sessao(), grupo, monitor});
    }
};

TEST_F(RPOTelaTest, RPOPeloAssistenteAbreOZipDoGrupoDoMonitorENosTrechos)
{
    auto* tela = new TFWizard;
    tela->show();
    user::processEvents();
    EXPECT_EQ(tela->CbGrupoClienteRPO->count(), 2) << "an empty item, then the user's RPO group";
    EXPECT_EQ(tela->CbGrupoClienteRPO->itemText(1), S("WZB - GRUPO B"));
    EXPECT_NE(tela->CBMonitorRPO->findText(S("WZMONI")), -1);
    EXPECT_EQ(tela->CBMonitorRPO->findText(S("WZINAT")), -1) << "an inactivated password is no monitor";
    EXPECT_EQ(tela->CBMonitorRPO->findText(S("WZFAT")), -1) << "only the operations group";
    user::click(tela->btn_Avancar1);
    user::click(tela->cbx_RPO);
    user::click(tela->btn_Avancar2);
    ASSERT_EQ(tela->PageControl1->currentIndex(), 2) << hook.messages().join('|').toStdString();
    ASSERT_EQ(tela->clbOutros1->count(), 17) << "the function's declared columns";
    // The columns are found by name and ticked in this order, which fixes the sheet: number in
    // column 0, revenue in 1 and collection cost in 2.
    for (const char* coluna : {"[numero_nd]", "[receita]", "[custo_coleta]"})
        tela->clbOutros1->findItems(S(coluna), Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    user::click(tela->btn_Avancar3);
    EXPECT_TRUE(tela->CbGrupoClienteRPO->isVisible());
    EXPECT_TRUE(tela->CBMonitorRPO->isVisible());
    EXPECT_FALSE(tela->CbGrupoCliente->isVisible()) << "the production report's groups belong to it";
    tela->edt_DataInicio->setDate(QDate(2026, 11, 1));
    tela->edt_DataFinal->setDate(QDate(2026, 11, 30));
    // First attempt on purpose without a group. The wizard stays on the same step, so the group
    // can be chosen and the same button pressed again; the single file counted afterwards is from
    // the second attempt.
    hook.answerMessageContaining(S("Por favor informe o grupo cliente"), QMessageBox::Ok);
    user::click(tela->btn_Avancar4);
    EXPECT_TRUE(abertos.isEmpty()) << "a level without free access names a group";
    // Item 0 is the empty one, so index 1 is WZB, the only RPO group of the user.
    tela->CbGrupoClienteRPO->setCurrentIndex(1);
    tela->CBMonitorRPO->setCurrentIndex(tela->CBMonitorRPO->findText(S("WZMONI")));
    user::click(tela->btn_Avancar4);
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join('|').toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    // WZB has 9105, 9107 and 9108. The leg GRU-REC removes 9108 and the monitor removes 9107,
    // which leaves 9105 with its 30.
    EXPECT_EQ(planilha.celula(2, 0).comoTexto(), S("9105")) << "the monitor's client in the user's leg";
    EXPECT_DOUBLE_EQ(planilha.celula(2, 1).comoTexto().toDouble(), 30);
    // A disabled column keeps its place in the sheet and only its cells are empty, so the
    // positions of the others do not shift.
    EXPECT_TRUE(planilha.celula(2, 2).vazia()) << "costs are disabled for the level";
    EXPECT_TRUE(planilha.celula(3, 0).vazia()) << "another leg, another monitor's client and the production group are out";
    tela->close();
}

TEST_F(RPOTelaTest, RPORecusaGrupoAlheioELiberaONivelLivre)
{
    // Counts by running the query to its end, so each result passed in is used up and every check
    // makes a new call.
    const auto conta = [](QueryPtr q) {
        int n = 0;
        for (; !q->eof(); q->next())
            ++n;
        return n;
    };
    // WZA is ANA's group for the production report only. The two reports keep their grants in
    // separate tables, and one does not open the other.
    EXPECT_THROW(rpo(S("WZA"), S("")), std::exception) << "a group given only for the production report";
    EXPECT_THROW(rpo(S(""), S("")), std::exception) << "no free access, no group";
    // 9105 and 9107 are on the leg GRU-REC; 9108, of the same group, goes to POA and is left out.
    EXPECT_EQ(conta(rpo(S("WZB"), S(""))), 2) << "the group's notes in the user's leg";
    runScript("update dbo.usuario_relatorio_gerencial set nivel_rpo = (select id_nivel from dbo.nivel_rpo "
              "where ds_nivel = 'WZ LIVRE') where usuario = 'ANA'");
    // The five are 9101, 9102, 9105, 9107 and 9108. Group and leg no longer limit the user, while
    // the cancelled note, the December one and the one of company group 2 still stay out.
    EXPECT_EQ(conta(rpo(S(""), S(""))), 5) << "free access: every group and leg";
    // With free access the leg does not count, so both notes of the monitor's client come back,
    // 9105 and 9108.
    EXPECT_EQ(conta(rpo(S(""), S("wzmoni"))), 2) << "the monitor's client, whatever the letter case";
    // The right is checked apart from the level: even free access is refused without it.
    runScript("update dbo.acessonivel4menu set enabled_menu = 'N' where usuario = 'ANA' and desc_nivel2 = 'RPO'");
    EXPECT_THROW(rpo(S(""), S("")), std::exception) << "the report checks the right";
}

// The RPO summary and the operational and commercial RPO take no client group from the wizard:
// a level without free access reports on the union of the user's own RPO groups and legs.
TEST_F(RPOTelaTest, ResumoPeloAssistenteSomaPorPagadorOsGruposDoUsuario)
{
    auto* tela = new TFWizard;
    tela->show();
    user::processEvents();
    user::click(tela->btn_Avancar1);
    user::click(tela->findChild<QCheckBox*>(S("cbx_RPO_Resumo")));
    user::click(tela->btn_Avancar2);
    ASSERT_EQ(tela->PageControl1->currentIndex(), 2) << hook.messages().join('|').toStdString();
    ASSERT_EQ(tela->clbOutros1->count(), 11) << "the function's declared columns";
    // The order of ticking gives the sheet payer, number of notes, revenue and result in columns 0
    // to 3.
    for (const char* coluna : {"[pagador]", "[qtde_nd]", "[receita]", "[resultado]"})
        tela->clbOutros1->findItems(S(coluna), Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    user::click(tela->btn_Avancar3);
    EXPECT_FALSE(tela->CbGrupoClienteRPO->isVisible()) << "the summary names no group";
    tela->edt_DataInicio->setDate(QDate(2026, 11, 1));
    tela->edt_DataFinal->setDate(QDate(2026, 11, 30));
    // ANA is still on the level without free access, yet the request goes out with no group named,
    // because the summary limits itself to the groups and legs given to her.
    user::click(tela->btn_Avancar4);
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join('|').toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    // Adds up one payer's notes straight from the table, repeating by hand the limits the report
    // should apply: company group 1, not cancelled, November, and the user's leg GRU-REC.
    const auto direto = [this](const char* pagador) {
        return main().queryValue(S("select sum(valor_tot_frete_nd)::float8 from dbo.nota_despacho where numero_nd between 9100 "
                                   "and 9199 and cod_grupoempresa = 1 and status <> 'C' and ter_cod_cnpj_cpf = '%1' "
                                   "and rem_siglaaerea = 'GRU' and dest_siglaaerea = 'REC' "
                                   "and data_emissao >= '2026-11-01' and data_emissao < '2026-12-01'").arg(S(pagador)))
            .toDouble();
    };
    // The rows come by payer. 72222222000100 has 9105 alone, worth 30, since 9108 goes to POA;
    // 73333333000100 has 9107, worth 20.
    EXPECT_EQ(planilha.celula(2, 0).comoTexto(), S("72222222000100"));
    EXPECT_EQ(planilha.celula(2, 1).comoTexto(), S("1")) << "the other leg's note of the payer is out";
    EXPECT_DOUBLE_EQ(planilha.celula(2, 2).comoTexto().toDouble(), direto("72222222000100"));
    // The level was given rows for CLIENTE, RECEITA and CUSTO alone. The result column was chosen
    // and keeps its place, but stays empty.
    EXPECT_TRUE(planilha.celula(2, 3).vazia()) << "the result is not among the level's columns";
    EXPECT_EQ(planilha.celula(3, 0).comoTexto(), S("73333333000100"));
    EXPECT_DOUBLE_EQ(planilha.celula(3, 2).comoTexto().toDouble(), direto("73333333000100"));
    EXPECT_TRUE(planilha.celula(4, 0).vazia()) << "the production group's payer is not the user's";
    tela->close();
}

TEST_F(RPOTelaTest, ResumoEOperacionalComercialRecusamEFiltram)
{
    // The client's tax number is the conflict key, so a client has one seller and the insert
    // replaces whoever was there. The commercial right is inserted and then updated, because a row
    // that already exists would keep its old value.
    runScript("insert into dbo.vendedor (nome) select 'WZ VENDEDOR' where not exists "
              "(select 1 from dbo.vendedor where nome = 'WZ VENDEDOR');"
              "insert into dbo.vendedor_cliente (cod_vendedor, cod_cnpj_cpf) select codigo, '72222222000100' "
              "from dbo.vendedor where nome = 'WZ VENDEDOR' on conflict (cod_cnpj_cpf) do update set cod_vendedor = excluded.cod_vendedor;"
              "insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, "
              "enabled_menu) values (1, 'ANA', 'Análise de Resultado', 'Relatório de RPO - Operação e Comercial', '', '', 'N') "
              "on conflict do nothing;"
              "update dbo.acessonivel4menu set enabled_menu = 'N' where usuario = 'ANA' "
              "and desc_nivel2 = 'Relatório de RPO - Operação e Comercial'");
    // Runs either function over November and returns the key of each row, the payer for the
    // summary and the note number otherwise. The function's name is put into the text because a
    // name cannot be bound as a parameter; session and columns are bound.
    const auto linhas = [this](const char* funcao, const char* campos) {
        QStringList saida;
        for (QueryPtr q = ExecutaSql(S("select * from dbo.%1(:s, :c, '01/11/2026 00:00', '30/11/2026 23:59', 'TODAS', 'TODAS', '')")
                                         .arg(S(funcao)),
                                     {sessao(), S(campos)});
             !q->eof(); q->next())
            saida << q->fieldByName(S(funcao) == S("stored_rel_rpo_resumo") ? S("pagador") : S("numero_nd")).asString();
        return saida;
    };
    // ANA holds the RPO right from SetUp, so this refusal is due to the commercial right alone.
    EXPECT_THROW(linhas("stored_rel_rpo_opco", "[numero_nd]"), std::exception) << "without the commercial right";
    runScript("update dbo.acessonivel4menu set enabled_menu = 'S' where usuario = 'ANA' "
              "and desc_nivel2 = 'Relatório de RPO - Operação e Comercial'");
    EXPECT_EQ(linhas("stored_rel_rpo_opco", "[numero_nd], [nome_vendedor]"), (QStringList{S("9105"), S("9107")}));
    // An empty column list is accepted, and the payer is given by the first eight digits of its
    // tax number. That leaves 9105 as the only row, and its seller is read without a loop.
    const QString vendedor = ExecutaSql(S("select nome_vendedor from dbo.stored_rel_rpo_opco(:s, '', '01/11/2026 00:00', "
                                          "'30/11/2026 23:59', 'TODAS', 'TODAS', '72222222') "),
                                        {sessao()})
                                 ->fieldByName(S("nome_vendedor"))
                                 .asString();
    EXPECT_EQ(vendedor, S("WZ VENDEDOR")) << "the payer's seller, the payer filtered by its tax-number root";
    for (const char* funcao : {"stored_rel_rpo_resumo", "stored_rel_rpo_opco"})
        EXPECT_THROW(linhas(funcao, "[numero_nd]; drop table dbo.cliente"), std::exception) << funcao;
    runScript("update dbo.usuario_relatorio_gerencial set nivel_rpo = (select id_nivel from dbo.nivel_rpo "
              "where ds_nivel = 'WZ LIVRE') where usuario = 'ANA'");
    // The order is the date of issue and not the number: 9102, of 30 November, comes after 9108,
    // of the 12th.
    EXPECT_EQ(linhas("stored_rel_rpo_opco", ""), (QStringList{S("9101"), S("9105"), S("9107"), S("9108"), S("9102")}))
        << "free access: every group and leg, by issue";
    // Payers A, B and C have two, two and one notes here, which the summary folds into three rows.
    EXPECT_EQ(linhas("stored_rel_rpo_resumo", "").size(), 3) << "one row per payer";
    // The commercial right is still granted at this point, so the refusal of stored_rel_rpo_opco
    // shows that it needs both rights.
    runScript("update dbo.acessonivel4menu set enabled_menu = 'N' where usuario = 'ANA' and desc_nivel2 = 'RPO'");
    for (const char* funcao : {"stored_rel_rpo_resumo", "stored_rel_rpo_opco"})
        EXPECT_THROW(linhas(funcao, ""), std::exception) << funcao << " reads the RPO";
}

// The AWB discount report over the worked examples of database/management/ANALISE.md: the CAR
// route GRU-REC of 2026 and eight delivered waybills of March, four with their carrier-invoice
// items, beside a cancelled one and one of company group 2.
class DescontoAWBTest : public WizardTelaTest {
protected:
    // Builds one route with its rates, ten waybills that each try one rule, and the carrier
    // invoices whose items decide what became of the discount.
    void SetUp() override
    {
        WizardTelaTest::SetUp();
        // The notes used here, 9281 to 9283, lie outside the range the base SetUp clears and are
        // deleted here. The two calls at the end need the invoice items in place: the first
        // releases WD000004 as the agent's discount, the second spends the 25.80 of WD000003 on
        // invoice WDF2, so neither is still owed by the airline. WD000001 is left alone and keeps
        // its 21.50 pending.
        runScript(
            "insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, "
            "enabled_menu) values (1, 'ANA', 'Análise de Resultado', 'Relatório de Desconto AWB', '', '', 'S') "
            "on conflict do nothing;"
            "update dbo.acessonivel4menu set enabled_menu = 'S' where usuario = 'ANA' "
            "and desc_nivel2 = 'Relatório de Desconto AWB';"
            "delete from dbo.faturaciaitem where fatura like 'WDF%'; delete from dbo.faturacia where fatura like 'WDF%';"
            "delete from dbo.awb_nds where sig_awb like 'WD%'; delete from dbo.awb where awb like 'WD%';"
            "delete from dbo.nota_despacho where numero_nd between 9281 and 9283;"
            "delete from dbo.tarawb where sig_transportadora = 'CAR' and sig_origem = 'GRU' and sig_destino = 'REC';"
            "insert into dbo.tarawbdesconto (id_desconto, tx_desconto) values (9950, 20) on conflict do nothing;"
            "insert into dbo.tarawb (sig_transportadora, sig_origem, sig_destino, vigencia, tx_minima, tx_ate25, tx_26a50, "
            "tx_51a300, te010, te010_desc_id, desc_tarifa_esp, desc_transportadora, kg_limite_desc_normal, "
            "desc_transportadora_2, kg_limite_desc_normal_2) values "
            "('CAR', 'GRU', 'REC', date '2026-01-01', 80, 6, 5, 4, 3, 9950, 'S', 10, 100, 5, 0);"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, data_emissao, ter_cod_cnpj_cpf, "
            "rem_siglaaerea, dest_siglaaerea, quant_tot_pesotaxado, valor_tot_frete_nd) values "
            "(1, 9281, 'L', '2026-03-01', '71111111000100', 'GRU', 'REC', 43, 300),"
            "(1, 9282, 'L', '2026-03-01', '72222222000100', 'GRU', 'REC', 2, 50),"
            "(2, 9283, 'L', '2026-03-01', '71111111000100', 'GRU', 'REC', 43, 300);"
            "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb, tipo_tarifa, "
            "cod_tarifaespecifica, peso_taxado, total_awb, status, calc_tarifa) values "
            "('WD000001', 'CAR', 'GRU', 'REC', '2026-03-01 10:00', 'G', null, 43, 260.90, 'E', 'S'),"
            "('WD000002', 'CAR', 'GRU', 'REC', '2026-03-01 10:00', 'G', null, 2, 111.20, 'E', 'S'),"
            "('WD000003', 'CAR', 'GRU', 'REC', '2026-03-02 10:00', 'E', '010', 43, 170.60, 'E', 'S'),"
            "('WD000004', 'CAR', 'GRU', 'REC', '2026-03-02 10:00', 'G', null, 120, 607.35, 'E', 'S'),"
            "('WD000005', 'CAR', 'GRU', 'REC', '2026-03-31 23:59', 'G', null, 43, 316.60, 'E', 'N'),"
            "('WD000006', 'CAR', 'GRU', 'REC', '2026-03-03 10:00', 'G', null, 43, 260.90, 'C', 'S'),"
            "('WD000007', 'CAR', 'GRU', 'REC', '2026-03-03 10:00', 'G', null, 43, 260.90, 'E', 'S'),"
            "('WD000008', 'CAR', 'GRU', 'REC', '2026-03-04 10:00', 'X', null, 43, 218.21, 'E', 'S'),"
            "('WD000009', 'CAR', 'GRU', 'POA', '2026-03-04 10:00', 'G', null, 43, 200, 'E', 'S'),"
            "('WD000010', 'CAR', 'GRU', 'REC', '2026-03-04 10:00', 'E', '020', 43, 200, 'E', 'S');"
            "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) values "
            "('WD000001', 'CAR', 1, 9281), ('WD000002', 'CAR', 1, 9282), ('WD000003', 'CAR', 1, 9281), "
            "('WD000004', 'CAR', 1, 9282), ('WD000005', 'CAR', 1, 9281), ('WD000006', 'CAR', 1, 9281), "
            "('WD000007', 'CAR', 2, 9283), ('WD000008', 'CAR', 1, 9281), ('WD000009', 'CAR', 1, 9281), "
            "('WD000010', 'CAR', 1, 9281);"
            "insert into dbo.faturacia (sig_transportadora, fatura) values ('CAR', 'WDF1'), ('CAR', 'WDF2');"
            "insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, valor, valor_calc, divergencia_a_maior, "
            "responsabilidade_divergencia) values "
            "('CAR', 'WDF1', 'WD000001', 215, 193.50, 21.50, 'C'), ('CAR', 'WDF1', 'WD000002', 80, 80, 0, null),"
            "('CAR', 'WDF1', 'WD000003', 129, 103.20, 25.80, 'C'), ('CAR', 'WDF1', 'WD000004', 480, 456, 24, 'A');"
            "select dbo.stored_faturaciaitem_trata_divergencias('CAR', 'WDF1', 'WD000004', 'L', '', 'desconto do agente');"
            "select dbo.stored_faturaciaitem_utiliza_credito_desconto('CAR', 'WDF1', 'WD000003', 'WDF2', null, 25.80);");
    }
    // March and every destination are fixed; without further arguments the report takes every
    // origin and payer.
    QueryPtr desconto(const QString& campos, const QString& origem = S("TODAS"), const QString& pagador = {})
    {
        return ExecutaSql(S("select * from dbo.stored_rel_desconto_awb(:s, :c, '01/03/2026 00:00', '31/03/2026 23:59', :o, "
                            "'TODAS', :p)"),
                          {sessao(), campos, origem, pagador});
    }
};

TEST_F(DescontoAWBTest, ExemplosDoDescontoAWB)
{
    // Works as a marker because no expected amount is negative. It keeps an empty column apart
    // from a real 0, such as the tariff discount of WD000002.
    const double nada = -1;  // an empty column
    // WD000001: 43 kg x 5 = 215, less 10 % is 193.50. WD000002: 2 x 6 = 12 is raised to the
    // minimum of 80 and keeps no discount. WD000003: the specific rate gives 43 x 3 = 129, less
    // its own 20 % is 103.20. WD000004: 120 x 4 = 480 is above the 100 kg limit, so the second
    // discount of 5 % applies, 24. The rows follow the order the report returns, and the loop
    // depends on it.
    const struct {
        const char* awb;
        double cheio, perc, tarifa, descontoTarifa, cobrado, pendente, concedido, agente;
    } casos[] = {
        {"WD000001", 215, 10, 193.50, 21.50, 215, 21.50, 0, 0},
        {"WD000002", 12, 10, 80, 0, 80, 0, 0, 0},
        {"WD000003", 129, 20, 103.20, 25.80, 129, 0, 25.80, 0},
        {"WD000004", 480, 5, 456, 24, 480, 0, 0, 24},
        {"WD000008", nada, nada, nada, nada, nada, 0, 0, 0},  // express
        {"WD000009", nada, nada, nada, nada, nada, 0, 0, 0},  // no route in force
        {"WD000010", nada, nada, nada, nada, nada, 0, 0, 0},  // a specific code without a rate
        {"WD000005", nada, nada, nada, nada, nada, 0, 0, 0},  // typed tariff
    };
    // Turns null into the marker before comparing, so that a null read as the number 0 cannot pass
    // for an amount of 0.
    const auto valor = [&](QueryPtr& q, const char* coluna) {
        return q->fieldByName(S(coluna)).isNull() ? nada : q->fieldByName(S(coluna)).asFloat();
    };
    // Only two columns are requested, yet the loop reads them all, because the function fills its
    // whole set whatever the list.
    QueryPtr q = desconto(S("[awb], [desconto_tarifa]"));
    for (const auto& c : casos) {
        // Stops the test if the report has fewer rows than the table, before a field is read past
        // the end.
        ASSERT_FALSE(q->eof()) << c.awb;
        EXPECT_EQ(q->fieldByName(S("awb")).asString(), S(c.awb)) << "by date; the cancelled and group 2's waybills are out";
        EXPECT_DOUBLE_EQ(valor(q, "frete_cheio"), c.cheio) << c.awb;
        EXPECT_DOUBLE_EQ(valor(q, "perc_desconto"), c.perc) << c.awb;
        EXPECT_DOUBLE_EQ(valor(q, "frete_tarifa"), c.tarifa) << c.awb;
        EXPECT_DOUBLE_EQ(valor(q, "desconto_tarifa"), c.descontoTarifa) << c.awb;
        EXPECT_DOUBLE_EQ(valor(q, "valor_cobrado"), c.cobrado) << c.awb;
        EXPECT_DOUBLE_EQ(valor(q, "desconto_pendente_cia"), c.pendente) << c.awb;
        EXPECT_DOUBLE_EQ(valor(q, "desconto_concedido_cia"), c.concedido) << c.awb;
        EXPECT_DOUBLE_EQ(valor(q, "desconto_agente"), c.agente) << c.awb;
        q->next();
    }
    // Together with the loop this proves that there are exactly eight rows: the cancelled WD000006
    // and WD000007, tied to a note of company group 2, would show up as extra ones.
    EXPECT_TRUE(q->eof());
    QStringList doPagador;
    // The payer is looked up through the notes tied to the waybill: 72222222 pays note 9282, which
    // is tied to WD000002 and WD000004.
    for (QueryPtr p = desconto(S(""), S("GRU"), S("72222222")); !p->eof(); p->next())
        doPagador << p->fieldByName(S("awb")).asString();
    EXPECT_EQ(doPagador, (QStringList{S("WD000002"), S("WD000004")})) << "a payer of the waybill's notes, by its root";
    EXPECT_TRUE(desconto(S(""), S("REC"))->eof()) << "the waybill's origin";
    // Written out because the helper fixes the destination. WD000009 is the only waybill to POA;
    // it is listed although no route prices it.
    EXPECT_EQ(ExecutaSql(S("select count(*) from dbo.stored_rel_desconto_awb(:s, '', '01/03/2026 00:00', '31/03/2026 23:59', "
                           "'TODAS', 'POA', '')"),
                         {sessao()})
                  ->field(0)
                  .asInteger(),
              1)
        << "the waybill's destination";
    // The agent's discount was released as such: the carrier-invoice panel counts it alike.
    EXPECT_EQ(main().queryValue("select id_motivo from dbo.faturaciaitem where num_awb = 'WD000004'").toInt(), 15);
}

TEST_F(DescontoAWBTest, DescontoPeloAssistenteAbreOZipComOsAWBsDoMes)
{
    auto* tela = new TFWizard;
    tela->show();
    user::processEvents();
    user::click(tela->btn_Avancar1);
    user::click(tela->findChild<QCheckBox*>(S("cbx_Desconto")));
    user::click(tela->btn_Avancar2);
    ASSERT_EQ(tela->PageControl1->currentIndex(), 2) << hook.messages().join('|').toStdString();
    ASSERT_EQ(tela->clbOutros1->count(), 17) << "the function's declared columns";
    // All 17 columns in the declared order, which fixes the positions read below: 0 the waybill,
    // 12 the invoices, 13 the amount charged and 15 the discount granted.
    user::click(tela->ckMarcarTodas);
    user::click(tela->btn_Avancar3);
    EXPECT_FALSE(tela->CbGrupoCliente->isVisible());
    EXPECT_FALSE(tela->CbGrupoClienteRPO->isVisible());
    tela->edt_DataInicio->setDate(QDate(2026, 3, 1));
    tela->edt_DataFinal->setDate(QDate(2026, 3, 31));
    // Neither group box is shown for this report, and the request goes out without a client group.
    user::click(tela->btn_Avancar4);
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join('|').toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(0, 0).texto, S("PERÍODO DE 01/03/2026 À 31/03/2026"));
    EXPECT_EQ(planilha.celula(1, 0).comoTexto(), S("awb"));
    EXPECT_EQ(planilha.celula(1, 13).comoTexto(), S("valor_cobrado"));
    QStringList awbs;
    double cobrado = 0;
    // Reads from row 2, below the period and the headings, to the first row with an empty waybill
    // number. A waybill without an invoice item has no amount, and a text that is not a number
    // converts to 0, so it does not disturb the sum.
    for (int linha = 2; !planilha.celula(linha, 0).vazia(); ++linha) {
        awbs << planilha.celula(linha, 0).comoTexto();
        cobrado += planilha.celula(linha, 13).comoTexto().toDouble();
    }
    EXPECT_EQ(awbs, (QStringList{S("WD000001"), S("WD000002"), S("WD000003"), S("WD000004"), S("WD000008"), S("WD000009"),
                                 S("WD000010"), S("WD000005")}))
        << "23:59 of the last day is in";
    // Both sides should give 215 + 80 + 129 + 480 = 904, the four items of invoice WDF1.
    EXPECT_DOUBLE_EQ(cobrado, main().queryValue("select sum(valor)::float8 from dbo.faturaciaitem where fatura = 'WDF1'").toDouble());
    // Row 4 is the third waybill, WD000003. It shows the invoice it was charged on, not WDF2,
    // where its credit was used.
    EXPECT_EQ(planilha.celula(4, 12).comoTexto(), S("WDF1"));
    EXPECT_DOUBLE_EQ(planilha.celula(4, 15).comoTexto().toDouble(), 25.80) << "the discount the airline granted";
    tela->close();
}

TEST_F(DescontoAWBTest, DescontoRecusaSemODireitoCampoForjadoESessaoInvalida)
{
    // Refused as a whole, although the list starts with a valid column; the next line tries a name
    // that is not a column of the report.
    EXPECT_THROW(desconto(S("[awb]; drop table dbo.awb")), std::exception);
    EXPECT_THROW(desconto(S("[senha]")), std::exception);
    EXPECT_THROW(ExecutaSql(S("select * from dbo.stored_rel_desconto_awb('nada', '', '01/03/2026', '31/03/2026', '', '', '')")),
                 std::exception);
    // From here on only the right is missing. The function refuses a list it would otherwise
    // accept, and the wizard shows its message and stays on the choice of report.
    runScript("update dbo.acessonivel4menu set enabled_menu = 'N' where usuario = 'ANA' "
              "and desc_nivel2 = 'Relatório de Desconto AWB'");
    EXPECT_THROW(desconto(S("[awb]")), std::exception) << "the report checks the right";
    auto* tela = new TFWizard;
    tela->show();
    user::click(tela->btn_Avancar1);
    user::click(tela->findChild<QCheckBox*>(S("cbx_Desconto")));
    hook.answerMessageContaining(S("Acesso Negado!"), QMessageBox::Ok);
    user::click(tela->btn_Avancar2);
    EXPECT_EQ(tela->PageControl1->currentIndex(), 1);
    tela->close();
}

// A fresh install's waybills, of the demo's February notes: the report has their rows; the CAR
// waybill from Campinas was charged without the route's discount, withdrawn, and the airline still
// owes that discount; the small one was raised to the minimum and kept no discount.
TEST_F(DescontoAWBTest, InstalacaoNovaListaOsAWBsDeDemonstracao)
{
    QStringList linhas;
    // Each row becomes one text to compare at a glance. concat_ws skips nulls, so a missing
    // invoice is written as a dash to keep its place, and trim_scale drops trailing zeros, giving
    // 6.5 and 0. The February period leaves out the March waybills of SetUp.
    for (QueryPtr q = ExecutaSql(
             S("select concat_ws(' ', awb, cia, trim_scale(desconto_tarifa), coalesce(faturas, '-'), "
               "trim_scale(desconto_pendente_cia)) from dbo.stored_rel_desconto_awb(:s, '', "
               "'01/02/2026 00:00', '28/02/2026 23:59', 'TODAS', 'TODAS', '')"),
             {sessao()});
         !q->eof(); q->next())
        linhas << q->field(0).asString();
    EXPECT_EQ(linhas, (QStringList{S("57702610002 CAR 113.74 2026020042 113.74"),
                                   S("95702610001 CAN 6.5 2026020017 0"), S("57702610003 CAR 0 - 0")}));
    EXPECT_EQ(main()
                  .queryValue("select trim_scale(divergencia_a_maior)::text from dbo.faturaciaitem "
                              "where num_awb = '57702610002'")
                  .toString(),
              S("113.74"))
        << "the invoice's over-billing is the discount the tariff gave";
}

// Tests the yearly workbook of dispatch notes, which the wizard builds itself instead of receiving
// it in a zip. planilhas collects the workbooks it would open.
class EmissaoNDTest : public WizardTelaTest {
protected:
    void SetUp() override
    {
        WizardTelaTest::SetUp();
        // All notes of 2020 and 2021 are removed, so the totals come from these rows alone. 9110
        // and 9111 sit on the first and last moments of 2020, and 9113 starts 2021 with 700 kg,
        // which would show at once in a total. One of the two changes of 9110 goes from 10 to 10
        // and must not be counted.
        runScript(
            "delete from dbo.nota_despacho_alteracoes where numero_nd between 9100 and 9199;"
            "delete from dbo.nota_despacho where data_emissao >= '2020-01-01' and data_emissao < '2022-01-01';"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, data_emissao, rem_siglaaerea, "
            "dest_siglaaerea, quant_tot_pesotaxado, cancel_motivo, preemissao) values "
            "(1, 9110, 'L', '2020-01-01 00:00', 'GRU', 'REC', 10, null, 'N'),"
            "(1, 9111, 'C', '2020-12-31 23:59:30', 'GRU', 'POA', 5, 'ERRO DE DIGITACAO', 'N'),"
            "(1, 9112, 'L', '2020-06-10 10:00', 'REC', 'GRU', 2.5, null, 'S'),"
            "(1, 9113, 'L', '2021-01-01 00:00', 'GRU', 'REC', 700, null, 'N');"
            "insert into dbo.nota_despacho_alteracoes (cod_grupoempresa, numero_nd, data_hora, valor_deleted, valor_update) "
            "values (1, 9110, '2020-03-02 08:00', 5, 10), (1, 9110, '2020-03-03 08:00', 10, 10);");
        PastaRelatoriosWeb = S("relatorios/");
        // As the login does: the credential the worker's own session presents.
        CredencialSessao.clear();
        // The old credential is cleared before this login, so the one used later by the worker's
        // session is ANA's. The session tables are created after it, on the same connection.
        entraNoBanco(main(), 1, S("ANA"));
        CriaTabelasSessao(&main());
        // Notes the path instead of opening the workbook. The function holds a pointer to this
        // test object, which is why TearDown has to replace it.
        DefineAbridorPlanilha([this](const QString& caminho) { planilhas << caminho; });
    }
    // The opener goes first, since it points to this object and would outlive it; the credential
    // is cleared next, and the base class takes down its own part last.
    void TearDown() override
    {
        DefineAbridorPlanilha({});
        CredencialSessao.clear();
        WizardTelaTest::TearDown();
    }
    QStringList planilhas;
};

TEST_F(EmissaoNDTest, AnoDe2020PeloAssistenteDeJaneiroADezembro)
{
    auto* tela = new TFWizard;
    tela->show();
    user::click(tela->btn_Avancar1);
    user::click(tela->caixasRelatorio.at(0));
    user::click(tela->btn_Avancar2);
    // This report has no columns or filters to choose: the second button jumps from page 1
    // straight to page 4, where only the year is asked.
    ASSERT_EQ(tela->PageControl1->currentIndex(), 4) << "step 5";
    ASSERT_GE(tela->cmbAno->count(), 3);
    // The first item, which is the newest year, is preselected, so 2020 has to be picked below.
    EXPECT_EQ(tela->cmbAno->currentText(), tela->cmbAno->itemText(0));
    EXPECT_GT(tela->cmbAno->itemText(0).toInt(), tela->cmbAno->itemText(1).toInt()) << "newest first";
    tela->cmbAno->setCurrentIndex(tela->cmbAno->findText(S("2020")));
    user::click(tela->BitBtn5);
    // The click returns while the workbook is still being made, and the button stays disabled
    // meanwhile, so a second run cannot be started from it.
    EXPECT_FALSE(tela->BitBtn5->isEnabled()) << hook.messages().join('|').toStdString();
    // Waits up to 400 x 50 ms = 20 s and leaves early on a workbook or a message. qWait keeps the
    // events running, without which the end of the work would not reach the screen.
    for (int i = 0; i < 400 && planilhas.isEmpty() && hook.messages().isEmpty(); ++i)
        QTest::qWait(50);
    ASSERT_EQ(planilhas.size(), 1) << hook.messages().join('|').toStdString();
    EXPECT_TRUE(tela->BitBtn5->isEnabled());
    EXPECT_FALSE(tela->lblAguarde5->isVisible());
    EXPECT_TRUE(QFileInfo(planilhas.first()).fileName().contains(QRegularExpression(S("^pesoxnd\\d{15}\\.xlsx$"))));

    // Here leCelula takes the sheet, the row and the column, both counted from 1, unlike celula of
    // the zip's sheet, which counts from 0.
    korv::office::ModeloXlsx pasta(planilhas.first());
    const struct {
        const char* aba;
        const char* titulo;
    } titulos[] = {
        {"Peso", "Emissão de Notas de Despacho 2020 - Peso Transportado ( Considera as Canceladas )"},
        {"Alterações", "Emissão de Notas de Despacho 2020 - Alteração de Valores"},
        {"Canceladas", "Emissão de Notas de Despacho 2020 - Canceladas x Motivos"},
        {"Pré-emitidas", "Emissão de Notas de Despacho 2020 - ND's Pré-emitidas entre Praças"},
        {"Por Praça", "Emissão de Notas de Despacho 2020 - ND's emitidas por Praça ( inclue canceladas )"},
        {"Coletas", "Emissão de Coletas 2020 - Abertas Realizadas e Pendentes por Praça"},
    };
    for (const auto& t : titulos)
        EXPECT_EQ(pasta.leCelula(S(t.aba), 2, 1), S(t.titulo));
    // Sheet 1: a row per origin station, months B to M, total N; 31/12 23:59:30 is in.
    EXPECT_EQ(pasta.leCelula(S("Peso"), 4, 2), S("JAN"));
    // January is column 2 and December column 13, so a month's column is its number plus one; June
    // of REC is therefore column 7.
    EXPECT_EQ(pasta.leCelula(S("Peso"), 5, 1), S("GRU"));
    EXPECT_EQ(pasta.leCelula(S("Peso"), 5, 2).toDouble(), 10);
    EXPECT_EQ(pasta.leCelula(S("Peso"), 5, 13).toDouble(), 5) << "December, cancelled included";
    EXPECT_EQ(pasta.leCelula(S("Peso"), 6, 1), S("REC"));
    EXPECT_EQ(pasta.leCelula(S("Peso"), 6, 7).toDouble(), 2.5);
    EXPECT_TRUE(pasta.leCelula(S("Peso"), 7, 1).isEmpty()) << "2021 stays out";
    // The year's weight straight from the notes: 10 + 5 + 2.5 = 17.5. Column 14 of the two station
    // rows must add up to it, 15 for GRU and 2.5 for REC.
    const double direto = main()
                              .queryValue("select sum(quant_tot_pesotaxado)::float8 from dbo.nota_despacho "
                                          "where data_emissao >= '2020-01-01' and data_emissao < '2021-01-01'")
                              .toDouble();
    EXPECT_DOUBLE_EQ(pasta.leCelula(S("Peso"), 5, 14).toDouble() + pasta.leCelula(S("Peso"), 6, 14).toDouble(), direto);
    // Column 4 is March. 9110 has two changes in that month, but the one from 10 to 10 does not
    // count.
    EXPECT_EQ(pasta.leCelula(S("Alterações"), 5, 4).toDouble(), 1) << "only the change that moved the value";
    EXPECT_EQ(pasta.leCelula(S("Canceladas"), 5, 1), S("ERRO DE DIGITACAO"));
    EXPECT_EQ(pasta.leCelula(S("Pré-emitidas"), 5, 1), S("REC x GRU"));
    // The summary sheet: a month row per kind, the stations ranked.
    EXPECT_EQ(pasta.leCelula(S("Resumo"), 6, 1).toDouble(), 10);
    // On the summary sheet the months start in column 1, so December is 12 here and 13 on the
    // other sheets.
    EXPECT_EQ(pasta.leCelula(S("Resumo"), 6, 12).toDouble(), 5);
    EXPECT_EQ(pasta.leCelula(S("Resumo"), 32, 3).toDouble(), 1) << "value changes in March";
    EXPECT_EQ(pasta.leCelula(S("Resumo"), 58, 12).toDouble(), 1) << "cancelled in December";
    EXPECT_EQ(pasta.leCelula(S("Resumo"), 6, 14), S("REC")) << "pre-issued by origin";
    EXPECT_EQ(pasta.leCelula(S("Resumo"), 31, 14), S("Praça"));
    EXPECT_EQ(pasta.leCelula(S("Resumo"), 32, 14), S("GRU"));
    // GRU issued 9110 and the cancelled 9111, which counts too; with 2 notes it ranks before REC,
    // which has 1.
    EXPECT_EQ(pasta.leCelula(S("Resumo"), 32, 15).toDouble(), 2);
    EXPECT_EQ(main().queryValue("select count(*) from dbo.planilha_emissao_nd_resumo").toInt(), 0) << "the run's rows went";
    tela->close();
}

TEST_F(EmissaoNDTest, ModeloQueNaoVemDeixaOAssistenteParado)
{
    // Replaces the folder set by SetUp with one that has no template, so the run fails at the
    // download.
    PastaRelatoriosWeb = S("naoexiste/");
    auto* tela = new TFWizard;
    tela->show();
    user::click(tela->btn_Avancar1);
    user::click(tela->caixasRelatorio.at(0));
    user::click(tela->btn_Avancar2);
    hook.answerMessageContaining(S("Não foi possível efetuar download do relatório!"), QMessageBox::Ok);
    user::click(tela->BitBtn5);
    EXPECT_TRUE(hook.messages().join('|').contains(S("Não foi possível efetuar download do relatório!")));
    // After the failure the screen is ready for another try: button enabled, waiting label hidden
    // and no workbook opened.
    EXPECT_TRUE(tela->BitBtn5->isEnabled());
    EXPECT_FALSE(tela->lblAguarde5->isVisible());
    EXPECT_TRUE(planilhas.isEmpty());
    tela->close();
}

TEST_F(EmissaoNDTest, FalhaDescartaOResumoEModoOuChaveForjadosSaoRecusados)
{
    QTemporaryDir saida;
    // An existing template of another report, found through the source folder in the environment;
    // gera cannot fill it and throws.
    const QString semFaixas = qEnvironmentVariable("KORVELTA_SOURCE_DIR") + S("/webapp/modelos/SisRel45/RelFretes.xlsx");
    EXPECT_THROW(planilha_emissao_nd::gera(main(), semFaixas, S("2020"), saida.filePath(S("x.xlsx")), [] {}),
                 std::exception);
    // The failed run must leave nothing behind: no rows in either work table and no output file.
    EXPECT_EQ(main().queryValue("select count(*) from dbo.planilha_emissao_nd_resumo").toInt(), 0);
    EXPECT_EQ(main().queryValue("select count(*) from dbo.planilha_emissao_nd_praca").toInt(), 0);
    EXPECT_FALSE(QFile::exists(saida.filePath(S("x.xlsx"))));
    EXPECT_THROW(planilha_emissao_nd::gera(main(), semFaixas, S("2020'; drop"), saida.filePath(S("x.xlsx"))), std::exception);
    // Each call spoils one argument: a key with a quote in it, mode 9 with a well-formed key of 32
    // hexadecimal digits, a start date written year first, and a short key for mode 0.
    const char* recusados[] = {
        "select * from dbo.stored_planilha_emissao_nd('01/01/2020', '31/12/2020', 1, 'x'' or 1=1')",
        "select * from dbo.stored_planilha_emissao_nd('01/01/2020', '31/12/2020', 9, '0123456789abcdef0123456789abcdef')",
        "select * from dbo.stored_planilha_emissao_nd('2020-01-01', '31/12/2020', 0, '')",
        "select * from dbo.stored_planilha_emissao_nd('01/01/2020', '31/12/2020', 0, 'abc')",
    };
    for (const char* sql : recusados)
        EXPECT_THROW(main().execute(S(sql)), std::exception) << sql;
}

}  // namespace
