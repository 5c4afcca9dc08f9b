/*
 * Looks up drivers by CPF, name or nickname, and adds an active box and a company-group filter to
 * the base form. The base reaches the box through CaixaAtivo(), while the group is applied to the
 * result in AposPesquisa().
 */
#include "forms/UPesqSimplesMotorista.h"


TFPesqSimplesMotorista::TFPesqSimplesMotorista(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Motorista",
                             .tabela = "VIEW_PESQUISAMOTORISTA",
                             .rotulos = {"CPF", "Nome", "Apelido"},
                             .campos = "CPF,NOME,APELIDO",
                             .campoChave = "CPF",
                             .ordem = "CPF,NOME,APELIDO",
                             .retornos = {"CPF", "NOME"},
                             .grade = {{"CPF", "CPF"},
                                       {"NOME", "Nome"},
                                       {"APELIDO", "Apelido"},
                                       {"TELEFONE", "Telefone"},
                                       {"CONTATO", "Contato"}},
                             .contem = true,
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true,
                             .noTopo = false})
{
    // The box is created after the base constructor has run, so CaixaAtivo() has nothing valid to
    // give before this point.
    ckAtivo = new QCheckBox(QStringLiteral("&Ativo"), pnlPesquisa);
    ckAtivo->setObjectName(QStringLiteral("ckAtivo"));
    ckAtivo->setChecked(true);
    layoutEdits()->addWidget(ckAtivo, 1, 4);
    m_grupo = std::make_unique<TFiltroGrupoPesquisa>(pnlPesquisa, layoutEdits(), 2);
    // These two pointers are copies of the helper's own, kept for use from outside; m_grupo must
    // exist before they are read.
    EdtGrupo = m_grupo->EdtGrupo;
    btnGrupo = m_grupo->btnGrupo;
    connect(btnGrupo, &QToolButton::clicked, this, [this] { executa([this] { btnGrupoClick(); }); });
}

TFPesqSimplesMotorista::~TFPesqSimplesMotorista() = default;

void TFPesqSimplesMotorista::btnGrupoClick()
{
    m_grupo->escolheGrupo();
}

void TFPesqSimplesMotorista::AposPesquisa(bool primeira)
{
    // The opening search ends here without a group filter. Later searches pass on the group's
    // condition as it is at that moment, even if it is empty.
    if (primeira)
        return;
    FiltraResultado(m_grupo->condicao());
}
