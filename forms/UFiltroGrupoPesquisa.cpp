/*
 * Builds a label, an edit and a button in one row of a grid layout and turns the text of the edit
 * into a condition on the group code.
 */
#include "forms/UFiltroGrupoPesquisa.h"

#include <QGridLayout>
#include <QLabel>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqSimplesGrupoEmpresa.h"

TFiltroGrupoPesquisa::TFiltroGrupoPesquisa(QWidget* dono, QGridLayout* grade, int linha)
{
    grade->addWidget(new QLabel(QStringLiteral("Grupo"), dono), linha, 0);
    EdtGrupo = new QLineEdit(dono);
    EdtGrupo->setObjectName(QStringLiteral("EdtGrupo"));
    grade->addWidget(EdtGrupo, linha, 1);
    btnGrupo = new QToolButton(dono);
    btnGrupo->setObjectName(QStringLiteral("btnGrupo"));
    btnGrupo->setText(QStringLiteral("..."));
    grade->addWidget(btnGrupo, linha, 2, Qt::AlignLeft);
}

void TFiltroGrupoPesquisa::escolheGrupo()
{
    TFPesqSimplesGrupoEmpresa* grupo = nullptr;
    AbreFormulario(grupo, true);
    // The choice comes back in a global and replaces whatever the edit held.
    EdtGrupo->setText(RetornoPesquisa1);
}

QString TFiltroGrupoPesquisa::condicao() const
{
    const QString grupo = EdtGrupo->text().trimmed();
    if (grupo.isEmpty())
        return {};
    // The condition is built from the converted number, not from the typed text: " 012 " gives
    // cod_grupoempresa=12, while "12A" throws.
    bool numero = false;
    const int codigo = grupo.toInt(&numero);
    if (!numero)
        throw ValorPesquisaInvalido(QStringLiteral("Informe o código numérico do grupo empresa."));
    return QStringLiteral("cod_grupoempresa=%1").arg(codigo);
}
