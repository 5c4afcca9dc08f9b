// The print dialog's route for a saved ND: refusals, the electronic ND, the database-built lines,
// the report groups and the printer text; the checks that stop a print.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <memory>

#include "FuncaoGlobal/UGlobais.h"
#include "documents/UChecagensImpressaoND.h"
#include "documents/telas/UConfigImpressao.h"
#include "documents/telas/UImpressaoND.h"
#include "documents/telas/URelListagem_NF_Cubagem.h"
#include "platform/report/Saida.h"
#include "tests/documents/ImpressaoNDTeste.h"
#include "tests/report/PdfTexto.h"

namespace {

// Starts each test with the route settings blank and the operator allowed to invoice, so that a
// plain imprime(4567) ends as printer text in the file porta. A test then turns on the one setting
// it studies.
class ImpressaoRoteamentoTest : public doctest::ImpressaoNDTest {
protected:
    void SetUp() override
    {
        ImpressaoNDTest::SetUp();
        // Without this access the operator would be given the electronic ND and nothing would
        // reach porta.
        faturista(true);
        GravaIni(QStringLiteral("DACTE"), QStringLiteral("TAMANHO"), QString());
        GravaIni(QStringLiteral("IMPRESSO"), QStringLiteral("NDNOVA"), QString());
        GravaIni(QStringLiteral("IMPRESSO"), QStringLiteral("ND"), QString());
        GravaIni(QStringLiteral("IMPRESSAO"), QStringLiteral("EM LOTE"), QString());
        porta = m_config.filePath(QStringLiteral("nd.prn"));
        // Several tests take the absence of this file as proof that nothing was printed, so one
        // left behind would make them fail.
        QFile::remove(porta);
    }
    void TearDown() override
    {
        runScript("delete from dbo.grupo_impressao_nd where cod_grupoempresa = 1;"
                  "delete from dbo.acessonivel3menu where usuario = 'OPERADOR';");
        // The report printer is set through a free function and outlives the fixture; the empty
        // name drops the PDF file a test may have chosen, so later reports do not land in it.
        korv::report::DefineImpressoraArquivo(QString());
        ImpressaoNDTest::TearDown();
    }
    // Deletes before it inserts, so it can be called again within a test, in either direction,
    // without leaving a duplicate access row.
    void faturista(bool sim)
    {
        adminExecute(QStringLiteral("delete from dbo.acessonivel3menu where usuario = 'OPERADOR'"));
        if (sim)
            adminExecute(QStringLiteral("insert into dbo.acessonivel3menu values (1, 'OPERADOR', 'OPERACIONAL', 'Faturamento', "
                                        "'Lançamento Fatura', 'S')"));
    }
    // Prints the ND at once to the test's port, as the ND screen does.
    void imprime(int nd, bool comValores = true, bool exibeDialogo = false)
    {
        // The three datasets stand in for those of the ND screen. They are passed by reference, so
        // they must stay open and alive for the whole call below.
        korv::db::Dataset cab(&main(), QStringLiteral("select * from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = :nd"));
        korv::db::Dataset nfs(&main(), QStringLiteral("select * from dbo.nota_despacho_notafiscal where cod_grupoempresa = 1 "
                                                      "and numero_nd = :nd order by sequencia_notafiscal"));
        korv::db::Dataset cubagem(&main(), QStringLiteral("select * from dbo.nota_despacho_cubagem where cod_grupoempresa = 1 "
                                                          "and numero_nd = :nd order by sequencia_cubagem"));
        for (korv::db::Dataset* d : {&cab, &nfs, &cubagem}) {
            d->setParamValues({nd});
            d->open();
        }
        // Two pairs here are easy to swap without the compiler noticing: cubagem goes before nfs,
        // both being Datasets, and exibeDialogo goes before comValores, the reverse of this
        // helper's own parameters.
        CriaImpressaoND(nullptr, cab, cubagem, nfs, QStringLiteral("ACM"), porta, exibeDialogo, comValores, false, false);
    }
    // An empty result stands for a missing file as well as an empty one, so it also means that
    // nothing was printed. The bytes are read raw because the tests compare line ends and escape
    // codes.
    QByteArray impresso() const
    {
        QFile arquivo(porta);
        return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
    }
    // Replaces the seeded NFs of 4567 instead of adding to them, so the note ends with exactly the
    // number asked for: nfs(15) leaves 9001 to 9015, each worth 10.
    void nfs(int quantidade)
    {
        runScript(QStringLiteral("delete from dbo.nota_despacho_notafiscal where numero_nd = 4567;"
                                 "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal,"
                                 " numero_notafiscal, valor_notafiscal) select 1, 4567, g, (9000 + g)::text, 10 "
                                 "from generate_series(1, %1) g;").arg(quantidade));
    }

    // Both the target of imprime and the file impresso reads; a test may point it elsewhere before
    // printing.
    QString porta;
};

TEST_F(ImpressaoRoteamentoTest, RecusasNaoImprimemNada)
{
    // Each case spoils one column of an otherwise printable note and names the one message
    // expected for it.
    struct Caso {
        const char* nome;
        const char* sql;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"cancelada", "update dbo.nota_despacho set status = 'C' where numero_nd = 4567",
         "Não é possível imprimir Nota de Despacho Cancelada!"},
        {"não calculada", "update dbo.nota_despacho set valor_tot_frete_nd = null where numero_nd = 4567",
         "ND não calculada. Calcule e grave a ND antes de imprimir."},
        {"gravação incompleta", "update dbo.nota_despacho set status_transacao = 'ERRO' where numero_nd = 4567",
         "A gravação desta ND não foi concluída. Grave a ND novamente antes de imprimir."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Restores all three columns before the case's own update, so a refusal cannot come from
        // what the previous case left behind. 136 is the seeded total.
        runScript(QStringLiteral("update dbo.nota_despacho set status = 'E', status_transacao = 'OK', valor_tot_frete_nd = 136 "
                                 "where numero_nd = 4567;") + QLatin1String(caso.sql));
        hook.clear();
        imprime(4567);
        // Comparing the whole list also shows that the refusal is the sole message: no later check
        // or print attempt adds another.
        EXPECT_EQ(hook.messages(), QStringList{QString::fromUtf8(caso.mensagem)});
        EXPECT_FALSE(QFile::exists(porta));
    }
}

TEST_F(ImpressaoRoteamentoTest, A5OuQuemNaoFaturaRecebeANDe)
{
    for (const bool a5 : {true, false}) {
        SCOPED_TRACE(a5 ? "A5" : "não faturista");
        GravaIni(QStringLiteral("DACTE"), QStringLiteral("TAMANHO"), a5 ? QStringLiteral("A5") : QString());
        // Each pass leaves just one of the two reasons standing: A5 paper with an operator who
        // invoices, then blank paper size with one who does not. Either alone must lead to the
        // electronic ND.
        faturista(a5);
        hook.clear();
        imprime(4567);
        // No web application answers here: the missing XML is reported and the PDF still tried.
        const QStringList mensagens = hook.messages();
        // Fatal, because the next lines index the list.
        ASSERT_EQ(mensagens.size(), 2);
        EXPECT_TRUE(mensagens.at(0).startsWith(QStringLiteral("Não foi possível baixar o XML da NDe")));
        EXPECT_EQ(mensagens.at(1), QStringLiteral("Não foi possível imprimir o DANDE!"));
        EXPECT_FALSE(QFile::exists(porta));
    }
}

TEST_F(ImpressaoRoteamentoTest, LinhasDoServidorParaOGrupoConfigurado)
{
    // Both conditions are needed for this route: the group's row in the table and the note's kind
    // C. The second half of the test changes only the kind.
    runScript("insert into dbo.grupo_impressao_nd values ('LINHAS_SERVIDOR', 1);"
              "update dbo.nota_despacho set tipo_nd_ctrc = 'C' where numero_nd = 4567;");
    imprime(4567);
    const QByteArray linhas = impresso();
    EXPECT_TRUE(linhas.startsWith("SAO-1 ND 4567")) << linhas.constData();
    EXPECT_TRUE(linhas.contains("\r\nNFs: 4501,4502,\r\n"));
    EXPECT_TRUE(linhas.contains("Frete: 136,00\r\n"));
    // No check runs before the database-built lines; the clerk is told where they went.
    ASSERT_EQ(hook.messages().size(), 1) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(hook.messages().first().startsWith(QStringLiteral("ND 1 - 4567: Gravado no arquivo ")));

    // Another ND kind of the same group prints the printer text.
    runScript("update dbo.nota_despacho set tipo_nd_ctrc = 'N' where numero_nd = 4567;");
    // Prints to the same file again. The check on its first bytes holds only because the new job
    // replaces the earlier lines rather than following them.
    imprime(4567);
    EXPECT_TRUE(impresso().startsWith("\r\n\r\n\r\n\x1Bx0"));
    // A print that succeeds stores its port under this entry; PortaQueFalhaNaoFicaGuardada covers
    // the opposite case.
    EXPECT_EQ(LeIni(QStringLiteral("IMPRESSO"), QStringLiteral("REIMPRIME")), porta);
}

TEST_F(ImpressaoRoteamentoTest, NovoModeloVaiParaAPortaDaSessao)
{
    // With this setting the output goes to the global PortaImpressao and the port handed to the
    // call is left alone, which is why both files are checked.
    GravaIni(QStringLiteral("IMPRESSO"), QStringLiteral("NDNOVA"), QStringLiteral("1"));
    const QString portaSessao = PortaImpressao;
    PortaImpressao = m_config.filePath(QStringLiteral("sessao.prn"));
    imprime(4567, false);
    QFile sessao(PortaImpressao);
    // Restored before the first ASSERT, since a failed ASSERT leaves the function at once and
    // would hand the changed global to the tests that follow. The QFile above already holds the
    // path it needs.
    PortaImpressao = portaSessao;
    ASSERT_TRUE(sessao.open(QIODevice::ReadOnly));
    const QByteArray linhas = sessao.readAll();
    EXPECT_TRUE(linhas.contains("Frete: 0,00\r\n"));  // values off
    EXPECT_FALSE(QFile::exists(porta));
}

TEST_F(ImpressaoRoteamentoTest, RelatorioPerguntaPelaListagemSoNaDecimaQuintaNF)
{
    runScript("insert into dbo.grupo_impressao_nd values ('CRYSTAL_ICB', 1);");
    korv::report::DefineImpressoraArquivo(m_config.filePath(QStringLiteral("icb.pdf")));
    // The two sides of the limit: with 14 NFs the question must not appear, with 15 it must appear
    // once.
    for (const int quantidade : {14, 15}) {
        SCOPED_TRACE(quantidade);
        nfs(quantidade);
        hook.clear();
        // Registered in both passes, though only the second should use it. Answering No keeps the
        // extra listing out, and the report itself must still be produced.
        hook.answerMessageContaining(QStringLiteral("Deseja imprimir relatório de NF's"), QMessageBox::No);
        imprime(4567);
        EXPECT_EQ(hook.messages().filter(QStringLiteral("relatório de NF's")).size(), quantidade == 15 ? 1 : 0);
        EXPECT_TRUE(QFile::exists(m_config.filePath(QStringLiteral("icb.pdf"))));
        EXPECT_FALSE(QFile::exists(porta));
        // Removed so that the existence check of the next pass speaks for that pass's own report.
        QFile::remove(m_config.filePath(QStringLiteral("icb.pdf")));
    }
}

// The NF and cubage listing of a note, typed on its screen: two copies in one job, each headed
// by the note it lists.
TEST_F(ImpressaoRoteamentoTest, ListagemNFCubagemDuasCopiasComANota)
{
    const QString pdf = m_config.filePath(QStringLiteral("listagem.pdf"));
    korv::report::DefineImpressoraArquivo(pdf);
    TFRelListagem_NF_Cubagem listagem;
    listagem.Edt_Grupo->setText(QStringLiteral("1"));
    listagem.Edt_ND1->setText(QStringLiteral("4567"));
    listagem.Imprimir->click();
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    const QString texto = reporttest::textoDoPdf(pdf);
    // The heading appears once per copy, so a count of 2 shows both that the two copies share one
    // PDF and that each names its note. The NF count below shows the rows are repeated as well.
    EXPECT_EQ(texto.count(QStringLiteral("Nota de Despacho 1-4567")), 2) << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("NF 4501")), 2);
}

TEST_F(ImpressaoRoteamentoTest, PortaQueFalhaNaoFicaGuardada)
{
    // A marker value: finding it unchanged at the end proves that the failed print did not store
    // its port.
    GravaIni(QStringLiteral("IMPRESSO"), QStringLiteral("REIMPRIME"), QStringLiteral("anterior"));
    // The folders do not exist, so the file cannot be created and opening the port fails.
    porta = m_config.filePath(QStringLiteral("nao/existe/nd.prn"));
    imprime(4567);
    ASSERT_EQ(hook.messages().size(), 2);
    // The seeded note has no service, so this warning comes first. It does not stop the print: the
    // second message shows that the port was still tried.
    EXPECT_EQ(hook.messages().first(), QStringLiteral("O pagador possui serviço cadastrado e esta ND foi emitida sem serviço."));
    // The reason (the system's words for it) and the port follow.
    EXPECT_TRUE(hook.messages().last().startsWith(QStringLiteral("Não foi possível imprimir a ND 1 - 4567 !\r")));
    EXPECT_TRUE(hook.messages().last().endsWith(QStringLiteral("(%1)").arg(porta)));
    EXPECT_EQ(LeIni(QStringLiteral("IMPRESSO"), QStringLiteral("REIMPRIME")), QStringLiteral("anterior"));
}

// The copies typed in the dialog go out in one job; a count that is not 1 to 99 prints nothing.
TEST_F(ImpressaoRoteamentoTest, CopiasDoDialogo)
{
    // One copy printed without the dialog is the yardstick; the job sent from the dialog must
    // equal it repeated, byte for byte.
    imprime(4567);
    const QByteArray umaCopia = impresso();
    ASSERT_FALSE(umaCopia.isEmpty()) << hook.messages().join('|').toStdString();
    struct Caso {
        const char* copias;
        int vezes;  // 0: refused
    };
    // One accepted count and three refusals: below the range, blank, and just above it.
    for (const Caso& caso : {Caso{"2", 2}, Caso{"0", 0}, Caso{"", 0}, Caso{"100", 0}}) {
        SCOPED_TRACE(caso.copias);
        QFile::remove(porta);
        hook.clear();
        // The handler runs when the dialog is shown, in place of a user: it types the count and
        // presses print. The cast to a reference throws if another window turns up under that
        // name.
        hook.answerDialog(QStringLiteral("TFImpressaoND"), [&](QWidget& janela) {
            auto& dialogo = dynamic_cast<TFImpressaoND&>(janela);
            dialogo.EdtCopia->setText(QLatin1String(caso.copias));
            dialogo.ImprimirClick();
            return 0;
        });
        imprime(4567, true, true);
        // For a refused count, repeated(0) is empty, and so is impresso() once the old file has
        // been removed, so one comparison covers both outcomes.
        EXPECT_EQ(impresso(), umaCopia.repeated(caso.vezes)) << hook.messages().join('|').toStdString();
        EXPECT_EQ(hook.messages().contains(QStringLiteral("Informe o número de cópias, de 1 a 99!")), caso.vezes == 0);
    }
}

// A freight the consignee pays in cash on delivery prints its values even when the caller left
// them off; any other note prints them as the caller chose.
TEST_F(ImpressaoRoteamentoTest, FreteAReceberNaEntregaImprimeOsValores)
{
    // Removes stamps such as 01/12/2026 09:30, since two prints may fall in different minutes.
    // Latin-1 maps each byte to one character, so control codes survive the conversion and still
    // count in the comparison.
    const auto semHora = [](QByteArray texto) {
        return QString::fromLatin1(texto).remove(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d")));
    };
    const auto imprimeCom = [&](bool comValores) {
        // Without this, a print that failed would return the text of the one before it and the
        // comparisons could pass by mistake.
        QFile::remove(porta);
        imprime(4567, comValores);
        return semHora(impresso());
    };
    // The first print gives the note a service and each print prices it again on the server: the
    // texts compared are those of a note already priced for its payer.
    imprimeCom(true);
    const QString comValores = imprimeCom(true);
    EXPECT_NE(imprimeCom(false), comValores) << "a note paid by the sender follows the caller";
    runScript("update dbo.nota_despacho set avista = 'S', cif_fob = 'F' where numero_nd = 4567");
    // The update above moves the freight to the recipient, so the note is printed once and the
    // result discarded before a text is taken for comparison.
    imprimeCom(true);
    const QString aReceber = imprimeCom(true);
    EXPECT_TRUE(aReceber.contains(QStringLiteral("Receber Frete no ato da Entrega")));
    // Values on or off must now give the same text, the reverse of the EXPECT_NE for the note paid
    // by its sender.
    EXPECT_EQ(imprimeCom(false), aReceber);
}

// A workstation that prints in batch prints at once where the caller would show the dialog; the
// choice is kept by the configuration dialog.
TEST_F(ImpressaoRoteamentoTest, ImpressaoEmLoteNaoParaNoDialogo)
{
    {
        // The inner scopes matter: the first dialog is destroyed before the second is built, so
        // the ticked box seen later can only have come from the stored configuration, not from a
        // live window.
        TFConfigImpressao configuracao;
        EXPECT_FALSE(configuracao.ckImpressaoEmLote->isChecked());
        configuracao.ckImpressaoEmLote->setChecked(true);
        configuracao.Button1Click();
    }
    ASSERT_TRUE(ImpressaoEmLote());
    {
        TFConfigImpressao configuracao;
        EXPECT_TRUE(configuracao.ckImpressaoEmLote->isChecked());
    }
    // The caller asks for the dialog here, so its absence is due to the batch setting alone. Other
    // windows may still appear; only the print dialog is ruled out.
    imprime(4567, true, true);
    for (const korv::ui::ShownDialog& dialogo : hook.shown())
        EXPECT_NE(dialogo.className, QStringLiteral("TFImpressaoND"));
    EXPECT_FALSE(impresso().isEmpty()) << hook.messages().join('|').toStdString();
}

// Calls the check functions directly, without printing, so each rule is seen by its return value
// and not through messages.
class ChecagensNDTest : public doctest::ImpressaoNDTest {
protected:
    // Mirrors the seeded ND 4567, whose payer is also its sender. A test alters its own copy, so
    // one case does not affect the next.
    DadosChecagemND dados()
    {
        DadosChecagemND d;
        d.grupo = 1;
        d.numero = 4567;
        d.siglaGrupo = QStringLiteral("SAO");
        d.conteudo = QStringLiteral("ELETRONICOS");
        d.cnpjPagador = QStringLiteral("11222333000181");
        d.cnpjRemetente = QStringLiteral("11222333000181");
        d.cnpjDestinatario = QStringLiteral("12345678909");
        d.emissao = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
        return d;
    }
    // Turns on one requirement for the payer and content used by dados(). The name is placed in
    // the SQL as it stands, both in the column list and in the conflict clause, so it must be a
    // column of cliente_conteudo. On an existing row only that column changes, and other
    // requirements keep their values.
    void exige(const char* coluna)
    {
        runScript(QStringLiteral("insert into dbo.conteudo (ds_conteudo) values ('ELETRONICOS') on conflict do nothing;"
                                 "insert into dbo.cliente_conteudo (cod_cnpj_cpf, id_conteudo, %1) select '11222333000181', "
                                 "id_conteudo, true from dbo.conteudo where ds_conteudo = 'ELETRONICOS' "
                                 "on conflict (cod_cnpj_cpf, id_conteudo) do update set %1 = true;")
                      .arg(QLatin1String(coluna)));
    }
};

TEST_F(ChecagensNDTest, NotasFiscais)
{
    exige("exige_nf");
    const QList<NFChecagem> duas{{QStringLiteral("4501"), korv::db::Currency(1000)}, {QStringLiteral("4502"), korv::db::Currency(500)}};
    EXPECT_EQ(ConsisteNFsImpressao(main(), dados(), {}), QStringLiteral("Favor informar os dados de Nota(s) Fiscal(is)!"));
    // The seeds already hold 4501 and 4502 on ND 4567 itself, so this passes only because the
    // check does not count the note being printed as a duplicate.
    EXPECT_EQ(ConsisteNFsImpressao(main(), dados(), duas), QString());
    // The same NF of the same sender on another live ND is refused, row by row.
    runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, rem_cod_cnpj_cpf) values (1, 4600, 'E', '11222333000181');"
              "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal) "
              "values (1, 4600, 1, '4502');");
    int linha = -1;
    EXPECT_EQ(ConsisteNFsImpressao(main(), dados(), duas, &linha),
              QStringLiteral("A Nota Fiscal 4502 deste remetente já consta na ND 1 - 4600!"));
    // A zero-based position in the list handed in: 4501 is at 0 and the repeated 4502 at 1. The
    // variable starts at -1 so that an untouched value would show.
    EXPECT_EQ(linha, 1);
    // A cancelled note no longer holds its NF numbers, so the same list is accepted again.
    runScript("update dbo.nota_despacho set status = 'C' where numero_nd = 4600;");
    EXPECT_EQ(ConsisteNFsImpressao(main(), dados(), duas), QString());
    // The fixture's cleanup knows only 4567 and 71234; this note has to be removed here.
    runScript("delete from dbo.nota_despacho where numero_nd = 4600;");
}

TEST_F(ChecagensNDTest, CubagemDepoisDoCorteDe2012)
{
    exige("exige_cubagem");
    DadosChecagemND d = dados();
    // The limit is exclusive: a note issued exactly at midnight is still exempt, and one minute
    // later cubage is required. The last argument is the number of cubage rows, and a single row
    // satisfies the rule.
    d.emissao = QDateTime(QDate(2012, 12, 2), QTime(0, 0));
    EXPECT_EQ(ConsisteCubagemExigida(main(), d, 0), QString());
    d.emissao = QDateTime(QDate(2012, 12, 2), QTime(0, 1));
    EXPECT_EQ(ConsisteCubagemExigida(main(), d, 0), QStringLiteral("Favor informar os dados de cubagem!"));
    EXPECT_EQ(ConsisteCubagemExigida(main(), d, 1), QString());
}

TEST_F(ChecagensNDTest, DocumentosExigidos)
{
    // The rule needs the flag on the client as well as the one on its content. With both set and
    // no document on file, the check answers false, the starting point for the cases below.
    runScript("update dbo.cliente set tp_exige_docto_diversos = true where codigo_cnpj_cpf = '11222333000181';");
    exige("exige_docto_diversos");
    EXPECT_FALSE(ConsisteDoctosExigidos(main(), dados(), 1, QStringLiteral("OPERADOR")));
    // Each case lifts the requirement in a single way, either by changing the data passed in or by
    // an SQL statement with its undo; the unused parts stay empty.
    struct Caso {
        const char* nome;
        std::function<void(DadosChecagemND&)> muda;
        const char* sql;
        const char* desfaz;
    };
    const Caso casos[] = {
        {"grupo isento", [](DadosChecagemND& d) { d.grupo = 88; }, "", ""},
        {"remetente de outra raiz que nada exige", [](DadosChecagemND& d) { d.cnpjRemetente = QStringLiteral("60123456000170"); }, "", ""},
        {"usuário de função 1", {}, "update dbo.modulousua set id_funcao = 1 where usuario = 'OPERADOR'",
         "update dbo.modulousua set id_funcao = null where usuario = 'OPERADOR'"},
        {"usuário de função 3", {}, "update dbo.modulousua set id_funcao = 3 where usuario = 'OPERADOR'",
         "update dbo.modulousua set id_funcao = null where usuario = 'OPERADOR'"},
        {"conteúdo que não exige", {}, "update dbo.cliente_conteudo set exige_docto_diversos = false",
         "update dbo.cliente_conteudo set exige_docto_diversos = true"},
        {"documento informado", {},
         "insert into dbo.docto_diversos (sigla_docto, desc_docto) values ('PED', 'PEDIDO');"
         "insert into dbo.docto_diversos_item (tp_doc, sig_grupo_emp, num_doc, id_docto, num_docto_div) "
         "select 'E', 'SAO', '4567', id_docto, 'P-1' from dbo.docto_diversos where sigla_docto = 'PED'",
         "delete from dbo.docto_diversos_item; delete from dbo.docto_diversos where sigla_docto = 'PED'"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        DadosChecagemND d = dados();
        // Calling an empty std::function throws, and the cases that work through SQL leave it
        // empty.
        if (caso.muda)
            caso.muda(d);
        if (*caso.sql)
            runScript(QLatin1String(caso.sql));
        // Not fatal on purpose: the undo below must run even when a case fails, or its change
        // would leak into the next ones.
        EXPECT_TRUE(ConsisteDoctosExigidos(main(), d, 1, QStringLiteral("OPERADOR")));
        if (*caso.desfaz)
            runScript(QLatin1String(caso.desfaz));
    }
    // The refusal returns once the cases are undone, which shows that none of them passed thanks
    // to a leftover change.
    EXPECT_FALSE(ConsisteDoctosExigidos(main(), dados(), 1, QStringLiteral("OPERADOR")));
}

}  // namespace

namespace {

// Adds nothing to the base: these tests call the pricing function directly and need neither the
// port nor the route settings.
class ServicoExternoNDTest : public doctest::ImpressaoNDTest {};

// A print never re-prices a closed note: an invoiced note and a converted CTRC keep their total
// and every fiscal column the conversion wrote.
TEST_F(ServicoExternoNDTest, ImpressaoNaoRecalculaNotaFaturadaNemConvertida)
{
    // fecha is a fragment of a SET clause, placed at the end of the update below.
    struct Caso {
        const char* nome;
        const char* fecha;
    };
    const Caso casos[] = {
        {"faturada", "ext_cod_fatura = 777"},
        {"convertida em CTRC", "ext_cod_ctrc = 555"},
        {"convertida em CTA", "ext_cod_house = '556'"},
    };
    DadosChecagemND nd;
    nd.grupo = 1;
    nd.numero = 4567;
    nd.temServico = true;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Clears all three links so that each case closes the note through its own column and not
        // through the previous one's.
        runScript("update dbo.nota_despacho set ext_cod_fatura = null, ext_cod_ctrc = null, ext_cod_house = null "
                  "where numero_nd = 4567");
        // The total of 1 is a marker: ImpressaoRecalculaNoServidorSemSomarDeNovo prices the same
        // service and route and must get another value, so a total still at 1 means no new
        // pricing. The fiscal figures agree with each other: 12 % of 186.31 is 22.3572, stored as
        // 22.36.
        runScript(QStringLiteral(
                      "update dbo.nota_despacho set ext_id_servico = (select id_servico from dbo.servico where cd_servico = 'DC-01'), "
                      "rem_cod_cnpj_cpf = '33987654000100', rem_cidade = 'CAMPINAS', rem_siglaaerea = 'VCP', "
                      "dest_cidade = 'BELO HORIZONTE', dest_estado = 'MG', dest_siglaaerea = 'CNF', local_entrega_cod_cidade = null, "
                      "data_emissao = '2026-03-02 10:00', valor_tot_frete_nd = 1, quant_tot_pesotaxado = 1, "
                      "ext_cod_fiscal = '6353', "
                      "ext_aliq_icms = 12, ext_base_calculo = 186.31, ext_valor_icms = 22.36, %1 where numero_nd = 4567;")
                      .arg(QLatin1String(caso.fecha)));
        CalculaServicoExternoND(main(), nd);
        EXPECT_EQ(valor(QStringLiteral("select concat_ws('/', valor_tot_frete_nd, ext_cod_fiscal, ext_aliq_icms, "
                                       "ext_base_calculo, ext_valor_icms) from dbo.nota_despacho where numero_nd = 4567"))
                      .toString(),
                  QStringLiteral("1.0000/6353/12.0000/186.3100/22.3600"));
    }
    runScript("update dbo.nota_despacho set ext_cod_fatura = null, ext_cod_ctrc = null, ext_cod_house = null where numero_nd = 4567");
}

// The print's call re-prices a note with a service on the server from its stored rows; printing
// again prices it alike (nothing is added twice).
TEST_F(ServicoExternoNDTest, ImpressaoRecalculaNoServidorSemSomarDeNovo)
{
    // Total and taxed weight both start at 1, figures that the pricing must replace, so a call
    // that did nothing would be noticed.
    runScript("update dbo.nota_despacho set ext_id_servico = (select id_servico from dbo.servico where cd_servico = 'DC-01'), "
              "rem_cod_cnpj_cpf = '33987654000100', rem_cidade = 'CAMPINAS', rem_siglaaerea = 'VCP', "
              "dest_cidade = 'BELO HORIZONTE', dest_estado = 'MG', dest_siglaaerea = 'CNF', local_entrega_cod_cidade = null, "
              "data_emissao = '2026-03-02 10:00', valor_tot_frete_nd = 1, quant_tot_pesotaxado = 1 where numero_nd = 4567;");
    DadosChecagemND nd;
    nd.grupo = 1;
    nd.numero = 4567;
    nd.temServico = true;
    // Joins the priced columns into one text so that two runs can be compared at once. concat_ws
    // skips nulls, so a column left null would shift the rest and show up as a difference.
    const auto figuras = [this] {
        return valor(QStringLiteral("select concat_ws('/', tipo_tabela, sig_grupoaerea, quant_tot_pesocubado, "
                                    "quant_tot_pesotaxado, tarifa_valor, valor_tot_frete_nd) from dbo.nota_despacho "
                                    "where numero_nd = 4567")).toString();
    };
    ConsisteServicoND(main(), nd);  // acts only without a service
    CalculaServicoExternoND(main(), nd);
    const QString primeira = figuras();
    // 50 x 40 x 30 cm x 3 at 167 kg/m3 is 30.06 kg, priced on the air tariff PAD 1 from VCP.
    EXPECT_TRUE(primeira.startsWith(QLatin1String("A/PAD/30.0600/30.0600/"))) << primeira.toStdString();
    // The marker total must be gone; otherwise the equality below could hold simply because
    // neither call changed it.
    EXPECT_FALSE(primeira.endsWith(QLatin1String("/1.0000"))) << primeira.toStdString();
    CalculaServicoExternoND(main(), nd);
    // Charges added on top of the stored ones would raise the figures on this second call;
    // equality shows that they are replaced.
    EXPECT_EQ(figuras(), primeira);
}

}  // namespace
