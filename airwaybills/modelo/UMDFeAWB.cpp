/*
 * Issues, prints, shows and closes the road manifest of an air waybill, using a database
 * connection and the web application's helpers. The functions that take a TAWB do nothing unless a
 * waybill is open, then hand its fields to the ones that take plain values. Messages, questions
 * and documents go out through the DialogosMDFeAWB hooks. Issuing keeps a fixed order: database
 * check, request, wait, print.
 */
#include "airwaybills/modelo/UMDFeAWB.h"

#include <QUrl>

#include "FuncaoGlobal/UMDFe.h"
#include "airwaybills/modelo/UAWB.h"
#include "FuncaoGlobal/UAplicacao.h"

using korv::db::Connection;

namespace {

// Must match the trimmed answer of the database check letter for letter; otherwise a repeated
// issue would be refused.
const QString kJaRegistrado = QStringLiteral("MDF-e já registrado!");

// Calling an empty std::function throws, so a message without a hook is dropped here.
void avisa(const DialogosMDFeAWB& dialogos, const QString& texto, int icone)
{
    if (dialogos.mensagem)
        dialogos.mensagem(texto, icone);
}

// The AWB's part of the web application's MDF-e address.
QString consultaAwb(const QString& transportadora, const QString& awb)
{
    // Percent-encoding yields ASCII only, so fromLatin1 loses nothing. "A&B" becomes "A%26B" and
    // stays inside its own parameter.
    return QStringLiteral("&transp=") + QString::fromLatin1(QUrl::toPercentEncoding(transportadora.trimmed())) +
           QStringLiteral("&awb=") + QString::fromLatin1(QUrl::toPercentEncoding(awb.trimmed()));
}

// The values fill DadosMDFeAWB by position, so their order must follow the struct's fields.
DadosMDFeAWB dadosDoRegistro(const TAWB& awb)
{
    return {awb.Campo("SIG_TRANSPORTADORA"), awb.Campo("AWB"), awb.Campo("PLACA_VEICULO"), awb.Campo("CPF_MOTORISTA")};
}

}  // namespace

bool GeraMDFeAWB(Connection& conexao, const DadosMDFeAWB& dados, const DialogosMDFeAWB& dialogos)
{
    const QString recusa = conexao.queryValue(QStringLiteral("select dbo.stored_awb_verifica_mdfe(:t, :a, :p, :c)"),
                                              {dados.transportadora, dados.awb, dados.placa, dados.cpfMotorista})
                               .toString()
                               .trimmed();
    // A null or blank answer ends up empty and lets the issue go on, as does kJaRegistrado.
    if (!recusa.isEmpty() && recusa != kJaRegistrado) {
        avisa(dialogos, recusa, IconeAWBAviso);
        return false;
    }
    const QString resposta = PedidoEmissaoMdfe(consultaAwb(dados.transportadora, dados.awb));
    if (!MdfeAutorizado(resposta)) {
        avisa(dialogos, QStringLiteral("Não foi possível autorizar o MDF-e! Por favor tente novamente em alguns segundos."),
              IconeAWBAviso);
        return false;
    }
    // The web application renders the DAMDFE of a document it has just authorised a moment later.
    EsperaMdfe()(1000);
    auto falha = [&dialogos](const QString& texto) { avisa(dialogos, texto, IconeAWBErro); };
    const QString chave = ChaveMdfeId(resposta);
    // An MDF-e access key has 44 digits. The manifest is already authorised at this point, so
    // false from here on concerns the print alone.
    if (chave.size() != 44) {
        falha(QStringLiteral("Não foi possível imprimir o DAMDFe!\rA resposta do MDF-e não traz a sua chave."));
        return false;
    }
    return ImprimeDamdfeWeb(chave, falha);
}

bool GeraMDFeAWB(const TAWB& awb, const DialogosMDFeAWB& dialogos)
{
    return awb.Aberto() && GeraMDFeAWB(awb.Conexao(), dadosDoRegistro(awb), dialogos);
}

QString UltimoMDFeAWB(Connection& conexao, const QString& transportadora, const QString& awb)
{
    return conexao
        .queryValue(QStringLiteral("select m.cd_mdfe from dbo.mdfe_awb x join dbo.mdfe m on m.id_mdfe = x.id_mdfe "
                                   "where x.sig_transportadora = upper(btrim(:t)) and x.awb = btrim(:a) "
                                   "and m.id_situacao in (3, 9) order by m.id_mdfe desc limit 1"),
                    {transportadora, awb})
        .toString();
}

bool VisualizaMDFeAWB(const QString& chave, const DialogosMDFeAWB& dialogos)
{
    const std::optional<QString> arquivo = DamdfeDaChave(chave);
    // No value returns quietly, an empty path is reported, and a filled path is shown.
    if (!arquivo)
        return false;
    if (arquivo->isEmpty()) {
        avisa(dialogos, QStringLiteral("Não foi possível gerar o MDF-e!"), IconeAWBErro);
        return false;
    }
    if (dialogos.mostraDocumento)
        dialogos.mostraDocumento(*arquivo);
    // True means the file was made, even when no hook was there to show it.
    return true;
}

void VisualizarMDFeAWB(const TAWB& awb, const DialogosMDFeAWB& dialogos)
{
    if (!awb.Aberto())
        return;
    // Unlike GeraMDFeAWB, failures of the query or the drawing end here as a message.
    try {
        const QString chave = UltimoMDFeAWB(awb.Conexao(), awb.Campo("SIG_TRANSPORTADORA"), awb.Campo("AWB"));
        if (!chave.isEmpty())
            VisualizaMDFeAWB(chave, dialogos);
    } catch (const std::exception& erro) {
        avisa(dialogos, MensagemDaExcecao(erro), IconeAWBErro);
    }
}

bool EncerraMDFeAWB(Connection& conexao, const QString& transportadora, const QString& awb, const korv::db::Variant& tipoMotivo,
                    const DialogosMDFeAWB& dialogos)
{
    // The reason type is tested before the question, so other log entries never prompt the user.
    if (korv::db::isNullValue(tipoMotivo) || tipoMotivo.toInt() != 24)
        return false;
    if (!dialogos.pergunta || !dialogos.pergunta(QStringLiteral("Encerrar MDF-e?")))
        return false;
    try {
        const QString chave = conexao
                                  .queryValue(QStringLiteral("select ret_cd_mdfe from dbo.stored_gerar_mdfe_por_awb(:t, :a)"),
                                              {transportadora, awb})
                                  .toString()
                                  .trimmed();
        if (chave.isEmpty()) {
            avisa(dialogos, QStringLiteral("MDF-e não localizado!"), IconeAWBErro);
            // After a Yes the result is true on every path, including a missing key or an
            // exception, because the caller uses it to reread the log.
            return true;
        }
        const QString resposta =
            BuscaMdfe()(EnderecoMdfe(consultaAwb(transportadora, awb) + QStringLiteral("&ca=") + chave +
                                     QStringLiteral("&ac=encerrar")));
        avisa(dialogos, resposta, IconeAWBInformacao);
    } catch (const std::exception& erro) {
        avisa(dialogos, MensagemDaExcecao(erro), IconeAWBErro);
    }
    return true;
}

bool EncerrarMDFeAWB(const TAWB& awb, const korv::db::Variant& tipoMotivo, const DialogosMDFeAWB& dialogos)
{
    return awb.Aberto() &&
           EncerraMDFeAWB(awb.Conexao(), awb.Campo("SIG_TRANSPORTADORA"), awb.Campo("AWB"), tipoMotivo, dialogos);
}

void AbreLogMDFeAWB(korv::db::Dataset& log, const QString& transportadora, const QString& awb)
{
    static const QString sql = QStringLiteral("select * from dbo.getawbmotivolog(:AWB, :SIG_TRANSPORTADORA)");
    if (log.sql() != sql)
        log.setSql(sql);
    log.close();
    // The values follow the order of the placeholders in the statement, AWB first, which is the
    // reverse of this function's arguments. The dataset is closed before and opened after, so that
    // it reads the new key.
    log.setParamValues({awb, transportadora});
    log.open();
}
