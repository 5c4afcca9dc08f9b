/*
 * Builds and drives a tariff screen holding an airline's fee record, its routes and its charter
 * rows. The airline shown feeds two filter panels, and a panel's choice becomes either the
 * validity parameter of the route query or a filter over rows already loaded. Reloads run as a
 * chain from CarregaFiltroTarifa down to AplicaFiltroCharter, whose last step, aoMudarListas,
 * works out the available tabs and buttons from the edit states. The pages have to exist before
 * aoMudarCia can run, since it dereferences both lists and both panels. The flag m_somenteConsulta
 * keeps the editing buttons off.
 */
#include "tariffs/UCadTarifaAWB.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "forms/UImportaTarifaFila.h"
#include "forms/UListaDetalhe.h"
#include "forms/ULogAlteracaoTarifas.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DataSource.h"
#include "tariffs/UAcompanhaBotao.h"
#include "tariffs/UFiltroRotasCia.h"

namespace {

// The specific rates shown, each with its discount switch and differentiated discount.
constexpr const char* kTarifasEspecificas[] = {"001", "010", "020", "030", "050", "055", "070", "080", "120", "130",
                                               "140", "150", "160", "180", "190", "195", "200", "210", "220", "240"};

// The airlines whose routes carry charter values of their own.
bool TemCharterNaRota(const QString& sigla)
{
    // The match is exact and case sensitive, and an empty code gives false. aoMudarCia relies on
    // that to hide the charter group when no airline is shown.
    return QStringList{QStringLiteral("JEM"), QStringLiteral("PCT"), QStringLiteral("PAN"), QStringLiteral("RMT")}.contains(
        sigla);
}

CampoTela Numero(const QString& campo, const QString& rotulo, int largura = 9)
{
    return {.campo = campo, .rotulo = rotulo, .tipo = TipoCampo::Numero, .largura = largura};
}

// Wraps a control made by the caller instead of one described by type. Such a control still has to
// be bound to a data source; montaRotas does so after the list, and with it the source, exists.
CampoTela Pronto(const QString& campo, const QString& rotulo, QWidget* controle)
{
    return {.campo = campo, .rotulo = rotulo, .pronto = controle};
}

// The two entries of valores pair by position with Sim and Não, so the value meaning yes comes
// first: kSN stores S or N, while the Vl.Fixo group stores True or False. The title goes to the
// accessible name, as the visible label comes from the field declaration.
korv::ui::DBRadioGroup* SimNao(const QString& nome, const QString& titulo, const QStringList& valores)
{
    auto* grupo = new korv::ui::DBRadioGroup(QString());
    grupo->setObjectName(nome);
    grupo->setAccessibleName(titulo);
    grupo->setItems({QStringLiteral("Sim"), QStringLiteral("Não")}, valores);
    return grupo;
}

const QStringList kSN{QStringLiteral("S"), QStringLiteral("N")};

}  // namespace

// The order matters here: tabs first, then the fee fields, the early airline handler, the two
// lists, the base setup, and last the handlers that need everything built. HabilitaCampos is
// overridden and ends in aoMudarCia, so any base call to it must find lists and panels in place.
TFCadTarifaAWB::TFCadTarifaAWB(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadTarifaAWB"));
    setWindowTitle(QStringLiteral("Tarifário AWB"));
    Qry->setSql(QStringLiteral("select * from dbo.tarawbcia where sig_transportadora = :sig_transportadora"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_TARAWBCIA"));
    Stored->setCommandTimeout(0);

    PageControl1 = new QTabWidget(Painel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = CriaAba(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Transportadora"));
    TabSheet2 = CriaAba(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Tarifas"));
    TabSheet4 = CriaAba(PageControl1, QStringLiteral("TabSheet4"), QStringLiteral("Alterações"));
    PageControl2 = new QTabWidget(TabSheet2);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    TabSheet3 = CriaAba(PageControl2, QStringLiteral("TabSheet3"), QStringLiteral("Geral/Específica/Charter"));
    tsCharter = CriaAba(PageControl2, QStringLiteral("tsCharter"), QStringLiteral("Vigência Charter"));
    (new QVBoxLayout(TabSheet2))->addWidget(PageControl2);
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl1);

    btnImportar = new QPushButton(QStringLiteral("Importar"), ToolBar);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    btnImportar->setToolTip(QStringLiteral("Importar Tarifas"));
    // Inserting before the last action keeps that action at the end of the bar. On an empty bar
    // value() yields null, and the button is simply appended.
    ToolBar->insertWidget(ToolBar->actions().value(ToolBar->actions().size() - 1), btnImportar);
    montaTransportadora();
    // Another airline shows its newest validity: the route list is told so before it follows the
    // record shown (this connection comes first).
    const auto outraCia = [this] {
        // Rotas is still null while the lists are being built, hence the first test. During an
        // edit sigla() is empty, which would look like a change of airline and lose the chosen
        // validity, so edits are skipped. A null parameter makes the route query fall back to the
        // newest validity.
        if (Rotas && !EmEdicao(*Qry) && sigla() != m_siglaRotas) {
            m_siglaRotas = sigla();
            ParametrosTipados(*Rotas->Qry).byName(QStringLiteral("vigencia")).value = korv::db::Variant();
        }
    };
    connect(ds, &korv::ui::DataSource::stateChanged, this, outraCia);
    connect(ds, &korv::ui::DataSource::dataChanged, this, [outraCia](korv::db::Field* campo) {
        if (!campo)
            outraCia();
    });
    montaRotas();
    montaCharter();

    SetVar({.nivel2 = "Tarifa",
            .nivel3 = "Geral AWB",
            .paramRetorno1 = "@RETORNASIG",
            .pedeMotivo = true,
            .tipoMotivo = 4,
            .pesquisa = "TFPesqSimplesTarifaAWB",
            .retornos = {"SIG_TRANSPORTADORA", "", ""}});
    FormCreate();

    AoClicar(btnImportar, this, [this] { ImportarClick(); });
    // Connected after montaRotas, so for one signal this runs later than outraCia: the validity
    // has been reset by the time panels and tabs are refreshed. Changes of a single field are
    // ignored, as they cannot replace the record shown.
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { aoMudarCia(); });
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            aoMudarCia();
    });
    for (TListaDetalhe* lista : {Rotas, Charter})
        connect(lista, &TListaDetalhe::estadoMudou, this, [this] { aoMudarListas(); });
    // The history is fetched on entering its tab, so it uses the airline and the origin and
    // destination chosen at that moment.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabSheet4)
            mostraAlteracoes();
    });
    // A new button that changes data must be added here, because both the lock below and
    // CarregaTarifaAWBTransportadora work from this list. It can be filled only once both lists
    // have created their buttons.
    m_edicao = {Incluir,         Alterar,         Excluir,         Gravar,           Cancelar,
                btnImportar,     Rotas->Incluir,  Rotas->Alterar,  Rotas->Excluir,   Rotas->Gravar,
                Rotas->Cancelar, btnExcluirVigencia, Charter->Incluir, Charter->Alterar, Charter->Excluir,
                Charter->Gravar, Charter->Cancelar, SpeedButton1,     ExcluirTudoCharter};
    for (QPushButton* botao : m_edicao)
        travaConsulta(botao);
    // Sets the starting state by hand, since no signal need have arrived since the handlers were
    // connected.
    aoMudarCia();
}

// ---- Layout ---------------------------------------------------------------------------------

void TFCadTarifaAWB::montaTransportadora()
{
    auto* layout = new QVBoxLayout(TabSheet1);
    auto* campos = new QWidget(TabSheet1);
    campos->setObjectName(QStringLiteral("PnTransportadora"));
    layout->addWidget(campos);
    // The pointer is kept because HabilitaCampos later asks it for the search and register buttons
    // of the airline field.
    m_camposCia = DeclaraCampos(
        {
            {{.campo = "SIG_TRANSPORTADORA", .rotulo = "Transportadora", .obrigatorio = true, .nome = "DBEdit_Sigla",
              .largura = 5, .chave = {"STORED_FK_TRANSPORTADORA", "Transportadora não Existe."},
              .pesquisa = "TFPesqSimplesTransportadora", .cadastro = "TFCadTransportadora"},
             Numero("VL_TAXA_TER_DESTINO", "Tx.Ter.Dest."), Numero("EXCED_ATE_300", "Até 300kg"),
             Numero("EXCED_301_1000", "301 a 1000kg"), Numero("EXCED_ACIMA_1000", "Acima 1000kg")},
            {Numero("ADVALOREM", "AdValorem"), Numero("VL_TAXA_PRODUTO_PERIGOSO", "Tx.Prod. Perigoso"),
             {.campo = "CAPATAZIA",
              .rotulo = "Taxa de Capatazia",
              .colunas = 3,
              .grupo = {{Numero("VL_TAXA_CAPATAZIA", "Valor"), Numero("KG_LIMITE_TAXA_CAPATAZIA", "Limite Kg"),
                         Numero("VL_EXCED_TAXA_CAPATAZIA", "Excedente")},
                        {{.campo = "APLICA_TAXA_CAPATAZIA_ORIGEM_DESTINO", .rotulo = "Aplicar na Origem e no Destino",
                          .tipo = TipoCampo::Marca, .colunas = 3}}}}},
        },
        campos);
    layout->addStretch(1);
}

void TFCadTarifaAWB::montaRotas()
{
    auto* layout = new QVBoxLayout(TabSheet3);
    FiltroRotas = new TFiltroRotasCia(TabSheet3, QStringLiteral("dbo.tarawb"),
                                      {"DBE_SiglaCia", "cbx_vigencia", "cbx_Origem", "cbx_destino", "btnAtualizar"});
    layout->addWidget(FiltroRotas);

    // The switch has no label because it stands right after the rate it belongs to; its tooltip is
    // set further down. The control name is the column with a ck prefix, for example ckTE001_DESC.
    const auto desconto = [](const QString& campo) {
        return CampoTela{.campo = campo, .rotulo = QString(), .tipo = TipoCampo::Marca, .nome = "ck" + campo};
    };
    std::vector<LinhaCampos> campos{
        {{.campo = "SIG_ORIGEM", .rotulo = "Origem", .obrigatorio = true, .nome = "DBEdit_Origem", .largura = 5,
          .chave = {"STORED_FK_SIGLAAEREA", "Sigla Aérea não Existe."}, .pesquisa = "TFPesqSimplesSiglaAerea"},
         {.campo = "SIG_DESTINO", .rotulo = "Destino", .obrigatorio = true, .nome = "DBEdit_Destino", .largura = 5,
          .chave = {"STORED_FK_SIGLAAEREA", "Sigla Aérea não Existe."}, .pesquisa = "TFPesqSimplesSiglaAerea"},
         {.campo = "VIGENCIA", .rotulo = "Vigência", .tipo = TipoCampo::Data, .nome = "DBEdit_Vigencia", .largura = 11},
         Numero("TX_MINIMA", "Tx.Mín."), desconto("TX_MIN_DESC"), Numero("PESO_MINIMO", "Kg.Mínimo"),
         Numero("TAXA_COMBUSTIVEL", "Tx.Comb."), Numero("TAXA_AWB", "Tx.AWB"),
         {.campo = "INATIVAR", .rotulo = "Inativar Vigência", .tipo = TipoCampo::Marca, .colunas = 2}},
        {Numero("TX_ATE25", "Até 25 Kg"), Numero("TX_26A50", "26 a 50 Kg"), Numero("TX_51A300", "51 a 300 Kg"),
         Numero("TX_301A500", "301 a 500Kg"), Numero("TX_501A1000", "501 a 1000Kg"), Numero("TX_ACIMA_1000", "Ac.1000 Kg")},
    };
    LinhaCampos linha;
    // Each code adds a number and a switch, so a line is full at ten controls, or five rates. The
    // twenty codes give 40 controls in four lines. A line begun but not filled is not pushed after
    // the loop, so the number of codes must stay a multiple of five.
    for (const char* codigo : kTarifasEspecificas) {
        const QString te = QStringLiteral("TE") + QLatin1String(codigo);
        linha.push_back(Numero(te, QStringLiteral("Tarifa ") + QLatin1String(codigo)));
        linha.push_back(desconto(te + QStringLiteral("_DESC")));
        if (linha.size() == 10) {
            campos.push_back(std::move(linha));
            // A moved-from vector has an unspecified content; clearing it makes the size test
            // start again from zero.
            linha.clear();
        }
    }
    // These four groups are created ahead of the list because the field declarations need the
    // controls, while their binding needs the list's data source. That is why creation and bind()
    // are split around the construction of Rotas.
    auto* descTxMin = SimNao(QStringLiteral("rgDescTarifaMin"), QStringLiteral("Desc.Tx.Min."), kSN);
    auto* descTe = SimNao(QStringLiteral("rgDescTarifaEsp"), QStringLiteral("Desc.TE"), kSN);
    auto* txTerDestino = SimNao(QStringLiteral("rgTaxaTerDestino"), QStringLiteral("Tx.Ter.Dest."), kSN);
    auto* vlFixo = SimNao(QStringLiteral("rgVlFixo"), QStringLiteral("Vl.Fixo"), {QStringLiteral("True"), QStringLiteral("False")});
    campos.push_back({Numero("TE071", "Desc. TE"), Numero("DESC_TRANSPORTADORA", "Desc. Cia."),
                      Numero("KG_LIMITE_DESC_NORMAL", "Kg Limite"), Numero("DESC_TRANSPORTADORA_2", "Desc. Cia. 2"),
                      Numero("KG_LIMITE_DESC_NORMAL_2", "Kg Limite 2"), Pronto("DESC_TARIFA_MIN", "Desc.Tx.Min.", descTxMin),
                      Pronto("DESC_TARIFA_ESP", "Desc.TE", descTe)});
    campos.push_back({Pronto("TAXA_TER_DESTINO", "Tx.Ter.Dest.", txTerDestino),
                      Numero("VL_TAXA_PRODUTO_PERIGOSO", "Tx. Prod.Perigoso"),
                      Numero("VL_TAXA_MINIMA_PRODUTO_PERIGOSO", "Tx.Mínima Prod.Perigoso"), Pronto("VL_FIXO", "Vl.Fixo", vlFixo),
                      {.campo = "VALOR_FIXO_ATE25", .rotulo = "Aplicar Valor Fixo até 25 Kg", .tipo = TipoCampo::Marca,
                       .nome = "ckValorFixoAte25", .colunas = 2},
                      {.campo = "CHARTER",
                       .rotulo = "Charter",
                       .nome = "gbCharter",
                       .colunas = 4,
                       .grupo = {{Numero("LIMITE_SHARTER", "Lim.Charter"), Numero("TARIFA_SHARTER", "Charter"),
                                  Numero("FAIXA2_SHARTER", "Até (Kg)"), Numero("EXCED_SHARTER", "Exc.Charter")}}}});

    // Starting values for a route row: the three yes/no columns at N, prices and limits at zero,
    // and the discount switch of each specific rate on. TE072 gets a zero although no control here
    // shows it. TX_MIN_DESC, VL_FIXO and the validity are left without a starting value.
    std::vector<std::pair<QString, QVariant>> iniciais{
        {"DESC_TARIFA_ESP", QStringLiteral("N")}, {"DESC_TARIFA_MIN", QStringLiteral("N")},
        {"TAXA_TER_DESTINO", QStringLiteral("N")}};
    for (const char* campo : {"TX_MINIMA", "TX_ATE25", "TX_26A50", "TX_51A300", "TX_301A500", "TX_501A1000", "TX_ACIMA_1000",
                              "TE071", "TE072", "DESC_TRANSPORTADORA", "TARIFA_SHARTER", "LIMITE_SHARTER", "EXCED_SHARTER",
                              "FAIXA2_SHARTER"})
        iniciais.emplace_back(QLatin1String(campo), 0);
    for (const char* codigo : kTarifasEspecificas) {
        iniciais.emplace_back(QStringLiteral("TE") + QLatin1String(codigo), 0);
        iniciais.emplace_back(QStringLiteral("TE%1_DESC").arg(QLatin1String(codigo)), true);
    }
    // The airline parameter is linked to the master record through ligacoes, but :vigencia is not,
    // so outraCia and mostraVigenciaRotas set it. Null takes the maximum stored: with 01/01 and
    // 01/06 of one year on file, the June rows are listed. A date without rows gives an empty list
    // and no fallback. The fields and starting values are moved in, so neither local vector may be
    // used afterwards.
    Rotas = new TListaDetalhe(
        this,
        {.sufixo = "3",
         // The routes of one validity of the airline: the one chosen in the panel, the newest
         // until one is chosen (an airline keeps tens of thousands of routes over its validities).
         .sql = QStringLiteral("with escolha as (select :sig_transportadora::varchar(3) as sigla, :vigencia::date as vigencia) "
                               "select r.*, to_char(r.vigencia, 'DD/MM/YYYY')::varchar(10) as ds_vigencia "
                               "from escolha e join dbo.tarawb r on r.sig_transportadora = e.sigla "
                               "and r.vigencia = coalesce(e.vigencia, (select max(m.vigencia) from dbo.tarawb m "
                               "where m.sig_transportadora = e.sigla)) "
                               "order by r.sig_origem, r.sig_destino"),
         .procedimento = QStringLiteral("STORED_IAE_TARAWB"),
         .ligacoes = {{"SIG_TRANSPORTADORA", "SIG_TRANSPORTADORA"}},
         .chaveMestre = "SIG_TRANSPORTADORA",
         .campoLinha = "SEQUENCIA",
         .retornoLinha = "@RETORNASEQUENCIA",
         .colunas = {{"SIG_ORIGEM", "Origem"},
                     {"SIG_DESTINO", "Destino"},
                     {"VIGENCIA", "Vigência"},
                     {"TX_MINIMA", "Tx.Min."},
                     {"TX_ATE25", "Até 25Kg"},
                     {"TX_26A50", "26 a 50Kg"},
                     {"TX_51A300", "51 a 300Kg"},
                     {"TX_301A500", "301 a 500Kg"},
                     {"TX_501A1000", "501 a 1000Kg"},
                     {"TX_ACIMA_1000", "Ac.1000 Kg"},
                     {"TAXA_COMBUSTIVEL", "Tx.Combustível"}},
         .campos = std::move(campos),
         .soNaInclusao = {"SIG_ORIGEM", "SIG_DESTINO"},
         .valoresIniciais = std::move(iniciais),
         .pedeMotivo = [this] { SolicitaMotivo(); }},
        TabSheet3);
    Rotas->Grade->setObjectName(QStringLiteral("DBGrid_1"));
    // The radio groups came in ready-made, so they are tied to the route columns here, now that
    // Rotas->ds exists.
    for (auto [grupo, campo] : {std::pair{descTxMin, "DESC_TARIFA_MIN"}, std::pair{descTe, "DESC_TARIFA_ESP"},
                                std::pair{txTerDestino, "TAXA_TER_DESTINO"}, std::pair{vlFixo, "VL_FIXO"}})
        grupo->bind(Rotas->ds, QLatin1String(campo));
    // The lookup goes by the object name given in the CHARTER field above. If the two names drift
    // apart this becomes null, and aoMudarCia dereferences it without a test.
    gbCharter = Rotas->findChild<QGroupBox*>(QStringLiteral("gbCharter"));
    // Holds column stems, to which suffixes are added: TE001 leads to the switch TE001_DESC here
    // and to the column TE001_DESC_ID in descontoDiferenciado.
    QStringList descontos{QStringLiteral("TX_MIN")};
    for (const char* codigo : kTarifasEspecificas)
        descontos << QStringLiteral("TE") + QLatin1String(codigo);
    for (const QString& rate : descontos) {
        auto* caixa = Rotas->Campos->controle<QAbstractButton>(rate + QStringLiteral("_DESC"));
        caixa->setToolTip(QStringLiteral("Aplicar Desconto"));
        // Qt emits clicked for a user's click and not for setChecked(), so showing another row
        // does not bring up the discount question.
        connect(caixa, &QAbstractButton::clicked, this, [this, rate](bool marcado) {
            ExecutaAcao(this, [&] { descontoDiferenciado(rate, marcado); });
        });
    }
    Rotas->Campos->controle(QStringLiteral("VALOR_FIXO_ATE25"))->setToolTip(QStringLiteral("Aplicar Valor Fixo até 25 Kg"));

    btnExcluirVigencia = new QPushButton(QStringLiteral("Excluir Tudo"), Rotas->ToolBar);
    btnExcluirVigencia->setObjectName(QStringLiteral("btnExcluirVigencia"));
    Rotas->ToolBar->addWidget(btnExcluirVigencia);
    layout->addWidget(Rotas, 1);

    AoClicar(FiltroRotas->Atualizar, this, [this] { AplicaFiltroTarifa(); });
    // Picking another validity may need other rows from the server, so it goes through the full
    // reload. The Atualizar button above only filters the rows already held.
    connect(FiltroRotas, &TFiltroRotasCia::vigenciaEscolhida, this,
            [this] { CarregaFiltroTarifa(FiltroRotas->Vigencia->currentText()); });
    AoClicar(btnExcluirVigencia, this, [this] { ExcluirVigenciaClick(); });
    // A route saved shows its validity; one deleted may take its validity away: the lists offer
    // what is stored.
    connect(Rotas->Gravar, &QPushButton::clicked, this, [this] {
        // A row still being edited after the click has not finished saving, so the panel and the
        // typed values are left alone.
        if (Rotas->EmEdicao())
            return;
        // The text must have the panel's dd/MM/yyyy form, which mostraVigenciaRotas parses back.
        // An invalid date formats as an empty string, the same argument as asking for no
        // particular validity.
        const QString gravada =
            Rotas->Stored->parameters().byName(QStringLiteral("@VIGENCIA")).asDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
        // Taken before the reload, which may reopen the list; the cursor can then be put back on
        // the saved route by its SEQUENCIA.
        const QVariant sequencia = Rotas->Stored->parameters().byName(QStringLiteral("@RETORNASEQUENCIA")).value;
        CarregaFiltroTarifa(gravada);
        Rotas->Qry->locate(QStringLiteral("SEQUENCIA"), sequencia);
    });
    connect(Rotas->Excluir, &QPushButton::clicked, this, [this] { CarregaFiltroTarifa(); });
}

void TFCadTarifaAWB::montaCharter()
{
    auto* layout = new QVBoxLayout(tsCharter);
    FiltroCharter = new TFiltroRotasCia(tsCharter, QStringLiteral("dbo.tarawbcharter"),
                                        {"DBE_SiglaCiaCharter", "cbx_vigenciaCharter", "cbx_OrigemCharter", "cbx_DestinoCharter",
                                         "btn_AtualizarCharter"});
    layout->addWidget(FiltroCharter);
    // The route tab has fields of the same columns: these are told apart by name.
    const auto numeroCharter = [](const char* campo, const char* rotulo) {
        // The name is built from the column, so LIMITE_SHARTER becomes
        // DbEdt_LIMITE_SHARTER_CHARTER. Labels are decoded as UTF-8 because they hold accents, as
        // in Até (Kg); column names are plain ASCII.
        CampoTela numero = Numero(QLatin1String(campo), QString::fromUtf8(rotulo));
        numero.nome = QStringLiteral("DbEdt_%1_CHARTER").arg(QLatin1String(campo));
        return numero;
    };
    // Unlike the route query, this one loads the airline's rows of all validities, newest first
    // within each origin and destination. Choosing a validity in the charter panel therefore needs
    // no new query: it reloads the panel and filters the rows already held.
    Charter = new TListaDetalhe(
        this,
        {.sufixo = "1",
         .sql = QStringLiteral("select c.*, to_char(c.vigencia, 'DD/MM/YYYY')::varchar(10) as ds_vigencia "
                               "from dbo.tarawbcharter c where c.sig_transportadora = :sig_transportadora "
                               "order by c.sig_origem, c.sig_destino, c.vigencia desc, c.limite_sharter"),
         .procedimento = QStringLiteral("STORED_IAE_TARAWBCHARTER"),
         .ligacoes = {{"SIG_TRANSPORTADORA", "SIG_TRANSPORTADORA"}},
         .chaveMestre = "SIG_TRANSPORTADORA",
         .campoLinha = "SIG_ORIGEM",
         .retornoLinha = "@RET_SIG_ORIGEM",
         .colunas = {{"SIG_ORIGEM", "Origem"},
                     {"SIG_DESTINO", "Destino"},
                     {"LIMITE_SHARTER", "Lim.Charter"},
                     {"TARIFA_SHARTER", "Charter"},
                     {"FAIXA2_SHARTER", "Até (Kg)"},
                     {"EXCED_SHARTER", "Exc.Charter"},
                     {"VIGENCIA", "Vigência"},
                     {"VALIDADE", "Validade"}},
         .campos = {{{.campo = "SIG_ORIGEM", .rotulo = "Origem", .obrigatorio = true, .nome = "DBEdit_OrigemCharter",
                      .largura = 5, .chave = {"STORED_FK_SIGLAAEREA", "Sigla Aérea não Existe."},
                      .pesquisa = "TFPesqSimplesSiglaAerea"},
                     {.campo = "SIG_DESTINO", .rotulo = "Destino", .obrigatorio = true, .nome = "DBEdit_DestinoCharter",
                      .largura = 5, .chave = {"STORED_FK_SIGLAAEREA", "Sigla Aérea não Existe."},
                      .pesquisa = "TFPesqSimplesSiglaAerea"},
                     {.campo = "VIGENCIA", .rotulo = "Vigência", .tipo = TipoCampo::Data, .nome = "DBEdit_VigenciaCharter",
                      .largura = 11},
                     {.campo = "VALIDADE", .rotulo = "Validade", .tipo = TipoCampo::Data, .nome = "DBEdit_Validade",
                      .largura = 11}},
                    {numeroCharter("LIMITE_SHARTER", "Lim.Charter/De"), numeroCharter("TARIFA_SHARTER", "Charter"),
                     numeroCharter("FAIXA2_SHARTER", "Até (Kg)"), numeroCharter("EXCED_SHARTER", "Exc.Charter")}},
         // The key of a charter row: typed once, when the row is new.
         .soNaInclusao = {"SIG_ORIGEM", "SIG_DESTINO", "VIGENCIA", "LIMITE_SHARTER"},
         .pedeMotivo = [this] { SolicitaMotivo(); }},
        tsCharter);
    Charter->Grade->setObjectName(QStringLiteral("DBGrid1"));
    SpeedButton1 = new QPushButton(QStringLiteral("Importar"), Charter->ToolBar);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Importar Tarifas"));
    ExcluirTudoCharter = new QPushButton(QStringLiteral("Excluir Tudo"), Charter->ToolBar);
    ExcluirTudoCharter->setObjectName(QStringLiteral("ExcluirTudoCharter"));
    Charter->ToolBar->addWidget(SpeedButton1);
    Charter->ToolBar->addWidget(ExcluirTudoCharter);
    layout->addWidget(Charter, 1);

    AoClicar(FiltroCharter->Atualizar, this, [this] { AplicaFiltroCharter(); });
    // The signal's choice is not passed on: CarregaFiltroCharter takes no validity and leaves the
    // selection to the panel.
    connect(FiltroCharter, &TFiltroRotasCia::vigenciaEscolhida, this, [this] { CarregaFiltroCharter(); });
    AoClicar(SpeedButton1, this, [this] { ImportarCharterClick(); });
    AoClicar(ExcluirTudoCharter, this, [this] { ExcluirTudoCharterClick(); });
    // Saving or deleting can add or remove values offered by the panel, so its lists are read
    // again once the row is no longer being edited.
    for (QPushButton* botao : {Charter->Gravar, Charter->Excluir})
        connect(botao, &QPushButton::clicked, this, [this] {
            if (!Charter->EmEdicao())
                CarregaFiltroCharter();
        });
}

// ---- Behaviour ------------------------------------------------------------------------------

QString TFCadTarifaAWB::sigla() const
{
    // Gives a code only while a fee record is being browsed; during an insert or edit, or with no
    // record, it is empty. Callers use that as the test for whether an airline is shown, so
    // starting to edit the fees also clears the panels and hides the rate tabs.
    return Qry->isActive() && !Qry->isEmpty() && Qry->state() == korv::db::DatasetState::Browse
               ? CampoAtual(*Qry, QStringLiteral("SIG_TRANSPORTADORA"))
               : QString();
}

// Consultation holds until the screen is closed: whatever enables an editing button, it stays off.
void TFCadTarifaAWB::travaConsulta(QPushButton* botao)
{
    // Disabling the button changes its state again; the isEnabled() test is what stops a repeated
    // callback from going round in circles.
    AoMudarHabilitacao(botao, [this, botao] {
        if (m_somenteConsulta && botao->isEnabled())
            botao->setEnabled(false);
    });
}

// While the fees are typed only their tab shows; while a route or charter row is typed only the
// rates'; the rates and the history need saved fees.
void TFCadTarifaAWB::aoMudarCia()
{
    // Clears both panels when there is no airline, then lets aoMudarListas settle the tabs and
    // buttons. The charter group of the route form depends on the airline, so it is decided here
    // and not on every list change.
    const bool mostrado = !sigla().isEmpty();
    FiltroRotas->SiglaCia->setText(sigla());
    FiltroCharter->SiglaCia->setText(sigla());
    if (!mostrado) {
        FiltroRotas->Limpa();
        FiltroCharter->Limpa();
    }
    gbCharter->setVisible(TemCharterNaRota(sigla()));
    aoMudarListas();
}

// Works everything out afresh from the two edit states and the airline shown, so it may be called
// at any time and in any number. With an airline shown and a route being edited, TabSheet1,
// TabSheet4 and tsCharter are hidden, while TabSheet2 and TabSheet3 stay.
void TFCadTarifaAWB::aoMudarListas()
{
    const bool ciaEmEdicao = EmEdicao(*Qry);
    const bool listaEmEdicao = Rotas->EmEdicao() || Charter->EmEdicao();
    const bool mostrado = !sigla().isEmpty();
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet1), !listaEmEdicao);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), !ciaEmEdicao && mostrado);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet4), !ciaEmEdicao && !listaEmEdicao && mostrado);
    PageControl2->setTabVisible(PageControl2->indexOf(TabSheet3), !Charter->EmEdicao());
    PageControl2->setTabVisible(PageControl2->indexOf(tsCharter), !Rotas->EmEdicao());
    // The bulk deletions copy the state of each list's own delete button, so that button must be
    // up to date first. AplicaFiltroTarifa and AplicaFiltroCharter call Atualiza before coming
    // here for this reason.
    btnExcluirVigencia->setEnabled(Rotas->Excluir->isEnabled());
    ExcluirTudoCharter->setEnabled(Charter->Excluir->isEnabled());
    // The charter import needs an airline, as ImportarCharterClick gives up without one. The fee
    // import below it is available with no airline shown.
    SpeedButton1->setEnabled(mostrado && !listaEmEdicao);
    btnImportar->setEnabled(!ciaEmEdicao && !listaEmEdicao);
    // The selection panels work while their rows are browsed.
    for (auto [filtro, lista] : {std::pair{FiltroRotas, Rotas}, std::pair{FiltroCharter, Charter}})
        filtro->setEnabled(mostrado && !lista->EmEdicao());
}

void TFCadTarifaAWB::HabilitaCampos(bool habilitado)
{
    // The base decides for all fields first; the airline controls are then narrowed, so the
    // reverse order would let the base undo it.
    TFCadModel::HabilitaCampos(habilitado);
    // The airline is typed, looked up or picked only for new fees.
    const bool inserindo = Qry->state() == korv::db::DatasetState::Insert;
    const QString campo = QStringLiteral("SIG_TRANSPORTADORA");
    for (QWidget* controle : {static_cast<QWidget*>(Edit(campo)), static_cast<QWidget*>(Rotulo(campo)),
                              static_cast<QWidget*>(m_camposCia->botaoPesquisa(campo)),
                              static_cast<QWidget*>(m_camposCia->botaoCadastro(campo))})
        if (controle)
            controle->setEnabled(inserindo);
    aoMudarCia();
}

void TFCadTarifaAWB::IncluirClick()
{
    // The base call comes first because the zeros below are written into the record it opens. The
    // remaining fee columns are left as that record gives them.
    TFCadModel::IncluirClick();
    for (const char* campo : {"VL_TAXA_TER_DESTINO", "EXCED_ATE_300", "EXCED_301_1000", "EXCED_ACIMA_1000"})
        Qry->fieldByName(QLatin1String(campo)).setValue(0);
    PageControl1->setCurrentWidget(TabSheet1);
    Edit(QStringLiteral("SIG_TRANSPORTADORA"))->setFocus();
}

void TFCadTarifaAWB::PesquisarClick()
{
    TFCadModel::PesquisarClick();
    // Reloads panels and lists for whatever airline is current when the search returns.
    CarregaFiltroTarifa();
}

void TFCadTarifaAWB::CarregaTarifaAWBTransportadora(const QString& codigo)
{
    if (codigo.trimmed().isEmpty())
        return;
    // The key is trimmed and put in upper case, so " jem " opens JEM.
    Editor().abrePorChaves({codigo.trimmed().toUpper()});
    // Set before Botoes() and the reloads, so that the locks already hold when those enable
    // buttons. Nothing in this class sets it back to false.
    m_somenteConsulta = true;
    Botoes();
    CarregaFiltroTarifa();
    aoMudarListas();
    // The locks react to a change of state, so a button that was already enabled would stay so.
    // This last pass turns them off directly, after the calls that may enable them.
    for (QPushButton* botao : m_edicao)
        botao->setEnabled(false);
}

void TFCadTarifaAWB::CarregaFiltroTarifa(const QString& vigencia)
{
    // The steps depend on each other: the panel's lists come first, then the route query follows
    // the validity selected there, and then the filter is applied to the rows that query returned.
    // The charter panel first copies the route choice inside AplicaFiltroTarifa and is then loaded
    // with its own lists.
    FiltroRotas->Carrega(Qry->connection(), sigla(), vigencia);
    mostraVigenciaRotas();
    AplicaFiltroTarifa();
    CarregaFiltroCharter();
}

// The route list holds the validity the panel shows.
void TFCadTarifaAWB::mostraVigenciaRotas()
{
    // An empty or unreadable text gives an invalid date, which is turned into a null parameter and
    // so into the newest validity.
    const QDate vigencia = QDate::fromString(FiltroRotas->Vigencia->currentText(), QStringLiteral("dd/MM/yyyy"));
    korv::db::Param& escolhida = ParametrosTipados(*Rotas->Qry).byName(QStringLiteral("vigencia"));
    const korv::db::Variant valor = vigencia.isValid() ? korv::db::Variant(vigencia) : korv::db::Variant();
    // Without a validity chosen the list holds the newest, the first of the panel's.
    const bool mesma = escolhida.value == valor || (escolhida.isNull() && FiltroRotas->Vigencia->currentIndex() == 0);
    // Saves a costly reopening. With a null parameter and the first entry selected, the list
    // already holds those rows. Choosing the second entry stores its date and reopens; going back
    // to the first compares two different dates and reopens again.
    if (mesma && Rotas->Qry->isActive())
        return;
    // Stored even when the list is closed or being edited, so that its next opening uses the
    // panel's validity.
    escolhida.value = valor;
    if (Rotas->Qry->isActive() && !Rotas->EmEdicao()) {
        // The filter belongs to the previous rows and is dropped before the new ones are loaded.
        // The caller, CarregaFiltroTarifa, applies the panel's filter right after.
        Rotas->Qry->setFiltered(false);
        Rotas->Abre();
    }
}

void TFCadTarifaAWB::AplicaFiltroTarifa()
{
    FiltroRotas->Aplica(*Rotas->Qry);
    // The rows shown decide what the buttons may do (none shown: nothing to change or delete).
    Rotas->Atualiza();
    // The charter panel takes over the route panel's selection, so both tabs show the same choice.
    // The call after it ends in aoMudarListas, which also refreshes the route buttons.
    FiltroCharter->CopiaDe(*FiltroRotas);
    AplicaFiltroCharter();
}

void TFCadTarifaAWB::CarregaFiltroCharter()
{
    // Refreshes the panel and the filter but does not itself call Charter->Abre(), so code that
    // changed rows on the server must reopen the list beforehand.
    FiltroCharter->Carrega(Qry->connection(), sigla());
    AplicaFiltroCharter();
}

void TFCadTarifaAWB::AplicaFiltroCharter()
{
    FiltroCharter->Aplica(*Charter->Qry);
    Charter->Atualiza();
    aoMudarListas();
}

// A rate's discount switch turned on while its route is changed: the rate may take a
// differentiated discount of the register (none when it is left without one).
void TFCadTarifaAWB::descontoDiferenciado(const QString& campo, bool marcado)
{
    if (!marcado || Rotas->Qry->state() != korv::db::DatasetState::Edit)
        return;
    korv::db::Field& diferenciado = Rotas->Qry->fieldByName(campo + QStringLiteral("_DESC_ID"));
    // Cleared before asking, so that answering no, or leaving the register without a choice, ends
    // with no differentiated discount instead of the earlier one.
    diferenciado.setValue(korv::db::Variant());
    if (MensagemSistema(this, QStringLiteral("Aplicar desconto diferenciado?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Emptied first, since a value left from an earlier search would otherwise be read below as
    // the choice made now.
    RetornoPesquisa1.clear();
    AbreFormularioPorNome(QStringLiteral("TFCadTarAWBDesconto"), true);
    bool numero = false;
    // An empty or non-numeric return leaves numero false, and the field stays null.
    const int id = RetornoPesquisa1.trimmed().toInt(&numero);
    if (numero)
        diferenciado.setValue(id);
}

bool TFCadTarifaAWB::confirmaExcluirTudo(const QString& vigencia, const QString& tabela, const QString& codigo)
{
    // The second placeholder follows the quote directly, so tabela must bring its own leading
    // space, as in " da Transportadora". The three values are replaced in one arg() call, so a
    // percent sign inside one of them is not expanded again.
    const QString texto = QStringLiteral("ATENÇÃO\nEsta ação irá excluir:\n1 - Todos os trechos da Vigência \"%1\"%2 \"%3\".\n\n"
                                         "Continuar mesmo assim?")
                              .arg(vigencia, tabela, codigo);
    // The second question appears only after a yes to the first, and anything but two yes answers
    // cancels.
    return MensagemSistema(this, texto, MB_YESNO | MB_ICONQUESTION) == IDYES
           && MensagemSistema(this, QStringLiteral("- Confirma exclusão"), MB_YESNO | MB_ICONWARNING) == IDYES;
}

void TFCadTarifaAWB::ExcluirVigenciaClick()
{
    korv::db::Dataset& rotas = *Rotas->Qry;
    // Repeats the conditions of the button, so a direct call to this public method does nothing in
    // consultation, during an edit or without a current row.
    if (!rotas.isActive() || rotas.isEmpty() || Rotas->EmEdicao() || m_somenteConsulta)
        return;
    const QDate vigencia = rotas.fieldByName(QStringLiteral("VIGENCIA")).asDateTime().date();
    if (!confirmaExcluirTudo(vigencia.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral(" da Transportadora"), sigla()))
        return;
    SolicitaMotivo();
    // The call passes the airline and the validity alone, so an origin or destination filtered in
    // the panel does not narrow it: routes hidden from the grid are covered too. The reason is
    // asked just before, once both confirmations are given.
    Qry->connection()->execute(QStringLiteral("select * from dbo.stored_iae_tarawb(tipo => 'V', sig_transportadora => :s, "
                                              "vigencia => :v)"),
                               {sigla(), vigencia});
    Rotas->Abre();
    // The query parameter may still hold the validity just removed; this reload lines it up with
    // what the panel now offers.
    CarregaFiltroTarifa();
}

void TFCadTarifaAWB::ExcluirTudoCharterClick()
{
    korv::db::Dataset& charter = *Charter->Qry;
    if (!charter.isActive() || charter.isEmpty() || Charter->EmEdicao() || m_somenteConsulta)
        return;
    // The charter list can mix several validities, so the current row decides which one goes.
    const QDate vigencia = charter.fieldByName(QStringLiteral("VIGENCIA")).asDateTime().date();
    if (!confirmaExcluirTudo(vigencia.toString(QStringLiteral("dd/MM/yyyy")),
                             QStringLiteral(" da tabela Charter da Transportadora"), sigla()))
        return;
    SolicitaMotivo();
    // The arguments are positional, unlike the named ones of the route call, so the nulls hold
    // places and the date must remain fifth.
    Qry->connection()->execute(
        QStringLiteral("select * from dbo.stored_iae_tarawbcharter('V', :s, null, null, :v, null, null, null, null, null)"),
        {sigla(), vigencia});
    // Reopened explicitly because the charter reload below works on the rows already held.
    Charter->Abre();
    CarregaFiltroCharter();
}

void TFCadTarifaAWB::ImportarClick()
{
    if (m_somenteConsulta)
        return;
    ImportaTarifaFila(this, ConfigImportacaoTarifa::TarifaAWB);
}

void TFCadTarifaAWB::ImportarCharterClick()
{
    if (m_somenteConsulta || sigla().isEmpty())
        return;
    // The layout is the same for every use and is built once. It must hold nothing tied to one
    // screen, as it lives until the program ends.
    static const LayoutImportacao layout{
        .nome = QStringLiteral("TARAWBCIACharter"),
        .tabelaReal = QStringLiteral("dbo.view_importa_tarawbcharter"),
        .colunas = {QStringLiteral("SIG_TRANSPORTADORA"), QStringLiteral("SIG_ORIGEM"), QStringLiteral("SIG_DESTINO"),
                    QStringLiteral("VIGENCIA"), QStringLiteral("TARIFA_SHARTER"), QStringLiteral("LIMITE_SHARTER"),
                    QStringLiteral("EXCED_SHARTER"), QStringLiteral("ATE_KG"), QStringLiteral("VALIDADE")},
        .procedimento = QStringLiteral("stored_importa_tarawbcia_charter")};
    // The callback captures this, so it goes into a local copy; kept in the static layout, it
    // would point to a screen that may since have been closed.
    LayoutImportacao comMotivo = layout;
    comMotivo.antesDoArquivo = [this] { SolicitaMotivo(); };
    // The panel is reloaded only when the import reports success, since new rows may bring new
    // validities, origins or destinations.
    if (ImportaPlanilhaTela(this, *Qry->connection(), comMotivo, Charter->Qry))
        CarregaFiltroCharter();
}

void TFCadTarifaAWB::mostraAlteracoes()
{
    // The origin and destination come from the route panel, even if the charter tab was the last
    // one used. Since the tab is hidden without an airline or during an edit, sigla() has a value
    // when a user opens it.
    MostraLogAlteracaoTarifas({.dono = this,
                               .aba = TabSheet4,
                               .tarifario = QStringLiteral("AWB"),
                               .chave = sigla(),
                               .sairDono = Sair,
                               .origem = FiltroRotas->Origem->currentText(),
                               .destino = FiltroRotas->Destino->currentText()});
}
