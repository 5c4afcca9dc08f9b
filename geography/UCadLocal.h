#pragma once

// Stock locations (table LOCAL) that ND number ranges, users and the BIN codes of airport codes
// refer to. Opened as a picker: "Sair" leaves the shown location's code and description in
// RetornoPesquisa4 and RetornoPesquisa5.

#include <QPushButton>

#include "forms/UCadModel.h"

class TFCadLocal : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadLocal(QWidget* parent = nullptr);

    void PesquisarClick() override;
    void SairClick() override;
    void Bit_TipoClick();

    QPushButton* Bit_Tipo;

private:
    void montaTela();
};

// What the base-form pickers of stock locations leave on "Sair": the key (and description) of
// the shown row while it is browsed, nothing otherwise.
void GravaRetornoPickerLocal(const korv::db::Dataset& query, const QString& campoChave,
                             const QString& campoDescricao);
// Pesquisar of both screens: the configurable lookup, then the query reopened at the chosen key.
void PesquisaPickerLocal(TFCadModel& tela, const QString& titulo, const QString& tabela,
                         const QString& colunas, const QString& campos, const QStringList& rotulos,
                         const QString& chave, const QString& ordem);
