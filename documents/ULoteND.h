#pragma once

// The batch work over many dispatch notes: the document types and their actions, the ND list's
// lines and files, the batch's key rows (tempdb.planfrete) and the selections that turn the
// batch screen's filters into queries. Widget-free: the batch screen views it.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <stdexcept>

namespace korv::db {
class Connection;
}

enum class TipoDocLote { NotaDespacho, Rodoviario, Aereo, Fatura, NotaFiscal, Importacao, DTR };

QStringList TiposDocLote();
// The actions of a document type, in list order (the first one is selected).
QStringList AcoesLote(TipoDocLote tipo);

// A batch refusal: the message the clerk sees; nothing of the selection ran.
class RecusaLote : public std::runtime_error {
public:
    RecusaLote(const QString& mensagem, bool informacao = false)
        : std::runtime_error(mensagem.toStdString()), texto(mensagem), icone_informacao(informacao) {}
    QString texto;
    bool icone_informacao;
};

// One line of the ND list: "group - number" or "group - number - fiscal number".
struct LinhaListaND {
    int grupo = 0;
    int numero = 0;
    int docFiscal = 0;
    bool operator==(const LinhaListaND&) const = default;
};
std::optional<LinhaListaND> InterpretaLinhaListaND(const QString& linha);
QString TextoLinhaListaND(int grupo, int numero);
// Every line of the list, in order; "Arquivo com dados inválidos!" on the first bad one.
QList<LinhaListaND> InterpretaListaND(const QStringList& linhas);

// The non-blank lines of a list file, as they stand, appended to `linhas`. False when the file
// could not be read to its end (what was read stays).
bool LeArquivoListaND(const QString& caminho, QStringList& linhas);

// The batch key rows of one run, under a fresh random name.
class LoteChavesND {
public:
    explicit LoteChavesND(korv::db::Connection& conexao);
    const QString& nome() const { return m_nome; }
    korv::db::Connection& conexao() const { return m_conexao; }
    // Stores the list's lines in list order. Throws RecusaLote.
    void grava(const QStringList& linhas);

private:
    korv::db::Connection& m_conexao;
    QString m_nome;
};

enum class FiltroNumeros { ND, FAT, CC };

struct FiltrosLote {
    QString acao;
    QString cnpj;
    bool todosCnpj = false;
    QDate de, ate;  // both valid, or no period
    QString grupo, nd1, nd2;
    FiltroNumeros filtro = FiltroNumeros::ND;
    bool homologadas = false;
    bool ordenaPelaLista = false;
    QStringList lista;
};

// The record query (every column of the ND), the key query (group, ND, fiscal number) and the
// values both take, in the order of their markers.
struct SelecaoLote {
    QString registros;
    QString chaves;
    QVariantList valores;
};

// The NDs of the dispatch-note document type; the list's lines go in the queries' values, so that
// a selection is its one query. Throws RecusaLote.
SelecaoLote MontaSelecaoNDLote(const FiltrosLote& filtros);
// The NDs of the road and air document types, one row each with the columns the fiscal actions
// read. Throws RecusaLote.
SelecaoLote MontaSelecaoFiscalLote(LoteChavesND& lote, const FiltrosLote& filtros);

// The customer invoices (dbo.fatura) and the service invoices (dbo.nota_fiscal) of the filters or
// of the list (group and number of each line), in number order. Without any condition the run
// stops with "É necessário preencher um filtro" (it would otherwise print every invoice there
// is). Throws RecusaLote.
SelecaoLote MontaSelecaoFaturaLote(const FiltrosLote& filtros);
SelecaoLote MontaSelecaoNotaFiscalLote(const FiltrosLote& filtros);

// The NDs of an invoice cost-centre batch as list lines; empty when the batch has none.
QStringList CarregaLoteFaturasCC(korv::db::Connection& conexao, int idCC, const QString& siglaGrupo);

// The road and air actions: an air conversion of an ND that has no document yet and whose modal
// (the ND's tariff type) is road is the only combination refused.
bool ModalidadeConfereDocFiscal(int tipo, const QString& tpFiscal, const QString& modal);
// A CT-e cancellation reason holds 15 to 255 characters without its surrounding blanks.
bool MotivoCancelamentoCTeValido(const QString& motivo);
// The authority texts of a CT-e batch still being processed: its protocol is worth a query.
bool ProtocoloCTePendente(const QString& autorizacao);
// The address of the CT-e page that refreshes an ND's protocol, under the web base `base`.
QString EnderecoProtocoloCTe(const QString& base, const QString& sessao, int grupo, int nd);

// The spreadsheets of the dispatch-note type, in the order of its actions.
enum class PlanilhaLote { Frete = 1, Arquivo, Comissao, Entregas, DoctoFiscal };
std::optional<PlanilhaLote> PlanilhaDaAcao(const QString& acao);
// The report request of a spreadsheet over batch `lote`: its header, its catalogued report (the
// freight sheet per NF with `porNF`) and the batch name; the web session is added on sending.
QStringList LinhasPlanilhaLote(PlanilhaLote planilha, bool porNF, const QString& lote, const QDateTime& agora);
// The batch's key rows from the selection's key query, in its order. Answers how many.
int PreparaTabelaPlanilha(LoteChavesND& lote, const SelecaoLote& selecao);
