/*
 * Shows the change history of a tariff table in a filtered grid that lives inside a tab of another
 * screen. MostraLogAlteracaoTarifas finds or creates the viewer, sets its key and empties the
 * grid. Nothing is read until Executar or Btn_Mais leads to abre, which fills the stored
 * procedure's parameters from the key and the filters and opens it. m_limite remembers how many
 * rows were last asked for, and Btn_Mais is enabled only when the answer reaches that number.
 */
#include "forms/ULogAlteracaoTarifas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

namespace {

// The action letters of the items of "Ação ", in their order.
const QString kLetrasAcaoLog = QStringLiteral("IAE");

// A typed filter: its trimmed text, or null when blank.
korv::db::Variant filtroDigitadoLog(const QString& texto)
{
    const QString limpo = texto.trimmed();
    return limpo.isEmpty() ? korv::db::Variant() : korv::db::Variant(limpo);
}

}  // namespace

TFLogAlteracaoTarifas::TFLogAlteracaoTarifas(QWidget* dono, const QString& tarifario, const QString& chave,
                                             int modelo)
    : QWidget(dono), m_tarifario(tarifario.left(3)), m_chave(chave.left(3)), m_modelo(modelo)
{
    setAttribute(Qt::WA_DeleteOnClose, true);
    montaTela();
    // Comes after montaTela, which creates QryHist inside this widget.
    RedirecionaConexaoTarifario(this);
}

// ---- Layout ---------------------------------------------------------------------------------

void TFLogAlteracaoTarifas::montaTela()
{
    setObjectName(QStringLiteral("FLogAlteracaoTarifas"));
    setWindowTitle(QStringLiteral("Log-Alteração Tarifario"));
    QryHist = new korv::db::StoredProc(FDMDataBase->ADODatabase,
                                       QStringLiteral("tarifario.STORED_LOG_ALTERACAO_TARIFARIO"), this);
    QryHist->setObjectName(QStringLiteral("QryHist"));
    QryHist->setReadOnly(true);
    dsHistoric = new korv::ui::DataSource(QryHist, this);
    dsHistoric->setObjectName(QStringLiteral("dsHistoric"));
    const Qt::Alignment centro = Qt::AlignCenter;
    DBGrid1 =
        CriaGradeLista(this, QStringLiteral("DBGrid1"), dsHistoric,
                       {{.fieldName = "SIG_ORIGEM", .title = "Origem", .alignment = centro},
                        {.fieldName = "SIG_DESTINO", .title = "Destino", .alignment = centro},
                        {.fieldName = "VIGENCIA", .title = "Vigência", .alignment = centro},
                        {.fieldName = "ACAO", .title = "Ação"},
                        {.fieldName = "DATA_HORA", .title = "Dt.Hora", .width = 130, .alignment = centro},
                        {.fieldName = "USUARIO", .title = "Usuário"},
                        {.fieldName = "OBSERVACAO", .title = "Observação", .width = 420}});

    auto* grupo = new QGroupBox(QStringLiteral("Filtrar Histórico"), this);
    grupo->setObjectName(QStringLiteral("GB_Filtro"));
    auto edit = [grupo](const char* nome) {
        auto* campo = new QLineEdit(grupo);
        campo->setObjectName(QLatin1String(nome));
        MaiusculasAoDigitar(campo);
        return campo;
    };
    EdtOrig = edit("EdtOrig");
    EdtDest = edit("EdtDest");
    EdtUsua = edit("EdtUsua");
    cbAcao = new QComboBox(grupo);
    cbAcao->setObjectName(QStringLiteral("cbAcao"));
    // The order must match kLetrasAcaoLog, because abre uses the selected index as a position in
    // it: Inclusão gives I, Alteração A and Exclusão E. Starting at -1 leaves the action
    // unfiltered.
    cbAcao->addItems({QStringLiteral("Inclusão"), QStringLiteral("Alteração"), QStringLiteral("Exclusão")});
    cbAcao->setCurrentIndex(-1);
    Executar = new QPushButton(QStringLiteral("Aplicar"), grupo);
    Executar->setObjectName(QStringLiteral("Executar"));
    AoClicar(Executar, this, [this] { ExecutarClick(); });
    Btn_Mais = new QPushButton(QStringLiteral("Mais"), grupo);
    Btn_Mais->setObjectName(QStringLiteral("Btn_Mais"));
    Btn_Mais->setToolTip(QStringLiteral("Mais %1 alterações").arg(TamanhoPagina));
    Btn_Mais->setEnabled(false);
    AoClicar(Btn_Mais, this, [this] { MaisClick(); });

    auto* filtros = new QGridLayout(grupo);
    int coluna = 0;
    // Each label goes in row 0 with its control below it; the four pairs take columns 0 to 3,
    // leaving 4 and 5 for the buttons.
    for (auto [rotulo, controle] : {std::pair<const char*, QWidget*>{"Origem", EdtOrig},
                                    {"Destino", EdtDest},
                                    {"Ação ", cbAcao},
                                    {"Usuário", EdtUsua}}) {
        auto* legenda = new QLabel(QString::fromUtf8(rotulo), grupo);
        legenda->setBuddy(controle);
        filtros->addWidget(legenda, 0, coluna);
        filtros->addWidget(controle, 1, coluna++);
    }
    filtros->addWidget(Executar, 1, coluna++);
    filtros->addWidget(Btn_Mais, 1, coluna);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(grupo);
}

// ---- Behaviour ------------------------------------------------------------------------------

void TFLogAlteracaoTarifas::MudaVar(const QString& tarifario, const QString& chave)
{
    // Only the fields change here; rows already shown still belong to the former key until Fecha
    // or abre clears them.
    m_tarifario = tarifario.left(3);
    m_chave = chave.left(3);
}

void TFLogAlteracaoTarifas::Fecha()
{
    QryHist->close();
    Btn_Mais->setEnabled(false);
}

void TFLogAlteracaoTarifas::ExecutarClick()
{
    abre(TamanhoPagina);
}

void TFLogAlteracaoTarifas::MaisClick()
{
    // abre closes the dataset, so the current row number has to be taken first.
    const int linha = QryHist->isActive() ? QryHist->recNo() : 1;
    // The history is read again with a larger limit rather than appended to: 500 rows, then 1000,
    // then 1500. The new result may be shorter than before, so the old row number is capped at its
    // count.
    abre(m_limite + TamanhoPagina);
    if (!QryHist->isEmpty())
        QryHist->setRecNo(qMin(linha, QryHist->recordCount()));
}

// Reads the newest `limite` changes with the filters as they are typed now; an error leaves the
// grid empty.
void TFLogAlteracaoTarifas::abre(int limite)
{
    // Closing first removes the old rows and turns Btn_Mais off, so neither stays behind if open
    // fails.
    Fecha();
    m_limite = limite;
    korv::db::Params& p = QryHist->parameters();
    p.byName(QStringLiteral("@tarifario")).value = m_tarifario;
    p.byName(QStringLiteral("@sig_grupocliente")).value = m_chave;
    p.byName(QStringLiteral("@sig_origem")).value = filtroDigitadoLog(EdtOrig->text());
    p.byName(QStringLiteral("@sig_destino")).value = filtroDigitadoLog(EdtDest->text());
    const int acao = cbAcao->currentIndex();
    // The range test turns the -1 of an empty choice into null; index 1 sends "A".
    p.byName(QStringLiteral("@tipo_iae")).value = acao >= 0 && acao < kLetrasAcaoLog.size()
                                                      ? korv::db::Variant(QString(kLetrasAcaoLog.at(acao)))
                                                      : korv::db::Variant();
    p.byName(QStringLiteral("@usuario")).value = filtroDigitadoLog(EdtUsua->text());
    p.byName(QStringLiteral("@seq_modelo")).value =
        m_modelo != 0 ? korv::db::Variant(m_modelo) : korv::db::Variant();
    p.byName(QStringLiteral("@limite")).value = m_limite;
    QryHist->open();
    // An answer that fills the limit may have more behind it. With a limit of 500, 320 rows turn
    // Btn_Mais off and 500 turn it on; if exactly 500 exist, one more press asks for 1000, gets
    // 500 and turns it off.
    Btn_Mais->setEnabled(QryHist->recordCount() >= m_limite);
}

// ---- Embedding ------------------------------------------------------------------------------

TFLogAlteracaoTarifas* MostraLogAlteracaoTarifas(const EmbuteLogAlteracao& embute)
{
    // findChild searches all levels, so a viewer already moved into the tab is found as long as
    // the tab sits under the host.
    auto* viewer = embute.dono->findChild<TFLogAlteracaoTarifas*>();
    // A host whose model changes (one tariff code after another) gets a viewer per model.
    if (viewer && viewer->Modelo() != embute.modelo) {
        // Deleted at once, so that a later findChild cannot return it; the filters typed in it go
        // too.
        delete viewer;
        viewer = nullptr;
    }
    if (!viewer)
        viewer = new TFLogAlteracaoTarifas(embute.dono, embute.tarifario, embute.chave, embute.modelo);
    // A viewer found again may still hold the key of the previous visit; for a new one this only
    // repeats what the constructor stored.
    viewer->MudaVar(embute.tarifario, embute.chave);
    // Skipped when the viewer already sits in this tab. setParent hides the widget it moves, which
    // is why show is needed below.
    if (viewer->parentWidget() != embute.aba) {
        viewer->setParent(embute.aba);
        viewer->setWindowFlags(Qt::Widget);
        if (!embute.aba->layout()) {
            auto* layout = new QVBoxLayout(embute.aba);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        embute.aba->layout()->addWidget(viewer);
    }
    if (embute.sairDono)
        embute.sairDono->hide();
    if (embute.presetaRota) {
        viewer->EdtOrig->setText(embute.origem);
        viewer->EdtDest->setText(embute.destino);
    }
    // MudaVar reads nothing, so rows of the earlier key have to be cleared before the viewer is
    // shown under the new one.
    viewer->Fecha();
    viewer->show();
    return viewer;
}
