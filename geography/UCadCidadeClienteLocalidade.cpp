/*
 * Defines the client locality screen purely as settings: the constructor fills one structure and
 * passes it to TFCadCidadeClienteBase, which does the work, and its own body is empty.
 */
#include "geography/UCadCidadeClienteLocalidade.h"

#include "geography/UColunasCidadeCliente.h"

TFCadCidadeClienteLocalidade::TFCadCidadeClienteLocalidade(QWidget* parent)
    : TFCadCidadeClienteBase({.objeto = QStringLiteral("FCadCidadeClienteLocalidade"),
             .titulo = QStringLiteral("Cadastro de Cidade X Cliente X Localidade"),
             .nivel4 = QStringLiteral("Cidade x Cliente x Localidade"),
             .tabela = QStringLiteral("cidade_cliente_localizacao"),
             .procedimento = QStringLiteral("STORED_IAE_CIDADE_CLIENTE_LOCALIDADE"),
             .valor = ValorCidadeCliente::Localidade,
             .ordemLista = QStringLiteral("c.nome, r.cod_cnpj_cpf"),
             .colunas = {colunaCidadeCliente("COD_CNPJ_CPF", "CNPJ / CPF"), colunaCidadeCliente("NOME", "Razão Social"),
                         colunaCidadeCliente("VALOR", "Localidade"), colunaCidadeCliente("DESCRICAO", "Cidade"), colunaCidadeCliente("SIG_ESTADO", "UF")},
             .perguntaExclusao = QStringLiteral("- Confirma exclusão"),
             .colunaBusca = QStringLiteral("NOME"),
             .promptBusca = QStringLiteral("Informe o cliente:"),
             .importacao = {.nome = QStringLiteral("CidadeClienteLocalidade"),
                            .tabelaReal = QStringLiteral("dbo.planilha_cidade_cliente_localidade"),
                            .colunas = {QStringLiteral("COD_CIDADE"), QStringLiteral("COD_CNPJ_CPF"),
                                        QStringLiteral("LOCALIZACAO")},
                            .procedimento = QStringLiteral("STORED_IMPORTA_CIDADE_CLIENTE_LOCALIDADE")}}, parent)
{
}
