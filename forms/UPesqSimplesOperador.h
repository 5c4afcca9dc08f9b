#pragma once

#include <memory>

#include "forms/UFiltroGrupoPesquisa.h"
#include "forms/UPesqSimples.h"

// Lookup of the operational staff (checkers, helpers): returns the registration number, the name
// and the helper id. Only active operators unless the caller asks for inactive ones too (the
// operator registry does); a company group in "Grupo" filters the rows.
class TFPesqSimplesOperador : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesOperador(QWidget* parent = nullptr);
    ~TFPesqSimplesOperador() override;

    void setExibeInativos(bool exibe) { m_exibeInativos = exibe; }
    void btnGrupoClick();

    QLineEdit* EdtGrupo;
    QToolButton* btnGrupo;

protected:
    void AposPesquisa(bool primeira) override;

private:
    std::unique_ptr<TFiltroGrupoPesquisa> m_grupo;
    bool m_exibeInativos = false;
};
