#pragma once

// The dispatch note (ND) as one document, without widgets: its header and detail datasets, the
// defaults of a new note, the copy of the last note saved that seeds the next one, the modes in
// which other screens drive it, and its own calculation context. The screen TFCadNotaDespacho
// shows one; the quotation, the batch recalculation, the simplified issue and the AWB screen
// drive the same model without widgets.

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "dispatch/UAbasND.h"
#include "dispatch/UCubagemND.h"
#include "dispatch/UPrefixoND.h"
#include "dispatch/UFuncoesND.h"
#include "dispatch/UPartesND.h"
#include "dispatch/ULinhasND.h"
#include "dispatch/UTarifaPagadorND.h"
#include "dispatch/UServicoND.h"
#include "dispatch/UTelaGravacaoND.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"

// The copy of the last ND saved in a screen (empty after the screen is created).
struct UltimaNDGravadaND {
    bool vazia = true;
    korv::db::Variant numero;
    QString tipoNdCtrc;
    QString tipoTabela;
    QString embalagem;
    QString conteudo;
    korv::db::Variant codColeta;
    korv::db::Variant codGrupoColeta;
    QString cifFob;
    QString avista;
    int grupo = 0;
    QString sigla;
    // The paying party's columns, by field name (sender, recipient or third party).
    QMap<QString, korv::db::Variant> pagador;
};

class TEditorRegistro;

class TNotaDespacho : public QObject {
    Q_OBJECT
public:
    explicit TNotaDespacho(korv::db::Connection* conexao, QObject* parent = nullptr);
    ~TNotaDespacho() override;

    korv::db::Connection& Conexao() const { return *m_conexao; }
    ContextoFreteND& Contexto() { return m_contexto; }
    const ContextoFreteND& Contexto() const { return m_contexto; }

    // Header and details; the details take the header's key as COD_GRUPOEMPRESA and NUM_ND
    // (the vehicle classes NUMERO_ND).
    korv::db::Dataset* Qry_NotaDespacho;
    korv::db::Dataset* Qry_NotaFiscal;
    korv::db::Dataset* Qry_Cubagem;
    korv::db::Dataset* Qry_Pgtos;
    korv::db::Dataset* Qry_Pedido;
    korv::db::Dataset* QryNotaDespachoVeiculoClassificacao;

    // --- Held state --------------------------------------------------------------------------
    QString Acao;  // "I" after a new note, "A" after a change or during a reversal
    UltimaNDGravadaND UltimaNDGravada;
    bool NumeracaoSequencial = false;
    int GrupoMantido = 0;  // the company group of the next ND (0: the logged one)
    QString SiglaGrupoMantida;
    bool ModoAutomatico = false;
    bool ModoSilencioso = false;
    bool ExigeQtdePecas = false;
    bool BuscaInterativa = true;
    QString NDPredefinidaNumero;
    QString NDPredefinidaGrupo;
    // What the service step and the surcharge-set checks ask of the screen showing this ND;
    // empty for a hidden ND.
    TelaServicoND TelaServico;
    TelaCubagemND TelaCubagem;
    TelaPrefixoND TelaPrefixo;
    // What the save and the lifecycle actions keep, and their hooks (UTelaGravacaoND.h).
    GravacaoND Gravacao;
    // Leaving the first page (UAbasND.cpp): "S" while the payer's debts are to be looked at, on
    // every page change until the operator releases the payer; whether the last look found
    // overdue instalments; the tariff kind of the linked pick-up; what the page change asks of
    // the screen.
    QString VerificaInadimplencia = QStringLiteral("S");
    bool PagadorInadimplente = false;
    QString TipoTabelaColetaND;
    TelaAbasND TelaAbas;
    // Sender, recipient and third party: what their exits keep, and the screen's hooks.
    EstadoPartesND Partes;
    // The NF and cubage rows' own state (UNotasFiscaisND, UCubagemLinhasND).
    EstadoLinhasND Linhas;

    // --- Opening and closing -----------------------------------------------------------------
    // Opens the ND and its details; false (everything closed) when there is no such ND.
    bool CarregaND(const QString& grupo, const QString& numero);
    // Loads the ND whose key stands in RetornoPesquisa1 (group) and RetornoPesquisa2 (number).
    bool CarregaNDRetorno();
    void FechaND();
    bool Aberta() const;
    // A new ND is being entered (not yet saved).
    bool Inserindo() const { return Qry_NotaDespacho->state() == korv::db::DatasetState::Insert; }
    // Resolves the preset key (NDPredefinida) into RetornoPesquisa1 and RetornoPesquisa2; both
    // empty when the ND does not exist.
    void ResolveNDPredefinida();
    // Key "SIGLA-NUMERO" of an ND by the group's sigla: the group code ("" when unknown).
    QString CodigoGrupoDaSigla(const QString& sigla) const;

    // --- New note and change ---------------------------------------------------------------------
    // Opens the header and details empty and appends a new ND filled with the defaults.
    void NovaND();
    // Puts the loaded ND in edit, as it is stored now, and keeps the version of its stored row;
    // a stored "W" becomes "L".
    void AlteraND();
    // Inside the save's transaction: locks the stored row and refuses (the screen kit's message,
    // silent abort, nothing written) when another session changed it since AlteraND.
    void ConfereVersaoND();
    // The version of the stored header row the change began from (none outside a change).
    std::optional<QString> VersaoND() const;
    // Cancels the edit of header and details.
    void CancelaND();
    // The tariff kinds the ND may take, in the order of the choice.
    QStringList TiposTabela() const { return m_contexto.Escolha.valores; }
    // After the number of a CTRC entered as ND is typed: the message when that CTRC is already
    // an ND (nothing written), otherwise EXT_COD_CTRC takes the number and the text is empty.
    QString ConfereCTRCComoND();

    // --- Status --------------------------------------------------------------------------------
    static QString TextoStatusND(const QString& status);
    QString TextoStatus() const;

    // --- After a save ------------------------------------------------------------------------------
    // Copies the open ND into UltimaNDGravada and keeps its company group for the next ND.
    void GuardaUltimaNDGravada();

    // --- Calculated state ---------------------------------------------------------------------------
    bool Calculada() const { return m_calculada; }
    void DefineCalculada(bool calculada);

    // --- Calculation and save ---------------------------------------------------------------------
    // The calculation run and the save are the pricing and save steps installed here; without
    // them the action is refused with a clear message and nothing changes.
    std::function<void(TNotaDespacho&)> ExecutaCalculo;
    std::function<void(TNotaDespacho&)> ExecutaGravacao;
    void Calcular();
    void Gravar();

    // --- Calculated state and its invalidation (UEstadoCalculoND.cpp) ---------------------------
    // The run's own flag: set by the calculation run, cleared by InvalidaCalculoND; a run that
    // finds it cleared at its end runs again. Calculada() is what the screen shows.
    bool NDCalculada = false;
    // Whether the taxed weight is typed (the user's right) rather than computed.
    bool PesoTaxadoEditavel = false;
    // Whether the logged user bills the ND's payer; asked again whenever a charge value is typed.
    bool FaturistaDoPagador = false;
    // The kilometres a billing clerk of the payer typed: the note's distance from then on, until
    // a new note or a change starts (UKmRodadoND).
    int KmInformadoND = 0;
    // Up to three letters from the description of the tariff model last chosen by hand.
    QString SiglaModeloTarifa;
    QString PerguntaRedespachoSedex = QStringLiteral("S");
    EstadoTarifaPagadorND TarifaPagador;
    // Steps of other parts of the note that the rules here call when they are installed: the
    // sender-city and recipient-city exits, and the surcharge-set checks.
    std::function<void(TNotaDespacho&)> SaidasCidadesND;
    std::function<void(TNotaDespacho&)> VerificaModeloGeneralidadeND;

    bool EmEdicao() const;
    // "ND Calculada. [Não]" on the screen, without touching the values.
    void MostraNaoCalculada();
    // Clears the run's flag and zeroes what the calculation produced (charges it calculates,
    // totals, taxes; weight and NF totals that come from rows). Values typed by hand stay.
    void InvalidaCalculoND();
    // Both of the above: what every change of a pricing input does.
    void MarcaNaoCalculada();
    // A key typed into the edit of a pricing input: the ND is not calculated any more, whether
    // or not the key changes the value.
    void EntradaPrecoDigitada(const QString& campo);
    // A charge's "calculate" flag switched ("S" the system calculates it): the value goes to 0.
    void AlternaCobrancaND(const QString& componente);
    // The user picked a tariff kind (or a remittance kind): the payer's tariff is resolved again.
    void AlteraTipoTabelaND();
    // Before a tariff or surcharge model is chosen by hand: the chosen service is dropped.
    void PreparaEscolhaModeloND();
    // The answer of a tariff-model lookup of kind `letra` (sequence, description, cubage
    // standard, group). A lookup left without a choice changes nothing.
    void AplicaModeloTarifaND(const QString& letra, const QString& sequencia, const QString& descricao,
                              const QString& padraoCubagem, const QString& grupo);
    // The answer of the surcharge-model lookup (sequence and the set's charging basis).
    void AplicaModeloGeneralidadeND(const QString& sequencia, const QString& tipoTarifa);
    // The pre-issue box left by the user, and the automatic pre-issue of payers that recalculate.
    void DefinePreEmissaoManualND(bool marcada);
    void AplicaPreEmissaoAutomaticaND();
    bool PreEmissaoManual = false;

    // While alive, changes of fields do not trigger the rules (values written in code).
    class RegrasSuspensas {
    public:
        explicit RegrasSuspensas(TNotaDespacho& documento) : m_documento(documento) { ++documento.m_suspensao; }
        ~RegrasSuspensas() { --m_documento.m_suspensao; }
        RegrasSuspensas(const RegrasSuspensas&) = delete;
        RegrasSuspensas& operator=(const RegrasSuspensas&) = delete;
    private:
        TNotaDespacho& m_documento;
    };
    bool RegrasAtivas() const { return m_suspensao == 0; }

signals:
    void calculadaMudou(bool calculada);
    // A charge's flag changed: its box and value edit follow.
    void cobrancaAlternada(const QString& componente);
    // The payer's tariff was written again: km value editable, surcharge button enabled.
    void tarifaPagadorRecarregada();
    // A tariff model was chosen by hand: the service label is emptied.
    void servicoDescartado();
    // The surcharge set's charging basis is per unit: the km value becomes editable.
    void kmEditavel(bool editavel);
    // The pre-issue box's enabled state after the automatic rule.
    void preEmissaoHabilitada(bool habilitada);
    void escolhaTarifaMudou();
    // A new ND was filled with its defaults; `herdouColeta` when it inherited a pick-up number.
    void novaNDPreenchida(bool herdouColeta);

public:
    // Tells the view that the tariff-kind choice or the tariff page changed.
    void AvisaEscolhaTarifa() { emit escolhaTarifaMudou(); }

private:
    void preencheNovaND(korv::db::Dataset& nd);
    void herdaUltimaND(korv::db::Dataset& nd);
    // The detail rows of the note with that key, and the note's own row first when `cabecalho`.
    void abreDetalhes(const korv::db::Variant& grupo, const korv::db::Variant& numero,
                      korv::db::Dataset* cabecalho = nullptr);

    void campoAlterado(korv::db::Field* campo);
    void ligaRegrasCalculo();

    korv::db::Connection* m_conexao;
    ContextoFreteND m_contexto;
    std::unique_ptr<TEditorRegistro> m_versao;  // the version check of the stored header row
    bool m_calculada = false;
    int m_suspensao = 0;
    bool m_calculando = false;
    QString m_campoDigitado;  // the input whose own value an invalidation keeps
};

// Fills the header's record procedure (STORED_IAE_NOTA_DESPACHO) from the ND: "@TIPO" the
// action, "@ACAO_WEB" "N", "@LINHA" every column of the row (texts cut to their column), and the
// in-out parameters from their fields. Does not run it.
// `versao`: of a change, the version of the stored row it began from (the procedure checks it).
void PreencheStoredND(korv::db::StoredProc& stored, korv::db::Dataset& nd, const QString& acao,
                      const std::optional<QString>& versao = std::nullopt);
// The ND's current row as the header's record procedure reads it in "@LINHA": every column by
// its lower-case name, texts cut to their column; a change's `versao` as "versao_registro".
QString LinhaJsonND(const korv::db::Dataset& nd, const std::optional<QString>& versao = std::nullopt);
// Every row of a detail of the ND (cubage, NF) as a JSON array of such objects, in the rows' order.
QString LinhasJsonND(korv::db::Dataset& linhas);
