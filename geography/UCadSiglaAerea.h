#pragma once

// Airport codes (table SIGLAAEREA, key SIGLA): the company group that answers for each, the
// code competent for it, the operational customer-service user and the city it lies in; the
// exceptions by competence code, the BIN codes per stock location and the change log. The
// screen of menu Tabela > Sigla Aérea; it opens the competence-rule screens, and as a picker it
// leaves the shown code in RetornoPesquisa1 and 2.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "forms/UCadModel.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"

class TFCadSiglaAerea : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadSiglaAerea(QWidget* parent = nullptr);

    void IncluirClick() override;
    void AlterarClick() override;
    void ExcluirClick() override;
    void GravarClick() override;
    void CancelarClick() override;
    void PesquisarClick() override;
    void SairClick() override;

    void DbEdt_GrupoEmpresaExit();
    void SB_GrupoEmpresaClick();
    void SB_CidadeClick();
    void CB_SacOperExit();
    void Bit_CompModalClick();
    void Bit_CompClienteClick();
    void Bit_CompClienteCidadeClick();
    void Bit_CompClienteUFClick();
    void Bit_IncluiExcecaoClick();
    void Bit_ExcluiExcecaoClick();
    void SB_LocalClick();
    void Bit_IncluiBinClick();
    void Bit_ExcluiBinClick();
    void TabAlteracoesShow();

    // The controls that follow the dataset's state.
    void AtualizaTela();

    QTabWidget* PageControl;
    QWidget* TabSigla;
    QWidget* TabBin;
    QWidget* TabAlteracoes;
    QLabel* Lbl_Sigla;
    korv::ui::DBEdit* DbEdt_Sigla;
    korv::ui::DBEdit* DbEdt_GrupoEmpresa;
    QAbstractButton* SB_GrupoEmpresa;
    QComboBox* CB_SacOper;
    korv::ui::DBEdit* DbEdt_Competencia;
    korv::ui::DBEdit* DbEdt_CodCidade;
    QAbstractButton* SB_Cidade;
    QLineEdit* Edt_NomeCidade;
    QPushButton* Bit_CompModal;
    QPushButton* Bit_CompCliente;
    QPushButton* Bit_CompClienteCidade;
    QPushButton* Bit_CompClienteUF;
    QLineEdit* Edt_SigComp;
    QPushButton* Bit_IncluiExcecao;
    QPushButton* Bit_ExcluiExcecao;
    korv::ui::DBGrid* DBGridExcecao;
    QLineEdit* Edt_CodLocal;
    QLineEdit* Edt_NomeLocal;
    QAbstractButton* SB_Local;
    QLineEdit* Edt_Bin;
    QPushButton* Bit_IncluiBin;
    QPushButton* Bit_ExcluiBin;
    korv::ui::DBGrid* DBGridBin;
    korv::ui::DBGrid* DBGridHist;

    korv::db::Dataset* QryExcecao;
    korv::db::Dataset* QryBin;
    korv::db::StoredProc* QryHist;
    korv::db::StoredProc* StoredExcecao;
    korv::db::StoredProc* StoredBin;

private:
    void montaTela();
    QWidget* montaAbaSigla();
    QWidget* montaAbaBin();
    QWidget* montaAbaAlteracoes();
    // Shows what hangs on the opened code (SAC user, city name, exceptions, BIN codes), or
    // clears it when no code is open.
    void mostraCodigo();
    void mostraNomeCidade();
    QString siglaAtual() const;
    bool exigeCompetencia();
    void abreCompetencia(const QString& classe, const char* preset, const QVariant& valor, bool modal);
    void executaBin(const QString& tipo, const QVariant& local);
    void executaExcecao(const QString& tipo, const QVariant& seq, const QString& competencia);
};
