/*
 * Builds and runs the screen for an invoicing cost-centre service with its clients, company
 * groups, localities and road items. The lists hang on one another: the service selects the
 * clients, the client row selects the localities, and the locality row supplies the road group for
 * the road panel. Whether QryLocalidades is open serves as the shared sign that a client row is
 * selected, and the buttons and actions test it. Client status and locality changes bypass the
 * service's own edit: they call a database function on the connection of Qry and then reopen the
 * list concerned.
 */
#include "billing/tela/UCadCentroCustoServico.h"

#include <QAction>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "billing/tela/UCadCentroCustoServicoRodoviario.h"
#include "billing/tela/UCadServicoClienteInativarServico.h"
#include "billing/tela/UListaVinculoCentroCusto.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogHost.h"

// montaTela comes first because HabilitaCampos dereferences the locality buttons and
// QryLocalidades, so these must exist before any inherited step that enables or disables the
// fields.
TFCadCentroCustoServico::TFCadCentroCustoServico(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Faturamento",
            .nivel3 = "Centro de Custo",
            .nivel4 = "Centro de Custo de Faturamento",
            .paramRetorno1 = "@ret_id_cc_servico",
            .pesquisa = "TFPesqCentroCustoServico",
            .retornos = {"ID_CC_SERVICO", "DS_CC_SERVICO"}});
    FormCreate();
}

void TFCadCentroCustoServico::montaTela()
{
    setObjectName(QStringLiteral("FCadCentroCustoServico"));
    setWindowTitle(QStringLiteral("Cadastro de Centro de Custo de Faturamento - Serviços"));
    // The inactive flag and closing date of the service itself are kept as stored.
    Qry->setSql(QStringLiteral("select id_cc_servico, ds_cc_servico, inativo, dt_encerramento, por_demanda "
                               "from dbo.centro_de_custo_servico where id_cc_servico = :id_cc_servico"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CENTRO_DE_CUSTO_SERVICO"));

    auto* cabecalho = new QWidget(Painel);
    DeclaraCampos({{{.campo = "ID_CC_SERVICO", .rotulo = "Código", .tipo = TipoCampo::Leitura,
                     .nome = "DbEdt_Codigo", .largura = 8},
                    {.campo = "DS_CC_SERVICO", .rotulo = "Descrição do Serviço", .obrigatorio = true,
                     .nome = "DbEdt_Descricao", .colunas = 3}},
                   {{.campo = "POR_DEMANDA", .rotulo = "Por demanda", .tipo = TipoCampo::Marca,
                     .nome = "DbChk_PorDemanda"}}},
                  cabecalho);

    auto* clientes = new QGroupBox(QStringLiteral("Clientes"), Painel);
    clientes->setObjectName(QStringLiteral("GB_Clientes"));
    // Clientes has to be assigned before the localities page is built, since montaLocalidades ends
    // in abreLocalidades, which reads Clientes->Qry.
    Clientes = montaClientes(clientes);
    (new QVBoxLayout(clientes))->addWidget(Clientes);

    auto* empresas = new QGroupBox(QStringLiteral("Empresas"), Painel);
    empresas->setObjectName(QStringLiteral("GB_Empresas"));
    // The inner join drops a link whose company group has no row in grupoempresa, unlike the
    // client list, whose left join keeps the row with an empty name.
    Empresas = CriaListaVinculoCentroCusto(
        this,
        {.sufixo = "Empresa",
         .sql = "select e.id_cc_servico, e.id_grupo_empresa, g.nome from dbo.centro_de_custo_faturamento_servico_grupoempresa e "
                "join dbo.grupoempresa g on g.codigo = e.id_grupo_empresa "
                "where e.id_cc_servico = :id_cc_servico order by g.nome",
         .procedimento = "STORED_IAE_CENTRO_DE_CUSTO_FATURAMENTO_SERVICO_GRUPOEMPRESA",
         .chaveMestre = "ID_CC_SERVICO",
         .campoCodigo = "ID_GRUPO_EMPRESA",
         .campoDescricao = "NOME",
         .tituloDescricao = "Nome do Grupo Empresa",
         .pesquisa = "TFPesqSimplesGrupoEmpresa",
         .sqlDescricao = "select nome from dbo.grupoempresa where codigo = :c"},
        empresas);
    (new QVBoxLayout(empresas))->addWidget(Empresas);

    auto* localidades = new QTabWidget(Painel);
    localidades->setObjectName(QStringLiteral("PgLocalidades"));
    PgLocalidades = localidades;
    (new QVBoxLayout(CriaAba(localidades, QStringLiteral("TabLocalidades"), QStringLiteral("Localidades"))))
        ->addWidget(montaLocalidades(localidades));
    // The page starts with just an empty layout; TabRodoviarioShow puts the panel into it later,
    // so the layout must be in place by then.
    TabRodoviario = CriaAba(localidades, QStringLiteral("TabRodoviario"), QStringLiteral("Rodoviário"));
    (new QVBoxLayout(TabRodoviario))->setContentsMargins(0, 0, 0, 0);
    // Connected after both pages are added, because QTabWidget also emits currentChanged when its
    // first page goes in. The page is recognised by its widget, not its position, so reordering
    // the pages does no harm.
    connect(localidades, &QTabWidget::currentChanged, this, [this](int indice) {
        if (PgLocalidades->widget(indice) == TabRodoviario)
            ExecutaAcao(this, [this] { TabRodoviarioShow(); });
    });

    // The stretch factors share the width about 3:2:2, so 700 pixels give the clients some 300 and
    // the other two 200 each, as far as their minimum sizes allow. Spare height goes to the lists
    // and not to the header.
    auto* listas = new QHBoxLayout;
    listas->addWidget(clientes, 3);
    listas->addWidget(localidades, 2);
    listas->addWidget(empresas, 2);
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(cabecalho);
    layout->addLayout(listas, 1);
}

// The clients the service is kept to, by name: added with their CNPJ/CPF (typed or from the
// client lookup), never removed.
TListaDetalhe* TFCadCentroCustoServico::montaClientes(QWidget* pai)
{
    // DS_CC_CLIENTE is selected though no column shows it, because alteraCliente reads it from the
    // row to send it back with a status change. The closing date arrives already formatted as
    // text, day first, in the same pattern InativarClick demands.
    auto* lista = new TListaDetalhe(
        this,
        {.sufixo = "Cliente",
         .sql = QStringLiteral(
             "select c.id_cc_servico, c.cd_cnpj_cpf, cl.nome, c.ds_cc_cliente, c.tp_inativo, "
             "       to_char(c.dt_encerramento, 'DD/MM/YYYY')::varchar(10) as dt_encerramento "
             "from dbo.centro_de_custo_servico_cliente c left join dbo.cliente cl on cl.codigo_cnpj_cpf = c.cd_cnpj_cpf "
             "where c.id_cc_servico = :id_cc_servico order by cl.nome, c.cd_cnpj_cpf"),
         .procedimento = QStringLiteral("STORED_IAE_CENTRO_DE_CUSTO_SERVICO_CLIENTE"),
         .ligacoes = {{"ID_CC_SERVICO", "ID_CC_SERVICO"}},
         .chaveMestre = "ID_CC_SERVICO",
         .campoLinha = "CD_CNPJ_CPF",
         .colunas = {{.fieldName = "CD_CNPJ_CPF", .title = "CNPJ"},
                     {.fieldName = "NOME", .title = "Razão Social"},
                     {.fieldName = "TP_INATIVO", .title = "Inativo"},
                     {.fieldName = "DT_ENCERRAMENTO", .title = "Dt.Encerramento"}},
         .campos = {{{.campo = "CD_CNPJ_CPF",
                      .rotulo = "CNPJ/CPF",
                      .obrigatorio = true,
                      .nome = "DbEdt_CnpjCliente",
                      .largura = 16,
                      .pesquisa = "TFPesqComplexaCliente"}}},
         .soNaInclusao = {"CD_CNPJ_CPF"},
         .valoresIniciais = {{"TP_INATIVO", false}}},
        pai);
    lista->setObjectName(QStringLiteral("ListaCliente"));
    // With these two buttons hidden, an existing client row is changed through the Inativar and
    // Ativar menu actions instead.
    EscondeBotaoLista(*lista, lista->Alterar);
    EscondeBotaoLista(*lista, lista->Excluir);
    Inativar = new QAction(QStringLiteral("Inativar"), lista->Grade);
    Inativar->setObjectName(QStringLiteral("Inativar"));
    Ativar = new QAction(QStringLiteral("Ativar"), lista->Grade);
    Ativar->setObjectName(QStringLiteral("Ativar"));
    lista->Grade->addAction(Inativar);
    lista->Grade->addAction(Ativar);
    // This policy makes Qt build the right-click menu from the actions added to the grid; under
    // the default policy adding them would not bring up a menu.
    lista->Grade->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(Inativar, &QAction::triggered, this, [this] { ExecutaAcao(this, [this] { InativarClick(); }); });
    // Two signals lead to the same reload: moving to another client changes whose localities are
    // listed, and a change of the list's state can close them, since abreLocalidades wants the
    // client dataset in Browse.
    connect(lista->Qry, &korv::db::Dataset::scrolled, this, [this] { ExecutaAcao(this, [this] { abreLocalidades(); }); });
    connect(lista, &TListaDetalhe::estadoMudou, this, [this] { ExecutaAcao(this, [this] { abreLocalidades(); }); });
    connect(Ativar, &QAction::triggered, this, [this] { ExecutaAcao(this, [this] { AtivarClick(); }); });
    return lista;
}

// Asks for the closing date in a dialog, which hands it over as text in RetornoPesquisa1, and
// passes it with the inactive flag to alteraCliente. Without a client row the dialog is not
// opened.
void TFCadCentroCustoServico::InativarClick()
{
    if (!Clientes->Qry->isActive() || Clientes->Qry->isEmpty())
        return;
    TFCadServicoClienteInativarServico dialogo(this);
    korv::ui::DialogHost::exec(dialogo);
    const QString encerramento = RetornoPesquisa1.trimmed();
    // The text must be a real calendar day with a two-digit day and month and a four-digit year.
    // An empty text or a 31st of February ends here with the message, and the client is left
    // unchanged.
    if (!QDate::fromString(encerramento, QStringLiteral("dd/MM/yyyy")).isValid()) {
        MensagemSistema(this, QStringLiteral("Data de encerramento inválida!"), MB_ICONERROR);
        return;
    }
    alteraCliente(true, encerramento);
}

// The reverse of InativarClick: no date is asked for, and an empty one is sent along with the
// cleared flag.
void TFCadCentroCustoServico::AtivarClick()
{
    if (Clientes->Qry->isActive() && !Clientes->Qry->isEmpty())
        alteraCliente(false, QString());
}

// Sends the current client row with a new flag and closing date. The row must exist, which both
// callers check first; the service, CNPJ/CPF and description go back just as they were read.
void TFCadCentroCustoServico::alteraCliente(bool inativo, const QString& encerramento)
{
    const korv::db::Dataset& linha = *Clientes->Qry;
    Qry->connection()->execute(
        QStringLiteral("select dbo.stored_iae_centro_de_custo_servico_cliente('A', :s, :c, :d, :i, :e)"),
        {linha.fieldByName(QStringLiteral("ID_CC_SERVICO")).asInteger(), linha.fieldByName(QStringLiteral("CD_CNPJ_CPF")).asString(),
         linha.fieldByName(QStringLiteral("DS_CC_CLIENTE")).asString(), inativo, encerramento});
    // The call went round the dataset, so the list is reopened to show the new flag and date.
    Clientes->Abre();
}

QWidget* TFCadCentroCustoServico::montaLocalidades(QWidget* pai)
{
    auto* painel = new QWidget(pai);
    // The parameters are :s for the service and :c for the client, in that order; abreLocalidades
    // supplies its values by position and must keep to it.
    QryLocalidades = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select sl.id_cc_servico, sl.id_cc_loc, l.ds_cc_loc, sl.cd_cnpj_cpf "
                       "from dbo.centro_de_custo_servico_localidade sl "
                       "join dbo.centro_de_custo_localidade l on l.id_cc_loc = sl.id_cc_loc "
                       "where sl.id_cc_servico = :s and sl.cd_cnpj_cpf = :c order by l.ds_cc_loc"),
        this);
    GrdLocalidades = CriaGradeLista(painel, QStringLiteral("GrdLocalidades"), QryLocalidades,
                                    {{QStringLiteral("ID_CC_LOC"), QStringLiteral("Código")},
                                     {QStringLiteral("DS_CC_LOC"), QStringLiteral("Descrição da Localidade")}});
    EdtCodigoLocalidade = new QLineEdit(painel);
    EdtCodigoLocalidade->setObjectName(QStringLiteral("EdtCodigoLocalidade"));
    // The code is not typed: it comes from the lookup or from the grid row selected.
    EdtCodigoLocalidade->setReadOnly(true);
    SB_PesqLocalidade = new QToolButton(painel);
    SB_PesqLocalidade->setObjectName(QStringLiteral("SB_PesqLocalidade"));
    SB_PesqLocalidade->setText(QStringLiteral("..."));
    SB_CadLocalidade = new QToolButton(painel);
    SB_CadLocalidade->setObjectName(QStringLiteral("SB_CadLocalidade"));
    SB_CadLocalidade->setText(QStringLiteral("Localidades"));
    EdtDescricaoLocalidade = new QLineEdit(painel);
    EdtDescricaoLocalidade->setObjectName(QStringLiteral("EdtDescricaoLocalidade"));
    EdtDescricaoLocalidade->setReadOnly(true);
    BtnIncluiLocalidade = new QPushButton(QStringLiteral("+"), painel);
    BtnIncluiLocalidade->setObjectName(QStringLiteral("BtnIncluiLocalidade"));
    BtnExcluiLocalidade = new QPushButton(QStringLiteral("-"), painel);
    BtnExcluiLocalidade->setObjectName(QStringLiteral("BtnExcluiLocalidade"));
    auto* codigo = new QHBoxLayout;
    // The element type is spelled out because a braced list of different widget pointer types
    // cannot be deduced in a range for.
    for (QWidget* controle : std::initializer_list<QWidget*>{EdtCodigoLocalidade, SB_PesqLocalidade, SB_CadLocalidade, EdtDescricaoLocalidade,
                                                             BtnIncluiLocalidade, BtnExcluiLocalidade})
        codigo->addWidget(controle);
    auto* layout = new QVBoxLayout(painel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(codigo);
    layout->addWidget(GrdLocalidades, 1);

    AoClicar(SB_PesqLocalidade, this, [this] { SB_PesqLocalidadeClick(); });
    AoClicar(SB_CadLocalidade, this, [] { AbreFormularioPorNome(QStringLiteral("TFCadCentroCustoLocalidade"), false); });
    AoClicar(BtnIncluiLocalidade, this, [this] { BtnIncluiLocalidadeClick(); });
    AoClicar(BtnExcluiLocalidade, this, [this] { BtnExcluiLocalidadeClick(); });
    connect(QryLocalidades, &korv::db::Dataset::scrolled, this, [this] { mostraLocalidadeAtual(); });
    // Sets the starting state: while no client row is available the query stays closed and the
    // lookup, + and - buttons are disabled.
    abreLocalidades();
    return painel;
}

// Closes the list first, so the localities of the previous client do not linger, and reopens it
// when a client row is selected and not being edited. While a client is being added there is no
// stored link yet to hang localities on, so the list stays closed.
void TFCadCentroCustoServico::abreLocalidades()
{
    const bool comCliente = Clientes->Qry->isActive() && !Clientes->Qry->isEmpty()
                            && Clientes->Qry->state() == korv::db::DatasetState::Browse;
    QryLocalidades->close();
    if (comCliente) {
        QryLocalidades->setParamValues({Clientes->Qry->fieldByName(QStringLiteral("ID_CC_SERVICO")).asInteger(),
                                        Clientes->Qry->fieldByName(QStringLiteral("CD_CNPJ_CPF")).asString()});
        QryLocalidades->open();
        mostraLocalidadeAtual();
    }
    habilitaLocalidades();
}

// The localities are kept for a client row selected, whatever the state of the service; their
// screen opens at any time.
void TFCadCentroCustoServico::habilitaLocalidades()
{
    // An open but empty list counts as having a client, which is what lets the first locality be
    // added.
    const bool comCliente = QryLocalidades->isActive();
    for (QWidget* controle : std::initializer_list<QWidget*>{SB_PesqLocalidade, BtnIncluiLocalidade, BtnExcluiLocalidade})
        controle->setEnabled(comCliente);
    SB_CadLocalidade->setEnabled(true);
}

void TFCadCentroCustoServico::HabilitaCampos(bool habilitado)
{
    // The inherited step goes first so that habilitaLocalidades has the last word on the locality
    // buttons; in the other order the base could override their state.
    TFCadModel::HabilitaCampos(habilitado);
    habilitaLocalidades();
}

void TFCadCentroCustoServico::SB_PesqLocalidadeClick()
{
    // When the lookup gives no code, both edits are cleared, and RetornoPesquisa2 is not read, so
    // no description appears without its code.
    EdtCodigoLocalidade->setText(AbrePesquisa(QStringLiteral("TFPesqCentroCustoLocalidade")).trimmed());
    EdtDescricaoLocalidade->setText(EdtCodigoLocalidade->text().isEmpty() ? QString() : RetornoPesquisa2.trimmed());
}

void TFCadCentroCustoServico::BtnIncluiLocalidadeClick()
{
    alteraLocalidade("I");
}

void TFCadCentroCustoServico::BtnExcluiLocalidadeClick()
{
    alteraLocalidade("E");
}

// Adds or removes the locality of the code edit for the service and the client selected.
void TFCadCentroCustoServico::alteraLocalidade(const char* tipo)
{
    bool numero = false;
    // Empty text fails the conversion, so pressing + or - with no code chosen does nothing: "12"
    // gives 12 with numero true, "" gives 0 with numero false.
    const int localidade = EdtCodigoLocalidade->text().trimmed().toInt(&numero);
    if (!numero || !QryLocalidades->isActive())
        return;
    // The code comes from the edit and not from the grid row. If row 5 is selected and the lookup
    // then brings 12, the - button sends 12. The open locality query checked above vouches for the
    // client row read here.
    Qry->connection()->execute(
        QStringLiteral("select dbo.stored_iae_centro_de_custo_servico_localidade(:t, :s, :l, :c)"),
        {QString::fromLatin1(tipo), Clientes->Qry->fieldByName(QStringLiteral("ID_CC_SERVICO")).asInteger(), localidade,
         Clientes->Qry->fieldByName(QStringLiteral("CD_CNPJ_CPF")).asString()});
    abreLocalidades();
}

// The code edit follows the locality row selected.
void TFCadCentroCustoServico::mostraLocalidadeAtual()
{
    // An empty list leaves the edits untouched, so after the only locality is removed its code is
    // still there and + can add it again.
    if (!QryLocalidades->isActive() || QryLocalidades->isEmpty())
        return;
    EdtCodigoLocalidade->setText(QryLocalidades->fieldByName(QStringLiteral("ID_CC_LOC")).asString());
    EdtDescricaoLocalidade->setText(QryLocalidades->fieldByName(QStringLiteral("DS_CC_LOC")).asString());
}

// The road items of the service at the locality selected, which must belong to a road group;
// the panel is made on the first visit and kept, and from then on the window closes by its box.
void TFCadCentroCustoServico::TabRodoviarioShow()
{
    if (!Qry->isActive() || Qry->isEmpty())
        return;
    const bool comLocalidade = QryLocalidades->isActive() && !QryLocalidades->isEmpty();
    // The road group is looked up from the locality on each visit and is not kept. Having no
    // locality selected gives the same null as a locality without a group, so both end in the
    // message below.
    const QVariant grupo =
        comLocalidade ? Qry->connection()->queryValue(
                            QStringLiteral("select id_grupo_rodoviario from dbo.centro_de_custo_localidade where id_cc_loc = :l"),
                            {QryLocalidades->fieldByName(QStringLiteral("ID_CC_LOC")).asInteger()})
                      : QVariant();
    if (grupo.isNull()) {
        MensagemSistema(this, QStringLiteral("Informe o código do grupo rodoviário no cadastro da localidade!"),
                        MB_ICONINFORMATION);
        return;
    }
    if (!Rodoviario) {
        Rodoviario = new TFCadCentroCustoServicoRodoviario(Qry->connection(), TabRodoviario);
        TabRodoviario->layout()->addWidget(Rodoviario);
    }
    // Handed over on every visit that gets this far, not just when the panel is made, because the
    // service or locality may have changed since the last one.
    Rodoviario->setParametros(Qry->fieldByName(QStringLiteral("ID_CC_SERVICO")).asInteger(),
                              QryLocalidades->fieldByName(QStringLiteral("ID_CC_LOC")).asInteger(), grupo.toInt());
    Rodoviario->show();
    Sair->hide();
}
