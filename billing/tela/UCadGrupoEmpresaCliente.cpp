/*
 * Edits one link between a company group and a client's tax id on top of the generic record
 * screen. The constructor gives the base its query, its save procedure and its fields, then
 * replaces the click of the group lookup with a filtered one. The filter travels through the
 * global CondicaoPesquisa, which is set just before the lookup opens and cleared right after it.
 * Both lookup buttons follow the dataset state, so the key can be picked only during an insert.
 */
#include "billing/tela/UCadGrupoEmpresaCliente.h"

#include <QAbstractButton>
#include <QScopeGuard>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"

TFCadGrupoEmpresaCliente::TFCadGrupoEmpresaCliente(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadGrupoEmpresaCliente"));
    setWindowTitle(QStringLiteral("Cadastro de Grupo Empresa x Cliente"));
    Qry->setSql(QStringLiteral("select codigo, codigo_cnpj_cpf, ativa_radical, identificador, nr_proxima_fatura "
                               "from dbo.grupoempresacliente where codigo = :codigo and codigo_cnpj_cpf = :codigo_cnpj_cpf"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_GRUPOEMPRESACLIENTE"));
    m_campos = DeclaraCampos({{{.campo = "CODIGO", .rotulo = "Grupo", .tipo = TipoCampo::Leitura, .obrigatorio = true,
                     .nome = "DbEdt_Grupo", .largura = 8, .pesquisa = "TFPesqSimplesGrupoEmpresa"},
                    {.campo = "CODIGO_CNPJ_CPF", .rotulo = "CNPJ / CPF", .tipo = TipoCampo::Leitura, .obrigatorio = true,
                     .nome = "DbEdt_CnpjCpf", .largura = 16, .pesquisa = "TFPesqClienteGrupoEmpresa"}},
                   {{.campo = "ATIVA_RADICAL", .rotulo = "Ativa Radical", .tipo = TipoCampo::Marca, .nome = "DbChk_AtivaRadical"},
                    {.campo = "NR_PROXIMA_FATURA", .rotulo = "Próxima Fatura", .tipo = TipoCampo::Numero,
                     .nome = "DbEdt_ProximaFatura", .largura = 10}}});
    // The group lookup lists only the groups allowed to issue documents.
    QAbstractButton* grupo = m_campos->botaoPesquisa(QStringLiteral("CODIGO"));
    grupo->setObjectName(QStringLiteral("SB_PesqCapacidade"));
    // Drops every receiver of clicked, so the lookup wired by default does not open as well as the
    // filtered one connected next.
    grupo->disconnect(SIGNAL(clicked(bool)));
    AoClicar(grupo, this, [this] { SB_PesqCapacidadeClick(); });
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Grupos",
            .nivel4 = "Grupo de Empresa Cliente",
            .paramRetorno1 = "@retCODIGO",
            .paramRetorno2 = "@retCODIGO_CNPJ_CPF",
            .chaveSimples = false,
            .pesquisa = "TFPesqGrupoEmpresaCliente",
            .retornos = {"CODIGO", "CODIGO_CNPJ_CPF"}});
    FormCreate();
}

void TFCadGrupoEmpresaCliente::IncluirClick()
{
    TFCadModel::IncluirClick();
    // Runs after the base call because the default has to land on the new row which that call
    // starts.
    Qry->fieldByName(QStringLiteral("ATIVA_RADICAL")).setAsBoolean(true);
}

void TFCadGrupoEmpresaCliente::SB_PesqCapacidadeClick()
{
    if (!EmEdicao(*Qry))
        return;
    CondicaoPesquisa = QStringLiteral("PERMITE_EMISSAO=1");
    // The filter is global, so it is cleared on each way out, an exception included; left set, it
    // would also narrow the next lookup that reads it.
    const auto esquece = qScopeGuard([] { CondicaoPesquisa.clear(); });
    GravaRetorno(*Qry, QStringLiteral("CODIGO"), AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed());
}

// The key names the row a change saves: it is chosen for a new row only.
void TFCadGrupoEmpresaCliente::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // With the fields enabled, an Insert state gives true and an Edit state gives false, so
    // changing a row keeps its key.
    const bool inserindo = habilitado && Qry->state() == korv::db::DatasetState::Insert;
    // m_campos stays null until DeclaraCampos returns, and a call arriving before that has no
    // buttons to set.
    if (!m_campos)
        return;
    for (const char* campo : {"CODIGO", "CODIGO_CNPJ_CPF"})
        m_campos->botaoPesquisa(QString::fromLatin1(campo))->setEnabled(inserindo);
}
