/*
 * Builds a tab whose changes are written by stored procedures as soon as a button is pressed and
 * then reread from the database. Carrega sets m_codigo, the code that the queries, the procedure
 * calls and the enabling rules depend on. A customer or content change reloads the whole tab
 * through Carrega, while a user change refills just its own list. Habilita keeps the editing flag,
 * which Carrega applies again once the lists are open. Refusals come back as text in an output
 * parameter, and blank text means there is nothing to show.
 */
#include "tracking/URestricoesCodOcorrencia.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Value.h"

namespace {

QPushButton* botaoRestricao(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* botao = new QPushButton(texto, pai);
    botao->setObjectName(nome);
    return botao;
}

}  // namespace

// The order matters: the datasets exist before the grids that take them, and montaUsuarios assigns
// the user widgets before PreencheListas and the click handlers use them. No code is loaded yet,
// so the closing Habilita(false) leaves the editing controls and both customer buttons disabled
// until Carrega receives one.
TRestricoesCodOcorrencia::TRestricoesCodOcorrencia(korv::db::Connection* conexao, QWidget* parent)
    : QWidget(parent), m_conexao(conexao)
{
    setObjectName(QStringLiteral("TabRestricoes"));
    // The left join keeps a customer in the list, without a name, when dbo.cliente has no row for
    // it. cd_cnpj_cpf is also the key that ExcluirCnpjClick reads from the current row.
    QryClientes = new korv::db::Dataset(
        m_conexao,
        QStringLiteral("select r.cd_cnpj_cpf, c.nome, case r.situacao when 'R' then 'REMETENTE' when 'D' then 'DESTINATÁRIO' "
                       "else 'AMBOS' end as situacao from dbo.codocorrencia_cliente_nao_aceita r "
                       "left join dbo.cliente c on c.codigo_cnpj_cpf = r.cd_cnpj_cpf where r.cod_ocorrencia = :codigo "
                       "order by c.nome"),
        this);
    // Newest change first, by descending id_seq. Here situacao stays as the stored letter, while
    // the customers' query turns it into words.
    QryLogClientes = new korv::db::Dataset(
        m_conexao,
        QStringLiteral("select dh_acao, usuario, case tp_acao when 'I' then 'Inserção' when 'A' then 'Alteração' else 'Exclusão' "
                       "end as acao, cd_cnpj_cpf, situacao from dbo.codocorrencia_cliente_nao_aceita_log "
                       "where cod_ocorrencia = :codigo order by id_seq desc"),
        this);
    // Both joins are inner, so a row whose content or code to apply is not found is left out.
    // cod_ocorrencia and cod_conteudo have no grid column, but must stay in the select because
    // SpeedButton3Click reads them.
    QryConteudo = new korv::db::Dataset(
        m_conexao,
        QStringLiteral("select o.cod_ocorrencia, o.cod_conteudo, t.ds_conteudo, o.cod_ocorrencia_aplicar, c.texto as ds_aplicar "
                       "from dbo.ocorrencia_conteudo o join dbo.conteudo t on t.id_conteudo = o.cod_conteudo "
                       "join dbo.codocorrencia c on c.codigo = o.cod_ocorrencia_aplicar where o.cod_ocorrencia = :codigo "
                       "order by t.ds_conteudo"),
        this);

    auto* abas = new QTabWidget(this);
    auto* restricoes = new QWidget(abas);
    auto* grade = new QGridLayout(restricoes);

    auto* clientes = new QGroupBox(QStringLiteral("Clientes que não aceitam a ocorrência"), restricoes);
    auto* gc = new QGridLayout(clientes);
    EdtCnpjRestricao = new QLineEdit(clientes);
    EdtCnpjRestricao->setObjectName(QStringLiteral("EdtCnpjRestricao"));
    EdtCnpjRestricao->setReadOnly(true);
    auto* pesqCliente = CriaBotaoPesquisa(clientes, QStringLiteral("SB_PESQCliente"), QStringLiteral("Pesquisa de Cliente"));
    RbRemetente = new QRadioButton(QStringLiteral("Remetente"), clientes);
    RbRemetente->setObjectName(QStringLiteral("RbRemetente"));
    RbDestinatario = new QRadioButton(QStringLiteral("Destinatário"), clientes);
    RbDestinatario->setObjectName(QStringLiteral("RbDestinatario"));
    RbAmbos = new QRadioButton(QStringLiteral("Ambos"), clientes);
    RbAmbos->setObjectName(QStringLiteral("RbAmbos"));
    // Qt makes radio buttons of the same parent exclusive, so with one checked from the start
    // there is a choice at any moment. situacao() relies on this when it falls through to A.
    RbAmbos->setChecked(true);
    ADICIONA = botaoRestricao(clientes, QStringLiteral("ADICIONA"), QStringLiteral("Adicionar"));
    ExcluirCnpj = botaoRestricao(clientes, QStringLiteral("ExcluirCnpj"), QStringLiteral("Excluir"));
    gc->addWidget(CriaRotulo(clientes, QStringLiteral("LblCnpjRestricao"), QStringLiteral("CNPJ / CPF")), 0, 0);
    gc->addWidget(EdtCnpjRestricao, 1, 0);
    gc->addWidget(pesqCliente, 1, 1);
    gc->addWidget(RbRemetente, 1, 2);
    gc->addWidget(RbDestinatario, 1, 3);
    gc->addWidget(RbAmbos, 1, 4);
    gc->addWidget(ADICIONA, 1, 5);
    gc->addWidget(ExcluirCnpj, 1, 6);
    gc->addWidget(CriaGradeLista(clientes, QStringLiteral("GridClientesNaoAceita"), QryClientes,
                                 {{.fieldName = QStringLiteral("CD_CNPJ_CPF"), .title = QStringLiteral("CNPJ / CPF")},
                                  {.fieldName = QStringLiteral("NOME"), .title = QStringLiteral("Razão Social/Nome")},
                                  {.fieldName = QStringLiteral("SITUACAO"), .title = QStringLiteral("Situação")}}),
                  2, 0, 1, 7);
    grade->addWidget(clientes, 0, 0, 1, 2);

    auto* conteudo = new QGroupBox(QStringLiteral("Restrição por conteúdo"), restricoes);
    auto* gt = new QGridLayout(conteudo);
    CbConteudo = new QComboBox(conteudo);
    CbConteudo->setObjectName(QStringLiteral("CbConteudo"));
    EdtOcorrAplicar = new QLineEdit(conteudo);
    EdtOcorrAplicar->setObjectName(QStringLiteral("EdtOcorrAplicar"));
    EdtOcorrAplicar->setReadOnly(true);
    SB_PesqOcorr = botaoRestricao(conteudo, QStringLiteral("SB_PesqOcorr"), QStringLiteral("..."));
    SpeedButton4 = botaoRestricao(conteudo, QStringLiteral("SpeedButton4"), QStringLiteral("+"));
    SpeedButton3 = botaoRestricao(conteudo, QStringLiteral("SpeedButton3"), QStringLiteral("-"));
    gt->addWidget(CriaRotulo(conteudo, QStringLiteral("LblConteudo"), QStringLiteral("Conteúdo")), 0, 0);
    gt->addWidget(CriaRotulo(conteudo, QStringLiteral("LblOcorrAplicar"), QStringLiteral("Ocorrência a ser aplicada")), 0, 1);
    gt->addWidget(CbConteudo, 1, 0);
    gt->addWidget(EdtOcorrAplicar, 1, 1);
    gt->addWidget(SB_PesqOcorr, 1, 2);
    gt->addWidget(SpeedButton4, 1, 3);
    gt->addWidget(SpeedButton3, 1, 4);
    gt->addWidget(CriaGradeLista(conteudo, QStringLiteral("GridConteudo"), QryConteudo,
                                 {{.fieldName = QStringLiteral("DS_CONTEUDO"), .title = QStringLiteral("Conteúdo")},
                                  {.fieldName = QStringLiteral("DS_APLICAR"), .title = QStringLiteral("Ocorrência a ser Aplicada")}}),
                  2, 0, 1, 5);
    grade->addWidget(conteudo, 1, 0, 1, 2);

    // Builds one user group and hands its widgets back through the reference parameters, which are
    // the class's own pointers; they hold nothing usable before this runs. The suffix tells the
    // object names apart: with Valida, cbUsuaRestricao becomes cbUsuaRestricaoValida.
    auto montaUsuarios = [&](const QString& titulo, const QString& sufixo, QComboBox*& combo, QListWidget*& lista,
                             QPushButton*& incluir, QPushButton*& excluir) {
        auto* grupo = new QGroupBox(titulo, restricoes);
        auto* g = new QGridLayout(grupo);
        combo = new QComboBox(grupo);
        combo->setObjectName(QStringLiteral("cbUsuaRestricao") + sufixo);
        lista = new QListWidget(grupo);
        lista->setObjectName(QStringLiteral("lbUsuaRestricao") + sufixo);
        incluir = botaoRestricao(grupo, QStringLiteral("addUsuaRestricao") + sufixo, QStringLiteral("+"));
        excluir = botaoRestricao(grupo, QStringLiteral("delUsuaRestricao") + sufixo, QStringLiteral("-"));
        g->addWidget(combo, 0, 0);
        g->addWidget(incluir, 0, 1);
        g->addWidget(excluir, 0, 2);
        g->addWidget(lista, 1, 0, 1, 3);
        return grupo;
    };
    grade->addWidget(montaUsuarios(QStringLiteral("Restrição por Usuário"), QString(), cbUsuaRestricao, lbUsuaRestricao,
                                   addUsuaRestricao, delUsuaRestricao),
                     2, 0);
    grade->addWidget(montaUsuarios(QStringLiteral("Restrição de Validação por Usuário"), QStringLiteral("Valida"),
                                   cbUsuaRestricaoValida, lbUsuaRestricaoValida, addUsuaRestricaoValida,
                                   delUsuaRestricaoValida),
                     2, 1);
    abas->addTab(restricoes, QStringLiteral("Restrições"));
    abas->addTab(CriaGradeLista(abas, QStringLiteral("GridLogClientes"), QryLogClientes,
                                {{.fieldName = QStringLiteral("DH_ACAO"), .title = QStringLiteral("Data/Hora")},
                                 {.fieldName = QStringLiteral("USUARIO"), .title = QStringLiteral("Responsável")},
                                 {.fieldName = QStringLiteral("ACAO"), .title = QStringLiteral("Ação")},
                                 {.fieldName = QStringLiteral("CD_CNPJ_CPF"), .title = QStringLiteral("CNPJ / CPF")},
                                 {.fieldName = QStringLiteral("SITUACAO"), .title = QStringLiteral("Situação")}}),
                 QStringLiteral("Alterações"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(abas);

    AoClicar(pesqCliente, this, [this] { SB_PESQClienteClick(); });
    AoClicar(ADICIONA, this, [this] { ADICIONAClick(); });
    AoClicar(ExcluirCnpj, this, [this] { ExcluirCnpjClick(); });
    AoClicar(SB_PesqOcorr, this, [this] { SB_PesqOcorrClick(); });
    AoClicar(SpeedButton4, this, [this] { SpeedButton4Click(); });
    AoClicar(SpeedButton3, this, [this] { SpeedButton3Click(); });
    AoClicar(addUsuaRestricao, this, [this] { addUsuaRestricaoClick(); });
    AoClicar(delUsuaRestricao, this, [this] { delUsuaRestricaoClick(); });
    AoClicar(addUsuaRestricaoValida, this, [this] { addUsuaRestricaoValidaClick(); });
    AoClicar(delUsuaRestricaoValida, this, [this] { delUsuaRestricaoValidaClick(); });
    PreencheListas();
    Habilita(false);
}

// Rereads the catalogues and drops the current choices. A content item carries id_conteudo as its
// data, which SpeedButton4Click saves, while a user item is just the name.
void TRestricoesCodOcorrencia::PreencheListas()
{
    CbConteudo->clear();
    korv::db::Dataset conteudos(m_conexao, QStringLiteral("select id_conteudo, ds_conteudo from dbo.conteudo order by ds_conteudo"));
    conteudos.open();
    for (conteudos.first(); !conteudos.eof(); conteudos.next())
        CbConteudo->addItem(conteudos.field(1).asString(), conteudos.field(0).asInteger());
    // Qt selects the first item added to an empty combo. Without this reset the first content
    // would look chosen and SpeedButton4Click would accept it.
    CbConteudo->setCurrentIndex(-1);
    for (QComboBox* combo : {cbUsuaRestricao, cbUsuaRestricaoValida}) {
        combo->clear();
        korv::db::Dataset usuarios(m_conexao, QStringLiteral("select usuario from dbo.getusuariorestricaoocorrencia('')"));
        usuarios.open();
        for (usuarios.first(); !usuarios.eof(); usuarios.next())
            combo->addItem(usuarios.field(0).asString());
        combo->setCurrentIndex(-1);
    }
}

// Also serves as the refresh after a change, when the handlers pass m_codigo itself. The trimmed
// code fills the single parameter of the three queries, so " 12 " loads the lists of "12". With an
// empty code the datasets stay closed and the user lists are just cleared.
void TRestricoesCodOcorrencia::Carrega(const QString& codigo)
{
    m_codigo = codigo.trimmed();
    for (korv::db::Dataset* lista : {QryClientes, QryLogClientes, QryConteudo}) {
        lista->close();
        if (!m_codigo.isEmpty()) {
            lista->setParamValues({m_codigo});
            lista->open();
        }
    }
    listaUsuarios(false);
    listaUsuarios(true);
    // Comes last because the enabling rules depend on the new m_codigo and on whether QryConteudo
    // now has rows.
    Habilita(m_editando);
}

// Remembers the mode so that Carrega can apply it to the next code. Content and user controls need
// both editing and a code, the customer buttons just a code: with code 12 outside editing,
// ADICIONA is enabled and SpeedButton4 is not.
void TRestricoesCodOcorrencia::Habilita(bool editando)
{
    m_editando = editando;
    const bool comCodigo = !m_codigo.isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{CbConteudo, SB_PesqOcorr, SpeedButton4, cbUsuaRestricao, lbUsuaRestricao,
                                                      addUsuaRestricao, delUsuaRestricao, cbUsuaRestricaoValida,
                                                      lbUsuaRestricaoValida, addUsuaRestricaoValida, delUsuaRestricaoValida})
        w->setEnabled(editando && comCodigo);
    // Removal needs a row to act on: editing code 12 with no contents enables SpeedButton4 but not
    // this button. isActive comes before isEmpty because the dataset is closed while no code is
    // loaded.
    SpeedButton3->setEnabled(editando && comCodigo && QryConteudo->isActive() && !QryConteudo->isEmpty());
    for (QWidget* w : std::initializer_list<QWidget*>{ADICIONA, ExcluirCnpj})
        w->setEnabled(comCodigo);
}

QString TRestricoesCodOcorrencia::situacao() const
{
    if (RbRemetente->isChecked())
        return QStringLiteral("R");
    if (RbDestinatario->isChecked())
        return QStringLiteral("D");
    return QStringLiteral("A");
}

// --- Customers ---------------------------------------------------------------------------------------

void TRestricoesCodOcorrencia::SB_PESQClienteClick()
{
    EdtCnpjRestricao->setText(AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed());
}

// Shared by inclusion (I) and exclusion (E). A refusal and a std::exception both end in a message,
// and control still reaches Carrega, which rereads the customers and the change log.
void TRestricoesCodOcorrencia::cliente(const QString& acao, const QString& cnpj)
{
    if (m_codigo.isEmpty())
        return;
    // Stays closed until Carrega at the end of the method; a return placed between the two would
    // leave the grid without data.
    QryClientes->close();
    try {
        korv::db::StoredProc procedimento(m_conexao, QStringLiteral("STORED_IAE_CODOCORRENCIA_CLIENTE_NAO_ACEITA"));
        korv::db::Params& p = procedimento.parameters();
        p.byName(QStringLiteral("@TIPO")).value = acao;
        p.byName(QStringLiteral("@COD_OCORRENCIA")).value = m_codigo;
        p.byName(QStringLiteral("@CD_CNPJ_CPF")).value = cnpj;
        p.byName(QStringLiteral("@SITUACAO")).value = situacao();
        procedimento.execute();
        const QString recusa = p.byName(QStringLiteral("@RET_MSG")).asString().trimmed();
        if (!recusa.isEmpty())
            MensagemSistema(window(), recusa, MB_ICONINFORMATION);
    } catch (const std::exception& erro) {
        MensagemSistema(window(), QString::fromUtf8(erro.what()), MB_ICONERROR);
    }
    Carrega(m_codigo);
}

void TRestricoesCodOcorrencia::ADICIONAClick() { cliente(QStringLiteral("I"), EdtCnpjRestricao->text().trimmed()); }

// Acts on the current row of the customers' list, not on EdtCnpjRestricao. The key is read before
// cliente closes QryClientes.
void TRestricoesCodOcorrencia::ExcluirCnpjClick()
{
    if (!QryClientes->isActive() || QryClientes->isEmpty())
        return;
    cliente(QStringLiteral("E"), QryClientes->fieldByName(QStringLiteral("CD_CNPJ_CPF")).asString());
}

// --- Contents ----------------------------------------------------------------------------------------

void TRestricoesCodOcorrencia::SB_PesqOcorrClick()
{
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesOcorrenciaAplicar")).trimmed();
    // The procedure receives m_codigoAplicar, while the field shows RetornoPesquisa2. That
    // variable lives outside this class, so it is used just when the search returned a code; an
    // empty code clears both.
    m_codigoAplicar = codigo;
    EdtOcorrAplicar->setText(codigo.isEmpty() ? QString() : RetornoPesquisa2);
}

// Content, code to apply, user id and current code must all be present, or a message is shown and
// nothing is written. Either way the inputs are then cleared and the tab reloaded, so an
// incomplete attempt starts over. An exception leaves before that point and keeps the inputs.
void TRestricoesCodOcorrencia::SpeedButton4Click()
{
    const QString completo = QStringLiteral("Preencha todas informações!");
    // No choice becomes -1, and the test below takes a negative id as missing: an item holding id
    // 7 gives 7, index -1 gives -1 and the message.
    const int conteudo = CbConteudo->currentIndex() < 0 ? -1 : CbConteudo->currentData().toInt();
    // The procedure wants the user's id besides the name. Both sides are compared in upper case,
    // so user1 finds USER1; a null result blocks the inclusion.
    const auto idUsuario = m_conexao->queryValue(
        QStringLiteral("select id_usuario from dbo.modulousua where upper(usuario) = upper(:u) limit 1"), {UsuarioLogadoCurto});
    if (conteudo < 0 || m_codigoAplicar.isEmpty() || korv::db::isNullValue(idUsuario) || m_codigo.isEmpty()) {
        MensagemSistema(window(), completo, MB_ICONINFORMATION);
    } else {
        korv::db::StoredProc procedimento(m_conexao, QStringLiteral("STORED_IAE_OCORRENCIA_CONTEUDO"));
        korv::db::Params& p = procedimento.parameters();
        p.byName(QStringLiteral("@TIPO")).value = QStringLiteral("I");
        p.byName(QStringLiteral("@ID_USUARIO")).value = idUsuario;
        p.byName(QStringLiteral("@COD_OCORRENCIA")).value = m_codigo;
        p.byName(QStringLiteral("@COD_CONTEUDO")).value = conteudo;
        p.byName(QStringLiteral("@USUARIO")).value = UsuarioLogadoCurto;
        p.byName(QStringLiteral("@COD_OCORRENCIA_APLICAR")).value = m_codigoAplicar;
        procedimento.execute();
        // This procedure answers in @RETMSG, without the underscore of @RET_MSG in the customer
        // and user procedures. Parameters are found by name, so the spellings cannot be swapped.
        const QString recusa = p.byName(QStringLiteral("@RETMSG")).asString().trimmed();
        if (!recusa.isEmpty())
            MensagemSistema(window(), recusa, MB_ICONINFORMATION);
    }
    CbConteudo->setCurrentIndex(-1);
    EdtOcorrAplicar->clear();
    // Cleared together with the field that shows it; otherwise the next inclusion could save a
    // code that is no longer on screen.
    m_codigoAplicar.clear();
    Carrega(m_codigo);
}

// An answer other than Yes changes nothing. Inclusion and exclusion share one procedure, told
// apart by @TIPO. The final Carrega also disables this button, through Habilita, once the last row
// is gone.
void TRestricoesCodOcorrencia::SpeedButton3Click()
{
    if (!QryConteudo->isActive() || QryConteudo->isEmpty())
        return;
    if (MensagemTitulo(window(), QStringLiteral("Tem certeza que deseja EXCLUIR este registro?"), QStringLiteral("ATENÇÃO"),
                       MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    korv::db::StoredProc procedimento(m_conexao, QStringLiteral("STORED_IAE_OCORRENCIA_CONTEUDO"));
    korv::db::Params& p = procedimento.parameters();
    p.byName(QStringLiteral("@TIPO")).value = QStringLiteral("E");
    p.byName(QStringLiteral("@ID_USUARIO")).value = m_conexao->queryValue(
        QStringLiteral("select id_usuario from dbo.modulousua where upper(usuario) = upper(:u) limit 1"), {UsuarioLogadoCurto});
    p.byName(QStringLiteral("@COD_OCORRENCIA")).value = QryConteudo->fieldByName(QStringLiteral("COD_OCORRENCIA")).value();
    p.byName(QStringLiteral("@COD_CONTEUDO")).value = QryConteudo->fieldByName(QStringLiteral("COD_CONTEUDO")).value();
    p.byName(QStringLiteral("@USUARIO")).value = UsuarioLogadoCurto;
    p.byName(QStringLiteral("@COD_OCORRENCIA_APLICAR")).value = QStringLiteral("0");
    procedimento.execute();
    const QString recusa = p.byName(QStringLiteral("@RETMSG")).asString().trimmed();
    if (!recusa.isEmpty())
        MensagemSistema(window(), recusa, MB_ICONINFORMATION);
    Carrega(m_codigo);
}

// --- Users -------------------------------------------------------------------------------------------

void TRestricoesCodOcorrencia::listaUsuarios(bool validacao)
{
    // validacao must pick the same group here as in usuario(), or a saved name would not appear in
    // the list that was just refreshed.
    QListWidget* lista = validacao ? lbUsuaRestricaoValida : lbUsuaRestricao;
    lista->clear();
    if (m_codigo.isEmpty())
        return;
    korv::db::Dataset usuarios(
        m_conexao, validacao ? QStringLiteral("select usuario from dbo.codocorrencia_valida_usuario where codocorrencia = :c order by usuario")
                             : QStringLiteral("select usuario from dbo.codocorrencia_usuario where codocorrencia = :c order by usuario"));
    usuarios.setParamValues({m_codigo});
    usuarios.open();
    for (usuarios.first(); !usuarios.eof(); usuarios.next())
        lista->addItem(usuarios.field(0).asString());
}

// Includes (I) or excludes (E) one name, then rereads the list of that group, after a refusal too,
// so the screen follows the table. A full Carrega is not needed: the other lists and the button
// states do not depend on these users.
void TRestricoesCodOcorrencia::usuario(bool validacao, const QString& acao, const QString& nome)
{
    if (m_codigo.isEmpty())
        return;
    korv::db::StoredProc procedimento(m_conexao, validacao ? QStringLiteral("Stored_IAE_CodOcorrencia_Valida_Usuario")
                                                           : QStringLiteral("Stored_IAE_CodOcorrencia_Usuario"));
    korv::db::Params& p = procedimento.parameters();
    p.byName(QStringLiteral("@TIPO")).value = acao;
    p.byName(QStringLiteral("@CODOCORRENCIA")).value = m_codigo;
    p.byName(QStringLiteral("@USUARIO")).value = nome;
    procedimento.execute();
    const QString recusa = p.byName(QStringLiteral("@RET_MSG")).asString().trimmed();
    if (!recusa.isEmpty())
        MensagemSistema(window(), recusa, MB_ICONWARNING);
    listaUsuarios(validacao);
}

// With nothing selected the name goes out empty; a refusal, if any, comes from the procedure.
void TRestricoesCodOcorrencia::addUsuaRestricaoClick()
{
    usuario(false, QStringLiteral("I"), cbUsuaRestricao->currentText());
}

// listaUsuarios clears the list on each reload and the selection goes with it, so removing two
// users takes two selections.
void TRestricoesCodOcorrencia::delUsuaRestricaoClick()
{
    if (!lbUsuaRestricao->currentItem()) {
        MensagemSistema(window(), QStringLiteral("Selecione um usuário da lista!"), MB_ICONWARNING);
        return;
    }
    // text() returns a copy, so the name outlives the clearing of the list inside usuario().
    usuario(false, QStringLiteral("E"), lbUsuaRestricao->currentItem()->text());
}

void TRestricoesCodOcorrencia::addUsuaRestricaoValidaClick()
{
    usuario(true, QStringLiteral("I"), cbUsuaRestricaoValida->currentText());
}

// Looks at the validation list alone; a user selected in the other group does not count and the
// warning is shown.
void TRestricoesCodOcorrencia::delUsuaRestricaoValidaClick()
{
    if (!lbUsuaRestricaoValida->currentItem()) {
        MensagemSistema(window(), QStringLiteral("Selecione um usuário da lista!"), MB_ICONWARNING);
        return;
    }
    usuario(true, QStringLiteral("E"), lbUsuaRestricaoValida->currentItem()->text());
}
