#pragma once

// The road operation's billing workbench as a widget-free model on its own connection to the
// road-operation schema: the selection, the invoicing summary and its detail, the pouch receipt,
// the marks of each order (with the moment it was handled) and the saves that write them.

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

// The road-operation connection: the main connection's settings with the keys ServidorRodoviario,
// UsuarioRodoviario and SenhaRodoviario of the connection file, vev first in the search path.
korv::db::ConnectionSettings MontaConexaoRodoviaria(const korv::db::ConnectionSettings& principal, const QString& arquivo);

// What the model asks of the screen that shows it.
struct TelaRodoviario {
    std::function<bool(const QString& pergunta)> pergunta;  // Sim / Não
    std::function<void(const QString& texto)> aviso;
    std::function<void()> alarme;
    // Long work: the progress window's count of the total, and the wait for work done on a
    // session of its own while the screen keeps repainting (`acompanha` runs meanwhile).
    std::function<void(int feitos, int total)> progresso;
    std::function<void(const std::function<void()>& trabalho, const std::function<void()>& acompanha)> segundoPlano;
};

// The selection panel's values.
struct SelecaoRodoviario {
    QDate inicio;
    QDate fim;
    int grupo = 0;
    int servico = 0;
    bool porRecebimento = false;  // the period filters the proof's receipt, not the order's issue
    std::optional<int> malote;
    int faturista = 0;
};

// A refusal or finding of a save or an analysis.
struct InconsistenciaRodoviario {
    int grupo = 0;
    QString prefixo;
    QString pedido;
    QString analise;
};

// The selection actions of the validation list's menu.
enum class SelecaoMenuRodoviario { Todos, Inverter, DocumentosOk };

// An order found by an NF, order or pouch number.
struct DocumentoRodoviario {
    int grupo = 0;
    QString prefixo;
    QString pedido;
    int idPedido = 0;
    QString fatura;  // the invoice once invoiced
    QString servico;
    QDateTime emissao;
    QDateTime entrega;
};

// Where a search looks.
enum class TipoPesquisaRodoviario { NotaFiscal = 0, Pedido = 1, Malote = 2 };

class TFaturamentoRodoviario : public QObject {
    Q_OBJECT
public:
    TFaturamentoRodoviario(korv::db::Connection* conexaoRodoviaria, korv::db::Connection* principal,
                           QString sessaoWeb, QObject* parent = nullptr);

    // The id of a list item "description - id": the trimmed text after the first "-"; 0 when it
    // cannot be read.
    static int IdDoItem(const QString& item);
    // A status id of a mark text: by its word, else the number after its "-"; 0 for a text the
    // clerk did not set (no "-").
    static int StatusDoTexto(const QString& texto);

    korv::db::Connection* AdoBDRod;
    korv::db::Dataset* StoredResumo;     // one row per pouch, service and road group
    korv::db::Dataset* StoredDetalhes;   // the orders of the selected summary rows
    korv::db::Dataset* QryMalote;        // a pouch: its summary per service or its orders
    korv::db::Dataset* QryAlteracoes;    // the change log of the listed orders
    TelaRodoviario Tela;

    // The lists of the selection panel.
    QStringList GruposDoUsuario(const QString& usuario);
    QStringList Servicos(int grupo);
    QStringList Faturistas();
    QStringList PeriodosAtivos();
    // The pouch's first and last delivery dates.
    std::pair<QDate, QDate> PeriodoDoMalote(int malote);

    void ConsultaResumo(const SelecaoRodoviario& selecao);
    // False when no summary row is selected.
    bool ConsultaDetalhe(const SelecaoRodoviario& selecao);
    // A pouch's summary (resumo) or its orders of one service (0: all); false when the pouch is
    // not found or not in transit.
    bool ConsultaMalote(int malote, bool resumo, int servico);

    // Typing in the summary: "S" or "N" on the current row; with a pouch number filled, one row
    // at a time.
    void MarcaResumo(QChar letra, bool umMalote);
    void SelecionaTodosResumo(bool umMalote);

    // The marking keys of the order lists: R, X, D set the proof status, S the selection; any
    // other key does nothing. Answers whether the row changed.
    bool Marca(korv::db::Dataset& linhas, QChar tecla);
    // Stamps the handling moment of an order listed in the change log; false when it is not there.
    bool RegistraAlteracao(int grupo, const QString& prefixo, const QString& nf, int pedido);
    // Marks every row whose NF, order code or pouch equals the text; an empty text shows every row
    // again. False (after the alarm) when nothing matched; the list stays filtered on the text.
    bool PesquisaMarcaDocumentos(korv::db::Dataset& linhas, const QString& texto, QChar tecla, TipoPesquisaRodoviario tipo);
    // Every row of the pouch list marked received (with the right) or lost.
    void AplicaStatusTodos(korv::db::Dataset& linhas, int status, bool temDireito);

    // Whether the current row of the validation list may be invoiced: delivered, its proof
    // received, and on a manifest unless its service counts events per order.
    bool PedidoSelecionavel();
    // "Selecionar Todos", "Inverter seleção", "Selecionar Documentos OK"; false when refused.
    bool MarcaSelecao(SelecaoMenuRodoviario modo);

    // The sequence sheet (SEQ, PREFIXO, PEDIDO) staged on this connection: the session table
    // ImportaPlanilhaExcel fills, emptied before each sheet.
    static const QString TabelaSequencias;
    void PreparaSequencias();
    // Marks received and selected every listed row of each staged order (prefix and order code)
    // and, when its SEQ is a whole number, gives the order that billing sequence, here and in the
    // database. `lidas` hears the rows read so far. The lines of the orders not in the list.
    QStringList ImportaSequencias(const std::function<void(int lidas)>& lidas);

    // The filter a column gets for a value picked from its list: "NÃO VAZIO" any value (> 0 for
    // numbers and marks, not empty for texts), a blank the nulls of a number, anything else the
    // value itself (quoted for texts). With `junta` it is added to the current filter.
    static QString TextoFiltro(const QString& campo, bool numerico, const QString& resposta, const QString& filtroAtual,
                               bool junta);

    // The orders a search text belongs to, wherever they are.
    std::vector<DocumentoRodoviario> InformacaoDocumento(TipoPesquisaRodoviario tipo, const QString& valor);
    // What keeps an order from being billed; after a finding the detail is read again and the
    // orders marked before are marked again.
    std::vector<InconsistenciaRodoviario> AnalisaServicoPedido(int grupo, const QString& prefixo, int pedido);
    // The web page that edits an order, with a fresh session id.
    static QString PaginaPedido(const QString& base, const QString& sessao, int grupo, const QString& prefixo, int pedido);

    // The text about an NF or order not in the pouch.
    QString InformacaoMalote(int malote, TipoPesquisaRodoviario tipo, const QString& valor);

    // Writes the pouch list's marks; with nothing marked runs the service analysis instead.
    std::vector<InconsistenciaRodoviario> GravaStatusMalote(int periodo, bool porRecebimento, int servico);
    // Writes the selected orders of the detail as received and, with `preFatura`, puts them on
    // the pre-invoice of the invoice and period.
    std::vector<InconsistenciaRodoviario> GeraPreFatura(bool preFatura, int grupoFatura, int numeroFatura, int periodo,
                                                        bool porRecebimento, int servico);

    // --- Payment validation -----------------------------------------------------------------
    korv::db::Dataset* QryFaturadas;  // the pre-invoice items as the payment validation sees them

    // The logged user's id in the road-operation database (0 when not registered there).
    int IdUsuarioRodoviario();
    // The function a catalogue row names ("vev_consulta.name"); empty when the text is not the
    // name of a function of that schema.
    QString FuncaoDoCatalogo(const QString& nome);
    // The period's dates when it has them, else the dates given.
    std::pair<QDate, QDate> PeriodoValidacao(int periodo, QDate inicio, QDate fim);
    // Lists the pre-invoice items of the report item and road group through the item's command;
    // false (the list left as it is) when the item has none.
    bool ConsultaValidacaoPagamento(int item, int grupo, QDate inicio, QDate fim, int periodo, int malote);
    // Finds an order (id_pedido, else Numero) in the list; false leaves the first row current.
    bool LocalizaPedido(int numero);
    // Takes an order off its pre-invoice: the refusal, empty when it was removed.
    QString ExcluiItemPreFatura(int grupo, const QString& prefixo, const QString& pedido);
    // Takes every order of a pre-invoice off it in one call, on a session of its own, the
    // server telling how many orders are done: one line per refused order.
    QStringList ExcluiTodosItensPreFatura(int preFatura);

    // The rejection reason of an order (0: not rejected) and the correcting function of a reason.
    int MotivoRejeicao(int grupo, const QString& prefixo, int pedido);
    QString ComandoMotivoValidacao(int motivo);
    // The parameter a correction column is passed as: blanks and points become "_".
    static QString NomeParametroCorrecao(const QString& coluna);
    // The correction rows of an order: the correcting function called with the order's key.
    void AbreCorrecao(korv::db::Dataset& linhas, const QString& comando, int grupo, const QString& prefixo, int pedido);
    // Applies every correction row (the first column and the value typed in the second) through
    // the function; one line per row that failed, the others applied. `andamento` hears each row
    // done.
    QStringList AplicaCorrecao(korv::db::Dataset& linhas, const QString& comando, int grupo, const QString& prefixo, int pedido,
                               const std::function<void(int feitas, int total)>& andamento = {});

    // --- Courtesy ----------------------------------------------------------------------------
    // The road groups of the user's customer group as "sigla - id"; a group's active prefixes.
    QStringList GruposCortesia(const QString& usuario);
    QStringList PrefixosAtivos(int grupo);
    struct RespostaCortesia {
        QDateTime data;  // the courtesy date
        QString aviso;   // a refusal or notice of the database; empty when none
    };
    // Makes the order a courtesy order with the reason; a blank reason or a database error
    // reaches the caller as korv::db::DbError.
    RespostaCortesia AplicaCortesia(int grupo, const QString& prefixo, int pedido, const QString& motivo,
                                    const QString& usuario);

    // The screen's web session id: the key of its server-side selection and work rows.
    const QString& Sessao() const { return m_sessao; }

    bool AlteracoesPendentes = false;

private:
    struct MarcaGravar {
        int grupo;
        QString prefixo;
        int pedido;
        int status;
        QString nf;
    };
    std::vector<InconsistenciaRodoviario> grava(const std::vector<MarcaGravar>& marcas, bool preFatura, int grupoFatura,
                                                int numeroFatura, int periodo, bool porRecebimento, int servico);
    std::vector<InconsistenciaRodoviario> analisaServicoExt();
    // The (group, service) pairs whose services count events per manifest.
    QSet<QPair<int, int>> servicosPorRomaneio();
    bool selecionavel(int linha, const QSet<QPair<int, int>>& porRomaneio) const;
    void abreDetalhe(korv::db::Dataset& alvo, const QString& sql, const QVariantList& valores,
                     korv::db::Dataset* antes = nullptr);

    korv::db::Connection* m_principal;
    QString m_sessao;
    quint64 m_sessaoComAlteracoes = 0;  // the session whose change log table exists
};
