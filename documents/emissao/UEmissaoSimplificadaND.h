#pragma once

// The simplified issue of dispatch notes (ND) for one pick-up order: the clerk types the pick-up,
// the parties, content, packaging, service and either NF and cubage rows or four summary
// figures, and each "Gerar" yields one ND, filled and priced on a hidden document of its own and
// saved afterwards by a queued action, one save at a time, so that the next ND can be typed at
// once. Widget-free: the screen TFCadNotaDespachoSimples views it.

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class LeiturasPartesND;
class TNotaDespacho;

namespace korv::db {
class Connection;
class Dataset;
}  // namespace korv::db

// What the screen holds when "Gerar" is pressed (figures as typed, decimal comma).
struct DadosEmissaoND {
    QString grupoColeta, numeroColeta;
    QString pagador;  // "C", "F" or "T"
    QString remetente, destinatario, terceiro;
    QString conteudo, embalagem;
    QString valorDeclarado, volumes, kgReal, kgCubado;
    QString observacao;
    bool preEmissao = false;
    QString servico;  // the item of the service list: description, " - " and the service id
};

// One press of "Gerar": what it captured and the hidden ND that carries it until its save ended.
struct TPedidoGeraND {
    DadosEmissaoND dados;
    int idServico = 0;
    std::unique_ptr<TNotaDespacho> nota;
    ~TPedidoGeraND();
};

// The input a refused check sends the clerk to.
enum class CampoEmissaoND { Nenhum, Coleta, Remetente, Destinatario, Terceiro, Volumes, KgReal, KgCubado, ValorDeclarado,
                            Servico };

struct RecusaEmissaoND {
    QString mensagem;
    CampoEmissaoND foco = CampoEmissaoND::Nenhum;
    bool recusada() const { return !mensagem.isEmpty(); }
};

// A pick-up order as the form takes it.
struct ColetaEmissaoND {
    QString remetente, pagador, conteudo, embalagem, destinatario, terceiro, status;
};

// The airports and localities of the route of sender and recipient (all empty when unknown).
struct TrechoEmissaoND {
    QString siglaOrigem, siglaDestino, localizacaoOrigem, localizacaoDestino;
    bool definido() const;
};

class TEmissaoSimplificadaND : public QObject {
    Q_OBJECT
public:
    explicit TEmissaoSimplificadaND(korv::db::Connection* conexao, QObject* parent = nullptr);
    ~TEmissaoSimplificadaND() override;

    // The NF and cubage rows typed on the form, shaped like the ND's own; never written
    // themselves: each ND takes a copy.
    korv::db::Dataset& NotasFiscais();
    korv::db::Dataset& Cubagens();
    bool TemNotasFiscais();
    bool TemCubagens();

    // The paying party's code by the payer letter.
    static QString CodigoPagador(const DadosEmissaoND& dados);
    // The integer after the first hyphen of the service item, trimmed; 0 when none or not a number.
    static int IdServicoEscolhido(const QString& servico);

    // The packaging and content texts offered on the form, in the table's order.
    QStringList Embalagens();
    QStringList Conteudos();
    // The pick-up order by its key (none when not found).
    std::optional<ColetaEmissaoND> Coleta(const QString& grupo, const QString& numero);

    // Both row sets empty again, ready for the next ND's rows.
    void LimpaDados();

    // The route of sender and recipient, worked out on the scratch ND.
    TrechoEmissaoND DefineTrecho(const DadosEmissaoND& dados);
    // The services offered for the payer on that route now (distinct, in the answer's order).
    QStringList ServicosDoTrecho(const DadosEmissaoND& dados, const TrechoEmissaoND& trecho);

    // The clerk left column `campo` of the NF row being typed: the last date typed (or today) for
    // an undated row, and the repeated-NF check for the sender as typed (a free NF known from the
    // warehouse fills its date, value and series and brings its cubage rows).
    void SaidaColunaNotaFiscal(const QString& campo, const QString& remetente);
    QString UltimaDataNF() const;
    // Opens the repeated-NF justification on the screen (empty: none is asked).
    std::function<void()> abreJustificativaNF;
    // The scratch ND that carries the form's rows (the justification dialog works on its NF row).
    TNotaDespacho& NotaDasLinhas() { return ObtemFormTrecho(); }

    // The checks of "Gerar", first failure wins.
    RecusaEmissaoND ValidaDados(const DadosEmissaoND& dados);
    // Fills and prices one ND on its own hidden document and queues its save. False when the
    // preparation stopped (the refusal has shown its message): nothing is queued and the hidden
    // ND is freed.
    bool Gera(const DadosEmissaoND& dados);

    // Saves queued or running; never below 0.
    int ProcessosEmAndamento() const { return m_processos; }
    bool FechamentoPendente() const { return m_fechamentoPendente; }
    // A close request: allowed only with no save pending; otherwise it is kept and the model
    // asks for the close (fechamentoLiberado) when the last save ends.
    bool PedeFechamento();

    // "OK - <group>-<number>" of each saved ND and "NOK - <message>" of each failed save, in the
    // order the saves ended.
    const QStringList& Resultados() const { return m_resultados; }
    // Prints the ND of one entry (entries not beginning "OK - " are skipped); false when nothing
    // was printed.
    bool ImprimeNDLista(const QString& entrada);
    // The print of one saved ND with its cubage and NF rows, installed by the screen.
    std::function<void(korv::db::Dataset& nd, korv::db::Dataset& cubagem, korv::db::Dataset& notas)> imprime;

signals:
    void resultadoAdicionado(const QString& entrada);
    void processosMudaram(int emAndamento);
    void fechamentoLiberado();

private:
    TNotaDespacho& ObtemFormTrecho();
    std::unique_ptr<TPedidoGeraND> preparaND(const DadosEmissaoND& dados);
    void preencheND(TPedidoGeraND& pedido);
    void agendaGravacao();
    void gravaProxima();
    void gravaND(TPedidoGeraND& pedido);
    void mensagemDuplicidadeAdiada();
    void adicionaResultado(const QString& entrada);
    void atualizaProcessos(int passo);

    korv::db::Connection* m_conexao;
    // The scratch ND that works out the route and carries the rows typed on the form (created on
    // first need, with the model).
    std::unique_ptr<TNotaDespacho> FormTrecho;
    // The parties' client facts, read once for all the NDs this screen fills.
    std::shared_ptr<LeiturasPartesND> m_leiturasPartes;
    // The duplicates' check the preparation put off (it only says a kept message) and the kept
    // message when it did: asked only if the preparation stops.
    std::function<QString()> m_duplicidadeAdiada;
    QString m_silenciadaAoAdiar;
    std::deque<std::unique_ptr<TPedidoGeraND>> m_fila;
    bool m_preparando = false;
    bool m_agendada = false;  // a save is posted and has not run yet
    bool m_gravando = false;
    int m_processos = 0;
    bool m_fechamentoPendente = false;
    QStringList m_resultados;
};
