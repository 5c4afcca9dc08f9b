/*
 * Maintains national holidays as the screen's own record and keeps the state and city tabs on the
 * same date. When Qry settles on a record, acompanhaNacional passes its date to both tabs or
 * closes them; when a tab reports a change, releNacional reads the national record again. The log
 * tab queries three database functions over one period, at opening, on selection and on request.
 * The last tab starts the roll-over for next year, which runs entirely in the database. All tabs
 * must exist before FormCreate, as HabilitaCampos uses their controls.
 */
#include "geography/UCadFeriado.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "geography/UAbaFeriadoRegional.h"
#include "geography/UExcluiPrazos.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataSource.h"

using korv::db::DatasetState;

TFCadFeriado::TFCadFeriado(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadFeriado"));
    setWindowTitle(QStringLiteral("Cadastro de Feriado"));
    Qry->setSql(QStringLiteral("select data, descricao from dbo.feriado where data = dbo.data_feriado(:data, 'Data')"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_FERIADO"));

    PageControl = new QTabWidget(Painel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(montaAbaFeriado(), QStringLiteral("Feriado"));
    AbaEstado = new TAbaFeriadoRegional(this, TAbaFeriadoRegional::Nivel::Estado);
    PageControl->addTab(AbaEstado, QStringLiteral("Feriado Estadual"));
    AbaCidade = new TAbaFeriadoRegional(this, TAbaFeriadoRegional::Nivel::Cidade);
    PageControl->addTab(AbaCidade, QStringLiteral("Feriado Local"));
    // The page is kept in a variable so the handler below can compare widgets instead of
    // positions; tabs can then be reordered without breaking it.
    QWidget* alteracoes = montaAbaAlteracoes();
    PageControl->addTab(alteracoes, QStringLiteral("Alterações"));
    PageControl->addTab(montaAbaLancar(), QStringLiteral("Lançar Feriados e Finais de Semana"));
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl);

    // Selecting the log tab queries again, so changes made on the other tabs meanwhile show up
    // without pressing Pesquisar.
    connect(PageControl, &QTabWidget::currentChanged, this, [this, alteracoes](int indice) {
        if (PageControl->widget(indice) == alteracoes)
            ExecutaAcao(this, [this] { PesquisarLogClick(); });
    });
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { ExecutaAcao(this, [this] { acompanhaNacional(); }); });
    // Only a notification without a field is followed. One that names a field concerns a single
    // value, and reloading both tabs for it would be wasted work.
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            ExecutaAcao(this, [this] { acompanhaNacional(); });
    });
    for (TAbaFeriadoRegional* aba : {AbaEstado, AbaCidade})
        connect(aba, &TAbaFeriadoRegional::alterouFeriados, this, [this] { ExecutaAcao(this, [this] { releNacional(); }); });

    Importar = BotaoAntesDeSair(this, QStringLiteral("Importar"), QStringLiteral("Importar"));
    AoClicar(Importar, this, [this] { ImportarClick(); });

    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Feriado",
            .paramRetorno1 = "@RETORNADATA",
            .pesquisa = "TFPesqSimplesFeriado",
            .retornos = {"", "", ""}});
    FormCreate();
    // Fills the logs at opening, and needs the dates and datasets that montaAbaAlteracoes created.
    PesquisarLogClick();
}

// ---- Layout ---------------------------------------------------------------------------------

QWidget* TFCadFeriado::montaAbaFeriado()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabFeriado"));
    DeclaraCampos({{{.campo = "DATA", .rotulo = "Data", .tipo = TipoCampo::Data, .obrigatorio = true,
                     .nome = "DbEdt_Data", .largura = 12},
                    {.campo = "DESCRICAO", .rotulo = "Descrição ( Não Abreviar)", .obrigatorio = true,
                     .nome = "DbEdt_Descricao", .colunas = 3}}},
                  aba);
    return aba;
}

QWidget* TFCadFeriado::montaAbaAlteracoes()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabAlteracoes"));
    auto* layout = new QGridLayout(aba);
    const auto data = [aba](const char* nome, const QDate& valor) {
        auto* edit = new QDateEdit(valor, aba);
        edit->setObjectName(QLatin1String(nome));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return edit;
    };
    // Today is read once so both ends derive from the same day: opened on 10 March, the period
    // shown is 05/03 to 10/03.
    const QDate hoje = QDate::currentDate();
    EdtDe = data("EdtDe", hoje.addDays(-5));
    EdtAte = data("EdtAte", hoje);
    BtnPesquisarLog = new QPushButton(QStringLiteral("Pesquisar"), aba);
    BtnPesquisarLog->setObjectName(QStringLiteral("BtnPesquisarLog"));
    AoClicar(BtnPesquisarLog, this, [this] { PesquisarLogClick(); });
    layout->addWidget(new QLabel(QStringLiteral("de"), aba), 0, 0);
    layout->addWidget(EdtDe, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("até"), aba), 0, 2);
    layout->addWidget(EdtAte, 0, 3);
    layout->addWidget(BtnPesquisarLog, 0, 4);

    // Each log takes two layout rows, its title at linha and its grid below, hence the calls with
    // 1, 3 and 5 under the period controls in row 0. The span of 5 matches the five widgets of
    // that row. A null colunaLocal means no place column, as for the national log.
    const auto log = [this, aba, layout](const char* funcao, const char* nome, const QString& titulo, int linha,
                                          const char* colunaLocal) {
        // Only the function name is put into the text by arg; the period stays as two parameters,
        // filled on each search by PesquisarLogClick.
        auto* qry = new korv::db::Dataset(
            Qry->connection(), QStringLiteral("select * from dbo.%1(:dt_ini, :dt_fim)").arg(QLatin1String(funcao)), this);
        std::vector<korv::ui::GridColumn> colunas;
        for (const char* coluna : {"Seq", "Ação", "Dt. Ação", "Usuário", "Desc. Feriado", "Dt. do Feriado"})
            colunas.push_back({.fieldName = QString::fromUtf8(coluna), .title = QString::fromUtf8(coluna)});
        if (colunaLocal)
            colunas.push_back({.fieldName = QString::fromUtf8(colunaLocal), .title = QString::fromUtf8(colunaLocal)});
        auto* grupo = new QLabel(titulo, aba);
        layout->addWidget(grupo, linha, 0, 1, 5);
        layout->addWidget(CriaGradeLista(aba, QLatin1String(nome), qry, colunas), linha + 1, 0, 1, 5);
        return qry;
    };
    QryLogFeriado = log("getferiado_log", "DBGridLogFeriado", QStringLiteral("Feriado"), 1, nullptr);
    QryLogEstado = log("getferiado_estado_log", "DBGridLogEstado", QStringLiteral("Feriado Estadual"), 3, "Sig. Estado");
    QryLogCidade = log("getferiado_cidade_log", "DBGridLogCidade", QStringLiteral("Feriado Local"), 5, "Cód. Cidade");
    return aba;
}

QWidget* TFCadFeriado::montaAbaLancar()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabLancar"));
    auto* layout = new QVBoxLayout(aba);
    BtnLancar = new QPushButton(QStringLiteral("Lançar próximo ano"), aba);
    BtnLancar->setObjectName(QStringLiteral("BtnLancar"));
    AoClicar(BtnLancar, this, [this] { LancarClick(); });
    layout->addWidget(BtnLancar);
    layout->addStretch();
    return aba;
}

void TFCadFeriado::HabilitaCampos(bool habilitado)
{
    // The base runs first so the rules below have the last word over what it enabled or disabled.
    TFCadModel::HabilitaCampos(habilitado);
    // The date is the key: typed only in a new holiday.
    const bool novo = Qry->state() == DatasetState::Insert;
    Controle(QStringLiteral("DATA"))->setEnabled(novo);
    Rotulo(QStringLiteral("DATA"))->setEnabled(novo);
    // The other tabs follow their own state, not the national holiday's.
    for (TAbaFeriadoRegional* aba : {AbaEstado, AbaCidade}) {
        aba->setEnabled(true);
        aba->Atualiza();
    }
    // The log period and the roll-over do not depend on the holiday on screen, so they stay usable
    // whatever habilitado says.
    for (QWidget* controle : std::initializer_list<QWidget*>{EdtDe, EdtAte, BtnPesquisarLog, BtnLancar})
        controle->setEnabled(true);
}

// ---- The national holiday and the places' tabs ------------------------------------------------

void TFCadFeriado::acompanhaNacional()
{
    // During an edit the date may be half typed, so the tabs keep what they show until the record
    // is saved or cancelled.
    if (EmEdicao(*Qry))
        return;
    // A closed or empty query gives an empty date, which closes both tabs below.
    const QString data = Qry->isActive() && !Qry->isEmpty() ? CampoAtual(*Qry, QStringLiteral("DATA")) : QString();
    for (TAbaFeriadoRegional* aba : {AbaEstado, AbaCidade}) {
        if (data.isEmpty())
            aba->Fecha();
        else
            aba->MostraData(data);
    }
}

void TFCadFeriado::releNacional()
{
    // The date is taken from the current record before that record is reopened by it. During an
    // edit the reopening is skipped, as it would replace the values being typed, but the buttons
    // are refreshed in either case.
    const QString data = CampoAtual(*Qry, QStringLiteral("DATA"));
    if (!data.isEmpty() && !EmEdicao(*Qry))
        Editor().abrePorChaves({data});
    Botoes();
}

// ---- Actions --------------------------------------------------------------------------------

void TFCadFeriado::ExcluirClick()
{
    ExcluiComPergunta(QStringLiteral("- Confirma exclusão"));
}

void TFCadFeriado::ImportarClick()
{
    // Static, so the layout is built on the first import and reused afterwards.
    static const LayoutImportacao layout{.nome = QStringLiteral("FERIADONACIONAL"),
                                         .tabelaReal = QStringLiteral("dbo.planilha_feriado_nacional"),
                                         .colunas = {QStringLiteral("DATA"), QStringLiteral("DESCRICAO")},
                                         .procedimento = QStringLiteral("STORED_IMPORTA_FERIADO_NACIONAL")};
    ImportaPlanilhaTela(this, *Qry->connection(), layout, Qry);
}

void TFCadFeriado::PesquisarLogClick()
{
    // The dates travel as day-first text, for example 05/03/2024 for 5 March, and in the order of
    // :dt_ini and :dt_fim.
    const QString de = EdtDe->date().toString(QStringLiteral("dd/MM/yyyy"));
    const QString ate = EdtAte->date().toString(QStringLiteral("dd/MM/yyyy"));
    for (korv::db::Dataset* qry : {QryLogFeriado, QryLogEstado, QryLogCidade}) {
        // Each dataset is closed first so that opening it runs the query with the new period.
        qry->close();
        qry->setParamValues({de, ate});
        qry->open();
    }
}

void TFCadFeriado::LancarClick()
{
    CursorEspera espera;
    try {
        // The roll-over is a database function called through a select, so it is run as a query;
        // the logged-in user is its only argument.
        ExecutaSqlConexao(Qry->connection(), QStringLiteral("select dbo.stored_lanca_fds_feriados_fixos_ano_seguinte(:usuario)"),
                          {UsuarioLogado}, ABRE_CONSULTA, false);
    } catch (const korv::db::DbError& erro) {
        // Returning here keeps the success message below for a run that raised no database error.
        MensagemSistema(this, erro.userMessage(), MB_ICONERROR);
        return;
    }
    MensagemSistema(this, QStringLiteral("Concluído com sucesso."), MB_ICONINFORMATION);
}
