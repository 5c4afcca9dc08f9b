/*
 * Lets the clerk record the flight data an airline gave for a waybill. The form itself moves text
 * between the edits and m_confirmacao, which checks the key, loads and saves; the waybill's own
 * figures appear through DS_Awb, bound to a dataset inside that object. Leaving the carrier field
 * checks the key, the search button fills the edits, and a successful update empties them for the
 * next waybill. A second tab hosts another form, created by its class name and reached only
 * through Qt's run-time calls.
 */
#include "airwaybills/tela/UCadConfirmaVoo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/FormRegistry.h"

namespace {

const QString kMascaraData = QStringLiteral("!99/99/0000 00:00;1;_");

// The dark red just marks a field as required for the reader; nothing is enforced here.
QLabel* rotulo(const QString& texto, QWidget* pai, bool obrigatorio = false)
{
    auto* r = new QLabel(texto, pai);
    if (obrigatorio)
        r->setStyleSheet(QStringLiteral("color: #8b0000;"));
    return r;
}

// A tamanho of 0 leaves QLineEdit's own limit in place, as for Edt_Vol and Edt_Voo.
QLineEdit* edita(QWidget* pai, const char* nome, int tamanho, bool maiusculas)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(QLatin1String(nome));
    if (tamanho > 0)
        edit->setMaxLength(tamanho);
    if (maiusculas)
        MaiusculasAoDigitar(edit);
    return edit;
}

}  // namespace

TFCadConfirmaVoo::TFCadConfirmaVoo(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FCadConfirmaVoo"));
    setWindowTitle(QStringLiteral("Confirmação de Vôo"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Closed by its own "Sair" (or the embedded screen's), never by the window's close button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    // Must exist before DS_Awb, which points at a dataset inside it, and DS_Awb before
    // montaAbaConfirmacao, which binds the read-only fields to it.
    m_confirmacao = std::make_unique<TConfirmacaoVooAWB>(FDMDataBase->ADODatabase);
    // Lets the object show its messages over this window without knowing the form.
    m_confirmacao->mensagem = [this](const QString& texto, int icone) { MensagemSistema(this, texto, icone); };
    DS_Awb = new korv::ui::DataSource(&m_confirmacao->Qry_Awb, this);
    auto* layout = new QVBoxLayout(this);
    pgPrincipal = new QTabWidget(this);
    pgPrincipal->setObjectName(QStringLiteral("pgPrincipal"));
    tabConfirmaVoo = montaAbaConfirmacao();
    tabLiquidaEntrega = new QWidget(pgPrincipal);
    tabLiquidaEntrega->setObjectName(QStringLiteral("tabLiquidaEntrega"));
    pgPrincipal->addTab(tabConfirmaVoo, QStringLiteral("Confirmação de Vôo"));
    pgPrincipal->addTab(tabLiquidaEntrega, QStringLiteral("Liquidação de Entrega"));
    layout->addWidget(pgPrincipal);
    embuteLiquidacao();
    resize(760, 560);
}

TFCadConfirmaVoo::~TFCadConfirmaVoo()
{
    // DS_Awb is a child object, so Qt destroys it after this class's members, when m_confirmacao
    // and its Qry_Awb are already gone. Detaching it here keeps it from pointing at a destroyed
    // dataset.
    DS_Awb->setDataset(nullptr);
}

QWidget* TFCadConfirmaVoo::montaAbaConfirmacao()
{
    auto* aba = new QWidget(pgPrincipal);
    aba->setObjectName(QStringLiteral("tabConfirmaVoo"));
    auto* layout = new QVBoxLayout(aba);
    ToolBar = new QToolBar(aba);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    Executar = new QPushButton(QStringLiteral("&Atualizar"), ToolBar);
    Executar->setObjectName(QStringLiteral("Executar"));
    Sair = new QPushButton(QStringLiteral("&Sair"), ToolBar);
    Sair->setObjectName(QStringLiteral("Sair"));
    ToolBar->addWidget(Executar);
    ToolBar->addWidget(Sair);
    layout->addWidget(ToolBar);
    AoClicar(Executar, this, [this] { ExecutarClick(); });
    AoClicar(Sair, this, [this] { SairClick(); });

    auto* chave = new QGridLayout;
    EDT_AWB = edita(aba, "EDT_AWB", 20, false);
    EDT_TRANSPORTADORA = edita(aba, "EDT_TRANSPORTADORA", 3, true);
    SB_PesqTransp = new QPushButton(QStringLiteral("..."), aba);
    SB_PesqTransp->setObjectName(QStringLiteral("SB_PesqTransp"));
    SB_PesqTransp->setMaximumWidth(28);
    BitBtn1 = new QPushButton(QStringLiteral("Pesquisar"), aba);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    AoClicar(SB_PesqTransp, this, [this] { SB_PesqTranspClick(); });
    AoClicar(BitBtn1, this, [this] { BitBtn1Click(); });
    AoSair(EDT_TRANSPORTADORA, this, [this] { EDT_TRANSPORTADORAExit(); });
    chave->addWidget(rotulo(QStringLiteral("AWB"), aba, true), 0, 0);
    chave->addWidget(EDT_AWB, 1, 0);
    chave->addWidget(rotulo(QStringLiteral("Transp."), aba, true), 0, 1);
    chave->addWidget(EDT_TRANSPORTADORA, 1, 1);
    chave->addWidget(SB_PesqTransp, 1, 2);
    chave->addWidget(BitBtn1, 1, 3);
    // Puts the caption in row 2 and the field in row 3 of the given grid column. Column 2 is
    // skipped below because it holds the narrow "..." button of the key row.
    auto exibe = [&](const char* nome, const char* coluna, const QString& legenda, int posicao) {
        auto* edit = new korv::ui::DBEdit(aba);
        edit->setObjectName(QLatin1String(nome));
        edit->bind(DS_Awb, QLatin1String(coluna));
        edit->setReadOnly(true);
        chave->addWidget(rotulo(legenda, aba), 2, posicao);
        chave->addWidget(edit, 3, posicao);
        return edit;
    };
    DbEdt_Origem = exibe("DbEdt_Origem", "sig_origem", QStringLiteral("Origem"), 0);
    DBEdt_Destino = exibe("DBEdt_Destino", "sig_destino", QStringLiteral("Destino"), 1);
    DBEdt_Volume = exibe("DBEdt_Volume", "qtdevolumes", QStringLiteral("Volume"), 3);
    DBEdt_PesoReal = exibe("DBEdt_PesoReal", "peso_real", QStringLiteral("Peso Real"), 4);
    DBEdt_PesoTaxado = exibe("DBEdt_PesoTaxado", "peso_taxado", QStringLiteral("Taxado"), 5);
    layout->addLayout(chave);

    auto* quadro = new QGroupBox(QStringLiteral(" Dados Fornecidos pela Companhia Aérea "), aba);
    auto* grade = new QGridLayout(quadro);
    // These edits are not bound to a dataset: BitBtn1Click fills them, and ExecutarClick hands
    // their text over to be saved.
    Edt_Vol = edita(quadro, "Edt_Vol", 0, false);
    Edt_Voo = edita(quadro, "Edt_Voo", 0, false);
    Edt_Via = edita(quadro, "Edt_Via", 3, true);
    Edt_Destino = edita(quadro, "Edt_Destino", 3, true);
    Edt_Partida = new korv::ui::MaskEdit(kMascaraData, quadro);
    Edt_Partida->setObjectName(QStringLiteral("Edt_Partida"));
    Edt_Chegada = new korv::ui::MaskEdit(kMascaraData, quadro);
    Edt_Chegada->setObjectName(QStringLiteral("Edt_Chegada"));
    // Lets eventFilter see the keys before the date edits do. The casts give the list a single
    // element type.
    for (QLineEdit* data : {static_cast<QLineEdit*>(Edt_Partida), static_cast<QLineEdit*>(Edt_Chegada)})
        data->installEventFilter(this);
    Edt_Obs = new QPlainTextEdit(quadro);
    Edt_Obs->setObjectName(QStringLiteral("Edt_Obs"));
    Edt_Obs->setMaximumHeight(70);
    // QPlainTextEdit has no maximum length, so the excess is cut after each change: 205 characters
    // become the first 200. Setting the text fires this handler again, but 200 is not above 200,
    // so it stops there.
    connect(Edt_Obs, &QPlainTextEdit::textChanged, this, [this] {
        const QString texto = Edt_Obs->toPlainText();
        if (texto.size() > 200)
            Edt_Obs->setPlainText(texto.left(200));
    });
    grade->addWidget(rotulo(QStringLiteral("Vol. Emb."), quadro, true), 0, 0);
    grade->addWidget(Edt_Vol, 1, 0);
    grade->addWidget(rotulo(QStringLiteral("Vôo"), quadro, true), 0, 1);
    grade->addWidget(Edt_Voo, 1, 1);
    grade->addWidget(rotulo(QStringLiteral("Via"), quadro), 0, 2);
    grade->addWidget(Edt_Via, 1, 2);
    grade->addWidget(rotulo(QStringLiteral("Previsão Partida"), quadro, true), 0, 3);
    grade->addWidget(Edt_Partida, 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Previsão Chegada"), quadro, true), 0, 4);
    grade->addWidget(Edt_Chegada, 1, 4);
    grade->addWidget(rotulo(QStringLiteral("Via Destino"), quadro), 0, 5);
    grade->addWidget(Edt_Destino, 1, 5);
    grade->addWidget(rotulo(QStringLiteral("Observação"), quadro), 2, 0);
    grade->addWidget(Edt_Obs, 3, 0, 1, 6);
    layout->addWidget(quadro);
    layout->addStretch();
    return aba;
}

// The delivery form is created from its registered name, which spares this unit its header. If the
// name is not registered, the tab shows the registry's message and the rest of the form works as
// usual.
void TFCadConfirmaVoo::embuteLiquidacao()
{
    const QString classe = QStringLiteral("TFDataEntregaAWB");
    QWidget* liquidacao = korv::ui::FormRegistry::contains(classe) ? korv::ui::FormRegistry::create(classe) : nullptr;
    auto* layout = new QVBoxLayout(tabLiquidaEntrega);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!liquidacao) {
        layout->addWidget(new QLabel(korv::ui::FormRegistry::unavailableMessage(classe), tabLiquidaEntrega));
        return;
    }
    FDataEntregaAWB = liquidacao;
    // The host tab owns the embedded form; closing it must not delete it while this form still
    // holds its pointer.
    liquidacao->setAttribute(Qt::WA_DeleteOnClose, false);
    // Called by name because only a QWidget pointer is known here. The name and argument type are
    // matched at run time, so a rename in the other class would not be caught when compiling.
    QMetaObject::invokeMethod(liquidacao, "EmbuteEm", Q_ARG(QWidget*, tabLiquidaEntrega));
    // Matched by text at run time too. The embedded form's request to leave closes this whole
    // window.
    connect(liquidacao, SIGNAL(SaidaPedida()), this, SLOT(close()));
    layout->addWidget(liquidacao);
}

void TFCadConfirmaVoo::showEvent(QShowEvent* evento)
{
    korv::ui::Form::showEvent(evento);
    CarregaImagensFormulario(this);
}

// A Backspace anywhere in a date empties the whole date.
bool TFCadConfirmaVoo::eventFilter(QObject* objeto, QEvent* evento)
{
    // The event type is tested first because the cast to QKeyEvent holds only for key events.
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Backspace &&
        (objeto == Edt_Partida || objeto == Edt_Chegada)) {
        static_cast<korv::ui::MaskEdit*>(objeto)->setValue(QString());
        // Consumes the key, so the mask edit does not also handle it as an ordinary Backspace.
        return true;
    }
    return korv::ui::Form::eventFilter(objeto, evento);
}

void TFCadConfirmaVoo::SB_PesqTranspClick()
{
    CursorEspera espera;
    // The answer replaces the carrier typed before; espera lives until the method returns, so it
    // spans the whole search.
    EDT_TRANSPORTADORA->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesTransportadora")));
}

// Checks in two stages. A refused carrier clears just that field and returns, so the pair is not
// checked with it; a refused pair clears both fields and sends the clerk back to the waybill
// number.
void TFCadConfirmaVoo::EDT_TRANSPORTADORAExit()
{
    if (!m_confirmacao->ConfereTransportadora(EDT_TRANSPORTADORA->text())) {
        EDT_TRANSPORTADORA->clear();
        EDT_TRANSPORTADORA->setFocus();
        return;
    }
    if (!m_confirmacao->ConfereAWB(EDT_AWB->text(), EDT_TRANSPORTADORA->text())) {
        EDT_AWB->clear();
        EDT_TRANSPORTADORA->clear();
        EDT_AWB->setFocus();
    }
}

// Leaves the key and Edt_Destino to the callers: BitBtn1Click overwrites Edt_Destino, while
// ExecutarClick clears it together with the key.
void TFCadConfirmaVoo::limpaDadosVoo()
{
    for (QLineEdit* edit : {Edt_Vol, Edt_Voo, Edt_Via})
        edit->clear();
    Edt_Partida->setValue(QString());
    Edt_Chegada->setValue(QString());
    Edt_Obs->clear();
}

void TFCadConfirmaVoo::BitBtn1Click()
{
    // Has to come before the loading: the dates and the note are filled only when there is
    // something to show, and the note is appended, so the previous waybill's data would otherwise
    // remain.
    limpaDadosVoo();
    const DadosVooAWB dados = m_confirmacao->Carrega(EDT_AWB->text(), EDT_TRANSPORTADORA->text());
    Edt_Vol->setText(dados.volumes);
    Edt_Voo->setText(dados.voo);
    Edt_Via->setText(dados.via);
    Edt_Destino->setText(dados.viaDestino);
    // The departure decides for both dates: without it the arrival stays blank too, even if one
    // was returned.
    if (!dados.partida.isEmpty()) {
        Edt_Partida->setValue(dados.partida);
        Edt_Chegada->setValue(dados.chegada);
    }
    if (!dados.observacao.isEmpty())
        Edt_Obs->appendPlainText(dados.observacao);
}

void TFCadConfirmaVoo::ExecutarClick()
{
    // Filled by position, all from strings, so two values swapped here would still compile. The
    // order is volumes, flight, via, departure, arrival, note, via destination.
    const DadosVooAWB dados{Edt_Vol->text(), Edt_Voo->text(), Edt_Via->text(), Edt_Partida->text(),
                            Edt_Chegada->text(), Edt_Obs->toPlainText(), Edt_Destino->text()};
    if (!m_confirmacao->Grava(EDT_AWB->text(), EDT_TRANSPORTADORA->text(), dados)) {
        // The dates are asked isBlank because a masked field's text can hold the separators with
        // nothing typed. Whatever the reason for a refusal, the entries stay for correction; the
        // focus moves only when the flight or a date is missing.
        if (dados.voo.trimmed().isEmpty() || Edt_Partida->isBlank() || Edt_Chegada->isBlank())
            EDT_AWB->setFocus();
        return;
    }
    // Reached only after a successful save; clearing the key as well leaves the form ready for the
    // next waybill.
    for (QLineEdit* edit : {EDT_AWB, EDT_TRANSPORTADORA, Edt_Destino})
        edit->clear();
    limpaDadosVoo();
    EDT_AWB->setFocus();
}

void TFCadConfirmaVoo::SairClick()
{
    // With WA_DeleteOnClose set, closing also destroys the form. Qt defers that deletion to the
    // event loop, so this click handler can still return normally.
    close();
}
