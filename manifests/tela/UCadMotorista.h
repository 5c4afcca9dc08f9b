#pragma once

// The driver register: the record (documents, address, bank account, pay settings of a
// contracted driver) and, on further tabs, the occurrence codes attached to the driver, his
// vacations, the insurer's releases and the copies of his record kept at every change.

#include "forms/UCadModel.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class TListaDetalhe;

class TFCadMotorista : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadMotorista(QWidget* parent = nullptr);
    void IncluirClick() override;
    void AlterarClick() override;
    void GravarClick() override;
    void CancelarClick() override;
    void PesquisarClick() override;
    // The CPF of a new driver, when left: a valid CPF of no registered driver.
    void CpfExit();
    // A radio id held by another driver is refused.
    void RadioExit();
    void VerArquivosClick();

    QTabWidget* PageControl;
    QComboBox* cbxTipoMotorista;  // "Tipo Motorista": F, A, T, D, L
    QLineEdit* EdtDataInicio;     // "Data &Inicio", dd/mm/yyyy
    QGroupBox* GbRemuneracao;
    QLineEdit* EdtDsRemuneracao;
    TListaDetalhe* Ocorrencias = nullptr;
    TListaDetalhe* Ferias = nullptr;
    TListaDetalhe* Liberacoes = nullptr;
    korv::db::Dataset* QryAlteracao;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    QWidget* montaAbaCadastro();
    QWidget* montaAbaAlteracao();
    void montaListas();
    void mostraRegistro();
    void abreAlteracoes();
    void aplicaDireitoRemuneracao();
    void AtualizaAbas();
    bool m_podeRemuneracao = false;
};
