#pragma once

// "Excluir Tudo" of the deadline screens: every rule of one service or of one client, asked in
// input boxes. A service id must be a whole number: anything else is refused with a message and
// nothing is deleted; an empty answer does nothing.

#include <QString>

class QPushButton;
class QWidget;
class TFCadModel;

enum class CriterioExclusaoPrazo {
    ServicoOuCliente,    // "Deseja excluir por serviço?": Yes by service, No by client
    SomenteServico,      // the same question; No does nothing
    ServicoSemPergunta,  // the service input box at once
};

// Runs `procedimento` (dbo.stored_exclui_prazo_*: the client's tax id and the service id, or
// the service id alone) with the criterion chosen and null for the other. Answers whether it ran.
bool ExcluiPrazos(QWidget* tela, const QString& procedimento, CriterioExclusaoPrazo criterio);

// A button of the screen's own tool bar, placed before Sair ("Excluir Tudo", "Importar" ...).
QPushButton* BotaoAntesDeSair(TFCadModel* tela, const QString& nome, const QString& legenda);
