/*
 * Turns the filters of a shipment advice into a database request and the report that reads it,
 * tied together by the request number: PreparaAvisoEmbarque obtains it, RelatorioAvisoEmbarque
 * passes it on as "pedido", and DescartaAvisoEmbarque comes last, once the report no longer needs
 * the rows.
 */
#include "airwaybills/modelo/UAvisoEmbarque.h"

#include "platform/db/Connection.h"

namespace {

QString flag(bool marcado)
{
    return marcado ? QStringLiteral("S") : QStringLiteral("N");
}

// A blank filter is sent as null, not as an empty string; other text is trimmed and uppercased, so
// " gru " goes out as "GRU".
QVariant textoOuNulo(const QString& texto)
{
    return texto.trimmed().isEmpty() ? QVariant() : QVariant(texto.trimmed().toUpper());
}

}  // namespace

int PreparaAvisoEmbarque(korv::db::Connection& conexao, const FiltroAvisoEmbarque& filtro)
{
    return conexao
        .queryValue(QStringLiteral("select dbo.stored_cria_tabela_aviso_embarque(:somente_aviso, :sem_confrete, :pendencias, "
                                   ":retira, :local, :dia, :origem, :destino)"),
                    {flag(filtro.somenteAviso), flag(filtro.semConfrete), flag(filtro.pendencias), flag(filtro.retira),
                     flag(filtro.local), filtro.dia, textoOuNulo(filtro.origem), textoOuNulo(filtro.destino)})
        .toInt();
}

PedidoRelatorio RelatorioAvisoEmbarque(const FiltroAvisoEmbarque& filtro, int pedido)
{
    return {.relatorio = filtro.todasPracas ? QStringLiteral("Aviso_Embarque_NovoS") : QStringLiteral("Aviso_Embarque_Novo"),
            .parametros = {{QStringLiteral("pedido"), pedido}},
            .formulas = {QStringLiteral("Empresa=") + filtro.empresa}};
}

void DescartaAvisoEmbarque(korv::db::Connection& conexao, int pedido)
{
    conexao.queryValue(QStringLiteral("select dbo.descarta_pedido_relatorio_awb('tmp_aviso_embarque', :p)"), {pedido});
}
