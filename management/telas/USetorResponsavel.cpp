/*
 * Fills and positions a sector combo whose item data hold the integer idgrupo, and looks up a
 * sector's name by its number.
 */
#include "management/telas/USetorResponsavel.h"

#include <QComboBox>

#include "FuncaoGlobal/UExecutaSql.h"

void CarregaSetoresResponsaveis(QComboBox* combo)
{
    combo->clear();
    const QueryPtr setores = ExecutaSql(QStringLiteral(
        "select idgrupo, dbo.setor_responsavel_texto(idgrupo, grupo) as texto from dbo.korvgrupo order by idgrupo"));
    for (; !setores->eof(); setores->next())
        combo->addItem(setores->fieldByName(QStringLiteral("TEXTO")).asString(),
                       setores->fieldByName(QStringLiteral("IDGRUPO")).asInteger());
    combo->setCurrentIndex(-1);
}

bool PosicionaSetorResponsavel(QComboBox* combo, const QVariant& idgrupo)
{
    if (idgrupo.isNull())
        return false;
    // Items store the number as an integer, so the argument is converted to match. Null has
    // already returned, since toInt would turn it into 0.
    const int indice = combo->findData(idgrupo.toInt());
    if (indice < 0)
        return false;
    combo->setCurrentIndex(indice);
    return true;
}

QString NomeSetorResponsavel(const QString& idgrupo)
{
    bool numero = false;
    // "07" gives 7; blank or non-numeric text returns empty without a query.
    const int id = idgrupo.trimmed().toInt(&numero);
    if (!numero)
        return {};
    return ConsultaValor(QStringLiteral("select grupo from dbo.korvgrupo where idgrupo = :id"), {id}).toString();
}
