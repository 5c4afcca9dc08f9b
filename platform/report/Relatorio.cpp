/*
 * Turns a JSON report definition and the rows of its query into pages of placed bands, then paints
 * those pages. LeDefinicao parses the formulas up front; prepara runs MotorRelatorio, which walks
 * the rows once and records a Colocacao for each band with its row, totals and position. Field
 * values are evaluated later, in pintaPagina, because the page count is known only once the layout
 * is complete. Rows are chosen and parameters copied during prepara, so a changed selection or
 * parameter needs another prepara before painting.
 */
#include "platform/report/Relatorio.h"

#include "platform/report/Code39.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"

namespace korv::report {

using db::Currency;

// --- Reading definitions ------------------------------------------------------------------------

namespace {

// Throws the same type as a malformed expression, so a caller catches one type for both; being
// noreturn, it lets indiceGrupo end without a return value.
[[noreturn]] void erroDefinicao(const QString& motivo)
{
    throw ErroFormula(QStringLiteral("Definição de relatório inválida: %1").arg(motivo).toStdString());
}

TipoBanda tipoBanda(const QString& texto)
{
    static const QMap<QString, TipoBanda> tipos{
        {QStringLiteral("titulo"), TipoBanda::Titulo},
        {QStringLiteral("cabecalhopagina"), TipoBanda::CabecalhoPagina},
        {QStringLiteral("cabecalhogrupo"), TipoBanda::CabecalhoGrupo},
        {QStringLiteral("detalhe"), TipoBanda::Detalhe},
        {QStringLiteral("rodapegrupo"), TipoBanda::RodapeGrupo},
        {QStringLiteral("rodapepagina"), TipoBanda::RodapePagina},
        {QStringLiteral("sumario"), TipoBanda::Sumario},
    };
    const auto it = tipos.constFind(texto.toLower());
    if (it == tipos.constEnd())
        erroDefinicao(QStringLiteral("tipo de banda \"%1\"").arg(texto));
    return *it;
}

Qt::Alignment alinhamento(const QString& texto)
{
    const QString t = texto.toLower();
    if (t == QLatin1String("direita"))
        return Qt::AlignRight | Qt::AlignVCenter;
    if (t == QLatin1String("centro"))
        return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Gives the position of a group, which is also its nesting level (0 is the outermost), or -1 for
// an empty name. The list must be filled already, so leObjeto reads groups before totals and
// bands.
int indiceGrupo(const QList<Grupo>& grupos, const QString& nome)
{
    if (nome.isEmpty())
        return -1;
    for (int i = 0; i < grupos.size(); ++i)
        if (grupos[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    erroDefinicao(QStringLiteral("grupo \"%1\" não existe").arg(nome));
}

// Positions are in millimetres relative to the band; a missing height becomes 5 and a missing font
// size 9. A malformed expression throws here, so it stops the load and not the painting.
Elemento leElemento(const QJsonObject& o)
{
    static const QMap<QString, Elemento::Tipo> tipos{
        {QStringLiteral("texto"), Elemento::Tipo::Texto},     {QStringLiteral("campo"), Elemento::Tipo::Campo},
        {QStringLiteral("linha"), Elemento::Tipo::Linha},     {QStringLiteral("caixa"), Elemento::Tipo::Caixa},
        {QStringLiteral("subrelatorio"), Elemento::Tipo::SubRelatorio},
        {QStringLiteral("codigobarras"), Elemento::Tipo::CodigoBarras},
    };
    Elemento e;
    const QString tipo = o.value(QLatin1String("tipo")).toString().toLower();
    if (!tipos.contains(tipo))
        erroDefinicao(QStringLiteral("tipo de elemento \"%1\"").arg(tipo));
    e.tipo = tipos.value(tipo);
    e.texto = o.value(QLatin1String("texto")).toString();
    e.expressao = Formula(o.value(QLatin1String("expressao")).toString());
    e.area = QRectF(o.value(QLatin1String("x")).toDouble(), o.value(QLatin1String("y")).toDouble(),
                    o.value(QLatin1String("largura")).toDouble(), o.value(QLatin1String("altura")).toDouble(5));
    e.alinhamento = alinhamento(o.value(QLatin1String("alinhamento")).toString());
    e.negrito = o.value(QLatin1String("negrito")).toBool();
    e.fonte = o.value(QLatin1String("fonte")).toDouble(9);
    e.formato = o.value(QLatin1String("formato")).toString();
    e.subRelatorio = o.value(QLatin1String("subrelatorio")).toString();
    const QJsonObject vinculos = o.value(QLatin1String("vinculos")).toObject();
    for (auto it = vinculos.begin(); it != vinculos.end(); ++it)
        e.vinculos.insert(it.key(), Formula(it.value().toString()));
    return e;
}

DefinicaoRelatorio leObjeto(const QJsonObject& raiz)
{
    DefinicaoRelatorio d;
    d.nome = raiz.value(QLatin1String("nome")).toString();
    d.titulo = raiz.value(QLatin1String("titulo")).toString();
    const QJsonObject pagina = raiz.value(QLatin1String("pagina")).toObject();
    const QString tamanho = pagina.value(QLatin1String("tamanho")).toString(QStringLiteral("A4"));
    d.tamanho = QPageSize(tamanho.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0 ? QPageSize::Letter
                                                                                            : QPageSize::A4);
    d.orientacao = pagina.value(QLatin1String("orientacao")).toString() == QLatin1String("paisagem")
                       ? QPageLayout::Landscape
                       : QPageLayout::Portrait;
    const QJsonArray margens = pagina.value(QLatin1String("margens")).toArray();
    // Exactly four numbers are needed, in QMarginsF's order left, top, right, bottom; with another
    // count the margins of a fresh DefinicaoRelatorio stay.
    if (margens.size() == 4)
        d.margens = QMarginsF(margens[0].toDouble(), margens[1].toDouble(), margens[2].toDouble(), margens[3].toDouble());
    d.consulta = raiz.value(QLatin1String("consulta")).toString();
    d.selecao = Formula(raiz.value(QLatin1String("selecao")).toString());
    const QJsonObject formulas = raiz.value(QLatin1String("formulas")).toObject();
    for (auto it = formulas.begin(); it != formulas.end(); ++it)
        d.formulas.insert(it.key(), Formula(it.value().toString()));
    for (const QJsonValue& p : raiz.value(QLatin1String("parametros")).toArray())
        d.parametros.append({p[QLatin1String("nome")].toString(), p[QLatin1String("tipo")].toString()});
    for (const QJsonValue& g : raiz.value(QLatin1String("grupos")).toArray())
        d.grupos.append({g[QLatin1String("nome")].toString(), Formula(g[QLatin1String("chave")].toString())});
    static const QMap<QString, Total::Funcao> funcoes{
        {QStringLiteral("soma"), Total::Funcao::Soma},       {QStringLiteral("contagem"), Total::Funcao::Contagem},
        {QStringLiteral("media"), Total::Funcao::Media},     {QStringLiteral("minimo"), Total::Funcao::Minimo},
        {QStringLiteral("maximo"), Total::Funcao::Maximo},
    };
    for (const QJsonValue& t : raiz.value(QLatin1String("totais")).toArray()) {
        Total total;
        total.nome = t[QLatin1String("nome")].toString();
        const QString funcao = t[QLatin1String("funcao")].toString(QStringLiteral("soma")).toLower();
        if (!funcoes.contains(funcao))
            erroDefinicao(QStringLiteral("função de total \"%1\"").arg(funcao));
        total.funcao = funcoes.value(funcao);
        total.expressao = Formula(t[QLatin1String("expressao")].toString());
        total.grupo = indiceGrupo(d.grupos, t[QLatin1String("grupo")].toString());
        d.totais.append(total);
    }
    for (const QJsonValue& b : raiz.value(QLatin1String("bandas")).toArray()) {
        Banda banda;
        banda.tipo = tipoBanda(b[QLatin1String("tipo")].toString());
        banda.altura = b[QLatin1String("altura")].toDouble(5);
        banda.grupo = indiceGrupo(d.grupos, b[QLatin1String("grupo")].toString());
        // Without a group the index would be -1, which no group break in executa ever asks for, so
        // the band would silently not print.
        if ((banda.tipo == TipoBanda::CabecalhoGrupo || banda.tipo == TipoBanda::RodapeGrupo) && banda.grupo < 0)
            erroDefinicao(QStringLiteral("banda de grupo sem grupo"));
        for (const QJsonValue& e : b[QLatin1String("elementos")].toArray())
            banda.elementos.append(leElemento(e.toObject()));
        d.bandas.append(banda);
    }
    const QJsonObject subs = raiz.value(QLatin1String("subrelatorios")).toObject();
    for (auto it = subs.begin(); it != subs.end(); ++it)
        d.subRelatorios.insert(it.key(), std::make_shared<DefinicaoRelatorio>(leObjeto(it.value().toObject())));
    // executaSub dereferences the named sub-report without a test, so each name is checked here,
    // with its exact letter case.
    for (const Banda& banda : d.bandas)
        for (const Elemento& e : banda.elementos)
            if (e.tipo == Elemento::Tipo::SubRelatorio && !d.subRelatorios.contains(e.subRelatorio))
                erroDefinicao(QStringLiteral("sub-relatório \"%1\" não existe").arg(e.subRelatorio));
    return d;
}

}  // namespace

QSizeF DefinicaoRelatorio::tamanhoPagina() const
{
    const QSizeF s = tamanho.size(QPageSize::Millimeter);
    return orientacao == QPageLayout::Landscape ? s.transposed() : s;
}

DefinicaoRelatorio LeDefinicao(const QByteArray& json)
{
    QJsonParseError erro;
    const QJsonDocument documento = QJsonDocument::fromJson(json, &erro);
    if (!documento.isObject())
        erroDefinicao(erro.errorString());
    return leObjeto(documento.object());
}

// An existing file wins; otherwise the folder and the last suffix are dropped and the built-in
// resource is tried, so "antigos/Vendas.rpt" opens ":/reports/Vendas.json".
DefinicaoRelatorio CarregaDefinicao(const QString& nomeOuArquivo)
{
    const QString caminho = QFileInfo::exists(nomeOuArquivo)
                                ? nomeOuArquivo
                                : QStringLiteral(":/reports/%1.json").arg(QFileInfo(nomeOuArquivo).completeBaseName());
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        erroDefinicao(QStringLiteral("relatório \"%1\" não encontrado").arg(nomeOuArquivo));
    return LeDefinicao(arquivo.readAll());
}

// --- The engine ---------------------------------------------------------------------------------

namespace {

// The rows of one run of a report (the main one, or a sub-report for one row of its parent).
struct Dados {
    // Not owned: the definition must outlive this object and every Colocacao that holds it.
    const DefinicaoRelatorio* definicao = nullptr;
    QMap<QString, QVariant> parametros;  // lower-case names
    QStringList colunas;                 // lower-case names
    std::vector<QVector<QVariant>> linhas;
};

// The running value of one total.
struct Acumulador {
    Total::Funcao funcao = Total::Funcao::Soma;
    Currency exata;
    double real = 0;
    // Set by the first value that is neither money nor Int or LongLong, and never cleared by soma:
    // sums and averages come out as double from there on.
    bool usaReal = false;
    qint64 contagem = 0;
    QVariant minimo, maximo;

    // Nulls leave the total untouched, so they enter neither the count nor the divisor of an
    // average.
    void soma(const QVariant& v)
    {
        if (v.isNull())
            return;
        ++contagem;
        const int tipo = v.metaType().id();
        if (v.metaType() == QMetaType::fromType<Currency>())
            exata += v.value<Currency>();
        else if (tipo == QMetaType::Int || tipo == QMetaType::LongLong)
            exata += Currency::fromWhole(v.toLongLong());
        else {
            usaReal = true;
            real += v.toDouble();
        }
        if (!minimo.isValid() || QVariant::compare(v, minimo) == QPartialOrdering::Less)
            minimo = v;
        if (!maximo.isValid() || QVariant::compare(v, maximo) == QPartialOrdering::Greater)
            maximo = v;
    }
    QVariant valor() const
    {
        // Joins the exact and the floating part: with 1,50 as money and 2.5 as double, exata holds
        // 1,50 and real 2.5, and the sum is the double 4.0.
        const auto soma = [&]() -> QVariant {
            if (usaReal)
                return real + exata.toDouble();
            return QVariant::fromValue(exata);
        };
        switch (funcao) {
        case Total::Funcao::Soma:
            return soma();
        case Total::Funcao::Contagem:
            return contagem;
        case Total::Funcao::Media:
            if (contagem == 0)
                return {};
            if (usaReal)
                return (real + exata.toDouble()) / double(contagem);
            return QVariant::fromValue(exata / Currency::fromWhole(contagem));
        case Total::Funcao::Minimo:
            return minimo;
        case Total::Funcao::Maximo:
            return maximo;
        }
        return {};
    }
};

// One band placed on one page, with what pintaPagina needs later. Sharing dados keeps a
// sub-report's rows alive after its run ends, and totais is a snapshot, so a band shows the totals
// of the moment it was placed.
struct Colocacao {
    const Banda* banda = nullptr;
    std::shared_ptr<const Dados> dados;
    int linha = -1;
    QMap<QString, QVariant> totais;  // lower-case names
    double y = 0;                    // mm from the page's top
};

// Compares keys by their report text, so values that print alike stay in one group; the null test
// keeps a null key apart from a value with the same text.
bool mesmaChave(const QVariant& a, const QVariant& b)
{
    return a.isNull() == b.isNull() && TextoDoValor(a) == TextoDoValor(b);
}

// Brings a query parameter's name to the form of the keys in Dados::parametros: ":@Cliente"
// becomes "cliente".
QString semMarcador(const QString& nome)
{
    QString n = nome;
    while (n.startsWith(QLatin1Char(':')) || n.startsWith(QLatin1Char('@')))
        n.remove(0, 1);
    return n.toLower();
}

// The definition's maps keep names as written, so ignoring letter case takes a scan. The pointer
// leads into the map and holds only while the map is unchanged.
template <class T>
const T* procuraSemCaixa(const QMap<QString, T>& mapa, const QString& nome)
{
    for (auto it = mapa.constBegin(); it != mapa.constEnd(); ++it)
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0)
            return &it.value();
    return nullptr;
}

// The names a formula sees for one row of one run, on page `pagina` of `totalPaginas`.
ContextoFormula contextoDe(const Dados& dados, int linha, const QMap<QString, QVariant>& totais, int pagina,
                           int totalPaginas)
{
    auto profundidade = std::make_shared<int>(0);
    auto contexto = std::make_shared<ContextoFormula>();
    // Only the pointer is captured: dados must outlive the context, whereas totais is copied into
    // its lambda.
    const Dados* d = &dados;
    contexto->campo = [d, linha, pagina, totalPaginas](const QString& nome) -> QVariant {
        const QString n = nome.toLower();
        const int coluna = int(d->colunas.indexOf(n));
        if (coluna >= 0)
            return linha >= 0 && linha < int(d->linhas.size()) ? d->linhas[std::size_t(linha)][coluna] : QVariant();
        // Pages count from 0 inside. Callers other than pintaPagina pass page 0 of 1, so this
        // reads 1 there, whatever page the row lands on.
        if (n == QLatin1String("pagenumber"))
            return pagina + 1;
        if (n == QLatin1String("totalpagecount"))
            return totalPaginas;
        if (n == QLatin1String("printdate"))
            return QDate::currentDate();
        throw ErroFormula(QStringLiteral("Campo desconhecido: %1").arg(nome).toStdString());
    };
    contexto->parametro = [d](const QString& nome) -> QVariant {
        if (!d->parametros.contains(nome.toLower()))
            throw ErroFormula(QStringLiteral("Parâmetro desconhecido: %1").arg(nome).toStdString());
        return d->parametros.value(nome.toLower());
    };
    contexto->total = [totais](const QString& nome) -> QVariant {
        if (!totais.contains(nome.toLower()))
            throw ErroFormula(QStringLiteral("Total desconhecido: %1").arg(nome).toStdString());
        return totais.value(nome.toLower());
    };
    // A strong pointer here would make contexto own itself through its own lambda and never be
    // freed. The returned copy holds the strong one, so lock() succeeds during a call.
    std::weak_ptr<ContextoFormula> fraco = contexto;
    contexto->formula = [d, profundidade, fraco](const QString& nome) -> QVariant {
        const Formula* formula = procuraSemCaixa(d->definicao->formulas, nome);
        if (!formula)
            throw ErroFormula(QStringLiteral("Fórmula desconhecida: %1").arg(nome).toStdString());
        // Each nested reference adds one and takes it off after its evaluation, so formulas used
        // side by side do not add up: 32 levels pass and the 33rd throws. Two formulas that name
        // each other are stopped this way.
        if (++*profundidade > 32)
            throw ErroFormula(QStringLiteral("Fórmula circular: %1").arg(nome).toStdString());
        const QVariant valor = formula->avalia(*fraco.lock());
        --*profundidade;
        return valor;
    };
    // The copy keeps the shared state alive as long as the caller holds it.
    ContextoFormula copia = *contexto;
    copia.formula = [contexto](const QString& nome) { return contexto->formula(nome); };
    return copia;
}

// Runs the query, if there is one, holds its rows in memory and then drops those the selection
// refuses. Without a query there are no rows, and a report prints only its title, summary and page
// bands.
std::shared_ptr<Dados> carregaDados(const DefinicaoRelatorio& definicao, const QMap<QString, QVariant>& parametros,
                                    db::Connection& conexao)
{
    auto dados = std::make_shared<Dados>();
    dados->definicao = &definicao;
    dados->parametros = parametros;
    if (!definicao.consulta.trimmed().isEmpty()) {
        db::Dataset consulta(&conexao, definicao.consulta);
        // Values go in before open(). The keys of parametros must be lower case already; a
        // parameter never given throws, while one given as null passes.
        for (db::Param& p : consulta.params()) {
            const QString nome = semMarcador(p.name);
            if (!parametros.contains(nome))
                throw ErroFormula(QStringLiteral("Parâmetro sem valor: %1").arg(nome).toStdString());
            p.value = parametros.value(nome);
        }
        consulta.open();
        for (const QString& coluna : consulta.fieldNames())
            dados->colunas << coluna.toLower();
        for (; !consulta.eof(); consulta.next()) {
            QVector<QVariant> linha;
            for (int c = 0; c < consulta.fieldCount(); ++c)
                linha << (consulta.field(c).isNull() ? QVariant() : consulta.field(c).value());
            dados->linhas.push_back(linha);
        }
    }
    // The selection runs here, after the query, and sees no totals: the empty map makes {#Nome}
    // throw. Kept rows go to a second vector because i must go on matching linhas while rows are
    // tested.
    if (!definicao.selecao.vazia()) {
        std::vector<QVector<QVariant>> escolhidas;
        for (int i = 0; i < int(dados->linhas.size()); ++i)
            if (definicao.selecao.avaliaLogico(contextoDe(*dados, i, {}, 0, 1)))
                escolhidas.push_back(dados->linhas[std::size_t(i)]);
        dados->linhas = std::move(escolhidas);
    }
    return dados;
}

}  // namespace

// Lays the report out in its constructor: paginas is complete when that returns, and a query or
// formula that throws leaves no engine. The cursor m_y runs down the current page and is shared
// with sub-reports, whose bands flow into the same pages.
class MotorRelatorio {
public:
    std::vector<std::vector<Colocacao>> paginas;

    MotorRelatorio(const DefinicaoRelatorio& definicao, const QMap<QString, QVariant>& parametros,
                   db::Connection& conexao)
        : m_def(definicao), m_conexao(conexao)
    {
        const QSizeF pagina = definicao.tamanhoPagina();
        m_topo = definicao.margens.top();
        // Room for the page footer is taken off at the start, so bands stop above it: page height
        // 297, bottom margin 10 and footer bands of 5 give m_fundo 282.
        m_fundo = pagina.height() - definicao.margens.bottom() - alturaDas(TipoBanda::RodapePagina);
        paginas.emplace_back();
        m_y = m_topo;
        executa(carregaDados(definicao, parametros, conexao), true);
        fechaPagina();
    }

private:
    double alturaDas(TipoBanda tipo, const DefinicaoRelatorio* def = nullptr) const
    {
        double altura = 0;
        for (const Banda& b : (def ? *def : m_def).bandas)
            if (b.tipo == tipo)
                altura += b.altura;
        return altura;
    }
    // Places the page footer from m_fundo down, in the space kept for it. Its row is the main
    // report's current one, even when a sub-report caused the break, and it carries no totals, so
    // {#Nome} in it throws when painted.
    void fechaPagina()
    {
        double y = m_fundo;
        for (const Banda& b : m_def.bandas)
            if (b.tipo == TipoBanda::RodapePagina) {
                paginas.back().push_back({&b, m_dadosPrincipais, m_linhaAtual, {}, y});
                y += b.altura;
            }
    }
    void novaPagina()
    {
        // The footer goes in before the new page is added, since fechaPagina writes to the last
        // page.
        fechaPagina();
        paginas.emplace_back();
        m_y = m_topo;
        colocaCabecalhoPagina();
    }
    // Places its bands directly, not through coloca, which could call novaPagina and come back
    // here.
    void colocaCabecalhoPagina()
    {
        for (const Banda& b : m_def.bandas)
            if (b.tipo == TipoBanda::CabecalhoPagina) {
                paginas.back().push_back({&b, m_dadosPrincipais, m_linhaAtual, {}, m_y});
                m_y += b.altura;
            }
    }
    void coloca(const Banda& banda, const std::shared_ptr<const Dados>& dados, int linha,
                const QMap<QString, QVariant>& totais)
    {
        // The 1e-6 absorbs rounding in the summed heights. With m_topo 10, a page header of 20 and
        // m_fundo 282, a band of 5 at 279 would end at 284, so it moves to a new page at 30. The
        // second test keeps a band taller than the page where it is when the cursor is still right
        // below the header, as another page would give it no more room.
        if (m_y + banda.altura > m_fundo + 1e-6 && m_y > m_topo + alturaDas(TipoBanda::CabecalhoPagina) + 1e-6)
            novaPagina();
        paginas.back().push_back({&banda, dados, linha, totais, m_y});
        // The cursor passes the band before its sub-reports run, so their bands start below it and
        // not at the element's own position; several in one band follow one another.
        m_y += banda.altura;
        for (const Elemento& e : banda.elementos)
            if (e.tipo == Elemento::Tipo::SubRelatorio)
                executaSub(e, *dados, linha, totais);
    }
    // Places the bands of one type in definition order; grupo -1 takes them all. They come from
    // dados->definicao, so a sub-report prints its own.
    void colocaTodas(TipoBanda tipo, int grupo, const std::shared_ptr<const Dados>& dados, int linha,
                     const QMap<QString, QVariant>& totais)
    {
        for (const Banda& b : dados->definicao->bandas)
            if (b.tipo == tipo && (grupo < 0 || b.grupo == grupo))
                coloca(b, dados, linha, totais);
    }
    // Runs the sub-report's query anew for this parent row. It receives only the parameters named
    // in vinculos, evaluated on that row; the parent's own are not passed on.
    void executaSub(const Elemento& e, const Dados& pai, int linha, const QMap<QString, QVariant>& totais)
    {
        const DefinicaoRelatorio& sub = *pai.definicao->subRelatorios.value(e.subRelatorio);
        QMap<QString, QVariant> parametros;
        const ContextoFormula contexto = contextoDe(pai, linha, totais, 0, 1);
        for (auto it = e.vinculos.constBegin(); it != e.vinculos.constEnd(); ++it)
            parametros.insert(it.key().toLower(), it.value().avalia(contexto));
        executa(carregaDados(sub, parametros, m_conexao), false);
    }
    // Places the title, then for each row the footers of groups that ended, the headers of groups
    // that began and the detail, and at the end the remaining group footers and the summary. Page
    // headers and footers come from m_def alone, so those of a sub-report are not placed.
    void executa(const std::shared_ptr<Dados>& dados, bool principal)
    {
        const DefinicaoRelatorio& def = *dados->definicao;
        if (principal) {
            m_dadosPrincipais = dados;
            m_linhaAtual = dados->linhas.empty() ? -1 : 0;  // a page header shows its page's first row
        }
        std::vector<Acumulador> acumuladores(std::size_t(def.totais.size()));
        for (int t = 0; t < def.totais.size(); ++t)
            acumuladores[std::size_t(t)].funcao = def.totais[t].funcao;
        const auto totais = [&] {
            QMap<QString, QVariant> valores;
            for (int t = 0; t < def.totais.size(); ++t)
                valores.insert(def.totais[t].nome.toLower(), acumuladores[std::size_t(t)].valor());
            return valores;
        };
        const int linhas = int(dados->linhas.size());
        colocaTodas(TipoBanda::Titulo, -1, dados, linhas > 0 ? 0 : -1, totais());
        if (principal)
            colocaCabecalhoPagina();  // the report's title comes before the first page header
        QVector<QVariant> chavesAnteriores;
        for (int i = 0; i < linhas; ++i) {
            // Set before the breaks below, so a page opened by the previous row's group footer
            // already shows this row in its header.
            if (principal)
                m_linhaAtual = i;
            const ContextoFormula contexto = contextoDe(*dados, i, {}, 0, 1);
            QVector<QVariant> chaves;
            for (const Grupo& g : def.grupos)
                chaves << g.chave.avalia(contexto);
            // Becomes the outermost group whose key changed; the groups inside it break too. With
            // groups region and city, (Sul, A) to (Sul, B) gives 1, while (Sul, B) to (Norte, B)
            // gives 0 and closes the city as well. Without a change it stays at the group count
            // and the loops below do nothing. The test i == 0 comes first because chavesAnteriores
            // is still empty then.
            int quebra = int(def.grupos.size());
            for (int g = 0; g < def.grupos.size(); ++g)
                if (i == 0 || !mesmaChave(chaves[g], chavesAnteriores[g])) {
                    quebra = g;
                    break;
                }
            // Footers go from the inner group outwards, with the last row of the ended group, and
            // before the reset below, which would clear the totals they show.
            if (i > 0)
                for (int g = int(def.grupos.size()) - 1; g >= quebra; --g)
                    colocaTodas(TipoBanda::RodapeGrupo, g, dados, i - 1, totais());
            for (int g = quebra; g < def.grupos.size(); ++g) {
                // Only totals bound to this group restart; those with group -1 run through the
                // whole report.
                for (int t = 0; t < def.totais.size(); ++t)
                    if (def.totais[t].grupo == g)
                        acumuladores[std::size_t(t)] = Acumulador{def.totais[t].funcao};
                colocaTodas(TipoBanda::CabecalhoGrupo, g, dados, i, totais());
            }
            // Added before the detail is placed, so a running sum there includes its own row:
            // values 10 and 5 show 10, then 15. Group headers were placed earlier and do not count
            // this row yet.
            for (int t = 0; t < def.totais.size(); ++t)
                acumuladores[std::size_t(t)].soma(def.totais[t].expressao.avalia(contextoDe(*dados, i, {}, 0, 1)));
            colocaTodas(TipoBanda::Detalhe, -1, dados, i, totais());
            chavesAnteriores = chaves;
        }
        if (linhas > 0)
            for (int g = int(def.grupos.size()) - 1; g >= 0; --g)
                colocaTodas(TipoBanda::RodapeGrupo, g, dados, linhas - 1, totais());
        // With no rows this passes -1, and the summary's columns read as null.
        colocaTodas(TipoBanda::Sumario, -1, dados, linhas - 1, totais());
    }

    // Definition and connection must outlive the engine. The placed bands are pointers into the
    // definition, so its band lists must not change while the pages are in use.
    const DefinicaoRelatorio& m_def;
    db::Connection& m_conexao;
    std::shared_ptr<const Dados> m_dadosPrincipais;
    int m_linhaAtual = -1;
    double m_topo = 0, m_fundo = 0, m_y = 0;
};

// --- Relatorio ----------------------------------------------------------------------------------

Relatorio::Relatorio(DefinicaoRelatorio definicao) : m_definicao(std::move(definicao)) {}
Relatorio::~Relatorio() = default;
Relatorio::Relatorio(Relatorio&&) noexcept = default;

// Searches the direct sub-reports of the main definition alone; one nested deeper is not found.
DefinicaoRelatorio& Relatorio::alvo(const QString& subRelatorio)
{
    if (subRelatorio.isEmpty())
        return m_definicao;
    const std::shared_ptr<DefinicaoRelatorio>* sub = procuraSemCaixa(m_definicao.subRelatorios, subRelatorio);
    if (!sub)
        throw ErroFormula(QStringLiteral("Sub-relatório desconhecido: %1").arg(subRelatorio).toStdString());
    return **sub;
}

// Replaces a formula the definition already has; a new name throws. The text is parsed before the
// assignment, so a malformed one leaves the old formula in place.
void Relatorio::defineFormula(const QString& nome, const QString& texto, const QString& subRelatorio)
{
    DefinicaoRelatorio& def = alvo(subRelatorio);
    for (auto it = def.formulas.begin(); it != def.formulas.end(); ++it)
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0) {
            *it = Formula(texto);
            return;
        }
    throw ErroFormula(QStringLiteral("Fórmula desconhecida: %1").arg(nome).toStdString());
}

void Relatorio::defineSelecao(const QString& texto, const QString& subRelatorio)
{
    alvo(subRelatorio).selecao = Formula(texto);
}

void Relatorio::defineParametro(const QString& nome, const QVariant& valor)
{
    m_parametros.insert(nome.toLower(), valor);
}

QVariant Relatorio::parametro(const QString& nome) const
{
    return m_parametros.value(nome.toLower());
}

// Builds the new engine before letting go of the old one, so a query or formula that throws leaves
// the earlier pages in place.
int Relatorio::prepara(db::Connection& conexao)
{
    m_motor = std::make_unique<MotorRelatorio>(m_definicao, m_parametros, conexao);
    return paginas();
}

// Gives 0 before the first prepara and at least 1 after it, as the engine opens a page even
// without rows.
int Relatorio::paginas() const
{
    return m_motor ? int(m_motor->paginas.size()) : 0;
}

void Relatorio::pintaPagina(QPainter& pintor, int pagina) const
{
    if (!m_motor || pagina < 0 || pagina >= paginas())
        return;
    // At 96 dpi this is about 3.78 pixels per mm, so a field 50 mm wide takes about 189 pixels.
    // The horizontal figure serves both axes.
    const double porMm = pintor.device()->logicalDpiX() / 25.4;
    const auto px = [porMm](const QRectF& mm) {
        return QRectF(mm.x() * porMm, mm.y() * porMm, mm.width() * porMm, mm.height() * porMm);
    };
    const double esquerda = m_definicao.margens.left();
    pintor.save();
    pintor.setPen(QPen(Qt::black, qMax(1.0, 0.2 * porMm)));
    for (const Colocacao& c : m_motor->paginas[std::size_t(pagina)]) {
        // Expressions run here with the real page number and count, while totals come from the
        // snapshot taken when the band was placed.
        const ContextoFormula contexto = contextoDe(*c.dados, c.linha, c.totais, pagina, paginas());
        for (const Elemento& e : c.banda->elementos) {
            // c.y already includes the top margin, so only the left one is added.
            const QRectF area = px(e.area.translated(esquerda, c.y));
            switch (e.tipo) {
            case Elemento::Tipo::Texto:
            case Elemento::Tipo::Campo: {
                QFont fonte(QStringLiteral("DejaVu Sans"));
                fonte.setPointSizeF(e.fonte);
                fonte.setBold(e.negrito);
                pintor.setFont(fonte);
                const QString texto =
                    e.tipo == Elemento::Tipo::Texto ? e.texto : TextoDoValor(e.expressao.avalia(contexto), e.formato);
                pintor.drawText(area, int(e.alinhamento), texto);
                break;
            }
            case Elemento::Tipo::Linha:
                // A width above 0 draws along the top edge; otherwise the line runs down the left
                // edge.
                pintor.drawLine(area.topLeft(), e.area.width() > 0 ? area.topRight() : area.bottomLeft());
                break;
            case Elemento::Tipo::Caixa:
                pintor.drawRect(area);
                break;
            // Nothing to paint: coloca has already laid out the sub-report's bands as placements
            // of their own.
            case Elemento::Tipo::SubRelatorio:
                break;
            case Elemento::Tipo::CodigoBarras: {
                const std::vector<bool> modulos = ModulosCode39(TextoDoValor(e.expressao.avalia(contexto), QString()));
                if (modulos.empty())
                    break;
                // The modules share the width equally, so more of them make narrower bars: 200
                // pixels over 100 modules give 2 each.
                const double largura = area.width() / double(modulos.size());
                for (std::size_t i = 0; i < modulos.size(); ++i)
                    if (modulos[i])
                        pintor.fillRect(QRectF(area.x() + double(i) * largura, area.y(), largura, area.height()), Qt::black);
                break;
            }
            }
        }
    }
    pintor.restore();
}

}  // namespace korv::report
