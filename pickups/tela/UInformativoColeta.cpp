/*
 * Builds the subject and text of the mail notice for one pick-up order. LeInformativoColeta fills
 * an InformativoColeta from the order's current row, the cubage rows and three queries. After that
 * the text is made from the struct alone, with no further database access. LinhasInformativoColeta
 * picks one of two line builders, and CorpoInformativoColeta joins the lines and passes them
 * through RemoveTagsHtml. LayoutSimplesInformativoColeta reads the setting that a caller can pass
 * on as `simples`; the builders do not read it themselves.
 */
#include "pickups/tela/UInformativoColeta.h"

#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Dataset;

namespace {

QString negrito(const QString& rotulo) { return QStringLiteral("<b>") + rotulo + QStringLiteral("</b>"); }

// Only the literal goes through arg(); the text is appended afterwards. A "%1" typed in an order's
// text is therefore never taken as a place marker.
QString cor(const char* nome, const QString& texto)
{
    return QStringLiteral("<font color=\"%1\">").arg(QLatin1String(nome)) + texto + QStringLiteral("</font>");
}

// The comparison is exact: "S" gives the emergency title, while "s", "N" or an empty value gives
// the conventional one.
QString titulo(const InformativoColeta& d)
{
    return d.emergencia == QLatin1String("S") ? QStringLiteral("INFORMATIVO DE EMERGÊNCIA")
                                              : QStringLiteral("INFORMATIVO - COLETA CONVENCIONAL");
}

// Separators are fixed, so address "Rua A 10", city "Santos" and phone "3333" give "Rua A 10 /
// Santos-3333", and an empty value still leaves its " / " or "-" behind.
QString linhaEnderecoRemetente(const InformativoColeta& d)
{
    return d.enderecoRemetente + QStringLiteral(" / ") + d.cidadeRemetente + QLatin1Char('-') + d.foneRemetente;
}

QString trecho(const InformativoColeta& d) { return d.siglaRemetente + QStringLiteral(" / ") + d.siglaDestino; }

// The nine values of the pick-up place, a blank after each but the last.
QString localColeta(const InformativoColeta& d) { return d.localColeta.join(QLatin1Char(' ')); }

// Each list entry becomes one line when CorpoInformativoColeta joins them with a newline. A label
// and its value sent as two entries end up on two lines, and those concatenated into one entry
// share a line.
QStringList linhasPadrao(const InformativoColeta& d)
{
    // The parameter is cor_ because the body calls the function cor, which a parameter of the same
    // name would hide.
    const auto rotulo = [](const char* cor_, const QString& texto) { return cor(cor_, negrito(texto)); };
    QStringList l{QStringLiteral("<html>"), QStringLiteral("<body>"), QStringLiteral("<p>")};
    l << cor("red", negrito(titulo(d)));
    l << negrito(QStringLiteral("Ordem de coleta nº ")) + cor("maroon", d.numero);
    l << rotulo("navy", QStringLiteral("Remetente:")) << d.nomeRemetente;
    l << rotulo("navy", QStringLiteral("Endereço:")) << linhaEnderecoRemetente(d);
    l << rotulo("gray", QStringLiteral("Destinatário:")) << d.nomeDestinatario;
    l << rotulo("gray", QStringLiteral("Endereço:")) << d.enderecoDestinatario;
    l << cor("green", negrito(QStringLiteral("TRECHO: ")) + trecho(d));
    l << d.observacao;
    // Decided by the flag and not by the text, so an operation with an empty description still
    // gets its label.
    if (d.temOperacao)
        l << cor("blue", negrito(QStringLiteral("TIPO DA OPERAÇÃO: ")) + d.tipoOperacao);
    if (!d.limiteEntrega.isEmpty())
        l << cor("green", negrito(QStringLiteral("PROGRAMAÇÃO DE ENTREGA: ")) + d.limiteEntrega);
    // The flight number alone decides for all six values; without it the dates, carrier and routes
    // are dropped even if filled. The six form a single list entry with <br> between them, so the
    // later join puts no newline inside the block and their separation rests on how RemoveTagsHtml
    // treats <br>.
    if (!d.voo.isEmpty()) {
        const QString br = QStringLiteral("<br>");
        l << cor("gray", negrito(QStringLiteral("VÔO: ")) + d.voo + br + negrito(QStringLiteral("DT. PREV. VÔO: ")) +
                             d.previsaoVoo + br + negrito(QStringLiteral("DT. PREV. CHEGADA: ")) + d.chegadaVoo + br +
                             negrito(QStringLiteral("CIA: ")) + d.cia + br + negrito(QStringLiteral("VIA ORIG.: ")) +
                             d.viaOrigem + br + negrito(QStringLiteral("VIA DEST.: ")) + d.viaDestino);
    }
    if (d.temLocalColeta)
        l << negrito(QStringLiteral("Coletar em: ")) + localColeta(d);
    l << QStringLiteral("<br>") << negrito(QStringLiteral("Conteúdo da Carga:")) + d.conteudo
      << negrito(QStringLiteral("Embalagem:")) << d.embalagem << negrito(QStringLiteral("Volume: ")) + d.volumes
      << negrito(QStringLiteral("Peso: ")) + d.peso + QStringLiteral(" Kg");
    // An empty cubage drops the label as well as the value. Weight and value have no such test and
    // are printed for every order.
    if (!d.cubagem.isEmpty())
        l << negrito(QStringLiteral("Cubagem : ")) + d.cubagem;
    l << negrito(QStringLiteral("Valor: R$ ")) + d.valor;
    if (!d.documentos.isEmpty())
        l << negrito(QStringLiteral("Doctos Diversos : ")) + d.documentos.join(QStringLiteral("<br>"));
    if (!d.solicitante.isEmpty())
        l << negrito(QStringLiteral("Solicitante : ")) + d.solicitante;
    l << QStringLiteral("</p></body></html>");
    return l;
}

// Carries the same data and the same conditions as linhasPadrao but without markup, spacing the
// text with empty entries instead. A field added to the notice has to go into both functions to
// appear in both layouts.
QStringList linhasSimples(const InformativoColeta& d)
{
    // An empty entry that turns into a blank line once the list is joined with newlines; two in a
    // row give two blank lines.
    const QString v;
    QStringList l{v, titulo(d), QStringLiteral("Ordem de coleta nº ") + d.numero};
    l << QStringLiteral("Remetente:") << d.nomeRemetente << v;
    l << QStringLiteral("Endereço:") << linhaEnderecoRemetente(d) << v << v;
    l << QStringLiteral("Destinatário:") << d.nomeDestinatario << v;
    l << QStringLiteral("Endereço:") << d.enderecoDestinatario << v << v;
    l << QStringLiteral("TRECHO: ") + trecho(d) << v;
    l << d.observacao;
    if (d.temOperacao)
        l << QStringLiteral("TIPO DA OPERAÇÃO: ") + d.tipoOperacao;
    if (!d.limiteEntrega.isEmpty())
        l << v << QStringLiteral("PROGRAMAÇÃO DE ENTREGA: ") + d.limiteEntrega;
    // As in the default layout, the flight number decides for the whole block, but here each value
    // is its own entry. A blank line separates them except between the two routes, which follow
    // each other directly.
    if (!d.voo.isEmpty())
        l << v << QStringLiteral("VÔO: ") + d.voo << v << QStringLiteral("DT. PREV. VÔO: ") + d.previsaoVoo << v
          << QStringLiteral("DT. PREV. CHEGADA: ") + d.chegadaVoo << v << QStringLiteral("CIA: ") + d.cia << v
          << QStringLiteral("VIA ORIG.: ") + d.viaOrigem << QStringLiteral("VIA DEST.: ") + d.viaDestino;
    if (d.temLocalColeta)
        l << v << v << QStringLiteral("Coletar em: ") + localColeta(d) << v;
    l << v << v << QStringLiteral("Conteúdo da Carga:") + d.conteudo << v << QStringLiteral("Embalagem:") << d.embalagem
      << v << QStringLiteral("Volume: ") + d.volumes << v << QStringLiteral("Peso:") + d.peso + QStringLiteral(" Kg") << v;
    if (!d.cubagem.isEmpty())
        l << QStringLiteral("Cubagem : ") + d.cubagem << v;
    l << QStringLiteral("Valor: R$ ") + d.valor << v;
    if (!d.documentos.isEmpty()) {
        QString documentos;
        // Each document is followed by a blank, the last one too: "NF-1" and "NF-2" become "NF-1
        // NF-2 " on one line, where the default layout puts <br> between them.
        for (const QString& documento : d.documentos)
            documentos += documento + QLatin1Char(' ');
        l << v << QStringLiteral("Doctos Diversos : ") + documentos << v;
    }
    if (!d.solicitante.isEmpty())
        l << v << QStringLiteral("Solicitante : ") + d.solicitante << v;
    return l;
}

// QString::number ignores the locale and writes no thousands separator, so the only point is the
// decimal one and replacing it is enough: 1234.5 becomes "1234.50" and then "1234,50".
QString decimal2(const korv::db::Field& campo)
{
    return QString::number(campo.asFloat(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Gives one "length x height x width x quantity" group per row: rows 10, 20, 30, 2 and 5, 5, 5, 1
// become "10x20x30x2 | 5x5x5x1". A null, closed or empty dataset gives an empty text, which makes
// both layouts leave the cubage line out. Rows are read by number, so no first() or next() is
// called on the caller's dataset.
QString cubagemTexto(const Dataset* cubagem)
{
    if (!cubagem || !cubagem->isActive())
        return {};
    // Columns are looked up once, before the rows. A missing one is marked -1 instead of failing.
    const auto indice = [cubagem](const char* nome) {
        const korv::db::Field* campo = cubagem->findField(QLatin1String(nome));
        return campo ? campo->index() : -1;
    };
    const int colunas[] = {indice("COMPRIMENTO"), indice("ALTURA"), indice("LARGURA"), indice("QTDE_VOLUME")};
    QStringList linhas;
    for (int linha = 0; linha < cubagem->recordCount(); ++linha) {
        QStringList medidas;
        // A missing column adds an empty piece and keeps its "x", so the other measures stay in
        // their positions: without ALTURA the row reads "10xx30x2".
        for (int coluna : colunas)
            medidas << (coluna < 0 ? QString() : cubagem->displayTextAt(linha, coluna));
        linhas << medidas.join(QLatin1Char('x'));
    }
    return linhas.join(QStringLiteral(" | "));
}

// Everything but the sender's details and the documents, in one query.
const char* const kConsultaInformativo = R"sql(
select (select r.sig_siglaaerea from dbo.view_pesquisacliente r where r.codigo_cnpj_cpf = c.cod_cnpj_cpf_remetente) as sigla_rem,
       (select d.endereco from dbo.view_pesquisacliente d where d.codigo_cnpj_cpf = c.cod_cnpj_cpf_destinatario) as endereco_dest,
       m.id_modal is not null as tem_modal, m.ds_modal,
       to_char(c.data_limite_entrega, 'DD/MM/YYYY HH24:MI') as limite,
       v.voo::text as voo, to_char(v.data_previsao_voo, 'DD/MM/YYYY HH24:MI') as previsao,
       to_char(v.data_chegada_voo, 'DD/MM/YYYY HH24:MI') as chegada, v.sig_transportadora, v.via_voo_origem, v.via_voo,
       ci.descricao || ' ' || ci.sig_estado as cidade_coleta
  from dbo.coleta c
  left join dbo.operacao_modal m on m.id_modal = c.id_modal
  left join dbo.voo_programado v on v.id_voo_programado = c.id_voo_programado
  left join dbo.cidade ci on ci.codigo = c.local_coleta_cod_cidade
 where c.cod_grupoempresa = :grupo and c.numero_coleta = :numero
)sql";

}  // namespace

// Surrounding blanks and letter case do not matter, so " True " selects the plain layout; any
// other value, such as "1" or nothing, selects the default one.
bool LayoutSimplesInformativoColeta()
{
    try {
        return LeIni(QStringLiteral("Mail"), QStringLiteral("COLETA")).trimmed().compare(QLatin1String("true"),
                                                                                           Qt::CaseInsensitive) == 0;
    } catch (...) {
        return false;  // an unreadable setting keeps the default layout
    }
}

QStringList LinhasInformativoColeta(const InformativoColeta& dados, bool simples)
{
    return simples ? linhasSimples(dados) : linhasPadrao(dados);
}

// Both layouts go through RemoveTagsHtml, so text typed in the order is treated the same way
// whichever layout is chosen.
QString CorpoInformativoColeta(const InformativoColeta& dados, bool simples)
{
    return RemoveTagsHtml(LinhasInformativoColeta(dados, simples).join(QLatin1Char('\n')));
}

// Tests "S" on its own argument, apart from the `emergencia` that titulo reads from the struct;
// subject and title agree only when the caller supplies matching values. With "S", "Loja X", "GRU"
// and "REC" the result is "Emergência da Loja X trecho GRU / REC".
QString AssuntoInformativoColeta(const QString& emergenciaTela, const QString& nomeRemetenteTela,
                                 const QString& siglaRemetente, const QString& siglaDestino)
{
    return (emergenciaTela == QLatin1String("S") ? QStringLiteral("Emergência da ") : QStringLiteral("Coleta convencional ")) +
           nomeRemetenteTela + QStringLiteral(" trecho ") + siglaRemetente + QStringLiteral(" / ") + siglaDestino;
}

// The order comes from the row `coleta` stands on, which must not change during the call because
// its fields are read again between the queries. Database errors are not caught here and reach the
// caller.
InformativoColeta LeInformativoColeta(korv::db::Connection& conexao, const Dataset& coleta, const Dataset* cubagem,
                                      const QString& cnpjRemetente)
{
    const auto campo = [&coleta](const char* nome) { return coleta.fieldByName(QLatin1String(nome)).asString(); };
    InformativoColeta d;
    d.numero = campo("NUMERO_COLETA");
    d.emergencia = campo("EMERGENCIA");
    d.nomeDestinatario = campo("NOME_DESTINATARIO");
    d.siglaDestino = campo("SIG_DEST_AEREA");
    d.observacao = campo("OBSERVACAO");
    d.conteudo = campo("CONTEUDO");
    d.embalagem = campo("EMBALAGEM");
    d.volumes = campo("VOLUME_TOTAL");
    d.peso = decimal2(coleta.fieldByName(QStringLiteral("PESO_TOTAL")));
    d.valor = decimal2(coleta.fieldByName(QStringLiteral("VALOR")));
    d.solicitante = campo("SOLICITANTE");
    d.cubagem = cubagemTexto(cubagem);

    // Name, address, city and phone follow the cnpjRemetente given by the caller, together with
    // the order's ID_PAB. The sender's airport code does not: the next query finds it through the
    // sender stored on the order.
    Dataset remetente(&conexao, QStringLiteral("select * from dbo.stored_fk_cliente_detalhes(:c, :pab)"));
    remetente.setParamValues({cnpjRemetente, coleta.fieldByName(QStringLiteral("ID_PAB")).value()});
    remetente.open();
    d.nomeRemetente = remetente.fieldByName(QStringLiteral("RETNOME")).asString();
    d.enderecoRemetente = remetente.fieldByName(QStringLiteral("RETENDERECO")).asString();
    d.cidadeRemetente = remetente.fieldByName(QStringLiteral("RETCIDADE")).asString();
    d.foneRemetente = remetente.fieldByName(QStringLiteral("RETFONE1")).asString();

    // Group and number together identify the order, and they are listed in the order in which
    // :grupo and :numero stand in the SQL.
    const QVariantList chave{coleta.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                             coleta.fieldByName(QStringLiteral("NUMERO_COLETA")).value()};
    Dataset consulta(&conexao, QLatin1String(kConsultaInformativo));
    consulta.setParamValues(chave);
    consulta.open();
    // With no row found, these fields keep their defaults: temOperacao stays false and `voo`
    // empty, so the operation, delivery limit and flight lines disappear from the notice. The left
    // joins keep the row when only the operation, flight or city is absent, and TEM_MODAL then
    // tells whether an operation was matched.
    if (!consulta.isEmpty()) {
        const auto valor = [&consulta](const char* nome) { return consulta.fieldByName(QLatin1String(nome)).asString(); };
        d.siglaRemetente = valor("SIGLA_REM");
        d.enderecoDestinatario = valor("ENDERECO_DEST");
        d.temOperacao = consulta.fieldByName(QStringLiteral("TEM_MODAL")).asBoolean();
        d.tipoOperacao = valor("DS_MODAL");
        d.limiteEntrega = valor("LIMITE");
        d.voo = valor("VOO");
        d.previsaoVoo = valor("PREVISAO");
        d.chegadaVoo = valor("CHEGADA");
        d.cia = valor("SIG_TRANSPORTADORA");
        d.viaOrigem = valor("VIA_VOO_ORIGEM");
        d.viaDestino = valor("VIA_VOO");
    }
    // The city code decides whether there is a separate pick-up place; the other address fields
    // are not consulted. The list has nine positions in a fixed order, and the city takes an empty
    // text when the query found no row, so the postcode and phone keep their places.
    if (!coleta.fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).isNull()) {
        d.temLocalColeta = true;
        d.localColeta = {campo("LOCAL_COLETA"), campo("LOCAL_COLETA_ENDERECO_LOG"), campo("LOCAL_COLETA_ENDERECO"),
                         campo("LOCAL_COLETA_ENDERECO_NR"), campo("LOCAL_COLETA_ENDERECO_COMPL"),
                         campo("LOCAL_COLETA_BAIRRO"),
                         consulta.isEmpty() ? QString() : consulta.fieldByName(QStringLiteral("CIDADE_COLETA")).asString(),
                         campo("LOCAL_COLETA_CEP"), campo("LOCAL_COLETA_FONE")};
    }

    Dataset documentos(&conexao, QStringLiteral("select sigla_docto, num_docto_div from "
                                                "dbo.getdoctodiversosbynumdocsimples('C', :sigla, :numero)"));
    documentos.setParamValues({campo("SIGLA_GRUPOEMPRESA"), d.numero});
    documentos.open();
    // Each document becomes "SIGLA-NUMERO", such as "NF-123", in the order the query returns them.
    // With no rows the list stays empty and neither layout prints the documents line.
    for (documentos.first(); !documentos.eof(); documentos.next())
        d.documentos << documentos.fieldByName(QStringLiteral("SIGLA_DOCTO")).asString() + QLatin1Char('-') +
                            documentos.fieldByName(QStringLiteral("NUM_DOCTO_DIV")).asString();
    return d;
}
