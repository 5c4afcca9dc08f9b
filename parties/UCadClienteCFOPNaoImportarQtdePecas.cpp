/*
 * Keeps one client's list of CFOP codes, one row per code, in a grid with a single edit box.
 * CarregaCliente must run first: it remembers the client's tax id in m_cliente and opens the list
 * for it. Inclusion, cancelling and reloading then all work from that remembered id, while the
 * base class does the actual insert, save and cancel.
 */
#include "parties/UCadClienteCFOPNaoImportarQtdePecas.h"

#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "forms/UFuncoesTela.h"
#include "forms/UHubTelas.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"

namespace {
const QString kCnpjCfop = QStringLiteral("CODIGO_CNPJ_CPF");
const QString kCfop = QStringLiteral("CFOP");
}  // namespace

TFCadClienteCFOPNaoImportarQtdePecas::TFCadClienteCFOPNaoImportarQtdePecas(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadClienteCFOPNaoImportarQtdePecas"));
    setWindowTitle(QStringLiteral("Importação de NF-e - Exceção de CFOP"));
    Qry->setSql(QStringLiteral("select codigo_cnpj_cpf, cfop, dt_inclusao, usuario from dbo.cliente_nao_importa_pecas_cfop "
                               "where codigo_cnpj_cpf = :codigo_cnpj_cpf order by cfop"));
    Stored->setProcedureName(QStringLiteral("Stored_IAE_CLIENTE_NAO_IMPORTA_PECAS_CFOP"));
    auto* campos = new QWidget(Painel);
    DeclaraCampos({{{.campo = kCfop, .rotulo = "CFOP", .obrigatorio = true, .nome = "DbEdt_CFOP", .largura = 4}}},
                  campos);
    Edit(kCfop)->setMaxLength(4);
    // Accepts digits only, and partial or blank text also passes, so 51 can stand while 5102 is
    // being typed. That the field is required is declared separately, by obrigatorio above.
    Edit(kCfop)->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), this));
    Grade = CriaGradeLista(Painel, QStringLiteral("DBGridCFOP"), ds,
                           {{"CODIGO_CNPJ_CPF", "CNPJ/CPF"}, {"CFOP", "CFOP"}, {"DT_INCLUSAO", "Dt.Inclusão"},
                            {"USUARIO", "Usuário"}});
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(campos);
    layout->addWidget(Grade, 1);
    connect(Qry, &korv::db::Dataset::scrolled, this, [this] { Botoes(); });
    SetVar({.nivel2 = "Cadastro", .nivel3 = "Cliente", .paramRetorno1 = "@RET_CODIGO_CNPJ_CPF"});
    FormCreate();
    // A row is its key: a CFOP is removed and added again, not changed.
    for (QAbstractButton* botao : {static_cast<QAbstractButton*>(Pesquisar), static_cast<QAbstractButton*>(Alterar)})
        EscondeBotaoDaBarra(botao);
    EscondeSair(this);
}

void TFCadClienteCFOPNaoImportarQtdePecas::CarregaCliente(const QString& cnpj)
{
    m_cliente = cnpj.trimmed();
    // A blank id passes no key at all instead of an empty one.
    Editor().abrePorChaves(m_cliente.isEmpty() ? QStringList{} : QStringList{m_cliente});
    Botoes();
}

void TFCadClienteCFOPNaoImportarQtdePecas::IncluirClick()
{
    TFCadModel::IncluirClick();
    // The form has no box for the client, so the key column is filled here. The state test covers
    // an insert that the base class did not start.
    if (EmEdicao(*Qry))
        Qry->fieldByName(kCnpjCfop).setValue(m_cliente);
}

void TFCadClienteCFOPNaoImportarQtdePecas::GravarClick()
{
    // Read before saving, because the reload can leave another row current.
    const QString cfop = CampoAtual(*Qry, kCfop).trimmed();
    TFCadModel::GravarClick();
    // The list is read again after a save: the CFOP saved stays the one shown.
    Qry->locate(kCfop, korv::db::Variant(cfop));
}

void TFCadClienteCFOPNaoImportarQtdePecas::CancelarClick()
{
    TFCadModel::CancelarClick();
    CarregaCliente(m_cliente);
}
