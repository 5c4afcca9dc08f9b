/*
 * Keeps the lists that belong to one client, m_cliente: its contents in the base screen's Qry, the
 * product codes and packagings of the content selected, and an embedded CFOP screen. The product
 * list follows the row of Qry through its master links, while the packagings sit in a separate
 * dataset that abreEmbalagens reopens for the current client and content. A change of row, tab or
 * client goes through abreAbaVisivel, which loads what the visible tab needs, and then Botoes.
 * While m_incluindoEmbalagem is true, Gravar and Cancelar act on two unbound edits instead of on
 * Qry, so that flag has to be set or cleared before HabilitaCampos and Botoes are called.
 */
#include "parties/UCadClienteConteudo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "forms/UHubTelas.h"
#include "forms/UListaDetalhe.h"
#include "parties/UCadClienteCFOPNaoImportarQtdePecas.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"

namespace {

const QString kCnpjConteudo = QStringLiteral("COD_CNPJ_CPF");
const QString kIdConteudo = QStringLiteral("ID_CONTEUDO");
const QString kObrigatorio = QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.");

}  // namespace

// Builds the tabs before FormCreate and CarregaCliente, because HabilitaCampos and Botoes
// dereference CFOP, GradeEmbalagem and the two packaging buttons, and the class gives those
// pointers no initial value.
TFCadClienteConteudo::TFCadClienteConteudo(QWidget* parent, const QString& cnpj) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadClienteConteudo"));
    setWindowTitle(QStringLiteral("Cadastro de Cliente x Conteúdo"));
    // Takes the client as its one parameter, so Qry holds the client's whole list rather than a
    // single record. The inner join supplies the description, and a link whose content has no row
    // in dbo.conteudo is not listed.
    Qry->setSql(QStringLiteral(
        "select cc.cod_cnpj_cpf, cc.id_conteudo, c.ds_conteudo, cc.exige_nf, cc.exige_docto_diversos, cc.exige_cubagem "
        "from dbo.cliente_conteudo cc join dbo.conteudo c on c.id_conteudo = cc.id_conteudo "
        "where cc.cod_cnpj_cpf = :cod_cnpj_cpf order by c.ds_conteudo"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CLIENTE_CONTEUDO"));
    pgConteudo = new QTabWidget(Painel);
    pgConteudo->setObjectName(QStringLiteral("pgConteudo"));
    pgConteudo->setDocumentMode(true);
    pgConteudo->addTab(montaConteudo(), QStringLiteral("Conteúdo"));
    pgConteudo->addTab(montaEmbalagem(), QStringLiteral("Embalagem"));
    pgConteudo->addTab(montaCFOP(), QStringLiteral("CFOP"));
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pgConteudo);
    // Connected after the tabs are in place: a QTabWidget emits currentChanged when its first tab
    // is added, and trocaAba would then run before tsEmbalagem and CFOP exist.
    connect(pgConteudo, &QTabWidget::currentChanged, this, [this] { ExecutaAcao(this, [this] { trocaAba(); }); });
    // A null field is taken as a change of the row as a whole. An edit of one field arrives with
    // that field and is left to the handler in montaConteudo, so typing does not reload the other
    // lists.
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            ExecutaAcao(this, [this] {
                abreAbaVisivel();
                Botoes();
            });
    });
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Clientes",
            .nivel4 = "Cadastro de Clientes",
            .paramRetorno1 = "@RET_COD_CNPJ_CPF"});
    FormCreate();
    // Altering and searching are taken off the bar; the client comes from the caller through
    // CarregaCliente. The casts give the braced list a single element type, which the loop needs.
    for (QAbstractButton* botao : {static_cast<QAbstractButton*>(Alterar), static_cast<QAbstractButton*>(Pesquisar)})
        EscondeBotaoDaBarra(botao);
    // With the default empty cnpj the list opens on no keys, and the screen waits for a later
    // CarregaCliente.
    CarregaCliente(cnpj);
}

// ---- Layout ---------------------------------------------------------------------------------

QWidget* TFCadClienteConteudo::montaConteudo()
{
    tsConteudo = new QWidget(pgConteudo);
    tsConteudo->setObjectName(QStringLiteral("tsConteudo"));
    auto* campos = new QWidget(tsConteudo);
    // The description comes from the join and not from the link table, so it is declared
    // read-only; mostraDescricaoConteudo fills it while a code is being entered.
    DeclaraCampos({{{.campo = kIdConteudo, .rotulo = "Código", .tipo = TipoCampo::Numero, .obrigatorio = true,
                     .nome = "DbEdt_CodConteudo", .largura = 6, .pesquisa = "TFPesqSimplesConteudo",
                     .cadastro = "TFCadConteudo"},
                    {.campo = "DS_CONTEUDO", .rotulo = "Descrição do Conteúdo", .tipo = TipoCampo::Leitura,
                     .nome = "DbEdt_DsConteudo", .colunas = 3}},
                   {{.campo = "EXIGE_NF", .rotulo = "Exige NF", .tipo = TipoCampo::Marca, .nome = "DbChk_ExigeNF"},
                    {.campo = "EXIGE_DOCTO_DIVERSOS", .rotulo = "Exige Docto Diversos", .tipo = TipoCampo::Marca,
                     .nome = "DbChk_ExigeDoctoDiversos"},
                    {.campo = "EXIGE_CUBAGEM", .rotulo = "Exige Cubagem", .tipo = TipoCampo::Marca,
                     .nome = "DbChk_ExigeCubagem"}}},
                  campos);
    // Compared without regard to case because the select writes its columns in lower case and the
    // constant is in upper case. The handler writes DS_CONTEUDO, whose own change does not match
    // this name, so it does not set itself off again.
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (campo && campo->name().compare(kIdConteudo, Qt::CaseInsensitive) == 0)
            mostraDescricaoConteudo();
    });
    Grade = CriaGradeLista(tsConteudo, QStringLiteral("DBGridConteudo"), ds,
                           {{"ID_CONTEUDO", "Código"}, {"DS_CONTEUDO", "Descrição do Conteúdo"}});
    auto* layout = new QVBoxLayout(tsConteudo);
    layout->addWidget(campos);
    auto* linha = new QHBoxLayout;
    linha->addWidget(Grade, 1);
    linha->addWidget(montaProdutos(tsConteudo), 1);
    layout->addLayout(linha, 1);
    return tsConteudo;
}

// The NF-e product codes of the content selected, with their own tool bar.
QWidget* TFCadClienteConteudo::montaProdutos(QWidget* pai)
{
    auto* grupo = new QGroupBox(QStringLiteral("Código Produto:"), pai);
    grupo->setObjectName(QStringLiteral("GB_Produto"));
    // A product code hangs from the pair client and content, so both columns are given as links
    // and as master keys; by client alone the codes of different contents would be mixed. The
    // start value 0 of TP_APLICA_QTDE_PECAS equals desmarcado, so a new row begins unticked.
    Produtos = new TListaDetalhe(
        this,
        {.sufixo = "Produto",
         .sql = "select p.id_seq, p.cod_cnpj_cpf, p.id_conteudo, p.codigo_produto_nfe, p.tp_aplica_qtde_pecas "
                "from dbo.conteudo_produto_nfe p where p.cod_cnpj_cpf = :cod_cnpj_cpf and p.id_conteudo = :id_conteudo "
                "order by p.codigo_produto_nfe",
         .procedimento = "STORED_IAE_CLIENTE_CONTEUDO_PRODUTO",
         .ligacoes = {{"COD_CNPJ_CPF", "COD_CNPJ_CPF"}, {"ID_CONTEUDO", "ID_CONTEUDO"}},
         .chaveMestre = kCnpjConteudo,
         .campoLinha = "CODIGO_PRODUTO_NFE",
         .colunas = {{"CODIGO_PRODUTO_NFE", "Código "}},
         .campos = {{{.campo = "CODIGO_PRODUTO_NFE", .rotulo = "Código", .tipo = TipoCampo::Misto,
                      .obrigatorio = true, .nome = "DbEdt_CodigoProduto", .colunas = 2},
                     {.campo = "TP_APLICA_QTDE_PECAS", .rotulo = "Aplica Qtde Peças", .tipo = TipoCampo::Marca,
                      .nome = "DbChk_AplicaQtdePecas", .marcado = "1", .desmarcado = "0"}}},
         .valoresIniciais = {{"TP_APLICA_QTDE_PECAS", 0}, {"ID_SEQ", 0}},
         .outrasChavesMestre = {kIdConteudo}},
        grupo);
    EscondeBotaoDaBarra(Produtos->Alterar);
    (new QVBoxLayout(grupo))->addWidget(Produtos);
    return grupo;
}

// Builds the packaging tab around two edits that are not bound to a dataset. They show the row
// selected in the list or, during an inclusion, the packaging chosen for linking; being read-only,
// they take their text from mostraEmbalagemSelecionada, IncluirClick and escolheEmbalagem.
QWidget* TFCadClienteConteudo::montaEmbalagem()
{
    tsEmbalagem = new QWidget(pgConteudo);
    tsEmbalagem->setObjectName(QStringLiteral("tsEmbalagem"));
    // Bound to the same field as the code on the first tab, but read-only: it tells the user which
    // content the packagings below belong to.
    auto* conteudo = CriaDBEdit(tsEmbalagem, ds, QStringLiteral("DbEdt_ConteudoEmbalagem"), kIdConteudo);
    conteudo->setReadOnlyField(true);
    Edt_CodEmbalagem = new QLineEdit(tsEmbalagem);
    Edt_CodEmbalagem->setObjectName(QStringLiteral("Edt_CodEmbalagem"));
    Edt_DsEmbalagem = new QLineEdit(tsEmbalagem);
    Edt_DsEmbalagem->setObjectName(QStringLiteral("Edt_DsEmbalagem"));
    for (QLineEdit* edit : {Edt_CodEmbalagem, Edt_DsEmbalagem})
        edit->setReadOnly(true);
    SB_PesqEmbalagem = CriaBotaoPesquisa(tsEmbalagem, QStringLiteral("SB_PesqEmbalagem"),
                                         QStringLiteral("Pesquisa de Embalagem"));
    SB_CadEmbalagem = CriaBotaoPesquisa(tsEmbalagem, QStringLiteral("SB_CadEmbalagem"),
                                        QStringLiteral("Cadastro de Embalagem"));
    AoClicar(SB_PesqEmbalagem, this, [this] { escolheEmbalagem(QStringLiteral("TFPesqSimplesEmbalagem")); });
    AoClicar(SB_CadEmbalagem, this, [this] { escolheEmbalagem(QStringLiteral("TFCadEmbalagem")); });
    // The join with cliente_conteudo keeps out packagings whose content is no longer linked to the
    // client, even if their own row is still there.
    Qry_Embalagem = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select e.id_conteudo, e.id_embalagem, m.ds_embalagem from dbo.cliente_conteudo_embalagem e "
                       "join dbo.cliente_conteudo cc on cc.cod_cnpj_cpf = e.cod_cnpj_cpf and cc.id_conteudo = e.id_conteudo "
                       "join dbo.embalagem m on m.id_embalagem = e.id_embalagem "
                       "where e.cod_cnpj_cpf = :cod_cnpj_cpf and e.id_conteudo = :id_conteudo order by m.ds_embalagem"),
        this);
    Qry_Embalagem->setObjectName(QStringLiteral("Qry_Embalagem"));
    Qry_Embalagem->setReadOnly(true);
    GradeEmbalagem = CriaGradeLista(tsEmbalagem, QStringLiteral("DBGridEmbalagem"), Qry_Embalagem,
                                    {{"ID_EMBALAGEM", "Código"}, {"DS_EMBALAGEM", "Descrição da Embalagem"}});
    connect(Qry_Embalagem, &korv::db::Dataset::scrolled, this, [this] { mostraEmbalagemSelecionada(); });

    auto* campos = new QGridLayout;
    campos->addWidget(CriaRotulo(tsEmbalagem, QStringLiteral("lblConteudoEmbalagem"), QStringLiteral("Conteúdo")), 0, 0);
    campos->addWidget(CriaRotulo(tsEmbalagem, QStringLiteral("lblCodEmbalagem"), QStringLiteral("Código")), 0, 1);
    campos->addWidget(CriaRotulo(tsEmbalagem, QStringLiteral("lblDsEmbalagem"), QStringLiteral("Descrição da Embalagem")),
                      0, 2);
    campos->addWidget(conteudo, 1, 0);
    auto* codigo = new QHBoxLayout;
    codigo->addWidget(Edt_CodEmbalagem);
    codigo->addWidget(SB_PesqEmbalagem);
    codigo->addWidget(SB_CadEmbalagem);
    campos->addLayout(codigo, 1, 1);
    campos->addWidget(Edt_DsEmbalagem, 1, 2);
    campos->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(tsEmbalagem);
    layout->addLayout(campos);
    layout->addWidget(GradeEmbalagem, 1);
    return tsEmbalagem;
}

QWidget* TFCadClienteConteudo::montaCFOP()
{
    tsCFOP = new QWidget(pgConteudo);
    tsCFOP->setObjectName(QStringLiteral("tsCFOP"));
    auto* grupo = new QGroupBox(QStringLiteral("Importação de NF-e - Exceção de CFOP "), tsCFOP);
    grupo->setObjectName(QStringLiteral("GB_CFOP"));
    CFOP = new TFCadClienteCFOPNaoImportarQtdePecas(grupo);
    // The embedded screen is a form class of its own; the plain widget flag makes it a child
    // inside the group box instead of a separate window.
    CFOP->setWindowFlags(Qt::Widget);
    auto* dentro = new QVBoxLayout(grupo);
    dentro->setContentsMargins(0, 0, 0, 0);
    dentro->addWidget(CFOP);
    (new QVBoxLayout(tsCFOP))->addWidget(grupo);
    return tsCFOP;
}

// ---- Loading --------------------------------------------------------------------------------

void TFCadClienteConteudo::CarregaCliente(const QString& cnpj)
{
    // A pending packaging inclusion is dropped before the new list opens, otherwise
    // mostraEmbalagemSelecionada would refuse to show the new client's rows. The direct call of
    // abreAbaVisivel costs little if the row change has already triggered it, since both lists
    // skip a repeated key.
    m_cliente = cnpj.trimmed();
    m_incluindoEmbalagem = false;
    Editor().abrePorChaves(m_cliente.isEmpty() ? QStringList{} : QStringList{m_cliente});
    abreAbaVisivel();
    Botoes();
    Produtos->Atualiza();
}

// The packaging and CFOP lists follow the client and content shown; each is read when its tab is
// shown, and again only when what it lists changed.
void TFCadClienteConteudo::abreAbaVisivel()
{
    // With no client yet, m_cfopDe and m_cliente are both empty and compare equal, so the CFOP
    // screen is not loaded.
    if (pgConteudo->currentWidget() == tsEmbalagem)
        abreEmbalagens();
    else if (pgConteudo->currentWidget() == tsCFOP && m_cfopDe != m_cliente) {
        m_cfopDe = m_cliente;
        CFOP->CarregaCliente(m_cliente);
    }
}

void TFCadClienteConteudo::abreEmbalagens()
{
    // Only a row at rest counts. While a row is being inserted or edited its code may be half
    // typed, so the content is taken as empty and the packaging list closes.
    const QString conteudo = Qry->state() == korv::db::DatasetState::Browse ? CampoAtual(*Qry, kIdConteudo) : QString();
    const QStringList chaves = conteudo.isEmpty() ? QStringList{} : QStringList{m_cliente, conteudo};
    // Skips the read when the keys are the same and the dataset is open or closed as they require.
    // For client 123 and content 7, a second notice for the same row finds the keys 123 and 7
    // again with the list open and returns; with no content both key lists are empty and the
    // dataset is closed, which also returns.
    if (chaves == m_embalagensDe && Qry_Embalagem->isActive() == !chaves.isEmpty())
        return;
    m_embalagensDe = chaves;
    Qry_Embalagem->close();
    if (!chaves.isEmpty()) {
        // The values follow the order in which the parameters appear in the select: client first,
        // then content as an integer.
        Qry_Embalagem->setParamValues({m_cliente, conteudo.toInt()});
        Qry_Embalagem->open();
    }
    // Needed even when no list was opened, so that the edits are refreshed and do not keep the
    // packaging of the content shown before.
    mostraEmbalagemSelecionada();
}

void TFCadClienteConteudo::mostraEmbalagemSelecionada()
{
    // The grid stays enabled during an inclusion, so the cursor can still move; without this test
    // a move would overwrite the packaging chosen for linking.
    if (m_incluindoEmbalagem)
        return;
    Edt_CodEmbalagem->setText(CampoAtual(*Qry_Embalagem, QStringLiteral("ID_EMBALAGEM")));
    Edt_DsEmbalagem->setText(CampoAtual(*Qry_Embalagem, QStringLiteral("DS_EMBALAGEM")));
}

void TFCadClienteConteudo::mostraDescricaoConteudo()
{
    // Outside an edit the description already comes with the row, and there is no open row to
    // write it to.
    if (!EmEdicao(*Qry))
        return;
    const QString id = CampoAtual(*Qry, kIdConteudo);
    // A blank or mistyped code such as 12x fails the conversion, so the query is skipped and the
    // description is written from an empty value instead of keeping that of the code before.
    bool numero = false;
    const int codigo = id.toInt(&numero);
    const korv::db::Variant descricao =
        numero ? ConsultaValor(QStringLiteral("select ds_conteudo from dbo.conteudo where id_conteudo = :id"), {codigo})
               : korv::db::Variant();
    GravaRetorno(*Qry, QStringLiteral("DS_CONTEUDO"), korv::db::valueToString(descricao));
}

void TFCadClienteConteudo::trocaAba()
{
    // Leaving the tab gives up the inclusion; otherwise Gravar on another tab would still go to
    // gravaEmbalagem. The flag is cleared first because HabilitaCampos reads it to disable the two
    // packaging buttons.
    if (m_incluindoEmbalagem && pgConteudo->currentWidget() != tsEmbalagem) {
        m_incluindoEmbalagem = false;
        HabilitaCampos(false);
    }
    abreAbaVisivel();
    Botoes();
}

// ---- Tool bar -------------------------------------------------------------------------------

bool TFCadClienteConteudo::naEmbalagem() const
{
    return pgConteudo->currentWidget() == tsEmbalagem;
}

// Lets the base set its controls first and then corrects the exceptions. The packaging grid has to
// stay usable for picking the row to unlink, and its two buttons depend on m_incluindoEmbalagem,
// not on habilitado, which is why the packaging code calls this with false.
void TFCadClienteConteudo::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // The CFOP list keeps its own tool bar and state.
    CFOP->setEnabled(true);
    GradeEmbalagem->setEnabled(true);
    for (QAbstractButton* botao : {SB_PesqEmbalagem, SB_CadEmbalagem})
        botao->setEnabled(m_incluindoEmbalagem);
}

// While the packaging edits are open only Gravar and Cancelar act (Gravar with the right to
// include); on "CFOP" the tool bar has nothing to do.
void TFCadClienteConteudo::Botoes()
{
    TFCadModel::Botoes();
    if (m_incluindoEmbalagem) {
        // Incluir still carries the state the base gave it, which stands for the right to include.
        // Read after DesabilitaBotoes it would be off, and Gravar with it.
        Gravar->setEnabled(Incluir->isEnabled());
        Cancelar->setEnabled(true);
        DesabilitaBotoes({Incluir, Excluir});
    } else if (pgConteudo->currentWidget() == tsCFOP && !EmEdicao(*Qry)) {
        // Reached only when Qry is not being edited: with a content row still open, the base's
        // button state stays as it is, so that the row can be finished.
        DesabilitaBotoes({Incluir, Excluir});
    }
}

void TFCadClienteConteudo::IncluirClick()
{
    if (naEmbalagem()) {
        if (CampoAtual(*Qry, kIdConteudo).isEmpty())
            return;  // no content of the client to link a packaging to
        // Set before HabilitaCampos and Botoes, since both read it to open the packaging buttons
        // and to swap the tool bar to Gravar and Cancelar.
        m_incluindoEmbalagem = true;
        Edt_CodEmbalagem->clear();
        Edt_DsEmbalagem->clear();
        HabilitaCampos(false);
        Botoes();
        return;
    }
    TFCadModel::IncluirClick();
    // The client key has no control on this screen, so a new row gets it here. If the base did not
    // open a row there is nothing to fill.
    if (EmEdicao(*Qry))
        Qry->fieldByName(kCnpjConteudo).setValue(m_cliente);
    Edit(kIdConteudo)->setFocus();
}

void TFCadClienteConteudo::GravarClick()
{
    if (m_incluindoEmbalagem) {
        gravaEmbalagem(QStringLiteral("I"));
        return;
    }
    // The code is kept before the save, which may leave the cursor on another row; the locate
    // afterwards returns to the content just saved. The list is sorted by description, so a new
    // content need not be at its end.
    const QString conteudo = CampoAtual(*Qry, kIdConteudo);
    TFCadModel::GravarClick();
    Qry->locate(kIdConteudo, korv::db::Variant(conteudo.toInt()));
}

void TFCadClienteConteudo::ExcluirClick()
{
    // Outside an inclusion the edits mirror the selected row, so gravaEmbalagem finds in them the
    // packaging to unlink. With an empty list they are blank and it stops at its warning.
    if (naEmbalagem()) {
        gravaEmbalagem(QStringLiteral("E"));
        return;
    }
    TFCadModel::ExcluirClick();
}

void TFCadClienteConteudo::CancelarClick()
{
    if (m_incluindoEmbalagem) {
        // Cleared before the next call, because mostraEmbalagemSelecionada does nothing while the
        // flag is true and the abandoned choice would stay in the edits.
        m_incluindoEmbalagem = false;
        mostraEmbalagemSelecionada();
        HabilitaCampos(false);
        Botoes();
        return;
    }
    TFCadModel::CancelarClick();
    // A new row was typed over the list: the client's list comes back.
    CarregaCliente(m_cliente);
}

void TFCadClienteConteudo::escolheEmbalagem(const QString& classe)
{
    if (!m_incluindoEmbalagem)
        return;
    const QString codigo = AbrePesquisa(classe);
    if (codigo.isEmpty())
        return;
    Edt_CodEmbalagem->setText(codigo);
    // The simple search returns the description as its second value. For the registration screen
    // just the code is used, and the description is read from the table.
    Edt_DsEmbalagem->setText(
        classe == QLatin1String("TFPesqSimplesEmbalagem")
            ? RetornoPesquisa2
            : korv::db::valueToString(ConsultaValor(
                  QStringLiteral("select ds_embalagem from dbo.embalagem where id_embalagem = :id"), {codigo.toInt()})));
}

// Links ("I") or unlinks ("E") the packaging of the edits and the content selected; a refusal is
// shown and the list read again either way.
void TFCadClienteConteudo::gravaEmbalagem(const QString& tipo)
{
    bool numero = false;
    // Blank text also fails the conversion, so Gravar without a choice and Excluir on an empty
    // list both end in the warning, before the procedure is called.
    const int embalagem = Edt_CodEmbalagem->text().trimmed().toInt(&numero);
    if (!numero) {
        MensagemSistema(this, kObrigatorio, MB_ICONWARNING);
        return;
    }
    korv::db::StoredProc procedimento(Qry->connection(), QStringLiteral("STORED_IAE_CLIENTE_CONTEUDO_EMBALAGEM"));
    korv::db::Params& params = procedimento.parameters();
    params.byName(QStringLiteral("@TIPO")).value = tipo;
    params.byName(QStringLiteral("@ID_CONTEUDO")).value = Qry->fieldByName(kIdConteudo).asInteger();
    params.byName(QStringLiteral("@ID_EMBALAGEM")).value = embalagem;
    params.byName(QStringLiteral("@COD_CNPJ_CPF")).value = m_cliente;
    // The flag is cleared only after the procedure succeeds. After a refusal an inclusion stays
    // open with its packaging still in the edits, ready for another choice or for Cancelar.
    try {
        procedimento.execute();
        m_incluindoEmbalagem = false;
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(this, erro.userMessage(), MB_ICONWARNING);
    }
    // Forgetting the keys forces a new read: client and content have not changed, so
    // abreEmbalagens would otherwise return at once and show the old list.
    m_embalagensDe.clear();
    abreEmbalagens();
    // After a link the cursor goes to the packaging just added. After an unlink that row is gone
    // and there is nothing to find.
    if (!m_incluindoEmbalagem)
        Qry_Embalagem->locate(QStringLiteral("ID_EMBALAGEM"), korv::db::Variant(embalagem));
    HabilitaCampos(false);
    Botoes();
}
