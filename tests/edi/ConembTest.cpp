// The CONEMB screen as a clerk uses it, opened from the main menu: shipper and period typed,
// "&Gerar", the file in the CONEMB folder of the working folder, laid out as
// database/edi/PROCEDA.md says.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

#include "app/UMenuOperacional.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "edi/telas/UTxtGerarCONEMB.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

QString Data(const QDate& d)
{
    return d.toString(QStringLiteral("ddMMyyyy"));
}

// Each test starts from three freshly written notes of one shipper, drives the screen through
// abrePeloMenu and then looks at the file, the messages or the history. The database session, the
// dialog hook and the configuration folder come from SessaoTest.
class ConembTelaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        const QDate hoje = QDate::currentDate();
        primeiro = QDate(hoje.year(), hoje.month(), 1);
        // An empty history makes a shipper's first sequence 001 and lets a test expect zero rows
        // after a refused run. The two settings are written back because another test leaves "X"
        // in them.
        adminExecute(
            S("delete from dbo.proceda_historico; delete from dbo.awb_nds; delete from dbo.nota_despacho;"
              "update dbo.edi_parametro set valor = 'KORVELTA CARGAS' where chave = 'EDI_RAZAO_SOCIAL';"
              "update dbo.edi_parametro set valor = '11222333000181' where chave = 'EDI_CNPJ';"));
        // Note 501 has a CTRC and is dated on the first of the month, 502 has only a house number
        // and is dated today, and 503 has no CTRC, house or AWB. The trailer shows that 503 stays
        // out: two documents and 200.00, not three and 210.00.
        adminExecute(
            S("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, serie_doc_fiscal, "
              "  rem_cod_cnpj_cpf, rem_nome, dest_cod_cnpj_cpf, dest_nome, dest_estado, data_emissao, cif_fob, "
              "  quant_tot_pesotaxado, valor_tot_frete_nd, ext_valor_icms, ext_aliq_icms, valor_tot_nota_fiscal, "
              "  quant_tot_volume, ext_cod_ctrc, ext_cod_house, ext_cod_awb) values "
              " (1, 501, 'SAO', '1', '44555666000177', 'Exportadora Ávila', '12345678000195', 'Loja Centro', 'MG', "
              "  :d1, 'C', 12.5, 150.75, 18.09, 12, 3000, 3, 7001, null, '95712345675'),"
              " (1, 502, 'SAO', '1', '44555666000177', 'Exportadora Ávila', '98765432000110', 'Mercado Sul', 'RS', "
              "  :d2, 'F', 1, 49.25, 0, 0, 100, 1, null, 'H-123', null),"
              " (1, 503, 'SAO', '1', '44555666000177', 'Exportadora Ávila', '98765432000110', 'Sem Conhecimento', "
              "  'RS', :d2, 'F', 1, 10, 0, 0, 100, 1, null, null, null)"),
            {QDateTime(primeiro, QTime(9, 0)), QDateTime(QDate::currentDate(), QTime(23, 0)),
             QDateTime(QDate::currentDate(), QTime(23, 0))});
    }

    // Opens the screen from the main menu; `preenche` plays the clerk on it.
    void abrePeloMenu(const std::function<void(TFTxtGerarCONEMB&)>& preenche)
    {
        TFMenuOperacional menu;
        // The answer is queued before the menu item is triggered, since that is what opens the
        // screen. BtnSair is clicked after the clerk's steps, so preenche must leave the screen
        // open.
        hook.answerDialog(S("TFTxtGerarCONEMB"), [&](QWidget& janela) {
            auto& tela = dynamic_cast<TFTxtGerarCONEMB&>(janela);
            preenche(tela);
            user::click(tela.BtnSair);
            return 0;
        });
        QAction* item = menu.ItemDoMenu(S("CONEMB1"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        user::processEvents();
        // An answer still waiting would mean that the screen never opened and no step of preenche
        // ran.
        EXPECT_EQ(hook.pendingAnswers(), 0);
    }

    // The period box takes the two dates as the screen keeps them (ddmmyyyy twice).
    void digita(TFTxtGerarCONEMB& tela, const QString& cnpj, const QDate& inicio, const QDate& fim)
    {
        user::typeText(tela.EdtCNPJ, cnpj);
        tela.EdtPeriodo->setValue(Data(inicio) + Data(fim));
    }

    // QDir gives an empty list for a folder that does not exist, so this also serves runs that
    // wrote nothing.
    QStringList arquivos() { return QDir(PastaSistemaTeste() + S("/CONEMB")).entryList(QDir::Files); }
    QString PastaSistemaTeste() { return m_config.path(); }

    QDate primeiro;
};

TEST_F(ConembTelaTest, ClerkWritesTheShippersConembFromTheMenu)
{
    QString caminho;
    abrePeloMenu([&](TFTxtGerarCONEMB& tela) {
        EXPECT_EQ(tela.EdtPeriodo->value(), Data(primeiro) + Data(QDate::currentDate()));
        user::typeText(tela.EdtCNPJ, S("44555666000177"));
        user::click(tela.BtnGerar);
        caminho = tela.UltimoArquivo();
        EXPECT_TRUE(tela.mmLog->toPlainText().contains(S("Arquivo Gerado com Sucesso")));
    });
    ASSERT_EQ(arquivos().size(), 1);
    EXPECT_TRUE(arquivos()[0].startsWith(S("KORVCONEMB")));
    EXPECT_TRUE(arquivos()[0].endsWith(S(".TXT")));
    EXPECT_EQ(hook.messages(), QStringList{S("Arquivo Gerado com Sucesso\n") + QDir::toNativeSeparators(caminho)});

    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // Splitting at the line feed leaves the carriage return on each record, hence the "\r" in the
    // expected lines and the size of 171 for a record of 170 characters.
    const QList<QByteArray> linhas = arquivo.readAll().split('\n');
    ASSERT_EQ(linhas.size(), 7);  // six lines and the end of the last
    // The run's clock is read from the file itself. It comes after a record type of 3 characters
    // and two names of 35, so it starts at 73. The identifiers built from it drop the year.
    const QByteArray momento = linhas[0].mid(73, 10);  // ddmmyy hhmi of the run
    const QByteArray ddmmhhmi = momento.left(4) + momento.mid(6, 4);
    const QByteArray brancos75(75, ' ');
    // \xC1 is the single Latin-1 byte of "Á"; as UTF-8 it would take two bytes and shift the
    // fields after it.
    EXPECT_EQ(linhas[0], "000KORVELTA CARGAS                    Exportadora \xC1vila                  " + momento + "CON" +
                             ddmmhhmi + "1" + brancos75 + "\r");
    EXPECT_EQ(linhas[1], "320CONHE" + ddmmhhmi + "1" + QByteArray(153, ' ') + "\r");
    EXPECT_EQ(linhas[2], "32111222333000181KORVELTA CARGAS                         " + QByteArray(113, ' ') + "\r");
    const QByteArray d1 = Data(primeiro).toLatin1();
    const QByteArray d2 = Data(QDate::currentDate()).toLatin1();
    // Amounts are zero-filled with two implied decimals: 12.5 kg is 0001250, the freight of 150.75
    // is 000000000015075, the ICMS rate of 12 is 1200 and the goods value of 3000 is
    // 000000000300000. The three volumes close the record as 00003.
    const QByteArray ctrc = "322SAO       1    000000007001" + d1 + "C0001250000000000015075000000000001809" +
                            "1200000000000300000" + "4455566600017712345678000195" +
                            "Loja Centro                             MG00003\r";
    // Without a CTRC the house number identifies the document: "H-123" keeps only its digits,
    // zero-filled to twelve.
    const QByteArray house = "322SAO       1    000000000123" + d2 + "F0000100000000000004925000000000000000" +
                             "0000000000000010000" + "4455566600017798765432000110" +
                             "Mercado Sul                             RS00001\r";
    // On the first day of a month both notes fall on the same day and either order is accepted:
    // this line then compares the record with itself, and the two checks below look for each
    // record in both places.
    EXPECT_EQ(linhas[3], primeiro == QDate::currentDate() ? linhas[3] : ctrc);
    EXPECT_EQ(linhas[3].size(), 171);
    EXPECT_TRUE(linhas[3] == ctrc || linhas[4] == ctrc);
    EXPECT_TRUE(linhas[3] == house || linhas[4] == house);
    // The trailer counts the 322 records, 000002, and adds up their freight: 150.75 + 49.25 =
    // 200.00.
    EXPECT_EQ(linhas[5], "323000002000000000020000" + QByteArray(146, ' ') + "\r");
    EXPECT_EQ(linhas[6], "");
}

TEST_F(ConembTelaTest, DhlOtmFfmNamesTheFirstFileOfAShipperWith001)
{
    abrePeloMenu([&](TFTxtGerarCONEMB& tela) {
        user::typeText(tela.EdtCNPJ, S("44555666000177"));
        user::click(tela.ckOTMFFM);
        user::click(tela.BtnGerar);
    });
    ASSERT_EQ(arquivos().size(), 1);
    EXPECT_TRUE(arquivos()[0].startsWith(S("CO")));
    EXPECT_TRUE(arquivos()[0].endsWith(S("001.TXT"))) << arquivos()[0].toStdString();
    EXPECT_EQ(arquivos()[0].size(), 2 + 12 + 3 + 4);
    QFile arquivo(PastaSistemaTeste() + S("/CONEMB/") + arquivos()[0]);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // The size includes the carriage return, so this record is 28 characters longer than the
    // standard one.
    EXPECT_EQ(arquivo.readAll().split('\n')[3].size(), 199);  // the DHL record carries AWB and note

    // The name keeps three digits of the sequence: the run after 999 is named with 100.
    adminExecute(S("insert into dbo.proceda_historico (cod_cnpj_cpf, tp_proceda, seq) values ('44555666000177', 'CONEMB', 999)"));
    // Removed so that the single file counted below is the one of the second run.
    QFile::remove(arquivo.fileName());
    abrePeloMenu([&](TFTxtGerarCONEMB& tela) {
        user::typeText(tela.EdtCNPJ, S("44555666000177"));
        user::click(tela.ckOTMFFM);
        user::click(tela.BtnGerar);
    });
    ASSERT_EQ(arquivos().size(), 1);
    // 1000 follows 999 and is cut to its first three digits, so the name keeps its length.
    EXPECT_TRUE(arquivos()[0].endsWith(S("100.TXT"))) << arquivos()[0].toStdString();
    EXPECT_EQ(arquivos()[0].size(), 2 + 12 + 3 + 4);
}

// The headers need the forwarder's name and tax id: a blank one is refused before anything is
// written. The period ends at 23:59 of its last day.
TEST_F(ConembTelaTest, BlankForwarderSettingsAreRefusedAndThePeriodEndsAt2359)
{
    for (const char* chave : {"EDI_RAZAO_SOCIAL", "EDI_CNPJ"}) {
        SCOPED_TRACE(chave);
        // Forgets the messages of the previous pass, because each pass expects exactly one.
        hook.clear();
        adminExecute(S("update dbo.edi_parametro set valor = ' ' where chave = :c"), {S(chave)});
        abrePeloMenu([&](TFTxtGerarCONEMB& tela) {
            user::typeText(tela.EdtCNPJ, S("44555666000177"));
            user::click(tela.BtnGerar);
            EXPECT_TRUE(tela.BtnGerar->isEnabled());
        });
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_TRUE(hook.messages()[0].startsWith(S("Arquivo não gerado: preencha "))) << hook.messages()[0].toStdString();
        EXPECT_TRUE(hook.messages()[0].contains(S("(") + S(chave) + S(")"))) << hook.messages()[0].toStdString();
        EXPECT_TRUE(arquivos().isEmpty());
        // A refused run leaves no history row, so it uses up no sequence number.
        EXPECT_EQ(valor(S("select count(*) from dbo.proceda_historico")).toInt(), 0);
        // Any filled value will do; left blank, this setting could get the next pass refused in
        // place of the one under test.
        adminExecute(S("update dbo.edi_parametro set valor = 'X' where chave = :c"), {S(chave)});
    }

    // Moves 502 half a minute past the end of the period. Note 501 stays inside it, so a file is
    // still written and can be opened.
    adminExecute(S("update dbo.nota_despacho set data_emissao = :d where numero_nd = 502"),
                 {QDateTime(QDate::currentDate(), QTime(23, 59, 30))});
    QString caminho;
    abrePeloMenu([&](TFTxtGerarCONEMB& tela) {
        user::typeText(tela.EdtCNPJ, S("44555666000177"));
        user::click(tela.BtnGerar);
        caminho = tela.UltimoArquivo();
    });
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_FALSE(arquivo.readAll().contains("Mercado Sul")) << "a note of 23:59:30 is after the period";
}

// A weight of three decimals is rounded to the field's two; a value no field can hold leaves its
// document out, in the log the screen shows, and the rest of the file is written. A note of a
// prefix's series (nine digits and more) is written: the standard record does not carry its number.
TEST_F(ConembTelaTest, ValuesRoundedToTheirFieldAndOverRangeDocumentsLogged)
{
    // The 100000 volumes of note 502 are one more than five digits can hold.
    adminExecute(S("update dbo.nota_despacho set quant_tot_pesotaxado = 12.345, numero_nd = 300000501 "
                   "where numero_nd = 501;"
                   "update dbo.nota_despacho set quant_tot_volume = 100000 where numero_nd = 502;"));
    QString caminho;
    QString log;
    abrePeloMenu([&](TFTxtGerarCONEMB& tela) {
        user::typeText(tela.EdtCNPJ, S("44555666000177"));
        user::click(tela.BtnGerar);
        caminho = tela.UltimoArquivo();
        log = tela.mmLog->toPlainText();
    });
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = arquivo.readAll().split('\n');
    ASSERT_EQ(linhas.size(), 6);  // 000, 320, 321, one 322, 323 and the end of the last
    // 12.345 becomes 12.35, the half rounded up. The weight starts at 39, after fields of 3, 10,
    // 5, 12, 8 and 1 characters.
    EXPECT_EQ(linhas[3].mid(39, 7), "0001235") << "12,345 kg in a field of two decimals";
    // The trailer agrees with what was written: one document and 150.75, without the 49.25 of the
    // note left out.
    EXPECT_EQ(linhas[4].left(24), "323000001000000000015075");
    EXPECT_TRUE(log.contains(S("Log de Erros na geração de arquivo CONEMB"))) << log.toStdString();
    EXPECT_TRUE(log.contains(S("1-502 Volumes 100000 não cabem em 5 dígitos."))) << log.toStdString();
    ASSERT_EQ(hook.messages().size(), 2);
    EXPECT_EQ(hook.messages()[0], S("1-502 Volumes 100000 não cabem em 5 dígitos."));
}

TEST_F(ConembTelaTest, RefusedPeriodsAndEmptyRunsWriteNothing)
{
    // Four clicks on one open screen, each stopped for a different reason, so the four messages
    // must come in the order of the clicks.
    abrePeloMenu([&](TFTxtGerarCONEMB& tela) {
        const QDate hoje = QDate::currentDate();
        user::click(tela.BtnGerar);
        // A period may not end after today, even by one day.
        digita(tela, S("44555666000177"), hoje, hoje.addDays(1));
        user::click(tela.BtnGerar);
        EXPECT_EQ(tela.StatusBar->currentMessage(), S("Erro."));
        user::clearText(tela.EdtCNPJ);
        digita(tela, S("44555666000177"), hoje, hoje.addDays(-1));
        user::click(tela.BtnGerar);
        user::clearText(tela.EdtCNPJ);
        // The period is valid this time but no note belongs to this shipper, so the run passes the
        // checks and finds nothing to write.
        digita(tela, S("00000000000000"), hoje, hoje);
        user::click(tela.BtnGerar);
        EXPECT_TRUE(tela.UltimoArquivo().isEmpty());
        EXPECT_TRUE(tela.BtnGerar->isEnabled());
    });
    EXPECT_EQ(hook.messages(), (QStringList{S("Informe o Expedidor a exportar"), S("Período Final esta com divergência "),
                                            S("Período esta com divergência "), S("Nenhum registro encontrado!")}));
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(valor(S("select count(*) from dbo.proceda_historico")).toInt(), 0);
}

}  // namespace
