#pragma once

// The drivers' handheld manifest file ("*.ROL"): a header line with the vehicle and the driver,
// then one fixed-width line per document picked up or delivered. Read whole or not at all: a
// line that does not hold what its columns must refuses the file, naming the line.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include "platform/db/Currency.h"

struct ItemArquivoRol {
    int linha = 0;          // in the file, from 1 (the header is line 1)
    QString sigla;          // the document's branch
    QString numero;
    QString tipo;           // the document kind letter
    QString cnpjOutro;      // the other party
    QString nomeOutro;
    QString cnpjVisitado;   // the party the driver visits
    QString nomeVisitado;
    QString bairro;
    QString endereco;
    QString cep;
    QString cidade;
    QString uf;
    bool freteDestinatario = false;  // "F": the recipient pays the freight
    QString avista;
    QDateTime emissao;      // invalid when the file leaves it blank
    int volumes = 0;
    korv::db::Currency peso;
    korv::db::Currency cubagem;
    korv::db::Currency valorDeclarado;
    korv::db::Currency valorFrete;
};

struct ArquivoRol {
    QString placa;
    QString cpf;
    QList<ItemArquivoRol> itens;
    // Empty when the file was read whole; otherwise what is wrong, and on which line (1 the
    // header): nothing of the file is to be taken.
    QString erro;
    int linhaErro = 0;
    bool lido() const { return erro.isEmpty(); }
};

// Reads the bytes of one file (Windows-1252 text, "\r\n" or "\n" lines; blank lines are not
// read). Numbers take "." as their decimal separator whatever the process locale, a ";" inside
// a numeric field counts as a blank, and a blank amount is zero.
ArquivoRol LeArquivoROL(const QByteArray& bytes);
