/*
 * Lets the user name a document by kind, group and number and asks the database to put its status
 * back. The position chosen in CbTpDoc steers the screen: it decides which lookup fills the group
 * and whether the prefix is shown, and it is itself the kind sent to stored_reverte_status. For
 * the kind tested by pedidoVev, leaving the group field loads that group's prefixes. ExecutarClick
 * sends the fields and shows either the database's message or a success message.
 */
#include "management/telas/UReverteStatus.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"

namespace {

// These are positions in the CbTpDoc list, counted from 0: "Conhecimento Aéreo" is the third
// entry, so 2. Inserting or reordering entries in the constructor shifts them and also changes the
// kind number sent to the database.
constexpr int kConhecimentoAereo = 2;
constexpr int kPedidoVev = 7;
constexpr int kFaturaCia = 9;

}  // namespace

TFReverteStatus::TFReverteStatus(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FReverteStatus"));
    setWindowTitle(QStringLiteral("Reverter"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grade = new QGridLayout(this);
    auto* rotuloTipo = new QLabel(QStringLiteral("&Tipo de Documento"), this);
    grade->addWidget(rotuloTipo, 0, 0);
    CbTpDoc = new QComboBox(this);
    CbTpDoc->setObjectName(QStringLiteral("CbTpDoc"));
    CbTpDoc->addItems({QStringLiteral("Nota de Despacho"), QStringLiteral("Ordem de Coleta"),
                       QStringLiteral("Conhecimento Aéreo"), QStringLiteral("Nota Fiscal - Faturamento"),
                       QStringLiteral("Romaneio - Lista de Entrega"), QStringLiteral("Pagamento de Agente"),
                       QStringLiteral("Fatura"), QStringLiteral("Pedido - VEV"), QStringLiteral("Coleta Improdutiva"),
                       QStringLiteral("Fatura de CIA"), QStringLiteral("FOPAG")});
    // Adding items to an empty combo selects the first one, so the selection is removed to make
    // the user choose; ExecutarClick refuses an index below 0. The change signal is connected
    // further down, so this does not run CbTpDocChange.
    CbTpDoc->setCurrentIndex(-1);
    grade->addWidget(CbTpDoc, 1, 0, 1, 3);
    auto* rotuloGrupo = new QLabel(QStringLiteral("&Grupo/Transp."), this);
    grade->addWidget(rotuloGrupo, 2, 0);
    Edt_Grupo = new QLineEdit(this);
    Edt_Grupo->setObjectName(QStringLiteral("Edt_Grupo"));
    Edt_Grupo->setMaxLength(3);
    MaiusculasAoDigitar(Edt_Grupo);
    grade->addWidget(Edt_Grupo, 3, 0);
    BtnPesqGrupo = CriaBotaoPesquisa(this, QStringLiteral("BtnPesqGrupo"), QStringLiteral("Pesquisa Grupo ou Transportadora"));
    grade->addWidget(BtnPesqGrupo, 3, 1);
    auto* rotuloNumero = new QLabel(QStringLiteral("Nr.&Documento"), this);
    grade->addWidget(rotuloNumero, 2, 2);
    EdtLoc = new QLineEdit(this);
    EdtLoc->setObjectName(QStringLiteral("EdtLoc"));
    EdtLoc->setMaxLength(50);
    grade->addWidget(EdtLoc, 3, 2);
    lblPrefixo = new QLabel(QStringLiteral("&Prefixo"), this);
    lblPrefixo->setObjectName(QStringLiteral("lblPrefixo"));
    grade->addWidget(lblPrefixo, 4, 0);
    cbPrefixo = new QComboBox(this);
    cbPrefixo->setObjectName(QStringLiteral("cbPrefixo"));
    lblPrefixo->setBuddy(cbPrefixo);
    // A label's & shortcut moves the focus only once it has a buddy, and these fields did not
    // exist yet when their labels were made.
    rotuloTipo->setBuddy(CbTpDoc);
    rotuloGrupo->setBuddy(Edt_Grupo);
    rotuloNumero->setBuddy(EdtLoc);
    grade->addWidget(cbPrefixo, 5, 0, 1, 3);
    Executar = new QPushButton(QStringLiteral("&Liberar"), this);
    Executar->setObjectName(QStringLiteral("Executar"));
    Sair = new QPushButton(QStringLiteral("&Fechar"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    grade->addWidget(Executar, 6, 1);
    grade->addWidget(Sair, 6, 2);

    connect(CbTpDoc, &QComboBox::currentIndexChanged, this, [this] { ExecutaAcao(this, [this] { CbTpDocChange(); }); });
    AoClicar(BtnPesqGrupo, this, [this] { BtnPesqGrupoClick(); });
    AoSair(Edt_Grupo, this, [this] { Edt_GrupoExit(); });
    AoClicar(Executar, this, [this] { ExecutarClick(); });
    connect(Sair, &QPushButton::clicked, this, &QWidget::close);

    m_sessao = SessaoWebUsuario();
    mostraPrefixo();
}

bool TFReverteStatus::pedidoVev() const
{
    return CbTpDoc->currentIndex() == kPedidoVev;
}

bool TFReverteStatus::carrierKind() const
{
    return CbTpDoc->currentIndex() == kConhecimentoAereo || CbTpDoc->currentIndex() == kFaturaCia;
}

void TFReverteStatus::mostraPrefixo()
{
    lblPrefixo->setVisible(pedidoVev());
    cbPrefixo->setVisible(pedidoVev());
}

void TFReverteStatus::CbTpDocChange()
{
    mostraPrefixo();
}

// The lookups leave their answers in different globals: the carrier is taken from
// RetornoPesquisa1, the company group from RetornoPesquisa3. Focus then goes to the document
// number, or to the group if it is still empty.
void TFReverteStatus::BtnPesqGrupoClick()
{
    if (carrierKind()) {
        AbrePesquisa(QStringLiteral("TFPesqSimplesTransportadora"));
        Edt_Grupo->setText(RetornoPesquisa1);
    } else {
        AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
        Edt_Grupo->setText(RetornoPesquisa3);
    }
    (Edt_Grupo->text().isEmpty() ? static_cast<QWidget*>(Edt_Grupo) : EdtLoc)->setFocus();
}

// The prefixes follow the group typed: a list of another group would send a prefix it has not.
void TFReverteStatus::Edt_GrupoExit()
{
    const QString grupo = Edt_Grupo->text().trimmed().toUpper();
    // The query runs only when the group differs from the one already listed, which also keeps the
    // prefix the user picked: leaving with "AB" loads its list, leaving again with "AB " changes
    // nothing. An empty group just empties the list.
    if (pedidoVev() && grupo != m_grupoPrefixos) {
        cbPrefixo->clear();
        m_grupoPrefixos = grupo;
        if (!grupo.isEmpty()) {
            const QueryPtr prefixos =
                ExecutaSql(QStringLiteral("select cd_prefixo from dbo.getprefixovev(:grupo)"), {grupo});
            for (; !prefixos->eof(); prefixos->next())
                cbPrefixo->addItem(prefixos->fieldByName(QStringLiteral("CD_PREFIXO")).asString());
        }
    }
    mostraPrefixo();
    if (cbPrefixo->isVisible())
        cbPrefixo->setFocus();
}

void TFReverteStatus::ExecutarClick()
{
    if (CbTpDoc->currentIndex() < 0) {
        MensagemSistema(this, QStringLiteral("Informe o tipo de documento!"), MB_ICONINFORMATION);
        return;
    }
    // The list may still hold prefixes from an earlier choice of kind, so a prefix is sent only
    // while its combo is on screen.
    const QString prefixo = cbPrefixo->isVisible() ? cbPrefixo->currentText() : QString();
    const QueryPtr resposta = ExecutaSql(
        QStringLiteral("select retmsg from dbo.stored_reverte_status(:tipo, :grupo, :numero, '', :prefixo, :sessao)"),
        {CbTpDoc->currentIndex(), Edt_Grupo->text(), EdtLoc->text(), prefixo, m_sessao});
    // The select itself asks for the reversal, and its one answer is this text: empty means it was
    // done, anything else is shown as the error.
    const QString mensagem = resposta->fieldByName(QStringLiteral("RETMSG")).asString();
    if (!mensagem.isEmpty())
        MensagemSistema(this, mensagem, MB_ICONERROR);
    else
        MensagemSistema(this, QStringLiteral("Status Revertido com Sucesso!"), MB_ICONINFORMATION);
}
