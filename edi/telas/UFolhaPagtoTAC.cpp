/*
 * Two dialogs that carry payrolls between text files and the database. The import dialog hands
 * ImportaArquivosTexto one callback that loads a path and another that requests a report for an
 * id, and keeps the ids it gets back. The export dialog checks the typed month, then either
 * requests a spreadsheet or runs TArquivosFiscais with a progress callback and keeps its result.
 * Importing and file export use the shared connection in FDMDataBase, which must be set up first.
 */
#include "edi/telas/UFolhaPagtoTAC.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/MaskEdit.h"

TFImpFolhaPagtoTAC::TFImpFolhaPagtoTAC(QWidget* parent) : korv::ui::DialogForm(parent)
{
    setObjectName(QStringLiteral("FImpFolhaPagtoTAC"));
    setWindowTitle(QString::fromUtf8("Importação de Folha de Pagamento de TACs"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("Escolha os arquivos de texto da folha de pagamento."), this));
    btnImportar = new QPushButton(QStringLiteral("Importar"), this);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    btnImportar->setAutoDefault(false);
    layout->addWidget(btnImportar, 0, Qt::AlignRight);
    AoClicar(btnImportar, this, [this] { btnImportarClick(); });
    resize(380, 110);
}

void TFImpFolhaPagtoTAC::btnImportarClick()
{
    // Each run replaces the previous list, so ids from an earlier batch are gone once a new one
    // returns.
    m_importados = ImportaArquivosTexto(
        this, [](const QString& caminho) { return ImportaFolhaTAC(*FDMDataBase->ADODatabase, caminho, UsuarioLogadoCurto); },
        [](int id) { PedidoRelatorioWeb(PedidoPlanilhaImportacaoTAC(id)); });
}

TFExpFolhaPagtoTAC::TFExpFolhaPagtoTAC(QWidget* parent) : korv::ui::DialogForm(parent)
{
    setObjectName(QStringLiteral("FExpFolhaPagtoTAC"));
    setWindowTitle(QString::fromUtf8("Exportação de Folha de Pagamento de TAC"));
    auto* layout = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    // The slash has to be part of the text, because Button1Click puts a day in front and parses
    // the whole as dd/MM/yyyy.
    EdtDtEscrit = new korv::ui::MaskEdit(QStringLiteral("!00/0000;1;_"), this);
    EdtDtEscrit->setObjectName(QStringLiteral("EdtDtEscrit"));
    campos->addRow(QStringLiteral("Mês / Ano Escrit."), EdtDtEscrit);
    layout->addLayout(campos);
    auto* RGExportacao = new QGroupBox(QString::fromUtf8("Exportação"), this);
    RGExportacao->setObjectName(QStringLiteral("RGExportacao"));
    auto* opcoes = new QHBoxLayout(RGExportacao);
    RGExportacaoArquivo = new QRadioButton(QStringLiteral("Arquivo"), RGExportacao);
    RGExportacaoArquivo->setObjectName(QStringLiteral("RGExportacaoArquivo"));
    RGExportacaoArquivo->setChecked(true);
    RGExportacaoExcel = new QRadioButton(QStringLiteral("Excel"), RGExportacao);
    RGExportacaoExcel->setObjectName(QStringLiteral("RGExportacaoExcel"));
    opcoes->addWidget(RGExportacaoArquivo);
    opcoes->addWidget(RGExportacaoExcel);
    layout->addWidget(RGExportacao);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setValue(0);
    layout->addWidget(ProgressBar);
    Button1 = new QPushButton(QStringLiteral("Gerar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    AoClicar(Button1, this, [this] { Button1Click(); });
    resize(380, 200);
}

void TFExpFolhaPagtoTAC::Button1Click()
{
    const QString mes = EdtDtEscrit->text().trimmed();
    // A first day is added so that QDate can judge the month: 03/2024 becomes 01/03/2024 and
    // passes, while 13/2024 or a blank field gives no valid date and ends here.
    if (!QDate::fromString(QStringLiteral("01/") + mes, QStringLiteral("dd/MM/yyyy")).isValid()) {
        MensagemSistema(this, QString::fromUtf8("Os campos são obrigatórios"));
        return;
    }
    CursorEspera espera;
    if (RGExportacaoExcel->isChecked()) {
        // This branch leaves m_resultado alone, so UltimoResultado still describes the last file
        // export.
        PedidoRelatorioWeb(PedidoPlanilhaFolhaTAC(mes));
        return;
    }
    ProgressBar->setValue(0);
    TArquivosFiscais arquivos(*FDMDataBase->ADODatabase);
    arquivos.Progresso = [this](int feitos, int total) {
        // The maximum goes first because QProgressBar ignores a value outside its range: with 250
        // steps, step 120 would be dropped while the maximum was still 100.
        ProgressBar->setMaximum(total);
        ProgressBar->setValue(feitos);
        // Lets the bar repaint while the export blocks the event loop; user input is held back, so
        // a second click cannot start another export inside this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    m_resultado = arquivos.GeraFolhaTAC(mes);
    // An error outranks the count; without one, a total of 0 means the month had nothing to
    // export, which is information and not a failure.
    if (!m_resultado.erro.isEmpty()) {
        MensagemSistema(this, m_resultado.erro, MB_ICONERROR);
    } else if (m_resultado.total > 0) {
        MensagemSistema(this, QString::fromUtf8("Concluído com sucesso! Disponível no diretório ") +
                                  QDir::toNativeSeparators(CaminhoPastaSistema(QStringLiteral("TXT"))));
    } else {
        MensagemSistema(this, QString::fromUtf8("Nenhuma folha de pagamento de TAC encontrada para ") + mes + ".",
                        MB_ICONINFORMATION);
    }
    ProgressBar->setValue(0);
}
