#include "platform/office/Codificacao.h"

#include <iconv.h>

#include <stdexcept>

namespace korv::office {

namespace {

// Converts `entrada` between two iconv encodings in one pass; throws on a character the target
// cannot hold.
// One converter per direction and thread, opened on first use: a file of many lines converts each
// line without opening iconv again.
class Conversor {
public:
    Conversor(const char* para, const char* de) : m_handle(iconv_open(para, de))
    {
        if (m_handle == iconv_t(-1))
            throw std::runtime_error(std::string("Conversão de texto indisponível: ") + de + " -> " + para);
    }
    ~Conversor() { iconv_close(m_handle); }
    Conversor(const Conversor&) = delete;
    Conversor& operator=(const Conversor&) = delete;
    iconv_t handle() const
    {
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return m_handle;
    }

private:
    iconv_t m_handle;
};

QByteArray Converte(const QByteArray& entrada, const Conversor& c)
{
    iconv_t conversor = c.handle();
    QByteArray saida(entrada.size() * 4 + 4, '\0');
    char* origem = const_cast<char*>(entrada.constData());
    std::size_t restante = std::size_t(entrada.size());
    char* destino = saida.data();
    std::size_t livre = std::size_t(saida.size());
    const std::size_t r = iconv(conversor, &origem, &restante, &destino, &livre);
    if (r == std::size_t(-1)) {
        const qsizetype posicao = origem - entrada.constData();
        throw std::runtime_error(
            QStringLiteral("Caractere sem representação no arquivo (posição %1): %2")
                .arg(posicao + 1)
                .arg(QString::fromUtf8(entrada.mid(posicao, 4)).left(1))
                .toStdString());
    }
    saida.truncate(saida.size() - qsizetype(livre));
    return saida;
}

bool SoAscii(const QString& texto)
{
    for (const QChar c : texto)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

}  // namespace

QByteArray ParaWindows1252(const QString& texto)
{
    if (SoAscii(texto))
        return texto.toLatin1();
    thread_local const Conversor conversor("WINDOWS-1252", "UTF-8");
    return Converte(texto.toUtf8(), conversor);
}

QByteArray ParaCodigoPagina850(const QString& texto)
{
    if (SoAscii(texto))
        return texto.toLatin1();
    thread_local const Conversor conversor("IBM850//TRANSLIT", "UTF-8");
    try {
        return Converte(texto.toUtf8(), conversor);
    } catch (const std::runtime_error&) {
        // Character by character, so that only what the page cannot show becomes "?".
        QByteArray saida;
        for (qsizetype i = 0; i < texto.size(); ++i) {
            const qsizetype tamanho = texto.at(i).isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
            try {
                saida += Converte(texto.mid(i, tamanho).toUtf8(), conversor);
            } catch (const std::runtime_error&) {
                saida += '?';
            }
            i += tamanho - 1;
        }
        return saida;
    }
}

QString DeWindows1252(const QByteArray& bytes)
{
    thread_local const Conversor conversor("UTF-8", "WINDOWS-1252");
    return QString::fromUtf8(Converte(bytes, conversor));
}

}  // namespace korv::office
