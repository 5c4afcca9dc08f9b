#pragma once

// "Generalidades" of a carrier's road tariff: the fixed surcharges of one level (the tariff, one
// city pair or one weight band), each of a kind ("Tipo", id - description, the kinds that serve
// the level) and a validity. "+" gives the value typed in "Valor", "-" removes the row selected;
// the list follows the host's current row. The host names its level's list and save procedure
// and their keys; the panel does the rest.

#include <QGroupBox>
#include <QVariant>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace korv::db {
class Connection;
class Dataset;
}  // namespace korv::db
namespace korv::ui {
class DBGrid;
}

struct ConfigGeneralidades {
    // The level the kinds offered must serve: "modelo", "trecho" or "peso".
    QString nivel;
    // The validity combo (the tariff's band validities, a date may be typed) and the check box
    // that filters the list by it.
    bool comVigencia = true;
    bool filtroVigencia = false;
    // The list, with `:vigencia` (null: every validity) after the host's keys.
    QString sqlLista;
    // The save, with `:tipo` ("I" or "E"), the host's keys, `:id`, `:valor` and, with the
    // validity combo, `:vigencia`.
    QString sqlGrava;
    // The host's current keys, in the order of the statements' markers; empty: nothing shown.
    std::function<QVariantList()> chaves;
    // The carrier and tariff code whose band validities the combo offers.
    std::function<std::pair<QString, int>()> tarifa;
    // Asked before every save (the reason for the change).
    std::function<void()> antesDeGravar = {};
};

class TGeneralidadesTransportadora : public QGroupBox {
    Q_OBJECT
public:
    TGeneralidadesTransportadora(QWidget* pai, korv::db::Connection* conexao, ConfigGeneralidades config,
                                 const QString& sufixo);

    // The kinds of the level, the first selected.
    void PreencheTipos();
    // The list of the host's current row, and the validities offered when the tariff is another
    // than the one they were read for or they were declared stale.
    void Atualiza();
    // Atualiza when the host's current row is another than the one listed (the host's data
    // source tells of one move more than once: the row, then its state).
    void Segue();
    // The tariff's band validities are read again at the next Atualiza.
    void InvalidaVigencias() { m_vigenciasLidas.reset(); }
    void Fecha();
    // "+" and "-" work only while the host allows changes.
    void PermiteEdicao(bool permite);
    // "+" ("I") and "-" ("E"): a refusal is told and nothing changes.
    void Grava(const QString& acao);

    QComboBox* cbTipo;
    QComboBox* cbVigencia = nullptr;
    QCheckBox* ckFiltrarVigencia = nullptr;
    QLineEdit* edtValor;
    QPushButton* btnMais;
    QPushButton* btnMenos;
    korv::db::Dataset* Lista;
    korv::ui::DBGrid* Grade;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QVariant vigenciaFiltro() const;
    korv::db::Connection* m_conexao;
    ConfigGeneralidades m_config;
    korv::db::Dataset* m_vigencias;
    // The host's row whose surcharges are listed.
    QVariantList m_chavesListadas;
    // The tariff whose validities the combo holds.
    std::optional<std::pair<QString, int>> m_vigenciasLidas;
};
