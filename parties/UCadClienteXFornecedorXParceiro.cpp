/*
 * Edits one row at a time that links a supplier, its own name for a recipient, and the partner
 * meant by that name. The supplier and the trade name together form the key, so the query, the
 * search result and the return parameters all carry the two in that order. CarregaCliente just
 * remembers a supplier: IncluirClick puts it into a new row and PesquisarClick uses it as a
 * filter. The names beside the two CNPJ fields come from the joins when a row is read, and from
 * mostraNome while it is being edited.
 */
#include "parties/UCadClienteXFornecedorXParceiro.h"

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqComplexa.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/Look.h"
#include "platform/ui/DBControls.h"

namespace {

const QString kFornecedor = QStringLiteral("COD_CNPJ_CPF_FORNECEDOR");
const QString kParceiro = QStringLiteral("COD_CNPJ_CPF_PARCEIRO");
const QString kFantasia = QStringLiteral("FANTASIA");

}  // namespace

TFCadClienteXFornecedorXParceiro::TFCadClienteXFornecedorXParceiro(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadClienteXFornecedorXParceiro"));
    setWindowTitle(QStringLiteral("Cadastro de Cliente X Fornecedor X Parceiro"));
    // The left joins keep the row when the supplier or the partner has no client record; its name
    // is then null. The order of the two parameters is the order in which PesquisarClick passes
    // the keys.
    Qry->setSql(QStringLiteral(
        "select f.cod_cnpj_cpf_fornecedor, f.fantasia, f.cod_cnpj_cpf_parceiro, f.tp_classificador, f.usuario, "
        "f.dt_hora, cf.nome as nome_fornecedor, cp.nome as nome_parceiro "
        "from dbo.cliente_fornecedor_parceiro f "
        "left join dbo.cliente cf on cf.codigo_cnpj_cpf = f.cod_cnpj_cpf_fornecedor "
        "left join dbo.cliente cp on cp.codigo_cnpj_cpf = f.cod_cnpj_cpf_parceiro "
        "where f.cod_cnpj_cpf_fornecedor = :cod_cnpj_cpf_fornecedor and f.fantasia = :fantasia"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CLIENTE_FORNECEDOR_PARCEIRO"));
    DeclaraCampos({
        {{.campo = kFornecedor, .rotulo = "CNPJ / CPF Fornecedor", .tipo = TipoCampo::Leitura, .obrigatorio = true,
          .nome = "DbEdt_Fornecedor", .largura = 16, .pesquisa = "TFPesqComplexaCliente"},
         {.campo = "NOME_FORNECEDOR", .rotulo = "Razão Social", .tipo = TipoCampo::Leitura,
          .nome = "DbEdt_NomeFornecedor", .colunas = 2}},
        {{.campo = kFantasia, .rotulo = "Nome de Fantasia / Código Interno do Destinatário", .obrigatorio = true,
          .nome = "DbEdt_Fantasia", .colunas = 3}},
        {{.campo = kParceiro, .rotulo = "CNPJ / CPF Parceiro", .tipo = TipoCampo::Leitura, .obrigatorio = true,
          .nome = "DbEdt_Parceiro", .largura = 16, .pesquisa = "TFPesqComplexaCliente"},
         {.campo = "NOME_PARCEIRO", .rotulo = "Razão Social", .tipo = TipoCampo::Leitura, .nome = "DbEdt_NomeParceiro",
          .colunas = 2}},
        {{.campo = "TP_CLASSIFICADOR", .rotulo = "Classificador", .tipo = TipoCampo::Marca,
          .nome = "DbChk_Classificador"}},
    });
    // A client chosen in a lookup shows its name beside its CNPJ.
    connect(Qry, &korv::db::Dataset::dataChanged, this, [this](korv::db::Field* campo) {
        // Outside an edit the names already come from the query, so a lookup is needed just for
        // values changed by the user or by IncluirClick.
        if (!campo || !EmEdicao(*Qry))
            return;
        // The query writes its column names in lower case and the constants are in upper case,
        // hence the comparison without case. The name fields that mostraNome writes match neither
        // test, so a change to them cannot start another lookup.
        if (campo->name().compare(kFornecedor, Qt::CaseInsensitive) == 0)
            mostraNome(kFornecedor, QStringLiteral("NOME_FORNECEDOR"));
        else if (campo->name().compare(kParceiro, Qt::CaseInsensitive) == 0)
            mostraNome(kParceiro, QStringLiteral("NOME_PARCEIRO"));
    });
    // Two return parameters are named because a saved row is identified by supplier and trade name
    // together, which is also why chaveSimples is false.
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Clientes",
            .nivel4 = "Cliente X Fornecedor X Parceiro",
            .paramRetorno1 = "@RET_CNPJ_CPF_FORNECEDOR",
            .paramRetorno2 = "@RET_FANTASIA",
            .chaveSimples = false});
    FormCreate();
}

void TFCadClienteXFornecedorXParceiro::CarregaCliente(const QString& cnpj) { m_cliente = cnpj.trimmed(); }

// Copies the client's name into the field shown beside its CNPJ. The value stays null when the
// CNPJ is blank, which also saves the query, and a null clears the field so that the name of an
// earlier choice does not remain.
void TFCadClienteXFornecedorXParceiro::mostraNome(const QString& campoCnpj, const QString& campoNome)
{
    const QString cnpj = Qry->fieldByName(campoCnpj).asString().trimmed();
    korv::db::Variant nome;
    if (!cnpj.isEmpty())
        nome = Qry->connection()->queryValue(QStringLiteral("select nome from dbo.cliente where codigo_cnpj_cpf = :codigo"),
                                             {cnpj});
    if (korv::db::isNullValue(nome))
        Qry->fieldByName(campoNome).clear();
    else
        Qry->fieldByName(campoNome).setValue(nome);
}

void TFCadClienteXFornecedorXParceiro::HabilitaCampos(bool habilitado)
{
    // The base form goes first, because the lines below narrow what it has enabled. In the other
    // order it could open the key fields of an existing row.
    TFCadModel::HabilitaCampos(habilitado);
    // The trade name is the row's key with its supplier: typed only in a new row.
    const bool inserindo = Qry->state() == korv::db::DatasetState::Insert;
    Edit(kFantasia)->setEnabled(inserindo);
    // The supplier is the other half of the key, so its search button follows the same rule. The
    // button is found by its object name, and nothing happens if there is none by that name.
    if (auto* botao = findChild<QWidget*>(QStringLiteral("SB_Pesq_COD_CNPJ_CPF_FORNECEDOR")))
        botao->setEnabled(inserindo);
}

void TFCadClienteXFornecedorXParceiro::IncluirClick()
{
    TFCadModel::IncluirClick();
    // Without a remembered supplier the new row starts with that field empty, and the user picks
    // one with the search button.
    if (!EmEdicao(*Qry) || m_cliente.isEmpty())
        return;
    Qry->fieldByName(kFornecedor).setValue(m_cliente);
}

void TFCadClienteXFornecedorXParceiro::GravarClick()
{
    // Blanks count as empty, so a trade name of three spaces is refused. The first missing field
    // ends the check with one message, and the throw keeps the base save from running.
    for (const QString& campo : {kParceiro, kFornecedor, kFantasia}) {
        if (Qry->fieldByName(campo).asString().trimmed().isEmpty()) {
            MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_ICONINFORMATION);
            throw korv::db::Abort();
        }
    }
    TFCadModel::GravarClick();
}

void TFCadClienteXFornecedorXParceiro::PesquisarClick()
{
    ConfigPesqComplexa config;
    config.titulo = QStringLiteral("Pesquisa de Cliente X Fornecedor X Parceiro");
    config.tabela = QStringLiteral("VIEW_PESQUISA_CLIENTE_FORNECEDOR_PARCEIRO");
    config.colunas = QStringLiteral("FORNECEDOR,FANTASIA,PARCEIRO");
    config.campos = QStringLiteral("FORNECEDOR,FANTASIA,PARCEIRO");
    config.campoChave = QStringLiteral("FANTASIA");
    // This filter takes the supplier remembered by CarregaCliente, which is filled in below.
    config.camposFiltro = {QStringLiteral("FORNECEDOR")};
    config.ordem = QStringLiteral("FANTASIA");
    config.retornos = {QStringLiteral("FORNECEDOR"), QStringLiteral("FANTASIA"), QStringLiteral("PARCEIRO")};
    // The search results are shared globals. They are emptied first, so that a dialog closed
    // without a choice cannot leave the key of an earlier search to be opened.
    LimpaRetornoPesquisa(1, 4);
    TFPesqComplexa* dialogo = nullptr;
    {
        // The inner block ends before the dialog is shown, so the busy cursor covers its
        // preparation and not the time the user spends in it.
        korv::ui::BusyCursor ampulheta;
        dialogo = TFPesqComplexa::CriaPesqComplexa(this, config);
        dialogo->DefineEditsVisiveis({QStringLiteral("Fornecedor"), QStringLiteral("Fantasia"), QStringLiteral("Parceiro")});
        // Only the kept client's rows; the filter itself is not shown.
        dialogo->edtFiltro1()->setText(m_cliente);
        dialogo->MostraFiltro1(false);
    }
    MostraFormulario(dialogo, true);
    const QString fornecedor = RetornoPesquisa1.trimmed();
    // An empty supplier means that nothing was chosen, and the record on the screen stays.
    // Otherwise the first two results, supplier and trade name, fill the query's parameters in
    // order.
    if (!fornecedor.isEmpty())
        Editor().abrePorChaves({fornecedor, RetornoPesquisa2});
    Botoes();
}
