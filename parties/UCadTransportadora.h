#pragma once

// Carriers (table TRANSPORTADORA, key SIGLA): the screen of menu Cadastro > Transportadora,
// also a picker that leaves the sigla and name in RetornoPesquisa1 and 2. Its tabs hold the
// record with its group, type, address and limits, the content rules, the restrictions by
// client and the shipment-type exceptions of the carrier shown.

#include "forms/UCadModel.h"

class QComboBox;
class QPushButton;
class QTabWidget;
class TEstadoCidade;
class TFCadTransportadoraClienteRestricao;
class TFCadTransportadoraConteudo;
class TFCadTransportadoraExcecaoTipoEmbarque;
namespace korv::ui {
class DBLookupCombo;
}

class TFCadTransportadora : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadTransportadora(QWidget* parent = nullptr);

    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;

    QTabWidget* pgCtrl;
    QWidget* tsCadastro;
    QWidget* tsConteudo;
    QWidget* tsOutrasRestricoes;
    QWidget* tsExcecao;
    QComboBox* cbbGrupo;
    korv::ui::DBLookupCombo* cbbTipo;
    TEstadoCidade* Local;
    QPushButton* btnTarifaAWB;
    QPushButton* btnServicosDiversos;
    QPushButton* btnRodoviaria;
    TFCadTransportadoraConteudo* Conteudo = nullptr;
    TFCadTransportadoraClienteRestricao* RestricaoCliente = nullptr;
    TFCadTransportadoraExcecaoTipoEmbarque* Excecao = nullptr;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    QWidget* montaCadastro();
    QWidget* montaOutrasRestricoes();
    QWidget* montaTarifas(QWidget* pai);
    void preencheGrupos();
    void mostraCarrier();
    void selecionaGrupo();
    int grupoEscolhido() const;
    void pgCtrlChange(int indice);
    void abreTarifa(const QString& classe);
    QString sigla() const;

    korv::db::Dataset* QryTipo;
    QString m_siglaCarregada;
};
