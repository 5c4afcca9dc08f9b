/*
 * A modal question with two radio buttons, in which a click stores the button's caption as the
 * answer and accepts, while closing and rejecting are refused for as long as no answer is stored.
 */
#include "edi/telas/UFrmTransp.h"

#include <QCloseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include "edi/UImportacaoNotfisScopus.h"

TFrmTransp::TFrmTransp(QWidget* parent) : korv::ui::DialogForm(parent)
{
    setObjectName(QStringLiteral("TFrmTransp"));
    setWindowTitle(QStringLiteral("Escolha a Transportadora para a carga expressa"));
    auto* layout = new QVBoxLayout(this);
    rbtnTam = new QRadioButton(TextosScopus::kTam, this);
    rbtnTam->setObjectName(QStringLiteral("rbtnTam"));
    rbtnVarigVasp = new QRadioButton(TextosScopus::kVarigVasp, this);
    rbtnVarigVasp->setObjectName(QStringLiteral("rbtnVarigVasp"));
    layout->addWidget(rbtnTam);
    layout->addWidget(rbtnVarigVasp);
    connect(rbtnTam, &QRadioButton::clicked, this, &TFrmTransp::rbtnTamClick);
    connect(rbtnVarigVasp, &QRadioButton::clicked, this, &TFrmTransp::rbtnVarigVaspClick);
    resize(320, 90);
}

void TFrmTransp::rbtnTamClick()
{
    // Stored before accept(), so the caller finds the answer as soon as the dialog ends.
    m_escolha = rbtnTam->text();
    accept();
}

void TFrmTransp::rbtnVarigVaspClick()
{
    m_escolha = rbtnVarigVasp->text();
    accept();
}

void TFrmTransp::closeEvent(QCloseEvent* event)
{
    if (!Respondido()) {
        event->ignore();
        return;
    }
    korv::ui::DialogForm::closeEvent(event);
}

// Escape reaches a Qt dialog through reject(), not closeEvent(), so both need the guard.
void TFrmTransp::reject()
{
    if (Respondido())
        korv::ui::DialogForm::reject();
}
