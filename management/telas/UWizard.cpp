/*
 * Drives a five-page wizard that ends in a report request. Step 2 chooses a management report or
 * the B.I. sources, step 3 the columns and step 4 the filters, after which the request goes to the
 * web service. The yearly report jumps from step 2 to step 5 and builds its spreadsheet in a
 * worker. The member wizard holds the catalogue entry and the chosen columns, and lstSel is
 * redrawn from it. While code fills the lists, preenchendo is true so that the change handlers
 * stay idle. Going back returns to step 2 and clears the columns.
 */
#include "management/telas/UWizard.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <map>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "management/telas/UWizardPlanEmissaoND.h"
#include "platform/db/Dataset.h"

namespace {

QPushButton* botao(QWidget* dono, const QString& texto, const char* nome)
{
    auto* b = new QPushButton(texto, dono);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

// Double-clicking a party field clears it: the lookups are its only other way in.
class LimpaNoDuploClique : public QObject {
public:
    using QObject::QObject;
    // The base filter returns false, so the field still receives the double click after being
    // cleared. Clearing from code works although the fields are read-only, which only blocks the
    // user's editing.
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (evento->type() == QEvent::MouseButtonDblClick)
            if (auto* edit = qobject_cast<QLineEdit*>(alvo))
                edit->clear();
        return QObject::eventFilter(alvo, evento);
    }
};

// The stretch comes first, so the buttons sit at the right in the order given. Adding them to this
// layout makes barra their parent.
QWidget* rodape(QWidget* pagina, std::initializer_list<QPushButton*> botoes)
{
    auto* barra = new QWidget(pagina);
    auto* linha = new QHBoxLayout(barra);
    linha->addStretch();
    for (QPushButton* b : botoes)
        linha->addWidget(b);
    return barra;
}

}  // namespace

TFWizard::TFWizard(QWidget* parent) : korv::ui::Form(parent)
{
    // FormCreate fills and hides widgets that montaTela creates, so this order is fixed.
    montaTela();
    FormCreate();
}

// Builds the pages in step order, because the rest of the class moves between them by number:
// index 1 is step 2, index 2 is step 3, index 3 is step 4 and index 4 is step 5. A page inserted
// in between would shift the numbers after it.
void TFWizard::montaTela()
{
    setObjectName(QStringLiteral("FWizard"));
    setWindowTitle(QStringLiteral("B.I Versão 1.0"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* raiz = new QVBoxLayout(this);
    PageControl1 = new QStackedWidget(this);
    raiz->addWidget(PageControl1);

    // Each page gets a Cancel button of its own, since a widget can sit in only one parent; they
    // all share one object name.
    const auto cancelar = [this](QWidget* pagina) {
        auto* b = botao(pagina, QStringLiteral("Cancelar"), "btn_Cancelar");
        AoClicar(b, this, [this] { close(); });
        return b;
    };

    // Step 1
    auto* passo1 = new QWidget(PageControl1);
    auto* l1 = new QVBoxLayout(passo1);
    l1->addWidget(new QLabel(QStringLiteral("1º  Passo"), passo1));
    l1->addWidget(new QLabel(QStringLiteral("Relatório Gerencial"), passo1));
    l1->addWidget(new QLabel(QStringLiteral("Ferramenta de B.I"), passo1));
    l1->addStretch();
    btn_Avancar1 = botao(passo1, QStringLiteral("Avançar"), "btn_Avancar1");
    l1->addWidget(rodape(passo1, {cancelar(passo1), btn_Avancar1}));
    PageControl1->addWidget(passo1);

    // Step 2
    auto* passo2 = new QWidget(PageControl1);
    auto* l2 = new QVBoxLayout(passo2);
    l2->addWidget(new QLabel(QStringLiteral("2º Passo"), passo2));
    auto* abas = new QTabWidget(passo2);
    auto* tsRelGerencial = new QWidget(abas);
    auto* lr = new QVBoxLayout(tsRelGerencial);
    // The row order matters: the boxes at positions 1, 4 and 5 are picked out of caixasRelatorio
    // below. The tag is the report code that escolheRelatorio reads back and carregaCatalogo looks
    // up.
    const struct { const char* nome; const char* texto; int tag; } relatorios[] = {
        {"cbx_Anual", "Relatório de Emissões de ND", WizardRelatorio::Anual},
        {"cbx_RPO", "Relatório de RPO - Operacional", WizardRelatorio::RPO},
        {"cbx_RPO_Resumo", "Relatório de RPO ( Resumo )", WizardRelatorio::RPOResumo},
        {"cbx_Desconto", "Relatório de Desconto AWB", WizardRelatorio::Desconto},
        {"cbx_RP", "Relatório de Produção", WizardRelatorio::Producao},
        {"CbxRPOOpCo", "Relatório de RPO - Operacional e Comercial", WizardRelatorio::RPOOpCo},
    };
    for (const auto& r : relatorios) {
        auto* caixa = new QCheckBox(QString::fromUtf8(r.texto), tsRelGerencial);
        caixa->setObjectName(QString::fromLatin1(r.nome));
        caixa->setProperty("Tag", r.tag);
        lr->addWidget(caixa);
        caixasRelatorio << caixa;
        AoClicar(caixa, this, [this, caixa] { escolheRelatorio(caixa); });
    }
    cbx_RPO = caixasRelatorio.at(1);
    cbx_RP = caixasRelatorio.at(4);
    CbxRPOOpCo = caixasRelatorio.at(5);
    lr->addStretch();
    abas->addTab(tsRelGerencial, QStringLiteral("Relatórios Gerenciais"));
    pcRelatorios = abas;
    tsBI = new QWidget(abas);
    tsBI->setObjectName(QStringLiteral("tsBI"));
    auto* lb = new QVBoxLayout(tsBI);
    lb->addWidget(new QLabel(QStringLiteral("Escolha abaixo a origem dos dados para manipulação:"), tsBI));
    const auto fonte = [&](const char* nome, const char* texto) {
        auto* caixa = new QCheckBox(QString::fromUtf8(texto), tsBI);
        caixa->setObjectName(QString::fromLatin1(nome));
        lb->addWidget(caixa);
        return caixa;
    };
    // This source is fixed: ticked, locked, and left out of the boxes that LimpaSelecao unticks.
    cbx_nd = fonte("cbx_nd", "Dados de ND's");
    cbx_nd->setChecked(true);
    cbx_nd->setEnabled(false);
    cbx_awb = fonte("cbx_awb", "Dados do AWB");
    cbx_agente = fonte("cbx_agente", "Dados de Agentes");
    cbx_fatura = fonte("cbx_fatura", "Dados Faturamento");
    cbx_Romaneio = fonte("cbx_Romaneio", "Dados Romaneio");
    lb->addStretch();
    abas->addTab(tsBI, QStringLiteral("B.I."));
    l2->addWidget(abas);
    btn_Avancar2 = botao(passo2, QStringLiteral("Avançar"), "btn_Avancar2");
    l2->addWidget(rodape(passo2, {cancelar(passo2), btn_Avancar2}));
    PageControl1->addWidget(passo2);

    // Step 3
    auto* passo3 = new QWidget(PageControl1);
    auto* l3 = new QGridLayout(passo3);
    l3->addWidget(new QLabel(QStringLiteral("3º Passo"), passo3), 0, 0);
    clbOutros1 = new QListWidget(passo3);
    clbOutros1->setObjectName(QStringLiteral("clbOutros1"));
    ppMn = new QMenu(clbOutros1);
    ppMn->setObjectName(QStringLiteral("ppMn"));
    QAction* inverte = ppMn->addAction(QStringLiteral("Inverter Seleção"));
    connect(inverte, &QAction::triggered, this, [this] { InverteSelecao(clbOutros1); });
    clbOutros1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A list widget reports the menu position in the coordinates of its viewport, so the point is
    // mapped from the viewport and not from the list itself.
    connect(clbOutros1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& ponto) { ppMn->popup(clbOutros1->viewport()->mapToGlobal(ponto)); });
    lstSel = new QListWidget(passo3);
    lstSel->setObjectName(QStringLiteral("lstSel"));
    painelBI = new QWidget(passo3);
    auto* lbi = new QVBoxLayout(painelBI);
    lbi->setContentsMargins(0, 0, 0, 0);
    // The numbers are the cam_listbox values of the field table and become the keys of listasBI; 5
    // and 6 have no list. carregaCamposBI uses the same five numbers and reads with at(), which
    // throws on a missing key.
    const struct {
        int numero;
        const char* nome;
    } listas[] = {{1, "CheckListBox1"}, {2, "CheckListBox2"}, {3, "CheckListBox3"}, {4, "CheckListBox4"}, {7, "CheckListBox7"}};
    for (const auto& lista : listas) {
        auto* l = new QListWidget(painelBI);
        l->setObjectName(QString::fromLatin1(lista.nome));
        lbi->addWidget(l);
        listasBI[lista.numero] = l;
        connect(l, &QListWidget::itemChanged, this, [this, l](QListWidgetItem* item) { CheckListBox1ClickCheck(l, item); });
    }
    painelBI->hide();
    auto* campos = new QWidget(passo3);
    auto* lc = new QVBoxLayout(campos);
    lc->setContentsMargins(0, 0, 0, 0);
    // The report list and the B.I. panel share one place; leaving step 2 shows one and hides the
    // other.
    lc->addWidget(clbOutros1);
    lc->addWidget(painelBI);
    l3->addWidget(campos, 1, 0, 3, 1);
    l3->addWidget(new QLabel(QStringLiteral("Campos Selecionados"), passo3), 0, 2);
    l3->addWidget(lstSel, 1, 2, 3, 1);
    btnSobe = botao(passo3, QStringLiteral("▲"), "btnSobe");
    btnDesce = botao(passo3, QStringLiteral("▼"), "btnDesce");
    l3->addWidget(btnSobe, 1, 3);
    l3->addWidget(btnDesce, 2, 3);
    ckMarcarTodas = new QCheckBox(QStringLiteral("Marcar Todas"), passo3);
    ckMarcarTodas->setObjectName(QStringLiteral("ckMarcarTodas"));
    ckDesmarcarTodas = new QCheckBox(QStringLiteral("Desmarcar Todas"), passo3);
    ckDesmarcarTodas->setObjectName(QStringLiteral("ckDesmarcarTodas"));
    l3->addWidget(ckMarcarTodas, 4, 0);
    l3->addWidget(ckDesmarcarTodas, 5, 0);
    btn_Voltar3 = botao(passo3, QStringLiteral("Voltar"), "btn_Voltar3");
    btn_Avancar3 = botao(passo3, QStringLiteral("Avançar"), "btn_Avancar3");
    l3->addWidget(rodape(passo3, {btn_Voltar3, cancelar(passo3), btn_Avancar3}), 6, 0, 1, 4);
    PageControl1->addWidget(passo3);

    // Step 4
    auto* passo4 = new QWidget(PageControl1);
    auto* l4 = new QGridLayout(passo4);
    l4->addWidget(new QLabel(QStringLiteral("4º Passo"), passo4), 0, 0);
    l4->addWidget(new QLabel(QStringLiteral("Filtros"), passo4), 0, 1);
    edt_DataInicio = new QDateEdit(passo4);
    edt_DataInicio->setObjectName(QStringLiteral("edt_DataInicio"));
    edt_DataFinal = new QDateEdit(passo4);
    edt_DataFinal->setObjectName(QStringLiteral("edt_DataFinal"));
    for (QDateEdit* d : {edt_DataInicio, edt_DataFinal}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    l4->addWidget(new QLabel(QStringLiteral("Período"), passo4), 1, 0);
    l4->addWidget(edt_DataInicio, 1, 1);
    l4->addWidget(new QLabel(QStringLiteral("à"), passo4), 1, 2);
    l4->addWidget(edt_DataFinal, 1, 3);
    cbx_Origem = new QComboBox(passo4);
    cbx_Origem->setObjectName(QStringLiteral("cbx_Origem"));
    cbx_Destino = new QComboBox(passo4);
    cbx_Destino->setObjectName(QStringLiteral("cbx_Destino"));
    l4->addWidget(new QLabel(QStringLiteral("Origem"), passo4), 2, 0);
    l4->addWidget(cbx_Origem, 2, 1);
    l4->addWidget(new QLabel(QStringLiteral("Destino"), passo4), 2, 2);
    l4->addWidget(cbx_Destino, 2, 3);
    auto* limpa = new LimpaNoDuploClique(this);
    // Builds one party row and numbers its button from the grid row: row 3 gives SB_PESQ_1, row 5
    // gives SB_PESQ_3. The calls below must keep their order, because the click handlers are
    // attached by position in botoesPesquisa and CarregaCamposRelatorio finds the payer's button
    // by the name SB_PESQ_1.
    const auto parte = [&](const char* nome, const QString& rotulo, int linha) {
        auto* edit = new QLineEdit(passo4);
        edit->setObjectName(QString::fromLatin1(nome));
        edit->setReadOnly(true);
        edit->installEventFilter(limpa);
        auto* pesquisa = CriaBotaoPesquisa(passo4, QStringLiteral("SB_PESQ_%1").arg(linha - 2), rotulo);
        botoesPesquisa << pesquisa;
        FormataDica(edit);
        l4->addWidget(new QLabel(rotulo, passo4), linha, 0);
        l4->addWidget(edit, linha, 1, 1, 2);
        l4->addWidget(pesquisa, linha, 3);
        return edit;
    };
    edt_Terceiro = parte("edt_Terceiro", QStringLiteral("Pagador frete"), 3);
    edt_Destinatario = parte("edt_Destinatario", QStringLiteral("Destinatario"), 4);
    edt_Remetente = parte("edt_Remetente", QStringLiteral("Remetente"), 5);
    AoClicar(botoesPesquisa.at(0), this, [this] { SB_PESQ_1Click(); });
    AoClicar(botoesPesquisa.at(1), this, [this] { SB_PESQ_2Click(); });
    AoClicar(botoesPesquisa.at(2), this, [this] { SB_PESQ_3Click(); });
    ckPreemissao = new QCheckBox(QStringLiteral("Incluir Pré-emissões"), passo4);
    ckPreemissao->setObjectName(QStringLiteral("ckPreemissao"));
    ckComplemento = new QCheckBox(QStringLiteral("Incluir ND's de Complemento"), passo4);
    ckComplemento->setObjectName(QStringLiteral("ckComplemento"));
    l4->addWidget(ckPreemissao, 6, 0, 1, 2);
    l4->addWidget(ckComplemento, 6, 2, 1, 2);
    lblGrupoCliente = new QLabel(QStringLiteral("Grupo Cliente"), passo4);
    CbGrupoCliente = new QComboBox(passo4);
    CbGrupoCliente->setObjectName(QStringLiteral("CbGrupoCliente"));
    l4->addWidget(lblGrupoCliente, 7, 0);
    l4->addWidget(CbGrupoCliente, 7, 1, 1, 3);
    CbGrupoClienteRPO = new QComboBox(passo4);
    CbGrupoClienteRPO->setObjectName(QStringLiteral("CbGrupoClienteRPO"));
    // Shares its cell with CbGrupoCliente; mostraGrupoCliente shows at most one of the two.
    l4->addWidget(CbGrupoClienteRPO, 7, 1, 1, 3);
    lblMonitor = new QLabel(QStringLiteral("Monitor"), passo4);
    CBMonitorRPO = new QComboBox(passo4);
    CBMonitorRPO->setObjectName(QStringLiteral("CBMonitorRPO"));
    l4->addWidget(lblMonitor, 8, 2);
    l4->addWidget(CBMonitorRPO, 8, 3);
    lblAguarde = new QLabel(QStringLiteral("Aguarde..."), passo4);
    lblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    lblAguarde->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lblAguarde->hide();
    l4->addWidget(lblAguarde, 8, 0, 1, 2);
    btn_Voltar4 = botao(passo4, QStringLiteral("Voltar"), "btn_Voltar4");
    btn_Avancar4 = botao(passo4, QStringLiteral("Avançar"), "btn_Avancar4");
    l4->addWidget(rodape(passo4, {btn_Voltar4, cancelar(passo4), btn_Avancar4}), 9, 0, 1, 4);
    PageControl1->addWidget(passo4);

    // Step 5
    auto* passo5 = new QWidget(PageControl1);
    auto* l5 = new QGridLayout(passo5);
    l5->addWidget(new QLabel(QStringLiteral("5º Passo"), passo5), 0, 0);
    l5->addWidget(new QLabel(QStringLiteral("Parametros do Relatório"), passo5), 1, 0, 1, 2);
    cmbAno = new QComboBox(passo5);
    cmbAno->setObjectName(QStringLiteral("cmbAno"));
    l5->addWidget(new QLabel(QStringLiteral("Ano"), passo5), 2, 0);
    l5->addWidget(cmbAno, 2, 1);
    lblAguarde5 = new QLabel(QStringLiteral("Aguarde..."), passo5);
    lblAguarde5->setObjectName(QStringLiteral("lblAguarde5"));
    lblAguarde5->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lblAguarde5->hide();
    l5->addWidget(lblAguarde5, 3, 0, 1, 2);
    l5->setRowStretch(4, 1);
    btn_Voltar5 = botao(passo5, QStringLiteral("Voltar"), "btn_Voltar5");
    BitBtn5 = botao(passo5, QStringLiteral("Avançar"), "BitBtn5");
    l5->addWidget(rodape(passo5, {btn_Voltar5, cancelar(passo5), BitBtn5}), 5, 0, 1, 2);
    PageControl1->addWidget(passo5);

    TmBlinkLabel = new QTimer(this);
    TmBlinkLabel->setInterval(500);
    // Blinks the waiting label: at 500 ms it is shown for half a second and hidden for the next.
    // pedeRelatorio starts and stops the timer.
    connect(TmBlinkLabel, &QTimer::timeout, this, [this] { lblAguarde->setVisible(!lblAguarde->isVisible()); });

    AoClicar(btn_Avancar1, this, [this] { TabSheet2Enter(); });
    AoClicar(btn_Avancar2, this, [this] { btn_Avancar2Click(); });
    AoClicar(btn_Avancar3, this, [this] { btn_Avancar3Click(); });
    AoClicar(btn_Avancar4, this, [this] { btn_Avancar4Click(); });
    AoClicar(btn_Voltar3, this, [this] { Voltar(); });
    AoClicar(btn_Voltar4, this, [this] { Voltar(); });
    AoClicar(btn_Voltar5, this, [this] {
        lblAguarde5->hide();
        Voltar();
    });
    AoClicar(BitBtn5, this, [this] { BitBtn5Click(); });
    AoClicar(btnSobe, this, [this] { moveSelecionado(-1); });
    AoClicar(btnDesce, this, [this] { moveSelecionado(1); });
    // Only ticking acts; unticking the box leaves the columns as they are.
    AoClicar(ckMarcarTodas, this, [this] {
        if (ckMarcarTodas->isChecked())
            marcaTodas();
    });
    AoClicar(ckDesmarcarTodas, this, [this] {
        if (ckDesmarcarTodas->isChecked())
            desmarcaTodas();
    });
    connect(clbOutros1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { itemMarcado(item); });
    connect(lstSel, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The label is copied first because unticking the matching entry runs itemMarcado, which
        // clears lstSel and so deletes the very item this slot was given. After the loop item may
        // no longer be read.
        const QString rotulo = item->text();
        for (int i = 0; i < clbOutros1->count(); ++i)
            if (clbOutros1->item(i)->text() == rotulo)
                clbOutros1->item(i)->setCheckState(Qt::Unchecked);
        wizard.desmarca(rotulo);
        lstSel->clear();
        lstSel->addItems(wizard.rotulos());
    });
}

void TFWizard::FormCreate()
{
    // TODAS is the first entry and the one selected at the start; filtros passes the text on as it
    // stands.
    for (QComboBox* combo : {cbx_Origem, cbx_Destino}) {
        combo->addItem(QStringLiteral("TODAS"));
        for (QueryPtr siglas = ExecutaSql(QStringLiteral("select sigla from dbo.siglaaerea order by sigla"));
             !siglas->eof(); siglas->next())
            combo->addItem(siglas->field(0).asString());
        combo->setCurrentIndex(0);
    }
    edt_DataInicio->setDate(QDate::currentDate().addDays(-15));
    edt_DataFinal->setDate(QDate::currentDate());
    CbxRPOOpCo->setVisible(VerificaAcessoMenu(QStringLiteral("Análise de Resultado"),
                                              QStringLiteral("Relatório de RPO - Operação e Comercial"), {}, {}));
    // The blank first entry lets the user choose nothing and is added only when there are rows. A
    // combo without rows stays empty, and its currentText is empty as well.
    const auto preenche = [](QComboBox* combo, QueryPtr linhas) {
        if (!linhas->eof())
            combo->addItem(QString());
        for (; !linhas->eof(); linhas->next())
            combo->addItem(linhas->field(0).asString());
    };
    // A table name cannot be a bound parameter, so it is put in with arg, while group and user are
    // bound. Entries read as code, " - " and description, and btn_Avancar4Click passes the chosen
    // text through siglaGrupo to test it.
    for (const auto& [combo, tabela] : {std::pair{CbGrupoCliente, QStringLiteral("dbo.grupocliente_usuario_rp")},
                                        std::pair{CbGrupoClienteRPO, QStringLiteral("dbo.grupocliente_usuario_rpo")}})
        preenche(combo, ExecutaSql(QStringLiteral("select g.sigla || ' - ' || g.descricao from %1 u "
                                                  "join dbo.grupocliente g on g.sigla = u.sigla_grupocliente "
                                                  "where u.cod_grupoempresa = :grupo and u.usuario = :usuario order by 1")
                                       .arg(tabela),
                                   {GrupoEmpresaLogado, UsuarioLogadoCurto}));
    // The monitors: users of the operations group whose password is not inactivated.
    preenche(CBMonitorRPO, ExecutaSql(QStringLiteral("select usuario from dbo.modulousua where cod_grupoempresa = :grupo "
                                                     "and idgrupo = 2 and not senha_inativa order by usuario"),
                                      {GrupoEmpresaLogado}));
}

// codigoEscolhido may still hold a report ticked before the user turned to the B.I. tab, hence the
// m_modoBI test; call this after both are set. Production shows the label and CbGrupoCliente; RPO
// shows the label, CbGrupoClienteRPO and the monitor; other choices show none of them.
void TFWizard::mostraGrupoCliente()
{
    const bool producao = !m_modoBI && codigoEscolhido == WizardRelatorio::Producao;
    const bool rpo = !m_modoBI && codigoEscolhido == WizardRelatorio::RPO;
    lblGrupoCliente->setVisible(producao || rpo);
    CbGrupoCliente->setVisible(producao);
    CbGrupoClienteRPO->setVisible(rpo);
    lblMonitor->setVisible(rpo);
    CBMonitorRPO->setVisible(rpo);
}

// Tells whether the user may leave the client group blank. Both queries aggregate without
// grouping, so they return one row even for a user without records, and field(0) can be read
// without testing eof. In that case coalesce gives false or 0, which is no exemption. For RPO one
// level with acesso_livre is enough; otherwise the highest nivel_rp has to be exactly 4, so 3 does
// not exempt.
bool TFWizard::dispensaGrupoCliente() const
{
    if (wizard.relatorio.codigo == WizardRelatorio::RPO)
        return ExecutaSql(QStringLiteral("select coalesce(bool_or(n.acesso_livre), false) from dbo.usuario_relatorio_gerencial u "
                                         "join dbo.nivel_rpo n on n.id_nivel = u.nivel_rpo "
                                         "where u.cod_grupoempresa = :grupo and u.usuario = :usuario"),
                          {GrupoEmpresaLogado, UsuarioLogadoCurto})
            ->field(0)
            .asBoolean();
    return ExecutaSql(QStringLiteral("select coalesce(max(nivel_rp), 0) from dbo.usuario_relatorio_gerencial "
                                     "where cod_grupoempresa = :grupo and usuario = :usuario"),
                      {GrupoEmpresaLogado, UsuarioLogadoCurto})
               ->field(0)
               .asInteger() == 4;
}

// Makes the boxes exclusive: ticking one unticks and disables the others, unticking it enables
// them again. The code is stored even on unticking, so codigoEscolhido alone does not prove a
// choice and btn_Avancar2Click looks for a ticked box first.
void TFWizard::escolheRelatorio(QCheckBox* caixa)
{
    codigoEscolhido = caixa->property("Tag").toInt();
    for (QCheckBox* outra : caixasRelatorio) {
        if (outra == caixa)
            continue;
        if (caixa->isChecked())
            outra->setChecked(false);
        outra->setEnabled(!caixa->isChecked());
    }
}

// Resets the column choice and the waiting label but not the ticked report, so a user who goes
// back finds it still chosen. wizard and lstSel are cleared together to stay in step.
void TFWizard::LimpaSelecao()
{
    preenchendo = true;
    clbOutros1->clear();
    for (auto& [numero, lista] : listasBI)
        lista->clear();
    for (QCheckBox* parte : {cbx_awb, cbx_agente, cbx_fatura})
        parte->setChecked(false);
    lstSel->clear();
    wizard.limpa();
    preenchendo = false;
    lblAguarde->hide();
    TmBlinkLabel->stop();
}

void TFWizard::TabSheet2Enter()
{
    LimpaSelecao();
    PageControl1->setCurrentIndex(1);
}

// Back leads to step 2 from step 4 as well, not to step 3: TabSheet2Enter clears the column lists,
// and btn_Avancar2Click is what fills them again.
void TFWizard::Voltar()
{
    TabSheet2Enter();
}

void TFWizard::SB_PESQ_1Click()
{
    PesquisaCliente(edt_Terceiro);
}

void TFWizard::SB_PESQ_2Click()
{
    PesquisaCliente(edt_Destinatario);
}

void TFWizard::SB_PESQ_3Click()
{
    PesquisaCliente(edt_Remetente);
}

void TFWizard::FormataDica(QLineEdit* edit)
{
    edit->setToolTip(QStringLiteral("De um duplo clique no campo\nem azul para limpar o conteúdo."));
    edit->setToolTipDuration(5050);
    // The hint speaks of the blue field, so the navy text belongs to it; the clearing itself is
    // done by LimpaNoDuploClique.
    edit->setStyleSheet(QStringLiteral("QLineEdit { color: navy } QToolTip { background-color: rgb(231, 235, 130); "
                                       "color: rgb(40, 79, 1); font: bold 9pt \"Tahoma\"; }"));
}

// preenchendo stays false here, so each changed item passes through itemMarcado, which updates
// wizard and redraws lstSel. With A ticked and B and C not, the result is B and C ticked.
void TFWizard::InverteSelecao(QListWidget* lista)
{
    for (int i = 0; i < lista->count(); ++i) {
        QListWidgetItem* item = lista->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// Decides the path out of step 2. The B.I. tab uses catalogue code 0 and ignores the report boxes.
// The yearly report goes straight to step 5 without a catalogue entry. The others need a catalogue
// row, and the right where one is listed, before step 3 opens. With no box ticked the click does
// nothing.
void TFWizard::btn_Avancar2Click()
{
    m_modoBI = pcRelatorios->currentWidget() == tsBI;
    if (m_modoBI) {
        if (!carregaCatalogo(0)) {
            MensagemSistema(this, QStringLiteral("Este relatório não está disponível no catálogo."), MB_ICONINFORMATION);
            return;
        }
        carregaCamposBI();
        mostraGrupoCliente();
        PageControl1->setCurrentIndex(2);
        return;
    }
    const bool algum = std::any_of(caixasRelatorio.begin(), caixasRelatorio.end(),
                                   [](QCheckBox* c) { return c->isChecked(); });
    if (!algum)
        return;
    if (codigoEscolhido == WizardRelatorio::Anual) {
        abreADOQueryAno();
        PageControl1->setCurrentIndex(4);
        return;
    }
    // Pairs a report code with the name of its right. A report that is not listed is not asked for
    // one here, so a new report with a right needs an entry. The check comes before
    // carregaCatalogo, so a refusal leaves wizard.relatorio unchanged.
    static const std::map<int, QString> direitos = {
        {WizardRelatorio::Producao, QStringLiteral("RP")},
        {WizardRelatorio::RPO, QStringLiteral("RPO")},
        {WizardRelatorio::Desconto, QStringLiteral("Relatório de Desconto AWB")},
        {WizardRelatorio::RPOOpCo, QStringLiteral("Relatório de RPO - Operação e Comercial")}};
    if (const auto direito = direitos.find(codigoEscolhido);
        direito != direitos.end() && !VerificaAcessoMenu(QStringLiteral("Análise de Resultado"), direito->second, {}, {})) {
        MensagemSistema(this, QStringLiteral("Acesso Negado!"));
        return;
    }
    if (!carregaCatalogo(codigoEscolhido)) {
        MensagemSistema(this, QStringLiteral("Este relatório não está disponível no catálogo."), MB_ICONINFORMATION);
        return;
    }
    mostraGrupoCliente();
    CarregaCamposRelatorio();
    // Undoes the visibility set by carregaCamposBI, for a user who tried the B.I. tab earlier.
    clbOutros1->show();
    painelBI->hide();
    for (QCheckBox* c : {ckMarcarTodas, ckDesmarcarTodas})
        c->show();
    PageControl1->setCurrentIndex(2);
}

void TFWizard::carregaCamposBI()
{
    // The lists start empty (entering step 2 cleared them); the data-source boxes stay as chosen.
    preenchendo = true;
    for (auto& [numero, lista] : listasBI)
        lista->clear();
    lstSel->clear();
    wizard.limpa();
    preenchendo = false;
    const std::map<int, QCheckBox*> fontes = {{1, cbx_nd}, {2, cbx_awb}, {3, cbx_agente}, {4, cbx_fatura}, {7, cbx_Romaneio}};
    std::map<int, bool> marcadas;
    for (const auto& [lista, caixa] : fontes)
        marcadas[lista] = caixa->isChecked();
    // An item made with a list as its parent is already in that list, so setting its data and
    // check state emits itemChanged. The guard keeps those signals from reaching wizard.
    preenchendo = true;
    for (QueryPtr campos = ExecutaSql(QStringLiteral("select cam_listbox, cam_alias, cam_nome from dbo.cad_relcampos "
                                                     "where rel_codigo = 0 and cam_listbox in (1, 2, 3, 4, 7) "
                                                     "order by cam_listbox, cam_codigo"));
         !campos->eof(); campos->next()) {
        const int lista = campos->field(0).asInteger();
        if (!marcadas[lista])
            continue;
        auto* item = new QListWidgetItem(campos->field(1).asString(), listasBI.at(lista));
        // The user sees the alias; the bracketed cam_nome behind it is the column given to wizard.
        // An alias Peso over the cam_nome peso is listed as Peso and passed on as [peso].
        item->setData(Qt::UserRole, QLatin1Char('[') + campos->field(2).asString() + QLatin1Char(']'));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    preenchendo = false;
    for (const auto& [lista, caixa] : fontes)
        listasBI.at(lista)->setVisible(caixa->isChecked());
    clbOutros1->hide();
    painelBI->show();
    for (QCheckBox* c : {ckMarcarTodas, ckDesmarcarTodas})
        c->hide();
    // Lifts the limit to the payer that CarregaCamposRelatorio may have left on these buttons.
    for (QAbstractButton* b : botoesPesquisa)
        b->setEnabled(true);
}

void TFWizard::CheckListBox1ClickCheck(QListWidget* lista, QListWidgetItem* item)
{
    if (!preenchendo)
        AtualizaSelecionados(lista, lista->row(item));
}

// wizard keeps the selection and is told of the change first; lstSel is then rebuilt from its
// labels, so the list shows what wizard holds. Unticking removes by label alone.
void TFWizard::AtualizaSelecionados(QListWidget* lista, int indice)
{
    QListWidgetItem* item = lista->item(indice);
    if (!item)
        return;
    if (item->checkState() == Qt::Checked)
        wizard.marca(item->text(), item->data(Qt::UserRole).toString());
    else
        wizard.desmarca(item->text());
    lstSel->clear();
    lstSel->addItems(wizard.rotulos());
}

// Loads the catalogue entry into wizard.relatorio; the fields are read by position, in the order
// of the select. A row without id_relatorio counts as not available. On false the previous entry
// stays in place, so the caller must not go on.
bool TFWizard::carregaCatalogo(int codigo)
{
    QueryPtr linha = ExecutaSql(QStringLiteral("select rel_stored, rel_template, rel_cell_cb, rel_cell_cs, id_relatorio "
                                               "from dbo.cad_relatorio where rel_codigo = :codigo and id_relatorio is not null"),
                                {codigo});
    if (linha->eof())
        return false;
    wizard.relatorio = RelatorioWizard{codigo,
                                       linha->field(0).asString(),
                                       linha->field(1).asString(),
                                       linha->field(2).asString(),
                                       linha->field(3).asString(),
                                       linha->field(4).asInteger()};
    return true;
}

void TFWizard::CarregaCamposRelatorio()
{
    ckMarcarTodas->setChecked(false);
    ckDesmarcarTodas->setChecked(false);
    // wizard.relatorio.codigo, set by carregaCatalogo, is read just below, so wizard.limpa has to
    // leave the catalogue entry alone. This call also ends with preenchendo false, which is why
    // the guard is set after it.
    LimpaSelecao();
    preenchendo = true;
    for (QueryPtr colunas = ExecutaSql(QStringLiteral("select coluna from dbo.colunas_relatorio_gerencial(:codigo)"),
                                       {wizard.relatorio.codigo});
         !colunas->eof(); colunas->next()) {
        auto* item = new QListWidgetItem(QLatin1Char('[') + colunas->field(0).asString() + QLatin1Char(']'), clbOutros1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    preenchendo = false;
    // Management reports filter only by the payer.
    for (QAbstractButton* b : botoesPesquisa)
        b->setEnabled(b->objectName() == QLatin1String("SB_PESQ_1"));
}

// Changing a single column ends any "all" state, so both boxes are cleared. For management reports
// the bracketed text is label and column at once, hence the same text twice.
void TFWizard::itemMarcado(QListWidgetItem* item)
{
    if (preenchendo)
        return;
    ckMarcarTodas->setChecked(false);
    ckDesmarcarTodas->setChecked(false);
    if (item->checkState() == Qt::Checked)
        wizard.marca(item->text(), item->text());
    else
        wizard.desmarca(item->text());
    lstSel->clear();
    lstSel->addItems(wizard.rotulos());
}

// With the guard on, the ticks do not reach itemMarcado one by one, which would redraw lstSel for
// each item and clear the box just ticked. The names are collected in list order and handed over
// in a single call, as labels and as columns.
void TFWizard::marcaTodas()
{
    QStringList nomes;
    preenchendo = true;
    for (int i = 0; i < clbOutros1->count(); ++i) {
        clbOutros1->item(i)->setCheckState(Qt::Checked);
        nomes << clbOutros1->item(i)->text();
    }
    preenchendo = false;
    wizard.marcaTodas(nomes, nomes);
    lstSel->clear();
    lstSel->addItems(wizard.rotulos());
    ckDesmarcarTodas->setChecked(false);
}

void TFWizard::desmarcaTodas()
{
    preenchendo = true;
    for (int i = 0; i < clbOutros1->count(); ++i)
        clbOutros1->item(i)->setCheckState(Qt::Unchecked);
    preenchendo = false;
    wizard.limpa();
    lstSel->clear();
    clbOutros1->setCurrentRow(0);
    ckMarcarTodas->setChecked(false);
}

// Rebuilding lstSel loses the current row, so the row returned by sobe or desce is selected again
// and repeated clicks can keep moving the same column.
void TFWizard::moveSelecionado(int passo)
{
    const int atual = lstSel->currentRow();
    const int nova = passo < 0 ? wizard.sobe(atual) : wizard.desce(atual);
    lstSel->clear();
    lstSel->addItems(wizard.rotulos());
    lstSel->setCurrentRow(nova);
}

// At least one column is needed to reach the filters, for management reports and B.I. alike.
void TFWizard::btn_Avancar3Click()
{
    if (wizard.colunas().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Escolha ao menos um campo."), MB_ICONINFORMATION);
        return;
    }
    PageControl1->setCurrentIndex(3);
}

// An empty answer from the lookup keeps the client already there; a double click on the field is
// the way to empty it.
void TFWizard::PesquisaCliente(QLineEdit* edit)
{
    const QString cliente = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    if (!cliente.isEmpty())
        edit->setText(cliente);
}

FiltrosWizard TFWizard::filtros() const
{
    FiltrosWizard f;
    f.inicio = edt_DataInicio->date();
    f.fim = edt_DataFinal->date();
    f.origem = cbx_Origem->currentText();
    f.destino = cbx_Destino->currentText();
    f.remetente = edt_Remetente->text();
    f.destinatario = edt_Destinatario->text();
    f.terceiro = edt_Terceiro->text();
    f.preemissao = ckPreemissao->isChecked();
    f.complemento = ckComplemento->isChecked();
    // RPO has a combo of its own; any other code reads CbGrupoCliente, even while that combo is
    // hidden.
    f.grupoCliente = (wizard.relatorio.codigo == WizardRelatorio::RPO ? CbGrupoClienteRPO : CbGrupoCliente)->currentText();
    f.monitor = CBMonitorRPO->currentText();
    return f;
}

void TFWizard::btn_Avancar4Click()
{
    const FiltrosWizard f = filtros();
    if (m_modoBI) {
        const QString sessao = SessaoWebUsuario();
        // The three optional sources passed here choose the cube code; the locked ND box has no
        // part in it.
        const QStringList linhas =
            wizard.linhasPedidoBI(f, WizardRelatorio::codigoCubo(cbx_awb->isChecked(), cbx_agente->isChecked(),
                                                                   cbx_fatura->isChecked()),
                                  sessao);
        pedeRelatorio(sessao, linhas);
        return;
    }
    // Only these two reports ask for a client group. The conditions are ordered so that
    // dispensaGrupoCliente queries the database only when no group was chosen.
    const bool pedeGrupo =
        wizard.relatorio.codigo == WizardRelatorio::Producao || wizard.relatorio.codigo == WizardRelatorio::RPO;
    if (pedeGrupo && WizardRelatorio::siglaGrupo(f.grupoCliente).isEmpty() && !dispensaGrupoCliente()) {
        MensagemSistema(this, QStringLiteral("Por favor informe o grupo cliente"));
        return;
    }
    const int rel = wizard.relatorio.codigo;
    // The callback finds a column's alias for the current report code; a column without a row
    // there yields an empty text.
    const QString comando = wizard.montaComando(f, [rel](const QString& controle) {
        QueryPtr alias = ExecutaSql(QStringLiteral("select cam_alias from dbo.cad_relcampos "
                                                   "where cam_nome = :cam_nome and rel_codigo = :rel_codigo"),
                                    {controle, rel});
        return alias->eof() ? QString() : alias->field(0).asString();
    });
    // The same session goes into the request lines and into the call that sends them.
    const QString sessao = SessaoWebUsuario();
    pedeRelatorio(sessao, wizard.linhasPedido(comando, f, sessao));
}

// The window may be destroyed before the request returns. The QPointer is then null and no member
// may be touched, the timer and the label included. If the window still exists, the blinking stops
// and the label is hidden.
void TFWizard::pedeRelatorio(const QString& sessao, const QStringList& linhas)
{
    lblAguarde->show();
    TmBlinkLabel->start();
    QPointer<TFWizard> vivo(this);
    PedidoRelatorioSessao(sessao, linhas, ArquivoRelatorioGeral(QStringLiteral("Plan"), QStringLiteral("zip")));
    if (!vivo)
        return;
    TmBlinkLabel->stop();
    lblAguarde->hide();
}

// Runs its query on the first entry only and keeps the years for the life of the wizard. The
// newest year comes first and is selected; if there are none, nothing is selected.
void TFWizard::abreADOQueryAno()
{
    if (anosCarregados)
        return;
    anosCarregados = true;
    for (QueryPtr anos = ExecutaSql(QStringLiteral("select distinct extract(year from data_emissao)::integer as ano "
                                                   "from dbo.nota_despacho where data_emissao >= '2004-01-01' "
                                                   "order by ano desc"));
         !anos->eof(); anos->next())
        cmbAno->addItem(anos->field(0).asString());
    cmbAno->setCurrentIndex(cmbAno->count() > 0 ? 0 : -1);
}

// linhasPlanilha has a value only while a sheet is in preparation. It fixes the year at the start,
// so changing cmbAno later does not alter it, and the disabled button prevents a second start.
void TFWizard::SinalizaProcessamento(bool ocupado)
{
    lblAguarde5->setVisible(ocupado);
    BitBtn5->setEnabled(!ocupado);
    if (ocupado)
        linhasPlanilha = QStringList{QStringLiteral("ano=") + cmbAno->currentText()};
    else
        linhasPlanilha.reset();
}

// Downloads the template, then lets a worker build the sheet. An early exit with the window still
// there must call SinalizaProcessamento(false), or the button would stay disabled; once the worker
// has started, planilhaTerminada does it.
void TFWizard::BitBtn5Click()
{
    SinalizaProcessamento(true);
    const QString modelo = CaminhoPastaSistema(QStringLiteral("pesoxnd.xlsx"));
    QPointer<TFWizard> vivo(this);
    QString erro;
    const bool baixou = BaixaArquivo(UrlBaseWeb + PastaRelatoriosWeb + QStringLiteral("pesoxnd.xlsx"), modelo, &erro);
    if (!vivo)
        return;
    if (!baixou) {
        MensagemSistema(this, QStringLiteral("Não foi possível efetuar download do relatório!"), MB_ICONERROR);
        SinalizaProcessamento(false);
        return;
    }
    auto* trabalho = new TWizardPlanEmissaoND;
    // Queued to this window: a wizard closed meanwhile never hears the end.
    connect(trabalho, &TWizardPlanEmissaoND::terminou, this, &TFWizard::planilhaTerminada, Qt::QueuedConnection);
    // Until start() the worker belongs to this method, so a failure here deletes it, frees the
    // button and passes the exception on. The dereference relies on SinalizaProcessamento(true)
    // above having filled linhasPlanilha.
    try {
        trabalho->DefineParametrosPlanilha(*linhasPlanilha, modelo);
    } catch (...) {
        delete trabalho;
        SinalizaProcessamento(false);
        throw;
    }
    trabalho->start();
}

// Releases the button first, so that it is free again after a failure too. An empty erro means
// success, and only then is arquivo opened.
void TFWizard::planilhaTerminada(const QString& arquivo, const QString& erro)
{
    SinalizaProcessamento(false);
    if (!erro.isEmpty()) {
        MensagemSistema(this, erro, MB_ICONERROR);
        return;
    }
    AbrePlanilhaNoPrograma(arquivo);
}
