/*
 * Runs the list screen that links other clients to the services of the hub's client. The rows
 * listed are those of one lending client, CD_CNPJ_CPF_SERVICO, and CD_CNPJ_CPF tells them apart.
 * The clerk chooses the second client, while IncluirClick takes the first from the hub's context
 * after the base class has opened the new row.
 */
#include "tariffs/UCadServicoCnpjCpf.h"

#include "forms/UFuncoesTela.h"

namespace {

// Serves both descriptions of the screen, since the lending client and the receiving one are both
// looked up in dbo.cliente by the same code.
const QString kSqlNome = QStringLiteral("select nome from dbo.cliente where codigo_cnpj_cpf = :c");

}  // namespace

// dbo.cliente is joined twice, d for the client that owns the services and c for the one they are
// offered to. The left joins keep a link in the list even when a client is not found, with its
// name null. The key is CD_CNPJ_CPF alone because the where clause has already fixed the other
// half of the pair.
TFCadServicoCnpjCpf::TFCadServicoCnpjCpf(QWidget* parent)
    : TCadListaOpcaoServico(
          {.objeto = QStringLiteral("FCadServicoCnpjCpf"),
           .titulo = QStringLiteral("Serviço x CNPJ/CPF"),
           .sql = QStringLiteral("select sc.cd_cnpj_cpf_servico, sc.cd_cnpj_cpf, d.nome as nome_servico, c.nome "
                                 "from dbo.servico_cnpj sc "
                                 "left join dbo.cliente d on d.codigo_cnpj_cpf = sc.cd_cnpj_cpf_servico "
                                 "left join dbo.cliente c on c.codigo_cnpj_cpf = sc.cd_cnpj_cpf "
                                 "where sc.cd_cnpj_cpf_servico = :cd_cnpj_cpf_servico order by c.nome"),
           .procedimento = QStringLiteral("STORED_IAE_SERVICO_CNPJ"),
           .cadastro = {.nivel2 = "Tarifa", .nivel3 = "Serviços", .nivel4 = "Cadastro de Serviços",
                        .paramRetorno1 = "@RET_CNPJ_CPF_SERVICO", .paramRetorno2 = "@RET_CNPJ_CPF",
                        .chaveSimples = false},
           .colunas = {{.fieldName = QStringLiteral("CD_CNPJ_CPF"), .title = QStringLiteral("Cnpj/Cpf")},
                       {.fieldName = QStringLiteral("NOME"), .title = QStringLiteral("Razão Social/Nome")}},
           .chaves = {QStringLiteral("CD_CNPJ_CPF")},
           .porCliente = true,
           .descricoes = {{QStringLiteral("CD_CNPJ_CPF_SERVICO"), QStringLiteral("NOME_SERVICO"), kSqlNome},
                          {QStringLiteral("CD_CNPJ_CPF"), QStringLiteral("NOME"), kSqlNome}},
           .pesquisa = Pesquisa{
               .config = {.titulo = QStringLiteral("Pesquisa Serviço x CNPJ/CPF"),
                          .retornos = {QStringLiteral("CD_CNPJ_CPF"), QStringLiteral("CD_CNPJ_CPF_SERVICO"),
                                       QStringLiteral("DS_SERVICO"), QStringLiteral("NOME")},
                          .tabela = QStringLiteral("VIEW_PESQUISA_SERVICO_CNPJ_CPF"),
                          .campos = QStringLiteral("CD_CNPJ_CPF"),
                          .campoChave = QStringLiteral("CD_CNPJ_CPF"),
                          .camposFiltro = {QStringLiteral("CD_CNPJ_CPF_SERVICO")},
                          .ordem = QStringLiteral("DS_SERVICO")},
               .rotulos = {QStringLiteral("Código CNPJ/CPF")},
               .campos = {QStringLiteral("CD_CNPJ_CPF")},
               .filtraCliente = true}},
          parent)
{
    // CD_CNPJ_CPF_SERVICO is required but has the read-only type, so a new row depends on
    // IncluirClick to fill it. The other code has a client search attached.
    Monta({{{.campo = "CD_CNPJ_CPF_SERVICO", .rotulo = "Cnpj/Cpf - Serviço", .tipo = TipoCampo::Leitura,
             .obrigatorio = true, .nome = "DbEdt_CnpjServico", .largura = 15},
            {.campo = "NOME_SERVICO", .rotulo = "", .tipo = TipoCampo::Leitura, .colunas = 2}},
           {{.campo = "CD_CNPJ_CPF", .rotulo = "Cnpj/Cpf", .obrigatorio = true, .nome = "DbEdt_Cnpj", .largura = 15,
             .pesquisa = "TFPesqComplexaCliente"},
            {.campo = "NOME", .rotulo = "Razão Social/Nome", .tipo = TipoCampo::Leitura, .colunas = 2}}});
}

// The services lent are the hub client's.
void TFCadServicoCnpjCpf::IncluirClick()
{
    // The base insert runs first because the client's code can be written only to a row in edit
    // mode. Both conditions below are needed: without an edited row or without a context, nothing
    // is written.
    TCadListaOpcaoServico::IncluirClick();
    if (EmEdicao(*Qry) && Contexto())
        GravaRetorno(*Qry, QStringLiteral("CD_CNPJ_CPF_SERVICO"), Contexto()->Cnpj());
}
