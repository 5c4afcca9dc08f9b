#pragma once

// "Consolidação de Ordens de Coleta": the open orders a new one would repeat. "Editar Coleta"
// answers the chosen order (the clerk goes on editing it); "Incluir Nova" answers none and the new
// order is saved. The dialog has no close box.

#include <QPushButton>
#include <optional>

#include "pickups/modelo/UColeta.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

class TFConsolidaColeta : public korv::ui::DialogForm {
    Q_OBJECT
public:
    TFConsolidaColeta(QWidget* owner, korv::db::Dataset& ordens);
    ~TFConsolidaColeta() override;

    void BtnEditarClick();
    void BtnIncluirClick();
    std::optional<ChaveColeta> Escolha;

    korv::ui::DBGrid* DBGridOrdens;
    QPushButton* BtnEditar;
    QPushButton* BtnIncluir;

private:
    korv::ui::DataSource* m_fonte;
};
