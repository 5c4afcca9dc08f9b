// The stand-in web application against the test database, as the program meets it: catalogued
// reports filled into their workbook, requests with a command refused, pages that trade the
// session id for a cookie, DACTE of issued CT-e only.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UWeb.h"
#include "platform/office/Planilha.h"
#include "platform/office/Zip.h"
#include "platform/ui/DialogHost.h"
#include "tests/frame/FrameDatabase.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

using webtest::ServicoWebTest;

TEST_F(ServicoWebTest, GdoDoCatalogoComOsNumerosDoBanco)
{
    runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, data_emissao, quant_tot_pesotaxado, "
              "valor_tot_frete_nd) values "
              "(1, 901, 'L', '2026-12-16 10:00', 10.5, 100.25), (1, 902, 'L', '2026-12-17 09:00', 4.5, 50), "
              "(1, 903, 'C', '2026-12-17 09:00', 99, 999), (1, 904, 'L', '2026-12-18 09:00', 1, 1);");
    const QString zip = PedidoRelatorioWebPostado({QStringLiteral("DT_INI=17/12/2026"), QStringLiteral("DT_FIM=16/12/2026"),
                                                   QStringLiteral("head=Posição 16/12/2026"),
                                                   QStringLiteral("idrelatorio=416")});
    ASSERT_FALSE(zip.isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(abertos, QStringList{zip}) << "the zip received is opened";
    const korv::office::Planilha planilha = planilhaDoZip(zip);
    EXPECT_EQ(planilha.celula(2, 3).texto, QStringLiteral("Posição 16/12/2026")) << "head at D3";
    // Rows from B8: company group, name, NDs, weight, freight (the cancelled ND and the one
    // outside the period are not counted).
    EXPECT_EQ(planilha.celula(7, 1).comoTexto(), QStringLiteral("1"));
    EXPECT_EQ(planilha.celula(7, 3).comoTexto(), QStringLiteral("2"));
    EXPECT_EQ(planilha.celula(7, 4).comoTexto(), QStringLiteral("15"));
    EXPECT_EQ(planilha.celula(7, 5).comoTexto(), QStringLiteral("150.25"));
    EXPECT_TRUE(planilha.celula(8, 1).vazia());
}

TEST_F(ServicoWebTest, PedidoComComandoOuSemSessaoRecusado)
{
    hook.answerMessageContaining(QStringLiteral("Ocorreu um erro!"), QMessageBox::Ok);
    EXPECT_TRUE(PedidoRelatorioWebPostado({QStringLiteral("cmd=exec dbo.qualquer"), QStringLiteral("idrelatorio=416")})
                    .isEmpty());
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().first().startsWith(QStringLiteral("Ocorreu um erro!\r")))
        << "the reason follows: " << hook.messages().first().toStdString();
    EXPECT_TRUE(abertos.isEmpty());

    // The stored form: the lines wait in the database under the session, and a command among
    // them is refused too.
    hook.answerMessageContaining(QStringLiteral("Ocorreu um erro!"), QMessageBox::Ok);
    EXPECT_TRUE(PedidoRelatorioWeb({QStringLiteral("cmd=select 1"), QStringLiteral("idrelatorio=416")}).isEmpty());
    EXPECT_EQ(main().queryValue("select count(*) from dbo.form_html_geral").toInt(), 0) << "the stored lines are consumed";

    // The catalog is the owner's.
    EXPECT_THROW(main().execute("update dbo.config_relatorio set comando = 'pg_sleep' where id_relatorio = 416"),
                 std::exception);
}

TEST_F(ServicoWebTest, FormularioGuardadoNaSessao)
{
    const QString zip = PedidoRelatorioWeb({QStringLiteral("DT_INI=01/01/2026"), QStringLiteral("DT_FIM=31/12/2026"),
                                            QStringLiteral("head=*"), QStringLiteral("idrelatorio=416")});
    ASSERT_FALSE(zip.isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(planilhaDoZip(zip).celula(2, 3).texto, QStringLiteral("*"));
    const auto pedidos = servidor.pedidosRelatorio();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_TRUE(QString::fromStdString(pedidos[0]).endsWith(QStringLiteral("&html_geral=1&")))
        << "only the session and the flag are posted: " << pedidos[0];
}

TEST_F(ServicoWebTest, PaginaTrocaASessaoPorCookie)
{
    const QString sessao = SessaoWebUsuario();
    const auto primeira = servidor.get("korvctrl/gerais/ctweb.aspx?session=" + sessao.toStdString() + "&nd=5");
    EXPECT_EQ(primeira.status, 303);
    EXPECT_EQ(primeira.location, "/korvctrl/gerais/ctweb.aspx?nd=5");
    ASSERT_FALSE(primeira.cookie.empty());
    const auto comCookie = servidor.get("korvctrl/gerais/ctweb.aspx?nd=5", primeira.cookie);
    EXPECT_EQ(comCookie.status, 200);
    EXPECT_NE(comCookie.corpo.find("ANA"), std::string::npos);
    EXPECT_EQ(servidor.get("korvctrl/gerais/ctweb.aspx?session=" + sessao.toStdString()).status, 403)
        << "an id is used once";
    EXPECT_EQ(servidor.get("webawb/").status, 403) << "no page without a session";
}

TEST_F(ServicoWebTest, EnvioMultipartChegaAPaginaDeUpload)
{
    const QString caminho = pasta.filePath(QStringLiteral("digitalizado.jpg"));
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(QByteArray("\xFF\xD8imagem", 8));
    arquivo.close();
    const QString resposta = EnviaArquivoWeb(UrlBaseWeb + QStringLiteral("wupdig/wup.cgi"), caminho);
    EXPECT_EQ(resposta, QStringLiteral("Arquivo digitalizado.jpg recebido (8 bytes)."));
    EXPECT_THROW(EnviaArquivoWeb(UrlBaseWeb + QStringLiteral("wupdig/wup.cgi"), pasta.filePath(QStringLiteral("falta"))),
                 std::runtime_error);
}

TEST_F(ServicoWebTest, OrdemDeColetaCanceladaNuncaBaixada)
{
    ImprimeColeta(QStringLiteral("C"), 1, 77, true);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Não é permitida a impressão de Coletas Canceladas!")});
    EXPECT_TRUE(QDir(pasta.path()).entryList({QStringLiteral("COL*.pdf")}).isEmpty());
}

}  // namespace
