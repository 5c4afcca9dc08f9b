#include "platform/report/JuntaPdf.h"
#include "platform/office/TextoBiblioteca.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>
#include <QSaveFile>
#include <memory>
#include <vector>

namespace korv::files {

QString JuntaPdfs(const QStringList& origens, const QString& destino)
{
    if (origens.isEmpty())
        return QStringLiteral("Nenhum arquivo para juntar.");
    const QString temporario = destino + QStringLiteral(".parcial");
    try {
        QPDF saida;
        saida.emptyPDF();
        QPDFPageDocumentHelper paginas(saida);
        // The sources must live until the merged file is written: its pages still point at them.
        std::vector<std::unique_ptr<QPDF>> fontes;
        for (const QString& origem : origens) {
            auto fonte = std::make_unique<QPDF>();
            fonte->processFile(QFile::encodeName(origem).constData());
            for (QPDFPageObjectHelper& pagina : QPDFPageDocumentHelper(*fonte).getAllPages())
                paginas.addPage(pagina, false);
            fontes.push_back(std::move(fonte));
        }
        // The writer keeps the name's pointer until it has written: the bytes must outlive it.
        const QByteArray nomeTemporario = QFile::encodeName(temporario);
        QPDFWriter escritor(saida, nomeTemporario.constData());
        escritor.write();
    } catch (const std::exception& erro) {
        QFile::remove(temporario);
        return QStringLiteral("Não foi possível juntar os arquivos PDF: %1").arg(korv::office::TextoErroBiblioteca(erro.what()));
    }
    QFile::remove(destino);
    if (!QFile::rename(temporario, destino)) {
        QFile::remove(temporario);
        return QStringLiteral("Não foi possível gravar %1.").arg(destino);
    }
    return {};
}

}  // namespace korv::files
