/*
 * Reads a fixed-width manifest text into a header and a list of documents. LeArquivoROL decodes
 * the bytes, takes the vehicle and driver from the first line, then cuts each later line by
 * column, checking the required and numeric fields as it goes. The first failed check ends the
 * reading with a reason and a line number and empties the item list, so a caller has to test
 * lido() before using the result.
 */
#include "manifests/modelo/UArquivoRol.h"

#include <QRegularExpression>
#include <optional>

#include "platform/office/Codificacao.h"

namespace {

// Columns first..last (1-based, inclusive) of a line, trimmed; blank past the line's end.
QString colunas(const QString& linha, int primeira, int ultima)
{
    // Columns 11 to 21 become mid(10, 11): the start drops by one because mid counts from 0, and
    // the length includes both ends.
    return linha.mid(primeira - 1, ultima - primeira + 1).trimmed();
}

QString numerico(const QString& linha, int primeira, int ultima)
{
    // The second trim removes blanks left by a ";" at either edge, so "12.5;" reads as "12.5". One
    // in the middle leaves an inner blank, which the number checks refuse.
    return colunas(linha, primeira, ultima).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed();
}

// A non-negative amount with "." decimals; blank is zero; nullopt when it is not a number.
std::optional<korv::db::Currency> valor(const QString& texto)
{
    if (texto.isEmpty())
        return korv::db::Currency();
    // Up to 14 digits, then optionally a point and one to four decimals: "12.5" passes, while
    // "12,5", ".5" and "-1" do not. Checking the form first keeps such text away from fromSqlText.
    static const QRegularExpression forma(QStringLiteral("^\\d{1,14}(\\.\\d{1,4})?$"));
    if (!forma.match(texto).hasMatch())
        return std::nullopt;
    return korv::db::Currency::fromSqlText(texto.toLatin1().constData());
}

const QString kTipos = QStringLiteral("ECARFPDO");

}  // namespace

ArquivoRol LeArquivoROL(const QByteArray& bytes)
{
    ArquivoRol arquivo;
    QString texto;
    try {
        texto = korv::office::DeWindows1252(bytes);
    } catch (const std::exception&) {
        arquivo.erro = QStringLiteral("o arquivo não é um texto");
        arquivo.linhaErro = 1;
        return arquivo;
    }
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    // Items already read are dropped, but placa and cpf keep what the header gave, so they may be
    // filled in a refused result.
    auto recusa = [&arquivo](int linha, const QString& motivo) {
        arquivo.itens.clear();
        arquivo.erro = motivo;
        arquivo.linhaErro = linha;
        return arquivo;
    };
    if (linhas.isEmpty() || linhas.first().trimmed().isEmpty())
        return recusa(1, QStringLiteral("falta a linha do veículo e do motorista"));
    QString cabecalho = linhas.first();
    cabecalho.remove(QLatin1Char('\r'));
    arquivo.placa = colunas(cabecalho, 1, 7);
    arquivo.cpf = colunas(cabecalho, 11, 21);
    for (int i = 1; i < linhas.size(); ++i) {
        QString linha = linhas.at(i);
        linha.remove(QLatin1Char('\r'));
        if (linha.trimmed().isEmpty())
            continue;
        // Blank lines are skipped but still counted, so the number matches the line seen in a text
        // editor.
        const int numeroLinha = i + 1;
        ItemArquivoRol item;
        item.linha = numeroLinha;
        item.sigla = colunas(linha, 1, 3).toUpper();
        item.numero = colunas(linha, 5, 10);
        item.tipo = colunas(linha, 12, 12).toUpper();
        if (item.sigla.isEmpty())
            return recusa(numeroLinha, QStringLiteral("falta a filial do documento"));
        if (item.tipo.isEmpty() || !kTipos.contains(item.tipo))
            return recusa(numeroLinha, QStringLiteral("tipo de documento \"%1\" desconhecido").arg(item.tipo));
        // Kinds E and C need a number made of digits only; for the other kinds it just has to be
        // present.
        static const QRegularExpression digitos(QStringLiteral("^\\d+$"));
        if (item.numero.isEmpty() || ((item.tipo == QLatin1String("E") || item.tipo == QLatin1String("C"))
                                      && !digitos.match(item.numero).hasMatch()))
            return recusa(numeroLinha, QStringLiteral("número de documento \"%1\" inválido").arg(item.numero));
        item.cnpjOutro = colunas(linha, 14, 27);
        item.nomeOutro = colunas(linha, 29, 78);
        item.cnpjVisitado = colunas(linha, 80, 93);
        item.nomeVisitado = colunas(linha, 95, 144);
        item.bairro = colunas(linha, 146, 170);
        item.endereco = colunas(linha, 172, 211);
        item.cep = colunas(linha, 213, 220);
        item.cidade = colunas(linha, 222, 241);
        item.uf = colunas(linha, 243, 244);
        item.freteDestinatario = colunas(linha, 246, 246) == QLatin1String("F");
        item.avista = colunas(linha, 248, 248);
        const QString emissao = colunas(linha, 250, 265);
        if (!emissao.isEmpty()) {
            item.emissao = QDateTime::fromString(emissao, QStringLiteral("dd/MM/yyyy HH:mm"));
            if (!item.emissao.isValid())
                return recusa(numeroLinha, QStringLiteral("data de emissão \"%1\" inválida").arg(emissao));
        }
        const QString volumes = numerico(linha, 267, 272);
        bool inteiro = true;
        item.volumes = volumes.isEmpty() ? 0 : volumes.toInt(&inteiro);
        // toInt alone would accept a sign, so the digits are checked too: "+5" becomes "0+5" and
        // is refused. The leading zero lets a blank field pass, as "0".
        if (!inteiro || item.volumes < 0 || !digitos.match(QLatin1Char('0') + volumes).hasMatch())
            return recusa(numeroLinha, QStringLiteral("volumes \"%1\" inválidos").arg(volumes));
        // Each entry points into this turn's item, so the loop fills the item directly; it must
        // run before the item is copied into the list.
        const struct {
            int primeira, ultima;
            korv::db::Currency* destino;
            const char* nome;
        } valores[] = {{274, 282, &item.peso, "peso"},
                       {284, 292, &item.cubagem, "peso cubado"},
                       {294, 305, &item.valorDeclarado, "valor declarado"},
                       {309, 320, &item.valorFrete, "valor do frete"}};
        for (const auto& campo : valores) {
            const QString bruto = numerico(linha, campo.primeira, campo.ultima);
            const std::optional<korv::db::Currency> lido = valor(bruto);
            if (!lido)
                return recusa(numeroLinha, QStringLiteral("%1 \"%2\" inválido").arg(QLatin1String(campo.nome), bruto));
            *campo.destino = *lido;
        }
        arquivo.itens << item;
    }
    return arquivo;
}
