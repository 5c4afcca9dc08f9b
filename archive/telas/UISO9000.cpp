/*
 * Drives a TBibliotecaIso from a form with a source folder, a destination folder and two pages:
 * one copies and registers the whole tree and then draws it, the other sends a single chosen file.
 * The update button and a repeating timer both end in btnAtualizarClick, which picks the action
 * from the current page. Log and progress calls process events in the middle of a run, so
 * m_emExecucao guards against a second run and against closing the form while work is on the
 * stack. DefineNormaISO ties the form to one standard, which names the settings section holding
 * the two folders.
 */
#include "archive/telas/UISO9000.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/UserActions.h"

namespace {

// The literals hold accented UTF-8 text such as "Diretório", which fromUtf8 decodes whatever the
// local code page is.
QString TextoTelaIso(const char* texto)
{
    return QString::fromUtf8(texto);
}

// In milliseconds: 30000 is 30 seconds, so the first automatic run comes half a minute after the
// form is built.
constexpr int kIntervaloTimer = 30000;
enum Imagem { Pasta = 0, PastaAberta = 1, Arquivo = 2, PastaProfunda = 3 };

QToolButton* BotaoPasta(QWidget* pai, const QString& nome)
{
    auto* botao = new QToolButton(pai);
    botao->setObjectName(nome);
    botao->setText(QStringLiteral("..."));
    return botao;
}

// Pasta has no case of its own and takes the closed folder icon from the default branch.
QIcon IconeNo(int imagem, QWidget* tela)
{
    switch (imagem) {
    case Arquivo:
        return tela->style()->standardIcon(QStyle::SP_FileIcon);
    case PastaAberta:
        return tela->style()->standardIcon(QStyle::SP_DirOpenIcon);
    case PastaProfunda:
        return tela->style()->standardIcon(QStyle::SP_MessageBoxWarning);
    default:
        return tela->style()->standardIcon(QStyle::SP_DirIcon);
    }
}

}  // namespace

TFrmISO9000::TFrmISO9000(QWidget* parent) : korv::ui::Form(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmISO9000"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 600);
    auto* layout = new QVBoxLayout(this);
    auto* pastas = new QGridLayout;
    layout->addLayout(pastas);
    // This path is only a starting value: DefineNormaISO, called at the end of the constructor,
    // offers it as the fallback for DIR_ORIGEM.
    edtCaminho = new QLineEdit(QStringLiteral("G:\\Geral\\ISO9001"), this);
    edtCaminho->setObjectName(QStringLiteral("edtCaminho"));
    edtDRIVE_ISO = new QLineEdit(this);
    edtDRIVE_ISO->setObjectName(QStringLiteral("edtDRIVE_ISO"));
    SpeedButton1 = BotaoPasta(this, QStringLiteral("SpeedButton1"));
    SpeedButton4 = BotaoPasta(this, QStringLiteral("SpeedButton4"));
    pastas->addWidget(CriaRotulo(this, QStringLiteral("lblOrigem"), TextoTelaIso("Diretório de Origem")), 0, 0);
    pastas->addWidget(edtCaminho, 0, 1);
    pastas->addWidget(SpeedButton1, 0, 2);
    pastas->addWidget(CriaRotulo(this, QStringLiteral("lblDestino"), TextoTelaIso("Diretório de Destino")), 1, 0);
    pastas->addWidget(edtDRIVE_ISO, 1, 1);
    pastas->addWidget(SpeedButton4, 1, 2);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabSheetTodos = CriaAba(PageControl, QStringLiteral("TabSheetTodos"), TextoTelaIso("Sincronizar pastas"));
    TreeView = new QTreeWidget(TabSheetTodos);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    (new QVBoxLayout(TabSheetTodos))->addWidget(TreeView);
    TabSheetEnviaArquivo = CriaAba(PageControl, QStringLiteral("TabSheetEnviaArquivo"), TextoTelaIso("Enviar arquivo"));
    auto* envio = new QGridLayout(TabSheetEnviaArquivo);
    EditFile = new QLineEdit(TabSheetEnviaArquivo);
    EditFile->setObjectName(QStringLiteral("EditFile"));
    EditFile->setReadOnly(true);
    SpeedButton2 = BotaoPasta(TabSheetEnviaArquivo, QStringLiteral("SpeedButton2"));
    envio->addWidget(new QLabel(TextoTelaIso("Selecione um arquivo para ser enviado:"), TabSheetEnviaArquivo), 0, 0, 1, 2);
    envio->addWidget(EditFile, 1, 0);
    envio->addWidget(SpeedButton2, 1, 1);
    envio->setRowStretch(2, 1);
    layout->addWidget(PageControl, 2);

    btnAtualizar = new QPushButton(TextoTelaIso("Atualizar"), this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    layout->addWidget(btnAtualizar, 0, Qt::AlignRight);
    layout->addWidget(new QLabel(TextoTelaIso("Log:"), this));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1, 1);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->hide();
    layout->addWidget(ProgressBar);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    layout->addWidget(StatusBar);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kIntervaloTimer);

    AoClicar(btnAtualizar, this, [this] { btnAtualizarClick(); });
    AoClicar(SpeedButton1, this, [this] { SpeedButton1Click(); });
    AoClicar(SpeedButton4, this, [this] { SpeedButton4Click(); });
    AoClicar(SpeedButton2, this, [this] { SpeedButton2Click(); });
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this, [this] { ExecutaAcao(this, [this] { TreeViewDblClick(); }); });
    // tabBarClicked comes from the user's clicks and not from setCurrentWidget, so the
    // constructor's own page selection does not count as a page change. Clicking the page already
    // shown leaves the timer running.
    connect(PageControl, &QTabWidget::tabBarClicked, this, [this](int pagina) {
        if (pagina != PageControl->currentIndex())
            Timer1->stop();  // the user took over: no more runs by themselves
    });
    connect(Timer1, &QTimer::timeout, this, [this] {
        // A tick that falls during a run, or while the send page is shown, is dropped and not
        // queued; the next one comes a full interval later.
        if (!m_emExecucao && PageControl->currentWidget() == TabSheetTodos)
            ExecutaAcao(this, [this] { btnAtualizarClick(); });
    });

    // Comes after the widgets exist, because it reads and fills the folder fields and its
    // callbacks write to the log and the progress bar.
    DefineNormaISO(QStringLiteral("ISO9000"));
    PageControl->setCurrentWidget(TabSheetTodos);
    Timer1->start();
}

TFrmISO9000::~TFrmISO9000() = default;

// Switches the form to a standard: the name becomes the window title and the settings section, and
// a new library object replaces the previous one.
void TFrmISO9000::DefineNormaISO(const QString& norma)
{
    m_norma = norma;
    setWindowTitle(norma);
    // The text already in the field is the fallback, so a standard without a stored folder keeps
    // what is shown.
    edtCaminho->setText(LeIni(norma, QStringLiteral("DIR_ORIGEM"), edtCaminho->text()));
    edtDRIVE_ISO->setText(LeIni(norma, QStringLiteral("DIR_DESTINO"), edtDRIVE_ISO->text()));
    m_biblioteca = std::make_unique<TBibliotecaIso>(*FDMDataBase->ADODatabase, norma);
    // The callbacks belong to the library object just created, so they must be set again each time
    // it is replaced. They capture this, which is sound because the form owns the library.
    m_biblioteca->RegistraLog = [this](const QString& texto) { RegistraLogISO(texto); };
    m_biblioteca->Progresso = [this](int posicao, int total) {
        // The maximum goes first because QProgressBar ignores a value outside its range: with a
        // maximum of 100 left from before, position 150 of 200 would not be shown.
        ProgressBar->setMaximum(total);
        ProgressBar->setValue(posicao);
        korv::ui::user::processEvents();
    };
}

void TFrmISO9000::closeEvent(QCloseEvent* event)
{
    // A close request can arrive while a run is processing events. WA_DeleteOnClose would then
    // destroy the form under the running method, so the request is refused until the run ends.
    if (m_emExecucao) {
        event->ignore();
        return;
    }
    Timer1->stop();
    // The folders are stored only here, under the current standard, so edits are kept when the
    // form closes and not as they are typed.
    GravaIni(m_norma, QStringLiteral("DIR_ORIGEM"), edtCaminho->text());
    GravaIni(m_norma, QStringLiteral("DIR_DESTINO"), edtDRIVE_ISO->text());
    korv::ui::Form::closeEvent(event);
}

QString TFrmISO9000::PastaOrigem() const
{
    // cleanPath drops redundant separators and "." or ".." steps and uses "/" as separator, so on
    // Windows "G:\Geral\.\ISO9001\" becomes "G:/Geral/ISO9001".
    return QDir::cleanPath(edtCaminho->text().trimmed());
}

QString TFrmISO9000::PastaDestino() const
{
    return QDir::cleanPath(edtDRIVE_ISO->text().trimmed());
}

void TFrmISO9000::RegistraLogISO(const QString& texto)
{
    StatusBar->showMessage(texto);
    Memo1->appendPlainText(texto);
    // Lets the new line be painted during a long run; it also lets clicks and timer ticks in,
    // which is why the callers rely on m_emExecucao.
    korv::ui::user::processEvents();
}

// Single entry for the button and the timer. The flag is raised before any work, so a nested call
// made through event processing returns at once.
void TFrmISO9000::btnAtualizarClick()
{
    if (m_emExecucao)
        return;
    m_emExecucao = true;
    btnAtualizar->setEnabled(false);
    Memo1->clear();
    try {
        if (PageControl->currentWidget() == TabSheetEnviaArquivo)
            EnviaArquivo();
        else
            SincronizaISO();
    } catch (...) {
        // The same state is restored as on the normal path before the exception goes on. If
        // m_emExecucao stayed true, the form could neither run again nor be closed.
        ProgressBar->hide();
        btnAtualizar->setEnabled(true);
        m_emExecucao = false;
        throw;
    }
    ProgressBar->hide();
    btnAtualizar->setEnabled(true);
    m_emExecucao = false;
}

void TFrmISO9000::Conclui()
{
    RegistraLogISO(TextoTelaIso("Operação concluida!"));
    MensagemSistema(this, TextoTelaIso("Operação concluida!"), MB_ICONINFORMATION | MB_TOPMOST);
}

void TFrmISO9000::SincronizaISO()
{
    const QString origem = PastaOrigem();
    const QString destino = PastaDestino();
    // RecusaDestino answers with the reason for refusing, and an empty text means the pair of
    // folders is accepted. Nothing is listed or copied before this test.
    if (const QString recusa = TBibliotecaIso::RecusaDestino(origem, destino); !recusa.isEmpty()) {
        MensagemSistema(this, recusa, MB_ICONWARNING | MB_TOPMOST);
        return;
    }
    RegistraLogISO(TextoTelaIso("Listando arquivos..."));
    // The source is listed once, and this one list feeds the copy, the registration and the
    // preview, so the three agree even if the folder changes meanwhile.
    const QList<EntradaIso> entradas = m_biblioteca->ListaArquivosISO(origem);
    bool sincroniza = true;
    if (TBibliotecaIso::TemPastaProfunda(entradas))
        sincroniza = MensagemSistema(this,
                                     TextoTelaIso("Existem pastas com mais de ") + QString::number(kNivelMaximoIso) +
                                         TextoTelaIso(" niveis de diretórios que não serão gravadas.\n") +
                                         TextoTelaIso("Deseja continuar com a operação?"),
                                     MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES;
    // Answering no skips both the copy and the database, but the preview is still drawn below,
    // where the folders that are too deep carry a warning icon.
    if (sincroniza) {
        ProgressBar->setValue(0);
        ProgressBar->show();
        m_biblioteca->CopiaArquivosISO(origem, destino, entradas);
        // One call removes the vanished paths and records the listed ones.
        RegistraLogISO(TextoTelaIso("Listando dados no banco de dados..."));
        RegistraLogISO(TextoTelaIso("Sincronizando banco de dados de arquivos apagados..."));
        RegistraLogISO(TextoTelaIso("Sincronizando banco de dados com arquivos atualizados..."));
        m_biblioteca->Registra(entradas);
    }
    RegistraLogISO(TextoTelaIso("Gerando preview..."));
    MontaArvoreISO(entradas);
    Conclui();
}

void TFrmISO9000::EnviaArquivo()
{
    if (EditFile->text().isEmpty()) {
        MensagemSistema(this, TextoTelaIso("Informe o arquivo a ser adicionado!"), MB_ICONINFORMATION | MB_TOPMOST);
        return;
    }
    const QString origem = PastaOrigem();
    const QString destino = PastaDestino();
    // One variable collects the refusal of either step: the file is sent only if the folders were
    // accepted, and a reason from the sending itself is shown in the same way.
    QString recusa = TBibliotecaIso::RecusaDestino(origem, destino);
    if (recusa.isEmpty())
        recusa = m_biblioteca->EnviaArquivo(origem, destino, EditFile->text());
    if (!recusa.isEmpty()) {
        MensagemSistema(this, recusa, MB_ICONWARNING | MB_TOPMOST);
        return;
    }
    Conclui();
}

void TFrmISO9000::MontaArvoreISO(const QList<EntradaIso>& entradas)
{
    TreeView->clear();
    auto* raiz = new QTreeWidgetItem(TreeView, {PastaOrigem()});
    raiz->setIcon(0, IconeNo(PastaAberta, this));
    // The root gets 4, one past the last Imagem value, so its mark differs from that of every
    // entry below it.
    raiz->setData(0, Qt::UserRole, PastaProfunda + 1);
    QHash<QString, QTreeWidgetItem*> pastas;
    // The empty key stands for the source folder itself, which is where entries without a
    // backslash look for their parent.
    pastas.insert(QString(), raiz);
    // Entries come sorted by level, so a parent is always placed before its children.
    for (const EntradaIso& e : entradas) {
        // For "A\B\c.doc" the cut is at 3, so the parent key is "A\B" and the node text "c.doc".
        // For "A" the cut is -1, so the parent is the root and mid(0) gives the whole name.
        const int corte = e.caminho.lastIndexOf(u'\\');
        QTreeWidgetItem* pai = pastas.value(corte < 0 ? QString() : e.caminho.left(corte));
        // An entry whose parent has no node is left out; as it is not added to the map either,
        // whatever lies below it is left out too.
        if (!pai)
            continue;
        const int imagem = !e.pasta ? Arquivo : e.nivel > kNivelMaximoIso ? PastaProfunda : Pasta;
        auto* no = new QTreeWidgetItem(pai, {e.caminho.mid(corte + 1)});
        no->setIcon(0, IconeNo(imagem, this));
        no->setData(0, Qt::UserRole, imagem);
        // Only folders can be parents, so only they enter the map, under their full relative path.
        if (e.pasta)
            pastas.insert(e.caminho, no);
    }
    raiz->setExpanded(true);
}

void TFrmISO9000::TreeViewDblClick()
{
    QTreeWidgetItem* no = TreeView->currentItem();
    // The root has no parent and stands for the source folder itself, so a double click on it
    // opens nothing.
    if (!no || no->parent() == nullptr)
        return;
    QStringList partes;
    // Climbs from the clicked node and stops before the root, whose text is a full path;
    // prepending puts the outermost folder first.
    for (QTreeWidgetItem* i = no; i->parent(); i = i->parent())
        partes.prepend(i->text(0));
    const QString caminho = PastaOrigem() + u'/' + partes.join(u'/');
    // The suffix is what tells a document from a folder here: "c.doc" is opened with the system's
    // program, while a name without an extension is not.
    if (!QFileInfo(caminho).suffix().isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(caminho));
}

void TFrmISO9000::SpeedButton1Click()
{
    EscolhePasta(edtCaminho, TextoTelaIso("Diretório de Origem"));
}

// The destination's own button chooses the destination folder (never the source).
void TFrmISO9000::SpeedButton4Click()
{
    EscolhePasta(edtDRIVE_ISO, TextoTelaIso("Diretório de Destino"));
}

void TFrmISO9000::EscolhePasta(QLineEdit* edit, const QString& titulo)
{
    const QString pasta = korv::ui::DialogHost::existingFolder(this, titulo, QDir::cleanPath(edit->text().trimmed()));
    // An empty answer means no folder was chosen and leaves the field as it was.
    if (!pasta.isEmpty())
        edit->setText(QDir::toNativeSeparators(pasta));
}

void TFrmISO9000::SpeedButton2Click()
{
    const QString arquivo = korv::ui::DialogHost::openFileName(
        this, TextoTelaIso("Envio de arquivo ISO"), PastaOrigem(),
        TextoTelaIso("Documentos do Office (*.doc *.xls *.ppt);;Outros documentos (*.pdf *.txt *.rtf *.html *.htm *.doc *.xls "
          "*.ppt);;Todos os documentos (*.*)"));
    if (!arquivo.isEmpty())
        EditFile->setText(arquivo);
}
