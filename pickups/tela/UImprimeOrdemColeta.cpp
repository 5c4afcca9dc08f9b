/*
 * Takes one pick-up order through check, printing and marking, in that order, and returns false
 * without marking it when it is refused or not printed.
 */
#include "pickups/tela/UImprimeOrdemColeta.h"

#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

bool ImprimeOrdemColeta(korv::db::Connection& conexao, int grupo, int numero, bool visualiza, QWidget* dono)
{
    const QVariantList chave{grupo, numero};
    // The left join keeps the refusal text readable when the order has no row in dbo.coleta;
    // status is then null.
    korv::db::Dataset ordem(&conexao, QStringLiteral("select v.retmsg, c.status from dbo.stored_verifica_impressao_coleta(:g, :n) v "
                                                     "left join dbo.coleta c on c.cod_grupoempresa = :g2 and c.numero_coleta = :n2"));
    ordem.setParamValues({grupo, numero, grupo, numero});
    ordem.open();
    const QString recusa = ordem.field(0).asString();
    if (!recusa.isEmpty()) {
        MensagemSistema(dono, recusa, MB_ICONERROR);
        return false;
    }
    const QString status = ordem.field(1).asString();
    if (!ImprimeColeta(status, grupo, numero, visualiza))
        return false;
    // Comes after printing, so an order whose printing failed stays unmarked. One that was only
    // shown is marked as well.
    conexao.execute(QStringLiteral("update dbo.coleta set impressa = 'S' where cod_grupoempresa = :g and numero_coleta = :n"),
                    chave);
    return true;
}
