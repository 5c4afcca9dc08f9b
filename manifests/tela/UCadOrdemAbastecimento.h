#pragma once

// "Ordem de Abastecimento": one refuelling of a fleet vehicle per fuel type. An order is never
// deleted: "&Extornar" reverses it, and a reversed order can no longer be changed. While an
// order is typed the odometer, the order's key and the vehicle's service are checked; those
// checks only inform.

#include <QLineEdit>
#include <memory>

#include "forms/UCadModel.h"
#include "manifests/modelo/UOrdemAbastecimento.h"

namespace korv::ui {
class DBComboBox;
class DBLookupCombo;
}  // namespace korv::ui

class TFCadOrdemAbastecimento : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadOrdemAbastecimento(QWidget* parent = nullptr);
    ~TFCadOrdemAbastecimento() override;

    void IncluirClick() override;
    void AlterarClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void CancelarClick() override;
    void PesquisarClick() override;

    void EdtOdomEnter();
    void EdtOdomExit();
    void CombustivelOuPostoExit();
    void ServicoExit();
    void PlacaExit();
    void MotoristaExit();
    void AbastecidoExit();
    // Shows the order of this key.
    void MostraOrdem(int grupo, int numero, int combustivel);

    korv::db::Dataset* QryCombustivel;
    korv::db::Dataset* QryPosto;
    korv::db::Dataset* QryServico;
    korv::ui::DBComboBox* CMbBoxFilial;
    korv::ui::DBLookupCombo* dbl_posto;
    korv::ui::DBLookupCombo* dbl_combustivel;
    korv::ui::DBLookupCombo* DBLCB_IDServico;
    QLineEdit* EdtVeiculo;
    QLineEdit* EdtFilial;
    QLineEdit* EdtDeptoDescricao;
    QLineEdit* EdtCPF_Proprietario;
    QLineEdit* EdtProprietario;
    QLineEdit* EdtMotorista;
    QLineEdit* EdtAbastecido;

protected:
    void HabilitaCampos(bool habilitado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void leVeiculo(bool pergunta);
    void lePessoa(const QString& campo, QLineEdit* nome, bool pergunta);
    void mostraDadosGuardados();
    void limpaMostradores();
    bool estornada() const;
    std::unique_ptr<TOrdemAbastecimento> m_ordem;
};
