/*
 * Keeps a dispatch note's price consistent with its inputs: when a field changes during insert or
 * edit, the old result is marked as not calculated and its derived amounts are zeroed. Field
 * changes enter through campoAlterado, which sorts them into tariff kind, charge flag, payer or
 * price input and passes them on to the method that invalidates. Those methods share
 * m_campoDigitado, the one field spared from zeroing, and the tariff state in m_contexto. The
 * remaining methods apply tariff models chosen by the user and decide the pre-issue flag and
 * whether its control is enabled.
 */
#include "dispatch/UEstadoCalculoND.h"

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UTarifaND.h"
#include "dispatch/UTarifaPagadorND.h"

using korv::db::Dataset;
using korv::db::DatasetState;

namespace {

// The charge values whose typing also asks again whether the user bills the payer.
const QStringList kValoresFaturista = {"ADVALOREM_VALOR", "COLETA_VALOR",   "ENTREGA_VALOR",      "DESPACHO_VALOR",
                                       "EMERGENCIA_VALOR", "REDESPACHO_VALOR", "HOTSITUATION_VALOR", "SUFRAMA_VALOR",
                                       "OUTROS_VALOR",    "DESCONTO_VALOR", "TARIFA_VALOR",       "KMRODADO_VALOR"};

// Fields that name the payer: a change resolves the payer's tariff again.
const QStringList kCamposPagador = {"CIF_FOB", "REM_COD_CNPJ_CPF", "DEST_COD_CNPJ_CPF", "TER_COD_CNPJ_CPF"};

// A missing field and a null one both read as empty, so a flag compared with "S" counts as off in
// either case.
QString textoDe(const Dataset& nd, const QString& campo)
{
    const korv::db::Field* field = nd.findField(campo);
    return field && !field->isNull() ? field->asString() : QString();
}

// An empty `exceto` spares nothing, which is the case when the invalidation does not come from a
// typed input.
void zera(Dataset& nd, const QString& campo, const QString& exceto)
{
    if (campo.compare(exceto, Qt::CaseInsensitive) != 0)
        nd.fieldByName(campo).setAsInteger(0);
}

// The component of a "_CALC" or "_VALOR" field; null for other fields.
const ComponenteCobrancaND* componenteDoCampo(const QString& campo, const QString& sufixo)
{
    // The comparison is case-sensitive, so callers pass the name in upper case. The returned
    // pointer stays valid because the table is static.
    for (const ComponenteCobrancaND& componente : ComponentesCobrancaND()) {
        if (campo == QLatin1String(componente.prefixo) + sufixo)
            return &componente;
    }
    return nullptr;
}

}  // namespace

const std::vector<ComponenteCobrancaND>& ComponentesCobrancaND()
{
    static const std::vector<ComponenteCobrancaND> componentes = {
        {"ADVALOREM", "DBCheck1", "DBEdt_V1"},     {"COLETA", "DBCheck2", "DBEdt_V2"},
        {"ENTREGA", "DBCheck3", "DBEdt_V3"},       {"DESPACHO", "DBCheck4", "DBEdt_V4"},
        {"EMERGENCIA", "DBCheck5", "DBEdt_V5"},    {"REDESPACHO", "DBCheck6", "DBEdt_V6"},
        {"HOTSITUATION", "DBCheck7", "DBEdt_V7"},  {"SUFRAMA", "DBCheck8", "DBEdt_V8"},
        {"OUTROS", "DBCheck9", "DBEdt_V9"},        {"DESCONTO", "DBCheck10", "DBEdt_V10"},
        {"TARIFA", "DBCheck11", "DBEdt_V11"},      {"EMBALAGEM", "DBCheckBox1", "DBEdt_V13"}};
    return componentes;
}

const QStringList& CamposEntradaPrecoND()
{
    static const QStringList campos = [] {
        QStringList lista = {"COD_COLETA",         "REM_SIGLAAEREA",     "DEST_SIGLAAEREA",       "QUANT_TOT_VOLUME",
                             "QUANT_TOT_PESOTAXADO", "QUANT_TOT_PESOREAL", "QUANT_TOT_PESOCUBADO", "VALOR_TOT_NOTA_FISCAL",
                             "ACRESCIMO_VALOR",    "KMRODADO_VALOR",     "REM_COD_CNPJ_CPF",      "DEST_COD_CNPJ_CPF",
                             "TER_COD_CNPJ_CPF",   "QUANT_PECAS",        "VL_FATORCUBAGEM",       "DEST_LOCALIZACAO",
                             "REM_LOCALIZACAO",    "CIF_FOB",            "TP_DIFICULDADE_ENTREGA"};
        // The charge values come from the component table, so a charge added there becomes a
        // pricing input without touching this list.
        for (const ComponenteCobrancaND& componente : ComponentesCobrancaND())
            lista << QLatin1String(componente.prefixo) + QStringLiteral("_VALOR");
        return lista;
    }();
    return campos;
}

QString SiglaModeloTarifaND(const QString& descricao)
{
    if (descricao.trimmed().isEmpty() || descricao.size() < 5)
        return {};
    const qsizetype abre = descricao.indexOf(QLatin1Char('['));
    const qsizetype fecha = descricao.indexOf(QLatin1Char(']'));
    if (abre < 0 || fecha < 0 || fecha < abre)
        return {};
    // "Geral [STDX]" has its brackets at 6 and 11: mid(7, 4) gives "STDX" and the cut leaves
    // "STD".
    return descricao.mid(abre + 1, fecha - abre - 1).left(3);
}

// --- The rules of the document ---------------------------------------------------------------------

void TNotaDespacho::ligaRegrasCalculo()
{
    // Call once per note: Qt keeps duplicate connections, and a second one would run the rules
    // twice for each change.
    connect(Qry_NotaDespacho, &Dataset::dataChanged, this, &TNotaDespacho::campoAlterado);
}

bool TNotaDespacho::EmEdicao() const
{
    const DatasetState estado = Qry_NotaDespacho->state();
    return estado == DatasetState::Insert || estado == DatasetState::Edit;
}

// The order of the tests matters. The tariff kind is handled before the m_calculando test, so a
// kind written by the run itself still invalidates, while the run's other writes stop there. Flags
// come before values because a flag change has its own zeroing.
void TNotaDespacho::campoAlterado(korv::db::Field* field)
{
    if (!field || !RegrasAtivas() || !EmEdicao())
        return;
    const QString campo = field->name().toUpper();
    // A new tariff kind written in code (a tariff written whole, the run's switches) makes the ND
    // not calculated; the payer's tariff is resolved again when the user picks the kind
    // (AlteraTipoTabelaND), so a tariff written in code is not replaced behind its writer.
    if (campo == QLatin1String("TIPO_TABELA")) {
        const QString letra = textoDe(*Qry_NotaDespacho, campo);
        // A letter outside the offered values leaves the previous selection standing, though the
        // note is still invalidated below.
        if (m_contexto.Escolha.valores.contains(letra))
            m_contexto.Escolha.selecionado = letra;
        if (!letra.isEmpty())
            MarcaNaoCalculada();
        return;
    }
    // What the calculation run writes is its result.
    if (m_calculando)
        return;
    // A value the user puts into a component the tariff step adds to is the new base of its share.
    if (campo == QLatin1String("ACRESCIMO_VALOR"))
        EsqueceParcelasTarifaND(m_contexto, ParcelasND::Acrescimo);
    else if (campo == QLatin1String("OUTROS_VALOR"))
        EsqueceParcelasTarifaND(m_contexto, ParcelasND::Outros);
    if (componenteDoCampo(campo, QStringLiteral("_CALC"))) {
        // Drops the five characters of "_CALC": "COLETA_CALC" becomes "COLETA", the prefix
        // AlternaCobrancaND builds its field name from.
        AlternaCobrancaND(campo.left(campo.size() - 5));
        return;
    }
    // No return here: the payer fields are also pricing inputs, so they go on to the invalidation
    // below, with the reload already requested.
    if (kCamposPagador.contains(campo)) {
        TarifaPagador.RecarregaTarifaPagador = QStringLiteral("S");
        if (campo == QLatin1String("CIF_FOB"))
            TarifaPagador.AvisaTarifaPadrao = QStringLiteral("S");
    }
    // The value of a charge the system calculates is a result, not an input.
    if (const ComponenteCobrancaND* componente = componenteDoCampo(campo, QStringLiteral("_VALOR"))) {
        // With COLETA_CALC at "S" a change of COLETA_VALOR ends here; with "N" or null the amount
        // was entered by hand and invalidates the note.
        if (textoDe(*Qry_NotaDespacho, QLatin1String(componente->prefixo) + QStringLiteral("_CALC")) ==
            QLatin1String("S"))
            return;
    }
    if (CamposEntradaPrecoND().contains(campo))
        EntradaPrecoDigitada(campo);
}

void TNotaDespacho::MostraNaoCalculada()
{
    DefineCalculada(false);
}

// NDCalculada drops even when the note is not in edit, but amounts are zeroed only in insert or
// edit. The zeroing runs under RegrasSuspensas so that it is not taken for user input.
void TNotaDespacho::InvalidaCalculoND()
{
    NDCalculada = false;
    RegrasSuspensas suspensas(*this);
    Dataset& nd = *Qry_NotaDespacho;
    const QString exceto = m_campoDigitado;
    if (Qry_Cubagem->isActive() && Qry_NotaFiscal->isActive() && EmEdicao()) {
        // Totals that come from the rows; totals typed for an ND without rows stay.
        if (!Qry_Cubagem->isEmpty()) {
            for (const char* campo : {"QUANT_TOT_PESOREAL", "QUANT_TOT_PESOCUBADO", "QUANT_TOT_VOLUME"})
                zera(nd, QLatin1String(campo), exceto);
            // An editable taxed weight may have been entered by hand, so it survives even when
            // cubage rows exist.
            if (!PesoTaxadoEditavel)
                zera(nd, QStringLiteral("QUANT_TOT_PESOTAXADO"), exceto);
        }
        if (!Qry_NotaFiscal->isEmpty())
            zera(nd, QStringLiteral("VALOR_TOT_NOTA_FISCAL"), exceto);
    }
    if (!EmEdicao())
        return;
    for (const ComponenteCobrancaND& componente : ComponentesCobrancaND()) {
        const QString prefixo = QLatin1String(componente.prefixo);
        // Charges with the flag off hold amounts entered by hand and are kept; only calculated
        // ones go back to zero.
        if (textoDe(nd, prefixo + QStringLiteral("_CALC")) == QLatin1String("S"))
            zera(nd, prefixo + QStringLiteral("_VALOR"), exceto);
    }
    for (const char* campo : {"VALOR_TOT_FRETE_ND", "ACRESCIMO_VALOR", "EXT_VALOR_ICMS", "EXT_VALOR_ISS"})
        zera(nd, QLatin1String(campo), exceto);
    // Zeroed components hold no share of the tariff step any more.
    EsqueceParcelasTarifaND(m_contexto, textoDe(nd, QStringLiteral("OUTROS_CALC")) == QLatin1String("S")
                                            ? ParcelasND::Ambas
                                            : ParcelasND::Acrescimo);
}

void TNotaDespacho::MarcaNaoCalculada()
{
    MostraNaoCalculada();
    InvalidaCalculoND();
}

// The typed field is put in m_campoDigitado only for the duration of the invalidation, then the
// former value returns, so a nested call does not lose the outer field. Typing QUANT_TOT_PESOREAL,
// for example, zeroes the freight total but leaves that weight.
void TNotaDespacho::EntradaPrecoDigitada(const QString& campo)
{
    if (!EmEdicao())
        return;
    // The input being typed keeps what the user typed.
    const QString anterior = m_campoDigitado;
    m_campoDigitado = campo.toUpper();
    MarcaNaoCalculada();
    m_campoDigitado = anterior;
    if (kValoresFaturista.contains(campo.toUpper()))
        FaturistaDoPagador = EhFaturista(true, DadoPagadorND(m_contexto, *Qry_NotaDespacho, QStringLiteral("C"), false));
}

// The value is zeroed here whichever way the flag went. InvalidaCalculoND zeroes only charges
// flagged "S", so a charge just switched off would otherwise keep its calculated amount as if it
// had been typed. The signal goes out last, when the fields already hold their new values.
void TNotaDespacho::AlternaCobrancaND(const QString& componente)
{
    if (!EmEdicao())
        return;
    {
        RegrasSuspensas suspensas(*this);
        Qry_NotaDespacho->fieldByName(componente + QStringLiteral("_VALOR")).setAsInteger(0);
    }
    MarcaNaoCalculada();
    emit cobrancaAlternada(componente);
}

// Only the display is marked here, without zeroing amounts. The reload flag must be set before
// CarregaTarifaPagadorND, and the selection is tested after it.
void TNotaDespacho::AlteraTipoTabelaND()
{
    if (!EmEdicao())
        return;
    if (textoDe(*Qry_NotaDespacho, QStringLiteral("TIPO_TABELA")).isEmpty())
        return;
    MostraNaoCalculada();
    TarifaPagador.RecarregaTarifaPagador = QStringLiteral("S");
    CarregaTarifaPagadorND(*this);
    if (m_contexto.Escolha.selecionado == QLatin1String("C"))
        PerguntaRedespachoSedex = QStringLiteral("S");
    if (VerificaModeloGeneralidadeND)
        VerificaModeloGeneralidadeND(*this);
}

// The service is cleared before the invalidation, so a model picked afterwards does not stay tied
// to the service chosen earlier.
void TNotaDespacho::PreparaEscolhaModeloND()
{
    if (!EmEdicao())
        return;
    {
        RegrasSuspensas suspensas(*this);
        Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_ID_SERVICO")).clear();
    }
    emit servicoDescartado();
    MarcaNaoCalculada();
}

// Writes the model without invalidating the note; PreparaEscolhaModeloND does that part. The field
// to write depends on the tariff kind's letter, and an unknown letter changes nothing.
void TNotaDespacho::AplicaModeloTarifaND(const QString& letra, const QString& sequencia, const QString& descricao,
                                        const QString& padraoCubagem, const QString& grupo)
{
    const TipoTarifaND* tipo = TipoTarifaPorLetra(letra);
    // A lookup left without a choice keeps the tariff as it was.
    if (!tipo || sequencia.trimmed().isEmpty() || !EmEdicao())
        return;
    RegrasSuspensas suspensas(*this);
    Dataset& nd = *Qry_NotaDespacho;
    nd.fieldByName(QLatin1String(tipo->campoModelo)).setAsString(sequencia.trimmed());
    m_contexto.PadraoCubagemND = padraoCubagem;
    SiglaModeloTarifa = SiglaModeloTarifaND(descricao);
    // Only kinds "A" and "R" store a group here. An empty group clears the field, so the group of
    // the previous model does not remain beside the new one.
    if (letra == QLatin1String("A") || letra == QLatin1String("R")) {
        korv::db::Field& campoGrupo = nd.fieldByName(QLatin1String(tipo->campoGrupo));
        if (grupo.trimmed().isEmpty())
            campoGrupo.clear();
        else
            campoGrupo.setAsString(grupo.trimmed());
    }
}

// The check at the end runs even when no model was chosen or the note is not in edit. Kind "I"
// unlocks the kilometres; no other kind locks them here.
void TNotaDespacho::AplicaModeloGeneralidadeND(const QString& sequencia, const QString& tipoTarifa)
{
    if (!sequencia.trimmed().isEmpty() && EmEdicao()) {
        RegrasSuspensas suspensas(*this);
        Qry_NotaDespacho->fieldByName(QStringLiteral("MOD_GENERALIDADE")).setAsString(sequencia.trimmed());
        m_contexto.TipoTarifaGeneralidadeND = tipoTarifa;
        if (tipoTarifa == QLatin1String("I"))
            emit kmEditavel(true);
    }
    if (VerificaModeloGeneralidadeND)
        VerificaModeloGeneralidadeND(*this);
}

void TNotaDespacho::DefinePreEmissaoManualND(bool marcada)
{
    if (!EmEdicao())
        return;
    // Set for unticking as well as ticking: from then on AplicaPreEmissaoAutomaticaND no longer
    // overwrites the user's choice.
    PreEmissaoManual = true;
    Qry_NotaDespacho->fieldByName(QStringLiteral("PREEMISSAO")).setAsString(marcada ? QStringLiteral("S")
                                                                                     : QStringLiteral("N"));
}

void TNotaDespacho::AplicaPreEmissaoAutomaticaND()
{
    Dataset& nd = *Qry_NotaDespacho;
    if (!nd.isActive() || nd.isEmpty()) {
        emit preEmissaoHabilitada(true);
        return;
    }
    const QString pagador = DadoPagadorND(m_contexto, nd, QStringLiteral("C"), true);
    // The payer is part of the key, so a change of payer does not reuse the previous payer's
    // answer. A null result converts to false.
    const bool recalcula = FatoLembradoND(*this, QStringLiteral("recalcula|") + pagador, [&] {
                               return m_conexao->queryValue(
                                   QStringLiteral("select recalc_nd_confrete from dbo.cliente where codigo_cnpj_cpf = :cnpj"),
                                   {pagador});
                           }).toBool();
    // The flag is forced only while the user has not decided, the payer asks for recalculation,
    // the note is in edit and EXT_COD_AWB is null. If one of these fails, PREEMISSAO stays as it
    // is and the control is enabled for everybody.
    if (!PreEmissaoManual && recalcula && EmEdicao() && nd.fieldByName(QStringLiteral("EXT_COD_AWB")).isNull()) {
        // A quotation keeps its PREEMISSAO value, but the control still follows the sector rule
        // below: only sectors starting with "F" or "D" may change it.
        if (!m_contexto.ModoCotacaoND)
            nd.fieldByName(QStringLiteral("PREEMISSAO")).setAsString(QStringLiteral("S"));
        emit preEmissaoHabilitada(SetorUsuario.startsWith(QLatin1Char('F')) || SetorUsuario.startsWith(QLatin1Char('D')));
        return;
    }
    emit preEmissaoHabilitada(true);
}
