#pragma once

// The filters of the fleet report screens: the period, typed in a mask "dd/mm/yyyy à
// dd/mm/yyyy" whose value holds the 16 digits of both dates (Backspace clears the whole period),
// and a key typed or chosen by its lookup with the name beside it.

#include <QDate>
#include <QString>

class QGridLayout;
class QLineEdit;
class QToolButton;

namespace korv::ui {
class MaskEdit;
}
class QWidget;

struct PeriodoMascara {
    QDate inicio;  // null when no period was typed
    QDate fim;
    bool informado() const { return inicio.isValid() || fim.isValid(); }
    // The dates as dd/mm/yyyy (empty without a period).
    QString inicioTexto() const;
    QString fimTexto() const;
};

// The edit of a period, with the Backspace rule.
korv::ui::MaskEdit* CriaEditPeriodo(QWidget* pai, const QString& nome);
// The two dates of the digits typed; an empty or partial date is null.
PeriodoMascara LePeriodo(const korv::ui::MaskEdit& edit);

// A key edit, its lookup button and the read-only name, in one row of `grade` under `rotulo`; the
// lookup `classe` fills the key and the name from its first two registers.
struct FiltroChaveNome {
    QLineEdit* chave;
    QToolButton* botao;
    QLineEdit* nome;
};
FiltroChaveNome CriaFiltroPesquisa(QWidget* tela, QGridLayout* grade, int linha, const QString& rotulo,
                                  const QString& nomeChave, const QString& nomeBotao, const QString& nomeNome,
                                  const QString& classe, int tamanho);
// A read-only edit that only shows.
QLineEdit* CriaMostrador(QWidget* pai, const QString& nome);
