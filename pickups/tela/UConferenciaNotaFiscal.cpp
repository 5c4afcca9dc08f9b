/*
 * Lets the warehouse clerk check the invoices of a pick-up: load it, correct each invoice in an
 * entry row, save, and issue the CT-e documents in a batch. The form holds the widgets and the
 * focus rules, while the model behind Modelo owns the queries and does the saving. Moving to
 * another row of the invoice query fills the entry row through the data source, and
 * m_linhaMostrada remembers which row is shown so that typed text survives a refresh of the same
 * row. Handlers that reload or save clear that marker first to force a redraw. The small service
 * dialog at the end writes its choice back through the conference form.
 */
#include "pickups/tela/UConferenciaNotaFiscal.h"
#include "pickups/tela/UConferenciaNotaFiscalLocalEntrega.h"
#include "pickups/tela/UFuncoesArmazem.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScopeGuard>
#include <QTextStream>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UWeb.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogHost.h"

using korv::ui::GridColumn;

namespace {

// Makes a named checkbox. The object name lets other code find the widget, so it should stay equal
// to the member's name.
QCheckBox* marca(QWidget* pai, const char* nome, const QString& texto)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

// Makes a white-on-maroon strip that stands out from the other labels; used for the delivery place
// and the service.
QLabel* faixa(QWidget* pai, const char* nome, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setStyleSheet(QStringLiteral("color: white; background: maroon; padding: 2px; font-weight: bold;"));
    return l;
}

}  // namespace

TFConferenciaNotaFiscal::TFConferenciaNotaFiscal(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FConferenciaNotaFiscal"));
    setWindowTitle(QStringLiteral("Conferência de Notas Fiscais"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Lets the form see keys before the focused field does, which previewKeyDown relies on for
    // Esc.
    setKeyPreview(true);
    // The model comes before montaTela, which builds the grid's data source on Modelo->QryNFs.
    Modelo = new TConferenciaNotaFiscal(FDMDataBase->ADODatabase, this);
    // The model reports through these callbacks and so needs to know no widgets. They use the
    // status bar and lblMsg, which montaTela creates, so the model must not report before that has
    // run.
    Modelo->Tela.mensagem = [this](const QString& texto, int icone) { MensagemSistema(this, texto, icone); };
    Modelo->Tela.statusBar = [this](const QString& texto) { stBar->showMessage(texto); };
    Modelo->Tela.progresso = [this](const QString& texto) {
        lblMsg->setText(texto);
        // Painted at once, because the event loop does not run while a long operation is in
        // progress and the text would otherwise appear only at its end.
        lblMsg->repaint();
    };
    montaTela();
    ligaEventos();
    // The branches whose company groups have web users.
    QueryPtr siglas = ExecutaSql(QStringLiteral(
        "select sigla from dbo.grupoempresa where codigo in (select grupo_empresa from dbo.senha_internet) order by sigla"));
    for (siglas->first(); !siglas->eof(); siglas->next())
        CbGrpColeta->addItem(siglas->field(0).asString());
    // No branch is preselected. While the branch is empty, leaving the pick-up number loads
    // nothing.
    CbGrpColeta->setCurrentIndex(-1);
}

// Builds the screen from top to bottom: pick-up and ROL, entry row, warning strips, invoice list,
// status bar. Layout and names only; the events follow in ligaEventos. The top grid must stay the
// first item of the root layout, since resizeEvent looks for it there.
void TFConferenciaNotaFiscal::montaTela()
{
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QGridLayout;
    gbColeta = new QGroupBox(QStringLiteral("Ordem de Coleta"), this);
    gbColeta->setObjectName(QStringLiteral("gbColeta"));
    auto* lc = new QHBoxLayout(gbColeta);
    CbGrpColeta = new QComboBox(gbColeta);
    CbGrpColeta->setObjectName(QStringLiteral("CbGrpColeta"));
    edtColeta = campoArmazem(gbColeta, "edtColeta", 80);
    DBEdit1 = campoArmazem(gbColeta, "DBEdit1", 0, true);
    DBEdit2 = campoArmazem(gbColeta, "DBEdit2", 90, true);
    ckFinalizar = marca(gbColeta, "ckFinalizar", QStringLiteral("Finalizar"));
    Importar = new QToolButton(gbColeta);
    Importar->setObjectName(QStringLiteral("Importar"));
    Importar->setText(QStringLiteral("Importar"));
    Importar->setToolTip(QStringLiteral("Importar Notas de Despacho"));
    lc->addWidget(CbGrpColeta);
    lc->addWidget(edtColeta);
    lc->addWidget(new QLabel(QStringLiteral("Remetente"), gbColeta));
    lc->addWidget(DBEdit1, 1);
    lc->addWidget(new QLabel(QStringLiteral("Status"), gbColeta));
    lc->addWidget(DBEdit2);
    lc->addWidget(ckFinalizar);
    lc->addWidget(Importar);
    gbRol = new QGroupBox(QStringLiteral("ROL"), this);
    gbRol->setObjectName(QStringLiteral("gbRol"));
    auto* lr = new QGridLayout(gbRol);
    edtRolNumero = campoArmazem(gbRol, "edtRolNumero", 70, true);
    edtRolMotorista = campoArmazem(gbRol, "edtRolMotorista", 0, true);
    edtRolRetorno = campoArmazem(gbRol, "edtRolRetorno", 120, true);
    edtRolStatus = campoArmazem(gbRol, "edtRolStatus", 90, true);
    edtQtdTotVols = campoArmazem(gbRol, "edtQtdTotVols", 60, true);
    edtQtdTotConf = campoArmazem(gbRol, "edtQtdTotConf", 60, true);
    edtQtdDiverg = campoArmazem(gbRol, "edtQtdDiverg", 60, true);
    int coluna = 0;
    // Lays out the ROL fields as pairs, label in row 0 and field in row 1. The column advances
    // only in the second call, so both land in the same one.
    for (auto [rotulo, campo] : {std::pair{"Número", edtRolNumero}, {"Motorista", edtRolMotorista},
                                 {"Data/Hora Retorno", edtRolRetorno}, {"Status", edtRolStatus},
                                 {"Qtd.Tot.Vols.", edtQtdTotVols}, {"Qtd.Tot.Conf.", edtQtdTotConf},
                                 {"Qtd.Diverg.", edtQtdDiverg}}) {
        lr->addWidget(new QLabel(QString::fromUtf8(rotulo), gbRol), 0, coluna);
        lr->addWidget(campo, 1, coluna++);
    }
    topo->addWidget(gbColeta, 0, 0);
    topo->addWidget(gbRol, 0, 1);
    raiz->addLayout(topo);

    auto* gbNF = new QGroupBox(QStringLiteral("Nota Fiscal"), this);
    gbNF->setObjectName(QStringLiteral("gbNF"));
    auto* ln = new QGridLayout(gbNF);
    edtNF = campoArmazem(gbNF, "edtNF", 330);
    edtVol = campoArmazem(gbNF, "edtVol", 60);
    cbConteudo = new QComboBox(gbNF);
    cbConteudo->setObjectName(QStringLiteral("cbConteudo"));
    cbConteudo->setMinimumWidth(150);
    ckProdPerigoso = marca(gbNF, "ckProdPerigoso", QStringLiteral("Perigoso"));
    edtFatorCub = campoArmazem(gbNF, "edtFatorCub", 70);
    edtDocto = campoArmazem(gbNF, "edtDocto", 110);
    edtServico = campoArmazem(gbNF, "edtServico", 60);
    edtChaveAcesso = campoArmazem(gbNF, "edtChaveAcesso", 330);
    // Hidden, yet still part of the entry: the row's access key is written into it and entrada()
    // reads it back for saving.
    edtChaveAcesso->setVisible(false);
    Gravar = new QPushButton(QStringLiteral("&Grava"), gbNF);
    Gravar->setObjectName(QStringLiteral("Gravar"));
    ChkReplica = marca(gbNF, "ChkReplica", QStringLiteral("Replicar Dados"));
    ChkNum = marca(gbNF, "ChkNum", QStringLiteral("Número"));
    ChkVol = marca(gbNF, "ChkVol", QStringLiteral("Qtd.Vols."));
    ChkCont = marca(gbNF, "ChkCont", QStringLiteral("Conteúdo"));
    ChkFatCub = marca(gbNF, "ChkFatCub", QStringLiteral("Fator Cub."));
    ChkDiv = marca(gbNF, "ChkDiv", QStringLiteral("Diversos"));
    ChkServico = marca(gbNF, "ChkServico", QStringLiteral("Serviço"));
    Chkchave = marca(gbNF, "Chkchave", QStringLiteral("Chave"));
    Chkchave->setVisible(false);
    auto* conteudo = new QHBoxLayout;
    conteudo->addWidget(cbConteudo);
    conteudo->addWidget(ckProdPerigoso);
    // One mark above each entry field. The content column has no single widget, so its nullptr
    // tells the loop to place the layout holding the combo and the dangerous-goods mark.
    QList<std::pair<QCheckBox*, QWidget*>> colunas{{ChkNum, edtNF},      {ChkVol, edtVol},    {ChkCont, nullptr},
                                                   {ChkFatCub, edtFatorCub}, {ChkDiv, edtDocto}, {ChkServico, edtServico}};
    for (int c = 0; c < colunas.size(); ++c) {
        ln->addWidget(colunas[c].first, 0, c);
        if (colunas[c].second)
            ln->addWidget(colunas[c].second, 1, c);
        else
            ln->addLayout(conteudo, 1, c);
    }
    ln->addWidget(Gravar, 1, colunas.size());
    ln->addWidget(ChkReplica, 0, colunas.size());
    ln->addWidget(edtChaveAcesso, 2, 0);
    ln->addWidget(Chkchave, 2, 1);
    raiz->addWidget(gbNF);

    auto* faixas = new QHBoxLayout;
    lblLocEnt = faixa(this, "lblLocEnt", QStringLiteral("Local para entrega não informado"));
    // A label has no double-click signal, so the event filter watches for it.
    lblLocEnt->installEventFilter(this);
    lblServico = faixa(this, "lblServico", QStringLiteral("Serviço não informado"));
    faixas->addWidget(lblLocEnt, 3);
    faixas->addWidget(lblServico, 1);
    raiz->addLayout(faixas);

    auto* gbLista = new QGroupBox(QStringLiteral("Notas Fiscais informadas"), this);
    gbLista->setObjectName(QStringLiteral("gbLista"));
    auto* ll = new QVBoxLayout(gbLista);
    auto* cab = new QHBoxLayout;
    ChkSelTodos = marca(gbLista, "ChkSelTodos", QStringLiteral("Seleciona todos"));
    TotalVols = new QLabel(gbLista);
    TotalVols->setObjectName(QStringLiteral("TotalVols"));
    TotalConferida = new QLabel(gbLista);
    TotalConferida->setObjectName(QStringLiteral("TotalConferida"));
    cab->addWidget(ChkSelTodos);
    cab->addStretch();
    cab->addWidget(new QLabel(QStringLiteral("Qtde Total Vols :"), gbLista));
    cab->addWidget(TotalVols);
    cab->addWidget(new QLabel(QStringLiteral("Qtde Total Conferido:"), gbLista));
    cab->addWidget(TotalConferida);
    ll->addLayout(cab);
    // Links the invoice query to the grid; its signals are also what refills the entry row.
    dsNFs = new korv::ui::DataSource(Modelo->QryNFs, this);
    std::vector<GridColumn> grade;
    // Each pair is a query field and its title. An empty title shows the field name itself, so "Nr
    // NF" stays as it is while "seleciona" appears as "Sel.". The names must match the query's
    // columns exactly, accents and dots included.
    for (auto [campo, titulo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"seleciona", "Sel."}, {"status", "Status"}, {"Nr NF", ""}, {"Chave de Acesso", ""}, {"Grp ND", ""},
             {"ND", ""}, {"ID Serv", ""}, {"Grp Tar", ""}, {"Qtd NF ND", ""}, {"Qtd Vol NF", ""},
             {"QtdeConferida", "Qtd Conf"}, {"Conteúdo", ""}, {"Prod.Perigoso", ""}, {"Fator Cub.", ""},
             {"ID.Volume", ""}, {"qt_pecas", "Qtd Peças"}, {"Cidade de Destino", ""}, {"UF de Destino", ""},
             {"Local de Entrega", ""}, {"TotalConferida", "Qtd Tot Conf"}, {"TotalVols", "Qtd Tot Vols"},
             {"alterado_classificador", "Alt Class"}, {"Dt.Class.", ""}, {"Resp.Class.", ""}, {"Resp.Leitura", ""},
             {"Dt.Leitura", ""}, {"QtdeConferidaND", "Qtd Conf ND"}, {"Chave de Acesso do CT-e", ""},
             {"Situação do CT-e", ""}}) {
        const QString nome = QString::fromUtf8(campo);
        // The cells cannot be typed in. Marking goes through a cell click, and changes go through
        // the entry row or the service dialog.
        grade.push_back({.fieldName = nome, .title = *titulo ? QString::fromUtf8(titulo) : nome, .readOnly = true});
    }
    gridNFs = CriaGradeLista(gbLista, QStringLiteral("gridNFs"), dsNFs, grade);
    // Colours in dark red the rows whose alterado_classificador flag is set. The value is read by
    // row number, as the row being painted need not be the current one, and only while the query
    // is open.
    gridNFs->datasetModel()->rowStyle = [this](int linha) {
        korv::ui::DatasetModel::RowStyle estilo;
        auto* nfs = Modelo->QryNFs;
        if (nfs->isActive() && nfs->valueAt(linha, nfs->fieldByName(QStringLiteral("alterado_classificador")).index()).toBool())
            estilo = {true, QColor(128, 0, 0)};
        return estilo;
    };
    PopupExportar = new QMenu(gridNFs);
    PopupExportar->setObjectName(QStringLiteral("PopupExportar"));
    QAction* exportar = PopupExportar->addAction(QStringLiteral("&Exportar"));
    exportar->setObjectName(QStringLiteral("Exportar1"));
    connect(exportar, &QAction::triggered, this, [this] { ExecutaAcao(this, [this] { ExportaGrid(gridNFs, true); }); });
    gridNFs->setPopupMenu(PopupExportar);
    ll->addWidget(gridNFs, 1);
    auto* botoes = new QHBoxLayout;
    btnEditarND = new QPushButton(QStringLiteral("Editar ND"), gbLista);
    btnEditarND->setObjectName(QStringLiteral("btnEditarND"));
    btnImprimirCTeLote = new QPushButton(QStringLiteral("Gerar CT-e em lote"), gbLista);
    btnImprimirCTeLote->setObjectName(QStringLiteral("btnImprimirCTeLote"));
    btnImprimirCTeLote->setToolTip(QStringLiteral("Gerar CT-e em lote"));
    lblMsg = new QLabel(gbLista);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    botoes->addWidget(btnEditarND);
    botoes->addWidget(btnImprimirCTeLote);
    botoes->addWidget(lblMsg, 1);
    ll->addLayout(botoes);
    raiz->addWidget(gbLista, 1);
    stBar = new QStatusBar(this);
    stBar->setObjectName(QStringLiteral("stBar"));
    raiz->addWidget(stBar);
    resize(1150, 700);
}

// Connects the widgets to the handlers, mostly through ExecutaAcao or the AoSair and AoClicar
// helpers. It runs after montaTela because it needs every widget and the data source.
void TFConferenciaNotaFiscal::ligaEventos()
{
    AoSair(edtColeta, this, [this] { edtColetaExit(); });
    AoSair(edtNF, this, [this] { edtNFExit(); });
    // Enter in the invoice field does the same as leaving it: the text is looked up and the focus
    // moves on.
    connect(edtNF, &QLineEdit::returnPressed, this, [this] { ExecutaAcao(this, [this] { edtNFExit(); }); });
    for (auto [e, c] : {std::pair{edtVol, CampoConferencia::Volumes}, {edtFatorCub, CampoConferencia::FatorCub},
                        {edtDocto, CampoConferencia::Diversos}, {edtServico, CampoConferencia::Servico},
                        {edtChaveAcesso, CampoConferencia::Chave}}) {
        // An ordinary variable that both lambdas copy, so each field keeps its own identity after
        // the loop has moved on.
        const CampoConferencia qual = c;
        AoSair(e, this, [this, qual] { saiDoCampo(qual); });
        connect(e, &QLineEdit::returnPressed, this, [this, qual] { ExecutaAcao(this, [this, qual] { enterNoCampo(qual); }); });
    }
    // A combo box has no signal for Enter or for losing focus here, so eventFilter gives the
    // content field the behaviour the line edits get above.
    cbConteudo->installEventFilter(this);
    AoClicar(Gravar, this, [this] { GravarClick(); });
    AoClicar(btnEditarND, this, [this] { btnEditarNDClick(); });
    AoClicar(btnImprimirCTeLote, this, [this] { btnImprimirCTeLoteClick(); });
    AoClicar(Importar, this, [this] { ImportarClick(); });
    // The ellipsis of 'ID Serv' and 'ND' (a double-click on those cells).
    connect(gridNFs, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& indice) {
        ExecutaAcao(this, [this, indice] { gridNFsEditButtonClick(gridNFs->column(indice.column()).fieldName); });
    });
    AoClicar(ckProdPerigoso, this, [this] { ckProdPerigosoClick(); });
    AoClicar(ChkSelTodos, this, [this] { ChkSelTodosClick(); });
    connect(gridNFs, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& indice) { ExecutaAcao(this, [this, indice] { gridNFsCellClick(indice.row()); }); });
    // A null field means the record as a whole changed, for instance by moving to another row. A
    // change to a single field is ignored, so marking or editing does not refill the entry row.
    connect(dsNFs, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            dsgetColetaNFRecebidaDataChange();
    });
    // Opening or closing the query also changes which row is shown.
    connect(dsNFs, &korv::ui::DataSource::stateChanged, this, [this] { dsgetColetaNFRecebidaDataChange(); });
    connect(gridNFs->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ExecutaAcao(this, [this, coluna] { gridNFsTitleClick(coluna); }); });
}

// The values are given by position, so their order must follow the fields of
// MarcadoresConferencia.
MarcadoresConferencia TFConferenciaNotaFiscal::Marcadores() const
{
    return {ChkNum->isChecked(), ChkVol->isChecked(),  ChkCont->isChecked(), ChkFatCub->isChecked(),
            ChkDiv->isChecked(), ChkServico->isChecked(), Chkchave->isChecked()};
}

// Maps a logical field to its widget, so the rules on the next field need to know nothing about
// the screen.
QWidget* TFConferenciaNotaFiscal::campo(CampoConferencia c) const
{
    switch (c) {
    case CampoConferencia::Numero: return edtNF;
    case CampoConferencia::Volumes: return edtVol;
    case CampoConferencia::Conteudo: return cbConteudo;
    case CampoConferencia::FatorCub: return edtFatorCub;
    case CampoConferencia::Diversos: return edtDocto;
    case CampoConferencia::Servico: return edtServico;
    case CampoConferencia::Chave: return edtChaveAcesso;
    }
    // Reached only by a value outside the list; the invoice field serves as the default.
    return edtNF;
}

// A hidden or disabled target is skipped and the focus stays where it is, as happens when the next
// field is the hidden access key.
void TFConferenciaNotaFiscal::focaCampo(CampoConferencia c)
{
    QWidget* alvo = campo(c);
    if (alvo->isVisible() && alvo->isEnabled())
        alvo->setFocus();
}

// The marks decide which field follows. When there is no next field the result is empty and the
// focus is not moved.
void TFConferenciaNotaFiscal::saiDoCampo(CampoConferencia c)
{
    if (const auto proximo = ProximoCampoConferencia(c, Marcadores()))
        focaCampo(*proximo);
}

// Enter either saves or moves on, depending on the field and the marks; the test for saving comes
// first.
void TFConferenciaNotaFiscal::enterNoCampo(CampoConferencia c)
{
    if (EnterGravaConferencia(c, Marcadores()))
        GravarClick();
    else
        saiDoCampo(c);
}

// Handles the two widgets without suitable signals, the delivery strip and the content combo.
// Returning true swallows the event; whatever is not swallowed goes on to the base form.
bool TFConferenciaNotaFiscal::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == lblLocEnt && evento->type() == QEvent::MouseButtonDblClick) {
        ExecutaAcao(this, [this] { lblLocEntDblClick(); });
        return true;
    }
    if (objeto == cbConteudo) {
        if (evento->type() == QEvent::KeyPress) {
            const auto* tecla = static_cast<QKeyEvent*>(evento);
            if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
                ExecutaAcao(this, [this] { enterNoCampo(CampoConferencia::Conteudo); });
                return true;
            }
        }
        else if (SaiuDoControle(evento)) {
            // Leaving the combo is not swallowed, so it still receives the event and loses the
            // focus normally.
            ExecutaAcao(this, [this] { saiDoCampo(CampoConferencia::Conteudo); });
        }
    }
    return korv::ui::Form::eventFilter(objeto, evento);
}

bool TFConferenciaNotaFiscal::previewKeyDown(QKeyEvent& event)
{
    // Esc clears the seven field marks, the hidden one included, and counts as handled. The
    // replicate mark is left as it is.
    if (event.key() == Qt::Key_Escape) {
        for (QCheckBox* m : {ChkNum, ChkVol, ChkCont, ChkFatCub, ChkDiv, ChkServico, Chkchave})
            m->setChecked(false);
        return true;
    }
    return false;
}

// Puts the ROL box below the pick-up box when the window is too narrow for both, and beside it
// otherwise.
void TFConferenciaNotaFiscal::resizeEvent(QResizeEvent* event)
{
    korv::ui::Form::resizeEvent(event);
    auto* topo = qobject_cast<QGridLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(0)->layout());
    if (!topo)
        return;
    // If the boxes want 500 and 600 pixels, the limit is 500 + 600 + 30 = 1130: a width of 1100
    // stacks them, and 1150 keeps them side by side.
    const bool estreita = width() < gbColeta->sizeHint().width() + gbRol->sizeHint().width() + 30;
    // Taken out before being placed again, so that the box occupies a single cell of the grid.
    topo->removeWidget(gbRol);
    if (estreita) {
        topo->addWidget(gbRol, 1, 0);
        gbRol->setFixedHeight(qMax(63, gbRol->sizeHint().height()));
    }
    else {
        topo->addWidget(gbRol, 0, 1);
        // Setting a fixed height sets both the minimum and the maximum, so both are released when
        // the box goes back beside the other.
        gbRol->setMinimumHeight(0);
        gbRol->setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void TFConferenciaNotaFiscal::edtColetaExit()
{
    // Both the number and the branch are needed; tabbing through an empty field starts no search.
    if (edtColeta->text().trimmed().isEmpty() || CbGrpColeta->currentText().isEmpty())
        return;
    CarregaColeta(QString());
}

// Loads a pick-up and refreshes everything that depends on it. The key is passed on to the model,
// and a non-empty one also moves the focus to the grid. Text that is not a number, such as "12a",
// never reaches the model and is reported as not found.
void TFConferenciaNotaFiscal::CarregaColeta(const QString& chave)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lblMsg->setText(QStringLiteral("Pesquisando coleta ") + edtColeta->text().trimmed() + QStringLiteral("..."));
    try {
        const int grupo = ConsultaGrupoEmpresa(QStringLiteral("COD"), CbGrpColeta->currentText()).toInt();
        bool numero = false;
        const int coleta = edtColeta->text().trimmed().toInt(&numero);
        // Forgets the row shown, so the first row of the new list is displayed even when its key
        // equals the previous one.
        m_linhaMostrada.clear();
        if (numero && Modelo->CarregaColeta(grupo, coleta, chave)) {
            // The content list belongs to the loaded pick-up and is rebuilt with nothing selected.
            cbConteudo->clear();
            cbConteudo->addItems(Modelo->Conteudos());
            cbConteudo->setCurrentIndex(-1);
            CarregaColunasGrade(*gridNFs);
            lblMsg->setText(QStringLiteral("Encontradas %1 NF's.").arg(Modelo->QryNFs->recordCount()));
        }
        else {
            lblMsg->setText(QStringLiteral("Coleta não encontrada."));
        }
        mostraTotais();
        ckFinalizar->setChecked(Modelo->Finalizada());
        // The row shown while the content list was still being filled is shown again.
        m_linhaMostrada.clear();
        dsgetColetaNFRecebidaDataChange();
        if (!chave.isEmpty())
            gridNFs->setFocus();
    } catch (const korv::db::DbError& e) {
        // Override cursors are stacked, so each way out must restore exactly once. Here that
        // happens before the message, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        MensagemSistema(this, e.userMessage(), MB_ICONERROR);
        return;
    }
    QApplication::restoreOverrideCursor();
}

// Copies the figures of four queries into the read-only fields. It is called after loading and
// after saving, since the fields are not bound to the data.
void TFConferenciaNotaFiscal::mostraTotais()
{
    // A closed or empty query gives an empty text, which clears what the previous pick-up left on
    // the screen.
    auto texto = [](korv::db::Dataset* d, const QString& campo) {
        return d->isActive() && !d->isEmpty() ? d->fieldByName(campo).asString() : QString();
    };
    DBEdit1->setText(texto(Modelo->QryColeta, QStringLiteral("NOMECLIE")));
    DBEdit2->setText(texto(Modelo->QryColeta, QStringLiteral("SITUACAO")));
    edtRolNumero->setText(texto(Modelo->QryRomaneio, QStringLiteral("NUMERO_SEQ")));
    edtRolMotorista->setText(texto(Modelo->QryRomaneio, QStringLiteral("DS_MOTORISTA")));
    edtRolRetorno->setText(texto(Modelo->QryRomaneio, QStringLiteral("DT_RETORNO")));
    edtRolStatus->setText(texto(Modelo->QryRomaneio, QStringLiteral("DS_STATUS")));
    // The ROL totals are shown only when the pick-up has a ROL; without one they stay blank even
    // if the summary query has rows.
    const bool rol = Modelo->QryRomaneio->isActive() && !Modelo->QryRomaneio->isEmpty();
    edtQtdTotVols->setText(rol ? texto(Modelo->QryResumo, QStringLiteral("Qtd.Vol ND")) : QString());
    edtQtdTotConf->setText(rol ? texto(Modelo->QryResumo, QStringLiteral("Tot Picking")) : QString());
    edtQtdDiverg->setText(rol ? texto(Modelo->QryResumo, QStringLiteral("Dif")) : QString());
    // The invoice totals are read from columns of the list's current row; nothing is added up
    // here.
    TotalVols->setText(texto(Modelo->QryNFs, QStringLiteral("TotalVols")));
    TotalConferida->setText(texto(Modelo->QryNFs, QStringLiteral("TotalConferida")));
}

// Fills the entry row from the current invoice. It is called by the data source's signals and
// directly by the handlers, so it has to cope with repeated calls for the same row.
void TFConferenciaNotaFiscal::dsgetColetaNFRecebidaDataChange()
{
    const QString chave = Modelo->ChaveAtual();
    // Locating the row already shown keeps what the clerk typed in the entry row.
    if (chave == m_linhaMostrada)
        return;
    m_linhaMostrada = chave;
    // With no current invoice the entry row keeps its contents; only the marker is updated.
    if (chave.isEmpty())
        return;
    const EntradaConferencia e = Modelo->EntradaDaLinha();
    edtNF->setText(e.nf);
    edtVol->setText(e.volumes);
    // findText gives -1 for a content that is not in the list, which leaves the combo without a
    // selection.
    cbConteudo->setCurrentIndex(cbConteudo->findText(e.conteudo));
    edtFatorCub->setText(e.fatorCub);
    edtDocto->setText(e.diversos);
    ckProdPerigoso->setChecked(e.perigoso);
    edtChaveAcesso->setText(e.chave);
    edtServico->setText(e.servico);
    DefineLocalEntrega(Modelo->LocalDaLinha());
}

void TFConferenciaNotaFiscal::gridNFsTitleClick(int coluna)
{
    const QString campo = gridNFs->column(coluna).fieldName;
    if (!Modelo->QryNFs->isActive() || campo.isEmpty())
        return;
    // One flag serves all the columns, so every header click reverses the direction, whichever
    // column was clicked.
    m_ascendente = !m_ascendente;
    OrdenaDataSet(*Modelo->QryNFs, campo, m_ascendente);
}

// Keeps the place for the next single save and shows it on the strip, so the two cannot differ.
void TFConferenciaNotaFiscal::DefineLocalEntrega(const LocalEntregaNF& local)
{
    m_local = local;
    lblLocEnt->setText(TextoLocalEntrega(local));
}

// Clears the typed fields and the content. The service, the dangerous-goods mark and the delivery
// place keep their values.
void TFConferenciaNotaFiscal::limpaEntrada()
{
    for (QLineEdit* e : {edtNF, edtVol, edtFatorCub, edtDocto, edtChaveAcesso})
        e->clear();
    cbConteudo->setCurrentIndex(-1);
}

// Hands the typed or scanned text to the model and acts on its verdict: clear the entry when the
// invoice was not found, save at once, or move to the next field.
void TFConferenciaNotaFiscal::edtNFExit()
{
    const auto resultado = Modelo->EntradaNF(edtNF->text());
    using A = TConferenciaNotaFiscal::AcaoEntradaNF;
    if (resultado.acao == A::NaoLocalizada) {
        limpaEntrada();
        return;
    }
    // The located row is shown before anything else, so a save that follows starts from that row's
    // values.
    if (resultado.acao != A::Nada)
        dsgetColetaNFRecebidaDataChange();
    // Comes after the row was shown, because filling the entry row overwrites this field too.
    edtNF->setText(resultado.texto);
    if (resultado.acao == A::Gravar) {
        GravarClick();
        return;
    }
    if (const auto proximo = ProximoCampoConferencia(CampoConferencia::Numero, Marcadores()))
        focaCampo(*proximo);
}

// Collects the entry row by position, so the order must match the fields of EntradaConferencia.
// The texts go as typed; the model interprets them.
EntradaConferencia TFConferenciaNotaFiscal::entrada() const
{
    return {edtNF->text(),       edtVol->text(),  cbConteudo->currentText(), edtFatorCub->text(),
            edtDocto->text(),    edtServico->text(), edtChaveAcesso->text(),  ckProdPerigoso->isChecked()};
}

// Saves the entry row, either replicated or to a single invoice. Without a loaded pick-up it does
// nothing.
void TFConferenciaNotaFiscal::GravarClick()
{
    if (!Modelo->ColetaCarregada())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The current row may keep its key after saving. Clearing the marker makes it show the
        // stored values instead of the typed ones.
        m_linhaMostrada.clear();
        if (ChkReplica->isChecked()) {
            // The marks tell the model which fields to replicate. The mark is cleared only after
            // success, so replication applies to one save and stays on for another try when the
            // database refuses.
            Modelo->GravaReplicada(entrada(), Marcadores());
            ChkReplica->setChecked(false);
        }
        else {
            // Only the single save takes the delivery place and the finishing mark.
            Modelo->GravaUnica(entrada(), m_local, ckFinalizar->isChecked());
        }
        mostraTotais();
        dsgetColetaNFRecebidaDataChange();
    } catch (const korv::db::DbError& e) {
        // The cursor is restored before the message, and the typed values stay in place so the
        // clerk can correct them.
        QApplication::restoreOverrideCursor();
        lblMsg->setText(QStringLiteral("Pronto."));
        MensagemSistema(this, QStringLiteral("Dados inválidos! [ ") + e.userMessage() + QStringLiteral(" ]"), MB_ICONERROR);
        return;
    }
    QApplication::restoreOverrideCursor();
    // Ready for the next invoice to be typed or scanned.
    edtNF->setFocus();
}

// The choice of contents depends on whether the goods are dangerous. The current text is kept
// aside because clear() drops it, and it is selected again only if the new list also has it.
void TFConferenciaNotaFiscal::ckProdPerigosoClick()
{
    const QString atual = cbConteudo->currentText();
    cbConteudo->clear();
    cbConteudo->addItems(Modelo->Conteudos(ckProdPerigoso->isChecked()));
    cbConteudo->setCurrentIndex(cbConteudo->findText(atual));
}

void TFConferenciaNotaFiscal::lblLocEntDblClick()
{
    auto* dialogo = new TFConferenciaNotaFiscalLocalEntrega(this);
    // The place is loaded before the dialog runs.
    dialogo->CarregaLocalEntrega(this);
    dialogo->execModal();
}

void TFConferenciaNotaFiscal::ChkSelTodosClick()
{
    Modelo->SelecionaTodos(ChkSelTodos->isChecked());
}

// A click in whichever column switches the row's selection; the row number comes from the view.
void TFConferenciaNotaFiscal::gridNFsCellClick(int linha)
{
    Modelo->AlternaSelecao(linha);
}

// Only these two columns react to a double-click; the others are ignored.
void TFConferenciaNotaFiscal::gridNFsEditButtonClick(const QString& coluna)
{
    if (coluna == QStringLiteral("ID Serv"))
        EscolheServicoNF();
    else if (coluna == QStringLiteral("ND"))
        btnEditarNDClick();
}

// Offers the services for the current row. With the list closed or empty there is no row to ask
// about.
void TFConferenciaNotaFiscal::EscolheServicoNF()
{
    if (!Modelo->QryNFs->isActive() || Modelo->QryNFs->isEmpty())
        return;
    auto* dialogo = new TFTiposServico(this, Modelo->ServicosDaLinha());
    dialogo->execModal();
}

void TFConferenciaNotaFiscal::btnEditarNDClick()
{
    lblMsg->clear();
    auto* nfs = Modelo->QryNFs;
    // An invoice not yet on an ND has a null here and so no document to open.
    if (!nfs->isActive() || nfs->isEmpty() || nfs->fieldByName(QStringLiteral("ND")).isNull())
        return;
    AbreDocumentoGrupo(this, QStringLiteral("E"), nfs->fieldByName(QStringLiteral("Grp ND")).asInteger(),
                       nfs->fieldByName(QStringLiteral("ND")).asInteger());
}

// Issues the CT-e of each ND in the list, one at a time, then prints the collected DACTEs together
// and lists what went wrong. One failing ND does not stop the others.
void TFConferenciaNotaFiscal::btnImprimirCTeLoteClick()
{
    if (!Modelo->QryNFs->isActive() || Modelo->QryNFs->isEmpty())
        return;
    QStringList dactes;
    QStringList erros;
    // The global points at a local list for the length of the batch, so it must be set back to
    // null before this method ends.
    ListaPDFImpressao = &dactes;
    // Remembered so that each ND returns to the mode that was in force before the batch.
    const bool silencioso = ModoSilencioso;
    // Each ND's messages are kept and listed at the end instead of stopping the batch.
    auto guarda = [&](const QString& nd, const std::function<void()>& acao) {
        ModoSilencioso = true;
        // Emptied before each ND, so a message left by the previous one is not reported again
        // under this number.
        UltimaMensagemSilenciada.clear();
        try {
            acao();
        } catch (const korv::db::DbError& e) {
            // A database error replaces the kept message and is reported the same way, for example
            // as "ND 3-1520: ..." for group 3 and ND 1520.
            UltimaMensagemSilenciada = e.userMessage();
        }
        ModoSilencioso = silencioso;
        if (!UltimaMensagemSilenciada.isEmpty())
            erros << QStringLiteral("ND %1: %2").arg(nd, UltimaMensagemSilenciada);
    };
    for (const NDLoteCTe& nd : Modelo->NDsParaCTeLote(GruposSemCTeLote())) {
        const QString chave = QStringLiteral("%1-%2").arg(nd.grupo).arg(nd.nd);
        // A missing house stays null instead of becoming 0, so the step below can tell the two
        // apart.
        const QVariant house = nd.house.isNull() ? QVariant() : QVariant(nd.house.toString().toInt());
        const PassoCTeLote passo = PassoCTeLoteND(nd.grupo, nd.nd, nd.ctrc, house);
        // The switch only tells the clerk what is about to happen; the work is done by
        // GeraCTeLoteND below, with the same step.
        switch (passo) {
        case PassoCTeLote::DACTE:
            lblMsg->setText(QStringLiteral("Processando DACTE da ND ") + chave);
            break;
        case PassoCTeLote::CTRC:
            lblMsg->setText(QStringLiteral("Gerando CT-e Rodoviário para ND ") + chave + QStringLiteral("..."));
            break;
        case PassoCTeLote::CTA:
            lblMsg->setText(QStringLiteral("Gerando CT-e Aéreo para ND ") + chave + QStringLiteral("..."));
            break;
        case PassoCTeLote::SemModal:
            MensagemSistema(this, MsgModalIndefinido, MB_ICONERROR);
            break;
        }
        lblMsg->repaint();
        guarda(chave, [&] { GeraCTeLoteND(passo, nd.grupo, nd.nd, nd.ctrc, house); });
    }
    // The DACTEs the batch collected are printed now, merged.
    if (!dactes.isEmpty() && !ImprimeListaPDF())
        erros << QStringLiteral("Os DACTEs do lote não puderam ser impressos.");
    // Cleared only after printing, which still needs the list.
    ListaPDFImpressao = nullptr;
    lblMsg->setText(QStringLiteral("Pronto."));
    if (!erros.isEmpty())
        MensagemSistema(this, QStringLiteral("Ocorrências do lote:\r") + erros.join(QStringLiteral("\r")), MB_ICONWARNING);
}

// Answering Yes fetches and opens the model sheet and ends there; answering No goes on to import a
// filled sheet into the pick-up on the screen.
void TFConferenciaNotaFiscal::ImportarClick()
{
    if (MensagemSistema(this, QStringLiteral("Deseja obter modelo de planilha de importacão?"), MB_YESNO | MB_ICONQUESTION) ==
        IDYES) {
        const QString modelo = QDir(PastaSistema()).filePath(QStringLiteral("Importacao.xls"));
        if (BaixaArquivo(UrlBaseWeb + PastaRelatoriosWeb + QStringLiteral("Modelo_Importacao_Classificador.xls"), modelo))
            ExecutaArquivo(modelo);
        return;
    }
    bool numero = false;
    const int grupo = ConsultaGrupoEmpresa(QStringLiteral("COD"), CbGrpColeta->currentText()).toInt();
    const int coleta = edtColeta->text().trimmed().toInt(&numero);
    // An unknown or empty branch turns into 0, so this test catches a missing branch as well as a
    // missing or non-numeric pick-up.
    if (grupo <= 0 || !numero) {
        MensagemSistema(this, QStringLiteral("Informe a coleta!"), MB_ICONWARNING);
        return;
    }
    const QString arquivo = korv::ui::DialogHost::openFileName(this, QStringLiteral("Importar Notas de Despacho"), {},
                                                               QStringLiteral("Arquivos do Excel (*.xls *.xlsx)"));
    if (arquivo.isEmpty())
        return;
    // The sheet goes to a session table of this screen's own.
    const QString tabela = QStringLiteral("auximpclass") + QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmsszzz"));
    auto& conexao = *FDMDataBase->ADODatabase;
    // The name is a fixed prefix plus the digits of the time down to the millisecond. It is joined
    // into the text because a table name cannot be a bound parameter. A temporary table exists
    // only in its own database session, so the import, the stored function and the drop must share
    // this connection.
    conexao.execute(QStringLiteral("create temp table ") + tabela +
                    QStringLiteral(" (nf varchar(7), qtvol integer, diversos varchar(15), idconteudo integer, "
                                   "ftcub numeric(19,4), kgreal numeric(19,4))"));
    // Drops the table on every way out from here, including a refused sheet or an exception.
    auto descarta = qScopeGuard([&] { conexao.execute(QStringLiteral("drop table if exists pg_temp.") + tabela); });
    // The heading text is the six column names run together, in the order of the table above; a
    // column added to one has to be added to the other.
    if (!ImportaPlanilhaExcel(arquivo, QStringLiteral("NFQTVOLDIVERSOSIDCONTEUDOFTCUBKGREAL"), tabela, this, conexao, 5))
        return;
    // The stored function receives the table's name and reads the sheet from it, so it must run
    // before the guard drops the table.
    QueryPtr resumo = ExecutaSql(QStringLiteral("select * from dbo.stored_importa_coleta_danfe_recebida(:grp, :col, :tabela)"),
                                 {grupo, coleta, tabela});
    const QString caminho = QDir(PastaSistema()).filePath(QStringLiteral("ResumoImportacao.txt"));
    QFile saida(caminho);
    if (saida.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTextStream texto(&saida);
        // One line per summary row, the first field as a label and the second as its value.
        for (resumo->first(); !resumo->eof(); resumo->next())
            texto << resumo->field(0).asString() << ": " << resumo->field(1).asString() << "\n";
    }
    // Closed before it is opened for the clerk, so the whole summary is on disk by then.
    saida.close();
    ExecutaArquivo(caminho);
    // Reloaded so that the list and the totals show what the import stored.
    CarregaColeta(QString());
}

// ---- Services offered ----------------------------------------------------------------------

TFTiposServico::TFTiposServico(TFConferenciaNotaFiscal* conferencia, const OfertaServicos& oferta)
    : korv::ui::DialogForm(conferencia, Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_conferencia(conferencia)
{
    setObjectName(QStringLiteral("FTiposServico"));
    setWindowTitle(QStringLiteral("Tipos de Serviço"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(500, 133);
    auto* informe = new QLabel(QStringLiteral("<b>Informe o Tipo de Serviço:</b>"), this);
    informe->move(11, 11);
    cbServico = new QComboBox(this);
    cbServico->setObjectName(QStringLiteral("cbServico"));
    cbServico->setGeometry(11, 31, 430, 22);
    auto* filtro = new QLabel(QStringLiteral("<b>Filtro</b>"), this);
    filtro->move(445, 11);
    cbFiltro = new QComboBox(this);
    cbFiltro->setObjectName(QStringLiteral("cbFiltro"));
    cbFiltro->setGeometry(445, 31, 40, 22);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(210, 69, 75, 25);
    QStringList filtros;
    // Every service goes into the list, but each filter is added only once however many services
    // share it.
    for (const ServicoOfertado& s : oferta.servicos) {
        cbServico->addItem(s.texto);
        if (!filtros.contains(s.filtro))
            filtros << s.filtro;
    }
    cbFiltro->addItems(filtros);
    // With several services the filter also offers a blank entry; with one there is nothing to
    // choose between.
    if (oferta.servicos.size() > 1)
        cbFiltro->addItem(QString());
    cbServico->setCurrentIndex(oferta.preSelecionado);
    // A single service shows its filter at once. Otherwise none is selected.
    cbFiltro->setCurrentIndex(oferta.servicos.size() == 1 ? 0 : -1);
    AoClicar(btnOK, this, [this] { SetServico(); });
}

// Applies the chosen service to the conference and closes the dialog. With nothing chosen it
// closes without changing anything.
void TFTiposServico::SetServico()
{
    const QString texto = cbServico->currentText();
    if (texto.trimmed().isEmpty()) {
        accept();
        return;
    }
    QString nome;
    // A refused service leaves the dialog open for another choice. On success the name comes back
    // through the pointer and goes to the conference's strip.
    if (!m_conferencia->Conferencia().AplicaServico(texto, &nome))
        return;
    m_conferencia->lblServico->setText(nome);
    accept();
}
