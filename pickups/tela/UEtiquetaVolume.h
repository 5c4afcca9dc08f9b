#pragma once

// "Etiquetas de volumes" (Relatório > Emissão de ND's > Impressão de Etiqueta de Volumes): the
// workstation that prints the volume labels the check-in queued, by hand or every three seconds.
// The labels come finished (ZPL II) from dbo.getnotadespachoetiqueta for the login (the ID given
// under "Configurar", else the logged user); each goes to its own port or the workstation's
// [ETIQUETAS] PORTA_ND, and leaves the queue once written: a failed label is printed again by the
// next pass.

#include <QDateTime>
#include <QList>
#include <QString>

#include "platform/db/Dataset.h"
#include "platform/report/UPortaImpressao.h"
#include "platform/ui/Screen.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
namespace korv::ui {
class DBGrid;
class DataSource;
}

// The port of a label: its own when it has one, else the workstation's.
QString PortaEtiquetaFila(const QString& portaLabel, const QString& portaEstacao);
// "Nr Vol / Qt Vols" of the preview: the volume alone when the total is "0".
QString VolumeEtiquetaFila(const QString& volume, const QString& total);
// What one pass did with each label, in order.
struct ImpressaoEtiquetaFila {
    qint64 id = 0;
    QString porta;
    ResultadoImpressao resultado;
};
// Writes every label of the open queue (its ZPL and CR LF, code page 850) and takes the written
// ones out of the queue; `aoImprimir` is told of each port before it is written.
QList<ImpressaoEtiquetaFila> ImprimeFilaEtiquetas(korv::db::Dataset& fila, const QString& portaEstacao,
                                                  const std::function<void(const QString& porta)>& aoImprimir = {});

class TFEtiquetaVolume : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFEtiquetaVolume(QWidget* parent = nullptr);
    ~TFEtiquetaVolume() override;

    void MostraEtiqueta();
    void dsDataChange();  // the preview follows the current row
    void ImprimeFila();
    void Timer1Timer();
    void btnImprimirClick();
    void btnLimparFilaClick();
    void ckAtivoClick();
    void btnConfigurarClick();
    QString Login() const;

    korv::db::Dataset* QryFila;
    korv::ui::DBGrid* DBGrid1;
    QCheckBox* ckAtivo;
    QPushButton* btnConfigurar;
    QPushButton* btnImprimir;
    QPushButton* btnLimparFila;
    QLabel* lblMsg;
    QLabel *lblOrig, *lblDest, *lblVol, *lblND, *lblNrNf, *lblRem, *lblDestinatario, *lblNF, *lblCodBar, *lblDt, *lblHr;
    QTimer* Timer1;

private:
    void abreFila();
    korv::ui::DataSource* ds;
    QString m_id;  // the ID given under "Configurar"
};
