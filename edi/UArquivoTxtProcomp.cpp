/*
 * Turns the invoiced rows of a company group into one text file of blank-separated tokens, sends
 * it by FTP and mails the outcome. Gera drives the run: it reads the group's settings, has LeLinha
 * make a line of each row, then records the batch and writes the file inside one transaction.
 * LeLinha sets the tokens of TokensNota or TokensServico between a shared head and tail, so both
 * must give the same number of tokens. Upload and mail come after the commit, so a failure there
 * leaves the file and the records in place.
 */
#include "edi/UArquivoTxtProcomp.h"

#include <QFile>
#include <QFileInfo>

#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "edi/UArquivoEDI.h"
#include "edi/UModeloOEN.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Currency;
using korv::db::Dataset;
using korv::db::Field;

namespace {

// A quoted empty text, so that a token without content still holds its place between the blanks.
const QString kVazio = QStringLiteral("\"\"");
const QString kDesconhecido = QStringLiteral("?");

// A quoted text; a quote inside it becomes a blank.
QString Texto(const QString& texto)
{
    // Swapping the quote for a blank keeps it from closing the token early, and the length stays
    // the same: A"B gives "A B".
    QString t = texto;
    t.replace(QLatin1Char('"'), QLatin1Char(' '));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString Valor(const Currency& valor)
{
    return valor.toText(2);
}

QString Data(const QDate& data)
{
    // The year is cut to two digits, so the century does not reach the file.
    return data.toString(QStringLiteral("dd/MM/yy"));
}

QString SimNao(bool sim)
{
    return sim ? QStringLiteral("YES") : QStringLiteral("NO");
}

// A tax number as "12.345.678/0001.90", quoted.
QString Cnpj(const QString& numero)
{
    // Cuts by position without checking the length, and the separators are written even when a
    // piece is empty: the 11 digits 12345678901 would give "12.345.678/901.". CnpjOuVazio screens
    // such numbers out first where a CPF may occur.
    const QString n = numero.trimmed();
    return Texto(n.mid(0, 2) + QLatin1Char('.') + n.mid(2, 3) + QLatin1Char('.') + n.mid(5, 3) +
                 QLatin1Char('/') + n.mid(8, 4) + QLatin1Char('.') + n.mid(12, 2));
}

// The same, or an empty text for a number shorter than 12 characters (a CPF).
QString CnpjOuVazio(const QString& numero)
{
    return numero.trimmed().size() < 12 ? kVazio : Cnpj(numero);
}

// One row as tokens, plus the three raw values Gera needs apart from them: the letter and the ISS
// to refuse a row, the invoice number to build the list of invoices.
struct TLinhaProcomp {
    QString letra;
    int fatura = 0;
    Currency iss;
    QStringList tokens;
};

// The current row's columns as tokens.
class TColunas {
public:
    // Keeps a reference, so it reads whatever row the dataset stands on and must not outlive the
    // dataset.
    explicit TColunas(Dataset& q) : m_q(q) {}
    Field& campo(const char* nome) const { return m_q.fieldByName(QLatin1String(nome)); }
    QString texto(const char* nome) const { return Texto(campo(nome).asString().trimmed()); }
    QString valor(const char* nome) const { return Valor(campo(nome).asCurrency()); }
    QString data(const char* nome) const { return Data(campo(nome).asDate()); }
    // For the free-text remarks, which go through LimpaTexto before they are quoted.
    QString limpo(const char* nome) const { return Texto(LimpaTexto(campo(nome).asString())); }

private:
    Dataset& m_q;
};

const QString kZero = QStringLiteral("0");

// Tokens 14 to 51 of a dispatch note.
QStringList TokensNota(const TColunas& c, const QString& notas)
{
    const QString remetente = c.campo("REM_COD_CNPJ_CPF").asString();
    const QString destinatario = c.campo("DEST_COD_CNPJ_CPF").asString();
    // A case-sensitive search in the sender's name. It decides token 21: the sender's tax number
    // when the name holds PROCOMP, else the recipient's, which then appears in full there even if
    // token 18 left it empty.
    const bool procomp = c.campo("REM_NOME").asString().contains(QLatin1String("PROCOMP"));
    const bool rodoviario = c.campo("TIPO_TABELA").asString().trimmed() == QLatin1String("R");
    // Tokens have no names in the file, so the order here is the format: adding or dropping one
    // shifts all that follow. The list has 38 entries, as has TokensServico. The volume fills
    // tokens 32 and 33, collection and delivery are summed in token 39, and token 48 says YES when
    // the tax substitution column is merely not null, whatever its value.
    return {c.texto("DEST_NOME"),
            c.texto("DEST_ENDERECO"),
            c.texto("DEST_CIDADE"),
            c.texto("DEST_ESTADO"),
            CnpjOuVazio(destinatario),
            c.texto("INSC_EST_1"),
            c.texto("CEP_1"),
            Cnpj(procomp ? remetente : destinatario),
            kVazio,
            c.texto("REM_CIDADE"),
            c.texto("REM_ESTADO"),
            c.texto("DEST_CIDADE"),
            c.texto("DEST_ESTADO"),
            rodoviario ? QStringLiteral("1") : QStringLiteral("2"),
            Texto(notas),
            c.valor("VALOR_TOT_NOTA_FISCAL"),
            c.valor("QUANT_TOT_PESOREAL"),
            c.valor("QUANT_TOT_PESOCUBADO"),
            c.valor("QUANT_TOT_VOLUME"),
            c.valor("QUANT_TOT_VOLUME"),
            c.texto("EMBALAGEM"),
            c.texto("CONTEUDO"),
            c.valor("TARIFA_VALOR"),
            kZero,
            c.valor("ADVALOREM_VALOR"),
            Valor(c.campo("COLETA_VALOR").asCurrency() + c.campo("ENTREGA_VALOR").asCurrency()),
            c.valor("DESPACHO_VALOR"),
            kDesconhecido,
            kDesconhecido,
            kDesconhecido,
            c.valor("OUTROS_VALOR"),
            c.valor("DESCONTO_VALOR"),
            c.valor("VALOR_TOT_FRETE_ND"),
            c.valor("EXT_BASE_CALCULO"),
            SimNao(!c.campo("EXT_SUBST_TRIBUTARIA").isNull()),
            c.valor("EXT_ALIQ_ICMS"),
            c.valor("EXT_VALOR_ICMS"),
            c.limpo("OBSERVACAO")};
}

// Tokens 14 to 51 of a service invoice: its origin and destination typed, or São Paulo.
QStringList TokensServico(const TColunas& c, const TPedidoTxtProcomp& p)
{
    const QString servico = Texto(QStringLiteral("SERVICO"));
    // The typed text counts only when the request is marked as services; otherwise the default
    // passed here is used and the typed fields are ignored. A typed field left blank becomes an
    // empty quoted token, not the default.
    const auto digitado = [&p](const QString& texto, const char* padrao) {
        return Texto(p.servicos ? texto.trimmed() : QLatin1String(padrao));
    };
    QStringList t{servico, kVazio, digitado(p.origem, "SAO PAULO"), digitado(p.ufOrigem, "SP")};
    t << kVazio << kVazio << kVazio << kVazio << kVazio << c.texto("REM_CIDADE") << c.texto("REM_ESTADO")
      << digitado(p.destino, "SAO PAULO") << digitado(p.ufDestino, "SP") << QStringLiteral("1") << kVazio;
    // The net total of the invoice takes token 36 here and token 46 below, where a dispatch note
    // has its tariff and its freight total. The other amounts are plain zeros, so the positions
    // still match.
    t << kZero << kZero << kZero << kZero << kZero << kVazio << kVazio << c.valor("TOT_LIQUIDO");
    t << kZero << kZero << kZero << kZero << kDesconhecido << kDesconhecido << kDesconhecido << kZero << kZero
      << c.valor("TOT_LIQUIDO") << kZero << QStringLiteral("NO") << kZero << kZero << servico;
    return t;
}

// Builds the 66 tokens of a line: 13 of the sender, 38 of the note or the service, 15 of the
// invoice. It only reads the current row; moving the dataset on is left to Gera.
TLinhaProcomp LeLinha(Dataset& q, const TPedidoTxtProcomp& p, const QString& codigo, const QString& notas)
{
    const TColunas c(q);
    TLinhaProcomp l;
    l.letra = c.campo("LETRA").asString().trimmed();
    l.fatura = c.campo("NUMERO_FAT").asInteger();
    l.iss = c.campo("VALOR_ISS").asCurrency();
    // Letter C marks a dispatch note, which opens with its own number and date; other rows open
    // with the invoice's. Note 700 on invoice 55 has 700 as token 2 and 55 as token 52, while a
    // service row of that invoice has 55 in both.
    const bool nd = l.letra == QLatin1String("C");
    const QString numeroFatura = QString::number(l.fatura);
    l.tokens = QStringList{codigo,
                           nd ? c.campo("NUMERO_ND").asString() : numeroFatura,
                           c.data(nd ? "DATA_EMISSAO" : "DATA_EMISSAO_FATURA"),
                           SimNao(c.campo("CIF_FOB").asString().trimmed() == QLatin1String("C")),
                           SimNao(c.campo("REDESPACHO_VALOR").asCurrency() != Currency()),
                           QStringLiteral("YES"),
                           c.texto("REM_NOME"),
                           c.texto("REM_ENDERECO"),
                           c.texto("REM_CIDADE"),
                           c.texto("REM_ESTADO"),
                           CnpjOuVazio(c.campo("REM_COD_CNPJ_CPF").asString()),
                           c.texto("INSC_EST"),
                           c.texto("CEP")};
    // Streaming a list into a QStringList appends its elements one by one, so the line stays flat.
    l.tokens << (nd ? TokensNota(c, notas) : TokensServico(c, p));
    l.tokens << numeroFatura << kDesconhecido << codigo << c.data("DATA_EMISSAO_FATURA")
             << c.valor("TOT_BRUTO") << c.data("DATA_VENCIMENTO") << c.valor("DESCONTO") << kDesconhecido
             << c.valor("TOT_LIQUIDO") << Cnpj(c.campo("COD_CNPJ_CPF").asString())
             << c.limpo("OBSERVACAO_FATURA") << kDesconhecido << kDesconhecido << kVazio << kVazio;
    return l;
}

// Blanks around the number are accepted; letters, an empty text or a number too large for an int
// are not. On failure valor is set to 0, so only the returned flag tells a real 0 from a bad text.
bool Inteiro(const QString& texto, int& valor)
{
    bool ok = false;
    valor = texto.trimmed().toInt(&ok);
    return ok;
}

}  // namespace

TArquivoTxtProcomp::TArquivoTxtProcomp(korv::db::Connection& conexao) : m_conexao(conexao)
{
    // Both defaults may be replaced before Gera runs. Unlike Status they are called without a
    // test, so a replacement must not be an empty function.
    EnviaFtp = [](const korv::net::ConfigFtp& config, const QString& arquivo) {
        return korv::net::EnviaArquivoFtp(config, {}, arquivo);
    };
    // The leading :: is needed: inside the constructor the plain name means the member being
    // assigned.
    EnviaEmail = [](const QString& assunto, const QStringList& para, const QStringList& corpo,
                    const QString& anexo) { return ::EnviaEmail(assunto, para, {}, true, corpo, {anexo}); };
}

void TArquivoTxtProcomp::status(const QString& texto) const
{
    // Status may stay unset, and calling an empty std::function would throw.
    if (Status)
        Status(texto);
}

korv::net::ConfigFtp TArquivoTxtProcomp::ConfigFtpGrupo(int grupo) const
{
    // The host comes from the return-file settings whose client code equals the first 8 characters
    // of the configured tax number. nullif turns a blank host into null, so coalesce moves on to
    // the default parameter. The login is read from the group's own row, so without that row there
    // is no result at all, not even a host.
    Dataset q(
        &m_conexao,
        QStringLiteral(
            "select coalesce(nullif(btrim((select o.host from dbo.oen_config_cliente c "
            "  join dbo.oen_config o on o.codigo = c.codigo "
            "  where c.codigo_cnpj_cpf = left(btrim(dbo.edi_parametro_valor('PROCOMP_FAT_CNPJ')), 8))), ''), "
            "  btrim(dbo.edi_parametro_valor('PROCOMP_FTP_HOST'))) as host, t.ftp_user, t.ftp_pass "
            "from dbo.txt_procomp t where t.cod_grupoempresa = :g"));
    q.setParamValues({grupo});
    q.open();
    korv::net::ConfigFtp config;
    config.ascii = true;
    if (q.isEmpty())
        return config;
    const QString host = q.fieldByName(QStringLiteral("HOST")).asString().trimmed();
    // Splits on the last colon, and only when a whole number follows: "host:2121" gives server
    // "host" and port 2121, while "host:abc" stays whole as the server and the port keeps its
    // default.
    const qsizetype separador = host.lastIndexOf(QLatin1Char(':'));
    bool porta = false;
    const int numero = separador > 0 ? host.mid(separador + 1).toInt(&porta) : 0;
    config.servidor = porta ? host.left(separador) : host;
    if (porta)
        config.porta = numero;
    config.usuario = q.fieldByName(QStringLiteral("FTP_USER")).asString().trimmed();
    config.senha = LeSenhaOEN(m_conexao, q.fieldByName(QStringLiteral("FTP_PASS")).asString());
    return config;
}

TResultadoTxtProcomp TArquivoTxtProcomp::Gera(const TPedidoTxtProcomp& pedido)
{
    TResultadoTxtProcomp r;
    int primeira = 0;
    int ultima = 0;
    int grupo = 0;
    // Tested before the conversion so that a blank field gets the message about required fields
    // and a text such as "12x" the one about invalid numbers.
    if (pedido.fatura1.trimmed().isEmpty() || pedido.fatura2.trimmed().isEmpty() ||
        pedido.grupo.trimmed().isEmpty()) {
        r.erro = QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.");
        return r;
    }
    if (!Inteiro(pedido.fatura1, primeira) || !Inteiro(pedido.fatura2, ultima) ||
        !Inteiro(pedido.grupo, grupo)) {
        r.erro = QString::fromUtf8("Informe números de fatura e de grupo válidos.");
        return r;
    }
    status(QStringLiteral("Gerando Arquivos !!!"));
    Dataset config(&m_conexao, QStringLiteral("select sequencia_lote, left(cd_procomp, 5) as cd_procomp, "
                                              "left(ext_arquivo, 3) as ext_arquivo from dbo.txt_procomp "
                                              "where cod_grupoempresa = :g"));
    config.setParamValues({grupo});
    config.open();
    if (config.isEmpty()) {
        r.erro = QString::fromUtf8("O arquivo da Procomp não está configurado para o grupo %1.").arg(grupo);
        return r;
    }
    // The next number is only worked out here. It is handed to the database inside the transaction
    // further down, so a run that stops before that leaves the sequence as it was.
    const int sequencia = config.fieldByName(QStringLiteral("SEQUENCIA_LOTE")).asInteger() + 1;
    const QString codigo = config.fieldByName(QStringLiteral("CD_PROCOMP")).asString();
    // Padded with zeros to six digits: sequence 42 makes "000042" and a file name starting with
    // "FT000042.". A longer number is not cut.
    const QString numeroArquivo = QStringLiteral("%1").arg(sequencia, 6, 10, QLatin1Char('0'));
    const QString nome = QStringLiteral("FT") + numeroArquivo + QLatin1Char('.') +
                         config.fieldByName(QStringLiteral("EXT_ARQUIVO")).asString().trimmed();

    // Both ends of the range are included. The order by invoice matters, because the loop below
    // finds a new invoice by comparing it with the last one only. The list of fiscal notes is
    // looked up just for letter C and is null for other rows.
    Dataset q(&m_conexao,
              QStringLiteral(
                  "select v.*, case when v.letra = 'C' then (select h.retorna_notafiscal "
                  "  from dbo.stored_traz_notafiscal_house(v.cod_grupoempresa, v.numero_nd) h) end as notas "
                  "from dbo.view_arquivo_txt_procomp v "
                  "where v.numero_fat between :f1 and :f2 and v.grpfat = :g "
                  "order by v.numero_fat, v.cod_grupoempresa, v.numero_nd"));
    q.setParamValues({primeira, ultima, grupo});
    q.open();
    QStringList linhas;
    QList<int> faturas;
    for (; !q.eof(); q.next()) {
        const TLinhaProcomp l = LeLinha(q, pedido, codigo, q.fieldByName(QStringLiteral("NOTAS")).asString());
        // A dispatch note carrying ISS stops the whole run, not just its line. Nothing has been
        // recorded or written yet, so there is nothing to undo.
        if (l.letra == QLatin1String("C") && l.iss != Currency()) {
            r.erro = QStringLiteral("Fatura emitida com valor de ISS, por favor verifique!");
            return r;
        }
        // Rows of invoices 10, 10 and 11 leave 10 and 11 in the list and "10 - 11 - " in the text
        // for the mails.
        if (faturas.isEmpty() || faturas.back() != l.fatura) {
            faturas << l.fatura;
            r.faturas += QString::number(l.fatura) + QStringLiteral(" - ");
        }
        // Data lines end with a blank after the last token; the trailer does not.
        linhas << l.tokens.join(QLatin1Char(' ')) + QLatin1Char(' ');
    }
    // Counted before the trailer is added, so a file of four lines reports 3 here and in the
    // trailer.
    r.linhas = int(linhas.size());
    // Taken once, so the trailer and the mail show the same moment.
    const QDateTime momento = agora.isValid() ? agora : QDateTime::currentDateTime();
    // The trailer's file name has the same number as the real one, but its extension comes from
    // the general parameter instead of the group's row, so the two can differ.
    linhas
        << QStringList{QString::number(r.linhas),
                       QString::number(sequencia),
                       Data(momento.date()),
                       QStringLiteral("NO"),
                       QStringLiteral("NO"),
                       QStringLiteral("NO"),
                       Texto(
                           QStringLiteral("FT") + numeroArquivo + QLatin1Char('.') +
                           m_conexao
                               .queryValue(QStringLiteral(
                                   "select left(btrim(dbo.edi_parametro_valor('PROCOMP_TXT_EXTENSAO')), 3)"))
                               .toString()),
                       Texto(QStringLiteral("EOF"))}
               .join(QLatin1Char(' '));

    const QString caminho = PastaEDI(QStringLiteral("TXTPROCOMP")) + nome;
    {
        korv::db::Transaction transacao(m_conexao);
        m_conexao.execute(QStringLiteral("select dbo.stored_lote_txt_procomp(:s, :g)"), {sequencia, grupo});
        QStringList numeros;
        for (const int f : faturas)
            numeros << QString::number(f);
        // The invoices go as one array literal, such as {10,11}, which unnest opens again to call
        // the function once per invoice.
        m_conexao.execute(
            QStringLiteral("select dbo.stored_atualiza_arquivo_fatura(n, :a, :g) "
                           "from unnest((:fs)::integer[]) n"),
            {nome, grupo, QLatin1Char('{') + numeros.join(QLatin1Char(',')) + QLatin1Char('}')});
        // Written after the database calls and before the commit: if the writing throws, the
        // commit is never reached.
        GravaLinhasEDI(caminho, linhas);
        try {
            transacao.commit();
        } catch (...) {
            // The file already exists when the commit fails, so it is removed before the error
            // goes on to the caller.
            QFile::remove(caminho);
            throw;
        }
    }
    r.arquivo = caminho;
    status(QStringLiteral("Arquivo Texto Gerado com Sucesso !!!"));

    status(QStringLiteral("Enviando Arquivo para o Servidor da Procomp !!!"));
    // From here on the batch stands. A missing server is turned into a failed result without
    // calling EnviaFtp, so it takes the same path as a failed upload.
    const korv::net::ConfigFtp ftp = ConfigFtpGrupo(grupo);
    const korv::net::ResultadoFtp envio =
        ftp.servidor.isEmpty()
            ? korv::net::ResultadoFtp{.ok = false,
                                      .erro = QString::fromUtf8("Servidor FTP da Procomp não configurado.")}
            : EnviaFtp(ftp, caminho);
    // The key and the section names select the stored mailing lists, so renaming them here would
    // lose the recipients. A list that is not found gives no recipients.
    const auto lista = [this](const char* secao) {
        const QString chave = QStringLiteral("FTxtProcomp");
        return BuscaListasEmail(m_conexao, {chave}, {QLatin1String(secao)})
            .value({chave, QLatin1String(secao)})
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    };
    if (!envio.ok) {
        r.erro = QStringLiteral("Erro ao enviar o arquivo ") + nome + QStringLiteral(": ") + envio.erro;
        EnviaEmail(
            QStringLiteral("Erro ao Enviar o Arquivo de Faturas a Procomp"), lista("Btn_EnviarClick1"),
            {QStringLiteral("OCORREU UM ERRO NO ENVIO DO ARQUIVO ") + nome, QString(), QString(), r.faturas},
            caminho);
        return r;
    }
    // Set before the mail, since the file has gone whatever happens next. If the mail fails,
    // enviado is true and erro is filled as well, so a caller must not take erro alone for a
    // failed upload.
    r.enviado = true;
    const bool anunciado = EnviaEmail(
        QStringLiteral("Envio do Arquivo de Faturas a Procomp"), lista("Btn_EnviarClick"),
        {QString::fromUtf8("CONFIRMAÇÃO DO ENVIO DO ARQUIVO ") + nome, QString(),
         QStringLiteral("O arquivo foi enviado em ") +
             momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(", com as faturas:"),
         QString(), r.faturas, QString(), QString(),
         QString::fromUtf8("Faturamento - Korvelta Cargas Aéreas Ltda")},
        caminho);
    if (!anunciado)
        r.erro =
            QString::fromUtf8("O arquivo %1 foi enviado, mas o e-mail de confirmação não pôde ser enviado.")
                .arg(nome);
    return r;
}
