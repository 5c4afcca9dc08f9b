/*
 * Answers the web side of the application over HTTP: catalogued reports, fiscal documents,
 * uploads, account activation and plain pages, drawing on a PostgreSQL database. A handler that
 * needs the database opens a connection of its own, and one that needs to know who asks takes a
 * one-use session id or the cookie traded for it. The cookie table is shared by the worker threads
 * under a lock of its own, while a separate thread runs the CT-e queue at intervals. Registering
 * the routes reads the configuration, so that must be in place first; inicia then starts both
 * threads and para ends them.
 */
#include "webapp/ServidorWeb.h"

#include "webapp/ServidorHttpLimitado.h"

#include <httplib.h>
#include <iconv.h>

#include <fcntl.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/office/ModeloXlsx.h"
#include "platform/office/Zip.h"

namespace korv::webapp {

namespace {

// Both the reader (sessaoDoCookie) and the writer (the redirect in pagina) build the header from
// this one name, so a change here takes effect in both at once; cookies already held by browsers
// would then no longer be found.
const char* const kCookie = "korvsessao";
// A page's cookie lives this long after its last use, and never past its credential.
constexpr int kVidaCookieSegundos = 30 * 60;
// The largest request body taken (an upload, a report request).
constexpr std::size_t kMaiorCorpo = 32u << 20;
// Workers that answer requests, connections that may wait for one, how long a worker waits for
// a client that sends nothing, and how long a request may take to arrive (or its answer to be
// taken) however steadily the client trickles it.
constexpr LimitesServidorHttp kLimites{16, 64, std::chrono::seconds(60)};
constexpr int kEsperaLeituraSegundos = 5;

// A request the service turns down, with the text the client sees.
struct RecusaPedido : std::runtime_error {
    // The text is stored as UTF-8, which is why the handlers that catch this type turn what() back
    // with fromUtf8. Since it derives from runtime_error, its catch clause has to stand before the
    // one for std::exception, or the refusal would be answered 500 instead of 403.
    explicit RecusaPedido(const QString& texto) : std::runtime_error(texto.toStdString()) {}
};

// Who a request is for: the user and company group of the web session it brought.
struct SessaoPagina {
    // An empty user is the mark of a refused session: usaSessao returns the structure untouched in
    // that case and its callers test this field, not the group.
    QString usuario;
    int grupo = 0;
    // Kept after the id has been used, because sessaoDoCookie asks the database with it whether
    // the credential still lives, and the MDF-e log records it with each issue or closing.
    QString sessao;
    // Given a value only when a cookie is created or renewed; a session taken straight from a
    // request leaves it at its default and nobody reads it there. A steady clock is used so that
    // setting the machine's time neither prolongs nor cuts a cookie.
    std::chrono::steady_clock::time_point expira;
};

// Argument names of a report function that name a company group: a session's request may name
// its own group only.
bool nomeDeGrupo(const QString& argumento)
{
    // Compared in lower case with the argument names the database function itself declares, see
    // abreCatalogado. A report function whose group argument has another name is not held to the
    // session's group until that name is added here.
    static const QStringList nomes{QStringLiteral("grupo"), QStringLiteral("grp"), QStringLiteral("cod_grupoempresa"),
                                   QStringLiteral("grupoempresa"), QStringLiteral("cod_grupo")};
    return nomes.contains(argumento.toLower());
}

// What a request posted or asked for: name and value in their order (values decoded from
// Windows-1252, the code page of the program's forms).
using Linhas = std::vector<std::pair<QString, QString>>;

QString deWindows1252(const std::string& bytes)
{
    // A converter is opened for each call and closed below, so worker threads share no conversion
    // state. When none can be opened the bytes are read as Latin-1, which agrees with Windows-1252
    // except in the range 0x80 to 0x9F.
    iconv_t conversor = iconv_open("UTF-8", "WINDOWS-1252");
    if (conversor == iconv_t(-1))
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    // One byte of Windows-1252 becomes at most three bytes of UTF-8, as the euro sign does (0x80
    // gives E2 82 AC), so this size holds the longest possible result.
    std::string saida(bytes.size() * 3 + 1, '\0');
    char* entrada = const_cast<char*>(bytes.data());
    std::size_t restante = bytes.size();
    char* fim = saida.data();
    std::size_t livre = saida.size();
    // iconv advances the output pointer as it writes, so the length of the result is the distance
    // of that pointer from the start of the buffer; the zero bytes left behind it are not part of
    // the text.
    iconv(conversor, &entrada, &restante, &fim, &livre);
    iconv_close(conversor);
    return QString::fromUtf8(saida.data(), qsizetype(fim - saida.data()));
}

std::string utf8(const QString& texto)
{
    return texto.toStdString();
}

QString valorDe(const Linhas& linhas, const QString& nome)
{
    // The first match wins, whatever its case. relatorioGeral relies on this: it appends stored
    // lines after those of the request, so a value given in the request prevails over a stored one
    // of the same name. A missing name and an empty value look alike here; use tem where the
    // difference matters.
    for (const auto& [chave, valor] : linhas) {
        if (chave.compare(nome, Qt::CaseInsensitive) == 0)
            return valor;
    }
    return {};
}

bool tem(const Linhas& linhas, const QString& nome)
{
    // Tells whether a name was sent at all, even with an empty value, which valorDe cannot show.
    // The refusal of "cmd" needs exactly that.
    for (const auto& linha : linhas) {
        if (linha.first.compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

Linhas linhasDoPedido(const httplib::Request& pedido)
{
    // httplib has already undone the URL encoding of the parameters, but the bytes are still in
    // the form's code page; names and values are both converted here, so later comparisons work on
    // proper text.
    Linhas linhas;
    for (const auto& [chave, valor] : pedido.params)
        linhas.emplace_back(deWindows1252(chave), deWindows1252(valor));
    return linhas;
}

// A stored line's value as the report reads it: the parameters of the general report screen
// ("FieldN", "Param_Upload") come URL-encoded, with "%20" standing for an empty value.
QString valorGuardado(const QString& chave, const QString& valor)
{
    static const QRegularExpression codificada(QStringLiteral("^(field[0-9]+|param_upload)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Other stored names hold their values as plain text. Decoding them as well would turn a
    // literal "+" into a space and alter any "%" followed by two hexadecimal digits.
    if (!codificada.match(chave).hasMatch())
        return valor;
    QByteArray bytes = valor.toUtf8();
    // Plus signs become spaces before the percent codes are undone. In the other order an encoded
    // plus would be lost: "A%2BB+C" has to give "A+B C", not "A B C".
    bytes.replace('+', ' ');
    const QString texto = QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
    return texto.trimmed().isEmpty() ? QString() : texto;
}

// "B8" -> row 8, column 2.
std::pair<int, int> celula(const QString& endereco)
{
    static const QRegularExpression forma(QStringLiteral("^([A-Za-z]+)([0-9]+)$"));
    const auto m = forma.match(endereco.trimmed());
    // An address that does not have the form letters-then-digits falls back to the first cell, so
    // a report with an empty catalogue entry is still written, starting at A1.
    if (!m.hasMatch())
        return {1, 1};
    // The letters are read as a number in base 26 with A as 1 and no zero. For "AA10" the first A
    // gives 1 and the second 1 * 26 + 1 = 27, so the answer is row 10, column 27. Rows and columns
    // both count from 1.
    int coluna = 0;
    for (const QChar c : m.captured(1).toUpper())
        coluna = coluna * 26 + (c.unicode() - 'A' + 1);
    return {m.captured(2).toInt(), coluna};
}

// A parameter typed as the catalog says: dates also in the program's "dd/mm/yyyy", decimals with a point.
QVariant valorTipado(const QString& valor, const QString& tipo)
{
    // An empty value becomes a null parameter; passed on as an empty string it could not be cast
    // to a date or a number by the query.
    if (valor.isEmpty())
        return {};
    if (tipo == QLatin1String("date") || tipo.startsWith(QLatin1String("timestamp"))) {
        // Only the first ten characters are read, so "31/12/2026 08:30" is bound as "2026-12-31"
        // and its time is dropped. Text that is no date in this form, such as one already in ISO
        // order, runs through to the end and is bound as it came.
        const QDate data = QDate::fromString(valor.left(10), QStringLiteral("dd/MM/yyyy"));
        if (data.isValid())
            return data.toString(Qt::ISODate);
    }
    // A decimal written with a point ("12.50") is a number; one with a comma is left to the
    // database's own reading.
    if (tipo == QLatin1String("numeric") || tipo == QLatin1String("double precision") || tipo == QLatin1String("real")) {
        bool numero = false;
        // The C locale makes the point the decimal mark whatever the language of the server:
        // "12.50" is bound as the number 12.5. When the reading fails the text itself is bound.
        const double lido = QLocale::c().toDouble(valor.trimmed(), &numero);
        if (numero)
            return lido;
    }
    return valor;
}

QVariant valorCelula(const QVariant& valor)
{
    // Currency is a type of this program, so it is turned into a plain double before it reaches a
    // worksheet cell or the chart's arithmetic. Values of other types pass through unchanged.
    if (valor.metaType() == QMetaType::fromType<korv::db::Currency>())
        return valor.value<korv::db::Currency>().toDouble();
    return valor;
}

// A bar chart of the rows: one bar per row, its height the last column's value against the
// largest one, on a white 640 x 400 picture (24-bit BMP). Rows `aceita` turns down are left out.
QByteArray GraficoBmp(korv::db::Dataset& dados, const std::function<bool()>& aceita)
{
    // The heights are gathered first because the scale depends on the largest of them, and the
    // dataset is read forwards only once. `aceita` takes no argument: it judges the row the
    // dataset stands on, so it must be called before moving to the next.
    std::vector<double> valores;
    for (; !dados.eof(); dados.next()) {
        if (!aceita())
            continue;
        const QVariant valor = valorCelula(dados.field(dados.fieldCount() - 1).value());
        valores.push_back(valor.toDouble());
    }
    const int largura = 640;
    const int altura = 400;
    const int linhaBytes = largura * 3;  // a multiple of 4
    // Filling with 0xFF makes the background white. With 640 * 3 = 1920 bytes a row is already a
    // multiple of four, as BMP demands, so no padding is added; another width would need it.
    QByteArray pixels(linhaBytes * altura, char(0xFF));
    // Starting at zero means that a set of rows without any positive value keeps the maximum at
    // zero. The drawing loop then does not run, which leaves a white picture and avoids dividing
    // by zero.
    double maior = 0;
    for (const double v : valores)
        maior = std::max(maior, v);
    const int margem = 20;
    const int n = int(valores.size());
    for (int i = 0; i < n && maior > 0; ++i) {
        // The 600 pixels between the margins are shared out by multiplying before dividing, so
        // rounding does not add up from bar to bar. With three rows the first bar covers x 20 to
        // 218 and the second starts at 220, which leaves one white column between them.
        const int x0 = margem + i * (largura - 2 * margem) / n;
        const int x1 = margem + (i + 1) * (largura - 2 * margem) / n - 2;
        // The largest value takes the full 360 pixels between the margins and half of it takes
        // 180. Negative values are raised to zero, since a negative height has no place in this
        // chart.
        const int topo = int((altura - 2 * margem) * std::max(0.0, valores[size_t(i)]) / maior);
        for (int y = margem; y < margem + topo; ++y) {  // rows are stored bottom-up
            for (int x = x0; x <= x1; ++x) {
                char* p = pixels.data() + y * linhaBytes + x * 3;
                p[0] = char(0xB0);  // blue, green, red
                p[1] = char(0x60);
                p[2] = char(0x20);
            }
        }
    }
    QByteArray bmp;
    // Writes a number with its lowest byte first, as BMP headers store them, whatever the byte
    // order of the machine: 54 in four bytes becomes 36 00 00 00 in hexadecimal.
    const auto poe = [&bmp](quint32 valor, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp.append(char((valor >> (8 * i)) & 0xFF));
    };
    bmp.append("BM");
    // The file header takes 14 bytes and the picture header 40, so the pixels start at byte 54 and
    // the whole file measures 54 + 768000 = 768054 bytes. The order and width of the calls below
    // are the layout of those two headers; none may be moved or left out.
    poe(quint32(54 + pixels.size()), 4);
    poe(0, 4);
    poe(54, 4);
    poe(40, 4);
    poe(quint32(largura), 4);
    // A positive height declares that rows run from the bottom up, which matches how the loop
    // above lays out the bars.
    poe(quint32(altura), 4);
    poe(1, 2);
    poe(24, 2);
    poe(0, 4);
    poe(quint32(pixels.size()), 4);
    poe(2835, 4);
    poe(2835, 4);
    poe(0, 4);
    poe(0, 4);
    return bmp + pixels;
}

}  // namespace

// Everything behind the public class: configuration, HTTP server, the two threads and the
// handlers. Handlers run on the server's worker threads, several at a time, so whatever they
// change here must be atomic or guarded; the configuration is only read once the server is
// running.
struct ServidorWeb::Dados {
    ConfiguracaoServidorWeb cfg;
    ServidorHttpLimitado servidor{kLimites};
    // Runs the server's accept loop from inicia until the server is stopped.
    std::thread escuta;
    std::thread fila;
    // Set once by para and read by the queue thread, which looks at it before and after each wait.
    // It is never set back, so a stopped object is not meant to be started again.
    std::atomic_bool parando{false};
    // Serves only the timed wait of the queue thread; it protects no data, and it is released
    // while the queue is being processed.
    std::mutex travaFila;
    std::condition_variable acordaFila;
    // Guards the cookie map. It is held for lookups and changes only, never during a database
    // call, so a slow query does not stop the other workers from finding their sessions.
    std::mutex travaCookies;
    std::map<std::string, SessaoPagina> cookies;
    // Remembers that the last turn of the CT-e queue failed, so that a lasting failure is reported
    // once and not at every interval.
    std::atomic_bool filaFalhou{false};
    QString base;

    // Opens a new connection that belongs to the caller; none is shared between requests or
    // threads. Callers keep the call inside their try block so that a failure becomes an answer or
    // a log line. A Dataset is given a bare pointer to the connection, so the connection has to be
    // declared before the Dataset and outlive it.
    std::unique_ptr<korv::db::Connection> conecta()
    {
        korv::db::ConnectionSettings s;
        s.applicationName = QStringLiteral("korvelta-web");
        s.extraConnInfo = cfg.conexao;
        auto conexao = std::make_unique<korv::db::Connection>(s);
        conexao->open();
        return conexao;
    }

    // The user and company group of a session id used for the first time (no user when refused).
    SessaoPagina usaSessao(korv::db::Connection& conexao, const QString& sessao)
    {
        // Stays without a user until the database has accepted the id, so every early way out of
        // this method already means "refused".
        SessaoPagina quem;
        if (sessao.isEmpty())
            return quem;
        // The database function marks the id as used. One request may therefore pass an id through
        // here only once; a second call with the same id would find no user.
        korv::db::Dataset usada(&conexao, QStringLiteral("select usuario, cod_grupoempresa from dbo.stored_usa_sessao_web(:s)"));
        usada.setParamValues({sessao});
        usada.open();
        if (!usada.eof() && !usada.field(0).isNull()) {
            quem.usuario = usada.field(0).asString();
            quem.grupo = int(usada.field(1).asInteger());
            quem.sessao = sessao;
        }
        return quem;
    }

    // The session of the page's cookie while it lives: not past its time, nor past the
    // credential that opened it (a logout, a change of operator).
    std::optional<SessaoPagina> sessaoDoCookie(const httplib::Request& pedido, korv::db::Connection& conexao)
    {
        const std::string cabecalho = pedido.get_header_value("Cookie");
        const std::string chave = std::string(kCookie) + "=";
        // Works on the raw header. In "a=1; korvsessao=ab12; b=2" the name is found at 5 and the
        // next semicolon at 20; the name with its equals sign takes 11 characters, so the value is
        // the 20 - 5 - 11 = 4 characters "ab12". When the cookie comes last there is no semicolon
        // and the value runs to the end.
        const auto inicio = cabecalho.find(chave);
        if (inicio == std::string::npos)
            return std::nullopt;
        const auto fim = cabecalho.find(';', inicio);
        const std::string valor = cabecalho.substr(inicio + chave.size(), fim == std::string::npos
                                                                              ? std::string::npos
                                                                              : fim - inicio - chave.size());
        SessaoPagina quem;
        {
            std::lock_guard trava(travaCookies);
            const auto it = cookies.find(valor);
            if (it == cookies.end())
                return std::nullopt;
            if (it->second.expira < std::chrono::steady_clock::now()) {
                cookies.erase(it);
                return std::nullopt;
            }
            // The entry is copied so that the lock can be released before the database is asked; a
            // reference into the map could be erased meanwhile by another worker.
            quem = it->second;
        }
        // Asked at each use of the cookie, not only when it was created, so a credential ended in
        // the database ends the cookie at its next request.
        const bool viva = conexao.queryValue(QStringLiteral("select dbo.stored_sessao_web_viva(:s)"), {quem.sessao}).toBool();
        std::lock_guard trava(travaCookies);
        // Looked up again because the earlier iterator may no longer be valid: another request
        // with the same cookie can have erased the entry while the lock was released.
        const auto it = cookies.find(valor);
        if (!viva) {
            if (it != cookies.end())
                cookies.erase(it);
            return std::nullopt;
        }
        // Each accepted use moves the expiry to thirty minutes from now, so a page in steady use
        // stays open as long as its credential does. An entry that vanished in the meantime is not
        // put back.
        if (it != cookies.end())
            it->second.expira = std::chrono::steady_clock::now() + std::chrono::seconds(kVidaCookieSegundos);
        return quem;
    }

    // Who asks: the session id the request brought (used now), else the page's cookie.
    std::optional<SessaoPagina> quemPede(const httplib::Request& pedido, korv::db::Connection& conexao,
                                         const QString& sessao)
    {
        // A session id that was sent decides alone. If the database refuses it, the request is
        // turned down even when it also carries a valid cookie.
        if (!sessao.isEmpty()) {
            SessaoPagina quem = usaSessao(conexao, sessao);
            return quem.usuario.isEmpty() ? std::nullopt : std::optional(quem);
        }
        return sessaoDoCookie(pedido, conexao);
    }
    std::optional<SessaoPagina> quemPede(const httplib::Request& pedido, korv::db::Connection& conexao)
    {
        // httplib gives an empty string for a parameter that was not sent, and that is what leads
        // the call on to the cookie.
        return quemPede(pedido, conexao, QString::fromStdString(pedido.get_param_value("session")));
    }

    // Registers a session under a new random value and returns that value for the Set-Cookie
    // header. The session is taken by value because its expiry is set here before it goes into the
    // map.
    std::string novoCookie(SessaoPagina quem)
    {
        QByteArray bytes(24, Qt::Uninitialized);
        // The 24 bytes are filled as six 32-bit numbers from the operating system's generator, and
        // written in hexadecimal they give 48 characters. The size must stay a multiple of four
        // for the division to cover all bytes; hexadecimal also keeps semicolons out of the value,
        // which sessaoDoCookie depends on.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        const std::string valor = bytes.toHex().toStdString();
        quem.expira = std::chrono::steady_clock::now() + std::chrono::seconds(kVidaCookieSegundos);
        std::lock_guard trava(travaCookies);
        cookies[valor] = std::move(quem);
        return valor;
    }

    // A page of the application: with "session=" the id is traded for a cookie and the browser
    // goes to the address without it; with the cookie the page answers.
    void pagina(const httplib::Request& pedido, httplib::Response& resposta)
    {
        try {
            auto conexao = conecta();
            if (pedido.has_param("session")) {
                // The id is spent by this request, so the page itself has to be reached through
                // the cookie that the redirect below carries.
                const SessaoPagina quem = usaSessao(*conexao, QString::fromStdString(pedido.get_param_value("session")));
                if (quem.usuario.isEmpty()) {
                    recusa(resposta, 403, QStringLiteral("Sessão inválida ou expirada."));
                    return;
                }
                std::string destino = pedido.path;
                std::string separador = "?";
                // Rebuilds the address without the id: "/painel?session=abc&nd=12" becomes
                // "/painel?nd=12". Names and values arrive decoded, so they are encoded again;
                // otherwise an "&" inside a value would split it in two.
                for (const auto& [chave, valor] : pedido.params) {
                    if (chave == "session")
                        continue;
                    destino += separador + httplib::detail::encode_query_param(chave) + "=" +
                               httplib::detail::encode_query_param(valor);
                    separador = "&";
                }
                resposta.set_header("Set-Cookie", std::string(kCookie) + "=" + novoCookie(quem) +
                                                      "; Path=/; HttpOnly; SameSite=Lax; Max-Age=" +
                                                      std::to_string(kVidaCookieSegundos));
                // Status 303 makes the browser fetch the new address with GET. The address it ends
                // up showing no longer holds the spent id, so reloading the page goes through the
                // cookie and works.
                resposta.set_redirect(destino, 303);
                return;
            }
            const std::optional<SessaoPagina> quem = sessaoDoCookie(pedido, *conexao);
            if (!quem) {
                recusa(resposta, 403, QStringLiteral("Sessão inválida ou expirada."));
                return;
            }
            const QString& usuario = quem->usuario;
            // The CT-e history page runs the queue on the request's own thread before it answers,
            // so documents waiting for the next interval are dealt with by then. A failure of the
            // queue is caught inside and does not stop the page.
            if (pedido.path.find("ctehist") != std::string::npos)
                processaFilaCte();
            // The path comes from the request and the user name from the database; both are
            // escaped before they go into the HTML.
            resposta.set_content(utf8(QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Korvelta</title></head>"
                                                     "<body><h1>%1</h1><p>Usuário: %2</p></body></html>")
                                          .arg(QString::fromStdString(pedido.path).toHtmlEscaped(),
                                               usuario.toHtmlEscaped())),
                                 "text/html; charset=utf-8");
        } catch (const std::exception& erro) {
            recusa(resposta, 500, QString::fromUtf8(erro.what()));
        }
    }

    // The access key of an ND's transport document by its kind ("A" air CTA, "R" road CTRC) and
    // number: 44 digits (state 35, December 2026, series 2 for an air and 1 for a road document,
    // the number, the ND in the random part), or a text telling why there is none. Without a
    // kind it is the ordinary CT-e page.
    void chaveDocumento(const httplib::Request& pedido, httplib::Response& resposta)
    {
        if (!pedido.has_param("tpDocto")) {
            pagina(pedido, resposta);
            return;
        }
        try {
            auto conexao = conecta();
            if (!quemPede(pedido, *conexao)) {
                // The refusal goes out as ordinary text with the default success status, like the
                // other texts that take the place of a key here; only an exception changes the
                // status. A caller tells a key from a reason by the content.
                resposta.set_content(utf8(QStringLiteral("Sessão inválida ou expirada.")), "text/plain; charset=utf-8");
                return;
            }
            const QString tipo = QString::fromStdString(pedido.get_param_value("tpDocto"));
            bool numero = false, nd = false;
            // The flags matter because toLongLong gives 0 for text that is no number; without them
            // a missing parameter would produce a key for document zero.
            const qlonglong documento = QString::fromStdString(pedido.get_param_value("nrDocto")).toLongLong(&numero);
            const qlonglong nota = QString::fromStdString(pedido.get_param_value("nd")).toLongLong(&nd);
            if ((tipo != QLatin1String("A") && tipo != QLatin1String("R")) || !numero || !nd) {
                resposta.set_content(utf8(QStringLiteral("Documento não encontrado.")), "text/plain; charset=utf-8");
                return;
            }
            // The pieces add up to 20 + 2 + 3 + 9 + 1 + 8 + 1 = 44 digits. For an air document
            // 1234 of ND 567 the variable parts are 002, 000001234 and 00000567. Padding fills
            // short numbers but does not cut long ones, so the length holds for up to nine digits
            // of document and eight of ND.
            const QString chave = QStringLiteral("35261200000000000000") + QStringLiteral("57") +
                                  (tipo == QLatin1String("A") ? QStringLiteral("002") : QStringLiteral("001")) +
                                  QStringLiteral("%1").arg(documento, 9, 10, QLatin1Char('0')) + QStringLiteral("1") +
                                  QStringLiteral("%1").arg(nota, 8, 10, QLatin1Char('0')) + QStringLiteral("0");
            resposta.set_content(utf8(chave), "text/plain; charset=utf-8");
        } catch (const std::exception& erro) {
            recusa(resposta, 500, QString::fromUtf8(erro.what()));
        }
    }

    // The MDF-e page: a manifest's issue ("grpRol", "nrRol": the MDF-e the database prepared is
    // authorised now and its XML answered), an AWB's ("transp", "awb": prepared here for the
    // session's branch, then the same), the XML of a key ("ca") and the closing ("ac=encerrar").
    // Each issue and closing is written to the MDF-e's reason log.
    void mdfe(const httplib::Request& pedido, httplib::Response& resposta)
    {
        // Answers default to plain text with the success status; the branches that answer XML name
        // their content type.
        auto texto = [&resposta](const QString& conteudo, const char* tipo = "text/plain; charset=utf-8") {
            resposta.set_content(utf8(conteudo), tipo);
        };
        try {
            auto conexao = conecta();
            const std::optional<SessaoPagina> quem = quemPede(pedido, *conexao);
            if (!quem) {
                texto(QStringLiteral("Sessão inválida ou expirada."));
                return;
            }
            QString chave = QString::fromStdString(pedido.get_param_value("ca")).trimmed();
            if (pedido.get_param_value("ac") == "encerrar") {
                // The condition on situation 3 and the change to 9 are one statement, so of two
                // simultaneous closings only one gets an id back. The other finds a null value, is
                // told there is nothing to close, and writes no second entry to the log.
                const korv::db::Variant id = conexao->queryValue(
                    QStringLiteral("update dbo.mdfe set id_situacao = 9 where cd_mdfe = :k and id_situacao = 3 returning id_mdfe"),
                    {chave});
                if (korv::db::isNullValue(id)) {
                    texto(QStringLiteral("MDF-e não autorizado: nada a encerrar."));
                    return;
                }
                conexao->execute(QStringLiteral("select dbo.registra_motivo_mdfe(:id, 'MDF-e encerrado', 25, :s)"),
                                 {id, quem->sessao});
                texto(QStringLiteral("MDF-e encerrado com sucesso."));
                return;
            }
            bool grupoOk = false, numeroOk = false;
            const int grupo = QString::fromStdString(pedido.get_param_value("grpRol")).toInt(&grupoOk);
            const int numero = QString::fromStdString(pedido.get_param_value("nrRol")).toInt(&numeroOk);
            const QString transportadora = QString::fromStdString(pedido.get_param_value("transp")).trimmed();
            const QString awb = QString::fromStdString(pedido.get_param_value("awb")).trimmed();
            // An AWB is taken only when both carrier and number are given, and it then prevails
            // over manifest numbers sent in the same request.
            const bool doAwb = !transportadora.isEmpty() && !awb.isEmpty();
            // Preparing or authorising happens only when no key was sent. A request with "ca"
            // skips this block and merely reads the XML of the MDF-e that key names.
            if (chave.isEmpty() && ((grupoOk && numeroOk) || doAwb)) {
                korv::db::Dataset preparado(conexao.get(), doAwb
                    ? QStringLiteral("select p.ret_id_mdfe as id_mdfe, p.ret_cd_mdfe as cd_mdfe, p.ret_msg "
                                     "from dbo.prepara_mdfe_awb_web(:t, :a, :s) p")
                    : QStringLiteral(
                          "select m.id_mdfe, m.cd_mdfe, '' as ret_msg from dbo.mdfe_romaneio x "
                          "join dbo.mdfe m on m.id_mdfe = x.id_mdfe "
                          "where x.cod_grp_emp_origem = :g and x.numero_seq = :n and m.id_situacao in (1, 3) "
                          "order by m.id_mdfe desc limit 1"));
                // The two statements have different parameters, so the values bound must follow
                // the same choice as the text above: carrier, number and session for an AWB, group
                // and number for a manifest.
                if (doAwb)
                    preparado.setParamValues({transportadora, awb, quem->sessao});
                else
                    preparado.setParamValues({grupo, numero});
                preparado.open();
                // No row and a row without an id both mean that nothing was prepared. Only the
                // second can bring a reason in RET_MSG, so an empty reason is replaced by a
                // general text; the answer keeps the XML form that holds the result code and its
                // motive.
                if (preparado.isEmpty() || preparado.fieldByName(QStringLiteral("ID_MDFE")).isNull()) {
                    const QString motivo = preparado.isEmpty() ? QString() : preparado.fieldByName(QStringLiteral("RET_MSG")).asString();
                    texto(QStringLiteral("<retMDFe><cStat>217</cStat><xMotivo>%1</xMotivo></retMDFe>")
                              .arg(motivo.isEmpty() ? QStringLiteral("MDF-e não preparado") : motivo.toHtmlEscaped()),
                          "text/xml; charset=utf-8");
                    return;
                }
                chave = preparado.fieldByName(QStringLiteral("CD_MDFE")).asString();
                // Read apart: the statement that prepared an AWB's MDF-e does not see its own row.
                const int situacao =
                    conexao->queryValue(QStringLiteral("select id_situacao from dbo.mdfe where cd_mdfe = :k"), {chave}).toInt();
                // Only an MDF-e still in situation 1 is authorised and logged. When the same
                // request is repeated the document is already in 3, so the XML is answered again
                // with no second log entry.
                if (situacao == 1) {
                    conexao->execute(QStringLiteral("update dbo.mdfe set id_situacao = 3 where cd_mdfe = :k"), {chave});
                    conexao->execute(QStringLiteral("select dbo.registra_motivo_mdfe(:id, 'MDF-e autorizado', 24, :s)"),
                                     {preparado.fieldByName(QStringLiteral("ID_MDFE")).value(), quem->sessao});
                }
            }
            // The vehicle, driver and load of the manifest or of the AWB the MDF-e belongs to.
            korv::db::Dataset dados(conexao.get(), QStringLiteral(
                "select m.cd_mdfe, m.nr_mdfe, m.serie, m.dt_inclusao, g.cgc, g.nome as emitente, "
                "  coalesce(r.placa, a.placa_veiculo) as placa, mo.nome as condutor, "
                "  coalesce(r.cpf_motorista, a.cpf_motorista) as cpf_motorista, "
                "  case when r.numero_seq is not null then "
                "    (select count(*) from dbo.romaneioitem i where i.cod_grp_emp_origem = r.cod_grp_emp_origem "
                "      and i.numero_seq = r.numero_seq and i.remanejar = 'N' and i.tipo_doc = 'E') "
                "  else (select count(*) from dbo.awb_nds n where n.sig_transportadora = a.sig_transportadora "
                "      and n.sig_awb = a.awb) end as notas, "
                "  case when r.numero_seq is not null then "
                "    (select coalesce(sum(i.vl_declarado), 0) from dbo.romaneioitem i "
                "      where i.cod_grp_emp_origem = r.cod_grp_emp_origem and i.numero_seq = r.numero_seq and i.remanejar = 'N') "
                "  else (select coalesce(sum(nd.valor_tot_nota_fiscal), 0) from dbo.awb_nds n join dbo.nota_despacho nd "
                "      on nd.cod_grupoempresa = n.cod_grupoempresa and nd.numero_nd = n.numero_nd "
                "      where n.sig_transportadora = a.sig_transportadora and n.sig_awb = a.awb) end as valor "
                "from dbo.mdfe m "
                "left join dbo.mdfe_romaneio x on x.id_mdfe = m.id_mdfe "
                "left join dbo.romaneio r on r.cod_grp_emp_origem = x.cod_grp_emp_origem and r.numero_seq = x.numero_seq "
                "left join dbo.mdfe_awb y on y.id_mdfe = m.id_mdfe "
                "left join dbo.awb a on a.sig_transportadora = y.sig_transportadora and a.awb = y.awb "
                "join dbo.grupoempresa g on g.codigo = m.cod_grupoempresa "
                "left join dbo.motorista mo on mo.cpf = coalesce(r.cpf_motorista, a.cpf_motorista) "
                "where m.cd_mdfe = :k and m.id_situacao in (3, 9) and (r.numero_seq is not null or a.awb is not null)"));
            // Whichever way the key was obtained, the document is read here afresh. The query
            // joins both the manifest and the AWB as optional, takes vehicle and driver from
            // whichever is present, and accepts situations 3 and 9 only; an MDF-e tied to neither
            // counts as not found.
            dados.setParamValues({chave});
            dados.open();
            if (dados.isEmpty()) {
                texto(QStringLiteral("<retMDFe><cStat>217</cStat><xMotivo>MDF-e não consta na base</xMotivo></retMDFe>"),
                      "text/xml; charset=utf-8");
                return;
            }
            // Escapes each text for XML, which matters for names holding "&" or "<". The issue
            // date is the one field read without it, as its ISO form contains no such characters.
            auto v = [&dados](const char* campo) { return dados.fieldByName(QLatin1String(campo)).asString().toHtmlEscaped(); };
            // The nine values of the first arg call are put in together, and %1, the key, is
            // replaced at all three of its places. The second call then fills the lowest markers
            // left, %10 to %12, so the two calls cannot change places.
            texto(QStringLiteral(
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><mdfeProc><MDFe><infMDFe Id=\"MDFe%1\"><ide><mod>58</mod>"
                      "<serie>%2</serie><nMDF>%3</nMDF><dhEmi>%4</dhEmi><UFIni>SP</UFIni><UFFim>SP</UFFim></ide>"
                      "<emit><CNPJ>%5</CNPJ><xNome>%6</xNome></emit><infModal><rodo><veicTracao><placa>%7</placa>"
                      "<condutor><xNome>%8</xNome><CPF>%9</CPF></condutor></veicTracao></rodo></infModal>"
                      "<tot><qNFe>%10</qNFe><vCarga>%11</vCarga></tot></infMDFe><infMDFeSupl><qrCodMDFe>%12</qrCodMDFe>"
                      "</infMDFeSupl></MDFe><protMDFe><infProt><chMDFe>%1</chMDFe><cStat>100</cStat><nProt>1%1</nProt>"
                      "</infProt></protMDFe></mdfeProc>")
                      .arg(v("CD_MDFE"), v("SERIE"), v("NR_MDFE"),
                           dados.fieldByName(QStringLiteral("DT_INCLUSAO")).asDateTime().toString(Qt::ISODate), v("CGC"),
                           v("EMITENTE"), v("PLACA"), v("CONDUTOR"), v("CPF_MOTORISTA"))
                      .arg(v("NOTAS"), v("VALOR"),
                           (QStringLiteral("qrCode?chMDFe=") + v("CD_MDFE"))),
                  "text/xml; charset=utf-8");
        } catch (const std::exception& erro) {
            recusa(resposta, 500, QString::fromUtf8(erro.what()));
        }
    }

    // The DAMDFE the web application renders for an authorised or closed MDF-e of a key; an
    // empty answer when the key names none.
    // The DACTE of an ND is prepared for the program's next request: answers "OK" for a known
    // session (the DACTE itself is served by "korvctrl/cte/dacte.aspx").
    void preparaDacte(const httplib::Request& pedido, httplib::Response& resposta)
    {
        try {
            auto conexao = conecta();
            // When the request carries a session id, this check spends it, even though nothing
            // else is done here.
            if (!quemPede(pedido, *conexao)) {
                recusa(resposta, 403, QStringLiteral("Sessão inválida ou expirada."));
                return;
            }
            resposta.set_content("OK", "text/plain");
        } catch (const std::exception& erro) {
            recusa(resposta, 500, QString::fromUtf8(erro.what()));
        }
    }

    // Looks up the MDF-e by the key in "ca" and renders its key, series and number as a PDF of one
    // line. A key without an authorised or closed MDF-e gets an empty body, still typed as PDF and
    // with the success status, so the length of the answer is what tells the two apart.
    void damdfe(const httplib::Request& pedido, httplib::Response& resposta)
    {
        try {
            auto conexao = conecta();
            if (!quemPede(pedido, *conexao)) {
                recusa(resposta, 403, QStringLiteral("Sessão inválida ou expirada."));
                return;
            }
            korv::db::Dataset mdfe(conexao.get(), QStringLiteral(
                "select m.nr_mdfe, m.serie from dbo.mdfe m where m.cd_mdfe = :k and m.id_situacao in (3, 9)"));
            mdfe.setParamValues({QString::fromStdString(pedido.get_param_value("ca")).trimmed()});
            mdfe.open();
            if (mdfe.isEmpty()) {
                resposta.set_content(std::string(), "application/pdf");
                return;
            }
            resposta.set_content(ServidorWeb::PdfSimples(QStringLiteral("DAMDFE %1 serie %2 MDF-e %3")
                                                             .arg(QString::fromStdString(pedido.get_param_value("ca")).trimmed(),
                                                                  mdfe.fieldByName(QStringLiteral("SERIE")).asString(),
                                                                  mdfe.fieldByName(QStringLiteral("NR_MDFE")).asString()))
                                     .toStdString(),
                                 "application/pdf");
        } catch (const std::exception& erro) {
            recusa(resposta, 500, QString::fromUtf8(erro.what()));
        }
    }

    // The electronic ND's XML: the ND's key, parties and freight; a plain text telling why when the
    // ND cannot have one (what the program shows as the error).
    void nde(const httplib::Request& pedido, httplib::Response& resposta)
    {
        try {
            auto conexao = conecta();
            const std::optional<SessaoPagina> quem = quemPede(pedido, *conexao);
            if (!quem) {
                resposta.set_content(utf8(QStringLiteral("Sessão inválida ou expirada.")), "text/plain; charset=utf-8");
                return;
            }
            // The group in the address has to be the session's own, or a session could read notes
            // of another company. Text that is no number converts to 0 and is compared as such.
            if (QString::fromStdString(pedido.get_param_value("grp")).toInt() != quem->grupo) {
                recusa(resposta, 403, QStringLiteral("ND de outro grupo de empresas que o da sessão."));
                return;
            }
            korv::db::Dataset nd(conexao.get(), QStringLiteral("select status, rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, valor_tot_frete_nd::text "
                                                               "from dbo.nota_despacho where cod_grupoempresa = :g and numero_nd = :n"));
            nd.setParamValues({QString::fromStdString(pedido.get_param_value("grp")).toInt(),
                               QString::fromStdString(pedido.get_param_value("nd")).toInt()});
            nd.open();
            // A note in status "C" is treated like one that does not exist, and both get the same
            // text.
            if (nd.isEmpty() || nd.field(0).asString() == QLatin1String("C")) {
                resposta.set_content(utf8(QStringLiteral("NDe não autorizada: ND inexistente ou cancelada.")), "text/plain; charset=utf-8");
                return;
            }
            // The fiscal schema names the element at fault with its namespace, as the real service does.
            if (nd.field(1).asString().trimmed().isEmpty()) {
                resposta.set_content(utf8(QStringLiteral("Falha no schema: http://www.portalfiscal.inf.br/cte:CNPJ do remetente "
                                                         "não informado.")),
                                     "text/plain; charset=utf-8");
                return;
            }
            // Group and number are converted to integers again, so only digits from the request
            // reach the XML. The freight was read as text in the query and keeps the decimals
            // exactly as the database writes them.
            const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NDe><grp>%1</grp><nd>%2</nd>"
                                               "<rem>%3</rem><dest>%4</dest><vFrete>%5</vFrete></NDe>")
                                    .arg(QString::fromStdString(pedido.get_param_value("grp")).toInt())
                                    .arg(QString::fromStdString(pedido.get_param_value("nd")).toInt())
                                    .arg(nd.field(1).asString().toHtmlEscaped(), nd.field(2).asString().toHtmlEscaped(),
                                         nd.field(3).asString());
            resposta.set_content(utf8(xml), "application/xml");
        } catch (const std::exception& erro) {
            recusa(resposta, 500, QString::fromUtf8(erro.what()));
        }
    }

    // The CL-e of a waybill: issued once (its key kept in dbo.cle) and answered as "chvCLe=" and
    // the key; a waybill that does not exist gets the reason instead.
    void cle(const httplib::Request& pedido, httplib::Response& resposta)
    {
        auto texto = [&resposta](const QString& conteudo) { resposta.set_content(utf8(conteudo), "text/plain; charset=utf-8"); };
        try {
            auto conexao = conecta();
            if (!quemPede(pedido, *conexao)) {
                texto(QStringLiteral("Sessão inválida ou expirada."));
                return;
            }
            // The carrier's code is compared in capitals, so a code typed in lower case still
            // finds its waybill; the waybill number is only trimmed.
            const QString transp = QString::fromStdString(pedido.get_param_value("transp")).trimmed().toUpper();
            const QString awb = QString::fromStdString(pedido.get_param_value("awb")).trimmed();
            // One statement issues or finds the key. An existing row is updated to its own value
            // because RETURNING gives back only rows that were written; with "do nothing" a second
            // request would get no key. A new key has 25 + 9 + 1 + 8 + 1 = 44 characters, with the
            // waybill number padded, so 12345678 appears as 012345678. An unknown waybill selects
            // no row, and the null result leads to the reason.
            const QVariant chave = conexao->queryValue(
                QStringLiteral("insert into dbo.cle (sig_transportadora, awb, cd_cle) "
                               "select a.sig_transportadora, a.awb, '3526125700000000000000058' || lpad(right(a.awb, 9), 9, '0') "
                               "       || '1' || lpad((abs(hashtext(a.sig_transportadora || a.awb)) % 100000000)::text, 8, '0') || '0' "
                               "  from dbo.awb a where a.sig_transportadora = :t and a.awb = :a "
                               "on conflict (sig_transportadora, awb) do update set cd_cle = dbo.cle.cd_cle returning cd_cle"),
                {transp, awb});
            texto(chave.isNull() ? QStringLiteral("AWB não encontrado: %1 %2").arg(transp, awb)
                                 : QStringLiteral("chvCLe=") + chave.toString());
        } catch (const std::exception& erro) {
            recusa(resposta, 500, QString::fromUtf8(erro.what()));
        }
    }

    // A spreadsheet template of the airlines' dispatch minutes, by its plain file name.
    void modeloPlanilha(const httplib::Request& pedido, httplib::Response& resposta, const QString& pasta)
    {
        // The name is what the route's pattern captured. Those patterns accept letters, digits,
        // "_" and "-", with a dot only before the extension, so the path cannot climb out of the
        // folder with "..". A new route leading here must restrict its capture in the same way.
        QFile arquivo(QDir(QDir(cfg.pastaModelos).filePath(pasta)).filePath(QString::fromStdString(pedido.matches[1].str())));
        if (!arquivo.open(QIODevice::ReadOnly)) {
            recusa(resposta, 404, QStringLiteral("Modelo não encontrado."));
            return;
        }
        const QByteArray conteudo = arquivo.readAll();
        resposta.set_content(conteudo.toStdString(), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    }

    // The activation page of a web account: the link of the activation mail shows a form for the
    // new password; the post hands token and password to the database, which takes a valid token
    // once.
    void ativacao(const httplib::Request& pedido, httplib::Response& resposta)
    {
        auto pagina = [&resposta](const QString& corpo) {
            resposta.set_content(utf8(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                                     "<title>Ativação de senha</title></head><body>%1</body></html>")
                                          .arg(corpo)),
                                 "text/html; charset=utf-8");
        };
        const QString token = QString::fromStdString(pedido.get_param_value("token")).trimmed();
        static const QRegularExpression formato(QStringLiteral("^[0-9a-f]{64}$"));
        // Anything but 64 lower-case hexadecimal digits is turned down before a connection is
        // opened. The check also guarantees that the token can be written into the form below
        // without escaping.
        if (!formato.match(token).hasMatch()) {
            resposta.status = 400;
            pagina(QStringLiteral("<p>Link de ativação inválido.</p>"));
            return;
        }
        // Opening the link only shows the form and leaves the token unspent; the database is first
        // asked when the form is posted back with the token in its hidden field.
        if (pedido.method == "GET") {
            pagina(QStringLiteral("<form method=\"post\"><input type=\"hidden\" name=\"token\" value=\"%1\">"
                                  "<p>Nova senha: <input type=\"password\" name=\"senha\"></p>"
                                  "<p><input type=\"submit\" value=\"Ativar\"></p></form>")
                       .arg(token));
            return;
        }
        try {
            auto conexao = conecta();
            // The database decides whether the token is still good and stores the password in the
            // same call. A false result covers both an expired token and one already used, which
            // is why the message names the two.
            const bool ativada = conexao->queryValue(QStringLiteral("select dbo.ativa_senha_internet(:t, :s)"),
                                                     {token, QString::fromStdString(pedido.get_param_value("senha"))})
                                     .toBool();
            pagina(ativada ? QStringLiteral("<p>Senha ativada com sucesso.</p>")
                           : QStringLiteral("<p>Link de ativação expirado ou já utilizado.</p>"));
        } catch (const std::exception& erro) {
            // Unlike in the other handlers, an exception is answered 400 and inside the page,
            // because the person who filled in the form reads it there.
            resposta.status = 400;
            pagina(QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(erro.what()).toHtmlEscaped()));
        }
    }

    // The result columns a report writes: those a management report's "@campos" line names
    // ("[name], [name]"), in that order; every column when the request names none.
    static std::vector<int> colunasEscolhidas(korv::db::Dataset& dados, const QString& campos)
    {
        std::vector<int> colunas;
        // Brackets around a name are optional and case is ignored: "[Cliente], frete" picks two
        // columns in that order, wherever they stand in the result. A name the result does not
        // have is passed over, and one listed twice is written twice.
        for (const QString& campo : campos.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            QString nome = campo.trimmed();
            if (nome.startsWith(QLatin1Char('[')) && nome.endsWith(QLatin1Char(']')))
                nome = nome.mid(1, nome.size() - 2);
            for (int c = 0; c < dados.fieldCount(); ++c)
                if (dados.field(c).name().compare(nome, Qt::CaseInsensitive) == 0)
                    colunas.push_back(c);
        }
        // Reached without a list and also when none of its names matched, so a report never comes
        // out without columns as long as its function returns some.
        if (colunas.empty())
            for (int c = 0; c < dados.fieldCount(); ++c)
                colunas.push_back(c);
        return colunas;
    }

    // The common form of a refusal or error: a status and its text in UTF-8. It only fills the
    // answer, so the caller still has to return afterwards.
    static void recusa(httplib::Response& resposta, int status, const QString& texto)
    {
        resposta.status = status;
        resposta.set_content(utf8(texto), "text/plain; charset=utf-8");
    }

    // The spreadsheet report service. A request names a catalogued report by its id; a request
    // that carries a command is refused, and what runs is always the catalogued function with the
    // request's values bound.
    void relatorioGeral(const httplib::Request& pedido, httplib::Response& resposta)
    {
        try {
            Linhas linhas = linhasDoPedido(pedido);
            auto conexao = conecta();
            const QString sessao = valorDe(linhas, QStringLiteral("session"));
            // Takes only a session id sent with the request, not the page's cookie. The id is
            // spent here, but its text is still the key for the stored lines read below.
            const SessaoPagina quem = usaSessao(*conexao, sessao);
            if (quem.usuario.isEmpty()) {
                recusa(resposta, 403, QStringLiteral("Sessão inválida ou expirada."));
                return;
            }
            // With this mark the parameters were stored in the database beforehand under the
            // session id. They are added behind the request's own lines, so those prevail, and are
            // deleted once read.
            if (valorDe(linhas, QStringLiteral("html_geral")) == QLatin1String("1")) {
                korv::db::Dataset guardadas(conexao.get(),
                                            QStringLiteral("select chave, valor from dbo.form_html_geral "
                                                           "where id_sessao = :sessao order by id"));
                guardadas.setParamValues({sessao});
                guardadas.open();
                for (; !guardadas.eof(); guardadas.next())
                    linhas.emplace_back(guardadas.field(0).asString(), valorGuardado(guardadas.field(0).asString(),
                                                                                     guardadas.field(1).asString()));
                conexao->execute(QStringLiteral("delete from dbo.form_html_geral where id_sessao = :sessao"), {sessao});
            }
            // Checked after the stored lines have been added, so a command is refused whether it
            // came in the request or was stored beforehand.
            if (tem(linhas, QStringLiteral("cmd"))) {
                recusa(resposta, 400, QStringLiteral("Pedido recusado: comandos não são aceitos; informe o relatório "
                                                     "do catálogo (idrelatorio)."));
                return;
            }
            bool numero = false;
            const int id = valorDe(linhas, QStringLiteral("idrelatorio")).toInt(&numero);
            if (!numero) {
                recusa(resposta, 400, QStringLiteral("Pedido recusado: informe o relatório do catálogo (idrelatorio); "
                                                     "comandos fora do catálogo não são aceitos."));
                return;
            }
            korv::db::Dataset tipo(conexao.get(), QStringLiteral("select sql_comando, tp_grafico from dbo.getcomandorelatorio(:id)"));
            tipo.setParamValues({id});
            tipo.open();
            // Of this lookup only the chart mark is used; the command text it also returns is not
            // run. An id without a row counts as no chart and is answered 404 further on.
            const bool grafico = !tipo.eof() && tipo.field(1).asBoolean();
            const QByteArray arquivo = executaRelatorio(*conexao, id, linhas, grafico, quem.grupo);
            // An empty result stands for an id missing from the catalogue: a finished workbook
            // package or picture always has at least its headers.
            if (arquivo.isEmpty()) {
                recusa(resposta, 404, QStringLiteral("Relatório %1 não está no catálogo.").arg(id));
                return;
            }
            resposta.set_content(arquivo.toStdString(), grafico ? "image/bmp" : "application/zip");
        } catch (const RecusaPedido& recusado) {
            recusa(resposta, 403, QString::fromUtf8(recusado.what()));
        } catch (const std::exception& erro) {
            recusa(resposta, 500, QString::fromUtf8(erro.what()));
        }
    }

    // The cargo list of a waybill ("relacaocargas.asp"): the page mailed to the destination
    // agent, one row per dispatch note with its parties, volumes and weights.
    void relacaoCargas(const httplib::Request& pedido, httplib::Response& resposta)
    {
        try {
            // The lines are searched without regard to case, so "AWB", "awb" and "Awb" name the
            // same parameter here.
            const Linhas linhas = linhasDoPedido(pedido);
            auto conexao = conecta();
            if (usaSessao(*conexao, valorDe(linhas, QStringLiteral("session"))).usuario.isEmpty()) {
                recusa(resposta, 403, QStringLiteral("Sessão inválida ou expirada."));
                return;
            }
            const QString awb = valorDe(linhas, QStringLiteral("AWB"));
            const QString transp = valorDe(linhas, QStringLiteral("TRANSP"));
            korv::db::Dataset notas(conexao.get(), QStringLiteral(
                "select cod_grupoempresa, numero_nd, rem_nome, rem_cidade, dest_nome, dest_cidade, quant_tot_volume, "
                "quant_tot_pesoreal, quant_tot_pesotaxado, emergencia "
                "from dbo.stored_relatorio_cargas(null, null, null, :awb, :transp, false, null)"));
            notas.setParamValues({awb, transp});
            notas.open();
            QString corpo;
            int volumes = 0;
            double real = 0, taxado = 0;
            for (; !notas.eof(); notas.next()) {
                // Reads a column of the current row, escaped for HTML. It is used only for the
                // cells; the totals below read the numeric values, since the text form is not
                // meant for adding.
                auto v = [&notas](int i) { return notas.field(i).asString().toHtmlEscaped(); };
                // The first arg call fills %1 to %9 together, and the second fills the remaining
                // %10 with the urgency mark, which stays blank for ordinary notes.
                corpo += QStringLiteral("<tr><td>%1-%2</td><td>%3 (%4)</td><td>%5 (%6)</td><td>%7</td><td>%8</td><td>%9</td>"
                                        "<td>%10</td></tr>\n")
                             .arg(v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8))
                             .arg(notas.field(9).asBoolean() ? QStringLiteral("SIM") : QString());
                volumes += notas.field(6).asInteger();
                real += notas.field(7).asFloat();
                taxado += notas.field(8).asFloat();
            }
            const QString titulo = QStringLiteral("Relação de Cargas - AWB %1-%2").arg(transp, awb).toHtmlEscaped();
            // The title replaces both places of %1, the page title and the heading. Parameters
            // from the request are escaped before they go in, while the rows were escaped one by
            // one above. Weights are written with two decimals, so 1234.5 shows as 1234.50.
            const QString pagina = QStringLiteral(
                "<html><head><meta charset=\"utf-8\"><title>%1</title></head><body><h2>%1</h2>"
                "<p>Destino: %2 &mdash; Data: %3</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
                "<tr><th>ND</th><th>Remetente</th><th>Destinatário</th><th>Volumes</th><th>Peso Real</th>"
                "<th>Peso Taxado</th><th>Emergência</th></tr>\n%4"
                "<tr><th colspan=\"3\">Total</th><th>%5</th><th>%6</th><th>%7</th><th></th></tr></table></body></html>\n")
                                       .arg(titulo, valorDe(linhas, QStringLiteral("listaorigem")).toHtmlEscaped(),
                                            valorDe(linhas, QStringLiteral("Data")).toHtmlEscaped(), corpo)
                                       .arg(volumes)
                                       .arg(real, 0, 'f', 2)
                                       .arg(taxado, 0, 'f', 2);
            resposta.set_content(pagina.toStdString(), "text/html; charset=utf-8");
        } catch (const std::exception& erro) {
            recusa(resposta, 500, QString::fromUtf8(erro.what()));
        }
    }

    // Runs a catalogued report for a session of company group `grupo`: an argument of the
    // function that names a group takes that group only, and rows of other groups (a
    // cod_grupoempresa column) are left out.
    // A catalogued report opened: its function run with the request's values bound, and its
    // workbook template and cells. Empty when the id is not in the catalogue.
    struct RelatorioCatalogado {
        // A null pointer is how abreCatalogado says that the id is not in the catalogue, so test
        // it before using anything else in the structure. The dataset uses the caller's
        // connection, which has to live longer than this.
        std::unique_ptr<korv::db::Dataset> dados;
        QString modelo;
        // Row and column of the heading cell and of the first data cell, counted from 1 as celula
        // delivers them.
        int linhaCabecalho = 0, colunaCabecalho = 0, linhaDados = 0, colunaDados = 0;
    };

    RelatorioCatalogado abreCatalogado(korv::db::Connection& conexao, int id, const Linhas& linhas, int grupo)
    {
        korv::db::Dataset catalogo(&conexao, QStringLiteral("select funcao, array_to_string(nomes, ','), "
                                                            "array_to_string(tipos, ','), template, cell_cb, cell_cs "
                                                            "from dbo.getconfigrelatorio(:id)"));
        catalogo.setParamValues({id});
        catalogo.open();
        if (catalogo.eof())
            return {};
        RelatorioCatalogado aberto;
        const QString funcao = catalogo.field(0).asString();
        // Names and types are parallel lists: the entry at position i of each describes argument i
        // of the function.
        const QStringList nomes = catalogo.field(1).asString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        const QStringList tipos = catalogo.field(2).asString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Only the file name is kept from the catalogue's path; the template is then looked for in
        // the configured folder of this server.
        aberto.modelo = QFileInfo(catalogo.field(3).asString()).fileName();
        std::tie(aberto.linhaCabecalho, aberto.colunaCabecalho) = celula(catalogo.field(4).asString());
        std::tie(aberto.linhaDados, aberto.colunaDados) = celula(catalogo.field(5).asString());

        // The function name is the server's own quoting of a catalogued function; every value is
        // a bound parameter cast to the catalogued type.
        const QStringList argumentosFuncao =
            conexao.queryValue(QStringLiteral("select array_to_string(p.proargnames, ',') from pg_catalog.pg_proc p "
                                              "where p.oid = to_regproc(:f)"),
                               {funcao})
                .toString()
                .split(QLatin1Char(','));
        QStringList argumentos;
        QVariantList valores;
        // Builds one placeholder per argument, for example "cast(:p0 as date), cast(:p1 as
        // integer)", and collects the values in the same order. The request contributes to the
        // values only, never to the text of the statement.
        for (int i = 0; i < nomes.size(); ++i) {
            argumentos << QStringLiteral("cast(:p%1 as %2)").arg(i).arg(tipos.value(i));
            const QString valor = valorDe(linhas, nomes.at(i));
            // The function's own argument name at this position decides, not the name the request
            // uses for it. A session of group 3 that asks for group 5 is refused with an
            // exception; an empty value is let through and reaches the function as null.
            if (nomeDeGrupo(argumentosFuncao.value(i)) && !valor.trimmed().isEmpty() && valor.trimmed() != QString::number(grupo))
                throw RecusaPedido(QStringLiteral("O relatório pede o grupo de empresas %1; a sessão é do grupo %2.")
                                       .arg(valor.trimmed())
                                       .arg(grupo));
            valores << valorTipado(valor, tipos.value(i));
        }
        aberto.dados = std::make_unique<korv::db::Dataset>(
            &conexao, QStringLiteral("select * from %1(%2)").arg(funcao, argumentos.join(QStringLiteral(", "))));
        aberto.dados->setParamValues(valores);
        // Opened here, so an error in the function or in a cast shows up before the caller has
        // loaded a template or written any part of an answer.
        aberto.dados->open();
        return aberto;
    }

    // A management report's chosen columns get their labels in the row above the data: the label
    // of the field in the wizard's catalogue, or the column's name.
    static void escreveRotulosGerenciais(korv::db::Connection& conexao, int id, korv::db::Dataset& dados,
                                         const std::vector<int>& colunas, korv::office::ModeloXlsx& planilha,
                                         const QString& aba, int linha, int coluna)
    {
        // Other reports have their labels in the template already; only those marked as managerial
        // let the user choose columns and so need them written here.
        if (conexao.queryValue(QStringLiteral("select filtro from dbo.config_relatorio where id_relatorio = :id"), {id})
                .toString() != QLatin1String("GERENCIAL"))
            return;
        for (size_t c = 0; c < colunas.size(); ++c) {
            const QString nome = dados.field(colunas[c]).name();
            // The aggregate gives exactly one row even when the wizard's catalogue does not know
            // the field; its null then reads as an empty text and the column's own name is used.
            // If several entries match, the alphabetically first label is taken.
            const QString rotulo =
                conexao.queryValue(QStringLiteral("select min(f.cam_alias) from dbo.cad_relcampos f "
                                                  "join dbo.cad_relatorio r on r.rel_codigo = f.rel_codigo "
                                                  "where r.id_relatorio = :id and f.cam_nome = :nome and f.cam_listbox > 0"),
                                   {id, nome})
                    .toString();
            planilha.escreveCelula(aba, linha, coluna + int(c), rotulo.isEmpty() ? nome : rotulo);
        }
    }

    // Turns an opened report into bytes: a picture for a chart, otherwise a zip holding the filled
    // workbook. An empty array means the id is not catalogued; failures are thrown.
    QByteArray executaRelatorio(korv::db::Connection& conexao, int id, const Linhas& linhas, bool grafico, int grupo)
    {
        RelatorioCatalogado aberto = abreCatalogado(conexao, id, linhas, grupo);
        if (!aberto.dados)
            return {};
        korv::db::Dataset& dados = *aberto.dados;
        const QString& modelo = aberto.modelo;
        const korv::db::Field* grupoDaLinha = dados.findField(QStringLiteral("cod_grupoempresa"));
        // Judges the row the dataset stands on at the moment of the call. A row is kept when the
        // result has no group column, when its group is null, or when it is the session's group.
        const auto doGrupo = [&] { return !grupoDaLinha || grupoDaLinha->isNull() || grupoDaLinha->asInteger() == grupo; };
        // The chart needs no template and takes its heights from the last column, so the heading
        // and the choice of columns below play no part in it.
        if (grafico)
            return GraficoBmp(dados, doGrupo);

        korv::office::ModeloXlsx planilha(QDir(cfg.pastaModelos).filePath(modelo));
        const QString aba = planilha.primeiraAba();
        planilha.escreveCelula(aba, aberto.linhaCabecalho, aberto.colunaCabecalho, valorDe(linhas, QStringLiteral("head")));
        const std::vector<int> colunas = colunasEscolhidas(dados, valorDe(linhas, QStringLiteral("@campos")));
        // The labels go into the row above the data, so data starting in row 1 leaves no place for
        // them. They are written only when the request really named columns.
        if (aberto.linhaDados > 1 && !valorDe(linhas, QStringLiteral("@campos")).trimmed().isEmpty())
            escreveRotulosGerenciais(conexao, id, dados, colunas, planilha, aba, aberto.linhaDados - 1, aberto.colunaDados);
        // Advanced only after a row has been written, so rows of other groups leave no empty lines
        // in the sheet.
        int linha = aberto.linhaDados;
        for (; !dados.eof(); dados.next()) {
            if (!doGrupo())
                continue;
            for (size_t c = 0; c < colunas.size(); ++c)
                planilha.escreveCelula(aba, linha, aberto.colunaDados + int(c), valorCelula(dados.field(colunas[c]).value()));
            ++linha;
        }
        // The folder and the files in it are removed when this object goes out of scope, so the
        // package must be read into memory completely before the method returns.
        QTemporaryDir pasta;
        // The workbook inside the package takes the template's name with the ending .xlsx,
        // whatever ending the template had.
        const QString xlsx = pasta.filePath(QFileInfo(modelo).completeBaseName() + QStringLiteral(".xlsx"));
        planilha.grava(xlsx);
        const QString zip = pasta.filePath(QStringLiteral("relatorio.zip"));
        const korv::office::ResultadoZip feito = korv::office::CompactaLista(zip, {xlsx});
        if (!feito.ok)
            throw std::runtime_error(feito.erro.toStdString());
        QFile arquivo(zip);
        arquivo.open(QIODevice::ReadOnly);
        return arquivo.readAll();
    }

    // "perforgrupo": the group performance workbook of a web session. The catalogued function's
    // rows go by section (1 groups, 2 clients, 3 months) into the first three sheets of its
    // template, from the catalogued data cell on: group, description, net value, invoices, gross
    // value. The template's header keeps "-1" in column C, where the desktop writes its label.
    // The answer is the workbook itself.
    void performanceGrupo(const httplib::Request& pedido, httplib::Response& resposta)
    {
        // The catalogue entry is fixed in the code, so this address needs no "idrelatorio" and
        // cannot be made to run another report.
        constexpr int kRelatorioPerformanceGrupo = 2502;
        try {
            const Linhas linhas = linhasDoPedido(pedido);
            auto conexao = conecta();
            const SessaoPagina quem = usaSessao(*conexao, valorDe(linhas, QStringLiteral("session")));
            if (quem.usuario.isEmpty()) {
                recusa(resposta, 403, QStringLiteral("Sessão inválida ou expirada."));
                return;
            }
            RelatorioCatalogado aberto = abreCatalogado(*conexao, kRelatorioPerformanceGrupo, linhas, quem.grupo);
            if (!aberto.dados) {
                recusa(resposta, 404, QStringLiteral("Relatório %1 não está no catálogo.").arg(kRelatorioPerformanceGrupo));
                return;
            }
            korv::office::ModeloXlsx planilha(QDir(cfg.pastaModelos).filePath(aberto.modelo));
            const std::vector<QString> abas = planilha.abas();
            // The sections are written to the sheets by position, so a template with fewer than
            // three would lead to an access beyond the end of the list; the request ends with an
            // error instead.
            if (abas.size() < 3)
                throw std::runtime_error("o modelo da performance por grupo precisa de três abas");
            const QString periodo = QStringLiteral("Período de %1 a %2")
                                        .arg(valorDe(linhas, QStringLiteral("dtini")), valorDe(linhas, QStringLiteral("dtfim")));
            // The next free row of each sheet. The sections are counted apart, so their rows may
            // arrive mixed and each sheet still fills without gaps.
            int proxima[3];
            for (int i = 0; i < 3; ++i) {
                planilha.escreveCelula(abas[size_t(i)], aberto.linhaCabecalho, aberto.colunaCabecalho, periodo);
                proxima[i] = aberto.linhaDados;
            }
            korv::db::Dataset& dados = *aberto.dados;
            for (; !dados.eof(); dados.next()) {
                const int secao = int(dados.field(0).asInteger());
                if (secao < 1 || secao > 3)
                    continue;
                // Column 0 holds the section and is not written. Field 1 therefore lands in the
                // catalogued data column and field 2 in the one after it; a row of section 2 goes
                // to the second sheet.
                for (int c = 1; c < dados.fieldCount(); ++c)
                    planilha.escreveCelula(abas[size_t(secao - 1)], proxima[secao - 1], aberto.colunaDados + c - 1,
                                           valorCelula(dados.field(c).value()));
                ++proxima[secao - 1];
            }
            QTemporaryDir pasta;
            const QString xlsx = pasta.filePath(QStringLiteral("PerfGrupo.xlsx"));
            planilha.grava(xlsx);
            QFile arquivo(xlsx);
            arquivo.open(QIODevice::ReadOnly);
            resposta.set_content(arquivo.readAll().toStdString(),
                                 "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        } catch (const RecusaPedido& recusado) {
            recusa(resposta, 403, QString::fromUtf8(recusado.what()));
        } catch (const std::exception& erro) {
            recusa(resposta, 500, QString::fromUtf8(erro.what()));
        }
    }

    // A document of the report service, DACTE or DANFE: with a session of the application.
    void documento(const httplib::Request& pedido, httplib::Response& resposta, const QString& tipo)
    {
        try {
            auto conexao = conecta();
            const std::optional<SessaoPagina> quem = quemPede(pedido, *conexao);
            if (!quem) {
                recusa(resposta, 403, QStringLiteral("Sessão inválida ou expirada."));
                return;
            }
            // The stored selection of the three special reports is kept under the id from the
            // address. That id has just been spent as a credential by quemPede, so from here on it
            // serves only as a key to those rows.
            if (QString::fromStdString(pedido.get_param_value("rpt")) == QLatin1String("Carta_RetiradaCarga")) {
                cartaRetirada(*conexao, QString::fromStdString(pedido.get_param_value("session")), resposta);
                return;
            }
            if (QString::fromStdString(pedido.get_param_value("rpt")) == QLatin1String("Performance_VendedorXCliente_Apuracao_6Meses")) {
                vendedorXCliente6Meses(*conexao, pedido, resposta);
                return;
            }
            if (QString::fromStdString(pedido.get_param_value("rpt")) == QLatin1String("Emissao_Alteracao")) {
                alteracoesNd(*conexao, *quem, QString::fromStdString(pedido.get_param_value("session")), resposta);
                return;
            }
            QString texto = tipo;
            if (tipo == QLatin1String("DACTE")) {
                const QString chave = QString::fromStdString(pedido.get_param_value("chext"));
                // The key is compared both with the external key and with the CT-e's own, hence
                // the same value bound twice. Only a document in status 100 and of the session's
                // group is found, so another group's key gets the same 404 as an unknown one.
                const QString cte = conexao->queryValue(QStringLiteral("select cd_cte from dbo.cte where status = 100 "
                                                                       "and (cd_chext = :c or cd_cte = :c2) and cod_grupoempresa = :g"),
                                                        {chave, chave, quem->grupo})
                                        .toString();
                if (cte.isEmpty()) {
                    recusa(resposta, 404, QStringLiteral("CT-e não encontrado."));
                    return;
                }
                texto += QLatin1Char(' ') + cte;
            } else if (pedido.has_param("chext")) {
                texto += QLatin1Char(' ') + QString::fromStdString(pedido.get_param_value("chext"));
            } else {
                // Numbered parameters are read from ParamFields0 upwards until the first number
                // that is missing; anything after a gap is not looked at.
                for (int i = 0; pedido.has_param("ParamFields" + std::to_string(i)); ++i)
                    texto += QLatin1Char(' ') + QString::fromStdString(pedido.get_param_value("ParamFields" + std::to_string(i)));
            }
            resposta.set_content(ServidorWeb::PdfSimples(texto).toStdString(), "application/pdf");
        } catch (const std::exception& erro) {
            recusa(resposta, 500, QString::fromUtf8(erro.what()));
        }
    }

    // The changes of dispatch notes kept under the request's session (read once and forgotten),
    // of the session's company group: one line per change with its road and house documents.
    void alteracoesNd(korv::db::Connection& conexao, const SessaoPagina& quem, const QString& sessao, httplib::Response& resposta)
    {
        korv::db::Dataset linhas(&conexao, QStringLiteral(
            "select concat_ws(' ', to_char(data_hora, 'DD/MM/YYYY HH24:MI:SS'), cod_grupoempresa || '/' || numero_nd, "
            "'CTRC ' || coalesce(cod_ctrc::text, '-'), 'HOUSE ' || coalesce(cod_house::text, '-'), "
            "coalesce(operador, ''), coalesce(cif_fob, ''), coalesce(rem_nome, ''), coalesce(dest_nome, '')) "
            "from tempdb.selecao_alteracao_nd where id_sessao = :s and cod_grupoempresa = :g order by seq"));
        linhas.setParamValues({sessao, quem.grupo});
        linhas.open();
        QStringList texto{QStringLiteral("ALTERACAO DE NDS")};
        // All lines are read before the rows are deleted. The deletion covers the whole session,
        // including rows of other groups that the query above left out.
        for (; !linhas.eof(); linhas.next())
            texto << linhas.field(0).asString();
        conexao.execute(QStringLiteral("delete from tempdb.selecao_alteracao_nd where id_sessao = :s"), {sessao});
        resposta.set_content(ServidorWeb::PdfLinhas(texto).toStdString(), "application/pdf");
    }

    // The six-month seller x client rows kept under the request's session (read once and
    // forgotten), of one seller when the address selects one: one line per seller and client
    // with the months' labels and freight.
    void vendedorXCliente6Meses(korv::db::Connection& conexao, const httplib::Request& pedido, httplib::Response& resposta)
    {
        const QString sessao = QString::fromStdString(pedido.get_param_value("session"));
        // Stays null when the address selects no seller, and the query takes a null as "all
        // sellers".
        QVariant vendedor;
        for (const auto& [chave, valor] : pedido.params)
            if (QString::fromStdString(chave).startsWith(QLatin1String("Selection{VENDEDORXCLIENTE.COD_VENDEDOR}")))
                vendedor = QString::fromStdString(valor).remove(QLatin1Char('=')).trimmed().toInt();
        QStringList texto{QStringLiteral("PERFORMANCE VENDEDOR X CLIENTE")};
        QStringList meses;
        // The months' labels come from the address as MES1 to MES6, not from the stored rows; one
        // that is missing leaves an empty place in the line.
        for (int n = 1; n <= 6; ++n)
            meses << QString::fromStdString(pedido.get_param_value("MES" + std::to_string(n)));
        texto << meses.join(QLatin1Char(' '));
        korv::db::Dataset linhas(&conexao, QStringLiteral(
            "select concat_ws(' ', cod_vendedor, coalesce(nome_vendedor, ''), cod_cnpj_cpf, "
            "to_char(frete_mes1, 'FM999999990.00'), to_char(frete_mes2, 'FM999999990.00'), to_char(frete_mes3, 'FM999999990.00'), "
            "to_char(frete_mes4, 'FM999999990.00'), to_char(frete_mes5, 'FM999999990.00'), to_char(frete_mes6, 'FM999999990.00')) "
            "from tempdb.vendedorxcliente where id_sessao = :s and (cast(:v as integer) is null or cod_vendedor = :v2) "
            "order by nome_vendedor, cod_vendedor, cod_cnpj_cpf"));
        // The seller is bound twice because the statement uses two names, one for the test on null
        // and one for the comparison.
        linhas.setParamValues({sessao, vendedor, vendedor});
        linhas.open();
        for (; !linhas.eof(); linhas.next())
            texto << linhas.field(0).asString();
        conexao.execute(QStringLiteral("delete from tempdb.vendedorxcliente where id_sessao = :s"), {sessao});
        conexao.execute(QStringLiteral("delete from tempdb.vendedorxcliente_periodo where id_sessao = :s"), {sessao});
        resposta.set_content(ServidorWeb::PdfLinhas(texto).toStdString(), "application/pdf");
    }

    // The letter authorising a person to pick cargo up at an airline: what it names was stored
    // under its one-use session (read once and forgotten); the carrier is read by its sigla.
    void cartaRetirada(korv::db::Connection& conexao, const QString& sessao, httplib::Response& resposta)
    {
        Linhas guardadas;
        korv::db::Dataset linhas(&conexao, QStringLiteral("select chave, valor from dbo.form_html_geral where id_sessao = :s order by id"));
        linhas.setParamValues({sessao});
        linhas.open();
        for (; !linhas.eof(); linhas.next())
            guardadas.emplace_back(linhas.field(0).asString(), linhas.field(1).asString());
        // Deleted before the data are checked, so a letter that ends in a refusal has used up its
        // stored lines too and must be prepared again.
        conexao.execute(QStringLiteral("delete from dbo.form_html_geral where id_sessao = :s"), {sessao});
        const QString sigla = valorDe(guardadas, QStringLiteral("SIGLA")).trimmed().toUpper();
        const QVariant nome = conexao.queryValue(QStringLiteral("select nome from dbo.transportadora where sigla = :s"), {sigla});
        // Both must be there: at least one stored line, and a carrier whose code matches exactly
        // once put in capitals.
        if (guardadas.empty() || nome.isNull()) {
            recusa(resposta, 404, QStringLiteral("Carta sem dados ou companhia não encontrada."));
            return;
        }
        // Stored names are found whatever their case, and a missing one gives an empty text, so
        // the letter is still written with a blank in that place.
        const auto v = [&guardadas](const char* chave) { return valorDe(guardadas, QString::fromLatin1(chave)); };
        QStringList texto{QStringLiteral("CARTA DE AUTORIZACAO PARA RETIRADA DE CARGA"), QString(),
                          QStringLiteral("A ") + nome.toString(), QStringLiteral("Aeroporto ") + v("AEROPORTO"), QString(),
                          QStringLiteral("Autorizamos o(a) Sr(a). ") + v("NOME") + QStringLiteral(", RG ") + v("RG") +
                              QStringLiteral(", CPF ") + v("cic_cpf") + QStringLiteral(","),
                          QStringLiteral("a retirar a carga do conhecimento ") + v("CONHECIMENTO") +
                              QStringLiteral(" (") + v("COMPANHIA") + QStringLiteral(")"),
                          QStringLiteral("Origem: ") + v("ORIGEM") + QStringLiteral("   Destino: ") + v("DESTINO"), QString(),
                          QStringLiteral("Atenciosamente,")};
        resposta.set_content(ServidorWeb::PdfLinhas(texto).toStdString(), "application/pdf");
    }

    // The dispatches of a period per airline ("depachosporcia"): a package with one sheet (CSV)
    // per airline of the waybills issued in the period, or of one airline ("TOT": all of them).
    void despachosPorCia(const httplib::Request& pedido, httplib::Response& resposta)
    {
        try {
            auto conexao = conecta();
            // Parameters are read straight from httplib here, which tells capitals from small
            // letters: these names must be sent in capitals, unlike those looked up through
            // valorDe.
            if (usaSessao(*conexao, QString::fromStdString(pedido.get_param_value("SESSION"))).usuario.isEmpty()) {
                recusa(resposta, 403, QStringLiteral("Sessão inválida ou expirada."));
                return;
            }
            const QString cia = QString::fromStdString(pedido.get_param_value("CIA")).trimmed().toUpper();
            const QDate inicio = QDate::fromString(QString::fromStdString(pedido.get_param_value("DATA_INI")), QStringLiteral("dd/MM/yyyy"));
            const QDate fim = QDate::fromString(QString::fromStdString(pedido.get_param_value("DATA_FIM")), QStringLiteral("dd/MM/yyyy"));
            // QDate::fromString gives an invalid date for a missing or badly written text, so this
            // one check covers both cases.
            if (!inicio.isValid() || !fim.isValid()) {
                recusa(resposta, 400, QStringLiteral("Período inválido."));
                return;
            }
            korv::db::Dataset awbs(conexao.get(), QStringLiteral(
                "select a.sig_transportadora, a.awb, to_char(a.data_awb, 'DD/MM/YYYY HH24:MI'), a.sig_origem, a.sig_destino, "
                "a.qtdevolumes, a.peso_taxado, a.total_awb from dbo.awb a join dbo.transportadora t on t.sigla = a.sig_transportadora "
                "where t.tipo_transp = 'A' and a.data_awb >= :i and a.data_awb < :f and coalesce(a.status, '') <> 'C' "
                "and (:cia = 'TOT' or a.sig_transportadora = :cia2) order by 1, a.data_awb, 2"));
            // The end is the day after the last one and is excluded by the query, so the whole
            // last day counts. For 01/12/2026 to 31/12/2026 the limits are 2026-12-01 and
            // 2027-01-01, and a waybill of 31/12 at 23:59 is included.
            awbs.setParamValues({inicio, fim.addDays(1), cia, cia});
            awbs.open();
            QTemporaryDir pasta;
            std::map<QString, QByteArray> planilhas;
            for (; !awbs.eof(); awbs.next()) {
                // Looking up an airline for the first time creates its empty entry, which is the
                // sign to write the header line first. The map also keeps the sheets sorted by
                // airline.
                QByteArray& csv = planilhas[awbs.field(0).asString()];
                if (csv.isEmpty())
                    csv = "CIA;AWB;EMISSAO;ORIGEM;DESTINO;VOLUMES;PESO_TAXADO;TOTAL\r\n";
                QStringList colunas;
                for (int c = 0; c < 8; ++c)
                    colunas << awbs.field(c).asString().replace(QLatin1Char(';'), QLatin1Char(','));
                csv += colunas.join(QLatin1Char(';')).toUtf8() + "\r\n";
            }
            QStringList arquivos;
            for (const auto& [sigla, csv] : planilhas) {
                const QString nome = pasta.filePath(QStringLiteral("Despachos_%1.csv").arg(sigla));
                QFile arquivo(nome);
                arquivo.open(QIODevice::WriteOnly);
                arquivo.write(csv);
                arquivos << nome;
            }
            // A period without waybills still yields one sheet with just the header, so the
            // package always holds a file and the receiver sees the expected columns.
            if (arquivos.isEmpty()) {
                const QString nome = pasta.filePath(QStringLiteral("Despachos_%1.csv").arg(cia));
                QFile arquivo(nome);
                arquivo.open(QIODevice::WriteOnly);
                arquivo.write("CIA;AWB;EMISSAO;ORIGEM;DESTINO;VOLUMES;PESO_TAXADO;TOTAL\r\n");
                arquivos << nome;
            }
            const QString zip = pasta.filePath(QStringLiteral("despachos.zip"));
            const korv::office::ResultadoZip feito = korv::office::CompactaLista(zip, arquivos);
            if (!feito.ok)
                throw std::runtime_error(feito.erro.toStdString());
            // Read back whole, since the package lies in the temporary folder that disappears at
            // the end of this block.
            QFile pacote(zip);
            pacote.open(QIODevice::ReadOnly);
            resposta.set_content(pacote.readAll().toStdString(), "application/zip");
        } catch (const std::exception& erro) {
            recusa(resposta, 500, QString::fromUtf8(erro.what()));
        }
    }

    // The upload page: for a session (the id brought, else the page's cookie). The file is
    // written new, never over another one nor through a link in the folder: a name taken
    // already gets a number ("nome_2.jpg"), and the answer names the file as kept.
    void envio(const httplib::Request& pedido, httplib::Response& resposta)
    {
        // The session is settled in a block of its own, so the connection is already closed when
        // the file is written.
        try {
            auto conexao = conecta();
            if (!quemPede(pedido, *conexao)) {
                recusa(resposta, 403, QStringLiteral("Sessão inválida ou expirada."));
                return;
            }
        } catch (const std::exception& erro) {
            recusa(resposta, 500, QString::fromUtf8(erro.what()));
            return;
        }
        if (!pedido.has_file("AdapterFileField")) {
            recusa(resposta, 400, QStringLiteral("Nenhum arquivo enviado."));
            return;
        }
        const auto arquivo = pedido.get_file_value("AdapterFileField");
        // Some browsers send the full path from the user's machine. Backslashes are no separators
        // for QFileInfo on Linux, so they are turned first: "C:\fotos\nota.jpg" gives "nota.jpg".
        // Only this last part is used, so the client cannot choose a folder.
        QString nome = QFileInfo(QString::fromStdString(arquivo.filename).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
        if (!cfg.pastaEnvios.isEmpty() && !nome.isEmpty()) {
            QDir().mkpath(cfg.pastaEnvios);
            const QString guardado = gravaEnvioNovo(nome, arquivo.content);
            if (guardado.isEmpty()) {
                recusa(resposta, 500, QStringLiteral("Não foi possível gravar o arquivo %1.").arg(nome));
                return;
            }
            // The numbered name, if one had to be found, replaces the name sent, because the
            // client has to refer to the file as it was stored.
            nome = guardado;
        }
        resposta.set_content(utf8(QStringLiteral("Arquivo %1 recebido (%2 bytes).").arg(nome).arg(arquivo.content.size())),
                             "text/plain; charset=utf-8");
    }

    // Writes the bytes under the name, or the first free numbered one; answers the name used
    // (empty when nothing could be written).
    QString gravaEnvioNovo(const QString& nome, const std::string& conteudo)
    {
        const QFileInfo info(nome);
        // Only the last ending is split off, so the number goes in front of it: a second
        // "foto.tar.gz" becomes "foto.tar_2.gz". A name without an ending simply gets the number
        // at its end.
        const QString sufixo = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
        for (int n = 1; n <= 1000; ++n) {
            const QString tentativa = n == 1 ? nome : QStringLiteral("%1_%2%3").arg(info.completeBaseName()).arg(n).arg(sufixo);
            const QByteArray caminho = QFile::encodeName(QDir(cfg.pastaEnvios).filePath(tentativa));
            // Creating and testing are one step here: O_EXCL makes the call fail when the name
            // exists, even as a link, so two uploads of the same name at the same moment cannot
            // get the same file. Testing for existence first would leave a gap between the two.
            const int fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640);
            if (fd < 0) {
                // Only a name already taken is worth another number; an error such as a missing
                // permission or a full disk would meet the next name as well, so the method gives
                // up.
                if (errno == EEXIST)
                    continue;
                return {};
            }
            std::size_t escritos = 0;
            // write may take fewer bytes than offered, so the loop goes on from where the last
            // call stopped. The inner n is the byte count of one call and hides the attempt number
            // outside.
            while (escritos < conteudo.size()) {
                const ssize_t n = ::write(fd, conteudo.data() + escritos, conteudo.size() - escritos);
                if (n <= 0)
                    break;
                escritos += std::size_t(n);
            }
            ::close(fd);
            // An incomplete file is removed again, so that the folder holds only uploads that
            // arrived whole and the name becomes free once more.
            if (escritos != conteudo.size()) {
                ::unlink(caminho.constData());
                return {};
            }
            return tentativa;
        }
        return {};
    }

    // Runs one turn of the CT-e queue in the database. Both the queue thread and the worker
    // serving the history page call it, possibly together, so each call uses its own connection
    // and the failure mark is atomic. Nothing is thrown out of here; an exception leaving the
    // queue thread would end the program.
    void processaFilaCte()
    {
        try {
            auto conexao = conecta();
            conexao->queryValue(QStringLiteral("select dbo.stored_processa_cte_job()"));
            filaFalhou = false;
        } catch (const std::exception& erro) {
            // Said once, not at every turn of the queue, until it works again.
            if (!filaFalhou.exchange(true))
                qWarning("Fila de CT-e: %s", erro.what());
        }
    }

    void rodaFila()
    {
        std::unique_lock trava(travaFila);
        while (!parando) {
            // The wait comes first, so the queue's first turn happens one interval after the
            // start. Waking early without a stop does no harm: the queue is merely processed
            // sooner.
            acordaFila.wait_for(trava, std::chrono::milliseconds(cfg.intervaloCteMs));
            if (parando)
                break;
            // Released during the database work and taken again before the loop returns to the
            // wait, which requires the lock to be held.
            trava.unlock();
            processaFilaCte();
            trava.lock();
        }
    }

    // Registers limits and handlers; called once, before the server listens. Handlers are tried in
    // the order of registration and the first matching pattern answers, so a new address has to be
    // added above the general one at the end.
    void rotas()
    {
        // These two limits apply to a client that goes silent; the sixty seconds in kLimites bound
        // the request as a whole. A connection without a further request is kept for two seconds,
        // since it occupies one of the sixteen workers while it waits.
        servidor.set_read_timeout(kEsperaLeituraSegundos, 0);
        servidor.set_write_timeout(kEsperaLeituraSegundos, 0);
        servidor.set_keep_alive_timeout(2);
        servidor.set_payload_max_length(kMaiorCorpo);
        if (cfg.registro) {
            servidor.set_logger([this](const httplib::Request& pedido, const httplib::Response&) {
                cfg.registro(pedido.method, pedido.target, pedido.body);
            });
        }
        servidor.Post("/korvrelgeral/", [this](const httplib::Request& p, httplib::Response& r) { relatorioGeral(p, r); });
        servidor.Get("/korvrelgeral/", [this](const httplib::Request& p, httplib::Response& r) { relatorioGeral(p, r); });
        servidor.Post("/relgeral/perforgrupo", [this](const httplib::Request& p, httplib::Response& r) { performanceGrupo(p, r); });
        servidor.Get(R"(/([A-Za-z0-9_]+/)*depachosporcia)", [this](const httplib::Request& p, httplib::Response& r) { despachosPorCia(p, r); });
        servidor.Post("/relacaocargas.asp", [this](const httplib::Request& p, httplib::Response& r) { relacaoCargas(p, r); });
        servidor.Get("/ativacao", [this](const httplib::Request& p, httplib::Response& r) { ativacao(p, r); });
        servidor.Post("/ativacao", [this](const httplib::Request& p, httplib::Response& r) { ativacao(p, r); });
        servidor.Get("/zoveveva/", [this](const httplib::Request& p, httplib::Response& r) { documento(p, r, QStringLiteral("Relatório")); });
        servidor.Get("/cgiisapi/zoveveva.dll/zoveveva",
                     [this](const httplib::Request& p, httplib::Response& r) { documento(p, r, QStringLiteral("Relatório")); });
        servidor.Get("/korvctrl/cte/dacte.aspx", [this](const httplib::Request& p, httplib::Response& r) { documento(p, r, QStringLiteral("DACTE")); });
        // Paths are matched with their case: "/KorvCtrl/" here and "/korvctrl/" in the
        // neighbouring lines are different addresses, and each has to stay as the callers write
        // it.
        servidor.Get("/KorvCtrl/cte/nde.aspx", [this](const httplib::Request& p, httplib::Response& r) { nde(p, r); });
        servidor.Get("/korvctrl/cte/cte.aspx", [this](const httplib::Request& p, httplib::Response& r) { chaveDocumento(p, r); });
        servidor.Get("/korvctrl/mdfe/mdfe.aspx", [this](const httplib::Request& p, httplib::Response& r) { mdfe(p, r); });
        servidor.Get("/cgiisapi/printMDFe.dll/getDAMDFE", [this](const httplib::Request& p, httplib::Response& r) { damdfe(p, r); });
        servidor.Get("/cgiisapi/zoveveva.cgi/getdacte", [this](const httplib::Request& p, httplib::Response& r) { preparaDacte(p, r); });
        servidor.Get("/KorvCtrl/cte/dande.aspx", [this](const httplib::Request& p, httplib::Response& r) { documento(p, r, QStringLiteral("DANDE")); });
        servidor.Get("/vxdctrl/nfe/danfe.aspx", [this](const httplib::Request& p, httplib::Response& r) { documento(p, r, QStringLiteral("DANFE")); });
        servidor.Get("/korvctrl/cle/cle.aspx", [this](const httplib::Request& p, httplib::Response& r) { cle(p, r); });
        // The parentheses mark what modeloPlanilha receives as the file name. The first group has
        // to enclose the whole name, since only matches[1] is read; inner groups may follow it.
        servidor.Get(R"(/SisRel45/([A-Za-z0-9_\-]+(\.[A-Za-z0-9]+)?))",
                     [this](const httplib::Request& p, httplib::Response& r) { modeloPlanilha(p, r, QStringLiteral("SisRel45")); });
        servidor.Get(R"(/relatorios/((?:[A-Za-z0-9_\-]+/)?[A-Za-z0-9_\-]+\.xlsx))",
                     [this](const httplib::Request& p, httplib::Response& r) { modeloPlanilha(p, r, QStringLiteral("relatorios")); });
        servidor.Get(R"(/modelo/([A-Za-z0-9_\-]+\.xlsx))",
                     [this](const httplib::Request& p, httplib::Response& r) { modeloPlanilha(p, r, QStringLiteral("modelo")); });
        servidor.Post("/wupdig/wup.cgi", [this](const httplib::Request& p, httplib::Response& r) { envio(p, r); });
        // httplib looks for a mounted file before it tries the handlers for GET, so a file in this
        // folder answers in place of a handler with the same path.
        if (!cfg.pastaArquivos.isEmpty())
            servidor.set_mount_point("/", cfg.pastaArquivos.toStdString());
        // Every other page of the application.
        servidor.Get(R"(/.*)", [this](const httplib::Request& p, httplib::Response& r) { pagina(p, r); });
    }
};

ServidorWeb::ServidorWeb(ConfiguracaoServidorWeb configuracao) : d(std::make_unique<Dados>())
{
    // The order matters: rotas tests the log callback and the folder of static files while it
    // registers, so the configuration has to be in place before it runs.
    d->cfg = std::move(configuracao);
    // Without a configured folder the templates come from the one fixed when the program was
    // built.
    if (d->cfg.pastaModelos.isEmpty())
        d->cfg.pastaModelos = QStringLiteral(KORVELTA_MODELOS_WEB);
    d->rotas();
}

ServidorWeb::~ServidorWeb()
{
    // Both threads use the private data, so they have to be joined before it is destroyed; a
    // thread object destroyed while still joinable would end the program.
    para();
}

int ServidorWeb::inicia(const QString& endereco, int porta)
{
    const std::string host = endereco.toStdString();
    // Port 0 asks the system for any free port and the one found is returned to the caller;
    // otherwise the given port is taken or the result is -1. Binding happens here, before any
    // thread exists, so a busy port can be reported by an exception with nothing to clean up.
    const int escolhida = porta == 0 ? d->servidor.bind_to_any_port(host) : (d->servidor.bind_to_port(host, porta) ? porta : -1);
    if (escolhida < 0)
        throw std::runtime_error("korvelta-web: porta indisponível");
    d->base = QStringLiteral("http://%1:%2/").arg(endereco).arg(escolhida);
    // The port is already bound, so the thread only has to accept connections.
    d->escuta = std::thread([this] { d->servidor.listen_after_bind(); });
    d->fila = std::thread([this] { d->rodaFila(); });
    // Waits until the accept loop is really running. Once this method returns, a client can
    // connect, and a stop that follows at once meets a server that is up.
    while (!d->servidor.is_running())
        std::this_thread::yield();
    return escolhida;
}

void ServidorWeb::escuta(const QString& endereco, int porta)
{
    // Blocking form of inicia: the calling thread stays here until the server stops listening. The
    // queue thread goes on until para is called, by the destructor at the latest.
    inicia(endereco, porta);
    if (d->escuta.joinable())
        d->escuta.join();
}

void ServidorWeb::para()
{
    // The flag is set before the waiting thread is woken, so that it finds the reason to leave.
    // Calling this twice, or without a start, is harmless to the threads: those not running are
    // not joinable and are passed over.
    d->parando = true;
    d->acordaFila.notify_all();
    d->servidor.stop();
    // A thread cannot join itself, so a call that comes from the listening thread only asks the
    // server to stop.
    if (d->escuta.joinable() && d->escuta.get_id() != std::this_thread::get_id())
        d->escuta.join();
    // May wait for a turn of the queue that is under way, since a database call is not
    // interrupted.
    if (d->fila.joinable())
        d->fila.join();
}

QString ServidorWeb::base() const
{
    // Empty until inicia has succeeded; afterwards it ends in a slash and names the port really
    // taken, also when port 0 was asked for.
    return d->base;
}

QByteArray ServidorWeb::PdfSimples(const QString& texto)
{
    return PdfLinhas({texto});
}

// Writes a minimal PDF by hand: five objects, one page, one built-in font. The text becomes a
// single content stream, and the byte position of each object is noted while writing for the table
// at the end.
QByteArray ServidorWeb::PdfLinhas(const QStringList& linhas)
{
    // Sets the font, the starting point near the top left of the page and a distance of 20 units
    // between lines, which the T* operator below uses to move down.
    QByteArray conteudo = "BT /F1 14 Tf 50 780 Td 20 TL";
    for (int i = 0; i < linhas.size(); ++i) {
        QByteArray limpo;
        // The text is written with one byte per character. Portuguese accented letters exist in
        // Latin-1; a character outside it is replaced by Qt and cannot be recovered.
        for (const char c : linhas.at(i).toLatin1()) {
            // Parentheses enclose a text in PDF and the backslash escapes, so all three get a
            // backslash in front: "SP (GRU)" is written as "SP \(GRU\)".
            if (c == '(' || c == ')' || c == '\\')
                limpo += '\\';
            limpo += c;
        }
        // The first line stands at the starting point itself; each later one first moves down a
        // line.
        conteudo += (i == 0 ? " (" : " T* (") + limpo + ") Tj";
    }
    conteudo += " ET";
    // The position in this list fixes the object's number, the first being 1. References such as
    // "5 0 R" for the content rely on it, so an object may only be added at the end unless they
    // are renumbered.
    const QList<QByteArray> objetos = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + QByteArray::number(conteudo.size()) + " >>\nstream\n" + conteudo + "\nendstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> posicoes;
    for (int i = 0; i < objetos.size(); ++i) {
        // Noted before the object is appended, so it is the offset of its first byte. The first
        // object starts at 9, right after the line "%PDF-1.4".
        posicoes << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The count is one more than the objects because the table begins with the reserved entry 0;
    // five objects give "0 6".
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype p : posicoes)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    // A reader starts from the end of the file: startxref leads it to the table, and Root to
    // object 1, the catalogue.
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace korv::webapp
