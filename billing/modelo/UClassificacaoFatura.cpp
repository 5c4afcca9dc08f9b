#include "billing/modelo/UClassificacaoFatura.h"

#include <QHash>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"

using korv::db::Currency;

namespace {

QVariant nulo(std::optional<int> valor)
{
    return valor ? QVariant(*valor) : QVariant();
}

void acrescenta(QStringList& lista, const QString& texto)
{
    if (!texto.isEmpty() && !lista.contains(texto))
        lista << texto;
}

}  // namespace

TClassificacaoFatura::TClassificacaoFatura(korv::db::Connection& conexao) : m_conexao(conexao) {}

QStringList TClassificacaoFatura::lista(const QString& sql, const QVariantList& valores)
{
    korv::db::Dataset consulta(&m_conexao, sql);
    consulta.setParamValues(valores);
    consulta.open();
    QStringList itens;
    for (; !consulta.eof(); consulta.next())
        itens << consulta.field(0).asString();
    return itens;
}

int TClassificacaoFatura::IdDoItem(const QString& texto)
{
    const int traco = texto.indexOf(QLatin1Char('-'));
    return traco < 0 ? 0 : texto.mid(traco + 1).trimmed().toInt();
}

int TClassificacaoFatura::IdDaOrdem(const QString& texto)
{
    const int abre = texto.indexOf(QLatin1Char('['));
    const int fecha = texto.indexOf(QLatin1Char(']'), abre + 1);
    return abre < 0 || fecha < 0 ? 0 : texto.mid(abre + 1, fecha - abre - 1).trimmed().toInt();
}

void TClassificacaoFatura::Limpa()
{
    DescricaoCentro.clear();
    LoteCC.clear();
    Operacoes.clear();
    Servicos.clear();
    Operacao.clear();
    Servico.clear();
    m_regra.reset();
}

void TClassificacaoFatura::Carrega(const ContextoClassificacao& contexto, korv::db::Dataset* junto)
{
    m_contexto = contexto;
    m_regra.reset();
    Operacoes.clear();
    Servicos.clear();
    Operacao.clear();
    Servico.clear();
    DescricaoCentro.clear();
    LoteCC.clear();
    korv::db::Dataset leitura(&m_conexao, QStringLiteral("select lista, item, valor from dbo.classificacao_fatura(:g, :n, "
                                                         ":cnpj, :k, :oc, :emissao) order by lista, ordem"));
    leitura.setParamValues({contexto.grupo, contexto.numero, contexto.cnpj, nulo(contexto.idCcFat), nulo(contexto.idOc),
                            contexto.emissao.toString(QStringLiteral("dd/MM/yyyy"))});
    if (junto)
        korv::db::Dataset::openTogether({&leitura, junto});
    else
        leitura.open();
    QHash<QString, QStringList> listas;
    for (; !leitura.eof(); leitura.next()) {
        const QString lista = leitura.field(0).asString();
        listas[lista] << leitura.field(1).asString();
        if (lista == QLatin1String("REGRA"))
            m_regra = RegraValorServico{leitura.field(1).asString(), leitura.field(2).asCurrency()};
    }
    auto unico = [&listas](const char* lista) { return listas.value(QLatin1String(lista)).value(0); };
    DescricaoCentro = unico("DESCRICAO");
    LoteCC = unico("LOTE");
    if (!contexto.idCcFat)
        return;
    // The lists a chosen item leads to, as the changes below build them; the stored item is added
    // to its list when the list no longer offers it.
    Operacoes = listas.value(QStringLiteral("OPERACOES"));
    Operacao = unico("OPERACAO");
    if (!Operacao.isEmpty())
        Servicos = listas.value(QStringLiteral("SERVICOS"));
    Servico = unico("SERVICO");
    acrescenta(Servicos, Servico);
    if (!Operacao.isEmpty())
        Localidades = listas.value(QStringLiteral("LOCALIDADES"));
    Localidade = unico("LOCALIDADE");
    acrescenta(Localidades, Localidade);
    Periodos = listas.value(QStringLiteral("PERIODOS"));
    const int periodo = unico("PERIODO").toInt();
    Periodo.clear();
    for (const QString& item : Periodos)
        if (IdDoItem(item) == periodo)
            Periodo = item;
    if (contexto.idOc) {
        Ordens = listas.value(QStringLiteral("ORDENS"));
        Ordem = unico("ORDEM");
        OrdemHabilitada = true;
    }
}

void TClassificacaoFatura::EscolheOperacao(const QString& textoOperacao)
{
    Operacao = textoOperacao;
    if (Operacao.isEmpty())
        return;
    Servicos = lista(QStringLiteral("select item from dbo.cc_itens_servicos(:o, :cnpj) order by ordem"),
                     {IdDoItem(Operacao), m_contexto.cnpj});
}

void TClassificacaoFatura::EscolheServico(const QString& textoServico)
{
    Servico = textoServico;
    if (Operacao.isEmpty())
        return;
    Localidades = lista(QStringLiteral("select item from dbo.cc_itens_localidades(:s, :cnpj) order by ordem"),
                        {IdDoItem(Servico), m_contexto.cnpj});
    Localidade.clear();
}

void TClassificacaoFatura::EscolheLocalidade(const QString& textoLocalidade)
{
    Localidade = textoLocalidade;
    if (Localidade.isEmpty() || !m_contexto.idCcFat || Operacao.isEmpty() || Servico.isEmpty()) {
        OrdemHabilitada = false;
        Ordem.clear();
        return;
    }
    listaOrdens(true);
    OrdemHabilitada = true;
    leRegra();
}

void TClassificacaoFatura::listaOrdens(bool comBranco)
{
    Ordens = lista(QStringLiteral("select item from dbo.cc_itens_ordens(:k, :o, :s, :l, :oc) order by ordem"),
                   {nulo(m_contexto.idCcFat), IdDoItem(Operacao), IdDoItem(Servico), IdDoItem(Localidade),
                    nulo(m_contexto.idOc)});
    if (comBranco)
        Ordens << QString();
}

void TClassificacaoFatura::leRegra()
{
    m_regra.reset();
    korv::db::Dataset regra(&m_conexao, QStringLiteral("select tp_fixo, vl_fixo from dbo.getccfatservicovalorfixo(:c, :s, :l, :d)"));
    regra.setParamValues({m_contexto.cnpj, IdDoItem(Servico), IdDoItem(Localidade),
                          m_contexto.emissao.toString(QStringLiteral("dd/MM/yyyy"))});
    regra.open();
    if (!regra.eof())
        m_regra = RegraValorServico{regra.field(0).asString(), regra.field(1).asCurrency()};
}

EscolhasClassificacao TClassificacaoFatura::Escolhas() const
{
    if (Operacao.isEmpty() || Servico.isEmpty())
        return {};
    return {IdDoItem(Operacao), IdDoItem(Servico), IdDoItem(Localidade), IdDoItem(Periodo), IdDaOrdem(Ordem)};
}

void TClassificacaoFatura::Grava(int grupo, int numero, const QString& status, std::optional<int> idCcFat,
                                 const EscolhasClassificacao& e)
{
    m_conexao.execute(QStringLiteral("select dbo.grava_classificacao_fatura(:g, :n, :st, :k, :o, :s, :l, :p, :oc)"),
                      {grupo, numero, status, idCcFat ? QVariant(*idCcFat) : QVariant(), e.operacao, e.servico, e.localidade,
                       e.periodo, e.ordem});
}
