/*
 * Turns the parsed lines of a Procomp file into dispatch notes, one for each shipment group that
 * still has lines to import, and tells the outcome through m_saida. Importa first asks the
 * database, once for the whole file, for the clients, the NFs already on notes and the destination
 * cities. It then builds every shipment in memory as a TRemessaProcomp, registering new recipients
 * who pay the freight on the way. Only after that are the shipments staged in batches and saved by
 * GravaLoteNotfis, whose answers are led back by row position to their shipment. The next note
 * number and the count of saved notes live in members that each batch moves on.
 */
#include "edi/UCamposEDI.h"
#include "edi/UImportacaoProcomp.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <utility>

#include "FuncaoGlobal/UMensagem.h"
#include "edi/UListasNotfis.h"
#include "edi/ULeitorNotfisDHL.h"
#include "edi/ULoteNotfis.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

using korv::db::Connection;
using korv::db::Currency;
using korv::db::Dataset;

namespace {

// A default object stands for a city that was not found: codigo is then 0 and means nothing, so
// achada has to be tested before it is used.
struct TCidadeDestino {
    bool achada = false;
    int codigo = 0;
    QString sigla, localizacao;
};

// The registered city of each (name, state) pair, found as the city check finds it (case,
// blanks and accents ignored); pairs without one are left out.
QHash<QString, TCidadeDestino> CidadesDestino(Connection& conexao, const QSet<std::pair<QString, QString>>& pares)
{
    QHash<QString, TCidadeDestino> cidades;
    if (pares.isEmpty())
        return cidades;
    // All pairs travel in one JSON parameter, so the number of shipments does not change the
    // number of queries. The set has already removed repeated pairs.
    QJsonArray lista;
    for (const auto& [cidade, estado] : pares)
        lista.append(QJsonObject{{"cidade", cidade}, {"estado", estado}});
    Dataset consulta(&conexao, QStringLiteral("select x.cidade, x.estado, c.codigo, c.sig_siglaaerea, c.localizacao "
                                              "from jsonb_to_recordset(cast(:pares as jsonb)) x(cidade text, estado text) "
                                              "join dbo.cidade c on c.codigo = dbo.getcidade(x.cidade, x.estado)"));
    consulta.setParamValues({JsonCompacto(lista)});
    consulta.open();
    for (; !consulta.eof(); consulta.next()) {
        TCidadeDestino c;
        c.achada = true;
        c.codigo = consulta.fieldByName(QStringLiteral("CODIGO")).asInteger();
        c.sigla = consulta.fieldByName(QStringLiteral("SIG_SIGLAAEREA")).asString().trimmed();
        c.localizacao = consulta.fieldByName(QStringLiteral("LOCALIZACAO")).asString().trimmed();
        // The key is built from the name and state that were sent, not from the registered
        // spelling, as in "CURITIBA|PR". Importa looks the city up with ChaveCidade, so both must
        // build the same text.
        cidades.insert(consulta.fieldByName(QStringLiteral("CIDADE")).asString() + QLatin1Char('|') +
                           consulta.fieldByName(QStringLiteral("ESTADO")).asString(),
                       c);
    }
    return cidades;
}

// The client row of a recipient who pays the freight and is not registered yet.
QJsonObject ClienteDoDestinatario(const TLinhaProcomp& l, const TCidadeDestino& cidade, const QString& usuario,
                                  const QString& agora)
{
    // Without a city the code goes as JSON null instead of the 0 of the default object, which
    // would pass for a real code.
    const QJsonValue codigoCidade = cidade.achada ? QJsonValue(cidade.codigo) : QJsonValue();
    // The length of the document decides the person type, so it must come without punctuation: 14
    // characters (a CNPJ) give "J", anything else, such as the 11 of a CPF, gives "F". The billing
    // address repeats the recipient's own, since the file's line gives just one.
    QJsonObject c{{"codigo_cnpj_cpf", l.destCnpjCpf},
                  {"tipo_fj", l.destCnpjCpf.size() == 14 ? "J" : "F"},
                  {"insc_est", l.destInscricaoEstadual},
                  {"acordo_comercial", "N"},
                  {"fob_dirigido", "S"},
                  {"nome", l.destNome},
                  {"endereco_log", l.destTipoLogradouro},
                  {"endereco", l.destLogradouro},
                  {"endereco_nr", l.destNumero},
                  {"endereco_compl", l.destComplemento},
                  {"bairro", l.destBairro},
                  {"cod_cidade", codigoCidade},
                  {"localizacao", cidade.localizacao},
                  {"cep", l.destCep},
                  {"situacao_credito", "P"},
                  {"end_cob_log", l.destTipoLogradouro},
                  {"end_cob", l.destLogradouro},
                  {"end_cob_nr", l.destNumero},
                  {"end_cob_compl", l.destComplemento},
                  {"bairro_cob", l.destBairro},
                  {"cod_cidade_cob", codigoCidade},
                  {"cep_cob", l.destCep},
                  {"fone1", l.destFone1},
                  {"fone2", l.destFone2},
                  {"fone3", l.destFone3},
                  {"contato1", ""}, {"contato2", ""}, {"contato3", ""}, {"email", ""}, {"fax", ""},
                  {"usuario", usuario},
                  {"datacad", agora},
                  {"data_alteracao", agora},
                  {"imp_tipo_tabela", "A"},
                  {"imp_tar_modelo", 1},
                  {"imp_gen_modelo", 1},
                  {"oen", "N"}};
    // Every new client starts with the group "PAD" and, below, a percentage of 0 for the same six
    // tariff kinds. A kind added to one list needs its partner in the other.
    for (const char* grupo : {"sig_grupoaerea", "sig_gruporodoviario", "sig_grupocorreio", "sig_grupoexpressa",
                              "sig_grupogeneralidade", "sig_grupoalternativa"})
        c.insert(QLatin1String(grupo), "PAD");
    for (const char* perc : {"perc_aerea", "perc_rodoviaria", "perc_correio", "perc_expressa", "perc_generalidade",
                             "perc_alternativa"})
        c.insert(QLatin1String(perc), 0);
    return c;
}

// A shipment ready to be staged: its header and one row per NF (one row without NF when none
// of its lines has a number), the first carrying the orders.
struct TRemessaProcomp {
    TCabecalhoLote cabecalho;
    std::vector<TJsonTexto> linhas;  // open: the batch adds the gathering key
    // Grows together with linhas, index for index, and holds an empty text for a row without NF.
    // Importa reads it by row position when it tells which NF was gathered.
    QStringList nfs;  // the NF number of each row
};

}  // namespace

TImportacaoProcomp::TImportacaoProcomp(Connection& conexao, TOpcoesImportacaoNotfis opcoes,
                                       TContextoImportacaoProcomp contexto, TSaidaImportacaoNotfis saida)
    : m_conexao(conexao), m_opcoes(std::move(opcoes)), m_contexto(std::move(contexto)), m_saida(std::move(saida))
{
    // A blank number becomes "0", which Importa takes as having no starting number of its own: it
    // then passes 0 to each batch and does not advance m_numeroND.
    m_numeroND = m_opcoes.numeroND.trimmed();
    if (m_numeroND.isEmpty())
        m_numeroND = QStringLiteral("0");
    // Importa calls the members of m_saida without testing them, so whatever completing they need
    // has to happen here.
    CompletaSaidaNotfis(m_saida);
}

// False means that the sender is not registered, and nothing was written. Otherwise the answer is
// true, even when no note came out; the log and m_notasGravadas tell what happened.
bool TImportacaoProcomp::Importa(const TArquivoProcomp& arquivo)
{
    const QString expedidor = arquivo.expedidor.trimmed();
    // The sender and all recipients are fetched together, each document once however many lines
    // repeat it. Blank documents stay out.
    QSet<QString> cnpjs{expedidor};
    for (const TLinhaProcomp& l : arquivo.linhas)
        if (!l.destCnpjCpf.isEmpty())
            cnpjs.insert(l.destCnpjCpf);
    const QHash<QString, TClienteNotfis> clientes = ConsultaClientes(m_conexao, cnpjs);
    // A CNPJ missing from the answer gives a default TClienteNotfis, and the code here and below
    // counts on its cadastrado being false.
    const TClienteNotfis remetente = clientes.value(expedidor);
    if (!remetente.cadastrado) {
        m_saida.mensagem(TextosDHL::kExpedidorNaoCadastrado, TextosNotfis::kTituloErroImportar, MB_ICONERROR);
        return false;
    }

    // The NFs already on a note, asked once for the file.
    QStringList consulta;
    for (size_t i = 0; i < arquivo.linhas.size(); ++i)
        if (!arquivo.linhas[i].numeroNF.isEmpty())
            consulta << TJsonTexto()
                            .texto("chave", QString::number(i))
                            .texto("cnpj", expedidor)
                            .texto("nf", arquivo.linhas[i].numeroNF)
                            .texto("serie", arquivo.linhas[i].serieNF)
                            .fim();
    QHash<int, QString> jaImportadas;
    if (!consulta.isEmpty()) {
        Dataset notas(&m_conexao, QStringLiteral("select * from dbo.notas_das_nfs(cast(:nfs as jsonb))"));
        notas.setParamValues({QLatin1Char('[') + consulta.join(QLatin1Char(',')) + QLatin1Char(']')});
        notas.open();
        // The stored text is ready for the log: group 3 and note 1520 give "(3) 1520".
        for (; !notas.eof(); notas.next())
            jaImportadas.insert(notas.fieldByName(QStringLiteral("CHAVE")).asString().toInt(),
                                QStringLiteral("(") + notas.fieldByName(QStringLiteral("RET_COD_GRUPOEMPRESA")).asString() +
                                    QStringLiteral(") ") + notas.fieldByName(QStringLiteral("RET_NUMERO_ND")).asString());
    }

    // Each shipment's destination city: the register's for a client, the file's otherwise.
    const auto cidadeDoGrupo = [&](const TLinhaProcomp& l) {
        const TClienteNotfis c = clientes.value(l.destCnpjCpf);
        return c.cadastrado ? std::pair(c.cidade, c.estado) : std::pair(l.destCidade, l.destEstado);
    };
    QSet<std::pair<QString, QString>> pares;
    // The first line speaks for the group's destination, so a group must hold at least one line.
    for (const TGrupoProcomp& g : arquivo.grupos)
        pares.insert(cidadeDoGrupo(arquivo.linhas[g.linhas.front()]));
    const QHash<QString, TCidadeDestino> cidades = CidadesDestino(m_conexao, pares);

    const QString sigla = m_conexao
                              .queryValue(QStringLiteral("select sigla from dbo.grupoempresa where codigo = :g"),
                                          {m_contexto.grupo})
                              .toString()
                              .trimmed();
    // Taken once, so all notes and clients of this run carry the same moment.
    const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const bool comColeta = !m_opcoes.numeroColeta.trimmed().isEmpty();

    std::vector<TRemessaProcomp> remessas;
    for (const TGrupoProcomp& g : arquivo.grupos) {
        std::vector<int> mantidas;
        for (const int i : g.linhas) {
            if (jaImportadas.contains(i))
                m_saida.log(QStringLiteral("A Nota Fiscal ") + arquivo.linhas[i].numeroNF +
                            QStringLiteral(" consta na ND: ") + jaImportadas.value(i));
            else
                mantidas.push_back(i);
        }
        if (mantidas.empty())
            continue;
        // The first kept line gives the recipient, payer, content and packing for the whole note;
        // the other lines add only to the totals, NFs and orders.
        const TLinhaProcomp& l = arquivo.linhas[mantidas.front()];

        // The recipient: a client, a payer registered now, or a party of this note only.
        TCidadeDestino destino;
        const auto [cidade, estado] = cidadeDoGrupo(l);
        const auto achada = cidades.constFind(ChaveCidade(cidade, estado));
        if (achada != cidades.constEnd())
            destino = *achada;
        // The order of these tests matters: without a document nobody can be registered, so a
        // blank one is caught first. It is only told, and the shipment goes on with the
        // recipient's data from the file.
        if (l.destCnpjCpf.isEmpty() && l.pagador == QLatin1String("F")) {
            m_saida.log(QStringLiteral("CNPJ do Pagador do Frete não informado."));
            m_saida.log(QStringLiteral("Destinatário: ") + l.destNome);
        } else if (!l.destCnpjCpf.isEmpty() && !clientes.value(l.destCnpjCpf).cadastrado &&
                   l.pagador == QLatin1String("F")) {
            // Without the right to add clients the whole shipment is left out, while the other
            // groups go on.
            if (!m_contexto.incluiClientes) {
                m_saida.log(QStringLiteral("O destinatário ") + l.destNome + QStringLiteral(" (") + l.destCnpjCpf +
                            QStringLiteral(") paga o frete e não é cliente: sem direito de incluir clientes, "
                                           "a remessa não foi importada."));
                continue;
            }
            // A missing city does not stop the registration: the client is sent with null city
            // codes and the log tells that the record needs attention.
            if (!destino.achada) {
                m_saida.log(QStringLiteral("CIDADE NÃO LOCALIZADA: ") + l.destCidade + QLatin1Char('-') + l.destEstado);
                m_saida.log(QStringLiteral("O CADASTRO DO CLIENTE ") + l.destNome +
                            QStringLiteral(" ESTÁ INCORRETO. VER ERRO ANTERIOR."));
            }
            try {
                m_conexao.queryValue(QStringLiteral("select dbo.stored_iae_cliente('I', cast(:linha as jsonb))"),
                                     {JsonCompacto(ClienteDoDestinatario(l, destino, m_contexto.usuario, agora))});
            } catch (const korv::db::DbError& erro) {
                // A failed registration drops this shipment alone; continue moves on to the next
                // group.
                m_saida.log(QStringLiteral("Erro ao cadastrar o cliente ") + l.destNome + QStringLiteral(" : ") +
                            erro.userMessage());
                continue;
            }
        } else if (!destino.achada) {
            // Reached by registered clients and by recipients who do not pay the freight. The note
            // is still made, with an empty air code and locality.
            m_saida.log(QStringLiteral("Cidade de Destino não encontrada."));
        }

        // Totals of the lines kept (all of the shipment's unless some NFs are on notes already).
        Currency valor, peso;
        int volumes = 0;
        for (const int i : mantidas) {
            valor += arquivo.linhas[i].valorNF;
            peso += arquivo.linhas[i].peso;
            volumes += arquivo.linhas[i].volumes;
        }
        // A negative sum is sent as zero, since the same text fills the real, cubed and taxed
        // weights. The volumes get the same floor below; the value of the goods does not.
        const QString pesoTexto = (peso < Currency() ? Currency() : peso).toSqlText();

        TRemessaProcomp r;
        TCabecalhoLote cabecalho;
        // The header mixes three sources: the first kept line for the recipient, the sender's
        // register for the air code and tariff groups, and fixed values for the rest. Seven of the
        // _calc flags start as "S", the others as "N", and all the charges as 0. The operator is
        // cut to 10 characters, the content and packing to 20; an empty content takes the default
        // text, which is cut as well.
        cabecalho.inteiro("cod_grupoempresa", m_contexto.grupo)
            .texto("tipo_nd_ctrc", QStringLiteral("N"))
            .texto("sigla_grupoempresa", sigla)
            .texto("cif_fob", l.pagador)
            .texto("avista", QStringLiteral("N"))
            .texto("obs_destinario", QStringLiteral(""))
            .texto("tipo_tabela", QStringLiteral("A"))
            .texto("data_emissao", agora)
            .texto("operador", m_contexto.usuario.left(10))
            .texto("conteudo", (l.conteudo.isEmpty() ? TextosProcomp::kConteudoPadrao : l.conteudo).left(20))
            .texto("embalagem", l.embalagem.left(20))
            .texto("data_prevista_entrega", agora)
            .texto("rem_cod_cnpj_cpf", expedidor)
            .texto("rem_siglaaerea", remetente.aerea)
            .texto("dest_cod_cnpj_cpf", l.destCnpjCpf)
            .texto("dest_nome", l.destNome)
            .texto("dest_endereco_log", l.destTipoLogradouro)
            .texto("dest_endereco", l.destLogradouro)
            .texto("dest_endereco_nr", l.destNumero)
            .texto("dest_endereco_compl", l.destComplemento)
            .texto("dest_estado", l.destEstado)
            .texto("dest_bairro", l.destBairro)
            .texto("dest_cep", l.destCep)
            .texto("dest_cidade", l.destCidade)
            .texto("dest_siglaaerea", destino.sigla)
            .texto("dest_localizacao", destino.localizacao)
            .texto("dest_fone", l.destFone1)
            .texto("sig_grupogeneralidade", remetente.grupoGeneralidade)
            .texto("sig_grupoaerea", remetente.grupoAerea)
            .texto("sig_gruporodoviario", QStringLiteral(""))
            .texto("sig_grupocorreio", QStringLiteral(""))
            .texto("sig_grupoexpressa", QStringLiteral(""))
            .texto("calc_txminima", QStringLiteral("N"))
            .texto("advalorem_calc", QStringLiteral("S"))
            .texto("entrega_calc", QStringLiteral("S"))
            .texto("coleta_calc", QStringLiteral("S"))
            .texto("despacho_calc", QStringLiteral("S"))
            .texto("tarifa_calc", QStringLiteral("S"))
            .texto("desconto_calc", QStringLiteral("S"))
            .texto("outros_calc", QStringLiteral("S"))
            .texto("emergencia_calc", QStringLiteral("N"))
            .texto("redespacho_calc", QStringLiteral("N"))
            .texto("hotsituation_calc", QStringLiteral("N"))
            .texto("suframa_calc", QStringLiteral("N"))
            .inteiro("advalorem_valor", 0)
            .inteiro("coleta_valor", 0)
            .inteiro("entrega_valor", 0)
            .inteiro("despacho_valor", 0)
            .inteiro("desconto_valor", 0)
            .inteiro("outros_valor", 0)
            .inteiro("emergencia_valor", 0)
            .inteiro("redespacho_valor", 0)
            .inteiro("hotsituation_valor", 0)
            .inteiro("suframa_valor", 0)
            .inteiro("tarifa_valor", 0)
            .inteiro("kmrodado_valor", 0)
            .texto("observacao", QStringLiteral(""))
            .texto("status", QStringLiteral("L"))
            .texto("declaracao", QStringLiteral(""))
            .texto("nota_impressa", QStringLiteral("S"))
            .texto("status_carga", QStringLiteral("N"))
            .texto("ter_cod_cnpj_cpf", QStringLiteral(""))
            .texto("ter_nome", QStringLiteral(""))
            .texto("outros", QStringLiteral(""))
            .texto("ext_recebedor", QStringLiteral(""))
            .texto("acao_web", QStringLiteral("N"))
            .texto("web", QStringLiteral("N"))
            .texto("preemissao", QStringLiteral("S"))
            .inteiro("quant_tot_pesofaixa", 0)
            .inteiro("quant_pecas", 0)
            .texto("inf_quant_pesofaixa", QStringLiteral("N"))
            .texto("valor_tot_nota_fiscal", valor.toSqlText())
            .inteiro("quant_tot_volume", std::max(volumes, 0))
            .texto("quant_tot_pesoreal", pesoTexto)
            .texto("quant_tot_pesocubado", pesoTexto)
            .texto("quant_tot_pesotaxado", pesoTexto);
        AcrescentaEnderecoRemetente(cabecalho, remetente);
        // The two pickup fields are left out of the header altogether when no pickup number was
        // given.
        if (comColeta) {
            cabecalho.inteiro("cod_grupoempresa_coleta", m_contexto.grupo)
                .inteiro("cod_coleta", m_opcoes.numeroColeta.trimmed().toInt());
        }
        r.cabecalho = std::move(cabecalho);
        // Each row's own "nd" part names just the company group; the rest of the note is in the
        // header, which the batch ties to the row by number.
        const QString nd = TJsonTexto().inteiro("cod_grupoempresa", m_contexto.grupo).fim();
        QStringList pedidos;
        for (const int i : mantidas) {
            const TLinhaProcomp& p = arquivo.linhas[i];
            // Orders are collected before the NF test below, so a line with an order and no NF
            // still delivers its order. The json call takes raw text: the date brings its own
            // quotes, and an invalid one becomes a bare null.
            if (!p.numeroPedido.isEmpty())
                pedidos << TJsonTexto()
                               .texto("numero", p.numeroPedido)
                               .json("data", p.dataPedido.isValid()
                                                 ? QLatin1Char('"') + p.dataPedido.toString(Qt::ISODate) + QLatin1Char('"')
                                                 : QStringLiteral("null"))
                               .texto("valor", p.valorPedido.toSqlText())
                               .fim();
            if (p.numeroNF.isEmpty())
                continue;
            TJsonTexto linha;
            linha.json("nd", nd).json("inf", QStringLiteral("{}")).json("nf", TJsonTexto()
                                                                              .texto("numero", p.numeroNF)
                                                                              .texto("data", p.dataNF.toString(Qt::ISODate))
                                                                              .texto("valor", p.valorNF.toSqlText())
                                                                              .texto("serie", p.serieNF)
                                                                              .fim());
            r.linhas.push_back(std::move(linha));
            r.nfs << p.numeroNF;
        }
        // A shipment whose lines have no NF number still needs one row to produce its note. This
        // row has no "nf" part.
        if (r.linhas.empty()) {
            TJsonTexto linha;
            linha.json("nd", nd).json("inf", QStringLiteral("{}"));
            r.linhas.push_back(std::move(linha));
            r.nfs << QString();
        }
        // Has to follow the step above, which guarantees a first row. The orders go on that row
        // alone: three NFs with two orders make three rows, the first holding an array of two.
        if (!pedidos.isEmpty())
            r.linhas.front().json("pedidos", QLatin1Char('[') + pedidos.join(QLatin1Char(',')) + QLatin1Char(']'));
        remessas.push_back(std::move(r));
    }

    // Batches of whole shipments: the rows of one shipment gather on the note of its first row.
    m_conexao.execute(QStringLiteral("select dbo.prepara_lote_notfis(), dbo.inicia_agrupamento_notfis()"));
    // True when no starting number was given. Otherwise m_numeroND is moved past each saved note,
    // and the next batch starts from there.
    const bool serie = m_numeroND.toInt() == 0;
    // Numbers the headers across all batches and is never set back. If five shipments go in one
    // batch and it stops at the third, the fourth and fifth go again as 6 and 7, so no gathering
    // key PROCOMPn is used twice in a run.
    int remessa = 0;
    size_t proxima = 0;
    const int total = int(remessas.size());
    m_saida.andamento(0, total);
    while (proxima < remessas.size()) {
        TLoteSerializado lote;
        // Both lists are indexed by the row's position in lote.linhas, which comes back as
        // nota.ordem, so the three must grow together.
        std::vector<size_t> remessaDaLinha;
        std::vector<int> rowDaLinha;
        const size_t fim = std::min(remessas.size(), proxima + size_t(kNotasPorLote));
        for (size_t k = proxima; k < fim; ++k) {
            const int cabecalho = ++remessa;
            lote.cabecalhos.emplace_back(cabecalho, remessas[k].cabecalho);
            const QString agrupamento = TJsonTexto()
                                            .texto("grupo", QStringLiteral("PROCOMP%1").arg(cabecalho))
                                            .texto("cte", QStringLiteral("REMESSA"))
                                            .fim();
            for (size_t j = 0; j < remessas[k].linhas.size(); ++j) {
                // A copy receives the gathering key, so the stored row stays without one and can
                // be staged again under a new key if the batch stops early.
                TJsonTexto linha = remessas[k].linhas[j];
                linha.json("agrupamento", agrupamento);
                lote.linhas.push_back({int(lote.linhas.size()), cabecalho, linha.fim()});
                remessaDaLinha.push_back(k);
                rowDaLinha.push_back(int(j));
            }
        }
        size_t seguinte = fim;
        try {
            for (const TNotaLoteNotfis& nota :
                 GravaLoteNotfis(m_conexao, lote, m_numeroND.toInt(), m_contexto.grupo, sigla)) {
                const size_t k = remessaDaLinha[size_t(nota.ordem)];
                for (const QString& n : nota.ocupados)
                    m_saida.log(QStringLiteral("Nota de Despacho nº") + n + QStringLiteral(" já Cadastrada."));
                // A refusal (recusa) concerns one shipment and the answers after it still count.
                // An error (erro) also ends the batch, so reading stops and the next batch begins
                // right after the failed shipment, which is not tried again.
                if (!nota.erro.isEmpty() || !nota.recusa.isEmpty()) {
                    m_saida.log(QStringLiteral("Erro ao gerar a ND ") + nota.numeroEnviado + QStringLiteral(" : ") +
                                (nota.erro.isEmpty() ? nota.recusa : nota.erro));
                    if (!nota.erro.isEmpty()) {
                        // The batch stopped at this shipment: the ones after it go again.
                        seguinte = k + 1;
                        break;
                    }
                    continue;
                }
                // The row joined a note that exists already, so it is told but not counted. A
                // shipment of three NFs thus counts as one note, with two rows told as gathered on
                // it.
                if (nota.agrupada) {
                    m_saida.log(QStringLiteral("A Nota Fiscal ") + remessas[k].nfs[size_t(rowDaLinha[size_t(nota.ordem)])] +
                                QStringLiteral(" consta na ND: (%1) %2").arg(nota.grupoNd).arg(nota.numeroNd));
                    continue;
                }
                ++m_notasGravadas;
                m_saida.log(QStringLiteral("ND %1 gerada com sucesso.").arg(nota.numeroNd));
                // After note 1520 is saved the next number is "1521".
                if (!serie)
                    m_numeroND = QString::number(nota.numeroNd + 1);
            }
        } catch (const korv::db::DbError& erro) {
            // A database error raised by the save itself ends the loop: the shipments left are not
            // sent, and the notes counted from earlier batches stay in the total shown below.
            m_saida.log(erro.userMessage());
            break;
        }
        m_saida.proximoNumeroND(m_numeroND);
        // Either the end of the batch or the shipment after a failed one. Both lie beyond the old
        // value, so the loop moves forward and ends.
        proxima = seguinte;
        m_saida.andamento(int(proxima), total);
    }
    m_saida.log(QStringLiteral("Processo concluído."));
    // Counts the saved notes, not the shipments of the file, so those left out or refused show
    // only in the log.
    m_saida.mensagem(QStringLiteral("%1 Remessa(s) gerada(s) com sucesso!").arg(m_notasGravadas),
                     QStringLiteral("Informação"), MB_ICONINFORMATION);
    return true;
}
