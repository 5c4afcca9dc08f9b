/*
 * Edits a supplier of tracking equipment and, in a box below it, the clients with a limit value
 * each. The two parts are saved along different paths: the supplier goes through the base form's
 * Qry and Stored, while a client row is written at once by its own stored procedure in
 * executaCliente. The ID in Qry ties them together. QryClientes is closed and reopened for that ID
 * when the data source reports a new record or state, and again after each client write.
 */
#include "manifests/tela/UCadFornecedorEquipamentoRastreio.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/db/Currency.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Look.h"

TFCadFornecedorEquipamentoRastreio::TFCadFornecedorEquipamentoRastreio(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadFornecedorEquipamentoRastreio"));
    setWindowTitle(QStringLiteral("Cadastro de Fornecedor de Equipamento de Rastreio"));
    Qry->setSql(QStringLiteral("select * from dbo.fornecedor_equipamento_rastreio where id = :id"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_FORNECEDOR_EQUIPAMENTO_RASTREIO"));
    // The supplier fields get a container of their own because Painel receives a vertical layout
    // further down, with this widget on top and the client box under it.
    auto* campos = new QWidget(Painel);
    DeclaraCampos({
        {{.campo = "ID", .rotulo = "ID", .tipo = TipoCampo::Leitura, .largura = 8},
         {.campo = "DESCRICAO", .rotulo = "Descrição", .obrigatorio = true, .colunas = 3}},
        {{.campo = "USUARIO_INCLUSAO", .rotulo = "Usuário Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "DT_INCLUSAO", .rotulo = "Dt. Inclusão", .tipo = TipoCampo::Leitura}},
    }, campos);

    auto* restricoes = new QGroupBox(QStringLiteral("Restrições por Cliente"), Painel);
    // Kept as a member because HabilitaCampos has to enable the box itself, not only the controls
    // inside it.
    m_restricoes = restricoes;
    restricoes->setObjectName(QStringLiteral("GB_Restricoes"));
    auto* grade = new QGridLayout(restricoes);
    EdtCnpjCliente = new QLineEdit(restricoes);
    EdtCnpjCliente->setObjectName(QStringLiteral("EdtCnpjCliente"));
    // Number and name are read-only because both come from one pick in EscolheClienteClick, which
    // keeps them a matching pair.
    korv::ui::makeReadOnly(EdtCnpjCliente);
    EdtNomeCliente = new QLineEdit(restricoes);
    EdtNomeCliente->setObjectName(QStringLiteral("EdtNomeCliente"));
    korv::ui::makeReadOnly(EdtNomeCliente);
    BtnPesqCliente = new QPushButton(QStringLiteral("..."), restricoes);
    BtnPesqCliente->setObjectName(QStringLiteral("BtnPesqCliente"));
    EdtValor = new QLineEdit(restricoes);
    EdtValor->setObjectName(QStringLiteral("EdtValor"));
    BtnIncluirCliente = new QPushButton(QStringLiteral("Incluir"), restricoes);
    BtnIncluirCliente->setObjectName(QStringLiteral("BtnIncluirCliente"));
    BtnExcluirCliente = new QPushButton(QStringLiteral("Excluir"), restricoes);
    BtnExcluirCliente->setObjectName(QStringLiteral("BtnExcluirCliente"));
    grade->addWidget(new QLabel(QStringLiteral("CNPJ/CPF"), restricoes), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Cliente"), restricoes), 0, 2);
    grade->addWidget(new QLabel(QStringLiteral("Valor"), restricoes), 0, 3);
    grade->addWidget(EdtCnpjCliente, 1, 0);
    grade->addWidget(BtnPesqCliente, 1, 1);
    grade->addWidget(EdtNomeCliente, 1, 2);
    grade->addWidget(EdtValor, 1, 3);
    grade->addWidget(BtnIncluirCliente, 1, 4);
    grade->addWidget(BtnExcluirCliente, 1, 5);
    // Shares the connection of Qry. It is not opened here, since :id has no value until
    // reabreClientes takes it from the supplier. The inner join means that a limit whose client
    // has no row in dbo.cliente does not appear in the grid.
    QryClientes = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select r.cd_cnpj_cpf, c.nome, r.vl_limite from dbo.fornecedor_equipamento_rastreio_cliente r "
                       "join dbo.cliente c on c.codigo_cnpj_cpf = r.cd_cnpj_cpf "
                       "where r.id_fornecedor_equipamento_rastreio = :id order by c.nome"),
        this);
    DBGridClientes = CriaGradeLista(restricoes, QStringLiteral("DBGridClientes"), QryClientes,
                                    {{.fieldName = "CD_CNPJ_CPF", .title = "CNPJ/CPF"},
                                     {.fieldName = "NOME", .title = "Cliente"},
                                     {.fieldName = "VL_LIMITE", .title = "Vl.Limite"}});
    // The span of six covers columns 0 to 5, the full width of the row of edits and buttons above.
    grade->addWidget(DBGridClientes, 2, 0, 1, 6);

    auto* layout = new QVBoxLayout(Painel);
    layout->addWidget(campos);
    // The stretch of 1 gives spare height to the client box; the supplier fields have none and
    // stay compact.
    layout->addWidget(restricoes, 1);
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Fornecedor de Equipamento de Rastreio",
            .paramRetorno1 = "@RET_ID",
            .retornos = {"ID", "DESCRICAO"}});
    // Must follow the creation of the client controls: a call to HabilitaCampos from here would
    // already reach this class's override, which uses their pointers. The data source signals are
    // connected afterwards, so nothing emitted during this call reopens the client list.
    FormCreate();
    AoClicar(BtnPesqCliente, this, [this] { EscolheClienteClick(); });
    AoClicar(BtnIncluirCliente, this, [this] { IncluirClienteClick(); });
    AoClicar(BtnExcluirCliente, this, [this] { ExcluirClienteClick(); });
    // The client list follows the supplier shown.
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        // A null field stands for a change of the whole record. A change to one field, such as the
        // description being typed, leaves the supplier the same and so does not run the client
        // query again.
        if (!campo)
            reabreClientes();
    });
    // A change of state can also change which supplier is shown, or leave none, so it refreshes
    // the list without a further test.
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { reabreClientes(); });
}

// The limits are kept for the supplier shown, whatever the state of its record.
void TFCadFornecedorEquipamentoRastreio::HabilitaCampos(bool habilitado)
{
    // The base class runs first; in the reverse order, whatever it disables would stay disabled.
    TFCadModel::HabilitaCampos(habilitado);
    for (QWidget* controle : std::initializer_list<QWidget*>{EdtValor, BtnPesqCliente, BtnIncluirCliente,
                                                             BtnExcluirCliente, DBGridClientes, EdtCnpjCliente,
                                                             EdtNomeCliente})
        controle->setEnabled(true);
    // Qt keeps children disabled while their parent is, so the calls above take effect only once
    // the box is enabled too.
    m_restricoes->setEnabled(true);
}

void TFCadFornecedorEquipamentoRastreio::IncluirClick()
{
    TFCadModel::IncluirClick();
    // Both inclusion fields are read-only on the form, so they are filled here, after the base
    // class has started the new record. The user name is cut to fifteen characters.
    Qry->fieldByName(QStringLiteral("USUARIO_INCLUSAO")).setValue(UsuarioLogadoCurto.left(15));
    Qry->fieldByName(QStringLiteral("DT_INCLUSAO")).setValue(QDateTime::currentDateTime());
    Edit(QStringLiteral("DESCRICAO"))->setFocus();
}

void TFCadFornecedorEquipamentoRastreio::GravarClick()
{
    // The text is trimmed, so a description of spaces alone counts as empty.
    if (Edit(QStringLiteral("DESCRICAO"))->text().trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Por favor informe a Descrição!"), MB_ICONWARNING);
        // The exception leaves the handler before the base class can save; the user has already
        // seen the reason.
        throw korv::db::Abort();
    }
    TFCadModel::GravarClick();
}

void TFCadFornecedorEquipamentoRastreio::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config = {.titulo = QStringLiteral("Pesquisa de Fornecedor de Equipamento de Rastreio"),
                       .retornos = {QStringLiteral("ID"), QStringLiteral("DESCRICAO")},
                       .tabela = QStringLiteral("FORNECEDOR_EQUIPAMENTO_RASTREIO"),
                       .colunas = QStringLiteral("ID,DESCRICAO"),
                       .campos = QStringLiteral("ID,DESCRICAO"),
                       .campoChave = QStringLiteral("ID"),
                       .ordem = QStringLiteral("ID")};
    pesquisa.rotulos = {QStringLiteral("ID"), QStringLiteral("Descrição")};
    const QString id = AbrePesquisaConfiguravel(this, pesquisa);
    // The key passes through an integer, which normalises its text: "007" becomes "7", and text
    // that is not a number would become "0".
    Editor().abrePorChaves(id.isEmpty() ? QStringList{} : QStringList{QString::number(id.toInt())});
    // With no supplier chosen the list is refreshed directly, so that clients of the previous
    // supplier do not stay on view.
    if (id.isEmpty())
        reabreClientes();
    Botoes();
}

void TFCadFornecedorEquipamentoRastreio::reabreClientes()
{
    // Closing comes before the checks, so each early return leaves the list empty: no open query,
    // no record, or a new supplier that has no ID yet.
    QryClientes->close();
    if (!Qry->isActive() || Qry->isEmpty() || Qry->fieldByName(QStringLiteral("ID")).isNull())
        return;
    // The parameter is set between close and open because the query reads it when it opens.
    QryClientes->paramByName(QStringLiteral("id")).value = Qry->fieldByName(QStringLiteral("ID")).asInteger();
    QryClientes->open();
}

void TFCadFornecedorEquipamentoRastreio::EscolheClienteClick()
{
    // These variables are shared between searches. Clearing them keeps a name left by an earlier
    // search from being shown beside this client.
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
    PesquisaConfiguravel pesquisa;
    pesquisa.config = {.titulo = QStringLiteral("Pesquisa de Cliente"),
                       .retornos = {QStringLiteral("CODIGO_CNPJ_CPF"), QStringLiteral("NOME")},
                       .tabela = QStringLiteral("CLIENTE"),
                       .colunas = QStringLiteral("CODIGO_CNPJ_CPF,NOME"),
                       .campos = QStringLiteral("CODIGO_CNPJ_CPF,NOME"),
                       .campoChave = QStringLiteral("CODIGO_CNPJ_CPF"),
                       .ordem = QStringLiteral("CODIGO_CNPJ_CPF,NOME")};
    pesquisa.rotulos = {QStringLiteral("CNPJ do Cliente"), QStringLiteral("Razão Social/Nome")};
    const QString cnpj = AbrePesquisaConfiguravel(this, pesquisa);
    EdtCnpjCliente->setText(cnpj);
    // The name comes from the second return slot, matching NOME as the second entry in retornos.
    // Without a choice both edits are emptied.
    EdtNomeCliente->setText(cnpj.isEmpty() ? QString() : RetornoPesquisa2);
}

void TFCadFornecedorEquipamentoRastreio::IncluirClienteClick()
{
    // The text must parse as a currency value before anything is written. If it does not, the
    // message quotes what was typed and the abort skips the procedure.
    const auto valor = korv::db::Currency::fromText(EdtValor->text());
    if (!valor) {
        MensagemSistema(this, QStringLiteral("'%1' não é um valor válido.").arg(EdtValor->text()), MB_ICONWARNING);
        throw korv::db::Abort();
    }
    executaCliente(QStringLiteral("I"), EdtCnpjCliente->text().trimmed(), valor->toDouble());
}

void TFCadFornecedorEquipamentoRastreio::ExcluirClienteClick()
{
    // Deletion works on the current row of the list, not on the client in the edits above. With no
    // row there is nothing to delete.
    if (!QryClientes->isActive() || QryClientes->isEmpty())
        return;
    // The limit has no meaning for a deletion; 0 only fills the parameter that both operations
    // share.
    executaCliente(QStringLiteral("E"), QryClientes->fieldByName(QStringLiteral("CD_CNPJ_CPF")).asString(), 0);
}

void TFCadFornecedorEquipamentoRastreio::executaCliente(const QString& tipo, const QString& cnpj, double limite)
{
    // A client row needs a supplier to belong to, so without a record the call ends before
    // touching the database.
    if (!Qry->isActive() || Qry->isEmpty())
        return;
    korv::db::StoredProc procedimento(Qry->connection(), QStringLiteral("STORED_IAE_FORNECEDOR_EQUIPAMENTO_RASTREIO_CLIENTE"));
    auto& p = procedimento.parameters();
    p.byName(QStringLiteral("@TIPO")).value = tipo;
    p.byName(QStringLiteral("@ID_FORNECEDOR_EQUIPAMENTO_RASTREIO")).value = Qry->fieldByName(QStringLiteral("ID")).asInteger();
    p.byName(QStringLiteral("@CD_CNPJ_CPF")).value = cnpj;
    p.byName(QStringLiteral("@VL_LIMITE")).value = limite;
    try {
        procedimento.execute();
        // The procedure can refuse without raising an error: it then leaves a text in @RET_MSG,
        // shown as a warning. A blank text means there was no refusal.
        const QString recusa = p.byName(QStringLiteral("@RET_MSG")).asString().trimmed();
        if (!recusa.isEmpty())
            MensagemSistema(this, recusa, MB_ICONWARNING);
    } catch (const korv::db::DbError& erro) {
        // The database error ends here as a message, so control still reaches the refresh below.
        MensagemSistema(this, QString::fromUtf8(erro.what()), MB_ICONERROR);
    }
    // Runs after a success, a refusal or a database error alike, so the grid shows what the table
    // really holds.
    reabreClientes();
}
