/*
 * Produces the DOCCOB file of one invoice or of a period of pre-invoices. Gera validates the
 * request, reads invoices and detail rows with two queries, and matches them by invoice number.
 * RegistrosFatura turns each invoice into one record 352, then a 353 per note and a 354 per fiscal
 * note number. The file is written only after every record has been built, so one bad field means
 * no file at all.
 */
#include "edi/UArquivoFaturaDHL.h"

#include <QDir>
#include <vector>

#include "edi/UArquivoEDI.h"
#include "edi/UCamposEDI.h"
#include "edi/UDocCob.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Connection;
using korv::db::Dataset;

namespace {

// An invoice as the first query gives it. Its cobranca is still incomplete: the deposit, carrier,
// freight and closing fields come from the detail rows in RegistrosFatura.
struct TFaturaDHL {
    TCobranca352 cobranca;
    qint32 numPrefat = 0;
    QString cnpjCliente;
    bool fiscalOK = true;
};

// One row of the detail query. Values of the invoice and of the note repeat on each of their rows,
// so RegistrosFatura takes those from the first row of a group.
struct TLinhaDHL {
    qint32 numeroFat = 0;
    qint32 protocolo = 0;
    QString nf;
    bool nfNumerica = false;
    TCobranca352 cobranca;  // the pre-invoice's fields of record 352
    TConhecimento353 conhecimento;
    TNotaFiscal354 notaFiscal;
};

// Accepts only the full day/month/year form; "31/02/2024" or "1/2/24" gives an invalid date, which
// callers test with isValid.
QDate DataDigitada(const QString& texto)
{
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// A blank or unreadable date goes to the query as null. In invoice mode Gera has already refused
// such dates, so this matters for pre-invoices.
QVariant DataOuNula(const QString& texto)
{
    const QDate data = DataDigitada(texto);
    return data.isValid() ? QVariant(data) : QVariant();
}

std::vector<TFaturaDHL> LeFaturas(Connection& c, const TPedidoFaturaDHL& p, int numeroFatura)
{
    Dataset q(&c, QStringLiteral("select * from dbo.stproc_fatura_dhl(:ini, :fim, 0, :fat)"));
    // A pre-invoice request sends its period with invoice number 0; an invoice request sends its
    // number with today as both dates, since its period fields are not validated.
    q.setParamValues({p.preFatura ? p.inicio : QDate::currentDate(), p.preFatura ? p.fim : QDate::currentDate(),
                      numeroFatura});
    q.open();
    std::vector<TFaturaDHL> faturas;
    for (; !q.eof(); q.next()) {
        TFaturaDHL f;
        // Returns a reference into the dataset's current row, so values must be copied out before
        // q.next().
        const auto campo = [&q](const char* nome) -> korv::db::Field& { return q.fieldByName(QLatin1String(nome)); };
        TCobranca352& c352 = f.cobranca;
        c352.numeroFat = campo("NUMERO_FAT").asInteger();
        c352.dataEmissao = campo("DATA_EMISSAO").asDate();
        c352.dataVencimento = campo("DATA_VENCIMENTO").asDate();
        c352.totLiquido = campo("TOT_LIQUIDO").asCurrency();
        c352.desconto = campo("DESCONTO").asCurrency();
        c352.banco = campo("BANCO").asString();
        c352.descricao = campo("DESCRICAO").asString();
        c352.agencia = campo("AGENCIA").asString();
        c352.contaCorrente = campo("CONTACORRENTE").asString();
        c352.codEmpBanco = campo("COD_EMP_BANCO").asString();
        c352.sigla = campo("SIGLA").asString();
        c352.mora = campo("MORA").asCurrency();
        f.numPrefat = campo("NUM_PREFAT_DHL").asInteger();
        f.cnpjCliente = campo("COD_CNPJ_CPF").asString().trimmed();
        f.fiscalOK = campo("TP_FISCALOK").asBoolean();
        faturas.push_back(f);
    }
    return faturas;
}

std::vector<TLinhaDHL> LeLinhas(Connection& c, const TPedidoFaturaDHL& p, int numeroFatura)
{
    Dataset q(&c, QStringLiteral("select * from dbo.stored_prefat_dhl(:modo, :ini, :fim, :fat, :dep, :cli, :tr, "
                                 ":fini, :ffim, :rot, :metro)"));
    // The first parameter tells the modes apart, 1 for pre-invoices and 0 for one invoice. The
    // values are positional and must follow the order of the placeholders above.
    q.setParamValues({p.preFatura ? 1 : 0, p.preFatura ? p.inicio : QDate::currentDate(),
                      p.preFatura ? p.fim : QDate::currentDate(), numeroFatura, p.deposito, p.clienteDhl,
                      p.transportadora, DataOuNula(p.inicioFechamento), DataOuNula(p.fimFechamento), p.roteiro,
                      p.metro});
    q.open();
    const auto campo = [&q](const char* nome) -> korv::db::Field& { return q.fieldByName(QLatin1String(nome)); };
    std::vector<TLinhaDHL> linhas;
    for (; !q.eof(); q.next()) {
        TLinhaDHL l;
        l.numeroFat = campo("NUMERO_FAT").asInteger();
        l.protocolo = campo("NUM_PROTOCOLO").asInteger();
        l.nf = campo("NUM_NF").asString().trimmed();
        l.nfNumerica = campo("NF_NUMERICA").asBoolean();
        TCobranca352& c352 = l.cobranca;
        c352.cd_deposito = campo("CD_DEPOSITO").asString();
        c352.nome_cli_dhl = campo("NOME_CLI_DHL").asString();
        c352.cd_transp = campo("CD_TRANSP").asString();
        c352.cnpjPagador = campo("CGC_FORNEC").asString();
        c352.tpFrete = campo("TP_FRETE").asString();
        c352.mdl_frete = campo("MDL_FRETE").asString();
        c352.tp_freteurb = campo("TP_FRETEURB").asString();
        c352.vlrBloqueio = campo("VLR_BLOQUEIO").asCurrency();
        c352.inicioFechamento = campo("DT_INI_FECHAMENTO").asDate();
        c352.fimFechamento = campo("DT_FIM_FECHAMENTO").asDate();
        TConhecimento353& c353 = l.conhecimento;
        c353.codFiscal = campo("COD_FISCAL").asString();
        c353.dataHoraFiscal = campo("DATA_HORA_FISCAL").asDate();
        c353.totFreteKorv = campo("TOT_FRETE_KORV").asCurrency();
        c353.remEstado = campo("REM_ESTADO").asString();
        c353.destEstado = campo("DEST_ESTADO").asString();
        c353.cidadeDest = campo("CIDADE_DEST").asString();
        c353.destCodCnpjCpf = campo("DEST_COD_CNPJ_CPF").asString();
        c353.destNome = campo("DEST_NOME").asString();
        c353.extAliqIcms = campo("EXT_ALIQ_ICMS").asCurrency();
        c353.tarifaKorv = campo("TARIFA_KORV").asCurrency();
        c353.totPesoKorv = campo("TOT_PESO_KORV").asFloat();
        c353.quantTotPesocubado = campo("QUANT_TOT_PESOCUBADO").asFloat();
        c353.totNfKorv = campo("TOT_NF_KORV").asCurrency();
        c353.entregaKorv = campo("ENTREGA_KORV").asCurrency();
        c353.emergenciaKorv = campo("EMERGENCIA_KORV").asCurrency();
        c353.FIELD_PIS_CONFIS = campo("FIELD_PIS_CONFIS").asString();
        TNotaFiscal354& n = l.notaFiscal;
        n.dtNfEmissao = campo("DT_NF_EMISSAO").asDate();
        n.pesoNf = campo("PESO_NF").asFloat();
        n.volumeNf = campo("VOLUME_NF").asFloat();
        n.valorNotaFiscal = campo("VALOR_NOTAFISCAL_NTF").asCurrency();
        n.num_roteiro = campo("NUM_ROTEIRO").asString();
        n.metro = campo("METRO").asString();
        n.num_protocolo = l.protocolo;
        n.cgc_dest = campo("CGC_DEST").asString();
        n.nomeDest = campo("NOME_DEST").asString();
        n.cidadeDest = campo("CIDADE_DEST").asString();
        linhas.push_back(l);
    }
    return linhas;
}

// The records 352 to 354 of one invoice, from its rows (in order); the notes left out go to
// `semNf`. Throws EErroCampoEDI for a field that cannot be written.
QStringList RegistrosFatura(const TFaturaDHL& fatura, const std::vector<const TLinhaDHL*>& linhas,
                            const TConfigDOCCOB& config, QStringList& semNf)
{
    // Works on a copy: the amounts, dates and bank data stay those of the invoice, and only the
    // fields copied below come from its first row. Without rows those keep their defaults and the
    // 352 is still generated.
    TCobranca352 c352 = fatura.cobranca;
    if (!linhas.empty()) {
        const TCobranca352& p = linhas.front()->cobranca;
        c352.cd_deposito = p.cd_deposito;
        c352.nome_cli_dhl = p.nome_cli_dhl;
        c352.cd_transp = p.cd_transp;
        c352.cnpjPagador = p.cnpjPagador;
        c352.tpFrete = p.tpFrete;
        c352.mdl_frete = p.mdl_frete;
        c352.tp_freteurb = p.tp_freteurb;
        c352.vlrBloqueio = p.vlrBloqueio;
        c352.inicioFechamento = p.inicioFechamento;
        c352.fimFechamento = p.fimFechamento;
    }
    QStringList registros{GeraDOCCOB352(c352)};
    // There is no increment because each pass handles a whole note and then jumps to fimNd. With
    // protocols 10, 10, 12 the first pass takes rows 0 and 1, the second row 2. Rows of a note
    // must be adjacent, or it would get a second 353.
    for (size_t i = 0; i < linhas.size();) {
        const qint32 nd = linhas[i]->protocolo;
        size_t fimNd = i;
        while (fimNd < linhas.size() && linhas[fimNd]->protocolo == nd)
            ++fimNd;
        // The first row decides for the whole note, which is reported in semNf and gets neither a
        // 353 nor any 354.
        if (!linhas[i]->nfNumerica) {
            semNf << QStringLiteral("A ND %1 não será adicionada no arquivo pois não tem NF numérica").arg(nd);
            i = fimNd;
            continue;
        }
        // The freight data of the first row stands for the note; the client's tax id and the
        // invoice number are added from the invoice, as the row's conhecimento does not carry
        // them.
        TConhecimento353 c353 = linhas[i]->conhecimento;
        c353.cnpjClienteFatura = fatura.cnpjCliente;
        c353.numeroFat = fatura.cobranca.numeroFat;
        registros << GeraDOCCOB353(c353, config);
        QString anterior;
        for (size_t k = i; k < fimNd; ++k) {
            const TLinhaDHL& l = *linhas[k];
            // Compares with the previous row only, so equal numbers must be adjacent: 55, 55, 60
            // gives two records. The k > i test lets the first row through even when its number is
            // empty, so it fails the conversion below instead of vanishing.
            if (k > i && l.nf == anterior)
                continue;  // one record per NF number of the note
            anterior = l.nf;
            bool numero = false;
            TNotaFiscal354 n = l.notaFiscal;
            n.numNf = l.nf.toInt(&numero);
            // Reached by text that is not a whole number or exceeds 32 bits, even if the query
            // flagged the note as numeric. The exception ends the generation of the whole file,
            // not just this note.
            if (!numero)
                throw EErroCampoEDI(QString::fromUtf8("Erro na informação de NF na ND: %1").arg(nd));
            registros << GeraDOCCOB354(n);
        }
        i = fimNd;
    }
    return registros;
}

}  // namespace

TArquivoFaturaDHL::TArquivoFaturaDHL(Connection& conexao) : m_conexao(conexao) {}

// Refused requests and failures while building or writing come back in erro. The queries and the
// folder creation run before the try block, so their exceptions reach the caller.
TResultadoFaturaDHL TArquivoFaturaDHL::Gera(const TPedidoFaturaDHL& pedido)
{
    TResultadoFaturaDHL r;
    int numeroFatura = 0;
    if (pedido.preFatura) {
        if (!pedido.inicio.isValid() || !pedido.fim.isValid()) {
            r.erro = QString::fromUtf8("Digite uma data válida");
            return r;
        }
    } else {
        bool numero = false;
        numeroFatura = pedido.fatura.trimmed().toInt(&numero);
        // Zero must be refused here because LeFaturas uses 0 as the number of a period request.
        if (!numero || numeroFatura <= 0) {
            r.erro = QString::fromUtf8("Número de fatura inválido!");
            return r;
        }
        if (!DataDigitada(pedido.inicioFechamento).isValid() || !DataDigitada(pedido.fimFechamento).isValid()) {
            r.erro = QString::fromUtf8("Data informada inválida!");
            return r;
        }
        // Runs for a single invoice only, and before the reads below, so that anything it changes
        // in the database is already in the figures they return.
        m_conexao.execute(QStringLiteral("select dbo.stored_consiste_desconto_automatico_fatura(1, :fat)"), {numeroFatura});
    }
    const std::vector<TFaturaDHL> faturas = LeFaturas(m_conexao, pedido, numeroFatura);
    if (faturas.empty()) {
        r.erro = QString::fromUtf8("Não existe fatura dentro desse período");
        return r;
    }
    // Two steps for the reads plus one per invoice: with 3 invoices the total is 5, reported as 2
    // here and then 3, 4 and 5 in the loop.
    const int total = int(faturas.size()) + 2;
    const std::vector<TLinhaDHL> linhas = LeLinhas(m_conexao, pedido, numeroFatura);
    if (Progresso)
        Progresso(2, total);
    const TConfigDOCCOB config = CarregaConfigDOCCOB(m_conexao);
    // A valid agora replaces the clock. The moment is taken once, so the file name and the header
    // records carry the same time.
    const QDateTime momento = agora.isValid() ? agora : QDateTime::currentDateTime();
    const QString pasta = PastaEDI(QStringLiteral("DHLFAT"));
    QDir().mkpath(pasta + QStringLiteral("OLD"));
    try {
        QStringList semNf;
        QStringList registros;
        korv::db::Currency soma;
        for (size_t i = 0; i < faturas.size(); ++i) {
            // Holds pointers into linhas, which must not grow or move while they are in use. The
            // scan keeps the order of the query, on which the grouping in RegistrosFatura depends.
            std::vector<const TLinhaDHL*> daFatura;
            for (const TLinhaDHL& l : linhas)
                if (l.numeroFat == faturas[i].cobranca.numeroFat)
                    daFatura.push_back(&l);
            registros << RegistrosFatura(faturas[i], daFatura, config, semNf);
            soma = soma + faturas[i].cobranca.totLiquido;
            // Once one invoice has its fiscal flag off, the result stays pending whatever the
            // later ones say.
            r.fiscalPendente = r.fiscalPendente || !faturas[i].fiscalOK;
            if (Progresso)
                Progresso(int(i) + 3, total);
        }
        const QString caminho = NomeArquivoCOB(pasta, momento);
        // Derived from the final path, so the path has to be settled first. The same character
        // goes into records 000 and 350.
        const QChar sequencia = SequenciaArquivoCOB(caminho);
        QStringList arquivo{GeraDOCCOB000(sequencia, config, momento), GeraDOCCOB350(sequencia, momento),
                            GeraDOCCOB351(config)};
        // The closing record carries the number of invoices and the sum of their net totals, so it
        // can only be made after the loop.
        arquivo << registros << GeraDOCCOB355(qint32(faturas.size()), soma);
        // The last argument writes the letters a to z in upper case. If this throws, arquivo and
        // ndsSemNf stay unset, because they are filled in afterwards.
        GravaLinhasEDI(caminho, arquivo, true);
        r.arquivo = caminho;
        r.ndsSemNf = semNf;
    } catch (const std::exception& erro) {
        r.erro = QString::fromUtf8(erro.what());
        // The loop may already have raised this flag; without a file there is nothing for it to
        // refer to.
        r.fiscalPendente = false;
    }
    return r;
}
