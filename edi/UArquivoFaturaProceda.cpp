/*
 * Produces the DOCCOB, CONEMB and OCOREN files of one invoice, and uploads them when the user
 * agrees. Gera finds the client's tax number, derives from its first eight digits a variant that
 * decides file names and database functions, empties the invoice's folder and then makes the three
 * files in that order. The database functions return finished lines, so the code here chooses,
 * names, writes and sends. `agora` and `m_pastaFtp` are set early in Gera and used by the later
 * steps. A missing DOCCOB or a failed upload is told to the user and does not stop the remaining
 * files.
 */
#include "edi/UArquivoFaturaProceda.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "edi/UArquivoEDI.h"
#include "edi/UCamposEDI.h"
#include "edi/UConemb.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace {

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Formats follow Qt's letters, where case matters: MM is the month and mm the minutes, and hh
// without an AM/PM mark runs from 00 to 23.
QString Data(const QDateTime& momento, const char* formato)
{
    return momento.toString(QString::fromLatin1(formato));
}

struct TVarianteConfig {
    VarianteFatura variante;
    const char* nome;
};
// The order is a priority: VarianteDaRaiz takes the first entry that lists the client. Each name
// is also the end of a parameter key, so renaming one here cuts it off from its stored setting.
// Padrao has no entry because it is the answer when nothing matches.
constexpr TVarianteConfig kVariantes[] = {
    {VarianteFatura::Sicpa, "SICPA"},       {VarianteFatura::Epson, "EPSON"},
    {VarianteFatura::Carimbo, "CARIMBO"},   {VarianteFatura::Fantasia, "FANTASIA"},
    {VarianteFatura::Adidas, "ADIDAS"},     {VarianteFatura::Registros, "REGISTROS"},
    {VarianteFatura::RegistrosConhecimento, "REGISTROS_CONHECIMENTO"},
};

QString Parametro(korv::db::Connection& c, const QString& chave)
{
    return c.queryValue(QStringLiteral("select dbo.edi_parametro_valor(:c)"), {chave}).toString().trimmed();
}

}  // namespace

QString PastaDaFatura(int fatura)
{
    // Prepares the invoice's own folder, so that files of an earlier run don't stay beside the new
    // ones. Existing files are removed, hidden ones too, while subfolders are left. A folder that
    // can't be created raises an exception, which Gera lets through to its caller. The result ends
    // in a slash because callers append the file name directly.
    const QString pasta = PastaEDI(QStringLiteral("PROCEDAFAT")) + QString::number(fatura);
    QDir dir(pasta);
    if (dir.exists()) {
        for (const QString& nome : dir.entryList(QDir::Files | QDir::Hidden))
            dir.remove(nome);
    } else if (!QDir().mkpath(pasta)) {
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta).toStdString());
    }
    return pasta + QLatin1Char('/');
}

QStringList LinhasConembFatura(korv::db::Connection& conexao, const QString& procedimento, int grupo, int fatura,
                               int flag, const QString& usuario, const QDateTime& agora)
{
    // The function's name is put into the SQL text because an identifier can't be a bound
    // parameter; it must therefore be a name fixed in code, never typed text. The values are bound
    // by position, which is why the group and the invoice appear twice in the list. The start and
    // end of the period are the same moment, and the user name is cut to ten characters.
    return LinhasDaConsulta(
        conexao,
        QStringLiteral("select linha from dbo.%1(:g, (select f.cod_cnpj_cpf from dbo.fatura f where f.numero_fat = :f "
                       "and f.cod_grupoempresa = :g2), :ini, :fim, :usuario, 1, 'ddmmyy', :flag, :f2)")
            .arg(procedimento),
        {grupo, fatura, grupo, agora, agora, usuario.left(10), flag, fatura});
}

QString ChaveVarianteFatura(VarianteFatura variante)
{
    // Epson gives "PROCEDA_FAT_EPSON". Padrao, which is not in the table, gives an empty key.
    for (const TVarianteConfig& v : kVariantes)
        if (v.variante == variante)
            return QStringLiteral("PROCEDA_FAT_") + QString::fromLatin1(v.nome);
    return {};
}

VarianteFatura VarianteDaRaiz(korv::db::Connection& conexao, const QString& raiz)
{
    const QString alvo = raiz.trimmed();
    // This exit is needed: splitting an unset parameter yields one empty entry, which would equal
    // an empty root and hand the client the first variant with no setting.
    if (alvo.isEmpty())
        return VarianteFatura::Padrao;
    for (const TVarianteConfig& v : kVariantes) {
        // Each parameter is a comma-separated list of roots; blanks around an entry are ignored,
        // but the match must be exact. One parameter is read per variant until a match, so a
        // client without a special variant costs a read for each table entry.
        const QStringList raizes = Parametro(conexao, ChaveVarianteFatura(v.variante)).split(QLatin1Char(','));
        for (const QString& r : raizes)
            if (r.trimmed() == alvo)
                return v.variante;
    }
    return VarianteFatura::Padrao;
}

TNomesFatura NomesArquivosFatura(VarianteFatura variante, const QString& fatura, const QDateTime& agora,
                                 const QString& sequencia, const QString& fantasia)
{
    const QString ddmmyy = Data(agora, "ddMMyy");
    const QString ddmm = Data(agora, "ddMM");
    const QString carimbo = Data(agora, "ddMMyyyyhhmmss");
    // These are the default names, and a case below replaces only what differs. Sicpa and Epson
    // set no OCOREN name and so keep OCO plus the date.
    TNomesFatura nomes{QStringLiteral("COB") + ddmmyy + QStringLiteral(".TXT"),
                       QStringLiteral("CON") + ddmmyy + QStringLiteral(".TXT"),
                       QStringLiteral("OCO") + ddmmyy + QStringLiteral(".TXT")};
    switch (variante) {
    case VarianteFatura::Sicpa:
        // For invoice 1234 on 5 March this gives FAT12340503.TXT.
        nomes.doccob = QStringLiteral("FAT") + fatura + ddmm + QStringLiteral(".TXT");
        nomes.conemb = QStringLiteral("CON") + fatura + ddmm + QStringLiteral(".TXT");
        break;
    case VarianteFatura::Epson:
        // Epson's DOCCOB is told apart by the sequence number alone, which Gera fetches
        // beforehand; the CONEMB takes day and month instead.
        nomes.doccob = QStringLiteral("CONAT") + sequencia + QStringLiteral(".TXT");
        nomes.conemb = QStringLiteral("CONAE") + ddmm + QStringLiteral(".TXT");
        break;
    case VarianteFatura::Carimbo:
        nomes.doccob = QStringLiteral("DOCCOB") + carimbo + QStringLiteral(".TXT");
        nomes.conemb = QStringLiteral("CONEMB") + carimbo + QStringLiteral(".TXT");
        break;
    case VarianteFatura::Fantasia:
        nomes.doccob = QStringLiteral("DOCCOB_") + fantasia + QLatin1Char('_') + fatura.trimmed() + QStringLiteral(".TXT");
        nomes.conemb = QStringLiteral("CONEMB_") + fantasia + QLatin1Char('_') + fatura + QStringLiteral(".TXT");
        nomes.ocoren = QStringLiteral("OCOREN_") + fantasia + QLatin1Char('_') + fatura + QStringLiteral(".TXT");
        break;
    case VarianteFatura::Adidas:
        nomes.doccob = QStringLiteral("COBKORVELTA") + carimbo + QStringLiteral(".TXT");
        nomes.conemb = QStringLiteral("CONKORVELTA") + carimbo + QStringLiteral(".TXT");
        nomes.ocoren = QStringLiteral("OCOKORVELTA") + carimbo + QStringLiteral(".TXT");
        break;
    default:
        break;
    }
    return nomes;
}

QString NomeArquivoDoccob(VarianteFatura variante, const QString& fatura, const QDateTime& agora)
{
    // The DOCCOB name without its extension, which Gera adds when it uses this for the otmFfm
    // layout. It is not the same as NomesArquivosFatura: Adidas has the invoice number before the
    // time stamp here, and Epson, Carimbo and Fantasia fall back to COB plus the date.
    if (variante == VarianteFatura::Sicpa)
        return QStringLiteral("FAT") + fatura + Data(agora, "ddMM");
    if (variante == VarianteFatura::Adidas)
        return QStringLiteral("COBKORVELTA") + fatura + Data(agora, "ddMMyyyyhhmmss");
    return QStringLiteral("COB") + Data(agora, "ddMMyy");
}

QString NomeArquivoOtmFfm(const QString& prefixo, const QDateTime& agora, int sequencia)
{
    // A sequence below 1 counts as 1. That covers a client with no row in the history table, where
    // max(seq) is null and reaches this point as 0.
    return prefixo + Data(agora, "yyyyMMddhhmm") +
           AlinhaTexto(QString::number(sequencia < 1 ? 1 : sequencia), 3, QStringLiteral("0"), false) +
           QStringLiteral(".TXT");
}

korv::net::ConfigFtp ConfigFtpDaSecao(const QString& secao, const char* variavelSenha)
{
    korv::net::ConfigFtp config;
    config.servidor = LeIni(secao, QStringLiteral("SERVIDOR"));
    // A section without a port gets 21, FTP's standard one. A port that is not a number becomes 0,
    // since toInt's success is not checked.
    config.porta = LeIni(secao, QStringLiteral("PORTA"), QStringLiteral("21")).toInt();
    config.usuario = LeIni(secao, QStringLiteral("USUARIO"));
    // The password does not go through LeIni like the other settings but through LeSenhaProtegida,
    // which also receives the name in `variavelSenha`.
    config.senha = LeSenhaProtegida(secao, QStringLiteral("SENHA"), variavelSenha);
    return config;
}

korv::net::ConfigFtp ConfigFtpFatura()
{
    return ConfigFtpDaSecao(QStringLiteral("FTP_FATURA"), "KORVELTA_FTP_FATURA_SENHA");
}

TArquivoFaturaProceda::TArquivoFaturaProceda(korv::db::Connection& conexao) : m_conexao(conexao) {}

void TArquivoFaturaProceda::Escreve(const QString& caminho, const QStringList& linhas, bool maiusculas)
{
    GravaLinhasEDI(caminho, linhas, maiusculas, Progresso);
}

QStringList TArquivoFaturaProceda::LinhasDoccob(VarianteFatura variante, int grupo, int fatura, bool otmFfm)
{
    QString sql;
    // The otmFfm layout is tested first and wins over the client's variant. Registros and
    // RegistrosConhecimento share one function and differ in the word passed to it; the remaining
    // variants use the common layout.
    if (otmFfm)
        sql = QStringLiteral("select linha from dbo.stored_doccob_dhl_otm_ffm(:g, :f, :agora)");
    else if (variante == VarianteFatura::Registros)
        sql = QStringLiteral("select linha from dbo.doccob_fatura_linhas(:g, :f, 'REGISTROS', :agora)");
    else if (variante == VarianteFatura::RegistrosConhecimento)
        sql = QStringLiteral("select linha from dbo.doccob_fatura_linhas(:g, :f, 'CONHECIMENTO', :agora)");
    else
        sql = QStringLiteral("select linha from dbo.stored_doccob_fat(:g, :f, :agora)");
    // The functions differ in argument types: doccob_fatura_linhas is given group and invoice as
    // numbers, the other two as text. This condition has to select the same branches as the SQL
    // above, so a new function there needs its case here as well.
    const bool texto = otmFfm || (variante != VarianteFatura::Registros && variante != VarianteFatura::RegistrosConhecimento);
    QueryPtr q = ExecutaSqlConexao(&m_conexao, sql,
                                   {texto ? QVariant(QString::number(grupo)) : QVariant(grupo),
                                    texto ? QVariant(QString::number(fatura)) : QVariant(fatura), agora},
                                   ABRE_CONSULTA, false);
    QStringList linhas;
    for (; !q->eof(); q->next())
        linhas << q->field(0).asString();
    return linhas;
}

// The CONEMB or OCOREN lines of the invoice's client: the procedure runs for the invoice with the
// run recorded in the client's history.
QStringList TArquivoFaturaProceda::LinhasProcedimento(const QString& procedimento, int grupo, int fatura, int flag,
                                                      const QString& usuario)
{
    // Passes the object's own `agora`, so that both procedures run with the moment used in the
    // file names.
    return LinhasConembFatura(m_conexao, procedimento, grupo, fatura, flag, usuario, agora);
}

void TArquivoFaturaProceda::EnviaSePedido(TResultadoFatura& r, const QString& caminho)
{
    // An empty path means that the file was not written, so callers can pass the result's field
    // without checking it first.
    if (!r.enviar || caminho.isEmpty())
        return;
    // The client's own FTP folder comes first, with "saida" below it; Adidas without one goes to
    // "adidas". Gera offers sending only under these same two conditions, so the list is not empty
    // once sending was accepted.
    QStringList pastas;
    if (!m_pastaFtp.isEmpty())
        pastas = {m_pastaFtp, QStringLiteral("saida")};
    else if (r.variante == VarianteFatura::Adidas)
        pastas = {QStringLiteral("adidas")};
    // `Envia` returns an empty text on success and the reason otherwise. A missing callback is
    // treated as a failed upload, so the user is told instead of believing the file went out.
    const QString erro = Envia ? Envia(caminho, pastas) : S("Envio por FTP não disponível.");
    if (erro.isEmpty()) {
        r.enviados << QFileInfo(caminho).fileName();
        return;
    }
    // A failed upload is only reported: nothing is thrown, the file stays on disk, and the name is
    // not added to `enviados`.
    MensagemSistema(nullptr,
                    S("Não foi possível enviar o arquivo %1 para o Cliente: %2\nO arquivo continua em %3.")
                        .arg(QFileInfo(caminho).fileName(), erro, QDir::toNativeSeparators(caminho)),
                    MB_ICONWARNING);
}

// A CONEMB or OCOREN file: written, told, and uploaded when sending was accepted.
void TArquivoFaturaProceda::GravaEEnvia(TResultadoFatura& r, const QString& caminho, const QStringList& linhas)
{
    Escreve(caminho, linhas, false);
    MensagemSistema(nullptr, S("Arquivo \"") + QDir::toNativeSeparators(caminho) + S("\" gerado com sucesso!"),
                    MB_ICONINFORMATION);
    EnviaSePedido(r, caminho);
}

QString FantasiaFaturaProceda(korv::db::Connection& conexao, int grupo, int fatura)
{
    // Asks the database for the trade name between two tax numbers: the one set as a parameter and
    // a partner's. If each item of the invoice whose status is not 'C' belongs to group 2, the
    // partner comes from a parameter. One item of another group is enough to use the tax number of
    // the invoice's group instead. With no such items bool_and gives null, which also leads to the
    // group's number.
    return conexao
        .queryValue(QStringLiteral(
                        "select dbo.getfantasiaclientefornecedorparceiro(dbo.edi_parametro_valor('PROCEDA_FAT_CNPJ_FANTASIA'), "
                        "  case when (select bool_and(i.cod_grupoempresa = 2) from dbo.faturaitem i "
                        "              where i.cod_grupoempresa_fat = :g and i.num_fat = :f and coalesce(i.status, '') <> 'C') "
                        "       then dbo.edi_parametro_valor('PROCEDA_FAT_PARCEIRO_GRUPO2') "
                        "       else (select g.cgc from dbo.grupoempresa g where g.codigo = :g2) end)"),
                    {grupo, fatura, grupo})
        .toString();
}

// The sequence the procedure just recorded for the client in its history table.
int TArquivoFaturaProceda::SequenciaDaExecucao(const QString& tabela, const QString& filtro, const QString& cnpj)
{
    // Has to be called after the procedure has run, since before that it would return the previous
    // run's number. Table and filter become part of the SQL text, so both must be constants from
    // code; only the tax number is bound.
    return m_conexao
        .queryValue(QStringLiteral("select max(seq) from %1 where cod_cnpj_cpf = :c%2").arg(tabela, filtro), {cnpj})
        .toInt();
}

TResultadoFatura TArquivoFaturaProceda::Gera(int grupo, const QString& faturaDigitada, bool otmFfm,
                                             const QString& usuario)
{
    TResultadoFatura r;
    // Names and procedure calls below all use this one moment, so the files of a run carry
    // matching stamps.
    if (!agora.isValid())
        agora = QDateTime::currentDateTime();
    bool ok = false;
    const int fatura = faturaDigitada.trimmed().toInt(&ok);
    if (!ok || fatura <= 0) {
        MensagemSistema(nullptr, S("Número da Fatura inválido."), MB_ICONWARNING);
        return r;
    }
    // Required parameters are checked before the folder is emptied, so an incomplete setup leaves
    // the files of an earlier run in place.
    if (const QString pendente = ParametrosEDIPendentes(
            m_conexao, kParametrosTransportadoraEDI + QStringList{QStringLiteral("PROCEDA_FAT_NOME_CURTO"),
                                                                  QStringLiteral("PROCEDA_FAT_RAZAO_SOCIAL")});
        !pendente.isEmpty()) {
        MensagemSistema(nullptr, pendente, MB_ICONWARNING);
        return r;
    }
    // Paired with LogConemb at the end: it comes before the procedures run, and the log is read
    // once they are done.
    IniciaLogConemb(m_conexao);

    QString cnpj;
    QueryPtr fat = ExecutaSqlConexao(&m_conexao,
                                     QStringLiteral("select cod_cnpj_cpf from dbo.fatura where cod_grupoempresa = :g "
                                                    "and numero_fat = :f"),
                                     {grupo, fatura}, ABRE_CONSULTA, false);
    if (!fat->eof())
        cnpj = fat->field(0).asString().trimmed();
    // The first eight digits of a CNPJ identify the company and the rest its branch, so a variant
    // or an FTP folder set for one branch serves them all.
    const QString raiz = cnpj.left(8);
    r.variante = cnpj.isEmpty() ? VarianteFatura::Padrao : VarianteDaRaiz(m_conexao, raiz);
    // An invoice that isn't found leaves `cnpj` empty, and then the query must be skipped: an
    // empty root would make the pattern '%' and pick up some other client's folder. When branches
    // have different folders, min makes the choice the same each time.
    m_pastaFtp = cnpj.isEmpty() ? QString()
                                : m_conexao
                                      .queryValue(QStringLiteral("select min(btrim(c.dir_ftp_doccob)) from dbo.cliente c "
                                                                 "where c.codigo_cnpj_cpf like :raiz || '%' "
                                                                 "and btrim(coalesce(c.dir_ftp_doccob, '')) <> ''"),
                                                  {raiz})
                                      .toString();
    r.ofereceEnvio = !m_pastaFtp.isEmpty() || r.variante == VarianteFatura::Adidas;

    // The returned paths are dropped; the calls are made for what PastaEDI does with the folders
    // themselves.
    for (const char* pasta : {"CONEMB", "OCOREN", "PROCEDAFAT"})
        PastaEDI(QString::fromLatin1(pasta));
    r.pasta = PastaDaFatura(fatura);

    // DOCCOB: written only when the procedure gives lines, and not at all for an invoice whose
    // NFs its records cannot hold (told; the CONEMB and OCOREN still follow).
    const QString recusaDoccob =
        m_conexao.queryValue(QStringLiteral("select dbo.doccob_recusa(:g, :f)"), {grupo, fatura}).toString();
    QString sequencia;
    // A sequence number is requested only for an Epson DOCCOB that has not been refused and whose
    // name will use it.
    if (!otmFfm && r.variante == VarianteFatura::Epson && recusaDoccob.isEmpty())
        sequencia = m_conexao
                        .queryValue(QStringLiteral("select ret_num_seq from dbo.stored_doccob_seq(:c, null)"),
                                    {Parametro(m_conexao, QStringLiteral("PROCEDA_FAT_CNPJ_EPSON"))})
                        .toString();
    const QString fantasia = r.variante == VarianteFatura::Fantasia ? FantasiaFaturaProceda(m_conexao, grupo, fatura) : QString();
    const TNomesFatura nomes = NomesArquivosFatura(r.variante, faturaDigitada, agora, sequencia, fantasia);
    const QStringList doccob = recusaDoccob.isEmpty() ? LinhasDoccob(r.variante, grupo, fatura, otmFfm) : QStringList();
    // For otmFfm only the DOCCOB name comes from NomeArquivoDoccob; the names in `nomes` serve the
    // ordinary layouts.
    const QString nomeDoccob =
        otmFfm ? NomeArquivoDoccob(r.variante, faturaDigitada, agora) + QStringLiteral(".TXT") : nomes.doccob;
    // A refusal, an empty result and a written file are the three outcomes. In the first two
    // `r.doccob` is not set, which makes the upload step below skip it.
    if (!recusaDoccob.isEmpty()) {
        MensagemSistema(nullptr, recusaDoccob, MB_ICONWARNING);
    } else if (doccob.isEmpty()) {
        MensagemSistema(nullptr, S("Não foi possível gerar arquivo DOCCOB!"), MB_ICONWARNING);
    } else {
        r.doccob = r.pasta + nomeDoccob;
        const bool registros =
            r.variante == VarianteFatura::Registros || r.variante == VarianteFatura::RegistrosConhecimento;
        // Upper case is applied only to the Registros and RegistrosConhecimento layouts; other
        // lines are written as the database returned them.
        Escreve(r.doccob, doccob, !otmFfm && registros);
        // Every file the run writes is told, the DOCCOB as its CONEMB and OCOREN.
        MensagemSistema(nullptr,
                        otmFfm ? S("Arquivo ") + nomeDoccob + S(" gerado com sucesso!")
                               : S("Arquivo \"") + QDir::toNativeSeparators(r.doccob) + S("\" gerado com sucesso!"),
                        MB_ICONINFORMATION);
    }

    // The question comes once, after the DOCCOB step, and the answer holds for all three files,
    // even when no DOCCOB was written. Without a callback nothing is sent.
    if (r.ofereceEnvio)
        r.enviar = PerguntaEnvio && PerguntaEnvio();
    EnviaSePedido(r, r.doccob);

    // CONEMB.
    const QString procConemb = otmFfm                                   ? QStringLiteral("stored_conemb_dhl_otm")
                               : r.variante == VarianteFatura::Sicpa    ? QStringLiteral("stored_conemb_sicpa")
                               : r.variante == VarianteFatura::Epson    ? QStringLiteral("stored_conemb_fatura_epson")
                                                                        : QStringLiteral("stored_conemb");
    const QStringList conemb =
        LinhasProcedimento(procConemb, grupo, fatura, r.variante == VarianteFatura::Epson ? 1 : 0, usuario);
    if (!conemb.isEmpty()) {
        // The otmFfm file goes to the shared CONEMB folder under a numbered name, not to the
        // invoice's folder. Its sequence can be read at this point because LinhasProcedimento has
        // already run.
        r.conemb = otmFfm ? PastaEDI(QStringLiteral("CONEMB")) +
                                NomeArquivoOtmFfm(QStringLiteral("CO"), agora,
                                                  SequenciaDaExecucao(QStringLiteral("dbo.proceda_historico"),
                                                                      QStringLiteral(" and tp_proceda = 'CONEMB'"), cnpj))
                          : r.pasta + nomes.conemb;
        GravaEEnvia(r, r.conemb, conemb);
    }

    // OCOREN: a failure is told and the run goes on. Its header carries the file's name, which
    // the database takes from the session ("{seq}": the sequence the run records).
    try {
        // The false makes the setting last for the whole session and not just one transaction, so
        // that the procedure called next can still read it. It must be reset afterwards, or a
        // later run on this connection would find the old name.
        m_conexao.execute(QStringLiteral("select set_config('korvelta.arquivo_edi', :nome, false)"),
                          {otmFfm ? QStringLiteral("OC") + Data(agora, "yyyyMMddhhmm") + QStringLiteral("{seq}")
                                  : nomes.ocoren});
        QStringList ocoren;
        try {
            ocoren = LinhasProcedimento(otmFfm ? QStringLiteral("stored_oen_dhl") : QStringLiteral("stored_oen"), grupo,
                                        fatura, 0, usuario);
        } catch (...) {
            // Resets the name on failure as well, then passes the error on to the outer handler,
            // which tells the user.
            m_conexao.execute(QStringLiteral("reset korvelta.arquivo_edi"));
            throw;
        }
        m_conexao.execute(QStringLiteral("reset korvelta.arquivo_edi"));
        if (!ocoren.isEmpty()) {
            r.ocoren = otmFfm ? PastaEDI(QStringLiteral("OCOREN")) +
                                    NomeArquivoOtmFfm(QStringLiteral("OC"), agora,
                                                      SequenciaDaExecucao(QStringLiteral("dbo.oen_historico"), {}, cnpj))
                              : r.pasta + nomes.ocoren;
            GravaEEnvia(r, r.ocoren, ocoren);
        }
    } catch (const std::exception&) {
        // The failure may have come after the path was set, for example while writing, so it is
        // cleared to keep the result from naming a file that may not exist. DOCCOB and CONEMB keep
        // their results.
        r.ocoren.clear();
        MensagemSistema(nullptr, S("Não foi possível gerar o arquivo OCOREN!"), MB_ICONWARNING);
    }

    r.logConemb = LogConemb(m_conexao);
    return r;
}
