#pragma once

// The shape shared by the waybill desk's report screens: a small window with "&Imprimir" and
// "&Sair", a period whose defaults are today - 30 days and today, code fields (carrier, airport
// code, state) with their lookup and the check run when they are left, and the report run. A
// screen declares its filters in its constructor and builds its report's parameters and
// formulas from them.
//
// What a report selects comes as bound parameters of its definition, never as text put into it.

#include <QDateEdit>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QVariant>

#include <functional>

#include "FuncaoGlobal/URelatorio.h"
#include "platform/ui/Screen.h"

class QBoxLayout;
class QGridLayout;
class QAbstractButton;

namespace korv::report {
class Relatorio;
}


class TTelaRelatorioAWB : public korv::ui::Form {
    Q_OBJECT
public:
    // The codes a field may hold, each with its lookup, its existence check and the warning.
    enum class TipoCodigo { Transportadora, SiglaAerea, Estado };

    TTelaRelatorioAWB(QWidget* parent, const QString& nome, const QString& titulo);

    QPushButton *Imprimir = nullptr, *Sair = nullptr;
    QDateEdit *DataInicio = nullptr, *DataFim = nullptr;
    QList<PedidoRelatorio> Pedidos;

    // The check of a code field when it is left: a filled code that does not exist is warned,
    // cleared and focused. False when refused.
    bool ConfereCodigo(QLineEdit* edit, TipoCodigo tipo);
    // The airline letters' carrier field left: the carrier's name (25 characters) into `nome`, or
    // the warning, the field cleared and focused. False when refused.
    bool ConfereTransportadoraCarta(QLineEdit* edit, QString& nome);
    // Where the airline letters go unless the clerk types another airport.
    static inline const QString kAeroportoPadrao = QStringLiteral("CONGONHAS");
    // Runs the request (kept in Pedidos when its report could be had). False when nothing ran.
    bool ExecutaRelatorio(const PedidoRelatorio& pedido);

    // A date as the reports' formulas show it ("dd/mm/yyyy").
    static QString DataCurta(const QDate& data);
    static QDate DataOpcional(const QDateEdit* edit);

protected:
    // Filters, each a row of the screen's grid.
    void criaPeriodo(const QString& inicio = QStringLiteral("Data Inicial"), const QString& fim = QStringLiteral("Data Final"),
                     bool padroes = true);
    // A code field with its lookup button; `confere` adds the exit check. `escolhido` runs after
    // the lookup filled the field (a name taken from the second register).
    QLineEdit* criaCodigo(TipoCodigo tipo, const QString& nome, const QString& botao, const QString& rotulo, int tamanho,
                          bool confere, std::function<void()> escolhido = {});
    QDateEdit* criaData(const QString& nome, const QDate& data);
    // A date picker that may stay empty (shown blank): DataOpcional answers an invalid date then.
    QDateEdit* criaDataOpcional(const QString& nome, const QString& rotulo, QGridLayout* grade, int linha, int coluna);
    QLineEdit* criaTexto(const QString& nome, const QString& rotulo, bool maiusculas = true);
    // Any other control, under its caption (none when empty).
    void adiciona(const QString& rotulo, QWidget* controle);
    void criaBotoes();
    void showEvent(QShowEvent* evento) override;
    // Draws the captions of the fields a print requires in red.
    void marcaObrigatorios(const QList<QWidget*>& campos);
    // The warning of the required fields, with the focus on `foco`.
    void avisoObrigatorio(QWidget* foco);

    QGridLayout* m_grade = nullptr;
    QBoxLayout* m_layout = nullptr;
    int m_linha = 0;

    virtual void ImprimirClick() = 0;

private:
    bool m_aparencia = false;
};
