#pragma once

// A freight quotation of a paying client, without widgets. It has no freight rules of its own:
// it owns one hidden dispatch note, never saved, copies itself into that note, runs the note's
// calculation and reads the results back. The screen TFCadCotacao shows one; its questions and
// messages go through the central message box.

#include <QObject>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"

class TColeta;
class TNotaDespacho;

// What the clerk completed on the first pick-up order of a run of acceptances, reused for the
// next orders of the same quotation screen. The operation is kept with them: without it a
// pick-up order is refused, and no later order of the run would be saved without the clerk.
struct DetalhesColetaCotacao {
    QString dataHora;  // "dd/MM/yyyy hh:mm"
    QString contato, nomeDestinatario, observacao, solicitante;
    QVariant idModal;
    // Whose name nomeDestinatario is: another recipient gets its own.
    QString cnpjDestinatario;
    // All five texts blank (trimmed): the next order is completed by the clerk.
    bool vazios() const;
};

// One charge of the quotation: whether the engine calculates it ("S") or the clerk's value
// stands ("N"), and its value.
struct CobrancaCotacao {
    bool calcula = false;
    korv::db::Currency valor;
};

class TCotacao : public QObject {
    Q_OBJECT
public:
    // The charges in the order of the screen; each names its flag and value in the note and its
    // flag in the saved quotation.
    enum Componente { AdValorem, Coleta, Entrega, Despacho, Emergencia, Redespacho, HotSituation, Suframa, Outros,
                      Desconto, Embalagem, Tarifa, QuantidadeComponentes };
    struct DescricaoComponente {
        const char* campoND;      // prefix of <X>_CALC and <X>_VALOR of the note
        const char* colunaCotacao;  // flag column of the quotation; its value column adds "_vl"
        bool marcadaNoInicio;
    };
    static const std::array<DescricaoComponente, QuantidadeComponentes>& Componentes();
    // The saved quotation's column of a charge's value ("AD_VALOREM_VL", ..., "EMBALAGEM_VALOR").
    static QString ColunaValor(int componente);

    explicit TCotacao(korv::db::Connection* conexao, QObject* parent = nullptr);
    ~TCotacao() override;

    // --- The quotation being entered -----------------------------------------------------------
    QString CnpjPagador, Contato, CnpjRemetente, CnpjDestinatario;
    QString UFOrigem, CidadeOrigem, UFDestino, CidadeDestino;
    QString SiglaOrigem, SiglaDestino;
    bool OrigemInterior = false, DestinoInterior = false;
    QString CifFob = QStringLiteral("C");  // "C" sender pays, "F" recipient, "T" third party
    QString TipoTarifa = QStringLiteral("A");  // "A", "R", "C", "E"
    QString GrupoTabela, ModeloTabela, GrupoGeneralidade, ModeloGeneralidade;
    QString Conteudo, TipoEmbalagem;
    bool ValorInformado = false;
    korv::db::Currency PesoReal, PesoCubado, PesoTaxado, ValorDeclarado, TotalFrete, Acrescimo, KmRodado;
    int Volumes = 0;
    int Pecas = 0;
    std::array<CobrancaCotacao, QuantidadeComponentes> Cobrancas;
    QString Observacao;
    // The linked pick-up order as the screen shows it: group, " - ", number (empty: none).
    QString ColetaVinculada;
    bool Aceita = false;
    // The cubage rows (the note's cubage columns; kept in memory, saved with the quotation).
    korv::db::Dataset* Qry_Cubagem;

    // --- State -----------------------------------------------------------------------------------
    QString Modo;      // "I" new, "A" change, empty while browsing
    int Numero = 0;    // 0 for a quotation not saved yet
    int CodCidadeOrigem = 0, CodCidadeDestino = 0;  // found by the last calculation
    bool Calculada() const { return m_calculada; }
    void MarcaNaoCalculada();

    // A new quotation: every input back to its start, the charge flags to their start.
    void Limpa(bool mantemCliente);
    // Starts a new quotation (mode "I", number 0): the inputs cleared and the charge flags taken
    // from the hidden note's defaults.
    void Nova(bool mantemCliente);
    // Switches a charge: a charge left to the clerk starts at 0.
    void AlternaCobranca(Componente componente, bool calcula);

    // --- Parties and tariffs of the client ---------------------------------------------------------
    // A client by its tax id: its name, state and city (empty name: unknown). A paying party
    // that owes overdue instalments is reported in `inadimplente`.
    struct ClienteCotacao {
        bool existe = false;
        QString nome, uf, cidade;
        bool inadimplente = false;
    };
    ClienteCotacao ConsultaCliente(const QString& cnpj, bool pagador) const;
    // The tariff kinds the payer may be quoted in ("A", "R", "C", "E", each only with a group
    // other than "000"), in that order; the client's air and alternative groups are kept.
    QStringList TiposTarifaCliente();
    // The kind chosen: its group and model and the surcharge group and model of the payer, and
    // the model's cubage standard for the cubage rows.
    void CarregaGrupoModelo();
    QString GrupoAereoCliente, GrupoAlternativoCliente;

    // The box-code lookup's answer for the current cubage row (an empty code resets the row).
    void AplicaCaixaCubagemCotacao(const QString& grupo, const QString& sigla);

    // --- Pricing through the note ----------------------------------------------------------------
    // Prices the quotation with the hidden note's own calculation; false (the message shown,
    // nothing marked calculated) when a refusal stops it.
    bool Calcular();
    // The note's service choice ("Exibir Serviços"): its dialog is asked through the note's hook;
    // true when a service was chosen.
    bool EscolheServico();
    // The hidden note (created on first use).
    TNotaDespacho& Nota();

    // --- Save --------------------------------------------------------------------------------------
    // Saves the quotation with its cubage rows in one call: the number of a new one comes back.
    // Calculates first when it is not calculated. False (the message shown, the mode and inputs
    // as they were) when refused.
    bool Gravar();
    // The two halves of Gravar, for a screen that asks the observations between them: the
    // refusals and the calculation first, then the save itself.
    bool ConfereGravacao();
    bool GravaConferida();
    // The surcharge model chosen in its lookup, checked on a scratch note of the quotation's kind:
    // a model that charges the emergency ticks that charge (the answer: the charge then stays as
    // the model says). A model the check refuses is kept without more.
    bool AplicaModeloGeneralidade(const QString& modelo);
    // The surcharges of the last model priced are charged by the kilometre run.
    bool GeneralidadePorKm();
    // "Km Rod": the kilometres the note finds for the route.
    void CalculaKmRodado();
    // A city left: the note resolves its airport code and location (false, with the message,
    // when the city is not registered for its state).
    bool SaidaCidade(bool origem);

    // --- History of the client ---------------------------------------------------------------------
    // The client's newest 1,000 quotations, newest first, in an edit buffer of this quotation
    // (selection marks typed into it stay here).
    korv::db::Dataset* Qry_Historico;
    void AbreHistorico(const QString& cnpj);
    bool HistoricoAberto() const;
    // Moves the history to a quotation by number (false when it is not there).
    bool LocalizaNoHistorico(int numero);
    // The current history row becomes the quotation: its fields, its places by their city codes
    // and its cubage rows. The saved values count as calculated.
    void CarregaDoHistorico();
    // Selection marks of the history (kept in its buffer only): the current row switches between
    // "N" and "S" unless it is accepted; the second marks every row of today not yet marked and
    // not accepted, and leaves the first row current.
    void AlternaSelecao();
    void SelecionaNaoAceitasDoDia();
    // The details of the current history row: the dispatch notes issued from it (group, number,
    // freight) and its cubage rows, read together in one round trip.
    korv::db::Dataset* Qry_NotasHistorico;
    korv::db::Dataset* Qry_VolumesHistorico;
    void AbreDetalhesDoHistorico();
    // Change of the saved quotation shown: refused (message) when the client accepted it.
    bool Alterar();

    // --- Acceptance into a pick-up order --------------------------------------------------------------
    // A new pick-up order (in insert) takes the paying side, sender, recipient and third party
    // of the quotation; then, after the order's own sender rules ran, its contact, content,
    // load and the quotation's number; then its cubage rows.
    void PreenchePartesColeta(TColeta& coleta) const;
    void PreencheCargaColeta(TColeta& coleta) const;
    void CopiaCubagemParaColeta(TColeta& coleta) const;
    // The remembered details written into a new order, and read back from a saved one. The
    // remembered recipient name goes only to an order of the same recipient; another one gets
    // its name by the order's own recipient rule.
    static void AplicaDetalhesColeta(TColeta& coleta, const DetalhesColetaCotacao& detalhes);
    DetalhesColetaCotacao LeDetalhesColeta(int grupo, int numero) const;

    // --- Mail of the current history row ----------------------------------------------------------------
    // The payer's name as the client register gives it.
    QString NomePagadorHistorico() const;
    // The body lines: HTML (the message file encodes it) or plain text.
    QStringList CorpoEmailHistorico(const QString& nomePagador, bool textoPuro) const;
    QString AssuntoEmailHistorico(const QString& nomeCliente) const;

signals:
    void calculadaMudou(bool calculada);

private:
    void carregaNota();
    void leNota();
    void preparaCubagem();
    bool recusa(const QString& texto, int icone);
    std::unique_ptr<korv::db::Dataset> gruposTarifaPagador() const;
    // The code of a side's city, asked again only when its name or state changed.
    int codigoCidade(bool origem);
    struct CidadeConhecida {
        QString cidade, uf;
        int codigo = 0;
    };
    std::array<CidadeConhecida, 2> m_cidades;
    // The payer's tariff kinds, by its tax id: read again only for another payer.
    std::optional<std::pair<QString, QStringList>> m_tiposDoPagador;

    korv::db::Connection* m_conexao;
    std::unique_ptr<TNotaDespacho> m_nota;
    bool m_calculada = false;
};

// The pick-up order named "group - number" (both null when blank or unreadable).
struct ChaveColetaCotacao {
    bool vazia = true;
    int grupo = 0;
    int numero = 0;
};
ChaveColetaCotacao LeColetaCotacao(const QString& texto);
