/*
 * Sends mail along two main routes chosen in EnviaEmail: a record in the database queue or a
 * TThreadIdSMTP that talks to the SMTP server. The queue helpers all narrow down to
 * EnfileiraEmailComAnexos, which writes on the main connection and so belongs to the thread that
 * owns it. A direct send is prepared in the caller's thread, started, and counted in enviosEmCurso
 * under travaEnvios until it ends, which is what lets the program wait for it at exit. The
 * remaining functions read the "Mail" settings, hand a message to the desktop or to an .eml file,
 * and look up recipient lists.
 */
#include "FuncaoGlobal/UEmail.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QWaitCondition>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "platform/db/StoredProc.h"
#include "platform/db/TextArray.h"
#include "platform/net/Mime.h"
#include "platform/ui/Progress.h"

namespace {

const QString secaoMail = QStringLiteral("Mail");

// Tests the read bits of group and others: mode 0600 passes, 0640 and 0604 do not. Write and
// execute bits play no part.
bool soODonoLe(const QString& arquivo)
{
    const QFileDevice::Permissions permissoes = QFileInfo(arquivo).permissions();
    return !(permissoes & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

// An environment variable that is set but empty counts as absent and falls through to the settings
// file. When that file is readable by others the answer is an empty password, with no message, so
// a login that fails for lack of a password may come from the file's mode.
QString senhaSmtp()
{
    const QString ambiente = qEnvironmentVariable("KORVELTA_SMTP_SENHA");
    if (!ambiente.isEmpty())
        return ambiente;
    return soODonoLe(ArquivoIniEstacao()) ? LeIni(secaoMail, QStringLiteral("Senha")) : QString();
}

// Every address gets its own ";" including the last: the lists {a, b} and {c} give "a;b;c;". Empty
// lists add nothing, and an item is copied whole, without splitting or trimming.
QString recipientesComPontoEVirgula(const QList<const QStringList*>& listas)
{
    QString texto;
    for (const QStringList* lista : listas)
        for (const QString& endereco : *lista)
            texto += endereco + QLatin1Char(';');
    return texto;
}

// SeparaLista answers an optional; callers here treat "no list" and "empty list" alike.
QStringList listaOuVazia(const std::optional<QStringList>& lista)
{
    return lista.value_or(QStringList{});
}

// Every address of every item (an item may hold several, separated by commas).
QStringList enderecosDosItens(const QStringList& itens)
{
    // The items "ana, bia" and " , caio" give ana, bia and caio: parts are trimmed and blank ones
    // dropped, so an empty result means there is nobody to send to.
    QStringList enderecos;
    for (const QString& item : itens)
        for (const QString& parte : item.split(QLatin1Char(',')))
            if (!parte.trimmed().isEmpty())
                enderecos << parte.trimmed();
    return enderecos;
}

// Direct sends still running, for AguardaEnvios.
QMutex travaEnvios;
// Waits on travaEnvios, the mutex that also guards enviosEmCurso and each thread's m_emCurso. Code
// that lowers the counter must wake this condition, or AguardaEnvios sleeps until its time is up.
QWaitCondition fimDeEnvio;
int enviosEmCurso = 0;

}  // namespace

QStringList LinhasEmailAlerta(const QString& titulo, const QString& mensagem)
{
    // The two-argument form of arg fills %1 and %2 in one pass, so a "%2" inside the user's name
    // is not taken for the date's place. The lines are joined with line breaks later, in
    // EnviaEmail or PreparaEnvio.
    return {
        QStringLiteral("<html><head>"),
        QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1Acompanhamento_arquivos/style.css\">")
            .arg(UrlBaseWeb),
        QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1Acompanhamento_arquivos/samples.css\">")
            .arg(UrlBaseWeb),
        QStringLiteral("</head><body>"),
        titulo,
        QStringLiteral("<br>"),
        mensagem,
        QStringLiteral("<br>"),
        QStringLiteral("Usuário : %1 Data/Hora: %2")
            .arg(UsuarioLogadoCurto.left(10),
                 QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))),
        QStringLiteral("</body></html>"),
    };
}

// --- Settings ---------------------------------------------------------------------------------

QString ServidorEmail()
{
    QString servidor = LeIni(secaoMail, QStringLiteral("Host")).trimmed();
    // Reading the server can therefore write the settings file. Once a value has been stored in
    // Host, later changes to the environment variable no longer count on this station.
    if (servidor.isEmpty()) {
        servidor = qEnvironmentVariable("KORVELTA_SMTP_SERVIDOR", QStringLiteral("localhost")).trimmed();
        GravaIni(secaoMail, QStringLiteral("Host"), servidor);
    }
    return servidor;
}

korv::net::ConfigSmtp ConfigSmtpEstacao(const QString& servidor)
{
    korv::net::ConfigSmtp config;
    config.servidor = servidor.trimmed().isEmpty() ? ServidorEmail() : servidor.trimmed();
    bool ok = false;
    const int porta = LeIni(secaoMail, QStringLiteral("Porta")).toInt(&ok);
    // A missing, non-numeric, zero or negative port leaves the default that ConfigSmtp already
    // holds.
    if (ok && porta > 0)
        config.porta = porta;
    config.usuario = LeIni(secaoMail, QStringLiteral("Usuario"));
    config.senha = senhaSmtp();
    config.arquivoCertificados = LeIni(secaoMail, QStringLiteral("Certificados"));
    return config;
}

QString RemetenteSistema()
{
    return LeIni(secaoMail, QStringLiteral("Remetente"), QStringLiteral("korvelta@localhost"));
}

// --- Routing ----------------------------------------------------------------------------------

bool EnviaEmail(const QString& assunto, const QStringList& para, const QStringList& cc, bool direto,
                const QStringList& linhasCorpo, const QStringList& anexos)
{
    const QString corpo = linhasCorpo.join(QLatin1Char('\n'));
    if (EmailDesativado) {
        // Decided here, in the caller's thread, so that no worker ever uses the main connection.
        EnfileiraEmail(assunto, corpo, para, ServidorEmail(), anexos, {}, cc);
        return true;
    }
    if (direto) {
        // Checked before the thread exists, with the same splitting PreparaEnvio uses, so the
        // caller learns of an empty list from the return value instead of from the thread's later
        // error.
        if (enderecosDosItens(para).isEmpty())
            return false;
        auto* thread = new TThreadIdSMTP;
        // The order matters: the message must be complete before start(), because run() reads
        // these members without a lock, and deleteLater must be connected before the thread can
        // finish. The thread has no parent, so that connection is what frees it.
        thread->PreparaEnvio(assunto, para, linhasCorpo, anexos, cc);
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
        return true;
    }
    // Joining and splitting again flattens items that hold several addresses: {"a;b", "c"} becomes
    // "a;b,c" and then a, b, c.
    const QString textoPara = para.join(QLatin1Char(','));
    if (textoPara.trimmed().isEmpty())
        return false;
    EnviaEmailListas(listaOuVazia(SeparaLista(textoPara)), listaOuVazia(SeparaLista(cc.join(QLatin1Char(',')))),
                     {}, anexos, corpo, assunto);
    // True means queued; a failure to read an attachment or write the record leaves as an
    // exception.
    return true;
}

bool EnviaEmailSimples(const QString& assunto, const QString& para, const QString& cc, bool direto,
                       const QString& corpo, const QString& anexo)
{
    // A blank attachment becomes a one-item list here, and both routes skip blank paths.
    return EnviaEmail(assunto, {para}, {cc}, direto, {corpo}, {anexo});
}

int EnviaEmailListas(const QStringList& para, const QStringList& cc, const QStringList& cco,
                     const QStringList& anexos, const QString& corpo, const QString& assunto)
{
    // EnfileiraEmail takes Bcc before Cc, the reverse of this function. Both are string lists, so
    // swapping them would compile and expose the Bcc addresses as Cc.
    return EnfileiraEmail(assunto, corpo, para, {}, anexos, cco, cc);
}

int EnviaEmailTextos(const QString& para, const QString& cc, const QString& cco, const QString& anexo,
                     const QString& corpo, const QString& assunto)
{
    const QStringList anexos = anexo.trimmed().isEmpty() ? QStringList{} : QStringList{anexo};
    return EnviaEmailListas(listaOuVazia(SeparaLista(para)), listaOuVazia(SeparaLista(cc)),
                            listaOuVazia(SeparaLista(cco)), anexos, corpo, assunto);
}

int EnfileiraEmail(const QString& assunto, const QString& corpo, const QStringList& para,
                   const QString& servidor, const QStringList& anexos, const QStringList& cco,
                   const QStringList& cc)
{
    // The files are read before anything is written: a missing file queues nothing.
    QList<korv::net::AnexoEmail> arquivos;
    for (const QString& caminho : anexos) {
        if (caminho.trimmed().isEmpty())
            continue;
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("Não foi possível ler o anexo %1: %2").arg(caminho, arquivo.errorString()).toStdString());
        // Just the file name travels with the bytes: "/tmp/x/nota.pdf" is stored as "nota.pdf".
        arquivos.append({QFileInfo(caminho).fileName(), arquivo.readAll()});
    }
    DestinatariosEmail destinatarios;
    destinatarios.para = para;
    destinatarios.cc = cc;
    destinatarios.cco = cco;
    return EnfileiraEmailComAnexos(assunto, corpo, destinatarios, servidor, arquivos);
}

int EnfileiraEmailComAnexos(const QString& assunto, const QString& corpo, const DestinatariosEmail& destinatarios,
                            const QString& servidor, const QList<korv::net::AnexoEmail>& anexos)
{
    korv::db::Connection* conexao = FDMDataBase->ADODatabase;
    const QString remetente = RemetenteSistema();
    const QString todos = recipientesComPontoEVirgula({&destinatarios.para, &destinatarios.cc, &destinatarios.cco});
    std::optional<korv::db::Transaction> transacao;
    // A transaction is opened only when the caller has none. Inside the caller's, nothing is
    // committed here, and the returned id lasts only if the caller commits.
    if (!conexao->inTransaction())
        transacao.emplace(*conexao);

    korv::db::StoredProc fila(conexao, QStringLiteral("STORED_IAE_TBLSMTPMAIL"));
    fila.setCommandTimeout(9999);
    korv::db::Params& params = fila.parameters();
    params.byName(QStringLiteral("@tipo")).value = QStringLiteral("I");
    params.byName(QStringLiteral("@seq")).value = 0;
    params.byName(QStringLiteral("@sendername")).value = remetente;
    params.byName(QStringLiteral("@senderaddress")).value = remetente;
    params.byName(QStringLiteral("@recipientname")).value = todos;
    params.byName(QStringLiteral("@recipientaddress")).value = todos;
    // Each list apart, so that the sender puts the Bcc addresses in the envelope only.
    params.byName(QStringLiteral("@recipient_to")).value = recipientesComPontoEVirgula({&destinatarios.para});
    params.byName(QStringLiteral("@recipient_cc")).value = recipientesComPontoEVirgula({&destinatarios.cc});
    params.byName(QStringLiteral("@recipient_bcc")).value = recipientesComPontoEVirgula({&destinatarios.cco});
    params.byName(QStringLiteral("@subject")).value = assunto;
    params.byName(QStringLiteral("@body")).value = corpo;
    params.byName(QStringLiteral("@mailserver")).value = servidor.trimmed().isEmpty() ? ServidorEmail() : servidor;
    // Left empty because the attachments are stored one by one below, each tied to the mail's id.
    params.byName(QStringLiteral("@attach")).value = QString();
    fila.execute();
    // An output parameter, so it can be read only after execute(); the attachments need this id.
    const int id = int(fila.parameters().byName(QStringLiteral("@ret_seq")).asInteger());

    for (const korv::net::AnexoEmail& anexo : anexos) {
        korv::db::StoredProc anexoProc(conexao, QStringLiteral("STORED_INCLUIR_ANEXO_EMAIL"));
        anexoProc.setCommandTimeout(99999);
        // Values go by position: mail id, bytes, file name. The order must match the procedure's
        // parameters.
        anexoProc.setParamValues({id, anexo.conteudo, anexo.nomeArquivo});
        anexoProc.execute();
    }
    // Reached only after the last attachment is stored; an exception on the way skips the commit,
    // so a mail is not committed here with part of its files.
    if (transacao)
        transacao->commit();
    return id;
}

// --- Direct SMTP ------------------------------------------------------------------------------

TThreadIdSMTP::TThreadIdSMTP(QObject* parent) : QThread(parent) {}

TThreadIdSMTP::~TThreadIdSMTP()
{
    // A prepared send that never ran is no longer waited for.
    QMutexLocker trava(&travaEnvios);
    // run() clears m_emCurso when it ends, so a finished send is not subtracted twice.
    if (m_emCurso) {
        --enviosEmCurso;
        fimDeEnvio.wakeAll();
    }
}

void TThreadIdSMTP::PreparaEnvio(const QString& assunto, const QStringList& para, const QStringList& linhasCorpo,
                                 const QStringList& anexos, const QStringList& cc)
{
    m_config = ConfigSmtpEstacao();
    // Direct mail goes out under the logged user's address, while queued mail uses
    // RemetenteSistema().
    m_mensagem.remetente = EmailUsuarioLogado;
    m_mensagem.nomeRemetente = EmailUsuarioLogado;
    m_mensagem.assunto = assunto;
    m_mensagem.para = enderecosDosItens(para);
    m_mensagem.cc = enderecosDosItens(cc);
    m_mensagem.corpoHtml = linhasCorpo.join(QLatin1Char('\n'));
    m_anexos.clear();
    for (const QString& anexo : anexos)
        if (!anexo.trimmed().isEmpty())
            m_anexos << anexo;
    m_mensagem.alternativaTexto = !m_anexos.isEmpty();
    QMutexLocker trava(&travaEnvios);
    // Counted here and not in run(), so a send that was started but has not yet been scheduled is
    // already waited for. Preparing the same object twice counts once.
    if (!m_emCurso)
        ++enviosEmCurso;
    m_emCurso = true;
}

void TThreadIdSMTP::run()
{
    EnviaSmtp();
    if (!m_resultado.enviado)
        qWarning("E-mail \"%s\" não enviado: %s", qPrintable(m_mensagem.assunto), qPrintable(m_resultado.erro));
    // Emitted before the counter drops, so when AguardaEnvios sees zero every counted send that
    // ran has already announced its result. The lock is taken after the sending, so slow servers
    // do not block other threads.
    Q_EMIT terminou(m_resultado.enviado, m_resultado.erro);
    QMutexLocker trava(&travaEnvios);
    if (m_emCurso)
        --enviosEmCurso;
    m_emCurso = false;
    fimDeEnvio.wakeAll();
}

void TThreadIdSMTP::EnviaSmtp()
{
    if (m_mensagem.para.isEmpty()) {
        m_resultado.erro = QStringLiteral("Mensagem sem destinatário.");
        return;
    }
    // Files are opened in the worker, after EnviaEmail has returned: they must stay in place until
    // the send ends. One unreadable file stops the whole message.
    for (const QString& caminho : m_anexos) {
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::ReadOnly)) {
            m_resultado.erro = QStringLiteral("Não foi possível ler o anexo %1").arg(caminho);
            return;
        }
        m_mensagem.anexos.append({QFileInfo(caminho).fileName(), arquivo.readAll()});
    }
    // The namespace is required; the bare name would find this class's own method.
    m_resultado = korv::net::EnviaSmtp(m_config, m_mensagem);
}

bool TThreadIdSMTP::AguardaEnvios(int milissegundos)
{
    // A deadline, not a fresh timeout per wait: with 30000 ms, a wake-up after 10 s that leaves
    // sends running leaves 20 s more. Waiting releases the mutex, which lets run() lower the
    // counter.
    QDeadlineTimer prazo(milissegundos);
    QMutexLocker trava(&travaEnvios);
    while (enviosEmCurso > 0)
        if (!fimDeEnvio.wait(&travaEnvios, prazo))
            return false;
    return true;
}

int TThreadIdSMTP::EnviosEmCurso()
{
    QMutexLocker trava(&travaEnvios);
    return enviosEmCurso;
}

bool AguardaEnviosNaSaida(int milissegundos)
{
    if (TThreadIdSMTP::EnviosEmCurso() == 0)
        return true;
    bool terminaram = false;
    {
        // The inner block closes the progress window before the warning below can appear.
        korv::ui::Progress andamento(nullptr, QStringLiteral("Aguardando o término do envio de e-mails..."), 0,
                                     QString());
        // The lambda writes terminaram by reference, so this call has to return only after the
        // wait is over.
        korv::ui::runOffUiThread([&] { terminaram = TThreadIdSMTP::AguardaEnvios(milissegundos); });
    }
    if (!terminaram)
        MensagemSistema(nullptr,
                        QStringLiteral("O envio de %1 e-mail(s) não terminou; eles podem não ter sido enviados.")
                            .arg(TThreadIdSMTP::EnviosEmCurso()),
                        MB_ICONWARNING);
    return terminaram;
}

// --- Other ways out -------------------------------------------------------------------------

bool EnviaEmailOutlook(const QString& para, const QString& cc, const QString& assunto, const QString& anexo,
                       const QString& corpo)
{
    if (para.trimmed().isEmpty() && cc.trimmed().isEmpty()) {
        MensagemSistema(nullptr, QStringLiteral("É necessário informar o destinatário do e-mail!"));
        return false;
    }
    QStringList argumentos{QStringLiteral("--utf8"), QStringLiteral("--subject"), assunto,
                           QStringLiteral("--body"), corpo};
    for (const QString& endereco : listaOuVazia(SeparaLista(cc)))
        argumentos << QStringLiteral("--cc") << endereco;
    QString arquivo = anexo;
    SubstituiPrimeira(arquivo, QStringLiteral(";"), QString());
    if (!arquivo.trimmed().isEmpty())
        argumentos << QStringLiteral("--attach") << QFileInfo(arquivo.trimmed()).absoluteFilePath();
    argumentos << listaOuVazia(SeparaLista(para));
    if (ModoDebug)
        MensagemSistema(nullptr, QStringLiteral("Enviando e-mail via Automação!"));
    // Exit code 0 tells that xdg-email accepted the request, not that the user sent the message.
    return ExecutaEAguarda(QStringLiteral("xdg-email"), argumentos) == 0;
}

QString GravaEmailNaoEnviado(const QString& pasta, const QString& assunto, const QStringList& para,
                             const QStringList& cc, const QString& corpo)
{
    // Taken once, so the file name and the moment passed to the message agree.
    const QDateTime agora = QDateTime::currentDateTime();
    const QString caminho = QDir(pasta).filePath(
        QStringLiteral("email%1.eml").arg(agora.toString(QStringLiteral("yyyyMMddhhmmsszzz"))));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, arquivo.errorString()).toStdString());
    // The same body goes in twice: stripped of tags as plain text, and as given.
    arquivo.write(korv::net::MontaEmlNaoEnviado(para, cc, assunto, RemoveTagsHtml(corpo), corpo, agora));
    return caminho;
}

bool EnviaEmailAlerta(const QString& titulo, const QString& mensagem, const QString& destinatario, bool comTela)
{
    if (destinatario.trimmed().isEmpty())
        return false;
    QStringList anexos;
    if (comTela) {
        const QString tela = CapturaTelaErro();
        anexos << tela.left(tela.size() - 3) + QStringLiteral(".zip");
    }
    // The title serves as subject and as first text of the body. True means the send was started
    // or queued, not delivered.
    return EnviaEmail(titulo, {destinatario}, {}, true, LinhasEmailAlerta(titulo, mensagem), anexos);
}

// --- Recipient lists ---------------------------------------------------------------------------

void BuscaListaEmail(const QString& chave, const QString& secao, bool comAlias, QString& lista,
                     const QString& separador)
{
    lista.clear();
    korv::db::Dataset query(FDMDataBase->ADODatabase, QString());
    query.setCommandTimeout(999999);
    if (chave == QLatin1String("VENDEDORXCLIENTE")) {
        // The address is selected twice so that fields 0 and 1 exist in both queries; with alias,
        // a seller's address stands on both sides of the "|".
        query.setSql(QStringLiteral("select distinct v.email, v.email from dbo.vendedor v "
                                    "join dbo.vendedor_cliente vc on v.codigo = vc.cod_vendedor "
                                    "where vc.cod_cnpj_cpf = :cnpj"));
        query.setParamValues({secao});
    } else {
        query.setSql(QStringLiteral("select emaillist, emailalias from dbo.lista_email(:frm, :ses)"));
        query.setParamValues({chave, secao});
    }
    query.open();
    if (query.eof())
        return;
    lista = comAlias ? query.field(1).asString() + QLatin1Char('|') + query.field(0).asString()
                     : query.field(0).asString();
    // Runs after the alias is joined, so commas in the alias change too: "Fiscal|a,b" with ";"
    // becomes "Fiscal|a;b".
    if (separador != QLatin1String(","))
        lista.replace(QLatin1Char(','), separador);
}

QHash<QPair<QString, QString>, QString> BuscaListasEmail(korv::db::Connection& conexao, const QStringList& chaves,
                                                         const QStringList& secoes)
{
    QHash<QPair<QString, QString>, QString> listas;
    if (chaves.isEmpty() || secoes.isEmpty())
        return listas;
    // Pairs every key with every section in a single round trip: 2 keys and 3 sections make 6
    // lookups. A pair for which lista_email returns no row is absent from the result.
    korv::db::Dataset query(&conexao, QStringLiteral("select f, s, l.emaillist from unnest(cast(:frm as varchar[])) f, "
                                                     "unnest(cast(:ses as varchar[])) s, dbo.lista_email(f, s) l"));
    query.setParamValues({korv::db::textArray(chaves), korv::db::textArray(secoes)});
    query.open();
    for (; !query.eof(); query.next())
        listas.insert({query.field(0).asString(), query.field(1).asString()}, query.field(2).asString());
    return listas;
}

QString RemoveTagsHtml(const QString& texto)
{
    // Also matches tags that span lines; a "<" with no later ">" stays. The entity is removed, not
    // turned into a space, so words separated by it alone end up joined.
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression espaco(QStringLiteral("&nbsp;"), QRegularExpression::CaseInsensitiveOption);
    QString resultado = texto;
    resultado.remove(tags);
    resultado.remove(espaco);
    return resultado;
}
