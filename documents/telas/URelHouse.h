#pragma once

// "Impressão de CTA": converts a dispatch note into its air house document and prints it (the
// house print or the DACTE). Other screens drive it hidden through ImprimeHouseND.

#include <memory>

#include "documents/UEmissaoHouse.h"
#include "documents/telas/UTelaDocumentoFiscal.h"

class TFRelHouse : public TTelaDocumentoFiscal {
    Q_OBJECT
public:
    explicit TFRelHouse(QWidget* parent = nullptr);
    ~TFRelHouse() override;

    bool DialogoImpressora = true;

    Q_INVOKABLE void ImprimeHouseND(int grupo, int nd, int house, bool pergunta, bool reimprimeSilencioso,
                                    bool somenteFaturado, int grupoDoc, const QString& serie, bool aceitaFaturado,
                                    bool semImpressao, bool eletronico, int copias);
    // The entry of the shared CT-e routine: no questions, reprint silently, invoiced accepted.
    Q_INVOKABLE void ImprimeHouseND(int grupo, int nd, int house, bool eletronico, int copias, bool danfes);

    void Edt_Numero_NDExit();
    void Edt_HouseExit();
    void ImprimirClick();
    TEmissaoHouse& Emissao() { return *m_emissao; }

    void ImprimeCTeCTA(bool quieto);

protected:
    bool event(QEvent* event) override;

private:
    bool PermiteEmitirCTeAereo();
    void CarregaSeriesCTA(int grupo);
    void paraEngine();
    void daEngine();

    std::unique_ptr<TEmissaoHouse> m_emissao;
};
