/*
 * Checks one dispatch note against the database and asks for its change into a courtesy or back.
 * The state lives in the database: Verifica reads it through one stored function, while Transforma
 * and Cancela both call another with the action letter 'T' or 'C'. Neither of these two calls
 * Verifica, so the caller has to run it first and act on the Situacao it answers. The warnings go
 * through avisa, which keeps the last text even when no hook is set.
 */
#include "billing/modelo/UCortesiaNDModelo.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

TCortesiaND::TCortesiaND(korv::db::Connection& conexao) : m_conexao(conexao) {}

void TCortesiaND::avisa(const QString& texto)
{
    UltimaMensagem = texto;
    if (aviso)
        aviso(texto);
}

bool TCortesiaND::GrupoExiste(const QString& grupo)
{
    bool numero = false;
    const int codigo = grupo.trimmed().toInt(&numero);
    // Text that is not a whole number stops at the && before the query, so "abc" gets the same
    // warning as an unknown group.
    const bool existe = numero && m_conexao.queryValue(QStringLiteral("select retorna from dbo.stored_fk_grupoempresa(:c)"), {codigo})
                                          .toString() != QStringLiteral("NÃO");
    if (!existe)
        avisa(QStringLiteral("Grupo de Empresa não Existe."));
    return existe;
}

TCortesiaND::Situacao TCortesiaND::Verifica(int grupo, int nd)
{
    Motivo.clear();
    Data.clear();
    korv::db::Dataset nota(&m_conexao, QStringLiteral("select retorna, retornastatus, retornafatura, retornaobs, retornadata "
                                                      "from dbo.stored_fk_nota_despacho_cortesia(:g, :n)"));
    nota.setParamValues({grupo, nd});
    nota.open();
    const QString texto = QStringLiteral("Nota de Despacho Nº. ") + QString::number(nd);
    const QString status = nota.field(1).asString();
    if (nota.field(0).asString() == QStringLiteral("NÃO")) {
        avisa(texto + QStringLiteral(" não Existe."));
        return Situacao::Recusada;
    }
    // Tested before the status, so a note both invoiced and cancelled is reported as invoiced.
    if (!nota.field(2).isNull()) {
        avisa(texto + QStringLiteral(" já Faturada. No. ") + nota.field(2).asString());
        return Situacao::Recusada;
    }
    if (status == QLatin1String("C")) {
        avisa(texto + QStringLiteral(" esta Cancelada."));
        return Situacao::Recusada;
    }
    if (status != QLatin1String("F"))
        return Situacao::Elegivel;
    Motivo = nota.field(3).asString();
    Data = nota.field(4).asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    avisa(texto + QStringLiteral(" já transformada em Cortesia."));
    return Situacao::Cortesia;
}

bool TCortesiaND::Transforma(int grupo, int nd, const QString& motivo)
{
    if (motivo.trimmed().isEmpty()) {
        avisa(QStringLiteral("Preenchimento Obrigatório do Campo Motivo."));
        return false;
    }
    // At most 60 characters of the reason are sent.
    m_conexao.queryValue(QStringLiteral("select dbo.stored_atualiza_nota_despacho_cortesia('T', :g, :n, null, :obs)"),
                         {grupo, nd, motivo.left(60)});
    return true;
}

void TCortesiaND::Cancela(int grupo, int nd)
{
    m_conexao.queryValue(QStringLiteral("select dbo.stored_atualiza_nota_despacho_cortesia('C', :g, :n, null, null)"), {grupo, nd});
}
