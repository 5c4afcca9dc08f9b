/*
 * The constructor describes the list to the base screen (query, stored procedure, grid columns,
 * key) and then lays out edit fields over the same dataset. Including and saving go through the
 * base methods: the inverse criterion gets its default after the base has started the record, and
 * the city check runs before the base stores it. Importar works beside that path, through a
 * spreadsheet import, and rereads the list when rows came in.
 */
#include "tariffs/UCadServicoFiltroCidade.h"

#include "FuncaoGlobal/UCamposObrigatorios.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"

namespace {

// The cast makes the comparison an integer one even when the city code is bound as text. Both ends
// of the pair use this query for their city name.
const QString kSqlCidade = QStringLiteral("select descricao from dbo.cidade where codigo = cast(:c as integer)");

}  // namespace

// Both city joins are left joins because either end may be empty: a filter with origin 10 and no
// destination still has to appear, with blank destination columns. An inner join would hide it.
// CRITERIO is only text for the grid, where a null criterion reads as NÃO; the edit field works on
// CRITERIO_INVERSO itself.
TFCadServicoFiltroCidade::TFCadServicoFiltroCidade(QWidget* parent)
    : TCadListaOpcaoServico(
          {.objeto = QStringLiteral("FCadServicoFiltroCidade"),
           .titulo = QStringLiteral("Filtro por Cidade"),
           .sql = QStringLiteral(
               "select f.id_seq, f.id_servico, f.id_cidade_origem, f.id_cidade_destino, f.criterio_inverso, "
               "o.descricao as desc_origem, o.sig_estado as sig_origem, d.descricao as desc_destino, "
               "d.sig_estado as sig_destino, case when f.criterio_inverso then 'SIM' else 'NÃO' end as criterio "
               "from dbo.servico_filtro_cidade f "
               "left join dbo.cidade o on o.codigo = f.id_cidade_origem "
               "left join dbo.cidade d on d.codigo = f.id_cidade_destino "
               "where f.id_servico = :id_servico order by f.id_seq"),
           .procedimento = QStringLiteral("STORED_IAE_SERVICO_FILTRO_CIDADE"),
           .cadastro = {.nivel2 = "Tarifa", .nivel3 = "Serviços", .nivel4 = "Cadastro de Serviços",
                        .paramRetorno1 = "@RET_ID_SEQ"},
           .colunas = {{.fieldName = QStringLiteral("DESC_ORIGEM"), .title = QStringLiteral("Cid. Origem")},
                       {.fieldName = QStringLiteral("SIG_ORIGEM"), .title = QStringLiteral("UF Orig.")},
                       {.fieldName = QStringLiteral("DESC_DESTINO"), .title = QStringLiteral("Cid. Destino")},
                       {.fieldName = QStringLiteral("SIG_DESTINO"), .title = QStringLiteral("UF Dest.")},
                       {.fieldName = QStringLiteral("CRITERIO"), .title = QStringLiteral("Crit. Inv.")}},
           .chaves = {QStringLiteral("ID_SEQ")},
           .permiteAlterar = true,
           .descricoes = {{QStringLiteral("ID_CIDADE_ORIGEM"), QStringLiteral("DESC_ORIGEM"), kSqlCidade},
                          {QStringLiteral("ID_CIDADE_DESTINO"), QStringLiteral("DESC_DESTINO"), kSqlCidade}}},
          parent)
{
    Monta({{{.campo = "ID_CIDADE_ORIGEM", .rotulo = "Origem", .tipo = TipoCampo::Leitura,
             .nome = "DbEdt_CidadeOrigem", .largura = 8, .pesquisa = "TFPesqSimplesCidade"},
            {.campo = "DESC_ORIGEM", .rotulo = "Nome da Cidade", .tipo = TipoCampo::Leitura, .colunas = 2}},
           {{.campo = "ID_CIDADE_DESTINO", .rotulo = "Destino", .tipo = TipoCampo::Leitura,
             .nome = "DbEdt_CidadeDestino", .largura = 8, .pesquisa = "TFPesqSimplesCidade"},
            {.campo = "DESC_DESTINO", .rotulo = "Nome da Cidade", .tipo = TipoCampo::Leitura, .colunas = 2}},
           {{.campo = "CRITERIO_INVERSO", .rotulo = "Critério Inverso", .tipo = TipoCampo::Marca,
             .nome = "DBCk_CriterioInverso"}}});
    Importar = AcrescentaBotao(QStringLiteral("Importar"), QStringLiteral("Importar"),
                               QStringLiteral("Importar Tarifas"), [this] { ImportarClick(); });
}

void TFCadServicoFiltroCidade::IncluirClick()
{
    TCadListaOpcaoServico::IncluirClick();
    // The default can only be written to a record open for editing, so nothing is set when the
    // base call did not start one. An untouched check box is then saved as false rather than null.
    if (EmEdicao(*Qry))
        Qry->fieldByName(QStringLiteral("CRITERIO_INVERSO")).setValue(false);
}

void TFCadServicoFiltroCidade::GravarClick()
{
    // The check below reads the record, so what is still in the controls has to reach it first.
    Qry->updateRecord();
    // One city is enough: origin 10 alone passes, and so does a destination alone. Only a pair
    // with both ends empty is refused.
    if (CampoVazio(*Qry, QStringLiteral("ID_CIDADE_ORIGEM")) && CampoVazio(*Qry, QStringLiteral("ID_CIDADE_DESTINO"))) {
        MensagemSistema(this, QStringLiteral("Os campos de cidades não podem ficar em branco"), MB_ICONINFORMATION);
        // The exception leaves before the base save is reached, so the record is not stored and
        // whatever called this method sees the abort.
        throw korv::db::Abort();
    }
    TCadListaOpcaoServico::GravarClick();
}

void TFCadServicoFiltroCidade::ImportarClick()
{
    // An import adds rows, so it follows the same condition as Incluir, even when called other
    // than by its button.
    if (!Incluir->isEnabled())
        return;
    if (ImportaPlanilhaTela(this, *Qry->connection(),
                            {.nome = QStringLiteral("servico_filtro_cidade"),
                             .tabelaReal = QStringLiteral("dbo.planilha_servico_filtro_cidade"),
                             .colunas = {QStringLiteral("id_servico"), QStringLiteral("id_cidade_origem"),
                                         QStringLiteral("id_cidade_destino"), QStringLiteral("criterio_inverso")}}))
        Recarrega();
}
