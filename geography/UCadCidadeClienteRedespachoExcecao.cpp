/*
 * Sets up the redispatch screen for pairs of origin and destination cities; as the constructor
 * body is empty, behaviour comes from TFCadCidadeClienteBase and the settings passed to it.
 */
#include "geography/UCadCidadeClienteRedespachoExcecao.h"

#include "geography/UColunasCidadeCliente.h"

// .excecao is on but .criterios is left at its default, and the import sheet accordingly has no
// criterion columns. That sheet gives each city by name and state, four columns in all, whereas
// the grid also shows city codes. The columns are listed here one by one, with the destination
// placed before the origin. The two deletion questions differ: the second warns that all items of
// the selected CNPJ will go. Sorting is by client name, then document number, then d.descricao,
// using the aliases c, e and d.
TFCadCidadeClienteRedespachoExcecao::TFCadCidadeClienteRedespachoExcecao(QWidget* parent)
    : TFCadCidadeClienteBase({.objeto = QStringLiteral("FCadCidadeClienteRedespachoExcecao"),
             .titulo = QStringLiteral("Cadastro de Redespacho por Cliente e suas Exceções"),
             .tabela = QStringLiteral("cidade_cliente_redespacho_excecao"),
             .procedimento = QStringLiteral("STORED_IAE_CIDADE_CLIENTE_REDESPACHO_EXCECAO"),
             .valor = ValorCidadeCliente::Redespacho,
             .excecao = true,
             .ordemLista = QStringLiteral("c.nome, e.cod_cnpj_cpf, d.descricao"),
             .colunas = {colunaCidadeCliente("COD_CNPJ_CPF", "CNPJ / CPF"), colunaCidadeCliente("VALOR", "Red."),
                         colunaCidadeCliente("COD_CIDADE_DESTINO", "Exceção"), colunaCidadeCliente("DSC_DST", "Destino Exceção"),
                         colunaCidadeCliente("UF_DST", "UF Dest."), colunaCidadeCliente("COD_CIDADE_ORIGEM", "Origem"),
                         colunaCidadeCliente("DSC_ORG", "Cidade Origem"), colunaCidadeCliente("UF_ORG", "UF Orig."), colunaCidadeCliente("NOME", "Cliente")},
             .perguntaExclusao = QStringLiteral("Confirma exclusão?"),
             .perguntaExclusaoTotal = QStringLiteral("Confirma exclusão de todos os itens com o CNPJ selecionado?"),
             .colunaBusca = QStringLiteral("NOME"),
             .promptBusca = QStringLiteral("Informe o cliente:"),
             .importacao = {.nome = QStringLiteral("CidadeClienteRedespachoExcecao"),
                            .tabelaReal = QStringLiteral("dbo.planilha_cidade_cliente_redespacho_excecao"),
                            .colunas = {QStringLiteral("DS_CIDADE_ORIG"), QStringLiteral("DS_ESTADO_ORIG"),
                                        QStringLiteral("DS_CIDADE_DEST"), QStringLiteral("DS_ESTADO_DEST"),
                                        QStringLiteral("COD_CNPJ_CPF"), QStringLiteral("REDESPACHO")},
                            .procedimento = QStringLiteral("STORED_IMPORTA_CIDADE_CLIENTE_REDESPACHO_EXCECAO")}}, parent)
{
}
