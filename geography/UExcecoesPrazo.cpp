/*
 * Builds the detail list of weekday exceptions under a deadline rule, for whichever table and
 * columns an ExcecaoPrazo describes. One set of columns and input fields serves each such table:
 * the descriptor supplies the names that go into the query, the record procedure and the object
 * names. The query reads the weekday as a number and adds its name for the grid, while the input
 * field edits the number itself.
 */
#include "geography/UExcecoesPrazo.h"

#include "forms/UListaDetalhe.h"

namespace {

// The weekday of an exception, shown by name.
const char* const kDiaSemanaSql =
    "case dia_semana when 1 then 'Domingo' when 2 then 'Segunda' when 3 then 'Terça' when 4 then 'Quarta' "
    "when 5 then 'Quinta' when 6 then 'Sexta' when 7 then 'Sábado' end as ds_dia_semana";

}  // namespace

// The list follows the master screen through ID_SEQ: the value fills :id_seq in the query and is
// linked to the rule column for the record procedure. With tabela "x_excecao" the query reads
// dbo.x_excecao and the procedure is STORED_IAE_X_EXCECAO.
TListaDetalhe* CriaExcecoesPrazo(TFCadModel* tela, const ExcecaoPrazo& excecao, QWidget* pai)
{
    const QString& sufixo = excecao.sufixo;
    // Upper case for the field names of the list; the query text gets the same name in lower case.
    const QString cnpj = excecao.campoCnpj.toUpper();
    return new TListaDetalhe(
        tela,
        {.sufixo = sufixo,
         .sql = QStringLiteral("select %1, %2, dia_semana, qt_dias_limite, hr_limite, %3, dh_inclusao, usua_inclusao "
                               "from dbo.%4 where %1 = :id_seq order by %2, dia_semana")
                    .arg(excecao.campoRegra.toLower(), cnpj.toLower(), QString::fromUtf8(kDiaSemanaSql), excecao.tabela),
         .procedimento = "STORED_IAE_" + excecao.tabela.toUpper(),
         .ligacoes = {{excecao.campoRegra.toUpper(), "ID_SEQ"}},
         .chaveMestre = "ID_SEQ",
         .campoLinha = cnpj,
         .colunas = {{cnpj, "CNPJ/CPF"},
                     {"DS_DIA_SEMANA", "Dia da Semana"},
                     {"QT_DIAS_LIMITE", "Qtde Dias Limite"},
                     {"HR_LIMITE", "Hora Limite"},
                     {"DH_INCLUSAO", "Dt. Inclusão"},
                     {"USUA_INCLUSAO", "Usuário Inclusão"}},
         .campos = {{{.campo = cnpj, .rotulo = excecao.rotuloCnpj, .obrigatorio = true, .nome = "DbEdt_Cnpj" + sufixo,
                      .largura = 15, .pesquisa = "TFPesqComplexaCliente"},
                     {.campo = "DIA_SEMANA", .rotulo = "Dia da Semana (1 Domingo .. 7 Sábado)", .tipo = TipoCampo::Numero,
                      .obrigatorio = true, .nome = "DbEdt_Dia" + sufixo, .largura = 3},
                     {.campo = "QT_DIAS_LIMITE", .rotulo = "Qtde Dias Limite", .tipo = TipoCampo::Numero,
                      .obrigatorio = true, .nome = "DbEdt_Dias" + sufixo, .largura = 5},
                     {.campo = "HR_LIMITE", .rotulo = "Hora Limite", .nome = "DbEdt_Hora" + sufixo, .largura = 6}}},
         .soNaInclusao = {cnpj, "DIA_SEMANA"},
         .valoresIniciais = {{"DIA_SEMANA", 1}}},
        pai);
}
