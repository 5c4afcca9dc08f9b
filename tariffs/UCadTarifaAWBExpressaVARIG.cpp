/*
 * Edits a carrier's service on one tab, its routes and rates on a second and shows the change log
 * on a third. Loading a service runs CarregaFiltroServico, which fills the validity combo and then
 * filters the routes by what the panel holds. State changes of the service reach aoMudarServico
 * and those of the routes reach aoMudarRotas; between them they decide which tabs and buttons are
 * available. Both rely on servico(), which is empty unless a saved service is being browsed, and
 * on m_somenteConsulta, which turns the changes off when the screen is opened for consultation.
 */
#include "tariffs/UCadTarifaAWBExpressaVARIG.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "forms/UImportaTarifaFila.h"
#include "forms/UListaDetalhe.h"
#include "forms/ULogAlteracaoTarifas.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"

namespace {

// A typed airport code as a literal of the list's filter (codes are letters; anything else goes).
QString CodigoFiltro(const QString& texto)
{
    // Keeps letters and digits only, because the result is put between single quotes in the filter
    // text and a quote in it would end the literal early. " g-ru " becomes "GRU"; text with no
    // such character becomes empty, which AtualizarClick treats as not typed.
    QString codigo;
    for (const QChar c : texto.trimmed().toUpper())
        if (c.isLetterOrNumber())
            codigo += c;
    return codigo;
}

}  // namespace

TFCadTarifaAWBExpressaVARIG::TFCadTarifaAWBExpressaVARIG(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadTarifaAWBExpressaVARIG"));
    setWindowTitle(QStringLiteral("Serviços Diversos"));
    // The description shown falls back to ds_servico when ds_servicotransp is null.
    Qry->setSql(QStringLiteral(
        "select id_servicotransp, coalesce(ds_servicotransp, ds_servico)::varchar(255) as ds_servicotransp, sig_transportadora, "
        "advalorem, vl_taxa_ter_destino, exced_taxa_ter_destino, tp_inativo, expresso, vl_taxa_capatazia, "
        "kg_limite_taxa_capatazia, vl_exced_taxa_capatazia, aplica_taxa_capatazia_origem_destino "
        "from dbo.tarawbexpressavarig where id_servicotransp = :id_servicotransp"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_TARAWBEXPRESSAVARIG"));
    Stored->setCommandTimeout(0);

    PageControl1 = new QTabWidget(Painel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = CriaAba(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Transportadora"));
    TabSheet2 = CriaAba(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Tarifas"));
    TabSheet3 = CriaAba(PageControl1, QStringLiteral("TabSheet3"), QStringLiteral("Alterações"));
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl1);
    // Both tabs and btnImportar are built before FormCreate, because HabilitaCampos leads to
    // aoMudarServico and aoMudarRotas, which use Rotas, the combos and the buttons without testing
    // for null.
    montaServico();
    montaTarifas();
    btnImportar = new QPushButton(QStringLiteral("Importar"), ToolBar);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    btnImportar->setToolTip(QStringLiteral("Importar Tarifas"));
    ToolBar->insertWidget(ToolBar->actions().value(ToolBar->actions().size() - 1), btnImportar);
    // The consultation flag is tested at the click too, besides the disabling done in
    // aoMudarRotas.
    AoClicar(btnImportar, this, [this] {
        if (!m_somenteConsulta)
            ImportaTarifaFila(this, ConfigImportacaoTarifa::ServicosDiversos);
    });

    SetVar({.nivel2 = "Tarifa",
            .nivel3 = "Expresso AWB - VARIG",
            .paramRetorno1 = "@RET_ID_SERVICOTRANSP",
            .pedeMotivo = true,
            .tipoMotivo = 4,
            .pesquisa = "TFPesqSimplesTarifaAWBExpressaVARIG",
            .retornos = {"ID_SERVICOTRANSP", "", ""}});
    FormCreate();

    // These signals are connected after FormCreate, so the state changes it causes do not arrive
    // through them; the direct call to aoMudarServico at the end sets the first state.
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { aoMudarServico(); });
    connect(Rotas, &TListaDetalhe::estadoMudou, this, [this] { aoMudarRotas(); });
    // The log is asked for again at each visit to its tab, so it uses the airline and the route of
    // that moment.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabSheet3)
            mostraAlteracoes();
    });
    aoMudarServico();
}

// ---- Layout ---------------------------------------------------------------------------------

void TFCadTarifaAWBExpressaVARIG::montaServico()
{
    auto* layout = new QVBoxLayout(TabSheet1);
    auto* campos = new QWidget(TabSheet1);
    campos->setObjectName(QStringLiteral("PnServico"));
    layout->addWidget(campos);
    // EXCEDENTE and CAPATAZIA are not columns of the select: they only name the frames whose inner
    // fields are bound to real columns.
    DeclaraCampos(
        {
            {{.campo = "ID_SERVICOTRANSP", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo", .largura = 8},
             {.campo = "DS_SERVICOTRANSP", .rotulo = "Serviço", .obrigatorio = true, .nome = "DbEdt_Servico", .colunas = 3}},
            {{.campo = "SIG_TRANSPORTADORA", .rotulo = "Transportadora", .obrigatorio = true, .nome = "DbEdt_Transportadora",
              .largura = 5, .chave = {"STORED_FK_TRANSPORTADORA", "Transportadora não Existe."},
              .pesquisa = "TFPesqSimplesTransportadora"},
             {.campo = "ADVALOREM", .rotulo = "AdValorem", .tipo = TipoCampo::Numero, .largura = 10},
             {.campo = "VL_TAXA_TER_DESTINO", .rotulo = "Tx.Ter.Dest.", .tipo = TipoCampo::Numero, .largura = 10},
             {.campo = "EXCEDENTE",
              .rotulo = "Excedente Tx. Ter. Destino",
              .grupo = {{{.campo = "EXCED_TAXA_TER_DESTINO", .rotulo = "Coleta", .tipo = TipoCampo::Numero, .largura = 10}}}}},
            {{.campo = "TP_INATIVO", .rotulo = "Inativo", .tipo = TipoCampo::Marca},
             {.campo = "EXPRESSO", .rotulo = "Expresso", .tipo = TipoCampo::Marca},
             {.campo = "CAPATAZIA",
              .rotulo = "Taxa de Capatazia",
              .colunas = 2,
              .grupo = {{{.campo = "VL_TAXA_CAPATAZIA", .rotulo = "Valor", .tipo = TipoCampo::Numero, .largura = 10},
                         {.campo = "KG_LIMITE_TAXA_CAPATAZIA", .rotulo = "Limite Kg", .tipo = TipoCampo::Numero, .largura = 10},
                         {.campo = "VL_EXCED_TAXA_CAPATAZIA", .rotulo = "Excedente", .tipo = TipoCampo::Numero, .largura = 10}},
                        {{.campo = "APLICA_TAXA_CAPATAZIA_ORIGEM_DESTINO", .rotulo = "Aplicar na Origem e no Destino",
                          .tipo = TipoCampo::Marca, .colunas = 3}}}}},
        },
        campos);
    layout->addStretch(1);
}

// Stacks the selection panel over the route list. The validity combo cannot be typed in, so its
// text is one of the dates loaded by preencheVigencias or empty; the origin and destination combos
// accept typing as well as a choice.
void TFCadTarifaAWBExpressaVARIG::montaTarifas()
{
    auto* layout = new QVBoxLayout(TabSheet2);
    auto* painel = new QWidget(TabSheet2);
    painel->setObjectName(QStringLiteral("PnPesquisaSelecao"));
    auto* grade = new QGridLayout(painel);
    // Captions carry accents and are decoded as UTF-8; the object names in the next helper are
    // plain ASCII.
    auto rotulo = [painel](const char* texto) { return new QLabel(QString::fromUtf8(texto), painel); };
    auto lista = [painel](const char* nome, bool editavel) {
        auto* c = new QComboBox(painel);
        c->setObjectName(QString::fromLatin1(nome));
        c->setEditable(editavel);
        c->setMinimumContentsLength(10);
        return c;
    };
    DBE_SiglaCia = new QLineEdit(painel);
    DBE_SiglaCia->setObjectName(QStringLiteral("DBE_SiglaCia"));
    DBE_SiglaCia->setReadOnly(true);
    DBE_Servico = new QLineEdit(painel);
    DBE_Servico->setObjectName(QStringLiteral("DBE_Servico"));
    DBE_Servico->setReadOnly(true);
    cbx_vigencia = lista("cbx_vigencia", false);
    cbx_Origem = lista("cbx_Origem", true);
    cbx_destino = lista("cbx_destino", true);
    btnAtualizar = new QPushButton(QStringLiteral("Atualizar"), painel);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    grade->addWidget(rotulo("Pesquisa e Seleção"), 0, 0, 1, 6);
    grade->addWidget(rotulo("Transportadora"), 1, 0);
    grade->addWidget(rotulo("Serviço"), 1, 1);
    grade->addWidget(rotulo("Vigência"), 1, 2);
    grade->addWidget(rotulo("Origem"), 1, 3);
    grade->addWidget(rotulo("Destino"), 1, 4);
    grade->addWidget(DBE_SiglaCia, 2, 0);
    grade->addWidget(DBE_Servico, 2, 1);
    grade->addWidget(cbx_vigencia, 2, 2);
    grade->addWidget(cbx_Origem, 2, 3);
    grade->addWidget(cbx_destino, 2, 4);
    grade->addWidget(btnAtualizar, 2, 5);
    layout->addWidget(painel);

    // Shorthand for the rate fields, which differ only in column and caption.
    const auto numero = [](const char* campo, const char* titulo) {
        return CampoTela{.campo = QString::fromLatin1(campo), .rotulo = QString::fromUtf8(titulo), .tipo = TipoCampo::Numero,
                         .largura = 10};
    };
    // The routes are a detail list tied to the service by ID_SERVICOTRANSP. Its query adds
    // ds_vigencia, the date as DD/MM/YYYY text, because AtualizarClick filters by comparing that
    // column with the combo's text; both formats must stay the same. Origin, destination and
    // validity identify a rate, so they are open to typing on a new row only. Two of the marks
    // store "S" or "N", while INATIVAR starts from a boolean.
    Rotas = new TListaDetalhe(
        this,
        {.sufixo = "3",
         .sql = QStringLiteral("select d.*, to_char(d.vigencia, 'DD/MM/YYYY')::varchar(10) as ds_vigencia "
                               "from dbo.tarawbexpressavarigdetalhe d where d.id_servicotransp = :id_servicotransp "
                               "order by d.sig_origem, d.sig_destino, d.de0ate25"),
         .procedimento = QStringLiteral("STORED_IAE_TARAWBEXPRESSAVARIGDETALHE"),
         .ligacoes = {{"ID_SERVICOTRANSP", "ID_SERVICOTRANSP"}},
         .chaveMestre = "ID_SERVICOTRANSP",
         .campoLinha = "SIG_ORIGEM",
         .retornoLinha = "@RETORNASIGORIGEM",
         .colunas = {{"SIG_ORIGEM", "Origem"},
                     {"SIG_DESTINO", "Destino"},
                     {"VIGENCIA", "Vigência"},
                     {"TX_MINIMA", "Tx.Min."},
                     {"DE0ATE25", "Até 25Kg"},
                     {"DE25ATE50", "26 a 50Kg"},
                     {"TX_EXPRESSA", "Tx Expr."},
                     {"VALOR_FIXO", "Fixo"},
                     {"ADIC_10_KILOS", "Adic 10Kg"},
                     {"TAXA_COMBUSTIVEL", "Tx.Comb."},
                     {"DE50ATE300", "50 a 300Kg"},
                     {"DE300ATE500", "300 a 500Kg"},
                     {"DE500ATE1000", "500 a 1000Kg"}},
         .campos = {{{.campo = "SIG_ORIGEM", .rotulo = "Origem", .obrigatorio = true, .nome = "DbEdt_Origem", .largura = 5,
                      .chave = {"STORED_FK_SIGLAAEREA", "Sigla Aérea não Existe."}, .pesquisa = "TFPesqSimplesSiglaAerea"},
                     {.campo = "SIG_DESTINO", .rotulo = "Destino", .obrigatorio = true, .nome = "DbEdt_Destino", .largura = 5,
                      .chave = {"STORED_FK_SIGLAAEREA", "Sigla Aérea não Existe."}, .pesquisa = "TFPesqSimplesSiglaAerea"},
                     {.campo = "VIGENCIA", .rotulo = "Vigência", .tipo = TipoCampo::Data, .obrigatorio = true,
                      .nome = "DbEdt_Vigencia", .largura = 12},
                     numero("TX_MINIMA", "Tx.Mínima")},
                    {numero("DE0ATE25", "Até 25 Kg"), numero("DE25ATE50", "26 a 50 Kg"), numero("DE50ATE300", "50 a 300 Kg"),
                     numero("DE300ATE500", "300 a 500 Kg"), numero("DE500ATE1000", "500 a 1000kg")},
                    {numero("TX_EXPRESSA", "Tx Expressa"), numero("ADIC_10_KILOS", "Adic 10 Kg"),
                     numero("TAXA_COMBUSTIVEL", "Tx.Comb."),
                     {.campo = "TAXA_TER_DESTINO", .rotulo = "Tx.Ter.Destino", .tipo = TipoCampo::Marca, .marcado = "S",
                      .desmarcado = "N"},
                     {.campo = "VALOR_FIXO", .rotulo = "Aplicar Valor Fixo", .tipo = TipoCampo::Marca, .marcado = "S",
                      .desmarcado = "N"},
                     {.campo = "INATIVAR", .rotulo = "Inativar Vigência", .tipo = TipoCampo::Marca}}},
         .soNaInclusao = {"SIG_ORIGEM", "SIG_DESTINO", "VIGENCIA"},
         .valoresIniciais = {{"TX_MINIMA", 0}, {"DE0ATE25", 0}, {"DE25ATE50", 0}, {"TX_EXPRESSA", 0}, {"ADIC_10_KILOS", 0},
                             {"TAXA_TER_DESTINO", QStringLiteral("N")}, {"VALOR_FIXO", QStringLiteral("N")},
                             {"INATIVAR", false}},
         .pedeMotivo = [this] { SolicitaMotivo(); }},
        TabSheet2);
    btnExcluirVigencia = new QPushButton(QStringLiteral("Excluir Vigência"), Rotas->ToolBar);
    btnExcluirVigencia->setObjectName(QStringLiteral("btnExcluirVigencia"));
    Rotas->ToolBar->addWidget(btnExcluirVigencia);
    layout->addWidget(Rotas, 1);

    AoClicar(btnAtualizar, this, [this] { AtualizarClick(); });
    AoClicar(btnExcluirVigencia, this, [this] { ExcluirVigenciaClick(); });
    // A route saved or deleted may add or take a validity: the list offers what is stored.
    for (QPushButton* botao : {Rotas->Gravar, Rotas->Excluir})
        connect(botao, &QPushButton::clicked, this, [this] {
            // A list still in edit after the click has stored nothing new, so the validities are
            // left as they are.
            if (!Rotas->EmEdicao())
                preencheVigencias();
        });
    // Today's date is set at the click rather than among valoresIniciais, which are fixed when the
    // screen is built and would go stale in a window left open past midnight.
    connect(Rotas->Incluir, &QPushButton::clicked, this, [this] {
        if (Rotas->EmEdicao())
            Rotas->Qry->fieldByName(QStringLiteral("VIGENCIA")).setValue(QDate::currentDate());
    });
}

// ---- Behaviour ------------------------------------------------------------------------------

QString TFCadTarifaAWBExpressaVARIG::servico() const
{
    // Empty while a service is inserted or changed, as well as with none loaded. Callers use the
    // empty text as "no saved service to work on", so the test for Browse must stay.
    return Qry->isActive() && !Qry->isEmpty() && Qry->state() == korv::db::DatasetState::Browse
               ? CampoAtual(*Qry, QStringLiteral("ID_SERVICOTRANSP"))
               : QString();
}

// While the service is typed only its tab shows; while a route is typed only the routes'; the
// routes and the history need a saved service.
void TFCadTarifaAWBExpressaVARIG::aoMudarServico()
{
    const bool servicoEmEdicao = EmEdicao(*Qry);
    const bool rotaEmEdicao = Rotas->EmEdicao();
    const bool mostrado = !servico().isEmpty();
    // The tab rules are applied here for both datasets; aoMudarRotas repeats those that depend on
    // the routes, because a change in the route list reaches that method without passing through
    // here.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet1), !rotaEmEdicao);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), !servicoEmEdicao && mostrado);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet3), !servicoEmEdicao && !rotaEmEdicao && mostrado);
    DBE_SiglaCia->setText(mostrado ? CampoAtual(*Qry, QStringLiteral("SIG_TRANSPORTADORA")) : QString());
    // The box shows the service's code, not its description.
    DBE_Servico->setText(servico());
    // With no service to work on, the choices of the previous one must not remain;
    // preencheVigencias and AtualizarClick fill the combos again when one is loaded.
    if (!mostrado) {
        cbx_vigencia->clear();
        cbx_Origem->clear();
        cbx_destino->clear();
    }
    // Called last, so the buttons are judged by the service state already applied above.
    aoMudarRotas();
}

// Settles whatever depends on the route list: tabs, buttons and the selection panel. It runs on
// the list's own signal, after aoMudarServico, after each filter by AtualizarClick and when
// consultation begins, so it must give the same result however often it is called.
void TFCadTarifaAWBExpressaVARIG::aoMudarRotas()
{
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet1), !Rotas->EmEdicao());
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet3), !Rotas->EmEdicao() && !EmEdicao(*Qry) && !servico().isEmpty());
    // Follows the list's own Excluir button, so removing a validity is offered just when removing
    // a single route is.
    btnExcluirVigencia->setEnabled(!m_somenteConsulta && Rotas->Excluir->isEnabled());
    // An import is held back while either a service or a route is being edited.
    btnImportar->setEnabled(!m_somenteConsulta && !EmEdicao(*Qry) && !Rotas->EmEdicao());
    // The selection panel works while the routes are browsed (the screen's edits lock the rest).
    const bool escolhe = !servico().isEmpty() && !Rotas->EmEdicao();
    for (QWidget* controle : {static_cast<QWidget*>(cbx_vigencia), static_cast<QWidget*>(cbx_Origem),
                              static_cast<QWidget*>(cbx_destino), static_cast<QWidget*>(btnAtualizar)})
        controle->setEnabled(escolhe);
    // Repeated on every call, so that consultation still holds after the list has changed state.
    if (m_somenteConsulta)
        for (QPushButton* b : {Rotas->Incluir, Rotas->Alterar, Rotas->Excluir, Rotas->Gravar, Rotas->Cancelar})
            b->setEnabled(false);
}

// The base class handles its fields first; the tabs are then set again, since the same change of
// state decides which of them may be seen.
void TFCadTarifaAWBExpressaVARIG::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    aoMudarServico();
}

void TFCadTarifaAWBExpressaVARIG::IncluirClick()
{
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("ADVALOREM")).setValue(0);
    // The service tab is brought forward before the focus is given, as the field that receives it
    // is on that tab.
    PageControl1->setCurrentWidget(TabSheet1);
    Edit(QStringLiteral("ADVALOREM"))->setFocus();
}

void TFCadTarifaAWBExpressaVARIG::PesquisarClick()
{
    // Cleared before the base call, so that handlers run during the search already see the normal
    // mode. A search therefore ends a consultation.
    m_somenteConsulta = false;
    TFCadModel::PesquisarClick();
    CarregaFiltroServico();
}

void TFCadTarifaAWBExpressaVARIG::CarregaTarifaServicoDiverso(int id)
{
    if (id == 0)
        return;
    // Opens the service by its key without the search window, then refreshes the buttons and the
    // route panel as a search does.
    Editor().abrePorChaves({QString::number(id)});
    Botoes();
    CarregaFiltroServico();
    // The flag is set only after the load, whose own pass through aoMudarRotas still ran in normal
    // mode; hence the screen's buttons are turned off here and aoMudarRotas is called once more
    // for those of the routes.
    m_somenteConsulta = true;
    for (QPushButton* b : {Incluir, Alterar, Excluir, Gravar, Cancelar})
        b->setEnabled(false);
    aoMudarRotas();
}

void TFCadTarifaAWBExpressaVARIG::CarregaFiltroServico()
{
    // The order matters: AtualizarClick filters by the current text of the combo that
    // preencheVigencias has just filled.
    preencheVigencias();
    AtualizarClick();
}

// The service's validities, newest first, the one chosen kept (the first when it is gone).
void TFCadTarifaAWBExpressaVARIG::preencheVigencias()
{
    // Read before the clear, which would lose it.
    const QString atual = cbx_vigencia->currentText();
    cbx_vigencia->clear();
    if (!servico().isEmpty()) {
        korv::db::Dataset vigencias(Qry->connection(),
                                    QStringLiteral("select distinct vigencia from dbo.tarawbexpressavarigdetalhe "
                                                   "where id_servicotransp = :s order by vigencia desc"));
        // servico() returns text, while the key is passed as a number.
        vigencias.setParamValues({servico().toInt()});
        for (vigencias.open(); !vigencias.eof(); vigencias.next())
            cbx_vigencia->addItem(vigencias.field(0).asDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
        const int posicao = cbx_vigencia->findText(atual);
        // findText gives -1 when the date no longer exists, and the newest is taken instead. With
        // no validity at all the combo stays without a current item, and AtualizarClick then
        // removes the filter.
        cbx_vigencia->setCurrentIndex(posicao >= 0 ? posicao : 0);
    }
}

// The rows shown: the chosen validity with the origin and destination typed; with neither typed,
// the first route of that validity. Then the validity's origins and destinations are offered.
void TFCadTarifaAWBExpressaVARIG::AtualizarClick()
{
    korv::db::Dataset& rotas = *Rotas->Qry;
    // With no route list open there is nothing to filter, and the combos are left alone.
    if (!rotas.isActive())
        return;
    const QString vigencia = cbx_vigencia->currentText();
    // What was typed is read now, because both combos are emptied further down.
    QString origem = CodigoFiltro(cbx_Origem->currentText());
    QString destino = CodigoFiltro(cbx_destino->currentText());
    if (vigencia.isEmpty()) {
        rotas.setFiltered(false);
    } else {
        // One code alone is enough to skip this: with just "GRU" as origin, every route of the
        // validity that leaves GRU is shown.
        if (origem.isEmpty() && destino.isEmpty()) {
            korv::db::Dataset primeira(Qry->connection(),
                                       QStringLiteral("select sig_origem, sig_destino from dbo.tarawbexpressavarigdetalhe "
                                                      "where id_servicotransp = :s and vigencia = to_date(:v, 'DD/MM/YYYY') "
                                                      "order by sig_origem, sig_destino limit 1"));
            primeira.setParamValues({servico().toInt(), vigencia});
            primeira.open();
            // If the validity has no route, both codes stay empty and the date alone filters.
            if (!primeira.eof()) {
                origem = primeira.field(0).asString();
                destino = primeira.field(1).asString();
            }
        }
        // Builds, for instance, DS_VIGENCIA = '01/03/2024' and SIG_ORIGEM = 'GIG' and SIG_DESTINO
        // = 'GRU'. The date is compared as text with the query's ds_vigencia.
        QStringList condicoes{QStringLiteral("DS_VIGENCIA = '%1'").arg(vigencia)};
        if (!origem.isEmpty())
            condicoes << QStringLiteral("SIG_ORIGEM = '%1'").arg(origem);
        if (!destino.isEmpty())
            condicoes << QStringLiteral("SIG_DESTINO = '%1'").arg(destino);
        rotas.setFilter(condicoes.join(QStringLiteral(" and ")));
        rotas.setFiltered(true);
    }
    cbx_Origem->clear();
    cbx_destino->clear();
    if (!vigencia.isEmpty()) {
        // Reads the whole validity instead of the filtered list, so the combos also offer routes
        // that are not shown now.
        korv::db::Dataset lugares(Qry->connection(),
                                  QStringLiteral("select sig_origem, sig_destino from dbo.tarawbexpressavarigdetalhe "
                                                 "where id_servicotransp = :s and vigencia = to_date(:v, 'DD/MM/YYYY')"));
        lugares.setParamValues({servico().toInt(), vigencia});
        QStringList origens, destinos;
        for (lugares.open(); !lugares.eof(); lugares.next()) {
            origens << lugares.field(0).asString();
            destinos << lugares.field(1).asString();
        }
        // An origin comes back once for each of its destinations, so repeats are removed after the
        // sort.
        for (QStringList* lista : {&origens, &destinos}) {
            lista->sort();
            lista->removeDuplicates();
        }
        cbx_Origem->addItems(origens);
        cbx_destino->addItems(destinos);
    }
    // Adding items to an empty combo selects the first one. Clearing the choice leaves both codes
    // blank, so the next "Atualizar" without typing goes to the first route instead of repeating
    // this one.
    cbx_Origem->setCurrentIndex(-1);
    cbx_destino->setCurrentIndex(-1);
    aoMudarRotas();
}

void TFCadTarifaAWBExpressaVARIG::ExcluirVigenciaClick()
{
    korv::db::Dataset& rotas = *Rotas->Qry;
    // The row shown supplies the keys for the deletion, so there must be one, and it must not be
    // in edit.
    if (!rotas.isActive() || rotas.isEmpty() || Rotas->EmEdicao())
        return;
    if (MensagemSistema(this, QStringLiteral("- Confirma exclusão"), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // The reason is asked after the confirmation and before the call that deletes.
    SolicitaMotivo();
    // Calls the routes' record procedure directly with action 'V' and the keys of the row shown;
    // the remaining arguments are null because the deletion takes no rates.
    Qry->connection()->execute(
        QStringLiteral("select dbo.stored_iae_tarawbexpressavarigdetalhe('V', :s, :o, :d, :v, null, null, null, null, null, "
                       "null, null, null, null, null, null, null, null)"),
        {servico().toInt(), CampoAtual(rotas, QStringLiteral("SIG_ORIGEM")), CampoAtual(rotas, QStringLiteral("SIG_DESTINO")),
         rotas.fieldByName(QStringLiteral("VIGENCIA")).asDateTime().date()});
    // The deletion did not go through the list, so its rows are read again; the validity combo and
    // the filter follow, since the date just removed may have been the one chosen.
    Rotas->Abre();
    CarregaFiltroServico();
}

void TFCadTarifaAWBExpressaVARIG::mostraAlteracoes()
{
    // The log is keyed by the airline shown in the panel, which aoMudarServico keeps in step with
    // the service. The route filters take whatever the two combos hold at this moment and are
    // empty when nothing was picked since the last "Atualizar".
    MostraLogAlteracaoTarifas({.dono = this,
                               .aba = TabSheet3,
                               .tarifario = QStringLiteral("EMG"),
                               .chave = DBE_SiglaCia->text(),
                               .sairDono = Sair,
                               .origem = cbx_Origem->currentText(),
                               .destino = cbx_destino->currentText()});
}
