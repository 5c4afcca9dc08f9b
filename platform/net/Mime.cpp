// GLib's headers have members named like Qt's keyword macros: the macro is set aside while they
// are read (a unity batch may have defined it already).
#ifdef signals
#pragma push_macro("signals")
#undef signals
#define KORV_MIME_RESTAURA_SIGNALS
#endif
#include <gmime/gmime.h>
#ifdef KORV_MIME_RESTAURA_SIGNALS
#pragma pop_macro("signals")
#endif

#include "platform/net/Mime.h"

#include <memory>
#include <mutex>

namespace korv::net {

namespace {

// Both public functions call this before touching GMime. The once_flag lets concurrent first calls
// in: one thread runs g_mime_init and the others wait for it to finish.
void iniciaGMimeUmaVez()
{
    static std::once_flag iniciado;
    std::call_once(iniciado, [] { g_mime_init(); });
}

template <class T>
struct LiberaGObject {
    void operator()(T* objeto) const
    {
        if (objeto)
            g_object_unref(objeto);
    }
};
// A GPtr owns one reference and drops it at the end of its scope. Use it for objects the code
// created; pointers got from a message's getters are borrowed, and wrapping one would release a
// reference the message still counts on.
template <class T>
using GPtr = std::unique_ptr<T, LiberaGObject<T>>;

QString textoGlib(const char* valor)
{
    return valor ? QString::fromUtf8(valor) : QString();
}

// Appends to the list the message itself holds, so nothing has to be set back on it. Blank entries
// are skipped and the rest are trimmed; duplicates stay.
void adicionaEnderecos(GMimeMessage* mensagem, GMimeAddressType tipo, const QStringList& enderecos)
{
    InternetAddressList* lista = g_mime_message_get_addresses(mensagem, tipo);
    for (const QString& endereco : enderecos) {
        if (endereco.trimmed().isEmpty())
            continue;
        InternetAddress* item = internet_address_mailbox_new(nullptr, endereco.trimmed().toUtf8().constData());
        internet_address_list_add(lista, item);
        // The list took its own reference when the item was added, so the one from creation is
        // given up here.
        g_object_unref(item);
    }
}

// Returns a new part whose single reference belongs to the caller, which is why MontaEmlNaoEnviado
// wraps the result in a GPtr.
GMimeTextPart* parteTexto(const char* subtipo, const QString& conteudo)
{
    GMimeTextPart* parte = g_mime_text_part_new_with_subtype(subtipo);
    g_mime_text_part_set_text(parte, conteudo.toUtf8().constData());  // labels the charset it chose
    g_mime_part_set_content_encoding(GMIME_PART(parte), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
    return parte;
}

// Takes the mailbox entries of the list and leaves out the display names. Entries of another kind,
// such as a named group, are passed over; a null list gives an empty result.
QStringList enderecosDaLista(InternetAddressList* lista)
{
    QStringList resultado;
    if (!lista)
        return resultado;
    for (int i = 0; i < internet_address_list_length(lista); ++i) {
        InternetAddress* item = internet_address_list_get_address(lista, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(item))
            resultado << textoGlib(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(item)));
    }
    return resultado;
}

// Lower case, so callers can compare types directly: a part declared as "TEXT/HTML" comes back as
// "text/html". Without a content type the result is empty.
QString tipoDe(GMimeObject* objeto)
{
    GMimeContentType* tipo = g_mime_object_get_content_type(objeto);
    if (!tipo)
        return {};
    return (textoGlib(g_mime_content_type_get_media_type(tipo)) + QLatin1Char('/')
            + textoGlib(g_mime_content_type_get_media_subtype(tipo)))
        .toLower();
}

QByteArray conteudoDecodificado(GMimePart* parte)
{
    GMimeDataWrapper* dados = g_mime_part_get_content(parte);
    if (!dados)
        return {};
    GPtr<GMimeStream> saida(g_mime_stream_mem_new());
    // Writing the wrapper to a stream undoes the transfer encoding, so a base64 attachment ends up
    // in memory as its original bytes.
    g_mime_data_wrapper_write_to_stream(dados, saida.get());
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(saida.get()));
    // The byte array belongs to the stream, which is released on return, hence the deep copy into
    // a QByteArray.
    return QByteArray(reinterpret_cast<const char*>(bytes->data), qsizetype(bytes->len));
}

// Walks the tree depth first. A multipart adds no entry of its own and only passes its type down
// as the group of its direct children. A multipart/mixed holding a multipart/alternative (plain,
// HTML) and a PDF gives three entries, whose groups are alternative, alternative and mixed.
void colhePartes(GMimeObject* objeto, const QString& grupo, QList<ParteLida>& partes)
{
    if (GMIME_IS_MULTIPART(objeto)) {
        GMimeMultipart* multi = GMIME_MULTIPART(objeto);
        const QString tipo = tipoDe(objeto);
        for (int i = 0; i < g_mime_multipart_get_count(multi); ++i)
            colhePartes(g_mime_multipart_get_part(multi, i), tipo, partes);
        return;
    }
    // A leaf that is not a GMimePart, such as an embedded message/rfc822, is left out of the list.
    if (!GMIME_IS_PART(objeto))
        return;
    ParteLida parte;
    parte.tipo = tipoDe(objeto);
    parte.tipoDoGrupo = grupo;
    parte.nomeArquivo = textoGlib(g_mime_part_get_filename(GMIME_PART(objeto)));
    if (GMIME_IS_TEXT_PART(objeto)) {
        // Text in UTF-8 whatever charset the message used.
        char* texto = g_mime_text_part_get_text(GMIME_TEXT_PART(objeto));
        parte.conteudo = QByteArray(texto ? texto : "");
        // The text was allocated for this call, so it is freed once conteudo has its copy; g_free
        // accepts null.
        g_free(texto);
    } else {
        parte.conteudo = conteudoDecodificado(GMIME_PART(objeto));
    }
    partes << parte;
}

}  // namespace

QByteArray MontaEmlNaoEnviado(const QStringList& para, const QStringList& cc, const QString& assunto,
                              const QString& textoSimples, const QString& corpoHtml,
                              const QDateTime& momento)
{
    iniciaGMimeUmaVez();
    GPtr<GMimeMessage> mensagem(g_mime_message_new(TRUE));
    adicionaEnderecos(mensagem.get(), GMIME_ADDRESS_TYPE_TO, para);
    adicionaEnderecos(mensagem.get(), GMIME_ADDRESS_TYPE_CC, cc);
    g_mime_message_set_subject(mensagem.get(), assunto.toUtf8().constData(), "utf-8");
    GDateTime* data = g_date_time_new_from_unix_local(momento.toSecsSinceEpoch());
    g_mime_message_set_date(mensagem.get(), data);
    g_date_time_unref(data);
    GMimeObject* cabeca = GMIME_OBJECT(mensagem.get());
    g_mime_object_set_header(cabeca, "X-Priority", "3", nullptr);
    g_mime_object_set_header(cabeca, "X-Unsent", "1", nullptr);

    // The multipart and the message take references of their own on what is added to them, so
    // these GPtr owners can release theirs at the end of the function.
    GPtr<GMimeMultipart> alternativas(g_mime_multipart_new_with_subtype("alternative"));
    GPtr<GMimeTextPart> simples(parteTexto("plain", textoSimples));
    GPtr<GMimeTextPart> html(parteTexto("html", corpoHtml));
    // The plain text goes first because multipart/alternative runs from the simplest form to the
    // preferred one; in the reverse order mail programs would favour the plain text.
    g_mime_multipart_add(alternativas.get(), GMIME_OBJECT(simples.get()));
    g_mime_multipart_add(alternativas.get(), GMIME_OBJECT(html.get()));
    g_mime_message_set_mime_part(mensagem.get(), GMIME_OBJECT(alternativas.get()));

    char* bruto = g_mime_object_to_string(cabeca, nullptr);
    QByteArray resultado(bruto);
    // The string from GMime is the caller's to free, and resultado already holds a copy.
    g_free(bruto);
    return resultado;
}

// Header names compare without regard to case. When a header is repeated, as "Received" usually
// is, the first one in cabecalhos wins; a missing header gives an empty string, the same as one
// with an empty value.
QString MensagemLida::cabecalho(const QString& nome) const
{
    for (const auto& [chave, valor] : cabecalhos)
        if (chave.compare(nome, Qt::CaseInsensitive) == 0)
            return valor;
    return {};
}

MensagemLida LeMensagemMime(const QByteArray& bytes)
{
    iniciaGMimeUmaVez();
    MensagemLida lida;
    GPtr<GMimeStream> entrada(g_mime_stream_mem_new_with_buffer(bytes.constData(), size_t(bytes.size())));
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(entrada.get()));
    GPtr<GMimeMessage> mensagem(g_mime_parser_construct_message(parser.get(), nullptr));
    // No message came out of the bytes: lida goes back as constructed, with valida still false and
    // its lists empty.
    if (!mensagem)
        return lida;
    lida.valida = true;
    lida.assunto = textoGlib(g_mime_message_get_subject(mensagem.get()));
    const QStringList de = enderecosDaLista(g_mime_message_get_from(mensagem.get()));
    // A message may name several senders; the first is kept, and value(0) gives an empty string
    // when there is none.
    lida.de = de.value(0);
    lida.para = enderecosDaLista(g_mime_message_get_to(mensagem.get()));
    lida.cc = enderecosDaLista(g_mime_message_get_cc(mensagem.get()));
    // The date is borrowed from the message and is not released here. When it is null, lida.data
    // stays an invalid QDateTime.
    if (GDateTime* data = g_mime_message_get_date(mensagem.get()))
        lida.data = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(data));
    GMimeHeaderList* cabecalhos = g_mime_object_get_header_list(GMIME_OBJECT(mensagem.get()));
    for (int i = 0; i < g_mime_header_list_get_count(cabecalhos); ++i) {
        GMimeHeader* cabecalho = g_mime_header_list_get_header_at(cabecalhos, i);
        // Kept in message order with repeats, which is what cabecalho() relies on to return the
        // first match.
        lida.cabecalhos.append({textoGlib(g_mime_header_get_name(cabecalho)), textoGlib(g_mime_header_get_value(cabecalho))});
    }
    GMimeObject* corpo = g_mime_message_get_mime_part(mensagem.get());
    // A message without a body is still valid: tipo and partes just stay empty.
    if (corpo) {
        lida.tipo = tipoDe(corpo);
        // The empty group marks the top: a message that is a single part, with no multipart around
        // it, yields one entry with an empty tipoDoGrupo.
        colhePartes(corpo, {}, lida.partes);
    }
    return lida;
}

}  // namespace korv::net
