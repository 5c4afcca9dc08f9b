/*
 * Builds and drives the edit screen of one freight service, with the record on the first tab and
 * an embedded screen on each further tab. Qry holds the record, and its signals refresh the modal
 * descriptions and the Copiar button. The base class does the include, cancel and save, while the
 * overrides add defaults and stamp the client and tariff held by m_contexto. A search runs the
 * other way and pushes the found service's tariff and client into m_contexto. A copy needs both
 * directions, so its steps must stay in order.
 */
#include "tariffs/UCadServico.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UParametrosStored.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Look.h"
#include "forms/UAcompanhaBotao.h"
#include "tariffs/UGuardaFoco.h"

using korv::db::DatasetState;

namespace {

// A switch of "Opções do Serviço": caption, field and value of a new service (none: left empty).
struct Chave {
    const char* rotulo;
    const char* campo;
    // Three states: true and false are written into a new record, while nullopt means
    // valoresNovoServico does not touch the field. Nullopt is therefore not the same as Nao.
    std::optional<bool> padrao;
};

constexpr bool Sim = true;
constexpr bool Nao = false;

const std::vector<Chave>& Chaves()
{
    // Both the check boxes and the defaults of a new service are driven by this one table, built
    // on the first call and shared afterwards. A new entry gets its box and its default without
    // other code, but its field must be a column of dbo.servico, because Qry selects s.* from
    // there. The order here is the order on screen.
    static const std::vector<Chave> chaves = {
        {"Sempre visível", "EXIBIR", Sim},
        {"Preemissão", "PREEMISSAO", Nao},
        {"Calc.Confrete", "RECALC_ND_CONFRETE", Nao},
        {"Permite Faturar", "EXIBE_PARA_FATURA", Sim},
        {"Tx.Entrega", "TX_ENTREGA", Sim},
        {"Exige Qtde Peças", "EXIGE_QT_PECAS", std::nullopt},
        {"Com. Paga Vl. Hot", "COMISSAO_PAGA_VL_HOT", std::nullopt},
        {"Conv. Emergencial", "CONVENCIONAL_EMERGENCIAL", std::nullopt},
        {"Km Rodado", "TX_KMRODADO", Nao},
        {"Tx.Emergência", "TX_EMERGENCIA", Nao},
        {"Desativa Tx.Emergência", "DESATIVA_TX_EMERGENCIA", std::nullopt},
        {"Trata como Emergência", "TRATA_COMO_EMERGENCIA", std::nullopt},
        {"Tx.Embalagem", "TX_EMBALAGEM", Nao},
        {"Tx.Outros", "TX_OUTROS", Nao},
        {"Redesp.Via Sedex", "PERMITE_REDESPACHO_VIA_SEDEX", Sim},
        {"Com. Não Critica Confrete", "COMISSAO_NAO_CRITICA_CONFRETE", std::nullopt},
        {"Fatura Exclusiva", "TP_FATURA_SERVICO_EXCLUSIVO", std::nullopt},
        {"Exige Km Rodado", "EXIGE_KM_RODADO", std::nullopt},
        {"Pesquisa por U.F.", "LOC_UF", Sim},
        {"Aplicar Origem Capital", "LOC_ORIGEM_CAPITAL", Sim},
        {"Aplicar Origem Interior", "LOC_ORIGEM_INTERIOR", Sim},
        {"Aplicar Destino Capital", "LOC_DESTINO_CAPITAL", Sim},
        {"Aplicar Destino Interior", "LOC_DESTINO_INTERIOR", Sim},
        {"Consistir Tx. Emergência", "COMISSAO_CONSISTE_TX_EMERGENCIA", std::nullopt},
        {"Tx. Redesp. Incl. Tarifa", "TX_REDESPACHO_INCLUSA_NA_TARIFA", std::nullopt},
        {"Ignora Doctos Exigidos", "TP_IGNORA_DOCUMENTO_EXIGIDO", std::nullopt},
        {"Consolidar Tx. Por Coleta", "CONSOLIDA_TAXAS_POR_COLETA", std::nullopt},
        {"Exige Km Rodado Somente Interior", "EXIGE_KM_RODADO_SOMENTE_INTERIOR", std::nullopt},
        {"Exige KM Rodado Emergência Interior", "EXIGE_KM_RODADO_EMERGENCIA_INTERIOR", std::nullopt},
        {"Tx. Emergência Somente Interior", "TX_EMERGENCIA_SOMENTE_INTERIOR", std::nullopt},
        {"Somente Finais de Semana/Feriados", "TP_APLICAR_SOMENTE_FERIADOS", std::nullopt},
        {"Exige Cte", "EXIGE_CTE", Nao},
        {"Exige Cubagem", "EXIGE_CUBAGEM", std::nullopt},
        {"Exceção Confrete", "TP_EXCECAO_CONFRETE", std::nullopt},
        {"Pesquisar por local de Coleta", "TP_APLICA_LOCAL_COLETA", std::nullopt},
    };
    return chaves;
}

// The switches in rows of four.
std::vector<LinhaCampos> linhasDasChaves()
{
    constexpr std::size_t porLinha = 4;
    std::vector<LinhaCampos> linhas;
    for (std::size_t i = 0; i < Chaves().size(); ++i) {
        // A new row opens at indexes 0, 4, 8 and so on, so back() below has a row to work on from
        // the first pass. The 35 switches give eight full rows and a ninth with three.
        if (i % porLinha == 0)
            linhas.emplace_back();
        const Chave& chave = Chaves()[i];
        // The captions carry accents and are read as UTF-8; the field names are plain ASCII, for
        // which Latin-1 is enough. The DBCk_ prefix plus the field gives each box its object name.
        linhas.back().push_back({.campo = QString::fromLatin1(chave.campo),
                                 .rotulo = QString::fromUtf8(chave.rotulo),
                                 .tipo = TipoCampo::Marca,
                                 .nome = QStringLiteral("DBCk_") + QString::fromLatin1(chave.campo)});
    }
    return linhas;
}

// The classes of the pages after the first, in page order.
const std::array<QString, 4> kSubTelas = {
    QStringLiteral("TFCadServicoConteudo"), QStringLiteral("TFCadServicoPrazoConteudo"),
    QStringLiteral("TFCadServicoFiltroCNPJ"), QStringLiteral("TFCadServicoFiltroCidade")};

}  // namespace

TFCadServico::TFCadServico(QWidget* parent) : TFCadModel(parent)
{
    // Must come first: it creates Copiar and tsConfiguracoes, which HabilitaCampos and
    // atualizaCopiar use without a null check, and it declares the fields that the focus guard
    // below looks up by name.
    montaTela();
    SetVar({.nivel2 = "Tarifa",
            .nivel3 = "Serviços",
            .nivel4 = "Cadastro de Serviços",
            .paramRetorno1 = "@ret_id_servico"});
    // Runs in this constructor's body, so virtual calls made from it reach the overrides of this
    // class, HabilitaCampos among them.
    FormCreate();
    atualizaCopiar();
    // A service being typed keeps the clerk on it: its tool bar and key edits do not hand the
    // focus to another window.
    GuardaFocoEmEdicao(this, *Qry,
                       {Incluir, Alterar, Excluir, Gravar, Cancelar, Pesquisar, Controle(QStringLiteral("TP_SERVICO")),
                        Controle(QStringLiteral("CD_SERVICO")), Controle(QStringLiteral("SERIE_NF")),
                        Controle(QStringLiteral("PREEMISSAO")), Controle(QStringLiteral("EXIBIR")),
                        Controle(QStringLiteral("TX_EMERGENCIA"))});
}

TFCadServico::~TFCadServico() = default;

// ---- Layout ---------------------------------------------------------------------------------

void TFCadServico::montaTela()
{
    setObjectName(QStringLiteral("FCadServico"));
    setWindowTitle(QStringLiteral("Cadastro de serviços"));
    Qry->setSql(QStringLiteral("select s.* from dbo.servico s where s.id_servico = :id_servico"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_SERVICOS"));
    StoredCopia = new korv::db::StoredProc(this);
    StoredCopia->setObjectName(QStringLiteral("StoredCopia"));
    // Shares the connection of Qry, on which CopiarClick opens its transaction; on another
    // connection the configuration copy would fall outside that transaction.
    StoredCopia->setConnection(Qry->connection());
    StoredCopia->setProcedureName(QStringLiteral("STORED_COPIA_CONFIGURACAO_SERVICOS"));

    Copiar = new QPushButton(QStringLiteral("&Copiar"), ToolBar);
    Copiar->setObjectName(QStringLiteral("Copiar"));
    // Inserts the button before the last but one action of the tool bar. With fewer than two
    // actions value() returns null, and insertWidget then appends at the end.
    ToolBar->insertWidget(ToolBar->actions().value(ToolBar->actions().size() - 2), Copiar);
    connect(Copiar, &QPushButton::clicked, this, [this] { ExecutaAcao(this, [this] { CopiarClick(); }); });
    // The right to include is read from the enabled state of Incluir, which can change without any
    // signal from Qry, so Copiar has to follow the button as well.
    AoMudarHabilitacao(Incluir, [this] { atualizaCopiar(); });
    EscondeSair(this);

    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(0, 0, 0, 0);
    pgCtrl = new QTabWidget(Painel);
    pgCtrl->setObjectName(QStringLiteral("pgCtrl"));
    layout->addWidget(pgCtrl);
    auto pagina = [this](const QString& nome, const QString& titulo) {
        auto* widget = new QWidget(pgCtrl);
        widget->setObjectName(nome);
        pgCtrl->addTab(widget, titulo);
        return widget;
    };
    // The order of these calls fixes the tab indexes. pgCtrlChange maps tab n to kSubTelas[n - 1],
    // so a page added, removed or moved here needs the same change in that array.
    tsConfiguracoes = pagina(QStringLiteral("tsConfiguracoes"), QStringLiteral("Configurações Gerais"));
    tsConteudo = pagina(QStringLiteral("tsConteudo"), QStringLiteral("Conteúdo"));
    tsPrazoConteudo = pagina(QStringLiteral("tsPrazoConteudo"), QStringLiteral("Prazo - Conteúdo"));
    tsFiltroCnpj = pagina(QStringLiteral("tsFiltroCnpj"), QStringLiteral("Filtro por CNPJ"));
    tsFiltroCidade = pagina(QStringLiteral("tsFiltroCidade"), QStringLiteral("Filtro por Cidade"));
    // Connected after the pages exist, because QTabWidget already emits currentChanged when the
    // first tab is added.
    connect(pgCtrl, &QTabWidget::currentChanged, this,
            [this](int indice) { ExecutaAcao(this, [this, indice] { pgCtrlChange(indice); }); });

    // The position in this array is the index that PesquisaGrupoModal and CadastroGrupoModal
    // receive. In each entry rotuloId must equal the alias of the key in colunas (ID or CD), since
    // it is also the name of the lookup's return column, and campos must start with the key. The
    // select in descricao takes exactly one parameter, the field's value.
    m_grupos = {{
        {.campo = "ID_MODAL",
         .titulo = "Modal Operacional",
         .sufixo = "Modal",
         .pesquisa = "Pesquisa de Operações Modais",
         .tabela = "OPERACAO_MODAL",
         .colunas = "ID_MODAL AS [ID], DS_MODAL AS [Descrição]",
         .campos = "ID_MODAL, DS_MODAL",
         .rotuloId = "ID",
         .descricao = "select ds_modal from dbo.operacao_modal where id_modal = :id",
         .cadastro = "TFCadOperacaoModal"},
        {.campo = "ID_ANALISE_RESULTADO",
         .titulo = "Modal - Análise de Resultados",
         .sufixo = "AnaliseResultado",
         .pesquisa = "Pesquisa de Operações - Análise Resultado",
         .tabela = "OPERACAO_ANALISE_RESULTADO",
         .colunas = "ID_ANALISE_RESULTADO AS [ID], DS_ANALISE_RESULTADO AS [Descrição]",
         .campos = "ID_ANALISE_RESULTADO, DS_ANALISE_RESULTADO",
         .rotuloId = "ID",
         .descricao = "select ds_analise_resultado from dbo.operacao_analise_resultado "
                      "where id_analise_resultado = :id",
         .cadastro = "TFCadOperacaoAnaliseResultado"},
        {.campo = "CD_MODAL_CTE",
         .titulo = "Modal CT-e",
         .sufixo = "ModalCte",
         .pesquisa = "Pesquisa de Modais para Emissão do CT-e",
         .tabela = "CTE_MODAL",
         .colunas = "CD_MODAL AS [CD], DS_MODAL AS [Descrição]",
         .campos = "CD_MODAL, DS_MODAL",
         .rotuloId = "CD",
         .descricao = "select ds_modal from dbo.cte_modal where cd_modal = :cd"},
        {.campo = "ID_EMBARQUE_TIPO",
         .titulo = "Tipo de Embarque",
         .sufixo = "EmbarqueTipo",
         .pesquisa = "Pesquisa de Tipo de Embarque",
         .tabela = "EMBARQUE_TIPO",
         .colunas = "ID_EMBARQUE_TIPO as [ID], DS_EMBARQUE_TIPO as [Descrição]",
         .campos = "ID_EMBARQUE_TIPO, DS_EMBARQUE_TIPO",
         .rotuloId = "ID",
         .descricao = "select ds_embarque_tipo from dbo.embarque_tipo where id_embarque_tipo = :id"},
    }};
    LinhaCampos modais;
    // The loop has to go by reference: montaGrupoModal stores the control pointers in the element
    // and works out its index from the element's address. With a copy both would be lost.
    for (GrupoModal& grupo : m_grupos)
        modais.push_back({.campo = QStringLiteral("GB_") + grupo.sufixo,
                          .rotulo = {},
                          .pronto = montaGrupoModal(grupo, tsConfiguracoes)});

    // Each inner list is one row of the page. The four modal boxes enter as one row of ready-made
    // widgets, and the switches as a nested grid inside a single box, so GB_ names and OPCOES are
    // layout entries rather than columns of the service.
    DeclaraCampos(
        {
            {{.campo = "ID_SERVICO",
              .rotulo = "Código",
              .tipo = TipoCampo::Leitura,
              .nome = "DbEdt_IdServico",
              .largura = 8},
             {.campo = "DS_SERVICO",
              .rotulo = "Descrição do serviço",
              .obrigatorio = true,
              .nome = "DbEdt_DsServico",
              .colunas = 3},
             {.campo = "TP_SERVICO", .rotulo = "Tipo", .nome = "DbEdt_TpServico", .largura = 6},
             {.campo = "CD_SERVICO",
              .rotulo = "Cód.Serviço Cliente",
              .nome = "DbEdt_CdServico",
              .largura = 15},
             {.campo = "SERIE_NF", .rotulo = "Série NF", .nome = "DbEdt_SerieNF", .largura = 4},
             {.campo = "INATIVO", .rotulo = "Inativo", .tipo = TipoCampo::Marca, .nome = "DBCk_INATIVO"}},
            modais,
            {{.campo = "OBSERVACAO_ND",
              .rotulo = "Observação ND",
              .nome = "DbEdt_ObservacaoND",
              .colunas = 4},
             {.campo = "LIMITE_PESO",
              .rotulo = "Peso Limite",
              .tipo = TipoCampo::Numero,
              .nome = "DbEdt_LimitePeso",
              .largura = 10},
             {.campo = "LIMITE_KM",
              .rotulo = "KM Limite",
              .tipo = TipoCampo::Numero,
              .nome = "DbEdt_LimiteKm",
              .largura = 8}},
            {{.campo = "OPCOES",
              .rotulo = "Opções do Serviço",
              .nome = "GB_Opcoes",
              .colunas = 6,
              .grupo = linhasDasChaves()}},
            {{.campo = "USUA_INCLUSAO",
              .rotulo = "Resp.Inclusão",
              .tipo = TipoCampo::Leitura,
              .nome = "DbEdt_UsuaInclusao"},
             {.campo = "DT_INCLUSAO",
              .rotulo = "Dt.Inclusão",
              .tipo = TipoCampo::Leitura,
              .nome = "DbEdt_DtInclusao"},
             {.campo = "USUA_ALTERACAO",
              .rotulo = "Resp.Alteração",
              .tipo = TipoCampo::Leitura,
              .nome = "DbEdt_UsuaAlteracao"},
             {.campo = "DT_ALTERACAO",
              .rotulo = "Dt.Alteração",
              .tipo = TipoCampo::Leitura,
              .nome = "DbEdt_DtAlteracao"}},
        },
        tsConfiguracoes);

    // A change of state alone affects only the button. When the data set itself changes, both the
    // button and the descriptions are refreshed, and a changed value needs only the descriptions.
    connect(Qry, &korv::db::Dataset::stateChanged, this, [this] { atualizaCopiar(); });
    connect(Qry, &korv::db::Dataset::dataSetChanged, this, [this] {
        atualizaCopiar();
        atualizaDescricoes();
    });
    connect(Qry, &korv::db::Dataset::dataChanged, this, [this] { atualizaDescricoes(); });
}

QWidget* TFCadServico::montaGrupoModal(GrupoModal& grupo, QWidget* pai)
{
    auto* caixa = new QGroupBox(grupo.titulo, pai);
    caixa->setObjectName(QStringLiteral("GB_") + grupo.sufixo);
    auto* fila = new QHBoxLayout(caixa);
    auto* id = CriaDBEdit(caixa, ds, QStringLiteral("DbEdt_Id") + grupo.sufixo, grupo.campo);
    // The clerk cannot type a key here; it comes in through the lookup button, which writes the
    // field in PesquisaGrupoModal.
    id->setReadOnly(true);
    id->setMaximumWidth(50);
    fila->addWidget(new QLabel(grupo.rotuloId, caixa));
    fila->addWidget(id);
    grupo.edtDescricao = new QLineEdit(caixa);
    grupo.edtDescricao->setObjectName(QStringLiteral("Edt_Ds") + grupo.sufixo);
    grupo.edtDescricao->setReadOnly(true);
    grupo.edtDescricao->setFocusPolicy(Qt::NoFocus);
    fila->addWidget(grupo.edtDescricao, 1);
    // Pointer distance from the start of m_grupos, valid only because the argument is an element
    // of that array: the third group gives 2. The click handlers keep this number and fetch the
    // group again through at(), which checks the range.
    const int indice = int(&grupo - m_grupos.data());
    grupo.pesquisar = CriaBotaoPesquisa(caixa, QStringLiteral("SB_Pesq") + grupo.sufixo, grupo.pesquisa);
    fila->addWidget(grupo.pesquisar);
    AoClicar(grupo.pesquisar, this, [this, indice] { PesquisaGrupoModal(indice); });
    // Without a registry screen no second button is made and cadastrar stays null, as for ModalCte
    // and EmbarqueTipo. Code that uses the pointer has to allow for that.
    if (!grupo.cadastro.isEmpty()) {
        grupo.cadastrar = CriaBotaoPesquisa(caixa, QStringLiteral("SB_Cad") + grupo.sufixo, grupo.titulo);
        fila->addWidget(grupo.cadastrar);
        AoClicar(grupo.cadastrar, this, [this, indice] { CadastroGrupoModal(indice); });
    }
    return caixa;
}

void TFCadServico::HabilitaCampos(bool habilitado)
{
    // Only the record's page follows the record; the other pages hold screens of their own.
    HabilitaControles(tsConfiguracoes, habilitado);
    atualizaCopiar();
}

void TFCadServico::aviso(const QString& texto, int icone)
{
    MensagemSistema(this, texto, icone);
}

// ---- The record's life -----------------------------------------------------------------------

void TFCadServico::IncluirClick()
{
    TFCadModel::IncluirClick();
    // The base include may end without opening a new record; the defaults must then stay out of
    // the record that is still shown.
    if (Qry->state() == DatasetState::Insert)
        valoresNovoServico();
    atualizaDescricoes();
}

void TFCadServico::valoresNovoServico()
{
    // 0 marks a service that has no number yet. CopiarClick reads the same value as no service,
    // and mostraSubTela passes 0 when there is no row.
    Qry->fieldByName(QStringLiteral("ID_SERVICO")).setValue(0);
    // The client is filled in now so that the new record shows it, but this value is provisional:
    // GravarClick writes the client again from the hub as it stands at that moment.
    GravaRetorno(*Qry, QStringLiteral("CD_CNPJ_CPF"), m_contexto ? m_contexto->Cnpj() : QString());
    Qry->fieldByName(QStringLiteral("INATIVO")).setValue(false);
    for (const Chave& chave : Chaves())
        if (chave.padrao)
            Qry->fieldByName(QString::fromLatin1(chave.campo)).setValue(*chave.padrao);
}

void TFCadServico::AtribuiContextoServico(const QString& cnpj)
{
    // Without a hub the kind comes out empty and the throw below ends the method, which is what
    // allows m_contexto to be used afterwards without another check. Both checks stand before the
    // first write, so a refusal leaves the four fields as they were.
    const QString tipo = m_contexto ? m_contexto->LetraTipoTarifa() : QString();
    if (tipo.isEmpty()) {
        aviso(QStringLiteral("Informe o tipo da tarifa!"), MB_ICONINFORMATION);
        throw korv::db::Abort();
    }
    // A service always names the model it is priced by.
    const std::optional<int> modelo = m_contexto->NumeroModelo();
    // Only a missing number is refused; the test is on the optional, not on its value, so a model
    // numbered 0 would pass.
    if (!modelo) {
        aviso(QStringLiteral("Informe o modelo da tarifa!"), MB_ICONINFORMATION);
        throw korv::db::Abort();
    }
    GravaRetorno(*Qry, QStringLiteral("CD_CNPJ_CPF"), cnpj);
    GravaRetorno(*Qry, QStringLiteral("SIG_TARIFA"), m_contexto->Grupo());
    Qry->fieldByName(QStringLiteral("MOD_TARIFA")).setValue(*modelo);
    Qry->fieldByName(QStringLiteral("TP_TARIFA")).setValue(tipo);
}

void TFCadServico::GravarClick()
{
    // The hub's values are written after updateRecord and before the base save, so they replace
    // whatever client and tariff the record held. An existing service saved under another tariff
    // in the hub therefore moves to that tariff. If the context is refused, the exception skips
    // the save.
    Qry->updateRecord();
    AtribuiContextoServico(m_contexto ? m_contexto->Cnpj() : QString());
    TFCadModel::GravarClick();
}

void TFCadServico::ExcluirClick()
{
    // The hub's tariff kind is cleared only after a confirmed deletion; a refused question leaves
    // it alone.
    if (ExcluiComPergunta(QStringLiteral("Confirma exclusão?")) && m_contexto)
        m_contexto->LimpaTipoTarifa();
}

void TFCadServico::CancelarClick()
{
    TFCadModel::CancelarClick();
    atualizaDescricoes();
}

// ---- Search ----------------------------------------------------------------------------------

void TFCadServico::PesquisarClick()
{
    PesquisaServico();
    Botoes();
    atualizaCopiar();
    // Going back to the first page matters for the others: they load their service only on a tab
    // change, so the next visit to one of them loads the service found here.
    pgCtrl->setCurrentWidget(tsConfiguracoes);
}

bool TFCadServico::PesquisaServico()
{
    const QString id = PesquisaServicosCliente(
        this, m_contexto, {QStringLiteral("ID_SERVICO"), QStringLiteral("CD_CNPJ_CPF")}, true);
    // The lookup returns the first field directly and leaves the second, the client, in a global.
    // It is copied at once, before alinhaContexto starts a group search that could use the same
    // global.
    const QString cnpj = RetornoPesquisa2.trimmed();
    if (id.isEmpty())
        return false;
    // The record is opened before alinhaContexto, which reads kind, group and model from Qry and
    // would otherwise align the hub with the previous service.
    Editor().abrePorChaves({id});
    alinhaContexto(cnpj);
    return true;
}

// The hub follows the service shown: its tariff kind, group, model and client.
void TFCadServico::alinhaContexto(const QString& cnpj)
{
    if (!m_contexto || Qry->isEmpty())
        return;
    m_contexto->SelecionaTipoTarifa(CampoAtual(*Qry, QStringLiteral("TP_TARIFA")));
    const QString grupo = CampoAtual(*Qry, QStringLiteral("SIG_TARIFA")).trimmed();
    // A service without a group leaves the hub's group as it is (no group lookup is shown).
    if (!grupo.isEmpty()) {
        // The group is preselected before the group search runs, and the model is chosen after it.
        // For a service without a group the model is skipped too, so the hub keeps group and model
        // together; kind and client still follow the service.
        m_contexto->PreSelecionaGrupo(grupo);
        m_contexto->PesquisaGrupo();
        m_contexto->SelecionaModelo(Qry->fieldByName(QStringLiteral("MOD_TARIFA")).asInteger());
    }
    m_contexto->DefineCnpj(cnpj);
}

// ---- Copy ------------------------------------------------------------------------------------

void TFCadServico::CopiarClick()
{
    // A copy creates a service: only for an operator who may include one.
    if (!Incluir->isEnabled())
        return;
    // Asked before anything is edited, so cancelling here leaves record and hub untouched.
    const QString destino = PesquisaClienteServicos(this);
    if (destino.isEmpty())
        return;

    // The new service: the one shown, for the destination client, on the hub's tariff. Its
    // values are taken now; it is written only with the configuration, below.
    TFCadModel::AlterarClick();
    // The record is in edit only to collect values. The destination client and the hub's tariff go
    // into it, the insert parameters ("I") are filled from it, and the edit is then dropped, so
    // the shown service is not changed. This has to come before PesquisaServico, which moves Qry
    // to another service and realigns the hub with that one's tariff. On a refusal the edit is
    // cancelled as well before the exception goes on, so the screen is not left in edit.
    try {
        AtribuiContextoServico(destino);
        Qry->updateRecord();
        PreencheParametrosStored(*Stored, *Qry, QStringLiteral("I"));
    } catch (...) {
        TFCadModel::CancelarClick();
        throw;
    }
    TFCadModel::CancelarClick();

    // The service whose configuration is copied; cancelled, nothing is copied.
    const bool escolhido = PesquisaServico();
    // Refreshed even when the search was cancelled, because the edit and its cancelling above have
    // already changed the state of the screen.
    pgCtrl->setCurrentWidget(tsConfiguracoes);
    Botoes();
    atualizaCopiar();
    if (!escolhido)
        return;
    const int origem = Qry->isEmpty() ? 0 : Qry->fieldByName(QStringLiteral("ID_SERVICO")).asInteger();
    if (origem == 0) {
        aviso(QStringLiteral("Informe o código do serviços!"), MB_ICONERROR);
        return;
    }

    try {
        // Both procedures run in this transaction. Say service 12 is shown and 30 is chosen as the
        // source: Stored inserts a service with the values of 12 for the destination client and
        // returns, for example, 45; StoredCopia then copies the configuration of 30 to 45. An
        // exception in either one skips the commit.
        korv::db::Transaction transacao(*Qry->connection());
        Stored->execute();
        StoredCopia->close();
        StoredCopia->paramByName(QStringLiteral("@TIPO")).value = QStringLiteral("I");
        StoredCopia->paramByName(QStringLiteral("@ORI_COD_CNPJ_CPF")).value =
            CampoAtual(*Qry, QStringLiteral("CD_CNPJ_CPF"));
        StoredCopia->paramByName(QStringLiteral("@ORI_ID_SERVICO")).value = origem;
        StoredCopia->paramByName(QStringLiteral("@DES_COD_CNPJ_CPF")).value = destino;
        // The new number exists only after Stored has run, so the two executions cannot change
        // places.
        StoredCopia->paramByName(QStringLiteral("@DES_ID_SERVICO")).value =
            Stored->paramByName(QStringLiteral("@RET_ID_SERVICO")).asInteger();
        StoredCopia->execute();
        transacao.commit();
    } catch (const std::exception& erro) {
        // The transaction object has already been destroyed by stack unwinding when this runs, so
        // it is not held open while the message waits for the clerk. The technical text goes to
        // the log only.
        qWarning("Copia de servico: %s", erro.what());
        aviso(QStringLiteral("Ocorreu um erro no Processo de Copia.!"), MB_ICONERROR);
        return;
    }
    // Qry still shows the service that supplied the configuration, not the new one, and the hub is
    // aligned with it.
    aviso(QStringLiteral("Processo concluído com sucesso.!"), MB_ICONINFORMATION);
}

// A copy creates a service: it needs the right to include one.
void TFCadServico::atualizaCopiar()
{
    // All four conditions must hold. Browse keeps a copy from starting while a record is being
    // typed, since CopiarClick opens and cancels an edit of its own and would discard that input.
    Copiar->setEnabled(Qry->isActive() && !Qry->isEmpty() && Qry->state() == DatasetState::Browse &&
                       Incluir->isEnabled());
}

// ---- The modal groups ------------------------------------------------------------------------

void TFCadServico::PesquisaGrupoModal(int indice)
{
    const GrupoModal& grupo = m_grupos.at(std::size_t(indice));
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = grupo.pesquisa;
    pesquisa.config.tabela = grupo.tabela;
    pesquisa.config.colunas = grupo.colunas;
    pesquisa.config.campos = grupo.campos;
    // The lookup key is the first name in campos, not the record's field, because the two can
    // differ: the CT-e group stores CD_MODAL_CTE, while "CD_MODAL, DS_MODAL" yields CD_MODAL, the
    // key of CTE_MODAL.
    pesquisa.config.campoChave = grupo.campos.section(QLatin1Char(','), 0, 0).trimmed();
    pesquisa.config.ordem = pesquisa.config.campoChave;
    pesquisa.config.retornos = {grupo.rotuloId, QStringLiteral("Descrição")};
    pesquisa.rotulos = {grupo.rotuloId, QStringLiteral("Descrição")};
    GravaRetorno(*Qry, grupo.campo, AbrePesquisaConfiguravel(this, pesquisa));
    atualizaDescricoes();
}

void TFCadServico::CadastroGrupoModal(int indice)
{
    AbreFormularioPorNome(m_grupos.at(std::size_t(indice)).cadastro, true);
}

void TFCadServico::atualizaDescricoes()
{
    // Without an open row the values count as empty, so the four descriptions are cleared instead
    // of keeping those of the previous service.
    const bool comLinha = Qry->isActive() && !Qry->isEmpty();
    for (GrupoModal& grupo : m_grupos) {
        if (!grupo.edtDescricao)
            continue;
        const QString valor = comLinha ? CampoAtual(*Qry, grupo.campo).trimmed() : QString();
        if (valor.isEmpty()) {
            grupo.edtDescricao->clear();
            continue;
        }
        // Each filled group costs one query on every refresh, up to four per data change. A key
        // with no description gives an empty text, not an error.
        const korv::db::Variant descricao = Qry->connection()->queryValue(grupo.descricao, {valor});
        grupo.edtDescricao->setText(korv::db::isNullValue(descricao) ? QString()
                                                                     : korv::db::valueToString(descricao));
    }
}

// ---- Pages -----------------------------------------------------------------------------------

void TFCadServico::pgCtrlChange(int indice)
{
    // Page 0 is the record itself and has nothing to embed. For the others the index shifts by
    // one: tab 2, tsPrazoConteudo, takes kSubTelas[1], TFCadServicoPrazoConteudo.
    if (indice <= 0 || !Qry->isActive())
        return;
    mostraSubTela(pgCtrl->widget(indice), kSubTelas.at(std::size_t(indice - 1)));
}

void TFCadServico::mostraSubTela(QWidget* pagina, const QString& classe)
{
    if (!pagina->layout()) {
        auto* layout = new QVBoxLayout(pagina);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    QWidget* tela = nullptr;
    // Looks for a screen embedded on an earlier visit, so that each page creates its own once and
    // later visits only load it again. SubTelaServico is not a QObject, hence dynamic_cast for the
    // second test.
    for (QObject* filho : pagina->children())
        if (auto* widget = qobject_cast<QWidget*>(filho); widget && dynamic_cast<SubTelaServico*>(widget))
            tela = widget;
    if (!tela) {
        if (!korv::ui::FormRegistry::contains(classe)) {
            // The label is found by its object name, so repeated visits to a page whose class is
            // not registered show one notice instead of stacking them.
            if (!pagina->findChild<QLabel*>(QStringLiteral("lblIndisponivel"))) {
                auto* indisponivel = new QLabel(korv::ui::FormRegistry::unavailableMessage(classe), pagina);
                indisponivel->setObjectName(QStringLiteral("lblIndisponivel"));
                pagina->layout()->addWidget(indisponivel);
            }
            return;
        }
        tela = korv::ui::FormRegistry::create(classe);
        // A class that is registered but does not implement SubTelaServico could not be told which
        // service to show. It is deleted here, while it still has no parent in the page; a null
        // result is covered too, since deleting null does nothing.
        if (!dynamic_cast<SubTelaServico*>(tela)) {
            delete tela;
            return;
        }
        tela->setParent(pagina);
        // Turns the form from a window into a plain child of the page. Changing parent or flags
        // leaves the widget hidden, which is why show() is called at the end.
        tela->setWindowFlags(Qt::Widget);
        pagina->layout()->addWidget(tela);
        EscondeSair(tela);
    }
    // Runs on every visit, also for a screen created earlier, because the service may have changed
    // since. With no row the number passed is 0.
    dynamic_cast<SubTelaServico*>(tela)->CarregaServico(
        Qry->isEmpty() ? 0 : Qry->fieldByName(QStringLiteral("ID_SERVICO")).asInteger(),
        CampoAtual(*Qry, QStringLiteral("DS_SERVICO")));
    tela->show();
}
