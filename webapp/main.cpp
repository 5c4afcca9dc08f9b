// korvelta-web: the stand-in of the web application for the demo.
//
//   korvelta-web [--porta N] [--endereco HOST] [--arquivos PASTA] [--envios PASTA]
//
// The database comes from the libpq settings (PGHOST, PGDATABASE, ...) or KORVELTA_WEB_CONEXAO.
#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>

#include "webapp/ServidorWeb.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    korv::webapp::ConfiguracaoServidorWeb cfg;
    cfg.conexao = qEnvironmentVariable("KORVELTA_WEB_CONEXAO");
    QString endereco = QStringLiteral("127.0.0.1");
    int porta = 8080;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& chave = args.at(i);
        const QString& valor = args.at(i + 1);
        if (chave == QLatin1String("--porta"))
            porta = valor.toInt();
        else if (chave == QLatin1String("--endereco"))
            endereco = valor;
        else if (chave == QLatin1String("--arquivos"))
            cfg.pastaArquivos = valor;
        else if (chave == QLatin1String("--envios"))
            cfg.pastaEnvios = valor;
        else {
            std::fprintf(stderr, "korvelta-web: argumento desconhecido %s\n", qPrintable(chave));
            return 2;
        }
    }
    cfg.registro = [](const std::string& metodo, const std::string& caminho, const std::string&) {
        // The address without its session (some pages spell it SESSION): the log is no place for a live id.
        static const QRegularExpression sessao(QStringLiteral("([?&]session=)[^&#]*"),
                                               QRegularExpression::CaseInsensitiveOption);
        std::fprintf(stderr, "%s %s\n", metodo.c_str(),
                     qPrintable(QString::fromStdString(caminho).replace(sessao, QStringLiteral("\\1"))));
    };
    try {
        korv::webapp::ServidorWeb servidor(cfg);
        std::fprintf(stderr, "korvelta-web: escutando em http://%s:%d/\n", qPrintable(endereco), porta);
        servidor.escuta(endereco, porta);
    } catch (const std::exception& erro) {
        std::fprintf(stderr, "korvelta-web: %s\n", erro.what());
        return 1;
    }
    return 0;
}
