/*
 * Turns one row of the house print view into the printer bytes of the form. LeLinhaHouseTexto
 * reads the row into a LinhaHouseTexto, the only thing the two steps share, with most fields
 * already as text. TextoHouse then builds each line from fixed runs of blanks and cut or padded
 * fields, and converts the joined lines at the end. Amounts, the date and the two numbers behind
 * the freight rate stay typed until then.
 */
#include "documents/UTextoHouse.h"

#include <QRegularExpression>
#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/net/Transferencia.h"

using korv::db::Currency;

namespace {

QString espacos(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Keeps what follows at a fixed column whatever the length of the text: in TextoHouse, 19 blanks
// and a 70-character field put the right half at column 90, counting from 1.
QString ajusta(const QString& texto, int n)
{
    return texto.left(n).leftJustified(n, QLatin1Char(' '));
}

// The trim matters for codes as well as for layout, since TextoHouse compares cifFob with exactly
// "F".
QString campoTexto(korv::db::Dataset& q, const char* nome)
{
    korv::db::Field& f = q.fieldByName(QString::fromLatin1(nome));
    return f.isNull() ? QString() : f.asString().trimmed();
}

QString campoDecimal(korv::db::Dataset& q, const char* nome)
{
    korv::db::Field& f = q.fieldByName(QString::fromLatin1(nome));
    return f.isNull() ? QString() : TextoDecimalHouse(f.asCurrency());
}

Currency campoQuantia(korv::db::Dataset& q, const char* nome)
{
    korv::db::Field& f = q.fieldByName(QString::fromLatin1(nome));
    return f.isNull() ? Currency() : f.asCurrency();
}

std::optional<double> campoNumero(korv::db::Dataset& q, const char* nome)
{
    korv::db::Field& f = q.fieldByName(QString::fromLatin1(nome));
    if (f.isNull())
        return std::nullopt;
    return f.asFloat();
}

}  // namespace

// Trailing zeros go first and then a bare point: 12.5000 gives "12,5" and 20.0000 gives "20". The
// test for a point protects a whole number written without decimals, where "20" would otherwise
// become "2".
QString TextoDecimalHouse(Currency valor)
{
    QString texto = valor.toSqlText();  // plain, with "." and four decimals
    if (texto.contains(QLatin1Char('.'))) {
        while (texto.endsWith(QLatin1Char('0')))
            texto.chop(1);
        if (texto.endsWith(QLatin1Char('.')))
            texto.chop(1);
    }
    if (texto == QLatin1String("-0"))
        texto = QStringLiteral("0");
    return texto.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString TextoNumeroGeral(double valor)
{
    QString texto = QString::number(valor, 'g', 15);
    // The exponent form is written "1,5E-5", as the forms were always filled.
    static const QRegularExpression expoente(QStringLiteral("e([+-])0*(\\d+)$"));
    // Qt writes 0.000015 as "1.5e-05". The pattern drops the padding zeros of the exponent and a
    // plus sign, so this becomes "1,5E-5" and "1e+20" becomes "1E20".
    const QRegularExpressionMatch m = expoente.match(texto);
    if (m.hasMatch())
        texto = texto.left(m.capturedStart()) + QLatin1Char('E') +
                (m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString()) + m.captured(2);
    return texto.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString QuantiaMascaraHouse(Currency valor)
{
    return valor.toText(2);
}

// Cuts at the first hyphen only, so "001-12-3" gives "12-3"; an argument without a hyphen is taken
// whole.
QString NumeroNDDoArgumento(const QString& argumento)
{
    const qsizetype hifen = argumento.indexOf(QLatin1Char('-'));
    return (hifen < 0 ? argumento : argumento.mid(hifen + 1)).trimmed();
}

QByteArray TextoHouse(const LinhaHouseTexto& l, const QString& observacao)
{
    // Only "F" marks the FOB box; every other value, an empty one included, marks CIF.
    const bool fob = l.cifFob == QLatin1String("F");
    const QString marcaCif = fob ? QString() : QStringLiteral("X");
    const QString marcaFob = fob ? QStringLiteral("X") : QString();
    // Stays empty without a positive weight, which also avoids a division by zero. A freight of 68
    // over a weight of 10 gives "6,8"; a null freight counts as 0.
    QString fretePorQuilo;
    if (l.pesoTaxadoValor && *l.pesoTaxadoValor > 0)
        fretePorQuilo = TextoNumeroGeral(l.freteValor.value_or(0) / *l.pesoTaxadoValor);
    const QString data = l.dataHora.isValid() ? l.dataHora.toString(QStringLiteral("dd/MM/yyyy")) : QString();

    QStringList linhas;
    // Each entry is one printed line, so the empty ones hold the position of what follows and
    // removing one moves everything below it. ESC @ resets the printer, ESC 2 sets 1/6 inch
    // spacing and SI starts condensed print, which the final DC2 ends. The literal is split before
    // "2" because a hex escape would take that digit too. The observation gets 95 characters on
    // one line and 100 on the next; the 196th and later ones are not printed.
    linhas << QStringLiteral("\x1b@") << QStringLiteral("\x1b" "2" "\x0f") << espacos(138) + l.codigoFiscal
           << espacos(125) + ajusta(l.sigla, 3) + espacos(6) + data << QString()
           << espacos(19) + ajusta(l.remNome, 70) + l.destNome << QString() << QString() << QString()
           << espacos(19) + ajusta(l.remEndereco, 70) + l.destEndereco
           << espacos(19) + ajusta(l.remBairro + l.remCidade + l.remEstado, 70) + l.destBairro + espacos(4) + l.destCidade + espacos(4) +
                  l.destEstado
           << espacos(19) + ajusta(l.cep, 70) + l.expr2
           << espacos(19) + ajusta(l.remCnpj + espacos(20) + l.inscRem, 70) + l.destCnpj + espacos(20) + l.inscDest << QString()
           << espacos(19) + ajusta(l.remSigla, 70) + l.destSigla << QString() << QString()
           << espacos(10) + l.volumes + espacos(6) + l.embalagem.left(12) + espacos(5) + l.pesoReal + espacos(15) + l.conteudo.left(17) +
                  espacos(10) + l.nfs.left(13) + espacos(13) + l.valorNotas.left(10) + espacos(7) + marcaCif + espacos(14) + marcaFob
           << espacos(25) + l.pesoTaxado + espacos(30) + fretePorQuilo << QString()
           << espacos(19) + observacao.left(95) << espacos(19) + observacao.mid(95, 100) << QString()
           << espacos(125) + QuantiaMascaraHouse(l.entrega) + QStringLiteral(" + ") + QuantiaMascaraHouse(l.tarifa)
           << espacos(125) + QuantiaMascaraHouse(l.outros) << espacos(125) + QuantiaMascaraHouse(l.despacho)
           << espacos(125) + QuantiaMascaraHouse(l.advalorem) << QString() << espacos(125) + QuantiaMascaraHouse(l.frete)
           << QString()
           << espacos(55) + QuantiaMascaraHouse(l.baseCalculo) + espacos(15) + l.aliquotaIcms + espacos(22) +
                  QuantiaMascaraHouse(l.valorIcms)
           << QString() << espacos(38) + l.nd << QString() << QString() << QStringLiteral("\x12");
    return korv::net::ParaWindows1252(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

std::optional<LinhaHouseTexto> LeLinhaHouseTexto(korv::db::Connection& conexao, const QString& sigla, int nd)
{
    korv::db::Dataset q(&conexao, QStringLiteral("select * from dbo.view_relatorio_awb_house where numero_nd = :nd and "
                                                 "upper(sigla_grupoempresa) = upper(cast(:grp as varchar(3)))"));
    q.setParamValues({nd, sigla});
    q.open();
    if (q.eof())
        return std::nullopt;
    LinhaHouseTexto l;
    l.sigla = campoTexto(q, "SIGLA_GRUPOEMPRESA");
    l.cifFob = campoTexto(q, "CIF_FOB");
    l.conteudo = campoTexto(q, "CONTEUDO");
    l.embalagem = campoTexto(q, "EMBALAGEM");
    l.remCnpj = campoTexto(q, "REM_COD_CNPJ_CPF");
    l.remNome = campoTexto(q, "REM_NOME");
    l.remEndereco = campoTexto(q, "REM_ENDERECO");
    l.remBairro = campoTexto(q, "REM_BAIRRO");
    l.remEstado = campoTexto(q, "REM_ESTADO");
    l.remCidade = campoTexto(q, "REM_CIDADE");
    l.cep = campoTexto(q, "CEP");
    l.inscRem = campoTexto(q, "INSC_REM");
    l.remSigla = campoTexto(q, "REM_SIGLAAEREA");
    l.destCnpj = campoTexto(q, "DEST_COD_CNPJ_CPF");
    l.destNome = campoTexto(q, "DEST_NOME");
    l.destEndereco = campoTexto(q, "DEST_ENDERECO");
    l.destBairro = campoTexto(q, "DEST_BAIRRO");
    l.destEstado = campoTexto(q, "DEST_ESTADO");
    l.destCidade = campoTexto(q, "DEST_CIDADE");
    l.expr2 = campoTexto(q, "EXPR2");
    l.inscDest = campoTexto(q, "INSC_DEST");
    l.destSigla = campoTexto(q, "DEST_SIGLAAEREA");
    l.valorNotas = campoDecimal(q, "VALOR_TOT_NOTA_FISCAL");
    l.volumes = campoTexto(q, "QUANT_TOT_VOLUME");
    l.pesoReal = campoDecimal(q, "QUANT_TOT_PESOREAL");
    l.pesoTaxado = campoDecimal(q, "QUANT_TOT_PESOTAXADO");
    l.aliquotaIcms = campoDecimal(q, "EXT_ALIQ_ICMS");
    l.codigoFiscal = campoTexto(q, "EXT_COD_FISCAL");
    l.nfs = campoTexto(q, "NFS");
    l.nd = campoTexto(q, "ND");
    l.tarifa = campoQuantia(q, "TARIFA_VALOR");
    l.advalorem = campoQuantia(q, "ADVALOREM_VALOR");
    l.entrega = campoQuantia(q, "ENTREGA_VALOR");
    l.outros = campoQuantia(q, "OUTROS_VALOR");
    l.despacho = campoQuantia(q, "DESPACHO_VALOR");
    l.frete = campoQuantia(q, "VALOR_TOT_FRETE_ND");
    l.baseCalculo = campoQuantia(q, "EXT_BASE_CALCULO");
    l.valorIcms = campoQuantia(q, "EXT_VALOR_ICMS");
    // These two columns are read a second time, as plain numbers, for the division in TextoHouse;
    // above they were taken in the form in which they are printed.
    l.freteValor = campoNumero(q, "VALOR_TOT_FRETE_ND");
    l.pesoTaxadoValor = campoNumero(q, "QUANT_TOT_PESOTAXADO");
    korv::db::Field& data = q.fieldByName(QStringLiteral("DATA_HORA"));
    // A null date leaves dataHora invalid, and TextoHouse then prints no date.
    if (!data.isNull())
        l.dataHora = data.asDateTime();
    return l;
}
