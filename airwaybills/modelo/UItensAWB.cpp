// The dispatch notes of a waybill: adding one with its checks and the co-freight authorisation,
// the item's record procedure and its refusals, the direct delivery, the re-pricing of the note
// on the dispatch-note model, the pick-up notice, and the removal.
#include "airwaybills/modelo/UAWB.h"
#include "dispatch/UCicloND.h"
#include "dispatch/UKmRodadoND.h"
#include "dispatch/UNotaDespacho.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::DbError;
using korv::db::StoredProc;
using korv::db::Variant;

namespace {

QString textoItem(const Dataset& item, const char* nome)
{
    const korv::db::Field& field = item.fieldByName(QLatin1String(nome));
    return field.isNull() ? QString() : field.asString().trimmed();
}

Variant& parametroItem(StoredProc& stored, const char* nome)
{
    return stored.parameters().byName(QLatin1String(nome)).value;
}

QString textoValorItem(const Variant& valor)
{
    return korv::db::isNullValue(valor) ? QString() : valor.toString().trimmed();
}

QDateTime dataEntrega(const QString& texto)
{
    return QDateTime::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm"));
}

QString dataHoraItem(const Variant& valor)
{
    return korv::db::isNullValue(valor) ? QString() : valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

// The pick-up notice the item procedure answers for an added note: the promised delivery and,
// when the pick-up has one, its flight; empty without a promised delivery.
QString avisoColetaItem(StoredProc& stored)
{
    const QString limite = dataHoraItem(parametroItem(stored, "@ret_data_limite_entrega"));
    if (limite.isEmpty())
        return {};
    QString aviso = QStringLiteral("Coleta com entrega programada para ") + limite;
    const QString voo = textoValorItem(parametroItem(stored, "@ret_voo"));
    if (!voo.isEmpty())
        aviso += QStringLiteral(" e Vôo ") + textoValorItem(parametroItem(stored, "@ret_sig_transportadora_voo")) +
                 QStringLiteral(" Nr. ") + voo + QStringLiteral(" com previsão de saída em ") +
                 dataHoraItem(parametroItem(stored, "@ret_data_previsao_voo")) + QStringLiteral(" e chegada em ") +
                 dataHoraItem(parametroItem(stored, "@ret_data_chegada_voo")) + QStringLiteral(" via ") +
                 textoValorItem(parametroItem(stored, "@ret_via_voo_origem")) + QStringLiteral("/") +
                 textoValorItem(parametroItem(stored, "@ret_via_voo")) + QStringLiteral(".");
    return aviso;
}

}  // namespace

bool TAWB::EntregaDiretaPermitida() const
{
    return OrigemCarregada != QLatin1String("SAO") && DestinoCarregado != QLatin1String("SAO");
}

void TAWB::recarregaListasItens()
{
    for (Dataset* dataset : {Qry_AwbNds, Qry_View_CADNDAWB}) {
        dataset->close();
        dataset->setParamValues({Campo("AWB"), Campo("SIG_TRANSPORTADORA")});
        dataset->open();
    }
}

void TAWB::RecarregaItens()
{
    recarregaListasItens();
    calculaTotaisNDs(Campo("AWB"), Campo("SIG_TRANSPORTADORA"), false);
}

void TAWB::recarregaItensComTotais()
{
    recarregaListasItens();
    mostraTotaisNDs([this](const char* coluna) { return m_ultimoItem.totais.value(QLatin1String(coluna)); }, false);
}

bool TAWB::IncluiItem()
{
    limpaMotivoAlteracao();
    if (Status() == QLatin1String("C")) {
        mensagem(QStringLiteral("Impossível Incluir. O AWB esta Cancelado."), IconeAWBInformacao);
        return false;
    }
    if (Status() == QLatin1String("E") &&
        !Conexao().queryValue(QStringLiteral("select dbo.awb_permite_entregue()")).toBool()) {
        mensagem(QStringLiteral("Impossível Incluir. O AWB já foi Entregue."), IconeAWBInformacao);
        return false;
    }
    DataEntrega.clear();
    Recebedor.clear();
    Acao = QStringLiteral("I");
    // The new row goes after the loaded ones (every way out of the item reloads the list), so
    // the note costs no request of its own here.
    if (!Qry_AwbNds->isActive()) {
        Qry_AwbNds->setParamValues({QString(), QString()});
        Qry_AwbNds->open();
    }
    Qry_AwbNds->append();
    Qry_AwbNds->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(Sessao().grupo);
    Qry_AwbNds->fieldByName(QStringLiteral("IMPRIMIR_NOTA")).setAsString(QStringLiteral("S"));
    // A note added here, not through the web application.
    if (korv::db::Field* web = Qry_AwbNds->findField(QStringLiteral("WEB")))
        web->setAsString(QStringLiteral("N"));
    if (EntregaDiretaPermitida() && TipoTransportadora == QLatin1String("R"))
        Recebedor = QStringLiteral("DESP.RODOV. ") + Campo("SIG_TRANSPORTADORA");
    emit mudou();
    return true;
}

void TAWB::esvaziaItem(bool)
{
    Qry_AwbNds->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).clear();
    Qry_AwbNds->fieldByName(QStringLiteral("NUMERO_ND")).clear();
    emit mudou();
}

bool TAWB::SaidaGrupoItem()
{
    if (!ItemEmEdicao() || textoItem(*Qry_AwbNds, "COD_GRUPOEMPRESA").isEmpty())
        return true;
    const QString existe = Conexao()
                               .queryValue(QStringLiteral("select retorna from dbo.stored_fk_grupoempresa(:c)"),
                                           {Qry_AwbNds->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger()})
                               .toString();
    if (existe == QStringLiteral("NÃO")) {
        mensagem(QStringLiteral("Grupo de Empresa não Existe."), IconeAWBInformacao);
        Qry_AwbNds->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).clear();
        return false;
    }
    return true;
}

bool TAWB::SaidaNDItem()
{
    Dataset& item = *Qry_AwbNds;
    if (!ItemEmEdicao() || textoItem(item, "COD_GRUPOEMPRESA").isEmpty() || textoItem(item, "NUMERO_ND").isEmpty())
        return true;
    // The note's existence and status, the waybill it is on (with that waybill's destination)
    // and whether it is on this one already: one read.
    Dataset nota(m_conexao,
                 QStringLiteral("select f.retorna, f.retornastatus, n.ext_cod_awb, a.sig_destino, exists (select 1 from "
                                "dbo.awb_nds i where i.sig_awb = :awb and i.sig_transportadora = :t and i.cod_grupoempresa = "
                                "f.cod_grupoempresa and i.numero_nd = f.numero_nd) as neste "
                                "from (select cast(:g as integer) as cod_grupoempresa, cast(:n as integer) as numero_nd) f0 "
                                "cross join lateral (select f0.cod_grupoempresa, x.* from dbo.stored_fk_nota_despacho("
                                "f0.cod_grupoempresa, f0.numero_nd) x) f "
                                "left join dbo.nota_despacho n on n.cod_grupoempresa = f.cod_grupoempresa and n.numero_nd = f.numero_nd "
                                "left join dbo.awb a on a.awb = n.ext_cod_awb and a.sig_transportadora = n.ext_sigtransportadora_awb"));
    for (;;) {
        nota.close();
        nota.setParamValues({Campo("AWB"), Campo("SIG_TRANSPORTADORA"), item.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
                             item.fieldByName(QStringLiteral("NUMERO_ND")).asInteger()});
        nota.open();
        if (nota.fieldByName(QStringLiteral("retorna")).asString() != QStringLiteral("NÃO"))
            break;
        mensagem(QStringLiteral("Nota de Despacho não Existe."), IconeAWBInformacao);
        const std::optional<std::pair<int, int>> escolhida = Tela.pesquisaND ? Tela.pesquisaND() : std::nullopt;
        if (!escolhida) {
            esvaziaItem(true);
            return false;
        }
        // The chosen note is checked as a typed one.
        item.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(escolhida->first);
        item.fieldByName(QStringLiteral("NUMERO_ND")).setValue(escolhida->second);
    }
    item.fieldByName(QStringLiteral("IMPRIMIR_NOTA")).setAsString(QStringLiteral("S"));
    const QString status = nota.fieldByName(QStringLiteral("retornastatus")).asString();
    if (status == QLatin1String("C")) {
        mensagem(QStringLiteral("Nota de Despacho está Cancelada."), IconeAWBInformacao);
        esvaziaItem(true);
        return false;
    }
    const QString outroAwb = textoItem(nota, "ext_cod_awb");
    const QString outroDestino = textoItem(nota, "sig_destino");
    if (!outroAwb.isEmpty() && !outroDestino.isEmpty() && outroDestino != Campo("SIG_DESTINO") &&
        !pergunta(QStringLiteral("A nd digitada já está alocada na  AWB : ") + outroAwb +
                  QStringLiteral(". Deseja continuar assim mesmo?")))
        return false;
    if (status == QLatin1String("A")) {
        mensagem(QStringLiteral("Nota de Despacho não está Liberada."), IconeAWBInformacao);
        esvaziaItem(true);
        return false;
    }
    if (nota.fieldByName(QStringLiteral("neste")).asBoolean()) {
        mensagem(QStringLiteral("Nota de Despacho já confretada."), IconeAWBInformacao);
        return false;
    }
    return true;
}

// The item procedure refused the note for want of a co-freight authorisation (its payer's agreed
// airlines do not cover this waybill): the supervisor's dialog; false (the item cancelled) when
// it was refused or closed. The server asks only once it knows, so a free note costs no request.
bool TAWB::VerificaAutorizacaoConfrete()
{
    Dataset& item = *Qry_AwbNds;
    mensagem(QStringLiteral("Atenção!\rEsta ND precisa de autorização para embarcar nessa companhia."), IconeAWBInformacao);
    const std::optional<AutorizacaoAWB> autorizacao =
        Tela.autorizaConfrete ? Tela.autorizaConfrete(AutorizacaoConfrete) : std::nullopt;
    if (!autorizacao || autorizacao->grupo.isEmpty()) {
        CancelaItem();
        return false;
    }
    AutorizacaoConfrete = {autorizacao->grupo, autorizacao->usuario, {}};
    item.fieldByName(QStringLiteral("USUA_AUTORIZA_EMI")).setAsString(autorizacao->usuario.left(10));
    item.fieldByName(QStringLiteral("DH_AUTORIZA_EMI")).setAsDateTime(QDateTime::currentDateTime());
    item.fieldByName(QStringLiteral("OBS_AUTORIZA_EMI")).setAsString(autorizacao->justificativa.left(255));
    return true;
}

// Runs the item procedure for the current item; false when it refused. A refusal with the
// "CONFRETE" marker asks the reason and stores the same item again.
bool TAWB::PreparaGravacaoNDAWB(const QString& acao)
{
    Dataset& item = *Qry_AwbNds;
    StoredProc stored(m_conexao, QStringLiteral("STORED_IAE_AWB_NDS"));
    parametroItem(stored, "@TIPO") = acao;
    parametroItem(stored, "@SIG_AWB") = Campo("AWB");
    parametroItem(stored, "@SIG_TRANSPORTADORA") = Campo("SIG_TRANSPORTADORA");
    parametroItem(stored, "@NUMERO_ND") = item.fieldByName(QStringLiteral("NUMERO_ND")).value();
    parametroItem(stored, "@COD_GRUPOEMPRESA") = item.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    parametroItem(stored, "@IMPRIMIR_NOTA") = item.fieldByName(QStringLiteral("IMPRIMIR_NOTA")).value();
    parametroItem(stored, "@WEB") = QStringLiteral("N");
    parametroItem(stored, "@ACAO_WEB") = QStringLiteral("N");
    parametroItem(stored, "@USUA_AUTORIZA_EMI") = item.fieldByName(QStringLiteral("USUA_AUTORIZA_EMI")).value();
    parametroItem(stored, "@DH_AUTORIZA_EMI") = item.fieldByName(QStringLiteral("DH_AUTORIZA_EMI")).value();
    parametroItem(stored, "@OBS_AUTORIZA_EMI") = item.fieldByName(QStringLiteral("OBS_AUTORIZA_EMI")).value();
    parametroItem(stored, "@autorizaConfrete") = !textoItem(item, "USUA_AUTORIZA_EMI").isEmpty();
    parametroItem(stored, "@tarifa") = Campo("TIPO_TARIFA");
    try {
        stored.execute();
    } catch (const DbError& erro) {
        return TrataErroItemND(erro.userMessage());
    }
    if (parametroItem(stored, "@ret_somente_autorizado").toBool())
        mensagem(QStringLiteral("É necessário solicitar autorização para embarcar o conteúdo da ND ") +
                     textoValorItem(parametroItem(stored, "@RETORNASIGGRUPOEMPRESA")) + QStringLiteral("-") +
                     textoValorItem(parametroItem(stored, "@RETORNANUMERONID")) + QStringLiteral("!"),
                 IconeAWBAviso);
    else if (!textoValorItem(parametroItem(stored, "@retmsg")).isEmpty())
        mensagem(textoValorItem(parametroItem(stored, "@retmsg")), IconeAWBInformacao);
    m_ultimoItem = {parametroItem(stored, "@RETORNASIGGRUPOEMPRESA").toInt(), parametroItem(stored, "@RETORNANUMERONID").toInt(),
                    parametroItem(stored, "@REIMPRIMIR_ND").toBool(), avisoColetaItem(stored), {}};
    for (const char* total : {"total_volume", "total_peso_real", "total_peso_taxado", "total_valor_frete", "total_peso_cubado"})
        m_ultimoItem.totais.insert(QLatin1String(total), parametroItem(stored, (QByteArray("@") + total).constData()));
    return true;
}

// A refusal of the item procedure, by the marker in its text: "Operacional" stops, "IGNORE"
// is a notice after which the action goes on, "AUTORIZACAO" asks a supervisor and "CONFRETE"
// the reason, then the item is stored again. Any other error reaches the caller.
bool TAWB::TrataErroItemND(const QString& erro)
{
    const auto antes = [&](const char* marcador) { return erro.left(erro.indexOf(QLatin1String(marcador))).trimmed(); };
    if (erro.contains(QLatin1String("AUTORIZACAO"))) {
        // Authorised already: the server's refusal stands.
        if (!textoItem(*Qry_AwbNds, "USUA_AUTORIZA_EMI").isEmpty()) {
            mensagem(antes("AUTORIZACAO"), IconeAWBInformacao);
            return false;
        }
        return VerificaAutorizacaoConfrete() && PreparaGravacaoNDAWB(Acao);
    }
    if (erro.contains(QLatin1String("Operacional"))) {
        mensagem(erro, IconeAWBInformacao);
        return false;
    }
    if (erro.contains(QLatin1String("IGNORE"))) {
        mensagem(antes("IGNORE"), IconeAWBInformacao);
        return true;
    }
    if (erro.contains(QLatin1String("CONFRETE"))) {
        mensagem(antes("CONFRETE"), IconeAWBInformacao);
        if (!Tela.motivoConfrete)
            return false;
        Tela.motivoConfrete();
        return PreparaGravacaoNDAWB(Acao);
    }
    throw korv::db::DbError(korv::db::DbError::Kind::Server, erro);
}

bool TAWB::GravaItem()
{
    Dataset& item = *Qry_AwbNds;
    if (textoItem(item, "COD_GRUPOEMPRESA").isEmpty() || textoItem(item, "NUMERO_ND").isEmpty()) {
        mensagem(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), IconeAWBInformacao);
        return false;
    }
    m_ultimoItem = {};
    if (!PreparaGravacaoNDAWB(Acao))
        return false;
    if (m_ultimoItem.numero == 0) {
        // Only a notice came back ("IGNORE"): nothing was stored.
        return false;
    }
    const int grupo = m_ultimoItem.grupo;
    const int numero = m_ultimoItem.numero;
    const QString avisoColeta = m_ultimoItem.avisoColeta;
    if (TransportadoraEhAgente) {
        const QString awb = Campo("AWB"), transportadora = Campo("SIG_TRANSPORTADORA");
        Qry_Awb->close();
        Qry_Awb->setParamValues({awb, transportadora});
        Qry_Awb->open();
    }
    recarregaItensComTotais();
    if (EntregaDiretaPermitida() && dataEntrega(DataEntrega).isValid() && !Recebedor.trimmed().isEmpty()) {
        entregaDireta(grupo, numero);
        DataEntrega.clear();
        Recebedor.clear();
    }
    // The waybill's weights changed with its notes: it must be priced again before it is stored.
    MarcaCalculo = NaoCalculado;
    if (m_ultimoItem.reimprimir) {
        const int km = Conexao()
                           .queryValue(QStringLiteral("select kmrodado_valor from dbo.nota_despacho where "
                                                      "cod_grupoempresa = :grp and numero_nd = :nd"),
                                       {grupo, numero})
                           .toInt();
        if (km > 0)
            reprecificaND(grupo, numero);
    }
    if (!avisoColeta.isEmpty())
        mensagem(avisoColeta, IconeAWBAviso);
    // An added note's procedure forgot the change reason itself.
    if (Acao != QLatin1String("I"))
        limpaMotivoAlteracao();
    emit mudou();
    return true;
}

void TAWB::CancelaItem()
{
    if (ItemEmEdicao())
        Qry_AwbNds->cancel();
    RecarregaItens();
    emit mudou();
}

bool TAWB::ExcluiItem()
{
    if (Status() == QLatin1String("C")) {
        mensagem(QStringLiteral("Impossível Excluir. O AWB esta Cancelado."), IconeAWBInformacao);
        return false;
    }
    if (Status() == QLatin1String("E") &&
        !Conexao().queryValue(QStringLiteral("select dbo.awb_permite_entregue()")).toBool()) {
        mensagem(QStringLiteral("Impossível Excluir. O AWB já foi Entregue."), IconeAWBInformacao);
        return false;
    }
    if (!Qry_View_CADNDAWB->isActive() || Qry_View_CADNDAWB->isEmpty())
        return false;
    if (AwbAbrir.isEmpty() && SigTransportadoraAbrir.isEmpty() && !pergunta(QStringLiteral("Confirma exclusão?")))
        return false;
    Acao = QStringLiteral("E");
    const Variant numero = Qry_View_CADNDAWB->fieldByName(QStringLiteral("NUMERO_ND")).value();
    const Variant grupo = Qry_View_CADNDAWB->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    if (Qry_AwbNds->isEmpty())
        return false;
    Qry_AwbNds->edit();
    Qry_AwbNds->fieldByName(QStringLiteral("NUMERO_ND")).setValue(numero);
    Qry_AwbNds->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(grupo);
    m_ultimoItem = {};
    const bool removido = PreparaGravacaoNDAWB(Acao) && m_ultimoItem.numero != 0;
    Qry_AwbNds->cancel();
    if (!removido) {
        // A refused removal changes nothing: the list stays as it was.
        RecarregaItens();
        emit mudou();
        return false;
    }
    if (TransportadoraEhAgente) {
        const QString awb = Campo("AWB"), transportadora = Campo("SIG_TRANSPORTADORA");
        Qry_Awb->close();
        Qry_Awb->setParamValues({awb, transportadora});
        Qry_Awb->open();
    }
    recarregaItensComTotais();
    MarcaCalculo = NaoCalculado;
    emit mudou();
    return true;
}

void TAWB::entregaDireta(int grupo, int numero)
{
    // The note is marked on the waybill as delivered straight from the airport, and its delivery
    // passes the checks of any delivery.
    Dataset entrega(m_conexao, QStringLiteral("select ret_msg from dbo.stored_atualiza_ndawb_entrega(:awb, :transp, :g, :n, :r, :d)"));
    entrega.setParamValues({Campo("AWB"), Campo("SIG_TRANSPORTADORA"), grupo, numero, Recebedor.trimmed().left(20),
                            dataEntrega(DataEntrega)});
    entrega.open();
    const QString resposta = textoItem(entrega, "ret_msg");
    if (resposta != QStringLiteral("ND Atualizada como entrega direta!"))
        mensagem(resposta, IconeAWBErro);
}

void TAWB::reprecificaND(int grupo, int numero)
{
    // The dispatch note's own pricing and save, without its window.
    TNotaDespacho nota(m_conexao);
    nota.ModoSilencioso = true;
    try {
        if (!nota.CarregaND(QString::number(grupo), QString::number(numero)) || !AlteraNDCiclo(nota))
            return;
        korv::db::Field& km = nota.Qry_NotaDespacho->fieldByName(QStringLiteral("KMRODADO_VALOR"));
        const int anterior = km.asInteger();
        KmRodadoND(nota);
        if (km.asInteger() == 0) {
            km.setValue(anterior);
            mensagem(
                QStringLiteral("Não foi possível definir o KM Rodado! Será utilizado para cálculo o valor anteriormente informado."),
                IconeAWBAviso);
        }
        nota.Calcular();
        nota.Gravar();
    } catch (const korv::db::Abort&) {
        mensagem(QStringLiteral("A ND %1-%2 não foi recalculada.").arg(grupo).arg(numero), IconeAWBAviso);
    } catch (const DbError& erro) {
        // The item is stored already: the note keeps its price and the clerk learns why.
        mensagem(QStringLiteral("A ND %1-%2 não foi recalculada: %3").arg(grupo).arg(numero).arg(erro.userMessage()),
                 IconeAWBAviso);
    }
}
