#pragma once

// "Tarifário AWB": what the airlines charge the forwarder for an air waybill. Per airline one row
// of airline-wide fees (TARAWBCIA, tab "Transportadora"); on the tab "Tarifas" its route rows by
// validity (TARAWB: weight bands, specific rates with their discount switches and differentiated
// discounts, discounts, surcharges, on "Geral/Específica/Charter") and its charter rows
// (TARAWBCHARTER, on "Vigência Charter", imported from a sheet too), each list chosen through
// its panel "Pesquisa e Seleção". Every change asks its reason and is logged ("AWB"), the history
// on the tab "Alterações". Menu Tarifa > CIA > Convencional/Charter/Específica; the carrier
// screen opens it in consultation for one carrier.

#include <vector>

#include "forms/UCadModel.h"

class QTabWidget;
class QGroupBox;
class TFiltroRotasCia;
class TListaDetalhe;

class TFCadTarifaAWB : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadTarifaAWB(QWidget* parent = nullptr);

    // Shows the carrier's fees and rows for consultation only, until the screen is closed (an
    // empty code does nothing).
    Q_INVOKABLE void CarregaTarifaAWBTransportadora(const QString& sigla);

    void IncluirClick() override;
    void PesquisarClick() override;
    // The panels' lists for the airline shown (the routes of `vigencia` when given, else of the
    // validity shown while it is stored, else of the newest), then their filters.
    void CarregaFiltroTarifa(const QString& vigencia = {});
    void AplicaFiltroTarifa();
    void CarregaFiltroCharter();
    void AplicaFiltroCharter();
    // "Excluir Tudo" of the routes / of the charter rows: every row of the current row's validity.
    void ExcluirVigenciaClick();
    void ExcluirTudoCharterClick();
    // "Importar" of the fees' tool bar: the sheet handed to the server's import queue.
    void ImportarClick();
    // "Importar" of the charter rows: the sheet read here and imported at once.
    void ImportarCharterClick();
    bool SomenteConsulta() const { return m_somenteConsulta; }

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet4;
    QTabWidget* PageControl2;
    QWidget* TabSheet3;
    QWidget* tsCharter;
    TListaDetalhe* Rotas = nullptr;
    TListaDetalhe* Charter = nullptr;
    TFiltroRotasCia* FiltroRotas;
    TFiltroRotasCia* FiltroCharter;
    QGroupBox* gbCharter;
    QPushButton* btnImportar;
    QPushButton* btnExcluirVigencia;
    QPushButton* SpeedButton1;
    QPushButton* ExcluirTudoCharter;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTransportadora();
    void montaRotas();
    void montaCharter();
    void aoMudarCia();
    void aoMudarListas();
    void mostraVigenciaRotas();
    void descontoDiferenciado(const QString& campo, bool marcado);
    bool confirmaExcluirTudo(const QString& vigencia, const QString& tabela, const QString& sigla);
    void travaConsulta(QPushButton* botao);
    void mostraAlteracoes();
    QString sigla() const;
    bool m_somenteConsulta = false;
    QString m_siglaRotas;
    TCamposTela* m_camposCia = nullptr;
    // The buttons that change something, all off in consultation.
    std::vector<QPushButton*> m_edicao;
};
