#pragma once

// "Recálculo de Prazo de Entrega": reads a sheet of dispatch notes (GRUPO, ND), has the database
// work out their deadlines again and store them, and opens the result sheet of the report
// service. Opened from the deadline hub.
//
// Objects: btnModelo ("OK" of "Obter Modelo De Importação"), btnImportar.

#include <QPushButton>

#include "platform/ui/Screen.h"

class TFRecalculoPrazoEntrega : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRecalculoPrazoEntrega(QWidget* parent = nullptr);

    void btnModeloClick();
    void btnImportarClick();

    QPushButton* btnModelo;
    QPushButton* btnImportar;

private:
    void montaTela();
};
