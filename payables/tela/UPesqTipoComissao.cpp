/*
 * Describes the commission type table to the configurable lookup and reads the choice back from
 * RetornoPesquisa1 and RetornoPesquisa2. The record version builds on the plain one and turns its
 * answer into two field values.
 */
#include "payables/tela/UPesqTipoComissao.h"

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"

std::optional<std::pair<QString, QString>> EscolheTipoComissao(QWidget* dono)
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Tipo de Comissão");
    pesquisa.config.tabela = QStringLiteral("AGENTE_COMISSAO_TIPO");
    pesquisa.config.colunas = QStringLiteral("id_ComissaoTipo as [Código], ds_ComissaoTipo as [Descrição] ");
    pesquisa.config.campos = QStringLiteral("id_ComissaoTipo, ds_ComissaoTipo");
    pesquisa.config.campoChave = QStringLiteral("id_ComissaoTipo");
    pesquisa.config.ordem = QStringLiteral("ds_ComissaoTipo");
    // The return names repeat the column aliases of `colunas`, without the brackets; renaming an
    // alias means renaming it here too.
    pesquisa.config.retornos[0] = QStringLiteral("Código");
    pesquisa.config.retornos[1] = QStringLiteral("Descrição");
    pesquisa.rotulos = {QStringLiteral("Código"), QStringLiteral("Descrição")};
    if (AbrePesquisaConfiguravel(dono, pesquisa).trimmed().isEmpty())
        return std::nullopt;
    return std::pair{RetornoPesquisa1.trimmed(), RetornoPesquisa2.trimmed()};
}

void EscolheTipoComissaoNoRegistro(QWidget* dono, korv::db::Dataset& registro, const QString& campoId)
{
    const auto tipo = EscolheTipoComissao(dono);
    // A cancel stores an empty Variant, not 0, so "no type" stays distinct from a code; a chosen
    // "12" is stored as the number 12.
    registro.fieldByName(campoId).setValue(tipo ? korv::db::Variant(tipo->first.toInt()) : korv::db::Variant());
    registro.fieldByName(QStringLiteral("DS_COMISSAOTIPO")).setValue(tipo ? tipo->second : QString());
}
