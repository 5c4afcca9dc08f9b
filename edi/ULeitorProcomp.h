#pragma once

// The reader of the dispatch files a shipper of the Procomp pattern sends: a header (type "1")
// with the shipper's tax number, then one 399-column detail line (type "2") per NF; other lines
// are passed over. The lines are grouped into shipments (recipient, freight payer, service type)
// with their totals. It touches no database: the import checks the shipper and writes the notes.
//
// The whole file is read before anything is written. A file whose first line is no header, or
// whose header has no tax number, is refused as invalid; a number, date or service type that
// cannot be taken refuses the file naming the file and the line (EErroNotfis). A detail line
// without NF value is the one line passed over with a warning; the others are still read.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "edi/ULeitorNotfis.h"
#include "platform/db/Currency.h"

struct TLinhaProcomp {
    int linha = 0;  // in the file, from 1
    QString numeroNF, serieNF;
    QDate dataNF;
    QString numeroPedido;  // may be blank
    QDate dataPedido;      // null when blank
    QString destCnpjCpf, destInscricaoEstadual, destNome, destTipoLogradouro, destLogradouro, destNumero,
        destComplemento, destBairro, destCidade, destEstado, destCep, destFone1, destFone2, destFone3;
    QString pagador;  // "C" sender (CIF), "F" recipient (FOB)
    korv::db::Currency valorNF, valorPedido, peso;
    int volumes = 0;
    QString embalagem;  // "VOLUME" when blank
    QString conteudo;
    QString tipoServico;
};

// One shipment: the lines sharing recipient, payer and service type, in order of first appearance.
struct TGrupoProcomp {
    QString destCnpjCpf, pagador, tipoServico;
    std::vector<int> linhas;  // indexes into TArquivoProcomp::linhas, in file order
    korv::db::Currency valorNF, peso;
    int volumes = 0;
};

// A detail line passed over; the text is the one the clerk is shown.
struct TAvisoProcomp {
    int linha = 0;
    QString texto;
};

struct TArquivoProcomp {
    QString expedidor;  // the header's tax number, as written
    std::vector<TLinhaProcomp> linhas;
    std::vector<TGrupoProcomp> grupos;
    std::vector<TAvisoProcomp> avisos;
};

namespace TextosProcomp {
inline const QString kArquivoInvalido = QStringLiteral("Arquivo inválido! Selecione outro arquivo.");
inline const QString kTituloImportar = QStringLiteral("Erro ao importar arquivo");
inline const QString kTituloAbrir = QStringLiteral("Erro ao abrir arquivo");
inline const QString kNaoFoiPossivelLer = QStringLiteral("Não foi possível ler o arquivo selecionado!");
inline const QString kEmbalagemPadrao = QStringLiteral("VOLUME");
}  // namespace TextosProcomp

// `nomeArquivo` names the file in the refusals; `anoCorrente` dates the year-first NF dates.
TArquivoProcomp LeArquivoProcomp(const QStringList& linhas, const QString& nomeArquivo,
                                 int anoCorrente = QDate::currentDate().year());
TArquivoProcomp LeArquivoProcomp(const QByteArray& bytes, const QString& nomeArquivo,
                                 int anoCorrente = QDate::currentDate().year());
// An eight-digit NF date: year first when it starts with a year of the last ten or the next,
// otherwise day first; null when it is no date.
QDate DataNFProcomp(const QString& texto, int anoCorrente);
