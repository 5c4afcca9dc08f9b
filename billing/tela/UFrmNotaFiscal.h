#pragma once

// "Lançamento de Nota Fiscal": the forwarder's own service invoice (NF) of a company group and
// series, addressed to a client, with its items ("Item" tab) whose totals make the NF total; the
// database computes ISS and INSS from the two withholding boxes. Opened from the menu, or placed
// by the invoice screen in its "Nota Fiscal" tab for one invoice (setFaturaNF, setClienteNF,
// setQueryFatura, abreNotaFiscal): then, when it closes or prints, an NF whose total and client
// agree with the invoice is tied to it, and one that does not is left untied only when the clerk
// says so. "Extornar" reverses (cancels) an NF; "Imprimir" prints it on its group's form.

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "billing/modelo/UNotaFiscal.h"
#include "forms/UCadModel.h"

class TListaDetalhe;

class TFrmNotaFiscal : public TFCadModel {
    Q_OBJECT
public:
    explicit TFrmNotaFiscal(QWidget* parent = nullptr);

    // The invoice the NF is issued for; with `atrelaAoGravar` every save ties the NF at once.
    void setFaturaNF(int numero, int grupo, bool atrelaAoGravar);
    // The client an NF of this screen must have: Incluir takes it, Alterar imposes it.
    void setClienteNF(const QString& cnpj);
    // The embedding screen's invoice, read again after a tie decision or a reversal.
    void setQueryFatura(korv::db::Dataset* fatura);
    // Shows that NF and keeps the screen on it (Pesquisar and Incluir stay off).
    // The batch print of the dispatch-note screens drives these two by name.
    Q_INVOKABLE void abreNotaFiscal(int numero, int grupo, const QString& serie);
    Q_INVOKABLE void ImprimirNFClick();
    // The tie check of closing and printing; false when the screen must stay open.
    bool ConfereFatura();

    void IncluirClick() override;
    void AlterarClick() override;
    void ExcluirClick() override;  // "Extornar"
    void GravarClick() override;
    void CancelarClick() override;
    void PesquisarClick() override;
    void FormShow() override;

    ChaveNotaFiscal Chave() const;
    bool ConferenciaPendente() const { return m_conferir; }

    QTabWidget* PageControl;
    QPushButton* Imprimir;
    QLabel* LblCancelada;
    QLabel* LblValorTotal;  // "Valor Total NF"
    QCheckBox* ChkDesconto;
    TListaDetalhe* Itens;

protected:
    void closeEvent(QCloseEvent* event) override;
    void HabilitaCampos(bool habilitado) override;

private:
    QWidget* montaAbaNota();
    QWidget* montaAbaItens();
    void aoCarregar();
    // "Nota Fiscal Cancelada!" or the NF of another invoice: message and silent abort.
    void recusaBloqueada(bool soCancelada = false);
    void leFatura();
    void mostraCliente();
    void aplicaDesconto();
    void aplicaValorUnitario();
    void releCabecalho();
    void aplicaPreset();
    void avisaNumeroUsado();
    void DbEdt_ClienteRemExit();
    QString serieDoGrupo(int grupo) const;
    int idAtual() const;
    bool temItens() const;

    int m_numFat = 0;
    int m_grupoFat = 0;
    bool m_atrelaAoGravar = false;
    QString m_cliente;
    int m_nfPreset = 0;
    int m_grupoPadrao = 0;
    bool m_conferir = false;
    QPointer<korv::db::Dataset> m_fatura;
    korv::db::Dataset* QryNatureza;
    korv::db::Dataset* QryServico;
    korv::db::Dataset* QryUnidade;
    QLabel* LblNomeCliente;
};
