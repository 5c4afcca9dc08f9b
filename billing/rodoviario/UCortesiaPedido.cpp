/*
 * Turns one order into a courtesy through the model's AplicaCortesia. The constructor fills the
 * groups and leaves the key locked; CarregaPedidoCortesia then selects the order and decides
 * whether its key may be edited. Choosing a group reloads the prefixes, so the group has to be set
 * before the prefix. Bit1Click checks the reason, publishes it in RetornoPesquisa4, calls the
 * database and closes the dialog if it is on screen.
 */
#include "billing/rodoviario/UCortesiaPedido.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "billing/rodoviario/UFaturamentoRodoviario.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"

TFCortesiaPedido::TFCortesiaPedido(QWidget* owner, TFaturamentoRodoviario* modelo) : korv::ui::DialogForm(owner), m_modelo(modelo)
{
    setObjectName(QStringLiteral("TFCortesiaPedido"));
    setWindowTitle(QStringLiteral("Cortesia Pedido"));
    auto* layout = new QVBoxLayout(this);
    gbPedido = new QGroupBox(this);
    auto* chave = new QFormLayout(gbPedido);
    cbBase = new QComboBox(gbPedido);
    cbBase->setObjectName(QStringLiteral("cbBase"));
    cbPrefixo = new QComboBox(gbPedido);
    cbPrefixo->setObjectName(QStringLiteral("cbPrefixo"));
    edtPedido = new QLineEdit(gbPedido);
    edtPedido->setObjectName(QStringLiteral("edtPedido"));
    chave->addRow(QStringLiteral("Grupo"), cbBase);
    chave->addRow(QStringLiteral("Prefixo"), cbPrefixo);
    chave->addRow(QStringLiteral("Pedido"), edtPedido);
    // Locked until CarregaPedidoCortesia is called with chaveLivre true.
    gbPedido->setEnabled(false);
    layout->addWidget(gbPedido);
    auto* campos = new QFormLayout;
    Edt_Obs = new QLineEdit(this);
    Edt_Obs->setObjectName(QStringLiteral("Edt_Obs"));
    Edt_Obs->setMaxLength(60);
    MaiusculasAoDigitar(Edt_Obs);
    Edt_Data = new QLineEdit(this);
    Edt_Data->setObjectName(QStringLiteral("Edt_Data"));
    Edt_Data->setReadOnly(true);
    campos->addRow(QStringLiteral("Motivo da Cortesia"), Edt_Obs);
    campos->addRow(QStringLiteral("Data"), Edt_Data);
    layout->addLayout(campos);
    auto* botoes = new QHBoxLayout;
    Bit1 = new QPushButton(QStringLiteral("Transformar em Cortesia"), this);
    Bit1->setObjectName(QStringLiteral("Bit1"));
    BtnCancelaCortesia = new QPushButton(QStringLiteral("Cancelar a Cortesia"), this);
    BtnCancelaCortesia->setObjectName(QStringLiteral("BtnCancelaCortesia"));
    BtnCancelaCortesia->setEnabled(false);
    Sair = new QPushButton(QStringLiteral("Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    botoes->addWidget(Bit1);
    botoes->addWidget(BtnCancelaCortesia);
    botoes->addWidget(Sair);
    layout->addLayout(botoes);
    AoClicar(Bit1, this, [this] { Bit1Click(); });
    connect(Sair, &QPushButton::clicked, this, &QDialog::reject);
    // The groups are added before the signal is connected, so filling the list does not trigger
    // cbBaseChange.
    cbBase->addItems(m_modelo->GruposCortesia(UsuarioLogadoCurto));
    connect(cbBase, &QComboBox::currentIndexChanged, this, [this] { ExecutaAcao(this, [this] { cbBaseChange(); }); });
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

void TFCortesiaPedido::cbBaseChange()
{
    const int grupo = TFaturamentoRodoviario::IdDoItem(cbBase->currentText());
    // Id 0 means that the text carries no usable group; the prefixes already listed then stay as
    // they are.
    if (grupo == 0)
        return;
    const QSignalBlocker bloqueio(cbPrefixo);
    cbPrefixo->clear();
    cbPrefixo->addItems(m_modelo->PrefixosAtivos(grupo));
}

void TFCortesiaPedido::CarregaPedidoCortesia(int grupo, const QString& prefixo, bool chaveLivre, const QString& motivo, int pedido)
{
    // A group that is not in the list falls back to the last item. With an empty list this is -1,
    // which leaves the combo without a selection.
    int escolhido = cbBase->count() - 1;
    for (int i = 0; i < cbBase->count(); ++i)
        if (TFaturamentoRodoviario::IdDoItem(cbBase->itemText(i)) == grupo) {
            escolhido = i;
            break;
        }
    {
        // The signal is held back and cbBaseChange is called directly below. The prefixes are thus
        // loaded exactly once, even when the chosen index is already the current one and Qt would
        // send no signal.
        const QSignalBlocker bloqueio(cbBase);
        cbBase->setCurrentIndex(escolhido);
    }
    cbBaseChange();
    // Must follow the reload above: in a combo that is not editable, setCurrentText selects an
    // existing item and does nothing when the text is not listed.
    cbPrefixo->setCurrentText(prefixo);
    edtPedido->setText(QString::number(pedido));
    Edt_Obs->setText(motivo);
    gbPedido->setEnabled(chaveLivre);
}

bool TFCortesiaPedido::Bit1Click()
{
    Edt_Data->clear();
    const int grupo = TFaturamentoRodoviario::IdDoItem(cbBase->currentText());
    const QString motivo = Edt_Obs->text().trimmed();
    if (motivo.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Motivo inválido!"));
        return false;
    }
    // Written before the database call, so the caller finds the typed reason here even when the
    // call fails.
    RetornoPesquisa4 = motivo;
    try {
        // An order text that is not a whole number reaches the database as 0.
        const auto resposta = m_modelo->AplicaCortesia(grupo, cbPrefixo->currentText(), edtPedido->text().trimmed().toInt(), motivo,
                                                       UsuarioLogadoCurto);
        Edt_Data->setText(resposta.data.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        m_resposta = resposta.aviso;
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(this, QString::fromUtf8(erro.what()));
        return false;
    }
    // Bit1Click is public and can run without the dialog on screen; the return value then reports
    // the success, and accept is left for a visible window.
    if (isVisible() && !isMinimized())
        accept();
    return true;
}
