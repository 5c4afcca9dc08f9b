// DHL's invoice file: the records of a closing period's pre-invoices and of one typed invoice,
// the notes left out, one record per NF number, the PIS/COFINS field, and the refusals that write
// no file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>

#include "app/UMenuOperacional.h"
#include "edi/UArquivoEDI.h"
#include "edi/UArquivoFaturaDHL.h"
#include "edi/UImportacaoPreFaturaDHL.h"
#include "edi/telas/UGeraArqFatDHL.h"
#include "edi/telas/URegistroFormsEDI.h"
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

const QDateTime kAgora(QDate(2026, 12, 18), QTime(9, 5, 30));

QByteArray PreFatura()
{
    const QString cab = LinhaFixa({{3, S("1")}, {4, S("DEP01")}, {9, S("DHL LOGISTICS ")}, {23, S("KOR")},
                                   {26, S("01234567000101")}, {40, S("0000123")}, {47, S("CFN")}, {50, S("30122026")},
                                   {58, S("000000150000")}, {70, S("01122026")}, {78, S("15122026")},
                                   {86, S("60123456000170")}, {100, S("000000000000")}, {112, S("000000000000")}});
    QString conhec = LinhaFixa({{3, S("2")}, {4, S("0000123")}, {11, S("820001")}, {17, S("ABC1234")},
                                {24, S("05122026")}, {32, S("SUL01")}, {149, S("N")}});
    for (int coluna = 37; coluna < 147; ++coluna)
        if (conhec.at(coluna - 1) == QLatin1Char(' '))
            conhec[coluna - 1] = QLatin1Char('0');
    conhec.replace(146, 2, S("CF"));
    const auto nf = [](const char* numero) {
        return LinhaFixa({{3, S("3")}, {4, S("0000123")}, {11, S("CFN")}, {14, S(numero)}, {22, S("1  ")},
                          {25, S("01122026")}, {33, S("00000000500")}, {44, S("0000000100000")},
                          {57, S("ROT0000001")}, {67, S("820001")}, {73, S("11222333000181")}, {87, S("00000010000")},
                          {98, S("LOJA CENTRO")}, {128, S("SAO PAULO")}});
    };
    return (QStringList{cab, conhec, nf("00000101"), nf("00000101"), nf("00000102")}.join(S("\r\n")) + S("\r\n"))
        .toLatin1();
}

class FaturaDHLTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        runScript(S(
            "delete from dbo.dhlnf; delete from dbo.dhlconhecimento; delete from dbo.dhlprefat;"
            "delete from dbo.faturaitem; delete from dbo.nota_fiscal; delete from dbo.fatura where numero_fat in (900, 901);"
            "delete from dbo.nota_despacho_notafiscal where numero_nd in (820001, 820002);"
            "delete from dbo.nota_despacho where numero_nd in (820001, 820002);"
            "update dbo.banco set agencia = '1234-5', contacorrente = '1234567/8' where sigla = 'BB';"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, data_emissao, status, "
            "  cif_fob, ext_cod_ctrc, rem_estado, dest_estado, dest_cod_cnpj_cpf, dest_nome, dest_cidade, "
            "  valor_tot_nota_fiscal, tarifa_valor, quant_tot_pesotaxado, quant_tot_pesocubado, valor_tot_frete_nd) values "
            " (1, 820001, 'SAO', '2026-12-05', 'F', 'T', 5501, 'SP', 'RJ', '11222333000181', 'LOJA CENTRO', 'RIO', "
            "  2000, 61, 10.5, 1.5, 76.25),"
            " (1, 820002, 'SAO', '2026-12-05', 'F', 'C', null, 'SP', 'RJ', '11222333000181', 'LOJA CENTRO', 'RIO', "
            "  100, 1, 1, 1, 10);"
            "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, "
            "  numero_notafiscal, nf, data_notafiscal, valor_notafiscal) values "
            " (1, 820001, 1, '101', 101, '2026-12-01', 1000), (1, 820001, 2, '102', 102, '2026-12-01', 1000),"
            " (1, 820002, 1, 'A-1', null, '2026-12-01', 100);"
            "insert into dbo.fatura (cod_grupoempresa, numero_fat, sig_banco, cod_cnpj_cpf, data_emissao, "
            "  data_vencimento, tot_bruto, tot_liquido, num_prefat_dhl) values "
            " (1, 900, 'BB', '60123456000170', '2026-12-16', '2026-12-31', 86.25, 86.25, 123),"
            " (1, 901, 'BB', '60123456000170', '2026-12-16', '2026-12-31', 10, 10, null);"
            "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd) values "
            " (1, 900, 1, 820001), (1, 901, 1, 820002);"));
        QDir(PastaEDI(S("DHLFAT"))).removeRecursively();
        TPreFaturaDHLLida lida = LePreFaturaDHL(PreFatura(), S("P.TXT"));
        TImportacaoPreFaturaDHL(main()).Grava(lida);
    }

    TResultadoFaturaDHL gera(const TPedidoFaturaDHL& pedido)
    {
        TArquivoFaturaDHL arquivo(main());
        arquivo.agora = kAgora;
        return arquivo.Gera(pedido);
    }

    static QList<QByteArray> linhas(const QString& caminho)
    {
        QFile f(caminho);
        f.open(QIODevice::ReadOnly);
        QList<QByteArray> l = f.readAll().split('\n');
        l.removeLast();
        return l;
    }

    static QStringList tipos(const QList<QByteArray>& linhas)
    {
        QStringList t;
        for (const QByteArray& l : linhas)
            t << QString::fromLatin1(l.left(3));
        return t;
    }

    static int arquivosNaPasta() { return int(QDir(PastaEDI(S("DHLFAT"))).entryList(QDir::Files).size()); }
};

TEST_F(FaturaDHLTest, ThePeriodsPreInvoicesGiveOneRecordPerNfNumber)
{
    TPedidoFaturaDHL pedido;
    pedido.inicio = QDate(2026, 12, 1);
    pedido.fim = QDate(2026, 12, 31);
    const TResultadoFaturaDHL r = gera(pedido);
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_EQ(QFileInfo(r.arquivo).fileName(), S("COB181226950.COB"));
    EXPECT_TRUE(r.ndsSemNf.isEmpty());
    EXPECT_FALSE(r.fiscalPendente) << "the period's only protocol has its CTRC";
    const QList<QByteArray> l = linhas(r.arquivo);
    EXPECT_EQ(tipos(l), (QStringList{"000", "350", "351", "352", "353", "354", "354", "355"}));
    for (const QByteArray& linha : l)
        EXPECT_TRUE(linha.endsWith('\r'));
    EXPECT_TRUE(l[3].contains("DEP01DHL LOGISTICS ")) << l[3].toStdString();
    // The PIS/COFINS field: "T" sent as "C", no ICMS, the freight, 1.65% and 7.60% of it rounded.
    const QByteArray pisCofins = "C" + QByteArray(15, '0') + "1" + "000000000007625" + "0165" + "000000000000126" +
                                 "0760" + "000000000000580" + "5700" + QByteArray(44, '0') + "5050" +
                                 QByteArray(9, '0') + "0";
    EXPECT_TRUE(l[4].contains(pisCofins)) << l[4].toStdString();
    EXPECT_TRUE(l[7].startsWith("355")) << l[7].toStdString();
    EXPECT_TRUE(l[7].contains("0001000000000008625")) << l[7].toStdString();
}

TEST_F(FaturaDHLTest, ATypedInvoiceLeavesOutItsNotesWithoutNumericNf)
{
    TPedidoFaturaDHL pedido;
    pedido.preFatura = false;
    pedido.fatura = S("901");
    pedido.deposito = S("SP1");
    pedido.inicioFechamento = S("01/12/2026");
    pedido.fimFechamento = S("15/12/2026");
    const TResultadoFaturaDHL r = gera(pedido);
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_EQ(r.ndsSemNf, QStringList{S("A ND 820002 não será adicionada no arquivo pois não tem NF numérica")});
    EXPECT_TRUE(r.fiscalPendente);
    EXPECT_EQ(tipos(linhas(r.arquivo)), (QStringList{"000", "350", "351", "352", "355"}));
}

TEST_F(FaturaDHLTest, RefusalsWriteNoFile)
{
    struct Caso {
        bool preFatura;
        QString fatura;
        QString inicioFechamento;
        QDate inicio;
        const char* erro;
    };
    const Caso casos[] = {
        {true, {}, {}, QDate(2025, 1, 1), "Não existe fatura dentro desse período"},
        {false, S("777"), S("01/12/2026"), {}, "Não existe fatura dentro desse período"},
        {false, S("90X"), S("01/12/2026"), {}, "Número de fatura inválido!"},
        {false, S("901"), S("31/02/2026"), {}, "Data informada inválida!"},
        {true, {}, {}, QDate(), "Digite uma data válida"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.erro);
        TPedidoFaturaDHL pedido;
        pedido.preFatura = c.preFatura;
        pedido.inicio = c.inicio;
        pedido.fim = c.inicio.isValid() ? c.inicio.addDays(30) : QDate();
        pedido.fatura = c.fatura;
        pedido.inicioFechamento = c.inicioFechamento;
        pedido.fimFechamento = S("15/12/2026");
        const TResultadoFaturaDHL r = gera(pedido);
        EXPECT_EQ(r.erro, S(c.erro));
        EXPECT_TRUE(r.arquivo.isEmpty());
    }
    EXPECT_EQ(arquivosNaPasta(), 0);
}

TEST_F(FaturaDHLTest, ClerkWritesThePeriodFileFromTheScreen)
{
    hook.answerDialog(S("Tfgeraarqfatdhl"), [](QWidget& janela) {
        auto& tela = dynamic_cast<Tfgeraarqfatdhl&>(janela);
        EXPECT_FALSE(tela.GroupBox1->isHidden());
        EXPECT_TRUE(tela.gbFatura->isHidden());
        user::typeText(tela.mskeditDt_ini, S("01122026"));
        user::typeText(tela.mskeditDt_fim, S("31122026"));
        user::click(tela.BitBtn2);
        return 0;
    });
    auto* tela = new Tfgeraarqfatdhl;
    EXPECT_TRUE(tela->ExibeModoPreFatura(true));
    delete tela;
    EXPECT_EQ(arquivosNaPasta(), 1);
    EXPECT_TRUE(hook.messages().join('|').contains(S(" foi gerado com sucesso"))) << hook.messages().join('|').toStdString();
}

// From the menu a fresh screen follows each file written; the first one closed without a file
// ends the run.
TEST_F(FaturaDHLTest, TheMenusRunEndsAtTheFirstScreenWithoutFile)
{
    adminExecute(S("insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, "
                   "desc_nivel4, enabled_menu) values (1, :u, 'OPERACIONAL', 'Faturamento', "
                   "'Envio e Geração de Arquivos', 'Gerar Arquivo de Fatura - DHL', 'S') on conflict do nothing"),
                 {UsuarioLogadoCurto});
    liberaItemMenu(S("Faturamento"), S("Envio e Geração de Arquivos"));
    TFMenuOperacional menu;
    menu.BloqueiaMenus();
    menu.AplicaAcessoMenus();
    hook.answerMessageContaining(S("Existe pré-fatura?"), QMessageBox::Yes);
    hook.answerDialog(S("Tfgeraarqfatdhl"), [](QWidget& janela) {
        auto& tela = dynamic_cast<Tfgeraarqfatdhl&>(janela);
        user::typeText(tela.mskeditDt_ini, S("01122026"));
        user::typeText(tela.mskeditDt_fim, S("31122026"));
        user::click(tela.BitBtn2);
        return 0;
    });
    QAction* item = menu.ItemDoMenu(S("GerarArquivoDeFaturaDHL1"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    user::processEvents();
    int telas = 0;
    for (const korv::ui::ShownDialog& d : hook.shown())
        telas += d.className == S("Tfgeraarqfatdhl") ? 1 : 0;
    EXPECT_EQ(telas, 2) << "the screen of the file, then a fresh one left unanswered";
    EXPECT_EQ(arquivosNaPasta(), 1);
}

}  // namespace
