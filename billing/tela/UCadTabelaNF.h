#pragma once

// The pattern of the small master tables of the service invoices: the whole table in a grid,
// edited in place by the grid and the declared edits, posted straight to the table (no record
// procedure). Incluir and Alterar start a change ("&Alterar" or "&Incluir" locked meanwhile),
// Gravar posts it, Cancelar drops it; the buttons also follow the user's rights on the screen's
// menu item (Cadastro > Nota Fiscal > ...). Nothing is typed outside a change.

#include <QString>
#include <vector>

#include "FuncaoGlobal/UAcesso.h"
#include "forms/UCamposTela.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Screen.h"

class QPushButton;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DataSource;
}

class TFCadTabelaNF : public korv::ui::Form {
    Q_OBJECT
public:
    struct Config {
        QString objeto;
        QString titulo;
        QString itemMenu;  // the level-4 item under Cadastro > Nota Fiscal
        QString sql;       // the whole table, in the order shown
        QString campoChave;
        // The table whose identity gives a new row its code (none: the key is typed).
        QString tabelaCodigo = {};
        std::vector<LinhaCampos> campos;
        std::vector<korv::ui::GridColumn> colunas;
        QString grupoCampos = {};  // a box around the edits, when titled
    };

    TFCadTabelaNF(const Config& config, QWidget* parent = nullptr);

    korv::db::Dataset* Qry;
    korv::ui::DataSource* ds;
    korv::ui::DBGrid* DBGrid1;
    TCamposTela* Campos;
    QPushButton *Incluir, *Alterar, *Gravar, *Cancelar, *Sair;

    virtual void IncluirClick();
    void AlterarClick();
    void GravarClick();
    void CancelarClick();

protected:
    // Buttons by the state and the rights; a screen adds its own controls after calling it.
    virtual void AtualizaBotoes();

private:
    Config m_config;
};
