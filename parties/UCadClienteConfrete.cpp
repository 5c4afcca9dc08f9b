/*
 * Maintains the freight-sharing rules of one client at a time, each rule a carrier, an optional
 * route and a weight range. The base screen does the editing and recording; this code gives it the
 * query, procedure, fields and grid, and replaces its search, include and delete steps so that
 * they revolve around choosing a client. The client's name is not part of the rule row, so it is
 * fetched separately whenever the client changes through these steps.
 */
#include "parties/UCadClienteConfrete.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"

namespace {
// Shared by the field declaration and the include step, so both refer to the same column.
const QString kCnpjConfrete = QStringLiteral("COD_CNPJ_CPF");
}

TFCadClienteConfrete::TFCadClienteConfrete(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadClienteConfrete"));
    setWindowTitle(QStringLiteral("Cadastro de Regras de Confrete"));
    // The only parameter is the client, so opening by one key brings all of that client's rules,
    // sorted by carrier, route and starting weight.
    Qry->setSql(QStringLiteral("select * from dbo.cliente_confrete where cod_cnpj_cpf = :cod_cnpj_cpf "
                               "order by sig_transp, sig_origem, sig_destino, kg_ini"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CLIENTE_CONFRETE"));
    // A plain line edit, not bound to the dataset; mostraNome fills it. It is created first
    // because the field declaration receives it as a ready-made control.
    Edt_Nome = new QLineEdit(Painel);
    Edt_Nome->setObjectName(QStringLiteral("Edt_Nome"));
    Edt_Nome->setReadOnly(true);
    auto* campos = new QWidget(Painel);
    DeclaraCampos({{{.campo = kCnpjConfrete, .rotulo = "[CNPJ / CPF]", .tipo = TipoCampo::Leitura, .obrigatorio = true,
                     .nome = "DbEdt_CnpjCpf", .largura = 16},
                    {.campo = "NOME", .rotulo = "", .colunas = 3, .pronto = Edt_Nome}},
                   {{.campo = "SIG_TRANSP", .rotulo = "Transp.", .tipo = TipoCampo::Leitura, .obrigatorio = true,
                     .nome = "DbEdt_Transp", .largura = 4, .pesquisa = "TFPesqSimplesTransportadora"},
                    {.campo = "SIG_ORIGEM", .rotulo = "Origem", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Origem",
                     .largura = 4, .pesquisa = "TFPesqSimplesSiglaAerea"},
                    {.campo = "SIG_DESTINO", .rotulo = "Destino", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Destino",
                     .largura = 4, .pesquisa = "TFPesqSimplesSiglaAerea"},
                    {.campo = "KG_INI", .rotulo = "Peso Inicial", .tipo = TipoCampo::Numero, .nome = "DbEdt_KgIni",
                     .largura = 10},
                    {.campo = "KG_FIM", .rotulo = "Peso Final", .tipo = TipoCampo::Numero, .nome = "DbEdt_KgFim",
                     .largura = 10}}},
                  campos);
    Grade = CriaGradeLista(Painel, QStringLiteral("DBGrid1"), ds,
                           {{"COD_CNPJ_CPF", "CNPJ / CPF"},
                            {"SIG_TRANSP", "Transp."},
                            {"SIG_ORIGEM", "Origem"},
                            {"SIG_DESTINO", "Destino"},
                            {"KG_INI", "Kg.Inicial"},
                            {"KG_FIM", "Kg.Final"}});
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(campos);
    layout->addWidget(Grade, 1);
    // FormCreate runs last, once the query, procedure, fields, grid and these settings are in
    // place for the base screen to use.
    SetVar({.nivel2 = "Cadastro", .nivel3 = "Cliente x Confrete", .paramRetorno1 = "@ret_cod_cnpj_cpf"});
    FormCreate();
}

// Only remembers the client; nothing is opened or shown. The value is used later by IncluirClick.
void TFCadClienteConfrete::CarregaCliente(const QString& cnpj) { m_cliente = cnpj.trimmed(); }

void TFCadClienteConfrete::mostraNome(const QString& cnpj)
{
    // An empty number clears the name without a query.
    Edt_Nome->setText(cnpj.isEmpty() ? QString()
                                     : korv::db::valueToString(Qry->connection()->queryValue(
                                           QStringLiteral("select nome from dbo.cliente where codigo_cnpj_cpf = :c"),
                                           {cnpj})));
}

bool TFCadClienteConfrete::pesquisaCliente()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
    mostraNome(cnpj);
    // While a rule is being edited the dataset is left alone, so the search cannot discard the
    // edit. Otherwise the client's rules are opened; an empty answer passes an empty key list, not
    // a list holding a blank key.
    if (!EmEdicao(*Qry))
        Editor().abrePorChaves(cnpj.isEmpty() ? QStringList{} : QStringList{cnpj});
    Botoes();
    return !cnpj.isEmpty();
}

void TFCadClienteConfrete::PesquisarClick() { pesquisaCliente(); }

void TFCadClienteConfrete::IncluirClick()
{
    // The base step comes first because the client can only be written into a row that is being
    // edited; if it did not start an edit, no search opens.
    TFCadModel::IncluirClick();
    if (!EmEdicao(*Qry))
        return;
    const QString escolhido = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
    if (!escolhido.isEmpty())
        GravaRetorno(*Qry, kCnpjConfrete, escolhido);
    // A client preset by CarregaCliente is written last and so wins over the search: with "111"
    // preset and "222" chosen, the row keeps "111".
    if (!m_cliente.isEmpty())
        Qry->fieldByName(kCnpjConfrete).setValue(m_cliente);
    // The name is looked up from the row, not from the search's answer, so it matches whichever
    // number was kept.
    mostraNome(CampoAtual(*Qry, kCnpjConfrete).trimmed());
}

void TFCadClienteConfrete::ExcluirClick()
{
    TFCadModel::ExcluirClick();
    // Once the base step is over and no edit is open, the client search starts again, and its
    // answer decides which rules are shown next.
    if (!EmEdicao(*Qry))
        pesquisaCliente();
}
