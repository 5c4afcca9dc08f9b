#pragma once

// "Cadastro de Lançamentos Diversos": the one-off manual commission entries of one agent (a bonus,
// a discount, a charge within one period), kept inside the agent's statement, whose agent and
// period it follows. An entry whose type asks for it is broken down into ND complements right
// after it is saved; documents are attached to a saved entry.

#include <QPushButton>

#include "forms/UCadModel.h"
#include "platform/ui/DBControls.h"

// The firm an entry belongs to: the firm itself or its sister firm.
inline const QString kEmpresaRefPropria = QStringLiteral("K");
inline const QString kEmpresaRefIrma = QStringLiteral("V");

class TFCadMovimentoComissaoLancamento : public TFCadModel {
    Q_OBJECT
public:
    TFCadMovimentoComissaoLancamento(QWidget* parent, const QString& agente, const QString& inicio, const QString& fim);

    void DefineAgente(const QString& agente);
    // "dd/MM/yyyy" texts, proposed to the next new entry.
    void DefinePeriodo(const QString& inicio, const QString& fim);

    void IncluirClick() override;
    void GravarClick() override;
    void PesquisarClick() override;
    void SB_ArquivosClick();

    korv::ui::DBRadioGroup* DBRGr_Empresa;
    QPushButton* SB_Arquivos;

private:
    QString m_agente, m_inicio, m_fim;
};
