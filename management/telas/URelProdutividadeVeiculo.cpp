/*
 * Produces the vehicle productivity workbook from a template that is downloaded while the screen
 * is being built. Each run loads that local template, lets PlanilhaProdutividade fill it, saves
 * the result under a new name and opens it. The template's path in m_modelo links FormCreate to
 * the later runs. If the download fails, FormCreate only sets a flag, and showEvent turns it into
 * a message and closes the screen. Progress comes back through a callback that updates the bar and
 * the status label.
 */
#include "management/telas/URelProdutividadeVeiculo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "management/telas/UPlanilhaProdutividade.h"
#include "platform/db/Connection.h"
#include "platform/office/ModeloXlsx.h"

namespace {

// Shared by the constructor and the clean-up after a run, so the label returns to the same text.
const QString kStatusParado = QStringLiteral("Informe o período e o horário de corte");

}  // namespace

TFRelProdutividadeVeiculo::TFRelProdutividadeVeiculo(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FRelProdutividadeVeiculo"));
    setWindowTitle(QString::fromUtf8("Produtividade por Veículo"));
    // The screen deletes itself on closing, so it has to be created with new and its pointer must
    // not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    layout->addLayout(grade);
    // Today and the two days before it: on the 10th the period proposed is the 8th to the 10th.
    DataIni = new QDateEdit(QDate::currentDate().addDays(-2), this);
    DataIni->setObjectName(QStringLiteral("DataIni"));
    Datafim = new QDateEdit(QDate::currentDate(), this);
    Datafim->setObjectName(QStringLiteral("Datafim"));
    for (QDateEdit* d : {DataIni, Datafim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    grade->addWidget(new QLabel(QString::fromUtf8("Período a ser Analisado"), this), 0, 0);
    grade->addWidget(DataIni, 0, 1);
    grade->addWidget(new QLabel(QString::fromUtf8("à"), this), 0, 2);
    grade->addWidget(Datafim, 0, 3);
    cbPeriodo = new QComboBox(this);
    cbPeriodo->setObjectName(QStringLiteral("cbPeriodo"));
    cbPeriodo->addItems({QString::fromUtf8("00:00 às 06:00"), QString::fromUtf8("06:00 às 23:59"),
                         QString::fromUtf8("00:00 às 23:59")});
    cbPeriodo->setCurrentIndex(1);
    grade->addWidget(new QLabel(QString::fromUtf8("Horários de Corte"), this), 1, 0);
    grade->addWidget(cbPeriodo, 1, 1, 1, 3);
    // Read-only, so the group changes only through the search button; it starts as "1".
    Edt_Grupo = new QLineEdit(QStringLiteral("1"), this);
    Edt_Grupo->setObjectName(QStringLiteral("Edt_Grupo"));
    Edt_Grupo->setReadOnly(true);
    SB_PesqGrupoEmp = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqGrupoEmp"), QStringLiteral("Pesquisa Grupo Empresa"));
    grade->addWidget(new QLabel(QStringLiteral("Grupo"), this), 2, 0);
    grade->addWidget(Edt_Grupo, 2, 1);
    grade->addWidget(SB_PesqGrupoEmp, 2, 2);
    cbx_TpOperacao = new QComboBox(this);
    cbx_TpOperacao->setObjectName(QStringLiteral("cbx_TpOperacao"));
    // The run passes the chosen text, not its index, to FormataCodigoTipoRol, so rewording an
    // entry here affects that conversion.
    cbx_TpOperacao->addItems({QStringLiteral("Todos"), QStringLiteral("Comum"), QStringLiteral("Aproveitamento"),
                              QStringLiteral("Especifico"), QStringLiteral("Carro Dedicado")});
    grade->addWidget(new QLabel(QStringLiteral("Tipo de ROL"), this), 3, 0);
    grade->addWidget(cbx_TpOperacao, 3, 1, 1, 3);
    CBExcluirEmergencia = new QCheckBox(QString::fromUtf8("Excluir operações - Modal Operacional Expresso"), this);
    CBExcluirEmergencia->setObjectName(QStringLiteral("CBExcluirEmergencia"));
    grade->addWidget(CBExcluirEmergencia, 4, 0, 1, 4);
    lblStatus = new QLabel(kStatusParado, this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(lblStatus);
    pgBar = new QProgressBar(this);
    pgBar->setObjectName(QStringLiteral("pgBar"));
    pgBar->setRange(0, 100);
    pgBar->setValue(0);
    layout->addWidget(pgBar);
    // Executarbtn and Sair receive their buttons here, so the renaming and the connection below
    // have to come after it.
    CriaBotoesRelatorio(this, layout, Executarbtn, Sair);
    Executarbtn->setText(QStringLiteral("&Executar"));
    Executarbtn->setObjectName(QStringLiteral("Executarbtn"));
    AoClicar(Executarbtn, this, [this] { ExecutarbtnClick(); });
    AoClicar(SB_PesqGrupoEmp, this, [this] { SB_PesqGrupoEmpClick(); });
    FormCreate();
}

// The time stamp down to the millisecond gives each screen its own template file, such as
// template05032024143007123.xlsx for 5 March 2024 at 14:30:07.123. The download runs within the
// constructor, before the window is visible, which is why a failure is only noted here.
void TFRelProdutividadeVeiculo::FormCreate()
{
    m_modelo = CaminhoPastaSistema(QStringLiteral("template") +
                                   QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmsszzz")) +
                                   QStringLiteral(".xlsx"));
    if (!BaixaArquivo(UrlBaseWeb + PastaRelatoriosWeb + QStringLiteral("ProdutividadeVeiculo/TemplateCabecalho1.xlsx"), m_modelo))
        m_semModelo = true;
}

void TFRelProdutividadeVeiculo::showEvent(QShowEvent* evento)
{
    korv::ui::Form::showEvent(evento);
    // The flag is cleared before the message is queued, so a later show event does not queue it
    // twice.
    if (!m_semModelo)
        return;
    // Told once the screen is up, then it closes: without the template there is nothing to do.
    m_semModelo = false;
    // A zero timer runs once control is back in the event loop, after this show event has
    // finished. With the screen as its context, the call is dropped if the screen is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        MensagemSistema(this, QStringLiteral("Não foi possível salvar arquivo de Template!"), MB_ICONERROR);
        close();
    });
}

void TFRelProdutividadeVeiculo::SB_PesqGrupoEmpClick()
{
    // An empty search result blanks the group, and ExecutarbtnClick then refuses to run.
    Edt_Grupo->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")));
}

void TFRelProdutividadeVeiculo::ExecutarbtnClick()
{
    if (Edt_Grupo->text().trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe o Grupo Empresa!"), MB_ICONINFORMATION);
        return;
    }
    // The answer is the reason for refusing the period; an empty text means it is accepted.
    const QString recusa = PlanilhaProdutividade::RecusaPeriodo(DataIni->date(), Datafim->date());
    if (!recusa.isEmpty()) {
        MensagemSistema(this, recusa, MB_ICONINFORMATION);
        return;
    }
    ParametrosProdutividade p;
    p.inicio = DataIni->date();
    p.fim = Datafim->date();
    p.grupo = Edt_Grupo->text().trimmed();
    p.excluiEmergencia = CBExcluirEmergencia->isChecked();
    p.tipoRol = PlanilhaProdutividade::FormataCodigoTipoRol(cbx_TpOperacao->currentText());
    CursorEspera espera;
    // Runs on each way out from here on, an exception included, so the bar and the label do not
    // stay at a half-finished state.
    const auto parado = qScopeGuard([this] {
        pgBar->setValue(0);
        lblStatus->setText(kStatusParado);
    });
    // Loaded anew from the template in each run, while the result is saved under another name, so
    // one run's rows do not carry over into the next.
    korv::office::ModeloXlsx pasta(m_modelo);
    PlanilhaProdutividade planilha(*FDMDataBase->ADODatabase, pasta, p);
    // Has to be set before the generation starts. The work runs in the interface thread, so
    // without processEvents the bar and label would not be repainted until it ended.
    planilha.andamento = [this](int progresso, const QString& status) {
        pgBar->setValue(progresso);
        lblStatus->setText(status);
        QApplication::processEvents();
    };
    planilha.GeraPlanilhasProdutividade();
    pgBar->setValue(100);
    // With the year first, the saved workbooks sort by time when listed by name, and the
    // milliseconds keep successive runs apart.
    m_ultima = CaminhoPastaSistema(QStringLiteral("ProdutividadeVeiculo") +
                                   QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) +
                                   QStringLiteral(".xlsx"));
    // The file has to be on disk before the next line opens it.
    pasta.grava(m_ultima);
    AbrePlanilhaNoPrograma(m_ultima);
}
