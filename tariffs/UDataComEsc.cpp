/*
 * Puts a key filter on a date widget that empties one dataset field when Esc is pressed while the
 * record is being edited. The widget owns the filter, but the dataset is only watched and may be
 * destroyed first.
 */
#include "tariffs/UDataComEsc.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"

namespace {

class LimpaComEsc : public QObject {
public:
    LimpaComEsc(QWidget* data, korv::db::Dataset& registro, QString campo)
        : QObject(data), m_registro(&registro), m_campo(std::move(campo))
    {
        data->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*objeto*/, QEvent* evento) override
    {
        if (evento->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(evento)->key() != Qt::Key_Escape)
            return false;
        // Outside editing Esc is passed on and keeps its usual effect.
        if (!m_registro || !EmEdicao(*m_registro))
            return false;
        m_registro->fieldByName(m_campo).clear();
        // Swallows the key, so the same Esc does not also reach the widget.
        return true;
    }

private:
    QPointer<korv::db::Dataset> m_registro;
    QString m_campo;
};

}  // namespace

void EscLimpaData(QWidget* data, korv::db::Dataset& registro, const QString& campo)
{
    if (data)
        new LimpaComEsc(data, registro, campo);
}
