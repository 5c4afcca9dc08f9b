/*
 * Ties an origin and a destination airport to the code of a fee model, one row per pair, for the
 * validity held by the base class. The constructor sets up query, procedure and fields, then opens
 * the list through the base, which also handles saving, deleting and importing. The model code
 * travels from the picker to the row in RetornoPesquisa1: emptied before the picker opens, read
 * once it has closed.
 */
#include "tariffs/UCadGeneralidadeEntregaColetaSiglaAerea.h"

#include <QAbstractButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "tariffs/UCadGeneralidadeEntregaColetaModelo.h"

TFCadGeneralidadeEntregaColetaSiglaAerea::TFCadGeneralidadeEntregaColetaSiglaAerea(QWidget* parent)
    : TFCadGeneralidadeItemBase(parent)
{
    // The SQL, the procedure name and the widgets are set before FormCreate runs, and PreparaBarra
    // follows it because it works on the tool bar and its buttons.
    montaTela();
    SetVar({.nivel2 = "Tarifa",
            .nivel3 = "Generalidade",
            .paramRetorno1 = "@ret_sig_grupocliente",
            .paramRetorno2 = "@ret_seq_generalidade",
            .chaveSimples = false});
    FormCreate();
    PreparaBarra();
    EscondeBotao(Sair);
    // No key has been handed over yet, so set number and date are bound without a value; comparing
    // with null matches no row and the list starts empty until setParametros reopens it.
    AbreLista();
}

void TFCadGeneralidadeEntregaColetaSiglaAerea::montaTela()
{
    setObjectName(QStringLiteral("FCadGeneralidadeEntregaColetaSiglaAerea"));
    setWindowTitle(QStringLiteral("Cadastro de Generalidade x Taxa de Coleta x Taxa de Entrega x Sigla Aérea"));
    Qry->setSql(QStringLiteral(
        "select sig_grupocliente, seq_generalidade, vigencia, sig_origem, sig_destino, id_generalidade_entrega_coleta, "
        "id_generalidade_entrega_coleta_siglaaerea from dbo.generalidade_entrega_coleta_siglaaerea "
        "where sig_grupocliente = :sig_grupocliente and seq_generalidade = :seq_generalidade "
        "and vigencia = :vigencia order by sig_origem, sig_destino"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_GENERALIDADE_ENTREGA_COLETA_SIGLAAEREA"));

    SB_ModeloEntregaColeta = CriaBotaoPesquisa(Painel, QStringLiteral("SB_ModeloEntregaColeta"),
                                               QStringLiteral("Generalidade x Tx.Entrega x Tx.Coleta"));
    AoClicar(SB_ModeloEntregaColeta, this, [this] { SB_ModeloEntregaColetaClick(); });
    auto* grade = CriaGradeLista(Painel, QStringLiteral("DBGrid1"), ds,
                                 {{.fieldName = "SIG_ORIGEM", .title = "Origem", .width = 60},
                                  {.fieldName = "SIG_DESTINO", .title = "Destino", .width = 60},
                                  {.fieldName = "ID_GENERALIDADE_ENTREGA_COLETA", .title = "Cógido Ent./Col.",
                                   .width = 100}});
    // BOTAO_MODELO and LISTA are not columns of the query: they place widgets that are already
    // built, so the button and the grid must exist before this call.
    DeclaraCampos({
        {{.campo = "SIG_GRUPOCLIENTE", .rotulo = "Grupo", .tipo = TipoCampo::Leitura, .largura = 4},
         {.campo = "SEQ_GENERALIDADE", .rotulo = "Modelo", .tipo = TipoCampo::Leitura, .largura = 6},
         {.campo = "VIGENCIA", .rotulo = "Vigência", .tipo = TipoCampo::Leitura, .largura = 10}},
        {{.campo = "SIG_ORIGEM", .rotulo = "Origem", .tipo = TipoCampo::Leitura, .obrigatorio = true, .largura = 4,
          .pesquisa = "TFPesqSimplesSiglaAerea"},
         {.campo = "SIG_DESTINO", .rotulo = "Destino", .tipo = TipoCampo::Leitura, .obrigatorio = true, .largura = 4,
          .pesquisa = "TFPesqSimplesSiglaAerea"},
         {.campo = "ID_GENERALIDADE_ENTREGA_COLETA", .rotulo = "Código Ent./Col.", .tipo = TipoCampo::Leitura,
          .obrigatorio = true, .largura = 6},
         {.campo = "BOTAO_MODELO", .pronto = SB_ModeloEntregaColeta}},
        {{.campo = "LISTA", .colunas = 4, .pronto = grade}},
    });
    // A click can change the current row, so the button states are worked out again.
    connect(grade, &QAbstractItemView::clicked, this, [this] { Botoes(); });
    connect(grade, &korv::ui::DBGrid::doubleClicked, this,
            [this] { ExecutaAcao(this, [this] { SB_ModeloEntregaColetaClick(); }); });
}

void TFCadGeneralidadeEntregaColetaSiglaAerea::HabilitaCampos(bool habilitado)
{
    // The base goes first because it sets the fields as a group; enabling the button before it
    // could be undone. Leaving the button on does not open the row to changes, since the click
    // handler writes only while the row is in edit.
    TFCadGeneralidadeItemBase::HabilitaCampos(habilitado);
    // The model screen can be browsed from the list at any time.
    SB_ModeloEntregaColeta->setEnabled(true);
}

void TFCadGeneralidadeEntregaColetaSiglaAerea::SB_ModeloEntregaColetaClick()
{
    if (!Qry->isActive())
        return;
    auto* modelo = new TFCadGeneralidadeEntregaColetaModelo;
    const QString codigo = CampoAtual(*Qry, QStringLiteral("ID_GENERALIDADE_ENTREGA_COLETA"));
    // Emptied before the picker runs, so that the answer of an earlier lookup is not taken for the
    // model chosen now.
    RetornoPesquisa1.clear();
    // A pair that holds code 12 opens the picker on model 12; a new pair, with no code yet, opens
    // it without a search.
    if (!codigo.isEmpty()) {
        modelo->setCodigo(codigo);
        modelo->PesquisarClick();
    }
    MostraFormulario(modelo, true);
    // Read only after the modal screen has closed. While browsing, the answer is dropped; in edit
    // it is passed on as it stands, an empty one included.
    if (EmEdicao(*Qry))
        GravaRetorno(*Qry, QStringLiteral("ID_GENERALIDADE_ENTREGA_COLETA"), RetornoPesquisa1);
}

LayoutImportacao TFCadGeneralidadeEntregaColetaSiglaAerea::Layout() const
{
    // The same columns as the query except the row's own id, which a workbook does not supply.
    return {QStringLiteral("Generalidade_Entrega_Coleta_SiglaAerea"),
            QStringLiteral("dbo.generalidade_entrega_coleta_siglaaerea"),
            {QStringLiteral("SIG_GRUPOCLIENTE"), QStringLiteral("SEQ_GENERALIDADE"), QStringLiteral("VIGENCIA"),
             QStringLiteral("SIG_ORIGEM"), QStringLiteral("SIG_DESTINO"),
             QStringLiteral("ID_GENERALIDADE_ENTREGA_COLETA")}};
}
