/*
 * Puts a message, a read-only grid and an OK button in one dialog, with the grid fed from the
 * caller's dataset through a data source that the dialog creates. The dataset itself is not opened
 * here.
 */
#include "forms/UListaGeral.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "FuncaoGlobal/UFuncoes.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

TFListaGeral::TFListaGeral(QWidget* owner, const QString& mensagem, korv::db::Dataset* dataset)
    : korv::ui::DialogForm(owner)
{
    // CriaListaGeral hands the window out in a unique_ptr, so Qt must not delete it on closing as
    // well.
    setAttribute(Qt::WA_DeleteOnClose, false);
    ds = new korv::ui::DataSource(dataset, this);
    ds->setObjectName(QStringLiteral("ds"));
    // The grid takes ds inside montaTela, so ds is created before it; the label exists only after
    // it, so the text comes last.
    montaTela();
    pnMsg->setText(mensagem);
}

std::unique_ptr<TFListaGeral> TFListaGeral::CriaListaGeral(QWidget* owner, const QString& mensagem,
                                                           korv::db::Dataset* dataset)
{
    return std::make_unique<TFListaGeral>(owner, mensagem, dataset);
}

void TFListaGeral::montaTela()
{
    setObjectName(QStringLiteral("FListaGeral"));
    auto* layout = new QVBoxLayout(this);
    pnMsg = new QLabel(this);
    pnMsg->setObjectName(QStringLiteral("pnMsg"));
    pnMsg->setAlignment(Qt::AlignCenter);
    pnMsg->setWordWrap(true);
    pnMsg->setStyleSheet(QStringLiteral("font-weight: bold; color: maroon;"));
    layout->addWidget(pnMsg);
    DBGrid1 = new korv::ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(ds);
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    DBGrid1->setMinimumSize(520, 260);
    layout->addWidget(DBGrid1, 1);
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    layout->addWidget(BtnOk, 0, Qt::AlignCenter);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);

    MantemNoTopo(this);
    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        // The size has to be settled before centring: a window 600 wide on an area 1920 wide from
        // 0 starts at x = 660.
        adjustSize();
        move(tela->availableGeometry().center() - rect().center());
    }
}
