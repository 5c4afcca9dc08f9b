// The NOTFIS import run against the test database: files built column by column, the notes and
// their rows checked in the tables, the log and messages as the clerk sees them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <utility>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "edi/UImportacaoNotfis.h"
#include "tests/db/DbTestSupport.h"
#include "tests/edi/LinhaFixa.h"
#include "tests/edi/ServidorFtpTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

// Decodes as UTF-8 because the texts compared carry accents, as in "já Cadastrada" and "nº". A
// plain Latin-1 conversion would turn each accented letter into two characters and the comparisons
// with the log would fail.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Columns count from 1: the record code sits at 1 in the lines built here. A caller names the
// start of each field and must keep the texts as wide as the layout says, since a field one digit
// short shifts nothing but is read with a gap in it.
QString Linha(const QList<std::pair<int, QString>>& campos)
{
    return korvtest::LinhaFixa(campos);
}

// The four shippers start with 6 on purpose: SetUp deletes, and notas() counts, the notes whose
// shipper matches '6%'. A new test shipper outside that range would leave its notes behind for the
// tests after it.
const QString kExpedidor = S("61222333000100");
// The cube list is keyed by the first eight digits, so the row 62333444 inserted for the suite
// covers this whole number.
const QString kCubado = S("62333444000100");     // in the cube list
const QString kCalculado = S("63444555000100");  // its own freight is imported
// Not inserted by SetUpTestSuite, which is what lets the same number serve as the unknown shipper
// and as the unknown payer.
const QString kNaoCadastrado = S("69999888000100");

// An empty addressee at column 39 is accepted by the import, while another carrier's name there
// refuses the file. The text at column 4 is CLIENTE for the seven-digit layout; the nine-digit
// tests write their own header with SCOPUS.
QString Cabecalho(const QString& destinatario = QString())
{
    return Linha({{1, S("000")}, {4, S("CLIENTE")}, {39, destinatario}});
}

// A 311 line sets the shipper of the notes below it until the next 311, so one file can carry
// several shippers, as the batch comparison and the shipper filter tests do.
QString Expedidor(const QString& cnpj = kExpedidor)
{
    return Linha({{1, S("311")}, {4, cnpj}});
}

// A 312 line also opens a new group: repeating it, even with the same recipient, separates the NFs
// that follow from those before. The city is written in mixed case although the table holds CIDADE
// IMPORTADA.
QString Destinatario(const QString& nome = S("LOJA CENTRO"), const QString& cidade = S("Cidade Importada"),
                     const QString& cep = S("01310100"))
{
    return Linha({{1, S("312")}, {4, nome}, {44, S("07111222000133")}, {73, S("RUA A 10")}, {113, S("CENTRO")},
                  {133, cidade}, {168, cep}, {186, S("sp")}});
}

// An aggregate with the number first, so Nota({S("0000401")}) sets only the number and leaves the
// other defaults. Moving numero from first place would silently put the number into another column
// in those calls.
struct NF {
    QString numero;             // seven digits (plain layout)
    QString volumes = S("00003");
    // Seven digits with two implied decimals: 0004000 is 40.00 kg and 0001250 is 12.50 kg.
    QString peso = S("0004000");
    // Five digits with three implied decimals: 00250 is 0.250 m³, which at 167 kg per m³ gives the
    // 41.75 kg that the tests expect as cubed weight.
    QString cubo = S("00250");
    QString embalagem;
    QString meio = S("2");
    QString freteTotal;
    // Matters where the shipper gathers its NFs by series: there, NFs of a group with equal series
    // share a note.
    QString serie = S("1");
    QString cte;  // the CT-e key of the DHL OTM layout
};

// Builds the seven-digit layout: number at 34 to 40, date at 41 to 48, goods from 49. The value at
// 86 has fifteen digits with two implied decimals, so 000000000015000 is the 150.00 that the
// re-import test reads back.
QString Nota(const NF& nf)
{
    QList<std::pair<int, QString>> campos{{1, S("313")}, {4, S("DOC1")}, {26, nf.meio}, {29, S("C")}, {30, nf.serie},
                                          {34, nf.numero}, {41, S("15032026")}, {49, S("PECAS")}, {64, nf.embalagem},
                                          {79, nf.volumes}, {86, S("000000000015000")}, {101, nf.peso}, {108, nf.cubo}};
    // The optional fields are written only when a test fills them, so an ordinary NF line has
    // nothing at 198 or 476 and a freight or CT-e test differs from it in that field alone.
    if (!nf.freteTotal.isEmpty())
        campos << std::pair<int, QString>{198, nf.freteTotal};
    if (!nf.cte.isEmpty())
        campos << std::pair<int, QString>{476, nf.cte};
    return Linha(campos);
}

// A plain cubage line counting `volumes` (four digits).
QString Cubagem(const char* volumes)
{
    // The volumes start at column 56 here but at 68 in the long line, where 56 holds another
    // figure. Pair this one with shippers outside the cube list and CubagemLonga with those in it.
    return Linha({{1, S("314")}, {8, S("00000040")}, {16, S("00000030")}, {24, S("00000020")},
                  {32, S("00001000")}, {40, S("00000300")}, {48, S("00000500")}, {56, S(volumes)}});
}

// The long cubage line of the cube-list customers, counting `volumes` (eight digits).
QString CubagemLonga(const char* volumes)
{
    // Eight digits allow up to 99,999,999 volumes on one line, which the overflow test uses to
    // reach the integer limit with few lines.
    return Linha({{1, S("314")}, {8, S("00000040")}, {16, S("00000030")}, {24, S("00000020")},
                  {56, S("000000010000")}, {68, S(volumes)}});
}

// Holds one database test around the import. A test sets the options, and if need be sessaoRol and
// arquivamento, calls importa and then checks three things: the collected log, the collected
// messages and the rows. Both lists grow over successive calls of importa, so a test that imports
// twice clears them before checking the second run.
class ImportacaoNotfisTest : public korvtest::DbTest {
protected:
    // Static members are hidden, not overridden, so googletest calls this one alone and the base
    // preparation has to be called from here, before any statement is run.
    static void SetUpTestSuite()
    {
        DbTest::SetUpTestSuite();
        // One statement batch whose order counts: the city goes in first because the customers
        // look up its code by name. The true flag on CALCULA FRETE marks the shipper whose freight
        // is read from the file. Document 25 is needed by the ATE lines and may already exist,
        // hence the conflict clause.
        runAsAdmin(S(
            "insert into dbo.cidade (descricao, sig_estado, localizacao) values ('CIDADE IMPORTADA', 'SP', 'I');"
            "insert into dbo.cliente (codigo_cnpj_cpf, nome, endereco, cep, imp_calc_nd, cod_cidade) "
            " select c, n, 'RUA DO EXPEDIDOR 1', '01001000', calc, (select codigo from dbo.cidade "
            "   where descricao = 'CIDADE IMPORTADA') from (values ('61222333000100', 'EXPEDIDOR UM', false), "
            "   ('62333444000100', 'EXPEDIDOR CUBADO', false), ('63444555000100', 'CALCULA FRETE', true)) v(c, n, calc);"
            "insert into dbo.edi_notfis_lista_cliente values ('CUBAGEM', '62333444');"
            "insert into dbo.docto_diversos (id_docto, sigla_docto, desc_docto) overriding system value "
            " values (25, 'ATE', 'Atestado') on conflict do nothing;"));
    }

    // Runs before each test and is also called by hand inside tests that import the same NF
    // repeatedly. Without it the second pass would find the NF already on a note and make none.
    void SetUp() override
    {
        DbTest::SetUp();
        // The awb_nds rows go first because they are found by joining the notes; once the notes
        // are gone nothing would tell which of them belonged to these shippers. Related documents,
        // pick-ups and manifests are not touched here, so tests that reuse those delete them on
        // their own.
        runAsAdmin(S("delete from dbo.awb_nds i using dbo.nota_despacho n where n.cod_grupoempresa = i.cod_grupoempresa "
                     "and n.numero_nd = i.numero_nd and n.rem_cod_cnpj_cpf like '6%';"
                     "delete from dbo.nota_despacho where rem_cod_cnpj_cpf like '6%'"));
    }

    // Writes the lines under the next free name and returns the path. Folder and counter belong to
    // the fixture object, so the first file of every test is notfis1.txt, the name some tests look
    // for in the log.
    QString arquivo(const QStringList& linhas)
    {
        const QString caminho = m_pasta.filePath(QStringLiteral("notfis%1.txt").arg(++m_arquivos));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        // Latin-1 writes one byte per character, so accents do not move the columns after them.
        // Lines are joined by CRLF with none after the last, and the file is flushed and closed
        // when f goes out of scope on return.
        f.write(linhas.join(QStringLiteral("\r\n")).toLatin1());
        return caminho;
    }

    // Runs the import over the files with the options; the log and messages are kept.
    void importa(const QStringList& arquivos, const TOpcoesImportacaoNotfis& opcoes = {})
    {
        // The callbacks append to the fixture's lists and capture this, which outlives the run.
        // The message callback keeps the text and drops its other two arguments.
        TSaidaImportacaoNotfis saida;
        saida.log = [this](const QString& linha) { log << linha; };
        saida.mensagem = [this](const QString& texto, const QString&, int) { mensagens << texto; };
        // The notes go to company group 1, which is why the tests look for "(1)" and "1-" before
        // numbers. Session and archiving are copied from the fixture at each call, so a change
        // made between two calls applies to the second.
        TContextoImportacaoNotfis contexto;
        contexto.grupo = 1;
        contexto.usuario = S("TESTE");
        contexto.sessaoRol = sessaoRol;
        contexto.arquivamento = arquivamento;
        // A new import object for each call: what it remembers of numbers or of NFs already
        // compared does not pass to the next call, only the database does. Files that must share a
        // run have to go in one list.
        TImportacaoNotfis run(*connection, opcoes, contexto, saida);
        // The pick-up check comes before any file is opened; when it refuses, no file is read and
        // just its message is left.
        if (run.ColetaLiberada())
            run.Importa(arquivos);
        // Read after the files, so it is the number following the last one used: 700505 after a
        // run that ended with 700504.
        proximo = run.ProximoNumeroND();
    }

    // Goes through the connection the import used, so it also sees what is private to that
    // session, such as the temporary table of the re-import. Parameters are given in the order of
    // the placeholders.
    QVariant valor(const QString& sql, const QVariantList& parametros = {})
    {
        return connection->queryValue(sql, parametros);
    }

    // Counts with the same '6%' pattern that SetUp deletes by, so it starts from zero in each
    // test.
    int notas() { return valor(S("select count(*) from dbo.nota_despacho where rem_cod_cnpj_cpf like '6%'")).toInt(); }

    QStringList log;
    QStringList mensagens;
    // Next free note number as reported by the last run, kept as text.
    QString proximo;
    // Empty unless the test puts notes on a manifest; there it is the key of the staging rows that
    // the run must remove.
    QString sessaoRol;
    // Left unset, the run gets no archiving configuration; only the archiving test fills it.
    std::optional<TConfigArquivoEDI> arquivamento;
    QTemporaryDir m_pasta;
    int m_arquivos = 0;
};

// Starting at 700500 with 700500 and 700502 taken, the three NFs must get 700501, 700503 and
// 700504. A taken number costs one log line and is skipped for the same NF, so no NF is lost to
// it.
TEST_F(ImportacaoNotfisTest, TakenNumbersAreSkippedForEveryNoteOfTheGroup)
{
    runAsAdmin(S("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, rem_cod_cnpj_cpf) values "
                 "(1, 700500, '61222333000100'), (1, 700502, '61222333000100')"));
    NF a{S("0000101")}, b{S("0000102")}, c{S("0000103")};
    TOpcoesImportacaoNotfis opcoes;
    opcoes.numeroND = S("700500");
    importa({arquivo({Cabecalho(), S("LINHA 2"), Expedidor(), Destinatario(), Nota(a), Nota(b), Nota(c)})}, opcoes);

    // Compares the whole log, so order counts too: the line of a taken number stands right before
    // the note that had to step over it.
    EXPECT_EQ(log, (QStringList{S("Importando arquivo notfis1.txt..."), S("Nota de Despacho nº700500 já Cadastrada."),
                                S("ND 700501 gerada com sucesso."), S("Nota de Despacho nº700502 já Cadastrada."),
                                S("ND 700503 gerada com sucesso."), S("ND 700504 gerada com sucesso."),
                                S("Arquivo notfis1.txt importado."), S("Processo concluído.")}));
    EXPECT_EQ(proximo, S("700505"));
    // The join ties each number to its NF and shows that numbers are handed out in the order of
    // the file.
    EXPECT_EQ(valor(S("select string_agg(n.numero_nd || ':' || f.numero_notafiscal, ',' order by n.numero_nd) "
                      "from dbo.nota_despacho n join dbo.nota_despacho_notafiscal f using (cod_grupoempresa, numero_nd) "
                      "where n.numero_nd between 700501 and 700504"))
                  .toString(),
              S("700501:0000101,700503:0000102,700504:0000103"));

    // A run of taken numbers longer than one look ahead reaches.
    runAsAdmin(S("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, rem_cod_cnpj_cpf) "
                 "select 1, n, '61222333000100' from generate_series(700600, 702199) n"));
    // The log still holds the two skipped numbers of the first run; uncleared, the count below
    // would be 1602 and not 1600.
    log.clear();
    opcoes.numeroND = S("700600");
    importa({arquivo({Cabecalho(), S("LINHA 2"), Expedidor(), Destinatario(), Nota(NF{S("0000104")})})}, opcoes);
    EXPECT_EQ(log.count(S("ND 702200 gerada com sucesso.")), 1) << log.join(QLatin1Char('\n')).right(300).toStdString();
    // 700600 to 702199 are 1600 numbers. Each must be reported once, even where the search crosses
    // from one block of numbers to the next.
    EXPECT_EQ(log.filter(S(" já Cadastrada.")).size(), 1600);
    EXPECT_EQ(proximo, S("702201"));
}

// Takes one group of a cube-list shipper with two NFs and checks the totals on the note, which are
// those of the group and not of a single NF. The shipper does not gather NFs, so two notes come
// out and each carries the same totals.
TEST_F(ImportacaoNotfisTest, NoteValuesFromTheGroup)
{
    // A cube-list shipper: NF cube 00250 and weight 0004000 give 40.00 real and 41.75 cubed; two
    // NFs of 3 volumes against cubage lines of 5 log the mismatch and keep 6.
    NF a{S("0000201")}, b{S("0000202")};
    a.peso = S("0004000");
    // The second NF has no weight and no cube, so the expected 40.00 and 41.75 come entirely from
    // the first.
    b.peso = S("0000000");
    b.cubo = S("00000");
    importa({arquivo({Cabecalho(), S("LINHA 2"), Expedidor(kCubado), Destinatario(), Nota(a), CubagemLonga("00000002"),
                      Nota(b), CubagemLonga("00000003"), S("ATE778899"),
                      Linha({{1, S("OBS")}, {4, S("1")}, {7, S("0000202")}, {15, S("PRIMEIRA")}}),
                      Linha({{1, S("OBS")}, {4, S("1")}, {7, S("0000202")}, {15, S("SEGUNDA")}})})});

    // Takes the lowest number, so the checks run on one of the two notes. That both remarks name
    // NF 0000202 makes no difference to the expected text.
    const QString numero = valor(S("select min(numero_nd)::text from dbo.nota_despacho where rem_cod_cnpj_cpf = :c"),
                                 {kCubado})
                               .toString();
    ASSERT_FALSE(numero.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(S("A quantidade de volumes informada na NF não confere com a informada na Cubagem!")));
    EXPECT_TRUE(log.contains(S("[ ND: 0]")));
    // The taxed weight is 41.75, the larger of 40.00 real and 41.75 cubed. The two remarks are
    // joined in file order, each followed by a space, hence the trailing blank. Goods and
    // packaging are not the PECAS and the blank of the NF lines.
    EXPECT_EQ(valor(S("select conteudo || '|' || embalagem || '|' || quant_tot_volume || '|' || "
                      "quant_tot_pesoreal::numeric(10,2) || '|' || quant_tot_pesocubado::numeric(10,2) || '|' || "
                      "quant_tot_pesotaxado::numeric(10,2) || '|' || preemissao || '|' || tipo_tabela || '|' || "
                      "observacao || '|' || status_transacao "
                      "from dbo.nota_despacho where numero_nd = :n"),
                    {numero})
                  .toString(),
              S("MAT.ELETRONICO|CX.PAPELAO|6|40.00|41.75|41.75|S|A|PRIMEIRA SEGUNDA |OK"));
    // Each note: its NF, the cubage line of its NF and the group's related document.
    EXPECT_EQ(valor(S("select count(*) from dbo.nota_despacho_cubagem c join dbo.nota_despacho n "
                      "using (cod_grupoempresa, numero_nd) where n.rem_cod_cnpj_cpf = :c"),
                    {kCubado})
                  .toInt(),
              2);
    // The file has the ATE line once, but the document has to be linked to both notes of the
    // group, so two rows are expected.
    EXPECT_EQ(valor(S("select count(*) from dbo.docto_diversos_item i join dbo.nota_despacho n "
                      "on i.num_doc = n.numero_nd::text where i.id_docto = 25 and i.num_docto_div = '778899' "
                      "and n.rem_cod_cnpj_cpf = :c"),
                    {kCubado})
                  .toInt(),
              2);
}

// A cubage line whose volumes would overflow the group's count is logged and left out of it; the
// note keeps the NFs' volumes.
TEST_F(ImportacaoNotfisTest, CubageVolumesOverflowingTheCountAreLoggedAndLeftOut)
{
    // The single NF has the default 3 volumes, the figure the note must end with whatever the
    // cubage lines add up to.
    QStringList linhas{Cabecalho(), S("LINHA 2"), Expedidor(kCubado), Destinatario(), Nota({S("0000251")})};
    // 21 lines add up to 2,099,999,979, which still fits a signed 32-bit count; one more gives
    // 2,199,999,978, which does not. So exactly one line is refused.
    for (int i = 0; i < 22; ++i)
        linhas << CubagemLonga("99999999");  // the 22nd would pass 2,147,483,647
    importa({arquivo(linhas)});
    // Stops the test here if the log is short, since log[1] below would be out of range.
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log.filter(S("Não foi possível determinar a quantidade de volumes!")).size(), 1);
    // Index 1 follows the "Importando arquivo" line: the overflow is logged while the file is
    // being read, before the mismatch and the note.
    EXPECT_EQ(log[1], S("Não foi possível determinar a quantidade de volumes!"));
    EXPECT_TRUE(log.contains(S("A quantidade de volumes informada na NF não confere com a informada na Cubagem!")));
    EXPECT_EQ(valor(S("select quant_tot_volume from dbo.nota_despacho where rem_cod_cnpj_cpf = :c"), {kCubado}).toInt(), 3);
}

TEST_F(ImportacaoNotfisTest, MalformedLineRefusesTheFileByNumberAndWritesNothing)
{
    NF boa{S("0000301")}, ruim{S("0000302")};
    // A letter inside the volumes keeps the field's width, so just its content is wrong and the
    // columns after it stay in place.
    ruim.volumes = S("00X03");
    importa({arquivo({Cabecalho(), S("LINHA 2"), Expedidor(), Destinatario(), Nota(boa), Destinatario(), Nota(ruim)})});
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].startsWith(S("Não foi possível ler o arquivo selecionado!\nLinha 7:"))) << mensagens[0].toStdString();
    EXPECT_EQ(notas(), 0);
}

// The same NF line is imported for two shippers. Its fifteen-character freight field ends in ABCD,
// which matters only when the field is read as a number.
TEST_F(ImportacaoNotfisTest, FreightAmountsAreReadOnlyForCustomersWhoseFreightIsImported)
{
    NF nf{S("0000351")};
    nf.freteTotal = S("00000000000ABCD");
    const QStringList linhas{Cabecalho(), S("LINHA 2"), Expedidor(), Destinatario(), Nota(nf)};
    importa({arquivo(linhas)});
    EXPECT_EQ(notas(), 1) << "another customer's file may carry anything there";

    QStringList calculado = linhas;
    // Index 2 is the 311 line. Replacing it alone changes the shipper and proves that the freight
    // flag of that customer decides whether column 198 is read.
    calculado[2] = Expedidor(kCalculado);
    importa({arquivo(calculado)});
    // One message after both imports also shows that the first import, for the other shipper, gave
    // none.
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].contains(S("Linha 5"))) << mensagens[0].toStdString();
    // Still the note of the first import: the refused file added nothing, and its shipper also
    // starts with 6 and would have been counted.
    EXPECT_EQ(notas(), 1);
}

// Each refused file is followed by a good one in the same run. The count of notes at the end then
// tells whether the run went on or stopped at the refusal.
TEST_F(ImportacaoNotfisTest, FileRefusalsAndWhatTheRunDoesNext)
{
    const QString boa = arquivo({Cabecalho(), S("LINHA 2"), Expedidor(), Destinatario(), Nota({S("0000401")})});
    struct Caso {
        const char* nome;
        QStringList linhas;
        QString mensagem;
        // False for a file addressed to another carrier, which ends the run; the other refusals
        // drop their own file and the next is imported.
        bool segueComOProximo;
    };
    // Each case has a single fault. The file for another carrier has three lines so that it isn't
    // refused for its length, and the unknown payer comes with a registered shipper so that the
    // payer is what is reported.
    const std::vector<Caso> casos{
        {"not addressed to the firm", {Cabecalho(S("OUTRA TRANSPORTADORA")), S("2"), Expedidor()},
         S("Arquivo de EDI não destinado à Korvelta!"), false},
        {"fewer than three lines", {Cabecalho(), S("2")}, S("Arquivo inválido! Selecione outro arquivo."), true},
        {"unregistered shipper",
         {Cabecalho(), S("2"), Expedidor(kNaoCadastrado), Destinatario(), Nota({S("0000402")})},
         S("Expedidor [ 69999888000100 ] não cadastrado. Não é possível importar o arquivo selecionado!"), true},
        {"unregistered payer",
         {Cabecalho(), S("2"), Expedidor(), Linha({{1, S("317")}, {44, kNaoCadastrado}}), Destinatario(),
          Nota({S("0000403")})},
         S("Pagador de Frete [ 69999888000100 ] não cadastrado. Não é possível importar o arquivo selecionado!"), true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The good file is the same in every case. Without emptying the notes, its NF from the
        // previous case would be found on a note and the expected count of 1 or 0 would not depend
        // on the case at hand.
        SetUp();
        log.clear();
        mensagens.clear();
        importa({arquivo(caso.linhas), boa});
        // Comparing the whole list also proves that the good file gives no message of its own.
        EXPECT_EQ(mensagens, QStringList{caso.mensagem});
        EXPECT_EQ(notas(), caso.segueComOProximo ? 1 : 0);
    }
}

// A byte Windows-1252 does not define refuses its file by name and line; the next file is read.
TEST_F(ImportacaoNotfisTest, UndefinedCodePageByteRefusesItsFileAndTheRunGoesOn)
{
    const QString boa = arquivo({Cabecalho(), S("LINHA 2"), Expedidor(), Destinatario(), Nota({S("0000451")})});
    // These five are the byte values that Windows-1252 leaves without a character.
    for (const char byte : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'}) {
        // Goes through uchar because char may be signed, and the trace would then show 0x81 as
        // -127.
        SCOPED_TRACE(int(uchar(byte)));
        SetUp();
        mensagens.clear();
        const QString ruim = arquivo({Cabecalho(), S("LINHA 2"), Expedidor(), Destinatario(S("LOJA X")),
                                      Nota({S("0000452")})});
        QFile f(ruim);
        // Opened for reading and writing so the file can be patched in place; the replaced content
        // has the same length, so no truncation is needed.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // The name starts at column 4, so its sixth character, the X, is at column 9: the column
        // the message must give. The line is the fourth of the file.
        bytes[bytes.indexOf("LOJA X") + 5] = byte;
        // readAll leaves the position at the end; without going back, the patched copy would be
        // appended and the bad byte would land in a later line.
        f.seek(0);
        f.write(bytes);
        // Flushes the change to disk before the import opens the file by its path.
        f.close();
        // The bad file comes first, so a note from the second shows that the run continued after
        // the refusal.
        importa({ruim, boa});
        ASSERT_EQ(mensagens.size(), 1);
        const QString hexa = QString::number(uchar(byte), 16).toUpper();
        EXPECT_TRUE(mensagens[0].contains(S("Linha 4: caractere inválido (byte 0x") + hexa + S(") na coluna 9.")))
            << mensagens[0].toStdString();
        EXPECT_TRUE(mensagens[0].contains(QFileInfo(ruim).fileName())) << mensagens[0].toStdString();
        EXPECT_EQ(notas(), 1) << "the file after it is imported";
        EXPECT_TRUE(log.contains(S("Processo concluído.")));
    }
}

// The nine-digit layout: the NF number is kept whole (two numbers that share their first seven
// digits stay two NFs) and a second import of the file finds both on their notes.
TEST_F(ImportacaoNotfisTest, NineDigitNfNumbersAreKeptWholeAndFoundAgain)
{
    // The number starts at 33 and takes nine digits, so the date moves to 42 and the fields after
    // it lie one column to the right of where Nota writes them. The SCOPUS header below goes with
    // this layout.
    const auto nota = [](const char* numero) {
        return Linha({{1, S("313")}, {4, S("DOC9")}, {26, S("2")}, {29, S("C")}, {30, S("1")}, {33, S(numero)},
                      {42, S("15032026")}, {50, S("PECAS")}, {80, S("00001")}, {87, S("000000000015000")},
                      {102, S("0001000")}, {109, S("00000")}});
    };
    const QStringList linhas{Linha({{1, S("000")}, {4, S("SCOPUS")}}), S("LINHA 2"), Expedidor(), Destinatario(),
                             nota("123456789"), nota("123456788")};
    importa({arquivo(linhas)});
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
    // Both numbers share 1234567. Cut to seven digits they would look like one NF, and the second
    // would be reported as already on a note.
    EXPECT_EQ(valor(S("select string_agg(f.numero_notafiscal, ',' order by f.numero_notafiscal) "
                      "from dbo.nota_despacho_notafiscal f join dbo.nota_despacho n using (cod_grupoempresa, numero_nd) "
                      "where n.rem_cod_cnpj_cpf = :c"),
                    {kExpedidor})
                  .toString(),
              S("123456788,123456789"));

    // Imported again without emptying the notes: both NFs must be recognised by their nine digits,
    // giving two log lines and no new note.
    log.clear();
    importa({arquivo(linhas)});
    EXPECT_EQ(log.filter(S(" consta na ND: ")).size(), 2) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.filter(S("A Nota Fiscal 123456789 do expedidor ")).size() == 1);
    EXPECT_EQ(notas(), 2);
}

// In the nine-digit layout OUTROS carries the note's service and the series: the service of the
// cubage the firm measured wins over the manifest filter's, as on the note itself.
TEST_F(ImportacaoNotfisTest, OutrosCarriesTheCubageServiceOfTheNote)
{
    // Takes a service that exists in the database, since its code varies from one to another; the
    // expected text below is built from it.
    const int servico = valor(S("select min(id_servico) from dbo.servico")).toInt();
    // Only 123456701 gets a measured cubage. The other NF has none and so falls back to the
    // service of the manifest filter.
    runAsAdmin(S("insert into dbo.edi_servico_cubagem values ('61222333000100', %1) on conflict do nothing;"
                 "insert into dbo.operacao_cubagem (numero_notafiscal, codigo_cnpj_cpf, sequencia_cubagem) "
                 " values ('123456701', '61222333000100', 1) on conflict do nothing;")
                   .arg(servico));
    // Series 12 has two digits so that it can be told apart from the service in the joined text.
    const auto nota = [](const char* numero) {
        return Linha({{1, S("313")}, {4, S("DOC7")}, {26, S("2")}, {29, S("C")}, {30, S("12")}, {33, S(numero)},
                      {42, S("15032026")}, {50, S("PECAS")}, {80, S("00001")}, {87, S("000000000015000")},
                      {102, S("0001000")}, {109, S("00000")}});
    };
    TOpcoesImportacaoNotfis opcoes;
    // The filter is the document and the service joined by a hyphen: DOC7 matches column 4 of the
    // NF lines and 99 is the service.
    opcoes.filtroManifesto = QStringList{S("DOC7-99")};
    importa({arquivo({Linha({{1, S("000")}, {4, S("SCOPUS")}}), S("LINHA 2"), Expedidor(), Destinatario(),
                      nota("123456701"), nota("123456702")})},
            opcoes);
    // OUTROS is the service followed directly by the series. The measured NF shows its own service
    // and then 12, the other shows 9912, and in both the service column of the note agrees with
    // the first part.
    EXPECT_EQ(valor(S("select string_agg(f.numero_notafiscal || ':' || coalesce(n.outros, '') || ':' || "
                      " coalesce(n.ext_id_servico::text, ''), ',' order by f.numero_notafiscal) "
                      "from dbo.nota_despacho_notafiscal f join dbo.nota_despacho n using (cod_grupoempresa, numero_nd) "
                      "where n.rem_cod_cnpj_cpf = :c"),
                    {kExpedidor})
                  .toString(),
              S("123456701:") + QString::number(servico) + S("12:") + QString::number(servico) +
                  S(",123456702:9912:99"))
        << log.join(QLatin1Char('\n')).toStdString();
}

// The whole-batch save and the note-by-note save make the same notes: every column of the notes,
// their NFs and cubage rows and their related documents, but for the numbers and the moments.
TEST_F(ImportacaoNotfisTest, BatchAndNoteByNoteSavesMakeTheSameNotes)
{
    // The file mixes what the two ways of saving might treat differently: a note with cubage and
    // one without, a zero cube, a related document, a remark, a second shipper and a city that is
    // not registered.
    NF a{S("0000701")}, b{S("0000702")}, c{S("0000703")};
    b.cubo = S("00000");
    const QString caminho = arquivo({Cabecalho(), S("LINHA 2"), Expedidor(kCubado), Destinatario(), Nota(a),
                                     CubagemLonga("00000002"), Nota(b), S("ATE445566"),
                                     Linha({{1, S("OBS")}, {4, S("1")}, {7, S("0000702")}, {15, S("FRAGIL")}}),
                                     Expedidor(), Destinatario(S("OUTRA LOJA"), S("Cidade Sem Cadastro")), Nota(c),
                                     Cubagem("0003")});
    // Renders each note as text with the columns that differ between runs taken out: the number,
    // the dates and the moment of inclusion. The coalesce is needed because a note without cubage
    // would make the whole text null, and string_agg skips nulls, so that note would vanish from
    // the comparison.
    const QString retrato = S(
        "select string_agg(x, E'\\n' order by k) from ("
        " select f.numero_notafiscal as k, (to_jsonb(n) - 'numero_nd' - 'data_emissao' - 'data_prevista_entrega')::text "
        "  || '|' || (to_jsonb(f) - 'numero_nd' - 'dt_inclusao')::text || '|' || coalesce((select jsonb_agg("
        "   to_jsonb(u) - 'numero_nd' order by u.sequencia_cubagem) from dbo.nota_despacho_cubagem u "
        "   where u.cod_grupoempresa = n.cod_grupoempresa and u.numero_nd = n.numero_nd)::text, '') || '|' || "
        "  (select count(*) from dbo.docto_diversos_item i where i.id_docto = 25 and i.num_doc = n.numero_nd::text) as x "
        " from dbo.nota_despacho n join dbo.nota_despacho_notafiscal f using (cod_grupoempresa, numero_nd) "
        " where n.rem_cod_cnpj_cpf like '6%') t");
    importa({caminho});
    ASSERT_EQ(notas(), 3) << log.join(QLatin1Char('\n')).toStdString();
    const QString emLote = valor(retrato).toString();
    // Two line breaks mean three rows. This guards the final comparison against passing on two
    // equally incomplete texts.
    ASSERT_EQ(emLote.count(QLatin1Char('\n')), 2);

    // Removes the notes of the first pass, or the second would find the three NFs already
    // imported.
    SetUp();
    // SetUp does not clear related documents, and they refer to notes by number as text, so those
    // of the first pass are removed here.
    runAsAdmin(S("delete from dbo.docto_diversos_item where num_docto_div = '445566'"));
    // A session setting, so it has to be made on the connection that the import uses, not through
    // the administrator's.
    connection->execute(S("set korvelta.notfis_por_nota = 'on'"));
    log.clear();
    importa({caminho});
    // Reset before the assertions: ASSERT_EQ leaves the test at a failure, and the setting would
    // stay on for the tests that share the connection.
    connection->execute(S("reset korvelta.notfis_por_nota"));
    ASSERT_EQ(notas(), 3) << log.join(QLatin1Char('\n')).toStdString();
    const QString notaANota = valor(retrato).toString();
    EXPECT_EQ(notaANota, emLote);
}

// The note fails on its recipient while its NF, cubage and related document are ready to be saved
// with it. None may remain, which means they are written and undone as one.
TEST_F(ImportacaoNotfisTest, RefusedNoteWritesNoneOfItsRows)
{
    // A recipient postal code the note refuses (not eight digits).
    NF a{S("0000501")};
    importa({arquivo({Cabecalho(), S("2"), Expedidor(), Destinatario(S("LOJA"), S("Cidade Importada"), S("123")),
                      Nota(a), Cubagem("0003"), S("ATE55443")})});
    // The log is where a note's failure is told, once, with 0 in place of its number.
    ASSERT_EQ(log.filter(S("Erro ao gerar a ND 0 : ")).size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(notas(), 0);
    EXPECT_EQ(valor(S("select count(*) from dbo.nota_despacho_notafiscal where numero_notafiscal = '0000501'")).toInt(), 0);
    EXPECT_EQ(valor(S("select count(*) from dbo.docto_diversos_item where num_docto_div = '55443'")).toInt(), 0);
}

// Covers the two ways an NF can repeat: it is on a note from an earlier import, or the same file
// brings it again in a later group. In both it is logged with the note that holds it and not
// written again.
TEST_F(ImportacaoNotfisTest, NfAlreadyOnANoteOrRepeatedByTheFile)
{
    NF a{S("0000601")};
    importa({arquivo({Cabecalho(), S("2"), Expedidor(), Destinatario(), Nota(a)})});
    // The note number is kept because the log of the second import has to name it.
    const QString numero = valor(S("select numero_nd::text from dbo.nota_despacho_notafiscal where numero_notafiscal = '0000601'"))
                               .toString();
    ASSERT_FALSE(numero.isEmpty());
    log.clear();
    // The same NF again (whatever the program was started with), and a new one twice in two groups.
    LeParametrosLinhaComando({S("korvelta"), S("debugg"), S("Debugg")});
    NF b{S("0000602")};
    // 0000601 is on a note already. The first 0000602 makes a note, and the second, after another
    // 312, must find that note although it was created in this same run.
    importa({arquivo({Cabecalho(), S("2"), Expedidor(), Destinatario(), Nota(a), Nota(b), Destinatario(), Nota(b)})});
    EXPECT_TRUE(log.contains(S("A Nota Fiscal 0000601 do expedidor 61222333000100 consta na ND: (1) ") + numero))
        << log.join(QLatin1Char('\n')).toStdString();
    // Exactly one: the line belongs to the second appearance, while the first was new.
    EXPECT_EQ(log.filter(S("A Nota Fiscal 0000602 do expedidor 61222333000100 consta na ND: (1) ")).size(), 1);
    EXPECT_EQ(valor(S("select count(*) from dbo.nota_despacho_notafiscal where numero_notafiscal in ('0000601', '0000602')"))
                  .toInt(),
              2);
    // Puts the command line parameters back so that the tests after this one do not run with the
    // two given above.
    LeParametrosLinhaComando({S("korvelta")});
}

TEST_F(ImportacaoNotfisTest, ShipperFilterAndNfFilter)
{
    // The NF filter compares the number as the file writes it: 12345 is not 0012345.
    TOpcoesImportacaoNotfis opcoes;
    // Both filters apply together. 0000701 passes the NF filter but belongs to the other shipper,
    // 0012345 has the right shipper but another spelling, and 0000702 alone passes both.
    opcoes.filtroRemetente = kCubado;
    opcoes.filtroNF = QStringList{S("12345"), S("0000702"), S("0000701")};
    importa({arquivo({Cabecalho(), S("2"), Expedidor(kCubado), Destinatario(), Nota({S("0012345")}),
                      Nota({S("0000702")}), Expedidor(), Destinatario(), Nota({S("0000701")})})},
            opcoes);
    // The shipper left out is named in the log, so the clerk can tell a filtered NF from a lost
    // one.
    EXPECT_TRUE(log.contains(S("Não serão importadas as NFs do expedidor: 61222333000100")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(valor(S("select string_agg(f.numero_notafiscal, ',') from dbo.nota_despacho_notafiscal f "
                      "join dbo.nota_despacho n using (cod_grupoempresa, numero_nd) where n.rem_cod_cnpj_cpf like '6%'"))
                  .toString(),
              S("0000702"));
}

TEST_F(ImportacaoNotfisTest, TransportDocumentRemarkAndDhlData)
{
    // A 319 with the customer's transport document: the observation says so whatever the OBS
    // lines say, and the DHL data of the NF is kept; with "DHL OTM-FFM" the OTM keys are kept.
    const QString complemento = Linha({{1, S("319")}, {184, S("123456")}, {190, S("U")}});
    // The OBS line points to the right NF, so if its text is absent it is because the transport
    // document took its place.
    importa({arquivo({Cabecalho(), S("2"), Expedidor(), Destinatario(), Nota({S("0000801")}), complemento,
                      Linha({{1, S("OBS")}, {4, S("1")}, {7, S("0000801")}, {15, S("IGNORADA")}})})});
    // The same sentence goes to both tables, but on the note it starts with a space and in the DHL
    // data it does not.
    EXPECT_EQ(valor(S("select n.observacao || '|' || d.observacao from dbo.nota_despacho n "
                      "join dbo.nd_dhl_dados_adicionais d using (cod_grupoempresa, numero_nd) "
                      "where d.numero_notafiscal = '0000801'"))
                  .toString(),
              S(" Conhecimento DHL : 123456 série : U|Conhecimento DHL : 123456 série : U"));

    TOpcoesImportacaoNotfis otm;
    otm.dhlOtm = true;
    // Joins two lines at the right columns: the second is built full length and cut by the size of
    // the NF line, so RELEASE-1 stays at 214 and BUY-1 at 315. Both calls of Nota must get the
    // same NF for the sizes to agree.
    importa({arquivo({Cabecalho(), S("2"), Expedidor(), Destinatario(),
                      Nota({S("0000802")}) + Linha({{214, S("RELEASE-1")}, {315, S("BUY-1")}}).mid(Nota({S("0000802")}).size())})},
            otm);
    EXPECT_EQ(valor(S("select order_release_id || '|' || buy_shipment from dbo.nd_dhl_otm where numero_notafiscal = '0000802'"))
                  .toString(),
              S("RELEASE-1|BUY-1"));
}

// Two checks at different moments: notes of an earlier day on the pick-up block the whole run,
// while the shipper is compared file by file.
TEST_F(ImportacaoNotfisTest, PickupChecksBeforeAndAtEachFile)
{
    // Pick-up 4801 belongs to the cube-list shipper and 4802 to the ordinary one. Note 704801,
    // issued three days ago, makes 4801 unusable until it is deleted.
    runAsAdmin(S("insert into dbo.coleta (cod_grupoempresa, numero_coleta, status, cod_cnpj_cpf_remetente) values "
                 " (1, 4801, 'L', '62333444000100'), (1, 4802, 'L', '61222333000100');"
                 "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, rem_cod_cnpj_cpf, data_emissao, "
                 " cod_grupoempresa_coleta, cod_coleta) values (1, 704801, '61222333000100', localtimestamp - "
                 " interval '3 days', 1, 4801)"));
    const QString caminho = arquivo({Cabecalho(), S("2"), Expedidor(), Destinatario(), Nota({S("0000901")})});
    TOpcoesImportacaoNotfis opcoes;
    opcoes.grupoColeta = S("1");
    opcoes.numeroColeta = S("4801");
    importa({caminho}, opcoes);
    EXPECT_EQ(mensagens, QStringList{S("Esta coleta não pode ser utilizada, pois possui NDs geradas em dia anterior.")});

    // A pick-up of another shipper abandons each file; its own shipper's pick-up goes on the notes.
    runAsAdmin(S("delete from dbo.nota_despacho where numero_nd = 704801"));
    mensagens.clear();
    // Neither file is from the shipper of 4801, so two messages are expected: the first mismatch
    // must not stop the run before the second file.
    importa({arquivo({Cabecalho(), S("2"), Expedidor(kCalculado), Destinatario(), Nota({S("0000902")})}), caminho},
            opcoes);  // 4801 is the cube-list shipper's
    EXPECT_EQ(mensagens, QStringList(2, S("O CNPJ da coleta é diferente do CNPJ expedidor no arquivo.")));
    EXPECT_EQ(notas(), 0);
    // 4802 has the shipper of this file, which was refused a moment ago just for its pick-up, so
    // now the note is made and carries 4802.
    opcoes.numeroColeta = S("4802");
    importa({caminho}, opcoes);
    EXPECT_EQ(valor(S("select cod_coleta from dbo.nota_despacho n join dbo.nota_despacho_notafiscal f "
                      "using (cod_grupoempresa, numero_nd) where f.numero_notafiscal = '0000901'"))
                  .toInt(),
              4802);
}


// The notes made for a manifest go on it at the end of the file: an item per note with the note's
// figures, the note in transit on that manifest, the run's staging emptied; a manifest that no
// longer takes notes refuses each one in the log.
TEST_F(ImportacaoNotfisTest, NewNotesGoOnTheChosenManifestAtTheEndOfTheFile)
{
    // Manifests outlive SetUp, so they are removed before being inserted. 7001 has the status that
    // takes notes and 7002 one that does not.
    runAsAdmin(S("delete from dbo.romaneio where numero_seq in (7001, 7002);"
                 "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, status, tp_rol) values "
                 " (1, 7001, 'L', 'R'), (1, 7002, 'E', 'R');"));
    // Identifies the staging rows of this run; the test later checks by this key that they are
    // gone.
    sessaoRol = S("SESSAO-ROL");
    TOpcoesImportacaoNotfis opcoes;
    opcoes.grupoRol = S("1");
    opcoes.numeroRol = S("7001");
    importa({arquivo({Cabecalho(), S("LINHA 2"), Expedidor(), Destinatario(), Nota({S("0000901")}),
                      Nota({S("0000902")})})},
            opcoes);
    const QStringList numeros =
        valor(S("select string_agg(numero_nd::text, ',' order by numero_nd) from dbo.nota_despacho "
                "where rem_cod_cnpj_cpf = :c"),
              {kExpedidor})
            .toString()
            .split(QLatin1Char(','));
    // An empty query result split at the comma still gives a list of one, so this also catches the
    // case of no notes, before numeros[1] is read.
    ASSERT_EQ(numeros.size(), 2) << log.join(QLatin1Char('\n')).toStdString();
    for (const QString& numero : numeros)
        EXPECT_TRUE(log.contains(S("ND 1-") + numero + S(" incluída no Rol 1-7001"))) << log.join(QLatin1Char('\n')).toStdString();
    // The file's closing line is the last but one, before "Processo concluído.", so the notes went
    // on the manifest before the file was declared imported.
    EXPECT_EQ(log.indexOf(S("Arquivo notfis1.txt importado.")), log.size() - 2);
    // Items are numbered from 1 in the order of the notes. The quantity is 6 on both because the
    // note carries the volumes of its group, 3 + 3. The note itself must show status R and
    // manifest 7001. The document number is text in the item, hence the cast in the join.
    EXPECT_EQ(valor(S("select string_agg(i.num_item || ':' || i.num_doc || ':' || i.tipo_doc || ':' || i.qtde || ':' || "
                      "i.rem_dest || ':' || n.status || ':' || n.ext_cod_romaneio_distr, ',' order by i.num_item) "
                      "from dbo.romaneioitem i join dbo.nota_despacho n "
                      "  on n.cod_grupoempresa = i.cod_grupoempresa_doc and n.numero_nd = i.num_doc::integer "
                      "where i.cod_grp_emp_origem = 1 and i.numero_seq = 7001"))
                  .toString(),
              S("1:%1:E:6:LOJA CENTRO:R:7001,2:%2:E:6:LOJA CENTRO:R:7001").arg(numeros[0], numeros[1]));
    EXPECT_EQ(valor(S("select count(*) from dbo.edi_importacao_nd_rol where session = 'SESSAO-ROL'")).toInt(), 0);

    log.clear();
    opcoes.numeroRol = S("7002");
    importa({arquivo({Cabecalho(), S("LINHA 2"), Expedidor(), Destinatario(), Nota({S("0000903")})})}, opcoes);
    const QString terceira =
        valor(S("select max(numero_nd)::text from dbo.nota_despacho where rem_cod_cnpj_cpf = :c"), {kExpedidor}).toString();
    // The refusal concerns the manifest, not the note: the third note exists and is named in the
    // log with the reason.
    EXPECT_TRUE(log.contains(S("Não foi possível incluir a ND 1-") + terceira +
                             S(" no Rol 1-7002 - O Romaneio 1-7002 não está em trânsito: não recebe remessas.")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(valor(S("select count(*) from dbo.romaneioitem where numero_seq = 7002")).toInt(), 0);
}

// What keeps a note off a manifest, asked of the database as the import asks it.
TEST_F(ImportacaoNotfisTest, ManifestInclusionRefusals)
{
    // Prepares one row per reason: two manifests that take notes, one of type O, one with another
    // status, and two notes, of which 710002 is cancelled. Manifest 7999 and note 710999 are left
    // out on purpose.
    runAsAdmin(S("delete from dbo.romaneio where numero_seq between 7101 and 7104;"
                 "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, status, tp_rol) values "
                 " (1, 7101, 'L', 'R'), (1, 7102, 'L', 'R'), (1, 7103, 'L', 'O'), (1, 7104, 'C', 'R');"
                 "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, rem_cod_cnpj_cpf, status, dest_nome) values "
                 " (1, 710001, '61222333000100', 'L', 'LOJA'), (1, 710002, '61222333000100', 'C', 'LOJA');"));
    // Calls the function directly with company group 1 on both sides and returns its message; an
    // empty text means the note was accepted.
    auto inclui = [this](int rol, int nd) {
        return valor(S("select ret_msg from dbo.stored_incluir_nd_romaneio(1, :r, 1, :n)"), {rol, nd}).toString();
    };
    // Must succeed before the table of cases: the repeated inclusion and the "alocada" refusal
    // both depend on 710001 being on 7101 already.
    ASSERT_EQ(inclui(7101, 710001), QString());
    struct Caso {
        int rol;
        int nd;
        const char* recusa;
    };
    // In the last three cases the note is already on 7101, yet the message speaks of the manifest
    // asked for. So the manifest is checked before the note's allocation, and swapping the two
    // checks would change what the clerk reads.
    const Caso casos[] = {
        {7101, 710001, ""},  // already on this manifest: left as it is
        {7102, 710001, "Remessa alocada em ROL não liquidado."},
        {7101, 710002, "REMESSA CANCELADA."},
        {7101, 710999, "Nota de Despacho 1-710999 não localizada."},
        {7103, 710001, "O registro 1-7103 é de ocorrência, não um Romaneio."},
        {7104, 710001, "O Romaneio 1-7104 não está em trânsito: não recebe remessas."},
        {7999, 710001, "Romaneio 1-7999 não cadastrado."},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(inclui(caso.rol, caso.nd), S(caso.recusa)) << caso.rol << " " << caso.nd;
    // One item in all: the repeated inclusion added no second row and the refusals left none.
    EXPECT_EQ(valor(S("select count(*) from dbo.romaneioitem where numero_seq between 7101 and 7104")).toInt(), 1);
}

// A shipper that has its NFs of one series together gets one note per series of a group (a later
// group, even for the same recipient, makes its own); a contracting party chosen as payer, one
// note per CT-e of a group (an NF without a CT-e makes its own). The joining NF's line names the
// note it joined and takes no number. The notes carry the shipper's airport.
TEST_F(ImportacaoNotfisTest, GroupingHintsGatherNfsInOneNote)
{
    // Each customer has one of the two grouping flags, so the rules are tested apart. The first
    // takes a city whose airport is GRU, which is checked on the notes further down.
    runAsAdmin(S("insert into dbo.cliente (codigo_cnpj_cpf, nome, imp_agrupa_nf_serie, imp_agrupa_cte_contratante, "
                 "cod_cidade) values ('64555666000100', 'AGRUPA SERIE', true, false, "
                 "(select min(codigo) from dbo.cidade where sig_siglaaerea = 'GRU')), "
                 "('65666777000100', 'CONTRATANTE CTE', false, true, null) on conflict do nothing"));
    // Lists the notes of a shipper as text: NFs of one note joined by commas in their sequence,
    // notes separated by spaces. "301,303 302 304" therefore means three notes, the first with two
    // NFs.
    const auto notasDe = [this](const QString& remetente) {
        return valor(S("select string_agg(nfs, ' ' order by nfs) from (select string_agg(right(f.numero_notafiscal, 3), "
                       "',' order by f.sequencia_notafiscal) as nfs from dbo.nota_despacho n "
                       "join dbo.nota_despacho_notafiscal f using (cod_grupoempresa, numero_nd) "
                       "where n.rem_cod_cnpj_cpf = :r group by n.numero_nd) x"),
                     {remetente})
            .toString();
    };
    NF a{S("0000301")}, b{S("0000302")}, c{S("0000303")}, d{S("0000304")};
    b.serie = S("2");
    TOpcoesImportacaoNotfis opcoes;
    // Starts well above the highest number in use, so no number is found taken and the log lines
    // can be predicted one by one.
    const int primeiro = valor(S("select coalesce(max(numero_nd), 0) + 100 from dbo.nota_despacho")).toInt();
    opcoes.numeroND = QString::number(primeiro);
    importa({arquivo({Cabecalho(), S("LINHA 2"), Expedidor(S("64555666000100")), Destinatario(), Nota(a), Nota(b),
                      Nota(c), Destinatario(), Nota(d)})},
            opcoes);
    EXPECT_EQ(notasDe(S("64555666000100")), S("301,303 302 304")) << log.join(QLatin1Char('\n')).toStdString();
    const auto gerada = [](int n) { return QStringLiteral("ND %1 gerada com sucesso.").arg(n); };
    // 301 opens the first note, 302 has another series and opens the second, 303 joins the first
    // and repeats its number, and 304 is in a new group and opens the third. Skipping index 0
    // passes over the "Importando" line.
    EXPECT_EQ(log.mid(1, 4), (QStringList{gerada(primeiro), gerada(primeiro + 1), gerada(primeiro), gerada(primeiro + 2)}));
    // Four NFs but three numbers used: the one that joined took none.
    EXPECT_EQ(proximo, QString::number(primeiro + 3));
    EXPECT_EQ(valor(S("select string_agg(distinct rem_siglaaerea, ',') from dbo.nota_despacho "
                      "where rem_cod_cnpj_cpf = '64555666000100'"))
                  .toString(),
              S("GRU"));

    const QString k1 = S("35260361222333000100570010000012341000012345");
    NF e{S("0000401")}, f{S("0000402")}, g{S("0000403")}, h{S("0000404")};
    // The NF without a CT-e stands between the two that share a key, so joining must work by key
    // and not by adjacent lines. All four have series 1, so the series plays no part here.
    e.cte = f.cte = k1;
    h.cte = S("35260361222333000100570010000099991000099999");
    opcoes.numeroND = S("0");
    // The shipper of this file has no grouping flag; the flag comes from the payer chosen in the
    // options.
    opcoes.pagador = S("65666777000100");
    // The CT-e key at column 476 belongs to this layout, so the option goes together with the NFs
    // that carry it.
    opcoes.dhlOtm = true;
    log.clear();
    importa({arquivo({Cabecalho(), S("LINHA 2"), Expedidor(), Destinatario(), Nota(e), Nota(g), Nota(f), Nota(h)})},
            opcoes);
    EXPECT_EQ(notasDe(kExpedidor), S("401,402 403 404")) << log.join(QLatin1Char('\n')).toStdString();
}

// A re-import writes no note and compares an NF once in the run, even when a later file holds it
// again: the file's side in kg (weight 0001250 is 12.50; a cube of 0.250 m³ is 41.75 kg by the air
// standard, as the import cubes it), the note's side beside it; an NF on no note has the file's
// side only. The shipper is of the cube list, whose NF cubes the import reads.
TEST_F(ImportacaoNotfisTest, ReimportComparesEachNfOnceAndWritesNothing)
{
    // Different from the default weight, so the row of this NF can be told from that of 0000302,
    // which keeps 40.00.
    NF a{S("0000301")};
    a.peso = S("0001250");
    // An ordinary import first, so that the re-import has a note to compare 0000301 with.
    importa({arquivo({Cabecalho(), S("LINHA 2"), Expedidor(kCubado), Destinatario(), Nota(a)})});
    const int antes = notas();
    ASSERT_EQ(antes, 1) << mensagens.join('\n').toStdString();
    log.clear();
    TOpcoesImportacaoNotfis opcoes;
    opcoes.reimportar = true;
    opcoes.numeroND.clear();
    // Both files go in one call because the rule of comparing an NF once holds within a run, and
    // each call of importa starts a new one.
    importa({arquivo({Cabecalho(), S("LINHA 2"), Expedidor(kCubado), Destinatario(), Nota(a)}),
             arquivo({Cabecalho(), S("LINHA 2"), Expedidor(kCubado), Destinatario(), Nota(a), Nota(NF{S("0000302")})})},
            opcoes);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('\n').toStdString();
    EXPECT_EQ(notas(), antes);
    EXPECT_EQ(log.count(S("Importando Dados de NF-e 0000301...")), 1);
    EXPECT_EQ(log.count(S("Importando Dados de NF-e 0000302...")), 1);
    // The table is temporary and visible only to the session that made it. concat_ws drops nulls,
    // so the note's side is replaced by a hyphen to keep the fields in place. 0000301 shows 12.50
    // on both sides; 0000302 shows its file's 40.00 and hyphens for the note.
    EXPECT_EQ(valor(S("select string_agg(concat_ws('|', \"Nota Fiscal\", coalesce(\"Número ND\"::text, '-'), "
                      "\"Vlr NF EDI\"::numeric(10,2), \"Kg EDI\"::numeric(10,2), \"Kg Cubado EDI\"::numeric(10,2), "
                      "coalesce(\"Kg Real ND\"::numeric(10,2)::text, '-'), \"Vol EDI\", coalesce(\"Vol ND\"::text, '-')), "
                      "',' order by id_seq) from pg_temp.tbl_stored_reimporta_edi_procomp"))
                  .toString(),
              S("0000301|%1|150.00|12.50|41.75|12.50|3|3,0000302|-|150.00|40.00|41.75|-|3|-")
                  .arg(valor(S("select max(numero_nd) from dbo.nota_despacho where rem_cod_cnpj_cpf like '6%'")).toString()));
}

// Every file read to its end is archived: copied into the inbox when it is reachable, replacing
// the earlier copy; otherwise uploaded into "EDI" with the nine lines of the transfer and never
// the password; a failed upload is told for the file and the run goes on.
TEST_F(ImportacaoNotfisTest, FilesAreArchivedInTheInboxOrByFtp)
{
    QTemporaryDir caixa, raiz;
    // The upload goes into a folder named EDI, which has to exist under the server's root
    // beforehand.
    ASSERT_TRUE(QDir(raiz.path()).mkpath("EDI"));
    ftptest::ServidorFtpTeste servidor(raiz.path(), "korvso", "segredo-ftp");
    TConfigArquivoEDI config;
    config.caixa = caixa.path();
    config.ftp = {.servidor = "127.0.0.1", .porta = servidor.porta(), .usuario = "korvso", .senha = "segredo-ftp"};
    // From here on each importa of this test hands a copy of this configuration to the run; the
    // later changes to it apply from the next call.
    arquivamento = config;
    const QString primeiro = arquivo({Cabecalho(), S("LINHA 2"), Expedidor(), Destinatario(), Nota(NF{S("0000311")})});
    importa({primeiro});
    EXPECT_TRUE(QFile::exists(QDir(caixa.path()).filePath(QFileInfo(primeiro).fileName())));

    // A folder that does not exist stands for an inbox that cannot be reached, which sends the
    // file by FTP.
    arquivamento->caixa = caixa.path() + "/nao-montada/";
    log.clear();
    const QString segundo = arquivo({Cabecalho(), S("LINHA 2"), Expedidor(), Destinatario(), Nota(NF{S("0000312")})});
    importa({segundo});
    const QString nome = QFileInfo(segundo).fileName();
    // Finds where the transfer begins and takes nine lines from there, so lines the import writes
    // before it do not disturb the positions below.
    const qsizetype inicio = log.indexOf(S("Conectado ao endereço: 127.0.0.1"));
    ASSERT_GE(inicio, 0) << log.join('\n').toStdString();
    const QStringList linhas = log.mid(inicio, 9);
    EXPECT_EQ(linhas.at(1), S("Servidor remoto: UNIX Type: L8"));
    EXPECT_EQ(linhas.mid(2, 3), (QStringList{S("Operação: Upload"), S("Arquivo local: ") + QDir::toNativeSeparators(segundo),
                                             S("Gravado como: ") + nome}));
    // The duration changes from run to run, so only the text around it is compared.
    EXPECT_TRUE(linhas.at(5).startsWith(S("tempo ")) && linhas.at(5).endsWith(S(" milesegundos")));
    EXPECT_EQ(linhas.at(6), S("Tamanho %1 bytes").arg(QFileInfo(segundo).size()));
    EXPECT_EQ(linhas.mid(7), (QStringList{S("Finalizado Arquivo!"), S("Desconectado")}));
    EXPECT_TRUE(QFile::exists(raiz.filePath("EDI/" + nome)));

    // Only the password changes, so the connection is made and the login fails. The inbox is still
    // unreachable, which leaves the file with no way to be archived.
    arquivamento->ftp.senha = S("errada");
    log.clear();
    importa({arquivo({Cabecalho(), S("LINHA 2"), Expedidor(), Destinatario(), Nota(NF{S("0000313")})})});
    EXPECT_EQ(log.filter(S("Não foi possível arquivar")).size(), 1);
    EXPECT_TRUE(log.contains(S("Processo concluído.")));
    // Looks for both passwords in the log of the failed upload, the wrong one just tried and the
    // right one, since an error text could easily carry the configuration along.
    EXPECT_FALSE(log.join('\n').contains(S("errada")) || log.join('\n').contains(S("segredo-ftp")));
}

}  // namespace
