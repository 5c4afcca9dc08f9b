/*
 * Looks up operational staff by registration number, name, nickname or CPF, then narrows the rows
 * in AposPesquisa() by active state and company group. The inactive flag is read after each
 * search, so a caller must set it before the form searches for it to affect that search.
 */
#include "forms/UPesqSimplesOperador.h"

TFPesqSimplesOperador::TFPesqSimplesOperador(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Operador",
                             .tabela = "VIEW_PESQUISAOPERADOR",
                             .rotulos = {"Matrícula", "Nome", "Apelido", "CPF"},
                             .campos = "MATRICULA,NOME,APELIDO,CPF",
                             .campoChave = "MATRICULA",
                             .ordem = "MATRICULA,NOME,APELIDO,CPF",
                             .retornos = {"MATRICULA", "NOME", "ID_OPERADOR"},
                             .grade = {{"COD_GRUPOEMPRESA", "Grupo"},
                                       {"MATRICULA", "Matrícula"},
                                       {"NOME", "Nome"},
                                       {"APELIDO", "Apelido"},
                                       {"CPF", "CPF"}},
                             .contem = true,
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true,
                             .noTopo = false})
{
    // The helper has to be built first, because the two public pointers and the click connection
    // below are taken from it.
    m_grupo = std::make_unique<TFiltroGrupoPesquisa>(pnlPesquisa, layoutEdits(), 4);
    EdtGrupo = m_grupo->EdtGrupo;
    btnGrupo = m_grupo->btnGrupo;
    connect(btnGrupo, &QToolButton::clicked, this, [this] { executa([this] { btnGrupoClick(); }); });
}

TFPesqSimplesOperador::~TFPesqSimplesOperador() = default;

void TFPesqSimplesOperador::btnGrupoClick()
{
    m_grupo->escolheGrupo();
}

// Inactive operators stay hidden after the opening search as after every Localizar.
void TFPesqSimplesOperador::AposPesquisa(bool primeira)
{
    QStringList condicoes;
    if (!m_exibeInativos)
        condicoes << QStringLiteral("INATIVO=0");
    // A group counts from the second search on, whereas the inactive condition above applies to
    // the first one too.
    if (!primeira) {
        const QString grupo = m_grupo->condicao();
        if (!grupo.isEmpty())
            condicoes << grupo;
    }
    // With two conditions each gets parentheses, so an OR inside one cannot escape the AND:
    // INATIVO=0 and a group condition g become (INATIVO=0) AND (g). A single condition goes as it
    // is, and none gives an empty filter.
    if (condicoes.size() > 1) {
        for (QString& condicao : condicoes)
            condicao = QLatin1Char('(') + condicao + QLatin1Char(')');
    }
    FiltraResultado(condicoes.join(QStringLiteral(" AND ")));
}
