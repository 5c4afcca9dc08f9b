/*
 * Prices a dispatch note from end to end, writing every figure into the note's own dataset. A run
 * repeats whole passes until one ends with the note still marked calculated, because a tariff kind
 * changed midway makes the earlier figures stale. Within a pass the order carries the result: open
 * grid rows are closed before totals, totals give the weights, weights decide limits and tariff,
 * and ISS enters the freight before ICMS is asked for. A refusal leaves by exception, and scope
 * guards then restore the message mode, the run's memory and the Calcular control.
 */
#include "dispatch/UCalculoND.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UAbasND.h"
#include "dispatch/UCamposND.h"
#include "dispatch/UCubagemND.h"
#include "dispatch/UEscolhaServicoND.h"
#include "dispatch/UGeneralidadeND.h"
#include "dispatch/ULocaisND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UServicoND.h"
#include "dispatch/UTarifaLimiteND.h"
#include "dispatch/UTarifaND.h"
#include "dispatch/UTarifaPagadorND.h"
#include "dispatch/UTotaisND.h"
#include "platform/db/DbError.h"

using korv::db::Currency;
using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::Variant;

namespace {

// A note shown on a screen that the user drives; any other run must not wait on a box.
bool calculoInterativo(const TNotaDespacho& nota)
{
    // All three conditions are needed: a screen that can offer the service choice, and neither the
    // automatic nor the silent mode.
    return nota.TelaServico.escolheServico && !nota.ModoAutomatico && !nota.ModoSilencioso;
}

// Lets pending window events run between the long steps. Handlers of the screen may therefore
// execute in the middle of a pass; a run without a user skips this.
void deixaMensagensCorrer(const TNotaDespacho& nota)
{
    if (calculoInterativo(nota))
        QCoreApplication::processEvents();
}

// Ends the run. The flag is cleared first because the call below does not come back, so callers
// need no return after it.
[[noreturn]] void paraCalculo(TNotaDespacho& nota, const QString& mensagem, int icone)
{
    nota.NDCalculada = false;
    PararCalculoND(mensagem, icone, nota.TelaServico.reabilitaCalcular);
}

void escreveTexto(Dataset& nd, const char* campo, const QString& valor)
{
    nd.fieldByName(QLatin1String(campo)).setAsString(valor);
}

// The state is looked at only on an open dataset.
bool emEdicaoGrade(const Dataset& grade)
{
    return grade.isActive() && (grade.state() == DatasetState::Edit || grade.state() == DatasetState::Insert);
}

// Settles a cubage row still being typed: blanks are completed with the note's key and zeros, then
// the row is posted or dropped, so the totals do not meet a half-edited row.
void fechaLinhaCubagem(TNotaDespacho& nota)
{
    Dataset& cubagem = *nota.Qry_Cubagem;
    if (!emEdicaoGrade(cubagem))
        return;
    const Dataset& nd = *nota.Qry_NotaDespacho;
    if (CampoVazioND(cubagem, "COD_GRUPOEMPRESA"))
        cubagem.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value());
    if (CampoVazioND(cubagem, "NUMERO_ND"))
        cubagem.fieldByName(QStringLiteral("NUMERO_ND")).setValue(nd.fieldByName(QStringLiteral("NUMERO_ND")).value());
    for (const char* campo : {"PESO_REAL", "COMPRIMENTO", "ALTURA", "LARGURA", "QTDE_VOLUME", "TOT_PESO_CUBADO",
                              "TOTAL_QTDE_CUB", "SEQUENCIA_CUBAGEM"})
        if (CampoVazioND(cubagem, campo))
            cubagem.fieldByName(QLatin1String(campo)).setAsInteger(0);
    // This default does not make a row count as filled, since the test below leaves the column
    // out.
    if (TextoCampoND(cubagem, "PADRAO_CUBAGEM").trimmed().isEmpty())
        escreveTexto(cubagem, "PADRAO_CUBAGEM", QStringLiteral("167"));
    bool vazia = true;
    // One non-zero measure keeps the row: QTDE_VOLUME 2 with all else zero is posted, while a row
    // holding only a sequence number is cancelled.
    for (const char* campo : {"PESO_REAL", "COMPRIMENTO", "ALTURA", "LARGURA", "QTDE_VOLUME", "TOT_PESO_CUBADO"})
        vazia = vazia && MoedaCampoND(cubagem, campo) == Currency();
    if (vazia)
        cubagem.cancel();
    else
        cubagem.post();
}

void fechaLinhaNotaFiscal(TNotaDespacho& nota)
{
    Dataset& nfs = *nota.Qry_NotaFiscal;
    if (!emEdicaoGrade(nfs))
        return;
    // Number and date decide together. Both blank drops the row and both present posts it; with
    // just one of them, say a number without a date, the row stays open in the grid.
    const bool semNumero = CampoVazioND(nfs, "NUMERO_NOTAFISCAL");
    const bool semData = CampoVazioND(nfs, "DATA_NOTAFISCAL");
    if (semNumero && semData)
        nfs.cancel();
    else if (!semNumero && !semData)
        nfs.post();
}

TelaCubagemND telaCubagem(TNotaDespacho& nota)
{
    return nota.TelaCubagem;
}

void totalizaNotasFiscais(TNotaDespacho& nota)
{
    // Only an invalid value in the invoices becomes a stop with its message; other database errors
    // go on to the caller unchanged.
    try {
        TotalizaNotasFiscaisND(*nota.Qry_NotaDespacho, *nota.Qry_NotaFiscal);
    } catch (const korv::db::DbError& erro) {
        if (erro.kind() != korv::db::DbError::Kind::InvalidValue)
            throw;
        paraCalculo(nota, erro.message(), MB_ICONWARNING);
    }
}

// The places of the note, refreshed once per run: the sender-city and recipient-city exits of
// the screen when installed, else the locality of both ends for the payer.
void atualizaLocais(TNotaDespacho& nota)
{
    // An installed exit takes over both ends, so the two calls below are skipped.
    if (nota.SaidasCidadesND) {
        nota.SaidasCidadesND(nota);
        return;
    }
    DefineLocalizacaoND(nota.Contexto(), nota.Conexao(), *nota.Qry_NotaDespacho, false);
    DefineLocalizacaoND(nota.Contexto(), nota.Conexao(), *nota.Qry_NotaDespacho, true);
}

// A tariff kind written by the run is a change of kind: outside the automatic mode the payer's
// tariff is resolved again and the note is marked not calculated, so the run starts over.
void tipoTabelaEscritoPeloCalculo(TNotaDespacho& nota, const QString& anterior)
{
    // The comparison is with the kind read before the write, so writing the same letter again does
    // not cost another pass.
    if (nota.ModoAutomatico || TextoCampoND(*nota.Qry_NotaDespacho, "TIPO_TABELA") == anterior)
        return;
    nota.AlteraTipoTabelaND();
}

// Puts the payer's remembered tariff back when the note has lost part of its own. An interactive
// search, or nothing remembered, leaves the note as it is.
void restauraTarifaMantida(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    const EstadoTarifaPagadorND& mantida = nota.TarifaPagador;
    if (nota.BuscaInterativa || mantida.TipoTabelaMantido.isEmpty())
        return;
    // Group, model and kind count as one set: if one is missing, the remembered kind is written
    // over the present one.
    if (!CampoGrupoTarifa(nd).isEmpty() && !CampoModeloTarifa(nd).isEmpty() && !CampoVazioND(nd, "TIPO_TABELA"))
        return;
    const QString anterior = TextoCampoND(nd, "TIPO_TABELA");
    escreveTexto(nd, "TIPO_TABELA", mantida.TipoTabelaMantido);
    // A remembered tariff without model turns the note into a pre-issued one, and the block below
    // then writes no group or model.
    if (mantida.ModeloTarifaMantido.isEmpty())
        escreveTexto(nd, "PREEMISSAO", QStringLiteral("S"));
    if (TextoCampoND(nd, "PREEMISSAO") != QLatin1String("S")) {
        if (const TipoTarifaND* tipo = TipoTarifaPorLetra(mantida.TipoTabelaMantido.left(1))) {
            // The kind is selected only when the current choice does not hold its letter yet.
            if (!nota.Contexto().Escolha.valores.contains(QLatin1String(tipo->letra)))
                SelecionaTipoTabelaND(nota.Contexto(), QLatin1String(tipo->letra));
            escreveTexto(nd, tipo->campoGrupo, mantida.GrupoTarifaMantido);
            escreveTexto(nd, tipo->campoModelo, mantida.ModeloTarifaMantido);
        }
    }
    // Comes last, so that a change of kind is announced with group and model already in place. A
    // blank kind restored to "A" counts as a change.
    tipoTabelaEscritoPeloCalculo(nota, anterior);
}

void perguntaRedespachoSedex(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    if (nota.Contexto().Escolha.selecionado != QLatin1String("C") ||
        TextoCampoND(nd, "DEST_LOCALIZACAO") != QLatin1String("I") || nota.PerguntaRedespachoSedex != QLatin1String("S"))
        return;
    // Switched off before the question, so that a further pass of the same run does not ask again;
    // it is used up even where the redispatch is not permitted.
    nota.PerguntaRedespachoSedex = QStringLiteral("N");
    if (!nota.Contexto().PermiteRedespachoSedexND)
        return;
    if (MensagemSistema(nullptr, QStringLiteral("Redespacho via SEDEX ?"), MB_YESNO | MB_ICONQUESTION) == IDYES)
        escreveTexto(nd, "OBSERVACAO", TextoCampoND(nd, "OBSERVACAO") + QStringLiteral(" REDESPACHO VIA SEDEX COM AR"));
}

// The taxed weight from the note's documents: the first source (EDI, NF-e, classification)
// whose switch is on decides.
void aplicaPesosDocumentos(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    // Usually answered already, by the service step's request.
    const QVariantMap info = LinhaNomeadaDoCalculoND(nota.Contexto(), nota.Conexao(), SqlConsisteInfoND(),
                                                     ValoresConsisteInfoND(nd));
    const auto ligado = [&info](const char* campo) { return LigadoRespostaND(info, campo); };
    // Picks the larger of the two weights: real 12 and cubed 18.5 give 18.5.
    const auto maior = [&info](const char* real, const char* cubado) {
        const Currency r = MoedaRespostaND(info, real), c = MoedaRespostaND(info, cubado);
        return r < c ? c : r;
    };
    // The switch alone picks the source. With tp_aplicar_kg_edi on and its real weight blank, the
    // NF-e figures are not consulted and the taxed weight stays as the cubage left it.
    if (ligado("tp_aplicar_kg_edi")) {
        if (!VazioRespostaND(info, "vl_kg_real_edi"))
            DefineMoedaND(nd, "QUANT_TOT_PESOTAXADO", maior("vl_kg_real_edi", "vl_kg_cubado_edi"));
    } else if (ligado("tp_aplicar_kg_nfe")) {
        if (!VazioRespostaND(info, "vl_kg_real_nfe"))
            DefineMoedaND(nd, "QUANT_TOT_PESOTAXADO", maior("vl_kg_real_nfe", "vl_kg_cubado_nfe"));
    } else if (ligado("tp_aplicar_kg_class") && !VazioRespostaND(info, "vl_fator_cub_class")) {
        // Classification also brings its cubage factor. Its real and cubed weights fill only
        // totals that are zero, so figures already found from the volumes are kept, while the
        // taxed weight is replaced.
        DefineMoedaND(nd, "VL_FATORCUBAGEM", MoedaRespostaND(info, "vl_fator_cub_class"));
        DefineMoedaND(nd, "QUANT_TOT_PESOTAXADO", maior("vl_kg_real_class", "vl_kg_cubado_class"));
        if (MoedaCampoND(nd, "QUANT_TOT_PESOREAL") == Currency())
            DefineMoedaND(nd, "QUANT_TOT_PESOREAL", MoedaRespostaND(info, "vl_kg_real_class"));
        if (MoedaCampoND(nd, "QUANT_TOT_PESOCUBADO") == Currency())
            DefineMoedaND(nd, "QUANT_TOT_PESOCUBADO", MoedaRespostaND(info, "vl_kg_cubado_class"));
    }
}

// Refuses a calculated tariff without its model before any price is looked up. A kind with no
// known letter has no model field to test.
void verificaModelos(TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    if (TextoCampoND(nd, "TARIFA_CALC") != QLatin1String("S"))
        return;
    const QString tipo = TextoCampoND(nd, "TIPO_TABELA");
    if (const TipoTarifaND* tarifa = TipoTarifaPorLetra(tipo)) {
        if (TextoCampoND(nd, tarifa->campoModelo).trimmed().isEmpty())
            paraCalculo(nota, QStringLiteral("Escolha um Modelo para a Tarifa Selecionada."), MB_ICONWARNING);
    }
    // The surcharge model is required only when PREEMISSAO is exactly "N", and kind "C" is exempt.
    if (TextoCampoND(nd, "PREEMISSAO") == QLatin1String("N") && tipo != QLatin1String("C") &&
        TextoCampoND(nd, "MOD_GENERALIDADE").trimmed().isEmpty())
        paraCalculo(nota, QStringLiteral("Escolha um Modelo para a Generalidade Selecionada."), MB_ICONWARNING);
}

// Looks at all four group fields whatever kind is selected, so a code left in the field of another
// kind also counts.
bool algumGrupo(const Dataset& nd, std::initializer_list<const char*> grupos)
{
    for (const char* campo : {"SIG_GRUPOAEREA", "SIG_GRUPORODOVIARIO", "SIG_GRUPOCORREIO", "SIG_GRUPOEXPRESSA"})
        for (const char* grupo : grupos)
            if (TextoCampoND(nd, campo) == QLatin1String(grupo))
                return true;
    return false;
}

// The switch to the payer's alternative group (or, with `aerea`, to the air tariff).
void trocaParaGrupoAlternativo(TNotaDespacho& nota, bool aerea)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    // Both flags are set before the payer's tariff is resolved, and the alternative group is read
    // only after that call.
    nota.TarifaPagador.UsaTarifaAlternativa = true;
    nota.TarifaPagador.RecarregaTarifaPagador = QStringLiteral("N");
    DefineTarifaPagadorND(nota);
    const QString grupo = nota.TarifaPagador.GrupoAlternativoPagador;
    // Kept before the kind may be overwritten, for the comparison at the end.
    const QString anterior = TextoCampoND(nd, "TIPO_TABELA");
    if (aerea) {
        escreveTexto(nd, "SIG_GRUPOAEREA", grupo);
        escreveTexto(nd, "TIPO_TABELA", QStringLiteral("A"));
    } else {
        // Without `aerea` the kind stays and only the group in that kind's field changes; the
        // surcharge group follows it.
        if (const TipoTarifaND* tipo = TipoTarifaPorLetra(anterior))
            escreveTexto(nd, tipo->campoGrupo, grupo);
        escreveTexto(nd, "SIG_GRUPOGENERALIDADE", grupo);
        // A new note drops its surcharge model, so the search below has to find one for the new
        // group; a stored note keeps its model unless a single candidate replaces it.
        if (nd.state() == DatasetState::Insert)
            nd.fieldByName(QStringLiteral("MOD_GENERALIDADE")).clear();
    }
    // The first page is checked again for the new group, as on leaving it.
    TrocaAbaND(nota);
    BuscaModeloGeneralidadeND(nota, grupo);
    // No single model was found and none was there before: the run stops with an empty message, as
    // pricing needs a surcharge model.
    if (CampoVazioND(nd, "MOD_GENERALIDADE"))
        paraCalculo(nota, QString(), 0);
    tipoTabelaEscritoPeloCalculo(nota, anterior);
}

void verificaLimitesPeso(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    // A chosen service exempts the note from these limits. That includes a note with an informed
    // value, because the pass writes -1 in this field.
    if (!CampoVazioND(nd, "EXT_ID_SERVICO"))
        return;
    // Read anew for each limit, since an earlier switch of tariff may have changed the note.
    const auto taxado = [&nd] { return MoedaCampoND(nd, "QUANT_TOT_PESOTAXADO"); };
    const auto limite = [&](bool dispara, const char* mensagem, bool aerea) {
        if (!dispara) {
            nota.TarifaPagador.UsaTarifaAlternativa = false;
            return;
        }
        MensagemSistema(nullptr, QString::fromUtf8(mensagem), MB_ICONWARNING);
        trocaParaGrupoAlternativo(nota, aerea);
    };
    // The limit itself is still allowed: 25 passes and 25.5 switches the tariff.
    limite(algumGrupo(nd, {"PAC", "PPE"}) && taxado() > Currency(25),
           "Peso máximo excedido para a Tabela PAC. Cálculo alterado para a Tabela Alternativa.", false);
    limite(algumGrupo(nd, {"EDR"}) && taxado() > Currency(5),
           "Peso máximo excedido para a Tabela EDR. Cálculo alterado para a Tabela Alternativa.", false);
    // Unlike the two limits above, this one needs kind "C" to be the selected one, and it moves
    // the note to the air tariff instead of another group of the same kind.
    limite(nota.Contexto().Escolha.selecionado == QLatin1String("C") &&
               TextoCampoND(nd, "SIG_GRUPOCORREIO") == QLatin1String("ENC") && taxado() > Currency(25),
           "Peso máximo excedido para a Tabela de Encomendas. Cálculo alterado para a Tabela Aérea.", true);
}

// The tariff and the totals: a first pass without discounts, then a pass on the partial total
// with the surcharge discount. When the first pass says the second would only add the surcharge
// discount, that is done here and the totals run once: the same figures in two requests.
void calculaTarifaETotais(TNotaDespacho& nota, const QDateTime& emissao, Currency descontoGeneralidade)
{
    OpcoesTarifaND opcoes;
    opcoes.emissao = emissao;
    opcoes.reabilitaCalcular = nota.TelaServico.reabilitaCalcular;
    deixaMensagensCorrer(nota);
    const ResultadoTarifaND primeira = CalculaTarifaND(nota, opcoes);
    // The first pass knows whether a second could change more than the surcharge discount. If not,
    // adding the discount before the totals gives the same figures.
    if (primeira.segundaPassadaSoSomaDesconto()) {
        SomaDescontoGeneralidadeND(nota, primeira, descontoGeneralidade);
        CalculaTotalND(nota.Contexto(), nota.Conexao(), *nota.Qry_NotaDespacho, nota.TelaServico.reabilitaCalcular);
        return;
    }
    CalculaTotalND(nota.Contexto(), nota.Conexao(), *nota.Qry_NotaDespacho, nota.TelaServico.reabilitaCalcular);
    // The total just computed, still without discounts, is the base of the second pass, so it must
    // be read between the two.
    opcoes.totalFreteParcial = MoedaCampoND(*nota.Qry_NotaDespacho, "VALOR_TOT_FRETE_ND");
    opcoes.descontoGeneralidade = descontoGeneralidade;
    CalculaTarifaND(nota, opcoes);
    // The second pass changed the charges, which leaves the earlier total outdated.
    CalculaTotalND(nota.Contexto(), nota.Conexao(), *nota.Qry_NotaDespacho, nota.TelaServico.reabilitaCalcular);
}

void anotaOutros(Dataset& nd)
{
    // Integer division drops the fraction: 2.75 gives "2pc/km", and 0.80 gives 0 and writes
    // nothing.
    const qint64 km = MoedaCampoND(nd, "KMRODADO_VALOR").raw() / Currency::Scale;
    if (km != 0)
        escreveTexto(nd, "OUTROS", QString::number(km) + QStringLiteral("pc/km"));
    // Runs after the kilometre text and replaces it for models 3 and 4; other models leave OUTROS
    // as it stands.
    if (TextoCampoND(nd, "SIG_GRUPOAEREA") == QLatin1String("PCP")) {
        const qint64 modelo = InteiroCampoND(nd, "MOD_AEREA");
        if (modelo == 3)
            escreveTexto(nd, "OUTROS", QStringLiteral("TAM"));
        else if (modelo == 4)
            escreveTexto(nd, "OUTROS", QStringLiteral("VRG"));
    }
}

// One pass of the run; false when the note was marked not calculated during it.
bool passadaCalculo(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    ContextoFreteND& contexto = nota.Contexto();
    // Covers the whole pass, and is released between passes as well as on a stop.
    TNotaDespacho::RegrasSuspensas suspensas(nota);

    atualizaLocais(nota);
    if (nota.TelaServico.desabilitaCalcular)
        nota.TelaServico.desabilitaCalcular();
    // Stays on after the pass; the guard in ExecutaCalculoND clears it however the run ends.
    contexto.CalculoEmAndamentoND = true;

    // An informed value needs no service, so the choice is skipped and -1 fills the field.
    if (contexto.ValorInformadoND) {
        nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).setAsInteger(-1);
    } else if (EscolheServicoND(nota, true) == EscolhaServicoND::Cancelada) {
        // Pricing on another tariff than the one the user left unchosen would be a silent guess.
        paraCalculo(nota,
                    calculoInterativo(nota) ? QString()
                                            : QStringLiteral("Escolha o serviço da ND: o pagador tem mais de um "
                                                             "serviço para esta rota."),
                    MB_ICONWARNING);
    }
    if (contexto.ModoCotacaoND)
        escreveTexto(nd, "PREEMISSAO", QStringLiteral("N"));
    // Only closes the open rows; the totals are made further down, once the tariff has been
    // restored.
    FechaEdicaoGradesND(nota, false);

    // Marked in advance, before the first step that may change the tariff kind. Such a step clears
    // the mark, and the return value below reports it.
    nota.NDCalculada = true;
    restauraTarifaMantida(nota);
    nd.fieldByName(QStringLiteral("DECLARACAO")).clear();
    perguntaRedespachoSedex(nota);

    deixaMensagensCorrer(nota);
    totalizaNotasFiscais(nota);
    // Must precede the documents' weights, which may override the taxed weight found here.
    CalculaCubagemND(contexto, nota.Conexao(), nd, *nota.Qry_Cubagem, telaCubagem(nota));
    aplicaPesosDocumentos(nota);

    if (CampoVazioND(nd, "QUANT_TOT_PESOTAXADO"))
        nd.fieldByName(QStringLiteral("QUANT_TOT_PESOTAXADO")).setAsInteger(0);
    // A zero or negative weight stops the run only when the user cannot type the taxed weight
    // directly.
    if (!nota.PesoTaxadoEditavel && MoedaCampoND(nd, "QUANT_TOT_PESOTAXADO") <= Currency())
        paraCalculo(nota, QStringLiteral("Informe o peso do(s) volume(s)!"), MB_ICONERROR);

    // Such a note has nothing to price with: tariff, surcharges, totals and taxes are all skipped,
    // and the other branch marks it calculated.
    const bool preEmitidaSemModelo =
        TextoCampoND(nd, "PREEMISSAO") == QLatin1String("S") && CampoModeloTarifa(nd).isEmpty();
    if (!preEmitidaSemModelo) {
        verificaModelos(nota);
        VerificaTarifaLimiteND(contexto, nota.Conexao(), nd, TelaTarifaLimiteComServicoND(nota));
        nota.TarifaPagador.UsaTarifaAlternativa = false;
        verificaLimitesPeso(nota);
        // Copied after the limit checks, because a switch of tariff there may still touch the
        // weight.
        nd.fieldByName(QStringLiteral("QUANT_TOT_PESOFAIXA")).setValue(nd.fieldByName(QStringLiteral("QUANT_TOT_PESOTAXADO")).value());

        const QDateTime emissao = nd.fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime();
        // Read in advance and lent by pointer to the surcharge step below, so it must outlive that
        // call.
        const ConsultasGeneralidadeND lidas = LeConsultasGeneralidadeND(contexto, nota.Conexao(), nd, emissao);
        TelaGeneralidadeND telaGeneralidade;
        telaGeneralidade.reabilitaCalcular = nota.TelaServico.reabilitaCalcular;
        // Lets the surcharge step ask for the tariff without depending on this function. The date
        // is captured by value and the note by reference, which holds because the callback is used
        // within the pass.
        telaGeneralidade.calculaTarifa = [&nota, emissao] {
            OpcoesTarifaND opcoes;
            opcoes.emissao = emissao;
            opcoes.reabilitaCalcular = nota.TelaServico.reabilitaCalcular;
            CalculaTarifaND(nota, opcoes);
        };
        CalculaGeneralidadesND(contexto, nota.Conexao(), nd, *nota.Qry_NotaFiscal,
                               nota.QryNotaDespachoVeiculoClassificacao, emissao, telaGeneralidade, &lidas);
        // Taken between surcharges and tariff, and passed on as a value for calculaTarifaETotais
        // to apply.
        const Currency descontoGeneralidade = MoedaCampoND(nd, "DESCONTO_VALOR");
        calculaTarifaETotais(nota, emissao, descontoGeneralidade);

        // A pre-issued note that has a model keeps its charges but shows no freight. Zeroing it
        // before the taxes makes both work on a freight of zero.
        if (TextoCampoND(nd, "PREEMISSAO") == QLatin1String("S"))
            nd.fieldByName(QStringLiteral("VALOR_TOT_FRETE_ND")).setAsInteger(0);
        // ISS goes first because it is added to the freight total, and ICMS sends that total and
        // the ISS value to the database.
        CalculaIssND(nota);
        deixaMensagensCorrer(nota);
        CalculaIcmsND(nota);
        anotaOutros(nd);
    } else {
        nota.DefineCalculada(true);
        // Only the airline note applies to a pre-issued note without model.
        const qint64 modelo = InteiroCampoND(nd, "MOD_AEREA");
        if (TextoCampoND(nd, "SIG_GRUPOAEREA") == QLatin1String("PCP") && (modelo == 3 || modelo == 4))
            escreveTexto(nd, "OUTROS", modelo == 3 ? QStringLiteral("TAM") : QStringLiteral("VRG"));
    }
    // Puts the mark back even if the tariff kind changed in this pass, so a pre-issued note does
    // not start over.
    if (TextoCampoND(nd, "PREEMISSAO") == QLatin1String("S"))
        nota.NDCalculada = true;
    return nota.NDCalculada;
}

// Quiet mode of the message box for a run nobody watches, restored however the run ends.
class SilencioCalculo {
public:
    // Quiet mode already on stays on: the object can add silence but not lift that of an outer
    // caller.
    explicit SilencioCalculo(bool silencia) : m_anterior(ModoSilencioso) { ModoSilencioso = m_anterior || silencia; }
    ~SilencioCalculo() { ModoSilencioso = m_anterior; }
    // Not copyable, since each copy would restore the mode at its own end.
    SilencioCalculo(const SilencioCalculo&) = delete;
    SilencioCalculo& operator=(const SilencioCalculo&) = delete;

private:
    bool m_anterior;
};

}  // namespace

const char* const kArgumentosConsisteInfo = "cast(:grp as integer), cast(:nd as integer)";

QString ArgumentosConsisteInfoND()
{
    return QLatin1String(kArgumentosConsisteInfo);
}

QString SqlConsisteInfoND()
{
    // Built once: the run asks it a few times, and the same text is the same statement.
    static const QString sql = QStringLiteral("select * from dbo.stored_consiste_info(%1)").arg(ArgumentosConsisteInfoND());
    return sql;
}

// The order follows the placeholders of ArgumentosConsisteInfoND, group first and note number
// second. The service step and the weights step must send equal values to share one answer.
QVariantList ValoresConsisteInfoND(const Dataset& nd)
{
    return {nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(), nd.fieldByName(QStringLiteral("NUMERO_ND")).value()};
}

void ExecutaCalculoND(TNotaDespacho& nota)
{
    ContextoFreteND& contexto = nota.Contexto();
    SilencioCalculo silencio(!calculoInterativo(nota));
    bool terminou = false;
    // A driver that fills and prices the note in one go may hold the memory over the whole of it.
    const bool memoriaPropria = !contexto.ConsultasDoCalculoND;
    // Whoever creates the memory drops it; when an outer driver holds it, the run uses it and
    // leaves it in place.
    if (memoriaPropria)
        contexto.ConsultasDoCalculoND.emplace();
    // However the run ends, Calcular is usable again and a run that did not finish leaves the
    // note not calculated (the values written so far stay, as after any stop).
    const auto fim = qScopeGuard([&] {
        if (memoriaPropria)
            contexto.ConsultasDoCalculoND.reset();
        // Services fetched ahead belong to this run alone, so they go even when the query memory
        // stays with an outer driver.
        contexto.ServicosAntecipadosND.reset();
        contexto.ChaveServicosAntecipadosND.clear();
        contexto.CalculoEmAndamentoND = false;
        // True after a stop in any step and after the last pass fails; a finished run has set the
        // flag before leaving.
        if (!terminou) {
            nota.NDCalculada = false;
            nota.DefineCalculada(false);
        }
        if (nota.TelaServico.reabilitaCalcular)
            nota.TelaServico.reabilitaCalcular();
    });
    // A pass that returns false is simply run again on the tariff now in the note. A refusal
    // inside a pass is an exception, so it is not retried.
    for (int passada = 1; passada <= kMaxPassadasCalculoND; ++passada) {
        if (passadaCalculo(nota)) {
            nota.DefineCalculada(true);
            // Undoes the "S" that ConfirmaPrimeiraPaginaND sets, for instance when a weight limit
            // made the pass check the first page again.
            nota.TarifaPagador.RecarregaTarifaPagador = QStringLiteral("N");
            terminou = true;
            deixaMensagensCorrer(nota);
            return;
        }
    }
    // Reached only when every pass ended with a changed tariff. The bound prevents two tariffs
    // that replace each other from looping forever.
    MensagemSistema(nullptr,
                    QStringLiteral("A ND não pôde ser calculada: a tarifa mudou a cada uma das %1 tentativas. "
                                   "Verifique a tarifa do pagador e calcule novamente.")
                        .arg(kMaxPassadasCalculoND),
                    MB_ICONWARNING);
    throw korv::db::Abort();
}

void FechaEdicaoGradesND(TNotaDespacho& nota, bool totaliza)
{
    if (!nota.EmEdicao())
        return;
    // Declared before the other guard and so released after it: the return to the first rows still
    // happens under it.
    TNotaDespacho::RegrasSuspensas suspensas(nota);
    Dataset& nd = *nota.Qry_NotaDespacho;
    nota.Qry_Cubagem->disableControls();
    nd.disableControls();
    nota.Qry_NotaFiscal->disableControls();
    // Runs on a normal end and on a stop raised by the totals alike, so the controls do not stay
    // disabled. The grids return to their first row before they are shown again.
    const auto religa = qScopeGuard([&] {
        for (Dataset* grade : {nota.Qry_Cubagem, nota.Qry_NotaFiscal}) {
            if (grade->isActive())
                grade->first();
        }
        nota.Qry_NotaFiscal->enableControls();
        nd.enableControls();
        nota.Qry_Cubagem->enableControls();
    });
    // The default tariff is applied before the rows are closed, and also when no totals are
    // wanted.
    AplicaTarifaPadraoND(nota.Contexto(), nd);
    fechaLinhaCubagem(nota);
    fechaLinhaNotaFiscal(nota);
    if (!totaliza)
        return;
    deixaMensagensCorrer(nota);
    // Invoices before cubage, the same order as in a calculation pass.
    totalizaNotasFiscais(nota);
    deixaMensagensCorrer(nota);
    CalculaCubagemND(nota.Contexto(), nota.Conexao(), nd, *nota.Qry_Cubagem, telaCubagem(nota));
}

void BuscaModeloGeneralidadeND(TNotaDespacho& nota, const QString& grupo)
{
    // Candidates are active models of the group that have at least one item; the join repeats a
    // model once per item, and distinct folds these back into one.
    Dataset modelos(&nota.Conexao(),
                    QStringLiteral("select distinct g.sequencia from dbo.generalidade g join dbo.generalidadeitem i "
                                   "on i.sig_grupocliente = g.sig_grupocliente and i.seq_generalidade = g.sequencia "
                                   "where g.sig_grupocliente = :grupo and g.desativar = 'N'"));
    modelos.setParamValues({grupo});
    modelos.open();
    // Only a single candidate is taken. With none or several the field keeps its content, and
    // trocaParaGrupoAlternativo stops the run if that is blank.
    if (modelos.recordCount() == 1)
        nota.Qry_NotaDespacho->fieldByName(QStringLiteral("MOD_GENERALIDADE"))
            .setValue(modelos.fieldByName(QStringLiteral("sequencia")).value());
}

void CalculaIssND(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    // ISS is computed only while the action is "A"; otherwise the freight and the ISS field stay
    // untouched.
    if (nota.Acao != QLatin1String("A"))
        return;
    Dataset iss(&nota.Conexao(),
                QStringLiteral("select * from dbo.stored_calcula_iss_nd(:cnpj, cast(:cid_col as integer), :rem_cid, "
                               ":rem_uf, cast(:cid_ent as integer), :dest_cid, :dest_uf, :status, "
                               "cast(:frete as numeric), dbo.isndprecotada(cast(:grp as integer), cast(:nd as integer)))"));
    // Values are matched by position, so their order must follow the placeholders of the
    // statement. The freight sent is the total before ISS.
    iss.setParamValues({DadoPagadorND(nota.Contexto(), nd, QStringLiteral("C"), false),
                        nd.fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).value(), TextoCampoND(nd, "REM_CIDADE"),
                        TextoCampoND(nd, "REM_ESTADO"), nd.fieldByName(QStringLiteral("LOCAL_ENTREGA_COD_CIDADE")).value(),
                        TextoCampoND(nd, "DEST_CIDADE"), TextoCampoND(nd, "DEST_ESTADO"), TextoCampoND(nd, "STATUS_CARGA"),
                        Variant::fromValue(MoedaCampoND(nd, "VALOR_TOT_FRETE_ND")),
                        nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                        nd.fieldByName(QStringLiteral("NUMERO_ND")).value()});
    iss.open();
    // No row, a blank rate or a rate of zero or less means no ISS: nothing is written, and a value
    // already in EXT_VALOR_ISS remains.
    if (iss.isEmpty() || CampoVazioND(iss, "ret_aliquota_iss") || MoedaCampoND(iss, "ret_aliquota_iss") <= Currency())
        return;
    DefineMoedaND(nd, "EXT_VALOR_ISS", MoedaCampoND(iss, "ret_valor_iss"));
    // The tax is added on top: a freight of 100 with an ISS of 5 becomes 105. A second call on
    // that total would add it again, so the totals must be recomputed before each call.
    DefineMoedaND(nd, "VALOR_TOT_FRETE_ND", MoedaCampoND(nd, "VALOR_TOT_FRETE_ND") + MoedaCampoND(nd, "EXT_VALOR_ISS"));
}

void CalculaIcmsND(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    // Only type "C" goes through the tax procedure. Other notes lose their fiscal data, unless
    // EXT_COD_HOUSE is filled, in which case it is kept.
    if (TextoCampoND(nd, "TIPO_ND_CTRC") != QLatin1String("C")) {
        if (CampoVazioND(nd, "EXT_COD_HOUSE"))
            for (const char* campo : {"EXT_COD_FISCAL", "EXT_SUBST_TRIBUTARIA", "EXT_DECRETO", "EXT_ALIQ_ICMS",
                                      "EXT_BASE_CALCULO"})
                nd.fieldByName(QLatin1String(campo)).clear();
        return;
    }
    // The destination of the tax is the place of delivery as this lookup resolves it, not simply
    // the recipient's city.
    const CidadeUFND entrega = CidadeEntregaND(nota.Conexao(), nd);
    Dataset ctrc(&nota.Conexao(),
                 QStringLiteral("select * from dbo.stored_calcula_ctrc(cast(:grp as integer), :rc, :ru, :dc, :du, :rem, "
                                "cast(:frete as numeric), :pagador, :ter, cast(:iss as numeric), :ie)"));
    // Matched by position as well. The freight sent here already contains the ISS that
    // CalculaIssND added.
    ctrc.setParamValues({nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(), TextoCampoND(nd, "REM_CIDADE"),
                         TextoCampoND(nd, "REM_ESTADO"), entrega.cidade, entrega.uf, TextoCampoND(nd, "REM_COD_CNPJ_CPF"),
                         Variant::fromValue(MoedaCampoND(nd, "VALOR_TOT_FRETE_ND")), TextoCampoND(nd, "CIF_FOB"),
                         TextoCampoND(nd, "TER_COD_CNPJ_CPF"), Variant::fromValue(MoedaCampoND(nd, "EXT_VALOR_ISS")),
                         TextoCampoND(nd, "DEST_INSEST")});
    ctrc.open();
    const auto copia = [&](const char* campo, const char* saida) {
        nd.fieldByName(QLatin1String(campo)).setValue(ctrc.fieldByName(QLatin1String(saida)).value());
    };
    copia("EXT_COD_FISCAL", "cod_cfo");
    copia("EXT_SUBST_TRIBUTARIA", "subs_tributaria");
    copia("EXT_DECRETO", "decreto");
    copia("EXT_ALIQ_ICMS", "aliquota_icms");
    copia("EXT_BASE_CALCULO", "base_icms_nd");
    copia("EXT_VALOR_ICMS", "valor_icms");
    // Replaces the ISS value written by CalculaIssND with the procedure's own; the freight total
    // is not adjusted here.
    copia("EXT_VALOR_ISS", "valor_iss");
    // A new note takes its own number as CTRC number; a stored one keeps the number it has.
    if (nd.state() == DatasetState::Insert)
        nd.fieldByName(QStringLiteral("EXT_COD_CTRC")).setValue(nd.fieldByName(QStringLiteral("NUMERO_ND")).value());
}
