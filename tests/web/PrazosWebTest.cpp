// The result sheets of the deadline tools at the stand-in report service: the recalculation of a
// list of notes (each note's step and limit) and the measurement sheet (delivery against the
// limit plus the modal's tolerance), requested by catalogued id with typed parameters.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "geography/UFerramentasPrazo.h"
#include "geography/URecalculoPrazoEntrega.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

// Provides two notes, 9601 and 9602, from CGH to GIG, with a delivery rule for that route. Tests
// that read a limit first recalculate it, since the notes are inserted without one.
class PrazosWebTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        // Both notes are issued on 10 March 2025 at 09:00 and use the same service, the lowest id
        // with that description. A row that already exists is left as it is, including anything an
        // earlier test wrote in it, so a test sets the values it depends on.
        runScript(
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, cif_fob, rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, "
            "rem_cidade, rem_estado, dest_cidade, dest_estado, rem_siglaaerea, dest_siglaaerea, rem_localizacao, "
            "dest_localizacao, ext_id_servico, conteudo, data_emissao) "
            "select 1, n, 'C', '11222333000181', '12345678909', 'SÃO PAULO', 'SP', 'RIO DE JANEIRO', 'RJ', 'CGH', "
            "'GIG', 'C', 'C', (select min(id_servico) from dbo.servico where ds_servico = 'AEREO CONVENCIONAL'), "
            "'ELETRONICOS', '2025-03-10 09:00' from generate_series(9601, 9602) n on conflict do nothing;"
            "insert into dbo.prazo_entrega values ('CGH','C','GIG','C',2,3,4) on conflict do nothing;");
    }
};

TEST_F(PrazosWebTest, RecalculationSheetListsEachNotesStepAndLimit)
{
    const QString sessao = SessaoWebUsuario();
    // The staging table has to be prepared before the list is inserted, and the recalculation
    // reads it over the same connection.
    PreparaTabelaRecalculoPrazo(main());
    // 9699 exists in no table of notes. It is staged to show that such a line is neither counted
    // nor listed: the result is 2, not 3.
    main().execute("insert into auxplanprazo values (1, 9601), (1, 9602), (1, 9699)");
    EXPECT_EQ(RecalculaPrazosEncenados(main(), sessao), 2);
    const QStringList linhas = LinhasPlanilhaRecalculo(sessao);
    // The exact lines matter: the session travels as a typed parameter marked with @, and the
    // report is named by its id, with no command text in the request.
    EXPECT_EQ(linhas, QStringList({"@sessao=" + sessao, "head=Planilha de recálculo de Prazo de NDs", "idrelatorio=2122"}));
    const QString zip = PedidoRelatorioWeb(linhas);
    ASSERT_FALSE(zip.isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(zip);
    EXPECT_EQ(planilha.celula(0, 0).texto, QStringLiteral("Planilha de recálculo de Prazo de NDs"));
    // Rows follow the note number, and the step beside it says which rule gave the limit.
    EXPECT_EQ(planilha.celula(2, 1).comoTexto(), QStringLiteral("9601"));
    EXPECT_EQ(planilha.celula(2, 2).comoTexto(), QStringLiteral("Prazo entrega"));
    EXPECT_EQ(planilha.celula(3, 1).comoTexto(), QStringLiteral("9602"));
    EXPECT_TRUE(planilha.celula(4, 0).vazia()) << "a line naming no note is left out";
}

// The recalculation goes in batches, each note ending with the deadline its own test gives, and
// the progress told after each batch; the screen stages the sheet and recalculates on the
// background worker, then requests the result sheet.
TEST_F(PrazosWebTest, RecalculationInBatchesGivesEachNoteItsTestsDeadline)
{
    // Five notes, each issued one day and three hours after the one before: 9610 on 10 March at
    // 09:00, 9611 on the 11th at 12:00, up to 9614 on the 14th at 21:00. With a holiday in the
    // destination state on the 13th, the notes meet different calendars, so a limit copied from
    // one note to another would be noticed.
    runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, cif_fob, rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, "
              "rem_cidade, rem_estado, dest_cidade, dest_estado, rem_siglaaerea, dest_siglaaerea, rem_localizacao, "
              "dest_localizacao, ext_id_servico, conteudo, data_emissao) "
              "select 1, n, 'C', '11222333000181', '12345678909', 'SÃO PAULO', 'SP', 'RIO DE JANEIRO', 'RJ', 'CGH', "
              "'GIG', 'C', 'C', (select min(id_servico) from dbo.servico where ds_servico = 'AEREO CONVENCIONAL'), "
              "'ELETRONICOS', timestamp '2025-03-10 09:00' + (n - 9610) * interval '1 day 3 hours' "
              "from generate_series(9610, 9614) n on conflict do nothing;"
              "insert into dbo.feriado_estado (data, sig_estado, descricao) values ('2025-03-13', 'RJ', 'TESTE') "
              "on conflict do nothing;");
    PreparaTabelaRecalculoPrazo(main());
    // Note 9610 is staged twice. The total stays 5, so a repeated line is worked on and counted
    // once.
    main().execute("insert into auxplanprazo select 1, n from generate_series(9610, 9614) n union all select 1, 9610");
    std::vector<std::pair<int, int>> andamento;
    // The last argument is the batch size. With 5 notes in batches of 2, progress is told at 0
    // before any work, then at 2, 4 and 5, the last batch holding a single note.
    EXPECT_EQ(RecalculaPrazosEncenados(main(), {}, [&](int feitas, int total) { andamento.emplace_back(feitas, total); }, 2),
              5);
    EXPECT_EQ(andamento, (std::vector<std::pair<int, int>>{{0, 5}, {2, 5}, {4, 5}, {5, 5}}));
    for (int nd = 9610; nd <= 9614; ++nd) {
        // The database's own test of the note is the reference. Its log ends with the limit it
        // found, so the stored limit, written in the same format, must be the end of that log.
        const QString log =
            main().queryValue("select log_prazo from dbo.stored_testa_prazo_entrega_nd(1, :n, true, '')", {nd}).toString();
        const QString gravado =
            main()
                .queryValue("select 'limite ' || to_char(dt_limite_entrega, 'DD/MM/YYYY HH24:MI') from dbo.nota_despacho "
                            "where cod_grupoempresa = 1 and numero_nd = :n",
                            {nd})
                .toString();
        EXPECT_TRUE(log.endsWith(gravado)) << nd << ": " << log.toStdString() << " / " << gravado.toStdString();
    }

    // The limits are cleared so that the count after the import shows what the screen
    // recalculated, not what the batches above left behind.
    runScript("update dbo.nota_despacho set dt_limite_entrega = null where numero_nd between 9610 and 9614");
    QTemporaryDir pastaPlanilha;
    const QString planilha = pastaPlanilha.filePath("nds.csv");
    QFile arquivo(planilha);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // Two of the five notes and one unknown number; the count below must therefore be 2, with the
    // other three notes left without a limit.
    arquivo.write("GRUPO;ND\n1;9610\n1;9611\n1;9699\n");
    // Closing writes the buffered text to disk before the screen opens the same file.
    arquivo.close();
    auto tela = std::make_unique<TFRecalculoPrazoEntrega>();
    hook.answerNextFileName(planilha);
    // The counts are read right after this call, so the test relies on the click returning once
    // the background work and the sheet request are done.
    tela->btnImportar->click();
    EXPECT_EQ(main().queryValue("select count(*) from dbo.nota_despacho where numero_nd between 9610 and 9614 "
                                "and dt_limite_entrega is not null")
                  .toInt(),
              2);
    // An unknown note in the file is no reason for a message to the user.
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(servidor.pedidosRelatorio().size(), 1u) << "the result sheet was requested";
    // The holiday is removed because the other notes of this fixture also go to RJ, and their
    // limits should not depend on which test ran before.
    runScript("delete from dbo.feriado_estado where sig_estado = 'RJ' and descricao = 'TESTE'");
}

// Hidden callers recalculate a list of their own.
TEST_F(PrazosWebTest, HiddenCallerRecalculatesItsList)
{
    // The list is passed as pairs of group and note number, with no staging by the caller; the
    // result is again the number of notes recalculated.
    EXPECT_EQ(RecalculaPrazos(main(), {{1, 9601}, {1, 9602}}), 2);
    // Issued on 10 March with an ideal term of 2 days, the notes are due on 12 March, at the last
    // minute of the day.
    EXPECT_EQ(main().queryValue("select count(*) from dbo.nota_despacho where numero_nd in (9601, 9602) and "
                                "dt_limite_entrega = '2025-03-12 23:59' and prazo_ideal = 2")
                  .toInt(),
              2);
}

TEST_F(PrazosWebTest, MeasurementSheetMeetsTheLimitWithTheModalsTolerance)
{
    // The measurement compares against the stored limit, so it is calculated first: 12 March at
    // 23:59 for both notes.
    RecalculaPrazos(main(), {{1, 9601}, {1, 9602}});
    // The tolerance of two hours belongs to the modal of the notes' service, found by the same
    // lowest id that SetUp uses. It extends the limit to 13 March at 01:59: the delivery at 01:00
    // is within it, the one at 03:00 is not.
    runScript("update dbo.nota_despacho set ext_data_entrega_realizada = '2025-03-13 01:00' where numero_nd = 9601;"
              "update dbo.nota_despacho set ext_data_entrega_realizada = '2025-03-13 03:00' where numero_nd = 9602;"
              "insert into dbo.prazo_entrega_modal_tolerancia (id_modal, tolerancia_entrega) select id_modal, '02:00' "
              "from dbo.servico where id_servico = (select min(id_servico) from dbo.servico where ds_servico = "
              "'AEREO CONVENCIONAL') on conflict do nothing;");

    // An invalid date is refused before any request; an unfilled one is an open end.
    EXPECT_FALSE(ConfereAfericao({.dataInicial = "31/02/2025"}).isEmpty());
    // This is what a date mask holds when nothing was typed: separators and blanks.
    const PedidoAfericao pedido{.dataInicial = "  /  /    ", .dataFinal = "31/03/2025", .tela = 3};
    EXPECT_TRUE(ConfereAfericao(pedido).isEmpty());
    const QStringList linhas = LinhasPlanilhaAfericao(pedido);
    // The blank mask becomes an empty DT_Ini, not the separators, while the final date goes as
    // typed. Fields left out of the request are sent empty, so the report receives every
    // parameter.
    EXPECT_EQ(linhas, QStringList({"DT_Ini=", "DT_Fim=31/03/2025", "CNPJ_PAGADOR=", "TELA=3", "head= ",
                                   "idrelatorio=2123"}));
    const QString zip = PedidoRelatorioWeb(linhas);
    ASSERT_FALSE(zip.isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(zip);
    EXPECT_EQ(planilha.celula(2, 1).comoTexto(), QStringLiteral("9601"));
    EXPECT_EQ(planilha.celula(2, 7).comoTexto(), QStringLiteral("S")) << "one hour late, within two of tolerance";
    // At 03:00 the second note is past 01:59, the tolerance included.
    EXPECT_EQ(planilha.celula(3, 7).comoTexto(), QStringLiteral("N"));

    // The same notes asked for with another origin of the deadline: the sheet arrives, but without
    // a line.
    const QString outraTela = PedidoRelatorioWeb(LinhasPlanilhaAfericao({.tela = 4}));
    EXPECT_TRUE(planilhaDoZip(outraTela).celula(2, 0).vazia()) << "no note's deadline came from the per-city rules";
}

// After an import the screen keeps the rule each sheet line became and asks the report service for
// its result sheet by catalogued id; the request lines of each import, and the per-city rules and
// their recipients' exceptions listed back line by line.
TEST_F(PrazosWebTest, ImportResultSheetsListTheRuleEachLineBecame)
{
    // Each kind of import has its own title and its own report id. The table pairs them, so a
    // swapped id or title shows up at the kind it belongs to.
    const struct {
        ImportacaoPrazo importacao;
        const char* titulo;
        int id;
    } casos[] = {
        {ImportacaoPrazo::ClienteGeral, "Planilha de Importação de Prazo de Entrega Cliente Geral", 2151},
        {ImportacaoPrazo::SiglaAereaLocalizacao, "Planilha de Importação de Prazo de Entrega Sigla Aérea Localização", 2152},
        {ImportacaoPrazo::PorCidade, "Planilha de Importação de Prazo de Entrega Por Cidade", 2153},
        {ImportacaoPrazo::PorCidadeExcecaoDestino, "Planilha de Importação de Prazo de Entrega Por Cidade Exceção Destino", 2154},
        {ImportacaoPrazo::PorCidadeExcecaoOrigem, "Planilha de Importação de Prazo de Entrega Por Cidade Exceção Origem", 2155},
        {ImportacaoPrazo::DiaSemana, "Planilha de Importação de Prazo de Entrega Dia Semana", 2156},
    };
    // These compare the request lines alone and send nothing; the titles are read as UTF-8 because
    // of their accents.
    for (const auto& caso : casos)
        EXPECT_EQ(LinhasPlanilhaImportacao(caso.importacao, "S1"),
                  QStringList({"@sessao=S1", "head=" + QString::fromUtf8(caso.titulo), QStringLiteral("idrelatorio=%1").arg(caso.id)}));

    // The modal and the content are whatever the catalogue lists first. The expected rows are
    // built from these values, so the test does not depend on particular descriptions.
    const QString modal = main().queryValue("select ds_modal from dbo.operacao_modal order by id_modal limit 1").toString();
    const QString conteudo = main().queryValue("select ds_conteudo from dbo.conteudo order by id_conteudo limit 1").toString();
    // Earlier rules of this customer are removed, so that the ids collected below are exactly the
    // two imported here.
    runScript("delete from dbo.prazo_entrega_cliente_geral_por_cidade where cod_cnpj_cpf = '11222333000181'");
    // Copies the columns of the layout table with no rows. A temporary table is seen only by the
    // connection that created it, so the staging and the import procedure both go through main().
    // With the truncate, a table already there can be used again.
    main().execute("create temp table if not exists auxprazoclientegeralporcidade as "
                   "select * from dbo.planilha_prazo_por_cidade where false");
    main().execute("truncate auxprazoclientegeralporcidade");
    // The first line gives the origin city in mixed case and a full destination. The second leaves
    // destination and hour empty, which makes a rule for the origin alone.
    main().execute("insert into auxprazoclientegeralporcidade (cnpj_cpf, cidade_origem, uf_origem, cidade_destino, uf_destino, "
                   "modal, conteudo, qt_dias_limite, hora_limite) values "
                   "('11222333000181', 'São Paulo', 'SP', 'RIO DE JANEIRO', 'RJ', :m, :c, 3, '17:00'), "
                   "('11222333000181', 'SÃO PAULO', 'SP', '', '', :m2, :c2, 5, '')",
                   {modal, conteudo, modal, conteudo});
    ASSERT_EQ(main().queryValue("select dbo.stored_importa_prazo_entrega_cliente_geral_por_cidade()").toInt(), 2);
    // The ids come in the order of the sheet lines: the rule with a destination first, the one
    // without a destination last.
    const QString regras = main()
                               .queryValue("select string_agg(id_seq::text, ',' order by id_cidade_dest nulls last) from "
                                           "dbo.prazo_entrega_cliente_geral_por_cidade where cod_cnpj_cpf = '11222333000181'")
                               .toString();
    // From the imported lines of this connection to the path of the received zip in one call; an
    // empty path means no sheet came.
    const QString zip = PlanilhaResultadoImportacao(main(), ImportacaoPrazo::PorCidade);
    ASSERT_FALSE(zip.isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(zip);
    EXPECT_EQ(planilha.celula(0, 0).texto, QStringLiteral("Planilha de Importação de Prazo de Entrega Por Cidade"));
    // Joins the ten columns of a row with bars, so one comparison covers the row and its empty
    // cells.
    const auto linha = [&](int r) {
        QStringList celulas;
        for (int c = 0; c <= 9; ++c)
            celulas << planilha.celula(r, c).comoTexto();
        return celulas.join(u'|');
    };
    EXPECT_EQ(linha(2), QStringLiteral("2|%1|11222333000181|SÃO PAULO/SP|RIO DE JANEIRO/RJ||%2|%3|3|17:00")
                            .arg(regras.section(u',', 0, 0), modal, conteudo));
    // The second rule has no destination and no hour, so those cells stay empty, with 5 days as
    // its limit.
    EXPECT_EQ(linha(3), QStringLiteral("3|%1|11222333000181|SÃO PAULO/SP|||%2|%3|5|").arg(regras.section(u',', 1, 1), modal, conteudo));
    EXPECT_TRUE(planilha.celula(4, 0).vazia());

    // The recipients' exceptions of the first rule; another import kind keeps its own lines.
    main().execute("create temp table if not exists auxprazoclientegeralporcidadeexcecaodestino as "
                   "select * from dbo.planilha_prazo_por_cidade_excecao_destino where false");
    main().execute("truncate auxprazoclientegeralporcidadeexcecaodestino");
    // The exception points at the first rule by its id, so it can be staged only after that rule
    // has been imported.
    main().execute("insert into auxprazoclientegeralporcidadeexcecaodestino values (:r, '12345678909', 2, 1, '12:00')",
                   {regras.section(u',', 0, 0).toInt()});
    ASSERT_EQ(main().queryValue("select dbo.stored_importa_prazo_entrega_cliente_geral_por_cidade_excecao_destino()").toInt(), 1);
    const korv::office::Planilha excecoes =
        planilhaDoZip(PlanilhaResultadoImportacao(main(), ImportacaoPrazo::PorCidadeExcecaoDestino));
    // Column 1 leads back to the rule the exception belongs to, followed by the recipient and the
    // values as staged: 2 in column 3 and 12:00 in column 5.
    EXPECT_EQ(excecoes.celula(2, 1).comoTexto(), regras.section(u',', 0, 0));
    EXPECT_EQ(excecoes.celula(2, 2).comoTexto(), QStringLiteral("12345678909"));
    EXPECT_EQ(excecoes.celula(2, 3).comoTexto(), QStringLiteral("2"));
    EXPECT_EQ(excecoes.celula(2, 5).comoTexto(), QStringLiteral("12:00"));
}

}  // namespace
