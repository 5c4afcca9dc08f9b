// The general reports against the stand-in report service: the reports a user may see, the
// parameter row of each, the request lines, a run through the screen into a sheet or a chart,
// the upload of a text file, and the requests the service refuses.
#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTextStream>
#include <QToolButton>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/URelatorioGeral.h"
#include "app/URelatorioGeral.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

namespace user = korv::ui::user;

// Fixture for user ANA in company group 1. It sets up her report rights and a few dispatch notes
// whose totals are easy to check by hand. The tests then call the report functions directly or go
// through the screen.
class RelatorioGeralTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        // ANA may see two reports in group 1. The chart is switched off there but on in group 2,
        // which catches a list that forgets the group. Of the notes, 801 and 802 count for 1
        // December, 803 has status C and large values that would stand out in a sum, and 804 falls
        // on the 3rd.
        runScript("delete from dbo.acessonivel4menu where usuario = 'ANA' and desc_nivel3 = 'Relatórios Gerais';"
                  "insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, "
                  "desc_nivel4, enabled_menu) values "
                  "(1, 'ANA', 'OPERACIONAL', 'Relatório', 'Relatórios Gerais', 'Planilha de Emissão por Período', 'S'),"
                  "(1, 'ANA', 'OPERACIONAL', 'Relatório', 'Relatórios Gerais', 'Conferência de NDs por Arquivo', 'S'),"
                  "(1, 'ANA', 'OPERACIONAL', 'Relatório', 'Relatórios Gerais', 'Gráfico de Emissão por Período', 'N'),"
                  "(2, 'ANA', 'OPERACIONAL', 'Relatório', 'Relatórios Gerais', 'Gráfico de Emissão por Período', 'S');"
                  "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, data_emissao, "
                  "quant_tot_pesotaxado, valor_tot_frete_nd) values "
                  "(1, 801, 'L', '2026-12-01 10:00', 10, 100), (1, 802, 'L', '2026-12-01 11:00', 5, 50.5), "
                  "(1, 803, 'C', '2026-12-01 11:00', 99, 999), (1, 804, 'L', '2026-12-03 09:00', 1, 7) "
                  "on conflict do nothing;");
    }
    // Switches on the chart's right in group 1. Without it relatorio(39) throws, since SetUp
    // leaves that right off.
    static void concedeGrafico()
    {
        runScript("update dbo.acessonivel4menu set enabled_menu = 'S' where usuario = 'ANA' and cod_grupoempresa = 1 "
                  "and desc_nivel4 = 'Gráfico de Emissão por Período'");
    }
    // Fetches a report the way a user gets one, through the list of permitted reports, so a
    // missing right surfaces here. Throwing ends the test at once instead of letting it go on with
    // an empty report.
    static RelatorioGeral relatorio(int id)
    {
        for (const RelatorioGeral& r : ListaRelatoriosPermitidos(1, QStringLiteral("ANA"), QString()))
            if (r.id == id)
                return r;
        throw std::runtime_error("report not allowed");
    }
    QString arquivoTexto(const QString& nome, const QStringList& linhas)
    {
        const QString caminho = pasta.filePath(nome);
        QFile arquivo(caminho);
        arquivo.open(QIODevice::WriteOnly);
        // The stream is a temporary that writes out its buffer at the end of this statement, and
        // the file closes when the function returns. The caller therefore gets a path whose
        // content is already on disk.
        QTextStream(&arquivo) << linhas.join(QLatin1Char('\n')) << '\n';
        return caminho;
    }
};

// Keeps the list's order, so the comparisons that use it also check how the reports are sorted.
QStringList nomes(const std::vector<RelatorioGeral>& lista)
{
    QStringList saida;
    for (const RelatorioGeral& r : lista)
        saida << r.nome;
    return saida;
}

TEST_F(RelatorioGeralTest, SoOsRelatoriosDoDireitoNomeadoQualquerQueSejaOFiltro)
{
    // "emissão" in lower case must find "Emissão", so the filter ignores case. "%" would bring
    // back every report if it were used as a pattern, and a lone quote would break the statement
    // if it were pasted into the SQL.
    const struct {
        const char* filtro;
        QStringList esperados;
    } casos[] = {
        {"", {"Conferência de NDs por Arquivo", "Planilha de Emissão por Período"}},
        {"emissão", {"Planilha de Emissão por Período"}},
        {"Gráfico", {}},  // the right is off in this company group, on in another
        {"%", {}},        // a value, not a pattern
        {"'", {}},
    };
    // The user is given as "ana" while the rights are stored for 'ANA': the name is matched
    // whatever its case.
    for (const auto& caso : casos)
        EXPECT_EQ(nomes(ListaRelatoriosPermitidos(1, QStringLiteral("ana"), QString::fromUtf8(caso.filtro))),
                  caso.esperados)
            << caso.filtro;
    EXPECT_EQ(nomes(ListaRelatoriosPermitidos(1, QStringLiteral("OUTRO"), QString())), QStringList());
}

TEST_F(RelatorioGeralTest, LinhaDeParametrosComESemId)
{
    // Report 901 returns 'x' in a column called ID, written in square brackets, which PostgreSQL
    // does not accept as name quotes, so the text has to be adapted before it runs. Report 902
    // looks like a plain select but changes a sequence. Both need a right in group 1, because
    // relatorio() finds only permitted reports.
    runScript("insert into dbo.config_relatorio (id_relatorio, ds_relatorio, comando, parametros, template, sql_parametros, "
              "sql_comando) values (901, 'Relatório com Sessão', 'dbo.stored_relgeral_emissao_periodo', '', 'x.xlsx', "
              "'select ''x'' as [ID], 7 as \"Grupo\"', 'exec 901'),"
              "(902, 'Relatório que Escreve', 'dbo.stored_relgeral_emissao_periodo', '', 'x.xlsx', "
              "'select setval(''dbo.config_relatorio_sql_seq_teste'', 5) as \"N\"', 'exec 902');"
              "create sequence if not exists dbo.config_relatorio_sql_seq_teste;"
              "insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, "
              "desc_nivel4, enabled_menu) values (1, 'ANA', 'OPERACIONAL', 'Relatório', 'Relatórios Gerais', "
              "'Relatório com Sessão', 'S'), (1, 'ANA', 'OPERACIONAL', 'Relatório', 'Relatórios Gerais', "
              "'Relatório que Escreve', 'S');");
    korv::db::Dataset linha;
    linha.setConnection(&main());
    // Prepares one report's parameter row and reads it back. The row lies in a temporary table, so
    // it must be read on the connection that prepared it. The same dataset is used for each
    // report, with a new SQL text each time.
    const auto abre = [&](int id) {
        linha.setSql(QStringLiteral("select * from pg_temp.") + PreparaParametrosRelatorio(main(), relatorio(id), "SESS1"));
        linha.open();
        std::vector<std::pair<QString, QString>> pares;
        for (const ParametroRelatorio& p : ParametrosDoDataset(linha))
            pares.emplace_back(p.nome, p.valor);
        return pares;
    };
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The proposed period ends today and starts 30 days earlier, so the expected texts are worked
    // out from the current date.
    EXPECT_EQ(abre(38), (std::vector<std::pair<QString, QString>>{
                            {"Data Inicial", QDate::currentDate().addDays(-30).toString(QStringLiteral("dd/MM/yyyy"))},
                            {"Data Final", hoje}}));
    // The 'x' selected for ID is replaced by the session given to the call, "SESS1". The other
    // column keeps its own value.
    EXPECT_EQ(abre(901), (std::vector<std::pair<QString, QString>>{{"ID", "SESS1"}, {"Grupo", "7"}}));
    EXPECT_THROW(abre(902), std::exception) << "the parameter select runs read-only";
}

TEST_F(RelatorioGeralTest, LinhasDoPedido)
{
    RelatorioGeral r;
    r.id = 77;
    r.sqlComando = QStringLiteral("exec dbo.x :Field0");
    r.modelo = QStringLiteral("modelo.xlsx");
    // In the heading @N counts all the parameters from 1, the file included. @12 has no parameter
    // and must stay as it is, not turn into the first value followed by a 2.
    r.cabecalho = QStringLiteral("De @1 a @3 (@2) @4 @12");
    r.celulaCabecalho = QStringLiteral("B2");
    r.celulaConsulta = QStringLiteral("A5");
    r.paramUpload = QStringLiteral("@1");
    const std::vector<ParametroRelatorio> comArquivo{
        {"Inicio", "01/12/2026"}, {"Arquivo", "/tmp/lista.txt"}, {"Nome", ""}, {"Texto", "a b/ç&@2"}};
    // Field numbers start at 0 and skip the file, so "Nome", the third parameter, is Field1 but @3
    // in the heading. Values are encoded as in a web form: a space becomes +, ç its two UTF-8
    // bytes, and "@2" becomes "%402". An empty value goes as %20. The heading is sent unencoded,
    // and the "@2" that came in with the fourth value is not replaced again.
    EXPECT_EQ(LinhasPedidoRelatorio(r, comArquivo, QStringLiteral("relgeralaux1"), QStringLiteral("S1")),
              (QStringList{"Field0=01%2F12%2F2026", "Arquivo=relgeralaux1", "Field1=%20", "Field2=a+b%2F%C3%A7%26%402",
                           "head=De 01/12/2026 a  (/tmp/lista.txt) a b/ç&@2 @12",
                           "template=modelo.xlsx", "cell_cb=B2", "cell_cs=A5", "idrelatorio=77", "session=S1"}));
    // The second case has a blank file parameter and no upload table. The file's line then goes
    // out under the name Param_Upload with %20. The heading "@1@2" joins an empty text and one
    // space, which gives a single space.
    const std::vector<ParametroRelatorio> semArquivo{{"Inicio", ""}, {"Arquivo", " "}};
    r.cabecalho = QStringLiteral("@1@2");
    EXPECT_EQ(LinhasPedidoRelatorio(r, semArquivo, QString(), QStringLiteral("S2")).mid(0, 3),
              (QStringList{"Field0=%20", "Param_Upload=%20", "head= "}));
}

TEST_F(RelatorioGeralTest, TelaExecutaAPlanilhaComOsParametrosDigitados)
{
    auto* tela = new TFRelatorioGeral;
    // The report is named before the screen is shown, and the screen must come up with it as the
    // current one.
    tela->setProperty("IdRelatorio", 38);
    tela->show();
    user::processEvents();
    // The list holds the two reports switched on for ANA in group 1, without the chart.
    ASSERT_EQ(tela->LB_Relatorios->count(), 2);
    ASSERT_EQ(tela->RelatorioAtual()->id, 38);
    EXPECT_TRUE(tela->Img_Upload->isVisible()) << "no description";
    // The parameters form a single row with one column for each: column 0 is the start date and
    // column 1 the end date.
    user::editGridCell(tela->Grid_Parametros, 0, 0, QStringLiteral("01/12/2026"));
    user::editGridCell(tela->Grid_Parametros, 0, 1, QStringLiteral("02/12/2026"));
    user::click(tela->Btn_Executar);
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QFileInfo(abertos.first()).fileName().startsWith(QStringLiteral("relGeral")));
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(0, 0).texto, QStringLiteral("Emissão de NDs de 01/12/2026 a 02/12/2026"));
    EXPECT_EQ(planilha.celula(2, 1).comoTexto(), QStringLiteral("2")) << "two NDs on the 1st, the cancelled one left out";
    // 100 from note 801 plus 50.5 from note 802.
    EXPECT_EQ(planilha.celula(2, 3).comoTexto(), QStringLiteral("150.5"));
    EXPECT_TRUE(planilha.celula(3, 0).vazia()) << "the 3rd is outside the period";
    EXPECT_TRUE(tela->Btn_Executar->isEnabled());
    tela->close();
}

TEST_F(RelatorioGeralTest, GraficoAbertoComoImagem)
{
    concedeGrafico();
    const RelatorioGeral r = relatorio(39);
    // There is no parent window here: the function can be called without the screen. The
    // parameters are passed by name, in the order of the report's row.
    const QString arquivo = ExecutaRelatorioGeral(nullptr, r, {{"Data Inicial", "01/12/2026"}, {"Data Final", "31/12/2026"}});
    ASSERT_FALSE(arquivo.isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    // The path returned is that of the file that was opened, so a caller can go on using it.
    EXPECT_EQ(abertos, QStringList{arquivo});
    EXPECT_TRUE(QFileInfo(arquivo).fileName().startsWith(QStringLiteral("GrafGeral")));
    EXPECT_TRUE(arquivo.endsWith(QStringLiteral(".bmp")));
    QFile imagem(arquivo);
    ASSERT_TRUE(imagem.open(QIODevice::ReadOnly));
    // A bitmap file starts with the two letters BM, so this looks at the content as well as the
    // extension.
    EXPECT_TRUE(imagem.read(2) == "BM");
}

TEST_F(RelatorioGeralTest, ArquivoEnviadoEmLotesEConferido)
{
    // The first three lines cover the three outcomes checked below: 801 exists, "abc" is not a
    // number, and 5002 is a number without a note. The remaining lines only make the list long
    // enough for several batches.
    QStringList linhas;
    for (int i = 0; i < 250; ++i)
        linhas << (i == 0 ? QStringLiteral("801") : i == 1 ? QStringLiteral("abc") : QStringLiteral("%1").arg(5000 + i));
    std::vector<int> progresso;
    // The result is the number of batches. The callback receives the running count of lines: 101,
    // then 202, then 250, which means two batches of 101 and a last one of 48.
    EXPECT_EQ(GravaUploadRelatorio(main(), QStringLiteral("relgeralauxT"), linhas, [&](int n) { progresso.push_back(n); }),
              3);
    EXPECT_EQ(progresso, (std::vector<int>{101, 202, 250}));
    // All the lines are stored, "abc" included. Whether a line is valid is decided later, by the
    // report.
    EXPECT_EQ(main().queryValue("select count(*) from tempdb.relgeral_upload where tabela = 'relgeralauxT'").toInt(), 250);

    const QString caminho = arquivoTexto(QStringLiteral("lista.txt"), linhas.mid(0, 3));
    const QString arquivo = ExecutaRelatorioGeral(nullptr, relatorio(40), {{"Grupo", "1"}, {"Arquivo", caminho}});
    ASSERT_FALSE(arquivo.isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    const korv::office::Planilha planilha = planilhaDoZip(arquivo);
    EXPECT_EQ(planilha.celula(0, 0).texto, QStringLiteral("Conferência de NDs do grupo 1"));
    // The result rows follow the lines of the file. The first shows the status of note 801, which
    // is L.
    EXPECT_EQ(planilha.celula(2, 2).texto, QStringLiteral("L"));
    EXPECT_EQ(planilha.celula(3, 2).texto, QStringLiteral("INVÁLIDO"));
    EXPECT_EQ(planilha.celula(4, 2).texto, QStringLiteral("INEXISTENTE"));

    hook.answerMessageContaining(QStringLiteral("Não foi possível importar o arquivo indicado!"), QMessageBox::Ok);
    // A file that cannot be read ends in one message and an empty path, not an exception.
    EXPECT_TRUE(ExecutaRelatorioGeral(nullptr, relatorio(40), {{"Grupo", "1"}, {"Arquivo", pasta.filePath("falta.txt")}})
                    .isEmpty());
    // The list holds this message alone, so the successful run before it brought none.
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Não foi possível importar o arquivo indicado!")});
}

TEST_F(RelatorioGeralTest, PedidoComComandoRecusado)
{
    hook.answerMessageContaining(QStringLiteral("Ocorreu um erro!"), QMessageBox::Ok);
    // An empty result means the service refused the request. The added "cmd" line is the reason:
    // the last request of this test sends the same report and dates without it and is accepted.
    EXPECT_TRUE(PedidoRelatorioWebPostado({"Field0=01/12/2026", "Field1=31/12/2026",
                                           "cmd=select * from dbo.modulousua", "idrelatorio=38"})
                    .isEmpty());
    EXPECT_EQ(hook.messages().size(), 1);
    // Even the row's own text: a request names its report by id only.
    hook.answerMessageContaining(QStringLiteral("Ocorreu um erro!"), QMessageBox::Ok);
    // The message's answer is registered again before this request, one for each refusal expected.
    EXPECT_TRUE(PedidoRelatorioWebPostado({"Field0=01/12/2026", "Field1=31/12/2026",
                                           "cmd= EXEC dbo.stored_relgeral_emissao_periodo :Field0, :Field1",
                                           "idrelatorio=38", "head=x"})
                    .isEmpty());
    EXPECT_EQ(hook.messages().size(), 2);
    EXPECT_FALSE(PedidoRelatorioWebPostado({"Field0=01/12/2026", "Field1=31/12/2026", "idrelatorio=38", "head=x"})
                     .isEmpty());
}

TEST_F(RelatorioGeralTest, PedidoSoNaSessaoDoProprioUsuario)
{
    // The other user's session is given a minute to live, so the refusals below cannot be put down
    // to an expired session. The table keeps a hash of the session, not its text.
    runScript("insert into dbo.internet_session (username, session_id, cod_grupoempresa, dt_expira) "
              "values ('OUTRO', dbo.hash_sessao_web('sessaodooutro'), 1, now() + interval '1 minute')");
    // The session is refused through the function, and then again for an insert made straight into
    // the table, so going round the function does not help.
    EXPECT_THROW(main().queryValue("select dbo.stored_grava_form_html_geral('sessaodooutro', '[[\"a\",\"b\"]]')"),
                 std::exception);
    EXPECT_THROW(main().execute("insert into dbo.form_html_geral (id_sessao, chave, valor) values ('sessaodooutro', 'a', 'b')"),
                 std::exception);
    // The same call with the user's own session goes through, which shows that the arguments
    // themselves are well formed.
    const QString propria = SessaoWebUsuario();
    EXPECT_EQ(main().queryValue("select dbo.stored_grava_form_html_geral(:s, '[[\"a\",\"b\"]]')", {propria}).toInt(), 1);
}

TEST_F(RelatorioGeralTest, DescricaoSoDoAdministradorESubstituiACopia)
{
    const QString html = arquivoTexto(QStringLiteral("desc.html"), {"<p>Primeira</p><img src=\"http://exemplo.invalid/x.png\">"});
    EXPECT_THROW(GravaDescricaoRelatorio(38, html), std::exception) << "ANA is no administrator";
    // Grants the "Alterar" button of the menu maintenance in group 1. The upsert is needed because
    // the row may already exist with the button off.
    runScript("insert into dbo.acessonivel3btn (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, "
              "desc_btn, enabled_btn) values (1, 'ANA', 'OPERACIONAL', 'Manutenção', 'Cadastro Menu', 'Alterar', 'S') "
              "on conflict (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_btn) "
              "do update set enabled_btn = 'S'");
    GravaDescricaoRelatorio(38, html);
    RelatorioGeral r = relatorio(38);
    // Gives the path of a local copy of the description, or an empty path when there is none to
    // show.
    const QString copia = ArquivoDescricaoRelatorio(r);
    ASSERT_FALSE(copia.isEmpty());
    EXPECT_TRUE(LeArquivoTexto(copia).contains(QStringLiteral("Primeira")));
    GravaDescricaoRelatorio(38, arquivoTexto(QStringLiteral("desc2.html"), {"<p>Segunda</p>"}));
    // The report is fetched again after the second save. The one in `r` was read before it and
    // knows nothing of the new description.
    EXPECT_TRUE(LeArquivoTexto(ArquivoDescricaoRelatorio(relatorio(38))).contains(QStringLiteral("Segunda")))
        << "a new description replaces the cached file";

    // The viewer is asked for the picture directly. An invalid result means that a description
    // with a remote image does not make the viewer fetch it.
    TDescricaoRelatorio navegador;
    navegador.setHtml(LeArquivoTexto(copia));
    EXPECT_FALSE(navegador.loadResource(QTextDocument::ImageResource, QUrl("http://exemplo.invalid/x.png")).isValid());
}

}  // namespace
