/*
 * Turns library failures into short Portuguese phrases that can be placed inside a larger message.
 * Numeric libzip and errno codes are mapped by switches, while messages that exist only as English
 * text are recognised by the words in them. The original English text goes to the log and not into
 * the result.
 */
#include "platform/office/TextoBiblioteca.h"

#include <QDebug>
#include <cerrno>

#include <zip.h>

namespace korv::office {

namespace {

// An empty result means that the code has no phrase here; TextoErroZip then leaves the system
// cause out.
QString textoErroSistema(int codigo)
{
    switch (codigo) {
    case ENOENT:
        return QStringLiteral("arquivo ou pasta não encontrado");
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão de acesso ao arquivo");
    case ENOSPC:
        return QStringLiteral("não há espaço livre no disco");
    case EROFS:
        return QStringLiteral("o disco só permite leitura");
    case ENOMEM:
        return QStringLiteral("memória insuficiente");
    case EISDIR:
        return QStringLiteral("o caminho é uma pasta");
    case EIO:
        return QStringLiteral("erro de leitura ou gravação no disco");
    default:
        return {};
    }
}

}  // namespace

// Joins what failed with why: ZIP_ER_OPEN with EACCES gives "não foi possível abrir o arquivo: sem
// permissão de acesso ao arquivo". ZIP_ER_OK gives an empty text, whatever the system code.
QString TextoErroZip(int codigoZip, int codigoSistema)
{
    const QString sistema = textoErroSistema(codigoSistema);
    QString texto;
    switch (codigoZip) {
    case ZIP_ER_OK:
        return {};
    case ZIP_ER_NOENT:
        texto = QStringLiteral("arquivo não encontrado");
        break;
    case ZIP_ER_EXISTS:
        texto = QStringLiteral("o arquivo já existe");
        break;
    case ZIP_ER_OPEN:
        texto = QStringLiteral("não foi possível abrir o arquivo");
        break;
    case ZIP_ER_TMPOPEN:
        texto = QStringLiteral("não foi possível criar o arquivo temporário");
        break;
    case ZIP_ER_READ:
        texto = QStringLiteral("erro de leitura");
        break;
    case ZIP_ER_WRITE:
        texto = QStringLiteral("erro de gravação");
        break;
    case ZIP_ER_SEEK:
    case ZIP_ER_CLOSE:
    case ZIP_ER_RENAME:
    case ZIP_ER_REMOVE:
        texto = QStringLiteral("não foi possível concluir a gravação do arquivo");
        break;
    case ZIP_ER_MEMORY:
        texto = QStringLiteral("memória insuficiente");
        break;
    case ZIP_ER_NOZIP:
        texto = QStringLiteral("não é um arquivo compactado (zip)");
        break;
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_INCONS:
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_EOF:
        texto = QStringLiteral("o arquivo compactado está danificado");
        break;
    case ZIP_ER_COMPNOTSUPP:
        texto = QStringLiteral("método de compactação não suportado");
        break;
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
        texto = QStringLiteral("o arquivo compactado é protegido por senha");
        break;
    case ZIP_ER_WRONGPASSWD:
        texto = QStringLiteral("senha incorreta");
        break;
    case ZIP_ER_RDONLY:
        texto = QStringLiteral("o arquivo só permite leitura");
        break;
    case ZIP_ER_CANCELLED:
        texto = QStringLiteral("operação cancelada");
        break;
    default:
        // An unlisted code keeps its number in the text, so that it can still be looked up.
        texto = QStringLiteral("erro do arquivo compactado (código %1)").arg(codigoZip);
        break;
    }
    return sistema.isEmpty() ? texto : texto + QStringLiteral(": ") + sistema;
}

// The first matching test wins, so their order is part of the result: a message with both
// "encrypt" and "zip" reports a password, and "malformed xref" reports a PDF problem and not
// general bad content. Broad words such as "parse" and "unexpected" therefore come last.
QString TextoErroBiblioteca(const char* ingles)
{
    // A null message becomes an empty text, which matches no test and ends in the general phrase
    // at the bottom.
    const QString original = QString::fromUtf8(ingles ? ingles : "");
    const QString texto = original.toLower();
    // The message was lowered beforehand, so the words searched for must be written in small
    // letters.
    const auto contem = [&](const char* parte) { return texto.contains(QLatin1String(parte)); };
    // Logged before the translation, because many different messages end in the same phrase and
    // the detail would be lost.
    qWarning().noquote() << "korvelta: erro de biblioteca de arquivos:" << original;
    if (contem("no such file"))
        return QStringLiteral("arquivo não encontrado");
    if (contem("permission denied"))
        return QStringLiteral("sem permissão de acesso ao arquivo");
    if (contem("no space left"))
        return QStringLiteral("não há espaço livre no disco");
    if (contem("password") || contem("encrypt"))
        return QStringLiteral("o arquivo é protegido por senha");
    if (contem("bad_alloc") || contem("out of memory") || contem("cannot allocate"))
        return QStringLiteral("memória insuficiente");
    if (contem("division by zero"))
        return QStringLiteral("divisão por zero");
    // "date" alone also occurs inside words such as "update", so a second word is required.
    if (contem("date") && (contem("range") || contem("invalid")))
        return QStringLiteral("data fora do intervalo válido");
    if (contem("zip"))
        return QStringLiteral("o conteúdo compactado está danificado");
    if (contem("not a pdf") || contem("xref") || contem("trailer") || contem("pdf header"))
        return QStringLiteral("não é um PDF válido ou está danificado");
    if (contem("xml") || contem("element") || contem("attribute") || contem("malformed") || contem("parse") ||
        contem("unexpected"))
        return QStringLiteral("conteúdo mal formado");
    return QStringLiteral("o arquivo está danificado ou não pôde ser lido");
}

}  // namespace korv::office
