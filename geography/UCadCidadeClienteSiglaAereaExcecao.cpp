/*
 * Sets up the base screen for airport-code exceptions between an origin and a destination city,
 * through a settings object plus one flag set after construction.
 */
#include "geography/UCadCidadeClienteSiglaAereaExcecao.h"

#include "geography/UColunasCidadeCliente.h"

// The excecao and criterios settings go together with the wider sheet: the import lists origin and
// destination by city and state name, then the two inverse criteria and the end the code applies
// to. The grid columns come from colunasExcecao, which receives only the caption of the value
// column, here "Sigla".
TFCadCidadeClienteSiglaAereaExcecao::TFCadCidadeClienteSiglaAereaExcecao(QWidget* parent)
    : TFCadCidadeClienteBase({.objeto = QStringLiteral("FCadCidadeClienteSiglaAereaExcecao"),
             .titulo = QStringLiteral("Cadastro de Sigla Aérea por Cliente e suas Exceções"),
             .nivel4 = QStringLiteral("Cidade x Cliente x Sigla Aérea x Exceção"),
             .tabela = QStringLiteral("cidade_cliente_siglaaerea_excecao"),
             .procedimento = QStringLiteral("STORED_IAE_CIDADE_CLIENTE_SIGLAAEREA_EXCECAO"),
             .valor = ValorCidadeCliente::SiglaAerea,
             .excecao = true,
             .criterios = true,
             .ordemLista = QStringLiteral("e.cod_cnpj_cpf, d.descricao"),
             .colunas = colunasExcecao("Sigla"),
             .perguntaExclusao = QStringLiteral("Confirma exclusão?"),
             .perguntaExclusaoTotal = QStringLiteral("Confirma exclusão de todos os itens com o CNPJ selecionado?"),
             .importacao = {.nome = QStringLiteral("CidadeClienteSiglaAereaExcecao"),
                            .tabelaReal = QStringLiteral("dbo.planilha_cidade_cliente_siglaaerea_excecao"),
                            .colunas = {QStringLiteral("DS_CIDADE_ORIG"), QStringLiteral("DS_ESTADO_ORIG"),
                                        QStringLiteral("COD_CNPJ_CPF"), QStringLiteral("DS_CIDADE_DEST"),
                                        QStringLiteral("DS_ESTADO_DEST"), QStringLiteral("SIG_SIGLAAEREA"),
                                        QStringLiteral("CRITERIO_INVERSO_ORIGEM"), QStringLiteral("CRITERIO_INVERSO_DESTINO"),
                                        QStringLiteral("APLICA_ORIGEM_DESTINO")},
                            .procedimento = QStringLiteral("STORED_IMPORTA_CIDADE_CLIENTE_SIGLAAEREA_EXCECAO")}}, parent)
{
    // Assigned in the body because it is not among the settings, so the base constructor has
    // already finished when the flag is raised.
    PulaPesquisaInclusao = true;
}
