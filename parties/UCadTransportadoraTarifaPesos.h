#pragma once

// "Transportadora Tarifa Pesos": the weight bands of one road tariff code, per validity, each a
// numbered weight range with its value, fixed-value flag, ad valorem percentage and value per
// additional kilogram, and its typed surcharges ("Generalidades"). Lives on the band tab of the
// carrier tariff screen, which loads it with CarregaTarifaPesos whenever the tab is shown.

#include <QDate>
#include <vector>

#include "forms/UCadModel.h"

class QComboBox;
class TGeneralidadesTransportadora;
namespace korv::ui {
class DBGrid;
}

class TFCadTransportadoraTarifaPesos : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadTransportadoraTarifaPesos(QWidget* parent = nullptr);

    // The bands of this tariff: the validities refilled (the one chosen kept while it still
    // has bands, else the newest) and the bands of the chosen one.
    void CarregaTarifaPesos(const QString& sigla, int codigo);
    // No change allowed, as the host's consultation.
    void SomenteConsulta();

    void IncluirClick() override;
    void GravarClick() override;
    void CancelarClick() override;
    void ExcluirClick() override;
    // "Importar": the bands of a sheet replace those of each validity it names.
    void ImportarClick();
    // "Excluir Todos": every band of the validity shown.
    void ExcluirTodosClick();

    QComboBox* cbVigencia;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnExcluirTodos = nullptr;
    korv::ui::DBGrid* DBGrid1;
    TGeneralidadesTransportadora* Generalidades;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    void preencheVigencias(const QDate& preferida);
    void abreBandas();
    void aoMudarBanda();
    void habilitaExcluirTodos();
    QDate vigenciaEscolhida() const;
    QVariantList chavesBanda() const;
    QString m_sigla;
    int m_codigo = 0;
    QDate m_vigenciaPadrao;
    bool m_somenteConsulta = false;
    bool m_podeImportar = false;
};
