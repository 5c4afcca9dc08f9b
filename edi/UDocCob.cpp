/*
 * Turns invoice data into the lines of a charge file, one text per record and without a line
 * ending, and finds the name the file will have. The sequence character read back from that name
 * goes into records 000 and 350, which ties the headers to the file. The record builders keep no
 * state: each joins its fields in layout order, so moving an operand moves a field. An invalid
 * date or an account that is no number throws, so no record comes out half built.
 */
#include "edi/UDocCob.h"

#include <QFileInfo>

#include "edi/UCamposEDI.h"
#include "platform/db/Connection.h"
#include "platform/db/Value.h"

namespace {

QString Brancos(int n)
{
    return QString(n, QLatin1Char(' '));
}

QString Data8(const QDate& data, const char* campo)
{
    return DataDOCCOB(data, campo);
}

// Lets one short name serve both amount types: the argument's type picks the ValorDOCCOB overload,
// so a Currency is not passed through a double on its way to the text.
template <class T>
QString Valor(T valor, int largura, int decimais, const char* campo)
{
    return ValorDOCCOB(valor, largura, decimais, campo);
}

// Blanks around the number are accepted; an empty text, a stray character or a value beyond 32
// bits throws with the field's name and the text as it came.
qint32 Inteiro(const QString& texto, const char* campo)
{
    bool ok = false;
    const qint32 n = texto.trimmed().toInt(&ok);
    if (!ok)
        throw EErroCampoEDI(
            QStringLiteral("O campo %1 não é um número: %2").arg(QLatin1String(campo), texto));
    return n;
}

}  // namespace

QString DataDOCCOB(const QDate& data, const char* campo)
{
    if (!data.isValid())
        throw EErroCampoEDI(QStringLiteral("O campo %1 não tem uma data válida.").arg(QLatin1String(campo)));
    return data.toString(QStringLiteral("ddMMyyyy"));
}

QString ValorDOCCOB(korv::db::Currency valor, int largura, int decimais, const char* campo)
{
    return FormataValorImplicito(valor, largura, QLatin1Char('0'), decimais, QLatin1String(campo));
}

QString ValorDOCCOB(double valor, int largura, int decimais, const char* campo)
{
    return FormataValorImplicito(valor, largura, QLatin1Char('0'), decimais, QLatin1String(campo));
}

// The values are told apart by position alone, so the calls in the select must stay in the order
// of the fields filled below. concat_ws leaves out null arguments, so the positions rely on every
// call answering a text.
TConfigDOCCOB CarregaConfigDOCCOB(korv::db::Connection& conexao)
{
    // The five settings in one request.
    const QStringList valores =
        korv::db::valueToString(
            conexao.queryValue(QStringLiteral(
                "select concat_ws(chr(31), dbo.edi_parametro_valor('DOCCOB_REMETENTE'), "
                "dbo.edi_parametro_valor('DOCCOB_DESTINATARIO'), dbo.edi_parametro_valor('DOCCOB_CNPJ_TRANSPORTADORA'), "
                "dbo.edi_parametro_valor('DOCCOB_NOME_TRANSPORTADORA'), "
                "dbo.edi_parametro_valor('DOCCOB_CNPJ_CLIENTE_UNIDADE_U'))")))
            .split(QChar(31));
    // value() gives an empty text for a position the answer does not have, so a short answer does
    // not fail here.
    return {.remetente = valores.value(0),
            .destinatario = valores.value(1),
            .cnpjTransportadora = valores.value(2),
            .nomeTransportadora = valores.value(3),
            .cnpjClienteUnidadeU = valores.value(4)};
}

// On 5 March 2024 at 9:07 the base is "COB05032497" and the first candidate "COB050324970.COB".
// The name is only looked up, not reserved: until the file exists, a second call in the same
// minute answers the same path.
QString NomeArquivoCOB(const QString& pasta, const QDateTime& agora)
{
    const QString base = QStringLiteral("COB") + agora.date().toString(QStringLiteral("ddMMyy")) +
                         QString::number(agora.time().hour()) + QString::number(agora.time().minute());
    for (int digito = 0; digito <= 9; ++digito) {
        const QString candidato = pasta + base + QString::number(digito) + QStringLiteral(".COB");
        if (!QFileInfo::exists(candidato))
            return candidato;
    }
    throw std::runtime_error(QStringLiteral("Os dez arquivos de cobrança deste minuto (%1) já existem em %2. "
                                            "Gere o arquivo no próximo minuto.")
                                 .arg(base, pasta)
                                 .toStdString());
}

QChar SequenciaArquivoCOB(const QString& caminho)
{
    // In "COB050324973.COB" the fifth character from the end is the "3". A path too short to have
    // one answers "0".
    return caminho.size() >= 5 ? caminho.at(caminho.size() - 5) : QLatin1Char('0');
}

// The interchange identification is "COB", day and month, hour and minute, and the sequence.
// Record 350 repeats those last three parts, so both need the same `agora` and `sequencia`;
// leaving `agora` to its default in two calls can put them a minute apart.
QString GeraDOCCOB000(QChar sequencia, const TConfigDOCCOB& config, const QDateTime& agora)
{
    const QString ddmm = agora.toString(QStringLiteral("ddMM"));
    const QString hhnn = agora.toString(QStringLiteral("HHmm"));
    return QStringLiteral("000") + CompletaDireita(config.remetente, 35) + CompletaDireita(config.destinatario, 35) +
           agora.toString(QStringLiteral("ddMMyy")) + hhnn + QStringLiteral("COB") + ddmm + hhnn + sequencia +
           Brancos(75);
}

QString GeraDOCCOB350(QChar sequencia, const QDateTime& agora)
{
    return QStringLiteral("350COBRA") + agora.toString(QStringLiteral("ddMM")) + agora.toString(QStringLiteral("HHmm")) +
           sequencia + Brancos(153);
}

QString GeraDOCCOB351(const TConfigDOCCOB& config)
{
    return QStringLiteral("351") + config.cnpjTransportadora + CompletaDireita(config.nomeTransportadora, 40) +
           QStringLiteral("1") + Brancos(111);
}

// "1234-5" gives "12345": the fifth character is taken for a separator and dropped whatever it is.
// "1234" has no sixth and gives "12340".
QString AgenciaDOCCOB(const QString& agencia)
{
    return agencia.left(4) + (agencia.size() >= 6 ? agencia.mid(5, 1) : QStringLiteral("0"));
}

QString ContaDOCCOB(const QString& contaCorrente)
{
    // A slash wins over a dash, which is looked for only when there is no slash. "12345-6" gives
    // "0000012345" and the check digit "6".
    qsizetype separador = contaCorrente.indexOf(QLatin1Char('/'));
    if (separador < 0)
        separador = contaCorrente.indexOf(QLatin1Char('-'));
    // Without a separator the number cannot be told from its digit, so the field goes out as zeros
    // rather than failing.
    if (separador < 0)
        return CompletaEsquerda(0, 10) + CompletaDireita(QStringLiteral("0"), 2);
    return CompletaEsquerda(Inteiro(contaCorrente.left(separador), "CONTACORRENTE"), 10) +
           CompletaDireita(contaCorrente.mid(separador + 1), 2);
}

// Trailing blanks are removed before padding because padding does not cut: a database text stored
// wider than its field would push the later fields to the right. cnpjPagador, tpFrete, mdl_frete
// and tp_freteurb go in unpadded, so their own length sets the position of what follows. The due
// date and the bank name each appear twice, in separate fields.
QString GeraDOCCOB352(const TCobranca352& c)
{
    return QStringLiteral("352") + CompletaDireita(QStringLiteral("FILIAL"), 10) + QStringLiteral("0") + Brancos(3) +
           CompletaEsquerda(c.numeroFat, 10) + Data8(c.dataEmissao, "DATA_EMISSAO") +
           Data8(c.dataVencimento, "DATA_VENCIMENTO") + Valor(c.totLiquido, 15, 2, "TOT_LIQUIDO") +
           CompletaDireita(c.sigla, 3) + QString(15, QLatin1Char('0')) + Valor(c.mora, 15, 2, "MORA") +
           Data8(c.dataVencimento, "DATA_VENCIMENTO") + Valor(c.desconto, 15, 2, "DESCONTO") +
           CompletaDireita(SemBrancosFinais(c.descricao), 35) + AgenciaDOCCOB(c.agencia) +
           ContaDOCCOB(c.contaCorrente) + QStringLiteral("I") + CompletaDireita(SemBrancosFinais(c.cd_deposito), 5) +
           CompletaDireita(SemBrancosFinais(c.nome_cli_dhl), 14) + CompletaDireita(SemBrancosFinais(c.cd_transp), 3) +
           c.cnpjPagador + CompletaDireita(c.banco, 3) + CompletaDireita(c.descricao, 25) +
           CompletaDireita(SemBrancosFinais(c.codEmpBanco).left(16), 16) + c.tpFrete + c.mdl_frete + c.tp_freteurb +
           QStringLiteral("N") + CompletaEsquerda(0, 7) + Valor(c.vlrBloqueio, 14, 2, "vlr_bloqueio") + Brancos(1) +
           Brancos(30) + Data8(c.inicioFechamento, "dt_ini_fechamento") + Data8(c.fimFechamento, "dt_fim_fechamento");
}

QString GeraDOCCOB353(const TConhecimento353& c, const TConfigDOCCOB& config)
{
    // An empty setting turns the "U" branch off; without that test a client with a blank tax id
    // would match it. Both branch texts are five characters wide, so the choice does not shift the
    // line.
    const bool unidadeU =
        !config.cnpjClienteUnidadeU.isEmpty() && c.cnpjClienteFatura.trimmed() == config.cnpjClienteUnidadeU.trimmed();
    return QStringLiteral("353") + CompletaDireita(QStringLiteral("MATRIZ"), 10) +
           (unidadeU ? QStringLiteral("U    ") : QStringLiteral("UNICA")) +
           CompletaDireita(SemBrancosFinais(c.codFiscal), 12) + Data8(c.dataHoraFiscal, "data_hora_fiscal") +
           Valor(c.totFreteKorv, 14, 2, "TOT_FRETE_KORV") + CompletaDireita(c.remEstado, 2) +
           CompletaDireita(c.destEstado, 2) + CompletaDireita(c.cidadeDest, 25) + CompletaEsquerda(c.numeroFat, 10) +
           CompletaDireita(c.destCodCnpjCpf, 14) + CompletaDireita(c.destNome.left(30), 30) +
           Valor(c.extAliqIcms, 10, 2, "EXT_ALIQ_ICMS") + QStringLiteral("N") +
           Valor(c.tarifaKorv, 14, 2, "TARIFA_KORV") + Valor(c.totFreteKorv, 14, 2, "TOT_FRETE_KORV") +
           Valor(c.totPesoKorv, 12, 2, "TOT_PESO_KORV") + Valor(c.quantTotPesocubado, 9, 4, "QUANT_TOT_PESOCUBADO") +
           Valor(c.totNfKorv, 14, 2, "TOT_NF_KORV") +
           Valor(c.entregaKorv + c.emergenciaKorv, 14, 2, "entrega_korv + emergencia_korv") + c.FIELD_PIS_CONFIS;
}

// Route and metro are filled with zeros on the right, so "123" becomes "1230000000". The
// recipient's tax id is filled with ones, and its trailing blanks go first because they would
// otherwise stand where the ones belong.
QString GeraDOCCOB354(const TNotaFiscal354& n)
{
    return QStringLiteral("354001") + CompletaEsquerda(n.numNf, 8) + Data8(n.dtNfEmissao, "dt_nf_emissao") +
           Valor(n.pesoNf, 7, 2, "peso_nf") + Valor(n.volumeNf, 12, 4, "volume_nf") +
           Valor(n.valorNotaFiscal, 15, 2, "VALOR_NOTAFISCAL_NTF") +
           CompletaDireita(n.num_roteiro, 10, QLatin1Char('0')) + CompletaDireita(n.metro, 10, QLatin1Char('0')) +
           CompletaEsquerda(n.num_protocolo, 6) + CompletaDireita(SemBrancosFinais(n.cgc_dest), 14, QLatin1Char('1')) +
           CompletaDireita(SemBrancosFinais(n.nomeDest), 30) + CompletaDireita(SemBrancosFinais(n.cidadeDest), 30);
}

// Count and sum are taken as given, so the caller must accumulate them over the 352 records it
// wrote.
QString GeraDOCCOB355(qint32 quantidade, korv::db::Currency total)
{
    return QStringLiteral("355") + CompletaEsquerda(quantidade, 4) + Valor(total, 15, 2, "TOT_LIQUIDO") + Brancos(148);
}
