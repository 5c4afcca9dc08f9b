/*
 * Builds the five fixed-width text files of a Suframa manifest and carries out the sending around
 * them. The small sf functions turn database texts into padded fields, and RegistrosSuframa joins
 * those fields into records without touching the database or the disk. TManifestoSuframa::Envia
 * drives the rest: inside one transaction it records the houses, reads their NF rows back, builds
 * the records and puts the files in place, and it mails the number only after the commit. Failures
 * of the database or the files leave Envia as exceptions, while a failed mail ends in a warning.
 * Messages and progress go out through the hooks of TTelaSuframa, each of which may be left unset.
 */
#include "edi/UManifestoSuframa.h"

#include <QDir>
#include <QSaveFile>
#include <libpq-fe.h>
#include <memory>
#include <set>
#include <stdexcept>

#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "platform/db/Connection.h"
#include "platform/db/Value.h"
#include "platform/office/Codificacao.h"

namespace {

// Closes every record of all five files, so it also marks where the last fixed field ends.
const QString kOwner = QStringLiteral("OWNER");
// The recipient list of the confirmation mail (dbo.configemail).
const QString kFormularioEmail = QStringLiteral("FTxtSuframa");
// Goes to dbo.lista_email together with kFormularioEmail; the pair selects the recipients.
const QString kSecaoEmail = QStringLiteral("ImprimirClick");

// A null field comes back from libpq as an empty text, so callers see null and empty alike. The
// text is copied, so it stays valid after the result is freed.
QString sfCampo(pg_result* r, int linha, int coluna)
{
    return QString::fromUtf8(PQgetvalue(r, linha, coluna));
}

QString sfZeros(int n)
{
    return QString(n, QLatin1Char('0'));
}

QString sfBrancos(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Drops the punctuation of tax numbers, postal codes and dates: "12.345-678" gives "12345678".
QString sfSoDigitos(const QString& texto)
{
    QString d;
    for (const QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}

// N(n) of a text's digits, zeros when it has none.
QString sfNumero(const QString& texto, int n)
{
    QString d = sfSoDigitos(texto);
    // Leading zeros go first because the padding below never cuts: "00123" for a width of 3
    // becomes "123", not five characters. One digit is always kept, so "000" ends as "0" and is
    // padded again.
    while (d.size() > 1 && d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    return d.isEmpty() ? sfZeros(n) : d.rightJustified(n, QLatin1Char('0'));
}

// A decimal text ("1234.5678") in units of 1/10000.
qint64 sfEscala(const QString& texto)
{
    QString s = texto.trimmed();
    if (s.isEmpty())
        return 0;
    // The sign is taken off before the text is split, since the whole part of "-0.50" read as a
    // number is 0 and would lose it.
    const bool negativo = s.startsWith(QLatin1Char('-'));
    if (negativo)
        s.remove(0, 1);
    const qsizetype ponto = s.indexOf(QLatin1Char('.'));
    const QString inteiro = ponto < 0 ? s : s.left(ponto);
    // Four zeros are appended before the cut, so short fractions are scaled properly and digits
    // past the fourth are dropped, not rounded. "12.5" gives "5000", and with the whole part 12 *
    // 10000 + 5000 = 125000.
    const QString fracao = (ponto < 0 ? QString() : s.mid(ponto + 1) + QStringLiteral("0000")).left(4);
    const qint64 valor = inteiro.toLongLong() * 10000 + fracao.leftJustified(4, QLatin1Char('0')).toLongLong();
    return negativo ? -valor : valor;
}

// V(n): times 100, rounded half away from zero.
QString sfValor(qint64 escala, int n)
{
    // Integer division cuts toward zero, so half a unit is added to the magnitude and the sign put
    // back afterwards: 12.345 is 123450 in scale, (123450 + 50) / 100 = 1235, and -12.345 gives
    // -1235. Working in integers keeps the sums free of floating-point error.
    const qint64 centavos = escala >= 0 ? (escala + 50) / 100 : -((-escala + 50) / 100);
    return QString::number(centavos).rightJustified(n, QLatin1Char('0'));
}

QString sfValor(const QString& texto, int n)
{
    return sfValor(sfEscala(texto), n);
}

// The first ten characters hold the date of a "yyyy-mm-dd..." text, so "2024-03-15 10:20:00" gives
// "20240315". An empty date, or one without exactly eight digits, becomes eight zeros.
QString sfData(const QString& texto)
{
    const QString d = sfSoDigitos(texto.left(10));
    return d.size() == 8 ? d : sfZeros(8);
}

// The NF number of NOTA_FIS: the first six characters of an all-digit number, else zero.
QString sfNumeroNF(const QString& numero)
{
    const QString t = numero.trimmed();
    // The sizes agree only when no character was dropped, that is, when the whole text is digits.
    // "1234567" then gives "000123456", while "12A" gives nine zeros.
    const bool digitos = !t.isEmpty() && sfSoDigitos(t).size() == t.size();
    return QString::number(digitos ? t.left(6).toLongLong() : 0).rightJustified(9, QLatin1Char('0'));
}

QString sfCodFiscal(const QString& codigo)
{
    return sfNumero(codigo, 3);
}

}  // namespace

QString formatString(const QString& texto, int largura, QChar lado)
{
    if (texto.size() >= largura)
        return texto.left(largura);
    // Every side other than 'D' fills after the text: "AB" at width 4 is "AB  " for 'E' and "  AB"
    // for 'D'.
    return lado == QLatin1Char('D') ? texto.rightJustified(largura, QLatin1Char(' '))
                                    : texto.leftJustified(largura, QLatin1Char(' '));
}

TRegistrosSuframa RegistrosSuframa(const TGrupoSuframa& grupo, int manifesto, const QDate& hoje,
                                   const QList<int>& houses, const QList<TNotaSuframa>& notas,
                                   const QString& opcaoDebito)
{
    const QString cgc = sfNumero(grupo.cgc, 14);
    const QString numero = QString::number(manifesto).rightJustified(8, QLatin1Char('0'));
    const QString dia = hoje.toString(QStringLiteral("yyyyMMdd"));
    // The common start of the MANIFEST, CONHECIM and NOTA_FIS records, 30 characters for a tax
    // number of up to 14 digits: 14 of tax number, 8 of manifest number, 8 of date. It ties the
    // records of one sending together.
    const QString cabecalho = cgc + numero + dia;
    const std::set<int> distintas(houses.begin(), houses.end());

    qint64 somaNotas = 0;
    std::set<std::pair<qint64, int>> pesos;
    for (const TNotaSuframa& n : notas) {
        // Only rows of listed houses enter the totals, and each row enters once even if its house
        // is listed twice.
        if (!distintas.count(n.house))
            continue;
        somaNotas += sfEscala(n.valorNF);
        // The weight belongs to the house and comes again on each of its NF rows, so it is
        // collected in a set instead of being summed per row. A house with three rows of 25.5 adds
        // 255000 once; another house of the same weight still counts, because the house number is
        // part of the key.
        pesos.insert({sfEscala(n.peso), n.house});
    }
    qint64 somaPesos = 0;
    for (const auto& [peso, house] : pesos)
        somaPesos += peso;

    TRegistrosSuframa r;
    // Both totals are rounded here only, after summing at four decimals. The house count is the
    // length of the list as given.
    r.manifest << cabecalho + sfValor(somaNotas, 13) + sfValor(somaPesos, 8) + QStringLiteral("AM") +
                      QString::number(houses.size()).rightJustified(8, QLatin1Char('0')) + sfValor(somaNotas, 13) + kOwner;
    for (const int house : houses) {
        QList<const TNotaSuframa*> daHouse;
        for (const TNotaSuframa& n : notas)
            if (n.house == house)
                daHouse << &n;
        // A house without rows gets no record in any of the three files below; the check also has
        // to come before first(), which needs a non-empty list.
        if (daHouse.isEmpty())
            continue;
        // The values that belong to the house as a whole are taken from its first row, so the
        // order of the query decides which row that is.
        const TNotaSuframa& p = *daHouse.first();
        const QString numeroHouse = QString::number(house).rightJustified(14, QLatin1Char('0'));
        // Sender, recipient, house number and issue date. CONHECIM and NOTA_FIS both carry this
        // after the common start, which links each NF to its house.
        const QString partes = sfNumero(p.remCnpj, 14) + sfNumero(p.destCnpj, 14) + numeroHouse + sfData(p.emissao);
        // The sender's fields are written at the width they arrive with; nothing here pads or cuts
        // them, so their columns depend on what the view returns.
        r.remetent << p.remCnpj + p.remNome + p.remInscEst + p.remEstado + p.remEndereco + sfBrancos(20) + sfBrancos(4) +
                          sfBrancos(12) + sfBrancos(35) + p.remCep + sfBrancos(20) + kOwner;
        // One record per house, with the number of its NFs among the later fields. Only the first
        // character of the debit option is written: "1 - CREDENCIADO" gives "1".
        r.conhecim << cabecalho + partes + QStringLiteral("10") + sfCodFiscal(p.codFiscal) +
                          sfValor(p.valorTotalNotas, 13) + sfValor(p.peso, 8) + sfZeros(13) + sfValor(p.baseCalculo, 13) +
                          sfValor(p.valorIcms, 13) + sfValor(p.frete, 13) + QStringLiteral("1") + opcaoDebito.left(1) +
                          QString::number(daHouse.size()).rightJustified(8, QLatin1Char('0')) + sfZeros(14) + sfZeros(8) +
                          sfZeros(4) + sfNumero(p.remCep, 8) + QStringLiteral("0") + sfNumero(p.destCep, 8) +
                          sfValor(p.valorTotalNotas, 13) + kOwner;
        // One record per NF, in the order of `notas`. The NF value appears twice, at 13 and at 15
        // digits; the runs of zeros and blanks hold the places of fields that are not filled.
        for (const TNotaSuframa* n : daHouse)
            r.notaFis << cabecalho + partes + sfNumeroNF(n->numeroNF) + sfData(n->dataNF) + QStringLiteral("01") +
                             sfValor(n->valorNF, 13) + sfZeros(13) + sfCodFiscal(n->codFiscal) + n->incentivo +
                             sfNumero(n->inscSuframa, 9) + sfZeros(8) + sfZeros(4) + sfZeros(13) + sfZeros(42) +
                             sfZeros(9) + sfBrancos(9) + sfZeros(8) + sfZeros(13) + sfZeros(6) + sfZeros(17) +
                             sfZeros(60) + sfZeros(20) + sfValor(n->valorNF, 15) + sfZeros(30) + sfZeros(14) + kOwner;
    }
    // A single record for the forwarder. Its texts are cut or blank-filled to fixed widths, so a
    // long name cannot shift the fields after it.
    r.transpor << cgc + formatString(grupo.nome, 35, QLatin1Char('E')) + formatString(grupo.inscEst, 14, QLatin1Char('E')) +
                      sfZeros(9) + QStringLiteral("0") + sfZeros(15) + sfBrancos(10) + sfBrancos(2) +
                      formatString(grupo.endereco, 50, QLatin1Char('E')) + sfBrancos(20) + sfZeros(4) + sfZeros(24) +
                      formatString(grupo.cep, 8, QLatin1Char('E')) + formatString(grupo.sigEstado, 2, QLatin1Char('E')) +
                      kOwner;
    return r;
}

QString PastaSuframa(korv::db::Connection& conexao)
{
    const QString pasta = korv::db::valueToString(
                              conexao.queryValue(QStringLiteral("select dbo.edi_parametro_valor('SUFRAMA_PASTA')")))
                              .trimmed();
    // A setting made of blanks counts as not set, because the value was trimmed first.
    return pasta.isEmpty() ? QDir(PastaSistema()).filePath(QStringLiteral("SUFRAMA/TEMP")) : pasta;
}

// The connection is kept by reference and must outlive this object.
TManifestoSuframa::TManifestoSuframa(korv::db::Connection& conexao, TTelaSuframa tela)
    : m_conexao(conexao), m_tela(std::move(tela))
{
}

void TManifestoSuframa::mensagem(const QString& texto, const QString& titulo, int icone)
{
    // Calling an empty std::function throws, so an unset hook is skipped and the sending can run
    // without a screen.
    if (m_tela.mensagem)
        m_tela.mensagem(texto, titulo, icone);
}

void TManifestoSuframa::rotulo(const QString& texto)
{
    if (m_tela.rotulo)
        m_tela.rotulo(texto);
}

int TManifestoSuframa::ProximoManifesto()
{
    // Only reads the sequence, reserving nothing. Envia takes its number from its own query, so a
    // value shown earlier may no longer be the one used.
    return m_conexao.queryValue(QStringLiteral("select manifesto + 1 from dbo.seq_manifesto_suframa")).toInt();
}

QString TManifestoSuframa::ConfereHouse(int house, int grupo, const QString& serie)
{
    const auto r = m_conexao.run(QStringLiteral("select retorna, retorna_cgc from dbo.stored_fk_nota_despacho_house(:c, :s, :g)"),
                                 {house, serie, grupo});
    // Anything but "SIM" refuses the house. The house itself is checked before the recipient's tax
    // number, so an unknown house gets the first message.
    if (sfCampo(r.get(), 0, 0) != QLatin1String("SIM"))
        return QStringLiteral("House não Encontrado.");
    if (sfCampo(r.get(), 0, 1) != QLatin1String("SIM"))
        return QStringLiteral("CGC do Destinatário em branco. Esse conhecimento não pode ser enviado.");
    return {};
}

QList<TNotaSuframa> TManifestoSuframa::notas(const TEnvioSuframa& envio)
{
    QStringList houses;
    for (const int h : envio.houses)
        houses << QString::number(h);
    // The houses travel as one array text such as "{101,102}", cast in the query, so a single
    // request serves a list of any length. The order keeps the NFs of a house in sequence.
    const auto r = m_conexao.run(
        QStringLiteral("select ext_cod_house, rem_cod_cnpj_cpf, rem_nome, rem_insc_est, rem_estado, rem_endereco, rem_cep, "
                       "dest_cod_cnpj_cpf, dest_cep, data_emissao, ext_cod_fiscal, valor_tot_nota_fiscal, "
                       "quant_tot_pesotaxado, ext_base_calculo, ext_valor_icms, valor_tot_frete_nd, numero_notafiscal, "
                       "data_notafiscal, valor_notafiscal, incentivo, insc_suframa "
                       "from dbo.view_arquivo_txt_suframa where cod_grupoempresa_doc = :g and serie_doc_fiscal = :s "
                       "and ext_cod_house = any(cast(:h as integer[])) "
                       "order by ext_cod_house, sequencia_notafiscal"),
        {envio.grupo, envio.serie, QStringLiteral("{") + houses.join(QLatin1Char(',')) + QLatin1Char('}')});
    QList<TNotaSuframa> saida;
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        int c = 0;
        TNotaSuframa n;
        n.house = sfCampo(r.get(), i, c++).toInt();
        // Fields are filled by position: this list must follow the select's column order exactly,
        // and a column added to one has to be added at the same place in the other.
        for (QString* campo : {&n.remCnpj, &n.remNome, &n.remInscEst, &n.remEstado, &n.remEndereco, &n.remCep, &n.destCnpj,
                               &n.destCep, &n.emissao, &n.codFiscal, &n.valorTotalNotas, &n.peso, &n.baseCalculo,
                               &n.valorIcms, &n.frete, &n.numeroNF, &n.dataNF, &n.valorNF, &n.incentivo, &n.inscSuframa})
            *campo = sfCampo(r.get(), i, c++);
        saida << n;
    }
    return saida;
}

// Validates first, before any database work, and then returns a result with manifest 0 after
// telling the user. Past that point a failure to record, write or commit is thrown to the caller;
// a normal return means the manifest was recorded, and emailEnviado tells whether the mail went
// too.
TResultadoSuframa TManifestoSuframa::Envia(const TEnvioSuframa& envio, int grupoTransportador, const QString& pasta,
                                           const QDateTime& agora)
{
    TResultadoSuframa r;
    if (envio.opcaoDebito.trimmed().isEmpty()) {
        mensagem(QStringLiteral("Favor selecionar a opção de debito..."), QStringLiteral("Atenção"), MB_ICONINFORMATION);
        return r;
    }
    if (envio.houses.isEmpty()) {
        mensagem(QStringLiteral("Informe no mínimo 1 Conhecimento para o envio."), QStringLiteral("Korvelta"),
                 MB_ICONWARNING);
        return r;
    }
    QStringList houses;
    for (const int h : envio.houses)
        houses << QString::number(h);
    QString destinatarios;
    {
        // Lives until the end of this block. An exception on the way leaves before the commit, so
        // the manifest number and the recorded houses are not kept.
        korv::db::Transaction transacao(m_conexao);
        // The numbers, the forwarder's group and the confirmation's recipients in one request.
        const auto numeros = m_conexao.run(
            QStringLiteral("select r.manifesto, r.sequencia_lote, g.cgc, g.nome, g.insc_est, g.endereco, g.cep, g.sig_estado, "
                           "(select l.emaillist from dbo.lista_email(:f, :e) l) "
                           "from dbo.registra_manifesto_suframa(:g, :s, cast(:h as integer[]), :d) r "
                           "left join dbo.view_relatorio_awb_grupoempresa g on g.codigo = :t"),
            {kFormularioEmail, kSecaoEmail, envio.grupo, envio.serie,
             QStringLiteral("{") + houses.join(QLatin1Char(',')) + QLatin1Char('}'), agora.date(), grupoTransportador});
        const int manifesto = sfCampo(numeros.get(), 0, 0).toInt();
        const int lote = sfCampo(numeros.get(), 0, 1).toInt();
        TGrupoSuframa transportador;
        // Columns 0 and 1 are the manifest and batch numbers, 2 to 7 the forwarder's group in the
        // order listed here, and 8 the recipients. The left join keeps the row, with empty group
        // fields, when the group is not found.
        int c = 2;
        for (QString* campo : {&transportador.cgc, &transportador.nome, &transportador.inscEst, &transportador.endereco,
                               &transportador.cep, &transportador.sigEstado})
            *campo = sfCampo(numeros.get(), 0, c++);
        const TRegistrosSuframa registros = RegistrosSuframa(transportador, manifesto, agora.date(), envio.houses,
                                                             notas(envio), envio.opcaoDebito);
        // Holds pointers into `registros`, which must stay alive and unchanged until the files are
        // written.
        const std::pair<QString, const QStringList*> arquivos[] = {
            {QStringLiteral("MANIFEST.TXT"), &registros.manifest}, {QStringLiteral("REMETENT.TXT"), &registros.remetent},
            {QStringLiteral("CONHECIM.TXT"), &registros.conhecim}, {QStringLiteral("NOTA_FIS.TXT"), &registros.notaFis},
            {QStringLiteral("TRANSPOR.TXT"), &registros.transpor}};
        // Every file is complete before any replaces the last sending's; the numbers are kept
        // only once all five are in place.
        QDir().mkpath(pasta);
        std::vector<std::unique_ptr<QSaveFile>> gravados;
        for (const auto& [nome, linhas] : arquivos) {
            rotulo(QStringLiteral("Gerando Arquivo : ") + nome);
            // QSaveFile writes to a temporary file and replaces the target only on commit; one
            // destroyed without a commit discards its content. Keeping all five in `gravados` is
            // what lets the replacing wait.
            auto arquivo = std::make_unique<QSaveFile>(QDir(pasta).filePath(nome));
            if (!arquivo->open(QIODevice::WriteOnly))
                throw std::runtime_error(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                                             .arg(arquivo->fileName(), arquivo->errorString())
                                             .toStdString());
            // The records go out in Windows-1252, which has one byte per character, so the widths
            // counted in characters also hold in bytes. In UTF-8 an accented letter would shift
            // the fields after it.
            for (const QString& linha : *linhas)
                arquivo->write(korv::office::ParaWindows1252(linha) + "\r\n");
            gravados.push_back(std::move(arquivo));
        }
        for (const auto& arquivo : gravados) {
            // QSaveFile remembers an earlier failed write and refuses the commit, which is why the
            // results of write are not tested above.
            if (!arquivo->commit())
                throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                             .arg(arquivo->fileName(), arquivo->errorString())
                                             .toStdString());
            r.arquivos << arquivo->fileName();
        }
        destinatarios = sfCampo(numeros.get(), 0, 8);
        transacao.commit();
        // Set only after the commit, so the result never carries a number that was not kept.
        r.manifesto = manifesto;
        r.lote = lote;
    }
    rotulo(QStringLiteral("Enviando e-mail..."));
    // Mailed outside the transaction: no mail announces a manifest that failed, and a mail error
    // cannot undo one already recorded.
    enviaEmail(envio, r.manifesto, destinatarios, agora, r);
    if (m_tela.concluido)
        m_tela.concluido();
    mensagem(QStringLiteral("Processo concluído."), QStringLiteral("Korvelta"), MB_ICONINFORMATION);
    return r;
}

void TManifestoSuframa::enviaEmail(const TEnvioSuframa& envio, int manifesto, const QString& destinatarios,
                                   const QDateTime& agora, TResultadoSuframa& r)
{
    QStringList corpo{QStringLiteral("CONFIRMAÇÃO DO ENVIO DO MANIFESTO AS ") +
                          agora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                      QString()};
    if (envio.cea)
        corpo << QString() << QStringLiteral("MANIFESTO COM CONHECIMENTOS C&A");
    QStringList houses;
    for (const int h : envio.houses)
        houses << QString::number(h);
    corpo << QStringLiteral("Conhecimentos : ") + houses.join(QLatin1Char(',')) << QString()
          << QStringLiteral("Número do Manifesto : ") + QString::number(manifesto).rightJustified(8, QLatin1Char('0'));
    try {
        QStringList para;
        for (const QString& e : destinatarios.split(QLatin1Char(','), Qt::SkipEmptyParts))
            para << e.trimmed();
        // An empty list is turned into an exception so that it ends in the same warning as a
        // failed mail.
        if (para.isEmpty())
            throw std::runtime_error("sem destinatários");
        EnviaEmailListas(para, {}, {}, {}, corpo.join(QLatin1Char('\n')), QStringLiteral("Número do Manifesto Suframa"));
        r.emailEnviado = true;
    } catch (const std::exception&) {
        // The error stops here because the files and numbers already stand. emailEnviado stays
        // false, and Envia goes on to its closing steps.
        mensagem(QStringLiteral("Não foi possível enviar e-mail!"), QStringLiteral("Korvelta"), MB_ICONWARNING);
    }
}
