/*
 * Lets a clerk find dispatch notes not yet billed, mark them and turn them into invoices. Control
 * follows the tabs: the query fills the summary per payer, the current summary row sets
 * Modelo->PagadorAtual, the analytic tab loads that payer's notes into MemDetalhe to be marked,
 * and the billing tab applies the marks and generates the invoices. PageControlChange does the
 * loading on each tab change, so the tabs after the summary need a payer first. The selection and
 * its database work sit in Modelo, which reaches the user through the callbacks in Modelo->Tela.
 * The numbers generated stay in m_geradas, with their company group in m_grupoGeradas, for
 * printing, editing and the fiscal note tab.
 */
#include "billing/tela/URelNd_Nao_FaturadaCliente.h"

#include <array>
#include <utility>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QFocusEvent>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UVerAndamento.h"
#include "billing/tela/UAbaNotaFiscal.h"
#include "billing/tela/UFrmNotaFiscal.h"
#include "billing/tela/UCadFatura.h"
#include "billing/tela/UCortesiaND.h"
#include "forms/Umensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UPlanilhaModelo.h"
#include "FuncaoGlobal/UWeb.h"
#include "platform/office/Codificacao.h"
#include "platform/office/Planilha.h"
#include <QFile>
#include <QMenu>
#include <QStringDecoder>
#include "forms/UFuncoesTela.h"
#include "forms/ULogAlteracao.h"
#include "documents/telas/UImpressaoND.h"
#include "parties/UCadCliente.h"
#include "platform/db/DbError.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Look.h"
#include "platform/ui/TrabalhadorFundo.h"

namespace {

// These two texts go into each VerificaAcessoMenu call of this screen as the menu path of the
// permission. They are not captions of this window, so rewording them changes what is looked up.
const QString kNivel2Selecao = QStringLiteral("Faturamento");
const QString kNivel3Selecao = QStringLiteral("NDs Não Faturadas por Grupo x Cliente");

// Makes a named combo, editable unless told otherwise. Only an editable combo has a line edit:
// lineEdit() is null on a fixed one, and montaTela hooks the exit of cbCnpjCpf through it.
QComboBox* combo(QWidget* pai, const QString& nome, const QStringList& itens, bool editavel = true)
{
    auto* caixa = new QComboBox(pai);
    caixa->setObjectName(nome);
    caixa->setEditable(editavel);
    caixa->addItems(itens);
    return caixa;
}

// A field made with leitura refuses typing only; the code still fills it with setText, which is
// how names, siglas and totals are shown.
QLineEdit* edit(QWidget* pai, const QString& nome, bool leitura = false)
{
    auto* campo = new QLineEdit(pai);
    campo->setObjectName(nome);
    campo->setReadOnly(leitura);
    return campo;
}

// The analytic grid: the marks first (typed), then every column of the row, read-only.
std::vector<korv::ui::GridColumn> colunasAnalitico()
{
    const QStringList simNao{QStringLiteral("S"), QStringLiteral("N")};
    // SEL and RECALC are the two columns left editable. The "S" of the pick list is the exact
    // value that mostraSelecao and btnAplicarCortesiaClick compare with, so the list and those
    // tests must change together.
    std::vector<korv::ui::GridColumn> colunas{{.fieldName = QStringLiteral("SEL"), .title = QStringLiteral("Sel."), .pickList = simNao},
                                              {.fieldName = QStringLiteral("RECALC"), .title = QStringLiteral("Recalc."), .pickList = simNao}};
    const std::vector<std::pair<const char*, const char*>> leitura{
        {"JUSTIFICADA", "Just."}, {"CNPJ_PAGADOR", "Pagador"}, {"PREEMITIDA", "Pré"}, {"NUMERO_ND", "ND"},
        {"COD_GRUPOEMPRESA", "GRP"}, {"CONTEUDO", "Conteúdo"}, {"DATA_EMISSAO", "Dt.Emissão"}, {"DT_INCLUSAO", "Dt.Inclusão"},
        {"DT_HOMOLOGACAO", "Dt.Homologação"}, {"PRAZO_DIAS", "Dias de Faturamento"}, {"MODAL", "Modal"}, {"TARIFA", "Tarifa"},
        {"CCUSTO", "C.Custo"}, {"VALOR_TOT_FRETE_ND", "Vl.Frete"}, {"COMPROV_ENTREGA", "CE"}, {"STATUS_COMPROVANTE", "St.C"},
        {"REM_NOME", "Remetente"}, {"DESTINATARIO", "Destinatário"}, {"TRANSP", "Transp."}, {"TRECHO", "Origem"},
        {"DESTINO", "Destino"}, {"EXT_DATA_ENTREGA_REALIZADA", "Dt.Entrega"}, {"EXT_RECEBEDOR", "Recebedor"},
        {"DOC_FISCAL", "Documento Fiscal"}, {"DS_MODAL_CTE", "Modal CT-e"}, {"DEST_LOCALIZACAO", "Loc.Dest."},
        {"SIG_GRUPOGENERALIDADE", "Grupo Generalidade"}, {"MOD_GENERALIDADE", "Mod.Generalidade"},
        {"SIG_GRUPOAEREA", "Grupo Aérea"}, {"MOD_AEREA", "Mod.Aérea"}, {"SIG_GRUPORODOVIARIO", "Grupo Rodoviário"},
        {"MOD_RODOVIARIO", "Mod. Rodoviário"}, {"SIG_GRUPOCORREIO", "Grupo Correio"}, {"MOD_CORREIO", "Mod.Correio"},
        {"SIG_GRUPOEXPRESSA", "Grupo Expressa"}, {"MOD_EXPRESSA", "Mod.Expressa"}, {"VALOR_TOT_NOTA_FISCAL", "Vl.Declarado"},
        {"QUANT_TOT_VOLUME", "Qt.Vol."}, {"QUANT_TOT_PESOREAL", "Kg Real"}, {"QUANT_TOT_PESOCUBADO", "Kg Cubado"},
        {"QUANT_TOT_PESOTAXADO", "Kg Taxado"}, {"CALC_TXMINIMA", "Calc.Tx.Mínima"}};
    // The tables hold narrow literals with accented titles, hence the explicit UTF-8 decoding. The
    // field name must match a field of MemDetalhe, since the grid finds its data by it.
    for (const auto& [campo, titulo] : leitura)
        colunas.push_back({.fieldName = QString::fromUtf8(campo), .title = QString::fromUtf8(titulo), .readOnly = true});
    const std::vector<std::pair<const char*, const char*>> componentes{
        {"TARIFA", "Tarifa"}, {"ADVALOREM", "Advalorem"}, {"COLETA", "Coleta"}, {"DESPACHO", "Despacho"}, {"ENTREGA", "Entrega"},
        {"HOTSITUATION", "HotSituation"}, {"REDESPACHO", "Redespacho"}, {"SUFRAMA", "Suframa"}, {"OUTROS", "Outros"},
        {"EMERGENCIA", "Emergência"}, {"DESCONTO", "Desconto"}, {"EMBALAGEM", "Embalagem"}};
    // Each component yields two neighbouring columns, its value and how it was calculated: COLETA
    // gives COLETA_VALOR titled "Vl.Coleta" and COLETA_CALC titled "Calc.Coleta". The twelve
    // entries make 24 columns.
    for (const auto& [campo, nome] : componentes) {
        colunas.push_back({.fieldName = QString::fromUtf8(campo) + QStringLiteral("_VALOR"),
                           .title = QStringLiteral("Vl.") + QString::fromUtf8(nome), .readOnly = true});
        colunas.push_back({.fieldName = QString::fromUtf8(campo) + QStringLiteral("_CALC"),
                           .title = QStringLiteral("Calc.") + QString::fromUtf8(nome), .readOnly = true});
    }
    const std::vector<std::pair<const char*, const char*>> restantes{
        {"KMRODADO_VALOR", "Vl.Km.Rodado"}, {"COD_GRUPOEMPRESA_COLETA", "Grupo Coleta"}, {"COD_COLETA", "Coleta"},
        {"EXT_COD_AWB", "AWB"}, {"OUTROS", "Outros"}, {"CORTESIA", "Cortesia"}, {"CORTESIA_MOTIVO", "Motivo Cortesia"},
        {"CORTESIA_DATA", "Dt.Cortesia"}, {"NFS", "NFs"}, {"DS_SERVICO", "Serviço"}, {"CID_COLETA", "Local de Coleta Cidade"},
        {"CID_ENTREGA", "Local de Entrega Cidade"}, {"DS_MOTIVO_JUSTIFICADA", "Justificativa"}, {"LOCAL_COLETA", "Local de Coleta"},
        {"LOCAL_ENTREGA", "Local de Entrega"}, {"NFS_DATA", "Dt.Emissão NF's"}, {"OBS_COLETA", "Observação da Coleta"},
        {"OBS_IMPRESSA_ND", "Observação que será impressa na ND"}, {"OBS_ND", "Observação da Nota de despacho"},
        {"MODAL_COLETA", "Modal Coleta"}, {"SERIE_NF", "Série NF's"}, {"QUANT_PECAS", "Quant.Peças"},
        {"SEQIMPORTACAO", "Seq.Imp."}, {"EXT_ALIQ_ICMS", "Aliq.ICMS"}, {"COTACAO_PROJETO", "Projeto"}};
    // Some names here resemble the components above but are separate fields: plain OUTROS is not
    // OUTROS_VALOR, and COD_COLETA is not COLETA_VALOR.
    for (const auto& [campo, titulo] : restantes)
        colunas.push_back({.fieldName = QString::fromUtf8(campo), .title = QString::fromUtf8(titulo), .readOnly = true});
    return colunas;
}

}  // namespace

TFRelNd_Nao_FaturadaCliente::TFRelNd_Nao_FaturadaCliente(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FRelNd_Nao_FaturadaCliente"));
    setWindowTitle(QStringLiteral("Nds não Faturadas"));
    // Modelo comes before everything else because montaTela binds its data sources to datasets
    // that Modelo owns. The permission to see the notes of all clients is read once, here, so it
    // holds for the life of the screen.
    Modelo = new TSelecaoFaturamento(FDMDataBase->ADODatabase,
                                     VerificaAcessoMenu(QStringLiteral("OPERACIONAL"), kNivel2Selecao, kNivel3Selecao,
                                                        QStringLiteral("Permite Consultar ND's não Faturadas de Todos os Clientes")),
                                     this);
    // Modelo opens no dialog of its own in these cases: it calls these functions, which capture
    // this screen as the parent of each message. The destructor takes them away again.
    Modelo->Tela.mensagem = [this](const QString& texto) { MensagemSistema(this, texto, MB_OK | MB_ICONINFORMATION); };
    Modelo->Tela.pergunta = [this](const QString& texto) {
        return MensagemSistema(this, texto, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    // Same question as above with "No" as the default button, so pressing Enter by habit does not
    // confirm. It suits answers that are hard to undo.
    Modelo->Tela.perguntaPadraoNao = [this](const QString& texto) {
        return MensagemSistema(this, texto, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    };
    Modelo->Tela.erro = [this](const QString& texto) { MensagemSistema(this, texto, MB_OK | MB_ICONERROR); };
    Modelo->Tela.entrada = [this](const QString& rotulo, const QString& padrao) {
        return korv::ui::DialogHost::inputText(this, QStringLiteral("Korvelta"), rotulo, padrao);
    };
    ligaAndamento();
    montaTela();
}

TFRelNd_Nao_FaturadaCliente::~TFRelNd_Nao_FaturadaCliente()
{
    // Modelo and the data sources are children of this screen, deleted by the base class after
    // this body. Detaching first means no data source is left pointing at a dataset already gone,
    // whichever is deleted first.
    DS_Resumo->setDataset(nullptr);
    DS_Detalhe->setDataset(nullptr);
    DS_Inconsist->setDataset(nullptr);
    // The callbacks capture this screen. Emptying them keeps Modelo from calling into a
    // half-destroyed window while it is itself being deleted.
    Modelo->Tela = {};
}

// Builds all the tabs and then wires the signals. The order matters in places: BtnMarcarTodas must
// exist before montaFerramentasAnalitico puts it in its bar, the tools made there must exist
// before they are wired at the end, and the tab signal is connected last.
void TFRelNd_Nao_FaturadaCliente::montaTela()
{
    DS_Resumo = new korv::ui::DataSource(Modelo->QryResumo, this);
    DS_Detalhe = new korv::ui::DataSource(Modelo->MemDetalhe, this);
    DS_Detalhe->setAutoEdit(true);  // SEL is typed in the grid
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    btnLocConsulta = new QPushButton(QStringLiteral("&Consulta"), this);
    btnLocConsulta->setObjectName(QStringLiteral("btnLocConsulta"));
    Imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    Sair = new QPushButton(QStringLiteral("Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    ckExibirFiltros = new QCheckBox(QStringLiteral("Exibir Filtros de Pesquisa"), this);
    ckExibirFiltros->setObjectName(QStringLiteral("ckExibirFiltros"));
    ckExibirFiltros->setChecked(true);
    barra->addWidget(btnLocConsulta);
    barra->addWidget(Imprimir);
    barra->addWidget(Sair);
    barra->addWidget(ckExibirFiltros);
    barra->addStretch();
    layout->addLayout(barra);

    auto* filtros = new QGroupBox(QStringLiteral("Pesquisa e Seleção"), this);
    pnlFiltros = filtros;
    connect(ckExibirFiltros, &QCheckBox::toggled, filtros, &QWidget::setVisible);
    filtros->setObjectName(QStringLiteral("pnlFiltros"));
    auto* grade = new QGridLayout(filtros);
    // The period starts as the last 30 days: opened on the 31st of a month, it runs from the 1st
    // to the 31st.
    DataIni = new QDateEdit(QDate::currentDate().addDays(-30), filtros);
    DataIni->setObjectName(QStringLiteral("DataIni"));
    DataIni->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Datafim = new QDateEdit(QDate::currentDate(), filtros);
    Datafim->setObjectName(QStringLiteral("Datafim"));
    Datafim->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    grade->addWidget(new QLabel(QStringLiteral("Período a ser Faturado"), filtros), 0, 0);
    grade->addWidget(DataIni, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("à"), filtros), 0, 2);
    grade->addWidget(Datafim, 0, 3);
    Edt_Cnpj_Cpf = edit(filtros, QStringLiteral("Edt_Cnpj_Cpf"));
    BtnSelCNPJ = new QPushButton(QStringLiteral("..."), filtros);
    BtnSelCNPJ->setObjectName(QStringLiteral("BtnSelCNPJ"));
    Ed_NomeCliente = edit(filtros, QStringLiteral("Ed_NomeCliente"), true);
    grade->addWidget(new QLabel(QStringLiteral("[ CNPJ - CPF ]"), filtros), 1, 0);
    grade->addWidget(Edt_Cnpj_Cpf, 1, 1);
    // This combo shares the grid cell of Edt_Cnpj_Cpf. Only one of the two is shown at a time, and
    // mostraCnpjsDoGrupoCliente swaps them when a client group is chosen or removed.
    cbCnpjCpf = combo(filtros, QStringLiteral("cbCnpjCpf"), {});
    cbCnpjCpf->hide();
    grade->addWidget(cbCnpjCpf, 1, 1);
    grade->addWidget(BtnSelCNPJ, 1, 2);
    btnImportarNDs = new QPushButton(QStringLiteral("ND's"), filtros);
    btnImportarNDs->setObjectName(QStringLiteral("btnImportarNDs"));
    btnImportarNDs->setToolTip(QStringLiteral("Informar ND's"));
    grade->addWidget(btnImportarNDs, 0, 4);
    AoClicar(btnImportarNDs, this, [this] { executa([this] { btnImportarNDsClick(); }); });
    grade->addWidget(Ed_NomeCliente, 1, 3, 1, 3);
    Edt_Grp = edit(filtros, QStringLiteral("Edt_Grp"));
    SB_PesqGrupoEmp = new QPushButton(QStringLiteral("..."), filtros);
    SB_PesqGrupoEmp->setObjectName(QStringLiteral("SB_PesqGrupoEmp"));
    EdtDesGrpEmpresa = edit(filtros, QStringLiteral("EdtDesGrpEmpresa"), true);
    auto* grupo = new QWidget(filtros);
    auto* linhaGrupo = new QHBoxLayout(grupo);
    linhaGrupo->setContentsMargins(0, 0, 0, 0);
    // The list type is spelled out because a braced list mixing QLineEdit and QPushButton pointers
    // has no single type the loop could deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{Edt_Grp, SB_PesqGrupoEmp, EdtDesGrpEmpresa})
        linhaGrupo->addWidget(w);
    grade->addWidget(new QLabel(QStringLiteral("Grupo"), filtros), 2, 0);
    grade->addWidget(grupo, 2, 1);
    cboFaturista = combo(filtros, QStringLiteral("cboFaturista"), {});
    // The filter installed here is eventFilter below, which asks for the company group when this
    // list gets the focus without one.
    cboFaturista->installEventFilter(this);
    grade->addWidget(new QLabel(QStringLiteral("Faturista"), filtros), 2, 4);
    grade->addWidget(cboFaturista, 2, 5);
    EdtGrpCliente = edit(filtros, QStringLiteral("EdtGrpCliente"), true);
    BitBtn1 = new QPushButton(QStringLiteral("..."), filtros);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    grade->addWidget(new QLabel(QStringLiteral("Grp Cliente"), filtros), 3, 4);
    grade->addWidget(EdtGrpCliente, 3, 5);
    grade->addWidget(BitBtn1, 3, 6);
    ckPrefatura = new QCheckBox(QStringLiteral("Incluir Pré-Fatura"), filtros);
    ckPrefatura->setObjectName(QStringLiteral("ckPrefatura"));
    // Without the permission the box stays hidden, and filtro counts it only when it is visible as
    // well as checked, so such a user cannot include notes held in pre-invoices.
    ckPrefatura->setVisible(VerificaAcessoMenu(QStringLiteral("OPERACIONAL"), kNivel2Selecao, kNivel3Selecao,
                                               QStringLiteral("Permite Visualizar ND's em Pré-Faturas")));
    grade->addWidget(ckPrefatura, 4, 4, 1, 2);
    // The blank first item means no filter by mode of transport; ImprimirClick turns it into a
    // null parameter.
    cboModal = combo(filtros, QStringLiteral("cboModal"), {QString(), QStringLiteral("AEREO"), QStringLiteral("RODOVIARIO"),
                                                           QStringLiteral("CORREIO"), QStringLiteral("EXPRESSA")});
    grade->addWidget(new QLabel(QStringLiteral("Modal"), filtros), 2, 2);
    grade->addWidget(cboModal, 2, 3);
    // The first letter of these words is what the report receives: S, N or T. A new option
    // therefore needs a first letter of its own.
    const QStringList simNao{QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Todas")};
    cbRecalc = combo(filtros, QStringLiteral("cbRecalc"), simNao, false);
    cbRecalc->setCurrentText(QStringLiteral("Todas"));
    cbPreemissao = combo(filtros, QStringLiteral("cbPreemissao"), simNao, false);
    cbPreemissao->setCurrentText(QStringLiteral("Todas"));
    grade->addWidget(new QLabel(QStringLiteral("Recalculadas"), filtros), 3, 0);
    grade->addWidget(cbRecalc, 3, 1);
    grade->addWidget(new QLabel(QStringLiteral("Pré-Emitidas"), filtros), 3, 2);
    grade->addWidget(cbPreemissao, 3, 3);
    // Pre-issued notes are never marked for recalculation.
    connect(cbPreemissao, &QComboBox::currentTextChanged, this, [this](const QString& texto) {
        const bool preEmitidas = texto == QStringLiteral("Sim");
        // Any move away from "Sim" sets the recalculation filter to "Todas". The choice made there
        // before is not remembered.
        cbRecalc->setCurrentText(preEmitidas ? QStringLiteral("Não") : QStringLiteral("Todas"));
        cbRecalc->setEnabled(!preEmitidas);
    });
    cbOrigem = combo(filtros, QStringLiteral("cbOrigem"), {});
    cbDestino = combo(filtros, QStringLiteral("cbDestino"), {});
    grade->addWidget(new QLabel(QStringLiteral("Origem"), filtros), 4, 0);
    grade->addWidget(cbOrigem, 4, 1);
    grade->addWidget(new QLabel(QStringLiteral("Destino"), filtros), 4, 2);
    grade->addWidget(cbDestino, 4, 3);
    layout->addWidget(filtros);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabResumo = new QWidget;
    TabResumo->setObjectName(QStringLiteral("TabResumo"));
    auto* resumo = new QVBoxLayout(TabResumo);
    grdResumo = CriaGradeLista(TabResumo, QStringLiteral("grdResumo"), DS_Resumo,
                               {{QStringLiteral("NOME_PAGADOR"), QStringLiteral("Razão Social / Nome")},
                                {QStringLiteral("CNPJ_PAGADOR"), QStringLiteral("CNPJ / CPF")},
                                {QStringLiteral("QTDE"), QStringLiteral("Qtde")},
                                {QStringLiteral("TOT_FRETE"), QStringLiteral("Total Frete")},
                                {QStringLiteral("DSFATURISTA1"), QStringLiteral("Faturista")},
                                {QStringLiteral("DSFATURISTA2"), QStringLiteral("Conferente")},
                                {QStringLiteral("PERIODICIDADE"), QStringLiteral("Periodicidade")}});
    resumo->addWidget(grdResumo, 1);
    auto* menuResumo = new QMenu(grdResumo);
    menuResumo->setObjectName(QStringLiteral("PopupResumo"));
    connect(menuResumo->addAction(QStringLiteral("Exportar")), &QAction::triggered, this,
            [this] { executa([this] { ExportaGrid(grdResumo, true); }); });
    ExportarDetalhes = menuResumo->addAction(QStringLiteral("Exportar Detalhes"));
    // Without the permission the action stays in the menu but is greyed out, unlike the
    // pre-invoice box, which is hidden.
    ExportarDetalhes->setEnabled(VerificaAcessoMenu(QStringLiteral("OPERACIONAL"), kNivel2Selecao, kNivel3Selecao,
                                                    QStringLiteral("Permite Exportar ND's não Faturadas Geral")));
    connect(ExportarDetalhes, &QAction::triggered, this, [this] { executa([this] { ExportaNaoFaturadasGeral(); }); });
    grdResumo->setPopupMenu(menuResumo);
    EdtTotResumo = edit(TabResumo, QStringLiteral("EdtTotResumo"), true);
    resumo->addWidget(EdtTotResumo);
    // Hidden field that mirrors Modelo->PagadorAtual. It is refreshed wherever the payer changes
    // here: after a query, on a new summary row and when another screen hands over a list.
    EdtCPNJ_Radic = edit(TabResumo, QStringLiteral("EdtCPNJ_Radic"), true);
    EdtCPNJ_Radic->hide();

    TabAnalitico = new QWidget;
    TabAnalitico->setObjectName(QStringLiteral("TabAnalitico"));
    auto* analitico = new QVBoxLayout(TabAnalitico);
    GrdDetND = new korv::ui::DBGrid(TabAnalitico);
    GrdDetND->setObjectName(QStringLiteral("GrdDetND"));
    GrdDetND->setDataSource(DS_Detalhe);
    GrdDetND->setColumns(colunasAnalitico());
    analitico->addWidget(GrdDetND, 1);
    BtnMarcarTodas = new QPushButton(QStringLiteral("Marcar Todas"), TabAnalitico);
    BtnMarcarTodas->setObjectName(QStringLiteral("BtnMarcarTodas"));
    montaFerramentasAnalitico(analitico);

    TabFaturamento = new QWidget;
    TabFaturamento->setObjectName(QStringLiteral("TabFaturamento"));
    auto* faturamento = new QFormLayout(TabFaturamento);
    // A fixed list, so the letter sent to GerarFatura is one of these. Index 0, "C", is also what
    // ApresentaNdsImportadas selects.
    CboLetra = combo(TabFaturamento, QStringLiteral("CboLetra"),
                     {QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("I"), QStringLiteral("L"), QStringLiteral("P"),
                      QStringLiteral("T")}, false);
    cboCNPJ = combo(TabFaturamento, QStringLiteral("cboCNPJ"), {});
    cbBanco = combo(TabFaturamento, QStringLiteral("cbBanco"), {}, false);
    EdtNFatura = edit(TabFaturamento, QStringLiteral("EdtNFatura"), true);
    // "0" stands for no invoice generated yet; EntraEmitirNotaFiscal tests for it before it looks
    // for an invoice.
    EdtNFatura->setText(QStringLiteral("0"));
    EdtDatEmissao = edit(TabFaturamento, QStringLiteral("EdtDatEmissao"));
    EdtDatVencim = edit(TabFaturamento, QStringLiteral("EdtDatVencim"));
    EdtCNPJpagador = edit(TabFaturamento, QStringLiteral("EdtCNPJpagador"), true);
    edtGrpPagador = edit(TabFaturamento, QStringLiteral("edtGrpPagador"));
    btnGrpFatura = new QPushButton(QStringLiteral("..."), TabFaturamento);
    btnGrpFatura->setObjectName(QStringLiteral("btnGrpFatura"));
    edtDesGrpPagador = edit(TabFaturamento, QStringLiteral("edtDesGrpPagador"), true);
    edtTotSel = edit(TabFaturamento, QStringLiteral("edtTotSel"), true);
    // Other methods read this table by column position: 0 is the company group, 1 the CNPJ or CPF,
    // 2 the note number, 3 the value, 4 the fiscal document. Moving a column means changing
    // mostraSelecao, btnExcCliNDClick, BtnImprimirNDsClick and the double click on the table.
    GrdSelND = new QTableWidget(0, 5, TabFaturamento);
    GrdSelND->setObjectName(QStringLiteral("GrdSelND"));
    GrdSelND->setHorizontalHeaderLabels({QStringLiteral("Grp"), QStringLiteral("CNPJ / CPF"), QStringLiteral("ND"),
                                         QStringLiteral("Valor"), QStringLiteral("Documento Fiscal")});
    GrdSelND->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdSelND->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdSelND->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btnExcCliND = new QPushButton(QStringLiteral("Excluir ND da seleção"), TabFaturamento);
    btnExcCliND->setObjectName(QStringLiteral("btnExcCliND"));
    GrdSelTot = new QTableWidget(0, 2, TabFaturamento);
    GrdSelTot->setObjectName(QStringLiteral("GrdSelTot"));
    GrdSelTot->setHorizontalHeaderLabels({QStringLiteral("CNPJ / CPF"), QStringLiteral("Total")});
    GrdSelTot->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdSelTot->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdSelTot->setSelectionMode(QAbstractItemView::SingleSelection);
    btnExcCnpj = new QPushButton(QStringLiteral("Excluir CNPJ da seleção"), TabFaturamento);
    btnExcCnpj->setObjectName(QStringLiteral("btnExcCnpj"));
    btnRecalculaResumo = new QPushButton(QStringLiteral("Recalcula resumo!"), TabFaturamento);
    btnRecalculaResumo->setObjectName(QStringLiteral("btnRecalculaResumo"));
    BtnGerarFatura = new QPushButton(QStringLiteral("Gerar Fatura"), TabFaturamento);
    BtnGerarFatura->setObjectName(QStringLiteral("BtnGerarFatura"));
    BtnImprimirFatura = new QPushButton(QStringLiteral("Imprimir Fatura"), TabFaturamento);
    BtnImprimirFatura->setObjectName(QStringLiteral("BtnImprimirFatura"));
    // This button and the two after it act on generated invoices. They stay off until
    // BtnGerarFaturaClick succeeds, and PageControlChange turns them off again each time the
    // billing tab is entered.
    BtnImprimirFatura->setEnabled(false);
    BtnImprimirNDs = new QPushButton(QStringLiteral("Imprimir ND's"), TabFaturamento);
    BtnImprimirNDs->setObjectName(QStringLiteral("BtnImprimirNDs"));
    BtnImprimirNDs->setEnabled(false);
    BtnEditarFatura = new QPushButton(QStringLiteral("Editar Fatura"), TabFaturamento);
    BtnEditarFatura->setObjectName(QStringLiteral("BtnEditarFatura"));
    BtnEditarFatura->setEnabled(false);
    // A form row takes one field, so several controls are wrapped in a plain widget first. Adding
    // them to its layout also makes that widget their parent.
    const auto linha = [this](std::initializer_list<QWidget*> controles) {
        auto* caixa = new QWidget(TabFaturamento);
        auto* l = new QHBoxLayout(caixa);
        l->setContentsMargins(0, 0, 0, 0);
        for (QWidget* c : controles)
            l->addWidget(c);
        return caixa;
    };
    auto* tituloDados = new QLabel(QStringLiteral("  Dados para geração da Fatura"), TabFaturamento);
    tituloDados->setObjectName(QStringLiteral("lblDadosFatura"));
    faturamento->addRow(tituloDados);
    faturamento->addRow(QStringLiteral("Letra"), CboLetra);
    faturamento->addRow(QStringLiteral("Número da Fatura"), EdtNFatura);
    faturamento->addRow(QStringLiteral("Emissão"), EdtDatEmissao);
    faturamento->addRow(QStringLiteral("Vencto."), EdtDatVencim);
    faturamento->addRow(QStringLiteral("CNPJ/CPF"), linha({cboCNPJ, EdtCNPJpagador}));
    faturamento->addRow(QStringLiteral("Grupo"), linha({edtGrpPagador, btnGrpFatura, edtDesGrpPagador}));
    faturamento->addRow(QStringLiteral("Banco"), cbBanco);
    mmObs = new QPlainTextEdit(TabFaturamento);
    mmObs->setObjectName(QStringLiteral("mmObs"));
    mmObs->setMaximumHeight(60);
    MmOcorr = new QPlainTextEdit(TabFaturamento);
    MmOcorr->setObjectName(QStringLiteral("MmOcorr"));
    MmOcorr->setMaximumHeight(60);
    // The two text boxes are easy to swap: MmOcorr is sent as ocorrencia, while mmObs, the text
    // meant for the printed invoice, is sent as observacao.
    faturamento->addRow(QStringLiteral("Observações da Fatura"), MmOcorr);
    faturamento->addRow(QStringLiteral("Observações Impressão da Fatura"), mmObs);
    faturamento->addRow(QStringLiteral("ND´s Selecionadas"), GrdSelND);
    faturamento->addRow(btnExcCliND);
    faturamento->addRow(QStringLiteral("  Resumo - Total por CNPJ"), GrdSelTot);
    faturamento->addRow(linha({btnExcCnpj, btnRecalculaResumo}));
    faturamento->addRow(QStringLiteral(" Total"), edtTotSel);
    EdtDesconto = edit(TabFaturamento, QStringLiteral("EdtDesconto"), true);
    EdtDesconto->setText(QStringLiteral("0"));
    faturamento->addRow(QStringLiteral("Desconto"), EdtDesconto);
    faturamento->addRow(linha({BtnGerarFatura, BtnImprimirFatura, BtnImprimirNDs, BtnEditarFatura}));

    // The summary must remain tab 0, because PageControlChange tests the index against 0 to decide
    // whether a payer is needed. The other tabs are compared by widget and could be moved.
    PageControl->addTab(TabResumo, QStringLiteral("Resumo"));
    PageControl->addTab(TabAnalitico, QStringLiteral("Analítico --> ND´s "));
    PageControl->addTab(TabFaturamento, QStringLiteral("Faturamento --> Selecionadas"));
    TabEmitirNF = new QWidget;
    TabEmitirNF->setObjectName(QStringLiteral("TabEmitirNF"));
    TabEmitirNF->setLayout(new QVBoxLayout);
    PageControl->addTab(TabEmitirNF, QStringLiteral("Emitir Nota Fiscal"));
    // The tab page is handed over empty, with just a layout. Afterwards this screen talks to it
    // through two calls, Entra with the invoice and Sai when the tab is left.
    AbaNotaFiscal = new TAbaNotaFiscal(PageControl, TabEmitirNF, true, this);
    layout->addWidget(PageControl, 1);

    AoClicar(btnLocConsulta, this, [this] { executa([this] { btnLocConsultaClick(); }); });
    AoClicar(Sair, this, [this] { SairClick(); });
    AoClicar(Imprimir, this, [this] { executa([this] { ImprimirClick(); }); });
    AoClicar(BitBtn1, this, [this] { executa([this] { BitBtn1Click(); }); });
    // Leaving the group field shows its sigla and lists the clerks again. A text that is not a
    // number blanks the sigla, and Edt_GrpExit then leaves the clerks as they were.
    AoSair(Edt_Grp, this, [this] {
        executa([this] {
            bool numero = false;
            const int grupo = Edt_Grp->text().trimmed().toInt(&numero);
            EdtDesGrpEmpresa->setText(numero ? FDMDataBase->ADODatabase
                                                   ->queryValue(QStringLiteral("select sigla from dbo.grupoempresa where codigo = :g"), {grupo})
                                                   .toString()
                                                   .trimmed()
                                             : QString());
            Edt_GrpExit();
        });
    });
    AoClicar(BtnGerarFatura, this, [this] { executa([this] { BtnGerarFaturaClick(); }); });
    AoClicar(btnGrpFatura, this, [this] { executa([this] { SB_PesqGrupoEmpClick(btnGrpFatura); }); });
    AoClicar(SB_PesqGrupoEmp, this, [this] { executa([this] { SB_PesqGrupoEmpClick(SB_PesqGrupoEmp); }); });
    AoSair(edtGrpPagador, this, [this] { executa([this] { edtGrpPagadorExit(); }); });
    AoSair(cbCnpjCpf->lineEdit(), this, [this] { executa([this] { cbCnpjCpfExit(); }); });
    AoSair(EdtDatEmissao, this, [this] {
        // Only a changed issue date moves the due date: passing through keeps a typed one.
        if (EdtDatEmissao->text() != m_emissaoDoVencimento)
            executa([this] { calculaVencimento(); });
    });
    // The combo is editable, so this runs for each typed character as well as for a choice from
    // the list. cboCNPJExit must therefore cope with an incomplete CNPJ, which simply finds no
    // name.
    connect(cboCNPJ, &QComboBox::currentTextChanged, this, [this] { executa([this] { cboCNPJExit(); }); });
    connect(GrdSelND, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) {
        executa([this, linha] {
            if (QTableWidgetItem* cnpj = GrdSelND->item(linha, 1))
                AbreCadastroCliente(cnpj->text());
        });
    });
    AoClicar(btnExcCliND, this, [this] { executa([this] { btnExcCliNDClick(); }); });
    AoClicar(btnExcCnpj, this, [this] { executa([this] { btnExcCnpjClick(); }); });
    AoClicar(btnRecalculaResumo, this, [this] { executa([this] { TotalizaPorCNPJ(); }); });
    AoClicar(BtnImprimirFatura, this, [this] { executa([this] { BtnImprimirFaturaClick(); }); });
    AoClicar(BtnImprimirNDs, this, [this] { executa([this] { BtnImprimirNDsClick(); }); });
    AoClicar(BtnEditarFatura, this, [this] { executa([this] { BtnEditarFaturaClick(); }); });
    AoClicar(BtnMarcarTodas, this, [this] { executa([this] { Modelo->MarcaTodas(true); }); });
    AoClicar(BtnAnaliseND, this, [this] { executa([this] { BtnAnaliseNDClick(); }); });
    AoClicar(btnGerarFaturaCC, this, [this] { executa([this] { btnGerarFaturaCCClick(); }); });
    AoClicar(btnSalvar, this, [this] { executa([this] { btnSalvarClick(); }); });
    AoClicar(btnLocConsultaND, this, [this] { executa([this] { btnLocConsultaNDClick(); }); });
    AoClicar(BtnEditaND, this, [this] { executa([this] { BtnEditaNDClick(); }); });
    AoClicar(btnPendenciar, this, [this] { executa([this] { Modelo->PendenciaNDsSelecionadas(); }); });
    AoSair(Edt_Cnpj_Cpf, this, [this] { executa([this] { Edt_Cnpj_CpfExit(); }); });
    AoClicar(BtnSelCNPJ, this, [this] { executa([this] { BtnSelCNPJClick(); }); });
    // The payer follows the current summary row and is what the other tabs work on. A closed or
    // empty summary leaves the earlier payer in place, so a list handed over by another screen
    // does not lose its own.
    connect(DS_Resumo, &korv::ui::DataSource::dataChanged, this, [this] {
        if (Modelo->QryResumo->isActive() && !Modelo->QryResumo->isEmpty())
            Modelo->PagadorAtual = Modelo->QryResumo->fieldByName(QStringLiteral("CNPJ_PAGADOR")).asString().trimmed();
        EdtCPNJ_Radic->setText(Modelo->PagadorAtual);
    });
    // Connected only after the tabs are in: a tab widget announces its first tab as current when
    // it is added, and PageControlChange must not run on a screen still being built.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int indice) { executa([this, indice] { PageControlChange(indice); }); });
}

// Takes a snapshot of the filter fields. It is read anew at each use, so loading the notes,
// printing and rereading a single note all follow what the fields show at that moment.
FiltroSelecao TFRelNd_Nao_FaturadaCliente::filtro() const
{
    FiltroSelecao f{.inicio = DataIni->date(), .fim = Datafim->date(), .cnpj = Edt_Cnpj_Cpf->text().trimmed(),
                    .modal = cboModal->currentText(), .recalculadas = cbRecalc->currentText(),
                    .preEmitidas = cbPreemissao->currentText(), .origem = cbOrigem->currentText(),
                    .destino = cbDestino->currentText()};
    f.faturista = cboFaturista->currentText().trimmed();
    f.grupoCliente = EdtGrpCliente->text().trimmed();
    f.incluirPreFatura = ckPrefatura->isVisible() && ckPrefatura->isChecked();
    // The group is set only when the text is a number: "12" gives 12, while a blank or "abc"
    // leaves it without a value. Zero would thus be a real group, not the sign for no filter.
    bool ok = false;
    const int grupo = Edt_Grp->text().trimmed().toInt(&ok);
    if (ok)
        f.grupo = grupo;
    return f;
}

// The common wrapper of the screen's actions, so that no exception escapes into Qt's event loop.
// An Abort ends the action silently, as it is no error to report; other standard exceptions go to
// TrataExcecao. Whatever the action did before it threw stays done.
void TFRelNd_Nao_FaturadaCliente::executa(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const korv::db::Abort&) {
    } catch (const std::exception& erro) {
        TrataExcecao(this, erro);
    }
}

void TFRelNd_Nao_FaturadaCliente::btnLocConsultaClick()
{
    // Going to the summary first passes through PageControlChange, so the steps for leaving the
    // present tab run before the new query.
    PageControl->setCurrentWidget(TabResumo);
    fechaInconsistencias();
    // When Consulta declines, the totals on screen stay as they were. The clearing below is for a
    // query that did run.
    if (!Modelo->Consulta(filtro()))
        return;
    EdtTotResumo->setText(Modelo->TotalResumo);
    // A new query starts without marked notes, so the selected total goes back to the format of an
    // empty amount.
    edtTotSel->setText(TSelecaoFaturamento::FormataTotal({}));
    EdtCPNJ_Radic->setText(Modelo->PagadorAtual);
}

// The client's name of a CNPJ/CPF; empty for an empty text or an unknown client.
QString TFRelNd_Nao_FaturadaCliente::NomeClienteCNPJ(const QString& cnpj)
{
    if (cnpj.trimmed().isEmpty())
        return {};
    return FDMDataBase->ADODatabase
        ->queryValue(QStringLiteral("select case when retorna = 'SIM' then retnome end from dbo.stored_fk_cliente(:c)"),
                     {cnpj.trimmed()})
        .toString()
        .trimmed();
}

void TFRelNd_Nao_FaturadaCliente::Edt_Cnpj_CpfExit()
{
    const QString cnpj = Edt_Cnpj_Cpf->text().trimmed();
    if (cnpj.isEmpty())
        return;
    const QString nome = NomeClienteCNPJ(cnpj);
    // An unknown text of exactly 8 characters is kept, with no name: it is the root of a CNPJ,
    // shared by all branches of a company. An unknown text of any other length, such as a full 14
    // digits, is refused and both fields are cleared.
    if (nome.isEmpty() && cnpj.size() != 8) {
        MensagemSistema(this, QStringLiteral("Cliente não Localizado."), MB_OK | MB_ICONINFORMATION);
        Edt_Cnpj_Cpf->clear();
        Ed_NomeCliente->clear();
        Edt_Cnpj_Cpf->setFocus();
        return;
    }
    Ed_NomeCliente->setText(nome);
}

void TFRelNd_Nao_FaturadaCliente::BtnSelCNPJClick()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    // An empty answer means that nothing was chosen, and the fields keep their contents.
    if (cnpj.trimmed().isEmpty())
        return;
    Edt_Cnpj_Cpf->setText(cnpj.trimmed());
    // The name comes from the global that the lookup left behind, which saves a query. It has to
    // be read before another lookup overwrites it.
    Ed_NomeCliente->setText(RetornoPesquisa2);
}

// Runs after the tab has already changed, so a refusal has to put the old tab back. That is done
// with the signals blocked, or the return would enter this method again. The checks come first,
// then the cleaning shared by all tabs, then the loading of the tab entered.
void TFRelNd_Nao_FaturadaCliente::PageControlChange(int indice)
{
    // Every tab but the summary works on one payer, so without one the user is sent back. In
    // practice a query with a result, or a list handed over, must come first.
    if (indice != 0 && Modelo->PagadorAtual.isEmpty()) {
        const QSignalBlocker bloqueio(PageControl);
        PageControl->setCurrentWidget(TabResumo);
        return;
    }
    // The question is asked only when unapplied marks would be lost. Going to the billing tab is
    // exempt because that tab applies them itself. On a refusal m_abaAnterior is left alone, so
    // the next attempt asks again.
    if (m_abaAnterior == TabAnalitico && PageControl->widget(indice) != TabAnalitico && Modelo->AlteracoesNaoAplicadas()
        && PageControl->widget(indice) != TabFaturamento
        && MensagemSistema(this, QStringLiteral("Descartar as alterações?"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        const QSignalBlocker bloqueio(PageControl);
        PageControl->setCurrentWidget(TabAnalitico);
        return;
    }
    // The new tab is recorded and the previous one obtained in a single step. The previous one is
    // needed just below to know whether the fiscal note tab is being left.
    QWidget* anterior = std::exchange(m_abaAnterior, PageControl->widget(indice));
    // Sai gives the fiscal note tab its chance to finish. If it answers false, nothing of the tab
    // entered is loaded.
    if (anterior == TabEmitirNF && PageControl->widget(indice) != TabEmitirNF && !AbaNotaFiscal->Sai())
        return;
    fechaInconsistencias();
    // The three grids share one sort order and one label, so an order clicked on another tab must
    // not carry over to this one.
    Ordenacao.Limpa();
    lblOrd->clear();
    if (PageControl->widget(indice) == TabEmitirNF) {
        EntraEmitirNotaFiscal();
    } else if (PageControl->widget(indice) == TabAnalitico) {
        BtnAnaliseND->setEnabled(true);
        // A list another screen handed over stays as it was handed.
        if (!Modelo->ListaImportada)
            Modelo->CarregaDetalhe(filtro());
        // A list handed over by another screen can always be edited; for a loaded one it depends
        // on the user. The grid, the edit button and the save button follow the same answer.
        const bool edita = Modelo->ListaImportada || Modelo->PermiteEdicao(UsuarioLogadoCurto);
        GrdDetND->setReadOnly(!edita);
        BtnEditaND->setEnabled(edita);
        btnSalvar->setEnabled(edita);
        // The billing CNPJs are built afresh on entering the billing tab. When there was a text,
        // clearing it here also blanks the payer name and due date through cboCNPJExit.
        cboCNPJ->clear();
    } else if (PageControl->widget(indice) == TabFaturamento) {
        // Happens when the billing tab is opened straight from the summary, before any notes were
        // loaded. The move to the analytic tab is made with the signals on, on purpose: it enters
        // this method again and so loads the payer's notes.
        if (!Modelo->MemDetalhe->isActive()) {
            MensagemSistema(this, QStringLiteral("Nenhuma ND Informada!"), MB_OK | MB_ICONINFORMATION);
            PageControl->setCurrentWidget(TabAnalitico);
            return;
        }
        // The recalculation marks typed are written to their notes, and every mark to the session rows.
        Modelo->AplicaMarcas(true);
        EdtNFatura->setText(QStringLiteral("0"));
        // Entering the tab starts a new round. With the list of generated invoices forgotten, the
        // buttons that act on them go off and the remarks can be typed again.
        m_geradas.clear();
        BtnImprimirFatura->setEnabled(false);
        BtnImprimirNDs->setEnabled(false);
        BtnAnaliseND->setEnabled(true);
        mmObs->setEnabled(true);
        MmOcorr->setEnabled(true);
        BtnEditarFatura->setEnabled(false);
        // The issue date is set before cboCNPJExit runs below, because the due date is worked out
        // from it.
        EdtDatEmissao->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        // A group already there is kept, such as one set by ApresentaNdsImportadas. Otherwise the
        // filter's group is used, and if that is blank too, the group logged in: with 12 in the
        // filter the invoice goes to 12.
        if (edtGrpPagador->text().trimmed().isEmpty())
            edtGrpPagador->setText(Edt_Grp->text().trimmed().isEmpty() ? QString::number(GrupoEmpresaLogado) : Edt_Grp->text().trimmed());
        edtGrpPagadorExit();
        {
            // Clearing and refilling would fire cboCNPJExit, and its queries, at each step. With
            // the signals held back it is called once, after the block, when the final choice is
            // in place.
            const QSignalBlocker bloqueio(cboCNPJ);
            cboCNPJ->clear();
            const QStringList cnpjs = Modelo->CarregaCnpjsCobranca(Modelo->PagadorAtual, EdtGrpCliente->text());
            cboCNPJ->addItems(cnpjs);
            // If the proposed CNPJ is not among the items, findText gives -1 and the combo is left
            // without a choice, which blanks the name and the due date as well.
            cboCNPJ->setCurrentIndex(cboCNPJ->findText(Modelo->PosicionaCnpjCobranca(Modelo->PagadorAtual, cnpjs)));
        }
        cboCNPJExit();
        CarregaBancosCliente();
        // Comes last because it shows the marks just applied and decides whether "Gerar Fatura"
        // can be used.
        TotalizaPorCNPJ();
    }
}

void TFRelNd_Nao_FaturadaCliente::BtnGerarFaturaClick()
{
    // The fields are read before anything changes. The bank code is the text before the first
    // hyphen, so "123 - Nome" gives "123". A group that is not a number becomes 0, and a due date
    // not written as dd/MM/yyyy becomes an invalid date.
    DadosGeracao dados{.letra = CboLetra->currentText(), .cnpjFaturamento = cboCNPJ->currentText(),
                       .grupo = edtGrpPagador->text().trimmed().toInt(),
                       .banco = cbBanco->currentText().section(QLatin1Char('-'), 0, 0).trimmed(),
                       .vencimento = QDate::fromString(EdtDatVencim->text().trimmed(), QStringLiteral("dd/MM/yyyy")),
                       .observacao = mmObs->toPlainText().trimmed(), .ocorrencia = MmOcorr->toPlainText().trimmed()};
    // Off during the generation, so a second click cannot start another one over the same notes.
    BtnGerarFatura->setEnabled(false);
    fechaInconsistencias();
    const QList<int> faturas = Modelo->GerarFatura(dados);
    // Shown whatever the outcome: if no invoice came out, this list can tell the clerk which notes
    // stood in the way.
    mostraInconsistencias();
    // The button returns only when nothing was generated and notes are still marked, which allows
    // another try. After a success the decision falls to TotalizaPorCNPJ below.
    BtnGerarFatura->setEnabled(faturas.isEmpty() && Modelo->Marcadas() > 0);
    if (faturas.isEmpty())
        return;
    m_geradas = faturas;
    // An invoice is identified by group and number together. The group is kept from the data sent,
    // because the field on screen can be edited afterwards.
    m_grupoGeradas = dados.grupo;
    // One run can make several invoices, and the field shows the last: for 101 and 102 it shows
    // 102, while the message at the end lists both. The fiscal note tab and "Editar Fatura" also
    // work on the last.
    EdtNFatura->setText(QString::number(faturas.last()));
    BtnImprimirFatura->setEnabled(true);
    BtnImprimirNDs->setEnabled(true);
    BtnAnaliseND->setEnabled(false);
    mmObs->setEnabled(false);
    MmOcorr->setEnabled(false);
    BtnEditarFatura->setEnabled(true);
    // The notes are read again before the totals are made, so the selection shown reflects the
    // state after the billing and not the marks from before it.
    Modelo->CarregaDetalhe(filtro());
    TotalizaPorCNPJ();
    QStringList numeros;
    for (int numero : faturas)
        numeros << QString::number(numero);
    MensagemSistema(this, (faturas.size() == 1 ? QStringLiteral("Fatura gerada: Nº ") : QStringLiteral("Faturas geradas: Nº "))
                              + numeros.join(QStringLiteral(", ")) + QLatin1Char('.'),
                    MB_OK | MB_ICONINFORMATION);
}

// Every invoice generated is printed through the invoice screen, hidden.
void TFRelNd_Nao_FaturadaCliente::ImprimeFaturaViaCadastro(const QList<int>& faturas, int grupo)
{
    // One invoice screen, never shown, serves all the numbers and is deleted at the end. The
    // guarded pointer turns null if the screen is destroyed meanwhile, and deleting a null pointer
    // does nothing.
    QPointer<TFCadFatura> fatura = new TFCadFatura;
    // The invoice screen can refuse to open for this user; then nothing is printed.
    if (fatura->Recusada()) {
        delete fatura.data();
        return;
    }
    for (int numero : faturas) {
        // The order is fixed: the key first, then the search that loads the invoice, then the
        // printing of what was loaded.
        fatura->setChaveFatura(numero, grupo);
        fatura->PesquisarClick();
        fatura->ImprimirClick();
    }
    delete fatura.data();
}

// The payer company group of the invoices: its sigla beside it.
void TFRelNd_Nao_FaturadaCliente::edtGrpPagadorExit()
{
    bool numero = false;
    const int grupo = edtGrpPagador->text().trimmed().toInt(&numero);
    edtDesGrpPagador->setText(numero ? FDMDataBase->ADODatabase
                                           ->queryValue(QStringLiteral("select sigla from dbo.grupoempresa where codigo = :g"), {grupo})
                                           .toString()
                                           .trimmed()
                                     : QString());
    // A code without a sigla, whether unknown or not a number, is removed, so the field does not
    // keep a group that does not exist. GerarFatura would then receive group 0.
    if (edtDesGrpPagador->text().isEmpty())
        edtGrpPagador->clear();
}

// The company-group lookup of the filters and of the invoice data: the code and the sigla go to
// the pair of the button pressed; the clerks of the group are listed again.
void TFRelNd_Nao_FaturadaCliente::SB_PesqGrupoEmpClick(QPushButton* botao)
{
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed();
    if (codigo.isEmpty())
        return;
    // The lookup returns the code and leaves the sigla in this global, which has to be read before
    // another lookup runs.
    const QString sigla = RetornoPesquisa3.trimmed();
    if (botao == btnGrpFatura) {
        edtGrpPagador->setText(codigo);
        edtDesGrpPagador->setText(sigla);
    } else {
        Edt_Grp->setText(codigo);
        EdtDesGrpEmpresa->setText(sigla);
    }
    Edt_GrpExit();
}

// Entry point for a screen that hands over its own list. Modelo->ListaImportada should be set by
// then: without it the analytic tab would load the notes of the filters over the list. The payer
// is set before the tab changes, as PageControlChange sends the user back to the summary without
// one.
void TFRelNd_Nao_FaturadaCliente::ApresentaNdsImportadas(const QString& pagador, int grupoPagador)
{
    Modelo->PagadorAtual = pagador.trimmed();
    EdtCPNJ_Radic->setText(Modelo->PagadorAtual);
    CboLetra->setCurrentIndex(0);
    edtGrpPagador->setText(QString::number(grupoPagador));
    // Choosing the tab that is already current sends no signal, so in that case the change has to
    // be run by hand for the new list to be presented.
    if (PageControl->currentWidget() == TabAnalitico)
        PageControlChange(PageControl->currentIndex());
    else
        PageControl->setCurrentWidget(TabAnalitico);
}

// The chosen billing CNPJ: its client's name, and the due date of its term.
void TFRelNd_Nao_FaturadaCliente::cboCNPJExit()
{
    const QString cnpj = cboCNPJ->currentText().trimmed();
    EdtCNPJpagador->setText(NomeClienteCNPJ(cnpj));
    calculaVencimento();
}

void TFRelNd_Nao_FaturadaCliente::calculaVencimento()
{
    const QString cnpj = cboCNPJ->currentText().trimmed();
    const QDate emissao = QDate::fromString(EdtDatEmissao->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    // Remembered before any early return. Leaving the issue date field compares its text with this
    // one, and only a difference calculates again, so a due date typed by hand survives.
    m_emissaoDoVencimento = EdtDatEmissao->text();
    // Cleared first, so a due date worked out for another CNPJ or another issue date cannot remain
    // when the new one is not available.
    EdtDatVencim->clear();
    if (cnpj.isEmpty() || !emissao.isValid())
        return;
    try {
        // The database works out the due date from the client and the issue date, passed as
        // midnight of that day. A null answer gives an invalid date and the field stays blank.
        const QDate vencimento = FDMDataBase->ADODatabase
                                     ->queryValue(QStringLiteral("select dbo.getvectoclie(:c, :e)"), {cnpj, QDateTime(emissao, QTime())})
                                     .toDate();
        if (vencimento.isValid())
            EdtDatVencim->setText(vencimento.toString(QStringLiteral("dd/MM/yyyy")));
    } catch (const korv::db::DbError&) {
        // A term that cannot be computed leaves the due date for the clerk to type.
    }
}

// "Imprimir Fatura": every invoice of the last generation, through the invoice screen, hidden,
// while this screen waits minimised.
void TFRelNd_Nao_FaturadaCliente::BtnImprimirFaturaClick()
{
    if (m_geradas.isEmpty())
        return;
    showMinimized();
    ImprimeFaturaViaCadastro(m_geradas, m_grupoGeradas);
    showNormal();
}

// Without a generated invoice the tab stays empty; with one, its NF (the invoice's client preset,
// tied when tab or screen is left and the values agree).
void TFRelNd_Nao_FaturadaCliente::EntraEmitirNotaFiscal()
{
    bool ok = false;
    const int numero = EdtNFatura->text().trimmed().toInt(&ok);
    // The number field holds "0" until an invoice is generated, and again after each entry to the
    // billing tab. In those cases the tab opens with nothing in it.
    if (!ok || numero == 0 || m_grupoGeradas == 0)
        return;
    // Created once and reused with new parameters. It belongs to the screen and is not a local
    // variable because AbaNotaFiscal is handed a pointer to it, which must still be valid when the
    // tab is left.
    if (!QryFaturaNF)
        QryFaturaNF = new korv::db::Dataset(FDMDataBase->ADODatabase, QStringLiteral("select * from dbo.fatura where cod_grupoempresa = :g and numero_fat = :n"), this);
    // Closed before the parameters change, so that the open below runs the query for this invoice
    // and does not keep the previous row.
    QryFaturaNF->close();
    QryFaturaNF->setParamValues({m_grupoGeradas, numero});
    QryFaturaNF->open();
    if (QryFaturaNF->isEmpty())
        return;
    AbaNotaFiscal->Entra(numero, m_grupoGeradas, QryFaturaNF->fieldByName(QStringLiteral("COD_CNPJ_CPF")).asString(), QryFaturaNF, false);
}

// "Editar Fatura": the last invoice generated, in the invoice screen.
void TFRelNd_Nao_FaturadaCliente::BtnEditarFaturaClick()
{
    if (m_geradas.isEmpty())
        return;
    auto* fatura = new TFCadFatura(this);
    fatura->setWindowFlag(Qt::Window);
    // The window deletes itself once closed. The refused one below was never shown, so it never
    // closes and is deleted by hand.
    fatura->setAttribute(Qt::WA_DeleteOnClose);
    if (fatura->Recusada()) {
        delete fatura;
        return;
    }
    fatura->setChaveFatura(m_geradas.last(), m_grupoGeradas);
    // The invoice is loaded before the window opens, so the user finds it already filled in.
    fatura->PesquisarClick();
    korv::ui::DialogHost::execWidget(*fatura);
}

// A client group chosen in the filters: the CNPJ is picked among its members.
void TFRelNd_Nao_FaturadaCliente::mostraCnpjsDoGrupoCliente()
{
    const QString sigla = EdtGrpCliente->text().trimmed();
    cbCnpjCpf->clear();
    if (!sigla.isEmpty()) {
        cbCnpjCpf->addItems(Modelo->CarregaCnpjsCobranca(Edt_Cnpj_Cpf->text(), sigla));
        // Adding items to an empty combo selects the first one. Removing that choice makes the
        // clerk pick a CNPJ, instead of filtering by the first member without noticing.
        cbCnpjCpf->setCurrentIndex(-1);
    }
    // With a client group the list takes the place of the plain field; without one the plain field
    // returns.
    cbCnpjCpf->setVisible(!sigla.isEmpty());
    Edt_Cnpj_Cpf->setVisible(sigla.isEmpty());
}

void TFRelNd_Nao_FaturadaCliente::cbCnpjCpfExit()
{
    // The chosen CNPJ is copied to the plain field, hidden at that moment, because filtro reads
    // only that one. The usual check and the client's name then follow as if it had been typed.
    Edt_Cnpj_Cpf->setText(cbCnpjCpf->currentText().trimmed());
    Edt_Cnpj_CpfExit();
}

// The clerks of the company group: its users whose function is the billing clerk's (the default
// of the clerk-function domain).
void TFRelNd_Nao_FaturadaCliente::Edt_GrpExit()
{
    bool numero = false;
    const int grupo = Edt_Grp->text().trimmed().toInt(&numero);
    // A blank or invalid group keeps the clerks already listed; only a number replaces them.
    if (!numero)
        return;
    cboFaturista->clear();
    korv::db::Dataset faturistas(FDMDataBase->ADODatabase,
                                 QStringLiteral("select dbo.faturistas_do_grupo(:g)"));
    // The database function returns one clerk per row, in its first column.
    faturistas.setParamValues({grupo});
    faturistas.open();
    for (; !faturistas.eof(); faturistas.next())
        cboFaturista->addItem(faturistas.field(0).asString().trimmed());
    // No clerk is preselected. Otherwise the first name would become a filter in filtro that
    // nobody asked for.
    cboFaturista->setCurrentIndex(-1);
    // A group without clerks leaves the list disabled, and it comes back with the next group that
    // has some.
    cboFaturista->setEnabled(cboFaturista->count() > 0);
}

void TFRelNd_Nao_FaturadaCliente::BitBtn1Click()
{
    // A lookup left without a choice returns an empty text. This removes the client group from the
    // filters and brings the plain CNPJ field back.
    EdtGrpCliente->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente")).trimmed());
    mostraCnpjsDoGrupoCliente();
}

// The period's unbilled NDs per payer, under the filters, to the preview window.
void TFRelNd_Nao_FaturadaCliente::ImprimirClick()
{
    const FiltroSelecao f = filtro();
    if (!f.inicio.isValid() || !f.fim.isValid()) {
        MensagemSistema(this, QStringLiteral("Preenchimento obrigatório do período para consulta ou impressão!"), MB_ICONINFORMATION);
        return;
    }
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(QStringLiteral("Rel_nao_faturadas_Grupo_x_Cliente")));
    // A blank becomes a null parameter, which is different from an empty text: it stands for a
    // filter that was not given.
    const auto texto = [](const QString& valor) { return valor.trimmed().isEmpty() ? QVariant() : QVariant(valor.trimmed()); };
    // Reduces an option to one capital letter: "Sim" becomes S, "Todas" becomes T and "RODOVIARIO"
    // becomes R. A blank gives null.
    const auto letra = [](const QString& valor) {
        return valor.trimmed().isEmpty() ? QVariant() : QVariant(valor.trimmed().left(1).toUpper().replace(QStringLiteral("Ã"), QStringLiteral("N")));
    };
    relatorio.defineParametro(QStringLiteral("dt_ini"), f.inicio);
    relatorio.defineParametro(QStringLiteral("dt_fim"), f.fim);
    // The payer of the current summary row takes precedence over the CNPJ typed in the filters, so
    // after a query the report is limited to that payer.
    relatorio.defineParametro(QStringLiteral("cnpj"), texto(Modelo->PagadorAtual.isEmpty() ? f.cnpj : Modelo->PagadorAtual));
    relatorio.defineParametro(QStringLiteral("grupo"), f.grupo ? QVariant(*f.grupo) : QVariant());
    relatorio.defineParametro(QStringLiteral("usuario"), texto(f.faturista));
    relatorio.defineParametro(QStringLiteral("modal"), letra(f.modal));
    relatorio.defineParametro(QStringLiteral("grupo_cliente"), texto(f.grupoCliente));
    relatorio.defineParametro(QStringLiteral("recalc"), letra(f.recalculadas));
    relatorio.defineParametro(QStringLiteral("preemissao"), letra(f.preEmitidas));
    // Unlike the parameters above, a blank origin or destination is sent as an empty text and not
    // as null.
    relatorio.defineParametro(QStringLiteral("origem"), f.origem.trimmed());
    relatorio.defineParametro(QStringLiteral("destino"), f.destino.trimmed());
    // These formulas fill the report's own fields: who prepared it, cut to 20 characters, and the
    // two ends of the period as text.
    DefineFormulasCrystal(relatorio, {QStringLiteral("PREPARADO=") + UsuarioLogado.left(20),
                                      QStringLiteral("DATA_INI=") + f.inicio.toString(QStringLiteral("dd/MM/yyyy")),
                                      QStringLiteral("DATA_FIM=") + f.fim.toString(QStringLiteral("dd/MM/yyyy"))});
    ExecutaCrystal(relatorio, SaidaRelatorio::Janela);
}

// The clerks are listed per company group: entering the list without one asks for it.
bool TFRelNd_Nao_FaturadaCliente::eventFilter(QObject* objeto, QEvent* evento)
{
    // The focus coming back from the message box itself does not ask again.
    if (objeto == cboFaturista && evento->type() == QEvent::FocusIn && Edt_Grp->text().trimmed().isEmpty()
        && static_cast<QFocusEvent*>(evento)->reason() != Qt::ActiveWindowFocusReason
        && static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason)
        QTimer::singleShot(0, this, [this] { MensagemSistema(this, QStringLiteral("Informe o Grupo Empresa !"), MB_OK | MB_ICONINFORMATION); });
    // The event is passed on in every case; the filter watches the focus without stopping it. The
    // message is put off with a zero timer so that it opens after the focus change is finished and
    // not in the middle of it.
    return korv::ui::Form::eventFilter(objeto, evento);
}

void TFRelNd_Nao_FaturadaCliente::SairClick()
{
    close();
}

// The marked NDs, and every CNPJ of them once with its total, whatever the total; the grand total
// below.
void TFRelNd_Nao_FaturadaCliente::TotalizaPorCNPJ()
{
    // The marks in MemDetalhe are the source for both tables. Each action that changes them ends
    // here, so the note list, the totals and the button agree with each other.
    mostraSelecao();
    const QList<TotalCnpj> totais = Modelo->TotaisPorCnpj();
    // The row count is fitted to the new totals first, which drops surplus rows. The table owns
    // its items, and setItem deletes the one it replaces.
    GrdSelTot->setRowCount(int(totais.size()));
    for (int linha = 0; linha < totais.size(); ++linha) {
        GrdSelTot->setItem(linha, 0, new QTableWidgetItem(totais[linha].cnpj));
        GrdSelTot->setItem(linha, 1, new QTableWidgetItem(TSelecaoFaturamento::FormataTotal(totais[linha].total).trimmed()));
    }
    edtTotSel->setText(Modelo->TotalMarcado());
    // An invoice needs at least one marked note.
    BtnGerarFatura->setEnabled(Modelo->Marcadas() > 0);
}

// "Excluir CNPJ da seleção": the NDs of the CNPJ of the current totals row leave the selection,
// and the CNPJ leaves the billing CNPJs.
void TFRelNd_Nao_FaturadaCliente::btnExcCnpjClick()
{
    const int linha = GrdSelTot->currentRow();
    // With no current row currentRow is -1, and the click does nothing.
    if (linha < 0 || !GrdSelTot->item(linha, 0))
        return;
    const QString cnpj = GrdSelTot->item(linha, 0)->text();
    Modelo->DesmarcaCnpj(cnpj);
    const int indice = cboCNPJ->findText(cnpj);
    // The CNPJ also stops being offered as the one to bill. When the removal changes the combo's
    // text, cboCNPJExit runs and the name and due date follow the new choice.
    if (indice >= 0)
        cboCNPJ->removeItem(indice);
    TotalizaPorCNPJ();
}

void TFRelNd_Nao_FaturadaCliente::CarregaBancosCliente()
{
    cbBanco->clear();
    const QStringList bancos = Modelo->BancosDoPagador();
    // A payer without banks is reported but not stopped here: the combo stays empty and the bank
    // goes to GerarFatura as an empty text.
    if (bancos.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Não existe(m) banco(s) cadastrado(s) para este cliente!"), MB_OK | MB_ICONWARNING);
        return;
    }
    cbBanco->addItems(bancos);
}

void TFRelNd_Nao_FaturadaCliente::mostraSelecao()
{
    // Emptied before the check below, so a list that is not open shows as an empty selection and
    // not as the previous one.
    GrdSelND->setRowCount(0);
    korv::db::Dataset& lista = *Modelo->MemDetalhe;
    if (!lista.isActive())
        return;
    // Field positions are looked up once, outside the loop. The loop then reads by row number and
    // does not step the dataset, so the current row of the analytic grid is not disturbed.
    const int sel = lista.fieldByName(QStringLiteral("SEL")).index();
    // The order here is the order of the columns of GrdSelND and has to match its headers.
    const std::array<int, 5> colunas{int(lista.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).index()),
                                     int(lista.fieldByName(QStringLiteral("CNPJ_PAGADOR")).index()),
                                     int(lista.fieldByName(QStringLiteral("NUMERO_ND")).index()),
                                     int(lista.fieldByName(QStringLiteral("VALOR_TOT_FRETE_ND")).index()),
                                     int(lista.fieldByName(QStringLiteral("DOC_FISCAL")).index())};
    for (int linha = 0; linha < lista.recordCount(); ++linha) {
        if (lista.valueAt(linha, sel).toString() != QLatin1String("S"))
            continue;
        const int nova = GrdSelND->rowCount();
        GrdSelND->insertRow(nova);
        for (int coluna = 0; coluna < int(colunas.size()); ++coluna) {
            const QVariant valor = lista.valueAt(linha, colunas[coluna]);
            // Column 3 is the freight value and is formatted as money; the others are shown as
            // plain text.
            QString texto = coluna == 3 ? TSelecaoFaturamento::FormataTotal(valor.value<korv::db::Currency>()).trimmed()
                                        : valor.toString().trimmed();
            // The payer is cut to 14 characters, the length of a CNPJ without punctuation; a CPF,
            // with 11, fits whole.
            if (coluna == 1)
                texto = texto.left(14);
            GrdSelND->setItem(nova, coluna, new QTableWidgetItem(texto));
        }
    }
    btnExcCliND->setEnabled(GrdSelND->rowCount() > 0);
}

// "Excluir ND da seleção": the NDs of the rows chosen in the selection leave it.
void TFRelNd_Nao_FaturadaCliente::btnExcCliNDClick()
{
    // The chosen rows are collected before anything is unmarked, because TotalizaPorCNPJ rebuilds
    // the table they come from. Group and number go together, since both are needed to identify a
    // note. With no row chosen the list is empty.
    QList<std::pair<int, int>> nds;
    for (const QModelIndex& linha : GrdSelND->selectionModel()->selectedRows())
        nds.append({GrdSelND->item(linha.row(), 0)->text().toInt(), GrdSelND->item(linha.row(), 2)->text().toInt()});
    Modelo->DesmarcaNds(nds);
    TotalizaPorCNPJ();
}

// The analytic tab's tools: the analysis, applying the marks, finding an ND, the bulk marks, and
// the list of inconsistencies of the last analysis below the grid.
void TFRelNd_Nao_FaturadaCliente::montaFerramentasAnalitico(QVBoxLayout* analitico)
{
    // Only the spreadsheet and courtesy buttons are wired in this method. The other tools made
    // here are wired at the end of montaTela, which is why this has to run before that point.
    auto* barra = new QHBoxLayout;
    BtnAnaliseND = new QPushButton(QStringLiteral("Analisar ND´s"), TabAnalitico);
    BtnAnaliseND->setObjectName(QStringLiteral("BtnAnaliseND"));
    btnSalvar = new QPushButton(QStringLiteral("Salvar Alterações"), TabAnalitico);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnLocConsultaND = new QPushButton(QStringLiteral("..."), TabAnalitico);
    btnLocConsultaND->setObjectName(QStringLiteral("btnLocConsultaND"));
    btnLocConsultaND->setToolTip(QStringLiteral("Pesquisa Nota de Despacho na Fatura"));
    btnPendenciar = new QPushButton(QStringLiteral("Pendenciar"), TabAnalitico);
    btnPendenciar->setObjectName(QStringLiteral("btnPendenciar"));
    btnPendenciar->setToolTip(QStringLiteral("Pendenciar"));
    BtnEditaND = new QPushButton(QStringLiteral("Editar ND"), TabAnalitico);
    BtnEditaND->setObjectName(QStringLiteral("BtnEditaND"));
    btnGerarFaturaCC = new QPushButton(QStringLiteral("Faturas por C.C."), TabAnalitico);
    btnGerarFaturaCC->setObjectName(QStringLiteral("btnGerarFaturaCC"));
    btnImportaPlanilha = new QPushButton(QStringLiteral("Planilha"), TabAnalitico);
    btnImportaPlanilha->setObjectName(QStringLiteral("btnImportaPlanilha"));
    btnImportaPlanilha->setToolTip(QStringLiteral("Importar Planilha"));
    AoClicar(btnImportaPlanilha, this, [this] { executa([this] { btnImportaPlanilhaClick(); }); });
    btnAplicarCortesia = new QPushButton(QStringLiteral("Cortesia"), TabAnalitico);
    btnAplicarCortesia->setObjectName(QStringLiteral("btnAplicarCortesia"));
    btnAplicarCortesia->setToolTip(QStringLiteral("Aplicar Cortesia"));
    AoClicar(btnAplicarCortesia, this, [this] { executa([this] { btnAplicarCortesiaClick(); }); });
    // This list sets the order of the buttons from left to right. BtnMarcarTodas was made by
    // montaTela beforehand.
    for (QWidget* botao : std::initializer_list<QWidget*>{BtnMarcarTodas, BtnEditaND, btnSalvar, btnLocConsultaND, btnPendenciar,
                                                          btnAplicarCortesia, btnImportaPlanilha, btnGerarFaturaCC, BtnAnaliseND})
        barra->addWidget(botao);
    barra->addStretch();
    analitico->addLayout(barra);

    auto* menuDetalhe = new QMenu(GrdDetND);
    menuDetalhe->setObjectName(QStringLiteral("PopupDetalhe"));
    connect(menuDetalhe->addAction(QStringLiteral("Selecionar Todos")), &QAction::triggered, this,
            [this] { executa([this] { AlteraSelecao(false); }); });
    connect(menuDetalhe->addAction(QStringLiteral("Inverter seleção")), &QAction::triggered, this,
            [this] { executa([this] { AlteraSelecao(true); }); });
    connect(menuDetalhe->addAction(QStringLiteral("Exportar")), &QAction::triggered, this,
            [this] { executa([this] { ExportaGrid(GrdDetND, true); }); });
    GrdDetND->setPopupMenu(menuDetalhe);
    // A double click on the payer opens its client.
    GrdDetND->onDblClick = [this] {
        executa([this] {
            // The column is found through its field name, so the test still works if the columns
            // are arranged differently. A closed or empty list has no client to open.
            if (GrdDetND->currentColumnIndex() == GrdDetND->columnOfField(QStringLiteral("CNPJ_PAGADOR")) && Modelo->MemDetalhe->isActive()
                && !Modelo->MemDetalhe->isEmpty())
                AbreCadastroCliente(Modelo->MemDetalhe->fieldByName(QStringLiteral("CNPJ_PAGADOR")).asString());
        });
    };
    // Rows are never deleted here; Tab moves to the next column, not out of the grid.
    GrdDetND->onKeyDown = [this](QKeyEvent& tecla) {
        // The key is consumed on the last column too, so Tab stops there and the focus does not
        // leave the grid.
        if (tecla.key() == Qt::Key_Tab) {
            const QModelIndex atual = GrdDetND->currentIndex();
            if (atual.isValid() && atual.column() + 1 < GrdDetND->columnCountShown())
                GrdDetND->setCurrentIndex(atual.sibling(atual.row(), atual.column() + 1));
            return true;
        }
        // Ctrl+Delete is consumed, which prevents the deletion of a row. Delete alone goes on to
        // the grid and can still clear a cell.
        return tecla.key() == Qt::Key_Delete && (tecla.modifiers() & Qt::ControlModifier);
    };

    pnlInconsist = new QGroupBox(QStringLiteral("  Inconsistências - Análise ND´s"), TabAnalitico);
    pnlInconsist->setObjectName(QStringLiteral("pnlInconsist"));
    auto* painel = new QVBoxLayout(pnlInconsist);
    // This source is made here and not with the other two, but the destructor detaches it just
    // like them.
    DS_Inconsist = new korv::ui::DataSource(Modelo->QryInconsistencias, this);
    GrdInconst = CriaGradeLista(pnlInconsist, QStringLiteral("GrdInconst"), DS_Inconsist,
                                {{QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("Grp")},
                                 {QStringLiteral("NUMERO_ND"), QStringLiteral("ND")},
                                 {QStringLiteral("ITD_DESCRICAO"), QStringLiteral("Inconsistência")},
                                 {QStringLiteral("NUMERO_ANALISE"), QStringLiteral("Análise")}});
    painel->addWidget(GrdInconst);
    auto* menuInconsist = new QMenu(GrdInconst);
    menuInconsist->setObjectName(QStringLiteral("PopupInconsist"));
    // The release applies to the current row of this list, which Modelo finds by itself.
    connect(menuInconsist->addAction(QStringLiteral("Liberar p/ Faturamento")), &QAction::triggered, this,
            [this] { executa([this] { Modelo->LiberaInconsistenciaAtual(); }); });
    connect(menuInconsist->addAction(QStringLiteral("Exportar para Planilha")), &QAction::triggered, this,
            [this] { executa([this] { ExportaGrid(GrdInconst, true); }); });
    GrdInconst->setPopupMenu(menuInconsist);
    // A double click takes the clerk from the inconsistency to its note in the grid above,
    // searching by note number.
    GrdInconst->onDblClick = [this] {
        executa([this] {
            if (Modelo->QryInconsistencias->isActive() && !Modelo->QryInconsistencias->isEmpty())
                Modelo->LocalizaNDGrade(Modelo->QryInconsistencias->fieldByName(QStringLiteral("NUMERO_ND")).asString());
        });
    };
    // Hidden until there is something to list; mostraInconsistencias and fechaInconsistencias
    // decide from then on.
    pnlInconsist->hide();
    analitico->addWidget(pnlInconsist);
    lblOrd = new QLabel(TabAnalitico);
    lblOrd->setObjectName(QStringLiteral("lblOrd"));
    barra->addWidget(lblOrd);
    // One handler serves the three grids, so the loop has to come after the last of them,
    // GrdInconst, has been created. Each connection keeps its own grid.
    for (korv::ui::DBGrid* grade : {grdResumo, GrdDetND, GrdInconst})
        connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, grade](int coluna) {
            executa([this, grade, coluna] { GrdDetNDTitleClick(grade, coluna); });
        });
}

// A click on a column title sorts that grid's rows (Ctrl adds the column to the sort).
void TFRelNd_Nao_FaturadaCliente::GrdDetNDTitleClick(korv::ui::DBGrid* grade, int coluna)
{
    korv::db::Dataset* linhas = grade->dataset();
    // A click can come while the grid has no open data, or with a column outside those shown; both
    // are ignored.
    if (!linhas || !linhas->isActive() || coluna < 0 || coluna >= grade->columnCountShown())
        return;
    const bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
    // Ordenacao keeps the columns clicked so far. When it returns an empty order the rows stay as
    // they are, but the label is refreshed all the same.
    const QString ordem = Ordenacao.Clica(grade->column(coluna).fieldName, ctrl);
    if (!ordem.isEmpty())
        linhas->setSort(ordem);
    lblOrd->setText(Ordenacao.Texto());
}

// The analysis waits on the program's background worker with this screen disabled, while the
// progress window follows it.
void TFRelNd_Nao_FaturadaCliente::ligaAndamento()
{
    TelaSelecao& tela = Modelo->Tela;
    tela.abreProgresso = [this](const QString& titulo, const QString& mensagem) {
        // Opening again replaces the window that was there. It belongs to this screen and
        // disappears with fechaProgresso, or with the screen itself.
        m_andamento = std::make_unique<TFVerAndamento>(this, titulo, false);
        m_andamento->setLabelText(mensagem);
        m_andamento->show();
    };
    tela.progresso = [this](int feitos, int total, const QString& mensagem) {
        // A report of progress that arrives with no window open is ignored.
        if (!m_andamento)
            return;
        // The maximum goes first, so that the value falls within the new range when it is set.
        m_andamento->setMaximum(total);
        m_andamento->setValue(feitos);
        m_andamento->setLabelText(mensagem);
    };
    tela.fechaProgresso = [this] { m_andamento.reset(); };
    tela.motivo = [this](int tipoMotivo) {
        TFLogAlteracao::Pedido pedido;
        pedido.tipoMotivo = tipoMotivo;
        pedido.permiteCancelar = true;
        const auto dialogo = TFLogAlteracao::CriaLogAlteracao(this, pedido);
        // True only when the dialog could be created and the reason was confirmed. A cancelled
        // dialog and a missing one give the same answer, false.
        return dialogo && dialogo->MotivoConfirmado;
    };
    tela.segundoPlano = [this](const std::function<void()>& trabalho, const std::function<void()>& acompanha) {
        korv::ui::BusyCursor ampulheta;
        // With the screen disabled the clerk cannot change marks or filters while the work on them
        // is going on.
        setEnabled(false);
        // Enabling again in a destructor covers the exception as well: if the work fails, the
        // screen does not stay locked.
        struct Reabilita {
            QWidget* tela;
            ~Reabilita() { tela->setEnabled(true); }
        } reabilita{this};
        // The work runs away from the interface, with acompanha to follow it. This call must
        // return only when the work is over, since the screen is enabled again on leaving the
        // function.
        korv::ui::runOnBackgroundWorker(trabalho, acompanha, 1000);
    };
}

void TFRelNd_Nao_FaturadaCliente::fechaInconsistencias()
{
    // The inconsistencies belong to one analysis. They are dropped before a new query, an
    // analysis, a generation or a tab change, so old results are not taken for those of the
    // present selection.
    Modelo->QryInconsistencias->close();
    pnlInconsist->hide();
}

void TFRelNd_Nao_FaturadaCliente::mostraInconsistencias()
{
    // The panel appears only if Modelo left an open list with at least one row. A closed list and
    // one without rows both mean that there is nothing to show.
    pnlInconsist->setVisible(Modelo->QryInconsistencias->isActive() && !Modelo->QryInconsistencias->isEmpty());
}

void TFRelNd_Nao_FaturadaCliente::BtnAnaliseNDClick()
{
    fechaInconsistencias();
    // Modelo does the analysis over the marked notes and leaves its findings in
    // QryInconsistencias; the old list is closed before and the new one shown after.
    Modelo->AnalisaSelecionadas();
    mostraInconsistencias();
}

// "Faturas por C.C.": the button stays off while the database makes the batch.
void TFRelNd_Nao_FaturadaCliente::btnGerarFaturaCCClick()
{
    fechaInconsistencias();
    btnGerarFaturaCC->setEnabled(false);
    // The destructor turns the button on again even when the generation throws, and the exception
    // still reaches executa.
    struct Religa {
        QPushButton* botao;
        ~Religa() { botao->setEnabled(true); }
    } religa{btnGerarFaturaCC};
    {
        // The block ends the busy cursor before the inconsistencies are presented.
        korv::ui::BusyCursor ampulheta;
        Modelo->GerarFaturasCentroCusto();
    }
    mostraInconsistencias();
}

void TFRelNd_Nao_FaturadaCliente::btnSalvarClick()
{
    korv::ui::BusyCursor ampulheta;
    Modelo->SalvaAlteracoes();
}

void TFRelNd_Nao_FaturadaCliente::btnLocConsultaNDClick()
{
    // The answer is optional: without a value no search is made, while a text that was accepted
    // goes to the search as it is.
    const std::optional<QString> nd = korv::ui::DialogHost::inputText(this, QStringLiteral("Consulta Nota Despacho"),
                                                                      QStringLiteral("Nota de Despacho a ser Pesquisada:"), QString());
    if (nd)
        Modelo->LocalizaNDGrade(*nd);
}

void TFRelNd_Nao_FaturadaCliente::AlteraSelecao(bool inverter)
{
    Modelo->AlteraSelecao(inverter);
}

// "Editar ND": the current ND in the dispatch-note screen (modeless); when that screen closes
// the row is read again.
void TFRelNd_Nao_FaturadaCliente::BtnEditaNDClick()
{
    korv::db::Dataset& linhas = *Modelo->MemDetalhe;
    if (!linhas.isActive() || linhas.isEmpty())
        return;
    // Group and number are copied now because the other screen is modeless: by the time it closes,
    // the clerk may be on another row.
    const int grupo = int(linhas.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger());
    const int numero = int(linhas.fieldByName(QStringLiteral("NUMERO_ND")).asInteger());
    const QString classe = QStringLiteral("TFCadNotaDespacho");
    // The screen is created by its class name, so this code does not depend on its header.
    QWidget* tela = korv::ui::FormRegistry::create(classe);
    auto* abertura = dynamic_cast<AbreDocumentoTela*>(tela);
    // The cast gives null both when the class is not registered and when the screen cannot open a
    // document. Deleting a null pointer is harmless, so both cases share this path.
    if (!abertura) {
        delete tela;
        MensagemSistema(this, korv::ui::FormRegistry::unavailableMessage(classe), MB_ICONINFORMATION);
        return;
    }
    try {
        // The note is opened by the sigla of its group, not by the code. If the opening fails, the
        // new screen is deleted and the exception goes on to executa.
        abertura->AbreDocumento(linhas.fieldByName(QStringLiteral("SIGLA_GRUPOEMPRESA")).asString().trimmed(), QString::number(numero));
    } catch (...) {
        delete tela;
        throw;
    }
    // Connected only after the document opened, so a failed opening causes no reload. The filters
    // are read when the other screen is destroyed, not now. With this screen as context the
    // connection ends if it is destroyed first.
    connect(tela, &QObject::destroyed, this, [this, grupo, numero] {
        executa([this, grupo, numero] { Modelo->RecarregaND(filtro(), grupo, numero); });
    });
    MostraFormulario(tela, false);
}

// The client of a CNPJ in the client screen, modeless, loaded without its lookup.
void TFRelNd_Nao_FaturadaCliente::AbreCadastroCliente(const QString& cnpj)
{
    if (cnpj.trimmed().isEmpty())
        return;
    korv::ui::BusyCursor ampulheta;
    auto* cliente = new TFCadCliente(this);
    cliente->setWindowFlag(Qt::Window);
    // Nobody keeps a pointer to this window: it deletes itself when closed, or goes together with
    // this screen, its parent.
    cliente->setAttribute(Qt::WA_DeleteOnClose);
    // The CNPJ has to be set before PesquisarClick, which takes it from here.
    cliente->CnpjCpfPesquisa = cnpj.trimmed();
    cliente->show();
    cliente->PesquisarClick();
}

// "Imprimir ND's": the NDs of the invoices just generated, in ND-number order, each printed at
// once to the user's port with its values; before a generation, the selected NDs.
void TFRelNd_Nao_FaturadaCliente::BtnImprimirNDsClick()
{
    QList<std::pair<int, int>> nds;
    // After a generation the notes come from the items of the invoices, because the marks may have
    // changed since. The selection table is used only while there is no generated invoice.
    if (!m_geradas.isEmpty()) {
        // All the invoices go in as a single array parameter. Items with status C are left out,
        // and coalesce keeps those with no status, which a plain comparison with null would drop.
        korv::db::Dataset itens(FDMDataBase->ADODatabase,
                                QStringLiteral("select cod_grupoempresa, num_nd from dbo.faturaitem "
                                               " where cod_grupoempresa_fat = :g and num_fat = any((:f)::integer[]) "
                                               "   and coalesce(status, '') <> 'C' order by num_nd, cod_grupoempresa"));
        QStringList faturas;
        for (int fatura : m_geradas)
            faturas << QString::number(fatura);
        // Builds the text of a PostgreSQL array: invoices 101 and 102 become {101,102}.
        itens.setParamValues({m_grupoGeradas, QLatin1Char('{') + faturas.join(QLatin1Char(',')) + QLatin1Char('}')});
        itens.open();
        for (; !itens.eof(); itens.next())
            nds.append({int(itens.field(0).asInteger()), int(itens.field(1).asInteger())});
    } else {
        for (int linha = 0; linha < GrdSelND->rowCount(); ++linha)
            nds.append({GrdSelND->item(linha, 0)->text().toInt(), GrdSelND->item(linha, 2)->text().toInt()});
    }
    korv::ui::BusyCursor ampulheta;
    korv::db::Connection* conexao = FDMDataBase->ADODatabase;
    // The three datasets are created once and reused for each note. The volumes and the fiscal
    // notes come in the order of their sequence numbers.
    korv::db::Dataset nd(conexao, QStringLiteral("select * from dbo.nota_despacho where cod_grupoempresa = :g and numero_nd = :n"));
    korv::db::Dataset cubagem(conexao, QStringLiteral("select * from dbo.nota_despacho_cubagem where cod_grupoempresa = :g "
                                                      "and numero_nd = :n order by sequencia_cubagem"));
    korv::db::Dataset nfs(conexao, QStringLiteral("select * from dbo.nota_despacho_notafiscal where cod_grupoempresa = :g "
                                                  "and numero_nd = :n order by sequencia_notafiscal"));
    for (const auto& [grupo, numero] : nds) {
        // Each dataset is closed before it gets new parameters, so the rows of the previous note
        // cannot be printed with this one.
        for (korv::db::Dataset* dados : {&nd, &cubagem, &nfs}) {
            dados->close();
            dados->setParamValues({grupo, numero});
            dados->open();
        }
        // A note no longer in the table is skipped and the others still print.
        if (!nd.isEmpty())
            CriaImpressaoND(this, nd, cubagem, nfs, QString(), PortaImpressao, false, true, false, false);
    }
}

void TFRelNd_Nao_FaturadaCliente::btnImportarNDsClick()
{
    const QString arquivo = korv::ui::DialogHost::openFileName(this, QStringLiteral("Selecione o arquivo de importação"), {},
                                                               QStringLiteral("Arquivos de Texto (*.txt)"));
    if (arquivo.isEmpty())
        return;
    korv::ui::BusyCursor ampulheta;
    try {
        QFile entrada(arquivo);
        // Failing to open the file is raised as an exception so that it ends in the same message
        // as a failure of the import below.
        if (!entrada.open(QIODevice::ReadOnly))
            throw std::runtime_error(entrada.errorString().toStdString());
        const QByteArray conteudo = entrada.readAll();
        // The workstation's files: UTF-8 when they read as such, else the Windows code page.
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The decoder works while this text is built, so its error state means something only
        // afterwards. On an error the bytes are decoded again from the start in the other
        // encoding.
        QString texto = utf8(conteudo);
        if (utf8.hasError())
            texto = korv::office::DeWindows1252(conteudo);
        // Splitting at the line feed and removing the carriage return accepts Windows and Unix
        // files alike. A file that ends with a line break yields one last empty line, which is
        // passed on too.
        QStringList linhas = texto.split(QLatin1Char('\n'));
        for (QString& linha : linhas)
            if (linha.endsWith(QLatin1Char('\r')))
                linha.chop(1);
        Modelo->ImportaListaNDs(linhas);
    } catch (const std::exception&) {
        MensagemSistema(this, QStringLiteral("Não foi possível importar o arquivo indicado!"), MB_ICONERROR);
    }
}

void TFRelNd_Nao_FaturadaCliente::btnImportaPlanilhaClick()
{
    const QString arquivo = korv::ui::DialogHost::openFileName(this, QStringLiteral("Selecione o arquivo de importação"), {},
                                                               QStringLiteral("Arquivos do Excel (*.xls *.xlsx)"));
    if (arquivo.isEmpty())
        return;
    // Declared outside the block because the summary is shown after the busy cursor has ended. It
    // stays empty when the spreadsheet cannot be read, so in that case only the error message
    // appears.
    QStringList naoLocalizadas;
    {
        korv::ui::BusyCursor ampulheta;
        try {
            const korv::office::Planilha planilha = korv::office::LePlanilha(arquivo);
            QList<std::pair<QString, QString>> nds;
            // Row 0 holds the titles and is skipped. The first column is the company group, the
            // second the note number.
            for (int linha = 1; linha < planilha.linhas(); ++linha) {
                const QString grupo = planilha.celula(linha, 0).comoTexto().trimmed();
                // The first blank group ends the reading: with data in rows 1 to 3, a blank row 4
                // and more data in row 5, only three notes are taken.
                if (grupo.isEmpty())
                    break;
                nds.append({grupo, planilha.celula(linha, 1).comoTexto()});
            }
            // Modelo marks the notes it finds in the list and returns the others, which the window
            // below shows one per line.
            naoLocalizadas = Modelo->MarcaNDsPlanilha(nds);
        } catch (const korv::office::ErroPlanilha& erro) {
            MensagemSistema(this, erro.texto(), MB_ICONINFORMATION);
        }
    }
    if (naoLocalizadas.isEmpty())
        return;
    TFmensagem resumo(this);
    resumo.setWindowTitle(QStringLiteral("Resumo da Importação"));
    for (const QString& linha : naoLocalizadas)
        resumo.AdicionaLinha(linha);
    korv::ui::DialogHost::execWidget(resumo);
}

void TFRelNd_Nao_FaturadaCliente::ExportaNaoFaturadasGeral()
{
    // The database refuses the same period asked again within 30 seconds.
    korv::db::Dataset guarda(FDMDataBase->ADODatabase,
                             QStringLiteral("select aceitar, ret_seq from dbo.registra_exportacao_nd_nao_faturadas(:i, :f)"));
    guarda.setParamValues({DataIni->date(), Datafim->date()});
    guarda.open();
    // The number of this request is read along with the answer and is used at the end to record
    // how long the export took.
    const qint64 log = guarda.field(1).asLargeInt();
    if (!guarda.field(0).asBoolean()) {
        MensagemSistema(this, QStringLiteral("É necessário aguardar 30 segundos para executar o mesmo relatório!"), MB_ICONWARNING);
        return;
    }
    const QString destino = CaminhoPastaSistema(QStringLiteral("NDsNaoFaturadasGeral.xlsx"));
    // The template is saved next to the result under a name of its own, so that it is not mixed up
    // with the finished spreadsheet and can be deleted afterwards.
    const QString modelo = destino + QStringLiteral(".modelo.xlsx");
    QString erro;
    // Without the template there is nothing to fill in, so the export stops before the heavy query
    // runs. The cause is added to the message when there is one.
    if (!BaixaArquivo(UrlBaseWeb + PastaRelatoriosWeb + QStringLiteral("NDsNaoFaturadasGeral.xlsx"), modelo, &erro)) {
        MensagemSistema(this,
                        QStringLiteral("Não foi possível obter o modelo da planilha NDsNaoFaturadasGeral.xlsx no servidor de relatórios.")
                            + (erro.isEmpty() ? QString() : QStringLiteral("\r") + erro),
                        MB_ICONERROR);
        return;
    }
    korv::ui::BusyCursor ampulheta;
    korv::db::Dataset linhas(FDMDataBase->ADODatabase, QStringLiteral("select * from dbo.nd_nao_faturadas_geral(:i, :f)"));
    // Only the period is sent. The payer, the group and the other filters on screen do not narrow
    // this export.
    linhas.setParamValues({DataIni->date(), Datafim->date()});
    linhas.open();
    const bool escrito = ExportaConsultaExcel(linhas, modelo, destino, false, 4, 0, QString(), 0, QString());
    // The template is removed whether or not the spreadsheet was written.
    QFile::remove(modelo);
    RegistraTempoExcelBd(log);
    // The spreadsheet is opened only if it was written, so an older file of the same name is not
    // shown as the new result.
    if (escrito)
        AbrePlanilhaNoPrograma(destino);
}

void TFRelNd_Nao_FaturadaCliente::btnAplicarCortesiaClick()
{
    korv::db::Dataset& linhas = *Modelo->MemDetalhe;
    if (!linhas.isActive())
        return;
    // Emptied first because this global is shared with the lookups: a value left by another screen
    // would be offered as the reason of the courtesy.
    RetornoPesquisa4.clear();
    QString motivo;
    // Walks through the whole list by moving the current record, so on a complete run the grid
    // does not stay on the row it was on.
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        // Only marked notes that are not pre-issued get the courtesy window; the others are passed
        // over without a message.
        if (linhas.fieldByName(QStringLiteral("SEL")).asString() == QLatin1String("S")
            && linhas.fieldByName(QStringLiteral("PREEMITIDA")).asString() != QLatin1String("S")) {
            TFCortesiaND cortesia(this);
            // When the preparation of one note is refused the whole run ends, not just that note.
            // The notes already handled stay as they are.
            if (!cortesia.PreparaCortesiaND(linhas.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
                                            linhas.fieldByName(QStringLiteral("NUMERO_ND")).asInteger(), motivo))
                return;
            korv::ui::DialogHost::execWidget(cortesia);
        }
        // The reason left by one window is offered to the next, so the same text need not be typed
        // for each note. The first note starts with an empty one.
        motivo = RetornoPesquisa4;
    }
}
