/*
 * Shows the MDF-e reason log of the waybill on screen and offers to view or close its MDF-e. The
 * log is tied to the waybill by a key of airline and number: AtualizaLog compares it with the key
 * last read and queries again on a difference. Emptying m_chaveLida is therefore how the other
 * methods ask for a fresh read, as showEvent and a successful closing do. The tab holds a
 * reference to a TAWB it does not own and stops using it once that object is destroyed.
 */
#include "airwaybills/tela/UAbaAlteracoesAWB.h"

#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UMensagem.h"
#include "airwaybills/modelo/UAWB.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/DataSource.h"

// The lambdas keep the `dono` pointer, so the result must not be used after that widget is gone.
DialogosMDFeAWB DialogosMDFeTela(QWidget* dono)
{
    return {
        .mensagem = [dono](const QString& texto, int icone) { MensagemSistema(dono, texto, icone); },
        .pergunta = [dono](const QString& texto) { return MensagemSistema(dono, texto, MB_YESNO | MB_ICONQUESTION) == IDYES; },
        .mostraDocumento = [](const QString& arquivo) { VisualizaDocumento(arquivo); },
    };
}

TAbaAlteracoesAWB::TAbaAlteracoesAWB(TAWB& awb, QWidget* parent) : QWidget(parent), m_awb(awb)
{
    setObjectName(QStringLiteral("TabAlteracoes"));
    QryAWBCancelamento = new korv::db::Dataset(&awb.Conexao(), QString(), this);
    QryAWBCancelamento->setObjectName(QStringLiteral("QryAWBCancelamento"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("MDF-e"), this));
    DBGridMotivo = new korv::ui::DBGrid(this);
    DBGridMotivo->setObjectName(QStringLiteral("DBGridMotivo"));
    m_fonte = new korv::ui::DataSource(QryAWBCancelamento, this);
    DBGridMotivo->setDataSource(m_fonte);
    DBGridMotivo->setReadOnly(true);
    DBGridMotivo->setColumns({{.fieldName = "DT_HORA", .title = "Data/Hora"},
                              {.fieldName = "USUARIO", .title = "Responsável"},
                              {.fieldName = "DS_MOTIVO", .title = "Motivo", .width = 260},
                              {.fieldName = "OBSERVACAO", .title = "Comentários", .width = 320}});
    layout->addWidget(DBGridMotivo, 1);
    pmLogCancel = new QMenu(this);
    pmLogCancel->setObjectName(QStringLiteral("pmLogCancel"));
    QAction* visualizar = pmLogCancel->addAction(QStringLiteral("Visualizar MDF-e"));
    visualizar->setObjectName(QStringLiteral("VisualizarMDFe1"));
    pmLogCancel->addSeparator();
    QAction* encerrar = pmLogCancel->addAction(QStringLiteral("Encerrar MDF-e"));
    encerrar->setObjectName(QStringLiteral("EncerrarMDFe1"));
    connect(visualizar, &QAction::triggered, this, [this] { ExecutaAcao(this, [this] { VisualizarMDFe1Click(); }); });
    connect(encerrar, &QAction::triggered, this, [this] { ExecutaAcao(this, [this] { EncerrarMDFe1Click(); }); });
    DBGridMotivo->setPopupMenu(pmLogCancel);
    // Another waybill (or none) on the screen: the log follows it while the tab is shown, and is
    // read when the tab is shown next otherwise.
    connect(awb.Qry_Awb, &korv::db::Dataset::stateChanged, this, [this](korv::db::DatasetState estado) {
        // Starting an edit leaves the same waybill on screen, so its log stands.
        if (estado == korv::db::DatasetState::Edit)
            return;
        // Closed even while the tab is hidden, so that rows of the former waybill do not linger.
        if (estado == korv::db::DatasetState::Inactive)
            QryAWBCancelamento->close();
        if (isVisible())
            ExecutaAcao(this, [this] { AtualizaLog(); });
    });
    // The waybill goes before this tab when the screen closes (its record is still there when it
    // says so; the waybill itself no longer is).
    connect(&awb, &QObject::destroyed, this, [this, registro = awb.Qry_Awb] {
        // The record still exists at this moment and could signal again; the connection is cut,
        // and the flag keeps AtualizaLog off the dead reference.
        disconnect(registro, nullptr, this, nullptr);
        m_semAwb = true;
    });
}

TAbaAlteracoesAWB::~TAbaAlteracoesAWB()
{
    // Detached by hand because the children are deleted later, by the base class, and the source
    // should not follow a dataset being destroyed.
    m_fonte->setDataset(nullptr);
}

void TAbaAlteracoesAWB::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    m_chaveLida.clear();
    ExecutaAcao(this, [this] { AtualizaLog(); });
}

void TAbaAlteracoesAWB::AtualizaLog()
{
    if (m_semAwb)
        return;
    const QString chave = m_awb.Gravado() ? m_awb.Campo("SIG_TRANSPORTADORA") + QLatin1Char('|') + m_awb.Campo("AWB") : QString();
    if (chave.isEmpty()) {
        QryAWBCancelamento->close();
        m_chaveLida.clear();
        return;
    }
    // The same key is enough only while the dataset is open; a closed one is read again.
    if (chave == m_chaveLida && QryAWBCancelamento->isActive())
        return;
    AbreLogMDFeAWB(*QryAWBCancelamento, m_awb.Campo("SIG_TRANSPORTADORA"), m_awb.Campo("AWB"));
    m_chaveLida = chave;
}

void TAbaAlteracoesAWB::VisualizarMDFe1Click()
{
    VisualizarMDFeAWB(m_awb, DialogosMDFeTela(this));
}

void TAbaAlteracoesAWB::EncerrarMDFe1Click()
{
    korv::db::Dataset& log = *QryAWBCancelamento;
    // Without a current log row the type goes out as an empty Variant, and EncerrarMDFeAWB decides
    // on it.
    const korv::db::Variant tipo = log.isActive() && !log.isEmpty() ? log.fieldByName(QStringLiteral("ID_TP_MOTIVO")).value()
                                                                  : korv::db::Variant();
    if (EncerrarMDFeAWB(m_awb, tipo, DialogosMDFeTela(this))) {
        m_chaveLida.clear();
        AtualizaLog();
    }
}
