#pragma once

// "Extrato de Comissão": the statement panel of one agent inside the commission movement: the
// statement's period (by default the last full week), its generation, its sheet and its mail to
// the agent (a TExtratoComissao on the movement's connection) and, in two pages, the agent's
// one-off entries of that period and its constant entries.

#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>

#include "payables/modelo/UExtratoComissaoAgente.h"

#include "payables/tela/UCadMovimentoComissaoLancamento.h"
#include "payables/tela/UCadMovimentoComissaoLancamentoConstante.h"

class TFExtratoComissao : public QWidget {
    Q_OBJECT
public:
    TFExtratoComissao(QWidget* owner, korv::db::Connection* comissao, const QString& agente,
                      const QDate& hoje = QDate::currentDate());

    TExtratoComissao& Modelo() { return m_extrato; }
    void DefineAgente(const QString& agente);
    void dtpDataIniChange();
    void cmdGerarClick();
    void BitBtn1Click();
    void cmdEnviarClick();
    void cmdAdcExtClick() {}
    void SairClick();
    // The period as the entry screens take it, "dd/MM/yyyy".
    QString InicioTexto() const;
    QString FimTexto() const;

    QDateEdit *dtpDataIni, *dtpDataFim;
    QPushButton *cmdGerar, *BitBtn1, *cmdEnviar, *Sair;
    QTabWidget* pgLancamentos;
    QGroupBox *gbLancamentos, *gbConstante;
    TFCadMovimentoComissaoLancamento* Lancamentos;
    TFCadMovimentoComissaoLancamentoConstante* Constantes;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void HabilitaExtrato();
    void ligaModelo();
    void executa(const std::function<void()>& acao);
    QString m_agente;
    TExtratoComissao m_extrato;
};
