#pragma once

#include <QCheckBox>
#include <memory>

#include "forms/UFiltroGrupoPesquisa.h"
#include "forms/UPesqSimples.h"

// Lookup of vehicles: returns the plate and the user's name. "&Ativo" limits a typed search to
// active (or, unchecked, inactive) vehicles; a company group in "Grupo" filters the rows of every
// Localizar.
class TFPesqSimplesVeiculo : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesVeiculo(QWidget* parent = nullptr);
    ~TFPesqSimplesVeiculo() override;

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
