#pragma once

// "Importa Tarifário": the staged sheet of the static tariff import (the menu entry stages it in
// the session's tables) imported into a client tariff: the clerk picks the kind, the client
// group, the model and the validity (an existing date of the model or a new one) and imports;
// the refused rows are listed and then nothing is imported.

#include "platform/ui/Screen.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace korv::db {
class Dataset;
class StoredProc;
}
namespace korv::ui {
class DBGrid;
}

class TFImportaTarifa : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFImportaTarifa(QWidget* parent = nullptr);

    QComboBox *cbTipo, *CbModelo, *CBVigencia;
    QLineEdit* Edt_Grupo;
    QToolButton* SB_PesqGrupoAerea;
    korv::ui::DBGrid* DBGrid_Nivel1;
    QPushButton *Gravar, *Sair;
    korv::db::Dataset *QryVisualiza, *QryModelo, *QryVigencia;
    korv::db::StoredProc* Stored_Importa_Tarifa;

    void ExibirDados1Click();
    void EsconderDados1Click();
    void cbTipoExit();
    void SB_PesqGrupoAereaClick();
    void Edt_GrupoExit();
    void CbModeloExit();
    void GravarClick();

protected:
    bool event(QEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void montaTela();
    // The model and validity tables of the kind chosen (empty: no valid kind, and the clerk is
    // told so).
    QString prefixoTipo(bool avisa);
    int m_tag = 0;  // 0 the fixed weight bands, 1 the weight ranges
};
