/*
 * Lists one carrier's shipment-type exceptions by route and takes new ones in the same panel.
 * CarregaExcecaoTipoEmbarque must come first: it stores the code in m_sigla, which IncluirClick
 * writes into each new row and GravarClick uses to reopen the list. The base class does the
 * inserting and saving, and the overrides add the carrier around it. AcompanhaEstado derives the
 * controls again from the dataset state alone, so it can be called at any moment.
 */
#include "parties/UCadTransportadoraExcecaoTipoEmbarque.h"

#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"

TFCadTransportadoraExcecaoTipoEmbarque::TFCadTransportadoraExcecaoTipoEmbarque(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadTransportadoraExcecaoTipoEmbarque"));
    setWindowTitle(QStringLiteral("Exceção de Tipo de Embarque"));
    // The case yields 'Entrega' for every code other than 'C', null included. DS_TIPO_EMBARQUE
    // serves the grid only; the radio group is bound to TIPO_EMBARQUE itself.
    Qry->setSql(QStringLiteral(
        "select id, sig_transportadora, sig_origem, sig_destino, tipo_embarque, usuario_inclusao, dt_inclusao, "
        "case tipo_embarque when 'C' then 'Coleta' else 'Entrega' end::varchar(7) as ds_tipo_embarque "
        "from dbo.transportadora_excecao_tipo_embarque where sig_transportadora = :sig_transportadora "
        "order by sig_origem, sig_destino, id"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_TRANSPORTADORA_EXCECAO_TIPO_EMBARQUE"));
    auto* tipo = new korv::ui::DBRadioGroup(QStringLiteral("Tipo Embarque"), Painel);
    tipo->setObjectName(QStringLiteral("RG_TipoEmbarque"));
    tipo->setItems({QStringLiteral("Coleta"), QStringLiteral("Entrega")}, {QStringLiteral("C"), QStringLiteral("E")});
    tipo->bind(ds, QStringLiteral("TIPO_EMBARQUE"));
    Grade = CriaGradeLista(Painel, QStringLiteral("DBGrid1"), ds,
                           {{"SIG_TRANSPORTADORA", "Sig. Transp."},
                            {"SIG_ORIGEM", "Sig. Origem"},
                            {"SIG_DESTINO", "Sig. Destino"},
                            {"DS_TIPO_EMBARQUE", "Tipo Embarque"}});
    DeclaraCampos({
        {{.campo = "ID", .rotulo = "ID", .tipo = TipoCampo::Leitura, .largura = 6},
         {.campo = "SIG_TRANSPORTADORA", .rotulo = "Sig. Transp.", .tipo = TipoCampo::Leitura, .largura = 4},
         {.campo = "SIG_ORIGEM", .rotulo = "Sig. Origem", .obrigatorio = true, .largura = 4,
          .pesquisa = "TFPesqSimplesSiglaAerea"},
         {.campo = "SIG_DESTINO", .rotulo = "Sig. Destino", .obrigatorio = true, .largura = 4,
          .pesquisa = "TFPesqSimplesSiglaAerea"},
         {.campo = "TIPO_EMBARQUE", .rotulo = "", .pronto = tipo},
         {.campo = "USUARIO_INCLUSAO", .rotulo = "Resp.Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "DT_INCLUSAO", .rotulo = "Dt.Inclusão", .tipo = TipoCampo::Leitura}},
        {{.campo = "LISTA", .colunas = 7, .pronto = Grade}},
    });
    SetVar({.nivel2 = "Cadastro", .nivel3 = "Transportadora", .paramRetorno1 = "@ret_id"});
    FormCreate();
    for (QPushButton* botao : {Alterar, Pesquisar, Sair})
        botao->setVisible(false);
}

// Shows the carrier's exceptions; a carrier without any starts a new one at once.
void TFCadTransportadoraExcecaoTipoEmbarque::CarregaExcecaoTipoEmbarque(const QString& sigla)
{
    // An empty code leaves the list and m_sigla as they were.
    if (sigla.isEmpty())
        return;
    m_sigla = sigla;
    AbreTabelaSimplesPorChave(*Qry, ds, sigla);
    Botoes();
    // Botoes has to run before this test, so that the automatic insert obeys the same button state
    // as a click on Incluir would.
    if (Qry->isEmpty() && Incluir->isEnabled())
        IncluirClick();
}

void TFCadTransportadoraExcecaoTipoEmbarque::IncluirClick()
{
    TFCadModel::IncluirClick();
    // The carrier is a read-only field on the panel, so the new row gets it here, after the base
    // insert has created the row. The type starts at "C", which selects Coleta in the radio group.
    Qry->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).setValue(m_sigla);
    Qry->fieldByName(QStringLiteral("TIPO_EMBARQUE")).setValue(QStringLiteral("C"));
}

// The key given back is the exception's; the list is reopened for the carrier.
void TFCadTransportadoraExcecaoTipoEmbarque::GravarClick()
{
    TFCadModel::GravarClick();
    AbreTabelaSimplesPorChave(*Qry, ds, m_sigla);
    Botoes();
}

void TFCadTransportadoraExcecaoTipoEmbarque::AcompanhaEstado()
{
    const auto estado = Qry->state();
    // Fields open only for a row being typed; every other state, a closed query included, locks
    // them.
    HabilitaCampos(estado == korv::db::DatasetState::Insert || estado == korv::db::DatasetState::Edit);
    Botoes();
}
