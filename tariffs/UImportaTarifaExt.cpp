/*
 * Imports a freight workbook whose columns the clerk links to system columns by drag and drop.
 * Setting the ArquivoImportacao property starts the flow: a preview decides the layout, a matrix
 * sheet is converted first, and both column lists are filled. The links in m_ligacoes are the
 * shared state: dropping and removing change them, DesenhaLigacoes shows them, and Btn_EnviarClick
 * uses them to turn each sheet row into JSON parameters. Sheet reading and conversion are handed
 * to runOffUiThread, while rows reach the database in batches after the whole sheet has been read.
 */
#include "tariffs/UImportaTarifaExt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QDynamicPropertyChangeEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <libpq-fe.h>
#include <optional>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "forms/UFuncoesTela.h"
#include "forms/Umensagem.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/office/MatrizFrete.h"
#include "platform/office/Planilha.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/Progress.h"
#include "tariffs/UPreviewImportaTarifa.h"

namespace importa_tarifa_dinamica {

// Rows sent to the database at a time.
constexpr int kLinhasPorLote = 500;

// The kinds of the list: where their models and validities are read (fixed per kind).
struct TipoDinamico {
    const char* nome;
    const char* modelos;
    const char* vigencias;
};
// The order matters: an entry's position is its index in cbTipo, the value behind kFracionada and
// kAwbGeral, and the tipo_tarifa sent to the database. A new kind belongs at the end, or those
// constants must move with it.
const TipoDinamico kTiposDinamicos[] = {
    {"Aérea", "dbo.taraereamod", "tarifario.taraereavigencia"},
    {"Expressa", "dbo.tarexpressamod", "tarifario.tarexpressavigencia"},
    {"Fracionada", "dbo.tarcorreiomod", "tarifario.tarcorreiovigencia"},
    {"Rodoviária", "dbo.tarrodmod", "tarifario.tarrodvigencia"},
    {"AWB Geral", "dbo.view_tarawb_importa_tarifa_dinamica", "dbo.view_tarawb_importa_tarifa_dinamica"},
};
constexpr int kAwbGeral = 4;
constexpr int kFracionada = 2;

QString textoCelula(const korv::office::Planilha& planilha, int linha, int coluna)
{
    return planilha.celula(linha, coluna).comoTexto().trimmed();
}

// The header row (from 0): the first of rows 1 to 30 whose column A reads "ORIGEM" or "DESTINO".
std::optional<int> linhaCabecalho(const korv::office::Planilha& planilha)
{
    for (int linha = 0; linha < 30 && linha < planilha.linhas(); ++linha) {
        const QString texto = textoCelula(planilha, linha, 0).toUpper();
        if (texto == QLatin1String("ORIGEM") || texto == QLatin1String("DESTINO"))
            return linha;
    }
    // Without a header row Abre lists no sheet columns, and the import starts from the first row
    // of the sheet.
    return std::nullopt;
}

// Any text outside this list is false, so "N", "0", an empty text and a misspelled word all mean
// no.
bool verdadeiro(const QString& texto)
{
    const QString t = texto.trimmed().toUpper();
    return t == QLatin1String("1") || t == QLatin1String("S") || t == QLatin1String("SIM") || t == QLatin1String("TRUE") ||
           t == QLatin1String("VERDADEIRO");
}

// A missing key, a null, "0" and "0,00" all count as zero, while text that is no number does not.
// The numbers of a row are stored as text in the JSON, which is why toString is enough here.
bool ehZero(const QJsonValue& valor)
{
    const auto numero = korv::office::NumeroPtBr(valor.toString());
    return valor.isNull() || valor.isUndefined() || (numero && *numero == 0);
}

}  // namespace importa_tarifa_dinamica
using namespace importa_tarifa_dinamica;

TFImportaTarifaDinamica::TFImportaTarifaDinamica(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FImportaTarifaDinamica"));
    setWindowTitle(QStringLiteral("Importação de Tarifas"));
    montaTela();
    RedirecionaConexaoTarifario(this);
}

void TFImportaTarifaDinamica::montaTela()
{
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    for (const TipoDinamico& tipo : kTiposDinamicos)
        cbTipo->addItem(QString::fromUtf8(tipo.nome));
    Edt_Grupo = new QLineEdit(this);
    Edt_Grupo->setObjectName(QStringLiteral("Edt_Grupo"));
    // Read-only because the code is set by Abre or by the search; both use setText, whose
    // textChanged signal reloads the models.
    Edt_Grupo->setReadOnly(true);
    Edt_Grupo->setMaximumWidth(60);
    SB_PesqGrupoAerea = new QToolButton(this);
    SB_PesqGrupoAerea->setObjectName(QStringLiteral("SB_PesqGrupoAerea"));
    SB_PesqGrupoAerea->setText(QStringLiteral("..."));
    CbModelo = new QComboBox(this);
    CbModelo->setObjectName(QStringLiteral("CbModelo"));
    CbModelo->setMinimumWidth(220);
    CBVigencia = new QComboBox(this);
    CBVigencia->setObjectName(QStringLiteral("CBVigencia"));
    ckAplicaOrigDest = new QCheckBox(QStringLiteral("Aplica origem/destino"), this);
    ckAplicaOrigDest->setObjectName(QStringLiteral("ckAplicaOrigDest"));
    Btn_Enviar = new QPushButton(QStringLiteral("&Aplicar"), this);
    Btn_Enviar->setObjectName(QStringLiteral("Btn_Enviar"));

    Panel10 = new QGroupBox(QStringLiteral("Pesos"), this);
    Panel10->setObjectName(QStringLiteral("Panel10"));
    // These two values, 0 and 1 unless changed, are the weights for rows whose sheet brings no
    // upper weight or a zero one.
    Edit1 = new QLineEdit(QStringLiteral("0"), Panel10);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(QStringLiteral("1"), Panel10);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    auto* pesos = new QHBoxLayout(Panel10);
    pesos->addWidget(new QLabel(QStringLiteral("De"), Panel10));
    pesos->addWidget(Edit1);
    pesos->addWidget(new QLabel(QStringLiteral("Até"), Panel10));
    pesos->addWidget(Edit2);

    PanelMapeamento = new QWidget(this);
    PanelMapeamento->setObjectName(QStringLiteral("PanelMapeamento"));
    auto criaLista = [this](const char* nome) {
        auto* lista = new QListWidget(PanelMapeamento);
        lista->setObjectName(QLatin1String(nome));
        return lista;
    };
    ListBoxPlanilha = criaLista("ListBoxPlanilha");
    ListBoxSistema = criaLista("ListBoxSistema");
    ListBoxLigacoes = criaLista("ListBoxLigacoes");
    for (QListWidget* lista : {ListBoxPlanilha, ListBoxSistema}) {
        lista->setDragEnabled(true);
        lista->setAcceptDrops(true);
        lista->setDragDropMode(QAbstractItemView::DragDrop);
        // Copying keeps the dragged item in its own list; with a move the source list would lose
        // the column.
        lista->setDefaultDropAction(Qt::CopyAction);
        // Two filters are needed: drag and drop events arrive at the viewport, key events at the
        // list itself.
        lista->viewport()->installEventFilter(this);
        lista->installEventFilter(this);
        // Both signals are needed to know the dragged text: pressing the item that is already
        // current changes no row, and moving with the arrow keys presses no item.
        connect(lista, &QListWidget::itemPressed, this, [this, lista] { ListBoxPlanilhaClick(lista); });
        connect(lista, &QListWidget::currentRowChanged, this, [this, lista] { ListBoxPlanilhaClick(lista); });
    }
    Image = new QLabel(PanelMapeamento);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setMinimumWidth(120);
    // The picture follows the room it is given, not the other way round.
    Image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    BitBtn2 = new QPushButton(QStringLiteral("Remover"), PanelMapeamento);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto caixa = [this](const QString& titulo, QWidget* conteudo, QWidget* extra = nullptr) {
        auto* grupo = new QGroupBox(titulo, PanelMapeamento);
        auto* layout = new QVBoxLayout(grupo);
        layout->addWidget(conteudo, 1);
        if (extra)
            layout->addWidget(extra);
        return grupo;
    };
    auto* divisor = new QSplitter(PanelMapeamento);
    divisor->setObjectName(QStringLiteral("Splitter2"));
    divisor->addWidget(caixa(QStringLiteral("Colunas da planilha"), ListBoxPlanilha));
    divisor->addWidget(Image);
    divisor->addWidget(caixa(QStringLiteral("Colunas do sistema"), ListBoxSistema));
    divisor->addWidget(caixa(QStringLiteral("Campos"), ListBoxLigacoes, BitBtn2));
    auto* layoutMapa = new QVBoxLayout(PanelMapeamento);
    layoutMapa->setContentsMargins(0, 0, 0, 0);
    layoutMapa->addWidget(divisor);

    PanelProgress = new QGroupBox(QStringLiteral("Verificando a quantidade de linhas..."), this);
    PanelProgress->setObjectName(QStringLiteral("PanelProgress"));
    ProgressBar = new QProgressBar(PanelProgress);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    (new QVBoxLayout(PanelProgress))->addWidget(ProgressBar);
    PanelProgress->hide();

    auto* topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("Tarifa"), this), 0, 0);
    topo->addWidget(cbTipo, 1, 0);
    topo->addWidget(new QLabel(QStringLiteral("Grupo"), this), 0, 1);
    auto* grupo = new QHBoxLayout;
    grupo->addWidget(Edt_Grupo);
    grupo->addWidget(SB_PesqGrupoAerea);
    topo->addLayout(grupo, 1, 1);
    topo->addWidget(new QLabel(QStringLiteral("Modelo"), this), 0, 2);
    topo->addWidget(CbModelo, 1, 2);
    topo->addWidget(new QLabel(QStringLiteral("Vigência"), this), 0, 3);
    topo->addWidget(CBVigencia, 1, 3);
    topo->addWidget(ckAplicaOrigDest, 1, 4);
    topo->addWidget(Panel10, 0, 5, 2, 1);
    topo->addWidget(Btn_Enviar, 1, 6);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(PanelProgress);
    layout->addWidget(PanelMapeamento, 1);
    resize(980, 560);

    // currentIndexChanged also fires when code sets the index, so the choice made by Abre loads
    // the models just as the clerk's choice does.
    connect(cbTipo, &QComboBox::currentIndexChanged, this, [this] {
        ExecutaAcao(this, [this] {
            Edt_GrupoChange();
            cbTipoExit();
        });
    });
    connect(Edt_Grupo, &QLineEdit::textChanged, this, [this] { ExecutaAcao(this, [this] { Edt_GrupoChange(); }); });
    // activated stays silent when code sets the index; Edt_GrupoChange therefore calls
    // CbModeloChange itself after choosing the first model.
    connect(CbModelo, &QComboBox::activated, this, [this] { ExecutaAcao(this, [this] { CbModeloChange(); }); });
    // Moving the divider changes the picture's width, so the lines have to be drawn again to reach
    // both sides.
    connect(divisor, &QSplitter::splitterMoved, this, [this] { DesenhaLigacoes(); });
    AoClicar(SB_PesqGrupoAerea, this, [this] { SB_PesqGrupoAereaClick(); });
    AoClicar(BitBtn2, this, [this] { BitBtn2Click(); });
    AoClicar(Btn_Enviar, this, [this] { Btn_EnviarClick(); });
}

// The menu entry names the workbook after creating the screen.
bool TFImportaTarifaDinamica::event(QEvent* evento)
{
    if (evento->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(evento)->propertyName() == "ArquivoImportacao") {
        const QString arquivo = property("ArquivoImportacao").toString();
        ExecutaAcao(this, [this, arquivo] { Abre(arquivo); });
    }
    return korv::ui::Form::event(evento);
}

void TFImportaTarifaDinamica::Abre(const QString& arquivo)
{
    m_arquivo = arquivo;
    {
        // The dialog lives in this block and is gone before the long work starts; only the chosen
        // layout number is kept. Below, 1 means a matrix to convert and 2 the AWB layout.
        TFormPreview preview(this);
        korv::ui::DialogHost::exec(preview);
        m_preview = preview.Modelo();
    }
    // When these values change, the signals connected in montaTela reload models and validities.
    // The kind is set first, so the group's reload already reads the right table. The AWB layout
    // starts with an empty code, as its code is a carrier and not the client group.
    cbTipo->setCurrentIndex(m_preview == 2 ? kAwbGeral : 0);
    Edt_Grupo->setText(m_preview == 2 ? QString() : SiglaGrupoEmpresa.trimmed().toUpper());
    if (m_preview == 1) {
        korv::office::ConversaoMatriz conversao;
        QMainWindow* principal = JanelaPrincipal();
        QProgressBar* barra = nullptr;
        if (principal) {
            barra = new QProgressBar(principal->statusBar());
            barra->setObjectName(QStringLiteral("ProgressoConversao"));
            principal->statusBar()->addWidget(barra, 1);
        }
        // The conversion callback writes these while the progress callback reads them, possibly on
        // another thread, hence the atomics. The lambdas hold references to locals of this method,
        // so the call must not return before the conversion has ended.
        std::atomic<int> atual{0}, maximo{1};
        const QString pasta = PastaSistema();
        korv::ui::runOffUiThread(
            [&] {
                conversao = korv::office::ConverteMatrizFrete(m_arquivo, pasta, QDateTime::currentDateTime(),
                                                              [&](int coluna, int colunas) {
                                                                  atual = coluna;
                                                                  // A maximum of 0 would turn the bar into a busy
                                                                  // indicator without a percentage, so it is kept at 1
                                                                  // or more.
                                                                  maximo = std::max(colunas, 1);
                                                              });
            },
            [&] {
                if (barra) {
                    barra->setMaximum(maximo);
                    barra->setValue(atual);
                }
            });
        delete barra;
        if (!conversao.erro.isEmpty())
            MensagemSistema(this,
                            QStringLiteral("Não foi possivel encontrar as colunas para encontrar os dados:\n") +
                                conversao.erro + QStringLiteral("\n\nPlanilha fora do padrão! Operação abortada!"),
                            MB_OK | MB_ICONWARNING);
        // From here on the converted workbook is the one read, both for the headers and for the
        // import. An empty path skips the reading below and leaves the sheet list empty.
        m_arquivo = conversao.caminho;
        // A converted matrix is taken as "Expressa", the entry at index 1.
        cbTipo->setCurrentIndex(1);
    }
    ListBoxPlanilha->clear();
    if (!m_arquivo.isEmpty()) {
        const korv::office::Planilha planilha = lePlanilha();
        // Headers are listed from column A up to the first blank one, so ORIGEM, DESTINO, blank,
        // PESO lists two. An item's row in the list is therefore its column number in the sheet,
        // which Btn_EnviarClick relies on; sorting or filtering this list would read wrong cells.
        if (const auto cabecalho = linhaCabecalho(planilha))
            for (int coluna = 0; !textoCelula(planilha, *cabecalho, coluna).isEmpty(); ++coluna)
                ListBoxPlanilha->addItem(textoCelula(planilha, *cabecalho, coluna));
    }
    carregaCamposSistema();
    DesenhaLigacoes();
}

korv::office::Planilha TFImportaTarifaDinamica::lePlanilha()
{
    korv::office::Planilha planilha;
    // The worker gets its own copy of the path and does not read the member from another thread.
    const QString arquivo = m_arquivo;
    korv::ui::runOffUiThread([&] { planilha = korv::office::LePlanilha(arquivo); });
    return planilha;
}

void TFImportaTarifaDinamica::carregaCamposSistema()
{
    ListBoxSistema->clear();
    // These names serve three purposes: the text shown, the key in m_ligacoes and, with "@" in
    // front, the name of a procedure parameter. A name without such a parameter stops the import.
    const auto campos = ExecutaSql(QStringLiteral("select nome_campo from dbo.tarimporta_config_campos "
                                                  "where id_importacao = :id order by seq"),
                                   {m_preview == 2 ? 2 : 1});
    for (campos->first(); !campos->eof(); campos->next())
        ListBoxSistema->addItem(campos->fieldByName(QStringLiteral("NOME_CAMPO")).asString().trimmed());
}

bool TFImportaTarifaDinamica::awb() const
{
    return cbTipo->currentIndex() == kAwbGeral;
}

void TFImportaTarifaDinamica::cbTipoExit()
{
    Panel10->setVisible(!awb());
}

// A change of kind or group: the models of that group, the first one chosen with its validities.
void TFImportaTarifaDinamica::Edt_GrupoChange()
{
    // CbModelo and m_sequencias run in parallel, the position in one giving the number in the
    // other. They are cleared and filled together; adding an item to just one would send another
    // model's number.
    CbModelo->clear();
    CBVigencia->clear();
    m_sequencias.clear();
    const int tipo = cbTipo->currentIndex();
    if (tipo < 0)
        return;
    // The table name comes from the fixed list and the group is a bound value. Selecting sequencia
    // is also required for ordering by it under distinct.
    const auto modelos = ExecutaSql(QStringLiteral("select distinct descricao_modelo, sequencia from %1 "
                                                   "where sig_grupocliente = :g order by sequencia")
                                        .arg(QLatin1String(kTiposDinamicos[tipo].modelos)),
                                    {Edt_Grupo->text().trimmed()});
    for (modelos->first(); !modelos->eof(); modelos->next()) {
        CbModelo->addItem(modelos->fieldByName(QStringLiteral("DESCRICAO_MODELO")).asString().trimmed());
        m_sequencias.push_back(int(modelos->fieldByName(QStringLiteral("SEQUENCIA")).asInteger()));
    }
    if (!m_sequencias.empty()) {
        // Setting the index does not emit activated, so the validities of the first model are
        // loaded by the explicit call.
        CbModelo->setCurrentIndex(0);
        CbModeloChange();
    }
}

void TFImportaTarifaDinamica::CbModeloChange()
{
    CBVigencia->clear();
    const int tipo = cbTipo->currentIndex();
    const int modelo = CbModelo->currentIndex();
    // Covers an empty combo, whose index is -1, as well as an index without a model number behind
    // it.
    if (tipo < 0 || modelo < 0 || modelo >= int(m_sequencias.size()))
        return;
    const auto vigencias = ExecutaSql(QStringLiteral("select distinct vigencia from %1 "
                                                     "where sig_grupocliente = :g and seq_modelo = :s order by vigencia")
                                          .arg(QLatin1String(kTiposDinamicos[tipo].vigencias)),
                                      {Edt_Grupo->text().trimmed(), m_sequencias[modelo]});
    // The text format must stay the one Btn_EnviarClick parses, or no validity would be accepted.
    for (vigencias->first(); !vigencias->eof(); vigencias->next())
        CBVigencia->addItem(vigencias->fieldByName(QStringLiteral("VIGENCIA")).asDateTime().date().toString(
            QStringLiteral("dd/MM/yyyy")));
    if (CBVigencia->count())
        CBVigencia->setCurrentIndex(0);
}

void TFImportaTarifaDinamica::SB_PesqGrupoAereaClick()
{
    CursorEspera espera;
    // The same field holds a carrier code for the AWB kind and a client group code for the others;
    // Btn_EnviarClick sends it under a different key in each case.
    const QString sigla = AbrePesquisa(awb() ? QStringLiteral("TFPesqSimplesTransportadora")
                                             : QStringLiteral("TFPesqSimplesGrupoCliente"));
    // textChanged reloads the models, so no further call is needed; an unchanged code emits
    // nothing and keeps the current choice.
    Edt_Grupo->setText(sigla.trimmed().toUpper());
}

void TFImportaTarifaDinamica::ListBoxPlanilhaClick(QListWidget* lista)
{
    if (QListWidgetItem* item = lista->currentItem())
        m_arrastado = item->text();
}

void TFImportaTarifaDinamica::ListBoxPlanilhaDragDrop(QListWidget* alvo, const QPoint& ponto)
{
    QListWidgetItem* item = alvo->itemAt(ponto);
    if (!item || m_arrastado.isEmpty())
        return;
    // The pair is kept as sheet column, then system column, whichever way the drag went: PESO
    // dropped on peso_ate and peso_ate dropped on PESO both give (PESO, peso_ate).
    const QString planilha = alvo == ListBoxPlanilha ? item->text() : m_arrastado;
    const QString sistema = alvo == ListBoxPlanilha ? m_arrastado : item->text();
    // A system column accepts one source, as a second would compete for the same parameter. A
    // sheet column may feed several system columns, so it is not tested.
    for (const auto& ligacao : m_ligacoes)
        if (ligacao.second == sistema) {
            MensagemSistema(this, QStringLiteral("Já existe origem mapeada para esse destino!"), MB_OK | MB_ICONWARNING);
            return;
        }
    m_ligacoes.emplace_back(planilha, sistema);
    DesenhaLigacoes();
}

void TFImportaTarifaDinamica::BitBtn2Click()
{
    // DesenhaLigacoes adds one text per link in the same order, so the selected row is also the
    // position in m_ligacoes.
    const int linha = ListBoxLigacoes->currentRow();
    if (linha < 0 || linha >= int(m_ligacoes.size()))
        return;
    m_ligacoes.erase(m_ligacoes.begin() + linha);
    DesenhaLigacoes();
    // The list was rebuilt and lost its selection; choosing the first row lets the clerk press the
    // button again at once.
    if (ListBoxLigacoes->count())
        ListBoxLigacoes->setCurrentRow(0);
}

void TFImportaTarifaDinamica::DesenhaLigacoes()
{
    ListBoxLigacoes->clear();
    // A hidden or collapsed label can have no size, and a painter cannot work on an empty pixmap,
    // so each side is at least 1.
    QPixmap desenho(std::max(Image->width(), 1), std::max(Image->height(), 1));
    desenho.fill(Qt::white);
    QPainter pintor(&desenho);
    pintor.setRenderHint(QPainter::Antialiasing);
    // Gives the height of an item inside the picture. The centre is mapped from the list's
    // viewport to the picture's parent, then the picture's own top is subtracted: a centre at 85
    // with the picture at 10 gives 75. A text missing from the list gives -100, which puts that
    // end above the visible area.
    auto nivel = [this](QListWidget* lista, const QString& texto) {
        const auto itens = lista->findItems(texto, Qt::MatchExactly);
        if (itens.isEmpty())
            return -100;
        const QRect area = lista->visualItemRect(itens.first());
        return lista->viewport()->mapTo(Image->parentWidget(), area.center()).y() - Image->y();
    };
    for (const auto& [planilha, sistema] : m_ligacoes) {
        auto* gerador = QRandomGenerator::global();
        // Each component stays between 0 and 149, dark enough to show on white. Colours are drawn
        // anew at each repaint, so a link does not keep its colour.
        pintor.setPen(QPen(QColor(gerador->bounded(150), gerador->bounded(150), gerador->bounded(150)), 2));
        // The margins of 3 and 4 pixels leave room for the circles of radius 3 at both edges.
        const QPoint de(3, nivel(ListBoxPlanilha, planilha));
        const QPoint ate(desenho.width() - 4, nivel(ListBoxSistema, sistema));
        pintor.drawEllipse(de, 3, 3);
        pintor.drawLine(de, ate);
        pintor.drawEllipse(ate, 3, 3);
        ListBoxLigacoes->addItem(QStringLiteral("[") + planilha + QStringLiteral("] -> [") + sistema + QStringLiteral("]"));
    }
    // The painter must let go of the pixmap before the label takes its copy.
    pintor.end();
    Image->setPixmap(desenho);
}

void TFImportaTarifaDinamica::resizeEvent(QResizeEvent* evento)
{
    korv::ui::Form::resizeEvent(evento);
    DesenhaLigacoes();
}

bool TFImportaTarifaDinamica::eventFilter(QObject* objeto, QEvent* evento)
{
    QListWidget* lista = objeto == ListBoxPlanilha->viewport()   ? ListBoxPlanilha
                         : objeto == ListBoxSistema->viewport() ? ListBoxSistema
                                                                : nullptr;
    // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. Returning true keeps
    // the list's own drag handling from deciding otherwise.
    if (lista && (evento->type() == QEvent::DragEnter || evento->type() == QEvent::DragMove)) {
        ListBoxSistemaDragOver(static_cast<QDragMoveEvent*>(evento));
        return true;
    }
    if (lista && evento->type() == QEvent::Drop) {
        auto* soltura = static_cast<QDropEvent*>(evento);
        ExecutaAcao(this, [this, lista, soltura] { ListBoxPlanilhaDragDrop(lista, soltura->position().toPoint()); });
        // The drop has become a link, so no item may be copied into the list. Reporting
        // IgnoreAction tells the source that nothing was moved, and returning true keeps the list
        // from inserting the text itself.
        soltura->setDropAction(Qt::IgnoreAction);
        soltura->accept();
        return true;
    }
    // Keys can scroll the list and shift its items, so the lines are redrawn; the event still goes
    // on to the list.
    if (objeto == ListBoxPlanilha && evento->type() == QEvent::KeyRelease)
        ListBoxPlanilhaKeyUp();
    return korv::ui::Form::eventFilter(objeto, evento);
}

// A drag is taken over either list when it comes from one of the two.
void TFImportaTarifaDinamica::ListBoxSistemaDragOver(QDragMoveEvent* arraste)
{
    // A drag from another application has a null source and is ignored.
    if (arraste->source() == ListBoxPlanilha || arraste->source() == ListBoxSistema)
        arraste->acceptProposedAction();
    else
        arraste->ignore();
}

void TFImportaTarifaDinamica::ListBoxPlanilhaKeyUp()
{
    DesenhaLigacoes();
}

void TFImportaTarifaDinamica::habilitaImportacao(bool habilitado)
{
    for (QWidget* controle : std::initializer_list<QWidget*>{Btn_Enviar, cbTipo, BitBtn2, Panel10, PanelMapeamento})
        controle->setEnabled(habilitado);
}

// Every sheet row from the first under the header is one call of the kind's procedure, each
// starting from empty parameters; they go to the database a batch at a time and the refused
// ones come back with their reasons.
void TFImportaTarifaDinamica::Btn_EnviarClick()
{
    const QDate vigencia = QDate::fromString(CBVigencia->currentText().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (CBVigencia->count() == 0 || !vigencia.isValid()) {
        MensagemSistema(this, QStringLiteral("Nenhuma vigencia selecionada!\n\nOperação cancelada!"), MB_OK | MB_ICONWARNING);
        return;
    }
    const bool ehAwb = awb();
    korv::db::StoredProc procedimento(FDMDataBase->ADODatabase, ehAwb ? QStringLiteral("STORED_IMPORTA_TARIFA_PLANILHA_AWB")
                                                                     : QStringLiteral("STORED_IMPORTA_TARIFA_PLANILHA"));
    procedimento.setObjectName(ehAwb ? QStringLiteral("STORED_IMPORTA_TARIFA_PLANILHA_AWB")
                                     : QStringLiteral("STORED_IMPORTA_TARIFA_PLANILHA_ND"));
    RedirecionaStored(procedimento);
    // Checked before any row is read, so that the row loop can dereference findParam for each
    // system column. One unknown name cancels the whole import with nothing sent.
    for (int i = 0; i < ListBoxSistema->count(); ++i)
        if (!procedimento.findParam(QLatin1Char('@') + ListBoxSistema->item(i)->text())) {
            MensagemSistema(this,
                            QStringLiteral("O campo %1 não é um parâmetro da importação.\n\nOperação cancelada!")
                                .arg(ListBoxSistema->item(i)->text()),
                            MB_OK | MB_ICONWARNING);
            return;
        }
    habilitaImportacao(false);
    PanelProgress->show();
    DesenhaLigacoes();
    // The destructor restores the screen on every way out from here: the normal end, the early
    // return inside the loop and an exception.
    struct Reabilita {
        TFImportaTarifaDinamica* tela;
        ~Reabilita()
        {
            tela->PanelProgress->hide();
            tela->habilitaImportacao(true);
            tela->DesenhaLigacoes();
        }
    } reabilita{this};

    const korv::office::Planilha planilha = m_arquivo.isEmpty() ? korv::office::Planilha() : lePlanilha();
    const auto cabecalho = linhaCabecalho(planilha);
    int primeira = cabecalho ? *cabecalho + 1 : 0;
    int ultima = primeira;
    // This count only sizes the progress bar; the loop below has its own stopping rule and does
    // not use it.
    while (ultima < planilha.linhas() && !textoCelula(planilha, ultima, 0).isEmpty())
        ++ultima;
    // One blank row between the header and the data is tolerated: with the header at index 4 and
    // row 5 blank in column A, reading starts at 6.
    if (primeira < planilha.linhas() && textoCelula(planilha, primeira, 0).isEmpty())
        ++primeira;
    ProgressBar->setMaximum(std::max(ultima, 1));

    // For AWB both names are the same key, so the two steps of the weight fallback below act on a
    // single value.
    const QString pesoDe = ehAwb ? QStringLiteral("tx_ate25") : QStringLiteral("peso_de");
    const QString pesoAte = ehAwb ? QStringLiteral("tx_ate25") : QStringLiteral("peso_ate");
    QStringList recusas;
    QJsonArray linhas;
    for (int linha = primeira; linha < planilha.linhas(); ++linha) {
        QJsonObject parametros;
        bool leuAlgo = false;
        bool vazia = false;
        QString recusa;
        for (int i = 0; i < ListBoxSistema->count() && !vazia; ++i) {
            const QString sistema = ListBoxSistema->item(i)->text();
            const korv::db::Param& parametro = *procedimento.findParam(QLatin1Char('@') + sistema);
            // An unlinked column starts as "0": a number is sent as zero and a boolean as false,
            // while dates and texts are left out further down.
            QString valor = QStringLiteral("0");
            bool ligada = false;
            for (const auto& [colunaPlanilha, colunaSistema] : m_ligacoes) {
                if (colunaSistema != sistema)
                    continue;
                ligada = true;
                const auto itens = ListBoxPlanilha->findItems(colunaPlanilha, Qt::MatchExactly);
                // The list row is the sheet column, as filled by Abre. A link to a header this
                // sheet does not have gives -1 and is treated like a blank cell.
                const int coluna = itens.isEmpty() ? -1 : ListBoxPlanilha->row(itens.first());
                valor = coluna < 0 ? QString() : textoCelula(planilha, linha, coluna);
                if (valor.isEmpty())
                    vazia = true;
                else
                    leuAlgo = true;
            }
            if (vazia)
                break;
            const QString chave = sistema.toLower();
            using korv::db::FieldType;
            // A text column without a link is not sent: its "0" would be a code (a localization,
            // a vehicle class, a fixed-value switch) that no row means.
            const bool numeroOuData = parametro.dataType != FieldType::String && parametro.dataType != FieldType::Memo &&
                                      parametro.dataType != FieldType::Unknown;
            if (!ligada && !numeroOuData)
                continue;
            switch (parametro.dataType) {
            case FieldType::Date:
            case FieldType::DateTime:
                // The "0" of an unlinked date is no date, so its key stays absent.
                if (valor != QLatin1String("0"))
                    parametros[chave] = QDate::fromString(valor, QStringLiteral("d/M/yyyy")).toString(Qt::ISODate);
                break;
            case FieldType::Boolean:
                parametros[chave] = verdadeiro(valor);
                break;
            case FieldType::Currency:
            case FieldType::Float:
            case FieldType::Integer:
            case FieldType::SmallInt:
            case FieldType::LargeInt:
                // Only the first bad number of a row is reported, with the row as the clerk sees
                // it: index 6 is reported as row 7.
                if (const auto numero = korv::office::NumeroPtBrTexto(valor))
                    parametros[chave] = *numero;
                else if (recusa.isEmpty())
                    recusa = QStringLiteral("Linha %1: o valor \"%2\" de %3 não é um número.").arg(linha + 1).arg(valor, sistema);
                break;
            default:
                // Text is cut to the declared size of the parameter; a size of 0 means none is
                // declared and the text goes whole.
                parametros[chave] = parametro.size > 0 ? valor.left(parametro.size) : valor;
            }
        }
        // A row that yields no linked text before a blank cell ends the loop, not just that row,
        // so rows below it are not read. Without any link this happens at the first row and
        // nothing is imported.
        if (!leuAlgo)
            break;
        if (!recusa.isEmpty()) {
            recusas << recusa;
            // A row refused here is left out of the batches, but the rows after it are still read.
            continue;
        }
        if (cbTipo->currentIndex() == kFracionada && parametros.value(QStringLiteral("localizacao")).toString().trimmed().isEmpty()) {
            MensagemSistema(this,
                            QStringLiteral("Na importação de planilhas de tarifas do tipo \"Correio\", é obrigatório que "
                                           "possua uma coluna para preenchimento do campo \"localização\".\n"
                                           "Operação cancelada!"),
                            MB_OK | MB_ICONWARNING);
            // Batches are sent after this loop, so leaving here means no row of the sheet has
            // reached the database, not even the good ones above.
            return;
        }
        // With the fields at 0 and 1, a row without an upper weight gets peso_de "0" and peso_ate
        // "1". For AWB the single key first takes "0", is still zero and then takes "1"; with 5 in
        // the first field it would keep "5". A row with its own upper weight is left as it is.
        if (ehZero(parametros.value(pesoAte))) {
            parametros[pesoDe] = korv::office::NumeroPtBrTexto(Edit1->text()).value_or(QStringLiteral("0"));
            if (ehZero(parametros.value(pesoAte)))
                parametros[pesoAte] = korv::office::NumeroPtBrTexto(Edit2->text()).value_or(QStringLiteral("0"));
        }
        if (ehAwb) {
            parametros[QStringLiteral("sig_transportadora")] = Edt_Grupo->text().trimmed();
        } else {
            parametros[QStringLiteral("sig_grupocliente")] = Edt_Grupo->text().trimmed();
            // The combo shows only the description; the model's number comes from the parallel
            // list at the same position.
            parametros[QStringLiteral("seq_modelo")] = m_sequencias.at(CbModelo->currentIndex());
            parametros[QStringLiteral("aplica_origem_destino")] = ckAplicaOrigDest->isChecked();
        }
        parametros[QStringLiteral("vigencia")] = vigencia.toString(Qt::ISODate);
        parametros[QStringLiteral("tipo_tarifa")] = QString::number(cbTipo->currentIndex());
        // The sheet's row number, counted from 1, travels with the parameters so that a refusal
        // from the database names the row the clerk sees.
        linhas.append(QJsonObject{{QStringLiteral("linha"), linha + 1}, {QStringLiteral("parametros"), parametros}});
    }

    int importadas = 0;
    // For 1200 rows the batches hold 500, 500 and 200; with no rows the loop does not run and the
    // final message reports zero imported.
    for (qsizetype inicio = 0; inicio < linhas.size(); inicio += kLinhasPorLote) {
        QJsonArray lote;
        for (qsizetype i = inicio; i < std::min<qsizetype>(inicio + kLinhasPorLote, linhas.size()); ++i)
            lote.append(linhas.at(i));
        // One request a batch: the statement goes with its values, no description first.
        const auto respostas = procedimento.connection()->run(
            QStringLiteral("select linha, erro from dbo.stored_importa_tarifa_planilha_lote(:awb, cast(:linhas as jsonb))"),
            {ehAwb, QString::fromUtf8(QJsonDocument(lote).toJson(QJsonDocument::Compact))});
        // The query answers one row per refused line, so a batch of 500 with 3 answers adds 497 to
        // the imported count. The values are copied into QStrings while the result still owns
        // their memory.
        const int recusadas = PQntuples(respostas.get());
        importadas += int(lote.size()) - recusadas;
        for (int i = 0; i < recusadas; ++i)
            recusas << QStringLiteral("Linha %1: %2")
                           .arg(QString::fromUtf8(PQgetvalue(respostas.get(), i, 0)),
                                QString::fromUtf8(PQgetvalue(respostas.get(), i, 1)));
        // The first data row is added because the bar's maximum is a sheet position and not a
        // number of rows sent.
        ProgressBar->setValue(int(std::min<qsizetype>(inicio + kLinhasPorLote, linhas.size())) + primeira);
    }
    if (!recusas.isEmpty()) {
        auto* janela = new TFmensagem;
        // The window is not modal and stays open beside the final message, so it frees itself when
        // closed. It lists the rows refused while reading first, then those the database refused.
        janela->setAttribute(Qt::WA_DeleteOnClose);
        janela->setWindowTitle(QStringLiteral("Importação de Tarifas"));
        janela->Memo->setPlainText(recusas.join(QLatin1Char('\n')));
        janela->show();
    }
    MensagemSistema(this,
                    QStringLiteral("Processo Concluído!\n\nLinhas importadas: %1\nLinhas recusadas: %2")
                        .arg(importadas)
                        .arg(recusas.size()),
                    MB_OK | MB_ICONINFORMATION);
}
