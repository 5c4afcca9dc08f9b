/*
 * Sets up the screen of unproductive pick-up charges by configuring the shared weight-model screen
 * and adding one page to it. The base receives the captions and table member, with its band page
 * switched off. The constructor then places on the new page a detail list of values per vehicle
 * classification, tied to the open model by MOD_COLETA_IMPRODUTIVA.
 */
#include "tariffs/UCadTarifaColetaImprodutiva.h"

#include <QVBoxLayout>

#include "forms/UListaDetalhe.h"

TFCadTarifaColetaImprodutiva::TFCadTarifaColetaImprodutiva(QWidget* parent)
    : TFCadTarifaModeloPeso({.classe = QStringLiteral("FCadTarifaColetaImprodutiva"),
                             .titulo = QStringLiteral("Cadastro de Taxas de Coleta Improdutiva"),
                             .membro = QStringLiteral("coleta_improdutiva"),
                             .tituloPesquisa = QStringLiteral("Pesquisa de Taxas de Coleta Improdutiva"),
                             .titulosFaixa = {QStringLiteral("Peso de"), QStringLiteral("Peso até"),
                                              QStringLiteral("Valor")},
                             .mostraFaixas = false,
                             .retornaAoSair = false},
                            parent)
{
    QWidget* pagina = AdicionaPagina(QStringLiteral("TabClassificacao"), QStringLiteral("Classificação de Veículo"));
    // The query parameter has the name of the master key, so the list shows the rows of one model
    // only. The classification is read-only text with a lookup screen, and is listed in
    // soNaInclusao because it identifies the row within the model. A new row starts with VALOR 0.
    Classificacoes = new TListaDetalhe(
        this,
        {.sufixo = "Classificacao",
         .sql = "select * from dbo.tarifa_coleta_improdutiva_classificacao_veiculo "
                "where mod_coleta_improdutiva = :mod_coleta_improdutiva order by sig_veiculo_classificacao",
         .procedimento = "STORED_IAE_TARIFA_COLETA_IMPRODUTIVA_CLASSIFICACAO_VEICULO",
         .ligacoes = {{"MOD_COLETA_IMPRODUTIVA", "MOD_COLETA_IMPRODUTIVA"}},
         .chaveMestre = "MOD_COLETA_IMPRODUTIVA",
         .campoLinha = "SIG_VEICULO_CLASSIFICACAO",
         .colunas = {{"SIG_VEICULO_CLASSIFICACAO", "Class.Veic."}, {"VALOR", "Valor"}},
         .campos = {{{.campo = "SIG_VEICULO_CLASSIFICACAO", .rotulo = "Class.Veículo", .tipo = TipoCampo::Leitura,
                      .obrigatorio = true, .nome = "DbEdt_ClassVeiculo", .largura = 6,
                      .pesquisa = "TFPesqComplexaVeiculoClassificacao"},
                     {.campo = "VALOR", .rotulo = "Valor", .tipo = TipoCampo::Numero, .obrigatorio = true,
                      .nome = "DbEdt_ValorClassificacao", .largura = 10}}},
         .soNaInclusao = {"SIG_VEICULO_CLASSIFICACAO"},
         .valoresIniciais = {{"VALOR", 0}},
         .perguntaExclusao = QStringLiteral("Confirma exclusão?")},
        pagina);
    // Hidden, not deleted: the Alterar pointer stays valid for code that still uses it.
    Classificacoes->Alterar->setVisible(false);
    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(Classificacoes);
}
