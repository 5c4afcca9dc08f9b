/*
 * A dialog that produces the files of one invoice through TArquivoFaturaProceda. The constructor
 * builds the widgets and wires the buttons; the group comes from the logged-in company or from the
 * search screen, the invoice number from the user. btnGerarClick plugs in callbacks for the upload
 * question, the FTP transfer and the progress, runs Gera, shows a log if there is one, asks the
 * main window for a new screen and closes this one.
 */
#include "edi/telas/UGeraFatScopus.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "edi/UConemb.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/StartMessage.h"

TfrmGeraFatScopus::TfrmGeraFatScopus(QWidget* parent) : korv::ui::DialogForm(parent)
{
    montaTela();
    edtGrupo->setText(QString::number(GrupoEmpresaLogado));
    AoClicar(btnGerar, this, [this] { btnGerarClick(); });
    AoClicar(SB_PesqGrupoEmp, this, [this] { SB_PesqGrupoEmpClick(); });
}

void TfrmGeraFatScopus::montaTela()
{
    setObjectName(QStringLiteral("frmGeraFatScopus"));
    setWindowTitle(QStringLiteral("Gerar Arquivo de Fatura - Proceda"));
    auto* campos = new QFormLayout;
    auto* linhaGrupo = new QHBoxLayout;
    edtGrupo = new QLineEdit(this);
    edtGrupo->setObjectName(QStringLiteral("edtGrupo"));
    // Read-only, so the user changes the group through the search button and not by typing.
    edtGrupo->setReadOnly(true);
    SB_PesqGrupoEmp = new QToolButton(this);
    SB_PesqGrupoEmp->setObjectName(QStringLiteral("SB_PesqGrupoEmp"));
    SB_PesqGrupoEmp->setText(QStringLiteral("..."));
    linhaGrupo->addWidget(edtGrupo);
    linhaGrupo->addWidget(SB_PesqGrupoEmp);
    campos->addRow(QStringLiteral("Empresa:"), linhaGrupo);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    campos->addRow(QString::fromUtf8("Nº da Fatura:"), Edit1);
    ckOTMFFM = new QCheckBox(QStringLiteral("DHL OTM/FFM"), this);
    ckOTMFFM->setObjectName(QStringLiteral("ckOTMFFM"));
    campos->addRow(QString(), ckOTMFFM);
    btnGerar = new QPushButton(QStringLiteral("Gerar"), this);
    btnGerar->setObjectName(QStringLiteral("btnGerar"));
    // Buttons in a Qt dialog are auto-default unless told otherwise; this keeps Enter in the
    // invoice field from starting a run.
    btnGerar->setAutoDefault(false);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(Gauge1);
    layout->addWidget(btnGerar, 0, Qt::AlignRight);
    resize(420, 180);
}

void TfrmGeraFatScopus::showEvent(QShowEvent* event)
{
    korv::ui::DialogForm::showEvent(event);
    MantemNoTopo(this);
    CarregaImagensFormulario(this);
    Edit1->setFocus();
}

void TfrmGeraFatScopus::SB_PesqGrupoEmpClick()
{
    const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
    // An empty answer means nothing was chosen; the current group stays.
    if (!grupo.isEmpty())
        edtGrupo->setText(grupo);
}

void TfrmGeraFatScopus::btnGerarClick()
{
    btnGerar->setEnabled(false);
    CursorEspera espera;
    bool numero = false;
    int grupo = edtGrupo->text().trimmed().toInt(&numero);
    // Text that is no integer falls back to group 1, and the field is rewritten so that it shows
    // the group really used.
    if (!numero) {
        grupo = 1;
        edtGrupo->setText(QStringLiteral("1"));
    }
    TArquivoFaturaProceda arquivo(*FDMDataBase->ADODatabase);
    arquivo.PerguntaEnvio = [this] {
        return MensagemSistema(this, QStringLiteral("Deseja enviar o(s) arquivo(s) para o Cliente?"),
                               MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    // Gera receives the transfer's error text as the callback's answer.
    arquivo.Envia = [](const QString& caminho, const QStringList& pastas) {
        return korv::net::EnviaArquivoFtp(ConfigFtpFatura(), pastas, caminho).erro;
    };
    arquivo.Progresso = [this](int feitas, int total) {
        Gauge1->setMaximum(total);
        Gauge1->setValue(feitas);
        // Keeps the gauge moving during the blocking run without delivering clicks or keys.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // If Gera throws, the button is enabled again before the exception goes on, and the screen
    // stays open because the lines that close it are not reached.
    try {
        m_resultado = arquivo.Gera(grupo, Edit1->text(), ckOTMFFM->isChecked(), UsuarioLogadoCurto);
    } catch (...) {
        btnGerar->setEnabled(true);
        throw;
    }
    if (!m_resultado.logConemb.isEmpty())
        MensagemTitulo(this, m_resultado.logConemb.join(QLatin1Char('\n')), kTituloLogConemb);
    btnGerar->setEnabled(true);
    // A fresh screen for the next invoice: the main window opens it on this message.
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(janela))
            korv::ui::postStartMessage(janela, korv::ui::WM_INICIA_FORM2);
    close();
}
