/*
 * Shows a list of dispatch notes with their tax preview and converts the ticked ones into road or
 * air documents. TLotePreviewFiscal holds the items and runs the batch, calling back through hooks
 * for messages, progress, questions and the conversion itself. The tree is only a view of those
 * items, matched by position, so slots that change the items first read the ticks with leMarcas
 * and then redraw with mostraItens. During a run the global ListaPDFImpressao can point at a list
 * owned by this dialog, and must be cleared before that list dies. The house text print at the end
 * works apart from the batch.
 */
#include "documents/telas/URelPreviewFiscal.h"

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "documents/UTextoHouse.h"
#include "documents/telas/URelCtrc.h"
#include "documents/telas/URelHouse.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/report/UPortaImpressao.h"
#include "platform/ui/DialogHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The two images of the list: 0 already converted (or a failed preview), 1 still to convert.
QIcon ImagemPreview(bool jaConvertido)
{
    QPixmap imagem(12, 12);
    // A new QPixmap has undefined contents, so it is cleared before painting. The 10-pixel disc
    // starts at 1,1 of the 12-pixel square, leaving a one-pixel margin on each side for the
    // smoothed edge.
    imagem.fill(Qt::transparent);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setBrush(jaConvertido ? QColor(0, 128, 0) : QColor(200, 0, 0));
    pintor.setPen(Qt::NoPen);
    pintor.drawEllipse(1, 1, 10, 10);
    return QIcon(imagem);
}

}  // namespace

// montaTela must run first, because the hooks and connections use the widgets it creates. The
// hooks capture this, so they are valid only as long as the dialog, which owns the engine they are
// moved into.
TFRelPreviewFiscal::TFRelPreviewFiscal(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRelPreviewFiscal"));
    setWindowTitle(QStringLiteral("Preview"));
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela();

    GanchosLoteFiscal g;
    g.status = [this](const QString& texto) { status(texto); };
    g.progresso = [this](int percentual) { pgbar->setValue(percentual); };
    g.processaEventos = [] { QApplication::processEvents(); };
    g.mostraCancelar = [this](bool visivel) { pnCancelar->setVisible(visivel); };
    g.mensagem = [this](const QString& texto, bool erro) {
        MensagemSistema(this, texto, erro ? MB_ICONERROR : MB_ICONINFORMATION);
    };
    g.confirma = [this](const QString& pergunta) {
        return MensagemSistema(this, pergunta, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    g.pedeNumero = [this](const QString& prompt) {
        return korv::ui::DialogHost::inputText(this, QStringLiteral("Conversão de Documento Fiscal"), prompt);
    };
    g.converte = [this](int tipo, const PedidoConversaoFiscal& pedido) { ConverteNDLote(tipo, pedido); };
    // While the run owns the shared list, every DACTE and DANFE printed anywhere is collected.
    g.coletaPDFs = [this] {
        m_pdfs = std::make_unique<QStringList>();
        ListaPDFImpressao = m_pdfs.get();
    };
    g.imprimePDFs = [] { ImprimeListaPDF(); };
    g.descartaPDFs = [this] {
        // The global is cleared only while it still points at this dialog's list, so a list set by
        // someone else is left in place. This has to come before the reset that frees the list.
        if (ListaPDFImpressao == m_pdfs.get())
            ListaPDFImpressao = nullptr;
        m_pdfs.reset();
    };
    m_lote = std::make_unique<TLotePreviewFiscal>(*FDMDataBase->ADODatabase, std::move(g));

    AoClicar(Btn_Enviar, this, [this] { Btn_EnviarClick(); });
    connect(Sair, &QPushButton::clicked, this, &QDialog::reject);
    AoClicar(Button1, this, [this] { Button1Click(); });
    AoClicar(ckImpress, this, [this] { ckImpressClick(); });
    AoClicar(ckDacte, this, [this] { ckDacteClick(); });
    connect(Exportar1, &QAction::triggered, this, [this] { Exportar1Click(); });
    connect(ListView->header(), &QHeaderView::sectionClicked, this, [this](int coluna) { ListViewColumnClick(coluna); });
    ListView->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the menu position in viewport coordinates, so it is mapped from the
    // viewport; mapping from ListView itself would be off by the header's height.
    connect(ListView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& ponto) { PopupMenu->popup(ListView->viewport()->mapToGlobal(ponto)); });
}

TFRelPreviewFiscal::~TFRelPreviewFiscal()
{
    // m_pdfs is freed right after this body, so a global still pointing at it would dangle. The
    // first test keeps a dialog that holds no list from touching the global.
    if (m_pdfs && ListaPDFImpressao == m_pdfs.get())
        ListaPDFImpressao = nullptr;
}

void TFRelPreviewFiscal::montaTela()
{
    auto* raiz = new QVBoxLayout(this);
    ListView = new QTreeWidget(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setRootIsDecorated(false);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Column 0 carries the tick and the icon. The 13 titles after it must keep the order of the
    // item's colunas, since mostraItens fills them by index.
    ListView->setHeaderLabels({QStringLiteral("Converter"), QStringLiteral("Empresa"), QStringLiteral("ND"), QStringLiteral("CTR"),
                               QStringLiteral("Alíq"), QStringLiteral("Base"), QStringLiteral("Cálculo"), QStringLiteral("Valor"),
                               QStringLiteral("Comentário Fiscal"), QStringLiteral("Alíquota ISS"), QStringLiteral("Valor ISS"),
                               QStringLiteral("CFOP"), QStringLiteral("Decreto"), QStringLiteral("Docto")});
    ListView->header()->setSectionsClickable(true);
    raiz->addWidget(ListView, 1);

    auto* legendas = new QHBoxLayout;
    // The legend reuses ImagemPreview, so its colours follow those of the rows. The texts are
    // plain char literals with accents, hence fromUtf8 below.
    for (auto [convertido, texto] : {std::pair{false, "Não Convertido"}, std::pair{true, "Já Convertido"}}) {
        auto* imagem = new QLabel(this);
        imagem->setPixmap(ImagemPreview(convertido).pixmap(12, 12));
        legendas->addWidget(imagem);
        legendas->addWidget(new QLabel(QString::fromUtf8(texto), this));
    }
    legendas->addStretch();
    raiz->addLayout(legendas);

    auto* opcoes = new QHBoxLayout;
    ckMensagem = new QCheckBox(QStringLiteral("Suprimir Mensagens de Desconversão"), this);
    ckMensagem->setObjectName(QStringLiteral("ckMensagem"));
    ckMensagem->setChecked(true);
    ckImpress = new QCheckBox(QStringLiteral("Re-imprimir Documento"), this);
    ckImpress->setObjectName(QStringLiteral("ckImpress"));
    ckDacte = new QCheckBox(QStringLiteral("DA&CTE"), this);
    ckDacte->setObjectName(QStringLiteral("ckDacte"));
    Btn_Enviar = new QPushButton(QStringLiteral("&Aplicar"), this);
    Btn_Enviar->setObjectName(QStringLiteral("Btn_Enviar"));
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    for (QWidget* w : {static_cast<QWidget*>(ckMensagem), static_cast<QWidget*>(ckImpress), static_cast<QWidget*>(ckDacte)})
        opcoes->addWidget(w);
    opcoes->addStretch();
    opcoes->addWidget(Btn_Enviar);
    opcoes->addWidget(Sair);
    raiz->addLayout(opcoes);

    auto* rodape = new QHBoxLayout;
    pgbar = new QProgressBar(this);
    pgbar->setObjectName(QStringLiteral("pgbar"));
    pgbar->setRange(0, 100);
    pgbar->setValue(0);
    pnCancelar = new QWidget(this);
    pnCancelar->setObjectName(QStringLiteral("pnCancelar"));
    auto* cancelar = new QHBoxLayout(pnCancelar);
    cancelar->setContentsMargins(0, 0, 0, 0);
    Button1 = new QPushButton(QStringLiteral("Cancelar Processo"), pnCancelar);
    Button1->setObjectName(QStringLiteral("Button1"));
    cancelar->addWidget(Button1);
    // Hidden until the engine asks for it through the mostraCancelar hook, and hidden again when
    // Btn_EnviarClick ends.
    pnCancelar->hide();
    pnmsg = new QLabel(this);
    pnmsg->setObjectName(QStringLiteral("pnmsg"));
    rodape->addWidget(pgbar, 1);
    rodape->addWidget(pnCancelar);
    raiz->addLayout(rodape);
    raiz->addWidget(pnmsg);

    PopupMenu = new QMenu(this);
    Exportar1 = PopupMenu->addAction(QStringLiteral("Marcar/Demarcar"));
    Exportar1->setObjectName(QStringLiteral("Exportar1"));
    resize(1100, 520);
}

void TFRelPreviewFiscal::DefineLotePreviewFiscal(int tipo, korv::db::Dataset& lote)
{
    m_lote->DefineLotePreviewFiscal(tipo, lote);
}

void TFRelPreviewFiscal::MarcaLoteComErros()
{
    m_lote->MarcaLoteComErros();
}

// Ticks are read before the redraw, or those the user changed since the last one would be lost.
// Each call rebuilds the whole tree, so AdicionaItens, which redraws once, suits a batch better.
void TFRelPreviewFiscal::AdicionaItem(const ItemPreviewFiscal& item)
{
    leMarcas();
    m_lote->itens().push_back(item);
    mostraItens();
}

void TFRelPreviewFiscal::AdicionaItens(const std::vector<ItemPreviewFiscal>& itens)
{
    leMarcas();
    m_lote->itens().insert(m_lote->itens().end(), itens.begin(), itens.end());
    mostraItens();
}

// Rebuilds the tree from the items, one row per item in the same order. Entry c goes to column c +
// 1: colunas 0 lands under "Empresa" and colunas 12 under "Docto", while an entry 13 stays out. An
// item with fewer entries leaves its last cells blank.
void TFRelPreviewFiscal::mostraItens()
{
    ListView->clear();
    for (const ItemPreviewFiscal& item : m_lote->itens()) {
        auto* linha = new QTreeWidgetItem(ListView);
        linha->setCheckState(0, item.marcado ? Qt::Checked : Qt::Unchecked);
        linha->setIcon(0, ImagemPreview(item.jaConvertido));
        // The last column (the ICMS base) is the item's own, not shown.
        for (int c = 0; c < std::min<qsizetype>(item.colunas.size(), 13); ++c)
            linha->setText(c + 1, item.colunas.at(c));
    }
}

// Copies the ticks back to the items. Row i is taken to be item i, so this must run before items
// are inserted or reordered; the double bound covers a tree and a vector of different lengths.
void TFRelPreviewFiscal::leMarcas()
{
    std::vector<ItemPreviewFiscal>& itens = m_lote->itens();
    for (int i = 0; i < ListView->topLevelItemCount() && i < int(itens.size()); ++i)
        itens[std::size_t(i)].marcado = ListView->topLevelItem(i)->checkState(0) == Qt::Checked;
}

void TFRelPreviewFiscal::status(const QString& texto)
{
    pnmsg->setText(texto);
    pnmsg->setVisible(true);
    // The batch runs in the GUI thread, so without this the new text would not be painted until
    // the run ended.
    QApplication::processEvents();
}

// Runs the batch synchronously. The dialog closes as accepted only when the run ends as Concluido;
// on any other end it stays open with the refreshed list and the last status text.
void TFRelPreviewFiscal::Btn_EnviarClick()
{
    leMarcas();
    OpcoesLoteFiscal opcoes;
    opcoes.suprimeMensagens = ckMensagem->isChecked();
    opcoes.reimprime = ckImpress->isChecked();
    opcoes.eletronico = ckDacte->isChecked();
    // Both come from public fields the caller may set before showing the dialog; untouched, they
    // mean one copy and no DANFEs.
    opcoes.copias = Copias;
    opcoes.danfes = ImprimeDANFEs;
    // The hooks process events during the run, so an enabled button could start a second Aplica
    // inside the first.
    Btn_Enviar->setEnabled(false);
    TLotePreviewFiscal::Fim fim = TLotePreviewFiscal::Fim::Recusado;
    {
        CursorEspera espera;
        fim = m_lote->Aplica(opcoes);
        mostraItens();
    }
    Btn_Enviar->setEnabled(true);
    pnCancelar->hide();
    // Drops the collected PDFs however the run ended, even if the engine did not call
    // descartaPDFs. With no list held, the reset does nothing.
    if (ListaPDFImpressao == m_pdfs.get())
        ListaPDFImpressao = nullptr;
    m_pdfs.reset();
    if (fim == TLotePreviewFiscal::Fim::Concluido) {
        pnmsg->hide();
        accept();
    }
}

// Aplica is still on the stack when this click arrives, delivered by the event processing in the
// hooks. The request therefore goes to the engine, and Btn_EnviarClick does the closing work after
// Aplica returns.
void TFRelPreviewFiscal::Button1Click()
{
    m_lote->SolicitaParada();
}

void TFRelPreviewFiscal::ckImpressClick()
{
    leMarcas();
    m_lote->MarcaReimpressao();
    mostraItens();
}

// Ticking DACTE implies a reprint, so ckImpress is ticked too and then locked.
void TFRelPreviewFiscal::ckDacteClick()
{
    if (!ckDacte->isChecked())
        return;
    if (!ckImpress->isChecked()) {
        ckImpress->setChecked(true);
        // setChecked does not emit clicked, so the slot is called by hand to mark the items for
        // reprint.
        ckImpressClick();
    }
    ckImpress->setEnabled(false);
}

void TFRelPreviewFiscal::Exportar1Click()
{
    leMarcas();
    m_lote->InverteMarcas();
    mostraItens();
}

// Sorting moves the items, so the ticks must be stored first; read afterwards, they would land on
// other NDs.
void TFRelPreviewFiscal::ListViewColumnClick(int coluna)
{
    leMarcas();
    m_lote->Ordena(coluna);
    mostraItens();
}

// Target of the converte hook: kind 0 goes to the road screen and any other value to the air
// screen.
void TFRelPreviewFiscal::ConverteNDLote(int tipo, const PedidoConversaoFiscal& pedido)
{
    if (tipo == 0)
        ConverteCTRCLote(pedido);
    else
        ConverteCTALote(pedido);
}

void TFRelPreviewFiscal::ConverteCTRCLote(const PedidoConversaoFiscal& p)
{
    // QPointer turns null if the screen is destroyed during the print call, so it is neither
    // closed nor deleted twice. If close destroys it at once, the delete receives null and does
    // nothing.
    QPointer<TFRelCtrc> tela = new TFRelCtrc(this);
    tela->ImprimeCtrcND(p.grupo, p.nd, p.numero, p.pergunta, p.reimprimeSilencioso, true, p.semImpressao, p.eletronico,
                        p.copias, p.danfes);
    if (tela) {
        tela->close();
        delete tela.data();
    }
}

void TFRelPreviewFiscal::ConverteCTALote(const PedidoConversaoFiscal& p)
{
    QPointer<TFRelHouse> tela = new TFRelHouse(this);
    tela->ImprimeHouseND(p.grupo, p.nd, p.numero, p.pergunta, p.reimprimeSilencioso, false, 0, QString(), true, p.semImpressao,
                         p.eletronico, p.copias);
    if (tela) {
        tela->close();
        delete tela.data();
    }
}

// Writes the air document of one ND as text to the printer port. It returns false after a message
// when the row is not found or the port write fails.
bool TFRelPreviewFiscal::ImprimeHouseTexto(const QString& grupo, const QString& nd)
{
    const QString numero = NumeroNDDoArgumento(nd);
    bool ok = false;
    const int n = numero.toInt(&ok);
    // A number that does not parse skips the lookup and ends in the same "não encontrado" message
    // as an ND without a row.
    const std::optional<LinhaHouseTexto> linha =
        ok ? LeLinhaHouseTexto(*FDMDataBase->ADODatabase, grupo.trimmed(), n) : std::nullopt;
    if (!linha) {
        MensagemSistema(this, QStringLiteral("CTA da Nota de Despacho %1-%2 não encontrado: nada foi impresso.").arg(grupo, numero),
                        MB_ICONWARNING);
        return false;
    }
    // The row is looked up by the group's letter code, but the database function for the remark
    // takes the numeric one, so it is translated here.
    const QString codigo = ConsultaGrupoEmpresa(QStringLiteral("COD"), grupo.trimmed());
    const QString observacao =
        ConsultaValor(QStringLiteral("select dbo.getobservacaoimpressaoctario(:g, :n)"), {codigo.toInt(), n}).toString();
    const ResultadoImpressao r = EscrevePorta(PortaImpressao, TextoHouse(*linha, observacao));
    if (!r.ok) {
        MensagemSistema(this, QStringLiteral("Não foi possível imprimir o CTA:\r") + DescreveImpressao(r), MB_ICONERROR);
        return false;
    }
    // When the text went to a file, the user is told so; otherwise success is silent.
    if (r.arquivo)
        MensagemSistema(this, QStringLiteral("CTA da Nota de Despacho %1-%2: ").arg(grupo, numero) + DescreveImpressao(r),
                        MB_ICONINFORMATION);
    return true;
}

bool TFRelPreviewFiscal::ImprimeHouseTexto(const QString& grupo, int nd)
{
    return ImprimeHouseTexto(grupo, QString::number(nd));
}
