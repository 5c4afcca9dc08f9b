/*
 * Runs the list screen that gives a service an airport for each state. All of its behaviour comes
 * from the base class; the constructor supplies the query, the procedure, the keys and the search,
 * and then the panel. The client is reached through the joined service, as the query takes no
 * client from the state row itself.
 */
#include "tariffs/UCadServicoEstadoSiglaAerea.h"

// The key is service and state without the airport, so a service has one airport per state: a
// second airport for the same state would repeat the key. No .descricoes are given, because the
// state and the airport are shown by their codes. The search brings back four values from its
// view, but .campos names just the two keys, which are enough to find the row.
TFCadServicoEstadoSiglaAerea::TFCadServicoEstadoSiglaAerea(QWidget* parent)
    : TCadListaOpcaoServico(
          {.objeto = QStringLiteral("FCadServicoEstadoSiglaAerea"),
           .titulo = QStringLiteral("Cadastro de Sigla Serviço x UF x Sigla Aérea"),
           .sql = QStringLiteral("select e.id_servico, e.sig_estado, e.sig_siglaaerea, s.ds_servico "
                                 "from dbo.servico_estado_siglaaerea e join dbo.servico s on s.id_servico = e.id_servico "
                                 "where s.cd_cnpj_cpf = :cd_cnpj_cpf order by s.ds_servico, e.sig_estado"),
           .procedimento = QStringLiteral("STORED_IAE_SERVICO_ESTADO_SIGLAAEREA"),
           .cadastro = {.nivel2 = "Tarifa", .nivel3 = "Serviços", .nivel4 = "Cadastro de Serviços X Cidade",
                        .paramRetorno1 = "@RET_ID_SERVICO", .paramRetorno2 = "@RET_SIG_ESTADO",
                        .chaveSimples = false},
           .colunas = {{.fieldName = QStringLiteral("ID_SERVICO"), .title = QStringLiteral("Serviço")},
                       {.fieldName = QStringLiteral("DS_SERVICO"), .title = QStringLiteral("Descrição do Serviço")},
                       {.fieldName = QStringLiteral("SIG_ESTADO"), .title = QStringLiteral("UF")},
                       {.fieldName = QStringLiteral("SIG_SIGLAAEREA"), .title = QStringLiteral("Sig.Aérea")}},
           .chaves = {QStringLiteral("ID_SERVICO"), QStringLiteral("SIG_ESTADO")},
           .porCliente = true,
           .pesquisa = Pesquisa{
               .config = {.titulo = QStringLiteral("Pesquisa de Serviços x Estado x Sigla Aérea"),
                          .retornos = {QStringLiteral("ID_SERVICO"), QStringLiteral("SIG_ESTADO"),
                                       QStringLiteral("DS_SERVICO"), QStringLiteral("DESCRICAO")},
                          .tabela = QStringLiteral("VIEW_PESQUISA_SERVICO_ESTADO_SIGLAAEREA"),
                          .colunas = QStringLiteral(" * "),
                          .campos = QStringLiteral("ID_SERVICO,DS_SERVICO,DESCRICAO"),
                          .campoChave = QStringLiteral("ID_SERVICO"),
                          .camposFiltro = {QStringLiteral("CD_CNPJ_CPF")},
                          .ordem = QStringLiteral("DS_SERVICO")},
               .rotulos = {QStringLiteral("Código serviço"), QStringLiteral("Descrição do serviço"), QStringLiteral("UF")},
               .campos = {QStringLiteral("ID_SERVICO"), QStringLiteral("SIG_ESTADO")},
               .filtraCliente = true}},
          parent)
{
    // The service field is made first and handed to Monta through .pronto.
    QWidget* servico = CampoServico();
    // State and airport are both required and both have the read-only type with a search attached,
    // so their values are meant to be picked from the searches and not typed.
    Monta({{{.campo = "ID_SERVICO", .rotulo = "Serviço", .obrigatorio = true, .colunas = 3, .pronto = servico}},
           {{.campo = "SIG_ESTADO", .rotulo = "UF", .tipo = TipoCampo::Leitura, .obrigatorio = true,
             .nome = "DbEdt_SigEstado", .largura = 3, .pesquisa = "TFPesqSimplesEstado"},
            {.campo = "SIG_SIGLAAEREA", .rotulo = "Sig.Aérea", .tipo = TipoCampo::Leitura, .obrigatorio = true,
             .nome = "DbEdt_SigSiglaAerea", .largura = 4, .pesquisa = "TFPesqSimplesSiglaAerea"}}});
}
