/*
 * Asks for one date in a small modal-style window and hands the text back through the global
 * RetornoPesquisa1, which the caller reads after the dialog ends.
 */
#include "billing/tela/UCadServicoClienteInativarServico.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"

TFCadServicoClienteInativarServico::TFCadServicoClienteInativarServico(QWidget* owner)
    : korv::ui::DialogForm(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FCadServicoClienteInativarServico"));
    setWindowTitle(QStringLiteral("Inativar serviço"));
    // Clearing it first keeps a value left by an earlier search from being taken for a date when
    // the dialog ends without OK.
    RetornoPesquisa1.clear();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Data de encerramento:"), this));
    EdtDataEncerramento = new QLineEdit(this);
    EdtDataEncerramento->setObjectName(QStringLiteral("EdtDataEncerramento"));
    layout->addWidget(EdtDataEncerramento);
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    layout->addWidget(BtnOk);
    AoClicar(BtnOk, this, [this] { BtnOkClick(); });
}

void TFCadServicoClienteInativarServico::BtnOkClick()
{
    // Stored before accept, so the text is in place when the caller resumes. It goes out as typed,
    // with no parsing here.
    RetornoPesquisa1 = EdtDataEncerramento->text();
    accept();
}
