/*
 * Edits one vehicle class, keyed by its code, on top of the register base class, which does the
 * loading and saving. Two extra read-only queries feed the capacity and general-class lists, and
 * both are run again whenever the capacity register has been opened from here. The tool bar
 * methods each run the base action first and then set the "..." button from the resulting state,
 * so that the button follows the start and the end of every edit.
 */
#include "manifests/tela/UCadModeloVeiculoClassificacao.h"

#include <QHBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/DBControls.h"

// Builds the lookups before DeclaraCampos, because their widgets are handed to it ready-made, and
// fills them only at the end, after FormCreate.
TFCadModeloVeiculoClassificacao::TFCadModeloVeiculoClassificacao(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadModeloVeiculoClassificacao"));
    setWindowTitle(QStringLiteral("Classificação de veículo."));
    // The columns are named one by one, and each field declared below binds to one of them. A new
    // field therefore needs its column here as well.
    Qry->setSql(QStringLiteral("select sig_veiculo_classificacao, ds_veiculo_classificacao, quant_capacidade, veiculo_util, "
                               "quant_capacidade_cub, vl_oper, vl_oper_adic, qt_disponivel, id_veiculo_class_geral, quant_tara "
                               "from dbo.veiculo_classificacao where sig_veiculo_classificacao = :sig"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_VEICULO_CLASSIFICACAO"));
    QryCapacidade = new korv::db::Dataset(Qry->connection(),
                                          QStringLiteral("select quantidade from dbo.capacidade order by quantidade"), this);
    QryClassificacaoGeral = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select id_veiculo_class_geral, ds_veiculo_class_geral from dbo.veiculo_classificacao_geral "
                       "order by ds_veiculo_class_geral"),
        this);
    cbxCapacidade = new korv::ui::DBLookupCombo(Painel);
    cbxCapacidade->setObjectName(QStringLiteral("cbxCapacidade"));
    // Key and display are the same column: the capacity quantity itself is stored in the class,
    // not an id.
    cbxCapacidade->setLookup(QryCapacidade, QStringLiteral("QUANTIDADE"), QStringLiteral("QUANTIDADE"));
    cbxCapacidade->bind(ds, QStringLiteral("QUANT_CAPACIDADE"));
    cbxClassificacaoGeral = new korv::ui::DBLookupCombo(Painel);
    cbxClassificacaoGeral->setObjectName(QStringLiteral("cbxClassificacaoGeral"));
    cbxClassificacaoGeral->setLookup(QryClassificacaoGeral, QStringLiteral("ID_VEICULO_CLASS_GERAL"),
                                     QStringLiteral("DS_VEICULO_CLASS_GERAL"));
    cbxClassificacaoGeral->bind(ds, QStringLiteral("ID_VEICULO_CLASS_GERAL"));
    // The capacity list with the button of its register beside it.
    auto* capacidade = new QWidget(Painel);
    auto* linhaCapacidade = new QHBoxLayout(capacidade);
    linhaCapacidade->setContentsMargins(0, 0, 0, 0);
    // The combo was created on Painel and moves into the small panel, which then goes to
    // DeclaraCampos as the ready-made control of QUANT_CAPACIDADE. List and button thus share one
    // field's place.
    cbxCapacidade->setParent(capacidade);
    linhaCapacidade->addWidget(cbxCapacidade, 1);
    btnCapacidade = new QPushButton(QStringLiteral("..."), capacidade);
    btnCapacidade->setObjectName(QStringLiteral("btnCapacidade"));
    btnCapacidade->setFixedWidth(24);
    linhaCapacidade->addWidget(btnCapacidade);
    DeclaraCampos({
        {{.campo = "SIG_VEICULO_CLASSIFICACAO", .rotulo = "Código", .obrigatorio = true, .largura = 6},
         {.campo = "DS_VEICULO_CLASSIFICACAO", .rotulo = "Descrição", .obrigatorio = true, .colunas = 3}},
        {{.campo = "QUANT_CAPACIDADE", .rotulo = "Capacidade", .pronto = capacidade},
         {.campo = "QUANT_CAPACIDADE_CUB", .rotulo = "Cap. de Cubagem", .tipo = TipoCampo::Numero, .largura = 8},
         {.campo = "VEICULO_UTIL", .rotulo = "Utilizado", .tipo = TipoCampo::Marca, .marcado = "S", .desmarcado = "N"}},
        {{.campo = "VL_OPER", .rotulo = "Vl. Operação", .tipo = TipoCampo::Numero, .largura = 10},
         {.campo = "VL_OPER_ADIC", .rotulo = "Vl. Adicional", .tipo = TipoCampo::Numero, .largura = 10},
         {.campo = "QT_DISPONIVEL", .rotulo = "Disponibilidade", .tipo = TipoCampo::Numero, .largura = 6},
         {.campo = "QUANT_TARA", .rotulo = "Kg Bruto Veículo", .tipo = TipoCampo::Numero, .largura = 8}},
        {{.campo = "ID_VEICULO_CLASS_GERAL", .rotulo = "Classificação Geral", .colunas = 3, .pronto = cbxClassificacaoGeral}},
    });
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Modelo Veículo",
            .paramRetorno1 = "@RET_SIG_VEICULO_CLASSIFICACAO",
            .pesquisa = "TFPesqSimplesVeiculoClassificacao",
            .retornos = {"SIG_VEICULO_CLASSIFICACAO", "DS_VEICULO_CLASSIFICACAO"}});
    // The lists are read again once the call returns, so a capacity added there can be picked here
    // without reopening this form.
    AoClicar(btnCapacidade, this, [this] {
        AbreFormularioPorNome(QStringLiteral("TFCadCapacidade"), true);
        abreListas();
    });
    FormCreate();
    abreListas();
    habilitaCapacidade();
}

// The capacity and general-class lists, read again after their registers changed.
void TFCadModeloVeiculoClassificacao::abreListas()
{
    // An open dataset keeps the rows it has read. Closing it first makes the query run again.
    for (korv::db::Dataset* lista : {QryCapacidade, QryClassificacaoGeral}) {
        lista->close();
        lista->open();
    }
    // The combos reload only after both datasets are open again, since they take their items from
    // them.
    cbxCapacidade->reload();
    cbxClassificacaoGeral->reload();
}

// The capacity register may not open while a class is being edited.
void TFCadModeloVeiculoClassificacao::habilitaCapacidade()
{
    // Acao() is empty while no insert or edit is under way, and only then is the button enabled.
    btnCapacidade->setEnabled(Acao().isEmpty());
}

void TFCadModeloVeiculoClassificacao::IncluirClick()
{
    TFCadModel::IncluirClick();
    // Set after the base call, when Qry stands on the new record. "N" is the unticked value of the
    // "Utilizado" mark, so a class left untouched is stored as "N" and not as null.
    Qry->fieldByName(QStringLiteral("VEICULO_UTIL")).setValue(QStringLiteral("N"));
    habilitaCapacidade();
    Edit(QStringLiteral("SIG_VEICULO_CLASSIFICACAO"))->setFocus();
}

void TFCadModeloVeiculoClassificacao::AlterarClick()
{
    TFCadModel::AlterarClick();
    habilitaCapacidade();
}

void TFCadModeloVeiculoClassificacao::GravarClick()
{
    // If the base call throws, the next line is not reached and the button keeps the disabled
    // state it got when the edit began.
    TFCadModel::GravarClick();
    habilitaCapacidade();
}

void TFCadModeloVeiculoClassificacao::CancelarClick()
{
    // The base call ends the edit first. With the two lines swapped, the button would be set from
    // the edit still open.
    TFCadModel::CancelarClick();
    habilitaCapacidade();
}
