// What the program writes for the web application, byte for byte: posted form bodies, multipart
// upload bodies, URL-encoded values and the password digest.
#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UWeb.h"
#include "platform/net/Transferencia.h"

namespace {

using korv::net::CorpoFormulario;
using korv::net::CorpoMultipart;

TEST(CorpoFormularioWeb, ValoresCodificadosNomesComoEstao)
{
    struct Caso {
        QStringList linhas;
        QByteArray corpo;
    };
    const Caso casos[] = {
        // Accented letters go as their Windows-1252 byte; a blank as "+".
        {{QStringLiteral("head=Relação Geral")}, "head=Rela%E7%E3o+Geral"},
        // An ampersand or an equals sign in a value is escaped; in a name it goes as it is.
        {{QStringLiteral("a&b=x&y=z")}, "a&b=x%26y%3Dz"},
        // Two lines or more: every line ends in "&"; an empty value goes unchanged.
        {{QStringLiteral("DT_INI=17/12/2026"), QStringLiteral("ORIGEM=")}, "DT_INI=17%2F12%2F2026&ORIGEM=&"},
        // A single line: no "&".
        {{QStringLiteral("session=abc123")}, "session=abc123"},
        // Characters outside the code page: one "?" each, escaped like any other byte.
        {{QStringLiteral("x=€✓")}, "x=%80%3F"},
        {{}, ""},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(CorpoFormulario(caso.linhas), caso.corpo) << caso.linhas.join(QLatin1Char('|')).toStdString();
}

TEST(CorpoMultipartWeb, CorpoDoEnvioByteAByte)
{
    CorpoMultipart corpo("---------------------------121726235959123");
    EXPECT_EQ(corpo.tipoConteudo(), "multipart/form-data; boundary=---------------------------121726235959123");
    corpo.campo("__act", "valor");
    corpo.parteArquivo("AdapterFileField", "/tmp/scan 1.jpg", "ABC", "application/msword");
    corpo.campo("depois", "2");
    const QByteArray esperado =
        "-----------------------------121726235959123\r\n"
        "Content-Disposition: form-data; name=\"__act\"\r\n\r\nvalor"
        "\r\n-----------------------------121726235959123\r\n"
        "Content-Disposition: form-data; name=\"AdapterFileField\"; filename=\"/tmp/scan 1.jpg\"\r\n"
        "Content-Type: application/msword\r\n\r\nABC"
        "\r\n-----------------------------121726235959123\r\n"
        "Content-Disposition: form-data; name=\"depois\"\r\n\r\n2"
        "\r\n-----------------------------121726235959123--\r\n";
    EXPECT_EQ(corpo.fecha(), esperado);

    // The closing starts a new body: its first field again has no line break before it.
    corpo.campo("a", "1");
    EXPECT_TRUE(corpo.fecha().startsWith("-----------------------------121726235959123\r\n"));
}

TEST(CorpoMultipartWeb, FronteiraDoTempoEArquivoPeloCaminho)
{
    CorpoMultipart corpo;
    EXPECT_EQ(corpo.fronteira().size(), 42);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^-{27}\\d{15}$")).match(QString::fromLatin1(corpo.fronteira())).hasMatch());

    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("doc.jpg"));
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(QByteArray("\x00\xFF\r\n", 4));
    arquivo.close();
    corpo.parteArquivoDoDisco("AdapterFileField", caminho, "application/msword");
    const QByteArray feito = corpo.fecha();
    EXPECT_TRUE(feito.contains("filename=\"" + caminho.toUtf8() + "\"")) << "the path as the caller gave it";
    EXPECT_TRUE(feito.contains(QByteArray("\r\n\r\n\x00\xFF\r\n\r\n--", 12))) << "the file's bytes unchanged";
    EXPECT_THROW(corpo.parteArquivoDoDisco("x", pasta.filePath(QStringLiteral("falta")), "t"), std::runtime_error);
}

TEST(CodificaUrlWeb, BytesUtf8EscapadosLivresCopiados)
{
    EXPECT_EQ(CodificaUrl(QStringLiteral("a b&c")), QStringLiteral("a+b%26c"));
    EXPECT_EQ(CodificaUrl(QStringLiteral("ç")), QStringLiteral("%C3%A7"));
    EXPECT_EQ(CodificaUrl(QStringLiteral("-_.!~*'()Az09")), QStringLiteral("-_.!~*'()Az09"));
    EXPECT_EQ(CodificaUrl(QStringLiteral("/=?")), QStringLiteral("%2F%3D%3F"));
    EXPECT_TRUE(CaractereUrlLivre('~'));
    EXPECT_FALSE(CaractereUrlLivre('/'));
}

TEST(CodificaSenhaWeb, SomaPonderadaComDeslocamentoComum)
{
    QTemporaryDir config;
    qputenv("KORVELTA_PASTA_CONFIG", config.path().toUtf8());
    EXPECT_EQ(CodificaSenha(QString()), QStringLiteral("0"));
    // 'A' (65) * (1 + 3) + 'b' (98) * (2 + 3)
    EXPECT_EQ(CodificaSenha(QStringLiteral("Ab")), QStringLiteral("750"));
    EXPECT_NE(CodificaSenha(QStringLiteral("senha")), CodificaSenha(QStringLiteral("SENHA")));
    GravaIni(QStringLiteral("WEB"), QStringLiteral("PESO_SENHA"), QStringLiteral("0"));
    EXPECT_EQ(CodificaSenha(QStringLiteral("Ab")), QStringLiteral("261"));
    GravaIni(QStringLiteral("WEB"), QStringLiteral("PESO_SENHA"), QStringLiteral("9223372036854775000"));
    EXPECT_THROW(CodificaSenha(QStringLiteral("AB")), std::overflow_error);
    qunsetenv("KORVELTA_PASTA_CONFIG");
}

TEST(EnderecoWeb, SessaoEmBrancoNoModoDepuracao)
{
    EXPECT_EQ(EnderecoSemSessao(QStringLiteral("http://h/p.aspx?session=abc&nd=5")),
              QStringLiteral("http://h/p.aspx?session=&nd=5"));
    EXPECT_EQ(EnderecoSemSessao(QStringLiteral("http://h/p.zip")), QStringLiteral("http://h/p.zip"));
}

}  // namespace
