// Menu items that reach the web application, run the menu's own imports or start outside
// programs, as the clerk uses them: clicks on the real main form against the stand-in web
// application and the test database.
#include <gtest/gtest.h>
#include <QDialog>
#include <QFile>
#include <QMenuBar>
#include <QStringEncoder>

#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UVerAndamento.h"
#include <QLabel>
#include <QProgressBar>
#include "app/UMenuItensAcoes.h"
#include "app/UMenuItensImportacoes.h"
#include "app/UMenuOperacional.h"
#include "platform/ui/FormRegistry.h"
#include "tests/menu/MenuServicoWeb.h"

namespace {

// Screens of later layers, standing in for the real ones.
class RelPreFatEpsonTeste : public QDialog {
public:
    // The hook finds a dialog by its object name, so this has to equal the name given to
    // answerDialog.
    RelPreFatEpsonTeste() { setObjectName(QStringLiteral("TFRelPreFatEpson")); }
};

// Adds the pre-invoice builders: registro lays out one fixed-column line, and arquivoPreFatura
// wraps such lines in a complete file on disk for the file dialog to choose.
class MenuWebTest : public menutest::MenuServicoWebTest {
protected:
    int usos(const QString& caption)
    {
        // Uses are kept by the item's caption, accents included, so callers pass the caption and
        // not the object name.
        return main().queryValue("select count(*) from dbo.menuusado where menuusado = :c", {caption}).toInt();
    }
    int linhasEpson() { return main().queryValue("select count(*) from dbo.epson").toInt(); }
    QString arquivoPreFatura(const QStringList& registros, const QString& terceira = QStringLiteral("  KORVELTA CARGAS"))
    {
        // Four heading lines come before the records. The import shows the second as its window
        // title and refuses the file when the third names another carrier, which is why only the
        // third can be replaced.
        QStringList linhas{QStringLiteral("EPSON DO BRASIL"), QStringLiteral("PRÉ-FATURA  VENCIMENTO 20/12/2026"),
                           terceira, QStringLiteral("     N FISCAL     VALOR NF ...")};
        linhas += registros;
        linhas << QStringLiteral("       TOTAL FRETE                          999,99");
        // The counter gives every file a name of its own, since one test builds several before
        // importing the first.
        const QString caminho = pasta.filePath(QStringLiteral("prefatura%1.env").arg(++arquivos));
        QFile arquivo(caminho);
        arquivo.open(QIODevice::WriteOnly);
        // The file is written in Windows-1252 with CRLF line ends, so the É of PRÉ-FATURA is a
        // single byte and the import has to decode it to show the title correctly. The file is
        // closed, and so flushed, as the function returns.
        QStringEncoder cp1252("Windows-1252");
        arquivo.write(cp1252.encode(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return caminho;
    }
    // A record line with each field at its column (1-based).
    static QString registro(const QString& nf, const QStringList& campos)
    {
        // One start column for each of the nine fields, in the order campos gives them; passing
        // more than nine would read past this table.
        static const int colunas[] = {16, 31, 46, 61, 76, 91, 106, 120, 136};
        // Starts as 160 blanks, so a field that is not given stays blank in the line.
        QString linha(160, QLatin1Char(' '));
        // Index 7 is column 8, so a seven-digit number fills columns 8 to 14. Each replace swaps
        // as many characters as it writes, which keeps the later columns in place: "1.234,56" as
        // the first field fills columns 16 to 23.
        linha.replace(7, nf.size(), nf);
        for (int i = 0; i < campos.size(); ++i)
            linha.replace(colunas[i] - 1, campos.at(i).size(), campos.at(i));
        return linha;
    }

    int arquivos = 0;
};

TEST_F(MenuWebTest, ColetorDeDadosAbreAPaginaComSessao)
{
    clica("ColetorDeDados1");
    ASSERT_EQ(abertos.size(), 1);
    const QString endereco = abertos.first();
    const QString prefixo = UrlBaseWeb + QStringLiteral("korvctrl/gerais/ctweb.aspx?session=");
    ASSERT_TRUE(endereco.startsWith(prefixo)) << endereco.toStdString();
    // Only the length is checked, as the id itself differs from run to run.
    EXPECT_EQ(endereco.size() - prefixo.size(), 20) << "a fresh session id";
    EXPECT_EQ(usos(QStringLiteral("Coletor de Dados")), 0) << "the item records no use";
    // The browser gets the page: the id is traded for the application's cookie.
    const auto pagina = servidor.get(endereco.mid(UrlBaseWeb.size()).toStdString());
    // 303 sends the browser on to another address with a GET.
    EXPECT_EQ(pagina.status, 303);
    EXPECT_FALSE(pagina.cookie.empty());
}

TEST_F(MenuWebTest, PaginasDasBasesEEnderecosFixos)
{
    struct Caso {
        const char* item;
        QString inicio;
    };
    const QString base = UrlBaseWeb;
    // Drops the base's final character, as the path expected for ZAZ302 brings its own leading
    // slash.
    const QString semBarra = base.chopped(1);
    // Only the start of each address is compared, because a session id follows. The slash before
    // the question mark is part of the check: the two ProgramacaoDeCargas items differ in nothing
    // else.
    for (const Caso& caso : {Caso{"ProgramacaoDeCargas1", base + QStringLiteral("webawb/?session=")},
                             Caso{"ProgramacaoDeCargas2", base + QStringLiteral("webawb?session=")},
                             Caso{"ZAZ302", semBarra + QStringLiteral("/sifweb3/index.aspx?session=")},
                             Caso{"MalotesDeAgentes1", base + QStringLiteral("wlacre?session=")},
                             Caso{"ManuaisDeOperacao1", base + QStringLiteral("manuaisgeral")}}) {
        // Forgets the address opened by the previous item, so the count of one belongs to this
        // click.
        abertos.clear();
        clica(caso.item);
        ASSERT_EQ(abertos.size(), 1) << caso.item;
        EXPECT_TRUE(abertos.first().startsWith(caso.inicio)) << caso.item << ": " << abertos.first().toStdString();
    }
    UsuarioLogadoCurto = QStringLiteral("ANA");
    // Everything after the question mark is one Base64 text, and the parameters, with the short
    // user name set above, appear only once it is decoded.
    EXPECT_EQ(QByteArray::fromBase64(EnderecoAwbEmAberto().section(QLatin1Char('?'), 1).toLatin1()),
              "rpt=Controle_Despachos&USUARIO=ANA&filetype=RPT");
}

TEST_F(MenuWebTest, GdoDevolveAPlanilhaDoCatalogo)
{
    clica("GDO1");
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(abertos.first().endsWith(QStringLiteral(".zip")));
    const auto pedidos = servidor.pedidosRelatorio();
    ASSERT_EQ(pedidos.size(), 1u);
    // The closing & pins the whole number, so an id such as 4160 would not match.
    EXPECT_NE(pedidos[0].find("idrelatorio=416&"), std::string::npos);
    EXPECT_EQ(pedidos[0].find("cmd="), std::string::npos) << "the command is the catalog's, never the request's";
    EXPECT_EQ(usos(QStringLiteral("GDO")), 0);
}

TEST_F(MenuWebTest, PreFaturaEpsonPeloDialogoDeArquivo)
{
    // Registered under the name the import asks for, so the report screen can open after the file
    // is read and be answered by the hook.
    korv::ui::FormRegistry::add<RelPreFatEpsonTeste>(QStringLiteral("TFRelPreFatEpson"));
    runScript("delete from dbo.epson;");
    // The first record fills all nine fields and the last only the first one, with a blank line
    // between them.
    const QString arquivo = arquivoPreFatura(
        {registro(QStringLiteral("1234567"), {QStringLiteral("1.234,56"), QStringLiteral("12,34"), QStringLiteral("5,00"),
                                               QStringLiteral("0,00"), QStringLiteral("1,10"), QStringLiteral("99,90"),
                                               QStringLiteral("1.250"), QStringLiteral("3"), QStringLiteral("2.345,67")}),
         QString(), registro(QStringLiteral("7654321"), {QStringLiteral("10,00")})});
    hook.answerNextFileName(arquivo);
    hook.answerDialog(QStringLiteral("TFRelPreFatEpson"), QDialog::Accepted);
    clica("ImportacaoDePreFaturaEpson1");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(usos(QStringLiteral("Importação de Pré-Fatura Epson")), 1);
    // The import's own progress window, titled with the file's second line, as it ended.
    const auto* andamento = menu->findChild<TFVerAndamento*>();
    // The window is a child of the menu and outlives the import, so its final labels can still be
    // read although it is hidden.
    ASSERT_NE(andamento, nullptr);
    EXPECT_EQ(andamento->windowTitle(), QStringLiteral("PRÉ-FATURA  VENCIMENTO 20/12/2026"));
    // Total and current both end at 2, so neither the blank line nor the total line is counted as
    // a record.
    EXPECT_EQ(andamento->LblTotReg->text(), QStringLiteral("2"));
    EXPECT_EQ(andamento->LblNrReg->text(), QStringLiteral("2"));
    EXPECT_EQ(andamento->LblMensagem->text(), QStringLiteral("Pronto."));
    EXPECT_EQ(andamento->PgBar->value(), 100);
    EXPECT_FALSE(andamento->isVisible());
    ASSERT_EQ(linhasEpson(), 2) << "the TOTAL FRETE line and the blank line hold no record";
    // The invoice number is stored with its first digit replaced by 0, so 1234567 is found as
    // 0234567. Amounts lose the thousands point and turn the comma into a decimal point, as
    // 1.234,56 to 1234.5600. concat_ws would silently skip a null, so a missing column shows up as
    // a shorter text.
    const QString primeira =
        main().queryValue("select concat_ws('|', fiscal, valor_nf, ad_valor, taxa_entrega, redespacho, outros, frete, "
                          "peso_total, vol_total, tot_frete) from dbo.epson where fiscal = '0234567'")
            .toString();
    EXPECT_EQ(primeira, QStringLiteral("0234567|1234.5600|12.3400|5.0000|0.0000|1.1000|99.9000|1250|3|2345.6700"));
    // A blank field is stored as null, unlike the written 0,00 of the first record, which becomes
    // 0.0000.
    EXPECT_EQ(main().queryValue("select count(*) from dbo.epson where fiscal = '0654321' and valor_nf = 10 "
                                "and ad_valor is null").toInt(),
              1);
}

TEST_F(MenuWebTest, PreFaturaRecusadaNaoMexeNaTabela)
{
    // One row from an earlier import is the witness: a refused file must neither remove it nor add
    // to it.
    runScript("delete from dbo.epson; insert into dbo.epson (fiscal) values ('0000001');");
    struct Caso {
        QString arquivo;
        QString mensagem;
    };
    // The files are a wrong third line, a six-digit number after a valid record, and an amount
    // that is not a number. The second also shows that records read before the bad one are not
    // kept.
    const Caso casos[] = {
        {arquivoPreFatura({registro(QStringLiteral("1234567"), {})}, QStringLiteral("OUTRA TRANSPORTADORA")),
         QStringLiteral("Arquivo inválido!")},
        {arquivoPreFatura({registro(QStringLiteral("1234567"), {}), registro(QStringLiteral("123456"), {})}),
         QStringLiteral("Foi encontrada inconsistência no registro da NF 123456.\rA NF deve ter 7 dígitos!")},
        {arquivoPreFatura({registro(QStringLiteral("1234567"), {QStringLiteral("doze")})}),
         QStringLiteral("Ocorreu o seguinte erro ao importar o arquivo:\rO valor \"doze\" da NF 1234567 não é um número.")},
    };
    for (const Caso& caso : casos) {
        hook.clear();
        hook.answerNextFileName(caso.arquivo);
        clica("ImportacaoDePreFaturaEpson1");
        // Compares the whole list, so a second message after the refusal would fail as well.
        EXPECT_EQ(hook.messages(), QStringList{caso.mensagem});
        EXPECT_EQ(linhasEpson(), 1) << "the table keeps the last import";
    }
}

TEST_F(MenuWebTest, ProgramasExternosSoDoCaminhoConfigurado)
{
    // Points the configured path at a file that does not exist, so the click must end in a message
    // instead of a started program.
    GravaIni(QStringLiteral("CAMINHOS"), QStringLiteral("RASTREAMENTO"), pasta.filePath(QStringLiteral("nao-existe")));
    clica("Rastreamento1");
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().first().contains(QStringLiteral("não foi encontrado")));
    // The first entry is the program's own name; the second returns as the first tracking
    // argument.
    LeParametrosLinhaComando({QStringLiteral("korvelta"), QStringLiteral("servidor1")});
    EXPECT_EQ(ArgumentosRastreamento(),
              (QStringList{QStringLiteral("servidor1"), QStringLiteral("usua=ANA"), QStringLiteral("grupo=1")}))
        << "each value one argument: nothing of a name becomes a command";
}

TEST_F(MenuWebTest, LacoDaFaturaDhlTerminaSemATela)
{
    hook.answerMessageContaining(QStringLiteral("Existe pré-fatura?"), QMessageBox::Yes);
    clica("GerarArquivoDeFaturaDHL1");
    // The question itself is recorded as a message, so the second entry is the notice that follows
    // the Yes.
    ASSERT_EQ(hook.messages().size(), 2);
    EXPECT_TRUE(hook.messages().at(1).contains(QStringLiteral("não está disponível")));
    // A property that was never set reads as 0 and passes too; only a tag left at 1 fails.
    EXPECT_NE(menu->property("tag").toInt(), 1);
}

}  // namespace
