#include "forms/UPesqSimplesTransportadora.h"

#include <QRegularExpressionValidator>

#include "FuncaoGlobal/UGlobais.h"

TFPesqSimplesTransportadora::TFPesqSimplesTransportadora(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Transportadora",
                             .tabela = "VIEW_PESQUISATRANSPORTADORA2",
                             .rotulos = {"Sigla", "Descrição", "CNPJ"},
                             .campos = "SIGLA,NOME,CNPJ",
                             .campoChave = "SIGLA",
                             .ordem = "SIGLA,NOME,CNPJ",
                             .retornos = {"SIGLA", "NOME"},
                             .grade = {{"SIGLA", "Sigla"}, {"NOME", "Nome"}},
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true})
{
    Edt(3)->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), Edt(3)));
}

void TFPesqSimplesTransportadora::PreencheRetornos(bool duploClique)
{
    TFPesqSimples::PreencheRetornos(duploClique);
    if (duploClique)
        RetornoPesquisa3 = valorAtual(QStringLiteral("CNPJ"));
}
