#pragma once

// "Resumo de Produtividade - Metas": the productivity goals of the manifests, per validity date,
// one set per manifest operation type ("Tipo de Rol") and vehicle category. The goals follow the
// validity selected.

#include "platform/db/Dataset.h"
#include "platform/ui/Screen.h"

class QComboBox;
class QLineEdit;
class QPushButton;
namespace korv::ui {
class DBGrid;
class MaskEdit;
}  // namespace korv::ui

class TFResumoProdutividadeMetas : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFResumoProdutividadeMetas(QWidget* parent = nullptr);

    void IncluirVigenciaClick();
    void ExcluirVigenciaClick();
    void CategoriaClick();
    void IncluirMetaClick();
    void ExcluirMetaClick();

    korv::db::Dataset* QryVigencia;
    korv::db::Dataset* QryMetas;
    korv::ui::DBGrid* DBGridVigencia;
    korv::ui::DBGrid* DBGridMetas;
    korv::ui::MaskEdit* EdtVigencia;
    QComboBox* CbxTipoRol;
    QLineEdit* EdtCategoria;
    QLineEdit* EdtMediaHrsTrabalhadas;
    QLineEdit* EdtKmRodado;
    QLineEdit* EdtOperacoes;
    QLineEdit* EdtPerfOpProg;
    QLineEdit* EdtTempoParado;
    QLineEdit* EdtTempoTransito;
    QLineEdit* EdtUtilizCapacidade;
    QLineEdit* EdtBaixasOnTime;
    QPushButton *BtnIncluirVigencia, *BtnExcluirVigencia, *BtnCategoria, *BtnIncluirMeta, *BtnExcluirMeta;
    // The category chosen (0 for none).
    int IdCategoria = 0;

private:
    void reabreVigencias();
    void reabreMetas();
    int vigenciaAtual() const;
};
