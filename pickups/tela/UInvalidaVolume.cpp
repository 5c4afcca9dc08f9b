/*
 * Lists the volumes of one ND and sends the marked ones to a database function that invalidates
 * them. The group and ND number feed abrirND, which reloads QryND; the grid shows that dataset,
 * and the marks live in its "seleciona" column. GravarClick walks the same rows, calls the
 * function for each marked one and then runs abrirND again, so the screen ends up showing what the
 * database holds. QryND is thus the state shared by loading, marking, sorting, exporting and
 * saving.
 */
#include "pickups/tela/UInvalidaVolume.h"
#include "pickups/tela/UFuncoesArmazem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

using korv::db::Dataset;

TFInvalidaVolume::TFInvalidaVolume(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FInvalidaVolume"));
    setWindowTitle(QStringLiteral("Inválida Volume"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Only prepared here: abrirND supplies the two parameters and opens it. The connection comes
    // from FDMDataBase, which must exist before this window is built.
    QryND = new Dataset(FDMDataBase->ADODatabase, QStringLiteral("select * from dbo.getndinvalida(:grp, :nd)"), this);
    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Nota Despacho"), this);
    auto* lg = new QHBoxLayout(grupo);
    CbGrpND = SiglasEmissoras(grupo, "CbGrpND");
    edtND = campoArmazem(grupo, "edtND", 90);
    edtRemetente = campoArmazem(grupo, "edtRemetente", 0, true);
    edtStatus = campoArmazem(grupo, "edtStatus", 40, true);
    // The pair type is spelled out so that the combo box and the line edits can share one list as
    // QWidget pointers. fromUtf8 is needed for the accented labels.
    for (auto [rotulo, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"Grp.", CbGrpND}, {"Número ND", edtND}, {"Remetente", edtRemetente}, {"Status", edtStatus}}) {
        lg->addWidget(new QLabel(QString::fromUtf8(rotulo), grupo));
        lg->addWidget(w);
    }
    raiz->addWidget(grupo);
    auto* linha = new QHBoxLayout;
    ChkSelTodos = new QCheckBox(QStringLiteral("Seleciona todos"), this);
    ChkSelTodos->setObjectName(QStringLiteral("ChkSelTodos"));
    Gravar = botaoArmazem(this, "Gravar", QStringLiteral("&Grava"));
    // Stays disabled until abrirND has loaded at least one row.
    Gravar->setEnabled(false);
    linha->addWidget(ChkSelTodos);
    linha->addStretch();
    linha->addWidget(Gravar);
    raiz->addLayout(linha);
    gridNDs = CriaGradeLista(this, QStringLiteral("gridNDs"), QryND,
                             {{QStringLiteral("seleciona"), QStringLiteral("Sel.")},
                              {QStringLiteral("serial"), QStringLiteral("Volume")},
                              {QStringLiteral("STATUS_CONFERÊNCIA"), QStringLiteral("Status")},
                              {QStringLiteral("dt_leitura"), QStringLiteral("Dt.Leitura")},
                              {QStringLiteral("resp_leitura"), QStringLiteral("Resp.Leitura")}});
    DestacaInvalidadas(gridNDs, QryND);
    auto* menu = new QMenu(gridNDs);
    QAction* exportar = menu->addAction(QStringLiteral("&Exportar"));
    exportar->setObjectName(QStringLiteral("Exportar1"));
    connect(exportar, &QAction::triggered, this, [this] { ExecutaAcao(this, [this] { ExportaGrid(gridNDs, true); }); });
    gridNDs->setPopupMenu(menu);
    raiz->addWidget(gridNDs, 1);
    stBar = new QStatusBar(this);
    raiz->addWidget(stBar);
    // The number field is the only one that triggers loading. No handler is attached to the group
    // here, so choosing another group alone leaves the current list as it is.
    AoSair(edtND, this, [this] { abrirND(); });
    AoClicar(Gravar, this, [this] { GravarClick(); });
    AoClicar(ChkSelTodos, this, [this] { MarcaTodasLinhas(*QryND, QStringLiteral("seleciona"), ChkSelTodos->isChecked()); });
    // Only the row of the clicked index is used, so a click on any cell switches that row's mark,
    // not just one on the "Sel." column.
    connect(gridNDs, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        ExecutaAcao(this, [this, i] { AlternaMarcaLinha(*QryND, QStringLiteral("seleciona"), i.row()); });
    });
    connect(gridNDs->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        ExecutaAcao(this, [this, coluna] {
            if (!QryND->isActive())
                return;
            // One flag serves all the columns. It starts false, so the first header click sorts
            // ascending and the next one descending, even on another column. Clicks while no list
            // is open return earlier and do not flip it.
            m_ascendente = !m_ascendente;
            OrdenaDataSet(*QryND, gridNDs->column(coluna).fieldName, m_ascendente);
        });
    });
    resize(760, 460);
}

// Also called by GravarClick to refresh the list. With the number or the group missing it returns
// without touching what is on screen.
void TFInvalidaVolume::abrirND()
{
    if (edtND->text().trimmed().isEmpty() || CbGrpND->currentText().isEmpty())
        return;
    try {
        bool numero = false;
        // toInt also rejects numbers beyond the int range, so both "12a" and "99999999999" end in
        // the error below, while " 0012 " is accepted as 12.
        const int nd = edtND->text().trimmed().toInt(&numero);
        // Thrown as a DbError so that a bad number and a failing query share one catch and one
        // message. It happens before close(), so the earlier list stays open after a typing
        // mistake.
        if (!numero)
            throw korv::db::DbError(korv::db::DbError::Kind::InvalidValue,
                                    QStringLiteral("'%1' não é um número de ND válido.").arg(edtND->text().trimmed()));
        QryND->close();
        QryND->setParamValues({ConsultaGrupoEmpresa(QStringLiteral("COD"), CbGrpND->currentText()).toInt(), nd});
        QryND->open();
    } catch (const korv::db::DbError& e) {
        MensagemSistema(this, e.userMessage(), MB_ICONERROR);
        return;
    }
    // Sender and status come from the row the dataset stands on right after opening. An empty
    // result blanks both and disables saving, so nothing from the previous ND remains.
    Gravar->setEnabled(!QryND->isEmpty());
    edtRemetente->setText(QryND->isEmpty() ? QString() : QryND->fieldByName(QStringLiteral("REM_NOME")).asString());
    edtStatus->setText(QryND->isEmpty() ? QString() : QryND->fieldByName(QStringLiteral("STATUS_ND")).asString());
}

// Each marked row is sent in a separate call and no transaction is opened here, so one refused
// volume does not hold back the others.
void TFInvalidaVolume::GravarClick()
{
    if (!QryND->isActive() || QryND->isEmpty())
        return;
    // valueAt wants a column number, and reading by row and column avoids moving the dataset's
    // current row while the grid is showing it.
    const auto indice = [this](const char* campo) { return QryND->fieldByName(QString::fromUtf8(campo)).index(); };
    try {
        // Fetched once before the loop and passed with every row; a DbError raised here means that
        // no row is sent.
        const QString sessao = SessaoWebUsuario();
        for (int linha = 0; linha < QryND->recordCount(); ++linha) {
            if (!QryND->valueAt(linha, indice("seleciona")).toBool())
                continue;
            // The function answers with text only when it refuses. A null or empty answer becomes
            // an empty string and counts as accepted. The four values follow the placeholders in
            // the SQL: :codbar, :sessao, :nd, :grp.
            const QString recusa =
                FDMDataBase->ADODatabase
                    ->queryValue(QStringLiteral("select dbo.stored_planilha_maquina_cubagem(null, null, null, :codbar, null, true, "
                                                ":sessao, null, :nd, :grp)"),
                                 {QryND->valueAt(linha, indice("serial")), sessao, QryND->valueAt(linha, indice("NUMERO_ND")),
                                  QryND->valueAt(linha, indice("COD_GRUPOEMPRESA"))})
                    .toString();
            // A refusal is shown and the loop goes on to the next marked row. A DbError, in
            // contrast, leaves the loop, and the rows after it are not sent.
            if (!recusa.isEmpty())
                MensagemSistema(this, recusa, MB_ICONWARNING);
        }
    } catch (const korv::db::DbError& e) {
        MensagemSistema(this, e.userMessage(), MB_ICONINFORMATION);
    }
    // Runs after success, refusal or error alike, because some rows may already have been
    // processed. It loads the group and number now in the fields.
    abrirND();
}
