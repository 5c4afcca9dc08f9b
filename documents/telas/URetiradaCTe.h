#pragma once

// The CT-e of a dispatch note as the transport-document screens fetch it: the database's checks,
// the queue when it is not issued yet, the XML files, the DACTE downloaded and printed (or
// collected by a batch, or shown), and the DANFEs of the ND.

#include <QString>

struct PedidoCTe {
    int grupo = 0, nd = 0;
    bool aereo = false;
    bool quieto = false;      // refusals other than "not authorised" are not shown
    bool eletronico = false;  // a CT-e not issued yet is queued
    bool visualiza = false;   // shown instead of printed
    int copias = 1;
    bool danfes = false;      // road only: the ND's DANFEs after each DACTE
};

// The DACTE size suffix of the setting ("&tam=A5" for the half page).
QString SufixoTamanhoDACTE();
void ImprimeCTeND(QWidget* dono, const PedidoCTe& pedido);
// The DANFE of every NF-e of the ND.
void ImprimeDANFEsND(int grupo, int nd);
// Opens the web application's cancellation page of the CT-e with a one-use session.
void AbreCancelamentoCTe(int grupo, int nd, const QString& chave);
