/*
 * Searches the pays of drivers in a period, homologates or recalculates them one by one, and in
 * payment mode pays the homologated ones. The filters pass through parametros, whose fixed order
 * is shared by the summary, the detail, the payment run and the batch receipts. The summary has a
 * row per driver; opening the second tab makes AbreDetalhe load the pays of the driver on the
 * current row. Actions on pays work on the current row of QryDetalhe and most end by reloading it.
 * RGFopag decides whether the main button searches or pays.
 */
#include "manifests/tela/UCadAgregadoHomologacao.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QMenu>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "forms/UCadModel.h"
#include "manifests/tela/UCadAgregadoPagamento.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogHost.h"
#include "platform/report/Relatorio.h"

namespace {

// Serves both as window title and as the menu name under which direito looks up the rights, so
// rewording the title would also change which rights are found.
const QString kTelaHomologacao = QStringLiteral("Homologação de Remuneração de Veículos");
// Must match the start of the database's refusal letter for letter, final space included:
// btnSalvarClick appends the ROL of the row and compares the whole text. If the wording differs,
// the refusal is shown as an ordinary error, without the question.
const QString kZeradoHomologacao = QStringLiteral("O Pagamento não pode ser homologado, pois o valor está zerado! ROL ");

// Gives an invalid date for text that is incomplete or not in the calendar: "31/02/2024" fails
// just as an empty mask does. Callers test isValid before using it.
QDate dataDigitada(const QLineEdit* edit)
{
    return QDate::fromString(edit->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// The summary's columns: the averages per day in dark red, the values per operation in green.
std::vector<korv::ui::GridColumn> colunasResumo()
{
    const QColor vermelho(Qt::darkRed), verde(Qt::darkGreen);
    std::vector<korv::ui::GridColumn> colunas{{"CPF", "CPF Motorista"},
                                              {"Nome", "Nome Motorista"},
                                              {"Departamento", "Departamento"},
                                              {"Categoria", "Categoria"},
                                              {"Vl Total", "Vl Total"},
                                              {"PAG_AGREGADO_REMUNERACAO", "Última Tabela Remuneração"},
                                              {"DiasUteis", "Dias Úteis"},
                                              {"Qtd_diarias", "Qt. Diárias"},
                                              {"QTDE Rols", "Qtd Rols"}};
    const std::pair<const char*, const char*> porDia[] = {{"Kg", "KG"},       {"Ent", "Entregas"},      {"Col", "Coletas"},
                                                          {"Emerg", "Emergências"}, {"AWB-D", "AWB-D"}, {"AWB-R", "AWB-R"},
                                                          {"% WAP", "% WAP"}, {"Km Rod", "KM Rodado"}, {"Hr Trab", "Hr Trabalhadas"}};
    // The names are decoded as UTF-8 because some carry accents, such as "DIÁRIA" in the next
    // list; read as Latin-1 they would not match the field of the result.
    for (const auto& [campo, titulo] : porDia)
        colunas.push_back({.fieldName = QString::fromUtf8(campo), .title = QString::fromUtf8(titulo), .titleColor = vermelho});
    const std::pair<const char*, const char*> porOperacao[] = {
        {"Vl Kg", "Vl KG"}, {"Vl Op", "Vl Operação"}, {"Vl Km", "Vl KM"}, {"DIÁRIA", "Vl Diária"}};
    for (const auto& [campo, titulo] : porOperacao)
        colunas.push_back({.fieldName = QString::fromUtf8(campo), .title = QString::fromUtf8(titulo), .titleColor = verde});
    // Comparing through string_view compares the text, where two plain char pointers would compare
    // addresses. Only MODELO_VEICULO gets a title of its own; the others are titled with their
    // field name.
    for (const char* campo : {"MODELO_VEICULO", "St Liberado", "St Recalc", "St Homolog", "St Pago", "St Banido", "Qt Aproveitamento"})
        colunas.push_back({QString::fromUtf8(campo), campo == std::string_view("MODELO_VEICULO") ? QStringLiteral("Modelo Veículo")
                                                                                              : QString::fromUtf8(campo)});
    return colunas;
}

bool direito(const QString& nivel4)
{
    return VerificaAcessoMenu(QStringLiteral("Operacional"), QStringLiteral("Operação"), kTelaHomologacao, nivel4);
}

}  // namespace

// The order matters: carregaListas fills combos that montaTela creates, and AtualizaModo then sets
// the status combo and the button text from the finished controls.
TFCadAgregadoHomologacao::TFCadAgregadoHomologacao(QWidget* parent) : korv::ui::Form(parent)
{
    montaTela();
    carregaListas();
    AtualizaModo();
}

void TFCadAgregadoHomologacao::montaTela()
{
    setObjectName(QStringLiteral("FCadAgregadoHomologacao"));
    setWindowTitle(kTelaHomologacao);
    setAttribute(Qt::WA_DeleteOnClose);
    korv::db::Connection* conexao = FDMDataBase->ADODatabase;
    const auto edit = [this](const char* nome, bool leitura = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(leitura);
        return e;
    };
    const auto combo = [this](const char* nome) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(nome));
        return c;
    };
    const auto botao = [this](const char* nome, const QString& legenda) {
        auto* b = new QPushButton(legenda, this);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    DataIni = edit("DataIni");
    Datafim = edit("Datafim");
    // The mask allows digits only and sets the slashes, but it accepts impossible days; those are
    // refused later in parametros.
    for (QLineEdit* d : {DataIni, Datafim})
        d->setInputMask(QStringLiteral("99/99/9999;_"));
    EdtPlaca = edit("EdtPlaca", true);
    BtnPesqVeiculo = botao("BtnPesqVeiculo", QStringLiteral("..."));
    EdtCPF = edit("EdtCPF", true);
    BtnPesqCPF = botao("BtnPesqCPF", QStringLiteral("..."));
    EdtModelo = edit("EdtModelo", true);
    BitBtn1 = botao("BitBtn1", QStringLiteral("..."));
    cbFilial = combo("cbFilial");
    CBDepto = combo("CBDepto");
    CBSistema = combo("CBSistema");
    CBTPRol = combo("CBTPRol");
    CBStatus = combo("CBStatus");
    // These texts are sent to the database as they are and compared in the code, "PAGO" and
    // "HOMOLOGADO" among them, so a change of wording here is not only visual.
    CBStatus->addItems({QStringLiteral("Todos"), QStringLiteral("LIBERADO"), QStringLiteral("HOMOLOGADO"),
                        QStringLiteral("PAGO"), QStringLiteral("CANCELADO"), QStringLiteral("BANIDO"),
                        QStringLiteral("RECALCULADO")});
    CBVinculo = combo("CBVinculo");
    // BtnPesqCPFClick selects these by position, 1 for AGREGADO to 4 for TERCEIRO, so a new kind
    // belongs at the end unless that mapping changes too.
    CBVinculo->addItems({QStringLiteral("Todos"), QStringLiteral("AGREGADO"), QStringLiteral("LOCADORA"),
                         QStringLiteral("FROTA"), QStringLiteral("TERCEIRO")});
    RGAnalitico = new QRadioButton(QStringLiteral("Rel. Analítico"), this);
    RGAnalitico->setObjectName(QStringLiteral("RGAnalitico"));
    RGAnalitico->setChecked(true);
    RGFopag = new QRadioButton(QStringLiteral("Gerar FOPAG"), this);
    RGFopag->setObjectName(QStringLiteral("RGFopag"));
    btnLocConsulta = botao("btnLocConsulta", QStringLiteral("&Consulta"));
    btnSalvar = botao("btnSalvar", QStringLiteral("Homologar Todos"));
    SpeedButton2 = botao("SpeedButton2", QStringLiteral("Recalcular Todos"));
    SpeedButton1 = botao("SpeedButton1", QStringLiteral("Editar Pagto"));
    BtnEditaND = botao("BtnEditaND", QStringLiteral("Editar Rol"));
    Sair = botao("Sair", QStringLiteral("&Sair"));

    auto* filtros = new QGroupBox(QStringLiteral("     Pesquisa e Seleção de ROL's"), this);
    auto* grade = new QGridLayout(filtros);
    // A read-only filter and the lookup button that fills it, side by side.
    const auto comBotao = [filtros](QLineEdit* edit, QPushButton* lupa) {
        auto* celula = new QWidget(filtros);
        auto* linha = new QHBoxLayout(celula);
        linha->setContentsMargins(0, 0, 0, 0);
        linha->addWidget(edit, 1);
        lupa->setMaximumWidth(28);
        linha->addWidget(lupa);
        return celula;
    };
    const std::pair<const char*, QWidget*> campos[] = {
        {"Período a ser Homologado / Pago", DataIni}, {"", Datafim}, {"Filial", cbFilial}, {"Departamento", CBDepto},
        {"Sistema", CBSistema}, {"Tipo de ROL", CBTPRol}, {"Placa", comBotao(EdtPlaca, BtnPesqVeiculo)},
        {"CPF Motorista", comBotao(EdtCPF, BtnPesqCPF)}, {"Status do Pagamento", CBStatus},
        {"Categoria", comBotao(EdtModelo, BitBtn1)}, {"Vínculo", CBVinculo}};
    // Six filters to a line, each taking two grid rows, label above control. The eleventh, with
    // coluna at 10, gets its label in row 2 and its control in row 3, both in column 4.
    int coluna = 0;
    for (const auto& [rotulo, controle] : campos) {
        grade->addWidget(new QLabel(QString::fromUtf8(rotulo), filtros), (coluna / 6) * 2, coluna % 6);
        grade->addWidget(controle, (coluna / 6) * 2 + 1, coluna % 6);
        ++coluna;
    }
    auto* tipo = new QGroupBox(QStringLiteral("Tipo de Relatório"), filtros);
    auto* tipoLayout = new QHBoxLayout(tipo);
    tipoLayout->addWidget(RGAnalitico);
    tipoLayout->addWidget(RGFopag);
    // Column 5 is free from row 2 on because the eleven filters end in column 4; a twelfth filter
    // would land on this box.
    grade->addWidget(tipo, 3, 5, 2, 1);
    grade->addWidget(btnLocConsulta, 3, 6);

    // The twelve placeholders follow the eleven values of parametros, with the web session last as
    // :se. The detail query below takes the same list, so a filter added to one must be added to
    // the other and to parametros.
    QryResumo = new korv::db::Dataset(conexao, QStringLiteral(
        "select * from dbo.stored_pag_agregado_pesquisa_homologacao(:i, :f, :fi, :pl, :cpf, :d, :s, :t, :st, :c, :v, :se)"),
        this);
    QryDetalhe = new korv::db::Dataset(conexao, QStringLiteral(
        "select * from dbo.stored_pag_agregado_pesquisa_homologacao_detalhe(:i, :f, :fi, :pl, :cpf, :d, :s, :t, :st, :c, "
        ":v, :se)"),
        this);
    grdResumo = new korv::ui::DBGrid(this);
    grdResumo->setObjectName(QStringLiteral("grdResumo"));
    grdResumo->setDataSource(new korv::ui::DataSource(QryResumo, this));
    grdResumo->setReadOnly(true);
    grdResumo->setColumns(colunasResumo());
    GrdDetND = new korv::ui::DBGrid(this);
    GrdDetND->setObjectName(QStringLiteral("GrdDetND"));
    GrdDetND->setDataSource(new korv::ui::DataSource(QryDetalhe, this));
    GrdDetND->setReadOnly(true);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto* resumo = new QWidget;
    auto* resumoLayout = new QVBoxLayout(resumo);
    resumoLayout->addWidget(new QLabel(QStringLiteral("   Resumo totalizador por Motorista ---ROL's não pagos"), resumo));
    resumoLayout->addWidget(grdResumo);
    auto* legenda = new QHBoxLayout;
    auto* vermelhas = new QLabel(QStringLiteral("Colunas em Vermelho - Média por Dia"), resumo);
    vermelhas->setStyleSheet(QStringLiteral("color: darkred"));
    auto* verdes = new QLabel(QStringLiteral("Colunas em Verde - Valor por Operação"), resumo);
    verdes->setStyleSheet(QStringLiteral("color: darkgreen"));
    legenda->addWidget(vermelhas);
    legenda->addSpacing(30);
    legenda->addWidget(verdes);
    legenda->addStretch();
    resumoLayout->addLayout(legenda);
    PageControl->addTab(resumo, QStringLiteral("Resumo"));
    auto* detalhe = new QWidget;
    auto* detalheLayout = new QVBoxLayout(detalhe);
    detalheLayout->addWidget(GrdDetND);
    auto* acoes = new QHBoxLayout;
    for (QPushButton* b : {BtnEditaND, btnSalvar, SpeedButton1, SpeedButton2})
        acoes->addWidget(b);
    acoes->addStretch();
    detalheLayout->addLayout(acoes);
    PageControl->addTab(detalhe, QStringLiteral("Analítico --> ROL's "));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filtros);
    layout->addWidget(PageControl, 1);
    layout->addWidget(Sair, 0, Qt::AlignRight);
    resize(1100, 700);

    AoClicar(btnLocConsulta, this, [this] { btnLocConsultaClick(); });
    AoClicar(btnSalvar, this, [this] { btnSalvarClick(); });
    AoClicar(SpeedButton2, this, [this] { SpeedButton2Click(); });
    AoClicar(SpeedButton1, this, [this] { SpeedButton1Click(); });
    AoClicar(BtnEditaND, this, [this] { BtnEditaNDClick(); });
    AoClicar(BtnPesqCPF, this, [this] { BtnPesqCPFClick(); });
    AoClicar(BtnPesqVeiculo, this, [this] { BtnPesqVeiculoClick(); });
    AoClicar(BitBtn1, this, [this] { BitBtn1Click(); });
    // activated fires for a choice by the user and not for setCurrentText. AtualizaModo and Pagar
    // set the status from code, and with currentIndexChanged the first of them would run
    // CBStatusChange, which checks RGAnalitico and would throw the user out of payment mode at
    // once.
    connect(CBStatus, &QComboBox::activated, this, [this] { ExecutaAcao(this, [this] { CBStatusChange(); }); });
    connect(grdResumo, &korv::ui::DBGrid::doubleClicked, this, [this] { ExecutaAcao(this, [this] { grdResumoDblClick(); }); });
    connect(grdResumo->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ExecutaAcao(this, [this, coluna] { grdResumoTitleClick(coluna); }); });
    PopupResumo = new QMenu(this);
    PopupResumo->setObjectName(QStringLiteral("PopupResumo"));
    connect(PopupResumo->addAction(QStringLiteral("Exportar")), &QAction::triggered, this,
            [this] { ExecutaAcao(this, [this] { ExportarClick(grdResumo); }); });
    ImprimirRPDI = PopupResumo->addAction(QStringLiteral("Imprimir RPDI"));
    ImprimirRPDI->setObjectName(QStringLiteral("ImprimirRPDI"));
    ImprimirRPAs = PopupResumo->addAction(QStringLiteral("Imprimir RPAs"));
    ImprimirRPAs->setObjectName(QStringLiteral("ImprimirRPAs"));
    // Hidden until btnLocConsultaClick searches with the status PAGO, since the receipts are for
    // drivers already paid.
    for (QAction* impressao : {ImprimirRPDI, ImprimirRPAs})
        impressao->setVisible(false);
    connect(ImprimirRPDI, &QAction::triggered, this,
            [this] { ExecutaAcao(this, [this] { ImprimirLoteClick(QStringLiteral("PlanPagtoAgregadoRPDILote")); }); });
    connect(ImprimirRPAs, &QAction::triggered, this,
            [this] { ExecutaAcao(this, [this] { ImprimirLoteClick(QStringLiteral("PlanPagtoAgregadoRPALote")); }); });
    grdResumo->setPopupMenu(PopupResumo);
    PopupDetalhe = new QMenu(this);
    PopupDetalhe->setObjectName(QStringLiteral("PopupDetalhe"));
    connect(PopupDetalhe->addAction(QStringLiteral("Exportar")), &QAction::triggered, this,
            [this] { ExecutaAcao(this, [this] { ExportarClick(GrdDetND); }); });
    GrdDetND->setPopupMenu(PopupDetalhe);
    // Leaving forgets the layout saved for the detail grid, whose columns follow the search.
    connect(Sair, &QPushButton::clicked, this, [this] {
        ArquivoIni(ArquivoIniGrades()).apagaSecao(QStringLiteral("FCadAgregadoHomologacao_1.GrdDetND"));
        close();
    });
    connect(RGFopag, &QRadioButton::toggled, this, [this] { AtualizaModo(); });
    // Unlike the status, this must also react to changes made by code: when BtnPesqCPFClick sets
    // the kind of the driver, the button has to change between "Pagar" and "Gerar RPA".
    connect(CBVinculo, &QComboBox::currentIndexChanged, this, [this] { AtualizaModo(); });
    // The detail is loaded when its tab, index 1, is opened, not when the summary row changes.
    // Moving or inserting tabs would break this test and the return to index 0 in
    // btnLocConsultaClick.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int indice) {
        if (indice == 1)
            ExecutaAcao(this, [this] { AbreDetalhe(); });
    });
    connect(GrdDetND, &korv::ui::DBGrid::doubleClicked, this, [this] { ExecutaAcao(this, [this] { GrdDetNDDblClick(); }); });
}

// The branches, departments, systems and manifest types the user may filter by.
void TFCadAgregadoHomologacao::carregaListas()
{
    korv::db::Connection& conexao = *FDMDataBase->ADODatabase;
    // Kept in a member because CBStatusChange needs it again when it turns the payment option back
    // on.
    m_podePagar = direito(QStringLiteral("Efetua Pagamento"));
    const bool vev = direito(QStringLiteral("Visualiza ROLS VEV"));
    const bool korvelta = direito(QStringLiteral("Visualiza ROLS Korvelta"));
    RGFopag->setEnabled(m_podePagar);
    korv::db::Dataset filiais(&conexao, QString());
    if (direito(QStringLiteral("Visualiza Todas as Filiais"))) {
        cbFilial->addItem(QStringLiteral("Todos"));
        filiais.setSql(QStringLiteral("select sigla from dbo.pag_agregado_grupo where (:k and id_korvelta is not null) "
                                      "or (:v and id_vev is not null) order by id"));
        filiais.setParamValues({korvelta, vev});
    } else {
        filiais.setSql(QStringLiteral("select * from dbo.stored_pag_agregado_filial(:g, :u)"));
        filiais.setParamValues({GrupoEmpresaLogado, UsuarioLogadoCurto});
    }
    filiais.open();
    for (filiais.first(); !filiais.eof(); filiais.next())
        cbFilial->addItem(filiais.field(0).asString());
    // With a single entry there is nothing to choose, so the combo is locked on it; two or more
    // entries unlock it.
    cbFilial->setEnabled(cbFilial->count() > 1);
    // The whole text, code and name joined by " - ", is what parametros later sends as the
    // department, so its format is part of the agreement with the queries.
    korv::db::Dataset departamentos(
        &conexao, QStringLiteral("select cen_codigo || ' - ' || cen_nome from contfin.quelvi_centrodecusto order by cen_codigo"));
    departamentos.open();
    if (!departamentos.isEmpty()) {
        CBDepto->addItem(QStringLiteral("Todos"));
        for (departamentos.first(); !departamentos.eof(); departamentos.next())
            CBDepto->addItem(departamentos.field(0).asString());
    }
    if (vev || korvelta)
        CBTPRol->addItem(QStringLiteral("Todos"));
    if (korvelta) {
        korv::db::Dataset tipos(&conexao, QStringLiteral("select * from dbo.stored_pag_agregado_tp_rol(1::smallint)"));
        tipos.open();
        for (tipos.first(); !tipos.eof(); tipos.next())
            CBTPRol->addItem(tipos.field(0).asString());
    }
    if (vev) {
        korv::db::Dataset tipos(&conexao, QStringLiteral("select dbo.pag_agregado_tipo_rol_vev(t) || ' (VEV)' "
                                                         "from vev.tbdromaneiotipo t order by t.id_tpromaneio"));
        tipos.open();
        for (tipos.first(); !tipos.eof(); tipos.next())
            CBTPRol->addItem(tipos.field(0).asString());
    }
    // Both rights give three entries and an open combo; one right gives that system alone and a
    // locked combo; none leaves it empty and locked.
    if (vev && korvelta)
        CBSistema->addItems({QStringLiteral("Todos"), QStringLiteral("Korvelta"), QStringLiteral("VEV WEB")});
    else if (vev || korvelta)
        CBSistema->addItem(vev ? QStringLiteral("VEV WEB") : QStringLiteral("Korvelta"));
    CBSistema->setEnabled(CBSistema->count() > 1);
}

// The radio button is the only record of the mode; there is no separate flag to keep in step with
// it.
bool TFCadAgregadoHomologacao::pagamento() const
{
    return RGFopag->isChecked();
}

// Payment mode pays the homologated pays; the button words what it will do.
void TFCadAgregadoHomologacao::AtualizaModo()
{
    if (pagamento()) {
        // Payment works on homologated pays, so the status is forced and locked while the mode
        // lasts. Going back unlocks it but leaves HOMOLOGADO selected until another status is
        // chosen.
        CBStatus->setCurrentText(QStringLiteral("HOMOLOGADO"));
        CBStatus->setEnabled(false);
        btnLocConsulta->setText(CBVinculo->currentText() == u"TERCEIRO" ? QStringLiteral("&Gerar RPA")
                                                                        : QStringLiteral("&Pagar"));
    } else {
        CBStatus->setEnabled(true);
        btnLocConsulta->setText(QStringLiteral("&Consulta"));
    }
}

// Collects the filters for every search and run. The CPF comes from the caller because the
// summary, the payment and the receipts use the filter typed, while the detail uses the driver of
// the current row. A bad date is reported here, so callers need no test of their own.
QVariantList TFCadAgregadoHomologacao::parametros(const QString& cpf) const
{
    const QDate inicio = dataDigitada(DataIni), fim = dataDigitada(Datafim);
    if (!inicio.isValid()) {
        MensagemSistema(const_cast<TFCadAgregadoHomologacao*>(this), QStringLiteral("Por favor informe a data inicial!"),
                        MB_ICONWARNING);
        // Abort leaves the caller as well: no method of this class catches it, so nothing is
        // queried or paid without a full period. The message has already been shown.
        throw korv::db::Abort();
    }
    if (!fim.isValid()) {
        MensagemSistema(const_cast<TFCadAgregadoHomologacao*>(this), QStringLiteral("Por favor informe a data final!"),
                        MB_ICONWARNING);
        throw korv::db::Abort();
    }
    // Eleven values, matched by position in the two searches, in the names listed in Pagar and in
    // the SQL of ImprimirLoteClick. Swapping two of them would go unnoticed by the compiler and
    // filter by the wrong field.
    return {inicio, fim, cbFilial->currentText(), EdtPlaca->text().trimmed(), cpf, CBDepto->currentText(),
            CBSistema->currentText(), CBTPRol->currentText(), CBStatus->currentText(), m_categoria, CBVinculo->currentText()};
}

void TFCadAgregadoHomologacao::btnLocConsultaClick()
{
    if (pagamento()) {
        Pagar();
        return;
    }
    // Read before anything is closed: if a date is bad, the summary already on screen stays as it
    // was.
    QVariantList valores = parametros(EdtCPF->text().trimmed());
    valores << SessaoWebUsuario();
    // Going back to the summary also means that the detail tab must be opened again, which is what
    // loads the detail for the new result.
    PageControl->setCurrentIndex(0);
    for (QAction* impressao : {ImprimirRPDI, ImprimirRPAs})
        impressao->setVisible(CBStatus->currentText() == u"PAGO");
    // The new result comes in the order of the query, so the memory of earlier title clicks is
    // dropped; otherwise the next click would carry on from a sort no longer shown.
    m_ordenacao.Limpa();
    QryResumo->close();
    QryResumo->setParamValues(valores);
    QryResumo->open();
}

void TFCadAgregadoHomologacao::AbreDetalhe()
{
    // Closed before the test, so that without a summary row the grid is empty and does not keep
    // the pays of another driver.
    QryDetalhe->close();
    if (!QryResumo->isActive() || QryResumo->isEmpty())
        return;
    // The row's CPF replaces the one in EdtCPF: with no driver in the filter the summary lists
    // many, and the detail still shows just the one selected. The other filters are read as they
    // stand at this moment.
    QVariantList valores = parametros(CampoAtual(*QryResumo, QStringLiteral("CPF")));
    valores << SessaoWebUsuario();
    QryDetalhe->setParamValues(valores);
    QryDetalhe->open();
}

// Homologates the pay on the current row of QryDetalhe, or removes its homologation when remover
// is true. The caller must have made sure that there is a row. Database errors are not caught
// here: btnSalvarClick treats them pay by pay, while a double click lets them pass on.
void TFCadAgregadoHomologacao::homologa(bool remover)
{
    korv::db::StoredProc homologacao(QryDetalhe->connection(), QStringLiteral("STORED_PAG_AGREGADO_HOMOLOGACAO"));
    auto& p = homologacao.parameters();
    p.setValue(QStringLiteral("@CPF_MOTORISTA"), CampoAtual(*QryDetalhe, QStringLiteral("CPF Motorista")));
    p.setValue(QStringLiteral("@ID_PAG_AGREGADO"), QryDetalhe->fieldByName(QStringLiteral("ID Pagto")).value());
    p.setValue(QStringLiteral("@USUARIO"), UsuarioLogadoCurto);
    p.setValue(QStringLiteral("@REMOVER_HOMOLOGACAO"), remover);
    homologacao.execute();
}

void TFCadAgregadoHomologacao::GrdDetNDDblClick()
{
    if (CBStatus->currentText() == u"PAGO" || !QryDetalhe->isActive() || QryDetalhe->isEmpty())
        return;
    // The first column of the detail tells whether the pay is homologated. "S" gives true and
    // removes the homologation, any other value homologates, so double-clicking twice brings the
    // pay back to where it was.
    homologa(QryDetalhe->field(0).asString() == u"S");
    AbreDetalhe();
}

// Homologates every pay listed; a pay of no value asks whether to go on, any other refusal is
// shown and the loop goes on.
void TFCadAgregadoHomologacao::btnSalvarClick()
{
    if (!QryDetalhe->isActive())
        return;
    // homologa has no argument for the pay and reads the current row, so moving the cursor is what
    // selects the next one.
    for (QryDetalhe->first(); !QryDetalhe->eof(); QryDetalhe->next()) {
        try {
            // The try is inside the loop so that one refused pay does not stop the rest.
            homologa(false);
        } catch (const korv::db::DbError& erro) {
            const QString texto = erro.message();
            // Only an exact match counts. For ROL 123 the text must be the constant followed by
            // "123" and nothing more.
            if (texto == kZeradoHomologacao + CampoAtual(*QryDetalhe, QStringLiteral("ROL"))) {
                // Any answer but Yes ends the loop. The pays homologated before it stay so, and
                // the reload below shows them.
                if (MensagemSistema(this, texto + QStringLiteral(" - Continuar homologação?"), MB_YESNO | MB_ICONQUESTION) !=
                    IDYES)
                    break;
            } else {
                MensagemSistema(this, texto, MB_ICONERROR);
            }
        }
    }
    AbreDetalhe();
}

// Recalculates every pay listed; success is said only when none failed.
void TFCadAgregadoHomologacao::SpeedButton2Click()
{
    if (!QryDetalhe->isActive())
        return;
    int falhas = 0;
    for (QryDetalhe->first(); !QryDetalhe->eof(); QryDetalhe->next()) {
        korv::db::StoredProc recalculo(QryDetalhe->connection(), QStringLiteral("STORED_PAG_AGREGADO_RECALCULA"));
        recalculo.parameters().setValue(QStringLiteral("@CPF_MOTORISTA"), CampoAtual(*QryDetalhe, QStringLiteral("CPF Motorista")));
        recalculo.parameters().setValue(QStringLiteral("@ID_PAG_AGREGADO"), QryDetalhe->fieldByName(QStringLiteral("ID Pagto")).value());
        recalculo.parameters().setValue(QStringLiteral("@USUA_INCLUSAO"), UsuarioLogadoCurto);
        try {
            // Caught for each pay, so a failure is reported and counted while the loop moves on to
            // the next.
            recalculo.execute();
        } catch (const korv::db::DbError& erro) {
            ++falhas;
            MensagemSistema(this, erro.message(), MB_ICONERROR);
        }
    }
    // Said once, after the loop. With five pays and two failures, the clerk sees two error
    // messages and then a warning with the number 2.
    MensagemSistema(this,
                    falhas == 0 ? QStringLiteral("Recalculado com Sucesso")
                                : QStringLiteral("Recálculo concluído com %1 pagamento(s) não recalculado(s).").arg(falhas),
                    falhas == 0 ? MB_ICONINFORMATION : MB_ICONWARNING);
    AbreDetalhe();
}

void TFCadAgregadoHomologacao::Pagar()
{
    // Comes first so that a bad period stops the run before any question is asked.
    const QVariantList filtros = parametros(EdtCPF->text().trimmed());
    // Leaving the prompt gives an empty text, which is no valid date, so it ends the same way as
    // typing "31/04/2025": with a message and without payment.
    const QDate dia = QDate::fromString(
        korv::ui::DialogHost::inputText(this, QStringLiteral("Efetuar Pagamento"),
                                        QStringLiteral("Insira a data para pagamento. (dd/mm/aaaa)"))
            .value_or(QString())
            .trimmed(),
        QStringLiteral("dd/MM/yyyy"));
    if (!dia.isValid()) {
        MensagemSistema(this, QStringLiteral("Informe uma data válida para pagamento!"), MB_ICONWARNING);
        return;
    }
    const bool saude =
        MensagemSistema(this, QStringLiteral("Descontar Plano de Saúde?"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    // The second question is asked only for TERCEIRO; for the other kinds && stops at the first
    // test and comNf is false.
    const bool comNf = CBVinculo->currentText() == u"TERCEIRO" &&
                       MensagemSistema(this, QStringLiteral("Pagar Motoristas Terceiros com NF de Serviço?"),
                                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    korv::db::StoredProc run(QryResumo->connection(), QStringLiteral("STORED_PAG_AGREGADO_PAGAMENTO"));
    auto& p = run.parameters();
    // In the order of parametros, one name for each of its eleven values. The loop runs over the
    // values, so a filter added there without a name here would read past the end of this array.
    const char* nomes[] = {"@DT_INICIAL", "@DT_FINAL", "@FILIAL", "@PLACA", "@CPF_MOTORISTA", "@DEPARTAMENTO",
                           "@SISTEMA", "@TP_ROL", "@STATUS_PAGAMENTO", "@ID_CATEGORIA", "@TP_VINCULO"};
    for (int i = 0; i < filtros.size(); ++i)
        p.setValue(QLatin1String(nomes[i]), filtros[i]);
    p.setValue(QStringLiteral("@DATA_PARA_PAGAMENTO"), dia);
    p.setValue(QStringLiteral("@PLANO_SAUDE"), saude);
    p.setValue(QStringLiteral("@PAGAMENTO_COM_NF_SERVICO"), comNf);
    try {
        run.execute();
    } catch (const korv::db::DbError& erro) {
        // The reason reaches the clerk in a message, not only in the main form's label.
        MensagemSistema(this, erro.message(), MB_ICONERROR);
        return;
    }
    // The procedure can also refuse without raising an error, by returning a text in @RET_MSG.
    // Only an empty text lets the method go on to report success.
    const QString recusa = p.byName(QStringLiteral("@RET_MSG")).asString();
    if (!recusa.isEmpty()) {
        MensagemSistema(this, recusa, MB_ICONERROR);
        return;
    }
    // Only a warning: the run has been accepted by now and the steps below still follow.
    if (p.byName(QStringLiteral("@POSSUI_PAGAMENTO_NEGATIVO")).value.toBool())
        MensagemSistema(this, QStringLiteral("ATENÇÃO: Verificar registros com pagamento negativo!"), MB_ICONERROR);
    if (comNf) {
        // The report id travels to the form through this global, so it has to be set before the
        // form is opened.
        RetornoPesquisa1 = p.byName(QStringLiteral("@ID_RELATORIO_EMAIL")).asString();
        if (QWidget* nf = AbreFormularioPorNome(QStringLiteral("TFCadAgregadoNFTerceiro"), true))
            nf->deleteLater();
    }
    // Has to come before the search below, which in payment mode would call Pagar again.
    // Unchecking RGFopag also runs AtualizaModo at once, and that unlocks the status; this is why
    // the status is set to PAGO and locked only afterwards.
    RGAnalitico->setChecked(true);
    CBStatus->setCurrentText(QStringLiteral("PAGO"));
    CBStatus->setEnabled(false);
    btnLocConsultaClick();
    MensagemSistema(this, QStringLiteral("Pagamento Efetuado com sucesso!"), MB_ICONINFORMATION);
}

void TFCadAgregadoHomologacao::SpeedButton1Click()
{
    if (!QryDetalhe->isActive() || QryDetalhe->isEmpty())
        return;
    // qobject_cast gives null both when no form comes back and when it is of another class, so the
    // single test below covers the two cases.
    auto* tela = qobject_cast<TFCadAgregadoPagamento*>(AbreFormularioPorNome(QStringLiteral("TFCadAgregadoPagamento"), false));
    if (tela)
        tela->AbrePagamento(QryDetalhe->fieldByName(QStringLiteral("ID Pagto")).asLargeInt());
}

void TFCadAgregadoHomologacao::BtnEditaNDClick()
{
    if (!QryDetalhe->isActive() || QryDetalhe->isEmpty())
        return;
    auto* tela = qobject_cast<TFCadAgregadoPagamento*>(AbreFormularioPorNome(QStringLiteral("TFCadAgregadoPagamento"), false));
    if (!tela)
        return;
    // The pay is loaded first because Button1Click is called on the screen as it then stands; the
    // payment screen serves only as a passage and is closed right after.
    tela->AbrePagamento(QryDetalhe->fieldByName(QStringLiteral("ID Pagto")).asLargeInt());
    tela->Button1Click();
    tela->close();
}

// The driver chosen brings his active vehicle's plate and category and his kind.
void TFCadAgregadoHomologacao::BtnPesqCPFClick()
{
    EdtCPF->clear();
    EdtCPF->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesMotorista")).trimmed());
    // Without a driver the method stops with the CPF filter empty; plate, category and kind keep
    // what they had.
    if (EdtCPF->text().isEmpty())
        return;
    // The left joins keep the driver in the result even without an active vehicle, so his kind
    // still arrives; plate and category are then null. Only the first row is read.
    korv::db::Dataset motorista(FDMDataBase->ADODatabase,
                                QStringLiteral("select v.placa, c.ds_categoria, m.tp_motorista from dbo.motorista m "
                                               "left join dbo.veiculo v on m.cpf = v.cnpj_cpf and v.ativo = 'S' "
                                               "left join dbo.veiculo_categoria c on v.id_categoria = c.id_categoria "
                                               "where m.cpf = :cpf"));
    motorista.setParamValues({EdtCPF->text()});
    motorista.open();
    if (motorista.isEmpty())
        return;
    if (!motorista.field(0).isNull())
        EdtPlaca->setText(motorista.field(0).asString().trimmed());
    EdtModelo->setText(motorista.field(1).asString().trimmed());
    const QString tipo = motorista.field(2).asString().trimmed();
    // Turns the letter into a position in CBVinculo: "T" gives 4, which is TERCEIRO. An unknown
    // letter gives -1 and leaves the combo alone.
    const int vinculo = tipo == u"A" ? 1 : tipo == u"L" ? 2 : tipo == u"F" ? 3 : tipo == u"T" ? 4 : -1;
    if (vinculo >= 0)
        CBVinculo->setCurrentIndex(vinculo);
}

void TFCadAgregadoHomologacao::BtnPesqVeiculoClick()
{
    // An empty return from the search clears the plate, which removes that filter.
    EdtPlaca->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesVeiculo")).trimmed());
}

void TFCadAgregadoHomologacao::BitBtn1Click()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Categoria de Veículos");
    pesquisa.config.tabela = QStringLiteral("VEICULO_CATEGORIA");
    pesquisa.config.colunas = QStringLiteral("ID_CATEGORIA AS [ID], DS_CATEGORIA AS [Descrição]");
    pesquisa.config.campos = QStringLiteral("ID_CATEGORIA,DS_CATEGORIA");
    pesquisa.config.campoChave = QStringLiteral("ID_CATEGORIA");
    pesquisa.config.ordem = QStringLiteral("ID_CATEGORIA");
    // The return names are the aliases given in colunas, not the table's column names, so the two
    // have to be changed together. The first comes back as the method's result, the second in
    // RetornoPesquisa2.
    pesquisa.config.retornos[0] = QStringLiteral("ID");
    pesquisa.config.retornos[1] = QStringLiteral("Descrição");
    pesquisa.rotulos = {QStringLiteral("ID"), QStringLiteral("Descrição")};
    const QString id = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    // The id is what filters; the text is for reading. A result of "7" gives category 7 and its
    // description, while an empty one converts to 0 and clears the text.
    m_categoria = id.toInt();
    EdtModelo->setText(m_categoria > 0 ? RetornoPesquisa2.trimmed() : QString());
}

// Paid pays are only consulted: neither homologated nor recalculated, nor paid again.
void TFCadAgregadoHomologacao::CBStatusChange()
{
    const bool pago = CBStatus->currentText() == u"PAGO";
    RGAnalitico->setChecked(true);
    RGAnalitico->setEnabled(!pago);
    // Both conditions are needed: without m_podePagar, choosing PAGO and then another status would
    // offer payment to a user who lacks the right.
    RGFopag->setEnabled(!pago && m_podePagar);
    btnSalvar->setEnabled(!pago);
    SpeedButton2->setEnabled(!pago);
}

void TFCadAgregadoHomologacao::grdResumoDblClick()
{
    if (!QryResumo->isActive() || QryResumo->isEmpty())
        return;
    auto* tela = qobject_cast<TFCadModel*>(AbreFormularioPorNome(QStringLiteral("TFCadMotorista"), false));
    if (!tela)
        return;
    // Changing a window flag hides a window already shown, so show has to follow it.
    tela->setWindowFlag(Qt::WindowStaysOnTopHint);
    tela->show();
    // Opens the record of the driver on the current row by its key; Botoes is called afterwards so
    // that it works from the record now open.
    tela->Editor().abrePorChaves({CampoAtual(*QryResumo, QStringLiteral("CPF"))});
    tela->Botoes();
}

void TFCadAgregadoHomologacao::grdResumoTitleClick(int coluna)
{
    // The index comes from the header, so it is checked against the columns shown before it is
    // used to fetch one.
    if (!QryResumo->isActive() || coluna < 0 || coluna >= grdResumo->columnCountShown())
        return;
    // m_ordenacao remembers earlier clicks and answers with the sort to apply; an empty answer
    // leaves the rows in their present order.
    const QString ordem = m_ordenacao.Clica(grdResumo->column(coluna).fieldName, false);
    if (!ordem.isEmpty())
        QryResumo->setSort(ordem);
}

void TFCadAgregadoHomologacao::ExportarClick(korv::ui::DBGrid* grade)
{
    if (!grade->dataset() || !grade->dataset()->isActive()) {
        MensagemSistema(this, QStringLiteral("Não há registros para exportar. Por favor efetue a consulta!"));
        return;
    }
    // The grid is passed on by way of its menu, so each grid needs its own popup menu for the
    // export to reach the right one.
    ExportaGridsDoMenu(this, grade->popupMenu());
}

// The receipts of the drivers paid in the selection shown: the database keeps the selection under
// a web session of the user, which the report is given as its parameter.
void TFCadAgregadoHomologacao::ImprimirLoteClick(const QString& relatorio)
{
    const QVariantList filtros = parametros(EdtCPF->text().trimmed());
    const QString sessao = SessaoWebUsuario();
    // Checked before the selection is stored, since the session is the only thing that links the
    // stored selection to the report.
    if (sessao.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Não foi possível abrir a sessão do relatório."), MB_ICONERROR);
        return;
    }
    // Here the session goes first and the eleven filters after it, as :s stands first in the
    // statement below; in the searches it goes last.
    QVariantList valores{sessao};
    valores << filtros;
    // Must run before the report, which receives just the session and none of the filters, and so
    // depends on the selection stored here.
    FDMDataBase->ADODatabase->execute(
        QStringLiteral("select dbo.pag_agregado_registra_lote(:s, :i, :f, :fi, :pl, :cpf, :d, :si, :t, :st, :c, :v)"), valores);
    if (!BaixaRelatorio(relatorio))
        return;
    korv::report::Relatorio impressao(korv::report::CarregaDefinicao(relatorio));
    impressao.defineParametro(QStringLiteral("sessao"), sessao);
    ExecutaCrystal(impressao, SaidaRelatorio::Janela);
}
