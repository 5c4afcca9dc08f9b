/*
 * Files dispatch notes, waybills, road documents, invoices and house documents into numbered boxes
 * and bags, through stored functions of the database. A document travels as one TDocumentoArquivo:
 * IniciaDocumento empties it and proposes kind and company, EscolheTipo switches its kind,
 * ValidaDocumento completes it from the registers and answers which field gets the focus, and
 * Grava stores it. Grava does its writing in one transaction, so a refused delivery or a failed
 * pouch update leaves nothing behind in the database. The object remembers the last kind, group
 * and airline between documents, which is where the proposals come from. Refusals are told to the
 * user in message boxes here, and callers get just a result.
 */
#include "archive/UArquivoDocumentos.h"

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UMensagem.h"
#include "airwaybills/modelo/UAWB.h"
#include "dispatch/UNotaDespacho.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

// The letter is the key of a kind: it is what TDocumentoArquivo::tipo holds, what the stored
// functions receive and what the code below compares with. The other columns are looked up through
// it, so a letter changed here must change in those comparisons too.
const TTipoDocumentoArquivo kTiposDocumentoArquivo[5] = {
    {"ND", "N", 10, "ND"}, {"AWB", "A", 15, "AWB"}, {"CTRC", "C", 11, "CTR"}, {"FATURA", "F", 18, "FAT"},
    {"HOUSE", "H", 12, "HOU"},
};

// Builds prefix, company and number joined by underscores: letter "N", company "12" and number
// "345/6" give "ND_12_3456". The result is empty for an unknown letter or when no usable character
// of the number remains; an empty company is accepted and leaves two underscores in a row.
QString NomeImagemDocumento(const QString& letra, const QString& empresa, const QString& numero)
{
    // Keeps letters, digits, hyphen and underscore, so slashes, dots and inner spaces of typed
    // text cannot end up in the image name.
    const auto limpa = [](const QString& texto) {
        QString limpo;
        for (const QChar c : texto.trimmed())
            if (c.isLetterOrNumber() || c == u'-' || c == u'_')
                limpo += c;
        return limpo;
    };
    const QString numeroLimpo = limpa(numero);
    for (const TTipoDocumentoArquivo& tipo : kTiposDocumentoArquivo)
        if (letra == QLatin1String(tipo.letra))
            return numeroLimpo.isEmpty() ? QString()
                                         : QStringLiteral("%1_%2_%3").arg(QLatin1String(tipo.prefixoImagem),
                                                                          limpa(empresa), numeroLimpo);
    return {};
}

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy hh:mm");

// Literals with accents have to be read as UTF-8. The comparisons with "NÃO" further down depend
// on it as much as the messages do.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Blank text becomes a null parameter, so the database sees a missing value instead of an empty
// string.
QVariant TextoOuNulo(const QString& texto)
{
    return texto.trimmed().isEmpty() ? QVariant() : QVariant(texto.trimmed());
}

void Aviso(const QString& texto)
{
    MensagemSistema(nullptr, texto, MB_ICONWARNING);
}

void Informa(const QString& texto)
{
    MensagemSistema(nullptr, texto, MB_ICONINFORMATION);
}

// The status of a found note or waybill in the words its own screen shows it.
QString TextoStatusDocumento(const QString& letra, const QString& status)
{
    // A blank status has no wording and stays empty, without asking either screen's class.
    if (status.trimmed().isEmpty())
        return {};
    // Letter "A" takes the waybill's wording; any other letter falls to the dispatch note's.
    return letra == QLatin1String("A") ? TAWB::TextoStatus(status) : TNotaDespacho::TextoStatusND(status);
}

}  // namespace

// The caption must match exactly, including case and spaces. An unknown one gives an empty letter,
// which Localiza then carries on with.
QString LetraTipoDocumento(const QString& legenda)
{
    for (const TTipoDocumentoArquivo& tipo : kTiposDocumentoArquivo)
        if (legenda == QLatin1String(tipo.legenda))
            return QString::fromLatin1(tipo.letra);
    return {};
}

// Tolerates blanks around the letter, as padded database columns may bring them. An unknown letter
// comes back as it was given, so a list still shows something.
QString LegendaTipoDocumento(const QString& letra)
{
    for (const TTipoDocumentoArquivo& tipo : kTiposDocumentoArquivo)
        if (letra.trimmed() == QLatin1String(tipo.letra))
            return QString::fromLatin1(tipo.legenda);
    return letra;
}

// Accepts the whole text or nothing: " 42 " gives 42, while an empty text, "12a" and "3000000000",
// which does not fit an int, give no value. Callers can thus tell a typed 0 from an invalid entry.
std::optional<int> InteiroDigitado(const QString& texto)
{
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return valor;
}

TArquivoDocumentos::TArquivoDocumentos(korv::db::Connection& conexao) : m_conexao(conexao) {}

// ---- Boxes and bags ---------------------------------------------------------------------------

int TArquivoDocumentos::ProximaCaixa()
{
    // One is added to the code the function answers. A null answer converts to 0, so the numbering
    // then starts at box 1.
    return m_conexao.queryValue(QStringLiteral("select retornacodcaixa from dbo.stored_arquivo_cod_caixa(null)"))
               .toInt() +
           1;
}

int TArquivoDocumentos::GravaCaixa(const QString& operacao, int codigo, const QString& descricao,
                                   const QString& usuario)
{
    // The description is cut to 30 characters and the user to 10 before they are sent. The code
    // returned is the one the database answers, which callers should use instead of the one they
    // passed.
    return m_conexao
        .queryValue(QStringLiteral("select retornacodcaixa from dbo.stored_iae_arquivo_caixas(:t, :c, :d, :u, null)"),
                    {operacao, codigo, descricao.left(30), usuario.left(10)})
        .toInt();
}

// Gives the next bag number of the box, or no value once the box is full. An answered bag 3 leads
// to 4.
std::optional<int> TArquivoDocumentos::ProximoSaco(int caixa)
{
    QueryPtr q = ExecutaSqlConexao(&m_conexao,
                                   QStringLiteral("select * from dbo.stored_arquivo_cod_saco(:c, null, null)"),
                                   {caixa}, ABRE_CONSULTA, false);
    // The stored function decides whether the box is full; the limit of 10 stands here just in the
    // message text, so changing it here changes no rule.
    if (q->fieldByName(QStringLiteral("retorna")).asString() == S("NÃO")) {
        Aviso(S("Quantidade Excedida. Máximo de 10 sacos por Caixa."));
        return std::nullopt;
    }
    return q->fieldByName(QStringLiteral("retornacodsaco")).asInteger() + 1;
}

// Answers box and bag, in that order, as the database returned them.
std::pair<int, int> TArquivoDocumentos::GravaSaco(const QString& operacao, int caixa, int saco,
                                                  const QString& descricao)
{
    QueryPtr q = ExecutaSqlConexao(
        &m_conexao, QStringLiteral("select * from dbo.stored_iae_arquivo_sacos(:t, :c, :s, :d, null, null)"),
        {operacao, caixa, saco, descricao.left(30)}, ABRE_CONSULTA, false);
    return {q->fieldByName(QStringLiteral("retornacodcaixa")).asInteger(),
            q->fieldByName(QStringLiteral("retornacodsaco")).asInteger()};
}

// ---- Typing a document ------------------------------------------------------------------------

bool TArquivoDocumentos::IniciaDocumento(int caixa, int saco, const QString& usuario, TDocumentoArquivo& doc)
{
    // The stored function judges whether the bag still has room, before anything in doc is
    // touched.
    const QString cabe = m_conexao
                             .queryValue(QStringLiteral("select retorna from dbo.stored_arquivo_cod_documentos(:c, :s, null)"),
                                         {caixa, saco})
                             .toString();
    if (cabe == S("NÃO")) {
        Aviso(S("Quantidade Excedida. Máximo de 100 documentos por Saco."));
        // A full bag ends the typing of a single document, with doc left as it was. With lote set
        // the user is warned and typing goes on.
        if (!lote)
            return false;
    }
    // Starts from an empty document, so nothing of the previous one (delivery, receiver, tax
    // values) carries over.
    doc = TDocumentoArquivo();
    doc.dataArquivo = QDateTime::currentDateTime();
    doc.usuarioArquivo = usuario.left(10);
    if (!ultimoTipoSalvo.isEmpty())
        doc.tipo = ultimoTipoSalvo;
    if (ultimoGrupoSalvo != 0)
        doc.empresa = QString::number(ultimoGrupoSalvo);
    // Comes after the last saved kind in order to win over it: with "N" saved and "F" chosen, the
    // new document starts as "F".
    if (!ultimoTipoEscolhido.isEmpty())
        doc.tipo = ultimoTipoEscolhido;
    // The proposed company is a numeric group code, while a waybill is identified by its airline's
    // code, so the proposal makes no sense for kind "A".
    if (doc.tipo == QLatin1String("A"))
        doc.empresa.clear();
    return true;
}

// Switching kind drops the CNPJs and tax values, which belong to a waybill and would otherwise
// stay on a document of another kind. The number and the delivery are kept; ValidaDocumento renews
// the delivery.
void TArquivoDocumentos::EscolheTipo(const QString& tipo, TDocumentoArquivo& doc)
{
    doc.tipo = tipo;
    doc.cnpjExpedidor.clear();
    doc.cnpjDestinatario.clear();
    doc.cnpjTerceiro.clear();
    doc.aliquota.clear();
    doc.valorIcms.clear();
    doc.valorAwb.clear();
    if (tipo == QLatin1String("A")) {
        // Offers the airline last remembered, so that a run of waybills of one airline needs it
        // typed once.
        doc.empresa = ultimaEmpresaDigitada;
        doc.viaFiscal = false;
    }
}

// Normalizes the key, looks the document up by kind, then tells whether it is archived already.
// The answer is the field to focus next; Nenhum means company or number is still blank and nothing
// was looked up. Kind "H" has no register check and goes straight to the archive lookup.
FocoArquivo TArquivoDocumentos::ValidaDocumento(TDocumentoArquivo& doc, int caixaAtual)
{
    doc.empresa = doc.empresa.trimmed().toUpper();
    doc.numero = doc.numero.trimmed().toUpper();
    if (doc.empresa.isEmpty() || doc.numero.isEmpty())
        return FocoArquivo::Nenhum;
    // Clears what an earlier validation found, since the user may have changed the number since.
    // If the new document is not found, the old delivery must not remain on it.
    doc.dataEntrega = QDateTime();
    doc.dataProposta = QDateTime();
    doc.recebedor.clear();
    doc.entregaLiberada = false;
    doc.entregaSomenteLeitura = false;

    FocoArquivo foco = FocoArquivo::Gravar;
    if (doc.tipo == QLatin1String("N") || doc.tipo == QLatin1String("C")) {
        foco = ValidaNotaOuConhecimento(doc);
        // An invalid company ends here, before the archive is asked about a key that cannot exist.
        if (foco == FocoArquivo::Nenhum || foco == FocoArquivo::Empresa)
            return foco;
    } else if (doc.tipo == QLatin1String("A")) {
        foco = ValidaAWB(doc);
    } else if (doc.tipo == QLatin1String("F")) {
        // ValidaFatura reads both numbers without testing them again, so this check has to come
        // first.
        if (!InteiroDigitado(doc.empresa) || !InteiroDigitado(doc.numero)) {
            Aviso(S("Código da empresa ou número inválido. Por favor, verifique!"));
            return FocoArquivo::Empresa;
        }
        ValidaFatura(doc);
    }
    // Keeps the delivery as the database has it. The user may edit dataEntrega afterwards, and
    // Grava and ConfirmaEntrega compare the two to detect a divergence.
    doc.dataProposta = doc.dataEntrega;
    return AvisaArquivado(doc, caixaAtual, foco);
}

// A dispatch note (kind "N") or a road transport document ("C"): proposes the delivery the
// note already has. A dispatch note that does not exist opens the quick search.
FocoArquivo TArquivoDocumentos::ValidaNotaOuConhecimento(TDocumentoArquivo& doc)
{
    const bool nota = doc.tipo == QLatin1String("N");
    if (!InteiroDigitado(doc.empresa)) {
        Aviso(S("Código da empresa inválido. Por favor, verifique!"));
        return FocoArquivo::Empresa;
    }
    if (!InteiroDigitado(doc.numero)) {
        Aviso(S("Número do documento inválido. Por favor, verifique!"));
        return FocoArquivo::Numero;
    }
    // Captures doc by reference and reads it anew at each call, so the second call below looks up
    // the note chosen in the quick search. Both numbers must have passed InteiroDigitado before a
    // call, as they are dereferenced untested.
    const auto consulta = [&] {
        return ExecutaSqlConexao(
            &m_conexao,
            QStringLiteral("select * from dbo.stored_fk_nota_despacho_arquivo(:g, :n, null, null, null, null, null, :t)"),
            {*InteiroDigitado(doc.empresa), *InteiroDigitado(doc.numero), doc.tipo}, ABRE_CONSULTA, false);
    };
    QueryPtr q = consulta();
    if (q->fieldByName(QStringLiteral("retorna")).asString() != QLatin1String("SIM")) {
        if (!nota) {
            Aviso(S("Número de CTRC não Cadastrado."));
            return FocoArquivo::Gravar;
        }
        Aviso(S("Número da Nota de Despacho não Cadastrado."));
        QString grupo;
        QString numero;
        // The quick search is a hook that may be unset. Without it, or when the user cancels or
        // picks no number, the document keeps what was typed and entregaLiberada stays false.
        if (!PesquisaRapidaND || !PesquisaRapidaND(grupo, numero) || numero.trimmed().isEmpty())
            return FocoArquivo::Gravar;
        doc.empresa = grupo.trimmed();
        doc.numero = numero.trimmed();
        // The search returns text, so its numbers are checked like typed ones before the query
        // runs again.
        if (!InteiroDigitado(doc.empresa) || !InteiroDigitado(doc.numero))
            return FocoArquivo::Gravar;
        q = consulta();
        if (q->fieldByName(QStringLiteral("retorna")).asString() != QLatin1String("SIM"))
            return FocoArquivo::Gravar;
    }
    // Reached only with a registered document: the delivery fields open for it and stay closed for
    // an unknown one.
    doc.entregaLiberada = true;
    const korv::db::Field& data = q->fieldByName(QStringLiteral("retornadataentrega"));
    // The receiver is taken only together with a delivery date; a note not yet delivered proposes
    // neither.
    if (!data.isNull()) {
        doc.dataEntrega = data.asDateTime();
        doc.recebedor = q->fieldByName(QStringLiteral("retornarecebedor")).asString().trimmed();
    }
    return FocoArquivo::Gravar;
}

// An air waybill: its delivery is the AWB's arrival, never typed.
FocoArquivo TArquivoDocumentos::ValidaAWB(TDocumentoArquivo& doc)
{
    // Set before the lookup, so the delivery stays read-only for an unregistered waybill too.
    doc.entregaSomenteLeitura = true;
    const QString existe =
        m_conexao.queryValue(QStringLiteral("select retorna from dbo.stored_fk_awb(:awb, :sig)"), {doc.numero, doc.empresa})
            .toString();
    if (existe != QLatin1String("SIM")) {
        Aviso(S("Número de AWB não Cadastrado."));
        return FocoArquivo::Empresa;
    }
    // Fills the CNPJs and tax values from the register, overwriting those in doc.
    // CarregaChaveAcesso has to put its own values back for this reason.
    CarregaDadosAWB(doc);
    doc.entregaLiberada = true;
    QueryPtr q = ExecutaSqlConexao(
        &m_conexao,
        QStringLiteral("select data_chegada, ds_resp_retirada from dbo.awb where sig_transportadora = :sig and awb = :awb"),
        {doc.empresa, doc.numero}, ABRE_CONSULTA, false);
    // Arrival date and receiver are independent here: either may be null and the other is still
    // taken.
    if (!q->eof()) {
        if (!q->fieldByName(QStringLiteral("data_chegada")).isNull())
            doc.dataEntrega = q->fieldByName(QStringLiteral("data_chegada")).asDateTime();
        if (!q->fieldByName(QStringLiteral("ds_resp_retirada")).isNull())
            doc.recebedor = q->fieldByName(QStringLiteral("ds_resp_retirada")).asString().trimmed();
    }
    return FocoArquivo::Gravar;
}

// An invoice: the receiver and delivery its notes hold, the invoice's own receipt date first.
void TArquivoDocumentos::ValidaFatura(TDocumentoArquivo& doc)
{
    // Relies on ValidaDocumento having checked that both texts are integers; a value is assumed,
    // not tested.
    const int numero = *InteiroDigitado(doc.numero);
    const int grupo = *InteiroDigitado(doc.empresa);
    QueryPtr q = ExecutaSqlConexao(&m_conexao, QStringLiteral("select * from dbo.stored_fk_fatura(:n, :g)"),
                                   {numero, grupo}, ABRE_CONSULTA, false);
    // An unknown invoice leaves the delivery empty and closed, and the caller still goes on to the
    // archive lookup.
    if (q->fieldByName(QStringLiteral("retornaexiste")).asString() == S("NÃO")) {
        Aviso(S("Número de Fatura não Cadastrado."));
        return;
    }
    doc.entregaLiberada = true;
    doc.recebedor = q->fieldByName(QStringLiteral("retornarecebedor")).asString().trimmed();
    if (!q->fieldByName(QStringLiteral("dt_entrega")).isNull())
        doc.dataEntrega = q->fieldByName(QStringLiteral("dt_entrega")).asDateTime();
    // Read last so that it wins: with dt_entrega on the 3rd and data_recebida on the 5th, the 5th
    // is proposed. When it is null, the date from the notes stands.
    const QVariant recebida = m_conexao.queryValue(
        QStringLiteral("select data_recebida from dbo.fatura where numero_fat = :n and cod_grupoempresa = :g"),
        {numero, grupo});
    if (!korv::db::isNullValue(recebida))
        doc.dataEntrega = recebida.toDateTime();
}

// Says where the document lies when it is archived already. A fiscal AWB copy may lie in a
// second box: it is mentioned only when it lies in the current one.
FocoArquivo TArquivoDocumentos::AvisaArquivado(TDocumentoArquivo& doc, int caixaAtual, FocoArquivo foco)
{
    QueryPtr q = ExecutaSqlConexao(
        &m_conexao, QStringLiteral("select * from dbo.stored_fk_arquivo_documentos(:t, :n, :e, null, null, null, null)"),
        {doc.tipo, doc.numero, doc.empresa}, ABRE_CONSULTA, false);
    // Not archived yet, so there is nothing to tell. A waybill keeps the focus its own check asked
    // for, such as the company when it was not found; other kinds move on to saving.
    if (q->fieldByName(QStringLiteral("retorna")).asString() != QLatin1String("SIM"))
        return doc.tipo == QLatin1String("A") ? foco : FocoArquivo::Gravar;
    const int caixa = q->fieldByName(QStringLiteral("cod_caixa")).asInteger();
    const QString texto = QStringLiteral("Documento Arquivado na caixa %1, no saco %2")
                              .arg(caixa)
                              .arg(q->fieldByName(QStringLiteral("cod_saco")).asInteger());
    const bool awb = doc.tipo == QLatin1String("A");
    // For a fiscal copy, lying in another box is a normal case, so it passes silently and the
    // focus is left alone.
    if (awb && doc.viaFiscal) {
        if (caixa == caixaAtual)
            Informa(texto);
        return foco;
    }
    Informa(texto);
    // With lote set, the emptied number makes the next entry start clean, and Grava refuses the
    // document while it is blank. Otherwise a waybill sends the user back to the number.
    if (lote)
        doc.numero.clear();
    else if (awb)
        return FocoArquivo::Numero;
    return awb ? foco : FocoArquivo::Gravar;
}

// Fills doc from the electronic waybill with this access key. False means the key is not 44
// characters long or is not on record, and doc is then unchanged. True says only that the key was
// found: the outcome of the validation is not passed on, though its messages are shown.
bool TArquivoDocumentos::CarregaChaveAcesso(const QString& chave, TDocumentoArquivo& doc, int caixaAtual)
{
    const QString limpa = chave.trimmed();
    if (limpa.size() != 44)
        return false;
    // The left join with coalesce lets a waybill without an ICMS row load too, with zero rate,
    // base and tax.
    QueryPtr q = ExecutaSqlConexao(
        &m_conexao,
        QStringLiteral("select coalesce(i.cst, '0') as cst, coalesce(i.vbc, 0) as vbc, coalesce(i.picms, 0) as picms, "
                       "coalesce(i.vicms, 0) as vicms, a.sig_transportadora, a.sig_awb "
                       "from cte.aereo a left join cte.icms00 i on i.idide = a.idide where a.chave = :chave"),
        {limpa}, ABRE_CONSULTA, false);
    if (q->eof())
        return false;
    doc.tipo = QStringLiteral("A");
    doc.aliquota = q->fieldByName(QStringLiteral("picms")).asCurrency().toText(2);
    doc.valorIcms = q->fieldByName(QStringLiteral("vicms")).asCurrency().toText(2);
    doc.valorAwb = q->fieldByName(QStringLiteral("vbc")).asCurrency().toText(2);
    doc.empresa = q->fieldByName(QStringLiteral("sig_transportadora")).asString().trimmed();
    // Remembered so that EscolheTipo proposes this airline for the next waybill.
    ultimaEmpresaDigitada = doc.empresa;
    doc.numero = q->fieldByName(QStringLiteral("sig_awb")).asString().trimmed();
    // Copies taken before ValidaDocumento, which reaches CarregaDadosAWB and replaces these three
    // fields when the waybill is registered.
    const QString aliquota = doc.aliquota;
    const QString icms = doc.valorIcms;
    const QString total = doc.valorAwb;
    ValidaDocumento(doc, caixaAtual);
    // The values of the electronic document are the ones to confirm, not the AWB's register.
    doc.aliquota = aliquota;
    doc.valorIcms = icms;
    doc.valorAwb = total;
    return true;
}

void TArquivoDocumentos::CarregaDadosAWB(TDocumentoArquivo& doc)
{
    QueryPtr q = ExecutaSqlConexao(&m_conexao, QStringLiteral("select * from dbo.getawbarquivovalida(:sig, :awb)"),
                                   {doc.empresa, doc.numero}, ABRE_CONSULTA, false);
    // The function may answer no row or a row with a null awb; both mean no data, and doc keeps
    // the values it had.
    if (q->eof() || q->fieldByName(QStringLiteral("awb")).isNull())
        return;
    doc.cnpjExpedidor = q->fieldByName(QStringLiteral("cnpj_expedidor")).asString().trimmed();
    doc.cnpjDestinatario = q->fieldByName(QStringLiteral("cnpj_destinatario")).asString().trimmed();
    doc.cnpjTerceiro = q->fieldByName(QStringLiteral("cnpj_pagador")).asString().trimmed();
    doc.aliquota = q->fieldByName(QStringLiteral("aliquota_icms")).asCurrency().toText(2);
    doc.valorIcms = q->fieldByName(QStringLiteral("icms")).asCurrency().toText(2);
    doc.valorAwb = q->fieldByName(QStringLiteral("total_awb")).asCurrency().toText(2);
}

// ---- Saving -----------------------------------------------------------------------------------

bool TArquivoDocumentos::VerificaComprovanteEntrega(const QString& tipo, int grupo, int numero)
{
    // True means the document must not be archived, and Grava stops on it. The message is shown
    // whenever there is one, whatever the answer.
    QueryPtr q = ExecutaSqlConexao(
        &m_conexao, QStringLiteral("select * from dbo.stored_verifica_comprov_entrega(:g, :n, null, :t)"),
        {grupo, numero, tipo}, ABRE_CONSULTA, false);
    const QString mensagem = q->fieldByName(QStringLiteral("ret_msg")).asString().trimmed();
    if (!mensagem.isEmpty())
        Informa(mensagem);
    return q->fieldByName(QStringLiteral("retcomprov")).asString().trimmed() == QLatin1String("S");
}

bool TArquivoDocumentos::ValidaDadosFiscaisAWB(const TDocumentoArquivo& doc)
{
    // A blank field counts as zero, while text that is no amount gives no value and is reported
    // below.
    const auto valor = [](const QString& texto) -> std::optional<korv::db::Currency> {
        return texto.trimmed().isEmpty() ? korv::db::Currency() : korv::db::Currency::fromText(texto);
    };
    const std::optional<korv::db::Currency> icms = valor(doc.valorIcms);
    const std::optional<korv::db::Currency> total = valor(doc.valorAwb);
    const std::optional<korv::db::Currency> aliquota = valor(doc.aliquota);
    if (!icms || !total || !aliquota) {
        // Names the first bad value in the order tax, total, rate, so the user corrects one at a
        // time.
        const QString errado = !icms ? doc.valorIcms : !total ? doc.valorAwb : doc.aliquota;
        Informa(QStringLiteral("Valor invalido. Erro.:") + QStringLiteral("'%1' não é um valor válido").arg(errado));
        return false;
    }
    // The database does the real comparison with the waybill; an empty message is its approval.
    // Blank CNPJs go as null and the amounts as Currency, not as the typed text.
    const QString mensagem =
        m_conexao
            .queryValue(QStringLiteral("select msgret from dbo.getawbarquivovalidaext(sig_transportadora => :sig, "
                                       "awb => :awb, cnpj_expedidor => :exp, cnpj_destinatario => :dest, "
                                       "cnpj_pagador => :pag, aliquota_icms => :aliq, icms => :icms, "
                                       "total_awb => :total, tp_malote_fiscal => :fiscal)"),
                        {doc.empresa, doc.numero, TextoOuNulo(doc.cnpjExpedidor), TextoOuNulo(doc.cnpjDestinatario),
                         TextoOuNulo(doc.cnpjTerceiro), QVariant::fromValue(*aliquota),
                         QVariant::fromValue(*icms), QVariant::fromValue(*total), doc.viaFiscal})
            .toString()
            .trimmed();
    if (!mensagem.isEmpty()) {
        Informa(mensagem);
        return false;
    }
    return true;
}

// The delivery written back to the document, its notices and its confirmation. A refusal of the
// delivery rule is raised as korv::db::Abort after its message, so that the caller's transaction
// undoes what was written.
void TArquivoDocumentos::ConfirmaEntrega(TDocumentoArquivo& doc, int grupo, int numero, int caixa, int saco)
{
    // An empty message means the delivery date was accepted. This runs first, so a refusal comes
    // before the notices and the confirmation are written.
    const QString mensagem =
        m_conexao
            .queryValue(QStringLiteral("select ret_msg from dbo.stored_atualiza_data_entrega_arquivo(:g, :n, :d, :r, "
                                       "null, :t)"),
                        {grupo, numero, doc.dataEntrega, doc.recebedor.left(20), doc.tipo})
            .toString()
            .trimmed();
    if (!mensagem.isEmpty()) {
        Informa(mensagem);
        throw korv::db::Abort();
    }
    m_conexao.execute(QStringLiteral("select dbo.stored_notifica_email_arquivo(:n, :c, :u, :s, :g)"),
                      {doc.numero, QString::number(caixa), doc.usuarioArquivo, QString::number(saco), grupo});
    m_conexao.execute(QStringLiteral("select dbo.stored_confirma_data_entrega_arquivo(:n, :g, :d, :r, :t)"),
                      {numero, grupo, doc.dataEntrega, doc.recebedor.left(20), doc.tipo});
    // Only dispatch notes report a divergence, and only when a date had been proposed. A note
    // without a known delivery has nothing to diverge from.
    if (doc.tipo == QLatin1String("N") && doc.dataProposta.isValid() && doc.dataProposta != doc.dataEntrega)
        m_conexao.execute(QStringLiteral("select dbo.stored_email_divergencia_confirmacao_entrega(:e, :n, :a, :d)"),
                          {doc.empresa.left(3), doc.numero, doc.dataProposta.toString(kFormatoData),
                           doc.dataEntrega.toString(kFormatoData)});
    // An invoice has a second rule, checked after the writes above. Its refusal throws as well,
    // which is why the method must run inside an open transaction.
    if (doc.tipo == QLatin1String("F")) {
        const QString recusa =
            m_conexao
                .queryValue(QStringLiteral("select ret_msg from dbo.stored_arquivo_recebimento_fatura(:n, :g, :d, :r)"),
                            {numero, grupo, doc.dataEntrega, doc.recebedor.left(30)})
                .toString()
                .trimmed();
        if (!recusa.isEmpty()) {
            Informa(recusa);
            throw korv::db::Abort();
        }
    }
}

bool TArquivoDocumentos::Grava(TDocumentoArquivo& doc, int caixa, int saco)
{
    // Lowered first, so that each early return below leaves it false; it becomes true only after
    // the commit.
    m_validado = false;
    doc.empresa = doc.empresa.trimmed().toUpper();
    doc.numero = doc.numero.trimmed().toUpper();
    if (doc.empresa.isEmpty() || doc.numero.isEmpty()) {
        Aviso(S("Preenchimento obrigatório dos campos em Vermelho."));
        return false;
    }
    // These kinds write their delivery back and so need numeric keys and a date. Waybills have
    // fiscal data checked instead, and kind "H" goes straight to the storing.
    const bool confirmaEntrega =
        doc.tipo == QLatin1String("N") || doc.tipo == QLatin1String("C") || doc.tipo == QLatin1String("F");
    std::optional<int> grupo;
    std::optional<int> numero;
    if (confirmaEntrega) {
        grupo = InteiroDigitado(doc.empresa);
        numero = InteiroDigitado(doc.numero);
        if (!grupo || !numero) {
            Aviso(S("Código da empresa ou número inválido. Por favor, verifique!"));
            return false;
        }
        if (VerificaComprovanteEntrega(doc.tipo, *grupo, *numero)) {
            Informa(S("Não é possível arquivar este documento!"));
            return false;
        }
        if (!doc.dataEntrega.isValid()) {
            Informa(S("Informe a Data de Entrega!"));
            return false;
        }
    }
    if (doc.tipo == QLatin1String("A") && !ValidaDadosFiscaisAWB(doc))
        return false;

    {
        // The block sets the transaction's lifetime: leaving it before commit, by return or
        // exception, undoes the writes. The questions that can refuse the document early are asked
        // before it opens.
        korv::db::Transaction transacao(m_conexao);
        if (confirmaEntrega) {
            try {
                ConfirmaEntrega(doc, *grupo, *numero, caixa, saco);
            } catch (const korv::db::Abort&) {
                // The reason was already shown before the throw, so Abort just becomes false.
                // Other exceptions pass on to the caller.
                return false;
            }
        }
        QueryPtr q = CarregaStored_Documentos(QStringLiteral("I"), doc, caixa, saco);
        ultimoTipoSalvo = q->fieldByName(QStringLiteral("retornatipodocto")).asString();
        // A waybill's company is an airline code, not a group number, so it must not replace the
        // remembered group. A company that is not a number is stored as 0, which IniciaDocumento
        // treats as nothing to propose.
        if (ultimoTipoSalvo != QLatin1String("A"))
            ultimoGrupoSalvo = InteiroDigitado(q->fieldByName(QStringLiteral("retornaempdocto")).asString()).value_or(0);
        // When the document comes from a pouch, its item must receive the box and bag as well. If
        // no item row is updated, the archiving is given up with it.
        if (itemMalote && !RegistraNoMalote(*itemMalote, caixa, saco)) {
            MensagemSistema(nullptr, S("Atenção!\rNão foi possível arquivar o Documento, por favor verifique."),
                            MB_ICONERROR);
            return false;
        }
        transacao.commit();
    }
    // Told after the commit, so the user never reads of a notice whose transaction was undone.
    if (doc.tipo == QLatin1String("N") && doc.dataProposta.isValid() && doc.dataProposta != doc.dataEntrega)
        Informa(S("E-mail de Confirmação de Entrega Divergente Enviado"));
    ultimoTipoEscolhido = doc.tipo;
    m_validado = true;
    return true;
}

bool TArquivoDocumentos::RegistraNoMalote(const ItemMalote& item, int caixa, int saco)
{
    // Succeeds when at least one row was updated; an item that matches nothing gives 0 and so
    // false.
    return m_conexao.execute(QStringLiteral("update dbo.malote_agentes_item set cod_caixa = :cx, cod_saco = :sc "
                                            "where sig_origem = :sig and sequencia = :seq and item = :item"),
                             {caixa, saco, item.origem, item.malote, item.item}) > 0;
}

void TArquivoDocumentos::Exclui(const TDocumentoArquivo& doc, int caixa, int saco)
{
    // Uses the same stored function as the saving, with operation "E" in place of "I".
    CarregaStored_Documentos(QStringLiteral("E"), doc, caixa, saco);
}

QueryPtr TArquivoDocumentos::CarregaStored_Documentos(const QString& operacao, const TDocumentoArquivo& doc, int caixa,
                                                       int saco)
{
    // Company, number and user are cut to 3, 20 and 10 characters. A longer number is therefore
    // stored shortened: of 22 characters the first 20 remain.
    return ExecutaSqlConexao(
        &m_conexao,
        // The row's DATA_ENTREGA is its loan's return date (check-out and return): the document
        // being archived or removed is not lent, whatever its own delivery date.
        QStringLiteral("select * from dbo.stored_iae_arquivo_documentos(:o, :c, :s, :t, :e, :n, :u, null, null, "
                       "null, :a, null, null, null, null, null, :f)"),
        {operacao, caixa, saco, doc.tipo, doc.empresa.left(3), doc.numero.left(20), doc.usuarioArquivo.left(10),
         doc.anexo, doc.viaFiscal},
        ABRE_CONSULTA, false);
}

// Records a document's loan, or its return when devolvido is true. A blank responsible person is
// refused and saida stays as it was.
bool TArquivoDocumentos::GravaSaida(TSaidaDocumento& saida, const QString& responsavel, bool devolvido)
{
    const QString nome = responsavel.trimmed().toUpper();
    if (nome.isEmpty()) {
        Informa(S("Informe o responsável!"));
        return false;
    }
    QDateTime agora = QDateTime::currentDateTime();
    // Drops the milliseconds: 14:05:09.347 becomes 14:05:09.
    agora.setTime(QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    // Works on a copy, so the caller's record changes only after the statement has run; an
    // exception leaves it untouched.
    TSaidaDocumento nova = saida;
    if (!nova.dataSaida.isValid())
        nova.dataSaida = agora;
    // A document still out must have no return date, so an old one is cleared. On return, a date
    // already given is kept and a missing one becomes the current time.
    if (!devolvido)
        nova.dataEntrega = QDateTime();
    else if (!nova.dataEntrega.isValid())
        nova.dataEntrega = agora;
    nova.responsavel = nome.left(10);
    // Operation "A" updates the loan columns of the archived row. An absent return date goes as a
    // null that still carries the date-time type.
    ExecutaSqlConexao(&m_conexao,
                      QStringLiteral("select * from dbo.stored_iae_arquivo_documentos('A', :c, :s, :t, :e, :n, null, "
                                     ":ds, :us, :de, null, null, null, null, null, null, null)"),
                      {nova.caixa, nova.saco, nova.tipo, nova.empresa, nova.numero, nova.dataSaida, nova.responsavel,
                       nova.dataEntrega.isValid() ? QVariant(nova.dataEntrega) : QVariant(QMetaType(QMetaType::QDateTime))},
                      ABRE_CONSULTA, false);
    saida = nova;
    return true;
}

// ---- The search box ---------------------------------------------------------------------------

TLocalizacaoDocumento TArquivoDocumentos::Localiza(const QString& legenda, const QString& empresa,
                                                   const QString& numero)
{
    TLocalizacaoDocumento local;
    const QString letra = LetraTipoDocumento(legenda);
    // Stays 0 for a caption outside the table; both lookups below still run, with an empty letter.
    int tipoLacre = 0;
    for (const TTipoDocumentoArquivo& tipo : kTiposDocumentoArquivo)
        if (letra == QLatin1String(tipo.letra))
            tipoLacre = tipo.tipoLacre;
    // The seal lookup identifies the company by its code in letters. For a dispatch note the typed
    // group number is first translated through grupoempresa, and a company that is not a number
    // goes as null.
    QVariant sigla = empresa.trimmed();
    if (letra == QLatin1String("N")) {
        const std::optional<int> grupo = InteiroDigitado(empresa);
        sigla = grupo ? m_conexao.queryValue(QStringLiteral("select sigla from dbo.grupoempresa where codigo = :codigo"),
                                             {*grupo})
                      : QVariant();
    }
    QueryPtr lacre = ExecutaSqlConexao(&m_conexao, QStringLiteral("select * from dbo.stored_fk_docto_lacre(:s, :n, :t)"),
                                       {sigla, numero.trimmed(), tipoLacre},
                                       ABRE_CONSULTA, false);
    // Seal and status are filled before the archive is asked, so they are returned even for a
    // document that is not archived.
    if (!lacre->eof()) {
        local.lacre = lacre->fieldByName(QStringLiteral("serie")).asString();
        local.status = TextoStatusDocumento(letra, lacre->fieldByName(QStringLiteral("status")).asString());
    }
    // The archive is keyed by the company as typed, not by the translated code used for the seal.
    QueryPtr onde = ExecutaSqlConexao(
        &m_conexao, QStringLiteral("select * from dbo.stored_fk_arquivo_documentos(:t, :n, :e, null, null, null, null)"),
        {letra, numero.trimmed(), empresa.trimmed()}, ABRE_CONSULTA, false);
    if (onde->fieldByName(QStringLiteral("retorna")).asString() == S("NÃO")) {
        Aviso(S("Documento não Arquivado."));
        return local;
    }
    local.caixa = onde->fieldByName(QStringLiteral("cod_caixa")).asInteger();
    local.saco = onde->fieldByName(QStringLiteral("cod_saco")).asInteger();
    return local;
}
