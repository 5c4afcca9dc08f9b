#pragma once

// "Extrato de Comissão": the statement panel of one agent inside the commission movement: the
// statement's period (by default the last full week) and, in two pages, the agent's one-off
// entries of that period and its constant entries.

#include <QDateEdit>
#include <QGroupBox>
#include <QTabWidget>

#include "payables/tela/UCadMovimentoComissaoLancamento.h"
#include "payables/tela/UCadMovimentoComissaoLancamentoConstante.h"

class TFExtratoComissao : public QWidget {
    Q_OBJECT
public:
    TFExtratoComissao(QWidget* owner, const QString& agente, const QDate& hoje = QDate::currentDate());

    void DefineAgente(const QString& agente);
    void dtpDataIniChange();
    // The period as the entry screens take it, "dd/MM/yyyy".
    QString InicioTexto() const;
    QString FimTexto() const;

    QDateEdit *dtpDataIni, *dtpDataFim;
    QTabWidget* pgLancamentos;
    QGroupBox *gbLancamentos, *gbConstante;
    TFCadMovimentoComissaoLancamento* Lancamentos;
    TFCadMovimentoComissaoLancamentoConstante* Constantes;

private:
    void HabilitaExtrato();
    QString m_agente;
};
