// The rules of the waybill's fields as they are left or chosen: the airline with the length of
// the number, the consignee filled from its tax id or emptied by the payer choice, the question
// of who collects the cargo and the tariff kind with the specific tariff and the priority.

#include "FuncaoGlobal/UValidaDocumento.h"
#include "airwaybills/modelo/UAWB.h"
#include "platform/db/DbError.h"

using korv::db::Dataset;
using korv::db::Field;
using korv::db::Variant;

namespace {

// A blank text becomes a null Variant. CarregaAgenteDestino uses it so that a column the agent has
// not filled is stored as null rather than as an empty string.
Variant nuloSeVazioTexto(const QString& texto)
{
    return texto.isEmpty() ? Variant() : Variant(texto);
}

// The fields LimpaDestinatario empties. TIPO_FJ is not among them, which is why FRAPClick clears
// it separately. A consignee field added to the waybill has to be added here too, or the data of
// the previous consignee stays in it.
const char* const kCamposDestinatario[] = {"CODIGO_CNPJ_CPF", "NOME_CLIENTE", "INSC_EST", "ENDERECO", "FONE",
                                           "BAIRRO",          "CEP",          "COD_CIDADE", "FAX"};

}  // namespace

// One query answers two questions: RETORNA tells whether the airline exists and RECUSA carries the
// refusal of the number, empty when it is accepted. Outside an edit, or with no airline typed,
// there is nothing to check and the result is true. On false, CampoRecusado names the field at
// fault.
bool TAWB::ValidaTransportadora()
{
    // Cleared before the early return, so a refusal left by an earlier check does not outlive this
    // one.
    CampoRecusado.clear();
    if (!EmEdicao() || Campo("SIG_TRANSPORTADORA").isEmpty())
        return true;
    Dataset cia(m_conexao, QStringLiteral("select f.*, dbo.awb_confere_digitos(:s, :tp, :n, :acao) as recusa "
                                          "from dbo.stored_fk_transportadora(:s2) f"));
    const QString sigla = Campo("SIG_TRANSPORTADORA");
    // The values go by position, so the airline is given twice: for :s in the digit check and for
    // :s2 in the table function.
    cia.setParamValues({sigla, Campo("TP_AWB"), Campo("AWB"), Acao, sigla});
    cia.open();
    if (cia.fieldByName(QStringLiteral("RETORNA")).asString() != QLatin1String("SIM")) {
        TipoTransportadora.clear();
        mensagem(QStringLiteral("Transportadora não Existe."), IconeAWBInformacao);
        defineCampo("SIG_TRANSPORTADORA", Variant());
        // Must be lowered before TarifaClick, which reads it through CargaPrioritariaPermitida and
        // then takes CARGA_PRIORITARIA off the waybill.
        CiaAceitaPrioritaria = false;
        CampoRecusado = QStringLiteral("SIG_TRANSPORTADORA");
        TarifaClick();
        return false;
    }
    TipoTransportadora = cia.fieldByName(QStringLiteral("TIPO_TRANSP")).asString();
    CiaAceitaPrioritaria = cia.fieldByName(QStringLiteral("CARGA_PRIORITARIA")).asBoolean();
    const QString recusa = cia.fieldByName(QStringLiteral("RECUSA")).asString();
    // Only the number is refused here: the airline stays on the waybill, with its type and
    // priority flag already taken over.
    if (!recusa.isEmpty()) {
        mensagem(recusa, IconeAWBInformacao);
        CampoRecusado = QStringLiteral("AWB");
        return false;
    }
    TarifaClick();
    return true;
}

// Empties the consignee's fields together with the state and city, which are members and not
// columns of the waybill. It does not test for an edit itself; its callers here do so first.
void TAWB::LimpaDestinatario()
{
    for (const char* campo : kCamposDestinatario)
        defineCampo(campo, Variant());
    EstadoDestinatario.clear();
    CidadeDestinatario.clear();
}

// Fills the consignee from the client register. A blank document returns true and changes nothing;
// an invalid one returns false and, in an edit, is wiped from its field. Outside an edit only the
// validity is checked. A valid document with no client also returns true, but leaves the consignee
// empty, the document included.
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
    // Done before the lookup, so that nothing of the previous consignee remains mixed with the new
    // one or survives when no client is found.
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
        // Blank parts were skipped, so they leave no double spaces: "RUA", "DAS FLORES", "10" and
        // a blank complement give "RUA DAS FLORES 10". The result is cut to 100 characters.
        defineCampo("ENDERECO", endereco.join(QLatin1Char(' ')).left(100));
        defineCampo("FONE", texto("RETTELEFONE1"));
        defineCampo("BAIRRO", texto("RETBAIRRO"));
        defineCampo("CEP", texto("RETCEP"));
        defineCampo("FAX", texto("RETTELEFONE2"));
        // Passed on as the raw value and not as text: the left join gives null when dbo.cliente
        // has no such row, and the field then stays null.
        defineCampo("COD_CIDADE", cliente.fieldByName(QStringLiteral("COD_CIDADE")).value());
        EstadoDestinatario = texto("RETESTADO");
        CidadeDestinatario = texto("RETCIDADE");
    }
    emit mudou();
    return true;
}

// Closed for payer "N", the choice on which FRAPClick empties the consignee. A payer not yet
// chosen leaves it open.
bool TAWB::DestinatarioHabilitado() const
{
    return EmEdicao() && Campo("FRAP") != QLatin1String("N");
}

// Payer "N" empties the consignee, "O" asks who collects the cargo, and other values touch
// neither. Whatever the choice, the waybill is marked as not calculated.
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
    // The answer decides the shipment type as well: yes gives "E" and no gives "C". Outside an
    // edit only this member changes, and the row is left alone.
    TipoEmbarque = retira ? QStringLiteral("E") : QStringLiteral("C");
    if (EmEdicao()) {
        defineCampo("IMPRIMIR", TipoEmbarque);
        defineCampo("CLIENTE_RETIRA", retira ? QStringLiteral("S") : QStringLiteral("N"));
    }
}

// Only the tariff kinds "E" and "S" carry a specific tariff; for the others TarifaClick clears its
// code.
bool TAWB::TarifaEspecificaPermitida() const
{
    const QString tipo = Campo("TIPO_TARIFA");
    return EmEdicao() && (tipo == QLatin1String("E") || tipo == QLatin1String("S"));
}

// Four conditions must hold together: an edit, an airline that accepts priority cargo (as
// ValidaTransportadora last read it), tariff kind "X" and the express text being exactly
// "Expressa". If one fails, TarifaClick sets CARGA_PRIORITARIA to false.
bool TAWB::CargaPrioritariaPermitida() const
{
    return EmEdicao() && CiaAceitaPrioritaria && Campo("TIPO_TARIFA") == QLatin1String("X") &&
           TextoTarifaExpressa == QLatin1String("Expressa");
}

// Drops what the present tariff kind and airline no longer permit. Going from kind "E" to "X", for
// example, clears COD_TARIFAESPECIFICA. ValidaTransportadora calls it too, because the airline's
// acceptance of priority cargo is one of the conditions.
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

// Works on the stored row through a procedure, so it needs an open waybill that is not being
// edited. A blank text is valid and passes a null date.
bool TAWB::AplicaDataComissao(const QString& texto)
{
    if (!Aberto() || EmEdicao())
        return false;
    Variant data;
    if (!texto.trimmed().isEmpty()) {
        QDateTime lida;
        // Tried from the longest format to the shortest, and the first that reads the whole text
        // wins. A day typed without a time fails the first two and is taken by the third as
        // midnight.
        for (const char* formato : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "dd/MM/yyyy"})
            if (!lida.isValid())
                lida = QDateTime::fromString(texto.trimmed(), QLatin1String(formato));
        if (!lida.isValid()) {
            mensagem(QStringLiteral("Data para comissão inválida!"), IconeAWBErro);
            return false;
        }
        data = lida;
    }
    const QString transportadora = Campo("SIG_TRANSPORTADORA");
    const QString awb = Campo("AWB");
    const QString recusa =
        m_conexao
            ->queryValue(QStringLiteral("select ret_msg from dbo.stored_atualiza_awb_periodo_comissao(:t, :a, :d)"),
                         {transportadora, awb, data})
            .toString();
    if (!recusa.isEmpty()) {
        mensagem(recusa, IconeAWBAviso);
        return false;
    }
    // The procedure wrote to the table behind the data set, so the row is read again to show it.
    // The guard at the top keeps this from discarding an edit.
    Qry_Awb->close();
    Qry_Awb->open();
    emit mudou();
    return true;
}

// The order list closed and, on a stored waybill, given its key; false when there is none to show.
bool TAWB::preparaPedidos()
{
    qryAwbPedido->close();
    if (!Gravado())
        return false;
    // The airline comes before the number here; preparaSacos gives the same two values in the
    // reverse order.
    qryAwbPedido->setParamValues({Campo("SIG_TRANSPORTADORA"), Campo("AWB")});
    return true;
}

void TAWB::CarregaPedidos()
{
    if (preparaPedidos())
        qryAwbPedido->open();
}

// Hands the change of an order, with its action code, to a procedure that answers with a refusal
// or an empty text. It needs a waybill that is open and not in edit, since it acts on stored data.
// The procedure takes the prefix before the order number, the reverse of the arguments here.
bool TAWB::GravaPedidoAWB(const QString& acao, const QString& grupo, const QString& pedido, const QString& prefixo)
{
    if (!Aberto() || EmEdicao())
        return false;
    const QString recusa =
        m_conexao
            ->queryValue(QStringLiteral("select ret_msg from dbo.stored_iae_awb_pedido(:tipo, :t, :a, :g, :p, :n)"),
                         {acao, Campo("SIG_TRANSPORTADORA"), Campo("AWB"), grupo.trimmed(), prefixo.trimmed(),
                          pedido.trimmed()})
            .toString();
    // Read again before the answer is looked at, so the list shows what is stored after a refusal
    // too.
    CarregaPedidos();
    if (!recusa.isEmpty()) {
        mensagem(recusa, IconeAWBAviso);
        return false;
    }
    return true;
}

// The shipment type against the route: a local shipment is a pick-up or a delivery; between two
// airports it goes to the destination's agent, who then is the consignee.
bool TAWB::ConfereTipoEmbarque()
{
    if (!EmEdicao())
        return true;
    const QString origem = Campo("SIG_ORIGEM");
    const QString destino = Campo("SIG_DESTINO");
    const bool representante = TipoEmbarque == QLatin1String("S");
    if (!origem.isEmpty() && !destino.isEmpty()) {
        // With the same airport at both ends, "S" and "A" do not fit. The type is emptied rather
        // than guessed, since both "C" and "E" would be valid and the user has to choose.
        if (origem == destino && (representante || TipoEmbarque == QLatin1String("A"))) {
            TipoEmbarque.clear();
            defineCampo("IMPRIMIR", Variant());
            mensagem(QStringLiteral("O tipo de embarque deve ser coleta ou entrega!"), IconeAWBInformacao);
            emit mudou();
            return false;
        }
        // Between two airports there is a single replacement for "C" or "E", so the type is
        // corrected to "S" and the agent loaded at once. The result is still false, to tell the
        // caller that the choice was changed.
        if (origem != destino && (TipoEmbarque == QLatin1String("C") || TipoEmbarque == QLatin1String("E"))) {
            TipoEmbarque = QStringLiteral("S");
            defineCampo("IMPRIMIR", TipoEmbarque);
            mensagem(QStringLiteral("O tipo de embarque deve ser representante KVL!"), IconeAWBInformacao);
            CarregaAgenteDestino();
            emit mudou();
            return false;
        }
    }
    // Reached when the type stands. "S" with a destination loads the agent; "S" without one leaves
    // the consignee as it is; any other type, an empty one included, empties the consignee.
    if (representante && !destino.isEmpty())
        CarregaAgenteDestino();
    else if (!representante)
        LimpaDestinatario();
    emit mudou();
    return true;
}

// The destination's agent as the consignee; nothing changes without an agent.
void TAWB::CarregaAgenteDestino()
{
    Dataset agente(m_conexao, QStringLiteral("select g.cgc, g.insc_est, g.nome, g.endereco_log, g.endereco, g.endereco_nr, "
                                             "g.endereco_compl, g.bairro, g.cep, g.cod_cidade, g.fone_com, g.fax, "
                                             "c.sig_estado, c.descricao from dbo.agente g "
                                             "left join dbo.cidade c on c.codigo = g.cod_cidade where g.sigla = :s"));
    agente.setParamValues({Campo("SIG_DESTINO")});
    agente.open();
    // Returns before the first field is written, so the consignee already on the waybill is kept.
    if (agente.isEmpty())
        return;
    auto texto = [&agente](const char* coluna) { return agente.fieldByName(QLatin1String(coluna)).asString().trimmed(); };
    QStringList endereco;
    for (const char* parte : {"ENDERECO_LOG", "ENDERECO", "ENDERECO_NR", "ENDERECO_COMPL"})
        if (!texto(parte).isEmpty())
            endereco << texto(parte);
    // Cut to 14 characters, the length of a CNPJ without punctuation.
    defineCampo("CODIGO_CNPJ_CPF", nuloSeVazioTexto(texto("CGC").left(14)));
    defineCampo("INSC_EST", nuloSeVazioTexto(texto("INSC_EST")));
    defineCampo("NOME_CLIENTE", nuloSeVazioTexto(texto("NOME")));
    defineCampo("ENDERECO", nuloSeVazioTexto(endereco.join(QLatin1Char(' '))));
    defineCampo("BAIRRO", nuloSeVazioTexto(texto("BAIRRO")));
    defineCampo("CEP", nuloSeVazioTexto(texto("CEP")));
    defineCampo("COD_CIDADE", agente.fieldByName(QStringLiteral("COD_CIDADE")).value());
    defineCampo("FONE", nuloSeVazioTexto(texto("FONE_COM")));
    defineCampo("FAX", nuloSeVazioTexto(texto("FAX")));
    defineCampo("TIPO_FJ", QStringLiteral("J"));
    EstadoDestinatario = texto("SIG_ESTADO");
    CidadeDestinatario = texto("DESCRICAO");
}

// The forecast of arrival after the issue and at most 3 days after it; empty is no forecast.
bool TAWB::ConfereDataPrevista()
{
    const Field& prevista = Qry_Awb->fieldByName(QStringLiteral("DATA_PREVISAO_CHEGADA"));
    const Field& emissao = Qry_Awb->fieldByName(QStringLiteral("DATA_AWB"));
    if (!EmEdicao() || prevista.isNull() || emissao.isNull())
        return true;
    const QDateTime chegada = prevista.asDateTime();
    const QDateTime emitido = emissao.asDateTime();
    // Date and time are compared together, so an arrival at the very moment of issue is refused,
    // while one later on the same day passes.
    if (emitido >= chegada) {
        mensagem(QStringLiteral("A Data Prevista deve ser maior que a Data de Emissão."), IconeAWBInformacao);
        return false;
    }
    // The limit is counted to the moment and is inclusive: for an issue at 10:00 on day 1, arrival
    // at 10:00 on day 4 passes and 10:01 is refused.
    if (emitido.addDays(3) < chegada) {
        mensagem(QStringLiteral("A Data Prevista de Chegada não deve ser superior a 3 dias."), IconeAWBInformacao);
        return false;
    }
    return true;
}

// The bag list closed and, on a stored waybill, given its key; false when there is none to show.
bool TAWB::preparaSacos()
{
    Qry_View_CADAWB_SacosUnitizador->close();
    if (!Gravado())
        return false;
    // The order of the values matters, as they are matched by position: number first, then
    // airline.
    Qry_View_CADAWB_SacosUnitizador->setParamValues({Campo("AWB"), Campo("SIG_TRANSPORTADORA")});
    return true;
}

void TAWB::CarregaSacos()
{
    if (preparaSacos())
        Qry_View_CADAWB_SacosUnitizador->open();
}

// Closes both lists and returns those that received a key, still closed, for the caller to open.
// CarregaPedidos and CarregaSacos do both steps at once. On a waybill that is not stored the
// result is empty. The pointers are to the waybill's own lists.
std::vector<Dataset*> TAWB::PreparaListas()
{
    std::vector<Dataset*> listas;
    if (preparaPedidos())
        listas.push_back(qryAwbPedido);
    if (preparaSacos())
        listas.push_back(Qry_View_CADAWB_SacosUnitizador);
    return listas;
}

// The refusal of a bag change on a waybill that is cancelled or delivered (empty when allowed).
static QString recusaSacoPorStatus(const QString& status, bool inclusao)
{
    if (status == QLatin1String("C"))
        return inclusao ? QStringLiteral("Impossível Incluir. O AWB esta Cancelado.")
                        : QStringLiteral("Impossível Excluir. O AWB esta Cancelado.");
    if (status == QLatin1String("E"))
        return inclusao ? QStringLiteral("Impossível Incluir. O AWB já foi Entregue.")
                        : QStringLiteral("Impossível Excluir. O AWB já foi Entregue.");
    return {};
}

// Begins the entry of a bag without putting the waybill itself in edit; SacoEmInclusao marks the
// state until IncluiSaco succeeds or CancelaSaco ends it.
bool TAWB::IniciaSaco()
{
    if (!Aberto() || EmEdicao())
        return false;
    if (const QString recusa = recusaSacoPorStatus(Status(), true); !recusa.isEmpty()) {
        mensagem(recusa, IconeAWBAviso);
        return false;
    }
    Acao = QStringLiteral("I");
    SacoEmInclusao = true;
    emit mudou();
    return true;
}

// Also the way out for IncluiSaco when the status or the database refuses the bag; the list is
// read again to show what is stored.
void TAWB::CancelaSaco()
{
    SacoEmInclusao = false;
    CarregaSacos();
    emit mudou();
}

// Does not rely on IniciaSaco having run: the open, edit and status conditions are tested again
// here. A refused bag reaches this method as a DbError from the procedure.
bool TAWB::IncluiSaco(const QString& numero)
{
    if (!Aberto() || EmEdicao())
        return false;
    if (const QString recusa = recusaSacoPorStatus(Status(), true); !recusa.isEmpty()) {
        mensagem(recusa, IconeAWBAviso);
        CancelaSaco();
        return false;
    }
    bool ok = false;
    const int saco = numero.trimmed().toInt(&ok);
    // Unlike the other refusals, this one does not call CancelaSaco: the entry stays open so that
    // the number can be typed again.
    if (numero.trimmed().isEmpty() || !ok) {
        mensagem(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), IconeAWBAviso);
        return false;
    }
    // The check and the link are one call: the procedure checks the bag again under its lock.
    try {
        m_conexao->queryValue(QStringLiteral("select retornaawb from dbo.stored_iae_awb_sacos_unitizador('I', :a, :t, :n, :o, :d)"),
                              {Campo("AWB"), Campo("SIG_TRANSPORTADORA"), saco, Campo("SIG_ORIGEM"), Campo("SIG_DESTINO")});
    } catch (const korv::db::DbError& erro) {
        mensagem(erro.message(), IconeAWBAviso);
        CancelaSaco();
        return false;
    }
    SacoEmInclusao = false;
    abreDependentes(Campo("AWB"), Campo("SIG_TRANSPORTADORA"));
    CarregaSacos();
    emit mudou();
    return true;
}

// Takes off the bag on the current row of the list, so the list must be open and not empty. The
// status is checked before the question, so the user is not asked to confirm something that would
// be refused.
bool TAWB::ExcluiSaco()
{
    Dataset& sacos = *Qry_View_CADAWB_SacosUnitizador;
    if (!Aberto() || EmEdicao() || !sacos.isActive() || sacos.isEmpty())
        return false;
    if (const QString recusa = recusaSacoPorStatus(Status(), false); !recusa.isEmpty()) {
        mensagem(recusa, IconeAWBAviso);
        return false;
    }
    if (!pergunta(QStringLiteral("Confirma exclusão?")))
        return false;
    m_conexao->queryValue(QStringLiteral("select retornaawb from dbo.stored_iae_awb_sacos_unitizador('E', :a, :t, :n, :o, :d)"),
                          {Campo("AWB"), Campo("SIG_TRANSPORTADORA"),
                           sacos.fieldByName(QStringLiteral("NUMERO_UNITIZADOR")).asInteger(), Campo("SIG_ORIGEM"),
                           Campo("SIG_DESTINO")});
    abreDependentes(Campo("AWB"), Campo("SIG_TRANSPORTADORA"));
    CarregaSacos();
    emit mudou();
    return true;
}

bool TAWB::EmbarqueAmbos() const
{
    // findField gives a null pointer for a column the query does not have, so a closed data set, a
    // missing column and an empty result all lead to false.
    const Field* ambos = Qry_Awb->isActive() ? Qry_Awb->findField(QStringLiteral("TP_EMBARQUE_AMBOS")) : nullptr;
    return ambos && !Qry_Awb->isEmpty() && ambos->asBoolean();
}

// Index 0, 1 and 2 stand for "C", "E" and "S", and 3 for "A". Other values, such as -1 for no
// choice, are ignored.
void TAWB::EmbarqueClick(int indice)
{
    if (!EmEdicao())
        return;
    static const QStringList letras{QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("S")};
    // "A" stays in the member only: IMPRIMIR is not written and the steps below for a waybill
    // marked as both do not apply.
    if (indice == 3) {
        TipoEmbarque = QStringLiteral("A");
        return;
    }
    if (indice < 0 || indice >= letras.size())
        return;
    TipoEmbarque = letras.at(indice);
    defineCampo("IMPRIMIR", TipoEmbarque);
    if (!EmbarqueAmbos())
        return;
    const QString transportadora = Campo("SIG_TRANSPORTADORA");
    const QString awb = Campo("AWB");
    // Runs on the stored row at once, ahead of the save of the edit. In PostgreSQL a rewritten row
    // gets a new xmin, so m_versao has to be read again afterwards or it would still hold the
    // value from before this change.
    m_conexao->execute(QStringLiteral("select dbo.stored_reverter_tipo_embarque_ambos(:t, :a, :tp)"),
                       {transportadora, awb, TipoEmbarque});
    // Our own change of the stored row: the edit goes on from it.
    m_versao = m_conexao->queryValue(QStringLiteral("select xmin::text from dbo.awb where sig_transportadora = :t and awb = :a"),
                                     {transportadora, awb})
                   .toString();
    // Lowered in the edited row too, so that another click in this edit does not run the reversal
    // again.
    defineCampo("TP_EMBARQUE_AMBOS", false);
    emit mudou();
}

// A waybill issued on another day is a deliberate choice; its arrival is then expected the day
// after.
bool TAWB::ConfereEmissao()
{
    const Field& emissao = Qry_Awb->fieldByName(QStringLiteral("DATA_AWB"));
    if (!EmEdicao() || emissao.isNull() || emissao.asDateTime().date() == QDate::currentDate())
        return true;
    if (!pergunta(QStringLiteral("Confirma a data de emissão?"))) {
        CampoRecusado = QStringLiteral("DATA_AWB");
        return false;
    }
    // The time of issue is kept, so the forecast is exactly one day later and meets both limits of
    // ConfereDataPrevista.
    defineCampo("DATA_PREVISAO_CHEGADA", emissao.asDateTime().addDays(1));
    // Set although the result is true: here it names the field just filled, so CampoRecusado alone
    // does not mean a refusal.
    CampoRecusado = QStringLiteral("DATA_PREVISAO_CHEGADA");
    emit mudou();
    return true;
}

bool TAWB::ConfereNumeroAWB(const QString& texto)
{
    const QString numero = texto.trimmed();
    if (!EmEdicao() || numero.isEmpty())
        return true;
    // Compared with the plain characters 0 to 9, because QChar::isDigit would also accept digits
    // of other scripts.
    for (QChar c : numero)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            mensagem(QStringLiteral("Digite somente números no campo AWB"), IconeAWBInformacao);
            CampoRecusado = QStringLiteral("AWB");
            return false;
        }
    return true;
}

// A sender that is not registered is wiped from the field and the check fails; a blank one passes.
bool TAWB::ConfereExpedidor()
{
    const QString cnpj = Campo("CNPJ_EXPEDIDOR").trimmed();
    if (!EmEdicao() || cnpj.isEmpty())
        return true;
    if (m_conexao->queryValue(QStringLiteral("select count(*) from dbo.view_pesquisacliente where codigo_cnpj_cpf = :c"), {cnpj})
            .toInt() > 0)
        return true;
    mensagem(QStringLiteral("Expedidor não cadastrado!"), IconeAWBErro);
    defineCampo("CNPJ_EXPEDIDOR", Variant());
    CampoRecusado = QStringLiteral("CNPJ_EXPEDIDOR");
    return false;
}

void TAWB::EmergenciaClick()
{
    // The hook may be unset, and it may return no value when nothing was given; OBSERVACAO then
    // keeps its text. A returned text replaces it, cut to 255 characters.
    if (Campo("EMERGENCIA") == QLatin1String("S") && Tela.informacoesCompanhia) {
        const std::optional<QString> voo = Tela.informacoesCompanhia();
        if (voo && EmEdicao())
            defineCampo("OBSERVACAO", voo->left(255));
    }
    if (EmEdicao())
        MarcaNaoCalculado();
    emit mudou();
}

RomaneioAWB TAWB::CarregaDadosRomaneioAWB(int grupo, int numero) const
{
    Dataset rol(m_conexao, QStringLiteral("select r.emissao, m.apelido, m.nome, r.dt_chegada from dbo.romaneio r "
                                          "left join dbo.motorista m on m.cpf = r.cpf_motorista "
                                          "where r.numero_seq = :n and r.cod_grp_emp_origem = :g and r.tp_rol = 'R'"));
    // Number before group, following the query and not the order of this method's arguments.
    rol.setParamValues({numero, grupo});
    rol.open();
    if (rol.isEmpty())
        return {};
    auto dataHora = [&rol](const char* coluna) {
        const Field& campo = rol.fieldByName(QLatin1String(coluna));
        return campo.isNull() ? QString() : campo.asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    };
    // The fields are filled by position: issue, driver and arrival. A null date becomes an empty
    // text, and a manifest that is not found gives a result with all of them empty.
    return {dataHora("EMISSAO"),
            rol.fieldByName(QStringLiteral("APELIDO")).asString().trimmed() + QStringLiteral(" - ") +
                rol.fieldByName(QStringLiteral("NOME")).asString().trimmed(),
            dataHora("DT_CHEGADA")};
}

bool TAWB::TaxaDestinoCalculada() const
{
    return Campo("CALC_TX_TER_DESTINO") == QLatin1String("S") && Campo("CALC_TARIFA") == QLatin1String("S");
}

void TAWB::TaxaDestinoClick()
{
    if (!EmEdicao())
        return;
    // The charge is set to 0 only when it is not to be calculated; otherwise the present amount
    // stays, with the waybill marked as not calculated.
    MarcaCalculo = NDNaoCalculada;
    if (!TaxaDestinoCalculada())
        defineCampo("TX_TER_DESTINO", 0);
    emit mudou();
}
