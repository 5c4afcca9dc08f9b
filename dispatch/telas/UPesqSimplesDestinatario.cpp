/*
 * Sets up the shared party lookup for recipients: it supplies the view, the filters, the grid and
 * the list of returned columns, while searching, returning and closing are left to the base
 * classes.
 */
#include "dispatch/telas/UPesqSimplesDestinatario.h"

// The order of the last list is a contract with the callers: column n goes to register n, so
// DEST_SIGLAAEREA, the third, arrives in RetornoPesquisa(3). Insert new columns at the end only.
// The view must supply all ten, including those the grid does not show.
TFPesqSimplesDestinatario::TFPesqSimplesDestinatario(QWidget* parent)
    : TFPesqSimplesParteND(parent,
                           {.titulo = QStringLiteral("Pesquisa de Destinatário"),
                            .tabela = QStringLiteral("VIEW_PESQUISANOTADESPACHO_DESTINATARIO"),
                            .rotulos = {QStringLiteral("Nome"), QStringLiteral("Endereço")},
                            .campos = QStringLiteral("DEST_NOME,DEST_ENDERECO"),
                            .campoChave = QStringLiteral("DEST_NOME"),
                            .ordem = QStringLiteral("DEST_NOME"),
                            .grade = {{QStringLiteral("DEST_NOME"), QStringLiteral("Nome")},
                                      {QStringLiteral("DEST_ENDERECO"), QStringLiteral("Endereço")},
                                      {QStringLiteral("DEST_CIDADE"), QStringLiteral("Cidade")},
                                      {QStringLiteral("DEST_SIGLAAEREA"), QStringLiteral("Sigla")}},
                            .contem = true},
                           {QStringLiteral("DEST_COD_CNPJ_CPF"), QStringLiteral("DEST_NOME"), QStringLiteral("DEST_SIGLAAEREA"), QStringLiteral("DEST_ENDERECO"),
                            QStringLiteral("DEST_FONE"), QStringLiteral("DEST_BAIRRO"), QStringLiteral("DEST_CIDADE"), QStringLiteral("DEST_ESTADO"), QStringLiteral("DEST_CEP"),
                            QStringLiteral("DEST_LOCALIZACAO")})
{
}
