/*
 * Shows a form for a postal freight quote and hands the result back to the calculation that asked
 * for it. Bit_CalcularClick is the centre: it collects the fields through Pedido, has them
 * checked, requests the quote and stores it in m_valor, in the global RetornoPesquisa1 and in the
 * read-only box. CotaCorreiosNaTela prefills the form, runs it modal and reads the value from the
 * form, or from the global when the form no longer exists afterwards.
 */
#include "dispatch/telas/UCalcCorreios.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "platform/net/Http.h"

TFCalcCorreios::TFCalcCorreios(QWidget* parent)
    : korv::ui::DialogForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                                       Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    montaTela();
    connect(Bit_Calcular, &QPushButton::clicked, this, &TFCalcCorreios::Bit_CalcularClick);
    connect(Sair, &QPushButton::clicked, this, &TFCalcCorreios::SairClick);
    setKeyPreview(true);
}

void TFCalcCorreios::montaTela()
{
    setObjectName(QStringLiteral("FCalcCorreios"));
    setWindowTitle(QStringLiteral("Cálculo de Tarifas dos Correios"));
    auto* principal = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Preencha os campos abaixo e clique em Calcular"), this);
    auto* campos = new QFormLayout(grupo);
    cbServico = new QComboBox(grupo);
    cbServico->setObjectName(QStringLiteral("cbServico"));
    cbServico->addItems({QStringLiteral("SEDEX"), QStringLiteral("SEDEX Hoje"), QStringLiteral("SEDEX 10"),
                         QStringLiteral("SEDEX a Cobrar")});
    campos->addRow(QStringLiteral("Serviço"), cbServico);
    // Creates, names and places an edit in one go, so the order of the calls is the order of the
    // rows on the form.
    auto edit = [&](const char* nome, const QString& legenda) {
        auto* e = new QLineEdit(grupo);
        e->setObjectName(QLatin1String(nome));
        campos->addRow(legenda, e);
        return e;
    };
    txtceporigem = edit("txtceporigem", QStringLiteral("CEP Origem"));
    txtcepdestino = edit("txtcepdestino", QStringLiteral("CEP Destino"));
    txtPeso = edit("txtPeso", QStringLiteral("Peso (kg)"));
    cbMaoPropria = comboSimNao(QStringLiteral("cbMaoPropria"));
    campos->addRow(QStringLiteral("Mão Própria"), cbMaoPropria);
    cbAvisoRecebimento = comboSimNao(QStringLiteral("cbAvisoRecebimento"));
    campos->addRow(QStringLiteral("Avisa Recebimento"), cbAvisoRecebimento);
    txtValorDeclarado = edit("txtValorDeclarado", QStringLiteral("Valor Declarado"));
    txtValorFrete = edit("txtValorFrete", QStringLiteral("Valor do Frete"));
    txtValorFrete->setReadOnly(true);
    principal->addWidget(grupo);

    auto* botoes = new QHBoxLayout;
    Bit_Calcular = new QPushButton(QStringLiteral("Calcular ( F10 )"), this);
    Bit_Calcular->setObjectName(QStringLiteral("Bit_Calcular"));
    Sair = new QPushButton(QStringLiteral("Sair ( F11 )"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    for (QPushButton* botao : {Bit_Calcular, Sair}) {
        // Inside a dialog Qt makes push buttons auto-default, and Enter in an edit would then
        // press one of them and could start a quote.
        botao->setAutoDefault(false);
        botoes->addWidget(botao);
    }
    principal->addLayout(botoes);
    // The size is taken from the finished layout and then frozen, so this has to stay after the
    // last widget is added.
    adjustSize();
    setFixedSize(size());
}

QComboBox* TFCalcCorreios::comboSimNao(const QString& nome)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(nome);
    combo->addItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    // Index 1 is "Não", so both extra services stay off until the user chooses them.
    combo->setCurrentIndex(1);
    return combo;
}

void TFCalcCorreios::PreencheTravado(QLineEdit* edit, const QString& valor)
{
    edit->setText(valor);
    // Blanks count as empty here although the text is set as given: a filled CEP is locked, while
    // "  " leaves the edit open for typing.
    edit->setEnabled(valor.trimmed().isEmpty());
}

PedidoCotacaoCorreios TFCalcCorreios::Pedido() const
{
    PedidoCotacaoCorreios pedido;
    pedido.servico = cbServico->currentText();
    pedido.cepOrigem = txtceporigem->text();
    pedido.cepDestino = txtcepdestino->text();
    pedido.peso = txtPeso->text();
    // Relies on the captions set in comboSimNao: "Sim" begins with S and "Não" does not. Changing
    // those texts means changing this test too.
    pedido.maoPropria = cbMaoPropria->currentText().startsWith(QLatin1Char('S'));
    pedido.avisoRecebimento = cbAvisoRecebimento->currentText().startsWith(QLatin1Char('S'));
    pedido.valorDeclarado = txtValorDeclarado->text();
    return pedido;
}

void TFCalcCorreios::Bit_CalcularClick()
{
    // The previous result is wiped from all three places before anything can fail, so an invalid
    // request or a failed call cannot leave an old quote to be taken for the new one.
    RetornoPesquisa1.clear();
    txtValorFrete->clear();
    m_valor.reset();
    const PedidoCotacaoCorreios pedido = Pedido();
    if (!ParametrosCotacaoValidos(pedido)) {
        MensagemSistema(this, QStringLiteral("Parâmetros inválidos!"), MB_ICONERROR);
        return;
    }
    try {
        const korv::db::Currency valor = CotaFreteCorreios(pedido);
        // Reached only when the service has answered. On ErroHttp the result places keep the empty
        // state set above.
        m_valor = valor;
        RetornoPesquisa1 = valor.toText(2);
        txtValorFrete->setText(RetornoPesquisa1);
    } catch (const korv::net::ErroHttp& erro) {
        MensagemSistema(this, erro.mensagem(), MB_ICONERROR);
    }
}

void TFCalcCorreios::SairClick()
{
    close();
}

// F10 and F11 act like the buttons that name them in their captions; only those two keys are
// reported as handled.
bool TFCalcCorreios::previewKeyDown(QKeyEvent& event)
{
    if (event.key() == Qt::Key_F10) {
        Bit_CalcularClick();
        return true;
    }
    if (event.key() == Qt::Key_F11) {
        SairClick();
        return true;
    }
    return false;
}

void TFCalcCorreios::showEvent(QShowEvent* event)
{
    MantemNoTopo(this);
    CarregaImagensFormulario(this);
    korv::ui::DialogForm::showEvent(event);
}

std::optional<korv::db::Currency> CotaCorreiosNaTela(const PedidoCotacaoCorreios& pedido)
{
    // QPointer turns null if the form is destroyed while it runs modal, which the test after
    // execModal depends on; a plain pointer would dangle.
    QPointer<TFCalcCorreios> tela = new TFCalcCorreios;
    TFCalcCorreios::PreencheTravado(tela->txtceporigem, pedido.cepOrigem);
    TFCalcCorreios::PreencheTravado(tela->txtcepdestino, pedido.cepDestino);
    tela->txtPeso->setText(pedido.peso);
    // Unlike the CEPs, the weight and the declared value are locked even when blank, because the
    // calculation that asks for the quote supplies them.
    tela->txtPeso->setEnabled(false);
    tela->txtValorDeclarado->setText(pedido.valorDeclarado);
    tela->txtValorDeclarado->setEnabled(false);
    // Text left by an earlier look-up would otherwise be read as a quote in the fallback below.
    RetornoPesquisa1.clear();
    tela->execModal();
    std::optional<korv::db::Currency> valor;
    if (tela) {
        // Empty when no quote succeeded, and also when a later attempt in the same session failed.
        valor = tela->ValorFrete();
        delete tela.data();
    } else if (!RetornoPesquisa1.isEmpty()) {
        valor = LeValorCotacaoCorreios(RetornoPesquisa1);
    }
    return valor;
}
