/*
 * Keeps the pick-up and delivery tolerances of a transport modal, one record per id_seq. It relies
 * on TFCadModel for the editing cycle and adds its own query, saving procedure, modal picker and
 * starting values. The constructor declares all of this before FormCreate. A search returns the id
 * with which the editor opens the record.
 */
#include "geography/UCadPrazoEntregaToleranciaModal.h"

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "geography/UPesquisasPrazo.h"
#include "platform/db/Dataset.h"

TFCadPrazoEntregaToleranciaModal::TFCadPrazoEntregaToleranciaModal(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadPrazoEntregaToleranciaModal"));
    setWindowTitle(QStringLiteral("Cadastro de Prazo de Entrega - Tolerância por Modal"));
    // The modal is joined only for its description, and the left join keeps a tolerance visible
    // even if its modal is no longer found.
    Qry->setSql(QStringLiteral(
        "select t.id_seq, t.id_modal, m.ds_modal, t.tolerancia_coleta, t.tolerancia_entrega, t.dh_inclusao, "
        "t.usua_inclusao, t.dh_alteracao, t.usua_alteracao from dbo.prazo_entrega_modal_tolerancia t "
        "left join dbo.operacao_modal m on m.id_modal = t.id_modal where t.id_seq = :id_seq"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_PRAZO_ENTREGA_MODAL_TOLERANCIA"));
    Sb_PesqModal = CriaBotaoPesquisa(Painel, QStringLiteral("Sb_PesqModal"), QStringLiteral("Pesquisa de Modal"));
    const auto leitura = TipoCampo::Leitura;
    // ID_MODAL is required but read-only, so the search button is the way to fill it. That button
    // is created above because the declaration takes it ready-made.
    DeclaraCampos({
        {{.campo = "ID_SEQ", .rotulo = "ID", .tipo = leitura, .largura = 6},
         {.campo = "ID_MODAL", .rotulo = "Modal", .tipo = leitura, .obrigatorio = true, .largura = 5},
         {.campo = "SB_PESQMODAL", .rotulo = "", .pronto = Sb_PesqModal},
         {.campo = "DS_MODAL", .rotulo = "Descrição", .tipo = leitura, .colunas = 2}},
        {{.campo = "TOLERANCIA_COLETA", .rotulo = "Tolerância Coleta (00:00)", .largura = 6},
         {.campo = "TOLERANCIA_ENTREGA", .rotulo = "Tolerância Entrega (00:00)", .largura = 6}},
        {{.campo = "DH_INCLUSAO", .rotulo = "Dt. Inclusão", .tipo = leitura},
         {.campo = "USUA_INCLUSAO", .rotulo = "Usuário Inclusão", .tipo = leitura},
         {.campo = "DH_ALTERACAO", .rotulo = "Dt. Alteração", .tipo = leitura},
         {.campo = "USUA_ALTERACAO", .rotulo = "Usuário Alteração", .tipo = leitura}},
    });
    AoClicar(Sb_PesqModal, this, [this] { Sb_PesqModalClick(); });
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Prazos",
            .nivel4 = "Prazo de Entrega - Tolerância por Modal",
            .paramRetorno1 = "@RET_ID_SEQ"});
    FormCreate();
}

// The base call comes first, so the values below go into the new record. Both tolerances start at
// "00:00", the hours and minutes format given in their labels, which means no tolerance until the
// user changes it. The user name is set here so that the read-only field shows it before saving.
void TFCadPrazoEntregaToleranciaModal::IncluirClick()
{
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("TOLERANCIA_COLETA")).setAsString(QStringLiteral("00:00"));
    Qry->fieldByName(QStringLiteral("TOLERANCIA_ENTREGA")).setAsString(QStringLiteral("00:00"));
    Qry->fieldByName(QStringLiteral("USUA_INCLUSAO")).setAsString(UsuarioLogadoCurto);
}

void TFCadPrazoEntregaToleranciaModal::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Prazo de Entrega - Tolerância por Modal");
    pesquisa.config.tabela = QStringLiteral("VIEW_PRAZO_ENTREGA_TOLERANCIA_MODAL");
    pesquisa.config.colunas = QStringLiteral(" * ");
    pesquisa.config.campos = QStringLiteral("ID_MODAL,MODAL");
    // Only the first column, the id, is used below; MODAL is returned as well but does not take
    // part in opening the record.
    pesquisa.config.retornos = {QStringLiteral("ID"), QStringLiteral("MODAL")};
    pesquisa.config.ordem = QStringLiteral("ID_MODAL");
    pesquisa.rotulos = {QStringLiteral("ID Modal"), QStringLiteral("Modal")};
    const QString id = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    // The query has one parameter, so an id of "7" is passed as {"7"}, and a search closed without
    // a choice passes an empty list.
    Editor().abrePorChaves(id.isEmpty() ? QStringList() : QStringList{id});
    Botoes();
}

// Works on the code and description together, so that the name shown belongs to the modal that
// will be saved.
void TFCadPrazoEntregaToleranciaModal::Sb_PesqModalClick()
{
    EscolhePesquisaPrazo(this, PesquisaPrazo::Modal, *Qry, QStringLiteral("ID_MODAL"), QStringLiteral("DS_MODAL"));
}
