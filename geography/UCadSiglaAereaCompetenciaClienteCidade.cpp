/*
 * Sets up the shared competence-rule form for rules that depend on both a city and a client. As in
 * the other competence screens, the constructor passes a settings record to the base class and
 * then declares the fields, and the base class runs the form from there. The city arrives through
 * setCodCidade and Preset, and becomes the :contexto value that selects the rules in the grid.
 */
#include "geography/UCadSiglaAereaCompetenciaClienteCidade.h"

// The context is a city code, a number, hence contextoNumerico; the sibling screens whose context
// is a competence, state or airport code leave it unset. incluiSemRegras lets a city without rules
// go straight to a new one. The search shows its filters, and sqlDescricaoFiltro turns the city
// code, given as :id, into the city name. The search returns the client code and camposRegra names
// that same column, so the two lists must change together.
TFCadSiglaAereaCompetenciaClienteCidade::TFCadSiglaAereaCompetenciaClienteCidade(QWidget* parent)
    : TFCadCompetenciaBase({.objeto = QStringLiteral("FCadSiglaAereaCompetenciaClienteCidade"),
             .titulo = QStringLiteral("Competência por Cidade e Cliente"),
             .tabela = QStringLiteral("siglaaerea_competencia_cliente_cidade"),
             .procedimento = QStringLiteral("STORED_IAE_SIGLAAEREA_COMPETENCIA_CLIENTE_CIDADE"),
             .campoContexto = QStringLiteral("COD_CIDADE"),
             .contextoNumerico = true,
             .sqlGrade = QStringLiteral("select r.seq, r.sig_competencia, r.cod_cnpj_cpf, c.nome, r.sig_competencia_origem, "
                                        "r.dt_vigencia, r.tp_inativo as inativo from dbo.siglaaerea_competencia_cliente_cidade r "
                                        "left join dbo.cliente c on c.codigo_cnpj_cpf = r.cod_cnpj_cpf "
                                        "where r.cod_cidade = :contexto order by c.nome, r.dt_vigencia"),
             .colunas = {{.fieldName = QStringLiteral("SIG_COMPETENCIA"), .title = QStringLiteral("Comp.")}, {.fieldName = QStringLiteral("COD_CNPJ_CPF"), .title = QStringLiteral("CNPJ")}, {.fieldName = QStringLiteral("NOME"), .title = QStringLiteral("Razão Social")},
                         {.fieldName = QStringLiteral("SIG_COMPETENCIA_ORIGEM"), .title = QStringLiteral("Sig. Comp. Orig.")}, {.fieldName = QStringLiteral("DT_VIGENCIA"), .title = QStringLiteral("Vigência")},
                         {.fieldName = QStringLiteral("INATIVO"), .title = QStringLiteral("Inativo")}},
             .incluiSemRegras = true,
             .pesquisa = PesquisaCompetencia{
                 .pesquisa = {.config = {.titulo = QStringLiteral("Pesquisa de Competência X Cliente X Cidade"),
                                         .retornos = {QStringLiteral("COD_CNPJ_CPF")},
                                         .tabela = QStringLiteral("SIGLAAEREA_COMPETENCIA_CLIENTE_CIDADE"),
                                         .colunas = QStringLiteral("COD_CNPJ_CPF, SIG_COMPETENCIA"),
                                         .campos = QStringLiteral("COD_CNPJ_CPF, SIG_COMPETENCIA"),
                                         .campoChave = QStringLiteral("COD_CNPJ_CPF"),
                                         // The city twice: see PesquisarClick.
                                         .camposFiltro = {QStringLiteral("COD_CIDADE"), QStringLiteral("COD_CIDADE")},
                                         .ordem = QStringLiteral("COD_CNPJ_CPF"),
                                         .mostraFiltros = true},
                              .rotulos = {QStringLiteral("CNPJ/CPF"), QStringLiteral("Sigla de Competência")},
                              .ocultaFiltro1 = false},
                 .rotuloFiltro = QStringLiteral("Cidade"),
                 .sqlDescricaoFiltro = QStringLiteral("select descricao from dbo.cidade where codigo=:id"),
                 .camposRegra = {QStringLiteral("COD_CNPJ_CPF")}}},
                           parent)
{
    // The city has its own search here and is mandatory, so it can be chosen in the form as well
    // as preset. Two airport-code fields use the same search: SIG_COMPETENCIA is mandatory, while
    // SIG_COMPETENCIA_ORIGEM may stay empty. The field names must match the columns of the rule,
    // except for entries with a ready widget, such as SB_PESQCLIENTE, whose name just labels the
    // place in the row.
    DeclaraRegra({{{.campo = "COD_CIDADE", .rotulo = "Cód.Cidade", .tipo = TipoCampo::Leitura, .obrigatorio = true, .largura = 8,
                   .pesquisa = "TFPesqSimplesCidade"}},
                 {{.campo = "COD_CNPJ_CPF", .rotulo = "CNPJ/CPF Cliente", .tipo = TipoCampo::Leitura, .obrigatorio = true,
                   .largura = 15},
                  {.campo = "SB_PESQCLIENTE", .rotulo = "", .pronto = SB_PesqCliente},
                  {.campo = "NOME_CLIENTE", .rotulo = "Razão Social", .tipo = TipoCampo::Leitura, .colunas = 2}},
                 {{.campo = "SIG_COMPETENCIA", .rotulo = "Sig. Comp.", .tipo = TipoCampo::Leitura, .obrigatorio = true,
                   .largura = 4, .pesquisa = "TFPesqSimplesSiglaAerea"},
                  {.campo = "SIG_COMPETENCIA_ORIGEM", .rotulo = "Sig. Comp. Orig.", .tipo = TipoCampo::Leitura, .largura = 4,
                   .pesquisa = "TFPesqSimplesSiglaAerea"}},
                 {{.campo = "TP_INATIVO", .rotulo = "Inativo", .tipo = TipoCampo::Marca},
                  {.campo = "DT_VIGENCIA", .rotulo = "Vigência", .tipo = TipoCampo::Data}}});
}
