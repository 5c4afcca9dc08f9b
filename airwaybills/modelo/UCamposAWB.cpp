// The rules of the waybill's fields as they are left or chosen: the airline with the length of
// the number, the consignee filled from its tax id or emptied by the payer choice, the question
// of who collects the cargo and the tariff kind with the specific tariff and the priority.

#include "FuncaoGlobal/UValidaDocumento.h"
#include "airwaybills/modelo/UAWB.h"

using korv::db::Dataset;
using korv::db::Variant;

namespace {

const char* const kCamposDestinatario[] = {"CODIGO_CNPJ_CPF", "NOME_CLIENTE", "INSC_EST", "ENDERECO", "FONE",
                                           "BAIRRO",          "CEP",          "COD_CIDADE", "FAX"};

}  // namespace

bool TAWB::ValidaTransportadora()
{
    if (!EmEdicao() || Campo("SIG_TRANSPORTADORA").isEmpty())
        return true;
    Dataset cia(m_conexao, QStringLiteral("select f.*, dbo.awb_confere_digitos(:s, :tp, :n, :acao) as recusa "
                                          "from dbo.stored_fk_transportadora(:s2) f"));
    const QString sigla = Campo("SIG_TRANSPORTADORA");
    cia.setParamValues({sigla, Campo("TP_AWB"), Campo("AWB"), Acao, sigla});
    cia.open();
    if (cia.fieldByName(QStringLiteral("RETORNA")).asString() != QLatin1String("SIM")) {
        TipoTransportadora.clear();
        mensagem(QStringLiteral("Transportadora não Existe."), IconeAWBInformacao);
        defineCampo("SIG_TRANSPORTADORA", Variant());
        CiaAceitaPrioritaria = false;
        TarifaClick();
        return false;
    }
    TipoTransportadora = cia.fieldByName(QStringLiteral("TIPO_TRANSP")).asString();
    CiaAceitaPrioritaria = cia.fieldByName(QStringLiteral("CARGA_PRIORITARIA")).asBoolean();
    const QString recusa = cia.fieldByName(QStringLiteral("RECUSA")).asString();
    if (!recusa.isEmpty()) {
        mensagem(recusa, IconeAWBInformacao);
        return false;
    }
    TarifaClick();
    return true;
}

void TAWB::LimpaDestinatario()
{
    for (const char* campo : kCamposDestinatario)
        defineCampo(campo, Variant());
    EstadoDestinatario.clear();
    CidadeDestinatario.clear();
}

bool TAWB::CarregaDestinatario(const QString& documento)
{
    const QString cnpj = documento.trimmed();
    if (cnpj.isEmpty())
        return true;
    if (!ValidaCNPJCPFColeta(cnpj)) {
        mensagem(QStringLiteral("Documento Inválido !!!."), IconeAWBInformacao);
        if (EmEdicao())
            defineCampo("CODIGO_CNPJ_CPF", Variant());
        return false;
    }
    if (!EmEdicao())
        return true;
    LimpaDestinatario();
    Dataset cliente(m_conexao, QStringLiteral("select f.*, c.cod_cidade from dbo.stored_fk_cliente_comp(:c) f "
                                              "left join dbo.cliente c on c.codigo_cnpj_cpf = :c2"));
    cliente.setParamValues({cnpj, cnpj});
    cliente.open();
    if (cliente.fieldByName(QStringLiteral("RETORNA")).asString() == QLatin1String("SIM")) {
        auto texto = [&cliente](const char* coluna) { return cliente.fieldByName(QLatin1String(coluna)).asString().trimmed(); };
        QStringList endereco;
        for (const char* parte : {"RETENDLOG", "RETENDERECO", "RETENDNR", "RETENDCOMPL"})
            if (!texto(parte).isEmpty())
                endereco << texto(parte);
        defineCampo("CODIGO_CNPJ_CPF", cnpj);
        defineCampo("NOME_CLIENTE", texto("RETNOME"));
        defineCampo("INSC_EST", texto("RETINSC_ESTADUAL"));
        defineCampo("ENDERECO", endereco.join(QLatin1Char(' ')).left(100));
        defineCampo("FONE", texto("RETTELEFONE1"));
        defineCampo("BAIRRO", texto("RETBAIRRO"));
        defineCampo("CEP", texto("RETCEP"));
        defineCampo("FAX", texto("RETTELEFONE2"));
        defineCampo("COD_CIDADE", cliente.fieldByName(QStringLiteral("COD_CIDADE")).value());
        EstadoDestinatario = texto("RETESTADO");
        CidadeDestinatario = texto("RETCIDADE");
    }
    emit mudou();
    return true;
}

bool TAWB::DestinatarioHabilitado() const
{
    return EmEdicao() && Campo("FRAP") != QLatin1String("N");
}

void TAWB::FRAPClick()
{
    if (!EmEdicao())
        return;
    const QString pagador = Campo("FRAP");
    if (pagador == QLatin1String("N")) {
        LimpaDestinatario();
        defineCampo("TIPO_FJ", Variant());
    } else if (pagador == QLatin1String("O")) {
        PerguntaClienteRetira();
    }
    MarcaNaoCalculado();
    emit mudou();
}

// The consignee who collects the cargo makes it a delivery at the destination airport; the
// answer is kept in CLIENTE_RETIRA.
void TAWB::PerguntaClienteRetira()
{
    const bool retira = pergunta(QStringLiteral("Cliente Retira?"));
    TipoEmbarque = retira ? QStringLiteral("E") : QStringLiteral("C");
    if (EmEdicao()) {
        defineCampo("IMPRIMIR", TipoEmbarque);
        defineCampo("CLIENTE_RETIRA", retira ? QStringLiteral("S") : QStringLiteral("N"));
    }
}

bool TAWB::TarifaEspecificaPermitida() const
{
    const QString tipo = Campo("TIPO_TARIFA");
    return EmEdicao() && (tipo == QLatin1String("E") || tipo == QLatin1String("S"));
}

bool TAWB::CargaPrioritariaPermitida() const
{
    return EmEdicao() && CiaAceitaPrioritaria && Campo("TIPO_TARIFA") == QLatin1String("X") &&
           TextoTarifaExpressa == QLatin1String("Expressa");
}

void TAWB::TarifaClick()
{
    if (!EmEdicao())
        return;
    if (!TarifaEspecificaPermitida())
        defineCampo("COD_TARIFAESPECIFICA", Variant());
    if (!CargaPrioritariaPermitida())
        defineCampo("CARGA_PRIORITARIA", false);
    MarcaNaoCalculado();
    emit mudou();
}
