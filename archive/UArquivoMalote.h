#pragma once

// Archiving a received pouch in one pass: every document of the pouch closed by a seal goes into
// the box and bag open on the archive screen, each through the same check and save as a document
// typed by hand (batch mode: refusals are said and the pass goes on), and the pouch item records
// where its document was put in the same transaction. A seal whose pouch has not been received
// opens the protocol screen instead.

#include <QString>
#include <QStringList>
#include <functional>

namespace korv::db {
class Connection;
}
class TArquivoDocumentos;

// The kinds of document a pouch is found by; a seal only.
extern const QStringList kTiposPesquisaArquivoMalote;

class TArquivoMalote {
public:
    TArquivoMalote(korv::db::Connection& conexao, TArquivoDocumentos& arquivo);

    // The protocol screen with the seal's number, for a pouch still to be received.
    std::function<void(const QString& lacre)> AbreProtocolo;

    struct Resultado {
        bool executado = false;  // the pouch was gone through
        int arquivados = 0;
        QStringList erros;       // documents whose save failed, with the reason
    };
    // Archives the documents of the pouch found by kind (0: seal), number and origin.
    Resultado Arquiva(int tipo, const QString& numero, const QString& origem, int caixa, int saco, const QString& usuario);

private:
    korv::db::Connection& m_conexao;
    TArquivoDocumentos& m_arquivo;
};
