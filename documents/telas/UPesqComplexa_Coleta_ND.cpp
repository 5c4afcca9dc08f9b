/*
 * Finds one pick-up by company group and number, shows its header fields and lists its notes,
 * which can then be opened, exported or handled in batch. LOCALIZARClick runs two datasets:
 * QrySelecao feeds the header boxes through mostraCabecalho, while QrySelecao2 feeds the grid and,
 * through its afterOpen hook, the totals. The batch buttons go through percorreNotas, which moves
 * the cursor of QrySelecao2, so their actions can read more fields of the same row. Leaving a
 * filter box closes both datasets, which is why the handlers test for an open list first.
 */
#include "documents/telas/UPesqComplexa_Coleta_ND.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "documents/UColetaND.h"
#include "documents/telas/UPesquisaNotaFiscal.h"
#include "documents/telas/UEtiquetasImpressaoND.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

namespace {


// Dereferences the connection of the global data module, so FDMDataBase must exist before it is
// called.
korv::db::Connection& conexao()
{
    return *FDMDataBase->ADODatabase;
}

QLineEdit* somenteLeitura(QWidget* pai, const QString& nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setReadOnly(true);
    return edit;
}

QPushButton* botao(QWidget* pai, const QString& nome, const QString& texto, const QString& dica = {})
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setToolTip(dica);
    return b;
}

// Reads the current row and turns NULL into an empty string. The callers make sure there is a row
// before they ask for a field.
QString texto(korv::db::Dataset& q, const char* campo)
{
    korv::db::Field& f = q.fieldByName(QString::fromLatin1(campo));
    return f.isNull() ? QString() : f.asString();
}

}  // namespace

// Construction order matters: the data sources must exist before montaTela binds the grid to
// DSSelecao2, and the handlers are connected after it because it creates the widgets. QrySelecao
// starts without SQL since LOCALIZARClick picks the text by the state of CbContem; the SQL of
// QrySelecao2 is fixed and only its parameters change.
TFPesqComplexa_Coleta_ND::TFPesqComplexa_Coleta_ND(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FPesqComplexa_Coleta_ND"));
    setWindowTitle(QStringLiteral("Pesquisa de Coletas"));
    QrySelecao = new korv::db::Dataset(FDMDataBase->ADODatabase, QString(), this);
    QrySelecao->setObjectName(QStringLiteral("QrySelecao"));
    QrySelecao2 = new korv::db::Dataset(FDMDataBase->ADODatabase, SqlNotasColetaND(), this);
    QrySelecao2->setObjectName(QStringLiteral("QrySelecao2"));
    DSSelecao = new korv::ui::DataSource(QrySelecao, this);
    DSSelecao2 = new korv::ui::DataSource(QrySelecao2, this);
    montaTela();

    AoClicar(LOCALIZAR, this, [this] { LOCALIZARClick(); });
    AoClicar(Sair, this, [this] { SairClick(); });
    AoClicar(btnImprimir1, this, [this] { btnImprimir1Click(); });
    AoClicar(btnImprimirNDs, this, [this] { btnImprimirNDsClick(); });
    AoClicar(btnImprimirCTeLote, this, [this] { btnImprimirCTeLoteClick(); });
    AoSair(edtFiltro1, this, [this] { edtFiltro1Exit(); });
    AoSair(edtFiltro2, this, [this] { edtFiltro1Exit(); });
    DBGrid_Nivel1->onDblClick = [this] { ExecutaAcao(this, [this] { DBGrid_Nivel1DblClick(); }); };
    DBGrid_Nivel1->onKeyDown = [this](QKeyEvent& tecla) { return DBGrid_Nivel1KeyDown(tecla); };
    connect(DBGrid_Nivel1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ExecutaAcao(this, [this, coluna] { DBGrid_Nivel1TitleClick(coluna); }); });
    // The totals hang on the open itself, so they are computed again each time the list is opened.
    QrySelecao2->afterOpen = [this](korv::db::Dataset&) { QrySelecao2AfterOpen(); };
    // The header boxes are plain line edits with no binding to DSSelecao, so they have to be
    // refilled whenever the current row of QrySelecao changes.
    connect(QrySelecao, &korv::db::Dataset::scrolled, this, [this] { mostraCabecalho(); });
    setKeyPreview(true);
    setKeyFilter([](QChar& tecla) { FiltraTecla(tecla); });
}

void TFPesqComplexa_Coleta_ND::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    auto* filtros = new QGridLayout;
    edtFiltro1 = new QLineEdit(this);
    edtFiltro1->setObjectName(QStringLiteral("edtFiltro1"));
    // The limit also cuts text given through setText, so the group passed to MostraColeta must fit
    // in two characters.
    edtFiltro1->setMaxLength(2);
    // Capitalises what is typed. textEdited is not emitted by setText, so the rewrite cannot call
    // this handler again, and the comparison avoids a needless setText, which would send the
    // cursor to the end.
    connect(edtFiltro1, &QLineEdit::textEdited, edtFiltro1, [e = edtFiltro1](const QString& t) {
        if (t != t.toUpper())
            e->setText(t.toUpper());
    });
    edtFiltro2 = new QLineEdit(this);
    edtFiltro2->setObjectName(QStringLiteral("edtFiltro2"));
    CbContem = new QCheckBox(QStringLiteral("&Contém"), this);
    CbContem->setObjectName(QStringLiteral("CbContem"));
    // Although hidden, the box still counts: its state selects the header SQL in LOCALIZARClick.
    // It is checked for the stand-alone screen and cleared by MostraColeta.
    CbContem->setChecked(true);
    CbContem->hide();
    LOCALIZAR = botao(this, QStringLiteral("LOCALIZAR"), QStringLiteral("Localizar"));
    Sair = botao(this, QStringLiteral("Sair"), QStringLiteral("Sair"));
    filtros->addWidget(new QLabel(QStringLiteral("Cod. Emp."), this), 0, 0);
    filtros->addWidget(new QLabel(QStringLiteral("Nº Coleta"), this), 0, 1);
    filtros->addWidget(edtFiltro1, 1, 0);
    filtros->addWidget(edtFiltro2, 1, 1);
    filtros->addWidget(LOCALIZAR, 1, 2);
    filtros->addWidget(Sair, 1, 3);
    filtros->setColumnStretch(4, 1);
    layout->addLayout(filtros);

    auto* cabecalho = new QGridLayout;
    edtRemetente = somenteLeitura(this, QStringLiteral("edtRemetente"));
    edtEmissao = somenteLeitura(this, QStringLiteral("edtEmissao"));
    edtGrupo = somenteLeitura(this, QStringLiteral("edtGrupo"));
    edtColeta = somenteLeitura(this, QStringLiteral("edtColeta"));
    edtParaColeta = somenteLeitura(this, QStringLiteral("edtParaColeta"));
    const std::pair<const char*, QLineEdit*> campos[] = {{"CNPJ / CPF Remetente", edtRemetente},
                                                         {"Data Emissão", edtEmissao},
                                                         {"Cod. Emp.", edtGrupo},
                                                         {"Nº Coleta", edtColeta},
                                                         {"Data para Coleta", edtParaColeta}};
    int coluna = 0;
    // The column advances only after the box is placed, so a caption and its box share it: the
    // first pair goes to (0,0) and (1,0), the second to (0,1) and (1,1).
    for (const auto& [rotulo, edit] : campos) {
        cabecalho->addWidget(new QLabel(QString::fromUtf8(rotulo), this), 0, coluna);
        cabecalho->addWidget(edit, 1, coluna++);
    }
    layout->addLayout(cabecalho);

    DBGrid_Nivel1 = new korv::ui::DBGrid(this);
    DBGrid_Nivel1->setObjectName(QStringLiteral("DBGrid_Nivel1"));
    DBGrid_Nivel1->setDataSource(DSSelecao2);
    DBGrid_Nivel1->setReadOnly(true);
    std::vector<korv::ui::GridColumn> colunas;
    // Each pair is a column of the SqlNotasColetaND result and its heading. The field name must
    // match the query exactly, spaces included as in "Docto Fiscal", because
    // DBGrid_Nivel1TitleClick also sorts by it.
    const std::pair<const char*, const char*> grade[] = {
        {"COD_GRUPOEMPRESA", "Emp."},       {"NUMERO_ND", "Numero ND"},
        {"PREEMISSAO", "Pré-Emissão"},      {"EXT_ID_SERVICO", "Serviço"},
        {"REM_SIGLAAEREA", "Origem"},       {"DEST_SIGLAAEREA", "Destino"},
        {"QUANT_TOT_PESOTAXADO", "Peso Taxado"}, {"QUANT_TOT_VOLUME", "Tot.Vol."},
        {"QtdeConferidaND", "Conf."},       {"CD_CTE", "Chave de Acesso do CT-e"},
        {"REM_NOME", "Remetente"},          {"DEST_NOME", "Destinatário"},
        {"REM_CIDADE", "Cidade Origem"},    {"DEST_CIDADE", "Cidade Destino"},
        {"Docto Fiscal", "Docto Fiscal"},   {"xMotivo", "Situação"}};
    for (const auto& [campo, titulo] : grade)
        colunas.push_back({.fieldName = QString::fromUtf8(campo), .title = QString::fromUtf8(titulo)});
    DBGrid_Nivel1->setColumns(std::move(colunas));
    PopupMenu1 = new QMenu(this);
    connect(PopupMenu1->addAction(QStringLiteral("&Exportar")), &QAction::triggered, this,
            [this] { ExecutaAcao(this, [this] { Exportar1Click(); }); });
    DBGrid_Nivel1->setPopupMenu(PopupMenu1);
    layout->addWidget(DBGrid_Nivel1, 1);

    // The totals on one line, the batch buttons on the next: the screen also lives in the
    // pick-up screen's "ND" tab, which is no wider than the pick-up's own fields.
    auto* totais = new QHBoxLayout;
    lblQtdeND = new QLabel(this);
    lblQtdeND->setObjectName(QStringLiteral("lblQtdeND"));
    lblTotalPeso = new QLabel(this);
    lblTotalPeso->setObjectName(QStringLiteral("lblTotalPeso"));
    lblQtdeDocs = new QLabel(this);
    lblQtdeDocs->setObjectName(QStringLiteral("lblQtdeDocs"));
    edtTotalVols = somenteLeitura(this, QStringLiteral("edtTotalVols"));
    edtTotalConferida = somenteLeitura(this, QStringLiteral("edtTotalConferida"));
    totais->addWidget(new QLabel(QStringLiteral("Qtde. ND."), this));
    totais->addWidget(lblQtdeND);
    totais->addWidget(new QLabel(QStringLiteral("Total Peso Tx."), this));
    totais->addWidget(lblTotalPeso);
    totais->addWidget(new QLabel(QStringLiteral("Qtde. Docs"), this));
    totais->addWidget(lblQtdeDocs);
    totais->addWidget(new QLabel(QStringLiteral("Qtd.Tot.Vols :"), this));
    totais->addWidget(edtTotalVols);
    totais->addWidget(new QLabel(QStringLiteral("Qtd.Tot.Conf.:"), this));
    totais->addWidget(edtTotalConferida);
    totais->addStretch();
    layout->addLayout(totais);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnImprimir1 = botao(this, QStringLiteral("btnImprimir1"), QStringLiteral("Etiq."),
                         QStringLiteral("Impressão de Etiquetas de ND's"));
    btnImprimirNDs = botao(this, QStringLiteral("btnImprimirNDs"), QStringLiteral("ND"), QStringLiteral("Impressão de ND's"));
    btnImprimirCTeLote = botao(this, QStringLiteral("btnImprimirCTeLote"), QStringLiteral("Gerar CT-e em lote"));
    botoes->addWidget(btnImprimir1);
    botoes->addWidget(btnImprimirNDs);
    botoes->addWidget(btnImprimirCTeLote);
    layout->addLayout(botoes);
}

void TFPesqComplexa_Coleta_ND::showEvent(QShowEvent* evento)
{
    korv::ui::Form::showEvent(evento);
    // exchange returns the old value while setting the flag, so only the first show goes on;
    // hiding and showing the screen again keeps the user's filters and results.
    if (std::exchange(m_mostrado, true))
        return;
    // On its own (from the menu) the screen opens in the middle of the desktop, wide enough for
    // the list's main columns; in the pick-up screen's tab the tab sizes it.
    if (isWindow()) {
        // expandedTo takes the larger value of each dimension, so a size of 800x700 becomes
        // 1000x700 and nothing shrinks.
        resize(size().expandedTo(QSize(1000, 560)));
        if (const QScreen* tela = screen())
            move(tela->availableGeometry().center() - rect().center());
    }
    ExecutaAcao(this, [this] { FormShow(); });
}

// The first search runs blank (nothing listed); the remembered filters come back afterwards.
void TFPesqComplexa_Coleta_ND::FormShow()
{
    CarregaImagensFormulario(this);
    limpaTotais();
    // Filters filled in before the first show are set aside here, because the blank search needs
    // empty boxes; afterwards they win over the remembered ones.
    const QString grupo = edtFiltro1->text(), coleta = edtFiltro2->text();
    edtFiltro1->clear();
    edtFiltro2->clear();
    LOCALIZARClick();
    // The restored filters are only displayed, not searched. The section name is the window title,
    // so a new title would make this read from another section.
    edtFiltro1->setText(grupo.isEmpty() ? LeIni(secao(), QStringLiteral("Filtro01")) : grupo);
    edtFiltro2->setText(coleta.isEmpty() ? LeIni(secao(), QStringLiteral("Filtro02")) : coleta);
}

void TFPesqComplexa_Coleta_ND::MostraColeta(int grupo, int coleta)
{
    // Marking the screen as already shown keeps showEvent from running FormShow, whose blank
    // search would replace the pick-up loaded here.
    m_mostrado = true;
    Sair->hide();
    CbContem->setChecked(false);
    limpaTotais();
    edtFiltro1->setText(QString::number(grupo));
    edtFiltro2->setText(QString::number(coleta));
    LOCALIZARClick();
}

// Blank totals mean that no list was opened. A search that opens an empty list shows "0" notes,
// "0.00" weight and "0" documents instead.
void TFPesqComplexa_Coleta_ND::limpaTotais()
{
    lblQtdeND->clear();
    lblTotalPeso->clear();
    lblQtdeDocs->clear();
    edtTotalVols->clear();
    edtTotalConferida->clear();
}

// The two queries ask for different things: the header one takes the filters as text, even blank,
// while the notes one runs only when both are whole numbers.
void TFPesqComplexa_Coleta_ND::LOCALIZARClick()
{
    const QString grupo = edtFiltro1->text().trimmed();
    const QString coleta = edtFiltro2->text().trimmed();
    QrySelecao->close();
    QrySelecao->setSql(SqlCabecalhoColetaND(CbContem->isChecked()));
    QrySelecao->setParamValues({grupo, coleta});
    QrySelecao->open();
    // Called directly so that the boxes are also cleared when the search finds no pick-up.
    mostraCabecalho();
    QrySelecao2->close();
    // Must come before QrySelecao2 is opened, since the open fills these fields through
    // QrySelecao2AfterOpen and a later clearing would wipe them.
    limpaTotais();
    if (grupo.isEmpty() || coleta.isEmpty())
        return;
    bool grupoOk = false, coletaOk = false;
    // toInt reports failure for text such as "1A" and for numbers too large for an int; both end
    // in the warning, with the header search done and the notes list closed.
    const int g = grupo.toInt(&grupoOk), c = coleta.toInt(&coletaOk);
    if (!grupoOk || !coletaOk) {
        MensagemSistema(this, QStringLiteral("Informe o grupo e o número da coleta em algarismos."), MB_ICONWARNING);
        return;
    }
    // The query takes the pair twice, in this order: group 3 and pick-up 1250 give {3, 1250, 3,
    // 1250}.
    QrySelecao2->setParamValues({g, c, g, c});
    QrySelecao2->open();
    // QTDE is read from a single row, the first, where QrySelecao2AfterOpen leaves the cursor. An
    // empty list has no row to read, hence the literal zero.
    lblQtdeDocs->setText(QrySelecao2->isEmpty() ? QStringLiteral("0") : texto(*QrySelecao2, "QTDE"));
}

// Also serves to clear: with QrySelecao closed or empty, each box gets an empty string and no
// field is read.
void TFPesqComplexa_Coleta_ND::mostraCabecalho()
{
    const bool linha = QrySelecao->isActive() && !QrySelecao->isEmpty();
    edtRemetente->setText(linha ? texto(*QrySelecao, "cod_cnpj_cpf_remetente") : QString());
    auto data = [&](const char* campo) {
        korv::db::Field& f = QrySelecao->fieldByName(QString::fromLatin1(campo));
        return f.isNull() ? QString() : f.asDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    };
    edtEmissao->setText(linha ? data("data_hora_emissao") : QString());
    edtGrupo->setText(linha ? texto(*QrySelecao, "cod_grupoempresa") : QString());
    edtColeta->setText(linha ? texto(*QrySelecao, "numero_coleta") : QString());
    edtParaColeta->setText(linha ? data("data_hora_para_coleta") : QString());
}

// The weight is added up row by row, whereas the volume and checked totals come ready from the
// query and are taken from the first row.
void TFPesqComplexa_Coleta_ND::QrySelecao2AfterOpen()
{
    double peso = 0;
    for (QrySelecao2->first(); !QrySelecao2->eof(); QrySelecao2->next())
        peso += QrySelecao2->fieldByName(QStringLiteral("QUANT_TOT_PESOTAXADO")).asFloat();
    lblQtdeND->setText(QString::number(QrySelecao2->recordCount()));
    // Two decimals with a point and no thousands separator: 1200.25 plus 34.25 appears as
    // "1234.50".
    lblTotalPeso->setText(QString::number(peso, 'f', 2));
    // The loop leaves the cursor past the end. It must return to the first row because the totals
    // below are read there and percorreNotas starts at the current row.
    QrySelecao2->first();
    if (!QrySelecao2->isEmpty()) {
        edtTotalVols->setText(texto(*QrySelecao2, "TotalVols"));
        edtTotalConferida->setText(texto(*QrySelecao2, "TotalConferida"));
    }
}

void TFPesqComplexa_Coleta_ND::SairClick()
{
    std::array<QString, 10> edits{};
    // The filters are saved before the screen closes. Of the six values, the group goes in the
    // first place and the pick-up number in the third.
    GravaFiltrosPesquisa(secao(), edits, {edtFiltro1->text(), QString(), edtFiltro2->text(), QString(), QString(), QString()});
    QrySelecao->close();
    QrySelecao2->close();
    close();
}

// A changed filter needs a new search.
void TFPesqComplexa_Coleta_ND::edtFiltro1Exit()
{
    QrySelecao->close();
    QrySelecao2->close();
    // With QrySelecao just closed, this blanks the header boxes, so they do not show a pick-up
    // that no longer matches the filters.
    mostraCabecalho();
}

void TFPesqComplexa_Coleta_ND::DBGrid_Nivel1DblClick()
{
    if (!QrySelecao2->isActive() || QrySelecao2->isEmpty())
        return;
    if (GrupoSoConsultaND(edtFiltro1->text().trimmed().toInt())) {
        MensagemTitulo(this, QStringLiteral("Opção válida apenas para consulta de Nota de despacho"), QStringLiteral("ATENÇÃO"),
                       MB_ICONINFORMATION);
        return;
    }
    // Group and number both come from the current row, as the two together are what the call needs
    // to open the note.
    AbreDocumentoGrupo(this, QStringLiteral("E"), QrySelecao2->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
                       QrySelecao2->fieldByName(QStringLiteral("NUMERO_ND")).asInteger());
}

// Tab goes to the next column, Ctrl+Delete does nothing, and any other key with Ctrl turns the
// title clicks into a sort of several columns.
bool TFPesqComplexa_Coleta_ND::DBGrid_Nivel1KeyDown(QKeyEvent& tecla)
{
    if (tecla.key() == Qt::Key_Tab) {
        const QModelIndex atual = DBGrid_Nivel1->currentIndex();
        // On the last column the selection stays where it is: with 16 columns, 15 + 1 is not below
        // 16. The key still counts as handled.
        if (atual.isValid() && atual.column() + 1 < DBGrid_Nivel1->model()->columnCount())
            DBGrid_Nivel1->setCurrentIndex(atual.siblingAtColumn(atual.column() + 1));
        return true;
    }
    if (tecla.modifiers() & Qt::ControlModifier) {
        if (tecla.key() == Qt::Key_Delete)
            return true;
        // The flag is not reset anywhere in this class, so title clicks keep adding columns for as
        // long as the screen lives.
        m_ordenacaoMultipla = true;
    }
    return false;
}

void TFPesqComplexa_Coleta_ND::DBGrid_Nivel1TitleClick(int coluna)
{
    if (!QrySelecao2->isActive() || coluna < 0 || coluna >= DBGrid_Nivel1->columnCountShown())
        return;
    // m_ordenacao keeps the sort state between clicks and returns the new order; an empty answer
    // leaves the list as it is.
    const QString ordem = m_ordenacao.Clica(DBGrid_Nivel1->column(coluna).fieldName, m_ordenacaoMultipla);
    if (!ordem.isEmpty())
        QrySelecao2->setSort(ordem);
}

void TFPesqComplexa_Coleta_ND::Exportar1Click()
{
    ExportaGridsDoMenu(this, PopupMenu1);
}

void TFPesqComplexa_Coleta_ND::percorreNotas(const std::function<void(int grupo, int nd)>& acao)
{
    if (!QrySelecao2->isActive() || QrySelecao2->isEmpty())
        return;
    // Row numbers start at 1 and the last is included: from row 3 of 5 it visits 3, 4 and 5.
    // Setting the row from the counter keeps the sequence even if an action moves the cursor.
    // Afterwards the cursor rests on the last row visited.
    for (int linha = QrySelecao2->recNo(); linha >= 1 && linha <= QrySelecao2->recordCount(); ++linha) {
        QrySelecao2->setRecNo(linha);
        acao(QrySelecao2->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
             QrySelecao2->fieldByName(QStringLiteral("NUMERO_ND")).asInteger());
    }
}

void TFPesqComplexa_Coleta_ND::btnImprimir1Click()
{
    percorreNotas([this](int grupo, int nd) { ImprimeEtiquetasNDConsulta(this, grupo, nd); });
}

void TFPesqComplexa_Coleta_ND::btnImprimirNDsClick()
{
    if (!QrySelecao2->isActive() || QrySelecao2->isEmpty())
        return;
    // One ND screen serves the whole batch and is destroyed on leaving this method. The test above
    // avoids opening it when there is nothing to print.
    auto tela = std::make_unique<TFCadNotaDespacho>();
    tela->show();
    percorreNotas([&](int grupo, int nd) {
        // The calculation precedes the search, so BuscarClick works on a note already calculated.
        // PredefineND must come before BuscarClick, and ImprimirClick after it.
        CalculaNDPreemitida(conexao(), grupo, nd, UsuarioLogadoCurto, GrupoEmpresaLogado);
        tela->PredefineND(QString::number(grupo), QString::number(nd));
        tela->BuscarClick();
        tela->ImprimirClick();
        // Lets the windows repaint between notes, since the loop holds the event loop until the
        // batch ends.
        QApplication::processEvents();
    });
    tela->Documento().BuscaInterativa = true;
    tela->SairClick();
}

// The DACTEs of the batch are collected and printed together at its end.
void TFPesqComplexa_Coleta_ND::btnImprimirCTeLoteClick()
{
    if (!QrySelecao2->isActive() || QrySelecao2->isEmpty())
        return;
    QStringList dactes;
    // The global points at a local list, so it must not outlive this method. Desliga resets it on
    // every way out, exceptions included, and because it is declared after dactes it is destroyed
    // first, while the list still exists.
    ListaPDFImpressao = &dactes;
    struct Desliga {
        ~Desliga() { ListaPDFImpressao = nullptr; }
    } desliga;
    const QList<int> excluidos = GruposSemCTeLote();
    percorreNotas([&](int grupo, int nd) {
        const qint64 conferidos = QrySelecao2->fieldByName(QStringLiteral("QtdeConferidaND")).asInteger();
        const qint64 volumes = QrySelecao2->fieldByName(QStringLiteral("QUANT_TOT_VOLUME")).asInteger();
        if (!NDEntraNoLoteCTe(grupo, conferidos, volumes, excluidos))
            return;
        const QVariant ctrc = QrySelecao2->fieldByName(QStringLiteral("ext_cod_ctrc")).value();
        korv::db::Field& house = QrySelecao2->fieldByName(QStringLiteral("ext_cod_house"));
        // A NULL house stays an invalid QVariant, so it can be told apart from a house numbered 0.
        // Text "1520" becomes 1520, and text that is not a number becomes 0.
        const QVariant codigoHouse = house.isNull() ? QVariant() : QVariant(house.asString().toInt());
        const PassoCTeLote passo = PassoCTeLoteND(grupo, nd, ctrc, codigoHouse);
        // Without a modal there is no step to run: the user is told and the batch goes on with the
        // next note.
        if (passo == PassoCTeLote::SemModal) {
            MensagemSistema(this, MsgModalIndefinido, MB_ICONERROR);
            return;
        }
        GeraCTeLoteND(passo, grupo, nd, ctrc, codigoHouse);
    });
    // Has to run before the method ends, while ListaPDFImpressao still points at the list. With
    // nothing collected, nothing is printed and no warning appears.
    if (!dactes.isEmpty() && !ImprimeListaPDF())
        MensagemSistema(this, QStringLiteral("Os DACTEs do lote não puderam ser impressos."), MB_ICONWARNING);
}
