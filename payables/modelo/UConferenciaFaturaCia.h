#pragma once

// A carrier invoice under check, without widgets: its header's life (new, change, deletion, the
// save through the record procedure), the carrier and extension-date rules, and the loading of an
// invoice with its items, by a lookup or by a preset key. The screen TFCadConferencia_FaturaCia
// shows it; the payment panel and the airline importers drive it with a preset key, and an
// import run turns its quiet mode on so that its refusals are only recorded.

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "airwaybills/modelo/UAWB.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

struct ChaveFaturaCia {
    QString transportadora;
    QString fatura;
};

enum IconeConferencia { ConferenciaNenhum = 0, ConferenciaErro = 16, ConferenciaAviso = 48, ConferenciaInformacao = 64 };

struct TelaConferenciaFaturaCia {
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
    // The airline service choice the hidden waybill asks for when the stored one has no service
    // and its tariff type is neither "S" nor "G"; without a hook the waybill keeps none.
    std::function<std::optional<ServicoAWB>(korv::db::Dataset& servicos, const QString& atual)> escolheServico;
    // An input box (title, prompt, the text offered); nullopt when cancelled (also without a hook).
    std::function<std::optional<QString>(const QString& titulo, const QString& texto, const QString& padrao)> digita;
    // The tab the work is on: "Fatura" or "Awb / Ctrc / NF".
    std::function<void(const QString& aba)> mostraAba;
};

// The amounts of an item compared: what the carrier billed against what the forwarder's tariffs
// give. Equal amounts leave the responsibility as it was (empty here).
struct DivergenciaItem {
    korv::db::Currency aMenor;
    korv::db::Currency aMaior;
    QString responsabilidade;
};
// The general number format: no thousands separator, only the decimals the amount has.
QString FormatoGeralFaturaCia(korv::db::Currency valor);

DivergenciaItem AvaliaDivergencia(korv::db::Currency cobrado, korv::db::Currency calculado);

// The grade of an imported item: the billed amount against the calculated one, a cent of
// tolerance either way; then the billed amount against the item's value, exactly.
QString AvaliaValorImportado(korv::db::Currency valorItem, korv::db::Currency calculado, korv::db::Currency cobrado);
extern const QString GradeValorTotalDivergente;  // "Valor Total no AWB divergente."
extern const QString AwbNaoEntregue;             // "AWB não Entregue!"

// The catalogued result sheet of a sheet of items imported on the check (dbo.config_relatorio),
// and its request's lines for the import's web session.
constexpr int kRelatorioImportacaoFaturaCiaItem = 2171;
QStringList LinhasPlanilhaImportacaoFaturaCiaItem(const QString& sessao);
// The sheet of an invoice's items with their CT-e ("Exportar" of the item grid).
constexpr int kRelatorioItensFaturaCia = 2173;
QStringList LinhasExportacaoItensFaturaCia(const QString& transportadora, const QString& fatura, const QString& sessao);

// The figures of the totals box of the loaded invoice, as the box shows them.
struct TotaisFaturaCia {
    QString totalAwbs, qtdAwbs, qtdCtes, totalCancelados, totalNaoEntregues, totalLiberados, totalDivMaior, totalDivMenor,
        descontosAnteriores, creditosAnteriores, descontosAgente, totalLiquido;
};

class TConferenciaFaturaCia : public QObject {
    Q_OBJECT
public:
    TConferenciaFaturaCia(korv::db::Connection* conexao, QString usuario, QObject* parent = nullptr);

    korv::db::Dataset* Qry_FaturaCia;   // the header (an edit buffer; saves go through the procedure)
    korv::db::Dataset* Qry_Itens;       // the invoice's items
    korv::db::Dataset* Qry_ViewConf;    // the item grid (VIEW_CONF_FATCIA)
    korv::db::Dataset* Qry_ItensLog;    // the items' history
    korv::db::Dataset* Qry_Divergencias;  // the items pending or with a divergence
    korv::db::Dataset* Qry_Creditos;      // the carrier's earlier items with a difference to settle
    korv::db::Dataset* Qry_Lancamentos;   // the invoice's manual entries
    TotaisFaturaCia Totais;

    TelaConferenciaFaturaCia Tela;

    // --- Held state -----------------------------------------------------------------------------
    QString ChaveTransportadora;  // a preset key: every Pesquisar loads it instead of the lookup
    QString ChaveFatura;
    bool ModoInterativo = true;   // false: "quiet" refusals are only recorded
    QString Acao;                 // "I", "A" or "E"
    QString AcaoItem;             // "I" or "E" of the last item operation
    QString StatusSistema;        // "X" Pendente, "L" Liberado, "P" Pago: what "Status Sistema" shows
    QString UltimaMensagem;

    bool Aberta() const { return Qry_FaturaCia->isActive() && !Qry_FaturaCia->isEmpty(); }
    // The loaded invoice is paid: its items, divergences, credits and entries no longer change.
    bool Paga() const;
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

    // --- Items ("Awb / Ctrc / NF") -------------------------------------------------------------------
    bool ItemEmEdicao() const;
    // Whether the AWB check found the typed AWB registered: its route, date and value are then
    // the waybill's and locked.
    bool AwbItemCadastrado = true;
    void IncluirItem();
    void CancelarItem();
    // Leaving the AWB number, a divergence or the observation: the AWB check (duplicate warning,
    // the waybill's data, the recalculation); nothing while no item is edited or the number is empty.
    void ConfereAwbItem();
    // Leaving the item's origin or destination: an unknown airport code is refused and emptied.
    void ConfereSiglaItem(const char* campo);
    // Recalculates the item's AWB on the hidden waybill and sets the calculated value and the
    // divergences.
    void RecalculaItemFaturaCia();
    // The save through the record procedure; a refusal shows its message and throws Abort.
    void GravarItem();
    // False when nothing was deleted (not confirmed); a refusal of the procedure reaches the caller.
    bool ExcluirItem();
    // The grid row's item and its history (the AWB's rows of every invoice, newest first).
    void PosicionaItem(const QString& transportadora, const QString& fatura, const QString& awb);
    // Moves an item charged under an unregistered AWB to the number the clerk types; the row's
    // pending type and settlement decide whether it may.
    void AlteraNumAwb(const QString& awb, int idLogTipo, bool pendenciaLiquidada);
    // Turns the invoice staged under the web session into the invoice and its items, grading
    // each staged item. A load that stops says at which item; the quiet mode is on meanwhile.
    void CarregaFaturaCiaImportada(const QString& sessao);
    // Writes a staged item's grade and calculated value.
    void AtualizaStatusItemImportado(const QString& sessao, int ordem, const QString& grade, korv::db::Currency valor);
    // --- Divergences, totals and payment --------------------------------------------------------------
    // The twelve figures of the loaded invoice; while the header is edited, also its charged and
    // net totals in the edit buffer.
    void AtualizaTotais();
    // The divergence grid's filter: "Pendentes", "Liberados" or "Todos os AWBs"; "Todas", "CIA",
    // "Agente" or "Liberado".
    void AtualizaFiltroDivergencias(const QString& status, const QString& responsabilidade);
    // Releases or keeps pending the divergence of the AWB with the manager's note.
    void TrataDivergencia(const QString& awb, bool liberado, const QString& obsGestor);
    // The current item's observation and responsibility ("C", "A", "L" or empty).
    void AtualizaObsDivergencia(const QString& observacao, const QString& responsabilidade);
    // Pays the loaded invoice; false (after the refusal's message) when the database refused.
    bool PagarFatura();
    // --- Earlier credits and discounts, manual entries ----------------------------------------------
    // Opens the earlier-items grid of a carrier (Qry_Creditos), unfiltered.
    void AbreCreditos(const QString& transportadora);
    // Filters the earlier items by responsibility ("Todas", "CIA", "Agente", "Liberado") and
    // answers the two sums: every over-billed amount, and those not used yet.
    std::pair<korv::db::Currency, korv::db::Currency> AtualizaFiltroDescontos(const QString& responsabilidade);
    // The current earlier item: a use to confirm (the value offered and, for the agent's, the
    // agent's value), or nullopt when its use was removed instead.
    struct UsoCredito {
        korv::db::Currency valor;
        std::optional<korv::db::Currency> valorAgente;
    };
    std::optional<UsoCredito> UtilizarCredito();
    // Uses the current earlier item on this invoice for the value.
    void ConfirmaCredito(korv::db::Currency valor, std::optional<korv::db::Currency> valorAgente);
    // A manual entry: the three texts as typed; a refusal shows its message and throws Abort.
    void IncluiLancamento(const QString& credito, const QString& desconto, const QString& justificativa);
    void ExcluiLancamento();
    // The hidden waybill of the recalculations, created on first use.
    TAWB* FormAwbOculto() const { return m_awbOculto.get(); }
    void FechaAwbOculto() { m_awbOculto.reset(); }

private:
    void mensagem(const QString& texto, int icone, bool quieta);
    void atualiza();
    void define(const char* campo, const QVariant& valor);
    bool vazio(const char* campo) const;
    QString textoItem(const char* campo) const;
    void defineItem(const char* campo, const QVariant& valor);
    void recarregaItens(const ChaveFaturaCia& chave, const QString& awb);
    void avisaAwbSemNdFaturada(const QString& transportadora, const QString& awb);
    void carregaItemImportado(const QString& sessao, korv::db::Dataset& staged);
    QString pedeSigla(const QString& pergunta, const QString& awb);
    void aplicaFiltroDivergencias();
    void reabreCreditos();
    QString m_filtroDivergencias;
    bool m_carregando = false;  // an import's load: lists are refreshed every few items only
    QJsonArray m_gradesPendentes;  // the load's grades not written yet
    void gravaGradesPendentes(const QString& sessao);

    korv::db::Connection* m_conexao;
    QString m_usuario;
    std::unique_ptr<TAWB> m_awbOculto;
};
