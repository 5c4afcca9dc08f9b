// The batch invoice print: the clerk's path over three invoices by the screen's widgets, the
// duplicity findings kept per run and per company group, and the ranges that print nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "FuncaoGlobal/UIniFiles.h"
#include "billing/impressao/UImpressaoLote.h"
#include "billing/relatorios/URelfatura_Lote.h"
#include "platform/report/Saida.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

const QString kAcme = QStringLiteral("11222333000181");
const QString kOutro = QStringLiteral("60123456000170");

// Fixture for the batch print. GoogleTest builds a new object for each test, so the temporary
// folder starts out empty, while the billing tables have to be emptied by SetUp.
class ImpressaoLoteTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The tests use fixed invoice numbers and ask for whole ranges of them, so rows left from
        // elsewhere could collide with the inserts or turn up inside a range.
        runScript("delete from dbo.fatura_cc; delete from dbo.faturaitem; delete from dbo.nota_fiscal_fatura; delete from dbo.fatura;"
                  "delete from dbo.nota_despacho_notafiscal;"
                  "delete from dbo.awb_nds; delete from dbo.nota_despacho;"
                  "delete from dbo.duplicidade_faturamento;"
                  "update dbo.cliente set exige_pre_fatura = false, prazo_fat = null;");
        // The slip folder is created here and set in the ini because the screen test gives the
        // form no folder of its own; the tests that build TImpressaoLote directly assign
        // pastaBoleto themselves.
        QDir().mkpath(pasta.filePath(QStringLiteral("banco")));
        GravaIni(QStringLiteral("CAMINHOS"), QStringLiteral("BOLETO"), pasta.filePath(QStringLiteral("banco")));
        korv::report::DefineImpressoraArquivo(pasta.filePath(QStringLiteral("lote.pdf")));
    }
    void TearDown() override
    {
        // The file printer is set through a free function and not held by the fixture, so it is
        // reset here: the folder it points to is deleted together with the fixture.
        korv::report::DefineImpressoraArquivo({});
        SessaoTest::TearDown();
    }
    // Invoice `numero` of the group with its own ND (7000 + number, group 1) of freight `valor`;
    // `valor` 0 makes a zero-value invoice.
    static void fatura(int grupo, int numero, const QString& pagador, int valor = 100)
    {
        // The database works out the ND number as number + 7000 + group * 1000: invoice 10 of
        // group 1 gets ND 8010, invoice 100 of group 2 gets ND 9100. The group term keeps the same
        // invoice number in two groups from claiming one ND, since the ND itself is stored under
        // group 1 and only its billing group follows `grupo`.
        runScript(QStringLiteral(
                      "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
                      "valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea, cortesia, avista, cod_grupoempresa_fat, "
                      "ext_cod_fatura) values (1, %2 + 7000 + %1 * 1000, 'SAO', 'F', 'C', '%3', %4, localtimestamp, 'GRU', 'CNF', "
                      "'N', 'N', %1, %2);"
                      "insert into dbo.fatura (cod_grupoempresa, numero_fat, sig_banco, cod_cnpj_cpf, data_vencimento, tot_bruto, "
                      "tot_liquido, tot_liquido_fin) values (%1, %2, 'BB', '%3', '2027-01-20', %4, %4, %4);"
                      "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd) "
                      "values (%1, %2, 1, %2 + 7000 + %1 * 1000);")
                      .arg(grupo)
                      .arg(numero)
                      .arg(pagador)
                      .arg(valor));
    }
    QString achados(qint64 execucao)
    {
        // A finding reads type:invoice:ND:goods invoice:other invoice, as in
        // NF:1-10:8010:555:1-12. concat_ws leaves out null parts, and the coalesce turns a run
        // without findings into an empty string. The fixed order lets the tests compare the whole
        // text.
        return valor(QStringLiteral("select coalesce(string_agg(concat_ws(':', tipo, cod_grupoempresa_fat || '-' || numero_fat, "
                                    "num_nd, numero_notafiscal, cod_grupoempresa_fat_outra || '-' || numero_fat_outra), ' ' "
                                    "order by numero_fat, tipo, numero_fat_outra), '') from dbo.duplicidade_faturamento "
                                    "where id_execucao = :e"),
                     {execucao})
            .toString();
    }
    QTemporaryDir pasta;
};

// The clerk prints 10 to 12 of group 1: 11 is zero and listed, not printed; 12 carries a goods
// invoice of 10 and the consistency preview shows both findings of that run.
TEST_F(ImpressaoLoteTest, TresFaturasUmaZeradaPeloCaminhoDoFaturista)
{
    fatura(1, 10, kAcme);
    fatura(1, 11, kAcme, 0);
    fatura(1, 12, kAcme);
    // Goods invoice 555 sits on ND 8010 (invoice 10) and ND 8012 (invoice 12), so the check has
    // one finding to report from each side.
    runScript("insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal) "
              "values (1, 8010, 1, '555'), (1, 8012, 1, '555')");
    hook.answerDialog(QStringLiteral("TFPreviewRelatorio"), QDialog::Accepted);
    TFRelfatura_Lote tela;
    tela.show();
    user::typeText(tela.Edt_Fatura1, QStringLiteral("10"));
    user::typeText(tela.Edt_Fatura2, QStringLiteral("12"));
    user::click(tela.RG_HouseSim);
    user::click(tela.Imprimir);

    ASSERT_EQ(tela.lbx_fatura->count(), 1);
    EXPECT_EQ(tela.lbx_fatura->item(0)->text(), QStringLiteral("11"));
    EXPECT_EQ(tela.UltimasImpressas, (QList<int>{10, 12}));
    // size() is 0 for a file that does not exist, so this fails both when nothing was printed and
    // when the output is empty.
    EXPECT_GT(QFileInfo(pasta.filePath(QStringLiteral("lote.pdf"))).size(), 0);
    EXPECT_EQ(achados(tela.UltimaExecucao), QStringLiteral("NF:1-10:8010:555:1-12 NF:1-12:8012:555:1-10"));
    ASSERT_EQ(tela.Pedidos.size(), 1);
    EXPECT_EQ(tela.Pedidos[0].relatorio, QStringLiteral("Consistencia_Faturamento"));
    EXPECT_TRUE(hook.unanswered().empty());
    EXPECT_TRUE(tela.Imprimir->isEnabled());
}

// Findings are kept per run: a clerk's new run lets go of their earlier one only; the group of
// "Grp." picks which invoice 100 is checked and printed; goods invoices count only when their
// number begins with a digit; an inverted range checks and prints nothing.
TEST_F(ImpressaoLoteTest, DuplicidadePorExecucaoEGrupo)
{
    fatura(1, 100, kAcme);
    fatura(2, 100, kAcme);
    fatura(2, 101, kOutro);
    // The NDs are 8100 (invoice 1-100), 9100 (2-100) and 9101 (2-101). Goods invoice 123 is on the
    // three of them, ABC on the first two. For 2-100 only the 123 shared with 1-100 is expected:
    // ABC has no leading digit, and 2-101 belongs to another payer.
    runScript("insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal) values "
              "(1, 8100, 1, '123'), (1, 9100, 1, '123'), (1, 8100, 2, 'ABC'), (1, 9100, 2, 'ABC'), (1, 9101, 1, '123')");
    TImpressaoLote lote(&main(), SessaoFatura{QStringLiteral("OPERADOR"), 1, QStringLiteral("F"), true});
    lote.Opcoes().pastaBoleto = pasta.filePath(QStringLiteral("banco"));
    const ResultadoImpressaoLote grupo2 = lote.Executa(2, 100, 100, QStringLiteral("Não"), QStringLiteral("Não"));
    EXPECT_EQ(grupo2.impressas, QList<int>{100});
    ASSERT_EQ(lote.Pedidos().size(), 1);
    EXPECT_EQ(lote.Pedidos()[0].chave.grupo, 2);
    EXPECT_EQ(achados(grupo2.execucao), QStringLiteral("NF:2-100:9100:123:1-100"));

    runScript(QStringLiteral("select dbo.inicia_duplicidade_faturamento('OUTRO')"));
    EXPECT_EQ(achados(grupo2.execucao), QStringLiteral("NF:2-100:9100:123:1-100")) << "another clerk's run leaves it";
    // From 101 to 100 nothing can match, yet the call still opens a run of its own: it gets a new
    // execution number and clears this clerk's earlier findings, as the last checks show.
    const ResultadoImpressaoLote invertido = lote.Executa(1, 101, 100, QStringLiteral("Não"), QStringLiteral("Não"));
    EXPECT_TRUE(invertido.impressas.isEmpty());
    EXPECT_EQ(achados(invertido.execucao), QString());
    EXPECT_EQ(achados(grupo2.execucao), QString()) << "the clerk's new run lets the old one go";
    EXPECT_NE(invertido.execucao, grupo2.execucao);
}

// The batch reads its invoices together; each one it prints is what the invoice's own print gives:
// the same report, fiscal line, numbering answers, slip titles and workbook mail. 32 is zero and
// 33 blocked: neither prints; only the printed ones are marked.
TEST_F(ImpressaoLoteTest, CadaFaturaDoLoteSaiComoNaSuaPropriaImpressao)
{
    fatura(1, 30, kAcme);
    fatura(1, 31, kOutro, 250);
    fatura(1, 32, kAcme, 0);
    fatura(1, 33, kAcme);
    // Invoice 30 gets ISS only and 31 INSS only, so both forms of the fiscal line are covered. The
    // 12.5 is not 5% of the invoice's 100, so the line is expected to repeat the stored amount.
    // For mail, 60123456 (the start of kOutro) has an inactive row, then two active ones; the
    // first active one is expected to win.
    runScript("update dbo.fatura set liberada = 'N' where numero_fat = 33;"
              "insert into dbo.nota_fiscal_fatura (num_nf, cod_grupoempresa, num_fat, cod_grupoempresa_fat, aliquota_iss, valor_iss, "
              "valor_inss) values (321, 1, 30, 1, 5, 12.5, 0), (320, 1, 31, 1, 0, 0, 27.5);"
              "delete from dbo.configemail where dsform like 'Operacional_Fatura%';"
              "insert into dbo.configemail (dsform, cdsessao, emaillist, emailalias, inativo) values "
              "('Operacional_FaturaCobra', '60123456', 'velho@x.test', 'Velho', 1), "
              "('Operacional_FaturaCobra', '60123456', 'ana@x.test;bia@x.test', 'Cobra', 0), "
              "('Operacional_FaturaCobra', '60123456', 'outra@x.test', 'Depois', 0);"
              "delete from dbo.fatura_email;");
    const QString banco = pasta.filePath(QStringLiteral("banco"));
    struct Impressao {
        QStringList pedidos, titulos;
        QString mails, marcadas;
    };
    // Collects one print's results and then wipes them from the folder and the database. It must
    // run once after the batch and once after the single prints; otherwise the second set would
    // contain the first one's files, mails and marks.
    const auto impressao = [&](const QList<PedidoImpressaoFatura>& pedidos) {
        Impressao lida;
        for (const PedidoImpressaoFatura& p : pedidos)
            lida.pedidos << QStringList{QString::number(p.chave.grupo), QString::number(p.chave.numero), p.modelo, p.mensagem,
                                        p.imprimirHouse, p.imprimirCtrc}
                                .join(QLatin1Char('|'));
        // The titles of each slip file (its headers and trailers carry the remittance's number).
        for (const QString& nome : QDir(banco).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
            QFile arquivo(QDir(banco).filePath(nome));
            EXPECT_TRUE(arquivo.open(QIODevice::ReadOnly));
            const QList<QByteArray> linhas = arquivo.readAll().split('\n');
            // The key is the file name up to its first underscore, here group-number. mid(2, size
            // - 5) drops the first two pieces and the last three, where a final line break
            // accounts for one empty piece: of 9 pieces, those with index 2 to 5 are kept.
            lida.titulos << nome.section(QLatin1Char('_'), 0, 0) + QLatin1Char(':')
                                + QString::fromLatin1(linhas.mid(2, linhas.size() - 5).join('\n'));
            arquivo.remove();
        }
        lida.mails = valor(QStringLiteral("select string_agg(concat_ws('|', numero_fat, ds_subject, ds_address, id_formulario), ' ' "
                                          "order by numero_fat) from dbo.fatura_email")).toString();
        lida.marcadas = valor(QStringLiteral("select string_agg(numero_fat::text, ',' order by numero_fat) from dbo.fatura "
                                             "where impresso = 'S'")).toString();
        runScript("delete from dbo.fatura_email; update dbo.fatura set impresso = 'N';");
        return lida;
    };

    TImpressaoLote lote(&main(), SessaoFatura{QStringLiteral("OPERADOR"), 1, QStringLiteral("F"), true});
    lote.Opcoes().pastaBoleto = banco;
    const ResultadoImpressaoLote resultado = lote.Executa(1, 30, 33, QStringLiteral("Sim"), QStringLiteral("Não"));
    EXPECT_EQ(resultado.impressas, (QList<int>{30, 31}));
    EXPECT_EQ(resultado.zeradas, QStringLiteral("32"));
    const Impressao doLote = impressao(lote.Pedidos());

    // From here on the local object `fatura` hides the fixture's fatura() helper, so invoices have
    // to be inserted above this line.
    TFatura fatura(&main(), SessaoFatura{QStringLiteral("OPERADOR"), 1, QStringLiteral("F"), true});
    TImpressaoFatura avulsa(fatura);
    avulsa.Opcoes.pastaBoleto = banco;
    avulsa.ImprimirNumeracaoHouse = QStringLiteral("Sim");
    avulsa.ImprimirNumeracaoCtrc = QStringLiteral("Não");
    EXPECT_TRUE(avulsa.ImprimeFatura(1, 30));
    EXPECT_TRUE(avulsa.ImprimeFatura(1, 31));
    const Impressao umaAUma = impressao(avulsa.Pedidos);

    EXPECT_EQ(doLote.pedidos, umaAUma.pedidos);
    // The literals are needed beside the comparison: two equal but wrong results, or two empty
    // ones, would pass it. The fields are group, number, model, fiscal line and the two numbering
    // answers.
    EXPECT_EQ(doLote.pedidos.value(0), QStringLiteral("1|30|FaturaCTE|\"Nota Fiscal : 321 Retenção ISS 5,00 % - 12,50\"|Sim|Não"));
    EXPECT_EQ(doLote.pedidos.value(1), QStringLiteral("1|31|FaturaCTE|\"Nota Fiscal : 320 Retenção INSS 11% - 27,50\"|Sim|Não"));
    EXPECT_EQ(doLote.titulos, umaAUma.titulos);
    ASSERT_EQ(doLote.titulos.size(), 2);
    EXPECT_TRUE(doLote.titulos[0].startsWith(QStringLiteral("1-30:"))) << doLote.titulos[0].toStdString();
    EXPECT_EQ(doLote.mails, umaAUma.mails);
    // Only kOutro's invoice has an address registered; the inactive address and the later active
    // one are not used.
    EXPECT_EQ(doLote.mails, QStringLiteral("31|Arquivo de Fatura - Nº 31|ana@x.test;bia@x.test|Operacional_FaturaCobra"));
    EXPECT_EQ(doLote.marcadas, QStringLiteral("30,31"));
    EXPECT_EQ(umaAUma.marcadas, doLote.marcadas);
}

// The zero-value search lists the zero invoices of the group's range only.
TEST_F(ImpressaoLoteTest, PesquisaFaturasZeradas)
{
    fatura(1, 20, kAcme, 0);
    fatura(1, 21, kAcme);
    fatura(1, 22, kAcme, 0);
    // Group 2 has a zero invoice 21 while group 1's 21 has a value, so a search that ignored the
    // group would show in both results.
    fatura(2, 21, kAcme, 0);
    const auto zeradas = [this](int grupo, int de, int ate) {
        return valor(QStringLiteral("select retorno from dbo.stored_pesq_faturazerada(:g, :d, :a)"), {grupo, de, ate}).toString();
    };
    EXPECT_EQ(zeradas(1, 20, 22), QStringLiteral("20, 22"));
    EXPECT_EQ(zeradas(2, 20, 22), QStringLiteral("21"));
    // An inverted range finds nothing; a null result and an empty one both compare equal to
    // QString().
    EXPECT_EQ(zeradas(1, 22, 20), QString());
}

}  // namespace
