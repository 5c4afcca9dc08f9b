#pragma once

// "Transportadora Cidade Tarifa": the origin and destination cities one road tariff code covers,
// each pair with its inactive flag and its typed surcharges by validity ("Generalidades"). Lives
// on the city-pair tab of the carrier tariff screen, which loads it with CarregaCidadeTarifa
// whenever the tab is shown. Pairs are added by hand or from a sheet ("Importar"); "Excluir
// Todos" empties the tariff.

#include "forms/UCadModel.h"

class TGeneralidadesTransportadora;
namespace korv::ui {
class DBGrid;
}

class TFCadTransportadoraCidadeTarifa : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadTransportadoraCidadeTarifa(QWidget* parent = nullptr);

    // The pairs of this tariff.
    void CarregaCidadeTarifa(const QString& sigla, int codigo);
    // No change allowed, as the host's consultation.
    void SomenteConsulta();

    void IncluirClick() override;
    void GravarClick() override;
    void CancelarClick() override;
    void ExcluirClick() override;
    // "Importar": the sheet's pairs added to their tariffs, with their number of tolls.
    void ImportarClick();
    // "Excluir Todos": every pair of the tariff.
    void ExcluirTodosClick();
    // The city lookups of the origin and the destination.
    void PesquisaCidadeClick(const QString& campo, const QString& campoNome);

    korv::ui::DBGrid* DBGrid1;
    TGeneralidadesTransportadora* Generalidades;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnExcluirTodos = nullptr;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    void abrePares();
    void aoMudarPar();
    QVariantList chavesPar() const;
    QString m_sigla;
    int m_codigo = 0;
    bool m_somenteConsulta = false;
    bool m_podeImportar = false;
};
