#pragma once

// The panel "Pesquisa e Seleção" of an airline's route rows (the AWB routes and the charter rows):
// the airline shown, a validity picked among the stored ones (newest first), an origin and a
// destination typed or picked among those of that validity, and "Atualizar", which shows the
// loaded rows of what is filled in.

#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace korv::db {
class Connection;
class Dataset;
}  // namespace korv::db

class TFiltroRotasCia : public QWidget {
    Q_OBJECT
public:
    struct Nomes {
        const char* sigla;
        const char* vigencia;
        const char* origem;
        const char* destino;
        const char* atualizar;
    };
    // `tabela`: the table of the rows (airline, origin, destination, validity columns).
    TFiltroRotasCia(QWidget* pai, const QString& tabela, const Nomes& nomes);

    // Fills the lists for the airline: the validities, then the origins and destinations of the
    // validity `preferida` or, without one, of the validity shown (kept when it is still stored,
    // else the newest). Failures leave them empty.
    void Carrega(korv::db::Connection* conexao, const QString& sigla, const QString& preferida = {});
    // The dataset shows the rows of the validity, origin and destination filled in (all without).
    void Aplica(korv::db::Dataset& linhas) const;
    // Takes the validity, origin and destination texts of another panel.
    void CopiaDe(const TFiltroRotasCia& outro);
    void Limpa();

    QLineEdit* SiglaCia;
    QComboBox* Vigencia;
    QComboBox* Origem;
    QComboBox* Destino;
    QPushButton* Atualizar;

signals:
    // The user picked another validity.
    void vigenciaEscolhida();

private:
    QString m_tabela;
};
