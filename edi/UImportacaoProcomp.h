#pragma once

// The Procomp import run: a file read by LeArquivoProcomp turned into dispatch notes of the
// logged company group, one note per shipment (recipient, payer, service type) with the
// shipment's NFs, totals and customer orders, the file's shipper as sender. The notes go
// unpriced: every charge 0, the flags naming what the freight calculation applies.
//
// Everything is checked before a note is written: the shipper registered, the NFs already on a
// note (left out and told), the recipients' register and cities (asked once for the file). A
// recipient that pays the freight and is not a client is registered first (when the clerk may
// include clients); the notes then go through the batch save of the NOTFIS imports. No widgets:
// it speaks through TSaidaImportacaoNotfis.

#include <QString>

#include "edi/UImportacaoNotfis.h"
#include "edi/ULeitorProcomp.h"

struct TContextoImportacaoProcomp {
    int grupo = 0;
    QString usuario;
    bool incluiClientes = false;  // the clerk's right to include clients
};

class TImportacaoProcomp {
public:
    TImportacaoProcomp(korv::db::Connection& conexao, TOpcoesImportacaoNotfis opcoes,
                       TContextoImportacaoProcomp contexto, TSaidaImportacaoNotfis saida);

    // Imports the file read; false when it was refused before anything was written.
    bool Importa(const TArquivoProcomp& arquivo);

    QString ProximoNumeroND() const { return m_numeroND; }
    int NotasGravadas() const { return m_notasGravadas; }

    // Notes saved per database call.
    static constexpr int kNotasPorLote = 500;

private:
    korv::db::Connection& m_conexao;
    TOpcoesImportacaoNotfis m_opcoes;
    TContextoImportacaoProcomp m_contexto;
    TSaidaImportacaoNotfis m_saida;
    QString m_numeroND;
    int m_notasGravadas = 0;
};

namespace TextosProcomp {
inline const QString kTituloJanela = QStringLiteral("Importação de Arquivo Padrão Procomp");
inline const QString kConteudoPadrao = QStringLiteral("MAT.ELETRONICO");
}  // namespace TextosProcomp
