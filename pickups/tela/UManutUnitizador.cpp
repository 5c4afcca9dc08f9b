/*
 * Removes volumes from a unitizer, or a unitizer from an RCC or a ROL, depending on the radio
 * button chosen. The choice is kept in m_modo, which decides what fields are enabled and which
 * query may run. All three queries go through abreLista into the single dataset QryLista, so the
 * grid, the marks, the export and GravarClick work alike in every mode. Saving calls one database
 * function for each marked row inside a transaction, and the list is refreshed only after the
 * commit.
 */
#include "pickups/tela/UManutUnitizador.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "pickups/tela/UFuncoesArmazem.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

TFrmManutencaoUnitizador::TFrmManutencaoUnitizador(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FrmManutencaoUnitizador"));
    setWindowTitle(QStringLiteral("Unitização"));
    // Created without SQL because the statement depends on the mode; abreLista sets it before each
    // opening.
    QryLista = new korv::db::Dataset(FDMDataBase->ADODatabase, QString(), this);
    ds = new korv::ui::DataSource(QryLista, this);
    auto* raiz = new QVBoxLayout(this);
    auto* tipo = new QGroupBox(QStringLiteral("Selecione o tipo de manutenção:"), this);
    auto* lt = new QHBoxLayout(tipo);
    RbVolume = new QRadioButton(QStringLiteral("Excluir Volume do Unitizador"), tipo);
    RbRcc = new QRadioButton(QStringLiteral("Excluir Unitizador do RCC"), tipo);
    RbRol = new QRadioButton(QStringLiteral("Excluir Unitizador do ROL"), tipo);
    // The button ids are the mode numbers: 0 for a volume, 1 for the RCC, 2 for the ROL. They come
    // from the order of the list in the loop below, so reordering it would change what
    // RgTipoManutClick and the three exit handlers do.
    auto* grupo = new QButtonGroup(this);
    int n = 0;
    for (QRadioButton* r : {RbVolume, RbRcc, RbRol}) {
        grupo->addButton(r, n++);
        lt->addWidget(r);
    }
    raiz->addWidget(tipo);
    auto* campos = new QGridLayout;
    CbGrpND = SiglasEmissoras(this, "CbGrpND");
    edtND = campoArmazem(this, "edtND", 90);
    EDT_AWB = campoArmazem(this, "EDT_AWB", 120);
    EDT_TRANSPORTADORA = campoArmazem(this, "EDT_TRANSPORTADORA", 50);
    EDT_TRANSPORTADORA->setMaxLength(3);
    MaiusculasAoDigitar(EDT_TRANSPORTADORA);
    CbGrpRom = SiglasEmissoras(this, "CbGrpRom");
    Edt_Romaneio = campoArmazem(this, "Edt_Romaneio", 90);
    edtRemetente = campoArmazem(this, "edtRemetente", 260);
    edtStatus = campoArmazem(this, "edtStatus", 50);
    edtRemetente->setReadOnly(true);
    edtStatus->setReadOnly(true);
    int c = 0;
    // Labels go in row 0 and their widgets in row 1 of the same column, which is why `c` advances
    // only after the widget is placed.
    for (auto [rotulo, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"Grp.", CbGrpND}, {"Número ND", edtND}, {"AWB", EDT_AWB}, {"Transp.", EDT_TRANSPORTADORA},
             {"Grp.", CbGrpRom}, {"Documento:", Edt_Romaneio}, {"Remetente", edtRemetente}, {"Status", edtStatus}}) {
        campos->addWidget(new QLabel(QString::fromUtf8(rotulo), this), 0, c);
        campos->addWidget(w, 1, c++);
    }
    raiz->addLayout(campos);
    auto* linha = new QHBoxLayout;
    ChkSelTodos = new QCheckBox(QStringLiteral("Seleciona todos"), this);
    ChkSelTodos->setObjectName(QStringLiteral("ChkSelTodos"));
    Gravar = new QPushButton(QStringLiteral("&Grava"), this);
    Gravar->setObjectName(QStringLiteral("Gravar"));
    linha->addWidget(ChkSelTodos);
    linha->addStretch();
    linha->addWidget(Gravar);
    raiz->addLayout(linha);
    grid = CriaGradeLista(this, QStringLiteral("DBGrid1"), ds,
                          {{QStringLiteral("seleciona"), QStringLiteral("Sel.")},
                           {QStringLiteral("serial"), QStringLiteral("Código")},
                           {QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("Grp ND")},
                           {QStringLiteral("NUMERO_ND"), QStringLiteral("ND")},
                           {QStringLiteral("id_unitizador"), QStringLiteral("Unitizador")},
                           {QStringLiteral("STATUS_CONFERÊNCIA"), QStringLiteral("Status")}});
    DestacaInvalidadas(grid, QryLista);
    auto* menu = new QMenu(grid);
    QAction* exportar = menu->addAction(QStringLiteral("&Exportar"));
    exportar->setObjectName(QStringLiteral("MenuItem1"));
    connect(exportar, &QAction::triggered, this, [this] { ExecutaAcao(this, [this] { MenuItem1Click(); }); });
    grid->setPopupMenu(menu);
    raiz->addWidget(grid, 1);
    // No mode is chosen at the start (m_modo is -1), so every input stays disabled until a radio
    // button is clicked. Sender and status are not listed because they are read-only in all modes.
    for (QWidget* w : std::initializer_list<QWidget*>{CbGrpND, edtND, EDT_AWB, EDT_TRANSPORTADORA, CbGrpRom, Edt_Romaneio, Gravar})
        w->setEnabled(false);
    connect(grupo, &QButtonGroup::idClicked, this, [this](int modo) { ExecutaAcao(this, [this, modo] { RgTipoManutClick(modo); }); });
    // In each mode loading hangs on the last field of its set: the ND number, the carrier or the
    // document number. The AWB and the two groups have no handler here, so they have to be filled
    // in before that field is left.
    AoSair(edtND, this, [this] { edtNDExit(); });
    AoSair(EDT_TRANSPORTADORA, this, [this] { EDT_TRANSPORTADORAExit(); });
    AoSair(Edt_Romaneio, this, [this] { Edt_RomaneioExit(); });
    AoClicar(Gravar, this, [this] { GravarClick(); });
    AoClicar(ChkSelTodos, this, [this] { MarcaTodasLinhas(*QryLista, QStringLiteral("seleciona"), ChkSelTodos->isChecked()); });
    // The click's column is ignored: any cell of a row switches its mark.
    connect(grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        ExecutaAcao(this, [this, i] { AlternaMarcaLinha(*QryLista, QStringLiteral("seleciona"), i.row()); });
    });
    resize(900, 500);
}

// Starts the chosen mode from scratch: only its own fields are enabled, all the inputs are emptied
// and the list is closed, so rows loaded in one mode cannot be saved under another. Clicking the
// button that is already selected clears the screen too.
void TFrmManutencaoUnitizador::RgTipoManutClick(int modo)
{
    m_modo = modo;
    CbGrpND->setEnabled(modo == 0);
    edtND->setEnabled(modo == 0);
    EDT_AWB->setEnabled(modo == 1);
    EDT_TRANSPORTADORA->setEnabled(modo == 1);
    CbGrpRom->setEnabled(modo == 2);
    Edt_Romaneio->setEnabled(modo == 2);
    for (QLineEdit* e : {edtND, EDT_AWB, EDT_TRANSPORTADORA, Edt_Romaneio, edtRemetente, edtStatus})
        e->clear();
    // Index -1 leaves the groups with nothing selected, and the exit handlers then refuse to load
    // until one is picked.
    CbGrpND->setCurrentIndex(-1);
    CbGrpRom->setCurrentIndex(-1);
    QryLista->close();
    Gravar->setEnabled(false);
}

// The mode is tested as well as the fields, so leaving this field loads nothing when another mode
// is active. The two handlers after it follow the same pattern for modes 1 and 2.
void TFrmManutencaoUnitizador::edtNDExit()
{
    if (m_modo == 0 && !edtND->text().trimmed().isEmpty() && !CbGrpND->currentText().isEmpty())
        abrirNDUnitizador();
}

// Needs both the carrier and the AWB. If the AWB is filled in afterwards, the carrier field has to
// be left again before the list loads.
void TFrmManutencaoUnitizador::EDT_TRANSPORTADORAExit()
{
    if (m_modo == 1 && !EDT_TRANSPORTADORA->text().trimmed().isEmpty() && !EDT_AWB->text().trimmed().isEmpty())
        AbrirRCCUnitizador();
}

void TFrmManutencaoUnitizador::Edt_RomaneioExit()
{
    if (m_modo == 2 && !Edt_Romaneio->text().trimmed().isEmpty() && !CbGrpRom->currentText().isEmpty())
        AbrirRolUnitizador();
}

// The ND number goes to the query as trimmed text, without a check here; a value the database
// rejects is reported by abreLista. The row is read only when the opening succeeded and returned
// something, since && tests abreLista first. The other two lists fill in neither sender nor
// status.
void TFrmManutencaoUnitizador::abrirNDUnitizador()
{
    if (abreLista(QStringLiteral("select * from dbo.getndinvalida_unitizador(:g, :n)"),
                  {ConsultaGrupoEmpresa(QStringLiteral("COD"), CbGrpND->currentText()).toInt(), edtND->text().trimmed()}) &&
        !QryLista->isEmpty()) {
        edtRemetente->setText(QryLista->fieldByName(QStringLiteral("REM_NOME")).asString());
        edtStatus->setText(QryLista->fieldByName(QStringLiteral("STATUS_ND")).asString());
    }
}

// The parameters are the carrier first and the AWB second, as :t and :a stand in the SQL.
void TFrmManutencaoUnitizador::AbrirRCCUnitizador()
{
    abreLista(QStringLiteral("select * from dbo.getinvalida_unitizador_rcc(:t, :a)"),
              {EDT_TRANSPORTADORA->text().trimmed().toUpper(), EDT_AWB->text().trimmed()});
}

// Uses the ROL's own group field, CbGrpRom, and not CbGrpND, which is disabled and empty in this
// mode.
void TFrmManutencaoUnitizador::AbrirRolUnitizador()
{
    abreLista(QStringLiteral("select * from dbo.getinvalida_unitizador_rol(:g, :n)"),
              {ConsultaGrupoEmpresa(QStringLiteral("COD"), CbGrpRom->currentText()).toInt(), Edt_Romaneio->text().trimmed()});
}

// A number that is not one, or a failing list, is shown with its own text.
bool TFrmManutencaoUnitizador::abreLista(const QString& sql, const QVariantList& valores)
{
    // The old list is closed before the statement changes, and the values are set after the SQL
    // because they belong to the placeholders of the new statement. If one of these steps fails,
    // the error's own text is shown and false is returned.
    try {
        QryLista->close();
        QryLista->setSql(sql);
        QryLista->setParamValues(valores);
        QryLista->open();
    } catch (const korv::db::DbError& e) {
        MensagemSistema(this, e.userMessage(), MB_ICONERROR);
        return false;
    }
    // An empty result still returns true, since the query itself worked; it only keeps saving
    // disabled. Callers that read fields must therefore test isEmpty() themselves.
    Gravar->setEnabled(!QryLista->isEmpty());
    return true;
}

void TFrmManutencaoUnitizador::MenuItem1Click()
{
    ExportaGrid(grid, true);
}

// Works in two passes: it first copies the marked rows, then processes the copies in one
// transaction. The single function called is the same for the three modes, so m_modo is not
// consulted.
void TFrmManutencaoUnitizador::GravarClick()
{
    if (!QryLista->isActive() || QryLista->isEmpty())
        return;
    struct Leitura {
        QVariant serial, nd, grupo;
    };
    QList<Leitura> selecionadas;
    const auto indice = [this](const char* campo) { return QryLista->fieldByName(QString::fromUtf8(campo)).index(); };
    // Rows are read by number, which leaves the current row of the grid in place. Each copy keeps
    // the ND and group of its own row, so a list covering several NDs is handled correctly row by
    // row.
    for (int linha = 0; linha < QryLista->recordCount(); ++linha)
        if (QryLista->valueAt(linha, indice("seleciona")).toBool())
            selecionadas.append({QryLista->valueAt(linha, indice("serial")), QryLista->valueAt(linha, indice("NUMERO_ND")),
                                 QryLista->valueAt(linha, indice("COD_GRUPOEMPRESA"))});
    // Nothing selected reports nothing; the selected readings are invalidated all or none.
    if (selecionadas.isEmpty())
        return;
    // Transaction and function calls use the connection of the dataset itself, so that the calls
    // fall inside the transaction.
    auto& conexao = *QryLista->connection();
    try {
        korv::db::Transaction transacao(conexao);
        for (const Leitura& l : selecionadas) {
            const QString recusa = conexao
                                       .queryValue(QStringLiteral("select dbo.stored_invalida_unitizador(:c, :n, :g, null)"),
                                                   {l.serial, l.nd, l.grupo})
                                       .toString();
            // Text in the answer is a refusal; null or empty means accepted. The first refusal
            // undoes the whole batch: if the third of five is refused, the first two are rolled
            // back and the last two never sent. The rollback comes before the message, so the
            // transaction is not kept open while the user reads it.
            if (!recusa.isEmpty()) {
                transacao.rollback();
                MensagemSistema(this, recusa, MB_ICONWARNING);
                return;
            }
        }
        transacao.commit();
    } catch (const korv::db::DbError&) {
        // Shows a fixed text for any database error while saving, unlike abreLista, which shows
        // the error's own. The list is not refreshed, as is also the case after a refusal.
        MensagemSistema(this, QStringLiteral("Dados inválidos!"), MB_ICONERROR);
        return;
    }
    // Placed after the commit and outside the try, so an error while rereading the list is not
    // reported as a failed save.
    QryLista->refresh();
    MensagemSistema(this, QStringLiteral("Volume invalidado!"), MB_ICONINFORMATION);
}
