/*
 * Lists the AWBs of a dataset handed in by the caller and returns the carrier and number of the
 * row chosen. The grid works on that dataset itself, so its current record is the selection that
 * BtnOkClick reads. The choice is kept for Escolha() and also written into the caller's edits
 * before the dialog is accepted. Dataset and edits are borrowed and must outlive the dialog.
 */
#include "manifests/tela/UFrmColetaAeroporto.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

TFrmColetaAeroporto::TFrmColetaAeroporto(QWidget* owner, korv::db::Dataset* awbs, QLineEdit* edtLoc, QLineEdit* edtGrupo)
    : korv::ui::DialogForm(owner), m_awbs(awbs), m_edtLoc(edtLoc), m_edtGrupo(edtGrupo)
{
    montaTela();
}

void TFrmColetaAeroporto::montaTela()
{
    setObjectName(QStringLiteral("FrmColetaAeroporto"));
    setWindowTitle(QStringLiteral("Coleta de AWB em aeroporto"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Selecione o AWB"), this));
    m_fonte = new korv::ui::DataSource(m_awbs, this);
    DBGrid = new korv::ui::DBGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setDataSource(m_fonte);
    DBGrid->setReadOnly(true);
    DBGrid->setRowSelect(true);
    DBGrid->setColumns({{.fieldName = "SIG_TRANSPORTADORA", .title = "Transp."},
                        {.fieldName = "AWB", .title = "AWB"},
                        {.fieldName = "SIG_ORIGEM", .title = "Origem"},
                        {.fieldName = "SIG_DESTINO", .title = "Destino"},
                        {.fieldName = "DATA_AWB", .title = "Emissão"}});
    layout->addWidget(DBGrid, 1);
    auto* botoes = new QHBoxLayout;
    BtnOk = new QPushButton(QStringLiteral("&OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancel = new QPushButton(QStringLiteral("&Cancela"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    botoes->addStretch();
    botoes->addWidget(BtnOk);
    botoes->addWidget(BtnCancel);
    layout->addLayout(botoes);
    AoClicar(BtnOk, this, [this] { BtnOkClick(); });
    AoClicar(BtnCancel, this, [this] { BtnCancelClick(); });
    // A double click takes the same path as OK, including its check for an empty list.
    DBGrid->onDblClick = [this] { DBGridDblClick(); };
}

void TFrmColetaAeroporto::DBGridDblClick()
{
    BtnOkClick();
}

void TFrmColetaAeroporto::BtnOkClick()
{
    // With a closed or empty dataset there is no row to read, so the click is ignored and the
    // dialog stays open until it is cancelled.
    if (!m_awbs->isActive() || m_awbs->isEmpty())
        return;
    const QString transportadora = m_awbs->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).asString().trimmed();
    const QString awb = m_awbs->fieldByName(QStringLiteral("AWB")).asString().trimmed();
    // Set on this path alone, so after a cancel Escolha() still holds no value.
    m_escolha = std::pair{transportadora, awb};
    // Either edit may be null; the caller then takes the choice from Escolha().
    if (m_edtGrupo)
        m_edtGrupo->setText(transportadora);
    if (m_edtLoc)
        m_edtLoc->setText(awb);
    accept();
}

void TFrmColetaAeroporto::BtnCancelClick()
{
    reject();
}
