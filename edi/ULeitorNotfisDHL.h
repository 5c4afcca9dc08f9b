#pragma once

// The reader of the NOTFIS files the DHL customer sends: one note per 312 block, with every NF
// (313) of the block, the freight payer (317) and the values the customer priced (319). Other
// records are skipped. It touches no database; the run checks the parties and NFs afterwards.
//
// The whole file is read before anything is written: a record code that is not a number, or a
// number, date or value that cannot be read, refuses the file (EErroNotfis, naming the line).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "edi/ULeitorNotfis.h"
#include "platform/db/Currency.h"

struct TNotaFiscalDHL {
    int linha = 0;
    QString numeroLido;  // columns 33-40 as written (the duplicate check compares it)
    QString numero;      // its last seven characters (the note's NF number)
    QString serie;
    QString data;        // yyyy-MM-dd
    korv::db::Currency valor;
    int volumes = 0;
    QString tipoTabela;  // "A" air, "R" road
    QString cifFob;
    QString conteudo;
    QString embalagem;
    // Read for Scopus files only:
    korv::db::Currency peso;     // columns 101-107, 2 implied decimals; blank is 0
    bool expressa = false;       // column 152 "S": express cargo
    bool valorInformado = false;  // columns 35-49 not blank
};

// The values of record 319, with 2 implied decimals; a blank field is 0.
struct TComplementoDHL {
    bool presente = false;
    korv::db::Currency pesoReal, pesoCubado, valorNotas, tarifa, adValorem, entrega, outros, suframa, valorIcms,
        aliquotaIcms, freteTotal;
    QString conhecimento;  // the DHL transport document and its series, as the remark shows them
    QString serieConhecimento;
};

struct TBlocoDHL {
    int linha = 0;
    QString destNome, destCnpjCpf, destEndereco, destBairro, destCidade, destCep, destEstado, destFone;
    std::vector<TNotaFiscalDHL> notas;
    int linhaPagador = 0;  // 0: the block has no 317
    QString pagadorCnpj;
    QString pagadorNome;
    TComplementoDHL complemento;
};

struct TArquivoDHL {
    int linhaExpedidor = 0;  // 0: the file has no 311
    QString expedidor;
    std::vector<TBlocoDHL> blocos;  // in file order, with or without NFs
};

namespace TextosDHL {
inline const QString kExpedidorNaoCadastrado =
    QStringLiteral("Expedidor não cadastrado. Não é possível importar o arquivo selecionado!");
inline const QString kPagadorNaoLocalizado = QStringLiteral("Operação cancelada. Pagador não Localizado!");
inline const QString kFreteNaoInformado =
    QStringLiteral("Valor total do conhecimento não informado. Não é possível importar o arquivo.");
inline const QString kNumeroNaoDigitado =
    QStringLiteral("Operação cancelada. Número da Nota despacho não digitado!");
}  // namespace TextosDHL

TArquivoDHL LeArquivoNotfisDHL(const QStringList& linhas);
TArquivoDHL LeArquivoNotfisDHL(const QByteArray& bytes);
// The Scopus customer's files: the same records, its 313 with the NF's weight and the express
// mark besides; record 319 is not read.
TArquivoDHL LeArquivoNotfisScopus(const QStringList& linhas);
TArquivoDHL LeArquivoNotfisScopus(const QByteArray& bytes);

// The larger of the two weights; the cubed one when they are equal.
korv::db::Currency PesoTaxadoDHL(korv::db::Currency real, korv::db::Currency cubado);
// The remark of a note: the pick-up order and the customer's transport document.
QString ObservacaoDHL(const QString& numeroColeta, const TComplementoDHL& complemento);
