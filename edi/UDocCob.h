#pragma once

// The DOCCOB invoice file: its name and its records (000 interchange header, 350 document
// header, 351 carrier, 352 charge document, 353 transport document, 354 invoice of goods, 355
// trailer), in the widened variant the DHL writers send. Fields follow each other without
// separators and are never cut unless the layout says so: a longer value widens the line.

#include <QDate>
#include <QDateTime>
#include <QString>

#include "platform/db/Currency.h"

namespace korv::db {
class Connection;
}

// The installation's values of the headers (settings rows of dbo.edi_parametro).
struct TConfigDOCCOB {
    QString remetente;            // record 000, sender identification
    QString destinatario;         // record 000, recipient identification
    QString cnpjTransportadora;   // record 351
    QString nomeTransportadora;   // record 351
    QString cnpjClienteUnidadeU;  // record 353: this invoice client writes the branch "U"
};
TConfigDOCCOB CarregaConfigDOCCOB(korv::db::Connection& conexao);

// The next free "COB" + ddmmyy + hour + minute (no leading zeros) + digit + ".COB" in `pasta`
// (which ends with a separator). With the ten digits of the minute taken it refuses.
QString NomeArquivoCOB(const QString& pasta, const QDateTime& agora = QDateTime::currentDateTime());
// The file's sequence character: the digit before ".COB".
QChar SequenciaArquivoCOB(const QString& caminho);

QString GeraDOCCOB000(QChar sequencia, const TConfigDOCCOB& config,
                      const QDateTime& agora = QDateTime::currentDateTime());
QString GeraDOCCOB350(QChar sequencia, const QDateTime& agora = QDateTime::currentDateTime());
QString GeraDOCCOB351(const TConfigDOCCOB& config);

// One invoice with its bank and the first row of its pre-invoice selection.
struct TCobranca352 {
    qint32 numeroFat = 0;
    QDate dataEmissao;
    QDate dataVencimento;
    korv::db::Currency totLiquido;
    QString sigla;
    korv::db::Currency mora;
    korv::db::Currency desconto;
    QString descricao;  // bank name
    QString agencia;
    QString contaCorrente;
    QString cd_deposito;
    QString nome_cli_dhl;
    QString cd_transp;
    QString cnpjPagador;  // as typed
    QString banco;
    QString codEmpBanco;
    QString tpFrete;
    QString mdl_frete;
    QString tp_freteurb;
    korv::db::Currency vlrBloqueio;
    QDate inicioFechamento;
    QDate fimFechamento;
};
QString GeraDOCCOB352(const TCobranca352& c);

// One transport document of the invoice.
struct TConhecimento353 {
    QString cnpjClienteFatura;  // the invoice's client, compared with the setting
    QString codFiscal;
    QDate dataHoraFiscal;
    korv::db::Currency totFreteKorv;
    QString remEstado;
    QString destEstado;
    QString cidadeDest;
    qint32 numeroFat = 0;
    QString destCodCnpjCpf;
    QString destNome;
    korv::db::Currency extAliqIcms;
    korv::db::Currency tarifaKorv;
    double totPesoKorv = 0;
    double quantTotPesocubado = 0;
    korv::db::Currency totNfKorv;
    korv::db::Currency entregaKorv;
    korv::db::Currency emergenciaKorv;
    QString FIELD_PIS_CONFIS;
};
QString GeraDOCCOB353(const TConhecimento353& c, const TConfigDOCCOB& config);

// One invoice of goods of a transport document.
struct TNotaFiscal354 {
    qint32 numNf = 0;
    QDate dtNfEmissao;
    double pesoNf = 0;
    double volumeNf = 0;
    korv::db::Currency valorNotaFiscal;
    QString num_roteiro;
    QString metro;
    qint32 num_protocolo = 0;
    QString cgc_dest;
    QString nomeDest;
    QString cidadeDest;
};
QString GeraDOCCOB354(const TNotaFiscal354& n);

// The trailer: how many charge documents and the sum of their net totals.
QString GeraDOCCOB355(qint32 quantidade, korv::db::Currency total);

// The field routines of the records: a date as ddmmyyyy (an invalid one is an EErroCampoEDI
// naming the field) and an amount with implied decimals, zero-filled on the left.
QString DataDOCCOB(const QDate& data, const char* campo);
QString ValorDOCCOB(korv::db::Currency valor, int largura, int decimais, const char* campo);
QString ValorDOCCOB(double valor, int largura, int decimais, const char* campo);

// Agency field of record 352: its first four characters and its sixth ("0" when none).
QString AgenciaDOCCOB(const QString& agencia);
// Account number (ten digits) and check digit (two characters) of record 352.
QString ContaDOCCOB(const QString& contaCorrente);
