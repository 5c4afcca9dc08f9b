#pragma once

// The program's side of the web application: web sessions of the logged user, pages opened in
// the user's browser, file downloads with their fallback to the second web server, report
// packages, the spreadsheet report requests, the pick-up order print and the multipart upload.
//
// Transfers run on a worker thread while the windows stay responsive; each shows its own
// progress bar on the main window's status bar. A transfer stops when it cannot connect in 20 s
// or moves no byte for 60 s. The answer goes to a file that is kept only when it is not empty.
//
// Settings (Korvelta.ini, section "WEB"): "SERVIDOR" the maker's web server of the fixed
// addresses (pick-up order, DACTE, procedures page; default: the start-up web base),
// "SERVIDOR_NFE" the sister firm's web server of the DANFE (default: the same), "DEBUG" the page
// that answers report requests in debug mode, "HOSTS" further hosts the embedded browser may
// open (comma-separated), "PESO_SENHA" the weight offset of CodificaSenha (default 3, shared with
// the web application).

#include <QString>
#include <QStringList>
#include <functional>

// --- Texts -----------------------------------------------------------------------------------
// Numeric digest of a password: the sum of each character's code times (its position from 1
// plus the shared offset), in decimal; "0" for an empty text. Throws std::overflow_error when
// the sum leaves 64 bits.
QString CodificaSenha(const QString& texto);
// URL-encoding of a query value: UTF-8 bytes; letters, digits and - _ . ! ~ * ' ( ) are kept, a
// blank becomes "+", everything else "%" and two upper-case hexadecimal digits.
QString CodificaUrl(const QString& texto);
bool CaractereUrlLivre(char c);
// The address with the value of its "session" key blanked (what debug mode shows).
QString EnderecoSemSessao(const QString& url);

// --- Settings of the web side ----------------------------------------------------------------
QString ServidorWebFabricante();  // ends in "/"
QString ServidorWebNFe();         // ends in "/"
// Whether the address is on one of the configured web hosts (the two web bases, the maker's and
// the sister firm's servers and the "HOSTS" setting).
bool EnderecoWebConfigurado(const QString& url);

// --- Sessions --------------------------------------------------------------------------------
// Trades the password typed at login for the web credential of this run (kept in memory; the
// database keeps only its hash). Empty when the password is not accepted or on any error.
QString EmiteCredencialWeb(int grupo, const QString& usuario, const QString& senha);
// Revokes the credential of this run in the database and forgets it (change of operator, exit).
void RevogaCredencialWeb();
// Registers a web session for the user with the credential and answers its id (empty when none
// could be had): up to three tries of STORED_INTERNET_SESSION, never an exception.
QString CriaSessaoWeb(const QString& usuario, const QString& credencial);
// A fresh session of the logged user.
QString SessaoWebUsuario();
// Hands the session to the sister firm's web side; every error is ignored.
void ExportaSessaoVevWeb(const QString& sessao);

// --- Pages -----------------------------------------------------------------------------------
// Opens the address in the user's default browser. Caption, title and window hints of the
// callers are not used on this desktop.
void AbrePaginaWeb(const QString& caption, const QString& url);
void AbrePaginaWebJanela(const QString& caption, const QString& titulo, const QString& url);
// The page under the web base with a fresh session of the logged user appended.
void AbrePaginaSessao(const QString& caption, const QString& caminho);
// The check list of a payer ("Informe o CNPJ do Pagador!" without one).
void AbreCheckList(const QString& cnpjcpf);
// The public state-registration lookup site (Korvelta.ini "WEB"/"SINTEGRA").
void AbreSintegra();
// How pages and received reports reach the desktop: its opener (tests watch what is opened).
std::function<void(const QString& url)>& AbridorPaginasWeb();

// --- Transfers -------------------------------------------------------------------------------
// GET of the address into the file, or POST of the lines ("name=value") when given. True when a
// non-empty answer was written; otherwise false and, when `erro` is given, why.
bool BaixaArquivoProgresso(const QString& url, const QStringList* linhas, const QString& arquivo,
                           QString* erro = nullptr);
bool BaixaArquivoHTTP(const QString& url, const QString& arquivo, const QStringList* linhas = nullptr,
                      QString* erro = nullptr);
// One GET attempt into the file.
bool BaixaArquivoHttp(const QString& url, const QString& arquivo, QString* erro = nullptr);
// The shared download: one attempt, then one more on the other web base (the primary for an
// address on the secondary and the reverse). Never throws.
bool BaixaArquivo(const QString& url, const QString& arquivo, QString* erro = nullptr);
// One GET whose answer text (UTF-8, trimmed) is read back; empty with `erro` set when it failed.
QString PedeWeb(const QString& url, QString* erro = nullptr);
// Makes sure the report file is present in the working folder. A report defined in the
// program's own resources (resources/reports) needs nothing; otherwise its package is fetched
// when missing and only the files named like the report are unpacked from it. "Nada foi
// impresso!" when it cannot be had.
bool BaixaRelatorio(const QString& relatorio);

// --- Spreadsheet report requests -------------------------------------------------------------
// The request of a catalogued report: the lines (parameters and "idrelatorio=", "head=") are
// stored under a fresh session in FORM_HTML_GERAL and the session is posted to the report
// service; the zip received (named `prefixo` + time stamp) is opened. "Ocorreu um erro!" with
// the reason when nothing came back. Answers the file, empty on failure.
QString PedidoRelatorioWeb(const QStringList& linhas, const QString& prefixo = QStringLiteral("relGeral"));
// The same request with the lines posted in the body (the session line added here).
QString PedidoRelatorioWebPostado(const QStringList& linhas, const QString& prefixo = QStringLiteral("relGeral"));
// The lines as given, their own "session=" line included, posted to the report service; the zip
// received (named `prefixo` + time stamp) is opened and its name answered. With `progresso` the
// main window's progress bar follows the transfer. When nothing came back: "Ocorreu um erro!",
// unless `silencioso`; empty.
QString PedidoRelatorioWebLinhas(const QStringList& linhas, const QString& prefixo, bool progresso, bool silencioso = false);
// The request of a screen that keeps its own web session: the lines are stored under it and the
// session posted (fetched, with the proxy switch); the answer goes to `arquivo`, which is opened.
// "Ocorreu um erro!" with the reason when nothing came back.
bool PedidoRelatorioSessao(const QString& sessao, const QStringList& linhas, const QString& arquivo);
// The same request without opening the answer nor telling the user: true when a file came, else
// false with the reason in `erro`.
bool BaixaRelatorioSessao(const QString& sessao, const QStringList& linhas, const QString& arquivo, QString* erro = nullptr);
// Stores the lines ("name=value") under the web session, where the report service reads a
// request that its address does not carry; only a session of the logged user takes them.
void GuardaLinhasSessao(const QString& sessao, const QStringList& linhas);
// A result file of a report request in the working folder: the prefix, a time stamp
// "yyyymmddhhmmsszzz", "." and the extension ("txt" in debug mode).
QString ArquivoRelatorioGeral(const QString& prefixo, const QString& extensao);
// The spreadsheet of an EDI re-import whose comparison rows the import kept under this web session
// (dbo.guarda_reimportacao_edi).
void GeraPlanilhaReimportacaoEDI(const QString& sessao);

// --- Pick-up order ---------------------------------------------------------------------------
// Prints (or shows) the pick-up order rendered by the web report service. A cancelled order
// ("C") is refused with its message and never fetched; a form that could not be fetched or
// printed is told. True only when the form was shown or handed to the printer.
bool ImprimeColeta(const QString& status, int grupo, int numeroColeta, bool visualiza);

// --- Upload ----------------------------------------------------------------------------------
// Posts one file to the upload page in the shape it expects, with a fresh web session of the
// user unless the address brings one, and returns its answer. Throws
// std::runtime_error when the file cannot be read or the post fails.
QString EnviaArquivoWeb(const QString& url, const QString& caminho);
