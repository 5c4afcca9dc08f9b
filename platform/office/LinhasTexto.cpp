/*
 * Splits an uploaded text into lines, decodes them all with the one encoding chosen for the whole
 * file, and stops at the first line that is too long or holds a control character.
 */
#include "platform/office/LinhasTexto.h"

#include <QStringDecoder>

#include "platform/office/Codificacao.h"

namespace korv::office {

QStringList LinhasArquivoTexto(const QByteArray& conteudo, const QString& nomeArquivo, int limite)
{
    // Stateless makes a sequence cut short at the end of the file count as an error, instead of
    // being held back for a next block.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decodificado = utf8(conteudo);  // decodes now: hasError tells of the whole file
    const bool emUtf8 = !utf8.hasError() && !decodificado.isNull();
    // The raw bytes can be split before decoding because neither encoding uses the byte of '\n'
    // inside another character.
    const QList<QByteArray> linhas = conteudo.split('\n');
    QStringList lidas;
    for (int i = 1; i < linhas.size(); ++i) {
        QByteArray bytes = linhas.at(i);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        const auto recusa = [&](const QString& motivo) {
            return EArquivoTexto(QString::fromUtf8("Arquivo %1, linha %2: %3")
                                     .arg(nomeArquivo)
                                     .arg(i + 1)
                                     .arg(motivo)
                                     .toStdString());
        };
        QString linha;
        try {
            linha = emUtf8 ? QString::fromUtf8(bytes) : DeWindows1252(bytes);
        } catch (const std::exception&) {
            throw recusa(QString::fromUtf8("tem bytes que não são texto (nem UTF-8 nem Windows-1252)."));
        }
        if (linha.size() > limite)
            throw recusa(QString::fromUtf8("tem %1 caracteres, mais que os %2 aceitos.").arg(linha.size()).arg(limite));
        for (const QChar c : linha)
            if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
                throw recusa(QString::fromUtf8("tem um caractere de controle (código %1); o arquivo não é texto.")
                                 .arg(c.unicode()));
        // Blank lines are dropped after the checks, so a blank one over the limit still refuses
        // the file.
        if (linha.trimmed().isEmpty())
            continue;
        lidas << linha;
    }
    return lidas;
}

}  // namespace korv::office
