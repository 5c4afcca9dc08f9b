/*
 * Sets up the locality screen for pairs of cities by passing one settings structure to
 * TFCadCidadeClienteBase; the constructor has no steps of its own.
 */
#include "geography/UCadCidadeClienteLocalidadeExcecao.h"

#include "geography/UColunasCidadeCliente.h"

// Both .excecao and .criterios are switched on here, and the import sheet matches them: it has an
// origin and a destination city code, two inverse-criterion columns and the end the rule applies
// to. Grid columns come from colunasExcecao, with only the value's title given here. The list is
// sorted by the client's document number and then by d.descricao, so the aliases e and d must
// exist in the list query.
TFCadCidadeClienteLocalidadeExcecao::TFCadCidadeClienteLocalidadeExcecao(QWidget* parent)
    : TFCadCidadeClienteBase({.objeto = QStringLiteral("FCadCidadeClienteLocalidadeExcecao"),
             .titulo = QStringLiteral("Cadastro de Localidade por Cliente e suas Exceções"),
             .nivel4 = QStringLiteral("Cidade x Cliente x Localidade x Exceção"),
             .tabela = QStringLiteral("cidade_cliente_localizacao_excecao"),
             .procedimento = QStringLiteral("STORED_IAE_CIDADE_CLIENTE_LOCALIZACAO_EXCECAO"),
             .valor = ValorCidadeCliente::Localidade,
             .excecao = true,
             .criterios = true,
             .ordemLista = QStringLiteral("e.cod_cnpj_cpf, d.descricao"),
             .colunas = colunasExcecao("Localização"),
             .perguntaExclusao = QStringLiteral("Confirma exclusão?"),
             .colunaBusca = QStringLiteral("NOME"),
             .promptBusca = QStringLiteral("Informe o cliente:"),
             .importacao = {.nome = QStringLiteral("CidadeClienteLocalidadeExcecao"),
                            .tabelaReal = QStringLiteral("dbo.planilha_cidade_cliente_localidade_excecao"),
                            .colunas = {QStringLiteral("COD_CIDADE_ORIGEM"), QStringLiteral("COD_CIDADE_DESTINO"),
                                        QStringLiteral("COD_CNPJ_CPF"), QStringLiteral("LOCALIZACAO"),
                                        QStringLiteral("CRITERIO_INVERSO_ORIGEM"), QStringLiteral("CRITERIO_INVERSO_DESTINO"),
                                        QStringLiteral("APLICA_ORIGEM_DESTINO")},
                            .procedimento = QStringLiteral("STORED_IMPORTA_CIDADE_CLIENTE_LOCALIZACAO_EXCECAO")}}, parent)
{
}
