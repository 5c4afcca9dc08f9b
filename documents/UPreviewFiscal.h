#pragma once

// The batch conversion of dispatch notes into their road (CTR) or air (CTA) documents, before the
// hidden screens run: the list of tax previews the clerk ticks, what each ticked item asks of the
// engines, and the running document number of the batch. Widget-free: the preview dialog views it.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace korv::db {
class Connection;
class Dataset;
}

// One ND of the preview list. `colunas` are the list's columns after the check box, in order:
// payer, "group - ND", kind, ICMS rate, base and calculation base, total, fiscal comment, ISS
// rate and value, CFOP, decree, document number; then the ICMS base ("0" when none), not shown.
// A failed preview holds the payer, "group - ND", kind and the error text only.
struct ItemPreviewFiscal {
    int grupo = 0;
    int nd = 0;
    QStringList colunas;
    bool falhou = false;
    bool jaConvertido = false;  // the list's "Já Convertido" image (also a failed preview)
    bool marcado = false;
    QString chave() const;  // "group - ND"
};

// `tipo` 0: road, 1: air; `docFiscal` the batch row's document number ("0": not converted).
ItemPreviewFiscal MontaItemPreviewFiscal(korv::db::Connection& conexao, int tipo, int grupo, int nd,
                                         const QString& pagador, const QString& tpFiscal, const QString& docFiscal);
// The items of a whole selection in one query: `selecao` (with its `valores`) answers the
// columns cod_grupoempresa, numero_nd, nome_pagador, tp_fiscal, doc_fiscal and modal, in the
// list's order; NDs whose number is not above `ultimoDocumento` (when not 0) are left out.
// `modais` receives each item's modal (the ND's tariff type), for the modality check.
std::vector<ItemPreviewFiscal> MontaItensPreviewFiscal(korv::db::Connection& conexao, int tipo, const QString& selecao,
                                                       const QVariantList& valores, int ultimoDocumento,
                                                       QStringList& modais);

// The key an item's "group - ND" text stands for: split at the first "-", both parts trimmed.
std::optional<std::pair<int, int>> ChaveItemPreviewFiscal(const QString& texto);

// The CT-e check after an ND of an electronic batch: true when the ND's CT-e is authorised (its
// authority text begins with "100"). Otherwise `falha` is the status line the batch ends on
// (empty when the ND does not exist). A database error is thrown.
bool VerificaCTeLote(korv::db::Connection& conexao, int grupo, int nd, QString& falha);

enum class AcaoItemLoteFiscal { Pula, Converte, Reimprime };
// An unticked item is skipped; a converted ND is only reprinted, and only with "Re-imprimir
// Documento" ticked: the engines would otherwise undo it.
AcaoItemLoteFiscal AcaoItemLote(const ItemPreviewFiscal& item, bool reimprime);

// The document numbers of one dialog's batches (a second run goes on where the first stopped).
class NumeracaoLoteFiscal {
public:
    // The number ND `imposto` (the batch row's own number, 0 when none) is converted with. The
    // first number is asked once (`pergunta`: the clerk's answer, nullopt when cancelled); in
    // electronic mode nothing is asked and the number is 1. nullopt: no valid number, the batch
    // ends with "Número de Documento Inválido!".
    std::optional<int> PrimeiroNumeroDocumento(int imposto, bool eletronico, const std::function<std::optional<QString>()>& pergunta);
    // After an ND converted with `PrimeiroNumeroDocumento`: a running number moves on; an imposed one
    // leaves it alone.
    void concluida(int imposto);
    int proximo() const { return m_proximo; }

private:
    int m_proximo = 0;
};

// The order of the list by column `coluna`: case-insensitive text, ascending.
bool ListViewCompare(const ItemPreviewFiscal& a, const ItemPreviewFiscal& b, int coluna);

// What one ticked ND asks of the hidden road or air screen.
struct PedidoConversaoFiscal {
    int grupo = 0, nd = 0, numero = 0;
    bool pergunta = false;             // the hidden screen may ask ("Suprimir Mensagens..." unticked)
    bool reimprimeSilencioso = false;  // "Re-imprimir Documento"
    bool semImpressao = false;         // an imposed number converts without printing
    bool eletronico = false;
    int copias = 1;
    bool danfes = false;
};

// The dialog's options as ticked when "&Aplicar" is pressed.
struct OpcoesLoteFiscal {
    bool suprimeMensagens = true;
    bool reimprime = false;
    bool eletronico = false;
    int copias = 1;
    bool danfes = false;
};

// What the batch needs of the dialog and of the hidden screens.
struct GanchosLoteFiscal {
    std::function<void(const QString&)> status;
    std::function<void(int percentual)> progresso;
    // Lets the dialog's own events run between NDs ("Cancelar Processo" is pressed there).
    std::function<void()> processaEventos;
    std::function<void(bool visivel)> mostraCancelar;
    std::function<void(const QString& texto, bool erro)> mensagem;
    std::function<bool(const QString& pergunta)> confirma;
    // The first number of the batch, asked with this prompt; nullopt when cancelled.
    std::function<std::optional<QString>(const QString& prompt)> pedeNumero;
    // Converts (or reprints) one ND through the hidden road (`tipo` 0) or air screen.
    std::function<void(int tipo, const PedidoConversaoFiscal&)> converte;
    // The shared PDF list of DACTE and DANFE: collected from the start of a run, printed at its
    // end, or dropped when the run aborts.
    std::function<void()> coletaPDFs;
    std::function<void()> imprimePDFs;
    std::function<void()> descartaPDFs;
};

// The batch row of an ND: the number the caller imposes (0: none) and the ND's document, written
// back after each conversion.
struct LinhaLoteFiscal {
    int numDocFiscal = 0;
    QString docFiscal = QStringLiteral("0");
    QString tpFiscal;
};

// The preview list of one dialog and its run.
class TLotePreviewFiscal {
public:
    TLotePreviewFiscal(korv::db::Connection& conexao, GanchosLoteFiscal ganchos);

    // The kind (0 road, 1 air) and the batch rows, read from a query with the columns
    // cod_grupoempresa, numero_nd, numdocfiscal, doc_fiscal and tp_fiscal.
    void DefineLotePreviewFiscal(int tipo, korv::db::Dataset& lote);
    void DefineLinha(int grupo, int nd, const LinhaLoteFiscal& linha);
    void MarcaLoteComErros() { m_erros = true; }
    bool comErros() const { return m_erros; }
    int tipo() const { return m_tipo; }

    std::vector<ItemPreviewFiscal>& itens() { return m_itens; }
    const LinhaLoteFiscal* linha(int grupo, int nd) const;
    const NumeracaoLoteFiscal& numeracao() const { return m_numeracao; }

    // "Re-imprimir Documento" clicked: the converted NDs ticked, the others unticked.
    void MarcaReimpressao();
    // "Marcar/Demarcar".
    void InverteMarcas();
    // A click on column `coluna` (0 the caption, k the k-th column), case-insensitive, ascending.
    void Ordena(int coluna);
    // "Cancelar Processo": asked before the next ND.
    void SolicitaParada() { m_parar = true; }

    enum class Fim { Recusado, Concluido, Abortado };
    // "&Aplicar". Concluido: the dialog closes (a run the clerk stopped also ends here).
    Fim Aplica(const OpcoesLoteFiscal& opcoes);

private:
    // The kind of one ND in electronic mode: by the modal of its CT-e.
    int tipoDaND(int grupo, int nd) const;
    void leDocumento(int grupo, int nd, ItemPreviewFiscal& item);

    korv::db::Connection& m_conexao;
    GanchosLoteFiscal m_ganchos;
    int m_tipo = 0;
    bool m_erros = false;
    bool m_parar = false;
    std::vector<ItemPreviewFiscal> m_itens;
    std::map<std::pair<int, int>, LinhaLoteFiscal> m_linhas;
    NumeracaoLoteFiscal m_numeracao;
};
