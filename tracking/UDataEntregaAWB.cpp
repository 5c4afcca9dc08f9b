/*
 * Drives the liquidation of an air waybill from the screen, while the waybill, its notes and the
 * rules stay in one TLiquidacaoAWB that talks back through the callbacks in Tela. Leaving the
 * carrier field loads the waybill; leaving the note number checks that the note belongs to it and
 * opens the delivery fields; ADICIONA then puts the note in Nds. The note grid is a copy of Nds,
 * so a handler that changes the list must call mostraLista afterwards. Executar liquidates the
 * waybill typed and, on success, clears the header for the next one.
 */
#include "tracking/UDataEntregaAWB.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/ui/Look.h"
#include "tracking/UDataEntregaND.h"

namespace {

// The mask keeps its separators in text() even when nothing was typed, so isEmpty() cannot tell a
// blank date. The code tests whether the text parses with kFormatoRetirada, and the two patterns
// must stay in step.
const QString kMascaraRetirada = QStringLiteral("99/99/0000 99:99;_");
const QString kFormatoRetirada = QStringLiteral("dd/MM/yyyy HH:mm");

// A divergence above 0 is drawn bold in red.
class DivergenciaDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override
    {
        // The base call fills font and palette from the model, so it has to come before the
        // changes below or it would overwrite them.
        QStyledItemDelegate::initStyleOption(opcao, indice);
        // A null or non-numeric divergence converts to 0 and is drawn in black.
        if (indice.data().toString().toInt() > 0) {
            opcao->font.setBold(true);
            opcao->palette.setColor(QPalette::Text, Qt::red);
        } else {
            opcao->palette.setColor(QPalette::Text, Qt::black);
        }
    }
};

// Gives an invalid QDateTime for a blank, incomplete or impossible moment such as 31/02/2024
// 10:00; callers test isValid().
QDateTime momentoDigitado(const QLineEdit* edit)
{
    return QDateTime::fromString(edit->text().trimmed(), kFormatoRetirada);
}

// With tamanho 0 the edit keeps Qt's default limit; the masked date fields use this, as their mask
// already fixes the length.
QLineEdit* editLiquidacao(QWidget* pai, const QString& nome, int tamanho = 0)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    if (tamanho > 0)
        edit->setMaxLength(tamanho);
    return edit;
}

}  // namespace

TFDataEntregaAWB::TFDataEntregaAWB(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FDataEntregaAWB"));
    setWindowTitle(QStringLiteral("Data Entrega AWB"));
    // Must exist before montaTela, which binds the divergence grid to its query and wires buttons
    // that call it.
    Liquidacao = new TLiquidacaoAWB(FDMDataBase->ADODatabase, this);
    Liquidacao->Tela.mensagem = [this](const QString& texto, int icone) {
        MensagemTitulo(this, texto, QStringLiteral("Korvelta"),
                       MB_OK | (icone == LiquidacaoAviso ? MB_ICONWARNING : MB_ICONINFORMATION));
    };
    // Anything other than Yes counts as a refusal.
    Liquidacao->Tela.pergunta = [this](const QString& texto) {
        return MensagemTitulo(this, texto, QStringLiteral("Korvelta"), MB_YESNO | MB_ICONWARNING) == IDYES;
    };
    Liquidacao->Tela.cadastroParceiro = [] { AbreFormularioPorNome(QStringLiteral("TFCadClienteXFornecedorXParceiro"), true); };
    Liquidacao->Tela.comprovantes = [](const QString& grupo, int numero) {
        AbridorPaginasWeb()(TFDataEntregaND::EnderecoComprovante(SessaoWebUsuario(), grupo, QString::number(numero)));
    };
    Liquidacao->Tela.abrePagina = [](const QString& url) { AbridorPaginasWeb()(url); };
    montaTela();
    // The company groups that issue notes (every group: the register keeps no such mark).
    QueryPtr grupos = ExecutaSql(QStringLiteral("select sigla from dbo.grupoempresa order by codigo"));
    CbGrp->addItem(QString());
    for (grupos->first(); !grupos->eof(); grupos->next())
        CbGrp->addItem(grupos->fieldByName(QStringLiteral("sigla")).asString().trimmed());
    // The delivery fields start closed and open when EdtNdExit accepts a note of the loaded
    // waybill.
    habilitaEntradaNd(false);
    mostraLista();
    CarregaImagensFormulario(this);
}

// The children are deleted after this body, in the order they were created, so Liquidacao goes
// before the data source that watches its query. The data source is detached first for that
// reason, and the callbacks are dropped because some of them hold this screen.
TFDataEntregaAWB::~TFDataEntregaAWB()
{
    DS_Divergencia->setDataset(nullptr);
    Liquidacao->Tela = {};
}

void TFDataEntregaAWB::EmbuteEm(QWidget* aba)
{
    m_embutida = true;
    // In Qt a change of parent or of window flags hides the widget, so show() has to come last.
    // The tab becomes the owner of the screen and deletes it along with itself.
    setParent(aba);
    setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    move(0, 0);
    show();
}

void TFDataEntregaAWB::montaTela()
{
    DS_Divergencia = new korv::ui::DataSource(Liquidacao->Qry_Divergencia, this);
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar"));
    Executar = new QPushButton(QStringLiteral("&Atualizar AWB"), barra);
    Executar->setObjectName(QStringLiteral("Executar"));
    Sair = new QPushButton(QStringLiteral("&Sair"), barra);
    Sair->setObjectName(QStringLiteral("Sair"));
    barra->addWidget(Executar);
    barra->addWidget(Sair);
    layout->addWidget(barra);

    auto* cabecalho = new QWidget(this);
    auto* grade = new QGridLayout(cabecalho);
    EDT_AWB = editLiquidacao(cabecalho, QStringLiteral("EDT_AWB"), 20);
    EDT_TRANSPORTADORA = editLiquidacao(cabecalho, QStringLiteral("EDT_TRANSPORTADORA"), 3);
    MaiusculasAoDigitar(EDT_TRANSPORTADORA);
    SB_PesqTransp = new QToolButton(cabecalho);
    SB_PesqTransp->setObjectName(QStringLiteral("SB_PesqTransp"));
    SB_PesqTransp->setText(QStringLiteral("..."));
    DataEntrega = editLiquidacao(cabecalho, QStringLiteral("DataEntrega"));
    DataEntrega->setInputMask(kMascaraRetirada);
    // Lets eventFilter below see the keys of this field; Edt_Data_Entrega has no such filter and
    // is edited key by key.
    DataEntrega->installEventFilter(this);
    edtRecebedor = editLiquidacao(cabecalho, QStringLiteral("edtRecebedor"), 30);
    MaiusculasAoDigitar(edtRecebedor);
    Rel_RCC = new QPushButton(QStringLiteral("RCC"), cabecalho);
    Rel_RCC->setObjectName(QStringLiteral("Rel_RCC"));
    Rel_RCC->setToolTip(QStringLiteral("Imprimir RCC"));
    Rel_RCC->setEnabled(false);
    grade->addWidget(CriaRotulo(cabecalho, QStringLiteral("Lbl_AWB"), QStringLiteral("AWB"), true), 0, 0);
    grade->addWidget(CriaRotulo(cabecalho, QStringLiteral("Lbl_Transp"), QStringLiteral("Transp."), true), 0, 1);
    grade->addWidget(CriaRotulo(cabecalho, QStringLiteral("Lbl_DataEntrega"), QStringLiteral("Data da Retirada"), true), 0, 3);
    grade->addWidget(CriaRotulo(cabecalho, QStringLiteral("Lbl_Recebedor"), QStringLiteral("Recebedor")), 0, 4);
    grade->addWidget(EDT_AWB, 1, 0);
    grade->addWidget(EDT_TRANSPORTADORA, 1, 1);
    grade->addWidget(SB_PesqTransp, 1, 2);
    grade->addWidget(DataEntrega, 1, 3);
    grade->addWidget(edtRecebedor, 1, 4);
    grade->addWidget(Rel_RCC, 1, 5);
    layout->addWidget(cabecalho);

    DBGrid1 = CriaGradeLista(this, QStringLiteral("DBGrid1"), DS_Divergencia,
                             {{.fieldName = QStringLiteral("QTD ND"), .title = QStringLiteral("QTD ND"), .width = 70},
                              {.fieldName = QStringLiteral("VOL AWB"), .title = QStringLiteral("VOL AWB"), .width = 70},
                              {.fieldName = QStringLiteral("VOL ND"), .title = QStringLiteral("VOL ND"), .width = 70},
                              {.fieldName = QStringLiteral("CONFERIDO"), .title = QStringLiteral("CONFERIDO"), .width = 80},
                              {.fieldName = QStringLiteral("DIVERGENCIA"), .title = QStringLiteral("DIVERGÊNCIA"), .width = 90},
                              {.fieldName = QStringLiteral("QTDE ENTREGA DIRETA"), .title = QStringLiteral("Qtde Entrega Direta"),
                               .width = 130}});
    // Column 4, counting from 0, is DIVERGENCIA in the list above; moving the columns means
    // changing this index too.
    DBGrid1->setItemDelegateForColumn(4, new DivergenciaDelegate(DBGrid1));
    DBGrid1->setFixedHeight(60);
    layout->addWidget(DBGrid1);

    auto* grupoNd = new QGroupBox(QStringLiteral("ND"), this);
    grupoNd->setObjectName(QStringLiteral("GB_ND"));
    auto* gradeNd = new QGridLayout(grupoNd);
    gradeNd->addWidget(new QLabel(QStringLiteral("Informe as NDs entregues direto nos destinatários sem entrada no Armazém"), grupoNd),
                       0, 0, 1, 7);
    CbGrp = new QComboBox(grupoNd);
    CbGrp->setObjectName(QStringLiteral("CbGrp"));
    CbGrp->setMinimumWidth(80);
    EdtNd = editLiquidacao(grupoNd, QStringLiteral("EdtNd"), 9);
    // Digits alone, nine at the most: the largest number, 999999999, still fits an int, so the
    // toInt() in ADICIONAClick cannot overflow. An empty text also passes and converts to 0.
    EdtNd->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EdtNd));
    Edt_Data_Entrega = editLiquidacao(grupoNd, QStringLiteral("Edt_Data_Entrega"));
    Edt_Data_Entrega->setInputMask(kMascaraRetirada);
    Edt_Recebedor = editLiquidacao(grupoNd, QStringLiteral("Edt_Recebedor"), 20);
    MaiusculasAoDigitar(Edt_Recebedor);
    ADICIONA = new QPushButton(QStringLiteral("+"), grupoNd);
    ADICIONA->setObjectName(QStringLiteral("ADICIONA"));
    Excluir = new QPushButton(QStringLiteral("-"), grupoNd);
    Excluir->setObjectName(QStringLiteral("Excluir"));
    BtnAtualizaND = new QPushButton(QStringLiteral("Atualizar ND"), grupoNd);
    BtnAtualizaND->setObjectName(QStringLiteral("BtnAtualizaND"));
    gradeNd->addWidget(new QLabel(QStringLiteral("Empresa"), grupoNd), 1, 0);
    gradeNd->addWidget(new QLabel(QStringLiteral("ND"), grupoNd), 1, 1);
    gradeNd->addWidget(new QLabel(QStringLiteral("Data de Entrega"), grupoNd), 1, 2);
    gradeNd->addWidget(new QLabel(QStringLiteral("Recebedor"), grupoNd), 1, 3);
    gradeNd->addWidget(CbGrp, 2, 0);
    gradeNd->addWidget(EdtNd, 2, 1);
    gradeNd->addWidget(Edt_Data_Entrega, 2, 2);
    gradeNd->addWidget(Edt_Recebedor, 2, 3);
    gradeNd->addWidget(ADICIONA, 2, 4);
    gradeNd->addWidget(Excluir, 2, 5);
    gradeNd->addWidget(BtnAtualizaND, 2, 6);
    DBGrid2 = new QTableWidget(0, 4, grupoNd);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setHorizontalHeaderLabels(
        {QStringLiteral("Grupo"), QStringLiteral("ND"), QStringLiteral("Data de Entrega"), QStringLiteral("Recebedor")});
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    gradeNd->addWidget(DBGrid2, 3, 0, 1, 7);
    layout->addWidget(grupoNd);
    resize(720, 500);

    // Wraps a button's handler so that no exception escapes into Qt's event loop, which does not
    // support it. An Abort ends the click silently and other errors are shown by TrataExcecao. The
    // inner lambda copies acao because it runs long after this function has returned.
    auto liga = [this](QAbstractButton* botao, void (TFDataEntregaAWB::*acao)()) {
        AoClicar(botao, this, [this, acao] {
            try {
                (this->*acao)();
            } catch (const korv::db::Abort&) {
            } catch (const std::exception& erro) {
                TrataExcecao(this, erro);
            }
        });
    };
    liga(Executar, &TFDataEntregaAWB::ExecutarClick);
    liga(Sair, &TFDataEntregaAWB::SairClick);
    liga(SB_PesqTransp, &TFDataEntregaAWB::SB_PesqTranspClick);
    liga(Rel_RCC, &TFDataEntregaAWB::Rel_RCCClick);
    liga(ADICIONA, &TFDataEntregaAWB::ADICIONAClick);
    liga(Excluir, &TFDataEntregaAWB::ExcluirClick);
    liga(BtnAtualizaND, &TFDataEntregaAWB::BtnAtualizaNDClick);
    // The load hangs on the carrier field alone; changing just the AWB number loads nothing until
    // this field is left or Executar is pressed.
    AoSair(EDT_TRANSPORTADORA, this, [this] { EDT_TRANSPORTADORAExit(); });
    AoSair(EdtNd, this, [this] { EdtNdExit(); });
}

// The group and the number stay open, since they are what EdtNdExit needs to decide on the next
// note.
void TFDataEntregaAWB::habilitaEntradaNd(bool habilita)
{
    Edt_Data_Entrega->setEnabled(habilita);
    Edt_Recebedor->setEnabled(habilita);
    ADICIONA->setEnabled(habilita);
}

// CbGrp keeps its group, so several notes of one company can be typed in a row.
void TFDataEntregaAWB::limpaEntradaNd()
{
    EdtNd->clear();
    Edt_Data_Entrega->clear();
    Edt_Recebedor->clear();
}

// Clears the fields alone; the waybill held by Liquidacao is not touched.
void TFDataEntregaAWB::limpaCabecalho()
{
    EDT_AWB->clear();
    EDT_TRANSPORTADORA->clear();
    DataEntrega->clear();
    edtRecebedor->clear();
    Rel_RCC->setEnabled(false);
}

void TFDataEntregaAWB::mostraLista()
{
    // Rows follow the order of Nds one to one, because ExcluirClick uses the row number as the
    // index into that list.
    DBGrid2->setRowCount(int(Liquidacao->Nds.size()));
    int linha = 0;
    for (const NdEntregaDireta& nd : Liquidacao->Nds) {
        const QStringList celulas = {QString::number(nd.grupo), QString::number(nd.numero),
                                     nd.dataEntrega.isValid() ? nd.dataEntrega.toString(kFormatoRetirada) : QString(), nd.recebedor};
        for (int coluna = 0; coluna < celulas.size(); ++coluna)
            DBGrid2->setItem(linha, coluna, new QTableWidgetItem(celulas[coluna]));
        ++linha;
    }
    // With no current row ExcluirClick would do nothing, so the first one is selected.
    if (!Liquidacao->Nds.empty() && DBGrid2->currentRow() < 0)
        DBGrid2->selectRow(0);
    const bool temLinhas = !Liquidacao->Nds.empty();
    Excluir->setEnabled(temLinhas);
    BtnAtualizaND->setEnabled(temLinhas);
}

void TFDataEntregaAWB::SB_PesqTranspClick()
{
    korv::ui::BusyCursor ampulheta;
    AbrePesquisa(QStringLiteral("TFPesqSimplesTransportadora"));
    // Filling the field does not load the waybill; that waits for the clerk to leave it.
    EDT_TRANSPORTADORA->setText(RetornoPesquisa1.trimmed());
}

void TFDataEntregaAWB::EDT_TRANSPORTADORAExit()
{
    // Filled by Carrega with an earlier liquidation, if there was one; a valid retirada is the
    // sign of it.
    TLiquidacaoAWB::Liquidado anterior;
    switch (Liquidacao->Carrega(EDT_AWB->text(), EDT_TRANSPORTADORA->text(), &anterior)) {
    case TLiquidacaoAWB::Carga::Incompleta:
        // A missing AWB or carrier is no error here: the clerk may still be typing, so the screen
        // stays as it is.
        return;
    case TLiquidacaoAWB::Carga::TransportadoraInexistente:
        // The AWB number is kept, as the carrier is what has to be typed again.
        EDT_TRANSPORTADORA->clear();
        EDT_TRANSPORTADORA->setFocus();
        Rel_RCC->setEnabled(false);
        break;
    case TLiquidacaoAWB::Carga::AwbInexistente:
        EDT_AWB->clear();
        EDT_TRANSPORTADORA->clear();
        edtRecebedor->clear();
        EDT_AWB->setFocus();
        Rel_RCC->setEnabled(false);
        break;
    case TLiquidacaoAWB::Carga::Carregado:
        // Without an earlier liquidation the date and receiver already typed are left alone.
        if (anterior.retirada.isValid()) {
            DataEntrega->setText(anterior.retirada.toString(kFormatoRetirada));
            edtRecebedor->setText(anterior.usuario);
        }
        if (!Liquidacao->Nds.empty())
            limpaEntradaNd();
        Rel_RCC->setEnabled(true);
        break;
    }
    // Reached after a failed load too, so that the grid and its buttons match whatever Nds holds
    // by then.
    mostraLista();
}

void TFDataEntregaAWB::EdtNdExit()
{
    if (!Liquidacao->Carregado())
        return;
    const bool pertence = Liquidacao->NdPertence(CbGrp->currentText(), EdtNd->text());
    // A note that does not belong closes the fields again, which also covers a number changed
    // after an accepted one.
    habilitaEntradaNd(pertence);
    if (pertence)
        Edt_Data_Entrega->setFocus();
}

void TFDataEntregaAWB::ADICIONAClick()
{
    // Date and receiver are local variables written back to the fields before the result is
    // tested, so a refused note shows the values the call left in them. An invalid date is not
    // written, which leaves the typed text for correction.
    QDateTime data = momentoDigitado(Edt_Data_Entrega);
    QString recebedor = Edt_Recebedor->text().trimmed();
    const bool adicionou = Liquidacao->AdicionaNd(CbGrp->currentText(), EdtNd->text().toInt(), data, recebedor);
    if (data.isValid())
        Edt_Data_Entrega->setText(data.toString(kFormatoRetirada));
    Edt_Recebedor->setText(recebedor);
    if (!adicionou)
        return;
    limpaEntradaNd();
    // The next note has to pass EdtNdExit before it can be added.
    habilitaEntradaNd(false);
    mostraLista();
}

void TFDataEntregaAWB::ExcluirClick()
{
    const int linha = DBGrid2->currentRow();
    // With no current row the index is -1, which the cast to size_t would turn into a huge
    // position.
    if (linha < 0)
        return;
    Liquidacao->RemoveNd(std::size_t(linha));
    mostraLista();
}

void TFDataEntregaAWB::BtnAtualizaNDClick()
{
    if (Liquidacao->Nds.empty())
        return;
    // A note typed but not yet added is dropped here; the update works from Liquidacao, not from
    // these fields.
    limpaEntradaNd();
    Liquidacao->AtualizaNds();
}

void TFDataEntregaAWB::ExecutarClick()
{
    if (!momentoDigitado(DataEntrega).isValid() || EDT_AWB->text().trimmed().isEmpty() ||
        EDT_TRANSPORTADORA->text().trimmed().isEmpty()) {
        // The call gets an empty date and receiver even if one of them was typed, and its result
        // is not used; the clerk goes back to the AWB field.
        Liquidacao->Liquida({}, {});
        EDT_AWB->setFocus();
        return;
    }
    // The waybill typed is the one liquidated, loaded again if the clerk changed it.
    if (Liquidacao->Awb() != EDT_AWB->text().trimmed() ||
        Liquidacao->Transportadora() != EDT_TRANSPORTADORA->text().trimmed().toUpper()) {
        // Carrega is called without the third argument, so an earlier liquidation does not replace
        // the date and receiver the clerk has just typed. The carrier is compared in upper case,
        // so case alone does not force a reload.
        if (Liquidacao->Carrega(EDT_AWB->text(), EDT_TRANSPORTADORA->text()) != TLiquidacaoAWB::Carga::Carregado) {
            limpaCabecalho();
            return;
        }
    }
    // On refusal the header keeps its contents, so the clerk can correct them and try again.
    if (!Liquidacao->Liquida(momentoDigitado(DataEntrega), edtRecebedor->text()))
        return;
    limpaCabecalho();
    EDT_AWB->setFocus();
    mostraLista();
}

void TFDataEntregaAWB::Rel_RCCClick()
{
    // Prints the waybill typed in the header, which may differ from the loaded one if the clerk
    // has edited it since.
    if (!EDT_AWB->text().trimmed().isEmpty() && !EDT_TRANSPORTADORA->text().trimmed().isEmpty())
        AbreDocumento(this, QStringLiteral("A"), EDT_TRANSPORTADORA->text().trimmed(), EDT_AWB->text().trimmed());
}

void TFDataEntregaAWB::SairClick()
{
    // Closing a child widget would leave the host's tab behind, so the host is told instead and
    // removes both.
    if (m_embutida) {
        emit SaidaPedida();
        return;
    }
    close();
}

bool TFDataEntregaAWB::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == DataEntrega && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Either key empties the whole date in one stroke. Returning true stops the event, so
        // Backspace does not also delete a character and Escape does not reach the form.
        if (tecla == Qt::Key_Escape || tecla == Qt::Key_Backspace) {
            DataEntrega->clear();
            return true;
        }
    }
    return korv::ui::Form::eventFilter(objeto, evento);
}
