#pragma once

// "Log-Alteração Tarifario": the change history of one tariff table (who inserted, changed or
// deleted which route and validity, when and why), read-only. It is never opened on its own: a
// tariff screen embeds it in a tab sheet of its own (MostraLogAlteracaoTarifas below) and the
// history shows once "Aplicar" is pressed, newest change first, filtered by origin,
// destination, action and user.
//
// One viewer holds the tariff kind ("AER", "ROD", "EXP", "COR", "GEN", "AWB", "EMG", "TRD"), the
// key of the tariff table (client-group or carrier sigla) and the model number (0: every model),
// the kind and the key cut to three characters. The history is read through the database
// function tarifario.stored_log_alteracao_tarifario with the filters as typed values, a page of
// rows at a time: "Mais" brings one page more while the last one came back full.

#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace korv::db {
class StoredProc;
}
namespace korv::ui {
class DataSource;
class DBGrid;
}  // namespace korv::ui

class TFLogAlteracaoTarifas : public QWidget {
    Q_OBJECT
public:
    // Rows of one page of the history.
    static constexpr int TamanhoPagina = 500;

    // CriaLogAlteracaoTarifas: the viewer of the host `dono` for one tariff table; shows nothing
    // and reads nothing yet.
    TFLogAlteracaoTarifas(QWidget* dono, const QString& tarifario, const QString& chave, int modelo);

    // Another kind and key (each cut to three characters); the model stays. Reads nothing.
    void MudaVar(const QString& tarifario, const QString& chave);
    // "Aplicar": the first page of the history with the filters typed.
    void ExecutarClick();
    // "Mais": one page more with the same filters, the row shown kept.
    void MaisClick();
    // Empties the grid until the next "Aplicar".
    void Fecha();

    const QString& Tarifario() const { return m_tarifario; }
    const QString& Chave() const { return m_chave; }
    int Modelo() const { return m_modelo; }

    korv::db::StoredProc* QryHist;
    korv::ui::DataSource* dsHistoric;
    korv::ui::DBGrid* DBGrid1;
    QLineEdit* EdtOrig;
    QLineEdit* EdtDest;
    QComboBox* cbAcao;
    QLineEdit* EdtUsua;
    QPushButton* Executar;
    QPushButton* Btn_Mais;

private:
    void montaTela();
    void abre(int limite);
    QString m_tarifario;
    QString m_chave;
    int m_modelo = 0;
    int m_limite = TamanhoPagina;
};

// What a host passes each time its change-log tab becomes the active page.
struct EmbuteLogAlteracao {
    QWidget* dono = nullptr;  // the host screen: one viewer per host and model, kept until it closes
    QWidget* aba = nullptr;   // the tab sheet that shows it
    QString tarifario;
    QString chave;                // the host's current key
    int modelo = 0;               // used when the viewer is created
    QWidget* sairDono = nullptr;  // the host's own Sair, hidden while the viewer is embedded
    // The host's current route, copied into the origin and destination filters (not for hosts
    // without routes).
    bool presetaRota = true;
    QString origem = {};
    QString destino = {};
};

// Embeds the host's viewer in the tab (created the first time only), keyed to the host's current
// kind and key, with the route filters preset and the grid empty until "Aplicar"; the other
// filters keep what the user typed. Returns the viewer.
TFLogAlteracaoTarifas* MostraLogAlteracaoTarifas(const EmbuteLogAlteracao& embute);
