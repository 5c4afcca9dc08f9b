// The waybill screen's print panel: the print group (labels, range, printer settings, form,
// preview) and the road manifest's group (driver, vehicle, route, freights, toll, MDF-e) inside
// the panel Panel_Gravar, the two buttons that open it and the print command they lead to.
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UWeb.h"
#include "airwaybills/modelo/UMDFeAWB.h"
#include "airwaybills/modelo/UMotoristaAWB.h"
#include "airwaybills/modelo/URelacaoCargasAWB.h"
#include "airwaybills/tela/UAbaAlteracoesAWB.h"
#include "airwaybills/tela/UCadAWB.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"

namespace {

// Shared by leConfiguracaoEtiquetas and gravaConfiguracaoEtiquetas, so that what closing the
// screen writes is what the next reading finds.
const QString kSecaoEtiquetas = QStringLiteral("ETIQUETAS");
// The label printer share of a workstation that has not chosen one.
const QString kPortaEtiquetasPadrao = QStringLiteral("Label");

// The origin whose waybills mail their cargo list to the destination agent (a branch setting).
QString origemRelacaoCargas()
{
    return LeIni(QStringLiteral("AWB"), QStringLiteral("ORIGEM_RELACAO_CARGAS"), QStringLiteral("SAO"));
}

// Runs an action when the control loses the focus.
class AoPerderFoco : public QObject {
public:
    // The filter is a child of the control it watches and is deleted with it, which is why callers
    // create it with new and keep no pointer.
    AoPerderFoco(QWidget* controle, std::function<void()> acao) : QObject(controle), m_acao(std::move(acao))
    {
        controle->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* evento) override
    {
        // The action runs before the control handles the event itself, and also when the whole
        // window loses activation, since Qt sends FocusOut then too. Returning false lets the
        // control go on with its normal handling.
        if (evento->type() == QEvent::FocusOut)
            m_acao();
        return false;
    }

private:
    std::function<void()> m_acao;
};

// The validator restrains typing only; setText and clear from code bypass it. Empty text stays
// acceptable, and that is what CbSelecaoClick leaves when no range is chosen.
QLineEdit* soDigitos(QWidget* pai, const QString& nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setMaximumWidth(70);
    // Only the digits 0 to 9 are typed (control characters too are discarded); deleting and
    // overwriting a selection still edit.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

korv::ui::DBEdit* campo(QWidget* pai, korv::ui::DataSource* ds, const QString& nome, const char* coluna)
{
    auto* edit = new korv::ui::DBEdit(pai);
    edit->setObjectName(nome);
    edit->bind(ds, QLatin1String(coluna));
    return edit;
}

QLineEdit* leitura(QWidget* pai, const QString& nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setReadOnly(true);
    return edit;
}

QPushButton* botaoPesquisa(QWidget* pai, const QString& nome)
{
    auto* b = new QPushButton(QStringLiteral("..."), pai);
    b->setObjectName(nome);
    b->setMaximumWidth(28);
    return b;
}

}  // namespace

// --- Layout -------------------------------------------------------------------------------------------

QGroupBox* TFCadAWB::montaGrupoImpressao(QWidget* pai)
{
    // Builds three rows (what to print, printer settings, preview and print command) with the
    // manifest's group below them. The group starts hidden; abrePainelImpressao shows it and
    // SpeedButton1Click hides it again.
    auto* grupo = new QGroupBox(pai);
    grupo->setObjectName(QStringLiteral("GbImpressao"));
    auto* layout = new QVBoxLayout(grupo);
    auto* linha1 = new QHBoxLayout;
    CbAwb = new QCheckBox(QStringLiteral("&AWB"), grupo);
    CbAwb->setObjectName(QStringLiteral("CbAwb"));
    CbAwb->setChecked(true);
    CbEtiqueta = new QCheckBox(QStringLiteral("&Etiquetas"), grupo);
    CbEtiqueta->setObjectName(QStringLiteral("CbEtiqueta"));
    CbEtiqueta->setChecked(true);
    CbSelecao = new QCheckBox(QStringLiteral("&Seleção"), grupo);
    CbSelecao->setObjectName(QStringLiteral("CbSelecao"));
    LblDe = new QLabel(QStringLiteral("&De  "), grupo);
    EdtNrIni = soDigitos(grupo, QStringLiteral("EdtNrIni"));
    LblDe->setBuddy(EdtNrIni);
    Lblate = new QLabel(QStringLiteral("&até"), grupo);
    EdtNrFim = soDigitos(grupo, QStringLiteral("EdtNrFim"));
    Lblate->setBuddy(EdtNrFim);
    for (QWidget* w : std::initializer_list<QWidget*>{CbAwb, CbEtiqueta, CbSelecao, LblDe, EdtNrIni, Lblate, EdtNrFim})
        linha1->addWidget(w);
    chkbxWZT = new QCheckBox(QStringLiteral("WZT"), grupo);
    chkbxWZT->setObjectName(QStringLiteral("chkbxWZT"));
    linha1->addWidget(chkbxWZT);
    SpeedButton1 = new QPushButton(QStringLiteral("X"), grupo);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setMaximumWidth(28);
    linha1->addStretch();
    linha1->addWidget(SpeedButton1);
    layout->addLayout(linha1);

    auto* linha2 = new QHBoxLayout;
    RgConfig = new QGroupBox(grupo);
    RgConfig->setObjectName(QStringLiteral("RgConfig"));
    auto* radios = new QHBoxLayout(RgConfig);
    // The captions double as stored values: gravaConfiguracaoEtiquetas writes the checked button's
    // text and leConfiguracaoEtiquetas compares against it, so a changed caption no longer matches
    // settings already saved. Sharing RgConfig as parent makes the two buttons exclude each other.
    RbRabbit = new QRadioButton(QStringLiteral("Rabbit"), RgConfig);
    RbRabbit->setObjectName(QStringLiteral("RbRabbit"));
    RbZebra = new QRadioButton(QStringLiteral("Zebra"), RgConfig);
    RbZebra->setObjectName(QStringLiteral("RbZebra"));
    radios->addWidget(RbRabbit);
    radios->addWidget(RbZebra);
    linha2->addWidget(RgConfig);
    linha2->addWidget(new QLabel(QStringLiteral("Imprimir em:"), grupo));
    EdtPorta = new QLineEdit(grupo);
    EdtPorta->setObjectName(QStringLiteral("EdtPorta"));
    EdtPorta->setMinimumWidth(220);
    linha2->addWidget(EdtPorta, 1);
    LblAltura = new QLabel(QStringLiteral("Alt.Etiqueta"), grupo);
    LblAltura->setObjectName(QStringLiteral("LblAltura"));
    // The 100 holds while no printer choice is stored; otherwise leConfiguracaoEtiquetas replaces
    // it.
    EdtAltura = new QLineEdit(QStringLiteral("100"), grupo);
    EdtAltura->setObjectName(QStringLiteral("EdtAltura"));
    EdtAltura->setMaximumWidth(60);
    // The offset keeps its place while hidden, so that showing it does not squeeze the port.
    for (QWidget* w : std::initializer_list<QWidget*>{LblAltura, EdtAltura}) {
        QSizePolicy politica = w->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        w->setSizePolicy(politica);
        linha2->addWidget(w);
    }
    layout->addLayout(linha2);

    auto* linha3 = new QHBoxLayout;
    cbView = new QCheckBox(QStringLiteral("Visualizar Impressão"), grupo);
    cbView->setObjectName(QStringLiteral("cbView"));
    linha3->addWidget(cbView);
    linha3->addStretch();
    Imprimir1 = new QPushButton(QStringLiteral("Imprimir"), grupo);
    Imprimir1->setObjectName(QStringLiteral("Imprimir1"));
    linha3->addWidget(Imprimir1);
    layout->addLayout(linha3);
    // Nested in the print group, so the same print button, preview box and printer settings serve
    // both modes.
    gbManifesto = montaGrupoManifesto(grupo);
    layout->addWidget(gbManifesto);
    grupo->hide();
    return grupo;
}

QGroupBox* TFCadAWB::montaGrupoManifesto(QWidget* pai)
{
    auto* grupo = new QGroupBox(QStringLiteral("Manifesto"), pai);
    grupo->setObjectName(QStringLiteral("gbManifesto"));
    auto* g = new QGridLayout(grupo);
    // The bound fields are read back through AWB->Campo by the exit handlers. The driver's name
    // and the two insurance boxes are unbound and read-only; Edt_CpfmotoristaExit fills them.
    Edt_Cpfmotorista = campo(grupo, DS_Awb, QStringLiteral("Edt_Cpfmotorista"), "CPF_MOTORISTA");
    btnPesqMot = botaoPesquisa(grupo, QStringLiteral("btnPesqMot"));
    EdtMotorista = leitura(grupo, QStringLiteral("EdtMotorista"));
    EdtPlaca = campo(grupo, DS_Awb, QStringLiteral("EdtPlaca"), "PLACA_VEICULO");
    btnPesqPlaca = botaoPesquisa(grupo, QStringLiteral("btnPesqPlaca"));
    DBEdtRota = campo(grupo, DS_Awb, QStringLiteral("DBEdtRota"), "ID_ROTA");
    // Read-only, so on this panel the route changes only through SB_Pesq_RotaClick.
    DBEdtRota->setReadOnly(true);
    SB_Pesq_Rota = botaoPesquisa(grupo, QStringLiteral("SB_Pesq_Rota"));
    EdtFrete = campo(grupo, DS_Awb, QStringLiteral("EdtFrete"), "VL_FRETE_ORIGEM");
    EdtEscolta = campo(grupo, DS_Awb, QStringLiteral("EdtEscolta"), "VL_FRETE_DESTINO");
    DBEdit37 = campo(grupo, DS_Awb, QStringLiteral("DBEdit37"), "CM_PEDAGIO");
    DBEdit38 = campo(grupo, DS_Awb, QStringLiteral("DBEdit38"), "VL_PEDAGIO");
    EdtLiberacaoSeguro = leitura(grupo, QStringLiteral("EdtLiberacaoSeguro"));
    EdtValidadeSeguro = leitura(grupo, QStringLiteral("EdtValidadeSeguro"));
    ckMDFe = new QCheckBox(QStringLiteral("MDF-e"), grupo);
    ckMDFe->setObjectName(QStringLiteral("ckMDFe"));
    int linha = 0;
    // Places a label, its control and an optional button side by side on the current row, which it
    // sees by reference through linha. Starting at column 0 it fills 0 to 2; starting at 3, the
    // label goes to 3, the control to 4 and the button to 5.
    const auto par = [&](const QString& rotulo, QWidget* controle, QWidget* botao, int coluna) {
        g->addWidget(new QLabel(rotulo, grupo), linha, coluna);
        g->addWidget(controle, linha, coluna + 1);
        if (botao)
            g->addWidget(botao, linha, coluna + 2);
    };
    par(QStringLiteral("[ CPF Motorista ]"), Edt_Cpfmotorista, btnPesqMot, 0);
    par(QStringLiteral("Nome do Motorista"), EdtMotorista, nullptr, 3);
    ++linha;
    par(QStringLiteral("Placa Veículo"), EdtPlaca, btnPesqPlaca, 0);
    par(QStringLiteral("Rota"), DBEdtRota, SB_Pesq_Rota, 3);
    ++linha;
    par(QStringLiteral("Num. Liberação"), EdtLiberacaoSeguro, nullptr, 0);
    par(QStringLiteral("Validade da Consulta"), EdtValidadeSeguro, nullptr, 3);
    ++linha;
    par(QStringLiteral("Frete Origem"), EdtFrete, nullptr, 0);
    par(QStringLiteral("Frete Destino"), EdtEscolta, nullptr, 3);
    ++linha;
    par(QStringLiteral("Nr. do Cartão / Vale Pedágio"), DBEdit37, nullptr, 0);
    par(QStringLiteral("Vl.Pedágio"), DBEdit38, nullptr, 3);
    // linha is still 4 here, so the box shares the toll's row, in column 6, just past the
    // right-hand block's columns 3 to 5.
    g->addWidget(ckMDFe, linha, 6);
    // Disabled until abrePainelImpressao opens the panel in manifest mode.
    grupo->setEnabled(false);
    return grupo;
}

void TFCadAWB::ligaImpressao()
{
    // clicked comes from the user's action and not from setChecked, so code that changes one of
    // these boxes has to call the matching handler itself. This method needs the controls built
    // and m_impressao created beforehand.
    connect(CbEtiqueta, &QCheckBox::clicked, this, [this] { CbEtiquetaClick(); });
    connect(CbSelecao, &QCheckBox::clicked, this, [this] { CbSelecaoClick(); });
    new AoPerderFoco(CbSelecao, [this] { CbSelecaoExit(); });
    connect(chkbxWZT, &QCheckBox::clicked, this, [this] { chkbxWZTClick(); });
    for (QRadioButton* r : {RbRabbit, RbZebra})
        connect(r, &QRadioButton::clicked, this, [this] { RgConfigClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { executa([this] { SpeedButton1Click(); }); });
    connect(Imprimir1, &QPushButton::clicked, this, [this] { executa([this] { Imprimir1Click(); }); });
    connect(btnPesqMot, &QPushButton::clicked, this, [this] { executa([this] { btnPesqMotClick(); }); });
    connect(btnPesqPlaca, &QPushButton::clicked, this, [this] { executa([this] { btnPesqPlacaClick(); }); });
    connect(SB_Pesq_Rota, &QPushButton::clicked, this, [this] { executa([this] { SB_Pesq_RotaClick(); }); });
    AoSair(Edt_Cpfmotorista, this, [this] { Edt_CpfmotoristaExit(); });
    AoSair(EdtPlaca, this, [this] { EdtPlacaExit(); });

    // From here on the print model receives its way out to the screen: it asks for focus, cursor,
    // printing, downloads and messages through these functions and needs no widget of its own for
    // them.
    TelaImpressaoAWB& tela = m_impressao->Tela;
    tela.pasta = PastaSistema();
    tela.foco = [this](FocoImpressaoAWB foco) {
        QLineEdit* edit = foco == FocoImpressaoAWB::NrIni ? EdtNrIni : EdtNrFim;
        // A hidden screen or a disabled box takes no focus, so a request made while other code
        // drives the screen unseen has no effect.
        if (isVisible() && edit->isEnabled()) {
            edit->setFocus();
            edit->selectAll();
        }
    };
    tela.fechaPainel = [this] { SpeedButton1Click(); };
    // Qt stacks override cursors, so each call with true must be matched by one with false, or the
    // wait cursor stays on the whole application.
    tela.cursorEspera = [](bool espera) {
        if (espera)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    tela.escrevePorta = [](const QString& porta, const QByteArray& bytes) { return EscrevePorta(porta, bytes); };
    tela.baixaRelatorio = [](const QString& arquivo) { return BaixaRelatorio(arquivo); };
    // Loads a fresh definition for each request and sets formulas, parameters and orientation on
    // it before running it. Downloading is a separate function, baixaRelatorio, so the file named
    // in the request has to be in place by then.
    tela.imprimeRelatorio = [](const PedidoRelatorioAWB& pedido) {
        korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(pedido.arquivo));
        DefineFormulasCrystal(relatorio, pedido.formulas);
        for (const auto& [nome, valor] : pedido.parametros)
            relatorio.defineParametro(nome, valor);
        relatorio.definicao().orientacao = pedido.paisagem ? QPageLayout::Landscape : QPageLayout::Portrait;
        ExecutaCrystal(relatorio, pedido.visualizar ? SaidaRelatorio::Janela : SaidaRelatorio::Impressora,
                       pedido.dialogoImpressora, pedido.copias);
    };
    tela.minuta.baixaModelo = [](const QString& nome, const QString& destino, QString& erro) {
        // The parts are joined without adding a separator, so UrlBaseWeb has to end in a slash.
        return BaixaArquivo(UrlBaseWeb + QStringLiteral("SisRel45/") + nome, destino, &erro);
    };
    tela.minuta.abre = [](const QString& arquivo) { VisualizaDocumento(arquivo); };
    tela.minuta.mensagemErro = [this](const QString& texto) { MensagemSistema(this, texto, MB_ICONERROR); };
    tela.sessaoWeb = [] { return SessaoWebUsuario(); };
    tela.geraMDFe = [this] { GeraMDFeAWB(*AWB, DialogosMDFeTela(this)); };
    // Called through the member at that later moment, so TabAlteracoes need not exist yet when
    // this is assigned.
    tela.reabreCancelamento = [this] { TabAlteracoes->AtualizaLog(); };
}

// --- Label settings ----------------------------------------------------------------------------------

void TFCadAWB::leConfiguracaoEtiquetas()
{
    const QString impressora = LeIni(kSecaoEtiquetas, QStringLiteral("IMPRESSORA"));
    // An empty printer name means that no choice was stored: Rabbit and the default share apply,
    // and the height keeps its initial text.
    if (impressora.isEmpty()) {
        RbRabbit->setChecked(true);
        EdtPorta->setText(kPortaEtiquetasPadrao);
    } else {
        // A stored name equal to neither caption checks neither button. The port and the height
        // are still taken from the settings.
        RbRabbit->setChecked(impressora == RbRabbit->text());
        RbZebra->setChecked(impressora == RbZebra->text());
        EdtPorta->setText(LeIni(kSecaoEtiquetas, QStringLiteral("PORTA")));
        EdtAltura->setText(LeIni(kSecaoEtiquetas, QStringLiteral("ALTURA")));
    }
    // setChecked does not emit clicked, so the height's visibility is brought into line by hand.
    RgConfigClick();
}

void TFCadAWB::gravaConfiguracaoEtiquetas()
{
    const QString impressora = RbRabbit->isChecked() ? RbRabbit->text() : RbZebra->isChecked() ? RbZebra->text() : QString();
    // With neither printer checked nothing is written, not even an edited port.
    if (impressora.isEmpty())
        return;
    // The three keys are written one after another: a failure at the second leaves the first
    // stored and skips the third.
    try {
        GravaIni(kSecaoEtiquetas, QStringLiteral("IMPRESSORA"), impressora);
        GravaIni(kSecaoEtiquetas, QStringLiteral("PORTA"), EdtPorta->text());
        GravaIni(kSecaoEtiquetas, QStringLiteral("ALTURA"), EdtAltura->text());
    } catch (const std::exception&) {
        // A workstation whose settings cannot be written prints all the same.
    }
}

// The label settings are stored here and not when printing. They are written before the base class
// handles the event, and a write error derived from std::exception is swallowed, so it does not
// hold up closing.
void TFCadAWB::closeEvent(QCloseEvent* evento)
{
    gravaConfiguracaoEtiquetas();
    korv::ui::Form::closeEvent(evento);
}

// --- The panel ----------------------------------------------------------------------------------------

void TFCadAWB::MostraPainelGravar(bool visivel)
{
    // Each showing puts the panel back at its fixed place, so a caller that wants it elsewhere
    // moves it after this call, as abrePainelImpressao does. raise() keeps it above the sibling
    // widgets it overlaps.
    if (visivel) {
        Panel_Gravar->move(202, 132);
        Panel_Gravar->raise();
    }
    Panel_Gravar->setVisible(visivel);
    BotoesAWB();
}

void TFCadAWB::abrePainelImpressao(bool manifesto)
{
    // The panel is shared with the save prompt, whose label and buttons give way to the print
    // group. SpeedButton1Click does not bring them back.
    LblOpcao->hide();
    Button1->hide();
    Button2->hide();
    // This caption also carries the mode: Imprimir1Click recognises the manifest by the exact text
    // "&Manifesto", ampersand included. A change here has to be made there too.
    CbAwb->setText(manifesto ? QStringLiteral("&Manifesto") : QStringLiteral("AWB"));
    GbImpressao->show();
    gbManifesto->setVisible(manifesto);
    gbManifesto->setEnabled(manifesto);
    // The figures are minimums: in manifest mode a size hint of 380 by 300 becomes 420 by 335,
    // while one of 500 by 400 stays. The groups are shown or hidden first because a layout's hint
    // leaves hidden widgets out.
    Panel_Gravar->resize(Panel_Gravar->sizeHint().expandedTo(QSize(420, manifesto ? 335 : 133)));
    // Shown before the width check, since showing resets the position. A panel 420 wide at x 202
    // has its right edge at 621: in a window 600 wide it moves to x 180, and in one 400 wide to 0,
    // where the limit stops it from going negative.
    MostraPainelGravar(true);
    // A window narrower than the panel keeps it inside.
    if (Panel_Gravar->geometry().right() > width())
        Panel_Gravar->move(std::max(0, width() - Panel_Gravar->width()), Panel_Gravar->y());
    // The tabs stay locked while the panel is open; SpeedButton1Click unlocks them.
    PageControl1->setEnabled(false);
    // A range makes sense only for labels, so its box follows the labels box, and the call below
    // then enables or clears the two limits.
    CbSelecao->setEnabled(CbEtiqueta->isChecked());
    CbSelecaoClick();
}

void TFCadAWB::ImprimirClick()
{
    if (!AWB->Aberto())
        return;
    const QString status = AWB->Status();
    if (status == QLatin1String("C")) {
        MensagemSistema(this, QStringLiteral("Impossível Imprimir AWB Cancelado."), MB_ICONINFORMATION);
        return;
    }
    // The permission is asked for only when the status is "E"; other statuses except "C" go
    // straight on.
    if (status == QLatin1String("E") &&
        !VerificaAcessoMenu(QStringLiteral("Operacional"), QStringLiteral("Operação"), QStringLiteral("Lançamento AWB"),
                            QStringLiteral("Imprime AWB entregue"))) {
        MensagemSistema(this, QStringLiteral("Impossível Imprimir AWB Entregue."), MB_ICONINFORMATION);
        return;
    }
    // Called each time the panel is about to open, whether or not the user goes on to print.
    EnviaRelacaoCargasAgente(*AWB);
    abrePainelImpressao(false);
}

void TFCadAWB::ManifestoClick()
{
    if (!AWB->Aberto())
        return;
    const QString status = AWB->Status();
    if (status == QLatin1String("C")) {
        MensagemSistema(this, QStringLiteral("Impossível Imprimir AWB Cancelado."), MB_ICONINFORMATION);
        return;
    }
    // A delivered waybill, or one from another origin, opens the manifest without this mailing.
    // Unlike ImprimirClick, delivery needs no special permission here.
    if (status != QLatin1String("E") && AWB->Campo("SIG_ORIGEM") == origemRelacaoCargas())
        EnviaRelacaoCargasAgente(*AWB);
    abrePainelImpressao(true);
    // The manifest's fields are typed on the waybill itself; the print command stores them.
    AWB->Acao = QStringLiteral("A");
    AWB->Qry_Awb->edit();
    // Run by hand to fill in the driver already on the waybill. It comes after edit() because the
    // plate suggestion and the expired insurance warning depend on the waybill being in edition.
    Edt_CpfmotoristaExit();
}

void TFCadAWB::SpeedButton1Click()
{
    // Closes the panel only: the edition that ManifestoClick began on the waybill is neither
    // stored nor cancelled here.
    MostraPainelGravar(false);
    GbImpressao->hide();
    PageControl1->setEnabled(true);
}

void TFCadAWB::Imprimir1Click()
{
    // Copies the controls into the model's panel record, then hands over to the model's own
    // Imprimir1Click, which can call back through the functions set in ligaImpressao. A new
    // control on the panel has to be copied here to reach the model.
    PainelImpressaoAWB& p = m_impressao->Painel;
    p.modoManifesto = CbAwb->text() == QLatin1String("&Manifesto");
    p.awb = CbAwb->isChecked();
    p.etiquetas = CbEtiqueta->isChecked();
    p.selecao = CbSelecao->isChecked();
    p.wzt = chkbxWZT->isChecked();
    p.visualizar = cbView->isChecked();
    p.mdfe = ckMDFe->isChecked();
    p.nrIni = EdtNrIni->text();
    p.nrFim = EdtNrFim->text();
    // Anything but Rabbit counts as ZPL, including the case where neither button is checked.
    p.linguagem = RbRabbit->isChecked() ? LinguagemEtiquetaAWB::DPL : LinguagemEtiquetaAWB::ZPL;
    p.porta = EdtPorta->text().trimmed();
    p.altura = EdtAltura->text();
    p.freteOrigem = EdtFrete->text();
    p.freteDestino = EdtEscolta->text();
    p.cpfMotorista = Edt_Cpfmotorista->text();
    p.placa = EdtPlaca->text();
    p.cartaoPedagio = DBEdit37->text();
    p.valorPedagio = DBEdit38->text();
    // The recipient's state comes from an unbound box, so it is passed on before the print
    // command: " sp " arrives as "SP".
    AWB->EstadoDestinatario = Edt_Estado->text().trimmed().toUpper();
    m_impressao->Imprimir1Click();
}

// --- Label range and settings -------------------------------------------------------------------------

void TFCadAWB::CbEtiquetaClick()
{
    // The selection follows the labels box: checking labels also checks the selection and opens
    // the range, unchecking them clears both. CbSelecaoClick is repeated at the end because
    // setChecked raises no click, and the limits must match the new state.
    CbSelecao->setEnabled(CbEtiqueta->isChecked());
    CbSelecaoClick();
    CbSelecao->setChecked(CbEtiqueta->isChecked());
    CbSelecaoClick();
}

void TFCadAWB::CbSelecaoClick()
{
    // Works from the box's state alone, so it can be called any number of times. Turning the
    // selection off erases the limits; turning it on again does not restore them.
    const bool faixa = CbSelecao->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{LblDe, Lblate, EdtNrIni, EdtNrFim})
        w->setEnabled(faixa);
    if (!faixa) {
        EdtNrIni->clear();
        EdtNrFim->clear();
    }
}

void TFCadAWB::CbSelecaoExit()
{
    // Leaving the box with the range enabled leads to its first limit, so that the user goes on to
    // type it. On a hidden screen no focus is requested.
    CbSelecaoClick();
    if (EdtNrIni->isEnabled() && isVisible())
        EdtNrIni->setFocus();
}

void TFCadAWB::chkbxWZTClick()
{
    // Checking WZT clears the waybill and labels boxes, and CbEtiquetaClick then drops the
    // selection and its range. Unchecking it restores none of them.
    if (!chkbxWZT->isChecked())
        return;
    CbEtiqueta->setChecked(false);
    CbAwb->setChecked(false);
    CbEtiquetaClick();
}

void TFCadAWB::RgConfigClick()
{
    // The height only disappears from view under Rabbit: its text is still passed to the print
    // model and stored on closing.
    const bool zebra = RbZebra->isChecked();
    LblAltura->setVisible(zebra);
    EdtAltura->setVisible(zebra);
}

// --- The road manifest's driver, vehicle and route ---------------------------------------------------

void TFCadAWB::Edt_CpfmotoristaExit()
{
    // Cleared first, so that an empty or unknown CPF does not keep the previous driver's name on
    // screen.
    EdtMotorista->clear();
    const QString cpf = AWB->Campo("CPF_MOTORISTA").trimmed();
    if (cpf.isEmpty())
        return;
    const MotoristaAWB motorista = LeMotoristaAWB(*FDMDataBase->ADODatabase, cpf);
    if (!motorista.cadastrado) {
        // The search writes the chosen CPF and calls this method again, so the two alternate until
        // a registered driver is found or the search returns nothing. Returning here avoids
        // filling the boxes from the failed lookup.
        btnPesqMotClick();
        return;
    }
    EdtMotorista->setText(motorista.nome);
    const bool editando = AWB->EmEdicao();
    // The driver's plate is only a suggestion for a null field; a plate already entered is kept.
    if (editando && AWB->Qry_Awb->fieldByName(QStringLiteral("PLACA_VEICULO")).isNull())
        AWB->Qry_Awb->fieldByName(QStringLiteral("PLACA_VEICULO")).setValue(motorista.placa);
    if (motorista.seguradora.isEmpty())
        return;
    EdtLiberacaoSeguro->setText(motorista.seguradora);
    EdtValidadeSeguro->setText(motorista.validadeSeguro.toString(QStringLiteral("dd/MM/yyyy")));
    // Only a warning: the driver stays on the waybill. It is given during edition alone, so merely
    // looking at a waybill does not raise it.
    if (editando && motorista.seguroVencido(QDateTime::currentDateTime()))
        MensagemSistema(this, kSeguroVencidoAWB, MB_ICONWARNING);
}

void TFCadAWB::btnPesqMotClick()
{
    QString cpf;
    {
        CursorEspera espera;
        cpf = AbrePesquisa(QStringLiteral("TFPesqSimplesMotorista")).trimmed();
    }
    // The search opens even outside edition, but its result is then dropped.
    if (!AWB->EmEdicao())
        return;
    // An empty result stores null, not an empty text, and skips the driver lookup, which is what
    // ends the alternation with Edt_CpfmotoristaExit.
    AWB->Qry_Awb->fieldByName(QStringLiteral("CPF_MOTORISTA")).setValue(cpf.isEmpty() ? QVariant() : QVariant(cpf));
    if (!cpf.isEmpty())
        Edt_CpfmotoristaExit();
}

void TFCadAWB::EdtPlacaExit()
{
    const QString placa = AWB->Campo("PLACA_VEICULO").trimmed();
    if (placa.isEmpty())
        return;
    // A null result means that no vehicle has this plate, and the search opens; a registered plate
    // passes without any change.
    if (AWB->Conexao().queryValue(QStringLiteral("select placa from dbo.view_veiculo_modelo where placa = :placa"), {placa}).isNull())
        btnPesqPlacaClick();
}

void TFCadAWB::btnPesqPlacaClick()
{
    QString placa;
    {
        CursorEspera espera;
        placa = AbrePesquisa(QStringLiteral("TFPesqSimplesVeiculo")).trimmed();
    }
    // The wait cursor's block is already closed here, and outside edition the chosen plate is
    // discarded.
    if (AWB->EmEdicao())
        AWB->Qry_Awb->fieldByName(QStringLiteral("PLACA_VEICULO")).setValue(placa);
}

void TFCadAWB::SB_Pesq_RotaClick()
{
    const QString rota = AbrePesquisa(QStringLiteral("TFPesqRotas")).trimmed();
    // The route is stored as an integer: "12" becomes 12 and an empty result becomes null, so
    // giving up the search removes the route from a waybill in edition.
    if (AWB->EmEdicao())
        AWB->Qry_Awb->fieldByName(QStringLiteral("ID_ROTA")).setValue(rota.isEmpty() ? QVariant() : QVariant(rota.toInt()));
}
