#pragma once

// One agent's commission entries as the payables desk keeps them, without widgets: the agent
// chosen, the entry being edited with its defaults and total, the checks of the group and ND
// boxes, the calculation, the save (record, verification, reopen), the correction, the ban and
// the deletion. The screen TFCadMovimentoComissao shows it; screens that work on the same agent
// share it instead of reaching into the screen. Whatever needs the user goes through the hooks of
// `TelaComissao`; a hook left empty takes the answer written beside it.
//
// All entry work runs on the commission connection (its search path puts the commission schema
// first); the group and ND existence checks run on the main connection.

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"

// The statement's default period: the last full week, Sunday to Saturday, that ended before
// `hoje` (on a Saturday, the week that ended the Saturday before).
std::pair<QDate, QDate> SemanaAnteriorComissao(const QDate& hoje);

struct SessaoComissao {
    QString usuario;  // the logged user's short name
};

struct ChaveNdComissao {
    int grupo = 0;
    int numero = 0;
};

enum IconeComissao { ComissaoNenhum = 0, ComissaoErro = 16, ComissaoAviso = 48, ComissaoInformacao = 64 };

struct TelaComissao {
    // A message; without a hook it is only kept in UltimaMensagem.
    std::function<void(const QString& texto, int icone)> mensagem;
    // A Yes/No question; without a hook the answer is No.
    std::function<bool(const QString& pergunta)> pergunta;
    // The quick ND search after an unknown ND; nullopt when nothing was chosen (also without a hook).
    std::function<std::optional<ChaveNdComissao>()> pesquisaNd;
    // The field that should take the focus after a refusal or an Incluir; without a hook nothing.
    std::function<void(const QString& campo)> foco;
    // A fresh web session id of the logged user, the key of the verification's session work;
    // without a hook the verification names the user bound to the database session.
    std::function<QString()> sessaoWeb;
    // The screen's view follows a change the rules made.
    std::function<void()> atualiza;
};

// What the labels beside the ND show.
struct RotulosNdComissao {
    QString origem;
    QString destino;
    QString emissao;  // "dd/MM/yyyy"
};

class TMovimentoComissao : public QObject {
    Q_OBJECT
public:
    TMovimentoComissao(korv::db::Connection* comissao, korv::db::Connection* principal, SessaoComissao sessao,
                       QObject* parent = nullptr);

    korv::db::Connection& Conexao() const { return *m_comissao; }

    korv::db::Dataset* Qry_Agente;     // the agent (AGENTE by SIGLA)
    korv::db::Dataset* Qry_Movimento;  // the entry (an edit buffer; saves go through the procedure)

    TelaComissao Tela;

    // --- Held state -----------------------------------------------------------------------------
    QString Agente;                 // current agent code, at most 3 characters
    QString Acao;                   // "I" insert, "A" alter, "E" delete
    int GrupoPadrao = 1;            // proposed to the next new entry
    QString PeriodoInicio;          // the last saved period, "dd/MM/yyyy", proposed to the next entry
    QString PeriodoFim;
    bool Banido = false;            // the "Banido" box
    QString UltimoLancamento;       // ND number of the last save
    RotulosNdComissao Rotulos;
    QString UltimaMensagem;

    bool AgenteCarregado() const { return Qry_Agente->isActive() && !Qry_Agente->isEmpty(); }
    bool Aberto() const { return Qry_Movimento->isActive() && !Qry_Movimento->isEmpty(); }
    bool EmEdicao() const;
    bool Inserindo() const;
    QString Texto(const char* campo) const;

    // --- Agent and entry --------------------------------------------------------------------------
    // Closes the entry, keeps the first 3 characters as the agent and opens it; another agent
    // forgets the remembered period (the group stays).
    void SelecionaAgente(const QString& codigo);
    // Opens one entry of the agent (hidden callers preset the key this way).
    bool Abre(const QString& agente, int sequencia);
    void Incluir();
    // False when the entry may not be changed (the reason shown).
    bool Alterar();
    void Cancelar();
    // The save; a refusal shows its message and throws korv::db::Abort. Returns the saved sequence.
    int Gravar();
    // False when nothing was deleted (refused or not confirmed).
    bool Excluir();
    // Verifies the entry again, correcting what the calculation gives.
    void Corrigir();

    // --- Rules of the editor's boxes -------------------------------------------------------------
    // "Fazer Verificação" chosen ("SIM" or "NÃO") while the entry is edited.
    void FazerVerificacao(const QString& escolha);
    // Only an entry the desk releases itself takes a discount by hand.
    bool DescontoEditavel() const;
    // TOT_VALORES = emergency + redispatch + Sedex + commission + complement, while editing.
    void RecalculaTotal();
    // The group box emptied: the ND goes too.
    void GrupoAlterado(const QString& texto);
    // Leaving the group box: an unknown group is refused and emptied.
    void ConfereGrupo();
    // Leaving the ND box: the ND checked (the quick search offered when unknown), the labels
    // filled, then the calculation.
    void ConfereNd();
    // The commission of the entry's ND for the agent and reference, into the entry's values.
    void Calcular();

    // --- From the views ---------------------------------------------------------------------------
    // The labels beside the ND from the entry's group and ND.
    void RotulosDaNd();
    // The freight payer's name of an ND: third party, sender or recipient by who pays.
    QString NomePagador(const QVariant& grupo, const QVariant& nd) const;
    // Opens the entry of a view's row (closes the editor for a row without agent); with
    // `comRotulos` the ND's labels are filled.
    bool AbreDaVisao(const QString& agente, int sequencia, bool comRotulos);
    // A new entry for an ND the agent should have commission on, calculated, for the user to
    // complete and save.
    void IncluirDoPassivo(int grupo, int nd, const QString& referencia, const QString& comentario);

    // --- Batch actions on the agent ------------------------------------------------------------
    // Verifies, in one call, the agent's pending ("P") or duplicate ("D") entries.
    void VerificarEntradas(const QString& statusAnalisar);
    // Recalculates the entries of the released ("L") or pending ("P") view of `agenteDaLinha` as
    // the editor would: each entry to verify is opened and put through Alterar, Calcular and
    // Gravar. A refusal stops it at that entry with a message naming it. At the end the agent is
    // selected again (also after an empty list) and "Recalculo concluído." is shown. True when it
    // went to the end.
    bool Recalcular(const QString& visao, const QString& agenteDaLinha);
    // Deletes the agent's entries of the period that have the status ("P" pending not released,
    // "D" duplicates).
    void ExcluirPorStatus(const QVariant& inicio, const QVariant& fim, const QString& status);

    // --- Payment ------------------------------------------------------------------------------------
    // What the agent is owed for the period ("dd/MM/yyyy" texts), other entries and discounts
    // included.
    korv::db::Currency SaldoPagamento(const QString& inicio, const QString& fim);
    struct Pagamento {
        QDate inicio, fim;
        QString descricao;
        korv::db::Currency desconto;
        QString motivoDesconto;
        QDate dataPagamento;
        bool pendencia = false;
        bool outrosLancamentos = false;
    };
    // Pays the period's released entries (or other entries) in a new payment document; answers
    // its number.
    int Pagar(const Pagamento& pagamento);
    // Reverses a payment document; the reason when it was not done, else empty.
    QString EstornarPagamento(int documento);
    // Postpones a payment document's payment to the date typed ("dd/mm/yyyy"); the reason when it
    // was not done, else empty.
    QString PostergarPagamento(int documento, const QString& data);

private:
    void mensagem(const QString& texto, int icone);
    [[noreturn]] void recusa(const QString& texto, int icone, const QString& foco = {});
    bool pergunta(const QString& texto);
    void foco(const QString& campo);
    void atualiza();
    void define(const char* campo, const QVariant& valor);
    korv::db::Currency valor(const char* campo) const;
    bool vazio(const char* campo) const;
    void limpaRotulos();
    void executaRegistro(const QString& tipo);
    void verifica(int sequencia, bool corrigir);

    korv::db::Connection* m_comissao;
    korv::db::Connection* m_principal;
    SessaoComissao m_sessao;
};
