#pragma once

// The "Alterações" tab of the AWB screen: the reason log of the waybill's MDF-e, read when the
// tab is shown for the waybill open, with its menu "Visualizar MDF-e" / "Encerrar MDF-e".

#include <QMenu>
#include <QWidget>

#include "airwaybills/modelo/UMDFeAWB.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

class TAWB;

// The MDF-e hooks of a screen: messages and the question through the central message box, the
// DAMDFE opened in the document viewer.
DialogosMDFeAWB DialogosMDFeTela(QWidget* dono);

class TAbaAlteracoesAWB : public QWidget {
    Q_OBJECT
public:
    TAbaAlteracoesAWB(TAWB& awb, QWidget* parent);
    ~TAbaAlteracoesAWB() override;

    korv::db::Dataset* QryAWBCancelamento;
    korv::ui::DBGrid* DBGridMotivo;
    QMenu* pmLogCancel;

    void VisualizarMDFe1Click();
    void EncerrarMDFe1Click();
    // The log of the waybill open, read again (closed without one).
    void AtualizaLog();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    TAWB& m_awb;
    korv::ui::DataSource* m_fonte;
    bool m_semAwb = false;
    QString m_chaveLida;  // the waybill whose log the grid holds
};
