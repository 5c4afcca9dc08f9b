/*
 * Edits one commission type on the base registration screen and shows the log of its changes below
 * the fields. The constructor gives the base its select, procedure, fields and menu place, then
 * calls FormCreate. Searching, saving and deleting each end in abreLog, which keeps the log on the
 * same type as the record.
 */
#include "payables/tela/UCadComissaoTipo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "payables/tela/UPesqTipoComissao.h"

TFCadComissaoTipo::TFCadComissaoTipo(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadComissaoTipo"));
    setWindowTitle(QStringLiteral("Cadastro de Tipo de Comissão"));
    Qry->setSql(QStringLiteral("select id_comissaotipo, ds_comissaotipo, vl_comissaomax, vl_comissaopercterceiro "
                               "  from dbo.agente_comissao_tipo where id_comissaotipo = :id"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_AGENTE_COMISSAO_TIPO"));
    // Each inner list is one row of the form. The code is read-only and only the description is
    // mandatory.
    DeclaraCampos({{{.campo = "ID_COMISSAOTIPO", .rotulo = "Código", .tipo = TipoCampo::Leitura, .largura = 6},
                    {.campo = "DS_COMISSAOTIPO", .rotulo = "Descrição", .obrigatorio = true, .colunas = 3}},
                   {{.campo = "VL_COMISSAOMAX", .rotulo = "Vl.Máximo", .tipo = TipoCampo::Numero, .largura = 12},
                    {.campo = "VL_COMISSAOPERCTERCEIRO", .rotulo = "P.C.T.", .tipo = TipoCampo::Numero, .largura = 8}}});
    auto* caixa = new QGroupBox(QStringLiteral("Alterações"), Painel);
    caixa->setObjectName(QStringLiteral("GB_Alteracoes"));
    auto* layout = new QVBoxLayout(caixa);
    QryLog = new korv::db::Dataset(FDMDataBase->ADODatabase,
                                   QStringLiteral("select dt_hora, ds_usuario, ds_comissaotipo, vl_comissaomax "
                                                  "  from dbo.agente_comissao_tipo_log where id_comissaotipo = :id "
                                                  " order by id_seq desc"),
                                   this);
    QryLog->setObjectName(QStringLiteral("QryLog"));
    GrdLog = CriaGradeLista(caixa, QStringLiteral("GrdLog"), QryLog,
                            {{.fieldName = "DT_HORA", .title = "Data/Hora"},
                             {.fieldName = "DS_USUARIO", .title = "Responsável"},
                             {.fieldName = "DS_COMISSAOTIPO", .title = "Descrição"},
                             {.fieldName = "VL_COMISSAOMAX", .title = "Vl.Máximo"}});
    layout->addWidget(GrdLog);
    // The box goes on the first free row under the declared fields and spans all their columns, so
    // DeclaraCampos has to run before it.
    if (auto* grade = qobject_cast<QGridLayout*>(Painel->layout()))
        grade->addWidget(caixa, grade->rowCount(), 0, 1, grade->columnCount());
    // The menu item's place gives the rights.
    SetVar({.nivel2 = "PAGOP",
            .nivel3 = "Comissão",
            .nivel4 = "Tipos de Comissão",
            .paramRetorno1 = "@ret_id_Comissao_Tipo"});
    // FormCreate comes after the SQL, the fields and SetVar, since it starts the base screen from
    // what they set.
    FormCreate();
}

// The log is closed, given the code of the current record and opened again. A record without a
// code yields 0 through toInt.
void TFCadComissaoTipo::abreLog()
{
    QryLog->close();
    QryLog->setParamValues({CampoAtual(*Qry, QStringLiteral("ID_COMISSAOTIPO")).toInt()});
    QryLog->open();
    // The grid is switched on explicitly, so that the log can be scrolled whatever state the base
    // left its controls in.
    GrdLog->setEnabled(true);
}

void TFCadComissaoTipo::PesquisarClick()
{
    const auto tipo = EscolheTipoComissao(this);
    // Leaving the choice without a type opens key 0 instead of keeping the former type on screen.
    Editor().abrePorChaves({tipo ? tipo->first : QStringLiteral("0")});
    abreLog();
    Botoes();
}

void TFCadComissaoTipo::GravarClick()
{
    // The base saves first; a log read before it would lack the change just made.
    TFCadModel::GravarClick();
    abreLog();
}

void TFCadComissaoTipo::ExcluirClick()
{
    TFCadModel::ExcluirClick();
    abreLog();
}
