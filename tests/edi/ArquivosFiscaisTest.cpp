// The files of the fiscal accounting system: the entries and entry items of a carrier invoice's
// and of an archive bag's air waybills per branch, byte for byte; the refusals and the loop error;
// the spreadsheet requests; the payroll reader's lines and refusals, the import of several files
// and the month's export per branch.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "FuncaoGlobal/UPastaSistema.h"
#include "edi/UArquivosFiscais.h"
#include "edi/telas/UExpFaturaCia.h"
#include "edi/telas/UFolhaPagtoTAC.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Fills or cuts text to a column's width, since the records have no separators and a field is
// found by its position. T("22220001", 20) is the number and twelve blanks.
QString T(const QString& texto, int largura)
{
    return texto.leftJustified(largura, QLatin1Char(' '), true);
}

// Sets up two branches with their waybills for the entry files, and empties the payroll tables so
// that the import tests can count rows from zero.
class ArquivosFiscaisTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        // Branch 01 stands for group 1 and 02 for group 2. Waybill 22220001 carries notes 9301 and
        // 9302 of group 1, and 22220002 carries 9303 of group 2. The invoice lists both waybills,
        // while bag 3 of box 77 holds just the second, so the same branches give different files
        // for each source.
        runScript(QStringLiteral(
            "delete from fiscalcont.folha_tac1; delete from dbo.arquivo_folha_pagto_tac;"
            "delete from fiscalcont.exportacao_fiscal_fatura_cia_filial;"
            "insert into fiscalcont.exportacao_fiscal_fatura_cia_filial values ('01', 1), ('02', 2);"
            "delete from dbo.arquivo_documentos where cod_caixa = 77; delete from dbo.arquivo_sacos where cod_caixa = 77;"
            "delete from dbo.arquivo_caixas where cod_caixa = 77;"
            "delete from dbo.faturaciaitem where sig_transportadora = 'CAN';"
            "delete from dbo.faturacia where sig_transportadora = 'CAN';"
            "delete from dbo.awb_nds; delete from dbo.awb where awb like '2222000_';"
            "delete from dbo.faturaitem; delete from dbo.historico_carga; delete from dbo.nota_despacho;"
            "update dbo.transportadora set cnpj = '09876543000100' where sigla = 'CAN';"
            "insert into dbo.awb (awb, sig_transportadora, data_awb, tp_awb) values "
            " ('22220001', 'CAN', '2026-11-03 10:00', 'A'), ('22220002', 'CAN', '2026-11-04 10:00', 'A');"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, data_emissao, status, "
            "  rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, ter_cod_cnpj_cpf, cif_fob, quant_tot_pesotaxado) values "
            " (1, 9301, 'SAO', '2026-11-02', 'E', '33987654000100', '11222333000181', null, 'C', 10),"
            " (1, 9302, 'SAO', '2026-11-02', 'E', '33987654000100', '11222333000181', null, 'F', 20),"
            " (2, 9303, 'BHZ', '2026-11-03', 'E', '60123456000170', '11222333000181', null, 'C', 5);"
            "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) values "
            " ('22220001', 'CAN', 1, 9301), ('22220001', 'CAN', 1, 9302), ('22220002', 'CAN', 2, 9303);"
            "insert into dbo.faturacia (sig_transportadora, fatura, emissao_fat) values ('CAN', 'FAT/11/26', '2026-11-30');"
            "insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, data_emissao, valor) values "
            " ('CAN', 'FAT/11/26', '22220001', '2026-11-03', 100), ('CAN', 'FAT/11/26', '22220002', '2026-11-04', 40.5);"
            "insert into dbo.arquivo_caixas (cod_caixa) values (77); insert into dbo.arquivo_sacos values (77, 3, null);"
            "insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto) values "
            " (77, 3, 'A', 'CAN', '22220002');"));
    }
    static QByteArray conteudo(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A complete selection by invoice. Tests blank one field of it to get an incomplete one.
    static TSelecaoEntradaFiscal fatura()
    {
        TSelecaoEntradaFiscal s;
        s.transportadora = "CAN";
        s.fatura = "FAT/11/26";
        s.mes = "112026";
        return s;
    }
    // The QFile closes when the function returns, which writes out its buffer, so the path can be
    // read by the caller at once.
    QString escreveArquivo(const QString& nome, const QByteArray& bytes)
    {
        const QString caminho = m_pasta.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return caminho;
    }
    int arquivosFolha() { return main().queryValue("select count(*) from dbo.arquivo_folha_pagto_tac").toInt(); }
    // Holds the input files of a test and is deleted with the fixture.
    QTemporaryDir m_pasta;
};

TEST_F(ArquivosFiscaisTest, InvoiceEntriesPerBranchByteForByte)
{
    TArquivosFiscais a(main());
    int maximo = 0;
    // Keeps the last total reported, which is compared once the run is over.
    a.Progresso = [&](int, int total) { maximo = total; };
    const TResultadoFiscal r = a.GeraEntradas(fatura());
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_EQ(maximo, 4);
    QStringList nomes;
    for (const QString& c : r.arquivos)
        nomes << QFileInfo(c).fileName();
    // The slashes of "FAT/11/26" cannot stand in a file name and are dropped, giving FAT1126. The
    // files come in pairs per branch, entries first and then items, and the indexes below rely on
    // that order.
    EXPECT_EQ(nomes, (QStringList{"Entrada-01-CAN-FAT1126.txt", "Item_ent-01-CAN-FAT1126.txt",
                                  "Entrada-02-CAN-FAT1126.txt", "Item_ent-02-CAN-FAT1126.txt"}));
    const QString entrada = "01" + QString("112026") + "09876543000100" + "AWB" + T("22220001", 20) + "03112026" +
                            "30112026" + "000000000010000" + QString(15, '0') + "00000" + QString(15, '0') +
                            T("", 44) + T("FAT/11/26", 20) + "CAN" + T("", 22);
    // Guards the expected record itself: the widths written above must add up to 200. The
    // waybill's 100 is written in cents over 15 digits, and the two dates are the waybill's and
    // then the invoice's.
    EXPECT_EQ(entrada.size(), 200);
    EXPECT_EQ(conteudo(r.arquivos[0]), (entrada + "\r\n").toLatin1());
    // The waybill's value split by taxed weight (10 and 20 kg); the last note takes the rest.
    const QStringList itens = {
        "01" + QString("112026") + T("22220001", 20) + "001" + "SAO" + "000009301" + "33987654000100" +
            "000000000003333" + T("", 28),
        "01" + QString("112026") + T("22220001", 20) + "002" + "SAO" + "000009302" + "11222333000181" +
            "000000000006667" + T("", 28)};
    // The weights 10 and 20 give 100 × 10 / 30 = 33.33 for the first note and 100 − 33.33 = 66.67
    // for the last, so the items add up to the waybill. The CNPJ follows the payer: the sender for
    // 9301, marked C, and the recipient for 9302, marked F.
    EXPECT_EQ(conteudo(r.arquivos[1]), (itens.join("\r\n") + "\r\n").toLatin1());
    // The waybill number starts at 25, after branch (2), month (6), CNPJ (14) and "AWB" (3).
    EXPECT_EQ(conteudo(r.arquivos[2]).mid(25, 8), "22220002");

    // A branch without entries still gets its two files, empty.
    runScript("insert into fiscalcont.exportacao_fiscal_fatura_cia_filial values ('03', 3)");
    const TResultadoFiscal tres = a.GeraEntradas(fatura());
    ASSERT_EQ(tres.arquivos.size(), 6);
    // Existence is checked separately because conteudo also returns empty bytes for a file that is
    // missing.
    EXPECT_TRUE(QFile::exists(tres.arquivos[4]));
    EXPECT_EQ(conteudo(tres.arquivos[4]), QByteArray());
    EXPECT_EQ(conteudo(tres.arquivos[5]), QByteArray());
}

TEST_F(ArquivosFiscaisTest, BagOfTheArchiveAndTheRefusals)
{
    TSelecaoEntradaFiscal caixa;
    // The source chosen here decides which other fields count: box and bag here, carrier and
    // invoice in fatura().
    caixa.meio = MeioEntradaFiscal::Caixa;
    caixa.caixa = "77";
    caixa.saco = "3";
    caixa.mes = "112026";
    TArquivosFiscais a(main());
    const TResultadoFiscal r = a.GeraEntradas(caixa);
    // Both branches get their pair although the bag's one waybill belongs to branch 02. Index 0 is
    // therefore the empty entry file of branch 01, and index 2 holds the waybill.
    ASSERT_EQ(r.arquivos.size(), 4);
    EXPECT_EQ(QFileInfo(r.arquivos[2]).fileName(), "Entrada-02-Caixa-77-3.txt");
    EXPECT_TRUE(conteudo(r.arquivos[0]).isEmpty());
    EXPECT_EQ(conteudo(r.arquivos[2]).mid(25, 8), "22220002");

    // The letter has no register: the loop stops with the reason, nothing is written.
    TSelecaoEntradaFiscal carta;
    carta.meio = MeioEntradaFiscal::Envio;
    carta.carta = "5";
    carta.mes = "112026";
    const TResultadoFiscal e = a.GeraEntradas(carta);
    EXPECT_TRUE(e.arquivos.isEmpty());
    // The failure comes back in the result's erro, not as an exception, so a caller has to look at
    // it before using the files.
    EXPECT_TRUE(e.erro.contains("carta")) << e.erro.toStdString();

    struct Caso {
        TSelecaoEntradaFiscal s;
        bool completa;
    };
    TSelecaoEntradaFiscal semMes = fatura();
    semMes.mes.clear();
    TSelecaoEntradaFiscal semSaco = caixa;
    semSaco.saco.clear();
    // Completeness looks at whether the fields are filled in, not at whether the export can
    // succeed: the letter counts as complete although its run has just ended in an error.
    for (const Caso& c : {Caso{fatura(), true}, Caso{semMes, false}, Caso{semSaco, false}, Caso{carta, true}})
        EXPECT_EQ(SelecaoEntradaCompleta(c.s), c.completa);
}

TEST_F(ArquivosFiscaisTest, ScreenExportsAndTellsTheLoopError)
{
    auto* tela = new TFExpFaturaCia;
    tela->show();
    // The screen opens with the invoice as its source, and the groups of the other sources stay
    // hidden until chosen.
    EXPECT_TRUE(tela->GBFatura->isVisible());
    EXPECT_FALSE(tela->GBCaixa->isVisible());
    // With the fields still empty the click ends in this one message, and the run does not start.
    user::click(tela->Button1);
    EXPECT_EQ(hook.messages(), QStringList{QString::fromUtf8("Os campos são obrigatórios")});
    tela->EdtTransp->setText("CAN");
    tela->EdtFatura->setText("FAT/11/26");
    tela->EdtDtEscrit->setValue("112026");
    // Forgets the earlier message, so that the count of one below belongs to the second click.
    hook.clear();
    user::click(tela->Button1);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages()[0].startsWith(QString::fromUtf8("Concluído com sucesso! Disponível no diretório ")));
    EXPECT_EQ(tela->UltimoResultado().arquivos.size(), 4);
    // The bar goes back to zero at the end and does not stay full.
    EXPECT_EQ(tela->ProgressBar->value(), 0);

    user::click(tela->RGMeioEnvio);
    EXPECT_TRUE(tela->GBEnvio->isVisible());
    // The month typed earlier is still there, so with the letter's number the selection is
    // complete and the click gets as far as the loop, whose error is shown in place of the success
    // message.
    tela->EdtCarta->setText("5");
    hook.clear();
    user::click(tela->Button1);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_FALSE(hook.messages()[0].contains(QString::fromUtf8("Concluído")));
    tela->close();
}

TEST_F(ArquivosFiscaisTest, SpreadsheetRequestsNameCatalogReports)
{
    TSelecaoEntradaFiscal caixa;
    caixa.meio = MeioEntradaFiscal::Caixa;
    caixa.caixa = "77";
    caixa.saco = "3";
    caixa.mes = "112026";
    for (const QStringList& pedido : {PedidoPlanilhaEntradas(fatura()), PedidoPlanilhaEntradas(caixa),
                                      PedidoPlanilhaImportacaoTAC(12), PedidoPlanilhaFolhaTAC("11/2026")}) {
        // None of the four requests may carry a cmd parameter, whatever its capitals. They name
        // their report by number.
        EXPECT_TRUE(pedido.filter(QRegularExpression("^cmd=", QRegularExpression::CaseInsensitiveOption)).isEmpty());
        // "idrelatorio=" has twelve characters, so what remains is the number. Without such an
        // entry the text is empty, and toInt makes it 0.
        const QString id = pedido.filter("idrelatorio=").value(0).mid(12);
        EXPECT_EQ(main().queryValue("select count(*) from dbo.config_relatorio where id_relatorio = :id", {id.toInt()}).toInt(),
                  1)
            << pedido.join("|").toStdString();
    }
    EXPECT_TRUE(PedidoPlanilhaEntradas(caixa).contains("saco=3"));
    EXPECT_TRUE(PedidoPlanilhaFolhaTAC("11/2026").contains("DIF_REL=11/2026"));
}

TEST_F(ArquivosFiscaisTest, PayrollReaderLinesAndRefusals)
{
    // The first line is dropped as the header, and lines with nothing but blanks are skipped. The
    // leading blanks of a real line are kept.
    EXPECT_EQ(LinhasFolhaTAC("CABECALHO\r\nlinha 1\r\n   \r\n\r\n  com brancos\r\n", "a.txt"),
              (QStringList{"linha 1", "  com brancos"}));
    // A header alone is a valid file with no lines, not an error.
    EXPECT_EQ(LinhasFolhaTAC("CABECALHO", "a.txt"), QStringList{});
    // The byte C9 must become "É" in the result, and lines ending in a bare line feed are read
    // just like those ending in CR LF.
    EXPECT_EQ(LinhasFolhaTAC("H\nJOS\xc9;x\n", "a.txt"), QStringList{QString::fromUtf8("JOSÉ;x")});  // Windows-1252
    struct Caso {
        QByteArray conteudo;
        const char* motivo;
    };
    const Caso casos[] = {
        {"H\r\nok\r\n" + QByteArray(1001, 'x') + "\r\n", "Arquivo f.txt, linha 3: tem 1001 caracteres"},
        {QByteArray("H\nok\nbin\0rio\n", 13), "Arquivo f.txt, linha 3: tem um caractere de controle"},
    };
    for (const Caso& c : casos) {
        try {
            LinhasFolhaTAC(c.conteudo, "f.txt");
            // Reached when the reader accepts the content, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.motivo;
        } catch (const EArquivoFolhaTAC& e) {
            // Just the start of the message is compared, so the wording after the reason is free
            // to change.
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8(c.motivo))) << e.what();
        }
    }
    // The limit is inclusive: 1000 characters are accepted, and 1001 in the case above is the
    // first length refused.
    EXPECT_NO_THROW(LinhasFolhaTAC("H\n" + QByteArray(1000, 'x') + "\n", "f.txt"));
}

TEST_F(ArquivosFiscaisTest, ThreeFilesImportedAndTheMonthExportedPerBranch)
{
    const QByteArray cabecalho = "FILIAL;REFERENCIA;CPF;NOME;PIS;VALOR_FRETE;BASE_INSS;INSS;SEST_SENAT;IRRF;LIQUIDO\r\n";
    // Amounts are written with a point for thousands and a comma for decimals, so "1.000,00" is
    // one thousand.
    const QString a = escreveArquivo("a.txt", cabecalho + "1;11/2026;12345678909;Jose da Silva;12345678901;"
                                                          "1.000,00;200,00;22,00;5,00;0,00;973,00\r\n");
    // Has a blank line after the header, a carrier without PIS, and a second payment in branch 1
    // to the carrier of the first file.
    const QString b = escreveArquivo("b.txt", cabecalho + "\r\n2;11/2026;98765432100;Maria;;500,00;100,00;11,00;2,50;"
                                                          "0,00;486,50\r\n1;11/2026;12345678909;Jose da Silva;"
                                                          "12345678901;100,00;20,00;2,20;0,50;0,00;97,30\r\n");
    // A header with no lines still counts as an imported file, though it adds no payroll rows.
    const QString c = escreveArquivo("c.txt", cabecalho);
    // Its first line is good and its second has month 13. The whole file must be refused, so the
    // good line may not stay behind.
    const QString ruim = escreveArquivo("ruim.txt", cabecalho + "1;11/2026;12345678909;Jose;;1,00;1,00;1,00;1,00;0;1\r\n"
                                                                "1;13/2026;12345678909;Jose;;1,00;1,00;1,00;1,00;0;1\r\n");
    auto* tela = new TFImpFolhaPagtoTAC;
    // The chosen names are separated by line feeds. The bad file comes second so that the test
    // shows the import going on to the two after it.
    hook.answerNextFileName(a + "\n" + ruim + "\n" + b + "\n" + c);
    user::click(tela->btnImportar);
    EXPECT_EQ(tela->ArquivosImportados().size(), 3);
    EXPECT_EQ(hook.messages().filter(" importado.").size(), 3);
    const QStringList erros = hook.messages().filter(QString::fromUtf8("Não foi possível ler o arquivo selecionado!"));
    ASSERT_EQ(erros.size(), 1);
    // The month 13 stands on the third line of the file, counting the header.
    EXPECT_TRUE(erros[0].contains("Linha 3")) << erros[0].toStdString();
    EXPECT_EQ(arquivosFolha(), 3);  // the refused file left nothing
    // One row from the first file, two from the second and none from the third.
    EXPECT_EQ(main().queryValue("select count(*) from fiscalcont.folha_tac1").toInt(), 3);
    tela->close();

    auto* exp = new TFExpFolhaPagtoTAC;
    exp->EdtDtEscrit->setText("11/2026");
    user::click(exp->Button1);
    const TResultadoFiscal r = exp->UltimoResultado();
    // The three rows belong to branches 1 and 2, which gives one file each.
    ASSERT_EQ(r.arquivos.size(), 2) << hook.messages().join("|").toStdString();
    EXPECT_EQ(QFileInfo(r.arquivos[0]).fileName(), "FolhaTacs-Fil-1-ref-112026.txt");
    EXPECT_EQ(QFileInfo(r.arquivos[1]).fileName(), "FolhaTacs-Fil-2-ref-112026.txt");
    // The carrier paid twice in the month is one line with the sums.
    const QString jose = "01" + QString("112026") + "12345678909" + T("JOSE DA SILVA", 40) + "12345678901" +
                         "000000000110000" + "000000000022000" + "000000000002420" + "000000000000550" +
                         "000000000000000" + "000000000107030";
    // The two payments are added field by field: 1000.00 + 100.00 = 1100.00 is "000000000110000",
    // and the net 973.00 + 97.30 = 1070.30 is "000000000107030". The name is exported in capitals,
    // and the branch is "01" in the record but a plain 1 in the file name.
    EXPECT_EQ(conteudo(r.arquivos[0]), (jose + "\r\n").toLatin1());
    // The name starts at 19, after branch (2), month (6) and CPF (11).
    EXPECT_EQ(conteudo(r.arquivos[1]).mid(19, 40), T("MARIA", 40).toLatin1());
    exp->close();
}

}  // namespace
