#pragma once

// "Cadastro de Fornecedor de Equipamento de Rastreio": the suppliers of vehicle tracking
// equipment and, per supplier, a limit value per client ("Restrições por Cliente").

#include <QLineEdit>
#include <QPushButton>

#include "forms/UCadModel.h"

namespace korv::ui {
class DBGrid;
}

class TFCadFornecedorEquipamentoRastreio : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadFornecedorEquipamentoRastreio(QWidget* parent = nullptr);

    void IncluirClick() override;
    void GravarClick() override;
    void PesquisarClick() override;
    void EscolheClienteClick();
    void IncluirClienteClick();
    void ExcluirClienteClick();

    korv::db::Dataset* QryClientes;
    korv::ui::DBGrid* DBGridClientes;
    QLineEdit* EdtCnpjCliente;
    QLineEdit* EdtNomeCliente;
    QLineEdit* EdtValor;
    QPushButton* BtnPesqCliente;
    QPushButton* BtnIncluirCliente;
    QPushButton* BtnExcluirCliente;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    QWidget* m_restricoes = nullptr;
    void reabreClientes();
    void executaCliente(const QString& tipo, const QString& cnpj, double limite);
};
