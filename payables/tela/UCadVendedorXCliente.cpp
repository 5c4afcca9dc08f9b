/*
 * Maintains the clients linked to one salesperson, with a commission for each pair, on top of
 * TFCadModel. QryVendedor holds the chosen salesperson, QryLista that person's clients, and Qry
 * the single pair being shown or edited. Choosing a salesperson fills the list through abreLista,
 * and the current list row then opens Qry by its two keys; moving in the grid does the same. After
 * a save or a delete the list is loaded again and Botoes recalculates the buttons. The client's
 * name is not a field of Qry, so EdtNome is filled by hand wherever the record changes.
 */
#include "payables/tela/UCadVendedorXCliente.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"

// montaTela has to come before Botoes, whose override asks vendedor() and so needs QryVendedor to
// exist.
TFCadVendedorXCliente::TFCadVendedorXCliente(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadVendedorXCliente"));
    setWindowTitle(QStringLiteral("Cadastro de Vendedor X Cliente"));
    // Closing destroys the form, so it must be created with new and not used after SairClick.
    setAttribute(Qt::WA_DeleteOnClose);
    Qry->setSql(QStringLiteral("select vc.cod_vendedor, vc.cod_cnpj_cpf, vc.perc_comissao "
                               "  from dbo.vendedor_cliente vc where vc.cod_vendedor = :v and vc.cod_cnpj_cpf = :c"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_VENDEDORXCLIENTE"));
    montaTela();
    // The menu item's place gives the rights.
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Vendedores",
            .nivel4 = "Vendedor X Cliente",
            .paramRetorno1 = "@RETORNACOD",
            .paramRetorno2 = "@RETORNACLIENTE",
            .chaveSimples = false});
    FormCreate();
    // A widget in a QToolBar is shown or hidden through its action, so the action that carries the
    // Pesquisar button has to be found first.
    for (QAction* acao : ToolBar->actions())
        if (ToolBar->widgetForAction(acao) == Pesquisar)
            acao->setVisible(false);
    Botoes();
}

// Adds the salesperson line, the declared fields and the client grid to the base form's panel, and
// replaces the standard client search with this form's own.
void TFCadVendedorXCliente::montaTela()
{
    auto* topo = new QWidget(Painel);
    auto* linha = new QHBoxLayout(topo);
    linha->setContentsMargins(0, 0, 0, 0);
    EdtVendedor = new QLineEdit(topo);
    EdtVendedor->setObjectName(QStringLiteral("EdtVendedor"));
    EdtVendedor->setReadOnly(true);
    EdtNomeVendedor = new QLineEdit(topo);
    EdtNomeVendedor->setObjectName(QStringLiteral("EdtNomeVendedor"));
    EdtNomeVendedor->setReadOnly(true);
    SB_PesqVendedor = new QPushButton(QStringLiteral("..."), topo);
    SB_PesqVendedor->setObjectName(QStringLiteral("SB_PesqVendedor"));
    linha->addWidget(new QLabel(QStringLiteral("Vendedor"), topo));
    linha->addWidget(EdtVendedor);
    linha->addWidget(SB_PesqVendedor);
    linha->addWidget(EdtNomeVendedor, 1);
    EdtNome = new QLineEdit(Painel);
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    EdtNome->setReadOnly(true);
    DeclaraCampos({
        {{.campo = "VENDEDOR", .rotulo = "", .colunas = 3, .pronto = topo}},
        {{.campo = "COD_CNPJ_CPF", .rotulo = "Cliente[ CNPJ - CPF ]", .obrigatorio = true, .largura = 15,
          .pesquisa = "TFPesqComplexaCliente"},
         {.campo = "NOME", .rotulo = "Nome", .colunas = 2, .pronto = EdtNome}},
        {{.campo = "PERC_COMISSAO", .rotulo = "Perc. Comissão", .tipo = TipoCampo::Numero, .largura = 8}},
    });
    QryVendedor = new korv::db::Dataset(FDMDataBase->ADODatabase,
                                        QStringLiteral("select codigo, nome, fone_com, fone_res, celular, cod_grupoempresa, "
                                                       "       perc_comissao, garantia, email from dbo.vendedor where codigo = :v"),
                                        this);
    QryLista = new korv::db::Dataset(FDMDataBase->ADODatabase,
                                     QStringLiteral("select cod_vendedor, cod_cnpj_cpf, nome, perc_comissao "
                                                    "  from dbo.view_vendedorxcliente where cod_vendedor = :v order by nome"),
                                     this);
    QryLista->setObjectName(QStringLiteral("QryLista"));
    GrdLista = CriaGradeLista(Painel, QStringLiteral("GrdLista"), QryLista,
                              {{.fieldName = "COD_CNPJ_CPF", .title = "CNPJ / CPF"},
                               {.fieldName = "NOME", .title = "Nome"},
                               {.fieldName = "PERC_COMISSAO", .title = "Perc. Comissão"}});
    // rowCount() is the first row after the declared fields, so the grid goes below them and spans
    // the full width.
    if (auto* grade = qobject_cast<QGridLayout*>(Painel->layout()))
        grade->addWidget(GrdLista, grade->rowCount(), 0, 1, grade->columnCount());
    AoClicar(SB_PesqVendedor, this, [this] { VendedorClick(); });
    // The existing click connections are removed first; otherwise one click would run the earlier
    // handler as well as ClienteClick.
    if (QAbstractButton* cliente = findChild<QAbstractButton*>(QStringLiteral("SB_Pesq_COD_CNPJ_CPF"))) {
        QObject::disconnect(cliente, &QAbstractButton::clicked, nullptr, nullptr);
        AoClicar(cliente, this, [this] { ClienteClick(); });
    }
    AoSair(Edit(QStringLiteral("COD_CNPJ_CPF")), this, [this] { ConfereCliente(); });
    acompanhaGrade();
}

// Code of the chosen salesperson, or an empty string when none is open. Botoes relies on the empty
// result to lock the form.
QString TFCadVendedorXCliente::vendedor() const
{
    return QryVendedor->isActive() && !QryVendedor->isEmpty() ? QryVendedor->fieldByName(QStringLiteral("CODIGO")).asString()
                                                                : QString();
}

// Keeps Qry on the pair selected in the grid. While Qry is being edited the signal is ignored,
// since reopening it would lose the typed values.
void TFCadVendedorXCliente::acompanhaGrade()
{
    connect(QryLista, &korv::db::Dataset::scrolled, this, [this] {
        if (EmEdicao(*Qry) || !QryLista->isActive() || QryLista->isEmpty())
            return;
        Editor().abrePorChaves({vendedor(), QryLista->fieldByName(QStringLiteral("COD_CNPJ_CPF")).asString()});
        EdtNome->setText(QryLista->fieldByName(QStringLiteral("NOME")).asString());
    });
}

// Loads the salesperson's clients again, goes to the given client if there is one, and opens Qry
// on the resulting row. An empty argument means no particular row is wanted.
void TFCadVendedorXCliente::abreLista(const QString& cliente)
{
    QryLista->close();
    QryLista->setParamValues({vendedor().toInt()});
    QryLista->open();
    if (!cliente.isEmpty())
        QryLista->locate(QStringLiteral("COD_CNPJ_CPF"), cliente);
    // With no clients, Qry is still reopened with a blank client key, so the pair shown before
    // does not stay in the form.
    if (QryLista->isEmpty()) {
        Editor().abrePorChaves({vendedor(), QString()});
        EdtNome->clear();
    } else {
        Editor().abrePorChaves({vendedor(), QryLista->fieldByName(QStringLiteral("COD_CNPJ_CPF")).asString()});
        EdtNome->setText(QryLista->fieldByName(QStringLiteral("NOME")).asString());
    }
}

// Changes the salesperson, and with it the list and the record. A search closed without a choice
// closes the queries and blanks the header.
void TFCadVendedorXCliente::VendedorClick()
{
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesVendedor")).trimmed();
    QryVendedor->close();
    if (codigo.isEmpty()) {
        QryLista->close();
        Qry->close();
        EdtVendedor->clear();
        EdtNomeVendedor->clear();
        EdtNome->clear();
    } else {
        QryVendedor->setParamValues({codigo.toInt()});
        QryVendedor->open();
        // Read back from the query rather than from the search result, so a code that finds no row
        // is not displayed.
        EdtVendedor->setText(vendedor());
        EdtNomeVendedor->setText(QryVendedor->fieldByName(QStringLiteral("NOME")).asString());
        abreLista({});
    }
    Botoes();
}

// Runs after the base version on purpose: that one may enable buttons, and without a salesperson
// all five must end up off.
void TFCadVendedorXCliente::Botoes()
{
    TFCadModel::Botoes();
    if (vendedor().isEmpty())
        for (QPushButton* b : {Incluir, Alterar, Excluir, Gravar, Cancelar})
            b->setEnabled(false);
}

// The client is half of the pair's key, so it can be entered during an insert and is locked during
// a change. The grid and the salesperson search are off while editing, which keeps the edited pair
// fixed.
void TFCadVendedorXCliente::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    const bool incluindo = habilitado && Acao() == QLatin1String("I");
    Edit(QStringLiteral("COD_CNPJ_CPF"))->setReadOnly(!incluindo);
    if (QAbstractButton* cliente = findChild<QAbstractButton*>(QStringLiteral("SB_Pesq_COD_CNPJ_CPF")))
        cliente->setEnabled(incluindo);
    GrdLista->setEnabled(!habilitado);
    SB_PesqVendedor->setEnabled(!habilitado);
    // Set after the base call, so these two read-only edits stay enabled whatever it did to them.
    EdtVendedor->setEnabled(true);
    EdtNomeVendedor->setEnabled(true);
}

// Starts a new pair. The name on display is saved before it is cleared, because Qry does not hold
// it and CancelarClick needs it back.
void TFCadVendedorXCliente::IncluirClick()
{
    m_nomeGuardado = EdtNome->text().left(40);
    EdtNome->clear();
    TFCadModel::IncluirClick();
    // Filled after the base call has started the new record. The commission begins with the
    // salesperson's own rate, as a proposal the user can overwrite.
    Qry->fieldByName(QStringLiteral("COD_VENDEDOR")).setValue(vendedor().toInt());
    Qry->fieldByName(QStringLiteral("PERC_COMISSAO")).setValue(QryVendedor->fieldByName(QStringLiteral("PERC_COMISSAO")).value());
    HabilitaCampos(true);
    Edit(QStringLiteral("COD_CNPJ_CPF"))->setFocus();
}

void TFCadVendedorXCliente::CancelarClick()
{
    EdtNome->setText(m_nomeGuardado);
    TFCadModel::CancelarClick();
}

// Checks the client during an insert, first that it exists and then that no salesperson has it.
// Returns false after a refusal; outside an insert, or with a blank client, there is nothing to
// check and it returns true.
bool TFCadVendedorXCliente::ConfereCliente()
{
    if (!EmEdicao(*Qry) || Acao() != QLatin1String("I"))
        return true;
    const QString cliente = CampoAtual(*Qry, QStringLiteral("COD_CNPJ_CPF")).trimmed();
    if (cliente.isEmpty())
        return true;
    // Common end of both refusals: warn, set the key to null so that the rejected client does not
    // stay in the record, blank the name and return to the field.
    const auto recusa = [this](const QString& mensagem) {
        MensagemSistema(this, mensagem, MB_ICONWARNING);
        Qry->fieldByName(QStringLiteral("COD_CNPJ_CPF")).setValue(korv::db::Variant());
        EdtNome->clear();
        Edit(QStringLiteral("COD_CNPJ_CPF"))->setFocus();
        return false;
    };
    // The two answers read in opposite ways: "NÃO" here means the client is missing, while "SIM"
    // from the next query means it is already linked.
    QueryPtr existe = ExecutaSql(QStringLiteral("select retorna, retnome from dbo.stored_fk_cliente(:c)"), {cliente});
    if (existe->fieldByName(QStringLiteral("RETORNA")).asString() == QStringLiteral("NÃO"))
        return recusa(QStringLiteral("Cliente não Existe."));
    // Just the client is passed, so a link to any salesperson counts and the message can name the
    // one found.
    QueryPtr outro = ExecutaSql(
        QStringLiteral("select retornacliente, retornavendedor, retorna from dbo.stored_fk_vendedorxcliente(:c, null, null, null)"),
        {cliente});
    if (outro->fieldByName(QStringLiteral("RETORNA")).asString() == QLatin1String("SIM"))
        return recusa(QStringLiteral("O Cliente de CNPJ_CPF Nº.: %1\nNome:%2\nEsta Relacionado com o Vendedor Nº.: %3")
                          .arg(cliente, outro->fieldByName(QStringLiteral("RETORNACLIENTE")).asString(),
                               outro->fieldByName(QStringLiteral("RETORNAVENDEDOR")).asString()));
    EdtNome->setText(existe->fieldByName(QStringLiteral("RETNOME")).asString());
    return true;
}

// Puts the chosen client in the record and then applies the same check as for a typed one. After
// an empty result the field is blank and the check is skipped.
void TFCadVendedorXCliente::ClienteClick()
{
    AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    GravaRetorno(*Qry, QStringLiteral("COD_CNPJ_CPF"), RetornoPesquisa1.trimmed());
    EdtNome->setText(RetornoPesquisa2.trimmed());
    if (!RetornoPesquisa1.trimmed().isEmpty())
        ConfereCliente();
}

// Requires a client, lets the base class save, and reloads the list. Abort stops the method before
// the base class is reached, so the edit stays open.
void TFCadVendedorXCliente::GravarClick()
{
    if (CampoAtual(*Qry, QStringLiteral("COD_CNPJ_CPF")).trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_ICONWARNING);
        throw korv::db::Abort();
    }
    // Copied before saving, because abreLista uses it to return to the saved row and then reopens
    // Qry.
    const QString cliente = CampoAtual(*Qry, QStringLiteral("COD_CNPJ_CPF")).trimmed();
    TFCadModel::GravarClick();
    abreLista(cliente);
    Botoes();
    if (Incluir->isEnabled())
        Incluir->setFocus();
}

// A refused confirmation leaves everything as it was. After a delete the list is reloaded without
// a client to look for, since that row is gone.
void TFCadVendedorXCliente::ExcluirClick()
{
    if (!ExcluiComPergunta(QStringLiteral("- Confirma exclusão")))
        return;
    abreLista({});
    Botoes();
}

// Hands the current pair to the caller through the shared search results, salesperson first and
// client second, or blanks when no row is open. This is done before close(), which leads to the
// form's destruction.
void TFCadVendedorXCliente::SairClick()
{
    const bool aberta = QryLista->isActive() && !QryLista->isEmpty();
    RetornoPesquisa1 = aberta ? QryLista->fieldByName(QStringLiteral("COD_VENDEDOR")).asString() : QString();
    RetornoPesquisa2 = aberta ? QryLista->fieldByName(QStringLiteral("COD_CNPJ_CPF")).asString() : QString();
    RetornoPesquisa3.clear();
    close();
}
