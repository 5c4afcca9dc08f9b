#pragma once

// The occurrence record without a window: an incident registered against a dispatch note, a
// pick-up order or an AWB, kept as a manifest of kind "O" with one item naming the document.
// The screen TFCadRegistroOcorrencia and the hidden print of the manifest screen drive it.
//
// The record's rows are read as JSON objects (`Cabecalho`, `Item`, column names in lower case);
// the clerk's inputs reach the database only through dbo.stored_grava_ocorrencia, which saves
// header, item, remarks, solution mark, indemnity, cargo history and, for an AWB or a pick-up,
// the records of its notes in one transaction. Whatever needs the user goes through the hooks of
// `TelaRegistroOcorrencia`; a hook left empty takes the answer written beside it, so a hidden
// record never waits on a dialog.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace korv::db {
class Connection;
class Dataset;
}  // namespace korv::db

// A datum an occurrence code requires, with what was typed for the record.
struct DadoRequerido {
    int id = 0;
    QString descricao;
    QString valor;
    bool emissao = false;  // required when the record is issued
    bool solucao = false;  // required when it is resolved
    // Whether it must be filled for a record being resolved (`resolvendo`) or not.
    bool seAplica(bool resolvendo) const { return (emissao && !solucao && !resolvendo) || (solucao && resolvendo); }
};

struct TelaRegistroOcorrencia {
    // A message box (title and icon as MensagemTitulo takes them); without a hook the text is only
    // kept in UltimaMensagem.
    std::function<void(const QString& texto, const QString& titulo, int icone)> mensagem;
    // A Yes/No question; without a hook the answer is Yes (a hidden save goes on).
    std::function<bool(const QString& pergunta, const QString& titulo)> pergunta;
    // The occurrence-type dialog for the kind of document given: the id of the type chosen, nullopt
    // when cancelled (also without a hook: the code list stays as it is).
    std::function<std::optional<int>(const QString& tipoDocumento)> escolheTipo;
    // A save whose solution is INDENIZADA opens the indemnity of the document (kind text, sigla,
    // number) once the save is committed; without a hook nothing opens (a hidden save leaves the
    // indemnity to the desk).
    std::function<void(const QString& tipo, const QString& sigla, const QString& numero)> abreIndenizacao;
    // The required-data dialog: the clerk types the data of the list (of a record being resolved or
    // not); without a hook nothing is typed and a save that needs them is refused.
    std::function<void(QList<DadoRequerido>& dados, bool resolvendo)> dadosRequeridos;
    // The picker of the payer's own occurrence codes when it has several for the code (columns
    // cb, codigo, descricao, modelo): the id and description chosen, nullopt when none was chosen
    // (also without a hook: the record then keeps no client code).
    std::function<std::optional<std::pair<int, QString>>(korv::db::Dataset& codigos, const QString& modelo)>
        escolheCodigoCliente;
    // The quick search of a dispatch note, when the note typed does not exist: the group code and
    // number found, nullopt when none (also without a hook: the note typed is refused).
    std::function<std::optional<std::pair<int, int>>()> pesquisaNotaDespacho;
};

struct CodigoOcorrencia {
    QString codigo;
    QString texto;
    QString providencia;  // followed by "." as the list shows it
};

// What the clerk typed, as a save takes it.
struct EntradaOcorrencia {
    QString codigo;           // the code chosen (empty: none)
    QString textoOcorrencia;  // its text
    QString solucao;          // "REALIZADA" ... or "NAO IMPLEMENTADO" / empty
    QString observacao;       // the remark typed ("&Adicionar observação:")
    QString reclamante;
    QString reclamanteFone;
    QString conteudo;         // "Conteúdo da Carga" text (empty: none)
};

class TRegistroOcorrencia {
public:
    explicit TRegistroOcorrencia(korv::db::Connection& conexao);
    ~TRegistroOcorrencia();

    TelaRegistroOcorrencia tela;

    // --- The kinds of document and the status ---------------------------------------------------
    static const QStringList& TiposDocumento();  // "Nota de Despacho" ... "Fatura"
    static QString LetraTipo(const QString& tipoTexto);  // "E", "C", "A" or empty
    static QString TextoTipo(const QString& letra);
    static const QStringList& Solucoes();  // the list of "Solução"
    static QString LetraSolucao(const QString& solucao);  // "E" ... or empty
    static QString PalavraStatus(int status);  // 1 "RESOLVIDA", 2 "PENDENTE", 3 "URGENTE", 4 "SUSPENSA"
    static QString LetraStatus(int status);  // 1 "E", 2 "X", 3 "U", 4 "S"
    static int StatusDaLetra(const QString& letra);  // 2 for an unknown letter
    // A tax id as printed: 14 digits 00.000.000/0000-00, 11 digits 000.000.000-00; else empty.
    static QString FormataCnpjCpf(const QString& numero);

    // --- The record's life ------------------------------------------------------------------------
    // A new record without a document (pending, no code chosen).
    void Novo();
    // Opens record (group, number) with its remarks, cargo history and the NFs of an ND; false
    // (nothing open) when it does not exist.
    bool Abre(int grupo, int numero);
    bool Aberto() const { return !Cabecalho.isEmpty(); }
    void Alterar();
    void Cancelar();
    // Nothing open and no action under way: what was being typed or altered is dropped.
    void Fecha();

    enum class Carga { Carregado, Existente, Recusado, NotasFiscais };
    // "Executar": checks the sigla and the number, opens the document's existing record
    // (Existente, after the warning "Ocorrência já cadastrada.") or loads the document into the
    // new item and its summary (Carregado), then asks for the type and fills the code list. The
    // kind "Nota Fiscal" lists the notes carrying the NF typed in dsND (NotasFiscais): the clerk
    // then picks one, which is loaded as a dispatch note that keeps the NF as typed. A dispatch
    // note that does not exist is named again through the quick search ("Nota de Despacho Não
    // Localizada"); SiglaDigitada and NumeroDigitado then hold the note found.
    Carga Executar(const QString& tipoTexto, const QString& sigla, const QString& numero);
    QString SiglaDigitada;
    QString NumeroDigitado;
    // Fills dsND with the NFs numbered `notaFiscal` of the company group `sigla`, or (without a
    // number) with the NFs of note (grupo, nd); false, after "Nota Fiscal não localizada.", when
    // a number finds nothing.
    bool PesquisaNotaFiscal(const QString& notaFiscal, const QString& sigla, int nd = 0, int grupo = 0);
    // Whether dsND lists NFs (the clerk picks the note of one) rather than notes.
    bool ListandoNotasFiscais() const { return m_listaNotasFiscais; }
    // The NF typed for the kind "Nota Fiscal", kept until a note is loaded for it.
    QString NotaFiscalDigitada;

    // The payer of the document (tax id and name), both empty when unknown.
    void PagadorDocumento(QString& cnpj, QString& nome);
    // The payer's own code for occurrence `codigo`: one is taken, several go through the picker;
    // the remark gets " <layout>: <description>". None: the record keeps what it had.
    void CodigoOcorrenciaCliente(const QString& codigo, QString& observacao);
    // The client code the next save keeps (0: none).
    int IdOcorrenciaCliente = 0;

    // Marks remark `seq` of the open record as checked (or not); the refusal, empty when done.
    QString ValidaObservacao(int seq, bool validada);

    // The code list: every active code, or the codes of type `tipo` allowed for the document.
    void CarregaCodigos(std::optional<int> tipo = std::nullopt);
    // The default solution of a code: "NAO IMPLEMENTADO" and PENDENTE when it needs a providence,
    // else "REPROGRAMADA" and RESOLVIDA; empty for an unknown code.
    QString SolucaoPadraoCodigo(const QString& codigo);
    // The remark with the code's predefined text added as a dated line, unless a line holds it.
    QString ObservacaoComTextoObrigatorio(const QString& codigo, const QString& observacao);
    // Why "Solução" may not take this text for the document kind (empty when it may); a
    // choice that needs only a notice leaves it in `aviso`.
    QString RecusaSolucao(const QString& solucao, const QString& tipoTexto, QString* aviso = nullptr);
    // The status button: PENDENTE -> URGENTE -> SUSPENSA -> RESOLVIDA -> PENDENTE.
    void ProximoStatus() { StatusOcorrencia = StatusOcorrencia % 4 + 1; }

    // The data code `codigo` requires, with what the record keeps; when `pergunta` and some
    // must be typed for a restricted code, the dialog opens.
    void CarregaDadosRequeridos(const QString& codigo, bool pergunta, bool resolvendo);
    // Whether the record may be saved: every datum that applies is filled. When it may and there
    // are data, the remark gets the line "Dados Informados:" (once) and a line per datum not in it.
    bool VerificaDadosRequeridos(const QString& codigo, bool resolvendo, QString& observacao);
    QList<DadoRequerido> DadosRequeridos;

    // "&Gravar": true when saved (the record is then open again as saved).
    bool Grava(const EntradaOcorrencia& entrada);

    // --- Printing ---------------------------------------------------------------------------------
    // The formulas of the record's print as "name=value" texts (the screen's group text and the
    // texts of the occurrence, providence and solution lists).
    QStringList FormulasImpressao(const QString& grupoTexto, const QString& ocorrencia, const QString& providencia,
                                  const QString& solucao) const;
    // The report of the record's kind ("R_Ocorrencia" or, for an AWB, "R_OcorrenciaAWB").
    QString RelatorioImpressao() const;

    // --- State ------------------------------------------------------------------------------------
    QString Acao;  // "I" new, "A" altering, empty browsing
    int StatusOcorrencia = 2;
    QString SacAnterior;
    QString CodigoOcorrenciaAnterior;
    QString UltimaMensagem;
    QJsonObject Cabecalho;  // romaneio
    QJsonObject Item;       // romaneioitem (+ status_romaneio)
    QString Resumo;         // the document's summary when it was loaded
    QString TipoTexto = QStringLiteral("Nota de Despacho");
    QString SiglaDocumento;  // the company group's sigla (the carrier's for an AWB)
    QList<CodigoOcorrencia> Codigos;
    QStringList Conteudos;  // "Conteúdo da Carga"
    QString Solucao;         // the text of "Solução"

    korv::db::Dataset* QryHistoric;               // cargo history of the document
    korv::db::Dataset* qry_Historico_Ocorrencia;  // remarks of the record
    korv::db::Dataset* QryNF;                     // NFs of an ND
    korv::db::Dataset* dsND;                      // notes of an AWB or a pick-up

private:
    void localizaNotaDespacho();
    void mensagem(const QString& texto, const QString& titulo, int icone);
    bool pergunta(const QString& texto, const QString& titulo);
    void limpa();
    void abreListas();
    std::optional<int> grupoDaSigla(const QString& sigla);

    void recarregaPartes();
    // The notes of an AWB ("A") or a pick-up ("C") in the ND grid; other kinds leave it closed.
    void listaNotasDoDocumento(const QString& letra, const QString& numDoc, const QString& sigla, int grupoDoc);
    Carga executaNotaFiscal(const QString& sigla, int grupo, const QString& nf);

    korv::db::Connection& m_conexao;
    bool m_listaNotasFiscais = false;
    QString m_codigoDados;  // the code DadosRequeridos belong to
    std::unique_ptr<korv::db::Dataset> m_historico, m_observacoes, m_nf, m_nds;
};
