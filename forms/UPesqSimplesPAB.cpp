/*
 * Configures a lookup over VIEW_PESQUISA_CLIENTE_PAB by tax id or BDU unit, with
 * LembrancaFiltros::Nenhuma.
 */
#include "forms/UPesqSimplesPAB.h"

// The columns are named explicitly here. ID_SEQ is returned but neither searched nor shown, so it
// must stay in colunas for the caller to receive it.
TFPesqSimplesPAB::TFPesqSimplesPAB(QWidget* parent)
    : TFPesqSimples(
          parent, {.titulo = "Pesquisa Simples P.A.B.",
                   .tabela = "VIEW_PESQUISA_CLIENTE_PAB",
                   .colunas = "COD_CNPJ_CPF, ID_SEQ, NOME, UN_BDU, CD_SITE, ENDERECO, EMAIL",
                   .rotulos = {"[ CNPJ / CPF ]", "Unidade BDU"},
                   .campos = "COD_CNPJ_CPF,UN_BDU",
                   .campoChave = "COD_CNPJ_CPF",
                   .ordem = "COD_CNPJ_CPF,UN_BDU",
                   .retornos = {"COD_CNPJ_CPF", "ID_SEQ"},
                   .grade = {{"COD_CNPJ_CPF", "CNPJ / CPF"}, {"UN_BDU", "BDU Unidade"}, {"CD_SITE", "SITE"}},
                   .lembranca = LembrancaFiltros::Nenhuma})
{}
