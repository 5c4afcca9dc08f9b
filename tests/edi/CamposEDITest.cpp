// The field routines of the fixed-width files, the masks of the return files, the names of the
// invoice and return files and one DHL invoice file written byte for byte.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "edi/UArquivoEDI.h"
#include "edi/UArquivoRetornoOEN.h"
#include "edi/UCamposEDI.h"
#include "edi/UDocCob.h"
#include "tests/support/ImprimeQString.h"

using korv::db::Currency;

namespace {

// Decodes the UTF-8 literals, so an accented letter is one character and the sizes checked below
// are in characters, not source bytes.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Opened without text mode so that CR LF reaches the comparison unchanged. A file that does not
// open records a failure and reads as empty.
QByteArray LeArquivo(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

// The width is a minimum: a longer text or number comes back whole, as 123456 does for width 4. A
// caller that needs an exact width has to cut for itself.
TEST(CamposEDI, CompletaNeverCuts)
{
    EXPECT_EQ(CompletaDireita(S("ABC"), 2), S("ABC"));
    EXPECT_EQ(CompletaDireita(QString(), 3, QLatin1Char('0')), S("000"));
    EXPECT_EQ(CompletaDireita(S("AB"), 4), S("AB  "));
    EXPECT_EQ(CompletaDireita(S("AB"), 0), S("AB"));
    EXPECT_EQ(CompletaEsquerda(42, 6), S("000042"));
    EXPECT_EQ(CompletaEsquerda(123456, 4), S("123456"));
    // The number is padded as text, so the zeros go in front of the sign.
    EXPECT_EQ(CompletaEsquerda(-7, 4), S("00-7"));
}

TEST(CamposEDI, FormataValorImplicitoKeepsEveryDigit)
{
    struct Caso {
        double valor;
        int largura;
        int decimais;
        const char* esperado;
    } casos[] = {
        {1234.5, 9, 2, "000123450"}, {0, 5, 2, "00000"},   {2.25, 6, 4, "022500"}, {10, 6, 2, "001000"},
        {0.5, 6, 2, "000050"},       {1.234, 6, 4, "012340"}, {987, 6, 0, "000987"}, {987, 2, 2, "98700"},
        {12.34, 3, 2, "1234"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormataValorImplicito(c.valor, c.largura, QLatin1Char('0'), c.decimais), S(c.esperado))
            << c.valor << " " << c.largura << " " << c.decimais;
    // Currency's raw unit is a ten-thousandth, so 12345000 is 1234.50 and must print the same as
    // the double in the first case.
    EXPECT_EQ(FormataValorImplicito(Currency::fromRaw(12345000), 9, QLatin1Char('0'), 2), S("000123450"));
    EXPECT_EQ(FormataValorImplicito(Currency::fromRaw(22500), 6, QLatin1Char('0'), 4), S("022500"));
}

// A value with more decimals than the field holds is refused, not rounded. 12.345 with two implied
// decimals would have to drop its last 5.
TEST(CamposEDI, FormataValorImplicitoRefusesAShiftedAmount)
{
    // Caught by hand because the message is checked as well: it must name the field passed in, so
    // that the user can find the amount.
    try {
        FormataValorImplicito(12.345, 15, QLatin1Char('0'), 2, S("TOT_LIQUIDO"));
        FAIL() << "three decimals were accepted";
    } catch (const EErroCampoEDI& e) {
        EXPECT_TRUE(e.mensagem().contains(S("TOT_LIQUIDO"))) << e.what();
    }
    // Raw 123456 is 12.3456, which needs four decimals where the field has two.
    EXPECT_THROW(FormataValorImplicito(Currency::fromRaw(123456), 15, QLatin1Char('0'), 2), EErroCampoEDI);
    EXPECT_THROW(FormataValorImplicito(987.5, 6, QLatin1Char('0'), 0), EErroCampoEDI);
    // Even a hundred-thousandth counts as a lost decimal; it does not pass as zero.
    EXPECT_THROW(FormataValorImplicito(0.00001, 6, QLatin1Char('0'), 4), EErroCampoEDI);
}

// The agency is four digits and its check digit, with 0 where none is given: 1234 becomes 12340.
// The account is ten digits filled with zeros plus two places for the check digits, filled with a
// blank: 12345-6 becomes 0000012345 and "6 ".
TEST(CamposEDI, AgencyAndAccountOfTheChargeRecord)
{
    EXPECT_EQ(AgenciaDOCCOB(S("1234-5")), S("12345"));
    EXPECT_EQ(AgenciaDOCCOB(S("1234")), S("12340"));
    EXPECT_EQ(ContaDOCCOB(S("12345-6")), S("00000123456 "));
    EXPECT_EQ(ContaDOCCOB(S("12345/67")), S("000001234567"));
    EXPECT_EQ(ContaDOCCOB(S("123456")), S("00000000000 "));
    // A letter in the account number raises the field error.
    EXPECT_THROW(ContaDOCCOB(S("12A45-6")), EErroCampoEDI);
}

// The name is COB, the day as ddmmyy, the hour and minute without leading zeros, and one digit:
// 9:05 gives 161226, 95 and 0. The digit is the first from 0 to 9 whose name is not taken.
TEST(CamposEDI, NomeArquivoCOBTakesTheFirstFreeDigitAndRefusesTheEleventh)
{
    QTemporaryDir pasta;
    const QString dir = pasta.path() + QLatin1Char('/');
    const QDateTime nove(QDate(2026, 12, 16), QTime(9, 5));
    EXPECT_EQ(NomeArquivoCOB(dir, nove), dir + S("COB161226950.COB"));
    EXPECT_EQ(NomeArquivoCOB(dir, QDateTime(QDate(2026, 12, 16), QTime(19, 55))), dir + S("COB16122619550.COB"));
    QFile(dir + S("COB161226950.COB")).open(QIODevice::WriteOnly);
    // A directory takes the name just as a file does, so with 0 and 1 gone the next digit is 2.
    QDir(dir).mkdir(S("COB161226951.COB"));
    EXPECT_EQ(NomeArquivoCOB(dir, nove), dir + S("COB161226952.COB"));
    EXPECT_EQ(SequenciaArquivoCOB(NomeArquivoCOB(dir, nove)), QLatin1Char('2'));
    // Digits 0 and 1 are already taken; these eight files use up the rest, and the next request
    // throws because the name has room for only one digit.
    for (int d = 2; d <= 9; ++d)
        QFile(dir + S("COB16122695") + QString::number(d) + S(".COB")).open(QIODevice::WriteOnly);
    EXPECT_THROW(NomeArquivoCOB(dir, nove), std::runtime_error);
}

// A DHL invoice file of one invoice, one transport document and one invoice of goods, written as
// the DHL writers do (upper case, CR LF), against the records typed field by field.
TEST(CamposEDI, DhlInvoiceFileByteForByte)
{
    // A fixed moment keeps the name and the header records the same on every run. The records pad
    // the time to 0905 while the file name uses 95.
    const QDateTime agora(QDate(2026, 12, 16), QTime(9, 5));
    const TConfigDOCCOB config{.remetente = S("Transportes Korvelta"),
                               .destinatario = S("DHL"),
                               .cnpjTransportadora = S("11222333000181"),
                               .nomeTransportadora = S("Korvelta Cargas Ltda"),
                               .cnpjClienteUnidadeU = S("99888777000166")};
    // The values are picked to show padding, cutting and implied decimals; each one reappears in
    // record 352 of the expected list.
    TCobranca352 fatura;
    fatura.numeroFat = 4711;
    fatura.dataEmissao = QDate(2026, 12, 1);
    fatura.dataVencimento = QDate(2026, 12, 31);
    fatura.totLiquido = Currency::fromRaw(12345000);  // 1234,50
    fatura.sigla = S("BB");
    fatura.mora = Currency::fromRaw(1000);  // 0,10
    fatura.desconto = Currency::fromWhole(0);
    // The trailing blanks do not matter to the result: the name is fitted to 35 places in one
    // field and to 25 in another.
    fatura.descricao = S("Banco do Brasil   ");
    fatura.agencia = S("1234-5");
    fatura.contaCorrente = S("12345-6");
    fatura.cd_deposito = S("SP1  ");
    fatura.nome_cli_dhl = S("DHL EXPRESS");
    fatura.cd_transp = S("KV");
    fatura.cnpjPagador = S("99888777000166");
    fatura.banco = S("001");
    // Twenty digits for a field of sixteen: the record keeps 1234567890123456.
    fatura.codEmpBanco = S("12345678901234567890");
    fatura.tpFrete = S("C");
    fatura.mdl_frete = S("A");
    fatura.tp_freteurb = S("N");
    fatura.vlrBloqueio = Currency::fromWhole(0);
    fatura.inicioFechamento = QDate(2026, 11, 1);
    fatura.fimFechamento = QDate(2026, 11, 30);

    TConhecimento353 ctrc;
    ctrc.cnpjClienteFatura = S("99888777000166");
    ctrc.codFiscal = S("123456");
    ctrc.dataHoraFiscal = QDate(2026, 11, 5);
    ctrc.totFreteKorv = Currency::fromRaw(1500000);  // 150,00
    ctrc.remEstado = S("SP");
    ctrc.destEstado = S("MG");
    ctrc.cidadeDest = S("São João del-Rei e Arredores S");  // 30 characters widen the record by five
    ctrc.numeroFat = 4711;
    ctrc.destCodCnpjCpf = S("12345678000195");
    // Longer than its thirty places, so it is cut just after "AUTOMOTIVAS ", and the blank stays
    // as the last character.
    ctrc.destNome = S("Comércio de Peças Automotivas Brasileiras Ltda");
    ctrc.extAliqIcms = Currency::fromWhole(12);
    ctrc.tarifaKorv = Currency::fromRaw(25000);  // 2,50
    ctrc.totPesoKorv = 60.5;
    // The two weights differ in scale: 60.5 is written with two decimals as 6050, and 70.25 with
    // four as 702500.
    ctrc.quantTotPesocubado = 70.25;
    ctrc.totNfKorv = Currency::fromWhole(10000);
    ctrc.entregaKorv = Currency::fromRaw(100000);
    // Delivery and emergency are added into one field: 10.00 + 0.50 gives 1050 in hundredths.
    ctrc.emergenciaKorv = Currency::fromRaw(5000);
    // Written in lower case so that the expected capital P shows the upper-casing reaching the end
    // of the longest record.
    ctrc.FIELD_PIS_CONFIS = QString(176, QLatin1Char('p'));

    TNotaFiscal354 nf;
    nf.numNf = 98765;
    nf.dtNfEmissao = QDate(2026, 11, 4);
    nf.pesoNf = 60.5;
    // The volume carries four implied decimals, 1.5 giving 15000, while the weight beside it has
    // two.
    nf.volumeNf = 1.5;
    nf.valorNotaFiscal = Currency::fromWhole(10000);
    // Filled with zeros on the right, not the left: 77 becomes 7700000000.
    nf.num_roteiro = S("77");
    nf.metro = S("");
    nf.num_protocolo = 321;
    // Eleven digits in a field of fourteen are completed with ones on the right, giving
    // 12345678901111.
    nf.cgc_dest = S("12345678901");
    nf.nomeDest = S("José Antônio");
    nf.cidadeDest = S("Uberlândia");

    QTemporaryDir pasta;
    // The records' letters a-z are upper-cased; accented letters keep their own byte.
    const QString caminho = NomeArquivoCOB(pasta.path() + QLatin1Char('/'), agora);
    // Records 000 and 350 end their identifier with the digit of the file name, so the name has to
    // be settled before they are built.
    const QChar seq = SequenciaArquivoCOB(caminho);
    {
        // The inner block ends the writer before the file is read back.
        TArquivoEDI arquivo(caminho, true);
        arquivo.EscreveLinha(GeraDOCCOB000(seq, config, agora));
        arquivo.EscreveLinha(GeraDOCCOB350(seq, agora));
        arquivo.EscreveLinha(GeraDOCCOB351(config));
        arquivo.EscreveLinha(GeraDOCCOB352(fatura));
        arquivo.EscreveLinha(GeraDOCCOB353(ctrc, config));
        arquivo.EscreveLinha(GeraDOCCOB354(nf));
        // The trailer repeats the number of invoices and their total, here one invoice of 1234.50.
        arquivo.EscreveLinha(GeraDOCCOB355(1, fatura.totLiquido));
        // Until this call the file does not stand under its final name.
        arquivo.Conclui();
    }
    // Typed by hand, field by field, and not built with the routines under test, so an error in
    // those cannot hide in the expected text.
    const QStringList registros = {
        // 000
        S("000") + S("TRANSPORTES KORVELTA               ") + S("DHL                                ") +
            S("161226") + S("0905") + S("COB16120905") + S("0") + QString(75, QLatin1Char(' ')),
        // 350
        S("350") + S("COBRA16120905") + S("0") + QString(153, QLatin1Char(' ')),
        // 351
        S("351") + S("11222333000181") + S("KORVELTA CARGAS LTDA                    ") + S("1") +
            QString(111, QLatin1Char(' ')),
        // 352
        S("352") + S("FILIAL    ") + S("0") + S("   ") + S("0000004711") + S("01122026") + S("31122026") +
            S("000000000123450") + S("BB ") + S("000000000000000") + S("000000000000010") + S("31122026") +
            S("000000000000000") + S("BANCO DO BRASIL                    ") + S("1234") + S("5") +
            S("0000012345") + S("6 ") + S("I") + S("SP1  ") + S("DHL EXPRESS   ") + S("KV ") +
            S("99888777000166") + S("001") + S("BANCO DO BRASIL          ") + S("1234567890123456") + S("C") +
            S("A") + S("N") + S("N") + S("0000000") + S("00000000000000") + S(" ") + QString(30, QLatin1Char(' ')) +
            S("01112026") + S("30112026"),
        // 353
        S("353") + S("MATRIZ    ") + S("U    ") + S("123456      ") + S("05112026") + S("00000000015000") + S("SP") +
            S("MG") + S("SãO JOãO DEL-REI E ARREDORES S") + S("0000004711") + S("12345678000195") +
            S("COMéRCIO DE PEçAS AUTOMOTIVAS ") + S("0000001200") + S("N") + S("00000000000250") +
            S("00000000015000") + S("000000006050") + S("000702500") + S("00000001000000") + S("00000000001050") +
            QString(176, QLatin1Char('P')),
        // 354
        S("354") + S("001") + S("00098765") + S("04112026") + S("0006050") + S("000000015000") +
            S("000000001000000") + S("7700000000") + S("0000000000") + S("000321") + S("12345678901111") +
            S("JOSé ANTôNIO                  ") + S("UBERLâNDIA                    "),
        // 355
        S("355") + S("0001") + S("000000000123450") + QString(148, QLatin1Char(' ')),
    };
    // Checks the typed records themselves: a slip in one field shows up here with its record
    // index, before the byte comparison fails as a whole.
    const int larguras[] = {170, 170, 169, 319, 404, 156, 170};
    for (int i = 0; i < registros.size(); ++i)
        EXPECT_EQ(registros[i].size(), larguras[i]) << "record " << i;
    QByteArray esperado;
    // Latin-1 gives each character one byte, so the widths counted above are also the byte widths
    // in the file.
    for (const QString& r : registros)
        esperado += r.toLatin1() + "\r\n";
    EXPECT_EQ(LeArquivo(caminho), esperado);
}

// Unlike the Completa routines, AlinhaTexto gives an exact width: it cuts at the right end
// whichever way it aligns, and a null fill means blanks.
TEST(CamposEDI, MasksOfTheReturnFiles)
{
    EXPECT_EQ(AlinhaTexto(S("ABCDE"), 3, S(" "), true), S("ABC"));
    EXPECT_EQ(AlinhaTexto(S("12345"), 3, S("0"), false), S("123"));
    EXPECT_EQ(AlinhaTexto(S("7"), 3, QString(), false), S("  7"));
    // The input has a decimal point and the output a decimal comma, whatever the mask shows.
    EXPECT_EQ(AlinhaTexto(FormataNumeroMascara(S("12.5"), S("0000000.00")), 10, S("0"), false), S("0000012,50"));
    EXPECT_EQ(FormataNumeroMascara(S("1234567.891"), S("#,##0.00")), S("1.234.567,89"));
    // A half is rounded away from zero, so a mask may lose decimals where an implied-decimal field
    // would refuse them.
    EXPECT_EQ(FormataNumeroMascara(S("0.125"), S("0.00")), S("0,13"));
    // Here the sign stands before the zeros, unlike the 00-7 of CompletaEsquerda.
    EXPECT_EQ(FormataNumeroMascara(S("-3"), S("000")), S("-003"));
    EXPECT_THROW(FormataNumeroMascara(S("abc"), S("000"), S("VALOR")), EErroCampoEDI);
    // Day, month, hour, minute and second all differ, so parts taken for one another would show.
    const QDateTime momento(QDate(2026, 12, 6), QTime(8, 7, 9));
    EXPECT_EQ(FormataDataMascara(momento, S("DDMMYYYY")), S("06122026"));
    EXPECT_EQ(FormataDataMascara(momento, S("dd/mm/yy hh:mm:ss")), S("06/12/26 08:07:09"));
    // The letters mm mean minutes right after hh and the month elsewhere; nn means minutes, and
    // quoted text is copied as it stands.
    EXPECT_EQ(FormataDataMascara(momento, S("hhmm")), S("0807"));
    EXPECT_EQ(FormataDataMascara(momento, S("yyyymmdd\"T\"hhnn")), S("20261206T0807"));
    // A 9 decides the kind even beside an X, and an empty mask means plain text.
    struct {
        const char* mascara;
        TipoMascara tipo;
    } tipos[] = {{"999", TipoMascara::Codigo9}, {"X9", TipoMascara::Codigo9}, {"XXX", TipoMascara::TextoX},
                 {"ddmmyyyy", TipoMascara::DataHora}, {"00.00", TipoMascara::Numero0}, {"", TipoMascara::Texto}};
    for (const auto& t : tipos)
        EXPECT_EQ(ClassificaMascara(S(t.mascara)), t.tipo) << t.mascara;
}

TEST(CamposEDI, ReturnFileNamesAndDelimiters)
{
    const QDate dia(2026, 12, 16);
    // A run of 9s becomes the batch number in six digits, and date letters are replaced even in
    // the extension. With no pattern the name is ddmmyy plus the batch in two places: 7 gives 07,
    // while 123 keeps only its first two digits, 12.
    struct {
        const char* padrao;
        int lote;
        const char* nome;
    } nomes[] = {{"OCOR999.TXT", 42, "OCOR000042.TXT"}, {"RET9", 42, "RET000042RET9"},
                 {"OCDDMMYYYY.TXT", 1, "OC16122026.TXT"}, {"OCYYMMDD.TXT", 1, "OC261216.TXT"},
                 {"", 7, "16122607.RET"},                 {"", 123, "16122612.RET"},
                 {"R9.DDMM", 5, "R000005.1612"}};
    for (const auto& n : nomes)
        EXPECT_EQ(NomeArquivoOEN(S(n.padrao), n.lote, dia), S(n.nome)) << n.padrao;
    EXPECT_EQ(AplicaDelimitador(S("AB"), QString()), S("AB"));
    // With two characters the first one encloses the text and the second ends it.
    EXPECT_EQ(AplicaDelimitador(S("AB"), S("\";")), S("\"AB\";"));
    // An apostrophe as the second character is written as a blank.
    EXPECT_EQ(AplicaDelimitador(S("AB"), S("\"'")), S("\"AB\" "));
    EXPECT_EQ(AplicaDelimitador(S("AB"), S("';")), S(" AB';"));
    // A single character only follows the text.
    EXPECT_EQ(AplicaDelimitador(S("AB"), S(";")), S("AB;"));
}

// Covers the life of a file: written under a temporary name, given its real name by Conclui, and
// dropped when the writer is destroyed without it.
TEST(CamposEDI, TextFileIsSingleByteAndNeverReplacesAFile)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(S("A.TXT"));
    {
        TArquivoEDI arquivo(caminho);
        arquivo.EscreveLinha(S("AÇÃO é"));
        EXPECT_FALSE(QFile::exists(caminho));  // only under its temporary name until complete
        arquivo.Conclui();
    }
    EXPECT_EQ(LeArquivo(caminho), QByteArray("A\xC7\xC3O \xE9\r\n"));
    // The constructor already refuses, before anything is written. The braces matter: with
    // parentheses the statement would declare a new variable called caminho.
    EXPECT_THROW(TArquivoEDI{caminho}, EArquivoExistente);
    // Reading the file again shows that the refused attempt left its bytes alone.
    EXPECT_EQ(LeArquivo(caminho), QByteArray("A\xC7\xC3O \xE9\r\n"));
    {
        TArquivoEDI abandonado(pasta.filePath(S("B.TXT")));
        abandonado.EscreveLinha(S("meio"));
    }
    // Neither B.TXT nor its temporary file is left. The next writer is created after this listing
    // so as not to appear in it.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{S("A.TXT")});
    TArquivoEDI semCodigo(pasta.filePath(S("C.TXT")));
    // The character has no Latin-1 byte, and the writer throws where a plain conversion would put
    // a substitute.
    EXPECT_THROW(semCodigo.EscreveLinha(S("中")), std::runtime_error);
}

// The last digits are the decimals: 000001250 with two is 12.50, and blanks around it are ignored.
// Empty text or a sign among the digits gives no value, which differs from zero.
TEST(CamposEDI, ImpliedDecimalsAndDates)
{
    EXPECT_EQ(ValorDecimalImplicito(S(" 000001250 "), 2)->toSqlText(), S("12.5000"));
    EXPECT_EQ(ValorDecimalImplicito(S("7"), 0)->toSqlText(), S("7.0000"));
    EXPECT_FALSE(ValorDecimalImplicito(S(""), 2));
    EXPECT_FALSE(ValorDecimalImplicito(S("12-5"), 2));
    // 2024 is a leap year and 2025 is not, so the same day and month is a date only in the first.
    EXPECT_EQ(FormataDataDDMMAAAA(S("29022024")), S("29/02/2024"));
    EXPECT_FALSE(FormataDataDDMMAAAA(S("29022025")));
    // Eight digits and a real day, or no date: a sign, a blank or a ninth digit is none.
    const std::pair<const char*, QDate> datas[] = {
        {"15032026", QDate(2026, 3, 15)}, {"31122099", QDate(2099, 12, 31)}, {"01010001", QDate(1, 1, 1)},
        {"31042026", {}}, {"00012026", {}}, {"01010000", {}}, {"0103-001", {}}, {"1503202", {}},
        {"150320261", {}}, {" 1032026", {}}, {"1503+026", {}}};
    // An empty pair of braces is the null QDate, the answer expected for every refused text.
    // 01010000 is among them because QDate has no year 0.
    for (const auto& [texto, data] : datas)
        EXPECT_EQ(LeDataDDMMAAAA(S(texto)), data) << texto;
}

}  // namespace
