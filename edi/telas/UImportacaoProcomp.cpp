/*
 * Imports one file chosen by the user, writing its notes on a worker thread while the window shows
 * the log. The first show queues ImportaArquivoProcomp, which reads and parses the file, shows its
 * warnings and asks for the options; GeraNotasProcomp then opens a separate connection and starts
 * the thread. Log lines and messages are queued back to the window, and Termina collects the
 * result and frees the run. As long as m_thread is set, the window refuses to close and a second
 * import does not start.
 */
#include "edi/telas/UImportacaoProcomp.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QThread>
#include <QTimer>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "edi/telas/UInputProceda.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogHost.h"

namespace {

const QString kFiltroProcomp =
    QStringLiteral("Arquivos de Envio (*.env);;Arquivos de Texto (*.txt);;Todos os Arquivos (*)");

}  // namespace

TFImportacaoProcomp::TFImportacaoProcomp(QWidget* parent) : TFmensagem(parent)
{
    setObjectName(QStringLiteral("TFImportacaoProcomp"));
    setWindowTitle(TextosProcomp::kTituloJanela);
    setAttribute(Qt::WA_DeleteOnClose);
}

TFImportacaoProcomp::~TFImportacaoProcomp()
{
    // The run uses this object's members, so destruction blocks until the thread has ended by
    // itself; no cancel is requested here.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void TFImportacaoProcomp::showEvent(QShowEvent* event)
{
    TFmensagem::showEvent(event);
    // Later show events, as after hiding the window, must not open the file dialog again. The zero
    // timer lets the first one finish before that dialog appears.
    if (m_iniciada)
        return;
    m_iniciada = true;
    QTimer::singleShot(0, this, [this] { ImportaArquivoProcomp(); });
}

void TFImportacaoProcomp::closeEvent(QCloseEvent* event)
{
    if (m_thread) {
        event->ignore();
        return;
    }
    TFmensagem::closeEvent(event);
}

// The file chosen and read whole, then the options; nothing is written before "&Continuar".
void TFImportacaoProcomp::ImportaArquivoProcomp()
{
    // m_run and m_conexao belong to the run in progress, and starting another would replace them
    // while the thread uses them.
    if (m_thread)
        return;
    const QString escolhido = korv::ui::DialogHost::openFileName(
        this, QStringLiteral("Selecione o arquivo de importação"), QString(), kFiltroProcomp);
    if (escolhido.isEmpty()) {
        close();
        return;
    }
    const QString nome = QFileInfo(escolhido).fileName();
    QFile arquivo(escolhido);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        MensagemTitulo(this, TextosProcomp::kNaoFoiPossivelLer + QLatin1Char('\n') + arquivo.errorString(),
                       TextosProcomp::kTituloAbrir, MB_ICONERROR);
        close();
        return;
    }
    try {
        // The parser gets the bytes and the bare file name, without its folder. An EErroNotfis
        // refuses the whole file and closes the window, with no options asked and no connection
        // opened.
        m_arquivo = LeArquivoProcomp(arquivo.readAll(), nome);
    } catch (const EErroNotfis& erro) {
        MensagemTitulo(this, erro.mensagem(), TextosProcomp::kTituloImportar, MB_ICONERROR);
        close();
        return;
    }
    // Warnings do not stop the import: each is shown in turn and the options follow, where the
    // user can still give up.
    for (const TAvisoProcomp& aviso : m_arquivo.avisos)
        MensagemTitulo(this, aviso.texto, QStringLiteral("Korvelta"), MB_ICONERROR);

    TOpcoesImportacaoNotfis opcoes;
    {
        TFInputProceda dialogo(this);
        if (dialogo.execModal() != QDialog::Accepted) {
            close();
            return;
        }
        opcoes = dialogo.Opcoes();
    }
    GeraNotasProcomp(m_arquivo, opcoes);
}

void TFImportacaoProcomp::GeraNotasProcomp(const TArquivoProcomp& arquivo, const TOpcoesImportacaoNotfis& opcoes)
{
    try {
        korv::db::ConnectionSettings settings = FDMDataBase->ADODatabase->settings();
        // Changes a local copy of the settings, so the main connection keeps its own application
        // name.
        settings.applicationName = QStringLiteral("korvelta-procomp");
        m_conexao = std::make_unique<korv::db::Connection>(settings);
        CriaTabelasSessao(m_conexao.get());
    } catch (const korv::db::DbError& erro) {
        MensagemTitulo(this, TextosProcomp::kNaoFoiPossivelLer + QLatin1Char('\n') + erro.userMessage(),
                       TextosProcomp::kTituloAbrir, MB_ICONERROR);
        return;
    }
    TContextoImportacaoProcomp contexto;
    contexto.grupo = GrupoEmpresaLogado;
    contexto.usuario = UsuarioLogadoCurto;
    // The right to add clients is looked up here, on the interface thread, and handed to the run
    // as a plain value.
    contexto.incluiClientes = DireitoBotaoNivel3(QStringLiteral("Cadastro"), QStringLiteral("Cliente"),
                                                 QStringLiteral("Incluir"));
    TSaidaImportacaoNotfis saida;
    saida.log = [this](const QString& linha) {
        QMetaObject::invokeMethod(this, [this, linha] { Memo->appendPlainText(linha); });
    };
    saida.mensagem = [this](const QString& texto, const QString& titulo, int icone) {
        // Everything is copied into the queued call, since the run's strings may be gone when it
        // is delivered. The run does not wait for the message to be closed.
        QMetaObject::invokeMethod(this, [=] { MensagemTitulo(this, texto, titulo, icone); });
    };
    m_run = std::make_unique<TImportacaoProcomp>(*m_conexao, opcoes, contexto, std::move(saida));
    // The parsed file is captured by value, so the thread has its own copy and does not depend on
    // m_arquivo, which Termina clears.
    m_thread = QThread::create([this, arquivo] {
        try {
            m_run->Importa(arquivo);
        } catch (const std::exception& erro) {
            const auto* db = dynamic_cast<const korv::db::DbError*>(&erro);
            const QString texto = db ? db->userMessage() : QString::fromUtf8(erro.what());
            QMetaObject::invokeMethod(this, [this, texto] {
                MensagemTitulo(this, TextosProcomp::kNaoFoiPossivelLer + QLatin1Char('\n') + texto,
                               TextosProcomp::kTituloAbrir, MB_ICONERROR);
            });
        }
    });
    // Connected before the start, so a run that ends at once is still noticed, and delivered on
    // the interface thread because the window lives there.
    connect(m_thread, &QThread::finished, this, &TFImportacaoProcomp::Termina);
    m_thread->start();
}

void TFImportacaoProcomp::Termina()
{
    // Waits for the thread to end completely before deleting it; only then is it certain that
    // nothing uses m_run. The count is read before the run is destroyed, and the run goes before
    // the connection it was built on.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_notasGravadas = m_run->NotasGravadas();
    m_run.reset();
    m_conexao.reset();
    // Frees the parsed file while the window stays open with its log. The signal comes last, when
    // its receivers already find the final count and no run in progress.
    m_arquivo = {};
    emit terminou();
}
