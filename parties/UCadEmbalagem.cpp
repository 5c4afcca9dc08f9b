/*
 * Sets up a one-record screen for packagings and leaves loading, saving and deleting to the base
 * form. The constructor states the query, the procedure, the field rows and the lookup before it
 * calls FormCreate; the only behaviour added after that is the starting state of a new record.
 */
#include "parties/UCadEmbalagem.h"

#include "platform/ui/DBControls.h"

TFCadEmbalagem::TFCadEmbalagem(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadEmbalagem"));
    setWindowTitle(QStringLiteral("Cadastro de Embalagem"));
    Qry->setSql(QStringLiteral(
        "select id_embalagem, ds_embalagem, ds_embalagem_ing, exibe_awb, exibe_nd, exibe_coleta, "
        "exige_lacre_ao_fechar_unitizador, valor, capacidade_kg, capacidade_m3 "
        "from dbo.embalagem where id_embalagem = :id_embalagem"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_EMBALAGEM"));
    // APLICAR is only a frame around three check boxes and has no column in the query. The other
    // names are columns, so a field added here needs its column in the select above.
    DeclaraCampos({
        {{.campo = "ID_EMBALAGEM", .rotulo = "Cod.", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo", .largura = 6},
         {.campo = "DS_EMBALAGEM", .rotulo = "Descrição da Embalagem", .obrigatorio = true,
          .nome = "DbEdt_Descricao", .colunas = 2},
         {.campo = "DS_EMBALAGEM_ING", .rotulo = "Descrição da Embalagem em Inglês", .nome = "DbEdt_DescricaoIng",
          .colunas = 2}},
        {{.campo = "APLICAR",
          .rotulo = "Aplicar em",
          .grupo = {{{.campo = "EXIBE_AWB", .rotulo = "AWB", .tipo = TipoCampo::Marca},
                     {.campo = "EXIBE_ND", .rotulo = "Nota Despacho", .tipo = TipoCampo::Marca},
                     {.campo = "EXIBE_COLETA", .rotulo = "Coleta", .tipo = TipoCampo::Marca}}}},
         {.campo = "EXIGE_LACRE_AO_FECHAR_UNITIZADOR", .rotulo = "Exige Lacre ao fechar unitizador",
          .tipo = TipoCampo::Marca, .colunas = 2}},
        {{.campo = "VALOR", .rotulo = "Valor", .tipo = TipoCampo::Numero, .largura = 12},
         {.campo = "CAPACIDADE_KG", .rotulo = "Capacidade KG", .tipo = TipoCampo::Numero, .largura = 12},
         {.campo = "CAPACIDADE_M3", .rotulo = "Capacidade M3", .tipo = TipoCampo::Numero, .largura = 12}},
    });
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Embalagem",
            .paramRetorno1 = "@RET_ID_EMBALAGEM",
            .pesquisa = "TFPesqSimplesEmbalagem",
            .retornos = {"ID_EMBALAGEM", "DS_EMBALAGEM"}});
    FormCreate();
}

void TFCadEmbalagem::IncluirClick()
{
    TFCadModel::IncluirClick();
    // Set after the base call, which opens the row they belong to. The seal flag and the three
    // numbers get no starting value here.
    for (const char* flag : {"EXIBE_AWB", "EXIBE_ND", "EXIBE_COLETA"})
        Qry->fieldByName(QString::fromLatin1(flag)).setValue(false);
    // The code is read-only, so typing starts at the first field that can be filled, which is also
    // the required one.
    Edit(QStringLiteral("DS_EMBALAGEM"))->setFocus();
}
