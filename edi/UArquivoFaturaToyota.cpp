/*
 * Writes one invoice's DOCCOB and, when it has transport documents, its CONEMB, each under a
 * number drawn from the database. Gera runs its refusals first, so a refused invoice draws no
 * number and its folder is not emptied by PastaDaFatura. Each file then has a transaction of its
 * own, in which Sequencia draws the number; a failure in the CONEMB leaves the DOCCOB and its
 * number in place.
 */
#include "edi/UArquivoFaturaToyota.h"

#include <QDir>

#include "FuncaoGlobal/UMensagem.h"
#include "edi/UArquivoEDI.h"
#include "edi/UArquivoFaturaProceda.h"
#include "platform/db/Connection.h"

TArquivoFaturaToyota::TArquivoFaturaToyota(korv::db::Connection& conexao) : m_conexao(conexao) {}

// Both callers hold an open transaction, which ties the number to the file step that follows it.
// usuario receives the label of the file kind, such as "TOYOTA DOCCOB", rather than the clerk, and
// comentario is cut to its first 255 characters.
QString TArquivoFaturaToyota::Sequencia(const QString& usuario, const QString& comentario)
{
    return m_conexao
        .queryValue(QStringLiteral("select ret_seq from dbo.stored_edi_toyota_seq(:u, :c, null)"),
                    {usuario, comentario.left(255)})
        .toString();
}

TResultadoFaturaToyota TArquivoFaturaToyota::Gera(int grupo, const QString& faturaDigitada, const QString& usuario)
{
    TResultadoFaturaToyota r;
    if (!agora.isValid())
        agora = QDateTime::currentDateTime();
    bool ok = false;
    const int fatura = faturaDigitada.trimmed().toInt(&ok);
    if (!ok || fatura <= 0) {
        MensagemSistema(nullptr, QStringLiteral("Número da Fatura inválido."), MB_ICONWARNING);
        return r;
    }
    if (const QString pendente = ParametrosEDIPendentes(
            m_conexao, kParametrosTransportadoraEDI + QStringList{QStringLiteral("PROCEDA_FAT_NOME_CURTO"),
                                                                  QStringLiteral("PROCEDA_FAT_RAZAO_SOCIAL")});
        !pendente.isEmpty()) {
        MensagemSistema(nullptr, pendente, MB_ICONWARNING);
        return r;
    }
    // A non-empty text is the reason for the refusal and is shown as it comes; an empty one lets
    // the run go on.
    if (const QString recusa =
            m_conexao.queryValue(QStringLiteral("select dbo.doccob_recusa(:g, :f, 7)"), {grupo, fatura}).toString();
        !recusa.isEmpty()) {
        MensagemSistema(nullptr, recusa, MB_ICONWARNING);
        return r;
    }
    const QStringList doccob = LinhasDaConsulta(
        m_conexao, QStringLiteral("select linha from dbo.doccob_fatura_linhas(:g, :f, 'TOYOTA', :agora)"),
        {grupo, fatura, agora});
    if (doccob.isEmpty()) {
        MensagemSistema(nullptr, QStringLiteral("Fatura não localizada!"), MB_ICONWARNING);
        return r;
    }
    r.pasta = PastaDaFatura(fatura);

    // The sequence and its file are one unit: a file that cannot be written uses no number.
    {
        korv::db::Transaction transacao(m_conexao);
        // A sequence of 0042 gives KV1DOC0042.TXT; the text goes into the name as the database
        // returns it, with no padding here.
        const QString nome = QStringLiteral("KV1DOC") +
                             Sequencia(QStringLiteral("TOYOTA DOCCOB"),
                                       QStringLiteral("Arquivo de Doccob gerado a partir da fatura ") + faturaDigitada);
        GravaLinhasEDI(r.pasta + nome + QStringLiteral(".TXT"), doccob, true, Progresso);
        transacao.commit();
        r.doccob = r.pasta + nome + QStringLiteral(".TXT");
        MensagemSistema(nullptr, QStringLiteral("Arquivo ") + nome + QStringLiteral(".TXT gerado com sucesso!"), MB_ICONINFORMATION);
    }

    // The CONEMB's number is drawn whether the invoice has transport documents or not.
    korv::db::Transaction transacao(m_conexao);
    const QString nome = QStringLiteral("KV1CON") +
                         Sequencia(QStringLiteral("TOYOTA CONEMB"),
                                   QStringLiteral("Arquivo de Conemb gerado a partir da fatura ") + faturaDigitada) +
                         QStringLiteral(".TXT");
    const QStringList conemb =
        LinhasConembFatura(m_conexao, QStringLiteral("stored_conemb"), grupo, fatura, 0, usuario, agora);
    // With no lines no file is written and r.conemb stays empty, but the commit below still keeps
    // the drawn number.
    if (!conemb.isEmpty())
        GravaLinhasEDI(r.pasta + nome, conemb, false, Progresso);
    transacao.commit();
    if (!conemb.isEmpty()) {
        r.conemb = r.pasta + nome;
        MensagemSistema(nullptr, QStringLiteral("Arquivo \"") + QDir::toNativeSeparators(r.conemb) + QStringLiteral("\" gerado com sucesso!"),
                        MB_ICONINFORMATION);
    }
    return r;
}
