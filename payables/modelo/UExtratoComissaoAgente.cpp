/*
 * Checks the agent and period, has the commission database generate the entries, then requests the
 * sheet as a zip and opens or mails it. Gerar stops after the generation, Planilha only downloads,
 * and Enviar does both before it queues the mail. They share the public fields Agente, Inicio and
 * Fim, which the caller fills in first, and answer through mensagem and a bool. The entries are
 * generated over m_comissao, while the agent's address is read over m_principal.
 */
#include "payables/modelo/UExtratoComissaoAgente.h"

#include "payables/modelo/UMovimentoComissao.h"
#include "platform/db/Dataset.h"

namespace {


QString dataExtrato(const QDate& data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

// Text without a separator comes back whole; text that starts with ";" gives an empty string,
// which Enviar reports as no address.
QString PrimeiroEmailAgente(const QString& mail)
{
    return mail.split(QLatin1Char(';')).value(0).trimmed();
}

TExtratoComissao::TExtratoComissao(korv::db::Connection* comissao, korv::db::Connection* principal)
    : m_comissao(comissao), m_principal(principal)
{
}

void TExtratoComissao::mensagem(const QString& texto, int icone)
{
    // Kept before the hook is looked at, so a caller without a screen can still read the last
    // message.
    UltimaMensagem = texto;
    if (Tela.mensagem)
        Tela.mensagem(texto, icone);
}

QString TExtratoComissao::sessaoWeb() const
{
    return Tela.sessaoWeb ? Tela.sessaoWeb() : QString();
}

bool TExtratoComissao::PeriodoInvalido()
{
    // Answers true so that each check below can show its message and refuse in one return
    // statement.
    const auto recusa = [this](const QString& texto, bool focaInicio) {
        mensagem(texto, ComissaoInformacao);
        if (focaInicio && Tela.foco)
            Tela.foco(QStringLiteral("dtpDataIni"));
        return true;
    };
    if (Agente.trimmed().isEmpty())
        return recusa(QStringLiteral("Selecione um agente."), false);
    // Must come before the length check: reversed dates give a negative daysTo, which would pass
    // it.
    if (Inicio > Fim)
        return recusa(QStringLiteral("A data inicial não pode ser maior que data final do extrato."), true);
    // daysTo leaves out the first day: 1 January to 1 February gives 31 and passes, to 2 February
    // gives 32 and is refused.
    if (Inicio.daysTo(Fim) >= 32)
        return recusa(QStringLiteral("O período deve ser menor que 32 dias."), true);
    return false;
}

void TExtratoComissao::GeraMovimentoExtrato(const QString& sessao)
{
    // The select is there to run the function; the count it returns is not read.
    korv::db::Dataset gera(m_comissao, QStringLiteral("select count(*) from comissao_agentes.stored_movimento_comissao_extrato("
                                                      ":ini, :fim, :sessao, :agente, 'G', false)"));
    // The session is cut to 20 characters and the agent normalised here, whereas
    // GeraExtratoComissao sends both as they stand.
    gera.setParamValues({dataExtrato(Inicio), dataExtrato(Fim), sessao.left(20), Agente.trimmed().toUpper()});
    gera.open();
}

QStringList TExtratoComissao::GeraExtratoComissao(const QString& sessao) const
{
    const QString inicio = dataExtrato(Inicio);
    const QString fim = dataExtrato(Fim);
    return {QStringLiteral("dtinicial=") + inicio,
            QStringLiteral("dtfinal=") + fim,
            QStringLiteral("session=") + sessao,
            QStringLiteral("ID=") + sessao,
            QStringLiteral("agente=") + Agente,
            QStringLiteral("acao=M"),
            QStringLiteral("LibPgto=1"),
            QStringLiteral("head=Extrato de Comissão. Agente: ") + Agente + QStringLiteral("- Período: ") + inicio
                + QStringLiteral(" até ") + fim,
            QStringLiteral("idrelatorio=%1").arg(kRelatorioExtratoComissao)};
}

QString TExtratoComissao::ArquivoExtrato(const QDateTime& agora) const
{
    // The stamp goes down to the millisecond to keep names apart: 2 March 2024, 14:05:09.007 gives
    // AgeExtCom20240302140509007.zip.
    const QString nome = QStringLiteral("AgeExtCom") + agora.toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QStringLiteral(".zip");
    return Tela.caminho ? Tela.caminho(nome) : nome;
}

std::optional<QString> TExtratoComissao::baixaExtrato(QString& arquivo)
{
    const QString sessao = sessaoWeb();
    const QStringList linhas = GeraExtratoComissao(sessao);
    // A missing download hook counts as a failed download, so callers have one case to handle.
    if (!Tela.baixa || !Tela.baixa(sessao, linhas, arquivo))
        return std::nullopt;
    return arquivo;
}

bool TExtratoComissao::Gerar()
{
    if (PeriodoInvalido())
        return false;
    // Shown first because the generation below holds the caller until the database answers.
    mensagem(QStringLiteral("Este processo pode levar alguns minutos..."), ComissaoAviso);
    GeraMovimentoExtrato(sessaoWeb());
    return true;
}

// Neither checks the period nor generates entries; the sheet is requested for the fields as they
// stand.
bool TExtratoComissao::Planilha()
{
    QString arquivo = ArquivoExtrato(QDateTime::currentDateTime());
    if (!baixaExtrato(arquivo))
        return false;
    if (Tela.abre)
        Tela.abre(arquivo);
    return true;
}

bool TExtratoComissao::Enviar()
{
    if (PeriodoInvalido())
        return false;
    // The generation comes before the address lookup, so the entries are generated even when the
    // mail is then refused for lack of an address.
    GeraMovimentoExtrato(sessaoWeb());
    QString arquivo = ArquivoExtrato(QDateTime::currentDateTime());
    korv::db::Dataset mail(m_principal, QStringLiteral("select mail from dbo.agente where sigla = :a"));
    mail.setParamValues({Agente.trimmed().toUpper()});
    mail.open();
    // No row and several rows are refused alike, since neither points to one agent.
    if (mail.recordCount() != 1) {
        mensagem(QStringLiteral("Não há endereço de email cadastrado para o agente."), ComissaoInformacao);
        return false;
    }
    const QString para = PrimeiroEmailAgente(mail.field(0).asString());
    if (para.isEmpty()) {
        mensagem(QStringLiteral("Não há endereço de email cadastrado para o agente."), ComissaoInformacao);
        return false;
    }
    const QString inicio = dataExtrato(Inicio);
    const QString fim = dataExtrato(Fim);
    if (!baixaExtrato(arquivo))
        return false;
    const EmailExtratoComissao email{
        .assunto = QStringLiteral("Extrato de Comissões. Período: ") + inicio + QStringLiteral(" até ") + fim,
        .para = para,
        .copia = Tela.copia ? Tela.copia() : QString(),
        .corpo = QStringLiteral("Em anexo o extrato de comissões do periodo: ") + inicio + QStringLiteral(" até ") + fim,
        .anexo = arquivo};
    const QString quem = Agente + QStringLiteral(" (") + para + QStringLiteral(")");
    // Without a mail hook the run ends in the failure message below, the same as when queuing
    // fails.
    if (Tela.envia && Tela.envia(email)) {
        mensagem(QStringLiteral("Email enviado para o agente ") + quem, ComissaoInformacao);
        return true;
    }
    mensagem(QStringLiteral("Problema no Envio do email para o agente ") + quem, ComissaoAviso);
    return false;
}
