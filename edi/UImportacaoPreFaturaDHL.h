#pragma once

// DHL's pre-invoice file: fixed-width lines whose third column gives the record kind (1 the
// pre-invoice header, 2 a transport document, 3 an invoice of goods; other digits are skipped).
// The reader splits every line into its fields, refusing the whole file at the first line that
// does not read; the import stores the three kinds in one transaction, or nothing.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>

namespace korv::db {
class Connection;
}

// A file that cannot be read: `what()` is the clerk's message, `registro` names the record kind
// ("Pré-Fatura", "Conhecimento", "Nota Fiscal"; empty when the line has no kind), `linha` is 1-based.
class EArquivoPreFaturaDHL : public std::runtime_error {
public:
    EArquivoPreFaturaDHL(const QString& mensagem, QString registro, int linha)
        : std::runtime_error(mensagem.toStdString()), registro(std::move(registro)), linha(linha)
    {
    }
    QString registro;
    int linha = 0;
};

// The file's rows, as COPY text lines in the columns of dbo.dhlprefat, dbo.dhlconhecimento and
// dbo.dhlnf.
struct TPreFaturaDHLLida {
    QByteArray prefaturas;
    QByteArray conhecimentos;
    QByteArray nfs;
    int quantPrefaturas = 0;
    int quantConhecimentos = 0;
    int quantNfs = 0;
    // The closing period of the last header read (invalid while none was read).
    QDate inicioFechamento;
    QDate fimFechamento;
    bool cancelado = false;
};

// Reads the whole file. `passo` is called after each line with the lines done and the lines in all
// and answers false to stop (the answer is then marked cancelled). Throws EArquivoPreFaturaDHL.
TPreFaturaDHLLida LePreFaturaDHL(const QByteArray& conteudo, const QString& nomeArquivo,
                                 const std::function<bool(int feitas, int total)>& passo = {});

struct TResultadoPreFaturaDHL {
    bool cancelado = false;
    // The record kinds the file lacks (nothing was then stored), e.g. "Nota Fiscal".
    QStringList faltam;
    int prefaturas = 0;
    int conhecimentos = 0;
    int nfs = 0;
    QDate inicioFechamento;
    QDate fimFechamento;
};

class TImportacaoPreFaturaDHL {
public:
    explicit TImportacaoPreFaturaDHL(korv::db::Connection& conexao);

    // Lines read so far and lines in all; answers false to cancel. Set by the screen.
    std::function<bool(int feitas, int total)> Progresso;
    // What the import is doing now ("Lendo arquivo...aguarde", ...). Set by the screen.
    std::function<void(const QString& etapa)> Etapa;

    // Reads and stores the file. A file that does not read throws EArquivoPreFaturaDHL; a file that
    // cannot be opened throws std::runtime_error. Either way nothing is stored.
    TResultadoPreFaturaDHL Importa(const QString& caminho);
    // The rows already read stored, all or nothing.
    TResultadoPreFaturaDHL Grava(const TPreFaturaDHLLida& lida);

private:
    korv::db::Connection& m_conexao;
};
