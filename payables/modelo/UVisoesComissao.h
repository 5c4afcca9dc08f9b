#pragma once

// Every view of one agent's commission on the movement screen, without widgets: the entries by
// status, the other entries, the liability and the agent's loss, the totals per period, the
// payment documents with their entries, the paid entries, and the lookup of one ND across
// agents; how they are searched, filtered and sorted. All of it runs on the movement's own
// connection; the liability and loss it works out are kept for this screen alone (its key is
// given to the connection when the views are made and dropped when they go).

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"

struct TelaVisoesComissao {
    // A message (icon as in MensagemSistema); without a hook it is only kept in UltimaMensagem.
    std::function<void(const QString& texto, int icone)> mensagem;
    // The control that should take the focus after a refusal.
    std::function<void(const QString& controle)> foco;
};

// The sort of a grid by clicks on its column titles: a plain click sorts by that column,
// ascending first and then alternating; with Ctrl held a click adds the column to the list.
struct OrdenacaoGrid {
    QString lista;
    bool alterna = false;  // the screen's tag: clear at first
    bool multi = false;    // Ctrl held
    // The dataset's sort after a click on the column of `campo`.
    QString clica(const QString& campo);
};

// The displayed status of an entry: "PAGO", "BANIDO", "DUPLICADO", "LIBERADO" or "PENDENTE".
QString StatusExibidoComissao(const QString& status, bool liberado);

class TVisoesComissao : public QObject {
    Q_OBJECT
public:
    explicit TVisoesComissao(korv::db::Connection* comissao, QObject* parent = nullptr);
    ~TVisoesComissao() override;

    TelaVisoesComissao Tela;
    QString UltimaMensagem;
    QString Agente;

    korv::db::StoredProc *Pendente, *Liberado, *Banido, *Lancamentos, *TotalLancamentos, *Passivo, *PerdaAgente, *TotalGeral,
        *Pagos, *OutrosPagos, *LancamentosDocumentoK, *LancamentosDocumentoV;
    korv::db::Dataset *Documentos, *NdsDocumento, *Consulta;

    // The period of the current released row or payment document ("dd/MM/yyyy"), for the reports.
    QString PeriodoInicio, PeriodoFim;
    // The period the liability and the loss were last worked out for (empty at first).
    QString PassivoInicio, PassivoFim;

    // Closes every view and keeps the agent for the next openings.
    void DefineAgente(const QString& agente);
    void FechaTodas();
    // Reopens a view for the agent (AbreVisaoAgente).
    void AbreVisaoAgente(korv::db::Dataset* visao);
    // The liability and loss views; with `gerar` the period given is worked out again.
    void AbrePassivo(bool gerar, const QString& inicio = {}, const QString& fim = {});
    // The payment document moved: its period kept, its paid entries and other entries opened.
    void DocumentoMudou();
    // The released row moved: its period kept when there is one.
    void LiberadoMudou(korv::db::Dataset* visao);

    // --- Searches --------------------------------------------------------------------------------
    enum class PaginaExtrato { Nenhuma, Pendentes, Liberadas, Duplicidades };
    // The "Geral" search: pending first, then released, then duplicates.
    PaginaExtrato LocalizaNDExtrato(const QString& grupo, const QString& nd);
    // The search of one page's view by group, ND and reference ("A", "C", "E").
    bool LocalizaNd(korv::db::Dataset* visao, const QString& grupo, const QString& nd, const QString& referencia);
    // The paid search: the day typed filters the paid entries (a blank date removes the filter),
    // then group and ND are searched among them.
    bool PesquisaPagos(const QString& data, const QString& grupo, const QString& nd);
    // The paid other entries' filters: payment date, the description's beginning, the firm
    // ("Todas", "Korvelta", "Vexadrin"); an empty text is no filter.
    void FiltraOutrosPagos(const QString& data, const QString& descricao, const QString& empresa);
    // The situation filters of the pending view (from whichever grid they were chosen).
    void FiltraSituacaoSelecionada();
    void RemoveFiltroSituacao();
    void EscreveFiltroSituacao(const QString& trecho);
    // The payment-date search of the payment documents: the text as a date ("Data invalida!"
    // when it is none); a date no document was paid on leaves the current one.
    bool LocalizaDataPagamento(const QString& texto);
    // The lookup of one ND across agents; false (after the message) when none.
    bool ConsultaNd(const QString& grupo, const QString& nd, const QString& referencia);

    QString ChaveTela() const { return m_chaveTela; }
    // Gives the key back to a connection that replaced a lost one.
    void RestauraChave(korv::db::Connection& conexao) const;

private:
    korv::db::StoredProc* visao(const QString& nome);
    void mensagem(const QString& texto, int icone);
    void abreDocumentoLancamentos(korv::db::StoredProc* visao, const QString& empresa);

    QPointer<korv::db::Connection> m_comissao;
    QString m_chaveTela;
    std::vector<korv::db::Dataset*> m_todas;
};
