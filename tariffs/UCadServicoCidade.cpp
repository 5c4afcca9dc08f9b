/*
 * Maintains the cities served by each service of a client, mostly by configuring a shared list
 * screen. The constructor hands the base its query, stored procedure, keys and lookup, then lays
 * out the fields and adds two buttons. Include and save extend the base handlers with defaults and
 * a completed location. Delete-all and import write to the database outside Qry, so both have to
 * reload the list afterwards.
 */
#include "tariffs/UCadServicoCidade.h"

#include "FuncaoGlobal/UCamposObrigatorios.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "tariffs/UServicoCidadeComum.h"

// A row is identified by service and city together, so the pair appears in chaves, in the two
// return parameters and in the fields the lookup returns; a change to the key must reach all
// three. The query lists the rows of one client, found through the service. Its inner joins supply
// the service name, city name and state, which are for display, and leave out a row whose service
// or city does not exist.
TFCadServicoCidade::TFCadServicoCidade(QWidget* parent)
    : TCadListaOpcaoServico(
          {.objeto = QStringLiteral("FCadServicoCidade"),
           .titulo = QStringLiteral("Cadastro de Serviço x Cidade"),
           .sql = QStringLiteral(
               "select c.id_servico, c.id_cidade, c.sig_siglaaerea, c.localizacao, c.redespacho, c.km_rodado, "
               "c.usuario, c.data_hora, s.ds_servico, ci.descricao, ci.sig_estado "
               "from dbo.servico_cidade_siglaaerea c join dbo.servico s on s.id_servico = c.id_servico "
               "join dbo.cidade ci on ci.codigo = c.id_cidade "
               "where s.cd_cnpj_cpf = :cd_cnpj_cpf order by s.ds_servico, ci.descricao"),
           .procedimento = QStringLiteral("STORED_IAE_SERVICO_CIDADE_SIGLAAEREA"),
           .cadastro = {.nivel2 = "Tarifa", .nivel3 = "Serviços", .nivel4 = "Cadastro de Serviços X Cidade",
                        .paramRetorno1 = "@RET_ID_SERVICO", .paramRetorno2 = "@RET_ID_CIDADE",
                        .chaveSimples = false},
           .colunas = {{.fieldName = QStringLiteral("ID_SERVICO"), .title = QStringLiteral("Serviço")},
                       {.fieldName = QStringLiteral("DS_SERVICO"), .title = QStringLiteral("Descrição do Serviço")},
                       {.fieldName = QStringLiteral("DESCRICAO"), .title = QStringLiteral("Cidade")},
                       {.fieldName = QStringLiteral("SIG_ESTADO"), .title = QStringLiteral("UF")},
                       {.fieldName = QStringLiteral("SIG_SIGLAAEREA"), .title = QStringLiteral("Sigla Aérea")},
                       {.fieldName = QStringLiteral("LOCALIZACAO"), .title = QStringLiteral("Localização")},
                       {.fieldName = QStringLiteral("REDESPACHO"), .title = QStringLiteral("Redespacho")},
                       {.fieldName = QStringLiteral("KM_RODADO"), .title = QStringLiteral("KM Rodado")}},
           .chaves = {QStringLiteral("ID_SERVICO"), QStringLiteral("ID_CIDADE")},
           .porCliente = true,
           .permiteAlterar = true,
           .descricoes = {{QStringLiteral("ID_CIDADE"), QStringLiteral("DESCRICAO"), kSqlNomeCidade}},
           .pesquisa = Pesquisa{
               .config = {.titulo = QStringLiteral("Pesquisa de Serviços X Cidade"),
                          .retornos = {QStringLiteral("ID_SERVICO"), QStringLiteral("ID_CIDADE"),
                                       QStringLiteral("DS_SERVICO"), QStringLiteral("DESCRICAO")},
                          .tabela = QStringLiteral("VIEW_PESQUISA_SERVICO_CIDADE_SIGLAAEREA"),
                          .colunas = QStringLiteral(" * "),
                          .campos = QStringLiteral("ID_SERVICO,DS_SERVICO,DESCRICAO"),
                          .campoChave = QStringLiteral("ID_SERVICO"),
                          .camposFiltro = {QStringLiteral("CD_CNPJ_CPF")},
                          .ordem = QStringLiteral("DS_SERVICO")},
               .rotulos = {QStringLiteral("Código serviço"), QStringLiteral("Descrição do serviço"),
                           QStringLiteral("Cidade")},
               .campos = {QStringLiteral("ID_SERVICO"), QStringLiteral("ID_CIDADE")},
               .filtraCliente = true}},
          parent)
{
    // The service field is made beforehand and passed to Monta as a ready widget, while the
    // declaration around it still marks ID_SERVICO as required.
    QWidget* servico = CampoServico();
    Monta({{{.campo = "ID_SERVICO", .rotulo = "Serviço", .obrigatorio = true, .colunas = 4, .pronto = servico}},
           LinhaCidadeServico(this, ds, {"ID_CIDADE", "DESCRICAO", "SIG_SIGLAAEREA", "LOCALIZACAO", ""}),
           {{.campo = "REDESPACHO", .rotulo = "Redespacho", .tipo = TipoCampo::Marca, .nome = "DBCk_Redespacho"},
            {.campo = "KM_RODADO", .rotulo = "KM Rodado", .tipo = TipoCampo::Numero, .nome = "DbEdt_KmRodado",
             .largura = 8},
            {.campo = "USUARIO", .rotulo = "Responsável", .tipo = TipoCampo::Leitura},
            {.campo = "DATA_HORA", .rotulo = "Data/Hora", .tipo = TipoCampo::Leitura}}});
    ExcluirTudo = AcrescentaBotao(QStringLiteral("ExcluirTudo"), QStringLiteral("Excluir Tudo"),
                                  QStringLiteral("Excluir todas as cidades do serviço"), [this] { ExcluirTudoClick(); });
    Importar = AcrescentaBotao(QStringLiteral("Importar"), QStringLiteral("Importar"),
                               QStringLiteral("Importar Notas de Despacho"), [this] { ImportarClick(); });
}

void TFCadServicoCidade::IncluirClick()
{
    TCadListaOpcaoServico::IncluirClick();
    // The base include may leave the record out of edit; the defaults are then skipped, since
    // there is no new row to receive them.
    if (!EmEdicao(*Qry))
        return;
    Qry->fieldByName(QStringLiteral("REDESPACHO")).setValue(false);
    Qry->fieldByName(QStringLiteral("KM_RODADO")).setValue(0);
    // New rows start with location "C", no redespacho and 0 km; the clerk can change all three
    // before saving.
    Qry->fieldByName(QStringLiteral("LOCALIZACAO")).setValue(QStringLiteral("C"));
}

void TFCadServicoCidade::GravarClick()
{
    Qry->updateRecord();
    // Stands between updateRecord and the base save, so it works on the record as typed and what
    // it completes is part of what gets saved.
    CompletaLugarServico(*Qry, {QStringLiteral("LOCALIZACAO")});
    TCadListaOpcaoServico::GravarClick();
}

// Every city row of the service of the row shown.
void TFCadServicoCidade::ExcluirTudoClick()
{
    // Needs the right to delete and a current row, because the row supplies the service number
    // used below.
    if (!Excluir->isEnabled() || Qry->isEmpty())
        return;
    // Any answer other than Yes, including closing the box, ends here with nothing deleted.
    if (MensagemSistema(this, QStringLiteral("Confirma exclusão de todos os ítens?"), MB_YESNO | MB_ICONWARNING)
        != IDYES)
        return;
    // The procedure is called through a select, for its effect; the returned number is ignored.
    // Only the service is passed, the remaining arguments being null, so the scope is one service
    // and not the whole list: with the cursor on a row of service 5, the rows of service 8 stay.
    // The cast gives the parameter the integer type the function is called with.
    Qry->connection()->queryValue(
        QStringLiteral("select ret_id_servico from dbo.stored_iae_servico_cidade_siglaaerea('X', "
                       "cast(:s as integer), null, null, null, null, null, null)"),
        {Qry->fieldByName(QStringLiteral("ID_SERVICO")).value()});
    // The rows were removed behind the dataset's back, and without a reload the list would go on
    // showing them.
    Recarrega();
}

void TFCadServicoCidade::ImportarClick()
{
    // An import creates rows, so it depends on the same right as Incluir.
    if (!Incluir->isEnabled())
        return;
    // The six columns are the ones the clerk can fill on the screen; user and time are not
    // expected in the sheet. The list is reloaded only when the import reports success.
    if (ImportaPlanilhaTela(this, *Qry->connection(),
                            {.nome = QStringLiteral("servico_cidade_siglaaerea"),
                             .tabelaReal = QStringLiteral("dbo.planilha_servico_cidade_siglaaerea"),
                             .colunas = {QStringLiteral("ID_SERVICO"), QStringLiteral("ID_CIDADE"),
                                         QStringLiteral("SIG_SIGLAAEREA"), QStringLiteral("LOCALIZACAO"),
                                         QStringLiteral("REDESPACHO"), QStringLiteral("KM_RODADO")}}))
        Recarrega();
}
