#pragma once

#include <QToolButton>
#include <memory>

#include "forms/UFiltroGrupoPesquisa.h"
#include "forms/UPesqSimples.h"

// Lookup of drivers: returns the CPF and the name. "Ativo" limits a typed search to active (or,
// unchecked, inactive) drivers; a company group typed or picked in "Grupo" filters the rows of
// every Localizar.
class TFPesqSimplesMotorista : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesMotorista(QWidget* parent = nullptr);
    ~TFPesqSimplesMotorista() override;

    // Opens the company-group lookup and puts the chosen code into "Grupo".
    void btnGrupoClick();

    QCheckBox* ckAtivo;
    QLineEdit* EdtGrupo;
    QToolButton* btnGrupo;

protected:
    QCheckBox* CaixaAtivo() const override { return ckAtivo; }
    void AposPesquisa(bool primeira) override;

private:
    std::unique_ptr<TFiltroGrupoPesquisa> m_grupo;
};
