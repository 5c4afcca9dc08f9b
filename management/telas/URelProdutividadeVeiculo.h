#pragma once

// "Produtividade por Veículo": the vehicle productivity workbook of a period of days (see
// UPlanilhaProdutividade.h), from the template fetched from the web server when the screen opens;
// the workbook is saved in the working folder and opened.

#include <QString>

#include "platform/ui/Screen.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QAbstractButton;

class TFRelProdutividadeVeiculo : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelProdutividadeVeiculo(QWidget* parent = nullptr);

    void ExecutarbtnClick();
    void SB_PesqGrupoEmpClick();
    // The workbook the last run saved.
    const QString& UltimaPlanilha() const { return m_ultima; }

    QDateEdit* DataIni;
    QDateEdit* Datafim;
    QComboBox* cbPeriodo;
    QLineEdit* Edt_Grupo;
    QAbstractButton* SB_PesqGrupoEmp;
    QComboBox* cbx_TpOperacao;
    QCheckBox* CBExcluirEmergencia;
    QLabel* lblStatus;
    QProgressBar* pgBar;
    QPushButton* Executarbtn;
    QPushButton* Sair;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void FormCreate();

    bool m_semModelo = false;  // the template could not be had: the screen says so and closes once shown

    QString m_modelo;
    QString m_ultima;
};
