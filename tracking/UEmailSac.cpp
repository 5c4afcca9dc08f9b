/*
 * Turns SAC occurrences into mail and files the replies back under them. The link between both
 * directions is the subject: outgoing mail carries a mark with group and number, and incoming mail
 * is matched by reading that mark again. Receiving drains a POP3 mailbox message by message,
 * parses each marked one, packs body and attachments into archives and writes one row per
 * occurrence named in the subject. Sent and received mail go through the same insert statement.
 * Failures travel as exceptions, and the writes sit in transactions that are committed as the last
 * step.
 */
#include "tracking/UEmailSac.h"

#include <QRegularExpression>
#include <libpq-fe.h>
#include <stdexcept>

#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/net/Mime.h"
#include "platform/net/Pop3.h"
#include "platform/office/Zip.h"

namespace {

// libpq gives an empty string for a null column, so null and empty look alike here. Where the
// difference matters, use campoOuNulo.
QString campo(pg_result* r, int linha, int coluna)
{
    return QString::fromUtf8(PQgetvalue(r, linha, coluna));
}

QVariant campoOuNulo(pg_result* r, int linha, int coluna)
{
    return PQgetisnull(r, linha, coluna) ? QVariant() : QVariant(campo(r, linha, coluna));
}

// Seventeen digits down to the millisecond, with the hour in 24-hour form because the format has
// no AM/PM mark.
QString carimbo(const QDateTime& agora)
{
    return agora.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}

// The archive of one text as the body file of the mail.
QByteArray arquivoDoCorpo(const QString& nome, const QString& texto)
{
    QString erro;
    const QByteArray bytes = korv::office::CompactaMemoria({{nome, texto.toUtf8()}}, &erro);
    // An empty archive is taken as failure, so callers get bytes or an exception and can use "not
    // empty" as "already built".
    if (bytes.isEmpty())
        throw std::runtime_error(erro.toStdString());
    return bytes;
}

// X-Priority wins over Importance and only its first character counts, so "1 (Highest)" gives 1.
// Without a leading digit from 1 to 5, Importance decides: high is 2, low is 4, and anything else,
// or no header, is 3.
int prioridadeDe(const korv::net::MensagemLida& mensagem)
{
    const QString x = mensagem.cabecalho(QStringLiteral("X-Priority")).trimmed();
    if (!x.isEmpty() && x.at(0) >= QLatin1Char('1') && x.at(0) <= QLatin1Char('5'))
        return x.at(0).digitValue();
    const QString importancia = mensagem.cabecalho(QStringLiteral("Importance")).trimmed().toLower();
    if (importancia == QLatin1String("high"))
        return 2;
    if (importancia == QLatin1String("low"))
        return 4;
    return 3;
}

}  // namespace

// Both limits belong to the earlier greeting: 12:00:00 is still "Bom Dia", 12:00:01 is "Boa
// Tarde", and 18:00:01 is "Boa Noite".
QString SaudacaoSac(const QTime& hora)
{
    if (hora <= QTime(12, 0))
        return QStringLiteral("Bom Dia");
    if (hora <= QTime(18, 0))
        return QStringLiteral("Boa Tarde");
    return QStringLiteral("Boa Noite");
}

// Walks through all runs of digits and keeps the last: "A 12 B 34" gives "34". Without digits the
// result is empty, which later fails to convert to a number.
QString UltimoNumero(const QString& texto)
{
    static const QRegularExpression digitos(QStringLiteral("[0-9]+"));
    QString ultimo;
    for (auto it = digitos.globalMatch(texto); it.hasNext();)
        ultimo = it.next().captured();
    return ultimo;
}

// For sigla ABC, number 123 and suffix X the subject is "SAC-ABC-123 - X". RegistrosDoAssunto
// looks for the same "SAC-" and the sigla right behind it, so a change here must be made there
// too.
QString AssuntoSac(const QString& sigla, int numero, const QString& sufixo)
{
    return QStringLiteral("SAC-") + sigla + QLatin1Char('-') + QString::number(numero) + QStringLiteral(" - ") + sufixo;
}

QList<RegistroDoAssunto> RegistrosDoAssunto(const QString& assunto)
{
    const QString marca = QStringLiteral("SAC-");
    QList<RegistroDoAssunto> registros;
    // The search resumes behind each mark found, so a subject can name more than one occurrence.
    for (qsizetype p = assunto.indexOf(marca); p >= 0; p = assunto.indexOf(marca, p + marca.size())) {
        const QString resto = assunto.mid(p + marca.size()).trimmed();
        bool ok = false;
        const int numero = UltimoNumero(resto).toInt(&ok);
        // The sigla is taken as the three characters after the mark. A number that is missing or
        // too large for an int becomes 0, which Arquiva refuses.
        registros.append({resto.left(3), ok ? numero : 0});
    }
    return registros;
}

// Gives attachments short names that are unique within one archive, in the order received, so
// result i belongs to attachment i. Names under 13 characters stay as they are; longer ones keep
// six characters, "~1" and whatever follows the first dot: "relatorio-maio.pdf" becomes
// "relato~1.pdf".
QStringList NomesAnexosSac(const QStringList& nomes)
{
    QStringList usados;
    for (const QString& original : nomes) {
        const qsizetype primeiroPonto = original.indexOf(QLatin1Char('.'));
        const QString curto = original.size() < 13 ? original
                              : primeiroPonto < 0 ? original.left(6) + QStringLiteral("~1")
                                                  : original.left(6) + QStringLiteral("~1.") + original.mid(primeiroPonto + 1);
        QString nome = curto;
        // On a clash the counter replaces a "~1" at the end of the base, or is appended when there
        // is none: a second "relato~1.pdf" becomes "relato~2.pdf", and a second "foto.jpg" becomes
        // "foto~2.jpg". Case is ignored, so names differing only in case also count as a clash.
        for (int n = 2; usados.contains(nome, Qt::CaseInsensitive); ++n) {
            const qsizetype ponto = curto.lastIndexOf(QLatin1Char('.'));
            QString base = ponto < 0 ? curto : curto.left(ponto);
            if (base.endsWith(QLatin1String("~1")))
                base.chop(2);
            nome = base + QLatin1Char('~') + QString::number(n) + (ponto < 0 ? QString() : curto.mid(ponto));
        }
        usados.append(nome);
    }
    return usados;
}

// The empty entries are blank lines: three after the greeting leave room for the answer, two
// separate the header block from the quoted text.
QString CorpoRespostaSac(const EmailSacLinha& original, const QString& textoMostrado, const QTime& hora)
{
    QStringList linhas{SaudacaoSac(hora), {}, {}, {}, QStringLiteral("----- Mensagem Original ----- "),
                       QStringLiteral("De: ") + original.de, QStringLiteral("Para: ") + original.para,
                       QStringLiteral("Data: ") + original.data.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                       QStringLiteral("Assunto:") + original.assunto, {}, {}};
    // Splitting at the line feed leaves the carriage return of CRLF text at the end of each line;
    // it is removed so the quote has plain line ends.
    for (const QString& linha : textoMostrado.split(QLatin1Char('\n')))
        linhas.append(QStringLiteral("> ") + QString(linha).remove(QLatin1Char('\r')));
    return linhas.join(QLatin1Char('\n'));
}

EmailSacRecebido MontaEmailSacRecebido(const korv::net::MensagemLida& mensagem, const QDateTime& agora)
{
    EmailSacRecebido r;
    // The From header is preferred as written; the parsed sender stands in when that header is
    // empty.
    r.de = mensagem.cabecalho(QStringLiteral("From")).trimmed();
    if (r.de.isEmpty())
        r.de = mensagem.de;
    r.para = mensagem.para.join(QStringLiteral(", "));
    r.cc = mensagem.cc.join(QStringLiteral(", "));
    r.assunto = mensagem.assunto;
    r.empresa = mensagem.cabecalho(QStringLiteral("Organization")).trimmed();
    r.data = mensagem.data;
    r.prioridade = prioridadeDe(mensagem);
    // One stamp serves both names, so the attachment archive and the body file of the same mail
    // can be recognised as a pair.
    const QString stamp = carimbo(agora);
    r.nomeArquivo = QStringLiteral("Attachment") + stamp + QStringLiteral(".zip");
    const QString arquivoCorpo = QStringLiteral("tmp") + stamp + QStringLiteral(".htm");

    QStringList nomesAnexos;
    QList<QByteArray> anexos;
    // A message with a single part, no group and no file name is its own body whatever its type,
    // so a mail sent only as HTML still gets a text.
    const bool partesUnica = mensagem.partes.size() == 1 && mensagem.partes.first().tipoDoGrupo.isEmpty() &&
                             mensagem.partes.first().nomeArquivo.isEmpty();
    for (const korv::net::ParteLida& parte : mensagem.partes) {
        // A part with a file name is an attachment even when its type is text/plain. Unnamed parts
        // of other types, such as the HTML alternative of a plain text, are skipped.
        if (!parte.nomeArquivo.isEmpty()) {
            nomesAnexos.append(parte.nomeArquivo);
            anexos.append(parte.conteudo);
        } else if (partesUnica || parte.tipo.startsWith(QLatin1String("text/plain"), Qt::CaseInsensitive)) {
            const QString texto = QString::fromUtf8(parte.conteudo).trimmed();
            r.texto = texto;
            // The body archive is built once, from the first text part; it is never empty after
            // that, because arquivoDoCorpo throws instead.
            if (r.corpo.isEmpty())
                r.corpo = arquivoDoCorpo(arquivoCorpo, texto);
        }
    }
    if (!anexos.isEmpty()) {
        const QStringList nomes = NomesAnexosSac(nomesAnexos);
        QList<QPair<QString, QByteArray>> entradas;
        // Names and contents were appended together and NomesAnexosSac keeps the order, so the
        // same index pairs them.
        for (qsizetype i = 0; i < anexos.size(); ++i)
            entradas.append({nomes.at(i), anexos.at(i)});
        QString erro;
        r.anexos = korv::office::CompactaMemoria(entradas, &erro);
        if (r.anexos.isEmpty())
            throw std::runtime_error(erro.toStdString());
    }
    return r;
}

TEmailSac::TEmailSac(korv::db::Connection& conexao) : m_conexao(conexao) {}

TEmailSac::Destinatarios TEmailSac::DestinatariosNotificacao(const QString& cnpjPagador, const QString& cnpjDest,
                                                             const QString& cnpjRemDest)
{
    Destinatarios d;
    const auto r = m_conexao.run(QStringLiteral("select para, vendedor from dbo.emailsac_destinatarios(:p, :d, :r)"),
                                 {cnpjPagador.trimmed(), cnpjDest.trimmed(), cnpjRemDest.trimmed()});
    d.para = campo(r.get(), 0, 0);
    d.vendedor = campo(r.get(), 0, 1);
    try {
        // Cleans one address list in the database. A blank list is returned without a query, and a
        // cleaned result that comes back empty falls back to the original list, so cleaning cannot
        // lose the recipients.
        const auto formaliza = [&](const QString& lista) {
            if (lista.trimmed().isEmpty())
                return lista;
            const QString limpa = korv::db::valueToString(m_conexao.queryValue(
                QStringLiteral("select email from dbo.stored_formaliza_email_v2(:e, 0, :c)"), {lista, cnpjPagador}));
            return limpa.isEmpty() ? lista : limpa;
        };
        d.para = formaliza(d.para);
        d.vendedor = formaliza(d.vendedor);
    } catch (const std::exception&) {
        // A failed cleaning does not stop the notification: a list is replaced only after its own
        // cleaning returned, so the raw one remains, and limpos tells the caller about it.
        d.limpos = false;
    }
    return d;
}

QString TEmailSac::EnderecoCaixaSac()
{
    return korv::db::valueToString(
        m_conexao.queryValue(QStringLiteral("select email_sac from dbo.configuracao where cod_grupoempresa = 1")));
}

QString TEmailSac::EnderecoAlertaSac()
{
    return korv::db::valueToString(
        m_conexao.queryValue(QStringLiteral("select email_alerta_sac from dbo.configuracao where cod_grupoempresa = 1")));
}

korv::net::ConfigPop3 TEmailSac::ConfigCaixaSac()
{
    korv::net::ConfigPop3 config;
    const auto r = m_conexao.run(
        QStringLiteral("select coalesce(pophost, ''), coalesce(popuser, '') from dbo.configuracao where cod_grupoempresa = 1"));
    if (PQntuples(r.get()) > 0) {
        QString servidor = campo(r.get(), 0, 0).trimmed();
        const qsizetype doisPontos = servidor.lastIndexOf(QLatin1Char(':'));
        // The port is whatever follows the last colon: "mail:1100" gives port 1100 and server
        // "mail". Without a colon the default port of ConfigPop3 stands.
        if (doisPontos > 0) {
            config.porta = servidor.mid(doisPontos + 1).toInt();
            servidor.truncate(doisPontos);
        }
        // The port has to be gone before the comparison below, since "localhost:110" would not
        // match "localhost" and would then demand TLS.
        config.servidor = servidor;
        // Only a mailbox on this machine is spoken to without TLS.
        config.exigeTls = !(servidor == QLatin1String("127.0.0.1") || servidor == QLatin1String("localhost") ||
                            servidor == QLatin1String("::1"));
        config.usuario = campo(r.get(), 0, 1).trimmed();
    }
    // The password does not come from the configuration row, so it is read even when that row is
    // missing.
    config.senha = LeSenhaProtegida(QStringLiteral("SAC"), QStringLiteral("SENHA"), "KORVELTA_POP_SAC_SENHA");
    return config;
}

// Columns are read by position, so the indexes below must follow the order of the select list.
QList<EmailSacLinha> TEmailSac::Lista(int grupo, int numero)
{
    const auto r = m_conexao.run(
        QStringLiteral("select cod_grupoempresa, numero_seq, seq, email_from, email_to, email_cc, email_subject, "
                       "email_dt_recebimento, email_empresa, usuario, email_filename, email_body_txt, email_body, "
                       "email_atachado from dbo.getroemailsac(:g, :n)"),
        {grupo, numero});
    QList<EmailSacLinha> linhas;
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        EmailSacLinha l;
        l.grupo = campo(r.get(), i, 0).toInt();
        l.numero = campo(r.get(), i, 1).toInt();
        l.seq = campo(r.get(), i, 2).toInt();
        l.de = campo(r.get(), i, 3);
        l.para = campo(r.get(), i, 4);
        l.cc = campo(r.get(), i, 5);
        l.assunto = campo(r.get(), i, 6);
        // The first 19 characters are date and time to the second; fractions or an offset behind
        // them would make the parse fail.
        l.data = QDateTime::fromString(campo(r.get(), i, 7).left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        l.empresa = campo(r.get(), i, 8);
        l.usuario = campo(r.get(), i, 9);
        l.nomeArquivo = campo(r.get(), i, 10);
        // Null is kept apart from empty text here, so a caller can tell a row without stored text
        // from one whose text is blank.
        l.texto = campoOuNulo(r.get(), i, 11);
        // The server sends bytea as text in hex form: "\x504b" loses its two leading characters
        // and decodes to the bytes 50 4b. Null gives an empty array.
        const auto binario = [&](int coluna) {
            return PQgetisnull(r.get(), i, coluna)
                       ? QByteArray()
                       : QByteArray::fromHex(QByteArray(PQgetvalue(r.get(), i, coluna)).mid(2));
        };
        l.corpo = binario(12);
        l.anexos = binario(13);
        linhas.append(l);
    }
    return linhas;
}

// Builds the body line by line, and the subject from the same data so both name the same route.
// Documents of type "E" take names and route from the database and get extra detail lines; the
// others rely on the fields of the item.
TextoNotificacao TEmailSac::MontaNotificacao(const NotificacaoSac& n)
{
    const auto item = [&n](const char* chave) { return n.item.value(QLatin1String(chave)).toVariant().toString().trimmed(); };
    const QString tipo = item("tipo_doc");
    // Starts with its own separator because it is appended to the payer's name: "Loja" becomes
    // "Loja - Santos - SP / Recife - PE".
    const QString trechoItem = QStringLiteral(" - ") + item("cidade") + QStringLiteral(" - ") + item("ufrem") +
                               QStringLiteral(" / ") + item("dest_cidade") + QStringLiteral(" - ") + item("ufdest");
    QStringList l{SaudacaoSac(n.hora), {}, {}, QStringLiteral("Informativo de Ocorrência.")};
    QString sufixo = n.pagadorNome + trechoItem;
    const auto linhasDoItem = [&] {
        return QStringList{QStringLiteral("Remetente: ") + LimpaTexto(item("rem_dest")),
                           QStringLiteral("Destinatário: ") + LimpaTexto(item("destinatario")),
                           QStringLiteral("Trecho: ") + item("cidade") + QStringLiteral(" - ") + item("ufrem") +
                               QStringLiteral(" / ") + LimpaTexto(item("dest_cidade")) + QStringLiteral(" - ") +
                               item("ufdest")};
    };
    if (tipo != QLatin1String("E")) {
        l << linhasDoItem();
    } else {
        const auto partes = m_conexao.run(
            QStringLiteral("select rem_nome, dest_nome, trecho_mail from "
                           "dbo.stored_fk_ocorrencia_cliente_remetente_destinatario(:doc, :grupo, :tipo)"),
            {item("num_doc"), item("cod_grupoempresa_doc").toInt(), tipo});
        if (PQntuples(partes.get()) > 0) {
            l << QStringLiteral("Remetente: ") + campo(partes.get(), 0, 0)
              << QStringLiteral("Destinatário: ") + campo(partes.get(), 0, 1) << campo(partes.get(), 0, 2);
            // The route comes with its label, which belongs in the body but not in the subject, so
            // its length is cut off: "Trecho: Santos - SP" leaves "Santos - SP".
            sufixo = n.pagadorNome + QStringLiteral(" - ") + campo(partes.get(), 0, 2).mid(QStringLiteral("Trecho: ").size());
        } else {
            // With no row the item's fields are used after all, and the route moves to the front,
            // ahead of sender and recipient.
            const QStringList linhas = linhasDoItem();
            l << linhas.at(2) << linhas.at(0) << linhas.at(1);
        }
    }
    l << QStringLiteral("Data do Envio: ") + LimpaTexto(item("dt_emissao"));
    l << QStringLiteral("Nota Fiscal: ") + n.notasFiscais;
    const QString diversos = korv::db::valueToString(m_conexao.queryValue(
        QStringLiteral("select dbo.getdoctodiversos(g.sigla, :doc, :tipo, 0) from dbo.grupoempresa g where g.codigo = :g"),
        {item("num_doc").toInt(), tipo, item("cod_grupoempresa_doc").toInt()}));
    if (!diversos.trimmed().isEmpty())
        l << QStringLiteral("Doctos Diversos: ") + diversos;
    // The select exists form returns one row in either case, so the value is a plain true or
    // false.
    const bool emergencia =
        m_conexao
            .queryValue(QStringLiteral("select exists (select 1 from dbo.romaneioitem i where i.cod_grp_emp_origem = :g "
                                       "and i.numero_seq = :n and i.emergencia = 'S')"),
                        {n.grupoRegistro, n.numeroRegistro})
            .toBool();
    l << n.tipoTexto + QStringLiteral(": ") + n.grupoTexto + QStringLiteral(" - ") + n.numeroDoc +
             (emergencia ? QStringLiteral(" (EMERGÊNCIA)") : QString());
    // Two decimals with a dot and no thousands separator, whatever the locale: 1234.5 is written
    // as 1234.50.
    l << QStringLiteral("Valor da Mercadoria: R$ ") + QString::number(n.valorNotas, 'f', 2);
    if (tipo == QLatin1String("E")) {
        const auto d = m_conexao.run(QStringLiteral("select volumes, local_coleta, servico, limite from "
                                                    "dbo.emailsac_detalhes_nd(:g, :nd)"),
                                     {item("cod_grupoempresa_doc").toInt(), item("num_doc").toInt()});
        if (PQntuples(d.get()) > 0) {
            // Each detail is optional; a null column drops its line instead of leaving a label
            // without a value.
            if (!PQgetisnull(d.get(), 0, 0))
                l << QStringLiteral("Volumes: ") + campo(d.get(), 0, 0);
            if (!PQgetisnull(d.get(), 0, 1))
                l << QStringLiteral("Local de Coleta: ") + campo(d.get(), 0, 1);
            if (!PQgetisnull(d.get(), 0, 2))
                l << QStringLiteral("Serviço: ") + campo(d.get(), 0, 2);
            if (!PQgetisnull(d.get(), 0, 3))
                l << QStringLiteral("Limite para Entrega: ") +
                         QDateTime::fromString(campo(d.get(), 0, 3).left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                             .toString(QStringLiteral("dd/MM/yyyy hh:mm"));
        }
    }
    l << QStringLiteral("Ocorrência: ") + LimpaTexto(n.ocorrencia) << QStringLiteral("Solução: ") + n.solucao + QLatin1Char('.')
      << QString() << QString();
    const auto obs = m_conexao.run(
        QStringLiteral("select to_char(dt_hora, 'DD/MM/YY HH24:MI'), texto from dbo.gethistoricoocorrenciaemailnotificacao(:g, :r)"),
        {n.grupoRegistro, n.numeroRegistro});
    for (int i = 0; i < PQntuples(obs.get()); ++i)
        l << campo(obs.get(), i, 0) << campo(obs.get(), i, 1);
    l << QString() << QString() << n.assinatura;
    return {l.join(QLatin1Char('\n')), AssuntoSac(n.siglaRegistro, n.numeroRegistro, sufixo)};
}

namespace {

// Shared by GravaEnviado and Arquiva, which pass their values as a list in the order of these
// fourteen placeholders. Adding or moving one means changing both lists.
const char* const kSqlGrava =
    "select ret_seq from dbo.stored_iae_emailsac(:g, :n, :de, :para, :cc, :assunto, :data, :prioridade, :empresa, "
    ":corpo, :anexos, :arquivo, :texto, :usuario)";

// Missing bytes are written as null rather than as an empty value; the null still carries the
// QByteArray type.
QVariant binarioOuNulo(const QByteArray& bytes)
{
    return bytes.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes);
}

}  // namespace

int TEmailSac::GravaEnviado(const Envio& envio)
{
    // The row is inserted before the mail goes out and committed after it. A send that throws
    // never reaches the commit, so no mail is recorded as sent when sending failed.
    korv::db::Transaction transacao(m_conexao);
    const int seq =
        m_conexao
            .queryValue(QString::fromLatin1(kSqlGrava),
                        {envio.grupo, envio.numero, envio.de, envio.para, envio.cc, envio.assunto, envio.momento, 0,
                         envio.empresa, arquivoDoCorpo(QStringLiteral("tmp.htm"), envio.corpo),
                         QVariant(QMetaType::fromType<QByteArray>()), QString(), envio.corpo.trimmed(), envio.usuario})
            .toInt();
    // Accepts comma and semicolon alike and ignores blank pieces: "a; b,, c" gives a, b and c.
    const auto separa = [](const QString& texto) {
        QStringList lista;
        for (const QString& parte : texto.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
            if (!parte.trimmed().isEmpty())
                lista.append(parte.trimmed());
        return lista;
    };
    EnviaEmailListas(separa(envio.para), separa(envio.cc), separa(envio.cco), envio.anexos, envio.corpo, envio.assunto);
    transacao.commit();
    return seq;
}

void TEmailSac::Exclui(const EmailSacLinha& linha, const QString& usuario, const QDateTime& agora)
{
    korv::db::Transaction transacao(m_conexao);
    const QString caixa = EnderecoCaixaSac().trimmed();
    // The notice must be accepted before the row is deleted. An empty mailbox address or a failed
    // send throws, and the delete is never reached, so no mail disappears without the SAC being
    // told.
    if (caixa.isEmpty() ||
        !EnviaEmailSimples(QStringLiteral("Exclusão de E-mail: ") + linha.assunto, caixa, QString(), false,
                           QStringLiteral("Usuário Responsável: ") + usuario + QStringLiteral(" Data/Hora: ") +
                               agora.toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                           QString()))
        throw std::runtime_error(
            QStringLiteral("Não foi possível enviar o aviso de exclusão: a caixa do SAC não está configurada.").toStdString());
    m_conexao.execute(QStringLiteral("delete from dbo.emailsac where cod_grupoempresa = :g and numero_seq = :n and seq = :s"),
                      {linha.grupo, linha.numero, linha.seq});
    transacao.commit();
}

// Remembers the last sigla and its code, since neighbouring messages often belong to the same
// group. The isEmpty test forces a query for an empty sigla, which would otherwise equal the
// initial state and return a code never looked up. Arquiva reads 0 as no such group.
int TEmailSac::CodigoGrupoSigla(const QString& sigla)
{
    if (sigla.compare(m_ultimaSigla, Qt::CaseInsensitive) != 0 || m_ultimaSigla.isEmpty()) {
        m_ultimaSigla = sigla;
        m_ultimoGrupo = m_conexao
                            .queryValue(QStringLiteral("select codigo from dbo.grupoempresa where upper(sigla) = upper(:s)"),
                                        {sigla})
                            .toInt();
    }
    return m_ultimoGrupo;
}

// Returns how many occurrences the message was filed under. 0 means that its first mark names no
// known group, which Recebe counts as discarded; a message that should be filed but cannot be
// throws instead.
int TEmailSac::Arquiva(const QByteArray& bytes, const QDateTime& agora)
{
    const korv::net::MensagemLida mensagem = korv::net::LeMensagemMime(bytes);
    if (!mensagem.valida)
        throw std::runtime_error("A mensagem não pôde ser lida.");
    QList<std::pair<int, int>> destinos;
    for (const RegistroDoAssunto& registro : RegistrosDoAssunto(mensagem.assunto)) {
        const int grupo = CodigoGrupoSigla(registro.sigla);
        // An unknown sigla ends the scan, but the occurrences collected before it are still used.
        if (grupo == 0)
            break;
        // A known group without a usable number is an error rather than a discard, so Recebe keeps
        // the message in the mailbox. The check comes before any write.
        if (registro.numero <= 0)
            throw std::runtime_error(
                QStringLiteral("O assunto \"%1\" não informa o número da ocorrência.").arg(mensagem.assunto).toStdString());
        destinos.append({grupo, registro.numero});
    }
    if (destinos.isEmpty())
        return 0;
    const EmailSacRecebido e = MontaEmailSacRecebido(mensagem, agora);
    // One transaction covers all occurrences of the message. Were they committed one by one, a
    // failure in the second would leave the first filed, and the next drain would file it again.
    korv::db::Transaction transacao(m_conexao);
    for (const auto& [grupo, numero] : destinos)
        m_conexao.queryValue(QString::fromLatin1(kSqlGrava),
                             {grupo, numero, e.de, e.para, e.cc, e.assunto,
                              e.data.isValid() ? QVariant(e.data) : QVariant(QMetaType::fromType<QDateTime>()),
                              e.prioridade, e.empresa, binarioOuNulo(e.corpo), binarioOuNulo(e.anexos), e.nomeArquivo,
                              e.texto.isNull() ? QVariant(QMetaType::fromType<QString>()) : e.texto, QString()});
    transacao.commit();
    return int(destinos.size());
}

// Failures of the mailbox itself throw and end the whole drain, while a message that cannot be
// filed is added to falhas and the loop goes on.
TEmailSac::Recebimento TEmailSac::Recebe(korv::net::CaixaPop3& caixa, const std::function<void(int, int)>& andamento,
                                         const std::atomic_bool* cancelar)
{
    Recebimento r;
    if (!caixa.Conta(r.mensagens))
        throw std::runtime_error(caixa.Erro().toStdString());
    const auto falhaDaCaixa = [&caixa] { throw std::runtime_error(caixa.Erro().toStdString()); };
    // POP3 numbers messages from 1 and does not renumber them after a deletion within the session,
    // so n stays right while messages are being removed.
    for (int n = 1; n <= r.mensagens; ++n) {
        // Checked between messages, so the one in progress is finished first; the counts so far
        // are returned.
        if (cancelar && *cancelar)
            break;
        if (andamento)
            andamento(n, r.mensagens);
        QByteArray cabecalhos;
        if (!caixa.Cabecalhos(n, cabecalhos))
            falhaDaCaixa();
        const QString assunto = korv::net::LeMensagemMime(cabecalhos).assunto;
        // The headers are enough to decide: a subject without the mark is deleted from the mailbox
        // without downloading its body.
        if (!assunto.contains(QStringLiteral("SAC-"))) {
            if (!caixa.Apaga(n))
                falhaDaCaixa();
            ++r.descartadas;
            continue;
        }
        QByteArray mensagem;
        if (!caixa.Mensagem(n, mensagem))
            falhaDaCaixa();
        try {
            if (Arquiva(mensagem, QDateTime::currentDateTime()) > 0)
                ++r.arquivadas;
            else
                ++r.descartadas;
        } catch (const std::exception& erro) {
            // Database errors carry a message meant for the user. The other texts were built with
            // toStdString, which is UTF-8, so they are decoded the same way.
            const auto* db = dynamic_cast<const korv::db::DbError*>(&erro);
            r.falhas.append({assunto, db ? db->userMessage() : QString::fromUtf8(erro.what()), mensagem});
            continue;  // kept in the mailbox for the next drain
        }
        // Reached only after Arquiva returned, whether the message was filed or discarded, so a
        // message leaves the server after its rows are committed and not before.
        if (!caixa.Apaga(n))
            falhaDaCaixa();
    }
    return r;
}
