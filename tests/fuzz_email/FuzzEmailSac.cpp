// A received message as the customer-service mailbox hands it over: read, its subject's records
// found and its body and attachments packed, whatever the bytes are.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QDateTime>

#include "platform/net/Mime.h"
#include "tracking/UEmailSac.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const korv::net::MensagemLida mensagem = korv::net::LeMensagemMime(bytes);
    RegistrosDoAssunto(mensagem.assunto);
    if (mensagem.valida) {
        try {
            MontaEmailSacRecebido(mensagem, QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        } catch (const std::exception&) {
            // A body or attachment that cannot be packed is refused with its reason.
        }
    }
    return 0;
}
