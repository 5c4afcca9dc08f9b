/*
 * Configures the generic search screen for operators and adds a company group filter to it. The
 * base class receives the view, the fields and the return columns; this class creates the group
 * filter and hands its condition over after a search. Group and registration number are returned
 * together because the list of responsible operators identifies an operator by both.
 */
#include "geography/UPesqSimplesExpedidor.h"

TFPesqSimplesExpedidor::TFPesqSimplesExpedidor(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Expedidor",
                             .tabela = "VIEW_PESQUISAEXPEDIDOR",
                             .rotulos = {"Matrícula", "Nome", "Apelido"},
                             .campos = "MATRICULA,NOME,APELIDO",
                             .campoChave = "MATRICULA",
                             .ordem = "NOME",
                             .retornos = {"COD_GRUPOEMPRESA", "MATRICULA", ""},
                             .grade = {{"COD_GRUPOEMPRESA", "Grupo"},
                                       {"MATRICULA", "Matrícula"},
                                       {"NOME", "Nome"},
                                       {"APELIDO", "Apelido"}},
                             .contem = false,
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true})
{
    // The filter object owns the group logic; EdtGrupo and btnGrupo are only copies of its
    // pointers, so they must be taken after it is created.
    m_grupo = std::make_unique<TFiltroGrupoPesquisa>(pnlPesquisa, layoutEdits(), 3);
    EdtGrupo = m_grupo->EdtGrupo;
    btnGrupo = m_grupo->btnGrupo;
    connect(btnGrupo, &QToolButton::clicked, this, [this] { executa([this] { btnGrupoClick(); }); });
}

TFPesqSimplesExpedidor::~TFPesqSimplesExpedidor() = default;

void TFPesqSimplesExpedidor::btnGrupoClick()
{
    m_grupo->escolheGrupo();
}

// The group filters only the searches of Localizar, never the opening one.
void TFPesqSimplesExpedidor::AposPesquisa(bool primeira)
{
    // The condition is read at each search, so a group typed afterwards counts only from the next
    // one.
    FiltraResultado(primeira ? QString() : m_grupo->condicao());
}
