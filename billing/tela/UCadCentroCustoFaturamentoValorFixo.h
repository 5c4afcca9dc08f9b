#pragma once

// "Centro de Custo de Faturamento - Valores Fixos": a model names a client, a cost-centre service
// and a locality; its validities ("Vigência") each start at a date with a fixed ("Fixo") or
// minimum ("Mínimo") invoice value and are saved at once, for a saved model only. The model's
// log and the log of the validity shown are read only.

#include "forms/UCadModel.h"

class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolButton;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TFCadCentroCustoFaturamentoValorFixo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadCentroCustoFaturamentoValorFixo(QWidget* parent = nullptr);

    QTabWidget* PgValorFixo;
    QWidget* TabVigencia;
    QLineEdit *EdtNomeCliente, *EdtDsServico, *EdtDsLocal;
    korv::db::Dataset *qryVigencia, *qryLogModelo, *qryLogVigencia;
    korv::ui::DBGrid *DBGrid1, *GrdLogModelo, *GrdLogVigencia;
    QLineEdit* EdtVigencia;
    QLineEdit* EdtValorFixo;
    QComboBox* CbTipo;
    QToolButton *spBIOper, *spBEOper;

    void GravarClick() override;
    void DBGrid1CellClick();
    void spBIOperClick();
    void spBEOperClick();

    // The stored type of a choice: "S" for "Fixo", "M" for "Mínimo".
    static QString TipoDe(const QString& escolha);

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    QWidget* montaVigencias(QWidget* pai);
    void QryAfterOpen();
    void mostraDescricoes();
    void qryVigenciaAfterOpen();
    void mostraPaginaVigencia();
    int modeloAtual() const;
    // Runs the validity procedure; shows its refusal and answers false, or reopens the list.
    bool alteraVigencia(const QString& tipo, const QDate& data, const QString& valor, const QString& tipoFixo);
};
