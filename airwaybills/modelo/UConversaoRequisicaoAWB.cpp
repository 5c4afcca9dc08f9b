/*
 * Turns a requisition into a waybill through a stored procedure. Pesquisa opens the requisition in
 * a TAWB, SelecionaServicoRequisicao may change its service there, and ConverteRequisicaoAWB sends
 * both numbers with the service and figures of the open row. An edited row is not posted by this
 * class: its values travel as parameters, and the edit is cancelled after a success. Resultado and
 * AWBGerado hold the outcome of the last conversion.
 */
#include "airwaybills/modelo/UConversaoRequisicaoAWB.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

using korv::db::StoredProc;
using korv::db::Variant;

const QString TConversaoRequisicaoAWB::SemServico = QStringLiteral("SERVIÇO NÃO INFORMADO");

namespace {

// The requisition's value of a column, null when it has none.
Variant valorOuNulo(korv::db::Dataset& awb, const char* coluna)
{
    korv::db::Field* campo = awb.findField(QLatin1String(coluna));
    return !campo || campo->isNull() ? Variant() : campo->value();
}

}  // namespace

TConversaoRequisicaoAWB::TConversaoRequisicaoAWB(korv::db::Connection* conexao, SessaoAWB sessao)
    : m_conexao(conexao), m_requisicao(std::make_unique<TAWB>(conexao, std::move(sessao)))
{
}

// The text is also kept in the requisition's UltimaMensagem, so it can be read when no message
// hook is set.
void TConversaoRequisicaoAWB::mensagem(const QString& texto, int icone)
{
    m_requisicao->UltimaMensagem = texto;
    if (Tela().mensagem)
        Tela().mensagem(texto, icone);
}

bool TConversaoRequisicaoAWB::Pesquisa(const QString& requisicao, const QString& transportadora)
{
    if (requisicao.trimmed().isEmpty() || transportadora.trimmed().isEmpty()) {
        mensagem(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), IconeAWBAviso);
        return false;
    }
    m_requisicao->abreAWB(transportadora, requisicao, false);
    if (!m_requisicao->Aberto()) {
        mensagem(QStringLiteral("Requisição não cadastrada."), IconeAWBAviso);
        return false;
    }
    m_requisicao->MostraServicoAWB();
    return true;
}

void TConversaoRequisicaoAWB::Fecha()
{
    m_requisicao->abreAWB(QString(), QString(), false);
}

// Falls back to SemServico when nothing is open, when the row has no service, or when its
// description is empty.
QString TConversaoRequisicaoAWB::MostraServicoRequisicao() const
{
    if (!m_requisicao->Aberto() || m_requisicao->Campo("ID_SERVICO").isEmpty() || m_requisicao->DescricaoServico.isEmpty())
        return SemServico;
    return m_requisicao->DescricaoServico;
}

void TConversaoRequisicaoAWB::SelecionaServicoRequisicao()
{
    if (!m_requisicao->Aberto())
        return;
    // The row has to be in edit before the service is chosen. The edit is left pending, for
    // ConverteRequisicaoAWB to read the values from it.
    if (!m_requisicao->EmEdicao())
        m_requisicao->Qry_Awb->edit();
    m_requisicao->SelecionaServicoAWB();
}

// Requisitions and waybills are looked up by the same function, so this serves for either number.
bool TConversaoRequisicaoAWB::existe(const QString& awb, const QString& transportadora)
{
    return m_conexao->queryValue(QStringLiteral("select retorna from dbo.stored_fk_awb(:a, :t)"),
                                 {awb.trimmed(), transportadora.trimmed()})
               .toString() == QLatin1String("SIM");
}

bool TConversaoRequisicaoAWB::ConverteRequisicaoAWB(const QString& requisicao, const QString& transportadora, const QString& awb)
{
    // Both are emptied first, so after a refusal AWBGerado does not show the number of an earlier
    // conversion.
    Resultado.clear();
    AWBGerado.clear();
    if (!existe(requisicao, transportadora)) {
        mensagem(QStringLiteral("Requisição não cadastrada."), IconeAWBAviso);
        return false;
    }
    Resultado = QStringLiteral("Requisição localizada.");
    try {
        // A waybill that already has this number does not stop the conversion here; it is only
        // noted, and the procedure gives the verdict.
        if (existe(awb, transportadora))
            Resultado = QStringLiteral("AWB localizado.");
        korv::db::Dataset& registro = *m_requisicao->Qry_Awb;
        StoredProc stored(m_conexao, QStringLiteral("STORED_CONVERTE_REQUISICAO_AWB"));
        auto parametro = [&stored](const char* nome) -> Variant& {
            return stored.parameters().byName(QLatin1String(nome)).value;
        };
        parametro("@sig_transportadora") = transportadora.trimmed();
        parametro("@nr_requisicao") = requisicao.trimmed();
        parametro("@nr_awb") = awb.trimmed();
        parametro("@debugg") = false;
        parametro("@ret_msg") = QString();
        // Read from the open row, so a service just chosen and not yet saved is included. With no
        // requisition open, all five go as null.
        for (const auto& [nome, coluna] : {std::pair{"@tp_servico", "tp_servico"}, std::pair{"@id_servico", "id_servico"},
                                           std::pair{"@qtdevolumes", "qtdevolumes"}, std::pair{"@peso_real", "peso_real"},
                                           std::pair{"@peso_taxado", "peso_taxado"}})
            parametro(nome) = m_requisicao->Aberto() ? valorOuNulo(registro, coluna) : Variant();
        stored.execute();
        // The procedure answers in this parameter, so it is read after execute. Null or blanks
        // mean success; any other text is the refusal, shown and kept in Resultado.
        const Variant& retorno = parametro("@ret_msg");
        const QString recusa = korv::db::isNullValue(retorno) ? QString() : retorno.toString().trimmed();
        if (!recusa.isEmpty()) {
            Resultado = recusa;
            mensagem(recusa, IconeAWBErro);
            return false;
        }
    } catch (const korv::db::DbError& erro) {
        // Resultado keeps the last step reached, such as "Requisição localizada."; the error
        // itself goes only to the message.
        mensagem(erro.userMessage(), IconeAWBErro);
        return false;
    }
    AWBGerado = awb.trimmed();
    // Read again, the converted requisition is gone: its figures and service leave the screen.
    if (m_requisicao->EmEdicao())
        m_requisicao->Qry_Awb->cancel();
    m_requisicao->abreAWB(transportadora, requisicao, false);
    // Set after the requisition is read again, so it replaces the text of the earlier steps only
    // when the whole conversion has gone through.
    Resultado = AWBGerado + QStringLiteral(" gerado com sucesso!");
    mensagem(QStringLiteral("AWB Nr. ") + awb.trimmed() + QStringLiteral(" gerado com sucesso!"), IconeAWBInformacao);
    return true;
}
