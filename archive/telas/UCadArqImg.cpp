/*
 * Scans one page of a document into a JPEG and uploads that file to the web application.
 * IncluirClick drives the scan: it asks for a source, reads the page and passes it to
 * TwainTwainAcquire, which writes the file and keeps its path in m_arquivo. GravarClick uploads
 * the file m_arquivo names, so a scan has to succeed first. DefineNome must be called before
 * scanning, because the file name shown and the path written are both built from m_nome.
 */
#include "archive/telas/UCadArqImg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/scan/Digitalizacao.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/Look.h"

// Free of the dialog, so the archive screen can also send a file picked from disk. True means that
// the upload call returned without throwing.
bool EnviaImagemDocumento(QWidget* tela, const QString& caminho)
{
    try {
        // The guard's scope ends with the try block, so it is gone before either message box
        // opens.
        CursorEspera espera;
        EnviaArquivoWeb(UrlBaseWeb + QStringLiteral("wupdig/wup.cgi"), caminho);
    } catch (const std::exception& erro) {
        MensagemSistema(tela, QString::fromUtf8("Não foi possível enviar a imagem do documento:\r%1").arg(QString::fromUtf8(erro.what())),
                        MB_ICONERROR);
        return false;
    }
    MensagemSistema(tela, QString::fromUtf8("Alterações efetuadas com sucesso!"), MB_ICONINFORMATION);
    return true;
}

// Ends by calling FormShow while m_nome is still empty; DefineNome fills the name edit afterwards.
TFCadArqImg::TFCadArqImg(QWidget* owner) : korv::ui::DialogForm(owner)
{
    setObjectName(QStringLiteral("FCadArqImg"));
    setWindowTitle(QStringLiteral("Imagem do Documento"));
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    const auto botao = [this, barra](const char* nome, const QString& legenda) {
        auto* b = new QPushButton(legenda, this);
        b->setObjectName(QLatin1String(nome));
        // Qt makes push buttons in a dialog auto-default, so without this Enter could press one of
        // them.
        b->setAutoDefault(false);
        barra->addWidget(b);
        return b;
    };
    Incluir = botao("Incluir", QStringLiteral("&Escanear"));
    Gravar = botao("Gravar", QStringLiteral("&Armazenar"));
    Acordo = botao("Acordo", QString::fromUtf8("&Diretório"));
    Acordo->setEnabled(false);
    Acordo->setVisible(false);
    Sair = botao("Sair", QStringLiteral("&Sair"));
    barra->addStretch();
    layout->addLayout(barra);
    auto* campos = new QFormLayout;
    EdtNomeArq = new QLineEdit(this);
    EdtNomeArq->setObjectName(QStringLiteral("EdtNomeArq"));
    EdtDiretArq = new QLineEdit(this);
    EdtDiretArq->setObjectName(QStringLiteral("EdtDiretArq"));
    for (QLineEdit* edit : {EdtNomeArq, EdtDiretArq}) {
        edit->setReadOnly(true);
        korv::ui::setLockedLook(edit, true);
    }
    campos->addRow(QStringLiteral("Nome do Arquivo"), EdtNomeArq);
    campos->addRow(QString::fromUtf8("Diretório definido para gravação / recuperação"), EdtDiretArq);
    layout->addLayout(campos);
    ImgDoc = new QLabel(this);
    ImgDoc->setObjectName(QStringLiteral("ImgDoc"));
    ImgDoc->setMinimumSize(420, 480);
    ImgDoc->setAlignment(Qt::AlignCenter);
    ImgDoc->setFrameShape(QFrame::Box);
    layout->addWidget(ImgDoc, 1);
    AoClicar(Incluir, this, [this] { IncluirClick(); });
    AoClicar(Gravar, this, [this] { GravarClick(); });
    AoClicar(Sair, this, [this] { SairClick(); });
    FormShow();
}

// Writes the edit as well as the member, since the constructor has already run FormShow.
void TFCadArqImg::DefineNome(const QString& nome)
{
    m_nome = nome;
    EdtNomeArq->setText(nome);
}

void TFCadArqImg::FormShow()
{
    EdtNomeArq->setText(m_nome);
    // For display only: the scan takes its path from CaminhoPastaSistema.
    EdtDiretArq->setText(LeIni(QStringLiteral("DOCTO_IMAGEM"), QStringLiteral("DIRETORIO")));
}

// Returns the source's nome, not the text listed; empty when the clerk cancels or no scanner is
// listed.
QString TFCadArqImg::escolheFonte()
{
    const QList<korv::scan::Fonte> fontes = korv::scan::Fontes();
    QDialog escolha(this);
    escolha.setObjectName(QStringLiteral("EscolhaScanner"));
    escolha.setWindowTitle(QStringLiteral("Selecione o scanner"));
    auto* layout = new QVBoxLayout(&escolha);
    auto* lista = new QListWidget(&escolha);
    lista->setObjectName(QStringLiteral("ListaScanners"));
    for (const korv::scan::Fonte& fonte : fontes) {
        auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(fonte.legenda, fonte.nome), lista);
        // The visible text joins caption and name, so the bare name that the scan call needs is
        // kept as item data.
        item->setData(Qt::UserRole, fonte.nome);
    }
    // With an empty list this selects nothing, which is why currentItem is tested after the dialog
    // closes.
    lista->setCurrentRow(0);
    layout->addWidget(lista);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &escolha);
    layout->addWidget(botoes);
    connect(botoes, &QDialogButtonBox::accepted, &escolha, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, &escolha, &QDialog::reject);
    connect(lista, &QListWidget::itemDoubleClicked, &escolha, &QDialog::accept);
    if (korv::ui::DialogHost::exec(escolha) != QDialog::Accepted || !lista->currentItem())
        return {};
    return lista->currentItem()->data(Qt::UserRole).toString();
}

void TFCadArqImg::IncluirClick()
{
    // Cleared before anything can fail or be cancelled, so Gravar can't upload the page of an
    // earlier scan.
    m_arquivo.clear();
    if (!korv::scan::BibliotecaDisponivel()) {
        MensagemSistema(this,
                        QString::fromUtf8("Componente de CAPTURA de imagens não está instalado\r Entre em contato com a área de sistemas!"),
                        MB_ICONINFORMATION);
        return;
    }
    const QString fonte = escolheFonte();
    if (fonte.isEmpty())
        return;
    QImage pagina;
    try {
        CursorEspera espera;
        pagina = korv::scan::DigitalizaPrimeiraPagina(fonte);
    } catch (const korv::scan::ErroDigitalizacao& erro) {
        MensagemSistema(this, QString::fromUtf8("Não foi possível digitalizar o documento:\r%1").arg(QString::fromUtf8(erro.what())),
                        MB_ICONERROR);
        return;
    }
    TwainTwainAcquire(pagina);
}

void TFCadArqImg::TwainTwainAcquire(const QImage& pagina)
{
    // Shows the page in memory first; if the save fails, this preview stays although there is no
    // file to upload.
    ImgDoc->setPixmap(QPixmap::fromImage(pagina).scaled(ImgDoc->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    EdtNomeArq->setText(m_nome + QStringLiteral(".jpg"));
    const QString caminho = CaminhoPastaSistema(m_nome + QStringLiteral(".jpg"));
    if (!pagina.save(caminho, "JPG", 75)) {
        MensagemSistema(this, QString::fromUtf8("Não foi possível gravar a imagem em %1.").arg(caminho), MB_ICONERROR);
        return;
    }
    // Set only after a successful save, as GravarClick takes a filled path to mean that the file
    // exists.
    m_arquivo = caminho;
    // Read back from disk so that the preview shows the page as the JPEG compression left it.
    const QImage gravada(caminho);
    ImgDoc->setPixmap(QPixmap::fromImage(gravada).scaled(ImgDoc->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFCadArqImg::GravarClick()
{
    if (m_arquivo.isEmpty())
        return;
    EnviaImagemDocumento(this, m_arquivo);
}

void TFCadArqImg::SairClick()
{
    reject();
}
