/*
 * Runs one export of occurrences for a client and reports the files it made. Gera validates the
 * request, loads the service and ND filters into temporary tables, and passes control to one
 * generator according to the layout; the generators share the connection and fill in the same
 * TResultadoOcoren. The temporary tables belong to the database session, so they must be prepared
 * on that connection before a generator runs its query. The screen is reached through optional
 * callbacks, so an export can also run without one. An empty path in the result means that no file
 * was produced.
 */
#include "edi/UOcorenExportacao.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <libpq-fe.h>
#include <stdexcept>

#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "edi/UArquivoEDI.h"
#include "edi/UArquivoRetornoOEN.h"
#include "edi/UConemb.h"
#include "edi/UOcorenScopus.h"
#include "edi/UPlanilhaDupont.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/net/Ftp.h"
#include "platform/office/Codificacao.h"

namespace {

// Trimmed so that blanks around the stored value cannot defeat the comparison with the trimmed tax
// id in Gera.
QString parametro(korv::db::Connection& conexao, const char* chave)
{
    return korv::db::valueToString(
               conexao.queryValue(QStringLiteral("select dbo.edi_parametro_valor(:c)"), {QString::fromLatin1(chave)}))
        .trimmed();
}

// Copies the text in row order, so the list stays valid after the result is freed. libpq returns
// an empty string for a null, so a null line arrives here as an empty one.
QStringList primeiraColuna(pg_result* r)
{
    QStringList linhas;
    for (int i = 0; i < PQntuples(r); ++i)
        linhas << QString::fromUtf8(PQgetvalue(r, i, 0));
    return linhas;
}

// The FTP server of the configured client: Korvelta.ini [FTP_OCOREN] SERVIDOR, PORTA, USUARIO;
// the password from KORVELTA_FTP_OCOREN_SENHA or an owner-only settings file.
korv::net::ConfigFtp configFtpOcoren()
{
    korv::net::ConfigFtp config;
    const QString secao = QStringLiteral("FTP_OCOREN");
    config.servidor = LeIni(secao, QStringLiteral("SERVIDOR"));
    // A missing PORTA falls back to 21, while text that is not a number becomes 0.
    config.porta = LeIni(secao, QStringLiteral("PORTA"), QStringLiteral("21")).toInt();
    config.usuario = LeIni(secao, QStringLiteral("USUARIO"));
    config.senha = LeSenhaProtegida(secao, QStringLiteral("SENHA"), "KORVELTA_FTP_OCOREN_SENHA");
    return config;
}

// The pointer form of dynamic_cast gives null for other exception types, which then show what().
// That text is read as UTF-8, matching the toStdString() messages thrown in this program.
QString textoErro(const std::exception& erro)
{
    const auto* db = dynamic_cast<const korv::db::DbError*>(&erro);
    return db ? db->userMessage() : QString::fromUtf8(erro.what());
}

}  // namespace

// Built on the first call and kept for the life of the program, so callers may hold on to the
// reference.
const QStringList& TextosPadraoOcoren()
{
    static const QStringList textos{QStringLiteral("Proceda"), QStringLiteral("Próprio"), QStringLiteral("DHL"),
                                    QStringLiteral("Scopus"),  QStringLiteral("Dupont"),  QStringLiteral("Toyota"),
                                    QStringLiteral("Simpress"), QStringLiteral("DHL OTM/FFM")};
    return textos;
}

// QSaveFile writes to a temporary file and replaces the target at commit, so a failure halfway
// leaves an earlier file of that name intact. A failed write also makes commit fail, which is why
// the writes are not checked one by one. The file is opened without the Text flag because the
// lines already carry "\r\n", which Windows would otherwise turn into "\r\r\n".
void GravaArquivoTextoEDI(const QString& caminho, const QStringList& linhas)
{
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw std::runtime_error(
            QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(caminho, arquivo.errorString()).toStdString());
    for (const QString& linha : linhas)
        arquivo.write(korv::office::ParaWindows1252(linha) + "\r\n");
    if (!arquivo.commit())
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, arquivo.errorString()).toStdString());
}

TGeracaoOcoren::TGeracaoOcoren(korv::db::Connection& conexao, TTelaOcoren tela)
    : m_conexao(conexao), m_tela(std::move(tela))
{
}

void TGeracaoOcoren::mensagem(const QString& texto, const QString& titulo, int icone)
{
    if (m_tela.mensagem)
        m_tela.mensagem(texto, titulo, icone);
}

// Without a callback the answer is no, so an export without a screen sends nothing by FTP or
// e-mail.
bool TGeracaoOcoren::pergunta(const QString& texto, const QString& titulo)
{
    return m_tela.pergunta && m_tela.pergunta(texto, titulo);
}

void TGeracaoOcoren::log(const QString& texto)
{
    if (m_tela.log)
        m_tela.log(texto);
}

void TGeracaoOcoren::status(const QString& texto)
{
    if (m_tela.status)
        m_tela.status(texto);
}

// The result ends in a slash so that callers can append the file name directly: "C:/edi" becomes
// "C:/edi/". A folder given by the screen is created if needed.
QString TGeracaoOcoren::pasta() const
{
    if (m_tela.pasta.isEmpty())
        return PastaEDI(QStringLiteral("OCOREN"));
    QDir().mkpath(m_tela.pasta);
    return m_tela.pasta.endsWith(QLatin1Char('/')) ? m_tela.pasta : m_tela.pasta + QLatin1Char('/');
}

// Leaves the filters in temporary tables for the generators' queries. False means the request was
// refused and the user has already been told.
bool TGeracaoOcoren::preparaListas(const TOpcoesOcoren& opcoes)
{
    // Temporary tables outlive a single export on the same connection, so those of the previous
    // run are dropped first. For an empty list the table is then absent, not merely empty.
    m_conexao.execute(QStringLiteral("drop table if exists pg_temp.auxservico"));
    m_conexao.execute(QStringLiteral("drop table if exists pg_temp.auxnd"));
    if (!opcoes.servicos.isEmpty()) {
        m_conexao.execute(QStringLiteral("create temp table auxservico (id_servico integer)"));
        // The list travels as one array literal: services 3 and 7 become "{3,7}", and unnest turns
        // it into two rows. An entry that is not an integer makes the cast fail.
        m_conexao.execute(QStringLiteral("insert into pg_temp.auxservico select unnest(cast(:s as integer[]))"),
                          {QStringLiteral("{") + opcoes.servicos.join(QLatin1Char(',')) + QLatin1Char('}')});
    }
    if (opcoes.nds.isEmpty())
        return true;
    if (opcoes.padrao != PadraoOcoren::DHL && opcoes.padrao != PadraoOcoren::DhlOtmFfm) {
        mensagem(QStringLiteral("Recurso disponível apenas para o padrão DHL!"), QStringLiteral("Korvelta"), MB_ICONERROR);
        return false;
    }
    // "12-345" gives group 12 and number 345. Going through toInt keeps the array literals
    // numeric: "007" becomes 7, and a missing or unreadable part becomes 0.
    QStringList grupos, numeros;
    for (const QString& nd : opcoes.nds) {
        grupos << QString::number(nd.section(QLatin1Char('-'), 0, 0).trimmed().toInt());
        numeros << QString::number(nd.section(QLatin1Char('-'), 1).trimmed().toInt());
    }
    m_conexao.execute(QStringLiteral("create temp table auxnd (cod_grupoempresa integer, numero_nd integer)"));
    // unnest with two arrays pairs them by position, so both lists must have the same length and
    // order; the loop above appends to both for each ND.
    m_conexao.execute(QStringLiteral("insert into pg_temp.auxnd select * from unnest(cast(:g as integer[]), cast(:n as integer[]))"),
                      {QStringLiteral("{") + grupos.join(QLatin1Char(',')) + QLatin1Char('}'),
                       QStringLiteral("{") + numeros.join(QLatin1Char(',')) + QLatin1Char('}')});
    return true;
}

TResultadoOcoren TGeracaoOcoren::Gera(const TOpcoesOcoren& opcoesDadas, const QDateTime& agora)
{
    // A copy, because the layout is replaced below; r.padrao reports the layout really used, not
    // the one asked for.
    TOpcoesOcoren opcoes = opcoesDadas;
    TResultadoOcoren r;
    const QString cnpj = opcoes.cnpj.trimmed();
    // An empty tax id skips the query. This flag also selects the file name in GeraOcorenProceda,
    // whatever the user answers about sending.
    const bool clienteFtp = !cnpj.isEmpty() && cnpj == parametro(m_conexao, "OCOREN_CNPJ_FTP");
    // The question is asked for the configured FTP client alone, and the answer reaches the
    // default branch of the switch.
    const bool ftp = clienteFtp && [this] {
        return pergunta(QStringLiteral("Enviar para o FTP do Cliente?"), QStringLiteral("Korvelta"));
    }();
    if (opcoes.padrao == PadraoOcoren::Toyota || opcoes.padrao == PadraoOcoren::Simpress)
        opcoes.padrao = PadraoOcoren::Proceda;
    if (opcoes.padrao == PadraoOcoren::Nenhum)
        opcoes.padrao = PadraoOcoren::Proprio;
    r.padrao = opcoes.padrao;
    // Common exit for bad input: it re-enables the screen before showing the message and returns
    // the result with no path.
    const auto recusa = [&](const QString& texto, const QString& titulo, int icone) {
        status(QStringLiteral("Erro."));
        if (m_tela.habilita)
            m_tela.habilita(true);
        mensagem(texto, titulo, icone);
        return r;
    };
    if (cnpj.isEmpty())
        return recusa(QStringLiteral("Informe o Expedidor a exportar"), QStringLiteral("Informação"), MB_ICONINFORMATION);

    // With a list of NDs the period typed on the screen is ignored and this fixed day is passed
    // instead.
    QDateTime inicio(QDate(2000, 1, 1), QTime(0, 0)), fim(QDate(2000, 1, 1), QTime(23, 59, 59));
    if (opcoes.nds.isEmpty()) {
        // The period is sixteen digits, two dates run together: "0101202431012024" means
        // 01/01/2024 to 31/01/2024. A missing second half gives an invalid date and is refused;
        // equal dates are accepted.
        const QDate de = QDate::fromString(opcoes.periodo.left(8), QStringLiteral("ddMMyyyy"));
        const QDate ate = QDate::fromString(opcoes.periodo.mid(8, 8), QStringLiteral("ddMMyyyy"));
        if (!de.isValid() || !ate.isValid() || de > ate)
            return recusa(QStringLiteral("Período esta com divergência "), QStringLiteral("Alerta"), MB_ICONWARNING);
        inicio = QDateTime(de, QTime(0, 0));
        fim = QDateTime(ate, QTime(23, 59, 59));
    }
    // preparaListas has shown its own message, so recusa is not used here, which would show a
    // second one.
    if (!preparaListas(opcoes)) {
        if (m_tela.habilita)
            m_tela.habilita(true);
        return r;
    }
    // The layout of these texts must match the to_timestamp mask in the queries below. Ending at
    // 23:59:59 brings in the whole last day.
    const QString textoInicio = inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 00:00:00");
    const QString textoFim = fim.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 23:59:59");

    // From here on the screen is disabled, so both ways out, the normal return and the catch, must
    // enable it again.
    if (m_tela.habilita)
        m_tela.habilita(false);
    status(QStringLiteral("Preparando..."));
    try {
        switch (opcoes.padrao) {
            case PadraoOcoren::DHL:
            case PadraoOcoren::DhlOtmFfm:
                geraDhl(opcoes, textoInicio, textoFim, agora, r);
                break;
            case PadraoOcoren::Scopus:
            case PadraoOcoren::Dupont:
                geraScopus(opcoes, inicio, fim, agora, r);
                break;
            case PadraoOcoren::Proprio:
                r.caminho = GeraArquivoOEN(m_conexao, cnpj, textoInicio, textoFim, opcoes.conemb,
                                           [this](const QString& texto) { status(texto); }, agora)
                                .caminho;
                break;
            default:
                GeraOcorenProceda(opcoes, textoInicio, textoFim, ftp, clienteFtp, agora, r);
                break;
        }
    } catch (...) {
        // The screen is restored first, then the same exception goes on to the caller, who has to
        // report it.
        if (m_tela.habilita)
            m_tela.habilita(true);
        throw;
    }
    if (m_tela.habilita)
        m_tela.habilita(true);
    return r;
}

// Fetches the lines, draws a lot number and writes the file in one transaction. The early returns
// leave before the commit and with r.caminho empty.
void TGeracaoOcoren::geraDhl(const TOpcoesOcoren& opcoes, const QString& inicio, const QString& fim,
                             const QDateTime& agora, TResultadoOcoren& r)
{
    const bool otm = opcoes.padrao == PadraoOcoren::DhlOtmFfm;
    const QString usuario = UsuarioLogadoCurto;
    korv::db::Transaction transacao(m_conexao);
    const auto linhas = m_conexao.run(
        otm ? QStringLiteral("select linha, ret_msg from dbo.stored_oen_dhl(cast(:g as integer), cast(:c as varchar), "
                             "to_timestamp(:i, 'DD/MM/YYYY HH24:MI:SS')::timestamp, to_timestamp(:f, 'DD/MM/YYYY HH24:MI:SS')::timestamp, "
                             "cast(:u as varchar), cast(:r as integer), 'ddmmyy', 'DHL', null::integer, null::integer, null::integer)")
            : QStringLiteral("select linha from dbo.stored_oen_dhl_antigo(cast(:g as integer), cast(:c as varchar), "
                             "to_timestamp(:i, 'DD/MM/YYYY HH24:MI:SS')::timestamp, to_timestamp(:f, 'DD/MM/YYYY HH24:MI:SS')::timestamp, "
                             "cast(:u as varchar), cast(:r as integer), 'ddmmyy', 'DHL', null::integer)"),
        {GrupoEmpresaLogado, opcoes.cnpj.trimmed().left(14), inicio, fim, usuario.left(10), opcoes.raiz ? 1 : 0});
    // In this variant the query has a second column, and a non-empty text in its first row is a
    // refusal by the database. The older query selects one column, so reading column 1 must stay
    // behind the otm test.
    if (otm && PQntuples(linhas.get()) > 0) {
        const QString recusa = QString::fromUtf8(PQgetvalue(linhas.get(), 0, 1)).trimmed();
        if (!recusa.isEmpty()) {
            log(QStringLiteral("Erro: ") + recusa);
            return;
        }
    }
    // Fewer than four rows count as nothing found. The test comes before the lot number is
    // requested, so an empty export does not ask for one.
    if (PQntuples(linhas.get()) < 4) {
        mensagem(QStringLiteral("Nenhum registro encontrado!"), QStringLiteral("Korvelta"), MB_ICONWARNING);
        return;
    }
    const int lote = m_conexao
                         .queryValue(QStringLiteral("select seq from dbo.stored_oen_seq(:cnpj, :usuario, :data, :hora, null)"),
                                     {opcoes.cnpj.trimmed().left(14), usuario.left(10),
                                      agora.toString(QStringLiteral("ddMMyyyy")), agora.toString(QStringLiteral("hhmm"))})
                         .toInt();
    // On 5 March 2024 at 14:07, lot 12 gives "OC202403051407012.TXT". Longer numbers keep their
    // last three digits: 1234 becomes "234".
    r.caminho = pasta() + QStringLiteral("OC") + agora.toString(QStringLiteral("yyyyMMddhhmm")) +
                QString::number(lote).rightJustified(3, QLatin1Char('0')).right(3) + QStringLiteral(".TXT");
    status(QStringLiteral("Exportando registros ..."));
    log(QStringLiteral("Exportando registros..."));
    QStringList escritas;
    const QStringList todas = primeiraColuna(linhas.get());
    for (qsizetype i = 0; i < todas.size(); ++i) {
        // Empty lines are left out of the file but still counted in the progress, so that it
        // reaches the total.
        if (!todas.at(i).isEmpty())
            escritas << todas.at(i);
        if (m_tela.progresso)
            m_tela.progresso(int(i + 1), int(todas.size()));
    }
    // Written before the commit: if the file cannot be created, the exception skips the commit.
    GravaArquivoTextoEDI(r.caminho, escritas);
    transacao.commit();
    log(QStringLiteral("Arquivo Gerado com Sucesso:"));
    log(QDir::toNativeSeparators(r.caminho));
    mensagem(QStringLiteral("Arquivo Gerado com Sucesso\n") + QDir::toNativeSeparators(r.caminho), QStringLiteral("Korvelta"),
             MB_ICONINFORMATION);
    status(QStringLiteral("Concluído."));
}

// Serves two layouts that take their dates as year, month and day, for example "20240131
// 23:59:59", unlike the texts Gera builds for the others.
void TGeracaoOcoren::geraScopus(const TOpcoesOcoren& opcoes, const QDateTime& inicio, const QDateTime& fim,
                                const QDateTime& agora, TResultadoOcoren& r)
{
    const QString de = inicio.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" 00:00:00");
    const QString ate = fim.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" 23:59:59");
    // This generator has its own screen type, so the callbacks are handed over one by one;
    // messages and questions then come from inside it.
    if (opcoes.padrao == PadraoOcoren::Dupont) {
        TTelaDupont tela;
        tela.mensagem = m_tela.mensagem;
        tela.pergunta = m_tela.pergunta;
        tela.status = m_tela.status;
        tela.progresso = m_tela.progresso;
        tela.abreArquivo = m_tela.abreArquivo;
        r.caminho = GeraPlanilhaDupont(m_conexao, tela, de, ate, m_tela.pastaDupont);
    } else {
    const QString usuario = UsuarioLogadoCurto;
        korv::db::Transaction transacao(m_conexao);
        status(QStringLiteral("Exportando registros ..."));
        const TResultadoScopus s = GeraOcorenScopus(m_conexao, opcoes.cnpj.trimmed(), usuario, de, ate, pasta(), agora);
        // Committed before the file is announced, so the transaction is not held open while the
        // user answers a question or an e-mail is sent.
        transacao.commit();
        status(QString());
        for (const QString& linha : s.log)
            log(linha);
        // No path means no occurrences in the period. The return leaves the whole method, so the
        // CONEMB step below is skipped too.
        if (s.caminho.isEmpty()) {
            mensagem(QStringLiteral("Não existe ocorrencia dentro desse perído"), QStringLiteral(" ATENÇÃO"),
                     MB_ICONINFORMATION | MB_TOPMOST);
            return;
        }
        r.caminho = s.caminho;
        const QString nativo = QDir::toNativeSeparators(s.caminho);
        // Yes mails the file to the configured lists; no opens it on the screen, if the screen can
        // do that.
        if (pergunta(QStringLiteral("Arquivo \"") + nativo + QStringLiteral("\" gerado com sucesso.Deseja enviá-lo agora?"),
                     QStringLiteral("Korvelta"))) {
            QString para, cco;
            BuscaListaEmail(QStringLiteral("FTXTOEN"), QStringLiteral("oendhl"), false, para);
            BuscaListaEmail(QStringLiteral("FTXTOEN"), QStringLiteral("oendhl1"), false, cco);
            EnviaEmailTextos(para, QString(), cco, s.caminho, AvisoConfidencialidade(),
                             QStringLiteral("Arquivo de Ocorrência"));
            mensagem(QStringLiteral("O Arquivo ") + QFileInfo(s.caminho).fileName() +
                         QStringLiteral(" foi gerado e enviado por e-mail com sucesso"),
                     QStringLiteral(" KORVELTA"), MB_ICONINFORMATION);
        } else if (m_tela.abreArquivo) {
            m_tela.abreArquivo(s.caminho);
        }
    }
    // Runs after either branch as an addition to the main file; its path is kept apart in
    // caminhoCONEMB and logged when a file was made.
    if (opcoes.conemb) {
    const QString usuario = UsuarioLogadoCurto;
        r.caminhoCONEMB = GeraArquivoCONEMB(m_conexao, TipoCONEMB::Ocorrencia, GrupoEmpresaLogado, opcoes.cnpj.trimmed(),
                                            inicio, fim, usuario)
                              .caminho;
        if (!r.caminhoCONEMB.isEmpty())
            log(QStringLiteral("CONEMB: ") + QDir::toNativeSeparators(r.caminhoCONEMB));
    }
}

// Unlike the other generators it handles its own errors: a standard exception while the file is
// being made is logged and shown, and Gera still returns normally with an empty path.
void TGeracaoOcoren::GeraOcorenProceda(const TOpcoesOcoren& opcoes, const QString& inicio, const QString& fim, bool ftp,
                                 bool clienteFtp, const QDateTime& agora, TResultadoOcoren& r)
{
    // The usual name carries the date alone, "OCO050324.TXT" for 5 March 2024, so a second export
    // on that day replaces the first file in the same folder. The FTP client's name goes down to
    // the second.
    const QString nome = clienteFtp ? QStringLiteral("OCOKORVELTA") + agora.toString(QStringLiteral("ddMMyyyyhhmmss")) +
                                          QStringLiteral(".TXT")
                                    : QStringLiteral("OCO") + agora.toString(QStringLiteral("ddMMyy")) + QStringLiteral(".TXT");
    QString caminho;
    try {
        caminho = pasta() + nome;
    const QString usuario = UsuarioLogadoCurto;
        korv::db::Transaction transacao(m_conexao);
        // The last argument, true, limits the setting to the current transaction, so this must run
        // after the transaction opens and before the query that follows on the same connection.
        m_conexao.execute(QStringLiteral("select set_config('korvelta.arquivo_edi', :nome, true)"), {nome});
        const auto linhas = m_conexao.run(
            QStringLiteral("select linha from dbo.stored_oen(cast(:g as integer), cast(:c as varchar), "
                           "to_timestamp(:i, 'DD/MM/YYYY HH24:MI:SS')::timestamp, to_timestamp(:f, 'DD/MM/YYYY HH24:MI:SS')::timestamp, "
                           "cast(:u as varchar), cast(:r as integer), 'ddmmyy', null::integer, null::integer)"),
            {GrupoEmpresaLogado, opcoes.cnpj.trimmed().left(14), inicio, fim, usuario.left(10), opcoes.raiz ? 1 : 0});
        // Leaves before the commit and without a dialog; r.caminho stays empty.
        if (PQntuples(linhas.get()) == 0) {
            // Nothing is written; the log tells the clerk why.
            log(QStringLiteral("Nenhum registro encontrado!"));
            status(QString());
            return;
        }
        GravaArquivoTextoEDI(caminho, primeiraColuna(linhas.get()));
        transacao.commit();
    } catch (const std::exception& erro) {
        // The detailed cause goes to the log, while the dialog gives a general text.
        log(textoErro(erro));
        mensagem(QStringLiteral("Não foi possível gerar o arquivo OCOREN!"), QStringLiteral("Korvelta"), MB_ICONWARNING);
        return;
    }
    // Set once both file and transaction are complete, so a path in the result means the export
    // itself succeeded.
    r.caminho = caminho;
    log(QDir::toNativeSeparators(caminho));
    status(QStringLiteral("Concluído."));
    mensagem(QStringLiteral("Arquivo \"") + QDir::toNativeSeparators(caminho) + QStringLiteral("\" gerado com sucesso!"),
             QStringLiteral("Korvelta"), MB_ICONINFORMATION);
    if (!ftp)
        return;
    // Sending starts after the commit, so a failed transfer undoes nothing: the file stays in the
    // folder, r.caminho is set and enviadoFtp remains false.
    const korv::net::ResultadoFtp envio =
        korv::net::EnviaArquivoFtp(configFtpOcoren(), {QStringLiteral("adidas")}, caminho);
    if (!envio.ok) {
        log(QStringLiteral("FTP: ") + envio.erro);
        mensagem(QStringLiteral("O arquivo OCOREN foi gerado, mas não foi enviado ao FTP do cliente:\n") + envio.erro,
                 QStringLiteral("Korvelta"), MB_ICONWARNING);
        return;
    }
    r.enviadoFtp = true;
    log(QStringLiteral("Arquivo enviado ao FTP do cliente: ") + nome);
}
