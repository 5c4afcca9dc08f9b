#pragma once

// "Centro de Custo C&A": prints an apportioned invoice of the retail customer per cost centre
// (report Centro_Custo_CEA). The invoice is one of a company group: the group chosen with the
// lookup, the caller's, else the logged one.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

class TFRelCentro_Custo_CEA : public QDialog {
    Q_OBJECT
public:
    explicit TFRelCentro_Custo_CEA(QWidget* parent = nullptr);

    QLineEdit *Edt_Fatura1, *Edt_Grupo;
    QToolButton* SB_PesqFatura;
    QPushButton *Imprimir, *Sair;

    // The invoice to print, as the apportionment screen hands it over.
    void DefineFatura(int grupo, int numero);
    void SB_PesqFaturaClick();
    void Edt_Fatura1Exit();
    void ImprimirClick();
};
