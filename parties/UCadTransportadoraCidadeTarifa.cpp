/*
 * Edits the origin and destination city pairs of one carrier tariff, with the surcharges of the
 * selected pair under the list. CarregaCidadeTarifa sets m_sigla and m_codigo, the tariff the
 * other methods work on, and abrePares reads its pairs. Changes of row or state then reach
 * aoMudarPar, which makes the surcharge panel follow the pair and sets the import and delete-all
 * buttons. Saving, cancelling and confirmed deletions return to abrePares, so that list and
 * surcharges are read anew. SomenteConsulta makes the screen read-only, and no method here undoes
 * it.
 */
#include "parties/UCadTransportadoraCidadeTarifa.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UAcompanhaBotao.h"
#include "forms/UCamposTela.h"
#include "forms/UFuncoesTela.h"
#include "forms/UHubTelas.h"
#include "parties/UGeneralidadesTransportadora.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

TFCadTransportadoraCidadeTarifa::TFCadTransportadoraCidadeTarifa(QWidget* parent) : TFCadModel(parent)
{
    // The controls come before SetVar and FormCreate, and the two extra buttons after FormCreate.
    // HabilitaCampos tests btnImportar for this reason before it touches either of them.
    montaTela();
    SetVar({.nivel2 = QStringLiteral("Tarifa"),
            .nivel3 = QStringLiteral("Geral AWB"),
            .paramRetorno1 = "@RET_SIG_TRANSPORTADORA",
            .paramRetorno2 = "@RET_COD_TARIFA",
            .chaveSimples = false,
            .pedeMotivo = true,
            .tipoMotivo = 4});
    FormCreate();
    EscondeBotaoDaBarra(Pesquisar);
    EscondeBotaoDaBarra(Sair);
    btnImportar = BotaoNaBarra(QStringLiteral("btnImportar"), QStringLiteral("Importar"), QStringLiteral("Importar Tarifas"));
    btnExcluirTodos = BotaoNaBarra(QStringLiteral("btnExcluirTodos"), QStringLiteral("Excluir Todos"),
                                   QStringLiteral("Excluir Todas Tarifas"));
    AoClicar(btnImportar, this, [this] { ImportarClick(); });
    AoClicar(btnExcluirTodos, this, [this] { ExcluirTodosClick(); });
    // One right, to change the general AWB tariffs, governs both extra buttons. It is read once
    // and combined with the state of the screen in aoMudarPar.
    m_podeImportar = DireitoBotaoNivel3(QStringLiteral("Tarifa"), QStringLiteral("Geral AWB"), QStringLiteral("Alterar"));

    // A null field means that the row as a whole changed. Changes of a single field while typing
    // are ignored, since they do not select another pair.
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            aoMudarPar();
    });
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { aoMudarPar(); });
    // The kinds change seldom: read once, not at every tariff shown.
    Generalidades->PreencheTipos();
    aoMudarPar();
}

void TFCadTransportadoraCidadeTarifa::montaTela()
{
    setObjectName(QStringLiteral("FCadTransportadoraCidadeTarifa"));
    setWindowTitle(QStringLiteral("Transportadora Cidade Tarifa"));
    // A pair whose destination is no longer a city is not listed (the cities are checked at every
    // save and import, so none is expected).
    Qry->setSql(QStringLiteral(
        "select t.sig_transportadora, t.cod_tarifa, t.cod_cidade_origem, "
        "(o.descricao || '-' || o.sig_estado)::varchar(60) as origem, t.cod_cidade_destino, "
        "(d.descricao || '-' || d.sig_estado)::varchar(60) as destino, t.tp_inativo "
        "from dbo.transportadora_cidade_tarifa t left join dbo.cidade o on o.codigo = t.cod_cidade_origem "
        "join dbo.cidade d on d.codigo = t.cod_cidade_destino "
        "where t.sig_transportadora = :sig_transportadora and t.cod_tarifa = :cod_tarifa "
        "order by origem, destino, t.cod_cidade_origem, t.cod_cidade_destino"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_TRANSPORTADORA_CIDADE_TARIFA"));

    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* campos = new QWidget(Painel);
    campos->setObjectName(QStringLiteral("PnCampos"));
    layout->addWidget(campos);
    TCamposTela* declarados = DeclaraCampos(
        {{{.campo = "SIG_TRANSPORTADORA", .rotulo = "Sigla", .tipo = TipoCampo::Leitura, .nome = "DBEdit_Sigla",
           .largura = 5},
          {.campo = "COD_TARIFA", .rotulo = "Tarifa", .tipo = TipoCampo::Leitura, .nome = "DBEdit_Tarifa", .largura = 6},
          {.campo = "TP_INATIVO", .rotulo = "Inativar", .tipo = TipoCampo::Marca, .nome = "ckInativar"}},
         {{.campo = "COD_CIDADE_ORIGEM", .rotulo = "Código", .tipo = TipoCampo::Numero, .obrigatorio = true,
           .nome = "DBEdit_CodOrigem", .largura = 8, .pesquisa = "TFPesqSimplesCidade"},
          {.campo = "ORIGEM", .rotulo = "Origem", .tipo = TipoCampo::Leitura, .nome = "DBEdit_Origem", .colunas = 2}},
         {{.campo = "COD_CIDADE_DESTINO", .rotulo = "Código", .tipo = TipoCampo::Numero, .obrigatorio = true,
           .nome = "DBEdit_CodDestino", .largura = 8, .pesquisa = "TFPesqSimplesCidade"},
          {.campo = "DESTINO", .rotulo = "Destino", .tipo = TipoCampo::Leitura, .nome = "DBEdit_Destino", .colunas = 2}}},
        campos);
    // The kit's button would write the code only; the name is shown beside it.
    for (const auto& [campo, nome] : {std::pair{"COD_CIDADE_ORIGEM", "ORIGEM"}, {"COD_CIDADE_DESTINO", "DESTINO"}})
        if (QAbstractButton* botao = declarados->botaoPesquisa(QLatin1String(campo))) {
            // Removes the handler the button came with; otherwise a click would run both searches.
            // The names captured below point to string literals, so they stay valid after the
            // loop.
            botao->disconnect();
            AoClicar(botao, this, [this, codigo = QLatin1String(campo), descricao = QLatin1String(nome)] {
                PesquisaCidadeClick(codigo, descricao);
            });
        }
    DBGrid1 = CriaGradeLista(Painel, QStringLiteral("DBGrid1"), ds,
                             {{.fieldName = "COD_TARIFA", .title = "Tarifa", .width = 50},
                              {.fieldName = "COD_CIDADE_ORIGEM", .title = "Cod", .width = 60},
                              {.fieldName = "ORIGEM", .title = "Origem", .width = 220},
                              {.fieldName = "COD_CIDADE_DESTINO", .title = "Cod", .width = 60},
                              {.fieldName = "DESTINO", .title = "Destino", .width = 220},
                              {.fieldName = "TP_INATIVO", .title = "Inativo", .width = 60}});
    layout->addWidget(DBGrid1, 2);
    // The panel knows nothing of this screen and asks for what it needs through the functions
    // given here: the keys of the pair, the tariff, and the reason to be entered before a write.
    // The keys are returned in the order of :sig, :cod, :origem and :destino in both statements.
    Generalidades = new TGeneralidadesTransportadora(
        Painel, Qry->connection(),
        {.nivel = QStringLiteral("trecho"),
         .comVigencia = true,
         .sqlLista = QStringLiteral("select * from dbo.gettransportadora_cidade_tarifa_generalidade("
                                    "sig_transportadora => :sig, cod_tarifa => :cod, cod_cidade_origem => :origem, "
                                    "cod_cidade_destino => :destino)"),
         .sqlGrava = QStringLiteral("select dbo.stored_iae_transportadora_cidade_tarifa_generalidade(:tipo, :sig, :cod, "
                                    ":origem, :destino, :id, :valor, :vigencia)"),
         .chaves = [this] { return chavesPar(); },
         .tarifa = [this] { return std::pair{m_sigla, m_codigo}; },
         .antesDeGravar = [this] { SolicitaMotivo(); }},
        QStringLiteral("Cidades"));
    layout->addWidget(Generalidades, 1);
}

// Gives the four keys of the saved pair shown, or an empty list when the query is closed, has no
// row or is being edited. Callers use the empty list as the sign that there is no pair to act on.
// The order matters, because the values are passed by position.
QVariantList TFCadTransportadoraCidadeTarifa::chavesPar() const
{
    if (!Qry->isActive() || Qry->isEmpty() || EmEdicao(*Qry))
        return {};
    return {Qry->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).asString(),
            Qry->fieldByName(QStringLiteral("COD_TARIFA")).asInteger(),
            Qry->fieldByName(QStringLiteral("COD_CIDADE_ORIGEM")).asInteger(),
            Qry->fieldByName(QStringLiteral("COD_CIDADE_DESTINO")).asInteger()};
}

void TFCadTransportadoraCidadeTarifa::CarregaCidadeTarifa(const QString& sigla, int codigo)
{
    Qry->close();
    // Brings the sigla to the form used as key: " abcd " becomes "ABC".
    m_sigla = sigla.trimmed().toUpper().left(3);
    m_codigo = codigo;
    // The validities offered are the tariff's bands, which may have changed on their tab.
    Generalidades->InvalidaVigencias();
    abrePares();
}

// Reads the pairs of the current tariff from the start. Closing first lets the new parameters take
// effect and drops the old rows even when there is no tariff to open.
void TFCadTransportadoraCidadeTarifa::abrePares()
{
    Qry->close();
    // The surcharges are read again for the pair shown after the reopening.
    Generalidades->Fecha();
    if (!m_sigla.isEmpty() && m_codigo > 0) {
        Qry->setParamValues({m_sigla, m_codigo});
        // The first pair's surcharges follow the opening (the data source tells of the new row).
        Qry->open();
    } else {
        // Without an opening there is no new row to be notified of, so the panel and the buttons
        // are updated by hand.
        aoMudarPar();
    }
    Botoes();
    // Written directly to the controls, so that the tariff is visible even when it has no pair
    // yet. A code of 0 or less is shown as blank.
    Edit(QStringLiteral("SIG_TRANSPORTADORA"))->setText(m_sigla);
    Edit(QStringLiteral("COD_TARIFA"))->setText(m_codigo > 0 ? QString::number(m_codigo) : QString());
}

// Disables each button that writes and keeps it so: other methods go on enabling buttons as the
// state changes, and the handler turns them off again.
void TFCadTransportadoraCidadeTarifa::SomenteConsulta()
{
    m_somenteConsulta = true;
    for (QPushButton* botao : {Incluir, Alterar, Excluir, Gravar, Cancelar, btnImportar, btnExcluirTodos,
                               Generalidades->btnMais, Generalidades->btnMenos}) {
        botao->setEnabled(false);
        AoMudarHabilitacao(botao, [botao] {
            // Disabling the button is itself a change that calls this handler again; the test for
            // an enabled button ends the chain there.
            if (botao->isEnabled())
                botao->setEnabled(false);
        });
    }
}

void TFCadTransportadoraCidadeTarifa::aoMudarPar()
{
    const bool temPar = !chavesPar().isEmpty();
    Generalidades->Segue();
    // The surcharges can be edited when a saved pair is shown and the change button of the record
    // is enabled, so they follow the same permission as the pair.
    Generalidades->PermiteEdicao(!m_somenteConsulta && temPar && Alterar->isEnabled());
    const bool semTarifa = m_sigla.isEmpty() || m_codigo <= 0;
    const bool emEdicao = EmEdicao(*Qry);
    // Without a tariff a new pair would have no key to belong to. The button is just switched off
    // here, and enabling it is left to the base class.
    if (!emEdicao && semTarifa)
        Incluir->setEnabled(false);
    // For a tariff that has no pairs yet, livre is true and temPar false: the import is offered
    // and the deletion of all is not.
    const bool livre = m_podeImportar && !m_somenteConsulta && !semTarifa && !emEdicao;
    btnImportar->setEnabled(livre);
    btnExcluirTodos->setEnabled(livre && temPar);
}

void TFCadTransportadoraCidadeTarifa::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // The sheet and the deletion of all wait while a row is typed.
    if (habilitado && btnImportar) {
        btnImportar->setEnabled(false);
        btnExcluirTodos->setEnabled(false);
    }
    // The cities are the pair's key: chosen for a new pair, kept by a change.
    const bool novo = habilitado && Qry->state() == korv::db::DatasetState::Insert;
    for (const char* campo : {"COD_CIDADE_ORIGEM", "COD_CIDADE_DESTINO"}) {
        Controle(QLatin1String(campo))->setEnabled(novo);
        // The search buttons are found by object name, for example SB_Pesq_COD_CIDADE_ORIGEM, so
        // they are locked together with their fields.
        if (auto* botao = findChild<QAbstractButton*>(QStringLiteral("SB_Pesq_") + QLatin1String(campo)))
            botao->setEnabled(novo);
    }
    // The list and the surcharges wait while a row is typed, so that the user cannot move to
    // another pair in the middle of it.
    DBGrid1->setEnabled(!habilitado);
    HabilitaControles(Generalidades, !habilitado);
}

void TFCadTransportadoraCidadeTarifa::PesquisaCidadeClick(const QString& campo, const QString& campoNome)
{
    // The cities are part of the key, so a search has no effect on a pair that already exists.
    if (Qry->state() != korv::db::DatasetState::Insert)
        return;
    AbrePesquisa(QStringLiteral("TFPesqSimplesCidade"));
    // A search that returns no code clears both the code and the name, including a city chosen
    // before.
    if (RetornoPesquisa1.trimmed().isEmpty()) {
        Qry->fieldByName(campo).clear();
        Qry->fieldByName(campoNome).clear();
        return;
    }
    Qry->fieldByName(campo).setValue(RetornoPesquisa1.trimmed().toInt());
    // Builds the name in the form that the query gives it, the description and the state joined by
    // a hyphen, such as "CAMPINAS-SP".
    Qry->fieldByName(campoNome).setValue(RetornoPesquisa2 + QLatin1Char('-') + RetornoPesquisa3);
}

void TFCadTransportadoraCidadeTarifa::IncluirClick()
{
    if (m_sigla.isEmpty() || m_codigo <= 0)
        return;
    // The new row needs an open query; it is opened here for the tariff if it was closed.
    if (!Qry->isActive()) {
        Qry->setParamValues({m_sigla, m_codigo});
        Qry->open();
    }
    TFCadModel::IncluirClick();
    // The user cannot type the sigla and the tariff, which are read-only, so they are set here.
    // This follows the base call, as the row does not exist before it.
    Qry->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).setValue(m_sigla);
    Qry->fieldByName(QStringLiteral("COD_TARIFA")).setValue(m_codigo);
    Qry->fieldByName(QStringLiteral("TP_INATIVO")).setValue(false);
    Edit(QStringLiteral("COD_CIDADE_ORIGEM"))->setFocus();
}

void TFCadTransportadoraCidadeTarifa::GravarClick()
{
    ExigeObrigatorios();
    TFCadModel::GravarClick();
    // The cities are taken from the parameters of the save before abrePares closes the query. The
    // reopened list is sorted by name and starts at its first row, so locate returns to the pair
    // just saved.
    const QVariant origem = Stored->parameters().byName(QStringLiteral("@COD_CIDADE_ORIGEM")).asInteger();
    const QVariant destino = Stored->parameters().byName(QStringLiteral("@COD_CIDADE_DESTINO")).asInteger();
    abrePares();
    Qry->locate(QStringLiteral("COD_CIDADE_ORIGEM;COD_CIDADE_DESTINO"), {origem, destino});
}

void TFCadTransportadoraCidadeTarifa::CancelarClick()
{
    TFCadModel::CancelarClick();
    // Reopening brings back the stored rows and loads the surcharges for the pair then shown.
    abrePares();
}

void TFCadTransportadoraCidadeTarifa::ExcluirClick()
{
    // A refused question leaves the list and the selected row as they were.
    if (ExcluiComPergunta(QStringLiteral("Confirma exclusão?")))
        abrePares();
}

void TFCadTransportadoraCidadeTarifa::ImportarClick()
{
    if (!btnImportar->isEnabled())
        return;
    // Describes the sheet: its target table, the columns, the procedure that imports them and the
    // reason asked for before the file is chosen.
    const LayoutImportacao layout{
        .nome = QStringLiteral("TRANSPORTADORA_CIDADE_TARIFA"),
        .tabelaReal = QStringLiteral("dbo.transportadora_cidade_tarifa"),
        .colunas = {QStringLiteral("SIG_TRANSPORTADORA"), QStringLiteral("COD_CIDADE_ORIGEM"),
                    QStringLiteral("COD_CIDADE_DESTINO"), QStringLiteral("COD_TARIFA"), QStringLiteral("QTD_PEDAGIO")},
        .procedimento = QStringLiteral("STORED_IMPORTA_CIDADE_TARIFA"),
        .antesDoArquivo = [this] { SolicitaMotivo(); }};
    // After an import the whole tariff is loaded again and not just the pairs, because
    // CarregaCidadeTarifa also discards the validities held by the panel.
    if (ImportaPlanilhaTela(this, *Qry->connection(), layout))
        CarregaCidadeTarifa(m_sigla, m_codigo);
}

void TFCadTransportadoraCidadeTarifa::ExcluirTodosClick()
{
    // The keys are taken before the questions. An empty list, from a list without rows or a row
    // being typed, ends the action here.
    const QVariantList par = chavesPar();
    if (par.isEmpty() || m_somenteConsulta)
        return;
    if (MensagemSistema(this, QStringLiteral("Confirma exclusão de todos registros?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Asked after the confirmation, so a user who answers no is not asked for a reason.
    SolicitaMotivo();
    // Called apart from the record procedure of the screen, whose parameters keep their values
    // from call to call: the next single delete must not inherit the flag.
    try {
        Qry->connection()->execute(
            QStringLiteral("select dbo.stored_iae_transportadora_cidade_tarifa('E', :sig, :cod, :origem, :destino, "
                           "excluitudo => true)"),
            par);
    } catch (const korv::db::DbError& erro) {
        // On failure the message is shown and the list stays as it is; it is reopened only when
        // the call succeeds.
        MensagemSistema(this, erro.userMessage(), MB_ICONERROR);
        return;
    }
    abrePares();
}
