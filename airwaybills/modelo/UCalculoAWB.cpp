// The freight calculation of a waybill (the database prices it: database/airwaybills/PRICING.md),
// the save with its checks and the record procedure, and the hidden recalculation.
#include <QJsonDocument>
#include <QJsonObject>

#include "FuncaoGlobal/UValidaDocumento.h"
#include "airwaybills/modelo/UAWB.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

using korv::db::Currency;
using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::DbError;
using korv::db::Field;
using korv::db::StoredProc;
using korv::db::Variant;

namespace {

// Hands over the column's typed value, null included, so that a procedure parameter is not filled
// from display text.
Variant campoAwb(const Dataset& dataset, const char* nome)
{
    return dataset.fieldByName(QLatin1String(nome)).value();
}

// Null counts as zero, so a declared value that was left out and one stored as 0 meet the same
// test in Calcular.
Currency moedaValor(const Variant& valor)
{
    return korv::db::isNullValue(valor) ? Currency() : valor.value<Currency>();
}

// Null and blank both come out as an empty text, which lets callers detect a procedure message
// with isEmpty alone.
QString textoValor(const Variant& valor)
{
    return korv::db::isNullValue(valor) ? QString() : valor.toString().trimmed();
}

// Keeps two decimals and drops every dot, so a text such as "1.234,50" becomes "1234,50". Gravar
// and recalculaOculto parse this text back with Currency::fromText.
QString textoTotalCalculo(Currency valor)
{
    return valor.toText(2).remove(QLatin1Char('.'));
}

// Chooses the JSON form of a column for the record procedure. Null stays an explicit JSON null, so
// an emptied column is still present in the line.
QJsonValue valorJsonAwb(const Field& field)
{
    if (field.isNull())
        return QJsonValue::Null;
    switch (field.dataType()) {
        case korv::db::FieldType::Boolean:
            return field.asBoolean();
        case korv::db::FieldType::SmallInt:
        case korv::db::FieldType::Integer:
        case korv::db::FieldType::LargeInt:
            // QJsonValue holds its numbers here as doubles, which are exact for integers up to
            // 2^53.
            return double(field.asLargeInt());
        case korv::db::FieldType::Float:
            return field.asFloat();
        case korv::db::FieldType::Currency:
            // Money travels as text so that it does not pass through a binary double and pick up a
            // rounding error.
            return field.asCurrency().toSqlText();
        case korv::db::FieldType::DateTime:
            return field.asDateTime().toString(Qt::ISODateWithMs);
        case korv::db::FieldType::Date:
            return field.asDate().toString(Qt::ISODate);
        default:
            return field.asString();
    }
}

// Builds the @LINHA argument of GravaAWB from all fields of the dataset, changed or not. Keys are
// the lowercased column names, so the procedure's side must look them up in lowercase.
QString linhaJsonAwb(const Dataset& dataset)
{
    QJsonObject linha;
    for (int i = 0; i < dataset.fieldCount(); ++i)
        linha.insert(dataset.field(i).name().toLower(), valorJsonAwb(dataset.field(i)));
    return QString::fromUtf8(QJsonDocument(linha).toJson(QJsonDocument::Compact));
}

// Returns a reference into the procedure's parameter list: the same helper sets a value before
// execute and reads the returned one afterwards.
Variant& parametro(StoredProc& stored, const char* nome)
{
    return stored.parameters().byName(QLatin1String(nome)).value;
}

}  // namespace

// --- Calculation ------------------------------------------------------------------------------------

// What the calculation asks before the call, in one read: whether it runs for a user (no
// carrier-invoice recalculation in the session), whether the carrier is a road carrier, its
// type, and the ICMS rate of the route: the origin airport's state, the shipper's registration,
// and the consignee's state and registration (the destination agent's when the freight is not
// paid at destination).
TAWB::EntradasCalculo TAWB::entradasCalculo()
{
    // FRAP "N" makes the destination agent supply the state and registration for the ICMS rate;
    // with another value they come from EstadoDestinatario and INSC_EST.
    const bool agente = Campo("FRAP") == QLatin1String("N");
    // The presence of the temporary table importafaturacia is the signal for a hidden run:
    // to_regclass answers null when it does not exist, and interativo is then true. For the rate,
    // the carrier type is the one already held, else the carrier's own, else 'A'. The left join
    // keeps the row when the carrier is not registered.
    Dataset entradas(
        m_conexao,
        QStringLiteral(
            "select to_regclass('pg_temp.importafaturacia') is null as interativo, f.transp_rod, t.tipo_transp as tipo, "
            "dbo.getaliquotaicms(coalesce(nullif(:tipo, ''), t.tipo_transp, 'A'), "
            "(select d.sig_estado from dbo.siglaaerea s join dbo.cidade d on d.codigo = s.cod_cidade where s.sigla = :orig), "
            "(select c.insc_est from dbo.cliente c where c.codigo_cnpj_cpf = :cnpj), "
            "case when :agente then (select g.sig_estado from dbo.view_relatorio_awb_agente g where g.sigla = :dest) "
            "else :uf end, "
            "case when :agente2 then (select g.insc_est from dbo.view_relatorio_awb_agente g where g.sigla = :dest2) "
            "else :ie end) as aliquota, "
            "(select e.expresso from dbo.gettarawbexpressavarig(cast(:servico as integer)) e) as expresso "
            "from dbo.stored_fk_awb(:a, :t) f left join dbo.transportadora t on t.sigla = upper(btrim(:t2))"));
    // The values go by position, in the order the placeholders appear in the text. The agent flag,
    // the destination and the carrier are each listed twice because each use in the query has its
    // own placeholder; a change to the query must be mirrored here.
    entradas.setParamValues({TipoTransportadora, Campo("SIG_ORIGEM"), Campo("CNPJ_EXPEDIDOR"), agente, Campo("SIG_DESTINO"),
                             EstadoDestinatario, agente, Campo("SIG_DESTINO"), Campo("INSC_EST"),
                             campoAwb(*Qry_Awb, "ID_SERVICO"), Campo("AWB"), Campo("SIG_TRANSPORTADORA"),
                             Campo("SIG_TRANSPORTADORA")});
    entradas.open();
    const korv::db::Field& expresso = entradas.fieldByName(QStringLiteral("expresso"));
    // A null expresso is kept apart from false, since AjustaTarifaExpressa treats the two
    // differently.
    return {entradas.fieldByName(QStringLiteral("interativo")).asBoolean(),
            entradas.fieldByName(QStringLiteral("transp_rod")).asBoolean(),
            entradas.fieldByName(QStringLiteral("tipo")).asString().left(1),
            entradas.fieldByName(QStringLiteral("aliquota")).asString(),
            expresso.isNull() ? std::nullopt : std::optional<bool>(expresso.asBoolean())};
}

// The third tariff option reads "Diversos" for an airline service that is not express; the
// stored letter stays "X".
void TAWB::AjustaTarifaExpressa(const EntradasCalculo& entradas)
{
    // Only an explicit false gives "Diversos"; with no answer for the service the label stays
    // "Expressa".
    TextoTarifaExpressa = entradas.expresso.value_or(true) ? QStringLiteral("Expressa") : QStringLiteral("Diversos");
}

// Prices the waybill in steps: read the inputs, let the user pick a service, settle the ICMS rate,
// then call calculaAWB. The record is priced only while it is being edited, and each return emits
// mudou first so that the screen follows even when nothing was priced.
void TAWB::Calcular()
{
    const EntradasCalculo entradas = entradasCalculo();
    AjustaTarifaExpressa(entradas);
    // A hidden run has its service set by recalculaOculto beforehand, so the choice is offered
    // only when the session table is absent.
    if (entradas.interativo)
        SelecionaServicoAWB();
    // Reset before the checks below, so that an early return does not leave the total of a
    // previous calculation on show.
    TotalAWB = QStringLiteral("0");
    if (Campo("CALC_TARIFA") == QLatin1String("S")) {
        // Fills in the type only when none is held; the rate query applied the same preference, so
        // rate and type agree.
        if (TipoTransportadora.isEmpty())
            TipoTransportadora = entradas.tipo;
        // A calculated tariff of a road carrier needs a declared value. Null or 0 stops here,
        // before the procedure is called: a user is taken to the field, a hidden run gets a
        // message.
        if (entradas.rodoviaria && moedaValor(campoAwb(*Qry_Awb, "VALOR_DEC_TRANSP")) == Currency()) {
            if (entradas.interativo) {
                if (Tela.focoValorDeclarado)
                    Tela.focoValorDeclarado();
            } else {
                // A hidden run says why it did not price the waybill rather than answer a total 0.
                mensagem(QStringLiteral("AWB %1 de transportadora rodoviária sem valor declarado: não foi calculado.")
                             .arg(Campo("AWB")),
                         IconeAWBAviso);
            }
            emit mudou();
            return;
        }
        const QString aliquota = Campo("ALIQ_CALC");
        // A filled ALIQ_CALC other than "S" means the rate in the record is to be kept: with "N"
        // and a rate of 12, the 12 goes to the procedure. "S" or empty goes on to take the route's
        // rate.
        if (!aliquota.isEmpty() && aliquota != QLatin1String("S")) {
            if (EmEdicao())
                calculaAWB();
            emit mudou();
            return;
        }
        if (EmEdicao())
            DefineAliquotaDaRota(entradas);
    } else if (EmEdicao() && Campo("ALIQ_CALC") == QLatin1String("S")) {
        // A typed tariff bears the route's ICMS as much as a calculated one: the rate found by
        // the system is not the one left in the record by an earlier route or by the insert.
        DefineAliquotaDaRota(entradas);
    }
    if (EmEdicao())
        calculaAWB();
    emit mudou();
}

// Puts the route's rate into the record, where calculaAWB picks it up as @aliq_icms; it must
// therefore run before that call.
void TAWB::DefineAliquotaDaRota(const EntradasCalculo& entradas)
{
    const QByteArray aliquotaTexto = entradas.aliquota.toUtf8();
    // A rate text that is empty or cannot be parsed is stored as zero.
    defineCampo("ALIQUOTA_ICMS", QVariant::fromValue(Currency::fromSqlText(aliquotaTexto.constData()).value_or(Currency())));
}

// Offers the carrier's services for the route and writes the chosen one into the record. Without a
// callback on Tela it returns at once and the service already in the record stands.
void TAWB::SelecionaServicoAWB()
{
    if (!Tela.escolheServico)
        return;
    // With via airports the airline's services are those of the leg between them.
    const QString origem = Campo("VIA").isEmpty() ? Campo("SIG_ORIGEM") : Campo("VIA");
    // Each end is replaced on its own: from GRU to MAO with VIA BSB and no VIA_DESTINO, the search
    // runs from BSB to MAO.
    const QString destino = Campo("VIA_DESTINO").isEmpty() ? Campo("SIG_DESTINO") : Campo("VIA_DESTINO");
    Dataset servicos(m_conexao, QStringLiteral("select cb, id_servico, tp_servico, cm_info from "
                                               "dbo.stored_pesquisa_servico_awb(:t, :o, :d, :e, :p, :a)"));
    servicos.setParamValues({Campo("SIG_TRANSPORTADORA"), origem, destino, Campo("EMERGENCIA"),
                             campoAwb(*Qry_Awb, "PESO_TAXADO"), Campo("AWB")});
    servicos.open();
    if (servicos.isEmpty()) {
        // With no service on offer the record's service fields are left alone; only the
        // tariff-by-service flag is lowered.
        TarifaPorServico = false;
        return;
    }
    // The current choice is handed over as "description - id", or as an empty text when the record
    // has no service.
    const QString atual = Campo("ID_SERVICO").isEmpty() ? QString() : DescricaoServico + QStringLiteral(" - ") + Campo("ID_SERVICO");
    const std::optional<ServicoAWB> escolhido = Tela.escolheServico(servicos, atual);
    // Closing the choice without a service, or with a blank id, removes the service from the
    // record. TIPO_TARIFA is not touched on this path.
    if (!escolhido || escolhido->id.trimmed().isEmpty()) {
        defineCampo("ID_SERVICO", QVariant());
        defineCampo("TP_SERVICO", QVariant());
        DescricaoServico.clear();
        TarifaPorServico = false;
        return;
    }
    defineCampo("ID_SERVICO", escolhido->id.trimmed().toInt());
    defineCampo("TP_SERVICO", escolhido->tipo);
    // The tariff type follows the service type, so the procedure receives a matching @tipo_tarifa
    // and @id_ServicoTransp.
    defineCampo("TIPO_TARIFA", escolhido->tipo);
    TarifaPorServico = true;
    MostraServicoAWB();
}

// Looks up the description of the record's service, clearing the old one first so that it cannot
// remain beside another service. Finding a description raises TarifaPorServico; finding none
// leaves the flag as the caller had it.
void TAWB::MostraServicoAWB()
{
    DescricaoServico.clear();
    if (!Campo("ID_SERVICO").isEmpty()) {
        DescricaoServico = m_conexao
                               ->queryValue(QStringLiteral("select ds_servico from dbo.getservicoawb(:t, :tp, :id)"),
                                            {Campo("SIG_TRANSPORTADORA"), Campo("TP_SERVICO"), Campo("ID_SERVICO").toInt()})
                               .toString()
                               .trimmed();
    }
    if (!DescricaoServico.isEmpty())
        TarifaPorServico = true;
}

// Sends the record to STORED_CALCULA_AWB and copies the returned values back. CALC_TARIFA decides
// how much is copied: "S" takes the tariff and its fees from the procedure, while a typed tariff
// keeps its own. MarcaCalculo holds the outcome that Gravar checks later.
void TAWB::calculaAWB()
{
    Calculando = true;
    // Cleared before the parameters are filled, because @vl_ICMS is read from this field and would
    // otherwise carry the tax of the previous calculation.
    defineCampo("ICMS", 0);
    const bool calcTarifa = Campo("CALC_TARIFA") == QLatin1String("S");
    // For a calculated tariff this flag is an outcome, not a choice: it starts at "N" and is set
    // again below from the fee that comes back.
    if (calcTarifa)
        defineCampo("CALC_TX_TER_DESTINO", QStringLiteral("N"));
    StoredProc stored(m_conexao, QStringLiteral("STORED_CALCULA_AWB"));
    // Pairs each parameter with the column that feeds it. Several are read again after execute,
    // among them the weights, the declared value and the service, so the procedure may correct
    // them.
    for (const auto& [nome, coluna] :
         {std::pair{"@tipo_tarifa", "TIPO_TARIFA"}, std::pair{"@sig_transportadora", "SIG_TRANSPORTADORA"},
          std::pair{"@sig_origem", "SIG_ORIGEM"}, std::pair{"@sig_destino", "SIG_DESTINO"},
          std::pair{"@cod_tarifaespecifica", "COD_TARIFAESPECIFICA"}, std::pair{"@peso_taxado", "PESO_TAXADO"},
          std::pair{"@calc_tarifa", "CALC_TARIFA"}, std::pair{"@tx_combustivel", "TX_COMBUSTIVEL"},
          std::pair{"@vigencia", "DATA_AWB"}, std::pair{"@sig_awb", "AWB"}, std::pair{"@via_origem", "VIA"},
          std::pair{"@via_destino", "VIA_DESTINO"}, std::pair{"@vl_dec_transp", "VALOR_DEC_TRANSP"},
          std::pair{"@peso_real", "PESO_REAL"}, std::pair{"@id_ServicoTransp", "ID_SERVICO"},
          std::pair{"@aliq_icms", "ALIQUOTA_ICMS"}, std::pair{"@retorna_tx_ter_origem", "TX_TER_ORIGEM"},
          std::pair{"@retorna_tx_redespacho", "REDESPACHO"}, std::pair{"@retorna_tx_agente", "TX_AGENTE"},
          std::pair{"@vl_ICMS", "ICMS"}, std::pair{"@tp_Entrega_Coleta", "TP_ENTREGA_COLETA"},
          std::pair{"@tx_Tarifa", "TOTAL_AWB"}, std::pair{"@conteudo", "CONTEUDO"}})
        parametro(stored, nome) = campoAwb(*Qry_Awb, coluna);
    parametro(stored, "@calculo_awb") = 0;
    // A calculated tariff starts the destination terminal fee from 0, while a typed one sends the
    // fee in the record.
    parametro(stored, "@retorna_tx_ter_destino") = calcTarifa ? Variant(0) : campoAwb(*Qry_Awb, "TX_TER_DESTINO");
    parametro(stored, "@cod_cidade_origem") = 0;
    parametro(stored, "@cod_cidade_destino") = 0;
    // The fee is in play for a calculated tariff, or when the user marked it on a typed one.
    parametro(stored, "@cobra_tx_ter_destino") = calcTarifa || Campo("CALC_TX_TER_DESTINO") == QLatin1String("S");
    try {
        stored.execute();
    } catch (const DbError& erro) {
        // A failed call leaves the record as it was: nothing is copied back and the waybill
        // stays not calculated.
        Calculando = false;
        MarcaCalculo = NaoCalculado;
        mensagem(erro.userMessage(), IconeAWBErro);
        return;
    }
    // From here on the returned values are copied even when the procedure sent a message;
    // MarcaCalculo at the end is what tells a refusal from a priced waybill.
    defineCampo("ICMS", parametro(stored, "@vl_ICMS"));
    const QString retMsg = textoValor(parametro(stored, "@ret_msg"));
    if (!retMsg.isEmpty())
        mensagem(retMsg, IconeAWBErro);
    defineCampo("ID_SERVICO", parametro(stored, "@id_ServicoTransp"));
    const QString log = textoValor(parametro(stored, "@ret_logcalculo"));
    // The calculation log replaces the note in the record only when there is one, so an empty log
    // does not erase it.
    if (!log.isEmpty())
        defineCampo("OBSERVACAO_AWB", log);
    defineCampo("PESO_REAL", parametro(stored, "@peso_real"));
    defineCampo("PESO_TAXADO", parametro(stored, "@peso_taxado"));
    defineCampo("VALOR_DEC_TRANSP", parametro(stored, "@vl_dec_transp"));
    defineCampo("ADVALOREM", parametro(stored, "@advalorem_valor"));
    // With a typed tariff these five amounts belong to the user and what the procedure returned
    // for them is ignored.
    if (calcTarifa) {
        defineCampo("TOTAL_AWB", parametro(stored, "@calculo_awb"));
        defineCampo("TX_COMBUSTIVEL", parametro(stored, "@tx_combustivel"));
        defineCampo("TX_AGENTE", parametro(stored, "@retorna_tx_agente"));
        defineCampo("TX_TER_ORIGEM", parametro(stored, "@retorna_tx_ter_origem"));
        defineCampo("REDESPACHO", parametro(stored, "@retorna_tx_redespacho"));
    }
    defineCampo("TX_MINIMA", parametro(stored, "@retorna_calc_txminima"));
    defineCampo("CARGA_PRIORITARIA", parametro(stored, "@retorna_carga_prioritaria").toBool());
    const Currency destino = moedaValor(parametro(stored, "@retorna_tx_ter_destino"));
    if (calcTarifa || Campo("CALC_TX_TER_DESTINO") == QLatin1String("S")) {
        defineCampo("TX_TER_DESTINO", QVariant::fromValue(destino));
        // The flag follows the amount: a fee of 12.50 gives "S", a fee of 0 gives "N", even if the
        // user had marked it.
        defineCampo("CALC_TX_TER_DESTINO", destino == Currency() ? QStringLiteral("N") : QStringLiteral("S"));
    } else {
        // A typed tariff without the mark carries no destination terminal fee, so an amount left
        // in the record is zeroed.
        defineCampo("TX_TER_DESTINO", 0);
        defineCampo("CALC_TX_TER_DESTINO", QStringLiteral("N"));
    }
    // A rate that was typed is not overwritten by the one the procedure returns.
    if (Campo("ALIQ_CALC") == QLatin1String("S"))
        defineCampo("ALIQUOTA_ICMS", parametro(stored, "@aliq_icms"));
    // Stored as a whole number without grouping dots, so "6.000" becomes "6000"; null becomes
    // zero.
    defineCampo("PAD_CUB_CIA", moedaValor(parametro(stored, "@vl_Fator_Cubagem_Transportadora")).toText(0).remove(QLatin1Char('.')));
    // Summed only after the returned values are in the record, so that the total goes with them
    // and not with the amounts before the call.
    TotalAWB = textoTotalCalculo(SomaEncargos());
    Calculando = false;
    // A refusal (no tariff for the route, no carrier...) priced nothing: the waybill stays not
    // calculated, so the save asks for a calculation that succeeds.
    MarcaCalculo = retMsg.isEmpty() ? Calculado : NaoCalculado;
}

// --- Save ---------------------------------------------------------------------------------------------

bool TAWB::Gravar()
{
    // Checks and prepares only: true means that the save may go on, and the record procedure
    // itself is called by GravaAWB. The first check that fails tells the user why and ends the
    // save.
    if (!EmEdicao())
        return false;
    // Copied before the checks, because IMPRIMIR is itself tested below. Another shipment type
    // leaves the column as it was.
    if (TipoEmbarque == QLatin1String("C") || TipoEmbarque == QLatin1String("E") || TipoEmbarque == QLatin1String("S"))
        defineCampo("IMPRIMIR", TipoEmbarque);
    for (const char* obrigatorio : {"AWB", "QTDEVOLUMES", "PESO_REAL", "PESO_TAXADO", "SIG_TRANSPORTADORA", "SIG_ORIGEM",
                                    "SIG_DESTINO", "CONTEUDO", "EMBALAGEM"}) {
        if (Campo(obrigatorio).isEmpty()) {
            mensagem(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), IconeAWBAviso);
            return false;
        }
    }
    if (Campo("IMPRIMIR").isEmpty()) {
        mensagem(QStringLiteral("É obrigatório o preenchimento do campo Tipo de Embarque"), IconeAWBAviso);
        return false;
    }
    // An IMPRIMIR already stored in the record is not enough; a shipment type must also be
    // selected now.
    if (TipoEmbarque.isEmpty()) {
        mensagem(QStringLiteral("Selecione o tipo de embarque!"), IconeAWBNenhum);
        return false;
    }
    if (Campo("CNPJ_EXPEDIDOR").isEmpty()) {
        mensagem(QStringLiteral("Informe o CNPJ do Expedidor!"), IconeAWBErro);
        return false;
    }
    const QString ie = Campo("INSC_EST").toUpper();
    // The consignee's registration is checked only with FRAP "S". "ISENTO" passes without
    // validation, in lowercase too, because the text was uppercased first.
    if (Campo("FRAP") == QLatin1String("S") && ie != QLatin1String("ISENTO") &&
        !ValidaInscricaoEstadual(ie, EstadoDestinatario)) {
        mensagem(QStringLiteral("Verifique a Inscrição Estadual do Destinatário!"), IconeAWBAviso);
        if (Tela.abreSintegra)
            Tela.abreSintegra(EstadoDestinatario, Campo("CODIGO_CNPJ_CPF"));
        return false;
    }
    // A fresh, successful calculation is demanded only when this dataset is open and has rows;
    // otherwise the waybill can be saved uncalculated.
    if (Qry_View_CADNDAWB->isActive() && !Qry_View_CADNDAWB->isEmpty() && MarcaCalculo != Calculado) {
        mensagem(QStringLiteral("Impossível Gravar AWB. Favor Recalcular o AWB"), IconeAWBAviso);
        return false;
    }
    // Starts from zero so that the value found for an earlier save does not reach
    // @VALOR_CALC_FATURACIA in this one.
    ValorCalcFaturaCia = Currency();
    // An empty total asks the carrier-invoice check about no value at all.
    const std::optional<Currency> total = Currency::fromText(TotalAWB);
    // A total of "0" is sent as the value zero, while an empty or unreadable total is sent as
    // null. The user name is cut to 10 characters.
    const QString recalcula =
        m_conexao
            ->queryValue(QStringLiteral("select ret_ok from dbo.stored_awb_verifica_alteracao_faturaciaitem(:t, :a, :v, :u)"),
                         {Campo("SIG_TRANSPORTADORA"), Campo("AWB"),
                          total && !TotalAWB.trimmed().isEmpty() ? QVariant::fromValue(*total) : QVariant(),
                          m_sessao.usuario.left(10)})
            .toString();
    // "S" asks for the carrier-invoice value to be worked out again. It is done on a separate
    // hidden document, so the record being edited here keeps its values, and GravaAWB passes on
    // the result.
    if (recalcula == QLatin1String("S"))
        ValorCalcFaturaCia = RecalculaAWBOculto(Campo("SIG_TRANSPORTADORA"), Campo("AWB"));
    const QString placaOk = m_conexao
                                ->queryValue(QStringLiteral("select ret_ok from dbo.stored_awb_verifica_exigeplaca(:t, :a, :o)"),
                                             {Campo("SIG_TRANSPORTADORA"), Campo("AWB"), Campo("SIG_ORIGEM")})
                                .toString();
    // Leaving the plate choice without an answer does not stop the save; plate and driver then
    // stay as they are.
    if (placaOk == QLatin1String("N") && Tela.placa) {
        if (const auto escolhida = Tela.placa()) {
            defineCampo("PLACA_VEICULO", escolhida->first);
            defineCampo("CPF_MOTORISTA", escolhida->second);
        }
    }
    limpaMotivoAlteracao();
    return true;
}

// Writes the record through STORED_IAE_AWB. Each refusal shows its message and throws Abort, so a
// caller's next steps run only after a successful save. On success RetornoAWB holds the key that
// the callers use to open the waybill.
void TAWB::GravaAWB()
{
    // A complement waybill must name its original unless its status is "C". The search is the one
    // chance to supply it; without an answer the save is aborted.
    if (Status() != QLatin1String("C") && Qry_Awb->fieldByName(QStringLiteral("COMPLEMENTO")).asBoolean() &&
        Campo("AWB_ORIGINAL").isEmpty()) {
        std::optional<ChaveAWB> original;
        if (Tela.pesquisaAWB)
            original = Tela.pesquisaAWB(Campo("SIG_TRANSPORTADORA"));
        if (!original || original->awb.trimmed().isEmpty()) {
            mensagem(QStringLiteral("É necessário informar o AWB Original!"), IconeAWBErro);
            throw korv::db::Abort();
        }
        defineCampo("AWB_ORIGINAL", original->awb.trimmed());
    }
    defineCampo("AWB", Campo("AWB"));
    if (Campo("TIPO_FJ").isEmpty())
        defineCampo("TIPO_FJ", QStringLiteral("F"));
    StoredProc stored(m_conexao, QStringLiteral("STORED_IAE_AWB"));
    // Any action other than "I" is sent as the change "A".
    parametro(stored, "@TIPO") = Acao == QLatin1String("I") ? QStringLiteral("I") : QStringLiteral("A");
    parametro(stored, "@LINHA") = linhaJsonAwb(*Qry_Awb);
    parametro(stored, "@ACAO_WEB") = QStringLiteral("N");
    // The version read with the record accompanies a change only; an insert, or a record with no
    // version held, sends null.
    parametro(stored, "@VERSAO") = Acao == QLatin1String("I") || m_versao.isEmpty() ? Variant() : Variant(m_versao);
    parametro(stored, "@VALOR_CALC_FATURACIA") = QVariant::fromValue(ValorCalcFaturaCia);
    parametro(stored, "@PAD_CUB_CIA") = campoAwb(*Qry_Awb, "PAD_CUB_CIA");
    parametro(stored, "@ID_CIDADE_ORIG") = campoAwb(*Qry_Awb, "ID_CIDADE_ORIG");
    parametro(stored, "@ID_CIDADE_DEST") = campoAwb(*Qry_Awb, "ID_CIDADE_DEST");
    try {
        stored.execute();
    } catch (const DbError& erro) {
        mensagem(erro.userMessage(), IconeAWBInformacao);
        throw korv::db::Abort();
    }
    // The procedure can also refuse without a database error, by returning a message; this has to
    // end in the same Abort.
    const QString recusa = textoValor(parametro(stored, "@RET_MSG"));
    if (!recusa.isEmpty()) {
        mensagem(recusa, IconeAWBInformacao);
        throw korv::db::Abort();
    }
    // The key is taken from the procedure's answer and not from the record, so the waybill opened
    // next is the one it reports as stored.
    RetornoAWB = {textoValor(parametro(stored, "@RETORNASIGTRANSPORTADORA")), textoValor(parametro(stored, "@RETORNAAWB")), TipoTransportadora};
    // This notice comes after the save and does not undo it.
    if (parametro(stored, "@RET_SOMENTE_AUTORIZADO").toBool())
        mensagem(QStringLiteral("É necessário solicitar autorização para embarcar ") + Campo("CONTEUDO") + QStringLiteral("!"),
                 IconeAWBAviso);
}

void TAWB::ApenasConfrete()
{
    // The waybill and its transit status are stored together or not at all.
    korv::db::Transaction transacao(*m_conexao);
    // An Abort thrown here leaves the method before the commit and before the waybill is opened
    // again.
    GravaAWB();
    m_conexao->execute(QStringLiteral("select dbo.stored_status_awb_transito(:a, :t)"),
                       {RetornoAWB.awb, RetornoAWB.transportadora});
    transacao.commit();
    // The search comes after the commit, so the screen shows the waybill with its transit status.
    SigTransportadoraAbrir = RetornoAWB.transportadora;
    AwbAbrir = RetornoAWB.awb;
    Pesquisar();
}

// Saves and reopens like ApenasConfrete, but without recording a transit status.
void TAWB::EmissaoAWB()
{
    GravaAWB();
    SigTransportadoraAbrir = RetornoAWB.transportadora;
    AwbAbrir = RetornoAWB.awb;
    Pesquisar();
}

// --- Hidden recalculation -------------------------------------------------------------------------

Currency TAWB::RecalculaAWBOculto(const QString& transportadora, const QString& awb)
{
    // Answers zero for a waybill without dispatch notes, and does not store a service chosen on
    // the way.
    return recalculaOculto(transportadora, awb, false, false);
}

Currency TAWB::RecalculaAWBOcultoCTe(const QString& transportadora, const QString& awb)
{
    // Answers the total even without dispatch notes, and stores the waybill when the user had to
    // choose its service.
    return recalculaOculto(transportadora, awb, true, true);
}

// Reprices a stored waybill in a second TAWB and answers its total, leaving the visible document's
// record alone. A waybill that cannot be edited answers zero. Normally the changes are cancelled;
// they are saved only when gravaServicoEscolhido is set and the user supplied a service.
Currency TAWB::recalculaOculto(const QString& transportadora, const QString& awb, bool totalSemNotas, bool gravaServicoEscolhido)
{
    TAWB oculto(m_conexao, m_sessao);
    // The hidden document asks nothing of its own; the calculation's messages still reach the
    // user, and the service choice opens when the stored waybill has no service.
    oculto.Tela.mensagem = Tela.mensagem;
    oculto.Tela.escolheServico = Tela.escolheServico;
    oculto.Tela.pesquisaAWB = Tela.pesquisaAWB;
    // The table tells entradasCalculo that no user is waiting. It lives as long as the session, so
    // each way out drops it; left behind, it would make later calculations on this connection skip
    // the service choice.
    m_conexao->execute(QStringLiteral("create temp table if not exists importafaturacia (campo integer)"));
    Currency resultado;
    bool servicoEscolhido = false;
    try {
        oculto.ModoOculto = true;
        oculto.abreAWB(transportadora, awb, true);
        if (oculto.EmEdicao()) {
            oculto.defineCampo("CALC_TARIFA", QStringLiteral("S"));
            // The service as stored: the record as it was read, before the first calculation.
            auto guardado = [&oculto](const char* campo) {
                return oculto.Qry_Awb->fieldByName(QLatin1String(campo)).oldValue();
            };
            const Variant servico = guardado("ID_SERVICO");
            const QString tpServico = guardado("TP_SERVICO").toString().trimmed();
            const QString tipoTarifa = guardado("TIPO_TARIFA").toString().trimmed();
            // The stored service counts only when it is complete: an id that is neither null nor
            // 0, and a type. Its type then also becomes the tariff type.
            if (!korv::db::isNullValue(servico) && !tpServico.isEmpty() && servico.toInt() != 0) {
                oculto.defineCampo("ID_SERVICO", servico);
                oculto.defineCampo("TP_SERVICO", tpServico);
                oculto.defineCampo("TIPO_TARIFA", tpServico);
            } else if (tipoTarifa == QLatin1String("S") || tipoTarifa == QLatin1String("G")) {
                // With tariff "S" or "G" and no complete service, service 1 is used with that
                // letter as its type, so the user need not be asked.
                oculto.defineCampo("ID_SERVICO", 1);
                oculto.defineCampo("TP_SERVICO", tipoTarifa);
            } else {
                // Without the session table the calculation asks the user for the service.
                m_conexao->execute(QStringLiteral("drop table if exists pg_temp.importafaturacia"));
                // Records that the choice is left to the user, not that one was made; the id is
                // tested again after the calculation.
                servicoEscolhido = true;
            }
            // Has the route's ICMS rate looked up afresh, even if the stored waybill carries a
            // typed one.
            oculto.defineCampo("ALIQ_CALC", QStringLiteral("S"));
            oculto.ValorCalcFaturaCia = Currency();
            oculto.Calcular();
            // The waybill's dispatch notes as the open read them.
            const bool temNotas = oculto.Qry_AwbNds->isActive() && !oculto.Qry_AwbNds->isEmpty();
            // For a waybill without notes priced at 350.00, RecalculaAWBOculto answers 0 and
            // RecalculaAWBOcultoCTe answers 350.00. An unreadable total counts as zero.
            if (temNotas || totalSemNotas)
                resultado = Currency::fromText(oculto.TotalAWB).value_or(Currency());
            // Set before the possible save below, because GravaAWB sends it to the procedure.
            oculto.ValorCalcFaturaCia = resultado;
            const Variant servicoNovo = oculto.Qry_Awb->fieldByName(QStringLiteral("ID_SERVICO")).value();
            // A user who closed the choice leaves the id null, and then nothing is stored.
            if (gravaServicoEscolhido && servicoEscolhido && !korv::db::isNullValue(servicoNovo) && servicoNovo.toInt() != 0) {
                // The saved document returns from here, so it does not pass through Cancelar.
                oculto.GravaAWB();
                m_conexao->execute(QStringLiteral("drop table if exists pg_temp.importafaturacia"));
                return resultado;
            }
        }
        // The forced tariff, service and rate served only to obtain the total, so the edit is
        // given up here.
        oculto.Cancelar();
    } catch (...) {
        // The table is dropped for failures too, an Abort from GravaAWB included, and the
        // exception then goes on to the caller.
        m_conexao->execute(QStringLiteral("drop table if exists pg_temp.importafaturacia"));
        throw;
    }
    m_conexao->execute(QStringLiteral("drop table if exists pg_temp.importafaturacia"));
    return resultado;
}
