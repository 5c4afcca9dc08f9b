#pragma once

// "Tarifário de Transportadoras Diversas": what the forwarder pays road and redispatch carriers.
// Per carrier its numbered tariff codes (description, standard cubage factor, inactive flag), on
// the first tab with the tariff's surcharges by validity ("Generalidades") and the sheet handed
// to the server's import; the weight bands and the city pairs of the tariff on their tabs (shown
// once a carrier is loaded); every change asks its reason and is logged ("TRD"), the history of
// the current tariff on "Alterações". Menu Tarifa > CIA > Rodoviária/Redespacho; the carrier
// screen opens it in consultation for one carrier.

#include <vector>

#include "forms/UCadModel.h"

class QTabWidget;
class TFCadTransportadoraCidadeTarifa;
class TFCadTransportadoraTarifaPesos;
class TGeneralidadesTransportadora;
namespace korv::ui {
class DBGrid;
}

class TFCadTransportadoraTarifas : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadTransportadoraTarifas(QWidget* parent = nullptr);

    // Shows the carrier's tariff codes for consultation only, until the screen is closed (an
    // empty sigla does nothing).
    Q_INVOKABLE void CarregaTarifasTransportadora(const QString& sigla);

    void IncluirClick() override;
    void GravarClick() override;
    void PesquisarClick() override;
    // "Importar": the sheet handed to the server's import queue.
    void ImportarClick();
    bool SomenteConsulta() const { return m_somenteConsulta; }
    const QString& SiglaCarregada() const { return m_sigla; }

    QTabWidget* PageControl1;
    QWidget* tsTransportadoras;
    QWidget* tsCidadeTarifa;
    QWidget* tsTarifaPesos;
    QWidget* tsAlteracoes;
    korv::ui::DBGrid* DBGrid1;
    TGeneralidadesTransportadora* Generalidades;
    TFCadTransportadoraTarifaPesos* TarifaPesos;
    TFCadTransportadoraCidadeTarifa* CidadeTarifa;
    QPushButton* btnImportar;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    // The carrier's codes listed (and the kept sigla, shown even while it has none).
    void carrega(const QString& sigla);
    void aoMudarTarifa();
    void aoMudarAba();
    void aplicaEstadoBotoes();
    bool embutidaEmEdicao() const;
    void mostraAlteracoes();
    QString siglaAtual() const;
    int codigoAtual() const;
    QString m_sigla;
    bool m_somenteConsulta = false;
    bool m_podeImportar = true;
    // The buttons that change something, all off in consultation.
    std::vector<QPushButton*> m_edicao;
};
