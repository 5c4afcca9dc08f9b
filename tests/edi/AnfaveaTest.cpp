// The car-maker's ANFAVEA files: which notes each selection chooses and why a note gets no file,
// one file byte for byte, the upload into "/env/" in active mode and ASCII, and the clerk's path
// on the screen with its settings kept for the next opening.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "FuncaoGlobal/UPastaSistema.h"
#include "edi/UExportacaoAnfavea.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "dispatch/telas/UPesqComplexaNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "edi/telas/UTXTGerarAnfavea.h"
#include "forms/UPesqComplexa.h"
#include "platform/net/Ftp.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/edi/ServidorFtpTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Gives a field its exact width: short text is filled with blanks on the right and long text is
// cut. T("1", 5) is "1" and four blanks, while the recipient's name at 25 becomes "ACME
// COMPONENTES ELETRONI".
QString T(const QString& texto, int largura)
{
    return texto.leftJustified(largura, QLatin1Char(' '), true);
}

// Gives the tests below one common set of seven notes, so the expected numbers in them all depend
// on the script in SetUp. A note added or changed there can shift the counts of several tests.
class AnfaveaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        RegistraFormsDespacho();
        // One note per situation: 9101 is complete and paid by the sender (C), 9102 is paid by the
        // recipient (F), 9103 is paid by a third party (T) and has a house number in place of a
        // CTRC, 9104 lacks the sender's CNPJ, 9105 the recipient's, 9106 has neither document
        // number, and 9107 falls in November, before the period. Each gets the invoice numbered
        // numero_nd less 9000, and 9101 a second one with a 44-digit key. Dependent rows are
        // deleted before the notes themselves.
        runScript(QStringLiteral(
            "delete from dbo.edi_anfavea_historico; delete from dbo.faturaitem; delete from dbo.historico_carga;"
            "delete from dbo.awb_nds; delete from dbo.nota_despacho;"
            "update dbo.edi_parametro set valor = 'KORVELTA CARGAS' where chave = 'EDI_RAZAO_SOCIAL';"
            "update dbo.edi_parametro set valor = '01234567000101' where chave = 'EDI_CNPJ';"
            "update dbo.edi_parametro set valor = 'KV1' where chave = 'ANFAVEA_CODIGO_TRANSPORTADORA';"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, serie_doc_fiscal, "
            "  data_emissao, status, ext_cod_ctrc, ext_cod_house, rem_cod_cnpj_cpf, rem_nome, dest_cod_cnpj_cpf, "
            "  dest_nome, ter_cod_cnpj_cpf, cif_fob, valor_tot_frete_nd, ext_cod_fiscal, ext_base_calculo, "
            "  ext_aliq_icms, ext_valor_icms, quant_tot_pesotaxado) values "
            " (1, 9101, 'SAO', '1', '2026-12-01 10:00', 'E', 81001, null, '60123456000170', 'BANCO', "
            "  '11222333000181', 'ACME COMPONENTES ELETRONICOS LTDA', null, 'C', 1234.5, '5353', 1234.5, 12, 148.14, 10.6),"
            " (1, 9102, 'SAO', '1', '2026-12-02 10:00', 'E', 81002, null, '33987654000100', 'CAMPINEIRA', "
            "  '11222333000262', 'ACME BH', null, 'F', 10, null, null, null, null, 1),"
            " (1, 9103, 'SAO', '1', '2026-12-03 23:00', 'E', null, 'H-123', '33987654000100', 'CAMPINEIRA', "
            "  '12345678909', 'JOSE', '60123456000170', 'T', 10, null, null, null, null, 1),"
            " (1, 9104, 'SAO', '1', '2026-12-02 10:00', 'E', 81004, null, null, null, "
            "  '11222333000181', 'ACME', null, 'C', 10, null, null, null, null, 1),"
            " (1, 9105, 'SAO', '1', '2026-12-02 10:00', 'E', 81005, null, '60123456000170', 'BANCO', "
            "  null, null, null, 'C', 10, null, null, null, null, 1),"
            " (1, 9106, 'SAO', '1', '2026-12-02 10:00', 'L', null, null, '60123456000170', 'BANCO', "
            "  '11222333000181', 'ACME', null, 'C', 0, null, null, null, null, 1),"
            " (1, 9107, 'SAO', '1', '2026-11-15 10:00', 'E', 81007, null, '60123456000170', 'BANCO', "
            "  '11222333000181', 'ACME', null, 'C', 10, null, null, null, null, 1);"
            "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, "
            "  numero_notafiscal, data_notafiscal, valor_notafiscal, serie_nf, cd_danfe) "
            "select 1, n.numero_nd, 1, (n.numero_nd - 9000)::text, '2026-11-30', 100.5, '1', null "
            "  from dbo.nota_despacho n;"
            "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, "
            "  numero_notafiscal, data_notafiscal, valor_notafiscal, serie_nf, cd_danfe) values "
            " (1, 9101, 2, '123456789', '2026-11-29', 7, '2', '35261112345678000195550010001234561000012345');"));
    }
    // A file that cannot be opened reads as empty, so a comparison with expected bytes fails
    // instead of stopping the test.
    static QByteArray conteudo(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The note each file is for: the document number of its CT1.
    static QStringList documentos(const TResultadoAnfavea& r)
    {
        QStringList numeros;
        // The second line of a file is its CT1. Skipping those three letters leaves the ten digits
        // of the document number, as in "0000081001". A file with too few lines yields an empty
        // string, which then shows up in the comparison.
        for (const QString& caminho : r.arquivos)
            numeros << QString::fromLatin1(conteudo(caminho).split('\n').value(1).mid(3, 10));
        return numeros;
    }
    // The three days that hold notes 9101 to 9106 and leave out 9107. Tests add the party to it.
    static TFiltroAnfavea periodo()
    {
        TFiltroAnfavea f;
        f.periodo = true;
        f.inicio = QDate(2026, 12, 1);
        f.fim = QDate(2026, 12, 3);
        return f;
    }
};

TEST_F(AnfaveaTest, SelectionsChooseTheirNotesAndTellThoseWithoutAFile)
{
    struct Caso {
        const char* nome;
        TFiltroAnfavea filtro;
        QStringList documentos;
        QStringList log;
        int notas;  // chosen, with or without a file
    };
    // The sender 60123456000170 has 9101, 9105 and 9106 inside the period: three notes chosen, of
    // which just 9101 can have a file.
    TFiltroAnfavea remetente = periodo();
    remetente.cnpjRemetente = "60123456000170";
    remetente.nomeRemetente = "BANCO";
    // The full CNPJ is given, yet 9102 with its ending 0002-62 is expected too, because the
    // recipient is matched by the root 11222333. With 9101, 9104 and 9106 that makes four notes.
    TFiltroAnfavea destinatario = periodo();
    destinatario.cnpjDestinatario = "11222333000181";
    destinatario.nomeDestinatario = "ACME";
    // Who pays depends on cif_fob. This CNPJ is the sender of 9101, 9105 and 9106, marked C, and
    // the third party of 9103, marked T, hence four notes.
    TFiltroAnfavea pagadorTerceiro = periodo();
    pagadorTerceiro.cnpjPagador = "60123456000170";
    // The recipient of 9102, the one note marked F, so it pays for that note alone.
    TFiltroAnfavea pagadorDestinatario = periodo();
    pagadorDestinatario.cnpjPagador = "11222333000262";
    // Sender and recipient must both match. 9103 has this sender but another recipient, and 9101
    // has the recipient's root but another sender, which leaves 9102.
    TFiltroAnfavea ambos = periodo();
    ambos.cnpjRemetente = "33987654000100";
    ambos.nomeRemetente = "CAMPINEIRA";
    ambos.cnpjDestinatario = "11222333000262";
    ambos.nomeDestinatario = "ACME";
    // A single note is chosen by group and number, with no period. 9103 has no CTRC, so its
    // document number comes from the digits of the house "H-123", filled with zeros to
    // "0000000123".
    TFiltroAnfavea nota;
    nota.grupo = 1;
    nota.nd = 9103;
    nota.nomeRemetente = "CAMPINEIRA";
    nota.nomeDestinatario = "JOSE";
    TFiltroAnfavea semPeriodo = remetente;
    // A null end date makes the period incomplete. The sender is still filled in, but nothing may
    // be chosen and nothing logged.
    semPeriodo.fim = {};
    // Only the tail is shared. The start of the message stays in the cases because its capital
    // differs: "não gerado" for a sender or recipient selection, "Não gerado" for a payer
    // selection.
    const QString fiscal = QString::fromUtf8(". Motivo: A ND não é documento fiscal e não tem valor de ICMS!!!");
    // The columns check each other: notes chosen are the files plus the notes refused. For the
    // sender root that is 1 + 2 = 3, although the log has three lines, since a missing CNPJ takes
    // two lines and a note that is no fiscal document takes one.
    const Caso casos[] = {
        {"sender root", remetente, {"0000081001"},
         {QString::fromUtf8("O CNPJ do Destinatário é nulo para a ND 9105"), "Arquivo Não gerado para a ND 9105",
          QString::fromUtf8("Arquivo não gerado para a ND 1-9106") + fiscal}, 3},
        {"recipient root", destinatario, {"0000081001", "0000081002"},
         {"O CNPJ do Rementente é nulo para a ND 9104", "Arquivo Não gerado para a ND 9104",
          QString::fromUtf8("Arquivo não gerado para a ND 1-9106") + fiscal}, 4},
        // "C" matches the sender, "T" the third party; the last day counts whole.
        {"payer C and T", pagadorTerceiro, {"0000081001", "0000000123"},
         {QString::fromUtf8("O CNPJ do Destinatário é nulo para a ND 9105"), "Arquivo Não gerado para a ND 9105",
          QString::fromUtf8("Arquivo Não gerado para a ND 1-9106") + fiscal}, 4},
        {"payer F", pagadorDestinatario, {"0000081002"}, {}, 1},
        {"both", ambos, {"0000081002"}, {}, 1},
        {"one note", nota, {"0000000123"}, {}, 1},
        {"period without its end", semPeriodo, {}, {}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TExportacaoAnfavea e(main());
        // With false nothing is uploaded, so these runs need no Envia.
        const TResultadoAnfavea r = e.Gera(c.filtro, false, "OPERADOR");
        EXPECT_EQ(documentos(r), c.documentos);
        // The whole list is compared, so the order of the messages counts as well as their text.
        EXPECT_EQ(r.log, c.log);
        EXPECT_EQ(r.notas, c.notas);
        for (const QString& caminho : r.arquivos)
            EXPECT_TRUE(QFileInfo(caminho).fileName().startsWith("COT"));
    }
}

TEST_F(AnfaveaTest, OneFileByteForByteNumberedByItsSequence)
{
    TFiltroAnfavea f = periodo();
    // The eight digits of the root are enough to select a sender. The same three notes are chosen
    // as with the full CNPJ, and 9101 is the one that gets a file.
    f.cnpjRemetente = "60123456";
    f.nomeRemetente = "BANCO";
    TExportacaoAnfavea e(main());
    // The clock is fixed because the folder is named after the moment of the run: 18/12/2026 at
    // 09:05 gives "ANFAVEA181220260905".
    e.agora = QDateTime(QDate(2026, 12, 18), QTime(9, 5));
    const TResultadoAnfavea r = e.Gera(f, false, "OPERADOR");
    ASSERT_EQ(r.arquivos.size(), 1);
    EXPECT_EQ(QFileInfo(r.arquivos[0]).fileName(), "COT00001.TXT");
    EXPECT_EQ(QDir(r.pasta).dirName(), "ANFAVEA181220260905");
    // The file has five lines, ITP, CT1, two CT2 and FTP. As the last one also ends in a line
    // feed, splitting gives a sixth, empty part. The carriage returns stay at the end of the
    // parts.
    const QList<QByteArray> linhas = conteudo(r.arquivos[0]).split('\n');
    ASSERT_EQ(linhas.size(), 6);
    EXPECT_TRUE(linhas[5].isEmpty());
    // Amounts are digits with two implied decimals: 1234.5 is "0000000123450" and the rate 12 is
    // "1200". The weight 10.6 is rounded to the whole "0000011". The third CNPJ of CT1 is the
    // payer's, here the sender's again because the note is marked C. FTP carries the file's
    // sequence, then the count of its lines, 5 with ITP and FTP included, and the total freight.
    const QStringList esperado = {
        "CT1" + QString("0000081001") + T("1", 5) + "261201" + "60123456000170" + "11222333000181" +
            "60123456000170" + "5353" + "0000000123450" + "0000000123450" + "1200" + "0000000014814" + "0000011" +
            "C" + T("", 7),
        "CT2" + QString("000000101") + T("1", 3) + "261130" + "0000000010050" + T("", 44) + T("", 50),
        "CT2" + QString("123456789") + T("2", 3) + "261129" + "0000000000700" +
            "35261112345678000195550010001234561000012345" + T("", 50),
        "FTP" + QString("00001") + "000000005" + "00000000000123450" + T("", 94),
    };
    EXPECT_EQ(linhas[0].left(17), "ITP00901000012612");  // then the moment of the run, mmddhhmmss
    // The fields add up to 103 characters, which from position 25 reach the end of the 128 of the
    // line. The eight characters between this part and the first 17 are not compared.
    EXPECT_EQ(linhas[0].mid(25, 103), ("01234567000101" + QString("11222333000181") + T("KV1", 8) + T("", 8) +
                                       T("KORVELTA CARGAS", 25) + T("ACME COMPONENTES ELETRONICOS LTDA", 25) + T("", 9))
                                          .toLatin1());
    for (int i = 0; i < esperado.size(); ++i) {
        // Checks the expected text itself, so that a wrong width in the table above is told apart
        // from a wrong line in the file.
        EXPECT_EQ(esperado[i].size(), 128);
        // The index is shifted by one because the ITP line was compared separately above.
        EXPECT_EQ(QString::fromLatin1(linhas[i + 1]), esperado[i] + "\r");
    }
    // Generating the file records its note in the history, once, even though nothing was uploaded.
    EXPECT_EQ(main().queryValue("select count(*) from dbo.edi_anfavea_historico where numero_nd = 9101").toInt(), 1);
}

TEST_F(AnfaveaTest, UploadsIntoEnvInActiveModeAndAscii)
{
    QTemporaryDir raiz;
    // The upload goes into "/env", so the folder has to stand under the server's root before the
    // run.
    ASSERT_TRUE(QDir(raiz.path()).mkpath("env"));
    ftptest::ServidorFtpTeste servidor(raiz.path(), "toyota", "segredo");
    TFiltroAnfavea f = periodo();
    // The selection by this root chooses four notes, but 9104 and 9106 get no file, which leaves
    // the two files expected below.
    f.cnpjDestinatario = "11222333000181";
    f.nomeDestinatario = "ACME";
    TExportacaoAnfavea e(main());
    // The exporter hands over each file's path and gets back the transfer's error text. The lambda
    // holds the server by reference, so the server has to live until Gera returns.
    e.Envia = [&](const QString& caminho) {
        korv::net::ConfigFtp config{.servidor = "127.0.0.1", .porta = servidor.porta(), .usuario = "toyota",
                                    .senha = "segredo"};
        // In active mode the server opens the data connection back to the client, which is why
        // EPRT is expected in the command log and PASV is not.
        config.ativo = true;
        config.ascii = true;
        return korv::net::EnviaArquivoFtp(config, {"/env"}, caminho).erro;
    };
    const TResultadoAnfavea r = e.Gera(f, true, "OPERADOR");
    ASSERT_EQ(r.arquivos.size(), 2);
    // Counted apart from the generated files, so that a file written but not sent would be
    // noticed.
    EXPECT_EQ(r.enviados.size(), 2);
    for (const QString& caminho : r.arquivos)
        EXPECT_EQ(conteudo(raiz.filePath("env/" + QFileInfo(caminho).fileName())), conteudo(caminho));
    const std::string comandos = servidor.comandos();
    EXPECT_NE(comandos.find("EPRT"), std::string::npos) << comandos;
    EXPECT_EQ(comandos.find("PASV"), std::string::npos) << comandos;
    EXPECT_NE(comandos.find("A"), std::string::npos) << comandos;
}

// The clerk picks a note, answers "Não" and reads the LOG; reopening restores the last choices.
TEST_F(AnfaveaTest, ClerkExportsANoteFromTheLookupAndReadsTheLog)
{
    // Settings left by an earlier run would fill the screen at once. The file has to go before the
    // screen is built, or the first check of the disabled button would not start from an empty
    // selection.
    QFile::remove(TFTXTGerarAnfavea::ArquivoIniAnfavea());
    auto* tela = new TFTXTGerarAnfavea;
    tela->show();
    EXPECT_FALSE(tela->Btn_Enviar->isEnabled());
    // The answer is registered before the click that opens the lookup, because the dialog has to
    // be handled while that click is still running.
    hook.answerDialog(QStringLiteral("TFPesqComplexaNotaDespacho"), [](QWidget& janela) {
        auto& pesquisa = dynamic_cast<TFPesqComplexaNotaDespacho&>(janela);
        // Clears whatever the lookup brings filled in, so that the number typed next is the one
        // filter and row 0 is note 9101.
        for (QLineEdit* filtro : pesquisa.findChildren<QLineEdit*>())
            filtro->clear();
        user::typeText(pesquisa.Edt1, "9101", false);
        user::click(pesquisa.btnPesquisar);
        user::pickGridRow(pesquisa.DBGrid_Nivel1, 0);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela->SB_PesqClienteCobr1);
    ASSERT_EQ(tela->edtND->text(), "9101") << hook.messages().join("|").toStdString();
    // Choosing the note also fills in its parties, and only then can the export button be used.
    EXPECT_EQ(tela->DBEdtgrp->text(), "60123456000170");
    EXPECT_EQ(tela->edtrazaodestinatario->text(), "ACME COMPONENTES ELETRONICOS LTDA");
    EXPECT_TRUE(tela->Btn_Enviar->isEnabled());
    // With "Não" the file is generated and stays local, so this test needs no server.
    hook.answerMessageContaining("Deseja enviar", QMessageBox::No);
    user::click(tela->Btn_Enviar);
    const QStringList sucesso = hook.messages().filter(QString::fromUtf8("Arquivo(s) Gerado(s) com Sucesso"));
    ASSERT_EQ(sucesso.size(), 1) << hook.messages().join("|").toStdString();
    // The line break inside the message is a lone carriage return, and the text is compared with
    // it.
    EXPECT_TRUE(sucesso[0].contains(" com sucesso!!!\rCaso tenha ocorrido"));
    EXPECT_EQ(tela->PageControl->currentWidget(), tela->TabLog);
    EXPECT_EQ(tela->mmLog->toPlainText(), "Todos os arquivos foram gerados com sucesso!!!");
    // After the run the selection is emptied and the button disabled again, so a second click
    // cannot repeat the export by accident.
    EXPECT_TRUE(tela->edtND->text().isEmpty());
    EXPECT_FALSE(tela->Btn_Enviar->isEnabled());
    ASSERT_EQ(tela->UltimoResultado().arquivos.size(), 1);
    EXPECT_TRUE(QFile::exists(tela->UltimoResultado().arquivos[0]));
    tela->close();

    // A period with the payer: reopening ticks the box and restores the party, not the note.
    auto* segunda = new TFTXTGerarAnfavea;
    EXPECT_EQ(segunda->EdtGrupo->text(), "1");
    // The note returns although the screen had emptied its field after the export, so what is kept
    // is the selection that was exported, not the state of the fields at closing.
    EXPECT_EQ(segunda->edtND->text(), "9101");
    EXPECT_TRUE(segunda->Btn_Enviar->isEnabled());
    // A note and a period exclude each other: ticking the period empties the note that was just
    // restored.
    user::click(segunda->ChBxPeriodo);
    EXPECT_TRUE(segunda->edtND->text().isEmpty());
    // The mask takes both dates as bare digits, day, month and year: 01/12/2026 to 03/12/2026.
    segunda->EdtPeriodo->setValue("0112202603122026");
    hook.answerDialog(QStringLiteral("TFPesqComplexa"), [](QWidget& janela) {
        auto& pesquisa = dynamic_cast<TFPesqComplexa&>(janela);
        // The trailing blanks belong to the title and are compared too.
        EXPECT_EQ(pesquisa.windowTitle(), "Pesquisa de Pagador     ");
        user::typeText(pesquisa.Edt(1), "11222333000262", false);
        user::click(pesquisa.btnPesquisar());
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(segunda->SbPesqPagador);
    ASSERT_EQ(segunda->DbEdtPagadorCNPJ->text(), "11222333000262") << hook.messages().join("|").toStdString();
    hook.answerMessageContaining("Deseja enviar", QMessageBox::No);
    user::click(segunda->Btn_Enviar);
    // This CNPJ pays for 9102 alone, the note marked F, hence one file.
    EXPECT_EQ(segunda->UltimoResultado().arquivos.size(), 1);
    segunda->close();
    auto* terceira = new TFTXTGerarAnfavea;
    EXPECT_TRUE(terceira->ChBxPeriodo->isChecked());
    EXPECT_TRUE(terceira->edtND->text().isEmpty());
    EXPECT_EQ(terceira->DbEdtPagadorCNPJ->text(), "11222333000262");
    // The box and the payer are restored but the dates are not, so a new period has to be typed at
    // each opening.
    EXPECT_TRUE(terceira->EdtPeriodo->value().trimmed().isEmpty());
    terceira->close();
}

TEST_F(AnfaveaTest, ASelectionWithoutNotesWritesNothing)
{
    auto* tela = new TFTXTGerarAnfavea;
    user::click(tela->ChBxPeriodo);
    // 01/01/2020 to 02/01/2020, well before the earliest note of the script.
    tela->EdtPeriodo->setValue("0101202002012020");
    tela->DbEdtPagadorCNPJ->setText("60123456000170");
    tela->EdtRazaoPagador->setText("BANCO");
    // The payer was written straight into the fields without the lookup, so the button is enabled
    // by hand to reach the empty result.
    tela->Btn_Enviar->setEnabled(true);
    hook.answerMessageContaining("Deseja enviar", QMessageBox::No);
    user::click(tela->Btn_Enviar);
    EXPECT_TRUE(hook.messages().contains(
        QString::fromUtf8("A pesquisa não retornou nenhum resultado!!! Nenhum arquivo foi gerado...")));
    // The log tells of refused notes. With no note chosen none was refused, so it keeps the
    // success text while the message box says that nothing was found.
    EXPECT_EQ(tela->mmLog->toPlainText(), "Todos os arquivos foram gerados com sucesso!!!");
    // Not even the folder of the run may be created when there is nothing to put in it.
    EXPECT_TRUE(QDir(CaminhoPastaSistema(".")).entryList({"ANFAVEA*"}, QDir::Dirs).isEmpty());
    tela->close();
}

}  // namespace
