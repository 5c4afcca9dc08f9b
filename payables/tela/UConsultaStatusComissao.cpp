/*
 * Lists in a grid the commission validation status that a database function returns for the chosen
 * agent. The constructor builds the widgets and the dataset without opening the query. The search
 * button runs AgenteClick, which sets the agent, asks for confirmation when none was picked and
 * reopens QryStatus, the dataset the grid shows.
 */
#include "payables/tela/UConsultaStatusComissao.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"

TFConsultaStatusComissao::TFConsultaStatusComissao(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FConsultaStatusComissao"));
    setWindowTitle(QStringLiteral("Consulta Status de Validação de Comissão"));
    auto* layout = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    EdtAgente = new QLineEdit(this);
    EdtAgente->setObjectName(QStringLiteral("EdtAgente"));
    EdtAgente->setReadOnly(true);
    EdtNomeAgente = new QLineEdit(this);
    EdtNomeAgente->setObjectName(QStringLiteral("EdtNomeAgente"));
    EdtNomeAgente->setReadOnly(true);
    SB_PesqAgente = new QPushButton(QStringLiteral("..."), this);
    SB_PesqAgente->setObjectName(QStringLiteral("SB_PesqAgente"));
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    linha->addWidget(new QLabel(QStringLiteral("Agente"), this));
    linha->addWidget(EdtAgente);
    linha->addWidget(SB_PesqAgente);
    linha->addWidget(EdtNomeAgente, 1);
    linha->addWidget(Sair);
    layout->addLayout(linha);
    QryStatus = new korv::db::Dataset(FDMDataBase->ADODatabase,
                                      QStringLiteral("select * from dbo.stored_consulta_status_validacao_comissao(:agente)"), this);
    QryStatus->setObjectName(QStringLiteral("QryStatus"));
    GrdStatus = CriaGradeLista(this, QStringLiteral("GrdStatus"), QryStatus,
                               {{.fieldName = "SIG_AGENTE", .title = "Agente"},
                                {.fieldName = "PERIODO_INICIAL", .title = "Período Inicial"},
                                {.fieldName = "PERIODO_FINAL", .title = "Período Final"},
                                {.fieldName = "QT_TOTAL", .title = "Qt.Total"},
                                {.fieldName = "VL_TOTAL", .title = "Vl.Total"},
                                {.fieldName = "TP_VALIDADA", .title = "Validada"}});
    auto* menu = new QMenu(GrdStatus);
    GrdStatus->setPopupMenu(menu);
    connect(menu->addAction(QStringLiteral("Exportar")), &QAction::triggered, this,
            [this, menu] { ExecutaAcao(this, [this, menu] { ExportaGridsDoMenu(this, menu); }); });
    layout->addWidget(GrdStatus, 1);
    resize(760, 460);
    AoClicar(SB_PesqAgente, this, [this] { AgenteClick(); });
    AoClicar(Sair, this, [this] { close(); });
}

void TFConsultaStatusComissao::AgenteClick()
{
    RetornoPesquisa1.clear();
    const QString agente = AbrePesquisa(QStringLiteral("TFPesqSimplesAgente")).trimmed();
    EdtAgente->setText(agente);
    // The name is read from the shared search result only when a code came back; otherwise a name
    // left by an earlier search could appear beside an empty agent.
    EdtNomeAgente->setText(agente.isEmpty() ? QString() : RetornoPesquisa2.trimmed());
    // An empty agent means all agents, hence the question before a slow query. Any answer but yes
    // returns before the dataset is touched, so the rows already listed stay.
    if (agente.isEmpty() &&
        MensagemSistema(this, QStringLiteral("Atenção! Esta consulta pode demorar vários minutos. Continuar?"),
                        MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Closed first so that open() below runs the query again with the new agent.
    QryStatus->close();
    QryStatus->setParamValues({agente});
    // Draws the window now, because open() holds the event loop until the query ends.
    repaint();
    try {
        QryStatus->open();
    } catch (...) {
        // The override cursor belongs to the whole application, so it must be restored on failure
        // too; the rethrow leaves the error to the caller.
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
}
