/*
 * Loads the archive settings and files one EDI file away, in the inbox folder if that is a
 * reachable directory, otherwise by FTP. The caller passes the settings in and receives the
 * outcome solely as log lines.
 */
#include "edi/UArquivaEDI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FuncaoGlobal/UIniFiles.h"

// pastaRemota is not read from the settings, so it keeps its default "EDI". A port that is not a
// number becomes 0.
TConfigArquivoEDI ConfigArquivoEDI()
{
    const QString secao = QStringLiteral("EDI_ARQUIVO");
    TConfigArquivoEDI config;
    config.caixa = LeIni(secao, QStringLiteral("CAIXA"), QStringLiteral("/mnt/operacional/EDI/Entradas/"));
    config.ftp.servidor = LeIni(secao, QStringLiteral("FTP_SERVIDOR"));
    config.ftp.porta = LeIni(secao, QStringLiteral("FTP_PORTA"), QStringLiteral("21")).toInt();
    config.ftp.usuario = LeIni(secao, QStringLiteral("FTP_USUARIO"), QStringLiteral("korvso"));
    config.ftp.senha = LeSenhaProtegida(secao, QStringLiteral("FTP_SENHA"), "KORVELTA_FTP_EDI_SENHA");
    return config;
}

void ArquivaArquivoEDI(const QString& caminho, const TConfigArquivoEDI& config,
                       const std::function<void(const QString&)>& log)
{
    const QString nome = QFileInfo(caminho).fileName();
    if (!config.caixa.trimmed().isEmpty() && QFileInfo(config.caixa).isDir()) {
        const QString destino = QDir(config.caixa).filePath(nome);
        // QFile::copy refuses an existing target, so an earlier file of the same name is removed
        // first.
        QFile::remove(destino);
        if (!QFile::copy(caminho, destino))
            log(QStringLiteral("Não foi possível arquivar o arquivo ") + nome + QStringLiteral(" em ") +
                QDir::toNativeSeparators(config.caixa));
        // A reachable inbox settles the matter: even a failed copy does not fall through to FTP.
        return;
    }
    const korv::net::ResultadoFtp envio = korv::net::EnviaArquivoFtp(config.ftp, {config.pastaRemota}, caminho);
    if (envio.ok) {
        log(QStringLiteral("Conectado ao endereço: ") + config.ftp.servidor);
        log(QStringLiteral("Servidor remoto: ") + envio.sistema);
    }
    // These three lines are logged for failed uploads too, so the log names the file before the
    // error.
    log(QStringLiteral("Operação: Upload"));
    log(QStringLiteral("Arquivo local: ") + QDir::toNativeSeparators(caminho));
    log(QStringLiteral("Gravado como: ") + nome);
    if (envio.ok) {
        log(QStringLiteral("tempo %1 milesegundos").arg(envio.milissegundos));
        log(QStringLiteral("Tamanho %1 bytes").arg(envio.bytes));
        log(QStringLiteral("Finalizado Arquivo!"));
    } else {
        log(QStringLiteral("Não foi possível arquivar o arquivo ") + nome + QStringLiteral(" no FTP: ") + envio.erro);
    }
    log(QStringLiteral("Desconectado"));
}
