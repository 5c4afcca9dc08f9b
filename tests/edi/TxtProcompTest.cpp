// Procomp's invoice text file: both kinds of line and the trailer byte for byte, the sequence,
// file and invoices kept together, the refusals that write nothing, the upload to an FTP server
// in ASCII mode with the confirmation, a failed upload told and mailed with the file kept, and
// the clerk's path from the menu.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>

#include "FuncaoGlobal/UGlobais.h"
#include "app/UMenuOperacional.h"
#include "edi/UArquivoEDI.h"
#include "edi/UArquivoTxtProcomp.h"
#include "edi/UModeloOEN.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "edi/telas/UTxtProcomp.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/edi/ServidorFtpTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Literals here carry accents, as in "Preenchimento obrigatório", so they are decoded as UTF-8.
// Both the SQL and the expected messages depend on that.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Keeps the four arguments of one EnviaEmail call, so a test can compare the whole message after
// Gera has returned.
struct Email {
    QString assunto;
    QStringList para;
    QStringList corpo;
    QString anexo;
};

// Each test starts from the same rows, an FTP server of its own and an empty list of mails. The
// stored sequence is 122, so the first file a test produces takes number 123.
class TxtProcompTest : public cadtest::SessaoTest {
protected:
    // The key goes into the environment before the base set-up and well before ProtegeSenhaOEN is
    // called below. The forms are registered before the menu test opens one of them. The rows come
    // next, because the two updates that follow the script change rows that must already exist.
    void SetUp() override
    {
        qputenv("KORVELTA_CHAVE_SENHA_OEN", "chave-de-teste");
        SessaoTest::SetUp();
        RegistraFormsEDI();
        // Invoice 950 holds two dispatch notes, 951 holds none and can only leave as a service,
        // and 952 carries an ISS value of 5. Several values are chosen to show a conversion:
        // quotes inside a sender's name, an 11-digit document, null texts and amounts, lower-case
        // remarks and the code PRC01XYZ, longer than what reaches the file. The two configemail
        // rows give the confirmation and the failure different recipients.
        runScript(S(
            "delete from dbo.faturaitem; delete from dbo.nota_fiscal; delete from dbo.fatura where "
            "numero_fat between 950 and 952;"
            "delete from dbo.nota_despacho_notafiscal where numero_nd between 820011 and 820013;"
            "delete from dbo.nota_despacho where numero_nd between 820011 and 820013;"
            "delete from dbo.configemail where dsform = 'FTxtProcomp';"
            "delete from dbo.oen_config_cliente where codigo_cnpj_cpf = '33987654';"
            "insert into dbo.cliente (codigo_cnpj_cpf, nome, endereco, cep, insc_est) values "
            " ('44555666000177', 'CLIENTE SERVICO', 'AV C', '02000000', 'ISENTO') on conflict do nothing;"
            "insert into dbo.txt_procomp (cod_grupoempresa, sequencia_lote, cd_procomp, ext_arquivo, "
            "ftp_user) "
            "  values (1, 122, 'PRC01XYZ', 'TXTX', 'korv') on conflict (cod_grupoempresa) do update set "
            "  sequencia_lote = 122, cd_procomp = 'PRC01XYZ', ext_arquivo = 'TXTX', ftp_user = 'korv';"
            "update dbo.edi_parametro set valor = 'TXT' where chave = 'PROCOMP_TXT_EXTENSAO';"
            "update dbo.edi_parametro set valor = '33987654000100' where chave = 'PROCOMP_FAT_CNPJ';"
            "insert into dbo.configemail (dsform, cdsessao, emaillist) values "
            " ('FTxtProcomp', 'Btn_EnviarClick', 'fat@korvelta.com.br,gerente@korvelta.com.br'),"
            " ('FTxtProcomp', 'Btn_EnviarClick1', 'ti@korvelta.com.br');"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, data_emissao, "
            "status, "
            "  cif_fob, redespacho_valor, rem_nome, rem_endereco, rem_cidade, rem_estado, rem_cod_cnpj_cpf, "
            "rem_insest, "
            "  rem_cep, dest_nome, dest_endereco, dest_cidade, dest_estado, dest_cod_cnpj_cpf, dest_insest, "
            "dest_cep, "
            "  tipo_tabela, valor_tot_nota_fiscal, quant_tot_pesoreal, quant_tot_pesocubado, "
            "quant_tot_volume, "
            "  embalagem, conteudo, tarifa_valor, advalorem_valor, coleta_valor, entrega_valor, "
            "despacho_valor, "
            "  outros_valor, desconto_valor, valor_tot_frete_nd, ext_base_calculo, ext_subst_tributaria, "
            "  ext_aliq_icms, ext_valor_icms, observacao) values "
            " (1, 820011, 'SAO', '2026-12-05', 'F', 'C', 0, 'PROCOMP \"AMAZONIA\" LTDA', 'RUA A', 'MANAUS', "
            "'AM', "
            "  '33987654000100', '123', '69000000', 'JOAO', 'RUA B', 'SAO PAULO', 'SP', '12345678901', null, "
            "  '01000000', 'R', 1234.5, 10, 2.5, 3, 'CAIXA', 'PECAS', 100, 5, 2, 3, 1, 0, 0, 111, null, "
            "null, "
            "  null, null, 'fragil'),"
            " (1, 820012, 'SAO', '2026-12-06', 'F', 'F', 4, 'MARIA', 'RUA D', 'RIO', 'RJ', '98765432100', "
            "null, "
            "  null, 'LOJA', 'RUA E', 'BH', 'MG', '11222333000181', '999', '30000000', 'A', 50, 1, 1, 1, "
            "null, "
            "  null, 40, 0, 0, 0, 0, 2, 1, 45, 100, 'S', 12, 12, null),"
            " (1, 820013, 'SAO', '2026-12-06', 'F', 'C', 0, 'X', null, null, null, '11222333000181', null, "
            "null, "
            "  'Y', null, null, null, '11222333000181', null, null, 'A', 1, 1, 1, 1, null, null, 1, 0, 0, 0, "
            "0, "
            "  0, 0, 1, null, null, null, null, null);"
            "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, "
            "  numero_notafiscal) values (1, 820011, 1, '101'), (1, 820011, 2, '102');"
            "insert into dbo.fatura (cod_grupoempresa, numero_fat, letra, sig_banco, cod_cnpj_cpf, "
            "data_emissao, "
            "  data_vencimento, tot_bruto, desconto, tot_liquido, valor_iss, observacao) values "
            " (1, 950, 'C', 'BB', '33987654000100', '2026-12-16', '2026-12-31', 1500, 10, 1490, 0, 'pagar em "
            "dia'),"
            " (1, 951, 'F', 'BB', '44555666000177', '2026-12-16', '2026-12-31', 200, 0, 200, 0, null),"
            " (1, 952, 'C', 'BB', '33987654000100', '2026-12-16', '2026-12-31', 1, 0, 1, 5, null);"
            "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd) values "
            " (1, 950, 1, 820011), (1, 950, 1, 820012), (1, 952, 1, 820013);"));
        // The password is stored in its protected form, bound as a parameter. It is the one the
        // test server expects, so an upload works only if the stored value is turned back into it.
        main().execute(S("update dbo.txt_procomp set ftp_pass = :p where cod_grupoempresa = 1"),
                       {ProtegeSenhaOEN(main(), S("segredo"))});
        // The port is known only once the server object exists, so the host parameter is written
        // here instead of in the script. Host and port share one value, and the transfer has to
        // split them.
        main().execute(S("update dbo.edi_parametro set valor = :h where chave = 'PROCOMP_FTP_HOST'"),
                       {S("127.0.0.1:%1").arg(servidor.porta())});
        // Files left by an earlier run would spoil the check that a refusal leaves the folder
        // empty, so the whole output folder goes.
        QDir(PastaEDI(S("TXTPROCOMP"))).removeRecursively();
    }
    // EmailDesativado is a global that the menu test switches on. Resetting it here also covers a
    // test that stops early at an ASSERT, so the next one does not inherit it. The key is removed
    // last, after the base class has finished.
    void TearDown() override
    {
        EmailDesativado = false;
        SessaoTest::TearDown();
        qunsetenv("KORVELTA_CHAVE_SENHA_OEN");
    }

    // Builds the object under test with a fixed clock, which makes the dates in the trailer and
    // the mail body predictable. Mails are recorded in emails and reported as delivered. EnviaFtp
    // stays as the constructor left it, so a test that wants no transfer must replace it before
    // calling Gera. The mail lambda holds the fixture's pointer, so the object must not outlive
    // the test.
    TArquivoTxtProcomp arquivo()
    {
        TArquivoTxtProcomp a(main());
        a.agora = QDateTime(QDate(2026, 12, 18), QTime(10, 20, 30));
        a.EnviaEmail = [this](const QString& assunto, const QStringList& para, const QStringList& corpo,
                              const QString& anexo) {
            emails.push_back({assunto, para, corpo, anexo});
            return true;
        };
        return a;
    }
    // Fills in just the range and group 1. The service option and the route keep their defaults,
    // and a test that needs them sets them on the returned value.
    static TPedidoTxtProcomp pedido(const char* de, const char* ate)
    {
        return {.fatura1 = S(de), .fatura2 = S(ate), .grupo = S("1")};
    }
    // Reads the number back from the table, so it shows what Gera stored and not what it reported:
    // 122 when nothing was consumed, 123 after one file.
    int sequencia()
    {
        return valor(S("select sequencia_lote from dbo.txt_procomp where cod_grupoempresa = 1")).toInt();
    }
    // Null becomes an empty string, so an invoice that was never put in a file gives empty text
    // and needs no separate null check.
    QString arquivoDa(int fatura)
    {
        return valor(S("select coalesce(arquivo_transmissao, '') from dbo.fatura where cod_grupoempresa = 1 "
                       "and numero_fat = :f"),
                     {fatura})
            .toString();
    }
    // Opened without the text flag, so the CR LF pairs come back untouched on every platform and
    // the comparison really is byte for byte. A file that cannot be opened reads as empty.
    static QByteArray conteudo(const QString& caminho)
    {
        QFile f(caminho);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    // Must stay declared before servidor: members are built in declaration order and the server
    // takes this path in its constructor. In reverse, the folder is removed only after the server
    // is gone.
    QTemporaryDir raiz;
    // The user and password match what SetUp stores in txt_procomp. The failed-upload test changes
    // the stored user and leaves this side alone.
    ftptest::ServidorFtpTeste servidor{raiz.path(), "korv", "segredo"};
    // GoogleTest creates a new fixture object for each test, so the list starts empty and its size
    // is the number of mails of that test alone.
    std::vector<Email> emails;
};

// Every token is followed by a space, the last one included, so a data line ends in a space before
// its CR LF. The trailer has no such space and is therefore written out whole in the test.
QString Linha(const QStringList& tokens)
{
    return tokens.join(QLatin1Char(' ')) + QLatin1Char(' ');
}

// Covers 950 through its two notes and 951 through the service option in a single file, so the
// order of the lines, the count in the trailer and the list of invoices are all checked on mixed
// content.
TEST_F(TxtProcompTest, BothKindsOfLineAndTheTrailerByteForByte)
{
    TArquivoTxtProcomp a = arquivo();
    TPedidoTxtProcomp p = pedido("950", "951");
    // Without this option 951 would give no line, since it has no row in faturaitem. The route
    // below is used for that service line only; the notes take their cities from their own rows.
    p.servicos = true;
    p.origem = S("CAMPINAS");
    p.destino = S("MANAUS");
    p.ufDestino = S("AM");
    const TResultadoTxtProcomp r = a.Gera(p);
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    // The sequence is padded to six digits: 122 is stored, 123 is used, giving FT000123. The
    // extension is TXT, as in edi_parametro, although txt_procomp holds TXTX.
    EXPECT_EQ(QFileInfo(r.arquivo).fileName(), S("FT000123.TXT"));
    // Freight 'C' gives YES NO and puts the sender's CNPJ in the later document field. Each quote
    // inside the name becomes a space, hence the double spaces around AMAZONIA. The recipient's
    // 11-digit document comes out empty, while 14 digits are formatted. Collection 2 and delivery
    // 3 share one field as 5,00, the two fiscal notes are joined as 101/102, and 1234.5 is written
    // 1.234,50. Null tax amounts become 0,00 and the remarks turn to capitals.
    const QStringList nd1{"PRC01",
                          "820011",
                          "05/12/26",
                          "YES",
                          "NO",
                          "YES",
                          "\"PROCOMP  AMAZONIA  LTDA\"",
                          "\"RUA A\"",
                          "\"MANAUS\"",
                          "\"AM\"",
                          "\"33.987.654/0001.00\"",
                          "\"123\"",
                          "\"69000000\"",
                          "\"JOAO\"",
                          "\"RUA B\"",
                          "\"SAO PAULO\"",
                          "\"SP\"",
                          "\"\"",
                          "\"\"",
                          "\"01000000\"",
                          "\"33.987.654/0001.00\"",
                          "\"\"",
                          "\"MANAUS\"",
                          "\"AM\"",
                          "\"SAO PAULO\"",
                          "\"SP\"",
                          "1",
                          "\"101/102\"",
                          "1.234,50",
                          "10,00",
                          "2,50",
                          "3,00",
                          "3,00",
                          "\"CAIXA\"",
                          "\"PECAS\"",
                          "100,00",
                          "0",
                          "5,00",
                          "5,00",
                          "1,00",
                          "?",
                          "?",
                          "?",
                          "0,00",
                          "0,00",
                          "111,00",
                          "0,00",
                          "NO",
                          "0,00",
                          "0,00",
                          "\"FRAGIL\"",
                          "950",
                          "?",
                          "PRC01",
                          "16/12/26",
                          "1.500,00",
                          "31/12/26",
                          "10,00",
                          "?",
                          "1.490,00",
                          "\"33.987.654/0001.00\"",
                          "\"PAGAR EM DIA\"",
                          "?",
                          "?",
                          "\"\"",
                          "\"\""};
    // The opposite choices: freight 'F' gives NO YES and the later document is the recipient's,
    // table type 'A' gives 2 where 'R' gave 1, and the 'S' for tax substitution gives YES. Null
    // texts are empty quotes and null charges are 0,00. The redispatch value of 4 has no field of
    // its own but is part of the total: 40 + 4 + 2 - 1 = 45. The closing fields repeat those of
    // the first note because both belong to invoice 950.
    const QStringList nd2{"PRC01",
                          "820012",
                          "06/12/26",
                          "NO",
                          "YES",
                          "YES",
                          "\"MARIA\"",
                          "\"RUA D\"",
                          "\"RIO\"",
                          "\"RJ\"",
                          "\"\"",
                          "\"\"",
                          "\"\"",
                          "\"LOJA\"",
                          "\"RUA E\"",
                          "\"BH\"",
                          "\"MG\"",
                          "\"11.222.333/0001.81\"",
                          "\"999\"",
                          "\"30000000\"",
                          "\"11.222.333/0001.81\"",
                          "\"\"",
                          "\"RIO\"",
                          "\"RJ\"",
                          "\"BH\"",
                          "\"MG\"",
                          "2",
                          "\"\"",
                          "50,00",
                          "1,00",
                          "1,00",
                          "1,00",
                          "1,00",
                          "\"\"",
                          "\"\"",
                          "40,00",
                          "0",
                          "0,00",
                          "0,00",
                          "0,00",
                          "?",
                          "?",
                          "?",
                          "2,00",
                          "1,00",
                          "45,00",
                          "100,00",
                          "YES",
                          "12,00",
                          "12,00",
                          "\"\"",
                          "950",
                          "?",
                          "PRC01",
                          "16/12/26",
                          "1.500,00",
                          "31/12/26",
                          "10,00",
                          "?",
                          "1.490,00",
                          "\"33.987.654/0001.00\"",
                          "\"PAGAR EM DIA\"",
                          "?",
                          "?",
                          "\"\"",
                          "\"\""};
    // With no dispatch note, the invoice number and its issue date take the places of the note's.
    // Name and address come from the cliente row, the route from the request, and the word SERVICO
    // fills the recipient's name and the remarks. Amounts a service does not have are a bare 0,
    // whereas the invoice's own discount of zero is still formatted as 0,00.
    const QStringList servico{"PRC01",
                              "951",
                              "16/12/26",
                              "NO",
                              "NO",
                              "YES",
                              "\"CLIENTE SERVICO\"",
                              "\"AV C\"",
                              "\"\"",
                              "\"\"",
                              "\"44.555.666/0001.77\"",
                              "\"ISENTO\"",
                              "\"02000000\"",
                              "\"SERVICO\"",
                              "\"\"",
                              "\"CAMPINAS\"",
                              "\"SP\"",
                              "\"\"",
                              "\"\"",
                              "\"\"",
                              "\"\"",
                              "\"\"",
                              "\"\"",
                              "\"\"",
                              "\"MANAUS\"",
                              "\"AM\"",
                              "1",
                              "\"\"",
                              "0",
                              "0",
                              "0",
                              "0",
                              "0",
                              "\"\"",
                              "\"\"",
                              "200,00",
                              "0",
                              "0",
                              "0",
                              "0",
                              "?",
                              "?",
                              "?",
                              "0",
                              "0",
                              "200,00",
                              "0",
                              "NO",
                              "0",
                              "0",
                              "\"SERVICO\"",
                              "951",
                              "?",
                              "PRC01",
                              "16/12/26",
                              "200,00",
                              "31/12/26",
                              "0,00",
                              "?",
                              "200,00",
                              "\"44.555.666/0001.77\"",
                              "\"\"",
                              "?",
                              "?",
                              "\"\"",
                              "\"\""};
    // Checks the expected lists themselves. A token lost while editing one of them shows up as a
    // wrong count here, which is easier to read than a mismatch between whole lines.
    for (const QStringList& tokens : {nd1, nd2, servico})
        EXPECT_EQ(tokens.size(), 66);
    // The first number counts the lines above the trailer, not the invoices: three lines here for
    // two invoices. The sequence, the clock's date and the file's own name follow.
    const QString trailer = S("3 123 18/12/26 NO NO NO \"FT000123.TXT\" \"EOF\"");
    // The empty string at the end of the expected list proves that the trailer too is closed by CR
    // LF. Reading as Latin-1 maps each byte to one character, so no byte can be lost in the
    // decoding.
    EXPECT_EQ(QString::fromLatin1(conteudo(r.arquivo)).split(S("\r\n")),
              (QStringList{Linha(nd1), Linha(nd2), Linha(servico), trailer, QString()}));
    EXPECT_EQ(r.faturas, S("950 - 951 - ")) << "two notes of one invoice: one entry";
    EXPECT_EQ(sequencia(), 123);
    // Each invoice is marked with the name of the file that carried it, including 951, which went
    // in without any note.
    EXPECT_EQ(arquivoDa(950), S("FT000123.TXT"));
    EXPECT_EQ(arquivoDa(951), S("FT000123.TXT"));
}

// Follows one invoice from the file on disk to the server's folder and then to the confirmation,
// with only the mail replaced by a recorder.
TEST_F(TxtProcompTest, UploadedInAsciiModeAndAnnounced)
{
    TArquivoTxtProcomp a = arquivo();
    a.EnviaFtp = TArquivoTxtProcomp(main()).EnviaFtp;  // the real transfer
    const TResultadoTxtProcomp r = a.Gera(pedido("950", "950"));
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_TRUE(r.enviado);
    // The server writes into raiz, so equal contents mean that the line ends came through the
    // ASCII transfer neither doubled nor dropped.
    EXPECT_EQ(conteudo(raiz.filePath(S("FT000123.TXT"))), conteudo(r.arquivo));
    EXPECT_NE(servidor.comandos().find("A"), std::string::npos) << servidor.comandos();
    // Exactly one message, checked with ASSERT because the lines below index the first element.
    ASSERT_EQ(emails.size(), 1u);
    EXPECT_EQ(emails[0].assunto, S("Envio do Arquivo de Faturas a Procomp"));
    // The stored list is one text separated by commas and must arrive as two separate recipients.
    EXPECT_EQ(emails[0].para, (QStringList{S("fat@korvelta.com.br"), S("gerente@korvelta.com.br")}));
    // The time in the body is the fixed clock of arquivo(), and the list of invoices keeps its
    // trailing separator, just as in r.faturas.
    EXPECT_EQ(emails[0].corpo,
              (QStringList{S("CONFIRMAÇÃO DO ENVIO DO ARQUIVO FT000123.TXT"), S(""),
                           S("O arquivo foi enviado em 18/12/2026 10:20:30, com as faturas:"), S(""),
                           S("950 - "), S(""), S(""), S("Faturamento - Korvelta Cargas Aéreas Ltda")}));
    // The attachment is the local file that Gera wrote, not the copy on the server.
    EXPECT_EQ(emails[0].anexo, r.arquivo);
}

// The three requests run one after another on the same rows, and the state is checked once at the
// end, so a side effect of any of them would be seen.
TEST_F(TxtProcompTest, RefusalsBeforeTheFileKeepTheSequence)
{
    struct Caso {
        TPedidoTxtProcomp pedido;
        const char* erro;
    };
    // The range is the one that works for group 1. Only the group differs, so the refusal can come
    // from nothing else.
    TPedidoTxtProcomp semGrupo = pedido("950", "950");
    semGrupo.grupo = S("2");
    // The first request lacks the final invoice. In the second, 952 with its ISS of 5 refuses the
    // whole range, although 950 alone would be accepted. The third asks for a group without a row
    // in txt_procomp.
    const Caso casos[] = {
        {pedido("950", ""), "Preenchimento obrigatório dos campos em Vermelho."},
        {pedido("950", "952"), "Fatura emitida com valor de ISS, por favor verifique!"},
        {semGrupo, "O arquivo da Procomp não está configurado para o grupo 2."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.erro);
        TArquivoTxtProcomp a = arquivo();
        // A refusal must come before any transfer, so merely reaching this hook fails the test.
        // The empty result exists only to satisfy the signature.
        a.EnviaFtp = [](const korv::net::ConfigFtp&, const QString&) {
            ADD_FAILURE() << "uploaded";
            return korv::net::ResultadoFtp{};
        };
        const TResultadoTxtProcomp r = a.Gera(c.pedido);
        EXPECT_EQ(r.erro, S(c.erro));
        EXPECT_TRUE(r.arquivo.isEmpty());
    }
    // The number was not consumed, so the next accepted request will still take 123. Invoice 950
    // was in all three ranges and stays unmarked.
    EXPECT_EQ(sequencia(), 122);
    EXPECT_TRUE(arquivoDa(950).isEmpty());
    EXPECT_TRUE(emails.empty());
    EXPECT_TRUE(QDir(PastaEDI(S("TXTPROCOMP"))).entryList(QDir::Files).isEmpty());
}

// No invoice in the range is not an error: the request still consumes a number, writes a file,
// uploads it and sends the confirmation.
TEST_F(TxtProcompTest, AnEmptyRangeSendsTheTrailerAlone)
{
    TArquivoTxtProcomp a = arquivo();
    int envios = 0;
    // Stands in for the transfer to look at the settings Gera prepares. The server arrives without
    // the port that was stored next to it, and ASCII mode is on. Returning ok is what makes the
    // confirmation follow.
    a.EnviaFtp = [&envios](const korv::net::ConfigFtp& config, const QString&) {
        ++envios;
        EXPECT_TRUE(config.ascii);
        EXPECT_EQ(config.servidor, S("127.0.0.1"));
        EXPECT_EQ(config.senha, S("segredo")) << "the stored password, unprotected for the server only";
        return korv::net::ResultadoFtp{.ok = true};
    };
    const TResultadoTxtProcomp r = a.Gera(pedido("960", "969"));
    EXPECT_TRUE(r.erro.isEmpty());
    // The count is 0 and the trailer is the first and only line, closed by CR LF.
    EXPECT_EQ(conteudo(r.arquivo), QByteArray("0 123 18/12/26 NO NO NO \"FT000123.TXT\" \"EOF\"\r\n"));
    EXPECT_EQ(envios, 1);
    EXPECT_EQ(emails.size(), 1u);
}

TEST_F(TxtProcompTest, AFailedUploadIsToldAndMailedWithTheFileKept)
{
    // The server knows only the user korv, so the login is refused and the error comes from a real
    // exchange instead of a simulated result.
    runScript(S("update dbo.txt_procomp set ftp_user = 'outro' where cod_grupoempresa = 1"));
    TArquivoTxtProcomp a = arquivo();
    a.EnviaFtp = TArquivoTxtProcomp(main()).EnviaFtp;
    const TResultadoTxtProcomp r = a.Gera(pedido("950", "951"));
    EXPECT_FALSE(r.enviado);
    // The part before the colon is fixed and the reason after it comes from the transfer, so only
    // the beginning is compared.
    EXPECT_TRUE(r.erro.startsWith(S("Erro ao enviar o arquivo FT000123.TXT: "))) << r.erro.toStdString();
    // The text is shown to the clerk and must not reveal the password used for the login.
    EXPECT_FALSE(r.erro.contains(S("segredo")));
    EXPECT_TRUE(QFile::exists(r.arquivo));
    // Unlike a refusal, a failed upload does consume the number: the file already exists under it
    // and is kept.
    EXPECT_EQ(sequencia(), 123);
    ASSERT_EQ(emails.size(), 1u);
    EXPECT_EQ(emails[0].assunto, S("Erro ao Enviar o Arquivo de Faturas a Procomp"));
    // A failure goes to the list stored under Btn_EnviarClick1, not to the people who receive the
    // confirmation.
    EXPECT_EQ(emails[0].para, QStringList{S("ti@korvelta.com.br")});
    EXPECT_EQ(emails[0].corpo, (QStringList{S("OCORREU UM ERRO NO ENVIO DO ARQUIVO FT000123.TXT"), S(""),
                                            S(""), S("950 - 951 - ")}));
    EXPECT_EQ(emails[0].anexo, r.arquivo);
}

// From the menu: an invoice that does not exist is refused on leaving its edit, then the range
// is sent; the confirmation goes to the mail queue while mail is disabled.
TEST_F(TxtProcompTest, ClerkSendsTheRangeFromTheMenu)
{
    // Sends the confirmation to the queue table, where it can be counted. TearDown switches the
    // global back.
    EmailDesativado = true;
    // The fourth menu level has its own permission row, added here for the logged-in user; the
    // call below then opens the levels above it. Both must precede the menu's creation and
    // AplicaAcessoMenus, which turns the permissions into enabled items.
    adminExecute(S("insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, "
                   "desc_nivel3, "
                   "desc_nivel4, enabled_menu) values (1, :u, 'OPERACIONAL', 'Faturamento', "
                   "'Envio e Geração de Arquivos', 'Envio ARQ Txt - Procomp', 'S') on conflict do nothing"),
                 {UsuarioLogadoCurto});
    liberaItemMenu(S("Faturamento"), S("Envio e Geração de Arquivos"));
    TFMenuOperacional menu;
    menu.BloqueiaMenus();
    menu.AplicaAcessoMenus();
    // SetUp does not empty the queue, so the test compares with the count taken beforehand and
    // expects exactly one more.
    const QString naFila =
        S("select count(*) from dbo.tblsmtpmail where subject = 'Envio do Arquivo de Faturas a Procomp'");
    const int fila = valor(naFila).toInt();
    // The checks inside the dialog run only if it opens. Without this flag, a menu item that did
    // nothing would skip them unnoticed.
    bool percorrida = false;
    // Registered before the item is triggered, because the handler has to be in place when the
    // dialog appears. The cast to a reference throws if another form answers to that name.
    hook.answerDialog(S("TFTxtProcomp"), [&](QWidget& janela) {
        auto& t = dynamic_cast<TFTxtProcomp&>(janela);
        percorrida = true;
        EXPECT_EQ(t.EdtGrupo->text(), S("1"));
        EXPECT_FALSE(t.Edt_Origem->isEnabled());
        // The route is editable only while services are included. The second click restores the
        // unticked state, so the file is sent without the service option.
        user::click(t.CheckBox1);
        EXPECT_TRUE(t.Edt_Origem->isEnabled());
        user::click(t.CheckBox1);
        // Invoice 777 does not exist. The edit is emptied on leaving it, so the next number is
        // typed into a clean field.
        user::typeText(t.Edt_Fatura1, S("777"));
        EXPECT_TRUE(t.Edt_Fatura1->text().isEmpty());
        user::typeText(t.Edt_Fatura1, S("950"));
        user::typeText(t.Edt_Fatura2, S("951"));
        user::click(t.Btn_Enviar);
        // The hook closes the dialog at the end, so its state has to be read here: the result, the
        // cleared range and the last status text.
        EXPECT_TRUE(t.UltimoResultado().enviado);
        EXPECT_TRUE(t.Edt_Fatura1->text().isEmpty());
        EXPECT_EQ(t.StatusBar1->currentMessage(), S("Enviando Arquivo para o Servidor da Procomp !!!"));
        return 0;
    });
    QAction* item = menu.ItemDoMenu(S("EnvioARQTxtProcomp1"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    user::processEvents();
    ASSERT_TRUE(percorrida);
    // The order matters: the reminder about the connection, the refusal of 777 and then the
    // success message, with nothing else in between.
    const QStringList m = hook.messages();
    EXPECT_EQ(m, (QStringList{S("Antes de enviar o arquivo, verifique se você está logado à Internet."),
                              S("Fatura não Existe."), S("Arquivo FT000123.TXT, enviado com sucesso !")}));
    EXPECT_TRUE(QFile::exists(raiz.filePath(S("FT000123.TXT"))));
    EXPECT_EQ(valor(naFila).toInt(), fila + 1);
}

}  // namespace
