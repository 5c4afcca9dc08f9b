/*
 * Moves an ND whose taxed weight exceeds a limit of its tariff to the alternative tariff the
 * database names, and reads the ad-valorem discount of its tariff on its route. The limit step
 * first repeats a switch remembered in contexto.TrocaTarifaLimite, then asks the database about
 * the tariff the ND now carries. A new hit is recorded there, applied to the ND and ends the run,
 * so that the next run can start by repeating it. The discount look-up is independent and leaves
 * its answer in the context.
 */
#include "dispatch/UTarifaLimiteND.h"

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCamposND.h"
#include "dispatch/UGeneralidadeND.h"
#include "platform/db/StoredProc.h"

using korv::db::Connection;
using korv::db::Dataset;
using korv::db::Variant;

namespace {

// Text that is not a whole number, empty text included, becomes null rather than 0; "12" gives 12.
Variant modeloTarifaLimite(const Dataset& nd)
{
    bool ok = false;
    const int modelo = CampoModeloTarifa(nd).trimmed().toInt(&ok);
    return ok ? Variant(modelo) : Variant();
}

// The model stays text, so equality is exact: "1" and "01" count as different tariffs.
struct TarifaND {
    QString tipo, grupo, modelo;
    bool operator==(const TarifaND&) const = default;
};

TarifaND tarifaDaND(const Dataset& nd)
{
    return {TextoCampoND(nd, "TIPO_TABELA"), CampoGrupoTarifa(nd), CampoModeloTarifa(nd)};
}

// Puts the tariff used above the limit into the ND: through the chosen service's row when there
// is one (so that the service's other settings go with it), else directly.
void aplicaTarifaAlternativa(ContextoFreteND& contexto, Dataset& nd, const TelaTarifaLimiteND& tela,
                             const QString& tipo, const QString& grupo, int modelo)
{
    const bool comServico = contexto.ServicoEscolhido() != nullptr;
    if (comServico) {
        // The row is rewritten before the hook runs, because aplicaServico takes no arguments and
        // works from the chosen row. The change stays in the offered list afterwards.
        ServicoOferecidoND& linha = contexto.ServicosOferecidosND[std::size_t(contexto.ServicoEscolhidoND)];
        linha.textos[ServicoOferecidoND::TP_TARIFA] = tipo;
        linha.textos[ServicoOferecidoND::SIG_GRUPOCLIENTE] = grupo;
        linha.textos[ServicoOferecidoND::MOD_TARIFA] = QString::number(modelo);
    }
    if (comServico && tela.aplicaServico)
        tela.aplicaServico();
    else
        AtribuiTarifaND(contexto, nd, tipo, modelo, grupo);
}

// The switch made on an earlier run for the chosen service, made again while the service, the
// service's tariff and the taxed weight are unchanged. True when it was.
bool refazTrocaDoServico(ContextoFreteND& contexto, Dataset& nd, const TelaTarifaLimiteND& tela)
{
    const ServicoOferecidoND* servico = contexto.ServicoEscolhido();
    const auto& troca = contexto.TrocaTarifaLimite;
    // The ND must be back on the tariff it had before the switch. If it still carries the
    // alternative one, the comparison fails and nothing is repeated.
    if (!servico || !troca || troca->servico != servico->texto(ServicoOferecidoND::ID_SERVICO) ||
        troca->peso != MoedaCampoND(nd, "QUANT_TOT_PESOTAXADO") ||
        !(TarifaND{troca->tipo, troca->grupo, troca->modelo} == tarifaDaND(nd)))
        return false;
    // A copy, since troca refers into the context and the hook called next may change what is
    // stored there.
    const ContextoFreteND::TrocaTarifaLimiteND feita = *troca;
    aplicaTarifaAlternativa(contexto, nd, tela, feita.tipoAux, feita.grupoAux, feita.modeloAux);
    return true;
}

}  // namespace

void VerificaTarifaLimiteND(ContextoFreteND& contexto, Connection& conexao, Dataset& nd, const TelaTarifaLimiteND& tela)
{
    const bool refeita = refazTrocaDoServico(contexto, nd, tela);
    // After a repeat the service's own tariff remains the starting point. If A went to B earlier
    // and B is now over its limit towards C, the record becomes A to C, and the next run goes
    // straight from A to C.
    const TarifaND original = refeita ? TarifaND{contexto.TrocaTarifaLimite->tipo, contexto.TrocaTarifaLimite->grupo,
                                                 contexto.TrocaTarifaLimite->modelo}
                                      : tarifaDaND(nd);
    const QVariantList valoresLimite{TextoCampoND(nd, "TIPO_TABELA"), CampoGrupoTarifa(nd), modeloTarifaLimite(nd),
                                     nd.fieldByName(QStringLiteral("QUANT_TOT_PESOTAXADO")).value()};
    const QString sqlLimite = QStringLiteral("select true as existe, x.tp_tarifa_aux, x.sig_tarifa_aux, x.mod_tarifa_aux "
                                             "from dbo.tarifa_limite_nd(:tp, :sig, cast(:mod as integer), "
                                             "cast(:kg as numeric)) x");
    Dataset limite(&conexao, sqlLimite);
    if (contexto.ConsultasDoCalculoND) {
        // Inside a run the surcharge step's look-ups, which the run asks next, go with this request.
        const PerguntaGeneralidadeND generalidade =
            PerguntaConsultasGeneralidadeND(contexto, nd, nd.fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime());
        // The left join keeps the surcharge answers when no limit was hit; existe is then null.
        // The surcharge query comes first in the text, so its values are also bound first.
        limite.setSql(QStringLiteral("select l.existe, l.tp_tarifa_aux, l.sig_tarifa_aux, l.mod_tarifa_aux, g.* from (%1) g "
                                     "left join lateral (%2) l on true")
                          .arg(generalidade.sql, sqlLimite));
        limite.setParamValues(generalidade.valores + valoresLimite);
        limite.open();
        QVariantMap respostaGeneralidade;
        // Columns 0 to 3 belong to the limit; the surcharge answers start at 4.
        for (int i = 4; i < limite.fieldCount(); ++i)
            respostaGeneralidade.insert(limite.field(i).name().toLower(), limite.field(i).value());
        // Stored before the early return below, so the surcharge step finds its answers whether or
        // not a limit was hit.
        LembraNoCalculoND(contexto, generalidade.sql, generalidade.valores, respostaGeneralidade);
    } else {
        limite.setParamValues(valoresLimite);
        limite.open();
    }
    // No row is the miss of the plain query, a null existe the miss of the joined one.
    if (limite.isEmpty() || CampoVazioND(limite, "existe"))
        return;
    const QString tipo = TextoCampoND(limite, "tp_tarifa_aux");
    const QString grupo = TextoCampoND(limite, "sig_tarifa_aux");
    const int modelo = int(InteiroCampoND(limite, "mod_tarifa_aux"));
    AvisoCalculoND(QStringLiteral("Peso excedido para a tarifa selecionada!\rSerá utilizada a tarifa \"%1 - %2 - %3\".")
                       .arg(tipo, grupo)
                       .arg(modelo));
    // Recorded before the switch, while the ND still holds the weight it was decided on. Without a
    // chosen service there is no key to repeat it by, so an older record is dropped.
    if (const ServicoOferecidoND* servico = contexto.ServicoEscolhido()) {
        contexto.TrocaTarifaLimite = ContextoFreteND::TrocaTarifaLimiteND{
            servico->texto(ServicoOferecidoND::ID_SERVICO), MoedaCampoND(nd, "QUANT_TOT_PESOTAXADO"), original.tipo,
            original.grupo, original.modelo, tipo, grupo, modelo};
    } else {
        contexto.TrocaTarifaLimite.reset();
    }
    aplicaTarifaAlternativa(contexto, nd, tela, tipo, grupo, modelo);
    // The text is empty because the notice above has already told the user.
    PararCalculoND(QString(), 0, tela.reabilitaCalcular);
}

void BuscaDescontoAdValoremND(ContextoFreteND& contexto, Connection& conexao, const Dataset& nd, const QDateTime& emissao)
{
    korv::db::StoredProc stored(&conexao, QStringLiteral("STORED_DESCONTOS_TARIFARIO"));
    korv::db::Params& params = stored.parameters();
    params.byName(QStringLiteral("@TIPO")).value = TextoCampoND(nd, "TIPO_TABELA");
    params.byName(QStringLiteral("@SIG_GRUPOCLIENTE")).value = CampoGrupoTarifa(nd);
    // CampoModeloTarifa sends an empty fractional model as 0.
    params.byName(QStringLiteral("@SEQ_MODELO")).value = modeloTarifaLimite(nd);
    params.byName(QStringLiteral("@SIG_ORIGEM")).value = TextoCampoND(nd, "REM_SIGLAAEREA");
    params.byName(QStringLiteral("@SIG_DESTINO")).value = TextoCampoND(nd, "DEST_SIGLAAEREA");
    params.byName(QStringLiteral("@VIGENCIA")).value = emissao;
    stored.execute();
    // A null answer sets the discount to zero, so the value of an earlier calculation does not
    // linger.
    const Variant desconto = params.byName(QStringLiteral("@DESC_ADVALOREM")).value;
    contexto.DescontoAdValoremND =
        korv::db::isNullValue(desconto) ? korv::db::Currency() : korv::db::valueToCurrency(desconto);
}
