#pragma once
// The receivable of one customer invoice, without widgets: the bank entry date, the extension of
// the due date and its history, the write-off as settled ("B") or as bad debt ("I"), the partial
// payments that make up the financial credit, and the save. The invoice row is an edit buffer
// that is never posted: the save hands it to dbo.stored_atualiza_fatura_baixa, which decides,
// and the row is read again. The screen TFCadContasReceber shows one; the user is reached only
// through the hooks of `TelaContasReceber`.
#include <QObject>
#include <QString>
#include <functional>

#include "billing/modelo/UFatura.h"
#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"

struct TelaContasReceber {
    // A message with its box title; without a hook it is only kept in UltimaMensagem.
    std::function<void(const QString& texto, const QString& titulo, int icone)> mensagem;
    // A Yes/No question; without a hook the answer is No.
    std::function<bool(const QString& pergunta)> pergunta;
};

class TContasReceber : public QObject {
    Q_OBJECT
public:
    // `usuario`: the logged user's short name, shown as who wrote the invoice off (the database
    // stamps the session's own user when it saves).
    TContasReceber(korv::db::Connection* conexao, QString usuario, QObject* parent = nullptr);

    korv::db::Dataset* Qry_Fatura;      // the invoice with its client and bank panel
    korv::db::Dataset* Qry_Pagamentos;  // its partial payments, newest first
    TelaContasReceber Tela;

    // --- Held while the screen is open ------------------------------------------------------------
    QString Acao;                   // "A" from the first Alterar on
    QString VencimentoAlterar;      // the due date when Alterar was pressed ("dd/MM/yyyy")
    QString CarimboAlteracao;       // DATA_ACAO_ALTERAR when Alterar was pressed, or that moment
    QString DataBancariaLembrada;   // the last bank entry date this screen changed ("dd/MM/yyyy")
    QString UltimaMensagem;

    bool Aberta() const { return Qry_Fatura->isActive() && !Qry_Fatura->isEmpty(); }
    bool EmEdicao() const;
    ChaveFatura Chave() const;

    // Loads the invoice and its payments; false (everything closed) when it does not exist.
    bool Abre(const ChaveFatura& chave);
    void Fecha();
    // False when the status forbids the change (the message shown).
    bool Alterar();
    // The write-off chosen while editing: "B" settled or "I" bad debt; the other stamp is cleared.
    void EscolheBaixa(const QString& status);
    // TOT_LIQUIDO_FIN := TOT_LIQUIDO - CREDITO_FIN (an empty credit becomes 0).
    void RecalculaLiquidoFin();
    // Escape in the bank-date picker: empties the bank entry date while editing.
    void LimpaDataBancaria();
    // The save; false when refused (the message shown, still editing with every change in place).
    bool Gravar();
    // Drops the edits and shows the invoice as stored.
    void Cancelar();
    // A partial payment of `valor` (pt-BR money) entered in the bank on `dataBancaria`
    // ("dd/mm/yyyy"); false when refused (the message shown).
    bool IncluirPagamento(const QString& valor, const QString& dataBancaria);
    // Deletes the payment the list is on, after the question; false when nothing was deleted.
    bool ExcluirPagamento();

    // The history of due dates after an extension from `anterior` to the current due date: the
    // former due date appended to the history as it stood when the edit began, the oldest dropped
    // when the column would overflow.
    static QString HistoricoProrrogacao(const QString& historico, const QString& anterior);

private:
    void mensagem(const QString& texto, const QString& titulo, int icone);
    void define(const char* campo, const QVariant& valor);
    QString texto(const char* campo) const;
    void abrePagamentos(const ChaveFatura& chave);
    bool executaPagamento(const QString& tipo, qint64 id, korv::db::Currency valor, const QString& data);
    // Opens the invoice again in edit with what the clerk typed (after a refused save).
    void retomaEdicao(const QList<korv::db::Variant>& digitados);

    korv::db::Connection* m_conexao;
    QString m_usuario;
    // What the invoice held when Alterar was pressed: a save repeated after a refusal starts from it.
    QString m_historicoAlterar;
    QVariant m_prorrogarAlterar;
    QString m_bancariaCarregada;
};
