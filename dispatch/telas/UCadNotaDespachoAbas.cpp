/*
 * Builds and fills the pages of the dispatch-note screen that lie beyond the first two. The
 * constructor creates the queries, then the grids bound to them, and hangs callbacks on the
 * document so that its checks can reach the screen. A page change runs the first-page checks and
 * then loads the page now showing, using the group and number of the note in Qry_NotaDespacho as
 * the key. Several queries count as loaded while they are active, so FechaHistoricoND has to run
 * before another note is shown, or the pages keep the former note's rows.
 */
#include "dispatch/telas/UCadNotaDespachoAbas.h"

#include <QApplication>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UNavegadorEmbutido.h"
#include "FuncaoGlobal/UWeb.h"
#include "dispatch/UAbasND.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "platform/db/DbError.h"
#include "platform/ui/FormRegistry.h"

namespace {

// The data source is a child of the grid and goes away with it, while the dataset belongs to the
// caller and must outlive the grid's use of it. Cells cannot be edited and a click selects the
// whole row, since these grids only show history.
korv::ui::DBGrid* gradeHistoricoND(QWidget* pai, const QString& nome, korv::db::Dataset* dataset,
                                   std::vector<korv::ui::GridColumn> colunas)
{
    auto* grade = new korv::ui::DBGrid(pai);
    grade->setObjectName(nome);
    grade->setDataSource(new korv::ui::DataSource(dataset, grade));
    grade->setColumns(std::move(colunas));
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    return grade;
}

// Titles carry accents and are decoded as UTF-8; field names must stay plain ASCII to survive the
// Latin-1 conversion.
korv::ui::GridColumn colunaND(const char* campo, const char* titulo)
{
    return {.fieldName = QLatin1String(campo), .title = QString::fromUtf8(titulo)};
}

// Reuses the page's vertical layout if it has one. A page with a layout of another kind must not
// be passed: Qt refuses a second layout on the same widget, and what is added to the new one would
// not be arranged.
QVBoxLayout* layoutDe(QWidget* pagina)
{
    if (auto* layout = qobject_cast<QVBoxLayout*>(pagina->layout()))
        return layout;
    return new QVBoxLayout(pagina);
}

}  // namespace

// The order matters: the grids made by the three monta methods take the dataset pointers, so the
// datasets come first, and the screen's tab pages must already exist. The datasets are children of
// this object. The callbacks stored in the document capture this object, so they are valid only
// while it lives.
TAbasNotaDespacho::TAbasNotaDespacho(TFCadNotaDespacho& tela) : QObject(&tela), m_tela(tela)
{
    setObjectName(QStringLiteral("AbasNotaDespacho"));
    korv::db::Connection* conexao = FDMDataBase->ADODatabase;
    // The order of the parameters in the text is part of the contract with abreComChave, which
    // fills them by position: group then number here and in QryFaturas, number then group in
    // QryLogCtrCta.
    Qry_Alteracao = new korv::db::Dataset(
        conexao, QStringLiteral("select * from dbo.getnotadespachoalteracoesext(:COD_GRUPOEMPRESA, :NUM_ND)"), this);
    Qry_Alteracao->setObjectName(QStringLiteral("Qry_Alteracao"));
    QryFaturas = new korv::db::Dataset(
        conexao,
        QStringLiteral("select f.*, (case f.acao when 'C' then 'Crédito' when 'E' then 'Exclusão' "
                       "when 'I' then 'Inclusão' when 'X' then 'Cancelamento' end)::varchar(12) as descricao "
                       "from dbo.getfaturaitemhistoricond(:cod_grupoempresa, :num_nd) f"),
        this);
    QryFaturas->setObjectName(QStringLiteral("QryFaturas"));
    QryLogCtrCta = new korv::db::Dataset(
        conexao, QStringLiteral("select * from dbo.getlogdoctofiscalnd(:numero_nd, :cod_grupoempresa)"), this);
    QryLogCtrCta->setObjectName(QStringLiteral("QryLogCtrCta"));
    STORED_LOG_REDESPACHO_ND = new korv::db::StoredProc(conexao, QStringLiteral("STORED_LOG_REDESPACHO_ND"), this);
    STORED_LOG_REDESPACHO_ND->setObjectName(QStringLiteral("STORED_LOG_REDESPACHO_ND"));
    STORED_NOTA_DESPACHO_PENDENCIAS =
        new korv::db::StoredProc(conexao, QStringLiteral("STORED_NOTA_DESPACHO_PENDENCIAS"), this);
    STORED_NOTA_DESPACHO_PENDENCIAS->setObjectName(QStringLiteral("STORED_NOTA_DESPACHO_PENDENCIAS"));
    QryLogRedespachoObrigatorio = new korv::db::Dataset(
        conexao, QStringLiteral("select * from dbo.getlogredespachoobrigatorio(:cod_grupoempresa, :numero_nd)"), this);
    QryLogRedespachoObrigatorio->setObjectName(QStringLiteral("QryLogRedespachoObrigatorio"));
    montaOcorrencia();
    montaAlteracoes();
    montaInformativo();

    TNotaDespacho& documento = m_tela.Documento();
    documento.TelaAbas.textoDataEmissao = [this] { return m_tela.Edt_Emissao->text(); };
    // Focus goes to the cancel button only on a visible screen, because other screens also drive
    // this one hidden. The events are processed at once so that the panel is painted before the
    // caller goes on.
    documento.TelaAbas.mostraInadimplente = [this] {
        m_tela.Panel_Fatura->raise();
        m_tela.Panel_Fatura->show();
        if (auto* cancelar = m_tela.Panel_Fatura->findChild<QWidget*>(QStringLiteral("Btn_Cancelar"));
            cancelar && m_tela.isVisible())
            cancelar->setFocus();
        QApplication::processEvents();
    };
    // Removes one level of the wait cursor before going back, so the user does not land on the
    // first page with a busy pointer.
    documento.TelaAbas.voltaPrimeiraAba = [this] {
        QApplication::restoreOverrideCursor();
        m_tela.PageControlND->setCurrentWidget(m_tela.TabLancamento);
    };
    documento.TelaAbas.trocaAba = [this] { PageControl_PrincipalChange(); };
    documento.TelaAbas.defineTarifaPagador = [this] { m_tela.DefineTarifaPagadorND(); };
}

void TAbasNotaDespacho::montaOcorrencia()
{
    PageControl5 = new QTabWidget(m_tela.TabOcorrencia);
    PageControl5->setObjectName(QStringLiteral("PageControl5"));
    tsOcorrencia = new QWidget;
    tsOcorrencia->setObjectName(QStringLiteral("tsOcorrencia"));
    auto* layout = new QVBoxLayout(tsOcorrencia);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(tsOcorrencia);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    layout->addWidget(Panel1);
    PageControl5->addTab(tsOcorrencia, QStringLiteral("Ocorrência"));
    tsPendencia = new QWidget;
    tsPendencia->setObjectName(QStringLiteral("tsPendencia"));
    DBGridPendencia = gradeHistoricoND(tsPendencia, QStringLiteral("DBGridPendencia"), STORED_NOTA_DESPACHO_PENDENCIAS,
                                       {colunaND("ID", "Id"), colunaND("PENDENCIA", "Pendência")});
    layoutDe(tsPendencia)->addWidget(DBGridPendencia);
    PageControl5->addTab(tsPendencia, QStringLiteral("Pendência"));
    // Connected after both pages are in place: adding the first tab to an empty QTabWidget changes
    // the current index and would run the handler in the middle of construction.
    connect(PageControl5, &QTabWidget::currentChanged, this, [this] { PageControl5Change(); });
    layoutDe(m_tela.TabOcorrencia)->addWidget(PageControl5);
}

void TAbasNotaDespacho::montaAlteracoes()
{
    QVBoxLayout* layout = layoutDe(m_tela.TabAlteracoes);
    layout->addWidget(new QLabel(QStringLiteral("Log de Alterações"), m_tela.TabAlteracoes));
    // MostraValoresHistorico addresses the columns of this grid by position: VALOR_DELETED is 3
    // and VALOR_UPDATE is 4, counting from 0. Inserting or moving a column before them requires
    // changing the indices there.
    dbGridLogAlteracoes = gradeHistoricoND(m_tela.TabAlteracoes, QStringLiteral("dbGridLogAlteracoes"), Qry_Alteracao,
                                           {colunaND("USUARIO", "Usuário"), colunaND("DATA_HORA", "Data Alteração"),
                                            colunaND("OBSERVACAO", "Comentários"),
                                            colunaND("VALOR_DELETED", "Valor Anterior"),
                                            colunaND("VALOR_UPDATE", "Valor Alterado"),
                                            colunaND("CAMPOS_ALTERADOS", "Alterações")});
    // Stretch 2 against 1 and 1 for the two grids below gives this log about half of the spare
    // height.
    layout->addWidget(dbGridLogAlteracoes, 2);
    layout->addWidget(new QLabel(QStringLiteral("Log de Faturas"), m_tela.TabAlteracoes));
    DBGridFaturas = gradeHistoricoND(m_tela.TabAlteracoes, QStringLiteral("DBGridFaturas"), QryFaturas,
                                     {colunaND("USUARIO", "Usuário"), colunaND("DT_HORA", "Data Alteração"),
                                      colunaND("NUMERO_FAT", "Fatura"), colunaND("DESCRICAO", "Ação")});
    layout->addWidget(DBGridFaturas, 1);
    layout->addWidget(new QLabel(QStringLiteral("Log de CTR / CTA"), m_tela.TabAlteracoes));
    DBGrid3 = gradeHistoricoND(m_tela.TabAlteracoes, QStringLiteral("DBGrid3"), QryLogCtrCta,
                               {colunaND("USUARIO", "Usuário"), colunaND("DATA_ACAO", "Data"),
                                colunaND("NUM_DOC", "Docto."), colunaND("SIGLA_DOCTO", "Sigla"),
                                colunaND("ACAO", "Ação"), colunaND("DESC_DOCTO", "Descrição")});
    layout->addWidget(DBGrid3, 1);
}

void TAbasNotaDespacho::montaInformativo()
{
    pgInformativo = new QTabWidget(m_tela.TabInformativo);
    pgInformativo->setObjectName(QStringLiteral("pgInformativo"));
    tsInformativo = new QWidget;
    tsInformativo->setObjectName(QStringLiteral("tsInformativo"));
    auto* layout = new QVBoxLayout(tsInformativo);
    layout->addWidget(new QLabel(QStringLiteral("Log de Redespacho"), tsInformativo));
    std::vector<korv::ui::GridColumn> colunas;
    // Three legs times five fields make fifteen columns. The field name is the base plus the leg's
    // suffix and the title gets the leg in brackets: SERVICO with _COLETA becomes field
    // SERVICO_COLETA, titled "Serviço (Coleta)". The names must match the columns the procedure
    // returns.
    for (const auto& [sufixo, trecho] : {std::pair{"_COLETA", "Coleta"}, std::pair{"_TRANSFERENCIA", "Transferência"},
                                         std::pair{"_ENTREGA", "Entrega"}}) {
        const QString perna = QStringLiteral(" (%1)").arg(QString::fromUtf8(trecho));
        for (const auto& [campo, titulo] : {std::pair{"SERVICO", "Serviço"}, std::pair{"EXIGE_CONFRETE", "Exige Confrete?"},
                                            std::pair{"LOG_SIGLA_AEREA", "Log Sigla Aérea"}, std::pair{"MODAL", "Modal"},
                                            std::pair{"TRANSPORTADORAS", "Transportadoras"}})
            colunas.push_back({.fieldName = QLatin1String(campo) + QLatin1String(sufixo),
                               .title = QString::fromUtf8(titulo) + perna});
    }
    DBGridRedespacho = gradeHistoricoND(tsInformativo, QStringLiteral("DBGridRedespacho"), STORED_LOG_REDESPACHO_ND,
                                        std::move(colunas));
    layout->addWidget(DBGridRedespacho);
    layout->addWidget(new QLabel(QStringLiteral("Redespacho Obrigatório"), tsInformativo));
    DBGridRedespachoObrigatorio = gradeHistoricoND(
        tsInformativo, QStringLiteral("DBGridRedespachoObrigatorio"), QryLogRedespachoObrigatorio,
        {colunaND("CIDADE_ORIGEM", "Cidade Origem"), colunaND("CIDADE_DESTINO", "Cidade Destino"),
         colunaND("CNPJ_PAGADOR", "CNPJ Pagador"), colunaND("REGRA", "Regra"), colunaND("REDESPACHO", "Redespacho")});
    layout->addWidget(DBGridRedespachoObrigatorio);
    pgInformativo->addTab(tsInformativo, QStringLiteral("Informativo"));
    tsOutrasEspecificacoes = new QWidget;
    tsOutrasEspecificacoes->setObjectName(QStringLiteral("tsOutrasEspecificacoes"));
    wbDocDiv = new QWidget(tsOutrasEspecificacoes);
    wbDocDiv->setObjectName(QStringLiteral("wbDocDiv"));
    wbDocDiv->setToolTip(QStringLiteral("Clique com o botão direito para ativar o conteúdo"));
    // The layout stays empty until mostraEspecificacao adds the browser to it; without it that
    // method would dereference a null layout.
    new QVBoxLayout(wbDocDiv);
    layoutDe(tsOutrasEspecificacoes)->addWidget(wbDocDiv);
    pgInformativo->addTab(tsOutrasEspecificacoes, QStringLiteral("Outras especificações"));
    connect(pgInformativo, &QTabWidget::currentChanged, this, [this] { pgInformativoChange(); });
    if (auto* campos = m_tela.TabInformativo->layout())
        campos->addWidget(pgInformativo);
}

// Entry point of a page change, also called by the document through trocaAba. With no note open it
// does nothing, so the pages keep what they show.
void TAbasNotaDespacho::PageControl_PrincipalChange()
{
    // Going back to the first page after a gap changes the page again: that change checks nothing.
    if (m_trocando || !m_tela.Documento().Aberta())
        return;
    m_trocando = true;
    // The destructor resets the flag on every way out, including an exception from the checks or
    // the loading; a flag left set would make all later page changes be ignored.
    struct Fim {
        bool& trocando;
        ~Fim() { trocando = false; }
    } fim{m_trocando};
    m_tela.HabilitaBotoesND();
    // Pending events run here and may bring another page change; m_trocando is already set, so
    // that one returns at once.
    QApplication::processEvents();
    MantemCalculoNaReleituraND(m_tela.Documento(), [this] {
        // The checks run before the loading, and carregaAbaAtual asks for the current page only
        // afterwards. If a check has sent the user back through voltaPrimeiraAba, the page first
        // clicked is therefore not loaded.
        ConfirmaPrimeiraPaginaND(m_tela.Documento());
        carregaAbaAtual();
    });
}

// Loads only the page in front, which spares the queries of pages nobody opens. The first page has
// no branch here because it needs no extra data. The caller has already made sure that a note is
// open.
void TAbasNotaDespacho::carregaAbaAtual()
{
    QWidget* atual = m_tela.PageControlND->currentWidget();
    TNotaDespacho& documento = m_tela.Documento();
    if (atual == m_tela.TabValores) {
        // The callback is optional, and calling an empty std::function would throw.
        if (documento.SaidasCidadesND)
            documento.SaidasCidadesND(documento);
    } else if (atual == m_tela.TabOcorrencia) {
        CarregaOcorrenciasND();
        PageControl5Change();
    } else if (atual == m_tela.TabAlteracoes) {
        CarregaAlteracoesND();
    } else if (atual == m_tela.TabInformativo) {
        // Returning to the first inner page fires pgInformativoChange only if the other one was
        // current. The explicit call below covers the case where the index does not change and no
        // signal comes.
        pgInformativo->setCurrentIndex(0);
        CarregaEspecificacaoClienteND();
        CarregaLogRedespachoND();
    }
}

// Embeds the follow-up form on first use. With no note the form is destroyed and Panel1 takes its
// place. With a form already there nothing is read again, so its history stays that of the note it
// was loaded for until FechaHistoricoND removes it.
void TAbasNotaDespacho::CarregaOcorrenciasND()
{
    const korv::db::Dataset& nd = *m_tela.Documento().Qry_NotaDespacho;
    if (!nd.isActive() || nd.isEmpty()) {
        if (Acompanhamento) {
            Acompanhamento->close();
            delete Acompanhamento;
        }
        Panel1->setVisible(true);
        return;
    }
    if (Acompanhamento)
        return;
    QWidget* painel = korv::ui::FormRegistry::create(QStringLiteral("TFcadAcompanhamento"));
    // Returning before Panel1 is hidden keeps the page from going empty when the form cannot be
    // created.
    if (!painel)
        return;
    Acompanhamento = painel;
    // The Qt::Widget flag turns the form from a window into a child of the page. Changing the
    // parent hides a widget, hence the show() further down.
    painel->setParent(tsOcorrencia, Qt::Widget);
    tsOcorrencia->layout()->addWidget(painel);
    Panel1->setVisible(false);
    painel->show();
    QApplication::processEvents();
    // The history is found by object name, so renaming it in the form would leave the panel
    // visible with its history not opened from here.
    auto* historico = painel->findChild<korv::db::Dataset*>(QStringLiteral("QryHistoric"));
    if (!historico)
        return;
    historico->close();
    historico->paramByName(QStringLiteral("NUMERO")).value = nd.fieldByName(QStringLiteral("NUMERO_ND")).value();
    historico->paramByName(QStringLiteral("GRPEMP")).value = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    historico->paramByName(QStringLiteral("TIPO")).value = QStringLiteral("E");
    historico->open();
}

// Reads the pending items only when their page is in front and the note is being browsed, not
// edited or inserted. The signal of the inner tabs and carregaAbaAtual both call it, so it must
// tolerate repeated calls.
void TAbasNotaDespacho::PageControl5Change()
{
    const korv::db::Dataset& nd = *m_tela.Documento().Qry_NotaDespacho;
    if (PageControl5->currentWidget() != tsPendencia || !nd.isActive() || nd.isEmpty() ||
        nd.state() != korv::db::DatasetState::Browse || nd.fieldByName(QStringLiteral("NUMERO_ND")).isNull())
        return;
    const QVariantList chave{nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                             nd.fieldByName(QStringLiteral("NUMERO_ND")).value()};
    // Coming back to the page with the same group and number costs no query. Both tests are
    // needed: the key may match while the dataset is closed.
    if (STORED_NOTA_DESPACHO_PENDENCIAS->isActive() && chave == m_chavePendencias)
        return;
    STORED_NOTA_DESPACHO_PENDENCIAS->close();
    korv::db::Params& params = STORED_NOTA_DESPACHO_PENDENCIAS->parameters();
    params.byName(QStringLiteral("@COD_GRUPOEMPRESA")).value = chave[0];
    params.byName(QStringLiteral("@NUMERO_ND")).value = chave[1];
    STORED_NOTA_DESPACHO_PENDENCIAS->open();
    // Stored only after a successful open; if open() throws, the dataset is not taken as loaded
    // for this key and the next visit tries again.
    m_chavePendencias = chave;
}

// Opens a dataset once per note: an active one is left alone even if the key has changed, so it
// must be closed between notes. The flag follows the parameter order in the dataset's text: for
// group 1 and note 500, true passes 500, 1 and false passes 1, 500. The note must be open, as its
// fields are read unchecked.
void TAbasNotaDespacho::abreComChave(korv::db::Dataset& dataset, bool numeroPrimeiro)
{
    if (dataset.isActive())
        return;
    const korv::db::Dataset& nd = *m_tela.Documento().Qry_NotaDespacho;
    const korv::db::Variant grupo = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    const korv::db::Variant numero = nd.fieldByName(QStringLiteral("NUMERO_ND")).value();
    dataset.setParamValues(numeroPrimeiro ? QVariantList{numero, grupo} : QVariantList{grupo, numero});
    dataset.open();
}

void TAbasNotaDespacho::CarregaAlteracoesND()
{
    if (!m_tela.Documento().Aberta())
        return;
    abreComChave(*Qry_Alteracao, false);
    abreComChave(*QryFaturas, false);
    // True because this query names the number before the group; the wrong order would run and
    // look up another note.
    abreComChave(*QryLogCtrCta, true);
}

// Closes and reads again on every visit, unlike the logs opened through abreComChave, so this grid
// follows changes made while the same note stays open. It does not check for an open note; the
// caller does.
void TAbasNotaDespacho::CarregaLogRedespachoND()
{
    const korv::db::Dataset& nd = *m_tela.Documento().Qry_NotaDespacho;
    STORED_LOG_REDESPACHO_ND->close();
    korv::db::Params& params = STORED_LOG_REDESPACHO_ND->parameters();
    params.byName(QStringLiteral("@COD_GRUPOEMPRESA")).value = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    params.byName(QStringLiteral("@NUMERO_ND")).value = nd.fieldByName(QStringLiteral("NUMERO_ND")).value();
    STORED_LOG_REDESPACHO_ND->open();
}

void TAbasNotaDespacho::CarregaRedespachoObrigatorioND()
{
    // Closing first has two effects: abreComChave does not skip the read, and the grid is left
    // empty when there is no note or it has no number yet.
    QryLogRedespachoObrigatorio->close();
    const korv::db::Dataset& nd = *m_tela.Documento().Qry_NotaDespacho;
    if (!nd.isActive() || nd.isEmpty() || nd.fieldByName(QStringLiteral("NUMERO_ND")).isNull())
        return;
    abreComChave(*QryLogRedespachoObrigatorio, false);
}

void TAbasNotaDespacho::pgInformativoChange()
{
    if (pgInformativo->currentWidget() == tsOutrasEspecificacoes) {
        // All the tool bar is disabled while the client's page is in front, the exit button
        // included. HabilitaBotoesND works the states out again on the way back, so nothing has to
        // be remembered here.
        for (QWidget* botao : {m_tela.Incluir, m_tela.Alterar, m_tela.Cancelar, m_tela.Gravar, m_tela.Buscar,
                               m_tela.Pesquisar, m_tela.Imprimir, m_tela.Excluir, m_tela.Sair})
            botao->setEnabled(false);
    } else {
        m_tela.HabilitaBotoesND();
    }
    CarregaEspecificacaoClienteND();
}

// The start of the page's address for the note browsed, with the session and the note's keys;
// empty when the note's parties have no such page.
QString TAbasNotaDespacho::enderecoEspecificacao()
{
    const korv::db::Dataset& nd = *m_tela.Documento().Qry_NotaDespacho;
    const auto texto = [&nd](const char* campo) { return nd.fieldByName(QLatin1String(campo)).asString().trimmed(); };
    // The payer follows CIF_FOB: F takes the recipient's document, T the third party's, and any
    // other value, blank included, the sender's.
    const QString cif = texto("CIF_FOB");
    const QString pagador = cif == QLatin1String("F")   ? texto("DEST_COD_CNPJ_CPF")
                            : cif == QLatin1String("T") ? texto("TER_COD_CNPJ_CPF")
                                                        : texto("REM_COD_CNPJ_CPF");
    korv::db::Connection& conexao = m_tela.Documento().Conexao();
    const QString inicio =
        conexao.queryValue(QStringLiteral("select coalesce(dbo.getespecificacliente(:pagador, :rem, :dest), '')"),
                           {pagador, texto("REM_COD_CNPJ_CPF"), texto("DEST_COD_CNPJ_CPF")})
            .toString();
    if (inicio.isEmpty())
        return {};
    const QString grupo = texto("COD_GRUPOEMPRESA");
    const QString numero = texto("NUMERO_ND");
    const QString imagem =
        conexao.queryValue(QStringLiteral("select dbo.getdoctodiversosidgedbynd(:grp, :nd)"), {grupo.toInt(), numero.toInt()})
            .toString();
    // The first parameter is appended with no separator, so the address from the database must
    // already end in one. For group 1 and note 500 the tail reads P0=, the session, then
    // &P2=1&P1=500. The order is free, but the names are not: P1 is the number and P2 the group.
    return inicio + QStringLiteral("P0=") + SessaoWebUsuario() + QStringLiteral("&P2=") + grupo + QStringLiteral("&P1=") +
           numero + QStringLiteral("&P3=") + CodificaUrl(texto("SIGLA_GRUPOEMPRESA")) + QStringLiteral("&idGED=") + imagem;
}

void TAbasNotaDespacho::mostraEspecificacao(const QString& endereco, bool habilitada)
{
    // The address is kept even where no browser is available, so the field tells what would be
    // shown.
    EnderecoEspecificacao = endereco;
    wbDocDiv->setEnabled(habilitada);
    // The browser is started for the first page there is to show, not for a blank one.
    if (!m_navegador && endereco != QLatin1String("about:blank") && NavegadorEmbutidoDisponivel())
        if ((m_navegador = CriaNavegadorEmbutido(wbDocDiv, {})))
            wbDocDiv->layout()->addWidget(m_navegador->widget());
    // A blank address is navigated too once the browser exists, which clears the page of the
    // previous note.
    if (m_navegador)
        m_navegador->navega(QUrl(endereco));
}

void TAbasNotaDespacho::CarregaEspecificacaoClienteND()
{
    // A screen driven hidden runs neither the address queries nor the browser.
    if (!m_tela.isVisible())
        return;
    const korv::db::Dataset& nd = *m_tela.Documento().Qry_NotaDespacho;
    const QString vazia = QStringLiteral("about:blank");
    // The area is disabled when there is not exactly one note in browse state. For a note without
    // such a page it stays enabled but blank.
    if (!nd.isActive() || nd.state() != korv::db::DatasetState::Browse || nd.recordCount() != 1) {
        mostraEspecificacao(vazia, false);
        return;
    }
    // The page is an aid: a failure on the way leaves it blank and the note as it is.
    try {
        const QString endereco = enderecoEspecificacao();
        mostraEspecificacao(endereco.isEmpty() ? vazia : endereco, true);
    } catch (const std::exception&) {
        mostraEspecificacao(vazia, true);
    }
}

// Puts the pages back to their unloaded state when the note changes or closes. The loaders rely on
// it: the follow-up form, the three change logs and the pending items treat what is present as
// current.
void TAbasNotaDespacho::FechaHistoricoND()
{
    if (Acompanhamento) {
        Acompanhamento->close();
        delete Acompanhamento;
    }
    Panel1->setVisible(true);
    // The casts give the braced list a single element type, which the range-for needs to deduce
    // it.
    for (korv::db::Dataset* dataset : {Qry_Alteracao, QryFaturas, QryLogCtrCta, QryLogRedespachoObrigatorio,
                                       static_cast<korv::db::Dataset*>(STORED_LOG_REDESPACHO_ND),
                                       static_cast<korv::db::Dataset*>(STORED_NOTA_DESPACHO_PENDENCIAS)})
        dataset->close();
    m_chavePendencias.clear();
}

// Shows or hides the previous and new values of the change log, by their position in the columns
// set by montaAlteracoes.
void TAbasNotaDespacho::MostraValoresHistorico(bool mostra)
{
    dbGridLogAlteracoes->setColumnVisible(3, mostra);
    dbGridLogAlteracoes->setColumnVisible(4, mostra);
}
