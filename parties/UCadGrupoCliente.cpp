/*
 * Shows one client group in three tabs: its own data and two member lists, which one function
 * builds from different tables and procedures. montaTela creates the tab control before the lists
 * because they take it as their parent, and SetVar and FormCreate follow once the tabs are filled.
 * A member is chosen by CNPJ/CPF in the client lookup; the change of that field then brings the
 * client's name into the new row. The export and the focus of a new group both depend on which tab
 * is in front.
 */
#include "parties/UCadGrupoCliente.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"

using korv::db::DatasetState;

TFCadGrupoCliente::TFCadGrupoCliente(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Grupo de Cliente",
            .paramRetorno1 = "@RETORNASIG",
            .pesquisa = "TFPesqSimplesGrupoCliente",
            .retornos = {"SIGLA", "DESCRICAO", ""}});
    FormCreate();
}

// ---- Layout ---------------------------------------------------------------------------------

void TFCadGrupoCliente::montaTela()
{
    setObjectName(QStringLiteral("FCadGrupoCliente"));
    setWindowTitle(QStringLiteral("Cadastro de Grupo Cliente"));
    Qry->setSql(
        QStringLiteral("select sigla, descricao, complemento, rp_atualiza_imposto from dbo.grupocliente "
                       "where sigla = :sigla"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_GRUPOCLIENTE"));

    pgCtrl = new QTabWidget(Painel);
    pgCtrl->setObjectName(QStringLiteral("pgCtrl"));
    pgCtrl->addTab(montaAbaCadastro(), QStringLiteral("Cadastro"));
    Faturamento = montaMembros(QStringLiteral("Faturamento"), QStringLiteral("dbo.grupocliente_cliente"),
                               QStringLiteral("STORED_IAE_GRUPOCLIENTE_CLIENTE"));
    pgCtrl->addTab(Faturamento, QStringLiteral("Grupo para Faturamento"));
    Operacional = montaMembros(QStringLiteral("Operacional"), QStringLiteral("dbo.grupocliente_operacional"),
                               QStringLiteral("STORED_IAE_GRUPOCLIENTE_OPERACIONAL"));
    pgCtrl->addTab(Operacional, QStringLiteral("Grupo Operacional"));
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pgCtrl);
}

QWidget* TFCadGrupoCliente::montaAbaCadastro()
{
    // The page is created without a parent; addTab in montaTela takes ownership of it.
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabCadastro"));
    // The page is passed as the second argument so that the fields land on this tab, beside the
    // member lists, instead of directly on the form's panel.
    DeclaraCampos(
        {{{.campo = "SIGLA", .rotulo = "Sigla", .obrigatorio = true, .nome = "DbEdt_Sigla", .largura = 4},
          {.campo = "DESCRICAO",
           .rotulo = "Descrição ( Não Abreviar )",
           .obrigatorio = true,
           .nome = "DbEdt_Descricao",
           .colunas = 2}},
         {{.campo = "COMPLEMENTO",
           .rotulo = "Complemento",
           .tipo = TipoCampo::Memo,
           .nome = "DbMemo_Complemento",
           .colunas = 3}},
         {{.campo = "RP_ATUALIZA_IMPOSTO",
           .rotulo = "RP Atualiza Imposto",
           .tipo = TipoCampo::Marca,
           .nome = "DbChk_RPAtualizaImposto"}}},
        aba);
    // Kept as stored (a new group gets it on); the screen offers no way to change it.
    Controle(QStringLiteral("RP_ATUALIZA_IMPOSTO"))->setVisible(false);
    return aba;
}

// A member list: the clients of the group shown, added through the client lookup and removed as
// the row selected. Its rows are never changed, only added and removed.
TListaDetalhe* TFCadGrupoCliente::montaMembros(const QString& sufixo, const QString& tabela,
                                               const QString& procedimento)
{
    // The table name is put into the text with arg because SQL parameters can stand only for
    // values, so tabela must be a fixed name from the code. The left join keeps a member whose
    // CNPJ/CPF has no row in cliente, shown without a name; an inner join would hide it, and it
    // could not be selected for removal. ligacoes is needed since the member's SIG_GRUPOCLIENTE
    // and the group's SIGLA have different names.
    auto* lista = new TListaDetalhe(
        this,
        {.sufixo = sufixo,
         .sql = QStringLiteral("select m.sig_grupocliente, m.codigo_cnpj_cpf, c.nome, m.data_hora, m.usuario "
                               "from %1 m left join dbo.cliente c on c.codigo_cnpj_cpf = m.codigo_cnpj_cpf "
                               "where m.sig_grupocliente = :sigla order by m.codigo_cnpj_cpf")
                    .arg(tabela),
         .procedimento = procedimento,
         .ligacoes = {{"SIG_GRUPOCLIENTE", "SIGLA"}},
         .chaveMestre = "SIGLA",
         .campoLinha = "CODIGO_CNPJ_CPF",
         .colunas = {{.fieldName = "CODIGO_CNPJ_CPF", .title = "CNPJ / CPF"},
                     {.fieldName = "NOME", .title = "Nome"},
                     {.fieldName = "DATA_HORA", .title = "Dt.Hora Inclusão"},
                     {.fieldName = "USUARIO", .title = "Usuário"}},
         .campos = {{{.campo = "CODIGO_CNPJ_CPF",
                      .rotulo = "[ CNPJ - CPF ]",
                      .tipo = TipoCampo::Leitura,
                      .nome = QStringLiteral("DbEdt_Cnpj") + sufixo,
                      .largura = 16,
                      .pesquisa = "TFPesqComplexaCliente"},
                     {.campo = "NOME",
                      .rotulo = "Nome",
                      .tipo = TipoCampo::Leitura,
                      .nome = QStringLiteral("DbEdt_Nome") + sufixo,
                      .colunas = 3}}},
         .soNaInclusao = {"CODIGO_CNPJ_CPF"}},
        pgCtrl);
    // The suffix keeps the object names of the two lists apart: "Faturamento" gives TabFaturamento
    // and DbEdt_CnpjFaturamento.
    lista->setObjectName(QStringLiteral("Tab") + sufixo);
    lista->Alterar->setVisible(false);
    // The pointer is captured by value, because the local variable is gone by the time the signal
    // arrives. Only a change of the CNPJ/CPF starts the search, so writing NOME from the handler
    // does not start another one.
    connect(lista->Qry, &korv::db::Dataset::dataChanged, this, [this, lista](korv::db::Field* campo) {
        if (campo && campo->name().compare(QLatin1String("CODIGO_CNPJ_CPF"), Qt::CaseInsensitive) == 0)
            ExecutaAcao(this, [this, lista] { mostraNomeCliente(*lista); });
    });
    return lista;
}

// ---- Behaviour ------------------------------------------------------------------------------

// The name of the client chosen for a new member, shown beside its CNPJ/CPF.
void TFCadGrupoCliente::mostraNomeCliente(TListaDetalhe& lista)
{
    // Saved members already have their name from the list's join; only a row being inserted needs
    // the separate query.
    if (lista.Qry->state() != DatasetState::Insert)
        return;
    const QString cliente = CampoAtual(*lista.Qry, QStringLiteral("CODIGO_CNPJ_CPF"));
    const korv::db::Variant nome =
        cliente.isEmpty()
            ? korv::db::Variant()
            : lista.Qry->connection()->queryValue(
                  QStringLiteral("select nome from dbo.cliente where codigo_cnpj_cpf = :c"), {cliente});
    korv::db::Field& campoNome = lista.Qry->fieldByName(QStringLiteral("NOME"));
    // When the code is blank or no client is found, the name is cleared so that the one of a
    // client picked before does not stay beside the new code.
    if (korv::db::isNullValue(nome))
        campoNome.clear();
    else
        campoNome.setValue(nome);
}

// The sigla is the key by which the members are linked, so it can be typed only for a new group.
// The state of the query decides, not habilitado: while a saved group is being changed, habilitado
// may be true and SIGLA still stays disabled. The base call must come first, or it could undo
// this.
void TFCadGrupoCliente::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    const bool inserindo = Qry->state() == DatasetState::Insert;
    Rotulo(QStringLiteral("SIGLA"))->setEnabled(inserindo);
    Edit(QStringLiteral("SIGLA"))->setEnabled(inserindo);
}

void TFCadGrupoCliente::IncluirClick()
{
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("RP_ATUALIZA_IMPOSTO")).setValue(true);
    // SIGLA is on the first page, and the user may have started from a member tab. The page is
    // brought to the front before the focus is set, as an edit on a hidden page cannot be typed
    // in.
    pgCtrl->setCurrentIndex(0);
    Edit(QStringLiteral("SIGLA"))->setFocus();
}

void TFCadGrupoCliente::ExcluirClick()
{
    ExcluiComPergunta(QStringLiteral("- Confirma exclusão"));
}

void TFCadGrupoCliente::Exportar1Click()
{
    // The page itself is compared, not its index, so the choice still holds if the tabs are put in
    // another order.
    TListaDetalhe* lista = pgCtrl->currentWidget() == Operacional ? Operacional : Faturamento;
    ExportaGrid(lista->Grade, true);
}
