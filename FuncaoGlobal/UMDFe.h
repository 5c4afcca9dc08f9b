#pragma once

// The MDF-e requests to the web application, shared by the manifest and the AWB screens: the
// MDF-e page of the maker's main web address, the answers' markers, the waits between the
// requests of an issue and the folder of the DAMDFE files.

#include <QString>
#include <functional>
#include <optional>

// "korvctrl/mdfe/mdfe.aspx" of the maker's main web address with a new web session of the logged
// user and the query given ("&grpRol=1&nrRol=2", "&ca=<key>" ...).
QString EnderecoMdfe(const QString& consulta);
// The text the web application answers a GET of the address; empty when nothing came back.
// Tests put the stand-in's answers here.
std::function<QString(const QString& url)>& BuscaMdfe();
// Waits the milliseconds given with the windows painted (tests count the waits here).
std::function<void(int milissegundos)>& EsperaMdfe();

// An issue's answer for the query that follows the session (each request with a session of its
// own): the first one when authorised; otherwise 3 s, the page again, 1 s, the page a third time,
// whose answer is the one examined.
QString PedidoEmissaoMdfe(const QString& consulta);
// Whether an answer is an authorised MDF-e ("<cStat>100</cStat>").
bool MdfeAutorizado(const QString& resposta);
// The 44 characters after "<chMDFe>"; empty without that marker.
QString ChaveMdfeResposta(const QString& resposta);
// The 44 characters after the first `Id="MDFe`; empty without it.
QString ChaveMdfeId(const QString& resposta);

// The folder of the MDF-e files (the DAMDFE of a key is <key>.pdf there), made when missing.
QString PastaMDFe();
// The DAMDFE's logo, "logoKorvMDFe.jpg" of the MDF-e folder, fetched from the maker's web server
// when missing (nothing is said when it cannot be had: the DAMDFE goes without it).
void BaixaLogoMdfe();

// Writes the DAMDFE of an authorised answer as <key>.pdf of the MDF-e folder (the key after
// "<chMDFe>", else the document's Id) and answers the file; empty when it could not be made.
QString GravaDamdfeMdfe(const QString& xml);

// The DAMDFE of a known key ("Visualizar MDF-e"): the logo fetched when missing, the key's XML
// asked of the web application and its DAMDFE written. Nullopt when the answer is not an
// authorised MDF-e (nothing to say); an empty file name when the DAMDFE could not be written.
std::optional<QString> DamdfeDaChave(const QString& chave);

// The DAMDFE the web application renders for a key (the print path of an AWB's MDF-e), with a
// new web session of the logged user.
QString EnderecoDamdfe(const QString& chave);
// Fetches the web application's DAMDFE of the key, keeps it as <key>.pdf of the MDF-e folder and
// prints it once. Any failure (network, an empty answer, the file, the print service) says "Não
// foi possível imprimir o DAMDFe!" with the reason (to `avisa` when given, else in a message box);
// an empty answer writes no file.
bool ImprimeDamdfeWeb(const QString& chave, const std::function<void(const QString& erro)>& avisa = {});
