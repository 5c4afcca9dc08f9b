#include "documents/UPreviewFiscal.h"

#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"

namespace {

QString Mascara(const korv::db::Field& valor)
{
    return (valor.isNull() ? korv::db::Currency() : valor.asCurrency()).toText(2);
}

}  // namespace

QString ItemPreviewFiscal::chave() const
{
    return QStringLiteral("%1 - %2").arg(grupo).arg(nd);
}

ItemPreviewFiscal MontaItemPreviewFiscal(korv::db::Connection& conexao, int tipo, int grupo, int nd,
                                         const QString& pagador, const QString& tpFiscal, const QString& docFiscal)
{
    ItemPreviewFiscal item;
    item.grupo = grupo;
    item.nd = nd;
    item.colunas << pagador << item.chave() << tpFiscal;
    try {
        korv::db::Dataset p(&conexao, QStringLiteral("select * from dbo.stored_preview_converte_nd_ctr_cta(:t, :g, :n)"));
        p.setParamValues({tipo, grupo, nd});
        p.open();
        auto campo = [&p](const char* nome) -> korv::db::Field& { return p.fieldByName(QString::fromLatin1(nome)); };
        item.colunas << Mascara(campo("aliquota_icms")) << Mascara(campo("base_icms")) << Mascara(campo("base_calculo"))
                     << Mascara(campo("valor_tot_frete")) << campo("com_fiscal").asString()
                     << Mascara(campo("aliquota_iss")) << Mascara(campo("vl_iss")) << campo("cfop").asString()
                     << campo("decreto").asString() << docFiscal
                     << (campo("base_icms").isNull() ? QStringLiteral("0") : campo("base_icms").asString());
        item.jaConvertido = docFiscal.trimmed() != QLatin1String("0");
        item.marcado = !item.jaConvertido;
    } catch (const korv::db::DbError& erro) {
        if (erro.isConnectionLost())
            throw;
        item.colunas << erro.userMessage();
        item.falhou = true;
        item.jaConvertido = true;
    }
    return item;
}

std::optional<std::pair<int, int>> ChaveItemPreviewFiscal(const QString& texto)
{
    const qsizetype traco = texto.indexOf(QLatin1Char('-'));
    if (traco < 0)
        return std::nullopt;
    bool okGrupo = false, okNd = false;
    const int grupo = texto.left(traco).trimmed().toInt(&okGrupo);
    const int nd = texto.mid(traco + 1).trimmed().toInt(&okNd);
    if (!okGrupo || !okNd)
        return std::nullopt;
    return std::pair{grupo, nd};
}

bool VerificaCTeLote(korv::db::Connection& conexao, int grupo, int nd, QString& falha)
{
    falha.clear();
    korv::db::Dataset info(&conexao, QStringLiteral("select cm_autorizacao from dbo.getcteinfbynd(:grp, :nd)"));
    info.setParamValues({grupo, nd});
    info.open();
    if (info.eof())
        return false;
    const QString texto = info.field(0).asString();
    if (texto.startsWith(QLatin1String("100")))
        return true;
    falha = QStringLiteral("Erro no CT-e da ND %1-%2 : %3").arg(grupo).arg(nd).arg(texto);
    return false;
}

AcaoItemLoteFiscal AcaoItemLote(const ItemPreviewFiscal& item, bool reimprime)
{
    if (!item.marcado || item.falhou)
        return AcaoItemLoteFiscal::Pula;
    if (!item.jaConvertido)
        return AcaoItemLoteFiscal::Converte;
    return reimprime ? AcaoItemLoteFiscal::Reimprime : AcaoItemLoteFiscal::Pula;
}

std::optional<int> NumeracaoLoteFiscal::numeroConversao(int imposto, bool eletronico,
                                                        const std::function<std::optional<QString>()>& pergunta)
{
    if (imposto > 0)
        return imposto;
    if (m_proximo != 0)
        return m_proximo;
    if (eletronico)
        return m_proximo = 1;
    const std::optional<QString> resposta = pergunta();
    bool ok = false;
    const int numero = resposta ? resposta->trimmed().toInt(&ok) : 0;
    if (!ok)
        return std::nullopt;
    return m_proximo = numero;
}

void NumeracaoLoteFiscal::concluida(int imposto)
{
    if (imposto == 0 && m_proximo != 0)
        ++m_proximo;
}
