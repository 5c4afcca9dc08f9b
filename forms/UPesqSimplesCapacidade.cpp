/*
 * Configures a lookup with a single column, QUANTIDADE, which is searched, listed and returned;
 * the remembered value is restored after the first search, register 2 is cleared on confirming,
 * and the dialog is not kept on top.
 */
#include "forms/UPesqSimplesCapacidade.h"

TFPesqSimplesCapacidade::TFPesqSimplesCapacidade(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Capacidades",
                             .tabela = "VIEW_PESQUISACAPACIDADE",
                             .rotulos = {"Quantidade"},
                             .campos = "QUANTIDADE",
                             .campoChave = "QUANTIDADE",
                             .ordem = "QUANTIDADE",
                             .retornos = {"QUANTIDADE"},
                             .grade = {{"QUANTIDADE", "Quantidade"}},
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true,
                             .noTopo = false})
{}
