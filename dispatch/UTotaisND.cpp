/*
 * Sums the NF rows of a dispatch note into it and lets a database function turn its charge
 * components into the total freight and taxes. The name lists at the top drive the total
 * calculation: they build the function's argument text, collect the values in the same order and
 * say which answers are written back. The discount total travels apart from the ND, in the
 * context: it goes out as the last argument and is replaced by the answer.
 */
#include "dispatch/UTotaisND.h"

#include <QSet>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCamposND.h"
#include "platform/db/DbError.h"
#include "platform/db/Dataset.h"

using korv::db::Currency;
using korv::db::Dataset;

namespace {

// The charge components that are sent and taken back, and must not be negative.
const char* const kComponentesTotal[] = {"TARIFA_VALOR",   "ADVALOREM_VALOR",  "COLETA_VALOR",
                                         "DESPACHO_VALOR", "ENTREGA_VALOR",    "HOTSITUATION_VALOR",
                                         "REDESPACHO_VALOR", "SUFRAMA_VALOR", "OUTROS_VALOR",
                                         "EMERGENCIA_VALOR"};
// Sent as they stand, without the sign check that the components get. EXT_COD_CTRC, EXT_COD_HOUSE
// and EXT_ALIQ_ICMS only go out, while the others here are also overwritten by the answers.
const char* const kEnviadosTotal[] = {"ACRESCIMO_VALOR", "DESCONTO_CALC",  "DESCONTO_VALOR", "EMBALAGEM_VALOR",
                                      "EXT_COD_CTRC",    "EXT_COD_HOUSE",  "EXT_ALIQ_ICMS",  "EXT_VALOR_ISS",
                                      "EXT_VALOR_ICMS"};
// In the order the answers are written back.
const char* const kRespostasTotal[] = {
    "DESCONTO_VALOR",     "VALOR_TOT_FRETE_ND", "EXT_BASE_CALCULO", "EXT_VALOR_ICMS",   "EXT_VALOR_ISS",
    "ACRESCIMO_VALOR",    "TARIFA_VALOR",       "ADVALOREM_VALOR",  "COLETA_VALOR",     "DESPACHO_VALOR",
    "ENTREGA_VALOR",      "HOTSITUATION_VALOR", "REDESPACHO_VALOR", "SUFRAMA_VALOR",    "OUTROS_VALOR",
    "EMERGENCIA_VALOR",   "DESCONTO_CALC",      "EMBALAGEM_VALOR",  "DECLARACAO"};

// The totals' call, each argument named as the ND's column it is taken from, in the order of
// kComponentesTotal, kEnviadosTotal and the discount carried from the tariff step.
QString sqlTotal()
{
    // The type follows from the name alone, so a new column that is not numeric needs its own case
    // here.
    const auto tipo = [](const QString& campo) {
        if (campo == QLatin1String("desconto_calc") || campo == QLatin1String("ext_cod_house"))
            return QStringLiteral("varchar");
        return campo == QLatin1String("ext_cod_ctrc") ? QStringLiteral("integer") : QStringLiteral("numeric");
    };
    QStringList argumentos;
    const auto argumento = [&](const QString& campo) {
        // TARIFA_VALOR, for example, becomes "tarifa_valor => cast(:tarifa_valor as numeric)". The
        // name ties the value to the function's argument, and the cast gives it a type even when
        // it is null.
        argumentos << QStringLiteral("%1 => cast(:%1 as %2)").arg(campo, tipo(campo));
    };
    for (const char* campo : kComponentesTotal)
        argumento(QString::fromLatin1(campo).toLower());
    for (const char* campo : kEnviadosTotal)
        argumento(QString::fromLatin1(campo).toLower());
    argumento(QStringLiteral("desconto_total"));
    return QStringLiteral("select * from dbo.stored_calcula_total_nd(%1)").arg(argumentos.join(QStringLiteral(", ")));
}

// Works through its destructor, so the controls are enabled again and the rows rewound also when a
// repeated number throws out of the loop.
class ControlesNotasGuard {
public:
    explicit ControlesNotasGuard(Dataset& notas) : m_notas(notas) { m_notas.disableControls(); }
    ~ControlesNotasGuard()
    {
        // The rewind comes before the controls are enabled, so bound views do not follow the move.
        if (m_notas.isActive() && m_notas.state() == korv::db::DatasetState::Browse)
            m_notas.first();
        m_notas.enableControls();
    }
    // A copy would enable the controls a second time for a single disable.
    ControlesNotasGuard(const ControlesNotasGuard&) = delete;
    ControlesNotasGuard& operator=(const ControlesNotasGuard&) = delete;

private:
    Dataset& m_notas;
};

}  // namespace

void TotalizaNotasFiscaisND(Dataset& nd, Dataset& notasFiscais)
{
    ControlesNotasGuard controles(notasFiscais);
    QSet<QString> vistas;
    int quantidade = 0;
    Currency soma;
    if (!notasFiscais.isEmpty()) {
        for (notasFiscais.first(); !notasFiscais.eof(); notasFiscais.next()) {
            const QString numero = TextoCampoND(notasFiscais, "NUMERO_NOTAFISCAL");
            // The throw comes before either total is written, so the ND keeps its earlier totals.
            // Because of the trim, "123" and "123 " are the same number, and two blank numbers
            // also count as repeated.
            if (vistas.contains(numero.trimmed()))
                throw korv::db::DbError(korv::db::DbError::Kind::InvalidValue,
                                        QStringLiteral("NF %1 repetida! Favor Verifique.").arg(numero));
            vistas.insert(numero.trimmed());
            soma += MoedaCampoND(notasFiscais, "VALOR_NOTAFISCAL");
            ++quantidade;
        }
        DefineMoedaND(nd, "VALOR_TOT_NOTA_FISCAL", soma);
    }
    nd.fieldByName(QStringLiteral("QT_TOT_NOTA_FISCAL")).setAsInteger(quantidade);
}

void CalculaTotalND(ContextoFreteND& contexto, korv::db::Connection& conexao, Dataset& nd,
                    const std::function<void()>& reabilitaCalcular)
{
    // Checked before anything is sent; zero passes. The message names the column up to its first
    // underscore, so HOTSITUATION_VALOR is shown as HOTSITUATION.
    for (const char* campo : kComponentesTotal) {
        if (MoedaCampoND(nd, campo) < Currency()) {
            PararCalculoND(QStringLiteral("O valor de %1 não pode ser negativo. Por favor verifique os valores da ND!")
                               .arg(QString::fromLatin1(campo).section(QLatin1Char('_'), 0, 0)),
                           MB_ICONWARNING, reabilitaCalcular);
        }
    }
    static const QString sql = sqlTotal();
    // Values are given by position and must follow sqlTotal: ten components, nine further columns
    // and the discount, twenty in all. A change of order in only one of the two places would send
    // amounts under wrong names.
    QVariantList valores;
    for (const char* campo : kComponentesTotal)
        valores << nd.fieldByName(QLatin1String(campo)).value();
    for (const char* campo : kEnviadosTotal)
        valores << nd.fieldByName(QLatin1String(campo)).value();
    valores << QVariant::fromValue(contexto.DescontoTotalND);
    Dataset total(&conexao, sql);
    total.setParamValues(valores);
    total.open();
    // Fields that were sent are overwritten too, so a second run starts from the corrected amounts
    // and not from those first entered.
    for (const char* campo : kRespostasTotal)
        nd.fieldByName(QLatin1String(campo)).setValue(total.fieldByName(QLatin1String(campo)).value());
    const korv::db::Variant descontoTotal = total.fieldByName(QStringLiteral("DESCONTO_TOTAL")).value();
    // A null answer is kept as zero, so the next run again sends an amount.
    contexto.DescontoTotalND =
        korv::db::isNullValue(descontoTotal) ? Currency() : korv::db::valueToCurrency(descontoTotal);
}
