/*
 * Turns DHL shipment files into dispatch notes, one note per block of the file, or compares them
 * with the notes that already hold their NFs. Importa prepares the database session once and
 * passes the files in order to ImportaArquivo, which reads and checks a file whole before anything
 * is staged. The NFs already on a note are then dropped, and the remaining blocks are serialized
 * by AcrescentaBloco on a worker thread while the calling thread saves the previous batch. The
 * next note number and the block counter carry over from file to file, so files and batches must
 * run in sequence. A re-import leaves after the checks, through ComparaArquivo.
 */
#include "edi/UImportacaoNotfisDHL.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <future>
#include <utility>
#include <vector>

#include "FuncaoGlobal/UMensagem.h"
#include "edi/UListasNotfis.h"
#include "edi/ULoteNotfis.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

using korv::db::Connection;
using korv::db::Currency;
using korv::db::Dataset;
using namespace TextosNotfis;

namespace {

QString Flag(bool ligada)
{
    return ligada ? QStringLiteral("S") : QStringLiteral("N");
}

// What every note of a DHL file shares, read before its notes are staged.
struct TArquivoDHLPreparado {
    // These four pointers refer to locals of ImportaArquivo and to the run's own context, not to
    // copies. They must stay valid and unchanged until the last worker that stages a batch has
    // finished.
    const TArquivoDHL* lido = nullptr;
    const TContextoImportacaoNotfis* contexto = nullptr;
    const QHash<QString, TClienteNotfis>* clientes = nullptr;
    const QHash<QString, QString>* siglas = nullptr;
    QString sigla;
    TClienteNotfis remetente;
    // The payer chosen in the options. AcrescentaBloco uses it only when it is registered;
    // otherwise the block keeps its own payer.
    TClienteNotfis pagadorOpcoes;
    bool comColeta = false;
    // Group of the pick-up order: the one given in the options, or the session's group when that
    // is blank.
    int grupoColeta = 0;
    QString observacaoColeta;
    // One timestamp for the whole file, so all its notes carry the same data_emissao whichever
    // batch they fall in.
    QString agora;
};

// A block with an NF left as a header row and one row per NF, under the run's block number
// `bloco`; the NFs share one gathering key, so the batch save puts them all on the block's note.
// `pula`: the blocks before it that made no note.
void AcrescentaBloco(TLoteSerializado& lote, const TOpcoesImportacaoNotfis& o, const TArquivoDHLPreparado& a,
                     const TBlocoDHL& b, int bloco, int pula)
{
    // back() needs at least one NF, so a block emptied by the duplicate check must never get here;
    // ImportaArquivo leaves such blocks out of its list. This last NF supplies the freight terms,
    // price table, contents and packing for the whole note.
    const TNotaFiscalDHL& ultima = b.notas.back();
    const TComplementoDHL& v = b.complemento;
    // value() answers a default TClienteNotfis when the block names no payer; the linhaPagador
    // test below keeps that default from deciding the pricing.
    const TClienteNotfis pagador = a.clientes->value(b.pagadorCnpj);
    // A payer whose register imports the calculated freight keeps the file's values;
    // every other note is priced by the system.
    const QString calc = Flag(!(b.linhaPagador && pagador.calculaFrete));
    // Only the volumes are summed from the NFs still in the block. Weights, values and freight
    // come from the block's complement as it was read.
    int volumes = 0;
    for (const TNotaFiscalDHL& nf : b.notas)
        volumes += nf.volumes;
    // The map is keyed by upper-case city names, so the lookup must use the same form or it would
    // miss.
    const QString siglaDestino = a.siglas->value(b.destCidade.toUpper());
    const QString observacao = ObservacaoDHL(o.numeroColeta, v);
    // The third party is the block's own payer unless the options name a registered one, which
    // replaces it. The state registration is filled only in that second case, since it comes from
    // the client register.
    QString terceiro = b.linhaPagador ? b.pagadorCnpj : QString();
    QString terceiroNome = b.linhaPagador ? b.pagadorNome : QString();
    QString terceiroInscricao;
    if (!o.pagador.trimmed().isEmpty() && a.pagadorOpcoes.cadastrado) {
        terceiro = o.pagador.trimmed();
        terceiroNome = a.pagadorOpcoes.nome;
        terceiroInscricao = a.pagadorOpcoes.inscricao;
    }
    TCabecalhoLote cabecalho;
    // Contents and packing typed in the options win over those of the last NF, and texts are cut
    // to a fixed length with left(). A destination with no airport code, or with a capital's code,
    // is marked "C"; other codes give "I".
    cabecalho.inteiro("cod_grupoempresa", a.contexto->grupo)
        .texto("tipo_nd_ctrc", QStringLiteral("N"))
        .texto("sigla_grupoempresa", a.sigla)
        .texto("cif_fob", b.linhaPagador ? QStringLiteral("T") : ultima.cifFob)
        .texto("avista", QStringLiteral("N"))
        .texto("tipo_tabela", ultima.tipoTabela)
        .texto("data_emissao", a.agora)
        .texto("operador", a.contexto->usuario.left(10))
        .texto("conteudo", (o.conteudo.trimmed().isEmpty() ? ultima.conteudo : o.conteudo.trimmed()).left(20))
        .texto("embalagem", (o.embalagem.trimmed().isEmpty() ? ultima.embalagem : o.embalagem.trimmed()).left(20))
        .texto("rem_cod_cnpj_cpf", a.lido->expedidor)
        .texto("rem_siglaaerea", a.siglas->value(a.remetente.cidade.toUpper()))
        .texto("dest_cod_cnpj_cpf", b.destCnpjCpf)
        .texto("dest_nome", b.destNome.trimmed())
        .texto("dest_endereco", b.destEndereco)
        .texto("dest_bairro", b.destBairro)
        .texto("dest_cidade", b.destCidade)
        .texto("dest_cep", b.destCep)
        .texto("dest_estado", b.destEstado)
        .texto("dest_fone", b.destFone)
        .texto("dest_siglaaerea", QString())
        .texto("dest_localizacao", siglaDestino.isEmpty() || TImportacaoNotfisDHL::SiglaEhCapital(siglaDestino)
                                       ? QStringLiteral("C")
                                       : QStringLiteral("I"))
        .texto("sig_grupogeneralidade",
               a.remetente.grupoGeneralidade.isEmpty() ? QStringLiteral("DHL") : a.remetente.grupoGeneralidade)
        .texto("sig_grupoaerea", QStringLiteral("DHL"))
        .inteiro("mod_aerea", 1);
    // The charges share one flag: either the file's values are kept for all of them or the system
    // prices all of them.
    for (const char* flag : {"calc_txminima", "advalorem_calc", "entrega_calc", "coleta_calc", "despacho_calc",
                             "tarifa_calc", "desconto_calc", "outros_calc", "emergencia_calc", "redespacho_calc",
                             "hotsituation_calc", "suframa_calc"})
        cabecalho.texto(flag, calc);
    // Amounts travel as SQL text rather than as floating-point numbers, so no cents are lost on
    // the way to the database.
    cabecalho.inteiro("quant_tot_volume", volumes)
        .texto("quant_tot_pesoreal", v.pesoReal.toSqlText())
        .texto("quant_tot_pesocubado", v.pesoCubado.toSqlText())
        .texto("quant_tot_pesotaxado", PesoTaxadoDHL(v.pesoReal, v.pesoCubado).toSqlText())
        .texto("valor_tot_nota_fiscal", v.valorNotas.toSqlText())
        .texto("valor_tot_frete_nd", v.freteTotal.toSqlText())
        .texto("tarifa_valor", v.tarifa.toSqlText())
        .texto("advalorem_valor", v.adValorem.toSqlText())
        .texto("entrega_valor", v.entrega.toSqlText())
        .texto("outros_valor", v.outros.toSqlText())
        .texto("suframa_valor", v.suframa.toSqlText())
        .texto("ext_valor_icms", v.valorIcms.toSqlText())
        .texto("ext_aliq_icms", v.aliquotaIcms.toSqlText());
    // Charges and quantities this layout does not fill are sent as explicit zeros.
    for (const char* zero : {"coleta_valor", "despacho_valor", "hotsituation_valor", "redespacho_valor",
                             "emergencia_valor", "desconto_valor", "quant_tot_pesofaixa", "quant_pecas"})
        cabecalho.inteiro(zero, 0);
    // The header gets the first 100 characters of the observation, while the NF rows below carry
    // it whole.
    cabecalho.texto("observacao", observacao.left(100))
        .texto("status", QStringLiteral("L"))
        .texto("nota_impressa", QStringLiteral("N"))
        .texto("status_carga", QStringLiteral("N"))
        .texto("ter_cod_cnpj_cpf", terceiro)
        .texto("ter_nome", terceiroNome.left(40))
        .texto("ter_insest", terceiroInscricao)
        .texto("acao_web", QStringLiteral("N"))
        .texto("envio", QStringLiteral("N"))
        .texto("web", QStringLiteral("N"))
        .texto("inf_quant_pesofaixa", QStringLiteral("N"));
    AcrescentaEnderecoRemetente(cabecalho, a.remetente);
    // The pick-up fields are left out of the header altogether when no pick-up number was given.
    if (a.comColeta) {
        cabecalho.inteiro("cod_grupoempresa_coleta", a.grupoColeta)
            .inteiro("cod_coleta", o.numeroColeta.toInt())
            .texto("observacao_coleta", a.observacaoColeta);
    }
    // The header is filed under the same block number that its rows carry, which is how the two
    // are matched.
    lote.cabecalhos.emplace_back(bloco, std::move(cabecalho));
    // What every NF row of the block shares, written once.
    const QString nd = TJsonTexto().inteiro("cod_grupoempresa", a.contexto->grupo).fim();
    // The key comes from the run-wide block number: block 7 gives "DHL7" on each of its rows. Two
    // blocks with the same number would be gathered on one note.
    const QString agrupamento =
        TJsonTexto().texto("grupo", QStringLiteral("DHL%1").arg(bloco)).texto("cte", QStringLiteral("BLOCO")).fim();
    // Each row repeats the block's weights, observation and total freight beside its own NF;
    // `primeira` is true on the first row only, so the database can tell where the block starts.
    for (size_t k = 0; k < b.notas.size(); ++k) {
        const TNotaFiscalDHL& nf = b.notas[k];
        TJsonTexto linha;
        linha.json("nd", nd)
            .json("inf", QStringLiteral("{}"))
            .json("nf", TJsonTexto()
                            .texto("numero", nf.numero)
                            .texto("data", nf.data)
                            .texto("valor", nf.valor.toSqlText())
                            .texto("serie", nf.serie)
                            .fim())
            .json("dhl", TJsonTexto()
                             .texto("modo", QStringLiteral("TMS"))
                             .texto("cnpj_expedidor", b.linhaPagador ? b.pagadorCnpj : QString())
                             .texto("rem_cod_cnpj_cpf", a.lido->expedidor)
                             .texto("dest_cod_cnpj_cpf", b.destCnpjCpf)
                             .texto("peso_real", v.pesoReal.toSqlText())
                             .texto("peso_cubado", v.pesoCubado.toSqlText())
                             .texto("observacao", observacao)
                             .texto("nf", nf.numero)
                             .texto("valor_nf", nf.valor.toSqlText())
                             .texto("valor_frete", v.freteTotal.toSqlText())
                             .logico("primeira", k == 0)
                             .fim())
            .json("agrupamento", agrupamento);
        // Sent once, on the block's first row, because the skipped numbers belong to the note and
        // not to each NF.
        if (k == 0 && pula > 0)
            linha.inteiro("pula", pula);
        // The row's index is its position in the batch, taken before the push. A block of 3 NFs
        // followed by one of 2 gives rows 0 to 2 and 3 to 4.
        lote.linhas.push_back({int(lote.linhas.size()), bloco, linha.fim()});
    }
}

}  // namespace

TImportacaoNotfisDHL::TImportacaoNotfisDHL(Connection& conexao, TOpcoesImportacaoNotfis opcoes,
                                           TContextoImportacaoNotfis contexto, TSaidaImportacaoNotfis saida)
    : m_conexao(conexao), m_opcoes(std::move(opcoes)), m_contexto(std::move(contexto)), m_saida(std::move(saida))
{
    // The run keeps its own copy of the number, because it moves on with each note while the
    // options stay as given.
    m_numeroND = m_opcoes.numeroND.trimmed();
    // After this the hooks can be called without testing whether they were set.
    CompletaSaidaNotfis(m_saida);
}

// The set is built once, on first use. C++ makes that initialization thread-safe, which matters
// because the staging worker calls this too. Case and surrounding spaces in the code are ignored.
bool TImportacaoNotfisDHL::SiglaEhCapital(const QString& sigla)
{
    static const QSet<QString> kCapitais{
        QStringLiteral("AJU"), QStringLiteral("BHZ"), QStringLiteral("BSB"), QStringLiteral("CGR"),
        QStringLiteral("CWB"), QStringLiteral("FLN"), QStringLiteral("FOR"), QStringLiteral("GYN"),
        QStringLiteral("JPA"), QStringLiteral("MCZ"), QStringLiteral("MAO"), QStringLiteral("NAT"),
        QStringLiteral("POA"), QStringLiteral("PMW"), QStringLiteral("REC"), QStringLiteral("RIO"),
        QStringLiteral("SSA"), QStringLiteral("SAO"), QStringLiteral("SLZ"), QStringLiteral("THE"),
        QStringLiteral("VIX"), QStringLiteral("CGB")};
    return kCapitais.contains(sigla.trimmed().toUpper());
}

// Answers false when the starting number or a file is refused; the files after it are not touched,
// and notes saved from earlier files stay.
bool TImportacaoNotfisDHL::Importa(const QStringList& arquivos)
{
    bool numeroOk = false;
    // toInt gives 0 for text that is not a number, so "0", "abc" and an empty number are all
    // refused. The default "0" of the options is therefore not accepted here, except in a
    // re-import, which makes no notes.
    if (!m_opcoes.reimportar && (m_numeroND.toInt(&numeroOk) == 0 || !numeroOk)) {
        m_saida.mensagem(TextosDHL::kNumeroNaoDigitado, kTituloErroImportar, MB_ICONERROR);
        return false;
    }
    // Done once, before any file, because every batch of the run is saved and grouped on this same
    // connection.
    m_conexao.execute(QStringLiteral("select dbo.prepara_lote_notfis(), dbo.inicia_agrupamento_notfis()"));
    m_sigla = m_conexao
                  .queryValue(QStringLiteral("select sigla from dbo.grupoempresa where codigo = :g"), {m_contexto.grupo})
                  .toString()
                  .trimmed();
    if (m_opcoes.reimportar)
        m_conexao.execute(QStringLiteral("select dbo.prepara_reimportacao_edi()"));
    for (const QString& caminho : arquivos)
        if (!ImportaArquivo(caminho))
            return false;
    // Reached only when all the files passed. A refused file returns earlier, and the comparison
    // is then not kept under the session id.
    if (m_opcoes.reimportar)
        m_conexao.queryValue(QStringLiteral("select dbo.guarda_reimportacao_edi(:sessao)"),
                             {m_contexto.sessaoReimportacao});
    return true;
}

// A re-import sets every NF of the file beside the note that holds it, in one statement; no note
// is made and nothing of the notes changes.
void TImportacaoNotfisDHL::ComparaArquivo(const TArquivoDHL& lido)
{
    QJsonArray nfs;
    for (const TBlocoDHL& b : lido.blocos) {
        const TComplementoDHL& v = b.complemento;
        // The payer of the options takes precedence over the block's, as in the notes.
        const QString pagador = m_opcoes.pagador.trimmed().isEmpty() ? (b.linhaPagador ? b.pagadorCnpj : QString())
                                                                     : m_opcoes.pagador.trimmed();
        for (size_t k = 0; k < b.notas.size(); ++k)
            nfs.append(QJsonObject{{"cnpj_expedidor", pagador},
                                   {"rem", lido.expedidor},
                                   {"dest", b.destCnpjCpf},
                                   {"peso_real", v.pesoReal.toSqlText()},
                                   {"peso_cubado", v.pesoCubado.toSqlText()},
                                   {"observacao", ObservacaoDHL(m_opcoes.numeroColeta, v)},
                                   {"nf", b.notas[k].numero},
                                   {"valor_nf", b.notas[k].valor.toSqlText()},
                                   {"frete", v.freteTotal.toSqlText()},
                                   {"primeira", k == 0}});
    }
    // A file with no NFs has nothing to compare, so the call is spared.
    if (nfs.isEmpty())
        return;
    // The whole file goes as one JSON array. "with ordinality" numbers its elements and the
    // ordered subquery passes them on in file order, so the row marked `primeira` comes before the
    // others of its block.
    m_conexao.execute(QStringLiteral(
                          "select dbo.stored_importa_dados_adicionais_dhl(0, 0, x.cnpj_expedidor, x.rem, x.dest, "
                          "x.peso_real, x.peso_cubado, x.observacao, x.nf, x.valor_nf, x.frete, x.primeira) "
                          "from (select r.* from jsonb_array_elements(cast(:nfs as jsonb)) with ordinality e(v, n) "
                          "cross join lateral jsonb_to_record(e.v) r(cnpj_expedidor varchar, rem varchar, "
                          "dest varchar, peso_real numeric, peso_cubado numeric, observacao varchar, nf varchar, "
                          "valor_nf numeric, frete numeric, primeira boolean) order by e.n) x"),
                      {JsonCompacto(nfs)});
}

// Answers false only for refusals found before anything is written: an unreadable file, a layout
// error or an unregistered party. Trouble while saving ends this file but answers true, so Importa
// goes on to the next one.
bool TImportacaoNotfisDHL::ImportaArquivo(const QString& caminho)
{
    const QString nome = QFileInfo(caminho).fileName();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        m_saida.mensagem(kNaoFoiPossivelLer + QLatin1Char('\n') + arquivo.errorString() +
                             QStringLiteral("\nArquivo: ") + nome,
                         kTituloErroAbrir, MB_ICONERROR);
        return false;
    }
    m_saida.log(QStringLiteral("Lendo o arquivo ") + nome);
    TArquivoDHL lido;
    try {
        lido = LeArquivoNotfisDHL(arquivo.readAll());
    } catch (const EErroNotfis& erro) {
        m_saida.mensagem(erro.mensagem() + QStringLiteral("\nArquivo: ") + nome, kTituloErroImportar, MB_ICONERROR);
        return false;
    }

    // Parties: the shipper and every payer registered, asked once.
    QSet<QString> cnpjs{lido.expedidor};
    for (const TBlocoDHL& b : lido.blocos)
        if (b.linhaPagador)
            cnpjs.insert(b.pagadorCnpj);
    if (!m_opcoes.pagador.trimmed().isEmpty())
        cnpjs.insert(m_opcoes.pagador.trimmed());
    // A single query serves all the parties; the set drops repeated CNPJs, so a payer named in
    // fifty blocks is asked once.
    const QHash<QString, TClienteNotfis> clientes = ConsultaClientes(m_conexao, cnpjs);
    const TClienteNotfis remetente = clientes.value(lido.expedidor);
    if (lido.expedidor.isEmpty() || !remetente.cadastrado) {
        m_saida.mensagem(TextosDHL::kExpedidorNaoCadastrado + QStringLiteral("\nArquivo: ") + nome,
                         kTituloErroImportar, MB_ICONERROR);
        return false;
    }
    // One unregistered payer refuses the whole file, and the message gives the line that names it.
    // The payer of the options is not tested here.
    for (const TBlocoDHL& b : lido.blocos)
        if (b.linhaPagador && !clientes.value(b.pagadorCnpj).cadastrado) {
            m_saida.mensagem(TextosDHL::kPagadorNaoLocalizado + QStringLiteral("\nArquivo: %1, linha %2")
                                                                    .arg(nome)
                                                                    .arg(b.linhaPagador),
                             kTituloErroImportar, MB_ICONERROR);
            return false;
        }

    // A re-import leaves before the duplicate check, because the NFs already on notes are exactly
    // the ones it has to compare.
    if (m_opcoes.reimportar) {
        ComparaArquivo(lido);
        return true;
    }

    // NFs already on a note are left out of their blocks (with their volumes).
    QStringList nfs;
    // Each NF is keyed by its block and its position in it, both from 0: "2|0" is the first NF of
    // the third block. The answer comes back by that key, so blocks and NFs must keep their places
    // until the loop that removes them.
    for (size_t i = 0; i < lido.blocos.size(); ++i)
        for (size_t k = 0; k < lido.blocos[i].notas.size(); ++k) {
            const TNotaFiscalDHL& nf = lido.blocos[i].notas[k];
            nfs << TJsonTexto()
                       .texto("chave", QStringLiteral("%1|%2").arg(i).arg(k))
                       .texto("cnpj", lido.expedidor)
                       .texto("nf", nf.numero)
                       .texto("serie", nf.serie)
                       .fim();
        }
    QHash<QString, QString> jaImportadas;
    if (!nfs.isEmpty()) {
        Dataset consulta(&m_conexao, QStringLiteral("select * from dbo.notas_das_nfs(cast(:nfs as jsonb))"));
        // The entries are already JSON objects, so joining them with commas inside brackets makes
        // the array.
        consulta.setParamValues({QLatin1Char('[') + nfs.join(QLatin1Char(',')) + QLatin1Char(']')});
        consulta.open();
        for (; !consulta.eof(); consulta.next())
            jaImportadas.insert(consulta.fieldByName(QStringLiteral("CHAVE")).asString(),
                                QStringLiteral("(") + consulta.fieldByName(QStringLiteral("RET_COD_GRUPOEMPRESA")).asString() +
                                    QStringLiteral(") ") + consulta.fieldByName(QStringLiteral("RET_NUMERO_ND")).asString());
    }
    // The survivors go to a new vector that replaces the block's list only after the inner loop;
    // erasing in place would shift the positions the keys are built from. The emptied block itself
    // stays, as it still counts in the numbering.
    for (size_t i = 0; i < lido.blocos.size(); ++i) {
        std::vector<TNotaFiscalDHL> restantes;
        for (size_t k = 0; k < lido.blocos[i].notas.size(); ++k) {
            const QString chave = QStringLiteral("%1|%2").arg(i).arg(k);
            if (jaImportadas.contains(chave))
                m_saida.log(QStringLiteral("A Nota Fiscal ") + lido.blocos[i].notas[k].numero +
                            QStringLiteral(" consta na ND: ") + jaImportadas.value(chave));
            else
                restantes.push_back(lido.blocos[i].notas[k]);
        }
        lido.blocos[i].notas = std::move(restantes);
    }

    // Shipper and destination cities are gathered in upper case, the same form AcrescentaBloco
    // looks them up in.
    QSet<QString> cidades{remetente.cidade.toUpper()};
    for (const TBlocoDHL& b : lido.blocos)
        cidades.insert(b.destCidade.toUpper());
    const QHash<QString, QString> siglas = SiglasAereasDasCidades(m_conexao, cidades);

    TArquivoDHLPreparado preparado;
    preparado.lido = &lido;
    preparado.contexto = &m_contexto;
    preparado.clientes = &clientes;
    preparado.siglas = &siglas;
    preparado.sigla = m_sigla;
    preparado.remetente = remetente;
    const TOpcoesImportacaoNotfis& o = m_opcoes;
    preparado.comColeta = !o.numeroColeta.trimmed().isEmpty();
    preparado.grupoColeta = o.grupoColeta.trimmed().isEmpty() ? m_contexto.grupo : o.grupoColeta.toInt();
    // Asked here, before staging, because the worker thread must not use the connection.
    preparado.observacaoColeta = preparado.comColeta
                                     ? BuscaObservacaoColeta(m_conexao, preparado.grupoColeta, o.numeroColeta.toInt())
                                     : QString();
    preparado.pagadorOpcoes = clientes.value(o.pagador.trimmed());
    preparado.agora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));

    // Saves one batch and reports each note. It starts from m_numeroND, which the previous batch
    // has moved on, so batches cannot be saved in parallel. False means that the rest of the file
    // must not be saved.
    const auto grava = [&](const TLoteSerializado& lote) -> bool {
        if (lote.linhas.empty())
            return true;
        try {
            for (const TNotaLoteNotfis& nota :
                 GravaLoteNotfis(m_conexao, lote, m_numeroND.toInt(), m_contexto.grupo, m_sigla)) {
                for (const QString& n : nota.ocupados)
                    m_saida.log(QStringLiteral("Nota de Despacho nº") + n + QStringLiteral(" já Cadastrada."));
                if (!nota.erro.isEmpty()) {
                    m_saida.log(QStringLiteral("Erro ao gerar a ND ") + nota.numeroEnviado + QStringLiteral(" : ") +
                                nota.erro);
                    return false;
                }
                // A refused note does not stop the batch: its number counts as spent and the
                // numbering goes on from the next. If 120 is refused, m_numeroND becomes 121.
                if (!nota.recusa.isEmpty()) {
                    m_saida.log(QStringLiteral("Erro ao gerar a ND ") + nota.numeroEnviado + QStringLiteral(" : ") +
                                nota.recusa);
                    m_numeroND = QString::number(nota.numeroEnviado.toInt() + 1);
                    continue;
                }
                // Results marked as grouped are not counted as new notes and do not move the
                // number.
                if (!nota.agrupada) {
                    ++m_notasGravadas;
                    m_saida.log(QString::number(nota.numeroNd) + QStringLiteral(" criada com sucesso!"));
                    m_numeroND = QString::number(nota.numeroNd + 1);
                }
                if (!nota.avisoDhl.isEmpty())
                    m_saida.log(nota.avisoDhl);
            }
        } catch (const korv::db::DbError& erro) {
            m_saida.log(erro.userMessage());
            return false;
        }
        m_saida.proximoNumeroND(m_numeroND);
        return true;
    };

    // The blocks that make notes. A block whose NFs are all on notes already makes no note but
    // spends its number, as the customer's numbering expects; the next note passes over it.
    struct TBlocoNota {
        // Points into lido.blocos, which must not grow or be reordered from here on.
        const TBlocoDHL* bloco;
        int pula;
        int posicao;  // in the file, from 1
    };
    std::vector<TBlocoNota> notas;
    int pulados = 0;
    // exchange hands the pending count to the next block that makes a note and resets it. With
    // blocks A, B and C where B is empty, A gets pula 0 and C gets 1; starting at 100, A takes
    // 100, B spends 101 and C takes 102.
    for (size_t i = 0; i < lido.blocos.size(); ++i) {
        if (lido.blocos[i].notas.empty())
            ++pulados;
        else
            notas.push_back({&lido.blocos[i], std::exchange(pulados, 0), int(i) + 1});
    }
    // The count is taken before it is advanced and is kept across files. If the first file used
    // blocks 1 to 30, the next starts at 31, and no grouping key repeats within the run.
    const int primeiroBloco = m_blocos;
    m_blocos += int(notas.size());

    // The notes saved in batches; while the database saves one, a worker thread stages the next
    // (it reads only what was prepared above and never touches the connection).
    const size_t porLote = size_t(TImportacaoNotfis::kNotasPorLote);
    const auto serializa = [&](size_t inicio) {
        // `inicio` is captured by value because the caller's loop moves on while the task runs.
        // The rest is captured by reference, and m_numeroND, which the saving thread changes, is
        // not read here.
        return std::async(std::launch::async, [&, inicio] {
            TLoteSerializado lote;
            for (size_t k = inicio; k < std::min(notas.size(), inicio + porLote); ++k)
                AcrescentaBloco(lote, o, preparado, *notas[k].bloco, primeiroBloco + int(k) + 1, notas[k].pula);
            return lote;
        });
    };
    const int total = int(lido.blocos.size());
    m_saida.andamento(0, total);
    // Declared after everything the task reads, so it is destroyed first. The destructor of a
    // std::async future waits for the task, so an early return cannot leave the worker reading
    // dead locals.
    std::future<TLoteSerializado> seguinte;
    if (!notas.empty())
        seguinte = serializa(0);
    for (size_t inicio = 0; inicio < notas.size(); inicio += porLote) {
        // Waits until the batch is staged. The following batch is started before this one is
        // saved, which is what makes the two overlap; at most one batch is staged ahead.
        const TLoteSerializado lote = seguinte.get();
        const size_t fim = std::min(notas.size(), inicio + porLote);
        if (fim < notas.size())
            seguinte = serializa(fim);
        // With 1200 notes the batches are 500, 500 and 200. Only full batches report their own
        // progress; the last, short one is covered by the final call below.
        const bool completo = fim - inicio == porLote;
        if (!grava(lote)) {
            if (!completo)
                m_saida.andamento(total, total);
            return true;
        }
        // Progress is the block's place in the file, not the number of notes, so it also covers
        // the skipped blocks before it and agrees with `total`.
        if (completo)
            m_saida.andamento(notas[fim - 1].posicao, total);
    }
    // Empty blocks at the end of the file have no later note to carry their count, so their
    // numbers are spent here. If the last note was 102 and two empty blocks follow, the next
    // number goes from 103 to 105.
    if (pulados > 0) {
        m_numeroND = QString::number(m_numeroND.toInt() + pulados);
        m_saida.proximoNumeroND(m_numeroND);
    }
    m_saida.andamento(total, total);
    return true;
}
