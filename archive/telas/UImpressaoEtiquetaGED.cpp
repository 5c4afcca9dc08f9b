/*
 * Asks for a label order and prints GED labels through ImprimeEtiquetasGED, using the port and
 * printer from the ETIQUETAS settings. A caller may set the notes and the orders offered before
 * running the dialog; otherwise the notes come from the session table and every order is offered.
 * The dialog is accepted only when the labels were printed, so a caller can read Accepted as
 * "printed".
 */
#include "archive/telas/UImpressaoEtiquetaGED.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "archive/UEtiquetaGED.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBControls.h"

TFImpressaoEtiquetaGED::TFImpressaoEtiquetaGED(QWidget* parent) : korv::ui::DialogForm(parent, Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FImpressaoEtiquetaGED"));
    setWindowTitle(QString::fromUtf8("Impressão de etiquetas de GED"));
    auto* layout = new QVBoxLayout(this);
    rgOrdernarPor = new korv::ui::DBRadioGroup(QStringLiteral("Ordernar por"), this);
    rgOrdernarPor->setObjectName(QStringLiteral("rgOrdernarPor"));
    layout->addWidget(rgOrdernarPor);
    // Opened by name (the load manifest): its notes in the order they were put on it.
    DefineOrdens(kOrdensEtiquetaGED.size(), 2);
    auto* botoes = new QDialogButtonBox(this);
    btnOK = botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancelar = botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    layout->addWidget(botoes);
    AoClicar(btnOK, this, [this] { btnOKClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Can be called again to replace the list set by the constructor; escolhida is a zero-based index
// into the entries that remain. If there is no such button, none is checked here.
void TFImpressaoEtiquetaGED::DefineOrdens(int quantas, int escolhida)
{
    rgOrdernarPor->setItems(kOrdensEtiquetaGED.mid(0, quantas));
    if (QRadioButton* botao = rgOrdernarPor->button(escolhida))
        botao->setChecked(true);
}

int TFImpressaoEtiquetaGED::OrdemEscolhida() const
{
    // With nothing checked the index is negative, and max turns it into 0, the first order.
    return std::max(rgOrdernarPor->itemIndex(), 0);
}

QVector<TNotaEtiquetaGED> TFImpressaoEtiquetaGED::Notas() const
{
    // The flag, and not the size of the list, decides: an empty list given by the caller stays
    // empty and does not fall back to the session table.
    if (m_notasDefinidas)
        return m_notas;
    return NotasDaSessaoEtiquetaGED(*FDMDataBase->ADODatabase);
}

void TFImpressaoEtiquetaGED::btnOKClick()
{
    if (ImprimeEtiquetaGED())
        accept();
}

bool TFImpressaoEtiquetaGED::ImprimeEtiquetaGED()
{
    // The settings are read at each attempt, so a corrected port takes effect without reopening
    // the dialog.
    const QString porta = LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND"));
    const QString impressora = LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("IMPRESSORA"));
    switch (ImprimeEtiquetasGED(*FDMDataBase->ADODatabase, Notas(), OrdemEscolhida(), porta, impressora)) {
    case ResultadoEtiquetaGED::Impresso:
        return true;
    case ResultadoEtiquetaGED::SemConfiguracao:
        MensagemSistema(this, QString::fromUtf8("Porta ou impressora de etiquetas não configurada!"),
                        MB_ICONWARNING);
        return false;
    // Having no labels to print gives no message, but it still counts as not printed, so the
    // dialog stays open.
    case ResultadoEtiquetaGED::SemEtiquetas:
        return false;
    case ResultadoEtiquetaGED::FalhaPorta:
        MensagemSistema(this, QString::fromUtf8("Por favor verifique a porta de impressão!"), MB_ICONWARNING);
        return false;
    }
    return false;
}
