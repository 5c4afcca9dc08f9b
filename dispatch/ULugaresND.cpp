#include "dispatch/ULugaresND.h"

#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "dispatch/UCamposND.h"
#include "dispatch/ULocaisND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UPagadorND.h"
#include "platform/db/DbError.h"

using korv::db::Dataset;
using korv::db::Variant;

namespace {

const char* const kCidadeNaoExiste = "Descrição da Cidade não Existe, com esse Estado.";

// What a city exit works on: the text and state typed, and the field the answer goes to.
struct AlvoLugarND {
    QString cidade;
    QString uf;
    QString campo;
    bool gravaCodigo = false;  // the place's city code, else the party's registered city name
};

AlvoLugarND alvoDoLado(TLugaresND& lugares, const Dataset& nd, LadoND lado, AlvoCidadeND alvo)
{
    const bool origem = lado == LadoND::Origem;
    if (alvo == AlvoCidadeND::Local)
        return {origem ? lugares.CidadeColeta : lugares.CidadeEntrega, origem ? lugares.UFColeta : lugares.UFEntrega,
                origem ? QStringLiteral("LOCAL_COLETA_COD_CIDADE") : QStringLiteral("LOCAL_ENTREGA_COD_CIDADE"), true};
    return {TextoCampoND(nd, origem ? "REM_CIDADE" : "DEST_CIDADE"), TextoCampoND(nd, origem ? "REM_ESTADO" : "DEST_ESTADO"),
            origem ? QStringLiteral("REM_CIDADE") : QStringLiteral("DEST_CIDADE"), false};
}

void escreveTextoLugar(Dataset& nd, const QString& campo, const QString& valor)
{
    korv::db::Field& field = nd.fieldByName(campo);
    if (valor.isEmpty())
        field.clear();
    else
        field.setAsString(field.size() > 0 ? valor.left(field.size()) : valor);
}

QString pagadorDoLugar(TNotaDespacho& documento, bool fobDirigido)
{
    return DadoPagadorND(documento.Contexto(), *documento.Qry_NotaDespacho, QStringLiteral("C"), fobDirigido).trimmed();
}

// The states whose payers on the by-state list pay the SUFRAMA charge.
const QStringList& estadosSuframa()
{
    static const QStringList estados{QStringLiteral("AM"), QStringLiteral("RR"), QStringLiteral("AP"),
                                     QStringLiteral("RO"), QStringLiteral("AC")};
    return estados;
}

}  // namespace

TLugaresND::TLugaresND(TNotaDespacho& documento) : QObject(&documento), m_documento(documento)
{
    setObjectName(QStringLiteral("LugaresND"));
}

TLugaresND& LugaresND(TNotaDespacho& documento)
{
    if (auto* lugares = documento.findChild<TLugaresND*>(QString(), Qt::FindDirectChildrenOnly))
        return *lugares;
    return *new TLugaresND(documento);
}

void InstalaLugaresND(TNotaDespacho& documento)
{
    LugaresND(documento);
    PagadorND(documento);
    documento.SaidasCidadesND = [](TNotaDespacho& nota) {
        TLugaresND& lugares = LugaresND(nota);
        lugares.SaidaCidadeOrigem();
        // The origin's exit runs the destination's whenever the note has a destination city.
        if (lugares.CidadeEntrega.trimmed().isEmpty() &&
            TextoCampoND(*nota.Qry_NotaDespacho, "DEST_CIDADE").trimmed().isEmpty())
            lugares.SaidaCidadeDestino();
    };
}

CidadeRegistradaND TLugaresND::ConsultaCidade(const QString& cidade, const QString& uf, const QString& pagador) const
{
    Dataset resposta(&m_documento.Conexao(),
                     QStringLiteral("select retorna, retdescricao, retestado, retcodigo, retlocalizacao "
                                    "from dbo.stored_fk_cidade('IA', :cidade, :uf, 0, :pagador)"));
    resposta.setParamValues({cidade.trimmed(), uf.trimmed(), pagador});
    resposta.open();
    if (resposta.isEmpty() || TextoCampoND(resposta, "retorna") == QStringLiteral("NÃO"))
        return {};
    return {true, TextoCampoND(resposta, "retdescricao"), TextoCampoND(resposta, "retestado"),
            int(InteiroCampoND(resposta, "retcodigo")), TextoCampoND(resposta, "retlocalizacao")};
}

bool TLugaresND::RaizSuframaPorEstado(const QString& cnpj) const
{
    return m_documento.Conexao()
        .queryValue(QStringLiteral("select dbo.raiz_suframa_por_estado(:cnpj)"), {cnpj.trimmed()})
        .toBool();
}

bool TLugaresND::SuframaAplica(const QString& cidadeDestino) const
{
    const Dataset& nd = *m_documento.Qry_NotaDespacho;
    if (RaizSuframaPorEstado(pagadorDoLugar(m_documento, false)))
        return estadosSuframa().contains(TextoCampoND(nd, "REM_ESTADO").trimmed().toUpper()) ||
               estadosSuframa().contains(TextoCampoND(nd, "DEST_ESTADO").trimmed().toUpper());
    const QString manaus = QStringLiteral("MANAUS");
    const QString destino = cidadeDestino.trimmed().toUpper();
    const QString origem = TextoCampoND(nd, "REM_CIDADE").trimmed().toUpper();
    return (destino == manaus || origem == manaus) && destino != origem;
}

// The part both exits share: the city checked for the payer, its answer, the locality and the
// redispatch. The origin stops the calling action on an unknown city; the destination goes on.
void TLugaresND::resolveCidade(LadoND lado, AlvoCidadeND alvo)
{
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    const AlvoLugarND lugar = alvoDoLado(*this, nd, lado, alvo);
    const bool origem = lado == LadoND::Origem;
    if (lugar.cidade.trimmed().isEmpty()) {
        nd.fieldByName(lugar.campo).clear();
        return;
    }
    const CidadeRegistradaND cidade = ConsultaCidade(lugar.cidade, lugar.uf, pagadorDoLugar(m_documento, true));
    if (!cidade.existe) {
        if (origem)
            MensagemSistema(nullptr, QString::fromUtf8(kCidadeNaoExiste), MB_ICONWARNING);
        nd.fieldByName(lugar.campo).clear();
        emit focoCidade(lado, alvo);
        if (origem)
            throw korv::db::Abort();
    } else {
        if (lugar.gravaCodigo)
            nd.fieldByName(lugar.campo).setAsInteger(cidade.codigo);
        else
            nd.fieldByName(lugar.campo).setAsString(cidade.descricao);
        nd.fieldByName(origem ? QStringLiteral("REM_LOCALIZACAO") : QStringLiteral("DEST_LOCALIZACAO"))
            .setAsString(cidade.localizacao == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("I"));
    }
    const QString redespacho = VerificaRedespachoOrigemND(m_documento.Contexto(), m_documento.Conexao(), nd);
    nd.fieldByName(QStringLiteral("REDESPACHO_CALC"))
        .setAsString(redespacho == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N"));
    if (!origem)
        nd.fieldByName(QStringLiteral("SUFRAMA_CALC"))
            .setAsString(SuframaAplica(lugar.cidade) ? QStringLiteral("S") : QStringLiteral("N"));
}

void TLugaresND::SaidaCidadeOrigem(AlvoCidadeND alvo)
{
    if (!m_documento.EmEdicao())
        return;
    resolveCidade(LadoND::Origem, alvo);
    // A pick-up place replaces the sender's city as the origin.
    if (alvo == AlvoCidadeND::Parte && !CidadeColeta.trimmed().isEmpty()) {
        SaidaCidadeOrigem(AlvoCidadeND::Local);
        return;
    }
    const Dataset& nd = *m_documento.Qry_NotaDespacho;
    const AlvoLugarND lugar = alvoDoLado(*this, nd, LadoND::Origem, alvo);
    if (!CidadeEntrega.trimmed().isEmpty()) {
        DefineSiglaAereaND(lugar.cidade, lugar.uf, CidadeEntrega, UFEntrega, LadoND::Origem);
        SaidaCidadeDestino(AlvoCidadeND::Local);
        return;
    }
    const QString cidadeDestino = TextoCampoND(nd, "DEST_CIDADE");
    DefineSiglaAereaND(lugar.cidade, lugar.uf, cidadeDestino, TextoCampoND(nd, "DEST_ESTADO"), LadoND::Origem);
    if (!cidadeDestino.trimmed().isEmpty())
        SaidaCidadeDestino(AlvoCidadeND::Parte);
}

void TLugaresND::SaidaCidadeDestino(AlvoCidadeND alvo)
{
    if (!m_documento.EmEdicao())
        return;
    const Dataset& nd = *m_documento.Qry_NotaDespacho;
    // The text typed counts for the airport code even when the register does not know it.
    const AlvoLugarND lugar = alvoDoLado(*this, nd, LadoND::Destino, alvo);
    resolveCidade(LadoND::Destino, alvo);
    if (alvo == AlvoCidadeND::Parte && !CidadeEntrega.trimmed().isEmpty()) {
        SaidaCidadeDestino(AlvoCidadeND::Local);
        return;
    }
    if (!CidadeColeta.trimmed().isEmpty())
        DefineSiglaAereaND(CidadeColeta, UFColeta, lugar.cidade, lugar.uf, LadoND::Destino);
    else
        DefineSiglaAereaND(TextoCampoND(nd, "REM_CIDADE"), TextoCampoND(nd, "REM_ESTADO"), lugar.cidade, lugar.uf,
                           LadoND::Destino);
}

void TLugaresND::DefineSiglaAereaND(const QString& cidadeOrigem, const QString& ufOrigem, const QString& cidadeDestino,
                                    const QString& ufDestino, LadoND lado)
{
    const bool destino = lado == LadoND::Destino;
    Dataset resposta(&m_documento.Conexao(),
                     QStringLiteral("select s.sigaerea, s.sigaereaaux from dbo.stored_define_siglaaerea("
                                    "dbo.getcidade(:cid, :uf), dbo.getcidade(:cidaux, :ufaux), :cnpj, :lado) s"));
    resposta.setParamValues({cidadeOrigem, ufOrigem, cidadeDestino, ufDestino, pagadorDoLugar(m_documento, true), destino});
    resposta.open();
    const QString principal = TextoCampoND(resposta, "sigaerea").trimmed();
    const QString auxiliar = TextoCampoND(resposta, "sigaereaaux").trimmed();
    QStringList& lista = Siglas(lado);
    lista.clear();
    lista << principal;
    if (!auxiliar.isEmpty() && !lista.contains(auxiliar))
        lista << auxiliar;
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    escreveTextoLugar(nd, destino ? QStringLiteral("DEST_SIGLAAEREA") : QStringLiteral("REM_SIGLAAEREA"), principal);
    emit siglasMudaram(lado);
    DefineLocalizacaoND(m_documento.Contexto(), m_documento.Conexao(), nd, destino);
}

bool TLugaresND::ConfereSiglaAerea(LadoND lado, const QString& texto)
{
    const QString sigla = texto.trimmed().toUpper();
    if (!m_documento.EmEdicao() || sigla.size() <= 2)
        return true;
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    const QString campo = lado == LadoND::Destino ? QStringLiteral("DEST_SIGLAAEREA") : QStringLiteral("REM_SIGLAAEREA");
    QStringList lista = Siglas(lado);
    lista.removeAll(QString());
    if (lista.isEmpty()) {
        const bool existe = m_documento.Conexao()
                                .queryValue(QStringLiteral("select retorna from dbo.stored_fk_siglaaerea(:sigla)"), {sigla})
                                .toString() != QStringLiteral("NÃO");
        if (!existe)
            MensagemSistema(nullptr, QStringLiteral("Sigla Aérea não Existe."), MB_ICONWARNING);
        escreveTextoLugar(nd, campo, existe ? sigla : QString());
        if (!existe)
            emit focoSiglaAerea(lado);
        return existe;
    }
    if (lista.contains(sigla)) {
        escreveTextoLugar(nd, campo, sigla);
        return true;
    }
    MensagemSistema(nullptr, QStringLiteral("Sigla Aérea não Pertence à Cidade!"), MB_ICONINFORMATION);
    nd.fieldByName(campo).clear();
    emit focoSiglaAerea(lado);
    return false;
}

void TLugaresND::EstadoAlterado(LadoND lado)
{
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    const bool origem = lado == LadoND::Origem;
    const QString uf = TextoCampoND(nd, origem ? "REM_ESTADO" : "DEST_ESTADO").trimmed();
    emit cidadeHabilitada(lado, !uf.isEmpty());
    if (!m_documento.EmEdicao())
        return;
    if (uf.isEmpty()) {
        nd.fieldByName(origem ? QStringLiteral("REM_CIDADE") : QStringLiteral("DEST_CIDADE")).clear();
        return;
    }
    if (uf.size() != 2)
        return;
    if (origem)
        SaidaCidadeOrigem(AlvoCidadeND::Parte);
    else
        SaidaCidadeDestino(AlvoCidadeND::Parte);
}

void TLugaresND::EstadoEscolhido(LadoND lado, const QString& uf)
{
    if (uf.trimmed().isEmpty() || !m_documento.EmEdicao())
        return;
    m_documento.Qry_NotaDespacho->fieldByName(lado == LadoND::Origem ? QStringLiteral("REM_ESTADO")
                                                                     : QStringLiteral("DEST_ESTADO"))
        .setAsString(uf.trimmed().toUpper());
    EstadoAlterado(lado);
}

void TLugaresND::CidadeEscolhida(LadoND lado, const QString& cidade, const QString& uf)
{
    if (!m_documento.EmEdicao())
        return;
    const bool origem = lado == LadoND::Origem;
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    if (!cidade.trimmed().isEmpty()) {
        nd.fieldByName(origem ? QStringLiteral("REM_CIDADE") : QStringLiteral("DEST_CIDADE")).setAsString(cidade);
        nd.fieldByName(origem ? QStringLiteral("REM_ESTADO") : QStringLiteral("DEST_ESTADO")).setAsString(uf);
    }
    if (origem)
        SaidaCidadeOrigem(AlvoCidadeND::Parte);
    else
        SaidaCidadeDestino(AlvoCidadeND::Parte);
}

void TLugaresND::ConsultaCEP(LadoND lado, const QString& cep)
{
    if (!m_documento.EmEdicao() || cep.trimmed().isEmpty())
        return;
    EnderecoCEP endereco;
    if (!BuscaCEP(cep.trimmed(), endereco)) {
        MensagemSistema(nullptr, QStringLiteral("CEP não localizado."), MB_ICONINFORMATION);
        return;
    }
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    const QString prefixo = lado == LadoND::Origem ? QStringLiteral("REM_") : QStringLiteral("DEST_");
    escreveTextoLugar(nd, prefixo + QStringLiteral("ENDERECO_LOG"), endereco.logAbrev);
    escreveTextoLugar(nd, prefixo + QStringLiteral("ENDERECO"), endereco.endereco);
    escreveTextoLugar(nd, prefixo + QStringLiteral("BAIRRO"), endereco.bairro);
    escreveTextoLugar(nd, prefixo + QStringLiteral("CIDADE"), endereco.cidade);
    escreveTextoLugar(nd, prefixo + QStringLiteral("ESTADO"), endereco.uf);
    if (lado == LadoND::Origem)
        SaidaCidadeOrigem(AlvoCidadeND::Parte);
    else
        SaidaCidadeDestino(AlvoCidadeND::Parte);
}

void TLugaresND::LocalizacaoDestinoEscolhida(const QString& letra)
{
    if (letra == QLatin1String("I"))
        m_documento.PerguntaRedespachoSedex = QStringLiteral("S");
}
