/*
 * Talks to the web application: opens user sessions, builds page addresses, and downloads or
 * uploads files. A credential issued by EmiteCredencialWeb is kept in CredencialWeb;
 * SessaoWebUsuario trades it for a session id, which goes into the address or the form of a
 * request. Transfers end in transfere(), which runs the network work off the interface thread and
 * writes the answer to a file. Report requests then pass that file to the replaceable opener of
 * AbridorPaginasWeb. The web bases, ModoProxy and ModoDebug are globals that change where and how
 * requests are sent.
 */
#include "FuncaoGlobal/UWeb.h"

#include "FuncaoGlobal/UAbreForm.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>
#include <stdexcept>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "platform/db/StoredProc.h"
#include "platform/net/Transferencia.h"
#include "platform/office/Zip.h"
#include "platform/ui/Progress.h"

namespace {

const QString kSecaoWeb = QStringLiteral("WEB");
QString credencialWebDaExecucao;  // the web credential of this run, never stored on disk

// Lets callers append a relative path directly: a base ending in "web" becomes "web/". An empty
// base stays empty instead of turning into "/".
QString comBarra(QString endereco)
{
    if (!endereco.isEmpty() && !endereco.endsWith(QLatin1Char('/')))
        endereco += QLatin1Char('/');
    return endereco;
}

// Local time down to the millisecond, 17 digits, so file names with the same prefix sort by time.
// Two calls within one millisecond give the same text.
QString carimboTempo()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}

// The progress bar of one transfer, laid over the first panel of the main window's status bar;
// none when there is no main window.
class BarraTransferencia {
public:
    BarraTransferencia()
    {
        QMainWindow* janela = JanelaPrincipal();
        if (!janela)
            return;
        QStatusBar* barraStatus = janela->statusBar();
        m_barra = new QProgressBar(barraStatus);
        m_barra->setObjectName(QStringLiteral("BarraTransferencia"));
        m_barra->setRange(0, 100);
        m_barra->setValue(0);
        m_barra->setTextVisible(false);
        // A quarter of the status bar less 2 pixels, but at least 50: a bar 800 wide gives 198,
        // one 100 wide gives 50.
        const int largura = qMax(50, barraStatus->width() / 4 - 2);
        m_barra->setGeometry(2, 3, largura, qMax(8, barraStatus->height() - 4));
        m_barra->show();
    }
    ~BarraTransferencia() { delete m_barra.data(); }
    BarraTransferencia(const BarraTransferencia&) = delete;
    BarraTransferencia& operator=(const BarraTransferencia&) = delete;
    void mostra(qint64 feito, qint64 total)
    {
        // An unknown total leaves the bar where it is and avoids dividing by zero; 3 of 12 bytes
        // shows 25.
        if (m_barra && total > 0)
            m_barra->setValue(int(qRound64(double(feito) / double(total) * 100.0)));
    }

private:
    // Becomes null if the status bar is destroyed first and takes its child along, so the
    // destructor does not delete the bar twice.
    QPointer<QProgressBar> m_barra;
};

bool transfere(const QString& url, const korv::net::OpcoesTransferencia& base, const QString& arquivo,
               QString* erro, bool comBarraProgresso)
{
    korv::net::OpcoesTransferencia opcoes = base;
    // The transfer's callback writes these while the drawing callback reads them, so they cross
    // between threads as atomics. The pair is not read as one unit; a brief mismatch only affects
    // the drawn percentage.
    std::atomic<qint64> feito{0};
    std::atomic<qint64> total{0};
    opcoes.progresso = [&](qint64 f, qint64 t, bool) {
        feito = f;
        total = t;
    };
    // Owned by this call, so the bar leaves the status bar on return and also when an exception
    // passes through.
    std::unique_ptr<BarraTransferencia> barra;
    if (comBarraProgresso && qApp)
        barra = std::make_unique<BarraTransferencia>();
    korv::net::ResultadoTransferencia resultado;
    // Captures locals by reference: runOffUiThread must not return before this has ended, and
    // resultado is read only after that.
    const auto trabalho = [&] { resultado = korv::net::TransfereParaArquivo(url, arquivo, opcoes); };
    // Without an application object the transfer runs directly in the calling thread, with no bar.
    if (qApp)
        korv::ui::runOffUiThread(trabalho, [&] {
            if (barra)
                barra->mostra(feito, total);
        });
    else
        trabalho();
    // The error text is optional and stays untouched on success.
    if (!resultado.ok && erro)
        *erro = resultado.erro;
    return resultado.ok;
}

// Replaces the web base the address starts with by the other one; empty when it has neither.
QString enderecoNaOutraBase(const QString& url)
{
    // Both bases must be set: with the other one empty, the swap would leave a bare path without a
    // server.
    if (!UrlBaseWeb.isEmpty() && url.startsWith(UrlBaseWeb) && !UrlBaseWebAlternativa.isEmpty())
        return UrlBaseWebAlternativa + url.mid(UrlBaseWeb.size());
    if (!UrlBaseWebAlternativa.isEmpty() && url.startsWith(UrlBaseWebAlternativa) && !UrlBaseWeb.isEmpty())
        return UrlBaseWeb + url.mid(UrlBaseWebAlternativa.size());
    return {};
}

// Differs from the public ArquivoRelatorioGeral only in the case of its first letter; this one
// fixes the extension to "zip", which debug mode still turns into "txt".
QString arquivoRelatorioGeral(const QString& prefixo)
{
    return ArquivoRelatorioGeral(prefixo, QStringLiteral("zip"));
}

QString enderecoRelatorioGeral()
{
    // In debug mode a DEBUG entry replaces the whole address, so it must include the path as well.
    if (ModoDebug) {
        const QString debug = LeIni(kSecaoWeb, QStringLiteral("DEBUG"));
        if (!debug.isEmpty())
            return debug;
    }
    return UrlBaseWeb + QStringLiteral("korvrelgeral/");
}

// Opens the answer of a report request, or says why there is none.
QString concluiPedidoRelatorio(bool ok, const QString& arquivo, const QString& erro)
{
    if (ok) {
        AbridorPaginasWeb()(arquivo);
        return arquivo;
    }
    MensagemTitulo(nullptr, QStringLiteral("Ocorreu um erro!") + (erro.isEmpty() ? QString() : QStringLiteral("\r") + erro),
                   QStringLiteral("Korvelta"), MB_ICONINFORMATION);
    // The empty text is the sign of failure that PedidoRelatorioSessao tests for.
    return {};
}

// Stores the request lines under the session, the way the report service reads them.
void gravaFormularioSessao(const QString& sessao, const QStringList& linhas)
{
    // An array of pairs rather than an object, so repeated names survive and the lines keep their
    // order.
    QJsonArray pares;
    for (const QString& linha : linhas) {
        // Splits at the first "=" only: "a=b=c" becomes "a" and "b=c". A line without "=" is
        // stored as a name with an empty value.
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        pares.append(QJsonArray{igual < 0 ? linha : linha.left(igual), igual < 0 ? QString() : linha.mid(igual + 1)});
    }
    // One statement for every line; the database takes them only for a session of the logged user.
    ExecutaSql(QStringLiteral("select dbo.stored_grava_form_html_geral(:sessao, cast(:pares as json))"),
               {sessao, QString::fromUtf8(QJsonDocument(pares).toJson(QJsonDocument::Compact))}, ABRE_CONSULTA);
}

}  // namespace

// --- Texts ---------------------------------------------------------------------------------------

QString CodificaSenha(const QString& texto)
{
    // Each character's code is multiplied by its position, counted from 1, plus this offset, and
    // the products are added. With offset 3, "AB" gives 65*4 + 66*5 = 590 while "BA" gives 589, so
    // the order matters. A setting that is not a number counts as 0, and an empty text gives "0".
    const qint64 offset = LeIni(kSecaoWeb, QStringLiteral("PESO_SENHA"), QStringLiteral("3")).toLongLong();
    qint64 soma = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        qint64 parcela = 0;
        // An overflowing product or sum throws instead of going on with a wrong total.
        if (__builtin_mul_overflow(qint64(texto.at(i).unicode()), qint64(i + 1) + offset, &parcela) ||
            __builtin_add_overflow(soma, parcela, &soma))
            throw std::overflow_error("CodificaSenha: a soma excede o limite.");
    }
    return QString::number(soma);
}

bool CaractereUrlLivre(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           QByteArrayView("-_.!~*'()").contains(c);
}

// Form encoding over the UTF-8 bytes: a space becomes "+" and other bytes outside the free set
// become "%" and two hex digits. "São 1&2" becomes "S%C3%A3o+1%262".
QString CodificaUrl(const QString& texto)
{
    static const char kHex[] = "0123456789ABCDEF";
    QString saida;
    for (const char ch : texto.toUtf8()) {
        // Taken as unsigned because char may be signed: byte 0xC3 must give the indexes 12 and 3,
        // and a negative value shifted right would index before the table.
        const auto c = static_cast<unsigned char>(ch);
        if (CaractereUrlLivre(ch)) {
            saida += QLatin1Char(ch);
        } else if (ch == ' ') {
            saida += QLatin1Char('+');
        } else {
            saida += QLatin1Char('%');
            saida += QLatin1Char(kHex[c >> 4]);
            saida += QLatin1Char(kHex[c & 0x0F]);
        }
    }
    return saida;
}

QString EnderecoSemSessao(const QString& url)
{
    // Keeps the parameter's name and drops its value up to the next "&" or "#": "?session=123&x=1"
    // becomes "?session=&x=1". The leading "?" or "&" keeps longer names that end in "session"
    // from matching.
    static const QRegularExpression sessao(QStringLiteral("([?&]session=)[^&#]*"),
                                           QRegularExpression::CaseInsensitiveOption);
    return QString(url).replace(sessao, QStringLiteral("\\1"));
}

// --- Settings ------------------------------------------------------------------------------------

QString ServidorWebFabricante()
{
    return comBarra(LeIni(kSecaoWeb, QStringLiteral("SERVIDOR"), UrlBaseWebPadrao()));
}

QString ServidorWebNFe()
{
    // Falls back to the general server, so an installation with a single server needs no entry of
    // its own.
    return comBarra(LeIni(kSecaoWeb, QStringLiteral("SERVIDOR_NFE"), ServidorWebFabricante()));
}

// Tells whether an http or https address points at one of the configured hosts. The whole host
// name must match, ignoring case; a subdomain does not match its parent, and port and path are not
// compared.
bool EnderecoWebConfigurado(const QString& url)
{
    const QUrl endereco(url);
    const QString esquema = endereco.scheme().toLower();
    if (esquema != QLatin1String("http") && esquema != QLatin1String("https"))
        return false;
    // The HOSTS entry, separated by commas, adds to the hosts of the four configured bases.
    QStringList hosts = LeIni(kSecaoWeb, QStringLiteral("HOSTS")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& base : {UrlBaseWeb, UrlBaseWebAlternativa, ServidorWebFabricante(), ServidorWebNFe()})
        hosts << QUrl(base).host();
    const QString host = endereco.host();
    for (const QString& permitido : hosts) {
        // Blank entries are skipped because an unset base has an empty host, which would otherwise
        // match an address that has none.
        if (!permitido.trimmed().isEmpty() && host.compare(permitido.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// --- Sessions ------------------------------------------------------------------------------------

QString EmiteCredencialWeb(int grupo, const QString& usuario, const QString& senha)
{
    // A failure is logged and leaves both copies of the credential empty, so the caller gets an
    // empty text rather than an exception.
    try {
        credencialWebDaExecucao =
            ConsultaValor(QStringLiteral("select dbo.stored_emite_credencial_web(:grupo, :usuario, :senha)"),
                          {grupo, usuario, senha})
                .toString();
    } catch (const std::exception& erro) {
        qWarning("Credencial web não emitida: %s", erro.what());
        credencialWebDaExecucao.clear();
    }
    CredencialWeb = credencialWebDaExecucao;
    return credencialWebDaExecucao;
}

void RevogaCredencialWeb()
{
    // Without a credential or a database module there is nothing to revoke, but the copies in
    // memory are still cleared below.
    if (!CredencialWeb.isEmpty() && FDMDataBase) {
        try {
            ExecutaSql(QStringLiteral("select dbo.stored_revoga_credencial_web(:credencial)"), {CredencialWeb});
        } catch (const std::exception& erro) {
            qWarning("Credencial web não revogada: %s", erro.what());
        }
    }
    // Reached even when the database refused the revocation, so this run stops using the
    // credential either way.
    credencialWebDaExecucao.clear();
    CredencialWeb.clear();
}

// Proposes a random id of 20 digits to the session procedure and returns the id the procedure
// answers with. It makes at most three calls while no id has been accepted; an exception ends the
// attempts at once. An empty result means there is no session, and callers must allow for it.
QString CriaSessaoWeb(const QString& usuario, const QString& credencial)
{
    if (!FDMDataBase)
        return {};
    QString id;
    for (int i = 0; i < 20; ++i)
        id += QChar(u'0' + QRandomGenerator::global()->bounded(9));
    try {
        korv::db::StoredProc stored(FDMDataBase->ADODatabase, QStringLiteral("STORED_INTERNET_SESSION"));
        auto tenta = [&]() {
            stored.close();
            stored.parameters().byName(QStringLiteral("@user")).value = usuario.trimmed().toUpper();
            stored.parameters().byName(QStringLiteral("@pass")).value = credencial.trimmed();
            stored.parameters().byName(QStringLiteral("@id")).value = id;
            // Cleared before each call, so an "S" cannot be left over from an earlier value.
            stored.parameters().byName(QStringLiteral("@retorna_ok")).value = QString();
            stored.execute();
            // Overwrites the proposal: the id to use is the one returned, and a further attempt
            // sends that value.
            id = stored.parameters().byName(QStringLiteral("@retorna_id")).value.toString();
            return stored.parameters().byName(QStringLiteral("@retorna_ok")).value.toString() ==
                   QLatin1String("S");
        };
        QString resultado;
        if (tenta())
            resultado = id;
        else if (tenta())
            resultado = id;
        if (resultado.isEmpty() && tenta())
            resultado = id;
        return resultado;
    } catch (const std::exception& erro) {
        qWarning("Sessão web não criada: %s", erro.what());
        return {};
    }
}

QString SessaoWebUsuario()
{
    // Opens a new session on each call, so a caller that needs the same id twice must keep it.
    // Depends on EmiteCredencialWeb having filled CredencialWeb.
    return CriaSessaoWeb(UsuarioLogadoCurto, CredencialWeb);
}

void ExportaSessaoVevWeb(const QString& sessao)
{
    try {
        ExecutaSql(QStringLiteral("select dbo.stored_exporta_sessao_ibmweb(:session)"), {sessao});
    } catch (const std::exception&) {
        // The sister firm's side is optional: its absence must not stop the screen.
    }
}

// --- Pages ---------------------------------------------------------------------------------------

std::function<void(const QString& url)>& AbridorPaginasWeb()
{
    // Handed out by reference: assigning another function changes how pages and finished reports
    // are opened in the whole program. It must not be left empty, since calling an empty
    // std::function throws.
    static std::function<void(const QString&)> abridor = [](const QString& url) { ExecutaArquivo(url); };
    return abridor;
}

void AbrePaginaWeb(const QString& caption, const QString& url)
{
    Q_UNUSED(caption)
    AbridorPaginasWeb()(url);
}

void AbrePaginaWebJanela(const QString& caption, const QString& titulo, const QString& url)
{
    Q_UNUSED(titulo)
    AbrePaginaWeb(caption, url);
}

void AbrePaginaSessao(const QString& caption, const QString& caminho)
{
    // The session id is appended directly, so caminho has to end where the value belongs, for
    // example in "?session=".
    AbrePaginaWeb(caption, UrlBaseWeb + caminho + SessaoWebUsuario());
}

void AbreCheckList(const QString& cnpjcpf)
{
    // Checked first, so that no session is opened for a request that will not be made.
    if (cnpjcpf.trimmed().isEmpty()) {
        MensagemSistema(nullptr, QStringLiteral("Informe o CNPJ do Pagador!"), MB_ICONINFORMATION);
        return;
    }
    // The id may come with its mask, so it is encoded: its "/" becomes "%2F".
    AbrePaginaWebJanela(QString(), QString(),
                        UrlBaseWeb + QStringLiteral("wcl/?cnpjcpf=") + CodificaUrl(cnpjcpf.trimmed()) +
                            QStringLiteral("&session=") + SessaoWebUsuario());
}

void AbreSintegra()
{
    AbrePaginaWeb(QStringLiteral("Consulta Inscrição Estadual"),
                  LeIni(kSecaoWeb, QStringLiteral("SINTEGRA"), QStringLiteral("http://www.sintegra.gov.br/")));
}

// --- Transfers -----------------------------------------------------------------------------------

bool BaixaArquivoProgresso(const QString& url, const QStringList* linhas, const QString& arquivo, QString* erro)
{
    korv::net::OpcoesTransferencia opcoes;
    opcoes.proxySistema = ModoProxy;
    // The pointer chooses the method: null sends a GET, and a list, even an empty one, sends a
    // POST form.
    if (linhas) {
        opcoes.post = true;
        opcoes.corpo = korv::net::CorpoFormulario(*linhas);
    }
    // Through the system's proxy a GET shows no bar, as the download service it replaces did not.
    return transfere(url, opcoes, arquivo, erro, !(ModoProxy && !linhas));
}

bool BaixaArquivoHTTP(const QString& url, const QString& arquivo, const QStringList* linhas, QString* erro)
{
    return BaixaArquivoProgresso(url, linhas, arquivo, erro);
}

// The plain GET form; BaixaArquivoHTTP, which differs only in letter case, also takes form lines.
bool BaixaArquivoHttp(const QString& url, const QString& arquivo, QString* erro)
{
    return BaixaArquivoProgresso(url, nullptr, arquivo, erro);
}

// Tries the address and, if that fails, the same path on the other web base. An address under
// neither base gets one attempt. Exceptions become false with their text in erro.
bool BaixaArquivo(const QString& url, const QString& arquivo, QString* erro)
{
    try {
        // Kept apart so that erro stays untouched when the second attempt succeeds; when both
        // fail, the caller gets the second error.
        QString primeiroErro;
        if (BaixaArquivoHttp(url, arquivo, &primeiroErro))
            return true;
        const QString outra = enderecoNaOutraBase(url);
        if (outra.isEmpty()) {
            if (erro)
                *erro = primeiroErro;
            return false;
        }
        return BaixaArquivoHttp(outra, arquivo, erro);
    } catch (const std::exception& e) {
        if (erro)
            *erro = QString::fromUtf8(e.what());
        return false;
    }
}

// Returns the answer as trimmed text, by way of a temporary folder that is removed on return. An
// empty result can be a failure or a blank answer; erro is filled when the download failed.
QString PedeWeb(const QString& url, QString* erro)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("resposta"));
    if (!BaixaArquivo(url, arquivo, erro))
        return {};
    QFile resposta(arquivo);
    return resposta.open(QIODevice::ReadOnly) ? QString::fromUtf8(resposta.readAll()).trimmed() : QString();
}

bool BaixaRelatorio(const QString& relatorio)
{
    const QFileInfo info(relatorio);
    const QString base = info.completeBaseName();
    // A report built into the program's resources needs no file on disk.
    if (QFile::exists(QStringLiteral(":/reports/%1.json").arg(base)))
        return true;
    const QString pacote = base + QStringLiteral(".zip");
    const QString endereco = UrlBaseWeb + PastaRelatoriosWeb + pacote;
    if (ModoDebug)
        MensagemSistema(nullptr, EnderecoSemSessao(endereco), MB_ICONINFORMATION);
    const QString arquivoPacote = CaminhoPastaSistema(pacote);
    // A report already present is not downloaded, though a package lying in the system folder is
    // still unpacked over it below.
    bool presente = QFile::exists(relatorio);
    if (!presente)
        presente = BaixaArquivo(endereco, arquivoPacote);
    if (presente && QFile::exists(arquivoPacote)) {
        // Only the files named like the report leave the package: nothing else it carries can
        // replace a file of the working folder.
        QTemporaryDir temporaria(CaminhoPastaSistema(QStringLiteral("pacoteXXXXXX")));
        const korv::office::ResultadoZip aberto = korv::office::DescompactaPasta(arquivoPacote, temporaria.path());
        if (aberto.ok) {
            for (const QFileInfo& arquivo : QDir(temporaria.path()).entryInfoList(QDir::Files)) {
                // The name without its last extension is compared ignoring case, so for "nota.rpt"
                // both "Nota.rpt" and "NOTA.ini" are taken. Subfolders of the package are not
                // looked into.
                if (arquivo.completeBaseName().compare(base, Qt::CaseInsensitive) != 0)
                    continue;
                const QString destino = CaminhoPastaSistema(arquivo.fileName());
                // QFile::rename does not overwrite, so the old copy has to go first.
                QFile::remove(destino);
                QFile::rename(arquivo.absoluteFilePath(), destino);
            }
        }
        // The files on disk decide, not the unzip result: the report may be at the path asked for
        // or under the same name in the system folder.
        presente = QFile::exists(relatorio) || QFile::exists(CaminhoPastaSistema(info.fileName()));
    }
    if (!presente)
        MensagemSistema(nullptr,
                        QStringLiteral("Nada foi impresso!\rVerifique sua conexão com a Internet."),
                        MB_ICONERROR);
    return presente;
}

// --- Spreadsheet report requests -----------------------------------------------------------------

namespace {

// A report request under a fresh session: the lines stored under it (only the session is posted)
// or posted with it.
QString pedidoRelatorio(const QStringList& linhas, const QString& prefixo, bool guardado)
{
    CursorEspera espera;
    const QString sessao = SessaoWebUsuario();
    const QString arquivo = arquivoRelatorioGeral(prefixo);
    QString erro;
    bool ok = false;
    if (sessao.isEmpty()) {
        erro = QStringLiteral("A sessão web não pôde ser aberta.");
    } else {
        QStringList pedido;
        if (guardado) {
            // The lines must be stored before the request goes out, because the request then
            // carries only the session they are found by.
            gravaFormularioSessao(sessao, linhas);
            pedido = QStringList{QStringLiteral("session=") + sessao, QStringLiteral("html_geral=1")};
        } else {
            pedido = linhas + QStringList{QStringLiteral("session=") + sessao};
        }
        ok = BaixaArquivoHTTP(enderecoRelatorioGeral(), arquivo, &pedido, &erro);
    }
    return concluiPedidoRelatorio(ok, arquivo, erro);
}

}  // namespace

QString PedidoRelatorioWeb(const QStringList& linhas, const QString& prefixo)
{
    return pedidoRelatorio(linhas, prefixo, true);
}

QString PedidoRelatorioWebPostado(const QStringList& linhas, const QString& prefixo)
{
    return pedidoRelatorio(linhas, prefixo, false);
}

QString PedidoRelatorioWebLinhas(const QStringList& linhas, const QString& prefixo, bool progresso, bool silencioso)
{
    // Posts the lines just as given: no session is opened or added here, so the caller includes
    // one if the report needs it. silencioso hides only failures; a finished report is still
    // opened.
    CursorEspera espera;
    const QString arquivo = arquivoRelatorioGeral(prefixo);
    QString erro;
    const bool ok = progresso ? BaixaArquivoProgresso(enderecoRelatorioGeral(), &linhas, arquivo, &erro)
                              : BaixaArquivoHTTP(enderecoRelatorioGeral(), arquivo, &linhas, &erro);
    if (!ok && silencioso)
        return {};
    return concluiPedidoRelatorio(ok, arquivo, erro);
}

void GuardaLinhasSessao(const QString& sessao, const QStringList& linhas)
{
    gravaFormularioSessao(sessao, linhas);
}

QString ArquivoRelatorioGeral(const QString& prefixo, const QString& extensao)
{
    // Debug mode overrides the extension asked for, so the answer opens as text.
    return CaminhoPastaSistema(prefixo + carimboTempo() + QLatin1Char('.') + (ModoDebug ? QStringLiteral("txt") : extensao));
}

bool BaixaRelatorioSessao(const QString& sessao, const QStringList& linhas, const QString& arquivo, QString* erro)
{
    // Stored first in both branches, since the GET and the POST alike send only the session.
    // Errors from the database reach the caller as exceptions.
    gravaFormularioSessao(sessao, linhas);
    QString endereco = enderecoRelatorioGeral();
    if (ModoProxy) {
        // Assumes the address has no query of its own yet, which also holds as a rule for the
        // DEBUG entry.
        endereco += QStringLiteral("?session=") + CodificaUrl(sessao) + QStringLiteral("&html_geral=1");
        return BaixaArquivoHTTP(endereco, arquivo, nullptr, erro);
    }
    const QStringList pedido{QStringLiteral("session=") + sessao, QStringLiteral("html_geral=1")};
    return BaixaArquivoHTTP(endereco, arquivo, &pedido, erro);
}

bool PedidoRelatorioSessao(const QString& sessao, const QStringList& linhas, const QString& arquivo)
{
    QString erro;
    const bool ok = BaixaRelatorioSessao(sessao, linhas, arquivo, &erro);
    // The file path is never empty after a success, so an empty text can only mean failure.
    return !concluiPedidoRelatorio(ok, arquivo, erro).isEmpty();
}

void GeraPlanilhaReimportacaoEDI(const QString& sessao)
{
    // The "@sessao" line carries the caller's value as a report parameter; the web session of the
    // request is a separate one, opened by PedidoRelatorioWeb.
    PedidoRelatorioWeb({QStringLiteral("@sessao=") + sessao,
                        QStringLiteral("head=Reimportação de arquivo de EDI"), QStringLiteral("idrelatorio=689")});
}

// --- Pick-up order -------------------------------------------------------------------------------

bool ImprimeColeta(const QString& status, int grupo, int numeroColeta, bool visualiza)
{
    if (status == QLatin1String("C")) {
        MensagemSistema(nullptr, QStringLiteral("Não é permitida a impressão de Coletas Canceladas!"), MB_ICONERROR);
        return false;
    }
    // The arg() calls bind only to the last piece of text, so the session id is not searched for
    // markers. The encoded user name goes in last because it may hold sequences such as "%26",
    // which a later arg() could take for a marker.
    const QString url = ServidorWebFabricante() +
                        QStringLiteral("zoveveva/?filetype=PDF&rpt=R_ORDEM_NOVO&session=") + SessaoWebUsuario() +
                        QStringLiteral("&orientation=orPortrait&ParamFields0=%1&ParamFields1=%2&ParamFields2=%3")
                            .arg(grupo)
                            .arg(numeroColeta)
                            .arg(CodificaUrl(UsuarioLogadoCurto));
    const QString arquivo = CaminhoPastaSistema(QStringLiteral("COL") + carimboTempo() + QStringLiteral(".pdf"));
    QString erro;
    // The second attempt inside BaixaArquivo applies only when this server's address begins with
    // one of the two web bases.
    if (!BaixaArquivo(url, arquivo, &erro)) {
        MensagemSistema(nullptr, QStringLiteral("Não foi possível obter a Ordem de Coleta.\r") + erro, MB_ICONERROR);
        return false;
    }
    // Printing returns whether it worked; viewing returns true once the viewer has been called.
    if (!visualiza) {
        if (ImprimeDocumento(arquivo, 1))
            return true;
        MensagemSistema(nullptr, QStringLiteral("Não foi possível imprimir a Ordem de Coleta %1.").arg(numeroColeta),
                        MB_ICONERROR);
        return false;
    }
    VisualizaDocumento(arquivo);
    return true;
}

// --- Upload --------------------------------------------------------------------------------------

QString EnviaArquivoWeb(const QString& url, const QString& caminho)
{
    // The upload page, as every page of the web application, takes the user's session.
    QString endereco = url;
    // An address that already names a session keeps it; otherwise a new one is added with "&" or
    // "?", depending on whether a query has begun.
    if (!QUrlQuery(QUrl(url)).hasQueryItem(QStringLiteral("session")))
        endereco += (url.contains(QLatin1Char('?')) ? QStringLiteral("&session=") : QStringLiteral("?session=")) +
                    SessaoWebUsuario();
    korv::net::CorpoMultipart corpo;
    corpo.campo("__act",
                "__id.32.PageProducerPage2.Adapter.UpLoad__sp.17.PageProducerPage2__fp.17.PageProducerPage2");
    corpo.parteArquivoDoDisco("AdapterFileField", caminho, "application/msword");
    korv::net::OpcoesTransferencia opcoes;
    opcoes.post = true;
    // The multipart type names the boundary that separates the parts, so type and body must come
    // from the same corpo.
    opcoes.tipoConteudo = corpo.tipoConteudo();
    opcoes.corpo = corpo.fecha();
    opcoes.proxySistema = ModoProxy;
    QTemporaryDir pasta;
    const QString resposta = pasta.filePath(QStringLiteral("resposta"));
    QString erro;
    // Fails by exception, unlike the downloads, because the return value is the page's answer.
    if (!transfere(endereco, opcoes, resposta, &erro, true))
        throw std::runtime_error(erro.toStdString());
    // Read before returning, as the temporary folder and the answer in it are removed when pasta
    // goes out of scope.
    return LeArquivoTexto(resposta);
}
