#pragma once

// Customers' pre-invoice files (layouts "TECBAN" and "PREFAT"): fixed-width text, Windows-1252,
// one record per line (CR LF or LF), columns counted from 1, a field cut short at the end of a
// line taken as far as the line goes. The reader splits them without widgets; the import stores
// each file and applies it to the open invoice in one database statement, so a file is applied
// whole or not at all.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "platform/db/Currency.h"

namespace korv::db {
class Connection;
}

// A file that cannot be read: the reason, naming the line.
class EPreFatura : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the database receives of one record: a header ('C'), a TECBAN document ('T') or an NF of
// a PREFAT document ('P').
struct RegistroPreFatura {
    char tipo = 'C';
    QString cnpj;    // C: the payer; T: the sender
    QDate data;      // C: payment date
    korv::db::Currency valor;  // C: total; T and P: freight of the document
    QString nf;
    QString nd;      // P
    QString pagador; // P
};

// Reads one file. The fields of the last record of each type are kept for the lines after it,
// within this file only.
class TLeitorPreFatura {
public:
    explicit TLeitorPreFatura(QString layout);

    // The whole file: its first line must hold "KORVELTA". Raises EPreFatura.
    QList<RegistroPreFatura> LeArquivo(const QByteArray& conteudo);

    void LePreFatura391(const QString& linha);
    void LePreFatura392(const QString& linha);
    void LePreFatura393(const QString& linha);
    void LePreFatura394(const QString& linha);
    void LePreFatura396(const QString& linha);

    // The records as the database function takes them (a JSON array).
    static QByteArray ParaJson(const QList<RegistroPreFatura>& registros);

private:
    QString campo(const QString& linha, int coluna, int largura) const;
    QDate data(const QString& linha, int coluna) const;
    korv::db::Currency valor(const QString& linha, int coluna, int largura) const;

    QString m_layout;
    int m_linha = 0;
    bool m_temCabecalho = false;
    QString m_pagador391;
    QString m_remetente393, m_nf393, m_nd393;
    korv::db::Currency m_valor393;
    QList<RegistroPreFatura> m_registros;
};

struct GanchosPreFatura {
    // The files chosen (several may be); empty: cancelled.
    std::function<QStringList()> escolheArquivos;
    // The progress window of one file: opened with its first line, then a line at a time,
    // closed when the file fails (it stays open when the file was read).
    std::function<void(const QString& titulo, const QString& linha)> abreProgresso;
    std::function<void(const QString& linha)> linhaProgresso;
    std::function<void()> fechaProgresso;
    // A message box: text, title and icon (MB_ICON* flags of the message routine).
    std::function<void(const QString& texto, const QString& titulo, int icone)> mensagem;
    std::function<void(const QString& arquivo)> abreResumo;
};

struct ResultadoPreFatura {
    QList<int> sequencias;  // of the pre-invoices stored and applied, in order
    QStringList resumo;     // the summary lines of every file applied
};

// "Importar Notas de Despacho" of a client with a pre-invoice layout: every chosen file read,
// stored and applied to invoice (grupoFatura, numeroFatura); a file that fails changes nothing
// and the next one is read. The summary file is rewritten with the lines of the files applied
// and opened when there are any.
ResultadoPreFatura ImportaPreFaturaEDI(korv::db::Connection& conexao, const QString& layout, int grupoFatura,
                                       int numeroFatura, const GanchosPreFatura& ganchos, const QString& arquivoResumo);

// The client's pre-invoice layout ("TECBAN", "PREFAT") or empty.
QString LayoutPreFatura(korv::db::Connection& conexao, const QString& cnpjCliente);
