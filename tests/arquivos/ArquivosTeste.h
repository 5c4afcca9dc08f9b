#pragma once

// Small helpers of the file, zip and PDF tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace arqteste {

inline void gravaArquivo(const QString& caminho, const QByteArray& dados)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile arquivo(caminho);
    if (arquivo.open(QIODevice::WriteOnly))
        arquivo.write(dados);
}

inline QByteArray leArquivo(const QString& caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

inline QStringList nomesNaPasta(const QString& pasta)
{
    QStringList nomes =
        QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    nomes.sort();
    return nomes;
}

// A PDF of `paginas` A4 pages, each with a line of text.
inline void gravaPdf(const QString& caminho, int paginas)
{
    QPdfWriter escritor(caminho);
    escritor.setPageSize(QPageSize(QPageSize::A4));
    QPainter pintor(&escritor);
    for (int i = 0; i < paginas; ++i) {
        if (i > 0)
            escritor.newPage();
        pintor.drawText(200, 400, QStringLiteral("Conhecimento página %1").arg(i + 1));
    }
}

// The content streams of every page of a PDF, one text per page.
std::vector<std::string> conteudoPaginas(const QString& caminho);

}  // namespace arqteste
