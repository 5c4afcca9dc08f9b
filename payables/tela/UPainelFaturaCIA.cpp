/*
 * Shows the lists of a TPainelFaturaCia in seven tabs, one data source, grid and popup menu per
 * tab, held in arrays indexed by the tab's enum value. The constructor builds the tabs, then the
 * menus, and only then listens for page changes and opens the first list. User actions pass
 * through executa; searching reads the controls through Filtros and gives them to the model, which
 * opens, sorts and updates the lists. The sheets and the report are instead turned into request
 * lines and sent through pedePlanilha.
 */
#include "payables/tela/UPainelFaturaCIA.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "payables/tela/UCadConferencia_FaturaCia.h"
#include "platform/ui/DialogHost.h"

using korv::ui::GridColumn;

namespace {

const QString kMascaraPeriodo = QStringLiteral("!99/99/0000;1;_");

// The name is plain ASCII and becomes the widget's object name; the title may carry accents and so
// has to be decoded as UTF-8.
struct DefinicaoAba {
    AbaPainelFaturaCia aba;
    const char* nome;
    const char* titulo;
};
// Looked up as kAbas[int(aba)], so each row must stand at the position of its enum value. A tab
// added or moved in the enum has to be added or moved here too.
const DefinicaoAba kAbas[kAbasPainelFaturaCia] = {
    {AbaPainelFaturaCia::Controladoria, "TabControladoria", "Controladoria"},
    {AbaPainelFaturaCia::Afretamento, "TabAfretamento", "Afretamento"},
    {AbaPainelFaturaCia::Pendencias, "TabPendencias", "Pendências"},
    {AbaPainelFaturaCia::Historico, "TabHistorico", "Histórico"},
    {AbaPainelFaturaCia::DivergenciasLiberadas, "TabDivergenciasLiberadas", "Divergências Liberadas"},
    {AbaPainelFaturaCia::DivergenciasNaoUtilizadas, "TabDivergenciasNaoUtilizadas", "Divergências Não Utilizadas"},
    {AbaPainelFaturaCia::HistoricoDetalhes, "TabHistoricoDetalhes", "Histórico - Detalhes"},
};

// Without a title the field name itself heads the column.
GridColumn coluna(const char* campo, const char* titulo = nullptr)
{
    return {QString::fromUtf8(campo), QString::fromUtf8(titulo ? titulo : campo)};
}

// Each type yields a quantity and a value column, such as "QTDE AWB A MENOR" and "VL AWB A MENOR".
// With the two leading columns, the eight types make 18. The names must match the fields of the
// history list letter for letter.
std::vector<GridColumn> colunasHistorico()
{
    std::vector<GridColumn> colunas{coluna("SIGLA"), coluna("CIA")};
    for (const char* tipo : {"AWB LIBERADO", "AWB LIBERADO MANUALMENTE", "AWB A MENOR", "DESCONTO PENDENTE CIA",
                             "DESCONTO CONCEDIDO CIA", "DESCONTO AGENTE", "DIVERGENCIA RESP KORVELTA", "AWB NÃO ENTREGUE"}) {
        const QString nome = QString::fromUtf8(tipo);
        colunas.push_back({QStringLiteral("QTDE ") + nome, QStringLiteral("QTDE ") + nome});
        colunas.push_back({QStringLiteral("VL ") + nome, QStringLiteral("VL ") + nome});
    }
    return colunas;
}

// Returns an empty text for a closed or empty list, so the callers can take "empty" as "no row to
// act on" without testing the dataset themselves.
QString texto(korv::db::Dataset& lista, const char* campo)
{
    if (!lista.isActive() || lista.isEmpty())
        return {};
    return lista.fieldByName(QString::fromUtf8(campo)).asString().trimmed();
}

}  // namespace

// The session user is passed as a function, not as a value, so the model can ask for it when it
// needs it.
TFPainelFaturaCIA::TFPainelFaturaCIA(QWidget* parent)
    : korv::ui::Form(parent), m_painel(std::make_unique<TPainelFaturaCia>(FDMDataBase->ADODatabase, [] { return SessaoWebUsuario(); }))
{
    setObjectName(QStringLiteral("FPainelFaturaCIA"));
    setWindowTitle(QStringLiteral("Painel PAGOP"));
    // The window deletes itself when closed, so it has to be created with new and no pointer to it
    // may be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    // The sources come first because montaGrade attaches each grid to the source at its tab's
    // index. They point to lists reached through the model, which the destructor has to take into
    // account.
    for (const DefinicaoAba& d : kAbas)
        m_fontes[int(d.aba)] = new korv::ui::DataSource(&m_painel->Lista(d.aba), this);

    // The tabs are created in the order of these calls, and AbaAtual converts a page index
    // straight into the enum, so this order must follow the enum. The tab builder runs as an
    // argument, before the body of montaGrade, which lets the grid land below the filters.
    montaGrade(AbaPainelFaturaCia::Controladoria, montaControladoria(),
               {coluna("STATUS", "Status"), coluna("SIGLA"), coluna("CIA"), coluna("FATURA"), coluna("VENCTO ORIGINAL"),
                coluna("VENCTO Prorrogado"), coluna("VALOR ORIGINAL"), coluna("USUÁRIO INCLUSÃO"), coluna("DATA INCLUSÃO"),
                coluna("DATA PROVISÃO"), coluna("ANALISTA"), coluna("QTDE DOCUMENTOS", "Qtd.Doctos"),
                coluna("QTDE DOCUMENTOS COM CT-E", "Qtd. CT-e's"), coluna("QTD DOCTOS PEND OPER", "Qtd.Pend.Oper."),
                coluna("VALOR LÍQUIDO")});
    montaGrade(AbaPainelFaturaCia::Afretamento, CriaAba(PageControl, QStringLiteral("TabAfretamento"), QStringLiteral("Afretamento")),
               {coluna("CIA"), coluna("QT PEND ATUAL", "Qt. Pend. Mês Atual"), coluna("VL PEND ATUAL", "Vl. Pend. Mês Atual"),
                coluna("QT FAT ATUAL", "Qt. Fat. Mês Atual"), coluna("VL FAT ATUAL", "Vl. Fat. Mês Atual"),
                coluna("QT PEND ANT", "Qt. Pend. Meses Ant."), coluna("VL PEND ANT", "Vl. Pend. Meses Ant."),
                coluna("QT FAT ANT", "Qt. Fat. Meses Ant."), coluna("VL FAT ANT", "Vl. Fat. Meses Ant.")});
    montaGrade(AbaPainelFaturaCia::Pendencias, CriaAba(PageControl, QStringLiteral("TabPendencias"), QStringLiteral("Pendências")),
               {coluna("SIGLA"), coluna("CIA"), coluna("QTDE DESCONTO PENDENTE CIA"), coluna("VL DESCONTO PENDENTE CIA"),
                coluna("QTDE AWB NÃO ENTREGUE"), coluna("VL AWB NÃO ENTREGUE")});
    montaGrade(AbaPainelFaturaCia::Historico, montaPeriodo(AbaPainelFaturaCia::Historico), colunasHistorico());
    montaGrade(AbaPainelFaturaCia::DivergenciasLiberadas, montaPeriodo(AbaPainelFaturaCia::DivergenciasLiberadas),
               {coluna("SIGLA"), coluna("CIA"), coluna("awb", "AWB"), coluna("Status Divergência"), coluna("Dt. Status Divergência"),
                coluna("Usuário Status Divergência"), coluna("Observação Divergência Usuário"),
                coluna("Observação Divergência Gestor")});
    // Built without a parent; montaPeriodo puts it into the tab, which then owns it.
    auto* extras = new QWidget;
    auto* linha = new QHBoxLayout(extras);
    linha->setContentsMargins(0, 0, 0, 0);
    EdtCia = new QLineEdit(extras);
    EdtCia->setObjectName(QStringLiteral("EdtCia"));
    EdtCia->setMaxLength(3);
    EdtCia->setMaximumWidth(60);
    // textEdited is emitted for typing but not for setText, so the correction does not call itself
    // again. Text that is already upper case is left alone, because setText would move the cursor
    // to the end.
    connect(EdtCia, &QLineEdit::textEdited, EdtCia, [this](const QString& t) {
        if (t != t.toUpper())
            EdtCia->setText(t.toUpper());
    });
    CbResponsabilidade = new QComboBox(extras);
    CbResponsabilidade->setObjectName(QStringLiteral("CbResponsabilidade"));
    CbResponsabilidade->addItems({QStringLiteral("Todas"), QStringLiteral("Agente"), QStringLiteral("CIA"), QStringLiteral("Liberado")});
    linha->addWidget(new QLabel(QStringLiteral("CIA"), extras));
    linha->addWidget(EdtCia);
    linha->addWidget(new QLabel(QStringLiteral("Responsabilidade"), extras));
    linha->addWidget(CbResponsabilidade);
    montaGrade(AbaPainelFaturaCia::DivergenciasNaoUtilizadas, montaPeriodo(AbaPainelFaturaCia::DivergenciasNaoUtilizadas, extras),
               {coluna("SIGLA"), coluna("CIA"), coluna("Fatura"), coluna("awb", "AWB"), coluna("Responsabilidade"),
                coluna("Valor AWB"), coluna("Valor Divergência"), coluna("Status AWB"), coluna("Observação Divergência Usuário")});
    montaGrade(AbaPainelFaturaCia::HistoricoDetalhes, montaPeriodo(AbaPainelFaturaCia::HistoricoDetalhes),
               {coluna("Transportadora"), coluna("Fatura"), coluna("AWB"), coluna("Dt. Fatura"), coluna("Valor AWB"),
                coluna("Divergência a Maior"), coluna("Tipo")});

    // The context menus: every tab exports its grid; some add their own actions first.
    auto acao = [this](QMenu* menu, const QString& nome, const QString& legenda, std::function<void()> f) {
        // The action is routed through executa, like the buttons, so menu commands get the same
        // handling and wait cursor.
        QAction* a = menu->addAction(legenda);
        a->setObjectName(nome);
        connect(a, &QAction::triggered, this, [this, f = std::move(f)] { executa(f); });
    };
    acao(Menu(AbaPainelFaturaCia::Controladoria), QStringLiteral("VerFatura"), QStringLiteral("Ver Fatura"), [this] { VerFaturaClick(); });
    acao(Menu(AbaPainelFaturaCia::Afretamento), QStringLiteral("Planilha"), QStringLiteral("Planilha"), [this] { PlanilhaClick(); });
    QMenu* naoUtilizadas = Menu(AbaPainelFaturaCia::DivergenciasNaoUtilizadas);
    // The letters A, C and L are what the model receives for agent, carrier and released.
    acao(naoUtilizadas, QStringLiteral("AlterarResponsabilidadeAGENTE"), QStringLiteral("Alterar Responsabilidade para AGENTE"),
         [this] { AtualizaResponsabilidade(QStringLiteral("A")); });
    acao(naoUtilizadas, QStringLiteral("AlterarResponsabilidadeCIA"), QStringLiteral("Alterar Responsabilidade para CIA"),
         [this] { AtualizaResponsabilidade(QStringLiteral("C")); });
    acao(naoUtilizadas, QStringLiteral("AlterarResponsabilidadeLIBERADO"), QStringLiteral("Alterar Responsabilidade para LIBERADO"),
         [this] { AtualizaResponsabilidade(QStringLiteral("L")); });
    naoUtilizadas->addSeparator();
    // Runs after the specific actions so that Exportar comes last in each menu. The tab is
    // captured by value, since the loop reference is gone by the time the action fires.
    for (const DefinicaoAba& d : kAbas)
        acao(Menu(d.aba), QStringLiteral("Exportar"), QStringLiteral("Exportar"), [this, aba = d.aba] { ExportarClick(aba); });

    // Connected only now because QTabWidget emits currentChanged when its first page is added; a
    // handler attached earlier would run before the grids and menus were ready.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { executa([this] { PageControlChange(); }); });
    PageControl->setCurrentIndex(0);
    // Page 0 is already current, so selecting it emits nothing and the first list has to be opened
    // explicitly. It opens with default filters.
    executa([this] { m_painel->Abre(AbaPainelFaturaCia::Controladoria, {}); });
}

// m_painel is destroyed right after this body, while the data sources are child objects deleted
// later by the QObject base. Detaching them here keeps them from holding on to lists that no
// longer exist.
TFPainelFaturaCIA::~TFPainelFaturaCIA()
{
    for (korv::ui::DataSource* fonte : m_fontes)
        fonte->setDataset(nullptr);
}

// Returns the tab with its QVBoxLayout already holding the filter and report boxes; montaGrade
// finds that layout and adds the grid beneath them.
QWidget* TFPainelFaturaCIA::montaControladoria()
{
    QWidget* aba = CriaAba(PageControl, QStringLiteral("TabControladoria"), QStringLiteral("Controladoria"));
    auto* layout = new QVBoxLayout(aba);
    auto* topo = new QHBoxLayout;
    auto* filtros = new QGroupBox(QStringLiteral("Filtros"), aba);
    auto* grade = new QGridLayout(filtros);
    CbStatusAnalise = new QComboBox(filtros);
    CbStatusAnalise->setObjectName(QStringLiteral("CbStatusAnalise"));
    CbStatusAnalise->addItems({QStringLiteral("Todos"), QStringLiteral("Pendente"), QStringLiteral("Prorrogação"),
                               QStringLiteral("Aprovação"), QStringLiteral("Baixado"), QStringLiteral("Retorno CIA")});
    EdtFatura = new QLineEdit(filtros);
    EdtFatura->setObjectName(QStringLiteral("EdtFatura"));
    BtnPesquisarControladoria = new QPushButton(QStringLiteral("Pesquisar"), filtros);
    BtnPesquisarControladoria->setObjectName(QStringLiteral("BtnPesquisarControladoria"));
    // The button is also entered by index, as on the period tabs. PeriodoIni stays null for this
    // tab, which is how Filtros knows it has no period.
    BtnPesquisar[int(AbaPainelFaturaCia::Controladoria)] = BtnPesquisarControladoria;
    grade->addWidget(new QLabel(QStringLiteral("Status Análise Fatura"), filtros), 0, 0);
    grade->addWidget(CbStatusAnalise, 1, 0);
    grade->addWidget(new QLabel(QStringLiteral("Fatura"), filtros), 0, 1);
    grade->addWidget(EdtFatura, 1, 1);
    grade->addWidget(BtnPesquisarControladoria, 1, 2);
    topo->addWidget(filtros);
    BtnExcel = new QPushButton(QStringLiteral("Excel"), aba);
    BtnExcel->setObjectName(QStringLiteral("BtnExcel"));
    topo->addWidget(BtnExcel);
    auto* relatorio = new QGroupBox(QStringLiteral("Relatório"), aba);
    auto* gradeRel = new QGridLayout(relatorio);
    // Holds the addresses of the member pointers, so one loop can create the edits and assign
    // them. Captions go in row 0 and edits in row 1, columns 0 to 3; col ends at 4, where the
    // report button goes.
    const std::pair<QLineEdit**, const char*> edits[] = {{&EdtRelPeriodoIni, "Período Inicial"}, {&EdtRelPeriodoFim, "Período Final"},
                                                         {&EdtRelTransp, "Sig. Transp."}, {&EdtRelFatura, "Fatura"}};
    int col = 0;
    for (const auto& [edit, legenda] : edits) {
        *edit = new QLineEdit(relatorio);
        gradeRel->addWidget(new QLabel(QString::fromUtf8(legenda), relatorio), 0, col);
        gradeRel->addWidget(*edit, 1, col++);
    }
    EdtRelPeriodoIni->setObjectName(QStringLiteral("EdtRelPeriodoIni"));
    EdtRelPeriodoFim->setObjectName(QStringLiteral("EdtRelPeriodoFim"));
    EdtRelTransp->setObjectName(QStringLiteral("EdtRelTransp"));
    EdtRelFatura->setObjectName(QStringLiteral("EdtRelFatura"));
    BtnRelatorio = new QPushButton(QStringLiteral("Relatório"), relatorio);
    BtnRelatorio->setObjectName(QStringLiteral("BtnRelatorio"));
    gradeRel->addWidget(BtnRelatorio, 1, col);
    topo->addWidget(relatorio);
    topo->addStretch(1);
    layout->addLayout(topo);
    AoClicar(BtnPesquisarControladoria, this, [this] { executa([this] { PesquisarClick(AbaPainelFaturaCia::Controladoria); }); });
    AoClicar(BtnExcel, this, [this] { executa([this] { ExcelClick(); }); });
    // The false leaves out the wait cursor that the other buttons of this tab use.
    AoClicar(BtnRelatorio, this, [this] { executa([this] { RelatorioClick(); }, false); });
    return aba;
}

// Builds a tab with a start and end date and records its controls under the tab's index. Filtros
// takes a non-null PeriodoIni entry as the sign that a tab has a period, so both date entries must
// be set together.
QWidget* TFPainelFaturaCIA::montaPeriodo(AbaPainelFaturaCia aba, QWidget* extras)
{
    const DefinicaoAba& d = kAbas[int(aba)];
    QWidget* folha = CriaAba(PageControl, QLatin1String(d.nome), QString::fromUtf8(d.titulo));
    auto* layout = new QVBoxLayout(folha);
    auto* linha = new QHBoxLayout;
    auto* ini = new korv::ui::MaskEdit(kMascaraPeriodo, folha);
    ini->setObjectName(QStringLiteral("PeriodoIni"));
    auto* fim = new korv::ui::MaskEdit(kMascaraPeriodo, folha);
    fim->setObjectName(QStringLiteral("PeriodoFim"));
    auto* pesquisar = new QPushButton(QStringLiteral("Pesquisar"), folha);
    pesquisar->setObjectName(QStringLiteral("BtnPesquisar"));
    PeriodoIni[int(aba)] = ini;
    PeriodoFim[int(aba)] = fim;
    BtnPesquisar[int(aba)] = pesquisar;
    linha->addWidget(new QLabel(QStringLiteral("Período Início"), folha));
    linha->addWidget(ini);
    linha->addWidget(new QLabel(QStringLiteral("Período Fim"), folha));
    linha->addWidget(fim);
    // Extra filters go between the dates and the search button. The new parent makes the tab
    // responsible for deleting them.
    if (extras) {
        extras->setParent(folha);
        linha->addWidget(extras);
    }
    linha->addWidget(pesquisar);
    linha->addStretch(1);
    layout->addLayout(linha);
    AoClicar(pesquisar, this, [this, aba] { executa([this, aba] { PesquisarClick(aba); }); });
    return folha;
}

// Must run after the tab and its data source exist. A tab that already has filters keeps its
// layout and gets the grid below; one without a vertical layout receives a new one.
void TFPainelFaturaCIA::montaGrade(AbaPainelFaturaCia aba, QWidget* folha, std::vector<GridColumn> colunas)
{
    auto* layout = qobject_cast<QVBoxLayout*>(folha->layout());
    if (!layout)
        layout = new QVBoxLayout(folha);
    // mid(3) drops the "Tab" prefix: "TabHistorico" gives the names "GridHistorico" and, further
    // down, "PopupHistorico". Names in kAbas must therefore keep a three-letter prefix.
    korv::ui::DBGrid* grade = CriaGradeLista(folha, QStringLiteral("Grid") + QLatin1String(kAbas[int(aba)].nome).mid(3),
                                             m_fontes[int(aba)], std::move(colunas));
    layout->addWidget(grade, 1);
    m_grades[int(aba)] = grade;
    auto* menu = new QMenu(grade);
    menu->setObjectName(QStringLiteral("Popup") + QLatin1String(kAbas[int(aba)].nome).mid(3));
    grade->setPopupMenu(menu);
    m_menus[int(aba)] = menu;
    connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, aba](int indice) { executa([this, aba, indice] { TituloClick(aba, indice); }, false); });
}

// The common way in for user actions. The cursor object lives until ExecutaAcao has returned, so
// it covers the whole action and is released by its destructor on every exit.
void TFPainelFaturaCIA::executa(const std::function<void()>& acao, bool espera)
{
    if (!espera) {
        ExecutaAcao(this, acao);
        return;
    }
    CursorEspera cursor;
    ExecutaAcao(this, acao);
}

// Relies on the pages standing in enum order; there is no other mapping between page and tab.
AbaPainelFaturaCia TFPainelFaturaCIA::AbaAtual() const
{
    return AbaPainelFaturaCia(PageControl->currentIndex());
}

// Fills only the fields the tab has controls for and leaves the others at their defaults, so
// Afretamento and Pendencias give an unfiltered set. Dates are passed as the mask's text, without
// being checked here.
FiltrosPainelFaturaCia TFPainelFaturaCIA::Filtros(AbaPainelFaturaCia aba) const
{
    FiltrosPainelFaturaCia filtros;
    if (aba == AbaPainelFaturaCia::Controladoria) {
        filtros.status = CbStatusAnalise->currentText();
        filtros.fatura = EdtFatura->text();
    }
    if (PeriodoIni[int(aba)]) {
        filtros.periodoIni = PeriodoIni[int(aba)]->text();
        filtros.periodoFim = PeriodoFim[int(aba)]->text();
    }
    if (aba == AbaPainelFaturaCia::DivergenciasNaoUtilizadas) {
        filtros.transportadora = EdtCia->text();
        filtros.responsabilidade = CbResponsabilidade->currentText();
    }
    return filtros;
}

void TFPainelFaturaCIA::PageControlChange()
{
    m_painel->AbreSemFiltro(AbaAtual());
}

void TFPainelFaturaCIA::PesquisarClick(AbaPainelFaturaCia aba)
{
    m_painel->Abre(aba, Filtros(aba));
}

// Sorts by the column's field name, not by its visible title: a click on "Qtd.Doctos" orders by
// "QTDE DOCUMENTOS". An index outside the shown columns is ignored.
void TFPainelFaturaCIA::TituloClick(AbaPainelFaturaCia aba, int indice)
{
    if (indice < 0 || indice >= Grade(aba)->columnCountShown())
        return;
    m_painel->Ordena(aba, Grade(aba)->column(indice).fieldName);
}

// Only a list that is not open is turned away; one that was searched and came back empty goes on
// to the export. The menu is passed because montaGrade tied it to the tab's grid.
void TFPainelFaturaCIA::ExportarClick(AbaPainelFaturaCia aba)
{
    if (!m_painel->Lista(aba).isActive()) {
        MensagemSistema(this, QStringLiteral("Não há registros para exportar. Por favor efetue a consulta!"), MB_ICONINFORMATION);
        return;
    }
    ExportaGridsDoMenu(this, Menu(aba));
}

// Does nothing when there is no row or the row has no SIGLA.
void TFPainelFaturaCIA::VerFaturaClick()
{
    korv::db::Dataset& lista = m_painel->Lista(AbaPainelFaturaCia::Controladoria);
    const QString sigla = texto(lista, "SIGLA");
    if (sigla.isEmpty())
        return;
    TFCadConferencia_FaturaCia conferencia(this);
    // With a parent, the form would otherwise be embedded in this panel; the flag makes it a
    // window of its own.
    conferencia.setWindowFlag(Qt::Window);
    // Both keys must be set before PesquisarClick, so the form is loaded when it appears. It lives
    // on the stack, so execWidget has to finish before this method returns.
    conferencia.ChaveTransportadora() = sigla;
    conferencia.ChaveFatura() = texto(lista, "FATURA");
    conferencia.PesquisarClick();
    korv::ui::DialogHost::execWidget(conferencia);
}

// Needs an open list with rows. The model receives the letter and the filters as the controls show
// them now; the success message is reached only if that call did not throw.
void TFPainelFaturaCIA::AtualizaResponsabilidade(const QString& letra)
{
    korv::db::Dataset& lista = m_painel->Lista(AbaPainelFaturaCia::DivergenciasNaoUtilizadas);
    if (!lista.isActive() || lista.isEmpty())
        return;
    m_painel->AtualizaResponsabilidade(letra, Filtros(AbaPainelFaturaCia::DivergenciasNaoUtilizadas));
    MensagemSistema(this, QStringLiteral("Responsabilidade atualizada com sucesso!"), MB_ICONINFORMATION);
}

// The shared last step of the two sheets and the report: they differ in their lines, not in the
// report name requested.
void TFPainelFaturaCIA::pedePlanilha(const QStringList& linhas)
{
    PedidoRelatorioWebLinhas(linhas, QStringLiteral("relGeral"), true);
}

// The sheet is for the carrier of the current row; without one nothing is requested.
void TFPainelFaturaCIA::PlanilhaClick()
{
    const QString cia = texto(m_painel->Lista(AbaPainelFaturaCia::Afretamento), "CIA");
    if (cia.isEmpty())
        return;
    pedePlanilha(LinhasPlanilhaPagopAfretamento(cia, SessaoWebUsuario()));
}

void TFPainelFaturaCIA::ExcelClick()
{
    // CIA is read only to find out whether there is a current row; its value is not sent.
    if (texto(m_painel->Lista(AbaPainelFaturaCia::Controladoria), "CIA").isEmpty())
        return;
    const QString id = SessaoWebUsuario();
    pedePlanilha(LinhasPlanilhaPagopControladoria(id, SessaoWebUsuario()));
}

// Uses the four boxes of the report group, not the search filters or the current row, so it also
// works with an empty grid.
void TFPainelFaturaCIA::RelatorioClick()
{
    pedePlanilha(LinhasRelatorioFaturaCiaItens(EdtRelPeriodoIni->text(), EdtRelPeriodoFim->text(), EdtRelTransp->text(),
                                               EdtRelFatura->text(), SessaoWebUsuario()));
}
