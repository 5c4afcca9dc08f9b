/*
 * Checks the key of a waybill, reads its flight data as texts and saves them once edited. Carrega
 * and Grava exchange a DadosVooAWB and share one date format, so what one writes the other can
 * parse. Grava works from its arguments alone and does not need Carrega to have run. The key
 * checks let blank values pass, leaving required fields to Grava. Messages go through a hook that
 * may be unset, and the boolean result then tells the outcome alone.
 */
#include "airwaybills/modelo/UConfirmacaoVooAWB.h"

#include <QDateTime>
#include <QRegularExpression>
#include <optional>

#include "platform/db/DbError.h"

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy hh:mm");

QString texto(const korv::db::Field& campo)
{
    return campo.isNull() ? QString() : campo.asString().trimmed();
}

// A date typed as "dd/mm/yyyy hh:mm" (blank positions of the mask are spaces).
std::optional<QDateTime> leData(const QString& valor)
{
    const QDateTime data = QDateTime::fromString(valor.trimmed(), kFormatoData);
    if (!data.isValid())
        return std::nullopt;
    return data;
}

// Strips the mask characters, so an untouched "  /  /       :  " counts as blank. A half-typed
// date does not: it goes on to leData and gets the message for an invalid date.
bool vazio(const QString& data)
{
    return QString(data).remove(QRegularExpression(QStringLiteral("[\\s/:_]"))).isEmpty();
}

}  // namespace

TConfirmacaoVooAWB::TConfirmacaoVooAWB(korv::db::Connection* conexao)
    : Qry_Awb(conexao, QStringLiteral("select sig_origem, sig_destino, qtdevolumes, peso_real, peso_taxado, qtdevol_embarcado, "
                                      "voo, data_previsao_voo, data_chegada_voo, via_voo, via_voo_destino, obs_voo "
                                      "from dbo.awb where awb = :AWB and sig_transportadora = :TRANSP")),
      m_conexao(conexao)
{
}

void TConfirmacaoVooAWB::avisa(const QString& texto, int icone)
{
    if (mensagem)
        mensagem(texto, icone);
}

bool TConfirmacaoVooAWB::ConfereTransportadora(const QString& transportadora)
{
    if (transportadora.trimmed().isEmpty())
        return true;
    // Only the answer "NÃO" refuses, whereas ConfereAWB demands "SIM". The literal is a
    // QStringLiteral because QLatin1String would read the two UTF-8 bytes of "Ã" as two
    // characters.
    if (m_conexao->queryValue(QStringLiteral("select retorna from dbo.stored_fk_transportadora(:s)"), {transportadora.trimmed()})
            .toString() != QStringLiteral("NÃO"))
        return true;
    avisa(QStringLiteral("Transportadora não Existe."), 48);
    return false;
}

bool TConfirmacaoVooAWB::ConfereAWB(const QString& awb, const QString& transportadora)
{
    if (awb.trimmed().isEmpty() || transportadora.trimmed().isEmpty())
        return true;
    if (m_conexao->queryValue(QStringLiteral("select retorna from dbo.stored_fk_awb(:a, :t)"),
                              {awb.trimmed(), transportadora.trimmed()})
            .toString() == QLatin1String("SIM"))
        return true;
    avisa(QStringLiteral("AWB não Cadastrado."), 48);
    return false;
}

DadosVooAWB TConfirmacaoVooAWB::Carrega(const QString& awb, const QString& transportadora)
{
    Qry_Awb.close();
    // The airline is put in capitals for this comparison, as the query compares it directly. The
    // data set stays open until Fecha, the next Carrega or a successful Grava.
    Qry_Awb.setParamValues({awb.trimmed(), transportadora.trimmed().toUpper()});
    Qry_Awb.open();
    DadosVooAWB dados;
    if (Qry_Awb.isEmpty())
        return dados;
    auto campo = [this](const char* nome) -> const korv::db::Field& { return Qry_Awb.fieldByName(QLatin1String(nome)); };
    dados.volumes = texto(campo("qtdevol_embarcado"));
    dados.voo = texto(campo("voo"));
    dados.via = texto(campo("via_voo"));
    dados.viaDestino = texto(campo("via_voo_destino"));
    // Without a departure neither date is shown, whatever the arrival holds.
    if (!campo("data_previsao_voo").isNull()) {
        dados.partida = campo("data_previsao_voo").asDateTime().toString(kFormatoData);
        dados.chegada = campo("data_chegada_voo").isNull() ? QString()
                                                          : campo("data_chegada_voo").asDateTime().toString(kFormatoData);
    }
    dados.observacao = texto(campo("obs_voo"));
    return dados;
}

bool TConfirmacaoVooAWB::Grava(const QString& awb, const QString& transportadora, const DadosVooAWB& dados)
{
    // All texts are checked and converted before the database is called, so a bad value saves
    // nothing. The volumes are not tested here: a blank one fails the conversion below and is
    // reported as an invalid number.
    if (dados.voo.trimmed().isEmpty() || vazio(dados.partida) || vazio(dados.chegada)) {
        avisa(QStringLiteral("Preenchimento Obrigatório dos Campos em Vermelho."), 48);
        return false;
    }
    bool ok = false;
    const int volumes = dados.volumes.trimmed().toInt(&ok);
    if (!ok) {
        avisa(QStringLiteral("'%1' não é um número inteiro válido.").arg(dados.volumes.trimmed()), 16);
        return false;
    }
    const int voo = dados.voo.trimmed().toInt(&ok);
    if (!ok) {
        avisa(QStringLiteral("'%1' não é um número inteiro válido.").arg(dados.voo.trimmed()), 16);
        return false;
    }
    const std::optional<QDateTime> partida = leData(dados.partida), chegada = leData(dados.chegada);
    // Each date travels with the text it was typed as, so the message can quote it. After the loop
    // both hold a value, which the dereferences in the call rely on.
    for (const auto& [data, digitada] : {std::pair{partida, dados.partida}, std::pair{chegada, dados.chegada}}) {
        if (!data) {
            avisa(QStringLiteral("'%1' não é uma data e hora válida.").arg(digitada.trimmed()), 16);
            return false;
        }
    }
    try {
        // Both vias are cut to 3 characters and the remarks to 200.
        m_conexao->execute(QStringLiteral("select dbo.stored_confirmacao_voo_awb(:t, :a, :q, :v, :p, :c, :via, :obs, :vd)"),
                           {transportadora.trimmed(), awb.trimmed(), volumes, voo, *partida, *chegada,
                            dados.via.trimmed().left(3), dados.observacao.left(200), dados.viaDestino.trimmed().left(3)});
    } catch (const korv::db::DbError& erro) {
        avisa(erro.userMessage(), 16);
        return false;
    }
    avisa(QStringLiteral("Confirmação de Vôo Atualizada."), 64);
    // The row read earlier is from before the save, so it is closed; the next Carrega reads it
    // afresh.
    Qry_Awb.close();
    return true;
}
