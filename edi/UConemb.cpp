/*
 * Runs the database procedure that returns the lines of a CONEMB file and writes them to disk.
 * GeraArquivoCONEMB clears the session's log, opens a transaction, runs the procedure, writes the
 * file and commits last, so the database changes are kept only once the file is complete. Without
 * rows it returns before a file is created. The log is read on the same connection, because it
 * lives in a temporary table of the session.
 */
#include "edi/UConemb.h"

#include <libpq-fe.h>

#include "FuncaoGlobal/UPastaSistema.h"
#include "edi/UArquivoEDI.h"
#include "edi/UCamposEDI.h"
#include "platform/db/Connection.h"

namespace {

QString Procedimento(TipoCONEMB tipo)
{
    switch (tipo) {
    case TipoCONEMB::DhlOtmFfm:
        return QStringLiteral("dbo.stored_conemb_dhl_otm");
    case TipoCONEMB::Ocorrencia:
        return QStringLiteral("dbo.stored_conemb_ext");
    case TipoCONEMB::Padrao:
        break;
    }
    // Padrao leaves the switch in place of a default label, so a compiler can warn when a new type
    // has no case.
    return QStringLiteral("dbo.stored_conemb");
}

QString UltimaSequencia(korv::db::Connection& conexao, const QString& cnpj)
{
    const korv::db::Variant seq = conexao.queryValue(
        QStringLiteral("select seq from dbo.proceda_historico where cod_cnpj_cpf = :cnpj and tp_proceda = :tp "
                       "order by seq desc limit 1"),
        {cnpj, QStringLiteral("CONEMB")});
    // A tax id with no CONEMB history yet gets "1".
    return seq.isNull() ? QStringLiteral("1") : seq.toString();
}

QString NomeArquivo(korv::db::Connection& conexao, TipoCONEMB tipo, const QString& cnpj, const QDateTime& agora)
{
    switch (tipo) {
    case TipoCONEMB::DhlOtmFfm:
        // This name goes down to the minute only, so the sequence number is what tells two files
        // of one minute apart; the other names carry milliseconds.
        return PastaEDI(QStringLiteral("CONEMB")) + QStringLiteral("CO") +
               agora.toString(QStringLiteral("yyyyMMddHHmm")) +
               AlinhaTexto(UltimaSequencia(conexao, cnpj), 3, QStringLiteral("0"), false) + QStringLiteral(".TXT");
    case TipoCONEMB::Ocorrencia:
        return CaminhoPastaSistema(QStringLiteral("KORVCONEMB") + agora.toString(QStringLiteral("yyyyMMddHHmmsszzz")) +
                                   QStringLiteral(".TXT"));
    case TipoCONEMB::Padrao:
        break;
    }
    return PastaEDI(QStringLiteral("CONEMB")) + QStringLiteral("KORVCONEMB") +
           agora.toString(QStringLiteral("yyyyMMddHHmmsszzz")) + QStringLiteral(".TXT");
}

}  // namespace

TArquivoCONEMB GeraArquivoCONEMB(korv::db::Connection& conexao, TipoCONEMB tipo, int grupoEmpresa,
                                 const QString& cnpj, const QDateTime& inicio, const QDateTime& fim,
                                 const QString& usuario, const ProgressoCONEMB& progresso, const QDateTime& agora)
{
    IniciaLogConemb(conexao);
    korv::db::Transaction transacao(conexao);
    // A function name cannot be a bound parameter, so it is put into the text from the fixed names
    // of Procedimento; the run's own values are bound.
    const korv::db::ResultPtr linhas =
        conexao.run(QStringLiteral("select linha from %1(:cod_grupoempresa, :codigo_cnpj_cpf, :dt_ini, :dt_fim, "
                                   ":usuario, 1, :dateformat, 0, 0)")
                        .arg(Procedimento(tipo)),
                    {grupoEmpresa, cnpj, inicio, fim, usuario.left(10), QStringLiteral("ddmmyy")});
    PGresult* r = linhas.get();
    const int total = PQntuples(r);
    if (total == 0) {
        transacao.commit();  // no number was used; the log of what was left out stays
        TArquivoCONEMB vazio;
        vazio.log = LogConemb(conexao);
        return vazio;
    }
    // The name is worked out after the procedure and inside its transaction, so UltimaSequencia
    // sees a history row written by this run.
    TArquivoEDI arquivo(NomeArquivo(conexao, tipo, cnpj.trimmed(), agora));
    for (int i = 0; i < total; ++i) {
        arquivo.EscreveLinha(QString::fromUtf8(PQgetvalue(r, i, 0), PQgetlength(r, i, 0)));
        if (progresso)
            progresso(i + 1, total);
    }
    arquivo.Conclui();
    transacao.commit();
    return {arquivo.caminho(), total, LogConemb(conexao)};
}

void IniciaLogConemb(korv::db::Connection& conexao)
{
    // Goes before the delete, which needs the temporary table to exist.
    conexao.execute(QStringLiteral("select dbo.prepara_log_conemb()"));
    conexao.execute(QStringLiteral("delete from pg_temp.lob_conemb"));
}

QStringList LogConemb(korv::db::Connection& conexao)
{
    // In SQL, joining a null gives null, so coalesce keeps the entry of a note without a comment:
    // group 1, note 250 reads "1-250 ".
    const korv::db::ResultPtr linhas = conexao.run(
        QStringLiteral("select cod_grupoempresa || '-' || numero_nd || ' ' || coalesce(comentarios, '') "
                       "from pg_temp.lob_conemb order by cod_grupoempresa, numero_nd"));
    QStringList log;
    for (int i = 0; i < PQntuples(linhas.get()); ++i)
        log << QString::fromUtf8(PQgetvalue(linhas.get(), i, 0));
    return log;
}
