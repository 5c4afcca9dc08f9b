/*
 * Shows the payments of one driver with the lines of the payment selected, prints a payment's
 * statement and reverses a payment. Choosing the driver fills EdtCPF, from which AbrePagamentos
 * opens QryPagto; moving in that dataset makes AbreItens reopen QryItens and QryOutros for the
 * current row. Printing and reversing also take their payment from the current row of QryPagto, so
 * they do nothing while it is closed or empty. A reversal ends by loading the payments again.
 */
#include "manifests/tela/UCadAgregadoHistoricoPagamento.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/DialogHost.h"

TFCadAgregadoHistoricoPagamento::TFCadAgregadoHistoricoPagamento(QWidget* parent) : korv::ui::Form(parent)
{
    montaTela();
}

void TFCadAgregadoHistoricoPagamento::montaTela()
{
    setObjectName(QStringLiteral("FCadAgregadoHistoricoPagamento"));
    setWindowTitle(QStringLiteral("Histórico de Remuneração de Veículos"));
    setAttribute(Qt::WA_DeleteOnClose);
    korv::db::Connection* conexao = FDMDataBase->ADODatabase;
    // The payment list takes the CPF alone; the two queries below take the CPF and the payment id,
    // in the order of the list AbreItens passes.
    QryPagto = new korv::db::Dataset(conexao, QStringLiteral("select * from dbo.stored_pag_agregado_historico(:cpf)"), this);
    QryItens = new korv::db::Dataset(conexao, QStringLiteral("select * from dbo.stored_pag_agregado_historico_item(:cpf, :id)"),
                                     this);
    QryOutros = new korv::db::Dataset(
        conexao, QStringLiteral("select * from dbo.stored_pag_agregado_historico_outros(:cpf, :id)"), this);
    // Returns the grid together with its source because the payments' source is kept in m_dsPagto;
    // the other two calls take the grid alone.
    const auto grade = [this](const char* nome, korv::db::Dataset* dados) {
        auto* g = new korv::ui::DBGrid(this);
        g->setObjectName(QLatin1String(nome));
        auto* fonte = new korv::ui::DataSource(dados, this);
        g->setDataSource(fonte);
        g->setReadOnly(true);
        return std::pair{g, fonte};
    };
    std::tie(GrdPagto, m_dsPagto) = grade("GrdPagto", QryPagto);
    GrdItens = grade("GrdItens", QryItens).first;
    GrdOutros = grade("GrdOutros", QryOutros).first;
    // Keeps the lower grids in step with the payment selected; without it they would go on showing
    // the lines of the row that was current when the list was opened.
    connect(QryPagto, &korv::db::Dataset::scrolled, this, [this] { AbreItens(); });

    EdtCPF = new QLineEdit(this);
    EdtCPF->setObjectName(QStringLiteral("EdtCPF"));
    EdtCPF->setReadOnly(true);
    EdtMotorista = new QLineEdit(this);
    EdtMotorista->setObjectName(QStringLiteral("EdtMotorista"));
    EdtMotorista->setReadOnly(true);
    SB_PesqGrupoCliente = new QPushButton(QStringLiteral("..."), this);
    SB_PesqGrupoCliente->setObjectName(QStringLiteral("SB_PesqGrupoCliente"));
    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    // Printing and reversing stay off until SB_PesqGrupoClienteClick has a driver.
    BtnImprimir->setEnabled(false);
    BtnEstornar = new QPushButton(QStringLiteral("&Estornar"), this);
    BtnEstornar->setObjectName(QStringLiteral("BtnEstornar"));
    BtnEstornar->setEnabled(false);
    auto* sair = new QPushButton(QStringLiteral("&Sair"), this);
    sair->setObjectName(QStringLiteral("Sair"));
    AoClicar(SB_PesqGrupoCliente, this, [this] { SB_PesqGrupoClienteClick(); });
    AoClicar(BtnEstornar, this, [this] { EstornarClick(); });
    AoClicar(BtnImprimir, this, [this] { ImprimirClick(); });
    connect(sair, &QPushButton::clicked, this, &QWidget::close);

    auto* motorista = new QHBoxLayout;
    motorista->addWidget(new QLabel(QStringLiteral("CPF"), this));
    motorista->addWidget(EdtCPF);
    motorista->addWidget(SB_PesqGrupoCliente);
    motorista->addWidget(new QLabel(QStringLiteral("Motorista"), this));
    motorista->addWidget(EdtMotorista, 1);
    motorista->addWidget(BtnImprimir);
    motorista->addWidget(BtnEstornar);
    motorista->addWidget(sair);
    auto* pagamentos = new QGroupBox(QStringLiteral("Pagamentos"), this);
    (new QVBoxLayout(pagamentos))->addWidget(GrdPagto);
    auto* itens = new QGroupBox(QStringLiteral("Ítens"), this);
    PageItens = new QTabWidget(itens);
    PageItens->setObjectName(QStringLiteral("PageItens"));
    PageItens->addTab(GrdItens, QStringLiteral("ROLs"));
    PageItens->addTab(GrdOutros, QStringLiteral("Outros"));
    (new QVBoxLayout(itens))->addWidget(PageItens);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(motorista);
    layout->addWidget(pagamentos, 1);
    layout->addWidget(itens, 1);
    resize(900, 600);
}

void TFCadAgregadoHistoricoPagamento::SB_PesqGrupoClienteClick()
{
    // Everything of the previous driver goes before the search opens, so a search left without a
    // choice ends in an empty screen, not in payments without a name above them.
    EdtCPF->clear();
    EdtMotorista->clear();
    QryPagto->close();
    // With QryPagto closed, AbreItens just closes the two line queries and returns.
    AbreItens();
    BtnEstornar->setEnabled(false);
    BtnImprimir->setEnabled(false);
    const QString cpf = AbrePesquisa(QStringLiteral("TFPesqSimplesMotorista")).trimmed();
    if (cpf.isEmpty())
        return;
    EdtCPF->setText(cpf);
    // RetornoPesquisa2 is a global that the search leaves its second value in, so it is read
    // before another search can replace it.
    EdtMotorista->setText(RetornoPesquisa2);
    BtnImprimir->setEnabled(true);
    BtnEstornar->setEnabled(VerificaAcessoMenu(QStringLiteral("Operacional"), QStringLiteral("Operação"),
                                               QStringLiteral("Histórico de Remuneração de Veículos"),
                                               QStringLiteral("Autoriza Estorno")));
    AbrePagamentos();
}

void TFCadAgregadoHistoricoPagamento::AbrePagamentos()
{
    QryPagto->close();
    QryPagto->setParamValues({EdtCPF->text()});
    QryPagto->open();
    // Called here as well as on scrolling, so the lines are also cleared when the driver has no
    // payments and there is no row to move to.
    AbreItens();
}

// The manifests and the other lines of the payment shown.
void TFCadAgregadoHistoricoPagamento::AbreItens()
{
    // Both are closed before the test below: when there is no payment to show, the grids end up
    // empty instead of keeping the lines of the last one.
    QryItens->close();
    QryOutros->close();
    if (!QryPagto->isActive() || QryPagto->isEmpty())
        return;
    const QVariantList chave{EdtCPF->text(), QryPagto->fieldByName(QStringLiteral("ID Pagto")).value()};
    QryItens->setParamValues(chave);
    QryItens->open();
    QryOutros->setParamValues(chave);
    QryOutros->open();
}

void TFCadAgregadoHistoricoPagamento::EstornarClick()
{
    if (!QryPagto->isActive() || QryPagto->isEmpty())
        return;
    // MB_DEFBUTTON2 makes No the default, so pressing Enter by habit does not reverse a payment.
    if (MensagemSistema(this, QStringLiteral("Confirma estorno?"), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
    const QString motivo =
        korv::ui::DialogHost::inputText(this, QStringLiteral("Cancelamento"), QStringLiteral("Informe o motivo do cancelamento"))
            .value_or(QString());
    korv::db::StoredProc estorno(QryPagto->connection(), QStringLiteral("STORED_IAE_PAG_AGREGADO_PAGAMENTO"));
    auto& p = estorno.parameters();
    p.setValue(QStringLiteral("@TIPO"), QStringLiteral("E"));
    p.setValue(QStringLiteral("@CPF_MOTORISTA"), EdtCPF->text());
    // The id comes from the current row, so it has to be read before AbrePagamentos closes the
    // dataset.
    p.setValue(QStringLiteral("@ID_PAGAMENTO"), QryPagto->fieldByName(QStringLiteral("ID Pagto")).value());
    p.setValue(QStringLiteral("@USUA_PAGTO"), UsuarioLogadoCurto);
    p.setValue(QStringLiteral("@OBS_CANCELAMENTO"), motivo);
    estorno.execute();
    // Reloading first means the list behind the message already shows the result. An error thrown
    // by execute skips both the reload and the message.
    AbrePagamentos();
    MensagemSistema(this, QStringLiteral("Pagamento estornado com sucesso!"), MB_ICONINFORMATION);
}

// The statement of the payment shown: its manifests and other lines, headed by the driver and the
// payment, closed by its total.
void TFCadAgregadoHistoricoPagamento::ImprimirClick()
{
    if (!QryPagto->isActive() || QryPagto->isEmpty())
        return;
    const QString relatorio = QStringLiteral("Rel_Pag_Agregado_Itens");
    if (!BaixaRelatorio(relatorio))
        return;
    const QVariant pagamento = QryPagto->fieldByName(QStringLiteral("ID Pagto")).value();
    korv::report::Relatorio extrato(korv::report::CarregaDefinicao(relatorio));
    // The report has one pair of CPF and payment id for the manifests and another for the other
    // lines. Both pairs must carry the same payment, or the statement would mix two.
    extrato.defineParametro(QStringLiteral("cpf_rols"), EdtCPF->text());
    extrato.defineParametro(QStringLiteral("pagamento_rols"), pagamento);
    extrato.defineParametro(QStringLiteral("cpf_outros"), EdtCPF->text());
    extrato.defineParametro(QStringLiteral("pagamento_outros"), pagamento);
    // Each formula is written as name=text. For payment 12 the heading ends in " - ID 12", and the
    // total is the payment's own Vl Total, not a sum made here.
    DefineFormulasCrystal(extrato, {QStringLiteral("cabecalho=Pagamento de Agregado - ") + EdtMotorista->text() +
                                        QStringLiteral(" - ID ") + pagamento.toString(),
                                    QStringLiteral("total= R$ ") +
                                        QryPagto->fieldByName(QStringLiteral("Vl Total")).asCurrency().toText()});
    ExecutaCrystal(extrato, SaidaRelatorio::Janela);
}
