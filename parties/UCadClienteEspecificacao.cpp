/*
 * Edits one client specification at a time, opened by the pair of client and sequence number.
 * CarregaCliente stores the client without reading anything: a row appears when PesquisarClick
 * finds one or IncluirClick starts one. Both use the stored client, as the search filter and as
 * the key of the new row, so it has to be set before either.
 */
#include "parties/UCadClienteEspecificacao.h"

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqComplexa.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Look.h"

namespace {
const QString kCnpjEspecificacao = QStringLiteral("COD_CNPJ_CPF");
}

TFCadClienteEspecificacao::TFCadClienteEspecificacao(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadClienteEspecificacao"));
    setWindowTitle(QStringLiteral("Cadastro de Especificações"));
    // The key values passed to abrePorChaves follow this order, client and then sequence.
    Qry->setSql(QStringLiteral("select * from dbo.cliente_especificacao where cod_cnpj_cpf = :cod_cnpj_cpf and seq = :seq"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CLIENTE_ESPECIFICACAO"));
    DeclaraCampos({
        {{.campo = kCnpjEspecificacao, .rotulo = "CNPJ/CPF", .tipo = TipoCampo::Leitura, .obrigatorio = true, .nome = "DbEdt_CnpjCpf",
          .largura = 16},
         {.campo = "SEQ", .rotulo = "ID", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Seq", .largura = 6}},
        {{.campo = "DESCRICAO", .rotulo = "Descrição", .nome = "DbEdt_Descricao", .colunas = 3}},
        {{.campo = "CODIGO", .rotulo = "Código", .nome = "DbEdt_Codigo", .colunas = 2},
         {.campo = "SIGLA", .rotulo = "Sigla", .nome = "DbEdt_Sigla", .largura = 6},
         {.campo = "INATIVO", .rotulo = "Inativo", .tipo = TipoCampo::Marca, .nome = "DbChk_Inativo"}},
    });
    // The key has two parts, so two values are named for return and chaveSimples is off.
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Cliente",
            .paramRetorno1 = "@RET_COD_CNPJ_CPF",
            .paramRetorno2 = "@RET_SEQ",
            .chaveSimples = false});
    FormCreate();
}

void TFCadClienteEspecificacao::CarregaCliente(const QString& cnpj) { m_cliente = cnpj.trimmed(); }

void TFCadClienteEspecificacao::IncluirClick()
{
    TFCadModel::IncluirClick();
    if (!EmEdicao(*Qry))
        return;
    // The client field is read-only on screen, so a new row gets it here. SEQ is not set: its
    // value is expected back in @RET_SEQ.
    Qry->fieldByName(kCnpjEspecificacao).setValue(m_cliente);
    Qry->fieldByName(QStringLiteral("INATIVO")).setValue(false);
}

void TFCadClienteEspecificacao::PesquisarClick()
{
    // Without this, a dialog closed with no choice would leave the values of an earlier search,
    // and the test of RetornoPesquisa1 below would open that row.
    LimpaRetornoPesquisa(1, 4);
    // The current row is put away first, so a cancelled search ends with no specification shown.
    Editor().abrePorChaves({});
    ConfigPesqComplexa config;
    config.titulo = QStringLiteral("Pesquisa Especificações de Clientes");
    config.tabela = QStringLiteral("CLIENTE_ESPECIFICACAO");
    config.colunas = QStringLiteral("COD_CNPJ_CPF as [CNPJ/CPF], SEQ as [ID], CODIGO as [Código], "
                                    "DESCRICAO as [Descrição], SIGLA as [Sigla], INATIVO as [Inativo]");
    config.campos = QStringLiteral("CODIGO,SIGLA");
    config.campoChave = QStringLiteral("CODIGO");
    config.camposFiltro = {QStringLiteral("COD_CNPJ_CPF")};
    config.ordem = QStringLiteral("CODIGO");
    // These repeat the titles given in colunas, in order: the first fills RetornoPesquisa1 with
    // the client, the second RetornoPesquisa2 with the sequence.
    config.retornos = {QStringLiteral("CNPJ/CPF"), QStringLiteral("ID")};
    TFPesqComplexa* dialogo = nullptr;
    {
        // The block ends the busy cursor once the dialog is ready, before it is shown and waits
        // for the user.
        korv::ui::BusyCursor ampulheta;
        dialogo = TFPesqComplexa::CriaPesqComplexa(this, config);
        dialogo->DefineEditsVisiveis({QStringLiteral("Código"), QStringLiteral("Sigla")});
        // Only the kept client's specifications; the filter itself is not shown.
        dialogo->edtFiltro1()->setText(m_cliente);
        dialogo->MostraFiltro1(false);
    }
    MostraFormulario(dialogo, true);
    const QString cnpj = RetornoPesquisa1.trimmed();
    if (!cnpj.isEmpty())
        Editor().abrePorChaves({cnpj, RetornoPesquisa2.trimmed()});
    Botoes();
}
