/*
 * Writes the DOCCOB and CONEMB files for a list of invoices, one invoice at a time, and stops at
 * the first one refused. Gera fixes the moment and checks the settings once, then hands each
 * number to GeraFatura, which runs its checks, fetches the DOCCOB lines, draws the sequence,
 * writes the files and appends their paths to the shared result. The checks come before
 * PastaDaFatura because that call empties the folder, so a refused invoice keeps the files of its
 * earlier run.
 */
#include "edi/UArquivoFaturaProcomp.h"

#include <QDir>

#include "FuncaoGlobal/UMensagem.h"
#include "edi/UArquivoEDI.h"
#include "edi/UArquivoFaturaProceda.h"
#include "platform/db/Connection.h"
#include "platform/db/Value.h"

TArquivoFaturaProcomp::TArquivoFaturaProcomp(korv::db::Connection& conexao) : m_conexao(conexao) {}

TResultadoFaturaProcomp TArquivoFaturaProcomp::Gera(int grupo, const QStringList& faturas, const QString& usuario)
{
    TResultadoFaturaProcomp r;
    // The moment is taken once and kept in the object, so the files of the whole list carry the
    // same one, and so does a later Gera on this object unless the caller sets agora again.
    if (!agora.isValid())
        agora = QDateTime::currentDateTime();
    if (const QString pendente = ParametrosEDIPendentes(
            m_conexao, kParametrosTransportadoraEDI + QStringList{QStringLiteral("PROCEDA_FAT_NOME_CURTO"),
                                                                  QStringLiteral("PROCEDA_FAT_RAZAO_SOCIAL"),
                                                                  QStringLiteral("PROCOMP_FAT_CNPJ")});
        !pendente.isEmpty()) {
        MensagemSistema(nullptr, pendente, MB_ICONWARNING);
        return r;
    }
    // The early return leaves concluida false while r still lists the files of the invoices before
    // the refusal. An empty list goes straight to concluida = true.
    for (const QString& fatura : faturas)
        if (!GeraFatura(r, grupo, fatura, usuario))
            return r;
    r.concluida = true;
    return r;
}

bool TArquivoFaturaProcomp::GeraFatura(TResultadoFaturaProcomp& r, int grupo, const QString& faturaDigitada,
                                       const QString& usuario)
{
    if (FaturaAtual)
        FaturaAtual(faturaDigitada);
    bool ok = false;
    // Blanks around the number are accepted, so " 123 " gives 123. Letters, an empty text and a
    // number too large for int leave ok false; zero and negatives fail the second test.
    const int fatura = faturaDigitada.trimmed().toInt(&ok);
    if (!ok || fatura <= 0) {
        MensagemSistema(nullptr, QStringLiteral("Número da Fatura inválido: ") + faturaDigitada, MB_ICONWARNING);
        return false;
    }
    if (m_conexao.queryValue(QStringLiteral("select dbo.naogeraconemb(:g, :f)"), {grupo, fatura}).toBool()) {
        MensagemSistema(nullptr, QStringLiteral("Não serão gerados arquivos para essa fatura pois a mesma contém notas fiscais!"));
        return false;
    }
    if (!m_conexao
             .queryValue(QStringLiteral("select exists (select 1 from dbo.fatura where cod_grupoempresa = :g "
                                        "and numero_fat = :f)"),
                         {grupo, fatura})
             .toBool()) {
        MensagemSistema(nullptr, QStringLiteral("Fatura não localizada!"));
        return false;
    }
    const korv::db::Variant emp =
        m_conexao.queryValue(QStringLiteral("select dbo.arq_procomp_emp(:g, :f)"), {grupo, fatura});
    if (korv::db::isNullValue(emp)) {
        MensagemTitulo(nullptr,
                       QStringLiteral(
                           "A fatura selecionada para envio de arquivo não possui nds, portanto não é possível gerar arquivo. Por favor verifique!!!"),
                       QStringLiteral("Aviso"));
        return false;
    }
    if (const QString recusa =
            m_conexao.queryValue(QStringLiteral("select dbo.doccob_recusa(:g, :f, 7)"), {grupo, fatura}).toString();
        !recusa.isEmpty()) {
        MensagemSistema(nullptr, recusa, MB_ICONWARNING);
        return false;
    }
    const QStringList doccob = LinhasDaConsulta(
        m_conexao, QStringLiteral("select linha from dbo.doccob_fatura_linhas(:g, :f, 'PROCOMP', :agora)"),
        {grupo, fatura, agora});
    if (doccob.isEmpty()) {
        MensagemSistema(nullptr, QStringLiteral("Não foi possível gerar arquivo DOCCOB!"), MB_ICONWARNING);
        return false;
    }
    // The sequence is drawn once and both names share it: code 12 and sequence 7 give
    // doccob.12.kor.7.txt and conemb.12.kor.7.txt.
    const QString sufixo = korv::db::valueToString(emp).trimmed() + QStringLiteral(".kor.") +
                           m_conexao.queryValue(QStringLiteral("select dbo.procomp_sequencia()")).toString() +
                           QStringLiteral(".txt");
    const QString pasta = PastaDaFatura(fatura);
    const QString caminhoDoccob = pasta + QStringLiteral("doccob.") + sufixo;
    GravaLinhasEDI(caminhoDoccob, doccob, true, Progresso);
    r.doccob << caminhoDoccob;
    MensagemSistema(nullptr, QStringLiteral("Arquivo ") + QDir::toNativeSeparators(caminhoDoccob) + QStringLiteral(" gerado com sucesso!"),
                    MB_ICONINFORMATION);

    // The CONEMB records its run in the customer's history only together with its file.
    const QString caminhoConemb = pasta + QStringLiteral("conemb.") + sufixo;
    bool conembGravado = false;
    {
        // If fetching the lines or writing the file throws, commit is not reached and the run
        // stays unrecorded, while the DOCCOB already written stays on disk.
        korv::db::Transaction transacao(m_conexao);
        const QStringList conemb = LinhasConembFatura(m_conexao, QStringLiteral("stored_conemb_procomp"), grupo,
                                                      fatura, 0, usuario, agora);
        if (!conemb.isEmpty()) {
            GravaLinhasEDI(caminhoConemb, conemb, false, Progresso);
            conembGravado = true;
        }
        transacao.commit();
    }
    // Path and message wait for the commit. An invoice without CONEMB lines still counts as done
    // and the list goes on.
    if (conembGravado) {
        r.conemb << caminhoConemb;
        MensagemSistema(nullptr, QStringLiteral("Arquivo \"") + QDir::toNativeSeparators(caminhoConemb) + QStringLiteral("\" gerado com sucesso!"),
                        MB_ICONINFORMATION);
    }
    return true;
}
