#pragma once

// "Serviços Diversos": the airlines' miscellaneous services (express and others) with their
// airline-wide fees (TARAWBEXPRESSAVARIG) and, per route and validity, their rates
// (TARAWBEXPRESSAVARIGDETALHE), chosen through the validity, origin and destination of the panel
// "Pesquisa e Seleção". Every change asks its reason and is logged ("EMG"), the history on the tab
// "Alterações". Menu Tarifa > CIA > Serviços Diversos; the carrier screen opens it in consultation
// for one of the carrier's services.

#include "forms/UCadModel.h"

class QComboBox;
class QLineEdit;
class QTabWidget;
class TListaDetalhe;

class TFCadTarifaAWBExpressaVARIG : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadTarifaAWBExpressaVARIG(QWidget* parent = nullptr);

    // Shows the service `id` and its routes for consultation only (0 does nothing).
    Q_INVOKABLE void CarregaTarifaServicoDiverso(int id);

    void IncluirClick() override;
    void PesquisarClick() override;
    // The validity list of the service shown, then "Atualizar".
    void CarregaFiltroServico();
    // "Atualizar": the routes of the chosen validity, origin and destination.
    void AtualizarClick();
    // "Excluir Vigência": every route of the validity of the row shown.
    void ExcluirVigenciaClick();

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    TListaDetalhe* Rotas;
    QLineEdit* DBE_SiglaCia;
    QLineEdit* DBE_Servico;
    QComboBox* cbx_vigencia;
    QComboBox* cbx_Origem;
    QComboBox* cbx_destino;
    QPushButton* btnAtualizar;
    QPushButton* btnExcluirVigencia;
    QPushButton* btnImportar;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaServico();
    void montaTarifas();
    void preencheVigencias();
    void aoMudarServico();
    void aoMudarRotas();
    void mostraAlteracoes();
    QString servico() const;
    bool m_somenteConsulta = false;
};
