/*
 * Imports NOTFIS files and turns each NF line into a dispatch note (ND) staged and saved in the
 * database, or, in a re-import, compares the lines with what is stored and creates no note.
 * TImportacaoNotfis prepares the session once and hands each path to a TArquivoImportado, which
 * reads the whole file, checks it against the registered customers, composes the notes and then
 * saves them in batches. Both share the next note number, the counters and the customer lists
 * through the references in TRunNotfis, so one file continues where the previous one stopped.
 * Reading, checking and composing must be finished before the first batch, because a worker thread
 * then reads those results while the connection is busy saving.
 */
#include "edi/UCamposEDI.h"
#include "edi/UImportacaoNotfis.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <functional>
#include <future>
#include <map>
#include <optional>

#include "FuncaoGlobal/UMensagem.h"
#include "edi/UComposicaoNotfis.h"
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

// The first eight digits of a CNPJ name the company and the rest its branch and check digits, so a
// customer list keyed by this root matches all branches of a firm. A shorter text comes back
// whole.
QString RaizCnpj(const QString& cnpj)
{
    return cnpj.left(8);
}

// A JSON array of flat objects of texts, written straight as text: the lookups of a file's NFs
// send one object per NF, tens of thousands of them.
class TListaJson {
public:
    // Starts the next object; `campo` then adds its members in order.
    TListaJson& objeto()
    {
        // The first object opens the array and each later one closes the object before it, so the
        // text held here is unfinished until texto() adds the last "}]". The member flag is reset
        // so that the new object's first member gets no comma.
        m_texto += m_texto.isEmpty() ? QStringLiteral("[{") : QStringLiteral("},{");
        m_primeiroCampo = true;
        return *this;
    }
    // The value is escaped but the name is written as it stands, so names must be plain literals
    // without quotes or backslashes. It needs an earlier call to objeto(), since otherwise the
    // member would land outside any object.
    TListaJson& campo(QLatin1String nome, const QString& valor)
    {
        if (!m_primeiroCampo)
            m_texto += QLatin1Char(',');
        m_primeiroCampo = false;
        m_texto += QLatin1Char('"') + nome + QLatin1String("\":\"");
        for (const QChar c : valor) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
                m_texto += QLatin1Char('\\') + c;
            else if (c.unicode() < 0x20)
                m_texto += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                m_texto += c;
        }
        m_texto += QLatin1Char('"');
        return *this;
    }
    bool vazia() const { return m_texto.isEmpty(); }
    // The closing is added to a copy, so the list can still grow after this call. Two objects give
    // [{...},{...}] and an empty list gives [].
    QString texto() const { return m_texto.isEmpty() ? QStringLiteral("[]") : m_texto + QStringLiteral("}]"); }

private:
    QString m_texto;
    // True while the current object has no member yet, which is what keeps a comma from following
    // the opening brace.
    bool m_primeiroCampo = true;
};

// Pulls rows out of a lookup whose keys go as one JSON array (the last parameter).
void ConsultaPorChaves(Connection& conexao, const QString& sql, QVariantList parametros, const QString& chaves,
                       const std::function<void(Dataset&)>& porLinha)
{
    Dataset consulta(&conexao, sql);
    // The keys are appended after the caller's own parameters and the values are bound by
    // position, so the placeholder of the key list has to be the last one in the SQL.
    parametros << chaves;
    consulta.setParamValues(parametros);
    consulta.open();
    // The loop moves the cursor itself, so the callback should only read the current row and must
    // not advance it.
    for (; !consulta.eof(); consulta.next())
        porLinha(consulta);
}

void ConsultaPorChaves(Connection& conexao, const QString& sql, QVariantList parametros, const QJsonArray& chaves,
                       const std::function<void(Dataset&)>& porLinha)
{
    // With no keys the query is not sent at all and the callback never runs, so callers must treat
    // an untouched result as "nothing found".
    if (!chaves.isEmpty())
        ConsultaPorChaves(conexao, sql, std::move(parametros), JsonCompacto(chaves), porLinha);
}

void ConsultaPorChaves(Connection& conexao, const QString& sql, QVariantList parametros, const TListaJson& chaves,
                       const std::function<void(Dataset&)>& porLinha)
{
    // The same rule as for the QJsonArray overload, so a file whose NFs have all been taken out
    // costs no trip to the database.
    if (!chaves.vazia())
        ConsultaPorChaves(conexao, sql, std::move(parametros), chaves.texto(), porLinha);
}

QString Texto(Dataset& linha, const char* campo)
{
    return linha.fieldByName(QLatin1String(campo)).asString();
}

// The answer for one city. A default object stands for "not found", which is also what
// QHash::value gives for a city that has no entry, so callers test `encontrada` instead of looking
// for the key.
struct TCidadeNotfis {
    bool encontrada = false;
    QString siglaAerea;
    QString localizacao;
};

// The key used to look up a recipient's city. It finds the entry only if it equals the text
// ConsultaCidades builds from the returned rows, which is the city, a bar and the state.
QString ChaveCidade(const TDestinatarioNotfis& d)
{
    return ChaveCidade(d.cidade, d.estado);
}

// The recipients' cities of the groups and the shippers' own (`origens`: city and state), each
// asked once.
QHash<QString, TCidadeNotfis> ConsultaCidades(Connection& conexao, const std::vector<const TGrupoNotfis*>& grupos,
                                              const QList<std::pair<QString, QString>>& origens)
{
    QJsonArray cidades;
    QSet<QString> vistas;
    const auto pede = [&](const QString& cidade, const QString& estado) {
        // A file has many groups going to the same city, and this keeps the list to one entry per
        // city and state, so the database function runs once for each of them.
        if (vistas.contains(ChaveCidade(cidade, estado)))
            return;
        vistas.insert(ChaveCidade(cidade, estado));
        // The state goes cut to two characters, and this cut form is what comes back in the row
        // and becomes part of the result's key.
        cidades.append(QJsonObject{{"cidade", cidade}, {"estado", estado.left(2)}});
    };
    for (const TGrupoNotfis* g : grupos)
        pede(g->destinatario.cidade, g->destinatario.estado);
    for (const auto& [cidade, estado] : origens)
        pede(cidade, estado);
    QHash<QString, TCidadeNotfis> resultado;
    // The lateral join runs the function once per city in the list. A city for which it gives no
    // row gets no entry, and a later lookup then yields the default, not found.
    ConsultaPorChaves(conexao,
                      QStringLiteral("select x.cidade, x.estado, r.retorna, r.retsig_aerea, r.retlocalizacao "
                                     "from jsonb_to_recordset(cast(:cidades as jsonb)) x(cidade text, estado text) "
                                     "cross join lateral dbo.stored_fk_cidade_comp(x.cidade, x.estado) r"),
                      {}, cidades, [&](Dataset& linha) {
                          TCidadeNotfis c;
                          c.encontrada = Texto(linha, "RETORNA") == QStringLiteral("SIM");
                          c.siglaAerea = Texto(linha, "RETSIG_AEREA").trimmed();
                          c.localizacao = Texto(linha, "RETLOCALIZACAO").trimmed();
                          // The key comes from the city and state that were sent and echoed by the
                          // query, not from any spelling the function might return, so that the
                          // lookup by the file's own text still matches.
                          resultado.insert(Texto(linha, "CIDADE") + QLatin1Char('|') + Texto(linha, "ESTADO"), c);
                      });
    return resultado;
}

// Reorders the digits by position only, without checking that they form a date: "15032024" gives
// "2024-03-15", and an empty text gives "--". The caller has to supply eight digits if the
// database is to accept the result.
QString DataIso(const QString& ddmmaaaa)
{
    return ddmmaaaa.mid(4, 4) + QLatin1Char('-') + ddmmaaaa.mid(2, 2) + QLatin1Char('-') + ddmmaaaa.left(2);
}

// Identifies an NF by shipper, number, series and date. The series is trimmed so that padding does
// not make two keys of one NF. RetiraNFsJaEmNotas and RegistraResultado both build their keys
// here, and the log of repeats works only because the two agree.
QString ChaveNF(const QString& expedidor, const TNotaFiscalNotfis& nf)
{
    return expedidor + QLatin1Char('|') + nf.campo[NF::Numero] + QLatin1Char('|') + nf.campo[NF::Serie].trimmed() +
           QLatin1Char('|') + nf.campo[NF::Data];
}

// Takes the k-th NF out of a staged group with the cubage lines that followed it.
void RetiraNota(TGrupoNotfis& grupo, int k)
{
    // Each cubage line points to its NF by index into `notas`, so erasing an NF shifts the indices
    // of those behind it and the cubage lines must be corrected in the same step.
    grupo.notas.erase(grupo.notas.begin() + k);
    std::vector<TCubagemNotfis> restantes;
    // For example, taking out NF 1 of four drops the cubage lines that point to 1, turns 2 into 1
    // and 3 into 2, and leaves those of 0 alone. The order of the remaining lines is kept.
    for (TCubagemNotfis& cub : grupo.cubagens) {
        if (cub.notaFiscal == k)
            continue;
        if (cub.notaFiscal > k)
            --cub.notaFiscal;
        restantes.push_back(std::move(cub));
    }
    grupo.cubagens = std::move(restantes);
}

// What the notes of one recipient group share: the note composed from the group, the
// recipient's city and the run's number of the group (the database gathers NFs by it).
struct TGrupoComposto {
    // Points into the groups held by TArquivoImportado::m_lido, which owns them and has to outlive
    // this object.
    const TGrupoNotfis* grupo = nullptr;
    TNotaComposta nd;
    TCidadeNotfis cidade;
    // Given by PreparaNotasDoGrupo from a counter that runs on through the files, so two groups of
    // different files never share a number within one import object.
    int numero = 0;
};

// One note to save and what its log says around it.
struct TNotaPreparada {
    int composto = 0;  // its group, in TArquivoImportado::m_compostos
    int indice = 0;    // its NF line in the group
    // The same group that `composto` leads to, kept here so that the logging can reach the
    // recipient and the NFs directly.
    const TGrupoNotfis* grupo = nullptr;
    bool cidadeEncontrada = true;
    bool volumesNaoConferem = false;
    int volumesCubagemEstouram = 0;  // told before the group's first note
    bool semChaveCTe = false;  // the extended-key customer's note has no transport document
};

// What the run lends the import of one file.
struct TRunNotfis {
    // Everything here is a reference to something owned by the TImportacaoNotfis that runs the
    // import, so the object must not outlive it. ImportaArquivo fills the members by position,
    // which means a new or moved member has to be changed there too.
    Connection& conexao;
    const TOpcoesImportacaoNotfis& opcoes;
    const TContextoImportacaoNotfis& contexto;
    const TSaidaImportacaoNotfis& saida;
    const TListasClientesNotfis& listas;
    const QString& sigla;
    // The next number to use, held as text. RegistraResultado advances it after a saved or refused
    // note, and through the reference the following file goes on from there.
    QString& numeroND;
    int& notasGravadas;
    int& gruposGravados;  // numbers the run's recipient groups for the database's grouping
    // Atomic so that it can be set from another thread while the import runs. It is read between
    // files and between batches.
    const std::atomic<bool>& cancelada;
    QSet<QString>& comparadas;  // the NF numbers a re-import has compared so far in the run
};

// One file: read and checked whole, its notes composed, then saved in batches.
class TArquivoImportado {
public:
    // Continua lets the run go on to the next file, also after a file that failed. Encerra stops
    // the run and leaves the remaining files untouched.
    enum class Fim { Continua, Encerra };
    TArquivoImportado(TRunNotfis run, const QString& caminho)
        : m_run(run), m_caminho(caminho), m_nome(QFileInfo(caminho).fileName())
    {
    }
    Fim Importa();

private:
    Fim Falha(const QString& texto);
    std::optional<Fim> Le();
    bool ConfereClientes();
    bool ConfereColeta();
    void RetiraNFsJaEmNotas();
    void ConsultaServicosCubagem();
    void PreparaNotas();
    void PreparaNotasDoGrupo(const TGrupoNotfis& g);
    TLoteSerializado SerializaLote(int inicio, int fim) const;
    QByteArray SerializaNota(const TNotaPreparada& nota) const;
    bool MarcaAgrupamentoSerieNF(const QString& expedidor) const;
    QString MarcaAgrupamentoCTeContratante(const QString& chaveCTe) const;
    TCabecalhoLote Cabecalho(const TGrupoNotfis& g, const TNotaComposta& nd, const TCidadeNotfis& cidade) const;
    QString LocalizacaoOrigem(const TClienteNotfis& remetente) const;
    std::optional<QString> GravaLote(const TLoteSerializado& lote);
    std::optional<QString> IncluiNotasNoRol();
    void RegistraResultado(const TNotaLoteNotfis& resultado);
    Fim ComparaReimportacaoProceda();
    QJsonObject LinhaReimportacao(const TGrupoNotfis& g, const TNotaFiscalNotfis& nf, const TNotaComposta& nd,
                                  bool valorDeslocado) const;

    TRunNotfis m_run;
    QString m_caminho;
    QString m_nome;
    // Owns the shippers, groups and NFs of the file. The pointers in m_todos, m_grupos,
    // m_compostos and m_notas all lead into it, so no shipper or group may be added or removed
    // after Le has collected them.
    TArquivoNotfis m_lido;
    QHash<QString, TClienteNotfis> m_clientes;
    // All groups in file order, each with its shipper. The pointers are not const because
    // RetiraNFsJaEmNotas takes NFs out of the groups through them.
    std::vector<std::pair<TExpedidorNotfis*, TGrupoNotfis*>> m_todos;
    // The groups that are really imported, meaning those that still have NFs and belong to the
    // shipper of the filter, when there is one.
    std::vector<const TGrupoNotfis*> m_grupos;
    std::vector<std::pair<QString, QString>> m_repetidas;  // (log text, key of the first occurrence)
    QHash<QString, QString> m_servicoCubagem;              // shipper|NF -> service id
    QHash<QString, TCidadeNotfis> m_cidades;
    std::vector<TGrupoComposto> m_compostos;
    // The notes in saving order, those of one group side by side. A note's index here is also the
    // order number that goes to the database and returns with its result.
    std::vector<TNotaPreparada> m_notas;
    QHash<QString, QString> m_notaDaNF;  // key -> "(group) number" of the note that took it
    // One moment for all notes of the file, taken before the batches start, so that notes saved
    // minutes apart still carry the same emission time.
    QString m_agora;
    QString m_observacaoColeta;
};

// Tells the user why the file was given up and answers Continua, so a failure costs this file only
// and callers can return the result directly.
TArquivoImportado::Fim TArquivoImportado::Falha(const QString& texto)
{
    m_run.saida.mensagem(kNaoFoiPossivelLer + QLatin1Char('\n') + texto, kTituloErroAbrir, MB_ICONERROR);
    return Fim::Continua;
}

// The steps depend on each other: the customers have to be loaded before cities and notes are
// prepared, and the NFs already on notes have to leave before the groups are chosen. An early
// return in the first pass leaves the database without any note of this file.
TArquivoImportado::Fim TArquivoImportado::Importa()
{
    // First pass: everything is read and checked before anything is written.
    if (const auto fim = Le())
        return *fim;
    // A re-import checks no pick-up order and keeps the NFs already on notes: those are what it
    // compares.
    if (!ConfereClientes() || (!m_run.opcoes.reimportar && !ConfereColeta()))
        return Fim::Continua;
    m_run.saida.log(QStringLiteral("Importando arquivo ") + m_nome + QStringLiteral("..."));
    const QString filtro = m_run.opcoes.filtroRemetente.trimmed();
    for (size_t i = 1; i < m_lido.expedidores.size(); ++i) {
        if (!filtro.isEmpty() && filtro != m_lido.expedidores[i].cnpj)
            m_run.saida.log(QStringLiteral("Não serão importadas as NFs do expedidor: ") + m_lido.expedidores[i].cnpj);
    }
    // This has to come before the selection below, because a group may lose its last NF here and
    // must then not be imported.
    if (!m_run.opcoes.reimportar)
        RetiraNFsJaEmNotas();
    for (auto& [e, g] : m_todos)
        if (!g->notas.empty() && (filtro.isEmpty() || filtro == e->cnpj))
            m_grupos.push_back(g);
    // A re-import leaves here, since it composes its own comparison lines and needs neither the
    // cubage services nor the cities.
    if (m_run.opcoes.reimportar)
        return ComparaReimportacaoProceda();
    ConsultaServicosCubagem();
    QList<std::pair<QString, QString>> origens;
    for (const TGrupoNotfis* g : m_grupos) {
        // The shippers' own cities are asked together with the recipients', as LocalizacaoOrigem
        // looks them up later on the worker thread, where no query may be made.
        const TClienteNotfis remetente = m_clientes.value(g->expedidor);
        origens.append({remetente.cidade, remetente.estado});
    }
    m_cidades = ConsultaCidades(m_run.conexao, m_grupos, origens);
    // A value that cannot be read anywhere in the file refuses it whole at this point, while no
    // note has been saved yet.
    try {
        PreparaNotas();
    } catch (const EErroNotfis& erro) {
        return Falha(erro.mensagem());
    }

    // Second pass: the notes saved in batches. While the database saves one batch, a worker
    // thread turns the next into staging rows (it reads only what the first pass left and
    // never touches the connection).
    const int total = int(m_notas.size());
    m_run.saida.andamento(0, total);
    const auto serializa = [this, total](int inicio) {
        const int fim = std::min(total, inicio + TImportacaoNotfis::kNotasPorLote);
        return std::async(std::launch::async, [this, inicio, fim] { return SerializaLote(inicio, fim); });
    };
    // Holds the one batch being prepared ahead. A future from std::async waits for its task when
    // it is destroyed, so on any early return below the worker has finished reading this object's
    // members before they go away.
    std::future<TLoteSerializado> seguinte;
    if (total > 0)
        seguinte = serializa(0);
    // With batches of 100 and 250 notes, for instance, the ranges are [0,100), [100,200) and
    // [200,250). While the first is being saved the second is being serialized, and after the
    // third starts saving there is nothing left to prepare.
    for (int inicio = 0; inicio < total; inicio += TImportacaoNotfis::kNotasPorLote) {
        // Cancelling takes effect between batches only, so a batch that has begun is completed and
        // its notes are logged.
        if (m_run.cancelada)
            return Fim::Encerra;
        const int fim = std::min(total, inicio + TImportacaoNotfis::kNotasPorLote);
        const TLoteSerializado lote = seguinte.get();
        // The next batch must be started before GravaLote is called, otherwise the two would run
        // one after the other and the thread would gain nothing. At most one batch waits in memory
        // besides the one being saved.
        if (fim < total)
            seguinte = serializa(fim);
        const std::optional<QString> erro = GravaLote(lote);
        // Reported before the error is looked at, because the notes registered ahead of the
        // failing one have already used their numbers.
        m_run.saida.proximoNumeroND(m_run.numeroND);
        m_run.saida.andamento(fim, total);
        if (erro)
            return Falha(*erro);
    }
    // m_notaDaNF is complete only after the last batch. A repeat whose first occurrence did not
    // end up on a note has no entry there and is not logged.
    for (const auto& [texto, chave] : m_repetidas)
        if (m_notaDaNF.contains(chave))
            m_run.saida.log(texto + m_notaDaNF.value(chave));
    // The file is archived once all batches have gone through and before the manifest step, so an
    // error in the manifest does not keep it from being archived.
    if (m_run.contexto.arquivamento)
        ArquivaArquivoEDI(m_caminho, *m_run.contexto.arquivamento, m_run.saida.log);
    if (const std::optional<QString> erro = IncluiNotasNoRol())
        return Falha(*erro);
    m_run.saida.log(QStringLiteral("Arquivo ") + m_nome + QStringLiteral(" importado."));
    return Fim::Continua;
}

// Reads and parses the file and lists its groups. No value means the import goes on, while a value
// is the outcome with which Importa must return at once.
std::optional<TArquivoImportado::Fim> TArquivoImportado::Le()
{
    QFile arquivo(m_caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return Falha(arquivo.errorString());
    TOpcoesLeituraNotfis leitura;
    leitura.filtroNF = m_run.opcoes.filtroNF;
    leitura.filtroManifesto = m_run.opcoes.filtroManifesto;
    leitura.conteudo = m_run.opcoes.conteudo;
    leitura.pagador = m_run.opcoes.pagador;
    leitura.dhlOtm = m_run.opcoes.dhlOtm;
    try {
        m_lido = LeArquivoNotfis(arquivo.readAll(), m_run.listas, leitura);
    } catch (const EErroNotfis& erro) {
        // The kind of refusal decides how far it reaches. A file not meant for this firm or one
        // with an empty shipper ends the whole run, while an invalid file or line ends only this
        // file.
        switch (erro.recusa()) {
            case TRecusaNotfis::NaoDestinado:
                m_run.saida.mensagem(erro.mensagem(), kTituloSistema, MB_ICONINFORMATION);
                return Fim::Encerra;
            case TRecusaNotfis::ExpedidorVazio:
                m_run.saida.mensagem(erro.mensagem(), kTituloErroImportar, MB_ICONERROR);
                return Fim::Encerra;
            case TRecusaNotfis::ArquivoInvalido:
                m_run.saida.mensagem(erro.mensagem(), kTituloErroImportar, MB_ICONERROR);
                return Fim::Continua;
            case TRecusaNotfis::LinhaInvalida:
                return Falha(erro.mensagem() + QStringLiteral("\nArquivo: ") + m_nome);
        }
    } catch (const std::exception& erro) {
        // Catches what the reading throws besides its own refusals. It stands after the
        // EErroNotfis handler, which needs the kind of refusal and would otherwise never be
        // reached.
        return Falha(QString::fromUtf8(erro.what()) + QStringLiteral("\nArquivo: ") + m_nome);
    }
    // The addresses are taken only now that m_lido has its final content, because filling the
    // vectors further would move their elements.
    for (TExpedidorNotfis& e : m_lido.expedidores)
        for (TGrupoNotfis& g : e.grupos)
            m_todos.push_back({&e, &g});
    return std::nullopt;
}

// Shippers and payers, asked in one query; the first one in file order not registered refuses
// the file.
bool TArquivoImportado::ConfereClientes()
{
    QSet<QString> cnpjs;
    // A std::map is ordered by its key, the line number, so the check below meets shippers and
    // payers as they stand in the file. The message therefore names the first unregistered one,
    // whatever order the query answered in.
    std::map<int, std::pair<QString, bool>> partes;  // line -> (tax number, is a payer)
    for (const TExpedidorNotfis& e : m_lido.expedidores) {
        cnpjs.insert(e.cnpj);
        partes[e.linha] = {e.cnpj, false};
    }
    for (const TPagadorNotfis& p : m_lido.pagadores) {
        cnpjs.insert(p.cnpj);
        partes[p.linha] = {p.cnpj, true};
    }
    // The payer of the options is loaded so that later steps find its data in m_clientes, but it
    // is not entered in `partes`, so its absence from the register does not refuse the file here.
    if (!m_run.opcoes.pagador.isEmpty())
        cnpjs.insert(m_run.opcoes.pagador);
    m_clientes = ConsultaClientes(m_run.conexao, cnpjs);
    for (const auto& [linha, parte] : partes) {
        if (m_clientes.value(parte.first).cadastrado)
            continue;
        m_run.saida.mensagem((parte.second ? QStringLiteral("Pagador de Frete [ ") : QStringLiteral("Expedidor [ ")) +
                                 parte.first +
                                 QStringLiteral(" ] não cadastrado. Não é possível importar o arquivo selecionado!"),
                             kTituloErroImportar, MB_ICONERROR);
        return false;
    }
    return true;
}

// The file is refused only when the pick-up order exists and has another shipper. No order number,
// an order that is not found and an order without a shipper all pass. The comparison is made with
// the first shipper of the file.
bool TArquivoImportado::ConfereColeta()
{
    if (m_run.opcoes.numeroColeta.trimmed().isEmpty())
        return true;
    const QString remetente =
        m_run.conexao
            .queryValue(QStringLiteral("select btrim(cod_cnpj_cpf_remetente) from dbo.coleta "
                                       "where cod_grupoempresa = :g and numero_coleta = :n"),
                        {m_run.opcoes.grupoColeta.toInt(), m_run.opcoes.numeroColeta.toInt()})
            .toString();
    if (remetente.isEmpty() || remetente == m_lido.expedidores.front().cnpj)
        return true;
    m_run.saida.mensagem(QStringLiteral("O CNPJ da coleta é diferente do CNPJ expedidor no arquivo."),
                         kTituloErroImportar, MB_ICONERROR);
    return false;
}

// NFs already on a note (asked once for the file) and those the file repeats in a later group
// are not imported; they leave their groups with the cubage lines that followed them. A repeat
// is logged once the note that took the first one is known.
void TArquivoImportado::RetiraNFsJaEmNotas()
{
    TListaJson nfs;
    // The keys are built once and used twice. The second loop reads them by position, so both must
    // go through the same groups and NFs in the same order.
    std::vector<QString> chaves;  // each NF's key, in the order both loops walk the groups
    for (auto& [e, g] : m_todos)
        for (const TNotaFiscalNotfis& nf : g->notas)
            nfs.objeto()
                .campo(QLatin1String("chave"), chaves.emplace_back(ChaveNF(e->cnpj, nf)))
                .campo(QLatin1String("cnpj"), e->cnpj)
                .campo(QLatin1String("nf"), nf.campo[NF::Numero])
                .campo(QLatin1String("serie"), nf.campo[NF::Serie])
                .campo(QLatin1String("dt"), DataIso(nf.campo[NF::Data]));
    QHash<QString, QString> noBanco;  // key -> "(group) number"
    // The function answers with the key it was sent, so each row is matched to its NF without
    // comparing the number, series and date again.
    ConsultaPorChaves(m_run.conexao,
                      QStringLiteral("select * from dbo.notas_das_nfs(cast(:nfs as jsonb))"),
                      {}, nfs, [&](Dataset& linha) {
                          noBanco.insert(Texto(linha, "CHAVE"), QStringLiteral("(") +
                                                                    Texto(linha, "RET_COD_GRUPOEMPRESA") +
                                                                    QStringLiteral(") ") + Texto(linha, "RET_NUMERO_ND"));
                      });
    // The sentence ends where the note's number belongs. For an NF already in the database the
    // number is appended at once, while for a repeat it is added at the end of Importa.
    const auto texto = [](const QString& nf, const QString& cnpj) {
        return QStringLiteral("A Nota Fiscal ") + nf + QStringLiteral(" do expedidor ") + cnpj +
               QStringLiteral(" consta na ND: ");
    };
    QHash<QString, const TGrupoNotfis*> primeira;
    // Advances one key per NF in step with the loops below. That is why NFs are only marked while
    // a group is walked and taken out after its inner loop.
    auto proxima = chaves.cbegin();
    for (auto& [e, g] : m_todos) {
        std::vector<int> retirar;
        for (int k = 0; k < int(g->notas.size()); ++k) {
            const QString& chave = *proxima++;
            const QString numero = g->notas[size_t(k)].campo[NF::Numero];
            // Three cases: an NF already on a note is logged and leaves, one already met in an
            // earlier group leaves and its log text waits, and one met for the first time records
            // its group. A repeat within the same group fits none of them and stays.
            if (noBanco.contains(chave)) {
                m_run.saida.log(texto(numero, e->cnpj) + noBanco.value(chave));
                retirar.push_back(k);
            } else if (primeira.contains(chave) && primeira.value(chave) != g) {
                m_repetidas.push_back({texto(numero, e->cnpj), chave});
                retirar.push_back(k);
            } else if (!primeira.contains(chave)) {
                primeira.insert(chave, g);
            }
        }
        // From the highest index down, so that the remaining indices keep their meaning. To remove
        // 1 and 3, NF 3 goes first and then 1; the other way round, index 3 would by then be the
        // NF that used to be 4.
        for (auto it = retirar.rbegin(); it != retirar.rend(); ++it)
            RetiraNota(*g, *it);
    }
}

// The service of the cubage the firm measured, once per shipper and NF number.
void TArquivoImportado::ConsultaServicosCubagem()
{
    TListaJson nfs;
    QSet<QString> vistas;
    for (const TGrupoNotfis* g : m_grupos)
        for (const TNotaFiscalNotfis& nf : g->notas) {
            // The key has neither series nor date, since the service is known by shipper and NF
            // number alone. SerializaNota builds the same text to find the service again.
            const QString chave = g->expedidor + QLatin1Char('|') + nf.campo[NF::Numero];
            if (!vistas.contains(chave)) {
                vistas.insert(chave);
                nfs.objeto().campo(QLatin1String("cnpj"), g->expedidor).campo(QLatin1String("nf"), nf.campo[NF::Numero]);
            }
        }
    const TOpcoesImportacaoNotfis& o = m_run.opcoes;
    // With a pick-up order the service tied to that order comes first, and the one found by
    // shipper and NF is the fallback. Without an order the two numbers are sent as 0, but the case
    // expression never passes them to the function.
    ConsultaPorChaves(m_run.conexao,
                      QStringLiteral("select x.cnpj, x.nf, coalesce(case when :comcoleta then "
                                     "dbo.getidservicocubagemcoleta(:grupo, :coleta, x.nf) end, "
                                     "dbo.getidservicocubagem(x.cnpj, x.nf)) as servico "
                                     "from jsonb_to_recordset(cast(:nfs as jsonb)) x(cnpj text, nf text)"),
                      {!o.numeroColeta.trimmed().isEmpty(), o.grupoColeta.toInt(), o.numeroColeta.toInt()}, nfs,
                      [&](Dataset& linha) {
                          // NFs without a service are left out of the map on purpose, because
                          // SerializaNota then keeps the service it took from the manifest.
                          if (!linha.fieldByName(QStringLiteral("SERVICO")).isNull())
                              m_servicoCubagem.insert(Texto(linha, "CNPJ") + QLatin1Char('|') + Texto(linha, "NF"),
                                                      Texto(linha, "SERVICO"));
                      });
}

}  // namespace

// Calling an empty std::function throws, so each callback the caller left unset gets one that does
// nothing. The import can then call all of them without testing first.
void CompletaSaidaNotfis(TSaidaImportacaoNotfis& saida)
{
    if (!saida.log)
        saida.log = [](const QString&) {};
    if (!saida.mensagem)
        saida.mensagem = [](const QString&, const QString&, int) {};
    if (!saida.proximoNumeroND)
        saida.proximoNumeroND = [](const QString&) {};
    if (!saida.andamento)
        saida.andamento = [](int, int) {};
}

TImportacaoNotfis::TImportacaoNotfis(Connection& conexao, TOpcoesImportacaoNotfis opcoes,
                                     TContextoImportacaoNotfis contexto, TSaidaImportacaoNotfis saida)
    : m_conexao(conexao), m_opcoes(std::move(opcoes)), m_contexto(std::move(contexto)), m_saida(std::move(saida))
{
    // Read from the member and not from the parameter, whose content has been moved away by the
    // initializer list.
    m_numeroND = m_opcoes.numeroND.trimmed();
    CompletaSaidaNotfis(m_saida);
}

bool TImportacaoNotfis::ColetaLiberada()
{
    if (m_opcoes.numeroColeta.trimmed().isEmpty())
        return true;
    // The order is blocked by any of its notes emitted more than 24 hours before this moment,
    // counted on the database's clock. An order without notes is free.
    const bool anterior =
        m_conexao
            .queryValue(QStringLiteral(
                            "select exists (select 1 from dbo.nota_despacho n "
                            "where n.cod_grupoempresa_coleta = :grupo and n.cod_coleta = :numero "
                            "and n.data_emissao < localtimestamp - interval '1 day')"),
                        {m_opcoes.grupoColeta.toInt(), m_opcoes.numeroColeta.toInt()})
            .toBool();
    if (anterior)
        m_saida.mensagem(QStringLiteral("Esta coleta não pode ser utilizada, pois possui NDs geradas em dia anterior."),
                         kTituloSistema, MB_ICONINFORMATION);
    return !anterior;
}

// The values of one NF line as the file states them, for its comparison: weights in kg (the
// group's informed ones when it has them; the NF's cube on the import's own scale), freight,
// volumes, the NF-e key when it is whole, the DHL data the import would record.
QJsonObject TArquivoImportado::LinhaReimportacao(const TGrupoNotfis& g, const TNotaFiscalNotfis& nf,
                                                 const TNotaComposta& nd, bool valorDeslocado) const
{
    const auto& c = nf.campo;
    // A decimal with a point or a comma, in hundredths.
    const auto decimal = [&nf](const QString& texto, bool obrigatorio, const char* campo) {
        bool ok = false;
        const double valor = QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
        if (!ok && obrigatorio)
            RecusaLinhaNotfis(nf.linha, QStringLiteral("%1 inválido: \"%2\"").arg(QLatin1String(campo), texto));
        return ok ? valor / 100.0 : 0.0;
    };
    const TComplementoNotfis& comp = g.complemento;
    // A weight informed for the group takes precedence, and the NF's own field is then not even
    // read, so an unreadable weight there does not refuse the line.
    const double pesoReal = comp.pesoRealInformado ? *comp.pesoRealInformado : decimal(c[NF::Peso], true, "Peso");
    double pesoCubado = 0;
    if (comp.pesoRealInformado)
        pesoCubado = comp.pesoCubadoInformado.value_or(0);
    else {
        // The cubed weight cannot always be worked out from the lines. In a comparison that is no
        // reason to give up the file, so such an NF goes with 0.
        try {
            pesoCubado = PesoCubadoNotaFiscalNotfis(g, nf, valorDeslocado);
        } catch (const EErroNotfis&) {
            pesoCubado = 0;
        }
    }
    // The field holds cents, and multiplying by Scale / 100 turns them into Currency's raw units
    // without passing through a floating-point number. With a scale of 10000, 12345 cents become
    // 1234500 raw, which is 123.45. Zero, a negative value or unreadable text is sent as one cent.
    const qint64 valorCentavos = c[NF::Valor].toLongLong();
    const Currency valor = valorCentavos > 0 ? Currency::fromRaw(valorCentavos * (Currency::Scale / 100))
                                             : Currency::fromRaw(Currency::Scale / 100);
    bool volumesOk = false;
    const int volumes = c[NF::Volumes].trimmed().toInt(&volumesOk);
    // When the group names no payer the shipper counts as the payer.
    const QString pagador = g.pagador.trimmed().isEmpty() ? g.expedidor : g.pagador.trimmed();
    QJsonObject linha{{"nf", c[NF::Numero]},
                      {"data", DataIso(c[NF::Data])},
                      {"valor", valor.toSqlText()},
                      {"rem", g.expedidor},
                      {"dest", g.destinatario.cnpjCpf},
                      {"cidade", g.destinatario.cidade},
                      {"uf", g.destinatario.estado.left(2)},
                      {"peso", pesoReal},
                      {"pagador", pagador},
                      {"frete", decimal(c[NF::FreteTotal], false, "Frete")},
                      {"peso_cubado", pesoCubado},
                      {"chave", c[NF::ChaveNFe].trimmed().size() == 44 ? c[NF::ChaveNFe].trimmed() : QString()},
                      {"volumes", volumesOk ? volumes : 0}};
    // The DHL data takes one of two forms: the OTM form when the options ask for it, otherwise the
    // TMS form when the composed note has an observation. With neither, the line has no "dhl"
    // member.
    if (m_run.opcoes.dhlOtm) {
        linha.insert("order_release_id", c[NF::OrderRelease]);
        linha.insert("buy_shipment", c[NF::BuyShipment]);
        linha.insert("dhl", QJsonObject{{"modo", "OTM"},
                                        {"nf", c[NF::Numero]},
                                        {"order_release_id", c[NF::OrderRelease]},
                                        {"buy_shipment", c[NF::BuyShipment]},
                                        {"chave_acesso", c[NF::ChaveNFe]},
                                        {"protocolo_nfe", c[NF::ProtocoloNFe]},
                                        {"chave_acesso_cte", c[NF::ChaveCTe]}});
    } else if (!nd.observacao.trimmed().isEmpty()) {
        linha.insert("dhl", QJsonObject{{"modo", "TMS"},
                                        {"cnpj_expedidor", g.expedidor},
                                        {"rem_cod_cnpj_cpf", g.expedidor},
                                        {"dest_cod_cnpj_cpf", g.destinatario.cnpjCpf},
                                        {"peso_real", nd.pesoReal},
                                        {"peso_cubado", nd.pesoCubado},
                                        {"observacao", nd.observacao},
                                        {"nf", c[NF::Numero]},
                                        {"valor_nf", valor.toSqlText()},
                                        {"valor_frete", nd.freteTotal.toSqlText()}});
    }
    return linha;
}

// A re-import makes no note: every NF line runs the number check and its DHL step once, and an NF
// number is compared once in the run, all of the file's lines in one call.
TArquivoImportado::Fim TArquivoImportado::ComparaReimportacaoProceda()
{
    const TOpcoesImportacaoNotfis& o = m_run.opcoes;
    QJsonArray linhas;
    try {
        for (const TGrupoNotfis* g : m_grupos) {
            // These parameters have to be the same as in PreparaNotasDoGrupo, since the comparison
            // is meaningful only if the note is composed just as an import would compose it.
            TParametrosComposicaoNotfis parametros;
            parametros.conteudo = o.conteudo;
            parametros.embalagem = o.embalagem;
            parametros.pagador = o.pagador;
            parametros.calculaFreteCliente = m_clientes.value(g->clienteConsultado).calculaFrete;
            parametros.listaValorDeslocado =
                m_run.listas.valorDeslocado.contains(RaizCnpj(g->expedidor)) ||
                (!o.pagador.isEmpty() && m_run.listas.valorDeslocado.contains(RaizCnpj(o.pagador)));
            const TNotaComposta nd = CompoeNotaNotfis(*g, parametros);
            for (const TNotaFiscalNotfis& nf : g->notas) {
                QJsonObject linha = LinhaReimportacao(*g, nf, nd, parametros.listaValorDeslocado);
                const QString numero = nf.campo[NF::Numero];
                // A number met before in the run is still sent, marked as not to be compared,
                // because its DHL step has to run all the same.
                const bool comparar = !m_run.comparadas.contains(numero);
                if (comparar) {
                    m_run.comparadas.insert(numero);
                    m_run.saida.log(QStringLiteral("Importando Dados de NF-e ") + numero + QStringLiteral("..."));
                }
                linha.insert("comparar", comparar);
                linhas.append(linha);
            }
        }
    } catch (const EErroNotfis& erro) {
        return Falha(erro.mensagem());
    }
    // Nothing is archived or logged as re-imported when the file gave no line, for example because
    // the shipper filter left no group.
    if (linhas.isEmpty())
        return Fim::Continua;
    try {
        Dataset resultado(&m_run.conexao,
                          QStringLiteral("select nf, ret_nd, msg_dhl from dbo.reimporta_notfis(cast(:linhas as jsonb), "
                                         ":grupo, :nd)"));
        // A re-import may run without a note number, and the empty text is then sent as 0.
        resultado.setParamValues({JsonCompacto(linhas), m_run.contexto.grupo, m_run.numeroND.toInt()});
        resultado.open();
        for (; !resultado.eof(); resultado.next())
            if (const QString msg = resultado.fieldByName(QStringLiteral("MSG_DHL")).asString(); !msg.isEmpty())
                m_run.saida.log(msg);
    } catch (const korv::db::DbError& erro) {
        return Falha(erro.userMessage());
    }
    if (m_run.contexto.arquivamento)
        ArquivaArquivoEDI(m_caminho, *m_run.contexto.arquivamento, m_run.saida.log);
    m_run.saida.log(QStringLiteral("Arquivo ") + m_nome + QStringLiteral(" reimportado."));
    return Fim::Continua;
}

// Makes the session's staging ready and loads what stays the same for all files. The flag is set
// last, so if one of the calls throws, the next import starts the preparation again.
void TImportacaoNotfis::PreparaSessao()
{
    if (m_sessaoPronta)
        return;
    m_conexao.execute(QStringLiteral("select dbo.prepara_lote_notfis(), dbo.inicia_agrupamento_notfis()"));
    m_listas = CarregaListasClientesNotfis(m_conexao);
    m_sigla = m_conexao
                  .queryValue(QStringLiteral("select sigla from dbo.grupoempresa where codigo = :g"), {m_contexto.grupo})
                  .toString()
                  .trimmed();
    m_sessaoPronta = true;
}

void TImportacaoNotfis::Importa(const QStringList& arquivos)
{
    // An import needs a number to give to its notes, so an empty one is taken as a cancelled
    // operation. A re-import creates no note and goes on without it.
    if (m_numeroND.isEmpty() && !m_opcoes.reimportar) {
        m_saida.mensagem(QStringLiteral("Operação cancelada."), kTituloSistema, MB_ICONINFORMATION);
        return;
    }
    PreparaSessao();
    // Each run compares an NF number anew, but within the run it is compared once even when
    // several files bring it.
    m_comparadas.clear();
    if (m_opcoes.reimportar)
        m_conexao.execute(QStringLiteral("select dbo.prepara_reimportacao_edi()"));
    for (const QString& caminho : arquivos) {
        if (m_cancelada)
            break;
        // A path that no longer exists is passed over without a message, and the others are still
        // imported.
        if (!QFileInfo::exists(caminho))
            continue;
        if (ImportaArquivo(caminho) == Seguimento::Encerra)
            break;
    }
    // Comes after the loop, so the comparison gathered so far is also kept when the run was
    // cancelled or ended early. Without a session name it is not stored.
    if (m_opcoes.reimportar && !m_contexto.sessaoReimportacao.isEmpty())
        m_conexao.queryValue(QStringLiteral("select dbo.guarda_reimportacao_edi(:sessao)"),
                             {m_contexto.sessaoReimportacao});
    if (m_cancelada)
        m_saida.log(QStringLiteral("Importação interrompida pelo usuário."));
    m_saida.log(QStringLiteral("Processo concluído."));
}


// Composes the notes of all chosen groups in memory. It runs on the calling thread because the
// pick-up order's observation comes from the connection, and it is fetched once for the file.
void TArquivoImportado::PreparaNotas()
{
    const TOpcoesImportacaoNotfis& o = m_run.opcoes;
    if (!o.numeroColeta.trimmed().isEmpty())
        m_observacaoColeta = BuscaObservacaoColeta(m_run.conexao, o.grupoColeta.toInt(), o.numeroColeta.toInt());
    m_agora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    for (const TGrupoNotfis* g : m_grupos)
        PreparaNotasDoGrupo(*g);
}

// The location of the shipper's city ("C" capital, "I" inland...), "C" when the city is not
// registered, as for a recipient.
QString TArquivoImportado::LocalizacaoOrigem(const TClienteNotfis& remetente) const
{
    // The state is cut to two characters as in ConsultaCidades, so that the key agrees with the
    // one stored there.
    const TCidadeNotfis cidade = m_cidades.value(ChaveCidade(remetente.cidade, remetente.estado.left(2)));
    return cidade.encontrada && !cidade.localizacao.isEmpty() ? cidade.localizacao : QStringLiteral("C");
}

// The header every note of a group carries, by column name.
TCabecalhoLote TArquivoImportado::Cabecalho(const TGrupoNotfis& grupo, const TNotaComposta& nd,
                                         const TCidadeNotfis& cidade) const
{
    // Runs on the worker thread, so it only looks things up in the maps filled by the first pass
    // and asks the database nothing.
    const TOpcoesImportacaoNotfis& o = m_run.opcoes;
    const TGrupoNotfis* g = &grupo;
    const TClienteNotfis consultado = m_clientes.value(g->clienteConsultado);
    const TClienteNotfis remetente = m_clientes.value(g->expedidor);
    // Only one of the two freight groups is filled: the road group for table "R" and the air group
    // for any other table. The other column goes empty.
    const bool rodoviario = nd.tipoTabela == QLatin1String("R");
    // The payer chosen in the options overrides the one the file gives for the group. When there
    // is neither, the third-party columns stay empty.
    const QString terceiro = !o.pagador.isEmpty() ? o.pagador : g->pagador;
    const TClienteNotfis pagador = m_clientes.value(terceiro);
    // One decision for the whole note: the charges are either all marked to be calculated or all
    // taken as they come, except those that are fixed at "N" below.
    const auto calc = nd.calculaEncargos ? QStringLiteral("S") : QStringLiteral("N");
    const QString agora = m_agora;
    TCabecalhoLote cabecalho;
    // Amounts of money go as text made by toSqlText, which avoids turning them into floating-point
    // JSON numbers, while weights go as numbers. For a recipient's city that was not found, the
    // run's own code and "C" take the place of its data.
    cabecalho
        .inteiro("cod_grupoempresa", m_run.contexto.grupo)
        .texto("tipo_nd_ctrc", QStringLiteral("N"))
        .texto("sigla_grupoempresa", m_run.sigla)
        .texto("cif_fob", nd.cifFob)
        .texto("avista", QStringLiteral("N"))
        .texto("obs_destinario", QStringLiteral(""))
        .texto("tipo_tabela", nd.tipoTabela)
        .texto("data_emissao", agora)
        .texto("operador", m_run.contexto.usuario.left(10))
        .texto("conteudo", nd.conteudo)
        .texto("embalagem", nd.embalagem)
        .texto("data_prevista_entrega", agora)
        .texto("rem_cod_cnpj_cpf", g->expedidor)
        .texto("rem_insest", remetente.inscricao)
        .texto("rem_siglaaerea", remetente.aerea)
        .texto("rem_localizacao", LocalizacaoOrigem(remetente))
        .texto("dest_cod_cnpj_cpf", g->destinatario.cnpjCpf)
        .texto("dest_insest", g->destinatario.inscricaoEstadual)
        .texto("dest_nome", g->destinatario.nome)
        .texto("dest_endereco_log", QStringLiteral(""))
        .texto("dest_endereco", g->destinatario.endereco)
        .texto("dest_endereco_nr", QStringLiteral(""))
        .texto("dest_endereco_compl", QStringLiteral(""))
        .texto("dest_estado", g->destinatario.estado.left(2))
        .texto("dest_bairro", g->destinatario.bairro)
        .texto("dest_cep", g->destinatario.cep)
        .texto("dest_cidade", g->destinatario.cidade)
        .texto("dest_fone", g->destinatario.telefone)
        .texto("dest_siglaaerea", cidade.encontrada ? cidade.siglaAerea : m_run.sigla)
        .texto("dest_localizacao", cidade.encontrada ? cidade.localizacao : QStringLiteral("C"))
        .texto("sig_grupogeneralidade", consultado.grupoGeneralidade)
        .texto("sig_grupoaerea", rodoviario ? QString() : consultado.grupoAerea)
        .texto("sig_gruporodoviario", rodoviario ? consultado.grupoRodoviario : QString())
        .texto("sig_grupocorreio", QStringLiteral(""))
        .texto("sig_grupoexpressa", QStringLiteral(""))
        .texto("calc_txminima", calc)
        .texto("advalorem_calc", calc)
        .texto("coleta_calc", calc)
        .texto("entrega_calc", calc)
        .texto("despacho_calc", calc)
        .texto("outros_calc", calc)
        .texto("desconto_calc", calc)
        .texto("tarifa_calc", calc)
        .texto("redespacho_calc", calc)
        .texto("emergencia_calc", QStringLiteral("N"))
        .texto("hotsituation_calc", QStringLiteral("N"))
        .texto("suframa_calc", QStringLiteral("N"))
        .inteiro("quant_tot_volume", nd.volumes)
        .numero("quant_tot_pesoreal", nd.pesoReal)
        .numero("quant_tot_pesocubado", nd.pesoCubado)
        .numero("quant_tot_pesotaxado", nd.pesoTaxado)
        .numero("vl_fatorcubagem", nd.fatorCubagem)
        .texto("advalorem_valor", nd.adValorem.toSqlText())
        .texto("entrega_valor", nd.entrega.toSqlText())
        .texto("tarifa_valor", nd.tarifa.toSqlText())
        .texto("emergencia_valor", nd.emergencia.toSqlText())
        .texto("redespacho_valor", nd.redespacho.toSqlText())
        .texto("valor_tot_frete_nd", nd.freteTotal.toSqlText())
        .texto("valor_tot_nota_fiscal", nd.valorNotas.toSqlText())
        .inteiro("coleta_valor", 0)
        .inteiro("despacho_valor", 0)
        .inteiro("desconto_valor", 0)
        .inteiro("outros_valor", 0)
        .inteiro("hotsituation_valor", 0)
        .inteiro("suframa_valor", 0)
        .inteiro("kmrodado_valor", 0)
        .inteiro("acrescimo_valor", 0)
        .texto("observacao", nd.observacao)
        .texto("status", QStringLiteral("L"))
        .texto("declaracao", QStringLiteral(""))
        .texto("nota_impressa", QStringLiteral("S"))
        .texto("status_carga", QStringLiteral("N"))
        .texto("ter_cod_cnpj_cpf", terceiro)
        .texto("ter_nome", terceiro.isEmpty() ? QString() : pagador.nome)
        .texto("ter_insest", terceiro.isEmpty() ? QString() : pagador.inscricao)
        .texto("ext_recebedor", QStringLiteral(""))
        .texto("acao_web", QStringLiteral("N"))
        .texto("web", QStringLiteral("N"))
        .texto("preemissao", nd.preEmissao ? QStringLiteral("S") : QStringLiteral("N"))
        .inteiro("quant_tot_pesofaixa", 0)
        .inteiro("quant_pecas", 0)
        .texto("inf_quant_pesofaixa", QStringLiteral("N"));
    AcrescentaEnderecoRemetente(cabecalho, remetente);
    // The pick-up columns are added only when there is an order, so that other notes do not point
    // to an order number 0.
    if (!o.numeroColeta.trimmed().isEmpty()) {
        cabecalho.inteiro("cod_grupoempresa_coleta", o.grupoColeta.toInt())
            .inteiro("cod_coleta", o.numeroColeta.toInt())
            .texto("observacao_coleta", m_observacaoColeta);
    }
    return cabecalho;
}

// One note per NF line of the group, each with the group's totals. A value that cannot be read
// refuses the file (EErroNotfis): everything that can fail is done here, before any note is
// written; what is left for the batches (SerializaLote) cannot fail.
void TArquivoImportado::PreparaNotasDoGrupo(const TGrupoNotfis& grupo)
{
    const TOpcoesImportacaoNotfis& o = m_run.opcoes;
    const TGrupoNotfis* g = &grupo;
    TParametrosComposicaoNotfis parametros;
    parametros.conteudo = o.conteudo;
    parametros.embalagem = o.embalagem;
    parametros.pagador = o.pagador;
    parametros.calculaFreteCliente = m_clientes.value(g->clienteConsultado).calculaFrete;
    // The displaced value applies when the root of either the shipper or the chosen payer is on
    // the list, so a single branch on it covers the whole company.
    parametros.listaValorDeslocado =
        m_run.listas.valorDeslocado.contains(RaizCnpj(g->expedidor)) ||
        (!o.pagador.isEmpty() && m_run.listas.valorDeslocado.contains(RaizCnpj(o.pagador)));
    TGrupoComposto composto;
    composto.grupo = g;
    composto.nd = CompoeNotaNotfis(*g, parametros);
    composto.cidade = m_cidades.value(ChaveCidade(g->destinatario));
    // Counted up before use, so the first group is 1. The counter belongs to the run and is not
    // reset between files.
    composto.numero = ++m_run.gruposGravados;
    const TNotaComposta& nd = composto.nd;
    // The warning concerns notes outside the OTM mode that have no observation and whose chosen
    // payer is on the extended-key list. It is only kept here and logged once the note is saved.
    const bool semChaveCTe = !o.dhlOtm && nd.observacao.trimmed().isEmpty() && !o.pagador.isEmpty() &&
                             m_run.listas.chaveEstendida.contains(RaizCnpj(o.pagador));
    for (int i = 0; i < int(g->notas.size()); ++i) {
        TNotaPreparada preparada;
        // The group is not in m_compostos yet, so the present size is the index it will get. This
        // holds because exactly one group is added, after the loop.
        preparada.composto = int(m_compostos.size());
        preparada.indice = i;
        preparada.grupo = g;
        preparada.cidadeEncontrada = composto.cidade.encontrada;
        preparada.volumesNaoConferem = nd.volumesNaoConferem;
        // The count belongs to the group and not to each note, so only the first note carries it
        // and the message is not repeated for the others.
        preparada.volumesCubagemEstouram = i == 0 ? nd.volumesCubagemEstouram : 0;
        preparada.semChaveCTe = semChaveCTe;
        m_notas.push_back(preparada);
    }
    // Must stay the last step, because `nd` refers to the local object and the move empties it.
    m_compostos.push_back(std::move(composto));
}

// The staging rows of notes [inicio, fim). Runs on a worker thread while the connection saves
// the batch before: it reads only what the first pass left, all of it unchanged from then on.
TLoteSerializado TArquivoImportado::SerializaLote(int inicio, int fim) const
{
    TLoteSerializado lote;
    lote.linhas.reserve(size_t(fim - inicio));
    // Notes of a group stand side by side, so comparing with the one before is enough to see a new
    // group. The first note of a batch always brings its header: if a group covers notes 90 to 109
    // and batches hold 100, its header is staged at 90 and again at 100.
    for (int i = inicio; i < fim; ++i) {
        const TNotaPreparada& nota = m_notas[size_t(i)];
        const TGrupoComposto& composto = m_compostos[size_t(nota.composto)];
        // The group's header is staged once per batch; the database puts each note's own keys
        // over it.
        if (i == inicio || nota.composto != m_notas[size_t(i - 1)].composto)
            lote.cabecalhos.emplace_back(composto.numero, Cabecalho(*composto.grupo, composto.nd, composto.cidade));
        // The index goes along as the note's order number, and RegistraResultado uses it to find
        // the note again when the result returns.
        lote.linhas.push_back({i, composto.numero, QString::fromUtf8(SerializaNota(nota))});
    }
    return lote;
}

// A note's row: {"nd": its own header keys, "inf", "nf", "cubagem", "documentos", "dhl" and
// the grouping hints}.
QByteArray TArquivoImportado::SerializaNota(const TNotaPreparada& nota) const
{
    const TOpcoesImportacaoNotfis& o = m_run.opcoes;
    const TGrupoComposto& composto = m_compostos[size_t(nota.composto)];
    const TGrupoNotfis* g = composto.grupo;
    const TNotaComposta& nd = composto.nd;
    const int i = nota.indice;
    QJsonObject inf{{"nr_docto_inf", nd.documentoInformado}};
    // The informed weights are added only when the group has them, and an informed real weight
    // without a cubed one sends 0 for the latter.
    if (nd.pesoRealInformado) {
        inf.insert("peso_real_inf", *nd.pesoRealInformado);
        inf.insert("peso_cubado_inf", nd.pesoCubadoInformado.value_or(0));
    }
    QJsonArray documentos;
    for (const QString& documento : g->documentos)
        documentos.append(documento);
    const auto& c = g->notas[size_t(i)].campo;
    QJsonObject linha{{"cod_grupoempresa", m_run.contexto.grupo}};
    // The service: a manifest entry naming this document (nine-digit layout), then
    // the service of the cubage the firm measured.
    QString servico;
    if (m_lido.noveDigitos && !c[NF::Documento].isEmpty() && o.filtroManifesto)
        servico = ServicoFiltroManifesto(*o.filtroManifesto, c[NF::Documento]).value_or(QString());
    // The cubage's service replaces the manifest's, which remains only as the default for an NF
    // that has no entry in the map.
    servico = m_servicoCubagem.value(g->expedidor + QLatin1Char('|') + c[NF::Numero], servico);
    bool servicoNumerico = false;
    const int idServico = servico.toInt(&servicoNumerico);
    // The id is sent only when the service is a whole number. An empty or textual service leaves
    // the member out, although it can still appear in "outros".
    if (servicoNumerico)
        linha.insert("ext_id_servico", idServico);
    // OUTROS carries the service the note goes with, the cubage's when it has one.
    linha.insert("outros", m_lido.noveDigitos ? servico + c[NF::Serie].left(2) : QString());

    // In the nine-digit layout the NF-e key comes from the cubage line at the same position as the
    // NF. An NF with no such line falls back to its own field.
    const QString danfe = (m_lido.noveDigitos && size_t(i) < g->cubagens.size())
                              ? g->cubagens[size_t(i)].campo[CUB::ChaveNFe]
                              : c[NF::ChaveNFe];
    bool volumesOk = false;
    const int volumes = c[NF::Volumes].toInt(&volumesOk);
    QJsonObject nf{{"numero", c[NF::Numero]},
                   {"data", DataIso(c[NF::Data])},
                   {"valor", Currency::fromRaw(c[NF::Valor].toLongLong() * (Currency::Scale / 100)).toSqlText()},
                   {"serie", c[NF::Serie]},
                   {"cd_danfe", danfe},
                   {"nr_doctovol", c[NF::DoctoVolume]}};
    // An unreadable count leaves the member out, so that it is not mistaken for a count of 0.
    if (volumesOk)
        nf.insert("qt_volumes", volumes);

    // Stays null when the group gives no cubage for this NF. The row still has the member, so the
    // shape of a row does not depend on the NF.
    QJsonValue cubagem = QJsonValue::Null;
    if (const auto cub = CompoeCubagemNotfis(*g, i)) {
        cubagem = QJsonObject{{"sequencia", i + 1},
                              {"peso_real", cub->pesoReal},
                              {"comprimento", cub->comprimento},
                              {"altura", cub->altura},
                              {"largura", cub->largura},
                              {"qtde_volume", cub->qtdeVolume},
                              {"padrao", cub->padraoCubagem},
                              {"tot_peso_cubado", cub->totPesoCubado},
                              {"total_qtde_cub", cub->totalQtdeCub}};
    }
    // The same choice between the OTM and TMS forms as in LinhaReimportacao. The two have to
    // change together, or a re-import would send other DHL data than the import recorded. Here the
    // absence of both is written as null.
    QJsonValue dhl = QJsonValue::Null;
    if (o.dhlOtm) {
        dhl = QJsonObject{{"modo", "OTM"},
                          {"nf", c[NF::Numero]},
                          {"order_release_id", c[NF::OrderRelease]},
                          {"buy_shipment", c[NF::BuyShipment]},
                          {"chave_acesso", c[NF::ChaveNFe]},
                          {"protocolo_nfe", c[NF::ProtocoloNFe]},
                          {"chave_acesso_cte", c[NF::ChaveCTe]}};
    } else if (!nd.observacao.trimmed().isEmpty()) {
        dhl = QJsonObject{{"modo", "TMS"},
                          {"cnpj_expedidor", g->expedidor},
                          {"rem_cod_cnpj_cpf", g->expedidor},
                          {"dest_cod_cnpj_cpf", g->destinatario.cnpjCpf},
                          {"peso_real", nd.pesoReal},
                          {"peso_cubado", nd.pesoCubado},
                          {"observacao", nd.observacao},
                          {"nf", c[NF::Numero]},
                          {"valor_nf", nf.value("valor")},
                          {"valor_frete", nd.freteTotal.toSqlText()}};
    }
    QJsonObject resto{{"nd", linha}, {"inf", inf}, {"nf", nf}, {"cubagem", cubagem}, {"documentos", documentos},
                      {"dhl", dhl}};
    // The member is present only when at least one hint applies, and it then also carries the
    // group's number, so the database can keep the gathering within one recipient group.
    QJsonObject agrupamento;
    if (MarcaAgrupamentoSerieNF(g->expedidor))
        agrupamento.insert("serie", true);
    if (const QString cte = MarcaAgrupamentoCTeContratante(c[NF::ChaveCTe]); !cte.isEmpty())
        agrupamento.insert("cte", cte);
    if (!agrupamento.isEmpty()) {
        agrupamento.insert("grupo", QString::number(composto.numero));
        resto.insert("agrupamento", agrupamento);
    }
    return QJsonDocument(resto).toJson(QJsonDocument::Compact);
}

// The grouping hints of an NF (the database gathers the NFs of a group that share them in one
// note): whether the shipper has its NFs of one series together...
bool TArquivoImportado::MarcaAgrupamentoSerieNF(const QString& expedidor) const
{
    return m_clientes.value(expedidor).agrupaSerie;
}

// ...and the CT-e under which the payer of the options has its NFs together (empty when none;
// an NF that names no CT-e is not gathered by one).
QString TArquivoImportado::MarcaAgrupamentoCTeContratante(const QString& chaveCTe) const
{
    const QString pagador = m_run.opcoes.pagador;
    if (chaveCTe.trimmed().isEmpty() || pagador.isEmpty() || !m_clientes.value(pagador).agrupaCTe)
        return {};
    return chaveCTe.trimmed();
}

// Stages a batch's notes and saves them in one call; answers the error that ends the file.
std::optional<QString> TArquivoImportado::GravaLote(const TLoteSerializado& serializado)
{
    try {
        const TOpcoesImportacaoNotfis& o = m_run.opcoes;
        std::optional<TRolLoteNotfis> rol;
        // Notes are tied to the manifest only when both its number and the session are given.
        // IncluiNotasNoRol tests the same two, so notes staged here are picked up there.
        if (!o.numeroRol.trimmed().isEmpty() && !m_run.contexto.sessaoRol.isEmpty())
            rol = TRolLoteNotfis{m_run.contexto.sessaoRol, o.grupoRol.toInt(), o.numeroRol.toInt()};
        // The number sent is the one the batch before left in m_run.numeroND, which is why batches
        // must be saved one after the other and each result registered before the next call.
        for (const TNotaLoteNotfis& nota : GravaLoteNotfis(m_run.conexao, serializado, m_run.numeroND.toInt(),
                                                            m_run.contexto.grupo, m_run.sigla, rol)) {
            for (const QString& n : nota.ocupados)
                m_run.saida.log(QStringLiteral("Nota de Despacho nº") + n + QStringLiteral(" já Cadastrada."));
            // An error ends the loop, so the results before it are registered and logged and those
            // after it are not.
            if (!nota.erro.isEmpty())
                return nota.erro;
            RegistraResultado(nota);
        }
    } catch (const korv::db::DbError& erro) {
        return erro.userMessage();
    }
    return std::nullopt;
}

// The notes staged for the manifest of the options (this file's, and those a file abandoned
// earlier in the run left) go on it, each logged; the staging of the run is emptied. Answers the
// error that ends the file.
std::optional<QString> TArquivoImportado::IncluiNotasNoRol()
{
    if (m_run.opcoes.numeroRol.trimmed().isEmpty() || m_run.contexto.sessaoRol.isEmpty())
        return std::nullopt;
    try {
        Dataset incluidas(&m_run.conexao, QStringLiteral("select * from dbo.inclui_notas_romaneio_sessao(:sessao)"));
        incluidas.setParamValues({m_run.contexto.sessaoRol});
        incluidas.open();
        for (; !incluidas.eof(); incluidas.next()) {
            const QString nota = Texto(incluidas, "COD_GRUPOEMPRESA") + QLatin1Char('-') + Texto(incluidas, "NUMERO_ND");
            const QString rol = Texto(incluidas, "COD_GRP_EMP_ORIGEM") + QLatin1Char('-') + Texto(incluidas, "NUMERO_SEQ");
            // A blank message means the note was put on the manifest. Otherwise the text tells why
            // it was not, and the remaining notes are still read and logged.
            const QString recusa = Texto(incluidas, "RET_MSG").trimmed();
            m_run.saida.log(recusa.isEmpty() ? QStringLiteral("ND ") + nota + QStringLiteral(" incluída no Rol ") + rol
                                             : QStringLiteral("Não foi possível incluir a ND ") + nota +
                                                   QStringLiteral(" no Rol ") + rol + QStringLiteral(" - ") + recusa);
        }
    } catch (const korv::db::DbError& erro) {
        return erro.userMessage();
    }
    return std::nullopt;
}

// The log of one note tried, in the order the clerk reads it, and the next number.
void TArquivoImportado::RegistraResultado(const TNotaLoteNotfis& resultado)
{
    // Runs once per result, in the order the results arrive, because each call moves the next
    // number on and writes to the log. The warnings about city and volumes come first, so they are
    // logged for a refused note as well.
    const int ordem = resultado.ordem;
    const TNotaPreparada& nota = m_notas[size_t(ordem)];
    const QString enviado = resultado.numeroEnviado;
    const TSaidaImportacaoNotfis& saida = m_run.saida;
    for (int i = 0; i < nota.volumesCubagemEstouram; ++i)
        saida.log(QStringLiteral("Não foi possível determinar a quantidade de volumes!"));
    if (!nota.cidadeEncontrada) {
        saida.log(QStringLiteral("Cidade não Localizada: ") + nota.grupo->destinatario.cidade + QLatin1Char('-') +
                  nota.grupo->destinatario.estado);
        for (const TNotaFiscalNotfis& nf : nota.grupo->notas)
            saida.log(QStringLiteral("NF: ") + nf.campo[NF::Numero]);
    }
    if (nota.volumesNaoConferem) {
        saida.log(QStringLiteral("A quantidade de volumes informada na NF não confere com a informada na Cubagem!"));
        saida.log(QStringLiteral("Será utilizada a quantidade informada no Registro de NF."));
        saida.log(QStringLiteral("[ ND: ") + enviado + QStringLiteral("]"));
    }
    const QString recusa = resultado.recusa;
    if (!recusa.isEmpty()) {
        // If 1500 was refused, the next number becomes 1501, while a run working with "0" keeps
        // sending "0".
        saida.log(QStringLiteral("Erro ao gerar a ND ") + enviado + QStringLiteral(" : ") + recusa);
        // A refused note leaves its number to the next; the series ("0") stays the series.
        if (m_run.numeroND != QLatin1String("0"))
            m_run.numeroND = QString::number(enviado.toInt() + 1);
        return;
    }
    const int grupoNd = resultado.grupoNd;
    const int numeroNd = resultado.numeroNd;
    ++m_run.notasGravadas;
    const TNotaFiscalNotfis& nf = nota.grupo->notas[size_t(nota.indice)];
    // Recorded only for a saved note, under the same key RetiraNFsJaEmNotas gave its repeats, in
    // the form "(1) 1500". Importa completes the waiting log texts with it.
    m_notaDaNF.insert(ChaveNF(nota.grupo->expedidor, nf), QStringLiteral("(%1) %2").arg(grupoNd).arg(numeroNd));
    saida.log(QStringLiteral("ND ") + QString::number(numeroNd) + QStringLiteral(" gerada com sucesso."));
    if (const QString avisoDhl = resultado.avisoDhl; !avisoDhl.isEmpty())
        saida.log(avisoDhl);
    // After a saved note the next number is the one the database really gave plus one: 1500 leads
    // to 1501, even if another number had been sent. A note that was merely joined leaves it
    // unchanged.
    if (nota.semChaveCTe)
        saida.log(QStringLiteral("DHL_TMS_313: Chave de Acesso do CT-e não definida!"));
    // An NF that joined an earlier note of its group used no number.
    if (!resultado.agrupada)
        m_run.numeroND = QString::number(numeroNd + 1);
}

TImportacaoNotfis::Seguimento TImportacaoNotfis::ImportaArquivo(const QString& caminho)
{
    // A new object for each file, so nothing read from one file reaches the next except through
    // the references it is given. The values must follow the order of the members of TRunNotfis.
    TArquivoImportado arquivo({m_conexao, m_opcoes, m_contexto, m_saida, m_listas, m_sigla, m_numeroND,
                               m_notasGravadas, m_gruposGravados, m_cancelada, m_comparadas},
                              caminho);
    return arquivo.Importa() == TArquivoImportado::Fim::Encerra ? Seguimento::Encerra : Seguimento::Continua;
}
