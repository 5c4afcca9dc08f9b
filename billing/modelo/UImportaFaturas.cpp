/*
 * Turns spreadsheet rows into staged text rows with a validity flag and has the database match
 * them. LinhasPlanilhaFaturas normalises the cells to text and tests that text, and
 * EncenaPlanilhaFaturas writes valid and invalid rows alike under one tabela key, then calls the
 * matching function in the same transaction.
 */
#include "billing/modelo/UImportaFaturas.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

#include "platform/db/Connection.h"
#include "platform/office/Planilha.h"

namespace {

bool dataValida(const QString& texto)
{
    // The blanks are already gone when a text gets here, so "5/3/2024 10:30" arrives as
    // "5/3/202410:30"; that is why the formats with a time have no separator after the year.
    for (const char* formato : {"d/M/yyyy", "d/M/yyyyH:mm:ss", "d/M/yyyyH:mm"}) {
        if (QDateTime::fromString(texto, QString::fromLatin1(formato)).isValid())
            return true;
    }
    return false;
}

bool inteiroValido(const QString& texto)
{
    bool ok = false;
    texto.toInt(&ok);
    return ok;
}

bool decimalValido(const QString& texto)
{
    // "1234,56" and "-10" pass; "1.234,56" and "12," do not.
    static const QRegularExpression decimal(QStringLiteral("^[-+]?[0-9]+(,[0-9]+)?$"));
    return decimal.match(texto).hasMatch();
}

QString numeroComVirgula(double numero)
{
    // The decimal point is still there while zeros are cut, which protects the zeros of the
    // integer part: 100 goes "100.0000", "100.", "100", and 1234.5 ends as "1234,5".
    QString texto = QString::number(numero, 'f', 4);
    while (texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    if (texto.endsWith(QLatin1Char('.')))
        texto.chop(1);
    return texto.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString textoDaCelula(const korv::office::Celula& celula, bool data)
{
    if (celula.tipo != korv::office::Celula::Tipo::Numero)
        return SemBrancos(celula.texto);
    // A number that gives no date falls through to its numeric text, which dataValida then
    // refuses, so the row is staged as invalid.
    if (data) {
        if (const auto dia = korv::office::DataDaCelula(celula))
            return dia->toString(QStringLiteral("dd/MM/yyyy"));
    }
    return numeroComVirgula(celula.numero);
}

}  // namespace

QString SemBrancos(const QString& texto)
{
    QString limpo = texto;
    limpo.remove(QLatin1Char(' '));
    limpo.remove(QChar(0x00A0));
    return limpo;
}

std::vector<LinhaPlanilhaFaturas> LinhasPlanilhaFaturas(const korv::office::Planilha& planilha)
{
    std::vector<LinhaPlanilhaFaturas> linhas;
    for (int i = 1; i < planilha.linhas(); ++i) {
        LinhaPlanilhaFaturas linha{.datavenc = textoDaCelula(planilha.celula(i, 0), true),
                                   .referencia = textoDaCelula(planilha.celula(i, 1), false),
                                   .montante = textoDaCelula(planilha.celula(i, 2), false)};
        linha.valido = dataValida(linha.datavenc) && inteiroValido(linha.referencia) && decimalValido(linha.montante);
        linhas.push_back(std::move(linha));
    }
    return linhas;
}

int EncenaPlanilhaFaturas(korv::db::Connection& conexao, const QString& tabela, const QString& cnpj,
                          const std::vector<LinhaPlanilhaFaturas>& linhas)
{
    QByteArray texto;
    int numero = 0;
    int invalidas = 0;
    for (const LinhaPlanilhaFaturas& linha : linhas) {
        korv::db::Connection::appendCopyText(texto, tabela);
        texto += '\t' + QByteArray::number(++numero);
        for (const QString& valor : {linha.datavenc, linha.referencia, linha.montante}) {
            texto += '\t';
            korv::db::Connection::appendCopyText(texto, valor);
        }
        texto += linha.valido ? "\t1\n" : "\t0\n";
        invalidas += linha.valido ? 0 : 1;
    }
    // With a transaction already open the work joins it: no commit or rollback happens here, and
    // the rethrown exception leaves that decision to the caller.
    const bool propria = !conexao.inTransaction();
    if (propria)
        conexao.begin();
    try {
        // Deleting comes first so that a second staging replaces the first; an empty sheet just
        // clears the key.
        conexao.execute(QStringLiteral("delete from tempdb.importfaturaintelig where tabela = :t"), {tabela});
        if (!texto.isEmpty())
            conexao.copyInText(QStringLiteral("copy tempdb.importfaturaintelig (tabela, linha, datavenc, referencia, montante, "
                                              "valido) from stdin"),
                               texto);
        conexao.execute(QStringLiteral("select count(*) from dbo.stored_importa_ctrcs_faturadas_intelig('V', :t, :c)"),
                        {tabela, cnpj});
        if (propria)
            conexao.commit();
    } catch (...) {
        if (propria)
            conexao.rollback();
        throw;
    }
    return invalidas;
}
