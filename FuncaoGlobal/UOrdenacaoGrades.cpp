/*
 * Turns clicks on column titles into a sort text, remembering the columns and the direction from
 * one click to the next.
 */
#include "FuncaoGlobal/UOrdenacaoGrades.h"

QString TOrdenacaoGrades::Clica(const QString& campo, bool ctrl)
{
    const QString entreColchetes = QLatin1Char('[') + campo + QLatin1Char(']');
    if (!ctrl) {
        m_texto = campo;
        const QString ordem = campo + (m_decrescente ? QStringLiteral(" DESC") : QString());
        // Turned after use, so this click sorts by the direction held before it.
        m_decrescente = !m_decrescente;
        return ordem;
    }
    if (m_texto.compare(campo, Qt::CaseInsensitive) == 0 || m_texto.contains(entreColchetes, Qt::CaseInsensitive)) {
        m_decrescente = !m_decrescente;
    } else if (m_texto.isEmpty()) {
        m_texto = entreColchetes;
    } else {
        if (!m_texto.startsWith(QLatin1Char('[')))
            m_texto = QLatin1Char('[') + m_texto + QLatin1Char(']');
        // After a first plain click on A the direction has already turned to descending, so Ctrl
        // on B makes the text "[A] ASC,[B]" and returns "A ASC, B DESC".
        m_texto += (m_decrescente ? QStringLiteral(" ASC,") : QStringLiteral(" DESC,")) + entreColchetes;
    }
    if (m_texto == QLatin1String("[]"))
        m_texto.clear();
    if (m_texto.isEmpty())
        return {};
    QString ordem = m_texto + (m_decrescente ? QStringLiteral(" DESC") : QString());
    return ordem.remove(QLatin1Char('[')).remove(QLatin1Char(']')).replace(QLatin1Char(','), QStringLiteral(", "));
}

void TOrdenacaoGrades::Limpa()
{
    m_texto.clear();
}
