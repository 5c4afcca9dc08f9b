#pragma once

// The pick-up order as one document, without widgets: its header and detail datasets, the
// defaults of a new order, the save with its checks in their order, and the rules of its parties,
// destinations, places, flights, documents and cubage. The screen TFCadColeta shows one; the
// quotation drives the same model hidden. Whatever needs the user (a question, a lookup, the
// consolidation dialog, the release of a payer in default) goes through the hooks of
// `TelaColeta`; a hook left empty takes the answer written beside it, so a hidden order never
// waits on a dialog.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

// Who works on the order: the logged user and company group.
struct SessaoColeta {
    QString usuario;
    int grupo = 0;
    QString sigla;
};

// Message icons, as the message box takes them.
enum IconeColeta { IconeNenhum = 0, IconeErro = 16, IconeAviso = 48, IconeInformacao = 64 };

// A refusal raised inside the save's transaction: its message and icon.
struct RecusaColeta {
    QString texto;
    int icone;
};

// The business refusal of the pick-up's record procedure in a database error's text (from its
// "[Coleta]" mark to the end of that line); empty when the error is no such refusal.
QString RecusaRegistroColeta(const QString& erro);

struct ChaveColeta {
    int grupo = 0;
    int numero = 0;
};

// A release of a payer in default: who authorised it and the justification.
struct AutorizacaoColeta {
    QString usuario;
    QString justificativa;
};

// The scheduled flight typed on the header (plain texts, as the clerk types them).
struct VooColeta {
    QString numero;
    QString previsao;  // "dd/MM/yyyy hh:mm"
    QString chegada;
    QString transportadora;
    QString viaOrigem;
    QString viaDestino;
    bool travado = false;  // a linked flight: carrier and vias are locked
};

enum class LugarColeta { Coleta, Entrega };

// What the postal register answered for a place's CEP.
struct EnderecoLugarColeta {
    QString logradouro;  // street type
    QString endereco;
    QString bairro;
    int codCidade = 0;  // 0: a city not registered
    QString cidade;
    QString uf;
};

struct TelaColeta {
    // A message; without a hook it is only kept in UltimaMensagem.
    std::function<void(const QString& texto, int icone)> mensagem;
    // A Yes/No question; without a hook the answer is No.
    std::function<bool(const QString& pergunta)> pergunta;
    // The consolidation dialog over the open orders the new one repeats (`ordens`, browsed):
    // the key of the order to edit instead ("Editar Coleta"), or nullopt ("Incluir Nova", also
    // without a hook).
    std::function<std::optional<ChaveColeta>(korv::db::Dataset& ordens)> consolidacao;
    // The open-invoice panel of a payer in default is shown (its invoices in QryFaturas).
    std::function<void(const QString& cnpj)> mostraPainelInadimplente;
    // The authorisation dialog of "Autoriza Inadimplente"; nullopt when refused (also without a hook).
    std::function<std::optional<AutorizacaoColeta>()> autoriza;
    // The alert mail about an order for a payer in default, with the picture of the pick-up
    // window; every caller shows the screen's view of the order, which sets it.
    std::function<void(const QString& assunto, const QString& corpo)> alertaInadimplente;
    // The flight lookup over the flights of a number (several matched); nullopt when cancelled
    // (also without a hook).
    std::function<std::optional<int>(const QString& numero)> escolheVoo;
    // The PAB lookup of a client; nullopt when nothing was chosen (also without a hook).
    std::function<std::optional<int>(const QString& cnpj)> escolhePAB;
    // Where the key of the next new order goes ("grupo - numero"); cleared after use.
    std::function<void(const QString& chave)> alvoChave;
    // The screen's view follows a change the rules made (state, lists, panels).
    std::function<void()> atualiza;
};

class TColeta : public QObject {
    Q_OBJECT
public:
    TColeta(korv::db::Connection* conexao, SessaoColeta sessao, QObject* parent = nullptr);

    korv::db::Connection& Conexao() const { return *m_conexao; }
    const SessaoColeta& Sessao() const { return m_sessao; }

    korv::db::Dataset* Qry_Coleta;
    korv::db::Dataset* Qry_Destino;
    korv::db::Dataset* Qry_Cubagem;
    korv::db::Dataset* QryOutros_Item;
    korv::db::Dataset* QryLog;
    korv::db::Dataset* QryFaturas;  // open invoices of the payer in default

    TelaColeta Tela;

    // --- Held state ------------------------------------------------------------------------------
    QString Acao;  // "I" after Incluir, "A" after Alterar and for the cancellation
    QString ImpressaoPendente = QStringLiteral("N");
    QString UltimoPagadorInadimplente;
    bool PainelInadimplente = false;
    QString UltimaMensagem;
    QString TextoStatus;
    // "Local de Coleta : " and "Local de Entrega : " lines of the order loaded (empty: no city).
    QString ResumoLocalColeta, ResumoLocalEntrega;
    VooColeta Voo;
    QString DataPrevisaoEdicao, DataChegadaEdicao;  // the flight dates when the change began
    QStringList Competencias;
    QString CompetenciaSelecionada;
    bool ExigeKm = false;
    // The accepted quotations taken into the order being entered: the save links them to it.
    QList<int> CotacoesTomadas;

    // --- Life of the order -------------------------------------------------------------------------
    bool Aberta() const { return Qry_Coleta->isActive(); }
    bool EmEdicao() const;
    void setChaveColeta(int grupo, int numero);
    // Loads the preset key, or `chave`; false (everything closed) without a key or order.
    bool Pesquisar(std::optional<ChaveColeta> chave = std::nullopt);
    bool abreColeta(const QString& sigla, int numero);
    void Incluir();
    void Alterar();
    // The cancellation (status "C"); false when refused or not confirmed.
    bool Excluir();
    void Cancelar();
    // The save; `doUsuario` when the clerk pressed Gravar (the consolidation is asked only then).
    // A refusal shows its message and throws korv::db::Abort.
    void Gravar(bool doUsuario);
    // The open-invoice panel's buttons.
    void LiberaInadimplente();
    void CancelaInadimplente();
    // The key the screen hands back when it closes: group, number, sigla (all empty when closed).
    QStringList Retorno() const;

    // --- Parties and destinations -----------------------------------------------------------------
    QString CnpjPagador() const;
    QString LinhaRemetente() const;
    void SaidaRemetente();
    void OfereceCotacoes();
    void AlteraPagador(const QString& letra);
    void AlteraDestinoInformado(const QString& letra);
    // Checks and fills the single recipient; false when the client does not exist.
    bool SaidaDestinatario();
    bool SaidaSiglaDestino();
    // The default check of a payer chosen by lookup: true (the open-invoice panel shown) when in
    // default.
    bool VerificaDevedor(const QString& cnpj);
    // A destination row about to be posted: the check of its fields and its typed flight.
    void ConfereDestino();
    // The city chosen for the current destination row (null: none chosen); the row takes the
    // city's airport sigla for the order's operation and payer.
    void CidadeDestinoEscolhida(const QVariant& codigo);
    // Leaving a column (its field name) of the destination row being edited; false when its rule
    // refused the value (the message shown, the value or the row's edit dropped).
    bool SaidaColunaDestino(const QString& campo);
    // The emergency left at "Não" with a delivery programming: asks whether to drop it.
    void SaidaEmergencia();
    // The grid's hint for the current destination row (empty without a city).
    QString DicaCidadeDestino() const;
    // The pick-up time must come after the issue; false (with the message) otherwise.
    bool ConfereDataColeta();

    // --- Places, competence and operation --------------------------------------------------------------
    // Fills the place from its client (LOCAL_..._COD_CNPJ_CPF); city and state texts come back.
    void LugarDoCliente(LugarColeta lugar, QString& cidade, QString& uf);
    void LimpaLugar(LugarColeta lugar);
    // Fills the place's street, district and city from its CEP's address, then resolves the city;
    // false when the city is not found.
    bool LugarDoCep(LugarColeta lugar, const EnderecoLugarColeta& endereco);
    // The city typed for the place; false ("Cidade não Localizada!") when it does not exist.
    bool ResolveCidade(LugarColeta lugar, const QString& cidade, const QString& uf);
    void AtualizaCompetencias(const QString& preset = {});
    void AplicaModal(const QVariant& idModal, const QString& emergencia, const QString& exigeKm);

    // --- Documents, cubage, complementary order ------------------------------------------------------
    // The list texts of the order's documents ("SIGLA numero").
    QStringList ItensDocumentos() const;
    bool AdicionaDocumento(int idDocto, const QString& numero);
    bool RemoveDocumento(const QString& texto);
    void CalculaCubagem();
    // The complementary order of an automatic one; loads it. False when refused.
    bool GeraComplementar();

    // --- Scheduled flights ----------------------------------------------------------------------
    void DefineVooColeta(const QString& numero);
    void MostraVooColeta();
    void DatasVooAlteradas();
    // The save's check of a typed, unlinked header flight: all its data given (else the refusal).
    void CriaVooColeta();
    void DefineVooDestino(const QString& numero);
    void MostraVooDestino();

signals:
    void estadoMudou();

private:
    // Whether the payer is in default, as the save's first request answered it.
    std::optional<bool> m_pagadorDevedor;
    void preparaDetalhes(const QVariant& grupo, const QVariant& numero);
    void abreDetalhes(const QVariant& grupo, const QVariant& numero);
    void leDadosDaColeta();
    void mostraVoo(const korv::db::Dataset& voo);
    QString pagadorDoDebito() const;
    bool temLugarOuRemetente() const;
    void aplicaCompetencias(const QStringList& lista, const QString& preset);
    void preencheNovaColeta();
    void fechaTudo();
    void mensagem(const QString& texto, int icone);
    [[noreturn]] void recusa(const QString& texto, int icone = IconeInformacao);
    bool pergunta(const QString& texto);
    QString texto(const char* campo) const;
    void define(const char* campo, const QVariant& valor);
    void editaCabecalho();
    void checaObrigatorios();
    void checaDocumentosExigidos();
    bool consolida();
    void checaInadimplente();
    bool devedor(const QString& cnpj);
    void mostraPainel(const QString& cnpj);
    void defineVooNaGravacao();
    ChaveColeta gravaTudo(const QString& acao, bool criaVoo);
    std::optional<int> procuraVoo(const QString& numero);
    void atualizaTela();
    QVariant escolhePab(const QString& cnpj);
    bool documentosTravados();
    bool siglaAereaExiste(const QString& sigla) const;

    korv::db::Connection* m_conexao;
    korv::db::Dataset* m_dados = nullptr;  // what the screen shows beside the stored order
    SessaoColeta m_sessao;
    std::optional<ChaveColeta> m_chavePreset;
    int m_suspendeDatas = 0;
};

// Cubage of one row: the cubed weight and the taxed weight for a cubage factor and tariff kind.
struct CubagemLinhaColeta {
    korv::db::Currency cubado;
    korv::db::Currency taxado;
    korv::db::Currency totPesoCubado;
};
CubagemLinhaColeta CalculaLinhaCubagemColeta(const QString& tipoTabela, int fator, bool comSigla,
                                             korv::db::Currency pesoCaixa, korv::db::Currency pesoReal,
                                             int comprimento, int altura, int largura, int volumes);
// Notes of an order as stored: upper case, no accents, the characters that break the printed
// order and the mail become blanks ("&" is kept).
QString LimpaTextoColeta(const QString& texto);
