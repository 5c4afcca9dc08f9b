/*
 * Maintains the surcharge sets of a client group and the dated validities inside each set, with
 * further pages for the change log, extra fees, local fees and insurance terms. Three remembered
 * keys (group, set, validity date) carry the position from page to page: deixaNivel stores the
 * rows under the cursors and closes both lists, then an entraNivel method reopens one of them and
 * finds the row again. Sets, validities and typed values are saved through stored procedures
 * filled from the current row. Handlers that change the page or the state of a record call
 * AtualizaEstado afterwards, which works out what is enabled.
 */
#include "tariffs/UCadGeneralidade.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <type_traits>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UParametrosStored.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UCamposTela.h"
#include "forms/UFuncoesTela.h"
#include "forms/ULogAlteracao.h"
#include "forms/ULogAlteracaoTarifas.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/Look.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "tariffs/UCadGeneralidadeClienteClassificacao.h"
#include "tariffs/UDataComEsc.h"
#include "tariffs/UCadGeneralidadeDoctoDiversos.h"
#include "tariffs/UCadGeneralidadeEntregaColetaSiglaAerea.h"
#include "tariffs/UCadGeneralidadeItemCidade.h"
#include "tariffs/UCadGeneralidadeItemSiglaAerea.h"
#include "tariffs/UCadGeneralidadeItemVeiculoClassificacao.h"
#include "tariffs/UCadGeneralidadeItemVeiculoClassificacaoCarregamento.h"
#include "tariffs/UCadGeneralidadeSeguro.h"
#include "tariffs/UCadGeneralidadeTxEntrega.h"
#include "tariffs/UCadGeneralidadeitemVeiculoClassificacaoKM.h"
#include "tariffs/UEditorGeneralidade.h"
#include "tariffs/UTarifaComum.h"

using korv::db::Dataset;
using korv::db::DatasetState;

namespace {

// Passed together with kNivel2 to HabilitaBotoesAcesso for both tool bars, so sets and validities
// are governed by the same access entry.
const QString kNivel3 = QStringLiteral("Generalidade");
// Key of this screen's entries in tarifario.tarifario_alteracoes. entraNivelVigencia looks for
// entries with it to enable the log button, and Bit_LogAlteracoesClick hands it to the viewer, so
// both must use the same value.
const QString kLogGeneralidade = QStringLiteral("GEN");

// The values a new validity starts with (besides its key, date and inversion).
const char* const kZeradosNovaVigencia[] = {
    "LIMITE_COL", "ISENTO_COL", "TAXA_COL", "EXCED_COL", "LIMITE_ENT", "ISENTO_ENT", "TAXA_ENT", "EXCED_ENT",
    "LIMITE_EMER", "ISENTO_EMER", "TAXA_EMER", "LIMITE_REDESP", "TAXA_REDESP", "EXCED_REDESP",
    "ADVALOREM_REDESPACHO", "ADVALOREM", "ADVALOREM_NF", "EMERGENCIA", "EMERGENCIA_FER", "SUFRAMA",
    "SUFRAMA_PERC", "VIAGEM_ESPECIAL", "TAXA_DESPACHO", "ADEME", "ADEME_MINIMO", "HOT_SITUATION"};

// Shorthand for a numeric column of width 8. Columns that need another width, such as the Kg
// limits at 6, are written out in full in montaPaginaVigencia.
CampoTela valor(const char* campo, const char* rotulo)
{
    return {.campo = campo, .rotulo = rotulo, .tipo = TipoCampo::Numero, .largura = 8};
}

CampoTela marca(const char* campo, const char* rotulo)
{
    return {.campo = campo, .rotulo = rotulo, .tipo = TipoCampo::Marca};
}

// A group takes the same field structure as a single column but carries rows of fields in grupo.
// The rows are taken by value and moved, so callers can pass nested brace lists directly.
CampoTela grupo(const char* nome, const char* titulo, std::vector<LinhaCampos> linhas, int colunas = 1)
{
    return {.campo = nome, .rotulo = titulo, .colunas = colunas, .grupo = std::move(linhas)};
}

}  // namespace

// The order matters: montaTela binds its controls to the data sources that montaDatasets creates,
// and RedirecionaConexaoTarifario runs once the datasets and procedures exist but before one of
// them is opened.
TFCadGeneralidade::TFCadGeneralidade(QWidget* parent) : korv::ui::Form(parent)
{
    montaDatasets();
    montaTela();
    RedirecionaConexaoTarifario(this);
    setKeyPreview(true);
    setKeyFilter(FiltraTecla);
    MantemNoTopo(this);
    // No group is chosen yet, so no page button is highlighted; the null title leaves Panel_Titulo
    // empty as it was built.
    mostraPagina(TabGeneralidade, nullptr, QString());
    AtualizaEstado();
}

TFCadGeneralidade::~TFCadGeneralidade() = default;

// ---- Layout ---------------------------------------------------------------------------------

void TFCadGeneralidade::montaDatasets()
{
    // The global data module must exist before this screen is created, since its connection is
    // read here. Datasets, sources and procedures get the screen as parent, which deletes them
    // with it.
    korv::db::Connection* conexao = FDMDataBase->ADODatabase;
    Qry_GrupoCliente =
        new Dataset(conexao, QStringLiteral("select * from dbo.grupocliente where sigla = :sigla"), this);
    Qry_GrupoCliente->setObjectName(QStringLiteral("Qry_GrupoCliente"));
    m_dsGrupo = new korv::ui::DataSource(Qry_GrupoCliente, this);

    // Lists the sets of one group. SEQUENCIA is the set's number inside the group, so group and
    // number together form the key used by the validity query and by the remembered m_modeloAtual.
    Qry_Generalidade = new Dataset(
        conexao,
        QStringLiteral("select * from dbo.generalidade where sig_grupocliente = :sig_grupocliente order by sequencia"),
        this);
    Qry_Generalidade->setObjectName(QStringLiteral("Qry_Generalidade"));
    ds_Generalidade = new korv::ui::DataSource(Qry_Generalidade, this);
    // With automatic editing off, a row goes into edition through Alterar or Incluir, which also
    // set m_acao, the letter GravarClick sends to the procedure.
    ds_Generalidade->setAutoEdit(false);

    Qry_Vigencia = new Dataset(conexao,
                               QStringLiteral("select * from dbo.generalidadeitem where sig_grupocliente = "
                                              ":sig_grupocliente and seq_generalidade = :seq_generalidade "
                                              "order by vigencia"),
                               this);
    Qry_Vigencia->setObjectName(QStringLiteral("Qry_Vigencia"));
    ds_Vigencia = new korv::ui::DataSource(Qry_Vigencia, this);
    ds_Vigencia->setAutoEdit(false);

    STORED_IAE_Generalidade = new korv::db::StoredProc(conexao, QStringLiteral("STORED_IAE_GENERALIDADE"), this);
    STORED_IAE_Generalidade->setObjectName(QStringLiteral("STORED_IAE_Generalidade"));
    STORED_IAE_Vigencia = new korv::db::StoredProc(conexao, QStringLiteral("STORED_IAE_GENERALIDADEITEM"), this);
    STORED_IAE_Vigencia->setObjectName(QStringLiteral("STORED_IAE_Vigencia"));

    // Selected by group and set only, with no date, so the list is the same for each validity of a
    // set. The join brings DS_GEN_TIPO, which the grid shows and the rows are sorted by.
    qryGeneralidadeTipoValor = new Dataset(
        conexao,
        QStringLiteral("select v.sig_generalidade, v.mod_generalidade, v.id_gen_tipo, t.ds_gen_tipo, v.vl_generalidade, "
                       "v.usuario, v.dt_inclusao from dbo.generalidade_tipo_valor v "
                       "join dbo.generalidade_tipo t on t.id_gen_tipo = v.id_gen_tipo "
                       "where v.sig_generalidade = :sig_generalidade and v.mod_generalidade = :mod_generalidade "
                       "order by t.ds_gen_tipo"),
        this);
    qryGeneralidadeTipoValor->setObjectName(QStringLiteral("qryGeneralidadeTipoValor"));
    m_dsTipoValor = new korv::ui::DataSource(qryGeneralidadeTipoValor, this);
    m_dsTipoValor->setAutoEdit(false);
    STORED_IAE_GENERALIDADE_TIPO_VALOR =
        new korv::db::StoredProc(conexao, QStringLiteral("STORED_IAE_GENERALIDADE_TIPO_VALOR"), this);
    STORED_IAE_GENERALIDADE_TIPO_VALOR->setObjectName(QStringLiteral("STORED_IAE_GENERALIDADE_TIPO_VALOR"));

    // A change of state or of rows in these three lists refreshes the buttons without the handlers
    // having to ask for it. The inner brace list compiles only while both signals have the same
    // signature.
    for (korv::ui::DataSource* fonte : {ds_Generalidade, ds_Vigencia, m_dsTipoValor})
        for (auto sinal : {&korv::ui::DataSource::stateChanged, &korv::ui::DataSource::rowsChanged})
            connect(fonte, sinal, this, &TFCadGeneralidade::AtualizaEstado);
    // Moving between validities refreshes the controls that are not bound to the row. Only
    // mostraTxEntrega queries the database, so it alone runs through ExecutaAcao.
    connect(Qry_Vigencia, &Dataset::scrolled, this, [this] {
        habilitaSiglaAerea();
        mostraPassagem();
        ExecutaAcao(this, [this] { mostraTxEntrega(); });
    });
    // A notification without a field names no column and is skipped. The column name is copied
    // into the action so that it does not depend on the field pointer.
    connect(Qry_Vigencia, &Dataset::dataChanged, this, [this](korv::db::Field* field) {
        if (!field)
            return;
        const QString campo = field->name();
        ExecutaAcao(this, [this, campo] { aoMudarVigencia(campo); });
    });
}

void TFCadGeneralidade::montaTela()
{
    setObjectName(QStringLiteral("FCadGeneralidade"));
    setWindowTitle(QStringLiteral("Cadastro de Generalidade"));
    resize(980, 700);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(montaCabecalho());
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The tab bar stays hidden so that pages change only through the page buttons, whose handlers
    // store the position and load the data of the page before it is seen.
    PageControl->tabBar()->hide();
    TabGeneralidade = montaPaginaGeneralidade();
    TabVigencia = montaPaginaVigencia();
    TabLog = new QWidget(PageControl);
    TabLog->setObjectName(QStringLiteral("TabLog"));
    // The layout is created empty; the log viewer is given this tab as its place in
    // Bit_LogAlteracoesClick.
    new QVBoxLayout(TabLog);
    PageControl->addTab(TabGeneralidade, QStringLiteral("Generalidade"));
    PageControl->addTab(TabVigencia, QStringLiteral("Vigência"));
    PageControl->addTab(TabLog, QStringLiteral("Log-Alterações"));
    TabTaxaExtra = montaPaginaTaxaExtra();
    TabTaxaLocal = montaPaginaTaxaLocal();
    TabSeguro = new QWidget(PageControl);
    TabSeguro->setObjectName(QStringLiteral("TabSeguro"));
    new QVBoxLayout(TabSeguro);
    PageControl->addTab(TabTaxaExtra, QStringLiteral("Taxa Extra"));
    PageControl->addTab(TabTaxaLocal, QStringLiteral("Taxa Local"));
    PageControl->addTab(TabSeguro, QStringLiteral("Condições de Seguro"));
    layout->addWidget(PageControl, 1);

    // The set and validity lists export together, as the grids of the register screens do.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Exportar1 = PopupMenu1->addAction(QStringLiteral("Exportar"));
    Exportar1->setObjectName(QStringLiteral("Exportar1"));
    connect(Exportar1, &QAction::triggered, this,
            [this] { ExecutaAcao(this, [this] { ExportaGridsDoMenu(this, PopupMenu1); }); });
    // Both grids share one menu, so this must come after the pages are built, when DBGrid1 and
    // DBGrid2 exist.
    DBGrid1->setPopupMenu(PopupMenu1);
    DBGrid2->setPopupMenu(PopupMenu1);
}

// The client group (its lookup, code and description), Sair, the page buttons and the title.
QWidget* TFCadGeneralidade::montaCabecalho()
{
    auto* cabecalho = new QWidget(this);
    auto* layout = new QVBoxLayout(cabecalho);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* linhaGrupo = new QHBoxLayout;
    linhaGrupo->addWidget(CriaRotulo(cabecalho, QStringLiteral("Lbl_Grupo"), QStringLiteral("Grupo Cliente")));
    // Code and description of the group are read-only. The group changes through
    // SB_PesqGrupoClienteClick, which also has to drop the remembered set and validity.
    auto* sigla = CriaDBEdit(cabecalho, m_dsGrupo, QStringLiteral("Edt_SiglaGrupo"), QStringLiteral("SIGLA"));
    sigla->setReadOnlyField(true);
    sigla->setMaximumWidth(60);
    SB_PesqGrupoCliente =
        CriaBotaoPesquisa(cabecalho, QStringLiteral("SB_PesqGrupoCliente"), QStringLiteral("Pesquisa Grupo Cliente"));
    AoClicar(SB_PesqGrupoCliente, this, [this] { SB_PesqGrupoClienteClick(); });
    auto* descricao =
        CriaDBEdit(cabecalho, m_dsGrupo, QStringLiteral("Edt_DescricaoGrupo"), QStringLiteral("DESCRICAO"));
    descricao->setReadOnlyField(true);
    Sair = new QPushButton(QStringLiteral("Sair"), cabecalho);
    Sair->setObjectName(QStringLiteral("Sair"));
    AoClicar(Sair, this, [this] { SairClick(); });
    linhaGrupo->addWidget(sigla);
    linhaGrupo->addWidget(SB_PesqGrupoCliente);
    linhaGrupo->addWidget(descricao, 1);
    linhaGrupo->addWidget(Sair);
    layout->addLayout(linhaGrupo);

    auto* linhaBotoes = new QHBoxLayout;
    // Builds one page button and ties it to a member function without arguments. The click lambda
    // copies handler, because it runs long after this helper and its parameter are gone.
    auto botao = [&](const QString& nome, const QString& legenda, void (TFCadGeneralidade::*handler)()) {
        auto* button = new QPushButton(legenda, cabecalho);
        button->setObjectName(nome);
        AoClicar(button, this, [this, handler] { (this->*handler)(); });
        linhaBotoes->addWidget(button);
        return button;
    };
    Bit_Generalidade = botao(QStringLiteral("Bit_Generalidade"), QStringLiteral("Generalidade"),
                             &TFCadGeneralidade::Bit_GeneralidadeClick);
    Bit_Vigencia =
        botao(QStringLiteral("Bit_Vigencia"), QStringLiteral("Vigência"), &TFCadGeneralidade::Bit_VigenciaClick);
    Bit_LogAlteracoes = botao(QStringLiteral("Bit_LogAlteracoes"), QStringLiteral("Log-Alterações"),
                              &TFCadGeneralidade::Bit_LogAlteracoesClick);
    Bit_TaxaExtra = botao(QStringLiteral("Bit_TaxaExtra"), QStringLiteral("Taxa Extra"),
                          &TFCadGeneralidade::Bit_TaxaExtraClick);
    Bit_TaxaLocal = botao(QStringLiteral("Bit_TaxaLocal"), QStringLiteral("Taxa Local"),
                          &TFCadGeneralidade::Bit_TaxaLocalClick);
    Bit_Seguro = botao(QStringLiteral("Bit_Seguro"), QStringLiteral("Condições de Seguro"),
                       &TFCadGeneralidade::Bit_SeguroClick);
    linhaBotoes->addStretch(1);
    layout->addLayout(linhaBotoes);

    Panel_Titulo = new QLabel(cabecalho);
    Panel_Titulo->setObjectName(QStringLiteral("Panel_Titulo"));
    Panel_Titulo->setAlignment(Qt::AlignCenter);
    Panel_Titulo->setFrameShape(QFrame::Panel);
    layout->addWidget(Panel_Titulo);
    return cabecalho;
}

// Builds the five record buttons of one page. The page number is captured in each click, so one
// set of handlers serves both pages and picks the dataset from it. The parent must already have a
// layout, because the bar is added to it at the end.
void TFCadGeneralidade::montaBarra(int pagina, QWidget* pai)
{
    auto* barra = new QToolBar(pai);
    barra->setObjectName(QStringLiteral("ToolBar%1").arg(pagina));
    auto botao = [&](const QString& legenda, void (TFCadGeneralidade::*handler)(int)) {
        auto* button = new QPushButton(legenda, barra);
        // The page number makes the names unique across the two bars: Incluir1 on the first page
        // and Incluir2 on the second.
        button->setObjectName(legenda + QString::number(pagina));
        barra->addWidget(button);
        AoClicar(button, this, [this, handler, pagina] { (this->*handler)(pagina); });
        return button;
    };
    // Page numbers start at 1 and the array at 0, so page 1 uses Botoes[0]. m_motivoPedido is
    // indexed in the same way.
    BotoesTela& botoes = Botoes[std::size_t(pagina - 1)];
    botoes.incluir = botao(QStringLiteral("Incluir"), &TFCadGeneralidade::IncluirClick);
    botoes.alterar = botao(QStringLiteral("Alterar"), &TFCadGeneralidade::AlterarClick);
    botoes.excluir = botao(QStringLiteral("Excluir"), &TFCadGeneralidade::ExcluirClick);
    botoes.gravar = botao(QStringLiteral("Gravar"), &TFCadGeneralidade::GravarClick);
    botoes.cancelar = botao(QStringLiteral("Cancelar"), &TFCadGeneralidade::CancelarClick);
    pai->layout()->addWidget(barra);
}

QWidget* TFCadGeneralidade::montaPaginaGeneralidade()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("TabGeneralidade"));
    auto* layout = new QVBoxLayout(pagina);
    montaBarra(PaginaGeneralidade, pagina);

    auto* painel = new QWidget(pagina);
    painel->setObjectName(QStringLiteral("PainelGeneralidade"));
    // A plain edit rather than a bound one: entraNivelGeneralidade writes the group into it, so it
    // keeps showing the group while a new set, whose row has no group filled in, is being typed.
    m_edtGrupo[0] = new QLineEdit(painel);
    m_edtGrupo[0]->setObjectName(QStringLiteral("Edt_Grupo1"));
    korv::ui::makeReadOnly(m_edtGrupo[0]);
    m_edtGrupo[0]->setMaximumWidth(60);
    auto* tipo = new korv::ui::DBRadioGroup(QStringLiteral("Tipo"), painel);
    tipo->setObjectName(QStringLiteral("RG_TipoTarifa"));
    // Labels and stored letters are matched by position, so both lists must keep the same order
    // and length. PRODUTO stores P, the letter casasMoedaDoConjunto looks for to switch to three
    // decimals.
    tipo->setItems({QStringLiteral("AÉREA"), QStringLiteral("RODOVIÁRIA"), QStringLiteral("AMBAS"),
                    QStringLiteral("PRODUTO"), QStringLiteral("NF"), QStringLiteral("UNIDADE"),
                    QStringLiteral("TP.VEÍCULO")},
                   {QStringLiteral("A"), QStringLiteral("R"), QStringLiteral("T"), QStringLiteral("P"),
                    QStringLiteral("N"), QStringLiteral("I"), QStringLiteral("V")});
    tipo->bind(ds_Generalidade, QStringLiteral("TIPO_TARIFA"));
    auto* desativar = new korv::ui::DBRadioGroup(QStringLiteral("Desativar Tabela"), painel);
    desativar->setObjectName(QStringLiteral("RG_Desativar"));
    // In a set this column holds the letters S and N, and abreGeneralidades filters on 'N'. The
    // column with the same name in a validity is a boolean instead, so the two cannot share a
    // control or a filter.
    desativar->setItems({QStringLiteral("Sim"), QStringLiteral("Não")}, {QStringLiteral("S"), QStringLiteral("N")});
    desativar->bind(ds_Generalidade, QStringLiteral("DESATIVAR"));
    // Each inner list is one row of the panel. A control given in pronto is used as built here;
    // for the others the field description supplies the control.
    CamposGeneralidade = new TCamposTela(
        this, ds_Generalidade, painel,
        {{{.campo = "GRUPO", .rotulo = "Grupo", .pronto = m_edtGrupo[0]},
          {.campo = "DESCRICAO", .rotulo = "Descrição", .obrigatorio = true, .nome = "DbEdt_Descricao", .colunas = 3}},
         {{.campo = "TIPO_TARIFA", .colunas = 3, .pronto = tipo}, {.campo = "DESATIVAR", .pronto = desativar}}});
    layout->addWidget(painel);

    ckAtivas = new QCheckBox(QStringLiteral("Exibir Apenas Ativas"), pagina);
    ckAtivas->setObjectName(QStringLiteral("ckAtivas"));
    ckAtivas->setChecked(true);
    // clicked reports the user's action and not a setChecked from code, so setting the box in code
    // does not filter the list again.
    connect(ckAtivas, &QCheckBox::clicked, this, [this] { ExecutaAcao(this, [this] { ckAtivasClick(); }); });
    layout->addWidget(ckAtivas);
    DBGrid1 = CriaGradeLista(pagina, QStringLiteral("DBGrid1"), ds_Generalidade,
                             {{.fieldName = "SEQUENCIA", .title = "Modelo", .width = 60},
                              {.fieldName = "DESCRICAO", .title = "Descrição", .width = 420}});
    layout->addWidget(DBGrid1, 1);
    return pagina;
}

// A tariff model of the validity: its code, read-only, and the button that opens its screen as
// a picker.
QWidget* TFCadGeneralidade::campoModelo(QWidget* pai, const QString& campo, const QString& nomeBotao,
                                        const QString& dica, QAbstractButton*& botao,
                                        void (TFCadGeneralidade::*handler)())
{
    // The code cannot be typed, so the picker is the way to change it: the handler ends in
    // escolheModeloTarifa, which writes the chosen model into the row. The button is returned
    // through botao because the caller receives only the box that holds both.
    auto* caixa = new QWidget(pai);
    auto* linha = new QHBoxLayout(caixa);
    linha->setContentsMargins(0, 0, 0, 0);
    auto* codigo = CriaDBEdit(caixa, ds_Vigencia, QStringLiteral("DbEdt_") + campo, campo);
    codigo->setReadOnly(true);
    codigo->setMaximumWidth(60);
    botao = CriaBotaoPesquisa(caixa, nomeBotao, dica);
    AoClicar(botao, this, [this, handler] { (this->*handler)(); });
    linha->addWidget(codigo);
    linha->addWidget(botao);
    return caixa;
}

// Builds the panel and list of the validities. Most inputs are bound to ds_Vigencia, while the
// group, the set's description, the ticket choice and the delivery fee box are filled by code and
// are created first so they can be handed over as ready controls.
QWidget* TFCadGeneralidade::montaPaginaVigencia()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("TabVigencia"));
    auto* layout = new QVBoxLayout(pagina);
    montaBarra(PaginaVigencia, pagina);

    auto* painel = new QWidget(pagina);
    painel->setObjectName(QStringLiteral("PainelVigencia"));
    m_edtGrupo[1] = new QLineEdit(painel);
    m_edtGrupo[1]->setObjectName(QStringLiteral("Edt_Grupo2"));
    korv::ui::makeReadOnly(m_edtGrupo[1]);
    m_edtGrupo[1]->setMaximumWidth(60);
    m_edtDescricao2 = new QLineEdit(painel);
    m_edtDescricao2->setObjectName(QStringLiteral("Edt_Descricao2"));
    korv::ui::makeReadOnly(m_edtDescricao2);

    auto* inverte = new korv::ui::DBRadioGroup(QStringLiteral("Inverter Coleta"), painel);
    inverte->setObjectName(QStringLiteral("RG_Inverte"));
    // O and D mean that the pick-up is inverted and N that it is not. inverteColeta tests for
    // these letters, and from them follow the access to the airport code and the check in
    // GravarClick.
    inverte->setItems({QStringLiteral("Origem"), QStringLiteral("Destino"), QStringLiteral("Não")},
                      {QStringLiteral("O"), QStringLiteral("D"), QStringLiteral("N")});
    inverte->bind(ds_Vigencia, QStringLiteral("INVERTE_DES_ORI"));
    // Not bound to the row. mostraPassagem fills it from PASSAGEM_AEREA while browsing, and
    // GravarClick writes it back just before the procedure runs; index 1 is Sim.
    cbPassagem = new QComboBox(painel);
    cbPassagem->setObjectName(QStringLiteral("cbPassagem"));
    cbPassagem->addItems({QStringLiteral("Não"), QStringLiteral("Sim")});
    // Stands for the existence of rows in generalidadeitem_txentrega, not for a column of the
    // validity. Clicking it therefore opens a screen instead of storing a value.
    ckTxEnt = new QCheckBox(painel);
    ckTxEnt->setObjectName(QStringLiteral("ckTxEnt"));
    AoClicar(ckTxEnt, this, [this] { ckTxEntClick(); });
    QWidget* pedagio = campoModelo(painel, QStringLiteral("ID_TARIFA_PEDAGIO"), QStringLiteral("SB_Pedagio"),
                                   QStringLiteral("Pedágio"), SB_Pedagio, &TFCadGeneralidade::SB_PedagioClick);
    QWidget* kmRodado = campoModelo(painel, QStringLiteral("ID_TARIFA_KM_RODADO"), QStringLiteral("SB_KmRodadoPeso"),
                                    QStringLiteral("Taxa de KM rodado por Faixa de Peso"), SB_KmRodadoPeso,
                                    &TFCadGeneralidade::SB_KmRodadoPesoClick);
    QWidget* coletaImprodutiva = campoModelo(
        painel, QStringLiteral("ID_TARIFA_COLETA_IMPRODUTIVA"), QStringLiteral("SB_ColetaImprodutiva"),
        QStringLiteral("Taxa de Coleta Improdutiva por Faixa de Peso"), SB_ColetaImprodutiva,
        &TFCadGeneralidade::SB_ColetaImprodutivaClick);

    // Builds the four columns that pick-up, delivery and emergency have in common by adding the
    // suffix: COL gives LIMITE_COL, ISENTO_COL, TAXA_COL and EXCED_COL. The table columns must
    // follow this pattern for the binding to work.
    const auto taxas = [](const char* sufixo) {
        const QString s = QString::fromLatin1(sufixo);
        return LinhaCampos{{.campo = "LIMITE_" + s, .rotulo = "Limite Kg", .tipo = TipoCampo::Numero, .largura = 6},
                           {.campo = "ISENTO_" + s, .rotulo = "Isento até Kg", .tipo = TipoCampo::Numero, .largura = 6},
                           {.campo = "TAXA_" + s, .rotulo = "Taxa", .tipo = TipoCampo::Numero, .largura = 8},
                           {.campo = "EXCED_" + s, .rotulo = "Excedente", .tipo = TipoCampo::Numero, .largura = 8}};
    };
    // The same pattern for out-of-hours fees: ENT gives the amount TAXA_ENT_EXTRA and the flag
    // TAXA_ENT_EXTRA_FIXO, which marks the amount as fixed.
    const auto foraHorario = [](const char* sufixo) {
        const QString s = QString::fromLatin1(sufixo);
        return LinhaCampos{{.campo = "TAXA_" + s + "_EXTRA", .rotulo = "Fora HC", .tipo = TipoCampo::Numero, .largura = 8},
                           {.campo = "TAXA_" + s + "_EXTRA_FIXO", .rotulo = "Fixo", .tipo = TipoCampo::Marca}};
    };
    // Delivery and emergency have columns of their own beyond the shared pair, so the row is built
    // first and extended before it goes into its group.
    LinhaCampos entrega2 = foraHorario("ENT");
    entrega2.push_back(valor("PERC_ENTREGA_FER", "% Feriado"));
    entrega2.push_back(valor("VL_ENTREGA_FRETE_MIN_FER", "Vl.Frete Mín."));
    LinhaCampos emergencia2 = foraHorario("EMER");
    emergencia2.push_back(valor("EMERGENCIA", "Emerg."));
    emergencia2.push_back(valor("EMERGENCIA_FER", "Emg. Feriado"));

    // TXENTREGA and PASSAGEM are names for ready controls that are not bound here. The ticket
    // choice reaches the row under another name, PASSAGEM_AEREA, in GravarClick. Controls are
    // later looked up by these names, so renaming one means changing the calls to controle as
    // well.
    CamposVigencia = new TCamposTela(
        this, ds_Vigencia, painel,
        {{{.campo = "GRUPO", .rotulo = "Grupo", .pronto = m_edtGrupo[1]},
          {.campo = "DESCRICAO_GENERALIDADE", .rotulo = "Generalidade", .colunas = 2, .pronto = m_edtDescricao2},
          {.campo = "VIGENCIA", .rotulo = "Vigência", .tipo = TipoCampo::Data, .obrigatorio = true,
           .nome = "DbEdt_Vigencia", .largura = 11},
          marca("DESATIVAR", "Desativar"),
          valor("ADVALOREM", "Ad.C %"),
          valor("ADVALOREM_NF", "Ad. Isento")},
         {grupo("COLETA", "Coleta", {taxas("COL"), foraHorario("COL")}, 3),
          grupo("ENTREGA", "Entrega", {{{.campo = "TXENTREGA", .pronto = ckTxEnt}}, taxas("ENT"), entrega2}, 3)},
         {grupo("EMERGENCIA", "Emerg.", {taxas("EMER"), emergencia2}, 3),
          grupo("REDESPACHO", "Redespacho",
                {{{.campo = "LIMITE_REDESP", .rotulo = "Limite Kg", .tipo = TipoCampo::Numero, .largura = 6},
                  {.campo = "ISENTO_REDESP", .rotulo = "Isento até Kg", .tipo = TipoCampo::Numero, .largura = 6},
                  valor("TAXA_REDESP", "Taxa"), valor("EXCED_REDESP", "Excedente"),
                  valor("ADVALOREM_REDESPACHO", "Ad-Valorem %")}},
                3)},
         {grupo("TAXAS", "Taxas",
                {{valor("TAXA_DESPACHO", "Despacho"), valor("ADEME", "GRIS"), valor("ADEME_MINIMO", "GRIS Mín."),
                  valor("SUFRAMA", "Suframa"), valor("SUFRAMA_PERC", "Suframa %"), valor("VIAGEM_ESPECIAL", "Km.Rod.1"),
                  valor("VIAGEM_ESPECIAL_1", "Km.Rod.2")},
                 {valor("HOT_SITUATION", "Vl.Fixo Escolta"), valor("VL_DECLARADO_MINIMO_ESCOLTA", "Vl.p/Apl. Escolta >="),
                  valor("TX_ESCOLTA_KM", "Tx.Escolta p/KM"), valor("TAXA_PECAS", "Tx.Peças"),
                  valor("OUTROS_SOBRE_TARIFA", "% Sob.Tarifa"), valor("PERC_ACRESCIMO", "% Acrésc."),
                  valor("TX_FRETE_FOB", "Tx.FOB")},
                 {valor("TX_DIFICULDADE_ENTREGA", "Tx.Dif.Entr."), valor("PERC_REENTREGA", "% Reent."),
                  valor("PERC_DEVOLUCAO", "% Dev."), valor("TX_COLETA_IMPRODUTIVA", "Tx.C.I."),
                  valor("TX_COLETA_IMPRODUTIVA_EMERG", "Tx.C.I.Emerg.")}},
                6)},
         {{.campo = "ID_TARIFA_PEDAGIO", .rotulo = "Pedágio", .pronto = pedagio},
          {.campo = "ID_TARIFA_KM_RODADO", .rotulo = "KM Rod Peso", .pronto = kmRodado},
          {.campo = "ID_TARIFA_COLETA_IMPRODUTIVA", .rotulo = "Tx.C.I.Tp.Veic.", .pronto = coletaImprodutiva},
          {.campo = "INVERTE_DES_ORI", .rotulo = "Inverter Coleta", .obrigatorio = true, .pronto = inverte},
          {.campo = "SIG_SIGLAAEREA", .rotulo = "Sig.Aérea", .largura = 4,
           .chave = {"STORED_FK_SIGLAAEREA", "Sigla Aérea não Existe."}, .pesquisa = "TFPesqSimplesSiglaAerea"},
          {.campo = "PASSAGEM", .rotulo = "Passagem", .pronto = cbPassagem},
          marca("SOMA_VL_PASS_AEREA_EM_TARIFA", "Soma Passagem")}});
    // From here on controls are fetched by column name, so these lines have to follow the creation
    // of CamposVigencia and use names listed in it.
    EscLimpaData(CamposVigencia->controle(QStringLiteral("VIGENCIA")), *Qry_Vigencia, QStringLiteral("VIGENCIA"));
    CamposVigencia->controle(QStringLiteral("TAXA_COL_EXTRA_FIXO"))
        ->setToolTip(QStringLiteral("Aplicar Valor de Taxa Extra de Coleta Fixa"));
    CamposVigencia->controle(QStringLiteral("TAXA_ENT_EXTRA_FIXO"))
        ->setToolTip(QStringLiteral("Aplicar Valor de Taxa Extra de Entrega Fixa"));
    CamposVigencia->controle(QStringLiteral("PERC_ENTREGA_FER"))
        ->setToolTip(QStringLiteral("Percentual de acréscimo no total do frete vinculado ao cálculo de taxa de entrega "
                                    "para operações realizadas aos finais de semana e feriados"));
    CamposVigencia->controle(QStringLiteral("VL_ENTREGA_FRETE_MIN_FER"))
        ->setToolTip(QStringLiteral("Valor de frete mínimo vinculado ao cálculo de taxa de entrega para operações "
                                    "realizadas aos finais de semana e feriados"));
    CamposVigencia->controle(QStringLiteral("SOMA_VL_PASS_AEREA_EM_TARIFA"))
        ->setToolTip(QStringLiteral("Adicionar valor de passagem ao valor da tarifa"));
    CamposVigencia->controle(QStringLiteral("TX_COLETA_IMPRODUTIVA"))
        ->setToolTip(QStringLiteral("Taxa de Coleta Improdutiva"));
    CamposVigencia->controle(QStringLiteral("TX_COLETA_IMPRODUTIVA_EMERG"))
        ->setToolTip(QStringLiteral("Taxa de Coleta Improdutiva com Emergência"));
    layout->addWidget(painel);

    DBGrid2 = CriaGradeLista(pagina, QStringLiteral("DBGrid2"), ds_Vigencia,
                             {{.fieldName = "VIGENCIA", .title = "Vigência", .width = 90},
                              {.fieldName = "TAXA_COL", .title = "T.Coleta"},
                              {.fieldName = "TAXA_ENT", .title = "T.Entrega"},
                              {.fieldName = "EXCED_REDESP", .title = "T.Redesp."},
                              {.fieldName = "TAXA_DESPACHO", .title = "T.Despacho"},
                              {.fieldName = "ADVALOREM", .title = "AdValorem"},
                              {.fieldName = "INVERTE_DES_ORI", .title = "Inverte Coleta"},
                              {.fieldName = "SIG_SIGLAAEREA", .title = "Sigla Aérea"}});
    layout->addWidget(DBGrid2, 1);
    return pagina;
}

// The extra fees of the validity shown: one tab per editor, the vehicle classes in inner tabs,
// and the typed extra values of the set.
QWidget* TFCadGeneralidade::montaPaginaTaxaExtra()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("TabTaxaExtra"));
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each tab gets an empty vertical layout straight away. montaDiversos relies on it, as does
    // the code that puts PC_Veiculo into its tab.
    const auto aba = [](QTabWidget* abas, const QString& nome, const QString& titulo) {
        auto* tab = new QWidget(abas);
        tab->setObjectName(nome);
        new QVBoxLayout(tab);
        abas->addTab(tab, titulo);
        return tab;
    };
    PC_TaxaExtra = new QTabWidget(pagina);
    PC_TaxaExtra->setObjectName(QStringLiteral("PC_TaxaExtra"));
    TabClienteClassificacao = aba(PC_TaxaExtra, QStringLiteral("TabClienteClassificacao"),
                                  QStringLiteral("Taxa Extra por Classificação de Cliente"));
    TabDoctoDiversos =
        aba(PC_TaxaExtra, QStringLiteral("TabDoctoDiversos"), QStringLiteral("Taxa Extra por Tipo de Documento"));
    QWidget* veiculo =
        aba(PC_TaxaExtra, QStringLiteral("TabVeiculo"), QStringLiteral("Taxa Extra por Classificação de Veículo"));
    PC_Veiculo = new QTabWidget(veiculo);
    PC_Veiculo->setObjectName(QStringLiteral("PC_Veiculo"));
    veiculo->layout()->addWidget(PC_Veiculo);
    TabVeiculoClassificacao =
        aba(PC_Veiculo, QStringLiteral("TabVeiculoClassificacao"), QStringLiteral("Classificação de Veículo"));
    TabVeiculoCarregamento = aba(PC_Veiculo, QStringLiteral("TabVeiculoCarregamento"),
                                 QStringLiteral("Classificação de Veículo e Carregamento"));
    TabVeiculoKM = aba(PC_Veiculo, QStringLiteral("TabVeiculoKM"), QStringLiteral("Classificação de Veículo e KM"));
    TabDiversos = aba(PC_TaxaExtra, QStringLiteral("TabDiversos"), QStringLiteral("Diversos"));
    montaDiversos(TabDiversos);
    // Connected after the tabs were added, because adding the first one makes it current and would
    // already send the signal while the page is being built.
    connect(PC_TaxaExtra, &QTabWidget::currentChanged, this,
            [this] { ExecutaAcao(this, [this] { PC_TaxaExtraChange(); }); });
    layout->addWidget(PC_TaxaExtra);
    return pagina;
}

// "Diversos": the type, the value, "+" and "-" over the list of the set's values.
QWidget* TFCadGeneralidade::montaDiversos(QWidget* pai)
{
    auto* linha = new QHBoxLayout;
    linha->addWidget(CriaRotulo(pai, QStringLiteral("Lbl_Tipo"), QStringLiteral("Tipo")));
    cbTipo = new QComboBox(pai);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->setMinimumWidth(260);
    linha->addWidget(cbTipo);
    linha->addWidget(CriaRotulo(pai, QStringLiteral("Lbl_Valor"), QStringLiteral("Valor")));
    Edt_Valor = new QLineEdit(pai);
    Edt_Valor->setObjectName(QStringLiteral("Edt_Valor"));
    Edt_Valor->setMaximumWidth(120);
    linha->addWidget(Edt_Valor);
    Bit_Mais = new QPushButton(QStringLiteral("+"), pai);
    Bit_Mais->setObjectName(QStringLiteral("Bit_Mais"));
    AoClicar(Bit_Mais, this, [this] { Bit_MaisClick(); });
    Bit_Menos = new QPushButton(QStringLiteral("-"), pai);
    Bit_Menos->setObjectName(QStringLiteral("Bit_Menos"));
    AoClicar(Bit_Menos, this, [this] { Bit_MenosClick(); });
    linha->addWidget(Bit_Mais);
    linha->addWidget(Bit_Menos);
    linha->addStretch(1);
    // The cast holds because aba gives each tab a QVBoxLayout; a tab made in another way would
    // break it.
    auto* layout = static_cast<QVBoxLayout*>(pai->layout());
    layout->addLayout(linha);
    DBGridDiversos = CriaGradeLista(pai, QStringLiteral("DBGridDiversos"), m_dsTipoValor,
                                    {{.fieldName = "DS_GEN_TIPO", .title = "Tipo", .width = 260},
                                     {.fieldName = "VL_GENERALIDADE", .title = "Valor", .width = 100},
                                     {.fieldName = "USUARIO", .title = "Responsável", .width = 110},
                                     {.fieldName = "DT_INCLUSAO", .title = "Dt.Inclusão", .width = 130}});
    layout->addWidget(DBGridDiversos, 1);
    return pai;
}

// The local fees of the validity shown: the airport pairs (ad valorem above, pick-up and
// delivery models below) and the city pairs.
QWidget* TFCadGeneralidade::montaPaginaTaxaLocal()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("TabTaxaLocal"));
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    PC_TaxaLocal = new QTabWidget(pagina);
    PC_TaxaLocal->setObjectName(QStringLiteral("PC_TaxaLocal"));
    auto* local = new QSplitter(Qt::Vertical, PC_TaxaLocal);
    local->setObjectName(QStringLiteral("TabLocal"));
    // These panels and TabCidade stay empty until Bit_TaxaLocalClick embeds the editors, which are
    // created on the first visit and not with the screen.
    PainelSiglaAerea = new QWidget(local);
    PainelSiglaAerea->setObjectName(QStringLiteral("PainelSiglaAerea"));
    PainelEntregaColeta = new QWidget(local);
    PainelEntregaColeta->setObjectName(QStringLiteral("PainelEntregaColeta"));
    local->addWidget(PainelSiglaAerea);
    local->addWidget(PainelEntregaColeta);
    PC_TaxaLocal->addTab(local, QStringLiteral("Taxa Local"));
    TabCidade = new QWidget(PC_TaxaLocal);
    TabCidade->setObjectName(QStringLiteral("TabCidade"));
    PC_TaxaLocal->addTab(TabCidade, QStringLiteral("Cidade"));
    layout->addWidget(PC_TaxaLocal);
    return pagina;
}

// ---- State ----------------------------------------------------------------------------------

bool TFCadGeneralidade::inverteColeta() const
{
    // Compares with the exact letters O and D, so N and an empty column both count as not
    // inverted.
    const QString inverte = CampoAtual(*Qry_Vigencia, QStringLiteral("INVERTE_DES_ORI"));
    return inverte == QLatin1String("O") || inverte == QLatin1String("D");
}

// Page buttons, tool bars and inputs by the group, the set, the rights and the lists' states.
// While a record is edited nothing leaves its page.
void TFCadGeneralidade::AtualizaEstado()
{
    // The data sources are connected before montaTela creates the widgets, so a signal could
    // arrive while there is nothing to enable yet.
    if (!PageControl)
        return;
    const bool editandoGeneralidade = EmEdicao(*Qry_Generalidade);
    const bool editandoVigencia = EmEdicao(*Qry_Vigencia);
    // False while a set, a validity or a row of an embedded editor is being typed. It closes the
    // page buttons, the group search and Sair together, so a page change cannot run deixaNivel,
    // which would cancel the edit.
    const bool livre = !editandoGeneralidade && !editandoVigencia && !editorEmEdicao();
    const bool temGrupo = !m_grupoAtual.isEmpty();
    Bit_Generalidade->setEnabled(livre && temGrupo);
    Bit_Vigencia->setEnabled(livre && temGrupo);
    // Depends on the page shown, so callers must switch with mostraPagina before they call this
    // method. m_temLog is set on entering the validities and cleared by deixaNivel.
    Bit_LogAlteracoes->setEnabled(livre && m_temLog && PageControl->currentWidget() != TabGeneralidade);
    Bit_TaxaExtra->setEnabled(livre && temVigencias());
    Bit_TaxaLocal->setEnabled(livre && temVigencias());
    // Needs a set and an open validity list, but not a row in it: with an empty list chaveAtual
    // falls back to the remembered date.
    Bit_Seguro->setEnabled(livre && temGrupo && !m_modeloAtual.isEmpty() && Qry_Vigencia->isActive());
    const bool listaTipos = qryGeneralidadeTipoValor->isActive();
    Bit_Mais->setEnabled(listaTipos && temVigencias());
    Bit_Menos->setEnabled(listaTipos && !qryGeneralidadeTipoValor->isEmpty() && temVigencias());
    SB_PesqGrupoCliente->setEnabled(livre);
    Sair->setEnabled(livre);
    // The list is closed to the user while its own record is typed, so the cursor cannot be moved
    // off that row.
    DBGrid1->setEnabled(!editandoGeneralidade);
    DBGrid2->setEnabled(!editandoVigencia);

    const BotoesTela& botoes1 = Botoes[0];
    // The access check applies only with a list to act on; without a group or an open list the
    // five buttons are turned off outright.
    if (temGrupo && Qry_Generalidade->isActive())
        HabilitaBotoesAcesso(Qry_Generalidade, ds_Generalidade, UsuarioLogado, kNivel2, kNivel3, botoes1);
    else
        DesabilitaBotoes({botoes1.incluir, botoes1.alterar, botoes1.excluir, botoes1.gravar, botoes1.cancelar});
    const BotoesTela& botoes2 = Botoes[1];
    if (!m_modeloAtual.isEmpty() && Qry_Vigencia->isActive())
        HabilitaBotoesAcesso(Qry_Vigencia, ds_Vigencia, UsuarioLogado, kNivel2, kNivel3, botoes2);
    else
        DesabilitaBotoes({botoes2.incluir, botoes2.alterar, botoes2.excluir, botoes2.gravar, botoes2.cancelar});

    // This switches the whole panel at once. The lines that follow make the exceptions for single
    // controls and must stay after it, or the panel call would undo them.
    HabilitaControles(TabGeneralidade->findChild<QWidget*>(QStringLiteral("PainelGeneralidade")), editandoGeneralidade);
    HabilitaControles(TabVigencia->findChild<QWidget*>(QStringLiteral("PainelVigencia")), editandoVigencia);
    if (editandoVigencia) {
        // The date is part of the validity's key, so it can be typed only in a new row. The
        // delivery fee box works the other way round: its fees hang on a saved validity, so it
        // opens only when an existing row is changed.
        const bool inserindo = Qry_Vigencia->state() == DatasetState::Insert;
        ckTxEnt->setEnabled(!inserindo);
        CamposVigencia->controle(QStringLiteral("VIGENCIA"))->setEnabled(inserindo);
    }
    habilitaSiglaAerea();
    if (!editandoVigencia)
        ckTxEnt->setEnabled(false);
    // These show the current group and set and are read-only, so they stay enabled even when the
    // rest of the panel is off.
    for (QWidget* leitura : {static_cast<QWidget*>(m_edtGrupo[0]), static_cast<QWidget*>(m_edtGrupo[1]),
                             static_cast<QWidget*>(m_edtDescricao2)})
        leitura->setEnabled(true);
}

// The airport code of the inversion is open when the row inverts the pick-up ("Origem" or
// "Destino"), also while the validities are browsed; its lookup only while the row is typed.
void TFCadGeneralidade::habilitaSiglaAerea()
{
    // Called when the cursor moves and at the end of AtualizaEstado's panel settings, because
    // HabilitaControles would otherwise leave the airport code following the edit state alone.
    const bool sigla = inverteColeta();
    const bool editando = EmEdicao(*Qry_Vigencia);
    const QString campo = QStringLiteral("SIG_SIGLAAEREA");
    for (QWidget* controle : {CamposVigencia->controle(campo), static_cast<QWidget*>(CamposVigencia->rotulo(campo))})
        if (controle)
            controle->setEnabled(sigla);
    if (QWidget* pesquisa = CamposVigencia->botaoPesquisa(campo))
        pesquisa->setEnabled(sigla && editando);
}

// Shows a page and colours its button. A null titulo keeps the heading as it is, which the log
// page uses. The button is remembered in m_paginaDestacada, which Bit_VigenciaClick reads to
// ignore a click on the page already shown.
void TFCadGeneralidade::mostraPagina(QWidget* pagina, QPushButton* botao, const QString& titulo)
{
    PageControl->setCurrentWidget(pagina);
    m_paginaDestacada = botao;
    for (QPushButton* b : {Bit_Generalidade, Bit_Vigencia, Bit_LogAlteracoes, Bit_TaxaExtra, Bit_TaxaLocal, Bit_Seguro})
        b->setStyleSheet(b == botao ? QStringLiteral("color: maroon") : QStringLiteral("color: black"));
    if (!titulo.isNull())
        Panel_Titulo->setText(titulo);
}

// The validity list is browsed and has rows: the pages of a validity can be shown.
bool TFCadGeneralidade::temVigencias() const
{
    return Qry_Vigencia->isActive() && Qry_Vigencia->state() == DatasetState::Browse && !Qry_Vigencia->isEmpty();
}

// The box shows whether the validity under the cursor has delivery fees by weight; a row being
// changed keeps what it showed.
void TFCadGeneralidade::mostraTxEntrega()
{
    if (EmEdicao(*Qry_Vigencia))
        return;
    ckTxEnt->setChecked(temTxEntrega());
}

// Counts the fee rows of the validity under the cursor by group, set and date. It asks the
// database each time, so fees just added or removed in the other screen are seen. Without a row it
// returns false before a field is read.
bool TFCadGeneralidade::temTxEntrega() const
{
    if (!Qry_Vigencia->isActive() || Qry_Vigencia->isEmpty())
        return false;
    return korv::db::valueToInteger(ConsultaValor(
               QStringLiteral("select count(*) from dbo.generalidadeitem_txentrega "
                              "where sig_grupocliente = :g and seq_generalidade = :m and vigencia = :v"),
               {CampoAtual(*Qry_Vigencia, QStringLiteral("SIG_GRUPOCLIENTE")),
                Qry_Vigencia->fieldByName(QStringLiteral("SEQ_GENERALIDADE")).asInteger(),
                Qry_Vigencia->fieldByName(QStringLiteral("VIGENCIA")).asDate()})) > 0;
}

// A row of an embedded editor is being typed.
bool TFCadGeneralidade::editorEmEdicao() const
{
    // An editor not visited yet is still null and is skipped. A further editor derived from
    // TFCadModel has to be added to this list too, or the page buttons would stay open while its
    // row is typed.
    for (const TFCadModel* editor : std::initializer_list<const TFCadModel*>{
             ClienteClassificacao, DoctoDiversos, VeiculoClassificacao, VeiculoCarregamento, VeiculoKM, ItemSiglaAerea,
             EntregaColetaSiglaAerea, ItemCidade})
        if (editor && EmEdicao(*editor->Qry))
            return true;
    return false;
}

// The "Passagem" choice shows the row's air-ticket requirement while the validities are browsed.
void TFCadGeneralidade::mostraPassagem()
{
    if (EmEdicao(*Qry_Vigencia))
        return;
    // The row is tested before the field is read; with a closed or empty list the choice shows
    // Não.
    const bool passagem = Qry_Vigencia->isActive() && !Qry_Vigencia->isEmpty() &&
                          korv::db::valueToBoolean(Qry_Vigencia->fieldByName(QStringLiteral("PASSAGEM_AEREA")).value());
    cbPassagem->setCurrentIndex(passagem ? 1 : 0);
}

// Choosing an inversion opens the airport code; "Não" drops it.
void TFCadGeneralidade::aoMudarVigencia(const QString& campo)
{
    // Reacts to the inversion column only. Clearing the airport code below changes the row and can
    // bring the notification back here, where this test ends it, so there is no loop.
    if (campo.compare(QLatin1String("INVERTE_DES_ORI"), Qt::CaseInsensitive) != 0 || !EmEdicao(*Qry_Vigencia))
        return;
    if (!inverteColeta())
        Qry_Vigencia->fieldByName(QStringLiteral("SIG_SIGLAAEREA")).setValue(QVariant());
    AtualizaEstado();
}

// ---- Levels ---------------------------------------------------------------------------------

// Takes the rows under the cursors as the current set and validity, and closes both lists.
void TFCadGeneralidade::deixaNivel()
{
    // Reads the row before the list is closed. An empty list or a row still being typed leaves the
    // remembered set as it was, since a new row has no number to remember yet.
    if (Qry_Generalidade->isActive() && !Qry_Generalidade->isEmpty() && !EmEdicao(*Qry_Generalidade)) {
        const QString sequencia = CampoAtual(*Qry_Generalidade, QStringLiteral("SEQUENCIA"));
        // The date belongs to one set and is dropped only when the set changes. With set 3
        // remembered and the cursor on 5, the set becomes 5 and the date is cleared; with the
        // cursor still on 3 the date stays, and the validity page returns to the same row.
        if (sequencia != m_modeloAtual) {
            m_modeloAtual = sequencia;
            m_descricaoAtual = CampoAtual(*Qry_Generalidade, QStringLiteral("DESCRICAO"));
            m_vigenciaAtual.clear();
        }
    }
    CancelaEdicao(*Qry_Generalidade);
    Qry_Generalidade->close();
    if (Qry_Vigencia->isActive() && !Qry_Vigencia->isEmpty() && !EmEdicao(*Qry_Vigencia))
        m_vigenciaAtual = Qry_Vigencia->fieldByName(QStringLiteral("VIGENCIA")).asDate().toString(kFormatoData);
    CancelaEdicao(*Qry_Vigencia);
    Qry_Vigencia->close();
    m_temLog = false;
}

// Reopens the sets of the current group. The query brings the inactive ones as well and the filter
// hides them, so ckAtivasClick can show or hide them without a new query.
void TFCadGeneralidade::abreGeneralidades()
{
    CancelaEdicao(*Qry_Generalidade);
    Qry_Generalidade->close();
    Qry_Generalidade->setParamValues({m_grupoAtual});
    Qry_Generalidade->open();
    Qry_Generalidade->setFilter(QStringLiteral("DESATIVAR = 'N'"));
    Qry_Generalidade->setFiltered(ckAtivas->isChecked());
}

// Parameters are passed by position, so their order must follow the query text: first the group,
// then the set.
void TFCadGeneralidade::abreVigencias()
{
    CancelaEdicao(*Qry_Vigencia);
    Qry_Vigencia->close();
    Qry_Vigencia->setParamValues({m_grupoAtual, inteiroOuNulo(m_modeloAtual)});
    Qry_Vigencia->open();
}

// Opens the set list and returns to the remembered set. If that set is not found, m_descricaoAtual
// keeps its value.
void TFCadGeneralidade::entraNivelGeneralidade()
{
    abreGeneralidades();
    if (!m_modeloAtual.isEmpty() &&
        Qry_Generalidade->locate(QStringLiteral("SEQUENCIA"), inteiroOuNulo(m_modeloAtual)))
        m_descricaoAtual = CampoAtual(*Qry_Generalidade, QStringLiteral("DESCRICAO"));
    m_edtGrupo[0]->setText(m_grupoAtual);
}

// Opens the validities of the remembered set and fills what depends on them. The keys must be
// settled before the call: deixaNivel does that when the page changes, and the save and delete
// handlers do it themselves.
void TFCadGeneralidade::entraNivelVigencia()
{
    abreVigencias();
    if (!m_vigenciaAtual.isEmpty())
        Qry_Vigencia->locate(QStringLiteral("VIGENCIA"), QDate::fromString(m_vigenciaAtual, kFormatoData));
    // Tested for the group and not for the set, so the log button also opens when the changes
    // belong to another set of the same group.
    m_temLog = korv::db::valueToBoolean(
        ConsultaValor(QStringLiteral("select exists (select 1 from tarifario.tarifario_alteracoes "
                                     "where tarifario = :t and sig_grupocliente = :g)"),
                      {kLogGeneralidade, m_grupoAtual}));
    m_edtGrupo[1]->setText(m_grupoAtual);
    m_edtDescricao2->setText(m_descricaoAtual);
    // The unbound controls are filled here as well as on scrolling, because returning to a row
    // does not have to move the cursor.
    mostraPassagem();
    mostraTxEntrega();
    abreTiposValor();
}

// ---- Handlers -------------------------------------------------------------------------------

void TFCadGeneralidade::SB_PesqGrupoClienteClick()
{
    // The old group is dropped whatever the search returns, so leaving it without a choice empties
    // the screen. Both lists must be closed before Bit_GeneralidadeClick runs: deixaNivel would
    // otherwise take the set of the previous group from its open list and undo the clearing.
    const QString sigla = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente"));
    m_modeloAtual.clear();
    m_descricaoAtual.clear();
    m_vigenciaAtual.clear();
    CancelaEdicao(*Qry_Vigencia);
    Qry_Vigencia->close();
    CancelaEdicao(*Qry_Generalidade);
    Qry_Generalidade->close();
    Qry_GrupoCliente->close();
    m_grupoAtual = sigla;
    if (sigla.isEmpty()) {
        Panel_Titulo->clear();
        // The list is reopened for no group, and AtualizaEstado then closes the page buttons,
        // which need one.
        abreGeneralidades();
        m_edtGrupo[0]->clear();
        mostraPagina(TabGeneralidade, nullptr, QString());
        AtualizaEstado();
        return;
    }
    Qry_GrupoCliente->setParamValues({sigla});
    Qry_GrupoCliente->open();
    Bit_GeneralidadeClick();
}

// The group search also ends here. Clicked on the page itself, it reloads the list and returns to
// the same set, since deixaNivel stores the row before closing.
void TFCadGeneralidade::Bit_GeneralidadeClick()
{
    deixaNivel();
    entraNivelGeneralidade();
    mostraPagina(TabGeneralidade, Bit_Generalidade, QStringLiteral("Generalidade"));
    AtualizaEstado();
}

void TFCadGeneralidade::Bit_VigenciaClick()
{
    // Reloading is skipped when the page is already shown. From the extra fee, local fee, log or
    // insurance pages the method goes on and reopens the validities.
    if (m_paginaDestacada == Bit_Vigencia)
        return;
    // Read before deixaNivel closes the set list, so the kind comes from the row under the cursor
    // without a query.
    const int casas = casasMoedaDoConjunto();
    deixaNivel();
    entraNivelVigencia();
    // Set on each entry, because the screen keeps one set of inputs while the sets can differ in
    // kind: 0.125 needs the three decimals of kind P, while other kinds show two.
    CamposVigencia->DefineCasasMoeda(casas);
    mostraPagina(TabVigencia, Bit_Vigencia, QStringLiteral("Vigencia"));
    AtualizaEstado();
}

// Values of a set of kind "P" (per product) are priced to the tenth of a cent: three decimals;
// two for the other kinds. The kind is the set's under the cursor of the set list, or, when that
// list is closed (coming from another page), the current set's.
int TFCadGeneralidade::casasMoedaDoConjunto() const
{
    // Stays empty when there is no open row and no remembered set, which ends in two decimals.
    QString tipo;
    if (Qry_Generalidade->isActive() && !Qry_Generalidade->isEmpty())
        tipo = CampoAtual(*Qry_Generalidade, QStringLiteral("TIPO_TARIFA"));
    else if (!m_modeloAtual.isEmpty())
        tipo = korv::db::valueToString(
            ConsultaValor(QStringLiteral("select tipo_tarifa from dbo.generalidade "
                                         "where sig_grupocliente = :g and sequencia = :s"),
                          {m_grupoAtual, inteiroOuNulo(m_modeloAtual)}));
    // Trimmed before the comparison, so a value padded with blanks still counts as P.
    return tipo.trimmed() == QLatin1String("P") ? 3 : 2;
}

// The surcharge change log of the group of the validity shown, read at once.
void TFCadGeneralidade::Bit_LogAlteracoesClick()
{
    const QString grupo = Qry_Vigencia->isActive() && !Qry_Vigencia->isEmpty()
                              ? CampoAtual(*Qry_Vigencia, QStringLiteral("SIG_GRUPOCLIENTE"))
                              : m_grupoAtual;
    // The heading keeps the previous page's text, as the title passed is null.
    mostraPagina(TabLog, Bit_LogAlteracoes, QString());
    TFLogAlteracaoTarifas* viewer = MostraLogAlteracaoTarifas({.dono = this,
                                                               .aba = TabLog,
                                                               .tarifario = kLogGeneralidade,
                                                               .chave = grupo,
                                                               .sairDono = Sair,
                                                               .origem = kLogGeneralidade,
                                                               .destino = kLogGeneralidade});
    viewer->ExecutarClick();
    AtualizaEstado();
}

// The key of the set and validity shown: the screen's group and set, the date of the validity
// under the cursor.
ChaveGeneralidade TFCadGeneralidade::chaveAtual() const
{
    // The row under the cursor wins over the remembered date, which is refreshed only by
    // deixaNivel, a save or a delete and can lag behind the cursor on the validity page.
    QString vigencia = m_vigenciaAtual;
    if (Qry_Vigencia->isActive() && !Qry_Vigencia->isEmpty())
        vigencia = Qry_Vigencia->fieldByName(QStringLiteral("VIGENCIA")).asDate().toString(kFormatoData);
    return {.grupo = m_grupoAtual, .vigencia = vigencia, .modelo = m_modeloAtual};
}

// An editor of the page: created the first time, owned by the screen, then re-keyed and shown
// in `pai` on every visit. While one of its rows is being typed the page buttons stay put, so
// that leaving the page cannot drop it.
template <class Editor>
void TFCadGeneralidade::embute(Editor*& editor, QWidget* pai)
{
    // The member pointer is taken by reference, so the editor created here is found again on the
    // next visit and the signals are connected only once.
    if (!editor) {
        editor = new Editor(this);
        // Only editors derived from TFCadModel have the ds used here. The test is made at compile
        // time, so the template also accepts an editor without it.
        if constexpr (std::is_base_of_v<TFCadModel, Editor>)
            for (auto sinal : {&korv::ui::DataSource::stateChanged, &korv::ui::DataSource::rowsChanged})
                connect(editor->ds, sinal, this, &TFCadGeneralidade::AtualizaEstado);
    }
    IEditorGeneralidade& embutido = *editor;
    // The key is set before the editor is put on the page, so it is shown with the validity chosen
    // now and not with that of the last visit.
    embutido.setParametros(chaveAtual());
    embutido.EmbuteEm(pai);
}

// The validity list stays open behind this page, because deixaNivel is not called: chaveAtual,
// temVigencias and gravaTipoValor go on reading its current row.
void TFCadGeneralidade::Bit_TaxaExtraClick()
{
    if (!temVigencias())
        return;
    mostraPagina(TabTaxaExtra, Bit_TaxaExtra, QStringLiteral("Taxa Extra - Por Tipo de Cliente e Tipo de Documento"));
    embute(ClienteClassificacao, TabClienteClassificacao);
    embute(DoctoDiversos, TabDoctoDiversos);
    embute(VeiculoClassificacao, TabVeiculoClassificacao);
    embute(VeiculoCarregamento, TabVeiculoCarregamento);
    embute(VeiculoKM, TabVeiculoKM);
    // Called directly as well, because reopening the page with Diversos already in front changes
    // no tab and would send no signal.
    PC_TaxaExtraChange();
    AtualizaEstado();
}

// Works like the extra fee page: the validity list stays open and gives all three editors the same
// key.
void TFCadGeneralidade::Bit_TaxaLocalClick()
{
    if (!temVigencias())
        return;
    mostraPagina(TabTaxaLocal, Bit_TaxaLocal, QStringLiteral("Taxa Local"));
    embute(ItemSiglaAerea, PainelSiglaAerea);
    embute(EntregaColetaSiglaAerea, PainelEntregaColeta);
    embute(ItemCidade, TabCidade);
    AtualizaEstado();
}

void TFCadGeneralidade::Bit_SeguroClick()
{
    if (m_modeloAtual.isEmpty())
        return;
    mostraPagina(TabSeguro, Bit_Seguro, QStringLiteral("Condições de Seguro"));
    embute(Seguro, TabSeguro);
    AtualizaEstado();
}

// Entering "Diversos" offers the types again.
void TFCadGeneralidade::PC_TaxaExtraChange()
{
    if (PC_TaxaExtra->currentWidget() == TabDiversos)
        preencheTipos();
}

// Fills the box again on each entry, which also puts the choice back on the first type. The number
// comes first in the text because Bit_MaisClick cuts it out again, so the two must keep the same
// format.
void TFCadGeneralidade::preencheTipos()
{
    cbTipo->clear();
    // A short-lived dataset that uses the connection of the validity list, so it follows that list
    // if its connection was redirected.
    Dataset tipos(Qry_Vigencia->connection(),
                  QStringLiteral("select id_gen_tipo, ds_gen_tipo from dbo.generalidade_tipo where tp_modelo = 1 "
                                 "order by id_gen_tipo"));
    tipos.open();
    for (tipos.first(); !tipos.eof(); tipos.next())
        cbTipo->addItem(tipos.fieldByName(QStringLiteral("ID_GEN_TIPO")).asString() + QStringLiteral(" - ") +
                        tipos.fieldByName(QStringLiteral("DS_GEN_TIPO")).asString());
    // Index -1 leaves nothing chosen when there are no types.
    cbTipo->setCurrentIndex(cbTipo->count() > 0 ? 0 : -1);
}

// The typed extra values of the current set, whatever its validity.
void TFCadGeneralidade::abreTiposValor()
{
    qryGeneralidadeTipoValor->close();
    qryGeneralidadeTipoValor->setParamValues({m_grupoAtual, inteiroOuNulo(m_modeloAtual)});
    qryGeneralidadeTipoValor->open();
}

// Adds the typed value to the validity under the cursor and reads the list again only if the
// procedure accepted it.
void TFCadGeneralidade::Bit_MaisClick()
{
    if (!temVigencias())
        return;
    const std::optional<korv::db::Currency> valor = korv::db::Currency::fromText(Edt_Valor->text());
    // Both tests must pass: the text has to be numeric and convertible to Currency. The value is
    // dereferenced further down only after this check.
    if (!EhNumerico(Edt_Valor->text()) || !valor) {
        MensagemSistema(this, QStringLiteral("Valor inválido!"), MB_ICONWARNING);
        return;
    }
    // Takes what stands before the first hyphen: 7 - Extra-noite gives 7, so hyphens in the
    // description do no harm.
    const QString idTipo = cbTipo->currentText().section(QLatin1Char('-'), 0, 0).trimmed();
    if (gravaTipoValor(QStringLiteral("I"), inteiroOuNulo(idTipo), QVariant::fromValue(*valor)))
        abreTiposValor();
}

// Sends the type and the value of the selected row to the same procedure with the letter E, so the
// row is identified by both.
void TFCadGeneralidade::Bit_MenosClick()
{
    if (!temVigencias() || !qryGeneralidadeTipoValor->isActive() || qryGeneralidadeTipoValor->isEmpty())
        return;
    const Dataset& linha = *qryGeneralidadeTipoValor;
    if (gravaTipoValor(QStringLiteral("E"), linha.fieldByName(QStringLiteral("ID_GEN_TIPO")).value(),
                       linha.fieldByName(QStringLiteral("VL_GENERALIDADE")).value()))
        abreTiposValor();
}

// Runs the typed-value procedure for the validity under the cursor; a refusal is shown and the
// list stays as it was.
bool TFCadGeneralidade::gravaTipoValor(const QString& tipo, const QVariant& idTipo, const QVariant& valor)
{
    korv::db::StoredProc& stored = *STORED_IAE_GENERALIDADE_TIPO_VALOR;
    // The key is read from the current validity row, so callers must have checked temVigencias
    // first. Only database errors are turned into a message here; other exceptions pass on to the
    // caller.
    try {
        stored.close();
        korv::db::Params& params = stored.parameters();
        params.setValue(QStringLiteral("@tipo"), tipo);
        params.setValue(QStringLiteral("@sig_generalidade"), CampoAtual(*Qry_Vigencia, QStringLiteral("SIG_GRUPOCLIENTE")));
        params.setValue(QStringLiteral("@mod_generalidade"),
                        Qry_Vigencia->fieldByName(QStringLiteral("SEQ_GENERALIDADE")).asInteger());
        // The date goes to the procedure even though the list itself is not selected by date.
        params.setValue(QStringLiteral("@dt_vigencia"), Qry_Vigencia->fieldByName(QStringLiteral("VIGENCIA")).asDate());
        params.setValue(QStringLiteral("@id_gen_tipo"), idTipo);
        params.setValue(QStringLiteral("@vl_generalidade"), valor);
        stored.execute();
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(this, erro.userMessage(), MB_ICONERROR);
        return false;
    }
    return true;
}

// Opens the delivery fees by weight of the validity being changed; the box then shows again
// whether it has any.
void TFCadGeneralidade::ckTxEntClick()
{
    // The box has already switched when this handler runs, so outside an edit the click is turned
    // back. A new row is refused too, as its validity is not saved yet.
    if (Qry_Vigencia->state() != DatasetState::Edit) {
        ckTxEnt->setChecked(!ckTxEnt->isChecked());
        return;
    }
    TFCadGeneralidadeTxEntrega::Mostra(this, CampoAtual(*Qry_Vigencia, QStringLiteral("SIG_GRUPOCLIENTE")),
                                       Qry_Vigencia->fieldByName(QStringLiteral("VIGENCIA")).asDate().toString(kFormatoData),
                                       Qry_Vigencia->fieldByName(QStringLiteral("SEQ_GENERALIDADE")).asInteger());
    // The state comes from the database and not from the click: if the other screen is left
    // without fees, the box ends up empty even though the click had ticked it.
    ckTxEnt->setChecked(temTxEntrega());
}

void TFCadGeneralidade::IncluirClick(int pagina)
{
    m_acao = QStringLiteral("I");
    if (pagina == PaginaGeneralidade) {
        CancelaEdicao(*Qry_Generalidade);
        Qry_Generalidade->close();
        // Comparing a column with null matches no row, so the query opens empty but with its
        // columns, ready for the new row. Saving or cancelling reopens the real list.
        Qry_Generalidade->setParamValues({QVariant()});
        Qry_Generalidade->open();
        Qry_Generalidade->append();
        Qry_Generalidade->fieldByName(QStringLiteral("TIPO_TARIFA")).setValue(QStringLiteral("R"));
        Qry_Generalidade->fieldByName(QStringLiteral("DESATIVAR")).setValue(QStringLiteral("N"));
        // Must come before the focus call, since the panel is disabled until now and a disabled
        // control does not take the focus.
        AtualizaEstado();
        CamposGeneralidade->controle(QStringLiteral("DESCRICAO"))->setFocus();
        return;
    }
    novaVigencia();
    AtualizaEstado();
    CamposVigencia->controle(QStringLiteral("VIGENCIA"))->setFocus();
}

// Prepares the new row with its key, today's date and no inversion. The group and set come from
// the remembered keys, because the list was reopened with null ones and has no row to copy from.
void TFCadGeneralidade::novaVigencia()
{
    CancelaEdicao(*Qry_Vigencia);
    Qry_Vigencia->close();
    Qry_Vigencia->setParamValues({QVariant(), QVariant()});
    Qry_Vigencia->open();
    Qry_Vigencia->append();
    Dataset& q = *Qry_Vigencia;
    q.fieldByName(QStringLiteral("SIG_GRUPOCLIENTE")).setValue(m_grupoAtual);
    q.fieldByName(QStringLiteral("SEQ_GENERALIDADE")).setValue(inteiroOuNulo(m_modeloAtual));
    q.fieldByName(QStringLiteral("VIGENCIA")).setValue(QDate::currentDate());
    // A boolean here, unlike the letter used for the column of the same name in a set.
    q.fieldByName(QStringLiteral("DESATIVAR")).setValue(false);
    q.fieldByName(QStringLiteral("INVERTE_DES_ORI")).setValue(QStringLiteral("N"));
    // Zeros the listed amounts so that they start with a value. Columns outside the list, such as
    // ISENTO_REDESP, stay as append leaves them.
    for (const char* campo : kZeradosNovaVigencia)
        q.fieldByName(QString::fromLatin1(campo)).setValue(0);
}

// Only the letter and the dataset differ between the pages; the row being changed is the one under
// the cursor.
void TFCadGeneralidade::AlterarClick(int pagina)
{
    m_acao = QStringLiteral("A");
    if (pagina == PaginaGeneralidade)
        AlteraTabelaSimples(*Qry_Generalidade, ds_Generalidade);
    else
        AlteraTabelaSimples(*Qry_Vigencia, ds_Vigencia);
    AtualizaEstado();
}

void TFCadGeneralidade::ExcluirClick(int pagina)
{
    Dataset& qry = pagina == PaginaGeneralidade ? *Qry_Generalidade : *Qry_Vigencia;
    // The question comes last, so the user is not asked when there is no row to delete.
    if (!qry.isActive() || qry.isEmpty() || !ConfirmaExclusao(this))
        return;
    CursorEspera espera;
    // Asked before the procedure runs, because the reason has to be in the session by the time the
    // procedure reads it.
    pedeMotivo(pagina);
    m_acao = QStringLiteral("E");
    try {
        executa(pagina, m_acao);
    } catch (...) {
        // After a failed deletion no edit is left open, so the letter is cleared before the error
        // goes on. GravarClick differs: there the row is still being typed and needs its letter
        // for another try.
        m_acao.clear();
        throw;
    }
    m_acao.clear();
    if (pagina == PaginaGeneralidade) {
        // The deleted set takes its description and date with it. Keeping them would lead
        // entraNivelVigencia to open validities of a set that is gone.
        m_modeloAtual.clear();
        m_descricaoAtual.clear();
        m_vigenciaAtual.clear();
        abreGeneralidades();
    } else {
        // Set only after the procedure succeeded, so a failed deletion does not count as having
        // given the reason.
        m_motivoPedido[1] = true;
        m_vigenciaAtual.clear();
        entraNivelVigencia();
    }
    AtualizaEstado();
}

// Saves in a fixed order: check the row, ask for the reason, run the procedure, take over the key
// it returns and reopen the list on it. An exception on the way leaves m_acao and the remembered
// keys as they were.
void TFCadGeneralidade::GravarClick(int pagina)
{
    Dataset& qry = pagina == PaginaGeneralidade ? *Qry_Generalidade : *Qry_Vigencia;
    if (!EmEdicao(qry))
        return;
    // Comes first because the checks below and the procedure read the row and not the controls.
    qry.updateRecord();
    if (pagina == PaginaGeneralidade) {
        ExigeCampos(this, qry, {QStringLiteral("DESCRICAO")});
    } else {
        ExigeCampos(this, qry, {QStringLiteral("VIGENCIA")});
        // An inverted pick-up needs the airport it refers to. With O or D and no code the save
        // stops here, while with N the code may stay empty, as aoMudarVigencia clears it.
        if (inverteColeta() && CampoVazio(qry, QStringLiteral("SIG_SIGLAAEREA"))) {
            MensagemSistema(this, QStringLiteral("Preenchimento obrigatório do campo Sigla Aerea."), MB_ICONWARNING);
            CamposVigencia->controle(QStringLiteral("SIG_SIGLAAEREA"))->setFocus();
            // Ends the save after the message was shown. Nothing has been sent, so the user can
            // fill in the code and press Gravar again.
            throw korv::db::Abort();
        }
    }
    CursorEspera espera;
    pedeMotivo(pagina);
    if (pagina == PaginaVigencia)
        qry.fieldByName(QStringLiteral("PASSAGEM_AEREA")).setValue(cbPassagem->currentIndex() == 1);
    executa(pagina, m_acao);
    m_motivoPedido[std::size_t(pagina - 1)] = true;
    m_acao.clear();
    if (pagina == PaginaGeneralidade) {
        korv::db::Params& saida = STORED_IAE_Generalidade->parameters();
        // The key comes from the procedure's output parameters, because this screen does not fill
        // in the number of a new set itself.
        m_grupoAtual = saida.byName(QStringLiteral("@RETORNASIGGRUPO")).asString();
        const QString modelo = saida.byName(QStringLiteral("@RETORNASEQGENERALIDADE")).asString();
        // A different number means that the remembered date belonged to another set. After a
        // change to the same set the date is kept.
        if (modelo != m_modeloAtual)
            m_vigenciaAtual.clear();
        m_modeloAtual = modelo;
        entraNivelGeneralidade();
    } else {
        // The date is taken from the procedure as well, and entraNivelVigencia uses it to put the
        // cursor on the row just saved.
        m_vigenciaAtual = STORED_IAE_Vigencia->parameters()
                              .byName(QStringLiteral("@RETORNAVIGENCIA"))
                              .asDateTime()
                              .date()
                              .toString(kFormatoData);
        entraNivelVigencia();
    }
    AtualizaEstado();
    // Done after AtualizaEstado, which enables Incluir again; before that the button is off
    // because of the edit and would not take the focus.
    Botoes[std::size_t(pagina - 1)].incluir->setFocus();
}

// Reopening is needed after cancelling a new record, because Incluir had opened the list with a
// null key and it would otherwise stay empty. The remembered keys were not touched by Incluir, so
// the earlier position is found again.
void TFCadGeneralidade::CancelarClick(int pagina)
{
    m_acao.clear();
    if (pagina == PaginaGeneralidade) {
        CancelaTabelaSimples(*Qry_Generalidade, ds_Generalidade);
        entraNivelGeneralidade();
    } else {
        CancelaTabelaSimples(*Qry_Vigencia, ds_Vigencia);
        entraNivelVigencia();
    }
    AtualizaEstado();
}

void TFCadGeneralidade::ckAtivasClick()
{
    // The filter is left alone while a set is typed, as it could hide the very row being edited.
    if (Qry_Generalidade->isActive() && !EmEdicao(*Qry_Generalidade))
        Qry_Generalidade->setFiltered(ckAtivas->isChecked());
    AtualizaEstado();
}

// This handler and the next two differ only in the screen opened and the column that receives the
// model.
void TFCadGeneralidade::SB_PedagioClick()
{
    escolheModeloTarifa(QStringLiteral("TFCadTarifaPedagio"), QStringLiteral("ID_TARIFA_PEDAGIO"));
}

void TFCadGeneralidade::SB_KmRodadoPesoClick()
{
    escolheModeloTarifa(QStringLiteral("TFCadTarifaKmRodado"), QStringLiteral("ID_TARIFA_KM_RODADO"));
}

void TFCadGeneralidade::SB_ColetaImprodutivaClick()
{
    escolheModeloTarifa(QStringLiteral("TFCadTarifaColetaImprodutiva"), QStringLiteral("ID_TARIFA_COLETA_IMPRODUTIVA"));
}

// The model screen is a picker: the model it leaves in RetornoPesquisa1 (or none) becomes the
// validity's.
void TFCadGeneralidade::escolheModeloTarifa(const QString& tela, const QString& campo)
{
    // The choice is written into the row, so it is accepted only while that row is being changed
    // or added.
    if (!EmEdicao(*Qry_Vigencia))
        return;
    // This global is shared with other screens, SairClick included, so an old value has to go
    // first; otherwise closing the picker without a choice would store a code left from an earlier
    // search.
    RetornoPesquisa1.clear();
    {
        CursorEspera espera;
        AbreFormularioPorNome(tela, true);
    }
    GravaRetorno(*Qry_Vigencia, campo, RetornoPesquisa1);
}

// The current set goes back to whoever opened the screen.
void TFCadGeneralidade::SairClick()
{
    // The values come from the set list, so they are empty when that list is closed or has no row.
    // They must be read before close, because closeEvent closes the datasets.
    const bool aberta = Qry_Generalidade->isActive() && !Qry_Generalidade->isEmpty();
    RetornoPesquisa1 = aberta ? m_grupoAtual : QString();
    RetornoPesquisa2 = aberta ? CampoAtual(*Qry_Generalidade, QStringLiteral("SEQUENCIA")) : QString();
    RetornoPesquisa3 = aberta ? CampoAtual(*Qry_Generalidade, QStringLiteral("DESCRICAO")) : QString();
    close();
}

// ---- Saves ----------------------------------------------------------------------------------

// Fills the page's record procedure from its row (the group of a set from the group chosen) and
// runs it.
void TFCadGeneralidade::executa(int pagina, const QString& acao)
{
    if (pagina == PaginaGeneralidade) {
        korv::db::StoredProc& stored = *STORED_IAE_Generalidade;
        // Closed before the parameters are filled, as the same procedure object is used again for
        // each save and delete.
        stored.close();
        PreencheParametrosStored(stored, *Qry_Generalidade, acao);
        // Has to follow the general filling, which takes its values from the row: IncluirClick
        // does not write the group into a new set, so the row cannot supply it.
        stored.parameters().setValue(QStringLiteral("@SIG_GRUPOCLIENTE"), CampoAtual(*Qry_GrupoCliente, QStringLiteral("SIGLA")));
        stored.execute();
        return;
    }
    korv::db::StoredProc& stored = *STORED_IAE_Vigencia;
    stored.close();
    // No correction of the group is needed here, since novaVigencia wrote group and set into the
    // row.
    PreencheParametrosStored(stored, *Qry_Vigencia, acao);
    stored.execute();
}

// The reason, asked the first time the page saves (or a validity is deleted) in the life of the
// screen. The dialog keeps it in the main connection's session; a record procedure routed to
// the tariff connection reads it from that session.
void TFCadGeneralidade::pedeMotivo(int pagina)
{
    // The page index and both flags tell the dialog which page is saving and where a reason was
    // already given. This method does not set the flags; its callers do so after the procedure
    // succeeded.
    SolicitaMotivoAlteracao(kTipoMotivoTarifa, pagina - 1, QVector<bool>{m_motivoPedido[0], m_motivoPedido[1]});
    CopiaMotivoParaConexao(STORED_IAE_Vigencia->connection());
}

// ---- Window ---------------------------------------------------------------------------------

void TFCadGeneralidade::showEvent(QShowEvent* event)
{
    CarregaImagensFormulario(this);
    korv::ui::Form::showEvent(event);
}

// The window can also be closed by other means than Sair, which is disabled during an edit, so
// open edits are cancelled here and not saved before the lists are closed.
void TFCadGeneralidade::closeEvent(QCloseEvent* event)
{
    CancelaEdicao(*Qry_Vigencia);
    Qry_Vigencia->close();
    CancelaEdicao(*Qry_Generalidade);
    Qry_Generalidade->close();
    Qry_GrupoCliente->close();
    korv::ui::Form::closeEvent(event);
}
