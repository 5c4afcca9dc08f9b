/*
 * Sends one HTML mail, with optional attachments, through libcurl. EnviaSmtp checks recipients,
 * line breaks, address syntax and the server name before any connection is made, then builds the
 * envelope, the headers and the MIME tree and runs the transfer. The envelope and the headers are
 * built separately, which is how a blind-copy address gets the message without appearing in it.
 * The settings can also be read from environment variables.
 */
#include "platform/net/Smtp.h"

#include "platform/net/Curl.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>
#include <memory>

namespace korv::net {

namespace {

// True for an empty text too, so an empty subject goes out as it is instead of as an empty encoded
// word.
bool soAsciiImprimivel(const QString& texto)
{
    for (QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

QByteArray enderecoEntreSinais(const QString& endereco)
{
    return "<" + endereco.trimmed().toUtf8() + ">";
}

QByteArray listaCabecalho(const QStringList& enderecos)
{
    QByteArrayList itens;
    for (const QString& endereco : enderecos)
        itens << enderecoEntreSinais(endereco);
    return itens.join(", ");
}

// RFC 5322 date, in English whatever the workstation's language.
QByteArray dataRfc5322(const QDateTime& momento)
{
    const QLocale c(QLocale::C);
    const int segundos = momento.offsetFromUtc();
    // The sign is written apart, so hours and minutes come from the absolute offset: -10800
    // seconds is 180 minutes and gives "-0300", 19800 gives "+0530". Taking the sign from the
    // hours would lose it for offsets under one hour, such as "-0030".
    const int minutos = qAbs(segundos) / 60;
    return c.toString(momento, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")).toLatin1() +
           (segundos < 0 ? "-" : "+") + QByteArray::number(minutos / 60).rightJustified(2, '0') +
           QByteArray::number(minutos % 60).rightJustified(2, '0');
}

// The right-hand side of the Message-ID. An empty sender has no at sign and gives "localhost", so
// the identifier still has its two halves.
QByteArray dominioRemetente(const QString& remetente)
{
    const int arroba = remetente.lastIndexOf(QLatin1Char('@'));
    return arroba < 0 ? QByteArray("localhost") : remetente.mid(arroba + 1).trimmed().toUtf8();
}

void parteHtml(curl_mime* mime, const QString& corpoHtml)
{
    curl_mimepart* parte = curl_mime_addpart(mime);
    const QByteArray corpo = corpoHtml.toUtf8();
    // curl_mime_data copies the bytes, so the local corpo may go away before the message is sent.
    // The same holds for the attachments and their names below.
    curl_mime_data(parte, corpo.constData(), size_t(corpo.size()));
    curl_mime_type(parte, "text/html; charset=UTF-8");
    curl_mime_encoder(parte, "quoted-printable");
}

// The text part(s) of the message: the HTML alone, or an empty plain text and the HTML as two
// alternatives.
void partesTexto(CURL* curl, curl_mime* mime, const MensagemEmail& mensagem)
{
    if (!mensagem.alternativaTexto) {
        parteHtml(mime, mensagem.corpoHtml);
        return;
    }
    curl_mime* alternativas = curl_mime_init(curl);
    // The empty plain text must come before the HTML: readers take the last alternative they can
    // show.
    curl_mimepart* texto = curl_mime_addpart(alternativas);
    curl_mime_data(texto, "", 0);
    curl_mime_type(texto, "text/plain; charset=UTF-8");
    parteHtml(alternativas, mensagem.corpoHtml);
    curl_mimepart* grupo = curl_mime_addpart(mime);
    curl_mime_subparts(grupo, alternativas);  // the group owns the alternatives from here on
    curl_mime_type(grupo, "multipart/alternative");
}

void partesAnexos(curl_mime* mime, const QList<AnexoEmail>& lista)
{
    for (const AnexoEmail& anexo : lista) {
        curl_mimepart* parte = curl_mime_addpart(mime);
        curl_mime_data(parte, anexo.conteudo.constData(), size_t(anexo.conteudo.size()));
        curl_mime_filename(parte, anexo.nomeArquivo.toUtf8().constData());
        curl_mime_type(parte, "application/octet-stream");
        // Base64 lets arbitrary bytes through a mail path meant for short text lines.
        curl_mime_encoder(parte, "base64");
    }
}

// A line break (or NUL) inside an address, a name or an attachment name would end its command or
// header and start another one: an extra recipient, or headers of the attacker's choosing.
bool quebraLinha(const QString& texto)
{
    return texto.contains(QChar('\r')) || texto.contains(QChar('\n')) || texto.contains(QChar(0));
}

// Returns the first offending text so that the error can quote it; an empty result means none was
// found, since a text holding a break cannot be empty. The HTML is not examined: breaks are normal
// there, and it travels in the body rather than in a command or header.
QString textoComQuebraLinha(const MensagemEmail& mensagem)
{
    for (const QString& texto : QStringList{mensagem.remetente, mensagem.nomeRemetente, mensagem.assunto} +
                                    mensagem.para + mensagem.cc + mensagem.cco)
        if (quebraLinha(texto))
            return texto;
    for (const AnexoEmail& anexo : mensagem.anexos)
        if (quebraLinha(anexo.nomeArquivo))
            return anexo.nomeArquivo;
    return {};
}

}  // namespace

// The pattern fixes the characters and the dots, and the positions around it fix the lengths: 1 to
// 64 characters before the at sign, host labels of at most 63 (1 + 61 + 1), 254 in total.
// "ana.silva@exemplo" passes, as one label is enough; "ana..silva@exemplo" does not. The caller
// trims first, because a blank is no part of an address.
bool EnderecoEmailValido(const QString& endereco)
{
    static const QRegularExpression forma(QStringLiteral(
        "^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
        "@[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    const qsizetype arroba = endereco.lastIndexOf(QLatin1Char('@'));
    return endereco.size() <= 254 && arroba > 0 && arroba <= 64 && forma.match(endereco).hasMatch();
}

QByteArray CodificaCabecalho(const QString& texto)
{
    if (soAsciiImprimivel(texto))
        return texto.toLatin1();
    // "Olá" is 4F 6C C3 A1 in UTF-8 and becomes "=?UTF-8?B?T2zDoQ==?=".
    return "=?UTF-8?B?" + texto.toUtf8().toBase64() + "?=";
}

// Each early return leaves enviado false and a reason in erro. The checks run from the message to
// the configuration, so a bad address is reported even when no server is set.
ResultadoEnvio EnviaSmtp(const ConfigSmtp& config, const MensagemEmail& mensagem)
{
    ResultadoEnvio resultado;
    QStringList destinatarios;
    // To, Cc and Bcc merge into one envelope list here; blank entries drop out and repeated
    // addresses stay.
    for (const QStringList* lista : {&mensagem.para, &mensagem.cc, &mensagem.cco})
        for (const QString& endereco : *lista)
            if (!endereco.trimmed().isEmpty())
                destinatarios << endereco.trimmed();
    if (destinatarios.isEmpty()) {
        resultado.erro = QStringLiteral("Mensagem sem destinatário.");
        return resultado;
    }
    // This looks at the texts as given, before trimming, so an address with a break at its end is
    // refused rather than quietly trimmed. The break is shown as a visible \r or \n, keeping the
    // error on one line.
    if (const QString recusado = textoComQuebraLinha(mensagem); !recusado.isEmpty()) {
        resultado.erro = QStringLiteral("Endereço, nome ou anexo com quebra de linha recusado: \"%1\".")
                             .arg(QString(recusado).replace(QChar('\r'), QStringLiteral("\\r"))
                                      .replace(QChar('\n'), QStringLiteral("\\n"))
                                      .remove(QChar(0)));
        return resultado;
    }
    // An empty sender is the null reverse-path ("<>"), which servers take.
    QStringList envelope = destinatarios;
    if (!mensagem.remetente.trimmed().isEmpty())
        envelope << mensagem.remetente.trimmed();
    for (const QString& endereco : envelope) {
        if (!EnderecoEmailValido(endereco)) {
            resultado.erro = QStringLiteral("Endereço de e-mail inválido: \"%1\".").arg(endereco);
            return resultado;
        }
    }
    if (config.servidor.trimmed().isEmpty()) {
        resultado.erro = QStringLiteral("Servidor de e-mail não configurado.");
        return resultado;
    }

    IniciaCurl();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        resultado.erro = QStringLiteral("Falha ao iniciar o cliente de e-mail.");
        return resultado;
    }
    CURL* c = curl.get();
    char erro[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    const QByteArray url =
        "smtp://" + config.servidor.trimmed().toUtf8() + ":" + QByteArray::number(config.porta);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // Stops libcurl from using signals for its timeouts, which is needed when several threads send
    // mail.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The limit covers the whole transfer, log-in and attachments included, not just the
    // connection.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(config.tempoLimiteSegundos));
    const QByteArray caFile = config.arquivoCertificados.toUtf8();
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    const QByteArray usuario = config.usuario.toUtf8(), senha = config.senha.toUtf8();
    // With no user the password is ignored and no log-in is attempted.
    if (!usuario.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
        curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    const QByteArray de = enderecoEntreSinais(mensagem.remetente);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    // libcurl does not copy this list or the header list below, so both must stay alive until
    // curl_easy_perform returns.
    ListaCurl rcpt;
    for (const QString& endereco : destinatarios)
        rcpt.adiciona(enderecoEntreSinais(endereco));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.lista);

    ListaCurl cabecalhos;
    cabecalhos.adiciona("Date: " + dataRfc5322(QDateTime::currentDateTime()));
    QByteArray from = enderecoEntreSinais(mensagem.remetente);
    if (!mensagem.nomeRemetente.isEmpty())
        from = CodificaCabecalho(mensagem.nomeRemetente) + " " + from;
    // With a name this reads "Name <address>"; without one, just the address in angle brackets.
    cabecalhos.adiciona("From: " + from);
    if (!mensagem.para.isEmpty())
        cabecalhos.adiciona("To: " + listaCabecalho(mensagem.para));
    if (!mensagem.cc.isEmpty())
        cabecalhos.adiciona("Cc: " + listaCabecalho(mensagem.cc));
    cabecalhos.adiciona("Subject: " + CodificaCabecalho(mensagem.assunto));
    // A new UUID per call means that sending the same message twice gives two different
    // Message-IDs.
    cabecalhos.adiciona("Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@" +
                        dominioRemetente(mensagem.remetente) + ">");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.lista);

    // Declared after curl, so the MIME tree is freed before the handle it was made for.
    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(curl_mime_init(c), &curl_mime_free);
    partesTexto(c, mime.get(), mensagem);
    partesAnexos(mime.get(), mensagem.anexos);
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode codigo = curl_easy_perform(c);
    if (codigo != CURLE_OK) {
        // The buffer holds the detailed reason when libcurl wrote one; otherwise the general text
        // for the code is used.
        resultado.erro = QString::fromUtf8(*erro ? erro : curl_easy_strerror(codigo));
        return resultado;
    }
    resultado.enviado = true;
    return resultado;
}

}  // namespace korv::net

namespace korv::net {

ConfigSmtp ConfigSmtpDoAmbiente()
{
    ConfigSmtp config;
    config.servidor = qEnvironmentVariable("KORVELTA_SMTP_SERVIDOR").trimmed();
    bool ok = false;
    const int porta = qEnvironmentVariable("KORVELTA_SMTP_PORTA").toInt(&ok);
    // Text that is not a number, zero or a negative value keeps the default port of ConfigSmtp,
    // 587.
    if (ok && porta > 0)
        config.porta = porta;
    // User and password are taken exactly as set, blanks included, unlike the server name.
    config.usuario = qEnvironmentVariable("KORVELTA_SMTP_USUARIO");
    config.senha = qEnvironmentVariable("KORVELTA_SMTP_SENHA");
    config.arquivoCertificados = qEnvironmentVariable("KORVELTA_SMTP_CERTIFICADOS");
    return config;
}

}  // namespace korv::net
