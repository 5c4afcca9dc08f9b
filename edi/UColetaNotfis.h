#pragma once

// A pick-up order made from a customer's NOTFIS file, without widgets: the file is read here (the
// NOTFIS reader), its NFs go to the database in one call that stores them under an import id and
// answers one row per NF; an earlier import is reopened by that id. The clerk's completed fields are
// checked in the save's order and the order is saved with its "NF" documents in one statement, so
// a refused document leaves no order behind.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

// What the clerk completed on the screen, as typed.
struct TDadosColetaNotfis {
    QString remetente, contato, competencia;
    QString pagador;     // "C", "F", "T", "A"; empty when none chosen
    QString avista;      // "S", "N"; empty when none chosen
    QString emergencia;  // "C", "E", "A", "N"
    QString idModal;     // the operation type; empty when none chosen
    bool produtoPerigoso = false;
    QString dataHoraColeta;  // "dd/MM/yyyy hh:mm" as the mask gives it
    QString conteudo, embalagem, responsavel, solicitante, terceiro, observacao, observacaoND;
    QStringList documentos;  // "NF-série" entries, in list order
    // The pick-up place.
    QString localCnpj, localNome, localEndereco, localLogradouro, localNumero, localComplemento, localBairro,
        localUF, localCidade, localCEP, localFone;
    int localCodCidade = 0;
    // The recipient.
    QString destCnpj, destNome, destino, volume, peso, valor, cepEntrega;
};

struct TColetaNotfisGerada {
    int grupo = 0;
    int numero = 0;
    QString sigla;
};

// A refusal of the save: its text, shown with the information icon.
struct TRecusaColetaNotfis {
    QString texto;
};

class TColetaNotfis {
public:
    TColetaNotfis(korv::db::Connection& conexao, QString usuario, int grupo, QString sigla);

    // One row per NF of the current import (closed before the first import).
    korv::db::Dataset& Resultado() { return m_resultado; }

    // Reads the file and stores its NFs under a new import id. A file the reader refuses, or the
    // database's refusal, throws std::exception with its text; the result is then closed.
    void ImportaArquivo(const QString& caminho);
    // Reopens an earlier import; a text that is not a whole number throws TRecusaColetaNotfis.
    void Reabre(const QString& idEdi);

    // "NF-série" of every row, in result order.
    QStringList DocumentosDoResultado();
    // Whether the current result names a single recipient (its DEST_INFORMADO "S").
    bool DestinatarioInformado();

    // The save's checks in their order, then the order and its documents in one statement. A check
    // or a business refusal of the record procedure throws TRecusaColetaNotfis (nothing saved);
    // any other database error goes up as korv::db::DbError.
    TColetaNotfisGerada Gera(const TDadosColetaNotfis& dados);

    // The competence siglas of the pick-up place's city, or of the sender's city when the place has
    // none, for the sender of the import; nullopt when neither a place city nor a place tax id is known.
    std::optional<QStringList> SiglasCompetencia(int codCidadeLocal, const QString& localCnpj, const QString& remetente);
    // The registered code of a city typed with its state, for the payer; 0 when it is none.
    int CodigoCidade(const QString& cidade, const QString& uf, const QString& cnpjPagador);
    // Whether a pick-up place's tax id is a registered client.
    bool LocalEhCliente(const QString& cnpj);

    // The series sent with an entry of the document list: its text after the first "-", "1" without one.
    static QString SerieDocumento(const QString& entrada);

private:
    QString jsonDocumentos(const QStringList& entradas);
    void confere(const TDadosColetaNotfis& dados);
    void abre(int idEdi, const QString& arquivo, const QString& notas);

    korv::db::Connection& m_conexao;
    QString m_usuario;
    int m_grupo;
    QString m_sigla;
    korv::db::Dataset m_resultado;
    int m_idEdi = 0;
};
