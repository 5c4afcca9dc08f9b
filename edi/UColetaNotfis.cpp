/*
 * Imports the NFs of a NOTFIS file through a database procedure, keeps the rows it answers open,
 * and registers a pickup from them and the form's data. Importing a file and reopening an earlier
 * import share one routine, which fills the result and its EDI id; the checks, the document list
 * and the registration then read that state. Registration first validates the form, then calls one
 * stored procedure, and on success clears the result and the id, so the next pickup starts without
 * an import. Refusals written for the user travel as TRecusaColetaNotfis, and other errors go up
 * as they are.
 */
#include "edi/UColetaNotfis.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "edi/UComposicaoNotfis.h"
#include "edi/UListasNotfis.h"
#include "edi/ULeitorNotfis.h"
#include "pickups/modelo/UColeta.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

namespace {

// One statement serves both uses: a new file goes with id 0 and its notes, a reopening with its
// id, an empty file name and null notes.
const QString kSqlImportacao = QStringLiteral(
    "select * from dbo.stored_importa_arquivo_notfis_coleta(:id_edi, :usuario, :ds_arquivo, :notas::jsonb)");

const QString kCamposVermelhos = QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.");

bool vazio(const QString& texto)
{
    return texto.trimmed().isEmpty();
}

bool algumVazio(std::initializer_list<QString> textos)
{
    for (const QString& texto : textos)
        if (vazio(texto))
            return true;
    return false;
}

// Blank fields go to the database as null, not as an empty text; others go trimmed.
QVariant nuloSeVazio(const QString& texto)
{
    return vazio(texto) ? QVariant() : QVariant(texto.trimmed());
}

// Reads the Brazilian form, where the point only groups thousands: "1.234,56" gives 1234.56, and
// "12.5" is read as 125. A text that is no number, the empty one included, gives null.
QVariant numero(const QString& texto)
{
    bool ok = false;
    const double valor = QString(texto).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok ? QVariant(valor) : QVariant();
}

// A NOTFIS amount in hundredths.
double centesimos(const QString& texto)
{
    // "000012345" gives 123.45; a blank or unreadable text gives 0, because toLongLong answers 0
    // when it fails.
    return texto.trimmed().toLongLong() / 100.0;
}

// The NFs of a file as the import procedure takes them: one object per NF, in file order, with the
// sender of its block and the recipient of its group.
QString notasDoArquivo(const TArquivoNotfis& arquivo, const TListasClientesNotfis& listas)
{
    QJsonArray notas;
    for (const TExpedidorNotfis& expedidor : arquivo.expedidores)
        for (const TGrupoNotfis& grupo : expedidor.grupos) {
            // The list is searched by the first eight digits of the CNPJ, which the branches of
            // one company share, so one entry covers them all.
            const bool deslocado = listas.valorDeslocado.contains(expedidor.cnpj.left(8));
            for (const TNotaFiscalNotfis& nf : grupo.notas) {
                double cubado = 0;
                // A cubed weight that cannot be worked out does not stop the import: that NF goes
                // with zero and the others follow.
                try {
                    cubado = PesoCubadoNotaFiscalNotfis(grupo, nf, deslocado);
                } catch (const EErroNotfis&) {
                    cubado = 0;
                }
                const auto& c = nf.campo;
                // A weight informed in the group's complement replaces the NF's own weight, so
                // each NF of that group carries the same figure. A volume that is not a whole
                // number goes as 0.
                notas.append(QJsonObject{{"remetente", expedidor.cnpj},
                                         {"destinatario", grupo.destinatario.cnpjCpf},
                                         {"nome_destinatario", grupo.destinatario.nome},
                                         {"nf", c[NF::Numero].trimmed()},
                                         {"serie", c[NF::Serie].trimmed()},
                                         {"conteudo", c[NF::Natureza].trimmed()},
                                         {"embalagem", c[NF::Embalagem].trimmed()},
                                         {"volume", c[NF::Volumes].trimmed().toInt()},
                                         {"peso", grupo.complemento.pesoRealInformado.value_or(centesimos(c[NF::Peso]))},
                                         {"peso_cubado", cubado},
                                         {"valor", centesimos(c[NF::Valor])}});
            }
        }
    // A file without NFs gives "[]", not an empty text, so abre still sends it as notes and not as
    // null.
    return QString::fromUtf8(QJsonDocument(notas).toJson(QJsonDocument::Compact));
}

}  // namespace

// The result dataset is tied to the import statement for the object's whole life; only its
// parameters change between calls.
TColetaNotfis::TColetaNotfis(korv::db::Connection& conexao, QString usuario, int grupo, QString sigla)
    : m_conexao(conexao), m_usuario(std::move(usuario)), m_grupo(grupo), m_sigla(std::move(sigla)),
      m_resultado(&conexao, kSqlImportacao)
{
}

// The id is cleared before the call and set again only from a returned row. If the procedure fails
// or answers no rows it stays 0, and a later Gera is not tied to the previous file.
void TColetaNotfis::abre(int idEdi, const QString& arquivo, const QString& notas)
{
    m_resultado.close();
    m_idEdi = 0;
    // The values follow the order of the placeholders in kSqlImportacao. Empty notes become null,
    // which is how a reopening differs from an import.
    m_resultado.setParamValues({idEdi, m_usuario.left(10), arquivo, notas.isEmpty() ? QVariant() : QVariant(notas)});
    m_resultado.open();
    if (!m_resultado.isEmpty())
        m_idEdi = int(m_resultado.fieldByName(QStringLiteral("ID_EDI")).asInteger());
}

void TColetaNotfis::ImportaArquivo(const QString& caminho)
{
    // The old rows are closed before the file is tried, so a failed read does not leave another
    // file's rows on view as its result.
    m_resultado.close();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo %1.").arg(caminho).toStdString());
    // The same lists serve the reading of the file and the cubed weight of its NFs, so they are
    // loaded once and passed to both.
    const TListasClientesNotfis listas = CarregaListasClientesNotfis(m_conexao);
    const TArquivoNotfis lido = LeArquivoNotfis(arquivo.readAll(), listas, TOpcoesLeituraNotfis{});
    // Id 0 asks for a new import, and the name is stored without its folder.
    abre(0, QFileInfo(caminho).fileName(), notasDoArquivo(lido, listas));
}

void TColetaNotfis::Reabre(const QString& idEdi)
{
    bool ok = false;
    const int id = idEdi.trimmed().toInt(&ok);
    // Zero must be refused here because abre uses it for a new import. The check comes before
    // abre, so a wrong id leaves the open result as it was.
    if (!ok || id <= 0)
        throw TRecusaColetaNotfis{QStringLiteral("'%1' não é um ID EDI válido.").arg(idEdi.trimmed())};
    abre(id, QString(), QString());
}

// Moves the cursor of the shared result and leaves it at the end. NF 123 of series 1 gives
// "123-1", the form that SerieDocumento takes apart again.
QStringList TColetaNotfis::DocumentosDoResultado()
{
    QStringList documentos;
    if (!m_resultado.isActive())
        return documentos;
    for (m_resultado.first(); !m_resultado.eof(); m_resultado.next())
        documentos << m_resultado.fieldByName(QStringLiteral("NF")).asString().trimmed() + QLatin1Char('-') +
                          m_resultado.fieldByName(QStringLiteral("SERIE")).asString().trimmed();
    return documentos;
}

// Reads the flag from the current row. Without a result the answer is false, and confere then asks
// for no recipient data.
bool TColetaNotfis::DestinatarioInformado()
{
    return m_resultado.isActive() && !m_resultado.isEmpty() &&
           m_resultado.fieldByName(QStringLiteral("DEST_INFORMADO")).asString() == QLatin1String("S");
}

std::optional<QStringList> TColetaNotfis::SiglasCompetencia(int codCidadeLocal, const QString& localCnpj,
                                                           const QString& remetente)
{
    // Nothing means that there is no place to search by yet; an empty list means that the search
    // ran and found no sigla.
    if (codCidadeLocal <= 0 && vazio(localCnpj))
        return std::nullopt;
    // A city code given by the caller wins; otherwise the city registered for the sender is used.
    QVariant cidade = codCidadeLocal;
    if (codCidadeLocal <= 0)
        cidade = m_conexao.queryValue(QStringLiteral("select cod_cidade from dbo.cliente where codigo_cnpj_cpf = :c"),
                                      {remetente.trimmed()});
    // The sender of the imported file goes before the one passed by the caller, which serves only
    // when no import is open.
    const QString remetenteImportado = m_resultado.isActive() && !m_resultado.isEmpty()
                                           ? m_resultado.fieldByName(QStringLiteral("COD_CNPJ_CPF_REMETENTE")).asString()
                                           : remetente.trimmed();
    korv::db::Dataset siglas(&m_conexao, QStringLiteral("select sigla from dbo.getsigcompetenciacoleta(:g, :n, :cid, :rem)"));
    siglas.setParamValues({QVariant(), QVariant(), cidade, remetenteImportado});
    QStringList lista;
    for (siglas.open(); !siglas.eof(); siglas.next())
        lista << siglas.field(0).asString().trimmed();
    return lista;
}

int TColetaNotfis::CodigoCidade(const QString& cidade, const QString& uf, const QString& cnpjPagador)
{
    korv::db::Dataset resposta(&m_conexao, QStringLiteral("select retorna, retcodigo from dbo.stored_fk_cidade('IA', :cidade, "
                                                          ":uf, 0, :pagador)"));
    resposta.setParamValues({cidade.trimmed(), uf.trimmed(), cnpjPagador.trimmed()});
    resposta.open();
    // An empty answer and "NÃO" both mean that the city was not found, told as 0. The literal is a
    // QStringLiteral because of its accented letter, which QLatin1String would read as two
    // characters.
    if (resposta.isEmpty() || resposta.fieldByName(QStringLiteral("retorna")).asString() == QStringLiteral("NÃO"))
        return 0;
    return int(resposta.fieldByName(QStringLiteral("retcodigo")).asInteger());
}

// Only the answer "NÃO" means no; any other text, an empty one included, counts as a client.
bool TColetaNotfis::LocalEhCliente(const QString& cnpj)
{
    return m_conexao.queryValue(QStringLiteral("select retorna from dbo.stored_fk_cliente_comp(:c)"), {cnpj.trimmed()})
               .toString() != QStringLiteral("NÃO");
}

// Cuts at the first dash: "123-2" gives "2", "123" gives the default "1", and "123-" gives an
// empty series.
QString TColetaNotfis::SerieDocumento(const QString& entrada)
{
    const qsizetype traco = entrada.indexOf(QLatin1Char('-'));
    return traco < 0 ? QStringLiteral("1") : entrada.mid(traco + 1);
}

// Stops at the first rule that fails, so the order of the tests decides which message the user
// sees. It only reads the form and the import's flag, and changes nothing.
void TColetaNotfis::confere(const TDadosColetaNotfis& d)
{
    // Any value but "N" is refused, so Gera sends no other value in @EMERGENCIA.
    if (d.emergencia != QLatin1String("N"))
        throw TRecusaColetaNotfis{
            QStringLiteral("O Campo Programação de Entrega é obrigatório para coletas emergenciais!!!")};
    if (vazio(d.idModal))
        throw TRecusaColetaNotfis{QStringLiteral("Informe o Tipo de Operação!")};
    // Recipient data is demanded only when the import's flag is "S". Payers "C" and "T" need name,
    // destination, volume, weight and value; "T" also needs the third party, and "F" the
    // recipient's CNPJ.
    const bool unico = DestinatarioInformado();
    if (unico && (d.pagador == QLatin1String("C") || d.pagador == QLatin1String("T"))) {
        if (algumVazio({d.destNome, d.destino, d.volume, d.peso, d.valor}))
            throw TRecusaColetaNotfis{kCamposVermelhos};
        if (d.pagador == QLatin1String("T") && vazio(d.terceiro))
            throw TRecusaColetaNotfis{
                QStringLiteral("Preenchimento obrigatório dos campo [ Terceiro CNPJ - CPF ] em vermelho.")};
    }
    if (unico && d.pagador == QLatin1String("F") &&
        algumVazio({d.destNome, d.destino, d.destCnpj, d.volume, d.peso, d.valor}))
        throw TRecusaColetaNotfis{QStringLiteral("Preenchimento obrigatório dos campos em Vermelho do destinatário.")};
    // These fields are required whoever pays and whatever the import answered.
    if (algumVazio({d.remetente, d.conteudo, d.embalagem, d.contato, d.observacao, d.avista}))
        throw TRecusaColetaNotfis{kCamposVermelhos};
    // Without its separators an untouched date mask is only blanks, which lets a missing date have
    // its own message instead of the one for an invalid date.
    if (vazio(QString(d.dataHoraColeta).remove(QLatin1Char('/')).remove(QLatin1Char(':'))))
        throw TRecusaColetaNotfis{QStringLiteral("Informe a Data/Hora para ser efetuada a Coleta!")};
    // Gera parses the same text with the same format, so the two must change together. "31/02/2024
    // 10:00" is refused here.
    if (!QDateTime::fromString(d.dataHoraColeta.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm")).isValid())
        throw TRecusaColetaNotfis{QStringLiteral("Data Invalida! ")};
}

QString TColetaNotfis::jsonDocumentos(const QStringList& entradas)
{
    // The smallest id registered for 'NF' is taken for all the lines; if there is none, each line
    // goes with a null id.
    const QVariant idDocto =
        m_conexao.queryValue(QStringLiteral("select min(id_docto) from dbo.docto_diversos where sigla_docto = 'NF'"));
    QJsonArray linhas;
    // The whole entry stays in num_docto_div and its series is repeated apart: "123-2" is sent as
    // "123-2" and "2".
    for (const QString& entrada : entradas)
        linhas.append(QJsonObject{{"id_docto", idDocto.isNull() ? QJsonValue() : QJsonValue(idDocto.toInt())},
                                  {"num_docto_div", entrada},
                                  {"num_docto_aux_4", SerieDocumento(entrada)}});
    return QString::fromUtf8(QJsonDocument(linhas).toJson(QJsonDocument::Compact));
}

TColetaNotfisGerada TColetaNotfis::Gera(const TDadosColetaNotfis& d)
{
    // Must come before the parameters are filled, since the conversions below do not report a
    // missing or malformed text.
    confere(d);
    korv::db::StoredProc stored(&m_conexao, QStringLiteral("STORED_IAE_COLETA"));
    korv::db::Params& p = stored.parameters();
    // Parameters are found by name, so the order of the lines below does not matter, but a name
    // must match the procedure's exactly.
    const auto define = [&p](const char* nome, const QVariant& valor) { p.byName(QLatin1String(nome)).value = valor; };
    define("@TIPO", QStringLiteral("I"));
    define("@COD_GRUPOEMPRESA", m_grupo);
    define("@SIGLA_GRUPOEMPRESA", m_sigla);
    define("@COD_CNPJ_CPF_REMETENTE", d.remetente.trimmed().toUpper());
    define("@PAGADOR", d.pagador);
    define("@TIPO_TABELA", QVariant());  // the procedure's default table
    define("@AVISTA", d.avista);
    define("@DATA_HORA_EMISSAO", QDateTime::currentDateTime());
    define("@DATA_HORA_PARA_COLETA", QDateTime::fromString(d.dataHoraColeta.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm")));
    define("@CONTEUDO", d.conteudo);
    define("@EMBALAGEM", d.embalagem);
    define("@CONTATO", d.contato.trimmed().toUpper());
    define("@DEST_INFORMADO", QStringLiteral("N"));
    define("@COD_CNPJ_CPF_DESTINATARIO", nuloSeVazio(d.destCnpj));
    define("@NOME_DESTINATARIO", nuloSeVazio(d.destNome));
    // The volume is sent as a whole number with its fraction cut: "2,9" goes as 2. A text that is
    // no number stays null instead of becoming 0.
    define("@VOLUME_TOTAL", numero(d.volume).isNull() ? QVariant() : QVariant(int(numero(d.volume).toDouble())));
    define("@PESO_TOTAL", numero(d.peso));
    define("@VALOR", numero(d.valor));
    define("@STATUS", QStringLiteral("L"));
    define("@OBSERVACAO", d.observacao.left(250));
    define("@OBSERVACAO_ND", nuloSeVazio(d.observacaoND.left(250)));
    define("@USUARIO", m_usuario.left(10));
    define("@SIG_DEST_AEREA", nuloSeVazio(d.destino.toUpper()));
    define("@COD_CNPJ_CPF_TERCEIRO", nuloSeVazio(d.terceiro));
    define("@EMERGENCIA", d.emergencia);
    define("@ENVIO", QStringLiteral("N"));
    // The pickup address is sent twice, here and in the @LOCAL_COLETA parameters below, from the
    // same form fields; a change to one group usually concerns the other.
    define("@ENDERECO_LOG", nuloSeVazio(d.localLogradouro));
    define("@ENDERECO", nuloSeVazio(d.localEndereco));
    define("@ENDERECO_NR", nuloSeVazio(d.localNumero));
    define("@ENDERECO_COMPL", nuloSeVazio(d.localComplemento));
    define("@BAIRRO", nuloSeVazio(d.localBairro));
    define("@ESTADO", nuloSeVazio(d.localUF));
    define("@CIDADE", nuloSeVazio(d.localCidade));
    define("@CEP", nuloSeVazio(d.localCEP));
    define("@PESO_CUBADO", 0);
    define("@LOCAL_COLETA", nuloSeVazio(d.localNome));
    // Here the street type is cut to six characters, unlike in @ENDERECO_LOG above.
    define("@LOCAL_COLETA_ENDERECO_LOG", nuloSeVazio(d.localLogradouro.left(6)));
    define("@LOCAL_COLETA_ENDERECO", nuloSeVazio(d.localEndereco));
    define("@LOCAL_COLETA_ENDERECO_NR", nuloSeVazio(d.localNumero));
    define("@LOCAL_COLETA_ENDERECO_COMPL", nuloSeVazio(d.localComplemento));
    define("@LOCAL_COLETA_BAIRRO", nuloSeVazio(d.localBairro));
    define("@LOCAL_COLETA_CEP", nuloSeVazio(d.localCEP));
    define("@LOCAL_COLETA_FONE", nuloSeVazio(d.localFone));
    define("@LOCAL_COLETA_COD_CNPJ_CPF", nuloSeVazio(d.localCnpj));
    // Zero or less means no city chosen, the same limit that SiglasCompetencia uses.
    define("@LOCAL_COLETA_COD_CIDADE", d.localCodCidade > 0 ? QVariant(d.localCodCidade) : QVariant());
    define("@SOLICITANTE", nuloSeVazio(d.solicitante));
    define("@NOME_RESPONSAVEL", nuloSeVazio(d.responsavel));
    define("@DEST_CEP", nuloSeVazio(d.cepEntrega));
    define("@TP_PROD_PERIGOSO", d.produtoPerigoso);
    define("@ID_MODAL", d.idModal.trimmed().toInt());
    define("@SIG_COMPETENCIA_COLETA", nuloSeVazio(d.competencia));
    // A pickup typed without an import has id 0 and goes with null.
    define("@ID_EDI", m_idEdi > 0 ? QVariant(m_idEdi) : QVariant());
    define("@CONCLUI", true);
    // The documents travel as JSON in the same call as the pickup, so no second call is needed to
    // store them.
    define("@LINHAS_DOCUMENTO", jsonDocumentos(d.documentos));
    try {
        stored.execute();
    } catch (const korv::db::DbError& erro) {
        // A database message that the pickup module recognises becomes a refusal with its text;
        // for others it answers an empty text and the original error is thrown again unchanged. In
        // both cases the result and the id remain, so Gera can be called again after a correction.
        const QString texto = RecusaRegistroColeta(QString::fromUtf8(erro.what()));
        if (!texto.isEmpty())
            throw TRecusaColetaNotfis{texto};
        throw;
    }
    TColetaNotfisGerada gerada;
    // These are output parameters, filled only once execute has returned.
    gerada.grupo = int(p.byName(QStringLiteral("@RETORNACODIGOGRUPO")).asInteger());
    gerada.numero = int(p.byName(QStringLiteral("@RETORNANUMERO")).asInteger());
    // The sigla is looked up for the group the procedure answered, not taken from m_sigla.
    gerada.sigla = m_conexao.queryValue(QStringLiteral("select sigla from dbo.grupoempresa where codigo = :g"), {gerada.grupo})
                       .toString();
    // Cleared only after success, so the same import is not tied to a second pickup by accident.
    m_resultado.close();
    m_idEdi = 0;
    return gerada;
}
