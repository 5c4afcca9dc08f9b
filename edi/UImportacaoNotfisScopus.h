#pragma once

// The Scopus NOTFIS import run: the customer's file (the DHL records, its own 313) turned into
// one dispatch note per 312 block with all of its NFs, their totals and the tariff groups of the
// Scopus rules. The file is read and checked whole before anything is written; a block whose
// payer is not registered, or whose NFs are all on notes already, is passed over and told. The
// notes go through the batch save of the NOTFIS imports. It can be cancelled between blocks
// before the save begins. No widgets: it speaks through TSaidaImportacaoNotfis.

#include <QString>
#include <atomic>

#include "edi/UImportacaoNotfis.h"
#include "edi/ULeitorNotfisDHL.h"

// The tariff groups of a Scopus note.
struct TGruposScopus {
    int modGeneralidade = 0;  // 0: not set
    QString grupoAereo;
    int modAereo = 0;
    QString grupoRodoviario;
    int modRodoviario = 0;
};

// The rules by the NF's table ("R" road, else air), its express mark, the destination's
// locality ("I" interior) and the file's base name (upper case): road, then air for the
// "ESCALONADA" and "CONSOLIDADA" files, then express over them with the carrier chosen.
TGruposScopus GruposScopus(const QString& tipoTabela, bool expressa, const QString& localizacao,
                           const QString& nomeBase, const QString& transportadora);

// Whether the file's base name asks for the carrier of its express cargo.
bool ScopusPedeTransportadora(const QString& nomeBase);

class TImportacaoNotfisScopus {
public:
    TImportacaoNotfisScopus(korv::db::Connection& conexao, TOpcoesImportacaoNotfis opcoes,
                            TContextoImportacaoNotfis contexto, TSaidaImportacaoNotfis saida,
                            QString transportadora, const std::atomic<bool>* cancelar = nullptr);

    // Imports the file; false when it was refused or cancelled before anything was written.
    bool Importa(const QString& caminho);

    bool Cancelada() const { return m_cancelada; }
    int NotasGravadas() const { return m_notasGravadas; }
    QString ProximoNumeroND() const { return m_numeroND; }

private:
    bool Cancelar() const { return m_cancelar && m_cancelar->load(); }

    korv::db::Connection& m_conexao;
    TOpcoesImportacaoNotfis m_opcoes;
    TContextoImportacaoNotfis m_contexto;
    TSaidaImportacaoNotfis m_saida;
    QString m_transportadora;
    const std::atomic<bool>* m_cancelar;
    QString m_numeroND;
    int m_notasGravadas = 0;
    bool m_cancelada = false;
};

namespace TextosScopus {
inline const QString kTitulo = QStringLiteral("Gera Nota Despacho para Scopus");
inline const QString kCancelada = QStringLiteral("Importação do arquivo cancelada");
inline const QString kSucesso = QStringLiteral("Importação do arquivo feita com sucesso!");
inline const QString kTam = QStringLiteral("Tam");
inline const QString kVarigVasp = QStringLiteral("Varig/Vasp");
}  // namespace TextosScopus
