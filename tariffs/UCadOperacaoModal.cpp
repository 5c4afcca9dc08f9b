#include "tariffs/UCadOperacaoModal.h"

#include "geography/UCadLocal.h"
#include "platform/ui/DBControls.h"

namespace {

korv::ui::DBRadioGroup* radioSimNao(QWidget* pai, const QString& titulo, const QString& nome,
                               korv::ui::DataSource* ds, const QString& campo)
{
    auto* grupo = new korv::ui::DBRadioGroup(titulo, pai);
    grupo->setObjectName(nome);
    grupo->setItems({QStringLiteral("SIM"), QStringLiteral("NÃO")}, {QStringLiteral("S"), QStringLiteral("N")});
    grupo->bind(ds, campo);
    return grupo;
}

}  // namespace

TFCadOperacaoModal::TFCadOperacaoModal(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadOperacaoModal"));
    setWindowTitle(QStringLiteral("Cadastro de Operação Modal"));
    Qry->setSql(QStringLiteral("select id_modal, ds_modal, aplica_em_coleta, tp_emergencia, tp_exigekm from dbo.operacao_modal "
                               "where id_modal = :id_modal"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_OPERACAO_MODAL"));
    DeclaraCampos({
        {{.campo = "ID_MODAL", .rotulo = "ID Modal", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Id", .largura = 6},
         {.campo = "DS_MODAL", .rotulo = "Descrição", .obrigatorio = true, .nome = "DbEdt_Descricao", .colunas = 3}},
        {{.campo = "APLICA_EM_COLETA", .rotulo = "Aplicar em Coletas", .tipo = TipoCampo::Marca}},
    });
    SetVar({.nivel2 = "Tabela", .nivel3 = "Operação Modal", .paramRetorno1 = "@RET_ID_MODAL"});
    FormCreate();
}

void TFCadOperacaoModal::IncluirClick()
{
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("APLICA_EM_COLETA")).setValue(true);
    Edit(QStringLiteral("DS_MODAL"))->setFocus();
}

void TFCadOperacaoModal::CancelarClick()
{
    TFCadModel::CancelarClick();
    Edit(QStringLiteral("ID_MODAL"))->clear();
    Edit(QStringLiteral("DS_MODAL"))->clear();
}

void TFCadOperacaoModal::PesquisarClick()
{
    PesquisaPickerLocal(*this, QStringLiteral("Pesquisa de Operacões Modais"), QStringLiteral("OPERACAO_MODAL"),
                        QStringLiteral("ID_MODAL AS [ID], DS_MODAL AS [Descrição]"),
                        QStringLiteral("ID_MODAL, DS_MODAL"), {QStringLiteral("ID"), QStringLiteral("Descrição")},
                        QStringLiteral("ID_MODAL"), QStringLiteral("ID_MODAL"));
}

TFCadOperacaoAnaliseResultado::TFCadOperacaoAnaliseResultado(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadOperacaoAnaliseResultado"));
    setWindowTitle(QStringLiteral("Cadastro de Operação - Análise de Resultado"));
    Qry->setSql(QStringLiteral("select id_analise_resultado, ds_analise_resultado, confretar, analise_modal "
                               "from dbo.operacao_analise_resultado where id_analise_resultado = :id"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_OPERACAO_ANALISE_RESULTADO"));
    DeclaraCampos({
        {{.campo = "ID_ANALISE_RESULTADO", .rotulo = "ID Modal", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Id",
          .largura = 6},
         {.campo = "DS_ANALISE_RESULTADO", .rotulo = "Descrição", .obrigatorio = true, .nome = "DbEdt_Descricao",
          .colunas = 3}},
        {{.campo = "CONFRETAR", .rotulo = "",
          .pronto = radioSimNao(Painel, QStringLiteral("Confretar"), QStringLiteral("RG_Confretar"), ds,
                           QStringLiteral("CONFRETAR"))},
         {.campo = "ANALISE_MODAL", .rotulo = "",
          .pronto = radioSimNao(Painel, QStringLiteral("Análise Modal"), QStringLiteral("RG_AnaliseModal"), ds,
                           QStringLiteral("ANALISE_MODAL"))}},
    });
    SetVar({.nivel2 = "Tabela", .nivel3 = "Operação Modal", .paramRetorno1 = "@RET_ID_ANALISE_RESULTADO"});
    FormCreate();
}

void TFCadOperacaoAnaliseResultado::IncluirClick()
{
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("CONFRETAR")).setValue(QStringLiteral("S"));
    Qry->fieldByName(QStringLiteral("ANALISE_MODAL")).setValue(QStringLiteral("S"));
    Edit(QStringLiteral("DS_ANALISE_RESULTADO"))->setFocus();
}

void TFCadOperacaoAnaliseResultado::PesquisarClick()
{
    PesquisaPickerLocal(*this, QStringLiteral("Pesquisa de Operacões - Análise Resultado"),
                        QStringLiteral("OPERACAO_ANALISE_RESULTADO"),
                        QStringLiteral("ID_ANALISE_RESULTADO AS [ID], DS_ANALISE_RESULTADO AS [Descrição]"),
                        QStringLiteral("ID_ANALISE_RESULTADO, DS_ANALISE_RESULTADO"),
                        {QStringLiteral("ID"), QStringLiteral("Descrição")}, QStringLiteral("ID_ANALISE_RESULTADO"),
                        QStringLiteral("ID_ANALISE_RESULTADO"));
}
