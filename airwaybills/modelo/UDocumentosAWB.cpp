/*
 * Builds the web addresses of a waybill's documents and carries out the document work that needs
 * the database. The address functions only join text; the others read through the connection of
 * the TAWB they are given. In the CT-e batch the waybill's item list drives the loop: a note's
 * CT-e state is read, its batch is pushed if pending, the state is read again, and that second
 * reading chooses between the DACTE hook and a paper hook. The RCC import runs as a query whose
 * rows turn into either one refusal or a list of lines.
 */
#include "airwaybills/modelo/UDocumentosAWB.h"

#include <exception>

#include "airwaybills/modelo/UAWB.h"
#include "platform/db/Dataset.h"

QString EnderecoConversaoAWB(const QString& base, const QString& sessao, const QString& transp, const QString& awb)
{
    return base + QStringLiteral("korvctrlrol/cadastros/converteAWBCTR.aspx?session=") + sessao + QStringLiteral("&transp=") +
           transp + QStringLiteral("&awb=") + awb;
}

QString EnderecoDACTEAWB(const QString& base, const QString& sessao, const QString& chave)
{
    return base + QStringLiteral("korvctrl/cte/dacte.aspx?session=") + sessao + QStringLiteral("&chext=") + chave;
}

QString EnderecoEmissaoCLe(const QString& base, const QString& sessao, const QString& transp, const QString& awb)
{
    return base + QStringLiteral("korvctrl/cle/cle.aspx?session=") + sessao + QStringLiteral("&transp=") + transp +
           QStringLiteral("&awb=") + awb;
}

QString EnderecoVisualizaCLe(const QString& base, const QString& sessao, const QString& transp, const QString& awb)
{
    return base + QStringLiteral("korvctrl/cle/visualizar.aspx?session=") + sessao + QStringLiteral("&transp=") + transp +
           QStringLiteral("&awb=") + awb;
}

// This page has its own parameter names: the carrier goes in as sigdoc and the waybill number as
// numdoc.
QString EnderecoHistoricoMalote(const QString& base, const QString& sessao, const QString& transp, const QString& awb)
{
    return base + QStringLiteral("wlacre/WFMaloteItemHistorico.aspx?session=") + sessao + QStringLiteral("&sigdoc=") + transp +
           QStringLiteral("&numdoc=") + awb;
}

QString EnderecoLoteCTe(const QString& base, const QString& sessao, int grupo, int nd)
{
    // The arg calls act on the last literal alone, so a percent sign in the base or the session
    // stays as it is. The lowest marker is filled first: grupo 3 and nd 1520 give
    // "&nd=1520&grp=3", the reverse of the parameter order.
    return base + QStringLiteral("korvctrl/cte/cte.aspx?v=1&session=") + sessao + QStringLiteral("&nd=%1&grp=%2").arg(nd).arg(grupo);
}

namespace {

// The CT-e state of one note. The defaults stand for a note without a row: not valid, no modal and
// no authorisation text.
struct InfoCTe {
    bool valido = false;
    QString modal;
    QString autorizacao;
};

InfoCTe infoCTe(korv::db::Connection& conexao, int grupo, int nd)
{
    korv::db::Dataset info(&conexao, QStringLiteral("select isvalid, tp_modal, cm_autorizacao from dbo.getcteinfbynd(:grp, :nd)"));
    info.setParamValues({grupo, nd});
    info.open();
    if (info.eof())
        return {};
    // The texts are trimmed because the batch compares them whole; a trailing blank would make "R"
    // or a "105-" status miss its case.
    return {info.field(0).asBoolean(), info.field(1).asString().trimmed(), info.field(2).asString().trimmed()};
}

}  // namespace

bool LoteCTeAWB(TAWB& awb, const AcoesLoteCTeAWB& acoes)
{
    const auto mensagem = [&awb](const QString& texto, int icone) {
        if (awb.Tela.mensagem)
            awb.Tela.mensagem(texto, icone);
    };
    if (!awb.Aberto())
        return false;
    const QString status = awb.Status();
    if (status == QLatin1String("E") || status == QLatin1String("C")) {
        mensagem(status == QLatin1String("E") ? QStringLiteral("Impossível gerar CT-e em lote. O AWB já foi Entregue.")
                                              : QStringLiteral("Impossível gerar CT-e em lote. O AWB esta Cancelado."),
                 IconeAWBInformacao);
        return false;
    }
    korv::db::Connection& conexao = awb.Conexao();
    // Runs once for the whole waybill and ahead of the loop, so the CT-e states below are read
    // after it.
    conexao.execute(QStringLiteral("select dbo.stored_awb_autorizar(:sig, :awb)"),
                    {awb.Campo("SIG_TRANSPORTADORA"), awb.Campo("AWB")});
    korv::db::Dataset& itens = *awb.Qry_View_CADNDAWB;
    QStringList falhas;
    // The loop moves the list's own cursor and leaves it at the end, so the caller must place the
    // list on the first wanted note. An inactive list yields no notes, and the batch still answers
    // true.
    for (; itens.isActive() && !itens.eof(); itens.next()) {
        const int grupo = itens.fieldByName(QStringLiteral("cod_grupoempresa")).asInteger();
        const int nd = itens.fieldByName(QStringLiteral("numero_nd")).asInteger();
        if (acoes.gruposSemCTe.contains(grupo))
            continue;
        const InfoCTe antes = infoCTe(conexao, grupo, nd);
        // Only these two exact texts lead to a push; with any other text the note goes straight to
        // the printing decision.
        if (antes.autorizacao == QLatin1String("105-Lote em processamento") ||
            antes.autorizacao == QLatin1String("103-Lote recebido com sucesso")) {
            try {
                if (acoes.empurraLote)
                    acoes.empurraLote(grupo, nd);
            } catch (const std::exception& erro) {
                // A failed push is told and the note still goes on to printing, so one error does
                // not stop the remaining notes.
                mensagem(QString::fromUtf8(erro.what()), IconeAWBErro);
            }
        }
        // Read again because the push may have changed the state; the printing decision rests on
        // this reading alone.
        const InfoCTe depois = infoCTe(conexao, grupo, nd);
        if (depois.valido) {
            // The hook's whole list is appended, so failures of several notes end up in the single
            // message. A valid note skips the paper documents even when this hook is not set.
            if (acoes.imprimeDACTEs)
                falhas << acoes.imprimeDACTEs(grupo, nd);
            continue;
        }
        const korv::db::Field& ctrc = itens.fieldByName(QStringLiteral("ext_cod_ctrc"));
        const korv::db::Field& house = itens.fieldByName(QStringLiteral("ext_cod_house"));
        // The first match wins: CTRC code, house code, then modal. A note with both codes prints
        // only the CTRC; one with neither and modal "A" prints the house document with code 0.
        if (!ctrc.isNull()) {
            if (acoes.imprimeCTRC)
                acoes.imprimeCTRC(grupo, nd, ctrc.asInteger());
        } else if (!house.isNull()) {
            if (acoes.imprimeHouse)
                acoes.imprimeHouse(grupo, nd, house.asInteger());
        } else if (depois.modal == QLatin1String("R")) {
            if (acoes.imprimeCTRC)
                acoes.imprimeCTRC(grupo, nd, 0);
        } else if (depois.modal == QLatin1String("A")) {
            if (acoes.imprimeHouse)
                acoes.imprimeHouse(grupo, nd, 0);
        } else {
            mensagem(QStringLiteral("Não foi possível definir o modal desta operação!"), IconeAWBErro);
        }
    }
    if (!falhas.isEmpty())
        mensagem(QStringLiteral("Não foi possível imprimir os DACTE abaixo:\r") + falhas.join(QLatin1Char('\r')), IconeAWBErro);
    // True means the batch ran through, even if pushes or DACTEs failed on the way.
    return true;
}

bool TemCLeAWB(TAWB& awb)
{
    // The value is tested, so a row whose cd_cle is null also counts as having no CL-e.
    return !awb.Conexao()
                .queryValue(QStringLiteral("select cd_cle from dbo.cle where sig_transportadora = :transp and awb = :awb"),
                            {awb.Campo("SIG_TRANSPORTADORA"), awb.Campo("AWB")})
                .isNull();
}

QString TipoTransportadoraAWB(TAWB& awb, const QString& sigla)
{
    return awb.Conexao()
        .queryValue(QStringLiteral("select tipo_transp from dbo.transportadora where sigla = :sigla"), {sigla})
        .toString()
        .trimmed();
}

ImportacaoRCC ImportaNDsRCC(TAWB& awb)
{
    ImportacaoRCC resultado;
    if (!awb.Aberto())
        return resultado;
    korv::db::Dataset importadas(&awb.Conexao(),
                                 QStringLiteral("select * from dbo.stored_importar_nd_rcc_nf_recebida(:transp, :awb)"));
    // The import does its work while the query opens, so the time limit has to be set before that.
    importadas.setCommandTimeout(999999);
    importadas.setParamValues({awb.Campo("SIG_TRANSPORTADORA"), awb.Campo("AWB")});
    importadas.open();
    // The reload comes before the answer is examined, so the items are refreshed after a refusal
    // too.
    awb.RecarregaItens();
    for (importadas.first(); !importadas.eof(); importadas.next()) {
        const QString recusa = importadas.fieldByName(QStringLiteral("ret_msg")).asString().trimmed();
        // A refusal in any row stands for the whole import: lines gathered from earlier rows are
        // dropped, so recusa and linhas are never both filled.
        if (!recusa.isEmpty()) {
            resultado.recusa = recusa;
            resultado.linhas.clear();
            return resultado;
        }
        resultado.linhas << QStringLiteral("NF-e: ") + importadas.fieldByName(QStringLiteral("cd_chaveacesso")).asString() +
                                QStringLiteral(" ND: ") + importadas.fieldByName(QStringLiteral("cod_grupoempresa")).asString() +
                                QStringLiteral("-") + importadas.fieldByName(QStringLiteral("numero_nd")).asString() +
                                QStringLiteral(" Mensagem: ") + importadas.fieldByName(QStringLiteral("cm_importacao")).asString();
    }
    return resultado;
}
