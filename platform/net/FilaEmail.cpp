#include "platform/net/FilaEmail.h"

#include <QRegularExpression>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

namespace korv::net {

namespace {

QList<AnexoEmail> anexosDaFila(db::Connection& conexao, int seq)
{
    db::Dataset anexos(&conexao, QStringLiteral("select nome_arquivo, anexo from dbo.tblsmtpmail_anexo "
                                                "where id_mail = :seq order by id"));
    anexos.setParamValues({seq});
    anexos.open();
    QList<AnexoEmail> lista;
    for (; !anexos.eof(); anexos.next())
        lista.append({anexos.field(0).asString(), anexos.field(1).asBytes()});
    return lista;
}

// The To, Cc and Bcc lists of the queued mail; a row queued before they were kept apart has
// only the text of every address, sent as To.
void destinatariosDaFila(db::Dataset& proxima, MensagemEmail& mensagem)
{
    const QString para = proxima.fieldByName(QStringLiteral("recipient_to")).asString();
    const QString cc = proxima.fieldByName(QStringLiteral("recipient_cc")).asString();
    const QString cco = proxima.fieldByName(QStringLiteral("recipient_bcc")).asString();
    if (para.trimmed().isEmpty() && cc.trimmed().isEmpty() && cco.trimmed().isEmpty()) {
        mensagem.para = EnderecosDaFila(proxima.fieldByName(QStringLiteral("recipientaddress")).asString());
        return;
    }
    mensagem.para = EnderecosDaFila(para);
    mensagem.cc = EnderecosDaFila(cc);
    mensagem.cco = EnderecosDaFila(cco);
}

// Sends the next free mail after `aposSeq` inside one transaction that holds its lock and moves
// `aposSeq` to it; false when the queue has no free mail left.
bool entregaProxima(db::Connection& conexao, const ConfigSmtp& config, int maxTentativas, int& aposSeq,
                    ResumoFilaEmail& resumo)
{
    db::Transaction transacao(conexao);
    db::Dataset proxima(&conexao, QStringLiteral("select * from dbo.fila_email_proxima(:max, :apos)"));
    proxima.setParamValues({maxTentativas, aposSeq});
    proxima.open();
    if (proxima.eof()) {
        transacao.commit();
        return false;
    }
    const int seq = int(proxima.fieldByName(QStringLiteral("seq")).asInteger());
    aposSeq = seq;
    MensagemEmail mensagem;
    mensagem.remetente = proxima.fieldByName(QStringLiteral("senderaddress")).asString();
    mensagem.nomeRemetente = proxima.fieldByName(QStringLiteral("sendername")).asString();
    if (mensagem.nomeRemetente == mensagem.remetente)
        mensagem.nomeRemetente.clear();
    destinatariosDaFila(proxima, mensagem);
    mensagem.assunto = proxima.fieldByName(QStringLiteral("subject")).asString();
    mensagem.corpoHtml = proxima.fieldByName(QStringLiteral("body")).asString();
    mensagem.anexos = anexosDaFila(conexao, seq);
    mensagem.alternativaTexto = !mensagem.anexos.isEmpty();

    const ResultadoEnvio resultado = EnviaSmtp(config, mensagem);
    if (resultado.enviado) {
        conexao.execute(QStringLiteral("select dbo.fila_email_enviada(:seq)"), {seq});
        ++resumo.enviadas;
    } else {
        conexao.execute(QStringLiteral("select dbo.fila_email_falhou(:seq, :erro)"), {seq, resultado.erro});
        ++resumo.falhas;
        resumo.erros << QStringLiteral("%1: %2").arg(seq).arg(resultado.erro);
    }
    transacao.commit();
    return true;
}

}  // namespace

QStringList EnderecosDaFila(const QString& destinatarios)
{
    static const QRegularExpression separadores(QStringLiteral("[;,]"));
    QStringList enderecos;
    for (const QString& parte : destinatarios.split(separadores))
        if (!parte.trimmed().isEmpty())
            enderecos << parte.trimmed();
    return enderecos;
}

ResumoFilaEmail EntregaFilaEmail(db::Connection& conexao, const ConfigSmtp& config, int maxTentativas, int limite)
{
    ResumoFilaEmail resumo;
    // One pass through the queue: a mail that fails waits for the next run.
    int aposSeq = 0;
    for (int vez = 0; vez < limite; ++vez)
        if (!entregaProxima(conexao, config, maxTentativas, aposSeq, resumo))
            break;
    return resumo;
}

}  // namespace korv::net
