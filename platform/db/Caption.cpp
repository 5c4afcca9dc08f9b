/*
 * Makes a readable Portuguese caption from a column name: the name is split at its underscores,
 * each piece is translated through a word table or just capitalised, and the pieces are joined
 * with spaces. So "dt_inclusao" becomes "Data Inclusão" and "id_rota" becomes "Código Rota".
 */
#include "platform/db/Caption.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace korv::db {

QString columnCaption(const QString& fieldName)
{
    // The abbreviations and words of the database's column names, as the clerks read them.
    static const QHash<QString, QString> words = {
        {"id", "Código"},       {"cd", "Código"},         {"cod", "Código"},       {"codigo", "Código"},
        {"ds", "Descrição"},    {"desc", "Descrição"},    {"descricao", "Descrição"}, {"nm", "Nome"},
        {"dt", "Data"},         {"vl", "Valor"},          {"sig", "Sigla"},        {"tp", "Tipo"},
        {"nr", "Número"},       {"qt", "Qtd."},           {"qtd", "Qtd."},         {"perc", "%"},
        {"obs", "Observação"},  {"cnpj", "CNPJ"},         {"cpf", "CPF"},          {"uf", "UF"},
        {"cep", "CEP"},         {"ie", "Inscrição Estadual"}, {"servico", "Serviço"}, {"razao", "Razão"},
        {"endereco", "Endereço"}, {"numero", "Número"},   {"inclusao", "Inclusão"}, {"alteracao", "Alteração"},
        {"usuario", "Usuário"}, {"vigencia", "Vigência"}, {"aerea", "Aérea"},      {"rodoviaria", "Rodoviária"},
        {"classificacao", "Classificação"}, {"veiculo", "Veículo"}, {"conteudo", "Conteúdo"},
        {"pais", "País"},       {"sequencia", "Sequência"}, {"minimo", "Mínimo"},  {"maximo", "Máximo"},
        {"generalidade", "Generalidade"}, {"grupocliente", "Grupo Cliente"},
        {"grupoempresa", "Grupo Empresa"}, {"transportadora", "Transportadora"},
    };
    // A caption the query gave ("AS [Descrição]") stands as it is.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9_]+$"));
    // An empty name does not match either and comes back empty.
    if (!identifier.match(fieldName).hasMatch())
        return fieldName;
    QStringList parts;
    // Lower case matches the table's keys. Skipping empty parts means no piece is empty, which
    // plain[0] below relies on.
    const QStringList names = fieldName.toLower().split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (int i = 0; i < names.size(); ++i) {
        // "cnpj_cpf": one document, either kind.
        if (names[i] == QLatin1String("cnpj") && i + 1 < names.size() && names[i + 1] == QLatin1String("cpf")) {
            parts << QStringLiteral("CNPJ/CPF");
            // Steps over "cpf", which the joint caption already covers.
            ++i;
            continue;
        }
        const QString word = words.value(names[i]);
        if (!word.isEmpty()) {
            // Two neighbours with the same translation are written once: "cd_codigo" gives
            // "Código".
            if (parts.isEmpty() || parts.last() != word)
                parts << word;
        } else {
            // A word missing from the table keeps its spelling, without accents: "rota" gives
            // "Rota".
            QString plain = names[i];
            plain[0] = plain[0].toUpper();
            parts << plain;
        }
    }
    // A code or description followed by what it is of reads "Código CNPJ/CPF" -> "CNPJ/CPF".
    if (parts.size() > 1 && parts.first() == QStringLiteral("Código") &&
        (parts[1] == QLatin1String("CNPJ/CPF") || parts[1] == QLatin1String("CNPJ") || parts[1] == QLatin1String("CPF")))
        parts.removeFirst();
    // A name made only of underscores has no parts and is returned unchanged.
    return parts.isEmpty() ? fieldName : parts.join(QLatin1Char(' '));
}

}  // namespace korv::db
