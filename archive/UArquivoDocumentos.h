#pragma once

// The rules of the document archive, shared by the archive screen and the hidden callers (the
// pouch tab archives a whole pouch through it): boxes, bags, the check of a document typed into
// a bag, and the save that confirms its delivery before the document row is written.
//
// Saving a dispatch note, road transport document or invoice writes its delivery back, queues
// the notices and archives the row in one transaction: a refusal or an error anywhere leaves the
// note, the invoice, the mail queue and the archive as they were.

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace korv::db {
class Connection;
class Dataset;
}  // namespace korv::db

// The document kinds, in the order every kind choice lists them.
struct TTipoDocumentoArquivo {
    const char* legenda;   // "ND", "AWB", ...
    const char* letra;     // TIPO_DOCTO
    int tipoLacre;         // @SEQ_TPDOCTO of the seal search
    const char* prefixoImagem;  // the scanned image's name begins with it
};
extern const TTipoDocumentoArquivo kTiposDocumentoArquivo[5];
// The letter of a caption ("ND" -> "N"); empty for an unknown one.
QString LetraTipoDocumento(const QString& legenda);
// The caption of a letter ("N" -> "ND"); the letter itself when it names no kind.
QString LegendaTipoDocumento(const QString& letra);

// The base name of a document's scanned image: prefix, company (the airline of an AWB) and
// number, each trimmed and kept to letters, digits, "-" and "_" (a typed "\", "/" or "." never
// reaches the file name). Empty when the kind is unknown or the number is left empty.
QString NomeImagemDocumento(const QString& letra, const QString& empresa, const QString& numero);

// The document being typed on the documents tab.
struct TDocumentoArquivo {
    QString tipo = QStringLiteral("N");  // N, A, C, F, H
    QString empresa;                     // company group code, or the airline of an AWB
    QString numero;
    QString anexo = QStringLiteral("NÃO");
    bool viaFiscal = false;              // the fiscal copy of an AWB
    QString usuarioArquivo;
    QDateTime dataArquivo;

    // The delivery to confirm: typed, or proposed by the check from what the document holds.
    QDateTime dataEntrega;
    QString recebedor;
    QDateTime dataProposta;              // the date the check proposed (null when none)
    bool entregaLiberada = false;        // labels enabled, edits in the editable look
    bool entregaSomenteLeitura = false;  // an AWB: the date comes from the AWB's arrival only

    // The fiscal data of an air waybill, as typed or loaded.
    QString cnpjExpedidor;
    QString cnpjDestinatario;
    QString cnpjTerceiro;
    QString aliquota;
    QString valorIcms;
    QString valorAwb;
};

// Where the focus goes after a check of the typed document.
enum class FocoArquivo { Gravar, Empresa, Numero, Nenhum };

// What the search box shows of an archived document.
struct TLocalizacaoDocumento {
    QString lacre;
    QString status;
    std::optional<int> caixa;
    std::optional<int> saco;
};

// An archived document's row as the check-out dialog reads and writes it: a document is lent
// while it has a lending date and no return date, returned when it has both.
struct TSaidaDocumento {
    int caixa = 0;
    int saco = 0;
    QString tipo;
    QString empresa;
    QString numero;
    QDateTime dataSaida;
    QString responsavel;
    QDateTime dataEntrega;
};

class TArquivoDocumentos {
public:
    explicit TArquivoDocumentos(korv::db::Connection& conexao);

    // The quick dispatch-note search, opened when a typed ND does not exist: fills group and
    // number and answers true when the clerk picked one. Set by the archive screen.
    std::function<bool(QString& grupo, QString& numero)> PesquisaRapidaND;

    // Set by the pouch tab while it archives a pouch: messages are still shown, but a refused
    // document no longer stops the batch, and a document archived already is emptied.
    bool lote = false;
    // The pouch document being archived, while a pouch is: its save records the box and bag in
    // the pouch item, in the same transaction.
    struct ItemMalote {
        QString origem;
        int malote = 0;
        int item = 0;
    };
    std::optional<ItemMalote> itemMalote;
    // Presets carried from one document to the next.
    QString ultimoTipoEscolhido;
    QString ultimoTipoSalvo = QStringLiteral("N");
    int ultimoGrupoSalvo = 0;
    QString ultimaEmpresaDigitada;

    // True when the last save ran to its end.
    bool DocumentoValidado() const { return m_validado; }

    // Boxes and bags. The code shown for a new box or bag is the highest in use plus one; the
    // code it really gets is given by the save (two clerks at once get distinct codes).
    int ProximaCaixa();
    int GravaCaixa(const QString& operacao, int codigo, const QString& descricao, const QString& usuario);
    // The next bag code of the box, or nothing (with the message) when it holds its 10 bags.
    std::optional<int> ProximoSaco(int caixa);
    // Answers (box, bag) of the saved bag.
    std::pair<int, int> GravaSaco(const QString& operacao, int caixa, int saco, const QString& descricao);

    // A new document row for the bag: false (with the message) when the bag holds its 100
    // documents, unless in a batch. The row comes preset from the previous document.
    bool IniciaDocumento(int caixa, int saco, const QString& usuario, TDocumentoArquivo& doc);
    // The kind chosen: an AWB takes the last company typed and starts as operational copy.
    void EscolheTipo(const QString& tipo, TDocumentoArquivo& doc);

    // The check of a typed document (leaving its number): proposes the delivery the document
    // already has, says where it is archived already. Nothing runs until company and number are
    // both filled.
    FocoArquivo ValidaDocumento(TDocumentoArquivo& doc, int caixaAtual);
    // Loads an AWB from the 44-character access key of its electronic transport document; a key
    // of another length is ignored, an unknown one leaves the row as it was. True when loaded.
    bool CarregaChaveAcesso(const QString& chave, TDocumentoArquivo& doc, int caixaAtual);
    // Fills the fiscal fields from the AWB named by the row.
    void CarregaDadosAWB(TDocumentoArquivo& doc);

    // Saves the document into the box and bag; false (with the message) when refused. Errors of
    // the database reach the caller with nothing written.
    bool Grava(TDocumentoArquivo& doc, int caixa, int saco);
    void Exclui(const TDocumentoArquivo& doc, int caixa, int saco);

    // Lends the document to `responsavel` (the return date cleared) or records its return (the
    // return date set when empty); the first lending date is kept. False (with the message, the
    // row untouched) without a responsible name. The row is updated in `saida`.
    bool GravaSaida(TSaidaDocumento& saida, const QString& responsavel, bool devolvido);

    // The search box: seal, status and place of a document; the message when it is not archived.
    TLocalizacaoDocumento Localiza(const QString& legenda, const QString& empresa, const QString& numero);

    // "SIM"/"NÃO": whether the archived document's delivery may not be confirmed, and why.
    bool VerificaComprovanteEntrega(const QString& tipo, int grupo, int numero);

private:
    // Runs the document's record procedure with the operation ("I", "A", "E") for the box and bag.
    std::unique_ptr<korv::db::Dataset> CarregaStored_Documentos(const QString& operacao, const TDocumentoArquivo& doc,
                                                                int caixa, int saco);
    bool ValidaDadosFiscaisAWB(const TDocumentoArquivo& doc);
    bool RegistraNoMalote(const ItemMalote& item, int caixa, int saco);
    void ConfirmaEntrega(TDocumentoArquivo& doc, int grupo, int numero, int caixa, int saco);
    FocoArquivo ValidaNotaOuConhecimento(TDocumentoArquivo& doc);
    FocoArquivo ValidaAWB(TDocumentoArquivo& doc);
    void ValidaFatura(TDocumentoArquivo& doc);
    FocoArquivo AvisaArquivado(TDocumentoArquivo& doc, int caixaAtual, FocoArquivo foco);

    korv::db::Connection& m_conexao;
    bool m_validado = false;
};

// A whole number typed into a document's company or number; nothing when it is not one.
std::optional<int> InteiroDigitado(const QString& texto);
