/*
 * Creates the masked edit for a period and reads it back as two dates. CriaEditPeriodo joins the
 * mask to a key filter owned by the edit, so both end together. LePeriodo drops the blanks, cuts
 * the digits in two halves and parses each as ddMMyyyy.
 */
#include "manifests/tela/UPeriodoMascara.h"

#include <QKeyEvent>

#include "platform/ui/MaskEdit.h"

namespace {

class ApagaPeriodo : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Backspace) {
            static_cast<korv::ui::MaskEdit*>(objeto)->setValue(QString());
            return true;
        }
        return false;
    }
};

QDate dataDosDigitos(const QString& digitos)
{
    return QDate::fromString(digitos, QStringLiteral("ddMMyyyy"));
}

}  // namespace

QString PeriodoMascara::inicioTexto() const
{
    return inicio.isValid() ? inicio.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString PeriodoMascara::fimTexto() const
{
    return fim.isValid() ? fim.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

korv::ui::MaskEdit* CriaEditPeriodo(QWidget* pai, const QString& nome)
{
    auto* edit = new korv::ui::MaskEdit(QStringLiteral("!99/99/9999 à 99/99/9999;0; "), pai);
    edit->setObjectName(nome);
    edit->installEventFilter(new ApagaPeriodo(edit));
    return edit;
}

PeriodoMascara LePeriodo(const korv::ui::MaskEdit& edit)
{
    QString digitos = edit.value();
    digitos.remove(QLatin1Char(' '));
    // One full date alone gives 8 digits and returns both dates null. With all 16, a half that is
    // no calendar date, such as 31022024, is null by itself.
    if (digitos.size() < 16)
        return {};
    return {dataDosDigitos(digitos.left(8)), dataDosDigitos(digitos.mid(8, 8))};
}
