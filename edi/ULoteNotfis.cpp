#include "edi/ULoteNotfis.h"

#include <array>

#include <QJsonArray>
#include <QJsonDocument>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;
using korv::db::Dataset;

namespace {

QString Texto(Dataset& linha, const char* campo)
{
    return linha.fieldByName(QLatin1String(campo)).asString();
}

}  // namespace

QHash<QString, TClienteNotfis> ConsultaClientes(Connection& conexao, const QSet<QString>& cnpjs)
{
    QHash<QString, TClienteNotfis> clientes;
    if (cnpjs.isEmpty())
        return clientes;
    QJsonArray chaves;
    for (const QString& cnpj : cnpjs)
        chaves.append(cnpj);
    Dataset linha(&conexao,
                  QStringLiteral("select k.cnpj, r.*, coalesce(c.imp_agrupa_nf_serie, false) as agrupa_serie, "
                                 "coalesce(c.imp_agrupa_cte_contratante, false) as agrupa_cte "
                                 "from jsonb_array_elements_text(cast(:chaves as jsonb)) k(cnpj) "
                                 "cross join lateral dbo.stored_fk_cliente_comp_aux(k.cnpj) r "
                                 "left join dbo.cliente c on c.codigo_cnpj_cpf = btrim(k.cnpj)"));
    linha.setParamValues({JsonCompacto(chaves)});
    linha.open();
    for (; !linha.eof(); linha.next()) {
        auto texto = [&](const char* nome) { return Texto(linha, nome).trimmed(); };
        TClienteNotfis c;
        c.cadastrado = texto("RETORNA") != QStringLiteral("NÃO");
        c.calculaFrete = linha.fieldByName(QStringLiteral("IMP_CALC_ND")).asBoolean();
        c.agrupaSerie = linha.fieldByName(QStringLiteral("AGRUPA_SERIE")).asBoolean();
        c.agrupaCTe = linha.fieldByName(QStringLiteral("AGRUPA_CTE")).asBoolean();
        c.inscricao = texto("RETINSC_ESTADUAL");
        c.aerea = texto("RETAEREA");
        c.nome = texto("RETNOME");
        c.endLog = texto("RETENDLOG");
        c.endereco = texto("RETENDERECO");
        c.endNr = texto("RETENDNR");
        c.endCompl = texto("RETENDCOMPL");
        c.bairro = texto("RETBAIRRO");
        c.cep = texto("RETCEP");
        c.estado = texto("RETESTADO");
        c.cidade = texto("RETCIDADE");
        c.telefone = texto("RETTELEFONE1");
        c.grupoGeneralidade = texto("RETSIG_GRUPOGENERALIDADE");
        c.grupoAerea = texto("RETSIG_GRUPOAEREA");
        c.grupoRodoviario = texto("RETSIG_GRUPORODOVIARIO");
        clientes.insert(texto("CNPJ"), c);
    }
    return clientes;
}

std::vector<TNotaLoteNotfis> GravaLoteNotfis(Connection& c, const TLoteSerializado& serializado, int numero,
                                             int grupo, const QString& sigla, const std::optional<TRolLoteNotfis>& rol)
{
    c.execute(QStringLiteral("select dbo.prepara_lote_notfis()"));
    c.copyIn(QStringLiteral("copy pg_temp.notfis_lote_cabecalho (cabecalho, nd) from stdin"), serializado.cabecalhos);
    c.copyIn(QStringLiteral("copy pg_temp.notfis_lote (ordem, cabecalho, dados) from stdin"), serializado.linhas);
    Dataset lote(&c, QStringLiteral(
        "select * from dbo.grava_lote_notfis(:numero, :grupo, :sigla, :sessao, :grupo_rol, :numero_rol)"));
    lote.setParamValues({numero, grupo, sigla, rol ? QVariant(rol->sessao) : QVariant(),
                         rol ? QVariant(rol->grupo) : QVariant(), rol ? QVariant(rol->numero) : QVariant()});
    lote.open();
    // One answer per staged row: the fields are looked up once.
    const auto campo = [&lote](const char* nome) -> korv::db::Field& { return lote.fieldByName(QLatin1String(nome)); };
    korv::db::Field& ordem = campo("ORDEM");
    korv::db::Field& ocupados = campo("OCUPADOS");
    korv::db::Field& numeroEnviado = campo("NUMERO_ENVIADO");
    korv::db::Field& grupoNd = campo("GRUPO_ND");
    korv::db::Field& numeroNd = campo("NUMERO_ND");
    korv::db::Field& recusa = campo("RECUSA");
    korv::db::Field& erro = campo("ERRO");
    korv::db::Field& avisoDhl = campo("AVISO_DHL");
    korv::db::Field& agrupada = campo("AGRUPADA");
    std::vector<TNotaLoteNotfis> notas;
    for (; !lote.eof(); lote.next()) {
        TNotaLoteNotfis n;
        n.ordem = ordem.asInteger();
        const QString tomados = ocupados.asString();
        n.ocupados = tomados.mid(1, tomados.size() - 2).split(QLatin1Char(','), Qt::SkipEmptyParts);
        n.numeroEnviado = numeroEnviado.asString();
        n.grupoNd = grupoNd.asInteger();
        n.numeroNd = numeroNd.asInteger();
        n.recusa = recusa.asString();
        n.erro = erro.asString();
        n.avisoDhl = avisoDhl.asString();
        n.agrupada = agrupada.asBoolean();
        notas.push_back(std::move(n));
    }
    return notas;
}

namespace {

// The sender's columns of a note's header and their values from the register.
std::array<std::pair<const char*, QString>, 10> EnderecoRemetente(const TClienteNotfis& r)
{
    return {{{"rem_nome", r.nome}, {"rem_endereco_log", r.endLog}, {"rem_endereco", r.endereco},
             {"rem_endereco_nr", r.endNr}, {"rem_endereco_compl", r.endCompl}, {"rem_bairro", r.bairro},
             {"rem_cep", r.cep}, {"rem_estado", r.estado}, {"rem_cidade", r.cidade}, {"rem_fone", r.telefone}}};
}

}  // namespace

void AcrescentaEnderecoRemetente(QJsonObject& cabecalho, const TClienteNotfis& remetente)
{
    for (const auto& [coluna, valor] : EnderecoRemetente(remetente))
        cabecalho.insert(QLatin1String(coluna), valor);
}

void AcrescentaEnderecoRemetente(TJsonTexto& cabecalho, const TClienteNotfis& remetente)
{
    for (const auto& [coluna, valor] : EnderecoRemetente(remetente))
        cabecalho.texto(coluna, valor);
}

QHash<QString, QString> SiglasAereasDasCidades(Connection& conexao, const QSet<QString>& cidades)
{
    QHash<QString, QString> siglas;
    if (cidades.isEmpty())
        return siglas;
    QJsonArray nomes;
    for (const QString& cidade : cidades)
        nomes.append(cidade);
    Dataset consulta(&conexao, QStringLiteral("select upper(s.nome) as nome, s.sigla from dbo.siglaaerea s "
                                              "where upper(s.nome) in (select upper(n) from "
                                              "jsonb_array_elements_text(cast(:nomes as jsonb)) n) "
                                              "order by s.sigla"));
    consulta.setParamValues({JsonCompacto(nomes)});
    consulta.open();
    for (; !consulta.eof(); consulta.next()) {
        const QString nome = consulta.fieldByName(QStringLiteral("NOME")).asString();
        if (!siglas.contains(nome))
            siglas.insert(nome, consulta.fieldByName(QStringLiteral("SIGLA")).asString().trimmed());
    }
    return siglas;
}

QString JsonCompacto(const QJsonValue& valor)
{
    const QJsonDocument documento =
        valor.isArray() ? QJsonDocument(valor.toArray()) : QJsonDocument(valor.toObject());
    return QString::fromUtf8(documento.toJson(QJsonDocument::Compact));
}

void TJsonTexto::chave(const char* nome)
{
    if (!m_primeiro)
        m_texto += QLatin1Char(',');
    m_primeiro = false;
    m_texto += QLatin1Char('"');
    m_texto += QLatin1String(nome);
    m_texto += QLatin1String("\":");
}

TJsonTexto& TJsonTexto::texto(const char* nome, const QString& valor)
{
    chave(nome);
    m_texto += QLatin1Char('"');
    // The runs between characters that need escaping go in whole.
    const QChar* letras = valor.constData();
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const char16_t u = letras[i].unicode();
        if (u != u'"' && u != u'\\' && u >= 0x20)
            continue;
        m_texto.append(letras + inicio, i - inicio);
        if (u < 0x20) {
            m_texto += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        } else {
            m_texto += QLatin1Char('\\');
            m_texto += letras[i];
        }
        inicio = i + 1;
    }
    m_texto.append(letras + inicio, valor.size() - inicio);
    m_texto += QLatin1Char('"');
    return *this;
}

TJsonTexto& TJsonTexto::inteiro(const char* nome, qint64 valor)
{
    chave(nome);
    m_texto += QString::number(valor);
    return *this;
}

TJsonTexto& TJsonTexto::logico(const char* nome, bool valor)
{
    chave(nome);
    m_texto += valor ? QLatin1String("true") : QLatin1String("false");
    return *this;
}

TJsonTexto& TJsonTexto::json(const char* nome, const QString& valor)
{
    chave(nome);
    m_texto += valor;
    return *this;
}
