#include "pickups/modelo/UCotacao.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <tuple>

#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UColetaND.h"
#include "dispatch/UCubagemLinhasND.h"
#include "dispatch/UEscolhaServicoND.h"
#include "dispatch/UFuncoesND.h"
#include "dispatch/UKmRodadoND.h"
#include "dispatch/UVeiculoClassificacaoND.h"
#include "dispatch/ULugaresND.h"
#include "dispatch/UNotaDespacho.h"
#include "pickups/modelo/UColeta.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

using korv::db::Currency;
using korv::db::Dataset;
using korv::db::Variant;

namespace {

QVariant textoOuNulo(const QString& texto)
{
    return texto.trimmed().isEmpty() ? QVariant() : QVariant(texto.trimmed());
}

const char* const kColunasCubagem[] = {"PESO_REAL", "COMPRIMENTO", "ALTURA", "LARGURA", "QTDE_VOLUME",
                                       "TOT_PESO_CUBADO", "TOTAL_QTDE_CUB"};

Currency moeda(const Dataset& linha, const char* campo)
{
    return linha.fieldByName(QLatin1String(campo)).asCurrency();
}

// The parcel tariff and its weight limit: above it a "Fracionada" quotation goes to the first
// tariff kind of the client.
QString grupoEncomenda()
{
    return LeIni(QStringLiteral("COTACAO"), QStringLiteral("GRUPO_ENCOMENDA"), QStringLiteral("ENC")).trimmed();
}

Currency pesoMaximoEncomenda()
{
    const std::optional<Currency> lido =
        Currency::fromText(LeIni(QStringLiteral("COTACAO"), QStringLiteral("PESO_MAXIMO_ENCOMENDA"), QStringLiteral("30")));
    return lido ? *lido : Currency::fromWhole(30);
}

}  // namespace

const std::array<TCotacao::DescricaoComponente, TCotacao::QuantidadeComponentes>& TCotacao::Componentes()
{
    static const std::array<DescricaoComponente, QuantidadeComponentes> componentes{{
        {"ADVALOREM", "ad_valorem", true},
        {"COLETA", "coleta", true},
        {"ENTREGA", "entrega", true},
        {"DESPACHO", "despacho", true},
        {"EMERGENCIA", "emergencia", false},
        {"REDESPACHO", "redespacho", false},
        {"HOTSITUATION", "hot_situation", false},
        {"SUFRAMA", "suframa", false},
        {"OUTROS", "outros", true},
        {"DESCONTO", "desconto", true},
        {"EMBALAGEM", "embalagem", false},
        {"TARIFA", "tarifa", true},
    }};
    return componentes;
}

QString TCotacao::ColunaValor(int componente)
{
    if (componente == Embalagem)
        return QStringLiteral("EMBALAGEM_VALOR");
    return QString::fromLatin1(Componentes()[componente].colunaCotacao).toUpper() + QStringLiteral("_VL");
}

TCotacao::TCotacao(korv::db::Connection* conexao, QObject* parent) : QObject(parent), m_conexao(conexao)
{
    Qry_Cubagem = new Dataset(conexao, QStringLiteral("select * from dbo.nota_despacho_cubagem where false "
                                                      "order by sequencia_cubagem"), this);
    Qry_Cubagem->open();
    Qry_Historico = new Dataset(conexao, QStringLiteral("select * from dbo.view_cotacao_historico where cod_cnpj_cpf = :cnpj "
                                                        "order by data_hora desc, cod_cotacao desc limit 1000"), this);
    Qry_NotasHistorico = new Dataset(conexao, QStringLiteral("select cod_grupoempresa, numero_nd, vl_frete from dbo.cotacao_notadespacho "
                                                             "where cod_cotacao = :c and cod_cnpj_cpf = :cnpj "
                                                             "order by numero_nd, cod_grupoempresa"), this);
    Qry_VolumesHistorico = new Dataset(conexao, QStringLiteral("select peso_real, comprimento, altura, largura, qtde_volume "
                                                               "from dbo.cotacao_cubagem where cod_cotacao = :c and cod_cnpj_cpf = :cnpj "
                                                               "order by sequencia_cubagem"), this);
    // Every change of a cubage row changes the price.
    connect(Qry_Cubagem, &Dataset::dataChanged, this, &TCotacao::MarcaNaoCalculada);
    connect(Qry_Cubagem, &Dataset::dataSetChanged, this, &TCotacao::MarcaNaoCalculada);
    Limpa(false);
}

TCotacao::~TCotacao() = default;

TNotaDespacho& TCotacao::Nota()
{
    if (!m_nota) {
        m_nota = std::make_unique<TNotaDespacho>(m_conexao);
        m_nota->ModoAutomatico = true;
        m_nota->Contexto().ModoCotacaoND = true;
        m_nota->NovaND();
    }
    return *m_nota;
}

void TCotacao::MarcaNaoCalculada()
{
    if (!m_calculada)
        return;
    m_calculada = false;
    emit calculadaMudou(false);
}

void TCotacao::Limpa(bool mantemCliente)
{
    if (!mantemCliente) {
        CnpjPagador.clear();
        GrupoTabela.clear();
        ModeloTabela.clear();
        GrupoGeneralidade.clear();
        ModeloGeneralidade.clear();
    }
    Contato.clear();
    CnpjRemetente.clear();
    CnpjDestinatario.clear();
    UFOrigem.clear();
    CidadeOrigem.clear();
    UFDestino.clear();
    CidadeDestino.clear();
    SiglaOrigem.clear();
    SiglaDestino.clear();
    OrigemInterior = DestinoInterior = false;
    CifFob = QStringLiteral("C");
    Conteudo.clear();
    TipoEmbalagem.clear();
    ValorInformado = false;
    PesoReal = PesoCubado = PesoTaxado = ValorDeclarado = TotalFrete = Acrescimo = KmRodado = Currency();
    Volumes = Pecas = 0;
    for (int i = 0; i < QuantidadeComponentes; ++i)
        Cobrancas[i] = {Componentes()[i].marcadaNoInicio, Currency()};
    Observacao.clear();
    ColetaVinculada.clear();
    Aceita = false;
    Numero = 0;
    CodCidadeOrigem = CodCidadeDestino = 0;
    Qry_Cubagem->cancelBatch();
    if (m_nota)
        m_nota->Contexto().PadraoCubagemND.clear();
    MarcaNaoCalculada();
}

void TCotacao::Nova(bool mantemCliente)
{
    Limpa(mantemCliente);
    const Dataset& nd = *Nota().Qry_NotaDespacho;
    for (int i = 0; i < QuantidadeComponentes; ++i)
        Cobrancas[i].calcula =
            nd.fieldByName(QLatin1String(Componentes()[i].campoND) + QStringLiteral("_CALC")).asString().startsWith(QLatin1Char('S'));
    Modo = QStringLiteral("I");
}

void TCotacao::AlternaCobranca(Componente componente, bool calcula)
{
    Cobrancas[componente].calcula = calcula;
    if (!calcula)
        Cobrancas[componente].valor = Currency();
    MarcaNaoCalculada();
}

TCotacao::ClienteCotacao TCotacao::ConsultaCliente(const QString& cnpj, bool pagador) const
{
    ClienteCotacao cliente;
    if (cnpj.trimmed().isEmpty())
        return cliente;
    Dataset consulta(m_conexao, QStringLiteral("select retorna, retnome, retestado, retcidade from dbo.stored_fk_cliente_comp(:c)"));
    consulta.setParamValues({cnpj.trimmed()});
    consulta.open();
    cliente.existe = consulta.field(0).asString() != QStringLiteral("NÃO");
    if (!cliente.existe)
        return cliente;
    cliente.nome = consulta.field(1).asString();
    cliente.uf = consulta.field(2).asString();
    cliente.cidade = consulta.field(3).asString();
    if (pagador)
        cliente.inadimplente = m_conexao->queryValue(QStringLiteral("select retorna from dbo.stored_fk_cliente_devedor(:c)"),
                                                     {cnpj.trimmed()}).toString() == QStringLiteral("NÃO");
    return cliente;
}

// The payer's tariff groups: answer, air, road, parcel, express, surcharge and alternative groups
// (null without payer or for a payer the register does not know).
std::unique_ptr<Dataset> TCotacao::gruposTarifaPagador() const
{
    if (CnpjPagador.trimmed().isEmpty())
        return nullptr;
    auto grupos = std::make_unique<Dataset>(m_conexao, QStringLiteral(
        "select retorna, retsig_grupoaerea, retsig_gruporodoviario, retsig_grupocorreio, retsig_grupoexpressa, "
        "retsig_grupogeneralidade, retsig_grupoalternativa from dbo.stored_fk_cliente_tarifa_novo(:c, 'N')"));
    grupos->setParamValues({CnpjPagador.trimmed()});
    grupos->open();
    if (grupos->field(0).asString() == QStringLiteral("NÃO"))
        return nullptr;
    return grupos;
}

QStringList TCotacao::TiposTarifaCliente()
{
    if (m_tiposDoPagador && m_tiposDoPagador->first == CnpjPagador.trimmed())
        return m_tiposDoPagador->second;
    QStringList tipos;
    if (CnpjPagador.trimmed().isEmpty())
        return tipos;
    const std::unique_ptr<Dataset> grupos = gruposTarifaPagador();
    if (!grupos)
        return tipos;
    const char* letras[] = {"A", "R", "C", "E"};
    for (int i = 0; i < 4; ++i) {
        const QString grupo = grupos->field(i + 1).asString().trimmed();
        if (!grupo.isEmpty() && grupo != QLatin1String("000"))
            tipos << QLatin1String(letras[i]);
    }
    GrupoAereoCliente = grupos->field(1).asString().trimmed();
    GrupoAlternativoCliente = grupos->field(6).asString().trimmed();
    m_tiposDoPagador = std::pair{CnpjPagador.trimmed(), tipos};
    return tipos;
}

void TCotacao::CarregaGrupoModelo()
{
    ModeloTabela.clear();
    ModeloGeneralidade.clear();
    MarcaNaoCalculada();
    if (CnpjPagador.trimmed().isEmpty())
        return;
    const std::unique_ptr<Dataset> grupos = gruposTarifaPagador();
    if (!grupos)
        return;
    const auto modelo = [this](const QString& tipo, const QString& grupo, const QString& tipoTarifa) {
        Dataset check(m_conexao, QStringLiteral("select retorna, retsequencia, retpadraocubagem "
                                                "from dbo.stored_fk_tarifa_check(:t, :g, :k)"));
        check.setParamValues({tipo, grupo, tipoTarifa});
        check.open();
        return std::pair{check.field(0).asString() != QStringLiteral("NÃO"),
                         std::pair{check.field(1).asString(), check.field(2).asString()}};
    };
    GrupoGeneralidade = grupos->field(5).asString();
    const auto geral = modelo(QStringLiteral("G"), GrupoGeneralidade, TipoTarifa);
    if (geral.first)
        ModeloGeneralidade = geral.second.first;
    const int indice = QStringList{QStringLiteral("A"), QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("E")}.indexOf(TipoTarifa);
    if (indice < 0)
        return;
    GrupoTabela = grupos->field(indice + 1).asString();
    const auto tarifa = modelo(TipoTarifa, GrupoTabela, TipoTarifa);
    if (tarifa.first) {
        ModeloTabela = tarifa.second.first;
        Nota().Contexto().PadraoCubagemND = tarifa.second.second;
    } else {
        Nota().Contexto().PadraoCubagemND.clear();
    }
}

void TCotacao::AplicaCaixaCubagemCotacao(const QString& grupo, const QString& sigla)
{
    AplicaCaixaCubagem(*Qry_Cubagem, *m_conexao, grupo, sigla, TipoTarifa == QLatin1String("R"));
    MarcaNaoCalculada();
}

bool TCotacao::recusa(const QString& texto, int icone)
{
    MensagemSistema(nullptr, texto, icone);
    return false;
}

// Before the copy into the note: the row being edited is finished, empty columns become 0, a row
// of zeros is dropped, and with a cubage standard each row gets its cubed and chargeable weight.
void TCotacao::preparaCubagem()
{
    Dataset& cub = *Qry_Cubagem;
    if (cub.state() == korv::db::DatasetState::Insert || cub.state() == korv::db::DatasetState::Edit) {
        for (const char* campo : kColunasCubagem)
            if (cub.fieldByName(QLatin1String(campo)).isNull())
                cub.fieldByName(QLatin1String(campo)).setValue(0);
        if (cub.fieldByName(QStringLiteral("PADRAO_CUBAGEM")).asString().trimmed().isEmpty())
            cub.fieldByName(QStringLiteral("PADRAO_CUBAGEM")).setValue(CubagemPadraoTipo(TipoTarifa));
        const bool vazia = moeda(cub, "PESO_REAL") == Currency() && moeda(cub, "TOT_PESO_CUBADO") == Currency() &&
                           cub.fieldByName(QStringLiteral("COMPRIMENTO")).asInteger() == 0 &&
                           cub.fieldByName(QStringLiteral("ALTURA")).asInteger() == 0 &&
                           cub.fieldByName(QStringLiteral("LARGURA")).asInteger() == 0 &&
                           cub.fieldByName(QStringLiteral("QTDE_VOLUME")).asInteger() == 0;
        if (vazia)
            cub.cancel();
        else
            cub.post();
    }
    const QString padrao = Nota().Contexto().PadraoCubagemND.trimmed();
    if (padrao.isEmpty())
        return;
    const Currency fator = Currency::fromText(padrao).value_or(Currency());
    for (cub.first(); !cub.eof(); cub.next()) {
        cub.edit();
        if (cub.fieldByName(QStringLiteral("SIG_CUBAGEM")).asString().trimmed().isEmpty()) {
            const Currency cem = Currency::fromWhole(100);
            const Currency cubado = Currency::fromWhole(cub.fieldByName(QStringLiteral("COMPRIMENTO")).asInteger()) / cem *
                                    (Currency::fromWhole(cub.fieldByName(QStringLiteral("ALTURA")).asInteger()) / cem) *
                                    (Currency::fromWhole(cub.fieldByName(QStringLiteral("LARGURA")).asInteger()) / cem) *
                                    fator * Currency::fromWhole(cub.fieldByName(QStringLiteral("QTDE_VOLUME")).asInteger());
            cub.fieldByName(QStringLiteral("TOT_PESO_CUBADO")).setAsCurrency(cubado);
        }
        const Currency cubado = moeda(cub, "TOT_PESO_CUBADO");
        const Currency real = moeda(cub, "PESO_REAL");
        cub.fieldByName(QStringLiteral("TOTAL_QTDE_CUB")).setAsCurrency(cubado > real ? cubado : real);
        cub.post();
    }
}

void TCotacao::carregaNota()
{
    TNotaDespacho& nota = Nota();
    Dataset& nd = *nota.Qry_NotaDespacho;
    if (nd.state() == korv::db::DatasetState::Browse)
        nd.edit();
    TNotaDespacho::RegrasSuspensas suspensas(nota);
    const auto define = [&nd](const char* campo, const QVariant& valor) { nd.fieldByName(QLatin1String(campo)).setValue(valor); };
    const auto defineMoeda = [&nd](const QString& campo, Currency valor) { nd.fieldByName(campo).setAsCurrency(valor); };
    const auto inteiroOuNulo = [](const QString& texto) { return texto.trimmed().isEmpty() ? QVariant() : QVariant(texto.trimmed().toInt()); };
    define("CIF_FOB", CifFob);
    define("REM_COD_CNPJ_CPF", CnpjRemetente);
    define("DATA_EMISSAO", QDateTime::currentDateTime());
    define("DEST_COD_CNPJ_CPF", CnpjDestinatario);
    if (CifFob == QLatin1String("T"))
        define("TER_COD_CNPJ_CPF", CnpjPagador);
    define("REM_CIDADE", QVariant());
    define("REM_ESTADO", UFOrigem);
    define("REM_CIDADE", CidadeOrigem);
    define("DEST_CIDADE", QVariant());
    define("DEST_ESTADO", UFDestino);
    define("DEST_CIDADE", CidadeDestino);
    define("CONTEUDO", Conteudo);
    define("EMBALAGEM", TipoEmbalagem);
    define("REM_SIGLAAEREA", SiglaOrigem);
    define("DEST_SIGLAAEREA", SiglaDestino);
    define("REM_LOCALIZACAO", OrigemInterior ? QStringLiteral("I") : QStringLiteral("C"));
    define("DEST_LOCALIZACAO", DestinoInterior ? QStringLiteral("I") : QStringLiteral("C"));
    define("TIPO_TABELA", TipoTarifa);
    if (const TipoTarifaND* tipo = TipoTarifaPorLetra(TipoTarifa)) {
        define(tipo->campoGrupo, GrupoTabela);
        define(tipo->campoModelo, inteiroOuNulo(ModeloTabela));
    }
    define("SIG_GRUPOGENERALIDADE", GrupoGeneralidade);
    define("MOD_GENERALIDADE", inteiroOuNulo(ModeloGeneralidade));
    defineMoeda(QStringLiteral("VALOR_TOT_NOTA_FISCAL"), ValorDeclarado);
    define("QUANT_TOT_VOLUME", Volumes);
    defineMoeda(QStringLiteral("QUANT_TOT_PESOREAL"), PesoReal);
    defineMoeda(QStringLiteral("QUANT_TOT_PESOCUBADO"), PesoCubado);
    defineMoeda(QStringLiteral("QUANT_TOT_PESOTAXADO"),
                PesoTaxado > Currency() ? PesoTaxado : (PesoReal > PesoCubado ? PesoReal : PesoCubado));
    for (int i = 0; i < QuantidadeComponentes; ++i) {
        const QString campo = QLatin1String(Componentes()[i].campoND);
        nd.fieldByName(campo + QStringLiteral("_CALC")).setValue(Cobrancas[i].calcula ? QStringLiteral("S") : QStringLiteral("N"));
        if (i != Tarifa)
            defineMoeda(campo + QStringLiteral("_VALOR"), Cobrancas[i].valor);
    }
    define("KMRODADO_VALOR", qint64(KmRodado.rounded(0).raw() / Currency::Scale));
    define("QUANT_PECAS", Pecas);
    define("PREEMISSAO", QStringLiteral("N"));
}

void TCotacao::leNota()
{
    const Dataset& nd = *Nota().Qry_NotaDespacho;
    const auto texto = [&nd](const char* campo) { return nd.fieldByName(QLatin1String(campo)).asString(); };
    for (int i = 0; i < QuantidadeComponentes; ++i) {
        const QString campo = QLatin1String(Componentes()[i].campoND);
        Cobrancas[i].calcula = nd.fieldByName(campo + QStringLiteral("_CALC")).asString().startsWith(QLatin1Char('S'));
        Cobrancas[i].valor = nd.fieldByName(campo + QStringLiteral("_VALOR")).asCurrency();
    }
    KmRodado = Currency::fromWhole(nd.fieldByName(QStringLiteral("KMRODADO_VALOR")).asInteger());
    TotalFrete = moeda(nd, "VALOR_TOT_FRETE_ND");
    PesoReal = moeda(nd, "QUANT_TOT_PESOREAL");
    PesoCubado = moeda(nd, "QUANT_TOT_PESOCUBADO");
    PesoTaxado = moeda(nd, "QUANT_TOT_PESOTAXADO");
    Volumes = nd.fieldByName(QStringLiteral("QUANT_TOT_VOLUME")).asInteger();
    Pecas = nd.fieldByName(QStringLiteral("QUANT_PECAS")).asInteger();
    Acrescimo = moeda(nd, "ACRESCIMO_VALOR");
    if (TipoTarifaPorLetra(texto("TIPO_TABELA")))
        TipoTarifa = texto("TIPO_TABELA");
    GrupoTabela = CampoGrupoTarifa(nd);
    ModeloTabela = CampoModeloTarifa(nd);
    GrupoGeneralidade = texto("SIG_GRUPOGENERALIDADE");
    ModeloGeneralidade = texto("MOD_GENERALIDADE");
    SiglaOrigem = texto("REM_SIGLAAEREA");
    SiglaDestino = texto("DEST_SIGLAAEREA");
}

bool TCotacao::Calcular()
{
    if (Conteudo.trimmed().isEmpty() || TipoEmbalagem.trimmed().isEmpty())
        return recusa(QStringLiteral("Informe o Conteúdo da Carga e o Tipo de Embalagem!"), MB_ICONINFORMATION);
    preparaCubagem();
    if (PesoCubado == Currency() && Qry_Cubagem->isEmpty())
        return recusa(QStringLiteral("Informe os dados de cubagem!"), MB_ICONWARNING);
    const QStringList tipos = TiposTarifaCliente();
    if (tipos.isEmpty())
        return recusa(QStringLiteral("Cadastro do cliente está incompleto!"), MB_ICONINFORMATION);
    CodCidadeOrigem = codigoCidade(true);
    CodCidadeDestino = codigoCidade(false);
    if (CodCidadeOrigem == 0 || CodCidadeDestino == 0)
        return recusa(QStringLiteral("Informe a Cidade de Origem e a de Destino!"), MB_ICONINFORMATION);
    if (SiglaOrigem.trimmed().isEmpty() || SiglaDestino.trimmed().isEmpty()) {
        MensagemTitulo(nullptr, SiglaOrigem.trimmed().isEmpty() ? QStringLiteral("Origem não selecionada")
                                                                : QStringLiteral("Destino não selecionado"),
                       QStringLiteral("ATENÇÃO"), MB_OK | MB_TOPMOST);
        return false;
    }
    if (TipoTarifa == QLatin1String("C") && GrupoTabela.trimmed().compare(grupoEncomenda(), Qt::CaseInsensitive) == 0 &&
        PesoTaxado > pesoMaximoEncomenda()) {
        TipoTarifa = tipos.first();
        MarcaNaoCalculada();
        return recusa(QStringLiteral("Peso máximo excedido para a Tabela de Encomendas. Cálculo alterado para a Tabela Aérea."),
                      MB_ICONWARNING);
    }
    carregaNota();
    TNotaDespacho& nota = Nota();
    if (!Qry_Cubagem->isEmpty())
        ColetaND(nota).CopiaCubagemND(*Qry_Cubagem);
    if (nota.Qry_NotaDespacho->fieldByName(QStringLiteral("QUANT_TOT_PESOTAXADO")).asCurrency() <= Currency() &&
        Qry_Cubagem->isEmpty())
        return recusa(QStringLiteral("Informe o peso do(s) volume(s)!"), MB_ICONERROR);
    nota.Contexto().ModoCotacaoND = true;
    nota.Contexto().ValorInformadoND = ValorInformado;
    nota.Contexto().FobDirigidoND = QStringLiteral("N");
    nota.Qry_NotaDespacho->fieldByName(QStringLiteral("PREEMISSAO")).setValue(QStringLiteral("N"));
    UltimaMensagemSilenciada.clear();
    try {
        nota.Calcular();
    } catch (const korv::db::Abort&) {
        // The driven note keeps its refusals quiet: the clerk reads them here.
        if (!ModoSilencioso && !UltimaMensagemSilenciada.isEmpty())
            MensagemSistema(nullptr, UltimaMensagemSilenciada, MB_ICONINFORMATION);
        return false;
    }
    if (!nota.Calculada())
        return false;
    leNota();
    if (TipoTarifa == QLatin1String("E"))
        MensagemSistema(nullptr, QStringLiteral("Favor Consultar a CIA que será utilizada antes da aplicação da tarifa!"),
                        MB_ICONINFORMATION);
    m_calculada = true;
    emit calculadaMudou(true);
    return true;
}

bool TCotacao::EscolheServico()
{
    if (Conteudo.trimmed().isEmpty() || TipoEmbalagem.trimmed().isEmpty())
        return recusa(QStringLiteral("Informe o Conteúdo da Carga e o Tipo de Embalagem!"), MB_ICONINFORMATION);
    carregaNota();
    TNotaDespacho& nota = Nota();
    nota.ModoAutomatico = false;
    EscolhaServicoND escolha = EscolhaServicoND::Cancelada;
    try {
        escolha = EscolheServicoND(nota, true);
    } catch (const korv::db::Abort&) {
    }
    nota.ModoAutomatico = true;
    leNota();
    MarcaNaoCalculada();
    return escolha == EscolhaServicoND::Escolhida;
}

void TCotacao::AbreHistorico(const QString& cnpj)
{
    Qry_Historico->close();
    Qry_Historico->setParamValues({cnpj.trimmed()});
    Qry_Historico->open();
}

void TCotacao::AbreDetalhesDoHistorico()
{
    Qry_NotasHistorico->close();
    Qry_VolumesHistorico->close();
    if (!HistoricoAberto() || Qry_Historico->isEmpty())
        return;
    const QVariantList chave{Qry_Historico->fieldByName(QStringLiteral("COD_COTACAO")).value(),
                             Qry_Historico->fieldByName(QStringLiteral("COD_CNPJ_CPF")).value()};
    Qry_NotasHistorico->setParamValues(chave);
    Qry_VolumesHistorico->setParamValues(chave);
    Dataset::openTogether({Qry_NotasHistorico, Qry_VolumesHistorico});
}

bool TCotacao::HistoricoAberto() const
{
    return Qry_Historico->isActive();
}

bool TCotacao::LocalizaNoHistorico(int numero)
{
    return HistoricoAberto() && Qry_Historico->locate(QStringLiteral("COD_COTACAO"), numero);
}

void TCotacao::CarregaDoHistorico()
{
    const Dataset& h = *Qry_Historico;
    if (!HistoricoAberto() || h.isEmpty())
        return;
    const auto texto = [&h](const char* campo) { return h.fieldByName(QLatin1String(campo)).asString().trimmed(); };
    const auto valor = [&h](const char* campo) { return h.fieldByName(QLatin1String(campo)).asCurrency(); };
    Numero = h.fieldByName(QStringLiteral("COD_COTACAO")).asInteger();
    CnpjPagador = texto("COD_CNPJ_CPF");
    CnpjRemetente = texto("REM_COD_CNPJ_CPF");
    CnpjDestinatario = texto("DEST_COD_CNPJ_CPF");
    Contato = texto("CONTATO");
    SiglaOrigem = texto("SIG_ORIGEM");
    SiglaDestino = texto("SIG_DESTINO");
    OrigemInterior = texto("LOC_ORIGEM") == QLatin1String("I");
    DestinoInterior = texto("LOCALIZACAO") == QLatin1String("I");
    CodCidadeOrigem = h.fieldByName(QStringLiteral("COD_CID_ORIGEM")).asInteger();
    CodCidadeDestino = h.fieldByName(QStringLiteral("COD_CID_DESTINO")).asInteger();
    for (const auto& [codigo, cidade, uf] : {std::tuple{CodCidadeOrigem, &CidadeOrigem, &UFOrigem},
                                             std::tuple{CodCidadeDestino, &CidadeDestino, &UFDestino}}) {
        Dataset lugar(m_conexao, QStringLiteral("select sig_estado, descricao from dbo.cidade where codigo = :codigo"));
        lugar.setParamValues({codigo});
        lugar.open();
        *uf = lugar.isEmpty() ? QString() : lugar.field(0).asString();
        *cidade = lugar.isEmpty() ? QString() : lugar.field(1).asString();
    }
    m_cidades[0] = {CidadeOrigem.trimmed(), UFOrigem.trimmed(), CodCidadeOrigem};
    m_cidades[1] = {CidadeDestino.trimmed(), UFDestino.trimmed(), CodCidadeDestino};
    CifFob = texto("CIF_FOB") == QLatin1String("C") || texto("CIF_FOB") == QLatin1String("F") ? texto("CIF_FOB")
                                                                                              : QStringLiteral("T");
    TipoTarifa = texto("TIPO_TARIFA");
    GrupoTabela = texto("SIG_GRUPO_TARIFA");
    ModeloTabela = texto("MOD_GRUPO_TARIFA");
    GrupoGeneralidade = texto("SIG_GEN_TARIFA");
    ModeloGeneralidade = texto("MOD_GEN_TARIFA");
    Conteudo = texto("TP_CONTEUDO");
    TipoEmbalagem = texto("TP_EMBALAGEM");
    ValorInformado = h.fieldByName(QStringLiteral("TP_VALOR_INFORMADO")).asBoolean();
    PesoReal = valor("PESO_REAL");
    PesoCubado = valor("PESO_CUBADO");
    PesoTaxado = valor("PESO_TAXADO");
    Volumes = h.fieldByName(QStringLiteral("QTDE_VOL")).asInteger();
    Pecas = h.fieldByName(QStringLiteral("QUANT_PECAS")).asInteger();
    ValorDeclarado = valor("VL_DECLARADO");
    TotalFrete = valor("TOTAL_FRETE");
    Acrescimo = valor("ACRESCIMO_VALOR");
    KmRodado = valor("KM_RODADO_VL");
    for (int i = 0; i < QuantidadeComponentes; ++i) {
        const QString coluna = QString::fromLatin1(Componentes()[i].colunaCotacao).toUpper();
        Cobrancas[i].calcula = h.fieldByName(coluna).asString() == QLatin1String("S");
        Cobrancas[i].valor = h.fieldByName(ColunaValor(i)).asCurrency();
    }
    Observacao = h.fieldByName(QStringLiteral("OBSERVACAO")).asString();
    Aceita = h.fieldByName(QStringLiteral("ACEITA")).asInteger() == 1;
    ColetaVinculada = h.fieldByName(QStringLiteral("NUMERO_COLETA")).isNull()
                          ? QString()
                          : QStringLiteral("%1 - %2").arg(texto("COD_GRUPOEMPRESA_COLETA"), texto("NUMERO_COLETA"));

    Qry_Cubagem->cancelBatch();
    Dataset linhas(m_conexao, QStringLiteral("select * from dbo.cotacao_cubagem where cod_cotacao = :c and cod_cnpj_cpf = :cnpj "
                                             "order by sequencia_cubagem"));
    linhas.setParamValues({Numero, CnpjPagador});
    linhas.open();
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        Qry_Cubagem->append();
        for (const char* campo : {"SEQUENCIA_CUBAGEM", "SIG_CUBAGEM", "PESO_REAL", "COMPRIMENTO", "ALTURA", "LARGURA", "QTDE_VOLUME",
                                  "PADRAO_CUBAGEM", "TOT_PESO_CUBADO", "TOTAL_QTDE_CUB"})
            Qry_Cubagem->fieldByName(QLatin1String(campo)).setValue(linhas.fieldByName(QLatin1String(campo)).value());
        Qry_Cubagem->post();
    }
    m_calculada = true;
    emit calculadaMudou(true);
}

void TCotacao::AlternaSelecao()
{
    Dataset& h = *Qry_Historico;
    if (!HistoricoAberto() || h.isEmpty() || h.fieldByName(QStringLiteral("ACEITA")).asInteger() == 1)
        return;
    const bool marcada = h.fieldByName(QStringLiteral("SEL")).asString() != QLatin1String("N");
    h.edit();
    h.fieldByName(QStringLiteral("SEL")).setValue(marcada ? QStringLiteral("N") : QStringLiteral("S"));
    h.post();
}

void TCotacao::SelecionaNaoAceitasDoDia()
{
    Dataset& h = *Qry_Historico;
    if (!HistoricoAberto())
        return;
    const QDate hoje = QDate::currentDate();
    for (h.first(); !h.eof(); h.next())
        if (h.fieldByName(QStringLiteral("SEL")).asString() == QLatin1String("N") &&
            h.fieldByName(QStringLiteral("DATA_HORA")).asDateTime().date() == hoje)
            AlternaSelecao();
    h.first();
}

bool TCotacao::Alterar()
{
    if (!HistoricoAberto() || Qry_Historico->isEmpty())
        return false;
    if (Qry_Historico->fieldByName(QStringLiteral("ACEITA")).asInteger() == 1)
        return recusa(QStringLiteral("Cotação aceita pelo Cliente!\rNão é possível editá-la."), MB_ICONINFORMATION);
    CarregaDoHistorico();
    Modo = QStringLiteral("A");
    return true;
}

ChaveColetaCotacao LeColetaCotacao(const QString& texto)
{
    ChaveColetaCotacao chave;
    const int traco = texto.indexOf(QLatin1Char('-'));
    if (texto.trimmed().isEmpty() || traco < 0)
        return chave;
    bool grupoOk = false, numeroOk = false;
    chave.grupo = texto.left(traco).trimmed().toInt(&grupoOk);
    chave.numero = texto.mid(traco + 1).trimmed().toInt(&numeroOk);
    chave.vazia = !(grupoOk && numeroOk);
    return chave;
}

bool TCotacao::Gravar()
{
    return ConfereGravacao() && GravaConferida();
}

bool TCotacao::AplicaModeloGeneralidade(const QString& modelo)
{
    MarcaNaoCalculada();
    ModeloGeneralidade = modelo.trimmed();
    bool numero = false;
    const int sequencia = ModeloGeneralidade.toInt(&numero);
    if (!numero)
        return false;
    try {
        const std::unique_ptr<Dataset> avulsa =
            VerificaGeneralidadeAvulsa(Nota().Contexto(), *m_conexao, TipoTarifa, GrupoGeneralidade, QStringLiteral("N"),
                                       QDateTime::currentDateTime(), QVariant(), sequencia, Nota().TelaServico);
        if (avulsa->fieldByName(QStringLiteral("EMERGENCIA_CALC")).asString() != QLatin1String("S"))
            return false;
    } catch (const korv::db::Abort&) {
        return false;
    } catch (const korv::db::DbError&) {
        return false;
    }
    AlternaCobranca(Emergencia, true);
    return true;
}

bool TCotacao::GeneralidadePorKm()
{
    return Nota().Contexto().TipoTarifaGeneralidadeND == QLatin1String("I");
}

void TCotacao::CalculaKmRodado()
{
    carregaNota();
    KmRodadoND(Nota());
    const Currency km = Currency::fromWhole(Nota().Qry_NotaDespacho->fieldByName(QStringLiteral("KMRODADO_VALOR")).asInteger());
    if (km != KmRodado)
        MarcaNaoCalculada();
    KmRodado = km;
}

bool TCotacao::SaidaCidade(bool origem)
{
    MarcaNaoCalculada();
    if (codigoCidade(origem) == 0)
        return recusa(QStringLiteral("Cidade não Localizada!"), MB_ICONINFORMATION);
    carregaNota();
    TNotaDespacho& nota = Nota();
    try {
        if (origem)
            LugaresND(nota).SaidaCidadeOrigem();
        else
            LugaresND(nota).SaidaCidadeDestino();
    } catch (const korv::db::Abort&) {
        return false;
    }
    const Dataset& nd = *nota.Qry_NotaDespacho;
    const QString lado = origem ? QStringLiteral("REM_") : QStringLiteral("DEST_");
    (origem ? SiglaOrigem : SiglaDestino) = nd.fieldByName(lado + QStringLiteral("SIGLAAEREA")).asString();
    (origem ? OrigemInterior : DestinoInterior) = nd.fieldByName(lado + QStringLiteral("LOCALIZACAO")).asString() == QLatin1String("I");
    return true;
}

int TCotacao::codigoCidade(bool origem)
{
    CidadeConhecida& conhecida = m_cidades[origem ? 0 : 1];
    const QString cidade = (origem ? CidadeOrigem : CidadeDestino).trimmed();
    const QString uf = (origem ? UFOrigem : UFDestino).trimmed();
    if (conhecida.cidade != cidade || conhecida.uf != uf)
        conhecida = {cidade, uf, CodigoCidade(cidade, uf)};
    return conhecida.codigo;
}

bool TCotacao::ConfereGravacao()
{
    Aceita = !ColetaVinculada.trimmed().isEmpty();
    if (CnpjPagador.trimmed().isEmpty())
        return recusa(QStringLiteral("Informe o CNPJ/CPF do Cliente!"), MB_ICONINFORMATION);
    if ((CifFob == QLatin1String("C") && CnpjRemetente.trimmed().isEmpty()) ||
        (CifFob == QLatin1String("F") && CnpjDestinatario.trimmed().isEmpty()))
        return recusa(QStringLiteral("Informe o CNPJ/CPF do pagador do frete!"), MB_ICONINFORMATION);
    return m_calculada || Calcular();
}

bool TCotacao::GravaConferida()
{
    QJsonArray cubagens;
    for (Qry_Cubagem->first(); !Qry_Cubagem->eof(); Qry_Cubagem->next()) {
        QJsonObject linha;
        linha.insert(QStringLiteral("sig_cubagem"), Qry_Cubagem->fieldByName(QStringLiteral("SIG_CUBAGEM")).asString());
        linha.insert(QStringLiteral("padrao_cubagem"), Qry_Cubagem->fieldByName(QStringLiteral("PADRAO_CUBAGEM")).asString());
        for (const char* campo : kColunasCubagem) {
            const korv::db::Field& valor = Qry_Cubagem->fieldByName(QLatin1String(campo));
            const QString nome = QString::fromLatin1(campo).toLower();
            if (nome.startsWith(QLatin1String("peso")) || nome.startsWith(QLatin1String("tot")))
                linha.insert(nome, valor.asCurrency().toSqlText());
            else
                linha.insert(nome, valor.asInteger());
        }
        cubagens.append(linha);
    }
    const ChaveColetaCotacao coleta = LeColetaCotacao(ColetaVinculada);
    korv::db::StoredProc stored(m_conexao, QStringLiteral("STORED_COTACAO_HISTORICO"));
    korv::db::Params& p = stored.parameters();
    const auto define = [&p](const char* nome, const QVariant& valor) { p.byName(QLatin1String(nome)).value = valor; };
    const auto defineMoeda = [&p](const QString& nome, Currency valor) { p.byName(nome).value = QVariant::fromValue(valor); };
    define("@COD_COTACAO", Modo == QLatin1String("A") ? Numero : 0);
    define("@COD_CNPJ_CPF", CnpjPagador.trimmed());
    define("@DATA_HORA", QDateTime::currentDateTime());
    define("@USUARIO", UsuarioLogadoCurto);
    define("@COD_GRUPOEMPRESA", GrupoEmpresaLogado);
    define("@SIG_ORIGEM", SiglaOrigem);
    define("@SIG_DESTINO", SiglaDestino);
    define("@TIPO_TARIFA", TipoTarifa);
    define("@SIG_GRUPO_TARIFA", GrupoTabela);
    define("@MOD_GRUPO_TARIFA", ModeloTabela.trimmed().toInt());
    define("@SIG_GEN_TARIFA", GrupoGeneralidade);
    define("@MOD_GEN_TARIFA", ModeloGeneralidade.trimmed().toInt());
    define("@LOCALIZACAO", DestinoInterior ? QStringLiteral("I") : QStringLiteral("C"));
    defineMoeda(QStringLiteral("@PESO_REAL"), PesoReal);
    defineMoeda(QStringLiteral("@PESO_CUBADO"), PesoCubado);
    defineMoeda(QStringLiteral("@PESO_TAXADO"), PesoTaxado);
    define("@QTDE_VOL", Volumes);
    defineMoeda(QStringLiteral("@VL_DECLARADO"), ValorDeclarado);
    defineMoeda(QStringLiteral("@TOTAL_FRETE"), TotalFrete);
    for (int i = 0; i < QuantidadeComponentes; ++i) {
        const QString coluna = QStringLiteral("@") + QString::fromLatin1(Componentes()[i].colunaCotacao).toUpper();
        p.byName(coluna).value = Cobrancas[i].calcula ? QStringLiteral("S") : QStringLiteral("N");
        defineMoeda(QStringLiteral("@") + ColunaValor(i), Cobrancas[i].valor);
    }
    defineMoeda(QStringLiteral("@KM_RODADO_VL"), KmRodado);
    define("@ACAO_WEB", QStringLiteral("N"));
    define("@OBSERVACAO", Observacao.trimmed());
    define("@ACEITA", Aceita);
    define("@COD_GRUPOEMPRESA_COLETA", coleta.vazia ? QVariant() : QVariant(coleta.grupo));
    define("@NUMERO_COLETA", coleta.vazia ? QVariant() : QVariant(coleta.numero));
    define("@CIF_FOB", CifFob);
    define("@COD_CID_ORIGEM", CodCidadeOrigem);
    define("@COD_CID_DESTINO", CodCidadeDestino);
    define("@LOC_ORIGEM", OrigemInterior ? QStringLiteral("I") : QStringLiteral("C"));
    define("@TP_CONTEUDO", Conteudo);
    define("@TP_EMBALAGEM", TipoEmbalagem);
    define("@REM_COD_CNPJ_CPF", CnpjRemetente.trimmed());
    define("@DEST_COD_CNPJ_CPF", textoOuNulo(CnpjDestinatario));
    define("@CONTATO", Contato);
    define("@QUANT_PECAS", Pecas);
    defineMoeda(QStringLiteral("@ACRESCIMO_VALOR"), Acrescimo);
    define("@TP_VALOR_INFORMADO", ValorInformado);
    define("@CUBAGENS", QString::fromUtf8(QJsonDocument(cubagens).toJson(QJsonDocument::Compact)));
    try {
        stored.execute();
    } catch (const korv::db::DbError& erro) {
        return recusa(erro.userMessage(), MB_ICONERROR);
    }
    Numero = p.byName(QStringLiteral("@RETORNA_COD_COTACAO")).asInteger();
    Modo.clear();
    AbreHistorico(CnpjPagador);
    LocalizaNoHistorico(Numero);
    return true;
}

// --- Acceptance into a pick-up order ----------------------------------------------------------------

bool DetalhesColetaCotacao::vazios() const
{
    for (const QString* texto : {&dataHora, &contato, &nomeDestinatario, &observacao, &solicitante})
        if (!texto->trimmed().isEmpty())
            return false;
    return true;
}

namespace {

void defineColeta(TColeta& coleta, const char* campo, const QVariant& valor)
{
    coleta.Qry_Coleta->fieldByName(QLatin1String(campo)).setValue(valor);
}

const QString kFormatoDataHoraColeta = QStringLiteral("dd/MM/yyyy hh:mm");

// A number as the mail shows it: two decimals, no thousands separator.
QString numeroEmail(Currency valor)
{
    return valor.toText(2).remove(QLatin1Char('.'));
}

}  // namespace

void TCotacao::PreenchePartesColeta(TColeta& coleta) const
{
    defineColeta(coleta, "PAGADOR", CifFob);
    defineColeta(coleta, "COD_CNPJ_CPF_REMETENTE", textoOuNulo(CifFob == QLatin1String("C") ? CnpjPagador : CnpjRemetente));
    defineColeta(coleta, "COD_CNPJ_CPF_DESTINATARIO", textoOuNulo(CifFob == QLatin1String("F") ? CnpjPagador : CnpjDestinatario));
    defineColeta(coleta, "COD_CNPJ_CPF_TERCEIRO", CifFob == QLatin1String("T") ? textoOuNulo(CnpjPagador) : QVariant());
}

void TCotacao::PreencheCargaColeta(TColeta& coleta) const
{
    defineColeta(coleta, "CONTATO", textoOuNulo(Contato));
    defineColeta(coleta, "AVISTA", QStringLiteral("N"));
    defineColeta(coleta, "EMERGENCIA", Cobrancas[Emergencia].calcula ? QStringLiteral("S") : QStringLiteral("N"));
    defineColeta(coleta, "DEST_INFORMADO", QStringLiteral("S"));
    defineColeta(coleta, "OBSERVACAO_ND", QStringLiteral("Cotação nº %1").arg(Numero));
    defineColeta(coleta, "TIPO_TABELA", TipoTarifa);
    defineColeta(coleta, "OBSERVACAO", textoOuNulo(Observacao));
    defineColeta(coleta, "SIG_DEST_AEREA", textoOuNulo(SiglaDestino));
    defineColeta(coleta, "VOLUME_TOTAL", Volumes);
    defineColeta(coleta, "PESO_TOTAL", QVariant::fromValue(PesoReal));
    defineColeta(coleta, "PESO_CUBADO", QVariant::fromValue(PesoCubado));
    defineColeta(coleta, "VALOR", QVariant::fromValue(ValorDeclarado));
    defineColeta(coleta, "CONTEUDO", textoOuNulo(Conteudo));
    defineColeta(coleta, "EMBALAGEM", textoOuNulo(TipoEmbalagem));
}

void TCotacao::CopiaCubagemParaColeta(TColeta& coleta) const
{
    Dataset& linhas = *Qry_Cubagem;
    if (!linhas.isActive() || linhas.isEmpty())
        return;
    if (linhas.state() == korv::db::DatasetState::Insert || linhas.state() == korv::db::DatasetState::Edit)
        linhas.post();
    Dataset& destino = *coleta.Qry_Cubagem;
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        destino.append();
        for (const char* campo : {"SIG_CUBAGEM", "PESO_REAL", "COMPRIMENTO", "ALTURA", "LARGURA", "QTDE_VOLUME", "PADRAO_CUBAGEM",
                                  "TOT_PESO_CUBADO", "TOTAL_QTDE_CUB"})
            destino.fieldByName(QLatin1String(campo)).setValue(linhas.fieldByName(QLatin1String(campo)).value());
        destino.post();
    }
}

void TCotacao::AplicaDetalhesColeta(TColeta& coleta, const DetalhesColetaCotacao& detalhes)
{
    const QDateTime quando = QDateTime::fromString(detalhes.dataHora.trimmed(), kFormatoDataHoraColeta);
    defineColeta(coleta, "DATA_HORA_PARA_COLETA", quando.isValid() ? QVariant(quando) : QVariant());
    defineColeta(coleta, "CONTATO", textoOuNulo(detalhes.contato));
    const QString destinatario = coleta.Qry_Coleta->fieldByName(QStringLiteral("COD_CNPJ_CPF_DESTINATARIO")).asString().trimmed();
    if (destinatario == detalhes.cnpjDestinatario.trimmed())
        defineColeta(coleta, "NOME_DESTINATARIO", textoOuNulo(detalhes.nomeDestinatario));
    else
        coleta.SaidaDestinatario();
    defineColeta(coleta, "OBSERVACAO", textoOuNulo(detalhes.observacao));
    defineColeta(coleta, "SOLICITANTE", textoOuNulo(detalhes.solicitante));
    if (!detalhes.idModal.isNull() && coleta.Qry_Coleta->fieldByName(QStringLiteral("ID_MODAL")).isNull())
        defineColeta(coleta, "ID_MODAL", detalhes.idModal);
}

DetalhesColetaCotacao TCotacao::LeDetalhesColeta(int grupo, int numero) const
{
    Dataset coleta(m_conexao, QStringLiteral("select data_hora_para_coleta, contato, nome_destinatario, observacao, solicitante, "
                                             "id_modal, cod_cnpj_cpf_destinatario from dbo.coleta where numero_coleta = :col and cod_grupoempresa = :grp"));
    coleta.setParamValues({numero, grupo});
    coleta.open();
    DetalhesColetaCotacao detalhes;
    if (coleta.isEmpty())
        return detalhes;
    const QDateTime quando = coleta.field(0).asDateTime();
    detalhes.dataHora = quando.isValid() ? quando.toString(kFormatoDataHoraColeta) : QString();
    detalhes.contato = coleta.field(1).asString();
    detalhes.nomeDestinatario = coleta.field(2).asString();
    detalhes.observacao = coleta.field(3).asString();
    detalhes.solicitante = coleta.field(4).asString();
    detalhes.idModal = coleta.field(5).value();
    detalhes.cnpjDestinatario = coleta.field(6).asString().trimmed();
    return detalhes;
}

// --- Mail of the current history row ------------------------------------------------------------------

QString TCotacao::NomePagadorHistorico() const
{
    if (!HistoricoAberto() || Qry_Historico->isEmpty())
        return {};
    return m_conexao
        ->queryValue(QStringLiteral("select retnome from dbo.stored_fk_cliente_detalhes(:cnpj, null)"),
                     {Qry_Historico->fieldByName(QStringLiteral("COD_CNPJ_CPF")).asString().trimmed()})
        .toString();
}

QStringList TCotacao::CorpoEmailHistorico(const QString& nomePagador, bool textoPuro) const
{
    if (!HistoricoAberto() || Qry_Historico->isEmpty())
        return {};
    const Dataset& h = *Qry_Historico;
    const auto texto = [&h](const char* campo) { return h.fieldByName(QLatin1String(campo)).asString(); };
    const auto numero = [&h](const char* campo) { return numeroEmail(h.fieldByName(QLatin1String(campo)).asCurrency()); };
    const bool comContato = !h.fieldByName(QStringLiteral("CONTATO")).isNull() && !texto("CONTATO").isEmpty();
    const QString trecho = texto("SIG_ORIGEM") + QStringLiteral(" / ") + texto("SIG_DESTINO");
    QStringList linhas;
    if (textoPuro) {
        linhas << QString() << QString() << QString() << QStringLiteral("INFORMATIVO DE COTAÇÃO")
               << QStringLiteral("Cotação nº ") + texto("COD_COTACAO") << QStringLiteral("Pagador do Frete:") << nomePagador;
        if (comContato)
            linhas << QString() << QStringLiteral("Solicitante / Contato: ") + texto("CONTATO");
        linhas << QString() << QString() << QStringLiteral("TRECHO: ") + trecho << QString() << QString()
               << QStringLiteral("Volumes: ") + texto("QTDE_VOL") << QString()
               << QStringLiteral("Peso Real: ") + numero("PESO_REAL") + QStringLiteral(" Kg") << QString()
               << QStringLiteral("Peso Cubado: ") + numero("PESO_CUBADO") + QStringLiteral(" Kg") << QString()
               << QStringLiteral("Valor Declarado: R$ ") + numero("VL_DECLARADO") << QString()
               << QStringLiteral("Valor do Frete: R$ ") + numero("TOTAL_FRETE") << QString();
        return linhas;
    }
    // The message file writes the HTML part quoted-printable: every "=" below goes out as "=3D".
    linhas << QStringLiteral("<BODY bgColor=#ffffff>") << QStringLiteral("<DIV><FONT face=Arial size=2></FONT>&nbsp;</DIV>")
           << QStringLiteral("<DIV><FONT face=Arial><FONT size=4><STRONG><U><EM>")
           << QStringLiteral("<FONT color=#ff0000>INFORMATIVO DE COTAÇÃO</FONT></EM></U></STRONG><BR></FONT><BR><STRONG>")
           << QStringLiteral("<FONT color=#800000>Cotação nº ") + texto("COD_COTACAO") + QStringLiteral("</FONT></STRONG><BR><BR><STRONG>")
           << QStringLiteral("<FONT color=#000080>Pagador do Frete:</FONT></STRONG>")
           << QStringLiteral("<STRONG>") + nomePagador + QStringLiteral("</STRONG>");
    if (comContato)
        linhas << QStringLiteral("<br><STRONG>Solicitante / Contato:</STRONG> ") + texto("CONTATO");
    linhas << QStringLiteral("<BR><BR><STRONG><FONT color=#008000>TRECHO: ") + trecho + QStringLiteral("</FONT></STRONG>")
           << QStringLiteral("<BR><BR>") << QStringLiteral("<STRONG>Volumes:</STRONG> ") + texto("QTDE_VOL") + QStringLiteral("<BR><STRONG>")
           << QStringLiteral("Peso Real:</STRONG> ") + numero("PESO_REAL") + QStringLiteral(" Kg<BR><STRONG>")
           << QStringLiteral("Peso Cubado:</STRONG> ") + numero("PESO_CUBADO") + QStringLiteral(" Kg<BR>")
           << QStringLiteral("<STRONG>Valor Declarado:</STRONG> R$ ") + numero("VL_DECLARADO") + QStringLiteral("<BR>")
           << QStringLiteral("<STRONG>Valor do Frete:</STRONG> R$ ") + numero("TOTAL_FRETE") + QStringLiteral("<BR></FONT></DIV>")
           << QStringLiteral("</BODY>");
    return linhas;
}

QString TCotacao::AssuntoEmailHistorico(const QString& nomeCliente) const
{
    if (!HistoricoAberto() || Qry_Historico->isEmpty())
        return {};
    return QStringLiteral("Cotação de Frete para ") + nomeCliente + QStringLiteral(" Trecho ") +
           Qry_Historico->fieldByName(QStringLiteral("SIG_ORIGEM")).asString() + QStringLiteral(" / ") +
           Qry_Historico->fieldByName(QStringLiteral("SIG_DESTINO")).asString();
}
