#include "dispatch/UServicoND.h"

#include <algorithm>
#include <vector>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCamposND.h"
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

const char* const kMensagemServicoInvalidoND =
    "Por favor verifique o serviço. Podem haver divergências ou dados faltando no cadastro.";

namespace {

// The city code of one end of the route: the separate place's code, else the city by name.
QString codigoCidadeServicoSql(const char* lado)
{
    return QStringLiteral("coalesce(cast(:%1_cod as integer), dbo.getcidade(:%1_cid, :%1_uf))").arg(QLatin1String(lado));
}

QVariantList valoresCidadesServico(Connection& conexao, const Dataset& nd)
{
    const CidadeUFND coleta = CidadeColetaND(conexao, nd);
    const CidadeUFND entrega = CidadeEntregaND(conexao, nd);
    return {nd.fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).value(), coleta.cidade, coleta.uf,
            nd.fieldByName(QStringLiteral("LOCAL_ENTREGA_COD_CIDADE")).value(), entrega.cidade, entrega.uf};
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
    return !korv::db::isNullValue(valor) && valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
}

bool emEdicao(const Dataset& nd)
{
    return nd.state() == DatasetState::Edit || nd.state() == DatasetState::Insert;
}

bool temOrigem(const Dataset& nd)
{
    return !CampoVazioND(nd, "NUM_GRUPO_ORIGEM") && !CampoVazioND(nd, "NUM_ND_ORIGEM");
}

Variant campoOuNulo(const Dataset& nd, const char* campo, bool usa)
{
    return usa ? nd.fieldByName(QLatin1String(campo)).value() : Variant();
}

bool telaInterativa(const TNotaDespacho& nota)
{
    return !nota.ModoSilencioso && !nota.ModoAutomatico;
}

// Replaces the chosen row by the freight-agreement service of the ND's waybill; true when the
// service changed and must be applied again.
bool aplicaServicoConfrete(TNotaDespacho& nota)
{
    ContextoFreteND& contexto = nota.Contexto();
    Dataset& nd = *nota.Qry_NotaDespacho;
    const ServicoOferecidoND* escolhido = contexto.ServicoEscolhido();
    const qint64 servicoAntes = InteiroCampoND(nd, "EXT_ID_SERVICO");
    if (!escolhido || TextoCampoND(nd, "EXT_COD_AWB").isEmpty() || !escolhido->marcado(Col::RECALC_ND_CONFRETE) ||
        servicoAntes <= 0)
        return false;

    Dataset acordo(&nota.Conexao(),
                   QStringLiteral(
                       "select s.id_servico, s.tp_tarifa, s.mod_tarifa, s.tx_emergencia, s.recalc_nd_confrete, "
                       "s.tx_entrega, s.tx_embalagem, s.tx_outros, s.tx_kmrodado, s.sig_tarifa "
                       "from dbo.awb a join dbo.transportadora t on t.sigla = a.sig_transportadora "
                       "join dbo.servico s on s.id_servico = dbo.getservicoconfreteexcecao("
                       "dbo.getservicoconfrete(t.id_grupotransportadora, a.tipo_tarifa, 'C', a.emergencia = 'S', "
                       "cast(:servico as integer)), :rem, :dest, a.via) "
                       "where a.sig_transportadora = :transp and a.awb = :awb"));
    acordo.setParamValues({servicoAntes, TextoCampoND(nd, "REM_SIGLAAEREA"), TextoCampoND(nd, "DEST_SIGLAAEREA"),
                           TextoCampoND(nd, "EXT_SIGTRANSPORTADORA_AWB"), TextoCampoND(nd, "EXT_COD_AWB")});
    acordo.open();
    if (acordo.isEmpty())
        return false;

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
    defineTextoServico(nd, "PREEMISSAO", QStringLiteral("N"));
    return InteiroCampoND(acordo, "id_servico") != servicoAntes;
}

void aplicaServico(TNotaDespacho& nota, const TelaServicoND& tela, std::vector<qint64>& aplicados);

// The block of the service application proper (tariff, route, agreement, surcharge set).
void aplicaBlocoServico(TNotaDespacho& nota, const TelaServicoND& tela, std::vector<qint64>& aplicados)
{
    ContextoFreteND& contexto = nota.Contexto();
    Connection& conexao = nota.Conexao();
    Dataset& nd = *nota.Qry_NotaDespacho;
    const ServicoOferecidoND* linha = contexto.ServicoEscolhido();
    if (!linha)
        throw std::runtime_error("nenhum serviço escolhido");

    bool idOk = false;
    const qint64 idServico = linha->texto(Col::ID_SERVICO).toLongLong(&idOk);
    if (!idOk)
        throw std::runtime_error("serviço sem código");
    aplicados.push_back(idServico);
    nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).setValue(idServico);

    const QString tipo = linha->texto(Col::TP_TARIFA);
    if (!contexto.Escolha.valores.contains(tipo))
        SelecionaTipoTabelaND(contexto, tipo.left(1));
    contexto.Escolha.selecionado = contexto.Escolha.valores.contains(tipo) ? tipo : QString();

    DefineServicoCidadeND(contexto, conexao, nd);
    if (aplicaServicoConfrete(nota)) {
        const qint64 novo = contexto.ServicoEscolhido()->texto(Col::ID_SERVICO).toLongLong();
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
        aplicaServico(nota, tela, aplicados);
    }

    // The agreement may have replaced the row: what follows uses the row as it now stands.
    linha = contexto.ServicoEscolhido();
    const QString letra = linha->texto(Col::TP_TARIFA).left(1);
    const int modelo = linha->texto(Col::MOD_TARIFA).trimmed().toInt();
    const QString grupo = linha->texto(Col::SIG_GRUPOCLIENTE);
    AtribuiTarifaND(contexto, nd, letra, modelo, grupo);
    contexto.ServicoAplicadoND = true;
    DefineLocalizacaoServicoND(conexao, nd);
    DefineGeneralidadeND(contexto, conexao, nd, letra, modelo, grupo);
    VerificaModeloGeneralidadeND(contexto, conexao, nd, telaInterativa(nota) ? tela : TelaServicoND{});
}

void aplicaEmergencia(Dataset& nd, const ServicoOferecidoND& linha)
{
    QString emergencia;
    if (linha.marcado(Col::TX_EMERGENCIA)) {
        emergencia = QStringLiteral("S");
    } else {
        if (linha.marcado(Col::TX_EMERGENCIA_SOMENTE_INTERIOR))
            emergencia = simNao(TextoCampoND(nd, "REM_LOCALIZACAO") == QLatin1String("I") ||
                                TextoCampoND(nd, "DEST_LOCALIZACAO") == QLatin1String("I"));
        else
            emergencia = QStringLiteral("N");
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
    contexto.Travas.outrosTravado = linha.marcado(Col::TX_OUTROS);
    if (contexto.Travas.outrosTravado)
        defineTextoServico(nd, "OUTROS_CALC", QStringLiteral("S"));
    contexto.Travas.kmTravado = linha.marcado(Col::TX_KMRODADO);
}

void defineEmergenciaColeta(Connection& conexao, Dataset& nd)
{
    if (TextoCampoND(nd, "EMERGENCIA_CALC") == QLatin1String("S") || CampoVazioND(nd, "COD_COLETA") ||
        CampoVazioND(nd, "COD_GRUPOEMPRESA_COLETA"))
        return;
    const Variant emergencia = conexao.queryValue(
        QStringLiteral("select emergencia from dbo.coleta where numero_coleta = cast(:nr as integer) and "
                       "cod_grupoempresa = cast(:gr as integer)"),
        {nd.fieldByName(QStringLiteral("COD_COLETA")).value(),
         nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).value()});
    if (emergencia.toString() == QLatin1String("S"))
        defineTextoServico(nd, "EMERGENCIA_CALC", QStringLiteral("S"));
}

void aplicaServico(TNotaDespacho& nota, const TelaServicoND& tela, std::vector<qint64>& aplicados)
{
    ContextoFreteND& contexto = nota.Contexto();
    Dataset& nd = *nota.Qry_NotaDespacho;
    aplicaBlocoServico(nota, tela, aplicados);
    const ServicoOferecidoND& linha = *contexto.ServicoEscolhido();

    defineTextoServico(nd, "DESPACHO_CALC", QStringLiteral("S"));
    if (TextoCampoND(nd, "TARIFA_CALC") == QLatin1String("S"))
        aplicaChavesCobranca(contexto, nd, linha);
    if (!contexto.PreEmissaoFixadaND) {
        const bool preEmitida = TextoCampoND(nd, "EXT_COD_AWB").isEmpty() && linha.marcado(Col::RECALC_ND_CONFRETE);
        defineTextoServico(nd, "PREEMISSAO", simNao(preEmitida));
    }
    nota.ExigeQtdePecas = linha.marcado(Col::EXIGE_QT_PECAS);
    contexto.PermiteRedespachoSedexND = linha.marcado(Col::PERMITE_REDESPACHO_VIA_SEDEX);
    contexto.Travas.emergenciaTravada = linha.marcado(Col::DESATIVA_TX_EMERGENCIA);
    if (!contexto.Travas.emergenciaTravada)
        defineEmergenciaColeta(nota.Conexao(), nd);
    const QString pagador = DadoPagadorND(contexto, nd, QStringLiteral("C"), true);
    const Variant bloqueia = nota.Conexao().queryValue(
        QStringLiteral("select bloqueia_redespacho from dbo.cliente where codigo_cnpj_cpf = :cnpj"), {pagador});
    contexto.Travas.redespachoTravado =
        contexto.Travas.redespachoTravado || (!korv::db::isNullValue(bloqueia) && bloqueia.toBool());
    AtualizaAbasTarifaND(contexto, nd);
}

}  // namespace

bool AplicaServicoND(TNotaDespacho& nota, const TelaServicoND& tela)
{
    std::vector<qint64> aplicados;
    nota.Contexto().Travas.redespachoTravado = false;
    try {
        aplicaServico(nota, tela, aplicados);
    } catch (const korv::db::Abort&) {
        throw;
    } catch (const CicloConfreteND& ciclo) {
        MensagemSistema(nullptr, QString::fromStdString(ciclo.what()), MB_ICONINFORMATION);
        return false;
    } catch (const std::exception&) {
        MensagemSistema(nullptr, QString::fromUtf8(kMensagemServicoInvalidoND));
        return false;
    }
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
    const CidadeUFND coleta = CidadeColetaND(conexao, nd);
    const CidadeUFND entrega = CidadeEntregaND(conexao, nd);
    const bool origem = temOrigem(nd);
    Dataset resposta(&conexao,
                     QStringLiteral("select * from dbo.stored_define_servico_cidade_siglaaerea(cast(:servico as integer), "
                                    ":cnpj, :cid_o, :uf_o, :cid_d, :uf_d, :rem_sig, :rem_loc, :dest_sig, :dest_loc, "
                                    ":redesp, cast(:km as numeric), :status, cast(:grp as integer), "
                                    "cast(:nd as integer))"));
    resposta.setParamValues({nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).value(),
                             DadoPagadorND(contexto, nd, QStringLiteral("C"), true), coleta.cidade, coleta.uf,
                             entrega.cidade, entrega.uf, TextoCampoND(nd, "REM_SIGLAAEREA"),
                             TextoCampoND(nd, "REM_LOCALIZACAO"), TextoCampoND(nd, "DEST_SIGLAAEREA"),
                             TextoCampoND(nd, "DEST_LOCALIZACAO"), TextoCampoND(nd, "REDESPACHO_CALC"),
                             nd.fieldByName(QStringLiteral("KMRODADO_VALOR")).value(), TextoCampoND(nd, "STATUS_CARGA"),
                             campoOuNulo(nd, "NUM_GRUPO_ORIGEM", origem), campoOuNulo(nd, "NUM_ND_ORIGEM", origem)});
    resposta.open();
    for (const char* campo : {"REM_SIGLAAEREA", "REM_LOCALIZACAO", "DEST_SIGLAAEREA", "DEST_LOCALIZACAO",
                              "REDESPACHO_CALC", "KMRODADO_VALOR"})
        nd.fieldByName(QLatin1String(campo)).setValue(resposta.fieldByName(QLatin1String(campo)).value());
    if (TextoCampoND(nd, "REDESPACHO_CALC") == QLatin1String("S") &&
        MoedaCampoND(nd, "KMRODADO_VALOR") > korv::db::Currency()) {
        defineTextoServico(nd, "REDESPACHO_CALC", QStringLiteral("N"));
        DefineMoedaND(nd, "REDESPACHO_VALOR", korv::db::Currency());
        contexto.Travas.redespachoTravado = true;
    }
}

void DefineLocalizacaoServicoND(Connection& conexao, Dataset& nd)
{
    // Both airports in one question; an airport without a row keeps its location.
    Dataset locais(&conexao, QStringLiteral("select sig_siglaaerea, localizacao from dbo.servico_localizacao "
                                            "where id_servico = cast(:id as integer) and sig_siglaaerea in (:rem, :dest)"));
    locais.setParamValues({nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).value(), TextoCampoND(nd, "REM_SIGLAAEREA"),
                           TextoCampoND(nd, "DEST_SIGLAAEREA")});
    locais.open();
    for (const auto& [sigla, local] : {std::pair{"REM_SIGLAAEREA", "REM_LOCALIZACAO"},
                                       std::pair{"DEST_SIGLAAEREA", "DEST_LOCALIZACAO"}}) {
        const QString aeroporto = TextoCampoND(nd, sigla);
        for (locais.first(); !locais.eof(); locais.next()) {
            if (TextoCampoND(locais, "sig_siglaaerea") == aeroporto && !CampoVazioND(locais, "localizacao"))
                defineTextoServico(nd, local, TextoCampoND(locais, "localizacao"));
        }
    }
}

void DefineGeneralidadeND(ContextoFreteND& contexto, Connection& conexao, Dataset& nd, const QString& letra,
                          int modelo, const QString& grupo)
{
    const bool origem = temOrigem(nd);
    Dataset resposta(
        &conexao,
        QStringLiteral("select g.ret_sig_generalidade, g.ret_mod_generalidade, g.tipo_tarifa_generalidade as tipo_tarifa "
                       "from dbo.stored_pesquisa_tarifa_generalidade(:cnpj, :tipo, :grupo, cast(:modelo as integer), "
                       "%1, %2, coalesce((select a.via from dbo.awb a where a.awb = :awb and "
                       "a.sig_transportadora = :transp), '000'), null, null, cast(:servico as integer), null, "
                       "cast(:fob as boolean), cast(:grp as integer), cast(:nd as integer), :status) g")
            .arg(codigoCidadeServicoSql("o"), codigoCidadeServicoSql("d")));
    resposta.setParamValues(QVariantList{DadoPagadorND(contexto, nd, QStringLiteral("C"), true), letra, grupo, modelo} +
                            valoresCidadesServico(conexao, nd) +
                            QVariantList{TextoCampoND(nd, "EXT_COD_AWB"), TextoCampoND(nd, "EXT_SIGTRANSPORTADORA_AWB"),
                                         nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).value(),
                                         contexto.FobDirigidoND == QLatin1String("S"),
                                         campoOuNulo(nd, "NUM_GRUPO_ORIGEM", origem),
                                         campoOuNulo(nd, "NUM_ND_ORIGEM", origem), TextoCampoND(nd, "STATUS_CARGA")});
    resposta.open();
    if (CampoVazioND(resposta, "ret_sig_generalidade") || CampoVazioND(resposta, "ret_mod_generalidade")) {
        nd.fieldByName(QStringLiteral("SIG_GRUPOGENERALIDADE")).clear();
        nd.fieldByName(QStringLiteral("MOD_GENERALIDADE")).clear();
        AtualizaAbasTarifaND(contexto, nd);
    } else {
        AtribuiTarifaND(contexto, nd, QStringLiteral("G"), int(InteiroCampoND(resposta, "ret_mod_generalidade")),
                        TextoCampoND(resposta, "ret_sig_generalidade"));
    }
    contexto.TipoTarifaGeneralidadeND = TextoCampoND(resposta, "tipo_tarifa");
}

TelaTarifaLimiteND TelaTarifaLimiteComServicoND(TNotaDespacho& nota, const TelaServicoND& tela)
{
    TelaTarifaLimiteND limite;
    limite.reabilitaCalcular = tela.reabilitaCalcular;
    limite.aplicaServico = [&nota, tela] { AplicaServicoND(nota, tela); };
    return limite;
}

TelaTarifaLimiteND TelaTarifaLimiteComServicoND(TNotaDespacho& nota)
{
    return TelaTarifaLimiteComServicoND(nota, nota.TelaServico);
}
