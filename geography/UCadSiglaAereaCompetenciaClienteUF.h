#pragma once

// "Competência por UF e Cliente": a client's competent airport for a state, and the competent
// airports that rule does not apply to ("Exceções por Competência", kept for the rule shown).
// Preset by the airport-code screen with the state (setSigEstado); a state without rules starts a
// new one.
//
// Objects: GB_Excecoes with EdtSigCompExcecao, BtnIncluirExcecao, BtnExcluirExcecao and
// DBGridExcecao.

#include <QGroupBox>
#include <QLineEdit>

#include "geography/UCompetenciaBase.h"

class TFCadSiglaAereaCompetenciaClienteUF : public TFCadCompetenciaBase {
    Q_OBJECT
public:
    explicit TFCadSiglaAereaCompetenciaClienteUF(QWidget* parent = nullptr);

    Q_INVOKABLE void setSigEstado(const QVariant& valor) { Preset(valor); }
    // Adds the typed competence ("I") or removes the one selected ("E") for the rule shown; a
    // refusal is a warning and the list stays as it was.
    void BtnIncluirExcecaoClick();
    void BtnExcluirExcecaoClick();

    QGroupBox* GB_Excecoes;
    QLineEdit* EdtSigCompExcecao;
    QPushButton* BtnIncluirExcecao;
    QPushButton* BtnExcluirExcecao;
    korv::ui::DBGrid* DBGridExcecao;
    korv::db::Dataset* QryExcecao;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    QWidget* montaExcecoes();
    void abreExcecoes();
    void habilitaExcecoes();
    void gravaExcecao(const QString& tipo, const QString& sigla);
};
