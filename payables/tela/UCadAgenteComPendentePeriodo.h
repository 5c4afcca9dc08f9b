#pragma once

// "Relatório de Pendências": the period a commission report of the movement is asked for. The
// answer goes back in the lookup registers: RetornoPesquisa1 the start, RetornoPesquisa2 the end,
// as typed (a blank box gives "  /  /    "); both empty after "Cancelar".

#include <QComboBox>
#include <optional>
#include <QLabel>
#include <QPushButton>

#include "platform/ui/MaskEdit.h"
#include "platform/ui/Screen.h"

class TFCadAgenteComPendentePeriodo : public korv::ui::DialogForm {
    Q_OBJECT
public:
    TFCadAgenteComPendentePeriodo(QWidget* owner, const QString& agente, const QString& nome, const QString& inicio,
                                  const QString& fim);

    void OKClick();
    void CancelarClick();

    QLabel *LblAgente, *LblSigla, *LblNome, *LblPeriodo, *LblA;
    korv::ui::MaskEdit *MaskInicio, *MaskFim;
    QComboBox* CbPeriodo;  // kept empty and hidden
    QPushButton *OK, *Cancelar;
};

// Shows the dialog; the start and end typed, or nothing when it was cancelled.
std::optional<std::pair<QString, QString>> PerguntaPeriodoComissao(QWidget* owner, const QString& agente, const QString& nome,
                                                                   const QString& inicio = {}, const QString& fim = {},
                                                                   bool soInicio = false);
