/*
 * Applies the chosen offered service to a note: route data, tariff, surcharge set, charge flags
 * and screen locks. AplicaServicoND calls aplicaServico, which first has aplicaBlocoServico write
 * the service, route and tariff, and then sets the flags that depend on them. Inside a calculation
 * run, preparaRespostasServico gets the answers of the later steps in one request and stores each
 * under the SQL text and values its step will use, so both sides must build their questions
 * through the same functions. The steps share the ContextoFreteND (chosen row, locks, run memory)
 * and the note's dataset. When a freight agreement replaces the service, the application calls
 * itself for the new one, and the list of ids applied so far stops a cycle.
 */
#include "dispatch/UServicoND.h"

#include <algorithm>
#include <vector>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCalculoND.h"
#include "dispatch/UCamposND.h"
#include "dispatch/UCubagemND.h"
#include "dispatch/UEscolhaServicoND.h"
#include "dispatch/ULocaisND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UTarifaLimiteND.h"
#include "dispatch/UVeiculoClassificacaoND.h"
#include "platform/db/DbError.h"

using korv::db::Connection;
using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::Variant;
using Col = ServicoOferecidoND::Coluna;

// Shown by AplicaServicoND for failures other than Abort and an agreement cycle.
const char* const kMensagemServicoInvalidoND =
    "Por favor verifique o serviço. Podem haver divergências ou dados faltando no cadastro.";

namespace {

// The city code of one end of the route: the separate place's code, else the city by name (as
// the run's place refresh resolved it, else asked).
QString codigoCidadeServicoSql(const char* lado)
{
    // Each %1 takes the same side letter: "o" gives :o_cod, :o_nome, :o_cid and :o_uf, in the
    // order in which valoresCidadesServico lists its four values for one end.
    return QStringLiteral("coalesce(cast(:%1_cod as integer), cast(:%1_nome as integer), dbo.getcidade(:%1_cid, :%1_uf))")
        .arg(QLatin1String(lado));
}

// Gives eight values, four for each end with the pickup first: the place's code, the remembered
// city code, the city name and the state. perguntaGeneralidade picks codes out of this list by
// position, so the layout must stay in step with it.
QVariantList valoresCidadesServico(const ContextoFreteND& contexto, Connection& conexao, const Dataset& nd)
{
    const CidadeUFND coleta = CidadeColetaND(conexao, nd);
    const CidadeUFND entrega = CidadeEntregaND(conexao, nd);
    return {nd.fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).value(),
            CodigoCidadeLembradoND(contexto, coleta.cidade, coleta.uf), coleta.cidade, coleta.uf,
            nd.fieldByName(QStringLiteral("LOCAL_ENTREGA_COD_CIDADE")).value(),
            CodigoCidadeLembradoND(contexto, entrega.cidade, entrega.uf), entrega.cidade, entrega.uf};
}

// A look-up of the service step: its arguments (placeholders in the order of the values) and
// their values, the same whether it is asked on its own or handed to dbo.stored_aplica_servico_nd.
struct PerguntaServicoND {
    QString argumentos;
    QVariantList valores;
};

// The text is also the key under which the run remembers the answer. preparaRespostasServico and
// the step that asks must therefore both get it from here, with the same arguments.
QString chamadaSql(const char* funcao, const PerguntaServicoND& pergunta)
{
    return QStringLiteral("select * from dbo.%1(%2)").arg(QLatin1String(funcao), pergunta.argumentos);
}

const char* const kSqlBloqueioRedespacho = "select bloqueia_redespacho from dbo.cliente where codigo_cnpj_cpf = :cnpj";
// The exists wrapper gives one boolean row even when the function returns none, so "no prefix" is
// an answer that can be remembered.
const char* const kSqlExistePrefixo = "select exists (select 1 from dbo.stored_define_prefixo(%1))";
const char* const kSqlExisteDuplicidade = "select exists (select 1 from dbo.stored_verifica_duplicidade_nd(%1))";

QString sqlExiste(const char* modelo, const PerguntaServicoND& pergunta)
{
    // With perguntaServico and the prefix model this gives "select exists (select 1 from
    // dbo.stored_define_prefixo(cast(:id as integer)))".
    return QString::fromLatin1(modelo).arg(pergunta.argumentos);
}

Variant inteiroOuNulo(const Variant& valor)
{
    // A null stays null instead of turning into the number 0, so an ND without a service does not
    // ask about service 0.
    return korv::db::isNullValue(valor) ? Variant() : Variant(korv::db::valueToInteger(valor));
}

// Declared ahead because lugaresDaRotaLembrados uses both functions before their definitions.
Variant campoOuNulo(const Dataset& nd, const char* campo, bool usa);
bool temOrigem(const Dataset& nd);

// What the run's place refresh answered of the route between two city codes: the payer's
// localities of the two ends and the redispatch (null where it did not).
QVariantList lugaresDaRotaLembrados(const ContextoFreteND& contexto, const Dataset& nd, const RotaLembradaND& rota)
{
    const bool origem = temOrigem(nd);
    // The order is origin locality, destination locality, redispatch, as the placeholders of
    // kArgumentosLugaresDaRota expect.
    return {LocalizacaoRotaLembradaND(contexto, rota, false), LocalizacaoRotaLembradaND(contexto, rota, true),
            RedespachoRotaLembradoND(contexto, rota,
                                     {TextoCampoND(nd, "STATUS_CARGA"), campoOuNulo(nd, "NUM_GRUPO_ORIGEM", origem),
                                      campoOuNulo(nd, "NUM_ND_ORIGEM", origem)})};
}

// Closes the arguments of both the city and the surcharge-set questions; the values of
// lugaresDaRotaLembrados must then close their value lists as well.
const char* const kArgumentosLugaresDaRota = ", :loc_o, :loc_d, :redesp_rota";

// The question carries the present values of the very fields DefineServicoCidadeND overwrites with
// the answer. Built again after that step, it can therefore be a different question, which is why
// the prepared answer has to be stored under values read before the ND changes.
PerguntaServicoND perguntaCidade(ContextoFreteND& contexto, Connection& conexao, const Dataset& nd)
{
    const CidadeUFND coleta = CidadeColetaND(conexao, nd);
    const CidadeUFND entrega = CidadeEntregaND(conexao, nd);
    const bool origem = temOrigem(nd);
    const QString pagador = DadoPagadorND(contexto, nd, QStringLiteral("C"), true);
    // The codes are those remembered by city name; they go into the question itself and also
    // select the route's remembered localities and redispatch.
    const RotaLembradaND rota{CodigoCidadeLembradoND(contexto, coleta.cidade, coleta.uf),
                              CodigoCidadeLembradoND(contexto, entrega.cidade, entrega.uf), pagador};
    return {QStringLiteral("cast(:servico as integer), :cnpj, :cid_o, :uf_o, :cid_d, :uf_d, :rem_sig, :rem_loc, "
                           ":dest_sig, :dest_loc, :redesp, cast(:km as numeric), :status, cast(:grp as integer), "
                           "cast(:nd as integer), cast(:cod_o as integer), cast(:cod_d as integer)") +
                QLatin1String(kArgumentosLugaresDaRota),
            QVariantList{inteiroOuNulo(nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).value()), pagador,
                         coleta.cidade, coleta.uf, entrega.cidade, entrega.uf, TextoCampoND(nd, "REM_SIGLAAEREA"),
                         TextoCampoND(nd, "REM_LOCALIZACAO"), TextoCampoND(nd, "DEST_SIGLAAEREA"),
                         TextoCampoND(nd, "DEST_LOCALIZACAO"), TextoCampoND(nd, "REDESPACHO_CALC"),
                         nd.fieldByName(QStringLiteral("KMRODADO_VALOR")).value(), TextoCampoND(nd, "STATUS_CARGA"),
                         campoOuNulo(nd, "NUM_GRUPO_ORIGEM", origem), campoOuNulo(nd, "NUM_ND_ORIGEM", origem),
                         rota.codigoOrigem, rota.codigoDestino} +
                lugaresDaRotaLembrados(contexto, nd, rota)};
}

// Letter, model and group come as parameters rather than from the ND, because
// preparaRespostasServico asks before AtribuiTarifaND has written the service's tariff there.
PerguntaServicoND perguntaGeneralidade(ContextoFreteND& contexto, Connection& conexao, const Dataset& nd,
                                       const QString& letra, int modelo, const QString& grupo)
{
    const bool origem = temOrigem(nd);
    const QString pagador = DadoPagadorND(contexto, nd, QStringLiteral("C"), true);
    const QVariantList cidades = valoresCidadesServico(contexto, conexao, nd);
    // The codes the statement takes: the place's, else the city's by name.
    const auto codigo = [&cidades](int lado) {
        // Mirrors in memory the first two choices of the SQL coalesce. For the delivery end, lado
        // 1, position 4 holds the place's code and position 5 the remembered city code.
        return korv::db::isNullValue(cidades.at(lado * 4)) ? cidades.at(lado * 4 + 1) : cidades.at(lado * 4);
    };
    // The value list must follow the placeholders from left to right, with the eight city values
    // standing where %1 and %2 are expanded. When no waybill matches, or its via is null, '000' is
    // sent.
    return {QStringLiteral(":cnpj, :tipo, :grupo, cast(:modelo as integer), %1, %2, coalesce((select a.via from dbo.awb a "
                           "where a.awb = :awb and a.sig_transportadora = :transp), '000'), null, null, "
                           "cast(:servico as integer), null, cast(:fob as boolean), cast(:grp as integer), "
                           "cast(:nd as integer), :status")
                    .arg(codigoCidadeServicoSql("o"), codigoCidadeServicoSql("d")) +
                QLatin1String(kArgumentosLugaresDaRota),
            QVariantList{pagador, letra, grupo, qint64(modelo)} + cidades +
                QVariantList{TextoCampoND(nd, "EXT_COD_AWB"), TextoCampoND(nd, "EXT_SIGTRANSPORTADORA_AWB"),
                             inteiroOuNulo(nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).value()),
                             contexto.FobDirigidoND == QLatin1String("S"), campoOuNulo(nd, "NUM_GRUPO_ORIGEM", origem),
                             campoOuNulo(nd, "NUM_ND_ORIGEM", origem), TextoCampoND(nd, "STATUS_CARGA")} +
                lugaresDaRotaLembrados(contexto, nd, RotaLembradaND{codigo(0), codigo(1), pagador})};
}

PerguntaServicoND perguntaBloqueio(const QString& pagador)
{
    // The argument text serves only the combined request; asked alone, the step uses
    // kSqlBloqueioRedespacho with the same single value.
    return {QStringLiteral(":cnpj"), {pagador}};
}

// A look-up by the service alone.
PerguntaServicoND perguntaServico(const Variant& servico)
{
    return {QStringLiteral("cast(:id as integer)"), {inteiroOuNulo(servico)}};
}

PerguntaServicoND perguntaDuplicidade(const QVariantList& valores)
{
    // The values must come in the order of ValoresDuplicidadeServicoND: payer, sender, recipient,
    // service, issue date.
    return {QStringLiteral(":pagador, :rem, :dest, cast(:servico as integer), cast(:emissao as timestamp)"), valores};
}

void defineTextoServico(Dataset& nd, const char* campo, const QString& valor)
{
    nd.fieldByName(QLatin1String(campo)).setAsString(valor);
}

QString simNao(bool sim)
{
    return sim ? QStringLiteral("S") : QStringLiteral("N");
}

QString verdadeiroFalso(const Variant& valor)
{
    // Null counts as "False". aplicaServicoConfrete writes this text into the flag columns of the
    // offered row, which are all kept as text.
    return !korv::db::isNullValue(valor) && valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
}

bool emEdicao(const Dataset& nd)
{
    return nd.state() == DatasetState::Edit || nd.state() == DatasetState::Insert;
}

bool temOrigem(const Dataset& nd)
{
    // An origin note counts only with both its group and its number. With group 2 and no number,
    // the callers send two nulls through campoOuNulo.
    return !CampoVazioND(nd, "NUM_GRUPO_ORIGEM") && !CampoVazioND(nd, "NUM_ND_ORIGEM");
}

Variant campoOuNulo(const Dataset& nd, const char* campo, bool usa)
{
    return usa ? nd.fieldByName(QLatin1String(campo)).value() : Variant();
}

bool telaInterativa(const TNotaDespacho& nota)
{
    // In quiet or automatic mode aplicaBlocoServico passes an empty TelaServicoND on, so no screen
    // callback is available to the model check.
    return !nota.ModoSilencioso && !nota.ModoAutomatico;
}

// Whether the freight agreement of the ND's waybill may replace the chosen service.
bool confretePodeTrocarServico(const TNotaDespacho& nota)
{
    const ServicoOferecidoND* escolhido = nota.Contexto().ServicoEscolhido();
    const Dataset& nd = *nota.Qry_NotaDespacho;
    // Needs a chosen row that allows the recalculation, a waybill and a service id above zero.
    // preparaRespostasServico asks the same question, since answers prepared for a service about
    // to be replaced would not fit the new one.
    return escolhido && !TextoCampoND(nd, "EXT_COD_AWB").isEmpty() && escolhido->marcado(Col::RECALC_ND_CONFRETE) &&
           InteiroCampoND(nd, "EXT_ID_SERVICO") > 0;
}

// Replaces the chosen row by the freight-agreement service of the ND's waybill; true when the
// service changed and must be applied again.
bool aplicaServicoConfrete(TNotaDespacho& nota)
{
    ContextoFreteND& contexto = nota.Contexto();
    Dataset& nd = *nota.Qry_NotaDespacho;
    // Kept to tell at the end whether the agreement really led to another service.
    const qint64 servicoAntes = InteiroCampoND(nd, "EXT_ID_SERVICO");
    if (!confretePodeTrocarServico(nota))
        return false;

    // The inner joins return a row only when the waybill, its carrier and the resulting service
    // all exist; otherwise the chosen service stands. The agreement's service passes through the
    // exception function, which also looks at both airports and the waybill's via.
    Dataset acordo(&nota.Conexao(),
                   QStringLiteral(
                       "select s.id_servico, s.tp_tarifa, s.mod_tarifa, s.tx_emergencia, s.recalc_nd_confrete, "
                       "s.tx_entrega, s.tx_embalagem, s.tx_outros, s.tx_kmrodado, s.sig_tarifa "
                       "from dbo.awb a join dbo.transportadora t on t.sigla = a.sig_transportadora "
                       "join dbo.servico s on s.id_servico = dbo.getservicoconfreteexcecao("
                       "dbo.getservicoconfrete(t.id_grupotransportadora, a.tipo_tarifa, 'C', a.emergencia = 'S', "
                       "cast(:servico as integer)), :rem, :dest, a.via) "
                       "where a.sig_transportadora = :transp and a.awb = :awb"));
    // The values follow the placeholders as they appear in the statement: service, sender and
    // recipient airports, carrier, waybill.
    acordo.setParamValues({servicoAntes, TextoCampoND(nd, "REM_SIGLAAEREA"), TextoCampoND(nd, "DEST_SIGLAAEREA"),
                           TextoCampoND(nd, "EXT_SIGTRANSPORTADORA_AWB"), TextoCampoND(nd, "EXT_COD_AWB")});
    acordo.open();
    if (acordo.isEmpty())
        return false;

    // The chosen row is rewritten in place, so later reads through ServicoEscolhido see the
    // agreement's service. Columns not assigned below keep the values of the row first chosen.
    ServicoOferecidoND& linha = contexto.ServicosOferecidosND[std::size_t(contexto.ServicoEscolhidoND)];
    const auto valor = [&](const char* coluna) { return acordo.fieldByName(QLatin1String(coluna)).value(); };
    linha.textos[Col::ID_SERVICO] = TextoCampoND(acordo, "id_servico");
    linha.textos[Col::TP_TARIFA] = TextoCampoND(acordo, "tp_tarifa");
    linha.textos[Col::SIG_GRUPOCLIENTE] = TextoCampoND(acordo, "sig_tarifa");
    linha.textos[Col::MOD_TARIFA] = TextoCampoND(acordo, "mod_tarifa");
    linha.textos[Col::TX_EMERGENCIA] = verdadeiroFalso(valor("tx_emergencia"));
    linha.textos[Col::RECALC_ND_CONFRETE] = verdadeiroFalso(valor("recalc_nd_confrete"));
    linha.textos[Col::TX_ENTREGA] = verdadeiroFalso(valor("tx_entrega"));
    linha.textos[Col::TX_EMBALAGEM] = verdadeiroFalso(valor("tx_embalagem"));
    linha.textos[Col::TX_OUTROS] = verdadeiroFalso(valor("tx_outros"));
    linha.textos[Col::TX_KMRODADO] = verdadeiroFalso(valor("tx_kmrodado"));
    // Written even when the service stays the same. aplicaServico sets the field again later
    // unless PreEmissaoFixadaND is on, in which case this "N" remains.
    defineTextoServico(nd, "PREEMISSAO", QStringLiteral("N"));
    // An agreement that leads back to the same service returns false, so the service is not
    // applied a second time.
    return InteiroCampoND(acordo, "id_servico") != servicoAntes;
}

// Declared ahead because aplicaBlocoServico calls it for the agreement's service, while it calls
// aplicaBlocoServico itself.
void aplicaServico(TNotaDespacho& nota, const TelaServicoND& tela, std::vector<qint64>& aplicados);

// The tariff of an offered service row.
struct TarifaServicoND {
    QString letra;
    int modelo = 0;
    QString grupo;
};

TarifaServicoND tarifaDoServico(const ServicoOferecidoND& linha)
{
    // Only the first letter of the tariff type is kept, and a model text that is not a number
    // becomes 0.
    return {linha.texto(Col::TP_TARIFA).left(1), linha.texto(Col::MOD_TARIFA).trimmed().toInt(),
            linha.texto(Col::SIG_GRUPOCLIENTE)};
}

QString pagadorServico(ContextoFreteND& contexto, const Dataset& nd)
{
    return DadoPagadorND(contexto, nd, QStringLiteral("C"), true);
}

// The answer columns of dbo.stored_aplica_servico_nd grouped by look-up ("cidade__rem_siglaaerea"
// is column rem_siglaaerea of look-up "cidade").
QHash<QString, QVariantMap> respostasPorPergunta(const QVariantMap& resposta)
{
    QHash<QString, QVariantMap> respostas;
    for (auto it = resposta.cbegin(); it != resposta.cend(); ++it) {
        // Cuts at the first "__": in "cidade__rem_siglaaerea" that is position 6, so the look-up
        // is "cidade" and the column starts at position 8. Each answer column needs such a prefix,
        // and the prefix itself must not contain "__".
        const qsizetype corte = it.key().indexOf(QStringLiteral("__"));
        respostas[it.key().left(corte)].insert(it.key().mid(corte + 2), it.value());
    }
    return respostas;
}

// Inside a calculation run the look-ups of the service step, from the route to the duplicate
// check, and the document weights and the cubage step's question the run asks next are asked in
// one request, and each step finds its answer in the run's memory under its own question. A
// look-up that takes an earlier one's answer is remembered under the question it will ask once
// that answer is in the ND: should the ND differ by then, the step asks itself.
// Not when the waybill's freight agreement may replace the service, nor outside a run.
void preparaRespostasServico(TNotaDespacho& nota, const TarifaServicoND& tarifa)
{
    ContextoFreteND& contexto = nota.Contexto();
    Connection& conexao = nota.Conexao();
    const Dataset& nd = *nota.Qry_NotaDespacho;
    // A dataset not being edited is left out too, because DefineServicoCidadeND would return
    // without using the answer.
    if (!contexto.ConsultasDoCalculoND || !emEdicao(nd) || confretePodeTrocarServico(nota))
        return;
    const Variant servico = nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).value();
    const QString pagador = pagadorServico(contexto, nd);
    // aplicaBlocoServico calls DefineServicoCidadeND right after this function, with the ND
    // unchanged in between, so the question built there is equal to this one and finds its answer.
    const PerguntaServicoND cidade = perguntaCidade(contexto, conexao, nd);
    const PerguntaServicoND generalidade =
        perguntaGeneralidade(contexto, conexao, nd, tarifa.letra, tarifa.modelo, tarifa.grupo);
    const Variant emissao = nd.fieldByName(QStringLiteral("DATA_EMISSAO")).value();
    const Variant grupoEmpresa = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    const QString modelo = QString::number(tarifa.modelo);
    // Used twice: with an empty set and number to get the values to send, and later with the set
    // found, to form the question the validity step will ask.
    const auto valoresVigencia = [&](const QString& sigla, const Variant& sequencia) {
        return ValoresVigenciaGeneralidadeND(sigla, sequencia, emissao, grupoEmpresa, tarifa.letra, tarifa.grupo,
                                             modelo);
    };
    // The set and its number come from the search: only the validity's further arguments are sent.
    const QString argumentosVigencia = ArgumentosVigenciaGeneralidadeND().section(QLatin1Char(','), 2).trimmed();
    const PerguntaServicoND bloqueio = perguntaBloqueio(pagador);
    const PerguntaServicoND prefixo = perguntaServico(servico);
    const PerguntaServicoND duplicidade = perguntaDuplicidade(ValoresDuplicidadeServicoND(nota));
    const PerguntaServicoND documentos{ArgumentosConsisteInfoND(), ValoresConsisteInfoND(nd)};
    // The locks as the note will ask them with the service's tariff kind: the call takes the
    // locations from its route look-up and answers both emergencies.
    const QVariantList bloqueios = PerguntaBloqueiosServicoND(nota, tarifa.letra, {}, {}, {}).valores;
    // The seven placeholders take positions 0, 1, 4 and 5 of the lock question and everything from
    // 8 on, which must be three values. A change to the layout of PerguntaBloqueiosServicoND has
    // to be followed here.
    const PerguntaServicoND travas{
        QStringLiteral(":trav_cpf, :trav_tipo, cast(:trav_emerg_valor as numeric), cast(:trav_servico as integer), "
                       "cast(:trav_fat_grupo as integer), :trav_fat_usuario, :trav_fat_cnpj"),
        QVariantList{bloqueios.at(0), bloqueios.at(1), bloqueios.at(4), bloqueios.at(5)} + bloqueios.mid(8)};
    // The cubage step's question once the note has the service's tariff; the call takes the
    // airports and the destination's location from its route look-up.
    QVariantList cubagemPrevista = ValoresConsultaCubagemND(contexto, nd);
    // The ND still holds the former tariff at this point, so the new one is put over the values
    // read from it.
    cubagemPrevista[kCubagemTipo] = tarifa.letra;
    cubagemPrevista[kCubagemGrupo] = tarifa.grupo.trimmed();
    cubagemPrevista[kCubagemModelo] = tarifa.modelo;
    cubagemPrevista[kCubagemModeloVolume] = tarifa.modelo;
    QVariantList valoresCubagem = cubagemPrevista;
    // Each removal moves the later values down one place, so the positions must be listed from the
    // highest to the lowest; in another order a wrong value would be taken out.
    for (const int posicao : {kCubagemLocalizacao, kCubagemDestino, kCubagemOrigem})
        valoresCubagem.removeAt(posicao);
    const PerguntaServicoND cubagem{
        QStringLiteral(":cub_cnpj, :cub_tipo, :cub_grupo, cast(:cub_modelo as integer), "
                       "cast(:cub_modelo_volume as integer), cast(:cub_peso as numeric), "
                       "cast(:cub_vigencia as timestamp), cast(:cub_servico as integer), :cub_uf"),
        valoresCubagem};

    // The order is that of the parameters of dbo.stored_aplica_servico_nd. The validity entry
    // leaves out its first two values, just as argumentosVigencia leaves out the first two
    // arguments.
    const QList<PerguntaServicoND> grupos{
        cidade,     generalidade, {argumentosVigencia, valoresVigencia({}, {}).mid(2)},
        bloqueio,   prefixo,      duplicidade,
        documentos, travas,       cubagem};
    QStringList argumentos;
    QVariantList valores;
    // Arguments and values grow in the same loop, which keeps each placeholder at the position of
    // its value. Names such as :cnpj occur in several groups, each time with a value of its own.
    for (const PerguntaServicoND& grupo : grupos) {
        argumentos << grupo.argumentos;
        valores += grupo.valores;
    }
    // The same service applied again with the same question (a further pass of the run, or a
    // driver that applies the service before pricing the note) takes the answer it had.
    const QHash<QString, QVariantMap> respostas = respostasPorPergunta(LinhaNomeadaDoCalculoND(
        contexto, conexao,
        QStringLiteral("select * from dbo.stored_aplica_servico_nd(%1)").arg(argumentos.join(u", ")),
        valores));

    // Look-ups that return a row are remembered as a map of columns, and those read as a single
    // value, such as the redispatch block, as that value alone.
    LembraNoCalculoND(contexto, chamadaSql("stored_define_servico_cidade_siglaaerea", cidade), cidade.valores,
                      respostas.value(QStringLiteral("cidade")));
    // respostas is const, so the index operator inserts nothing: it returns a copy, empty for a
    // look-up without an answer, and the reference keeps that copy alive.
    const QVariantMap& conjunto = respostas[QStringLiteral("gen")];
    LembraNoCalculoND(contexto, chamadaSql("stored_pesquisa_tarifa_generalidade", generalidade), generalidade.valores,
                      conjunto);
    // Without a set and its number there is no validity question to foresee; DefineGeneralidadeND
    // clears the ND's set in the same case.
    if (!VazioRespostaND(conjunto, "ret_sig_generalidade") && !VazioRespostaND(conjunto, "ret_mod_generalidade"))
        LembraNoCalculoND(contexto, SqlVigenciaGeneralidadeND(),
                          valoresVigencia(TextoRespostaND(conjunto, "ret_sig_generalidade"),
                                          conjunto.value(QStringLiteral("ret_mod_generalidade"))),
                          respostas.value(QStringLiteral("vig")));
    LembraNoCalculoND(contexto, QLatin1String(kSqlBloqueioRedespacho), bloqueio.valores,
                      respostas[QStringLiteral("bloq")].value(QStringLiteral("bloqueia_redespacho")));
    // Read by SemPrefixoNoCalculoND, which only consults the memory and sends no query of its own.
    LembraNoCalculoND(contexto, sqlExiste(kSqlExistePrefixo, prefixo), prefixo.valores,
                      respostas[QStringLiteral("pref")].value(QStringLiteral("existe")));
    // Read by SemDuplicidadeNoCalculoND under the values of ValoresDuplicidadeServicoND, so a
    // sender, recipient or date changed afterwards no longer matches.
    LembraNoCalculoND(contexto, sqlExiste(kSqlExisteDuplicidade, duplicidade), duplicidade.valores,
                      respostas[QStringLiteral("dup")].value(QStringLiteral("existe")));
    LembraNoCalculoND(contexto, SqlConsisteInfoND(), documentos.valores, respostas.value(QStringLiteral("cons")));
    const QVariantMap& rota = respostas[QStringLiteral("cidade")];
    // DefineServicoCidadeND will write these route answers into the ND, so the cubage question is
    // stored with them instead of the values the ND holds now.
    cubagemPrevista[kCubagemOrigem] = TextoRespostaND(rota, "rem_siglaaerea");
    cubagemPrevista[kCubagemDestino] = TextoRespostaND(rota, "dest_siglaaerea");
    cubagemPrevista[kCubagemLocalizacao] = TextoRespostaND(rota, "dest_localizacao");
    LembraNoCalculoND(contexto, SqlConsultaCubagemND(), cubagemPrevista, respostas.value(QStringLiteral("cub")));
    const QVariantMap& travado = respostas[QStringLiteral("trav")];
    // Whether the note is an emergency is settled only later, by aplicaEmergencia and
    // defineEmergenciaColeta, so the lock question is stored for both cases. They share the first
    // and last answers and differ in the conventional one.
    for (const bool emergencia : {true, false}) {
        const PerguntaBloqueiosND pergunta = PerguntaBloqueiosServicoND(
            nota, tarifa.letra, emergencia ? QStringLiteral("S") : QStringLiteral("N"),
            TextoRespostaND(rota, "rem_localizacao"), TextoRespostaND(rota, "dest_localizacao"));
        LembraNoCalculoND(contexto, pergunta.sql, pergunta.valores,
                          Variant(QVariantList{travado.value(QStringLiteral("bloqueia")),
                                               travado.value(emergencia ? QStringLiteral("convencional_s")
                                                                        : QStringLiteral("convencional_n")),
                                               travado.value(QStringLiteral("faturista"))}));
    }
}

// The block of the service application proper (tariff, route, agreement, surcharge set).
void aplicaBlocoServico(TNotaDespacho& nota, const TelaServicoND& tela, std::vector<qint64>& aplicados)
{
    ContextoFreteND& contexto = nota.Contexto();
    Connection& conexao = nota.Conexao();
    Dataset& nd = *nota.Qry_NotaDespacho;
    const ServicoOferecidoND* linha = contexto.ServicoEscolhido();
    // The exceptions thrown here reach AplicaServicoND, which turns them into the message about
    // the service's registration.
    if (!linha)
        throw std::runtime_error("nenhum serviço escolhido");

    bool idOk = false;
    const qint64 idServico = linha->texto(Col::ID_SERVICO).toLongLong(&idOk);
    if (!idOk)
        throw std::runtime_error("serviço sem código");
    // Recorded before the agreement is looked up, so that a chain leading back to this service is
    // recognised.
    aplicados.push_back(idServico);
    // Must come before the look-ups, since their questions read the service id from the ND.
    nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).setValue(idServico);

    const QString tipo = linha->texto(Col::TP_TARIFA);
    // When the present choices lack the service's tariff type, they are selected anew by its first
    // letter. If the type is still missing, the selection is left empty rather than pointing at an
    // entry that is not there.
    if (!contexto.Escolha.valores.contains(tipo))
        SelecionaTipoTabelaND(contexto, tipo.left(1));
    contexto.Escolha.selecionado = contexto.Escolha.valores.contains(tipo) ? tipo : QString();

    // Has to run before DefineServicoCidadeND, which looks for its answer in the memory and then
    // changes the fields the questions were built from.
    preparaRespostasServico(nota, tarifaDoServico(*linha));
    DefineServicoCidadeND(contexto, conexao, nd);
    // Comes after the route step because the agreement's query takes the sender and recipient
    // airports that step has just written.
    if (aplicaServicoConfrete(nota)) {
        const qint64 novo = contexto.ServicoEscolhido()->texto(Col::ID_SERVICO).toLongLong();
        // If service 5 leads to 8 and 8 back to 5, the list holds 5 and 8 when 5 comes up again,
        // and the message shows "5 -> 8 -> 5". Without this test the two functions would call each
        // other without end.
        if (std::find(aplicados.begin(), aplicados.end(), novo) != aplicados.end()) {
            QStringList cadeia;
            for (qint64 id : aplicados)
                cadeia << QString::number(id);
            cadeia << QString::number(novo);
            throw CicloConfreteND(QStringLiteral("As regras de confrete dos serviços formam um ciclo (%1). Por favor "
                                                 "verifique o cadastro de Confrete x Serviço.")
                                      .arg(cadeia.join(QStringLiteral(" -> ")))
                                      .toStdString());
        }
        // The inner call applies the new service completely, further agreements included. This
        // call then goes on and assigns the tariff and surcharge set of the row that finally
        // stands.
        aplicaServico(nota, tela, aplicados);
    }

    // The agreement may have replaced the row: what follows uses the row as it now stands.
    const TarifaServicoND tarifa = tarifaDoServico(*contexto.ServicoEscolhido());
    AtribuiTarifaND(contexto, nd, tarifa.letra, tarifa.modelo, tarifa.grupo);
    // Set only once the tariff is assigned; an exception before this point leaves the flag as it
    // was.
    contexto.ServicoAplicadoND = true;
    DefineGeneralidadeND(contexto, conexao, nd, tarifa.letra, tarifa.modelo, tarifa.grupo);
    VerificaModeloGeneralidadeND(contexto, conexao, nd, telaInterativa(nota) ? tela : TelaServicoND{});
}

void aplicaEmergencia(Dataset& nd, const ServicoOferecidoND& linha)
{
    // The service's own flag decides first. Without it, a service that charges only for the
    // interior gives "S" when either end has location "I", which relies on the locations written
    // by DefineServicoCidadeND.
    QString emergencia;
    if (linha.marcado(Col::TX_EMERGENCIA)) {
        emergencia = QStringLiteral("S");
    } else {
        if (linha.marcado(Col::TX_EMERGENCIA_SOMENTE_INTERIOR))
            emergencia = simNao(TextoCampoND(nd, "REM_LOCALIZACAO") == QLatin1String("I") ||
                                TextoCampoND(nd, "DEST_LOCALIZACAO") == QLatin1String("I"));
        else
            emergencia = QStringLiteral("N");
        // Table type "E" makes the note an emergency whatever the interior rule has just answered.
        if (TextoCampoND(nd, "TIPO_TABELA") == QLatin1String("E"))
            emergencia = QStringLiteral("S");
    }
    defineTextoServico(nd, "EMERGENCIA_CALC", emergencia);
}

void aplicaChavesCobranca(ContextoFreteND& contexto, Dataset& nd, const ServicoOferecidoND& linha)
{
    aplicaEmergencia(nd, linha);
    defineTextoServico(nd, "ENTREGA_CALC", simNao(linha.marcado(Col::TX_ENTREGA)));
    defineTextoServico(nd, "EMBALAGEM_CALC", simNao(linha.marcado(Col::TX_EMBALAGEM)));
    // Delivery and packaging are written both ways, but OUTROS_CALC is only ever forced to "S": a
    // service without that charge leaves the note's own choice. For the kilometre charge just the
    // lock is set.
    contexto.Travas.outrosTravado = linha.marcado(Col::TX_OUTROS);
    if (contexto.Travas.outrosTravado)
        defineTextoServico(nd, "OUTROS_CALC", QStringLiteral("S"));
    contexto.Travas.kmTravado = linha.marcado(Col::TX_KMRODADO);
}

void defineEmergenciaColeta(TNotaDespacho& nota, Dataset& nd)
{
    // The pickup can only raise the emergency to "S", never take it back, so nothing is asked when
    // it is already "S" or when the note lacks a complete pickup reference.
    if (TextoCampoND(nd, "EMERGENCIA_CALC") == QLatin1String("S") || CampoVazioND(nd, "COD_COLETA") ||
        CampoVazioND(nd, "COD_GRUPOEMPRESA_COLETA"))
        return;
    const Variant emergencia = EmergenciaColetaND(nota);
    if (emergencia.toString() == QLatin1String("S"))
        defineTextoServico(nd, "EMERGENCIA_CALC", QStringLiteral("S"));
}

void aplicaServico(TNotaDespacho& nota, const TelaServicoND& tela, std::vector<qint64>& aplicados)
{
    ContextoFreteND& contexto = nota.Contexto();
    Dataset& nd = *nota.Qry_NotaDespacho;
    aplicaBlocoServico(nota, tela, aplicados);
    // Fetched after the block has run, because the freight agreement may have changed the row's
    // contents.
    const ServicoOferecidoND& linha = *contexto.ServicoEscolhido();

    defineTextoServico(nd, "DESPACHO_CALC", QStringLiteral("S"));
    // The charge flags follow the service only while the note's tariff is calculated; otherwise
    // they stay as entered.
    if (TextoCampoND(nd, "TARIFA_CALC") == QLatin1String("S"))
        aplicaChavesCobranca(contexto, nd, linha);
    // A fixed pre-emission is left alone. Otherwise it is "S" only for a note without a waybill
    // whose service is recalculated by freight agreement.
    if (!contexto.PreEmissaoFixadaND) {
        const bool preEmitida = TextoCampoND(nd, "EXT_COD_AWB").isEmpty() && linha.marcado(Col::RECALC_ND_CONFRETE);
        defineTextoServico(nd, "PREEMISSAO", simNao(preEmitida));
    }
    nota.ExigeQtdePecas = linha.marcado(Col::EXIGE_QT_PECAS);
    contexto.PermiteRedespachoSedexND = linha.marcado(Col::PERMITE_REDESPACHO_VIA_SEDEX);
    contexto.Travas.emergenciaTravada = linha.marcado(Col::DESATIVA_TX_EMERGENCIA);
    // A service that disables the emergency charge locks the field, and the pickup's emergency is
    // then not even looked up.
    if (!contexto.Travas.emergenciaTravada)
        defineEmergenciaColeta(nota, nd);
    const QVariantList pergunta = perguntaBloqueio(pagadorServico(contexto, nd)).valores;
    const Variant bloqueia =
        FatoLembradoND(nota, QStringLiteral("bloqueia_redespacho|") + pergunta.value(0).toString(), [&] {
            // Inside a run this finds the answer preparaRespostasServico stored under the same SQL
            // text and payer.
            return ValorDoCalculoND(contexto, nota.Conexao(), QLatin1String(kSqlBloqueioRedespacho), pergunta);
        });
    // Combined with the present lock, because DefineServicoCidadeND may already have set it for a
    // route charged by kilometre; a plain assignment would undo that.
    contexto.Travas.redespachoTravado =
        contexto.Travas.redespachoTravado || (!korv::db::isNullValue(bloqueia) && bloqueia.toBool());
    AtualizaAbasTarifaND(contexto, nd);
}

}  // namespace

bool AplicaServicoND(TNotaDespacho& nota, const TelaServicoND& tela)
{
    std::vector<qint64> aplicados;
    // Reset here and not in aplicaServico, which also runs nested for an agreement's service and
    // must keep a lock set along the way.
    nota.Contexto().Travas.redespachoTravado = false;
    try {
        aplicaServico(nota, tela, aplicados);
    } catch (const korv::db::Abort&) {
        // Abort passes on to the caller without a message. Its handler stands before the one for
        // std::exception so that it is never reported as a service error.
        throw;
    } catch (const CicloConfreteND& ciclo) {
        MensagemSistema(nullptr, QString::fromStdString(ciclo.what()), MB_ICONINFORMATION);
        // Fields written to the ND before the failure are not restored here; false only tells the
        // caller that the application did not finish.
        return false;
    } catch (const std::exception&) {
        MensagemSistema(nullptr, QString::fromUtf8(kMensagemServicoInvalidoND));
        return false;
    }
    // Announced only after a complete application, when the tariff choice in the context is
    // settled.
    nota.AvisaEscolhaTarifa();
    return true;
}

bool AplicaServicoND(TNotaDespacho& nota)
{
    return AplicaServicoND(nota, nota.TelaServico);
}

void DefineServicoCidadeND(ContextoFreteND& contexto, Connection& conexao, Dataset& nd)
{
    if (!emEdicao(nd))
        return;
    // Built from the ND before any field below is overwritten, so it equals the question
    // preparaRespostasServico stored.
    const PerguntaServicoND pergunta = perguntaCidade(contexto, conexao, nd);
    const QVariantMap resposta = LinhaNomeadaDoCalculoND(
        contexto, conexao, chamadaSql("stored_define_servico_cidade_siglaaerea", pergunta), pergunta.valores);
    // The answer's keys are the field names in lower case: REM_SIGLAAEREA takes "rem_siglaaerea".
    // A column that is missing gives an invalid variant.
    for (const char* campo : {"REM_SIGLAAEREA", "REM_LOCALIZACAO", "DEST_SIGLAAEREA", "DEST_LOCALIZACAO",
                              "REDESPACHO_CALC", "KMRODADO_VALOR"})
        nd.fieldByName(QLatin1String(campo)).setValue(resposta.value(QString::fromLatin1(campo).toLower()));
    // A kilometre charge excludes the redispatch: with "S" and a value of 120, the flag becomes
    // "N", the redispatch value zero, and the lock keeps it from being switched on again.
    if (TextoCampoND(nd, "REDESPACHO_CALC") == QLatin1String("S") &&
        MoedaCampoND(nd, "KMRODADO_VALOR") > korv::db::Currency()) {
        defineTextoServico(nd, "REDESPACHO_CALC", QStringLiteral("N"));
        DefineMoedaND(nd, "REDESPACHO_VALOR", korv::db::Currency());
        contexto.Travas.redespachoTravado = true;
    }
}

void DefineGeneralidadeND(ContextoFreteND& contexto, Connection& conexao, Dataset& nd, const QString& letra,
                          int modelo, const QString& grupo)
{
    const PerguntaServicoND pergunta = perguntaGeneralidade(contexto, conexao, nd, letra, modelo, grupo);
    const QVariantMap resposta = LinhaNomeadaDoCalculoND(
        contexto, conexao, chamadaSql("stored_pesquisa_tarifa_generalidade", pergunta), pergunta.valores);
    // A set without its number, or a number without its set, counts as nothing found, and both
    // fields are cleared so that no earlier set stays on the note.
    if (VazioRespostaND(resposta, "ret_sig_generalidade") || VazioRespostaND(resposta, "ret_mod_generalidade")) {
        nd.fieldByName(QStringLiteral("SIG_GRUPOGENERALIDADE")).clear();
        nd.fieldByName(QStringLiteral("MOD_GENERALIDADE")).clear();
        AtualizaAbasTarifaND(contexto, nd);
    } else {
        // The surcharge set goes through the same assignment as the service's tariff, under the
        // letter "G".
        AtribuiTarifaND(contexto, nd, QStringLiteral("G"), int(InteiroRespostaND(resposta, "ret_mod_generalidade")),
                        TextoRespostaND(resposta, "ret_sig_generalidade"));
    }
    // Taken in both cases, so a search that finds nothing also replaces the type left by the
    // previous one.
    contexto.TipoTarifaGeneralidadeND = TextoRespostaND(resposta, "tipo_tarifa_generalidade");
}

TelaTarifaLimiteND TelaTarifaLimiteComServicoND(TNotaDespacho& nota, const TelaServicoND& tela)
{
    TelaTarifaLimiteND limite;
    limite.reabilitaCalcular = tela.reabilitaCalcular;
    // Holds the note by reference and the screen callbacks by copy: the note must outlive the
    // returned object, while tela may be a temporary. The result of the application is dropped, as
    // AplicaServicoND has already shown its message.
    limite.aplicaServico = [&nota, tela] { AplicaServicoND(nota, tela); };
    return limite;
}

TelaTarifaLimiteND TelaTarifaLimiteComServicoND(TNotaDespacho& nota)
{
    return TelaTarifaLimiteComServicoND(nota, nota.TelaServico);
}

QVariantList ValoresDuplicidadeServicoND(TNotaDespacho& nota)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    // The single source of these values, for storing the prepared answer as well as for the later
    // check. A difference as small as an untrimmed document number would keep the remembered
    // answer from being found.
    return {pagadorServico(nota.Contexto(), nd), TextoCampoND(nd, "REM_COD_CNPJ_CPF").trimmed(),
            TextoCampoND(nd, "DEST_COD_CNPJ_CPF").trimmed(), nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).value(),
            nd.fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime()};
}

bool SemPrefixoNoCalculoND(const ContextoFreteND& contexto, const Variant& servico)
{
    const PerguntaServicoND pergunta = perguntaServico(servico);
    const std::optional<Variant> existe = LembradoNoCalculoND(contexto, sqlExiste(kSqlExistePrefixo, pergunta),
                                                              pergunta.valores);
    // True only for a remembered, non-null "does not exist". An unknown answer gives false, and
    // EscolhePrefixoND then queries the prefixes itself.
    return existe && !korv::db::isNullValue(*existe) && !existe->toBool();
}

bool SemDuplicidadeNoCalculoND(const ContextoFreteND& contexto, const QVariantList& valores)
{
    const PerguntaServicoND pergunta = perguntaDuplicidade(valores);
    const std::optional<Variant> existe = LembradoNoCalculoND(contexto, sqlExiste(kSqlExisteDuplicidade, pergunta),
                                                              pergunta.valores);
    // As with the prefixes, false means "exists or unknown", so VerificaDuplicidadeServicoND goes
    // on to its own query.
    return existe && !korv::db::isNullValue(*existe) && !existe->toBool();
}
