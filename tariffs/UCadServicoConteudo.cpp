/*
 * Describes the list of contents tied to one service and builds its panel; inserting, saving and
 * deleting are left to the base class.
 */
#include "tariffs/UCadServicoConteudo.h"

// The query is bound to a single service, so ID_CONTEUDO is enough as the key. The same
// description comes from the join for listed rows and from the lookup in .descricoes for a code by
// itself.
TFCadServicoConteudo::TFCadServicoConteudo(QWidget* parent)
    : TCadListaOpcaoServico(
          {.objeto = QStringLiteral("FCadServicoConteudo"),
           .titulo = QStringLiteral("Serviço Conteúdo"),
           .sql = QStringLiteral("select sc.id_servico, sc.id_conteudo, c.ds_conteudo from dbo.servico_conteudo sc "
                                 "join dbo.conteudo c on c.id_conteudo = sc.id_conteudo "
                                 "where sc.id_servico = :id_servico order by c.ds_conteudo"),
           .procedimento = QStringLiteral("STORED_IAE_SERVICO_CONTEUDO"),
           .cadastro = {.nivel2 = "Tarifa", .nivel3 = "Serviços", .nivel4 = "Cadastro de Serviços",
                        .paramRetorno1 = "@RET_ID_SERVICO"},
           .colunas = {{.fieldName = QStringLiteral("DS_CONTEUDO"), .title = QStringLiteral("Conteúdo")}},
           .chaves = {QStringLiteral("ID_CONTEUDO")},
           .descricoes = {{QStringLiteral("ID_CONTEUDO"), QStringLiteral("DS_CONTEUDO"),
                           QStringLiteral("select ds_conteudo from dbo.conteudo where id_conteudo = cast(:id as integer)")}}},
          parent)
{
    // The code is required yet has the read-only type, so it is meant to be picked through the
    // attached search.
    Monta({{{.campo = "ID_CONTEUDO", .rotulo = "Código", .tipo = TipoCampo::Leitura, .obrigatorio = true,
             .nome = "DbEdt_IdConteudo", .largura = 6, .pesquisa = "TFPesqSimplesConteudo"},
            {.campo = "DS_CONTEUDO", .rotulo = "Descrição do Conteúdo", .tipo = TipoCampo::Leitura,
             .nome = "DbEdt_DsConteudo", .colunas = 3}}});
}
