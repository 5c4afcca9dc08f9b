#pragma once

// "Cadastro de Centro de Custo de Faturamento -  Período": the invoicing periods, with their
// dates, deadline and situation ("Faturamento", "Validação" or "Finalizado", kept as three flags),
// the clients taking part (added and removed at once, one tax id or a text file of them) and the
// change history the database writes.

#include "forms/UCadModel.h"

class QComboBox;
class QLineEdit;
class QToolButton;
class QTabWidget;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TFCadCentroCustoFaturamentoPeriodo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadCentroCustoFaturamentoPeriodo(QWidget* parent = nullptr);

    QComboBox* CbSituacao;
    QTabWidget* PgPeriodo;
    korv::db::Dataset* QryCliente;
    korv::db::Dataset* QryHistorico;
    korv::ui::DBGrid* gridcliente;
    korv::ui::DBGrid* GrdHistorico;
    QLineEdit* EdtCnpj;
    QLineEdit* EdtNome;
    QToolButton* SB_PesqCnpj;
    QToolButton* spdmais;
    QToolButton* spdmenos;
    QToolButton* btnImportar;

    void IncluirClick() override;
    void GravarClick() override;
    void SB_PesqCnpjClick();
    void gridclienteCellClick();
    void spdmaisClick();
    void spdmenosClick();
    void btnImportarClick();

    // The situation chosen, as the three flags of the period (all false for none).
    struct Situacao {
        bool emFaturamento = false;
        bool validacao = false;
        bool finalizado = false;
    };
    static Situacao SituacaoDe(const QString& texto);
    // The text of the situation the flags hold (empty when none is set).
    static QString TextoSituacao(const Situacao& flags);

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    QWidget* montaClientes(QWidget* pai);
    void QryAfterOpen();
    int periodoAtual() const;
    // Adds or removes tax ids of the period in one call and shows the refusals, once.
    void alteraClientes(const QString& tipo, const QStringList& cnpjs);
};
