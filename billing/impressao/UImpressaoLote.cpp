#include "billing/impressao/UImpressaoLote.h"

TImpressaoLote::TImpressaoLote(korv::db::Connection* conexao, SessaoFatura sessao)
    : m_conexao(conexao), m_sessao(sessao), m_fatura(conexao, sessao), m_impressao(m_fatura)
{
    m_fatura.Tela.mensagem = [this](const QString& texto, int icone) {
        if (Tela.mensagem)
            Tela.mensagem(texto, icone);
    };
    m_impressao.Opcoes.visualizar = false;
}

ResultadoImpressaoLote TImpressaoLote::Executa(int grupo, int primeira, int ultima, const QString& house, const QString& ctrc)
{
    ResultadoImpressaoLote resultado;
    resultado.execucao = m_conexao->queryValue(QStringLiteral("select dbo.inicia_duplicidade_faturamento(:u)"), {m_sessao.usuario}).toLongLong();
    resultado.zeradas = m_conexao->queryValue(QStringLiteral("select retorno from dbo.stored_pesq_faturazerada(:g, :i, :f)"),
                                              {grupo, primeira, ultima})
                            .toString();
    m_impressao.ImprimirNumeracaoHouse = house;
    m_impressao.ImprimirNumeracaoCtrc = ctrc;
    for (int numero = primeira; numero <= ultima; ++numero) {
        // One round trip: the check of the invoice and whether it prints.
        const bool imprime = m_conexao
                                 ->queryValue(QStringLiteral("select dbo.fatura_imprime_lote(:g, :n) from "
                                                             "dbo.stored_pesquisa_duplicidade_fatura(:n2, :n3, 'L', :g2, :e, :u)"),
                                              {grupo, numero, numero, numero, grupo, resultado.execucao, m_sessao.usuario})
                                 .toBool();
        resultado.verificadas << numero;
        if (imprime && m_impressao.ImprimeFatura(grupo, numero))
            resultado.impressas << numero;
    }
    return resultado;
}
