#pragma once

// "Generalidade por Tipo de Veículo": the vehicle classes used by a dispatch note whose surcharge
// set charges per vehicle class. The rules live in TClassificacaoVeiculoND; this is its view.

#include "dispatch/UVeiculoClassificacaoND.h"
#include "platform/ui/Screen.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TNotaDespacho;

namespace korv::ui {
class DBGrid;
class DataSource;
}  // namespace korv::ui

class TFCadNotaDespachoVeiculoClassificacao : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFCadNotaDespachoVeiculoClassificacao(QWidget* parent = nullptr);

    // Keeps the ND and its class rows and fills the class list from the ND's surcharge set.
    void PreparaClassificacaoVeiculo(korv::db::Connection& conexao, int grupo, int numero, korv::db::Dataset& nd,
                                     korv::db::Dataset& classes);
    TClassificacaoVeiculoND& Classificacao() { return m_classificacao; }

    void btnAddBancoClick();
    void btnDelBancoClick();

private:
    void criaTela();

    TClassificacaoVeiculoND m_classificacao;
    korv::ui::DataSource* m_fonte = nullptr;
    QComboBox* cbTpVeiculo = nullptr;
    QLineEdit* edtQtde = nullptr;
    QLineEdit* edtViagem = nullptr;
    QToolButton* btnAddBanco = nullptr;
    QToolButton* btnDelBanco = nullptr;
    korv::ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* btnOK = nullptr;
};

// Opens the dialog owned by `tela` for the ND (number 0 while it is being inserted), modal; its
// modal result.
int AbreClassificacaoVeiculoND(QWidget* tela, TNotaDespacho& nota);
