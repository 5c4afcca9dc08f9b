/*
 * Finds the services the database offers for a dispatch note, has one picked, and writes to the
 * note what follows from that pick. EscolheServicoND drives the flow: it opens the offered rows,
 * copies them into the context, takes an entry from the dialog or without one, and hands its index
 * to ConfirmaServicoND. The list of rows and the chosen index live in the note's context, and the
 * later steps read the service from there. The same question can be asked ahead of time by
 * AntecipaServicosOferecidosND and stored by GuardaServicosAntecipadosND; the opening step takes
 * that answer when its key matches. Piece count, kilometres and screen locks are settled last,
 * since they depend on the service the note ends up with.
 */
#include "dispatch/UEscolhaServicoND.h"
#include "dispatch/UPrefixoND.h"

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCalculoND.h"
#include "dispatch/UCamposND.h"
#include "dispatch/UColetaND.h"
#include "dispatch/ULocaisND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UServicoND.h"
#include "platform/db/DbError.h"

using korv::db::Dataset;
using korv::db::Variant;
using ColunaServico = ServicoOferecidoND::Coluna;

namespace {

// The position of a name here is its index in ServicoOferecidoND::Coluna, because
// CarregaServicosND walks both with one counter. A column added or moved in one must be added or
// moved in the other, or flags are read from the wrong column without any error.
const char* const kColunasServicoOferecido[] = {
    "ID_SERVICO", "TP_TARIFA", "SIG_GRUPOCLIENTE", "MOD_TARIFA", "TX_EMERGENCIA", "RECALC_ND_CONFRETE",
    "TX_ENTREGA", "TX_EMBALAGEM", "TX_OUTROS", "TX_KMRODADO", "PERMITE_REDESPACHO_VIA_SEDEX",
    "DESATIVA_TX_EMERGENCIA", "EXIGE_KM_RODADO", "EXIGE_QT_PECAS", "EXIGE_KM_RODADO_SOMENTE_INTERIOR",
    "TX_EMERGENCIA_SOMENTE_INTERIOR"};

// The offered services of the note: every argument in one call (content id and city ids are
// resolved by the database in the same statement, a city's only when the run's place refresh
// has not resolved it).
const char* const kSqlServicosOferecidos =
    "select * from dbo.stored_fk_servico(:cnpj, :sig_o, :sig_d, :pre, :loc_o, :loc_d, cast(:vig as timestamp), "
    "coalesce((select c.id_conteudo from dbo.conteudo c where c.ds_conteudo = :conteudo limit 1), 0), true, "
    "cast(:grp_col as integer), cast(:col as integer), :cnpj_rem, :cnpj_dest, "
    "coalesce(cast(:rem_cod as integer), dbo.getcidade(:rem_cid, :rem_uf)), "
    "coalesce(cast(:dest_cod as integer), dbo.getcidade(:dest_cid, :dest_uf)), :cnpj_loc_col, cast(:grp_orig as integer), cast(:nd_orig as integer), "
    ":status, cast(:cid_col as integer), cast(:cid_ent as integer), cast(:vl as numeric), cast(:peso as numeric), "
    "cast(:grp as integer), cast(:nd as integer))";

// Gives booleans as "True" or "False", where QVariant's own text would be "true" or "false".
// AplicaEmergenciaColetaND compares with the capitalised words, and null becomes an empty text,
// which matches neither.
QString textoServico(const Variant& valor)
{
    if (korv::db::isNullValue(valor))
        return {};
    if (valor.typeId() == QMetaType::Bool)
        return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return valor.toString();
}

Variant valorND(const Dataset& nd, const char* campo)
{
    return nd.fieldByName(QLatin1String(campo)).value();
}

// With FobDirigidoND equal to "S" the payer is taken from REM_COD_CNPJ_CPF; otherwise
// DadoPagadorND answers. Both are trimmed, so a field of blanks counts as no payer in the callers'
// isEmpty tests.
QString pagadorServicoND(const TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    if (nota.Contexto().FobDirigidoND == QLatin1String("S"))
        return TextoCampoND(nd, "REM_COD_CNPJ_CPF").trimmed();
    return DadoPagadorND(nota.Contexto(), nd, QStringLiteral("C"), true).trimmed();
}

// The arguments of kSqlServicosOferecidos for the note as it stands.
QVariantList valoresServicosOferecidos(TNotaDespacho& nota, const QString& pagador)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    // Yields three values in the order code, name, state, matching :rem_cod, :rem_cid, :rem_uf and
    // their :dest_ counterparts. The statement's coalesce looks at name and state only when the
    // code is null.
    const auto cidade = [&nota, &nd](const char* campoCidade, const char* campoUF) {
        const QString nome = TextoCampoND(nd, campoCidade), uf = TextoCampoND(nd, campoUF);
        return QVariantList{CodigoCidadeLembradoND(nota.Contexto(), nome, uf), nome, uf};
    };
    // Values are bound by position, so this order must follow the placeholders of
    // kSqlServicosOferecidos one for one: 12 leading values, 3 for each city, then 10 more, 28 in
    // all. The position constants below also depend on it.
    return QVariantList{pagador, TextoCampoND(nd, "REM_SIGLAAEREA"), TextoCampoND(nd, "DEST_SIGLAAEREA"),
                        TextoCampoND(nd, "PREEMISSAO"), TextoCampoND(nd, "REM_LOCALIZACAO"),
                        TextoCampoND(nd, "DEST_LOCALIZACAO"), valorND(nd, "DATA_EMISSAO"),
                        TextoCampoND(nd, "CONTEUDO"), valorND(nd, "COD_GRUPOEMPRESA_COLETA"),
                        valorND(nd, "COD_COLETA"), TextoCampoND(nd, "REM_COD_CNPJ_CPF"),
                        TextoCampoND(nd, "DEST_COD_CNPJ_CPF")} +
           cidade("REM_CIDADE", "REM_ESTADO") + cidade("DEST_CIDADE", "DEST_ESTADO") +
           QVariantList{TextoCampoND(nd, "LOCAL_COLETA_COD_CNPJ_CPF"), valorND(nd, "NUM_GRUPO_ORIGEM"),
                        valorND(nd, "NUM_ND_ORIGEM"), TextoCampoND(nd, "STATUS_CARGA"),
                        valorND(nd, "LOCAL_COLETA_COD_CIDADE"), valorND(nd, "LOCAL_ENTREGA_COD_CIDADE"),
                        valorND(nd, "VALOR_TOT_NOTA_FISCAL"), valorND(nd, "QUANT_TOT_PESOREAL"),
                        valorND(nd, "COD_GRUPOEMPRESA"), valorND(nd, "NUMERO_ND")};
}

// Where the ends' localities and the city codes stand among those arguments.
constexpr int kLocalizacaoOrigem = 4;
constexpr int kLocalizacaoDestino = 5;
// The 12 values before the first city take positions 0 to 11, so its code is at 12, its name at 13
// and its state at 14; the second city's code follows at 15. A value inserted earlier in the list
// shifts these constants.
constexpr int kCodigoCidadeOrigem = 12;
constexpr int kCodigoCidadeDestino = 15;

// The same question asked in the place refresh's request, before the refresh wrote the ends'
// localities: it takes them from the session, where dbo.stored_lugares_nd left them, and the
// ends' city codes the refresh looked up for the same names (dbo.getcidade_lembrada).
const QString& sqlServicosAntecipados()
{
    // Derived by text replacement, so a change to the base statement also reaches this one. The
    // searched pieces must stay spelled exactly as they are in the base: replace leaves the text
    // alone when it finds nothing. The first replacement removes two placeholders, which is why
    // AntecipaServicosOferecidosND passes 26 values instead of 28.
    static const QString sql = QString::fromLatin1(kSqlServicosOferecidos)
                                   .replace(QStringLiteral(":loc_o, :loc_d"),
                                            QStringLiteral("current_setting('korv.lugares_localizacao_o', true), "
                                                           "current_setting('korv.lugares_localizacao_d', true)"))
                                   .replace(QStringLiteral("dbo.getcidade(:rem_cid"),
                                            QStringLiteral("dbo.getcidade_lembrada('o', :rem_cid"))
                                   .replace(QStringLiteral("dbo.getcidade(:dest_cid"),
                                            QStringLiteral("dbo.getcidade_lembrada('d', :dest_cid"));
    return sql;
}

// What the services' answer depends on. A city code passed is the run's memory of dbo.getcidade
// for the name and state passed beside it, and a null code has the statement ask dbo.getcidade
// for them: the code itself is left out, so that a question asked before the place refresh
// remembered the codes matches the same question asked after it.
QString chaveServicosOferecidos(QVariantList valores)
{
    // The list is taken by value, so blanking the codes here does not touch the values the caller
    // goes on to bind.
    valores[kCodigoCidadeOrigem] = QVariant();
    valores[kCodigoCidadeDestino] = QVariant();
    // The key is built on the base statement even for an answer that came from the early one. With
    // the early statement's own text the two keys could not be equal and the stored answer would
    // not be used.
    return ChaveConsultaCalculoND(QLatin1String(kSqlServicosOferecidos), valores);
}

// Returns an open dataset, either the one asked ahead or a fresh one. The early answer is used
// only if it is active and its key equals the key of the note as it stands now, so a change to the
// payer, the localities or the weight in between leads to a new query.
std::shared_ptr<Dataset> abreServicosOferecidos(TNotaDespacho& nota, const QString& pagador)
{
    ContextoFreteND& contexto = nota.Contexto();
    const QVariantList valores = valoresServicosOferecidos(nota, pagador);
    // Asked with the place refresh: taken when the question is the same, and only once.
    std::shared_ptr<Dataset> antecipados = std::exchange(contexto.ServicosAntecipadosND, nullptr);
    // Both the answer and its key are emptied before the comparison, so an answer that does not
    // match is dropped too and cannot be picked up by a later call.
    const QString chaveAntecipada = std::exchange(contexto.ChaveServicosAntecipadosND, QString());
    if (antecipados && antecipados->isActive() && chaveAntecipada == chaveServicosOferecidos(valores))
        return antecipados;
    auto servicos = std::make_shared<Dataset>(&nota.Conexao(), QLatin1String(kSqlServicosOferecidos));
    servicos->setParamValues(valores);
    servicos->open();
    return servicos;
}

// Nobody can answer a dialog: a hidden note, a note driven in automatic or silent mode, or the
// quiet mode of the message box.
bool semDialogoServico(const TNotaDespacho& nota)
{
    return !nota.TelaServico.escolheServico || nota.ModoAutomatico || nota.ModoSilencioso || ModoSilencioso;
}

// The entry of the offered services to take: the dialog's answer, or without a dialog the
// preselected or only service (-1 when there is none to take).
int entradaEscolhida(TNotaDespacho& nota, const QStringList& textos, const QStringList& tipos, int preselecionado)
{
    // A single offered service becomes the preselection, but the dialog still opens when there is
    // one. Without a dialog, several services and no current one among them give -1, which
    // EscolheServicoND reports as Cancelada.
    if (textos.size() == 1)
        preselecionado = 0;
    if (semDialogoServico(nota))
        return preselecionado;
    return nota.TelaServico.escolheServico(textos, tipos, preselecionado);
}

// Zeroes QUANT_PECAS and lowers ExigeQtdePecas unless the note's service demands a piece count.
// When the service does demand it, both are left as they were.
void aplicaPecas(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    bool exige = false;
    if (!CampoVazioND(nd, "EXT_ID_SERVICO")) {
        // The chosen row is trusted for the flag only when its id equals the note's
        // EXT_ID_SERVICO; the list may be empty or the choice may be another service. Otherwise
        // the flag is read from dbo.servico through FatoLembradoND, under a key that carries the
        // id so that two services do not share an answer.
        const ServicoOferecidoND* linha = nota.Contexto().ServicoEscolhido();
        if (linha && linha->texto(ColunaServico::ID_SERVICO) == TextoCampoND(nd, "EXT_ID_SERVICO"))
            exige = linha->marcado(ColunaServico::EXIGE_QT_PECAS);
        else
            exige = FatoLembradoND(nota, QStringLiteral("exige_qt_pecas|") + TextoCampoND(nd, "EXT_ID_SERVICO"), [&] {
                        return nota.Conexao().queryValue(
                            QStringLiteral("select coalesce(exige_qt_pecas, false) from dbo.servico where "
                                           "id_servico = cast(:id as integer)"),
                            {valorND(nd, "EXT_ID_SERVICO")});
                    }).toBool();
    }
    if (!exige) {
        nd.fieldByName(QStringLiteral("QUANT_PECAS")).setAsInteger(0);
        nota.ExigeQtdePecas = false;
    }
}

}  // namespace

// True when the note's COD_GRUPOEMPRESA is the configured group, 105 unless the setting says
// otherwise. A setting that is not a whole number leaves ok false, and then no group counts as
// being without service.
bool GrupoSemServicoND(ContextoFreteND& contexto, const Dataset& nd)
{
    bool ok = false;
    const int grupo = ConfiguracaoDoCalculoND(contexto, QStringLiteral("CALCULO"),
                                              QStringLiteral("GRUPO SEM SERVICO"), QStringLiteral("105"))
                          .trimmed()
                          .toInt(&ok);
    return ok && InteiroCampoND(nd, "COD_GRUPOEMPRESA") == grupo;
}

// NaoPerguntada means the step did not apply and the note was left alone; SemServico that nothing
// was offered; Carregada that the rows are in the context with none chosen, because `mostra` was
// false; Cancelada and Escolhida tell how the choice ended.
EscolhaServicoND EscolheServicoND(TNotaDespacho& nota, bool mostra, const QString& filtro)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    ContextoFreteND& contexto = nota.Contexto();
    // A note priced by the quotation imported for its pick-up takes no service.
    if (GrupoSemServicoND(contexto, nd) || !nota.EmEdicao() || ColetaND(nota).CotacaoImportadaND != 0)
        return EscolhaServicoND::NaoPerguntada;
    TNotaDespacho::RegrasSuspensas suspensas(nota);

    // Inside the calculation run the places are fresh and the run totals the grids itself.
    const bool dentroDoCalculo = contexto.CalculoEmAndamentoND;
    // The list and the chosen index are reset together, since the index is a position in that
    // list.
    contexto.ServicosOferecidosND.clear();
    contexto.ServicoEscolhidoND = -1;
    contexto.CalculoEmAndamentoND = true;
    FechaEdicaoGradesND(nota, !dentroDoCalculo);
    contexto.ServicoAplicadoND = false;

    const QString pagador = pagadorServicoND(nota);
    if (pagador.isEmpty())
        PararCalculoND(QStringLiteral("Informe o PAGADOR indicado na NOTA FISCAL!"), MB_ICONERROR,
                       nota.TelaServico.reabilitaCalcular);

    const std::shared_ptr<Dataset> servicos = abreServicosOferecidos(nota, pagador);
    if (!filtro.trimmed().isEmpty()) {
        // Apostrophes are doubled to keep the filter's literal closed: A'B becomes 'A''B'. The
        // filter is set before the emptiness test and the load, so both work on the filtered rows.
        servicos->setFilter(QStringLiteral("TP_SERVICO = '%1'").arg(QString(filtro.trimmed()).replace('\'', "''")));
        servicos->setFiltered(true);
    }
    nd.fieldByName(QStringLiteral("TP_OFERTADO_SERVICO")).setValue(!servicos->isEmpty());

    EscolhaServicoND resultado = EscolhaServicoND::SemServico;
    if (servicos->isEmpty()) {
        nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).clear();
    } else {
        if (!dentroDoCalculo && nota.SaidasCidadesND)
            nota.SaidasCidadesND(nota);
        // The previous service's tariff fields are cleared only once there is something offered.
        // With no service offered only EXT_ID_SERVICO is cleared and the tariff fields stay.
        LimpaTarifaND(nd);
        CarregaServicosND(nota, *servicos);
        resultado = EscolhaServicoND::Carregada;
        if (mostra) {
            QStringList textos, tipos;
            int preselecionado = -1;
            const QString atual = TextoCampoND(nd, "EXT_ID_SERVICO");
            for (const ServicoOferecidoND& linha : contexto.ServicosOferecidosND) {
                // An empty current id is not compared, or it would match a row whose id is empty.
                // The position in textos equals the position in ServicosOferecidosND because each
                // row adds one entry, so the dialog's answer can go straight to ConfirmaServicoND.
                if (!atual.isEmpty() && linha.texto(ColunaServico::ID_SERVICO) == atual)
                    preselecionado = int(textos.size());
                textos << linha.descricao;
                tipos << linha.tipoServico;
            }
            const int escolhida = entradaEscolhida(nota, textos, tipos, preselecionado);
            if (escolhida < 0 || escolhida >= textos.size()) {
                resultado = EscolhaServicoND::Cancelada;
            } else {
                resultado = ConfirmaServicoND(nota, escolhida) ? EscolhaServicoND::Escolhida
                                                               : EscolhaServicoND::Cancelada;
            }
        }
    }
    // Runs after the choice because it reads EXT_ID_SERVICO and the chosen row, and before the
    // locks because they pass ExigeQtdePecas on to the screen.
    aplicaPecas(nota);
    AplicaBloqueiosServicoND(nota, false);
    return resultado;
}

// Prepares the early question without opening it, or returns null when it would be pointless or
// risky. The caller runs it and then gives the dataset to GuardaServicosAntecipadosND with the two
// localities.
std::unique_ptr<Dataset> AntecipaServicosOferecidosND(TNotaDespacho& nota)
{
    ContextoFreteND& contexto = nota.Contexto();
    contexto.ServicosAntecipadosND.reset();
    contexto.ChaveServicosAntecipadosND.clear();
    const Dataset& nd = *nota.Qry_NotaDespacho;
    // A failed question inside a transaction would end it before the run asks it for itself.
    if (!contexto.ConsultasDoCalculoND || contexto.ValorInformadoND || GrupoSemServicoND(contexto, nd) ||
        !nota.EmEdicao() || ColetaND(nota).CotacaoImportadaND != 0 || nota.Conexao().inTransaction())
        return nullptr;
    // Without both airport codes the refresh is about to fill them in, and the question the
    // service step then asks is no longer this one: its answer would be thrown away.
    if (TextoCampoND(nd, "REM_SIGLAAEREA").trimmed().isEmpty() ||
        TextoCampoND(nd, "DEST_SIGLAAEREA").trimmed().isEmpty())
        return nullptr;
    const QString pagador = pagadorServicoND(nota);
    // A missing payer just means no early question here; EscolheServicoND is the one that stops
    // with the message.
    if (pagador.isEmpty())
        return nullptr;
    QVariantList valores = valoresServicosOferecidos(nota, pagador);
    // The codes are blanked while the positions still hold; removing the localities first would
    // move them from 12 and 15 to 10 and 13. A null code makes the statement fall back to
    // dbo.getcidade_lembrada.
    valores[kCodigoCidadeOrigem] = QVariant();
    valores[kCodigoCidadeDestino] = QVariant();
    // The higher position goes first. Removing position 4 first would bring the destination's
    // locality down to 4, and removing 5 would then take the issue date.
    valores.removeAt(kLocalizacaoDestino);
    valores.removeAt(kLocalizacaoOrigem);
    auto servicos = std::make_unique<Dataset>(&nota.Conexao(), sqlServicosAntecipados());
    servicos->setParamValues(valores);
    return servicos;
}

// Rebuilds the full 28 values from the 26 that were bound, putting in the localities the refresh
// found, and stores the answer under the key abreServicosOferecidos will compute. The key comes
// from the parameters actually asked, not from the note, which may have changed since.
void GuardaServicosAntecipadosND(TNotaDespacho& nota, std::shared_ptr<Dataset> servicos,
                                 const QString& localizacaoOrigem, const QString& localizacaoDestino)
{
    QVariantList valores;
    for (const korv::db::Param& parametro : servicos->params())
        valores << parametro.value;
    // Origin goes in before destination, the reverse of the removal, so that each lands on its
    // final position, 4 and then 5.
    valores.insert(kLocalizacaoOrigem, localizacaoOrigem);
    valores.insert(kLocalizacaoDestino, localizacaoDestino);
    ContextoFreteND& contexto = nota.Contexto();
    contexto.ChaveServicosAntecipadosND = chaveServicosOferecidos(valores);
    contexto.ServicosAntecipadosND = std::move(servicos);
}

// Takes the row at `indice`, or, when the index is outside the list, the row whose id is the
// note's EXT_ID_SERVICO. False means the note is not in edit, the service was not applied, or no
// prefix was chosen; a list without a matching row clears the service and still returns true.
bool ConfirmaServicoND(TNotaDespacho& nota, int indice)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    ContextoFreteND& contexto = nota.Contexto();
    TNotaDespacho::RegrasSuspensas suspensas(nota);
    if (indice >= 0 && indice < int(contexto.ServicosOferecidosND.size())) {
        contexto.ServicoEscolhidoND = indice;
    } else {
        const QString atual = TextoCampoND(nd, "EXT_ID_SERVICO");
        contexto.ServicoEscolhidoND = -1;
        // The loop does not stop at a match, so if an id appears twice the last row is taken, as
        // in the preselection of EscolheServicoND.
        for (std::size_t i = 0; i < contexto.ServicosOferecidosND.size(); ++i)
            if (!atual.isEmpty() && contexto.ServicosOferecidosND[i].texto(ColunaServico::ID_SERVICO) == atual)
                contexto.ServicoEscolhidoND = int(i);
    }
    if (!nota.EmEdicao())
        return false;
    const ServicoOferecidoND* linha = contexto.ServicoEscolhido();
    bool aplicado = true;
    if (linha) {
        aplicado = AplicaServicoND(nota);
        if (aplicado)
            AplicaEmergenciaColetaND(nota);
    } else {
        nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).clear();
    }
    // Shows the description up to its first hyphen: "EXPRESSO - 15" gives "EXPRESSO". An empty
    // text is sent when there is no service or it was not applied, so the screen does not keep an
    // earlier name.
    if (nota.TelaServico.mostraServico)
        nota.TelaServico.mostraServico(linha && aplicado ? linha->descricao.section(QLatin1Char('-'), 0, 0).trimmed()
                                                         : QString());
    // The locks are refreshed before the early return because a refused or cleared service changes
    // them as well.
    AplicaBloqueiosServicoND(nota, true);
    if (!aplicado || !linha)
        return aplicado;
    if (!EscolhePrefixoND(nota))
        return false;
    VerificaDuplicidadeServicoND(nota);
    return true;
}

// Replaces the context's list with the rows of `servicos` and leaves the dataset on its first row.
// The chosen index is not touched here, so it is for the caller to keep it in step with the new
// list.
void CarregaServicosND(TNotaDespacho& nota, Dataset& servicos)
{
    std::vector<ServicoOferecidoND>& linhas = nota.Contexto().ServicosOferecidosND;
    linhas.clear();
    for (servicos.first(); !servicos.eof(); servicos.next()) {
        ServicoOferecidoND linha;
        for (int i = 0; i < ServicoOferecidoND::QuantidadeColunas; ++i) {
            // A column the answer does not have gives an empty text rather than a failure, so a
            // flag read from it is neither "True" nor "False".
            const korv::db::Field* campo = servicos.findField(QLatin1String(kColunasServicoOferecido[i]));
            linha.textos[std::size_t(i)] = campo ? textoServico(campo->value()) : QString();
        }
        // The display text and the service type are the first two columns of the answer.
        linha.descricao = servicos.field(0).isNull() ? QString() : servicos.field(0).asString();
        linha.tipoServico = servicos.field(1).isNull() ? QString() : servicos.field(1).asString().trimmed();
        linhas.push_back(linha);
    }
    servicos.first();
}

// Loads one service by its id, without asking whether it is offered for the note. The list ends up
// with that row, or empty when the id is unknown or its client is not in dbo.cliente, because the
// join is an inner one.
void CarregaServicoPorId(TNotaDespacho& nota, qint64 idServico)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    TNotaDespacho::RegrasSuspensas suspensas(nota);
    FechaEdicaoGradesND(nota, true);
    nota.Contexto().ServicoAplicadoND = false;
    // Inside the calculation run the places were refreshed at its start.
    if (!nota.Contexto().CalculoEmAndamentoND && nota.SaidasCidadesND)
        nota.SaidasCidadesND(nota);
    LimpaTarifaND(nd);
    // The description and the type must stay the first two columns, since CarregaServicosND reads
    // them by position. The others are found by name, hence the alias sig_grupocliente for
    // sig_tarifa.
    Dataset servico(&nota.Conexao(),
                    QStringLiteral("select s.ds_servico || ' - ' || s.id_servico as servico, s.tp_servico, s.id_servico, "
                                   "s.tp_tarifa, s.sig_tarifa as sig_grupocliente, coalesce(s.mod_tarifa, 0) as mod_tarifa, "
                                   "s.tx_emergencia, s.recalc_nd_confrete, s.tx_entrega, s.tx_embalagem, s.tx_outros, "
                                   "s.tx_kmrodado, s.permite_redespacho_via_sedex, s.desativa_tx_emergencia, "
                                   "s.exige_km_rodado, s.exige_qt_pecas, s.exige_km_rodado_somente_interior, "
                                   "s.tx_emergencia_somente_interior, s.cd_cnpj_cpf, s.ds_servico, s.cd_servico, "
                                   "s.exibir, s.preemissao, c.nome "
                                   "from dbo.servico s join dbo.cliente c on s.cd_cnpj_cpf = c.codigo_cnpj_cpf "
                                   "where s.id_servico = cast(:id as integer)"));
    servico.setParamValues({idServico});
    servico.open();
    CarregaServicosND(nota, servico);
}

// Sets EMERGENCIA_CALC from the service and the pick-up's own answer. It needs a chosen service
// and both parts of the pick-up's key, and gives up when the pick-up's answer is neither "S" nor
// "N".
void AplicaEmergenciaColetaND(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    const ServicoOferecidoND* linha = nota.Contexto().ServicoEscolhido();
    if (!linha || CampoVazioND(nd, "COD_COLETA") || CampoVazioND(nd, "COD_GRUPOEMPRESA_COLETA"))
        return;
    const QString emergencia = EmergenciaColetaND(nota).toString();
    if (emergencia != QLatin1String("S") && emergencia != QLatin1String("N"))
        return;
    const bool interior = TextoCampoND(nd, "REM_LOCALIZACAO") == QLatin1String("I") ||
                          TextoCampoND(nd, "DEST_LOCALIZACAO") == QLatin1String("I");
    const QString tx = linha->texto(ColunaServico::TX_EMERGENCIA);
    QString valor;
    // A service with TX_EMERGENCIA "True" forces "S", and so does the interior-only flag when
    // either end has locality "I". With "False" the pick-up's answer is copied: "N" stays "N".
    // With an empty TX_EMERGENCIA and no interior match the field keeps its value.
    if (tx == QLatin1String("True") ||
        (linha->marcado(ColunaServico::TX_EMERGENCIA_SOMENTE_INTERIOR) && interior))
        valor = QStringLiteral("S");
    else if (tx == QLatin1String("False"))
        valor = emergencia;
    if (!valor.isEmpty())
        nd.fieldByName(QStringLiteral("EMERGENCIA_CALC")).setAsString(valor);
}

// Builds the statement and its values without running it. Table type, emergency and localities are
// arguments, so a caller can ask with values the note does not hold yet; the answer is reusable
// only if they equal what AplicaBloqueiosServicoND later passes.
PerguntaBloqueiosND PerguntaBloqueiosServicoND(TNotaDespacho& nota, const QString& tipoTabela,
                                               const QString& emergencia, const QString& remLocalizacao,
                                               const QString& destLocalizacao)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    const QString pagador = DadoPagadorND(nota.Contexto(), nd, QStringLiteral("C"), true);
    const QString pagadorProprio = DadoPagadorND(nota.Contexto(), nd, QStringLiteral("C"), false);
    const qint64 servico = InteiroCampoND(nd, "EXT_ID_SERVICO");
    // The statement's text built once: the run asks it twice.
    static const QString sql =
        QStringLiteral("select dbo.getbloqueiaredespacho(:cpf, :tarifa) as bloqueia, "
                       "dbo.getservicoverificaconvencionalext(:tipo, :emerg, cast(:emerg_valor as numeric), "
                       "cast(:servico as integer), :rem_loc, :dest_loc) as convencional, %1 as faturista")
            .arg(ExpressaoFaturistaSql());
    // tipoTabela appears twice on purpose, once for :tarifa and once for :tipo. A service id of 0
    // is sent as null, and the values of the billing-clerk expression come last because it is the
    // last column of the statement.
    return {sql,
            QVariantList{pagador, tipoTabela, tipoTabela, emergencia, valorND(nd, "EMERGENCIA_VALOR"),
                         servico == 0 ? Variant() : Variant(servico), remLocalizacao, destLocalizacao} +
                ValoresExpressaoFaturista(pagadorProprio)};
}

// Writes the kilometre and emergency values when the note is in edit, then tells the screen what
// to enable. Outside edit the fields stay as they are, but the screen is still told.
void AplicaBloqueiosServicoND(TNotaDespacho& nota, bool travaRedespacho)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    if (!nd.isActive() || nd.isEmpty())
        return;
    TNotaDespacho::RegrasSuspensas suspensas(nota);
    const QString pagador = DadoPagadorND(nota.Contexto(), nd, QStringLiteral("C"), true);
    // Asked once per calculation run (the service choice asks it twice); the service step's
    // request usually answers it already.
    const PerguntaBloqueiosND pergunta =
        PerguntaBloqueiosServicoND(nota, TextoCampoND(nd, "TIPO_TABELA"), TextoCampoND(nd, "EMERGENCIA_CALC"),
                                   TextoCampoND(nd, "REM_LOCALIZACAO"), TextoCampoND(nd, "DEST_LOCALIZACAO"));
    const QVariantList resposta = LinhaDoCalculoND(nota.Contexto(), nota.Conexao(), pergunta.sql, pergunta.valores);
    // QVariantList::value gives an invalid variant past the end, so an empty answer reads as not
    // blocked and not conventional.
    const bool bloqueia = resposta.value(0).toBool();
    const bool convencional = resposta.value(1).toBool();

    // Redespacho is withheld only if the caller asked for the lock, there is a payer and the
    // database blocks that payer; with `travaRedespacho` false it is enabled whatever the database
    // says.
    const bool redespacho = !(travaRedespacho && !pagador.isEmpty() && bloqueia);
    const QString status = TextoCampoND(nd, "STATUS_CARGA");
    const bool advalorem = status == QLatin1String("C") || status == QLatin1String("R") ||
                           GrupoSemServicoND(nota.Contexto(), nd) || GuardaFaturista(resposta.value(2));
    bool km = !convencional;
    if (nota.EmEdicao()) {
        // A non-conventional service gets its kilometres calculated. A conventional one loses the
        // emergency value, and its kilometres depend on status and flag: status "C" calculates
        // them, TX_KMRODADO with another status enables the field and keeps its value, and neither
        // one writes 0 and leaves the field disabled.
        if (!convencional) {
            nd.fieldByName(QStringLiteral("KMRODADO_VALOR")).setAsInteger(CalculaKmND(nota));
        } else {
            nd.fieldByName(QStringLiteral("EMERGENCIA_VALOR")).setAsInteger(0);
            const ServicoOferecidoND* linha = nota.Contexto().ServicoEscolhido();
            const bool txKm = linha && linha->marcado(ColunaServico::TX_KMRODADO);
            if (!txKm && status != QLatin1String("C")) {
                nd.fieldByName(QStringLiteral("KMRODADO_VALOR")).setAsInteger(0);
            } else {
                km = true;
                if (status == QLatin1String("C"))
                    nd.fieldByName(QStringLiteral("KMRODADO_VALOR")).setAsInteger(CalculaKmND(nota));
            }
        }
    }
    if (nota.TelaServico.mostraBloqueiosServico)
        nota.TelaServico.mostraBloqueiosServico(redespacho, advalorem, km, nota.ExigeQtdePecas);
}

// Returns the typed kilometres for the payer's billing clerk, otherwise asks dbo.stored_calcula_km
// with the pick-up and delivery cities. It queries the database on every such call, and a null
// answer becomes 0.
int CalculaKmND(TNotaDespacho& nota)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    // A billing clerk of the payer types the kilometres.
    if (nota.FaturistaDoPagador)
        return nota.KmInformadoND;
    const CidadeUFND coleta = CidadeColetaND(nota.Conexao(), nd);
    const CidadeUFND entrega = CidadeEntregaND(nota.Conexao(), nd);
    // Emergency is sent as "S" when either the table type is "E" or EMERGENCIA_CALC is "S"; in the
    // other cases an empty text goes, not "N".
    const QString emergencia = TextoCampoND(nd, "TIPO_TABELA") == QLatin1String("E") ||
                                       TextoCampoND(nd, "EMERGENCIA_CALC") == QLatin1String("S")
                                   ? QStringLiteral("S")
                                   : QString();
    const Variant km = nota.Conexao().queryValue(
        QStringLiteral("select dbo.stored_calcula_km(:oc, :ou, :os, :dc, :du, :ds, cast(:srv as integer), :cnpj, :em, "
                       ":rl, :dl, cast(:gc as integer), cast(:nc as integer))"),
        {coleta.cidade, coleta.uf, TextoCampoND(nd, "REM_SIGLAAEREA"), entrega.cidade, entrega.uf,
         TextoCampoND(nd, "DEST_SIGLAAEREA"), InteiroCampoND(nd, "EXT_ID_SERVICO"),
         DadoPagadorND(nota.Contexto(), nd, QStringLiteral("C"), false), emergencia,
         TextoCampoND(nd, "REM_LOCALIZACAO"), TextoCampoND(nd, "DEST_LOCALIZACAO"),
         InteiroCampoND(nd, "COD_GRUPOEMPRESA_COLETA"), InteiroCampoND(nd, "COD_COLETA")});
    return korv::db::isNullValue(km) ? 0 : km.toInt();
}

// Clears the five group and model pairs, so that a pair the next service does not fill cannot
// linger from the one before. It must therefore run before a service is applied, as both loading
// paths here do.
void LimpaTarifaND(Dataset& nd)
{
    for (const char* campo : {"SIG_GRUPOGENERALIDADE", "MOD_GENERALIDADE", "SIG_GRUPOAEREA", "MOD_AEREA",
                              "SIG_GRUPORODOVIARIO", "MOD_RODOVIARIO", "SIG_GRUPOCORREIO", "MOD_CORREIO",
                              "SIG_GRUPOEXPRESSA", "MOD_EXPRESSA"})
        nd.fieldByName(QLatin1String(campo)).clear();
}
