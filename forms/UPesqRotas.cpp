/*
 * Looks up routes by number or by postal code. The constructor lists all routes at once, and each
 * later search goes through pesquisa, which joins the fixed select, a condition and the ordering
 * and binds the values separately. Confirming puts the route code in RetornoPesquisa1.
 */
#include "forms/UPesqRotas.h"

#include <QPushButton>
#include <QRegularExpression>

#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UGlobais.h"
#include "platform/db/Dataset.h"

namespace {
const QString kSelecao = QStringLiteral("select codigo, cep_ini, cep_fim, descricao, regiao, cpf, placa "
                                        "from dbo.view_pesquisa_rota");
}

TFPesqRotas::TFPesqRotas(QWidget* parent) : TFPesqBase(parent, QStringLiteral("btnPesquisar"))
{
    setObjectName(QStringLiteral("TFPesqRotas"));
    setWindowTitle(QStringLiteral("Pesquisa de Rotas"));
    DefineEditsVisiveis({QStringLiteral("Nº da Rota"), QStringLiteral("Faixa de CEP")});
    DefineColunasGrade({{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                        {QStringLiteral("CEP_INI"), QStringLiteral("Faixa Inicial")},
                        {QStringLiteral("CEP_FIM"), QStringLiteral("Faixa Final")},
                        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição da Rota")},
                        {QStringLiteral("REGIAO"), QStringLiteral("Região")},
                        {QStringLiteral("CPF"), QStringLiteral("Motorista")},
                        {QStringLiteral("PLACA"), QStringLiteral("Veículo")}});
    connect(BotaoPesquisa, &QPushButton::clicked, this, [this] { executa([this] { btnPesquisarClick(); }); });
    connect(btnConfirma, &QPushButton::clicked, this, [this] { executa([this] { btnConfirmaClick(); }); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { executa([this] { btnFecharClick(); }); });
    connect(DBGrid_Nivel1, &QAbstractItemView::doubleClicked, this, [this] { executa([this] { btnConfirmaClick(); }); });
    pesquisa(QString(), {});
}

// Empty on purpose of overriding: the base class's show steps do not run, and the rows were
// already loaded by the constructor.
void TFPesqRotas::FormShow() {}

// The condition is fixed text starting with a space, because it is appended straight to kSelecao;
// typed values go in as parameters. An empty condition lists every route.
void TFPesqRotas::pesquisa(const QString& condicao, const QVariantList& valores)
{
    QrySelecao->close();
    QrySelecao->setSql(kSelecao + condicao + QStringLiteral(" order by codigo, cep_ini"));
    QrySelecao->setParamValues(valores);
    QrySelecao->open();
}

// The route number takes precedence: the postal code is read only when the number is blank, and
// with both blank the full list returns.
void TFPesqRotas::btnPesquisarClick()
{
    const QString rota = EdtRota()->text().trimmed();
    // Keeps digits only, so "01310-100" becomes "01310100". text() returns a copy, so the edit
    // itself is unchanged.
    const QString cep = EdtIni()->text().remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (!rota.isEmpty()) {
        bool numero = false;
        const int codigo = rota.toInt(&numero);
        // Letters fail here, and so does a number too large for an int.
        if (!numero)
            throw ValorPesquisaInvalido(QStringLiteral("Informe o número da rota."));
        pesquisa(QStringLiteral(" where codigo = :codigo"), {codigo});
    } else if (!cep.isEmpty()) {
        // A five-digit CEP stands for the first of its block.
        const QString oito = cep.length() == 5 ? cep + QStringLiteral("000") : cep;
        // '[]' includes both ends, so a range's first and last codes match. Comparing as bigint
        // drops leading zeros on both sides: "01310000" is compared as 1310000.
        pesquisa(QStringLiteral(" where cep_ini is not null and int8range(cast(cep_ini as bigint), "
                                "cast(cep_fim as bigint), '[]') @> cast(:cep as bigint)"),
                 {oito.toLongLong()});
    } else {
        pesquisa(QString(), {});
    }
}

void TFPesqRotas::btnConfirmaClick()
{
    RetornoPesquisa1 = valorAtual(QStringLiteral("CODIGO"));
    Encerra(QDialog::Accepted);
}

void TFPesqRotas::btnFecharClick()
{
    // Clears the registers so that the caller does not read an older result after a cancel.
    LimpaRetornoPesquisa(1, 3);
    Encerra(QDialog::Rejected);
}
