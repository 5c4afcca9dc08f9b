/*
 * Sets up the equipment screen, where the base form does the editing and saving and this class
 * supplies the query, the stored procedure and the field layout. The query holds one equipment at
 * a time, selected by id_equipamento. A search returns that id and the editor reopens the query
 * with it.
 */
#include "geography/UCadMalhaAereaEquipamentos.h"

#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"

// The fields are declared before FormCreate, which works on the finished screen.
TFCadMalhaAereaEquipamentos::TFCadMalhaAereaEquipamentos(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Tabela", .nivel3 = "Embarques", .paramRetorno1 = "@ret_id_equipamento", .tipoMotivo = 0});
    FormCreate();
}

void TFCadMalhaAereaEquipamentos::montaTela()
{
    setObjectName(QStringLiteral("FCadMalhaAereaEquipamentos"));
    setWindowTitle(QStringLiteral("Cadastro de Embarques - Equipamentos"));
    Qry->setSql(QStringLiteral("select id_equipamento, cd_equipamento, max_altura, max_comprimento, max_largura, max_kg_vol "
                               "from dbo.malha_aerea_equipamento where id_equipamento = :id_equipamento"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_MALHA_AEREA_EQUIPAMENTO"));
    // Code and description are mandatory, the four limits are not. DIMENSOES is not a column of
    // the query: it names the group that holds the limits under one heading.
    DeclaraCampos({
        {{.campo = "ID_EQUIPAMENTO", .rotulo = "Código", .tipo = TipoCampo::Numero, .obrigatorio = true,
          .nome = "DbEdt_Codigo", .largura = 6},
         {.campo = "CD_EQUIPAMENTO", .rotulo = "Descrição", .obrigatorio = true, .nome = "DbEdt_Descricao"}},
        {{.campo = "DIMENSOES",
          .rotulo = "Dimensões (cm) e Capacidade Máxima (Kg)",
          .colunas = 2,
          .grupo = {{{.campo = "MAX_ALTURA", .rotulo = "Altura", .tipo = TipoCampo::Numero, .nome = "DbEdt_Altura"},
                     {.campo = "MAX_COMPRIMENTO", .rotulo = "Comprimento", .tipo = TipoCampo::Numero,
                      .nome = "DbEdt_Comprimento"},
                     {.campo = "MAX_LARGURA", .rotulo = "Largura", .tipo = TipoCampo::Numero, .nome = "DbEdt_Largura"},
                     {.campo = "MAX_KG_VOL", .rotulo = "Peso por Volume", .tipo = TipoCampo::Numero,
                      .nome = "DbEdt_PesoVolume"}}}}},
    });
}

// The lookup lists code and description but hands back id_equipamento, the value that the
// :id_equipamento parameter of Qry expects.
void TFCadMalhaAereaEquipamentos::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Embarques - Equipamento");
    pesquisa.config.tabela = QStringLiteral("MALHA_AEREA_EQUIPAMENTO");
    pesquisa.config.colunas = QStringLiteral(" * ");
    pesquisa.config.campos = QStringLiteral("id_equipamento,Cd_equipamento");
    pesquisa.config.campoChave = QStringLiteral("id_equipamento");
    pesquisa.config.ordem = QStringLiteral("Cd_equipamento");
    pesquisa.config.retornos = {QStringLiteral("id_equipamento")};
    pesquisa.rotulos = {QStringLiteral("Código"), QStringLiteral("Comentários")};
    const QString escolhido = AbrePesquisaConfiguravel(this, pesquisa);
    // The key list has one value because the query has one parameter. An empty result keeps the
    // current record, and the buttons are refreshed either way.
    if (!escolhido.isEmpty())
        Editor().abrePorChaves({escolhido});
    Botoes();
}
