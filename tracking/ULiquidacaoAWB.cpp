/*
 * Loads one air waybill, keeps its list of direct-delivery notes, and records those deliveries and
 * the liquidation through database functions. Carrega has to succeed first: it sets the waybill
 * and carrier keys, fills Nds and opens Qry_Divergencia. The other steps work on that state until
 * Descarrega empties it. Liquida checks the bag, then reads the volumes again, and unloads the
 * waybill once the database has answered. The database functions answer with text, which is either
 * compared with fixed words or shown to the user as it is.
 */
#include "tracking/ULiquidacaoAWB.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/db/DbError.h"

using korv::db::Dataset;

namespace {

// Compared whole with the text the database function returns, so changing the wording on one side
// only makes a successful update look like a refusal.
const QString kNdAtualizadaDireta = QStringLiteral("ND Atualizada como entrega direta!");
// Must stay in upper case, because the bag query upper-cases the packaging before the comparison.
const QString kSacoDaCasa = QStringLiteral("SACO KORVELTA");

QString textoLiquidacao(Dataset& linha, const char* campo)
{
    return linha.fieldByName(QLatin1String(campo)).asString().trimmed();
}

}  // namespace

TLiquidacaoAWB::TLiquidacaoAWB(korv::db::Connection* conexao, QObject* parent) : QObject(parent), m_conexao(conexao)
{
    // Created closed and reopened for each waybill; Carregado() reads its open state as "a waybill
    // is loaded".
    Qry_Divergencia = new Dataset(conexao, QStringLiteral("select * from dbo.stored_divergencia_dataentregaawb(:transp, :awb)"), this);
}

void TLiquidacaoAWB::mensagem(const QString& texto, int icone)
{
    // Stored before the hook runs, so the text is available with or without a screen.
    UltimaMensagem = texto;
    if (Tela.mensagem)
        Tela.mensagem(texto, icone);
}

bool TLiquidacaoAWB::pergunta(const QString& texto)
{
    return Tela.pergunta && Tela.pergunta(texto);
}

// Closing the dataset is what makes Carregado() false; the keys and the list go with it so that no
// later call works on the old waybill.
void TLiquidacaoAWB::Descarrega()
{
    Qry_Divergencia->close();
    Nds.clear();
    m_awb.clear();
    m_transportadora.clear();
}

void TLiquidacaoAWB::abreDivergencia()
{
    // Closed first so that the check runs again with the current keys and does not show earlier
    // rows.
    Qry_Divergencia->close();
    Qry_Divergencia->setParamValues({m_transportadora, m_awb});
    Qry_Divergencia->open();
}

// The carrier is checked before the waybill, so an unknown carrier is reported even when no
// waybill is typed. Either unknown key unloads what was there, while an incomplete pair returns
// Incompleta and leaves the earlier state alone.
TLiquidacaoAWB::Carga TLiquidacaoAWB::Carrega(const QString& awb, const QString& transportadora, Liquidado* anterior)
{
    const QString transp = transportadora.trimmed().toUpper();
    const QString numero = awb.trimmed();
    if (!transp.isEmpty() &&
        m_conexao->queryValue(QStringLiteral("select retorna from dbo.stored_fk_transportadora(:s)"), {transp}).toString() ==
            QStringLiteral("NÃO")) {
        Descarrega();
        mensagem(QStringLiteral("Transportadora não Existe."), LiquidacaoAviso);
        return Carga::TransportadoraInexistente;
    }
    if (transp.isEmpty() || numero.isEmpty())
        return Carga::Incompleta;
    Dataset chave(m_conexao, QStringLiteral("select a.retorna, l.retorna as liquidado, l.ds_userbaixa, l.dh_baixa "
                                            "from dbo.stored_fk_awb(:awb, :transp) a cross join dbo.stored_fk_awb_liquidado(:awb, :transp) l"));
    // Values follow the placeholders in order of appearance, so a name used twice in the SQL gets
    // its value twice.
    chave.setParamValues({numero, transp, numero, transp});
    chave.open();
    if (textoLiquidacao(chave, "retorna") != QStringLiteral("SIM")) {
        Descarrega();
        mensagem(QStringLiteral("AWB não Cadastrado."), LiquidacaoAviso);
        return Carga::AwbInexistente;
    }
    // The keys are stored only after both checks pass; the queries below and the later methods
    // depend on them.
    m_awb = numero;
    m_transportadora = transp;
    const QString liquidado = textoLiquidacao(chave, "liquidado");
    // A non-empty text means the waybill was liquidated before. It is shown as a warning and
    // loading goes on; `anterior` is written only in this case.
    if (!liquidado.isEmpty()) {
        if (anterior)
            *anterior = {chave.fieldByName(QStringLiteral("dh_baixa")).asDateTime(), textoLiquidacao(chave, "ds_userbaixa")};
        mensagem(liquidado, LiquidacaoAviso);
    }
    Nds.clear();
    Dataset diretas(m_conexao, QStringLiteral("select numero_nd, cod_grupoempresa from dbo.awb_nds where sig_awb = :awb "
                                              "and sig_transportadora = :transp and tp_entrega_direta = 1 "
                                              "order by cod_grupoempresa, numero_nd"));
    diretas.setParamValues({m_awb, m_transportadora});
    diretas.open();
    // Notes loaded here start with an invalid date and no receiver, which AtualizaNds sends as
    // JSON nulls.
    for (diretas.first(); !diretas.eof(); diretas.next())
        Nds.push_back({diretas.fieldByName(QStringLiteral("numero_nd")).asInteger(),
                       diretas.fieldByName(QStringLiteral("cod_grupoempresa")).asInteger(), {}, {}});
    abreDivergencia();
    if (!Qry_Divergencia->isEmpty() && Qry_Divergencia->fieldByName(QStringLiteral("DIVERGENCIA")).asInteger() > 0)
        mensagem(QStringLiteral("Existe divergência na conferência de volumes !"), LiquidacaoAviso);
    return Carga::Carregado;
}

// Needs a loaded waybill, as it searches with the stored keys. The group initials match in either
// case.
bool TLiquidacaoAWB::NdPertence(const QString& siglaGrupo, const QString& numero)
{
    if (numero.trimmed().isEmpty() || siglaGrupo.trimmed().isEmpty()) {
        mensagem(QStringLiteral("Preencha Grupo e número de ND  !"), LiquidacaoAviso);
        return false;
    }
    const bool pertence =
        m_conexao
            ->queryValue(QStringLiteral("select exists (select 1 from dbo.awb_nds i join dbo.grupoempresa g on g.codigo = i.cod_grupoempresa "
                                        "where upper(g.sigla) = upper(:sigla) and i.numero_nd = :nd and i.sig_awb = :awb "
                                        "and i.sig_transportadora = :transp)"),
                         {siglaGrupo.trimmed(), numero.trimmed().toInt(), m_awb, m_transportadora})
            .toBool();
    if (!pertence)
        mensagem(QStringLiteral("ND não pertence ao AWB !"), LiquidacaoAviso);
    return pertence;
}

// Checks the note's own state, not whether it travels on this waybill; NdPertence answers that.
// The order matters: a missing or cancelled note is refused before any hook opens a screen.
bool TLiquidacaoAWB::AdicionaNd(const QString& siglaGrupo, int numero, QDateTime& dataEntrega, QString& recebedor)
{
    if (m_awb.isEmpty() || m_transportadora.isEmpty()) {
        mensagem(QStringLiteral("Preencha AWB/Transportadora!!"), LiquidacaoAviso);
        return false;
    }
    Dataset estado(m_conexao, QStringLiteral("select g.codigo, e.* from dbo.grupoempresa g "
                                             "cross join lateral dbo.stored_fk_nota_despacho_data_entrega(g.codigo, :nd) e "
                                             "where upper(g.sigla) = upper(:sigla)"));
    estado.setParamValues({numero, siglaGrupo.trimmed()});
    estado.open();
    // An unknown group gives no row because of the join, and gets the same message as an unknown
    // note.
    if (estado.isEmpty() || textoLiquidacao(estado, "retorna") == QStringLiteral("NÃO")) {
        mensagem(QStringLiteral("Nota de Despacho não existe no cadastro."), LiquidacaoAviso);
        return false;
    }
    if (textoLiquidacao(estado, "retornastatus") == QStringLiteral("C")) {
        mensagem(QStringLiteral("Nota de Despacho Cancelada."), LiquidacaoAviso);
        return false;
    }
    const int grupo = estado.fieldByName(QStringLiteral("codigo")).asInteger();
    // The two hooks only show something to the user; their outcome is not read and the note
    // carries on.
    if (estado.fieldByName(QStringLiteral("ret_exige_coddest_ext")).asBoolean() && Tela.cadastroParceiro)
        Tela.cadastroParceiro();
    if (estado.fieldByName(QStringLiteral("ret_exige_doctos")).asBoolean() && Tela.comprovantes)
        Tela.comprovantes(siglaGrupo.trimmed().toUpper(), numero);
    if (!estado.fieldByName(QStringLiteral("retorna_dataentrega")).isNull()) {
        // The caller's values are overwritten before the question, so they hold the recorded
        // delivery even when the answer is No.
        dataEntrega = estado.fieldByName(QStringLiteral("retorna_dataentrega")).asDateTime();
        recebedor = textoLiquidacao(estado, "retorna_recebedor");
        if (!pergunta(QStringLiteral("Data de Entrega já Cadastrada. Deseja Atualizá-la?.")))
            return false;
    }
    // A note is identified by number and group together: 120 of group 1 and 120 of group 2 are two
    // entries. Adding a listed note again succeeds and leaves its entry unchanged.
    for (const NdEntregaDireta& nd : Nds)
        if (nd.numero == numero && nd.grupo == grupo)
            return true;
    Nds.push_back({numero, grupo, dataEntrega, recebedor.trimmed().left(20)});
    return true;
}

void TLiquidacaoAWB::RemoveNd(std::size_t indice)
{
    // An index past the end is ignored. Erasing shifts the later notes down: after removing 1 from
    // three notes, the former 2 is at 1.
    if (indice < Nds.size())
        Nds.erase(Nds.begin() + std::ptrdiff_t(indice));
}

bool TLiquidacaoAWB::AtualizaNds()
{
    if (Nds.empty() || !pergunta(QStringLiteral("- Confirma Atualizaçao?")))
        return false;
    QJsonArray itens;
    for (const NdEntregaDireta& nd : Nds)
        itens.append(QJsonObject{{QStringLiteral("grupo"), nd.grupo},
                                 {QStringLiteral("numero"), nd.numero},
                                 {QStringLiteral("data"), nd.dataEntrega.isValid()
                                                              ? QJsonValue(nd.dataEntrega.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")))
                                                              : QJsonValue()},
                                 {QStringLiteral("recebedor"), nd.recebedor.isEmpty() ? QJsonValue() : QJsonValue(nd.recebedor)}});
    const QString resposta =
        m_conexao
            ->queryValue(QStringLiteral("select ret_msg from dbo.atualiza_ndsawb_entrega(:awb, :transp, cast(:itens as jsonb))"),
                         {m_awb, m_transportadora, QString::fromUtf8(QJsonDocument(itens).toJson(QJsonDocument::Compact))})
            .toString()
            .trimmed();
    // Any answer other than the expected text, an empty one included, counts as a refusal and is
    // shown as a warning. Nds is kept either way.
    if (resposta != kNdAtualizadaDireta) {
        mensagem(resposta, LiquidacaoAviso);
        return false;
    }
    mensagem(resposta, LiquidacaoInformacao);
    return true;
}

// An empty text has two meanings, so the caller must test `desistiu` first. With counts 0 and 2
// and "0", a Yes gives an empty text and `desistiu` false; a No, or no `confirma`, gives an empty
// text and `desistiu` true.
QString TLiquidacaoAWB::BloqueioDivergencia(int divergencia, int entregaDireta, const QString& naoPermite,
                                            const std::function<bool()>& confirma, bool* desistiu)
{
    *desistiu = false;
    // Without a divergence or a direct delivery, the permission is not looked at.
    if (divergencia == 0 && entregaDireta == 0)
        return {};
    if (naoPermite == QLatin1String("1"))
        return QStringLiteral("Você não tem permissão para baixa de AWB com quantidades divergentes !");
    if (naoPermite == QLatin1String("0")) {
        if (confirma && confirma())
            return {};
        *desistiu = true;
        return {};
    }
    // Reached for any permission value besides "1" and "0", an empty one included, so an unknown
    // setting blocks.
    return QStringLiteral("Existe divergência na conferência de volumes!");
}

bool TLiquidacaoAWB::Liquida(const QDateTime& retirada, const QString& recebedor)
{
    if (!retirada.isValid() || m_awb.isEmpty() || m_transportadora.isEmpty()) {
        mensagem(QStringLiteral("Preenchimento Obrigatório dos Campos em Vermelho."), LiquidacaoAviso);
        return false;
    }
    Dataset saco(m_conexao, QStringLiteral("select upper(btrim(coalesce(a.embalagem, ''))) as embalagem, "
                                           "(select count(*) from dbo.view_cadawb_sacos s where s.awb = a.awb "
                                           "and s.sig_transportadora = a.sig_transportadora) as sacos "
                                           "from dbo.awb a where a.awb = :awb and a.sig_transportadora = :transp"));
    saco.setParamValues({m_awb, m_transportadora});
    saco.open();
    // Only this packaging needs a bag, and one registered bag is enough. Without a waybill row the
    // check is passed over.
    if (!saco.isEmpty() && textoLiquidacao(saco, "embalagem") == kSacoDaCasa &&
        saco.fieldByName(QStringLiteral("sacos")).asInteger() == 0) {
        mensagem(QStringLiteral("Necessário incluir o SACO COLETOR."), LiquidacaoAviso);
        return false;
    }
    // Read again because the volumes may have changed since Carrega.
    abreDivergencia();
    if (!Qry_Divergencia->isEmpty()) {
        bool desistiu = false;
        const QString bloqueio = BloqueioDivergencia(
            Qry_Divergencia->fieldByName(QStringLiteral("DIVERGENCIA")).asInteger(),
            Qry_Divergencia->fieldByName(QStringLiteral("QTDE ENTREGA DIRETA")).asInteger(),
            textoLiquidacao(*Qry_Divergencia, "tp_naopermite"),
            [this] { return pergunta(QStringLiteral("Existe divergência na conferência de volumes,Confirma liquidação ?")); },
            &desistiu);
        // Giving up ends quietly, as the user has just answered No; a block is explained with its
        // text.
        if (desistiu)
            return false;
        if (!bloqueio.isEmpty()) {
            mensagem(bloqueio, LiquidacaoInformacao);
            return false;
        }
    }
    Dataset liquida(m_conexao, QStringLiteral("select retmsg, ret_url from dbo.stored_atualiza_awb_data_entrega(:transp, :awb, "
                                              ":data, 'N', :recebedor, null)"));
    liquida.setParamValues({m_transportadora, m_awb, retirada, recebedor.trimmed().left(30)});
    liquida.open();
    const QString retmsg = textoLiquidacao(liquida, "retmsg");
    const QString url = textoLiquidacao(liquida, "ret_url");
    // An empty message from the procedure means success. Otherwise its text becomes Resposta, and
    // the method still returns true.
    Resposta = retmsg.isEmpty() ? QStringLiteral("Data de Entrega Atualizada.") : retmsg;
    if (!url.isEmpty() && Tela.abrePagina)
        Tela.abrePagina(url);
    mensagem(Resposta, LiquidacaoInformacao);
    // Comes last because it clears the keys; Resposta survives it for the caller to read.
    Descarrega();
    return true;
}
