/*
 * Sets up the shared competence-rule form for rules that swap a competence for another one when
 * the cargo belongs to a given client. The constructor does all the work in two steps: it hands
 * the base class one settings record with the table, procedure, grid query and search, and then
 * declares the input fields. Control stays in the base class afterwards, and the competence that
 * selects the rules enters through setSigCompetencia, which passes it to Preset.
 */
#include "geography/UCadSiglaAereaCompetenciaCliente.h"

// SIG_COMPETENCIA is the context: the grid query compares it with :contexto, so the grid holds the
// rules of one competence, by client name and then validity date. The left join keeps a rule whose
// client has no record, with an empty name. TP_INATIVO is renamed in the query because the grid
// column asks for INATIVO. retornos and camposRegra list the same three columns in the same order,
// so change both together.
TFCadSiglaAereaCompetenciaCliente::TFCadSiglaAereaCompetenciaCliente(QWidget* parent)
    : TFCadCompetenciaBase({.objeto = QStringLiteral("FCadSiglaAereaCompetenciaCliente"),
             .titulo = QStringLiteral("Cadastro de Competência por Cliente"),
             .tabela = QStringLiteral("siglaaerea_competencia_cliente"),
             .procedimento = QStringLiteral("STORED_IAE_SIGLAAEREA_COMPETENCIA_CLIENTE"),
             .campoContexto = QStringLiteral("SIG_COMPETENCIA"),
             .sqlGrade = QStringLiteral("select r.seq, r.sig_competencia, r.cod_cnpj_cpf, r.sig_competencia_cnpj_cpf, c.nome, "
                                        "r.dt_vigencia, r.tp_inativo as inativo from dbo.siglaaerea_competencia_cliente r "
                                        "left join dbo.cliente c on c.codigo_cnpj_cpf = r.cod_cnpj_cpf "
                                        "where r.sig_competencia = :contexto order by c.nome, r.dt_vigencia"),
             .colunas = {{.fieldName = QStringLiteral("SIG_COMPETENCIA"), .title = QStringLiteral("Sig. Comp.")}, {.fieldName = QStringLiteral("COD_CNPJ_CPF"), .title = QStringLiteral("CNPJ/CPF Cliente")},
                         {.fieldName = QStringLiteral("SIG_COMPETENCIA_CNPJ_CPF"), .title = QStringLiteral("Sig. Comp Cliente")}, {.fieldName = QStringLiteral("NOME"), .title = QStringLiteral("Nome")},
                         {.fieldName = QStringLiteral("DT_VIGENCIA"), .title = QStringLiteral("Vigência")}, {.fieldName = QStringLiteral("INATIVO"), .title = QStringLiteral("Inativo")}},
             .pesquisa = PesquisaCompetencia{
                 .pesquisa = {.config = {.titulo = QStringLiteral("Pesquisa de Competência X Cliente"),
                                         .retornos = {QStringLiteral("SIG_COMPETENCIA"), QStringLiteral("COD_CNPJ_CPF"),
                                                      QStringLiteral("DT_VIGENCIA")},
                                         .tabela = QStringLiteral("SIGLAAEREA_COMPETENCIA_CLIENTE"),
                                         .colunas = QStringLiteral("SIG_COMPETENCIA,COD_CNPJ_CPF,SIG_COMPETENCIA_CNPJ_CPF,"
                                                                   "DT_VIGENCIA,DT_HORA,USUARIO,DT_ALTERACAO,USUA_ALTERACAO"),
                                         .campos = QStringLiteral("SIG_COMPETENCIA, COD_CNPJ_CPF, SIG_COMPETENCIA_CNPJ_CPF"),
                                         .campoChave = QStringLiteral("SIG_COMPETENCIA"),
                                         .camposFiltro = {QStringLiteral("SIG_COMPETENCIA")},
                                         .ordem = QStringLiteral("SIG_COMPETENCIA")},
                              .rotulos = {QString(), QStringLiteral("CNPJ/CPF"), QString()}},
                 .rotuloFiltro = QStringLiteral("Sigla Aérea"),
                 .camposRegra = {QStringLiteral("SIG_COMPETENCIA"), QStringLiteral("COD_CNPJ_CPF"), QStringLiteral("DT_VIGENCIA")},
                 .esvaziaAoCancelar = true}},
                           parent)
{
    // Each inner list is one row of the form. SIG_COMPETENCIA has no search and is not mandatory,
    // since it is the context of the rule and not a choice made here; the client and the replacing
    // competence are mandatory. SB_PesqCliente is a finished button of the base class that is
    // merely placed beside the client code. The client name is NOME_CLIENTE here but NOME in the
    // grid query.
    DeclaraRegra({{{.campo = "SIG_COMPETENCIA", .rotulo = "Sig. Comp.", .tipo = TipoCampo::Leitura, .largura = 4}},
                 {{.campo = "COD_CNPJ_CPF", .rotulo = "CNPJ/CPF Cliente", .tipo = TipoCampo::Leitura, .obrigatorio = true,
                   .largura = 15},
                  {.campo = "SB_PESQCLIENTE", .rotulo = "", .pronto = SB_PesqCliente},
                  {.campo = "NOME_CLIENTE", .rotulo = "Razão Social", .tipo = TipoCampo::Leitura, .colunas = 2}},
                 {{.campo = "SIG_COMPETENCIA_CNPJ_CPF", .rotulo = "Sig. Comp Cliente", .tipo = TipoCampo::Leitura,
                   .obrigatorio = true, .largura = 4, .pesquisa = "TFPesqSimplesSiglaAerea"},
                  {.campo = "TP_INATIVO", .rotulo = "Inativo", .tipo = TipoCampo::Marca},
                  {.campo = "DT_VIGENCIA", .rotulo = "Vigência", .tipo = TipoCampo::Data}}});
}
