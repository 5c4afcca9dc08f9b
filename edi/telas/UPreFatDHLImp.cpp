/*
 * Lets the user pick a file, imports it into the database with progress on screen, and then offers
 * the report of its period. The import works on the window's own thread: the Progresso callback
 * pumps the event loop, and that is how a click on Cancelar gets in while Importa is still
 * running. The click sets m_cancelado, and the callback's return value carries it to the importer.
 * The outcome stays in m_resultado, which IniciaImportacao reads to choose its message and the
 * report's dates.
 */
#include "edi/telas/UPreFatDHLImp.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UMensagem.h"
#include "edi/telas/UConsultaPreFatDHL.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/DialogHost.h"

Tfprefatdhlimp::Tfprefatdhlimp(QWidget* parent) : korv::ui::DialogForm(parent)
{
    setObjectName(QStringLiteral("fprefatdhlimp"));
    setWindowTitle(QString::fromUtf8("Pré-Fatura DHL"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Aguarde..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    layout->addWidget(new QLabel(QStringLiteral("Arquivo a ser Importado"), this));
    edtDeposito = new QLineEdit(this);
    edtDeposito->setObjectName(QStringLiteral("edtDeposito"));
    edtDeposito->setEnabled(false);
    layout->addWidget(edtDeposito);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setValue(0);
    layout->addWidget(Gauge1);
    auto* botoes = new QHBoxLayout;
    // Auto-default is switched off so that Enter in the dialog does not press one of these buttons
    // by accident.
    const auto botao = [this, botoes](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        botoes->addWidget(b);
        return b;
    };
    BitBtn1 = botao("BitBtn1", QStringLiteral("Importar"));
    BitBtn2 = botao("BitBtn2", QStringLiteral("Consultar"));
    BitBtn3 = botao("BitBtn3", QStringLiteral("Cancelar"));
    layout->addLayout(botoes);
    AoClicar(BitBtn1, this, [this] { BitBtn1Click(); });
    AoClicar(BitBtn2, this, [this] { BitBtn2Click(); });
    AoClicar(BitBtn3, this, [this] { BitBtn3Click(); });
    resize(379, 172);
}

void Tfprefatdhlimp::BitBtn1Click()
{
    resize(379, 166);
    // The import starts once the click is over, so that the form repaints first.
    QMetaObject::invokeMethod(this, "IniciaImportacao", Qt::QueuedConnection);
}

void Tfprefatdhlimp::BitBtn2Click()
{
    Tfconsultaprefatdhl consulta(this);
    korv::ui::DialogHost::exec(consulta);
}

void Tfprefatdhlimp::BitBtn3Click()
{
    // Nothing is interrupted here. The running import learns of the flag at the next return from
    // Progresso.
    m_cancelado = true;
    Label1->setText(QString::fromUtf8("Cancelando operação aguarde..."));
}

void Tfprefatdhlimp::IniciaImportacao()
{
    const QString caminho = korv::ui::DialogHost::openFileName(
        this, QString::fromUtf8("Selecione o arquivo de importação"), {},
        QStringLiteral("Todos os Arquivos (*);;Arquivos de Texto (*.txt);;Arquivos de Envio (*.env)"));
    if (caminho.isEmpty()) {
        close();
        return;
    }
    // Cleared once a file is chosen, so that a click on Cancelar made before the import does not
    // stop it at its first step.
    m_cancelado = false;
    edtDeposito->setText(caminho);
    // On false Importa has already told the user why, and the window stays open for another try.
    if (!Importa(caminho))
        return;
    Label1->setText(QString::fromUtf8("Importação realizada"));
    resize(379, 166);
    // A cancelled import and one with missing record kinds both come back without an exception, so
    // they have to be ruled out before success is announced.
    if (m_resultado.cancelado)
        MensagemTitulo(this, QString::fromUtf8("Operação cancelada: nada foi importado"), QString::fromUtf8(" ATENÇÃO"));
    else if (!m_resultado.faltam.isEmpty())
        MensagemTitulo(this,
                       QString::fromUtf8("O arquivo não traz registros de ") + m_resultado.faltam.join(QStringLiteral(", ")) +
                           QString::fromUtf8(": nada foi importado"),
                       QString::fromUtf8(" ATENÇÃO"), MB_ICONWARNING);
    else
        MensagemTitulo(this, QString::fromUtf8("Importação realizada com sucesso"), QStringLiteral(" KORVELTA"));
    // The dates change only when the result brings a valid start. Otherwise the report is offered
    // for the dates already held, which begin as the current day.
    if (m_resultado.inicioFechamento.isValid()) {
        m_inicioPeriodo = m_resultado.inicioFechamento;
        m_fimPeriodo = m_resultado.fimFechamento;
    }
    if (MensagemTitulo(this, QString::fromUtf8("Deseja visualizar o relatório agora?"), QString::fromUtf8(" ATENÇÃO"),
                       MB_YESNO | MB_ICONQUESTION) == IDYES)
        ImprimeRelatorioPreFaturaDHL(m_inicioPeriodo, m_fimPeriodo);
    Gauge1->setValue(0);
    close();
}

// Returns true whenever no exception was caught, a cancelled import included, so the caller must
// look into m_resultado before speaking of success.
bool Tfprefatdhlimp::Importa(const QString& caminho)
{
    TImportacaoPreFaturaDHL importacao(*FDMDataBase->ADODatabase);
    importacao.Etapa = [this](const QString& etapa) {
        Label1->setText(etapa);
        Gauge1->setValue(0);
    };
    importacao.Progresso = [this](int feitas, int total) {
        // Redrawing at each record would slow the import. With 450 records the bar moves at 200,
        // 400 and 450; the second test makes it end full when the total is no multiple of 200.
        if (feitas % 200 == 0 || feitas == total) {
            Gauge1->setMaximum(total);
            Gauge1->setValue(feitas);
            // Without this call the bar would not repaint and the click on Cancelar would wait
            // until the import was over.
            QCoreApplication::processEvents();
        }
        return !m_cancelado;
    };
    try {
        // The guard lives inside the try block, so it is already destroyed when a handler below
        // opens its message.
        CursorEspera espera;
        m_resultado = importacao.Importa(caminho);
    } catch (const EArquivoPreFaturaDHL& erro) {
        if (!erro.registro.isEmpty())
            MensagemTitulo(this, QString::fromUtf8(erro.what()), QStringLiteral(" ERRO"), MB_ICONERROR);
        MensagemTitulo(this, QString::fromUtf8("Não foi possível abrir o arquivo selecionado!"), QStringLiteral("Korvelta"));
        return false;
    } catch (const std::exception& erro) {
        MensagemTitulo(this, QString::fromUtf8(erro.what()), QStringLiteral("Korvelta"));
        return false;
    }
    return true;
}
