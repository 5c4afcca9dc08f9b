#pragma once

// A fuel order as its screen keeps it, without widgets: the order's row (the screen's edit
// buffer) and its record procedure, which saves, reverses and answers the questions asked while
// an order is typed. The action letter of the entry ("I" or "A") is put back after every question.

#include <QDateTime>
#include <QString>
#include <optional>

namespace korv::db {
class Dataset;
class StoredProc;
}  // namespace korv::db

class TOrdemAbastecimento {
public:
    TOrdemAbastecimento(korv::db::Dataset& ordem, korv::db::StoredProc& procedimento);

    // The warning for an odometer typed on a new order, empty when nothing is to be said: the
    // recorded reading is below the typed one, or the recorded order is of a later day.
    static QString avisoOdometro(int kmDigitado, const QDate& diaDigitado, std::optional<int> kmRegistrado,
                                 const QDateTime& dataRegistrada);
    // Asks the vehicle's latest order and answers the warning above.
    QString confereOdometro();
    // The key (company group, number) of the order already registered under the typed group,
    // number and fuel type; nothing when it is new.
    std::optional<std::pair<int, int>> ordemRegistrada();
    // False when the typed service does not fit the vehicle.
    bool servicoConfere();
    // Runs the procedure with "I", "A" or "C"; gives back the company group and number of the
    // order. A refusal of the database reaches the caller as an error.
    std::pair<int, int> executa(const QString& acao);

    static QString textoServicoInvalido();

private:
    void carrega(const QString& tipo);
    korv::db::Dataset& m_ordem;
    korv::db::StoredProc& m_procedimento;
};
