#pragma once

// "ANFAVEA - Conhecimento": the clerk picks one dispatch note, or a period with a sender,
// recipient or payer, and gets the car-maker's ANFAVEA file of each note in a folder of the run,
// sent to the car-maker's server when asked. The LOG tab tells the notes without a file. The
// last choices are kept in Anfavea.ini of the settings folder for the next opening.

#include "edi/UExportacaoAnfavea.h"
#include "platform/ui/Screen.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace korv::ui {
class MaskEdit;
}

class TFTXTGerarAnfavea : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFTXTGerarAnfavea(QWidget* parent = nullptr);

    QTabWidget* PageControl;
    QWidget* TabAnfavea;
    QWidget* TabLog;
    QCheckBox* ChBxPeriodo;
    korv::ui::MaskEdit* EdtPeriodo;
    QLineEdit* DBEdtgrp;
    QLineEdit* edtrazaoremetente;
    QToolButton* SB_PesqClienteCobr2;
    QLineEdit* DBECNPJDest;
    QLineEdit* edtrazaodestinatario;
    QToolButton* SB_PesqClienteCobr3;
    QLineEdit* DbEdtPagadorCNPJ;
    QLineEdit* EdtRazaoPagador;
    QToolButton* SbPesqPagador;
    QLineEdit* EdtGrupo;
    QLineEdit* edtND;
    QToolButton* SB_PesqClienteCobr1;
    QPushButton* Btn_Enviar;
    QPushButton* Sair;
    QPlainTextEdit* mmLog;
    QStatusBar* StatusBar;

    void FormCreate();
    void SB_PesqClienteCobr1Click();
    void SB_PesqClienteCobr2Click();
    void SB_PesqClienteCobr3Click();
    void SbPesqPagadorClick();
    void ChBxPeriodoClick();
    void Btn_EnviarClick();
    void GravaIni();
    void LeIni();
    // Anfavea.ini in the settings folder.
    static QString ArquivoIniAnfavea();
    const TResultadoAnfavea& UltimoResultado() const { return m_resultado; }

private:
    void montaTela();
    // A party lookup over the client register: CNPJ and name into the two edits.
    void PesquisaParte(const QString& titulo, const QString& rotuloNome, QLineEdit* cnpj, QLineEdit* nome);
    void LimpaPartes(QLineEdit* exceto);
    void HabilitaPeriodo(bool periodo);
    TFiltroAnfavea Filtro() const;
    TResultadoAnfavea m_resultado;
};
