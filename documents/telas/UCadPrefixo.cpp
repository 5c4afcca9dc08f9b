/*
 * Builds the form for one row of dbo.prefixo and keeps three read-only displays in step with it:
 * the group's acronym, the document type and the services linked to the prefix. The base class
 * runs the record's edit cycle; the overrides for including, altering, saving, cancelling and
 * deleting call it first and then set locks, buttons and displays for the new state. Links to
 * services go through a stored procedure of their own, one at a time, apart from the record's
 * save. Qrygrid lists the linked services while QryServico holds the single one on display, and
 * scrolling the first reloads the second.
 */
#include "documents/telas/UCadPrefixo.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Look.h"

namespace {

// Boxes for values looked up in other tables. Read-only stops typing, and NoFocus also keeps them
// out of the tab order, so the user moves only through what can be filled in.
QLineEdit* caixaLeituraPrefixo(QWidget* pai, const QString& nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

QToolButton* botaoPrefixo(QWidget* pai, const QString& nome, const QString& texto, const QString& dica = {})
{
    auto* botao = new QToolButton(pai);
    botao->setObjectName(nome);
    botao->setText(texto);
    botao->setToolTip(dica);
    return botao;
}

// Draws an edit in the locked colours (white on the active-caption colour) or the normal ones.
void pintaTravado(QWidget* edit, bool travado)
{
    // The palette is copied, changed and set back, so the other colour roles of the edit survive.
    // The locked background is read from the application's palette on each call and so follows the
    // desktop's colours.
    QPalette cores = edit->palette();
    cores.setColor(QPalette::Base, travado ? QApplication::palette().color(QPalette::Highlight) : QColor(Qt::white));
    cores.setColor(QPalette::Text, travado ? QColor(Qt::white) : QColor(Qt::black));
    edit->setPalette(cores);
}

}  // namespace

// montaTela has to run before botoesServico, which dereferences the three buttons created there.
// The buttons start disabled because no prefix is being altered yet.
TFCadPrefixo::TFCadPrefixo(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Tabela", .nivel3 = "Prefixo", .paramRetorno1 = "@RET_ID_PREFIXO"});
    FormCreate();
    botoesServico(false);
}

void TFCadPrefixo::montaTela()
{
    setObjectName(QStringLiteral("FCadPrefixo"));
    setWindowTitle(QStringLiteral("Cadastro de Prefixos"));
    // One row by its key, which PesquisarClick supplies. The column list matters beyond the bound
    // edits: mostraDocumento and BtnPesqDoctoClick need ID_DOCTO_DIVERSO by name, and IncluirClick
    // writes CRITERIO_INVERSO.
    Qry->setSql(QStringLiteral("select id_prefixo, cd_prefixo, ds_prefixo, cod_grupoempresa, criterio_inverso, id_docto_diverso "
                               "from dbo.prefixo where id_prefixo = :id_prefixo"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_PREFIXO"));

    EdtSiglaGrupo = caixaLeituraPrefixo(Painel, QStringLiteral("EdtSiglaGrupo"));
    RG_Criterio = new korv::ui::DBRadioGroup(QString(), Painel);
    RG_Criterio->setObjectName(QStringLiteral("RG_Criterio"));
    // The second list gives the stored value of each caption by position: False shows the prefix
    // only for the listed services, True hides it for them. Reordering one list without the other
    // would invert the meaning of saved records.
    RG_Criterio->setItems({QStringLiteral("Exibir apenas para os serviços listados   "),
                           QStringLiteral("Não exibir para os serviços listados")},
                          {QStringLiteral("False"), QStringLiteral("True")});
    RG_Criterio->bind(ds, QStringLiteral("CRITERIO_INVERSO"));

    // The two boxes, their labels and the search button share one container because they enter the
    // form as a single ready-made cell.
    auto* documento = new QWidget(Painel);
    auto* linhaDocto = new QGridLayout(documento);
    linhaDocto->setContentsMargins(0, 0, 0, 0);
    EdtSiglaDocto = caixaLeituraPrefixo(documento, QStringLiteral("EdtSiglaDocto"));
    EdtDescDocto = caixaLeituraPrefixo(documento, QStringLiteral("EdtDescDocto"));
    BtnPesqDocto = botaoPrefixo(documento, QStringLiteral("BtnPesqDocto"), QStringLiteral("..."));
    linhaDocto->addWidget(new QLabel(QStringLiteral("Sigla Docto."), documento), 0, 0);
    linhaDocto->addWidget(new QLabel(QStringLiteral("Descrição Docto."), documento), 0, 1);
    linhaDocto->addWidget(EdtSiglaDocto, 1, 0);
    linhaDocto->addWidget(EdtDescDocto, 1, 1);
    linhaDocto->addWidget(BtnPesqDocto, 1, 2);
    linhaDocto->setColumnStretch(1, 1);

    // Cells with .pronto take a control that already exists, so the group's box, the radio group
    // and the document container are made above. montaServicos runs while this list is being
    // built, and it creates the datasets and buttons that the connections below need. SIGLA_GRUPO,
    // DOCUMENTO and SERVICOS label such cells and are no columns of the select.
    DeclaraCampos({
        {{.campo = "ID_PREFIXO", .rotulo = "Código", .tipo = TipoCampo::Numero, .nome = "DBEdit1", .largura = 6},
         {.campo = "CD_PREFIXO", .rotulo = "Sigla", .obrigatorio = true, .nome = "DBEdit2", .largura = 7},
         {.campo = "DS_PREFIXO", .rotulo = "Descrição", .nome = "DBEdit3", .colunas = 2}},
        {{.campo = "COD_GRUPOEMPRESA", .rotulo = "Grupo", .tipo = TipoCampo::Numero, .obrigatorio = true,
          .nome = "DBEdit4", .largura = 6, .pesquisa = "TFPesqSimplesGrupoEmpresa"},
         {.campo = "SIGLA_GRUPO", .rotulo = "", .pronto = EdtSiglaGrupo}},
        {{.campo = "CRITERIO_INVERSO", .rotulo = "", .colunas = 2, .pronto = RG_Criterio}},
        {{.campo = "DOCUMENTO", .rotulo = "", .colunas = 3, .pronto = documento}},
        {{.campo = "SERVICOS", .rotulo = "", .colunas = 4, .pronto = montaServicos()}},
    });
    // These lookups go by field name and so have to follow DeclaraCampos. The digits-only rule on
    // ID_PREFIXO also serves GravaPrefixoServico, which converts that box to an integer.
    Edit(QStringLiteral("CD_PREFIXO"))->setMaxLength(5);
    AceitaSoDigitos(Edit(QStringLiteral("ID_PREFIXO")));
    AceitaSoDigitos(Edit(QStringLiteral("COD_GRUPOEMPRESA")));
    Edit(QStringLiteral("DS_PREFIXO"))->setMaxLength(50);

    AoClicar(BtnPesqDocto, this, [this] { BtnPesqDoctoClick(); });
    AoClicar(BtnPesqServico, this, [this] { BtnPesqServicoClick(); });
    AoClicar(btnAddBanco, this, [this] { btnAddBancoClick(); });
    AoClicar(btnDelBanco, this, [this] { btnDelBancoClick(); });
    // A notification without a field is taken as a change of the whole record, so the acronym is
    // looked up then as well as when the group itself changes. Changes to other fields return here
    // without a query.
    ds->onDataChange = [this](korv::ui::DataSource&, korv::db::Field* campo) {
        if (!campo || campo->name().compare(QStringLiteral("COD_GRUPOEMPRESA"), Qt::CaseInsensitive) == 0)
            DBEdit4Change();
    };
    connect(Qrygrid, &korv::db::Dataset::scrolled, this, [this] { QrygridAfterScroll(); });
}

// Creates the service panel together with its two datasets and hands it back as one cell for the
// form. The queries get their parameters later, from abreServicos and abreServico.
QWidget* TFCadPrefixo::montaServicos()
{
    auto* grupo = new QGroupBox(QStringLiteral("Serviços"), Painel);
    grupo->setObjectName(QStringLiteral("GB_Servicos"));
    auto* g = new QGridLayout(grupo);
    korv::db::Connection* conexao = FDMDataBase->ADODatabase;
    // The services linked to one prefix. The id as second sort key keeps the order fixed when two
    // services have the same description.
    Qrygrid = new korv::db::Dataset(conexao,
                                    QStringLiteral("select s.id_servico, s.ds_servico from dbo.servico s "
                                                   "join dbo.prefixo_servico p on p.id_servico = s.id_servico "
                                                   "where p.id_prefixo = :id order by s.ds_servico, s.id_servico"),
                                    this);
    // The details of a single service. The inner join means that a service needs a matching
    // cliente row to appear here, since the client's name comes from that table.
    QryServico = new korv::db::Dataset(conexao,
                                       QStringLiteral("select s.id_servico, s.ds_servico, s.cd_cnpj_cpf, c.nome "
                                                      "from dbo.servico s join dbo.cliente c on s.cd_cnpj_cpf = c.codigo_cnpj_cpf "
                                                      "where s.id_servico = :id"),
                                       this);
    DBGridServicos = CriaGradeLista(grupo, QStringLiteral("DBGridServicos"), Qrygrid,
                                    {{QStringLiteral("ID_SERVICO"), QStringLiteral("Código Serviço")},
                                     {QStringLiteral("DS_SERVICO"), QStringLiteral("Descrição")}});
    DBGridServicos->setMinimumHeight(120);
    auto* fonteServico = new korv::ui::DataSource(QryServico, this);
    // The four boxes hang on QryServico's source, so reopening that query refreshes them together.
    // They are read-only because a service is chosen by search or from the grid and not typed.
    const auto campoServico = [&](const char* campo, const QString& nome) {
        auto* edit = new korv::ui::DBEdit(grupo);
        edit->setObjectName(nome);
        edit->bind(fonteServico, QLatin1String(campo));
        edit->setReadOnly(true);
        return edit;
    };
    BtnPesqServico = botaoPrefixo(grupo, QStringLiteral("BtnPesqServico"), QStringLiteral("..."));
    btnAddBanco = botaoPrefixo(grupo, QStringLiteral("btnAddBanco"), QStringLiteral("+"), QStringLiteral("Incluir o serviço"));
    btnDelBanco = botaoPrefixo(grupo, QStringLiteral("btnDelBanco"), QStringLiteral("-"), QStringLiteral("Excluir o serviço"));
    g->addWidget(new QLabel(QStringLiteral("Serviço"), grupo), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Descrição"), grupo), 0, 2);
    g->addWidget(campoServico("ID_SERVICO", QStringLiteral("DBEditServico")), 1, 0);
    g->addWidget(BtnPesqServico, 1, 1);
    g->addWidget(campoServico("DS_SERVICO", QStringLiteral("DBEditDsServico")), 1, 2);
    g->addWidget(btnAddBanco, 1, 3);
    g->addWidget(btnDelBanco, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("CNPJ/CPF Cliente"), grupo), 2, 0);
    g->addWidget(new QLabel(QStringLiteral("Razão Social"), grupo), 2, 2);
    g->addWidget(campoServico("CD_CNPJ_CPF", QStringLiteral("DBEditCnpjServico")), 3, 0, 1, 2);
    g->addWidget(campoServico("NOME", QStringLiteral("DBEditNomeServico")), 3, 2);
    g->addWidget(DBGridServicos, 4, 0, 1, 5);
    g->setColumnStretch(2, 1);
    return grupo;
}

// --- Finding a prefix --------------------------------------------------------------------------

void TFCadPrefixo::PesquisarClick()
{
    // The text the search gives back is used as the prefix id, and an empty one means that nothing
    // was chosen, so no record is loaded.
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de prefixos");
    pesquisa.config.tabela = QStringLiteral("PREFIXO");
    pesquisa.config.colunas = QStringLiteral("id_PREFIXO AS [ID],cd_prefixo as [Sigla], ds_prefixo as [Descricao]");
    pesquisa.config.campos = QStringLiteral("id_prefixo,cd_prefixo");
    pesquisa.config.campoChave = QStringLiteral("id_prefixo");
    pesquisa.config.ordem = QStringLiteral("id_prefixo");
    pesquisa.config.retornos = {QStringLiteral("ID"), QStringLiteral("Sigla")};
    pesquisa.rotulos = {QStringLiteral("Código do prefixo"), QStringLiteral("Sigla do prefixo")};
    const QString id = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    EdtSiglaDocto->clear();
    EdtDescDocto->clear();
    if (!id.isEmpty()) {
        // The record has to be loaded first: abreServicos takes the prefix id from Qry, and
        // mostraDocumento takes the document id from it.
        Editor().abrePorChaves({id});
        Botoes();
        abreServicos();
        mostraDocumento();
    }
    // A prefix just found is only being browsed, so the service buttons go off; AlterarClick turns
    // them on.
    botoesServico(false);
}

// Qry carries only the id of the document type, so its acronym and description come from a second
// query. The boxes are cleared first, which means that a closed or empty record, a null id and an
// id without a row all end with blank boxes.
void TFCadPrefixo::mostraDocumento()
{
    EdtSiglaDocto->clear();
    EdtDescDocto->clear();
    if (!Qry->isActive() || Qry->isEmpty() || Qry->fieldByName(QStringLiteral("ID_DOCTO_DIVERSO")).isNull())
        return;
    QueryPtr docto = ExecutaSql(QStringLiteral("select sigla_docto, desc_docto, id_docto from dbo.docto_diversos "
                                               "where id_docto = :id"),
                                {Qry->fieldByName(QStringLiteral("ID_DOCTO_DIVERSO")).value()});
    if (docto->isEmpty())
        return;
    EdtSiglaDocto->setText(docto->field(0).asString().trimmed());
    EdtDescDocto->setText(docto->field(1).asString().trimmed());
}

// Lists the services of the prefix in Qry and puts one of them in the panel. The tests run from
// left to right, so the field is read only when the dataset is open and has a row. With no prefix,
// or a null id as in an unsaved record, the query is opened with 0.
void TFCadPrefixo::abreServicos()
{
    Qrygrid->close();
    const bool temPrefixo = Qry->isActive() && !Qry->isEmpty() && !Qry->fieldByName(QStringLiteral("ID_PREFIXO")).isNull();
    Qrygrid->setParamValues({temPrefixo ? Qry->fieldByName(QStringLiteral("ID_PREFIXO")).value() : QVariant(0)});
    Qrygrid->open();
    // An empty list has no row to follow, so the panel is reopened with id 0 to replace the
    // service of the previous prefix. Otherwise the handler is called directly, which fills the
    // panel without relying on open to emit scrolled.
    if (Qrygrid->isEmpty())
        abreServico(QVariant(0));
    else
        QrygridAfterScroll();
}

// Reloads the panel by closing, changing the parameter and opening again. The id arrives as a
// number or as text: the grid's field value, the text returned by the search, or 0 for no service.
void TFCadPrefixo::abreServico(const QVariant& id)
{
    QryServico->close();
    QryServico->setParamValues({id});
    QryServico->open();
}

// --- Company group and document type --------------------------------------------------------------

void TFCadPrefixo::DBEdit4Change()
{
    // The pointer stays null unless there is a current row, so a closed or empty dataset and a
    // null group take the same branch and blank the acronym.
    const korv::db::Field* grupo = Qry->isActive() && !Qry->isEmpty() ? &Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA"))
                                                                       : nullptr;
    if (!grupo || grupo->isNull()) {
        EdtSiglaGrupo->clear();
        return;
    }
    QueryPtr sigla = ExecutaSql(QStringLiteral("select sigla from dbo.grupoempresa where codigo = :codigo"), {grupo->value()});
    // A code without a row in grupoempresa blanks the box too, so the acronym of the previous
    // group is not left beside the new code.
    EdtSiglaGrupo->setText(sigla->isEmpty() ? QString() : sigla->field(0).asString().trimmed());
}

// The search returns the acronym and leaves the description in RetornoPesquisa2 and the id in
// RetornoPesquisa3. Both are shared variables, so they have to be read before another search runs.
void TFCadPrefixo::BtnPesqDoctoClick()
{
    const QString sigla = AbrePesquisa(QStringLiteral("TFPesqDiversosColeta")).trimmed();
    if (sigla.isEmpty())
        return;
    // A record that is only being browsed is put into edit first, so that the id can be written to
    // it.
    if (!EmEdicao(*Qry))
        Qry->edit();
    // Only the id goes into the record. The two texts are for display, and CancelarClick calls
    // mostraDocumento to bring back those of the stored id.
    GravaRetorno(*Qry, QStringLiteral("ID_DOCTO_DIVERSO"), RetornoPesquisa3.trimmed());
    EdtSiglaDocto->setText(sigla);
    EdtDescDocto->setText(RetornoPesquisa2.trimmed());
}

// --- Services of the prefix ----------------------------------------------------------------------

void TFCadPrefixo::botoesServico(bool habilitados)
{
    // The three switch together because they are steps of one task: the search fills the panel,
    // and the other two act on what the panel shows.
    for (QToolButton* botao : {BtnPesqServico, btnAddBanco, btnDelBanco})
        botao->setEnabled(habilitados);
}

// Choosing a service only loads it into the panel. Nothing is linked until btnAddBanco is pressed,
// and scrolling the grid before that replaces the choice with the service of the grid's row.
void TFCadPrefixo::BtnPesqServicoClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de serviços");
    pesquisa.config.tabela = QStringLiteral("SERVICO");
    pesquisa.config.colunas = QStringLiteral("id_SERVICO AS [ID],DS_SERVICO AS [DESCRICAO], CD_CNPJ_CPF");
    pesquisa.config.campos = QStringLiteral("id_SERVICO,ds_SERVICO");
    pesquisa.config.campoChave = QStringLiteral("id_SERVICO");
    pesquisa.config.ordem = QStringLiteral("DS_SERVICO");
    pesquisa.config.retornos = {QStringLiteral("ID"), QStringLiteral("DESCRICAO"), QString(), QStringLiteral("CD_CNPJ_CPF")};
    pesquisa.rotulos = {QStringLiteral("Código serviço"), QStringLiteral("Descrição do serviço")};
    const QString id = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    if (!id.isEmpty())
        abreServico(id);
}

// Keeps the panel on the grid's current row, so that pressing btnDelBanco after selecting a row
// removes that service. An empty list is left to abreServicos, which loads id 0 itself.
void TFCadPrefixo::QrygridAfterScroll()
{
    if (Qrygrid->isActive() && !Qrygrid->isEmpty())
        abreServico(Qrygrid->fieldByName(QStringLiteral("ID_SERVICO")).value());
}

// Takes the prefix from its box and the service from QryServico, whether it came from the search
// or from the grid. The change is executed at once and does not wait for GravarClick. With 12 in
// the box, service 7 in the panel and "I", the procedure receives I, 12 and 7, and the list is
// then reopened for prefix 12.
void TFCadPrefixo::GravaPrefixoServico(const QString& acao)
{
    // Boxes that do not hold an integer stop here with the conversion's error.
    const int prefixo = StrToInt(Edit(QStringLiteral("ID_PREFIXO"))->text());
    const int servico = StrToInt(CampoAtual(*QryServico, QStringLiteral("ID_SERVICO")));
    // A local procedure object is used because Stored is set up for the prefix record itself.
    korv::db::StoredProc grava(FDMDataBase->ADODatabase, QStringLiteral("STORED_IAE_PREFIXO_SERVICO"));
    grava.parameters().byName(QStringLiteral("@TIPO")).value = acao;
    grava.parameters().byName(QStringLiteral("@ID_PREFIXO")).value = prefixo;
    grava.parameters().byName(QStringLiteral("@ID_SERVICO")).value = servico;
    grava.parameters().byName(QStringLiteral("@RET_ID_PREFIXO")).value = 0;
    grava.parameters().byName(QStringLiteral("@RET_ID_SERVICO")).value = 0;
    grava.execute();
    // The list is read again from the database, so it shows the links as stored. Opening needs the
    // parameter set again, here from the number just sent to the procedure.
    Qrygrid->close();
    Qrygrid->setParamValues({prefixo});
    Qrygrid->open();
}

void TFCadPrefixo::btnAddBancoClick()
{
    GravaPrefixoServico(QStringLiteral("I"));
}

void TFCadPrefixo::btnDelBancoClick()
{
    GravaPrefixoServico(QStringLiteral("E"));
}

// --- Edit states -------------------------------------------------------------------------------------

void TFCadPrefixo::travaCodigo(bool travado)
{
    // Locks the key while a record is altered, so it can't be typed over; GravaPrefixoServico also
    // reads the prefix from this box. Read-only exists only on a line edit, hence the cast, while
    // the colours apply to whatever widget the field has.
    QWidget* codigo = Controle(QStringLiteral("ID_PREFIXO"));
    if (auto* edit = qobject_cast<QLineEdit*>(codigo))
        edit->setReadOnly(travado);
    pintaTravado(codigo, travado);
}

void TFCadPrefixo::IncluirClick()
{
    TFCadModel::IncluirClick();
    // The default is written only if the base really started an edit. False selects the first
    // radio option, "show only for the listed services".
    if (EmEdicao(*Qry))
        Qry->fieldByName(QStringLiteral("CRITERIO_INVERSO")).setValue(false);
    // The new prefix is not stored yet, so there is nothing to link services to. They can be added
    // after it has been saved and reopened with AlterarClick.
    botoesServico(false);
    EdtSiglaDocto->clear();
    EdtDescDocto->clear();
}

void TFCadPrefixo::AlterarClick()
{
    TFCadModel::AlterarClick();
    // When the base did not enter the edit state, the code box and the service buttons stay as
    // they were.
    if (!EmEdicao(*Qry))
        return;
    travaCodigo(true);
    botoesServico(true);
}

void TFCadPrefixo::GravarClick()
{
    TFCadModel::GravarClick();
    travaCodigo(false);
    botoesServico(false);
    // Read again after the save because the id in Qry may now be that of a new prefix, while the
    // grid still holds the list opened before.
    abreServicos();
}

void TFCadPrefixo::CancelarClick()
{
    TFCadModel::CancelarClick();
    travaCodigo(false);
    botoesServico(false);
    // The boxes may show a document type picked during the cancelled edit. They are not bound to
    // the record, so they have to be filled again from it.
    mostraDocumento();
}

void TFCadPrefixo::ExcluirClick()
{
    TFCadModel::ExcluirClick();
    travaCodigo(false);
    botoesServico(false);
    EdtSiglaDocto->clear();
    EdtDescDocto->clear();
    // Decides from what Qry holds after the deletion: with no row left, the list is opened for id
    // 0 and the panel is reset with it.
    abreServicos();
}
