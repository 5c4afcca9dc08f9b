/*
 * Keeps the sender and recipient filters of one service, each with a criterion stored as a letter.
 * The constructor describes the list to the base class and builds the panel, where a radio group
 * edits that letter. IncluirClick gives new rows a starting criterion, and the two added buttons
 * delete all the service's filters or import filters from a spreadsheet, both reloading the list
 * afterwards.
 */
#include "tariffs/UCadServicoFiltroCNPJ.h"

#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBControls.h"

// The criterion appears twice in the query: CRITERIO_INVERSO is the stored letter that the panel
// edits, and CRITERIO is the text for the grid. The case turns S into SIM and U into Único, and
// anything else, null included, into NÃO. The left joins keep a filter in the list when its sender
// or recipient is empty or not found.
TFCadServicoFiltroCNPJ::TFCadServicoFiltroCNPJ(QWidget* parent)
    : TCadListaOpcaoServico(
          {.objeto = QStringLiteral("FCadServicoFiltroCNPJ"),
           .titulo = QStringLiteral("Filtro por CNPJ"),
           .sql = QStringLiteral(
               "select f.id_seq, f.id_servico, f.rem_cod_cnpj_cpf, f.dest_cod_cnpj_cpf, f.criterio_inverso, "
               "r.nome as nome_rem, d.nome as nome_dest, "
               "case f.criterio_inverso when 'S' then 'SIM' when 'U' then 'Único' else 'NÃO' end as criterio "
               "from dbo.servico_filtro_cnpj f "
               "left join dbo.cliente r on r.codigo_cnpj_cpf = f.rem_cod_cnpj_cpf "
               "left join dbo.cliente d on d.codigo_cnpj_cpf = f.dest_cod_cnpj_cpf "
               "where f.id_servico = :id_servico order by f.id_seq"),
           .procedimento = QStringLiteral("STORED_IAE_SERVICO_FILTRO_CNPJ"),
           .cadastro = {.nivel2 = "Tarifa", .nivel3 = "Serviços", .nivel4 = "Cadastro de Serviços",
                        .paramRetorno1 = "@RET_ID_SEQ"},
           .colunas = {{.fieldName = QStringLiteral("REM_COD_CNPJ_CPF"), .title = QStringLiteral("CNPJ Rem.")},
                       {.fieldName = QStringLiteral("NOME_REM"), .title = QStringLiteral("Razão Social Rem.")},
                       {.fieldName = QStringLiteral("DEST_COD_CNPJ_CPF"), .title = QStringLiteral("CNPJ Dest.")},
                       {.fieldName = QStringLiteral("NOME_DEST"), .title = QStringLiteral("Nome Dest.")},
                       {.fieldName = QStringLiteral("CRITERIO"), .title = QStringLiteral("Crit. Inverso")}},
           .chaves = {QStringLiteral("REM_COD_CNPJ_CPF"), QStringLiteral("DEST_COD_CNPJ_CPF")},
           .descricoes = {{QStringLiteral("REM_COD_CNPJ_CPF"), QStringLiteral("NOME_REM"),
                           QStringLiteral("select nome from dbo.cliente where codigo_cnpj_cpf = :c")},
                          {QStringLiteral("DEST_COD_CNPJ_CPF"), QStringLiteral("NOME_DEST"),
                           QStringLiteral("select nome from dbo.cliente where codigo_cnpj_cpf = :c")}}},
          parent)
{
    // The letters here must stay in step with the case in the query: a new option without its own
    // branch there would be listed as NÃO.
    auto* criterio = CriaRadioOpcao(Painel, ds, QStringLiteral("RG_Criterio"), QStringLiteral("Critério Inverso"),
                                    QStringLiteral("CRITERIO_INVERSO"),
                                    {{QStringLiteral("Sim"), QStringLiteral("S")},
                                     {QStringLiteral("Não"), QStringLiteral("N")},
                                     {QStringLiteral("Único"), QStringLiteral("U")}});
    // Neither code is marked as required, so the panel itself does not demand both a sender and a
    // recipient.
    Monta({{{.campo = "REM_COD_CNPJ_CPF", .rotulo = "CNPJ / CPF Remetente", .nome = "DbEdt_RemCnpj", .largura = 15,
             .pesquisa = "TFPesqComplexaCliente"},
            {.campo = "NOME_REM", .rotulo = "Razão Social", .tipo = TipoCampo::Leitura, .colunas = 2}},
           {{.campo = "DEST_COD_CNPJ_CPF", .rotulo = "CNPJ / CPF Destinatário", .nome = "DbEdt_DestCnpj",
             .largura = 15, .pesquisa = "TFPesqComplexaCliente"},
            {.campo = "NOME_DEST", .rotulo = "Nome", .tipo = TipoCampo::Leitura, .colunas = 2}},
           {{.campo = "CRITERIO_INVERSO", .pronto = criterio}}});
    ExcluirTudo = AcrescentaBotao(QStringLiteral("ExcluirTudo"), QStringLiteral("Excluir Tudo"),
                                  QStringLiteral("Excluir todos os filtros do serviço"), [this] { ExcluirTudoClick(); });
    Importar = AcrescentaBotao(QStringLiteral("Importar"), QStringLiteral("Importar"),
                               QStringLiteral("Importar Tarifas"), [this] { ImportarClick(); });
}

void TFCadServicoFiltroCNPJ::IncluirClick()
{
    // The criterion is set after the base insert, and only if that left a row in edit mode.
    // Starting at N leaves the radio group with an option already chosen.
    TCadListaOpcaoServico::IncluirClick();
    if (EmEdicao(*Qry))
        Qry->fieldByName(QStringLiteral("CRITERIO_INVERSO")).setValue(QStringLiteral("N"));
}

void TFCadServicoFiltroCNPJ::ExcluirTudoClick()
{
    // A service number of 0 stands for no service, and there is then nothing to delete. The button
    // also follows the state of Excluir, not that of Incluir as the import does.
    if (Servico() == 0 || !Excluir->isEnabled())
        return;
    if (MensagemSistema(this, QStringLiteral("Confirma exclusão de todos os registros deste serviço?"),
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Uses the same procedure that saves a filter, here with action X and the service as the one
    // value filled in. The nulls leave out the sequence, the two codes and the criterion, so the
    // call names no particular row.
    Qry->connection()->queryValue(
        QStringLiteral("select ret_id_seq from dbo.stored_iae_servico_filtro_cnpj('X', null, cast(:s as integer), null, "
                       "null, null, null)"),
        {Servico()});
    Recarrega();
}

void TFCadServicoFiltroCNPJ::ImportarClick()
{
    if (!Incluir->isEnabled())
        return;
    // The sheet has its own id_servico column, so each row carries its service number and the one
    // open on the screen is not passed. The result is not tested, so the list is reloaded after
    // every attempt.
    ImportaPlanilhaTela(this, *Qry->connection(),
                        {.nome = QStringLiteral("servico_filtro_cnpj"),
                         .tabelaReal = QStringLiteral("dbo.planilha_servico_filtro_cnpj"),
                         .colunas = {QStringLiteral("id_servico"), QStringLiteral("rem_cod_cnpj_cpf"),
                                     QStringLiteral("dest_cod_cnpj_cpf"), QStringLiteral("criterio_inverso")}});
    Recarrega();
}
