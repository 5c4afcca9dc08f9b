/*
 * Drives one run over a number range. Executa obtains the run number first, because preparaFaturas
 * passes it to the database when it reads the invoices; each invoice then goes through the one
 * TImpressaoFatura held here, and the marking follows the loop.
 */
#include "billing/impressao/UImpressaoLote.h"

#include "platform/db/Dataset.h"

TImpressaoLote::TImpressaoLote(korv::db::Connection* conexao, SessaoFatura sessao)
    : m_conexao(conexao), m_sessao(sessao), m_fatura(conexao, sessao), m_impressao(m_fatura)
{
    // Tela.mensagem is looked up at each message, so a hook set after construction still works;
    // without one the message is dropped.
    m_fatura.Tela.mensagem = [this](const QString& texto, int icone) {
        if (Tela.mensagem)
            Tela.mensagem(texto, icone);
    };
    m_impressao.Opcoes.visualizar = false;
}

QList<FaturaParaImprimir> TImpressaoLote::preparaFaturas(int grupo, int primeira, int ultima, qint64 execucao)
{
    korv::db::Dataset linhas(m_conexao, QStringLiteral("select * from dbo.prepara_impressao_lote(:g, :i, :f, :e, :u)"));
    linhas.setParamValues({grupo, primeira, ultima, execucao, m_sessao.usuario});
    linhas.open();
    QList<FaturaParaImprimir> faturas;
    for (; !linhas.eof(); linhas.next())
        faturas << FaturaParaImprimir{.chave = {linhas.fieldByName(QStringLiteral("NUMERO_FAT")).asInteger(), grupo},
                                      .cnpj = linhas.fieldByName(QStringLiteral("COD_CNPJ_CPF")).asString(),
                                      .preFatura = linhas.fieldByName(QStringLiteral("PRE_FATURA")).asString() == QLatin1String("S"),
                                      .linhaFiscal = TFatura::FormataLinhaFiscal(linhas)};
    // With the workbooks off, destinatarios stays unset, which differs from an empty set of
    // recipients.
    if (!m_impressao.Opcoes.enviaArquivo || faturas.isEmpty())
        return faturas;
    // Branches sharing the first eight characters of the CNPJ share one root, so their recipients
    // are read once.
    QStringList raizes;
    for (const FaturaParaImprimir& fatura : faturas)
        if (!raizes.contains(fatura.cnpj.left(8)))
            raizes << fatura.cnpj.left(8);
    const QHash<QString, DestinatariosPlanilhas> destinatarios = TImpressaoFatura::LeDestinatariosPlanilhas(*m_conexao, raizes);
    // A root without recipients gets an empty hash, which still counts as given, so the print does
    // not query again for that payer.
    for (FaturaParaImprimir& fatura : faturas)
        fatura.destinatarios = destinatarios.value(fatura.cnpj.left(8));
    return faturas;
}

ResultadoImpressaoLote TImpressaoLote::Executa(int grupo, int primeira, int ultima, const QString& house, const QString& ctrc)
{
    ResultadoImpressaoLote resultado;
    {
        korv::db::Dataset inicio(m_conexao, QStringLiteral("select dbo.inicia_duplicidade_faturamento(:u), "
                                                           "(select retorno from dbo.stored_pesq_faturazerada(:g, :i, :f))"));
        inicio.setParamValues({m_sessao.usuario, grupo, primeira, ultima});
        inicio.open();
        resultado.execucao = inicio.field(0).asLargeInt();
        resultado.zeradas = inicio.field(1).asString();
    }
    m_impressao.ImprimirNumeracaoHouse = house;
    m_impressao.ImprimirNumeracaoCtrc = ctrc;
    // The two lists can differ: aMarcar receives invoices whose slip file was written, impressas
    // those for which ImprimeLida answered true.
    QList<int> aMarcar;
    for (const FaturaParaImprimir& fatura : preparaFaturas(grupo, primeira, ultima, resultado.execucao))
        if (m_impressao.ImprimeLida(fatura, &aMarcar))
            resultado.impressas << fatura.chave.numero;
    m_fatura.MarcaImpressas(grupo, aMarcar);
    return resultado;
}
