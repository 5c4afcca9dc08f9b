/*
 * Runs the list screen for the cubage bands of the services of the hub's client. It adds no
 * behaviour of its own: the constructor gives the base class the query, the procedure, the keys
 * and the search, then builds the panel on the same fields. The arithmetic of the bands is not
 * done here; the screen only keeps their limits and values.
 */
#include "tariffs/UCadServicoCubagem.h"

// A band's key is service, initial value and weight limit, so two bands of a service may start at
// the same value if their limits differ, such as 0.1 up to 30 and 0.1 up to 50. SEQ is not part of
// that key: the procedure returns it, and the search uses it with ID_SERVICO to point at a row.
// The order includes id_servico after the description so that two services with the same
// description do not mix their bands.
TFCadServicoCubagem::TFCadServicoCubagem(QWidget* parent)
    : TCadListaOpcaoServico(
          {.objeto = QStringLiteral("FCadServicoCubagem"),
           .titulo = QStringLiteral("Cadastro de Serviço x Cubagem"),
           .sql = QStringLiteral("select c.id_servico, c.seq, c.eq_ini, c.eq_fim, c.eq_vl, c.peso_limite, s.ds_servico "
                                 "from dbo.servico_cubagem c join dbo.servico s on s.id_servico = c.id_servico "
                                 "where s.cd_cnpj_cpf = :cd_cnpj_cpf order by s.ds_servico, c.id_servico, c.seq"),
           .procedimento = QStringLiteral("STORED_IAE_SERVICO_CUBAGEM"),
           .cadastro = {.nivel2 = "Tarifa", .nivel3 = "Serviços", .nivel4 = "Cadastro de Serviço x Cubagem",
                        .paramRetorno1 = "@RET_ID_SERVICO", .paramRetorno2 = "@RET_SEQ", .chaveSimples = false},
           .colunas = {{.fieldName = QStringLiteral("ID_SERVICO"), .title = QStringLiteral("Serviço")},
                       {.fieldName = QStringLiteral("DS_SERVICO"), .title = QStringLiteral("Descrição")},
                       {.fieldName = QStringLiteral("SEQ"), .title = QStringLiteral("Seq")},
                       {.fieldName = QStringLiteral("EQ_INI"), .title = QStringLiteral("Valor Inicial")},
                       {.fieldName = QStringLiteral("EQ_FIM"), .title = QStringLiteral("Valor Final")},
                       {.fieldName = QStringLiteral("EQ_VL"), .title = QStringLiteral("Vl.Arredondado")},
                       {.fieldName = QStringLiteral("PESO_LIMITE"), .title = QStringLiteral("Peso Limite")}},
           .chaves = {QStringLiteral("ID_SERVICO"), QStringLiteral("EQ_INI"), QStringLiteral("PESO_LIMITE")},
           .porCliente = true,
           .permiteAlterar = true,
           .pesquisa = Pesquisa{
               .config = {.titulo = QStringLiteral("Pesquisa de Servico x Cubagem"),
                          .retornos = {QStringLiteral("ID_SERVICO"), QStringLiteral("SEQ")},
                          .tabela = QStringLiteral("VIEW_PESQUISA_SERVICO_CUBAGEM"),
                          .campos = QStringLiteral("CD_CNPJ_CPF,ID_SERVICO,DS_SERVICO"),
                          .campoChave = QStringLiteral("ID_SERVICO"),
                          .camposFiltro = {QStringLiteral("CD_CNPJ_CPF")},
                          .ordem = QStringLiteral("CD_CNPJ_CPF,ID_SERVICO,DS_SERVICO")},
               .rotulos = {QStringLiteral("Cnpj/Cpf Cliente"), QStringLiteral("Cód.Serviço"),
                           QStringLiteral("Descr.Serviço")},
               .campos = {QStringLiteral("ID_SERVICO"), QStringLiteral("SEQ")},
               .filtraCliente = true}},
          parent)
{
    // Built ahead of the panel because Monta receives it as a ready widget.
    QWidget* servico = CampoServico();
    // SEQ has no field here, so the clerk never types it. PESO_LIMITE is the one number not marked
    // as required, although it belongs to the key.
    Monta({{{.campo = "ID_SERVICO", .rotulo = "Serviço", .obrigatorio = true, .colunas = 4, .pronto = servico}},
           {{.campo = "EQ_INI", .rotulo = "Valor Inicial", .tipo = TipoCampo::Numero, .obrigatorio = true,
             .nome = "DbEdt_EqIni", .largura = 8},
            {.campo = "EQ_FIM", .rotulo = "Valor Final", .tipo = TipoCampo::Numero, .obrigatorio = true,
             .nome = "DbEdt_EqFim", .largura = 8},
            {.campo = "EQ_VL", .rotulo = "Vl.Arredondado", .tipo = TipoCampo::Numero, .obrigatorio = true,
             .nome = "DbEdt_EqVl", .largura = 8},
            {.campo = "PESO_LIMITE", .rotulo = "Peso Limite", .tipo = TipoCampo::Numero, .nome = "DbEdt_PesoLimite",
             .largura = 8}}});
}
