/*
 * Builds a dialog with one label and one edit per required datum, and on OK copies the texts back
 * into the caller's list. The edits are kept in the order of that list, so position i ties an edit
 * to its datum. The list is held by reference: it must outlive the dialog and keep its order and
 * size while it is open. Until OK is pressed it stays as it was.
 */
#include "tracking/UCadRegistroOcorrenciaDadosRequeridos.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "forms/UFuncoesTela.h"

TFCadRegistroOcorrenciaDadosRequeridos::TFCadRegistroOcorrenciaDadosRequeridos(QList<DadoRequerido>& dados, bool resolvendo,
                                                                               QWidget* parent)
    : korv::ui::DialogForm(parent), m_dados(dados)
{
    setObjectName(QStringLiteral("FCadRegistroOcorrenciaDadosRequeridos"));
    setWindowTitle(QStringLiteral("Dados Requeridos"));
    auto* layout = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Informe os dados requeridos para a ocorrência:"), this);
    grupo->setObjectName(QStringLiteral("GbDados"));
    auto* grade = new QGridLayout(grupo);
    for (int i = 0; i < m_dados.size(); ++i) {
        const DadoRequerido& d = m_dados[i];
        auto* rotulo = new QLabel(d.descricao, grupo);
        rotulo->setObjectName(QStringLiteral("LblDado%1").arg(i + 1));
        rotulo->setStyleSheet(d.seAplica(resolvendo) ? QStringLiteral("color: maroon") : QStringLiteral("color: navy"));
        auto* edit = new QLineEdit(d.valor, grupo);
        edit->setObjectName(QStringLiteral("EdtDado%1").arg(i + 1));
        edit->setMaxLength(255);
        edit->setMinimumWidth(260);
        grade->addWidget(rotulo, i, 0);
        grade->addWidget(edit, i, 1);
        Edits << edit;
    }
    auto* rolagem = new QScrollArea(this);
    rolagem->setWidget(grupo);
    rolagem->setWidgetResizable(true);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wide enough for every datum and tall enough for five; more scroll.
    constexpr int kVisiveis = 5;
    // The hint grows with the rows, so it is cut in proportion: 8 data with a hint of 400 give 400
    // * 5 / 8 = 250. An empty list takes the first branch and does not reach the division.
    const int altura = m_dados.size() <= kVisiveis
                           ? grupo->sizeHint().height()
                           : grupo->sizeHint().height() * kVisiveis / int(m_dados.size());
    // The horizontal bar is off, so the width must leave room for the vertical one.
    rolagem->setMinimumSize(grupo->sizeHint().width() + rolagem->verticalScrollBar()->sizeHint().width()
                                + 2 * rolagem->frameWidth(),
                            altura + 2 * rolagem->frameWidth());
    if (m_dados.size() > kVisiveis)
        rolagem->setMaximumHeight(rolagem->minimumHeight());
    layout->addWidget(rolagem);
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    layout->addWidget(BtnOk);
    AoClicar(BtnOk, this, [this] { BtnOkClick(); });
}

void TFCadRegistroOcorrenciaDadosRequeridos::BtnOkClick()
{
    // A text of blanks goes back empty, and is accepted even for a maroon datum.
    for (int i = 0; i < Edits.size() && i < m_dados.size(); ++i)
        m_dados[i].valor = Edits[i]->text().trimmed();
    accept();
}
