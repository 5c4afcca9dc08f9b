#pragma once

// "Gerar e Imprimir Coleta Automática": once a day a clerk of the branch turns the automatic
// pick-up models into the pick-up orders of a date (the database does it, refusing a day
// generated before) and prints the day's orders for the drivers, all of them or those of one
// competence, one by one straight to the printer, the status bar counting them.

#include <QDate>

#include "platform/ui/Screen.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QStatusBar;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TFCadColetaAutomaticaGerarImprimir : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFCadColetaAutomaticaGerarImprimir(QWidget* parent = nullptr);
    ~TFCadColetaAutomaticaGerarImprimir() override;

    void FormCreate();
    void FormShow();
    void ExecutarClick();
    void ImprimirClick();
    void SairClick();

    // The progress text of the i-th order of n ("Imprimindo 5 Coletas [ 5 / 2 ]").
    static QString TextoImpressao(int total, int atual);

    QDateEdit* dtpData;
    QComboBox* cbSigCompetencia;
    QPushButton* Executar;
    QPushButton* Imprimir;
    QPushButton* Sair;
    QStatusBar* StatusBar1;
    QLabel* PnlStatus;
    korv::db::Dataset* Qry_Coleta;
    korv::ui::DBGrid* DBGrid1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();
    void mostraStatus(const QString& texto);
    QString dataEscolhida() const;
};
