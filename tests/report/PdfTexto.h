#pragma once

// The text of a PDF as poppler's pdftotext lays it out (pages separated by form feeds).
#include <QProcess>
#include <QString>

namespace reporttest {

inline QString textoDoPdf(const QString& arquivo)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return QStringLiteral("<pdftotext falhou: %1>").arg(QString::fromUtf8(pdftotext.readAllStandardError()));
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The lines of the text that are not blank, each trimmed and with runs of blanks made one.
inline QStringList linhasDoPdf(const QString& arquivo)
{
    QStringList linhas;
    for (const QString& linha : textoDoPdf(arquivo).split(QLatin1Char('\n')))
        if (!linha.simplified().isEmpty())
            linhas << linha.simplified();
    return linhas;
}

}  // namespace reporttest
