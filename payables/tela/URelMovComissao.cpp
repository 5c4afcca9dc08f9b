/*
 * Gathers the options of the commission reports and starts one of two: the check report, which the
 * movement screen behind the dialog prints itself, or the payment sheet. montaTela builds the
 * controls and Opcoes copies their state into a plain structure. For the sheet, ImprimirClick
 * requires at least one status or situation, has FiltroPlanilhaComissao turn the structure into a
 * filter text and passes that to GeraPlanilhaPagamentoComissao, which sends the request.
 */
#include "payables/tela/URelMovComissao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "payables/tela/UCadMovimentoComissao.h"

// The movement screen is both the Qt parent and the object ImprimirClick calls for the check
// report, so it must not be null.
TFRelMovComissao::TFRelMovComissao(TFCadMovimentoComissao* movimento) : korv::ui::DialogForm(movimento), m_movimento(movimento)
{
    setObjectName(QStringLiteral("FRelMovComissao"));
    setWindowTitle(QStringLiteral("Movimento de Comissão -  Opções de Relatórios"));
    // Closing merely hides the dialog, so it may live on the stack or be shown again with its
    // options as they were left.
    setAttribute(Qt::WA_DeleteOnClose, false);
    montaTela();
}

void TFRelMovComissao::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    Imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    topo->addWidget(Imprimir);
    topo->addWidget(Sair);
    topo->addStretch(1);
    layout->addLayout(topo);

    auto* tipo = new QGroupBox(QStringLiteral("Relatório"), this);
    auto* tipoLayout = new QHBoxLayout(tipo);
    RbPlanilha = new QRadioButton(QStringLiteral("Planilha de Pagamento"), tipo);
    RbPlanilha->setObjectName(QStringLiteral("RbPlanilha"));
    RbConferencia = new QRadioButton(QStringLiteral("Conferência"), tipo);
    RbConferencia->setObjectName(QStringLiteral("RbConferencia"));
    // Radio buttons with the same parent exclude each other, so with one checked from the start
    // there is a report selected, and ImprimirClick can test RbConferencia alone.
    RbPlanilha->setChecked(true);
    tipoLayout->addWidget(RbPlanilha);
    tipoLayout->addWidget(RbConferencia);
    layout->addWidget(tipo);

    auto* status = new QGroupBox(QStringLiteral("Status"), this);
    auto* statusLayout = new QHBoxLayout(status);
    // The box gets its parent and object name here; placing it in a layout is left to the caller.
    const auto caixa = [](QWidget* pai, const QString& nome, const QString& legenda) {
        auto* c = new QCheckBox(legenda, pai);
        c->setObjectName(nome);
        return c;
    };
    CkPendentes = caixa(status, QStringLiteral("CkPendentes"), QStringLiteral("Pendentes"));
    CkBanidas = caixa(status, QStringLiteral("CkBanidas"), QStringLiteral("Banidas"));
    CkDuplicidades = caixa(status, QStringLiteral("CkDuplicidades"), QStringLiteral("Duplicidades"));
    CkPagas = caixa(status, QStringLiteral("CkPagas"), QStringLiteral("Pagas"));
    for (QCheckBox* c : {CkPendentes, CkBanidas, CkDuplicidades, CkPagas})
        statusLayout->addWidget(c);
    // "Pendentes" carries "Banidas" along, and "Banidas" carries "Duplicidades".
    connect(CkPendentes, &QCheckBox::toggled, CkBanidas, &QCheckBox::setChecked);
    // The links follow changes, in one direction. Ticking "Pendentes" ticks all three and
    // unticking it clears all three, but unticking "Banidas" leaves "Pendentes" alone. If
    // "Banidas" is already ticked and "Duplicidades" was cleared by hand, ticking "Pendentes"
    // changes nothing in "Banidas", so "Duplicidades" stays clear.
    connect(CkBanidas, &QCheckBox::toggled, CkDuplicidades, &QCheckBox::setChecked);
    layout->addWidget(status);

    auto* situacao = new QGroupBox(QStringLiteral("Situação"), this);
    auto* situacaoLayout = new QGridLayout(situacao);
    // Box i stands for entry i of SituacoesPlanilhaComissao, and Opcoes copies the ticks by the
    // same index, so the array of boxes and the table must keep the same length and order. Object
    // names count from 1: entry 0 is CkSituacao1.
    for (size_t i = 0; i < SituacoesPlanilhaComissao.size(); ++i) {
        CkSituacoes[i] = caixa(situacao, QStringLiteral("CkSituacao%1").arg(i + 1), QString::fromUtf8(SituacoesPlanilhaComissao[i].texto));
        situacaoLayout->addWidget(CkSituacoes[i], int(i), 0);
        situacaoLayout->addWidget(new QLabel(QString::fromUtf8(SituacoesPlanilhaComissao[i].legenda), situacao), int(i), 1);
    }
    layout->addWidget(situacao);

    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    auto* periodoLayout = new QGridLayout(periodo);
    DtInicio = new QDateEdit(periodo);
    DtInicio->setObjectName(QStringLiteral("DtInicio"));
    DtFinal = new QDateEdit(periodo);
    DtFinal->setObjectName(QStringLiteral("DtFinal"));
    // Both dates start at today, so an untouched period covers a single day.
    for (QDateEdit* d : {DtInicio, DtFinal}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setDate(QDate::currentDate());
    }
    CkTodosPeriodos = caixa(periodo, QStringLiteral("CkTodosPeriodos"), QStringLiteral("Todos os Períodos"));
    EdtAno = new QLineEdit(periodo);
    EdtAno->setObjectName(QStringLiteral("EdtAno"));
    EdtAno->setMaxLength(4);
    // Zero to four digits are accepted, so an empty field or a partial "20" passes here and goes
    // into the options as typed.
    EdtAno->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), EdtAno));
    periodoLayout->addWidget(new QLabel(QStringLiteral("Data Inicial"), periodo), 0, 0);
    periodoLayout->addWidget(DtInicio, 0, 1);
    periodoLayout->addWidget(new QLabel(QStringLiteral("Data Final"), periodo), 0, 2);
    periodoLayout->addWidget(DtFinal, 0, 3);
    periodoLayout->addWidget(CkTodosPeriodos, 1, 0, 1, 2);
    periodoLayout->addWidget(new QLabel(QStringLiteral("Somente o Ano"), periodo), 1, 2);
    periodoLayout->addWidget(EdtAno, 1, 3);
    layout->addWidget(periodo);

    auto* cliente = new QGroupBox(QStringLiteral("Cliente"), this);
    auto* clienteLayout = new QGridLayout(cliente);
    EdtCnpj = new QLineEdit(cliente);
    EdtCnpj->setObjectName(QStringLiteral("EdtCnpj"));
    EdtCnpj->setPlaceholderText(QStringLiteral("[CNPJ / CPF]"));
    // Read-only, like the name beside it: both are filled together by SB_PesqClienteClick, which
    // keeps the document and the name in step.
    EdtCnpj->setReadOnly(true);
    EdtNomeCliente = new QLineEdit(cliente);
    EdtNomeCliente->setObjectName(QStringLiteral("EdtNomeCliente"));
    EdtNomeCliente->setReadOnly(true);
    SB_PesqCliente = new QToolButton(cliente);
    SB_PesqCliente->setObjectName(QStringLiteral("SB_PesqCliente"));
    SB_PesqCliente->setText(QStringLiteral("..."));
    CkTodosCnpjs = caixa(cliente, QStringLiteral("CkTodosCnpjs"), QStringLiteral("Incluir todos os CNPJ's"));
    CkTodosCnpjs->setChecked(true);
    clienteLayout->addWidget(new QLabel(QStringLiteral("[CNPJ / CPF]"), cliente), 0, 0);
    clienteLayout->addWidget(EdtCnpj, 0, 1);
    clienteLayout->addWidget(SB_PesqCliente, 0, 2);
    clienteLayout->addWidget(EdtNomeCliente, 0, 3);
    clienteLayout->addWidget(CkTodosCnpjs, 1, 1, 1, 3);
    layout->addWidget(cliente);

    AoClicar(SB_PesqCliente, this, [this] { ExecutaAcao(this, [this] { SB_PesqClienteClick(); }); });
    AoClicar(Imprimir, this, [this] { ExecutaAcao(this, [this] { ImprimirClick(); }); });
    AoClicar(Sair, this, [this] { reject(); });
}

void TFRelMovComissao::SB_PesqClienteClick()
{
    AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    // There is no test for a cancel: empty results clear both fields. As they cannot be edited by
    // hand, that is also how a chosen client is removed.
    EdtCnpj->setText(RetornoPesquisa1.trimmed());
    EdtNomeCliente->setText(RetornoPesquisa2.trimmed());
}

OpcoesPlanilhaComissao TFRelMovComissao::Opcoes() const
{
    OpcoesPlanilhaComissao o;
    o.cnpj = EdtCnpj->text();
    o.todosCnpjs = CkTodosCnpjs->isChecked();
    o.ano = EdtAno->text();
    o.todosPeriodos = CkTodosPeriodos->isChecked();
    o.inicio = DtInicio->date();
    o.fim = DtFinal->date();
    o.pendentes = CkPendentes->isChecked();
    o.banidas = CkBanidas->isChecked();
    o.duplicidades = CkDuplicidades->isChecked();
    o.pagas = CkPagas->isChecked();
    for (size_t i = 0; i < CkSituacoes.size(); ++i)
        o.situacoes[i] = CkSituacoes[i]->isChecked();
    return o;
}

void TFRelMovComissao::ImprimirClick()
{
    // The check report takes none of the options, so it is started before they are read and works
    // with no box ticked.
    if (RbConferencia->isChecked()) {
        m_movimento->ImprimeConferencia();
        return;
    }
    const OpcoesPlanilhaComissao opcoes = Opcoes();
    // The status and situation boxes start clear, so printing the sheet straight after the dialog
    // is first opened ends here with the message.
    if (!opcoes.algumaEscolha()) {
        MensagemSistema(this, QStringLiteral("Informe ao menos um Status ou uma Situação!"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    GeraPlanilhaPagamentoComissao(FiltroPlanilhaComissao(opcoes));
}

void TFRelMovComissao::GeraPlanilhaPagamentoComissao(const QString& filtro)
{
    // The agent and the user session are read when the sheet is requested, not when the dialog
    // opens, so a change in between is taken into account.
    PedidoRelatorioWebLinhas(LinhasPlanilhaPagamentoComissao(Agente, filtro, SessaoWebUsuario()), QStringLiteral("relGeral"), true);
}
