// The DHL NOTFIS import run against the test database: one note per recipient block with all of
// its NFs and their DHL data, the numbers, the payer's freight rule and the refusals.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "edi/UImportacaoNotfisDHL.h"
#include "tests/db/DbTestSupport.h"
#include "tests/edi/LinhaFixa.h"
#include "tests/support/ImprimeQString.h"

namespace {

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Each pair is a column, counted from 1, and the text placed there: the record code at 1, the next
// field at 4.
QString Linha(const QList<std::pair<int, QString>>& campos)
{
    return korvtest::LinhaFixa(campos);
}

// All test senders start with 64, the prefix by which SetUp deletes notes and notas() counts them.
// A sender outside it would leave notes behind for the next test.
const QString kExpedidor = S("64222333000100");
const QString kPagador = S("64333444000100");    // prices are the system's
const QString kCalculado = S("64444555000100");  // its own freight is imported

// Record 311, whose sender holds for every block after it. The refusal test passes a CNPJ that is
// not registered.
QString Expedidor(const QString& cnpj = kExpedidor)
{
    return Linha({{1, S("311")}, {4, cnpj}});
}

// Record 312 opens a block: the NFs up to the next 312 belong on one note. Only the city varies,
// as it decides dest_localizacao.
QString Destinatario(const QString& cidade)
{
    return Linha({{1, S("312")}, {4, S("LOJA DHL")}, {44, S("07111222000133")}, {73, S("RUA A 10")},
                  {113, S("CENTRO")}, {133, cidade}, {168, S("01310100")}, {186, S("SP")}});
}

// Record 313, one NF. Volumes and value carry two implied decimals: "0000300" is 3.00 volumes and
// "10000" is 100.00.
QString Nota(const QString& numero, const QString& volumes = S("0000300"), const QString& valor = S("10000"))
{
    return Linha({{1, S("313")}, {26, S("2")}, {29, S("C")}, {30, S("1")}, {33, numero}, {41, S("15032026")},
                  {49, S("PECAS")}, {64, S("CAIXA")}, {79, volumes}, {86, valor}});
}

// Record 317, optional in a block. The importer looks the CNPJ up, and an unknown one ends the
// run.
QString Pagador(const QString& cnpj)
{
    return Linha({{1, S("317")}, {4, S("PAGADOR")}, {44, cnpj}});
}

// Record 319, with two implied decimals in its amounts: "1000" is the 10.00 kg weight, "1250" the
// 12.50 taxed weight, "4000" the 40.00 tariff and "9990" the 99.90 freight. The number 123456 and
// series U end up in the note's observacao.
QString Complemento()
{
    return Linha({{1, S("319")}, {4, S("1000")}, {19, S("1250")}, {34, S("30000")}, {49, S("4000")},
                  {64, S("500")}, {169, S("9990")}, {184, S("123456")}, {190, S("U")}});
}

class ImportacaoNotfisDHLTest : public korvtest::DbTest {
protected:
    // Registers two cities, one marked C and one I, and the three clients, all living in the
    // interior city, hence the QDH expected as the sender's sigla. SAO may already be there, so
    // its insert gives way on conflict; QDH belongs to these tests. Only imp_calc_nd separates the
    // calculating payer from the others.
    static void SetUpTestSuite()
    {
        DbTest::SetUpTestSuite();
        runAsAdmin(S(
            "insert into dbo.cidade (descricao, sig_estado, localizacao) values ('CAPITAL DHL', 'SP', 'C'), "
            " ('INTERIOR DHL', 'SP', 'I');"
            "insert into dbo.siglaaerea (sigla, nome, cod_grupoempresa, cod_cidade) "
            " select 'SAO', 'Capital DHL', 1, codigo from dbo.cidade where descricao = 'CAPITAL DHL' "
            " on conflict (sigla) do nothing;"
            "insert into dbo.siglaaerea (sigla, nome, cod_grupoempresa, cod_cidade) "
            " select 'QDH', 'Interior DHL', 1, codigo from dbo.cidade where descricao = 'INTERIOR DHL';"
            "insert into dbo.cliente (codigo_cnpj_cpf, nome, endereco, cep, imp_calc_nd, cod_cidade) "
            " select c, n, 'RUA DO EXPEDIDOR 1', '01001000', calc, (select codigo from dbo.cidade "
            "   where descricao = 'INTERIOR DHL') from (values ('64222333000100', 'EXPEDIDOR DHL', false), "
            "   ('64333444000100', 'PAGADOR DHL', false), ('64444555000100', 'CALCULA DHL', true)) v(c, n, calc);"));
    }

    void SetUp() override
    {
        DbTest::SetUp();
        // Numbers and NFs are reused between tests, and an NF already on a note is skipped by the
        // import, so leftovers would change the results.
        runAsAdmin(S("delete from dbo.nota_despacho where rem_cod_cnpj_cpf like '64%'"));
    }

    // Writes the lines with CRLF as Latin-1 and returns the path. Files are named dhl1.txt,
    // dhl2.txt and so on within a test, and the expected logs and messages quote those names, so
    // an extra call shifts them.
    QString arquivo(const QStringList& linhas)
    {
        const QString caminho = m_pasta.filePath(QStringLiteral("dhl%1.txt").arg(++m_arquivos));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(linhas.join(QStringLiteral("\r\n")).toLatin1());
        return caminho;
    }

    // Runs one import over the files, starting at the given note number, and keeps its log,
    // messages and next number in the fixture. A non-empty session name turns the run into a
    // re-import.
    bool importa(const QStringList& arquivos, const QString& numero = S("800100"), const QString& sessaoReimportacao = {})
    {
        TSaidaImportacaoNotfis saida;
        // Lines are appended and never cleared here, so a test that runs twice clears log in
        // between.
        saida.log = [this](const QString& linha) { log << linha; };
        saida.mensagem = [this](const QString& texto, const QString&, int) { mensagens << texto; };
        TContextoImportacaoNotfis contexto;
        // The same group as the rows inserted by hand and the siglas, all under cod_grupoempresa
        // 1.
        contexto.grupo = 1;
        contexto.usuario = S("TESTE");
        contexto.sessaoReimportacao = sessaoReimportacao;
        TOpcoesImportacaoNotfis opcoes;
        opcoes.numeroND = numero;
        opcoes.reimportar = !sessaoReimportacao.isEmpty();
        TImportacaoNotfisDHL run(*connection, opcoes, contexto, saida);
        const bool ok = run.Importa(arquivos);
        // Read after a refused run too, so proximo always belongs to the latest run.
        proximo = run.ProximoNumeroND();
        return ok;
    }

    QString texto(const QString& sql) { return connection->queryValue(sql).toString(); }
    // Counts by sender prefix, so notes a test inserts by hand are included.
    int notas() { return texto(S("select count(*) from dbo.nota_despacho where rem_cod_cnpj_cpf like '64%'")).toInt(); }

    QStringList log;
    QStringList mensagens;
    QString proximo;
    QTemporaryDir m_pasta;
    // gtest builds a new fixture for each test, so numbering starts again at dhl1.txt.
    int m_arquivos = 0;
};

TEST_F(ImportacaoNotfisDHLTest, OneNotePerBlockWithItsNotesVolumesAndDhlData)
{
    // Occupies the starting number. The import has to report 800100 as taken and go on to 800101.
    runAsAdmin(S("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, rem_cod_cnpj_cpf) values "
                 "(1, 800100, '64999999000100')"));
    // Two blocks: the first has two NFs and a payer, the second one NF and no payer. "Capital DHL"
    // is in another case than the registered city and must still be matched.
    ASSERT_TRUE(importa({arquivo({S("000"), Expedidor(), Destinatario(S("INTERIOR DHL")), Nota(S("00012345")),
                                  Nota(S("0000002"), S("0000250"), S("20000")), Pagador(kPagador), Complemento(),
                                  Destinatario(S("Capital DHL")), Nota(S("0000003")), Complemento()})}))
        << mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log, (QStringList{S("Lendo o arquivo dhl1.txt"), S("Nota de Despacho nº800100 já Cadastrada."),
                                S("800101 criada com sucesso!"), S("800102 criada com sucesso!")}));
    EXPECT_EQ(proximo, S("800103"));
    // Both NFs of the first block share 800101. The file's eight-character "00012345" is stored
    // with seven, as 0012345.
    EXPECT_EQ(texto(S("select string_agg(n.numero_nd || ':' || f.numero_notafiscal || ':' || f.valor_notafiscal::numeric(10,2), "
                      "',' order by n.numero_nd, f.numero_notafiscal) from dbo.nota_despacho n "
                      "join dbo.nota_despacho_notafiscal f using (cod_grupoempresa, numero_nd) "
                      "where n.rem_cod_cnpj_cpf = '64222333000100'")),
              S("800101:0000002:200.00,800101:0012345:100.00,800102:0000003:100.00"));
    // Volumes 3 + 2.50 rounded to 3; taxed weight the larger; the payer's register prices the note.
    EXPECT_EQ(texto(S("select quant_tot_volume || '|' || quant_tot_pesotaxado::numeric(10,2) || '|' || "
                      "valor_tot_frete_nd::numeric(10,2) || '|' || tarifa_calc || advalorem_calc || '|' || "
                      "ter_cod_cnpj_cpf || '|' || cif_fob || '|' || dest_localizacao || '|' || rem_siglaaerea || '|' || "
                      "observacao from dbo.nota_despacho where numero_nd = 800101")),
              S("6|12.50|99.90|SS|64333444000100|T|I|QDH| Conhecimento DHL : 123456 série : U"));
    // C comes from the registered city's localizacao, which proves the match regardless of case.
    EXPECT_EQ(texto(S("select dest_localizacao from dbo.nota_despacho where numero_nd = 800102")), S("C"));
    // The freight of record 319 is repeated on each NF of the block rather than split: 99.90 on
    // both. cnpj_expedidor holds the payer's CNPJ here, not that of record 311.
    EXPECT_EQ(texto(S("select string_agg(numero_notafiscal || ':' || valor_tot_nota_fiscal::numeric(10,2) || ':' || "
                      "valor_frete::numeric(10,2) || ':' || cnpj_expedidor, ',' order by numero_notafiscal) "
                      "from dbo.nd_dhl_dados_adicionais where numero_nd = 800101")),
              S("0000002:200.00:99.90:64333444000100,0012345:100.00:99.90:64333444000100"));
}

TEST_F(ImportacaoNotfisDHLTest, ImportedNotesAreSkippedAndTheCalculatingPayerKeepsTheFileValues)
{
    const QStringList linhas{S("000"), Expedidor(), Destinatario(S("INTERIOR DHL")), Nota(S("0000011")),
                             Pagador(kCalculado), Complemento()};
    // Puts NF 0000011 on note 800200, which the second run then has to skip.
    ASSERT_TRUE(importa({arquivo(linhas)}, S("800200")));
    // With the calculating payer the flags are N and the file's 40.00 tariff is kept; the payer in
    // the test above gives S instead.
    EXPECT_EQ(texto(S("select tarifa_calc || suframa_calc || quant_tot_volume || '|' || tarifa_valor::numeric(10,2) "
                      "from dbo.nota_despacho where numero_nd = 800200")),
              S("NN3|40.00"));
    log.clear();
    // Repeats the first file's block and adds two more, giving three blocks that start at 800201.
    QStringList outra = linhas;
    // The first block's NF is on a note: the block spends 800201 and makes nothing; the second
    // keeps only its new NF; the last block's number is spent too.
    outra << Destinatario(S("INTERIOR DHL")) << Nota(S("0000011")) << Nota(S("0000012")) << Complemento()
          << Destinatario(S("INTERIOR DHL")) << Nota(S("0000011"));
    ASSERT_TRUE(importa({arquivo(outra)}, S("800201")));
    // The three skips come before the creation line although the second block lies between them:
    // NFs are checked while the file is read, and the notes are written afterwards in a batch.
    EXPECT_EQ(log, (QStringList{S("Lendo o arquivo dhl2.txt"), S("A Nota Fiscal 0000011 consta na ND: (1) 800200"),
                                S("A Nota Fiscal 0000011 consta na ND: (1) 800200"),
                                S("A Nota Fiscal 0000011 consta na ND: (1) 800200"), S("800202 criada com sucesso!")}));
    // The 3 volumes are those of 0000012 alone; the skipped NF of the same block adds nothing to
    // the totals.
    EXPECT_EQ(texto(S("select string_agg(numero_notafiscal, ',') || '|' || max(n.quant_tot_volume) "
                      "from dbo.nota_despacho n join dbo.nota_despacho_notafiscal f using (cod_grupoempresa, numero_nd) "
                      "where n.numero_nd = 800202")),
              S("0000012|3"));
    // 800201 and 800203 were spent by blocks without a new NF and 800202 was used, so the next
    // number is 800204.
    EXPECT_EQ(proximo, S("800204"));
}

// A re-import writes no note: each NF of the file is set beside the note holding it, kept under
// the run's web session for the comparison sheet (an NF on no note has its file's side only).
TEST_F(ImportacaoNotfisDHLTest, ReimportComparesEachNfWithItsNoteAndWritesNothing)
{
    // An ordinary import first, so that NF 0000031 is on note 800500 with a value of 100.00.
    ASSERT_TRUE(importa({arquivo({S("000"), Expedidor(), Destinatario(S("INTERIOR DHL")), Nota(S("0000031")),
                                  Complemento()})},
                        S("800500")));
    // Taken after the first import, so any note written by the re-import would show as a
    // difference.
    const int antes = notas();
    log.clear();
    // NF 0000031 returns with another value, 123.45, and 0000032 is on no note. Number 0 is
    // accepted because a re-import creates no notes; an ordinary run refuses it.
    ASSERT_TRUE(importa({arquivo({S("000"), Expedidor(), Destinatario(S("INTERIOR DHL")),
                                  Nota(S("0000031"), S("0000300"), S("12345")), Nota(S("0000032")), Complemento()})},
                        S("0"), S("SESSAO-REIMPORTA")))
        << mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(notas(), antes);
    EXPECT_EQ(log, QStringList{S("Lendo o arquivo dhl2.txt")}) << "NFs on notes are not told in a re-import";
    // Each row sets the file's side beside the note's: 123.45 against 100.00 for 0000031. For
    // 0000032 the coalesce calls print dashes where there is no note, so a missing side can be
    // told from a zero.
    EXPECT_EQ(texto(S("select string_agg(concat_ws('|', \"Nota Fiscal\", coalesce(\"Número ND\"::text, '-'), "
                      "\"Vlr NF EDI\"::numeric(10,2), coalesce(\"Vlr NF ND\"::numeric(10,2)::text, '-'), "
                      "\"CNPJ/CPF remetente EDI\", \"Kg EDI\"::numeric(10,2), coalesce(\"Kg Real ND\"::numeric(10,2)::text, '-'), "
                      "\"Vlr NF Frete\"::numeric(10,2)), ',') "
                      "from dbo.stored_planilha_reimportacao_edi_procomp('SESSAO-REIMPORTA')")),
              S("0000031|800500|123.45|100.00|64222333000100|10.00|10.00|99.90,"
                "0000032|-|100.00|-|64222333000100|10.00|-|99.90"));
}

// A file of more notes than a batch holds: each batch's notes go on in the series, a block that
// makes no note right before a batch spends its number there, and NFs gather only with those of
// their own block, never with a block of another batch.
TEST_F(ImportacaoNotfisDHLTest, BlocksAcrossBatchesKeepTheirNumbersAndNfs)
{
    // Puts NF 0000041 on a note beforehand, so that its block in the large file makes none.
    ASSERT_TRUE(importa({arquivo({S("000"), Expedidor(), Destinatario(S("INTERIOR DHL")), Nota(S("0000041")),
                                  Complemento()})},
                        S("801000")));
    QStringList linhas{S("000"), Expedidor()};
    // Fills exactly one batch with one-NF blocks. NF numbers are padded to seven digits, 0420000
    // onwards.
    for (int b = 0; b < TImportacaoNotfis::kNotasPorLote; ++b)
        linhas << Destinatario(S("INTERIOR DHL")) << Nota(QStringLiteral("%1").arg(420000 + b, 7, 10, QLatin1Char('0')))
               << Complemento();
    // Falls right at the batch boundary: its only NF is already on a note, so it spends 802500 and
    // writes nothing.
    linhas << Destinatario(S("INTERIOR DHL")) << Nota(S("0000041")) << Complemento();
    // The first note after the boundary. Both NFs must land on 802501, and neither may join a
    // block of the batch before.
    linhas << Destinatario(S("INTERIOR DHL")) << Nota(S("0000042")) << Nota(S("0000043")) << Complemento();
    ASSERT_TRUE(importa({arquivo(linhas)}, S("802000")));
    // These literals assume 500 notes per batch; if kNotasPorLote changes, the ranges and expected
    // numbers here have to change with it.
    EXPECT_EQ(texto(S("select count(*) || '|' || min(numero_nd) || '|' || max(numero_nd) || '|' || count(distinct numero_nd) "
                      "from dbo.nota_despacho_notafiscal where numero_notafiscal between '0420000' and '0420499'")),
              S("500|802000|802499|500"));
    EXPECT_EQ(texto(S("select string_agg(numero_nd || ':' || numero_notafiscal, ',' order by numero_notafiscal) "
                      "from dbo.nota_despacho_notafiscal where numero_notafiscal in ('0000042', '0000043')")),
              S("802501:0000042,802501:0000043"));
    EXPECT_EQ(proximo, S("802502"));
}

TEST_F(ImportacaoNotfisDHLTest, NoteByNoteSaveGathersTheBlockToo)
{
    // Switches the import to saving note by note. The last argument, false, makes the setting
    // outlast the transaction, so it has to be set back by hand.
    connection->execute(S("select set_config('korvelta.notfis_por_nota', 'on', false)"));
    // The result is kept and asserted only after the setting is put back, because a failing ASSERT
    // leaves the test at once.
    const bool ok = importa({arquivo({S("000"), Expedidor(), Destinatario(S("INTERIOR DHL")), Nota(S("0000021")),
                                      Nota(S("0000022")), Complemento(), Destinatario(S("INTERIOR DHL")),
                                      Nota(S("0000023")), Complemento()})},
                            S("800400"));
    connection->execute(S("select set_config('korvelta.notfis_por_nota', '', false)"));
    ASSERT_TRUE(ok);
    // The same grouping as in a batch: the first block's two NFs on 800400 and the second block on
    // 800401.
    EXPECT_EQ(texto(S("select string_agg(numero_nd || ':' || numero_notafiscal, ',' order by numero_notafiscal) "
                      "from dbo.nota_despacho_notafiscal where numero_nd between 800400 and 800401")),
              S("800400:0000021,800400:0000022,800401:0000023"));
    EXPECT_EQ(texto(S("select count(*) from dbo.nd_dhl_dados_adicionais where numero_nd = 800400")), S("2"));
    EXPECT_EQ(proximo, S("800402"));
}

// A number the note refuses (a nine-digit number of no prefix of the group) is answered for each
// note tried, as the note-by-note save answers it, and leaves nothing written.
TEST_F(ImportacaoNotfisDHLTest, RefusedNumbersAreAnsweredNoteByNoteAndWriteNothing)
{
    // One file serves both runs, so its name is the same in both logs and they can be compared
    // whole.
    const QString caminho = arquivo({S("000"), Expedidor(), Destinatario(S("INTERIOR DHL")), Nota(S("0000031")),
                                     Nota(S("0000032")), Complemento(), Destinatario(S("INTERIOR DHL")),
                                     Nota(S("0000033")), Complemento()});
    // Refused numbers do not fail the run: Importa still returns true and the refusals are found
    // only in the log.
    ASSERT_TRUE(importa({caminho}, S("100000000")));
    const QStringList emLote = log;
    // Two blocks but three answers: once the note for 0000031 is refused, 0000032 of the same
    // block is tried with the next number, then 0000033. The first number's answer is worded
    // differently from the other two.
    EXPECT_EQ(emLote.filter(S("Erro ao gerar a ND ")),
              (QStringList{S("Erro ao gerar a ND 100000000 : O número da ND deve ter de 1 a 8 dígitos."),
                           S("Erro ao gerar a ND 100000001 : O número da ND deve ter de 1 a 8 dígitos, ou ser de um "
                             "prefixo do grupo (1 não é prefixo do grupo 1)."),
                           S("Erro ao gerar a ND 100000002 : O número da ND deve ter de 1 a 8 dígitos, ou ser de um "
                             "prefixo do grupo (1 não é prefixo do grupo 1).")}));
    EXPECT_EQ(notas(), 0);
    // The pattern covers the three NFs, 0000031 to 0000033: a refused note must leave no DHL row
    // behind either.
    EXPECT_EQ(texto(S("select count(*) from dbo.nd_dhl_dados_adicionais where numero_notafiscal like '000003%'")),
              S("0"));

    log.clear();
    connection->execute(S("select set_config('korvelta.notfis_por_nota', 'on', false)"));
    ASSERT_TRUE(importa({caminho}, S("100000000")));
    connection->execute(S("select set_config('korvelta.notfis_por_nota', '', false)"));
    // The whole log has to match, the reading line and the order included, so both ways of saving
    // look the same to the user.
    EXPECT_EQ(log, emLote);
}

TEST_F(ImportacaoNotfisDHLTest, RefusalsEndTheRunAndWriteNothingOfTheFile)
{
    // Each case holds the lines of the bad file, the starting number and the one message expected.
    // Lines are counted from 1 with the 000 record included, so a fifth record is "linha 5".
    const struct {
        QStringList linhas;
        QString numero;
        QString mensagem;
    } casos[] = {
        {{S("000"), Expedidor(S("64999888000100")), Destinatario(S("X")), Nota(S("1"))}, S("800300"),
         S("Expedidor não cadastrado. Não é possível importar o arquivo selecionado!\nArquivo: dhl%1.txt")},
        {{S("000"), Expedidor(), Destinatario(S("X")), Nota(S("1")), Pagador(S("64999888000100"))}, S("800300"),
         S("Operação cancelada. Pagador não Localizado!\nArquivo: dhl%1.txt, linha 5")},
        {{S("000"), Expedidor(), Destinatario(S("X")), Nota(S("1")), S("3X9")}, S("800300"),
         S("Linha 5: o código do registro não é um número.\nArquivo: dhl%1.txt")},
        {{S("000"), Expedidor(), Destinatario(S("X")), Nota(S("1"))}, S("0"),
         S("Operação cancelada. Número da Nota despacho não digitado!")},
    };
    for (const auto& caso : casos) {
        mensagens.clear();
        const QString caminho = arquivo(caso.linhas);
        // A second, well-formed file follows the bad one. The zero count below therefore also
        // shows that the run stops instead of going on to the next file.
        EXPECT_FALSE(importa({caminho, arquivo({S("000"), Expedidor(), Destinatario(S("X")), Nota(S("2"))})},
                             caso.numero));
        // Every case writes two files, so the bad one is numbered one less than the counter: dhl1
        // in the first case, dhl3 in the second. The last message has no %1, and arg() leaves its
        // text unchanged.
        EXPECT_EQ(mensagens, QStringList{caso.mensagem.arg(m_arquivos - 1)});
        EXPECT_EQ(notas(), 0);
    }
}

}  // namespace
