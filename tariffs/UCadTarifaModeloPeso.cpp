/*
 * Runs one screen for several kinds of weight-band tariff, building the table, procedure and key
 * names from the member's middle name. The model is the master record on the first page and its
 * bands are a detail list on the second, tied by the key column. Changes of state on either side
 * end in atualizaPaginas, which shows or hides the band page and enables the import. Each time the
 * model is back in Browse its code is left in RetornoPesquisa1 for the screen that opened this
 * one.
 */
#include "tariffs/UCadTarifaModeloPeso.h"

#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"

using korv::db::DatasetState;

TFCadTarifaModeloPeso::TFCadTarifaModeloPeso(ModeloPeso modelo, QWidget* parent)
    : TFCadModel(parent), m_modelo(std::move(modelo))
{
    // The layout comes first: it creates the pages, the band list and the fields that FormCreate
    // and atualizaPaginas work with.
    montaTela();
    // For the member pedagio the return parameter is "@RET_MOD_PEDAGIO". The list of returns holds
    // the key column, or nothing when the member does not return its model on leaving.
    SetVar({.nivel2 = "Tarifa",
            .nivel3 = "Generalidade",
            .paramRetorno1 = QStringLiteral("@RET_") + m_modelo.chave(),
            .retornos = m_modelo.retornaAoSair ? QStringList{m_modelo.chave()} : QStringList{}});
    FormCreate();
    // Sets the pages for the screen as it opens, without waiting for a first change of state.
    atualizaPaginas();
}

// ---- Layout ---------------------------------------------------------------------------------

void TFCadTarifaModeloPeso::montaTela()
{
    const QString chave = m_modelo.chave();
    const QString tabela = QStringLiteral("dbo.tarifa_%1").arg(m_modelo.membro);
    setObjectName(m_modelo.classe);
    setWindowTitle(m_modelo.titulo);
    // The member's name settles the whole statement: km_rodado gives "select * from
    // dbo.tarifa_km_rodado_modelo where mod_km_rodado = :mod_km_rodado". The repeated %2 takes the
    // same value in both places.
    Qry->setSql(QStringLiteral("select * from %1_modelo where %2 = :%2").arg(tabela, chave.toLower()));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_TARIFA_%1_MODELO").arg(m_modelo.membro.toUpper()));

    PageControl = new QTabWidget(Painel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabModelo = new QWidget(PageControl);
    TabModelo->setObjectName(QStringLiteral("TabModelo"));
    auto* layoutModelo = new QVBoxLayout(TabModelo);
    // The code is read-only and the description is the one field to type, which is why
    // IncluirClick puts the focus there.
    DeclaraCampos({{{.campo = chave, .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo",
                     .largura = 6},
                    {.campo = "DESCRICAO", .rotulo = "Descrição", .obrigatorio = true, .nome = "DbEdt_Descricao",
                     .colunas = 3}}},
                  TabModelo);
    layoutModelo->addStretch(1);
    PageControl->addTab(TabModelo, QStringLiteral("Modelo"));

    TabPeso = new QWidget(PageControl);
    TabPeso->setObjectName(QStringLiteral("TabPeso"));
    // The detail takes its key from the column of the same name in the model. Its bands are listed
    // by SEQUENCIA, which also tells one band of a model from another, and a new band starts with
    // a value of 0.
    Faixas = new TListaDetalhe(
        this,
        {.sufixo = "Peso",
         .sql = QStringLiteral("select * from %1_peso where %2 = :%2 order by sequencia").arg(tabela, chave.toLower()),
         .procedimento = QStringLiteral("STORED_IAE_TARIFA_%1_PESO").arg(m_modelo.membro.toUpper()),
         .ligacoes = {{chave, chave}},
         .chaveMestre = chave,
         .campoLinha = "SEQUENCIA",
         .colunas = {{"PESO_INI", m_modelo.titulosFaixa[0]},
                     {"PESO_FIM", m_modelo.titulosFaixa[1]},
                     {"VALOR", m_modelo.titulosFaixa[2]}},
         .campos = {{{.campo = "PESO_INI", .rotulo = "Peso Inicio", .tipo = TipoCampo::Numero, .obrigatorio = true,
                      .nome = "DbEdt_PesoIni", .largura = 10},
                     {.campo = "PESO_FIM", .rotulo = "Peso Final", .tipo = TipoCampo::Numero, .obrigatorio = true,
                      .nome = "DbEdt_PesoFim", .largura = 10},
                     {.campo = "VALOR", .rotulo = "Valor", .tipo = TipoCampo::Numero, .obrigatorio = true,
                      .nome = "DbEdt_Valor", .largura = 10}}},
         .valoresIniciais = {{"VALOR", 0}},
         .perguntaExclusao = QStringLiteral("Confirma exclusão?")},
        TabPeso);
    // A band is only added or removed.
    Faixas->Alterar->setVisible(false);
    // Importar stays null for members that do not import, so code that uses it has to test it
    // first, as atualizaPaginas does.
    if (m_modelo.importa) {
        Importar = new QPushButton(QStringLiteral("Importar"), Faixas->ToolBar);
        Importar->setObjectName(QStringLiteral("ImportarPeso"));
        Faixas->ToolBar->addWidget(Importar);
        AoClicar(Importar, this, [this] { ImportarClick(); });
    }
    auto* layoutPeso = new QVBoxLayout(TabPeso);
    layoutPeso->addWidget(Faixas);
    PageControl->addTab(TabPeso, QStringLiteral("Peso"));

    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl);

    // Both sources need connecting: the model's state decides whether the band page shows, the
    // list's state whether the import is enabled.
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { aoMudarModelo(); });
    connect(Faixas, &TListaDetalhe::estadoMudou, this, [this] { atualizaPaginas(); });
}

QWidget* TFCadTarifaModeloPeso::AdicionaPagina(const QString& nome, const QString& titulo)
{
    // The page goes after those already there and comes back without a layout, for the caller to
    // fill.
    auto* pagina = new QWidget(PageControl);
    pagina->setObjectName(nome);
    PageControl->addTab(pagina, titulo);
    return pagina;
}

// ---- Behaviour ------------------------------------------------------------------------------

// The model reopened (after a lookup, a save, a cancel or a delete) is the one the surcharge
// screen takes.
void TFCadTarifaModeloPeso::aoMudarModelo()
{
    // Limited to Browse, so a model half typed is not handed out as the one chosen; during an
    // insert or edit RetornoPesquisa1 is left as it was.
    if (Qry->state() == DatasetState::Browse)
        RetornoPesquisa1 = CampoAtual(*Qry, m_modelo.chave());
    atualizaPaginas();
}

// The band page shows the bands of a saved model; "Importar" follows the band edits.
void TFCadTarifaModeloPeso::atualizaPaginas()
{
    // A band needs the code of a stored model, so a closed or empty query, a model still being
    // inserted and an empty key all count as unsaved. A stored model being edited still counts as
    // saved.
    const bool modeloSalvo = Qry->isActive() && Qry->state() != DatasetState::Insert && !Qry->isEmpty() &&
                             !CampoAtual(*Qry, m_modelo.chave()).isEmpty();
    // The index is looked up each time because a member may add pages of its own; a member without
    // mostraFaixas keeps the page hidden even for a saved model.
    PageControl->setTabVisible(PageControl->indexOf(TabPeso), m_modelo.mostraFaixas && modeloSalvo);
    if (Importar)
        Importar->setEnabled(Faixas->EmEdicao());
}

void TFCadTarifaModeloPeso::IncluirClick()
{
    // The base puts the model into insertion first; then the model page is brought forward, in
    // case the user was on the bands.
    TFCadModel::IncluirClick();
    PageControl->setCurrentWidget(TabModelo);
    if (QWidget* descricao = Controle(QStringLiteral("DESCRICAO")))
        descricao->setFocus();
}

void TFCadTarifaModeloPeso::PesquisarClick()
{
    const QString chave = m_modelo.chave();
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = m_modelo.tituloPesquisa;
    pesquisa.config.tabela = QStringLiteral("dbo.tarifa_%1_modelo").arg(m_modelo.membro);
    pesquisa.config.colunas = QStringLiteral("%1 AS [Modelo], DESCRICAO AS [Descrição]").arg(chave);
    pesquisa.config.campos = QStringLiteral("%1, DESCRICAO").arg(chave);
    pesquisa.config.campoChave = chave;
    pesquisa.config.ordem = QStringLiteral("DESCRICAO");
    // Names the column by its alias in colunas, not by its name in the table, so the two texts
    // must change together.
    pesquisa.config.retornos[0] = QStringLiteral("Modelo");
    pesquisa.rotulos = {QStringLiteral("Modelo"), QStringLiteral("Descrição")};
    const QString codigo = AbrePesquisaConfiguravel(this, pesquisa);
    // An empty answer means nothing was chosen, and the model already open stays. The buttons are
    // refreshed in both cases.
    if (!codigo.isEmpty())
        Editor().abrePorChaves({codigo});
    Botoes();
}

void TFCadTarifaModeloPeso::ImportarClick()
{
    const QString chave = m_modelo.chave();
    // The band being typed gives way to the workbook's.
    Faixas->CancelarClick();
    // Only the table and the key column follow the member. The layout name and the procedure are
    // fixed to the toll, so another member that turns importa on needs its own here.
    const LayoutImportacao layout{QStringLiteral("TarifaPedagioPeso"),
                                  QStringLiteral("dbo.tarifa_%1_peso").arg(m_modelo.membro),
                                  {chave, QStringLiteral("PESO_INI"), QStringLiteral("PESO_FIM"), QStringLiteral("VALOR")},
                                  {},
                                  QStringLiteral("STORED_IMPORTA_TARIFA_PEDAGIO_PESO")};
    // The list is read again only after an import that reports success, since the bands were
    // written outside it.
    if (ImportaPlanilhaTela(this, *Qry->connection(), layout))
        Faixas->Abre();
}
