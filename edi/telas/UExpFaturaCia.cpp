/*
 * Builds the export screen in code and drives one run from its Gerar button. The radio button
 * chosen as source decides which group of fields is visible and which source the selection
 * carries. Button1Click takes a snapshot of the fields through Selecao, refuses an incomplete one,
 * then either requests a spreadsheet or generates the text files over the shared database
 * connection, with a callback moving the progress bar. The outcome of a text file run stays in
 * m_resultado for callers to read.
 */
#include "edi/telas/UExpFaturaCia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/MaskEdit.h"

namespace {

QLineEdit* Edit(QWidget* pai, const char* nome, bool leitura = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(leitura);
    return e;
}

QRadioButton* Opcao(QWidget* pai, const QString& texto, const char* nome)
{
    auto* b = new QRadioButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

}  // namespace

// montaTela has to come first, because the connections below use the widgets it creates.
TFExpFaturaCia::TFExpFaturaCia(QWidget* parent) : korv::ui::DialogForm(parent)
{
    montaTela();
    AoClicar(Button1, this, [this] { Button1Click(); });
    AoClicar(SB_PesqTransp, this, [this] { SB_PesqTranspClick(); });
    // Changing the source fires toggled twice, once for the button switched off and once for the
    // one switched on. RGMeioClick only reads the current state, so the repeated call is harmless.
    for (QRadioButton* b : {RGMeioFatura, RGMeioEnvio, RGMeioCaixa})
        connect(b, &QRadioButton::toggled, this, [this] { RGMeioClick(); });
    // The default button was checked in montaTela, before the signals were connected, so the first
    // layout needs this explicit call.
    RGMeioClick();
}

void TFExpFaturaCia::montaTela()
{
    setObjectName(QStringLiteral("FExpFaturaCia"));
    setWindowTitle(QString::fromUtf8("Exportação de Faturas de CIA"));
    auto* principal = new QVBoxLayout(this);
    auto* RGMeio = new QGroupBox(QStringLiteral("Meio de Entrada"), this);
    RGMeio->setObjectName(QStringLiteral("RGMeio"));
    auto* meios = new QHBoxLayout(RGMeio);
    // The three buttons share RGMeio as parent, which makes Qt treat them as mutually exclusive;
    // the Arquivo and Excel pair below has its own parent and so forms a separate choice.
    RGMeioFatura = Opcao(RGMeio, QStringLiteral("Fatura CIA"), "RGMeioFatura");
    RGMeioEnvio = Opcao(RGMeio, QStringLiteral("Envio"), "RGMeioEnvio");
    RGMeioCaixa = Opcao(RGMeio, QStringLiteral("Caixa"), "RGMeioCaixa");
    RGMeioFatura->setChecked(true);
    for (QRadioButton* b : {RGMeioFatura, RGMeioEnvio, RGMeioCaixa})
        meios->addWidget(b);
    principal->addWidget(RGMeio);

    GBFatura = new QGroupBox(QStringLiteral("Fatura CIA"), this);
    GBFatura->setObjectName(QStringLiteral("GBFatura"));
    auto* fatura = new QHBoxLayout(GBFatura);
    // Carrier and invoice are read-only for the user; SB_PesqTranspClick fills them as a pair from
    // the search.
    EdtTransp = Edit(GBFatura, "EdtTransp", true);
    EdtTransp->setMaximumWidth(60);
    EdtFatura = Edit(GBFatura, "EdtFatura", true);
    SB_PesqTransp = new QToolButton(GBFatura);
    SB_PesqTransp->setObjectName(QStringLiteral("SB_PesqTransp"));
    SB_PesqTransp->setText(QStringLiteral("..."));
    fatura->addWidget(EdtTransp);
    fatura->addWidget(EdtFatura, 1);
    fatura->addWidget(SB_PesqTransp);
    principal->addWidget(GBFatura);
    GBEnvio = new QGroupBox(QStringLiteral("Envio"), this);
    GBEnvio->setObjectName(QStringLiteral("GBEnvio"));
    auto* envio = new QFormLayout(GBEnvio);
    EdtCarta = Edit(GBEnvio, "EdtCarta");
    envio->addRow(QStringLiteral("Carta"), EdtCarta);
    principal->addWidget(GBEnvio);
    GBCaixa = new QGroupBox(QStringLiteral("Caixa"), this);
    GBCaixa->setObjectName(QStringLiteral("GBCaixa"));
    auto* caixa = new QFormLayout(GBCaixa);
    EdtCaixa = Edit(GBCaixa, "EdtCaixa");
    EdtSaco = Edit(GBCaixa, "EdtSaco");
    caixa->addRow(QStringLiteral("Caixa"), EdtCaixa);
    caixa->addRow(QStringLiteral("Saco"), EdtSaco);
    principal->addWidget(GBCaixa);

    auto* campos = new QFormLayout;
    EdtDtEscrit = new korv::ui::MaskEdit(QStringLiteral("!00/0000;0;_"), this);
    EdtDtEscrit->setObjectName(QStringLiteral("EdtDtEscrit"));
    campos->addRow(QStringLiteral("Mês / Ano Escrit."), EdtDtEscrit);
    principal->addLayout(campos);
    auto* RGExportacao = new QGroupBox(QString::fromUtf8("Exportação"), this);
    RGExportacao->setObjectName(QStringLiteral("RGExportacao"));
    auto* exportacao = new QHBoxLayout(RGExportacao);
    RGExportacaoArquivo = Opcao(RGExportacao, QStringLiteral("Arquivo"), "RGExportacaoArquivo");
    RGExportacaoExcel = Opcao(RGExportacao, QStringLiteral("Excel"), "RGExportacaoExcel");
    RGExportacaoArquivo->setChecked(true);
    exportacao->addWidget(RGExportacaoArquivo);
    exportacao->addWidget(RGExportacaoExcel);
    principal->addWidget(RGExportacao);
    Button1 = new QPushButton(QStringLiteral("Gerar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Keeps Enter pressed in a field from starting an export.
    Button1->setAutoDefault(false);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setValue(0);
    principal->addWidget(ProgressBar);
    principal->addWidget(Button1, 0, Qt::AlignRight);
    resize(440, 420);
}

void TFExpFaturaCia::RGMeioClick()
{
    // Hiding a group doesn't clear its fields, so text typed there is back when its source is
    // chosen again.
    GBFatura->setVisible(RGMeioFatura->isChecked());
    GBEnvio->setVisible(RGMeioEnvio->isChecked());
    GBCaixa->setVisible(RGMeioCaixa->isChecked());
}

void TFExpFaturaCia::SB_PesqTranspClick()
{
    // The search hands its choice back through shared globals. Emptying them first keeps the
    // result of an earlier search from being taken for this one; if nothing is picked, both fields
    // end up blank.
    LimpaRetornoPesquisa(1, 4);
    AbreFormularioPorNome(QStringLiteral("TFPesqSimplesFaturaCia"), true);
    EdtTransp->setText(RetornoPesquisa1.trimmed());
    EdtFatura->setText(RetornoPesquisa2.trimmed());
}

TSelecaoEntradaFiscal TFExpFaturaCia::Selecao() const
{
    TSelecaoEntradaFiscal s;
    // Fatura CIA is the fallback when neither of the other two is checked. The fields below are
    // copied whatever the source, hidden ones included, so meio tells the reader of the selection
    // which of them count.
    s.meio = RGMeioEnvio->isChecked()   ? MeioEntradaFiscal::Envio
             : RGMeioCaixa->isChecked() ? MeioEntradaFiscal::Caixa
                                        : MeioEntradaFiscal::FaturaCia;
    s.transportadora = EdtTransp->text();
    s.fatura = EdtFatura->text();
    s.carta = EdtCarta->text();
    s.caixa = EdtCaixa->text();
    s.saco = EdtSaco->text();
    s.mes = EdtDtEscrit->value().trimmed();
    return s;
}

void TFExpFaturaCia::Button1Click()
{
    const TSelecaoEntradaFiscal s = Selecao();
    if (!SelecaoEntradaCompleta(s)) {
        MensagemSistema(this, QString::fromUtf8("Os campos são obrigatórios"));
        return;
    }
    CursorEspera espera;
    // The spreadsheet path returns before the progress bar and m_resultado are touched, so
    // UltimoResultado still gives the previous text file run.
    if (RGExportacaoExcel->isChecked()) {
        PedidoRelatorioWeb(PedidoPlanilhaEntradas(s));
        return;
    }
    ProgressBar->setValue(0);
    TArquivosFiscais arquivos(*FDMDataBase->ADODatabase);
    arquivos.Progresso = [this](int feitos, int total) {
        ProgressBar->setMaximum(total);
        ProgressBar->setValue(feitos);
        // Lets the bar repaint during the run while holding back clicks and keys, so Gerar can't
        // be pressed again in the middle of it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    m_resultado = arquivos.GeraEntradas(s);
    // A bar whose minimum and maximum are both 0 shows Qt's endless busy animation, so a run with
    // total 0 gets a maximum of 1.
    ProgressBar->setMaximum(qMax(1, m_resultado.total));
    // An error takes precedence over the total; with no error and a total of 0, no message
    // appears.
    if (!m_resultado.erro.isEmpty()) {
        MensagemSistema(this, m_resultado.erro, MB_ICONERROR);
    } else if (m_resultado.total > 0) {
        MensagemSistema(this, QString::fromUtf8("Concluído com sucesso! Disponível no diretório ") +
                                  QDir::toNativeSeparators(CaminhoPastaSistema(QStringLiteral("TXT"))));
    }
    ProgressBar->setValue(0);
}
