#pragma once

// Archiving an imported EDI file: a copy into the firm's EDI inbox (a mounted share) when it is
// reachable from this workstation, else an upload to the firm's FTP server into its "EDI" folder.
// A failed copy or upload is logged for that file and the import goes on. The FTP password is
// never part of a log line.

#include <QString>
#include <functional>

#include "platform/net/Ftp.h"

struct TConfigArquivoEDI {
    QString caixa;  // the inbox folder
    korv::net::ConfigFtp ftp;
    QString pastaRemota = QStringLiteral("EDI");
};

// Korvelta.ini [EDI_ARQUIVO]: CAIXA (default /mnt/operacional/EDI/Entradas/), FTP_SERVIDOR,
// FTP_PORTA, FTP_USUARIO (default korvso); the password from KORVELTA_FTP_EDI_SENHA, or
// FTP_SENHA of an owner-only settings file.
TConfigArquivoEDI ConfigArquivoEDI();

void ArquivaArquivoEDI(const QString& caminho, const TConfigArquivoEDI& config,
                       const std::function<void(const QString&)>& log);
