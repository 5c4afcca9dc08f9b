/*
 * Drives the conversion of a requisition into an AWB; the work itself is done by the
 * TConversaoRequisicaoAWB object the window owns. Buttons pass the typed keys to that object, and
 * its answers come back in two ways: callbacks for messages and the choice of service, and the
 * signal mudou, which refreshes the service label and the "&Atualizar" button. The read-only boxes
 * follow the requisition's dataset through DS_Awb. The conversion object must exist before the
 * widgets are built, and the widgets before the callbacks are connected.
 */
#include "airwaybills/tela/UfrmAwbRequisicao.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "airwaybills/tela/UCadAWB.h"
#include "forms/UFuncoesTela.h"

namespace {

const QString kTituloAviso = QStringLiteral("Atenção...!!!");
const QString kDicaServico = QStringLiteral("Clique duas vezes para exibir pesquisa de serviços");

// A double click on a label runs the action.
class AoClicarDuasVezes : public QObject {
public:
    // The filter is a child of the control it watches, so it is deleted along with it and the
    // creator need not keep the pointer.
    AoClicarDuasVezes(QWidget* controle, std::function<void()> acao) : QObject(controle), m_acao(std::move(acao))
    {
        controle->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::MouseButtonDblClick)
            m_acao();
        // False lets the label go on handling the event as usual.
        return false;
    }

private:
    std::function<void()> m_acao;
};

QLineEdit* edita(QWidget* pai, const char* nome, int tamanho)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(QLatin1String(nome));
    edit->setMaxLength(tamanho);
    MaiusculasAoDigitar(edit);
    return edit;
}

QLabel* rotuloVermelho(const QString& texto, QWidget* pai)
{
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setStyleSheet(QStringLiteral("color: #8b0000;"));
    return rotulo;
}

}  // namespace

TfrmAwbRequisicao::TfrmAwbRequisicao(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("frmAwbRequisicao"));
    // Created first because montaTela binds DS_Awb to the dataset inside it. The user and company
    // group are taken from the globals of the current login.
    m_conversao = std::make_unique<TConversaoRequisicaoAWB>(
        FDMDataBase->ADODatabase, SessaoAWB{UsuarioLogadoCurto, GrupoEmpresaLogado, CnpjGrupoEmpresa});
    montaTela();
    ligaConversao();
    // Starts the window in the state of a closed search: no service text, no hints and
    // "&Atualizar" disabled.
    Qry_AwbAfterClose();
}

// The conversion object is a member and dies before the base class deletes the child widgets and
// DS_Awb. The data source is therefore detached from the dataset first, and the callbacks, which
// hold `this`, are emptied.
TfrmAwbRequisicao::~TfrmAwbRequisicao()
{
    DS_Awb->setDataset(nullptr);
    m_conversao->Tela() = {};
}

void TfrmAwbRequisicao::montaTela()
{
    setWindowTitle(QStringLiteral("Conversão de Requisição x AWB"));
    setAttribute(Qt::WA_DeleteOnClose);
    DS_Awb = new korv::ui::DataSource(m_conversao->Requisicao().Qry_Awb, this);
    DS_Awb->setObjectName(QStringLiteral("DS_Awb"));
    auto* layout = new QVBoxLayout(this);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    layout->addWidget(ToolBar);
    // Creates a toolbar button, names it and ties it to its action, with the window as the context
    // of the click.
    auto botao = [this](const char* nome, const QString& legenda, std::function<void()> acao) {
        auto* b = new QPushButton(legenda, ToolBar);
        b->setObjectName(QLatin1String(nome));
        ToolBar->addWidget(b);
        AoClicar(b, this, std::move(acao));
        return b;
    };
    Pesquisar = botao("Pesquisar", QStringLiteral("&Pesquisar"), [this] { PesquisarClick(); });
    Executar = botao("Executar", QStringLiteral("&Atualizar"), [this] { ExecutarClick(); });
    Sair = botao("Sair", QStringLiteral("&Sair"), [this] { SairClick(); });

    auto* grupo = new QGroupBox(this);
    auto* grade = new QGridLayout(grupo);
    EDT_REQUISICAO = edita(grupo, "EDT_REQUISICAO", 20);
    EDT_TRANSPORTADORA = edita(grupo, "EDT_TRANSPORTADORA", 3);
    edt_Awb = edita(grupo, "edt_Awb", 20);
    SB_PesqAWB = new QPushButton(QStringLiteral("..."), grupo);
    SB_PesqAWB->setObjectName(QStringLiteral("SB_PesqAWB"));
    SB_PesqTransp = new QPushButton(QStringLiteral("..."), grupo);
    SB_PesqTransp->setObjectName(QStringLiteral("SB_PesqTransp"));
    for (QPushButton* b : {SB_PesqAWB, SB_PesqTransp})
        b->setMaximumWidth(28);
    AoClicar(SB_PesqAWB, this, [this] { SB_PesqAWBClick(); });
    AoClicar(SB_PesqTransp, this, [this] { SB_PesqTranspClick(); });
    grade->addWidget(rotuloVermelho(QStringLiteral("Requisição"), grupo), 0, 0);
    grade->addWidget(EDT_REQUISICAO, 1, 0);
    grade->addWidget(SB_PesqAWB, 1, 1);
    grade->addWidget(rotuloVermelho(QStringLiteral("Transp."), grupo), 0, 2);
    grade->addWidget(EDT_TRANSPORTADORA, 1, 2);
    grade->addWidget(SB_PesqTransp, 1, 3);
    grade->addWidget(rotuloVermelho(QStringLiteral("AWB"), grupo), 0, 4);
    grade->addWidget(edt_Awb, 1, 4);

    // Adds a read-only box bound to one column of the requisition, caption on grid row 2 and box
    // on row 3. Grid columns 0, 2 and 4 line up with the three inputs above, since 1 and 3 hold
    // the lookup buttons.
    auto exibe = [&](const char* nome, const char* coluna, const QString& legenda, int coluna_grade) {
        auto* edit = new korv::ui::DBEdit(grupo);
        edit->setObjectName(QLatin1String(nome));
        edit->bind(DS_Awb, QLatin1String(coluna));
        edit->setReadOnly(true);
        grade->addWidget(new QLabel(legenda, grupo), 2, coluna_grade);
        grade->addWidget(edit, 3, coluna_grade);
        return edit;
    };
    DbEdt_Origem = exibe("DbEdt_Origem", "SIG_ORIGEM", QStringLiteral("Origem"), 0);
    DBEdt_Destino = exibe("DBEdt_Destino", "SIG_DESTINO", QStringLiteral("Destino"), 2);
    DBEdt_Volume = exibe("DBEdt_Volume", "QTDEVOLUMES", QStringLiteral("Volume"), 4);
    DBEdt_PesoReal = exibe("DBEdt_PesoReal", "PESO_REAL", QStringLiteral("Peso Real"), 5);
    DBEdt_PesoTaxado = exibe("DBEdt_PesoTaxado", "PESO_TAXADO", QStringLiteral("Taxado"), 6);
    lblServicoAWB = new QLabel(grupo);
    lblServicoAWB->setObjectName(QStringLiteral("lblServicoAWB"));
    lblmsg = new QLabel(grupo);
    lblmsg->setObjectName(QStringLiteral("lblmsg"));
    lblmsg->setStyleSheet(QStringLiteral("font-weight: bold; color: #000080;"));
    // Both labels open the service choice; lblServicoAWBDblClick itself ignores the click while no
    // requisition is open.
    for (QLabel* rotulo : {lblServicoAWB, lblmsg})
        new AoClicarDuasVezes(rotulo, [this] { lblServicoAWBDblClick(); });
    grade->addWidget(lblServicoAWB, 4, 0, 1, 7);
    grade->addWidget(lblmsg, 5, 0, 1, 7);
    layout->addWidget(grupo);
    layout->addStretch();
    resize(640, 220);
}

// Gives the conversion object its way to talk to the user. Warnings of the kind IconeAWBAviso get
// the window's own title, other messages go through the system box with their icon.
void TfrmAwbRequisicao::ligaConversao()
{
    TelaAWB& tela = m_conversao->Tela();
    tela.mensagem = [this](const QString& texto, int icone) {
        if (icone == IconeAWBAviso)
            MensagemTitulo(this, texto, kTituloAviso, MB_ICONWARNING);
        else
            MensagemSistema(this, texto, icone);
    };
    tela.escolheServico = [this](korv::db::Dataset& servicos, const QString& atual) {
        return EscolheServicoAWB(this, servicos, atual);
    };
    // "&Atualizar" follows a change of the requisition's data (a new search, a new service).
    connect(&m_conversao->Requisicao(), &TAWB::mudou, this, [this] {
        if (m_conversao->Aberta())
            Qry_AwbAfterOpen();
        else
            Qry_AwbAfterClose();
    });
}

// Locks the key fields and their lookups, then searches at once. edt_Awb stays open because the
// AWB number is still to be typed, and Pesquisar stays enabled, so the same requisition can be
// read again.
void TfrmAwbRequisicao::FixaRequisicao(const QString& requisicao, const QString& transportadora)
{
    setWindowTitle(QStringLiteral(".:: Gerar AWB ::."));
    EDT_REQUISICAO->setText(requisicao);
    EDT_TRANSPORTADORA->setText(transportadora);
    for (QWidget* controle : std::initializer_list<QWidget*>{EDT_REQUISICAO, EDT_TRANSPORTADORA, SB_PesqAWB, SB_PesqTransp})
        controle->setEnabled(false);
    PesquisarClick();
}

void TfrmAwbRequisicao::mostraServico()
{
    lblServicoAWB->setText(m_conversao->MostraServicoRequisicao());
}

// Nothing is returned here: the outcome reaches the window through mudou, and the messages through
// the callbacks.
void TfrmAwbRequisicao::PesquisarClick()
{
    m_conversao->Pesquisa(EDT_REQUISICAO->text(), EDT_TRANSPORTADORA->text());
}

void TfrmAwbRequisicao::Qry_AwbAfterOpen()
{
    mostraServico();
    lblServicoAWB->setToolTip(kDicaServico);
    lblmsg->setToolTip(kDicaServico);
    Executar->setEnabled(true);
}

void TfrmAwbRequisicao::Qry_AwbAfterClose()
{
    lblServicoAWB->clear();
    lblServicoAWB->setToolTip(QString());
    lblmsg->setToolTip(QString());
    Executar->setEnabled(false);
}

void TfrmAwbRequisicao::lblServicoAWBDblClick()
{
    // The event filter is active all the time, so a double click can arrive with no requisition to
    // work on.
    if (!m_conversao->Aberta())
        return;
    m_conversao->SelecionaServicoRequisicao();
    mostraServico();
    // ExecutarClick leaves the button disabled; choosing a service makes another conversion
    // possible.
    Executar->setEnabled(true);
}

// Converts with the keys as they stand in the fields and shows the result text. The button is
// disabled before the work starts and not enabled again here, so a second click cannot repeat the
// conversion by itself.
void TfrmAwbRequisicao::ExecutarClick()
{
    Executar->setEnabled(false);
    lblmsg->clear();
    CursorEspera espera;
    m_conversao->ConverteRequisicaoAWB(EDT_REQUISICAO->text(), EDT_TRANSPORTADORA->text(), edt_Awb->text());
    // Resultado is read after the call because the conversion leaves its text there.
    lblmsg->setText(m_conversao->Resultado);
}

void TfrmAwbRequisicao::SB_PesqTranspClick()
{
    CursorEspera espera;
    // The answer is written as it comes, so an empty one clears the field, whereas SB_PesqAWBClick
    // keeps its fields in that case.
    EDT_TRANSPORTADORA->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesTransportadora")));
}

void TfrmAwbRequisicao::SB_PesqAWBClick()
{
    CursorEspera espera;
    if (AbrePesquisa(QStringLiteral("TFPesqSimplesAwb")).isEmpty())
        return;
    // The lookup's return value just tells whether something was chosen; requisition and carrier
    // come from the two registers. No search is started, that takes "&Pesquisar".
    EDT_REQUISICAO->setText(RetornoPesquisa1);
    EDT_TRANSPORTADORA->setText(RetornoPesquisa2);
}

void TfrmAwbRequisicao::SairClick()
{
    // The window has WA_DeleteOnClose, so closing it also destroys it and the conversion object.
    close();
}

void TfrmAwbRequisicao::showEvent(QShowEvent* evento)
{
    korv::ui::Form::showEvent(evento);
    CarregaImagensFormulario(this);
}
