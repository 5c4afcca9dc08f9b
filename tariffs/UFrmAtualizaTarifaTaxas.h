#pragma once

// The fee columns of a tariff table that the mass updater may raise: one panel per money column
// of the table, captioned by the column's comment, with the ticks "Aplicar Reajuste" and
// "Aplicar Quando Zero" (both ticked when loaded). The ticks are the screen's own: nothing of
// them is written to the database.

#include <QString>
#include <QWidget>
#include <vector>

class QCheckBox;
class QVBoxLayout;
namespace korv::db {
class Dataset;
}

class TFrmAtualizaTarifaTaxas : public QWidget {
    Q_OBJECT
public:
    explicit TFrmAtualizaTarifaTaxas(QWidget* parent = nullptr);

    struct Taxa {
        QString coluna;
        QString comentario;
        QCheckBox* sel;
        QCheckBox* aplicaQuandoZerado;
    };

    // Loads the money columns of `tabela` afresh, every tick set.
    const std::vector<Taxa>& CarregaTaxas(const QString& tabela);
    const std::vector<Taxa>& taxas() const { return m_taxas; }

    // The money columns of the table with the two ticks (`sel`, `aplica_quando_zerado`) they start with.
    korv::db::Dataset* QryColunas;

private:
    QVBoxLayout* m_linhas;
    std::vector<Taxa> m_taxas;
};
