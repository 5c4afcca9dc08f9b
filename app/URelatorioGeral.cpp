/*
 * Lists the general reports open to the logged user and runs the chosen one with a row of
 * parameters. Choosing a list row leads through mudaRelatorio to the report's description and to a
 * temporary table made by PreparaParametrosRelatorio; the grid edits that table's row, and
 * ExecutarClick posts it and hands its values to ExecutaRelatorioGeral. LB_Relatorios and
 * m_relatorios must match row for row, because the current report is found by its row number.
 * SessaoWeb is taken at each listing and used for the parameters, so a listing has to come before
 * any selection or run.
 */
#include "app/URelatorioGeral.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogHost.h"

TDescricaoRelatorio::TDescricaoRelatorio(QWidget* parent) : QTextBrowser(parent)
{
    // A click on a link then neither loads the target here nor hands it to the system browser; it
    // just emits anchorClicked, which this screen leaves unconnected.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant TDescricaoRelatorio::loadResource(int /*type*/, const QUrl& /*name*/)
{
    // An invalid QVariant answers every type and address alike, including files that lie beside
    // the description on disk.
    return {};
}

TFRelatorioGeral::TFRelatorioGeral(QWidget* parent) : korv::ui::Form(parent)
{
    // Closing frees the screen, so a pointer kept by whoever opened it is no longer valid after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela();
}

TFRelatorioGeral::~TFRelatorioGeral() = default;

// ---- Layout ---------------------------------------------------------------------------------

void TFRelatorioGeral::montaTela()
{
    setObjectName(QStringLiteral("FRelatorioGeral"));
    setWindowTitle(QStringLiteral("Relatórios Gerais"));
    resize(820, 520);

    auto* lista = new QGroupBox(QStringLiteral("Relatórios Disponíveis"), this);
    LB_Relatorios = new QListWidget(lista);
    LB_Relatorios->setObjectName(QStringLiteral("LB_Relatorios"));
    auto* filtro = new QLabel(QStringLiteral("Filtro:"), lista);
    Edt_Filtro = new QLineEdit(lista);
    Edt_Filtro->setObjectName(QStringLiteral("Edt_Filtro"));
    auto* layoutLista = new QGridLayout(lista);
    layoutLista->addWidget(filtro, 0, 0);
    layoutLista->addWidget(Edt_Filtro, 0, 1);
    layoutLista->addWidget(LB_Relatorios, 1, 0, 1, 2);

    auto* descricao = new QGroupBox(QStringLiteral("Informações sobre o relatório"), this);
    WB_Descricao = new TDescricaoRelatorio(descricao);
    WB_Descricao->setObjectName(QStringLiteral("WB_Descricao"));
    Img_Upload = new QToolButton(descricao);
    Img_Upload->setObjectName(QStringLiteral("Img_Upload"));
    Img_Upload->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    Img_Upload->setIconSize(QSize(48, 48));
    Img_Upload->setToolTip(QStringLiteral("Informar a descrição do relatório"));
    auto* layoutDescricao = new QVBoxLayout(descricao);
    layoutDescricao->addWidget(Img_Upload, 0, Qt::AlignCenter);
    layoutDescricao->addWidget(WB_Descricao);

    auto* parametros = new QGroupBox(QStringLiteral("Parâmetros do Relatório"), this);
    Qry_Parametros = new korv::db::Dataset(this);
    Qry_Parametros->setObjectName(QStringLiteral("Qry_Parametros"));
    // PostgreSQL shows a pg_temp table to no connection but the one that created it, so this
    // dataset must share the connection that abreParametros gives to PreparaParametrosRelatorio.
    Qry_Parametros->setConnection(FDMDataBase->ADODatabase);
    m_dsParametros = new korv::ui::DataSource(Qry_Parametros, this);
    Grid_Parametros = new korv::ui::DBGrid(parametros);
    Grid_Parametros->setObjectName(QStringLiteral("Grid_Parametros"));
    Grid_Parametros->setDataSource(m_dsParametros);
    Grid_Parametros->setMaximumHeight(70);
    Lbl_Dica = new QLabel(QStringLiteral("Selecione um relatório na lista para exibir os seus parâmetros"), parametros);
    Lbl_Dica->setObjectName(QStringLiteral("Lbl_Dica"));
    auto* layoutParametros = new QVBoxLayout(parametros);
    layoutParametros->addWidget(Lbl_Dica);
    layoutParametros->addWidget(Grid_Parametros);

    Btn_Executar = new QPushButton(QStringLiteral("Executar"), this);
    Btn_Executar->setObjectName(QStringLiteral("Btn_Executar"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(lista, 0, 0);
    layout->addWidget(descricao, 0, 1);
    layout->addWidget(parametros, 1, 0, 1, 2);
    layout->addWidget(Btn_Executar, 2, 1, Qt::AlignRight);
    layout->setColumnStretch(1, 1);

    // The filter applies on Enter and not at each key, since one listing asks for the web session
    // and loads the permitted reports again.
    connect(Edt_Filtro, &QLineEdit::returnPressed, this, [this] {
        ExecutaAcao(this, [this] { ListaRelatoriosGerais(Edt_Filtro->text()); });
    });
    connect(LB_Relatorios, &QListWidget::currentRowChanged, this, [this] { ExecutaAcao(this, [this] { mudaRelatorio(); }); });
    connect(Grid_Parametros, &QAbstractItemView::doubleClicked, this, [this] {
        // abreParametros leaves the row in edit already; this brings it back once a post or a
        // cancel has returned it to browse. A closed dataset is left alone.
        if (Qry_Parametros->isActive() && Qry_Parametros->state() == korv::db::DatasetState::Browse)
            Qry_Parametros->edit();
    });
    AoClicar(Img_Upload, this, [this] { Img_UploadClick(); });
    AoClicar(Btn_Executar, this, [this] { ExecutarClick(); });
}

// ---- Behaviour ------------------------------------------------------------------------------

void TFRelatorioGeral::showEvent(QShowEvent* evento)
{
    korv::ui::Form::showEvent(evento);
    // Qt sends a show event each time the window reappears; listing at the first one alone keeps
    // the user's filter and chosen report.
    if (m_listado)
        return;
    // Set before the listing, which may open a message box and so let another show event in.
    m_listado = true;
    ExecutaAcao(this, [this] { aplicaPredefinicao(); });
}

// The menu's presets: a locked filter, a report to position on or the only report to offer.
void TFRelatorioGeral::aplicaPredefinicao()
{
    // A property the opener did not set reads as an empty string or 0, which leaves the list whole
    // and the filter open.
    const QString filtro = property("FiltroRelatorio").toString();
    if (!filtro.isEmpty()) {
        Edt_Filtro->setText(filtro);
        Edt_Filtro->setEnabled(false);
    }
    ListaRelatoriosGerais(filtro);
    const int posiciona = property("IdRelatorio").toInt();
    const int somente = property("SomenteIdRelatorio").toInt();
    // Going from the last row up, a removal shifts just the rows already visited. With ids 4, 7
    // and 9 and somente 7, row 2 goes, row 1 is selected, then row 0 goes and report 7 ends alone
    // on row 0. Each removal takes the same index from the widget and from the vector.
    for (int i = LB_Relatorios->count() - 1; i >= 0; --i) {
        const int id = LB_Relatorios->item(i)->data(Qt::UserRole).toInt();
        if (somente > 0 && id != somente) {
            delete LB_Relatorios->takeItem(i);
            m_relatorios.erase(m_relatorios.begin() + i);
        } else if (id == posiciona || id == somente) {
            LB_Relatorios->setCurrentRow(i);
        }
    }
}

void TFRelatorioGeral::ListaRelatoriosGerais(const QString& filtro)
{
    // Taken before a row is selected, because selecting one prepares its parameters for this
    // session.
    SessaoWeb = SessaoWebUsuario();
    m_relatorios = ListaRelatoriosPermitidos(GrupoEmpresaLogado, UsuarioLogadoCurto, filtro);
    {
        // clear() moves the current row while the widget still has the old listing and
        // m_relatorios the new one; unblocked, its signal would look up the wrong report.
        const QSignalBlocker bloqueio(LB_Relatorios);
        LB_Relatorios->clear();
        for (const RelatorioGeral& r : m_relatorios) {
            auto* item = new QListWidgetItem(r.nome, LB_Relatorios);
            item->setData(Qt::UserRole, r.id);
        }
    }
    if (m_relatorios.empty()) {
        // With the parameters closed, ExecutarClick has nothing to run.
        Qry_Parametros->close();
        mudaRelatorio();
        MensagemSistema(this, QStringLiteral("Não existem relatórios habilitados!"), MB_ICONINFORMATION);
        // Without a filter the user has no report at all and the screen closes; after a filter
        // that matches nothing it stays open. The close waits for the next turn of the event loop,
        // since this may be running inside showEvent.
        if (filtro.isEmpty())
            QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    LB_Relatorios->setCurrentRow(0);
    // Selecting a row signals just when the row changes; the direct call loads description and
    // parameters in either case.
    mudaRelatorio();
}

const RelatorioGeral* TFRelatorioGeral::RelatorioAtual() const
{
    const int linha = LB_Relatorios->currentRow();
    // No selection is row -1 and gives null. The pointer leads into m_relatorios and is good until
    // the next listing replaces the vector.
    return linha >= 0 && linha < int(m_relatorios.size()) ? &m_relatorios[size_t(linha)] : nullptr;
}

void TFRelatorioGeral::mudaRelatorio()
{
    const RelatorioGeral* relatorio = RelatorioAtual();
    if (!relatorio) {
        WB_Descricao->clear();
        Img_Upload->show();
        return;
    }
    mostraDescricao(*relatorio);
    abreParametros(*relatorio);
}

void TFRelatorioGeral::mostraDescricao(const RelatorioGeral& relatorio)
{
    const QString arquivo = ArquivoDescricaoRelatorio(relatorio);
    // An empty path means that the report has no description yet, and the upload button is offered
    // instead.
    if (arquivo.isEmpty()) {
        Img_Upload->show();
        WB_Descricao->clear();
        return;
    }
    WB_Descricao->setHtml(LeArquivoTexto(arquivo));
    Img_Upload->hide();
}

void TFRelatorioGeral::abreParametros(const RelatorioGeral& relatorio)
{
    Qry_Parametros->close();
    const QString tabela = PreparaParametrosRelatorio(*FDMDataBase->ADODatabase, relatorio, SessaoWeb);
    // A table name cannot be a bound parameter, so it goes into the text; the pg_temp prefix keeps
    // a permanent table of the same name from being read.
    Qry_Parametros->setSql(QStringLiteral("select * from pg_temp.%1").arg(tabela));
    Qry_Parametros->open();
    Qry_Parametros->edit();
}

void TFRelatorioGeral::Img_UploadClick()
{
    const RelatorioGeral* relatorio = RelatorioAtual();
    if (!relatorio)
        return;
    const QString arquivo = korv::ui::DialogHost::openFileName(
        this, QString(), QString(), QStringLiteral("Arquivos de Html (*.Html *.html *.htm);;Arquivos de Texto (*.txt);;Todos os Arquivos (*)"));
    if (arquivo.isEmpty())
        return;
    // Copied because the listing below replaces m_relatorios, after which relatorio points at a
    // freed element.
    const int id = relatorio->id;
    try {
        GravaDescricaoRelatorio(id, arquivo);
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(this, erro.userMessage(), MB_ICONERROR);
        return;
    }
    // The listing goes back to the first row, so the report is looked for again by id; its row may
    // have changed.
    ListaRelatoriosGerais(Edt_Filtro->text());
    for (int i = 0; i < LB_Relatorios->count(); ++i) {
        if (LB_Relatorios->item(i)->data(Qt::UserRole).toInt() == id)
            LB_Relatorios->setCurrentRow(i);
    }
}

QString TFRelatorioGeral::ExecutarClick()
{
    const RelatorioGeral* relatorio = RelatorioAtual();
    if (!relatorio || !Qry_Parametros->isActive())
        return {};
    // The row is normally still in edit since abreParametros; posting settles the typed values
    // before ParametrosDoDataset reads them.
    if (Qry_Parametros->state() != korv::db::DatasetState::Browse)
        Qry_Parametros->post();
    // Disabled for the length of the run, so that a second click does not start the report again.
    Btn_Executar->setEnabled(false);
    QString arquivo;
    ExecutaAcao(this, [&] { arquivo = ExecutaRelatorioGeral(this, *relatorio, ParametrosDoDataset(*Qry_Parametros)); });
    Btn_Executar->setEnabled(true);
    // Back to edit, so that the values can be changed for another run.
    if (Qry_Parametros->isActive())
        Qry_Parametros->edit();
    return arquivo;
}
