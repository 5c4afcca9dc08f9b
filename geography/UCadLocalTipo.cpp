/*
 * Builds the stock location type screen, which edits one type at a time and doubles as a picker
 * for the location screen. Searching and returning the chosen code are left to the helpers in
 * UCadLocal, so both screens follow the same conventions. Leaving the screen puts the shown code
 * in RetornoPesquisa4, which the opener reads afterwards.
 */
#include "geography/UCadLocalTipo.h"


#include "FuncaoGlobal/UGlobais.h"
#include "geography/UCadLocal.h"
#include "forms/UFuncoesTela.h"

TFCadLocalTipo::TFCadLocalTipo(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Cadastro", .nivel3 = "Intervalo de NDs", .paramRetorno1 = "@ret_id_tp_local", .tipoMotivo = 0});
    FormCreate();
}

void TFCadLocalTipo::montaTela()
{
    setObjectName(QStringLiteral("FCadLocalTipo"));
    setWindowTitle(QStringLiteral("Cadastro de Tipo de Local [ Estoque ]"));
    Qry->setSql(
        QStringLiteral("select id_tp_local, ds_tp_local, cd_tp_local_vinculo from dbo.local_tipo "
                       "where id_tp_local = :id_tp_local"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_LOCAL_TIPO"));

    auto* vinculo = new korv::ui::DBRadioGroup(QStringLiteral("Tipo de Vínculo"), Painel);
    vinculo->setObjectName(QStringLiteral("RG_Vinculo"));
    // The two lists pair by position: choosing "Cliente" stores "C" in cd_tp_local_vinculo. A new
    // option needs an entry at the same place in both.
    vinculo->setItems({QStringLiteral("Agente"), QStringLiteral("Cliente"), QStringLiteral("Filial")},
                      {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("F")});
    vinculo->bind(ds, QStringLiteral("cd_tp_local_vinculo"));
    DeclaraCampos({
        {{.campo = "id_tp_local", .rotulo = "Código", .tipo = TipoCampo::Numero, .nome = "DbEdt_Codigo", .largura = 6},
         {.campo = "ds_tp_local", .rotulo = "Descrição", .nome = "DbEdt_Descricao"},
         {.campo = "cd_tp_local_vinculo", .rotulo = "", .pronto = vinculo}},
    });
}

void TFCadLocalTipo::PesquisarClick()
{
    // The alias [Código] is the return column that PesquisaPickerLocal asks for, so it must stay
    // on the key. Fields and labels pair by position, three of each.
    PesquisaPickerLocal(*this, QStringLiteral("Pesquisa de Tipo de Local [ Estoque ]"),
                        QStringLiteral("LOCAL_TIPO"),
                        QStringLiteral("ID_TP_LOCAL AS [Código], ds_tp_Local as [Descrição], "
                                       "cd_tp_local_vinculo as [Vínculo]"),
                        QStringLiteral("id_tp_local, ds_tp_local,cd_tp_local_vinculo"),
                        {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Vínculo")},
                        QStringLiteral("id_tp_local"), QStringLiteral("ds_tp_local"));
}

void TFCadLocalTipo::SairClick()
{
    // With no description field named, RetornoPesquisa5 keeps its value, which Bit_TipoClick had
    // cleared before opening this screen.
    GravaRetornoPickerLocal(*Qry, QStringLiteral("id_tp_local"), QString());
    TFCadModel::SairClick();
}
