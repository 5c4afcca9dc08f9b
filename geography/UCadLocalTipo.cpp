#include "geography/UCadLocalTipo.h"

#include <QGridLayout>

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

    DbEdt_Codigo = CriaDBEdit(Painel, ds, QStringLiteral("DbEdt_Codigo"), QStringLiteral("id_tp_local"));
    DbEdt_Descricao =
        CriaDBEdit(Painel, ds, QStringLiteral("DbEdt_Descricao"), QStringLiteral("ds_tp_local"));
    RG_Vinculo = new korv::ui::DBRadioGroup(QStringLiteral("Tipo de Vínculo"), Painel);
    RG_Vinculo->setObjectName(QStringLiteral("RG_Vinculo"));
    RG_Vinculo->setItems({QStringLiteral("Agente"), QStringLiteral("Cliente"), QStringLiteral("Filial")},
                         {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("F")});
    RG_Vinculo->bind(ds, QStringLiteral("cd_tp_local_vinculo"));

    auto* layout = new QGridLayout(Painel);
    layout->addWidget(CriaRotulo(Painel, QStringLiteral("Lbl_Codigo"), QStringLiteral("Código")), 0, 0);
    layout->addWidget(DbEdt_Codigo, 1, 0);
    layout->addWidget(CriaRotulo(Painel, QStringLiteral("Lbl_Descricao"), QStringLiteral("Descrição")), 0, 1);
    layout->addWidget(DbEdt_Descricao, 1, 1);
    layout->addWidget(RG_Vinculo, 0, 2, 3, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(3, 1);
    resize(560, 180);
}

void TFCadLocalTipo::PesquisarClick()
{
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
    GravaRetornoPickerLocal(*Qry, QStringLiteral("id_tp_local"), QString());
    TFCadModel::SairClick();
}
