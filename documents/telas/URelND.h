#pragma once

// "Opções de Relatórios - Notas de Despacho": the dispatch notes of a period by status kind,
// company group, origin and destination, ND kind and a few filters, previewed as the "NovoND"
// report.

#include <QDateTime>

#include "platform/ui/Screen.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace korv::ui {
class MaskEdit;
}
namespace korv::report {
class Relatorio;
}

class TFRelND : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelND(QWidget* parent = nullptr);

    QButtonGroup* Rg;
    korv::ui::MaskEdit* EdtPeriodo;
    QLineEdit* EdtGrp;
    QToolButton* SB_PesqGrp;
    QLineEdit *EdtExpedidor, *Edtorigem, *EdtCidRem;
    QToolButton *SB_PesqExpedidor, *SB_PesqOrigem, *SB_PesqCidRem;
    QCheckBox* ckRem;
    QLineEdit *EdtCgc, *EdtDestino, *EdtCidDest;
    QToolButton *SB_PesqCgc, *SB_PesqDestino, *SB_PesqCidDest;
    QCheckBox* ckDest;
    QButtonGroup* rgTipoND;
    QCheckBox *ckb_preEmissao, *CBPrazoEntrega, *CBOcorPendente, *ck_Nd_Sem_Confrete_SAO;
    QPushButton *Imprimir, *Sair;

    void ImprimirClick();
    // The period's checks, the parameters in their order and the formulas; false (after the
    // message) when a check fails.
    bool PreparaRelatorio(korv::report::Relatorio& relatorio);
    void EdtClienteExit(QLineEdit* edit);
    void EdtSiglaExit(QLineEdit* edit);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaTela();
    QGroupBox* montaLado(const QString& titulo, bool origem);
    void pesquisaCidade(QLineEdit* cidade);

    QString m_nomeDestinatario;
};
