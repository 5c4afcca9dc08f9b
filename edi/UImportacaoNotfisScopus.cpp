/*
 * Turns one NOTFIS file into dispatch notes, one for each block that still has NFs to import. The
 * file is parsed whole, then clients, NFs already on a note, cities and airport codes are looked
 * up in bulk, so the loop over the blocks works from memory and only fills a batch of headers and
 * NF rows. The batch is written after that loop, and its results drive the log, the count of saved
 * notes and the next note number. The file name matters too: together with the table type, the
 * express flag and the carrier it selects the tariff groups. A refusal or a cancellation before
 * the batch is written leaves the database without notes of this file.
 */
#include "edi/UImportacaoNotfisScopus.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <utility>

#include "FuncaoGlobal/UMensagem.h"
#include "edi/ULoteNotfis.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

using korv::db::Connection;
using korv::db::Currency;
using korv::db::Dataset;

namespace {

// Its defaults are not the fallback for a missing city: localizacao starts empty, so callers must
// pass "I" themselves when a lookup finds nothing.
struct TCidadeScopus {
    QString localizacao;  // "C" capital, "I" otherwise
    bool redespacho = false;
};

// The locality and redispatch flag of each (city, state) pair as the city check finds the city;
// a city not registered is an interior place without redispatch.
QHash<QString, TCidadeScopus> CidadesScopus(Connection& conexao, const QSet<std::pair<QString, QString>>& pares)
{
    // The join drops pairs whose city is not found, so they are simply absent from the result. The
    // caller supplies the interior, no redispatch default when it looks them up.
    QHash<QString, TCidadeScopus> cidades;
    if (pares.isEmpty())
        return cidades;
    // All the pairs travel as one JSON parameter, so the number of queries does not grow with the
    // number of blocks.
    QJsonArray lista;
    for (const auto& [cidade, estado] : pares)
        lista.append(QJsonObject{{"cidade", cidade}, {"estado", estado}});
    // The key echoes the city and state as they were sent, not as the city table spells them. The
    // caller can therefore rebuild it from the block's own text, for example "CAMPINAS|SP",
    // whatever spelling getcidade matched.
    Dataset consulta(&conexao, QStringLiteral("select x.cidade || '|' || x.estado as chave, c.localizacao, c.redespacho "
                                              "from jsonb_to_recordset(cast(:pares as jsonb)) x(cidade text, estado text) "
                                              "join dbo.cidade c on c.codigo = dbo.getcidade(x.cidade, x.estado)"));
    consulta.setParamValues({JsonCompacto(lista)});
    consulta.open();
    // Localizacao is narrowed to two values: anything but "C", null or blank included, becomes
    // "I". Likewise only "S" turns redispatch on.
    for (; !consulta.eof(); consulta.next())
        cidades.insert(consulta.fieldByName(QStringLiteral("CHAVE")).asString(),
                       {consulta.fieldByName(QStringLiteral("LOCALIZACAO")).asString().trimmed() == QLatin1String("C")
                            ? QStringLiteral("C")
                            : QStringLiteral("I"),
                        consulta.fieldByName(QStringLiteral("REDESPACHO")).asString().trimmed() == QLatin1String("S")});
    return cidades;
}

// Spaces at the ends and letter case are ignored, but the rest must match in full: " Manaus "
// counts, "MANAUS AM" does not.
bool EhManaus(const QString& cidade)
{
    return cidade.trimmed().toUpper() == QLatin1String("MANAUS");
}

}  // namespace

// True when the file name holds neither of the two words. For such a file the name alone gives no
// air group, and GruposScopus relies on the same test, so both must change together.
bool ScopusPedeTransportadora(const QString& nomeBase)
{
    const QString nome = nomeBase.toUpper();
    return !nome.contains(QLatin1String("ESCALONADA")) && !nome.contains(QLatin1String("CONSOLIDADA"));
}

// Works in two steps. The table type or the file name sets a base choice, then an express shipment
// overrides the generality and the air group. With type "R", express and an interior city, the
// result keeps road group SCO/1 but has generality 2 instead of 3, plus air group SCO.
TGruposScopus GruposScopus(const QString& tipoTabela, bool expressa, const QString& localizacao,
                           const QString& nomeBase, const QString& transportadora)
{
    TGruposScopus g;
    const QString nome = nomeBase.toUpper();
    // The air generality depends on the destination alone: 2 for "I", 1 for anything else.
    const int generalidadeAerea = localizacao == QLatin1String("I") ? 2 : 1;
    // Type "R" is tested first, so the file name has no say in it. With another type and a name
    // that holds neither word, nothing is set here and the groups stay at their defaults unless
    // the shipment is express.
    if (tipoTabela == QLatin1String("R")) {
        g.modGeneralidade = 3;
        g.grupoRodoviario = QStringLiteral("SCO");
        g.modRodoviario = 1;
    } else if (!ScopusPedeTransportadora(nome)) {
        g.modGeneralidade = generalidadeAerea;
        g.grupoAereo = QStringLiteral("CVL");
        // ESCALONADA wins when the name holds both words, giving 2; CONSOLIDADA alone gives 1.
        g.modAereo = nome.contains(QLatin1String("ESCALONADA")) ? 2 : 1;
    }
    // Must stay after the base choice, since it overwrites modGeneralidade and the air group. The
    // road group is left as it was.
    if (expressa) {
        g.modGeneralidade = generalidadeAerea;
        g.grupoAereo = QStringLiteral("SCO");
        g.modAereo = transportadora == TextosScopus::kTam ? 1 : 2;
    }
    return g;
}

// The starting number is only trimmed here; Importa is what refuses a bad one. The cancel flag is
// kept as a pointer, so the caller must keep the flag alive for as long as the import may run.
TImportacaoNotfisScopus::TImportacaoNotfisScopus(Connection& conexao, TOpcoesImportacaoNotfis opcoes,
                                                 TContextoImportacaoNotfis contexto, TSaidaImportacaoNotfis saida,
                                                 QString transportadora, const std::atomic<bool>* cancelar)
    : m_conexao(conexao), m_opcoes(std::move(opcoes)), m_contexto(std::move(contexto)), m_saida(std::move(saida)),
      m_transportadora(std::move(transportadora)), m_cancelar(cancelar)
{
    m_numeroND = m_opcoes.numeroND.trimmed();
    CompletaSaidaNotfis(m_saida);
}

// Returns false on a refusal, which is shown as a message, or on a cancellation, which sets
// m_cancelada and shows none. A file with nothing left to write returns true. The next number and
// the count of saved notes live in members, so a further call continues from them.
bool TImportacaoNotfisScopus::Importa(const QString& caminho)
{
    bool numeroOk = false;
    // toInt yields 0 for blank or non-numeric text, so an empty field, "abc" and "0" are all
    // refused before the file is opened.
    if (m_numeroND.toInt(&numeroOk) == 0 || !numeroOk) {
        m_saida.mensagem(TextosDHL::kNumeroNaoDigitado, TextosNotfis::kTituloErroImportar, MB_ICONERROR);
        return false;
    }
    const QFileInfo info(caminho);
    // Only the text before the first dot is kept: "CONSOLIDADA.01.TXT" gives "CONSOLIDADA". A
    // keyword after that dot would not reach the choice of groups.
    const QString nomeBase = info.fileName().section(QLatin1Char('.'), 0, 0);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        m_saida.mensagem(TextosNotfis::kNaoFoiPossivelLer + QLatin1Char('\n') + arquivo.errorString(),
                         TextosNotfis::kTituloErroAbrir, MB_ICONERROR);
        return false;
    }
    m_saida.log(QStringLiteral("Lendo o arquivo ") + info.fileName());
    TArquivoDHL lido;
    try {
        lido = LeArquivoNotfisScopus(arquivo.readAll());
    } catch (const EErroNotfis& erro) {
        m_saida.mensagem(erro.mensagem() + QStringLiteral("\nArquivo: ") + info.fileName(),
                         TextosNotfis::kTituloErroImportar, MB_ICONERROR);
        return false;
    }

    // The shipper and the payers are gathered first so that one lookup serves them all. A block
    // without a payer line adds nothing, because its pagadorCnpj means nothing.
    QSet<QString> cnpjs{lido.expedidor};
    for (const TBlocoDHL& b : lido.blocos)
        if (b.linhaPagador)
            cnpjs.insert(b.pagadorCnpj);
    const QHash<QString, TClienteNotfis> clientes = ConsultaClientes(m_conexao, cnpjs);
    // A CNPJ that was not found yields a default client, which the cadastrado test then rejects.
    // An unregistered shipper refuses the whole file, whereas an unregistered payer costs only its
    // own block further down.
    const TClienteNotfis remetente = clientes.value(lido.expedidor);
    if (lido.expedidor.isEmpty() || !remetente.cadastrado) {
        m_saida.mensagem(TextosDHL::kExpedidorNaoCadastrado + QStringLiteral("\nArquivo: ") + info.fileName(),
                         TextosNotfis::kTituloErroImportar, MB_ICONERROR);
        return false;
    }

    // NFs already on a note are left out of their blocks.
    QJsonArray nfs;
    // The key is the block's index and the NF's index within it, both from zero: the third NF of
    // the second block is "1|2". The loop that builds the notes rebuilds the same key, so
    // lido.blocos must not be reordered or filtered in between.
    for (size_t i = 0; i < lido.blocos.size(); ++i)
        for (size_t k = 0; k < lido.blocos[i].notas.size(); ++k)
            nfs.append(QJsonObject{{"chave", QStringLiteral("%1|%2").arg(i).arg(k)},
                                   {"cnpj", lido.expedidor},
                                   {"nf", lido.blocos[i].notas[k].numero},
                                   {"serie", lido.blocos[i].notas[k].serie}});
    QHash<QString, QString> jaImportadas;
    if (!nfs.isEmpty()) {
        Dataset consulta(&m_conexao, QStringLiteral("select * from dbo.notas_das_nfs(cast(:nfs as jsonb))"));
        consulta.setParamValues({JsonCompacto(nfs)});
        consulta.open();
        for (; !consulta.eof(); consulta.next())
            jaImportadas.insert(consulta.fieldByName(QStringLiteral("CHAVE")).asString(),
                                QStringLiteral("(") + consulta.fieldByName(QStringLiteral("RET_COD_GRUPOEMPRESA")).asString() +
                                    QStringLiteral(") ") + consulta.fieldByName(QStringLiteral("RET_NUMERO_ND")).asString());
    }

    // Destinations are looked up as city and state pairs for locality and redispatch. Airport
    // codes are asked for the shipper's city only, in upper case, and the header must use the same
    // upper-case key to find its code.
    QSet<std::pair<QString, QString>> pares;
    QSet<QString> nomesCidades{remetente.cidade.toUpper()};
    for (const TBlocoDHL& b : lido.blocos)
        pares.insert({b.destCidade, b.destEstado});
    const QHash<QString, TCidadeScopus> cidades = CidadesScopus(m_conexao, pares);
    const QHash<QString, QString> siglas = SiglasAereasDasCidades(m_conexao, nomesCidades);
    const QString sigla = m_conexao
                              .queryValue(QStringLiteral("select sigla from dbo.grupoempresa where codigo = :g"),
                                          {m_contexto.grupo})
                              .toString()
                              .trimmed();
    // Taken once, so all notes of the file carry the same issue time.
    const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));

    TLoteSerializado lote;
    std::vector<QString> nfDaLinha;
    int blocos = 0;
    for (size_t i = 0; i < lido.blocos.size(); ++i) {
        // Cancellation is honoured between blocks and once more before the write. Nothing has been
        // saved at these points, so stopping leaves no partial import.
        if (Cancelar()) {
            m_cancelada = true;
            return false;
        }
        const TBlocoDHL& b = lido.blocos[i];
        // The block is skipped before its number is taken, so the batch numbering and the progress
        // total count only the blocks that go in.
        if (b.linhaPagador && !clientes.value(b.pagadorCnpj).cadastrado) {
            m_saida.log(QStringLiteral("Linha %1: pagador %2 não cadastrado; o bloco da linha %3 não foi importado.")
                            .arg(b.linhaPagador)
                            .arg(b.pagadorCnpj)
                            .arg(b.linha));
            continue;
        }
        // Holds pointers into lido.blocos, which stay valid because lido is not changed after
        // parsing.
        std::vector<const TNotaFiscalDHL*> notas;
        for (size_t k = 0; k < b.notas.size(); ++k) {
            const QString chave = QStringLiteral("%1|%2").arg(i).arg(k);
            if (jaImportadas.contains(chave))
                m_saida.log(QStringLiteral("A Nota Fiscal ") + b.notas[k].numero + QStringLiteral(" consta na ND: ") +
                            jaImportadas.value(chave));
            else
                notas.push_back(&b.notas[k]);
        }
        // Also protects the next step: back() on an empty vector is undefined behaviour.
        if (notas.empty())
            continue;
        // The last NF kept, not the last in the file's block, supplies the table type and the
        // freight terms for the whole note.
        const TNotaFiscalDHL& ultima = *notas.back();
        Currency valor, peso;
        int volumes = 0;
        bool expressa = false;
        // The totals cover only the NFs being imported. An NF without an informed value still adds
        // its weight and volumes: values 100.00, none and 50.00 give 150.00 over three NFs. One
        // express NF makes the whole note express.
        for (const TNotaFiscalDHL* nf : notas) {
            if (nf->valorInformado)
                valor += nf->valor;
            peso += nf->peso;
            volumes += nf->volumes;
            expressa = expressa || nf->expressa;
        }
        const TCidadeScopus cidade = cidades.value(b.destCidade + QLatin1Char('|') + b.destEstado,
                                                   {QStringLiteral("I"), false});
        const TGruposScopus grupos =
            GruposScopus(ultima.tipoTabela, expressa, cidade.localizacao, nomeBase, m_transportadora);
        // Manaus's SUFRAMA charge applies when one end of the trip is Manaus and the other is not.
        const bool suframa = (EhManaus(b.destCidade) || EhManaus(remetente.cidade)) &&
                             b.destCidade.trimmed().toUpper() != remetente.cidade.trimmed().toUpper();
        // Meaningful only when the block has a payer line, which is why the header tests
        // linhaPagador before it reads the name. That same line turns cif_fob into "T", in place
        // of the terms given by the NF.
        const TClienteNotfis pagador = clientes.value(b.pagadorCnpj);
        // Charges start at zero and only the flags say which apply. Taxed weight equals real
        // weight because no cubed weight is given. Totals go as text so that they do not pass
        // through the doubles of JSON numbers.
        QJsonObject cabecalho{
            {"cod_grupoempresa", m_contexto.grupo},
            {"tipo_nd_ctrc", "N"},
            {"sigla_grupoempresa", sigla},
            {"cif_fob", b.linhaPagador ? QStringLiteral("T") : ultima.cifFob},
            {"avista", "N"},
            {"tipo_tabela", ultima.tipoTabela},
            {"data_emissao", agora},
            {"operador", m_contexto.usuario.left(10)},
            {"conteudo", "MAT.ELETRONICO"},
            {"embalagem", "CX.PAPELAO"},
            {"rem_cod_cnpj_cpf", lido.expedidor},
            {"rem_siglaaerea", siglas.value(remetente.cidade.toUpper())},
            {"dest_cod_cnpj_cpf", b.destCnpjCpf},
            {"dest_nome", b.destNome.trimmed()},
            {"dest_endereco", b.destEndereco},
            {"dest_bairro", b.destBairro},
            {"dest_cidade", b.destCidade},
            {"dest_cep", b.destCep},
            {"dest_estado", b.destEstado},
            {"dest_fone", b.destFone},
            {"dest_localizacao", cidade.localizacao},
            {"sig_grupogeneralidade", "CBR"},
            {"calc_txminima", "N"},
            {"tarifa_calc", "S"}, {"advalorem_calc", "S"}, {"despacho_calc", "S"},
            {"coleta_calc", "N"}, {"hotsituation_calc", "N"}, {"emergencia_calc", "N"}, {"desconto_calc", "N"},
            {"entrega_calc", "N"}, {"outros_calc", "N"},
            {"redespacho_calc", cidade.redespacho ? "S" : "N"},
            {"suframa_calc", suframa ? "S" : "N"},
            {"quant_tot_volume", volumes},
            {"quant_tot_pesoreal", peso.toSqlText()},
            {"quant_tot_pesocubado", 0},
            {"quant_tot_pesotaxado", peso.toSqlText()},
            {"valor_tot_nota_fiscal", valor.toSqlText()},
            {"valor_tot_frete_nd", 0},
            {"tarifa_valor", 0}, {"advalorem_valor", 0}, {"entrega_valor", 0}, {"outros_valor", 0},
            {"suframa_valor", 0}, {"coleta_valor", 0}, {"despacho_valor", 0}, {"hotsituation_valor", 0},
            {"redespacho_valor", 0}, {"emergencia_valor", 0}, {"desconto_valor", 0},
            {"ext_valor_icms", 0}, {"ext_aliq_icms", 0},
            {"status", "L"},
            {"nota_impressa", "N"},
            {"status_carga", "N"},
            {"ter_cod_cnpj_cpf", b.linhaPagador ? b.pagadorCnpj : QString()},
            {"ter_nome", (b.linhaPagador ? pagador.nome : QString()).left(40)},
            {"acao_web", "N"},
            {"envio", "N"},
            {"web", "N"},
            {"quant_tot_pesofaixa", 0},
            {"quant_pecas", 0},
            {"inf_quant_pesofaixa", "N"},
        };
        // Groups that were not chosen are left out of the header altogether, not sent as zero or
        // empty text.
        if (grupos.modGeneralidade)
            cabecalho.insert("mod_generalidade", grupos.modGeneralidade);
        if (!grupos.grupoAereo.isEmpty()) {
            cabecalho.insert("sig_grupoaerea", grupos.grupoAereo);
            cabecalho.insert("mod_aerea", grupos.modAereo);
        }
        if (!grupos.grupoRodoviario.isEmpty()) {
            cabecalho.insert("sig_gruporodoviario", grupos.grupoRodoviario);
            cabecalho.insert("mod_rodoviario", grupos.modRodoviario);
        }
        AcrescentaEnderecoRemetente(cabecalho, remetente);
        const int bloco = ++blocos;
        // One header per block, tied to its NF rows by the block number. Numbers start at 1 and
        // have no gaps, since skipped blocks never reach this point.
        lote.cabecalhos.emplace_back(bloco, TCabecalhoLote::DoObjeto(cabecalho));
        // The same key on all rows of a block is what gathers its NFs on one note, and the number
        // in it keeps two blocks apart even when they share a recipient.
        const QJsonObject agrupamento{{"grupo", QStringLiteral("SCOPUS%1").arg(bloco)}, {"cte", "BLOCO"}};
        for (const TNotaFiscalDHL* nf : notas) {
            const QJsonObject linha{{"nd", QJsonObject{{"cod_grupoempresa", m_contexto.grupo}}},
                                    {"inf", QJsonObject{}},
                                    {"nf", QJsonObject{{"numero", nf->numero},
                                                       {"data", nf->data},
                                                       {"valor", nf->valor.toSqlText()},
                                                       {"serie", nf->serie}}},
                                    {"agrupamento", agrupamento}};
            // The row's position is its order number, and nfDaLinha grows in step with it. The
            // results refer back to that position, so the two lists must always be extended
            // together.
            lote.linhas.push_back({int(lote.linhas.size()), bloco, JsonCompacto(linha)});
            nfDaLinha.push_back(nf->numero);
        }
    }
    if (Cancelar()) {
        m_cancelada = true;
        return false;
    }
    // Ends before the database is prepared when all blocks were skipped or already imported;
    // proximoNumeroND is not called in that case.
    if (lote.linhas.empty())
        return true;

    // Runs once per batch and has to come before GravaLoteNotfis.
    m_conexao.execute(QStringLiteral("select dbo.prepara_lote_notfis(), dbo.inicia_agrupamento_notfis()"));
    m_saida.andamento(0, blocos);
    int feitos = 0;
    // Results are matched to rows through nota.ordem. An erro ends the loop, while a recusa is
    // reported and the loop goes on with the next result.
    for (const TNotaLoteNotfis& nota : GravaLoteNotfis(m_conexao, lote, m_numeroND.toInt(), m_contexto.grupo, sigla)) {
        for (const QString& n : nota.ocupados)
            m_saida.log(QStringLiteral("Nota de Despacho nº") + n + QStringLiteral(" já Cadastrada."));
        if (!nota.erro.isEmpty() || !nota.recusa.isEmpty()) {
            m_saida.mensagem(QStringLiteral("Erro ao importar a NF ") + nfDaLinha[size_t(nota.ordem)] +
                                 QStringLiteral("!\n") + (nota.erro.isEmpty() ? nota.recusa : nota.erro),
                             QStringLiteral("Korvelta"), MB_ICONERROR);
            if (!nota.erro.isEmpty())
                break;
            // A refused note still moves the number on: if 500 was sent, the next is 501.
            m_numeroND = QString::number(nota.numeroEnviado.toInt() + 1);
            continue;
        }
        // A row that joined a note already counted. Skipping it keeps the saved count and the
        // progress per note: a block of three NFs saved as one note counts once.
        if (nota.agrupada)
            continue;
        ++m_notasGravadas;
        m_saida.log(QString::number(nota.numeroNd));
        m_numeroND = QString::number(nota.numeroNd + 1);
        m_saida.andamento(++feitos, blocos);
    }
    // Reported after an early stop as well, so the caller gets the number reached so far.
    m_saida.proximoNumeroND(m_numeroND);
    return true;
}
