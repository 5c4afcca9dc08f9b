// The invoice files of the car-maker and of Procomp: their DOCCOB byte for byte at a fixed clock,
// the car-maker's sequences, Procomp's company codes and sequence, the refusals of each, and the
// clerk's path on both screens.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "FuncaoGlobal/UPastaSistema.h"
#include "edi/UArquivoFaturaProcomp.h"
#include "edi/UArquivoFaturaToyota.h"
#include "edi/telas/UGeraFatToyota.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "edi/telas/UTxtGeraProcedaProcomp.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// A field of a record: the text blank-filled (or cut) to its width.
QString T(const QString& texto, int largura)
{
    // The last argument turns on the cut. Without it a long text would push every later field out
    // of place: the customer's 40-character name must end after "INTEGRADA D" to fit its 35.
    return texto.leftJustified(largura, QLatin1Char(' '), true);
}

// Gives both time stamps of the header records: 1812260905 is day, month, two-digit year, hour and
// minute, and 18120905 is the same without the year. The seconds appear in neither.
const QDateTime kAgora(QDate(2026, 12, 18), QTime(9, 5, 30));

// Holds the shared invoices and the expected records. Both customers' tests compare against the
// same helpers, so a change to one of these records shows up in both.
class FaturaClientesTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        // The PROCEDA_FAT_ parameters are blanked first and two of them filled afterwards; the
        // other way round the blanking would wipe them. Invoice 900 bills notes 9001 and 9002
        // (1000 + 234.56 = 1234.56), 901 bills 9003, and 902 has no items. The first note is dated
        // 1 December and invoice 900 the 10th, so a record shows which of the two dates it took.
        runScript(QStringLiteral(
            "delete from dbo.edi_toyota_seq; delete from dbo.proceda_historico; delete from dbo.faturaitem;"
            "delete from dbo.nota_fiscal; delete from dbo.fatura; delete from dbo.historico_carga;"
            "delete from dbo.awb_nds; delete from dbo.nota_despacho; delete from dbo.arq_procomp;"
            "update dbo.edi_parametro set valor = '' where chave like 'PROCEDA_FAT_%';"
            "update dbo.edi_parametro set valor = 'KORVELTA' where chave = 'PROCEDA_FAT_NOME_CURTO';"
            "update dbo.edi_parametro set valor = 'KORVELTA CARGAS LTDA' where chave = 'PROCEDA_FAT_RAZAO_SOCIAL';"
            "update dbo.edi_parametro set valor = 'KORVELTA CARGAS' where chave = 'EDI_RAZAO_SOCIAL';"
            "update dbo.edi_parametro set valor = '01234567000101' where chave = 'EDI_CNPJ';"
            "update dbo.edi_parametro set valor = '60123456000170' where chave = 'PROCOMP_FAT_CNPJ';"
            "update dbo.grupoempresa set cgc = '98765432000110' where codigo = 1;"
            "update dbo.banco set agencia = '1234-5', contacorrente = '1234567/8' where sigla = 'BB';"
            "update dbo.cliente set nome = 'TRANSPORTES E LOGISTICA INTEGRADA DO SUL' "
            " where codigo_cnpj_cpf = '60123456000170';"
            "insert into dbo.arq_procomp (cod_cidade, emp) select codigo, 'BHZ' from dbo.cidade "
            " where descricao = 'BELO HORIZONTE' and sig_estado = 'MG';"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, serie_doc_fiscal, "
            "  data_emissao, status, ext_cod_ctrc, rem_cod_cnpj_cpf, rem_nome, dest_cod_cnpj_cpf, dest_nome, "
            "  dest_cidade, dest_estado, cif_fob, valor_tot_frete_nd) values "
            " (1, 9001, 'SAO', '1', '2026-12-01 09:00', 'E', 70001, '60123456000170', 'Remetente', '12345678000195', "
            "  'Loja', 'BELO HORIZONTE', 'MG', 'C', 1000),"
            " (1, 9002, 'SAO', '2', '2026-12-02 09:00', 'P', 70002, '60123456000170', 'Remetente', '12345678000195', "
            "  'Loja', 'RIO DE JANEIRO', 'RJ', 'C', 234.56),"
            " (1, 9003, 'SAO', '2', '2026-12-03 09:00', 'P', 70003, '60123456000170', 'Remetente', '12345678000195', "
            "  'Loja', 'RIO DE JANEIRO', 'RJ', 'C', 50);"
            "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, "
            "  numero_notafiscal, data_notafiscal, valor_notafiscal, serie_nf) values "
            " (1, 9001, 1, '123456', '2026-11-30', 100.50, '1'), (1, 9001, 2, '124', '2026-11-30', 10, '1'),"
            " (1, 9001, 3, '125', '2026-11-30', 1, '2'), (1, 9002, 1, '9', '2026-12-01', 7, '1'),"
            " (1, 9003, 1, '10', '2026-12-01', 5, '1');"
            "insert into dbo.fatura (cod_grupoempresa, numero_fat, letra, sig_banco, cod_cnpj_cpf, data_emissao, "
            "  data_vencimento, tot_bruto, tot_liquido, desconto) values "
            " (1, 900, 'C', 'BB', '60123456000170', '2026-12-10', '2027-01-10', 1234.56, 1234.56, 0),"
            " (1, 901, 'C', 'BB', '60123456000170', '2026-12-11', '2027-01-11', 234.56, 234.56, 0),"
            " (1, 902, 'C', 'BB', '60123456000170', '2026-12-11', '2027-01-11', 10, 10, 0);"
            "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd, dt_inclusao) "
            " values (1, 900, 1, 9001, '2026-12-10 08:00'), (1, 900, 1, 9002, '2026-12-10 08:01'),"
            "        (1, 901, 1, 9003, '2026-12-11 08:00');"));
    }
    // Returns the raw bytes, undecoded, because the files are compared byte for byte. A file that
    // does not open gives an empty array.
    static QByteArray conteudo(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Each record ends with CR LF, the last one included, so the joined text needs one more at the
    // end.
    static QByteArray arquivo(const QStringList& linhas) { return (linhas.join("\r\n") + "\r\n").toLatin1(); }
    // Each invoice has its own folder, named by its number without padding.
    static QString pasta(int fatura) { return QDir(CaminhoPastaSistema("PROCEDAFAT")).filePath(QString::number(fatura)); }
    // Sorted by name, so a CONEMB comes before the DOCCOB even where the DOCCOB drew the lower
    // number. A folder that does not exist gives an empty list.
    QStringList arquivosDa(int fatura) const { return QDir(pasta(fatura)).entryList(QDir::Files, QDir::Name); }
    int sequenciasToyota() { return main().queryValue("select count(*) from dbo.edi_toyota_seq").toInt(); }

    // The records that do not depend on the clock, shared by both customers' files.
    static QString r352(const QString& emissao)
    {
        // Amounts are 15 digits in cents, so 1234.56 becomes 000000000123456. The bank's agency
        // 1234-5 is split into "1234" and "5", and the account 1234567/8 into ten zero-filled
        // digits and "8 ". The emission date is a parameter because the two customers take it from
        // different places.
        return "352" + T("FILIAL", 10) + "0" + T("", 3) + "0000000900" + emissao + "10012027" + "000000000123456" +
               T("BB", 3) + "000000000000000" + "000000000000000" + "10012027" + "000000000000000" +
               T("BANCO DO BRASIL", 35) + "1234" + "5" + "0001234567" + "8 " + "I";
    }
    static QStringList r354s9001()
    {
        // One record for each NF of note 9001, in sequence order: series, number, date and value
        // in cents, so 100.50 becomes 10050. Series and number are left-aligned and filled with
        // blanks, the value is filled with zeros.
        return {"354" + T("1", 3) + T("123456", 7) + "30112026" + "0000100" + "000000000010050" + T("", 126),
                "354" + T("1", 3) + T("124", 7) + "30112026" + "0000100" + "000000000001000" + T("", 126),
                "354" + T("2", 3) + T("125", 7) + "30112026" + "0000100" + "000000000000100" + T("", 126)};
    }
    static QString r354de9002() { return "354" + T("1", 3) + T("9", 7) + "01122026" + "0000100" + "000000000000700" + T("", 126); }
    // The amount is the invoice total, the same 1234.56 as in record 352.
    static QString r355() { return "355" + QString("0001") + "000000000123456" + T("", 148); }
    static QStringList cabecalho(const QString& momento = "1812260905", const QString& marca = "18120905")
    {
        // Both stamps are written for kAgora, so a test that compares these two records must set
        // agora to it before calling Gera.
        return {"000" + T("KORVELTA", 35) + T("TRANSPORTES E LOGISTICA INTEGRADA DO SUL", 35) + momento + "CON" +
                    marca + "0" + T("", 75),
                "350" + QString("COBRA") + marca + "0" + T("", 153)};
    }
};

TEST_F(FaturaClientesTest, ToyotaDoccobByteForByteWithItsSequences)
{
    TArquivoFaturaToyota a(main());
    a.agora = kAgora;
    // The invoice is given with a leading blank, as a clerk might type it. It is still found and
    // its folder is "900", but the comment stored with the sequence keeps the text as typed, hence
    // the two blanks before 900 further down.
    const TResultadoFaturaToyota r = a.Gera(1, " 900", "OPERADOR");
    // Both files draw from one running number: the DOCCOB takes 0001 and the CONEMB 0002.
    ASSERT_EQ(QFileInfo(r.doccob).fileName(), "KV1DOC0001.TXT");
    EXPECT_EQ(QFileInfo(r.conemb).fileName(), "KV1CON0002.TXT");
    EXPECT_EQ(QFileInfo(r.doccob).dir().dirName(), "900");

    // Two header records, then 351 and 352 for the invoice, then each note's 353 followed by its
    // 354s, and 355 last: 11 records in all. The 353 carries the note's own number, 9001, after
    // five blanks.
    const QStringList esperado =
        cabecalho() +
        QStringList{"351" + QString("98765432000110") + T("KORVELTA CARGAS LTDA", 40) + T("", 113),
                    r352("01122026"),  // the first note's emission date
                    "353" + T("MATRIZ", 10) + T("", 5) + T("9001", 12) + T("", 140)} +
        r354s9001() + QStringList{"353" + T("MATRIZ", 10) + T("", 5) + T("9002", 12) + T("", 140), r354de9002(), r355()};
    // These two check the expected text itself: 352 is 167 long and 354 is 169, while the headers
    // are 170. A slip in a helper is caught here, before the bytes are compared.
    EXPECT_EQ(esperado[3].size(), 167);
    EXPECT_EQ(esperado[5].size(), 169);
    EXPECT_EQ(conteudo(r.doccob), arquivo(esperado));
    // Looks for 322 right after a line end, so the same digits inside a record do not count. There
    // is one for each of the two notes.
    EXPECT_EQ(conteudo(r.conemb).count("\r\n322"), 2);
    EXPECT_TRUE(hook.messages().contains("Arquivo KV1DOC0001.TXT gerado com sucesso!"));
    EXPECT_TRUE(hook.messages().contains("Arquivo \"" + QDir::toNativeSeparators(r.conemb) + "\" gerado com sucesso!"));
    EXPECT_EQ(main().queryValue("select string_agg(seq || ' ' || usuario || ' ' || comentario, '|' order by id) "
                                "from dbo.edi_toyota_seq")
                  .toString(),
              "1 TOYOTA DOCCOB Arquivo de Doccob gerado a partir da fatura  900|"
              "2 TOYOTA CONEMB Arquivo de Conemb gerado a partir da fatura  900");

    // A second run empties the folder and draws two new numbers.
    TArquivoFaturaToyota b(main());
    b.agora = kAgora;
    b.Gera(1, "900", "OPERADOR");
    // Files 0001 and 0002 are gone from the folder, but their numbers are not given out again.
    EXPECT_EQ(arquivosDa(900), (QStringList{"KV1CON0004.TXT", "KV1DOC0003.TXT"}));
}

// Refusals draw no number and touch no folder; an invoice without transport documents for the
// CONEMB still uses its number.
TEST_F(FaturaClientesTest, ToyotaRefusalsDrawNoSequence)
{
    // An empty preparo means that the case needs no change to the data.
    struct Caso {
        const char* fatura;
        const char* preparo;
        const char* mensagem;
    };
    // Record 354 has 7 places for the NF number, so 12345678, with 8 digits, is refused rather
    // than cut. That case changes the database for the rest of the test, so it stands last.
    const Caso casos[] = {
        {"999", "", "Fatura não localizada!"},
        {"902", "", "Fatura não localizada!"},  // an invoice that bills nothing
        {"9A", "", "Número da Fatura inválido."},
        {"900", "update dbo.nota_despacho_notafiscal set numero_notafiscal = '12345678' where numero_nd = 9002",
         "no máximo 7 dígitos"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fatura);
        if (*c.preparo)
            runScript(QString::fromUtf8(c.preparo));
        // Drops the messages of the case before; otherwise "Fatura não localizada!" would be found
        // more than once and the count of one would fail.
        hook.clear();
        TArquivoFaturaToyota a(main());
        const TResultadoFaturaToyota r = a.Gera(1, QString::fromUtf8(c.fatura), "OPERADOR");
        EXPECT_TRUE(r.doccob.isEmpty());
        EXPECT_EQ(hook.messages().filter(QString::fromUtf8(c.mensagem)).size(), 1) << hook.messages().join("|").toStdString();
        // Rows are not cleared between the cases, so a number drawn by any earlier refusal would
        // show here as well.
        EXPECT_EQ(sequenciasToyota(), 0);
        EXPECT_FALSE(QDir(pasta(900)).exists());
    }
}

TEST_F(FaturaClientesTest, ToyotaConembWithoutDocumentsUsesItsNumber)
{
    // There is no where clause, so all three notes lose their transport document. The DOCCOB does
    // not need one and is still written.
    runScript("update dbo.nota_despacho set ext_cod_ctrc = null, status = 'L'");
    TArquivoFaturaToyota a(main());
    const TResultadoFaturaToyota r = a.Gera(1, "900", "OPERADOR");
    EXPECT_EQ(QFileInfo(r.doccob).fileName(), "KV1DOC0001.TXT");
    EXPECT_TRUE(r.conemb.isEmpty());
    EXPECT_EQ(arquivosDa(900), QStringList{"KV1DOC0001.TXT"});
    // One row for the DOCCOB and one for the CONEMB that was not written, so a gap in the numbers
    // of the files on disk is normal.
    EXPECT_EQ(sequenciasToyota(), 2);
    EXPECT_EQ(hook.messages().filter("KV1CON").size(), 0);
}

TEST_F(FaturaClientesTest, ProcompDoccobByteForByteNamedByTheDestinationsCode)
{
    TArquivoFaturaProcomp a(main());
    a.agora = kAgora;
    // Takes a list of invoices and returns one path per invoice for each kind of file; concluida
    // tells whether the list was worked through to its end.
    const TResultadoFaturaProcomp r = a.Gera(1, {"900"}, "OPERADOR");
    ASSERT_TRUE(r.concluida);
    ASSERT_EQ(r.doccob.size(), 1);
    // BHZ is the code registered for Belo Horizonte, the destination of the first note. Unlike the
    // car-maker's files, the two files of one run share the same sequence.
    EXPECT_EQ(QFileInfo(r.doccob[0]).fileName(), "doccob.BHZ.kor.000001.txt");
    ASSERT_EQ(r.conemb.size(), 1);
    EXPECT_EQ(QFileInfo(r.conemb[0]).fileName(), "conemb.BHZ.kor.000001.txt");

    // Differs from the car-maker's file in two records. Record 352 takes the invoice's date, the
    // 10th, and each 353 carries the series, the transport document number (70001, not 9001) and
    // the company's CNPJ, which makes it 184 long instead of 170.
    const QStringList esperado =
        cabecalho() +
        QStringList{"351" + QString("98765432000110") + T("KORVELTA CARGAS LTDA", 40) + T("", 113),
                    r352("10122026"),  // the invoice's emission date
                    "353" + T("MATRIZ", 10) + T("1", 5) + T("70001", 12) + T("98765432000110", 14) + T("", 140)} +
        r354s9001() +
        QStringList{"353" + T("MATRIZ", 10) + T("2", 5) + T("70002", 12) + T("98765432000110", 14) + T("", 140),
                    r354de9002(), r355()};
    EXPECT_EQ(conteudo(r.doccob[0]), arquivo(esperado));
    EXPECT_EQ(conteudo(r.conemb[0]).count("\r\n322"), 2);
    EXPECT_TRUE(hook.messages().contains("Arquivo " + QDir::toNativeSeparators(r.doccob[0]) + " gerado com sucesso!"));

    // The CONEMB recorded the customer's run: the next files take the next sequence.
    TArquivoFaturaProcomp b(main());
    // No clock is set here, because the names checked below depend on the sequence and not on the
    // time.
    const TResultadoFaturaProcomp s = b.Gera(1, {"900"}, "OPERADOR");
    // value(0) gives an empty text if nothing was generated, so the check fails instead of reading
    // past the end of the list.
    EXPECT_EQ(QFileInfo(s.doccob.value(0)).fileName(), "doccob.BHZ.kor.000002.txt");
    EXPECT_EQ(arquivosDa(900), (QStringList{"conemb.BHZ.kor.000002.txt", "doccob.BHZ.kor.000002.txt"}));
}

// The company code: the destination city's, else one of the first note's state, else none; each
// invoice of a list gets its own.
TEST_F(FaturaClientesTest, ProcompCodeByCityStateOrNonePerInvoice)
{
    struct Caso {
        const char* cidade;
        const char* estado;
        const char* codigo;
    };
    // Note 9003 is the one billed by invoice 901. Rio has no code, nor has any city of RJ, so the
    // name has nothing between its dots: "doccob..kor.". Contagem has none either but takes BHZ
    // from its state, and "Belo Horizonte" matches whatever its case.
    for (const Caso& c : {Caso{"RIO DE JANEIRO", "RJ", ""}, Caso{"CONTAGEM", "MG", "BHZ"},
                          Caso{"Belo Horizonte", "MG", "BHZ"}}) {
        SCOPED_TRACE(c.cidade);
        runScript(QStringLiteral("update dbo.nota_despacho set dest_cidade = '%1', dest_estado = '%2' where numero_nd = 9003")
                      .arg(c.cidade, c.estado));
        TArquivoFaturaProcomp a(main());
        const TResultadoFaturaProcomp r = a.Gera(1, {"900", "901"}, "OPERADOR");
        ASSERT_EQ(r.doccob.size(), 2);
        // Invoice 900 keeps BHZ while 901 changes. The sequence is left out of the comparison
        // because it goes on rising from one case to the next.
        EXPECT_TRUE(QFileInfo(r.doccob[0]).fileName().startsWith("doccob.BHZ.kor."));
        EXPECT_TRUE(QFileInfo(r.doccob[1]).fileName().startsWith(QStringLiteral("doccob.%1.kor.").arg(c.codigo)))
            << r.doccob[1].toStdString();
        EXPECT_EQ(QFileInfo(r.doccob[1]).dir().dirName(), "901");
    }
}

TEST_F(FaturaClientesTest, ProcompRefusalsEndTheRunKeepingWhatWasWritten)
{
    // Invoice 903 is billed through a nota fiscal instead of transport notes, which is what the
    // first case below needs.
    runScript("insert into dbo.fatura (cod_grupoempresa, numero_fat, letra, sig_banco, cod_cnpj_cpf, data_emissao, "
              "  data_vencimento, tot_bruto, tot_liquido, desconto) values "
              " (1, 903, 'C', 'BB', '60123456000170', '2026-12-11', '2027-01-11', 10, 10, 0);"
              "insert into dbo.nota_fiscal (num_nf, cod_grupoempresa, serie_nf, cnpj, condpagto, natuoper, prestserv, "
              "  num_fat, cod_grupoempresa_fat) values (77, 1, '1', '60123456000170', 'A VISTA', 1, 1, 903, 1)");
    struct Caso {
        const char* fatura;
        const char* mensagem;
    };
    // An invoice without notes gets a message of its own here, while the car-maker's file answers
    // the same invoice 902 with "Fatura não localizada!".
    const Caso casos[] = {
        {"903", "Não serão gerados arquivos para essa fatura pois a mesma contém notas fiscais!"},
        {"999", "Fatura não localizada!"},
        {"902", "A fatura selecionada para envio de arquivo não possui nds, portanto não é possível gerar arquivo. "
                "Por favor verifique!!!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fatura);
        hook.clear();
        TArquivoFaturaProcomp a(main());
        // The refused invoice stands between two good ones, so the result shows both that 900 is
        // kept and that 901 is not reached.
        const TResultadoFaturaProcomp r = a.Gera(1, {"900", QString::fromUtf8(c.fatura), "901"}, "OPERADOR");
        EXPECT_FALSE(r.concluida);
        EXPECT_EQ(r.doccob.size(), 1);  // the invoice before it; the one after is not processed
        EXPECT_TRUE(hook.messages().contains(QString::fromUtf8(c.mensagem))) << hook.messages().join("|").toStdString();
        EXPECT_FALSE(QDir(pasta(901)).exists());
        // The refused invoice leaves no folder either, so the refusal comes before its folder is
        // made.
        EXPECT_FALSE(QDir(pasta(QString::fromUtf8(c.fatura).toInt())).exists());
    }
}

TEST_F(FaturaClientesTest, ClerkWritesAToyotaInvoiceFromTheScreen)
{
    auto* tela = new TfrmGeraFatToyota;
    tela->show();
    EXPECT_EQ(tela->edtGrupo->text(), "1");
    user::typeText(tela->Edit1, "900");
    user::click(tela->Button1);
    user::processEvents();
    EXPECT_TRUE(tela->isVisible());  // the screen stays open for the next invoice
    ASSERT_EQ(arquivosDa(900), (QStringList{"KV1CON0002.TXT", "KV1DOC0001.TXT"}));
    // Splitting at the line feed leaves the CR on each record and one empty piece after the last:
    // 11 records give 12 pieces, and a 170-character header measures 171.
    const QList<QByteArray> linhas = conteudo(pasta(900) + "/KV1DOC0001.TXT").split('\n');
    ASSERT_EQ(linhas.size(), 12);
    EXPECT_EQ(linhas[0].size(), 171);
    // The screen runs on the real clock, so the header is checked by its length and by a fixed
    // mark: 3 + 35 + 35 + 10 characters stand before "CON". The records that hold no time stamp
    // are compared whole.
    EXPECT_EQ(linhas[0].mid(83, 3), "CON");
    EXPECT_EQ(linhas[3], r352("01122026").toLatin1() + "\r");
    EXPECT_EQ(linhas[10], r355().toLatin1() + "\r");
    EXPECT_EQ(tela->Gauge1->value(), 0);
    tela->close();
}

TEST_F(FaturaClientesTest, ClerkListsProcompInvoicesAndTheRunEmptiesTheList)
{
    auto* tela = new TFTxtGeraProcedaProcomp;
    tela->show();
    user::typeText(tela->Edit1, "900");
    user::click(tela->addFatura);
    user::typeText(tela->Edit1, "900");
    user::click(tela->addFatura);  // already listed
    user::typeText(tela->Edit1, "902");
    // Return in the field does the same as the add button.
    user::pressKey(tela->Edit1, Qt::Key_Return);
    user::typeText(tela->Edit1, "901");
    user::click(tela->addFatura);
    // 900 was entered twice but is listed once, so the rows are 900, 902 and 901.
    ASSERT_EQ(tela->lstFaturas->count(), 3);
    tela->lstFaturas->setCurrentRow(1);
    // Row 1 is 902, which has no notes. Left in the list it would end the run before 901, and the
    // last folder would stay empty.
    user::click(tela->RemoveFatura);
    ASSERT_EQ(tela->lstFaturas->count(), 2);
    EXPECT_EQ(tela->lstFaturas->item(1)->text(), "901");
    user::click(tela->Button1);
    user::processEvents();
    EXPECT_EQ(tela->lstFaturas->count(), 0);
    // One DOCCOB and one CONEMB for each invoice that was left in the list.
    EXPECT_EQ(arquivosDa(900).size(), 2);
    EXPECT_EQ(arquivosDa(901).size(), 2);
    tela->close();
}

}  // namespace
