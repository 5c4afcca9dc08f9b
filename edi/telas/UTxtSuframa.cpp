/*
 * Gathers house numbers of one group and series and passes them to TManifestoSuframa, which checks
 * each house and carries out the shipment. That object reports back through the callbacks in
 * TTelaSuframa, so its messages and progress text appear on this dialog. A house is checked on
 * leaving its field and again when it is added; the first one in the list locks group and series,
 * because a shipment carries one of each. The last result stays in m_ultimo, and the manifest
 * number on screen is for display only and is not part of the request.
 */
#include "edi/telas/UTxtSuframa.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <libpq-fe.h>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "edi/UManifestoSuframa.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Value.h"

// m_ultimo starts as an empty result, so UltimoEnvio() can be called before anything has been
// sent.
TFTxtSuframa::TFTxtSuframa(QWidget* parent)
    : korv::ui::DialogForm(parent), m_ultimo(std::make_unique<TResultadoSuframa>())
{
    montaTela();
    TTelaSuframa tela;
    // These callbacks capture this and use L_Txt and Panel_TXT, so montaTela must have run before
    // m_manifesto can call them.
    tela.mensagem = [this](const QString& texto, const QString& titulo, int icone) {
        MensagemTitulo(this, texto, titulo, icone);
    };
    tela.rotulo = [this](const QString& texto) {
        L_Txt->setText(texto);
        // Envia keeps the event loop busy while it works; repaint() draws the new text at once,
        // where a normal update would wait until the end.
        L_Txt->repaint();
    };
    tela.concluido = [this] { Panel_TXT->hide(); };
    m_manifesto = std::make_unique<TManifestoSuframa>(*FDMDataBase->ADODatabase, tela);
    edtGrupoDoc->setText(QString::number(GrupoEmpresaLogado));
    // The list is loaded before the selection is made, since the group's series can only be
    // selected among items already there.
    carregaSeries(GrupoEmpresaLogado);
    selecionaSerieDoGrupo(GrupoEmpresaLogado);

    AoClicar(SB_PesqGrupoEmp, this, [this] { SB_PesqGrupoEmpClick(); });
    AoSair(Edt_Ctrc, this, [this] { Edt_CtrcExit(); });
    AoClicar(Button1, this, [this] { Button1Click(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
    connect(Sair, &QPushButton::clicked, this, &QDialog::close);
}

// Defined here because the header only forward-declares the two classes held by unique_ptr, and
// deleting them needs their full definitions.
TFTxtSuframa::~TFTxtSuframa() = default;

// Creates the widgets and the layout; the values that depend on the group or the database are
// filled in by the constructor and showEvent.
void TFTxtSuframa::montaTela()
{
    setObjectName(QStringLiteral("FTxtSuframa"));
    setWindowTitle(QStringLiteral("Envio Arquivo Suframa"));
    // Adds the tool-window style and removes the minimise, maximise and help buttons. Changing
    // window flags hides a visible widget, so this belongs before the first show.
    setWindowFlags((windowFlags() | Qt::Tool) & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    setTopMost();
    auto* principal = new QVBoxLayout(this);
    auto* campos = new QFormLayout;

    edtGrupoDoc = new QLineEdit(this);
    edtGrupoDoc->setObjectName(QStringLiteral("edtGrupoDoc"));
    edtGrupoDoc->setReadOnly(true);
    SB_PesqGrupoEmp = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqGrupoEmp"), QStringLiteral("Pesquisa de Grupo Empresa"));
    auto* linhaGrupo = new QHBoxLayout;
    linhaGrupo->addWidget(edtGrupoDoc);
    linhaGrupo->addWidget(SB_PesqGrupoEmp);
    campos->addRow(QStringLiteral("Grupo"), linhaGrupo);

    EdtSerieDoc = new QComboBox(this);
    EdtSerieDoc->setObjectName(QStringLiteral("EdtSerieDoc"));
    campos->addRow(QStringLiteral("Série"), EdtSerieDoc);

    // The doubled ampersand shows as a single one; a lone "&" would mark a keyboard shortcut.
    auto* cea = new QGroupBox(QStringLiteral("Manifesto C&&A"), this);
    cea->setObjectName(QStringLiteral("RG_CEA"));
    auto* linhaCea = new QHBoxLayout(cea);
    RG_CEA_Sim = new QRadioButton(QStringLiteral("Sim"), cea);
    RG_CEA_Sim->setObjectName(QStringLiteral("RG_CEA_Sim"));
    RG_CEA_Nao = new QRadioButton(QStringLiteral("Não"), cea);
    RG_CEA_Nao->setObjectName(QStringLiteral("RG_CEA_Nao"));
    RG_CEA_Sim->setChecked(true);
    linhaCea->addWidget(RG_CEA_Sim);
    linhaCea->addWidget(RG_CEA_Nao);
    campos->addRow(cea);

    cbx_OpDebito = new QComboBox(this);
    cbx_OpDebito->setObjectName(QStringLiteral("cbx_OpDebito"));
    cbx_OpDebito->addItems({QStringLiteral("1 - CREDENCIADO"), QStringLiteral("2 - DESTINATARIO"),
                            QStringLiteral("3 - REMETENTE")});
    // Adding items to an empty combo box selects the first one. Resetting to -1 forces a
    // deliberate choice, and ImprimirClick recognises the missing choice by the empty text.
    cbx_OpDebito->setCurrentIndex(-1);
    campos->addRow(QStringLiteral("Opção de Débito"), cbx_OpDebito);

    Edt_Manifesto = new QLineEdit(this);
    Edt_Manifesto->setObjectName(QStringLiteral("Edt_Manifesto"));
    Edt_Manifesto->setReadOnly(true);
    campos->addRow(QStringLiteral("No. Manifesto"), Edt_Manifesto);

    Edt_Ctrc = new QLineEdit(this);
    Edt_Ctrc->setObjectName(QStringLiteral("Edt_Ctrc"));
    // The upper bound is the largest int, so an accepted number fits the toInt calls that read
    // this field.
    Edt_Ctrc->setValidator(new QIntValidator(1, 2147483647, Edt_Ctrc));
    Button1 = new QPushButton(QStringLiteral("Incluir"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    auto* linhaHouse = new QHBoxLayout;
    linhaHouse->addWidget(Edt_Ctrc);
    linhaHouse->addWidget(Button1);
    campos->addRow(QStringLiteral("No. House"), linhaHouse);
    principal->addLayout(campos);

    List_Ctrc = new QListWidget(this);
    List_Ctrc->setObjectName(QStringLiteral("List_Ctrc"));
    List_Ctrc->setFlow(QListView::LeftToRight);
    List_Ctrc->setWrapping(true);
    List_Ctrc->setGridSize(QSize(110, 20));
    List_Ctrc->setMinimumWidth(340);
    principal->addWidget(List_Ctrc);

    Panel_TXT = new QFrame(this);
    Panel_TXT->setObjectName(QStringLiteral("Panel_TXT"));
    Panel_TXT->setFrameShape(QFrame::Panel);
    auto* painel = new QVBoxLayout(Panel_TXT);
    painel->addWidget(new QLabel(QStringLiteral("AGUARDE ..."), Panel_TXT));
    L_Txt = new QLabel(QStringLiteral("Gerando Arquivo :"), Panel_TXT);
    L_Txt->setObjectName(QStringLiteral("L_Txt"));
    painel->addWidget(L_Txt);
    // Hidden until ImprimirClick shows it for the length of a send.
    Panel_TXT->hide();
    principal->addWidget(Panel_TXT);

    auto* barra = new QHBoxLayout;
    Imprimir = new QPushButton(QStringLiteral("&Enviar"), this);
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    for (QPushButton* botao : {Imprimir, Sair}) {
        botao->setAutoDefault(false);
        barra->addWidget(botao);
    }
    barra->addStretch();
    principal->addLayout(barra);
    resize(380, 420);
}

// Replaces the list with the distinct series found for the group in house_seq, in order. A group
// without rows leaves the list empty.
void TFTxtSuframa::carregaSeries(int grupo)
{
    EdtSerieDoc->clear();
    const auto r = FDMDataBase->ADODatabase->run(
        QStringLiteral("select serie_doc_fiscal from dbo.house_seq where cod_grupoempresa_doc = :grupo "
                       "group by serie_doc_fiscal order by serie_doc_fiscal"),
        {grupo});
    for (int i = 0; i < PQntuples(r.get()); ++i)
        EdtSerieDoc->addItem(QString::fromUtf8(PQgetvalue(r.get(), i, 0)));
}

void TFTxtSuframa::selecionaSerieDoGrupo(int grupo)
{
    const QString serie = korv::db::valueToString(FDMDataBase->ADODatabase->queryValue(
        QStringLiteral("select serie_cta from dbo.grupoempresa where codigo = :codigo"), {grupo}));
    // findText gives -1 when the group's own series is not in the list, which leaves no series
    // selected instead of keeping the first one.
    EdtSerieDoc->setCurrentIndex(EdtSerieDoc->findText(serie.trimmed()));
}

void TFTxtSuframa::showEvent(QShowEvent* event)
{
    korv::ui::DialogForm::showEvent(event);
    // The steps below belong to the first showing only; a dialog hidden and shown again keeps its
    // position and does not repeat the notice.
    if (m_mostrada)
        return;
    m_mostrada = true;
    // Centres the dialog: with 1920x1080 available from 0,0 and a 380x420 dialog, (959,539) minus
    // (189,209) puts its corner at (770,330).
    if (QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    Edt_Manifesto->setText(QString::number(m_manifesto->ProximoManifesto()));
    CarregaImagensFormulario(this);
    // The zero timer lets this show event finish before the modal message opens, so the notice
    // does not block the dialog's own appearance.
    QTimer::singleShot(0, this, [this] {
        MensagemTitulo(this,
                       QStringLiteral("Operação C&A (Manaus), atentar-se no Sistema Sinal nos campos Opção de Debito(2-DESTINATARIO) e Modelo(10-AÉREO)."),
                       QStringLiteral("Atenção"), MB_ICONINFORMATION);
    });
}

void TFTxtSuframa::SB_PesqGrupoEmpClick()
{
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed();
    // A cancelled search keeps the present group and its series.
    if (codigo.isEmpty())
        return;
    edtGrupoDoc->setText(codigo);
    carregaSeries(codigo.toInt());
    selecionaSerieDoGrupo(codigo.toInt());
}

// Serves both the field's exit and Button1Click, which uses the result to decide whether to add
// the house. An empty field counts as accepted, so leaving it blank gives no message.
bool TFTxtSuframa::Edt_CtrcExit()
{
    const QString texto = Edt_Ctrc->text().trimmed();
    if (texto.isEmpty())
        return true;
    // ConfereHouse answers with the reason for refusal, and an empty text means the house is
    // accepted for the group and series shown.
    const QString recusa = m_manifesto->ConfereHouse(texto.toInt(), edtGrupoDoc->text().toInt(), EdtSerieDoc->currentText());
    if (recusa.isEmpty())
        return true;
    MensagemSistema(this, recusa, MB_ICONWARNING);
    Edt_Ctrc->clear();
    Edt_Ctrc->setFocus();
    return false;
}

void TFTxtSuframa::Button1Click()
{
    const QString texto = Edt_Ctrc->text().trimmed();
    // The empty test is needed besides the check, because Edt_CtrcExit also returns true for a
    // blank field.
    if (!texto.isEmpty() && Edt_CtrcExit())
        List_Ctrc->addItem(texto);
    Edt_Ctrc->clear();
    Edt_Ctrc->setFocus();
    // Houses are checked against the group and series on screen, so both are locked once the list
    // holds one; otherwise, houses checked under different series would go out under the last one
    // chosen.
    EdtSerieDoc->setEnabled(List_Ctrc->count() == 0);
    SB_PesqGrupoEmp->setEnabled(List_Ctrc->count() == 0);
}

void TFTxtSuframa::ImprimirClick()
{
    TEnvioSuframa envio;
    envio.grupo = edtGrupoDoc->text().toInt();
    envio.serie = EdtSerieDoc->currentText();
    envio.opcaoDebito = cbx_OpDebito->currentText();
    envio.cea = RG_CEA_Sim->isChecked();
    // The list items are the trimmed texts added by Button1Click, turned back into numbers in the
    // order they were added.
    for (int i = 0; i < List_Ctrc->count(); ++i)
        envio.houses << List_Ctrc->item(i)->text().toInt();
    CursorEspera espera;
    Panel_TXT->show();
    // Hides the panel on every way out of this method, including an exception from Envia. The
    // concluido callback may have hidden it already, and hiding it twice does no harm.
    struct Esconde {
        QFrame* painel;
        ~Esconde() { painel->hide(); }
    } esconde{Panel_TXT};
    *m_ultimo = m_manifesto->Envia(envio, GrupoEmpresaLogado, PastaSuframa(*FDMDataBase->ADODatabase));
    // A positive number means the shipment got its manifest, so the field moves on to the next
    // one. Otherwise, a missing debit option gets the focus, ready to be filled in.
    if (m_ultimo->manifesto > 0)
        Edt_Manifesto->setText(QString::number(m_manifesto->ProximoManifesto()));
    else if (envio.opcaoDebito.isEmpty())
        cbx_OpDebito->setFocus();
}
