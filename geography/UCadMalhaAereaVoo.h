#pragma once

// "Cadastro de Embarques": the scheduled flights of the air network. A flight names a carrier's
// flight number between two vias with its times, frequency, equipment and closing times, an
// optional connecting flight, the AWB service it is sold under (chosen at Gravar) and the
// operators responsible for its closing. Buttons beside the fields open the via, carrier-hours,
// frequency, equipment and closing-time screens; "Planilha" requests the shipment orientation
// sheet.

#include "forms/UCadModel.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TResponsaveisFechamento;

class TFCadMalhaAereaVoo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadMalhaAereaVoo(QWidget* parent = nullptr);

    void IncluirClick() override;
    void AlterarClick() override;
    void GravarClick() override;
    void CancelarClick() override;
    void ExcluirClick() override;
    void PesquisarClick() override;
    void SB_TransportadoraClick();
    void TransportadoraExit();
    void SB_ViaClick(bool origem);
    void ViaExit(bool origem);
    void SB_ConexaoClick();
    void SB_CadFechamentoClick();
    void Btn_PlanilhaClick();

    QLineEdit* Edt_NomeTransportadora;
    QLineEdit* Edt_ExpedienteOrigemIni;
    QLineEdit* Edt_ExpedienteOrigemFim;
    QLineEdit* Edt_ExpedienteDestinoIni;
    QLineEdit* Edt_ExpedienteDestinoFim;
    QLineEdit* Edt_SefazIni;
    QLineEdit* Edt_SefazFim;
    QComboBox* CB_Frequencia;
    QComboBox* CB_Equipamento;
    QComboBox* CB_Fechamento;
    QComboBox* CB_FechamentoSaidaCia;
    QLineEdit* Edt_Modalidade;
    QGroupBox* GB_Conexao;
    QLineEdit* Edt_ConexaoVoo;
    QLineEdit* Edt_ConexaoHorario;
    QLineEdit* Edt_ConexaoTransportadora;
    QLabel* Lbl_Servico;
    QPushButton* Btn_Planilha;
    TResponsaveisFechamento* Responsaveis;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    QWidget* montaListas();
    QGroupBox* montaConexao();
    QAbstractButton* botaoTela(QWidget* pai, const QString& nome, const QString& classe, const QString& dica);
    void preencheListasFechamento();
    void mostraVoo();
    void mostraModalidade();
    void mostraExpediente(bool origem);
    void mostraConexao();
    void mostraServico();
    void escolheServico();
    int pesquisaVoo();
    QVariant valor(const QString& campo) const;
};
