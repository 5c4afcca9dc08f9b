/*
 * Packs and unpacks zip archives, either directly or behind a modal progress window. The direct
 * functions call the archive library and report a failure themselves. The others fill in a
 * TFzipTV, post its start message and read its flags after the dialog ends. Inside the window,
 * executa runs the work in a worker thread, which leaves its progress in fields guarded by m_trava
 * for the UI thread to show, and watches m_cancelar.
 */
#include "FuncaoGlobal/UZip.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UMensagem.h"
#include "platform/office/Zip.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/Progress.h"
#include "platform/ui/StartMessage.h"

using korv::office::ResultadoZip;

namespace {

const QString kFalhaCompactar =
    QStringLiteral("Não foi possível compactar arquivos. No caso do erro persistir reinicie o computador.");

}  // namespace

void CompactaArquivos(const QString& arquivoZip, const QString& arquivo, const QStringList& arquivos,
                      const AvisoStatus& avisoStatus)
{
    // A single file wins over the list: with `arquivo` "a.txt" and two names in `arquivos`, only
    // a.txt is packed.
    const QStringList lista = arquivo.isEmpty() ? arquivos : QStringList{arquivo};
    const ResultadoZip resultado = korv::office::CompactaLista(arquivoZip.trimmed(), lista);
    if (!resultado.ok) {
        // The detail goes to the log, passed as an argument so that a percent sign in a path is
        // not read as a format; the status bar gets the general text.
        qWarning("%s", qPrintable(resultado.erro));
        if (avisoStatus)
            avisoStatus(kFalhaCompactar);
    }
}

bool DescompactaArquivo(const QString& arquivoZip, const QString& pasta)
{
    const ResultadoZip resultado = korv::office::DescompactaPasta(arquivoZip, pasta);
    if (!resultado.ok)
        MensagemSistema(nullptr, resultado.erro, MB_OK | MB_ICONWARNING);
    return resultado.ok;
}

namespace {

// The fields of `form` must be filled before this call, since the work begins when the start
// message is handled. Off the screen the dialog still runs its loop, so the message arrives all
// the same.
void executaTFzipTV(TFzipTV& form, int mensagem, bool visivel)
{
    korv::ui::postStartMessage(&form, mensagem);
    if (!visivel)
        form.setAttribute(Qt::WA_DontShowOnScreen);
    korv::ui::DialogHost::exec(form);
}

}  // namespace

void DescompactaComProgresso(const QString& arquivoZip, const QString& senha, const QString& pasta,
                             bool comoImportacao, bool visivel)
{
    bool cancelado = false;
    bool concluido = false;
    {
        // The block destroys the progress window before the final message appears, hence the
        // copies of both flags.
        TFzipTV form;
        form.ArquivoZip = arquivoZip;
        form.Senha = senha;
        form.Pasta = pasta;
        form.MostraResultado = comoImportacao;
        executaTFzipTV(form, korv::ui::WM_INICIA_FORM2, visivel);
        cancelado = form.Cancelado();
        concluido = form.Concluido();
    }
    // With neither flag set the work failed, which executa has already reported if there was an
    // error text.
    if (!comoImportacao || (!cancelado && !concluido))
        return;
    if (cancelado)
        MensagemTitulo(nullptr, QStringLiteral("Operação cancelada arquivo importado parcialmente"),
                       QStringLiteral(" ATENÇÃO"), MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
    else
        MensagemTitulo(nullptr, QStringLiteral("Importação realizada com sucesso"),
                       QStringLiteral(" KORVELTA"), MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
}

bool CompactaComProgresso(const QString& arquivoZip, const QStringList& arquivos, bool mostraResultado,
                          bool visivel)
{
    TFzipTV form;
    form.ArquivoZip = arquivoZip;
    form.Arquivos = arquivos;
    form.MostraResultado = mostraResultado;
    executaTFzipTV(form, korv::ui::WM_INICIA_FORM, visivel);
    // A confirmed cancel makes this false even when the work reached its end first.
    return form.Concluido() && !form.Cancelado();
}

TFzipTV::TFzipTV(QWidget* owner) : QDialog(owner)
{
    montaTela();
}

TFzipTV::~TFzipTV() = default;

void TFzipTV::montaTela()
{
    setObjectName(QStringLiteral("FzipTV"));
    setWindowTitle(QStringLiteral("Compactador/Descompactador"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("Processo"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    QFont negrito = Label4->font();
    negrito.setBold(true);
    Label4->setFont(negrito);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge2 = new QProgressBar(this);
    Gauge2->setObjectName(QStringLiteral("Gauge2"));
    BitBtn1 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label4);
    layout->addWidget(Gauge1);
    layout->addWidget(Label3);
    layout->addWidget(Gauge2);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    layout->addLayout(botoes);
    setFixedSize(420, 200);

    connect(BitBtn1, &QPushButton::clicked, this, &TFzipTV::BitBtn1Click);
}

bool TFzipTV::event(QEvent* event)
{
    if (korv::ui::StartMessageEvent::isStartMessage(event)) {
        // WM_INICIA_FORM packs, any other start message unpacks.
        executa(event->type() == QEvent::Type(korv::ui::WM_INICIA_FORM));
        return true;
    }
    return QDialog::event(event);
}

void TFzipTV::BitBtn1Click()
{
    if (MensagemSistema(this, QStringLiteral("Tem certeza que deseja interromper o processo?"),
                        MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION | MB_TOPMOST) != IDYES)
        return;
    // Nothing is stopped here: m_cancelado records the choice for the creator of the form,
    // m_cancelar is the atomic flag handed to the worker, and the window closes when executa
    // finishes.
    m_cancelado = true;
    m_cancelar = true;
}

// Runs in the worker thread.
void TFzipTV::avancoTrabalho(const QString& arquivo, int porcentoArquivo, int porcentoTotal)
{
    {
        // The lock ends with this block, before the blocking call below: mostraAndamento takes the
        // same mutex, and a UI thread waiting for it could never run the click that this thread
        // would be waiting for.
        std::lock_guard trava(m_trava);
        m_arquivoAtual = arquivo;
        m_porcentoArquivo = porcentoArquivo;
        m_porcentoTotal = porcentoTotal;
    }
    // Under a dialog hook nobody clicks: the hook's cancel point stands for the click, and the
    // work waits for its answer so that the cancel lands where the hook put it.
    const korv::ui::DialogHook* hook = korv::ui::DialogHost::hook();
    // With a cancel value of 50 and totals of 30, 55 and 80, the click comes at 55;
    // m_pedidoTesteFeito holds back a second one at 80.
    if (hook && hook->progressCancelValue() && porcentoTotal >= *hook->progressCancelValue() &&
        !m_pedidoTesteFeito) {
        m_pedidoTesteFeito = true;
        QMetaObject::invokeMethod(
            this, [this] { BitBtn1Click(); }, Qt::BlockingQueuedConnection);
    }
}

void TFzipTV::mostraAndamento()
{
    // The three values are read under one lock so that they belong to the same report. The gauges
    // keep Qt's default range of 0 to 100, which fits percentages.
    std::lock_guard trava(m_trava);
    Label4->setText(m_arquivoAtual);
    Gauge1->setValue(m_porcentoArquivo);
    Gauge2->setValue(m_porcentoTotal);
}

void TFzipTV::executa(bool compactando)
{
    Label1->setText(compactando ? QStringLiteral("COMPACTANDO OS ARQUIVOS AGUARDE...")
                                : QStringLiteral("DESCOMPACTANDO OS ARQUIVOS AGUARDE..."));
    Label2->setText(compactando ? QStringLiteral("Compactando arquivo:")
                                : QStringLiteral("Descompactando arquivo:"));

    ResultadoZip resultado;
    const auto avanco = [this](const QString& arquivo, int porcentoArquivo, int porcentoTotal) {
        avancoTrabalho(arquivo, porcentoArquivo, porcentoTotal);
    };
    // The work writes `resultado` and uses locals by reference, so this call must not return
    // before it has ended; the second function refreshes the window meanwhile.
    korv::ui::runOffUiThread(
        [&] {
            resultado = compactando
                            ? korv::office::CompactaLista(ArquivoZip, Arquivos, avanco, &m_cancelar)
                            : korv::office::DescompactaPasta(ArquivoZip, Pasta, Senha, avanco, &m_cancelar);
        },
        [this] { mostraAndamento(); });

    m_quantidade = resultado.arquivos;
    m_concluido = resultado.ok;
    // An error text takes the place of the count. A result that is not ok but brings no text still
    // shows the count when MostraResultado asks for it.
    if (!resultado.ok && !resultado.erro.isEmpty())
        MensagemSistema(this, resultado.erro, MB_OK | MB_ICONWARNING);
    else if (MostraResultado)
        MensagemTitulo(this,
                       (compactando ? QStringLiteral("Arquivos compactados : ")
                                    : QStringLiteral("Arquivos descompactados: ")) +
                           QString::number(m_quantidade),
                       QStringLiteral("ATENÇÃO"), MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
    // Closes whatever the outcome; callers learn it from Concluido and Cancelado.
    accept();
}
