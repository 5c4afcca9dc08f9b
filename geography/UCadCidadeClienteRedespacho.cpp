/*
 * Sets up the screen for redispatch by client and city, handing TFCadCidadeClienteBase its table,
 * procedures, columns and questions in one structure.
 */
#include "geography/UCadCidadeClienteRedespacho.h"

#include "geography/UColunasCidadeCliente.h"

// No .nivel4 is given, so that member keeps its default. A second question,
// .perguntaExclusaoTotal, is set with the same words as the first. The grid reads the flag from
// VALOR, while the import sheet calls it REDESPACHO. Designated initializers must follow the order
// in which the structure declares its members, so a new setting has to be put in its proper place.
TFCadCidadeClienteRedespacho::TFCadCidadeClienteRedespacho(QWidget* parent)
    : TFCadCidadeClienteBase({.objeto = QStringLiteral("FCadCidadeClienteRedespacho"),
             .titulo = QStringLiteral("Cadastro de Redespacho por Cliente"),
             .tabela = QStringLiteral("cidade_cliente_redespacho"),
             .procedimento = QStringLiteral("STORED_IAE_CIDADE_CLIENTE_REDESPACHO"),
             .valor = ValorCidadeCliente::Redespacho,
             .ordemLista = QStringLiteral("c.nome, r.cod_cnpj_cpf"),
             .colunas = {colunaCidadeCliente("COD_CNPJ_CPF", "CNPJ / CPF"), colunaCidadeCliente("VALOR", "Redesp."), colunaCidadeCliente("NOME", "Cliente"),
                         colunaCidadeCliente("DESCRICAO", "Cidade"), colunaCidadeCliente("SIG_ESTADO", "UF")},
             .perguntaExclusao = QStringLiteral("Confirma exclusão?"),
             .perguntaExclusaoTotal = QStringLiteral("Confirma exclusão?"),
             .colunaBusca = QStringLiteral("NOME"),
             .promptBusca = QStringLiteral("Informe o cliente:"),
             .importacao = {.nome = QStringLiteral("CidadeClienteRedespacho"),
                            .tabelaReal = QStringLiteral("dbo.planilha_cidade_cliente_redespacho"),
                            .colunas = {QStringLiteral("COD_CIDADE"), QStringLiteral("COD_CNPJ_CPF"),
                                        QStringLiteral("REDESPACHO")},
                            .procedimento = QStringLiteral("STORED_IMPORTA_CIDADE_CLIENTE_REDESPACHO")}}, parent)
{
}
