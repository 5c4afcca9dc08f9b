#pragma once

// The actions of the result-analysis tables: every button of those screens runs one declared
// call of a record procedure, with "@TIPO" and the parameters named for it; every other
// parameter of the procedure goes empty. The typed values are checked here before the call.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/Currency.h"
#include "platform/db/Value.h"

class QLineEdit;
class QWidget;

namespace korv::ui {
class MaskEdit;
}

struct AcaoDeclaradaRP {
    QString aba;           // object name of the tab sheet
    QString handler;       // the screen's handler that runs it
    QString procedimento;
    QString tipo;          // "I", "A", "E"; empty for a procedure without @TIPO
    QStringList parametros;  // in the order the handler gives the values
};

// Every declared action of the screens.
const std::vector<AcaoDeclaradaRP>& AcoesDeclaradasRP();
const AcaoDeclaradaRP& AcaoDeclaradaPorHandlerRP(const QString& handler);

// Runs the action of `handler` with its values, in the declared order, on the main connection;
// answers the output parameter `retorno` when one is named.
korv::db::Variant ExecutaAcaoRP(const QString& handler, const std::vector<korv::db::Variant>& valores,
                                const QString& retorno = {});

namespace korv::db {
class Dataset;
}
// Runs a delete action with the selected row's columns named as its parameters (nothing
// without a row).
void ExcluiLinhaRP(const QString& handler, const korv::db::Dataset& lista);

inline const QString kCamposVermelhosRP = QStringLiteral("Todos os campos em vermelho devem estar preenchidos!!!");

// Shows the required-text message and stops the action unless every edit holds text.
void ExigePreenchidosRP(QWidget* tela, std::initializer_list<const QLineEdit*> edits);
// The typed date (day/month/year); a blank edit stops with the required-text message, a date
// that does not exist with "Data inválida em "<rotulo>".".
QDate DataDigitadaRP(QWidget* tela, const korv::ui::MaskEdit* edit, const QString& rotulo);
// The typed number (decimal comma); an empty edit counts as zero only with `vazioZero`, else it
// stops as a missing text; a text that is no number stops with "Valor inválido em "<rotulo>".".
korv::db::Currency ValorDigitadoRP(QWidget* tela, const QLineEdit* edit, const QString& rotulo, bool vazioZero = false);
// The typed whole number; empty or not a number stops with "Valor inválido em "<rotulo>".".
int InteiroDigitadoRP(QWidget* tela, const QLineEdit* edit, const QString& rotulo);
// A percentage typed as "12,5" as the fraction sent to the database (0.125, four decimals).
korv::db::Variant FracaoDePercentualRP(korv::db::Currency percentual);
