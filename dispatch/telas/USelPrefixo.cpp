/*
 * Asks for a prefix in a small dialog with one combo box and hands the choice back through
 * RetornoPesquisa1, a register shared beyond this dialog. The constructor empties that register,
 * done() writes the shown entry into it on closing, and EscolhePrefixoNaTela fills the list, runs
 * the dialog and returns the text.
 */
#include "dispatch/telas/USelPrefixo.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "platform/ui/DialogHost.h"

TFSelPrefixo::TFSelPrefixo(QWidget* owner)
    : korv::ui::DialogForm(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FSelPrefixo"));
    setWindowTitle(QStringLiteral("Informe o Prefixo"));
    RetornoPesquisa1.clear();
    auto* layout = new QVBoxLayout(this);
    cbPrefixo = new QComboBox(this);
    cbPrefixo->setObjectName(QStringLiteral("cbPrefixo"));
    cbPrefixo->setEditable(false);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    layout->addWidget(cbPrefixo);
    layout->addWidget(btnOK, 0, Qt::AlignRight);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

// QDialog sends both accept() and reject() here, so this one override covers OK and Esc, and a
// cancelled dialog still yields the entry shown.
void TFSelPrefixo::done(int resultado)
{
    RetornoPesquisa1 = cbPrefixo->currentText();
    korv::ui::DialogForm::done(resultado);
}

QString EscolhePrefixoNaTela(QWidget* dono, const QStringList& entradas)
{
    TFSelPrefixo dialogo(dono);
    dialogo.cbPrefixo->addItems(entradas);
    // With no entries the index is -1, so the returned text is empty.
    dialogo.cbPrefixo->setCurrentIndex(entradas.isEmpty() ? -1 : 0);
    korv::ui::DialogHost::exec(dialogo);
    // A run answered without a click leaves the dialog as it was: the entry shown counts.
    RetornoPesquisa1 = dialogo.cbPrefixo->currentText();
    return RetornoPesquisa1;
}
