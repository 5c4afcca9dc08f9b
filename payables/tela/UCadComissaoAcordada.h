#pragma once

// "Cadastro Comissão Acordada": the commission agreed with an agent for an ND's pick-up,
// delivery or both, with the ND's data, deductions, the type and a third party's account; its
// change history; and, in its third tab, the batches of agreements.

#include <QTabWidget>

#include "platform/ui/DBControls.h"

#include "forms/UCadModel.h"
#include "platform/ui/DBGrid.h"

class TFCadComissaoAcordadaLote;

class TFCadComissaoAcordada : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadComissaoAcordada(QWidget* parent = nullptr);

    void IncluirClick() override;
    void AlterarClick() override;
    void CancelarClick() override;
    void GravarClick() override;
    void PesquisarClick() override;
    // The ND's parties, date, weight, pick-up and competent agent, in one query.
    void CarregaDadosND();
    void DBRGr_TipoChange();
    // The tool bar by the rights of the screen's menu place, the key edits with the record's look.
    void BotoesFCadComissaoAcordado();
    void TipoComissaoClick();
    void BancoClick();

    QTabWidget *pgPrincipal, *pgCadastro;
    QWidget *TabCadastro, *TabAlteracoes, *TabLote;
    korv::db::Dataset* QryAlteracoes;
    korv::ui::DBGrid* GrdAlteracoes;
    TFCadComissaoAcordadaLote* Lote = nullptr;
    korv::ui::DBRadioGroup* DBRGr_Tipo;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    void acompanhaNomes();
    void abreAcordo(const QString& nd, const QString& grupo, const QString& ref);
    void abreAlteracoes();
    void igualaAoRemetente();
    QPushButton *m_tipo = nullptr, *m_banco = nullptr;
};
