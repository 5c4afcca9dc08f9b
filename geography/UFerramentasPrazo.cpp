/*
 * Recalculates deadlines of dispatch notes in batches and builds the request lines of the
 * recalculation, import and measurement sheets. Notes are first staged in a temporary table, then
 * worked out by database functions, so staging, recalculating and keeping the result must all use
 * the same connection. The result sheets find their rows by web session: the id given when results
 * are kept must be the one put in the request lines. The measurement request keeps nothing
 * beforehand; its typed dates are checked by ConfereAfericao and then formatted by
 * LinhasPlanilhaAfericao.
 */
#include "geography/UFerramentasPrazo.h"

#include <QDate>
#include <QVariantList>
#include <algorithm>
#include <optional>

#include "FuncaoGlobal/UWeb.h"
#include "platform/db/Connection.h"

const char* const kTabelaRecalculoPrazo = "auxplanprazo";
const int kLoteRecalculoPrazo = 100000;

namespace {

// The report catalog's ids of the two sheets.
const int kRelatorioRecalculo = 2122;
const int kRelatorioAfericao = 2123;

struct PlanilhaImportacao {
    const char* nome;  // the import's name in the database's keeping of results
    int relatorio;     // the report catalog's id of its result sheet
    const char* titulo;
};

// The enum value is the index into the table, so the rows must stay in the order of
// ImportacaoPrazo: DiaSemana is 5 and takes the sixth row, report 2156. A new import needs its
// enum value and its row in the same position.
const PlanilhaImportacao& planilhaImportacao(ImportacaoPrazo importacao)
{
    static const PlanilhaImportacao planilhas[] = {
        {"cliente_geral", 2151, "Planilha de Importação de Prazo de Entrega Cliente Geral"},
        {"siglaaerea_localizacao", 2152, "Planilha de Importação de Prazo de Entrega Sigla Aérea Localização"},
        {"por_cidade", 2153, "Planilha de Importação de Prazo de Entrega Por Cidade"},
        {"por_cidade_excecao_destino", 2154, "Planilha de Importação de Prazo de Entrega Por Cidade Exceção Destino"},
        {"por_cidade_excecao_origem", 2155, "Planilha de Importação de Prazo de Entrega Por Cidade Exceção Origem"},
        {"dia_semana", 2156, "Planilha de Importação de Prazo de Entrega Dia Semana"},
    };
    return planilhas[static_cast<int>(importacao)];
}

// A date as typed in a masked edit: blank (or only its literals) is none.
QString dataDigitada(const QString& texto)
{
    // An untouched mask "__/__/____" loses all its characters here and counts as blank. A
    // half-filled "1_/02/2024" is returned with its underscore, which lets ConfereAfericao refuse
    // it.
    QString digitos = texto;
    digitos.remove(QLatin1Char('/')).remove(QLatin1Char('_'));
    return digitos.trimmed().isEmpty() ? QString() : texto.trimmed();
}

}  // namespace

void PreparaTabelaRecalculoPrazo(korv::db::Connection& conexao)
{
    // A temporary table outlives the statement and stays with the connection, so a second run
    // finds it there; the truncate then drops the notes of the earlier run.
    conexao.execute(QStringLiteral("create temp table if not exists %1 (grupo integer, nd integer)")
                        .arg(QLatin1String(kTabelaRecalculoPrazo)));
    conexao.execute(QStringLiteral("truncate table %1").arg(QLatin1String(kTabelaRecalculoPrazo)));
}

int RecalculaPrazosEncenados(korv::db::Connection& conexao, const QString& sessaoWeb,
                             const AndamentoRecalculo& andamento, int lote)
{
    // Left empty when the caller already has a transaction open; the commit at the end is then
    // skipped and the caller decides when the new deadlines become permanent.
    std::optional<korv::db::Transaction> transacao;
    if (!conexao.inTransaction())
        transacao.emplace(conexao);
    // Must run before the batches: the count it answers is the upper end of the positions they
    // walk through.
    const int total = conexao.queryValue(QStringLiteral("select dbo.prepara_recalculo_prazo_nds()")).toInt();
    if (andamento)
        andamento(0, total);
    int gravadas = 0;
    // A batch size of zero or less would keep the loop below from advancing.
    lote = std::max(lote, 1);
    // Both ends are inclusive and start at 1. With 250000 notes and batches of 100000 the calls
    // cover 1 to 100000, 100001 to 200000 and 200001 to 250000; with no notes the loop does not
    // run.
    for (int de = 1; de <= total; de += lote) {
        const int ate = std::min(total, de + lote - 1);
        gravadas += conexao.queryValue(QStringLiteral("select dbo.recalcula_prazo_nds_lote(:de, :ate)"), {de, ate}).toInt();
        if (andamento)
            andamento(ate, total);
    }
    // Done before the commit, so that the kept result and the stored deadlines belong to the same
    // transaction.
    if (!sessaoWeb.isEmpty())
        conexao.queryValue(QStringLiteral("select dbo.guarda_recalculo_prazo_nds(:sessao)"), {sessaoWeb});
    if (transacao)
        transacao->commit();
    return gravadas;
}

int RecalculaPrazos(korv::db::Connection& conexao, const std::vector<std::pair<int, int>>& notas)
{
    PreparaTabelaRecalculoPrazo(conexao);
    // The whole list goes as two bound arrays in one statement.
    QStringList grupos;
    // The two lists must stay parallel, since unnest pairs their elements by position: notes (1,
    // 500) and (2, 700) go as "1,2" and "500,700" and come out as the same two rows. An empty list
    // stages no rows.
    QStringList numeros;
    for (const auto& [grupo, numero] : notas) {
        grupos << QString::number(grupo);
        numeros << QString::number(numero);
    }
    conexao.execute(QStringLiteral("insert into %1 select * from unnest(string_to_array(:g, ',')::integer[], "
                                   "string_to_array(:n, ',')::integer[])")
                        .arg(QLatin1String(kTabelaRecalculoPrazo)),
                    {grupos.join(u','), numeros.join(u',')});
    // Called without a web session or progress callback, so no result is kept for a sheet and only
    // the count comes back.
    return RecalculaPrazosEncenados(conexao);
}

QStringList LinhasPlanilhaRecalculo(const QString& sessaoWeb)
{
    return {QStringLiteral("@sessao=") + sessaoWeb, QStringLiteral("head=Planilha de recálculo de Prazo de NDs"),
            QStringLiteral("idrelatorio=%1").arg(kRelatorioRecalculo)};
}

int GuardaImportacaoPrazo(korv::db::Connection& conexao, ImportacaoPrazo importacao, const QString& sessaoWeb)
{
    return conexao
        .queryValue(QStringLiteral("select dbo.guarda_importacao_prazo(:sessao, :importacao)"),
                    {sessaoWeb, QString::fromLatin1(planilhaImportacao(importacao).nome)})
        .toInt();
}

QStringList LinhasPlanilhaImportacao(ImportacaoPrazo importacao, const QString& sessaoWeb)
{
    const PlanilhaImportacao& planilha = planilhaImportacao(importacao);
    return {QStringLiteral("@sessao=") + sessaoWeb, QStringLiteral("head=") + QString::fromUtf8(planilha.titulo),
            QStringLiteral("idrelatorio=%1").arg(planilha.relatorio)};
}

QString PlanilhaResultadoImportacao(korv::db::Connection& conexao, ImportacaoPrazo importacao)
{
    // One id serves both the keeping and the request, which ties the sheet to the rules of this
    // import.
    const QString sessao = SessaoWebUsuario();
    // Without a session the request itself fails and says so.
    if (!sessao.isEmpty())
        GuardaImportacaoPrazo(conexao, importacao, sessao);
    return PedidoRelatorioWeb(LinhasPlanilhaImportacao(importacao, sessao));
}

QString ConfereAfericao(const PedidoAfericao& pedido)
{
    // Stops at the first date refused. A blank one passes as an open end, while "31/02/2024" fails
    // because the day does not exist.
    for (const QString& texto : {pedido.dataInicial, pedido.dataFinal}) {
        const QString data = dataDigitada(texto);
        if (!data.isEmpty() && !QDate::fromString(data, QStringLiteral("dd/MM/yyyy")).isValid())
            return QStringLiteral("Data inválida: \"%1\". Informe a data como dd/mm/aaaa.").arg(texto.trimmed());
    }
    return {};
}

// Does not check the dates, so ConfereAfericao has to come first. An open end goes as a name with
// no value: an untouched initial date gives "DT_Ini=".
QStringList LinhasPlanilhaAfericao(const PedidoAfericao& pedido)
{
    return {QStringLiteral("DT_Ini=") + dataDigitada(pedido.dataInicial),
            QStringLiteral("DT_Fim=") + dataDigitada(pedido.dataFinal),
            QStringLiteral("CNPJ_PAGADOR=") + pedido.cnpjPagador.trimmed(),
            QStringLiteral("TELA=%1").arg(pedido.tela),
            QStringLiteral("head= "),
            QStringLiteral("idrelatorio=%1").arg(kRelatorioAfericao)};
}
