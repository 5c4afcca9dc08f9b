// The management reports answered by the web application: the changes of dispatch notes kept
// under the request's one-use session and read back from the page the browser is sent to.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QPushButton>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UWeb.h"
#include "management/telas/URelEmissao_Alteracao.h"
#include "platform/ui/UserActions.h"
#include "tests/report/PdfTexto.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

namespace user = korv::ui::user;

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

class RelatoriosWebTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        UrlRelatorios = servidor.base();
    }
    // The page of an address opened by a screen, as text ("" when the service refused it).
    QString pagina(const QString& endereco)
    {
        const QString arquivo = pasta.filePath(S("pagina.pdf"));
        QFile::remove(arquivo);
        if (!BaixaArquivoHttp(endereco, arquivo))
            return QString();
        return reporttest::textoDoPdf(arquivo).simplified();
    }
};

// A change matches the road document numbered in its minute (10:15:02 for 10:15:59), not the
// one of the next minute; another group's note stays out of this group's page; the address
// serves once.
TEST_F(RelatoriosWebTest, AlteracoesComDocumentosDoMesmoMinuto)
{
    runScript(S("delete from dbo.nota_despacho where numero_nd in (70001, 70002);"
                "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_nome, "
                "  dest_nome, data_emissao, operador) values (1, 70001, 'SAO', 'L', 'C', 'REMETENTE UM', 'DESTINO UM', "
                "  '2025-03-10', 'ANA'), (1, 70002, 'SAO', 'L', 'F', 'REMETENTE DOIS', 'DESTINO DOIS', '2025-03-10', 'ANA'),"
                "  (2, 70001, 'RIO', 'L', 'C', 'OUTRO GRUPO', 'X', '2025-03-10', 'ANA');"
                "insert into dbo.nota_despacho_alteracoes (cod_grupoempresa, numero_nd, data_hora) values "
                "  (1, 70001, '2025-03-10 10:15:59'), (1, 70002, '2025-03-10 10:15:59'), (2, 70001, '2025-03-10 11:00'),"
                "  (1, 70001, '2025-03-11 00:00');"
                "insert into dbo.ctrc_seq (cod_grupoempresa, numero_nd, cod_grupoempresa_doc, cod_ctrc, data_hora) values "
                "  (1, 70001, 1, 5001, '2025-03-10 10:15:02'), (1, 70002, 1, 5002, '2025-03-10 10:16:00');"
                "insert into dbo.house_seq (cod_grupoempresa, numero_nd, cod_grupoempresa_doc, cod_house, data_hora) values "
                "  (1, 70002, 1, 9001, '2025-03-10 10:15:00');"));
    auto* tela = new TFRelEmissao_Alteracao;
    tela->DataInicio->setDate(QDate(2025, 3, 10));
    tela->DataFim->setDate(QDate(2025, 3, 10));
    user::click(tela->Imprimir);
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join('|').toStdString();
    const QString endereco = abertos[0];
    EXPECT_TRUE(endereco.startsWith(servidor.base() + S("cgiisapi/zoveveva.dll/zoveveva?rpt=Emissao_Alteracao&data1=10/03/2025"
                                                         "&data2=10/03/2025&filetype=RPT&session=")))
        << endereco.toStdString();
    const QString texto = pagina(endereco);
    EXPECT_TRUE(texto.contains(S("10/03/2025 10:15:59 1/70001 CTRC 5001 HOUSE - ANA C REMETENTE UM"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(S("10/03/2025 10:15:59 1/70002 CTRC - HOUSE 9001 ANA F REMETENTE DOIS"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(S("OUTRO GRUPO")));
    EXPECT_FALSE(texto.contains(S("11/03/2025"))) << "the next day's first second is out";
    EXPECT_TRUE(pagina(endereco).isEmpty()) << "the session serves once";
    EXPECT_TRUE(pagina(QString(endereco).remove(QRegularExpression(S("&session=.*$")))).isEmpty()) << "no session, no page";
    EXPECT_EQ(adminValue(S("select count(*) from tempdb.selecao_alteracao_nd")).toInt(), 0) << "the rows were read once";
    tela->close();
}

}  // namespace
