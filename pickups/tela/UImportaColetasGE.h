#pragma once

// "Importação de Coletas GE": the GE customer's pick-up files, several at a time; each becomes
// pick-up orders in the database and its outcome sheet is fetched from the report service.

#include <QList>

#include "platform/ui/Screen.h"

class QPushButton;

class TFImportaColetasGE : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFImportaColetasGE(QWidget* parent = nullptr);

    QPushButton* btnImportar;

    void btnImportarClick();
    // The ids of the files the last run imported, in the order chosen.
    const QList<int>& ArquivosImportados() const { return m_importados; }

private:
    QList<int> m_importados;
};
