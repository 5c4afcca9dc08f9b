#pragma once

// Airport codes (table SIGLAAEREA, key SIGLA): the company group that answers for each, the
// code competent for it, the operational customer-service user and the city it lies in; the
// exceptions by competence code, the BIN codes per stock location and the change log. The
// screen of menu Tabela > Sigla Aérea; it opens the competence-rule screens, and as a picker it
// leaves the shown code in RetornoPesquisa1 and 2.

#include "forms/UCadModel.h"

class QComboBox;
class QLineEdit;
class QTabWidget;
class TListaDetalhe;

class TFCadSiglaAerea : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadSiglaAerea(QWidget* parent = nullptr);

    void IncluirClick() override;
    void ExcluirClick() override;
    void GravarClick() override;

    void CB_SacOperExit();

    QComboBox* CB_SacOper;
    QLineEdit* Edt_NomeCidade;
    QAbstractButton* SB_Local;
    TListaDetalhe* Excecao;
    TListaDetalhe* Bin;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    QWidget* montaAbaSigla();
    QWidget* montaCompetencias(QWidget* pai);
    QWidget* montaExcecoes(QWidget* pai);
    TListaDetalhe* montaAbaBin();
    QWidget* montaAbaAlteracoes();
    // The key typed only in a new code; the competence rules and exceptions of a saved one.
    void AtualizaTela();
    // The SAC user and the city name of the shown code (cleared when none is shown).
    void mostraCodigo();
    void mostraNomeCidade();
    void abreHistorico();
    bool exigeCompetencia();
    void abreCompetencia(const QString& classe, const char* preset, const QVariant& valor, bool modal);
    void Bit_CompClienteUFClick();
    void SB_LocalClick();

    QTabWidget* PageControl;
    korv::db::StoredProc* QryHist;
    QList<QPushButton*> m_competencias;
};
