/*
 * Turns a filter into named selections, has the database answer the lines for them in one call,
 * and splits the rows into files by sequence number. The database work is committed only after the
 * last file is written, and a failure before that removes the files again. Uploads come after the
 * commit, so a failed one costs neither file nor number and is only logged.
 */
#include "edi/UExportacaoAnfavea.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <libpq-fe.h>

#include "edi/UArquivoEDI.h"
#include "platform/db/Connection.h"
#include "platform/db/TextArray.h"

namespace {

struct TArquivoAnfavea {
    QString sequencia;
    QStringList linhas;
};

}  // namespace

// Sender alone, recipient alone and both exclude each other, while the payer can join any of them:
// a period with sender and payer gives "REMETENTE" and "PAGADOR". The single note needs the period
// switched off. Parties count as chosen by their names, although the query receives their tax ids.
QStringList SelecoesAnfavea(const TFiltroAnfavea& f)
{
    QStringList selecoes;
    const bool periodo = f.periodo && f.inicio.isValid() && f.fim.isValid();
    const bool remetente = !f.nomeRemetente.trimmed().isEmpty();
    const bool destinatario = !f.nomeDestinatario.trimmed().isEmpty();
    if (periodo && remetente && !destinatario)
        selecoes << QStringLiteral("REMETENTE");
    if (periodo && !remetente && destinatario)
        selecoes << QStringLiteral("DESTINATARIO");
    if (periodo && !f.cnpjPagador.trimmed().isEmpty())
        selecoes << QStringLiteral("PAGADOR");
    if (periodo && remetente && destinatario)
        selecoes << QStringLiteral("AMBOS");
    if (!f.periodo && f.nd > 0 && remetente && destinatario)
        selecoes << QStringLiteral("ND");
    return selecoes;
}

TExportacaoAnfavea::TExportacaoAnfavea(korv::db::Connection& conexao) : m_conexao(conexao) {}

TResultadoAnfavea TExportacaoAnfavea::Gera(const TFiltroAnfavea& filtro, bool enviar, const QString& usuario)
{
    TResultadoAnfavea r;
    if (!agora.isValid())
        agora = QDateTime::currentDateTime();
    const QStringList selecoes = SelecoesAnfavea(filtro);
    // No condition met means no database call and an empty result.
    if (selecoes.isEmpty())
        return r;

    korv::db::Transaction transacao(m_conexao);
    const korv::db::ResultPtr linhas = m_conexao.run(
        QStringLiteral("select grupo_nd, nd, ret_num_seq, linha, log from dbo.stored_edi_anfavea(:rem, :grupo, :nd, "
                       ":dest, :usuario, :pag, :ini, :fim, cast(:selecoes as varchar[])) order by ordem"),
        {filtro.cnpjRemetente.trimmed(), filtro.grupo, filtro.nd, filtro.cnpjDestinatario.trimmed(), usuario.left(15),
         filtro.cnpjPagador.trimmed(), filtro.inicio.isValid() ? QVariant(filtro.inicio) : QVariant(),
         filtro.fim.isValid() ? QVariant(filtro.fim) : QVariant(),
         korv::db::textArray(selecoes)});
    PGresult* res = linhas.get();
    QList<TArquivoAnfavea> arquivos;
    QString notaAnterior;
    for (int i = 0; i < PQntuples(res); ++i) {
        const QString nota = QString::fromUtf8(PQgetvalue(res, i, 0)) + QLatin1Char('-') + PQgetvalue(res, i, 1);
        // Counts changes of note between neighbouring rows, so 1-10, 1-10, 1-11 makes two. It runs
        // before the log test so that refused notes count too.
        if (nota != notaAnterior)
            ++r.notas;
        notaAnterior = nota;
        if (!PQgetisnull(res, i, 4)) {
            r.log << QString::fromUtf8(PQgetvalue(res, i, 4));
            continue;
        }
        const QString sequencia = QString::fromUtf8(PQgetvalue(res, i, 2));
        // Only the last file is compared, so the rows of one sequence must arrive together, which
        // the order by has to ensure.
        if (arquivos.isEmpty() || arquivos.last().sequencia != sequencia)
            arquivos.append({sequencia, {}});
        arquivos.last().linhas << QString::fromUtf8(PQgetvalue(res, i, 3), PQgetlength(res, i, 3));
    }
    if (arquivos.isEmpty()) {
        // A run that yields only log rows is still committed.
        transacao.commit();
        return r;
    }

    // The files and their sequences are one unit: a file that cannot be written takes the run's
    // other files and numbers with it.
    r.pasta = PastaEDI(QStringLiteral("ANFAVEA") + agora.toString(QStringLiteral("ddMMyyyyHHmm")));
    try {
        for (const TArquivoAnfavea& a : arquivos) {
            const QString caminho = r.pasta + QStringLiteral("COT") + a.sequencia + QStringLiteral(".TXT");
            GravaLinhasEDI(caminho, a.linhas);
            r.arquivos << caminho;
            // An exception from this hook undoes the run like a failed write, since it is called
            // inside the try.
            if (Progresso)
                Progresso(int(r.arquivos.size()), int(arquivos.size()));
        }
        transacao.commit();
    } catch (...) {
        for (const QString& caminho : r.arquivos)
            QFile::remove(caminho);
        // rmdir removes only an empty folder, so one that still holds other files stays.
        QDir().rmdir(r.pasta);
        throw;
    }

    if (enviar) {
        for (const QString& caminho : r.arquivos) {
            // Without the upload hook, every file gets a log entry and stays on disk.
            const QString erro = Envia ? Envia(caminho) : QStringLiteral("Envio por FTP não disponível.");
            if (erro.isEmpty())
                r.enviados << QFileInfo(caminho).fileName();
            else
                r.log << QStringLiteral("Arquivo %1 não enviado para o ftp da Toyota: %2")
                             .arg(QFileInfo(caminho).fileName(), erro);
        }
    }
    return r;
}
