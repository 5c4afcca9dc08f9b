/*
 * Asks which outputs of a pre-invoice to print and hands the answer back as an optional pair of
 * flags. EscolhePreFatura runs the dialog; each toggle re-evaluates the print button, and its
 * click stores both flags before closing.
 */
#include "billing/tela/UImprimePreFatura.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/UFuncoesTela.h"
#include "platform/ui/DialogHost.h"

TfImprimePreFatura::TfImprimePreFatura(QWidget* owner)
    : korv::ui::DialogForm(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint)
{
    montaTela();
}

void TfImprimePreFatura::montaTela()
{
    setObjectName(QStringLiteral("fImprimePreFatura"));
    setWindowTitle(QStringLiteral("Pré-Fatura"));
    auto* layout = new QVBoxLayout(this);
    auto* opcao = new QGroupBox(QStringLiteral("Opção"), this);
    auto* opcoes = new QVBoxLayout(opcao);
    CkPlanilha = new QCheckBox(QStringLiteral("Planilha"), opcao);
    CkPlanilha->setObjectName(QStringLiteral("CkPlanilha"));
    CkFatura = new QCheckBox(QStringLiteral("Fatura"), opcao);
    CkFatura->setObjectName(QStringLiteral("CkFatura"));
    opcoes->addWidget(CkPlanilha);
    opcoes->addWidget(CkFatura);
    layout->addWidget(opcao);
    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    layout->addWidget(BtnImprimir);
    for (QCheckBox* caixa : {CkPlanilha, CkFatura})
        connect(caixa, &QCheckBox::toggled, this, [this] { habilitaImprimir(); });
    AoClicar(BtnImprimir, this, [this] { BtnImprimirClick(); });
    // Must come after BtnImprimir is created, since it dereferences it; with both boxes still
    // clear, the button starts disabled.
    habilitaImprimir();
}

void TfImprimePreFatura::habilitaImprimir()
{
    BtnImprimir->setEnabled(CkPlanilha->isChecked() || CkFatura->isChecked());
}

void TfImprimePreFatura::BtnImprimirClick()
{
    // Filled by position: sheet first, invoice second. With just "Fatura" ticked it holds {false,
    // true}.
    m_escolha = EscolhaPreFatura{CkPlanilha->isChecked(), CkFatura->isChecked()};
    accept();
}

std::optional<EscolhaPreFatura> EscolhePreFatura(QWidget* dono)
{
    // The dialog lives on the stack, so the choice is returned by value before it is destroyed.
    TfImprimePreFatura dialogo(dono);
    korv::ui::DialogHost::exec(dialogo);
    return dialogo.Escolha();
}
