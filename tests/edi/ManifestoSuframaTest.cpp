// The Suframa manifest files: the records byte for byte (names at half their field, an address
// over 50, NF numbers of letters and of nine digits, a house listed twice), the house checks,
// the numbers taken at sending (two sendings never share one, a file that cannot be written
// uses none) and the clerk on Operação > Envio do Arquivo para Suframa.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "edi/UManifestoSuframa.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "edi/telas/UTxtSuframa.h"
#include "platform/db/Value.h"
#include "platform/office/Codificacao.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace user = korv::ui::user;

namespace {

// The Suframa manifest is checked at three levels: records built without a database,
// TManifestoSuframa against the test database, and the clerk's screen. The fixture script sets the
// last manifest to 41 and the last batch to 7, so the first sending must come out as 42 and 8. A
// sending writes five text files to a folder, records its houses and queues a mail, and the tests
// compare all three. The small helpers spell out zero, blank and text fields, so that the expected
// records can be read field by field.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}
QString Z(int n)
{
    return QString(n, '0');
}
QString B(int n)
{
    return QString(n, ' ');
}
QString A(const char* texto, int n)
{
    // The last argument makes leftJustified cut a longer text as well as pad a shorter one, so the
    // result has n characters in either case.
    return S(texto).leftJustified(n, ' ', true);
}

TEST(ManifestoSuframaRegistros, FormatString)
{
    EXPECT_EQ(formatString("ABC", 5, 'E'), "ABC  ");
    // 'E' puts the text at the left of the field and 'D' at the right. A text that is too long
    // loses its end in both cases, so "ABCDEFG" in five with 'D' is "ABCDE" and not "CDEFG".
    EXPECT_EQ(formatString("ABC", 5, 'D'), "  ABC");
    EXPECT_EQ(formatString("ABCDE", 5, 'E'), "ABCDE");
    EXPECT_EQ(formatString("ABCDEFG", 5, 'D'), "ABCDE");
}

TEST(ManifestoSuframaRegistros, TransportadorNomeEEndereco)
{
    struct Caso {
        const char *nome, *endereco;
    };
    // The names have 17 and 18 characters, just below and above half of the 35-column field. The
    // second address has 54 characters and must be cut to 50, so that the fields after it keep
    // their columns.
    const Caso casos[] = {{"KORVELTA CARGAS A", "AV. WASHINGTON LUIS, 6817"},
                          {"KORVELTA CARGAS AE", "AVENIDA WASHINGTON LUIS, 6817 - CAMPO BELO - SAO PAULO"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TGrupoSuframa g{"01.234.567/0001-01", S(c.nome), "123456789012", S(c.endereco), "04627005", "SP"};
        // No houses or NFs are given, and the carrier record is still produced. The tax number
        // goes in with punctuation and must come out as bare digits.
        const QString t = RegistrosSuframa(g, 1, QDate(2026, 12, 20), {}, {}, "1").transpor.first();
        EXPECT_EQ(t, "01234567000101" + A(c.nome, 35) + A("123456789012", 14) + Z(9) + "0" + Z(15) + B(12) +
                         A(c.endereco, 50) + B(20) + Z(4) + Z(24) + "04627005" + "SP" + "OWNER");
        // The widths add up to 213, so a field that grew or shrank shows here even if its text
        // looks right.
        EXPECT_EQ(t.size(), 213);
    }
}

// Group 1 (CNPJ 01234567000101) sends under series "U": house 501 (ND 6601, NFs "123456789" and
// "12A-3"), 502 (ND 6602, NF 4567), 503 (ND 6603, recipient without tax id). Last manifest 41,
// last batch 7.
const char* const kFixtura = R"sql(
delete from dbo.house_seq where cod_grupoempresa_doc = 1 and serie_doc_fiscal = 'U';
delete from dbo.nota_despacho where numero_nd between 6601 and 6603;
delete from dbo.manifesto_ctrc_suframa; delete from dbo.nota_despacho_suframa;
delete from dbo.tblsmtpmail where subject = 'Número do Manifesto Suframa';
delete from dbo.configemail where dsform = 'FTxtSuframa';
insert into dbo.configemail (dsform, cdsessao, emaillist, inativo) values
  ('FTxtSuframa', 'ImprimirClick', 'suframa@korvelta.example,manaus@korvelta.example', 0);
update dbo.seq_manifesto_suframa set manifesto = 41;
update dbo.txt_suframa set sequencia_lote = 7;
update dbo.grupoempresa set insc_est = '123456789012', serie_cta = 'U' where codigo = 1;
insert into dbo.cliente (codigo_cnpj_cpf, nome) values ('60123456000170', 'REMETENTE MANAUS LTDA'),
  ('11222333000181', 'DESTINATARIO AM') on conflict do nothing;
update dbo.cliente set insc_est = '111.222' where codigo_cnpj_cpf = '60123456000170';
update dbo.cliente set insc_suframa = '123456789', incentivo = true where codigo_cnpj_cpf = '11222333000181';
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, data_emissao, rem_cod_cnpj_cpf, rem_nome, rem_endereco,
  rem_endereco_nr, rem_cep, rem_estado, dest_cod_cnpj_cpf, dest_cep, ext_cod_fiscal, valor_tot_nota_fiscal,
  quant_tot_pesotaxado, ext_base_calculo, ext_valor_icms, valor_tot_frete_nd) values
  (1, 6601, 'E', '2026-12-15', '60123456000170', 'REMETENTE MANAUS LTDA', 'RUA A', '10', '01001000', 'SP', '11222333000181',
   '69000000', '35', 1500.50, 12.345, 100, 12.005, 100),
  (1, 6602, 'E', '2026-12-16', '60123456000170', 'REMETENTE MANAUS LTDA', 'RUA A', '10', '01001000', 'SP', '11222333000181',
   '69000000', '35', 200, 5, 0, 0, 40),
  (1, 6603, 'E', '2026-12-16', '60123456000170', 'REMETENTE MANAUS LTDA', 'RUA A', '10', '01001000', 'SP', null,
   '69000000', '35', 300, 5, 0, 0, 40);
insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal,
  data_notafiscal, valor_notafiscal) values
  (1, 6601, 1, '123456789', '2026-12-10', 1000.25), (1, 6601, 2, '12A-3', '2026-12-11', 500.25),
  (1, 6602, 1, '4567', '2026-12-12', 200), (1, 6603, 1, '4568', '2026-12-12', 300);
insert into dbo.house_seq (cod_grupoempresa, numero_nd, cod_grupoempresa_doc, cod_house, serie_doc_fiscal) values
  (1, 6601, 1, 501, 'U'), (1, 6602, 1, 502, 'U'), (1, 6603, 1, 503, 'U');
)sql";

// A fixed moment, because it reaches the results: as 20261220 in the records and as 20/12/2026
// 08:30:00 in the mail.
const QDateTime kAgora(QDate(2026, 12, 20), QTime(8, 30));

// Prepares the database before each test and gives access to what a sending leaves behind: its
// messages, its files and its mail.
class ManifestoSuframaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the script below needs the session it opens. The script
        // clears the earlier manifests and mails and resets the counters, so the tests do not
        // depend on their order.
        SessaoTest::SetUp();
        RegistraFormsEDI();
        runScript(S(kFixtura));
        GrupoEmpresaLogado = 1;
    }
    TManifestoSuframa manifesto()
    {
        TTelaSuframa tela;
        // The messages are collected in the fixture instead of being shown. The callback holds a
        // pointer to the fixture, so the object returned must not be used after the test has
        // ended.
        tela.mensagem = [this](const QString& texto, const QString&, int) { mensagens << texto; };
        return TManifestoSuframa(*FDMDataBase->ADODatabase, tela);
    }
    QString arquivo(const QString& nome)
    {
        QFile f(m_pasta.filePath(nome));
        // The files are in Windows-1252, one byte per character, so field widths can be checked on
        // the decoded text. A file that cannot be opened gives an empty string and fails the
        // comparison that follows.
        return f.open(QIODevice::ReadOnly) ? korv::office::DeWindows1252(f.readAll()) : QString();
    }
    QString mail(const char* coluna)
    {
        // Takes the newest mail with this subject. The column name is pasted into the SQL, so pass
        // just the name of a column of that table.
        return korv::db::valueToString(valor(QStringLiteral("select %1 from dbo.tblsmtpmail where subject = "
                                                            "'Número do Manifesto Suframa' order by seq desc limit 1")
                                                 .arg(coluna)));
    }
    // The files of manifest 42 for houses 501, 502, 501 with the debit option "2".
    void confereArquivos()
    {
        // Tax number, manifest in eight digits and date as year, month and day; the manifest,
        // waybill and NF records all start with it.
        const QString cab = "01234567000101" + S("00000042") + "20261220";
        // House 501 is worth 1500.50 and house 502 is worth 200, so the total is 1700.50, written
        // in cents as 0000000170050. The weights 12.345 and 5 give 17.35 in hundredths.
        EXPECT_EQ(arquivo("MANIFEST.TXT"),
                  cab + "0000000170050" + "00001735" + "AM" + "00000003" + "0000000170050" + "OWNER\r\n")
            << "the house listed twice counts three houses, its values once";
        // Street and number are joined in one field of 50, and the state registration keeps its
        // dot. There is one record for each house in the list, so the same sender appears three
        // times.
        const QString rem = "60123456000170" + A("REMETENTE MANAUS LTDA", 35) + A("111.222", 14) + "SP" +
                            A("RUA A 10", 50) + B(71) + "01001000" + B(20) + "OWNER\r\n";
        EXPECT_EQ(arquivo("REMETENT.TXT"), rem + rem + rem);
        // Sender, recipient, house in fourteen digits and the issue date of the dispatch note; the
        // waybill and NF records share this part.
        const QString partes501 = "60123456000170" + S("11222333000181") + "00000000000501" + "20261215";
        // Amounts are in cents and a half is rounded up: the weight 12.345 becomes 1235 and the
        // tax 12.005 becomes 1201. The fiscal code 35 is filled to three digits.
        const QString con501 = cab + partes501 + "10" + "035" + "0000000150050" + "00001235" + Z(13) + "0000000010000" +
                               "0000000001201" + "0000000010000" + "1" + "2" + "00000002" + Z(14) + Z(8) + "0000" +
                               "01001000" + "0" + "69000000" + "0000000150050" + "OWNER";
        const QStringList conhecim = arquivo("CONHECIM.TXT").split("\r\n", Qt::SkipEmptyParts);
        ASSERT_EQ(conhecim.size(), 3);
        EXPECT_EQ(conhecim.at(0), con501);
        EXPECT_EQ(conhecim.at(2), con501);
        EXPECT_EQ(conhecim.at(1).size(), 229);
        // The value of an NF appears twice in its record, in thirteen digits and again in fifteen
        // near the end, so the caller passes both forms of the same amount.
        auto nota = [&](const QString& partes, const char* nf, const char* data, const char* valor13, const char* valor15) {
            return cab + partes + nf + data + "01" + valor13 + Z(13) + "035" + "S" + "123456789" + Z(8) + Z(4) + Z(13) +
                   Z(42) + Z(9) + B(9) + Z(8) + Z(13) + Z(6) + Z(17) + Z(60) + Z(20) + valor15 + Z(30) + Z(14) + "OWNER";
        };
        const QStringList notas = arquivo("NOTA_FIS.TXT").split("\r\n", Qt::SkipEmptyParts);
        // House 501 has two NFs and house 502 has one, and 501 is listed twice: 2 + 1 + 2 = 5.
        ASSERT_EQ(notas.size(), 5);
        EXPECT_EQ(notas.at(0), nota(partes501, "000123456", "20261210", "0000000100025", "000000000100025"))
            << "nine digits: the first six";
        EXPECT_EQ(notas.at(1), nota(partes501, "000000000", "20261211", "0000000050025", "000000000050025"))
            << "letters and a dash: zero";
        // An all-digit number that is short enough is kept whole and filled with zeros to nine.
        EXPECT_EQ(notas.at(2), nota("60123456000170" + S("11222333000181") + "00000000000502" + "20261216", "000004567",
                                    "20261212", "0000000020000", "000000000020000"));
        EXPECT_EQ(notas.at(0).size(), 411);
        EXPECT_EQ(notas.at(3), notas.at(0));
        // The carrier gets a single record however many houses are sent. Its name has an accent,
        // so this comparison also depends on the encoding of the file.
        EXPECT_EQ(arquivo("TRANSPOR.TXT"), "01234567000101" + A("São Paulo", 35) + A("123456789012", 14) + Z(9) + "0" +
                                               Z(15) + B(12) + A("AV. WASHINGTON LUIS, 6817", 50) + B(20) + Z(4) + Z(24) +
                                               "04627005" + "SP" + "OWNER\r\n");
    }
    QTemporaryDir m_pasta;
    QStringList mensagens;
};

TEST_F(ManifestoSuframaTest, ConfereHouse)
{
    TManifestoSuframa m = manifesto();
    // An empty text means the house may be sent; any other text is the message for the clerk.
    // House 503 exists, but its dispatch note has no recipient tax number.
    EXPECT_EQ(m.ConfereHouse(501, 1, "U"), "");
    EXPECT_EQ(m.ConfereHouse(504, 1, "U"), S("House não Encontrado."));
    EXPECT_EQ(m.ConfereHouse(501, 1, "X"), S("House não Encontrado.")) << "another series";
    EXPECT_EQ(m.ConfereHouse(503, 1, "U"), S("CGC do Destinatário em branco. Esse conhecimento não pode ser enviado."));
}

TEST_F(ManifestoSuframaTest, ArquivosNumeroEEmail)
{
    TManifestoSuframa m = manifesto();
    // Asking for the next number does not take it: the sending below still gets 42.
    EXPECT_EQ(m.ProximoManifesto(), 42);
    // The fields are the document group, the series, the houses in the clerk's order, the debit
    // option and the yes/no option that adds a line to the mail. House 501 is repeated to show
    // that duplicates are kept.
    TEnvioSuframa envio{1, "U", {501, 502, 501}, "2 - DESTINATARIO", false};
    const TResultadoSuframa r = m.Envia(envio, 1, m_pasta.path(), kAgora);
    EXPECT_EQ(r.manifesto, 42);
    EXPECT_EQ(r.lote, 8);
    confereArquivos();
    // The houses are recorded in the order listed and with the repetition, one row for each entry.
    EXPECT_EQ(valor("select string_agg(ctrc::text, ',' order by id) from dbo.manifesto_ctrc_suframa where manifesto = 42")
                  .toString(), "501,502,501");
    EXPECT_EQ(valor("select numero_suframa from dbo.getnotadespachosuframa(1, 6602)").toInt(), 42);
    // The setup stores the addresses with a comma between them, and the mail needs a semicolon
    // after each one, the last included.
    EXPECT_EQ(mail("recipient_to"), "suframa@korvelta.example;manaus@korvelta.example;");
    EXPECT_EQ(mail("body"), S("CONFIRMAÇÃO DO ENVIO DO MANIFESTO AS 20/12/2026 08:30:00\n\n"
                              "Conhecimentos : 501,502,501\n\nNúmero do Manifesto : 00000042"))
        << "\"Não\": no C&A line";
    EXPECT_EQ(mensagens.last(), S("Processo concluído."));

    TManifestoSuframa outro = manifesto();
    EXPECT_EQ(outro.Envia({1, "U", {502}, "1 - CREDENCIADO", true}, 1, m_pasta.path(), kAgora).manifesto, 43)
        << "a screen opened before the first sending still takes the next number";
}

TEST_F(ManifestoSuframaTest, RecusasEArquivoNaoGravadoNaoGastaNumero)
{
    TManifestoSuframa m = manifesto();
    // A refused sending does not throw: it returns manifesto 0 and leaves its reason as the last
    // message. Here a house is given but no debit option; the next call is the reverse.
    EXPECT_EQ(m.Envia({1, "U", {501}, "", true}, 1, m_pasta.path(), kAgora).manifesto, 0);
    EXPECT_EQ(mensagens.last(), S("Favor selecionar a opção de debito..."));
    EXPECT_EQ(m.Envia({1, "U", {}, "1 - CREDENCIADO", true}, 1, m_pasta.path(), kAgora).manifesto, 0);
    EXPECT_EQ(mensagens.last(), S("Informe no mínimo 1 Conhecimento para o envio."));

    // A plain file now has the name that the path below uses as a folder, so arquivo/sub cannot be
    // created and the writing has to fail.
    QFile bloqueio(m_pasta.filePath("arquivo"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    EXPECT_THROW(m.Envia({1, "U", {501}, "1 - CREDENCIADO", true}, 1, m_pasta.filePath("arquivo/sub"), kAgora),
                 std::exception);
    // After the failure both counters must stand where the setup left them, manifest 41 and batch
    // 7, with no house recorded. Otherwise the next sending would leave a gap in the numbers.
    EXPECT_EQ(m.ProximoManifesto(), 42) << "no file, no manifest used";
    EXPECT_EQ(valor("select sequencia_lote from dbo.txt_suframa").toInt(), 7);
    EXPECT_EQ(valor("select count(*) from dbo.manifesto_ctrc_suframa").toInt(), 0);
}

// The clerk: the notice, the number shown, a house not found refused, two houses listed (the
// first twice), the series locked, the debit option asked for, "&Enviar"; files and mail.
TEST_F(ManifestoSuframaTest, ClerkEnviaManifesto)
{
    // The output folder is read from this parameter, so it must point to the temporary folder
    // before the clerk sends; the arquivo helper looks for the files there.
    runScript("update dbo.edi_parametro set valor = '" + m_pasta.path() + "' where chave = 'SUFRAMA_PASTA'");
    TFTxtSuframa tela;
    tela.show();
    // Lets the events queued by showing the window run before the notice and the first values are
    // checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(hook.messages().last().startsWith(S("Operação C&A (Manaus)")));
    EXPECT_EQ(tela.Edt_Manifesto->text(), "42");
    EXPECT_EQ(tela.edtGrupoDoc->text(), "1");
    EXPECT_EQ(tela.EdtSerieDoc->currentText(), "U");
    EXPECT_TRUE(tela.RG_CEA_Sim->isChecked());

    // House 504 comes first on purpose of the check below: the three accepted houses raise no
    // message, so the refusal is still the last one after the loop.
    for (const char* house : {"504", "501", "502", "501"}) {
        user::typeText(tela.Edt_Ctrc, house);
        user::click(tela.Button1);
    }
    EXPECT_EQ(hook.messages().last(), S("House não Encontrado."));
    // The refused house is left out and the repeated 501 is kept, which gives three entries. Once
    // houses are listed the series can no longer change, as they were checked under it.
    ASSERT_EQ(tela.List_Ctrc->count(), 3);
    EXPECT_FALSE(tela.EdtSerieDoc->isEnabled());

    user::click(tela.Imprimir);
    EXPECT_EQ(hook.messages().last(), S("Favor selecionar a opção de debito..."));
    // The refusal left no sending behind, so the number 42 is still free for the second try.
    EXPECT_EQ(tela.UltimoEnvio().manifesto, 0);
    // Choosing an option is the only thing changed between the two clicks; the houses listed
    // before the refusal are still there.
    tela.cbx_OpDebito->setCurrentIndex(1);
    user::click(tela.Imprimir);
    EXPECT_EQ(tela.UltimoEnvio().manifesto, 42) << hook.messages().join('|').toStdString();
    EXPECT_EQ(hook.messages().last(), S("Processo concluído."));
    // The screen moves on to the next number after a sending, ready for another manifest.
    EXPECT_EQ(tela.Edt_Manifesto->text(), "43");
    EXPECT_TRUE(tela.Panel_TXT->isHidden());
    // The yes option is checked when the screen opens and was not touched, so the mail has the
    // extra line above the houses.
    EXPECT_TRUE(mail("body").contains(S("\n\nMANIFESTO COM CONHECIMENTOS C&A\nConhecimentos : 501,502,501")));
    EXPECT_TRUE(arquivo("MANIFEST.TXT").startsWith("01234567000101" + S("00000042")));
    // One waybill record for each entry in the list, the repeated house included.
    EXPECT_EQ(arquivo("CONHECIM.TXT").split("\r\n", Qt::SkipEmptyParts).size(), 3);
}

}  // namespace
