// What an occurrence record takes from its document beyond the document itself: a note found by
// one of its NFs, the NFs of the note a note was issued from, the requester, the payer's own
// occurrence code, the note's current airports, the parties of a record kept without them, the
// check mark of a remark, and the printed record.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <libpq-fe.h>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UComboGeral.h"
#include "forms/UPesqSimples.h"
#include "forms/URadioComboGeral.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/report/Saida.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/report/PdfTexto.h"
#include "tests/support/ImprimeQString.h"
#include "dispatch/telas/UPesqRapidaNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "tracking/UCadRegistroOcorrencia.h"
#include "tracking/URegistroFormsAcompanhamento.h"
#include "tracking/URegistroOcorrencia.h"

namespace {

namespace user = korv::ui::user;
using korv::db::valueToString;

// Notes 9811-9813 of group 1 (SAO). 9811 (sender ACME pays, CIF) carries NFs 4455 and 4456 and
// was collected by pick-up 9811, asked for by PAULA; 9812 (sender BETA pays) was issued from 9811
// and carries NF 7001; 9813 (recipient pays, FOB) carries another NF 4455. ACME calls code 60 two
// ways in its PROCEDA files, BETA one way.
const char* const kFixtura = R"sql(
delete from dbo.romaneio where tp_rol = 'O';
delete from dbo.historico_carga where tipo in ('E', 'C');
delete from dbo.ocorrencia_cliente;
delete from dbo.nota_despacho where numero_nd between 9811 and 9813;
delete from dbo.coleta where numero_coleta = 9811;
insert into dbo.codocorrencia (codigo, texto, tp_providencia, inativo) values ('60', 'AVARIA', 'N', 0)
  on conflict (codigo) do update set texto = excluded.texto, tp_providencia = excluded.tp_providencia, inativo = 0,
                                     tp_nao_permite_validacao = false;
delete from dbo.codocorrencia_cliente_nao_aceita where cod_ocorrencia = '60';
delete from dbo.codocorrencia_usuario where codocorrencia = '60';
delete from dbo.codocorrencia_valida_usuario where codocorrencia = '60';
delete from dbo.codocorrencia_dados_requeridos where cod_ocorrencia = '60';
insert into dbo.ocorrencia_tipo (id_tp_ocorr, ds_tp_ocorr, aplica_em_nd, aplica_em_coleta, aplica_em_awb)
  values (980, 'DANOS', true, true, true) on conflict do nothing;
insert into dbo.codocorrencia_tipo (cod_ocorrencia, id_tp_ocorr) values ('60', 980) on conflict do nothing;
insert into dbo.cliente (codigo_cnpj_cpf, nome) values ('11222333000181', 'ACME'), ('33444555000166', 'BETA')
  on conflict do nothing;
insert into dbo.coleta (cod_grupoempresa, numero_coleta, cod_cnpj_cpf_remetente, solicitante) values (1, 9811, '11222333000181', 'PAULA');
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, cif_fob, avista, data_emissao, rem_nome,
  rem_cod_cnpj_cpf, rem_estado, rem_cidade, rem_endereco, rem_siglaaerea, dest_nome, dest_cod_cnpj_cpf, dest_estado,
  dest_cidade, dest_siglaaerea, valor_tot_frete_nd, quant_tot_pesoreal, quant_tot_volume, cod_grupoempresa_coleta, cod_coleta,
  num_grupo_origem, num_nd_origem) values
  (1, 9811, 'L', 'C', 'S', '2026-03-02 10:00', 'ACME', '11222333000181', 'SP', 'SAO PAULO', 'RUA A 1', 'GRU', 'JOSE',
   '12345678909', 'MG', 'BELO HORIZONTE', 'CNF', 150, 12, 2, 1, 9811, null, null),
  (1, 9812, 'L', 'C', 'S', '2026-03-03 10:00', 'BETA', '33444555000166', 'SP', 'SAO PAULO', 'RUA B 2', 'GRU', 'MARIA',
   '98765432100', 'RJ', 'RIO DE JANEIRO', 'SDU', 80, 5, 1, null, null, 1, 9811),
  (1, 9813, 'L', 'F', 'S', '2026-03-04 10:00', 'GAMA', '22333444000155', 'SP', 'SAO PAULO', 'RUA C 3', 'GRU', 'ANA',
   '11144477735', 'BA', 'SALVADOR', 'SSA', 40, 3, 1, null, null, null, null);
insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal,
  data_notafiscal, valor_notafiscal) values
  (1, 9811, 1, '4455', '2026-03-01', 100), (1, 9811, 2, '4456', '2026-03-01', 50),
  (1, 9812, 1, '7001', '2026-03-02', 30), (1, 9813, 1, '4455', '2026-02-20', 70);
insert into dbo.ocorrencia_cliente (cod_cnpj_cpf, cod_ocorrencia, modelo, cod_ocorrencia_cliente, descricao) values
  ('11222333000181', '60', 'PROCEDA', 'A1', 'AVARIA TOTAL'), ('11222333000181', '60', 'PROCEDA', 'A2', 'AVARIA PARCIAL'),
  ('33444555000166', '60', 'PROCEDA', '27', 'MERCADORIA AVARIADA');
)sql";

// Each test starts from the same three notes: SetUp runs kFixtura again, and the script deletes
// its notes, the pick-up and earlier occurrence records before inserting, so the plain inserts do
// not collide with rows left behind. The tests rely on the note numbers, NFs and payers set there.
class RegistroDocumentoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        // The base session is set up first, as the form registrations and the script that follow
        // belong to the running session.
        SessaoTest::SetUp();
        RegistraFormsAcompanhamento();
        RegistraFormsPesquisa();
        runScript(QString::fromUtf8(kFixtura));
    }
    // Reads the value a query gives and turns it into text, so that a test can compare it with a
    // literal; `valores` fills the query's named parameters.
    QString texto(const QString& sql, const QVariantList& valores = {}) { return valueToString(valor(sql, valores)); }
    // A pending record of note `nd` saved by the model, its number answered.
    int gravaPendente(TRegistroOcorrencia& registro, const QString& nd)
    {
        // Novo opens the new record, Executar loads the note into it and Grava writes it, in that
        // order. The checks are EXPECT because gtest's ASSERT macros return without a value, which
        // a function returning int cannot do; after a failure the caller still gets a number.
        registro.Novo();
        EXPECT_EQ(registro.Executar(QStringLiteral("Nota de Despacho"), QStringLiteral("SAO"), nd),
                  TRegistroOcorrencia::Carga::Carregado);
        EXPECT_TRUE(registro.Grava({.codigo = QStringLiteral("60"), .textoOcorrencia = QStringLiteral("AVARIA")}))
            << registro.UltimaMensagem.toStdString();
        // The number is read from the header only after Grava, and callers use it as the key to
        // open the record again.
        return registro.Cabecalho.value(QStringLiteral("numero_seq")).toInt();
    }
};

// Gives the row of note `nd` in the dataset, used by the caller as the grid row to double-click,
// or -1 when the note is not listed. The column is looked up by name, so the order of the query's
// columns does not matter.
int linhaDaNota(korv::db::Dataset* lista, int nd)
{
    const int coluna = lista->fieldByName(QStringLiteral("NUMERO_ND")).index();
    for (int i = 0; i < lista->recordCount(); ++i) {
        if (lista->valueAt(i, coluna).toInt() == nd)
            return i;
    }
    return -1;
}

// A clerk types an NF: the notes carrying it are listed, and the one double-clicked becomes the
// document (its summary with the requester), the record keeping the NF as typed. The same NF
// typed again opens that record; an NF nobody carries is refused.
TEST_F(RegistroDocumentoTest, NotaFiscalListaAsNotasEADoCliqueDuploViraODocumento)
{
    TFCadRegistroOcorrencia tela;
    tela.show();
    // Each call begins with Incluir, so it is a new record every time. The fields are typed with
    // false as the last argument and the load is asked for by the Executar click; the quick search
    // test leaves that argument out to load by leaving the number.
    auto digitaNotaFiscal = [&](const QString& nf) {
        user::click(tela.Incluir);
        tela.CbTpDoc->setCurrentText(QStringLiteral("Nota Fiscal"));
        user::typeText(tela.Edt_Grupo, QStringLiteral("SAO"), false);
        user::typeText(tela.EdtNum_Doc, nf, false);
        user::click(tela.Executar);
    };
    digitaNotaFiscal(QStringLiteral("4455"));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QStringLiteral(" | ")).toStdString();
    // An NF is not yet a document: the screen turns to the page with the grid of notes, and Gravar
    // stays disabled until one is chosen. NF 4455 is on notes 9811 and 9813, hence two rows.
    EXPECT_EQ(tela.PgInferior->currentIndex(), 4);
    ASSERT_EQ(tela.DbGridNd->model()->rowCount(), 2);
    EXPECT_EQ(tela.DbGridNd->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Emissão NF"));
    EXPECT_FALSE(tela.Gravar->isEnabled());

    // The answer is registered before the double click because the type dialog opens while that
    // click is being handled. DANOS is the type the fixture ties to code 60, so AVARIA can then be
    // found in cbOcorrencia.
    hook.answerDialog(QStringLiteral("TFRadioComboGeral"), [](QWidget& dialogo) {
        auto& tipos = dynamic_cast<TFRadioComboGeral&>(dialogo);
        tipos.cbLista->setCurrentIndex(tipos.cbLista->findText(QStringLiteral("DANOS")));
        user::click(tipos.BtnOk);
        return tipos.result();
    });
    // The row is looked up by note number, so the test does not depend on the order in which the
    // two notes are listed.
    user::doubleClickGridRow(tela.DbGridNd, linhaDaNota(tela.Registro()->dsND, 9811));
    EXPECT_EQ(tela.EdtNum_Doc->text(), QStringLiteral("9811"));
    EXPECT_EQ(tela.CbTpDoc->currentText(), QStringLiteral("Nota de Despacho"));
    // Only 4455 was typed, yet the summary carries both NFs of the note, and PAULA comes from
    // pick-up 9811 that the note points to.
    const QString resumo = tela.MemoResumo->toPlainText();
    EXPECT_TRUE(resumo.contains(QStringLiteral("N.F.(s): 4455/4456"))) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains(QStringLiteral("Solicitante : PAULA"))) << resumo.toStdString();
    ASSERT_TRUE(tela.Gravar->isEnabled());
    tela.cbOcorrencia->setCurrentIndex(tela.cbOcorrencia->findText(QStringLiteral("AVARIA")));
    // ACME pays for 9811 and has two PROCEDA codes for 60, so the save has to ask which one. The
    // entries are shown as code, dash and description.
    hook.answerDialog(QStringLiteral("TFComboGeral"), [](QWidget& w) {
        auto& picker = dynamic_cast<TFComboGeral&>(w);
        picker.cbLista->setCurrentIndex(picker.cbLista->findText(QStringLiteral("A1 - AVARIA TOTAL")));
        user::click(picker.BtnOk);
        return picker.result();
    });
    hook.answerMessageContaining(QStringLiteral("Deseja gravar a ocorrência como Resolvida?"), QMessageBox::Yes);
    user::click(tela.Gravar);
    EXPECT_TRUE(hook.unanswered().empty()) << hook.messages().join(QStringLiteral(" | ")).toStdString();
    // num_doc holds the note and doc_inf the NF as typed. In SQL a null on either side of || makes
    // the whole result null, so the one comparison also shows that both columns were filled.
    EXPECT_EQ(texto(QStringLiteral("select num_doc || '/' || doc_inf from dbo.romaneioitem where tipo_doc = 'E' and num_doc like '98%'")),
              QStringLiteral("9811/4455"));

    // The messages of the first part are cleared, so the exact list compared below holds just what
    // this second attempt said.
    hook.clear();
    digitaNotaFiscal(QStringLiteral("4455"));
    EXPECT_EQ(hook.messages(), QStringList({QStringLiteral("Ocorrência já cadastrada.")}));
    // The record was found by the NF kept in doc_inf, and the screen shows its note. An empty Acao
    // means that the new record begun by Incluir was dropped in favour of the saved one.
    EXPECT_EQ(tela.EdtNum_Doc->text(), QStringLiteral("9811"));
    EXPECT_EQ(tela.Registro()->Acao, QString());

    hook.clear();
    // NF 4456 is on the same note 9811, but the saved record keeps 4455 in doc_inf, so this search
    // does not open it and goes to the list, where 9811 is the one note carrying 4456.
    user::click(tela.Incluir);
    tela.CbTpDoc->setCurrentText(QStringLiteral("Nota Fiscal"));
    user::typeText(tela.Edt_Grupo, QStringLiteral("SAO"), false);
    user::typeText(tela.EdtNum_Doc, QStringLiteral("4456"), false);
    user::click(tela.Executar);
    EXPECT_EQ(tela.DbGridNd->model()->rowCount(), 1);  // no record was kept under this NF
    hook.clear();
    digitaNotaFiscal(QStringLiteral("99999"));
    EXPECT_EQ(hook.messages(), QStringList({QStringLiteral("Nota Fiscal não localizada.")}));
}

// A note number that does not exist goes to the quick search, whose note is loaded; leaving the
// number loads the document, once.
TEST_F(RegistroDocumentoTest, NotaNaoLocalizadaVaiAPesquisaRapidaESairDoNumeroCarregaUmaVez)
{
    // The quick search window belongs to the dispatch forms, which SetUp does not register; this
    // test adds them before the screen needs that window.
    RegistraFormsDespacho();
    TFCadRegistroOcorrencia tela;
    tela.show();
    user::click(tela.Incluir);
    user::typeText(tela.Edt_Grupo, QStringLiteral("SAO"), false);
    // The handler plays the clerk inside the search window. setText does not move the focus, so
    // Edt_GrupoExit is called by hand to have the group taken before PesquisarClick runs the
    // search for 9812 in group 1.
    hook.answerDialog(QStringLiteral("TFPesqRapidaNotaDespacho"), [](QWidget& janela) {
        auto& pesquisa = static_cast<TFPesqRapidaNotaDespacho&>(janela);
        pesquisa.Edt_Grupo->setText(QStringLiteral("1"));
        pesquisa.Edt_GrupoExit();
        pesquisa.Edt_ND1->setText(QStringLiteral("9812"));
        pesquisa.PesquisarClick();
        return pesquisa.result();
    });
    // Loading a note for a new record opens the type dialog, so counting its openings counts the
    // loads.
    int tipos = 0;
    hook.answerDialog(QStringLiteral("TFRadioComboGeral"), [&tipos](QWidget& dialogo) {
        ++tipos;
        auto& escolha = dynamic_cast<TFRadioComboGeral&>(dialogo);
        escolha.cbLista->setCurrentIndex(escolha.cbLista->findText(QStringLiteral("DANOS")));
        user::click(escolha.BtnOk);
        return escolha.result();
    });
    // No fixture note is numbered 98129. The number is typed without the false argument, so
    // leaving the field starts the load; no click on Executar is made in this test.
    user::typeText(tela.EdtNum_Doc, QStringLiteral("98129"));
    EXPECT_EQ(hook.messages().value(0), QStringLiteral("Nota de Despacho Não Localizada"));
    // The number typed gives way to the one found, while the group keeps the abbreviation SAO
    // although the search was made with the group's number 1.
    EXPECT_EQ(tela.EdtNum_Doc->text(), QStringLiteral("9812"));
    EXPECT_EQ(tela.Edt_Grupo->text(), QStringLiteral("SAO"));
    EXPECT_EQ(tela.Registro()->Item.value(QStringLiteral("num_doc")).toString(), QStringLiteral("9812"));
    EXPECT_TRUE(tela.Gravar->isEnabled());
    // The number field is gone through a second time. The dialog count stays at 1 and so does the
    // message count, so neither the load nor the search for a missing note ran again.
    user::typeText(tela.EdtNum_Doc, QString());
    EXPECT_EQ(tipos, 1);
    EXPECT_EQ(hook.messages().size(), 1) << hook.messages().join(QStringLiteral(" | ")).toStdString();
}

// In the type dialog a responsibility narrows the types to those with a code of its Pareto
// letter; one no code carries lists every type again. The type chosen gives its codes.
TEST_F(RegistroDocumentoTest, ResponsabilidadeFiltraOsTiposDoDialogo)
{
    // Two codes with different Pareto letters, each under its own type: 60 has R and belongs to
    // DANOS, 61 has T and belongs to EXTRAVIO. A filter by letter must therefore separate the two
    // types.
    runScript(QStringLiteral(
        "update dbo.codocorrencia set tp_pareto = 'R' where codigo = '60';"
        "insert into dbo.codocorrencia (codigo, texto, tp_providencia, tp_pareto, inativo) values ('61', 'EXTRAVIADA', 'N', 'T', 0)"
        "  on conflict (codigo) do update set tp_pareto = 'T', inativo = 0, texto = excluded.texto;"
        "insert into dbo.ocorrencia_tipo (id_tp_ocorr, ds_tp_ocorr, aplica_em_nd, aplica_em_coleta, aplica_em_awb)"
        "  values (981, 'EXTRAVIO', true, true, true) on conflict do nothing;"
        "insert into dbo.codocorrencia_tipo (cod_ocorrencia, id_tp_ocorr) values ('61', 981) on conflict do nothing;"));
    auto itens = [](const QComboBox* lista) {
        QStringList textos;
        for (int i = 0; i < lista->count(); ++i)
            textos << lista->itemText(i);
        return textos;
    };
    // The lists are filled inside the handler and checked after the dialog has closed, so they are
    // declared outside it and captured by reference.
    QStringList transportadora, remetente, fiscalizacao;
    hook.answerDialog(QStringLiteral("TFRadioComboGeral"), [&](QWidget& dialogo) {
        auto& tipos = dynamic_cast<TFRadioComboGeral&>(dialogo);
        // Button 1 must leave the types with letter T, button 0 those with R. Button 6 stands for
        // a responsibility without codes. The lists are copied after each click because the next
        // one refills the same combo.
        user::click(tipos.rg->button(1));
        transportadora = itens(tipos.cbLista);
        user::click(tipos.rg->button(0));
        remetente = itens(tipos.cbLista);
        user::click(tipos.rg->button(6));
        fiscalizacao = itens(tipos.cbLista);
        // Button 6 had brought every type back, so the T filter is set again and the type is
        // chosen from a filtered list.
        user::click(tipos.rg->button(1));
        tipos.cbLista->setCurrentIndex(tipos.cbLista->findText(QStringLiteral("EXTRAVIO")));
        user::click(tipos.BtnOk);
        return tipos.result();
    });
    TFCadRegistroOcorrencia tela;
    tela.show();
    user::click(tela.Incluir);
    user::typeText(tela.Edt_Grupo, QStringLiteral("SAO"), false);
    user::typeText(tela.EdtNum_Doc, QStringLiteral("9811"), false);
    user::click(tela.Executar);
    EXPECT_EQ(transportadora, QStringList({QStringLiteral("EXTRAVIO")}));
    EXPECT_EQ(remetente, QStringList({QStringLiteral("DANOS")}));
    // The whole list is compared in the two filtered cases, but here only the presence of both
    // types is checked, since the unfiltered list may hold other types of the database.
    EXPECT_TRUE(fiscalizacao.contains(QStringLiteral("DANOS")) && fiscalizacao.contains(QStringLiteral("EXTRAVIO")))
        << fiscalizacao.join(QStringLiteral(", ")).toStdString();
    // EXTRAVIO is tied to code 61 alone, so the occurrence combo offers EXTRAVIADA and not AVARIA.
    EXPECT_EQ(itens(tela.cbOcorrencia), QStringList({QStringLiteral("EXTRAVIADA")}));
}

// The cargo content chosen stays on the screen after the save and when the record is opened again.
TEST_F(RegistroDocumentoTest, ConteudoEscolhidoFicaAposGravarEAoAbrir)
{
    // The content is inserted only when absent, so running the test again does not create a second
    // entry with the same text.
    runScript(QStringLiteral("insert into dbo.conteudo (ds_conteudo) select 'PERECIVEIS' "
                             "where not exists (select 1 from dbo.conteudo where ds_conteudo = 'PERECIVEIS')"));
    hook.answerDialog(QStringLiteral("TFRadioComboGeral"), [](QWidget& dialogo) {
        auto& tipos = dynamic_cast<TFRadioComboGeral&>(dialogo);
        tipos.cbLista->setCurrentIndex(tipos.cbLista->findText(QStringLiteral("DANOS")));
        user::click(tipos.BtnOk);
        return tipos.result();
    });
    // Which of ACME's two codes is kept does not matter to this test, so the first entry is taken;
    // the picker still has to be answered for the save to go on.
    hook.answerDialog(QStringLiteral("TFComboGeral"), [](QWidget& w) {
        auto& picker = dynamic_cast<TFComboGeral&>(w);
        picker.cbLista->setCurrentIndex(0);
        user::click(picker.BtnOk);
        return picker.result();
    });
    hook.answerMessageContaining(QStringLiteral("Deseja gravar a ocorrência como Resolvida?"), QMessageBox::Yes);
    TFCadRegistroOcorrencia tela;
    tela.show();
    user::click(tela.Incluir);
    user::typeText(tela.Edt_Grupo, QStringLiteral("SAO"), false);
    user::typeText(tela.EdtNum_Doc, QStringLiteral("9811"), false);
    user::click(tela.Executar);
    tela.CbCtCarga->setCurrentIndex(tela.CbCtCarga->findText(QStringLiteral("PERECIVEIS")));
    // findText gives -1 for a text not in the combo, and the combo would then show nothing. The
    // check stops the test here, before a save without content could be mistaken for a lost one.
    ASSERT_EQ(tela.CbCtCarga->currentText(), QStringLiteral("PERECIVEIS"));
    user::click(tela.Gravar);
    // Acao goes back to empty when the save is done. If it was refused, the messages printed with
    // the failure tell why, and the checks below would have no record to look at.
    ASSERT_EQ(tela.Registro()->Acao, QString()) << hook.messages().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(tela.CbCtCarga->currentText(), QStringLiteral("PERECIVEIS"));
    const int grupo = tela.Registro()->Cabecalho.value(QStringLiteral("cod_grp_emp_origem")).toInt();
    const int numero = tela.Registro()->Cabecalho.value(QStringLiteral("numero_seq")).toInt();
    // A second screen is used so that the content cannot be a leftover of the first one's combo:
    // it has only the group and number, and PesquisarClick must read the rest from the saved
    // record.
    TFCadRegistroOcorrencia outra;
    outra.setChaveOcorrencia(grupo, numero);
    outra.PesquisarClick();
    EXPECT_EQ(outra.CbCtCarga->currentText(), QStringLiteral("PERECIVEIS"));
}

// A note issued from another lists its own NFs first, then the other's; the summary marks where
// the other's begin and counts only its own value.
TEST_F(RegistroDocumentoTest, NotasFiscaisDaNotaDeOrigemDepoisDasProprias)
{
    // The model is used without a screen here, since the list of NFs and the summary are its own.
    // Note 9812 has NF 7001 and was issued from 9811, which carries 4455 and 4456.
    TRegistroOcorrencia registro(main());
    registro.Novo();
    ASSERT_EQ(registro.Executar(QStringLiteral("Nota de Despacho"), QStringLiteral("SAO"), QStringLiteral("9812")),
              TRegistroOcorrencia::Carga::Carregado);
    QStringList nfs;
    // Column 0 is the NF number and column 9 tells whether it came from the note of origin. Those
    // get an asterisk, so one comparison checks the order and the mark together.
    for (int i = 0; i < registro.QryNF->recordCount(); ++i)
        nfs << valueToString(registro.QryNF->valueAt(i, 0)) + (registro.QryNF->valueAt(i, 9).toBool() ? "*" : "");
    EXPECT_EQ(nfs, QStringList({"7001", "4455*", "4456*"}));
    EXPECT_TRUE(registro.Resumo.contains(QStringLiteral("N.F.(s): 7001 [ND Orig.: 1-9811] 4455/4456"))) << registro.Resumo.toStdString();
    // 30,00 is the value of NF 7001 alone; with the 100 and 50 of the origin's NFs it would be
    // 180,00.
    EXPECT_TRUE(registro.Resumo.contains(QStringLiteral("Vl.NF (R$): 30,00"))) << registro.Resumo.toStdString();
    // The function drops the trailing zero as well as changing the separator: 203.90 becomes
    // 203,9.
    EXPECT_EQ(main().queryValue(QStringLiteral("select dbo.ocorrencia_formata_numero(203.90)")).toString(), QStringLiteral("203,9"))
        << "the freight and weights with the decimal comma too";
    // Note 9812 has no pick-up, so there is no requester. The line is still printed, with nothing
    // after the colon; the split into lines makes this an exact match of the whole line.
    EXPECT_TRUE(registro.Resumo.split(QLatin1Char('\n')).contains(QStringLiteral("Solicitante : "))) << registro.Resumo.toStdString();
    // The document is the group's abbreviation and the number filled with zeros to six digits,
    // 9812 becoming 009812. Six is a minimum width: the ten digits of the next check pass whole.
    EXPECT_EQ(valueToString(registro.QryNF->valueAt(0, 2)), QStringLiteral("SAO009812"));
    EXPECT_EQ(main().queryValue(QStringLiteral("select dbo.ocorrencia_documento_nd('SAO', 1000000123)")).toString(),
              QStringLiteral("SAO1000000123"))
        << "a prefixed number is not cut to six digits";
}

// The payer's own code for the occurrence goes with the record: its only one, or the one picked
// among several; none picked, or a payer without codes, keeps none.
// The summary's invoice line reads the note's own invoice: the same number in another company
// group is another invoice.
TEST_F(RegistroDocumentoTest, ResumoLeAFaturaDoGrupoDaNota)
{
    // Two invoices share number 77001, one in group 1 dated 06/03 and one in group 2 dated 09/03.
    // The note points to the one of group 1, so a lookup by number alone could show the wrong
    // date.
    runScript("insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, data_emissao) values "
              "(1, 77001, '11222333000181', '2026-03-06'), (2, 77001, '33444555000166', '2026-03-09');"
              "update dbo.nota_despacho set ext_cod_fatura = 77001, cod_grupoempresa_fat = 1 "
              " where cod_grupoempresa = 1 and numero_nd = 9811;");
    // The database function that builds the summary is called directly, without the model.
    const QString resumo =
        texto(QStringLiteral("select resumo from dbo.ocorrencia_carrega_documento('E', 1, null, '9811')"));
    EXPECT_TRUE(resumo.contains(QStringLiteral("Fatura nº 77001 R 06/03/2026"))) << resumo.toStdString();
    // kFixtura does not clear dbo.fatura, so the test removes its own invoices, after taking the
    // reference to them off the note.
    runScript("update dbo.nota_despacho set ext_cod_fatura = null, cod_grupoempresa_fat = null "
              " where cod_grupoempresa = 1 and numero_nd = 9811;"
              "delete from dbo.fatura where numero_fat = 77001;");
}

// Runs the save once for each situation of the payer: a single code, several with one picked,
// several with the picker cancelled, and no code at all. Each round checks whether the choice was
// asked for, the code kept on the item and the text of the remark.
TEST_F(RegistroDocumentoTest, CodigoDoClienteDoPagador)
{
    struct Caso {
        const char* nd;
        const char* escolha;  // what the picker answers (empty: cancelled); null: no picker expected
        const char* codigo;   // the client's code kept, empty for none
        const char* observacao;
    } casos[] = {
        {"9812", nullptr, "27", "AVARIA - cliente ligou PROCEDA: MERCADORIA AVARIADA"},
        {"9811", "A2", "A2", "AVARIA - cliente ligou PROCEDA: AVARIA PARCIAL"},
        {"9811", "", "", "AVARIA - cliente ligou"},
        {"9813", nullptr, "", "AVARIA - cliente ligou"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nd);
        // Note 9811 appears in two cases and must be new in both. The queries on
        // historico_ocorrencia below do not name a record either, so they need this round's record
        // to be the only one there.
        runScript("delete from dbo.romaneio where tp_rol = 'O';");
        TRegistroOcorrencia registro(main());
        QStringList pedidos;
        // Takes the place of the picker window: the model calls it with the codes to choose from.
        // It is set before the save that may call it, and notes each call in `pedidos`.
        registro.tela.escolheCodigoCliente = [&](korv::db::Dataset& codigos, const QString& modelo)
            -> std::optional<std::pair<int, QString>> {
            pedidos << modelo;
            for (int i = 0; i < codigos.recordCount(); ++i) {
                // Every text starts with an empty string, so without the test of *c.escolha a
                // cancelled case would pick the first code. The pointer is tested first because it
                // is null when no picker is expected.
                if (c.escolha && valueToString(codigos.valueAt(i, 0)).startsWith(QLatin1String(c.escolha)) && *c.escolha)
                    return std::pair{codigos.valueAt(i, 1).toInt(), valueToString(codigos.valueAt(i, 2))};
            }
            // No value means that the clerk cancelled; the save still succeeds, without a client
            // code.
            return std::nullopt;
        };
        registro.Novo();
        ASSERT_EQ(registro.Executar(QStringLiteral("Nota de Despacho"), QStringLiteral("SAO"), QLatin1String(c.nd)),
                  TRegistroOcorrencia::Carga::Carregado);
        ASSERT_TRUE(registro.Grava({.codigo = QStringLiteral("60"), .textoOcorrencia = QStringLiteral("AVARIA"),
                                    .observacao = QStringLiteral("cliente ligou")}))
            << registro.UltimaMensagem.toStdString();
        // With several codes the choice is asked for exactly once, for the PROCEDA model. BETA's
        // single code is taken without asking, and the payer of 9813 has none to ask about.
        EXPECT_EQ(pedidos, c.escolha ? QStringList({QStringLiteral("PROCEDA")}) : QStringList());
        // The left join keeps the item's row when it has no client code, and coalesce turns the
        // missing code into empty text, the value the table uses for none.
        EXPECT_EQ(texto(QStringLiteral("select coalesce(o.cod_ocorrencia_cliente, '') from dbo.romaneioitem i "
                                       "left join dbo.ocorrencia_cliente o on o.codigo = i.id_ocoren_clie where i.num_doc = :nd"),
                        {QLatin1String(c.nd)}),
                  QLatin1String(c.codigo));
        // The remark joins the occurrence text, what the clerk wrote and, when a code was kept,
        // the model and the client's description: AVARIA, cliente ligou, PROCEDA: MERCADORIA
        // AVARIADA for note 9812.
        EXPECT_EQ(texto(QStringLiteral("select texto from dbo.historico_ocorrencia where seq = 2")), QLatin1String(c.observacao));
        // All history lines must carry the same client code, or all of them none. count(distinct)
        // skips nulls, so they are counted as 0; otherwise one line with a code and one without
        // would also give 1.
        EXPECT_EQ(valor(QStringLiteral("select count(distinct coalesce(id_ocoren_clie, 0)) from dbo.historico_ocorrencia")).toInt(), 1);
    }
    TRegistroOcorrencia registro(main());
    registro.Novo();
    registro.Executar(QStringLiteral("Nota de Despacho"), QStringLiteral("SAO"), QStringLiteral("9812"));
    QString cnpj, nome;
    // The payer is returned through the two arguments. Note 9812 is CIF, so it is the sender,
    // BETA.
    registro.PagadorDocumento(cnpj, nome);
    EXPECT_EQ(cnpj + '/' + nome, QStringLiteral("33444555000166/BETA"));
}

// Opening a note's record takes the note's current airports; altering a record kept without its
// parties reads them from the note again, and the save keeps them.
TEST_F(RegistroDocumentoTest, AbrirAtualizaAeroportosEAlterarRecarregaPartes)
{
    TRegistroOcorrencia registro(main());
    const int numero = gravaPendente(registro, QStringLiteral("9811"));
    // Both changes are made directly in the database after the save: the note's destination goes
    // from CNF to PLU, and the record loses its address and parties.
    runScript("update dbo.nota_despacho set dest_siglaaerea = 'PLU' where numero_nd = 9811;"
              "update dbo.romaneioitem set endereco = null, rem_dest = null, destinatario = null where num_doc = '9811';");
    ASSERT_TRUE(registro.Abre(1, numero));
    EXPECT_EQ(registro.Item.value(QStringLiteral("sigla_destino")).toString(), QStringLiteral("PLU"));
    // Opening refreshes the airport but does not fill in the missing parties; that is left to
    // Alterar, which finds ACME on the note again.
    EXPECT_EQ(registro.Item.value(QStringLiteral("rem_dest")).toString(), QString());
    registro.Alterar();
    EXPECT_EQ(registro.Item.value(QStringLiteral("rem_dest")).toString(), QStringLiteral("ACME"));
    ASSERT_TRUE(registro.Grava({.codigo = QStringLiteral("60"), .textoOcorrencia = QStringLiteral("AVARIA")}))
        << registro.UltimaMensagem.toStdString();
    // A null in any of the three columns would make the joined text null, so this one comparison
    // shows that the save wrote them all.
    EXPECT_EQ(texto(QStringLiteral("select endereco || '/' || rem_dest || '/' || destinatario from dbo.romaneioitem "
                                   "where num_doc = '9811'")),
              QStringLiteral("RUA A 1/ACME/JOSE"));
}

// The check mark of a remark works only while the record is altered, and records who checked it;
// a code that allows no validation refuses and the mark stays off.
TEST_F(RegistroDocumentoTest, AferidaSoEmAlteracao)
{
    TRegistroOcorrencia registro(main());
    // The payer of 9813 has no client codes, so the record is saved by the model without a choice
    // to answer.
    const int numero = gravaPendente(registro, QStringLiteral("9813"));
    TFCadRegistroOcorrencia tela;
    tela.show();
    tela.setChaveOcorrencia(1, numero);
    tela.PesquisarClick();
    tela.PgInferior->setCurrentIndex(1);
    // Opening the record is not enough to check a remark: the mark is disabled until Alterar is
    // clicked.
    EXPECT_FALSE(tela.ckAferida->isEnabled());
    user::click(tela.Alterar);
    ASSERT_TRUE(tela.ckAferida->isEnabled());
    user::click(tela.ckAferida);
    EXPECT_TRUE(tela.ckAferida->isChecked());
    // No Gravar comes between the click and this query, so the mark is written at once. The
    // boolean cast to text gives true, followed directly by the name of the user who checked.
    EXPECT_EQ(texto(QStringLiteral("select tp_validada::text || usua_validacao from dbo.historico_ocorrencia "
                                   "where numero_seq = :n and seq = 1"),
                    {numero}),
              QStringLiteral("trueOPERADOR"));

    // The code stops allowing validation only now, with the mark already on. The next click would
    // take it off; it is refused, and the box has to return to the checked state by itself.
    runScript("update dbo.codocorrencia set tp_nao_permite_validacao = true where codigo = '60';");
    user::click(tela.ckAferida);
    EXPECT_EQ(hook.messages(), QStringList({QStringLiteral("A ocorrência nº 60 não permite validação.")}));
    EXPECT_TRUE(tela.ckAferida->isChecked());  // still as the database keeps it
    runScript("update dbo.codocorrencia set tp_nao_permite_validacao = false where codigo = '60';");
}

}  // namespace

namespace {

// The record printed without preview goes to the printer (here a PDF file); its text is the
// model's, line by line, with the record's number in place of {numero}.
TEST_F(RegistroDocumentoTest, ImpressaoSemVisualizarConfereComOModelo)
{
    TRegistroOcorrencia registro(main());
    const int numero = gravaPendente(registro, QStringLiteral("9811"));
    // Dates and users are set to fixed values because the printed text is compared with a stored
    // model. The cargo history gets exactly three lines, OP1 to OP3, at 01:00, 02:00 and 03:00 of
    // 1 March; both %1 take the record's number.
    runScript(QStringLiteral("update dbo.romaneio set emissao = '2026-03-05 09:30', usuario = 'ANA' where numero_seq = %1;"
                             "update dbo.historico_ocorrencia set dt_hora = '2026-03-05 09:31', usuario = 'ANA' where numero_seq = %1;"
                             "delete from dbo.historico_carga where tipo = 'E' and numero = 9811;"
                             "insert into dbo.historico_carga (tipo, cod_grupoempresa, numero, data_hora, data_hora_historico, "
                             "cod_ocorrencia, observacao, usuario) select 'E', 1, 9811, '2026-03-01'::timestamp + make_interval(hours => i), "
                             "'2026-03-01'::timestamp + make_interval(hours => i), 27, 'OP' || i, 'ANA' from generate_series(1, 3) i;")
                  .arg(numero));
    // The folder is deleted with this object, which therefore has to live until the PDF has been
    // read at the end of the test.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("ocorrencia.pdf"));
    TFCadRegistroOcorrencia tela;
    tela.show();
    tela.setChaveOcorrencia(1, numero);
    tela.PesquisarClick();
    EXPECT_EQ(user::control<QLineEdit>(&tela, QStringLiteral("DbEdt_emissao"))->text(), QStringLiteral("05/03/2026 09:30"));
    EXPECT_EQ(user::control<QLineEdit>(&tela, QStringLiteral("DbEdt_status_transacao"))->text(), QStringLiteral("OK"));
    tela.CkVisualizar->setChecked(false);
    // The printer is pointed at the file before the click, and put back right after it so that
    // later printing in the same process does not go to this PDF.
    korv::report::DefineImpressoraArquivo(pdf);
    user::click(tela.Imprimir);
    korv::report::DefineImpressoraArquivo({});
    EXPECT_TRUE(hook.unanswered().empty()) << hook.messages().join(QStringLiteral(" | ")).toStdString();

    // The model is found from the source folder given by the environment variable. Without it the
    // path is wrong, the file does not open and the test stops here.
    QFile modelo(qEnvironmentVariable("KORVELTA_SOURCE_DIR") + QStringLiteral("/tests/tracking/fixtures/r_ocorrencia.txt"));
    ASSERT_TRUE(modelo.open(QIODevice::ReadOnly | QIODevice::Text));
    // The record's number changes from run to run, so the model holds a placeholder for it. Empty
    // lines are dropped, so blank lines and the final line break of the model file do not count in
    // the comparison.
    const QStringList esperado =
        QString::fromUtf8(modelo.readAll()).replace(QStringLiteral("{numero}"), QString::number(numero)).split(
            QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(reporttest::linhasDoPdf(pdf), esperado);
}

}  // namespace
