/*
 * Sets up the shared party lookup for senders, with the same filters and grid layout as the
 * recipient one but over the sender view; the base classes do the work.
 */
#include "dispatch/telas/UPesqSimplesRemetente.h"

// Position decides the register: REM_COD_CNPJ_CPF goes to 1 and REM_CEP to 9. Register 10, which
// the recipient lookup fills, is neither written nor cleared here, so a caller must not read it
// after this form.
TFPesqSimplesRemetente::TFPesqSimplesRemetente(QWidget* parent)
    : TFPesqSimplesParteND(parent,
                           {.titulo = QStringLiteral("Pesquisa de Remetente"),
                            .tabela = QStringLiteral("VIEW_PESQUISANOTADESPACHO_REMETENTE"),
                            .rotulos = {QStringLiteral("Nome"), QStringLiteral("Endereço")},
                            .campos = QStringLiteral("REM_NOME,REM_ENDERECO"),
                            .campoChave = QStringLiteral("REM_NOME"),
                            .ordem = QStringLiteral("REM_NOME"),
                            .grade = {{QStringLiteral("REM_NOME"), QStringLiteral("Nome")},
                                      {QStringLiteral("REM_ENDERECO"), QStringLiteral("Endereço")},
                                      {QStringLiteral("REM_CIDADE"), QStringLiteral("Cidade")},
                                      {QStringLiteral("REM_SIGLAAEREA"), QStringLiteral("Sigla")}},
                            .contem = true},
                           {QStringLiteral("REM_COD_CNPJ_CPF"), QStringLiteral("REM_NOME"), QStringLiteral("REM_SIGLAAEREA"), QStringLiteral("REM_ENDERECO"),
                            QStringLiteral("REM_FONE"), QStringLiteral("REM_BAIRRO"), QStringLiteral("REM_CIDADE"), QStringLiteral("REM_ESTADO"), QStringLiteral("REM_CEP")})
{
    // The base constructors have already run, so the button exists and can be renamed here.
    BotaoPesquisa->setObjectName(QStringLiteral("btnPesquisar"));
}
