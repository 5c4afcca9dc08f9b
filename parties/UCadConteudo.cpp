/*
 * Builds the screen that keeps goods contents together with two linked lists, packagings and
 * operation modals. The constructor sets the one-record query, its stored procedure and the field
 * rows, and calls FormCreate last. Each list is a separate detail editor joined to the content
 * through ID_CONTEUDO. A new packaging row gets its code from a lookup, and the change of that
 * code triggers a query for the description; a new modal row gets code and description together
 * from a search configured here.
 */
#include "parties/UCadConteudo.h"

#include <QGroupBox>
#include <QHBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "platform/db/Dataset.h"

namespace {

// The layout makes conteudo a child of the new box, so the box owns it from then on and deletes
// it. The Embalagens and Modais pointers kept by the screen are therefore good only while their
// boxes exist.
QGroupBox* caixaConteudo(QWidget* pai, const QString& nome, const QString& titulo, QWidget* conteudo)
{
    auto* caixa = new QGroupBox(titulo, pai);
    caixa->setObjectName(nome);
    auto* layout = new QVBoxLayout(caixa);
    layout->addWidget(conteudo);
    return caixa;
}

}  // namespace

TFCadConteudo::TFCadConteudo(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadConteudo"));
    setWindowTitle(QStringLiteral("Cadastro de Conteúdo"));
    Qry->setSql(QStringLiteral(
        "select id_conteudo, ds_conteudo, exibe_awb, exibe_nd, exibe_coleta, tp_produto_perigoso, tp_inativo, "
        "tp_exige_nf, tp_naopermite_unitizar, dt_inclusao, usua_inclusao, dt_alteracao, usua_alteracao "
        "from dbo.conteudo where id_conteudo = :id_conteudo"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CONTEUDO"));
    // Each inner list is one row of the form. APLICAR, EMBALAGENS and MODAIS are not columns of
    // the query: the first only groups three check boxes and the others hold ready-made widgets.
    // montaEmbalagens and montaModais run while this argument is being built, before DeclaraCampos
    // itself, so they must not reach for a control that is declared here.
    DeclaraCampos({
        {{.campo = "ID_CONTEUDO", .rotulo = "Cod.", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo", .largura = 6},
         {.campo = "DS_CONTEUDO", .rotulo = "Descrição Conteúdo", .obrigatorio = true, .nome = "DbEdt_Descricao",
          .colunas = 3}},
        {{.campo = "APLICAR",
          .rotulo = "Aplicar em ",
          .grupo = {{{.campo = "EXIBE_AWB", .rotulo = "AWB", .tipo = TipoCampo::Marca},
                     {.campo = "EXIBE_ND", .rotulo = "Nota Despacho", .tipo = TipoCampo::Marca},
                     {.campo = "EXIBE_COLETA", .rotulo = "Coleta", .tipo = TipoCampo::Marca}}}},
         {.campo = "TP_PRODUTO_PERIGOSO", .rotulo = "Produto Perigoso", .tipo = TipoCampo::Marca},
         {.campo = "TP_INATIVO", .rotulo = "Inativo", .tipo = TipoCampo::Marca},
         {.campo = "TP_EXIGE_NF", .rotulo = "Exige NF", .tipo = TipoCampo::Marca},
         {.campo = "TP_NAOPERMITE_UNITIZAR", .rotulo = "Não Permite Unitizar", .tipo = TipoCampo::Marca}},
        {{.campo = "DT_INCLUSAO", .rotulo = "Dt.Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "USUA_INCLUSAO", .rotulo = "Reponsável", .tipo = TipoCampo::Leitura},
         {.campo = "DT_ALTERACAO", .rotulo = "Dt.Alteração", .tipo = TipoCampo::Leitura},
         {.campo = "USUA_ALTERACAO", .rotulo = "Responsável", .tipo = TipoCampo::Leitura}},
        {{.campo = "EMBALAGENS", .colunas = 2, .pronto = montaEmbalagens()},
         {.campo = "MODAIS", .colunas = 2, .pronto = montaModais()}},
    });
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Conteúdo",
            .paramRetorno1 = "@RET_ID_CONTEUDO",
            .pesquisa = "TFPesqSimplesConteudo",
            .retornos = {"ID_CONTEUDO", "DS_CONTEUDO"}});
    FormCreate();
}

// The packagings of the content: a packaging chosen with the lookup is linked, the row selected
// is unlinked.
QWidget* TFCadConteudo::montaEmbalagens()
{
    // The button has to exist before the list, because the list's field row takes it as the
    // ready-made widget of CADASTRO.
    SB_CadEmbalagem = CriaBotaoPesquisa(this, QStringLiteral("SB_CadEmbalagem"),
                                        QStringLiteral("Cadastro de Embalagem"));
    AoClicar(SB_CadEmbalagem, this, [this] { SB_CadEmbalagemClick(); });
    // The inner join supplies the description for the grid and the sort order; a link whose
    // packaging has no row in embalagem would not be listed. In ligacoes the content's own
    // ID_CONTEUDO is paired with the link's column of the same name.
    Embalagens = new TListaDetalhe(
        this,
        {.sufixo = "Embalagem",
         .sql = "select ce.id_conteudo, ce.id_embalagem, e.ds_embalagem from dbo.conteudo_embalagem ce "
                "join dbo.embalagem e on e.id_embalagem = ce.id_embalagem "
                "where ce.id_conteudo = :id_conteudo order by e.ds_embalagem",
         .procedimento = "STORED_IAE_CONTEUDO_EMBALAGEM",
         .ligacoes = {{"ID_CONTEUDO", "ID_CONTEUDO"}},
         .chaveMestre = "ID_CONTEUDO",
         .campoLinha = "ID_EMBALAGEM",
         .colunas = {{"ID_EMBALAGEM", "Código"}, {"DS_EMBALAGEM", "Descrição da Embalagem"}},
         .campos = {{{.campo = "ID_EMBALAGEM",
                      .rotulo = "Código",
                      .tipo = TipoCampo::Leitura,
                      .nome = "DbEdt_CodEmbalagem",
                      .largura = 6,
                      .pesquisa = "TFPesqSimplesEmbalagem"},
                     {.campo = "DS_EMBALAGEM",
                      .rotulo = "Descrição da Embalagem",
                      .tipo = TipoCampo::Leitura,
                      .nome = "DbEdt_DsEmbalagem",
                      .colunas = 2},
                     {.campo = "CADASTRO", .pronto = SB_CadEmbalagem}}},
         .soNaInclusao = {"ID_EMBALAGEM"},
         .perguntaExclusao = {},
         .comMestreEmEdicao = true});
    // The packaging code can be given only on inclusion, so a saved link has nothing to edit. To
    // replace a packaging, its row is removed and another one is added.
    Embalagens->Alterar->setVisible(false);
    connect(Embalagens->Qry, &korv::db::Dataset::dataChanged, this, [this](korv::db::Field* campo) {
        // A signal without a field is ignored. Names are compared without regard to case because
        // the SQL writes id_embalagem and the declarations ID_EMBALAGEM. If writing the
        // description raises the signal again, it arrives as DS_EMBALAGEM and stops here, so the
        // handler does not loop.
        if (!campo || campo->name().compare(QLatin1String("ID_EMBALAGEM"), Qt::CaseInsensitive) != 0)
            return;
        mostraDescricao(*Embalagens, QStringLiteral("ID_EMBALAGEM"), QStringLiteral("DS_EMBALAGEM"),
                        QStringLiteral("select ds_embalagem from dbo.embalagem where id_embalagem = :id"));
    });
    return caixaConteudo(this, QStringLiteral("GB_Embalagens"), QStringLiteral("Embalagens"), Embalagens);
}

// The operation modals of the content, chosen among those that apply to pick-ups.
QWidget* TFCadConteudo::montaModais()
{
    SB_PesqModal = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqModal"),
                                     QStringLiteral("Pesquisa de Operações Modais"));
    AoClicar(SB_PesqModal, this, [this] { SB_PesqModalClick(); });
    // Here the lookup is a button of the screen instead of a .pesquisa on the field. PESQUISA
    // stands beside ID_MODAL in soNaInclusao so that the button is limited to new rows just as the
    // code is. No dataChanged handler is needed, since SB_PesqModalClick writes the description
    // itself.
    Modais = new TListaDetalhe(
        this,
        {.sufixo = "Modal",
         .sql = "select cm.id_conteudo, cm.id_modal, m.ds_modal from dbo.conteudo_modal cm "
                "join dbo.operacao_modal m on m.id_modal = cm.id_modal "
                "where cm.id_conteudo = :id_conteudo order by m.ds_modal",
         .procedimento = "STORED_IAE_CONTEUDO_MODAL",
         .ligacoes = {{"ID_CONTEUDO", "ID_CONTEUDO"}},
         .chaveMestre = "ID_CONTEUDO",
         .campoLinha = "ID_MODAL",
         .colunas = {{"ID_MODAL", "Código"}, {"DS_MODAL", "Descrição do Modal"}},
         .campos = {{{.campo = "ID_MODAL", .rotulo = "Código", .tipo = TipoCampo::Leitura,
                      .nome = "DbEdt_CodModal", .largura = 6},
                     {.campo = "PESQUISA", .pronto = SB_PesqModal},
                     {.campo = "DS_MODAL", .rotulo = "Descrição do Modal", .tipo = TipoCampo::Leitura,
                      .nome = "DbEdt_DsModal", .colunas = 2}}},
         .soNaInclusao = {"ID_MODAL", "PESQUISA"},
         .perguntaExclusao = {},
         .comMestreEmEdicao = true});
    Modais->Alterar->setVisible(false);
    return caixaConteudo(this, QStringLiteral("GB_Modal"), QStringLiteral("Modal"), Modais);
}

// Puts the description that belongs to the current code into a row being inserted. Rows already
// saved are left alone, because their description came with the list's join.
void TFCadConteudo::mostraDescricao(TListaDetalhe& lista, const QString& campoId, const QString& campoDescricao,
                                    const QString& sql)
{
    if (lista.Qry->state() != korv::db::DatasetState::Insert)
        return;
    const QString id = CampoAtual(*lista.Qry, campoId);
    // An empty code gives a null value without running a query. Text that is not a number becomes
    // 0 in toInt and is looked up as 0.
    const korv::db::Variant descricao =
        id.isEmpty() ? korv::db::Variant() : lista.Qry->connection()->queryValue(sql, {id.toInt()});
    korv::db::Field& campo = lista.Qry->fieldByName(campoDescricao);
    // A code that is empty or not found clears the field, so the description of a packaging chosen
    // earlier does not stay beside it. An equal text is not written again, which spares a needless
    // change of the row.
    if (korv::db::isNullValue(descricao))
        campo.clear();
    else if (campo.asString() != korv::db::valueToString(descricao))
        campo.setValue(descricao);
}

// The base call comes first because the starting values below are written into the row it opens.
void TFCadConteudo::IncluirClick()
{
    TFCadModel::IncluirClick();
    // The database gives the real id, so 0 only fills the key until the content is saved.
    Qry->fieldByName(QStringLiteral("ID_CONTEUDO")).setValue(0);
    // These three flags start as false instead of null; the TP_ flags are left as the base call
    // leaves them.
    for (const char* flag : {"EXIBE_AWB", "EXIBE_ND", "EXIBE_COLETA"})
        Qry->fieldByName(QString::fromLatin1(flag)).setValue(false);
    Edit(QStringLiteral("DS_CONTEUDO"))->setFocus();
}

// Nothing is read back from the packaging screen: a packaging registered there still has to be
// picked with the lookup of the code field.
void TFCadConteudo::SB_CadEmbalagemClick()
{
    AbreFormularioPorNome(QStringLiteral("TFCadEmbalagem"), true);
}

void TFCadConteudo::SB_PesqModalClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Operações Modais");
    pesquisa.config.tabela = QStringLiteral("VIEW_OPERACAO_MODAL_COLETA");
    // The aliases in brackets are the names used in retornos and rotulos, so a renamed alias must
    // be changed there too. campos, campoChave and ordem use the plain column names instead.
    pesquisa.config.colunas =
        QStringLiteral("ID_MODAL AS [ID], DS_MODAL AS [Descrição], tp_Emergencia AS [Emergência], "
                       "tp_ExigeKM as [Exige KM]");
    pesquisa.config.campos = QStringLiteral("ID_MODAL, DS_MODAL");
    pesquisa.config.campoChave = QStringLiteral("ID_MODAL");
    pesquisa.config.ordem = QStringLiteral("ID_MODAL");
    pesquisa.config.retornos = {QStringLiteral("ID"), QStringLiteral("Descrição"), QStringLiteral("Emergência"),
                                QStringLiteral("Exige KM")};
    pesquisa.rotulos = {QStringLiteral("ID"), QStringLiteral("Descrição")};
    const QString id = AbrePesquisaConfiguravel(this, pesquisa);
    // The code is the function's result and the description is read from the shared
    // RetornoPesquisa2, so Descrição has to stay second in retornos. With an empty code an empty
    // description is passed, because RetornoPesquisa2 could still hold the text of another search.
    GravaRetorno(*Modais->Qry, QStringLiteral("ID_MODAL"), id);
    GravaRetorno(*Modais->Qry, QStringLiteral("DS_MODAL"), id.isEmpty() ? QString() : RetornoPesquisa2);
}
