#pragma once

// The air waybill (AWB) as one document, without widgets: its record and the dispatch notes on
// it, the defaults of a new waybill, the search, the change with its status guards, the freight
// calculation by the database, the save's checks in their order and the record procedure, the
// items with their checks, the co-freight authorisation, the direct delivery and the re-pricing
// of a note, and the hidden recalculation that other code drives. The screen TFCadAWB shows
// one; the hidden recalculation (RecalculaAWBOculto) and the carrier-invoice work drive the same
// model without a window. Whatever needs the user goes through the hooks of `TelaAWB`; a hook
// left empty takes the answer written beside it, so a hidden waybill never waits on a dialog.

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"

// Who works on the waybill: the logged user and company group, the group's CNPJ (the shipper
// of a new waybill).
struct SessaoAWB {
    QString usuario;
    int grupo = 0;
    QString cnpjGrupo;
};

// Message icons, as the message box takes them.
enum IconeAWB { IconeAWBNenhum = 0, IconeAWBErro = 16, IconeAWBAviso = 48, IconeAWBInformacao = 64 };

// The key of a waybill: airline and number.
struct ChaveAWB {
    QString transportadora;
    QString awb;
    QString tipoTransp;  // the carrier's type, as the lookup answers it
};

// A supervisor's authorisation of a co-freight: the group and user who authorised, the
// justification.
struct AutorizacaoAWB {
    QString grupo;
    QString usuario;
    QString justificativa;
};

// An airline service of a waybill: its id and the tariff kind it prices by.
struct ServicoAWB {
    QString id;
    QString tipo;
};

struct TelaAWB {
    // A message; without a hook it is only kept in UltimaMensagem.
    std::function<void(const QString& texto, int icone)> mensagem;
    // A Yes/No question; without a hook the answer is No.
    std::function<bool(const QString& pergunta)> pergunta;
    // The waybill lookup "Pesquisa de Awb"; `transportadora` presets and locks the airline (the
    // original of a complementary waybill). Nullopt when cancelled (also without a hook).
    std::function<std::optional<ChaveAWB>(const QString& transportadora)> pesquisaAWB;
    // The quick dispatch-note search: group and number, nullopt when nothing was chosen (also
    // without a hook).
    std::function<std::optional<std::pair<int, int>>()> pesquisaND;
    // The authorisation dialog of "Autoriza Confrete", pre-filled with the last one; nullopt
    // when refused or cancelled (also without a hook).
    std::function<std::optional<AutorizacaoAWB>(const AutorizacaoAWB& anterior)> autorizaConfrete;
    // The reason dialog of a conventional note on an express waybill (reason type 11): it
    // stores the reason in the session; without a hook nothing is stored and the server refuses
    // the note again.
    std::function<void()> motivoConfrete;
    // The plate dialog of a waybill that needs a vehicle: plate and driver's CPF; nullopt when
    // it was closed without them (also without a hook): the save goes on with what the record
    // holds.
    std::function<std::optional<std::pair<QString, QString>>()> placa;
    // Opens the public state-registration page for the consignee's state and CNPJ.
    std::function<void(const QString& uf, const QString& cnpj)> abreSintegra;
    // The airline service choice before an interactive calculation: the services offered (a
    // list dataset whose first column is the text to choose, then the service id and kind) and
    // the text of the record's service to preselect. The id and kind chosen, nullopt when the
    // dialog closed without a choice. Without a hook the record's service stays.
    std::function<std::optional<ServicoAWB>(korv::db::Dataset& servicos, const QString& atual)> escolheServico;
    // The focus goes to the declared value (a road carrier's waybill has none).
    std::function<void()> focoValorDeclarado;
    // The screen's view follows a change the rules made (state, lists, labels).
    std::function<void()> atualiza;
    // The airline's flight of an emergency cargo, "Informações da Compania Aérea": the text to
    // keep as the waybill's observation; nullopt when it was closed without it (also without a
    // hook).
    std::function<std::optional<QString>()> informacoesCompanhia;
    // The waybill's window minimised (true) or back to its normal size (false) around a print or
    // a mail that opens windows of its own.
    std::function<void(bool minimizada)> janelaMinimizada;
    // Busy cursor on (true) or off while a long action runs.
    std::function<void(bool ocupado)> ocupado;
};

// The load manifest that carries the waybill, as the flight tab shows it: issue, driver
// ("nickname - name") and write-off ("dd/mm/yyyy hh:mm"; empty when none).
struct RomaneioAWB {
    QString emissao, motorista, baixa;
};

// The sums of the waybill's notes as the labels show them (empty when unknown).
struct TotaisAWB {
    QString volume, real, taxado, nds, cubado;
};

class TAWB : public QObject {
    Q_OBJECT
public:
    static const QString Calculado;     // "Calculado.  [Sim]"
    static const QString NaoCalculado;  // "Calculado.  [Não]"

    TAWB(korv::db::Connection* conexao, SessaoAWB sessao, QObject* parent = nullptr);

    korv::db::Connection& Conexao() const { return *m_conexao; }
    const SessaoAWB& Sessao() const { return m_sessao; }

    korv::db::Dataset* Qry_Awb;
    korv::db::Dataset* Qry_AwbNds;
    korv::db::Dataset* Qry_View_CADNDAWB;
    korv::db::Dataset* Qry_View_CadAwb_Sacos;
    // The flights the cargo was confirmed on, newest first (read only; see AbreConfirmacoesVoo).
    korv::db::Dataset* qry_Confirmacao_Voo;

    TelaAWB Tela;

    // --- Held state ------------------------------------------------------------------------------
    QString Acao;  // "I", "A" or "E" of the last operation started (waybill or item)
    bool ModoOculto = false;
    bool RecalcularAWB = false;
    bool Calculando = false;
    QString SigTransportadoraAbrir, AwbAbrir;
    QString OrigemCarregada, DestinoCarregado;
    QString TipoTransportadora;
    bool TransportadoraEhAgente = false;
    korv::db::Currency ValorCalcFaturaCia;
    AutorizacaoAWB AutorizacaoConfrete;
    QString MarcaCalculo = NaoCalculado;  // the caption of L_Calcula
    QString TotalAWB;                     // the text of EdtTotAWB
    TotaisAWB Totais;
    // The shipment-type choice: "C", "E", "S", "A" for both a pick-up and a delivery (a waybill
    // so stored; IMPRIMIR stays as it is) or empty (nothing chosen).
    QString TipoEmbarque;
    // The field a refused rule gives the focus back to (empty when none refused).
    QString CampoRecusado;
    // The consignee's state and state registration as the screen shows them.
    QString EstadoDestinatario;
    // The direct delivery typed while a note is added (date "dd/MM/yyyy hh:mm" and receiver).
    QString DataEntrega, Recebedor;
    QString UltimaMensagem;

    // --- The waybill ------------------------------------------------------------------------------
    bool Aberto() const { return Qry_Awb->isActive() && !Qry_Awb->isEmpty(); }
    // A stored waybill is open (not a new one being typed).
    bool Gravado() const { return Aberto() && Qry_Awb->state() != korv::db::DatasetState::Insert; }
    bool EmEdicao() const;
    QString Campo(const char* nome) const;
    QString Status() const { return Campo("STATUS"); }
    // The carrier invoice that charges the open waybill (empty when none does).
    QString FaturaCia() const { return Campo("FATURA_CIA"); }
    // Opens the flight confirmations of the open, stored waybill (closed while it is new or
    // edited); nothing is read again while they are open for the same waybill.
    void AbreConfirmacoesVoo();
    static QString TextoStatus(const QString& status);

    // Loads the preset key (AwbAbrir, SigTransportadoraAbrir) or the key the lookup answers;
    // false (everything closed) without a waybill.
    bool Pesquisar();
    void abreAWB(const QString& transportadora, const QString& awb, bool recalcular);
    void Incluir();
    // Opens the waybill for change; false when refused (the message was shown). The change
    // starts from the record as stored now, read again unless the caller has just read it.
    bool Alterar(bool releRegistro = true);
    void Cancelar();
    // The save's checks in their order and the steps before the choice of how to store; true
    // when the save panel is to be shown, false (after the message) when a check refused.
    bool Gravar();
    // Stores the record as it stands; a refusal shows its message and throws korv::db::Abort.
    // Afterwards RetornoAWB holds the stored key.
    void GravaAWB();
    ChaveAWB RetornoAWB;
    // The two buttons of the save panel: co-freight only (the waybill goes into transit) and
    // the issue of the waybill; both store it and show it again.
    void ApenasConfrete();
    void EmissaoAWB();
    // The lookup registers the screen leaves when it closes: number, airline, "" (all empty
    // without a waybill).
    QStringList Retorno() const;

    // --- Field rules ----------------------------------------------------------------------------------
    // The airline left while the record is edited: an unknown one is emptied; a known one gives
    // the carrier's type and whether it takes priority cargo, and the number's length must be
    // the airline's. False (after the message) when refused.
    bool ValidaTransportadora();
    bool CiaAceitaPrioritaria = false;
    // The consignee's fields, state and city emptied.
    void LimpaDestinatario();
    // The consignee's tax id left: an invalid one is refused (emptied); a valid one fills the
    // consignee from the client register (all empty when it is no client).
    bool CarregaDestinatario(const QString& documento);
    // The payer choice: "Não" empties the consignee, "Outros" asks whether the client collects.
    void FRAPClick();
    bool DestinatarioHabilitado() const;
    // The shipment type chosen (TipoEmbarque) against the route: refused (after the message)
    // for "Representante KVL" on a local shipment (nothing chosen then), turned into it between
    // two airports; "Representante KVL" takes the destination's agent as the consignee, the
    // others empty it.
    bool ConfereTipoEmbarque();
    void CarregaAgenteDestino();
    // The clerk's choice of shipment type (0 "Coleta", 1 "Entrega", 2 "Representante KVL", 3
    // "Ambos"): it becomes IMPRIMIR; a stored waybill that was both takes the one chosen.
    void EmbarqueClick(int indice);
    // Whether the record is both a pick-up and a delivery (the fourth choice is offered).
    bool EmbarqueAmbos() const;
    // The issue date left: a date other than today is confirmed, and then the forecast of
    // arrival is the next day; false when not confirmed (the focus goes back).
    bool ConfereEmissao();
    // The waybill number holds digits only; false (after the message) otherwise.
    bool ConfereNumeroAWB(const QString& texto);
    // The shipper's CNPJ must be a registered client; otherwise it is emptied.
    bool ConfereExpedidor();
    // Emergency chosen: the airline's flight goes into the observation; not calculated any more.
    void EmergenciaClick();
    // The destination-fee box clicked: not calculated any more; the fee is the tariff's only with
    // both the box and the tariff box ticked, otherwise it is typed from 0.
    void TaxaDestinoClick();
    bool TaxaDestinoCalculada() const;
    // The road manifest of the waybill (NUMERO_SEQ_ROL, COD_GRP_EMP_ROL); all empty without one.
    RomaneioAWB CarregaDadosRomaneioAWB(int grupo, int numero) const;
    // The forecast of arrival: after the issue date and at most 3 days after it.
    bool ConfereDataPrevista();
    // "Cliente Retira?": yes is a delivery, no a pick-up; the answer goes to CLIENTE_RETIRA.
    void PerguntaClienteRetira();
    // The tariff kind chosen: the specific tariff only for "Espec." and "Spot", the priority
    // only for an airline that takes it on an express tariff.
    void TarifaClick();
    bool TarifaEspecificaPermitida() const;
    bool CargaPrioritariaPermitida() const;
    QString CidadeDestinatario;
    // "Aplicar" of the commission date of the stored waybill ("dd/mm/yyyy [hh:mm]"; empty clears
    // it); false after the message when the text is no date or the database refused.
    bool AplicaDataComissao(const QString& texto);
    // The customer orders of the stored waybill, by order number.
    korv::db::Dataset* qryAwbPedido;
    // The unitizer bags of the stored waybill, by number; a bag is added by its number (the
    // database checks and links it in one transaction) and the list's current one removed.
    korv::db::Dataset* Qry_View_CADAWB_SacosUnitizador;
    void CarregaSacos();
    // The order and bag lists closed and given the stored waybill's key, for the screen to open
    // with its other lists in one request (none while no stored waybill is open).
    std::vector<korv::db::Dataset*> PreparaListas();
    // A bag is added in two steps: started (refused on a cancelled or delivered waybill), then
    // stored by its number or cancelled; a bag the database refuses ends the adding too.
    bool SacoEmInclusao = false;
    bool IniciaSaco();
    void CancelaSaco();
    bool IncluiSaco(const QString& numero);
    bool ExcluiSaco();
    void CarregaPedidos();
    // "I" adds, "E" removes an order; false after the database's refusal.
    bool GravaPedidoAWB(const QString& acao, const QString& grupo, const QString& pedido, const QString& prefixo);

    // --- Calculation ----------------------------------------------------------------------------------
    // The calculation button: nothing in browse state (the total stays "0").
    void Calcular();
    // A priced input changed: the waybill is no longer calculated.
    void MarcaNaoCalculado();
    // The tariff-source boxes (CALC_TARIFA, ALIQ_CALC) were clicked while the record is edited:
    // the tariff goes to 0 and the waybill reads not calculated.
    void ckTarifaClick();
    static const QString NDNaoCalculada;  // "ND Calculada. [Não]"
    // The caption of the third tariff option: "Diversos" for a service that is not express.
    QString TextoTarifaExpressa = QStringLiteral("Expressa");
    // The airline service choice that runs before an interactive calculation: without
    // services for the route the tariff kind is free; a choice sets ID_SERVICO, TP_SERVICO and
    // TIPO_TARIFA and locks the tariff kind; a dialog closed without a choice clears the service.
    void SelecionaServicoAWB();
    // The service label: DescricaoServico, empty when the waybill has no known service; a known
    // service locks the tariff kind.
    void MostraServicoAWB();
    QString DescricaoServico;
    bool TarifaPorServico = false;
    // The sum of the seven charges of the record (ICMS apart).
    korv::db::Currency SomaEncargos() const;
    // The collector-bag rule; false (after the message with `icone`) when it stops the action.
    bool ConfereSacoColetor(int icone);

    // --- Items (dispatch notes) ----------------------------------------------------------------------
    bool ItemEmEdicao() const;
    // Whether the direct-delivery edits may be used (neither end of the waybill is "SAO").
    bool EntregaDiretaPermitida() const;
    // Starts a new item; false (after the message) when the waybill refuses it.
    bool IncluiItem();
    // Leaving the company group of the item: false when the group does not exist (emptied).
    bool SaidaGrupoItem();
    // Leaving the ND number: the ND check; false when it refused (the item fields emptied or
    // the focus kept).
    bool SaidaNDItem();
    // Stores the item; false when nothing was stored.
    bool GravaItem();
    void CancelaItem();
    // Removes the note of the item list's current row; false when refused or not confirmed.
    bool ExcluiItem();
    // Reloads the items, their list and the totals (after any stored change).
    void RecarregaItens();

    // --- Hidden recalculation -------------------------------------------------------------------------
    // Recalculates a stored waybill on a second, hidden document and returns its new total (0
    // for a waybill without dispatch notes); nothing stored changes.
    korv::db::Currency RecalculaAWBOculto(const QString& transportadora, const QString& awb);
    // The same for the freight of a received CT-e: the total is taken whether or not the waybill
    // has dispatch notes, and a waybill that had no service is stored with the one the user
    // chose for it (otherwise nothing stored changes).
    korv::db::Currency RecalculaAWBOcultoCTe(const QString& transportadora, const QString& awb);

signals:
    void mudou();

private:
    void mensagem(const QString& texto, int icone);
    bool pergunta(const QString& texto);
    void limpaMotivoAlteracao();
    void fechaTudo();
    korv::db::Currency recalculaOculto(const QString& transportadora, const QString& awb, bool totalSemNotas,
                                       bool gravaServicoEscolhido);
    void abreDependentes(const QString& awb, const QString& transportadora);
    bool preparaPedidos();
    bool preparaSacos();
    void calculaTotaisNDs(const QString& awb, const QString& transportadora, bool nuloMantem);
    // The total labels from the five sums (`total_volume` ...) as `total` answers them by name.
    void mostraTotaisNDs(const std::function<korv::db::Variant(const char* coluna)>& total, bool nuloMantem);
    void recarregaListasItens();
    // The item lists again, and the totals the item procedure answered.
    void recarregaItensComTotais();
    void mostraTotal();
    void preencheNovoAWB(korv::db::Dataset& awb);
    bool sessaoTemTabela(const char* tabela);
    void calculaAWB();
    struct EntradasCalculo {
        bool interativo = true;
        bool rodoviaria = false;
        QString tipo;
        QString aliquota;
        std::optional<bool> expresso;  // the record's service, when it has one
    };
    void AjustaTarifaExpressa(const EntradasCalculo& entradas);
    void DefineAliquotaDaRota(const EntradasCalculo& entradas);
    EntradasCalculo entradasCalculo();
    bool VerificaAutorizacaoConfrete();
    bool PreparaGravacaoNDAWB(const QString& acao);
    bool TrataErroItemND(const QString& texto);
    void entregaDireta(int grupo, int numero);
    void reprecificaND(int grupo, int numero);
    void esvaziaItem(bool focoGrupo);
    void defineCampo(const char* nome, const QVariant& valor);

    korv::db::Connection* m_conexao;
    SessaoAWB m_sessao;
    QString m_versao;  // the version of the stored row when the change began
    // The key the item procedure gave back (0 when it stored nothing) and whether the note's
    // service prices it again on co-freight.
    struct {
        int grupo = 0;
        int numero = 0;
        bool reimprimir = false;
        QString avisoColeta;  // the pick-up notice of an added note (empty without one)
        QHash<QString, korv::db::Variant> totais;  // the waybill's sums after the change
    } m_ultimoItem;
};
