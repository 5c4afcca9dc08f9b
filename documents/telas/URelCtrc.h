#pragma once

// "Emissão de CTR": converts a dispatch note into its road transport document (CTRC) and prints
// it (the group's report, the printer text or the DACTE). Other screens drive it hidden through
// ImprimeCtrcND.

#include <memory>

#include "documents/UEmissaoCTRC.h"
#include "documents/telas/UTelaDocumentoFiscal.h"

class QRadioButton;

class TFRelCtrc : public TTelaDocumentoFiscal {
    Q_OBJECT
public:
    explicit TFRelCtrc(QWidget* parent = nullptr);
    ~TFRelCtrc() override;

    QRadioButton *RG_SuframaSim, *RG_SuframaNao;
    QLineEdit* Edt_Manifesto;

    Q_INVOKABLE void ImprimeCtrcND(int grupo, int nd, int numero, bool pergunta, bool reimprimeSilencioso,
                                   bool aceitaFaturado, bool semImpressao, bool eletronico, int copias, bool danfes);
    // The entry of the shared CT-e routine: no questions, reprint silently, invoiced accepted.
    Q_INVOKABLE void ImprimeCtrcND(int grupo, int nd, int numero, bool eletronico, int copias, bool danfes);

    void Edt_Numero_NDExit();
    void Edt_CtrcExit();
    void ImprimirClick();
    void ReimprimeCTRC();
    void RG_SuframaClick();
    TEmissaoCTRC& Emissao() { return *m_emissao; }

    void ImprimeCTeCTRC(bool quieto);

private:
    bool PermiteEmitirCTeRodoviario();
    void CarregaSeriesCTRC(int grupo);
    void paraEngine();
    void daEngine();
    void imprimeDocumento(bool reimpressao, int grupo, int nd);

    std::unique_ptr<TEmissaoCTRC> m_emissao;
    bool m_primeiroRelatorio = true;
};
