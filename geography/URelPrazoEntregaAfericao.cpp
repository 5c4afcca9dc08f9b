/*
 * Collects a period, a rule table and a payer, and asks the report service for the measurement
 * sheet. The payer can be typed or picked with the client lookup, which also fills the name. On
 * Gerar the fields are gathered into one PedidoAfericao, which is checked first and turned into
 * the lines of the request only if it is accepted.
 */
#include "geography/URelPrazoEntregaAfericao.h"

#include <QGridLayout>
#include <QLabel>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "geography/UFerramentasPrazo.h"

TFRelPrazoEntregaAfericao::TFRelPrazoEntregaAfericao(QWidget* parent) : korv::ui::Form(parent)
{
    montaTela();
}

void TFRelPrazoEntregaAfericao::montaTela()
{
    setObjectName(QStringLiteral("FRelPrazoEntregaAfericao"));
    setWindowTitle(QStringLiteral("Relatório de Aferição de Prazos de Entrega"));
    auto* grade = new QGridLayout(this);
    edtDtInicial = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), this);
    edtDtInicial->setObjectName(QStringLiteral("edtDtInicial"));
    edtDtFinal = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), this);
    edtDtFinal->setObjectName(QStringLiteral("edtDtFinal"));
    cbTela = new QComboBox(this);
    cbTela->setObjectName(QStringLiteral("cbTela"));
    // The position in this list is what the request carries: "Todas" is 0, "Prazo Entrega Serviço"
    // is 5 and "Prazo Entrega Por Dia da Semana" is 6. Reordering or inserting items changes the
    // table asked for. The first item is selected at the start, so the default is 0.
    cbTela->addItems({QStringLiteral("Todas"), QStringLiteral("Prazo Entrega Cliente Geral"),
                      QStringLiteral("Prazo Entrega Sigla Aérea Localização"), QStringLiteral("Prazo de Entrega Geral"),
                      QStringLiteral("Prazo Entrega Cliente Geral Por Cidade"), QStringLiteral("Prazo Entrega Serviço"),
                      QStringLiteral("Prazo Entrega Por Dia da Semana")});
    edtCnpjPagador = new QLineEdit(this);
    edtCnpjPagador->setObjectName(QStringLiteral("edtCnpjPagador"));
    SB_PesqCliente = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqCliente"), QStringLiteral("Pesquisa de Cliente"));
    edtNomeCliente = new QLineEdit(this);
    edtNomeCliente->setObjectName(QStringLiteral("edtNomeCliente"));
    // For display only: the lookup fills it, and the request carries the CNPJ and not the name.
    edtNomeCliente->setReadOnly(true);
    btnGerar = new QPushButton(QStringLiteral("Gerar"), this);
    btnGerar->setObjectName(QStringLiteral("btnGerar"));
    grade->addWidget(new QLabel(QStringLiteral("Dt. Inicial"), this), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Dt. Final"), this), 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Tela"), this), 0, 2);
    grade->addWidget(edtDtInicial, 1, 0);
    grade->addWidget(edtDtFinal, 1, 1);
    grade->addWidget(cbTela, 1, 2, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("CNPJ / CPF Pagador"), this), 2, 0);
    grade->addWidget(new QLabel(QStringLiteral("Nome Cliente"), this), 2, 2);
    grade->addWidget(edtCnpjPagador, 3, 0);
    grade->addWidget(SB_PesqCliente, 3, 1);
    grade->addWidget(edtNomeCliente, 3, 2, 1, 2);
    grade->addWidget(btnGerar, 4, 3);
    AoClicar(SB_PesqCliente, this, [this] { SB_PesqClienteClick(); });
    AoClicar(btnGerar, this, [this] { btnGerarClick(); });
}

void TFRelPrazoEntregaAfericao::SB_PesqClienteClick()
{
    // The name is taken from RetornoPesquisa2 right after the lookup, before another one can
    // overwrite it. A cancelled lookup gives an empty code and so empties both payer fields, even
    // if a CNPJ had been typed.
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
    edtCnpjPagador->setText(cnpj);
    edtNomeCliente->setText(cnpj.isEmpty() ? QString() : RetornoPesquisa2);
}

void TFRelPrazoEntregaAfericao::btnGerarClick()
{
    // The dates go as the text of the edits, unconverted, so judging them is left to
    // ConfereAfericao.
    const PedidoAfericao pedido{.dataInicial = edtDtInicial->text(),
                                .dataFinal = edtDtFinal->text(),
                                .cnpjPagador = edtCnpjPagador->text(),
                                .tela = cbTela->currentIndex()};
    // An empty text means the request is accepted; otherwise it is the message for the user, and
    // the form stays as filled in for correction.
    const QString recusa = ConfereAfericao(pedido);
    if (!recusa.isEmpty()) {
        MensagemSistema(this, recusa, MB_ICONWARNING);
        return;
    }
    PedidoRelatorioWeb(LinhasPlanilhaAfericao(pedido));
}
