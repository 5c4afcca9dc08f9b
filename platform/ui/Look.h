#pragma once

#include <QDate>
#include <QDateTime>
#include <QIcon>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "platform/db/Currency.h"

class QLineEdit;

class QWidget;

namespace korv::ui {

// ---- Locale -------------------------------------------------------------------------------
// The program's locale: Brazilian Portuguese, decimal comma, thousands point, "dd/mm/yyyy".
QLocale brazilianLocale();
// Makes it the default of the whole application (QLocale::setDefault and the widgets').
void applyBrazilianLocale();
// Qt's own texts (standard buttons "Sim"/"Não", standard dialogs, the edits' context menus) in
// Brazilian Portuguese, from the system's Qt translations. Loaded once, as soon as the
// application object exists; false when they are not installed (the texts stay in English).
bool loadQtTranslations();

QString formatMoney(korv::db::Currency value, int decimals = 2);       // "1.234,56"
QString formatNumber(double value, int decimals);                      // "1.234,500"
QString formatDate(const QDate& date);                                 // "07/03/2025"
QString formatDateTime(const QDateTime& value, bool seconds = false);  // "07/03/2025 08:30"
// Reads "dd/mm/yyyy" with an optional " hh:mm[:ss]", completing what a user types short: day and
// month of one digit, a year of two digits ("1/1/25" is 01/01/2025; 50 to 99 are 19xx) or no
// year (this year). An invalid result for anything else.
QDate parseDate(const QString& text);
// A date as clerks type it: d/m/yy, d/m/yyyy, dd/mm/yyyy or ddmmyyyy (the years 00 to 49 of two
// digits are 2000 to 2049, 50 to 99 are 1950 to 1999); null for anything else.
QDate parseTypedDate(const QString& text);
QDateTime parseDateTime(const QString& text);

// ---- Button pictures ------------------------------------------------------------------------
// The pictures of the tool-bar buttons, by their names ("NOVO", "GRAVA", "SAIDA" ...; letter
// case ignored). A null icon for an unknown name.
QIcon buttonIcon(const QString& name);
bool hasButtonIcon(const QString& name);
QStringList buttonIconNames();

// ---- Editable and locked look ----------------------------------------------------------------
// Editable: black text on the window colour, writable, in the tab order. Locked: text in the
// window colour on the active-caption colour, read-only, out of the tab order.
void setLockedLook(QWidget* control, bool locked);
bool hasLockedLook(const QWidget* control);
// A control that shows a value the user never types (filled by a lookup or by the program):
// greyed background and out of the tab order; a click still selects its text for copying. Only
// the look: whether it takes typing is the control's own switch.
void setReadOnlyLook(QWidget* control, bool readOnly);
bool hasReadOnlyLook(const QWidget* control);
// A plain edit that takes no typing, with the look that says so.
void makeReadOnly(QLineEdit* edit);

// ---- Busy cursor ------------------------------------------------------------------------------
// The hourglass for long work, restored when the object goes away (nesting allowed).
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace korv::ui
