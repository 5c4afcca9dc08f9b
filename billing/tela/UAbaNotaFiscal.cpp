/*
 * Keeps one NF screen inside a tab and decides, on entering and leaving, whether to create,
 * refill, merely show or close it. Entra builds the screen when m_tela is null, and Sai closes it
 * when m_fechaAoSair is set. The screen deletes itself once a close is accepted; the QPointer then
 * turns null, so a later Entra starts afresh.
 */
#include "billing/tela/UAbaNotaFiscal.h"

#include <QLayout>
#include <QTabWidget>

#include "FuncaoGlobal/UExecutaSql.h"
#include "billing/tela/UFrmNotaFiscal.h"

TAbaNotaFiscal::TAbaNotaFiscal(QTabWidget* abas, QWidget* aba, bool fechaAoSair, QObject* parent)
    : QObject(parent), m_abas(abas), m_aba(aba), m_fechaAoSair(fechaAoSair)
{
}

void TAbaNotaFiscal::Entra(int numeroFatura, int grupoFatura, const QString& cnpj, korv::db::Dataset* fatura,
                           bool atrelaPeloCliente)
{
    if (!m_tela) {
        m_tela = new TFrmNotaFiscal(m_aba);
        m_tela->setWindowFlags(Qt::Widget);
        m_tela->Sair->hide();
        m_tela->setAttribute(Qt::WA_DeleteOnClose);
        m_aba->layout()->addWidget(m_tela);
    } else if (!m_fechaAoSair) {
        // A kept-open screen is shown as it stands: the arguments of this call are not applied, so
        // what the clerk had on it survives a change of tab.
        m_tela->show();
        return;
    }
    const bool atrela =
        atrelaPeloCliente
        && ConsultaValor(QStringLiteral("select exige_cc from dbo.cliente where codigo_cnpj_cpf = :c"), {cnpj.trimmed()}).toBool();
    m_tela->setFaturaNF(numeroFatura, grupoFatura, atrela);
    m_tela->setClienteNF(cnpj);
    m_tela->setQueryFatura(fatura);
    // Of the notes that are not cancelled, the lowest num_nf wins; with no row, the screen gets
    // just the invoice and client set above.
    QueryPtr nota = ExecutaSql(QStringLiteral("select num_nf, cod_grupoempresa, serie_nf from dbo.nota_fiscal "
                                              "where cod_grupoempresa_fat = :g and num_fat = :f and tp_cancelado = 'N' "
                                              "order by num_nf limit 1"),
                               {grupoFatura, numeroFatura});
    if (!nota->isEmpty())
        m_tela->abreNotaFiscal(nota->fieldByName(QStringLiteral("NUM_NF")).asInteger(),
                               nota->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
                               nota->fieldByName(QStringLiteral("SERIE_NF")).asString());
    m_tela->show();
    m_tela->Sair->hide();
}

bool TAbaNotaFiscal::Sai()
{
    if (!m_tela || !m_fechaAoSair)
        return true;
    if (m_tela->close())
        return true;
    m_abas->setCurrentWidget(m_aba);
    return false;
}

TFrmNotaFiscal* TAbaNotaFiscal::Tela() const
{
    return m_tela;
}
