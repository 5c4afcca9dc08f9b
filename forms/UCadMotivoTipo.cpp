/*
 * Sets up the registry of reason types on top of TFCadModel: a query by code, a stored procedure
 * to save, the fields, and a search. Only the search has its own handler here; the other buttons
 * keep the behaviour of the base. A code picked in the search goes to Editor().abrePorChaves,
 * which opens that type in Qry.
 */
#include "forms/UCadMotivoTipo.h"

#include "forms/UFuncoesTela.h"

TFCadMotivoTipo::TFCadMotivoTipo(QWidget* parent) : TFCadModel(parent)
{
    // Runs before FormCreate so that the query, the procedure and the controls exist by then. The
    // key is tp_motivo alone, so SetVar below leaves chaveSimples at its default, unlike the forms
    // with a two-part key.
    montaTela();
    // The reason registry's rights ("Tabela" > "Motivos") serve its types too.
    SetVar({.nivel2 = "Tabela", .nivel3 = "Motivos", .paramRetorno1 = "@rettp_motivo", .tipoMotivo = 0});
    FormCreate();
}

void TFCadMotivoTipo::montaTela()
{
    setObjectName(QStringLiteral("FCadMotivoTipo"));
    setWindowTitle(QStringLiteral("Cadastro de Tipos de Motivos"));
    Qry->setSql(QStringLiteral("select tp_motivo, ds_motivo_tipo, usua_inclusao, dt_inclusao, usua_alteracao, "
                               "dt_alteracao from dbo.motivos_tipo where tp_motivo = :tp_motivo"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_MOTIVOS_TIPO"));
    // Only the description can be typed. The code and the four fields on who changed the type and
    // when are read-only.
    DeclaraCampos({
        {{.campo = "TP_MOTIVO", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo", .largura = 6},
         {.campo = "DS_MOTIVO_TIPO", .rotulo = "Descrição", .tipo = TipoCampo::Misto, .obrigatorio = true,
          .nome = "DbEdt_Descricao", .colunas = 3}},
        {{.campo = "USUA_INCLUSAO", .rotulo = "Usuário Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "DT_INCLUSAO", .rotulo = "Data Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "USUA_ALTERACAO", .rotulo = "Usuário Alteração", .tipo = TipoCampo::Leitura},
         {.campo = "DT_ALTERACAO", .rotulo = "Data Alteração", .tipo = TipoCampo::Leitura}},
    });
}

void TFCadMotivoTipo::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Tipos de Motivos");
    pesquisa.config.tabela = QStringLiteral("MOTIVOS_TIPO");
    pesquisa.config.colunas = QStringLiteral("TP_MOTIVO AS [Código], DS_MOTIVO_TIPO AS [Descrição]");
    pesquisa.config.campos = QStringLiteral("tp_motivo, ds_motivo_tipo");
    pesquisa.config.campoChave = QStringLiteral("tp_motivo");
    pesquisa.config.ordem = QStringLiteral("ds_motivo_tipo");
    // The return names repeat the aliases given in colunas, so an alias renamed there must be
    // renamed here too. The search result is used below as a tp_motivo, and the code is the first
    // of the returns.
    pesquisa.config.retornos[0] = QStringLiteral("Código");
    pesquisa.config.retornos[1] = QStringLiteral("Descrição");
    pesquisa.rotulos = {QStringLiteral("Código"), QStringLiteral("Descrição")};
    const QString tipo = AbrePesquisaConfiguravel(this, pesquisa);
    // An empty result means that nothing was picked, and the record on the screen stays open.
    if (!tipo.isEmpty())
        Editor().abrePorChaves({tipo});
    Botoes();
}
