#include "geography/UCadLocal.h"

#include <QGridLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "geography/UCadLocalTipo.h"
#include "forms/UFuncoesTela.h"

void GravaRetornoPickerLocal(const korv::db::Dataset& query, const QString& campoChave,
                             const QString& campoDescricao)
{
    const bool comLinha = query.state() == korv::db::DatasetState::Browse && !query.isEmpty();
    RetornoPesquisa4 = comLinha ? query.fieldByName(campoChave).asString() : QString();
    if (!campoDescricao.isEmpty())
        RetornoPesquisa5 = comLinha ? query.fieldByName(campoDescricao).asString() : QString();
}

void PesquisaPickerLocal(TFCadModel& tela, const QString& titulo, const QString& tabela,
                         const QString& colunas, const QString& campos, const QStringList& rotulos,
                         const QString& chave, const QString& ordem)
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = titulo;
    pesquisa.config.tabela = tabela;
    pesquisa.config.colunas = colunas;
    pesquisa.config.campos = campos;
    pesquisa.config.campoChave = chave;
    pesquisa.config.ordem = ordem;
    pesquisa.config.retornos[0] = QStringLiteral("Código");
    pesquisa.rotulos = rotulos;
    const QString codigo = AbrePesquisaConfiguravel(&tela, pesquisa);
    if (!codigo.isEmpty())
        AbreTabelaSimplesPorChave(*tela.Qry, tela.ds, codigo);
    tela.Botoes();
}

TFCadLocal::TFCadLocal(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Cadastro", .nivel3 = "Intervalo de NDs", .paramRetorno1 = "@ret_id_local", .tipoMotivo = 0});
    FormCreate();
}

void TFCadLocal::montaTela()
{
    setObjectName(QStringLiteral("FCadLocal"));
    setWindowTitle(QStringLiteral("Cadastro de Local [ Estoque ] "));
    Qry->setSql(
        QStringLiteral("select id_local, ds_local, id_tp_local from dbo.local where id_local = :id_local"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_LOCAL"));

    DbEdt_Codigo = CriaDBEdit(Painel, ds, QStringLiteral("DbEdt_Codigo"), QStringLiteral("ID_LOCAL"));
    DbEdt_Codigo->setReadOnlyField(true);
    DbEdt_Descricao = CriaDBEdit(Painel, ds, QStringLiteral("DbEdt_Descricao"), QStringLiteral("DS_LOCAL"));
    DbEdt_Tipo = CriaDBEdit(Painel, ds, QStringLiteral("DbEdt_Tipo"), QStringLiteral("ID_TP_LOCAL"));
    DbEdt_Tipo->setReadOnlyField(true);
    Bit_Tipo = new QPushButton(QStringLiteral("..."), Painel);
    Bit_Tipo->setObjectName(QStringLiteral("Bit_Tipo"));
    AoClicar(Bit_Tipo, this, [this] { Bit_TipoClick(); });

    auto* layout = new QGridLayout(Painel);
    layout->addWidget(CriaRotulo(Painel, QStringLiteral("Lbl_Codigo"), QStringLiteral("Código")), 0, 0);
    layout->addWidget(DbEdt_Codigo, 1, 0);
    layout->addWidget(CriaRotulo(Painel, QStringLiteral("Lbl_Descricao"), QStringLiteral("Descrição")), 0, 1);
    layout->addWidget(DbEdt_Descricao, 1, 1);
    layout->addWidget(CriaRotulo(Painel, QStringLiteral("Lbl_Tipo"), QStringLiteral("Tipo")), 0, 2);
    layout->addWidget(DbEdt_Tipo, 1, 2);
    layout->addWidget(Bit_Tipo, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);
    resize(560, 140);
}

void TFCadLocal::PesquisarClick()
{
    PesquisaPickerLocal(
        *this, QStringLiteral("Pesquisa de Local [ Estoque ]"), QStringLiteral("LOCAL"),
        QStringLiteral("ID_LOCAL AS [Código], ds_Local as [Descrição], id_tp_Local as [Tipo]"),
        QStringLiteral("id_local, ds_local, id_tp_local"),
        {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Tipoo")},
        QStringLiteral("id_local"), QStringLiteral("ds_local"));
}

void TFCadLocal::SairClick()
{
    GravaRetornoPickerLocal(*Qry, QStringLiteral("ID_LOCAL"), QStringLiteral("DS_LOCAL"));
    TFCadModel::SairClick();
}

void TFCadLocal::Bit_TipoClick()
{
    RetornoPesquisa5.clear();
    RetornoPesquisa4.clear();
    auto* tipos = new TFCadLocalTipo(this);
    MostraFormulario(tipos, true);
    if (!RetornoPesquisa4.isEmpty())
        GravaRetorno(*Qry, QStringLiteral("ID_TP_LOCAL"), RetornoPesquisa4);
}
