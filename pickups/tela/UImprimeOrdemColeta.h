#pragma once

// Printing a pick-up order: the database says whether it may be printed (an unknown or cancelled
// order may not, with its reason shown), the form is fetched from the report service and printed
// or shown, and only then is the order marked printed (IMPRESSA "S"). True when it was printed or
// shown.

class QWidget;

namespace korv::db {
class Connection;
}

bool ImprimeOrdemColeta(korv::db::Connection& conexao, int grupo, int numero, bool visualiza, QWidget* dono);
