#pragma once

// "Intervalo de ND's": ranges of dispatch-note numbers, each of a stock location, and the web
// and internal users restricted to each range.

#include "forms/UCadModel.h"

class QComboBox;
class QToolButton;

namespace korv::ui {
class DBGrid;
}

class TFCadNotaDespachoIntervalo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadNotaDespachoIntervalo(QWidget* parent = nullptr);

    void PesquisarClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void PesqLocalClick();
    void ExecutarSiteClick();
    void ExecutarInternoClick();
    // Adds the user to the range shown.
    void IncluiUsuarioIntervalo(const QString& usuario);
    bool DBGrid1KeyDown(QKeyEvent& tecla);
    void dsStateChange();

    QToolButton* PesqLocal;
    QComboBox *cbSite, *CbInterno;
    QToolButton *ExecutarSite, *ExecutarInterno;
    korv::db::Dataset* Qry_Nota_Despacho_Usuario;
    korv::ui::DBGrid* DBGrid1;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    QWidget* montaUsuarios();
    void reabreUsuarios();
    // The combo's text when it is one of its items (trimmed), else empty.
    static QString itemEscolhido(const QComboBox* lista);
};
