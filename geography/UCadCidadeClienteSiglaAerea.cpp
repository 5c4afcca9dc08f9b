/*
 * Describes the airport-code-per-client screen to its base class through one settings object and
 * adds no behaviour of its own, so listing, writing, searching and sheet import are all driven by
 * the values given here.
 */
#include "geography/UCadCidadeClienteSiglaAerea.h"

#include "geography/UColunasCidadeCliente.h"

// Designated initializers must keep the declaration order of the settings struct, so a new setting
// goes in at its place there rather than at the end. The sort text names the table aliases c and
// r, so it holds only while the list query defines both; the exceptions screen sorts by e and d
// instead.
TFCadCidadeClienteSiglaAerea::TFCadCidadeClienteSiglaAerea(QWidget* parent)
    : TFCadCidadeClienteBase({.objeto = QStringLiteral("FCadCidadeClienteSiglaAerea"),
             .titulo = QStringLiteral("Cadastro de Sigla Aérea X Cliente"),
             .nivel4 = QStringLiteral("Cidade x Cliente x Sigla Aérea"),
             .tabela = QStringLiteral("cidade_cliente_siglaaerea"),
             .procedimento = QStringLiteral("STORED_IAE_CIDADE_CLIENTE_SIGLAAEREA"),
             .valor = ValorCidadeCliente::SiglaAerea,
             .semAlterar = true,
             .ordemLista = QStringLiteral("c.nome, r.cod_cnpj_cpf"),
             .colunas = {colunaCidadeCliente("COD_CNPJ_CPF", "CNPJ / CPF"), colunaCidadeCliente("VALOR", "Sigla"), colunaCidadeCliente("DESCRICAO", "Cidade"),
                         colunaCidadeCliente("SIG_ESTADO", "UF")},
             .perguntaExclusao = QStringLiteral("- Confirma exclusão"),
             .perguntaExclusaoTotal = QStringLiteral("Confirma exclusão de todos os itens com o CNPJ selecionado?"),
             .colunaBusca = QStringLiteral("COD_CNPJ_CPF"),
             .promptBusca = QStringLiteral("Informe o CNPJ do cliente:"),
             .importacao = {.nome = QStringLiteral("CidadeClienteSiglaAerea"),
                            .tabelaReal = QStringLiteral("dbo.planilha_cidade_cliente_siglaaerea"),
                            .colunas = {QStringLiteral("COD_CIDADE"), QStringLiteral("COD_CNPJ_CPF"),
                                        QStringLiteral("SIG_SIGLAAEREA")},
                            .procedimento = QStringLiteral("STORED_IMPORTA_CIDADE_CLIENTE_SIGLA_AEREA")}}, parent)
{
}
