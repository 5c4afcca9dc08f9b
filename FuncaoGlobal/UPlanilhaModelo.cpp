#include "FuncaoGlobal/UPlanilhaModelo.h"

#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/office/ModeloXlsx.h"

namespace {

QVariant valorDaCelula(const korv::db::Field& campo)
{
    using korv::db::FieldType;
    if (campo.isNull())
        return {};
    switch (campo.dataType()) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
        return campo.value().toDouble();
    case FieldType::Currency: {
        const QVariant v = campo.value();
        return v.metaType() == QMetaType::fromType<korv::db::Currency>() ? v.value<korv::db::Currency>().toDouble()
                                                                          : v.toDouble();
    }
    default:
        return campo.displayText();
    }
}

}  // namespace

void EscreveCelulaExcel(korv::office::ModeloXlsx& pasta, const QString& aba, const QString& texto, int linha,
                        int coluna)
{
    pasta.escreveCelula(aba, linha, coluna, texto);
}

void AtualizaQueryTableExcel(korv::office::ModeloXlsx& pasta, korv::db::Connection& conexao,
                             const QString& commandText, const QString& nomeFaixa)
{
    const auto inicio = pasta.faixa(nomeFaixa);
    korv::db::Dataset consulta(&conexao, commandText);
    consulta.open();
    for (int i = 0; i < consulta.fieldCount(); ++i)
        pasta.escreveCelula(inicio.aba, inicio.linha, inicio.coluna + i, consulta.field(i).name());
    int linha = inicio.linha + 1;
    for (consulta.first(); !consulta.eof(); consulta.next(), ++linha)
        for (int i = 0; i < consulta.fieldCount(); ++i)
            pasta.escreveCelula(inicio.aba, linha, inicio.coluna + i, valorDaCelula(consulta.field(i)));
}
