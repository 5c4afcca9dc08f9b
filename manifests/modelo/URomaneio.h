#pragma once

// The load manifest (ROL) as one document, without widgets: its header and item datasets, the
// defaults of a new manifest, the driver, vehicle and staff checks, the allocation of documents
// with its refusals, the marking keys, the registration save, the item save and the liquidation
// with its background item saves. The screen TFCadRomaneio shows one; other code drives the same
// model hidden. Whatever needs the user goes through the hooks of `TelaRomaneio`; a hook left
// empty takes the answer written beside it, so a hidden manifest never waits on a dialog.

#include <QDateTime>
#include <QJsonArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"

// Who works on the manifest, with the settings the rules read.
struct SessaoRomaneio {
    QString usuario;
    int grupo = 0;
    QString sigla;
    QString ufGrupo;        // state of the logged branch
    QString grupoUsuario;   // the user's department (user group)
    bool liquidaEmThread = false;  // LIQUIDA_ROL_EM_THREAD
    // Out-of-state rule: users of this group may not allocate dispatch notes of other states,
    // except those of these company groups.
    QString grupoUsuarioForaEstado = QStringLiteral("SAO");
    QList<int> gruposForaEstado = {86, 87, 88};
};

enum IconeRomaneio { RomaneioSemIcone = 0, RomaneioErro = 16, RomaneioAviso = 48, RomaneioInformacao = 64 };

// "Tipo de Remessa", in list order.
enum class TipoRemessa {
    NotaDespacho = 0,
    Coleta,
    Diversos,
    Fatura,
    ConhecimentoAereo,
    OperacaoRodoviaria,
    RccMinuta,
    Dtr,
    Pedido
};

struct TelaRomaneio {
    // A message with its caption; without a hook it is only kept in UltimaMensagem.
    std::function<void(const QString& texto, const QString& titulo, int icone)> mensagem;
    // A Yes/No question; without a hook the answer is No.
    std::function<bool(const QString& texto, const QString& titulo)> pergunta;
    // The input box; nullopt when cancelled (also without a hook).
    std::function<std::optional<QString>(const QString& titulo, const QString& prompt, const QString& valor)> entrada;
    // A lookup dialog by class name; its RetornoPesquisa1, empty when cancelled (also without a hook).
    std::function<QString(const QString& classe)> pesquisa;
    // The progress window of the liquidation (caption, total), its steps and its end.
    std::function<void(const QString& titulo, int total)> iniciaProgresso;
    std::function<void(int feitos)> progresso;
    std::function<void()> fechaProgresso;
    // The focus goes to a header field or an item column (its field name).
    std::function<void(const QString& campo)> foco;
    // The tab to show: "Cadastro", "Liquidacao" or "Valores".
    std::function<void(const QString& aba)> mostraAba;
    // Prints the occurrence record (group, number) through the occurrence screen; false when that
    // screen is not available. Without a hook nothing is printed.
    std::function<bool(int grupo, int numero)> imprimeOcorrencia;
    // The unregistered-consignment dialog over the item row just appended (sigla, number); false
    // when it was left without OK. Without a hook the row is dropped.
    std::function<bool(const QString& sigla, const QString& numero)> inserirRemessa;
    // The quick dispatch-note search: the chosen note's company group and number; nullopt when
    // cancelled (also without a hook).
    std::function<std::optional<std::pair<int, int>>()> pesquisaNota;
    // "&Grp/Transp" and "Nr. Remessa" take a document chosen in a search; nothing is allocated
    // until the clerk allocates again.
    std::function<void(const QString& sigla, const QString& numero)> documentoEscolhido;
    // The screen's view follows a change the rules made.
    std::function<void()> atualiza;
    // The airport pick list over the AWBs an allocation found (more than one row); the screen's
    // carrier and number edits take the choice, which is answered too: nullopt when cancelled
    // (also without a hook). Nothing is added until the clerk allocates again.
    std::function<std::optional<std::pair<QString, QString>>(korv::db::Dataset& awbs)> escolheAwb;
    // "Pesquisa de Tipos de Ocorrências" over the types offered (ds, id): the id chosen; nullopt
    // when closed without a choice (also without a hook).
    std::function<std::optional<int>(korv::db::Dataset& tipos)> escolheTipoOcorrencia;
    // The occurrence column's pick list takes these entries ("<code> - <text>").
    std::function<void(const QStringList& codigos)> codigosOcorrencia;
    // The notes panel of the current item is shown with the focus on its memo.
    std::function<void()> mostraNotas;
    // Shows a document written on the workstation (the DAMDFE). Without a hook nothing is shown.
    std::function<void(const QString& arquivo)> mostraDocumento;
};

// The views of the item list on the liquidation tab.
enum class FiltroItens { Todos = 0, NaoConferidas, Conferidas, Efetuadas, ComOcorrencia, SemPosicao };

// What the unregistered-consignment dialog holds beside the item's own fields.
struct RemessaDigitada {
    bool correcao = false;       // "Endereço da Operação": only the address is taken
    QString cnpjRemetente;       // "[ CNPJ - CPF ]" by "Remetente"
    QString cnpjDestinatario;    // "[ CNPJ - CPF ]" of the visited party
    QChar pagador = u'R';        // "&Pagador": R, D or T
    bool avista = false;         // "Pgto à &Vista"
};

// A value as the clerk reads it, with thousands separators and two decimals ("100.000,00").
QString ValorReais(korv::db::Currency valor);

// What "Verifica dados " corrects on a pick-up of a manifest: the item (manifest and document keys)
// and the three values as typed.
struct DadosColetaVerificados {
    int grupoRol = 0;
    int numeroRol = 0;
    int grupoDoc = 0;
    QString numDoc;
    QString volumes;  // whole number
    QString peso;     // pt-BR decimal
    QString valor;    // pt-BR currency text ("1.234,56")
};

struct ChaveRomaneio {
    int grupo = 0;
    int numero = 0;
};

class TRomaneio : public QObject {
    Q_OBJECT
public:
    TRomaneio(korv::db::Connection* conexao, SessaoRomaneio sessao, QObject* parent = nullptr);
    ~TRomaneio() override;

    korv::db::Connection& Conexao() const { return *m_conexao; }
    const SessaoRomaneio& Sessao() const { return m_sessao; }

    korv::db::Dataset* QryRomaneio;
    korv::db::Dataset* QryRomaneioItem;
    korv::db::StoredProc* StoredProcRom;
    // The loading and unloading periods of the manifest, by start.
    korv::db::Dataset* QryRomaneioCarregamento;
    korv::db::Dataset* QryRomaneioDescarregamento;
    korv::db::StoredProc* StoredProcRomItem;

    TelaRomaneio Tela;

    // --- Held state ----------------------------------------------------------------------------
    QString Modo;               // "I" new, "A" change, blank browsing
    bool Gravando = false;      // the save flag; during a liquidation the answer to "Deseja liquidar"
    QString TpMotorista;        // F, A, T or L
    ChaveRomaneio ChaveGravada; // the key of the last header save
    QString MarcadorLiquidacao; // "Liquidacao" when sent back to correct km or freight
    QString UltimaMensagem;
    QStringList Mensagens;      // every message of the last action, in order
    QStringList OperacoesAtrasadas;
    QString IdLiquidacao;       // the semaphore id of the running liquidation
    bool LiquidacaoLocal = true;  // "&Local" (TP_ROL 'R') or "&Viagem" ('V')
    QString Operacao;           // "Operação": "<id> - <text>"
    QString Rota;               // "Rotas Cadastradas": "<code> - <text>" or empty
    QString Tracking;           // "Tracking": "Selecione" or "<id>-<text>"
    QString DiretorioRol;       // the folder of the drivers' handheld files (ends with a separator)

    // --- Life of the manifest ------------------------------------------------------------------
    bool Aberto() const { return QryRomaneio->isActive() && !QryRomaneio->isEmpty(); }
    bool EmEdicao() const { return Modo == QLatin1String("I") || Modo == QLatin1String("A"); }
    void Incluir();
    // Change mode; false (the warning shown, the screen left browsing) for a liquidated or
    // reversed manifest.
    bool Alterar();
    void Cancelar();
    // "&Extornar": the manifest in transit and its items reversed in one step, after the clerk
    // confirms; false when refused, declined or failed (the reason shown). The screen stays in
    // change mode over the reversed manifest.
    bool Estorna();
    // Loads a manifest; false (everything closed) when it does not exist.
    bool Abre(int grupo, int numero);
    // A manifest searched (or preset): a save of it that did not complete is set right first.
    bool Pesquisa(int grupo, int numero);
    // Opens the manifest of a branch sigla and number (the document opener).
    bool abreRomaneio(const QString& sigla, const QString& numero);

    // --- Item list and its views -----------------------------------------------------------------
    // Whether the liquidation tab is the one shown: its list holds the items still to be confirmed.
    bool AbaLiquidacao = false;
    // The list as its tab shows it, read again unless the manifest is being changed (typed values
    // stay until Gravar or Cancelar).
    void AbreItensRomaneio();
    // A view of the items: read again in one query; while the manifest is being changed, the rows
    // read are only shown or hidden (they keep what was typed in them).
    void FiltraItens(FiltroItens filtro);
    FiltroItens Filtro() const { return m_filtro; }

    // --- Liquidation grid rules (change mode) ---------------------------------------------------
    // The occurrence type chosen last; 0 none. Cleared by every Gravar.
    int TipoOcorrencia = 0;
    // "Realizada" left: 'S' done (code "13"), 'N' not done (the occurrence type is asked), any other
    // value taken as 'S'; empty arrival and realisation times take the clock.
    void TrataColunaRealizada();
    // The types that apply to the current item's kind (all of them when none applies), chosen
    // through the hook; the occurrence column then offers that type's codes (all active codes
    // without a type).
    void ExibeTipoOcorrencia();
    // A code typed: refused (and emptied) outside the type chosen; a code other than 13 and 99
    // shows the notes and adds its mandatory comment to them once.
    bool ValidaCodigoOcorrencia(const QString& codigo);
    // "49" (delivered through the postal service) on the current item and every following one.
    void MarcaEntregaCorreio();
    // A double click on the allocation grid while changing: the current item allocated or not.
    // Nothing is written until Gravar, whose transaction takes a document off and frees it;
    // Cancelar leaves the document where it was.
    void AlternaAlocacaoItem();

    // --- Header fields -------------------------------------------------------------------------
    void SaidaCpfMotorista();
    void SaidaPlaca();
    // A checker or helper field (CONF_CARGA, AJUD_CARGA1..3, CONF_DESC, AJUD_DESC1..3).
    void SaidaOperador(const QString& campo);
    void SaidaEscolta();
    // "Km &Final" left below the initial reading: the message, and the focus back on it.
    void SaidaOdometroFinal();
    // "Vl. Contratado" left empty or zero for a hired or rented driver: the values tab and its
    // message; then back to the liquidation tab when a liquidation sent the clerk here.
    void SaidaFrete();
    // "&Grp/Transp" left: a branch sigla (dispatch notes, pick-ups) or a carrier sigla (AWBs) that
    // is not registered is refused with its message; other kinds are not looked up.
    bool SaidaGrupo(TipoRemessa tipo, const QString& sigla);
    // "Tipo de Romaneio" or "Operação" changed or left while the header is edited: the position of
    // the typed kind among "Comum", "Aproveitamento", "Especifico", "Dedicado" (-1 when the text
    // is none of them) sets `TP_OPER`; false with its message when it cannot.
    bool SaidaTipoRomaneio(int indice);

    // --- Allocation ----------------------------------------------------------------------------
    // "Localiza Operação" with the kind, "&Grp/Transp", "Nr. Remessa" and "&Pref.".
    void Localiza(TipoRemessa tipo, const QString& sigla, const QString& numero, const QString& prefixo = {});
    // The typed number as "Nr. Remessa" shows it when left.
    static QString NumeroRemessaFormatado(TipoRemessa tipo, const QString& numero);
    static QString FormataDocumento(TipoRemessa tipo, const QString& numero, const QString& prefixo);
    static QString Prioridade(const QDate& documento, const QDate& hoje);
    // A marking key on the allocation grid (T, P, S, N or Enter), with the selected rows (row
    // numbers from 1). Other keys are discarded: false.
    bool MarcaAlocacao(QChar tecla, const QList<int>& selecionadas);

    // --- Handheld files ------------------------------------------------------------------------
    // "Operação Rodoviária": every "*.ROL" file of DiretorioRol becomes items of the manifest being
    // edited (one message at the end says what kept files out). A file is deleted once the save
    // that wrote its items commits; until then it stays in the folder.
    void ImportaArquivosROL();
    // Empty, 'S' a file was imported, 'M' a file of another vehicle or driver was declined, 'E' a
    // file could not be read.
    QString StatusImportacao;
    // The files whose items wait for the save.
    QStringList ArquivosImportados() const { return m_arquivosRol; }

    // --- Saves ---------------------------------------------------------------------------------
    // Gravar on the given tab ("Cadastro" or "Liquidacao"; another tab saves nothing of a tab).
    // False when the save stopped (its message shown).
    bool GravarClick(const QString& aba = QStringLiteral("Cadastro"));
    bool GravaRomaneio();
    bool LiquidaRomaneio();
    // Waits for the background item saves of the last liquidation (up to `espera` seconds) off the
    // calling thread; false (the message shown) when one failed or did not end.
    bool AguardaGravacoesFundo(int espera = 120);
    // "ERRO" while a save is under way, "OK" once it completed.
    void AtualizaStatusTransacao(const QString& status);

    // --- Loading and unloading periods ----------------------------------------------------------
    // Adds a period from the tab's four texts ("dd/mm/yyyy hh:mm": start, end, effective arrival
    // and departure); false ("Dados inválidos!" or the database's refusal shown) when nothing was
    // added. Written at once, whatever the manifest's change then does.
    bool AdicionaPeriodo(bool descarga, const QString& inicio, const QString& termino, const QString& chegada,
                         const QString& saida);
    // Removes the current period of the list; nothing on an empty list.
    bool RemovePeriodo(bool descarga);

    // --- Freight authorisation ("Valores (F10)") --------------------------------------------------
    // The last authorisation of the manifest's hired freight, read when the values tab is shown.
    korv::db::Dataset* QryAutorizaRomaneio;
    void AbreAutorizacaoFrete();
    // Opens the authorisation's page in the browser; nothing without an authorisation.
    void ImprimirDacteClick();

    // --- Pending manifests ("Pendentes (F9)") -----------------------------------------------------
    // The manifests still in transit: number, issue, driver, kind of operation, declared value.
    korv::db::Dataset* QrySelecao;
    // The logged company group's list.
    void CarregaPendentes();
    // "Localizar": the list of the branch sigla, drivers whose name contains the text (empty: all);
    // false with the reason shown ("Informe o Grupo Empresa." without a sigla).
    bool LocalizaPendentes(const QString& sigla, const QString& motorista);
    // Opens the list's current manifest, of the branch sigla shown in the filter.
    bool AbrePendente(const QString& sigla);

    // --- MDF-e --------------------------------------------------------------------------------
    // The reason log of the manifest's MDF-e ("&MDF-e"): DT_HORA, USUARIO, DS_MOTIVO, OBSERVACAO,
    // ID_TP_MOTIVO.
    korv::db::Dataset* QryROLCancelamento;
    void MdfeShow();
    // Issues the manifest's MDF-e through the web application and shows its DAMDFE; false with
    // the reason shown when it could not.
    bool GeraMDFeRomaneio(int grupo, int numero);
    // "Visualizar MDF-e": the DAMDFE of the manifest's last MDF-e authorised or closed; nothing
    // when it has none.
    void VisualizarMDFe();
    // The DAMDFE of a key, drawn from the XML the web application answers; nothing when it does
    // not answer an authorised MDF-e.
    bool VisualizaMDFeRomaneio(const QString& chave);
    // "Encerrar MDF-e" on a log entry of the reason type given (only 24 closes), after the
    // question; the web application's answer is shown and the log read again.
    void EncerraMDFeRomaneio(const korv::db::Variant& tipoMotivo);

    // --- Occurrence print ----------------------------------------------------------------------
    void ImprimeOcorrenciaItem(int grupo, int numero, bool avisa, int item);

    // --- Unregistered consignments -----------------------------------------------------------
    // The typed CNPJ/CPF of the other party: its name when the client exists.
    void RemetenteDigitado(const QString& cnpj);
    // The typed CNPJ/CPF of the visited party: its name when the client exists, and its address
    // (emptied when it does not).
    void DestinatarioDigitado(const QString& cnpj);
    // The typed CEP of the visited party fills its address; false ("CEP incorreto.") when unknown.
    bool CepDigitado(const QString& cep);
    // "Altera endereço de entrega": the typed number must be whole; the current item is then
    // edited in place.
    bool IniciaCorrecaoEndereco(const QString& numero);
    // Closing the dialog with OK (kind, sigla and number of the screen): false (the dialog stays
    // open) while a required value is missing.
    bool ConfirmaRemessa(const RemessaDigitada& remessa, TipoRemessa tipo, const QString& sigla, const QString& numero);
    // "&Ignore": the item's changes are dropped (a new row disappears).
    void IgnoraRemessa();

    // The session table etiquetaentregaonline the delivery-label dialog prints: one row per
    // dispatch note loaded on the manifest.
    void PreparaEtiquetasEntrega();

    // "Verifica dados " confirmed: the pick-up's volumes, weight and goods value on its manifest
    // item and on the order, together. False (nothing saved, the reason shown) for no volumes, a
    // value that is not a number, or a change not confirmed.
    bool CorrigeDadosColeta(const DadosColetaVerificados& dados);

    // The receivers of the current item's client, newest first (name, RG, id).
    QList<QStringList> CarregaRecebedores();

signals:
    // A background item save failed (its title and message); the manifest went back to transit.
    void falhaFundo(const QString& titulo, const QString& erro);

private:
    friend class TImpressaoRomaneio;  // the print speaks through the manifest's messages
    struct Recusa {
        QString texto;
    };
    void mensagem(const QString& texto, const QString& titulo = QStringLiteral("Aviso"),
                  int icone = RomaneioInformacao);
    bool pergunta(const QString& texto, const QString& titulo = QStringLiteral("Korvelta"));
    void foco(const QString& campo);
    QString campo(const char* nome) const;
    void define(const char* nome, const QVariant& valor);
    QString item(const char* nome) const;
    void defineItem(const char* nome, const QVariant& valor);

    void abreItens(int grupo, int numero);
    void fechaListas();
    bool gravaPeriodo(bool descarga, const QVariantList& parametros);
    bool mostraDamdfe(const QString& xml, const QString& erro);
    void leItensGravados();
    bool romaneioAbertoOutro(const QString& tipo, const QString& placa, const QString& cpf, QString& chave);
    QString tpMotoristaDoCpf(const QString& cpf);
    bool veiculoDeTerceiro(const QString& placa);

    // Allocation by kind; each returns after showing its refusal.
    bool localizaNaGrade(TipoRemessa tipo, const QString& sigla, int grupoDoc, const QString& numero,
                         const QString& prefixo);
    void alocaDocumento(TipoRemessa tipo, const QString& sigla, int grupoDoc, const QString& numero,
                        const QString& prefixo);
    void notaDaPesquisaRapida();
    void alocaNotaDespacho(const QString& sigla, int grupoDoc, const QString& numero);
    void alocaND(korv::db::Dataset& nd, const QString& sigla, bool registrada);
    void alocaColeta(const QString& sigla, int grupoDoc, const QString& numero);
    void alocaAwb(TipoRemessa tipo, const QString& sigla, const QString& numero);
    void alocaFatura(const QString& sigla, int grupoDoc, const QString& numero);
    void defineLadoFilial(korv::db::Dataset& origem);
    void alocaPedido(TipoRemessa tipo, const QString& sigla, const QString& numero, const QString& prefixo);
    void novoItem(TipoRemessa tipo, const QString& sigla, int grupoDoc, const QString& numero,
                  const QString& prefixo, const QDate& dataUrgencia);

    // Saves.
    bool confereOperacao();
    void preencheParametrosRomaneio();
    ChaveRomaneio executaStoredRomaneio();
    void trava(const ChaveRomaneio& chave);
    void liberaTrava();
    void gravaItens(const QString& status);
    void GravaItemRomaneio(const QString& status);
    void gravaItemFundo();
    void iniciaLote();
    void enviaLote();
    void aplicaResultadoItem(bool inclusao, const korv::db::Variant& numItem, const QString& aviso, const QString& erro);
    void registraErroLiquidacao(const QString& texto, int numItem);
    bool conferenciasLiquidacao();
    bool confereItemLiquidacao();
    bool confereRemessaNaoCadastrada();
    bool ConfereCodigoOcorrencia();
    void listaAtraso();

    korv::db::Connection* m_conexao;
    SessaoRomaneio m_sessao;
    bool importaArquivoRol(const QString& caminho);
    void apagaArquivosImportados();

    QStringList m_arquivosRol;      // handheld files imported, deleted when the save commits
    QSet<QString> m_itensGravados;  // kind|group|number|prefix of the saved items
    void leItens(int grupo, int numero);
    FiltroItens m_filtro = FiltroItens::Todos;
    QString m_trava;                // the name of the manifest lock this session holds
    int m_fundoPendentes = 0;
    // The item saves gathered for one call while a save is under way.
    std::optional<QJsonArray> m_lote;
    QList<std::pair<int, bool>> m_loteLinhas;  // their item rows, and whether each is new
    std::optional<QHash<QString, QString>> m_providencias;  // occurrence code -> its providence
    QDateTime m_agora;  // the server's clock when the liquidation began
};
