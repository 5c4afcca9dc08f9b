/*
 * Shows the fields a correcting function offers for one order and sends the edited rows back to
 * that function. The constructor receives the function name, opens the rows through AbreCorrecao
 * and binds them to the grid; with an empty name it only disables the dialog. BtnOkClick posts the
 * row being edited, lets the model apply the rows one by one and lists those that failed. The
 * function name, group, prefix and order are kept from construction, so the reading and the
 * applying address the same order.
 */
#include "billing/rodoviario/UEditarPedidoVEV.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UVerAndamento.h"
#include "billing/rodoviario/UFaturamentoRodoviario.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

TFEditarPedidoVEV::TFEditarPedidoVEV(QWidget* owner, TFaturamentoRodoviario* modelo, int grupo, const QString& prefixo,
                                     int pedido, const QString& cdPedido, const QString& comando)
    : korv::ui::DialogForm(owner), m_modelo(modelo), m_grupo(grupo), m_prefixo(prefixo), m_pedido(pedido), m_comando(comando)
{
    setObjectName(QStringLiteral("TFEditarPedidoVEV"));
    setWindowTitle(QStringLiteral("Correção de Pedidos"));
    auto* layout = new QVBoxLayout(this);
    L_Pedido = new QLabel(this);
    L_Pedido->setObjectName(QStringLiteral("L_Pedido"));
    layout->addWidget(L_Pedido);
    Correcoes = new korv::db::Dataset(this);
    m_fonte = new korv::ui::DataSource(Correcoes, this);
    m_fonte->setAutoEdit(true);
    DBGrid1 = new korv::ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(m_fonte);
    layout->addWidget(DBGrid1, 1);
    auto* botoes = new QHBoxLayout;
    BtnOk = new QPushButton(QStringLiteral("Aplicar"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    botoes->addStretch(1);
    botoes->addWidget(BtnOk);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);
    AoClicar(BtnOk, this, [this] { BtnOkClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 300);

    // Without a function there is nothing to open, so Correcoes stays closed and the grid and the
    // apply button are disabled. The dialog can still be shown and cancelled.
    if (m_comando.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Motivo de Rejeição não passível de correção!"));
        DBGrid1->setEnabled(false);
        BtnOk->setEnabled(false);
        return;
    }
    L_Pedido->setText(QString::number(grupo) + QStringLiteral(" - ") + prefixo + QStringLiteral(" - ") + cdPedido);
    m_modelo->AbreCorrecao(*Correcoes, m_comando, grupo, prefixo, pedido);
    std::vector<korv::ui::GridColumn> colunas;
    // At most two columns are shown: the first names what is corrected and is read-only, the
    // second holds the value to type. AplicaCorrecao reads the same two by position.
    for (int i = 0; i < Correcoes->fieldCount() && i < 2; ++i)
        colunas.push_back({.fieldName = Correcoes->field(i).name(), .title = Correcoes->field(i).name(), .readOnly = i == 0});
    DBGrid1->setColumns(colunas);
}

TFEditarPedidoVEV::~TFEditarPedidoVEV()
{
    // Detaches the source while both objects are alive. Qt deletes the children after this body in
    // the order of their creation, so the dataset goes before the source that points at it.
    m_fonte->setDataset(nullptr);
}

void TFEditarPedidoVEV::BtnOkClick()
{
    // A value still being typed is not yet posted; this puts it in the row before AplicaCorrecao
    // reads the rows.
    if (Correcoes->state() == korv::db::DatasetState::Edit)
        Correcoes->post();
    QStringList falhas;
    {
        // The inner block ends the wait cursor and the progress window before the result message
        // opens, also when the model throws.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restaura = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        TFVerAndamento andamento(this, QStringLiteral("Efetuando correções..."), false);
        andamento.setLabelText(QStringLiteral("Este processo pode demorar alguns minutos, por favor aguarde..."));
        andamento.setMaximum(Correcoes->recordCount());
        andamento.show();
        falhas = m_modelo->AplicaCorrecao(*Correcoes, m_comando, m_grupo, m_prefixo, m_pedido,
                                          [&andamento](int feitas, int) { andamento.setValue(feitas); });
    }
    // Failed rows are reported, but the dialog closes all the same, since the other rows are
    // already committed.
    if (!falhas.isEmpty())
        MensagemTitulo(this, falhas.join(QLatin1Char('\n')), QStringLiteral("Resultado da Correção"));
    accept();
}
