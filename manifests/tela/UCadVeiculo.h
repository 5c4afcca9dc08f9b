#pragma once

// The vehicle register: the vehicles a manifest can run on, by plate, with their documents,
// licensing, financial lists, pay table and tracking device; on further tabs the change log and
// the yearly inspections.

#include "forms/UCadModel.h"

class QTabWidget;
class QLineEdit;
class TEstadoCidade;
class TListaDetalhe;

namespace korv::ui {
class DBComboBox;
class DBRadioGroup;
}  // namespace korv::ui

class TFCadVeiculo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadVeiculo(QWidget* parent = nullptr);
    void IncluirClick() override;
    void GravarClick() override;
    // The plate of a new vehicle, when left: a plate already registered ends the inclusion.
    void PlacaExit();
    // The user's CPF, when left: a registered driver's name and address come into the vehicle;
    // an unknown or empty CPF opens the driver lookup.
    void CpfMotoristaExit();
    void AjudanteClick();
    void ProprietarioExit();

    QTabWidget* PageControl;
    korv::ui::DBRadioGroup* RgTipoVeiculo;      // "Tipo Veículo"
    korv::ui::DBRadioGroup* RgTipoPropriedade;  // "Tipo Propriedade"
    korv::ui::DBRadioGroup* RgTipoCarroceria;   // "Tipo Carroceria"
    korv::ui::DBComboBox* cbxMesRenovacao;      // "Mês Renovação"
    korv::ui::DBComboBox* cbxDiaRodizio;        // "Dia do Rodízio"
    TListaDetalhe* Inspecoes = nullptr;
    korv::db::Dataset* QryAlteracao;
    TEstadoCidade* EstadoCidade;
    QLineEdit* EdtNomeAjudante;
    QLineEdit* EdtNomeProprietario;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    QWidget* montaAbaVeiculo();
    QWidget* montaAjudante(QWidget* aba);
    QWidget* montaAbaAlteracoes();
    void montaAbaInspecao();
    void abreAlteracoes();
    void AtualizaAbas();
    void mostraAjudante();
    void mostraProprietario();
    QString m_donoEscolhido;
};
