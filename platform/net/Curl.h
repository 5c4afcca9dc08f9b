#pragma once

// What the libcurl clients of this folder share: the library's one-time start and the owner of
// a curl string list.

#include <curl/curl.h>

#include <QByteArray>
#include <QString>
#include <mutex>

namespace korv::net {

// Starts libcurl once per program, before the first handle (curl_global_init is not
// thread-safe).
inline void IniciaCurl()
{
    static std::once_flag iniciado;
    std::call_once(iniciado, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A curl string list (headers, recipients), freed with its owner.
struct ListaCurl {
    curl_slist* lista = nullptr;
    ListaCurl() = default;
    ListaCurl(const ListaCurl&) = delete;
    ListaCurl& operator=(const ListaCurl&) = delete;
    ~ListaCurl() { curl_slist_free_all(lista); }
    void adiciona(const QByteArray& item) { lista = curl_slist_append(lista, item.constData()); }
};

// What a server that refused a request said about it, to follow "respondeu com o código N": its
// short plain-text answer ("Sessão inválida ou expirada."), empty for a page or a long body.
inline QString MotivoDaRecusa(const QByteArray& corpo)
{
    constexpr qsizetype kTamanhoMaximo = 300;
    const QString texto = QString::fromUtf8(corpo).simplified();
    if (texto.isEmpty() || texto.size() > kTamanhoMaximo || texto.contains(QLatin1Char('<')))
        return {};
    return texto;
}

// "O servidor X respondeu com o código N" followed by the server's reason when it gave one.
inline QString ComMotivoDaRecusa(const QString& frase, const QByteArray& corpo)
{
    const QString motivo = MotivoDaRecusa(corpo);
    return motivo.isEmpty() ? frase + QLatin1Char('.') : frase + QStringLiteral(": ") + motivo;
}

}  // namespace korv::net
