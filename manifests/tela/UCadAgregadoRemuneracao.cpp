/*
 * Screen for the pay tables of contracted drivers, built as a chain of masters and details over
 * three tabs. The main query holds one table; its validities hang from it by date, and each
 * validity owns both the kilometre exceptions by client and the value bands. The exceptions and
 * bands take the validity list's data source as their master, so the validity row selected decides
 * what both show. TrocaAba ties it together: it runs on each tab change and each state change of
 * the record, keeps the detail tabs closed until the table is saved, and refreshes the three
 * lists.
 */
#include "manifests/tela/UCadAgregadoRemuneracao.h"

#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "forms/UHubTelas.h"
#include "forms/UListaDetalhe.h"
#include "manifests/tela/UCamposFrota.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

using korv::db::DatasetState;

namespace {

// Serves as the field read from the master and as the parameter name in the detail query, so the
// name must match the :id_pag_agregado_remuneracao in the SQL apart from case.
const QString kChave = QStringLiteral("ID_PAG_AGREGADO_REMUNERACAO");
// Plays two parts: it identifies a row in the validity list, and it is the master key of the
// exception and band lists.
const QString kVigencia = QStringLiteral("ID_PAG_AGREGADO_REMUNERACAO_VIGENCIA");

// The rates a new validity copies from the validity shown.
const QStringList kValoresVigencia{
    QStringLiteral("VALOR_KM_ATE_500_KM"),   QStringLiteral("VALOR_KM_ACIMA_DE_500_KM"),
    QStringLiteral("VALOR_DIARIA_NORMAL"),   QStringLiteral("VALOR_DIARIA_EXTRA"),
    QStringLiteral("VALOR_HORA_EXTRA_NORMAL"), QStringLiteral("VALOR_HORA_EXTRA_ACRESCIMO_100"),
    QStringLiteral("VALOR_PLANO_SAUDE"),     QStringLiteral("VALOR_DA_REFEICAO"),
    QStringLiteral("VALOR_PROPAGANDA"),      QStringLiteral("FRANQUIA_KM"),
    QStringLiteral("TP_FRANQUIA"),           QStringLiteral("PRIMEIRO_DIA_FRANQUIA")};

// Shared by the validity list's own grid and by DBGrid2 on the band tab, so a column added here
// appears in both.
std::vector<korv::ui::GridColumn> colunasVigencia()
{
    return {{"DT_VIGENCIA", "Vigência"},
            {"VALOR_KM_ATE_500_KM", "Vl. KM Até 500 KM"},
            {"VALOR_KM_ACIMA_DE_500_KM", "Vl. KM Acima 500 KM"},
            {"VALOR_DIARIA_NORMAL", "Vl. Diária Normal"},
            {"VALOR_DIARIA_EXTRA", "Vl. Diária Extra"},
            {"VALOR_HORA_EXTRA_NORMAL", "Vl. Hr. Extra Normal"},
            {"VALOR_HORA_EXTRA_ACRESCIMO_100", "Vl. Hr. Extra Acres. 100%"},
            {"VALOR_PLANO_SAUDE", "Vl. Plano Saúde"},
            {"VALOR_DA_REFEICAO", "Vl. da Refeição"},
            {"VALOR_PROPAGANDA", "Vl. Propaganda"},
            {"TP_FRANQUIA", "Tipo Franquia"},
            {"FRANQUIA_KM", "Franquia KM"},
            {"PRIMEIRO_DIA_FRANQUIA", "1º Dia Franquia Mês"},
            {"DT_INCLUSAO", "Dt. Inclusão"},
            {"USUA_INCLUSAO", "Usuário Inclusão"}};
}

// Shorthand for a required numeric field of the validity. VALOR_HORA_EXTRA_ACRESCIMO_100 and
// VALOR_PROPAGANDA are written out in full in montaAbaVigencia because they are not required.
CampoTela valor(const char* campo, const char* rotulo, const char* nome)
{
    return {.campo = campo, .rotulo = rotulo, .tipo = TipoCampo::Numero, .obrigatorio = true, .nome = nome,
            .largura = 10};
}

}  // namespace

TFCadAgregadoRemuneracao::TFCadAgregadoRemuneracao(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadAgregadoRemuneracao"));
    setWindowTitle(QStringLiteral("Cadastro de Remuneração de Agregados"));
    Qry->setSql(QStringLiteral(
        "select * from dbo.pag_agregado_remuneracao where id_pag_agregado_remuneracao = :id_pag_agregado_remuneracao"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_PAG_AGREGADO_REMUNERACAO"));

    PageControl = new QTabWidget(Painel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The order of these three calls matters beyond the order of the tabs: montaAbaVigencia
    // creates Vigencias, whose data source montaAbaFaixa uses for its grid and as the master of
    // the bands.
    PageControl->addTab(montaAbaRemuneracao(), QStringLiteral("Remuneração"));
    PageControl->addTab(montaAbaVigencia(), QStringLiteral("Vigência"));
    PageControl->addTab(montaAbaFaixa(), QStringLiteral("Faixa de Operações"));
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl);
    // Connected only now because adding the first tab already changes the current index, and
    // TrocaAba needs the three lists to exist.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int indice) { TrocaAba(indice); });
    // The record can change state while a detail tab is in front, for example when an inclusion
    // starts there, so the current tab is checked again without waiting for a click.
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { TrocaAba(PageControl->currentIndex()); });

    SetVar({.nivel2 = "Cadastro", .nivel3 = "Motorista", .nivel4 = "Remuneração", .paramRetorno1 = "@RET_ID_PAG_AGREGADO_REMUNERACAO"});
    FormCreate();
    PageControl->setCurrentIndex(0);
    // The add and remove buttons of the lists, and the model's lookup and register buttons, as the
    // clerks' instructions name them.
    const std::pair<QWidget*, const char*> nomes[] = {
        {Vigencias->Incluir, "btnInsCliDoc"},  {Vigencias->Excluir, "btnExcCliDoc"}, {Excecoes->Incluir, "SpeedButton2"},
        {Excecoes->Excluir, "SpeedButton1"},   {Faixas->Incluir, "SBFaixaAdd"},     {Faixas->Excluir, "SBFaixaExcluir"},
        {findChild<QWidget*>(QStringLiteral("SB_Pesq_SIG_MODELOVEICULO")), "SB_PesqModelo"},
        {findChild<QWidget*>(QStringLiteral("SB_Cad_SIG_MODELOVEICULO")), "SB_CadModelo"}};
    // The last two entries are looked up by the names they carry until this loop renames them, and
    // findChild gives null when there is no such button; hence the test. After the loop, a search
    // by the old names finds nothing.
    for (const auto& [botao, nome] : nomes)
        if (botao)
            botao->setObjectName(QLatin1String(nome));
}

// Builds the tab with the table's own fields, placed on the tab's widget instead of straight on
// the panel. The id and the vehicle model are read-only: the model is filled through its lookup
// button, and the category comes as a ready-made list control.
QWidget* TFCadAgregadoRemuneracao::montaAbaRemuneracao()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabRemuneracao"));
    DeclaraCampos(
        {{{.campo = "ID_PAG_AGREGADO_REMUNERACAO", .rotulo = "ID Remuneração", .tipo = TipoCampo::Leitura,
           .nome = "DbEdt_ID", .largura = 8},
          {.campo = "DS_PAG_AGREGADO_REMUNERACAO", .rotulo = "Descrição Remuneração", .obrigatorio = true,
           .nome = "EdtDs", .colunas = 3}},
         {{.campo = "SIG_MODELOVEICULO", .rotulo = "Modelo", .tipo = TipoCampo::Leitura, .largura = 6,
           .pesquisa = "TFPesqSimplesModeloVeiculo", .cadastro = "TFCadModeloVeiculo"},
          {.campo = "ID_CATEGORIA", .rotulo = "Categoria", .colunas = 2,
           .pronto = CriaListaFrota(this, ListaFrota::Categoria, QStringLiteral("ID_CATEGORIA"),
                                    QStringLiteral("DBLCB_Categoria"))}},
         {{.campo = "USUA_INCLUSAO", .rotulo = "Usuário Inclusão", .tipo = TipoCampo::Leitura, .largura = 10},
          {.campo = "DT_INCLUSAO", .rotulo = "Data Inclusão", .tipo = TipoCampo::Leitura, .largura = 18}}},
        aba);
    return aba;
}

// Builds the validity list and, below it, the exceptions of the selected validity. The order is
// forced: the two franchise controls must exist before the list, which receives them as ready-made
// fields, but they can be bound only after it, when its data source exists.
QWidget* TFCadAgregadoRemuneracao::montaAbaVigencia()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabVigencia"));
    auto* franquia = new korv::ui::DBRadioGroup(QStringLiteral("Tipo de Franquia"), aba);
    franquia->setObjectName(QStringLiteral("RGTipoFranquia"));
    // The two lists pair up by position: the first holds the captions, the second the letters
    // stored in TP_FRANQUIA. Choosing "Franquia KM Mês" stores M.
    franquia->setItems({QStringLiteral("Franquia KM Dia"), QStringLiteral("Franquia KM Mês"),
                        QStringLiteral("Franquia KM Viagem")},
                       {QStringLiteral("D"), QStringLiteral("M"), QStringLiteral("V")});
    auto* primeiroDia = new korv::ui::DBComboBox(aba);
    primeiroDia->setObjectName(QStringLiteral("cbPrimeiroDiaFranquia"));
    // Offers 0 to 30, 31 entries in all. The 0 has to be among them because it is the initial
    // value of PRIMEIRO_DIA_FRANQUIA below.
    for (int dia = 0; dia <= 30; ++dia)
        primeiroDia->addItem(QString::number(dia));

    // Validities are listed newest first. A new one starts from the initial values, zeros and
    // franchise type D, and takes over the rates of the validity shown: if that one pays 200 for
    // VALOR_DIARIA_NORMAL, the new one opens with 200, not 0. DT_VIGENCIA is in neither list, so
    // the clerk must enter the date, which is required.
    Vigencias = new TListaDetalhe(
        this,
        {.sufixo = "Vigencia",
         .sql = "select * from dbo.pag_agregado_remuneracao_vigencia "
                "where id_pag_agregado_remuneracao = :id_pag_agregado_remuneracao order by dt_vigencia desc",
         .procedimento = "STORED_IAE_PAG_AGREGADO_REMUNERACAO_VIGENCIA",
         .ligacoes = {{kChave, kChave}},
         .chaveMestre = kChave,
         .campoLinha = kVigencia,
         .retornoLinha = "@RET_ID_PAG_AGREGADO_REMUNERACAO_VIGENCIA",
         .colunas = colunasVigencia(),
         .campos = {{{.campo = "DT_VIGENCIA", .rotulo = "Vigência", .tipo = TipoCampo::Data, .obrigatorio = true,
                      .nome = "EdtVigencia"},
                     valor("VALOR_KM_ATE_500_KM", "Valor KM Até 500 KM", "EdtValorKmAte500Km"),
                     valor("VALOR_KM_ACIMA_DE_500_KM", "Valor KM Acima 500 KM", "EdtValorKmAcima500Km"),
                     valor("VALOR_DIARIA_NORMAL", "Valor Diária", "EdtValorDiariaNormal"),
                     valor("VALOR_DIARIA_EXTRA", "Valor Diária Extra", "EdtValorDiariaExtra")},
                    {valor("VALOR_HORA_EXTRA_NORMAL", "Valor Hr. Extra Normal", "EdtValorHrExtraNormal"),
                     {.campo = "VALOR_HORA_EXTRA_ACRESCIMO_100", .rotulo = "Valor Hr. Extra Acres. 100%",
                      .tipo = TipoCampo::Numero, .nome = "ValorHrExtraAcres100", .largura = 10},
                     valor("VALOR_PLANO_SAUDE", "Valor Plano Saúde", "EdtValorPlanoSaude"),
                     valor("VALOR_DA_REFEICAO", "Valor da Refeição", "EdtValorRefeicao"),
                     {.campo = "VALOR_PROPAGANDA", .rotulo = "Valor Propaganda", .tipo = TipoCampo::Numero,
                      .nome = "EdtVlPropaganda", .largura = 10}},
                    {valor("FRANQUIA_KM", "Franquia KM", "EdtFranquiaKM"),
                     {.campo = "TP_FRANQUIA", .rotulo = "", .colunas = 2, .pronto = franquia},
                     {.campo = "PRIMEIRO_DIA_FRANQUIA", .rotulo = "1º Dia Franquia Mês", .pronto = primeiroDia}}},
         .valoresIniciais = {{"VALOR_KM_ATE_500_KM", 0}, {"VALOR_KM_ACIMA_DE_500_KM", 0},
                             {"VALOR_DIARIA_NORMAL", 0}, {"VALOR_DIARIA_EXTRA", 0},
                             {"VALOR_HORA_EXTRA_NORMAL", 0}, {"VALOR_HORA_EXTRA_ACRESCIMO_100", 0},
                             {"VALOR_PLANO_SAUDE", 0}, {"VALOR_DA_REFEICAO", 0}, {"VALOR_PROPAGANDA", 0},
                             {"FRANQUIA_KM", 0}, {"TP_FRANQUIA", QStringLiteral("D")}, {"PRIMEIRO_DIA_FRANQUIA", 0}},
         .copiaDaLinhaAtual = kValoresVigencia,
         .perguntaExclusao = QString()},
        aba);
    // Both controls follow the validity list's data source, not the main record's, since the
    // franchise belongs to each validity.
    franquia->bind(Vigencias->ds, QStringLiteral("TP_FRANQUIA"));
    primeiroDia->bind(Vigencias->ds, QStringLiteral("PRIMEIRO_DIA_FRANQUIA"));
    // With the edit button hidden, a change of rates is entered as a new validity with its own
    // date, which is why the rates shown are copied into it.
    EscondeBotaoDaBarra(Vigencias->Alterar);

    auto* grupoExcecao = new QGroupBox(QStringLiteral("KM Exceção por Cliente"), aba);
    grupoExcecao->setObjectName(QStringLiteral("GbKmExcecao"));
    // The client's number identifies the row within a validity, so unlike the other two lists this
    // one has no return parameter for a generated id. The left join keeps an exception in the
    // list, with a blank name, even when its client is not found. Setting mestre to the validity
    // list's data source makes the rows follow the selected validity instead of the pay table.
    Excecoes = new TListaDetalhe(
        this,
        {.sufixo = "Excecao",
         .sql = "select e.id_pag_agregado_remuneracao_vigencia, e.cod_cnpj_cpf, e.qtd_km, c.nome "
                "from dbo.pag_agregado_remuneracao_vigencia_km_excecao e "
                "left join dbo.cliente c on c.codigo_cnpj_cpf = e.cod_cnpj_cpf "
                "where e.id_pag_agregado_remuneracao_vigencia = :id_pag_agregado_remuneracao_vigencia "
                "order by c.nome",
         .procedimento = "STORED_IAE_PAG_AGREGADO_REMUNERACAO_VIGENCIA_KM_EXCECAO",
         .ligacoes = {{kVigencia, kVigencia}},
         .chaveMestre = kVigencia,
         .campoLinha = "COD_CNPJ_CPF",
         .colunas = {{"QTD_KM", "Qtd. KM"}, {"COD_CNPJ_CPF", "CNPJ"}, {"NOME", "Nome"}},
         .campos = {{{.campo = "QTD_KM", .rotulo = "Qtd. KM", .tipo = TipoCampo::Numero, .obrigatorio = true,
                      .nome = "edtKMExcecao", .largura = 10},
                     {.campo = "COD_CNPJ_CPF", .rotulo = "CNPJ", .tipo = TipoCampo::Leitura, .obrigatorio = true,
                      .nome = "edtCNPJExcecao", .largura = 16, .pesquisa = "TFPesqComplexaCliente"}}},
         .perguntaExclusao = QString(),
         .mestre = Vigencias->ds},
        grupoExcecao);
    // A different quantity for a client is entered by removing the exception and adding it again.
    EscondeBotaoDaBarra(Excecoes->Alterar);
    (new QVBoxLayout(grupoExcecao))->addWidget(Excecoes);

    auto* layout = new QVBoxLayout(aba);
    layout->addWidget(Vigencias, 3);
    layout->addWidget(grupoExcecao, 2);
    return aba;
}

// Builds the band tab: the table's id and description repeated read-only as a heading, a grid for
// choosing the validity, and the bands of that validity. Requires Vigencias, so montaAbaVigencia
// must have run.
QWidget* TFCadAgregadoRemuneracao::montaAbaFaixa()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabFaixa"));
    auto* cabecalho = new QWidget(aba);
    DeclaraCampos({{{.campo = "ID_PAG_AGREGADO_REMUNERACAO", .rotulo = "ID Remuneração", .tipo = TipoCampo::Leitura,
                     .nome = "DbEdt_IDFaixa", .largura = 8},
                    {.campo = "DS_PAG_AGREGADO_REMUNERACAO", .rotulo = "Descrição Remuneração",
                     .tipo = TipoCampo::Leitura, .nome = "DbEdt_DsFaixa", .colunas = 3}}},
                  cabecalho);
    DBGrid2 = new korv::ui::DBGrid(aba);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    // Sharing the data source means sharing the current row: a validity selected here is also the
    // one selected on the validity tab, and the exceptions there change along with the bands here.
    DBGrid2->setDataSource(Vigencias->ds);
    DBGrid2->setColumns(colunasVigencia());
    DBGrid2->setReadOnly(true);
    // The join only brings in DT_VIGENCIA for the grid; it is not an editable field. Bands come
    // sorted by their start, so 0 to 100 is listed before 101 to 200 whatever the order they were
    // entered in.
    Faixas = new TListaDetalhe(
        this,
        {.sufixo = "Faixa",
         .sql = "select f.*, v.dt_vigencia from dbo.pag_agregado_remuneracao_faixa f "
                "join dbo.pag_agregado_remuneracao_vigencia v using (id_pag_agregado_remuneracao_vigencia) "
                "where f.id_pag_agregado_remuneracao_vigencia = :id_pag_agregado_remuneracao_vigencia "
                "order by f.faixa_ini",
         .procedimento = "STORED_IAE_PAG_AGREGADO_REMUNERACAO_FAIXA",
         .ligacoes = {{kVigencia, kVigencia}},
         .chaveMestre = kVigencia,
         .campoLinha = "ID_PAG_AGREGADO_REMUNERACAO_FAIXA",
         .retornoLinha = "@RET_ID_PAG_AGREGADO_REMUNERACAO_FAIXA",
         .colunas = {{"DT_VIGENCIA", "Dt. Vigência"},
                     {"FAIXA_INI", "Faixa Início"},
                     {"FAIXA_FIM", "Faixa Fim"},
                     {"VALOR", "Valor"},
                     {"DT_INCLUSAO", "Dt. Inclusão"},
                     {"USUA_INCLUSAO", "Usuário"}},
         .campos = {{{.campo = "FAIXA_INI", .rotulo = "Faixa Início", .tipo = TipoCampo::Numero, .obrigatorio = true,
                      .nome = "EdtFaixaIni", .largura = 8},
                     {.campo = "FAIXA_FIM", .rotulo = "Faixa Fim", .tipo = TipoCampo::Numero, .obrigatorio = true,
                      .nome = "EdtFaixaFim", .largura = 8},
                     {.campo = "VALOR", .rotulo = "Valor", .tipo = TipoCampo::Numero, .obrigatorio = true,
                      .nome = "EdtValor", .largura = 10}}},
         .perguntaExclusao = QString(),
         .mestre = Vigencias->ds},
        aba);
    // As in the other two lists, a saved row is replaced by removing it and adding another.
    EscondeBotaoDaBarra(Faixas->Alterar);
    auto* layout = new QVBoxLayout(aba);
    layout->addWidget(cabecalho);
    layout->addWidget(DBGrid2, 1);
    layout->addWidget(Faixas, 2);
    return aba;
}

// The validity and band tabs work on a saved table only: while a new one is typed they show
// nothing and the first tab comes back.
void TFCadAgregadoRemuneracao::TrocaAba(int indice)
{
    // Three conditions must hold: the query is open, the record is not being inserted, and it has
    // an id. The open test comes first so that state and field are read only on an active query. A
    // saved table being edited still passes, so its validities stay reachable during an edit.
    const bool salva = Qry->isActive() && Qry->state() != DatasetState::Insert && !CampoAtual(*Qry, kChave).isEmpty();
    // Moving back to the first tab emits currentChanged, which calls this method again with 0.
    // That inner call fails the test here and refreshes the lists itself, so the outer one can
    // just return. With tab 2 in front during an insert, the sequence is TrocaAba(2), TrocaAba(0),
    // refresh, return.
    if (indice > 0 && !salva) {
        PageControl->setCurrentIndex(0);
        return;
    }
    // Vigencias goes first because the other two read their master key from its current row;
    // refreshed earlier, they would use the row of the previous table. The loop also runs for the
    // first tab, so the lists follow the record before their tabs are opened.
    for (TListaDetalhe* lista : {Vigencias, Excecoes, Faixas})
        lista->Atualiza();
}

// Brings the first tab to the front before the insert starts, since the fields of a new table are
// there and the detail tabs are refused until it is saved.
void TFCadAgregadoRemuneracao::IncluirClick()
{
    PageControl->setCurrentIndex(0);
    TFCadModel::IncluirClick();
    // Set after the base call, which starts the new record. The field is read-only on screen, so
    // this is where its value comes in.
    Qry->fieldByName(QStringLiteral("USUA_INCLUSAO")).setValue(UsuarioLogado);
}

void TFCadAgregadoRemuneracao::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Remunerações de Agregados");
    pesquisa.config.tabela = QStringLiteral("PAG_AGREGADO_REMUNERACAO");
    // The bracketed aliases must stay equal to the names in retornos below, while campos,
    // campoChave and ordem use the real column names. The results are ordered by description, not
    // by id.
    pesquisa.config.colunas =
        QStringLiteral("ID_PAG_AGREGADO_REMUNERACAO AS [ID], DS_PAG_AGREGADO_REMUNERACAO AS [Descrição]");
    pesquisa.config.campos = QStringLiteral("ID_PAG_AGREGADO_REMUNERACAO, DS_PAG_AGREGADO_REMUNERACAO");
    pesquisa.config.campoChave = QStringLiteral("ID_PAG_AGREGADO_REMUNERACAO");
    pesquisa.config.ordem = QStringLiteral("DS_PAG_AGREGADO_REMUNERACAO");
    pesquisa.config.retornos[0] = QStringLiteral("ID");
    pesquisa.config.retornos[1] = QStringLiteral("Descrição");
    pesquisa.rotulos = {QStringLiteral("ID"), QStringLiteral("Descrição")};
    const QString codigo = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    // The single code fills the one parameter of the main query. When the search returns nothing,
    // the record shown stays open.
    if (!codigo.isEmpty())
        Editor().abrePorChaves({codigo});
    // Runs whether or not a record was chosen, so the buttons match the state the search left
    // behind.
    Botoes();
}
