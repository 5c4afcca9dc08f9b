#pragma once

// The billing desk's selection of delivered, not yet invoiced dispatch notes, without widgets: the
// summary per payer for a period and filters, the analytic rows of one payer (kept in the
// session table auxndnaofaturada, marked in memory), and the generation of the marked NDs into
// invoices, one per cost centre, each written whole or not at all. The screen
// TFRelNd_Nao_FaturadaCliente shows one; other screens drive it hidden.

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

struct FiltroSelecao {
    QDate inicio;
    QDate fim;
    QString cnpj;
    std::optional<int> grupo;
    QString faturista;
    QString modal;  // "AEREO", "RODOVIARIO", ...: its first letter is sent
    QString grupoCliente;
    QString recalculadas = QStringLiteral("Todas");  // "Sim", "Não", "Todas"
    QString preEmitidas = QStringLiteral("Todas");
    QString origem;
    QString destino;
    bool incluirPreFatura = false;
};

// What the clerk completes before "Gerar Fatura".
struct DadosGeracao {
    QString letra = QStringLiteral("C");
    QString cnpjFaturamento;
    int grupo = 0;
    QString banco;
    QDate vencimento;  // invalid: the client's term
    QString observacao;  // printed on the invoice
    QString ocorrencia;  // "Observações da Fatura": the invoice's occurrences
};

// One billing CNPJ of the marked NDs and what they add up to.
struct TotalCnpj {
    QString cnpj;
    korv::db::Currency total;
};

// One ND an inconsistency analysis found, and the kind of check it failed.
struct Inconsistencia {
    int grupo = 0;
    int nd = 0;
    QString descricao;
    int tipoAnalise = 0;
};

// A marked ND as the list shows it: what a generation invoices and its analysis checks.
struct NdMarcada {
    int grupo = 0;
    int nd = 0;
    QString pagador;      // CNPJ_PAGADOR
    QString centroCusto;  // the first 20 characters of CCUSTO
};

struct TelaSelecao {
    // A message; without a hook it is only kept in UltimaMensagem.
    std::function<void(const QString& texto)> mensagem;
    // An error message; without a hook it goes to mensagem.
    std::function<void(const QString& texto)> erro;
    // A Yes/No question; without a hook the answer is No.
    std::function<bool(const QString& pergunta)> pergunta;
    // The same with No preselected, for a question whose Yes starts much work; without a hook,
    // pergunta asks it.
    std::function<bool(const QString& pergunta)> perguntaPadraoNao;
    // Runs `trabalho` (database work on a session of its own, touching nothing of the screen)
    // off this thread, calling `acompanha` here every so often until it ends; without a hook
    // (hidden callers) the work runs here and now.
    std::function<void(const std::function<void()>& trabalho, const std::function<void()>& acompanha)> segundoPlano;
    // The progress of a long run: opened with its title and message, then the step done of the
    // steps there are with the message below it, then closed. Without hooks nothing is shown.
    std::function<void(const QString& titulo, const QString& mensagem)> abreProgresso;
    std::function<void(int feitos, int total, const QString& mensagem)> progresso;
    std::function<void()> fechaProgresso;
    // Asks the reason of this reason type (kept in the session for the next procedure); false
    // when none was chosen. Without a hook no reason is asked and nothing is done.
    std::function<bool(int tipoMotivo)> motivo;
    // A one-line input box with its label and default; nothing when cancelled. Without a hook
    // nothing is asked and the run that asks stops.
    std::function<std::optional<QString>(const QString& rotulo, const QString& padrao)> entrada;
};

class TSelecaoFaturamento : public QObject {
    Q_OBJECT
public:
    TSelecaoFaturamento(korv::db::Connection* conexao, bool podeConsultarTodos, QObject* parent = nullptr);
    ~TSelecaoFaturamento() override;

    korv::db::Dataset* QryResumo;   // one row per payer
    korv::db::Dataset* MemDetalhe;  // the analytic rows of the payer (marks kept in memory)
    korv::db::Dataset* QryInconsistencias;  // what the last analysis found
    TelaSelecao Tela;

    QString PagadorAtual;  // CNPJ_PAGADOR of the current summary row
    bool ListaImportada = false;
    QString TotalResumo;
    QString UltimaMensagem;
    QString NumeroAnalise;  // of the last analysis, "yyyyMMddHHmmsszzz" of its start
    // The last analysis found inconsistencies, or could not be run: no invoice is generated.
    bool InconsistenciasEncontradas = false;

    // "&Consulta": false (with its message) when the period is missing or the query is not allowed.
    bool Consulta(const FiltroSelecao& filtro);
    // The analytic rows of the current payer (or of one ND of it).
    void CarregaDetalhe(const FiltroSelecao& filtro, std::optional<std::pair<int, int>> nd = std::nullopt);
    // NDs of company group `grupo` handed by another screen: the unbilled ones among them join
    // this selection's rows whatever their issue date (each once, after the rows already there),
    // with `centroCusto` as their cost centre when given; every row is then marked and the list
    // read again. Returns the rows listed.
    int ImportaNds(int grupo, const QList<int>& nds, const QString& centroCusto = {});
    // Marks (pre-issued NDs left out) or unmarks every analytic row. A row posted with a
    // pre-issued ND marked loses its marks, with "Atenção, esta ND está pré-emitida!".
    void MarcaTodas(bool marcada);
    // Whether the user may mark and edit the current payer's NDs: one of the payer's two clerks
    // of the summary row (or the payer has none), or a clerk registered for the payer key as a
    // CNPJ root.
    bool PermiteEdicao(const QString& usuario) const;
    // "Selecionar Todos" (every row of the session table, pre-issued ones too, the list read
    // again) or "Inverter seleção" (in the list; pre-issued rows untouched). Refused when the
    // current row is pre-issued or of another CNPJ root than the payer's.
    bool AlteraSelecao(bool inverter);
    // "Salvar Alterações": the marks applied (recalculation marks into the NDs), the list read
    // again with every ND marked for recalculation shown so, the current ND kept.
    void SalvaAlteracoes();
    int Marcadas() const;
    // Marks typed in the analytic rows and not yet written to the session table.
    bool AlteracoesNaoAplicadas() const { return m_naoAplicadas; }
    // The marked rows, in the list's order.
    QList<NdMarcada> NdsMarcadas() const;
    QString TotalMarcado() const;
    // The billing parties (COD_CNPJ_CPF_COB) registered for the clients of the key's CNPJ root, or,
    // while a client group is chosen, for the group's member clients; each once.
    QStringList CarregaCnpjsCobranca(const QString& chave, const QString& grupoCliente = {}) const;
    // The one of `lista` to propose: the billing party of the key's own client (else of another
    // establishment of its root) when listed, else the first of the list.
    QString PosicionaCnpjCobranca(const QString& chave, const QStringList& lista) const;
    // The marked NDs' totals per payer CNPJ (its first 14 characters), each CNPJ once, in the
    // order the list first shows it, whatever its total.
    QList<TotalCnpj> TotaisPorCnpj() const;
    // Takes every ND of the CNPJ off the selection.
    void DesmarcaCnpj(const QString& cnpj);
    // Takes these NDs (company group, number) off the selection.
    void DesmarcaNds(const QList<std::pair<int, int>>& nds);
    // The banks the payer's client is billed through ("BB - BANCO DO BRASIL"), by its CNPJ root.
    QStringList BancosDoPagador() const;
    // The payer's client bills one invoice per cost centre.
    bool AgrupaPorCentroCusto() const;
    // Generates the marked NDs: one invoice, or one per cost centre when the payer's client bills
    // so. A refused invoice is named and, when
    // the clerk answers Yes to "Continuar processo?", the next one is generated. Returns the
    // numbers generated, in order.
    // The generation step alone (no analysis), for callers that have just analysed the NDs.
    QList<int> Gerar(const DadosGeracao& dados);
    // "Gerar Fatura": the marked NDs are analysed first (quietly); any inconsistency, or an
    // analysis that could not run, stops here with "Existem ND´s com inconsistência
    // selecionadas!"; otherwise Gerar.
    QList<int> GerarFatura(const DadosGeracao& dados);
    // "Faturas por C.C.": every row selected, the NDs analysed (a clean run announced) and, with
    // nothing inconsistent and the clerk's Yes, the due date and the batch id asked
    // (dbo.stored_gerar_fatura_cc makes the invoices). Its refusal is told as an error, the
    // batch id as "ID.Fatura CC: ". Returns the batch id; nothing when stopped or refused.
    std::optional<int> GerarFaturasCentroCusto();

    // The marks typed in the analytic rows (SEL, RECALC) written to the session table in one
    // statement; with gravaRecalculo an ND marked for recalculation also gets the mark itself.
    void AplicaMarcas(bool gravaRecalculo);
    // "Analisar ND´s": "Nenhuma ND selecionada!" when nothing is marked; else the analysis.
    void AnalisaSelecionadas();
    // The inconsistency analysis of the marked NDs, run on a database session of its own (the
    // clerk's session stays free) with its progress shown. Afterwards QryInconsistencias lists
    // what it found, and each ND found loses its recalculation mark in the list. Returns true
    // when it ran and found nothing; a clean run is announced when `anunciar`. A run that fails
    // is told and counts as inconsistent.
    bool AnalisaInconsistencias(bool anunciar);
    QList<Inconsistencia> Inconsistencias() const;
    // "Liberar p/ Faturamento": the current inconsistency's ND is let through its kind of check
    // from the next analysis on (the list stays as it is).
    void LiberaInconsistenciaAtual();
    // Records ("I") or takes back ("E") the release of an ND from one kind of check.
    void GravaLiberacaoND(int grupo, int nd, const QString& acao, int tipoAnalise);
    // Makes the first analytic row of that ND number (any company group) current; a text that is
    // no number, or a number not listed, is told. Returns whether it was found.
    bool LocalizaNDGrade(const QString& texto);
    // "Pendenciar": the marked NDs are justified as pending with the reason the clerk chooses
    // (reason type 20); nothing when no reason is chosen. Returns the NDs justified.
    int PendenciaNDsSelecionadas();
    // One ND read again after it was edited elsewhere (its marks for the invoice kept, the list's
    // sort kept); it leaves the list when it is no longer unbilled. It becomes the current row.
    void RecarregaND(const FiltroSelecao& filtro, int grupo, int numero);

    static QString FormataTotal(const korv::db::Currency& total);

    // "Informar ND's": the lines of an ND list (blank ones left out, the others as read, their
    // blanks kept) become this screen's list, in one statement; the next "&Consulta" runs without
    // a client, and every listing of the screen lists only the NDs the list names as
    // "group-number". A line over 50 characters refuses the list (the old one stays; false).
    bool ImportaListaNDs(const QStringList& linhas);
    // "Importar Planilha": the analytic rows of these NDs (company group, number as the sheet's
    // cells read) marked as pending edits; each ND not in the list comes back as
    // "ND não Localizada: group - number".
    QStringList MarcaNDsPlanilha(const QList<std::pair<QString, QString>>& nds);

private:
    void mensagem(const QString& texto);
    void erro(const QString& texto);
    // Runs the analysis of NumeroAnalise on a session of its own; the error text when it failed.
    QString executaAnalise();
    void retiraMarcasRecalculo();
    QVariantList parametros(const FiltroSelecao& filtro, int tipo) const;

    korv::db::Connection* m_conexao;
    bool m_podeConsultarTodos;
    int m_tela = 0;  // this selection's rows of the session table
    bool m_naoAplicadas = false;
};
