// The electronic ND through the stand-in web application: the XML checked, the DANDE printed by
// the print service, then the labels.
#include <gtest/gtest.h>

#include <QFile>

#include "FuncaoGlobal/UDMDatabase.h"
#include "documents/telas/UImpressaoND.h"
#include "platform/db/Dataset.h"
#include "tests/documents/ImpressaoNDTeste.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

class NDeTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        runScript(doctest::SementeImpressaoND());
        QDir(pasta.path()).mkpath(QStringLiteral("bin"));
        QFile script(pasta.filePath(QStringLiteral("bin/lp")));
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n").arg(pasta.filePath(QStringLiteral("lp.txt"))).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        caminho = qgetenv("PATH");
        qputenv("PATH", pasta.filePath(QStringLiteral("bin")).toUtf8() + ':' + caminho);
        GravaIni(QStringLiteral("DACTE"), QStringLiteral("TAMANHO"), QStringLiteral("A5"));
        GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND"), pasta.filePath(QStringLiteral("etiquetas.prn")));
        GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("IMPRESSORA"), QStringLiteral("ZEBRA"));
    }
    void TearDown() override
    {
        qputenv("PATH", caminho);
        runScript(QLatin1String(doctest::kLimpaImpressaoND));
        ServicoWebTest::TearDown();
    }
    void imprime()
    {
        korv::db::Connection* conexao = FDMDataBase->ADODatabase;
        korv::db::Dataset cab(conexao, QStringLiteral("select * from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = 4567"));
        korv::db::Dataset nfs(conexao, QStringLiteral("select * from dbo.nota_despacho_notafiscal where numero_nd = 4567"));
        korv::db::Dataset cubagem(conexao, QStringLiteral("select * from dbo.nota_despacho_cubagem where numero_nd = 4567"));
        for (korv::db::Dataset* d : {&cab, &nfs, &cubagem})
            d->open();
        CriaImpressaoND(nullptr, cab, cubagem, nfs, QString(), pasta.filePath(QStringLiteral("nd.prn")), false, true, true, false);
    }
    QByteArray caminho;
};

TEST_F(NDeTest, XmlConferidoDandeImpressoEEtiquetas)
{
    imprime();
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    QFile xml(pasta.filePath(QStringLiteral("NDe/1-4567.xml")));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xml.readAll().startsWith("<?xml"));
    QFile impressoes(pasta.filePath(QStringLiteral("lp.txt")));
    ASSERT_TRUE(impressoes.open(QIODevice::ReadOnly));
    EXPECT_TRUE(impressoes.readAll().contains(".pdf"));  // the DANDE, as its stamped copy
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("NDe/1-4567.pdf"))));
    QFile etiquetas(pasta.filePath(QStringLiteral("etiquetas.prn")));
    ASSERT_TRUE(etiquetas.open(QIODevice::ReadOnly));
    EXPECT_EQ(etiquetas.readAll().count("^XA\r\n"), 3);
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("nd.prn"))));  // no printer text
}

}  // namespace
