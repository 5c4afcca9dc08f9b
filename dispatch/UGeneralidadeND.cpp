/*
 * Prices a note's surcharges with one stored procedure: the note's fields, the context and a few
 * look-ups become its parameters, and its answers are written back into the note.
 * CalculaGeneralidadesND drives this, settling the kilometres first because they are a parameter,
 * and keeps the note's change handlers detached while the answers are written. The look-ups come
 * either from LeConsultasGeneralidadeND, which asks them in one statement the run can remember, or
 * one by one when the caller passes none. The ad valorem discount travels through the context, so
 * it must be set there before the procedure's parameters are filled.
 */
#include "dispatch/UGeneralidadeND.h"

#include "FuncaoGlobal/UIniFiles.h"
#include "dispatch/UCamposND.h"
#include "dispatch/UCubagemND.h"
#include "dispatch/ULocaisND.h"
#include "dispatch/UProcedimentosCalculoND.h"
#include "dispatch/UTarifaND.h"
#include "dispatch/UVeiculoClassificacaoND.h"
#include "platform/db/StoredProc.h"

using korv::db::Connection;
using korv::db::Currency;
using korv::db::Dataset;
using korv::db::Variant;

namespace {

// Attaches the ND's change handlers again however the step ends.
class AvisosDesligadosGeneralidade {
public:
    // Both callbacks are optional. The guard keeps a reference, so the screen object must outlive
    // it.
    explicit AvisosDesligadosGeneralidade(const TelaGeneralidadeND& tela) : m_tela(tela)
    {
        if (m_tela.desligaAvisos)
            m_tela.desligaAvisos();
    }
    ~AvisosDesligadosGeneralidade()
    {
        // This also runs while an exception passes, and destructors are noexcept by default: an
        // exception leaving religaAvisos would end the program.
        if (m_tela.religaAvisos)
            m_tela.religaAvisos();
    }
    // A copy would attach the handlers a second time when it is destroyed.
    AvisosDesligadosGeneralidade(const AvisosDesligadosGeneralidade&) = delete;
    AvisosDesligadosGeneralidade& operator=(const AvisosDesligadosGeneralidade&) = delete;

private:
    const TelaGeneralidadeND& m_tela;
};

// Hands over the field's value as it is, so a null in the note reaches the procedure as a null and
// not as zero or empty text.
Variant campoGeneralidade(const Dataset& nd, const char* campo)
{
    return nd.fieldByName(QLatin1String(campo)).value();
}

bool flagGeneralidade(const Dataset& nd, const char* campo)
{
    return TextoCampoND(nd, campo) == QLatin1String("S");
}

// The city code of a separate place, else that of the party's city by name.
Variant cidadeGeneralidade(const ContextoFreteND& contexto, Connection& conexao, const Dataset& nd, const char* codigo,
                           const char* cidade, const char* uf)
{
    if (!CampoVazioND(nd, codigo))
        return campoGeneralidade(nd, codigo);
    return CodigoCidadeND(contexto, conexao, TextoCampoND(nd, cidade), TextoCampoND(nd, uf));
}

// The ND's vehicle classes as the JSON array the database function reads; null without rows.
Variant veiculosGeneralidade(Dataset* veiculos)
{
    // The order of the tests matters: a missing or closed dataset is ruled out before it is asked
    // for rows.
    if (!veiculos || !veiculos->isActive() || veiculos->isEmpty())
        return Variant();
    return ClassificacaoVeiculoJsonND(*veiculos);
}

// Two letters change the step. "P" forces the redispatch flag, replaces the taxed weight and sends
// the redispatch answer to the tariff; "V" takes the tariff from the vehicle class answer. With
// other letters a positive redispatch answer goes to REDESPACHO_VALOR.
bool baseGeneralidade(const ContextoFreteND& contexto, const char* letra)
{
    return contexto.TipoTarifaGeneralidadeND == QLatin1String(letra);
}

void preencheGeneralidade(korv::db::Params& p, const ContextoFreteND& contexto, Connection& conexao, const Dataset& nd,
                          const Dataset& notasFiscais, Dataset* veiculos, const QDateTime& emissao,
                          const ConsultasGeneralidadeND* lidas)
{
    // Parameters are found by name, so the order of these lines is free, but a name must match the
    // procedure's own.
    auto define = [&p](const char* nome, const Variant& valor) { p.byName(QLatin1String(nome)).value = valor; };
    define("@SIG_GRUPOCLIENTE", campoGeneralidade(nd, "SIG_GRUPOGENERALIDADE"));
    define("@SEQ_GENERALIDADE", campoGeneralidade(nd, "MOD_GENERALIDADE"));
    define("@VIGENCIA", emissao);
    define("@SIG_ORIGEM", campoGeneralidade(nd, "REM_SIGLAAEREA"));
    define("@SIG_DESTINO", campoGeneralidade(nd, "DEST_SIGLAAEREA"));
    // Currency is not a built-in QVariant type, hence fromValue.
    define("@DESC_ADVALOREM", QVariant::fromValue(contexto.DescontoAdValoremND));
    // Here and in the second loop the parameter is the column's name behind an "@"; a field whose
    // two names differ needs its own line.
    for (const char* flag : {"ADVALOREM_CALC", "COLETA_CALC", "ENTREGA_CALC", "DESPACHO_CALC", "EMERGENCIA_CALC",
                             "HOTSITUATION_CALC", "SUFRAMA_CALC", "OUTROS_CALC", "DESCONTO_CALC"})
        define(qPrintable(QLatin1Char('@') + QLatin1String(flag)), campoGeneralidade(nd, flag));
    const bool produto = baseGeneralidade(contexto, "P");
    define("@REDESPACHO_CALC", produto ? Variant(QStringLiteral("S")) : campoGeneralidade(nd, "REDESPACHO_CALC"));
    Variant peso = campoGeneralidade(nd, "QUANT_TOT_PESOTAXADO");
    // Under "P" the weight parameter carries kilometres or pieces: with KMRODADO_VALOR 120 it is
    // 120, with 0 it is QUANT_PECAS.
    if (produto)
        peso = InteiroCampoND(nd, "KMRODADO_VALOR") >= 1 ? campoGeneralidade(nd, "KMRODADO_VALOR")
                                                          : campoGeneralidade(nd, "QUANT_PECAS");
    define("@PESO_TAXADO", peso);
    define("@VALOR_NOTAFISCAL", campoGeneralidade(nd, "VALOR_TOT_NOTA_FISCAL"));
    define("@KM_RODADO", campoGeneralidade(nd, "KMRODADO_VALOR"));
    // Without answers read beforehand the classification is asked here, at the cost of one more
    // query.
    define("@ID_CLIENTE_CLASSIFICACAO_CNPJ", lidas ? lidas->classificacao : ClassificacaoClienteND(contexto, conexao, nd));
    define("@ID_SERVICO", campoGeneralidade(nd, "EXT_ID_SERVICO"));
    define("@AWB", campoGeneralidade(nd, "EXT_COD_AWB"));
    define("@SIG_TRANSPORTADORA", campoGeneralidade(nd, "EXT_SIGTRANSPORTADORA_AWB"));
    define("@COD_COLETA", campoGeneralidade(nd, "COD_COLETA"));
    define("@COD_GRUPOEMPRESA_COLETA", campoGeneralidade(nd, "COD_GRUPOEMPRESA_COLETA"));
    // The true lets a FOB-dirigido note name the sender as payer, as the classification look-up
    // does; the distance look-up passes false.
    define("@CNPJ_PAGADOR", DadoPagadorND(contexto, nd, QStringLiteral("C"), true));
    define("@LOC_ORIGEM", campoGeneralidade(nd, "REM_LOCALIZACAO"));
    define("@LOC_DESTINO", campoGeneralidade(nd, "DEST_LOCALIZACAO"));
    define("@QUANT_PECAS", campoGeneralidade(nd, "QUANT_PECAS"));
    // The codes of separate collection and delivery places win over the parties' cities, which are
    // found by name and state.
    define("@COD_CID_ORIGEM",
           cidadeGeneralidade(contexto, conexao, nd, "LOCAL_COLETA_COD_CIDADE", "REM_CIDADE", "REM_ESTADO"));
    define("@COD_CID_DESTINO",
           cidadeGeneralidade(contexto, conexao, nd, "LOCAL_ENTREGA_COD_CIDADE", "DEST_CIDADE", "DEST_ESTADO"));
    for (const char* campo : {"CIF_FOB", "STATUS_CARGA", "NUM_GRUPO_ORIGEM", "NUM_ND_ORIGEM", "TP_DIFICULDADE_ENTREGA",
                              "DEST_COD_CNPJ_CPF", "COD_GRUPOEMPRESA", "NUMERO_ND"})
        define(qPrintable(QLatin1Char('@') + QLatin1String(campo)), campoGeneralidade(nd, campo));
    // A closed invoice dataset counts as no invoices.
    define("@QT_NFS", notasFiscais.isActive() ? notasFiscais.recordCount() : 0);
    define("@VEICULOS", veiculosGeneralidade(veiculos));
    define("@COLETA_IMPRODUTIVA", ColetaImprodutivaND(nd));
}

// A null answer reads as zero, so writing it clears the note's old amount instead of keeping it.
Currency respostaGeneralidade(korv::db::Params& p, const char* nome)
{
    const Variant valor = p.byName(QLatin1String(nome)).value;
    return korv::db::isNullValue(valor) ? Currency() : korv::db::valueToCurrency(valor);
}

bool positivoGeneralidade(korv::db::Params& p, const char* nome)
{
    // Strictly above zero: a null, zero or negative answer does not switch a charge on.
    return respostaGeneralidade(p, nome) > Currency();
}

// Most amounts are written only where the note's flag is "S"; with the flag off the field keeps
// what it had. The order matters, because some answers switch flags that later lines test.
void escreveRespostasGeneralidade(korv::db::Params& p, ContextoFreteND& contexto, Dataset& nd,
                                  const TelaGeneralidadeND& tela)
{
    auto escreve = [&](const char* campo, const char* parametro) {
        DefineMoedaND(nd, campo, respostaGeneralidade(p, parametro));
    };
    auto marca = [&nd](const char* campo) { nd.fieldByName(QLatin1String(campo)).setAsString(QStringLiteral("S")); };

    // These two flags are set first so that the tests further down, which write the amounts,
    // already see them.
    if (positivoGeneralidade(p, "@T_HOTSITUATION"))
        marca("HOTSITUATION_CALC");
    if (positivoGeneralidade(p, "@T_EMERGENCIA"))
        marca("EMERGENCIA_CALC");
    if (flagGeneralidade(nd, "ADVALOREM_CALC"))
        escreve("ADVALOREM_VALOR", "@T_ADVALOREM");
    if (flagGeneralidade(nd, "COLETA_CALC"))
        escreve("COLETA_VALOR", "@T_COLETA");
    if (flagGeneralidade(nd, "ENTREGA_CALC"))
        escreve("ENTREGA_VALOR", "@T_ENTREGA");
    // The procedure decides this flag: its answer replaces the one sent and governs the block for
    // OUTROS_VALOR below. The kilometres are likewise taken back as answered.
    nd.fieldByName(QStringLiteral("OUTROS_CALC")).setValue(p.byName(QStringLiteral("@OUTROS_CALC")).value);
    nd.fieldByName(QStringLiteral("KMRODADO_VALOR")).setValue(p.byName(QStringLiteral("@KM_RODADO")).value);
    escreve("ACRESCIMO_VALOR", "@ACRESCIMO_VALOR");
    // The line above overwrote the field together with any share the tariff step had added. If
    // that share were still remembered, the next tariff pass would take off an amount that is no
    // longer there.
    EsqueceParcelasTarifaND(contexto, ParcelasND::Acrescimo);

    if (baseGeneralidade(contexto, "P")) {
        if (flagGeneralidade(nd, "TARIFA_CALC"))
            escreve("TARIFA_VALOR", "@T_REDESP");
    } else if (baseGeneralidade(contexto, "V")) {
        if (flagGeneralidade(nd, "TARIFA_CALC"))
            escreve("TARIFA_VALOR", "@TX_VEICULOCLASSIFICACAO");
    } else if (positivoGeneralidade(p, "@T_REDESP")) {
        // Without a positive answer REDESPACHO_VALOR is left as it was, not cleared.
        escreve("REDESPACHO_VALOR", "@T_REDESP");
    }

    if (flagGeneralidade(nd, "DESPACHO_CALC"))
        escreve("DESPACHO_VALOR", "@T_DESPACHO");
    if (flagGeneralidade(nd, "HOTSITUATION_CALC"))
        escreve("HOTSITUATION_VALOR", "@T_HOTSITUATION");
    // Flag and amount go together here: when the answer is not positive, neither is touched.
    if (positivoGeneralidade(p, "@T_SUFRAMA")) {
        marca("SUFRAMA_CALC");
        escreve("SUFRAMA_VALOR", "@T_SUFRAMA");
    }
    if (flagGeneralidade(nd, "EMERGENCIA_CALC"))
        escreve("EMERGENCIA_VALOR", "@T_EMERGENCIA");

    if (flagGeneralidade(nd, "OUTROS_CALC")) {
        Currency outros = respostaGeneralidade(p, "@T_OUTROS");
        const Currency sobreTarifa = respostaGeneralidade(p, "@T_VALOR_OUTROS_TARIFA");
        // This answer is a factor on the tariff, not an amount. With 10.00 in @T_OUTROS, a factor
        // of 0.05 and a tariff of 250.50, the product 12.525 rounds to the even 12.52 and
        // OUTROS_VALOR becomes 22.52.
        if (sobreTarifa != Currency()) {
            // The callback comes before TARIFA_VALOR is read, so that the factor applies to the
            // tariff it leaves in the note.
            if (tela.calculaTarifa)
                tela.calculaTarifa();
            outros += ArredondaParND(sobreTarifa * MoedaCampoND(nd, "TARIFA_VALOR"), 2);
        }
        DefineMoedaND(nd, "OUTROS_VALOR", outros);
        // Stands after the callback and the write: the write replaced whatever a tariff pass had
        // put in OUTROS_VALOR, so no share may stay remembered.
        EsqueceParcelasTarifaND(contexto, ParcelasND::Outros);
    }
    if (flagGeneralidade(nd, "DESCONTO_CALC"))
        escreve("DESCONTO_VALOR", "@T_DESCONTO");
    if (flagGeneralidade(nd, "EMBALAGEM_CALC"))
        escreve("EMBALAGEM_VALOR", "@T_EMBALAGEM");
    // The two taxes depend on no flag, so a null answer writes zero.
    escreve("EXT_VALOR_ISS", "@T_VL_ISS");
    escreve("EXT_VALOR_ICMS", "@T_VL_ICMS");
}

}  // namespace

// Matches name and state exactly as given; where several cities fit, the order by makes the lowest
// code win, so the answer is stable.
Variant CodigoCidadeND(Connection& conexao, const QString& cidade, const QString& uf)
{
    return conexao.queryValue(
        QStringLiteral("select codigo from dbo.cidade where descricao = :descricao and sig_estado = :estado "
                       "order by codigo limit 1"),
        {cidade, uf});
}

Variant CodigoCidadeND(const ContextoFreteND& contexto, Connection& conexao, const QString& cidade, const QString& uf)
{
    // Looks first among the cities the last place refresh resolved, comparing name and state
    // exactly. A match returns its code even when that is null, without asking the database.
    for (const ContextoFreteND::CidadeResolvidaND& resolvida : contexto.CidadesResolvidasND)
        if (resolvida.cidade == cidade && resolvida.uf == uf)
            return resolvida.codigo;
    return CodigoCidadeND(conexao, cidade, uf);
}

// A model that is not a number, such as the empty text of a kind without model, answers false
// without a query. A null from the database also counts as no.
bool VerificaTarifaKmRodado(ContextoFreteND& contexto, Connection& conexao, const Dataset& nd)
{
    bool ok = false;
    const int modelo = CampoModeloTarifa(nd).trimmed().toInt(&ok);
    if (!ok)
        return false;
    const Variant aplica = ValorDoCalculoND(
        contexto, conexao, QStringLiteral("select dbo.tarifaaplicakmrodado(:tipo, :sig, cast(:mod as integer))"),
        {TextoCampoND(nd, "TIPO_TABELA"), CampoGrupoTarifa(nd), modelo});
    return !korv::db::isNullValue(aplica) && aplica.toBool();
}

// A distance the database does not know comes back as 0, which AtualizaKmRodadoND takes as no
// answer.
int BuscaKmRodado(Connection& conexao, const QString& siglaAerea, const QString& cidade, const QString& uf,
                  const QString& cnpj)
{
    const Variant km = conexao.queryValue(
        QStringLiteral("select dbo.getkm(dbo.getcidadesiglaaerea(:sigla), dbo.getcidade(:dest_cidade, :dest_estado), "
                       ":cnpj)"),
        {siglaAerea, cidade, uf, cnpj});
    return korv::db::isNullValue(km) ? 0 : km.toInt();
}

void AtualizaKmRodadoND(ContextoFreteND& contexto, Connection& conexao, Dataset& nd)
{
    // Tested first, so a tariff that does not price by kilometre costs no distance query and keeps
    // its field.
    if (!VerificaTarifaKmRodado(contexto, conexao, nd))
        return;
    const CidadeUFND entrega = CidadeEntregaND(conexao, nd);
    const int km = BuscaKmRodado(conexao, TextoCampoND(nd, "DEST_SIGLAAEREA"), entrega.cidade, entrega.uf,
                                 DadoPagadorND(contexto, nd, QStringLiteral("C"), false));
    // An unknown distance leaves the kilometres already in the note.
    if (km != 0)
        nd.fieldByName(QStringLiteral("KMRODADO_VALOR")).setAsInteger(km);
}

// Asked on each call, outside the run's memory. PerguntaConsultasGeneralidadeND puts the same
// function with the same three values into its joint statement.
Variant ClassificacaoClienteND(const ContextoFreteND& contexto, Connection& conexao, const Dataset& nd)
{
    return conexao.queryValue(QStringLiteral("select dbo.getclassclientecnpj(:rem_cnpj, :dest_cnpj, :pagador)"),
                              {TextoCampoND(nd, "REM_COD_CNPJ_CPF"), TextoCampoND(nd, "DEST_COD_CNPJ_CPF"),
                               DadoPagadorND(contexto, nd, QStringLiteral("C"), true)});
}

bool ColetaImprodutivaND(const Dataset& nd)
{
    bool ok = false;
    const int grupo = LeIni(QStringLiteral("CALCULO"), QStringLiteral("GRUPO COLETA IMPRODUTIVA"), QStringLiteral("100"))
                          .trimmed()
                          .toInt(&ok);
    // With the default setting a note of company group 100 answers true. A setting that is not a
    // number answers false, and the empty test keeps a note without group from matching a setting
    // of 0.
    return ok && !CampoVazioND(nd, "COD_GRUPOEMPRESA") && InteiroCampoND(nd, "COD_GRUPOEMPRESA") == grupo;
}

// Builds the question without sending it, so another request can send it along and store the
// answer. The run's memory finds that answer only if text, values and types are the same, so both
// sides should build it here.
PerguntaGeneralidadeND PerguntaConsultasGeneralidadeND(const ContextoFreteND& contexto, const Dataset& nd,
                                                       const QDateTime& emissao)
{
    // A model that is not a number goes as null to the discount function and as false in
    // :modelo_ok, which keeps the tariff's kilometre question from being called, just as
    // VerificaTarifaKmRodado answers false.
    bool modeloOk = false;
    const int modelo = CampoModeloTarifa(nd).trimmed().toInt(&modeloOk);
    // The delivery city as CidadeEntregaND names it: the place's city by its code, else the
    // recipient's by name (its code as the run's place refresh resolved it, else asked). Only the
    // branch the note takes is sent: a statement starts every look-up it holds, run or not. The
    // fence (offset 0) keeps the tariff's question one call: pulled up into the outer select it
    // would run for each of its two uses.
    const Variant modeloDesconto = modeloOk ? Variant(modelo) : Variant();
    const Variant codigoEntrega = nd.fieldByName(QStringLiteral("LOCAL_ENTREGA_COD_CIDADE")).value();
    const bool porLocalEntrega = !korv::db::isNullValue(codigoEntrega);
    // This text and the values below switch on the same condition and must change together: one
    // placeholder with a place code, three without. A city code the run does not remember is sent
    // as null, and coalesce then asks by name.
    const QString cidadeEntrega =
        porLocalEntrega ? QStringLiteral("(select dbo.getcidade(c.descricao, c.sig_estado) from dbo.cidade c "
                                         "where c.codigo = cast(:ent_cod as integer))")
                        : QStringLiteral("coalesce(cast(:ent_nome as integer), dbo.getcidade(:ent_cid, :ent_uf))");
    const QVariantList valoresEntrega =
        porLocalEntrega ? QVariantList{codigoEntrega}
                        : QVariantList{CodigoCidadeLembradoND(contexto, TextoCampoND(nd, "DEST_CIDADE"),
                                                              TextoCampoND(nd, "DEST_ESTADO")),
                                       TextoCampoND(nd, "DEST_CIDADE"), TextoCampoND(nd, "DEST_ESTADO")};
    // The values follow the placeholders in their order of appearance: seven for the discount, the
    // destination's code for :sigla, those of the delivery city in place of %1, the payer for the
    // distance, three for the classification, then :modelo_ok and the tariff's three. A
    // placeholder added to the text needs its value at the same position.
    return {QStringLiteral(
                "select (dbo.stored_descontos_tarifario(:tipo, :grupo, cast(:modelo as integer), "
                ":origem, :destino, cast(:vigencia as timestamp), cast(:vigencia_tarifa as date))).desc_advalorem, "
                "k.aplica, "
                "case when k.aplica then dbo.getkm(dbo.getcidadesiglaaerea(:sigla), %1, :cnpj_km) end as km, "
                "dbo.getclassclientecnpj(:rem, :dest, :pagador) as classificacao "
                "from (select case when cast(:modelo_ok as boolean) "
                "then dbo.tarifaaplicakmrodado(:tipo2, :grupo2, cast(:modelo2 as integer)) else false end as aplica "
                "offset 0) k")
                .arg(cidadeEntrega),
            QVariantList{TextoCampoND(nd, "TIPO_TABELA"), CampoGrupoTarifa(nd), modeloDesconto,
                         TextoCampoND(nd, "REM_SIGLAAEREA"), TextoCampoND(nd, "DEST_SIGLAAEREA"), emissao,
                         VigenciaTarifaDoCalculoND(contexto, nd, emissao.date(), QStringLiteral("C")),
                         TextoCampoND(nd, "DEST_SIGLAAEREA")} +
                valoresEntrega +
                QVariantList{DadoPagadorND(contexto, nd, QStringLiteral("C"), false),
                             TextoCampoND(nd, "REM_COD_CNPJ_CPF"), TextoCampoND(nd, "DEST_COD_CNPJ_CPF"),
                             DadoPagadorND(contexto, nd, QStringLiteral("C"), true), modeloOk,
                             TextoCampoND(nd, "TIPO_TABELA"), CampoGrupoTarifa(nd), modeloDesconto}};
}

ConsultasGeneralidadeND LeConsultasGeneralidadeND(ContextoFreteND& contexto, Connection& conexao, const Dataset& nd,
                                                  const QDateTime& emissao)
{
    const PerguntaGeneralidadeND pergunta = PerguntaConsultasGeneralidadeND(contexto, nd, emissao);
    // Usually answered already, by the weight limit's request.
    const QVariantMap linha = LinhaNomeadaDoCalculoND(contexto, conexao, pergunta.sql, pergunta.valores);
    ConsultasGeneralidadeND lidas;
    // Without a row the map is empty and the defaults apply: no discount, no kilometre tariff,
    // distance 0 and an invalid classification. The distance is also null when the tariff does not
    // price by kilometre.
    lidas.descontoAdValorem = VazioRespostaND(linha, "desc_advalorem") ? Currency() : MoedaRespostaND(linha, "desc_advalorem");
    lidas.aplicaKm = !VazioRespostaND(linha, "aplica") && linha.value(QStringLiteral("aplica")).toBool();
    lidas.km = VazioRespostaND(linha, "km") ? 0 : int(InteiroRespostaND(linha, "km"));
    lidas.classificacao = linha.value(QStringLiteral("classificacao"));
    // Besides returning the answers this sets the context's discount, which preencheGeneralidade
    // later sends as @DESC_ADVALOREM.
    contexto.DescontoAdValoremND = lidas.descontoAdValorem;
    return lidas;
}

void CalculaGeneralidadesND(ContextoFreteND& contexto, Connection& conexao, Dataset& nd, const Dataset& notasFiscais,
                            Dataset* veiculos, const QDateTime& emissao, const TelaGeneralidadeND& tela,
                            const ConsultasGeneralidadeND* lidas)
{
    // The kilometres must be in the note before the parameters are filled, since they are sent as
    // @KM_RODADO and may stand in for the weight. Both branches leave the field alone when the
    // tariff does not use them or the distance is 0.
    if (!lidas)
        AtualizaKmRodadoND(contexto, conexao, nd);
    else if (lidas->aplicaKm && lidas->km != 0)
        nd.fieldByName(QStringLiteral("KMRODADO_VALOR")).setAsInteger(lidas->km);
    korv::db::StoredProc stored(&conexao, ProcCalculaGeneralidadeND);
    // A reference into the procedure object: the answers are read from these same parameters after
    // execute().
    korv::db::Params& p = stored.parameters();
    preencheGeneralidade(p, contexto, conexao, nd, notasFiscais, veiculos, emissao, lidas);
    // Declared after the parameters are filled and kept to the end of the function, so the
    // handlers are off during the call and while the answers are written.
    AvisosDesligadosGeneralidade avisos(tela);
    stored.execute();
    escreveRespostasGeneralidade(p, contexto, nd, tela);
}

// "A" and "E" both exclude to "R", and "R" to "A". Any other letter, "C" included, gives an empty
// text.
QString TipoGeneralidadeExcluidoND(const QString& tipo)
{
    if (tipo == QLatin1String("A") || tipo == QLatin1String("E"))
        return QStringLiteral("R");
    if (tipo == QLatin1String("R"))
        return QStringLiteral("A");
    return {};
}
