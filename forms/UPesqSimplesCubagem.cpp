/*
 * Looks up standard boxes, narrowing the rows to one client group when CondicaoPesquisa holds one.
 * That shared text is read when the form is shown, for the caption, and again after each search,
 * for the filter, so it has to keep its value while the form is in use. The chosen row then goes
 * back through the shared RetornoPesquisa values.
 */
#include "forms/UPesqSimplesCubagem.h"

#include "FuncaoGlobal/UGlobais.h"

// SIG_GRUPOCLIENTE is returned and filtered on but is no grid column, so the view must supply it
// all the same.
TFPesqSimplesCubagem::TFPesqSimplesCubagem(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = QStringLiteral("Pesquisa de Padrão Cubagem"),
                             .tabela = QStringLiteral("VIEW_PESQUISACUBAGEM"),
                             .rotulos = {QStringLiteral("Sigla"), QStringLiteral("Descrição")},
                             .campos = QStringLiteral("SIGLA,DESCRICAO"),
                             .campoChave = QStringLiteral("SIGLA"),
                             .ordem = QStringLiteral("SIGLA"),
                             .retornos = {QStringLiteral("SIG_GRUPOCLIENTE"), QStringLiteral("SIGLA")},
                             .grade = {{QStringLiteral("SIGLA"), QStringLiteral("Sigla")},
                                       {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
                                       {QStringLiteral("COMPRIM"), QStringLiteral("Compr.")},
                                       {QStringLiteral("ALTURA"), QStringLiteral("Altura")},
                                       {QStringLiteral("LARGURA"), QStringLiteral("Largura")}},
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa})
{
}

// The group whose boxes are listed stands centred in the place of the third filter's caption.
void TFPesqSimplesCubagem::FormShow()
{
    // Two captions are configured, which leaves the third label free for the group.
    QLabel* grupo = RotuloEdit(3);
    grupo->setText(CondicaoPesquisa.trimmed());
    grupo->setAlignment(Qt::AlignCenter);
    grupo->setVisible(!CondicaoPesquisa.trimmed().isEmpty());
    TFPesqSimples::FormShow();
}

void TFPesqSimplesCubagem::AposPesquisa(bool /*primeira*/)
{
    // The text is put into the expression as it stands, so it must arrive already quoted: 'ABC'
    // gives SIG_GRUPOCLIENTE = 'ABC'. Blank text gives an empty filter.
    const QString grupo = CondicaoPesquisa.trimmed();
    FiltraResultado(grupo.isEmpty() ? QString() : QStringLiteral("SIG_GRUPOCLIENTE = ") + grupo);
}

void TFPesqSimplesCubagem::PreencheRetornos(bool duploClique)
{
    TFPesqSimples::PreencheRetornos(duploClique);
    // Two values are returned here; clearing the third keeps a caller from reading one left by an
    // earlier lookup.
    RetornoPesquisa3.clear();
}
