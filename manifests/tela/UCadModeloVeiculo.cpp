/*
 * Sets up the vehicle model register entirely in its constructor: a query for one model by sigla,
 * the procedure that saves it, two rows of fields and the values returned to a calling screen.
 */
#include "manifests/tela/UCadModeloVeiculo.h"

TFCadModeloVeiculo::TFCadModeloVeiculo(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadModeloVeiculo"));
    setWindowTitle(QStringLiteral("Cadastro de Modelo de Veículos"));
    Qry->setSql(QStringLiteral("select * from dbo.modeloveiculo where sigla = :sigla"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_MODELOVEICULO"));
    // Only sigla and description are mandatory; consumption, capacity and classification may stay
    // blank.
    DeclaraCampos({
        {{.campo = "SIGLA", .rotulo = "Sigla", .obrigatorio = true, .largura = 6},
         {.campo = "DESCRICAO", .rotulo = "Descrição", .obrigatorio = true, .colunas = 3}},
        {{.campo = "AUTONOMIA", .rotulo = "Autonomia Km/L", .tipo = TipoCampo::Numero, .largura = 8},
         {.campo = "QUANT_CAPACIDADE", .rotulo = "Capacidade", .tipo = TipoCampo::Numero, .largura = 8},
         {.campo = "SIG_VEICULO_CLASSIFICACAO", .rotulo = "Classificação do veículo - (ROL)", .largura = 6,
          .colunas = 2, .pesquisa = "TFPesqSimplesVeiculoClassificacao", .cadastro = "TFCadModeloVeiculoClassificacao"}},
    });
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Modelo Veículo",
            .paramRetorno1 = "@RETORNASIG",
            .pesquisa = "TFPesqSimplesModeloVeiculo",
            .retornos = {"SIGLA", "DESCRICAO", ""}});
    // Comes last, when the query, procedure, fields and return values it may draw on have all been
    // set.
    FormCreate();
}
