/*
 * Checks a shipper and a typed period, then generates the CONEMB file for them and reports the
 * outcome in a log tab and in messages. GerarClick makes the checks in order and stops at the
 * first failure through Recusa; when they pass, it gives Gera the period as two date-times. Gera
 * locks the button and shows progress in the status bar, and Termina undoes that on success and on
 * failure alike. The path of the last file written is kept in m_ultimoArquivo.
 */
#include "edi/telas/UTxtGerarCONEMB.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "edi/UArquivoEDI.h"
#include "edi/UConemb.h"
#include "platform/ui/MaskEdit.h"

namespace {

// Incomplete or impossible input such as "31022024" gives an invalid QDate, which GerarClick tests
// for.
QDate DataDigitada(const QString& ddmmyyyy)
{
    return QDate::fromString(ddmmyyyy, QStringLiteral("ddMMyyyy"));
}

}  // namespace

TFTxtGerarCONEMB::TFTxtGerarCONEMB(QWidget* parent) : korv::ui::DialogForm(parent)
{
    montaTela();
    const QDate hoje = QDate::currentDate();
    // Fills in the first of the current month up to today as sixteen digits without separators: on
    // 15 March 2024 the value is "0103202415032024".
    EdtPeriodo->setValue(QDate(hoje.year(), hoje.month(), 1).toString(QStringLiteral("ddMMyyyy")) +
                         hoje.toString(QStringLiteral("ddMMyyyy")));
    connect(BtnGerar, &QPushButton::clicked, this, [this] { GerarClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
}

void TFTxtGerarCONEMB::montaTela()
{
    setObjectName(QStringLiteral("FTxtGerarCONEMB"));
    setWindowTitle(QStringLiteral("CONEMB - CONHECIMENTOS EMBARCADOS "));
    // Done while the screen is still being built, because changing the flags of a visible window
    // hides it.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    setTopMost();
    auto* principal = new QVBoxLayout(this);

    auto* barra = new QHBoxLayout;
    BtnGerar = new QPushButton(QStringLiteral("&Gerar"), this);
    BtnGerar->setObjectName(QStringLiteral("BtnGerar"));
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    for (QPushButton* botao : {BtnGerar, BtnSair}) {
        // Keeps Enter in a field from pressing either button.
        botao->setAutoDefault(false);
        barra->addWidget(botao);
    }
    barra->addStretch();
    principal->addLayout(barra);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabOEN = new QWidget(PageControl);
    TabOEN->setObjectName(QStringLiteral("TabOEN"));
    auto* campos = new QFormLayout(TabOEN);
    auto* linhaCnpj = new QHBoxLayout;
    EdtCNPJ = new QLineEdit(TabOEN);
    EdtCNPJ->setObjectName(QStringLiteral("EdtCNPJ"));
    // Room for the 14 digits of a CNPJ without punctuation; a CPF has 11.
    EdtCNPJ->setMaxLength(14);
    EdtNome = new QLineEdit(TabOEN);
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    EdtNome->setReadOnly(true);
    linhaCnpj->addWidget(EdtCNPJ);
    linhaCnpj->addWidget(EdtNome, 1);
    campos->addRow(QStringLiteral("CNPJ / CPF &Expedidor"), linhaCnpj);
    // GerarClick cuts this field's value at fixed positions, eight digits per date, so a change to
    // the mask must be matched there and in the constructor's default.
    EdtPeriodo = new korv::ui::MaskEdit(QStringLiteral("!99/99/9999 à 99/99/9999;0; "), TabOEN);
    EdtPeriodo->setObjectName(QStringLiteral("EdtPeriodo"));
    campos->addRow(QStringLiteral("Período"), EdtPeriodo);
    ckOTMFFM = new QCheckBox(QStringLiteral("DHL OTM/FFM"), TabOEN);
    ckOTMFFM->setObjectName(QStringLiteral("ckOTMFFM"));
    campos->addRow(QString(), ckOTMFFM);
    PageControl->addTab(TabOEN, QStringLiteral("OEN"));

    TabLog = new QWidget(PageControl);
    TabLog->setObjectName(QStringLiteral("TabLog"));
    auto* log = new QVBoxLayout(TabLog);
    mmLog = new QPlainTextEdit(TabLog);
    mmLog->setObjectName(QStringLiteral("mmLog"));
    mmLog->setReadOnly(true);
    log->addWidget(mmLog);
    PageControl->addTab(TabLog, QStringLiteral("LOG"));
    principal->addWidget(PageControl);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    principal->addWidget(StatusBar);
    resize(520, 260);
}

void TFTxtGerarCONEMB::showEvent(QShowEvent* event)
{
    korv::ui::DialogForm::showEvent(event);
    // The form tab is selected before the focus is set, since a field on a hidden tab cannot take
    // the focus.
    PageControl->setCurrentWidget(TabOEN);
    EdtCNPJ->setFocus();
}

// Reports a failed check and puts the cursor in the field to correct. It does not stop the run by
// itself: the caller has to return right after it.
void TFTxtGerarCONEMB::Recusa(const QString& texto, const QString& titulo, int icone, QWidget* foco)
{
    MensagemTitulo(this, texto, titulo, icone);
    foco->setFocus();
    StatusBar->showMessage(QStringLiteral("Erro."));
    BtnGerar->setEnabled(true);
}

void TFTxtGerarCONEMB::GerarClick()
{
    if (EdtCNPJ->text().trimmed().isEmpty()) {
        Recusa(QStringLiteral("Informe o Expedidor a exportar"), QStringLiteral("Informação"), MB_ICONINFORMATION,
               EdtCNPJ);
        return;
    }
    const QString periodo = EdtPeriodo->value();
    // From "0103202415032024", left(8) gives 1 March 2024 and mid(8, 8) gives 15 March 2024.
    const QDate inicio = DataDigitada(periodo.left(8));
    const QDate fim = DataDigitada(periodo.mid(8, 8));
    if (!inicio.isValid() || !fim.isValid()) {
        Recusa(QStringLiteral("Período esta com divergência "), QStringLiteral("Alerta"), MB_ICONWARNING, EdtPeriodo);
        return;
    }
    // Singles out an end date in the future to give it its own message. If today is 10 May, 1 to
    // 20 May is refused here and 1 to 10 May passes, while 20 to 1 May falls through to the next
    // check.
    if (inicio <= fim && fim > QDate::currentDate()) {
        Recusa(QStringLiteral("Período Final esta com divergência "), QStringLiteral("Alerta"), MB_ICONWARNING,
               EdtPeriodo);
        return;
    }
    if (inicio > fim) {
        Recusa(QStringLiteral("Período esta com divergência "), QStringLiteral("Alerta"), MB_ICONWARNING, EdtPeriodo);
        return;
    }
    // An empty text means that no parameter is pending. This check reads the database, so it comes
    // after those that need just the typed values.
    if (const QString pendente = ParametrosEDIPendentes(*FDMDataBase->ADODatabase, kParametrosTransportadoraEDI);
        !pendente.isEmpty()) {
        Recusa(pendente, QStringLiteral("Alerta"), MB_ICONWARNING, EdtCNPJ);
        return;
    }
    // Both days are included: a period of one day runs from 00:00 to 23:59 of that day.
    Gera(QDateTime(inicio, QTime(0, 0)), QDateTime(fim, QTime(23, 59)));
}

void TFTxtGerarCONEMB::Gera(const QDateTime& inicio, const QDateTime& fim)
{
    CursorEspera espera;
    BtnGerar->setEnabled(false);
    PageControl->setCurrentWidget(TabLog);
    StatusBar->showMessage(QStringLiteral("Preparando..."));
    StatusBar->showMessage(QStringLiteral("Preparando arquivo de CONEMB..."));
    // A new bar for each run, hidden until the generator first reports progress; Termina deletes
    // it.
    m_progresso = new QProgressBar(StatusBar);
    m_progresso->setObjectName(QStringLiteral("ProgressBar"));
    m_progresso->hide();
    StatusBar->addPermanentWidget(m_progresso);
    TArquivoCONEMB arquivo;
    try {
        arquivo = GeraArquivoCONEMB(
            *FDMDataBase->ADODatabase, ckOTMFFM->isChecked() ? TipoCONEMB::DhlOtmFfm : TipoCONEMB::Padrao,
            GrupoEmpresaLogado, EdtCNPJ->text().trimmed(), inicio, fim, UsuarioLogadoCurto,
            [this](int escritas, int total) {
                // True on the first report, which sets the range before any value is given and
                // changes the status text. Later reports just move the bar.
                if (!m_progresso->isVisible()) {
                    m_progresso->setMaximum(total);
                    m_progresso->show();
                    StatusBar->showMessage(QStringLiteral("Gerando arquivo de CONEMB..."));
                }
                m_progresso->setValue(escritas);
            });
    } catch (...) {
        // Without this an exception would leave Gerar disabled and the bar in place; the error
        // itself still goes to the caller.
        Termina();
        throw;
    }
    // Runs before the messages below, so the button and the form tab are back by the time the
    // outcome is told.
    Termina();
    // Log and path are judged separately: a run may give warnings and still write a file, and the
    // clerk is then told of both.
    if (!arquivo.log.isEmpty()) {
        mmLog->appendPlainText(kTituloLogConemb);
        mmLog->appendPlainText(arquivo.log.join(QLatin1Char('\n')));
        MensagemTitulo(this, arquivo.log.join(QLatin1Char('\n')), kTituloLogConemb, MB_ICONWARNING);
    }
    // An empty path means no file was written. Returning here leaves m_ultimoArquivo with its
    // earlier value.
    if (arquivo.caminho.isEmpty()) {
        mmLog->appendPlainText(QStringLiteral("Nenhum registro encontrado!"));
        MensagemSistema(this, QStringLiteral("Nenhum registro encontrado!"), MB_ICONINFORMATION);
        return;
    }
    m_ultimoArquivo = arquivo.caminho;
    const QString texto = QStringLiteral("Arquivo Gerado com Sucesso\n") + QDir::toNativeSeparators(arquivo.caminho);
    mmLog->appendPlainText(texto);
    MensagemSistema(this, texto);
}

// Gives the screen back to the clerk, whether the run ended well or not.
void TFTxtGerarCONEMB::Termina()
{
    // Deleting the bar also removes it from the status bar, and the null keeps the member from
    // pointing at a dead widget until the next run.
    delete m_progresso;
    m_progresso = nullptr;
    PageControl->setCurrentWidget(TabOEN);
    StatusBar->clearMessage();
    BtnGerar->setEnabled(true);
}
