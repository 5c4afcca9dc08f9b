/*
 * Turns an agent's commission workbook into typed rows and stores them through database functions.
 * LePlanilhaComissaoAgente touches no database and throws on the first bad cell, so
 * GravaPlanilhaComissaoAgente only gets a fully converted workbook. The planilha passed between
 * them carries the agent, the period, the rows and the row count that scales the progress.
 * ImportaComissoesNds stands apart: it leaves the whole import to one database function and
 * returns its result.
 */
#include "payables/modelo/UImportaComissao.h"

#include <cmath>

using korv::db::Currency;
using korv::office::Celula;

namespace {

constexpr int kPrimeiraLinha = 9;  // row 10 of the sheet
const QString kTotal = QStringLiteral("TOTAL");

// Both indexes count from zero, so row 9 and column 7 give "H10". One letter is built, which
// limits columns to 0 to 25; the reader goes up to 11.
QString endereco(int linha, int coluna)
{
    return QChar(u'A' + coluna) + QString::number(linha + 1);
}

// Being noreturn lets moeda end on this call without a return value.
[[noreturn]] void invalido(const korv::office::Planilha& p, int linha, int coluna)
{
    throw ErroPlanilhaComissao(QStringLiteral("Valor inválido na célula %1: \"%2\".")
                                   .arg(endereco(linha, coluna), p.celula(linha, coluna).comoTexto()));
}

int inteiro(const korv::office::Planilha& p, int linha, int coluna)
{
    const Celula& c = p.celula(linha, coluna);
    // The range test comes before the cast, since converting a double that does not fit an int is
    // undefined. 12.0 gives 12, while 12.5 falls through and is refused below because the cell is
    // not text.
    if (c.tipo == Celula::Tipo::Numero && c.numero == std::floor(c.numero) && std::abs(c.numero) < 2147483647.0)
        return int(c.numero);
    bool ok = false;
    const int valor = c.texto.trimmed().toInt(&ok);
    if (c.tipo != Celula::Tipo::Texto || !ok)
        invalido(p, linha, coluna);
    return valor;
}

Currency moeda(const korv::office::Planilha& p, int linha, int coluna)
{
    const Celula& c = p.celula(linha, coluna);
    // An empty cell is accepted as a default Currency, unlike in inteiro, where a missing number
    // is an error.
    if (c.vazia())
        return Currency();
    if (c.tipo == Celula::Tipo::Numero)
        return Currency::fromDouble(c.numero);
    if (const std::optional<Currency> valor = Currency::fromText(c.texto))
        return *valor;
    invalido(p, linha, coluna);
}

bool linhaTotal(const korv::office::Planilha& p, int linha)
{
    const Celula& c = p.celula(linha, 0);
    // The comparison is exact: "Total" or "TOTAL " with a trailing blank does not end the rows.
    return c.tipo == Celula::Tipo::Texto && c.texto == kTotal;
}

}  // namespace

PlanilhaComissaoAgente LePlanilhaComissaoAgente(const korv::office::Planilha& p, const AndamentoImportacaoComissao& andamento)
{
    PlanilhaComissaoAgente planilha;
    planilha.agente = p.celula(5, 1).comoTexto().trimmed().toUpper();
    const std::optional<QDate> inicio = korv::office::DataDaCelula(p.celula(4, 1));
    const std::optional<QDate> fim = korv::office::DataDaCelula(p.celula(4, 4));
    // The true marks the error as one of the period, so a caller can tell it from a bad cell.
    if (!inicio || !fim)
        throw ErroPlanilhaComissao(QStringLiteral("Período informado Inválido !"), true);
    planilha.inicio = *inicio;
    planilha.fim = *fim;
    int linha = kPrimeiraLinha;
    // Ends on the "TOTAL" row or throws, so after the loop linha is the index of that row.
    for (; !linhaTotal(p, linha); ++linha)
        if (linha >= p.linhas())
            throw ErroPlanilhaComissao(QStringLiteral("A linha \"TOTAL\" não foi encontrada na coluna A da planilha."));
    // With "TOTAL" on sheet row 15, linha is 14 and this is 5, even if some of those rows have no
    // note.
    planilha.linhasAteTotal = linha - kPrimeiraLinha;
    for (int l = kPrimeiraLinha; l < linha; ++l) {
        // Skipped before any conversion, so bad values in a row without a note raise no error.
        if (p.celula(l, 1).vazia())
            continue;
        if (andamento)
            andamento(0, QStringLiteral("Aguarde... Verificando dados : %1 - ND : %2 ...")
                             .arg(planilha.agente, p.celula(l, 1).comoTexto()));
        LinhaPlanilhaComissao r;
        r.grupo = inteiro(p, l, 0);
        r.nd = inteiro(p, l, 1);
        r.origem = p.celula(l, 2).comoTexto().trimmed().left(3);
        r.destino = p.celula(l, 3).comoTexto().trimmed().left(3);
        r.peso = moeda(p, l, 6);
        r.comissao = moeda(p, l, 7);
        r.emergencia = moeda(p, l, 8);
        r.redespacho = moeda(p, l, 9);
        r.sedex = moeda(p, l, 10);
        r.total = moeda(p, l, 11);
        planilha.linhas.push_back(r);
    }
    // Reached when "TOTAL" is the first row or when no row before it has a note.
    if (planilha.linhas.empty())
        throw ErroPlanilhaComissao(QStringLiteral("A planilha não tem notas de despacho para importar."));
    return planilha;
}

void GravaPlanilhaComissaoAgente(korv::db::Connection& principal, const PlanilhaComissaoAgente& planilha, const QString& usuario,
                                 const AndamentoImportacaoComissao& andamento)
{
    const auto avisa = [&](int percentual, const QString& status) {
        if (andamento)
            andamento(percentual, status);
    };
    const QDateTime inicio(planilha.inicio, QTime(0, 0));
    const QDateTime fim(planilha.fim, QTime(0, 0));
    // Kept at 1 or more because it divides the progress below.
    const int n = std::max(planilha.linhasAteTotal, 1);
    korv::db::TransactionOrSavepoint tudo(principal, "importa_planilha_comissao");
    for (size_t j = 0; j < planilha.linhas.size(); ++j) {
        const LinhaPlanilhaComissao& r = planilha.linhas[j];
        // Skipped rows count in n: with 3 notes in 5 rows the steps are 0, 20 and 40, and the 100
        // comes with the verification.
        avisa(int(std::lround(100.0 * double(j) / n)), QStringLiteral("Aguarde... Importando dados : %1 - ND : %2 ...")
                                                         .arg(planilha.agente)
                                                         .arg(r.nd));
        // The values follow the order of the placeholders, with grupo last, after the user cut to
        // 10 characters.
        principal.execute(QStringLiteral("select dbo.stored_iae_movimentocomissao_importa_planilha(:agente, :inicio, :fim, :nd, "
                                         ":origem, :destino, :peso, :comissao, :emerg, :redesp, :sedex, :total, :usuario, :grupo)"),
                          {planilha.agente, inicio, fim, r.nd, r.origem, r.destino, QVariant::fromValue(r.peso),
                           QVariant::fromValue(r.comissao), QVariant::fromValue(r.emergencia), QVariant::fromValue(r.redespacho),
                           QVariant::fromValue(r.sedex), QVariant::fromValue(r.total), usuario.left(10), r.grupo});
    }
    avisa(100, QStringLiteral("Executando consistências..."));
    // Runs before the commit, so it sees the rows just stored and an error here keeps them from
    // being committed.
    principal.execute(QStringLiteral("select comissao_agentes.stored_iae_movimentocomissao_verifica(null, :sig_agente, 'P', 0, "
                                     "false, false)"),
                      {planilha.agente});
    tudo.commit();
}

int ImportaComissoesNds(korv::db::Connection& principal, const QString& agente, const QDate& inicio, const QDate& fim,
                        const QString& usuario)
{
    // The agent is cut to 3 characters here, while the workbook import passes its code at full
    // length.
    return principal
        .queryValue(QStringLiteral("select dbo.stored_iae_movimentocomissao_importands(:sig_agente, :inicio, :fim, :status_por)"),
                    {agente.trimmed().toUpper().left(3), inicio, fim, usuario.left(10)})
        .toInt();
}
