/*
 * Prices the freight of an ND through a stored procedure and spreads the answer over the ND's
 * fields, the freight context and a ResultadoTarifaND. CalculaTarifaND settles the tariff, obtains
 * a postal quote where the route asks for one, fills the parameters from the ND, runs the
 * procedure and writes its outputs back. The shares it adds to ACRESCIMO_VALOR and OUTROS_VALOR
 * are remembered in the context, so a repeated pass replaces them instead of piling them up. Code
 * that rewrites one of those components has to drop the remembered share through
 * EsqueceParcelasTarifaND. Conditions that prevent pricing leave through paraTarifaND, which does
 * not return.
 */
#include "dispatch/UTarifaND.h"

#include <QPointer>

#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UProcedimentosCalculoND.h"
#include "dispatch/UVeiculoClassificacaoND.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

using korv::db::Currency;
using korv::db::Dataset;
using korv::db::Variant;

namespace {

// A column the dataset lacks and a null value both read as empty text, so callers need no separate
// check.
QString textoTarifaND(const Dataset& nd, const char* campo)
{
    const korv::db::Field* field = nd.findField(QLatin1String(campo));
    return field && !field->isNull() ? field->asString() : QString();
}

// Hands the value over unconverted: a null field reaches the procedure as null, not as empty text
// or zero.
Variant valorTarifaND(const Dataset& nd, const char* campo)
{
    return nd.fieldByName(QLatin1String(campo)).value();
}

// Null counts as zero, which lets the component sums below work on a field not yet filled.
Currency moedaTarifaND(const Dataset& nd, const char* campo)
{
    const korv::db::Field& field = nd.fieldByName(QLatin1String(campo));
    return field.isNull() ? Currency() : field.asCurrency();
}

// " 12 " gives 12, while empty text or "1A" gives null, so an unreadable model is not mistaken for
// model 0.
Variant inteiroOuNulo(const QString& texto)
{
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    return ok ? Variant(valor) : Variant();
}

// The payer's tax id sent to the procedure: a recipient payer is redirected to the sender under
// the FOB-dirigido rule; a third party never is.
QString cnpjPagadorTarifa(const ContextoFreteND& contexto, const Dataset& nd)
{
    const QString cifFob = textoTarifaND(nd, "CIF_FOB");
    if (cifFob == QLatin1String("C"))
        return textoTarifaND(nd, "REM_COD_CNPJ_CPF");
    if (cifFob == QLatin1String("F"))
        return textoTarifaND(nd, contexto.FobDirigidoND == QLatin1String("S") ? "REM_COD_CNPJ_CPF" : "DEST_COD_CNPJ_CPF");
    // Whatever is neither C nor F, an empty CIF_FOB included, is treated as a third-party payer.
    return textoTarifaND(nd, "TER_COD_CNPJ_CPF");
}

QString chaveND(const Dataset& nd)
{
    return textoTarifaND(nd, "COD_GRUPOEMPRESA") + QLatin1Char(' ') + textoTarifaND(nd, "NUMERO_ND");
}

// Does not return, so callers rely on nothing after it being executed. An empty text is passed
// when the message has already been shown or stored.
[[noreturn]] void paraTarifaND(const QString& texto, const OpcoesTarifaND& opcoes)
{
    PararCalculoND(texto, MB_ICONINFORMATION, opcoes.reabilitaCalcular);
}

// Adds the step's share to a component: the share of the previous pass, while it is still in
// the component, is taken out first.
Currency somaParcela(Currency atual, ContextoFreteND::ParcelaTarifaND& parcela, Currency nova)
{
    // With 50 in the component, a first share of 10 gives 60; a second pass with 12 takes the 10
    // out again and gives 62, not 72. This holds only while the remembered share really is inside
    // atual.
    const Currency base = parcela.somada ? atual - parcela.valor : atual;
    parcela = {true, nova};
    return base + nova;
}

void preencheParametrosTarifa(korv::db::StoredProc& stored, TNotaDespacho& nota, const OpcoesTarifaND& opcoes,
                              const QString& tipo, const QString& grupo, const QString& modelo)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    const ContextoFreteND& contexto = nota.Contexto();
    korv::db::Params& p = stored.parameters();
    p.byName(QStringLiteral("@TIPO")).value = tipo;
    p.byName(QStringLiteral("@SIG_GRUPOCLIENTE")).value = grupo;
    p.byName(QStringLiteral("@SEQ_MODELO")).value = inteiroOuNulo(modelo);
    p.byName(QStringLiteral("@SIG_ORIGEM")).value = valorTarifaND(nd, "REM_SIGLAAEREA");
    p.byName(QStringLiteral("@SIG_DESTINO")).value = valorTarifaND(nd, "DEST_SIGLAAEREA");
    p.byName(QStringLiteral("@VIGENCIA")).value = opcoes.emissao;
    // The recipient's location goes only with tariff type C; the other types send null. The
    // sender's location goes with all of them.
    p.byName(QStringLiteral("@DEST_LOCALIZACAO")).value =
        tipo == QLatin1String("C") ? valorTarifaND(nd, "DEST_LOCALIZACAO") : Variant();
    p.byName(QStringLiteral("@REM_LOCALIZACAO")).value = valorTarifaND(nd, "REM_LOCALIZACAO");

    const QString base = contexto.TipoTarifaGeneralidadeND;
    if (base == QLatin1String("N")) {
        const Currency notas = Currency(nota.Qry_NotaFiscal->recordCount());
        p.byName(QStringLiteral("@PESO_TAXADO")).value = Variant::fromValue(notas);
        p.byName(QStringLiteral("@PESO_FAIXA")).value = Variant::fromValue(notas);
    } else if (base == QLatin1String("I")) {
        p.byName(QStringLiteral("@PESO_TAXADO")).value = valorTarifaND(nd, "KMRODADO_VALOR");
        p.byName(QStringLiteral("@PESO_FAIXA")).value = valorTarifaND(nd, "KMRODADO_VALOR");
    } else {
        p.byName(QStringLiteral("@PESO_TAXADO")).value = valorTarifaND(nd, "QUANT_TOT_PESOTAXADO");
        p.byName(QStringLiteral("@PESO_FAIXA")).value = valorTarifaND(nd, "QUANT_TOT_PESOFAIXA");
    }
    p.byName(QStringLiteral("@TARIFA_CALC")).value = valorTarifaND(nd, "TARIFA_CALC");
    p.byName(QStringLiteral("@ADVALOREM")).value = valorTarifaND(nd, "ADVALOREM_VALOR");
    p.byName(QStringLiteral("@FOB_DIRIGIDO")).value = contexto.FobDirigidoND;
    p.byName(QStringLiteral("@CGC_PAGADOR")).value = cnpjPagadorTarifa(contexto, nd);
    // When the tariff is not to be calculated, CalculaTarifaND has already put -1 in this field,
    // and that is what goes out here.
    p.byName(QStringLiteral("@ID_SERVICO")).value = valorTarifaND(nd, "EXT_ID_SERVICO");
    p.byName(QStringLiteral("@COD_GRUPOEMPRESA_COLETA")).value = valorTarifaND(nd, "COD_GRUPOEMPRESA_COLETA");
    p.byName(QStringLiteral("@NUMERO_COLETA")).value = valorTarifaND(nd, "COD_COLETA");
    p.byName(QStringLiteral("@COD_GRUPOEMPRESA")).value = valorTarifaND(nd, "COD_GRUPOEMPRESA");
    p.byName(QStringLiteral("@NUMERO_ND")).value = valorTarifaND(nd, "NUMERO_ND");
    p.byName(QStringLiteral("@SIG_GENERALIDADE")).value = valorTarifaND(nd, "SIG_GRUPOGENERALIDADE");
    p.byName(QStringLiteral("@MOD_GENERALIDADE")).value = valorTarifaND(nd, "MOD_GENERALIDADE");
    p.byName(QStringLiteral("@ID_PASSAGEM")).value = valorTarifaND(nd, "EXT_COD_PASS");
    // Blank content sends null without looking up an id.
    const QString conteudo = textoTarifaND(nd, "CONTEUDO");
    p.byName(QStringLiteral("@ID_CONTEUDO")).value =
        conteudo.trimmed().isEmpty() ? Variant() : Variant(BuscaIdConteudo(conteudo));
    // These parameters carry the same names as their ND fields, so a name added here must exist on
    // both sides.
    for (const char* campo : {"STATUS_CARGA", "NUM_GRUPO_ORIGEM", "NUM_ND_ORIGEM", "QUANT_PECAS"})
        p.byName(QLatin1Char('@') + QLatin1String(campo)).value = valorTarifaND(nd, campo);
    p.byName(QStringLiteral("@TOTAL_FRETE_PARCIAL")).value = Variant::fromValue(opcoes.totalFreteParcial);
    p.byName(QStringLiteral("@VL_DESCONTO_GENERALIDADE")).value = Variant::fromValue(opcoes.descontoGeneralidade);
    p.byName(QStringLiteral("@PESO_REAL")).value = valorTarifaND(nd, "QUANT_TOT_PESOREAL");
    p.byName(QStringLiteral("@UF_ORIGEM")).value = Variant();
    p.byName(QStringLiteral("@UF_DESTINO")).value = Variant();
    // The vehicle classes as the note holds them now, saved or not: the surcharges step sends
    // the same rows.
    Dataset* classes = nota.QryNotaDespachoVeiculoClassificacao;
    // A missing, closed or empty class dataset sends null instead of an empty list.
    p.byName(QStringLiteral("@VEICULOS")).value =
        classes && classes->isActive() && !classes->isEmpty() ? Variant(ClassificacaoVeiculoJsonND(*classes)) : Variant();
}

// The service's description for the screen's service panel: the offered service's own text
// ("description - id") when it is the chosen one, else asked.
QString descricaoServicoND(TNotaDespacho& nota, const Variant& servico)
{
    if (korv::db::isNullValue(servico))
        return {};
    // The procedure may answer with a service other than the chosen one, so the id has to match
    // before the offered text is used. For id 7, "Expresso - 7" becomes "Expresso"; a text without
    // that ending falls through to the query.
    if (const ServicoOferecidoND* escolhido = nota.Contexto().ServicoEscolhido()) {
        const QString id = servico.toString();
        const QString sufixo = QStringLiteral(" - ") + id;
        if (escolhido->texto(ServicoOferecidoND::ID_SERVICO) == id && escolhido->descricao.endsWith(sufixo))
            return escolhido->descricao.chopped(sufixo.size());
    }
    const Variant descricao =
        ValorDoCalculoND(nota.Contexto(), nota.Conexao(),
                         QStringLiteral("select ds_servico from dbo.servico where id_servico = :id"), {servico.toInt()});
    return korv::db::isNullValue(descricao) ? QString() : descricao.toString();
}

}  // namespace

// True only when the tariff row in force on emissao exists and its calc_sedex is true; no row or a
// null flag means the route is not quoted.
bool RotaCalculadaPelosCorreiosND(korv::db::Connection& conexao, const Dataset& nd, const QDateTime& emissao)
{
    const Variant modelo = inteiroOuNulo(textoTarifaND(nd, "MOD_CORREIO"));
    // Each placeholder has its own name, so values used twice are listed twice, in the order the
    // query mentions them. A model that is not a number goes as 0 in both places, which keeps the
    // row filter and getvigencia on the same model. A blank location matches rows of location C.
    const Variant calcula = conexao.queryValue(
        QStringLiteral("select v.calc_sedex from tarifario.tarcorreiovigencia v "
                       "where v.sig_grupocliente = upper(:grupo) and v.seq_modelo = :modelo "
                       "and v.sig_origem = upper(:origem) and v.sig_destino = upper(:destino) "
                       "and v.localizacao = upper(coalesce(nullif(btrim(:local1), ''), 'C')) "
                       "and v.vigencia = dbo.getvigencia('C', :grupo2, :modelo2, :origem2, :destino2, "
                       "cast(:data as date), :local2)"),
        {textoTarifaND(nd, "SIG_GRUPOCORREIO"), korv::db::isNullValue(modelo) ? Variant(0) : modelo,
         textoTarifaND(nd, "REM_SIGLAAEREA"), textoTarifaND(nd, "DEST_SIGLAAEREA"), textoTarifaND(nd, "DEST_LOCALIZACAO"),
         textoTarifaND(nd, "SIG_GRUPOCORREIO"), korv::db::isNullValue(modelo) ? Variant(0) : modelo,
         textoTarifaND(nd, "REM_SIGLAAEREA"), textoTarifaND(nd, "DEST_SIGLAAEREA"), emissao,
         textoTarifaND(nd, "DEST_LOCALIZACAO")});
    return !korv::db::isNullValue(calcula) && calcula.toBool();
}

PedidoCotacaoCorreios PedidoCotacaoDaND(const Dataset& nd)
{
    PedidoCotacaoCorreios pedido;
    pedido.servico = QStringLiteral("SEDEX");
    pedido.cepOrigem = textoTarifaND(nd, "REM_CEP");
    pedido.cepDestino = textoTarifaND(nd, "DEST_CEP");
    // The weight goes out as whole units without decimals. The division cuts off any fraction, so
    // rounding has to come first.
    const Currency peso = ArredondaMeioAcimaND(moedaTarifaND(nd, "QUANT_TOT_PESOTAXADO"));
    pedido.peso = QString::number(peso.raw() / Currency::Scale);
    // The amount is written with a decimal comma and two digits: 1234.5 is 123450 cents and gives
    // "1234,50", and 0.07 gives "0,07". The sign is added separately because the whole part of
    // -0.50 is 0 and would lose it.
    const Currency declarado = moedaTarifaND(nd, "VALOR_TOT_NOTA_FISCAL").rounded(2);
    const std::int64_t centavos = std::llabs(declarado.raw() / 100);
    pedido.valorDeclarado = QStringLiteral("%1%2,%3")
                                .arg(declarado.raw() < 0 ? QStringLiteral("-") : QString())
                                .arg(centavos / 100)
                                .arg(centavos % 100, 2, 10, QLatin1Char('0'));
    return pedido;
}

// One quote source for the whole process, returned by reference so that it can be assigned. It is
// empty until then, and CalculaTarifaND treats an empty source as no quote.
CotacaoCorreiosND& CotacaoCorreiosInstaladaND()
{
    static CotacaoCorreiosND cotacao;
    return cotacao;
}

// Builds both totals from the first pass's figures, not from what the ND and context hold now.
// With a first discount of 20 and a surcharge discount of 5 the result is 25, however often this
// is called. Figures the first pass did not return leave their target untouched.
void SomaDescontoGeneralidadeND(TNotaDespacho& nota, const ResultadoTarifaND& primeira, Currency descontoGeneralidade)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    if (textoTarifaND(nd, "DESCONTO_CALC") == QLatin1String("S") && primeira.desconto)
        nd.fieldByName(QStringLiteral("DESCONTO_VALOR")).setAsCurrency(*primeira.desconto + descontoGeneralidade);
    if (primeira.descontoTotal)
        nota.Contexto().DescontoTotalND = *primeira.descontoTotal + descontoGeneralidade;
}

// Acrescimo and Outros each clear their own share; any other value clears both. Afterwards
// somaParcela takes the component's whole content as its base and subtracts nothing. Calling this
// while the share is still in the component would make the next pass count it twice.
void EsqueceParcelasTarifaND(ContextoFreteND& contexto, ParcelasND quais)
{
    if (quais != ParcelasND::Outros)
        contexto.AcrescimoTarifaND = {};
    if (quais != ParcelasND::Acrescimo)
        contexto.OutrosTarifaND = {};
}

ResultadoTarifaND CalculaTarifaND(TNotaDespacho& nota, const OpcoesTarifaND& opcoes)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    ContextoFreteND& contexto = nota.Contexto();
    const QString tipo = textoTarifaND(nd, "TIPO_TABELA");
    // An unknown tariff letter leaves group and model empty, so the check below stops the run
    // unless the ND is pre-issued.
    const TipoTarifaND* tipoTarifa = TipoTarifaPorLetra(tipo);
    const QString grupo = tipoTarifa ? textoTarifaND(nd, tipoTarifa->campoGrupo) : QString();
    const QString modelo = tipoTarifa ? textoTarifaND(nd, tipoTarifa->campoModelo) : QString();
    const bool preEmitida = textoTarifaND(nd, "PREEMISSAO") == QLatin1String("S");
    const bool calculaTarifa = textoTarifaND(nd, "TARIFA_CALC") == QLatin1String("S");

    if (!preEmitida && modelo.trimmed().isEmpty())
        paraTarifaND(QStringLiteral("Informe o Modelo da Tarifa!"), opcoes);

    Currency valorCorreios;
    // The quote is obtained before anything is written, so a stop in this block leaves the ND's
    // fields as this step found them.
    if (tipo == QLatin1String("C") && RotaCalculadaPelosCorreiosND(nota.Conexao(), nd, opcoes.emissao)) {
        // Silent mode does not ask for a quote; it stores a message naming the ND and stops with
        // an empty text.
        if (ModoSilencioso) {
            UltimaMensagemSilenciada =
                QStringLiteral("Trecho cotado pelos Correios: calcule a ND na tela. ND: ") + chaveND(nd);
            paraTarifaND({}, opcoes);
        }
        // A source given in the options takes precedence over the installed one. A missing source
        // and a source that returns nothing end the same way, with the freight not calculated.
        const CotacaoCorreiosND cotacao = opcoes.cotacaoCorreios ? opcoes.cotacaoCorreios : CotacaoCorreiosInstaladaND();
        const std::optional<Currency> cotado = cotacao ? cotacao(PedidoCotacaoDaND(nd)) : std::nullopt;
        if (!cotado)
            paraTarifaND(QStringLiteral("Cotação dos Correios não realizada: o frete da ND não foi calculado."), opcoes);
        valorCorreios = *cotado;
    }

    // Must come before the parameters are filled, because @ID_SERVICO is read from this field. The
    // procedure's answer replaces the -1 afterwards.
    if (!calculaTarifa)
        nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).setAsInteger(-1);
    korv::db::StoredProc stored(&nota.Conexao(), ProcCalculaTarifaND);
    preencheParametrosTarifa(stored, nota, opcoes, tipo, grupo, modelo);
    stored.execute();
    korv::db::Params& p = stored.parameters();
    auto saida = [&p](const char* nome) -> const korv::db::Param& { return p.byName(QLatin1String(nome)); };

    ResultadoTarifaND resultado;
    nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).setValue(saida("@ID_SERVICO").value);
    resultado.descricaoServico = descricaoServicoND(nota, saida("@ID_SERVICO").value);

    // Only the procedure's answer tells whether an invoice is required, so this cannot be checked
    // earlier. Quotation mode is exempt, and a null answer requires nothing.
    if (!saida("@EXIGE_NF").isNull() && saida("@EXIGE_NF").asBoolean() && nota.Qry_NotaFiscal->isEmpty() &&
        !contexto.ModoCotacaoND)
        paraTarifaND(QStringLiteral("Informe o Número da Nota Fiscal!"), opcoes);

    // A null surcharge counts as zero and still goes through somaParcela, so the share of an
    // earlier pass is removed when this pass has none.
    const Currency acrescimo = saida("@ACRESCIMO_VALOR").isNull() ? Currency() : saida("@ACRESCIMO_VALOR").asCurrency();
    nd.fieldByName(QStringLiteral("ACRESCIMO_VALOR"))
        .setAsCurrency(somaParcela(moedaTarifaND(nd, "ACRESCIMO_VALOR"), contexto.AcrescimoTarifaND, acrescimo));

    const QString base = contexto.TipoTarifaGeneralidadeND;
    // Under kinds P and V, or with the tariff switched off, TARIFA_VALOR keeps the value it
    // already has.
    if (base != QLatin1String("P") && base != QLatin1String("V") && calculaTarifa)
        nd.fieldByName(QStringLiteral("TARIFA_VALOR")).setValue(saida("@TOTAL_TARIFA").value);
    if (base != QLatin1String("N") && base != QLatin1String("I"))
        nd.fieldByName(QStringLiteral("QUANT_TOT_PESOTAXADO")).setValue(saida("@PESO_TAXADO").value);
    nd.fieldByName(QStringLiteral("CALC_TXMINIMA")).setValue(saida("@RETORNA_CALCTXMINIMA").value);
    nd.fieldByName(QStringLiteral("DECLARACAO")).setValue(saida("@RETORNA_LOGCALCULO").value);

    if (textoTarifaND(nd, "DESCONTO_CALC") == QLatin1String("S") && !saida("@DESCONTO").isNull())
        nd.fieldByName(QStringLiteral("DESCONTO_VALOR")).setValue(saida("@DESCONTO").value);
    // The postal quote enters regardless of OUTROS_CALC, which governs only the procedure's part.
    // A quote of 30 with @OUTROS of 5 gives a share of 35, or 30 when the switch is off.
    Currency outros = valorCorreios;
    if (textoTarifaND(nd, "OUTROS_CALC") == QLatin1String("S") && !saida("@OUTROS").isNull())
        outros += saida("@OUTROS").asCurrency();
    nd.fieldByName(QStringLiteral("OUTROS_VALOR"))
        .setAsCurrency(somaParcela(moedaTarifaND(nd, "OUTROS_VALOR"), contexto.OutrosTarifaND, outros));

    if (!saida("@DESC_TOTAL").isNull())
        contexto.DescontoTotalND = saida("@DESC_TOTAL").asCurrency();
    // Kept even when DESCONTO_CALC is off. A null output leaves the optional empty, which
    // SomaDescontoGeneralidadeND takes as nothing to add to.
    if (!saida("@DESCONTO").isNull())
        resultado.desconto = saida("@DESCONTO").asCurrency();
    if (!saida("@DESC_TOTAL").isNull())
        resultado.descontoTotal = saida("@DESC_TOTAL").asCurrency();
    if (!saida("@PERC_DESC_TOTAL").isNull())
        resultado.percentualDescontoTotal = saida("@PERC_DESC_TOTAL").asCurrency();
    // The output is a percentage of the invoice total: 2000 at 0.5 gives 10. Multiplying before
    // dividing by 100 avoids losing digits of a small percentage.
    if (tipo == QLatin1String("C") && !saida("@ADVALOREM_CORREIO").isNull() &&
        saida("@ADVALOREM_CORREIO").asCurrency() > Currency() && textoTarifaND(nd, "ADVALOREM_CALC") == QLatin1String("S"))
        nd.fieldByName(QStringLiteral("ADVALOREM_VALOR"))
            .setAsCurrency(moedaTarifaND(nd, "VALOR_TOT_NOTA_FISCAL") * saida("@ADVALOREM_CORREIO").asCurrency() /
                           Currency(100));
    // Null or zero leaves the piece count as entered.
    if (!saida("@QUANT_PECAS").isNull() && saida("@QUANT_PECAS").asInteger() > 0)
        nd.fieldByName(QStringLiteral("QUANT_PECAS")).setValue(saida("@QUANT_PECAS").value);

    if (!preEmitida) {
        // An empty text means that no tariff was found for the route, which stops the run only if
        // the tariff was to be calculated. Pre-issued NDs skip this whole check.
        const QString utilizada = saida("@TARIFA_UTILIZADA").asString().trimmed();
        if (calculaTarifa && utilizada.isEmpty()) {
            // Silent mode stores the message with the ND's key instead of opening a box. Either
            // way it has been delivered here, hence the empty text passed to the stop.
            if (ModoSilencioso)
                UltimaMensagemSilenciada = QStringLiteral("Trecho não localizado na Tarifa! ND: ") + chaveND(nd);
            else
                MensagemTitulo(nullptr, QStringLiteral("Trecho não localizado na Tarifa!"), QStringLiteral("Korvelta"),
                               MB_ICONINFORMATION);
            paraTarifaND({}, opcoes);
        }
        // A leading N marks an alternative table, and the next three characters are its group:
        // "NABC" puts ABC into the group field of the ND's tariff type. The model field is not
        // changed.
        if (utilizada.startsWith(QLatin1Char('N')) && tipoTarifa) {
            AvisoCalculoND(QStringLiteral("Trecho não localizado na Tarifa. Tabela alternativa utilizada para cálculo."),
                          QStringLiteral("Informação"));
            nd.fieldByName(QLatin1String(tipoTarifa->campoGrupo)).setAsString(utilizada.mid(1, 3));
            resultado.tabelaAlternativa = true;
        }
    }
    // Reached only when no stop was taken on the way.
    contexto.CalculoEmAndamentoND = false;
    return resultado;
}
