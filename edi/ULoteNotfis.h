#pragma once

// What the file imports that make dispatch notes share: the client register as they read it for
// shippers and payers (asked once for all of a file's tax numbers) and the batch save of staged
// notes (dbo.grava_lote_notfis, database/edi/functions/100_importacao_notfis.sql).

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <utility>
#include <vector>

namespace korv::db {
class Connection;
}

struct TClienteNotfis {
    bool cadastrado = false;
    bool calculaFrete = false;
    bool agrupaSerie = false;  // its NFs of one series go on one note (as shipper)
    bool agrupaCTe = false;    // its NFs under one CT-e go on one note (as the payer of the options)
    QString inscricao, aerea, nome, endLog, endereco, endNr, endCompl, bairro, cep, estado, cidade, telefone;
    QString grupoGeneralidade, grupoAerea, grupoRodoviario;
};

QHash<QString, TClienteNotfis> ConsultaClientes(korv::db::Connection& conexao, const QSet<QString>& cnpjs);

// A JSON object or array as one compact text (how the batch save and the lookups take it).
QString JsonCompacto(const QJsonValue& valor);

// A JSON object written straight into its compact text, key by key, for the rows of large
// batches (building a QJsonObject per row costs more than the database's work on it). Keys are
// plain ASCII; texts are escaped; money and weights go as the texts the batch casts.
class TJsonTexto {
public:
    TJsonTexto() { m_texto.reserve(512); m_texto += QLatin1Char('{'); }
    TJsonTexto& texto(const char* chave, const QString& valor);
    TJsonTexto& inteiro(const char* chave, qint64 valor);
    TJsonTexto& logico(const char* chave, bool valor);
    // A value already written as JSON (an object, a number).
    TJsonTexto& json(const char* chave, const QString& valor);
    // The object's text, closed.
    QString fim() const { return m_texto + QLatin1Char('}'); }

private:
    void chave(const char* nome);
    QString m_texto;
    bool m_primeiro = true;
};

// A note header staged for the batch save: its values by column name, each written as the
// column's type reads it (a header object of the record procedure, without its JSON). A column
// not given is null; a column given twice keeps the later value.
class TCabecalhoLote {
public:
    TCabecalhoLote() { m_colunas.reserve(96); }
    TCabecalhoLote& texto(const char* coluna, const QString& valor);
    TCabecalhoLote& inteiro(const char* coluna, qint64 valor);
    // A measure in its shortest exact form.
    TCabecalhoLote& numero(const char* coluna, double valor);
    // The keys of a header object, their texts, numbers and flags as JSON writes them.
    static TCabecalhoLote DoObjeto(const QJsonObject& objeto);
    const std::vector<std::pair<QByteArray, QString>>& colunas() const { return m_colunas; }

private:
    std::vector<std::pair<QByteArray, QString>> m_colunas;
};

// The airport code of each city name (upper case): the first code, in code order, whose name is
// the city's (letter case ignored).
QHash<QString, QString> SiglasAereasDasCidades(korv::db::Connection& conexao, const QSet<QString>& cidades);

// The sender's name and address of a note's header, as its register holds them.
void AcrescentaEnderecoRemetente(QJsonObject& cabecalho, const TClienteNotfis& remetente);
void AcrescentaEnderecoRemetente(TCabecalhoLote& cabecalho, const TClienteNotfis& remetente);

// The staging rows of one batch: each header the notes share once (its number and columns) and
// each note's row (order, header number, JSON), as the batch save documents them.
struct TLoteSerializado {
    std::vector<std::pair<int, TCabecalhoLote>> cabecalhos;
    std::vector<QVariantList> linhas;
};

// The manifest the saved notes are staged for.
struct TRolLoteNotfis {
    QString sessao;
    int grupo = 0;
    int numero = 0;
};

// One staged row as the batch save answers it.
struct TNotaLoteNotfis {
    int ordem = 0;
    QStringList ocupados;  // numbers found taken before it
    QString numeroEnviado;
    int grupoNd = 0;
    int numeroNd = 0;
    QString recusa;    // the record procedure's refusal (nothing of the note saved)
    QString erro;      // the error that stopped the batch at this note
    QString avisoDhl;  // the DHL step's remark
    bool agrupada = false;
};

// Stages and saves one batch from `numero` (0: the series of the company group); a database
// error is thrown (korv::db::DbError).
std::vector<TNotaLoteNotfis> GravaLoteNotfis(korv::db::Connection& conexao, const TLoteSerializado& lote,
                                             int numero, int grupo, const QString& sigla,
                                             const std::optional<TRolLoteNotfis>& rol = std::nullopt);
