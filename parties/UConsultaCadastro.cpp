/*
 * Builds the address of a public lookup page from a workstation setting and hands it to the
 * desktop's browser.
 */
#include "parties/UConsultaCadastro.h"

#include <QDesktopServices>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"

namespace {

const QString kSecao = QStringLiteral("CAMINHOS");

bool abre(const QUrl& endereco)
{
    // Only web pages: a setting cannot make this open a file or run a handler of another kind.
    const QString esquema = endereco.scheme().toLower();
    return endereco.isValid() && (esquema == QLatin1String("http") || esquema == QLatin1String("https")) &&
           QDesktopServices::openUrl(endereco);
}

}  // namespace

QUrl EnderecoConsulta(const QString& chave, const QString& padrao, const QString& uf, const QString& documento)
{
    QString endereco = LeIni(kSecao, chave, padrao).trimmed();
    // A key that is present but blank also falls back to the default.
    if (endereco.isEmpty())
        endereco = padrao;
    // Encoding keeps a value from altering the address: "12/34" becomes "12%2F34" and adds no path
    // segment.
    endereco.replace(QStringLiteral("{UF}"), QString::fromLatin1(QUrl::toPercentEncoding(uf.trimmed())));
    endereco.replace(QStringLiteral("{DOCUMENTO}"), QString::fromLatin1(QUrl::toPercentEncoding(documento.trimmed())));
    // Strict parsing makes a malformed address an invalid QUrl, which abre refuses.
    return QUrl(endereco, QUrl::StrictMode);
}

bool AbreSintegra(const QString& uf, const QString& documento)
{
    return abre(EnderecoConsulta(QStringLiteral("ConsultaInscricaoEstadual"), QStringLiteral("http://www.sintegra.gov.br/"),
                                 uf, documento));
}
