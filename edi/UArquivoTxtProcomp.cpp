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

const QString kVazio = QStringLiteral("\"\"");
const QString kDesconhecido = QStringLiteral("?");

// A quoted text; a quote inside it becomes a blank.
QString Texto(const QString& texto)
{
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
    return data.toString(QStringLiteral("dd/MM/yy"));
}

QString SimNao(bool sim)
{
    return sim ? QStringLiteral("YES") : QStringLiteral("NO");
}

// A tax number as "12.345.678/0001.90", quoted.
QString Cnpj(const QString& numero)
{
    const QString n = numero.trimmed();
    return Texto(n.mid(0, 2) + QLatin1Char('.') + n.mid(2, 3) + QLatin1Char('.') + n.mid(5, 3) +
                 QLatin1Char('/') + n.mid(8, 4) + QLatin1Char('.') + n.mid(12, 2));
}

// The same, or an empty text for a number shorter than 12 characters (a CPF).
QString CnpjOuVazio(const QString& numero)
{
    return numero.trimmed().size() < 12 ? kVazio : Cnpj(numero);
}

struct TLinhaProcomp {
    QString letra;
    int fatura = 0;
    Currency iss;
    QStringList tokens;
};

TLinhaProcomp LeLinha(Dataset& q, const TPedidoTxtProcomp& p, const QString& codigo, const QString& notas)
{
    const auto campo = [&q](const char* nome) -> Field& { return q.fieldByName(QLatin1String(nome)); };
    const auto texto = [&campo](const char* nome) { return Texto(campo(nome).asString().trimmed()); };
    const auto valor = [&campo](const char* nome) { return Valor(campo(nome).asCurrency()); };
    TLinhaProcomp l;
    l.letra = campo("LETRA").asString().trimmed();
    l.fatura = campo("NUMERO_FAT").asInteger();
    l.iss = campo("VALOR_ISS").asCurrency();
    const bool nd = l.letra == QLatin1String("C");
    const QString numeroFatura = QString::number(l.fatura);
    const QString zero = QStringLiteral("0");
    QStringList& t = l.tokens;
    t << codigo << (nd ? campo("NUMERO_ND").asString() : numeroFatura)
      << Data(campo(nd ? "DATA_EMISSAO" : "DATA_EMISSAO_FATURA").asDate())
      << SimNao(campo("CIF_FOB").asString().trimmed() == QLatin1String("C"))
      << SimNao(campo("REDESPACHO_VALOR").asCurrency() != Currency()) << QStringLiteral("YES")
      << texto("REM_NOME") << texto("REM_ENDERECO") << texto("REM_CIDADE") << texto("REM_ESTADO")
      << CnpjOuVazio(campo("REM_COD_CNPJ_CPF").asString()) << texto("INSC_EST") << texto("CEP");
    if (nd) {
        const QString remetente = campo("REM_COD_CNPJ_CPF").asString();
        const QString destinatario = campo("DEST_COD_CNPJ_CPF").asString();
        t << texto("DEST_NOME") << texto("DEST_ENDERECO") << texto("DEST_CIDADE") << texto("DEST_ESTADO")
          << CnpjOuVazio(destinatario) << texto("INSC_EST_1") << texto("CEP_1")
          << Cnpj(campo("REM_NOME").asString().contains(QLatin1String("PROCOMP")) ? remetente : destinatario)
          << kVazio << texto("REM_CIDADE") << texto("REM_ESTADO") << texto("DEST_CIDADE")
          << texto("DEST_ESTADO")
          << (campo("TIPO_TABELA").asString().trimmed() == QLatin1String("R") ? QStringLiteral("1")
                                                                              : QStringLiteral("2"))
          << Texto(notas) << valor("VALOR_TOT_NOTA_FISCAL") << valor("QUANT_TOT_PESOREAL")
          << valor("QUANT_TOT_PESOCUBADO") << valor("QUANT_TOT_VOLUME") << valor("QUANT_TOT_VOLUME")
          << texto("EMBALAGEM") << texto("CONTEUDO") << valor("TARIFA_VALOR") << zero
          << valor("ADVALOREM_VALOR")
          << Valor(campo("COLETA_VALOR").asCurrency() + campo("ENTREGA_VALOR").asCurrency())
          << valor("DESPACHO_VALOR") << kDesconhecido << kDesconhecido << kDesconhecido
          << valor("OUTROS_VALOR") << valor("DESCONTO_VALOR") << valor("VALOR_TOT_FRETE_ND")
          << valor("EXT_BASE_CALCULO") << SimNao(!campo("EXT_SUBST_TRIBUTARIA").isNull())
          << valor("EXT_ALIQ_ICMS") << valor("EXT_VALOR_ICMS")
          << Texto(LimpaTexto(campo("OBSERVACAO").asString()));
    } else {
        const bool digitados = p.servicos;
        t << Texto(QStringLiteral("SERVICO")) << kVazio
          << Texto(digitados ? p.origem.trimmed() : QStringLiteral("SAO PAULO"))
          << Texto(digitados ? p.ufOrigem.trimmed() : QStringLiteral("SP")) << kVazio << kVazio << kVazio
          << kVazio << kVazio << texto("REM_CIDADE") << texto("REM_ESTADO")
          << Texto(digitados ? p.destino.trimmed() : QStringLiteral("SAO PAULO"))
          << Texto(digitados ? p.ufDestino.trimmed() : QStringLiteral("SP")) << QStringLiteral("1") << kVazio
          << zero << zero << zero << zero << zero << kVazio << kVazio << valor("TOT_LIQUIDO") << zero << zero
          << zero << zero << kDesconhecido << kDesconhecido << kDesconhecido << zero << zero
          << valor("TOT_LIQUIDO") << zero << QStringLiteral("NO") << zero << zero
          << Texto(QStringLiteral("SERVICO"));
    }
    t << numeroFatura << kDesconhecido << codigo << Data(campo("DATA_EMISSAO_FATURA").asDate())
      << valor("TOT_BRUTO") << Data(campo("DATA_VENCIMENTO").asDate()) << valor("DESCONTO") << kDesconhecido
      << valor("TOT_LIQUIDO") << Cnpj(campo("COD_CNPJ_CPF").asString())
      << Texto(LimpaTexto(campo("OBSERVACAO_FATURA").asString())) << kDesconhecido << kDesconhecido << kVazio
      << kVazio;
    return l;
}

bool Inteiro(const QString& texto, int& valor)
{
    bool ok = false;
    valor = texto.trimmed().toInt(&ok);
    return ok;
}

}  // namespace

TArquivoTxtProcomp::TArquivoTxtProcomp(korv::db::Connection& conexao) : m_conexao(conexao)
{
    EnviaFtp = [](const korv::net::ConfigFtp& config, const QString& arquivo) {
        return korv::net::EnviaArquivoFtp(config, {}, arquivo);
    };
    EnviaEmail = [](const QString& assunto, const QStringList& para, const QStringList& corpo,
                    const QString& anexo) { return ::EnviaEmail(assunto, para, {}, true, corpo, {anexo}); };
}

void TArquivoTxtProcomp::status(const QString& texto) const
{
    if (Status)
        Status(texto);
}

korv::net::ConfigFtp TArquivoTxtProcomp::ConfigFtpGrupo(int grupo) const
{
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
    const int sequencia = config.fieldByName(QStringLiteral("SEQUENCIA_LOTE")).asInteger() + 1;
    const QString codigo = config.fieldByName(QStringLiteral("CD_PROCOMP")).asString();
    const QString numeroArquivo = QStringLiteral("%1").arg(sequencia, 6, 10, QLatin1Char('0'));
    const QString nome = QStringLiteral("FT") + numeroArquivo + QLatin1Char('.') +
                         config.fieldByName(QStringLiteral("EXT_ARQUIVO")).asString().trimmed();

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
        if (l.letra == QLatin1String("C") && l.iss != Currency()) {
            r.erro = QStringLiteral("Fatura emitida com valor de ISS, por favor verifique!");
            return r;
        }
        if (faturas.isEmpty() || faturas.back() != l.fatura) {
            faturas << l.fatura;
            r.faturas += QString::number(l.fatura) + QStringLiteral(" - ");
        }
        linhas << l.tokens.join(QLatin1Char(' ')) + QLatin1Char(' ');
    }
    r.linhas = int(linhas.size());
    const QDateTime momento = agora.isValid() ? agora : QDateTime::currentDateTime();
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
        m_conexao.execute(
            QStringLiteral("select dbo.stored_atualiza_arquivo_fatura(n, :a, :g) "
                           "from unnest((:fs)::integer[]) n"),
            {nome, grupo, QLatin1Char('{') + numeros.join(QLatin1Char(',')) + QLatin1Char('}')});
        GravaLinhasEDI(caminho, linhas);
        try {
            transacao.commit();
        } catch (...) {
            QFile::remove(caminho);
            throw;
        }
    }
    r.arquivo = caminho;
    status(QStringLiteral("Arquivo Texto Gerado com Sucesso !!!"));

    status(QStringLiteral("Enviando Arquivo para o Servidor da Procomp !!!"));
    const korv::net::ConfigFtp ftp = ConfigFtpGrupo(grupo);
    const korv::net::ResultadoFtp envio =
        ftp.servidor.isEmpty()
            ? korv::net::ResultadoFtp{.ok = false,
                                      .erro = QString::fromUtf8("Servidor FTP da Procomp não configurado.")}
            : EnviaFtp(ftp, caminho);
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
