/*
 * Queues an alert mail with a zipped picture of a screen's window. BuscaListaEmailAuditoria reads
 * a configured recipient list; EnviaEmailAuditoria splits such a list, grabs the window, packs the
 * PNG in memory through CompactaArquivo and passes it with the alert text to the mail queue. A zip
 * failure throws before anything is queued.
 */
#include "geography/UEmailAuditoria.h"

#include <zip.h>

#include <QBuffer>
#include <QDateTime>
#include <QPixmap>
#include <QWidget>
#include <memory>
#include <stdexcept>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "platform/db/StoredProc.h"

QString BuscaListaEmailAuditoria(const QString& formulario, const QString& secao)
{
    // Only the active row with the lowest id counts; further rows for the same form and section
    // are ignored, and none gives an empty string.
    QueryPtr query =
        ExecutaSql(QStringLiteral("select emaillist from dbo.configemail "
                                  "where dsform = :frm and cdsessao = :ses and inativo = 0 order by id"),
                   {formulario, secao});
    return query->eof() ? QString() : query->field(0).asString().trimmed();
}

QString CorpoEmailAlerta(const QString& titulo, const QString& mensagem)
{
    return LinhasEmailAlerta(titulo, mensagem).join(QLatin1Char('\n'));
}

QByteArray CompactaArquivo(const QString& nome, const QByteArray& conteudo)
{
    zip_error_t erro;
    zip_error_init(&erro);
    zip_source_t* memoria = zip_source_buffer_create(nullptr, 0, 0, &erro);
    if (!memoria)
        throw std::runtime_error("zip: sem memória");
    // A successful zip_close gives up the archive's reference to this source. The extra one keeps
    // the finished bytes readable afterwards, and guarda releases it on return or exception.
    zip_source_keep(memoria);
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> guarda(memoria, &zip_source_free);
    zip_t* arquivo = zip_open_from_source(memoria, ZIP_TRUNCATE, &erro);
    if (!arquivo)
        throw std::runtime_error(zip_error_strerror(&erro));
    // The last argument, 0, leaves the bytes owned by `conteudo`; libzip reads them at zip_close,
    // so they must live until then.
    zip_source_t* dados = zip_source_buffer(arquivo, conteudo.constData(), zip_uint64_t(conteudo.size()), 0);
    // zip_file_add takes over `dados` only when it succeeds, so a failure has to free it here.
    if (!dados || zip_file_add(arquivo, nome.toUtf8().constData(), dados, ZIP_FL_ENC_UTF_8) < 0) {
        if (dados)
            zip_source_free(dados);
        zip_discard(arquivo);
        throw std::runtime_error("zip: falha ao incluir o arquivo");
    }
    // The archive is written at this point. A failed close leaves it open, hence the discard.
    if (zip_close(arquivo) < 0) {
        zip_discard(arquivo);
        throw std::runtime_error("zip: falha ao fechar o arquivo");
    }

    QByteArray resultado;
    zip_stat_t info;
    // The size is known only after the close, so stat must come after it.
    if (zip_source_stat(memoria, &info) < 0 || zip_source_open(memoria) < 0)
        throw std::runtime_error("zip: falha ao ler o arquivo");
    resultado.resize(qsizetype(info.size));
    const zip_int64_t lidos = zip_source_read(memoria, resultado.data(), info.size);
    zip_source_close(memoria);
    // Catches both a short read and the -1 of a read error.
    if (lidos != zip_int64_t(info.size))
        throw std::runtime_error("zip: leitura incompleta");
    return resultado;
}

namespace {

// The picture of the screen's own window (not the whole desktop), as PNG bytes.
QByteArray capturaJanela(QWidget* tela)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tela->window()->grab().save(&buffer, "PNG");
    return png;
}

}  // namespace

int EnviaEmailAuditoria(QWidget* tela, const QString& titulo, const QString& mensagem,
                        const QString& destinatarios)
{
    const std::optional<QStringList> enderecos = SeparaLista(destinatarios);
    // Without usable recipients the answer is 0, before the cost of the capture and the zip.
    if (!enderecos || enderecos->isEmpty())
        return 0;
    const QByteArray anexo = CompactaArquivo(QStringLiteral("CapturaTela.png"), capturaJanela(tela));

    // Through the queue's own routine: inside the caller's transaction when one is open (a save
    // that is rolled back leaves no mail), otherwise in one of its own with the attachment.
    DestinatariosEmail destinatariosFila;
    destinatariosFila.para = *enderecos;
    // The title serves as subject and again inside the body; the count or code returned is the
    // queue routine's own.
    return EnfileiraEmailComAnexos(titulo, CorpoEmailAlerta(titulo, mensagem), destinatariosFila,
                                   LeIni(QStringLiteral("Mail"), QStringLiteral("Host")),
                                   {{QStringLiteral("CapturaTela.zip"), anexo}});
}
