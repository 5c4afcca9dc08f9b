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

// Two dispatch notes survive the filters out of five inserted, so this test checks selection and
// summing together, then where the results land in the sheet.
TEST_F(ServicoWebTest, GdoDoCatalogoComOsNumerosDoBanco)
{
    // Notes 901 and 902 are the ones counted: weights 10.5 + 4.5 give 15 and freights 100.25 + 50
    // give 150.25. Note 903 has status C, 904 falls on the 18th and 905 belongs to group 2; their
    // values differ so that a wrong inclusion shows in the sums.
    runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, data_emissao, quant_tot_pesotaxado, "
              "valor_tot_frete_nd) values "
              "(1, 901, 'L', '2026-12-16 10:00', 10.5, 100.25), (1, 902, 'L', '2026-12-17 09:00', 4.5, 50), "
              "(1, 903, 'C', '2026-12-17 09:00', 99, 999), (1, 904, 'L', '2026-12-18 09:00', 1, 1), "
              "(2, 905, 'L', '2026-12-17 09:00', 7, 70);");
    // The period is passed with its later day first. The report must still cover both the 16th and
    // the 17th, or the count of 2 below would fail.
    const QString zip = PedidoRelatorioWebPostado({QStringLiteral("DT_INI=17/12/2026"), QStringLiteral("DT_FIM=16/12/2026"),
                                                   QStringLiteral("head=Posição 16/12/2026"),
                                                   QStringLiteral("idrelatorio=416")});
    // An empty path means the request failed. The assertion stops here, before the workbook is
    // opened, and prints the dialogs the hook caught, where the reason is found.
    ASSERT_FALSE(zip.isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(abertos, QStringList{zip}) << "the zip received is opened";
    const korv::office::Planilha planilha = planilhaDoZip(zip);
    // Cell indices count from zero, row before column, so (2, 3) is D3 and (7, 1) is B8.
    EXPECT_EQ(planilha.celula(2, 3).texto, QStringLiteral("Posição 16/12/2026")) << "head at D3";
    // Rows from B8: company group, name, NDs, weight, freight (the cancelled ND and the one
    // outside the period are not counted; group 2's row is not the session's).
    EXPECT_EQ(planilha.celula(7, 1).comoTexto(), QStringLiteral("1"));
    EXPECT_EQ(planilha.celula(7, 3).comoTexto(), QStringLiteral("2"));
    EXPECT_EQ(planilha.celula(7, 4).comoTexto(), QStringLiteral("15"));
    EXPECT_EQ(planilha.celula(7, 5).comoTexto(), QStringLiteral("150.25"));
    // An empty B9 proves that one group row was written; a row for group 2 would appear here.
    EXPECT_TRUE(planilha.celula(8, 1).vazia());
}

// Both ways of sending a report request are tried with a cmd line beside a valid report id, so the
// command is what causes the refusal.
TEST_F(ServicoWebTest, PedidoComComandoOuSemSessaoRecusado)
{
    // The answer is registered before the call because the dialog opens inside it.
    hook.answerMessageContaining(QStringLiteral("Ocorreu um erro!"), QMessageBox::Ok);
    EXPECT_TRUE(PedidoRelatorioWebPostado({QStringLiteral("cmd=exec dbo.qualquer"), QStringLiteral("idrelatorio=416")})
                    .isEmpty());
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().first().startsWith(QStringLiteral("Ocorreu um erro!\r")))
        << "the reason follows: " << hook.messages().first().toStdString();
    // Nothing reaches the page opener that the fixture replaced, so a refused request leaves no
    // file for the user to open.
    EXPECT_TRUE(abertos.isEmpty());

    // The stored form: the lines wait in the database under the session, and a command among
    // them is refused too.
    hook.answerMessageContaining(QStringLiteral("Ocorreu um erro!"), QMessageBox::Ok);
    EXPECT_TRUE(PedidoRelatorioWeb({QStringLiteral("cmd=select 1"), QStringLiteral("idrelatorio=416")}).isEmpty());
    // A refusal must also clear the stored lines; rows left behind could be picked up by a later
    // request of the same session.
    EXPECT_EQ(main().queryValue("select count(*) from dbo.form_html_geral").toInt(), 0) << "the stored lines are consumed";

    // The catalog is the owner's.
    EXPECT_THROW(main().execute("update dbo.config_relatorio set comando = 'pg_sleep' where id_relatorio = 416"),
                 std::exception);
}

// A report argument that names a company group takes the session's group only.
TEST_F(ServicoWebTest, RelatorioSoDoGrupoDaSessao)
{
    // The two calls differ in FIELD0 alone, so the group named there decides the outcome. Group 1
    // is the one the fixture logs in with.
    const auto pede = [&](const char* grupo) {
        return PedidoRelatorioWebPostado({QStringLiteral("FIELD0=") + QLatin1String(grupo), QStringLiteral("ARQUIVO=x"),
                                          QStringLiteral("idrelatorio=40")});
    };
    EXPECT_FALSE(pede("1").isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    hook.answerMessageContaining(QStringLiteral("Ocorreu um erro!"), QMessageBox::Ok);
    EXPECT_TRUE(pede("2").isEmpty());
    // The hook keeps messages from the start of the test, so a count of one also shows that the
    // accepted request for group 1 raised no dialog.
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().first().contains(QStringLiteral("403"))) << hook.messages().first().toStdString();
}

// The same report is asked for through the stored form: its lines travel by the database, and the
// workbook's head shows that they arrived unchanged.
TEST_F(ServicoWebTest, FormularioGuardadoNaSessao)
{
    const QString zip = PedidoRelatorioWeb({QStringLiteral("DT_INI=01/01/2026"), QStringLiteral("DT_FIM=31/12/2026"),
                                            QStringLiteral("head=*"), QStringLiteral("idrelatorio=416")});
    ASSERT_FALSE(zip.isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(planilhaDoZip(zip).celula(2, 3).texto, QStringLiteral("*"));
    const auto pedidos = servidor.pedidosRelatorio();
    // The server's callback records the posted bodies. Exactly one is expected here, which makes
    // reading index 0 below valid.
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_TRUE(QString::fromStdString(pedidos[0]).endsWith(QStringLiteral("&html_geral=1&")))
        << "only the session and the flag are posted: " << pedidos[0];
}

// The order of requests matters: the first one spends the session id and yields the cookie, the
// second uses the cookie, and the third presents the spent id again.
TEST_F(ServicoWebTest, PaginaTrocaASessaoPorCookie)
{
    const QString sessao = SessaoWebUsuario();
    const auto primeira = servidor.get("korvctrl/gerais/ctweb.aspx?session=" + sessao.toStdString() + "&nd=5");
    EXPECT_EQ(primeira.status, 303);
    // The redirect drops the session parameter and keeps the others: "?session=...&nd=5" becomes
    // "?nd=5", so the id does not remain in the address. The test client does not follow
    // redirects, which lets the 303 itself be examined.
    EXPECT_EQ(primeira.location, "/korvctrl/gerais/ctweb.aspx?nd=5");
    ASSERT_FALSE(primeira.cookie.empty());
    const auto comCookie = servidor.get("korvctrl/gerais/ctweb.aspx?nd=5", primeira.cookie);
    EXPECT_EQ(comCookie.status, 200);
    EXPECT_NE(comCookie.corpo.find("ANA"), std::string::npos);
    EXPECT_EQ(servidor.get("korvctrl/gerais/ctweb.aspx?session=" + sessao.toStdString()).status, 403)
        << "an id is used once";
    EXPECT_EQ(servidor.get("webawb/").status, 403) << "no page without a session";
}

// The URL passed in carries no session, though the upload page refuses requests without one, so
// EnviaArquivoWeb has to supply it.
TEST_F(ServicoWebTest, EnvioMultipartChegaAPaginaDeUpload)
{
    const QString caminho = pasta.filePath(QStringLiteral("digitalizado.jpg"));
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // The length is given explicitly: two bytes from the hex escapes plus the six letters of
    // "imagem" make the 8 bytes reported back. The escape ends at the letter i, which is not a hex
    // digit.
    arquivo.write(QByteArray("\xFF\xD8imagem", 8));
    arquivo.close();
    const QString resposta = EnviaArquivoWeb(UrlBaseWeb + QStringLiteral("wupdig/wup.cgi"), caminho);
    EXPECT_EQ(resposta, QStringLiteral("Arquivo digitalizado.jpg recebido (8 bytes)."));
    // A local file that does not exist raises an exception instead of returning a reply text.
    EXPECT_THROW(EnviaArquivoWeb(UrlBaseWeb + QStringLiteral("wupdig/wup.cgi"), pasta.filePath(QStringLiteral("falta"))),
                 std::runtime_error);
}

// The upload page writes only for a session, never over a file nor through a link, and takes
// no body past its limit.
TEST_F(ServicoWebTest, EnvioSoComSessaoSemSobrescreverNemSeguirAtalho)
{
    // This is the folder that inicia derives from the web folder by adding "_envios"; the two must
    // keep agreeing for the checks on disk to mean anything.
    const QString envios = pasta.filePath(QStringLiteral("web_envios"));
    EXPECT_EQ(servidor.envia("", "livre.jpg", "x").status, 403);
    EXPECT_EQ(servidor.envia("?session=qualquer", "livre.jpg", "x").status, 403);
    EXPECT_FALSE(QFile::exists(QDir(envios).filePath(QStringLiteral("livre.jpg"))));

    const auto envia = [&](const char* nome, const std::string& conteudo) {
        // A new session is created for each upload because an id is accepted once; a shared one
        // would turn the second upload into a 403.
        return servidor.envia("?session=" + SessaoWebUsuario().toStdString(), nome, conteudo);
    };
    EXPECT_EQ(envia("ND_1_5.jpg", "primeira").corpo, "Arquivo ND_1_5.jpg recebido (8 bytes).");
    // The second upload of the same name is stored with "_2" before the extension. Its 7 bytes are
    // the length of "segunda", and the first file is read afterwards to show it kept its content.
    EXPECT_EQ(envia("ND_1_5.jpg", "segunda").corpo, "Arquivo ND_1_5_2.jpg recebido (7 bytes).");
    QFile primeira(QDir(envios).filePath(QStringLiteral("ND_1_5.jpg")));
    ASSERT_TRUE(primeira.open(QIODevice::ReadOnly));
    EXPECT_EQ(primeira.readAll(), QByteArray("primeira"));

    const QString alvo = pasta.filePath(QStringLiteral("fora.txt"));
    QFile fora(alvo);
    ASSERT_TRUE(fora.open(QIODevice::WriteOnly));
    fora.write("intacto");
    fora.close();
    // The link sits in the upload folder and points outside it. Writing through it would replace
    // "intacto" in fora.txt, so the upload must take the name atalho_2.jpg. Accepted uploads come
    // earlier, so the folder already exists at this point.
    ASSERT_TRUE(QFile::link(alvo, QDir(envios).filePath(QStringLiteral("atalho.jpg"))));
    EXPECT_EQ(envia("atalho.jpg", "por cima").corpo, "Arquivo atalho_2.jpg recebido (8 bytes).");
    ASSERT_TRUE(fora.open(QIODevice::ReadOnly));
    EXPECT_EQ(fora.readAll(), QByteArray("intacto"));

    // The body is 33 × 1,048,576 = 34,603,008 bytes, and the multipart framing adds a little more.
    EXPECT_EQ(envia("grande.jpg", std::string(33u << 20, 'x')).status, 413);
}

// A page's cookie stands for its user only while the credential that opened the session lives,
// and a session sees its own company group's notes only.
TEST_F(ServicoWebTest, CookieMorreComACredencialESessaoVeSoOProprioGrupo)
{
    const auto primeira = servidor.get("korvctrl/gerais/ctweb.aspx?session=" + SessaoWebUsuario().toStdString());
    ASSERT_EQ(primeira.status, 303);
    EXPECT_EQ(servidor.get("korvctrl/gerais/ctweb.aspx", primeira.cookie).status, 200);
    // The cookie has just been accepted with a 200, so the 403 after this call can be put down to
    // the revocation.
    RevogaCredencialWeb();
    EXPECT_EQ(servidor.get("korvctrl/gerais/ctweb.aspx", primeira.cookie).status, 403);

    // The inserts tolerate rows that are already there. BETO's password is cleared and then set,
    // so that it is "outro" whatever the table held before the credential is issued with it.
    runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, rem_cod_cnpj_cpf) values "
              "(1, 951, 'L', '11222333000181') on conflict do nothing;"
              "insert into dbo.modulousua (cod_grupoempresa, usuario, idgrupo, setor) values (2, 'BETO', 2, 'OP') "
              "on conflict do nothing;"
              "update dbo.modulousua set senha = null where usuario = 'BETO';"
              "select dbo.stored_iae_senha(2, 'BETO', 'outro');");
    const QString credencialBeto = EmiteCredencialWeb(2, QStringLiteral("BETO"), QStringLiteral("outro"));
    // The request names group 1 and note 951 for both users, so the session is what separates the
    // 403 from the 200.
    const auto nde = [&](const QString& usuario, const QString& credencial) {
        return servidor.get("KorvCtrl/cte/nde.aspx?grp=1&nd=951&session=" + CriaSessaoWeb(usuario, credencial).toStdString());
    };
    EXPECT_EQ(nde(QStringLiteral("BETO"), credencialBeto).status, 403);
    // ANA needs a new credential because the one issued by SetUp was revoked above.
    const QString credencialAna = EmiteCredencialWeb(1, QStringLiteral("ANA"), QStringLiteral("SEGREDO"));
    const auto propria = nde(QStringLiteral("ANA"), credencialAna);
    EXPECT_EQ(propria.status, 200);
    EXPECT_NE(propria.corpo.find("<nd>951</nd>"), std::string::npos) << propria.corpo;
}

// A refusal shows in three places: the false result, exactly one warning, and no COL*.pdf in the
// test's folder.
TEST_F(ServicoWebTest, OrdemDeColetaCanceladaNuncaBaixada)
{
    EXPECT_FALSE(ImprimeColeta(QStringLiteral("C"), 1, 77, true));
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Não é permitida a impressão de Coletas Canceladas!")});
    EXPECT_TRUE(QDir(pasta.path()).entryList({QStringLiteral("COL*.pdf")}).isEmpty());
}

}  // namespace

// The occurrence report's workbook: every group's records for a user who may see them all, his
// own group's only for one kept to his branch, whatever group the request names.
TEST_F(ServicoWebTest, OcorrenciasDaPlanilhaSoDaFilialDoUsuarioRestrito)
{
    // Earlier records of this type are removed first, because the checks compare the complete list
    // of rows read. One record per group remains, each with one item.
    runScript("delete from dbo.romaneio where tp_rol = 'O';"
              "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, tp_rol, status, emissao, usuario) values "
              "(1, 9901, 'O', 'X', '2026-03-02 10:00', 'ANA'), (2, 9902, 'O', 'X', '2026-03-03 10:00', 'ANA');"
              "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, tipo_doc) "
              "values (1, 9901, 1, 1, '9801', 'E'), (2, 9902, 1, 2, '9802', 'E');");
    // Runs the report for the group named and returns its rows as "group/number" joined by commas,
    // for example "1/9901,2/9902".
    const auto registros = [&](const char* grupo) {
        const QString zip = PedidoRelatorioWeb(
            {QStringLiteral("head= Periodo: 01/03/2026 a 31/03/2026"), QStringLiteral("idrelatorio=2141"), QStringLiteral("STATUS=X"),
             QStringLiteral("DT_INICIO=01/03/2026"), QStringLiteral("DT_FIM=31/03/2026"), QStringLiteral("USUARIO="),
             QStringLiteral("CNPJ_PAGADOR="), QStringLiteral("ID_KORVGRUPO=0"), QStringLiteral("COD_GRUPOEMPRESA=") + QLatin1String(grupo),
             QStringLiteral("LISTAR_APENAS="), QStringLiteral("APENAS_ULTIMA_OCORRENCIA=N"), QStringLiteral("EXCETUAR_MNT=N"),
             QStringLiteral("template=RelPendencias.xlsx"), QStringLiteral("cell_cb=C3"), QStringLiteral("cell_cs=A10")});
        // Returning the dialog texts makes a failed request show its reason in the comparison that
        // follows.
        if (zip.isEmpty())
            return hook.messages().join(QLatin1Char('|'));
        const korv::office::Planilha planilha = planilhaDoZip(zip);
        // The blank after "head=" belongs to the value and must survive into the cell.
        EXPECT_EQ(planilha.celula(2, 2).texto, QStringLiteral(" Periodo: 01/03/2026 a 31/03/2026")) << "head at C3";
        QStringList lidos;
        // Data starts at A10, as cell_cs asks, which is row index 9. Reading ends at the first row
        // whose column A is empty.
        for (int linha = 9; !planilha.celula(linha, 0).vazia(); ++linha)
            lidos << planilha.celula(linha, 0).comoTexto() + QLatin1Char('/') + planilha.celula(linha, 1).comoTexto();
        return lidos.join(QLatin1Char(','));
    };
    // Before the restriction exists, group 0 brings both groups and group 2 brings its own record.
    // These results are the baseline for the same two requests repeated below.
    EXPECT_EQ(registros("0"), QStringLiteral("1/9901,2/9902"));
    EXPECT_EQ(registros("2"), QStringLiteral("2/9902"));
    // The upsert switches the restriction on for ANA even if the row already exists. From here
    // both requests must give 1/9901, including the one that names group 2.
    runScript("insert into dbo.acessonivel4menu values (1, 'ANA', 'OPERACIONAL', 'SAC', 'Relatório de Ocorrências', "
              "'Visualiza Apenas Filial do Usuário', 'S') on conflict (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, "
              "desc_nivel3, desc_nivel4) do update set enabled_menu = 'S';");
    EXPECT_EQ(registros("0"), QStringLiteral("1/9901"));
    EXPECT_EQ(registros("2"), QStringLiteral("1/9901"));
    // The restriction and the records are removed because they live in the database, not in the
    // fixture, and would change what later tests read.
    runScript("delete from dbo.acessonivel4menu where usuario = 'ANA' and desc_nivel3 = 'Relatório de Ocorrências';"
              "delete from dbo.romaneio where tp_rol = 'O';");
}
