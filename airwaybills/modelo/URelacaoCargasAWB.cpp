/*
 * Checks whether an RCC may be printed and mails a waybill's cargo list to the agent at its
 * destination. EnviaRelacaoCargasAgente drives the mail: it posts the waybill's lines to a web
 * page, stores the answer as an HTML file and hands that file to EnviaEmailAgenteDestino, which
 * finds the addresses and passes the mail on. The screen is reached only through the hooks in
 * TAWB::Tela, each tested before the call, so the code also runs with none of them set.
 */
#include "airwaybills/modelo/URelacaoCargasAWB.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UWeb.h"
#include "airwaybills/modelo/UAWB.h"
#include "platform/db/Connection.h"

namespace {

// Addresses and subjects never carry a line break into the mail's headers.
QString UmaLinha(const QString& texto)
{
    // Keeps the text before the first CR or LF: "ABC\r\nDEF" gives "ABC", and text without a break
    // is only trimmed.
    const qsizetype fim = texto.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    return (fim < 0 ? texto : texto.left(fim)).trimmed();
}

void Ocupado(TAWB& awb, bool ocupado)
{
    if (awb.Tela.ocupado)
        awb.Tela.ocupado(ocupado);
}

void Minimiza(TAWB& awb, bool minimizada)
{
    if (awb.Tela.janelaMinimizada)
        awb.Tela.janelaMinimizada(minimizada);
}

void Mensagem(TAWB& awb, const QString& texto, int icone)
{
    // The text is kept on the waybill even when no message hook is set.
    awb.UltimaMensagem = texto;
    if (awb.Tela.mensagem)
        awb.Tela.mensagem(texto, icone);
}

// Scope guard: the destructor takes the busy state off on each return of EnviaRelacaoCargasAgente,
// and on an exception too.
struct CursorOcupado {
    explicit CursorOcupado(TAWB& awb) : m_awb(awb) { Ocupado(m_awb, true); }
    ~CursorOcupado() { Ocupado(m_awb, false); }
    TAWB& m_awb;
};

}  // namespace

bool PlacaRCCInformada(TAWB& awb)
{
    const QVariant resposta = awb.Conexao().queryValue(
        QStringLiteral("select ret_ok from dbo.stored_awb_verifica_placa_impressao_rcc(:t, :a, :o)"),
        {awb.Campo("SIG_TRANSPORTADORA"), awb.Campo("AWB"), awb.Campo("SIG_ORIGEM")});
    // Only the answer "N" forbids the print.
    return resposta.toString() != QLatin1String("N");
}

QString SufixoEmergenciaAWB(TAWB& awb)
{
    const bool emergencia = awb.Conexao()
                                .queryValue(QStringLiteral("select dbo.awb_possui_emergencia(:a, :t)"),
                                            {awb.Campo("AWB"), awb.Campo("SIG_TRANSPORTADORA")})
                                .toBool();
    return emergencia ? QStringLiteral(" - EMERGÊNCIA") : QString();
}

QString EmailAgenteAeroporto(korv::db::Connection& conexao, const QString& sigla)
{
    return UmaLinha(conexao.queryValue(QStringLiteral("select dbo.email_agente_aeroporto(:s)"), {sigla}).toString());
}

QString AssuntoRelacaoCargas(TAWB& awb)
{
    // The suffix is added after the cut to one line and brings its own leading blank, as in
    // "XX-123 Trecho: AAA/BBB - EMERGÊNCIA".
    return UmaLinha(awb.Campo("SIG_TRANSPORTADORA") + QLatin1Char('-') + awb.Campo("AWB") + QStringLiteral(" Trecho: ") +
                    awb.Campo("SIG_ORIGEM") + QLatin1Char('/') + awb.Campo("SIG_DESTINO")) +
           SufixoEmergenciaAWB(awb);
}

QStringList LinhasRelacaoCargas(TAWB& awb, const QString& sessao)
{
    return {QStringLiteral("Data=") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
            QStringLiteral("listaorigem=") + awb.Campo("SIG_DESTINO"), QStringLiteral("AWB=") + awb.Campo("AWB"),
            QStringLiteral("TRANSP=") + awb.Campo("SIG_TRANSPORTADORA"), QStringLiteral("session=") + sessao};
}

bool EnviaEmailAgenteDestino(TAWB& awb, const QString& destino, const QString& arquivo)
{
    // Both refusals come before the window is minimised, so a false answer leaves the screen as it
    // was.
    if (!QFile::exists(arquivo))
        return false;
    const QString para = EmailAgenteAeroporto(awb.Conexao(), destino);
    if (para.isEmpty())
        return false;
    Minimiza(awb, true);
    const QString assunto = AssuntoRelacaoCargas(awb);
    const QString cco = EmailAgenteAeroporto(awb.Conexao(), awb.Campo("SIG_ORIGEM"));
    QString cc;
    BuscaListaEmail(QStringLiteral("FCadAwb"), QStringLiteral("Envia_Email"), false, cc);
    EnviaEmailTextos(para, UmaLinha(cc), cco, arquivo, QStringLiteral("Relação de Cargas em anexo."), assunto);
    Minimiza(awb, false);
    return true;
}

void EnviaRelacaoCargasAgente(TAWB& awb)
{
    if (!awb.Aberto())
        return;
    CursorOcupado ocupado(awb);
    const QStringList linhas = LinhasRelacaoCargas(awb, SessaoWebUsuario());
    // The stamp down to the millisecond keeps a run from overwriting the page of an earlier one.
    const QString arquivo = CaminhoPastaSistema(
        QStringLiteral("AwbMail") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) +
        QStringLiteral(".html"));
    if (!BaixaArquivoProgresso(UrlBaseWeb + QStringLiteral("relacaocargas.asp"), &linhas, arquivo)) {
        Mensagem(awb, QStringLiteral("Não foi possível gerar o relatório!"), IconeAWBInformacao);
        return;
    }
    if (!EnviaEmailAgenteDestino(awb, awb.Campo("SIG_DESTINO"), arquivo))
        Mensagem(awb, QStringLiteral("Não foi possível enviar e-mail para o agente/filial responsável!"), IconeAWBInformacao);
}
