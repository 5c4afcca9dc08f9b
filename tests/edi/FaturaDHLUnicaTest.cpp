// DHL's single-invoice file: the records typed from their position tables, one folder per
// invoice holding its last file, the closing year, the refusals that leave the folder as it was,
// and the clerk's path from the menu with a fresh screen after each file.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "app/UMenuOperacional.h"
#include "edi/UArquivoEDI.h"
#include "edi/UArquivoFaturaDHLUnica.h"
#include "edi/UCamposEDI.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "edi/telas/UTempGeraFat.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/edi/LinhaFixa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;
using korvtest::LinhaFixa;

namespace {

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

QString Pad(const char* texto, int largura)
{
    return S(texto).leftJustified(largura, QLatin1Char(' '));
}

const QDateTime kAgora(QDate(2026, 12, 18), QTime(9, 5, 30));

class FaturaDHLUnicaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        runScript(
            S("delete from dbo.faturaitem; delete from dbo.nota_fiscal; delete from dbo.fatura where "
              "numero_fat in (910, 911);"
              "delete from dbo.nota_despacho_notafiscal where numero_nd in (820001, 820002);"
              "delete from dbo.nota_despacho where numero_nd in (820001, 820002);"
              "update dbo.banco set banco = '001', descricao = 'BANCO DO BRASIL', agencia = '1234-5', "
              "  contacorrente = '1234567/8', mora = 1.5 where sigla = 'BB';"
              "update dbo.edi_parametro set valor = '60123456000170' where chave = 'DHL_CNPJ_SACADO';"
              "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, data_emissao, "
              "status, "
              "  tipo_nd_ctrc, rem_estado, dest_estado, dest_cod_cnpj_cpf, dest_nome, dest_cidade, "
              "ext_aliq_icms, "
              "  valor_tot_nota_fiscal, tarifa_valor, quant_tot_pesoreal, quant_tot_pesocubado, "
              "valor_tot_frete_nd, "
              "  entrega_valor, emergencia_valor) values "
              " (1, 820001, 'SAO', '2026-12-05', 'F', 'N', 'SP', 'RJ', '12345678901', 'maria da silva', "
              "'RIO', 12, "
              "  2000, 61, 10.5, 1.5, 76.25, 5, 2.5),"
              " (1, 820002, 'SAO', '2026-12-06', 'F', 'C', 'SP', 'MG', '11222333000181', 'LOJA CENTRO', "
              "'BH', 0, "
              "  100, 1, 1, 1, 10, 0, 0);"
              "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, "
              "  numero_notafiscal, data_notafiscal, valor_notafiscal) values "
              " (1, 820001, 1, '101', '2026-12-01', 1000), (1, 820001, 2, '102', '2026-12-01', 600),"
              " (1, 820001, 3, '103', '2026-12-02', 400), (1, 820002, 1, 'A-1', '2026-12-01', 100);"
              "insert into dbo.fatura (cod_grupoempresa, numero_fat, sig_banco, cod_cnpj_cpf, data_emissao, "
              "  data_vencimento, tot_bruto, tot_liquido) values "
              " (1, 910, 'BB', '60123456000170', '2026-12-16', '2026-12-31', 76.25, 76.25),"
              " (1, 911, 'BB', '60123456000170', '2026-12-16', '2026-12-31', 10, 10);"
              "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd) values "
              " (1, 910, 1, 820001), (1, 911, 1, 820002);"));
        QDir(PastaEDI(S("DHLFAT"))).removeRecursively();
    }

    static TPedidoFaturaDHLUnica pedido(const char* fatura)
    {
        return {.fatura = S(fatura),
                .modalidade = S("r"),
                .transportadora = S("kor"),
                .inicio = S("0112"),
                .fim = S("1512")};
    }

    QString gera(const TPedidoFaturaDHLUnica& p)
    {
        TArquivoFaturaDHLUnica arquivo(main());
        arquivo.agora = kAgora;
        return arquivo.Gera(p);
    }

    static QStringList linhas(const QString& caminho)
    {
        QFile f(caminho);
        f.open(QIODevice::ReadOnly);
        QStringList l = QString::fromLatin1(f.readAll()).split(S("\r\n"));
        l.removeLast();
        return l;
    }

    static QStringList arquivos(int fatura)
    {
        return QDir(PastaEDI(S("DHLFAT")) + QString::number(fatura)).entryList(QDir::Files);
    }
};

TEST_F(FaturaDHLUnicaTest, TheInvoicesRecordsByteForByte)
{
    const QString caminho = gera(pedido("910"));
    EXPECT_EQ(QFileInfo(caminho).fileName(), S("COB181226950.COB"));
    EXPECT_EQ(QFileInfo(caminho).absolutePath(),
              QFileInfo(PastaEDI(S("DHLFAT")) + S("910")).absoluteFilePath());
    const QStringList l = linhas(caminho);
    ASSERT_EQ(l.size(), 9) << l.join('\n').toStdString();
    QStringList tipos;
    for (const QString& linha : l)
        tipos << linha.left(3);
    EXPECT_EQ(tipos, (QStringList{"000", "350", "351", "352", "353", "354", "354", "354", "355"}))
        << "three NF rows of one note: one 353, three 354";
    const QString r352 = LinhaFixa({{1, S("352")},
                                    {4, S("FILIAL")},
                                    {14, S("0")},
                                    {18, S("0000000910")},
                                    {28, S("16122026")},
                                    {36, S("31122026")},
                                    {44, S("000000000007625")},
                                    {59, S("BB")},
                                    {62, S("000000000000000")},
                                    {77, S("000000000000150")},
                                    {92, S("31122026")},
                                    {100, S("000000000000000")},
                                    {115, S("BANCO DO BRASIL")},
                                    {150, S("1234")},
                                    {154, S("5")},
                                    {155, S("0001234567")},
                                    {165, S("8")},
                                    {167, S("I")},
                                    {168, S("CDJAG")},
                                    {173, S("PROCOMP")},
                                    {187, S("KOR")},
                                    {190, S("60123456000170")},
                                    {204, S("001")},
                                    {207, S("BANCO DO BRASIL")},
                                    {248, S("I")},
                                    {249, S("R")},
                                    {250, S("NN")},
                                    {252, S("0000000")},
                                    {259, S("00000000000000")},
                                    {304, S("01122026")},
                                    {312, S("15122026")}});
    EXPECT_EQ(l[3], r352);
    EXPECT_EQ(l[3].size(), 319);
    const QString r353 = LinhaFixa({{1, S("353")},
                                    {4, S("MATRIZ")},
                                    {19, S("820001")},
                                    {31, S("05122026")},
                                    {39, S("00000000007625")},
                                    {53, S("SP")},
                                    {55, S("RJ")},
                                    {57, S("RIO")},
                                    {82, S("0000000910")},
                                    {92, S("00012345678901")},
                                    {106, S("MARIA DA SILVA")},
                                    {136, S("0000001200")},
                                    {146, S("N")},
                                    {147, S("00000000006100")},
                                    {161, S("00000000007625")},
                                    {175, S("000000001050")},
                                    {187, S("000015000")},
                                    {196, S("00000000200000")},
                                    {210, S("00000000000750")}});
    EXPECT_EQ(l[4], r353) << "an 11-digit CPF is written 000 and its digits";
    const auto r354 = [](const char* nf, const char* data, const char* valor) {
        return LinhaFixa({{1, S("354III")},
                          {7, S(nf)},
                          {15, S(data)},
                          {23, S("0000100")},
                          {30, S("000000010000")},
                          {42, S(valor)},
                          {57, S("0000000001")},
                          {67, S("000001")},
                          {73, S("00012345678901")},
                          {87, Pad("MARIA DA SILVA", 30)},
                          {117, Pad("RIO", 30)}});
    };
    EXPECT_EQ(l[5], r354("00000101", "01122026", "000000000100000"));
    EXPECT_EQ(l[6], r354("00000102", "01122026", "000000000060000"));
    EXPECT_EQ(l[7], r354("00000103", "02122026", "000000000040000"));
    EXPECT_EQ(l[8],
              LinhaFixa({{1, S("355")}, {4, S("0001")}, {8, S("000000000007625")}, {23, Pad("", 148)}}));
}

TEST_F(FaturaDHLUnicaTest, ASecondRunLeavesOneFileInTheInvoicesFolder)
{
    gera(pedido("910"));
    QFile extra(PastaEDI(S("DHLFAT")) + S("910/ANTIGO.COB"));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.close();
    gera(pedido("910"));
    EXPECT_EQ(arquivos(910), QStringList{S("COB181226950.COB")});
}

TEST_F(FaturaDHLUnicaTest, RefusalsKeepTheFolderAsItWas)
{
    gera(pedido("910"));
    runScript(
        S("update dbo.nota_despacho_notafiscal set numero_notafiscal = 'A-1' "
          "where numero_nd = 820001 and sequencia_notafiscal = 3"));
    struct Caso {
        TPedidoFaturaDHLUnica pedido;
        const char* erro;
    };
    TPedidoFaturaDHLUnica dataRuim = pedido("910");
    dataRuim.inicio = S("3102");
    const Caso casos[] = {
        {pedido("910"), "Número de Nota fiscal inválido. A ND nº : 820001 contém a NF: A-1"},
        {pedido("91X"), "Número de fatura inválido!"},
        {pedido("777"), "A fatura 777 não existe ou não tem ND."},
        {dataRuim, "Data informada inválida!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.erro);
        try {
            gera(c.pedido);
            ADD_FAILURE() << "written";
        } catch (const EErroCampoEDI& erro) {
            EXPECT_EQ(erro.mensagem(), S(c.erro));
        }
    }
    runScript(
        S("update dbo.nota_despacho_notafiscal set numero_notafiscal = '103' where numero_nd = 820001;"
          "update dbo.banco set contacorrente = '12345678', digito_conta = null where sigla = 'BB'"));
    EXPECT_THROW(gera(pedido("910")), EErroCampoEDI) << "an account without \"/\" nor check digit";
    EXPECT_EQ(arquivos(910), QStringList{S("COB181226950.COB")}) << "the earlier file stays";
}

TEST_F(FaturaDHLUnicaTest, AnAccountKeptWithItsCheckDigitApart)
{
    runScript(S("update dbo.banco set contacorrente = '567890', digito_conta = '1' where sigla = 'BB'"));
    const QString r352 = linhas(gera(pedido("910"))).value(3);
    EXPECT_EQ(r352.mid(154, 12), S("0000567890  ")) << r352.toStdString();
}

TEST_F(FaturaDHLUnicaTest, TheClosingYearIsTheLastOneNotEndingAfterToday)
{
    struct Caso {
        const char* inicio;
        const char* fim;
        const char* esperadoInicio;
        const char* esperadoFim;
    };
    const Caso casos[] = {
        {"0112", "1512", "01122026", "15122026"},
        {"0112", "1812", "01122026", "18122026"},  // ends today
        {"1512", "2012", "15122025", "20122025"},  // would end after today
        {"2012", "0501", "20122025", "05012026"},  // across the turn of the year
    };
    const QDate hoje(2026, 12, 18);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.inicio);
        EXPECT_EQ(TArquivoFaturaDHLUnica::DataFechamento(S(c.inicio), S(c.fim), hoje), S(c.esperadoInicio));
        EXPECT_EQ(TArquivoFaturaDHLUnica::DataFechamento(S(c.fim), S(c.fim), hoje), S(c.esperadoFim));
    }
}

// From the menu: the invoice typed, the file written, and a fresh screen opened for the next
// invoice, which the clerk closes.
TEST_F(FaturaDHLUnicaTest, ClerkWritesOneInvoicesFileFromTheMenu)
{
    adminExecute(S("insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, "
                   "desc_nivel3, "
                   "desc_nivel4, enabled_menu) values (1, :u, 'OPERACIONAL', 'Faturamento', "
                   "'Envio e Geração de Arquivos', 'Gerar Arquivo de Fatura Única - DHL', 'S') on conflict "
                   "do nothing"),
                 {UsuarioLogadoCurto});
    liberaItemMenu(S("Faturamento"), S("Envio e Geração de Arquivos"));
    TFMenuOperacional menu;
    menu.BloqueiaMenus();
    menu.AplicaAcessoMenus();
    hook.answerDialog(S("TFTempGeraFat"), [](QWidget& janela) {
        auto& tela = dynamic_cast<TFTempGeraFat&>(janela);
        EXPECT_EQ(tela.windowTitle(), S("Gerar Arquivo de  Fatura DHL"));
        user::typeText(tela.Edit1, S("910"));
        user::typeText(tela.ComboBox2->lineEdit(), S("R"));
        user::typeText(tela.ComboBox1->lineEdit(), S("KOR"));
        user::typeText(tela.mskeditDt_ini, S("0112"));
        user::typeText(tela.mskeditDt_fim, S("1512"));
        user::click(tela.Button1);
        return 0;
    });
    hook.answerDialog(S("TFTempGeraFat"), 0);  // the fresh screen, closed
    QAction* item = menu.ItemDoMenu(S("GerarArquivoDeFaturaUnicaDHL1"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    user::processEvents();
    int abertas = 0;
    for (const korv::ui::ShownDialog& d : hook.shown())
        abertas += d.className == S("TFTempGeraFat") ? 1 : 0;
    EXPECT_EQ(abertas, 2);
    EXPECT_EQ(hook.pendingAnswers(), 0);
    EXPECT_EQ(arquivos(910).size(), 1);
    EXPECT_TRUE(hook.messages().join('|').contains(S(" foi gerado com sucesso")))
        << hook.messages().join('|').toStdString();
}

}  // namespace
