/*
 * Collects a client, a period and a file type, then has GeraArquivoSimpress write the file. The
 * client enters only through the search button, which reads the choice from the global
 * RetornoPesquisa variables; the dates are typed and parsed at the click. Btn_EnviarClick checks
 * the input, runs the export while the window waits, and reports from the returned structure:
 * first its log, then whether a file came out. That structure remains in m_ultimo for
 * UltimoArquivo.
 */
#include "edi/telas/UTXTGeraArquivoSimpress.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "edi/UConemb.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/MaskEdit.h"

TFTXTGeraArquivoSimpress::TFTXTGeraArquivoSimpress(QWidget* parent) : korv::ui::DialogForm(parent)
{
    montaTela();
    AoClicar(SB_PesqClienteCobr1, this, [this] { SB_PesqClienteCobr1Click(); });
    AoClicar(Btn_Enviar, this, [this] { Btn_EnviarClick(); });
}

void TFTXTGeraArquivoSimpress::montaTela()
{
    setObjectName(QStringLiteral("FTXTGeraArquivoSimpress"));
    setWindowTitle(QString::fromUtf8("Geração de Arquivos Simpress"));
    auto* principal = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    // Btn_EnviarClick parses this text as dd/MM/yyyy, so the mask and that format have to change
    // together.
    EdtPeriodoInicial = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), this);
    EdtPeriodoInicial->setObjectName(QStringLiteral("EdtPeriodoInicial"));
    EdtPeriodoFinal = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), this);
    EdtPeriodoFinal->setObjectName(QStringLiteral("EdtPeriodoFinal"));
    campos->addRow(QString::fromUtf8("Período Inicial"), EdtPeriodoInicial);
    campos->addRow(QString::fromUtf8("Período Final"), EdtPeriodoFinal);
    auto* linhaCliente = new QHBoxLayout;
    EdtCNPJ = new QLineEdit(this);
    EdtCNPJ->setObjectName(QStringLiteral("EdtCNPJ"));
    // Read-only, so the number and the name can only come as a pair from the client search.
    EdtCNPJ->setReadOnly(true);
    EdtNome = new QLineEdit(this);
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    EdtNome->setReadOnly(true);
    SB_PesqClienteCobr1 = new QToolButton(this);
    SB_PesqClienteCobr1->setObjectName(QStringLiteral("SB_PesqClienteCobr1"));
    SB_PesqClienteCobr1->setText(QStringLiteral("..."));
    linhaCliente->addWidget(EdtCNPJ);
    linhaCliente->addWidget(SB_PesqClienteCobr1);
    campos->addRow(QStringLiteral("CNPJ"), linhaCliente);
    campos->addRow(QStringLiteral("Nome Pagador"), EdtNome);
    principal->addLayout(campos);
    auto* RGTipo = new QGroupBox(QStringLiteral("Tipo de Arquivo"), this);
    RGTipo->setObjectName(QStringLiteral("RGTipo"));
    auto* tipos = new QHBoxLayout(RGTipo);
    RGTipoOcoren = new QRadioButton(QStringLiteral("OCOREN"), RGTipo);
    RGTipoOcoren->setObjectName(QStringLiteral("RGTipoOcoren"));
    // One option is checked from the start and radio buttons in the same group exclude each other,
    // so one is always selected. That is why Btn_EnviarClick needs to test only this button.
    RGTipoOcoren->setChecked(true);
    RGTipoNotfis = new QRadioButton(QStringLiteral("NOTFIS"), RGTipo);
    RGTipoNotfis->setObjectName(QStringLiteral("RGTipoNotfis"));
    tipos->addWidget(RGTipoOcoren);
    tipos->addWidget(RGTipoNotfis);
    principal->addWidget(RGTipo);
    CBMessenger = new QCheckBox(QString::fromUtf8("OCOREN Operação Messenger"), this);
    CBMessenger->setObjectName(QStringLiteral("CBMessenger"));
    principal->addWidget(CBMessenger);
    Btn_Enviar = new QPushButton(QStringLiteral("&Gerar"), this);
    Btn_Enviar->setObjectName(QStringLiteral("Btn_Enviar"));
    Btn_Enviar->setAutoDefault(false);
    principal->addWidget(Btn_Enviar, 0, Qt::AlignRight);
    resize(480, 300);
}

void TFTXTGeraArquivoSimpress::SB_PesqClienteCobr1Click()
{
    // The search answers through globals shared with other screens. They are reset first so that
    // an older answer is not taken for this one.
    LimpaRetornoPesquisa(1, 4);
    AbreFormularioPorNome(QStringLiteral("TFPesqComplexaCliente"), true);
    // Copied without a test: if the search leaves the globals empty, both fields are emptied and
    // the next click on the generate button is refused.
    EdtCNPJ->setText(RetornoPesquisa1.trimmed());
    EdtNome->setText(RetornoPesquisa2.trimmed());
}

void TFTXTGeraArquivoSimpress::Btn_EnviarClick()
{
    // An unfinished or impossible date, such as 31/02/2024, gives an invalid QDate, so the check
    // below covers blank and wrong dates alike.
    const QDate inicio = QDate::fromString(EdtPeriodoInicial->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(EdtPeriodoFinal->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (EdtCNPJ->text().trimmed().isEmpty() || !inicio.isValid() || !fim.isValid()) {
        MensagemSistema(this, QStringLiteral("Os campos de CNPJ e Período devem estar preenchidos!"));
        return;
    }
    MensagemSistema(this, QStringLiteral("Arquivo sendo gerado. Por favor aguarde!"), MB_ICONINFORMATION);
    CursorEspera espera;
    // The previous result is replaced even when this run produces no file, so UltimoArquivo speaks
    // of the latest attempt and not of the latest success.
    m_ultimo = GeraArquivoSimpress(*FDMDataBase->ADODatabase,
                                   RGTipoOcoren->isChecked() ? TipoArquivoSimpress::Ocoren : TipoArquivoSimpress::Notfis,
                                   GrupoEmpresaLogado, EdtCNPJ->text(), inicio, fim, UsuarioLogadoCurto,
                                   CBMessenger->isChecked());
    // A log does not end the method. A run can bring warnings and a file, and then both messages
    // are shown in turn.
    if (!m_ultimo.log.isEmpty())
        MensagemTitulo(this, m_ultimo.log.join(QLatin1Char('\n')), kTituloLogConemb, MB_ICONWARNING);
    // An empty path is how the export says that it wrote nothing.
    if (m_ultimo.caminho.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Nenhum registro encontrado!"), MB_ICONINFORMATION);
        return;
    }
    MensagemSistema(this, QString::fromUtf8("Arquivo(s) Gerado(s) com Sucesso no diretório ") +
                              QDir::toNativeSeparators(QFileInfo(m_ultimo.caminho).path()) +
                              QString::fromUtf8(" com sucesso!!!"));
}
