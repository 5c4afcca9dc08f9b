/*
 * Archives one pouch: a database function lists its documents, and each row goes through the same
 * archive object the screen uses, first preset, then checked, then saved. Failures before the loop
 * return a result with executado still false. Once the loop starts, a refused or failing save
 * costs only its own document, and the result carries the count saved and the error texts.
 */
#include "archive/UArquivoMalote.h"

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UMensagem.h"
#include "archive/UArquivoDocumentos.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

const QStringList kTiposPesquisaArquivoMalote = {QStringLiteral("Lacre")};

namespace {

// Batch mode and the pouch item are the pass's own: whatever way it ends, the archive screen is
// left as it was.
class LoteMalote {
public:
    explicit LoteMalote(TArquivoDocumentos& arquivo) : m_arquivo(arquivo) { m_arquivo.lote = true; }
    ~LoteMalote()
    {
        m_arquivo.lote = false;
        m_arquivo.itemMalote.reset();
    }
    // A copy's destructor would switch batch mode off while the pass is still running.
    LoteMalote(const LoteMalote&) = delete;
    LoteMalote& operator=(const LoteMalote&) = delete;

private:
    TArquivoDocumentos& m_arquivo;
};

}  // namespace

TArquivoMalote::TArquivoMalote(korv::db::Connection& conexao, TArquivoDocumentos& arquivo)
    : m_conexao(conexao), m_arquivo(arquivo)
{
}

TArquivoMalote::Resultado TArquivoMalote::Arquiva(int tipo, const QString& numero, const QString& origem, int caixa,
                                                  int saco, const QString& usuario)
{
    Resultado resultado;
    const QString lacre = numero.trimmed().toUpper();
    const QString sigla = origem.trimmed().toUpper();
    // Only a seal (kind 0) has its status tested: anything but "E" hands the normalized seal to
    // the protocol screen, if one is connected, and ends before any document is read.
    if (tipo == 0) {
        const QString status =
            m_conexao.queryValue(QStringLiteral("select dbo.status_lacre(:serie, :sig)"), {lacre, sigla}).toString();
        if (status != QLatin1String("E")) {
            if (AbreProtocolo)
                AbreProtocolo(lacre);
            return resultado;
        }
    }
    QueryPtr documentos = ExecutaSqlConexao(
        &m_conexao, QStringLiteral("select * from dbo.stored_pesquisa_malote_protocolo(cast(:tp as smallint), :nr, :sig)"),
        {tipo, lacre, sigla}, ABRE_CONSULTA, false);
    // A refusal by the database function arrives as text in retmsg of the first row, not as an
    // exception.
    if (!documentos->eof() && !documentos->fieldByName(QStringLiteral("retmsg")).asString().isEmpty()) {
        MensagemSistema(nullptr, documentos->fieldByName(QStringLiteral("retmsg")).asString(), MB_ICONERROR);
        return resultado;
    }
    if (caixa == 0 || saco == 0) {
        MensagemSistema(nullptr, QStringLiteral("Informe a caixa e o saco!"), MB_ICONERROR);
        return resultado;
    }
    // Must exist before IniciaDocumento, which waives its full-bag refusal only in batch mode.
    // Being a local, it also restores the archive object when ValidaDocumento throws.
    LoteMalote lote(m_arquivo);
    resultado.executado = true;
    for (; !documentos->eof(); documentos->next()) {
        TDocumentoArquivo doc;
        m_arquivo.IniciaDocumento(caixa, saco, usuario, doc);
        // The row's values replace the presets just filled in, and must be set before the check,
        // which reads them.
        doc.tipo = documentos->fieldByName(QStringLiteral("tipo_docto")).asString();
        doc.empresa = documentos->fieldByName(QStringLiteral("sig_doc")).asString();
        doc.numero = documentos->fieldByName(QStringLiteral("numero_doc")).asString();
        // An error of the check itself ends the pass; the refusals only skip the document.
        m_arquivo.ValidaDocumento(doc, caixa);
        // The check empties the number of a document already archived; it is skipped without
        // counting as saved or as an error.
        if (doc.numero.isEmpty())
            continue;
        m_arquivo.itemMalote = TArquivoDocumentos::ItemMalote{documentos->fieldByName(QStringLiteral("sig_origem")).asString(),
                                                              documentos->fieldByName(QStringLiteral("sequencia")).asInteger(),
                                                              documentos->fieldByName(QStringLiteral("item")).asInteger()};
        // Of 5 documents with one already archived, one refused and one throwing, arquivados ends
        // at 2 and erros holds 1 entry, since a refusal has already shown its own message.
        try {
            if (m_arquivo.Grava(doc, caixa, saco))
                ++resultado.arquivados;
        } catch (const std::exception& erro) {
            resultado.erros << QStringLiteral("%1 %2: %3").arg(doc.empresa, doc.numero, QString::fromUtf8(erro.what()));
        }
    }
    if (!resultado.erros.isEmpty())
        MensagemSistema(nullptr,
                        QString::fromUtf8("Documentos não arquivados:\r") + resultado.erros.join(QLatin1Char('\r')),
                        MB_ICONERROR);
    MensagemSistema(nullptr, QString::fromUtf8("Importação concluída!"), MB_ICONINFORMATION);
    return resultado;
}
