#pragma once

// A carrier invoice under check, without widgets: its header's life (new, change, deletion, the
// save through the record procedure), the carrier and extension-date rules, and the loading of an
// invoice with its items, by a lookup or by a preset key. The screen TFCadConferencia_FaturaCia
// shows it; the payment panel and the airline importers drive it with a preset key, and an
// import run turns its quiet mode on so that its refusals are only recorded.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

struct ChaveFaturaCia {
    QString transportadora;
    QString fatura;
};

enum IconeConferencia { ConferenciaNenhum = 0, ConferenciaErro = 16, ConferenciaAviso = 48, ConferenciaInformacao = 64 };

struct TelaConferencia {
    // A message; without a hook it is only kept in UltimaMensagem.
    std::function<void(const QString& texto, int icone)> mensagem;
    // A Yes/No question; without a hook the answer is No.
    std::function<bool(const QString& pergunta)> pergunta;
    // The invoice lookup; nullopt when it was cancelled (also without a hook).
    std::function<std::optional<ChaveFaturaCia>()> pesquisaFatura;
    // The field that should take the focus; without a hook nothing.
    std::function<void(const QString& campo)> foco;
    // The screen's view follows a change the rules made.
    std::function<void()> atualiza;
};

class TConferenciaFaturaCia : public QObject {
    Q_OBJECT
public:
    TConferenciaFaturaCia(korv::db::Connection* conexao, QString usuario, QObject* parent = nullptr);

    korv::db::Dataset* Qry_FaturaCia;   // the header (an edit buffer; saves go through the procedure)
    korv::db::Dataset* Qry_Itens;       // the invoice's items
    korv::db::Dataset* Qry_ViewConf;    // the item grid (VIEW_CONF_FATCIA)
    korv::db::Dataset* Qry_ItensLog;    // the items' history

    TelaConferencia Tela;

    // --- Held state -----------------------------------------------------------------------------
    QString ChaveTransportadora;  // a preset key: every Pesquisar loads it instead of the lookup
    QString ChaveFatura;
    bool ModoInterativo = true;   // false: "quiet" refusals are only recorded
    QString Acao;                 // "I", "A" or "E"
    QString StatusSistema;        // "X" Pendente, "L" Liberado, "P" Pago: what "Status Sistema" shows
    QString UltimaMensagem;

    bool Aberta() const { return Qry_FaturaCia->isActive() && !Qry_FaturaCia->isEmpty(); }
    bool EmEdicao() const;
    bool Inserindo() const;
    QString Texto(const char* campo) const;
    ChaveFaturaCia Chave() const;

    // The users of the analysts' group, for the analyst choice.
    QStringList Analistas() const;
    // The analyst may be changed unless the stored analysis status is "B" (settled).
    bool AnalistaAlteravel() const;

    void Incluir();
    void Alterar();
    void Cancelar();
    // The save with the chosen analyst and analysis-status letter; a refusal shows its message
    // and throws korv::db::Abort. Returns the saved key.
    ChaveFaturaCia Gravar(const QString& analista, const QString& statusAnalise);
    // False when nothing was deleted (not confirmed). A refusal of the procedure reaches the caller.
    bool Excluir();
    // Loads the preset key or the invoice the lookup returns; false (everything closed) when the
    // lookup is cancelled or the invoice does not exist.
    bool Pesquisar();
    // Opens one invoice with its items.
    bool Abre(const ChaveFaturaCia& chave);
    void Fecha();

    // --- Rules of the header's boxes -------------------------------------------------------------
    // Leaving the carrier: an unknown carrier is refused and emptied.
    void ConfereTransportadora();
    // Leaving "Vencimento Prorrogado": who extended it and when, or nothing when it is empty.
    void VencimentoProrrogadoAlterado();
    // Escape in "Vencimento Original" empties it.
    void LimpaVencimento();

private:
    void mensagem(const QString& texto, int icone, bool quieta);
    void atualiza();
    void define(const char* campo, const QVariant& valor);
    bool vazio(const char* campo) const;

    korv::db::Connection* m_conexao;
    QString m_usuario;
};
