/*
 * Configures the base search form to find users by login, ID RH or name.
 */
#include "forms/UPesqSimplesUsuario.h"

// Since colunas names the columns to read, a column added to campos, retornos or grade must be
// listed there too; ID_RH is listed for the search although the grid does not show it.
TFPesqSimplesUsuario::TFPesqSimplesUsuario(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Usuário",
                             .tabela = "MODULOUSUA",
                             // Never the password column.
                             .colunas = "COD_GRUPOEMPRESA, USUARIO, ID_RH, NOME",
                             .rotulos = {"Usuário", "ID RH", "Nome"},
                             .campos = "USUARIO,ID_RH,NOME",
                             .campoChave = "COD_GRUPOEMPRESA",
                             .ordem = "USUARIO, ID_RH, NOME",
                             .retornos = {"COD_GRUPOEMPRESA", "USUARIO"},
                             .grade = {{"COD_GRUPOEMPRESA", "Grupo"}, {"USUARIO", "Login"}, {"NOME", "Nome"}},
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true})
{}
