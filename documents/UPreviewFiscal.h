#pragma once

// The batch conversion of dispatch notes into their road (CTR) or air (CTA) documents, before the
// hidden screens run: the list of tax previews the clerk ticks, what each ticked item asks of the
// engines, and the running document number of the batch. Widget-free: the preview dialog views it.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korv::db {
class Connection;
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
    std::optional<int> numeroConversao(int imposto, bool eletronico, const std::function<std::optional<QString>()>& pergunta);
    // After an ND converted with `numeroConversao`: a running number moves on; an imposed one
    // leaves it alone.
    void concluida(int imposto);
    int proximo() const { return m_proximo; }

private:
    int m_proximo = 0;
};
