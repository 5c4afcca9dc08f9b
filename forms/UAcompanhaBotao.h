#pragma once

// Runs `acao` whenever a button is enabled or disabled: a button the screen adds beside one of
// the tool bar's follows the rights that the tool bar's button shows, whatever changed them.

#include <functional>

class QWidget;

void AoMudarHabilitacao(QWidget* botao, std::function<void()> acao);
