/*
 * Gives a range of road documents a new issue date in one batch. AplicarClick reads the rows of
 * Qry into a list, hands it to AplicaLinhasFaixa in a single call, then walks Qry again to mark
 * the rows answered with "SIM".
 */
#include "documents/telas/UCadCTRC.h"

#include <QDateEdit>

#include "FuncaoGlobal/UDMDatabase.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

TFCadCTRC::TFCadCTRC(QWidget* parent) : TCadFaixaDocumentos(parent, false)
{
    setObjectName(QStringLiteral("FCadCTRC"));
    setWindowTitle(QStringLiteral("Alterar a Data de Emissão de CTRC"));
}

void TFCadCTRC::AplicarClick()
{
    const QString dataHora = DataHoraFimDoDia(DateTimePicker1->date());
    QList<LinhaFaixa> linhas;
    // Unmarked rows stay in the list, so a row's position in Qry is also its index in linhas.
    for (Qry->first(); !Qry->eof(); Qry->next())
        linhas.append({.empresa = Qry->fieldByName(QStringLiteral("empresa")).asInteger(),
                       .grupoDoc = Qry->fieldByName(QStringLiteral("grupoempresa_doc")).asInteger(),
                       .numero = Qry->fieldByName(QStringLiteral("ctrc")).asInteger(),
                       .nd = Qry->fieldByName(QStringLiteral("nd")).asInteger(),
                       .serie = Qry->fieldByName(QStringLiteral("serie")).asString(),
                       .tipo = Qry->fieldByName(QStringLiteral("sel")).asString() == QLatin1String("S") ? QStringLiteral("A")
                                                                                                     : QStringLiteral(" "),
                       .dataHora = dataHora});
    const QList<ResultadoLinhaFaixa> resultados = AplicaLinhasFaixa(*FDMDataBase->ADODatabase, false, linhas);
    int linha = 0;
    // Answers are matched by position alone: the third row reads resultados[2], so Qry must keep
    // its order between the two passes. A missing answer yields a default one from value(), and
    // that row stays unmarked.
    for (Qry->first(); !Qry->eof(); Qry->next(), ++linha)
        if (resultados.value(linha).retorno == QLatin1String("SIM"))
            marcaAlterada();
    Qry->first();
}
