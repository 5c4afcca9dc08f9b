#pragma once

// "Remessas não cadastradas": a consignment typed by hand into the current item of a manifest
// (the other party, the visited party with its address, payer, cash payment, volumes, weight,
// cubage, date and declared value); captioned "Endereço da Operação" it corrects only the
// delivery address of an item already on the manifest. The rules are the manifest's.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "manifests/modelo/URomaneio.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

class TCamposTela;
class QGroupBox;

class TFInserirRemessa : public korv::ui::DialogForm {
    Q_OBJECT
public:
    // Over the manifest's current item; `correcao` for the address correction.
    TFInserirRemessa(QWidget* dono, TRomaneio& romaneio, TipoRemessa tipo, const QString& sigla, const QString& numero,
                     bool correcao);

    void BtnOkClick();
    void BtnIgnorarClick();
    void CbVistaClick();

    QLabel* LblNumRemessa;
    QLineEdit *EdtCodRem, *EdtCodDest;
    QRadioButton *RbRemetente, *RbDestinatario, *RbTerceiro;
    QCheckBox* CbVista;
    QPushButton *BtnOk, *BtnIgnorar;

protected:
    void reject() override;

private:
    void montaTela();

    TRomaneio& m_romaneio;
    TipoRemessa m_tipo;
    QString m_sigla, m_numero;
    bool m_correcao;
    korv::ui::DataSource* m_itens;
    TCamposTela* m_campos = nullptr;
    QGroupBox* m_volumes = nullptr;
};

// Opens the dialog modally; true when it was left with OK.
bool InsereRemessa(QWidget* dono, TRomaneio& romaneio, TipoRemessa tipo, const QString& sigla, const QString& numero,
                   bool correcao);
