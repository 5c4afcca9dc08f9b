#include "geography/UFerramentasPrazo.h"

#include <QDate>
#include <QVariantList>

#include "platform/db/Connection.h"

const char* const kTabelaRecalculoPrazo = "auxplanprazo";

namespace {

// The report catalog's ids of the two sheets.
const int kRelatorioRecalculo = 2122;
const int kRelatorioAfericao = 2123;

// A date as typed in a masked edit: blank (or only its literals) is none.
QString dataDigitada(const QString& texto)
{
    QString digitos = texto;
    digitos.remove(QLatin1Char('/')).remove(QLatin1Char('_'));
    return digitos.trimmed().isEmpty() ? QString() : texto.trimmed();
}

}  // namespace

void PreparaTabelaRecalculoPrazo(korv::db::Connection& conexao)
{
    conexao.execute(QStringLiteral("create temp table if not exists %1 (grupo integer, nd integer)")
                        .arg(QLatin1String(kTabelaRecalculoPrazo)));
    conexao.execute(QStringLiteral("truncate table %1").arg(QLatin1String(kTabelaRecalculoPrazo)));
}

int RecalculaPrazosEncenados(korv::db::Connection& conexao, const QString& sessaoWeb)
{
    const int gravadas = conexao.queryValue(QStringLiteral("select dbo.stored_recalculo_prazo_nds()")).toInt();
    if (!sessaoWeb.isEmpty())
        conexao.queryValue(QStringLiteral("select dbo.guarda_recalculo_prazo_nds(:sessao)"), {sessaoWeb});
    return gravadas;
}

int RecalculaPrazos(korv::db::Connection& conexao, const std::vector<std::pair<int, int>>& notas)
{
    PreparaTabelaRecalculoPrazo(conexao);
    // The whole list goes as two bound arrays in one statement.
    QStringList grupos;
    QStringList numeros;
    for (const auto& [grupo, numero] : notas) {
        grupos << QString::number(grupo);
        numeros << QString::number(numero);
    }
    conexao.execute(QStringLiteral("insert into %1 select * from unnest(string_to_array(:g, ',')::integer[], "
                                   "string_to_array(:n, ',')::integer[])")
                        .arg(QLatin1String(kTabelaRecalculoPrazo)),
                    {grupos.join(u','), numeros.join(u',')});
    return RecalculaPrazosEncenados(conexao);
}

QStringList LinhasPlanilhaRecalculo(const QString& sessaoWeb)
{
    return {QStringLiteral("@sessao=") + sessaoWeb, QStringLiteral("head=Planilha de recálculo de Prazo de NDs"),
            QStringLiteral("idrelatorio=%1").arg(kRelatorioRecalculo)};
}

QString ConfereAfericao(const PedidoAfericao& pedido)
{
    for (const QString& texto : {pedido.dataInicial, pedido.dataFinal}) {
        const QString data = dataDigitada(texto);
        if (!data.isEmpty() && !QDate::fromString(data, QStringLiteral("dd/MM/yyyy")).isValid())
            return QStringLiteral("Data inválida: \"%1\". Informe a data como dd/mm/aaaa.").arg(texto.trimmed());
    }
    return {};
}

QStringList LinhasPlanilhaAfericao(const PedidoAfericao& pedido)
{
    return {QStringLiteral("DT_Ini=") + dataDigitada(pedido.dataInicial),
            QStringLiteral("DT_Fim=") + dataDigitada(pedido.dataFinal),
            QStringLiteral("CNPJ_PAGADOR=") + pedido.cnpjPagador.trimmed(),
            QStringLiteral("TELA=%1").arg(pedido.tela),
            QStringLiteral("head= "),
            QStringLiteral("idrelatorio=%1").arg(kRelatorioAfericao)};
}
