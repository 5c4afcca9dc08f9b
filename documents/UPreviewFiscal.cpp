/*
 * Builds the tax preview items of dispatch notes and then converts or reprints the ticked ones in
 * a batch. The builders fill each item's columns and tick from database preview rows, turning an
 * ND's own error into a failed item. Aplica walks the items in list order, takes a number from
 * NumeracaoLoteFiscal where one is needed, and does the work through the caller's hooks. The batch
 * rows in m_linhas, keyed by group and ND, supply imposed numbers and take back the resulting
 * documents. Load them before Aplica, because an ND without a row counts as having no imposed
 * number.
 */
#include "documents/UPreviewFiscal.h"

#include <algorithm>
#include <cmath>

#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"

namespace {

QString Mascara(const korv::db::Field& valor)
{
    return (valor.isNull() ? korv::db::Currency() : valor.asCurrency()).toText(2);
}

}  // namespace

QString ItemPreviewFiscal::chave() const
{
    return QStringLiteral("%1 - %2").arg(grupo).arg(nd);
}

namespace {

// The columns of an item from a preview row (the preview's names, any order).
void PreencheItemPreviewFiscal(ItemPreviewFiscal& item, korv::db::Dataset& p, const QString& docFiscal)
{
    auto campo = [&p](const char* nome) -> korv::db::Field& { return p.fieldByName(QString::fromLatin1(nome)); };
    // These values are appended after the payer, key and kind that the caller has already put in,
    // so both the order here and that earlier step fix the column positions.
    item.colunas << Mascara(campo("aliquota_icms")) << Mascara(campo("base_icms")) << Mascara(campo("base_calculo"))
                 << Mascara(campo("valor_tot_frete")) << campo("com_fiscal").asString() << Mascara(campo("aliquota_iss"))
                 << Mascara(campo("vl_iss")) << campo("cfop").asString() << campo("decreto").asString() << docFiscal
                 << (campo("base_icms").isNull() ? QStringLiteral("0") : campo("base_icms").asString());
    // Document "0" leaves the item unconverted and ticked; "1234" makes it converted and unticked,
    // so a fresh list has only the work still to do ticked.
    item.jaConvertido = docFiscal.trimmed() != QLatin1String("0");
    item.marcado = !item.jaConvertido;
}

// The flag falhou is what keeps such an item out of a run: the clerk can still tick it with
// InverteMarcas, but AcaoItemLote skips it.
void FalhaItemPreviewFiscal(ItemPreviewFiscal& item, const QString& erro)
{
    item.colunas << erro;
    item.falhou = true;
    item.jaConvertido = true;
}

}  // namespace

ItemPreviewFiscal MontaItemPreviewFiscal(korv::db::Connection& conexao, int tipo, int grupo, int nd,
                                         const QString& pagador, const QString& tpFiscal, const QString& docFiscal)
{
    ItemPreviewFiscal item;
    item.grupo = grupo;
    item.nd = nd;
    item.colunas << pagador << item.chave() << tpFiscal;
    try {
        korv::db::Dataset p(&conexao, QStringLiteral("select * from dbo.stored_preview_converte_nd_ctr_cta(:t, :g, :n)"));
        p.setParamValues({tipo, grupo, nd});
        p.open();
        PreencheItemPreviewFiscal(item, p, docFiscal);
    } catch (const korv::db::DbError& erro) {
        // A lost connection would fail for the next ND as well, so it goes up to the caller; other
        // database errors stay with this ND as its error text.
        if (erro.isConnectionLost())
            throw;
        FalhaItemPreviewFiscal(item, erro.userMessage());
    }
    return item;
}

std::vector<ItemPreviewFiscal> MontaItensPreviewFiscal(korv::db::Connection& conexao, int tipo, const QString& selecao,
                                                       const QVariantList& valores, int ultimoDocumento,
                                                       QStringList& modais)
{
    // The markers are bound by position: the selection's values, then the kind.
    QVariantList todos = valores;
    todos << tipo;
    // The selection's rows are numbered before the lateral call so that the outer "order by" can
    // restore the list's order after the join. The first six columns are read by position below
    // and must keep their places; those of the preview function are read by name.
    korv::db::Dataset p(&conexao, QStringLiteral("select s.cod_grupoempresa, s.numero_nd, s.nome_pagador, s.tp_fiscal, s.doc_fiscal,"
                                                 " s.modal, v.* from (select row_number() over () as ordem_preview, x.* from (") +
                                      selecao +
                                      QStringLiteral(") x) s, lateral dbo.preview_converte_nd_lote(cast(:tipo as integer),"
                                                     " s.cod_grupoempresa, s.numero_nd) v order by s.ordem_preview"));
    p.setParamValues(todos);
    p.open();
    std::vector<ItemPreviewFiscal> itens;
    modais.clear();
    for (p.first(); !p.eof(); p.next()) {
        ItemPreviewFiscal item;
        item.grupo = p.field(0).asInteger();
        item.nd = p.field(1).asInteger();
        // With ultimoDocumento 500, ND 500 is left out and 501 kept, whatever the group. The skip
        // comes before both appends, so modais and itens stay parallel, entry by entry.
        if (ultimoDocumento > 0 && item.nd <= ultimoDocumento)
            continue;
        item.colunas << p.field(2).asString() << item.chave() << p.field(3).asString();
        // The batch function reports a failure as text in the row itself, so one bad ND does not
        // cost the others their previews.
        const QString erro = p.fieldByName(QStringLiteral("erro")).asString();
        if (erro.isEmpty())
            PreencheItemPreviewFiscal(item, p, p.field(4).asString());
        else
            FalhaItemPreviewFiscal(item, erro);
        itens.push_back(item);
        modais << p.field(5).asString();
    }
    return itens;
}

std::optional<std::pair<int, int>> ChaveItemPreviewFiscal(const QString& texto)
{
    // "12 - 345" gives {12, 345}. A second dash, as in "1-2-3", leaves "2-3" as the ND part, which
    // is not a number, so there is no key.
    const qsizetype traco = texto.indexOf(QLatin1Char('-'));
    if (traco < 0)
        return std::nullopt;
    bool okGrupo = false, okNd = false;
    const int grupo = texto.left(traco).trimmed().toInt(&okGrupo);
    const int nd = texto.mid(traco + 1).trimmed().toInt(&okNd);
    if (!okGrupo || !okNd)
        return std::nullopt;
    return std::pair{grupo, nd};
}

bool VerificaCTeLote(korv::db::Connection& conexao, int grupo, int nd, QString& falha)
{
    falha.clear();
    korv::db::Dataset info(&conexao, QStringLiteral("select cm_autorizacao from dbo.getcteinfbynd(:grp, :nd)"));
    info.setParamValues({grupo, nd});
    info.open();
    // No row gives false with falha still empty; Aplica then aborts without a status line for this
    // ND.
    if (info.eof())
        return false;
    const QString texto = info.field(0).asString();
    if (texto.startsWith(QLatin1String("100")))
        return true;
    falha = QStringLiteral("Erro no CT-e da ND %1-%2 : %3").arg(grupo).arg(nd).arg(texto);
    return false;
}

AcaoItemLoteFiscal AcaoItemLote(const ItemPreviewFiscal& item, bool reimprime)
{
    // The test of falhou must come first: a failed preview also has jaConvertido set and would
    // otherwise be taken for a reprint.
    if (!item.marcado || item.falhou)
        return AcaoItemLoteFiscal::Pula;
    if (!item.jaConvertido)
        return AcaoItemLoteFiscal::Converte;
    return reimprime ? AcaoItemLoteFiscal::Reimprime : AcaoItemLoteFiscal::Pula;
}

std::optional<int> NumeracaoLoteFiscal::PrimeiroNumeroDocumento(int imposto, bool eletronico,
                                                        const std::function<std::optional<QString>()>& pergunta)
{
    // The order of the cases matters: an imposed number wins and leaves the counter alone, then a
    // running number is used, and only a counter at 0 is started. If the clerk answers 500, the
    // first ND gets 500 and the next 501; an ND imposed as 900 in between gets 900 and the one
    // after it still 501.
    if (imposto > 0)
        return imposto;
    if (m_proximo != 0)
        return m_proximo;
    if (eletronico)
        return m_proximo = 1;
    const std::optional<QString> resposta = pergunta();
    bool ok = false;
    // A cancelled question and a text that is not a number both leave ok false, and m_proximo
    // stays 0, so a later run asks again.
    const int numero = resposta ? resposta->trimmed().toInt(&ok) : 0;
    if (!ok)
        return std::nullopt;
    return m_proximo = numero;
}

// Call it with the same imposto that was given to PrimeiroNumeroDocumento, and only once the ND
// has gone through; until then the same number is handed out again.
void NumeracaoLoteFiscal::concluida(int imposto)
{
    if (imposto == 0 && m_proximo != 0)
        ++m_proximo;
}

// The connection is kept by reference and must outlive this object. Aplica calls the hooks without
// checking that they are set, and an empty std::function throws.
TLotePreviewFiscal::TLotePreviewFiscal(korv::db::Connection& conexao, GanchosLoteFiscal ganchos)
    : m_conexao(conexao), m_ganchos(std::move(ganchos))
{
}

// Replaces all earlier rows; when a group and ND occur twice, the later row wins. The dataset must
// already be open, and it is left on its first row.
void TLotePreviewFiscal::DefineLotePreviewFiscal(int tipo, korv::db::Dataset& lote)
{
    m_tipo = tipo;
    m_linhas.clear();
    for (lote.first(); !lote.eof(); lote.next()) {
        LinhaLoteFiscal linha;
        linha.numDocFiscal = lote.fieldByName(QStringLiteral("numdocfiscal")).asInteger();
        linha.docFiscal = lote.fieldByName(QStringLiteral("doc_fiscal")).asString().trimmed();
        linha.tpFiscal = lote.fieldByName(QStringLiteral("tp_fiscal")).asString();
        m_linhas[{lote.fieldByName(QStringLiteral("cod_grupoempresa")).asInteger(),
                  lote.fieldByName(QStringLiteral("numero_nd")).asInteger()}] = linha;
    }
    lote.first();
}

void TLotePreviewFiscal::DefineLinha(int grupo, int nd, const LinhaLoteFiscal& linha)
{
    m_linhas[{grupo, nd}] = linha;
}

// The pointer leads into m_linhas: adding other rows keeps it valid, but DefineLotePreviewFiscal
// clears the map and ends it.
const LinhaLoteFiscal* TLotePreviewFiscal::linha(int grupo, int nd) const
{
    const auto it = m_linhas.find({grupo, nd});
    return it == m_linhas.end() ? nullptr : &it->second;
}

void TLotePreviewFiscal::MarcaReimpressao()
{
    // Failed previews get ticked here too, as they carry jaConvertido, but the run still skips
    // them.
    for (ItemPreviewFiscal& item : m_itens)
        item.marcado = item.jaConvertido;
}

void TLotePreviewFiscal::InverteMarcas()
{
    for (ItemPreviewFiscal& item : m_itens)
        item.marcado = !item.marcado;
}

bool ListViewCompare(const ItemPreviewFiscal& a, const ItemPreviewFiscal& b, int coluna)
{
    // Column 0 is the caption (always empty); column k the k-th sub-item.
    const auto texto = [coluna](const ItemPreviewFiscal& item) {
        // A failed item has only four columns, so a later column reads as empty and sorts first.
        // Amounts compare as text too: "10" comes before "9".
        return coluna <= 0 ? QString() : item.colunas.value(coluna - 1);
    };
    return QString::compare(texto(a), texto(b), Qt::CaseInsensitive) < 0;
}

void TLotePreviewFiscal::Ordena(int coluna)
{
    // Stability keeps the previous order among equal texts, so sorting by one column and then
    // another combines both. The order also decides which ND gets which running number, since
    // Aplica walks this same list.
    std::stable_sort(m_itens.begin(), m_itens.end(), [coluna](const ItemPreviewFiscal& a, const ItemPreviewFiscal& b) {
        return ListViewCompare(a, b, coluna);
    });
}

int TLotePreviewFiscal::tipoDaND(int grupo, int nd) const
{
    // Any answer other than 0 is taken as air, so the hook receives only 0 or 1.
    return m_conexao.queryValue(QStringLiteral("select dbo.stored_permite_impressao_dacte(:grp, :nd, :tipo)"),
                                {grupo, nd, m_tipo})
                       .toInt() == 0
               ? 0
               : 1;
}

void TLotePreviewFiscal::leDocumento(int grupo, int nd, ItemPreviewFiscal& item)
{
    // The run goes on whatever happens to this read: the ND's own screen shows its document.
    try {
        korv::db::Dataset doc(&m_conexao, QStringLiteral("select ext_cod_ctrc, ext_cod_house from dbo.nota_despacho "
                                                         "where cod_grupoempresa = :g and numero_nd = :n"));
        doc.setParamValues({grupo, nd});
        doc.open();
        // The lookup adds a row when the ND has none, with no imposed number and document "0". An
        // existing row keeps its numDocFiscal, as only the document and its kind are rewritten
        // below.
        LinhaLoteFiscal& linha = m_linhas[{grupo, nd}];
        if (doc.eof()) {
            return;
        } else if (!doc.field(0).isNull()) {
            linha.docFiscal = doc.field(0).asString();
            linha.tpFiscal = QStringLiteral("CTR");
        } else if (!doc.field(1).isNull()) {
            linha.docFiscal = doc.field(1).asString();
            linha.tpFiscal = QStringLiteral("CTA");
        } else {
            linha.docFiscal = QStringLiteral("0");
            linha.tpFiscal.clear();
        }
        // This keeps a second run from converting the ND again: though still ticked, it is now
        // skipped or, with the reprint option, reprinted.
        item.jaConvertido = linha.docFiscal != QLatin1String("0");
        if (item.colunas.size() > 11)
            item.colunas[11] = linha.docFiscal;
    } catch (const korv::db::DbError& erro) {
        if (erro.isConnectionLost())
            throw;
    }
}

// Refuses a batch marked with errors before any PDF is collected. Once collecting has begun, each
// return comes after either descartaPDFs or imprimePDFs, so the shared list is settled before the
// next run.
TLotePreviewFiscal::Fim TLotePreviewFiscal::Aplica(const OpcoesLoteFiscal& opcoes)
{
    if (m_erros) {
        m_ganchos.mensagem(QStringLiteral("Existem erros neste lote! Por favor verifique."), true);
        return Fim::Recusado;
    }
    m_ganchos.status(QStringLiteral("Iniciando..."));
    m_ganchos.coletaPDFs();
    // A stop asked for during an earlier run must not carry over into this one.
    m_parar = false;
    const int total = int(m_itens.size());
    const QString prompt = m_tipo == 1 ? QStringLiteral("Informe o Número do Primeiro CTA:")
                                       : QStringLiteral("Informe o Número do Primeiro CTR:");
    for (int i = 0; i < total; ++i) {
        m_ganchos.processaEventos();
        // The stop request arrives through the events processed just above. Leaving the loop here
        // is not an abort: the PDFs gathered so far are still printed and the result is Concluido.
        if (m_parar && m_ganchos.confirma(QStringLiteral("Cancelar processo?")))
            break;
        // Progress counts the items before this one: three items show 0, 33 and 67.
        m_ganchos.progresso(int(std::lround(i * 100.0 / total)));
        ItemPreviewFiscal& item = m_itens[std::size_t(i)];
        const AcaoItemLoteFiscal acao = AcaoItemLote(item, opcoes.reimprime);
        if (acao == AcaoItemLoteFiscal::Pula)
            continue;
        const LinhaLoteFiscal* linhaLote = linha(item.grupo, item.nd);
        const int imposto = linhaLote ? linhaLote->numDocFiscal : 0;
        PedidoConversaoFiscal pedido;
        pedido.grupo = item.grupo;
        pedido.nd = item.nd;
        pedido.pergunta = !opcoes.suprimeMensagens;
        pedido.reimprimeSilencioso = opcoes.reimprime;
        pedido.copias = opcoes.copias;
        pedido.danfes = opcoes.danfes;
        if (acao == AcaoItemLoteFiscal::Converte) {
            const std::optional<int> numero = m_numeracao.PrimeiroNumeroDocumento(
                imposto, opcoes.eletronico, [this, &prompt] { return m_ganchos.pedeNumero(prompt); });
            if (!numero) {
                m_ganchos.mensagem(QStringLiteral("Número de Documento Inválido!"), false);
                m_ganchos.descartaPDFs();
                return Fim::Abortado;
            }
            pedido.numero = *numero;
            pedido.semImpressao = imposto != 0;
            pedido.eletronico = opcoes.eletronico;
        } else {
            // A reprint uses the batch row's own number; it neither asks for one nor moves the
            // counter.
            pedido.numero = imposto;
        }
        m_ganchos.status(QStringLiteral("Processando ND %1-%2...").arg(item.grupo).arg(item.nd));
        // An electronic batch may mix road and air, so the kind is looked up for each ND;
        // otherwise the batch's kind holds for all.
        m_ganchos.converte(opcoes.eletronico ? tipoDaND(item.grupo, item.nd) : m_tipo, pedido);
        // The hook returns nothing, so the document the ND ended up with is read back from the
        // database.
        leDocumento(item.grupo, item.nd, item);
        m_ganchos.status(QStringLiteral("OK"));
        if (opcoes.eletronico) {
            QString falha;
            // It stays false when the check itself fails with a database error, which therefore
            // ends the batch the same way as an unauthorised CT-e.
            bool autorizado = false;
            try {
                autorizado = VerificaCTeLote(m_conexao, item.grupo, item.nd, falha);
            } catch (const korv::db::DbError& erro) {
                if (erro.isConnectionLost())
                    throw;
                m_ganchos.mensagem(erro.userMessage(), true);
            }
            if (!autorizado) {
                if (!falha.isEmpty())
                    m_ganchos.status(falha);
                m_ganchos.mensagem(QStringLiteral("Processo abortado!"), true);
                m_ganchos.mostraCancelar(false);
                m_ganchos.descartaPDFs();
                return Fim::Abortado;
            }
        }
        // This comes after the CT-e check, so an abort does not use up the number: if ND 7-10 was
        // given 501 and is not authorised, the next run starts at 501 again.
        if (acao == AcaoItemLoteFiscal::Converte)
            m_numeracao.concluida(imposto);
        m_ganchos.mostraCancelar(true);
    }
    m_ganchos.status(QStringLiteral("Preparando impressão..."));
    m_ganchos.imprimePDFs();
    m_ganchos.status(QStringLiteral("Processamento concluído."));
    return Fim::Concluido;
}
