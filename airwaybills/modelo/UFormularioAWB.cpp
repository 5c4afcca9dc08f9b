/*
 * Gathers the data of a printed waybill form and returns it as a list of "name=value" formulas.
 * One query per form brings the parties, the insurance and the invoice texts, mostly as rows
 * packed into JSON columns; objeto unpacks a column and bloco writes it out through a table that
 * pairs formula names with column names. The TAM requisition and the standard form have separate
 * queries and branches but share the insurance and invoice part. Changing a query therefore means
 * keeping its column aliases, the pair tables and the list of bound values in step.
 */
#include "airwaybills/modelo/UFormularioAWB.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

const QString kFormularioRequisicaoTAM = QStringLiteral("AWB_TAM_REQUISICAO.rpt");

bool FormularioEhPlanilha(const QString& nome)
{
    // The match is case-sensitive and looks only at the last letters, so "form.xlsx" is a
    // spreadsheet and "FORM.XLS" is not.
    return nome.endsWith(QLatin1String("xls")) || nome.endsWith(QLatin1String("xlsx"));
}

namespace {

using Pares = QList<std::pair<const char*, const char*>>;  // formula, column

// Text that is empty, invalid or not a JSON object gives an empty object instead of an error,
// which is how a party that was not found reaches bloco.
QJsonObject objeto(korv::db::Dataset& d, const char* coluna)
{
    return QJsonDocument::fromJson(d.fieldByName(QLatin1String(coluna)).asString().toUtf8()).object();
}

// Each formula from its column of the row (empty when the row is missing).
void bloco(QStringList& formulas, const QJsonObject& linha, const Pares& pares)
{
    for (const auto& [formula, coluna] : pares) {
        // A missing column, a null and an empty text all give the name with nothing after the
        // equals sign, so the formula stays in the list. Numbers need their own conversion because
        // toString answers an empty text for them.
        const QJsonValue v = linha.value(QLatin1String(coluna));
        formulas << QLatin1String(formula) + (v.isDouble() ? QString::number(v.toDouble()) : v.toString());
    }
}

// Also used for the standard form, where the shipper's row fills these sender formulas.
const Pares kRemetente{{"nome1=", "nome"}, {"CGC=", "codigo_cnpj_cpf"}, {"inscest1=", "insc_est"}, {"end1=", "endereco"},
                       {"bairro1=", "bairro"}, {"cid1=", "descricao"}, {"uf1=", "sig_estado"}, {"cep1=", "cep"},
                       {"tel1=", "fone1"}, {"fax1=", "fone2"}, {"EmailExpedidor=", "email"}, {"Contato=", "contato1"}};
const Pares kDestinatario{{"nome2=", "nome"}, {"CGC2=", "codigo_cnpj_cpf"}, {"inscest2=", "insc_est"}, {"end2=", "endereco"},
                          {"bairro2=", "bairro"}, {"cid2=", "descricao"}, {"uf2=", "sig_estado"}, {"cep2=", "cep"},
                          {"tel2=", "fone1"}, {"fax2=", "fone2"}, {"Email2=", "email"}, {"Contato2=", "contato1"}};
const Pares kExpedidor{{"Expedidor=", "nome"}, {"CnpjExpedidor=", "codigo_cnpj_cpf"}, {"InscricaoExpedidor=", "insc_est"},
                       {"EnderecoExpedidor =", "endereco"}, {"BairroExpedidor=", "bairro"}, {"CidadeExpedidor=", "descricao"},
                       {"UFExpedidor=", "sig_estado"}, {"CEPExpedidor=", "cep"}, {"EmailExpedidor=", "email"},
                       {"ContatoExpedidor=", "contato1"}};
// Its tax id column is cgc, because this row is built from dbo.agente_vigente and not from the
// client view. The columns must match those selected in the requisition's subquery, which brings
// no phone, e-mail or contact.
const Pares kRecebedor{{"Recebedor=", "nome"}, {"CnpjRecebedor=", "cgc"}, {"InscricaoRecebedor=", "insc_est"},
                       {"EnderecoRecebedor =", "endereco"}, {"BairroRecebedor=", "bairro"}, {"CidadeRecebedor=", "descricao"},
                       {"UFRecebedor=", "sig_estado"}, {"CEPRecebedor=", "cep"}};
const Pares kTomador{{"Tomador=", "nome"}, {"CnpjTomador=", "codigo_cnpj_cpf"}, {"InscricaoTomador=", "insc_est"},
                     {"EnderecoTomador =", "endereco"}, {"MunicipioTomador=", "descricao"}, {"UFTomador=", "sig_estado"},
                     {"CEPTomador=", "cep"}, {"FoneTomador=", "fone1"}};
// Fills the same formulas as kDestinatario but from the agent view, whose tax id, phone and fax
// columns have other names. The requisition uses the one table and the standard form the other, so
// the two never meet in one list.
const Pares kAgente{{"nome2=", "nome"}, {"CGC2=", "cgc"}, {"inscest2=", "insc_est"}, {"end2=", "endereco"},
                    {"bairro2=", "bairro"}, {"cid2=", "descricao"}, {"uf2=", "sig_estado"}, {"cep2=", "cep"},
                    {"tel2=", "fone_com"}, {"fax2=", "fax"}, {"Email2=", "email"}, {"Contato2=", "contato1"}};

// The client row of a tax id as a JSON object.
const char* kCliente = "(select to_json(v) from dbo.view_pesquisacliente v where v.codigo_cnpj_cpf = %1)";
// The first sender or recipient of the waybill's notes.
const char* kPrimeiraParte =
    "(select n.%1 from dbo.awb_nds i join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa "
    "and n.numero_nd = i.numero_nd where i.sig_awb = :awb%2 and i.sig_transportadora = :transp%2 order by i.dh_inclusao limit 1)";

// The argument is SQL text and not a value: either a marker such as ":cnpj" or a whole subquery,
// such as the one that finds the tax id on the waybill's first note.
QString cliente(const QString& cnpj) { return QString::fromLatin1(kCliente).arg(cnpj); }

}  // namespace

QStringList FormulasFormularioAWB(korv::db::Connection& conexao, const EntradaFormularioAWB& e)
{
    QStringList formulas;
    // Both queries embed this piece, so each must bind the group, the waybill and the carrier, in
    // that order, at the place where the piece stands.
    const QString seguroENotas =
        QStringLiteral("(select to_json(s) from dbo.view_relatorio_awb_grupoempresa s where s.codigo = :grupo) as seguro, "
                       "(select to_json(n) from dbo.stored_traz_notafiscal_awb(:awbn, :transpn, null, null, null) n) as notas");
    if (e.requisicaoTAM) {
        korv::db::Dataset d(&conexao,
                            QStringLiteral("select to_json(c) as campos, ") +
                                cliente(QString::fromLatin1(kPrimeiraParte).arg(QStringLiteral("rem_cod_cnpj_cpf"), QStringLiteral("1"))) +
                                QStringLiteral(" as remetente, ") +
                                cliente(QString::fromLatin1(kPrimeiraParte).arg(QStringLiteral("dest_cod_cnpj_cpf"), QStringLiteral("2"))) +
                                QStringLiteral(" as destinatario, ") + cliente(QStringLiteral(":cnpj")) +
                                QStringLiteral(" as expedidor, "
                                               "(select to_json(r) from (select g.cgc, g.insc_est, g.nome, concat_ws(' ', "
                                               "nullif(btrim(g.endereco_log), ''), nullif(btrim(g.endereco), ''), "
                                               "nullif(btrim(g.endereco_nr), ''), nullif(btrim(g.endereco_compl), '')) as endereco, "
                                               "g.bairro, g.cep, d.sig_estado, d.descricao from dbo.agente_vigente g "
                                               "left join dbo.cidade d on d.codigo = g.cod_cidade where g.sigla = :dest) r) as recebedor, ") +
                                seguroENotas +
                                QStringLiteral(" from dbo.stored_impressao_awb_campos(:transpc, :awbc, null, null, null, null) c"));
        // The values follow the markers as they appear in the text. The subqueries for sender and
        // recipient take the waybill before the carrier, while the final function takes the
        // carrier first, hence the swapped last pair. The numbered suffixes keep the markers of
        // the two subqueries apart.
        d.setParamValues({e.awb, e.transportadora, e.awb, e.transportadora, e.cnpjExpedidor, e.destino, e.grupo, e.awb,
                          e.transportadora, e.transportadora, e.awb});
        d.open();
        const QJsonObject campos = objeto(d, "campos");
        // The database decides which parties print. Only the text "S" turns a block on; a missing
        // or null flag leaves its formulas out of the list altogether.
        const auto sim = [&campos](const char* chave) { return campos.value(QLatin1String(chave)).toString() == QLatin1String("S"); };
        if (sim("imprime_remetente"))
            bloco(formulas, objeto(d, "remetente"), kRemetente);
        if (sim("imprime_destinatario"))
            bloco(formulas, objeto(d, "destinatario"), kDestinatario);
        if (sim("imprime_expedidor"))
            bloco(formulas, objeto(d, "expedidor"), kExpedidor);
        // Unlike the other parties, the receiver is left out when its row is missing, so no blank
        // receiver formulas are listed for a destination without an agent.
        if (sim("imprime_recebedor") && !objeto(d, "recebedor").isEmpty())
            bloco(formulas, objeto(d, "recebedor"), kRecebedor);
        // The payer is filled from the shipper's row and does not depend on the imprime_expedidor
        // flag.
        bloco(formulas, objeto(d, "expedidor"), kTomador);
        bloco(formulas, objeto(d, "seguro"), {{"seguradora=", "seguradora"}, {"apolice=", "apolice"}});
        bloco(formulas, objeto(d, "notas"), {{"Notas_Fiscais=", "retorna_notafiscal_1"}, {"Notas_Fiscais2=", "retorna_notafiscal_2"}});
        // The requisition ends here, so its list has no CFOP formula.
        return formulas;
    }
    // The standard form: the shipper prints as sender; the consignee is the destination agent of
    // a prepaid waybill, else the waybill's own client.
    const bool pago = e.frap == QLatin1String("N");
    // The one-row "um" with left joins gives a row even when neither shipper nor agent is found,
    // so the CFOP, insurance and invoices still come back. The CFOP is worked out for the
    // consignee that will print: its tax id of 14 characters counts as "J", and any other length,
    // such as 11, as "F".
    korv::db::Dataset d(
        &conexao,
        QStringLiteral("select to_json(x) as expedidor, to_json(g) as agente, "
                       "dbo.getcfop(case when :pago then g.cgc else :cnpjc end, x.sig_estado, "
                       "  case when :pago2 then g.sig_estado else :uf end, "
                       "  case when length(case when :pago3 then g.cgc else :cnpjc2 end) = 14 then 'J' else 'F' end, "
                       "  case when :pago4 then g.insc_est else :ie end) as cfop, ") +
            seguroENotas +
            QStringLiteral(" from (select 1) um left join dbo.view_pesquisacliente x on x.codigo_cnpj_cpf = :cnpj "
                           "left join dbo.view_relatorio_awb_agente g on g.sigla = :dest"));
    // The flag is bound four times, each time ahead of the client value that replaces the agent's
    // when the waybill is not prepaid. The shipper and the destination come last because their
    // markers stand in the joins.
    d.setParamValues({pago, e.cnpjCliente, pago, e.estado, pago, e.cnpjCliente, pago, e.inscEst, e.grupo, e.awb, e.transportadora,
                      e.cnpjExpedidor, e.destino});
    d.open();
    bloco(formulas, objeto(d, "expedidor"), kRemetente);
    const QString cfop = d.fieldByName(QStringLiteral("cfop")).asString();
    if (pago) {
        bloco(formulas, objeto(d, "agente"), kAgente);
    } else {
        // The client's data comes from the values passed in and not from the query. It fills the
        // agent's formulas except Email2 and Contato2, which this branch does not list.
        formulas << QStringLiteral("nome2=") + e.nomeCliente << QStringLiteral("CGC2=") + e.cnpjCliente
                 << QStringLiteral("inscest2=") + e.inscEst << QStringLiteral("end2=") + e.endereco
                 << QStringLiteral("bairro2=") + e.bairro << QStringLiteral("cid2=") + e.cidade << QStringLiteral("uf2=") + e.estado
                 << QStringLiteral("cep2=") + e.cep << QStringLiteral("tel2=") + e.fone << QStringLiteral("fax2=") + e.fax;
    }
    formulas << QStringLiteral("CFOP=") + cfop;
    bloco(formulas, objeto(d, "seguro"), {{"seguradora=", "seguradora"}, {"apolice=", "apolice"}});
    bloco(formulas, objeto(d, "notas"), {{"Notas_Fiscais=", "retorna_notafiscal_1"}, {"Notas_Fiscais2=", "retorna_notafiscal_2"}});
    return formulas;
}
