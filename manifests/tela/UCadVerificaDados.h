#pragma once

// "Verifica dados ": the volumes, weight and goods value of a pick-up on the manifest, corrected
// on the item and on the order together (TRomaneio::CorrigeDadosColeta). Made anew for each use.

#include "manifests/modelo/URomaneio.h"
#include "platform/ui/Screen.h"

class QLineEdit;
class QPushButton;

class TFCadVerificaDados : public korv::ui::DialogForm {
    Q_OBJECT
public:
    TFCadVerificaDados(QWidget* owner, TRomaneio& romaneio);

    // The item to correct (manifest and document keys) and the values it shows: the weight as a
    // whole number, the goods value as a currency text.
    void DefineItem(int grupoRol, int numeroRol, int grupoDoc, const QString& numDoc, int volumes,
                    korv::db::Currency peso, korv::db::Currency valor);
    void Button1Click();
    void Button2Click();

    QLineEdit *EdtPeso, *EdtVol, *EdtVlMerc;
    QPushButton *Button1, *Button2;

private:
    void montaTela();

    TRomaneio& m_romaneio;
    DadosColetaVerificados m_dados;
};
