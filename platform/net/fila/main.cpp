// korvelta-fila-email: delivers the database mail queue once and ends; the system's scheduler
// runs it every few minutes on one machine. The database comes from the libpq environment
// (PGHOST, PGDATABASE, PGUSER, ~/.pgpass ...), the SMTP server from the environment:
// KORVELTA_SMTP_SERVIDOR, KORVELTA_SMTP_PORTA (587), KORVELTA_SMTP_USUARIO, KORVELTA_SMTP_SENHA
// and KORVELTA_SMTP_CERTIFICADOS (a CA file). Exit code 0 when every mail tried went out.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/net/FilaEmail.h"

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    QTextStream saida(stdout), erros(stderr);
    const korv::net::ConfigSmtp config = korv::net::ConfigSmtpDoAmbiente();
    if (config.servidor.isEmpty()) {
        erros << "korvelta-fila-email: KORVELTA_SMTP_SERVIDOR não definido\n";
        return 2;
    }
    try {
        korv::db::ConnectionSettings settings;
        settings.applicationName = QStringLiteral("korvelta-fila-email");
        korv::db::Connection conexao(settings);
        const korv::net::ResumoFilaEmail resumo = korv::net::EntregaFilaEmail(conexao, config);
        saida << "enviadas: " << resumo.enviadas << ", falhas: " << resumo.falhas << "\n";
        for (const QString& erro : resumo.erros)
            erros << erro << "\n";
        return resumo.falhas == 0 ? 0 : 1;
    } catch (const korv::db::DbError& erro) {
        erros << "korvelta-fila-email: " << erro.what() << "\n";
        return 2;
    }
}
