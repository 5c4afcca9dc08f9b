#pragma once

// "Generalidade x Localização" of the services hub: which surcharge set applies to the hub's
// client and tariff for an origin and a destination in the capital or the interior, with a
// second set for freight paid by the recipient (FOB). Rows are entered, copied to another client
// or deleted.
//
// Objects: the tool bar of TFCadModel (Alterar and Sair hidden) plus Copiar; rgLocOrigem,
// rgLocDestino; GB_Generalidade / GB_GeneralidadeFob with DbEdt_SigGeneralidade<s>,
// Edt_ModGeneralidade<s>, SB_PesqGeneralidade<s> (<s> empty or "Fob").

#include "tariffs/UCadTarifaGeneralidadeBase.h"

namespace korv::ui {
class DBRadioGroup;
}

class TFCadTarifaGeneralidade : public TFCadTarifaGeneralidadeBase {
    Q_OBJECT
public:
    explicit TFCadTarifaGeneralidade(QWidget* parent = nullptr);

    void IncluirClick() override;

    korv::ui::DBRadioGroup* rgLocOrigem;
    korv::ui::DBRadioGroup* rgLocDestino;
    QLineEdit* EdtModGeneralidadeFob() const { return m_fob.modelo; }

protected:
    void escreveLinha(const QString& cnpj) override;
    QVariantList chavesGravadas() override;
    bool pesquisa() override;
    // The copy is shown, then the search opens again for the next row to copy.
    void aposCopia() override { PesquisarClick(); }

private:
    CaixaGeneralidade m_fob;
};
