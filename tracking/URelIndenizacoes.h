#pragma once

// "Relatório de Indenizações": the indemnified operations of a period (by the note's issue or by
// the indemnity's conclusion), of a sender, origin and destination, printed to a window.
//
// Objects: EdtPeriodo, RbEmissao, RbConclusao ("Filtrar por: "), EdtCgc, SB_Cgc, EdtOrigem,
// SB_Origem, EdtUfOrigem, EdtDest, SB_Dest, EdtDestino, SB_Destino, EdtUfDest, Imprimir, Sair.

#include <QStringList>

#include "platform/ui/Screen.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korv::report {
class Relatorio;
}

class TFRelIndenizacoes : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelIndenizacoes(QWidget* parent = nullptr);

    void ImprimirClick();
    void SB_CgcClick();
    void SB_DestClick();
    // The report with the nine parameters and the heading formulas of what is typed.
    korv::report::Relatorio MontaRelatorio() const;
    // The two dates of the period ("dd/mm/yyyy"), both empty without a period.
    QStringList Periodo() const;

    QLineEdit* EdtPeriodo;
    QRadioButton* RbEmissao;
    QRadioButton* RbConclusao;
    QLineEdit *EdtCgc, *EdtOrigem, *EdtUfOrigem, *EdtDest, *EdtDestino, *EdtUfDest;
    QPushButton *Imprimir, *Sair;

private:
    QString m_nomeRemetente;  // the name of the last sender looked up, for the heading
};
