/*
 * Turns the HTML of an invoice page into a checked record and stores it. Two paths start from the
 * same page: CortaPaginaNFe packs the raw lines into staging rows, while LePaginaNFe reduces the
 * page to its visible texts, pairs labels with values in LeCampos and checks the result against
 * the access key. ImportaPaginaNFe runs both, staging first, so the rows are there even when the
 * invoice is refused. Labels are compared without accents and in capitals, whereas values keep the
 * page's own spelling.
 */
#include "edi/UPaginaNFe.h"

#include <QHash>
#include <QRegularExpression>

#include "FuncaoGlobal/UFuncoes.h"
#include "platform/db/Connection.h"
#include "platform/db/TextArray.h"

// Lines are never split: two lines of 600 characters make one row of 1200, and a single line of
// 5000 stays one row.
QStringList CortaPaginaNFe(const QString& pagina)
{
    static const QRegularExpression quebra(QStringLiteral("\r\n|\n|\r"));
    QStringList linhas;
    QString atual;
    for (const QString& linha : pagina.split(quebra)) {
        atual += linha;
        // A long but blank accumulation is not dropped here: it stays in front of the next line
        // and leaves with it. Only blanks left over at the end of the page are lost.
        if (atual.size() >= kTamanhoLinhaPaginaNFe && !atual.trimmed().isEmpty()) {
            linhas << atual;
            atual.clear();
        }
    }
    if (!atual.trimmed().isEmpty())
        linhas << atual;
    return linhas;
}

// Expects digits only, since digitValue gives -1 for any other character; ChaveAcessoValida makes
// sure of that before calling.
int DigitoChaveAcesso(const QString& primeiros43)
{
    int soma = 0;
    int peso = 2;
    for (int i = primeiros43.size() - 1; i >= 0; --i) {
        soma += primeiros43.at(i).digitValue() * peso;
        // The weight runs 2, 3 ... 9 and then starts again at 2, from the last digit towards the
        // first.
        peso = peso == 9 ? 2 : peso + 1;
    }
    // A remainder of 5 gives the digit 6. Remainders 0 and 1 would give 11 and 10, which do not
    // fit in one digit, hence 0.
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// The pattern is tested first, and the short circuit keeps back() and the digit sum away from an
// empty or non-numeric key.
bool ChaveAcessoValida(const QString& chave)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{44}$"));
    return digitos.match(chave).hasMatch() && chave.back().digitValue() == DigitoChaveAcesso(chave.left(43));
}

namespace {

// Takes the entity without "&" and ";". Names are case-sensitive, as aacute and Aacute are
// different letters. An unknown name or a code outside 1 to 0x10FFFF gives a null string, which
// tells the caller to keep the source text.
QString DecodificaEntidade(const QString& nome)
{
    static const QHash<QString, QString> nomes{
        {QStringLiteral("amp"), QStringLiteral("&")},       {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},      {QStringLiteral("nbsp"), QStringLiteral(" ")},
        {QStringLiteral("aacute"), QStringLiteral("á")},    {QStringLiteral("eacute"), QStringLiteral("é")},
        {QStringLiteral("iacute"), QStringLiteral("í")},    {QStringLiteral("oacute"), QStringLiteral("ó")},
        {QStringLiteral("uacute"), QStringLiteral("ú")},    {QStringLiteral("atilde"), QStringLiteral("ã")},
        {QStringLiteral("otilde"), QStringLiteral("õ")},    {QStringLiteral("ccedil"), QStringLiteral("ç")},
        {QStringLiteral("acirc"), QStringLiteral("â")},     {QStringLiteral("ecirc"), QStringLiteral("ê")},
        {QStringLiteral("ocirc"), QStringLiteral("ô")},     {QStringLiteral("agrave"), QStringLiteral("à")},
        {QStringLiteral("Aacute"), QStringLiteral("Á")},    {QStringLiteral("Eacute"), QStringLiteral("É")},
        {QStringLiteral("Iacute"), QStringLiteral("Í")},    {QStringLiteral("Oacute"), QStringLiteral("Ó")},
        {QStringLiteral("Uacute"), QStringLiteral("Ú")},    {QStringLiteral("Atilde"), QStringLiteral("Ã")},
        {QStringLiteral("Otilde"), QStringLiteral("Õ")},    {QStringLiteral("Ccedil"), QStringLiteral("Ç")},
    };
    if (nome.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        // Decimal and hexadecimal forms meet here: "#231" and "#xE7" both give ç.
        const uint codigo = nome.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? nome.mid(2).toUInt(&ok, 16)
                                                                                       : nome.mid(1).toUInt(&ok, 10);
        if (ok && codigo > 0 && codigo <= 0x10FFFF) {
            const char32_t c = codigo;
            return QString::fromUcs4(&c, 1);
        }
        return {};
    }
    return nomes.value(nome);
}

// Each entity is decoded once over the original text, so "&amp;lt;" becomes "&lt;" and not "<".
// The closing simplified() trims the ends and turns each run of white space into one blank, so a
// text of blanks alone comes out empty.
QString DecodificaTexto(const QString& texto)
{
    static const QRegularExpression entidade(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z]{2,8});"));
    QString saida;
    qsizetype inicio = 0;
    for (auto it = entidade.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        const QString troca = DecodificaEntidade(m.captured(1));
        saida += texto.mid(inicio, m.capturedStart() - inicio);
        saida += troca.isNull() ? m.captured() : troca;
        inicio = m.capturedEnd();
    }
    saida += texto.mid(inicio);
    return saida.simplified();
}

// The texts the page shows, in order: tags, comments, scripts and styles are left out.
QStringList TextosDaPagina(const QString& html)
{
    static const QRegularExpression oculto(
        QStringLiteral("<!--.*?-->|<script\\b.*?</script\\s*>|<style\\b.*?</style\\s*>"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression marca(QStringLiteral("<[^>]*>"));
    QString limpo = html;
    // Hidden parts go before the tags are split, because a script may hold "<" of its own. They
    // leave "<>" behind, which the tag pattern matches, so the texts on either side do not run
    // together.
    limpo.replace(oculto, QStringLiteral("<>"));
    QStringList textos;
    // Decoding comes after the split, so a "<" written as an entity is never taken for the start
    // of a tag.
    for (const QString& pedaco : limpo.split(marca)) {
        const QString texto = DecodificaTexto(pedaco);
        if (!texto.isEmpty())
            textos << texto;
    }
    return textos;
}

// Used for comparing labels only: "Número" becomes NUMERO. The label lists below must be written
// in this form to match.
QString Normaliza(const QString& texto)
{
    return RemoveAcentos(texto).toUpper().simplified();
}

// Nota is where reading starts, before any title; Outro covers titled sections whose participant
// fields must not be taken for those of the issuer or recipient.
enum class Bloco { Nota, Emitente, Destinatario, Outro };

// Changes bloco only when it returns true. The exact titles come before the "DADOS D" prefix,
// which would otherwise claim them too: "DADOS DO EMITENTE" is the issuer, "DADOS DO
// TRANSPORTADOR" is Outro.
bool EhTitulo(const QString& rotulo, Bloco& bloco)
{
    if (rotulo == QLatin1String("EMITENTE") || rotulo == QLatin1String("DADOS DO EMITENTE"))
        bloco = Bloco::Emitente;
    else if (rotulo == QLatin1String("DESTINATARIO") || rotulo == QLatin1String("DADOS DO DESTINATARIO"))
        bloco = Bloco::Destinatario;
    else if (rotulo.startsWith(QLatin1String("DADOS D")))
        bloco = Bloco::Outro;
    else
        return false;
    return true;
}

// The fields kept, by block and normalized label; the first value of each wins.
struct Campos {
    QHash<QString, QString> nota, emitente, destinatario;

    // The pointer refers to a member of this object and is valid only while it lives; null means
    // that the block's fields are ignored.
    QHash<QString, QString>* doBloco(Bloco bloco)
    {
        switch (bloco) {
        case Bloco::Emitente: return &emitente;
        case Bloco::Destinatario: return &destinatario;
        case Bloco::Nota: return &nota;
        case Bloco::Outro: return nullptr;
        }
        return nullptr;
    }
};

// These strings are also the keys LePaginaNFe looks up, so a spelling changed here must be changed
// there as well. They are accepted in whichever block they appear.
const QStringList& RotulosDaNota()
{
    static const QStringList r{QStringLiteral("CHAVE DE ACESSO"), QStringLiteral("NUMERO"), QStringLiteral("SERIE"),
                               QStringLiteral("DATA DE EMISSAO"), QStringLiteral("VALOR TOTAL DA NOTA FISCAL")};
    return r;
}

// Kept only under an issuer or recipient title, as both participants use the same labels.
const QStringList& RotulosDoParticipante()
{
    static const QStringList r{QStringLiteral("CNPJ"), QStringLiteral("CPF"), QStringLiteral("NOME / RAZAO SOCIAL"),
                               QStringLiteral("INSCRICAO ESTADUAL"), QStringLiteral("UF")};
    return r;
}

bool EhRotulo(const QString& rotulo)
{
    Bloco b;
    return RotulosDaNota().contains(rotulo) || RotulosDoParticipante().contains(rotulo) || EhTitulo(rotulo, b);
}

// Walks the texts once, remembering the block of the last title. The first appearance of a label
// settles its field; later ones do not replace it.
Campos LeCampos(const QStringList& textos)
{
    Campos campos;
    Bloco bloco = Bloco::Nota;
    for (int i = 0; i < textos.size(); ++i) {
        const QString rotulo = Normaliza(textos.at(i));
        if (EhTitulo(rotulo, bloco))
            continue;
        const bool daNota = RotulosDaNota().contains(rotulo);
        auto* destino = daNota ? &campos.nota : RotulosDoParticipante().contains(rotulo) ? campos.doBloco(bloco) : nullptr;
        // A participant label before any title gets the nota table from doBloco; the second
        // condition discards it, so a stray CNPJ is not stored among the invoice's fields.
        if (!destino || (destino == &campos.nota && !daNota))
            continue;
        // A label followed by another label or a title has no value: in "Série", "Número", "123"
        // the series stays empty and 123 goes to the number.
        const bool temValor = i + 1 < textos.size() && !EhRotulo(Normaliza(textos.at(i + 1)));
        if (!destino->contains(rotulo))
            destino->insert(rotulo, temValor ? textos.at(i + 1) : QString());
        // The value was already found not to be a label or title, so stepping over it loses
        // nothing.
        if (temValor)
            ++i;
    }
    return campos;
}

QString DigitosDoTexto(const QString& texto)
{
    QString d;
    for (QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}

// The CNPJ has precedence and the CPF counts only without it. Missing fields stay empty;
// LePaginaNFe requires the issuer's document but accepts a recipient without one.
ParticipanteNFe Participante(const QHash<QString, QString>& c)
{
    ParticipanteNFe p;
    p.documento = DigitosDoTexto(c.value(QStringLiteral("CNPJ")));
    if (p.documento.isEmpty())
        p.documento = DigitosDoTexto(c.value(QStringLiteral("CPF")));
    p.nome = c.value(QStringLiteral("NOME / RAZAO SOCIAL"));
    p.inscricaoEstadual = c.value(QStringLiteral("INSCRICAO ESTADUAL"));
    p.uf = c.value(QStringLiteral("UF")).toUpper();
    return p;
}

}  // namespace

// The key is checked first because the later messages quote it. Then come the missing fields, the
// unreadable ones and last the comparison with the key; the first failure ends the reading.
NFePagina LePaginaNFe(const QString& html)
{
    const Campos campos = LeCampos(TextosDaPagina(html));
    const QString chaveLida = campos.nota.value(QStringLiteral("CHAVE DE ACESSO"));
    if (DigitosDoTexto(chaveLida).isEmpty())  // the query form itself shows the label over its edit
        throw EErroPaginaNFe(QStringLiteral("A página não mostra uma NF-e: não há chave de acesso."));
    NFePagina nf;
    nf.chave = chaveLida;
    // Keys are often shown in groups, so blanks, dots and hyphens are removed. Any other character
    // stays and makes the key invalid.
    nf.chave.remove(QRegularExpression(QStringLiteral("[\\s.\\-]")));
    if (!ChaveAcessoValida(nf.chave))
        throw EErroPaginaNFe(QStringLiteral("A chave de acesso \"%1\" da página não é uma chave de NF-e válida.").arg(chaveLida));

    // These helpers build the exception without throwing it, so each throw stands next to its
    // check.
    const auto falta = [&nf](const QString& oQue) {
        return EErroPaginaNFe(QStringLiteral("A página da NF-e %1 não traz %2.").arg(nf.chave, oQue));
    };
    const auto ilegivel = [&nf](const QString& oQue, const QString& texto) {
        return EErroPaginaNFe(QStringLiteral("A página da NF-e %1 traz %2 ilegível: \"%3\".").arg(nf.chave, oQue, texto));
    };
    const auto naoConfere = [&nf](const QString& oQue) {
        return EErroPaginaNFe(QStringLiteral("A página da NF-e %1 traz %2 que não confere com a chave.").arg(nf.chave, oQue));
    };

    nf.numero = campos.nota.value(QStringLiteral("NUMERO"));
    nf.serie = campos.nota.value(QStringLiteral("SERIE"));
    const QString data = campos.nota.value(QStringLiteral("DATA DE EMISSAO"));
    const QString valor = campos.nota.value(QStringLiteral("VALOR TOTAL DA NOTA FISCAL"));
    nf.emitente = Participante(campos.emitente);
    nf.destinatario = Participante(campos.destinatario);
    if (nf.numero.isEmpty())
        throw falta(QStringLiteral("o número"));
    if (nf.serie.isEmpty())
        throw falta(QStringLiteral("a série"));
    if (data.isEmpty())
        throw falta(QStringLiteral("a data de emissão"));
    if (valor.isEmpty())
        throw falta(QStringLiteral("o valor total"));
    if (nf.emitente.documento.isEmpty())
        throw falta(QStringLiteral("o CNPJ do emitente"));

    // Only the ten characters of the date are read; a time after it, as in "05/03/2024 14:30:00",
    // is ignored.
    nf.emissao = QDate::fromString(data.left(10), QStringLiteral("dd/MM/yyyy"));
    if (!nf.emissao.isValid())
        throw ilegivel(QStringLiteral("a data de emissão"), data);
    const auto total = korv::db::Currency::fromText(valor);
    if (!total)
        throw ilegivel(QStringLiteral("o valor total"), valor);
    nf.valor = *total;
    // Positions 25 to 33 of the key, counted from 0, hold the number. Both sides are compared as
    // integers, so "1.234" matches 000001234. The separate test for no digits is needed because
    // such text converts to 0.
    if (DigitosDoTexto(nf.numero).toLongLong() != nf.chave.mid(25, 9).toLongLong() || DigitosDoTexto(nf.numero).isEmpty())
        throw naoConfere(QStringLiteral("o número %1").arg(nf.numero));
    // Positions 6 to 19 hold the issuer's document in 14 digits; an 11-digit CPF is filled with
    // three zeros on the left before comparing.
    if (nf.emitente.documento.rightJustified(14, QLatin1Char('0')) != nf.chave.mid(6, 14))
        throw naoConfere(QStringLiteral("o emitente %1").arg(nf.emitente.documento));
    return nf;
}

// The values follow the order of the placeholders, so the two lists must be changed together.
QString GravaNFePagina(korv::db::Connection& conexao, const NFePagina& nf)
{
    const auto& e = nf.emitente;
    const auto& d = nf.destinatario;
    return conexao
        .queryValue(QStringLiteral("select nfe.grava_nfe_pagina(:chave, :numero, :serie, :emissao, :valor, "
                                   ":emit_doc, :emit_nome, :emit_ie, :emit_uf, :dest_doc, :dest_nome, :dest_ie, :dest_uf)"),
                    {nf.chave, nf.numero, nf.serie, nf.emissao, QVariant::fromValue(nf.valor), e.documento, e.nome,
                     e.inscricaoEstadual, e.uf, d.documento, d.nome, d.inscricaoEstadual, d.uf})
        .toString();
}

TImportacaoPaginaNFe ImportaPaginaNFe(korv::db::Connection& conexao, const QString& html)
{
    // The table is temporary and may remain from an earlier import of the session. Truncating it
    // removes the former page, and restarting the identity numbers the new rows from 1.
    conexao.executeScript(QStringLiteral(
        "create temp table if not exists tbdimportanfeconteudo ("
        " id_seq integer generated always as identity, ds_conteudo text);"
        "truncate table tbdimportanfeconteudo restart identity;"));
    const QStringList linhas = CortaPaginaNFe(html);
    // Ordinality with order by n makes id_seq follow the order of the page. A blank page skips the
    // insert and leaves the table empty.
    if (!linhas.isEmpty())
        conexao.run(QStringLiteral("insert into tbdimportanfeconteudo (ds_conteudo) "
                                   "select l from unnest((:linhas)::text[]) with ordinality u (l, n) order by n"),
                    {korv::db::textArray(linhas)});
    TImportacaoPaginaNFe resultado;
    try {
        // LePaginaNFe finishes before the database function is called, so a refused page records
        // no invoice. Its staging rows stay, and only EErroPaginaNFe becomes a refusal text.
        resultado.chave = GravaNFePagina(conexao, LePaginaNFe(html));
    } catch (const EErroPaginaNFe& e) {
        resultado.recusa = e.mensagem();
    }
    return resultado;
}
