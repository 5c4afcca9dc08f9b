#pragma once

// The documents of the agents' pouches as the protocol clerk works them: a pouch, an internal
// protocol or a seal is looked up (a pouch not received yet may get its protocols at once), the
// list is filtered by document type and client, its documents are protocolled to a receiver
// (a dispatch note only once the attachments its client requires arrived), received or refused
// one by one, by protocol or all, marked lost, and held back from the agents' commission. A
// seal also carries the date from which it counts for the commission.
//
// The screen owns the dialogs; the model asks for them through the hooks below.

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

namespace korv::db {
class Connection;
class Dataset;
}  // namespace korv::db

enum class TipoPesquisaMalote { Malote, Protocolo, Lacre };

// What the receipt buttons act on: the current document, the current document's protocol, or
// the protocol of every document listed.
enum class AlcanceRecebimento { Documento, Protocolo, Malote };

// A dispatch note to label, with the manifest it travels on when there is one.
struct TNotaEtiquetaGED {
    int grupo = 0;
    int numero = 0;
    std::optional<int> grupoRol = {};
    std::optional<int> rol = {};
};

// The commission tab of a seal.
struct TComissaoLacre {
    bool visivel = false;
    QString data;         // "dd/MM/yyyy" or empty
    QString dataHora;     // when it was set
    QString responsavel;
};

// A receipt call: protocol, item and pouch (0 and 0 for a whole protocol) and the status.
struct TChamadaRecebimento {
    int protocolo = 0;
    int item = 0;
    int malote = 0;
    QString status;
    bool operator==(const TChamadaRecebimento&) const = default;
};

class TMaloteProtocolo {
public:
    explicit TMaloteProtocolo(korv::db::Connection& conexao);
    ~TMaloteProtocolo();

    // The receiver picker: the receiver's text, empty when none was chosen.
    std::function<QString(korv::db::Dataset& receptores)> EscolheReceptor;
    // The attachments dialog of one item, shown modally.
    std::function<void(const QString& origem, int malote, int item)> AbreAnexos;
    // The reason for a commission pendency: fills the session's reason row (false: none given).
    std::function<bool()> PedeMotivoPendencia;
    // Progress of a loop over the listed documents, in per cent.
    std::function<void(int)> Progresso;

    // The list of the last search (the grid's dataset).
    korv::db::Dataset& Itens() const { return *m_itens; }
    bool TemItens() const;

    // Looks up the documents; for a pouch without documents listed says why or offers to create
    // its protocols. Every search forgets the seal kept before.
    void Pesquisa(TipoPesquisaMalote tipo, const QString& numero, const QString& origem);
    // Runs the last search again, keeping the filter.
    void Reabre();
    int IdLacre() const { return m_idLacre; }
    const TComissaoLacre& Comissao() const { return m_comissao; }

    // "TODOS" and every document type listed.
    QStringList TiposListados() const;
    // Keeps the documents of the type ("TODOS": any) and of the client: of the tax number's root
    // (its first eight digits) when `radical`, of that number only otherwise.
    void Filtra(const QString& tipo, const QString& cnpj, bool radical);
    // Keeps the document with this number only.
    void FiltraDocumento(const QString& numero);
    // Sorts by the column; a second sort by the same column turns it descending.
    void Ordena(const QString& campo);

    // Button states for the current row.
    bool PodeProtocolar() const;    // listed, without a protocol naming its receiver
    bool PodeReceber() const;       // listed, with a protocol
    bool DocumentoPreenchido() const;  // the current row names its document

    // The receipt calls a button makes, in order.
    QVector<TChamadaRecebimento> ChamadasRecebimento(AlcanceRecebimento alcance, const QString& status) const;
    void RecebeProtocolo(AlcanceRecebimento alcance, const QString& status);
    // Marks the current document lost and lists the documents again.
    void Extravia();

    // Protocols the current document, or every document shown under the first one's protocol, to
    // a receiver the clerk picks.
    void Protocola(bool exibidos);
    // Protocols the current document into `protocolo` (0: a new one); 0 when it was not.
    int ProtocolaItem(int protocolo, const QString& receptor);
    // Whether the current document's attachments allow protocolling it.
    bool AnexosRecebidos();

    // Sets the seal's commission date ("" clears it); false with the message when refused.
    bool AplicaDataComissao(const QString& texto);
    // Holds the current document back from the commission with the reason the clerk gives.
    void PendenciaComissao();

    // The lines of the attachment critique request of the seal found.
    QStringList LinhasCriticaAnexos() const;
    // Asks the critique sheet of the seal found; "Informe o Lacre!" without one.
    void GeraCriticaAnexos();

    // The dispatch notes listed, to be labelled.
    QVector<TNotaEtiquetaGED> NotasParaEtiqueta() const;

private:
    void abre();
    int consultaLacre(const QString& numero);
    void examinaMalote(const QString& numero, const QString& origem);
    int itensDoAnexo(const QString& origem, int malote, int item, bool* todosRecebidos) const;

    korv::db::Connection& m_conexao;
    std::unique_ptr<korv::db::Dataset> m_itens;
    TipoPesquisaMalote m_tipo = TipoPesquisaMalote::Lacre;
    QString m_numero;
    QString m_origem;
    int m_idLacre = 0;
    TComissaoLacre m_comissao;
    QString m_ordem;
};

// The receiver list of the protocol picker.
std::unique_ptr<korv::db::Dataset> ReceptoresProtocolo(korv::db::Connection& conexao);
// Ticks an attachment of a pouch item as arrived, or not.
void MarcaAnexoRecebido(korv::db::Connection& conexao, const QString& origem, int malote, int item, int anexo,
                        bool recebido);
// The attachments of a pouch item as the attachments dialog lists them.
std::unique_ptr<korv::db::Dataset> AnexosDoItem(korv::db::Connection& conexao, const QString& origem, int malote,
                                                int item);
