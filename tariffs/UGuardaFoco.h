#pragma once

// While a record is being inserted or changed, the focus does not leave some controls of a
// screen for another window: leaving one of them for a window other than the screen's own (the
// services hub, for the screens embedded in it) brings the focus back to it. Modal dialogs the
// screen opens (questions, lookups) are not "another window".

#include <initializer_list>

class QWidget;

namespace korv::db {
class Dataset;
}

void GuardaFocoEmEdicao(QWidget* tela, korv::db::Dataset& registro, std::initializer_list<QWidget*> controles);
