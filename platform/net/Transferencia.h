#pragma once

// File transfers of the program with the web application: a GET, or a POST of a form, whose
// answer is streamed to a file that is kept only when the answer is not empty. The form bodies
// are written byte for byte the way the web application reads them.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace korv::net {

// The body of a posted form ("application/x-www-form-urlencoded"): each line is "name=value";
// the value, as Windows-1252 bytes, keeps letters and digits, a blank becomes "+" and every
// other byte "%" and two upper-case hexadecimal digits; the name and the "=" go unchanged, and a
// line whose value is empty goes unchanged. With two lines or more every line is followed by
// "&"; a single line goes alone. A character Windows-1252 cannot write is sent as "?".
QByteArray CorpoFormulario(const QStringList& linhas);
// The text as Windows-1252 bytes ("?" for what the code page cannot write).
QByteArray ParaWindows1252(const QString& texto);

struct OpcoesTransferencia {
    // A POST of `corpo` with `tipoConteudo` (sent as HTTP/1.0, the way the web application's
    // form handler expects it); otherwise a GET (HTTP/1.1).
    bool post = false;
    QByteArray corpo;
    QByteArray tipoConteudo = QByteArrayLiteral("application/x-www-form-urlencoded");
    // Through the proxy of the system's settings (http_proxy, https_proxy, no_proxy); otherwise
    // straight to the server whatever those say.
    bool proxySistema = false;
    int tempoConexaoSegundos = 20;
    // A transfer that moves no byte for this long is dropped.
    int tempoParadaSegundos = 60;
    // Bytes so far and expected (0: unknown) of the current phase; called on the thread of the
    // transfer. `enviando` is true while the body goes out.
    std::function<void(qint64 feito, qint64 total, bool enviando)> progresso;
    // Read during the transfer; when it turns true the transfer stops as a failure.
    const std::atomic_bool* cancelar = nullptr;
};

struct ResultadoTransferencia {
    bool ok = false;   // a 2xx answer with at least one byte, now in the file
    long status = 0;   // the HTTP status (0 when no answer came)
    qint64 bytes = 0;  // bytes of the answer
    QString erro;      // why it failed, in Portuguese (empty on success)
};

// Fetches the address (http or https only; redirects are not followed and count as a failure)
// into the file. The answer is written to a temporary file beside the target, which replaces the
// target only when the answer is a non-empty 2xx; otherwise the target is left as it was. Never
// throws.
ResultadoTransferencia TransfereParaArquivo(const QString& url, const QString& arquivo,
                                            const OpcoesTransferencia& opcoes = {});

// The body of a multipart form ("multipart/form-data") as the web application's upload page
// reads it. The boundary is 27 hyphens and a 15-digit time stamp (month, day, two-digit year,
// hours, minutes, seconds, milliseconds), made when the object is created.
class CorpoMultipart {
public:
    CorpoMultipart();
    explicit CorpoMultipart(QByteArray fronteira);

    const QByteArray& fronteira() const { return m_fronteira; }
    // "multipart/form-data; boundary=" and the boundary, for the request header.
    QByteArray tipoConteudo() const;

    // A plain field; the first part of a body starts without a line break before it.
    void campo(const QByteArray& nome, const QByteArray& valor);
    // A file part with the given bytes; always preceded by a line break.
    void parteArquivo(const QByteArray& nome, const QByteArray& nomeArquivo, const QByteArray& conteudo,
                      const QByteArray& tipo);
    // Reads the whole file (others may read it meanwhile) into a file part named after the path
    // as given; throws std::runtime_error when it cannot be read.
    void parteArquivoDoDisco(const QByteArray& nome, const QString& caminho, const QByteArray& tipo);
    // Ends the body and hands it over; the object starts an empty body with the same boundary.
    QByteArray fecha();

private:
    QByteArray m_fronteira;
    QByteArray m_corpo;
    bool m_primeiraParte = true;
};

}  // namespace korv::net
