/*
 * Turns the fields and filters chosen in the report wizard into the text lines sent to the report
 * service. Labels and column names sit in two parallel lists, and each edit changes both so that
 * one index means the same field in either. For a catalogued report montaComando produces the
 * command text, linhasPedido completes it, and DefineComando and MontaLinhasComando cut it into
 * one line per parameter. A B.I. query skips the command text: linhasPedidoBI writes its
 * parameters straight from the filters. Both requests end with the lines of linhasModelo.
 */
#include "management/telas/UWizardRelatorio.h"

namespace {

QString dataHora(const QDate& data, const char* hora)
{
    return data.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + QString::fromLatin1(hora);
}

}  // namespace

void WizardRelatorio::marca(const QString& rotulo, const QString& coluna)
{
    m_rotulos << rotulo;
    m_colunas << coluna;
}

void WizardRelatorio::desmarca(const QString& rotulo)
{
    // Walks from the end because removeAt shifts only the entries after i, so the indices still to
    // be visited stay right when a label occurs twice.
    for (int i = m_rotulos.size() - 1; i >= 0; --i) {
        if (m_rotulos.at(i) == rotulo) {
            m_rotulos.removeAt(i);
            m_colunas.removeAt(i);
        }
    }
}

int WizardRelatorio::sobe(int indice)
{
    // The first entry and an index outside the list come back unchanged; sobe(2) swaps entries 2
    // and 1 and answers 1.
    if (indice <= 0 || indice >= m_rotulos.size())
        return indice;
    m_rotulos.swapItemsAt(indice, indice - 1);
    m_colunas.swapItemsAt(indice, indice - 1);
    return indice - 1;
}

int WizardRelatorio::desce(int indice)
{
    if (indice < 0 || indice >= m_rotulos.size() - 1)
        return indice;
    m_rotulos.swapItemsAt(indice, indice + 1);
    m_colunas.swapItemsAt(indice, indice + 1);
    return indice + 1;
}

void WizardRelatorio::marcaTodas(const QStringList& rotulos, const QStringList& colunas)
{
    // Both lists must have the same length, since the other methods check an index against
    // m_rotulos alone and then use it on m_colunas.
    m_rotulos = rotulos;
    m_colunas = colunas;
}

void WizardRelatorio::limpa()
{
    m_rotulos.clear();
    m_colunas.clear();
}

QString WizardRelatorio::textoColunas() const
{
    return m_colunas.join(QStringLiteral(", "));
}

QString WizardRelatorio::montaComando(const FiltrosWizard& filtros,
                                      const std::function<QString(const QString&)>& alias) const
{
    QString comando = textoColunas() + QStringLiteral(" | ");
    // A control whose catalogue text is "NULL" adds nothing. Otherwise the value follows that text
    // directly, so the text itself has to bring the parameter name and any blank that separates it
    // from the filter before.
    const auto filtro = [&](const char* controle, const QString& valor) {
        const QString texto = alias(QString::fromLatin1(controle));
        if (texto != QLatin1String("NULL"))
            comando += texto + valor;
    };
    comando += alias(QStringLiteral("edt_DataInicio")) + dataHora(filtros.inicio, "00:00");
    comando += alias(QStringLiteral("edt_DataFinal")) + dataHora(filtros.fim, "23:59");
    filtro("cbx_Origem", filtros.origem);
    filtro("cbx_Destino", filtros.destino);
    filtro("edt_Remetente", filtros.remetente.left(8));
    filtro("edt_Destinatario", filtros.destinatario.left(8));
    filtro("edt_Terceiro", filtros.terceiro.left(8));
    filtro("ckPreemissao", filtros.preemissao ? QStringLiteral("1") : QStringLiteral("0"));
    filtro("ckComplemento", filtros.complemento ? QStringLiteral("1") : QStringLiteral("0"));
    return comando;
}

QString WizardRelatorio::DefineComando(const QString& comando) const
{
    const int barra = comando.indexOf(QLatin1Char('|'));
    // Without a bar, left(-1) returns the whole text, so everything counts as fields. With one,
    // "COD, NOME | @X=1" becomes "Exec ", the procedure and " @campos=COD, NOME @X=1".
    const QString campos = comando.left(barra).trimmed();
    const QString filtros = barra < 0 ? QString() : comando.mid(barra + 1).trimmed();
    return QStringLiteral("Exec ") + relatorio.stored + QStringLiteral(" @campos=") + campos + QLatin1Char(' ') + filtros;
}

QStringList WizardRelatorio::MontaLinhasComando(const QString& comando)
{
    const int primeira = comando.indexOf(QLatin1Char('@'));
    QStringList linhas{QStringLiteral("cmd=") + comando.left(primeira)};
    if (primeira < 0)
        return linhas;
    for (int inicio = primeira; inicio < comando.size();) {
        int proxima = comando.indexOf(QLatin1Char('@'), inicio + 1);
        // The last piece runs to the end of the text: "a @b=1 @c=2" gives "cmd=a ", "@b=1 " and
        // "@c=2". An "@" inside a value would start a new piece as well.
        if (proxima < 0)
            proxima = comando.size();
        const QString peca = comando.mid(inicio, proxima - inicio);
        if (!peca.trimmed().isEmpty())
            linhas << peca;
        inicio = proxima;
    }
    return linhas;
}

QString WizardRelatorio::codigoCubo(bool awb, bool agente, bool fatura)
{
    return QStringLiteral("NDE") + (awb ? QStringLiteral("AWB") : QStringLiteral("000")) +
           (agente ? QStringLiteral("AGE") : QStringLiteral("000")) + (fatura ? QStringLiteral("FAT") : QStringLiteral("000"));
}

QString WizardRelatorio::comandoBI() const
{
    return QStringLiteral("SELECT ") + textoColunas() + QStringLiteral(" FROM  #TMP_CUBO  ");
}

QStringList WizardRelatorio::linhasPedidoBI(const FiltrosWizard& filtros, const QString& cubo, const QString& sessao) const
{
    // The parties go whole here, not cut to eight characters as in montaComando, and the two flags
    // send a letter when unset and nothing when set instead of 0 and 1.
    return QStringList{QStringLiteral("session=") + sessao,
            QStringLiteral("idrelatorio=") + QString::number(relatorio.idRelatorio),
            QStringLiteral("@campos=") + textoColunas(),
            QStringLiteral("@DT_INICIAL=") + dataHora(filtros.inicio, "00:00"),
            QStringLiteral("@DT_FINAL=") + dataHora(filtros.fim, "23:59"),
            QStringLiteral("@CUBOCUR=") + cubo,
            QStringLiteral("@SIG_ORIGEM=") + filtros.origem,
            QStringLiteral("@SIG_DESTINO=") + filtros.destino,
            QStringLiteral("@REMETENTE=") + filtros.remetente,
            QStringLiteral("@DESTINATARIO=") + filtros.destinatario,
            QStringLiteral("@TERCEIRO=") + filtros.terceiro,
            QStringLiteral("@PREEMISSAO=") + (filtros.preemissao ? QString() : QStringLiteral("N")),
            QStringLiteral("@COMPLEMENTO=") + (filtros.complemento ? QString() : QStringLiteral("T"))}
           + linhasModelo(filtros);
}

QStringList WizardRelatorio::linhasModelo(const FiltrosWizard& filtros) const
{
    return {QStringLiteral("template=") + relatorio.modelo, QStringLiteral("cell_cb=") + relatorio.celulaCabecalho,
            QStringLiteral("cell_cs=") + relatorio.celulaDados,
            QStringLiteral("head=PERÍODO DE ") + filtros.inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" À ") +
                filtros.fim.toString(QStringLiteral("dd/MM/yyyy"))};
}

QString WizardRelatorio::siglaGrupo(const QString& texto)
{
    // "AB - Norte" is cut to "AB " and then trimmed to "AB".
    return texto.left(3).trimmed();
}

QStringList WizardRelatorio::linhasPedido(const QString& comando, const FiltrosWizard& filtros,
                                          const QString& sessao) const
{
    // Added before DefineComando runs, so these parameters land behind the bar, among the filters,
    // and each gets its own line.
    QString completo = comando + QStringLiteral(" @CACHE = 0 @sessao = ") + sessao;
    if (relatorio.codigo == Producao)
        completo += QStringLiteral(" @job = 0 @prejuizo = 0 @SIGLA_GRUPOCLIENTE=") + siglaGrupo(filtros.grupoCliente);
    else if (relatorio.codigo == RPO)
        completo += QStringLiteral(" @SIGLA_GRUPOCLIENTE=") + siglaGrupo(filtros.grupoCliente) + QStringLiteral(" @MONITOR=") +
                    filtros.monitor;
    QStringList linhas{QStringLiteral("session=") + sessao};
    QStringList comandoLinhas = MontaLinhasComando(DefineComando(completo));
    // "@campos=" follows the procedure name, so the first line holds only "cmd=Exec " and that
    // name; replacing it loses no parameter.
    comandoLinhas.first() = QStringLiteral("idrelatorio=") + QString::number(relatorio.idRelatorio);
    linhas << comandoLinhas;
    linhas << linhasModelo(filtros);
    return linhas;
}
