#pragma once

// Puts a stand-in `lp` first on the PATH while it lives: it records its arguments, one line per
// call, and keeps a copy of the file it was given; with `recusa` it fails every job, as a print
// service without a printer does.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace korvtest {

class ImpressoraTeste {
public:
    explicit ImpressoraTeste(bool recusa = false) : m_pathAnterior(qgetenv("PATH"))
    {
        const QString script = m_pasta.filePath(QStringLiteral("lp"));
        QFile arquivo(script);
        arquivo.open(QIODevice::WriteOnly);
        arquivo.write(QStringLiteral("#!/bin/sh\n"
                                     "n=$(($(cat '%1/chamadas' 2>/dev/null | wc -l) + 1))\n"
                                     "echo \"$*\" >> '%1/chamadas'\n"
                                     "for ultimo; do :; done\n"
                                     "cp \"$ultimo\" '%1/job'$n\n"
                                     "exit %2\n")
                          .arg(m_pasta.path())
                          .arg(recusa ? 1 : 0)
                          .toUtf8());
        arquivo.close();
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_pasta.path()) + ":" + m_pathAnterior);
    }
    ~ImpressoraTeste() { qputenv("PATH", m_pathAnterior); }
    ImpressoraTeste(const ImpressoraTeste&) = delete;
    ImpressoraTeste& operator=(const ImpressoraTeste&) = delete;

    QStringList chamadas() const
    {
        QFile arquivo(m_pasta.filePath(QStringLiteral("chamadas")));
        if (!arquivo.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(arquivo.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString job(int n) const { return m_pasta.filePath(QStringLiteral("job%1").arg(n)); }

private:
    QTemporaryDir m_pasta;
    QByteArray m_pathAnterior;
};

}  // namespace korvtest
