#pragma once

// The first dialog of a new dispatch note: who pays, the pick-up order it comes from, the three
// parties, and for a return, redelivery or complement the origin note. Its controls write
// straight into the note being inserted (the ND screen's data source); it has no cancel: however
// it is closed, the note keeps what was typed.

#include <functional>

#include "platform/ui/DBControls.h"
#include "platform/ui/Screen.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class TFCadNotaDespacho;

// What the dialog forwards to the screen's parts that own it (the parties, the pick-up link and
// the origin-note copy), by party letter ("C" sender, "F" recipient, "T" third party). A party
// lookup without its part installed takes the client lookup's tax id and name.
struct AcoesDialogoPagadorND {
    std::function<void(TFCadNotaDespacho&, const QString& letra)> pesquisaCliente;
    std::function<void(TFCadNotaDespacho&, const QString& letra)> cadastraCliente;
    std::function<void(TFCadNotaDespacho&, const QString& letra)> saidaCliente;
    std::function<void(TFCadNotaDespacho&)> saidaColeta;
    // Copies the origin note of the remittance kind; answers false when there is no such note.
    std::function<bool(TFCadNotaDespacho&, const QString& tipoRemessa)> copiaNDOrigem;
};
AcoesDialogoPagadorND& AcoesPagadorND();

class TFCadNotaDespachoPagador : public korv::ui::DialogForm {
    Q_OBJECT
public:
    TFCadNotaDespachoPagador(QWidget* owner, TFCadNotaDespacho& tela);

    void SB_PesqClienteClick(const QString& letra);
    void SB_CadClienteClick(const QString& letra);
    void DbEdt_ClienteExit(const QString& letra);
    void DbEdt_ColetaExit();
    void CbGrpColetaChange();
    void DbRGr_TipoRemessaChange();
    void SB_PesqGrupoEmpresaClick();
    void DBEdt_NdOrigemExit();
    void btnOkClick();

    korv::ui::DBRadioGroup* DbRGr_Paga;
    QComboBox* CbGrpColeta;
    korv::ui::DBEdit* DbEdt_Coleta;
    QTabWidget* PageControl;
    korv::ui::DBRadioGroup* DbRGr_TipoRemessa;
    QGroupBox* gbNdOriginal;
    korv::ui::DBEdit* DBEdt_NdOrigem;
    korv::ui::DBEdit* DBEdt_GrupoOrigem;
    QToolButton* SB_PesqGrupoEmpresa;
    QPushButton* btnOk;

private:
    QWidget* paginaPartes(const QString& nome, const QString& sufixo);
    void mostraPagador();

    TFCadNotaDespacho& m_tela;
};

// Shows the payer dialog of the screen's new note modally.
void AbreDialogoPagadorND(TFCadNotaDespacho& tela);
