#pragma once

// The customer invoice as one document, without widgets: its header and the dispatch notes it
// bills, the header's editing rules, the save, the cancellation and release, the checks of an ND
// before it joins the invoice, the fiscal line of the print and the bank-slip file. The screen
// TFCadFatura shows one; invoice generation and batch printing drive the same model hidden.
// Whatever needs the user goes through the hooks of `TelaFatura`; a hook left empty takes the
// answer written beside it, so a hidden invoice never waits on a dialog.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"

// Who works on the invoice: the logged user, company group and sector, whether the user may
// see values ("Exibe Valores") and change the NDs of an invoice tied to a service invoice
// ("Incluir ND em Fatura com NF").
struct SessaoFatura {
    QString usuario;
    int grupo = 0;
    QString setor;
    bool exibeValores = true;
    bool alteraNdComNF = false;
};

enum IconeFatura { FaturaNenhum = 0, FaturaErro = 16, FaturaAviso = 48, FaturaInformacao = 64 };

struct ChaveFatura {
    int numero = 0;
    int grupo = 0;
};

struct ChaveNd {
    int grupo = 0;
    int numero = 0;
};

struct TelaFatura {
    // A message; without a hook it is only kept in UltimaMensagem.
    std::function<void(const QString& texto, int icone)> mensagem;
    // A Yes/No question; without a hook the answer is No.
    std::function<bool(const QString& pergunta)> pergunta;
    // The quick ND search after an unknown ND; nullopt when nothing was chosen (also without a hook).
    std::function<std::optional<ChaveNd>()> pesquisaNd;
    // A save refused by the database: the billing-area alert of the refusal (subject, body) for the
    // recipients of `lista` ("FATURAMENTO" or "COMERCIAL"). Without a hook nothing is mailed.
    std::function<void(const QString& lista, const QString& assunto, const QString& corpo)> alertaErro;
    // The screen's view follows a change the rules made.
    std::function<void()> atualiza;
    // A supervisor's consent to change an invoice already received by a guarded client (the
    // right "Alterar Faturas com Recebedor Informado"); without a hook there is none.
    std::function<bool()> autorizaRecebida;
};

// What "Nº ND" of the ND tab shows after a check: origin, destination and total.
struct RotulosNd {
    QString origem;
    QString destino;
    QString total;
};

// The filters of the invoice lookup.
struct FiltroPesquisaFatura {
    QString numero;
    QString cnpj;
    QString nome;
    bool contem = false;
    QString data;  // "dd/MM/yyyy"
    QString valor;
    QString percentual;
    QString usuario;              // the logged user (client restriction)
    bool somenteProprias = false;  // without "Exibe Valores": own invoices of gross total 0
};

struct ConsultaFatura {
    QString sql;
    QVariantList valores;
};

class TFatura : public QObject {
    Q_OBJECT
public:
    TFatura(korv::db::Connection* conexao, SessaoFatura sessao, QObject* parent = nullptr);

    korv::db::Connection& Conexao() const { return *m_conexao; }
    const SessaoFatura& Sessao() const { return m_sessao; }

    korv::db::Dataset* Qry_Fatura;      // the header (an edit buffer; saves go through the procedure)
    korv::db::Dataset* Qry_FaturaItem;  // the ND being added
    korv::db::Dataset* Qry_ViewItens;   // the invoice's NDs as the tab lists them

    TelaFatura Tela;

    // --- Held state -----------------------------------------------------------------------------
    QString Acao;  // "I" insert, "A" change, "E" removal of an ND
    int ChaveNumeroFatura = 0;
    int ChaveGrupoFatura = 0;
    QString VencimentoAnterior;
    bool ExigePreFatura = false;
    QString GrupoUltimaND;
    QString TipoValorFixo = QStringLiteral("N");
    korv::db::Currency ValorFixo;
    bool ConfirmaExclusaoND = true;
    QString UltimaMensagem;
    // "ID.Faturas CC": the cost-centre batch of the invoice loaded, or the batch a new invoice joins
    // when it is saved (typed only while inserting).
    QString LoteCC;
    QString TextoNds;  // "Nd's": the ND count, three digits at least
    RotulosNd Rotulos;

    // --- Life of the invoice ----------------------------------------------------------------------
    bool Aberta() const { return Qry_Fatura->isActive() && !Qry_Fatura->isEmpty(); }
    // The invoice shown bills NDs.
    bool TemNds() const { return Qry_ViewItens->isActive() && !Qry_ViewItens->isEmpty(); }
    // While a new invoice is typed: its number is already used in its company group.
    bool NumeroJaExiste() const;
    // What the last save answered about the client's own invoice requirements: the page where the
    // clerk fills them in (empty when the client demands none), and the company group's sigla.
    QString EspecificacaoCliente;
    QString SiglaGravada;
    bool EmEdicao() const;
    void setChaveFatura(int numero, int grupo);
    // Loads the preset key, or `chave`; false (everything closed) without a key or invoice.
    bool Pesquisar(std::optional<ChaveFatura> chave = std::nullopt);
    bool abreFatura(const QString& sigla, int numero);
    // Loads this invoice whatever key was preset (a batch print moves through its invoices).
    bool Abre(const ChaveFatura& chave);
    void Incluir();
    // False when the status forbids the change (the message shown).
    bool Alterar();
    // The save; a refusal shows its message and throws korv::db::Abort. Returns the saved key.
    // `gravaJunto` writes what belongs to the header (its classification) in the same unit: when
    // it fails, the header is not saved either and the invoice stays in edit as typed.
    ChaveFatura Gravar(const std::function<void(const ChaveFatura& chave)>& gravaJunto = {});
    void Cancelar();
    // Never deletes: always refuses with the message that fits the invoice.
    void Excluir();
    // Releases a blocked invoice with the reason.
    void Liberar(const QString& motivo);
    // The header is protected (panels over values, keys locked).
    bool Protegida() const;
    // Chooses "Cancelado pelo Faturamento" (true) or "Pendente" (false) while editing.
    void EscolheStatus(bool cancelado);
    // Recomputes the nets after a change of a total.
    void RecalculaLiquido();
    // The cost-centre value rule taken for the invoice loaded; reset on every load.
    void DefineValorFixo(const QString& tipo, korv::db::Currency valor);
    ChaveFatura Chave() const;
    QString Texto(const char* campo) const;

    // --- Receipt protocol and batches (UFaturaRecebimento.cpp) -------------------------------------
    // "Data Recebimento": when the customer received the invoice, else when its delivery manifest
    // delivered it; empty when neither is known.
    QString DataRecebimento();
    // "Limpar Recebimento": asks, then forgets who received the invoice. False when not done.
    bool LimparRecebimento();
    // "Gerar Faturas por ND": asks, then splits the invoice into one invoice per ND; answers the
    // batch that holds them, nothing when not done.
    std::optional<int> GerarFaturasPorNd();

    // --- NDs of the invoice --------------------------------------------------------------------------
    // Starts adding an ND; false when the invoice refuses NDs (the message shown).
    bool IncluirNd();
    // Checks the ND typed (group, number) and fills the labels; false when refused (the ND number
    // emptied).
    bool ConfereNd();
    // Saves the ND being added; a refusal shows its message and throws korv::db::Abort.
    void GravarNd();
    void CancelarNd();
    // Removes the current ND of the list; false when refused or not confirmed.
    bool ExcluirNd();
    // Removes every ND; stops at the first refusal.
    int ExcluirTodasNds();
    // "Verifica Total ": gross of the live items and discount of all items.
    std::pair<korv::db::Currency, korv::db::Currency> VerificaTotal();

    // --- Printing ------------------------------------------------------------------------------------
    // The fiscal line of the print (formula Mensagem), with its double quotes.
    QString LinhaFiscal();
    // The fiscal line of any invoice, by its whole key.
    static QString LinhaFiscal(korv::db::Connection* conexao, const ChaveFatura& chave);
    // The fiscal line of the service invoice in the current row of `nf` (NUM_NF, ALIQUOTA_ISS,
    // VALOR_ISS, VALOR_INSS, as dbo.nota_fiscal_da_linha_fiscal answers); none without one.
    static QString FormataLinhaFiscal(const korv::db::Dataset& nf);
    // The print refusals: an empty text when the invoice may be printed.
    QString RecusaImpressao(bool podeImprimirSemValor);
    // Writes the bank-slip file of one invoice into `pasta` (or `pastaReserva` when `pasta` cannot
    // be written; `usouReserva` tells) and marks the invoice printed. Returns the path written,
    // empty (nothing marked) when the bank gives no line.
    QString GravaArquivoBoleto(int grupo, int numero, const QString& pasta, const QString& pastaReserva,
                               bool* usouReserva = nullptr, const QDateTime& agora = QDateTime::currentDateTime());
    // The same without marking the invoice printed (a batch marks its invoices together).
    QString EscreveArquivoBoleto(int grupo, int numero, const QString& pasta, const QString& pastaReserva,
                                 bool* usouReserva = nullptr, const QDateTime& agora = QDateTime::currentDateTime());
    // Marks the group's invoices printed.
    void MarcaImpressas(int grupo, const QList<int>& numeros);

    // --- Shared rules ----------------------------------------------------------------------------------
    static QString FormataNds(int quantidade);
    static QString AcrescentaProrrogacao(const QString& anteriores, const QString& vencimentoAnterior);
    // The net-total bounds of a lookup value with a percentage (both in money, four decimals).
    static std::pair<korv::db::Currency, korv::db::Currency> FaixaValor(korv::db::Currency valor, int percentual);
    // The lookup's query; nullopt with `erro` set when a value or percentage is not a number.
    static std::optional<ConsultaFatura> ConsultaPesquisa(const FiltroPesquisaFatura& filtro, QString* erro);
    static void PreparaSessao(korv::db::Connection& conexao);

private:
    friend class TImpressaoFatura;
    QString entraNoLote(const ChaveFatura& chave);
    bool recebidaLiberada();
    void mensagem(const QString& texto, int icone);
    bool pergunta(const QString& texto);
    void atualiza();
    void define(const char* campo, const QVariant& valor);
    void abreItens(const ChaveFatura& chave);
    void atualizaNds();
    void recusaGravacao(const QString& texto);
    // Before an ND joins or leaves an invoice tied to a service invoice: the clerk's Yes and the
    // right; false (the ND edit cancelled) otherwise.
    bool liberaAlteracaoComNotaFiscal();
    [[noreturn]] void recusa(const QString& texto, int icone);

    korv::db::Connection* m_conexao;
    SessaoFatura m_sessao;
};
