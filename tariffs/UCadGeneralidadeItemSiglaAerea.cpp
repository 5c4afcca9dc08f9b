/*
 * Edits the ad valorem of airport pairs within one validity, each side narrowed by a location
 * letter. The airports are ordinary fields with a lookup and a key check, while the locations are
 * combo boxes bound straight to their columns. The constructor prepares query and fields before
 * the base opens the list; a new row gets its key from the base and then its default locations
 * here.
 */
#include "tariffs/UCadGeneralidadeItemSiglaAerea.h"

#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"

namespace {

// Binding the combo to the data source makes it show the column of the current row and write the
// choice back, so no handler is needed. Only the three listed letters can be chosen. The parent
// widget owns the combo.
korv::ui::DBComboBox* criaLocalidade(QWidget* pai, korv::ui::DataSource* ds, const QString& nome,
                                     const QString& campo)
{
    auto* combo = new korv::ui::DBComboBox(pai);
    combo->setObjectName(nome);
    combo->addItems({QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("I")});
    combo->setListOnly(true);
    combo->bind(ds, campo);
    combo->setMaximumWidth(60);
    return combo;
}

}  // namespace

TFCadGeneralidadeItemSiglaAerea::TFCadGeneralidadeItemSiglaAerea(QWidget* parent)
    : TFCadGeneralidadeItemBase(parent)
{
    // Query, procedure and fields come first, then FormCreate, then the additions to the tool bar.
    // The list is opened last; with no key handed over yet, it comes up empty.
    montaTela();
    SetVar({.nivel2 = "Tarifa",
            .nivel3 = "Generalidade",
            .paramRetorno1 = "@RET_SIG_GRUPOCLIENTE",
            .paramRetorno2 = "@RET_SEQ_GENERALIDADE",
            .chaveSimples = false});
    FormCreate();
    PreparaBarra();
    AbreLista();
}

void TFCadGeneralidadeItemSiglaAerea::montaTela()
{
    setObjectName(QStringLiteral("FCadGeneralidadeItemSiglaAerea"));
    setWindowTitle(QStringLiteral("Cadastro de Generalidade Item X Sigla Aerea"));
    Qry->setSql(QStringLiteral(
        "select sig_grupocliente, seq_generalidade, vigencia, sig_origem, sig_destino, loc_origem, loc_destino, "
        "advalorem, id_generalidadeitem_siglaaerea from dbo.generalidadeitem_siglaaerea "
        "where sig_grupocliente = :sig_grupocliente and seq_generalidade = :seq_generalidade "
        "and vigencia = :vigencia order by sig_origem, sig_destino, loc_origem, loc_destino"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_GENERALIDADEITEM_SIGLA_AEREA"));

    // Both combos must exist before DeclaraCampos, which receives them as ready widgets and does
    // not create editors for these two columns.
    cbLocOrigem = criaLocalidade(Painel, ds, QStringLiteral("cbLocOrigem"), QStringLiteral("LOC_ORIGEM"));
    cbLocDestino = criaLocalidade(Painel, ds, QStringLiteral("cbLocDestino"), QStringLiteral("LOC_DESTINO"));
    // The airport codes can be typed as well as looked up, so both sides share this check, made of
    // the procedure to ask and the message for a code that does not exist.
    const ChecagemChave sigla{QStringLiteral("STORED_FK_SIGLAAEREA"), QStringLiteral("Sigla Aérea não Existe.")};
    auto* grade = CriaGradeLista(Painel, QStringLiteral("DBGrid1"), ds,
                                 {{.fieldName = "SIG_GRUPOCLIENTE", .title = "Sigla", .width = 50},
                                  {.fieldName = "SEQ_GENERALIDADE", .title = "Sequência", .width = 70},
                                  {.fieldName = "VIGENCIA", .title = "Vigencia", .width = 80},
                                  {.fieldName = "SIG_ORIGEM", .title = "Origem", .width = 60},
                                  {.fieldName = "SIG_DESTINO", .title = "Destino", .width = 60},
                                  {.fieldName = "LOC_ORIGEM", .title = "Loc.Orig.", .width = 60},
                                  {.fieldName = "LOC_DESTINO", .title = "Loc.Dest.", .width = 60},
                                  {.fieldName = "ADVALOREM", .title = "Ad-valorem", .width = 80}});
    // Origin, destination, both locations and the ad valorem are all marked as required. The three
    // key fields are read-only because the base writes them.
    DeclaraCampos({
        {{.campo = "SIG_GRUPOCLIENTE", .rotulo = "Sigla", .tipo = TipoCampo::Leitura, .largura = 4},
         {.campo = "SEQ_GENERALIDADE", .rotulo = "Sequência", .tipo = TipoCampo::Leitura, .largura = 6},
         {.campo = "VIGENCIA", .rotulo = "Vigência", .tipo = TipoCampo::Leitura, .largura = 10}},
        {{.campo = "SIG_ORIGEM", .rotulo = "Origem / Localidade", .obrigatorio = true, .largura = 4, .chave = sigla,
          .pesquisa = "TFPesqSimplesSiglaAerea"},
         {.campo = "LOC_ORIGEM", .rotulo = "Loc.Orig.", .obrigatorio = true, .pronto = cbLocOrigem},
         {.campo = "SIG_DESTINO", .rotulo = "Destino/Localidade", .obrigatorio = true, .largura = 4, .chave = sigla,
          .pesquisa = "TFPesqSimplesSiglaAerea"},
         {.campo = "LOC_DESTINO", .rotulo = "Loc.Dest.", .obrigatorio = true, .pronto = cbLocDestino},
         {.campo = "ADVALOREM", .rotulo = "Ad-valorem", .tipo = TipoCampo::Numero, .obrigatorio = true,
          .largura = 10}},
        {{.campo = "LISTA", .colunas = 5, .pronto = grade}},
    });
    // The clicked row becomes the record the tool bar acts on, so its buttons are brought up to
    // date.
    connect(grade, &QAbstractItemView::clicked, this, [this] { Botoes(); });
}

// A new pair covers both locations on each side until the clerk narrows it.
void TFCadGeneralidadeItemSiglaAerea::IncluirClick()
{
    // The base must start the row first, since the defaults are written into it. With "T" on both
    // sides the two required locations are already filled, and the clerk changes them only for a
    // narrower pair.
    TFCadGeneralidadeItemBase::IncluirClick();
    GravaRetorno(*Qry, QStringLiteral("LOC_ORIGEM"), QStringLiteral("T"));
    GravaRetorno(*Qry, QStringLiteral("LOC_DESTINO"), QStringLiteral("T"));
}

LayoutImportacao TFCadGeneralidadeItemSiglaAerea::Layout() const
{
    // The location columns are part of the workbook; the "T" defaults belong to IncluirClick and
    // are not expressed in this layout.
    return {QStringLiteral("GeneralidadeItem_SiglaAerea"),
            QStringLiteral("dbo.generalidadeitem_siglaaerea"),
            {QStringLiteral("SIG_GRUPOCLIENTE"), QStringLiteral("SEQ_GENERALIDADE"), QStringLiteral("VIGENCIA"),
             QStringLiteral("SIG_ORIGEM"), QStringLiteral("SIG_DESTINO"), QStringLiteral("LOC_ORIGEM"),
             QStringLiteral("LOC_DESTINO"), QStringLiteral("ADVALOREM")}};
}
