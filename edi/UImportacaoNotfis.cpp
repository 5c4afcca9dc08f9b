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
#include <map>

#include "FuncaoGlobal/UMensagem.h"
#include "edi/UComposicaoNotfis.h"
#include "edi/UListasNotfis.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

using korv::db::Connection;
using korv::db::Currency;
using korv::db::Dataset;
using namespace TextosNotfis;

namespace {

QString Json(const QJsonValue& valor)
{
    return QString::fromUtf8(valor.isArray() ? QJsonDocument(valor.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(valor.toObject()).toJson(QJsonDocument::Compact));
}

QString RaizCnpj(const QString& cnpj)
{
    return cnpj.left(8);
}

// The client register as the import reads it for a shipper or payer.
struct TClienteNotfis {
    bool cadastrado = false;
    bool calculaFrete = false;
    QString inscricao, aerea, nome, endLog, endereco, endNr, endCompl, bairro, cep, estado, cidade, telefone;
    QString grupoGeneralidade, grupoAerea, grupoRodoviario;
};

QHash<QString, TClienteNotfis> ConsultaClientes(Connection& conexao, const QSet<QString>& cnpjs)
{
    QJsonArray chaves;
    for (const QString& cnpj : cnpjs)
        chaves.append(cnpj);
    Dataset consulta(&conexao, QStringLiteral(
        "select k.cnpj, r.* from jsonb_array_elements_text(cast(:chaves as jsonb)) k(cnpj) "
        "cross join lateral dbo.stored_fk_cliente_comp_aux(k.cnpj) r"));
    consulta.setParamValues({Json(chaves)});
    consulta.open();
    QHash<QString, TClienteNotfis> clientes;
    auto texto = [&](const char* nome) { return consulta.fieldByName(QLatin1String(nome)).asString().trimmed(); };
    for (; !consulta.eof(); consulta.next()) {
        TClienteNotfis c;
        c.cadastrado = texto("RETORNA") != QStringLiteral("NÃO");
        c.calculaFrete = consulta.fieldByName(QStringLiteral("IMP_CALC_ND")).asBoolean();
        c.inscricao = texto("RETINSC_ESTADUAL");
        c.aerea = texto("RETAEREA");
        c.nome = texto("RETNOME");
        c.endLog = texto("RETENDLOG");
        c.endereco = texto("RETENDERECO");
        c.endNr = texto("RETENDNR");
        c.endCompl = texto("RETENDCOMPL");
        c.bairro = texto("RETBAIRRO");
        c.cep = texto("RETCEP");
        c.estado = texto("RETESTADO");
        c.cidade = texto("RETCIDADE");
        c.telefone = texto("RETTELEFONE1");
        c.grupoGeneralidade = texto("RETSIG_GRUPOGENERALIDADE");
        c.grupoAerea = texto("RETSIG_GRUPOAEREA");
        c.grupoRodoviario = texto("RETSIG_GRUPORODOVIARIO");
        clientes.insert(texto("CNPJ"), c);
    }
    return clientes;
}

struct TCidadeNotfis {
    bool encontrada = false;
    QString siglaAerea;
    QString localizacao;
};

QString ChaveCidade(const TDestinatarioNotfis& d)
{
    return d.cidade + QLatin1Char('|') + d.estado;
}

QHash<QString, TCidadeNotfis> ConsultaCidades(Connection& conexao, const std::vector<TGrupoNotfis*>& grupos)
{
    QJsonArray cidades;
    QSet<QString> vistas;
    for (const TGrupoNotfis* g : grupos) {
        if (vistas.contains(ChaveCidade(g->destinatario)))
            continue;
        vistas.insert(ChaveCidade(g->destinatario));
        cidades.append(QJsonObject{{"cidade", g->destinatario.cidade}, {"estado", g->destinatario.estado.left(2)}});
    }
    QHash<QString, TCidadeNotfis> resultado;
    if (cidades.isEmpty())
        return resultado;
    Dataset consulta(&conexao, QStringLiteral(
        "select x.cidade, x.estado, r.retorna, r.retsig_aerea, r.retlocalizacao "
        "from jsonb_to_recordset(cast(:cidades as jsonb)) x(cidade text, estado text) "
        "cross join lateral dbo.stored_fk_cidade_comp(x.cidade, x.estado) r"));
    consulta.setParamValues({Json(cidades)});
    consulta.open();
    for (; !consulta.eof(); consulta.next()) {
        TCidadeNotfis c;
        c.encontrada = consulta.fieldByName(QStringLiteral("RETORNA")).asString() == QStringLiteral("SIM");
        c.siglaAerea = consulta.fieldByName(QStringLiteral("RETSIG_AEREA")).asString().trimmed();
        c.localizacao = consulta.fieldByName(QStringLiteral("RETLOCALIZACAO")).asString().trimmed();
        resultado.insert(consulta.fieldByName(QStringLiteral("CIDADE")).asString() + QLatin1Char('|') +
                             consulta.fieldByName(QStringLiteral("ESTADO")).asString(),
                         c);
    }
    return resultado;
}

QString DataIso(const QString& ddmmaaaa)
{
    return ddmmaaaa.mid(4, 4) + QLatin1Char('-') + ddmmaaaa.mid(2, 2) + QLatin1Char('-') + ddmmaaaa.left(2);
}

QString ChaveNF(const QString& expedidor, const TNotaFiscalNotfis& nf)
{
    return expedidor + QLatin1Char('|') + nf.campo[NF::Numero] + QLatin1Char('|') + nf.campo[NF::Serie].trimmed() +
           QLatin1Char('|') + nf.campo[NF::Data];
}

// Takes the k-th NF out of a staged group with the cubage lines that followed it.
void RetiraNota(TGrupoNotfis& grupo, int k)
{
    grupo.notas.erase(grupo.notas.begin() + k);
    std::vector<TCubagemNotfis> restantes;
    for (TCubagemNotfis& cub : grupo.cubagens) {
        if (cub.notaFiscal == k)
            continue;
        if (cub.notaFiscal > k)
            --cub.notaFiscal;
        restantes.push_back(std::move(cub));
    }
    grupo.cubagens = std::move(restantes);
}

// One note to save and what its log says around it.
struct TNotaPreparada {
    QJsonObject dados;
    const TGrupoNotfis* grupo = nullptr;
    bool cidadeEncontrada = true;
    bool volumesNaoConferem = false;
    bool semChaveCTe = false;  // the extended-key customer's note has no transport document
};

}  // namespace

TImportacaoNotfis::TImportacaoNotfis(Connection& conexao, TOpcoesImportacaoNotfis opcoes,
                                     TContextoImportacaoNotfis contexto, TSaidaImportacaoNotfis saida)
    : m_conexao(conexao), m_opcoes(std::move(opcoes)), m_contexto(std::move(contexto)), m_saida(std::move(saida))
{
    m_numeroND = m_opcoes.numeroND.trimmed();
    if (!m_saida.log)
        m_saida.log = [](const QString&) {};
    if (!m_saida.mensagem)
        m_saida.mensagem = [](const QString&, const QString&, int) {};
    if (!m_saida.proximoNumeroND)
        m_saida.proximoNumeroND = [](const QString&) {};
    if (!m_saida.andamento)
        m_saida.andamento = [](int, int) {};
}

bool TImportacaoNotfis::ColetaLiberada()
{
    if (m_opcoes.numeroColeta.trimmed().isEmpty())
        return true;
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

void TImportacaoNotfis::PreparaSessao()
{
    if (m_sessaoPronta)
        return;
    // Its presence tells the database procedures that the import runs from the desktop program.
    m_conexao.execute(QStringLiteral("create temp table if not exists importaedidesktop (campo integer)"));
    m_conexao.execute(QStringLiteral(
        "create temp table if not exists notfis_lote (ordem integer primary key, dados jsonb not null)"));
    m_listas = CarregaListasClientesNotfis(m_conexao);
    m_sigla = m_conexao
                  .queryValue(QStringLiteral("select sigla from dbo.grupoempresa where codigo = :g"), {m_contexto.grupo})
                  .toString()
                  .trimmed();
    m_sessaoPronta = true;
}

void TImportacaoNotfis::Importa(const QStringList& arquivos)
{
    if (m_numeroND.isEmpty()) {
        m_saida.mensagem(QStringLiteral("Operação cancelada."), kTituloSistema, MB_ICONINFORMATION);
        return;
    }
    PreparaSessao();
    for (const QString& caminho : arquivos) {
        if (m_cancelada)
            break;
        if (!QFileInfo::exists(caminho))
            continue;
        if (ImportaArquivo(caminho) == Seguimento::Encerra)
            break;
    }
    if (m_cancelada)
        m_saida.log(QStringLiteral("Importação interrompida pelo usuário."));
    m_saida.log(QStringLiteral("Processo concluído."));
}

TImportacaoNotfis::Seguimento TImportacaoNotfis::ImportaArquivo(const QString& caminho)
{
    const QString nomeArquivo = QFileInfo(caminho).fileName();
    auto falha = [&](const QString& texto) {
        m_saida.mensagem(kNaoFoiPossivelLer + QLatin1Char('\n') + texto, kTituloErroAbrir, MB_ICONERROR);
        return Seguimento::Continua;
    };

    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return falha(arquivo.errorString());

    // --- First pass: read and check the whole file -------------------------------------------
    TOpcoesLeituraNotfis leitura;
    leitura.filtroNF = m_opcoes.filtroNF;
    leitura.filtroManifesto = m_opcoes.filtroManifesto;
    leitura.conteudo = m_opcoes.conteudo;
    leitura.pagador = m_opcoes.pagador;
    leitura.dhlOtm = m_opcoes.dhlOtm;
    TArquivoNotfis lido;
    try {
        lido = LeArquivoNotfis(arquivo.readAll(), m_listas, leitura);
    } catch (const EErroNotfis& erro) {
        switch (erro.recusa()) {
            case TRecusaNotfis::NaoDestinado:
                m_saida.mensagem(erro.mensagem(), kTituloSistema, MB_ICONINFORMATION);
                return Seguimento::Encerra;
            case TRecusaNotfis::ExpedidorVazio:
                m_saida.mensagem(erro.mensagem(), kTituloErroImportar, MB_ICONERROR);
                return Seguimento::Encerra;
            case TRecusaNotfis::ArquivoInvalido:
                m_saida.mensagem(erro.mensagem(), kTituloErroImportar, MB_ICONERROR);
                return Seguimento::Continua;
            case TRecusaNotfis::LinhaInvalida:
                return falha(erro.mensagem());
        }
    }
    arquivo.close();

    // Shippers and payers, in file order: the first one not registered refuses the file.
    QSet<QString> cnpjs;
    std::map<int, std::pair<QString, bool>> partes;  // line -> (tax number, is a payer)
    for (const TExpedidorNotfis& e : lido.expedidores) {
        cnpjs.insert(e.cnpj);
        partes[e.linha] = {e.cnpj, false};
    }
    for (const TPagadorNotfis& p : lido.pagadores) {
        cnpjs.insert(p.cnpj);
        partes[p.linha] = {p.cnpj, true};
    }
    if (!m_opcoes.pagador.isEmpty())
        cnpjs.insert(m_opcoes.pagador);
    const QHash<QString, TClienteNotfis> clientes = ConsultaClientes(m_conexao, cnpjs);
    for (const auto& [linha, parte] : partes) {
        if (clientes.value(parte.first).cadastrado)
            continue;
        m_saida.mensagem((parte.second ? QStringLiteral("Pagador de Frete [ ") : QStringLiteral("Expedidor [ ")) +
                             parte.first +
                             QStringLiteral(" ] não cadastrado. Não é possível importar o arquivo selecionado!"),
                         kTituloErroImportar, MB_ICONERROR);
        return Seguimento::Continua;
    }

    const QString primeiroExpedidor = lido.expedidores.front().cnpj;
    if (!m_opcoes.numeroColeta.trimmed().isEmpty()) {
        const QString remetente =
            m_conexao
                .queryValue(QStringLiteral("select btrim(cod_cnpj_cpf_remetente) from dbo.coleta "
                                           "where cod_grupoempresa = :g and numero_coleta = :n"),
                            {m_opcoes.grupoColeta.toInt(), m_opcoes.numeroColeta.toInt()})
                .toString();
        if (!remetente.isEmpty() && remetente != primeiroExpedidor) {
            m_saida.mensagem(QStringLiteral("O CNPJ da coleta é diferente do CNPJ expedidor no arquivo."),
                             kTituloErroImportar, MB_ICONERROR);
            return Seguimento::Continua;
        }
    }

    m_saida.log(QStringLiteral("Importando arquivo ") + nomeArquivo + QStringLiteral("..."));
    const QString filtro = m_opcoes.filtroRemetente.trimmed();
    for (size_t i = 1; i < lido.expedidores.size(); ++i) {
        if (!filtro.isEmpty() && filtro != lido.expedidores[i].cnpj)
            m_saida.log(QStringLiteral("Não serão importadas as NFs do expedidor: ") + lido.expedidores[i].cnpj);
    }

    // NFs already on a note (asked once for the file), and those the file repeats: a repeat in a
    // later group goes the way of an NF found on a note. Refused NFs leave their groups with the
    // cubage lines that followed them.
    std::vector<std::pair<TExpedidorNotfis*, TGrupoNotfis*>> todos;
    for (TExpedidorNotfis& e : lido.expedidores)
        for (TGrupoNotfis& g : e.grupos)
            todos.push_back({&e, &g});
    QHash<QString, QString> noBanco;  // key -> "(group) number"
    {
        QJsonArray nfs;
        for (auto& [e, g] : todos)
            for (const TNotaFiscalNotfis& nf : g->notas)
                nfs.append(QJsonObject{{"chave", ChaveNF(e->cnpj, nf)},
                                       {"cnpj", e->cnpj},
                                       {"nf", nf.campo[NF::Numero]},
                                       {"serie", nf.campo[NF::Serie]},
                                       {"dt", DataIso(nf.campo[NF::Data])}});
        if (!nfs.isEmpty()) {
            Dataset consulta(&m_conexao, QStringLiteral(
                "select x.chave, r.ret_cod_grupoempresa, r.ret_numero_nd "
                "from jsonb_to_recordset(cast(:nfs as jsonb)) x(chave text, cnpj text, nf text, serie text, dt date) "
                "cross join lateral dbo.stored_vernf(x.cnpj, x.nf, x.serie, x.dt) r where r.retorna = 'S'"));
            consulta.setParamValues({Json(nfs)});
            consulta.open();
            for (; !consulta.eof(); consulta.next())
                noBanco.insert(consulta.fieldByName(QStringLiteral("CHAVE")).asString(),
                               QStringLiteral("(") + consulta.fieldByName(QStringLiteral("RET_COD_GRUPOEMPRESA")).asString() +
                                   QStringLiteral(") ") + consulta.fieldByName(QStringLiteral("RET_NUMERO_ND")).asString());
        }
    }
    QHash<QString, const TGrupoNotfis*> primeiraOcorrencia;
    std::vector<std::pair<QString, QString>> repetidas;  // (log prefix, key of the first occurrence)
    auto linhaRecusa = [](const QString& nf, const QString& cnpj) {
        return QStringLiteral("A Nota Fiscal ") + nf + QStringLiteral(" do expedidor ") + cnpj +
               QStringLiteral(" consta na ND: ");
    };
    for (auto& [e, g] : todos) {
        std::vector<int> retirar;
        for (int k = 0; k < int(g->notas.size()); ++k) {
            const QString chave = ChaveNF(e->cnpj, g->notas[size_t(k)]);
            const QString numero = g->notas[size_t(k)].campo[NF::Numero];
            if (noBanco.contains(chave)) {
                m_saida.log(linhaRecusa(numero, e->cnpj) + noBanco.value(chave));
                retirar.push_back(k);
            } else if (primeiraOcorrencia.contains(chave) && primeiraOcorrencia.value(chave) != g) {
                repetidas.push_back({linhaRecusa(numero, e->cnpj), chave});
                retirar.push_back(k);
            } else if (!primeiraOcorrencia.contains(chave)) {
                primeiraOcorrencia.insert(chave, g);
            }
        }
        for (auto it = retirar.rbegin(); it != retirar.rend(); ++it)
            RetiraNota(*g, *it);
    }

    // The groups to write: those with NFs left, of the shipper kept by the filter.
    std::vector<TGrupoNotfis*> grupos;
    for (auto& [e, g] : todos)
        if (!g->notas.empty() && (filtro.isEmpty() || filtro == e->cnpj))
            grupos.push_back(g);

    // Cubage services and cities, each once for the file.
    QHash<QString, QString> servicoCubagem;  // NF number -> service id
    {
        QJsonArray nfs;
        QSet<QString> vistas;
        for (const TGrupoNotfis* g : grupos)
            for (const TNotaFiscalNotfis& nf : g->notas)
                if (!vistas.contains(g->expedidor + QLatin1Char('|') + nf.campo[NF::Numero])) {
                    vistas.insert(g->expedidor + QLatin1Char('|') + nf.campo[NF::Numero]);
                    nfs.append(QJsonObject{{"cnpj", g->expedidor}, {"nf", nf.campo[NF::Numero]}});
                }
        if (!nfs.isEmpty()) {
            const bool comColeta = !m_opcoes.numeroColeta.trimmed().isEmpty();
            Dataset consulta(&m_conexao, QStringLiteral(
                "select x.cnpj, x.nf, coalesce(case when :comcoleta then "
                "dbo.getidservicocubagemcoleta(:grupo, :coleta, x.nf) end, dbo.getidservicocubagem(x.cnpj, x.nf)) as servico "
                "from jsonb_to_recordset(cast(:nfs as jsonb)) x(cnpj text, nf text)"));
            consulta.setParamValues({comColeta, m_opcoes.grupoColeta.toInt(), m_opcoes.numeroColeta.toInt(), Json(nfs)});
            consulta.open();
            for (; !consulta.eof(); consulta.next()) {
                const auto& servico = consulta.fieldByName(QStringLiteral("SERVICO"));
                if (!servico.isNull())
                    servicoCubagem.insert(consulta.fieldByName(QStringLiteral("CNPJ")).asString() + QLatin1Char('|') +
                                              consulta.fieldByName(QStringLiteral("NF")).asString(),
                                          servico.asString());
            }
        }
    }
    const QHash<QString, TCidadeNotfis> cidades = ConsultaCidades(m_conexao, grupos);

    // The notes, composed before anything is written: a value that cannot be read refuses the file.
    const QString observacaoColeta =
        m_opcoes.numeroColeta.trimmed().isEmpty()
            ? QString()
            : BuscaObservacaoColeta(m_conexao, m_opcoes.grupoColeta.toInt(), m_opcoes.numeroColeta.toInt());
    const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    std::vector<TNotaPreparada> notas;
    std::map<const TGrupoNotfis*, int> primeiraNotaDoGrupo;
    try {
        for (const TGrupoNotfis* g : grupos) {
            const TClienteNotfis& consultado = clientes.value(g->clienteConsultado);
            const TClienteNotfis remetente = clientes.value(g->expedidor);
            TParametrosComposicaoNotfis parametros;
            parametros.conteudo = m_opcoes.conteudo;
            parametros.embalagem = m_opcoes.embalagem;
            parametros.pagador = m_opcoes.pagador;
            parametros.calculaFreteCliente = consultado.calculaFrete;
            parametros.listaValorDeslocado =
                m_listas.valorDeslocado.contains(RaizCnpj(g->expedidor)) ||
                (!m_opcoes.pagador.isEmpty() && m_listas.valorDeslocado.contains(RaizCnpj(m_opcoes.pagador)));
            const TNotaComposta nd = CompoeNotaNotfis(*g, parametros);
            const TCidadeNotfis cidade = cidades.value(ChaveCidade(g->destinatario));
            const bool rodoviario = nd.tipoTabela == QLatin1String("R");
            const QString terceiro = !m_opcoes.pagador.isEmpty() ? m_opcoes.pagador : g->pagador;
            const TClienteNotfis pagador = clientes.value(terceiro);
            const auto calc = nd.calculaEncargos ? QStringLiteral("S") : QStringLiteral("N");

            QJsonObject cabecalho{
                {"cod_grupoempresa", m_contexto.grupo},
                {"tipo_nd_ctrc", "N"},
                {"sigla_grupoempresa", m_sigla},
                {"cif_fob", nd.cifFob},
                {"avista", "N"},
                {"obs_destinario", ""},
                {"tipo_tabela", nd.tipoTabela},
                {"data_emissao", agora},
                {"operador", m_contexto.usuario.left(10)},
                {"conteudo", nd.conteudo},
                {"embalagem", nd.embalagem},
                {"data_prevista_entrega", agora},
                {"rem_cod_cnpj_cpf", g->expedidor},
                {"rem_insest", remetente.inscricao},
                {"rem_siglaaerea", remetente.aerea},
                {"rem_nome", remetente.nome},
                {"rem_endereco_log", remetente.endLog},
                {"rem_endereco", remetente.endereco},
                {"rem_endereco_nr", remetente.endNr},
                {"rem_endereco_compl", remetente.endCompl},
                {"rem_bairro", remetente.bairro},
                {"rem_cep", remetente.cep},
                {"rem_estado", remetente.estado},
                {"rem_cidade", remetente.cidade},
                {"rem_fone", remetente.telefone},
                {"dest_cod_cnpj_cpf", g->destinatario.cnpjCpf},
                {"dest_insest", g->destinatario.inscricaoEstadual},
                {"dest_nome", g->destinatario.nome},
                {"dest_endereco_log", ""},
                {"dest_endereco", g->destinatario.endereco},
                {"dest_endereco_nr", ""},
                {"dest_endereco_compl", ""},
                {"dest_estado", g->destinatario.estado.left(2)},
                {"dest_bairro", g->destinatario.bairro},
                {"dest_cep", g->destinatario.cep},
                {"dest_cidade", g->destinatario.cidade},
                {"dest_fone", g->destinatario.telefone},
                {"dest_siglaaerea", cidade.encontrada ? cidade.siglaAerea : m_sigla},
                {"dest_localizacao", cidade.encontrada ? cidade.localizacao : QStringLiteral("C")},
                {"sig_grupogeneralidade", consultado.grupoGeneralidade},
                {"sig_grupoaerea", rodoviario ? QString() : consultado.grupoAerea},
                {"sig_gruporodoviario", rodoviario ? consultado.grupoRodoviario : QString()},
                {"sig_grupocorreio", ""},
                {"sig_grupoexpressa", ""},
                {"calc_txminima", calc},
                {"advalorem_calc", calc},
                {"coleta_calc", calc},
                {"entrega_calc", calc},
                {"despacho_calc", calc},
                {"outros_calc", calc},
                {"desconto_calc", calc},
                {"tarifa_calc", calc},
                {"redespacho_calc", calc},
                {"emergencia_calc", "N"},
                {"hotsituation_calc", "N"},
                {"suframa_calc", "N"},
                {"quant_tot_volume", nd.volumes},
                {"quant_tot_pesoreal", nd.pesoReal},
                {"quant_tot_pesocubado", nd.pesoCubado},
                {"quant_tot_pesotaxado", nd.pesoTaxado},
                {"vl_fatorcubagem", nd.fatorCubagem},
                {"advalorem_valor", nd.adValorem.toSqlText()},
                {"entrega_valor", nd.entrega.toSqlText()},
                {"tarifa_valor", nd.tarifa.toSqlText()},
                {"emergencia_valor", nd.emergencia.toSqlText()},
                {"redespacho_valor", nd.redespacho.toSqlText()},
                {"valor_tot_frete_nd", nd.freteTotal.toSqlText()},
                {"valor_tot_nota_fiscal", nd.valorNotas.toSqlText()},
                {"coleta_valor", 0}, {"despacho_valor", 0}, {"desconto_valor", 0}, {"outros_valor", 0},
                {"hotsituation_valor", 0}, {"suframa_valor", 0}, {"kmrodado_valor", 0}, {"acrescimo_valor", 0},
                {"observacao", nd.observacao},
                {"status", "L"},
                {"declaracao", ""},
                {"nota_impressa", "S"},
                {"status_carga", "N"},
                {"ter_cod_cnpj_cpf", terceiro},
                {"ter_nome", terceiro.isEmpty() ? QString() : pagador.nome},
                {"ter_insest", terceiro.isEmpty() ? QString() : pagador.inscricao},
                {"ext_recebedor", ""},
                {"acao_web", "N"},
                {"web", "N"},
                {"preemissao", nd.preEmissao ? "S" : "N"},
                {"quant_tot_pesofaixa", 0},
                {"quant_pecas", 0},
                {"inf_quant_pesofaixa", "N"},
            };
            if (!m_opcoes.numeroColeta.trimmed().isEmpty()) {
                cabecalho.insert("cod_grupoempresa_coleta", m_opcoes.grupoColeta.toInt());
                cabecalho.insert("cod_coleta", m_opcoes.numeroColeta.toInt());
                cabecalho.insert("observacao_coleta", observacaoColeta);
            }
            QJsonObject inf{{"nr_docto_inf", nd.documentoInformado}};
            if (nd.pesoRealInformado) {
                inf.insert("peso_real_inf", *nd.pesoRealInformado);
                inf.insert("peso_cubado_inf", nd.pesoCubadoInformado.value_or(0));
            }
            QJsonArray documentos;
            for (const QString& documento : g->documentos)
                documentos.append(documento);
            const bool semChaveCTe = !m_opcoes.dhlOtm && nd.observacao.trimmed().isEmpty() &&
                                     !m_opcoes.pagador.isEmpty() &&
                                     m_listas.chaveEstendida.contains(RaizCnpj(m_opcoes.pagador));

            primeiraNotaDoGrupo[g] = int(notas.size());
            for (int i = 0; i < int(g->notas.size()); ++i) {
                const auto& c = g->notas[size_t(i)].campo;
                QJsonObject linha = cabecalho;
                // The service: a manifest entry naming this document (nine-digit layout), then
                // the service of the cubage the firm measured.
                QString servico;
                if (lido.noveDigitos && !c[NF::Documento].isEmpty() && m_opcoes.filtroManifesto)
                    servico = ServicoFiltroManifesto(*m_opcoes.filtroManifesto, c[NF::Documento]).value_or(QString());
                bool servicoNumerico = false;
                const int idServico = servicoCubagem.value(g->expedidor + QLatin1Char('|') + c[NF::Numero], servico)
                                          .toInt(&servicoNumerico);
                if (servicoNumerico)
                    linha.insert("ext_id_servico", idServico);
                linha.insert("outros", lido.noveDigitos ? servico + c[NF::Serie].left(2) : QString());

                const QString danfe = (lido.noveDigitos && size_t(i) < g->cubagens.size())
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
                if (volumesOk)
                    nf.insert("qt_volumes", volumes);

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
                QJsonValue dhl = QJsonValue::Null;
                if (m_opcoes.dhlOtm) {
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
                TNotaPreparada preparada;
                preparada.dados = QJsonObject{{"nd", linha}, {"inf", inf},   {"nf", nf},
                                              {"cubagem", cubagem}, {"documentos", documentos}, {"dhl", dhl}};
                preparada.grupo = g;
                preparada.cidadeEncontrada = cidade.encontrada;
                preparada.volumesNaoConferem = nd.volumesNaoConferem;
                preparada.semChaveCTe = semChaveCTe;
                notas.push_back(std::move(preparada));
            }
        }
    } catch (const EErroNotfis& erro) {
        return falha(erro.mensagem());
    }

    // --- Second pass: the notes saved in batches ---------------------------------------------
    QHash<QString, QString> notaDaNF;  // key -> "(group) number" of the note that took it
    auto registraNotas = [&](int ordem, int grupoNd, int numeroNd) {
        const TNotaPreparada& nota = notas[size_t(ordem)];
        const int primeira = primeiraNotaDoGrupo[nota.grupo];
        const TNotaFiscalNotfis& nf = nota.grupo->notas[size_t(ordem - primeira)];
        notaDaNF.insert(ChaveNF(nota.grupo->expedidor, nf),
                        QStringLiteral("(%1) %2").arg(grupoNd).arg(numeroNd));
    };
    const int total = int(notas.size());
    m_saida.andamento(0, total);
    for (int inicio = 0; inicio < total; inicio += kNotasPorLote) {
        if (m_cancelada)
            return Seguimento::Encerra;
        const int fim = std::min(total, inicio + kNotasPorLote);
        std::vector<QVariantList> linhas;
        linhas.reserve(size_t(fim - inicio));
        for (int i = inicio; i < fim; ++i)
            linhas.push_back({i, QString::fromUtf8(QJsonDocument(notas[size_t(i)].dados).toJson(QJsonDocument::Compact))});
        QString erroLote;
        try {
            m_conexao.execute(QStringLiteral("truncate pg_temp.notfis_lote"));
            m_conexao.copyIn(QStringLiteral("copy pg_temp.notfis_lote (ordem, dados) from stdin"), linhas);
            const bool comRol = !m_opcoes.numeroRol.trimmed().isEmpty() && !m_contexto.sessaoRol.isEmpty();
            Dataset lote(&m_conexao, QStringLiteral(
                "select * from dbo.grava_lote_notfis(:numero, :grupo, :sigla, :sessao, :grupo_rol, :numero_rol)"));
            lote.setParamValues({m_numeroND.toInt(), m_contexto.grupo, m_sigla,
                                 comRol ? QVariant(m_contexto.sessaoRol) : QVariant(),
                                 comRol ? QVariant(m_opcoes.grupoRol.toInt()) : QVariant(),
                                 comRol ? QVariant(m_opcoes.numeroRol.toInt()) : QVariant()});
            lote.open();
            for (; !lote.eof(); lote.next()) {
                const int ordem = lote.fieldByName(QStringLiteral("ORDEM")).asInteger();
                const TNotaPreparada& nota = notas[size_t(ordem)];
                const QString enviado = lote.fieldByName(QStringLiteral("NUMERO_ENVIADO")).asString();
                const QString ocupados = lote.fieldByName(QStringLiteral("OCUPADOS")).asString();
                for (const QString& n : ocupados.mid(1, ocupados.size() - 2).split(QLatin1Char(','), Qt::SkipEmptyParts))
                    m_saida.log(QStringLiteral("Nota de Despacho nº") + n + QStringLiteral(" já Cadastrada."));
                const QString erro = lote.fieldByName(QStringLiteral("ERRO")).asString();
                if (!erro.isEmpty()) {
                    erroLote = erro;
                    break;
                }
                if (!nota.cidadeEncontrada) {
                    m_saida.log(QStringLiteral("Cidade não Localizada: ") + nota.grupo->destinatario.cidade +
                                QLatin1Char('-') + nota.grupo->destinatario.estado);
                    for (const TNotaFiscalNotfis& nf : nota.grupo->notas)
                        m_saida.log(QStringLiteral("NF: ") + nf.campo[NF::Numero]);
                }
                if (nota.volumesNaoConferem) {
                    m_saida.log(QStringLiteral("A quantidade de volumes informada na NF não confere com a informada na Cubagem!"));
                    m_saida.log(QStringLiteral("Será utilizada a quantidade informada no Registro de NF."));
                    m_saida.log(QStringLiteral("[ ND: ") + enviado + QStringLiteral("]"));
                }
                const QString recusa = lote.fieldByName(QStringLiteral("RECUSA")).asString();
                if (!recusa.isEmpty()) {
                    m_saida.log(QStringLiteral("Erro ao gerar a ND ") + enviado + QStringLiteral(" : ") + recusa);
                    if (m_numeroND != QLatin1String("0"))
                        m_numeroND = QString::number(enviado.toInt() + 1);
                    continue;
                }
                const int grupoNd = lote.fieldByName(QStringLiteral("GRUPO_ND")).asInteger();
                const int numeroNd = lote.fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
                ++m_notasGravadas;
                registraNotas(ordem, grupoNd, numeroNd);
                m_saida.log(QStringLiteral("ND ") + QString::number(numeroNd) + QStringLiteral(" gerada com sucesso."));
                const QString avisoDhl = lote.fieldByName(QStringLiteral("AVISO_DHL")).asString();
                if (!avisoDhl.isEmpty())
                    m_saida.log(avisoDhl);
                if (nota.semChaveCTe)
                    m_saida.log(QStringLiteral("DHL_TMS_313: Chave de Acesso do CT-e não definida!"));
                m_numeroND = QString::number(numeroNd + 1);
            }
        } catch (const korv::db::DbError& erro) {
            erroLote = erro.userMessage();
        }
        m_saida.proximoNumeroND(m_numeroND);
        m_saida.andamento(fim, total);
        if (!erroLote.isEmpty())
            return falha(erroLote);
    }

    for (const auto& [prefixo, chave] : repetidas)
        if (notaDaNF.contains(chave))
            m_saida.log(prefixo + notaDaNF.value(chave));
    m_saida.log(QStringLiteral("Arquivo ") + nomeArquivo + QStringLiteral(" importado."));
    return Seguimento::Continua;
}
