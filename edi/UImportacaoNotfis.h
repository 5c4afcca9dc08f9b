#pragma once

// The NOTFIS import run: the customers' files turned into dispatch notes, one note per NF line
// with the totals of its recipient group.
//
// Each file goes through two passes. The first reads and checks it whole: the header rules, every
// number and date (the reader), the shippers and payers registered, the NFs already on a note,
// the recipient cities and the cubage services (each asked once for all the file's keys), and the
// values of every note. A file that fails any of these is refused with its own text and nothing
// of it is written. The second pass stages the notes and saves them in batches through the
// database's batch save (dbo.grava_lote_notfis), each note on its own: a refused note leaves none
// of its rows.
//
// The run has no widgets: it runs on a connection of its own (usually in a worker thread) and
// speaks only through TSaidaImportacaoNotfis, whose functions are called from the thread that
// runs it.

#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>

#include "edi/UArquivaEDI.h"
#include "edi/ULeitorNotfis.h"

namespace korv::db {
class Connection;
}

struct TOpcoesImportacaoNotfis {
    QString numeroND = QStringLiteral("0");  // the next note's number; "0": the next of the series
    QString grupoColeta;                     // pick-up order (its number may be empty)
    QString numeroColeta;
    QString conteudo;
    QString embalagem;
    QString pagador;  // the payer chosen for every note
    std::optional<QStringList> filtroNF;
    std::optional<QStringList> filtroManifesto;
    bool dhlOtm = false;
    bool reimportar = false;  // compare the file with the notes holding its NFs; no note is made
    QString grupoRol;  // the load manifest the new notes go into (number may be empty)
    QString numeroRol;
    QString filtroRemetente;  // the only shipper whose NFs are imported; empty: all
};

// Who hears the run. `mensagem` takes the text, the caption and the icon (MB_ICON*).
struct TSaidaImportacaoNotfis {
    std::function<void(const QString& linha)> log;
    std::function<void(const QString& texto, const QString& titulo, int icone)> mensagem;
    std::function<void(const QString& numero)> proximoNumeroND;  // keep it for the next run
    std::function<void(int feitos, int total)> andamento;         // notes of the current file
};

// Gives every hook left empty one that does nothing.
void CompletaSaidaNotfis(TSaidaImportacaoNotfis& saida);

// What the run needs of the logged session, taken before it starts (a worker reads no globals).
struct TContextoImportacaoNotfis {
    int grupo = 0;
    QString usuario;
    QString sessaoRol;  // the web-session id under which manifest links are staged (one per run)
    QString sessaoReimportacao;  // the web-session id the re-import comparison is kept under
    // Where each file read to its end is archived; none: files are not archived.
    std::optional<TConfigArquivoEDI> arquivamento;
};

class TImportacaoNotfis {
public:
    TImportacaoNotfis(korv::db::Connection& conexao, TOpcoesImportacaoNotfis opcoes,
                      TContextoImportacaoNotfis contexto, TSaidaImportacaoNotfis saida);

    // The check made before any file is chosen: a pick-up order that already has notes of an
    // earlier day cannot be used (the message is given and false answered).
    bool ColetaLiberada();
    // Imports the files in order; ends early at a refusal that ends the run or when cancelled.
    void Importa(const QStringList& arquivos);
    // Asked from any thread: the run stops between files and between batches.
    void Cancela() { m_cancelada = true; }
    bool Cancelada() const { return m_cancelada; }

    QString ProximoNumeroND() const { return m_numeroND; }
    int NotasGravadas() const { return m_notasGravadas; }

    // Notes saved per database call.
    static constexpr int kNotasPorLote = 500;

private:
    enum class Seguimento { Continua, Encerra };
    Seguimento ImportaArquivo(const QString& caminho);
    void PreparaSessao();

    korv::db::Connection& m_conexao;
    TOpcoesImportacaoNotfis m_opcoes;
    TContextoImportacaoNotfis m_contexto;
    TSaidaImportacaoNotfis m_saida;
    TListasClientesNotfis m_listas;
    QString m_sigla;
    QString m_numeroND;
    int m_notasGravadas = 0;
    int m_gruposGravados = 0;
    bool m_sessaoPronta = false;
    std::atomic<bool> m_cancelada{false};
    QSet<QString> m_comparadas;  // the NF numbers a re-import has compared in this run
};

// The texts the run shows.
namespace TextosNotfis {
inline const QString kTituloErroImportar = QStringLiteral("Erro ao importar arquivo");
inline const QString kTituloErroAbrir = QStringLiteral("Erro ao abrir arquivo");
inline const QString kTituloSistema = QStringLiteral("Sistema Korvelta");
inline const QString kNaoFoiPossivelLer = QStringLiteral("Não foi possível ler o arquivo selecionado!");
inline const QString kTituloJanela = QStringLiteral("Importação de Arquivo Padrão Proceda");
}  // namespace TextosNotfis
