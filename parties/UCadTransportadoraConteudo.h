#pragma once

// The content rules of a carrier (table TRANSPORTADORA_CONTEUDO): which contents and packagings
// it takes, in which weight range, on which weekdays and under which conditions. Embedded in
// the carrier screen, which loads it with the carrier shown. A rule is added or deleted, never
// changed: the edit panel shows the rule selected in the list.

#include "forms/UCadModel.h"

namespace korv::ui {
class DBGrid;
}

class TFCadTransportadoraConteudo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadTransportadoraConteudo(QWidget* parent = nullptr);

    void CarregaConteudoTransportadora(const QString& sigla);

    // Controls and buttons by this screen's own state again, after the host screen switched
    // every control under it.
    void AcompanhaEstado();

    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void CancelarClick() override;

    korv::ui::DBGrid* Grade;

private:
    void mostraDescricao(const QString& campoId, const QString& campoDescricao, const QString& sql);
    QString m_sigla;
};
