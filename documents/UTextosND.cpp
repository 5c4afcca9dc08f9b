/*
 * Composes the printed texts of a dispatch note from rows already read by the caller.
 * MontaTextoNFs copies the first three NF numbers as they come, then turns the later ones into
 * sorted runs (AgrupaFaixasNF) packed into fixed-width lines (AdicionaItensNF). MontaTextoCubagem
 * strings together the first cubage rows, and TrechoND asks the database for the route codes. When
 * the rows outgrow the printed space, the two Monta functions put questions through the caller's
 * callback and return the answers as flags beside the text; nothing is kept between calls.
 */
#include "documents/UTextosND.h"

#include "platform/db/Connection.h"

#include <algorithm>

namespace {

constexpr int kLarguraLinhaNF = 128;
constexpr int kLinhasNF = 3;
// From this row on the NF field is said to be full (the 10,000th NF).
constexpr int kLinhaLimiteNFs = 9999;

// Joins the items into lines of at most 128 characters, ", " between items on a line.
QStringList AdicionaItensNF(const QStringList& itens)
{
    // The list starts with one empty line, which the first item replaces without a separator; an
    // empty input therefore still returns one line.
    QStringList linhas{QString()};
    for (const QString& item : itens) {
        QString& ultima = linhas.last();
        // An item is never split. With 125 characters on the line, adding ", " and "1234" would
        // give 131, so "1234" opens the next line and the full one gets no trailing comma. An item
        // longer than 128 stays whole on its own line.
        const QString junta = ultima.isEmpty() && linhas.size() == 1 ? item : ultima + QStringLiteral(", ") + item;
        if (ultima.isEmpty() && linhas.size() == 1)
            ultima = item;
        else if (junta.size() <= kLarguraLinhaNF)
            ultima = junta;
        else
            linhas.append(item);
    }
    return linhas;
}

// Sorted numbers cut into runs of consecutive values: one or two numbers as themselves, three or
// more as "<first> até <last>". A repeated value starts a new run.
QStringList AgrupaFaixasNF(const std::vector<qlonglong>& numeros)
{
    QStringList itens;
    std::size_t inicio = 0;
    while (inicio < numeros.size()) {
        std::size_t fim = inicio;
        // Needs ascending input. 5, 6, 7, 9, 10 gives "5 até 7", "9", "10"; 5, 5, 6, 7 gives "5",
        // "5 até 7".
        while (fim + 1 < numeros.size() && numeros[fim + 1] == numeros[fim] + 1)
            ++fim;
        const std::size_t tamanho = fim - inicio + 1;
        if (tamanho >= 3) {
            itens << QStringLiteral("%1 até %2").arg(numeros[inicio]).arg(numeros[fim]);
        } else {
            for (std::size_t i = inicio; i <= fim; ++i)
                itens << QString::number(numeros[i]);
        }
        inicio = fim + 1;
    }
    return itens;
}

}  // namespace

TextosNFsND MontaTextoNFs(const QStringList& numeros, bool listagem, const PerguntaImpressao& pergunta)
{
    TextosNFsND textos;
    textos.listagem = listagem;
    std::vector<qlonglong> inteiros;
    QStringList outros;
    for (int linha = 0; linha < numeros.size(); ++linha) {
        const QString& numero = numeros.at(linha);
        if (linha < 3) {
            textos.textoNFs += numero + QLatin1Char(',');
            continue;
        }
        if (linha >= kLinhaLimiteNFs && !textos.listagem) {
            textos.listagem = pergunta && pergunta(kPerguntaListagemNFs);
            if (!textos.listagem && pergunta)
                pergunta(QStringLiteral("Deseja imprimir ND's Complementares para as NF's?"));
            break;
        }
        if (linha >= kLinhaLimiteNFs)
            break;
        bool ok = false;
        // Conversion drops blanks and leading zeros, so "000123" joins the runs as 123. A number
        // such as "12-A" does not convert and is kept as text, placed after the runs in row order.
        const qlonglong valor = numero.trimmed().toLongLong(&ok);
        if (ok)
            inteiros.push_back(valor);
        else
            outros << numero;
    }
    if (inteiros.empty())
        return textos;
    std::sort(inteiros.begin(), inteiros.end());
    const QStringList linhas = AdicionaItensNF(AgrupaFaixasNF(inteiros) + outros);
    if (linhas.size() > kLinhasNF && !textos.listagem && pergunta)
        textos.listagem = pergunta(kPerguntaListagemNFs);
    textos.linhaNFs = QStringLiteral("NFs: ");
    // Padding gives each line a fixed start: with the 5 characters of "NFs: " in front, the lines
    // begin at positions 5, 133 and 261 as long as no item exceeds 128 characters.
    for (int i = 0; i < std::min<int>(kLinhasNF, linhas.size()); ++i)
        textos.linhaNFs += linhas.at(i).leftJustified(kLarguraLinhaNF, QLatin1Char(' '));
    if (textos.linhaNFs.size() > 2 && textos.linhaNFs.endsWith(QLatin1Char(',')))
        textos.linhaNFs[textos.linhaNFs.size() - 1] = QLatin1Char(' ');
    return textos;
}

QString TrechoND(korv::db::Connection& conexao, int grupo, int numero)
{
    // The key is passed twice because each of the two functions has its own pair of placeholders.
    return conexao
        .queryValue(QStringLiteral("select dbo.getsigcompetenciandorigem(:grp, :nd) || '/' || "
                                   "dbo.getsigcompetencianddestino(:grp2, :nd2)"),
                    {grupo, numero, grupo, numero})
        .toString();
}

TextoCubagemND MontaTextoCubagem(const QList<LinhaCubagemImpressao>& linhas, bool pedeListagem,
                                 const PerguntaImpressao& pergunta)
{
    constexpr int kLinhasImpressas = 11;
    TextoCubagemND resultado;
    resultado.pedeListagem = pedeListagem;
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaCubagemImpressao& linha = linhas.at(i);
        if (i < kLinhasImpressas) {
            // A row with sigla "AB" and 5 volumes becomes "Cx.ABX5-"; measures 10, 20, 30 with 2
            // volumes become "10x20x30x2-", in the order length, height, width, volumes.
            resultado.texto += linha.siglaCubagem.isEmpty()
                                   ? linha.comprimento + QLatin1Char('x') + linha.altura + QLatin1Char('x') +
                                         linha.largura + QLatin1Char('x') + linha.volumes + QLatin1Char('-')
                                   : QStringLiteral("Cx.") + linha.siglaCubagem.trimmed() + QLatin1Char('X') +
                                         linha.volumes + QLatin1Char('-');
            continue;
        }
        if (resultado.pedeComplementares)
            break;  // the remaining rows go on the complementary NDs
        // Each question is asked at most once: a Yes to the listing silences both for the later
        // rows, a Yes to the complementary NDs ends the loop at the next row, and two refusals end
        // it here. Without a callback and without a listing already asked for, the loop stops at
        // the 12th row.
        if (!resultado.pedeListagem && pergunta)
            resultado.pedeListagem = pergunta(QStringLiteral(
                "Quantidade de Cubagens maior do que o campo de impressão.\rDeseja imprimir relatório de NF's e Cubagens?"));
        if (!resultado.pedeListagem && pergunta)
            resultado.pedeComplementares = pergunta(QStringLiteral("Deseja imprimir ND's Complementares para as Cubagens?"));
        if (!resultado.pedeListagem && !resultado.pedeComplementares)
            break;
    }
    return resultado;
}
