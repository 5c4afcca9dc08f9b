/*
 * Turns a freight matrix on its side: a column of prices becomes one output row per destination
 * code in its header, and the weight rows become columns. It first finds the edges of the matrix:
 * header row h, first empty column c, first value column k and last weight row r. An edge that
 * cannot be found returns its error line before anything is written. The rows are then built in
 * memory and saved in one go, so a price that is not a number leaves no workbook behind.
 */
#include "platform/office/MatrizFrete.h"

#include <QDir>
#include <QRegularExpression>
#include <QVariant>
#include <vector>

#include "platform/office/Planilha.h"

namespace korv::office {

namespace {

// Takes row and column counted from 1, as a spreadsheet shows them, while celula() counts from 0.
QString textoMatriz(const Planilha& planilha, int linha, int coluna)
{
    return planilha.celula(linha - 1, coluna - 1).comoTexto().trimmed();
}

bool cabecalhoRota(const QString& texto)
{
    const QString maiusculo = texto.toUpper();
    return maiusculo == QLatin1String("ORIGEM") || maiusculo == QLatin1String("DESTINO");
}

}  // namespace

ConversaoMatriz ConverteMatrizFrete(const QString& matriz, const QString& pasta, const QDateTime& quando,
                                    const AndamentoMatriz& andamento)
{
    const Planilha tabela = LePlanilha(matriz);
    int h = 0;
    for (int linha = 1; linha <= 30 && !h; ++linha)
        if (cabecalhoRota(textoMatriz(tabela, linha, 1)))
            h = linha;
    if (!h)
        return {{}, QStringLiteral("ERRO 1:Não foi achado o cabeçalho escrito \"ORIGEM\" ou \"DESTINO\" na primeira coluna da planilha!")};
    const bool destinoPrimeiro = textoMatriz(tabela, h, 1).toUpper() == QLatin1String("DESTINO");
    int c = 0;
    for (int coluna = 1; coluna <= 30 && !c; ++coluna)
        if (textoMatriz(tabela, h, coluna).isEmpty())
            c = coluna;
    if (!c)
        return {{}, QStringLiteral("ERRO 2:Não foi achado o quantidade de colunas com valores de destino")};
    // With the header "ORIGEM", "PESO", "SPO", "RIO" and an empty fifth cell, c is 5 and k is 3,
    // so columns 3 and 4 are converted.
    int k = 0;
    for (int coluna = 1; coluna <= 10 && !k; ++coluna) {
        const QString titulo = textoMatriz(tabela, h, coluna);
        if (!cabecalhoRota(titulo) && !titulo.toUpper().contains(QLatin1String("PESO")))
            k = coluna;
    }
    if (!k)
        return {{}, QStringLiteral("ERRO 3:Não foi achado a coluna inicial com valores de destino!")};
    // r stays equal to h when the row under the header has an empty column A, which is the case
    // refused below.
    int r = h;
    while (r + 1 <= tabela.linhas() && !textoMatriz(tabela, r + 1, 1).isEmpty())
        ++r;
    if (r == h)
        return {{}, QStringLiteral("ERRO 4:Não foi achado valores de destino!")};

    // Every weight row, the last one too.
    std::vector<std::vector<QVariant>> saida(4);
    std::vector<QVariant> titulos{destinoPrimeiro ? QStringLiteral("DESTINO") : QStringLiteral("ORIGEM"),
                                  destinoPrimeiro ? QStringLiteral("ORIGEM") : QStringLiteral("DESTINO")};
    for (int linha = h + 1; linha <= r; ++linha)
        titulos.emplace_back(textoMatriz(tabela, linha, 2));
    // saida starts with four empty rows, so these titles land in row 5.
    saida.push_back(titulos);
    const QString origem = textoMatriz(tabela, h + 1, 1);
    static const QRegularExpression separadores(QStringLiteral("[\\s-]+"));
    for (int coluna = k; coluna < c; ++coluna) {
        if (andamento)
            andamento(coluna - k, c - k);
        // A header "SPO - RIO" gives the codes "SPO" and "RIO", hence two rows with the same
        // prices.
        const QStringList codigos = textoMatriz(tabela, h, coluna).split(separadores, Qt::SkipEmptyParts);
        for (const QString& codigo : codigos) {
            std::vector<QVariant> linhaSaida{origem, codigo};
            for (int linha = h + 1; linha <= r; ++linha) {
                const Celula& celula = tabela.celula(linha - 1, coluna - 1);
                // Tested first so that an empty cell becomes 0 and does not reach the text branch,
                // which refuses what it cannot read as a number.
                if (celula.vazia()) {
                    linhaSaida.emplace_back(0.0);
                } else if (celula.tipo == Celula::Tipo::Numero) {
                    linhaSaida.emplace_back(celula.numero);
                } else if (const auto numero = NumeroPtBr(celula.texto.trimmed())) {
                    linhaSaida.emplace_back(*numero);
                } else {
                    throw ErroPlanilha(QStringLiteral("O valor \"%1\" da linha %2, coluna %3, não é um número.")
                                           .arg(celula.texto.trimmed())
                                           .arg(linha)
                                           .arg(coluna));
                }
            }
            saida.push_back(std::move(linhaSaida));
        }
    }
    const QString caminho =
        QDir(pasta).filePath(quando.toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QStringLiteral(".xlsx"));
    GravaPlanilhaXlsx(caminho, QStringLiteral("Plan1"), saida, {}, QStringLiteral("0.00"));
    return {caminho, {}};
}

}  // namespace korv::office
