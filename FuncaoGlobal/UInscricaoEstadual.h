#pragma once

// The check digits of the state registrations (inscrição estadual) of the 27 states, each by the
// rule its state publishes.

#include <QString>

// Whether `numero` (digits only; for São Paulo's rural producers the letter "P" followed by the
// digits) is a well-formed registration of the state `uf` (two letters, either case): its
// length, the fixed digits some states give it and its check digits. An unknown state is
// never valid.
bool ConsisteInscricaoEstadual(const QString& numero, const QString& uf);
