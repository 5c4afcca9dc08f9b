/*
 * Searches clients by the three edits plus an optional city, and returns the current row through
 * the globals RetornoPesquisa1 and RetornoPesquisa2. The city comes from a second lookup that
 * answers in the same globals, so its result is copied to the city edits at once. LocalizarClick
 * then reads the city code from there, and OK or Cancela overwrites the globals with this dialog's
 * own answer.
 */
#include "manifests/tela/UPesqClienteMotorista.h"

#include <QToolButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"

TFPesqClienteMotorista::TFPesqClienteMotorista(QWidget* parent) : TFPesqBase(parent, QStringLiteral("Localizar"))
{
    setWindowTitle(QStringLiteral("Pesquisa"));
    DefineEditsVisiveis({QStringLiteral("CNPJ/CPF"), QStringLiteral("Nome"), QStringLiteral("Endereço")});
    auto* cidade = new QHBoxLayout;
    cidade->addWidget(new QLabel(QStringLiteral("Filtra por Cidade"), pnlPesquisa));
    edtFiltro1 = new QLineEdit(pnlPesquisa);
    edtFiltro1->setObjectName(QStringLiteral("edtFiltro1"));
    // Both city edits are read-only, so the user changes them through the two buttons and the code
    // and the name stay a pair.
    edtFiltro1->setReadOnly(true);
    edtFiltro11 = new QLineEdit(pnlPesquisa);
    edtFiltro11->setObjectName(QStringLiteral("edtFiltro11"));
    edtFiltro11->setReadOnly(true);
    auto* pesquisa = new QToolButton(pnlPesquisa);
    pesquisa->setObjectName(QStringLiteral("SB_PesqCidade"));
    pesquisa->setText(QStringLiteral("..."));
    auto* limpa = new QToolButton(pnlPesquisa);
    limpa->setObjectName(QStringLiteral("SB_LimpaCidade"));
    limpa->setText(QStringLiteral("X"));
    limpa->setToolTip(QStringLiteral("Limpa Cidade Selecionada"));
    cidade->addWidget(edtFiltro1);
    cidade->addWidget(edtFiltro11, 1);
    cidade->addWidget(pesquisa);
    cidade->addWidget(limpa);
    layoutPrincipal()->insertLayout(0, cidade);

    connect(BotaoPesquisa, &QPushButton::clicked, this, [this] { executa([this] { LocalizarClick(); }); });
    connect(btnConfirma, &QPushButton::clicked, this, [this] { executa([this] { btnConfirmaClick(); }); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { executa([this] { btnFecharClick(); }); });
    connect(pesquisa, &QToolButton::clicked, this, [this] { executa([this] { SB_PesqCidadeClick(); }); });
    connect(limpa, &QToolButton::clicked, this, [this] { executa([this] { SB_LimpaCidadeClick(); }); });
}

// Nothing is remembered between picks.
void TFPesqClienteMotorista::FormShow()
{
    EdtCNPJ()->setFocus();
}

void TFPesqClienteMotorista::SB_PesqCidadeClick()
{
    AbrePesquisa(QStringLiteral("TFPesqSimplesCidade"));
    // These globals are shared with the other lookups and with this dialog's own result, so they
    // must be read before anything else writes them.
    edtFiltro11->setText(RetornoPesquisa2);
    edtFiltro1->setText(RetornoPesquisa1);
}

void TFPesqClienteMotorista::SB_LimpaCidadeClick()
{
    edtFiltro1->clear();
    edtFiltro11->clear();
}

void TFPesqClienteMotorista::LocalizarClick()
{
    QrySelecao->close();
    QrySelecao->setSql(QStringLiteral("select * from dbo.stored_fk_cliente_motorista(:cnpj, :nome, :endereco, :cidade)"));
    bool numero = false;
    const int cidade = edtFiltro1->text().trimmed().toInt(&numero);
    // The texts go in upper case and without outer blanks. With no city chosen, toInt fails on the
    // empty text and the city is sent as null rather than 0.
    QrySelecao->setParamValues({EdtCNPJ()->text().trimmed().toUpper(), EdtNome()->text().trimmed().toUpper(),
                                EdtEndereco()->text().trimmed().toUpper(), numero ? QVariant(cidade) : QVariant()});
    QrySelecao->open();
    DefineColunasGrade({{QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ - CPF")},
                        {QStringLiteral("NOME"), QStringLiteral("Nome")},
                        {QStringLiteral("Endereço"), QStringLiteral("Endereço")},
                        {QStringLiteral("Cidade"), QStringLiteral("Cidade")}});
}

void TFPesqClienteMotorista::btnConfirmaClick()
{
    // Clearing first makes OK without a row close the dialog as accepted with both returns empty,
    // so the caller has to test the returns and not just the dialog result.
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
    if (QrySelecao->isActive() && !QrySelecao->isEmpty()) {
        // The returns are taken by position: the function called in LocalizarClick must keep the
        // tax id as its first column and the name as its second.
        RetornoPesquisa1 = QrySelecao->field(0).asString();
        RetornoPesquisa2 = QrySelecao->field(1).asString();
    }
    Encerra(QDialog::Accepted);
}

void TFPesqClienteMotorista::btnFecharClick()
{
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
    Encerra(QDialog::Rejected);
}
