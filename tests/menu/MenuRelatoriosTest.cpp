// The menu's report items and its static tariff import as the clerk runs them: a click on the
// real main form, the report's own definition run against the test database and exported from
// the preview window, the tariff workbook chosen in the file dialog and staged in the database.
#include <gtest/gtest.h>
#include <QDate>
#include <QToolButton>

#include "platform/office/Planilha.h"
#include "platform/report/Saida.h"
#include "platform/ui/FormRegistry.h"
#include "tests/report/PdfTexto.h"
#include "tests/menu/MenuServicoWeb.h"

namespace {

// Clicks report and tariff items on the main form and judges them by what comes out: the text of
// an exported PDF, or the rows left in the staging tables. Each test first puts its own data in
// place, then queues the dialog answers in hook, and only then clicks, because the dialogs are
// answered while the click is still being handled. The report tests share textoDoRelatorio, which
// turns a click into searchable text; the tariff test writes its workbooks with planilhaTarifas
// and reads the staging through main(). Two of the tests also count the uses recorded in
// dbo.menuusado.
class MenuRelatoriosTest : public menutest::MenuServicoWebTest {
protected:
    // Clicks the item, exports the preview it shows and answers the PDF's text (empty when no
    // preview came).
    QString textoDoRelatorio(const QString& item)
    {
        // Named after the item, so a test that runs several reports reads each one from its own
        // file.
        const QString pdf = pasta.filePath(item + QStringLiteral(".pdf"));
        bool mostrado = false;
        // Registered before the click, since the preview opens during it. The handler holds
        // mostrado and pdf by reference, so it may only run while this call is active.
        hook.answerDialog(QStringLiteral("TFPreviewRelatorio"), [&](QWidget& janela) {
            mostrado = true;
            // The export button asks for a file name, so the answer has to be queued before it is
            // clicked.
            hook.answerNextFileName(pdf);
            janela.findChild<QToolButton*>(QStringLiteral("Btn_Exportar"))->click();
            return 0;
        });
        clica(item);
        // Without a preview no PDF was written, so there is nothing to read; callers assert on the
        // empty text and print the messages.
        if (!mostrado)
            return {};
        // The expected texts hold no line break, so with lines joined by one a multi-word match
        // has to lie within a single printed line.
        return reporttest::linhasDoPdf(pdf).join(QLatin1Char('\n'));
    }
};

TEST_F(MenuRelatoriosTest, ReportItemsShowTheirRowsFromTheDatabase)
{
    // Each report gets rows it must show beside rows it must leave out. Pick-up 8801 has no note,
    // 8802 is tied to note 8901 and 8803 has status 'C'; note 8902 already carries invoice 123 and
    // 8903 has status 'C'. Both tariff inserts take min(codigo) from dbo.cidade, so destination
    // and validity meet on the same city whatever its code.
    runScript(
        "insert into dbo.agente (sigla, nome) values ('AGX', 'AGENTE XAVANTE') on conflict do nothing;"
        "insert into dbo.tarcomistransp_destino (sig_agente, cod_cidade, descricao, sig_estado) "
        "  select 'AGX', min(codigo), 'DESTINO', 'SP' from dbo.cidade;"
        "insert into dbo.tarcomistransp_vigencia (sig_agente, cod_cidade, vigencia, advalorem, valor_servico, "
        "  limite_peso_servico, exced_servico, desconto) "
        "  select 'AGX', min(codigo), '2026-01-01', 0.3, 45.5, 30, 1.25, 0 from dbo.cidade;"
        "insert into comissao_agentes.movimentocomissao (sig_agente, sequencia, cod_grupoempresa, num_nd, "
        "  periodo_inicial, periodo_final, tot_valores, status, liberado_para_pgto) values "
        "  ('AGX', 1, 1, 5001, '2026-12-01', '2026-12-15', 120.5, 'P', false),"
        "  ('AGX', 2, 1, 5002, '2026-12-01', '2026-12-15', 30, 'P', true),"
        "  ('AGX', 3, 1, 5003, '2026-11-01', '2026-11-15', 400, 'B', false),"
        "  ('AGX', 4, 1, 5004, '2026-11-01', '2026-11-15', 999, 'X', false);"
        "insert into dbo.coleta (cod_grupoempresa, numero_coleta, status, data_hora_para_coleta, sig_dest_aerea) values "
        "  (1, 8801, 'L', '2026-12-18 10:00', 'REC'), (1, 8802, 'L', '2026-12-18 11:00', 'POA'),"
        "  (1, 8803, 'C', '2026-12-18 12:00', 'BSB');"
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, data_emissao, avista, cif_fob, "
        "  rem_nome, valor_tot_frete_nd, cod_grupoempresa_coleta, cod_coleta, ext_cod_fatura) values "
        "  (1, 8901, 'L', '2026-12-17 10:00', 'S', 'C', 'REMETENTE A VISTA', 77.7, 1, 8802, null),"
        "  (1, 8902, 'L', '2026-12-17 10:00', 'S', 'C', 'REMETENTE FATURADO', 55, null, null, 123),"
        "  (1, 8903, 'C', '2026-12-17 10:00', 'S', 'C', 'REMETENTE CANCELADO', 66, null, null, null);");
    // Every text in presentes must occur in the PDF and none of those in ausentes may.
    struct Caso {
        const char* item;
        QStringList presentes;
        QStringList ausentes;
    };
    // Amounts are expected with a decimal comma and dates as day/month/year. For the agent report,
    // 3 agrees with the three movements whose status is not 'X': 120,50 is the 'P' one not yet
    // released, 30,00 the released 'P' one and 400,00 the 'B' one. The open commissions total
    // 150,50, which is 120.5 + 30 from the two 'P' rows.
    const Caso casos[] = {
        {"ColetasNaoAlocadasEmNDs1", {QStringLiteral("8801"), QStringLiteral("REC")},
         {QStringLiteral("8802"), QStringLiteral("8803")}},
        {"RelatorioDeNdsPagasAVistaENaoFaturadas1", {QStringLiteral("REMETENTE A VISTA"), QStringLiteral("77,70")},
         {QStringLiteral("REMETENTE FATURADO"), QStringLiteral("REMETENTE CANCELADO")}},
        {"RelatorioAgentes1", {QStringLiteral("AGX AGENTE XAVANTE 3 120,50 30,00 400,00")}, {QStringLiteral("999")}},
        {"RelatorioTabelaDeComissao1", {QStringLiteral("AGX AGENTE XAVANTE"), QStringLiteral("01/01/2026 0,30 45,50 30 1,25")}, {}},
        {"RelatorioComissoesEmAberto1", {QStringLiteral("5001"), QStringLiteral("5002"), QStringLiteral("150,50")},
         {QStringLiteral("5003"), QStringLiteral("5004")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.item);
        // Drops what the previous report left, so the check for no messages at the end of the loop
        // body speaks of this item alone.
        hook.clear();
        const QString texto = textoDoRelatorio(QString::fromLatin1(caso.item));
        // Stops the test here, because on an empty text every absence check would pass for no
        // reason.
        ASSERT_FALSE(texto.isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
        for (const QString& presente : caso.presentes)
            EXPECT_TRUE(texto.contains(presente)) << presente.toStdString() << " in\n" << texto.toStdString();
        for (const QString& ausente : caso.ausentes)
            EXPECT_FALSE(texto.contains(ausente)) << ausente.toStdString() << " in\n" << texto.toStdString();
        EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    }
    // The use is stored under the item's caption, not its object name, and one click leaves one
    // row.
    EXPECT_EQ(main().queryValue("select count(*) from dbo.menuusado where menuusado = 'Relatório - Agentes'").toInt(), 1);
}

TEST_F(MenuRelatoriosTest, MovementPositionOfTodayIsBuiltAndShown)
{
    // The figures are inserted for this machine's date but read back below with the database's
    // current_date, so both clocks must be on the same day.
    const QDate hoje = QDate::currentDate();
    const QString dia = hoje.toString(Qt::ISODate);
    const QString inicioMes = QDate(hoje.year(), hoje.month(), 1).toString(Qt::ISODate);
    // %1 is today and %2 the first of the month. The delete clears group 1's notes from that day
    // on, so the totals come from these four notes alone. The position stored with nds_dia 77 is a
    // leftover that the report has to overwrite.
    runScript(QStringLiteral(
                  "delete from dbo.nota_despacho where cod_grupoempresa = 1 and data_emissao >= '%2';"
                  "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, data_emissao, "
                  "  quant_tot_pesotaxado, valor_tot_frete_nd) values "
                  "  (1, 9701, 'L', '%1 08:00', 10, 100.5), (1, 9702, 'E', '%1 09:00', 5, 50),"
                  "  (1, 9703, 'C', '%1 10:00', 99, 999), (1, 9704, 'L', '%2 00:00', 1, 20);"
                  "insert into dbo.posicao_movimento (data, cod_grupoempresa, nds_dia) values ('%1', 1, 77);")
                  .arg(dia, inicioMes));
    // On the first, note 9704 would also fall on today, and the day would count three notes, 16 kg
    // and 170,50 instead of two, 15 kg and 150,50.
    if (hoje.day() == 1)
        GTEST_SKIP() << "the month's first day leaves no earlier day in the month";
    const QString texto = textoDoRelatorio(QStringLiteral("PosicaoDoMovimento1"));
    ASSERT_FALSE(texto.isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Data: ") + hoje.toString(QStringLiteral("dd/MM/yyyy")))) << texto.toStdString();
    // Group 1: two notes today (15 kg, 150,50), one cancelled; three in the month (16 kg, 170,50).
    const QString sigla = main().queryValue("select sigla from dbo.grupoempresa where codigo = 1").toString();
    // The sigla is read from the database, so the check does not depend on how group 1 is named
    // there.
    EXPECT_TRUE(texto.contains(QStringLiteral("%1 ").arg(sigla))) << texto.toStdString();
    // Day figures, the cancelled count, then month figures. Note 9703 appears only as the 1: its
    // 99 kg and 999 are in neither total.
    EXPECT_TRUE(texto.contains(QStringLiteral("2 15,00 150,50 1 3 16,00 170,50"))) << texto.toStdString();
    EXPECT_EQ(main().queryValue("select nds_dia from dbo.posicao_movimento where data = current_date and cod_grupoempresa = 1")
                  .toInt(),
              2)
        << "an earlier position of the day is replaced";

    // Asked again the same day, the position is rebuilt in place.
    EXPECT_EQ(main().queryValue("select dbo.stored_cria_posicao_movimento(current_date)").toInt(),
              main().queryValue("select count(*) from dbo.grupoempresa").toInt());
    // A null date must raise an error rather than return a count of groups.
    EXPECT_THROW(main().queryValue("select dbo.stored_cria_posicao_movimento(null)"), korv::db::DbError);
}

// A tariff workbook: the header row, then the rows given.
QString planilhaTarifas(const QString& arquivo, const QStringList& cabecalho,
                        const std::vector<std::vector<QVariant>>& linhas)
{
    // The captions become the first row of cells, so the data starts on the sheet's second row.
    std::vector<std::vector<QVariant>> celulas{std::vector<QVariant>(cabecalho.cbegin(), cabecalho.cend())};
    celulas.insert(celulas.end(), linhas.begin(), linhas.end());
    korv::office::GravaPlanilhaXlsx(arquivo, QStringLiteral("Plan1"), celulas);
    // Handing the path back lets the caller build the workbook and keep its name for the file
    // dialog in one statement.
    return arquivo;
}

TEST_F(MenuRelatoriosTest, StaticTariffImportStagesTheSheetForTheImportScreen)
{
    // The cells of each row below follow this order. In the REC row, 1.5 falls under DE_0_25, 0.9
    // under EXCED_KILO and "C" under LOCALIZACAO; moving a caption means moving the cells too.
    const QStringList faixasFixas{"SIG_ORIGEM", "SIG_DESTINO", "TX_MINIMA", "DE_0_25", "DE_26_50", "DE_51_300",
                                  "DE_301_500", "DE_501_1000", "DE_1001_99", "EXCED_KILO", "DESC_FAIXA",
                                  "DESC_ADVALOREM", "DESC_TOTAL", "DESCONTO", "VALOR_FIXO", "LOCALIZACAO", "VL_SEDEX"};
    // In the BSB row this reads as a band from 0 to 10 with VALOR 2.5 and TX_MINIMA_PESO 18.
    const QStringList faixasLivres{"SIG_ORIGEM", "SIG_DESTINO", "TX_MINIMA", "PESO_DE", "PESO_ATE",
                                   "VALOR", "TX_MINIMA_PESO"};
    const QString fixa = planilhaTarifas(
        pasta.filePath(QStringLiteral("fixa.xlsx")), faixasFixas,
        {{"SAO", "REC", 30, 1.5, 1.4, 1.3, 1.2, 1.1, 1, 0.9, 0, 0, 0, 0, 0, "C", 0},
         {"SAO", "POA", 25, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, "I", 0}});
    const QString livre = planilhaTarifas(pasta.filePath(QStringLiteral("livre.xlsx")), faixasLivres,
                                          {{"SAO", "BSB", 20, 0, 10, 2.5, 18}});
    // Leaves a stray 'XXX' row in the free-band table, which the fixed-band import does not fill
    // but must still empty. The staging tables are temporary and belong to one database session,
    // so they have to be read through the same connection that filled them.
    main().executeScript(QStringLiteral(
        "select dbo.stored_importa_tarifas_prepara_tabelas(0); insert into tarimporta_fxpeso (sig_origem) values ('XXX');"));

    // Fixed bands: staged, then the import screen (a later screen) is asked for by name.
    // What the import screen finds staged while it is open (closing it empties the staging).
    QString encenado;
    // Gives both row counts, then the destinations found by a known price, which shows that the
    // cells reached the right columns. concat_ws skips nulls and string_agg over no rows is null,
    // so two fixed rows read "2 0 REC" and one free row "0 1 BSB".
    auto conta = [&](QWidget&) {
        encenado = main().queryValue("select concat_ws(' ', (select count(*) from pg_temp.tarimporta), "
                                     "(select count(*) from pg_temp.tarimporta_fxpeso), "
                                     "(select string_agg(sig_destino, ',') from pg_temp.tarimporta where de_0_25 = 1.5), "
                                     "(select string_agg(sig_destino, ',') from pg_temp.tarimporta_fxpeso where valor = 2.5))")
                       .toString();
        return 0;
    };
    hook.answerNextFileName(fixa);
    // Yes chooses the fixed-band model; the second import answers No to get the free bands.
    hook.answerMessageContaining(QStringLiteral("modelo formalizado"), QMessageBox::Yes);
    // The registry knows the screen as TFImportaTarifa, while the dialog is answered as
    // FImportaTarifa. Where the screen is not registered nothing opens, and the staged rows are
    // counted after the click instead.
    if (korv::ui::FormRegistry::contains(QStringLiteral("TFImportaTarifa")))
        hook.answerDialog(QStringLiteral("FImportaTarifa"), conta);
    clica(QStringLiteral("Estatico1"));
    if (korv::ui::FormRegistry::contains(QStringLiteral("TFImportaTarifa")))
        EXPECT_EQ(encenado, QStringLiteral("2 0 REC")) << hook.messages().join('|').toStdString() << ": the other table is emptied";
    else
        EXPECT_EQ(main().queryValue("select count(*) from pg_temp.tarimporta").toInt(), 2);

    // Free bands: the other table.
    hook.clear();
    hook.answerNextFileName(livre);
    hook.answerMessageContaining(QStringLiteral("modelo formalizado"), QMessageBox::No);
    if (korv::ui::FormRegistry::contains(QStringLiteral("TFImportaTarifa")))
        hook.answerDialog(QStringLiteral("FImportaTarifa"), conta);
    clica(QStringLiteral("Estatico1"));
    // encenado still holds "2 0 REC" from the first import, so this also fails if the screen did
    // not open again.
    if (korv::ui::FormRegistry::contains(QStringLiteral("TFImportaTarifa")))
        EXPECT_EQ(encenado, QStringLiteral("0 1 BSB")) << hook.messages().join('|').toStdString();

    // A sheet of the other model is refused and leaves no half import.
    hook.clear();
    // The free-band sheet is offered as the fixed model, so its captions do not fit the answer
    // given.
    hook.answerNextFileName(livre);
    hook.answerMessageContaining(QStringLiteral("modelo formalizado"), QMessageBox::Yes);
    clica(QStringLiteral("Estatico1"));
    // Both tables are added up so that rows staged by an earlier import would show as well.
    EXPECT_EQ(main().queryValue("select count(*) from pg_temp.tarimporta").toInt() +
                  main().queryValue("select count(*) from pg_temp.tarimporta_fxpeso").toInt(),
              0);
    EXPECT_FALSE(hook.messages().isEmpty());
    // Three clicks were made, so the refused import counts as a use too.
    EXPECT_EQ(main().queryValue("select count(*) from dbo.menuusado where menuusado = 'Estático'").toInt(), 3);
}

}  // namespace
