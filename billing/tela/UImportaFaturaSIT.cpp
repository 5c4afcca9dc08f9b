/*
 * Imports a SIT invoice file in two stages. ExecutarBtnClick reserves the staging area, stages the
 * lines of the file on the shared connection and starts the stored procedure through a separate
 * TExecSQLCMD. From then on Timer1 polls a progress row, and encerraExecucao closes the run,
 * whether the counts are complete or the command reported a failure. The flag m_reservada records
 * that this screen holds the reservation, which is given back at the end of the run or when the
 * screen is destroyed.
 */
#include "billing/tela/UImportaFaturaSIT.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UThreadSql.h"
#include "FuncaoGlobal/UVerAndamento.h"
#include "FuncaoGlobal/UWeb.h"
#include "billing/modelo/UImportaFaturaSIT.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DialogHost.h"

namespace {
// The error sheet of the run in the report catalogue.
constexpr int kRelatorioErrosSIT = 2450;
}  // namespace

// montaTela has to come first, because it creates the export action and the group field that the
// next two calls use. Export stays off until a run has been started.
TFImportaFaturaSIT::TFImportaFaturaSIT(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FImportaFaturaSIT"));
    setWindowTitle(QStringLiteral("Importação de Faturas do SIT"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    montaTela();
    Exportar1->setEnabled(false);
    defineGrupo();
}

// The file is asked for as the screen comes up, before the clerk sees it.
void TFImportaFaturaSIT::showEvent(QShowEvent* evento)
{
    korv::ui::Form::showEvent(evento);
    // Qt sends a show event each time the window is shown again, and without this flag the file
    // would be asked for every time.
    if (m_pediuArquivo)
        return;
    m_pediuArquivo = true;
    setTopMost();
    CarregaImagensFormulario(this);
    // The queued call runs from the event loop after this handler has returned, so the modal
    // dialog does not hold up the show event. Qt drops it if the screen is destroyed first.
    QMetaObject::invokeMethod(this, [this] { ExecutaAcao(this, [this] { EscolheArquivo(); }); }, Qt::QueuedConnection);
}

TFImportaFaturaSIT::~TFImportaFaturaSIT()
{
    // The child objects, QryErros among them, are destroyed after this body, so the data source
    // lets go of the dataset beforehand.
    ds->setDataset(nullptr);
    // A run in progress goes on on its own session; only the reservation of staging ends here.
    if (m_reservada && FDMDataBase && FDMDataBase->ADODatabase) {
        // An exception leaving a destructor would end the program, so a failed release is
        // swallowed.
        try {
            LiberaImportacaoSIT(*FDMDataBase->ADODatabase);
        } catch (const std::exception&) {
        }
    }
}

void TFImportaFaturaSIT::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Importar no seguinte Grupo Empresa:"), this);
    auto* linha = new QHBoxLayout(grupo);
    edtGrupo = new QLineEdit(grupo);
    edtGrupo->setObjectName(QStringLiteral("edtGrupo"));
    edtGrupo->setReadOnly(true);
    edtGrupo->setMaximumWidth(60);
    SB_PesqGrupo = new QPushButton(QStringLiteral("..."), grupo);
    SB_PesqGrupo->setObjectName(QStringLiteral("SB_PesqGrupo"));
    SB_PesqGrupo->setEnabled(false);
    edtDesc = new QLineEdit(grupo);
    edtDesc->setObjectName(QStringLiteral("edtDesc"));
    edtDesc->setReadOnly(true);
    ExecutarBtn = new QPushButton(QStringLiteral("Importar"), grupo);
    ExecutarBtn->setObjectName(QStringLiteral("ExecutarBtn"));
    ExecutarBtn->setToolTip(QStringLiteral("Importar Faturas"));
    AoClicar(ExecutarBtn, this, [this] { ExecutarBtnClick(); });
    linha->addWidget(edtGrupo);
    linha->addWidget(SB_PesqGrupo);
    linha->addWidget(edtDesc, 1);
    linha->addWidget(ExecutarBtn);
    layout->addWidget(grupo);

    auto* erros = new QGroupBox(QStringLiteral("Resumo de Erros"), this);
    auto* lista = new QVBoxLayout(erros);
    QryErros = new korv::db::Dataset(FDMDataBase->ADODatabase,
                                     QStringLiteral("select fat, msg from tempdb.errosimportafatsit order by id"), this);
    // The data source is kept as a member, not left to the grid, so that the destructor can detach
    // it from the dataset.
    ds = new korv::ui::DataSource(QryErros, this);
    DBGrid1 = CriaGradeLista(erros, QStringLiteral("DBGrid1"), ds,
                             {{QStringLiteral("FAT"), QStringLiteral("Fatura")}, {QStringLiteral("MSG"), QStringLiteral("Mensagem")}});
    auto* menu = new QMenu(DBGrid1);
    Exportar1 = menu->addAction(QStringLiteral("Exportar"));
    Exportar1->setObjectName(QStringLiteral("Exportar1"));
    connect(Exportar1, &QAction::triggered, this, [this] { ExecutaAcao(this, [this] { Exportar1Click(); }); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& ponto) { menu->popup(DBGrid1->mapToGlobal(ponto)); });
    lista->addWidget(DBGrid1);
    layout->addWidget(erros, 1);

    // Created stopped: ExecutarBtnClick starts it with the run and encerraExecucao stops it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { ExecutaAcao(this, [this] { Timer1Timer(); }); });
    resize(560, 380);
}

void TFImportaFaturaSIT::EscolheArquivo()
{
    const QString nome = korv::ui::DialogHost::openFileName(this, QStringLiteral("Abrir"));
    // Cancelling the dialog keeps the file chosen earlier.
    if (nome.isEmpty())
        return;
    m_arquivo = nome;
    m_arquivoExiste = QFileInfo(nome).isFile();
}

// Takes the group with the lowest code among those of operation 2. A number already in the field
// is kept, so repeated calls cost no query. With no such group the field stays blank, and
// ExecutarBtnClick refuses to go on.
void TFImportaFaturaSIT::defineGrupo()
{
    bool numero = false;
    edtGrupo->text().toInt(&numero);
    if (numero)
        return;
    korv::db::Dataset grupo(FDMDataBase->ADODatabase,
                            QStringLiteral("select codigo, nome from dbo.grupoempresa where id_operacao = 2 order by codigo limit 1"));
    grupo.open();
    if (grupo.eof())
        return;
    edtGrupo->setText(grupo.field(0).asString());
    edtDesc->setText(grupo.field(1).asString());
}

// Everything that can refuse the run is checked before staging is touched: file, group,
// readability, reservation. Without an existing file the click only opens the dialog, and a
// further click is needed to import.
void TFImportaFaturaSIT::ExecutarBtnClick()
{
    if (!m_arquivoExiste) {
        EscolheArquivo();
        return;
    }
    defineGrupo();
    bool numero = false;
    const int grupo = edtGrupo->text().toInt(&numero);
    if (!numero) {
        MensagemSistema(this, QStringLiteral("Nenhum grupo de empresa recebe as faturas do SIT."), MB_ICONWARNING);
        return;
    }
    // Opened before the reservation is taken, so that an unreadable file leaves nothing reserved.
    QFile arquivo(m_arquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Erro de E/S ao ler %1: %2").arg(m_arquivo, arquivo.errorString()).toStdString());
    korv::db::Connection& conexao = *FDMDataBase->ADODatabase;
    if (!ReservaImportacaoSIT(conexao)) {
        MensagemSistema(this, QStringLiteral("Já existe uma importação de faturas do SIT em andamento."), MB_ICONWARNING);
        return;
    }
    // Set as soon as the reservation is held, so that the destructor gives it back even if a later
    // step throws.
    m_reservada = true;
    int total = 0;
    {
        // The wait cursor and the reading window live only in this block and are gone before the
        // window of the run itself appears.
        CursorEspera espera;
        TFVerAndamento leitura(this, QStringLiteral("Andamento da Importação"), false);
        leitura.show();
        leitura.setLabelText(QStringLiteral("Definindo quantidade de Faturas..."));
        const QStringList linhas = LinhasArquivoSIT(arquivo.readAll());
        leitura.setMaximum(int(linhas.size()));
        leitura.setLabelText(QStringLiteral("Importando dados para tabela auxiliar..."));
        EncenaLinhasSIT(conexao, linhas);
        leitura.setValue(int(linhas.size()));
        total = PreparaExecucaoSIT(conexao);
    }

    // Created without a parent, so destroying the screen does not destroy the command along with
    // its children.
    auto* execucao = new TExecSQLCMD;
    execucao->DefineComando(QStringLiteral("call dbo.stored_importa_fatura_sit(:grp)"), {grupo});
    QPointer<TFImportaFaturaSIT> tela(this);
    // Connected before start(), so that an early failure is not missed. The screen as context and
    // the QPointer check both keep the message from reaching a destroyed screen.
    connect(execucao, &TExecSQLCMD::falhou, this, [tela](const QString& erro) {
        if (tela)
            tela->falhaExecucao(erro);
    });
    Andamento = new TFVerAndamento(this, QStringLiteral("Andamento da importação de Faturas..."), false);
    Andamento->acompanhaPeloLaco();
    Andamento->setMaximum(total);
    Andamento->setValue(0);
    Concluida = false;
    execucao->start();
    Timer1->start();
    Andamento->show();
    QryErros->close();
    QryErros->open();
    // Nothing in this class turns the button on again: once started, a run is the only one for
    // this opening of the screen.
    ExecutarBtn->setEnabled(false);
    Exportar1->setEnabled(true);
}

// Runs on each tick. With 40 of 100 the bar moves to 40 and the wait goes on; with 100 of 100 the
// run is closed. While there is no progress row the tick does nothing.
void TFImportaFaturaSIT::Timer1Timer()
{
    if (!Andamento)
        return;
    // A new dataset on each tick, so the counts are read afresh from the table.
    korv::db::Dataset andamento(FDMDataBase->ADODatabase,
                                QStringLiteral("select regatual, regtotal from tempdb.andamentoimportacaosit"));
    andamento.open();
    if (andamento.eof())
        return;
    const int atual = andamento.field(0).asInteger();
    const int total = andamento.field(1).asInteger();
    Andamento->setValue(atual);
    if (atual >= total)
        encerraExecucao();
}

// The common end of a completed and of a failed run. The timer stops first, so that no further
// tick reads the progress while it is being cleared.
void TFImportaFaturaSIT::encerraExecucao()
{
    Timer1->stop();
    // deleteLater leaves the object alive until the event loop gets to it, so the pointer is
    // cleared at once below and a late tick finds it null.
    if (Andamento)
        Andamento->deleteLater();
    Andamento = nullptr;
    // Reopened to bring in the errors written since the run was started.
    QryErros->close();
    QryErros->open();
    korv::db::Connection& conexao = *FDMDataBase->ADODatabase;
    // A row left with complete counts would read as a finished run to the next poll.
    conexao.execute(QStringLiteral("delete from tempdb.andamentoimportacaosit"));
    if (m_reservada)
        LiberaImportacaoSIT(conexao);
    // Cleared so that the destructor does not release a second time.
    m_reservada = false;
    Concluida = true;
}

// A run that fails ends the wait with its message (its progress would never complete).
void TFImportaFaturaSIT::falhaExecucao(const QString& erro)
{
    ExecutaAcao(this, [this, erro] {
        // The run is closed before the message, because a modal box keeps processing events and
        // the timer would go on ticking behind it.
        encerraExecucao();
        MensagemSistema(this, QStringLiteral("Falha na importação das faturas do SIT.\r") + erro, MB_ICONERROR);
    });
}

void TFImportaFaturaSIT::Exportar1Click()
{
    CursorEspera espera;
    PedidoRelatorioWeb({QStringLiteral("idrelatorio=%1").arg(kRelatorioErrosSIT), QStringLiteral("head=Erros na Importação")},
                       QStringLiteral("relGeral"));
}
