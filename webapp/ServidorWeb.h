#pragma once

// A stand-in of the maker's web application, for the demo and the tests: it speaks the paths,
// keys and answers the program uses, on the same database.
//
// - Pages: an address with "session=" is accepted once, when the database still knows the id
//   (dbo.stored_usa_sessao_web); the page then answers with a cookie of its own and sends the
//   browser to the same address without the session. Later requests carry the cookie, which
//   lives 30 minutes after its last use and dies with the credential that opened the session
//   (dbo.stored_sessao_web_viva). Every answer is for the session's user and company group: a
//   note, a DACTE or a report argument of another group is refused, and report rows of other
//   groups are left out.
// - Requests are answered by a fixed set of 16 workers, with at most 64 connections waiting for
//   one (any more are answered 503 at once); a client that sends nothing for 5 seconds is
//   dropped, and so is one whose request takes over 60 seconds to arrive or whose answer takes
//   over 60 seconds to be taken; no body over 32 MB is taken.
// - "korvrelgeral/": the spreadsheet report service. It runs only the catalogued report named by
//   "idrelatorio" (dbo.config_relatorio), with the request's lines of the catalogued names as
//   typed parameters, fills the catalogued workbook template and answers it zipped. A request
//   with "cmd" is refused.
// - "relgeral/perforgrupo": the group performance workbook (catalogued report 2502) of the
//   posted session, answered as the .xlsx itself.
// - "zoveveva/" and "cgiisapi/zoveveva.dll/zoveveva": report PDFs (the changes of dispatch notes
//   from the rows kept under the request's session); "korvctrl/cte/dacte.aspx" the DACTE of an issued CT-e;
//   "vxdctrl/nfe/danfe.aspx" the DANFE of an NF-e key; "wupdig/wup.cgi" the upload page (for a
//   session; a file is written new, never over another nor through a link: a name taken gets a
//   number);
//   "korvctrl/cte/cte.aspx" with "tpDocto" the access key of an ND's CTRC or CTA;
//   "korvctrl/mdfe/mdfe.aspx" a manifest's MDF-e (issue, XML of a key, closing);
//   "cgiisapi/printMDFe.dll/getDAMDFE" the DAMDFE PDF of an authorised MDF-e key (empty otherwise);
//   "SisRel45/<name>" the airlines' dispatch-minute templates (a plain file name only);
//   "relatorios/<name>.xlsx" (or one folder deep) the workbook templates the program fills itself;
//   "korvctrl/cle/cle.aspx" the CL-e of a waybill ("chvCLe=" and its key);
//   "cgiisapi/zoveveva.cgi/getdacte" prepares the DACTE of an ND ("OK" for a known session).
// - The CT-e queue (dbo.cte_job) is turned into authorised CT-e every second; a cancellation job
//   cancels the ND's authorised CT-e with its reason.
// - Any other path is a file of the files folder (report packages, manuals), when there is one.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

namespace korv::webapp {

struct ConfiguracaoServidorWeb {
    QString conexao;          // libpq connection string of the database
    QString pastaArquivos;    // files served as they are (report packages); empty: none
    QString pastaModelos;     // workbook templates of the report catalog
    QString pastaEnvios;      // where uploads are kept
    int intervaloCteMs = 1000;
    // Told of every request answered: method, path with its query, body.
    std::function<void(const std::string& metodo, const std::string& caminho, const std::string& corpo)> registro;
};

class ServidorWeb {
public:
    explicit ServidorWeb(ConfiguracaoServidorWeb configuracao);
    ~ServidorWeb();
    ServidorWeb(const ServidorWeb&) = delete;
    ServidorWeb& operator=(const ServidorWeb&) = delete;

    // Listens on the address (port 0: any free port) in a thread of its own; answers the port.
    int inicia(const QString& endereco = QStringLiteral("127.0.0.1"), int porta = 0);
    // Blocks until para() (the program's own loop).
    void escuta(const QString& endereco, int porta);
    void para();
    QString base() const;  // "http://host:port/"

    // A small valid PDF whose page shows the text.
    static QByteArray PdfSimples(const QString& texto);
    // The same page with one line of text per item, top to bottom.
    static QByteArray PdfLinhas(const QStringList& linhas);

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

}  // namespace korv::webapp
