/*
 * Configures the base search form for vehicles and adds an active check box and a group filter to
 * its panel. The base reaches the check box through CaixaAtivo, while the group's condition is
 * applied to the rows after a search, in AposPesquisa.
 */
#include "forms/UPesqSimplesVeiculo.h"

TFPesqSimplesVeiculo::TFPesqSimplesVeiculo(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Veículo",
                             .tabela = "VIEW_PESQUISAVEICULO",
                             .rotulos = {"Placa", "Nome"},
                             .campos = "PLACA,NOME",
                             .campoChave = "PLACA",
                             .ordem = "PLACA,NOME",
                             .retornos = {"PLACA", "NOME"},
                             .grade = {{"PLACA", "Placa"},
                                       {"NOME", "Nome"},
                                       {"DESCMODVEICULO", "Modelo"},
                                       {"DESCIDADE", "Cidade da Placa"}},
                             .contem = true,
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true,
                             .noTopo = false})
{
    ckAtivo = new QCheckBox(QStringLiteral("&Ativo"), pnlPesquisa);
    ckAtivo->setObjectName(QStringLiteral("ckAtivo"));
    ckAtivo->setChecked(true);
    layoutEdits()->addWidget(ckAtivo, 1, 4);
    // The filter object holds the group edit and button; EdtGrupo and btnGrupo only point at them,
    // so m_grupo must be filled first.
    m_grupo = std::make_unique<TFiltroGrupoPesquisa>(pnlPesquisa, layoutEdits(), 2);
    EdtGrupo = m_grupo->EdtGrupo;
    btnGrupo = m_grupo->btnGrupo;
    connect(btnGrupo, &QToolButton::clicked, this, [this] { executa([this] { btnGrupoClick(); }); });
}

TFPesqSimplesVeiculo::~TFPesqSimplesVeiculo() = default;

void TFPesqSimplesVeiculo::btnGrupoClick()
{
    m_grupo->escolheGrupo();
}

void TFPesqSimplesVeiculo::AposPesquisa(bool primeira)
{
    // The first search keeps its rows whatever the group; later ones are narrowed by the group's
    // condition at that time.
    if (primeira)
        return;
    FiltraResultado(m_grupo->condicao());
}
