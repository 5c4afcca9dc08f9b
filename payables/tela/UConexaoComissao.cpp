/*
 * Derives the commission catalog's connection settings from the main connection through
 * MontaConexaoCatalogo. The suffix on the application name keeps these sessions distinguishable
 * from those of the main connection.
 */
#include "payables/tela/UConexaoComissao.h"

#include "FuncaoGlobal/UConfigConexao.h"

korv::db::ConnectionSettings MontaConexaoComissao(const korv::db::ConnectionSettings& principal, const QString& arquivo)
{
    return MontaConexaoCatalogo(principal, arquivo, QStringLiteral("Comissao"), QStringLiteral("comissao_agentes, dbo, public"),
                                principal.applicationName + QStringLiteral(" comissao"));
}

korv::db::ConnectionSettings MontaConexaoComissao(const korv::db::ConnectionSettings& principal)
{
    return MontaConexaoComissao(principal, ArquivoConfigConexao());
}
