#pragma once

// Plain HTTP requests whose answer is a short text (the postal quote, pages of the web
// application). Each call uses a client of its own; a request that cannot be completed, times
// out or is answered with a status other than 2xx is a failure with a clear message.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <stdexcept>

namespace korv::net {

class ErroHttp : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString mensagem() const { return QString::fromUtf8(what()); }
};

struct RespostaHttp {
    long status = 0;
    QByteArray corpo;
};

// The address with the query pairs appended in their order, each key and value percent-encoded.
QString MontaUrlConsulta(const QString& endereco, const QList<QPair<QString, QString>>& consulta);

// GET of the address (http or https only); throws ErroHttp on failure.
RespostaHttp HttpGet(const QString& url, int tempoLimiteSegundos = 30,
                     const QByteArray& aceita = QByteArrayLiteral("text/html, */*"));

}  // namespace korv::net
