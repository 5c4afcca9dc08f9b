#pragma once

// The goods content ("Conteúdo Carga") and packing combos of the dispatch-note screen: the lists
// the payer and sender may declare, refilled when an edit begins and when the content changes,
// and the save's check that both are items of their lists.

class TFCadNotaDespacho;
class QWidget;

namespace korv::ui {
class DBComboBox;
}

// Builds the two combos (DBCb_Carga on CONTEUDO, DBCb_Enb on EMBALAGEM) with the lists offered
// before any refill.
void MontaConteudoND(TFCadNotaDespacho& tela, QWidget* pai);
// Connects them to the screen and installs the save's check.
void LigaConteudoND(TFCadNotaDespacho& tela);
// Refills both lists for the ND's payer and sender, keeping what was shown when still offered.
void CarregaConteudosND(TFCadNotaDespacho& tela);
