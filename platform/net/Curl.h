#pragma once

// What the libcurl clients of this folder share: the library's one-time start and the owner of
// a curl string list.

#include <curl/curl.h>

#include <QByteArray>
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

}  // namespace korv::net
