/*
 * Writes a batch of notes through one server call and reads back an answer per staged row.
 * GravaLoteNotfis prepares the temporary tables, copies the headers and then the lines into them,
 * and runs the function that answers for the batch; as pg_temp belongs to the session, these steps
 * must share one connection. ConsultaClientes and SiglasAereasDasCidades fetch register data for a
 * whole set of keys in one query each. TCabecalhoLote and TJsonTexto build text piece by piece,
 * the first as named columns of a header, the second as members of a JSON object.
 */
#include "edi/ULoteNotfis.h"

#include <algorithm>
#include <array>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QVariant>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;
using korv::db::Dataset;

namespace {

// The batch's headers into their staging table, under the columns any of them gives (the others
// null), one row each.
void CopiaCabecalhos(Connection& c, const std::vector<std::pair<int, TCabecalhoLote>>& cabecalhos)
{
    if (cabecalhos.empty())
        return;
    std::vector<QByteArray> colunas;
    QHash<QByteArray, int> posicao;
    // The headers of an import give their columns in one order: a column found at its place is
    // not looked up.
    const auto posicaoDe = [&](size_t k, const QByteArray& coluna) {
        // With a first header giving a, b and a second giving a, c, b, the list becomes a, b, c:
        // the second header's c is not at place 1, is not found in the hash and is added as 2, and
        // its b is then found through the hash at 1. The order of the columns thus affects only
        // the speed.
        if (k < colunas.size() && colunas[k] == coluna)
            return int(k);
        const auto achada = posicao.constFind(coluna);
        if (achada != posicao.cend())
            return achada.value();
        colunas.push_back(coluna);
        posicao.insert(coluna, int(colunas.size()) - 1);
        return int(colunas.size()) - 1;
    };
    // This pass settles the full column list before a row is written, since each row must have a
    // value for every column of the copy. The second pass finds them all and adds none.
    for (const auto& [numero, cabecalho] : cabecalhos)
        for (size_t k = 0; k < cabecalho.colunas().size(); ++k)
            posicaoDe(k, cabecalho.colunas()[k].first);
    QString lista = QStringLiteral("cabecalho");
    for (const QByteArray& coluna : colunas)
        lista += QStringLiteral(", \"") + QString::fromLatin1(coluna) + QLatin1Char('"');
    // The rows written as COPY's text directly: a value list per row would cost more than the
    // server's work on them.
    QByteArray linhas;
    std::vector<const QString*> valores(colunas.size());
    for (const auto& [numero, cabecalho] : cabecalhos) {
        // Cleared for each header, so a column it lacks goes out as null instead of repeating the
        // previous header's value. A column given twice keeps the later value. The pointers refer
        // to the strings inside cabecalhos, so nothing is copied.
        std::fill(valores.begin(), valores.end(), nullptr);
        for (size_t k = 0; k < cabecalho.colunas().size(); ++k)
            valores[size_t(posicaoDe(k, cabecalho.colunas()[k].first))] = &cabecalho.colunas()[k].second;
        linhas += QByteArray::number(numero);
        for (const QString* valor : valores) {
            linhas += '\t';
            Connection::appendCopyText(linhas, valor ? *valor : QString());
        }
        linhas += '\n';
    }
    c.copyInText(QStringLiteral("copy pg_temp.notfis_lote_cabecalho (%1) from stdin").arg(lista), linhas);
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
    // The left join keeps a party that has no row in dbo.cliente; its two grouping flags then come
    // out false.
    Dataset linha(&conexao,
                  QStringLiteral("select r.*, coalesce(c.imp_agrupa_nf_serie, false) as agrupa_serie, "
                                 "coalesce(c.imp_agrupa_cte_contratante, false) as agrupa_cte "
                                 "from dbo.clientes_comp_aux(array(select jsonb_array_elements_text(cast(:chaves as jsonb)))) r "
                                 "left join dbo.cliente c on c.codigo_cnpj_cpf = btrim(r.cnpj)"));
    linha.setParamValues({JsonCompacto(chaves)});
    linha.open();
    // One row per tax number: the fields are looked up once.
    const auto campo = [&linha](const char* nome) -> korv::db::Field& {
        return linha.fieldByName(QLatin1String(nome));
    };
    korv::db::Field& cnpj = campo("CNPJ");
    korv::db::Field& retorna = campo("RETORNA");
    korv::db::Field& calculaFrete = campo("IMP_CALC_ND");
    korv::db::Field& agrupaSerie = campo("AGRUPA_SERIE");
    korv::db::Field& agrupaCTe = campo("AGRUPA_CTE");
    // Each pair ties a member to its result column, and the row loop trims and copies them all, so
    // a further text needs only its member and a line here.
    const std::pair<QString TClienteNotfis::*, korv::db::Field*> textos[] = {
        {&TClienteNotfis::inscricao, &campo("RETINSC_ESTADUAL")},
        {&TClienteNotfis::aerea, &campo("RETAEREA")},
        {&TClienteNotfis::nome, &campo("RETNOME")},
        {&TClienteNotfis::endLog, &campo("RETENDLOG")},
        {&TClienteNotfis::endereco, &campo("RETENDERECO")},
        {&TClienteNotfis::endNr, &campo("RETENDNR")},
        {&TClienteNotfis::endCompl, &campo("RETENDCOMPL")},
        {&TClienteNotfis::bairro, &campo("RETBAIRRO")},
        {&TClienteNotfis::cep, &campo("RETCEP")},
        {&TClienteNotfis::estado, &campo("RETESTADO")},
        {&TClienteNotfis::cidade, &campo("RETCIDADE")},
        {&TClienteNotfis::telefone, &campo("RETTELEFONE1")},
        {&TClienteNotfis::grupoGeneralidade, &campo("RETSIG_GRUPOGENERALIDADE")},
        {&TClienteNotfis::grupoAerea, &campo("RETSIG_GRUPOAEREA")},
        {&TClienteNotfis::grupoRodoviario, &campo("RETSIG_GRUPORODOVIARIO")},
    };
    for (; !linha.eof(); linha.next()) {
        TClienteNotfis c;
        // Whatever is not "NÃO" counts as registered, a blank included.
        c.cadastrado = retorna.asString().trimmed() != QStringLiteral("NÃO");
        c.calculaFrete = calculaFrete.asBoolean();
        c.agrupaSerie = agrupaSerie.asBoolean();
        c.agrupaCTe = agrupaCTe.asBoolean();
        for (const auto& [membro, field] : textos)
            c.*membro = field->asString().trimmed();
        // Keyed by the trimmed number the server answers with; a number it returned no row for is
        // absent from the hash.
        clientes.insert(cnpj.asString().trimmed(), c);
    }
    return clientes;
}

std::vector<TNotaLoteNotfis> GravaLoteNotfis(Connection& c, const TLoteSerializado& serializado, int numero,
                                             int grupo, const QString& sigla, const std::optional<TRolLoteNotfis>& rol)
{
    c.execute(QStringLiteral("select dbo.prepara_lote_notfis()"));
    CopiaCabecalhos(c, serializado.cabecalhos);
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
        // The server's array arrives as text: "{101,102}" loses its braces and splits into two
        // entries. "{}" leaves an empty text, which SkipEmptyParts turns into an empty list rather
        // than one blank entry.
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
    // Both overloads below draw on this one list, so the JSON and the COPY form of a header carry
    // the same columns. The array size has to follow when an entry is added.
    return {{{"rem_nome", r.nome}, {"rem_endereco_log", r.endLog}, {"rem_endereco", r.endereco},
             {"rem_endereco_nr", r.endNr}, {"rem_endereco_compl", r.endCompl}, {"rem_bairro", r.bairro},
             {"rem_cep", r.cep}, {"rem_estado", r.estado}, {"rem_cidade", r.cidade}, {"rem_fone", r.telefone}}};
}

}  // namespace

// insert replaces a column already in the object. The other overload appends, and CopiaCabecalhos
// then lets the later value win, so both end the same way.
void AcrescentaEnderecoRemetente(QJsonObject& cabecalho, const TClienteNotfis& remetente)
{
    for (const auto& [coluna, valor] : EnderecoRemetente(remetente))
        cabecalho.insert(QLatin1String(coluna), valor);
}

void AcrescentaEnderecoRemetente(TCabecalhoLote& cabecalho, const TClienteNotfis& remetente)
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
        // Several codes may share a city name. The query sorts by code and the first one stays:
        // with "AAA" and "BBB" the city gets "AAA". The key is in upper case, so a lookup must be
        // too.
        if (!siglas.contains(nome))
            siglas.insert(nome, consulta.fieldByName(QStringLiteral("SIGLA")).asString().trimmed());
    }
    return siglas;
}

// Takes arrays and objects: toObject() gives an empty object for any other value, so a plain
// number or text would come out as {}.
QString JsonCompacto(const QJsonValue& valor)
{
    const QJsonDocument documento =
        valor.isArray() ? QJsonDocument(valor.toArray()) : QJsonDocument(valor.toObject());
    return QString::fromUtf8(documento.toJson(QJsonDocument::Compact));
}

// Puts the comma before each member but the first, so none has to be removed at the end. The name
// goes in as it stands and must need no escaping.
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

// The value is inserted as it stands, so it must already be valid JSON, such as the output of
// JsonCompacto.
TJsonTexto& TJsonTexto::json(const char* nome, const QString& valor)
{
    chave(nome);
    m_texto += valor;
    return *this;
}

TCabecalhoLote& TCabecalhoLote::texto(const char* coluna, const QString& valor)
{
    // An empty text is a value, not a null.
    static const QString vazio = QStringLiteral("");
    // fromRawData copies nothing: the column name must outlive the header, as a string literal
    // does.
    m_colunas.emplace_back(QByteArray::fromRawData(coluna, qsizetype(qstrlen(coluna))), valor.isNull() ? vazio : valor);
    return *this;
}

TCabecalhoLote& TCabecalhoLote::inteiro(const char* coluna, qint64 valor)
{
    m_colunas.emplace_back(QByteArray::fromRawData(coluna, qsizetype(qstrlen(coluna))), QString::number(valor));
    return *this;
}

TCabecalhoLote& TCabecalhoLote::numero(const char* coluna, double valor)
{
    // The shortest text that reads back as the same double, so 0.1 goes out as "0.1" without its
    // binary tail.
    m_colunas.emplace_back(QByteArray::fromRawData(coluna, qsizetype(qstrlen(coluna))),
                           QString::number(valor, 'g', QLocale::FloatingPointShortest));
    return *this;
}

TCabecalhoLote TCabecalhoLote::DoObjeto(const QJsonObject& objeto)
{
    TCabecalhoLote cabecalho;
    for (auto i = objeto.begin(); i != objeto.end(); ++i) {
        const QJsonValue valor = i.value();
        QString texto;
        switch (valor.type()) {
            case QJsonValue::Null:
            case QJsonValue::Undefined:
                // The continue belongs to the for loop: the column is not added at all, and
                // CopiaCabecalhos sends it as null when another header has it.
                continue;
            case QJsonValue::Bool:
                texto = valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
                break;
            case QJsonValue::Double: {
                // Whole numbers as integers, the others in their shortest exact form, as JSON has them.
                const QVariant numero = valor.toVariant();
                texto = numero.typeId() == QMetaType::LongLong
                            ? QString::number(numero.toLongLong())
                            : QString::number(valor.toDouble(), 'g', QLocale::FloatingPointShortest);
                break;
            }
            case QJsonValue::String:
                texto = valor.toString();
                break;
            case QJsonValue::Array:
            case QJsonValue::Object:
                texto = JsonCompacto(valor);
                break;
        }
        // toLatin1 gives the header its own copy of the name, so the object may be gone before the
        // batch is copied.
        cabecalho.m_colunas.emplace_back(i.key().toLatin1(), texto.isNull() ? QStringLiteral("") : texto);
    }
    return cabecalho;
}
