#pragma once

// The options of a NOTFIS import, asked before the files are chosen: the next dispatch note's
// number, an optional pick-up order, content and packaging for the new notes, the payer to apply,
// the only shipper to import, the NFs and manifests to keep, the manifest the notes go into and
// two switches the import may show. Only "&Continuar" hands the options over; closing the dialog
// any other way cancels the import.

#include <QString>

#include "edi/UImportacaoNotfis.h"
#include "platform/ui/Screen.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class TFInputProceda : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFInputProceda(QWidget* parent = nullptr);

    void ExibeReimportar();
    void ExibeDHLOTM();

    // The options as "&Continuar" left them (the defaults before it).
    const TOpcoesImportacaoNotfis& Opcoes() const { return m_opcoes; }

    QLineEdit* EdtND;
    QLineEdit* EdtColeta;
    QLineEdit* edtGrpCol;
    QComboBox* cbConteudo;
    QComboBox* cbEmbalagem;
    QLineEdit* edtPagador;
    QPushButton* btnPagador;
    QLineEdit* EdtRemetente;
    QPushButton* btnRemetente;
    QLineEdit* edtNF;
    QListWidget* lstNFs;
    QPushButton* btnIncluiNF;
    QPushButton* btnRetiraNF;
    QPushButton* btnLimpaNF;
    QPushButton* btnPlanilhaNF;
    QLineEdit* edtRom;
    QLineEdit* edtServico;
    QPushButton* btnServico;  // "Pesquisa de serviços" of the payer typed above
    QListWidget* lstROMs;
    QPushButton* btnIncluiRom;
    QPushButton* btnRetiraRom;
    QPushButton* btnLimpaRom;
    QPushButton* btnPlanilhaRom;
    QLineEdit* edtGrpROL;
    QLineEdit* EdtNumRol;
    QPushButton* btnRol;
    QCheckBox* ckReimportar;
    QCheckBox* ckDHLOTM;
    QPushButton* btnContinuar;

    void BtnContinuarClick();
    void IncluiNF();
    void IncluiRomaneio();
    void PesquisaRol();
    void PesquisaServico();

private:
    void montaTela();
    void carregaListas();
    void carregaArquivo(QListWidget* lista);

    TOpcoesImportacaoNotfis m_opcoes;
};
