/*
 * Maintains the filling stations that fuel orders choose from, and offers a search window for
 * them. AbrePesquisaPosto runs that window and returns the chosen ID_POSTO; PesquisarClick uses it
 * to load the record. The other handlers extend TFCadModel by recording who added or changed a
 * station.
 */
#include "manifests/tela/UCadOrdemAbastecimentoPosto.h"

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/DBControls.h"

// The order of `.retornos` matters: ID_POSTO comes first, so it arrives in RetornoPesquisa1, which
// AbrePesquisaPosto returns.
ConfigPesquisaSimples ConfigPesquisaPosto()
{
    return {.titulo = "Pesquisa",
            .tabela = "ORDEM_ABASTECIMENTO_POSTO",
            .colunas = "ID_POSTO,DS_POSTO ",
            .rotulos = {"Código", "Descrição Posto"},
            .campos = "ID_POSTO,DS_POSTO",
            .campoChave = "DS_POSTO",
            .ordem = "DS_POSTO",
            .retornos = {"ID_POSTO", "DS_POSTO"},
            .grade = {{"ID_POSTO", "ID"}, {"DS_POSTO", "Descrição Posto"}},
            .contem = true};
}

QString AbrePesquisaPosto(QWidget* dono)
{
    // Emptied first, so closing the window without a choice returns an empty text and not the
    // result of an earlier search.
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
    auto* dialogo = new TFPesqSimples(dono, ConfigPesquisaPosto());
    dialogo->setObjectName(QStringLiteral("PesqPostoAbastecimento"));
    MostraFormulario(dialogo, true);
    return RetornoPesquisa1;
}

TFCadOrdemAbastecimentoPosto::TFCadOrdemAbastecimentoPosto(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadOrdemAbastecimentoPosto"));
    setWindowTitle(QStringLiteral("Cadastro de Postos - Ordem de Abastecimento"));
    Qry->setSql(QStringLiteral("select * from dbo.ordem_abastecimento_posto where id_posto = :id_posto"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_ORDEM_ABASTECIMENTO_POSTO"));
    DeclaraCampos({
        {{.campo = "ID_POSTO", .rotulo = "ID", .tipo = TipoCampo::Leitura, .largura = 8},
         {.campo = "DS_POSTO", .rotulo = "Descrição Posto", .obrigatorio = true, .colunas = 3}},
        {{.campo = "USUA_INCLUSAO", .rotulo = "Usuário Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "DH_INCLUSAO", .rotulo = "Dt. Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "USUA_ALTERACAO", .rotulo = "Usuário Alteração", .tipo = TipoCampo::Leitura},
         {.campo = "DH_ALTERACAO", .rotulo = "Dt. Alteração", .tipo = TipoCampo::Leitura}},
    });
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Postos - Ordem de Abastecimento",
            .paramRetorno1 = "@RET_ID_POSTO",
            .retornos = {"ID_POSTO", "DS_POSTO"}});
    FormCreate();
}

void TFCadOrdemAbastecimentoPosto::IncluirClick()
{
    TFCadModel::IncluirClick();
    // The user name is cut to fifteen characters, and it is set after the base call has started
    // the new record.
    Qry->fieldByName(QStringLiteral("USUA_INCLUSAO")).setValue(UsuarioLogadoCurto.left(15));
    Edit(QStringLiteral("DS_POSTO"))->setFocus();
}

void TFCadOrdemAbastecimentoPosto::AlterarClick()
{
    TFCadModel::AlterarClick();
    // Follows the base call, which puts the record into edit mode.
    Qry->fieldByName(QStringLiteral("USUA_ALTERACAO")).setValue(UsuarioLogadoCurto.left(15));
}

void TFCadOrdemAbastecimentoPosto::PesquisarClick()
{
    const QString posto = AbrePesquisaPosto(this);
    // `posto` is already a copy, so clearing the shared globals does not lose the choice.
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
    // With nothing chosen the current station stays on screen; the buttons are refreshed either
    // way.
    if (!posto.isEmpty())
        Editor().abrePorChaves({posto});
    Botoes();
}
