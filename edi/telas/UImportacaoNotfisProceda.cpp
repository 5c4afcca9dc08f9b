/*
 * Runs a file import on a worker thread while the window shows its log. Showing the window queues
 * Inicia, which asks for the options, lets Prepara open a separate database connection and build
 * the run, then asks for the files and calls Executa. The run reports through three callbacks that
 * bring its text, messages and progress to the interface thread, and Termina takes everything down
 * when the thread finishes. A non-null m_thread means a run is going: it blocks closing and lets
 * progress through. m_run uses *m_conexao, so the run must be destroyed before the connection.
 */
#include "edi/telas/UImportacaoNotfisProceda.h"

#include <QCloseEvent>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UVerAndamento.h"
#include "FuncaoGlobal/UWeb.h"
#include "edi/telas/UInputProceda.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogHost.h"

namespace {

const QString kTituloArquivos = QStringLiteral("Selecione o arquivo de importação");
const QString kFiltroArquivos =
    QStringLiteral("Arquivos de Texto (*.txt);;Arquivos de Envio (*.env);;Todos os Arquivos (*.*)");

// Several files may be chosen; a dialog hook answers them one name per line.
QStringList EscolheArquivos(QWidget* pai)
{
    return korv::ui::DialogHost::openFileNames(pai, kTituloArquivos, QString(), kFiltroArquivos);
}

}  // namespace

TFImportacaoNotfisProceda::TFImportacaoNotfisProceda(QWidget* parent) : korv::ui::DialogForm(parent)
{
    setObjectName(QStringLiteral("TFmensagem"));
    setWindowTitle(TextosNotfis::kTituloJanela);
    auto* layout = new QVBoxLayout(this);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    layout->addWidget(Memo);
    resize(640, 420);
}

TFImportacaoNotfisProceda::~TFImportacaoNotfisProceda()
{
    // The thread works through m_run and the connection, so it must have ended before the members
    // are destroyed. Cancelling first shortens the wait, which lasts until the run notices the
    // request.
    if (m_thread) {
        m_run->Cancela();
        m_thread->wait();
        delete m_thread;
    }
}

QStringList TFImportacaoNotfisProceda::Linhas() const
{
    const QString texto = Memo->toPlainText();
    // Splitting an empty text would give a list with one empty line, so an empty log is answered
    // with an empty list.
    return texto.isEmpty() ? QStringList() : texto.split(QLatin1Char('\n'));
}

void TFImportacaoNotfisProceda::showEvent(QShowEvent* event)
{
    korv::ui::DialogForm::showEvent(event);
    // A show event comes again each time the window is hidden and shown; the flag keeps the import
    // to one start per window.
    if (m_iniciada)
        return;
    m_iniciada = true;
    // The questions come once the window is up, outside the menu's handler.
    QTimer::singleShot(0, this, [this] { Inicia(); });
}

void TFImportacaoNotfisProceda::closeEvent(QCloseEvent* event)
{
    if (m_thread) {
        event->ignore();  // the run ends first (its progress window offers Cancelar)
        return;
    }
    korv::ui::DialogForm::closeEvent(event);
}

void TFImportacaoNotfisProceda::Inicia()
{
    TOpcoesImportacaoNotfis opcoes;
    {
        TFInputProceda dialogo(this);
        dialogo.ExibeReimportar();
        dialogo.ExibeDHLOTM();
        if (dialogo.execModal() != QDialog::Accepted) {
            emit terminou();
            close();
            return;
        }
        opcoes = dialogo.Opcoes();
    }
    // The order matters: m_run exists only once Prepara has returned true, and the short circuit
    // keeps it from being used otherwise. When Prepara fails it has already shown its message, so
    // here the window just closes.
    if (!Prepara(opcoes) || !m_run->ColetaLiberada()) {
        emit terminou();
        close();
        return;
    }
    const QStringList arquivos = EscolheArquivos(this);
    if (arquivos.isEmpty()) {
        emit terminou();
        close();
        return;
    }
    Executa(arquivos);
}

bool TFImportacaoNotfisProceda::Prepara(const TOpcoesImportacaoNotfis& opcoes)
{
    try {
        // A local copy of the main connection's settings, so the new application name applies to
        // the run's own connection only.
        korv::db::ConnectionSettings settings = FDMDataBase->ADODatabase->settings();
        settings.applicationName = QStringLiteral("korvelta-notfis");
        m_conexao = std::make_unique<korv::db::Connection>(settings);
        CriaTabelasSessao(m_conexao.get());
    } catch (const korv::db::DbError& erro) {
        MostraMensagem(TextosNotfis::kNaoFoiPossivelLer + QLatin1Char('\n') + erro.userMessage(),
                       TextosNotfis::kTituloErroAbrir, MB_ICONERROR);
        return false;
    }

    TContextoImportacaoNotfis contexto;
    contexto.grupo = GrupoEmpresaLogado;
    contexto.usuario = UsuarioLogadoCurto;
    // One identifier for every manifest link the run stages.
    if (!opcoes.numeroRol.isEmpty())
        contexto.sessaoRol = SessaoWebUsuario();
    // The comparison of a re-import is kept under the web session its spreadsheet is asked with.
    m_sessaoReimportacao = opcoes.reimportar ? SessaoWebUsuario() : QString();
    contexto.sessaoReimportacao = m_sessaoReimportacao;
    contexto.arquivamento = ConfigArquivoEDI();

    // The run calls these on its thread: what the clerk sees is done on the interface thread.
    TSaidaImportacaoNotfis saida;
    // The text is captured by value because the call is queued from the run's thread and the
    // reference may be gone when it is delivered.
    saida.log = [this](const QString& linha) {
        QMetaObject::invokeMethod(this, [this, linha] { Memo->appendPlainText(linha); });
    };
    saida.mensagem = [this](const QString& texto, const QString& titulo, int icone) {
        // The run also works on the interface thread, when Inicia calls ColetaLiberada; a message
        // from there is shown before the call returns. From the worker thread it is queued, and
        // the run goes on without waiting for the clerk to close it.
        if (QThread::currentThread() == thread())
            MostraMensagem(texto, titulo, icone);
        else
            QMetaObject::invokeMethod(this, [=] { MostraMensagem(texto, titulo, icone); });
    };
    saida.andamento = [this](int feitos, int total) {
        QMetaObject::invokeMethod(this, [=] { Andamento(feitos, total); });
    };
    m_run = std::make_unique<TImportacaoNotfis>(*m_conexao, opcoes, contexto, std::move(saida));
    return true;
}

void TFImportacaoNotfisProceda::MostraMensagem(const QString& texto, const QString& titulo, int icone)
{
    MensagemTitulo(this, texto, titulo, icone);
}

// Called from the event loop with what the run reported: the window is only updated here, never
// made to process events, so the end of the run (Termina) cannot come in the middle of it.
void TFImportacaoNotfisProceda::Andamento(int feitos, int total)
{
    // A report is of use only while a run is going. m_andamento is a QPointer, so it also reads as
    // null if the progress window has been destroyed.
    if (!m_thread || !m_andamento)
        return;
    m_andamento->setMaximum(total);
    m_andamento->setValue(feitos);
    if (m_andamento->wasCanceled())
        m_run->Cancela();
}

void TFImportacaoNotfisProceda::Executa(const QStringList& arquivos)
{
    m_thread = QThread::create([this, arquivos] {
        // An exception leaving the thread's function would end the program, so it is caught here
        // and shown on the interface thread. A database error gives its user message, other
        // exceptions their what() text read as UTF-8.
        try {
            m_run->Importa(arquivos);
        } catch (const std::exception& erro) {
            const auto* db = dynamic_cast<const korv::db::DbError*>(&erro);
            const QString texto = db ? db->userMessage() : QString::fromUtf8(erro.what());
            QMetaObject::invokeMethod(this, [this, texto] {
                MostraMensagem(TextosNotfis::kNaoFoiPossivelLer + QLatin1Char('\n') + texto,
                               TextosNotfis::kTituloErroAbrir, MB_ICONERROR);
            });
        }
    });
    // Having this window as context makes Termina run on the interface thread, and connecting
    // before start() means even a very short run is not missed.
    connect(m_thread, &QThread::finished, this, [this] { Termina(); });
    // The progress window exists for the whole run, from before the thread starts.
    m_andamento = new TFVerAndamento(this, TextosNotfis::kTituloJanela);
    m_andamento->acompanhaPeloLaco();
    m_cancelamento = new QTimer(this);
    // Checks for a cancel every 200 ms, about five times a second, so the button works even while
    // the run sends no progress.
    connect(m_cancelamento, &QTimer::timeout, this, [this] {
        if (m_andamento && m_andamento->wasCanceled())
            m_run->Cancela();
    });
    m_cancelamento->start(200);
    m_thread->start();
}

void TFImportacaoNotfisProceda::Termina()
{
    m_cancelamento->stop();
    // The finished signal is emitted just before the thread has fully ended, so it is waited for
    // before being deleted. Setting the pointer to null is what lets closeEvent accept again.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    if (m_andamento) {
        m_andamento->hide();
        m_andamento->deleteLater();
        m_andamento = nullptr;
    }
    // The count is copied before the run that holds it is destroyed; the run then goes before the
    // connection it refers to.
    m_notasGravadas = m_run->NotasGravadas();
    m_run.reset();
    m_conexao.reset();
    // Set only for a re-import, and asked for once the run is over, whether it completed or was
    // stopped. The exchange empties the member, so the same comparison is not asked for twice.
    if (!m_sessaoReimportacao.isEmpty())
        GeraPlanilhaReimportacaoEDI(std::exchange(m_sessaoReimportacao, QString()));
    emit terminou();
}
