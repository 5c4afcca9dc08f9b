/*
 * Keeps the list of road items linked to one service at one locality. Nothing is loaded until the
 * owner calls setParametros, which fixes the keys and opens the query. From then on the two
 * read-only edits carry the choice: either the row selected or the lookup fills them, and both
 * buttons read the item from the code edit. Each change goes through one database function and
 * then reloads the list through setParametros.
 */
#include "billing/tela/UCadCentroCustoServicoRodoviario.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"

// Builds the query without opening it, since the keys are still 0. The item table is a left join,
// so a linked item with no match in the road group still shows, with an empty description, and can
// be removed by its code.
TFCadCentroCustoServicoRodoviario::TFCadCentroCustoServicoRodoviario(korv::db::Connection* conexao, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FCadCentroCustoServicoRodoviario"));
    // The item's description comes from the items of the locality's own road group.
    Qry = new korv::db::Dataset(
        conexao,
        QStringLiteral("select r.id_cc_servico, r.id_cc_loc, r.id_servico_rod, i.ds_relatorio_item "
                       "from dbo.centro_de_custo_servico_rodoviario r "
                       "join dbo.centro_de_custo_localidade l on l.id_cc_loc = r.id_cc_loc "
                       "left join vev.tbdconfigrelitem i on i.id_grupo = l.id_grupo_rodoviario and i.id_item = r.id_servico_rod "
                       "where r.id_cc_servico = :s and r.id_cc_loc = :l order by i.ds_relatorio_item, r.id_servico_rod"),
        this);
    auto* grupo = new QGroupBox(QStringLiteral("Serviços Operação Rodoviária"), this);
    Grade = CriaGradeLista(grupo, QStringLiteral("GrdServicosRodoviarios"), Qry,
                           {{QStringLiteral("DS_RELATORIO_ITEM"), QStringLiteral("Serviço")},
                            {QStringLiteral("ID_SERVICO_ROD"), QStringLiteral("Cód.")},
                            {QStringLiteral("ID_CC_LOC"), QStringLiteral("Localidade")}});
    // Both edits are read-only: the code that altera sends comes from the lookup or from a row,
    // never from typing.
    EdtServico = new QLineEdit(grupo);
    EdtServico->setObjectName(QStringLiteral("EdtServico"));
    EdtServico->setReadOnly(true);
    EdtCodigo = new QLineEdit(grupo);
    EdtCodigo->setObjectName(QStringLiteral("EdtCodigo"));
    EdtCodigo->setReadOnly(true);
    EdtCodigo->setMaximumWidth(80);
    SB_PesqServico = new QToolButton(grupo);
    SB_PesqServico->setObjectName(QStringLiteral("SB_PesqServico"));
    SB_PesqServico->setText(QStringLiteral("..."));
    BtnInclui = new QPushButton(QStringLiteral("+"), grupo);
    BtnInclui->setObjectName(QStringLiteral("BtnInclui"));
    BtnExclui = new QPushButton(QStringLiteral("-"), grupo);
    BtnExclui->setObjectName(QStringLiteral("BtnExclui"));

    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Serviço"), grupo));
    linha->addWidget(EdtServico, 1);
    linha->addWidget(SB_PesqServico);
    linha->addWidget(new QLabel(QStringLiteral("Cód."), grupo));
    linha->addWidget(EdtCodigo);
    linha->addWidget(BtnInclui);
    linha->addWidget(BtnExclui);
    auto* layoutGrupo = new QVBoxLayout(grupo);
    layoutGrupo->addLayout(linha);
    layoutGrupo->addWidget(Grade, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grupo);

    AoClicar(SB_PesqServico, this, [this] { SB_PesqServicoClick(); });
    AoClicar(BtnInclui, this, [this] { BtnIncluiClick(); });
    AoClicar(BtnExclui, this, [this] { BtnExcluiClick(); });
    // Moving to another row overwrites the edits, so an item picked but not yet added is replaced
    // by the row's own.
    connect(Qry, &korv::db::Dataset::scrolled, this, [this] { mostraAtual(); });
}

// The group is not a query parameter, as the SQL takes it from the locality. It is kept only to
// filter the lookup.
void TFCadCentroCustoServicoRodoviario::setParametros(int servico, int localidade, int grupo)
{
    m_servico = servico;
    m_localidade = localidade;
    m_grupo = grupo;
    // Closed first so that open() runs with the new keys. The values are given by position:
    // service for :s, then locality for :l.
    Qry->close();
    Qry->setParamValues({servico, localidade});
    Qry->open();
    mostraAtual();
}

// "Pesquisa de Grupos": the report items of the locality's road group.
void TFCadCentroCustoServicoRodoviario::SB_PesqServicoClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Grupos");
    pesquisa.config.tabela = QStringLiteral("vev.tbdconfigrelitem");
    pesquisa.config.colunas = QStringLiteral("ID_GRUPO, ID_ITEM, DS_RELATORIO_ITEM");
    pesquisa.config.campos = QStringLiteral("ID_ITEM,DS_RELATORIO_ITEM");
    pesquisa.config.campoChave = QStringLiteral("ID_ITEM");
    pesquisa.config.camposFiltro = {QStringLiteral("ID_GRUPO"), {}, {}};
    pesquisa.config.ordem = QStringLiteral("ID_ITEM");
    pesquisa.config.mostraFiltros = true;
    // The order here decides where each value comes back: group in RetornoPesquisa1, item in
    // RetornoPesquisa2 and description in RetornoPesquisa3, as read below.
    pesquisa.config.retornos = {QStringLiteral("ID_GRUPO"), QStringLiteral("ID_ITEM"), QStringLiteral("DS_RELATORIO_ITEM")};
    pesquisa.rotulos = {QStringLiteral("Código"), QStringLiteral("Descrição")};
    pesquisa.ocultaFiltro1 = false;
    pesquisa.rotuloFiltro1 = QStringLiteral("Grupo");
    pesquisa.valorFiltro1 = QString::number(m_grupo);
    // A blank result means nothing was chosen. Both edits are then emptied, and the buttons do
    // nothing until an item is chosen again.
    const bool escolhido = !AbrePesquisaConfiguravel(this, pesquisa).trimmed().isEmpty();
    EdtServico->setText(escolhido ? RetornoPesquisa3.trimmed() : QString());
    EdtCodigo->setText(escolhido ? RetornoPesquisa2.trimmed() : QString());
}

void TFCadCentroCustoServicoRodoviario::BtnIncluiClick()
{
    altera("I");
}

void TFCadCentroCustoServicoRodoviario::BtnExcluiClick()
{
    altera("E");
}

// Shared by both buttons: "I" adds the item in the code edit, "E" removes it.
void TFCadCentroCustoServicoRodoviario::altera(const char* tipo)
{
    bool numero = false;
    // An empty edit fails the conversion and ends here, while "12" gives item 12. The flag is
    // needed because a failed toInt also returns 0.
    const int item = EdtCodigo->text().trimmed().toInt(&numero);
    if (!numero || !Qry->isActive())
        return;
    Qry->connection()->execute(QStringLiteral("select dbo.stored_iae_centro_de_custo_servico_rodoviario(:t, :s, :l, :i)"),
                               {QString::fromLatin1(tipo), m_servico, m_localidade, item});
    // Reopens with the same keys so that the list shows what the database now holds.
    setParametros(m_servico, m_localidade, m_grupo);
}

// The edits follow the row selected.
void TFCadCentroCustoServicoRodoviario::mostraAtual()
{
    // Without a current row there is nothing to copy, so the edits are left as they are.
    if (!Qry->isActive() || Qry->isEmpty())
        return;
    EdtServico->setText(Qry->fieldByName(QStringLiteral("DS_RELATORIO_ITEM")).asString());
    EdtCodigo->setText(Qry->fieldByName(QStringLiteral("ID_SERVICO_ROD")).asString());
}
