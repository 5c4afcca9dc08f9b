#pragma once

// The main pages of the dispatch-note screen beyond the first two: the page change with its
// first-page checks (UAbasND), the occurrence page with the embedded follow-up panel and the
// pending items, the change
// page (change log, invoice log, transport-document log) and the information page with the
// redispatch logs.

#include <QObject>
#include <QPointer>
#include <QTabWidget>

#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

class NavegadorEmbutido;
class TFCadNotaDespacho;

class TAbasNotaDespacho : public QObject {
    Q_OBJECT
public:
    explicit TAbasNotaDespacho(TFCadNotaDespacho& tela);

    // The page change (only while an ND is open): for an ND being entered or changed the
    // first-page checks, then what the page now shown needs.
    void PageControl_PrincipalChange();
    void CarregaOcorrenciasND();
    // The "Pendência" page shown for a stored note: its pending items, read once per note.
    void PageControl5Change();
    void CarregaAlteracoesND();
    void CarregaLogRedespachoND();
    // Why the open note's redispatch charge is compulsory or not, read with the note.
    void CarregaRedespachoObrigatorioND();
    // The information pages: "Outras especificações" holds the tool bar off while it is shown.
    void pgInformativoChange();
    // The page of the client's particular instructions for the note browsed (blank otherwise).
    void CarregaEspecificacaoClienteND();
    // The ND was closed: the follow-up panel goes and the history datasets close.
    void FechaHistoricoND();
    // Shows or hides the value columns of the change log.
    void MostraValoresHistorico(bool mostra);

    korv::db::Dataset* Qry_Alteracao;
    korv::db::Dataset* QryFaturas;
    korv::db::Dataset* QryLogCtrCta;
    korv::db::StoredProc* STORED_LOG_REDESPACHO_ND;
    korv::db::StoredProc* STORED_NOTA_DESPACHO_PENDENCIAS;
    korv::db::Dataset* QryLogRedespachoObrigatorio;
    korv::ui::DBGrid* dbGridLogAlteracoes;
    korv::ui::DBGrid* DBGridFaturas;
    korv::ui::DBGrid* DBGrid3;
    korv::ui::DBGrid* DBGridRedespacho;
    korv::ui::DBGrid* DBGridPendencia;
    korv::ui::DBGrid* DBGridRedespachoObrigatorio;
    QTabWidget* PageControl5;  // inner pages of "Ocorrência ( F8 )"
    QWidget* tsOcorrencia;
    QWidget* Panel1;
    QWidget* tsPendencia;
    QTabWidget* pgInformativo;  // inner pages of "Informativo ( F7 )"
    QWidget* tsInformativo;
    QWidget* tsOutrasEspecificacoes;
    QWidget* wbDocDiv;  // holds the embedded browser, when the browser module is there
    // The address the page was last given ("about:blank" when there is nothing to show).
    QString EnderecoEspecificacao;
    // The follow-up panel embedded in the occurrence page, while it is there.
    QPointer<QWidget> Acompanhamento;

private:
    void montaOcorrencia();
    void montaAlteracoes();
    void montaInformativo();
    void carregaAbaAtual();
    void abreComChave(korv::db::Dataset& dataset, bool numeroPrimeiro);
    QString enderecoEspecificacao();
    void mostraEspecificacao(const QString& endereco, bool habilitada);

    TFCadNotaDespacho& m_tela;
    bool m_trocando = false;
    // The note whose pending items are open.
    QVariantList m_chavePendencias;
    NavegadorEmbutido* m_navegador = nullptr;
};
