/*
 * Lists the dispatch notes of an escort with their totals and sends changes to the database's
 * stored procedures. The two datasets are prepared once in the constructor and opened by abreNotas
 * with the same escort key. The changing methods go through executa, which binds named values and
 * runs one procedure. They do not refresh the datasets, so a caller that shows the list has to
 * call abreNotas again after a change.
 */
#include "manifests/modelo/UEscolta.h"

#include <QDateTime>

#include "FuncaoGlobal/UGlobais.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"

using korv::db::StoredProc;

namespace {

// Names are given without the "@", which is added here before the lookup. Values are bound as
// parameters and never joined into SQL text.
void executa(korv::db::Connection* conexao, const QString& procedimento,
             std::initializer_list<std::pair<const char*, QVariant>> valores)
{
    StoredProc proc(conexao, procedimento);
    for (const auto& [nome, valor] : valores)
        proc.parameters().byName(QStringLiteral("@") + QLatin1String(nome)).value = valor;
    proc.execute();
}

}  // namespace

TEscolta::TEscolta(korv::db::Connection* conexao) : m_conexao(conexao)
{
    // The inner join leaves out a linked note that has no row in nota_despacho. id_seq identifies
    // the link row, not the note.
    QryEscoltaXND = new korv::db::Dataset(
        conexao,
        QStringLiteral("select x.id_seq, x.cod_grupoempresa, x.numero_nd, n.data_emissao, n.rem_nome, n.dest_nome, "
                       "n.rem_cidade, n.dest_cidade, n.valor_tot_frete_nd, n.quant_tot_volume, n.quant_tot_pesocubado, "
                       "n.quant_tot_pesotaxado "
                       "from dbo.escolta_nota_despacho x "
                       "join dbo.nota_despacho n on n.cod_grupoempresa = x.cod_grupoempresa and n.numero_nd = x.numero_nd "
                       "where x.cod_escolta = :cod_escolta and x.sig_empresa = :sig_empresa "
                       "order by x.cod_grupoempresa, x.numero_nd"));
    QryEscoltaXND->setObjectName(QStringLiteral("QryEscoltaXND"));
    QryTotais = new korv::db::Dataset(
        conexao, QStringLiteral("select * from dbo.stored_escolta_nota_despacho_totais(:cod_escolta, :sig_empresa)"));
    QryTotais->setObjectName(QStringLiteral("QryTotais"));
}

int TEscolta::idDaEscolta(const QString& codigo, const QString& empresa) const
{
    // The key is trimmed and upper-cased before the search, so " ab1 " finds "AB1". The other
    // methods pass the code and company just as they receive them.
    return m_conexao
        ->queryValue(QStringLiteral("select id_seq from dbo.escolta where cod_escolta = :cod_escolta "
                                    "and sig_empresa = :sig_empresa"),
                     {codigo.trimmed().toUpper(), empresa.trimmed().toUpper()})
        .toInt();
}

void TEscolta::abreNotas(const QString& codigo, const QString& empresa)
{
    // Each dataset is closed before its parameters change, so that open() runs the query again for
    // the new escort. If the second one fails to open, the first is already showing the new
    // escort.
    for (korv::db::Dataset* lista : {QryEscoltaXND, QryTotais}) {
        lista->close();
        lista->paramByName(QStringLiteral("cod_escolta")).value = codigo;
        lista->paramByName(QStringLiteral("sig_empresa")).value = empresa;
        lista->open();
    }
}

void TEscolta::fechaNotas()
{
    QryEscoltaXND->close();
    QryTotais->close();
}

void TEscolta::incluiNd(const QString& codigo, const QString& empresa, int grupo, int nd)
{
    executa(m_conexao, QStringLiteral("STORED_IAE_ESCOLTA_NOTA_DESPACHO"),
            {{"TIPO", QStringLiteral("I")}, {"COD_ESCOLTA", codigo}, {"SIG_EMPRESA", empresa},
             {"COD_GRUPOEMPRESA", grupo}, {"NUMERO_ND", nd}, {"DT_INCLUSAO", QDateTime::currentDateTime()},
             {"USUARIO_INCLUSAO", UsuarioLogadoCurto}});
}

void TEscolta::excluiNd(int idLinha, const QString& codigo, const QString& empresa, int grupo, int nd)
{
    // Uses the same procedure as incluiNd, told apart by TIPO, "E" here and "I" there. Only the
    // removal passes ID_SEQ, the link row's own id. The date and user go in the same parameters as
    // for an inclusion.
    executa(m_conexao, QStringLiteral("STORED_IAE_ESCOLTA_NOTA_DESPACHO"),
            {{"TIPO", QStringLiteral("E")}, {"ID_SEQ", idLinha}, {"COD_ESCOLTA", codigo}, {"SIG_EMPRESA", empresa},
             {"COD_GRUPOEMPRESA", grupo}, {"NUMERO_ND", nd}, {"DT_INCLUSAO", QDateTime::currentDateTime()},
             {"USUARIO_INCLUSAO", UsuarioLogadoCurto}});
}

void TEscolta::incluiNdsAwb(const QString& codigo, const QString& empresa, const QString& awb,
                            const QString& transportadora)
{
    executa(m_conexao, QStringLiteral("STORED_IAE_ESCOLTA_NOTA_DESPACHO_AWB"),
            {{"COD_ESCOLTA", codigo}, {"SIG_EMPRESA", empresa}, {"AWB", awb}, {"SIG_TRANSPORTADORA", transportadora},
             {"DT_INCLUSAO", QDateTime::currentDateTime()}, {"USUARIO_INCLUSAO", UsuarioLogadoCurto}});
}

void TEscolta::liquida(int id)
{
    // The settlement is found by id alone, while the date comes from this computer's clock and the
    // user from the current login.
    executa(m_conexao, QStringLiteral("STORED_LIQUIDAR_ESCOLTA"),
            {{"ID_SEQ", id}, {"DT_BAIXA", QDateTime::currentDateTime()}, {"USUARIO_BAIXA", UsuarioLogadoCurto}});
}

void TEscolta::cancela(int id, const QString& codigo)
{
    // A cancellation is sent with TIPO "E", the letter excluiNd uses, but with its own date and
    // user parameters.
    executa(m_conexao, QStringLiteral("STORED_IAE_ESCOLTA"),
            {{"TIPO", QStringLiteral("E")}, {"ID_SEQ", id}, {"COD_ESCOLTA", codigo},
             {"DT_CANCELAMENTO", QDateTime::currentDateTime()}, {"USUARIO_CANCELAMENTO", UsuarioLogadoCurto}});
}
