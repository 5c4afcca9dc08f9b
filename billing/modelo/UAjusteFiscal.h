#pragma once

// Fiscal matching without widgets: for a client, a period and a target value, the database
// chooses invoiced dispatch notes whose freight makes up the value (dbo.stored_ajuste_fiscal,
// into tempdb.total_parcial under a suffix kept here); the clerk ticks them and one pass turns
// the ticked ones into air house documents (CTA) numbered one after the other, each recorded in
// the database and as a line of the log. The screen TFCadAjusteFiscal shows one; the conversion
// itself is the CTA screen's, reached through the `converte` hook.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"

// What the pass asks the CTA screen to convert, and what the screen is left with afterwards.
struct PedidoConversaoCTA {
    int grupo = 0;
    int nd = 0;
    int cta = 0;
    bool pergunta = false;  // the first note of a pass: the screen may ask about an earlier conversion
    int grupoDoc = 0;       // 0: the screen's default
    QString serie;          // empty: the screen's default
};
struct DocumentoConvertidoCTA {
    int grupoDoc = 0;
    QString serie;
};

class TAjusteFiscal {
public:
    explicit TAjusteFiscal(korv::db::Connection& conexao);
    ~TAjusteFiscal();

    enum class Aviso { Informacao, Atencao };
    // A message to the clerk.
    std::function<void(const QString& texto, Aviso tipo)> aviso;
    // "Continuar?": true goes on.
    std::function<bool(const QString& pergunta)> pergunta;
    // Converts one note (the CTA screen driven hidden); a refusal throws and ends the pass.
    std::function<DocumentoConvertidoCTA(const PedidoConversaoCTA& pedido)> converte;
    // The log file of a pass ending now (a new name each time).
    std::function<QString()> arquivoLog;

    // The next CTA number of the whole program: every screen shares it, the pass advances it.
    static int ProximoCTA;

    // The search: false (after its message) when the client or the value is missing, or the
    // period ("dd/mm/yyyy à dd/mm/yyyy") does not hold two dates.
    bool Busca(const QString& cnpj, const QString& valor, const QString& periodo);
    // The pass over the ticked notes; answers the log file written (empty when none).
    QString Imprime(const QString& numeroCTA);
    // The value as the box shows it when left: two decimals, decimal comma, no thousands point
    // ("1500" gives "1500,00"); the text unchanged when it is not a number.
    static QString FormataValor(const QString& texto);
    // The next CTA number from the box when it holds one.
    static void DefineProximoCTA(const QString& texto);
    // "S" becomes "N" and anything else "S", row by row from the first; back on the first row.
    void InverteSelecao();
    // Goes to the note (exact texts); false when it is not listed.
    bool Localiza(const QString& grupo, const QString& nd);
    // Novo: grid closed, totals and the information lines cleared.
    void Novo();

    korv::db::Dataset& Grade() { return *m_grade; }
    const QString& Sessao() const { return m_sessao; }
    int TotalND() const { return m_totalND; }
    korv::db::Currency Total() const { return m_total; }
    const QStringList& Informativo() const { return m_informativo; }
    QString Usuario;

private:
    void abreGrade();
    // Converts the current row; false when the pass must end (no document after the conversion).
    bool converteLinha(bool& primeira, DocumentoConvertidoCTA& anterior);
    QString gravaLog();
    void avisa(const QString& texto, Aviso tipo);

    korv::db::Connection& m_conexao;
    std::unique_ptr<korv::db::Dataset> m_grade;
    QString m_sessao;
    int m_totalND = 0;
    korv::db::Currency m_total;
    QStringList m_informativo;
};
