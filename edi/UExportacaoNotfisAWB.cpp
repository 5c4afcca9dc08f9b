/*
 * Writes NOTFIS and OCOREN text files from lines the database composes. The class gathers air
 * waybills in a work table shared between sessions, its rows marked with the object's own key, and
 * Gera can draw on that selection or on its direct filter. The Simpress function needs no
 * selection and runs in a transaction of its own, committed after the file is written.
 */
#include "edi/UExportacaoNotfisAWB.h"

#include <QUuid>

#include "edi/UArquivoEDI.h"
#include "edi/UConemb.h"
#include "platform/db/Connection.h"

// A fresh key per object keeps two open selections apart in the same table.
TExportacaoNotfisAWB::TExportacaoNotfisAWB(korv::db::Connection& conexao)
    : m_conexao(conexao), m_selecao(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

TExportacaoNotfisAWB::~TExportacaoNotfisAWB()
{
    // An exception leaving a destructor would end the program, so a failed cleanup is swallowed.
    try {
        Limpa();
    } catch (...) {
        // A connection already gone leaves the rows to the next day's cleaning.
    }
}

// The rows come from the waybill's notes, so a waybill that is unknown or has no notes adds
// nothing and raises no error. Any negative volume count is stored as -1.
void TExportacaoNotfisAWB::Adiciona(const QString& transportadora, const QString& awb, int volumes)
{
    // This clears old rows of every selection, including this one if it has been open for more
    // than a day.
    m_conexao.execute(QStringLiteral("delete from tempdb.auxawb where criado < localtimestamp - interval '1 day'"));
    m_conexao.execute(
        QStringLiteral("insert into tempdb.auxawb (selecao, sig_awb, sig_transportadora, cod_grupoempresa, numero_nd, "
                       "qt_volumes) "
                       "select :selecao, a.sig_awb, a.sig_transportadora, a.cod_grupoempresa, a.numero_nd, :volumes "
                       "from dbo.awb_nds a join dbo.awb w on w.awb = a.sig_awb and w.sig_transportadora = a.sig_transportadora "
                       "where a.sig_transportadora = :cia and a.sig_awb = :awb "
                       "order by a.cod_grupoempresa, a.numero_nd"),
        {m_selecao, volumes < 0 ? -1 : volumes, transportadora.trimmed().toUpper(), awb.trimmed().toUpper()});
}

// The texts are compared as given, without the trimming and upper-casing of Adiciona, so pass them
// as the rows hold them.
void TExportacaoNotfisAWB::Remove(const QString& transportadora, const QString& awb)
{
    m_conexao.execute(
        QStringLiteral("delete from tempdb.auxawb where selecao = :s and sig_transportadora = :cia and sig_awb = :awb"),
        {m_selecao, transportadora, awb});
}

void TExportacaoNotfisAWB::Limpa()
{
    m_conexao.execute(QStringLiteral("delete from tempdb.auxawb where selecao = :s"), {m_selecao});
}

QString TExportacaoNotfisAWB::Gera(const QString& awb, const QString& transportadora, const QString& inicio,
                                   const QString& fim, int grupo, const QString& usuario, bool daSelecao)
{
    const QDateTime momento = agora.isValid() ? agora : QDateTime::currentDateTime();
    const QStringList linhas = LinhasDaConsulta(
        m_conexao,
        QStringLiteral("select linha from dbo.stored_notfis_awb(:awb, :cia, :grupo, :ini, :fim, :usuario, true, "
                       "'ddmmyy', :selecao)"),
        {awb.trimmed().toUpper(), transportadora.trimmed().toUpper(), grupo, inicio.trimmed(), fim.trimmed(),
         usuario.left(10), daSelecao ? QVariant(m_selecao) : QVariant()});
    // The lines are already in memory here, so the selection can go. It is emptied even when there
    // were no lines, and if writing fails below, the waybills must be added again; a failed query
    // leaves it intact.
    if (daSelecao)
        Limpa();
    if (linhas.isEmpty())
        return {};
    // Folder and file share the stamp: 5 March 2024 at 9:07 gives
    // NOTFIS/050320240907/COT050320240907.TXT.
    const QString carimbo = momento.toString(QStringLiteral("ddMMyyyyHHmm"));
    const QString caminho =
        PastaEDI(QStringLiteral("NOTFIS/") + carimbo) + QStringLiteral("COT") + carimbo + QStringLiteral(".TXT");
    GravaLinhasEDI(caminho, linhas);
    return caminho;
}

TArquivoSimpress GeraArquivoSimpress(korv::db::Connection& conexao, TipoArquivoSimpress tipo, int grupo, const QString& cnpj,
                            const QDate& inicio, const QDate& fim, const QString& usuario, bool messenger,
                            const QDateTime& agora)
{
    const bool ocoren = tipo == TipoArquivoSimpress::Ocoren;
    const QVariantList valores{grupo, cnpj.trimmed(), inicio, fim, usuario.left(10)};
    // The OCOREN records its run in the client's history only together with its file.
    korv::db::Transaction transacao(conexao);
    // The log is started before the query and read after it, on the same connection, so that it
    // covers this run.
    if (ocoren)
        IniciaLogConemb(conexao);
    const QStringList linhas =
        ocoren ? LinhasDaConsulta(conexao,
                                  QStringLiteral("select linha from dbo.stored_oen_job(:g, :c, :i, :f, :u, true, "
                                                 "'ddmmyy', 'SIMPRESS', :m)"),
                                  valores + QVariantList{messenger})
               : LinhasDaConsulta(conexao,
                                  QStringLiteral("select linha from dbo.stored_notfis_simpress(:g, :c, :i, :f, :u, "
                                                 "true, 'ddmmyy')"),
                                  valores);
    TArquivoSimpress r;
    if (ocoren)
        r.log = LogConemb(conexao);
    if (linhas.isEmpty()) {
        // Without lines there is no file, but the commit still happens, and the log goes back with
        // an empty path.
        transacao.commit();
        return r;
    }
    const QString carimbo = agora.toString(QStringLiteral("ddMMyyyyHHmmss"));
    const QString caminho = PastaEDI((ocoren ? QStringLiteral("OCOREN/") : QStringLiteral("NOTFIS/")) + carimbo) +
                            (ocoren ? QStringLiteral("OCOREN") : QStringLiteral("NOT")) + carimbo +
                            QStringLiteral(".TXT");
    GravaLinhasEDI(caminho, linhas);
    // Committing after the write means a file that cannot be written leaves by exception before
    // the run is recorded.
    transacao.commit();
    r.caminho = caminho;
    return r;
}
