/*
 * Builds the stock location screen on top of TFCadModel and holds two helpers shared with the
 * location type screen. Results travel between pickers through the globals RetornoPesquisa4 and
 * RetornoPesquisa5: a picker fills them on leaving, and its opener reads them once the form
 * returns. The location screen plays both parts, as a picker for others and as the opener of the
 * types screen. Searching runs the configurable lookup and reopens the screen's query at the
 * chosen key.
 */
#include "geography/UCadLocal.h"

#include <QHBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "geography/UCadLocalTipo.h"
#include "forms/UFuncoesTela.h"

// An empty campoDescricao leaves RetornoPesquisa5 untouched, while RetornoPesquisa4 is always
// overwritten. A query that is empty, or in a state other than Browse such as Insert or Edit,
// yields empty strings, which callers take as no choice.
void GravaRetornoPickerLocal(const korv::db::Dataset& query, const QString& campoChave,
                             const QString& campoDescricao)
{
    const bool comLinha = query.state() == korv::db::DatasetState::Browse && !query.isEmpty();
    RetornoPesquisa4 = comLinha ? query.fieldByName(campoChave).asString() : QString();
    if (!campoDescricao.isEmpty())
        RetornoPesquisa5 = comLinha ? query.fieldByName(campoDescricao).asString() : QString();
}

void PesquisaPickerLocal(TFCadModel& tela, const QString& titulo, const QString& tabela,
                         const QString& colunas, const QString& campos, const QStringList& rotulos,
                         const QString& chave, const QString& ordem)
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = titulo;
    pesquisa.config.tabela = tabela;
    pesquisa.config.colunas = colunas;
    pesquisa.config.campos = campos;
    pesquisa.config.campoChave = chave;
    pesquisa.config.ordem = ordem;
    // Must equal the alias given to the key in colunas, so both callers write their key column AS
    // [Código].
    pesquisa.config.retornos[0] = QStringLiteral("Código");
    pesquisa.rotulos = rotulos;
    const QString codigo = AbrePesquisaConfiguravel(&tela, pesquisa);
    // An empty code means nothing was chosen, and the record on screen then stays as it is. The
    // buttons are refreshed in both cases.
    if (!codigo.isEmpty())
        AbreTabelaSimplesPorChave(*tela.Qry, tela.ds, codigo);
    tela.Botoes();
}

// montaTela comes first, so that the query, procedure name and fields are set before FormCreate
// runs.
TFCadLocal::TFCadLocal(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Cadastro", .nivel3 = "Intervalo de NDs", .paramRetorno1 = "@ret_id_local", .tipoMotivo = 0});
    FormCreate();
}

void TFCadLocal::montaTela()
{
    setObjectName(QStringLiteral("FCadLocal"));
    setWindowTitle(QStringLiteral("Cadastro de Local [ Estoque ] "));
    Qry->setSql(
        QStringLiteral("select id_local, ds_local, id_tp_local from dbo.local where id_local = :id_local"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_LOCAL"));

    // The type is chosen in the types screen, opened as a picker.
    auto* tipo = new QWidget(Painel);
    tipo->setObjectName(QStringLiteral("PnlTipo"));
    auto* edit = CriaDBEdit(tipo, ds, QStringLiteral("DbEdt_Tipo"), QStringLiteral("ID_TP_LOCAL"));
    // The type code cannot be typed; it changes through Bit_Tipo, which takes it from the types
    // screen.
    edit->setReadOnlyField(true);
    Bit_Tipo = new QPushButton(QStringLiteral("..."), tipo);
    Bit_Tipo->setObjectName(QStringLiteral("Bit_Tipo"));
    AoClicar(Bit_Tipo, this, [this] { Bit_TipoClick(); });
    auto* fila = new QHBoxLayout(tipo);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(edit);
    fila->addWidget(Bit_Tipo);
    DeclaraCampos({
        {{.campo = "ID_LOCAL", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo", .largura = 6},
         {.campo = "DS_LOCAL", .rotulo = "Descrição", .nome = "DbEdt_Descricao"},
         {.campo = "ID_TP_LOCAL", .rotulo = "Tipo", .pronto = tipo}},
    });
}

void TFCadLocal::PesquisarClick()
{
    PesquisaPickerLocal(
        *this, QStringLiteral("Pesquisa de Local [ Estoque ]"), QStringLiteral("LOCAL"),
        QStringLiteral("ID_LOCAL AS [Código], ds_Local as [Descrição], id_tp_Local as [Tipo]"),
        QStringLiteral("id_local, ds_local, id_tp_local"),
        {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Tipoo")},
        QStringLiteral("id_local"), QStringLiteral("ds_local"));
}

void TFCadLocal::SairClick()
{
    // The globals are filled before the base handles the exit, while the row is still there to
    // read.
    GravaRetornoPickerLocal(*Qry, QStringLiteral("ID_LOCAL"), QStringLiteral("DS_LOCAL"));
    TFCadModel::SairClick();
}

void TFCadLocal::Bit_TipoClick()
{
    // Cleared first, so that a code left by an earlier picker is not mistaken for a choice made
    // here.
    RetornoPesquisa5.clear();
    RetornoPesquisa4.clear();
    auto* tipos = new TFCadLocalTipo(this);
    MostraFormulario(tipos, true);
    // An empty code keeps the location's present type.
    if (!RetornoPesquisa4.isEmpty())
        GravaRetorno(*Qry, QStringLiteral("ID_TP_LOCAL"), RetornoPesquisa4);
}
