// The batch screen of dispatch notes: the ND list's lines and files, the two selections that
// turn the filters into queries, and the screen's own rules (actions, list editing, refusals).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <map>
#include <QInputDialog>
#include <QTreeWidget>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "documents/UImportaFreteND.h"
#include "documents/ULoteND.h"
#include "documents/telas/URecalculoLoteND.h"
#include "documents/telas/URegistroFormsDocumentos.h"
#include "documents/telas/URelCtrc.h"
#include "documents/telas/URelNota_Despacho.h"
#include "documents/telas/URelPreviewFiscal.h"
#include "dispatch/UNotaDespacho.h"
#include "forms/ULogAlteracao.h"
#include "forms/Umensagem.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/office/Planilha.h"
#include "platform/report/Saida.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/UserActions.h"
#include "tests/documents/ImpressaoNDTeste.h"
#include "tests/report/PdfTexto.h"

namespace {

namespace user = korv::ui::user;

// Pins the grammar of one list line: group, hyphen, number and, after a second hyphen, an optional
// fiscal number.
TEST(LinhaListaND, GroupNumberAndOptionalFiscalNumber)
{
    struct Caso {
        const char* linha;
        std::optional<LinhaListaND> esperado;
    };
    // Blanks around the parts are ignored and a fiscal number not given reads as 0, so "12 - 3456"
    // gives 12, 3456, 0. A line without a hyphen, with an empty group or number, or with letters
    // in a part gives no value.
    for (const Caso& c : {Caso{"1-100", LinhaListaND{1, 100, 0}}, Caso{"1 - 101 - 5555", LinhaListaND{1, 101, 5555}},
                          Caso{"12 - 3456", LinhaListaND{12, 3456, 0}}, Caso{" 12-3456-789 ", LinhaListaND{12, 3456, 789}},
                          Caso{"1100", std::nullopt}, Caso{"1-", std::nullopt}, Caso{"1 -   ", std::nullopt},
                          Caso{"A-100", std::nullopt}, Caso{"1-100-X", std::nullopt}, Caso{"-100", std::nullopt}}) {
        EXPECT_EQ(InterpretaLinhaListaND(QString::fromUtf8(c.linha)), c.esperado) << c.linha;
    }
    // One bad line refuses the whole list by exception, although the line before it is good.
    // ADD_FAILURE is reached only when nothing was thrown.
    try {
        InterpretaListaND({QStringLiteral("1-100"), QStringLiteral("1100")});
        ADD_FAILURE() << "a line without a hyphen was taken";
    } catch (const RecusaLote& recusa) {
        EXPECT_EQ(recusa.texto, QStringLiteral("Arquivo com dados inválidos!"));
        EXPECT_TRUE(recusa.icone_informacao);
    }
}

TEST(LinhaListaND, AFileKeepsItsNonBlankLinesAsTheyStand)
{
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath(QStringLiteral("lista.txt")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // The file mixes both kinds of line ending and has a line of blanks only. That line is dropped
    // and the carriage return removed, but the blanks inside "1 - 101 - 5555" stay, as the parsing
    // is a later step.
    arquivo.write("1-100\r\n   \r\n1 - 101 - 5555\n");
    arquivo.close();
    QStringList linhas;
    EXPECT_TRUE(LeArquivoListaND(arquivo.fileName(), linhas));
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("1-100"), QStringLiteral("1 - 101 - 5555")}));
    // A file that cannot be opened is told by the return value, not by an exception.
    QStringList nenhuma;
    EXPECT_FALSE(LeArquivoListaND(pasta.filePath(QStringLiteral("nao_existe.txt")), nenhuma));
}

// Fixture for the selections. Building a selection gives SQL text and values; the helpers run that
// SQL, reduce the result to the NDs seeded here and return it as short texts that keep the order,
// so a wrong order fails a comparison as much as a wrong key.
class LoteNDTest : public doctest::ImpressaoNDTest {
protected:
    // The NDs are copied through JSON: the row of ND 4567 becomes an object, group and number are
    // laid over it, and the result is turned back into a row. The other columns follow without
    // being named. The fiscal notes and the volumes are copied by listed columns, so a column
    // missing from those lists stays at its default in the copies.
    void SetUp() override
    {
        ImpressaoNDTest::SetUp();
        // Copies of ND 4567 (sender ACME pays) as NDs 10, 20, 30 of group 1 and 40 of group 2.
        runScript("insert into dbo.nota_despacho select (jsonb_populate_record(null::dbo.nota_despacho, to_jsonb(n)"
                  " || jsonb_build_object('cod_grupoempresa', v.g, 'numero_nd', v.x))).*"
                  " from dbo.nota_despacho n, (values (1, 10), (1, 20), (1, 30), (2, 40)) v (g, x)"
                  " where n.cod_grupoempresa = 1 and n.numero_nd = 4567;"
                  "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal,"
                  " numero_notafiscal, valor_notafiscal)"
                  " select v.g, v.x, f.sequencia_notafiscal, f.numero_notafiscal, f.valor_notafiscal"
                  " from dbo.nota_despacho_notafiscal f, (values (1, 10), (1, 20), (1, 30), (2, 40)) v (g, x)"
                  " where f.cod_grupoempresa = 1 and f.numero_nd = 4567;"
                  "insert into dbo.nota_despacho_cubagem (cod_grupoempresa, numero_nd, sequencia_cubagem, comprimento, altura,"
                  " largura, qtde_volume)"
                  " select v.g, v.x, c.sequencia_cubagem, c.comprimento, c.altura, c.largura, c.qtde_volume"
                  " from dbo.nota_despacho_cubagem c, (values (1, 10), (1, 20), (1, 30), (2, 40)) v (g, x)"
                  " where c.cod_grupoempresa = 1 and c.numero_nd = 4567;"
                  // Group 2 stands for the groups configured out of the batch work (88 as shipped).
                  "insert into dbo.grupo_impressao_nd values ('FORA_DO_LOTE', 2);");
    }
    void TearDown() override
    {
        // The rows that hang on the NDs are deleted before the NDs themselves. The staging table
        // of the typed lists is emptied too.
        runScript("delete from dbo.nota_despacho_notafiscal where numero_nd in (10, 20, 30, 40);"
                  "delete from dbo.nota_despacho_cubagem where numero_nd in (10, 20, 30, 40);"
                  "delete from dbo.nota_despacho where numero_nd in (10, 20, 30, 40);"
                  "delete from dbo.grupo_impressao_nd where papel = 'FORA_DO_LOTE' and cod_grupoempresa = 2;"
                  "delete from tempdb.planfrete;");
        ImpressaoNDTest::TearDown();
    }
    // The keys a selection gives, "group-number" (and "/fiscal" when given), in its order.
    QStringList chaves(const SelecaoLote& s)
    {
        korv::db::Dataset q;
        q.setConnection(&main());
        q.setSql(s.chaves);
        q.setParamValues(s.valores);
        q.open();
        QStringList r;
        for (q.first(); !q.eof(); q.next()) {
            QString chave = QStringLiteral("%1-%2").arg(q.fieldByName(QStringLiteral("cod_grupoempresa")).asInteger())
                                .arg(q.fieldByName(QStringLiteral("numero_nd")).asInteger());
            // A null or zero fiscal number leaves the key without a suffix: 1-10 against 1-10/77.
            const int fiscal = q.fieldByName(QStringLiteral("numdocfiscal")).asInteger();
            if (fiscal != 0)
                chave += QStringLiteral("/%1").arg(fiscal);
            r << chave;
        }
        // Both queries of a selection take the same list of values, so their parameters must agree
        // in number and order. Comparing the counts catches a condition that was put into one
        // query and forgotten in the other.
        korv::db::Dataset registros;
        registros.setConnection(&main());
        registros.setSql(s.registros);
        registros.setParamValues(s.valores);
        registros.open();
        EXPECT_EQ(registros.recordCount(), q.recordCount()) << "the record query selects what the key query does";
        return r;
    }
    // The keys of the seeded NDs only (the template database holds others).
    QStringList nossas(const QStringList& todas)
    {
        // Keeps the order and the repetitions of the input, so an ND selected twice still shows.
        // The slash in the prefix test matters: a plain prefix 1-10 would also take 1-100.
        QStringList r;
        for (const QString& k : todas)
            for (const char* n : {"1-10", "1-20", "1-30", "2-40", "1-4567", "1-71234"})
                if (k == QLatin1String(n) || k.startsWith(QLatin1String(n) + QLatin1Char('/')))
                    r << k;
        return r;
    }
    // Builds a selection without running it and returns the refusal's text; an empty text means
    // that the filters were accepted.
    QString recusa(const std::function<SelecaoLote(LoteChavesND&)>& monta)
    {
        LoteChavesND lote(main());
        try {
            monta(lote);
        } catch (const RecusaLote& r) {
            return r.texto;
        }
        return {};
    }
};

TEST_F(LoteNDTest, TheNDSelectionFollowsItsFilters)
{
    // Each update sets up an exclusion or a limit for the table below. NDs 10 and 20 are on
    // invoice 500, ND 30 has status C, and ND 20 is issued thirty seconds before midnight, so it
    // is found only if the last day of a period counts to its end.
    runScript("update dbo.nota_despacho set cod_grupoempresa_fat = 1, ext_cod_fatura = 500 where numero_nd in (10, 20);"
              "update dbo.nota_despacho set status = 'C' where numero_nd = 30;"
              "update dbo.nota_despacho set data_emissao = '2026-12-02 23:59:30' where numero_nd = 20;");
    const QDate dia1(2026, 12, 1), dia2(2026, 12, 2);
    struct Caso {
        const char* nome;
        FiltrosLote filtros;
        QStringList esperadas;  // empty: the refusal below
        const char* recusa = "";
    };
    // An example of how the seed decides a case: in Recalcular, NDs 10 and 20 drop out as
    // invoiced, 30 by its status and 40 by its group, which leaves 4567 and 71234. The freight
    // sheet does take group 2, so 2-40 appears there.
    const std::vector<Caso> casos{
        {"a client alone is no filter", {.acao = "Imprimir", .cnpj = "11222333000181"}, {}, "É necessário preencher um filtro"},
        {"the client within a period: the NDs it pays, the group out of the batch left out",
         {.acao = "Imprimir", .cnpj = "11222333000181", .de = dia1, .ate = dia2},
         {"1-10", "1-20", "1-4567"}},
        {"the CNPJ root takes every branch",
         {.acao = "Planilha de Frete", .cnpj = "11222333999999", .todosCnpj = true, .de = dia1, .ate = dia1},
         {"1-10", "2-40", "1-4567"}},
        {"the recalculation needs no filter: the NDs not invoiced", {.acao = "Recalcular"}, {"1-4567", "1-71234"}},
        {"invoice 500 of group 1, the last number ignored",
         {.acao = "Imprimir", .grupo = "1", .nd1 = "500", .nd2 = "900", .filtro = FiltroNumeros::FAT},
         {"1-10", "1-20"}},
        {"a range of numbers; an empty last number takes the first",
         {.acao = "Planilha de Frete", .grupo = "1", .nd1 = "10"},
         {"1-10"}},
        {"a number without a group", {.acao = "Imprimir", .nd1 = "10"}, {}, "Campo grupo não pode estar em branco."},
        {"the list in the number order", {.acao = "Imprimir", .lista = {"1-30", "1-20", "1-10-77"}}, {"1-10/77", "1-20"}},
        {"an ND listed twice comes once, with its greater fiscal number",
         {.acao = "Imprimir", .lista = {"1-10-77", "1-20", "1-10-5"}},
         {"1-10/77", "1-20"}},
        {"the list in its own order",
         {.acao = "Imprimir", .ordenaPelaLista = true, .lista = {"1-20", "1 - 4567", "1-10"}},
         {"1-20", "1-4567", "1-10"}},
        {"a bad line stops the selection", {.acao = "Imprimir", .lista = {"1-10", "1100"}}, {}, "Arquivo com dados inválidos!"},
    };
    for (const Caso& c : casos) {
        // A case with a refusal text is judged by the exception alone; its list of expected keys
        // is not looked at.
        if (*c.recusa) {
            EXPECT_EQ(recusa([&](LoteChavesND&) { return MontaSelecaoNDLote(c.filtros); }), QString::fromUtf8(c.recusa))
                << c.nome;
            continue;
        }
        // The counter of round trips must not move while the selection is built: the list goes
        // into the query's own values, and the database is reached only when the query is opened.
        const quint64 antes = main().roundTrips();
        const SelecaoLote s = MontaSelecaoNDLote(c.filtros);
        EXPECT_EQ(main().roundTrips(), antes) << c.nome << ": the selection is its query alone";
        EXPECT_EQ(nossas(chaves(s)), c.esperadas) << c.nome;
    }
}

TEST_F(LoteNDTest, TheFiscalSelectionTakesTheListsFiscalNumbersInListOrder)
{
    // ND 20 stays in its city: no transport document; ND 30 is pre-issued.
    runScript("update dbo.nota_despacho set local_entrega_cod_cidade = dbo.getcidade(rem_cidade, rem_estado),"
              " status_carga = 'N' where numero_nd = 20;"
              "update dbo.nota_despacho set preemissao = 'S' where numero_nd = 30;");
    LoteChavesND lote(main());
    // ND 30 drops out as pre-issued and ND 20 because it has no transport document. The two that
    // remain keep the places of the typed list, 4567 before 10, and the fiscal number 5555 travels
    // with its ND.
    const SelecaoLote s = MontaSelecaoFiscalLote(lote, {.acao = "Gerar CT-e", .lista = {"1-4567-5555", "1-30", "1-20", "1-10"}});
    EXPECT_EQ(nossas(chaves(s)), (QStringList{"1-4567/5555", "1-10"}));
    LoteChavesND gerar(main());
    // Gerar accepts the pre-issued ND 30, which Gerar CT-e left out, but ND 20 is still missing.
    EXPECT_EQ(nossas(chaves(MontaSelecaoFiscalLote(gerar, {.acao = "Gerar", .lista = {"1-30", "1-20", "1-10"}}))),
              (QStringList{"1-30", "1-10"}));
    // The typed list is staged whole and in its order, under the name of its batch object. ND 20
    // is among the rows although the selection drops it, so the exclusions belong to the query and
    // not to the staging.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(numero_nd::text, ',' order by seq) from tempdb.planfrete"
                                   " where lote = :l and not aux"),
                    {gerar.nome()})
                  .toString(),
              QStringLiteral("30,20,10"));
    LoteChavesND faixa(main());
    // Without a list the keys come by number. NDs 20 and 30 lie inside the range and are left out
    // by the same two rules.
    EXPECT_EQ(nossas(chaves(MontaSelecaoFiscalLote(faixa, {.acao = "Imprimir", .grupo = "1", .nd1 = "10", .nd2 = "4567"}))),
              (QStringList{"1-10", "1-4567"}));
    // Here a group with a first number alone is refused, whereas the ND selection takes an empty
    // last number as equal to the first.
    EXPECT_EQ(recusa([](LoteChavesND& l) { return MontaSelecaoFiscalLote(l, {.acao = "Imprimir", .grupo = "1", .nd1 = "10"}); }),
              QStringLiteral("É necessário preencher um filtro"));
}

TEST_F(LoteNDTest, InvoicesAndServiceInvoicesNeedACondition)
{
    // The two builders share one signature, so the same expectations run over both.
    for (const auto& monta : {std::function<SelecaoLote(const FiltrosLote&)>(MontaSelecaoFaturaLote),
                              std::function<SelecaoLote(const FiltrosLote&)>(MontaSelecaoNotaFiscalLote)}) {
        EXPECT_EQ(recusa([&](LoteChavesND&) { return monta({.acao = "Imprimir"}); }), QStringLiteral("É necessário preencher um filtro"));
        EXPECT_EQ(recusa([&](LoteChavesND&) { return monta({.acao = "Imprimir", .lista = {"1-5", "15"}}); }),
                  QStringLiteral("Arquivo com dados inválidos!"));
        for (const FiltrosLote& f : {FiltrosLote{.acao = "Imprimir", .grupo = "1"},
                                     FiltrosLote{.acao = "Imprimir", .cnpj = "11222333", .todosCnpj = true,
                                                 .de = QDate(2026, 12, 1), .ate = QDate(2026, 12, 31), .grupo = "1", .nd1 = "5"},
                                     FiltrosLote{.acao = "Imprimir", .lista = {"1-5", "1 - 6"}}}) {
            // The query is really executed, wrapped in a count, so an unknown column or a
            // parameter that does not fit raises an error. How many rows it finds does not matter
            // here.
            const SelecaoLote s = monta(f);
            EXPECT_GE(valor(QStringLiteral("select count(*) from (") + s.chaves + QStringLiteral(") s"), s.valores).toInt(), 0);
        }
    }
}

// Adds the open batch screen, the hook that answers its dialogs and a temporary folder for its
// files. The screen is a plain pointer owned by the fixture and is deleted before the base clears
// the database, as its datasets work on that data.
class TelaLoteNDTest : public LoteNDTest {
protected:
    void SetUp() override
    {
        LoteNDTest::SetUp();
        tela = new TFRelNota_Despacho;
        tela->show();
    }
    void TearDown() override
    {
        delete tela;
        LoteNDTest::TearDown();
    }
    korv::ui::ScopedDialogHook hook;
    TFRelNota_Despacho* tela = nullptr;
    QTemporaryDir pasta;
};

TEST_F(TelaLoteNDTest, ActionsAndLabelsFollowTheDocumentTypeAndTheFilter)
{
    EXPECT_EQ(tela->cbTpAcao->count(), 9);
    EXPECT_EQ(tela->cbTpAcao->currentText(), QStringLiteral("Imprimir"));
    EXPECT_TRUE(tela->ckOrdenaPorLstND->isEnabled());
    // The box is ticked first to show that an action without list order both disables and clears
    // it; a tick left on a disabled box would still count in the run.
    tela->ckOrdenaPorLstND->setChecked(true);
    tela->cbTpAcao->setCurrentIndex(1);  // Recalcular
    EXPECT_FALSE(tela->ckOrdenaPorLstND->isEnabled());
    EXPECT_FALSE(tela->ckOrdenaPorLstND->isChecked());
    EXPECT_TRUE(tela->edtVigencia->isEnabled());
    EXPECT_TRUE(tela->gbTarifa->isEnabled());
    tela->cbTpAcao->setCurrentIndex(4);  // Planilha de Frete
    EXPECT_TRUE(tela->ckPorNF->isEnabled());
    EXPECT_FALSE(tela->gbTarifa->isEnabled());

    // The action stands at Planilha de Frete when the filter changes, so finding Imprimir
    // afterwards shows that the cost-centre filter resets it.
    tela->rbCC->setChecked(true);
    EXPECT_EQ(tela->LblND1->text(), QStringLiteral("Id.Fatura CC"));
    EXPECT_EQ(tela->LblND2->text(), QStringLiteral("Sigla Grupo CC"));
    EXPECT_FALSE(tela->Edt_Grupo->isEnabled());
    EXPECT_EQ(tela->cbTpAcao->currentText(), QStringLiteral("Imprimir"));
    tela->cbTpDoc->setCurrentIndex(1);
    // The number of actions falls from nine to seven with this document type, so an index kept
    // from one type means something else in another. Tests that change the type look the action up
    // by its text afterwards.
    EXPECT_EQ(tela->cbTpAcao->count(), 7);
    tela->cbTpDoc->setCurrentIndex(3);  // Fatura
    EXPECT_FALSE(tela->RG_Nd_Fatura->isVisible());
}

TEST_F(TelaLoteNDTest, TheListIsTypedOrReadOnceFromAFile)
{
    EXPECT_EQ(tela->Edt_Grupo->text(), QStringLiteral("1")) << "the logged company group";
    user::typeText(tela->Edt_ND1, QStringLiteral("4567"));
    // The invoice filter is chosen before the ND is added, to show that a list forces the choice
    // back to ND numbers. The group box stays locked while the list has lines and opens again when
    // the last one is removed.
    tela->rbFAT->setChecked(true);
    user::click(tela->Adicionar);
    ASSERT_EQ(tela->LstND->count(), 1);
    EXPECT_EQ(tela->LstND->item(0)->text(), QStringLiteral("1 - 4567"));
    EXPECT_TRUE(tela->rbND->isChecked());
    EXPECT_FALSE(tela->RG_Nd_Fatura->isEnabled());
    // Excluir works on the current row, so one has to be selected.
    tela->LstND->setCurrentRow(0);
    user::click(tela->Excluir);
    EXPECT_EQ(tela->LstND->count(), 0);
    EXPECT_TRUE(tela->RG_Nd_Fatura->isEnabled());

    QFile arquivo(pasta.filePath(QStringLiteral("lista.txt")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // The blank line is not counted, hence three entries from four lines.
    arquivo.write("1-30\n\n1-10\n1-20\n");
    arquivo.close();
    hook.answerNextFileName(arquivo.fileName());
    user::click(tela->bntLoc);
    EXPECT_EQ(tela->LstND->count(), 3);
    hook.answerNextFileName(arquivo.fileName());
    user::click(tela->bntLoc);
    EXPECT_EQ(tela->LstND->count(), 3) << "the same file read twice in one opening keeps the list";
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
}

TEST_F(TelaLoteNDTest, ARefusedRunSaysWhyAndKeepsTheFilters)
{
    // Typing the CNPJ fills in the client's name, yet a client alone is not a filter, so the run
    // stops with its message before any work.
    user::typeText(tela->Edt_Cnpj_Cpf, QStringLiteral("11222333000181"));
    EXPECT_EQ(tela->Ed_NomeCliente->text(), QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA"));
    hook.answerNextMessage(QMessageBox::Ok);
    user::click(tela->Imprimir);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("É necessário preencher um filtro")});
    EXPECT_EQ(tela->Edt_Cnpj_Cpf->text(), QStringLiteral("11222333000181")) << "a refused run keeps the filters";

    // A cost-centre batch without items: its message, then the run goes on with the other filters.
    hook.clear();
    tela->rbCC->setChecked(true);
    user::typeText(tela->Edt_ND1, QStringLiteral("999999"));
    user::click(tela->Imprimir);
    // The list is compared whole and in order: first the missing batch, then the success of the
    // run that followed.
    EXPECT_EQ(hook.messages(), (QStringList{QStringLiteral("Lote de Faturas por Centro de Custo não encontrado!"),
                                            QStringLiteral("Operação efetuada com sucesso.")}))
        << "the run went on with the other filters";
}

}  // namespace

namespace {

// A batch is not undone by one bad ND. The problems gather as lines, and at the end the screen
// shows them in a TFmensagem window of its own instead of the success message.
TEST_F(TelaLoteNDTest, ARunWithProblemsEndsOnTheErrorListNotOnSuccess)
{
    // ND 30 has no packaging: its save is refused, and the refusal is its line.
    runScript("update dbo.nota_despacho set ext_id_servico = 1 where numero_nd in (10, 30);"
              "update dbo.nota_despacho set embalagem = null where numero_nd = 30;");
    for (const char* nd : {"10", "30"}) {
        user::clearText(tela->Edt_ND1);
        user::typeText(tela->Edt_ND1, QString::fromLatin1(nd));
        user::click(tela->Adicionar);
    }
    tela->cbTpAcao->setCurrentIndex(tela->cbTpAcao->findText(QStringLiteral("Recalcular")));
    // One answer is registered for two NDs. If the reason were asked again for the second, no
    // answer would be waiting for it.
    hook.answerDialog("TFLogAlteracao", [](QWidget& janela) {
        auto& dialogo = static_cast<TFLogAlteracao&>(janela);
        dialogo.CB_Motivo->setCurrentIndex(1);
        dialogo.Memo_Observacao->setPlainText(QStringLiteral("REVISAO DO LOTE"));
        user::click(dialogo.Btn_OK);
        return dialogo.result();
    });
    user::click(tela->Imprimir);
    EXPECT_EQ(hook.pendingAnswers(), 0) << "the reason is asked once for the batch";
    EXPECT_FALSE(hook.messages().contains(QStringLiteral("Operação efetuada com sucesso.")));
    auto* lista = tela->findChild<TFmensagem*>();
    ASSERT_NE(lista, nullptr);
    const QStringList linhas = lista->Memo->toPlainText().split(QLatin1Char('\n'));
    ASSERT_GE(linhas.size(), 2);
    EXPECT_EQ(linhas[0], QStringLiteral("Erros encontrados!"));
    // ND 10 has a line although it was saved: a warning from the calculation is listed in the same
    // form as a refusal, so a line alone does not tell that the ND was left out.
    EXPECT_EQ(linhas[1], QStringLiteral("Problemas : Trecho não localizado na Tarifa. Tabela alternativa utilizada para cálculo. "
                                        "ND 1 - 10 !"));
    EXPECT_EQ(linhas.last(), QStringLiteral("Problemas : Preenchimento obrigatório dos campos em Vermelho.[Cabecalho] ND 1 - 30 !"));
    EXPECT_EQ(tela->LstND->count(), 2) << "the list keeps its lines";
    // ND 30 does not appear, because its refused save writes no history. The text recorded for ND
    // 10 is the chosen reason, a hyphen and the typed observation.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(numero_nd || ':' || coalesce(observacao, '-'), ',') from dbo.nota_despacho_alteracoes"
                                   " where cod_grupoempresa = 1 and numero_nd in (10, 30) and id_motivo is not null"))
                  .toString(),
              QStringLiteral("10:SOLICITAÇÃO DO CLIENTE - REVISAO DO LOTE"))
        << "the saved ND records the batch's reason";
}

// The screen only queues: it writes a row in cte_job for each accepted ND, and the test looks at
// the queue without processing it.
TEST_F(TelaLoteNDTest, GerarCTeQueuesOneJobPerNDOfTheRoadSelection)
{
    // The queue is emptied first, since the result below aggregates the whole table.
    runScript("delete from dbo.cte_job;"
              "update dbo.nota_despacho set preemissao = 'S' where numero_nd = 20;");
    tela->cbTpDoc->setCurrentIndex(1);
    tela->cbTpAcao->setCurrentIndex(tela->cbTpAcao->findText(QStringLiteral("Gerar CT-e")));
    for (const char* nd : {"10", "20", "30"}) {
        user::clearText(tela->Edt_ND1);
        user::typeText(tela->Edt_ND1, QString::fromLatin1(nd));
        user::click(tela->Adicionar);
    }
    user::click(tela->Imprimir);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Operação efetuada com sucesso.")});
    EXPECT_EQ(valor(QStringLiteral("select string_agg(numero_nd || ':' || tp_modal, ',' order by numero_nd) from dbo.cte_job")).toString(),
              QStringLiteral("10:01,30:01"))
        << "the pre-issued ND is left out";
    runScript("delete from dbo.cte_job;");
}

// The limit itself still passes, and 15001 is the first number refused. The message shows the
// number found as it is and the limit with a thousands separator.
TEST(RecalculoLoteND, TheLimitIsFifteenThousandNDs)
{
    EXPECT_TRUE(MensagemLimiteLote(15000).isEmpty());
    EXPECT_EQ(MensagemLimiteLote(15001), QStringLiteral("Número de registros encontrados 15001 superou o máximo de registros "
                                                        "permitidos a serem processados [ 15.000 ]! "));
}

// Runs the batch recalculation without the screen. The two callbacks the screen would supply,
// progress and printing, are replaced by recorders, so a test sees in which order the NDs were
// visited and which were handed to the printer.
class RecalculoLoteNDTest : public LoteNDTest {
protected:
    ResultadoLote roda(const QString& acao, const QStringList& lista, const std::function<void(OpcoesRecalculoLote&)>& ajusta = {})
    {
        LoteChavesND lote(main());
        // The options are taken without a check, so the action must be a name that
        // OpcoesDaAcaoLote knows. The adjustment comes after them and may override what the action
        // brings.
        OpcoesRecalculoLote o = *OpcoesDaAcaoLote(acao);
        if (ajusta)
            ajusta(o);
        const SelecaoLote s = MontaSelecaoNDLote({.acao = acao, .lista = lista});
        AcompanhamentoLote a;
        // Records the position, the total and the document in one text, such as "2/4 1-20".
        a.passo = [this](int atual, int total, const QString& doc) { passos << QStringLiteral("%1/%2 %3").arg(atual).arg(total).arg(doc); };
        a.imprime = [this](TNotaDespacho& nota) {
            impressas << nota.Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
        };
        return RecalculaLoteND(lote, s, o, a);
    }
    QStringList passos;
    QList<int> impressas;
};

TEST_F(RecalculoLoteNDTest, PrintingSkipsUpToTheLastDocumentButCountsEveryND)
{
    runScript("update dbo.nota_despacho set preemissao = 'S' where numero_nd = 20;");
    // The last printed document is 15, so ND 10 is passed over and printing starts at 20. The
    // progress still runs from 1/4 to 4/4, because a skipped ND is part of the batch.
    const ResultadoLote r =
        roda(QStringLiteral("Imprimir"), {"1-10", "1-20", "1-30", "1-4567"}, [](OpcoesRecalculoLote& o) { o.ultimoDocumento = 15; });
    EXPECT_EQ(passos, (QStringList{"1/4 1-10", "2/4 1-20", "3/4 1-30", "4/4 1-4567"}));
    EXPECT_EQ(impressas, (QList<int>{20, 30, 4567})) << "a pre-issued ND is printed by Imprimir";
    EXPECT_TRUE(r.erros.isEmpty()) << r.erros.join('|').toStdString();
}

TEST_F(RecalculoLoteNDTest, OnlyTheNDsWhoseTotalChangedArePrinted)
{
    runScript("update dbo.nota_despacho set ext_id_servico = 1 where numero_nd in (10, 20, 30);");
    // The first run brings the three totals up to date. It gives three lines and three
    // recalculated NDs at once, since the lines are warnings, and Recalcular prints nothing.
    ResultadoLote r = roda(QStringLiteral("Recalcular"), {"1-10", "1-20", "1-30"});
    // The calculation's warning, shown to a clerk at the screen, is the ND's line here.
    ASSERT_EQ(r.erros.size(), 3);
    EXPECT_EQ(r.erros[0], QStringLiteral("Problemas : Trecho não localizado na Tarifa. Tabela alternativa utilizada para cálculo. "
                                         "ND 1 - 10 !"));
    EXPECT_EQ(r.recalculadas, 3);
    EXPECT_TRUE(impressas.isEmpty());

    // After that run a new calculation gives the same totals, so the 999 written here makes ND 30
    // the one that differs. ND 20, now pre-issued, is not recalculated, which leaves NDs 10 and 30
    // in the count.
    runScript("update dbo.nota_despacho set valor_tot_frete_nd = 999 where numero_nd = 30;"
              "update dbo.nota_despacho set preemissao = 'S' where numero_nd = 20;");
    r = roda(QStringLiteral("Somente Valores Diferentes"), {"1-10", "1-20", "1-30"});
    EXPECT_EQ(impressas, QList<int>{30});
    EXPECT_EQ(r.recalculadas, 2) << "the pre-issued ND is left alone without the forcing box";
    EXPECT_EQ(valor(QStringLiteral("select preemissao from dbo.nota_despacho where numero_nd = 20")).toString(), QStringLiteral("S"));
}

TEST_F(RecalculoLoteNDTest, AFixedServiceIsOneServerCallAndARefusedNDOneLine)
{
    // ND 30 has no NF: the server refuses it and leaves it as it was; ND 10 is priced.
    runScript("delete from dbo.nota_despacho_notafiscal where numero_nd = 30;");
    // Giving a service number in the options is what sends the pricing to the server. Its refusal
    // comes back as the line of that ND and does not stop the others.
    const ResultadoLote r = roda(QStringLiteral("Recalcular"), {"1-10", "1-30"}, [](OpcoesRecalculoLote& o) { o.servico = "1"; });
    EXPECT_EQ(r.erros, QStringList{QStringLiteral("Problemas : Informe o Número da Nota Fiscal! ND 1 - 30 !")});
    EXPECT_EQ(r.recalculadas, 1);
    // ND 10 reads 1S, service 1 with the tariff calculated. ND 30 keeps its empty service, shown
    // as a hyphen, which proves that the refused call wrote nothing.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(numero_nd || ':' || coalesce(ext_id_servico::text, '-') || coalesce(tarifa_calc, '-'),"
                                   " ',' order by numero_nd) from dbo.nota_despacho where numero_nd in (10, 30)"))
                  .toString(),
              QStringLiteral("10:1S,30:-S"));
    // The refused ND counts in the progress like the other.
    EXPECT_EQ(passos.size(), 2);
}

// The road and air actions through the screen: the preview list, the CT-e cancellation, unlink
// and withdrawal, and the clerk's whole path from a list file to the converted documents.
class TelaLoteFiscalTest : public TelaLoteNDTest {
protected:
    void SetUp() override
    {
        TelaLoteNDTest::SetUp();
        RegistraFormsDocumentos();
        // Prints go to a PDF file, which a test can read back as text; TearDown takes the setting
        // away again.
        korv::report::DefineImpressoraArquivo(impresso);
        runScript("update dbo.grupoempresa set modelo_ctrc = 'CTRC.rpt' where codigo = 1;"
                  "delete from dbo.cte_job;");
        direitoCTe(QStringLiteral("S"));
    }
    // The operator's named right "CT-e" of the batch screen, all three buttons.
    void direitoCTe(const QString& valor)
    {
        // The insert turns into an update when the row exists, so a test can call this again with
        // N to withdraw what SetUp granted.
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, 'OPERADOR', 'OPERACIONAL', 'Operação',"
                                        " 'Impressão  ND por Lote', 'CT-e', :b, :v) on conflict (cod_grupoempresa, usuario,"
                                        " desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, desc_btn)"
                                        " do update set enabled_btn = excluded.enabled_btn"),
                         {QLatin1String(botao), valor});
    }
    void TearDown() override
    {
        korv::report::DefineImpressoraArquivo({});
        // The number tables, the queue and the CT-e rows are cleared along with the document
        // numbers on the NDs; a link left behind would make an ND look converted to the next test.
        runScript("delete from dbo.ctrc_seq; delete from dbo.house_seq; delete from dbo.cte_job;"
                  "delete from dbo.cte_historico where numero_nd in (10, 20, 30);"
                  "delete from dbo.cte where numero_nd in (10, 20, 30);"
                  "update dbo.nota_despacho set ext_cod_ctrc = null, ext_cod_house = null;"
                  "update dbo.grupoempresa set modelo_ctrc = null where codigo = 1;");
        TelaLoteNDTest::TearDown();
    }
    // Adds the NDs as the clerk does, one number at a time. The group comes from the field, which
    // opens with the logged group 1, so "10" becomes a line for 1 - 10.
    void lista(std::initializer_list<const char*> nds)
    {
        for (const char* nd : nds) {
            user::clearText(tela->Edt_ND1);
            user::typeText(tela->Edt_ND1, QString::fromLatin1(nd));
            user::click(tela->Adicionar);
        }
    }
    // The document type is set first because it refills the list of actions; an index looked up
    // before that would belong to the old list.
    void acao(int tipoDoc, const char* acao)
    {
        tela->cbTpDoc->setCurrentIndex(tipoDoc);
        tela->cbTpAcao->setCurrentIndex(tela->cbTpAcao->findText(QString::fromUtf8(acao)));
    }
    // The preview's rows as "ND:ticked:kind:rate column" (a problem row holds its text there).
    static QStringList linhas(TFRelPreviewFiscal& preview)
    {
        QStringList r;
        // The third column holds group and number; the part after the hyphen is kept, so 1-10
        // becomes 10.
        for (int i = 0; i < preview.ListView->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = preview.ListView->topLevelItem(i);
            r << QStringLiteral("%1:%2:%3:%4").arg(item->text(2).section(QLatin1Char('-'), 1).trimmed(),
                                                   item->checkState(0) == Qt::Checked ? QStringLiteral("x") : QStringLiteral("-"),
                                                   item->text(3), item->text(4));
        }
        return r;
    }
    // The initializer uses the temporary folder, which is a member of the base class and so
    // already exists when this one is built.
    QString impresso = pasta.filePath(QStringLiteral("ctrc.pdf"));
};

TEST_F(TelaLoteFiscalTest, PreviewRowsOfAConvertedNDAndOfAnAirConversionOfARoadND)
{
    // ND 20 already has its CTA; ND 30 travels by road.
    runScript("update dbo.nota_despacho set ext_cod_house = '7001' where numero_nd = 20;"
              "update dbo.nota_despacho set tipo_tabela = 'R' where numero_nd = 30;"
              "update dbo.nota_despacho set tipo_tabela = 'A' where numero_nd = 10;");
    lista({"10", "20", "30"});
    // The same three NDs are previewed twice, first for road documents and then for air ones.
    for (int tipoDoc : {1, 2}) {
        acao(tipoDoc, "Gerar");
        QStringList vistas;
        bool recusa = false;
        // The handler copies the rows while the dialog exists and then rejects it, so nothing is
        // converted and the second pass meets the same data.
        hook.answerDialog(QStringLiteral("TFRelPreviewFiscal"), [&](QWidget& janela) {
            auto& preview = static_cast<TFRelPreviewFiscal&>(janela);
            vistas = linhas(preview);
            recusa = preview.Lote().comErros();
            return int(QDialog::Rejected);
        });
        user::click(tela->Imprimir);
        // The rows are read by index below, so a wrong count has to end the test here.
        ASSERT_EQ(vistas.size(), 3) << tipoDoc;
        EXPECT_TRUE(vistas[0].startsWith(QStringLiteral("10:x:"))) << vistas.join('|').toStdString();
        EXPECT_TRUE(vistas[1].startsWith(QStringLiteral("20:-:CTA"))) << "a converted ND is a normal, unticked row";
        // ND 30 travels by road. It is an ordinary ticked row for the road document, while for the
        // air one it has no tick, an empty kind and the problem's text in the rate column.
        if (tipoDoc == 1)
            EXPECT_TRUE(vistas[2].startsWith(QStringLiteral("30:x:"))) << vistas.join('|').toStdString();
        else
            EXPECT_EQ(vistas[2], QStringLiteral("30:-::Modalidade da operação inconsistente com o tipo de documento fiscal"));
        EXPECT_FALSE(recusa) << "the modality problem does not mark the batch";
        hook.clear();
    }
}

TEST_F(TelaLoteFiscalTest, CancellingAskesAReasonOfFifteenCharactersAndTheWebApplicationCancels)
{
    // Of the two NDs listed only ND 10 gets a CT-e, with status 100, so the cancellation has one
    // document to act on and one case without any.
    runScript("insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, cd_chext, xml_cte, status) values"
              " ('35261211222333000181570010000000101000000011', 1, 10, '01', '', '<a/>', 100);");
    lista({"10", "30"});
    acao(1, "Cancelar CT-e");
    // The first reason is 18 characters long as typed but 14 without the outer blanks, so it is
    // refused; the second has exactly 15 and passes. The length is thus measured after trimming.
    for (const char* motivo : {"  CLIENTE DESIST  ", "CLIENTE DESISTE"}) {
        hook.answerDialog(QStringLiteral("InputBox"), [motivo](QWidget& janela) {
            static_cast<QInputDialog&>(janela).setTextValue(QString::fromUtf8(motivo));
            return int(QDialog::Accepted);
        });
        user::click(tela->Imprimir);
    }
    // The first message belongs to the first click, which stopped there. The other two come from
    // the second click.
    EXPECT_EQ(hook.messages(), (QStringList{QStringLiteral("Justificativa inválida!"),
                                            QStringLiteral("Por favor verifique o andamento do processamento através da "
                                                           "Planilha de Docto Fiscal."),
                                            QStringLiteral("Operação efetuada com sucesso.")}));
    // Both NDs are queued, also the one without a CT-e: whether there is something to cancel is
    // not decided when the request is made.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(numero_nd || ':' || tp_modal || ':' || tp_cancelar || ':' || cm_motivo, ','"
                                   " order by numero_nd) from dbo.cte_job"))
                  .toString(),
              QStringLiteral("10:01:1:CLIENTE DESISTE,30:01:1:CLIENTE DESISTE"));
    // The test calls the procedure that works off the queue, and the two requests part here: ND 10
    // gets the cancellation with code 101, ND 30 a history line with code 0 saying that no CT-e
    // was found.
    runScript("select dbo.stored_processa_cte_job();");
    EXPECT_EQ(valor(QStringLiteral("select string_agg(numero_nd || ':' || cstat || ':' || cm_situacao, ',' order by numero_nd)"
                                   " from dbo.cte_historico where numero_nd in (10, 30)"))
                  .toString(),
              QStringLiteral("10:101:101-Cancelamento de CT-e homologado - CLIENTE DESISTE,"
                             "30:0:Não há CT-e autorizado para cancelar - CLIENTE DESISTE"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.cte where numero_nd in (10, 30)")).toInt(), 1)
        << "a cancellation issues no new CT-e";
}

TEST_F(TelaLoteFiscalTest, UnlinkingFreesARejectedCTeOnlyAndWithdrawingTakesThePendingJobs)
{
    // Two CT-es differ in their status: 100 on ND 10 counts as authorized and 204 on ND 30 does
    // not. The two waiting jobs belong to groups 1 and 2 and serve the second half of the test.
    runScript("insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, cd_chext, xml_cte, status) values"
              " ('35261211222333000181570010000000101000000011', 1, 10, '01', '', '<a/>', 100),"
              " ('35261211222333000181570010000000301000000011', 1, 30, '01', '', '<a/>', 204);"
              "insert into dbo.cte_job (cod_grupoempresa, numero_nd, tp_modal) values (1, 20, '01'), (2, 40, '01');");
    lista({"10", "30"});
    acao(1, "Desvincular CT-e");
    hook.answerDialog("TFLogAlteracao", [](QWidget& janela) {
        auto& dialogo = static_cast<TFLogAlteracao&>(janela);
        dialogo.CB_Motivo->setCurrentIndex(1);
        dialogo.Memo_Observacao->setPlainText(QStringLiteral("CT-E REJEITADO"));
        user::click(dialogo.Btn_OK);
        return dialogo.result();
    });
    user::click(tela->Imprimir);
    // The refusal of ND 10 is a message of its own and the run goes on to ND 30, so the closing
    // success message appears as well.
    EXPECT_EQ(hook.messages(), (QStringList{QStringLiteral("ND 1-10 possui CT-e autorizado: utilize o cancelamento."),
                                            QStringLiteral("Operação efetuada com sucesso.")}));
    EXPECT_EQ(valor(QStringLiteral("select string_agg(numero_nd::text, ',' order by numero_nd) from dbo.cte where numero_nd in (10, 30)"))
                  .toString(),
              QStringLiteral("10"));
    // The released ND keeps a trace in the history, made of the chosen reason and the observation
    // typed in the dialog.
    EXPECT_EQ(valor(QStringLiteral("select ds_situacao || ':' || cm_situacao from dbo.cte_historico where numero_nd = 30")).toString(),
              QStringLiteral("Desvinculado:SOLICITAÇÃO DO CLIENTE - CT-E REJEITADO"));

    hook.clear();
    acao(1, "Cancelar Lote de CT-e");
    // The list is emptied on purpose. This action works on the waiting jobs of the logged group,
    // so the job of ND 20 goes although nobody named it, and the one of group 2 stays.
    tela->LstND->clear();
    user::click(tela->Imprimir);
    EXPECT_EQ(hook.messages(), (QStringList{QStringLiteral("Lote invalidado!"), QStringLiteral("Operação efetuada com sucesso.")}))
        << "no filter is needed";
    EXPECT_EQ(valor(QStringLiteral("select string_agg(cod_grupoempresa || '-' || numero_nd, ',') from dbo.cte_job")).toString(),
              QStringLiteral("2-40"))
        << "only the logged group's pending jobs go";
}

TEST_F(TelaLoteFiscalTest, WithoutTheCTeRightTheFunctionsRefuse)
{
    // Replaces the right given by SetUp. The statements then run directly on the operator's
    // connection, which shows that the database refuses by itself and does not rely on a disabled
    // button.
    direitoCTe(QStringLiteral("N"));
    for (const char* sql : {"select dbo.stored_cancelar_lote_geracao_cte()",
                            "select dbo.stored_pede_cancelamento_cte_lote(array[1], array[10], '01', 'CLIENTE DESISTE')",
                            "select * from dbo.stored_libera_nd_cte_ext(1, 1, 10)"}) {
        try {
            main().queryValue(QString::fromLatin1(sql));
            // Reached only when the function accepted the call; the statement tells which one.
            ADD_FAILURE() << sql;
        } catch (const korv::db::DbError& erro) {
            // 42501 is the PostgreSQL state for insufficient privilege. Checking it together with
            // the text keeps an unrelated error from passing as a refusal.
            EXPECT_EQ(erro.sqlState(), QStringLiteral("42501")) << erro.logText().toStdString();
            EXPECT_TRUE(erro.message().contains(QStringLiteral("não tem direito"))) << erro.logText().toStdString();
        }
    }
}

// Follows one list through two runs. It is read from the file once and still stands after the
// first run, so the second converts the same three NDs without their being entered again.
TEST_F(TelaLoteFiscalTest, TheClerkRecalculatesAListFileThenConvertsItIntoRoadDocuments)
{
    // Without packaging ND 30 cannot be saved by the recalculation, which gives the first run its
    // error line. The conversion further down accepts it nevertheless and numbers it 502.
    runScript("update dbo.nota_despacho set ext_id_servico = 1 where numero_nd in (10, 20, 30);"
              "update dbo.nota_despacho set embalagem = null where numero_nd = 30;");
    QFile arquivo(pasta.filePath(QStringLiteral("lista.txt")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("1-10\n1-20\n\n1-30\n");
    arquivo.close();
    hook.answerNextFileName(arquivo.fileName());
    user::click(tela->bntLoc);
    ASSERT_EQ(tela->LstND->count(), 3);

    tela->cbTpAcao->setCurrentIndex(tela->cbTpAcao->findText(QStringLiteral("Recalcular e Imprimir")));
    hook.answerDialog("TFLogAlteracao", [](QWidget& janela) {
        auto& dialogo = static_cast<TFLogAlteracao&>(janela);
        dialogo.CB_Motivo->setCurrentIndex(1);
        dialogo.Memo_Observacao->setPlainText(QStringLiteral("REVISAO DO LOTE"));
        user::click(dialogo.Btn_OK);
        return dialogo.result();
    });
    user::click(tela->Imprimir);
    auto* erros = tela->findChild<TFmensagem*>();
    ASSERT_NE(erros, nullptr);
    const QString texto = erros->Memo->toPlainText();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Erros encontrados!"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("ND 1 - 30 !"))) << texto.toStdString();
    erros->close();
    // Drops the messages of the first run, so the success message looked for below can only come
    // from the conversion.
    hook.clear();

    // The same list, now converted into road documents from number 500.
    tela->cbTpDoc->setCurrentIndex(tela->cbTpDoc->findText(QStringLiteral("Conhecimento de Transporte Rodoviário")));
    tela->cbTpAcao->setCurrentIndex(tela->cbTpAcao->findText(QStringLiteral("Gerar")));
    QStringList vistas;
    hook.answerDialog(QStringLiteral("TFRelPreviewFiscal"), [&](QWidget& janela) {
        auto& preview = static_cast<TFRelPreviewFiscal&>(janela);
        vistas = linhas(preview);
        // The answer for the number is registered inside the preview's handler, because that
        // prompt opens from the click on Btn_Enviar while the preview is still running.
        hook.answerDialog(QStringLiteral("InputBox"), [](QWidget& caixa) {
            static_cast<QInputDialog&>(caixa).setTextValue(QStringLiteral("500"));
            return int(QDialog::Accepted);
        });
        user::click(preview.Btn_Enviar);
        return preview.result();
    });
    hook.answerDialog(QStringLiteral("QPrintDialog"), QDialog::Accepted);
    user::click(tela->Imprimir);
    EXPECT_EQ(vistas.size(), 3);
    // The typed number goes to the first ND and the others follow in list order: 10 gets 500, 20
    // gets 501 and 30 gets 502. Cancelled numbers are left out of the check.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(numero_nd || ':' || cod_ctrc, ',' order by cod_ctrc) from dbo.ctrc_seq"
                                   " where status <> 'C'"))
                  .toString(),
              QStringLiteral("10:500,20:501,30:502"));
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Operação efetuada com sucesso."))) << hook.messages().join('|').toStdString();

    // The result is also checked from the screen for a single document: typing ND 20 there must
    // bring the message with number 501, the one just given in the batch.
    auto* ctrc = new TFRelCtrc;
    ctrc->show();
    user::typeText(ctrc->Edt_Numero_ND, QStringLiteral("20"));
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Nota de Despacho já Convertida no CTRC No. 501")))
        << hook.messages().join('|').toStdString();
    ctrc->close();
}

// The series prints of the batch screen through the screens that print one document.
TEST_F(TelaLoteFiscalTest, ServiceInvoicesOfGroupOneArePrintedAfterTheLastDocumentGiven)
{
    // The billing forms are not among those registered by SetUp, and the series is printed through
    // them.
    RegistraFormsFatura();
    // Number 351 exists in groups 1 and 2. Were the group not part of the selection, the second
    // row would be printed as well and would show in the result.
    runScript("update dbo.grupoempresa set permite_emitir_nfs = true, serie_nf = '1' where codigo in (1, 2);"
              "insert into dbo.nota_fiscal (num_nf, cod_grupoempresa, serie_nf, cnpj, condpagto, natuoper, prestserv, vlrtot_nf)"
              " values (349, 1, '1', '11222333000181', 'A VISTA', 1, 1, 10), (350, 1, '1', '11222333000181', 'A VISTA', 1, 1, 10),"
              " (351, 1, '1', '11222333000181', 'A VISTA', 1, 1, 10), (351, 2, '1', '11222333000181', 'A VISTA', 1, 1, 10);");
    tela->cbTpDoc->setCurrentIndex(tela->cbTpDoc->findText(QStringLiteral("Nota Fiscal")));
    // The field opens with the logged group, so it is cleared to reach the rule for an empty
    // group. The screen writes the 1 back into it, which is checked after the run.
    user::clearText(tela->Edt_Grupo);
    user::typeText(tela->Edt_ND1, QStringLiteral("349"));
    user::typeText(tela->Edt_ND2, QStringLiteral("351"));
    user::typeText(tela->edtUltimoDoc, QStringLiteral("350"));
    user::click(tela->Imprimir);
    EXPECT_EQ(tela->Edt_Grupo->text(), QStringLiteral("1")) << "an empty group is group 1";
    // The print date is the evidence of a print: 349 and 350 lie up to the last document given and
    // keep it empty.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(cod_grupoempresa || '-' || num_nf, ',') from dbo.nota_fiscal"
                                   " where data_acao_impressao is not null"))
                  .toString(),
              QStringLiteral("1-351"))
        << hook.messages().join('|').toStdString();
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Operação efetuada com sucesso."));
    runScript("delete from dbo.nota_fiscal where num_nf in (349, 350, 351);");
}

TEST_F(TelaLoteFiscalTest, InvoicesArePrintedAfterTheLastDocumentGiven)
{
    RegistraFormsFatura();
    // The array makes three invoices that differ in nothing but their number, so the limit of 350
    // alone decides which is printed.
    runScript("update dbo.cliente set exige_pre_fatura = false;"
              "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, tot_bruto, desconto, tot_liquido, data_emissao,"
              " data_vencimento, sig_banco) select 1, n, '11222333000181', 100, 0, 100, '2026-12-01', '2027-01-20', 'BB'"
              " from unnest(array[349, 350, 351]) n;");
    tela->cbTpDoc->setCurrentIndex(tela->cbTpDoc->findText(QStringLiteral("Fatura")));
    user::typeText(tela->Edt_ND1, QStringLiteral("349"));
    user::typeText(tela->Edt_ND2, QStringLiteral("351"));
    user::typeText(tela->edtUltimoDoc, QStringLiteral("350"));
    user::click(tela->Imprimir);
    // Here the mark of a print is the flag S and not a date; 351 is the only one after 350.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(numero_fat::text, ',') from dbo.fatura where numero_fat in (349, 350, 351)"
                                   " and impresso = 'S'"))
                  .toString(),
              QStringLiteral("351"))
        << hook.messages().join('|').toStdString();
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Operação efetuada com sucesso."));
    runScript("delete from dbo.fatura_historico; delete from dbo.fatura where numero_fat in (349, 350, 351);");
}

TEST_F(TelaLoteFiscalTest, OneDTRFormIsPrintedPerND)
{
    tela->cbTpDoc->setCurrentIndex(tela->cbTpDoc->findText(QStringLiteral("DTR - VEV")));
    lista({"10", "20"});
    user::click(tela->Imprimir);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Operação efetuada com sucesso.")});
    // Text taken from a PDF is broken by lines and blanks of the layout. simplified() reduces them
    // to single blanks, so the searches for several words can match.
    const QString pdf = reporttest::textoDoPdf(impresso).simplified();
    EXPECT_TRUE(pdf.contains(QStringLiteral("ND 1 - 20"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("4501, 4502"))) << pdf.toStdString();
}

// The freight sheet import: the sheet staged on the import's own connection, every ND checked,
// then applied in one call; the summary file says what happened to each ND.
class TelaImportaFreteTest : public TelaLoteNDTest {
protected:
    void SetUp() override
    {
        TelaLoteNDTest::SetUp();
        // Sends the summary file into the temporary folder, where resumo() looks for it.
        qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
        // The import asks for a connection of its own. It is opened, then logged in as OPERADOR of
        // group 1, and only then given its session tables, since temporary tables in PostgreSQL
        // belong to the connection that creates them.
        tela->ConexaoImportacao = [this] {
            auto conexao = std::make_unique<korv::db::Connection>(main().settings());
            conexao->open();
            entraNoBanco(*conexao, 1, QStringLiteral("OPERADOR"));
            CriaTabelasSessao(conexao.get());
            return conexao;
        };
        tela->cbTpDoc->setCurrentIndex(tela->cbTpDoc->findText(QStringLiteral("Importação")));
        // The links to other documents are removed because an ND with an invoice is refused by the
        // import. With the calculation flags at N, a test has to ask for a new pricing by itself.
        runScript("update dbo.nota_despacho set ext_cod_fatura = null, ext_cod_ctrc = null, ext_cod_house = null,"
                  " tarifa_calc = 'N', coleta_calc = 'N' where numero_nd in (10, 20, 30);");
    }
    // A sheet with these titles and rows (a row of the 44 read columns by title; the rest empty).
    QString planilha(const QStringList& titulos, const std::vector<std::map<QString, QVariant>>& linhas)
    {
        // The first row of the sheet is the titles; the data rows follow in the same order of
        // columns.
        std::vector<std::vector<QVariant>> celulas{std::vector<QVariant>(titulos.begin(), titulos.end())};
        for (const auto& linha : linhas) {
            std::vector<QVariant> valores;
            // A title the row does not name gets an empty cell, which keeps the later values under
            // their own titles. The comparison is exact, capitals included.
            for (const QString& t : titulos)
                valores.push_back(linha.count(t) ? linha.at(t) : QVariant());
            celulas.push_back(valores);
        }
        // The counter gives every sheet a new name, so an import never reads the file of an
        // earlier one in the same test.
        const QString caminho = pasta.filePath(QStringLiteral("fretes%1.xlsx").arg(++planilhas));
        korv::office::GravaPlanilhaXlsx(caminho, QStringLiteral("Plan1"), celulas);
        return caminho;
    }
    // Runs the import of the sheet; the reason dialog is answered.
    void importa(const QString& arquivo)
    {
        // The file dialog and the question for the reason both open during the click, so they are
        // answered in advance.
        hook.answerNextFileName(arquivo);
        hook.answerDialog("TFLogAlteracao", [](QWidget& janela) {
            auto& dialogo = static_cast<TFLogAlteracao&>(janela);
            dialogo.CB_Motivo->setCurrentIndex(1);
            dialogo.Memo_Observacao->setPlainText(QStringLiteral("PLANILHA DO CLIENTE"));
            user::click(dialogo.Btn_OK);
            return dialogo.result();
        });
        user::click(tela->Imprimir);
    }
    QStringList resumo()
    {
        // No summary file gives an empty list, and the line break at the end of the file makes no
        // extra entry.
        QFile arquivo(pasta.filePath(QStringLiteral("ResumoImportacao.txt")));
        if (!arquivo.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(arquivo.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // One comparable text for the three NDs: number, collection charge with its flag, the outros
    // column and the total. 10:12.50N:AE:300.00 is ND 10 with a charge of 12.50, flag N, outros AE
    // and a total of 300.00.
    QString fretes()
    {
        return valor(QStringLiteral("select string_agg(numero_nd || ':' || coleta_valor::numeric(10,2) || coleta_calc || ':'"
                                    " || coalesce(outros, '-') || ':' || valor_tot_frete_nd::numeric(10,2), ',' order by numero_nd)"
                                    " from dbo.nota_despacho where numero_nd in (10, 20, 30)"))
            .toString();
    }
    int planilhas = 0;
};

TEST_F(TelaImportaFreteTest, TitlesOfTheSheet)
{
    const QStringList lidos = TitulosPlanilhaFrete();
    QStringList minusculos;
    for (const QString& t : lidos)
        minusculos << t.toLower();
    QStringList semTarifa = lidos;
    semTarifa.removeAt(lidos.indexOf(QStringLiteral("Tarifa")));
    struct Caso {
        const char* nome;
        QStringList titulos;
        bool aceita;
    };
    // The two refused cases differ from the accepted ones in the set of titles: one lacks a title
    // and the other has an unknown one at the end. Capitals do not matter, and the five titles
    // that are not read may be there.
    for (const Caso& c : {Caso{"the 44 titles", lidos, true}, Caso{"with the five unread", lidos + TitulosSeguintesPlanilhaFrete(), true},
                          Caso{"in lower case", minusculos, true}, Caso{"a title missing", semTarifa, false},
                          Caso{"another title after Modal", lidos + QStringList{QStringLiteral("Observação")}, false}}) {
        hook.clear();
        // Resets the charge, so the 7 written by an accepted case cannot make the next one pass.
        runScript("update dbo.nota_despacho set coleta_valor = 1 where numero_nd = 10;");
        // The row is keyed by the titles of the case itself, taken by position. The key "Grupo"
        // would not be found in the sheet with lower-case titles and its cell would stay empty.
        const QString grupo = c.titulos.at(0), nd = c.titulos.at(1), tc = c.titulos.at(12);
        importa(planilha(c.titulos, {{{grupo, 1}, {nd, 10}, {tc, 7}}}));
        EXPECT_EQ(valor(QStringLiteral("select coleta_valor::int from dbo.nota_despacho where numero_nd = 10")).toInt(), c.aceita ? 7 : 1)
            << c.nome << " " << hook.messages().join('|').toStdString();
        if (!c.aceita)
            EXPECT_TRUE(hook.messages().contains(QStringLiteral("Ocorreu um erro ao importar a planilha de fretes!"))) << c.nome;
    }
}

TEST_F(TelaImportaFreteTest, ChargesAndFlagsAreWrittenAndRefusedNDsListed)
{
    runScript("update dbo.nota_despacho set ext_cod_fatura = 500 where numero_nd = 20;"
              "update dbo.nota_despacho set status = 'C' where numero_nd = 30;");
    // The charge is text with a decimal comma and the flag a small n, and both are understood. The
    // third row is empty and ends the reading, so ND 30 after it is neither changed nor named in
    // the summary.
    importa(planilha(TitulosPlanilhaFrete(),
                     {{{"Grupo", 1}, {"ND", 10}, {"TC", QStringLiteral("12,5")}, {"TC Calc.", QStringLiteral("n")},
                       {"Outros", QStringLiteral("VIA BALSA, COM ESCOLTA")}, {"Total Frete", 300}},
                      {{"Grupo", 1}, {"ND", 20}, {"TC", 1}},
                      {},
                      {{"Grupo", 1}, {"ND", 30}, {"TC", 1}}}));
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Operação efetuada com sucesso.")})
        << "the import's own message, and no second one from the batch screen";
    // An invoiced ND is refused on its own line while ND 10 is still applied; this kind of refusal
    // does not stop the sheet.
    EXPECT_EQ(resumo(), (QStringList{QStringLiteral("1 - 10: Frete de 136,00 para 300,00."),
                                     QStringLiteral("1 - 20: ND faturada na fatura 500: não foi alterada.")}))
        << "the empty row ends the data";
    EXPECT_EQ(fretes(), QStringLiteral("10:12.50N:AE:300.00,20:10.00N:AE:136.00,30:10.00N:AE:136.00"));
    // The newest history row names the fields that changed. The collection flag is not among them,
    // since the n of the sheet equals the N already stored.
    EXPECT_EQ(valor(QStringLiteral("select usuario || ':' || observacao || ':' || campos_alterados from dbo.nota_despacho_alteracoes"
                                   " where cod_grupoempresa = 1 and numero_nd = 10 order by id desc limit 1"))
                  .toString(),
              QStringLiteral("OPERADOR:SOLICITAÇÃO DO CLIENTE - PLANILHA DO CLIENTE:COLETA_VALOR, VALOR_TOT_FRETE_ND"));
}

TEST_F(TelaImportaFreteTest, AChargeToCalculateRepricesTheNDAndAFailureLeavesEveryNDAsItWas)
{
    // ND 30 has no NF: pricing it again fails, and the whole sheet with it.
    runScript("delete from dbo.nota_despacho_notafiscal where numero_nd = 30;");
    // Tarifa Calc. with S asks for the tariff to be calculated again, while the collection charge
    // is fixed at 20 by its N. That is what sends the ND through the pricing, which needs a fiscal
    // note.
    const auto linha = [](int nd) {
        return std::map<QString, QVariant>{{"Grupo", 1}, {"ND", nd}, {"Cód.Serviço", 1}, {"TC", 20}, {"TC Calc.", QStringLiteral("N")},
                                           {"Tarifa Calc.", QStringLiteral("S")}};
    };
    // Taken before the import and compared after it: ND 10 stands first in the sheet and is valid,
    // yet it must not keep its new charge when ND 30 fails.
    const QString antes = fretes();
    importa(planilha(TitulosPlanilhaFrete(), {linha(10), linha(30)}));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().first().startsWith(QStringLiteral("Ocorreu o seguinte erro: Informe o Número da Nota Fiscal!")))
        << hook.messages().first().toStdString();
    EXPECT_EQ(fretes(), antes) << "nothing applied";

    hook.clear();
    // The same row for ND 10 passes alone, so the failure came from ND 30. The new total depends
    // on the calculation, hence only the start and the end of the line are compared.
    importa(planilha(TitulosPlanilhaFrete(), {linha(10)}));
    ASSERT_EQ(resumo().size(), 1);
    EXPECT_TRUE(resumo().first().startsWith(QStringLiteral("1 - 10: Frete de 136,00 para "))) << resumo().first().toStdString();
    EXPECT_TRUE(resumo().first().endsWith(QStringLiteral(" (recalculado)."))) << resumo().first().toStdString();
    // The result 1SN reads as service 1, tariff calculated, collection charge not calculated.
    EXPECT_EQ(valor(QStringLiteral("select ext_id_servico || tarifa_calc || coleta_calc from dbo.nota_despacho where numero_nd = 10"))
                  .toString(),
              QStringLiteral("1SN"));
}

TEST_F(TelaImportaFreteTest, TheStagedSheetKeepsTheCommasOfItsTexts)
{
    const QString arquivo = planilha(TitulosPlanilhaFrete(), {{{"Grupo", 1}, {"ND", 10}, {"TC", QStringLiteral("12,5")},
                                                               {"Outros", QStringLiteral("VIA BALSA, COM ESCOLTA")}}});
    // The import function is called directly, on the main connection, because a temporary table
    // can be read only by the session that made it. The table has to be prepared before the sheet
    // is loaded into it.
    main().queryValue(QStringLiteral("select dbo.prepara_importacao_fatura_nd()"));
    ASSERT_TRUE(ImportaPlanilhaExcel(arquivo, TitulosPlanilhaFrete().join(QString()), QStringLiteral("auximpfatnd"), tela, main(), 43));
    // A comma is treated by the kind of column: in the charge 12,5 becomes 12.5, and in the text
    // it stays, without splitting the value into two fields.
    EXPECT_EQ(valor(QStringLiteral("select \"Outros\" || ' / ' || \"TC\" from pg_temp.auximpfatnd")).toString(),
              QStringLiteral("VIA BALSA, COM ESCOLTA / 12.5"));
    // The main connection goes on after this test, so its temporary table is dropped here.
    main().execute(QStringLiteral("drop table pg_temp.auximpfatnd"));
}

TEST_F(TelaImportaFreteTest, OneNDFailingTheFiscalCheckStopsTheWholeSheet)
{
    // Makes fifty copies and spoils the sender's number of one, ND 1033, in the middle of the
    // sheet. The 32 NDs before it and the 17 after it are the ones that must stay untouched.
    runScript("insert into dbo.nota_despacho select (jsonb_populate_record(null::dbo.nota_despacho, to_jsonb(n)"
              " || jsonb_build_object('numero_nd', v.x))).* from dbo.nota_despacho n, generate_series(1001, 1050) v (x)"
              " where n.cod_grupoempresa = 1 and n.numero_nd = 4567;"
              "update dbo.nota_despacho set rem_cod_cnpj_cpf = '11222333000100' where numero_nd = 1033;");
    std::vector<std::map<QString, QVariant>> linhas;
    for (int nd = 1001; nd <= 1050; ++nd)
        linhas.push_back({{"Grupo", 1}, {"ND", nd}, {"TC", 99}});
    importa(planilha(TitulosPlanilhaFrete(), linhas));
    // The summary holds just the failing ND. The count that follows shows that none of the fifty
    // received the charge of 99, so the check of all rows comes before the first write.
    EXPECT_EQ(resumo(), QStringList{QStringLiteral("1 - 1033 : CNPJ/CPF do Expedidor é Inválido!")});
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_despacho where numero_nd between 1001 and 1050 and coleta_valor = 99"))
                  .toInt(),
              0);
    EXPECT_FALSE(hook.messages().contains(QStringLiteral("Operação efetuada com sucesso.")));
    // TearDown deletes NDs 10 to 40 only, so these copies have to go here.
    runScript("delete from dbo.nota_despacho where numero_nd between 1001 and 1050;");

    hook.clear();
    // An empty file name stands for a dialog closed without a choice; the run then ends before
    // asking for a reason.
    hook.answerNextFileName(QString());
    user::click(tela->Imprimir);
    EXPECT_TRUE(hook.messages().isEmpty()) << "a cancelled file dialog says nothing";
}

}  // namespace
