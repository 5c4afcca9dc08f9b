/*
 * Runs the purchase order screen: the order itself, its balance, its use in invoices, its links to
 * cost centres and its files. When Qry settles in Browse or Inactive, QryAfterOpen reloads the
 * history, the links and the balance for the order shown. A link is built from four codes picked
 * in sequence, each search narrowed by the codes before it, and is written at once by vincula
 * rather than with the order. The files screen is created when its page is first visited.
 */
#include "billing/tela/UCadCentroCustoOrdemCompra.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "billing/tela/UCadCentroCustoOrdemCompraArquivos.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqComplexa.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"

using korv::db::DatasetState;

// montaTela comes first because it creates what the other methods use without testing, such as
// pgCtrl, edtGarantia and the link controls.
TFCadCentroCustoOrdemCompra::TFCadCentroCustoOrdemCompra(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Faturamento",
            .nivel3 = "Centro de Custo",
            .nivel4 = "Ordem de Compra",
            .paramRetorno1 = "@ret_id_oc",
            .pesquisa = "TFPesqCentroCustoOrdemCompra",
            .retornos = {"ID_OC", "NR_OC", "CODIGO_CNPJ_CPF"}});
    FormCreate();
}

void TFCadCentroCustoOrdemCompra::montaTela()
{
    setObjectName(QStringLiteral("FCadCentroCustoOrdemCompra"));
    setWindowTitle(QStringLiteral("Cadastro de Ordem de Compra - Versão dia: 09/04/2009 - 10:00"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    Qry->setSql(QStringLiteral(
        "select id_oc, nr_oc, codigo_cnpj_cpf, dt_inclusao, usua_inclusao, vl_oc, vl_oc_ut, dt_alteracao, dt_emissao, "
        "dt_vencimento, comentarios, requisitante, usua_alteracao, inativa, dt_solicitacao, responsavel_sol "
        "from dbo.centro_de_custo_ordem_de_compra where id_oc = :id_oc"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CENTRO_DE_CUSTO_DE_ORDEM_DE_COMPRA"));

    pgCtrl = new QTabWidget(Painel);
    pgCtrl->setObjectName(QStringLiteral("pgCtrl"));
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabOrdemCompra"));
    // This box and the status box below are not bound to columns of Qry. mostraCliente and
    // mostraVigencia fill them.
    EdtRazaoSocial = new QLineEdit;
    EdtRazaoSocial->setObjectName(QStringLiteral("EdtRazaoSocial"));
    EdtRazaoSocial->setReadOnly(true);
    EdtStatusVigencia = new QLineEdit;
    EdtStatusVigencia->setObjectName(QStringLiteral("EdtStatusVigencia"));
    EdtStatusVigencia->setReadOnly(true);
    DeclaraCampos(
        {{{.campo = "ID_OC", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo", .largura = 8},
          {.campo = "NR_OC", .rotulo = "Número da O.C.", .obrigatorio = true, .nome = "DbEdt_NumeroOC", .colunas = 2}},
         {{.campo = "CODIGO_CNPJ_CPF", .rotulo = "CNPJ / CPF", .tipo = TipoCampo::Leitura, .obrigatorio = true,
           .nome = "DbEdt_Cnpj", .largura = 16, .pesquisa = "TFPesqComplexaCliente"},
          {.campo = "RAZAO_SOCIAL", .rotulo = "Razão Social", .colunas = 2, .pronto = EdtRazaoSocial}},
         {{.campo = "VL_OC", .rotulo = "Valor da O.C.", .tipo = TipoCampo::Numero, .obrigatorio = true,
           .nome = "DbEdt_ValorOC", .largura = 14},
          {.campo = "DT_EMISSAO", .rotulo = "Início", .tipo = TipoCampo::Data, .nome = "DbEdt_Inicio"},
          {.campo = "DT_VENCIMENTO", .rotulo = "Fim", .tipo = TipoCampo::Data, .nome = "DbEdt_Fim"}},
         {{.campo = "STATUS_VIGENCIA", .rotulo = "Status da Vigência", .pronto = EdtStatusVigencia},
          {.campo = "INATIVA", .rotulo = "Inativa", .tipo = TipoCampo::Marca, .nome = "DbChk_Inativa"}},
         {{.campo = "REQUISITANTE", .rotulo = "Responsável Cliente", .tipo = TipoCampo::Misto, .nome = "DbEdt_Requisitante",
           .colunas = 3}},
         {{.campo = "COMENTARIOS", .rotulo = "Comentários :", .tipo = TipoCampo::Memo, .nome = "DbMemo_Comentarios",
           .colunas = 3}},
         {{.campo = "DT_INCLUSAO", .rotulo = "Dt. Inclusão:", .tipo = TipoCampo::Leitura, .nome = "DbEdt_DtInclusao"},
          {.campo = "USUA_INCLUSAO", .rotulo = "Resp.:", .tipo = TipoCampo::Leitura, .nome = "DbEdt_UsuaInclusao"}},
         {{.campo = "DT_ALTERACAO", .rotulo = "Dt. Alteração:", .tipo = TipoCampo::Leitura, .nome = "DbEdt_DtAlteracao"},
          {.campo = "USUA_ALTERACAO", .rotulo = "Resp.:", .tipo = TipoCampo::Leitura, .nome = "DbEdt_UsuaAlteracao"}}},
        aba);
    // The fields and the balance panel share the first page, so both are wrapped in one widget
    // before it becomes a tab.
    auto* pagina = new QWidget;
    auto* layoutPagina = new QVBoxLayout(pagina);
    layoutPagina->addWidget(aba);
    layoutPagina->addWidget(montaSaldo(pagina));
    pgCtrl->addTab(pagina, QStringLiteral("Ordem de Compra"));
    // Opened by QryAfterOpen, which passes the order's id. The grid columns below are names from
    // the view, so a change to the view has to keep them.
    QryHistorico = new korv::db::Dataset(
        Qry->connection(), QStringLiteral("select * from dbo.view_grid_ordem_compras where id_oc = :id_oc order by data_emissao"),
        this);
    GrdHistorico = CriaGradeLista(nullptr, QStringLiteral("GrdHistorico"), QryHistorico,
                                  {{QStringLiteral("NR_OC"), QStringLiteral("O.C.")},
                                   {QStringLiteral("NUMERO_FAT"), QStringLiteral("Fatura")},
                                   {QStringLiteral("NUM_NF"), QStringLiteral("N.F.")},
                                   {QStringLiteral("RECEBEDOR_NOME"), QStringLiteral("Nr. Interno")},
                                   {QStringLiteral("TOT_BRUTO"), QStringLiteral("Total Bruto")},
                                   {QStringLiteral("DS_CC_OPER"), QStringLiteral("Operação")},
                                   {QStringLiteral("DS_CC_SERVICO"), QStringLiteral("Serviço")},
                                   {QStringLiteral("DS_CC_LOC"), QStringLiteral("Local")},
                                   {QStringLiteral("DS_CC_PERIODO"), QStringLiteral("Período")},
                                   {QStringLiteral("STATUS_PCBI"), QStringLiteral("Status")},
                                   {QStringLiteral("PRE_FATURA"), QStringLiteral("Pré-fatura")}});
    pgCtrl->addTab(GrdHistorico, QStringLiteral("Histórico de Utilização"));
    pgCtrl->addTab(montaAbaVinculos(), QStringLiteral("Centro de Custo de Faturamento"));
    // Starts as an empty page. Its layout must exist already, because mostraArquivos adds the
    // files screen to it.
    TabArquivos = new QWidget;
    TabArquivos->setObjectName(QStringLiteral("TabArquivos"));
    (new QVBoxLayout(TabArquivos))->setContentsMargins(0, 0, 0, 0);
    pgCtrl->addTab(TabArquivos, QStringLiteral("Arquivos"));
    // The page is recognised by its widget and not by its position, so adding or moving tabs does
    // not break this.
    connect(pgCtrl, &QTabWidget::currentChanged, this, [this](int indice) {
        if (pgCtrl->widget(indice) == TabArquivos)
            ExecutaAcao(this, [this] { mostraArquivos(); });
    });
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pgCtrl);

    // The client's name costs a query, so it is read again only if the client column changed or
    // the signal names no column. The validity status needs no query and is worked out on every
    // change.
    connect(Qry, &korv::db::Dataset::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo || campo->name().compare(QLatin1String("CODIGO_CNPJ_CPF"), Qt::CaseInsensitive) == 0)
            mostraCliente();
        mostraVigencia();
    });
    // Lists and balance are reloaded only when Qry comes to rest, not when an edit or insert
    // begins. The client and the status follow every state.
    connect(Qry, &korv::db::Dataset::stateChanged, this, [this](DatasetState estado) {
        ExecutaAcao(this, [this, estado] {
            mostraCliente();
            mostraVigencia();
            if (estado == DatasetState::Browse || estado == DatasetState::Inactive)
                QryAfterOpen();
        });
    });
}

// Builds the links page: four codes with their search buttons, the two buttons that link and
// unlink, and the list of links. The grid is fed by QryVinculos, whose current row is copied back
// to the four codes.
QWidget* TFCadCentroCustoOrdemCompra::montaAbaVinculos()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabVinculos"));
    auto* grupo = new QGroupBox(QStringLiteral("Informe o Centro de Custo, Operação, Serviço e Localidade "), aba);
    auto* grade = new QGridLayout(grupo);
    // Makes one code box with its button and stores both in the members passed by reference. Each
    // code takes two grid columns: number 2, the service, has its label and box in column 4 and
    // its button in column 5. Four codes fill columns 0 to 7, which is why the buttons below go in
    // 8 and 9.
    auto codigo = [&](QLineEdit*& edit, QToolButton*& botao, const char* nomeEdit, const char* nomeBotao,
                      const QString& rotulo, int coluna) {
        grade->addWidget(new QLabel(rotulo, grupo), 0, coluna * 2);
        edit = new QLineEdit(grupo);
        edit->setObjectName(QString::fromLatin1(nomeEdit));
        // Codes enter through the searches or from a row of the list, never by typing.
        edit->setReadOnly(true);
        botao = new QToolButton(grupo);
        botao->setObjectName(QString::fromLatin1(nomeBotao));
        botao->setText(QStringLiteral("..."));
        grade->addWidget(edit, 1, coluna * 2);
        grade->addWidget(botao, 1, coluna * 2 + 1);
    };
    codigo(EdtCC, SB_PesqCC, "EdtCC", "SB_PesqCC", QStringLiteral("Centro de Custo"), 0);
    codigo(EdtOper, SB_PesqOper, "EdtOper", "SB_PesqOper", QStringLiteral("Operação"), 1);
    codigo(EdtServico, SB_PesqSer, "EdtServico", "SB_PesqSer", QStringLiteral("Serviço"), 2);
    codigo(EdtLocal, SB_PesqOnde, "EdtLocal", "SB_PesqOnde", QStringLiteral("Local"), 3);
    spBIOper = new QPushButton(QStringLiteral("+"), grupo);
    spBIOper->setObjectName(QStringLiteral("spBIOper"));
    spBEOper = new QPushButton(QStringLiteral("-"), grupo);
    spBEOper->setObjectName(QStringLiteral("spBEOper"));
    grade->addWidget(spBIOper, 1, 8);
    grade->addWidget(spBEOper, 1, 9);
    // Takes the order's id from abreVinculos. Besides the descriptions in the grid, the view must
    // return the four id columns that mostraVinculoAtual reads.
    QryVinculos = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select * from dbo.view_centro_de_custo_faturamento_ordem_de_compra_vinculo where id_oc = :id_oc "
                       "order by ds_cc_fat, ds_cc_oper, ds_cc_servico, ds_cc_loc"),
        this);
    GrdVinculos = CriaGradeLista(aba, QStringLiteral("GrdVinculos"), QryVinculos,
                                 {{QStringLiteral("DS_CC_FAT"), QStringLiteral("Centro de Custo")},
                                  {QStringLiteral("DS_CC_OPER"), QStringLiteral("Operação")},
                                  {QStringLiteral("DS_CC_SERVICO"), QStringLiteral("Serviço")},
                                  {QStringLiteral("DS_CC_LOC"), QStringLiteral("Local")}});
    auto* layout = new QVBoxLayout(aba);
    layout->addWidget(grupo);
    layout->addWidget(GrdVinculos, 1);

    AoClicar(SB_PesqCC, this, [this] { SB_PesqCCClick(); });
    AoClicar(SB_PesqOper, this, [this] { SB_PesqOperClick(); });
    AoClicar(SB_PesqSer, this, [this] { SB_PesqSerClick(); });
    AoClicar(SB_PesqOnde, this, [this] { SB_PesqOndeClick(); });
    AoClicar(spBIOper, this, [this] { spBIOperClick(); });
    AoClicar(spBEOper, this, [this] { spBEOperClick(); });
    // Moving through the links copies the row's codes, so unlinking acts on the row selected.
    connect(QryVinculos, &korv::db::Dataset::scrolled, this, [this] { mostraVinculoAtual(); });
    return aba;
}

// Called both when the list scrolls and right after it is opened, so the boxes show a row's codes
// even before the user moves through it.
void TFCadCentroCustoOrdemCompra::mostraVinculoAtual()
{
    if (!QryVinculos->isActive() || QryVinculos->isEmpty())
        return;
    EdtCC->setText(QryVinculos->fieldByName(QStringLiteral("ID_CC_FAT")).asString());
    EdtOper->setText(QryVinculos->fieldByName(QStringLiteral("ID_CC_OPER")).asString());
    EdtServico->setText(QryVinculos->fieldByName(QStringLiteral("ID_CC_SERVICO")).asString());
    EdtLocal->setText(QryVinculos->fieldByName(QStringLiteral("ID_CC_LOC")).asString());
}

// The flag given applies to the base's fields. The link controls go by the state of Qry instead,
// so they are off while the order is being edited or inserted, when a new order has no saved id to
// link to.
void TFCadCentroCustoOrdemCompra::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // Links are made on a saved order shown.
    const bool gravada = Qry->state() == DatasetState::Browse && !Qry->isEmpty();
    for (QWidget* controle : std::initializer_list<QWidget*>{SB_PesqCC, SB_PesqOper, SB_PesqSer, SB_PesqOnde, spBIOper, spBEOper,
                                                             GrdVinculos})
        controle->setEnabled(gravada);
    edtGarantia->setEnabled(true);  // the balance is asked again at any time
}

// Shows a blank name when there is no order or no client code. For an unknown code, max still
// returns one row and coalesce makes it an empty text.
void TFCadCentroCustoOrdemCompra::mostraCliente()
{
    const QString cliente = Qry->isActive() && !Qry->isEmpty() ? CampoAtual(*Qry, QStringLiteral("CODIGO_CNPJ_CPF")) : QString();
    EdtRazaoSocial->setText(cliente.isEmpty() ? QString()
                                              : Qry->connection()
                                                    ->queryValue(QStringLiteral("select coalesce(max(nome), '') from dbo.cliente "
                                                                                "where codigo_cnpj_cpf = :c"),
                                                                 {cliente})
                                                    .toString());
}

// "ATIVA" through the end day of the validity, "VENCIDA" from the day after (or without an end).
void TFCadCentroCustoOrdemCompra::mostraVigencia()
{
    // An order being inserted gets a status even if the dataset reports itself empty; otherwise no
    // record means a blank status.
    if (!Qry->isActive() || (Qry->isEmpty() && Qry->state() != DatasetState::Insert)) {
        EdtStatusVigencia->clear();
        return;
    }
    const korv::db::Field& fim = Qry->fieldByName(QStringLiteral("DT_VENCIMENTO"));
    // The null test comes first, so the date is read only when there is one. Just the day is
    // compared, leaving out any time in the field. With an end of 10/03, the order is active all
    // through 10/03 and expired on 11/03. The start date and the inactive mark play no part.
    const bool vencida = fim.isNull() || QDate::currentDate() > fim.asDateTime().date();
    EdtStatusVigencia->setText(vencida ? QStringLiteral("VENCIDA") : QStringLiteral("ATIVA"));
}

// Closes first, so links of another order never stay listed, and opens again only for an order in
// Browse. During an edit or insert the list therefore stays closed.
void TFCadCentroCustoOrdemCompra::abreVinculos()
{
    QryVinculos->close();
    if (Qry->isActive() && !Qry->isEmpty() && Qry->state() == DatasetState::Browse) {
        QryVinculos->setParamValues({Qry->fieldByName(QStringLiteral("ID_OC")).asInteger()});
        QryVinculos->open();
        // Fills the code boxes from the first row, without relying on the opening to count as a
        // scroll.
        mostraVinculoAtual();
    }
}

void TFCadCentroCustoOrdemCompra::SB_PesqClienteCobrClick()
{
    // The search button of the client field is not kept in a member, so it is found by its object
    // name, which ends in the column name. If it is missing or disabled, nothing happens.
    auto* botao = findChild<QAbstractButton*>(QStringLiteral("SB_Pesq_CODIGO_CNPJ_CPF"));
    if (!botao || !botao->isEnabled())
        return;
    // Lives until the method returns, so it covers the whole click.
    CursorEspera espera;
    botao->click();
}

// The base runs first because the mark is set on the new record it starts. Setting it to false
// explicitly keeps INATIVA from staying null, and the first page is brought forward since that is
// where the fields are.
void TFCadCentroCustoOrdemCompra::IncluirClick()
{
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("INATIVA")).setValue(false);
    pgCtrl->setCurrentIndex(0);
}

// Tests the text in the boxes, trimmed, so a field holding only spaces counts as empty. The first
// empty one shows the message, and the exception leaves before the base saves anything.
void TFCadCentroCustoOrdemCompra::GravarClick()
{
    for (const char* campo : {"NR_OC", "VL_OC", "CODIGO_CNPJ_CPF"}) {
        if (Edit(QString::fromLatin1(campo))->text().trimmed().isEmpty()) {
            MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_ICONINFORMATION);
            throw korv::db::Abort();
        }
    }
    TFCadModel::GravarClick();
}

// Opens the search dialog over a table or view and returns the code chosen. The two lists go in
// pairs: valores[i] is the value for the column filtros[i], so they need the same length and
// order. The callers store the result as it comes, so an empty one clears their box.
QString TFCadCentroCustoOrdemCompra::pesquisa(const QString& titulo, const QString& tabela, const QString& codigo,
                                              const QString& descricao, const QStringList& filtros,
                                              const QStringList& valores)
{
    ConfigPesqComplexa config;
    config.titulo = titulo;
    config.tabela = tabela;
    config.colunas = codigo + QStringLiteral(", ") + descricao;
    config.campos = codigo + QLatin1Char(',') + descricao;
    config.campoChave = codigo;
    for (int i = 0; i < filtros.size(); ++i)
        config.camposFiltro[i] = filtros[i];
    config.ordem = codigo;
    config.retornos = {codigo, descricao};
    config.mostraFiltros = !filtros.isEmpty();
    // Cleared before the dialog opens, so that a choice left by an earlier search is not taken for
    // this one.
    LimpaRetornoPesquisa(1, 4);
    TFPesqComplexa* dialogo = TFPesqComplexa::CriaPesqComplexa(this, config);
    dialogo->DefineEditsVisiveis({QStringLiteral("Código"), QStringLiteral("Descrição")});
    // The value of each filter goes in every second box: filters 0, 1 and 2 use boxes 0, 2 and 4.
    for (int i = 0; i < valores.size(); ++i)
        dialogo->FiltroEdits[i * 2]->setText(valores[i]);
    // The filters are filled in but kept out of sight, so the user sees the narrowed list and not
    // the codes that narrow it.
    dialogo->pnlFiltro->setVisible(false);
    // The result is read on the next line, so this call has to return only after the dialog has
    // ended. RetornoPesquisa1 matches the first entry of config.retornos, the code.
    MostraFormulario(dialogo, true);
    return RetornoPesquisa1.trimmed();
}

void TFCadCentroCustoOrdemCompra::SB_PesqCCClick()
{
    // Operations are searched within a cost centre, so the old one no longer holds once the centre
    // is picked again. It is cleared before the search, and so even if the search ends with no
    // choice.
    EdtOper->clear();
    EdtCC->setText(pesquisa(QStringLiteral("Pesquisa de Centro de Custo de Faturamento"),
                            QStringLiteral("CENTRO_DE_CUSTO_FATURAMENTO"), QStringLiteral("ID_CC_FAT"),
                            QStringLiteral("DS_CC_FAT"), {}, {}));
}

// Second step of the chain: without a cost centre there is nothing to filter by, so the search is
// refused with a message.
void TFCadCentroCustoOrdemCompra::SB_PesqOperClick()
{
    if (EdtCC->text().trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe o Centro de Custo!"), MB_ICONINFORMATION);
        return;
    }
    EdtOper->setText(pesquisa(QStringLiteral("Pesquisa de Centro de Custo Operação"),
                              QStringLiteral("VIEW_CENTRO_DE_CUSTO_FATURAMENTO_OPERACAO"), QStringLiteral("ID_CC_OPER"),
                              QStringLiteral("DS_CC_OPER"), {QStringLiteral("ID_CC_FAT")}, {EdtCC->text().trimmed()}));
}

// Third step: the services offered are those of the centre and the operation together, so both
// codes must be present.
void TFCadCentroCustoOrdemCompra::SB_PesqSerClick()
{
    if (EdtCC->text().trimmed().isEmpty() || EdtOper->text().trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe o Centro de Custo e a Operação!"), MB_ICONINFORMATION);
        return;
    }
    EdtServico->setText(pesquisa(QStringLiteral("Pesquisa de Centro de Custo - Serviços"),
                                 QStringLiteral("VIEW_CENTRO_CUSTO_FATURAMENTO_SERVICO"), QStringLiteral("ID_CC_SERVICO"),
                                 QStringLiteral("DS_CC_SERVICO"), {QStringLiteral("ID_CC_FAT"), QStringLiteral("ID_CC_OPER")},
                                 {EdtCC->text().trimmed(), EdtOper->text().trimmed()}));
}

// Last step, filtered by the three codes before it. The columns and the values are listed in the
// same order, as pesquisa pairs them by position.
void TFCadCentroCustoOrdemCompra::SB_PesqOndeClick()
{
    if (EdtCC->text().trimmed().isEmpty() || EdtOper->text().trimmed().isEmpty() || EdtServico->text().trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe o Centro de Custo, Operação e Serviço!"), MB_ICONINFORMATION);
        return;
    }
    EdtLocal->setText(pesquisa(QStringLiteral("Pesquisa de Centro de Custo Localização"),
                               QStringLiteral("VIEW_CENTRO_DE_CUSTO_LOCALIDADE"), QStringLiteral("ID_CC_LOC"),
                               QStringLiteral("DS_CC_LOC"),
                               {QStringLiteral("ID_CC_FAT"), QStringLiteral("ID_CC_OPER"), QStringLiteral("ID_CC_SERVICO")},
                               {EdtCC->text().trimmed(), EdtOper->text().trimmed(), EdtServico->text().trimmed()}));
}

void TFCadCentroCustoOrdemCompra::spBIOperClick()
{
    vincula("I");
}

void TFCadCentroCustoOrdemCompra::spBEOperClick()
{
    vincula("E");
}

// Links ("I") or unlinks ("E") the combination in the four boxes for the order shown. All four
// must read as integers before anything is sent; an empty box fails that test, so a partial
// combination stops with the message.
void TFCadCentroCustoOrdemCompra::vincula(const char* tipo)
{
    QVariantList codigos;
    for (QLineEdit* edit : {EdtCC, EdtOper, EdtServico, EdtLocal}) {
        bool numero = false;
        const int codigo = edit->text().trimmed().toInt(&numero);
        if (!numero) {
            MensagemSistema(this, QStringLiteral("Informe o Centro de Custo, Operação, Serviço e Local!"), MB_ICONINFORMATION);
            return;
        }
        codigos << codigo;
    }
    // The codes were collected in the order of :cc, :o, :s and :l, so the loop and the SQL must
    // keep the same sequence. Linking centre 4, operation 12, service 7 and locality 30 to order
    // 501 sends "I", 501, 4, 12, 7, 30.
    Qry->connection()->execute(
        QStringLiteral("select dbo.stored_iae_centro_de_custo_ordem_de_compra_vinculo(:t, :oc, :cc, :o, :s, :l)"),
        QVariantList{QString::fromLatin1(tipo), Qry->fieldByName(QStringLiteral("ID_OC")).asInteger()} + codigos);
    // Reads the links again from the database, which also puts the codes of the row then current
    // in the boxes.
    abreVinculos();
}

// Builds the balance panel: two groups of read-only figures and the number of months used in the
// calculation. It fills Saldo, the map that leSaldo goes through to show the results.
QWidget* TFCadCentroCustoOrdemCompra::montaSaldo(QWidget* pai)
{
    auto* painel = new QWidget(pai);
    auto* layout = new QHBoxLayout(painel);
    // Each name in the lists has two uses: it is the key in Saldo and the column that leSaldo
    // reads from the procedure's result. Renaming one here without the procedure breaks the
    // reading. A row may hold several figures, set side by side from column 1.
    auto caixa = [&](const QString& titulo, const std::vector<std::pair<QString, QStringList>>& linhas) {
        auto* grupo = new QGroupBox(titulo, painel);
        auto* grade = new QGridLayout(grupo);
        int linha = 0;
        for (const auto& [rotulo, colunas] : linhas) {
            grade->addWidget(new QLabel(rotulo, grupo), linha, 0);
            int coluna = 1;
            for (const QString& nome : colunas) {
                auto* edit = new QLineEdit(grupo);
                // Works on a copy, because remove changes the string and the full name is still
                // needed as the key. "Qtd. Kiosk" gives the object name "Edt_QtdKiosk".
                edit->setObjectName(QStringLiteral("Edt_") + QString(nome).remove(QLatin1Char(' ')).remove(QLatin1Char('.')));
                edit->setReadOnly(true);
                edit->setAlignment(Qt::AlignRight);
                Saldo.insert(nome, edit);
                grade->addWidget(edit, linha, coluna++);
            }
            ++linha;
        }
        layout->addWidget(grupo);
    };
    caixa(QStringLiteral("Valores"), {{QStringLiteral("Qtd. Fat.  e Valor em Fatura"), {QStringLiteral("Qtd. Kiosk"), QStringLiteral("vl_Fatura")}},
                                      {QStringLiteral("   Qtd. Fat.  e Valor em Pré-Faturas"),
                                       {QStringLiteral("Qtd. Pre-Fat"), QStringLiteral("vl_PreFatura")}},
                                      {QStringLiteral(" Saldo Parcial"), {QStringLiteral("Vl_SaldoParcial")}},
                                      {QStringLiteral("Saldo Real"), {QStringLiteral("Vl_SaldoReal")}}});
    caixa(QStringLiteral("Resumo"), {{QStringLiteral("Média Mensal Vigência"), {QStringLiteral("vl_MensalPeriodo")}},
                                     {QStringLiteral("Valor de Segurança"), {QStringLiteral("Vl_Garantia")}},
                                     {QStringLiteral("Média Real Consumo Mensal"), {QStringLiteral("vl_MensalConsumo")}},
                                     {QStringLiteral("Valor Real de Segurança"), {QStringLiteral("Vl_GarantiaReal")}}});
    auto* meses = new QVBoxLayout;
    meses->addWidget(new QLabel(QStringLiteral("Qt.Meses de Segurança"), painel));
    // The same 3 that leSaldo falls back to when the text is not an integer.
    edtGarantia = new QLineEdit(QStringLiteral("3"), painel);
    edtGarantia->setObjectName(QStringLiteral("edtGarantia"));
    edtGarantia->setFocusPolicy(Qt::ClickFocus);  // outside the tab order
    meses->addWidget(edtGarantia);
    meses->addStretch();
    layout->addLayout(meses);
    // The balance is calculated again when the focus leaves the box, not at each key.
    AoSair(edtGarantia, this, [this] { edtGarantiaExit(); });
    return painel;
}

// Brings all that hangs on the order into line with it. Each of the three steps first empties what
// it shows and then loads only for an order in Browse, so closing Qry or starting an insert leaves
// no data of another order behind.
void TFCadCentroCustoOrdemCompra::QryAfterOpen()
{
    QryHistorico->close();
    if (Qry->isActive() && !Qry->isEmpty() && Qry->state() == DatasetState::Browse) {
        QryHistorico->setParamValues({Qry->fieldByName(QStringLiteral("ID_OC")).asInteger()});
        QryHistorico->open();
    }
    abreVinculos();
    leSaldo();
}

// The files page: its screen made on the first visit; the order shown handed to it again only
// while it is not attaching a file.
void TFCadCentroCustoOrdemCompra::mostraArquivos()
{
    if (!Arquivos) {
        Arquivos = new TFCadCentroCustoOrdemCompraArquivos(TabArquivos);
        // Makes the form a plain child widget, so that it sits inside the page instead of opening
        // as a window. Changing the flags hides a widget in Qt, hence the show below.
        Arquivos->setWindowFlags(Qt::Widget);
        TabArquivos->layout()->addWidget(Arquivos);
        Arquivos->show();
    } else if (Arquivos->Qry->state() != DatasetState::Browse && Arquivos->Qry->state() != DatasetState::Inactive) {
        // The files screen is in the middle of an entry, and loading the order again would disturb
        // it.
        return;
    }
    // Files belong to a saved order, so they are loaded only when there is an id in Browse to load
    // them by.
    if (Qry->isActive() && !Qry->isEmpty() && Qry->state() == DatasetState::Browse)
        Arquivos->CarregaArquivosOrdem(int(Qry->fieldByName(QStringLiteral("ID_OC")).asInteger()));
}

void TFCadCentroCustoOrdemCompra::edtGarantiaExit()
{
    leSaldo();
}

// Asks the database for the balance of the order shown and spreads the single result row over the
// boxes of Saldo. It runs when the order is loaded and when the months box is left.
void TFCadCentroCustoOrdemCompra::leSaldo()
{
    bool inteiro = false;
    // Any integer is passed on as typed. With "abc" or an empty box the flag stays false, so the
    // box is set back to 3 and 3 is also what the query receives.
    const int meses = edtGarantia->text().trimmed().toInt(&inteiro);
    if (!inteiro)
        edtGarantia->setText(QStringLiteral("3"));
    // Cleared before the tests below, so an early return leaves blanks and not the figures of the
    // former order.
    for (QLineEdit* edit : Saldo)
        edit->clear();
    if (!Qry->isActive() || Qry->isEmpty() || Qry->state() != DatasetState::Browse)
        return;
    // A local dataset is enough, since the figures are copied to the boxes and nothing reads it
    // afterwards.
    korv::db::Dataset saldo(Qry->connection(),
                            QStringLiteral("select * from dbo.stored_calcula_saldo_centro_de_custo_ordem_de_compra(:oc, :meses)"));
    saldo.setParamValues({Qry->fieldByName(QStringLiteral("ID_OC")).asInteger(), inteiro ? meses : 3});
    saldo.open();
    // No row means no balance to show, and the boxes stay blank.
    if (saldo.eof())
        return;
    for (auto it = Saldo.begin(); it != Saldo.end(); ++it) {
        const korv::db::Field& campo = saldo.fieldByName(it.key());
        // The prefix tells counts from amounts, with case mattering: "Qtd. Kiosk" is shown as it
        // comes, while "vl_Fatura" and "Vl_SaldoReal" are shown as currency with two decimals. A
        // new count column needs a name starting with "Qtd".
        it.value()->setText(it.key().startsWith(QLatin1String("Qtd")) ? campo.asString() : campo.asCurrency().toText(2));
    }
}
