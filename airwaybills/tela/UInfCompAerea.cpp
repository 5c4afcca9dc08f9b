/*
 * Collects a flight number and two times in a modal dialog and turns them into one line of text.
 * PedeInformacoesCompanhia runs the dialog on the stack and builds the text from its edits after
 * an accepted close, so no global register is involved.
 */
#include "airwaybills/tela/UInfCompAerea.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/DialogHost.h"
#include "platform/ui/MaskEdit.h"

TFInfCompAerea::TFInfCompAerea(QWidget* owner) : korv::ui::DialogForm(owner)
{
    setObjectName(QStringLiteral("FInfCompAerea"));
    setWindowTitle(QStringLiteral("Informações da Compania Aérea"));
    auto* grade = new QGridLayout(this);
    EdtV = new QLineEdit(this);
    EdtV->setObjectName(QStringLiteral("EdtV"));
    EdtV->setMaxLength(20);
    EdtS = new korv::ui::MaskEdit(QStringLiteral("!90:00;1;_"), this);
    EdtS->setObjectName(QStringLiteral("EdtS"));
    EdtC = new korv::ui::MaskEdit(QStringLiteral("!90:00;1;_"), this);
    EdtC->setObjectName(QStringLiteral("EdtC"));
    grade->addWidget(new QLabel(QStringLiteral("VÔO Nº"), this), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("SAÍDA"), this), 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("CHEGADA"), this), 0, 2);
    grade->addWidget(EdtV, 1, 0);
    grade->addWidget(EdtS, 1, 1);
    grade->addWidget(EdtC, 1, 2);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    grade->addWidget(Button1, 2, 2);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// Only the flight number is trimmed; the times go in as their mask edits give them. Flight 1234
// with 08:30 and 10:05 gives "VÔO Nº 1234 SAÍDA 08:30 CHEGADA 10:05".
QString TFInfCompAerea::Observacao() const
{
    return QStringLiteral("VÔO Nº ") + EdtV->text().trimmed() + QStringLiteral(" SAÍDA ") + EdtS->text() +
           QStringLiteral(" CHEGADA ") + EdtC->text();
}

// Accepts without checking the edits, so a blank flight number leaves its label with nothing after
// it.
void TFInfCompAerea::Button1Click()
{
    accept();
}

std::optional<QString> PedeInformacoesCompanhia(QWidget* dono)
{
    TFInfCompAerea dialogo(dono);
    if (korv::ui::DialogHost::exec(dialogo) != QDialog::Accepted)
        return std::nullopt;
    return dialogo.Observacao();
}
