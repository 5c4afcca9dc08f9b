#pragma once

#include "forms/UPesqSimples.h"

// Lookup of airport codes: returns the sigla and the name. With DefineSomenteCompetencia(true)
// (before it is shown) only the codes marked as competent are listed.
class TFPesqSimplesSiglaAerea : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesSiglaAerea(QWidget* parent = nullptr);

    void DefineSomenteCompetencia(bool somenteCompetencia) { m_somenteCompetencia = somenteCompetencia; }

protected:
    TFPesqSimplesSiglaAerea(QWidget* parent, const ConfigPesquisaSimples& config);
    void AposPesquisa(bool primeira) override;

private:
    bool m_somenteCompetencia = false;
};
