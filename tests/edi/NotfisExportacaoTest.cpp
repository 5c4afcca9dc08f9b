// The NOTFIS files the forwarder writes: per air waybill byte for byte and read back into the
// same NFs, the picks of two screens kept apart with the typed volumes winning, the checks and
// the carrier question of the screen, and the Simpress OCOREN and NOTFIS of a client and period.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "FuncaoGlobal/UPastaSistema.h"
#include "edi/UArquivoEDI.h"
#include "edi/UExportacaoNotfisAWB.h"
#include "edi/ULeitorNotfis.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "edi/telas/UTXTGeraArquivoSimpress.h"
#include "edi/telas/UTXTGeraNOTFIS.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// The last argument of leftJustified cuts text longer than the width, so the result is exactly
// largura characters either way. T("SP", 9) is SP plus seven blanks. The expected lines rely on
// this to keep their columns.
QString T(const QString& texto, int largura)
{
    return texto.leftJustified(largura, QLatin1Char(' '), true);
}

// A numeric field of n digits whose value is zero.
QString Z(int n)
{
    return QString(n, QLatin1Char('0'));
}

// Gives the tests the same small set of waybills, notes and NFs, plus helpers that look at a
// written file as raw bytes, as lines, or through the NOTFIS reader.
class NotfisExportacaoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        // Waybill 11110001 carries notes 9201 (two NFs) and 9202 (one NF), 11110002 carries 9203
        // (one NF), and 11110003 carries none. The first two are dated relative to today so that a
        // period ending today keeps finding them. 9201 has nearly every column filled, while 9202
        // leaves most address and cargo columns null to exercise the blanks.
        runScript(QStringLiteral(
            "delete from tempdb.auxawb; delete from dbo.oen_historico; delete from dbo.awb_nds;"
            "delete from dbo.awb where awb like '1111000_';"
            "delete from dbo.faturaitem; delete from dbo.historico_carga; delete from dbo.nota_despacho;"
            "update dbo.edi_parametro set valor = 'KORVELTA CARGAS' where chave = 'EDI_RAZAO_SOCIAL';"
            "update dbo.edi_parametro set valor = '01234567000101' where chave = 'EDI_CNPJ';"
            "insert into dbo.awb (awb, sig_transportadora, data_awb, tp_awb) values "
            " ('11110001', 'CAN', localtimestamp - interval '2 days', 'R'),"
            " ('11110002', 'CAN', localtimestamp - interval '5 days', 'R'),"
            " ('11110003', 'CAN', '2026-01-10 10:00', 'A');"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, serie_doc_fiscal, "
            "  data_emissao, status, tipo_tabela, ext_cod_ctrc, rem_cod_cnpj_cpf, rem_nome, rem_insest, rem_endereco_log, "
            "  rem_endereco, rem_endereco_nr, rem_cidade, rem_estado, rem_cep, dest_cod_cnpj_cpf, dest_nome, "
            "  dest_insest, dest_endereco_log, dest_endereco, dest_endereco_nr, dest_bairro, dest_cidade, dest_estado, "
            "  dest_cep, dest_fone, cif_fob, conteudo, embalagem, quant_tot_volume, quant_tot_pesoreal, "
            "  quant_tot_pesocubado, valor_tot_nota_fiscal, tarifa_valor, advalorem_valor, entrega_valor, "
            "  outros_valor, suframa_valor, ext_valor_icms, ext_aliq_icms, valor_tot_frete_nd) values "
            " (1, 9201, 'SAO', '1', '2026-01-09 10:00', 'E', 'A', 91001, '33987654000100', 'Campineira', 'ISENTO', "
            "  'RUA', 'DAS AMOREIRAS', '45', 'CAMPINAS', 'SP', '13010000', '11222333000181', 'Acme', '123', 'RUA', "
            "  'DAS INDUSTRIAS', '1500', 'JARDIM', 'SAO PAULO', 'SP', '04500000', '1155551000', 'C', 'Pecas', 'Caixa', "
            "  5, 12.5, 20, 150.75, 80, 1.5, 3, 0, 0, 10.2, 12, 100.7),"
            " (1, 9202, 'SAO', '1', '2026-01-09 11:00', 'E', 'R', null, '60123456000170', 'Banco', null, null, "
            "  null, null, 'SAO PAULO', 'SP', null, '12345678909', 'Jose', null, null, null, null, null, "
            "  'RIO DE JANEIRO', 'RJ', null, null, 'F', null, null, 4, 2, 2, 30, 10, 0, 0, 0, 0, 0, 0, 10),"
            " (1, 9203, 'SAO', '1', '2026-01-09 12:00', 'E', 'A', 91003, '33987654000100', 'Campineira', null, null, "
            "  null, null, 'CAMPINAS', 'SP', null, '11222333000181', 'Acme', null, null, null, null, null, "
            "  'SAO PAULO', 'SP', null, null, 'C', null, null, 1, 1, 1, 5, 1, 0, 0, 0, 0, 0, 0, 1);"
            "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, "
            "  numero_notafiscal, data_notafiscal, valor_notafiscal, serie_nf, qt_volumes, cd_danfe) values "
            " (1, 9201, 1, '123456', '2026-01-08', 100.25, '1', 3, '35260111222333000181550010001234561000012345'),"
            " (1, 9201, 2, '77', '2026-01-08', 50.5, '2', 2, null),"
            " (1, 9202, 1, '12345678', '2026-01-07', 30, '', null, null),"
            " (1, 9203, 1, '5', '2026-01-07', 5, '1', 1, null);"
            "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) values "
            " ('11110001', 'CAN', 1, 9201), ('11110001', 'CAN', 1, 9202), ('11110002', 'CAN', 1, 9203);"));
    }
    // Opened without text mode, so the CR LF pairs reach the tests as written. A file that can't
    // be opened gives an empty array, which then shows up as a failed count or comparison.
    static QByteArray conteudo(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Latin-1 turns each byte into one character, so a column in the string is the same column in
    // the file. Skipping empty parts drops the piece after the final CR LF, but it would also hide
    // a blank line in the middle.
    static QStringList linhas(const QString& caminho)
    {
        return QString::fromLatin1(conteudo(caminho)).split("\r\n", Qt::SkipEmptyParts);
    }
    // The NF numbers and volumes read back by the NOTFIS reader, group by group.
    static QStringList notasLidas(const QString& caminho)
    {
        const TArquivoNotfis arquivo = LeArquivoNotfis(conteudo(caminho), {}, {});
        QStringList lidas;
        for (const TExpedidorNotfis& e : arquivo.expedidores)
            for (const TGrupoNotfis& g : e.grupos)
                for (const TNotaFiscalNotfis& nf : g.notas)
                    lidas << e.cnpj + " " + g.destinatario.cnpjCpf + " " + nf.campo[NF::Serie] + "/" +
                                 nf.campo[NF::Numero] + " vol " + nf.campo[NF::Volumes];
        return lidas;
    }
};

TEST_F(NotfisExportacaoTest, AwbFileByteForByteReadsBackIntoTheSameNFs)
{
    // The file holds two header lines, then six lines for the shipper with two NFs and five for
    // the shipper with one, which makes the 13 asserted below.
    TExportacaoNotfisAWB e(main());
    // The clock is pinned because both the file and its folder are named after it: 18/12/2026
    // 09:05 becomes 181220260905.
    e.agora = QDateTime(QDate(2026, 12, 18), QTime(9, 5));
    // The carrier is given in lower case on purpose, and its waybill must still be found. The last
    // argument chooses the source: false exports by waybill or period, true exports the picks
    // added beforehand.
    const QString caminho = e.Gera("11110001", "can", "", "", 1, "OPERADOR", false);
    ASSERT_FALSE(caminho.isEmpty());
    EXPECT_EQ(QFileInfo(caminho).fileName(), "COT181220260905.TXT");
    EXPECT_EQ(QFileInfo(caminho).dir().dirName(), "181220260905");
    const QStringList l = linhas(caminho);
    ASSERT_EQ(l.size(), 13);
    // 73 is 3 + 35 + 35, the record code and the two names. What follows on the line is not
    // compared.
    EXPECT_EQ(l[0].left(73), "000" + T("KORVELTA CARGAS", 35) + T("CIA AEREA NACIONAL DEMONSTRACAO", 35));
    EXPECT_EQ(l[1].left(8), "310NOTFI");
    // Shippers in the order of their tax ids.
    EXPECT_EQ(l[2], "311" + QString("33987654000100") + T("ISENTO", 15) + T("RUA DAS AMOREIRAS 45", 40) +
                        T("CAMPINAS", 35) + T("13010000", 9) + T("SP", 9) + l[2].mid(125, 8) + T("CAMPINEIRA", 40) +
                        T("", 67));
    EXPECT_EQ(l[3], "312" + T("ACME", 40) + "11222333000181" + T("123", 15) + T("RUA DAS INDUSTRIAS 1500", 40) +
                        T("JARDIM", 20) + T("SAO PAULO", 35) + T("04500000", 9) + T("", 9) + T("SP", 9) + T("", 4) +
                        T("1155551000", 35) + "1" + T("", 6));
    // Amounts have no decimal point, the last two digits being the decimals: 3 volumes are
    // 0000300, the weight 12.5 is 0001250 and the value 100.25 ends in 10025. The volumes and the
    // value belong to this NF, but the weight, the charges and the 100.70 total are those of the
    // whole note 9201.
    EXPECT_EQ(l[4], "313" + T("9201", 15) + T("", 7) + "211C" + T("1", 3) + "00123456" + "08012026" +
                        T("PECAS", 15) + T("CAIXA", 15) + "0000300" + "000000000010025" + "0001250" + Z(5) + "SN" +
                        Z(15) + Z(15) + T("", 7) + "N" + "000000000008000" + "000000000000150" + Z(15) +
                        "000000000010070" + "I" + "000000001020" + Z(12) + "N" +
                        "35260111222333000181550010001234561000012345");
    // Columns count from 0. The series starts at 29 and takes 3, the NF number takes the next 8,
    // the volumes start at 78 and the weight at 100, 7 digits each. As the first NF already told
    // the note's 12.5 of weight, repeating it here would double the sum.
    EXPECT_EQ(l[5].mid(29, 11), T("2", 3) + "00000077");
    EXPECT_EQ(l[5].mid(78, 7) + l[5].mid(100, 7), "0000200" + Z(7));  // its own volumes, no weight
    // Note 9201 is marked C, so the payer on this line is the shipper.
    EXPECT_EQ(l[6], "317" + T("CAMPINEIRA", 40) + "33987654000100" + T("", 183));
    // The note's totals in twelve fields of 15 digits. 15075 is the 150.75 of both NFs together,
    // 100.25 + 50.50. Near the end come the series and the number 91001 filled with zeros to nine
    // digits.
    EXPECT_EQ(l[7], "319" + QString("000000000001250") + "000000000002000" + "000000000015075" + "000000000008000" +
                        "000000000000150" + "000000000000300" + Z(15) + Z(15) + Z(15) + "000000000001020" +
                        "000000000001200" + "000000000010070" + T("", 32) + T("1", 3) + "000091001" + T("", 13));
    EXPECT_EQ(l[8].left(17), "311" + QString("60123456000170"));
    // A road note whose NF has no count of its own tells the note's; its payer is the recipient.
    EXPECT_EQ(l[10].mid(25, 4) + l[10].mid(78, 7), "111F0000400");
    // An 11-digit tax id is filled with blanks on the right up to 14, not with zeros on the left.
    EXPECT_EQ(l[11].left(57), "317" + T("JOSE", 40) + T("12345678909", 14));
    for (int i : {0, 1, 2, 3, 6, 7})
        EXPECT_EQ(l[i].size(), 240) << i;
    // The NF line is longer than the others: 238 columns of fields plus the 44 digits of the
    // access key.
    EXPECT_EQ(l[4].size(), 282);

    // The reader returns seven digits of the NF number, so 00123456 comes back as 0123456 and
    // 12345678 loses its first digit. The volumes come back without their two decimals, 0000300 as
    // 00003.
    EXPECT_EQ(notasLidas(caminho),
              (QStringList{"33987654000100 11222333000181 1/0123456 vol 00003", "33987654000100 11222333000181 2/0000077 vol 00002",
                           "60123456000170 12345678909 /2345678 vol 00004"}));
}

// Two screens on one connection keep their own picks; a count typed for a waybill goes on its
// first NF and the waybill's other NFs tell 0; picking a waybill twice counts it once.
TEST_F(NotfisExportacaoTest, PicksOfTwoScreensStayApartAndTheTypedVolumesWin)
{
    TExportacaoNotfisAWB primeira(main());
    TExportacaoNotfisAWB segunda(main());
    // The second call for the same waybill replaces the typed count: the file must tell 10,
    // neither 7 nor 17. The -1 given to the other screen stands for no typed count, so its NF
    // keeps its own volume of 1.
    primeira.Adiciona("CAN", "11110001", 7);
    primeira.Adiciona("CAN", "11110001", 10);
    segunda.Adiciona("CAN", "11110002", -1);
    // The clocks differ by a minute because the name goes no finer than that; with equal clocks
    // the second export would be refused.
    primeira.agora = QDateTime(QDate(2026, 12, 18), QTime(9, 5));
    segunda.agora = QDateTime(QDate(2026, 12, 18), QTime(9, 6));
    const QString a = primeira.Gera({}, "CAN", {}, {}, 1, "OPERADOR", true);
    const QString b = segunda.Gera({}, "CAN", {}, {}, 1, "OPERADOR", true);
    // The typed 10 covers the whole waybill, not each note: the NF of 9202 also tells 0, though
    // its note has 4 volumes.
    EXPECT_EQ(notasLidas(a), (QStringList{"33987654000100 11222333000181 1/0123456 vol 00010",
                                          "33987654000100 11222333000181 2/0000077 vol 00000",
                                          "60123456000170 12345678909 /2345678 vol 00000"}));
    EXPECT_EQ(notasLidas(b), QStringList{"33987654000100 11222333000181 1/0000005 vol 00001"});
    EXPECT_EQ(main().queryValue("select count(*) from tempdb.auxawb").toInt(), 0);  // dropped by the exports

    // The same minute never replaces a file.
    TExportacaoNotfisAWB terceira(main());
    terceira.agora = primeira.agora;
    EXPECT_THROW(terceira.Gera("11110001", "CAN", {}, {}, 1, "OPERADOR", false), EArquivoExistente);
    // The refused export left the first file with its three NF lines. The CR LF in the pattern
    // ties 313 to the start of a line, so the same digits inside a field don't count.
    EXPECT_EQ(conteudo(a).count("\r\n313"), 3);
}

TEST_F(NotfisExportacaoTest, PeriodOfTheCarriersWaybillsAndItsRefusals)
{
    TExportacaoNotfisAWB e(main());
    const QString hoje = QDate::currentDate().toString("dd/MM/yyyy");
    // Six days back takes in both waybills, dated two and five days ago: three NFs of the first
    // and one of the second make four.
    const QString caminho =
        e.Gera({}, "CAN", QDate::currentDate().addDays(-6).toString("dd/MM/yyyy"), hoje, 1, "OPERADOR", false);
    EXPECT_EQ(notasLidas(caminho).size(), 4);
    // A period without waybills is no error and returns an empty path, whereas a date that doesn't
    // exist, such as 31/02, throws.
    EXPECT_TRUE(e.Gera({}, "CAN", "01/01/2020", "02/01/2020", 1, "OPERADOR", false).isEmpty());
    EXPECT_THROW(e.Gera({}, "CAN", "31/02/2026", hoje, 1, "OPERADOR", false), std::exception);
}

TEST_F(NotfisExportacaoTest, ClerkPicksRequisitionsOnTheScreen)
{
    // The answer is registered before the screen is created because the carrier question comes up
    // while it opens. It is typed in lower case and must reach the field as CAN.
    hook.answerDialog("InputBox", [](QWidget& janela) {
        static_cast<QInputDialog&>(janela).setTextValue("can");
        return int(QDialog::Accepted);
    });
    auto* tela = new TFTXTGeraNOTFIS;
    tela->show();
    EXPECT_EQ(tela->EdtTransp->text(), "CAN");
    EXPECT_EQ(tela->GroupBox2->title(), QString::fromUtf8("Requisições - CAN"));
    ASSERT_EQ(tela->QryRequisicao->recordCount(), 2);  // the airline AWB is no requisition

    // The checks of the export by waybill or period.
    tela->EdtIni->setText("01/01/2026");
    // A start date without an end date doesn't count as a period, so with the waybill empty too
    // the first message is due. The next click has a waybill but no carrier and gets the second.
    user::click(tela->Btn_Enviar);
    tela->EdtAWB->setText("11110001");
    tela->EdtTransp->clear();
    user::click(tela->Btn_Enviar);
    EXPECT_EQ(hook.messages(), (QStringList{QString::fromUtf8("O campo do AWB ou os campos de período devem estar preenchidos!"),
                                            "O campo da Transportadora deve estar preenchido!"}));

    // The box now asks for the volumes of the pick. Accepting it empty still adds the requisition.
    hook.answerDialog("InputBox", [](QWidget& janela) {
        static_cast<QInputDialog&>(janela).setTextValue("");
        return int(QDialog::Accepted);
    });
    user::pickGridRow(tela->DBRequisicao, 0);
    user::click(tela->btnAdd);
    ASSERT_EQ(tela->QryArquivo->recordCount(), 1);
    // The picks are exported although the carrier field was cleared above.
    user::click(tela->BitBtn1);
    EXPECT_FALSE(tela->UltimoArquivo().isEmpty());
    EXPECT_TRUE(hook.messages().last().startsWith(QString::fromUtf8("Arquivo(s) Gerado(s) com Sucesso no diretório ")));
    EXPECT_EQ(tela->QryArquivo->recordCount(), 0);
    tela->close();

    // Cancelling the carrier question hides the picks; the export by waybill still works.
    hook.answerDialog("InputBox", [](QWidget&) { return int(QDialog::Rejected); });
    auto* outra = new TFTXTGeraNOTFIS;
    outra->show();
    // A child of a window not yet shown reports itself invisible too, so this check means
    // something only after show().
    EXPECT_FALSE(outra->GroupBox2->isVisible());
    EXPECT_FALSE(outra->GroupBox3->isVisible());
    outra->EdtTransp->setText("CAN");
    outra->EdtAWB->setText("11110002");
    // The pinned minute makes the second click below land on the same name however long the test
    // takes.
    outra->Exportacao().agora = QDateTime(QDate(2026, 12, 18), QTime(9, 7));
    user::click(outra->Btn_Enviar);
    EXPECT_EQ(notasLidas(outra->UltimoArquivo()).size(), 1) << hook.messages().join("|").toStdString();
    // A second export within the minute is refused, the first file kept.
    hook.clear();
    user::click(outra->Btn_Enviar);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages()[0].contains(QString::fromUtf8("próximo minuto")));
    outra->close();
}

TEST_F(NotfisExportacaoTest, SimpressFilesOfAClientAndPeriod)
{
    auto* tela = new TFTXTGeraArquivoSimpress;
    tela->show();
    user::click(tela->Btn_Enviar);
    EXPECT_EQ(hook.messages(), QStringList{"Os campos de CNPJ e Período devem estar preenchidos!"});

    tela->EdtCNPJ->setText("33987654000100");
    tela->EdtPeriodoInicial->setText("01/01/2026");
    tela->EdtPeriodoFinal->setText("09/01/2026");
    tela->RGTipoNotfis->setChecked(true);
    user::click(tela->Btn_Enviar);
    // Kept in a variable of its own because later exports on this screen change what UltimoArquivo
    // returns.
    const TArquivoSimpress notfis = tela->UltimoArquivo();
    ASSERT_FALSE(notfis.caminho.isEmpty()) << hook.messages().join("|").toStdString();
    EXPECT_TRUE(QFileInfo(notfis.caminho).fileName().startsWith("NOT"));
    // Dropping the three letters NOT from the base name leaves the stamp, which is also the name
    // of the folder.
    EXPECT_EQ(QFileInfo(notfis.caminho).dir().dirName(), QFileInfo(notfis.caminho).completeBaseName().mid(3));
    // Two NFs of 9201 and one of 9203. Note 9202 has another shipper and is marked F, so it stays
    // out. The period ends on the very day these notes were issued.
    EXPECT_EQ(notasLidas(notfis.caminho).size(), 3);  // the client pays 9201 and 9203 ("C")

    // No note in the period: told, and no folder is left behind.
    const int pastas = QDir(CaminhoPastaSistema("NOTFIS")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    tela->EdtPeriodoInicial->setText("01/01/2020");
    tela->EdtPeriodoFinal->setText("02/01/2020");
    hook.clear();
    user::click(tela->Btn_Enviar);
    EXPECT_EQ(hook.messages(), (QStringList{"Arquivo sendo gerado. Por favor aguarde!", "Nenhum registro encontrado!"}));
    // The folder count was taken before the empty search, so folders left by earlier exports don't
    // disturb the comparison.
    EXPECT_EQ(QDir(CaminhoPastaSistema("NOTFIS")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), pastas);

    // The OCOREN of the client's delivered notes, with or without the Messenger box.
    runScript("update dbo.nota_despacho set ext_data_entrega_realizada = '2026-01-09 15:00', ext_recebedor = 'ana' "
              "where numero_nd = 9201");
    tela->EdtPeriodoInicial->setText("01/01/2026");
    tela->EdtPeriodoFinal->setText("09/01/2026");
    tela->RGTipoOcoren->setChecked(true);
    // The box must not change which occurrences are written, so both passes expect the same count.
    for (bool messenger : {false, true}) {
        tela->CBMessenger->setChecked(messenger);
        QTest::qWait(1000);  // a second apart: its own stamp
        user::click(tela->Btn_Enviar);
        const QString ocoren = tela->UltimoArquivo().caminho;
        ASSERT_TRUE(QFileInfo(ocoren).fileName().startsWith("OCOREN")) << ocoren.toStdString();
        // One 342 line for each NF of 9201, the one note given a delivery date. 9203 belongs to
        // the same client but has none, so it adds nothing.
        EXPECT_EQ(conteudo(ocoren).count("\r\n342"), 2);
    }
    tela->close();
}

}  // namespace
