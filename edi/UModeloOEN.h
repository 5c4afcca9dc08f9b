#pragma once

// A client's return-file model: where its data comes from, which rows are the client's and the
// period's, which statuses go out, and how each line of the file is built element by element.
// Saved whole in one transaction (main row, elements, statuses, the client root's link) and read
// back in the order the file is written.

#include <QList>
#include <QString>

namespace korv::db {
class Connection;
}

struct TElementoOEN {
    QString campo;    // a column of the data source, or a special header/footer element
    QString tamanho;  // the width as typed; must be a whole number
    QString formato;  // the mask
    QString tipo;     // the column's type word, or "CALCFIELD" and a number
};

struct TStatusOEN {
    int codHistorico = 0;
    QString expressao;  // CALCFIELDS: columns, texts in apostrophes and "+"
    QString elemento;   // the calculated element it feeds ("CALCFIELD" and a number)
    QString criterio;   // "N": rows of this status; "S": rows of any other status
};

struct TModeloOEN {
    QString cnpj;     // the client's tax id (its first eight characters are the root)
    QString codigo;   // empty for a new model
    QString dataSource;
    QString filtroClie;
    QString filtroPeriodo;
    QString filtroStatus;
    QString ordem;
    bool usaDelimitador = false;
    QString delimitador;
    QString notificar = QStringLiteral("D");  // "D" folder, "E" e-mail, "F" FTP
    QString email;
    QString host;
    QString usuario;
    QString senha;    // a new FTP password typed for the model, in clear only in memory
    QString senhaArmazenada;  // the password as the model stores it (read only where it is used:
                              // LeSenhaOEN); kept as it is when no new one is typed
    QString caminho;  // output folder and file-name pattern
    QList<TElementoOEN> cabecalho;
    QList<TElementoOEN> detalhe;
    QList<TElementoOEN> rodape;
    QList<TStatusOEN> status;

    // The folder part of the output path (up to and including its last separator) and the name.
    QString Pasta() const;
    QString NomeArquivo() const;
};

// Saves the model (asking first when it changes an existing one); false when it was refused or
// the user said no, with nothing written. The code given back is put into `modelo.codigo`.
bool SalvaModeloOEN(korv::db::Connection& conexao, TModeloOEN& modelo);
// Reads model `codigo` (without the client's tax id); throws when there is none. Its password is
// read as stored: reading a model needs no key.
TModeloOEN CarregaModeloOEN(korv::db::Connection& conexao, int codigo);
// The code of the model the client's root uses, 0 when none.
int ModeloOENDoCliente(korv::db::Connection& conexao, const QString& cnpj);

// The FTP password as stored: protected with the installation's key (Korvelta.ini, [EDI]
// CHAVE_SENHA_OEN, or the environment variable KORVELTA_CHAVE_SENHA_OEN). Stored values without
// the protection mark are older plain passwords and read as they are.
QString ProtegeSenhaOEN(korv::db::Connection& conexao, const QString& senha);
QString LeSenhaOEN(korv::db::Connection& conexao, const QString& armazenada);
