/*
 * Runs what leaving the first page of a note requires, and decides whether a re-read of the note's
 * fields may keep its calculation. The tariff of the payer is loaded, the two location letters are
 * settled, the page is checked and the tariff is resolved again, in that order; a gap leaves by
 * exception, so the last step runs only when the checks let the note through. The note object
 * carries the state: its dataset, the payer's tariff flags and the optional screen callbacks, each
 * tested before it is called.
 */
#include "dispatch/UAbasND.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCamposND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UTarifaPagadorND.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/StoredProc.h"

namespace {

bool preenchidoND(const korv::db::Dataset& nd, const char* campo)
{
    return !TextoCampoND(nd, campo).trimmed().isEmpty();
}

bool todosPreenchidosND(const korv::db::Dataset& nd, std::initializer_list<const char*> campos)
{
    for (const char* campo : campos) {
        if (!preenchidoND(nd, campo))
            return false;
    }
    return true;
}

// Accepts the text when one of the three formats fits it whole: "05/03/2024 14:30" fits the first
// and "05/03/2024" the last, while "31/02/2024" and an empty text fit none.
bool textoEhDataND(const QString& texto)
{
    const QString limpo = texto.trimmed();
    for (const char* formato : {"dd/MM/yyyy hh:mm", "dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy"}) {
        if (QDateTime::fromString(limpo, QLatin1String(formato)).isValid())
            return true;
    }
    return false;
}

QString textoDataEmissaoND(const TNotaDespacho& documento)
{
    // The screen's text wins over the field, so what is judged is the date as shown, even one that
    // cannot be parsed. A null field gives an empty text, which PrimeiraLacunaND reports as a
    // header gap.
    if (documento.TelaAbas.textoDataEmissao)
        return documento.TelaAbas.textoDataEmissao();
    const korv::db::Field& emissao = documento.Qry_NotaDespacho->fieldByName(QStringLiteral("DATA_EMISSAO"));
    return emissao.isNull() ? QString() : emissao.asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

// A side's location letter: "I" interior, anything else capital. Written only when it differs,
// so that a note already right is not marked changed.
void normalizaLocalizacaoND(korv::db::Dataset& nd, const char* campo)
{
    // Everything but an exact "I" ends as "C", a blank letter included.
    const QString letra = TextoCampoND(nd, campo) == QLatin1String("I") ? QStringLiteral("I") : QStringLiteral("C");
    if (TextoCampoND(nd, campo) != letra)
        nd.fieldByName(QLatin1String(campo)).setAsString(letra);
}

}  // namespace

QString CnpjPagadorPrimeiraPaginaND(const TNotaDespacho& documento)
{
    const korv::db::Dataset& nd = *documento.Qry_NotaDespacho;
    const QString pagador = TextoCampoND(nd, "CIF_FOB");
    if (pagador == QLatin1String("C"))
        return TextoCampoND(nd, "REM_COD_CNPJ_CPF").trimmed();
    if (pagador == QLatin1String("F"))
        return TextoCampoND(nd, "DEST_COD_CNPJ_CPF").trimmed();
    if (pagador == QLatin1String("T"))
        return TextoCampoND(nd, "TER_COD_CNPJ_CPF").trimmed();
    // Another or blank CIF_FOB gives an empty tax id, which makes ValidaPrimeiraPaginaND return
    // before its checks.
    return {};
}

LacunaPrimeiraPaginaND PrimeiraLacunaND(const TNotaDespacho& documento, const QString& textoDataEmissao)
{
    const korv::db::Dataset& nd = *documento.Qry_NotaDespacho;
    if (!textoEhDataND(textoDataEmissao) || !preenchidoND(nd, "EMBALAGEM") || !preenchidoND(nd, "CONTEUDO"))
        return LacunaPrimeiraPaginaND::Cabecalho;
    const QString pagador = TextoCampoND(nd, "CIF_FOB");
    // The tax id is demanded only from the side that pays: with CIF_FOB "F" a sender without one
    // passes here, and the recipient's is tested below.
    if (!todosPreenchidosND(nd, {"REM_NOME", "REM_ENDERECO", "REM_ESTADO", "REM_SIGLAAEREA", "REM_CIDADE"}) ||
        (pagador == QLatin1String("C") && !preenchidoND(nd, "REM_COD_CNPJ_CPF")))
        return LacunaPrimeiraPaginaND::Remetente;
    if (!todosPreenchidosND(nd, {"DEST_NOME", "DEST_ENDERECO", "DEST_ESTADO", "DEST_SIGLAAEREA", "DEST_CIDADE"}) ||
        (pagador == QLatin1String("F") && !preenchidoND(nd, "DEST_COD_CNPJ_CPF")))
        return LacunaPrimeiraPaginaND::Destinatario;
    // A third party matters only when it pays, and then only by tax id and name; its address is
    // not asked for.
    if (pagador == QLatin1String("T") && !todosPreenchidosND(nd, {"TER_COD_CNPJ_CPF", "TER_NOME"}))
        return LacunaPrimeiraPaginaND::Terceiro;
    return LacunaPrimeiraPaginaND::Nenhuma;
}

QString MensagemLacunaND(LacunaPrimeiraPaginaND lacuna)
{
    const QString prefixo = QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.");
    switch (lacuna) {
        case LacunaPrimeiraPaginaND::Cabecalho:
            return prefixo + QStringLiteral("[Cabecalho]");
        case LacunaPrimeiraPaginaND::Remetente:
            return prefixo + QStringLiteral("[Remetente]");
        case LacunaPrimeiraPaginaND::Destinatario:
            return prefixo + QStringLiteral("[Destinatário]");
        case LacunaPrimeiraPaginaND::Terceiro:
            return prefixo + QStringLiteral("[Terceiro]");
        case LacunaPrimeiraPaginaND::Nenhuma:
            break;
    }
    return {};
}

bool PagadorDevedorND(TNotaDespacho& documento, const QString& cnpj)
{
    korv::db::StoredProc stored(&documento.Conexao(), QStringLiteral("STORED_FK_CLIENTE_DEVEDOR"));
    stored.parameters().byName(QStringLiteral("@CNPJ_CPF")).value = cnpj;
    stored.execute();
    // The answer comes back in an output parameter and is compared as exact text; any other value
    // gives false.
    return stored.parameters().byName(QStringLiteral("@RETORNA")).value.toString() == QStringLiteral("NÃO");
}

void ValidaPrimeiraPaginaND(TNotaDespacho& documento)
{
    // Cleared before the early return, so the mark of a former payer does not survive a switch to
    // a note without payer.
    documento.PagadorInadimplente = false;
    const QString cnpj = CnpjPagadorPrimeiraPaginaND(documento);
    if (cnpj.isEmpty())
        return;
    // The switch is tested first, so the database is not asked about debts while it is off.
    if (documento.VerificaInadimplencia == QLatin1String("S") && PagadorDevedorND(documento, cnpj)) {
        // Set before the callback, which can then already read it. A debt does not end the checks.
        documento.PagadorInadimplente = true;
        if (documento.TelaAbas.mostraInadimplente)
            documento.TelaAbas.mostraInadimplente();
    }
    const LacunaPrimeiraPaginaND lacuna = PrimeiraLacunaND(documento, textoDataEmissaoND(documento));
    if (lacuna == LacunaPrimeiraPaginaND::Nenhuma)
        return;
    // The warning comes before the return to the first page, and the exception comes last because
    // nothing after it would run.
    MensagemSistema(nullptr, MensagemLacunaND(lacuna), MB_ICONWARNING);
    if (documento.TelaAbas.voltaPrimeiraAba)
        documento.TelaAbas.voltaPrimeiraAba();
    throw korv::db::Abort();
}

void ConfirmaPrimeiraPaginaND(TNotaDespacho& documento)
{
    if (!documento.EmEdicao())
        return;
    // The payer's tariff is loaded before the checks, so a gap found below still leaves it
    // refreshed.
    CarregaTarifaPagadorND(documento);
    korv::db::Dataset& nd = *documento.Qry_NotaDespacho;
    normalizaLocalizacaoND(nd, "DEST_LOCALIZACAO");
    normalizaLocalizacaoND(nd, "REM_LOCALIZACAO");
    ValidaPrimeiraPaginaND(documento);
    // Set just before the tariff is resolved again, and reached only when the checks above did not
    // abort.
    documento.TarifaPagador.RecarregaTarifaPagador = QStringLiteral("S");
    if (documento.TelaAbas.defineTarifaPagador)
        documento.TelaAbas.defineTarifaPagador();
    else
        DefineTarifaPagadorND(documento);
    // Only a note being inserted feeds the next default; changing a stored note leaves it alone.
    if (nd.state() == korv::db::DatasetState::Insert && TextoCampoND(nd, "CIF_FOB") == QLatin1String("C"))
        documento.UltimaNDGravada.tipoTabela = documento.TipoTabelaColetaND;
}

void TrocaAbaND(TNotaDespacho& documento)
{
    if (documento.TelaAbas.trocaAba)
        documento.TelaAbas.trocaAba();
    else
        ConfirmaPrimeiraPaginaND(documento);
}

namespace {

// The results of a calculation, which the invalidation of a note zeroes (not inputs of the price).
bool resultadoDoCalculo(const QString& coluna)
{
    static const QStringList totais = {QStringLiteral("QUANT_TOT_PESOREAL"),   QStringLiteral("QUANT_TOT_PESOCUBADO"),
                                       QStringLiteral("QUANT_TOT_VOLUME"),     QStringLiteral("QUANT_TOT_PESOTAXADO"),
                                       QStringLiteral("VALOR_TOT_NOTA_FISCAL"), QStringLiteral("VALOR_TOT_FRETE_ND"),
                                       QStringLiteral("EXT_VALOR_ICMS"),       QStringLiteral("EXT_VALOR_ISS")};
    // The suffix covers charges such as DESCONTO_VALOR; EXT_VALOR_ICMS has the word in the middle,
    // so it needs its place in the list. The comparison is case-sensitive, which is why the caller
    // passes the name in capitals.
    return coluna.endsWith(QLatin1String("_VALOR")) || totais.contains(coluna);
}

}  // namespace

void MantemCalculoNaReleituraND(TNotaDespacho& documento, const std::function<void()>& releitura)
{
    korv::db::Dataset& nd = *documento.Qry_NotaDespacho;
    const bool calculada = documento.EmEdicao() && documento.Calculada();
    // The values are kept by column position, which is valid only while the re-read leaves the
    // same columns.
    QVector<korv::db::Variant> antes;
    if (calculada)
        for (int i = 0; i < nd.fieldCount(); ++i)
            antes.append(nd.field(i).value());
    releitura();
    // There is nothing to bring back when the note was not calculated before, still is, or has
    // left editing; with another column count the positions would no longer pair up.
    if (!calculada || documento.Calculada() || !documento.EmEdicao() || nd.fieldCount() != antes.size())
        return;
    // Changed columns are gathered first and written only after the whole row has been examined.
    // If DESCONTO_VALOR went from 12 to 0 and nothing else moved, the 12 returns; if REM_CIDADE
    // changed too, the function leaves with nothing restored.
    QList<int> zerados;
    for (int i = 0; i < nd.fieldCount(); ++i) {
        if (nd.field(i).value() == antes.at(i))
            continue;
        if (!resultadoDoCalculo(nd.field(i).name().toUpper()))
            return;  // an input of the price changed: the note is calculated again
        zerados.append(i);
    }
    // Held to the end of the function, so the restored values and the calculated mark are both
    // written under it.
    TNotaDespacho::RegrasSuspensas suspensas(documento);
    for (int i : zerados)
        nd.field(i).setValue(antes.at(i));
    documento.DefineCalculada(true);
}
