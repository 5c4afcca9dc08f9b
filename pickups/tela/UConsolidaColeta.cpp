/*
 * Shows the caller's dataset of collection orders in a grid and leaves the answer in Escolha, to
 * be read once the dialog has closed. Both buttons end in accept(), so the dialog result does not
 * tell them apart: a filled Escolha means edit that order, an empty one means none was chosen. The
 * dataset stays the caller's, and the chosen order is whatever record it is positioned on.
 */
#include "pickups/tela/UConsolidaColeta.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "forms/UFuncoesTela.h"

TFConsolidaColeta::TFConsolidaColeta(QWidget* owner, korv::db::Dataset& ordens)
    : korv::ui::DialogForm(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TFConsolidaColeta"));
    // Escolha lives in this object, so closing must not destroy it before the answer is read.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Consolidação de Ordens de Coleta"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Ordens de Coletas já Cadastradas"), this));
    m_fonte = new korv::ui::DataSource(&ordens, this);
    DBGridOrdens = CriaGradeLista(this, QStringLiteral("DBGridOrdens"), m_fonte,
                                  {{QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("Grupo")},
                                   {QStringLiteral("NUMERO_COLETA"), QStringLiteral("Coleta")},
                                   {QStringLiteral("SOLICITANTE"), QStringLiteral("Solicitante")},
                                   {QStringLiteral("CONTATO"), QStringLiteral("Contato")},
                                   {QStringLiteral("DATA_HORA_EMISSAO"), QStringLiteral("Incluído em")},
                                   {QStringLiteral("USUARIO"), QStringLiteral("Incluído por")}});
    layout->addWidget(DBGridOrdens);
    auto* botoes = new QHBoxLayout;
    BtnEditar = new QPushButton(QStringLiteral("Editar Coleta"), this);
    BtnEditar->setObjectName(QStringLiteral("BtnEditar"));
    BtnIncluir = new QPushButton(QStringLiteral("Incluir Nova"), this);
    BtnIncluir->setObjectName(QStringLiteral("BtnIncluir"));
    botoes->addWidget(BtnEditar);
    botoes->addWidget(BtnIncluir);
    layout->addLayout(botoes);
    connect(BtnEditar, &QPushButton::clicked, this, [this] { BtnEditarClick(); });
    connect(BtnIncluir, &QPushButton::clicked, this, [this] { BtnIncluirClick(); });
}

TFConsolidaColeta::~TFConsolidaColeta()
{
    // m_fonte is a child that QObject frees only after this body, so it lets go of the caller's
    // dataset first.
    m_fonte->setDataset(nullptr);
}

void TFConsolidaColeta::BtnEditarClick()
{
    korv::db::Dataset& ordens = *m_fonte->dataset();
    // With no rows there is no key to read: Escolha keeps its value and the dialog still accepts.
    if (!ordens.isEmpty())
        Escolha = ChaveColeta{ordens.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
                              ordens.fieldByName(QStringLiteral("NUMERO_COLETA")).asInteger()};
    accept();
}

void TFConsolidaColeta::BtnIncluirClick()
{
    // Drops any earlier choice, since accept() alone would not say "none".
    Escolha.reset();
    accept();
}
