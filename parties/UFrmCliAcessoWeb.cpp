/*
 * Maintains the web site accounts of clients, agents and branches. The list is read-only and feeds
 * the entry boxes: moving to a row shows its account, and changes go to the database through one
 * function that takes a letter for include, alter or delete. m_acao holds the letter of the edit
 * under way; while it is set, the list is locked and the row shown stays the one being changed.
 * Saving, cancelling and deleting bring the boxes back in step with the list, and botoes decides
 * which commands are open at each point.
 */
#include "parties/UFrmCliAcessoWeb.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

namespace {

// One page of the list: the search narrows it on the server.
constexpr int kPagina = 200;

// The stored password is not fetched: the SENHA column is a constant mask. Pesquisa appends its
// filter and order to this text, so it has to end right after the table, with the alias s.
const QString kSelecao = QStringLiteral(
    "select s.id_usuario, s.usuario, s.codigo_cnpj_cpf, s.tipo, '******'::varchar(6) as senha, s.ultimo_acesso, "
    "s.grupo_empresa, s.qtde_acessos, s.sigla_agente, s.exibe_valores, s.email, s.codigo_cnpj_cpf_pagador, "
    "s.porta_impressao_etiquetas from dbo.senha_internet s");

void escolheDado(QComboBox* combo, const QString& dado)
{
    // findData gives -1 for a value outside the combo, and index -1 leaves it with no selection
    // instead of showing a wrong entry.
    combo->setCurrentIndex(combo->findData(dado));
}

}  // namespace

const std::vector<std::pair<QString, QString>>& TFrmCliAcessoWeb::ColunasPesquisa()
{
    // Each pair is the caption shown and the column name. The second text goes into the SQL as it
    // is, so an entry added here must name a real column of the table.
    static const std::vector<std::pair<QString, QString>> colunas = {
        {QStringLiteral("Usuário"), QStringLiteral("usuario")},
        {QStringLiteral("Cnpj/CPF"), QStringLiteral("codigo_cnpj_cpf")},
        {QStringLiteral("Tipo"), QStringLiteral("tipo")},
        {QStringLiteral("ULTIMO_ACESSO"), QStringLiteral("ultimo_acesso")},
        {QStringLiteral("Grp. Empresa"), QStringLiteral("grupo_empresa")},
        {QStringLiteral("Qtd. Acessos"), QStringLiteral("qtde_acessos")},
    };
    return colunas;
}

TFrmCliAcessoWeb::TFrmCliAcessoWeb(QWidget* parent) : korv::ui::Form(parent)
{
    montaTela();
    // With no column and no value, the first page is listed unfiltered.
    Pesquisa({}, {});
}

void TFrmCliAcessoWeb::montaTela()
{
    setObjectName(QStringLiteral("FrmCliAcessoWeb"));
    setWindowTitle(QStringLiteral("Cadastro de acesso de Cliente ao site"));
    Qry_Acessos = new korv::db::Dataset(FDMDataBase->ADODatabase, kSelecao, this);
    Qry_Acessos->setObjectName(QStringLiteral("Qry_Acessos"));
    Qry_Acessos->setReadOnly(true);
    ds_Acessos = new korv::ui::DataSource(Qry_Acessos, this);

    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar"));
    // The method pointer is captured by value because the click handler outlives this call.
    auto botao = [this, barra](const char* nome, const QString& legenda, void (TFrmCliAcessoWeb::*acao)()) {
        auto* b = new QPushButton(legenda, barra);
        b->setObjectName(QLatin1String(nome));
        barra->addWidget(b);
        AoClicar(b, this, [this, acao] { (this->*acao)(); });
        return b;
    };
    Incluir = botao("Incluir", QStringLiteral("&Incluir"), &TFrmCliAcessoWeb::IncluirClick);
    Alterar = botao("Alterar", QStringLiteral("&Alterar"), &TFrmCliAcessoWeb::AlterarClick);
    Excluir = botao("Excluir", QStringLiteral("&Excluir"), &TFrmCliAcessoWeb::ExcluirClick);
    Gravar = botao("Gravar", QStringLiteral("&Gravar"), &TFrmCliAcessoWeb::GravarClick);
    Cancelar = botao("Cancelar", QStringLiteral("&Cancelar"), &TFrmCliAcessoWeb::CancelarClick);
    Pesquisar = botao("Pesquisar", QStringLiteral("&Pesquisar"), &TFrmCliAcessoWeb::PesquisarClick);
    Bit_EmailAtivacao = botao("Bit_EmailAtivacao", QStringLiteral("E-mail Ativação Senha"),
                              &TFrmCliAcessoWeb::EmailAtivacaoClick);
    // Built apart from the others because close() returns bool and does not fit the void method
    // pointer that botao takes.
    Sair = new QPushButton(QStringLiteral("&Sair"), barra);
    Sair->setObjectName(QStringLiteral("Sair"));
    barra->addWidget(Sair);
    AoClicar(Sair, this, [this] { close(); });

    // No call below turns the last argument off, so every box made here, password and e-mail
    // included, gets the upper-case treatment.
    auto edit = [this](const char* nome, int tamanho, bool maiusculas = true) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(tamanho);
        if (maiusculas)
            MaiusculasAoDigitar(e);
        return e;
    };
    Edt_Usuario = edit("Edt_Usuario", 15);
    Edt_Cnpj = edit("Edt_Cnpj", 14);
    Edt_Senha = edit("Edt_Senha", 50);
    Edt_Senha->setEchoMode(QLineEdit::Password);
    Edt_SiglaAgente = edit("Edt_SiglaAgente", 4);
    Edt_Email = edit("Edt_Email", 255);
    Edt_CnpjPagador = edit("Edt_CnpjPagador", 14);
    Edt_PortaEtiquetas = edit("Edt_PortaEtiquetas", 255);
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    // The item data is the letter kept in the account; the caption is just for display. Loading
    // finds the entry by this data and saving sends it.
    cbTipo->addItem(QStringLiteral("Cliente"), QStringLiteral("C"));
    cbTipo->addItem(QStringLiteral("Agente"), QStringLiteral("A"));
    cbTipo->addItem(QStringLiteral("Filial"), QStringLiteral("F"));
    cbExibeValores = new QComboBox(this);
    cbExibeValores->setObjectName(QStringLiteral("cbExibeValores"));
    cbExibeValores->addItem(QStringLiteral("Não"), QStringLiteral("N"));
    cbExibeValores->addItem(QStringLiteral("Sim"), QStringLiteral("S"));
    cbGrupo = new QComboBox(this);
    cbGrupo->setObjectName(QStringLiteral("cbGrupo"));
    // The groups are read once, when the screen is built. Their codes are stored as integers,
    // which is why mostraConta converts the account's text before looking for it.
    korv::db::Dataset grupos(FDMDataBase->ADODatabase,
                             QStringLiteral("select codigo, sigla from dbo.grupoempresa order by codigo"));
    grupos.open();
    for (grupos.first(); !grupos.eof(); grupos.next())
        cbGrupo->addItem(grupos.field(0).asString() + QStringLiteral(" - ") + grupos.field(1).asString(),
                         grupos.field(0).asInteger());

    auto* grade = new QGridLayout;
    int coluna = 0, linha = 0;
    // Puts a label with its control below it and moves right, four to a band. The fifth one, the
    // group, wraps to column 0 with linha at 2, so its label is in row 2 and its control in row 3.
    auto poe = [&](const char* nome, const QString& rotulo, QWidget* controle, bool obrigatorio = false) {
        grade->addWidget(CriaRotulo(this, QLatin1String(nome), rotulo, obrigatorio), linha, coluna);
        grade->addWidget(controle, linha + 1, coluna);
        if (++coluna == 4) {
            coluna = 0;
            linha += 2;
        }
    };
    poe("Lbl_Usuario", QStringLiteral("Usuário"), Edt_Usuario, true);
    poe("Lbl_Cnpj", QStringLiteral("CNPJ/CPF"), Edt_Cnpj);
    poe("Lbl_Tipo", QStringLiteral("Tipo"), cbTipo);
    poe("Lbl_Senha", QStringLiteral("Senha"), Edt_Senha, true);
    poe("Lbl_Grupo", QStringLiteral("Grupo"), cbGrupo);
    poe("Lbl_SiglaAgente", QStringLiteral("Sigla Agente"), Edt_SiglaAgente, true);
    poe("Lbl_ExibeValores", QStringLiteral("Exibir Valores"), cbExibeValores);
    poe("Lbl_Email", QStringLiteral("E-mail"), Edt_Email, true);
    poe("Lbl_CnpjPagador", QStringLiteral("CNPJ/CPF Pagador"), Edt_CnpjPagador);
    poe("Lbl_PortaEtiquetas", QStringLiteral("Porta para impressão de Etiquetas"), Edt_PortaEtiquetas);

    Grade = CriaGradeLista(this, QStringLiteral("Grade"), ds_Acessos,
                           {{"USUARIO", "Usuário"},
                            {"CODIGO_CNPJ_CPF", "Cnpj/CPF"},
                            {"TIPO", "Tipo"},
                            {"SENHA", "SENHA"},
                            {"ULTIMO_ACESSO", "ULTIMO_ACESSO"},
                            {"GRUPO_EMPRESA", "Grp. Empresa"},
                            {"QTDE_ACESSOS", "Qtd. Acessos"}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(barra);
    layout->addLayout(grade);
    layout->addWidget(Grade, 1);
    resize(900, 560);
    // The boxes follow the selected row, except during an edit, when a move in the list would
    // overwrite what is being typed.
    connect(Qry_Acessos, &korv::db::Dataset::scrolled, this, [this] {
        if (!Editando())
            mostraConta();
    });
    // The query is still closed at this point, so the commands that need an account are disabled
    // until the first search finds one.
    habilitaEdicao(false);
}

void TFrmCliAcessoWeb::showEvent(QShowEvent* evento)
{
    korv::ui::Form::showEvent(evento);
    MantemNoTopo(this);
    CarregaImagensFormulario(this);
}

void TFrmCliAcessoWeb::Pesquisa(const QString& coluna, const QString& valor)
{
    m_coluna.clear();
    m_valor = valor.trimmed();
    // The column comes from the fixed list of the search, never from what was typed.
    for (const auto& [rotulo, nome] : ColunasPesquisa())
        if (nome == coluna)
            m_coluna = nome;
    QString sql = kSelecao;
    // Stays empty without a filter, matching a SQL text that then has no placeholder.
    QVariantList valores;
    if (!m_coluna.isEmpty() && !m_valor.isEmpty()) {
        // Matches the start of the column without regard to case: "jo" finds JOAO. The cast to
        // text lets dates and counts be searched the same way. A column name cannot be a bound
        // parameter, so it is written into the text, while the value is bound.
        sql += QStringLiteral(" where upper(s.%1::text) like upper(:valor) || '%'").arg(m_coluna);
        valores << m_valor;
    }
    // The limit applies after the sort, so with 500 matches just the first 200 logins are listed
    // and the rest need a narrower search.
    sql += QStringLiteral(" order by upper(s.usuario) limit %1").arg(kPagina);
    Qry_Acessos->close();
    Qry_Acessos->setSql(sql);
    Qry_Acessos->setParamValues(valores);
    Qry_Acessos->open();
    // An empty result blanks the boxes here, and botoes then disables the commands that need a
    // row.
    mostraConta();
    botoes();
}

void TFrmCliAcessoWeb::mostraConta()
{
    // With no current row every text comes out empty, which also leaves the type combo without a
    // selection.
    const bool comConta = Qry_Acessos->isActive() && !Qry_Acessos->isEmpty();
    auto texto = [&](const char* campo) {
        return comConta ? Qry_Acessos->fieldByName(QLatin1String(campo)).asString() : QString();
    };
    Edt_Usuario->setText(texto("USUARIO"));
    Edt_Cnpj->setText(texto("CODIGO_CNPJ_CPF"));
    // Left blank since the list carries a mask, not the password. During a change, a blank box
    // means that no new password was given.
    Edt_Senha->clear();
    Edt_SiglaAgente->setText(texto("SIGLA_AGENTE"));
    Edt_Email->setText(texto("EMAIL"));
    Edt_CnpjPagador->setText(texto("CODIGO_CNPJ_CPF_PAGADOR"));
    Edt_PortaEtiquetas->setText(texto("PORTA_IMPRESSAO_ETIQUETAS"));
    escolheDado(cbTipo, texto("TIPO"));
    escolheDado(cbExibeValores, comConta ? texto("EXIBE_VALORES") : QStringLiteral("N"));
    cbGrupo->setCurrentIndex(comConta ? cbGrupo->findData(texto("GRUPO_EMPRESA").toInt()) : -1);
}

void TFrmCliAcessoWeb::habilitaEdicao(bool editando)
{
    for (QWidget* controle : std::initializer_list<QWidget*>{Edt_Usuario, Edt_Cnpj, Edt_Senha, Edt_SiglaAgente,
                                                             Edt_Email, Edt_CnpjPagador, Edt_PortaEtiquetas, cbTipo,
                                                             cbGrupo, cbExibeValores})
        controle->setEnabled(editando);
    // The list is locked while the boxes are open. GravarClick takes the account's id and access
    // count from the current row, so that row must not move during an edit.
    Grade->setEnabled(!editando);
    botoes();
}

void TFrmCliAcessoWeb::botoes()
{
    // Works in two stages. During an edit only Gravar and Cancelar are open and the method ends
    // early; otherwise the user's access settings are applied, followed by the limits of an empty
    // list.
    const bool editando = Editando();
    for (QWidget* b : {Incluir, Alterar, Excluir, Pesquisar, Sair, Bit_EmailAtivacao})
        b->setEnabled(!editando);
    Gravar->setEnabled(editando);
    Cancelar->setEnabled(editando);
    if (editando)
        return;
    BotoesTela tela;
    tela.incluir = Incluir;
    tela.alterar = Alterar;
    tela.excluir = Excluir;
    HabilitaBotoesAcesso(Qry_Acessos, ds_Acessos, UsuarioLogado, QStringLiteral("Manutenção"),
                         QStringLiteral("Acesso ao Site"), tela);
    // Checked after the access call, so that an empty list has the last word on the commands that
    // act on a row.
    const bool comConta = Qry_Acessos->isActive() && !Qry_Acessos->isEmpty();
    if (!comConta)
        DesabilitaBotoes({Alterar, Excluir, Bit_EmailAtivacao});
    // Set again at the end, so both are off outside an edit whatever the calls above did.
    Gravar->setEnabled(false);
    Cancelar->setEnabled(false);
}

void TFrmCliAcessoWeb::IncluirClick()
{
    // Set before habilitaEdicao, which calls botoes to arrange the commands for an edit under way.
    m_acao = QStringLiteral("I");
    for (QLineEdit* e : {Edt_Usuario, Edt_Cnpj, Edt_Senha, Edt_SiglaAgente, Edt_Email, Edt_CnpjPagador,
                         Edt_PortaEtiquetas})
        e->clear();
    cbTipo->setCurrentIndex(0);
    escolheDado(cbExibeValores, QStringLiteral("N"));
    // A new account is proposed with the group of the logged-in user; if that group is not in the
    // combo, it starts unselected.
    cbGrupo->setCurrentIndex(cbGrupo->findData(GrupoEmpresaLogado));
    habilitaEdicao(true);
    Edt_Usuario->setFocus();
}

void TFrmCliAcessoWeb::AlterarClick()
{
    // A change needs a current row. Its values are already in the boxes, so they just have to be
    // opened.
    if (!Qry_Acessos->isActive() || Qry_Acessos->isEmpty())
        return;
    m_acao = QStringLiteral("A");
    habilitaEdicao(true);
}

void TFrmCliAcessoWeb::recusa(const QString& mensagem)
{
    MensagemTitulo(this, mensagem, QStringLiteral("Korvelta"));
    // The exception leaves GravarClick before anything reaches the database, so the checks there
    // need no return of their own. m_acao is untouched and the edit goes on with the typed values.
    throw korv::db::Abort();
}

void TFrmCliAcessoWeb::GravarClick()
{
    if (!Editando())
        return;
    // The password is asked of a new account; a changed one keeps its own unless one is typed.
    if (m_acao == QLatin1String("I") && Edt_Senha->text().trimmed().isEmpty())
        recusa(QStringLiteral("Obrigatório preenchimento da senha!"));
    // Both lengths are tested so that spaces cannot make up the count: "ABC" passes, " AB" has
    // three characters but two after trimming, and "ABC " has four.
    if (Edt_SiglaAgente->text().trimmed().length() != 3 || Edt_SiglaAgente->text().length() != 3)
        recusa(QStringLiteral("Obrigatório preenchimento da SIGLA/Sigla inconsistente!"));
    if (Edt_Email->text().trimmed().isEmpty())
        recusa(QStringLiteral("Necessário preencher o e-mail!"));
    // A new account has no id yet and sends null; a change takes the id of the locked row.
    const QVariant id = m_acao == QLatin1String("A") ? Qry_Acessos->fieldByName(QStringLiteral("ID_USUARIO")).value()
                                                     : QVariant();
    // One function serves inclusion and change, told apart by the first value. The access count
    // starts at 0 for a new account and is handed back unchanged for an existing one. The result
    // is kept as the id by which the saved row is found again.
    const korv::db::Variant salvo = Qry_Acessos->connection()->queryValue(
        QStringLiteral("select dbo.grava_senha_internet(:acao, :id, :usuario, :cnpj, :tipo, :senha, :grupo, :sigla, "
                       ":exibe, :email, :pagador, :porta, :acessos)"),
        {m_acao, id, Edt_Usuario->text(), Edt_Cnpj->text(), cbTipo->currentData(), Edt_Senha->text(),
         cbGrupo->currentData(), Edt_SiglaAgente->text(), cbExibeValores->currentData(), Edt_Email->text(),
         Edt_CnpjPagador->text(), Edt_PortaEtiquetas->text(),
         m_acao == QLatin1String("A") ? Qry_Acessos->fieldByName(QStringLiteral("QTDE_ACESSOS")).value() : QVariant(0)});
    // Cleared before the list is reloaded, so that the edit counts as over and the boxes follow
    // the rows again. An exception from the call above skips this and keeps the edit open.
    m_acao.clear();
    // Copied now because the reload below overwrites the box with the account of the current row.
    const QString usuario = Edt_Usuario->text().trimmed();
    Pesquisa(m_coluna, m_valor);
    // The saved account may lie beyond the page loaded: if 200 logins end at M, ZECA is not among
    // them. The search by its own login then brings it into view.
    if (!Qry_Acessos->locate(QStringLiteral("ID_USUARIO"), salvo))
        Pesquisa(QStringLiteral("usuario"), usuario);
    habilitaEdicao(false);
}

void TFrmCliAcessoWeb::CancelarClick()
{
    m_acao.clear();
    // The edit changed just the boxes, not the list, so showing the current row again is enough to
    // undo it.
    mostraConta();
    habilitaEdicao(false);
}

void TFrmCliAcessoWeb::ExcluirClick()
{
    if (!Qry_Acessos->isActive() || Qry_Acessos->isEmpty())
        return;
    // A deletion is identified by the id alone; the other values go as null.
    Qry_Acessos->connection()->queryValue(
        QStringLiteral("select dbo.grava_senha_internet('E', :id, null, null, null, null, null, null, null, null, "
                       "null, null, null)"),
        {Qry_Acessos->fieldByName(QStringLiteral("ID_USUARIO")).value()});
    Pesquisa(m_coluna, m_valor);
}

void TFrmCliAcessoWeb::PesquisarClick()
{
    auto* dialogo = new QDialog(this);
    dialogo->setObjectName(QStringLiteral("FPesqAcessoWeb"));
    dialogo->setWindowTitle(QStringLiteral("Pesquisa de Acesso ao Site"));
    auto* coluna = new QComboBox(dialogo);
    coluna->setObjectName(QStringLiteral("cbColuna"));
    for (const auto& [rotulo, nome] : ColunasPesquisa())
        coluna->addItem(rotulo, nome);
    auto* valor = new QLineEdit(dialogo);
    valor->setObjectName(QStringLiteral("EdtValor"));
    auto* confirma = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialogo);
    // What was chosen is read before the dialog goes away with its closing.
    bool escolhido = false;
    QString colunaEscolhida, valorDigitado;
    // The handler writes to locals of this method through references, so MostraFormulario must not
    // return while the dialog can still be confirmed.
    connect(confirma, &QDialogButtonBox::accepted, dialogo, [&, dialogo, coluna, valor] {
        escolhido = true;
        colunaEscolhida = coluna->currentData().toString();
        valorDigitado = valor->text();
        dialogo->accept();
    });
    connect(confirma, &QDialogButtonBox::rejected, dialogo, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialogo);
    layout->addWidget(coluna);
    layout->addWidget(valor);
    layout->addWidget(confirma);
    MostraFormulario(dialogo, true);
    // Cancelling leaves the flag false and the present list untouched. An empty value with Ok
    // lists the first page without a filter.
    if (escolhido)
        Pesquisa(colunaEscolhida, valorDigitado);
}

void TFrmCliAcessoWeb::EmailAtivacaoClick()
{
    if (!Qry_Acessos->isActive() || Qry_Acessos->isEmpty())
        return;
    // The login comes from the selected row of the list, not from the entry box.
    Qry_Acessos->connection()->queryValue(QStringLiteral("select dbo.stored_enviar_email_ativacao_senha_usuario(:u)"),
                                          {Qry_Acessos->fieldByName(QStringLiteral("USUARIO")).asString()});
    MensagemTitulo(this, QStringLiteral("E-mail enviado com sucesso!"), QStringLiteral("Korvelta"));
}
