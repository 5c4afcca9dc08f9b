/*
 * Builds a fixed-width occurrence file out of database rows and writes it to disk in one go.
 * GeraOcorenScopus reads the occurrences of the period, fetches their descriptions and receivers
 * in one request each, and passes each occurrence with its complement to Registro342Scopus. The
 * Registro functions touch neither database nor disk: they join fields already brought to width by
 * texto and numero, so changing one width shifts everything to its right. An occurrence whose NF
 * number is refused goes to the log and the file goes on without it.
 */
#include "edi/UOcorenScopus.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <libpq-fe.h>
#include <stdexcept>

#include "edi/UCamposEDI.h"
#include "platform/db/Connection.h"
#include "platform/db/Value.h"
#include "platform/office/Codificacao.h"

namespace {

// A text field: cut to its width and blank-filled.
QString texto(const QString& valor, int largura)
{
    return AlinhaTexto(valor, largura, QStringLiteral(" "), true);
}

// Zeros fill the field and the value keeps to the right: 7 in a width of 2 gives 07.
QString numero(const QString& valor, int largura)
{
    return AlinhaTexto(valor, largura, QStringLiteral("0"), false);
}

// libpq returns an empty string for a NULL column, so a NULL read here is empty text and, through
// toInt, 0.
QString campo(pg_result* r, int linha, int coluna)
{
    return QString::fromUtf8(PQgetvalue(r, linha, coluna));
}

// For the columns where NULL must stay apart from empty text; Registro342Scopus tests the result
// with isNull.
QVariant campoOuNulo(pg_result* r, int linha, int coluna)
{
    return PQgetisnull(r, linha, coluna) ? QVariant() : QVariant(campo(r, linha, coluna));
}

// Only the first 19 characters count, as in 2024-03-05 14:30:00. An empty text, which is what
// campo gives for NULL, yields an invalid QDateTime.
QDateTime momento(const QString& texto)
{
    return QDateTime::fromString(texto.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Keeps what stands before the first dot: KORVOCO050324.TXT gives KORVOCO050324. A folder in front
// of the name would not be removed.
QString nomeSemPasta(const QString& nomeArquivo)
{
    return nomeArquivo.section(QLatin1Char('.'), 0, 0);
}

}  // namespace

// "123/1" and "123" both give 00000123, "ABC/1" and "/1" give 00000000, while "ABC" and
// "123456789/1" give none. The result is always eight characters or nothing, so record 342 can
// join it without aligning it again.
std::optional<QString> NumeroNFOcoren(const QString& numeroNF)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,8}$"));
    const QString nf = numeroNF.trimmed();
    const qsizetype barra = nf.indexOf(QLatin1Char('/'));
    const QString parte = barra < 0 ? nf : nf.left(barra).trimmed();
    if (digitos.match(parte).hasMatch())
        return numero(QString::number(parte.toLongLong()), 8);
    // Reached with a part that is not one to eight digits. A part made of digits alone is then too
    // long, and it is refused even before a "/", since cutting it would name another note.
    if (barra >= 0 && !parte.contains(QRegularExpression(QStringLiteral("^[0-9]+$"))))
        return QStringLiteral("00000000");
    return std::nullopt;
}

// A code that is not a number converts to 0 and so counts as an ordinary incident.
// GeraOcorenScopus and Registro342Scopus both decide by this function, so the complement looked up
// is of the kind the record expects.
bool EntregaScopus(const QString& codOen)
{
    const int codigo = codOen.trimmed().toInt();
    return codigo == 16 || codigo == 33;
}

// The name goes in without its extension: KORVOCO and the six digits of the date fill the 13
// characters exactly.
QString Registro000Ocoren(const QString& razao, const QString& destinatario, const QDateTime& agora,
                          const QString& nomeArquivo)
{
    return QStringLiteral("000") + texto(razao, 35) + texto(destinatario, 35) + agora.toString(QStringLiteral("ddMMyy")) +
           agora.toString(QStringLiteral("hhmm")) + QStringLiteral("OCO") + texto(nomeSemPasta(nomeArquivo), 13) +
           QString(25, QLatin1Char(' '));
}

// The one-character field takes the second-to-last character of the name without extension, the 2
// of KORVOCO050324, and stays blank for a name shorter than two. The widths 3 + 5 + 4 + 4 + 1 +
// 103 make 120.
QString Registro340Ocoren(const QDateTime& agora, const QString& nomeArquivo)
{
    const QString nome = nomeSemPasta(nomeArquivo);
    return QStringLiteral("340OCORR") + agora.toString(QStringLiteral("ddMM")) + agora.toString(QStringLiteral("hhmm")) +
           texto(nome.size() >= 2 ? nome.mid(nome.size() - 2, 1) : QString(), 1) + QString(103, QLatin1Char(' '));
}

// The widths 3 + 14 + 40 + 63 make 120, as in records 340 and 342.
QString Registro341Ocoren(const QString& cnpj, const QString& razao)
{
    return QStringLiteral("341") + texto(cnpj, 14) + texto(razao, 40) + QString(63, QLatin1Char(' '));
}

// A delivery takes its code from dpDhl, its moment from entrega and its text from the receiver;
// any other occurrence takes the code and notes of the incident and the moment of the occurrence
// itself. The complement must therefore come from the matching lookup: receiver data for a
// delivery, description data otherwise.
std::optional<QString> Registro342Scopus(const TOcorrenciaScopus& o, const TComplementoScopus& c)
{
    const std::optional<QString> nf = NumeroNFOcoren(o.numeroNF);
    if (!nf)
        return std::nullopt;
    const bool entrega = EntregaScopus(o.codOen);
    QString codigo, textoOcorrencia;
    QDateTime quando;
    if (entrega) {
        codigo = o.dpDhl.isNull() ? QString() : o.dpDhl.toString().trimmed();
        quando = o.entrega;
        QString rg, identificacao;
        // Without a receiver row both parts stay empty; with a row whose columns are NULL the
        // placeholders "R.G." and "000" are written instead.
        if (c.temRecebedor) {
            rg = QStringLiteral("R.G.: ") + (c.rg.isNull() || c.rg.toString().trimmed().isEmpty() ? QStringLiteral("R.G.")
                                                                                                  : c.rg.toString().trimmed());
            // Prefixing three zeros and keeping the last three characters pads and cuts at once: 7
            // becomes 0007 and then 007, while 1234 becomes 234.
            identificacao = c.identificacao.isNull() ? QStringLiteral("000")
                                                     : (QStringLiteral("000") + c.identificacao.toString().trimmed()).right(3);
        }
        textoOcorrencia = QStringLiteral("RECEBEDOR: ") + SemBrancosFinais(o.recebedor) + QLatin1Char(' ') + rg +
                          QLatin1Char(' ') + identificacao;
    } else {
        codigo = c.codigoOcorr;
        quando = o.momento;
        // NULL and blank notes are treated alike: both fall back to the text of the occurrence.
        const QString anotacoes = c.anotacoes.isNull() ? QString() : SemBrancosFinais(c.anotacoes.toString());
        textoOcorrencia = anotacoes.trimmed().isEmpty() ? SemBrancosFinais(o.texto) : anotacoes;
    }
    // In Qt formats MM is the month and mm the minute. The field widths 3 + 14 + 3 + 8 + 2 + 8 + 4
    // + 2 + 70 + 6 add up to 120.
    return QStringLiteral("342") + texto(o.cnpj, 14) + QStringLiteral("   ") + *nf + numero(codigo, 2) +
           quando.toString(QStringLiteral("ddMMyyyy")) + quando.toString(QStringLiteral("hhmm")) + QStringLiteral("00") +
           texto(textoOcorrencia, 70) + QString(6, QLatin1Char(' '));
}

// The cnpj and the user serve only to draw the batch number; the occurrences are selected by the
// period alone.
TResultadoScopus GeraOcorenScopus(korv::db::Connection& conexao, const QString& cnpj, const QString& usuario,
                                  const QString& inicio, const QString& fim, const QString& pasta, const QDateTime& agora)
{
    TResultadoScopus resultado;
    // Columns are read by position below, so the select list and the indexes must change together.
    // The casts to timestamp(0) drop fractions of a second, leaving the form momento parses.
    const auto linhas = conexao.run(
        QStringLiteral("select cnpj_cpf, numero_nf, cod_oen, dp_dhl, (data_oen + hora_oen)::timestamp(0), texto, numero_seq, "
                       "ext_data_entrega_realizada::timestamp(0), ext_recebedor, cod_grupoempresa, numero_nd "
                       "from dbo.stored_view_oen_scopus(:ini, :fim)"),
        {inicio, fim});
    QList<TOcorrenciaScopus> ocorrencias;
    for (int i = 0; i < PQntuples(linhas.get()); ++i) {
        TOcorrenciaScopus o;
        o.cnpj = campo(linhas.get(), i, 0);
        o.numeroNF = campo(linhas.get(), i, 1);
        o.codOen = campo(linhas.get(), i, 2);
        o.dpDhl = campoOuNulo(linhas.get(), i, 3);
        o.momento = momento(campo(linhas.get(), i, 4));
        o.texto = campo(linhas.get(), i, 5);
        o.numeroSeq = campo(linhas.get(), i, 6).toInt();
        o.entrega = momento(campo(linhas.get(), i, 7));
        o.recebedor = campo(linhas.get(), i, 8);
        o.grupo = campo(linhas.get(), i, 9).toInt();
        o.nd = campo(linhas.get(), i, 10).toInt();
        ocorrencias.append(o);
    }
    // Leaving here, before the batch number is drawn, means an empty period uses no number and
    // writes no file.
    if (ocorrencias.isEmpty())
        return resultado;

    // The incidents' descriptions and the notes' receivers, each in one request.
    QStringList sequencias, grupos, notas;
    // grupos and notas grow together: position i of both describes the same note, which is how the
    // two-array unnest below pairs them. A list left empty becomes "{}", and its request returns
    // no rows.
    for (const TOcorrenciaScopus& o : ocorrencias) {
        if (!EntregaScopus(o.codOen))
            sequencias << QString::number(o.numeroSeq);
        else {
            grupos << QString::number(o.grupo);
            notas << QString::number(o.nd);
        }
    }
    QHash<int, TComplementoScopus> descricoes;
    // The left join keeps incidents whose code is not in the register; their code arrives as NULL
    // and is stored as empty text.
    const auto d = conexao.run(
        QStringLiteral("select s.n, c.codigo, d.anotacoes from unnest(cast(:s as integer[])) s (n) "
                       "cross join lateral dbo.stproc_descricao_ocorrencia_dhl(s.n) d "
                       "left join dbo.codocorrencia c on c.codigo = d.codigo_ocorr"),
        {QStringLiteral("{") + sequencias.join(QLatin1Char(',')) + QLatin1Char('}')});
    for (int i = 0; i < PQntuples(d.get()); ++i)
        descricoes.insert(campo(d.get(), i, 0).toInt(), {campo(d.get(), i, 1), campoOuNulo(d.get(), i, 2), false, {}, {}});
    QHash<QPair<int, int>, TComplementoScopus> recebedores;
    // Two deliveries of one note repeat its pair in the arrays, and the repeated rows merely fill
    // the same key of the hash again.
    const auto r = conexao.run(
        QStringLiteral("select r.cod_grupoempresa, r.numero_nd, r.rg, r.identificacao from dbo.recebedor r "
                       "join unnest(cast(:g as integer[]), cast(:n as integer[])) k (g, n) "
                       "on r.cod_grupoempresa = k.g and r.numero_nd = k.n"),
        {QStringLiteral("{") + grupos.join(QLatin1Char(',')) + QLatin1Char('}'),
         QStringLiteral("{") + notas.join(QLatin1Char(',')) + QLatin1Char('}')});
    for (int i = 0; i < PQntuples(r.get()); ++i)
        recebedores.insert({campo(r.get(), i, 0).toInt(), campo(r.get(), i, 1).toInt()},
                           {{}, {}, true, campoOuNulo(r.get(), i, 2), campoOuNulo(r.get(), i, 3)});

    // The number returned is not used here; the call is made for its effect in the database. It
    // comes before the file is written, so an error of the database leaves an earlier file of that
    // name untouched.
    conexao.queryValue(QStringLiteral("select seq from dbo.stored_oen_seq(:cnpj, :usuario, :data, :hora, null)"),
                       {cnpj.left(14), usuario.left(10), agora.toString(QStringLiteral("ddMMyyyy")),
                        agora.toString(QStringLiteral("hhmm"))});
    const QString razao = korv::db::valueToString(conexao.queryValue(QStringLiteral("select dbo.edi_parametro_valor('EDI_RAZAO_SOCIAL')")));
    const QString cnpjTransportadora = korv::db::valueToString(conexao.queryValue(QStringLiteral("select dbo.edi_parametro_valor('EDI_CNPJ')")));
    const QString nome = QStringLiteral("KORVOCO") + agora.toString(QStringLiteral("ddMMyy")) + QStringLiteral(".TXT");
    QStringList registros{Registro000Ocoren(razao, QStringLiteral("SCOPUS"), agora, nome), Registro340Ocoren(agora, nome),
                          Registro341Ocoren(cnpjTransportadora, razao)};
    // value() gives a default complement for a key not found, that is, no code, null notes and no
    // receiver. If every occurrence is skipped, the file is still written with its three header
    // records and ocorrencias stays 0.
    for (const TOcorrenciaScopus& o : ocorrencias) {
        const TComplementoScopus complemento = EntregaScopus(o.codOen) ? recebedores.value({o.grupo, o.nd})
                                                                       : descricoes.value(o.numeroSeq);
        const std::optional<QString> linha = Registro342Scopus(o, complemento);
        if (!linha) {
            resultado.log << QStringLiteral("A nd %1 contém a nf : %2 que não é um número válido. Corrigir o número da nf.")
                                 .arg(o.nd)
                                 .arg(o.numeroNF);
            continue;
        }
        registros << *linha;
        ++resultado.ocorrencias;
    }
    QDir().mkpath(pasta);
    resultado.caminho = QDir(pasta).filePath(nome);
    // QSaveFile writes to a temporary file and puts it under the final name only at commit, so a
    // failure on the way leaves the earlier file whole.
    QSaveFile arquivo(resultado.caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                                     .arg(resultado.caminho, arquivo.errorString())
                                     .toStdString());
    for (const QString& registro : registros)
        arquivo.write(korv::office::ParaWindows1252(registro) + "\r\n");
    // Results of the single writes are not tested above because a failed write makes commit return
    // false.
    if (!arquivo.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(resultado.caminho, arquivo.errorString())
                                     .toStdString());
    return resultado;
}

QString AvisoConfidencialidade()
{
    return QStringLiteral(
               "Esta mensagem pode conter  informacão confidencial e/ou privilegiada. Caso não seja o verdadeiro "
               "destinatário da mesma,você não pode usar, copiar ou divulgar as informacões nela contidas ou tomar qualquer "
               "acão baseada nessas informacões.  Se você recebeu esta mensagem por engano, por favor avise imediatamente o "
               "remetente,  respondendo o e-mail e em seguida apague-o.  Agradecemos sua cooperacão.") +
           QStringLiteral("\n This message may contain confidential and/or privileged information. If you are not the "
                          "addressee or authorized person to receive this message , you must not use, copy, disclose or take "
                          "any action based on this message or any information herein.  If you have received this message in "
                          "error, please advise the sender immediately by replying the e-mail and deleting this message.  "
                          "Thank you for your cooperation.") +
           QStringLiteral("\n \nKorvelta Cargas");
}
