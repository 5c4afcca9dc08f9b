#pragma once

// The dispatch-note screen's part of the calculation run: the service dialog, the service
// label, Calcular disabled while the run is under way and the controls that follow the service.

#include <QStringList>

class QWidget;
class TFCadNotaDespacho;

void LigaCalculoND(TFCadNotaDespacho& tela);

// The dialog "Tipos de Serviço": the chosen entry of `servicos`, -1 when it was closed without OK.
// The filter keeps only the services of one type; the blank filter shows all again.
int EscolheServicoNaTela(QWidget* dono, const QStringList& servicos, const QStringList& tipos, int preselecionado);
