// The tabs of the commission movement beside the entry editor: the agent's views, their searches,
// filters, sorts and exports, and what their double-clicks open.
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UNavegadorEmbutido.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "payables/tela/UCadMovimentoComissao.h"
#include "payables/tela/UCadMovimentoComissaoLancamentoArquivos.h"
#include "payables/tela/UCadMovimentoComissaoLancamentoComplemento.h"
#include "payables/tela/UTelasPagar.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/MaskEdit.h"

using korv::db::Dataset;
using korv::ui::DBGrid;

namespace {

using Colunas = std::vector<std::pair<QString, QString>>;

// The columns of the pending, released and duplicates grids.
const Colunas kColunasEntradas = {{QStringLiteral("Período de"), QStringLiteral("PERIODO_INICIAL")},
                                  {QStringLiteral("Até"), QStringLiteral("PERIODO_FINAL")},
                                  {QStringLiteral("Lacre"), QStringLiteral("SERIE_LACRE")},
                                  {QStringLiteral("Grp"), QStringLiteral("COD_GRUPOEMPRESA")},
                                  {QStringLiteral("Nº ND"), QStringLiteral("NUM_ND")},
                                  {QStringLiteral("Ref."), QStringLiteral("COMISSAO_REF")},
                                  {QStringLiteral("Situação Atual"), QStringLiteral("SITUACAO")},
                                  {QStringLiteral("Total"), QStringLiteral("TOT_VALORES")},
                                  {QStringLiteral("Verf."), QStringLiteral("VERIFICA")}};

// Empresa must stay the last column: montaAbaHistorico copies this list without its last item for
// the two grids that are already split by company.
const Colunas kColunasLancamentos = {{QStringLiteral("Período de"), QStringLiteral("periodo_inicial")},
                                     {QStringLiteral("Até"), QStringLiteral("periodo_final")},
                                     {QStringLiteral("Tipo de Lançamento"), QStringLiteral("ds_lancamento_tipo")},
                                     {QStringLiteral("Valor"), QStringLiteral("vl_lancamento")},
                                     {QStringLiteral("Comentários"), QStringLiteral("cm_lancamento")},
                                     {QStringLiteral("Desconto"), QStringLiteral("tp_desconto")},
                                     {QStringLiteral("Empresa"), QStringLiteral("Empresa")}};

// Rows that are discounts: red on cream.
const QColor kCorDesconto = QColor(Qt::red);
const QColor kFundoDesconto = QColor(0xFF, 0xFB, 0xF0);

// The box belongs to pai, which deletes it. The width is only an upper limit, so a layout may
// still make the box narrower.
QLineEdit* caixa(QWidget* pai, const QString& nome, int largura = 60)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaximumWidth(largura);
    return e;
}

// Unlike caixa, this sets no width limit, so the stretch factors given by the layouts can widen
// the box.
QLineEdit* leitura(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    return e;
}

// The page is created without a parent, so the caller must hand it to a tab widget or another
// owner. Its layout is a QVBoxLayout, and the static_casts of layout() in the building methods
// rely on that.
QWidget* paginaVertical(const QString& nome)
{
    auto* w = new QWidget;
    w->setObjectName(nome);
    new QVBoxLayout(w);
    return w;
}

// A row is drawn as a discount when its column of `campo` shows `marca`.
void destacaDescontos(DBGrid* grid, const QString& campo, const QString& marca)
{
    korv::ui::DatasetModel* modelo = grid->datasetModel();
    modelo->rowStyle = [grid, modelo, campo, marca](int linha) {
        korv::ui::DatasetModel::RowStyle estilo;
        // The column is looked up each time a row is styled, so the rule still holds if the
        // columns are set again. A grid that lacks the field gives a negative index and its rows
        // keep the default style.
        const int coluna = grid->columnOfField(campo);
        if (coluna >= 0 && modelo->cellText(linha, coluna).compare(marca, Qt::CaseInsensitive) == 0) {
            estilo.color = kCorDesconto;
            estilo.background = kFundoDesconto;
        }
        return estilo;
    };
}

// Gives an empty text for a closed view, an empty view or a field the view does not have, so the
// callers can fill boxes and tooltips without testing first. Spaces at both ends are removed.
QString texto(const Dataset* d, const char* campo)
{
    if (!d->isActive() || d->isEmpty())
        return {};
    const korv::db::Field* f = d->findField(QString::fromUtf8(campo));
    return f ? f->asString().trimmed() : QString();
}

}  // namespace

QString PesquisaNdPagina::referencia() const
{
    // The pointers are tested because a PesquisaNdPagina can exist before pesquisaNd fills it.
    // With no buttons, or with neither of these two checked, the answer is A for both kinds.
    if (coleta && coleta->isChecked())
        return QStringLiteral("C");
    if (entrega && entrega->isChecked())
        return QStringLiteral("E");
    return QStringLiteral("A");
}

// --- Building -------------------------------------------------------------------------------------

DBGrid* TFCadMovimentoComissao::grade(QWidget* pai, const QString& nome, Dataset* dados, const Colunas& colunas, QMenu* popup)
{
    // Each grid gets its own data source, owned by the screen and also kept in m_fontesVisoes,
    // even when several controls look at the same dataset.
    auto* fonte = new korv::ui::DataSource(dados, this);
    m_fontesVisoes.push_back(fonte);
    auto* grid = new DBGrid(pai);
    grid->setObjectName(nome);
    grid->setDataSource(fonte);
    std::vector<korv::ui::GridColumn> cols;
    // The order of the pairs is the order of the columns. OrdenaGrid later turns a clicked header
    // position back into the field name set here, so a column without a proper field name could
    // not be sorted.
    for (const auto& [titulo, campo] : colunas)
        cols.push_back({.fieldName = campo, .title = titulo});
    grid->setColumns(std::move(cols));
    grid->setReadOnly(true);
    grid->setRowSelect(true);
    // Without a popup from the caller the grid gets a private one holding only the export, owned
    // by the grid. A popup passed in is used as it is, so it must bring its own export action.
    if (!popup) {
        popup = new QMenu(grid);
        popup->setObjectName(QStringLiteral("Popup") + nome);
        QAction* exportar = popup->addAction(QStringLiteral("Exportar"));
        connect(exportar, &QAction::triggered, this, [this, popup] { executa([this, popup] { ExportaGridsDoMenu(this, popup); }); });
    }
    grid->setPopupMenu(popup);
    // A header emits sectionClicked only while its sections are clickable, and the sort connected
    // below depends on that signal.
    grid->horizontalHeader()->setSectionsClickable(true);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, grid](int coluna) { executa([this, grid, coluna] { OrdenaGrid(grid, coluna); }); });
    // Tab walks the columns; Ctrl+Delete deletes nothing here.
    grid->onKeyDown = [grid](QKeyEvent& tecla) {
        if (tecla.key() == Qt::Key_Tab) {
            const QModelIndex atual = grid->currentIndex();
            // Moves within the same row and stops at the last column. With nine columns the
            // indexes run from 0 to 8: from 7 the test is 8 < 9 and the cell moves, from 8 it is 9
            // < 9 and nothing happens.
            if (atual.isValid() && atual.column() + 1 < grid->columnCountShown())
                grid->setCurrentIndex(atual.sibling(atual.row(), atual.column() + 1));
            // Tab counts as handled even when the cell did not move, so the focus does not leave
            // the grid from the last column.
            return true;
        }
        // Only Delete together with Ctrl is held back here; a plain Delete and the other keys go
        // on to the grid's usual handling.
        return tecla.key() == Qt::Key_Delete && (tecla.modifiers() & Qt::ControlModifier);
    };
    return grid;
}

// The situation filters of the pending view, offered on every grid whose popup this is, and the
// export of those grids.
QMenu* TFCadMovimentoComissao::popupSituacao(const QString& nome)
{
    // The menu belongs to the screen and not to a grid, because the grid is built after it and
    // receives it. Each call makes a separate menu, so the export of one does not reach the grids
    // of another.
    auto* menu = new QMenu(this);
    menu->setObjectName(nome);
    connect(menu->addAction(QStringLiteral("&Filtrar Pela Situação Selecionada")), &QAction::triggered, this,
            [this] { executa([this] { m_visoes->FiltraSituacaoSelecionada(); }); });
    connect(menu->addAction(QStringLiteral("&Remover Filtro")), &QAction::triggered, this,
            [this] { executa([this] { m_visoes->RemoveFiltroSituacao(); }); });
    connect(menu->addAction(QStringLiteral("&Escrever Filtro Pela Situação")), &QAction::triggered, this, [this] {
        executa([this] {
            const auto trecho = korv::ui::DialogHost::inputText(this, QStringLiteral("Filtro Por Situação"),
                                                                QStringLiteral("Escreva a situação ou um trecho da mesma"));
            // The test asks whether an answer came back, not whether it holds text. A cancelled
            // dialog leaves the filter alone, while an accepted empty text still goes to
            // EscreveFiltroSituacao.
            if (trecho)
                m_visoes->EscreveFiltroSituacao(*trecho);
        });
    });
    connect(menu->addAction(QStringLiteral("Exportar")), &QAction::triggered, this,
            [this, menu] { executa([this, menu] { ExportaGridsDoMenu(this, menu); }); });
    return menu;
}

// Adds one row with group, ND number, reference and button to the page, and ties the button to the
// view given. prefixo ends the object names: Pendentes gives EdtGrupoPendentes, EdtNdPendentes,
// RgRefPendentes and BtnLocalizaPendentes. The row is added at once, so calling this before the
// grid is added puts the search above the grid.
PesquisaNdPagina TFCadMovimentoComissao::pesquisaNd(QWidget* pai, QLayout* layout, const QString& prefixo, Dataset* visao)
{
    PesquisaNdPagina p;
    auto* linha = new QHBoxLayout;
    p.grupo = caixa(pai, QStringLiteral("EdtGrupo") + prefixo, 50);
    p.nd = caixa(pai, QStringLiteral("EdtNd") + prefixo, 90);
    auto* referencia = new QGroupBox(pai);
    referencia->setObjectName(QStringLiteral("RgRef") + prefixo);
    auto* refLayout = new QHBoxLayout(referencia);
    // The three buttons have the group box as parent, and Qt makes radio buttons of one parent
    // exclude each other. The choice on one page therefore does not disturb the choice on another.
    p.ambos = new QRadioButton(QStringLiteral("Ambos"), referencia);
    p.coleta = new QRadioButton(QStringLiteral("Coleta"), referencia);
    p.entrega = new QRadioButton(QStringLiteral("Entrega"), referencia);
    p.ambos->setChecked(true);
    for (QRadioButton* r : {p.ambos, p.coleta, p.entrega})
        refLayout->addWidget(r);
    p.botao = new QPushButton(QStringLiteral("Localizar"), pai);
    p.botao->setObjectName(QStringLiteral("BtnLocaliza") + prefixo);
    linha->addWidget(new QLabel(QStringLiteral("Grp"), pai));
    linha->addWidget(p.grupo);
    linha->addWidget(new QLabel(QStringLiteral("Nº ND"), pai));
    linha->addWidget(p.nd);
    linha->addWidget(referencia);
    linha->addWidget(p.botao);
    linha->addStretch(1);
    // The cast is not checked, so layout must be a box layout. The pages made by paginaVertical
    // satisfy this.
    static_cast<QBoxLayout*>(layout)->addLayout(linha);
    // The lambda takes a copy of p, so the pointers must be filled before this line. What it
    // copies are pointers to the controls, so the texts and the choice are read at the click and
    // not now.
    AoClicar(p.botao, this, [this, visao, p] { executa([this, visao, p] { LocalizaNdPagina(visao, p); }); });
    return p;
}

// A button of the batch actions or reports; ligaAcoes gives it its handler.
QPushButton* TFCadMovimentoComissao::botaoAcao(QWidget* pai, QLayout* layout, const QString& nome, const QString& legenda)
{
    // The button gets its parent here because the row layouts passed in are attached to their page
    // only after they have been filled.
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(nome);
    layout->addWidget(b);
    return b;
}

// Builds the tabs first and connects the signals afterwards, as the handlers use grids, memos and
// buttons that the montaAba methods create. m_visoes must already exist, and its datasets should
// not be opened until this method has finished.
void TFCadMovimentoComissao::montaVisoes()
{
    TabConsulta = montaAbaConsulta();
    TabExtrato = montaAbaExtrato();
    TabPagas = montaAbaPagas();
    TabTotal = montaAbaTotal();
    TabHistorico = montaAbaHistorico();
    TabValidacao = montaPaginaValidacao();

    // The hidden period of the current released row or payment document.
    MaskEdit_Inicio = new korv::ui::MaskEdit(MascaraDataPagar, this);
    MaskEdit_Inicio->setObjectName(QStringLiteral("MaskEdit_Inicio"));
    MaskEdit_Final = new korv::ui::MaskEdit(MascaraDataPagar, this);
    MaskEdit_Final->setObjectName(QStringLiteral("MaskEdit_Final"));
    // The two boxes are never laid out. They only carry the period as text, which habilitaVisoes
    // and the handler on Documentos keep up to date.
    MaskEdit_Inicio->hide();
    MaskEdit_Final->hide();

    TVisoesComissao& v = *m_visoes;
    // Both signals are needed: the current row changes when a view is reopened and also when the
    // user moves in it. Each connection keeps its own d, so the shared handler knows which view
    // spoke.
    for (Dataset* d : std::initializer_list<Dataset*>{v.Pendente, v.Liberado, v.Banido, v.Lancamentos, v.TotalLancamentos,
                                                      v.Passivo, v.PerdaAgente, v.TotalGeral, v.Documentos, v.Pagos})
        for (auto sinal : {&Dataset::dataSetChanged, &Dataset::scrolled})
            connect(d, sinal, this, [this, d] {
                // Runs before habilitaVisoes at the end of the handler, which copies PeriodoInicio
                // and PeriodoFim into the hidden boxes. Whatever LiberadoMudou does to the period
                // is then shown in the same pass.
                if (d == m_visoes->Liberado || d == m_visoes->Passivo || d == m_visoes->PerdaAgente)
                    m_visoes->LiberadoMudou(d);
                // The tooltip of the whole grid shows the situation of the current row, useful
                // when the column cuts the text. A closed or empty view gives an empty text, which
                // removes the tooltip.
                if (d == m_visoes->Pendente || d == m_visoes->Liberado || d == m_visoes->Banido) {
                    DBGrid* grid = d == m_visoes->Pendente ? GridPendente : d == m_visoes->Liberado ? GridLiberado : GridBanido;
                    grid->setToolTip(texto(d, "SITUACAO"));
                }
                // Only the view chosen as the source of the value boxes may refresh them, so
                // moving in another view leaves the values on screen untouched.
                if (d == m_visaoValores)
                    mostraValoresExtrato(d);
                habilitaVisoes();
            });
    for (auto sinal : {&Dataset::dataSetChanged, &Dataset::scrolled}) {
        connect(v.Pagos, sinal, this, [this] { MemoObservacoesPagos->setPlainText(texto(m_visoes->Pagos, "OBSERVACAO")); });
        // OutrosPagos is not in the list above, so a move in it refreshes this memo but does not
        // recompute the enabled buttons. None of the conditions in habilitaVisoes looks at that
        // view.
        connect(v.OutrosPagos, sinal, this, [this] {
            MemoComentariosOutrosPagos->setPlainText(texto(m_visoes->OutrosPagos, "CM_LANCAMENTO"));
        });
    }
    // The value boxes follow the pending view until the user presses one of the grids connected
    // below.
    m_visaoValores = v.Pendente;
    // A click on the duplicates or the other entries shows their values above the pages; one on
    // the pending grid shows the pending ones again.
    for (DBGrid* g : {GridBanido, GridLancamentos})
        connect(g, &QAbstractItemView::pressed, this, [this] {
            m_visaoValores = m_visoes->Banido;
            mostraValoresExtrato(m_visaoValores);
        });
    connect(GridPendente, &QAbstractItemView::pressed, this, [this] {
        m_visaoValores = m_visoes->Pendente;
        mostraValoresExtrato(m_visaoValores);
    });

    // The last argument is passed on to AbreDaVisao as comRotulos and is true only for the pending
    // and released views. The view is read at the double-click, so the entry opened is the one
    // current at that moment.
    GridPendente->onDblClick = [this] { executa([this] { AbreEntradaDaVisao(m_visoes->Pendente, true); }); };
    GridLiberado->onDblClick = [this] { executa([this] { AbreEntradaDaVisao(m_visoes->Liberado, true); }); };
    GridBanido->onDblClick = [this] { executa([this] { AbreEntradaDaVisao(m_visoes->Banido, false); }); };
    // The totals grid opens the current entry of the released view, not a row of its own. If that
    // view is closed or empty, AbreEntradaDaVisao works with an empty agent and sequence 0.
    GridTotal->onDblClick = [this] { executa([this] { AbreEntradaDaVisao(m_visoes->Liberado, false); }); };
    GridPagos->onDblClick = [this] { executa([this] { AbreEntradaDaVisao(m_visoes->Pagos, false); }); };
    GridNdsDocumento->onDblClick = [this] { executa([this] { AbreEntradaDaVisao(m_visoes->NdsDocumento, false); }); };
    GridPassivo->onDblClick = [this] { executa([this] { NovaEntradaDoPassivo(); }); };
    GridPerdaAgente->onDblClick = [this] { executa([this] { NovaEntradaDoPassivo(); }); };
    // The flag tells whether the screen goes on to the statement tab afterwards: true from the
    // released entries, false from the paid ones, which leave the user where they are.
    GridLancamentos->onDblClick = [this] { executa([this] { LancamentoDblClick(m_visoes->Lancamentos, true); }); };
    GridOutrosPagos->onDblClick = [this] { executa([this] { LancamentoDblClick(m_visoes->OutrosPagos, false); }); };
    GridLancamentosK->onDblClick = [this] { executa([this] { ArquivosLancamento(m_visoes->LancamentosDocumentoK); }); };
    GridLancamentosV->onDblClick = [this] { executa([this] { ArquivosLancamento(m_visoes->LancamentosDocumentoV); }); };
    // The two views name the flag differently, tp_desconto and desconto, and each name must be a
    // column of its grid or no row is coloured. The case of the mark does not matter, as the
    // comparison ignores it.
    destacaDescontos(GridLancamentos, QStringLiteral("tp_desconto"), QStringLiteral("Sim"));
    destacaDescontos(GridOutrosPagos, QStringLiteral("desconto"), QStringLiteral("SIM"));
}

// Builds the row of value boxes above the pages and then the six pages of pgExtrato. The pages are
// only built here; their views are opened when pgExtratoChange sees the page selected.
QWidget* TFCadMovimentoComissao::montaAbaExtrato()
{
    TVisoesComissao& v = *m_visoes;
    auto* aba = paginaVertical(QStringLiteral("TabExtrato"));
    auto* valores = new QHBoxLayout;
    // Each pair is a label and the field it shows. The loop stores the field beside its box in
    // ValoresExtrato, and mostraValoresExtrato fills the boxes from there, so a new value needs
    // only a new pair, provided the views have the field.
    const std::pair<QString, QString> campos[] = {
        {QStringLiteral("Peso"), QStringLiteral("PESO_TAXADO")},         {QStringLiteral("Emerg."), QStringLiteral("VL_TX_EMERGENCIA")},
        {QStringLiteral("Redesp."), QStringLiteral("VL_TX_REDESPACHO")}, {QStringLiteral("Comissão"), QStringLiteral("VL_TX_COMISSAO")},
        {QStringLiteral("Total"), QStringLiteral("TOT_VALORES")},        {QStringLiteral("Sedex"), QStringLiteral("VL_TX_SEDEX")},
        {QStringLiteral("Pagador"), QStringLiteral("NOME_PAGADOR")},     {QStringLiteral("KM"), QStringLiteral("VL_KM_RODADO")},
        {QStringLiteral("Advalorem"), QStringLiteral("VL_TX_ADVALOREM")}};
    for (const auto& [legenda, campo] : campos) {
        QLineEdit* e = leitura(aba, QStringLiteral("EdtValor_") + campo);
        valores->addWidget(new QLabel(legenda, aba));
        // The payer's name gets three shares of the spare width and each of the other eight boxes
        // gets one, so it takes 3 parts of 11.
        valores->addWidget(e, campo == QLatin1String("NOME_PAGADOR") ? 3 : 1);
        ValoresExtrato.emplace_back(campo, e);
    }
    static_cast<QVBoxLayout*>(aba->layout())->addLayout(valores);

    pgExtrato = new QTabWidget(aba);
    pgExtrato->setObjectName(QStringLiteral("pgExtrato"));
    aba->layout()->addWidget(pgExtrato);

    TabGeral = paginaVertical(QStringLiteral("TabGeral"));
    auto* geral = new QHBoxLayout;
    EdtGrupoGeral = caixa(TabGeral, QStringLiteral("EdtGrupoGeral"), 50);
    EdtNdGeral = caixa(TabGeral, QStringLiteral("EdtNdGeral"), 90);
    BtnPesquisarNdGeral = new QPushButton(QStringLiteral("Pesquisar ND"), TabGeral);
    BtnPesquisarNdGeral->setObjectName(QStringLiteral("BtnPesquisarNdGeral"));
    // This search names no view and no reference: LocalizaNDExtrato looks the ND up and then
    // chooses which page to show.
    AoClicar(BtnPesquisarNdGeral, this, [this] { executa([this] { LocalizaNDExtrato(); }); });
    geral->addWidget(new QLabel(QStringLiteral("Grp"), TabGeral));
    geral->addWidget(EdtGrupoGeral);
    geral->addWidget(new QLabel(QStringLiteral("Nº ND"), TabGeral));
    geral->addWidget(EdtNdGeral);
    geral->addWidget(BtnPesquisarNdGeral);
    geral->addStretch(1);
    static_cast<QVBoxLayout*>(TabGeral->layout())->addLayout(geral);
    auto* relatoriosGeral = new QHBoxLayout;
    btnRelGeral = botaoAcao(TabGeral, relatoriosGeral, QStringLiteral("btnRelGeral"), QStringLiteral("Relatório Geral"));
    btnPlanAlteracoes = botaoAcao(TabGeral, relatoriosGeral, QStringLiteral("btnPlanAlteracoes"),
                                  QStringLiteral("Planilha de Alterações de Valor e Serviço em NDs Comissionadas"));
    relatoriosGeral->addStretch(1);
    static_cast<QVBoxLayout*>(TabGeral->layout())->addLayout(relatoriosGeral);
    static_cast<QVBoxLayout*>(TabGeral->layout())->addStretch(1);
    pgExtrato->addTab(TabGeral, QStringLiteral("Geral"));

    TabLiberadas = paginaVertical(QStringLiteral("TabLiberadas"));
    pgLiberadas = new QTabWidget(TabLiberadas);
    pgLiberadas->setObjectName(QStringLiteral("pgLiberadas"));
    auto* nds = paginaVertical(QStringLiteral("TabLiberadasNds"));
    // The search is tied to Liberado, the same dataset the grid below shows, so the row it finds
    // is the row the grid marks as current.
    PesqLiberadas = pesquisaNd(nds, nds->layout(), QStringLiteral("Liberadas"), v.Liberado);
    GridLiberado = grade(nds, QStringLiteral("GridLiberado"), v.Liberado, kColunasEntradas, nullptr);
    nds->layout()->addWidget(GridLiberado);
    auto* botoesNds = new QHBoxLayout;
    btnPagarComissao = botaoAcao(nds, botoesNds, QStringLiteral("btnPagarComissao"), QStringLiteral("Pagar Comissão"));
    btnRecalcularLiberadas = botaoAcao(nds, botoesNds, QStringLiteral("btnRecalcularLiberadas"), QStringLiteral("Recalcular"));
    btnRelLiberadas = botaoAcao(nds, botoesNds, QStringLiteral("btnRelLiberadas"), QStringLiteral("Relatório de Liberadas"));
    botoesNds->addStretch(1);
    static_cast<QVBoxLayout*>(nds->layout())->addLayout(botoesNds);
    pgLiberadas->addTab(nds, QStringLiteral("ND's"));
    auto* outros = paginaVertical(QStringLiteral("TabLiberadasOutros"));
    GridLancamentos = grade(outros, QStringLiteral("GridLancamentos"), v.Lancamentos, kColunasLancamentos, nullptr);
    outros->layout()->addWidget(GridLancamentos);
    auto* botoesOutros = new QHBoxLayout;
    SB_ArquivosLancamento = new QPushButton(QStringLiteral("Arquivos"), outros);
    SB_ArquivosLancamento->setObjectName(QStringLiteral("SB_ArquivosLancamento"));
    // The view is passed on, not a sequence, so ArquivosLancamento reads the row that is current
    // when the button is pressed.
    AoClicar(SB_ArquivosLancamento, this, [this] { executa([this] { ArquivosLancamento(m_visoes->Lancamentos); }); });
    botoesOutros->addWidget(SB_ArquivosLancamento);
    btnPagarLancamentos = botaoAcao(outros, botoesOutros, QStringLiteral("btnPagarLancamentos"), QStringLiteral("Pagar Comissão"));
    btnRelLancamentos = botaoAcao(outros, botoesOutros, QStringLiteral("btnRelLancamentos"), QStringLiteral("Relatório de Lançamentos"));
    botoesOutros->addStretch(1);
    static_cast<QVBoxLayout*>(outros->layout())->addLayout(botoesOutros);
    pgLiberadas->addTab(outros, QStringLiteral("Outros Lançamentos"));
    TabLiberadas->layout()->addWidget(pgLiberadas);
    pgExtrato->addTab(TabLiberadas, QStringLiteral("Liberadas"));

    TabPendentes = paginaVertical(QStringLiteral("TabPendentes"));
    PesqPendentes = pesquisaNd(TabPendentes, TabPendentes->layout(), QStringLiteral("Pendentes"), v.Pendente);
    // The menu must exist before grade is called. A null popup would make grade build a private
    // one with the export alone, and the situation filters would be missing from this grid.
    PopupPendente = popupSituacao(QStringLiteral("PopupPendente"));
    GridPendente = grade(TabPendentes, QStringLiteral("GridPendente"), v.Pendente, kColunasEntradas, PopupPendente);
    TabPendentes->layout()->addWidget(GridPendente);
    auto* botoesPendentes = new QHBoxLayout;
    btnVerifPendencia = botaoAcao(TabPendentes, botoesPendentes, QStringLiteral("btnVerifPendencia"), QStringLiteral("Verificar Pendentes"));
    btnRecalcularPendentes = botaoAcao(TabPendentes, botoesPendentes, QStringLiteral("btnRecalcularPendentes"), QStringLiteral("Recalcular"));
    btnRelPendencias = botaoAcao(TabPendentes, botoesPendentes, QStringLiteral("btnRelPendencias"), QStringLiteral("Relatório de Pendências"));
    botoesPendentes->addStretch(1);
    static_cast<QVBoxLayout*>(TabPendentes->layout())->addLayout(botoesPendentes);
    pgExtrato->addTab(TabPendentes, QStringLiteral("Pendentes"));

    TabDuplicidades = paginaVertical(QStringLiteral("TabDuplicidades"));
    PesqDuplicidades = pesquisaNd(TabDuplicidades, TabDuplicidades->layout(), QStringLiteral("Duplicidades"), v.Banido);
    GridBanido = grade(TabDuplicidades, QStringLiteral("GridBanido"), v.Banido, kColunasEntradas, nullptr);
    TabDuplicidades->layout()->addWidget(GridBanido);
    auto* botoesDup = new QHBoxLayout;
    btnVerifDuplicidade = botaoAcao(TabDuplicidades, botoesDup, QStringLiteral("btnVerifDuplicidade"), QStringLiteral("Verificar Duplicidade"));
    btnRelDuplicidades = botaoAcao(TabDuplicidades, botoesDup, QStringLiteral("btnRelDuplicidades"), QStringLiteral("Relatório de Duplicidades"));
    botoesDup->addStretch(1);
    static_cast<QVBoxLayout*>(TabDuplicidades->layout())->addLayout(botoesDup);
    pgExtrato->addTab(TabDuplicidades, QStringLiteral("Duplicidades"));

    // One menu serves both the Passivo and the Perda grids, so it is created before paginaPassivo
    // hands it to grade. It belongs to the screen because neither grid owns it alone.
    PopupPassivo = new QMenu(this);
    PopupPassivo->setObjectName(QStringLiteral("PopupPassivo"));
    connect(PopupPassivo->addAction(QStringLiteral("Exportar")), &QAction::triggered, this,
            [this] { executa([this] { ExportaGridsDoMenu(this, PopupPassivo); }); });
    // Builds both the Passivo and the Perda page, writing the new controls into the members passed
    // by reference. nome forms the object names, so Perda gives TabPerda, GridPerda,
    // MaskPerdaInicio and btnRecalcularPerda; the first two differ from the members TabPerdaAgente
    // and GridPerdaAgente, which matters to code that looks controls up by name.
    const auto paginaPassivo = [&](QWidget*& pagina, const QString& nome, PesquisaNdPagina& pesquisa, Dataset* visao,
                                   DBGrid*& grid, const Colunas& colunas, korv::ui::MaskEdit*& inicio,
                                   korv::ui::MaskEdit*& fim, QPushButton*& recalcula) {
        pagina = paginaVertical(QStringLiteral("Tab") + nome);
        pesquisa = pesquisaNd(pagina, pagina->layout(), nome, visao);
        auto* periodo = new QHBoxLayout;
        inicio = new korv::ui::MaskEdit(MascaraDataPagar, pagina);
        inicio->setObjectName(QStringLiteral("Mask") + nome + QStringLiteral("Inicio"));
        fim = new korv::ui::MaskEdit(MascaraDataPagar, pagina);
        fim->setObjectName(QStringLiteral("Mask") + nome + QStringLiteral("Fim"));
        recalcula = new QPushButton(QStringLiteral("Recalcular"), pagina);
        recalcula->setObjectName(QStringLiteral("btnRecalcular") + nome);
        periodo->addWidget(new QLabel(QStringLiteral("Período"), pagina));
        periodo->addWidget(inicio);
        periodo->addWidget(new QLabel(QStringLiteral("até"), pagina));
        periodo->addWidget(fim);
        periodo->addWidget(recalcula);
        periodo->addStretch(1);
        static_cast<QVBoxLayout*>(pagina->layout())->addLayout(periodo);
        grid = grade(pagina, QStringLiteral("Grid") + nome, visao, colunas, PopupPassivo);
        pagina->layout()->addWidget(grid);
    };
    const Colunas colunasPassivo = {
        {QStringLiteral("Grp"), QStringLiteral("COD_GRUPOEMPRESA")},     {QStringLiteral("ND"), QStringLiteral("NUMERO_ND")},
        {QStringLiteral("Ref."), QStringLiteral("COMISSAO_REF")},        {QStringLiteral("Situação"), QStringLiteral("SITUACAO")},
        {QStringLiteral("TOTAL"), QStringLiteral("TOTAL")},              {QStringLiteral("Km"), QStringLiteral("KM")},
        {QStringLiteral("Dt. Emis. ND"), QStringLiteral("DATA_EMISSAO_ND")}, {QStringLiteral("Peso"), QStringLiteral("PESO_TAXADO")},
        {QStringLiteral("Vl. Decl."), QStringLiteral("VALOR_DECLARADO")}, {QStringLiteral("Sig. Origem"), QStringLiteral("SIG_ORIGEM")},
        {QStringLiteral("Sig. Dest."), QStringLiteral("SIG_DESTINO")},    {QStringLiteral("CNPJ Rem."), QStringLiteral("CNPJ_Rem")},
        {QStringLiteral("CNPJ Dest."), QStringLiteral("CNPJ_Dst")},       {QStringLiteral("Arquivo"), QStringLiteral("NUM_ARQUIVO")},
        {QStringLiteral("FATURA"), QStringLiteral("FATURA")},            {QStringLiteral("Lacre"), QStringLiteral("LACRE")},
        {QStringLiteral("Usuário Inc."), QStringLiteral("USUARIO_INCLUSAO")}, {QStringLiteral("Usuário Ent."), QStringLiteral("USUARIO_ENTREGA")},
        {QStringLiteral("Usuário Comp."), QStringLiteral("USUARIO_COMPROVANTE")}};
    Colunas colunasPerda;
    // The fields of this view are named like their headings, with spaces and accents, so one text
    // serves as title and as field name. Changing a heading here would also cut the column off
    // from its data.
    for (const char* c : {"Período de", "Período Até", "Grp", "Nº ND", "Ref.", "Verf.", "Total Cobrado", "Total Calculado", "Perda",
                          "Situação Atual"})
        colunasPerda.emplace_back(QString::fromUtf8(c), QString::fromUtf8(c));
    paginaPassivo(TabPassivo, QStringLiteral("Passivo"), PesqPassivo, v.Passivo, GridPassivo, colunasPassivo, MaskPassivoInicio,
                  MaskPassivoFim, btnRecalcularPassivo);
    paginaPassivo(TabPerdaAgente, QStringLiteral("Perda"), PesqPerda, v.PerdaAgente, GridPerdaAgente, colunasPerda,
                  MaskPerdaInicio, MaskPerdaFim, btnRecalcularPerda);
    // These connections must follow the two calls above, which are what creates the buttons;
    // before them the members do not point to the new controls.
    AoClicar(btnRecalcularPassivo, this, [this] { executa([this] { btnRecalcularPassivoClick(); }); });
    AoClicar(btnRecalcularPerda, this, [this] { executa([this] { btnRecalcularPerdaClick(); }); });
    pgExtrato->addTab(TabPassivo, QStringLiteral("Passivo"));
    pgExtrato->addTab(TabPerdaAgente, QStringLiteral("Perda Agente"));
    // Connected after the last addTab on purpose of order: QTabWidget makes the first page added
    // the current one and signals it, and pgExtratoChange would then run while the pages were
    // still being built.
    connect(pgExtrato, &QTabWidget::currentChanged, this, [this] { executa([this] { pgExtratoChange(); }); });
    return aba;
}

QWidget* TFCadMovimentoComissao::montaAbaTotal()
{
    auto* aba = paginaVertical(QStringLiteral("TabTotal"));
    const Colunas colunas = {
        {QStringLiteral("Período de"), QStringLiteral("periodo_inicial")},   {QStringLiteral("Até"), QStringLiteral("periodo_final")},
        {QStringLiteral("Qt.Banida"), QStringLiteral("quant_banida")},       {QStringLiteral("Tot.Banida"), QStringLiteral("total_banida")},
        {QStringLiteral("Qt.Duplicidade"), QStringLiteral("quant_duplicidade")},
        {QStringLiteral("Tot.Duplicidade"), QStringLiteral("total_duplicidade")},
        {QStringLiteral("Qt. Pendente"), QStringLiteral("quant_pendente")}, {QStringLiteral("Tot.Pendente"), QStringLiteral("total_pendente")},
        {QStringLiteral("Qt.Liberada"), QStringLiteral("quant_liberado")},  {QStringLiteral("Tot.Liberado"), QStringLiteral("total_liberado")},
        {QStringLiteral("Qt.Pago"), QStringLiteral("quant_pago")},          {QStringLiteral("Tot.Pago"), QStringLiteral("total_pago")},
        {QStringLiteral("Qt.Geral"), QStringLiteral("quant_geral")},        {QStringLiteral("Tot.Geral"), QStringLiteral("total_geral")}};
    // The situation filters in this menu act on the pending view through m_visoes, not on the
    // totals shown in this grid; only the export concerns the grid itself.
    GridTotal = grade(aba, QStringLiteral("GridTotal"), m_visoes->TotalGeral, colunas, popupSituacao(QStringLiteral("PopupTotal")));
    aba->layout()->addWidget(GridTotal);
    auto* botoes = new QHBoxLayout;
    btnExcPendentes = botaoAcao(aba, botoes, QStringLiteral("btnExcPendentes"), QStringLiteral("Excluir Pendentes"));
    btnExcDuplicidades = botaoAcao(aba, botoes, QStringLiteral("btnExcDuplicidades"), QStringLiteral("Excluir Duplicidades"));
    // The object name BitBtn2 is unlike the member's name, so a lookup by object name must use
    // this text.
    btnAtualizaPendentes = botaoAcao(aba, botoes, QStringLiteral("BitBtn2"), QStringLiteral("Atualizar Pendentes"));
    BtnImprimir = botaoAcao(aba, botoes, QStringLiteral("BtnImprimir"), QStringLiteral("Impressão"));
    botoes->addStretch(1);
    static_cast<QVBoxLayout*>(aba->layout())->addLayout(botoes);
    return aba;
}

QWidget* TFCadMovimentoComissao::montaAbaHistorico()
{
    TVisoesComissao& v = *m_visoes;
    auto* aba = paginaVertical(QStringLiteral("TabHistorico"));
    const Colunas documentos = {
        {QStringLiteral("Nº Documento"), QStringLiteral("NUMERO")},      {QStringLiteral("Período de"), QStringLiteral("PERIODO_DE")},
        {QStringLiteral("Até"), QStringLiteral("PERIODO_ATE")},           {QStringLiteral("Total"), QStringLiteral("TOTAL")},
        {QStringLiteral("Data Pagamento"), QStringLiteral("DATA_PAGAMENTO")},
        {QStringLiteral("Data Pagamento Postergada"), QStringLiteral("DATA_PAGAMENTO_POSTERGADA")},
        {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")},       {QStringLiteral("Desconto"), QStringLiteral("VL_DESCONTO")},
        {QStringLiteral("Observações"), QStringLiteral("OBS_DESCONTO")},  {QStringLiteral("Pendência"), QStringLiteral("PENDENCIA")},
        {QStringLiteral("CNPJ/CPF Agente"), QStringLiteral("COD_CNPJ_CPF_AGENTE")},
        {QStringLiteral("NR.Histórico"), QStringLiteral("NR_HISTORICO")}};
    auto* popupDocumentos = PopupDocumentos = new QMenu(this);
    popupDocumentos->setObjectName(QStringLiteral("PopupDocumentos"));
    connect(popupDocumentos->addAction(QStringLiteral("Postergar Pagamento")), &QAction::triggered, this,
            [this] { executa([this] { PostergarPagamento1Click(); }); });
    connect(popupDocumentos->addAction(QStringLiteral("Localizar Data Pagamento")), &QAction::triggered, this,
            [this] { executa([this] { LocalizarDataPagamento1Click(); }); });
    connect(popupDocumentos->addAction(QStringLiteral("Exportar")), &QAction::triggered, this,
            [this, popupDocumentos] { executa([this, popupDocumentos] { ExportaGridsDoMenu(this, popupDocumentos); }); });
    GridDocumentos = grade(aba, QStringLiteral("GridDocumentos"), v.Documentos, documentos, popupDocumentos);
    aba->layout()->addWidget(GridDocumentos);
    auto* botoes = new QHBoxLayout;
    ExtornarPagamento = botaoAcao(aba, botoes, QStringLiteral("ExtornarPagamento"), QStringLiteral("Estornar Pagamento"));
    btnPlanilhaPagamento = botaoAcao(aba, botoes, QStringLiteral("btnPlanilhaPagamento"), QStringLiteral("Planilha de Pagamento"));
    CkPorPagamento = new QCheckBox(QStringLiteral("Por Pagamento"), aba);
    CkPorPagamento->setObjectName(QStringLiteral("CkPorPagamento"));
    CkPlanilha = new QCheckBox(QStringLiteral("Planilha"), aba);
    CkPlanilha->setObjectName(QStringLiteral("CkPlanilha"));
    // Checked and then disabled, so the user sees the option but cannot change it, and a reader of
    // this box gets true.
    CkPlanilha->setChecked(true);
    CkPlanilha->setEnabled(false);
    botoes->addWidget(CkPorPagamento);
    botoes->addWidget(CkPlanilha);
    btnHistoricoPagamento = botaoAcao(aba, botoes, QStringLiteral("btnHistoricoPagamento"), QStringLiteral("Histórico de Pagamento"));
    btnRelatorioFinanceiro = botaoAcao(aba, botoes, QStringLiteral("btnRelatorioFinanceiro"), QStringLiteral("Relatório Financeiro"));
    botoes->addStretch(1);
    static_cast<QVBoxLayout*>(aba->layout())->addLayout(botoes);
    pgHistorico = new QTabWidget(aba);
    pgHistorico->setObjectName(QStringLiteral("pgHistorico"));
    const Colunas nds = {{QStringLiteral("Grp"), QStringLiteral("COD_GRUPOEMPRESA")}, {QStringLiteral("Nº ND"), QStringLiteral("NUM_ND")},
                         {QStringLiteral("Ref."), QStringLiteral("COMISSAO_REF")},   {QStringLiteral("Peso"), QStringLiteral("PESO_TAXADO")},
                         {QStringLiteral("Comissão"), QStringLiteral("VL_TX_COMISSAO")},
                         {QStringLiteral("Emergência"), QStringLiteral("VL_TX_EMERGENCIA")},
                         {QStringLiteral("Redespacho"), QStringLiteral("VL_TX_REDESPACHO")},
                         {QStringLiteral("Sedex"), QStringLiteral("VL_TX_SEDEX")},   {QStringLiteral("Total"), QStringLiteral("TOT_VALORES")},
                         {QStringLiteral("Pago Por"), QStringLiteral("STATUS_POR")}};
    // The grids of pgHistorico are tab pages themselves, with no page widget around them, so the
    // tab widget owns and sizes them directly.
    GridNdsDocumento = grade(pgHistorico, QStringLiteral("GridNdsDocumento"), v.NdsDocumento, nds, nullptr);
    pgHistorico->addTab(GridNdsDocumento, QStringLiteral("ND'S"));
    PopupLancamentosDocumento = new QMenu(this);
    PopupLancamentosDocumento->setObjectName(QStringLiteral("PopupLancamentosDocumento"));
    connect(PopupLancamentosDocumento->addAction(QStringLiteral("Exportar")), &QAction::triggered, this,
            [this] { executa([this] { ExportaGridsDoMenu(this, PopupLancamentosDocumento); }); });
    // Leaves out the last column, Empresa, since each of the two tabs below already stands for one
    // company. Of the seven shared columns six remain.
    Colunas lancamentos(kColunasLancamentos.begin(), kColunasLancamentos.end() - 1);
    GridLancamentosK = grade(pgHistorico, QStringLiteral("GridLancamentosK"), v.LancamentosDocumentoK, lancamentos, PopupLancamentosDocumento);
    GridLancamentosV = grade(pgHistorico, QStringLiteral("GridLancamentosV"), v.LancamentosDocumentoV, lancamentos, PopupLancamentosDocumento);
    pgHistorico->addTab(GridLancamentosK, QStringLiteral("Outros Lançamentos Korvelta"));
    pgHistorico->addTab(GridLancamentosV, QStringLiteral("Outros Lançamentos Vexadrin"));
    aba->layout()->addWidget(pgHistorico);
    // DocumentoMudou runs first so that the period copied afterwards is the one of the new
    // document. The hidden boxes are created later, in montaVisoes, so Documentos must not scroll
    // before that method has finished. Qt calls slots in the order they were connected, so this
    // one runs before the shared handler that ends in habilitaVisoes.
    connect(v.Documentos, &Dataset::scrolled, this, [this] {
        m_visoes->DocumentoMudou();
        MaskEdit_Inicio->setText(m_visoes->PeriodoInicio);
        MaskEdit_Final->setText(m_visoes->PeriodoFim);
    });
    return aba;
}

QWidget* TFCadMovimentoComissao::montaAbaPagas()
{
    TVisoesComissao& v = *m_visoes;
    auto* aba = paginaVertical(QStringLiteral("TabPagas"));
    pgPagas = new QTabWidget(aba);
    pgPagas->setObjectName(QStringLiteral("pgPagas"));
    aba->layout()->addWidget(pgPagas);

    auto* comissoes = paginaVertical(QStringLiteral("TabPagasComissoes"));
    auto* filtro = new QHBoxLayout;
    MaskFiltraData = new korv::ui::MaskEdit(MascaraDataPagar, comissoes);
    MaskFiltraData->setObjectName(QStringLiteral("MaskFiltraData"));
    BtnLimpaData = new QPushButton(QStringLiteral("Limpar"), comissoes);
    BtnLimpaData->setObjectName(QStringLiteral("BtnLimpaData"));
    // Only empties the box. The list stays as it is until the user presses Pesquisar again.
    AoClicar(BtnLimpaData, this, [this] { MaskFiltraData->clear(); });
    EdtGrupoPagos = caixa(comissoes, QStringLiteral("EdtGrupoPagos"), 50);
    EdtNdPagos = caixa(comissoes, QStringLiteral("EdtNdPagos"), 90);
    BtnPesquisaPagos = new QPushButton(QStringLiteral("Pesquisar"), comissoes);
    BtnPesquisaPagos->setObjectName(QStringLiteral("BtnPesquisaPagos"));
    AoClicar(BtnPesquisaPagos, this, [this] { executa([this] { PesquisaPagosClick(); }); });
    filtro->addWidget(new QLabel(QStringLiteral("Filtra por Data"), comissoes));
    filtro->addWidget(MaskFiltraData);
    filtro->addWidget(BtnLimpaData);
    filtro->addWidget(new QLabel(QStringLiteral("Grp"), comissoes));
    filtro->addWidget(EdtGrupoPagos);
    filtro->addWidget(new QLabel(QStringLiteral("Nº ND"), comissoes));
    filtro->addWidget(EdtNdPagos);
    filtro->addWidget(BtnPesquisaPagos);
    filtro->addStretch(1);
    static_cast<QVBoxLayout*>(comissoes->layout())->addLayout(filtro);
    // Two columns carry the heading Comissão, one for VL_TX_COMISSAO and one for TOT_VALORES. Code
    // that needs one of them must therefore go by the field name and not by the title.
    const Colunas pagos = {
        {QStringLiteral("Data Pagto."), QStringLiteral("STATUS_DATAHORA")}, {QStringLiteral("Grp"), QStringLiteral("SIGLA")},
        {QStringLiteral("Nº ND"), QStringLiteral("NUM_ND")},                {QStringLiteral("Ref."), QStringLiteral("COMISSAO_REF")},
        {QStringLiteral("Peso"), QStringLiteral("PESO_TAXADO")},            {QStringLiteral("Comissão"), QStringLiteral("VL_TX_COMISSAO")},
        {QStringLiteral("Emerg."), QStringLiteral("VL_TX_EMERGENCIA")},     {QStringLiteral("Redesp."), QStringLiteral("VL_TX_REDESPACHO")},
        {QStringLiteral("Sedex"), QStringLiteral("VL_TX_SEDEX")},           {QStringLiteral("Comissão"), QStringLiteral("TOT_VALORES")},
        {QStringLiteral("Complem."), QStringLiteral("Complemento")},        {QStringLiteral("Vl KM"), QStringLiteral("VL_KM_RODADO")},
        {QStringLiteral("Total"), QStringLiteral("TOTAL")},                 {QStringLiteral("Pago Por"), QStringLiteral("STATUS_POR")}};
    GridPagos = grade(comissoes, QStringLiteral("GridPagos"), v.Pagos, pagos, popupSituacao(QStringLiteral("PopupPagos")));
    comissoes->layout()->addWidget(GridPagos);
    MemoObservacoesPagos = new QPlainTextEdit(comissoes);
    MemoObservacoesPagos->setObjectName(QStringLiteral("MemoObservacoesPagos"));
    // The memo only displays: the handler on Pagos in montaVisoes replaces its text whenever the
    // current row changes, so text written from elsewhere would not last.
    MemoObservacoesPagos->setReadOnly(true);
    MemoObservacoesPagos->setMaximumHeight(60);
    comissoes->layout()->addWidget(new QLabel(QStringLiteral("Observações"), comissoes));
    comissoes->layout()->addWidget(MemoObservacoesPagos);
    pgPagas->addTab(comissoes, QStringLiteral("Comissões"));

    auto* outros = paginaVertical(QStringLiteral("TabPagasOutros"));
    auto* filtros = new QHBoxLayout;
    MaskDataOutrosPagos = new korv::ui::MaskEdit(MascaraDataPagar, outros);
    MaskDataOutrosPagos->setObjectName(QStringLiteral("MaskDataOutrosPagos"));
    BtnFiltraDataOutros = new QPushButton(QStringLiteral("Filtrar"), outros);
    BtnFiltraDataOutros->setObjectName(QStringLiteral("BtnFiltraDataOutros"));
    EdtDescricaoOutrosPagos = caixa(outros, QStringLiteral("EdtDescricaoOutrosPagos"), 200);
    BtnFiltraDescricaoOutros = new QPushButton(QStringLiteral("Filtrar"), outros);
    BtnFiltraDescricaoOutros->setObjectName(QStringLiteral("BtnFiltraDescricaoOutros"));
    auto* empresa = new QGroupBox(QStringLiteral("Filtra por Empresa"), outros);
    empresa->setObjectName(QStringLiteral("RgFiltraEmpresa"));
    auto* empresaLayout = new QHBoxLayout(empresa);
    RbTodas = new QRadioButton(QStringLiteral("Todas"), empresa);
    RbKorvelta = new QRadioButton(QStringLiteral("Korvelta"), empresa);
    RbVexadrin = new QRadioButton(QStringLiteral("Vexadrin"), empresa);
    RbTodas->setChecked(true);
    for (QRadioButton* r : {RbTodas, RbKorvelta, RbVexadrin})
        empresaLayout->addWidget(r);
    BtnFiltraEmpresaOutros = new QPushButton(QStringLiteral("Filtrar"), outros);
    BtnFiltraEmpresaOutros->setObjectName(QStringLiteral("BtnFiltraEmpresaOutros"));
    filtros->addWidget(new QLabel(QStringLiteral("Data Pagto."), outros));
    filtros->addWidget(MaskDataOutrosPagos);
    filtros->addWidget(BtnFiltraDataOutros);
    filtros->addWidget(new QLabel(QStringLiteral("Descrição"), outros));
    filtros->addWidget(EdtDescricaoOutrosPagos);
    filtros->addWidget(BtnFiltraDescricaoOutros);
    filtros->addWidget(empresa);
    filtros->addWidget(BtnFiltraEmpresaOutros);
    filtros->addStretch(1);
    static_cast<QVBoxLayout*>(outros->layout())->addLayout(filtros);
    // Each button puts its own filter in place of the one before.
    AoClicar(BtnFiltraDataOutros, this, [this] {
        // The arguments are date, description and company. The empty text and Todas stand in for
        // the two criteria this button does not use, whatever is still typed or checked beside the
        // other buttons.
        executa([this] { m_visoes->FiltraOutrosPagos(MaskDataOutrosPagos->text(), {}, QStringLiteral("Todas")); });
    });
    AoClicar(BtnFiltraDescricaoOutros, this, [this] {
        executa([this] { m_visoes->FiltraOutrosPagos({}, EdtDescricaoOutrosPagos->text(), QStringLiteral("Todas")); });
    });
    AoClicar(BtnFiltraEmpresaOutros, this, [this] { executa([this] { FiltraOutrosPagosClick(); }); });
    const Colunas outrosPagos = {
        {QStringLiteral("Período Inicial"), QStringLiteral("periodo_inicial")}, {QStringLiteral("Período Final"), QStringLiteral("periodo_final")},
        {QStringLiteral("Dt. Pagto."), QStringLiteral("data_pagto")},          {QStringLiteral("Vl. Pago"), QStringLiteral("VL_LANCAMENTO")},
        {QStringLiteral("Desconto"), QStringLiteral("desconto")},              {QStringLiteral("Empresa"), QStringLiteral("Empresa")},
        {QStringLiteral("Descrição Lançamento"), QStringLiteral("DS_LANCAMENTO_TIPO")}};
    GridOutrosPagos = grade(outros, QStringLiteral("GridOutrosPagos"), v.OutrosPagos, outrosPagos,
                            popupSituacao(QStringLiteral("PopupOutrosPagos")));
    outros->layout()->addWidget(GridOutrosPagos);
    MemoComentariosOutrosPagos = new QPlainTextEdit(outros);
    MemoComentariosOutrosPagos->setObjectName(QStringLiteral("MemoComentariosOutrosPagos"));
    MemoComentariosOutrosPagos->setReadOnly(true);
    MemoComentariosOutrosPagos->setMaximumHeight(60);
    outros->layout()->addWidget(new QLabel(QStringLiteral("Comentários"), outros));
    outros->layout()->addWidget(MemoComentariosOutrosPagos);
    pgPagas->addTab(outros, QStringLiteral("Outros Lançamentos"));
    return aba;
}

QWidget* TFCadMovimentoComissao::montaAbaConsulta()
{
    auto* aba = paginaVertical(QStringLiteral("TabConsulta"));
    auto* busca = new QHBoxLayout;
    EdtGrupoConsulta = caixa(aba, QStringLiteral("EdtGrupoConsulta"), 50);
    EdtNdConsulta = caixa(aba, QStringLiteral("EdtNdConsulta"), 90);
    auto* comissao = new QGroupBox(QStringLiteral("Comissão"), aba);
    comissao->setObjectName(QStringLiteral("RgComissaoConsulta"));
    auto* refLayout = new QHBoxLayout(comissao);
    RbConsultaColeta = new QRadioButton(QStringLiteral("Coleta"), comissao);
    RbConsultaEntrega = new QRadioButton(QStringLiteral("Entrega"), comissao);
    RbConsultaAmbos = new QRadioButton(QStringLiteral("Ambos"), comissao);
    // This lookup starts on Coleta, while the searches made by pesquisaNd start on Ambos.
    // ConsultaClick keeps to the same default and sends C when neither of the other two is
    // checked.
    RbConsultaColeta->setChecked(true);
    for (QRadioButton* r : {RbConsultaColeta, RbConsultaEntrega, RbConsultaAmbos})
        refLayout->addWidget(r);
    BtnConsulta = new QPushButton(QStringLiteral("Consultar"), aba);
    BtnConsulta->setObjectName(QStringLiteral("BtnConsulta"));
    AoClicar(BtnConsulta, this, [this] { executa([this] { ConsultaClick(); }); });
    busca->addWidget(new QLabel(QStringLiteral("Grupo"), aba));
    busca->addWidget(EdtGrupoConsulta);
    busca->addWidget(new QLabel(QStringLiteral("ND"), aba));
    busca->addWidget(EdtNdConsulta);
    busca->addWidget(comissao);
    busca->addWidget(BtnConsulta);
    busca->addStretch(1);
    static_cast<QVBoxLayout*>(aba->layout())->addLayout(busca);
    // This local variable hides the method grade for the rest of the function, so a DBGrid could
    // not be added below without renaming it.
    auto* grade = new QGridLayout;
    // The names are fields of the lookup's dataset, except periodo, which ConsultaClick puts
    // together from two fields. comissao_ref is a field but is shown as a word instead of its
    // letter.
    const std::pair<QString, QString> campos[] = {
        {QStringLiteral("Agente"), QStringLiteral("sig_agente")},          {QStringLiteral("Grupo"), QStringLiteral("cod_grupoempresa")},
        {QStringLiteral("ND"), QStringLiteral("num_nd")},                  {QStringLiteral("Comissão"), QStringLiteral("comissao_ref")},
        {QStringLiteral("Status"), QStringLiteral("status")},              {QStringLiteral("Situação"), QStringLiteral("situacao")},
        {QStringLiteral("Peso Taxado"), QStringLiteral("peso_taxado")},    {QStringLiteral("Tx. Emergência"), QStringLiteral("vl_tx_emergencia")},
        {QStringLiteral("Tx. Redespacho"), QStringLiteral("vl_tx_redespacho")}, {QStringLiteral("Tx. Comissão"), QStringLiteral("vl_tx_comissao")},
        {QStringLiteral("Tx. Sedex"), QStringLiteral("vl_tx_sedex")},      {QStringLiteral("Tx. Hot"), QStringLiteral("vl_hot")},
        {QStringLiteral("Total"), QStringLiteral("tot_valores")},          {QStringLiteral("Período"), QStringLiteral("periodo")},
        {QStringLiteral("Complemento"), QStringLiteral("complemento")},    {QStringLiteral("Advalorem"), QStringLiteral("vl_tx_advalorem")}};
    int i = 0;
    for (const auto& [legenda, campo] : campos) {
        QLineEdit* e = leitura(aba, QStringLiteral("EdtConsulta_") + campo);
        // Four fields go side by side, each with its label above its box, so a line of fields uses
        // two grid rows. Situação has i = 5: 5 / 4 is 1 and 5 % 4 is 1, so the label is at row 2,
        // column 1 and the box at row 3, column 1. The sixteen fields fill rows 0 to 7.
        grade->addWidget(new QLabel(legenda, aba), (i / 4) * 2, i % 4);
        grade->addWidget(e, (i / 4) * 2 + 1, i % 4);
        CamposConsulta.emplace_back(campo, e);
        ++i;
    }
    static_cast<QVBoxLayout*>(aba->layout())->addLayout(grade);
    static_cast<QVBoxLayout*>(aba->layout())->addStretch(1);
    return aba;
}

// The page starts with nothing but its layout and tooltip. MostraValidacao puts the browser into
// that layout the first time there is an address to show.
QWidget* TFCadMovimentoComissao::montaPaginaValidacao()
{
    auto* pagina = paginaVertical(QStringLiteral("TabValidacao"));
    pagina->setToolTip(QStringLiteral("Clique com o botão direito para ativar o conteúdo"));
    return pagina;
}

// --- Enabling ------------------------------------------------------------------------------------

void TFCadMovimentoComissao::habilitaVisoes()
{
    // Works the states out afresh from the views and keeps nothing between calls, so it may be
    // called as often as needed. It touches controls of several tabs and must not run before
    // montaVisoes has built them.
    const TVisoesComissao& v = *m_visoes;
    // isActive comes first so that isEmpty is not asked of a closed dataset.
    const auto comLinhas = [](const Dataset* d) { return d->isActive() && !d->isEmpty(); };
    const bool agente = !v.Agente.isEmpty();
    // These controls start a search, a check or a report for the agent and need no row in a view,
    // so having an agent chosen is enough.
    for (QWidget* w : std::initializer_list<QWidget*>{btnVerifPendencia, btnVerifDuplicidade, btnPlanilhaPagamento,
                                                      btnRelPendencias, btnRecalcularPendentes, MaskFiltraData, BtnLimpaData,
                                                      EdtGrupoGeral, EdtNdGeral, BtnPesquisarNdGeral, EdtGrupoPagos, EdtNdPagos,
                                                      BtnPesquisaPagos})
        w->setEnabled(agente);
    btnRelLiberadas->setEnabled(comLinhas(v.Liberado));
    btnRecalcularLiberadas->setEnabled(comLinhas(v.Liberado));
    btnRelDuplicidades->setEnabled(comLinhas(v.Banido));
    btnRelLancamentos->setEnabled(comLinhas(v.Lancamentos));
    // Paying, reversing and deleting by status also need the movement's button rights (the
    // database asks them again).
    const bool inclui = direitoMovimento(QStringLiteral("Incluir"));
    const bool exclui = direitoMovimento(QStringLiteral("Excluir"));
    // Paying the commission asks only for an agent and the right to include, whatever the released
    // grid holds. Paying the other entries also needs a row in TotalLancamentos, which is why
    // pgExtratoChange opens that view together with the released ones.
    btnPagarComissao->setEnabled(agente && inclui);
    btnPagarLancamentos->setEnabled(comLinhas(v.TotalLancamentos) && inclui);
    ExtornarPagamento->setEnabled(comLinhas(v.Documentos) && exclui);
    // Deleting by status needs a totals row and a view at rest; any state other than Browse
    // disables both buttons.
    const bool totais = comLinhas(v.TotalGeral) && v.TotalGeral->state() == korv::db::DatasetState::Browse;
    btnExcPendentes->setEnabled(totais && exclui);
    btnExcDuplicidades->setEnabled(totais && exclui);
    // Refreshed here as well, so the hidden period follows m_visoes whenever one of the connected
    // views changes, and not only when a document scrolls.
    MaskEdit_Inicio->setText(v.PeriodoInicio);
    MaskEdit_Final->setText(v.PeriodoFim);
}

void TFCadMovimentoComissao::mostraValoresExtrato(Dataset* visao)
{
    // A null view empties the boxes. So does a closed or empty one, because texto then gives an
    // empty text, and no values of a former row remain.
    for (const auto& [campo, caixa] : ValoresExtrato)
        caixa->setText(visao ? texto(visao, campo.toUtf8().constData()) : QString());
}

void TFCadMovimentoComissao::limpaCaixasVisoes()
{
    // Clears the search boxes, the lookup results, the date filter of the paid commissions and the
    // payer. The period boxes of Passivo and Perda, the filters of the other paid entries and the
    // radio buttons keep what they had.
    for (QLineEdit* e : {EdtGrupoGeral, EdtNdGeral, EdtGrupoPagos, EdtNdPagos, EdtGrupoConsulta, EdtNdConsulta,
                         PesqLiberadas.grupo, PesqLiberadas.nd, PesqPendentes.grupo, PesqPendentes.nd, PesqDuplicidades.grupo,
                         PesqDuplicidades.nd, PesqPassivo.grupo, PesqPassivo.nd, PesqPerda.grupo, PesqPerda.nd})
        e->clear();
    for (const auto& [campo, caixa] : CamposConsulta)
        caixa->clear();
    MaskFiltraData->clear();
    EdtPagador->clear();
}

// --- Tabs ----------------------------------------------------------------------------------------

void TFCadMovimentoComissao::pgPrincipalChange()
{
    // Views are opened when their tab is shown, which spares the queries of tabs nobody visits.
    // Without an agent there is nothing to ask for, and the method leaves before touching a
    // dataset.
    TVisoesComissao& v = *m_visoes;
    if (v.Agente.isEmpty())
        return;
    QWidget* aba = pgPrincipal->currentWidget();
    if (aba == TabTotal) {
        v.AbreVisaoAgente(v.TotalGeral);
    } else if (aba == TabHistorico) {
        v.AbreVisaoAgente(v.Documentos);
        // Called here explicitly because the handler made in montaAbaHistorico listens to scrolled
        // alone. The details of the first document are thus loaded without relying on that signal
        // when the view opens.
        v.DocumentoMudou();
    } else if (aba == TabPagas) {
        v.AbreVisaoAgente(v.Pagos);
        v.AbreVisaoAgente(v.OutrosPagos);
    }
    habilitaVisoes();
}

void TFCadMovimentoComissao::pgExtratoChange()
{
    // The counterpart of pgPrincipalChange for the inner pages: it opens the views of the page
    // just selected. The Geral page has none, so selecting it only recomputes the buttons.
    TVisoesComissao& v = *m_visoes;
    if (v.Agente.isEmpty())
        return;
    QWidget* pagina = pgExtrato->currentWidget();
    if (pagina == TabLiberadas) {
        v.AbreVisaoAgente(v.Liberado);
        v.AbreVisaoAgente(v.Lancamentos);
        // This view has no grid here, but its rows decide whether btnPagarLancamentos is enabled,
        // so it must be open when habilitaVisoes runs below.
        v.AbreVisaoAgente(v.TotalLancamentos);
    } else if (pagina == TabPendentes) {
        v.AbreVisaoAgente(v.Pendente);
    } else if (pagina == TabDuplicidades) {
        v.AbreVisaoAgente(v.Banido);
    } else if (pagina == TabPassivo || pagina == TabPerdaAgente) {
        // Both pages are served by the same call. false opens without asking for the
        // recalculation, which the two Recalcular buttons request with true.
        v.AbrePassivo(false);
    }
    habilitaVisoes();
}

void TFCadMovimentoComissao::MostraValidacao()
{
    // The base comes from the ini file, with UrlBaseWeb as the default. The path is appended
    // directly, with no separator added, so a configured base has to end with a slash.
    const QString base = LeIni(QStringLiteral("COMISSAO"), QStringLiteral("VALIDACAO"), UrlBaseWeb);
    // Agent and session go through CodificaUrl because a character such as & inside a value would
    // otherwise begin a new parameter of the address.
    EnderecoValidacao = m_visoes->Agente.isEmpty()
                            ? QStringLiteral("about:blank")
                            : base + QStringLiteral("wcomag/WFPeriodos.aspx?sig=") + CodificaUrl(m_visoes->Agente) +
                                  QStringLiteral("&session=") + CodificaUrl(SessaoWebUsuario());
    // The browser is created once, at the first real address, and then kept. If it is not
    // available or cannot be created, m_navegador stays null and the next call tries again, while
    // EnderecoValidacao holds the address in either case.
    if (!m_navegador && EnderecoValidacao != QLatin1String("about:blank") && NavegadorEmbutidoDisponivel())
        if ((m_navegador = CriaNavegadorEmbutido(TabValidacao, {}))) {
            TabValidacao->layout()->addWidget(m_navegador->widget());
            m_navegador->widget()->setToolTip(QStringLiteral("Clique com o botão direito para ativar o conteúdo"));
        }
    // An existing browser is also sent to about:blank when no agent is chosen, so the page of the
    // former agent does not stay on screen.
    if (m_navegador)
        m_navegador->navega(QUrl(EnderecoValidacao));
}

// --- Searches and filters -----------------------------------------------------------------------

void TFCadMovimentoComissao::LocalizaNDExtrato()
{
    using P = TVisoesComissao::PaginaExtrato;
    // m_visoes does the search and says which page holds the ND. Nenhuma means no page to show,
    // and the tabs then stay where they are.
    const P pagina = m_visoes->LocalizaNDExtrato(EdtGrupoGeral->text(), EdtNdGeral->text());
    if (pagina == P::Nenhuma)
        return;
    pgPrincipal->setCurrentWidget(TabExtrato);
    QSignalBlocker semTroca(pgExtrato);  // the view was just opened and searched: not again
    // Anything that is neither Pendentes nor Liberadas leads to the duplicates page, so a new
    // value in PaginaExtrato would need its own case here.
    pgExtrato->setCurrentWidget(pagina == P::Pendentes ? TabPendentes : pagina == P::Liberadas ? TabLiberadas : TabDuplicidades);
    // Needed because the blocked signal also keeps pgExtratoChange from running, and that method
    // is what normally recomputes the buttons after a change of page.
    habilitaVisoes();
}

void TFCadMovimentoComissao::LocalizaNdPagina(Dataset* visao, const PesquisaNdPagina& pesquisa)
{
    // The boxes are read now, at the click, through the pointers held in pesquisa. The reference
    // is C, E or A, as referencia works it out.
    m_visoes->LocalizaNd(visao, pesquisa.grupo->text(), pesquisa.nd->text(), pesquisa.referencia());
}

void TFCadMovimentoComissao::PesquisaPagosClick()
{
    m_visoes->PesquisaPagos(MaskFiltraData->text(), EdtGrupoPagos->text(), EdtNdPagos->text());
}

void TFCadMovimentoComissao::FiltraOutrosPagosClick()
{
    const QString empresa = RbKorvelta->isChecked() ? QStringLiteral("Korvelta")
                            : RbVexadrin->isChecked() ? QStringLiteral("Vexadrin")
                                                      : QStringLiteral("Todas");
    m_visoes->FiltraOutrosPagos({}, {}, empresa);
}

void TFCadMovimentoComissao::ConsultaClick()
{
    // The texts are copied before limpaCaixasVisoes, which also empties the two boxes they come
    // from. Reading the boxes later would send empty values to ConsultaNd.
    const QString grupo = EdtGrupoConsulta->text();
    const QString nd = EdtNdConsulta->text();
    const QString referencia = RbConsultaEntrega->isChecked() ? QStringLiteral("E")
                               : RbConsultaAmbos->isChecked() ? QStringLiteral("A")
                                                              : QStringLiteral("C");
    // With the group or the number missing, the boxes are not cleared, so the user keeps what was
    // typed and can complete it. ConsultaNd is still called and decides what to do with the
    // incomplete input.
    if (!grupo.trimmed().isEmpty() && !nd.trimmed().isEmpty())
        limpaCaixasVisoes();  // the lookup closes before it opens again, and that empties the boxes
    // When the lookup fails the result boxes are not filled. After a complete input they were
    // already cleared above, so no values of an earlier ND remain.
    if (!m_visoes->ConsultaNd(grupo, nd, referencia))
        return;
    const Dataset* c = m_visoes->Consulta;
    for (const auto& [campo, caixa] : CamposConsulta) {
        // The box periodo has no field of its own and joins the two dates, for example 01/03/2020
        // and 15/03/2020 into "01/03/2020 a 15/03/2020".
        if (campo == QLatin1String("periodo"))
            caixa->setText(texto(c, "periodo_inicial") + QStringLiteral(" a ") + texto(c, "periodo_final"));
        else if (campo == QLatin1String("comissao_ref")) {
            const QString ref = texto(c, "comissao_ref");
            // C and E become words, and whatever else the field holds, including an empty text, is
            // shown as Ambos.
            caixa->setText(ref == QLatin1String("C") ? QStringLiteral("Coleta")
                           : ref == QLatin1String("E") ? QStringLiteral("Entrega")
                                                       : QStringLiteral("Ambos"));
        } else
            caixa->setText(texto(c, campo.toUtf8().constData()));
    }
}

void TFCadMovimentoComissao::btnRecalcularPassivoClick()
{
    // The warning comes before the wait cursor, so the user answers it with the normal pointer and
    // the cursor changes only for the long work.
    MensagemSistema(this, QStringLiteral("Atenção: Este processo pode demorar alguns minutos."), MB_OK | MB_ICONINFORMATION);
    // Must be a named local: it lives until the method returns and so covers the whole
    // recalculation, while an unnamed temporary would be destroyed at the end of this line.
    CursorEspera espera;
    // The start box decides for both dates. If it is filled, both come from the boxes; if it is
    // blank, the end box is ignored and the period kept in m_visoes is used.
    const bool comPeriodo = !MaskPassivoInicio->isBlank();
    m_visoes->AbrePassivo(true, comPeriodo ? MaskPassivoInicio->text() : m_visoes->PassivoInicio,
                          comPeriodo ? MaskPassivoFim->text() : m_visoes->PassivoFim);
}

// Does for the Perda page what btnRecalcularPassivoClick does for its own, reading the boxes of
// this page. Both call the same AbrePassivo and fall back on the same PassivoInicio and
// PassivoFim, so a change to that period concerns both pages.
void TFCadMovimentoComissao::btnRecalcularPerdaClick()
{
    MensagemSistema(this, QStringLiteral("Atenção: Este processo pode demorar alguns minutos."), MB_OK | MB_ICONINFORMATION);
    CursorEspera espera;
    const bool comPeriodo = !MaskPerdaInicio->isBlank();
    m_visoes->AbrePassivo(true, comPeriodo ? MaskPerdaInicio->text() : m_visoes->PassivoInicio,
                          comPeriodo ? MaskPerdaFim->text() : m_visoes->PassivoFim);
}

void TFCadMovimentoComissao::OrdenaGrid(DBGrid* grid, int coluna)
{
    // A click on the header of a closed view does nothing, as there is no dataset to sort and the
    // remembered order should not change for a click without effect.
    Dataset* dados = grid->dataset();
    if (!dados || !dados->isActive() || coluna < 0)
        return;
    // The liability and loss grids share the released grid's sort.
    DBGrid* dono = grid == GridPassivo || grid == GridPerdaAgente ? GridLiberado : grid;
    // The order is remembered per grid and created empty at the first click. For the liability and
    // loss grids the memory is the released grid's, but setSort below still acts on the dataset of
    // the grid that was clicked.
    OrdenacaoGrid& ordem = m_ordenacao[dono];
    // Set anew at each click and before clica, which works out the next order with it. Holding
    // Ctrl during the click turns multi on, and a plain click turns it off again.
    ordem.multi = QApplication::keyboardModifiers() & Qt::ControlModifier;
    dados->setSort(ordem.clica(grid->column(coluna).fieldName));
}

// --- Opening from the views ----------------------------------------------------------------------

void TFCadMovimentoComissao::AbreEntradaDaVisao(Dataset* visao, bool comRotulos)
{
    // With no current row the agent is empty and the sequence 0. A view without the field
    // SEQUENCIA also gives 0, and AbreDaVisao reports through its result whether an entry was
    // opened.
    const QString agente = texto(visao, "SIG_AGENTE");
    const int sequencia = visao->isActive() && !visao->isEmpty() && visao->findField(QStringLiteral("SEQUENCIA"))
                              ? visao->fieldByName(QStringLiteral("SEQUENCIA")).asInteger()
                              : 0;
    const bool aberto = m_movimento->AbreDaVisao(agente, sequencia, comRotulos);
    Botoes();
    // Cleared before the test so that, when nothing opens, the name kept from the entry before is
    // not taken for the payer of this one.
    m_pagador.clear();
    if (aberto) {
        const korv::db::Dataset& e = *m_movimento->Qry_Movimento;
        m_pagador = m_movimento->NomePagador(e.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                                             e.fieldByName(QStringLiteral("NUM_ND")).value());
        // Records which entry the kept name belongs to. Agent ABC with sequence 12 gives ABC/12;
        // the slash keeps the two parts apart.
        m_pagadorChave = agente + QLatin1Char('/') + QString::number(sequencia);
        EdtPagador->setText(m_pagador);
    }
    pgPrincipal->setCurrentWidget(TabGerar);
    // Coming from the paid entries or from the NDs of a document, the inner page stays as the user
    // left it. From the other views it changes to the entry page.
    if (visao != m_visoes->Pagos && visao != m_visoes->NdsDocumento)
        pgGerar->setCurrentWidget(TabLancamento);
}

// Starts a new entry from the current row of the Passivo view. The steps are ordered: read the
// row, show the entry tab, start the insert, update the buttons, then show the payer for the same
// group and ND.
void TFCadMovimentoComissao::NovaEntradaDoPassivo()
{
    const Dataset* passivo = m_visoes->Passivo;
    if (!passivo->isActive() || passivo->isEmpty())
        return;
    // The values are copied out before the tabs change and the insert begins, so the new entry
    // does not depend on the view keeping its current row through those steps.
    const int grupo = passivo->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger();
    const int nd = passivo->fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    const QString referencia = texto(passivo, "COMISSAO_REF");
    // ComentarioAgente is not among the columns of the grid but is read from the dataset all the
    // same. If the view lacks the field, texto gives an empty comment.
    const QString comentario = texto(passivo, "ComentarioAgente");
    pgPrincipal->setCurrentWidget(TabGerar);
    pgGerar->setCurrentWidget(TabLancamento);
    m_movimento->IncluirDoPassivo(grupo, nd, referencia, comentario);
    Botoes();
    EdtPagador->setText(m_movimento->NomePagador(grupo, nd));
}

// Shows the ND complements of an entry when its type asks for them, and then, if mostraExtrato is
// set, goes to the statement tab. A closed or empty view, or a row without a sequence, does
// nothing at all.
void TFCadMovimentoComissao::LancamentoDblClick(Dataset* visao, bool mostraExtrato)
{
    if (!visao->isActive() || visao->isEmpty() || visao->fieldByName(QStringLiteral("SEQ_LANCAMENTO")).isNull())
        return;
    const int sequencia = visao->fieldByName(QStringLiteral("SEQ_LANCAMENTO")).asInteger();
    // The agent comes from m_visoes and not from the row, since these views are opened for that
    // one agent.
    const QString agente = m_visoes->Agente;
    if (!agente.isEmpty() && EspecificaNdLancamento(AdoComAgBd, agente, sequencia))
        MostraComplementosLancamento(AdoComAgBd, this, agente, sequencia);
    // Does not depend on the complements: an entry without them still brings the statement tab to
    // the front.
    if (mostraExtrato) {
        pgPrincipal->setCurrentWidget(TabGerar);
        pgGerar->setCurrentWidget(TabExtratoGerar);
    }
}

// Opens the files of the current entry in a window of their own. The same method serves the
// released entries and the two grids of a payment document, which differ only in the view passed
// in.
void TFCadMovimentoComissao::ArquivosLancamento(Dataset* visao)
{
    if (!visao->isActive() || visao->isEmpty() || visao->fieldByName(QStringLiteral("SEQ_LANCAMENTO")).isNull())
        return;
    auto* arquivos = new TFCadMovimentoComissaoLancamentoArquivos(this);
    // The window has this screen as parent, and without this flag it would be drawn inside it as a
    // child. Changing window flags hides a widget, so this belongs before show.
    arquivos->setWindowFlag(Qt::Window);
    // The files are loaded before show, so the window appears already filled. show does not block,
    // and the user can go on working in this screen.
    arquivos->AbreArquivos(m_visoes->Agente, visao->fieldByName(QStringLiteral("SEQ_LANCAMENTO")).asInteger());
    arquivos->show();
}

// Refreshes the views that a saved entry can affect and then the buttons that depend on their
// rows. With no agent there are no views to refresh. The duplicates, totals, payment documents and
// paid entries are not opened here; they are opened by pgExtratoChange and pgPrincipalChange when
// their tab is selected.
void TFCadMovimentoComissao::reabreAposGravar()
{
    TVisoesComissao& v = *m_visoes;
    if (v.Agente.isEmpty())
        return;
    for (Dataset* d : std::initializer_list<Dataset*>{v.Liberado, v.Lancamentos, v.TotalLancamentos, v.Pendente})
        v.AbreVisaoAgente(d);
    habilitaVisoes();
}
