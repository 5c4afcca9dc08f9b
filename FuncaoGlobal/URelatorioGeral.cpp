/*
 * Offers the catalog of general reports and runs the chosen one through the user's web session.
 * The select of the catalog entry fills a temporary table with one row, the row's fields become
 * the parameters, and these are turned into the request lines that bring back a file. A parameter
 * that names a local file has its lines uploaded first, and the request then carries the upload's
 * name in place of the path. Position ties these steps together: the upload index, the "@n" marks
 * of the heading and the numbered Field lines depend on it, so the order of the select's columns
 * must be kept.
 */
#include "FuncaoGlobal/URelatorioGeral.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <atomic>
#include <optional>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UVerAndamento.h"
#include "FuncaoGlobal/UWeb.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/TrabalhadorFundo.h"

namespace {

const QString kMarcaId = QStringLiteral("[ID]");

// The select of the parameter row as the server reads it: "[ID]" is the quoted column "ID".
QString sqlParametros(const RelatorioGeral& relatorio)
{
    // The select is later placed in parentheses as a subquery, where a closing semicolon would be
    // a syntax error; the loop takes off several, so "select 1;;" becomes "select 1".
    QString sql = relatorio.sqlParametros.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql.replace(kMarcaId, QStringLiteral("\"ID\""), Qt::CaseInsensitive);
}

QString valorUrl(const QString& valor)
{
    return valor.isEmpty() ? QStringLiteral("%20") : CodificaUrl(valor);
}

}  // namespace

int RelatorioGeral::indiceUpload() const
{
    const QString texto = paramUpload.trimmed();
    // The index counts from 0, unlike the "@n" marks of the heading: "@0" is the first parameter
    // here. "2", "@", "@x" and "@-1" give -1, which means no upload.
    if (!texto.startsWith(QLatin1Char('@')))
        return -1;
    bool numero = false;
    const int indice = texto.mid(1).toInt(&numero);
    return numero && indice >= 0 ? indice : -1;
}

std::vector<RelatorioGeral> ListaRelatoriosPermitidos(int grupo, const QString& usuario, const QString& filtro)
{
    // Names compare without regard to case. strpos finds an empty filter at position 1, so an
    // empty filter lists every permitted report. The description is just tested for null here; its
    // content is fetched when asked for.
    korv::db::Dataset consulta(
        FDMDataBase->ADODatabase,
        QStringLiteral(
            "select c.id_relatorio, c.ds_relatorio, c.sql_parametros, c.sql_comando, c.template, c.cb_relatorio, "
            "c.cell_cb, c.cell_cs, c.param_upload, c.tp_grafico, c.cm_relatorio is not null "
            "from dbo.config_relatorio c "
            "where exists (select 1 from dbo.acessonivel4menu a where a.cod_grupoempresa = :grupo "
            "and upper(a.usuario) = upper(:usuario) and upper(a.desc_nivel1) = 'OPERACIONAL' "
            "and upper(a.desc_nivel2) = upper('Relatório') and upper(a.desc_nivel3) = upper('Relatórios Gerais') "
            "and upper(a.desc_nivel4) = upper(c.ds_relatorio) and a.enabled_menu = 'S') "
            "and strpos(upper(c.ds_relatorio), upper(:filtro)) > 0 "
            "order by c.ds_relatorio, c.id_relatorio"));
    consulta.setParamValues({grupo, usuario, filtro});
    consulta.open();
    std::vector<RelatorioGeral> lista;
    for (; !consulta.eof(); consulta.next()) {
        RelatorioGeral r;
        r.id = consulta.field(0).asInteger();
        r.nome = consulta.field(1).asString();
        r.sqlParametros = consulta.field(2).asString();
        r.sqlComando = consulta.field(3).asString();
        r.modelo = consulta.field(4).asString();
        r.cabecalho = consulta.field(5).asString();
        r.celulaCabecalho = consulta.field(6).asString();
        r.celulaConsulta = consulta.field(7).asString();
        r.paramUpload = consulta.field(8).asString();
        r.grafico = consulta.field(9).asBoolean();
        r.temDescricao = consulta.field(10).asBoolean();
        lista.push_back(r);
    }
    return lista;
}

QString ArquivoDescricaoRelatorio(const RelatorioGeral& relatorio)
{
    if (!relatorio.temDescricao)
        return {};
    const QString arquivo = CaminhoPastaSistema(QStringLiteral("RelGeral%1.htm").arg(relatorio.id));
    // A copy already on disk is used without asking the database; for report 12 it is
    // RelGeral12.htm. GravaDescricaoRelatorio removes it when it stores a new description.
    if (QFile::exists(arquivo))
        return arquivo;
    const QByteArray html =
        FDMDataBase->ADODatabase
            ->queryValue(QStringLiteral("select cm_relatorio from dbo.config_relatorio where id_relatorio = :id"),
                         {relatorio.id})
            .toByteArray();
    QFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly))
        return {};
    saida.write(html);
    return arquivo;
}

void GravaDescricaoRelatorio(int idRelatorio, const QString& arquivo)
{
    QFile entrada(arquivo);
    if (!entrada.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("O arquivo %1 não pôde ser lido.").arg(arquivo).toStdString());
    FDMDataBase->ADODatabase->queryValue(QStringLiteral("select dbo.stored_grava_descricao_relatorio(:id, :html)"),
                                         {idRelatorio, entrada.readAll()});
    // Removed after the database call, so a store that throws keeps the local copy. Once it is
    // gone, the next ArquivoDescricaoRelatorio fetches the new text.
    QFile::remove(CaminhoPastaSistema(QStringLiteral("RelGeral%1.htm").arg(idRelatorio)));
}

QString PreparaParametrosRelatorio(korv::db::Connection& conexao, const RelatorioGeral& relatorio, const QString& sessao)
{
    const QString tabela = QStringLiteral("auxparams") + QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmsszzz"));
    const QString sql = sqlParametros(relatorio);
    // The shape comes from the select without running it; its row is then read in a read-only
    // transaction, so that the catalog's select cannot change anything.
    conexao.execute(QStringLiteral("create temp table %1 as select * from (%2) q with no data").arg(tabela, sql));
    {
        korv::db::Transaction transacao(conexao);
        // PostgreSQL refuses create commands in a read-only transaction but lets it insert into
        // temporary tables, which is why the table is made before it starts. A select without rows
        // leaves the table empty.
        conexao.execute(QStringLiteral("set transaction read only"));
        conexao.execute(QStringLiteral("insert into pg_temp.%1 select * from (%2) q limit 1").arg(tabela, sql));
        transacao.commit();
    }
    // The test reads the catalog's own text, since `sql` no longer holds the mark.
    if (relatorio.sqlParametros.contains(kMarcaId, Qt::CaseInsensitive))
        conexao.execute(QStringLiteral("update pg_temp.%1 set \"ID\" = :sessao").arg(tabela), {sessao});
    // A temporary table is visible to its own session alone, so the caller must read it through
    // the same `conexao`.
    return tabela;
}

std::vector<ParametroRelatorio> ParametrosDoDataset(korv::db::Dataset& dataset)
{
    std::vector<ParametroRelatorio> parametros;
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        const korv::db::Field& campo = dataset.field(i);
        parametros.push_back({campo.name(), campo.isNull() ? QString() : campo.displayText()});
    }
    return parametros;
}

QString CabecalhoRelatorio(const QString& cabecalho, const std::vector<ParametroRelatorio>& parametros)
{
    // One pass over the text, so that a value holding "@2" is never replaced again; "@12" with
    // fewer than twelve parameters stays as written.
    static const QRegularExpression marca(QStringLiteral("@([0-9]+)"));
    QString saida;
    qsizetype inicio = 0;
    for (auto it = marca.globalMatch(cabecalho); it.hasNext();) {
        const auto m = it.next();
        saida += cabecalho.mid(inicio, m.capturedStart() - inicio);
        const int n = m.captured(1).toInt();
        // With the values x and y, "@1 a @2" becomes "x a y". "@0" stays as written, and so does a
        // number too big for an int, since toInt then gives 0.
        saida += n >= 1 && n <= int(parametros.size()) ? parametros[size_t(n - 1)].valor : m.captured();
        inicio = m.capturedEnd();
    }
    return saida + cabecalho.mid(inicio);
}

QStringList LinhasPedidoRelatorio(const RelatorioGeral& relatorio, const std::vector<ParametroRelatorio>& parametros,
                                  const QString& nomeUpload, const QString& sessao)
{
    QStringList linhas;
    int contador = 0;
    const int upload = relatorio.indiceUpload();
    for (int i = 0; i < int(parametros.size()); ++i) {
        const ParametroRelatorio& p = parametros[size_t(i)];
        // The upload parameter takes no field number: with three parameters and upload index 1,
        // the lines are Field0, the upload line and Field1. A blank one is sent under the fixed
        // name Param_Upload.
        if (i == upload) {
            linhas << (p.valor.trimmed().isEmpty() ? QStringLiteral("Param_Upload=%20") : p.nome + QLatin1Char('=') + nomeUpload);
            continue;
        }
        linhas << QStringLiteral("Field%1=").arg(contador++) + valorUrl(p.valor);
    }
    linhas << QStringLiteral("head=") + CabecalhoRelatorio(relatorio.cabecalho, parametros)
           << QStringLiteral("template=") + relatorio.modelo
           << QStringLiteral("cell_cb=") + relatorio.celulaCabecalho
           << QStringLiteral("cell_cs=") + relatorio.celulaConsulta
           << QStringLiteral("idrelatorio=%1").arg(relatorio.id) << QStringLiteral("session=") + sessao;
    return linhas;
}

int GravaUploadRelatorio(korv::db::Connection& conexao, const QString& nomeUpload, const QStringList& linhas,
                         const std::function<void(int)>& progresso)
{
    // One transaction for the whole file: a batch costs no commit of its own, and an upload that
    // fails half-way leaves nothing for the report to read.
    std::optional<korv::db::Transaction> transacao;
    // Inside a caller's transaction nothing is committed here; the caller's commit or rollback
    // decides over the upload.
    if (!conexao.inTransaction())
        transacao.emplace(conexao);
    conexao.execute(QStringLiteral("select dbo.stored_inicia_relgeral_upload(:tabela)"), {nomeUpload});
    int lotes = 0;
    // Were kLoteUploadRelatorio 100, 250 lines would go out in batches whose first lines are 1,
    // 101 and 201, with progress 100, 200 and 250 and a result of 3. An empty list still runs the
    // start function and gives 0.
    for (qsizetype inicio = 0; inicio < linhas.size(); inicio += kLoteUploadRelatorio) {
        QJsonArray lote;
        const qsizetype fim = std::min<qsizetype>(linhas.size(), inicio + kLoteUploadRelatorio);
        for (qsizetype i = inicio; i < fim; ++i)
            lote.append(linhas.at(i));
        conexao.execute(QStringLiteral("select dbo.stored_grava_relgeral_upload(:tabela, :primeira, cast(:linhas as json))"),
                        {nomeUpload, int(inicio + 1), QString::fromUtf8(QJsonDocument(lote).toJson(QJsonDocument::Compact))});
        ++lotes;
        if (progresso)
            progresso(int(fim));
    }
    if (transacao)
        transacao->commit();
    return lotes;
}

QStringList LinhasArquivoUpload(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error("arquivo ilegível");
    QString texto = LeArquivoTexto(caminho);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    // Splitting a text that ends in a line break leaves one empty piece, dropped here: "a\nb\n"
    // gives two lines. An empty file gives none, and blank lines further up are kept.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

namespace {

// Uploads the file on the background worker with its own connection while the progress window
// follows the lines done.
void enviaArquivo(QWidget* dono, const QString& caminho, const QString& nomeUpload)
{
    const QStringList linhas = LinhasArquivoUpload(caminho);
    TFVerAndamento andamento(dono, QStringLiteral("Andamento da Importação"), false);
    andamento.setMaximum(int(linhas.size()));
    andamento.show();
    // Written by the upload and read by the progress callback, which run on different threads,
    // hence atomic.
    std::atomic_int feitas{0};
    const korv::db::ConnectionSettings ajustes = FDMDataBase->ADODatabase->settings();
    korv::ui::runOnBackgroundWorker(
        [&] {
            // The connection is made and used within the job, so the main connection is not
            // touched from the worker. It has no open transaction, so GravaUploadRelatorio starts
            // and commits its own.
            korv::db::Connection conexao(ajustes);
            conexao.open();
            GravaUploadRelatorio(conexao, nomeUpload, linhas, [&](int n) { feitas = n; });
        },
        [&] { andamento.setValue(feitas); });
    andamento.close();
}

}  // namespace

QString ExecutaRelatorioGeral(QWidget* dono, const RelatorioGeral& relatorio,
                              const std::vector<ParametroRelatorio>& parametros)
{
    CursorEspera espera;
    const QString sessao = SessaoWebUsuario();
    // Checked before the upload, so a run without a web session leaves no lines in the database.
    if (sessao.isEmpty()) {
        MensagemTitulo(dono, QStringLiteral("Ocorreu um erro!\rA sessão web não pôde ser aberta."), QStringLiteral("Korvelta"),
                       MB_ICONINFORMATION);
        return {};
    }
    const QString carimbo = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    QString nomeUpload;
    const int upload = relatorio.indiceUpload();
    // The blank test matches the one in LinhasPedidoRelatorio, so where that one writes the
    // upload's name, a file was uploaded under it. An index past the last parameter means no
    // upload.
    if (upload >= 0 && upload < int(parametros.size()) && !parametros[size_t(upload)].valor.trimmed().isEmpty()) {
        nomeUpload = QStringLiteral("relgeralaux") + carimbo;
        try {
            // An exception from reading or sending the file ends the run before the request is
            // made, with one message for both cases.
            enviaArquivo(dono, parametros[size_t(upload)].valor.trimmed(), nomeUpload);
        } catch (const std::exception&) {
            MensagemSistema(dono, QStringLiteral("Não foi possível importar o arquivo indicado!"), MB_ICONERROR);
            return {};
        }
    }
    const QStringList linhas = LinhasPedidoRelatorio(relatorio, parametros, nomeUpload, sessao);
    const QString arquivo = relatorio.grafico ? ArquivoRelatorioGeral(QStringLiteral("GrafGeral"), QStringLiteral("bmp"))
                                              : ArquivoRelatorioGeral(QStringLiteral("relGeral"), QStringLiteral("zip"));
    return PedidoRelatorioSessao(sessao, linhas, arquivo) ? arquivo : QString();
}
