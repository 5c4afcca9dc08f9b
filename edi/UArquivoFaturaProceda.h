#pragma once

// The PROCEDA files of one customer invoice: DOCCOB, CONEMB and OCOREN, in the variant its
// client's tax-number root selects (settings rows PROCEDA_FAT_* of dbo.edi_parametro), written
// into the invoice's folder under the working folder and, when the client has a folder on the
// firm's FTP server (or is an ADIDAS client), uploaded there when the clerk says so.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/net/Ftp.h"

namespace korv::db {
class Connection;
}

enum class VarianteFatura { Padrao, Sicpa, Epson, Carimbo, Fantasia, Adidas, Registros, RegistrosConhecimento };

// The settings key of a variant's root list ("PROCEDA_FAT_SICPA"); empty for the default.
QString ChaveVarianteFatura(VarianteFatura variante);
// The variant of a tax-number root, from the configured lists; the default when none has it.
VarianteFatura VarianteDaRaiz(korv::db::Connection& conexao, const QString& raiz);

// The three file names of a variant at a moment ("COB" + ddmmyy + ".TXT" ...). `fatura` is the
// invoice number as typed, `sequencia` the EPSON DOCCOB sequence, `fantasia` the trade name.
struct TNomesFatura {
    QString doccob;
    QString conemb;
    QString ocoren;
};
TNomesFatura NomesArquivosFatura(VarianteFatura variante, const QString& fatura, const QDateTime& agora,
                                 const QString& sequencia = {}, const QString& fantasia = {});
// The base name of the DOCCOB file on the DHL OTM/FFM path (no extension).
QString NomeArquivoDoccob(VarianteFatura variante, const QString& fatura, const QDateTime& agora);
// "CO"/"OC" + yyyymmddhhnn + the run's sequence in three characters (zero-filled, cut).
QString NomeArquivoOtmFfm(const QString& prefixo, const QDateTime& agora, int sequencia);

// The folder of an invoice's files under the working folder ("PROCEDAFAT/" + the invoice's number),
// emptied of what an earlier run left or created; the path ends with "/".
QString PastaDaFatura(int fatura);

// The CONEMB (or OCOREN) lines of an invoice: `procedimento` (dbo.stored_conemb and its kin) run
// for the invoice's client with both dates `agora`, the run recorded, "ddmmyy" and the flag.
QStringList LinhasConembFatura(korv::db::Connection& conexao, const QString& procedimento, int grupo, int fatura,
                               int flag, const QString& usuario, const QDateTime& agora);

// An FTP server of the settings: Korvelta.ini [secao] SERVIDOR, PORTA, USUARIO; the password from
// the environment variable, or SENHA of that section when the settings file is readable by its
// owner alone. Never logged.
korv::net::ConfigFtp ConfigFtpDaSecao(const QString& secao, const char* variavelSenha);

// The FTP server of the invoice files: Korvelta.ini [FTP_FATURA] SERVIDOR, PORTA, USUARIO; the
// password from KORVELTA_FTP_FATURA_SENHA, or SENHA of that section when the settings file is
// readable by its owner alone.
korv::net::ConfigFtp ConfigFtpFatura();

// The trade name the FANTASIA files are named with: the one the configured customer gives the
// company group of the invoice, or the configured partner when every live item of the invoice
// is of company group 2.
QString FantasiaFaturaProceda(korv::db::Connection& conexao, int grupo, int fatura);

struct TResultadoFatura {
    VarianteFatura variante = VarianteFatura::Padrao;
    QString pasta;       // the invoice's folder
    QString doccob;      // full paths of the files written (empty when none)
    QString conemb;
    QString ocoren;
    bool ofereceEnvio = false;
    bool enviar = false;
    QStringList enviados;  // bare names uploaded
    QStringList logConemb;
};

class TArquivoFaturaProceda {
public:
    explicit TArquivoFaturaProceda(korv::db::Connection& conexao);

    // "Deseja enviar o(s) arquivo(s) para o Cliente?": true for yes. Set by the invoice-file
    // screen.
    std::function<bool()> PerguntaEnvio;
    // Uploads one file into the folders; the error text when it failed (empty when it went).
    // Set by the invoice-file screen to the FTP server of the settings.
    std::function<QString(const QString& arquivo, const QStringList& pastas)> Envia;
    // Lines written so far and lines in all, while a file is written. Set by the screen.
    std::function<void(int feitas, int total)> Progresso;
    // The moment the names and headers take (the clock unless a test fixes it).
    QDateTime agora;

    // The whole run for the invoice of the company group. A number that is not one is refused
    // with a message and nothing is written.
    TResultadoFatura Gera(int grupo, const QString& fatura, bool otmFfm, const QString& usuario);

private:
    QStringList LinhasDoccob(VarianteFatura variante, int grupo, int fatura, bool otmFfm);
    QStringList LinhasProcedimento(const QString& procedimento, int grupo, int fatura, int flag,
                                   const QString& usuario);
    void Escreve(const QString& caminho, const QStringList& linhas, bool maiusculas);
    void EnviaSePedido(TResultadoFatura& r, const QString& caminho);
    void GravaEEnvia(TResultadoFatura& r, const QString& caminho, const QStringList& linhas);
    int SequenciaDaExecucao(const QString& tabela, const QString& filtro, const QString& cnpj);

    korv::db::Connection& m_conexao;
    QString m_pastaFtp;
};
