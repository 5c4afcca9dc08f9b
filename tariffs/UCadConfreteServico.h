#pragma once

// "Cadastro de Confrete x Serviços": the confrete rules, which service a dispatch note switches
// to once it travels on an air waybill, by the airline's carrier group, the waybill's tariff type,
// who pays the freight and the emergency mark; and, in "Cadastro de Exceções", the route
// exceptions of the rule's defined service (shared by every rule that defines it), typed one by
// one or imported from a workbook. It runs embedded in the services hub, whose client restricts
// the rule search and pre-fills the service lookups.
//
// Objects: the tool bar of TFCadModel (no Sair); PainelRegra with DbEdt_IdConfreteServico,
// DbEdt_IdGrupoTransportadora, Edt_DsGrupoTransportadora, SB_PesqGrupoTransportadora,
// RG_TipoTarifa, RG_TipoFrete, DBCk_TP_EMERGENCIA, DbEdt_IdServicoAux, Edt_DsServicoAux,
// SB_PesqServicoAux, DbEdt_IdServico, Edt_DsServico, SB_PesqServico; GB_Excecoes with
// Edt_SigOrigem, SB_PesqSigOrigem, Edt_SigDestino, SB_PesqSigDestino, Edt_IdServicoExcecao,
// SB_PesqServicoExcecao, Edt_Via, SB_PesqVia, Ck_CriterioInverso, BtnIncluirExcecao,
// BtnExcluirExcecao, Importar, DBGridExcecoes over Qry_Excecoes; StoredExcecao.

#include <QString>

#include "forms/UCadModel.h"
#include "tariffs/UContextoServicos.h"

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;

namespace korv::ui {
class DBGrid;
class DBRadioGroup;
}  // namespace korv::ui

class TFCadConfreteServico : public TFCadModel, public TelaServico {
    Q_OBJECT
public:
    explicit TFCadConfreteServico(QWidget* parent = nullptr);
    ~TFCadConfreteServico() override;

    void DefineContexto(ContextoServicos* contexto) override { m_contexto = contexto; }

    // Handlers, in the order of the screen.
    void IncluirClick() override;
    void PesquisarClick() override;
    void PesquisaGrupoTransportadora();
    void PesquisaServicoAux();
    void PesquisaServicoDefinido();
    void PesquisaServicoExcecao();
    void PesquisaSiglaOrigem();
    void PesquisaSiglaDestino();
    void PesquisaVia();
    void DBGridExcecoesScroll();
    void IncluirExcecaoClick();
    void ExcluirExcecaoClick();
    void ImportarClick();

    // The defined service of the rule shown (0 when none).
    int ServicoDefinido() const;

    QWidget* PainelRegra;
    QLineEdit* Edt_DsGrupoTransportadora;
    QLineEdit* Edt_DsServicoAux;
    QLineEdit* Edt_DsServico;
    korv::ui::DBRadioGroup* RG_TipoTarifa;
    korv::ui::DBRadioGroup* RG_TipoFrete;
    QGroupBox* GB_Excecoes;
    QLineEdit* Edt_SigOrigem;
    QLineEdit* Edt_SigDestino;
    QLineEdit* Edt_IdServicoExcecao;
    QLineEdit* Edt_Via;
    QCheckBox* Ck_CriterioInverso;
    QAbstractButton* BtnIncluirExcecao;
    QAbstractButton* BtnExcluirExcecao;
    QAbstractButton* Importar;
    korv::ui::DBGrid* DBGridExcecoes;
    korv::db::Dataset* Qry_Excecoes;
    korv::db::StoredProc* StoredExcecao;

protected:
    void HabilitaCampos(bool habilitado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaTela();
    QWidget* montaRegra();
    QWidget* montaExcecoes();
    QWidget* campoComDescricao(QWidget* pai, const QString& campo, const QString& sufixo, QLineEdit*& descricao,
                               const QString& dica, void (TFCadConfreteServico::*pesquisa)());
    QLineEdit* caixaComPesquisa(QWidget* pai, QHBoxLayout* fila, const QString& rotulo, const QString& nome,
                                const QString& botao, int largura, void (TFCadConfreteServico::*pesquisa)());
    void pesquisaServicoDoCampo(const QString& campo, QLineEdit* descricao);
    void atualizaDescricoes();
    void atualizaExcecoes();
    void abreExcecoes(int servico);
    void gravaExcecao(const QString& tipo);

    ContextoServicos* m_contexto = nullptr;
    int m_servicoExcecoes = 0;  // the defined service whose exceptions the grid shows
    bool m_mantemCaixas = false;  // the list is read again without copying its row into the boxes
};
