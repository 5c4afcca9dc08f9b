/*
 * Provides the mail window, its address completion and address picker, and the function that opens
 * it to compose and send a mail. EditaEmail fills the window, runs it modally and sends what the
 * controls hold, provided ConfirmaEnvio was raised by a button before closing. Recipients live as
 * text in the three edits and are split into lists whenever the picker or the sending needs them.
 * The completion list is loaded when the start message arrives, and key releases in the edits
 * search it. ModoComposicao chooses between the controls for writing and those for viewing.
 */
#include "forms/UComporMail.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "platform/ui/DialogHost.h"

namespace {

// Characters that end a word for the completion. Both the blank and the semicolon of the "; "
// written between recipients are here, so each recipient is completed on its own.
const QString separadoresEndereco = QStringLiteral(" ,;");

// Only the value "false", in any letter case, turns the completion off. The picker does not ask
// this and runs its own query.
bool enderecosDesligados()
{
    return LeIni(QStringLiteral("Mail"), QStringLiteral("WAB")).compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

// A character that may belong to an address: completion follows it.
bool caractereDeEndereco(const QString& texto)
{
    // Keys such as the arrows bring no text, and front() needs at least one character. Backspace
    // and other control characters fail the test below, so deleting a completed rest does not
    // bring it straight back.
    if (texto.size() != 1)
        return false;
    const QChar c = texto.front();
    return c.isLetterOrNumber() || c == QLatin1Char('@') || c == QLatin1Char('.') || c == QLatin1Char('-') ||
           c == QLatin1Char('_');
}

QStringList itensDoCampo(const QLineEdit* edit)
{
    // A text that SeparaLista cannot split counts as an empty list, which the sending check treats
    // as no recipients.
    return SeparaLista(edit->text()).value_or(QStringList{});
}

QToolButton* botaoDaBarra(QToolBar* barra, const char* nome, const QString& texto)
{
    auto* botao = new QToolButton(barra);
    botao->setObjectName(QString::fromLatin1(nome));
    botao->setText(texto);
    botao->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra->addWidget(botao);
    return botao;
}

// The picker of the address source: a filter, the entries, and the three recipient lists.
class TFSelecionaEnderecos : public korv::ui::DialogForm {
public:
    // With somenteConsulta the dialog only lists and filters: the recipient buttons are not made
    // and Close replaces OK and Cancel.
    TFSelecionaEnderecos(QWidget* parent, bool somenteConsulta) : DialogForm(parent)
    {
        // SelecionaEnderecos keeps this dialog on the stack and reads its lists after it closes,
        // so Qt must not delete it.
        setAttribute(Qt::WA_DeleteOnClose, false);
        setObjectName(QStringLiteral("TFSelecionaEnderecos"));
        setWindowTitle(somenteConsulta ? QStringLiteral("Endereços")
                                       : QStringLiteral("Selecione os endereços a serem selecionados"));
        auto* layout = new QVBoxLayout(this);
        Edt_Filtro = new QLineEdit(this);
        Edt_Filtro->setObjectName(QStringLiteral("Edt_Filtro"));
        Edt_Filtro->setPlaceholderText(QStringLiteral("Filtrar"));
        layout->addWidget(Edt_Filtro);
        Lst_Enderecos = new QListWidget(this);
        Lst_Enderecos->setObjectName(QStringLiteral("Lst_Enderecos"));
        Lst_Enderecos->setSelectionMode(QAbstractItemView::ExtendedSelection);
        layout->addWidget(Lst_Enderecos);
        // The columns are read by position below: 0 is the address, 1 the name. Changing their
        // order here means changing the reads too.
        QueryPtr enderecos = ExecutaSql(QStringLiteral("select email, nome from dbo.enderecos_email order by lower(email)"));
        for (; !enderecos->eof(); enderecos->next()) {
            const QString email = enderecos->field(0).asString();
            auto* item = new QListWidgetItem(QStringLiteral("%1 <%2>").arg(enderecos->field(1).asString(), email));
            // The visible text also carries the name, so the bare address is kept apart for
            // AdicionaSelecionados to collect.
            item->setData(Qt::UserRole, email);
            Lst_Enderecos->addItem(item);
        }
        // Entries are hidden, not removed, so shortening the filter brings them back. The match is
        // made on the visible text, so part of a name or of an address will do.
        connect(Edt_Filtro, &QLineEdit::textChanged, this, [this](const QString& filtro) {
            for (int i = 0; i < Lst_Enderecos->count(); ++i)
                Lst_Enderecos->item(i)->setHidden(!Lst_Enderecos->item(i)->text().contains(filtro, Qt::CaseInsensitive));
        });
        if (!somenteConsulta) {
            auto* grade = new QGridLayout;
            int linha = 0;
            // Each row ties a button to one of the dialog's own lists by pointer; the lists are
            // members and live as long as the buttons that write to them.
            for (auto [nome, texto, lista] : {std::tuple{"Btn_Para", "Para ->", &Para}, std::tuple{"Btn_CC", "CC ->", &Cc},
                                             std::tuple{"Btn_BCC", "BCC ->", &Cco}}) {
                auto* botao = new QPushButton(QString::fromUtf8(texto), this);
                botao->setObjectName(QString::fromLatin1(nome));
                auto* campo = new QLineEdit(this);
                // Drops the four characters of "Btn_", so Btn_CC is paired with Edt_CC.
                campo->setObjectName(QStringLiteral("Edt_") + QString::fromLatin1(nome).mid(4));
                campo->setReadOnly(true);
                grade->addWidget(botao, linha, 0);
                grade->addWidget(campo, linha++, 1);
                QStringList* destino = lista;  // clang 14 cannot capture a structured binding
                connect(botao, &QPushButton::clicked, this, [this, destino, campo] {
                    AdicionaSelecionados(*destino);
                    campo->setText(destino->join(QStringLiteral("; ")));
                });
            }
            layout->addLayout(grade);
        }
        // Close has the reject role in Qt, so the consulting dialog ends through the rejected
        // signal just like Cancel.
        auto* botoes = new QDialogButtonBox(somenteConsulta ? QDialogButtonBox::Close
                                                            : QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                            this);
        connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(botoes);
        resize(520, 420);
    }
    // Adds the selected entries that are not in the list yet.
    void AdicionaSelecionados(QStringList& lista)
    {
        for (QListWidgetItem* item : Lst_Enderecos->selectedItems()) {
            const QString email = item->data(Qt::UserRole).toString();
            // Letter case is ignored, so pressing the button twice, or choosing an address already
            // typed in other capitals, adds nothing.
            if (!lista.contains(email, Qt::CaseInsensitive))
                lista << email;
        }
    }

    QLineEdit* Edt_Filtro;
    QListWidget* Lst_Enderecos;
    QStringList Para, Cc, Cco;
};

}  // namespace

// --- Address source ---------------------------------------------------------------------------

QStringList CarregaEnderecos()
{
    // The order of the query matters to CompletaEndereco, which takes the first address that fits.
    QStringList enderecos;
    QueryPtr query = ExecutaSql(QStringLiteral("select email from dbo.enderecos_email order by lower(email)"));
    for (; !query->eof(); query->next())
        enderecos << query->field(0).asString();
    return enderecos;
}

// Finds the word around the caret and replaces it with the first address that begins with it.
// Answers false, leaving the edit untouched, when the word is empty or no address fits.
bool CompletaEndereco(QLineEdit* edit, const QStringList& enderecos)
{
    const QString texto = edit->text();
    const int cursor = edit->cursorPosition();
    int inicio = cursor;
    // Walks back from the caret to the character after the nearest separator, or to the start of
    // the text. In "ab; jo" with the caret at 6, inicio stops at 4 and the word is "jo".
    while (inicio > 0 && !separadoresEndereco.contains(texto.at(inicio - 1)))
        --inicio;
    int fim = cursor;
    while (fim < texto.size() && !separadoresEndereco.contains(texto.at(fim)))
        ++fim;
    const QString palavra = texto.mid(inicio, fim - inicio);
    if (palavra.isEmpty())
        return false;
    for (const QString& endereco : enderecos) {
        if (!endereco.startsWith(palavra, Qt::CaseInsensitive))
            continue;
        const QString novo = texto.left(inicio) + endereco;
        edit->setText(novo);
        // The caret stays after what was typed; the completed rest is selected.
        edit->setCursorPosition(novo.size());
        // Selecting backwards puts the caret where it was, so the next key typed replaces the
        // proposed rest. With "ab; jo" completed to "ab; joana", the size is 9 and the caret was
        // at 6, so the 3 characters "ana" are selected.
        edit->cursorBackward(true, int(novo.size()) - cursor);
        return true;
    }
    return false;
}

bool SelecionaEnderecos(QWidget* dono, QStringList& para, QStringList& cc, QStringList& cco, bool somenteConsulta)
{
    TFSelecionaEnderecos dialogo(dono, somenteConsulta);
    // The dialog works on copies, and the caller's lists change only after OK. Starting from the
    // present recipients means the new ones are added to them.
    dialogo.Para = para;
    dialogo.Cc = cc;
    dialogo.Cco = cco;
    // A consultation answers false however it ends, so the caller's lists are never written in
    // that mode.
    if (korv::ui::DialogHost::exec(dialogo) != QDialog::Accepted || somenteConsulta)
        return false;
    para = dialogo.Para;
    cc = dialogo.Cc;
    cco = dialogo.Cco;
    return true;
}

// --- The window -------------------------------------------------------------------------------

TFComporMail::TFComporMail(QWidget* parent) : DialogForm(parent)
{
    // Must come first: the connections and event filters below use the controls it creates.
    montaTela();
    // The three recipient buttons share one handler, because the picker edits the three lists
    // together.
    connect(bntPara, &QPushButton::clicked, this, [this] { bntParaClick(); });
    connect(btnCC, &QPushButton::clicked, this, [this] { bntParaClick(); });
    connect(btnBCC, &QPushButton::clicked, this, [this] { bntParaClick(); });
    connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    connect(ToolButton3, &QToolButton::clicked, this, [this] { ToolButton3Click(); });
    connect(btnFechar1, &QToolButton::clicked, this, [this] { btnFechar1Click(); });
    connect(btnFechar2, &QToolButton::clicked, this, [this] { btnFechar2Click(); });
    connect(btnResponder, &QToolButton::clicked, this, [this] { btnResponderClick(); });
    connect(btnEnderecos, &QToolButton::clicked, this, [this] { btnEnderecosClick(); });
    connect(LstAtach, &QListWidget::itemDoubleClicked, this, [this] { LstAtachDblClick(); });
    // The read-only edits are watched as well, but eventFilter passes over them.
    for (QLineEdit* edit : {EdtPara, EdtCC, EdtBcc, EditRementente, EditData, EditPara})
        edit->installEventFilter(this);
    LstAtach->installEventFilter(this);
    // FormShow runs when this message is delivered, so the addresses are not loaded during
    // construction.
    korv::ui::postStartMessage(this);
}

void TFComporMail::montaTela()
{
    setObjectName(QStringLiteral("FComporMail"));
    setWindowTitle(QStringLiteral("Nova mensagem"));
    auto* layout = new QVBoxLayout(this);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolButton1 = botaoDaBarra(ToolBar, "ToolButton1", QStringLiteral("Enviar"));
    ToolButton3 = botaoDaBarra(ToolBar, "ToolButton3", QStringLiteral("Anexar"));
    btnFechar1 = botaoDaBarra(ToolBar, "btnFechar1", QStringLiteral("Fechar"));
    layout->addWidget(ToolBar);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    btnResponder = botaoDaBarra(ToolBar1, "btnResponder", QStringLiteral("Responder"));
    btnEnderecos = botaoDaBarra(ToolBar1, "btnEnderecos", QStringLiteral("Endereços"));
    btnFechar2 = botaoDaBarra(ToolBar1, "btnFechar2", QStringLiteral("Fechar"));
    layout->addWidget(ToolBar1);

    PanelVisualizar = new QWidget(this);
    PanelVisualizar->setObjectName(QStringLiteral("PanelVisualizar"));
    auto* visualizar = new QGridLayout(PanelVisualizar);
    // Makes one captioned read-only line of the viewing panel and returns its edit for the member
    // to keep.
    auto leitura = [&](int linha, const char* nome, const QString& rotulo) {
        auto* edit = new QLineEdit(PanelVisualizar);
        edit->setObjectName(QString::fromLatin1(nome));
        edit->setReadOnly(true);
        visualizar->addWidget(new QLabel(rotulo, PanelVisualizar), linha, 0);
        visualizar->addWidget(edit, linha, 1);
        return edit;
    };
    EditRementente = leitura(0, "EditRementente", QStringLiteral("Remetente:"));
    EditData = leitura(1, "EditData", QStringLiteral("Data:"));
    EditPara = leitura(2, "EditPara", QStringLiteral("Para:"));
    layout->addWidget(PanelVisualizar);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* destinos = new QGridLayout(Panel1);
    // Makes one recipient line, a flat button that opens the picker and the edit beside it, and
    // returns both so that std::tie can store them in the members.
    auto destino = [&](int linha, const char* nomeBotao, const QString& texto, const char* nomeEdit) {
        auto* botao = new QPushButton(texto, Panel1);
        botao->setObjectName(QString::fromLatin1(nomeBotao));
        botao->setFlat(true);
        auto* edit = new QLineEdit(Panel1);
        edit->setObjectName(QString::fromLatin1(nomeEdit));
        destinos->addWidget(botao, linha, 0);
        destinos->addWidget(edit, linha, 1);
        return std::pair{botao, edit};
    };
    std::tie(bntPara, EdtPara) = destino(0, "bntPara", QStringLiteral("&Para"), "EdtPara");
    std::tie(btnCC, EdtCC) = destino(1, "btnCC", QStringLiteral("   &CC"), "EdtCC");
    std::tie(btnBCC, EdtBcc) = destino(2, "btnBCC", QStringLiteral(" &BCC"), "EdtBcc");
    layout->addWidget(Panel1);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* assunto = new QGridLayout(Panel3);
    EdtAssunto = new QLineEdit(Panel3);
    EdtAssunto->setObjectName(QStringLiteral("EdtAssunto"));
    assunto->addWidget(new QLabel(QStringLiteral("Assunto:"), Panel3), 0, 0);
    assunto->addWidget(EdtAssunto, 0, 1);
    LstAtach = new QListWidget(Panel3);
    LstAtach->setObjectName(QStringLiteral("LstAtach"));
    LstAtach->setMaximumHeight(60);
    assunto->addWidget(new QLabel(QStringLiteral("Anexos"), Panel3), 1, 0);
    assunto->addWidget(LstAtach, 1, 1);
    layout->addWidget(Panel3);

    EdtMensagem = new QPlainTextEdit(this);
    EdtMensagem->setObjectName(QStringLiteral("EdtMensagem"));
    // The stretch of 1 gives the message text the extra height when the window grows.
    layout->addWidget(EdtMensagem, 1);
    resize(640, 520);
}

// Switches the toolbars and the header panels as opposite pairs; subject, attachments and message
// text show in both modes. The constructor chooses no mode, so whoever opens the window calls this
// first.
void TFComporMail::ModoComposicao(bool compor)
{
    PanelVisualizar->setVisible(!compor);
    ToolBar1->setVisible(!compor);
    ToolBar->setVisible(compor);
    Panel1->setVisible(compor);
}

QStringList TFComporMail::Anexos() const
{
    QStringList anexos;
    // The text of each list item is the file path itself, so whatever adds an item must put a
    // usable path in it.
    for (int i = 0; i < LstAtach->count(); ++i)
        anexos << LstAtach->item(i)->text();
    return anexos;
}

void TFComporMail::startMessage(const korv::ui::StartMessageEvent& /*message*/)
{
    FormShow();
}

void TFComporMail::FormShow()
{
    // Starts from an empty list, so with the completion switched off CompletaEndereco finds
    // nothing. Clearing ConfirmaEnvio makes a window closed by other means count as not sent.
    ListaEnderecos.clear();
    ConfirmaEnvio = false;
    if (!enderecosDesligados())
        ListaEnderecos = CarregaEnderecos();
}

bool TFComporMail::eventFilter(QObject* objeto, QEvent* evento)
{
    // Completion waits for the release because by then the edit already holds the typed character;
    // at the press it would still search the old text.
    if (evento->type() == QEvent::KeyRelease) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (auto* edit = qobject_cast<QLineEdit*>(objeto); edit && !edit->isReadOnly())
            EdtBccKeyUp(edit, tecla->key(), tecla->text());
    } else if (evento->type() == QEvent::KeyPress && objeto == LstAtach) {
        if (static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Delete)
            delete LstAtach->currentItem();
    }
    // The keys are passed on, not consumed, so the controls keep their normal behaviour.
    return DialogForm::eventFilter(objeto, evento);
}

void TFComporMail::EdtBccKeyUp(QLineEdit* edit, int tecla, const QString& texto)
{
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        // Enter accepts the proposed address and starts the next one. Setting the text drops the
        // selection that the completion left, and the caret goes to the end, so further typing
        // does not overwrite the address.
        edit->setText(edit->text() + QStringLiteral("; "));
        edit->setCursorPosition(int(edit->text().size()));
        return;
    }
    if (caractereDeEndereco(texto) && !edit->text().trimmed().isEmpty())
        CompletaEndereco(edit, ListaEnderecos);
}

void TFComporMail::bntParaClick()
{
    // All three edits are read and later written back, whichever button was pressed, so recipients
    // typed by hand go through the picker too.
    QStringList para = itensDoCampo(EdtPara), cc = itensDoCampo(EdtCC), cco = itensDoCampo(EdtBcc);
    // A cancel ends here with a message, and the edits keep their text.
    if (!SelecionaEnderecos(this, para, cc, cco)) {
        MensagemSistema(this, QStringLiteral("Nenhum endereço foi selecionado"));
        return;
    }
    EdtPara->setText(para.join(QStringLiteral("; ")));
    EdtCC->setText(cc.join(QStringLiteral("; ")));
    EdtBcc->setText(cco.join(QStringLiteral("; ")));
}

void TFComporMail::btnEnderecosClick()
{
    // Throwaway lists, needed only to satisfy the call: in consulting mode nothing is returned.
    QStringList para, cc, cco;
    SelecionaEnderecos(this, para, cc, cco, true);
}

void TFComporMail::ToolButton1Click()
{
    // The subject is checked before the recipients, and either failure leaves the window open with
    // ConfirmaEnvio still unset.
    if (EdtAssunto->text().trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("É necessário informar o campo Assunto: !"), MB_ICONINFORMATION);
        return;
    }
    // The queue refuses a mail without recipients: say so while the typed text is still here.
    if (itensDoCampo(EdtPara).isEmpty() && itensDoCampo(EdtCC).isEmpty() && itensDoCampo(EdtBcc).isEmpty()) {
        MensagemSistema(this, QStringLiteral("E-mail sem destinatário."), MB_ICONINFORMATION);
        EdtPara->setFocus();
        return;
    }
    // Set before done, because EditaEmail decides by this flag, not by the dialog result, once the
    // modal run ends.
    ConfirmaEnvio = true;
    done(QDialog::Accepted);
}

void TFComporMail::ToolButton3Click()
{
    const QString arquivo = korv::ui::DialogHost::openFileName(this, QStringLiteral("Anexar"));
    // An empty path means that no file was chosen. The path goes in unshortened, as Anexos returns
    // the item texts for sending.
    if (!arquivo.isEmpty())
        LstAtach->addItem(arquivo);
}

void TFComporMail::btnFechar1Click()
{
    ConfirmaEnvio = false;
    done(QDialog::Rejected);
}

void TFComporMail::btnFechar2Click()
{
    btnFechar1Click();
}

void TFComporMail::btnResponderClick()
{
    // Raises the same flag as the send button and closes; no reply is built here, so acting on it
    // is left to whoever opened the window.
    ConfirmaEnvio = true;
    done(QDialog::Accepted);
}

void TFComporMail::LstAtachDblClick()
{
    // isVisibleTo asks whether the panel is shown within this window, which tells viewing from
    // composing. What opens is ArquivoVisualizado, not the text of the item clicked, and while
    // that is empty a double click does nothing.
    if (PanelVisualizar->isVisibleTo(this) && LstAtach->count() > 0 && !ArquivoVisualizado.isEmpty())
        ExecutaArquivo(ArquivoVisualizado);
}

// --- The compose path of the mail helpers -------------------------------------------------------

void EditaEmail(const QString& assunto, const QStringList& para, const QStringList& cc, bool compor,
                const QStringList& linhasCorpo)
{
    // The lines "a" and "b" become one text with a line break between them, used by both paths
    // below.
    const QString corpo = linhasCorpo.join(QLatin1Char('\n'));
    // Without composing, no window of this program appears: the mail is written to a file in the
    // system folder and that file is opened.
    if (!compor) {
        ExecutaArquivo(GravaEmailNaoEnviado(PastaSistema(), assunto, para, cc, corpo));
        return;
    }
    TFComporMail tela;
    // The window is a local variable, so Qt must not delete it on closing; its controls are still
    // read after the modal run.
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.ModoComposicao(true);
    tela.EdtAssunto->setText(assunto);
    tela.EdtPara->setText(para.join(QStringLiteral("; ")));
    tela.EdtCC->setText(cc.join(QStringLiteral("; ")));
    tela.EdtMensagem->setPlainText(corpo);
    korv::ui::DialogHost::exec(tela);
    if (!tela.ConfirmaEnvio)
        return;
    // Everything is read again from the controls, so the user's changes are what is sent,
    // including the BCC recipients, which no parameter supplies.
    EnviaEmailListas(itensDoCampo(tela.EdtPara), itensDoCampo(tela.EdtCC), itensDoCampo(tela.EdtBcc), tela.Anexos(),
                     tela.EdtMensagem->toPlainText(), tela.EdtAssunto->text());
}
