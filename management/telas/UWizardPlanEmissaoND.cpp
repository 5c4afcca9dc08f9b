/*
 * Builds the yearly workbook of issued dispatch notes by running database functions and writing
 * their results into named ranges of a template. DefineParametrosPlanilha has to be called before
 * the thread starts, because run works on the connection created there. From run the path goes
 * through GeraPlanilhaEmissaoND to gera, which obtains a key, has preenche fill the sheets under
 * it, saves the file and discards the key. The outcome leaves through terminou, as a file path or
 * an error text.
 */
#include "management/telas/UWizardPlanEmissaoND.h"

#include <QDateTime>
#include <QRegularExpression>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UPlanilhaModelo.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/office/ModeloXlsx.h"

namespace planilha_emissao_nd {

namespace {

// The position in kAbas gives the sheet number, which differs from the mode: sheet 2 runs mode 6
// and sheet 3 runs mode 2.
struct Aba {
    int modo;
    const char* titulo;
};

// Sheets 1 to 6: the mode each one runs and its title after the year.
constexpr Aba kAbas[] = {
    {1, " - Peso Transportado ( Considera as Canceladas )"},
    {6, " - Alteração de Valores"},
    {2, " - Canceladas x Motivos"},
    {3, " - ND's Pré-emitidas entre Praças"},
    {4, " - ND's emitidas por Praça ( inclue canceladas )"},
    {5, " - Abertas Realizadas e Pendentes por Praça"},
};

// The values in valores follow the order of the placeholders in sql, and are set before the query
// opens.
void consulta(korv::db::Connection& conexao, korv::office::ModeloXlsx& pasta, const QString& faixa, const QString& sql,
              const QVariantList& valores)
{
    korv::db::Dataset dados(&conexao, sql);
    dados.setParamValues(valores);
    dados.open();
    EscreveConsultaExcel(pasta, faixa, dados);
}

// The six sheets come first and the summaries last, since the summaries are read by the same key
// once enough types are ready.
void preenche(korv::db::Connection& conexao, korv::office::ModeloXlsx& pasta, const QString& d1, const QString& d2,
              const QString& ano, const QString& chave, const std::function<void()>& espera)
{
    for (int aba = 1; aba <= 6; ++aba) {
        const QString faixa = QStringLiteral("Consulta%1").arg(aba);
        EscreveCelulaExcel(pasta, pasta.faixa(faixa).aba, titulo(aba, ano), 2, 1);
        consulta(conexao, pasta, faixa,
                 QStringLiteral("select * from dbo.stored_planilha_emissao_nd(:d1, :d2, :modo, :chave)"),
                 {d1, d2, kAbas[aba - 1].modo, chave});
    }
    // Reads before waiting, so a summary that is already complete costs no delay.
    for (int leitura = 1;; ++leitura) {
        if (conexao.queryValue(QStringLiteral("select dbo.tipos_resumo_planilha_emissao_nd(:chave)"), {chave}).toInt() >= 6)
            break;
        // Tested after the reading, so the last attempt still counts and no wait follows it.
        if (leitura == kLeiturasResumo)
            throw korv::db::DbError(korv::db::DbError::Kind::Usage,
                                    QStringLiteral("O resumo da planilha não ficou pronto; tente de novo."));
        espera();
    }
    // Each type number also names its range, so the template needs Resumo0 to Resumo3 and Resumo5.
    for (int tipo : {0, 1, 2, 3, 5})
        consulta(conexao, pasta, QStringLiteral("Resumo%1").arg(tipo),
                 QStringLiteral("select * from dbo.resumo_planilha_emissao_nd(:chave, :tipo)"), {chave, tipo});
    consulta(conexao, pasta, QStringLiteral("TopPre"), QStringLiteral("select * from dbo.pracas_planilha_emissao_nd(:chave, true)"),
             {chave});
    consulta(conexao, pasta, QStringLiteral("TopPraca"),
             QStringLiteral("select * from dbo.pracas_planilha_emissao_nd(:chave, false)"), {chave});
}

}  // namespace

// Expects aba from 1 to 6, as it indexes kAbas without a check. Sheet 6 of 2024 gives "Emissão de
// Coletas 2024 - Abertas Realizadas e Pendentes por Praça".
QString titulo(int aba, const QString& ano)
{
    const QString inicio = aba == 6 ? QStringLiteral("Emissão de Coletas ") : QStringLiteral("Emissão de Notas de Despacho ");
    return inicio + ano + QString::fromUtf8(kAbas[aba - 1].titulo);
}

// The time goes down to milliseconds to keep the names of successive runs apart.
QString arquivo()
{
    return CaminhoPastaSistema(QStringLiteral("pesoxnd") +
                               QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmsszzz")) +
                               QStringLiteral(".xlsx"));
}

void gera(korv::db::Connection& conexao, const QString& modelo, const QString& ano, const QString& destino,
          const std::function<void()>& espera)
{
    // An empty year or "24" stops here, before a key exists that would need discarding.
    if (!QRegularExpression(QStringLiteral("^\\d{4}$")).match(ano).hasMatch())
        throw korv::db::DbError(korv::db::DbError::Kind::Usage, QStringLiteral("Informe o ano do relatório."));
    // The whole year: the first day of January to the last day of December.
    const QString d1 = QStringLiteral("01/01/") + ano;
    const QString d2 = QStringLiteral("31/12/") + ano;
    // Mode 0 returns the key that ties together all the later queries of this run.
    const QString chave =
        conexao.queryValue(QStringLiteral("select \"Descrição\" from dbo.stored_planilha_emissao_nd(:d1, :d2, 0, '')"),
                           {d1, d2})
            .toString();
    const auto descarta = [&] {
        conexao.execute(QStringLiteral("select dbo.descarta_planilha_emissao_nd(:chave)"), {chave});
    };
    // The template is opened inside the try, so a failure to load it also discards the key.
    try {
        korv::office::ModeloXlsx pasta(modelo);
        // Without a wait function from the caller, the current thread sleeps 3 seconds between
        // readings.
        preenche(conexao, pasta, d1, d2, ano, chave, espera ? espera : [] { QThread::msleep(3000); });
        pasta.grava(destino);
    } catch (...) {
        // A failure while discarding is swallowed so that the caller receives the original error.
        try {
            descarta();
        } catch (...) {
        }
        throw;
    }
    // Stays outside the try, so an error here does not trigger a second discard.
    descarta();
}

}  // namespace planilha_emissao_nd

TWizardPlanEmissaoND::TWizardPlanEmissaoND(QObject* parent) : QThread(parent)
{
    // The object deletes itself when the thread ends, so it must be created with new and not
    // deleted by its creator.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TWizardPlanEmissaoND::~TWizardPlanEmissaoND() = default;

// Runs in the caller's thread and takes only the settings of the main connection, giving the
// worker a connection of its own.
void TWizardPlanEmissaoND::DefineParametrosPlanilha(const QStringList& linhas, const QString& modelo)
{
    m_linhas = linhas;
    m_modelo = modelo;
    korv::db::ConnectionSettings settings = FDMDataBase->ADODatabase->settings();
    settings.applicationName = QStringLiteral("korvelta-planilha");
    m_conexao = std::make_unique<korv::db::Connection>(settings);
    VinculaSessao(*m_conexao, UsuarioLogadoCurto, GrupoEmpresaLogado, CredencialSessao);
}

void TWizardPlanEmissaoND::run()
{
    // Counted while it works, so that the main form does not close under it.
    ++ProcessosParalelos;
    QString arquivo, erro;
    try {
        arquivo = GeraPlanilhaEmissaoND(m_linhas);
    } catch (const std::exception& falha) {
        erro = QString::fromUtf8(falha.what());
    }
    // Closed before the counter drops, so the main form is not released while this connection is
    // still open.
    m_conexao.reset();
    --ProcessosParalelos;
    // On failure arquivo is still empty, and on success erro is.
    Q_EMIT terminou(arquivo, erro);
}

QString TWizardPlanEmissaoND::GeraPlanilhaEmissaoND(const QStringList& linhas)
{
    const QString destino = planilha_emissao_nd::arquivo();
    planilha_emissao_nd::gera(*m_conexao, m_modelo, BuscaValorLista(linhas, QStringLiteral("ano")), destino);
    return destino;
}
