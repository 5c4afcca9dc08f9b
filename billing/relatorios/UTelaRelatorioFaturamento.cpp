/*
 * Builds and serves the filter rows shared by the report screens. A derived constructor declares
 * its filters in the order they should appear; each is placed at m_linha, which then moves on by
 * two, one grid row for labels and one for edits. Leaving an invoice, client or group edit checks
 * it in the database, and the print button reaches the derived ImprimirClick, which reads the
 * edits and calls ExecutaRelatorio. Filters a screen does not declare stay null, so the methods
 * that read them need the matching declaration first.
 */
#include "billing/relatorios/UTelaRelatorioFaturamento.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Look.h"

TTelaRelatorioFaturamento::TTelaRelatorioFaturamento(QWidget* parent, const QString& nome, const QString& titulo)
    : korv::ui::Form(parent)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    // Closing deletes the screen, so a caller's pointer to it is no longer valid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    m_layout = new QVBoxLayout(this);
    m_grade = new QGridLayout;
    m_layout->addLayout(m_grade);
}

// Nine digits is the bound because 999999999 still fits a 32-bit int while ten digits can exceed
// it, so non-empty typed text converts in NumeroDigitado.
void TTelaRelatorioFaturamento::SoDigitos(QLineEdit* edit)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
}

void TTelaRelatorioFaturamento::criaFaixaFaturas(const QString& rotulo1, const QString& rotulo2)
{
    const auto cria = [this](const QString& nome, const QString& botao, const QString& rotulo, int coluna,
                             QLineEdit*& edit, QAbstractButton*& pesquisa) {
        edit = new QLineEdit(this);
        edit->setObjectName(nome);
        SoDigitos(edit);
        pesquisa = CriaBotaoPesquisa(this, botao, QStringLiteral("Pesquisa de Fatura"));
        auto* linha = new QHBoxLayout;
        linha->addWidget(edit);
        linha->addWidget(pesquisa);
        m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_") + nome, rotulo, true), m_linha, coluna);
        m_grade->addLayout(linha, m_linha + 1, coluna);
        // edit is a reference parameter of this lambda, while the handlers run long after it has
        // returned; they capture a copy of the pointer instead.
        QLineEdit* alvo = edit;
        AoSair(edit, this, [this, alvo] { Edt_FaturaExit(alvo); });
        AoClicar(pesquisa, this, [alvo] {
            const QString numero = AbrePesquisa(QStringLiteral("TFPesqComplexaFatura")).trimmed();
            // An empty answer keeps the number already typed. The focus goes to the edit either
            // way, so the number is checked when the edit is next left.
            if (!numero.isEmpty())
                alvo->setText(numero);
            alvo->setFocus();
        });
    };
    cria(QStringLiteral("Edt_Fatura1"), QStringLiteral("SB_PesqFatura1"), rotulo1, 0, Edt_Fatura1, SB_PesqFatura1);
    cria(QStringLiteral("Edt_Fatura2"), QStringLiteral("SB_PesqFatura2"), rotulo2, 1, Edt_Fatura2, SB_PesqFatura2);
    m_linha += 2;
}

void TTelaRelatorioFaturamento::criaCliente(const QString& rotulo, bool obrigatorio)
{
    Edt_Cnpj_Cpf = new QLineEdit(this);
    Edt_Cnpj_Cpf->setObjectName(QStringLiteral("Edt_Cnpj_Cpf"));
    Edt_Cnpj_Cpf->setMaxLength(14);
    Ed_NomeCliente = new QLineEdit(this);
    Ed_NomeCliente->setObjectName(QStringLiteral("Ed_NomeCliente"));
    Ed_NomeCliente->setReadOnly(true);
    SB_PesqCliente = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqCliente"), QStringLiteral("Pesquisa de Cliente"));
    auto* linha = new QHBoxLayout;
    linha->addWidget(Edt_Cnpj_Cpf);
    linha->addWidget(SB_PesqCliente);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Cnpj"), rotulo, obrigatorio), m_linha, 0);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Cliente"), QStringLiteral("Cliente")), m_linha, 1);
    m_grade->addLayout(linha, m_linha + 1, 0);
    m_grade->addWidget(Ed_NomeCliente, m_linha + 1, 1);
    m_linha += 2;
    AoSair(Edt_Cnpj_Cpf, this, [this] { Edt_Cnpj_CpfExit(); });
    AoClicar(SB_PesqCliente, this, [this] {
        const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
        // The lookup returns the key and leaves the name in RetornoPesquisa2, so the name is read
        // right away, before another lookup can replace it.
        if (!cnpj.isEmpty())
            ClienteEscolhido(cnpj, RetornoPesquisa2.trimmed());
    });
}

void TTelaRelatorioFaturamento::criaPeriodo()
{
    const auto cria = [this](const QString& nome, const QDate& data) {
        auto* edit = new QDateEdit(data, this);
        edit->setObjectName(nome);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return edit;
    };
    DataInicio = cria(QStringLiteral("DataInicio"), QDate::currentDate().addDays(-30));
    DataFim = cria(QStringLiteral("DataFim"), QDate::currentDate());
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Periodo"), QStringLiteral("Período"), true), m_linha, 0);
    m_grade->addWidget(DataInicio, m_linha + 1, 0);
    m_grade->addWidget(DataFim, m_linha + 1, 1);
    m_linha += 2;
}

QLineEdit* TTelaRelatorioFaturamento::criaGrupo(const QString& objeto, const QString& objetoNome, const QString& rotulo,
                                                QLineEdit** nome, const QString& botao, bool obrigatorio)
{
    auto* grupo = new QLineEdit(this);
    grupo->setObjectName(objeto);
    SoDigitos(grupo);
    auto* descricao = new QLineEdit(this);
    descricao->setObjectName(objetoNome);
    descricao->setReadOnly(true);
    auto* pesquisa = CriaBotaoPesquisa(this, botao, QStringLiteral("Pesquisa de Grupo Empresa"));
    auto* linha = new QHBoxLayout;
    linha->addWidget(grupo);
    linha->addWidget(pesquisa);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_") + objeto, rotulo, obrigatorio), m_linha, 0);
    m_grade->addLayout(linha, m_linha + 1, 0);
    m_grade->addWidget(descricao, m_linha + 1, 1);
    m_linha += 2;
    AoSair(grupo, this, [this, grupo, descricao] { ConfereGrupo(grupo, descricao); });
    // The lookup delivers both code and name, so this path fills the two edits without the query
    // ConfereGrupo would make. An empty code leaves them as they were.
    AoClicar(pesquisa, this, [grupo, descricao] {
        const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed();
        if (codigo.isEmpty())
            return;
        grupo->setText(codigo);
        descricao->setText(RetornoPesquisa2.trimmed());
    });
    if (nome)
        *nome = descricao;
    return grupo;
}

QLineEdit* TTelaRelatorioFaturamento::criaEditPeriodo(const QString& nome, const QString& rotulo, bool obrigatorio)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(nome);
    // With a mask, text() includes the slashes and the "à" even when nothing was typed, so an
    // emptiness test does not detect a blank period; LePeriodo does.
    edit->setInputMask(kMascaraPeriodo);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_") + nome, rotulo, obrigatorio), m_linha, 0);
    m_grade->addWidget(edit, m_linha + 1, 0, 1, 2);
    m_linha += 2;
    return edit;
}

void TTelaRelatorioFaturamento::criaBotoes()
{
    CriaBotoesRelatorio(this, m_layout, Imprimir, Sair);
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
}

// Blank text, other characters and values beyond int give nullopt, so a caller can tell "no
// number" from a typed 0.
std::optional<int> TTelaRelatorioFaturamento::NumeroDigitado(const QLineEdit* edit)
{
    bool ok = false;
    const int numero = edit->text().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return numero;
}

// Strips everything but digits, then reads characters 0 to 7 as the start and 8 to 15 as the end.
// A half-typed period has fewer than sixteen digits and a day such as 31/02 is no valid date; both
// give nullopt. Whether the start lies before the end is not tested.
std::optional<std::pair<QDate, QDate>> TTelaRelatorioFaturamento::LePeriodo(const QString& digitos)
{
    const QString texto = QString(digitos).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    const QDate inicio = QDate::fromString(texto.left(8), QStringLiteral("ddMMyyyy"));
    const QDate fim = QDate::fromString(texto.mid(8, 8), QStringLiteral("ddMMyyyy"));
    if (texto.size() != 16 || !inicio.isValid() || !fim.isValid())
        return std::nullopt;
    return std::make_pair(inicio, fim);
}

void TTelaRelatorioFaturamento::Edt_FaturaExit(QLineEdit* edit)
{
    const std::optional<int> numero = NumeroDigitado(edit);
    // A blank edit passes without a message; whether it is required is decided by
    // confereObrigatorios when printing.
    if (!numero)
        return;
    // Without a company group the range screens name invoices by number alone: any group's
    // invoice of that number.
    const std::optional<int> grupo = m_grupoFatura ? NumeroDigitado(m_grupoFatura) : std::nullopt;
    // The stored function answers "NÃO" for a missing invoice, and other text counts as found; the
    // query by number alone returns a boolean.
    const bool existe = grupo ? ConsultaValor(QStringLiteral("select retornaexiste from dbo.stored_fk_fatura(:n, :g)"), {*numero, *grupo})
                                        .toString() != QStringLiteral("NÃO")
                              : ConsultaValor(QStringLiteral("select exists (select 1 from dbo.fatura where numero_fat = :n)"), {*numero})
                                    .toBool();
    if (existe)
        return;
    MensagemSistema(this, QStringLiteral("Fatura não Existe."), MB_OK | MB_ICONWARNING);
    edit->clear();
    edit->setFocus();
}

void TTelaRelatorioFaturamento::ClienteEscolhido(const QString& cnpj, const QString& nome)
{
    Edt_Cnpj_Cpf->setText(cnpj);
    Ed_NomeCliente->setText(nome);
}

void TTelaRelatorioFaturamento::Edt_Cnpj_CpfExit()
{
    const QString cnpj = Edt_Cnpj_Cpf->text().trimmed();
    if (cnpj.isEmpty())
        return;
    QueryPtr cliente = ExecutaSql(QStringLiteral("select retorna, retnome from dbo.stored_fk_cliente(:c)"), {cnpj});
    // No row and a first column of "NÃO" both mean an unknown client; otherwise the second column
    // is the name.
    if (!cliente->eof() && cliente->field(0).asString().trimmed() != QStringLiteral("NÃO")) {
        Ed_NomeCliente->setText(cliente->field(1).asString().trimmed());
        return;
    }
    MensagemSistema(this, QStringLiteral("Cliente não Existe."), MB_OK | MB_ICONWARNING);
    Edt_Cnpj_Cpf->clear();
    Ed_NomeCliente->clear();
    Edt_Cnpj_Cpf->setFocus();
}

void TTelaRelatorioFaturamento::ConfereGrupo(QLineEdit* grupo, QLineEdit* nome)
{
    bool ok = false;
    const int codigo = grupo->text().trimmed().toInt(&ok);
    if (grupo->text().trimmed().isEmpty())
        return;
    // Text that is not a number skips the query and ends in the same warning as an unknown code.
    // Blank text has already returned above.
    const QVariant achado = ok ? ConsultaValor(QStringLiteral("select nome from dbo.grupoempresa where codigo = :c"), {codigo})
                               : QVariant();
    if (achado.isValid() && !achado.isNull()) {
        nome->setText(achado.toString().trimmed());
        return;
    }
    MensagemSistema(this, QStringLiteral("Grupo de Empresa não Existe."), MB_OK | MB_ICONWARNING);
    grupo->clear();
    nome->clear();
    grupo->setFocus();
}

QList<QPair<QString, QVariant>> TTelaRelatorioFaturamento::Periodo() const
{
    return {{QStringLiteral("data1"), DataInicio->date()}, {QStringLiteral("data2"), DataFim->date()}};
}

QStringList TTelaRelatorioFaturamento::FormulasPeriodo() const
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    return {QStringLiteral("DATA1=") + DataInicio->date().toString(formato), QStringLiteral("DATA2=") + DataFim->date().toString(formato)};
}

void TTelaRelatorioFaturamento::avisoObrigatorio(QWidget* foco)
{
    MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_OK | MB_ICONWARNING);
    if (foco)
        foco->setFocus();
}

// Stops at the first blank edit, so one warning appears however many are missing. The focus goes
// to foco or, without it, to the first edit of the list, which need not be the blank one.
bool TTelaRelatorioFaturamento::confereObrigatorios(const QList<QLineEdit*>& campos, QWidget* foco)
{
    for (QLineEdit* campo : campos) {
        if (campo->text().trimmed().isEmpty()) {
            avisoObrigatorio(foco ? foco : campos.value(0));
            return false;
        }
    }
    return true;
}

korv::report::Relatorio TTelaRelatorioFaturamento::MontaRelatorio(const PedidoRelatorioFaturamento& pedido)
{
    return MontaPedidoRelatorio(pedido);
}

bool TTelaRelatorioFaturamento::ExecutaRelatorio(const PedidoRelatorioFaturamento& pedido)
{
    // The report is obtained before the request is recorded, so Pedidos holds no request whose
    // report could not be had, but does hold one that failed while running.
    if (!BaixaRelatorio(pedido.relatorio))
        return false;
    Pedidos << pedido;
    return ExecutaPedidoRelatorio(pedido);
}
