/*
 * Runs three warehouse windows: one invalidates volumes of an ND, one splits NFs out of an ND into
 * another, and one searches CT-es and opens the ND behind a result. Each window has its own
 * Dataset over a database function, which is closed, given new parameters and reopened for each
 * load. In the first two, a click on the grid marks rows in the dataset itself, and the action
 * button later walks those rows and sends the marked ones to a stored function. These functions
 * report a refusal as text in their result, while database failures arrive as DbError, so the two
 * are handled apart.
 */
#include "pickups/tela/UCorrecoesArmazem.h"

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

// Flips the mark of the clicked row and makes it the current record. Grid rows count from 0 and
// record numbers from 1, so a click on row 0 goes to record 1; a row outside the list, or a closed
// list, is ignored.
void AlternaMarcaLinha(Dataset& lista, const QString& campo, int linha)
{
    if (!lista.isActive() || linha < 0 || linha >= lista.recordCount())
        return;
    lista.setRecNo(linha + 1);
    auto& marca = lista.fieldByName(campo);
    marca.setValue(!marca.asBoolean());
    lista.post();
}

// Sets the same mark on each row, whatever it held before, by moving the dataset's own cursor.
// Each row is posted before next() leaves it.
void MarcaTodasLinhas(Dataset& lista, const QString& campo, bool marca)
{
    if (!lista.isActive())
        return;
    for (lista.first(); !lista.eof(); lista.next()) {
        lista.fieldByName(campo).setValue(marca);
        lista.post();
    }
    // The loop ends past the last row, so the cursor goes back to a real record; the row that was
    // current before is not restored.
    lista.first();
}

namespace {

QLineEdit* campoArmazem(QWidget* pai, const char* nome, int largura, bool leitura = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    // A width of 0 leaves the field free to stretch with its layout.
    if (largura)
        e->setFixedWidth(largura);
    e->setReadOnly(leitura);
    return e;
}

QPushButton* botaoArmazem(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

QComboBox* siglas(QWidget* pai, const char* nome)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    QueryPtr q = ExecutaSql(QStringLiteral("select sigla from dbo.grupoempresa where permite_emissao order by sigla"));
    for (q->first(); !q->eof(); q->next())
        c->addItem(q->field(0).asString());
    // Qt selects the first item added to an empty combo box. Clearing the selection keeps
    // currentText() empty until the user picks a group, which abrirND relies on to tell that none
    // was chosen.
    c->setCurrentIndex(-1);
    return c;
}

// Rows whose reading was invalidated are drawn in bold red.
void destacaInvalidadas(korv::ui::DBGrid* grade, Dataset* lista)
{
    // The model calls this later, for each row it styles, so the lambda keeps the dataset pointer
    // and the dataset must outlive the model. The field is looked up on each call because it may
    // not exist until the query has been opened; without it the row keeps the plain style.
    grade->datasetModel()->rowStyle = [lista](int linha) {
        korv::ui::DatasetModel::RowStyle estilo;
        const auto* campo = lista->findField(QStringLiteral("STATUS_CONFERÊNCIA"));
        if (lista->isActive() && campo && lista->valueAt(linha, campo->index()).toString() == QStringLiteral("INVALIDADA"))
            estilo = {true, Qt::red};
        return estilo;
    };
}

}  // namespace

// ---- Inválida Volume ----------------------------------------------------------------------

TFInvalidaVolume::TFInvalidaVolume(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FInvalidaVolume"));
    setWindowTitle(QStringLiteral("Inválida Volume"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Created closed: abrirND supplies both parameters and opens it.
    QryND = new Dataset(FDMDataBase->ADODatabase, QStringLiteral("select * from dbo.getndinvalida(:grp, :nd)"), this);
    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Nota Despacho"), this);
    auto* lg = new QHBoxLayout(grupo);
    CbGrpND = siglas(grupo, "CbGrpND");
    edtND = campoArmazem(grupo, "edtND", 90);
    edtRemetente = campoArmazem(grupo, "edtRemetente", 0, true);
    edtStatus = campoArmazem(grupo, "edtStatus", 40, true);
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
    // Stays disabled until abrirND has loaded an ND with at least one row.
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
    destacaInvalidadas(gridNDs, QryND);
    auto* menu = new QMenu(gridNDs);
    QAction* exportar = menu->addAction(QStringLiteral("&Exportar"));
    exportar->setObjectName(QStringLiteral("Exportar1"));
    connect(exportar, &QAction::triggered, this, [this] { ExecutaAcao(this, [this] { ExportaGrid(gridNDs, true); }); });
    gridNDs->setPopupMenu(menu);
    raiz->addWidget(gridNDs, 1);
    stBar = new QStatusBar(this);
    raiz->addWidget(stBar);
    // Leaving the number field is what loads the ND, so the group has to be picked before it.
    AoSair(edtND, this, [this] { abrirND(); });
    AoClicar(Gravar, this, [this] { GravarClick(); });
    AoClicar(ChkSelTodos, this, [this] { MarcaTodasLinhas(*QryND, QStringLiteral("seleciona"), ChkSelTodos->isChecked()); });
    connect(gridNDs, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        // The column is not looked at, so a click anywhere on the row toggles its mark.
        ExecutaAcao(this, [this, i] { AlternaMarcaLinha(*QryND, QStringLiteral("seleciona"), i.row()); });
    });
    connect(gridNDs->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        ExecutaAcao(this, [this, coluna] {
            if (!QryND->isActive())
                return;
            // One flag serves all columns and flips on each header click, even when the column
            // changes: if the last sort was by "Volume" with the flag true, a click on "Status"
            // sorts with it false.
            m_ascendente = !m_ascendente;
            OrdenaDataSet(*QryND, gridNDs->column(coluna).fieldName, m_ascendente);
        });
    });
    resize(760, 460);
}

// Loads the volumes of the typed ND and refreshes the header fields and the Gravar button. With
// the group or the number missing it returns quietly and leaves the window as it is, so merely
// tabbing through the fields gives no error.
void TFInvalidaVolume::abrirND()
{
    if (edtND->text().trimmed().isEmpty() || CbGrpND->currentText().isEmpty())
        return;
    try {
        bool numero = false;
        const int nd = edtND->text().trimmed().toInt(&numero);
        // Text such as "12a", or a number too large for an int, is raised as a DbError so that the
        // handler below reports it like a database failure. This happens before close(), so the
        // rows already loaded stay.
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
    // REM_NOME and STATUS_ND come with the volume rows, so they are read from the record current
    // after open(). An ND without rows has none to read and blanks both fields.
    Gravar->setEnabled(!QryND->isEmpty());
    edtRemetente->setText(QryND->isEmpty() ? QString() : QryND->fieldByName(QStringLiteral("REM_NOME")).asString());
    edtStatus->setText(QryND->isEmpty() ? QString() : QryND->fieldByName(QStringLiteral("STATUS_ND")).asString());
}

// Sends the marked volumes one at a time to the stored function. A refusal is shown and the loop
// goes on: with three marked and the second refused, the third is still sent. A DbError ends the
// loop at the row that raised it.
void TFInvalidaVolume::GravarClick()
{
    // A failed reload leaves abrirND before it updates the button, so Gravar can still be enabled
    // over a closed query.
    if (!QryND->isActive() || QryND->isEmpty())
        return;
    // Field positions let valueAt read any row without moving the cursor, so the current row in
    // the grid stays put while the loop runs.
    const auto indice = [this](const char* campo) { return QryND->fieldByName(QString::fromUtf8(campo)).index(); };
    try {
        // Fetched once and used for the whole batch.
        const QString sessao = SessaoWebUsuario();
        for (int linha = 0; linha < QryND->recordCount(); ++linha) {
            if (!QryND->valueAt(linha, indice("seleciona")).toBool())
                continue;
            // The values follow the order of the named parameters: codbar, sessao, nd, grp. An
            // empty or null answer means the volume was accepted.
            const QString recusa =
                FDMDataBase->ADODatabase
                    ->queryValue(QStringLiteral("select dbo.stored_planilha_maquina_cubagem(null, null, null, :codbar, null, true, "
                                                ":sessao, null, :nd, :grp)"),
                                 {QryND->valueAt(linha, indice("serial")), sessao, QryND->valueAt(linha, indice("NUMERO_ND")),
                                  QryND->valueAt(linha, indice("COD_GRUPOEMPRESA"))})
                    .toString();
            if (!recusa.isEmpty())
                MensagemSistema(this, recusa, MB_ICONWARNING);
        }
    } catch (const korv::db::DbError& e) {
        MensagemSistema(this, e.userMessage(), MB_ICONINFORMATION);
    }
    // Reloads after success, refusal and error alike, so the grid shows what the database now
    // holds and the marks come afresh from the query.
    abrirND();
}

// ---- Demembrar ND -------------------------------------------------------------------------

TFDesmembrarND::TFDesmembrarND(QWidget* parent) : korv::ui::Form(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FDesmembrarND"));
    setWindowTitle(QStringLiteral("Demembrar ND"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    QryNFs = new Dataset(FDMDataBase->ADODatabase, QStringLiteral("select * from dbo.getnddesmembrar(:grp, :nd)"), this);
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* orig = new QGroupBox(QStringLiteral("ND Original"), this);
    auto* lo = new QHBoxLayout(orig);
    edtSigNDOrig = campoArmazem(orig, "edtSigNDOrig", 50);
    edtNDOrig = campoArmazem(orig, "edtNDOrig", 90);
    Buscar = botaoArmazem(orig, "Buscar", QStringLiteral("Pesquisar"));
    auto* desm = new QGroupBox(QStringLiteral("ND Desmembrada"), this);
    auto* ld = new QHBoxLayout(desm);
    edtSigNDDesm = campoArmazem(desm, "edtSigNDDesm", 50);
    edtNDDesm = campoArmazem(desm, "edtNDDesm", 90);
    btnDesmembrar = botaoArmazem(desm, "btnDesmembrar", QStringLiteral("Desmembrar"));
    // Both group siglas are put in capitals as they are typed.
    for (QLineEdit* s : {edtSigNDOrig, edtSigNDDesm})
        MaiusculasAoDigitar(s);
    // The first element fixes the tuple type and the second, a bare brace list, is converted to
    // it. Both boxes thus get the same order of label, sigla, label, number and button.
    for (auto [caixa, sig, nd, b] : {std::tuple{lo, edtSigNDOrig, edtNDOrig, Buscar}, {ld, edtSigNDDesm, edtNDDesm, btnDesmembrar}}) {
        caixa->addWidget(new QLabel(QStringLiteral("Sig.Grupo"), this));
        caixa->addWidget(sig);
        caixa->addWidget(new QLabel(QStringLiteral("Número ND"), this));
        caixa->addWidget(nd);
        caixa->addWidget(b);
    }
    topo->addWidget(orig);
    topo->addWidget(desm);
    raiz->addLayout(topo);
    gridNFs = CriaGradeLista(this, QStringLiteral("gridNFs"), QryNFs,
                             {{QStringLiteral("Selecionar"), QStringLiteral("Sel.")},
                              {QStringLiteral("NF"), QStringLiteral("NF")},
                              {QStringLiteral("data_notafiscal"), QStringLiteral("Data")},
                              {QStringLiteral("valor_notafiscal"), QStringLiteral("Valor")},
                              {QStringLiteral("qt_volumes"), QStringLiteral("Volumes")}});
    raiz->addWidget(gridNFs, 1);
    AoClicar(Buscar, this, [this] { BuscarClick(); });
    AoClicar(btnDesmembrar, this, [this] { btnDesmembrarClick(); });
    connect(gridNFs, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        ExecutaAcao(this, [this, i] { AlternaMarcaLinha(*QryNFs, QStringLiteral("Selecionar"), i.row()); });
    });
    resize(720, 400);
}

// Turns the sigla into a group code, then loads the NFs of that ND for marking. An empty code
// means the sigla was not found.
void TFDesmembrarND::BuscarClick()
{
    const QString grupo = ConsultaGrupoEmpresa(QStringLiteral("COD"), edtSigNDOrig->text().trimmed());
    if (edtSigNDOrig->text().trimmed().isEmpty() || grupo.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Sigla de grupo empresa inválida!"), MB_ICONERROR);
        return;
    }
    bool numero = false;
    const int nd = edtNDOrig->text().trimmed().toInt(&numero);
    try {
        // Thrown with no text because the handler ignores the exception's content: a bad number
        // and a failed query both end in the one message that asks for sigla and number.
        if (!numero)
            throw korv::db::DbError(korv::db::DbError::Kind::InvalidValue, QString());
        QryNFs->close();
        QryNFs->setParamValues({grupo.toInt(), nd});
        QryNFs->open();
    } catch (const korv::db::DbError&) {
        MensagemSistema(this, QStringLiteral("Informe a sigla de grupo empresa e o número da ND!"), MB_ICONERROR);
    }
}

// Splits the marked NFs off the original ND. The call to the stored function carries only the two
// NDs; the NF numbers are left in a temporary table beforehand. PostgreSQL shows such a table only
// to the session that created it, so the inserts and the call must share one connection.
void TFDesmembrarND::btnDesmembrarClick()
{
    auto& conexao = *FDMDataBase->ADODatabase;
    try {
        // The table lasts as long as the session, so a second click finds it already there. The
        // truncate then removes the numbers left by an earlier attempt, including one that was
        // refused after its inserts.
        conexao.execute(QStringLiteral("create temp table if not exists desmembrarnd (nf varchar(7))"));
        conexao.execute(QStringLiteral("truncate table pg_temp.desmembrarnd"));
        int selecionadas = 0;
        int restantes = 0;
        if (QryNFs->isActive()) {
            // The fields are looked up only on an open query; otherwise both counters stay 0 and
            // the check below stops the split.
            const int sel = QryNFs->fieldByName(QStringLiteral("Selecionar")).index();
            const int nf = QryNFs->fieldByName(QStringLiteral("NF")).index();
            for (int linha = 0; linha < QryNFs->recordCount(); ++linha) {
                if (!QryNFs->valueAt(linha, sel).toBool()) {
                    ++restantes;
                    continue;
                }
                ++selecionadas;
                conexao.execute(QStringLiteral("insert into pg_temp.desmembrarnd (nf) values (:nf)"), {QryNFs->valueAt(linha, nf)});
            }
        }
        // At least one NF must stay in the original ND. With 5 rows and all 5 marked, restantes is
        // 0 and the split is refused; an empty or unopened list also gives 0 and gets this same
        // message.
        if (restantes == 0) {
            MensagemSistema(this, QStringLiteral("Não é possível desmembrar todas as NF's!"), MB_ICONERROR);
            return;
        }
        // Reached only when some row is unmarked: 5 rows with none marked give restantes 5 and
        // selecionadas 0.
        if (selecionadas == 0) {
            MensagemSistema(this, QStringLiteral("Informe alguma NF a ser desmembrada!"), MB_ICONERROR);
            return;
        }
        // The sigla can have been edited since the search, so it is resolved and checked again.
        const QString origem = ConsultaGrupoEmpresa(QStringLiteral("COD"), edtSigNDOrig->text().trimmed());
        if (origem.isEmpty()) {
            MensagemSistema(this, QStringLiteral("Sigla de grupo empresa inválida!"), MB_ICONERROR);
            return;
        }
        const QString sigDestino = edtSigNDDesm->text().trimmed();
        // The destination is optional. A blank sigla is sent as group 0, and blank number text
        // also converts to 0.
        const int grupoDestino = sigDestino.isEmpty() ? 0 : ConsultaGrupoEmpresa(QStringLiteral("COD"), sigDestino).toInt();
        const int ndDestino = edtNDDesm->text().trimmed().toInt();
        QueryPtr r = ExecutaSql(QStringLiteral("select * from dbo.stored_desmembrar_nd(:grp, :nd, :gd, :nd2, null)"),
                                {origem.toInt(), edtNDOrig->text().trimmed().toInt(), grupoDestino, ndDestino});
        // A filled ret_msg is a refusal; the destination fields are then left as typed.
        const QString recusa = r->fieldByName(QStringLiteral("ret_msg")).asString();
        if (!recusa.isEmpty()) {
            MensagemSistema(this, recusa, MB_ICONWARNING);
            return;
        }
        // The answer names the ND that received the NFs. Its group comes as a code and is turned
        // back into a sigla for display. As both fields are now filled, another click sends this
        // ND as the destination.
        edtSigNDDesm->setText(ConsultaGrupoEmpresa(QStringLiteral("SIG"), r->fieldByName(QStringLiteral("cod_grupoempresa_desmembrada")).asString()));
        edtNDDesm->setText(r->fieldByName(QStringLiteral("numero_nd_desmembrada")).asString());
        MensagemSistema(this, QStringLiteral("Desmembramento concluído!"), MB_ICONINFORMATION);
    } catch (const korv::db::DbError& e) {
        MensagemSistema(this, e.userMessage(), MB_ICONERROR);
    }
}

// ---- Pesquisa de CT-e ---------------------------------------------------------------------

TFPesqComplexaCte::TFPesqComplexaCte(QWidget* parent)
    : korv::ui::Form(parent, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FPesqComplexaCte"));
    setWindowTitle(QStringLiteral("Pesquisa de CT-e"));
    setKeyPreview(true);
    setKeyFilter(FiltraTecla);
    QryCte = new Dataset(FDMDataBase->ADODatabase,
                         QStringLiteral("select * from dbo.stored_pesquisa_cte(:grp, :num, :pag, :rem, :sessao)"), this);
    auto* raiz = new QVBoxLayout(this);
    auto* filtros = new QGridLayout;
    edtFiltro1 = campoArmazem(this, "edtFiltro1", 90);
    MaiusculasAoDigitar(edtFiltro1);
    edtGrupo = campoArmazem(this, "edtGrupo", 60);
    // Both CNPJ fields are read-only, so their values come from the client search and not from
    // typing.
    edtCnpjPagador = campoArmazem(this, "edtCnpjPagador", 140, true);
    edtCnpjRemetente = campoArmazem(this, "edtCnpjRemetente", 140, true);
    auto lupa = [this](const char* nome) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QStringLiteral("..."));
        return b;
    };
    SB_PesqGrupo = lupa("SB_PesqGrupo");
    SB_PesqCnpjPagador = lupa("SB_PesqCnpjPagador");
    SpeedButton1 = lupa("SpeedButton1");
    // c is the next free grid column. Labels sit in row 0 and fields in row 1, and a search button
    // takes a column of its own with no label. The number field gets column 0, the group 1 and its
    // button 2, the payer 3 and 4, the sender 5 and 6, which leaves 7 for Localizar and 8 for
    // Sair.
    int c = 0;
    for (auto [rotulo, e, b] : std::initializer_list<std::tuple<const char*, QLineEdit*, QToolButton*>>{
             {"Número CT-e", edtFiltro1, nullptr}, {"Grupo", edtGrupo, SB_PesqGrupo},
             {"CNPJ Pagador", edtCnpjPagador, SB_PesqCnpjPagador}, {"CNPJ Remetente", edtCnpjRemetente, SpeedButton1}}) {
        filtros->addWidget(new QLabel(QString::fromUtf8(rotulo), this), 0, c);
        filtros->addWidget(e, 1, c++);
        if (b)
            filtros->addWidget(b, 1, c++);
    }
    Localizar = botaoArmazem(this, "Localizar", QStringLiteral("Localizar"));
    Sair = botaoArmazem(this, "Sair", QStringLiteral("&Sair"));
    filtros->addWidget(Localizar, 1, c++);
    filtros->addWidget(Sair, 1, c++);
    raiz->addLayout(filtros);
    std::vector<korv::ui::GridColumn> colunas;
    for (auto [campo, titulo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"nr_cte", "Nr. Cte"}, {"dt_EmissaoCTe", "Dt. Emissão"}, {"SIGLA_GRUPOEMPRESA", "Grupo"},
             {"REM_NOME", "Rem. Nome"}, {"REM_COD_CNPJ_CPF", "Rem. CNPJ"}, {"PAGADOR_FRETE", "CNPJ Pagador"},
             {"PAGADOR_FRETE_NOME", "Pagador"}, {"COD_GRUPOEMPRESA", "Grupo ND"}, {"NUMERO_ND", "ND"},
             {"VALOR_TOT_NOTA_FISCAL", "Valor NF"}, {"DATA_EMISSAO", "Dt. ND"}, {"EXT_DATA_ENTREGA_REALIZADA", "Dt. Entrega ND"},
             {"EXT_RECEBEDOR", "Recebedor"}, {"REM_SIGLAAEREA", "Rem Sig."}, {"DEST_SIGLAAEREA", "Dest Sig."},
             {"rem_cidade", "Rem Cidade"}, {"rem_estado", "Rem Estado"}, {"dest_cidade", "Dest Cidade"},
             {"dest_estado", "Dest Estado"}, {"rem_endereco", "Rem Endereço"}, {"dest_endereco", "Dest Endereço"},
             {"dest_nome", "Dest Nome"}, {"dest_cod_cnpj_cpf", "Dest CNPJ"}, {"valor_tot_frete_nd", "Tot. Frete ND"},
             {"quant_tot_pesotaxado", "Peso Taxado"}, {"ds_servico", "Serviço"}, {"NOTAS", "NFs"}})
        colunas.push_back({QString::fromUtf8(campo), QString::fromUtf8(titulo)});
    DBGrid_Nivel1 = CriaGradeLista(this, QStringLiteral("DBGrid_Nivel1"), QryCte, colunas);
    // Kept as a member because Exportar2Click hands this menu to the export routine.
    PopupExportar = new QMenu(DBGrid_Nivel1);
    QAction* exportar = PopupExportar->addAction(QStringLiteral("Exportar"));
    exportar->setObjectName(QStringLiteral("Exportar2"));
    connect(exportar, &QAction::triggered, this, [this] { ExecutaAcao(this, [this] { Exportar2Click(); }); });
    DBGrid_Nivel1->setPopupMenu(PopupExportar);
    raiz->addWidget(DBGrid_Nivel1, 1);
    AoClicar(Localizar, this, [this] { PesquisarClick(); });
    AoClicar(Sair, this, [this] { close(); });
    AoClicar(SB_PesqGrupo, this, [this] { SB_PesqGrupoClick(); });
    AoClicar(SB_PesqCnpjPagador, this, [this] { SB_PesqCnpjClick(edtCnpjPagador); });
    AoClicar(SpeedButton1, this, [this] { SB_PesqCnpjClick(edtCnpjRemetente); });
    connect(DBGrid_Nivel1, &korv::ui::DBGrid::doubleClicked, this, [this] { ExecutaAcao(this, [this] { DBGrid_Nivel1DblClick(); }); });
    resize(1100, 520);
}

void TFPesqComplexaCte::SB_PesqGrupoClick()
{
    const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
    // An empty answer keeps the group already in the field.
    if (!grupo.isEmpty())
        edtGrupo->setText(grupo);
}

// Serves both CNPJ buttons; destino is the field that receives the result. The key column is also
// the first return column, and an empty answer leaves the field unchanged.
void TFPesqComplexaCte::SB_PesqCnpjClick(QLineEdit* destino)
{
    LimpaRetornoPesquisa(1, 2);
    PesquisaConfiguravel pesquisa{{.titulo = QStringLiteral("Pesquisa de Cliente"),
                                   .retornos = {QStringLiteral("CODIGO_CNPJ_CPF"), QStringLiteral("NOME")},
                                   .tabela = QStringLiteral("CLIENTE"),
                                   .colunas = QStringLiteral("CODIGO_CNPJ_CPF,NOME"),
                                   .campos = QStringLiteral("CODIGO_CNPJ_CPF,NOME"),
                                   .campoChave = QStringLiteral("CODIGO_CNPJ_CPF"),
                                   .ordem = QStringLiteral("CODIGO_CNPJ_CPF,NOME")},
                                  {QStringLiteral("CNPJ do Cliente"), QStringLiteral("Razão Social/Nome")}};
    const QString cnpj = AbrePesquisaConfiguravel(this, pesquisa);
    if (!cnpj.isEmpty())
        destino->setText(cnpj.trimmed());
}

// Runs the search with the filters as they stand. Qt stacks override cursors, so the one set here
// needs exactly one restore on either way out, or the wait cursor would stay on for the whole
// application.
void TFPesqComplexaCte::PesquisarClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Sends a blank field as null. The group and the CT-e number use null for "not filled", while
    // the two CNPJs are passed as empty strings.
    const auto nulo = [](const QLineEdit* e) { return e->text().trimmed().isEmpty() ? QVariant() : QVariant(e->text().trimmed()); };
    try {
        QryCte->close();
        // The values must keep the order of the query's parameters: grp, num, pag, rem, sessao.
        QryCte->setParamValues({edtGrupo->text().trimmed().isEmpty() ? QVariant() : QVariant(edtGrupo->text().trimmed().toInt()),
                                nulo(edtFiltro1), edtCnpjPagador->text().trimmed(), edtCnpjRemetente->text().trimmed(),
                                SessaoWebUsuario()});
        QryCte->open();
    } catch (...) {
        // Restored before the rethrow, so whoever reports the error does so with the normal
        // cursor.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

// Opens the ND of the current row, not the CT-e: the key is the ND's group and number. An empty or
// closed result has no current row, so the double click does nothing.
void TFPesqComplexaCte::DBGrid_Nivel1DblClick()
{
    if (!QryCte->isActive() || QryCte->isEmpty())
        return;
    // Minimized first, so this window is out of the way when the document opens.
    showMinimized();
    AbreDocumentoGrupo(this, QStringLiteral("E"), QryCte->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
                       QryCte->fieldByName(QStringLiteral("NUMERO_ND")).asInteger());
}

void TFPesqComplexaCte::Exportar2Click()
{
    // Only a closed query is refused here. A search that found nothing is still active and goes on
    // to the export.
    if (!QryCte->isActive()) {
        MensagemSistema(this, QStringLiteral("Não há registros para exportar. Por favor efetue a consulta!"), MB_ICONINFORMATION);
        return;
    }
    ExportaGridsDoMenu(this, PopupExportar);
}
