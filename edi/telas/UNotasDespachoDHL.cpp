/*
 * Takes a DHL import from the choice of the file to the closing message without freezing the
 * window. BitBtn1Click fills the work folder, asks the options through TFInputProceda and gives
 * Executa a function that does the import. Executa opens the run's connection and starts the
 * thread, whose callbacks post to the window's thread, the one allowed to touch widgets. When the
 * thread finishes, Termina joins it through FinalizaExecucao and reports the end. A non-null
 * m_thread marks a run in progress and blocks both a second start and closing the window.
 */
#include "edi/telas/UNotasDespachoDHL.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "edi/telas/UInputProceda.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/office/Zip.h"
#include "platform/ui/DialogHost.h"

namespace {

const QString kTitulo = QStringLiteral("Gera Nota Despacho para DHL");
// The filters only narrow what the dialog lists; PreparaPasta decides by the end of the chosen
// name whether to unpack.
const QString kFiltro =
    QStringLiteral("Arquivos DHL (*.ex*);;Arquivos Compactado (*.zip);;Arquivos Texto (*.txt)");

// Every file of the folder whose name does not begin with "."; false at the first that stays.
bool LimpaPastaImportacaoND(const QString& pasta)
{
    // Hidden files are listed too, since one left behind would stay in the folder; subfolders are
    // not touched.
    const QFileInfoList arquivos = QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& arquivo : arquivos)
        if (!arquivo.fileName().startsWith(QLatin1Char('.')) && !QFile::remove(arquivo.filePath()))
            return false;
    return true;
}

}  // namespace

TfrmNDHL::TfrmNDHL(QWidget* parent) : korv::ui::DialogForm(parent)
{
    setObjectName(QStringLiteral("TfrmNDHL"));
    setWindowTitle(kTitulo);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    GaugeArq = new QProgressBar(this);
    GaugeArq->setObjectName(QStringLiteral("GaugeArq"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    GaugeImpdados = new QProgressBar(this);
    GaugeImpdados->setObjectName(QStringLiteral("GaugeImpdados"));
    Label3 = new QLabel(QStringLiteral("Nota(s) Despacho gerada(s):"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(GaugeArq), static_cast<QWidget*>(Label2),
                       static_cast<QWidget*>(GaugeImpdados), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(Memo1)})
        layout->addWidget(w);
    auto* botoes = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("Gerar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(Sair);
    layout->addLayout(botoes);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmNDHL::BitBtn1Click);
    connect(Sair, &QPushButton::clicked, this, &QWidget::close);
    resize(620, 420);
}

// Joins a thread still at work before the members go: it uses m_conexao and posts to this window,
// and deleting a QThread that is running ends the program.
TfrmNDHL::~TfrmNDHL()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

QString TfrmNDHL::PastaTrabalho()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ND"));
}

// A window can be shown more than once, so m_iniciada limits the automatic start to the first
// time. The zero timer lets this event finish first, so the file dialog opens from the event loop
// and not from inside the show.
void TfrmNDHL::showEvent(QShowEvent* event)
{
    korv::ui::DialogForm::showEvent(event);
    if (m_iniciada)
        return;
    m_iniciada = true;
    QTimer::singleShot(0, this, [this] { BitBtn1Click(); });
}

void TfrmNDHL::closeEvent(QCloseEvent* event)
{
    // The running import uses this window's connection and callbacks, so closing is refused until
    // FinalizaExecucao has cleared m_thread.
    if (m_thread) {
        event->ignore();
        return;
    }
    korv::ui::DialogForm::closeEvent(event);
}

void TfrmNDHL::Mensagem(const QString& texto, const QString& titulo, int icone)
{
    MensagemTitulo(this, texto, titulo, icone);
}

// The chosen file in the emptied work folder: a zip gives only its members of the extension its
// name ends with (as the customer names them), each under its own name.
bool TfrmNDHL::PreparaPasta(const QString& escolhido)
{
    const QString pasta = PastaTrabalho();
    if (!QDir().mkpath(pasta)) {
        Mensagem(QStringLiteral("Não foi possível criar o diretório de trabalho!"), kTitulo, MB_ICONERROR);
        return false;
    }
    // Emptied before anything is copied in: leftovers would be imported again with the new file,
    // and QFile::copy refuses to overwrite a file of the same name.
    if (!LimpaPastaImportacaoND(pasta)) {
        Mensagem(QStringLiteral("Não foi possível limpar o diretório de trabalho: ") + pasta, kTitulo, MB_ICONERROR);
        return false;
    }
    const QFileInfo info(escolhido);
    if (!escolhido.endsWith(QLatin1String("zip"))) {
        if (!QFile::copy(escolhido, QDir(pasta).filePath(info.fileName()))) {
            Mensagem(QStringLiteral("Não foi possível copiar o arquivo ") + info.fileName() +
                         QStringLiteral(" para o diretório de trabalho!"),
                     kTitulo, MB_ICONERROR);
            return false;
        }
        return true;
    }
    Label1->setText(QStringLiteral("Descompactando o arquivo..."));
    // The last three characters before the first dot, in upper case: "remessaex1.zip" gives "EX1".
    // Members are compared with it exactly, so "A.EX1" is taken and "A.TXT" is not.
    const QString extensao = info.fileName().section(QLatin1Char('.'), 0, 0).right(3).toUpper();
    // Unpacked to a temporary folder first, so that only the matching members reach the work
    // folder; the rest disappears with the QTemporaryDir when the method returns.
    QTemporaryDir descompactado;
    const korv::office::ResultadoZip zip =
        korv::office::DescompactaPasta(escolhido, descompactado.path(), extensao);
    if (!zip.ok) {
        Mensagem(QStringLiteral("Não foi possível descompactar o arquivo ") + info.fileName() +
                     QStringLiteral(":\n") + zip.erro,
                 kTitulo, MB_ICONERROR);
        return false;
    }
    for (const QFileInfo& membro : QDir(descompactado.path()).entryInfoList(QDir::Files))
        if (membro.suffix() == extensao)
            QFile::rename(membro.filePath(), QDir(pasta).filePath(membro.fileName()));
    return true;
}

void TfrmNDHL::BitBtn1Click()
{
    if (m_thread)
        return;
    Memo1->clear();
    const QString escolhido =
        korv::ui::DialogHost::openFileName(this, QStringLiteral("Selecione o arquivo de importação"), QString(), kFiltro);
    if (escolhido.isEmpty() || !PreparaPasta(escolhido))
        return;
    QStringList arquivos;
    // Imported in name order. Names of up to four characters and those beginning with "." are
    // passed over: "a.ex" is skipped, "a.ex1" is taken.
    for (const QFileInfo& arquivo : QDir(PastaTrabalho()).entryInfoList(QDir::Files, QDir::Name))
        if (arquivo.fileName().size() > 4 && !arquivo.fileName().startsWith(QLatin1Char('.')))
            arquivos << arquivo.filePath();
    if (arquivos.isEmpty()) {
        Mensagem(QStringLiteral("Nenhum arquivo a importar em ") + QFileInfo(escolhido).fileName() +
                     QStringLiteral(". Nenhuma Nota de Despacho foi gerada."),
                 QStringLiteral(" ATENÇÃO"), MB_ICONINFORMATION);
        return;
    }
    TOpcoesImportacaoNotfis opcoes;
    {
        TFInputProceda dialogo(this);
        dialogo.ExibeReimportar();
        if (dialogo.execModal() != QDialog::Accepted)
            return;
        opcoes = dialogo.Opcoes();
    }
    TContextoImportacaoNotfis contexto;
    contexto.grupo = GrupoEmpresaLogado;
    contexto.usuario = UsuarioLogadoCurto;
    // An empty session means no re-import; Termina uses it to decide whether to produce the
    // comparison sheet.
    m_sessaoReimportacao = opcoes.reimportar ? SessaoWebUsuario() : QString();
    contexto.sessaoReimportacao = m_sessaoReimportacao;
    Label1->setText(QStringLiteral("Lendo o(s) arquivo(s) do diretório de trabalho (%1)").arg(arquivos.size()));
    GaugeArq->setMaximum(int(arquivos.size()));
    GaugeArq->setValue(0);
    // Captured by value, because the function runs on the thread after this method has returned.
    // The count is taken whatever Importa returns, so notes saved by a run that ended badly are
    // still shown.
    Executa([opcoes, contexto, arquivos](korv::db::Connection& conexao, TSaidaImportacaoNotfis saida, int& notas) {
        TImportacaoNotfisDHL run(conexao, opcoes, contexto, std::move(saida));
        const bool ok = run.Importa(arquivos);
        notas = run.NotasGravadas();
        return ok;
    });
}

// Opens the connection here, on the window's thread, so that a failure is reported at once; the
// run then never starts, m_thread stays null and the buttons stay enabled.
void TfrmNDHL::Executa(TTrabalhoImportacao trabalho)
{
    try {
        korv::db::ConnectionSettings settings = FDMDataBase->ADODatabase->settings();
        settings.applicationName = QStringLiteral("korvelta-notfis-dhl");
        m_conexao = std::make_unique<korv::db::Connection>(settings);
        CriaTabelasSessao(m_conexao.get());
    } catch (const korv::db::DbError& erro) {
        Mensagem(TextosNotfis::kNaoFoiPossivelLer + QLatin1Char('\n') + erro.userMessage(),
                 TextosNotfis::kTituloErroAbrir, MB_ICONERROR);
        return;
    }
    TSaidaImportacaoNotfis saida;
    saida.log = [this](const QString& linha) {
        // The log is called on the worker thread, so the line is copied and posted to the window's
        // thread. A line beginning with "Lendo o arquivo " also moves the file gauge by one, so
        // the import's wording of it is part of how progress works.
        QMetaObject::invokeMethod(this, [this, linha] {
            Memo1->appendPlainText(linha);
            if (linha.startsWith(QStringLiteral("Lendo o arquivo "))) {
                Label1->setText(linha);
                GaugeArq->setValue(GaugeArq->value() + 1);
            }
        });
    };
    saida.mensagem = [this](const QString& texto, const QString& titulo, int icone) {
        QMetaObject::invokeMethod(this, [=] { Mensagem(texto, titulo, icone); });
    };
    saida.andamento = [this](int feitos, int total) {
        QMetaObject::invokeMethod(this, [=] {
            Label2->setText(QStringLiteral("Importando os dados ..."));
            GaugeImpdados->setMaximum(total);
            GaugeImpdados->setValue(feitos);
        });
    };
    BitBtn1->setEnabled(false);
    Sair->setEnabled(false);
    m_notasGravadas = 0;
    m_thread = QThread::create([this, trabalho = std::move(trabalho), saida = std::move(saida)] {
        bool ok = false;
        // An exception must not leave the thread function, or the program would end. It is shown
        // as a message instead, with the user text when it comes from the database, and ok stays
        // false.
        try {
            ok = trabalho(*m_conexao, saida, m_notasGravadas);
        } catch (const std::exception& erro) {
            const auto* db = dynamic_cast<const korv::db::DbError*>(&erro);
            const QString texto = db ? db->userMessage() : QString::fromUtf8(erro.what());
            QMetaObject::invokeMethod(this, [this, texto] {
                Mensagem(TextosNotfis::kNaoFoiPossivelLer + QLatin1Char('\n') + texto, TextosNotfis::kTituloErroAbrir,
                         MB_ICONERROR);
            });
        }
        m_ok = ok;
    });
    // With this window as context the slot runs on its own thread, not on the worker. m_ok is set
    // before the thread function returns, so it is final by the time finished is sent.
    connect(m_thread, &QThread::finished, this, [this] { Termina(m_ok); });
    m_thread->start();
}

// The thread is joined and the connection closed before anything is reported. The sheet is made
// only after a good re-import, and the exchange empties the session so it is used once. terminou
// is sent after failed runs as well.
void TfrmNDHL::Termina(bool ok)
{
    FinalizaExecucao();
    if (ok && !m_sessaoReimportacao.isEmpty())
        GeraPlanilhaReimportacaoEDI(std::exchange(m_sessaoReimportacao, QString()));
    if (ok)
        Mensagem(QStringLiteral("Importação do(s) arquivo(s) feita com sucesso!"), QStringLiteral(" ATENÇÃO"),
                 MB_ICONINFORMATION);
    emit terminou();
}

void TfrmNDHL::FinalizaExecucao()
{
    // finished is sent slightly before the thread has really ended, so it is waited for before
    // being deleted. Only then may the connection it used be closed and its count be read.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_conexao.reset();
    BitBtn1->setEnabled(true);
    Sair->setEnabled(true);
    // Keeps the text before the first colon and adds the new count, so runs do not pile up:
    // "Nota(s) Despacho gerada(s): 12" becomes "Nota(s) Despacho gerada(s): 3".
    Label3->setText(Label3->text().section(QLatin1Char(':'), 0, 0) + QStringLiteral(": %1").arg(m_notasGravadas));
}
