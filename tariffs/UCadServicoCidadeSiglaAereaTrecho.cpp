/*
 * Runs the list screen for the legs of a client's services, a leg being identified by service,
 * origin city and destination city. The constructor hands the base class a description of the
 * screen (query, saving procedure, grid, keys, search) and then builds the entry panel over the
 * same dataset fields. Inserting and saving go through the base class, with defaults written after
 * its insert and the locations completed before its save. Two extra buttons work on many legs at
 * once, one deleting by service or by client and the other importing a spreadsheet; both do
 * nothing while Incluir is disabled.
 */
#include "tariffs/UCadServicoCidadeSiglaAereaTrecho.h"

#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogHost.h"
#include "tariffs/UServicoCidadeComum.h"

// The client filter is applied to the joined service, s.cd_cnpj_cpf, not to a column of the leg.
// dbo.cidade is joined twice, co for the origin and cd for the destination, and the alias
// descricao_destino keeps the two names apart; the grid, the descriptions and the panel use that
// same name, so a change to it must be made in all of them. The joins are inner, so a leg whose
// service or either city has no row does not appear in the list.
TFCadServicoCidadeSiglaAereaTrecho::TFCadServicoCidadeSiglaAereaTrecho(QWidget* parent)
    : TCadListaOpcaoServico(
          {.objeto = QStringLiteral("FCadServicoCidadeSiglaAereaTrecho"),
           .titulo = QStringLiteral("Cadastro de Serviço x Cidade x Trecho"),
           .sql = QStringLiteral(
               "select t.id_servico, t.id_cidade, t.id_cidade_destino, t.sig_siglaaerea, t.localizacao, "
               "t.sig_siglaaerea_destino, t.localizacao_destino, t.redespacho, t.km_rodado, t.usuario, t.data_hora, "
               "s.ds_servico, co.descricao, cd.descricao as descricao_destino "
               "from dbo.servico_cidade_siglaaerea_trecho t join dbo.servico s on s.id_servico = t.id_servico "
               "join dbo.cidade co on co.codigo = t.id_cidade join dbo.cidade cd on cd.codigo = t.id_cidade_destino "
               "where s.cd_cnpj_cpf = :cd_cnpj_cpf order by s.ds_servico, co.descricao, cd.descricao"),
           .procedimento = QStringLiteral("Stored_IAE_SERVICO_CIDADE_SIGLAAEREA_TRECHO"),
           .cadastro = {.nivel2 = "Tarifa", .nivel3 = "Serviços", .nivel4 = "Cadastro de Serviços X Cidade",
                        .paramRetorno1 = "@RETID_SERVICO", .paramRetorno2 = "@RETID_CIDADE", .chaveSimples = false},
           .colunas = {{.fieldName = QStringLiteral("ID_SERVICO"), .title = QStringLiteral("Serviço")},
                       {.fieldName = QStringLiteral("DS_SERVICO"), .title = QStringLiteral("Descrição do Serviço")},
                       {.fieldName = QStringLiteral("DESCRICAO"), .title = QStringLiteral("Origem")},
                       {.fieldName = QStringLiteral("SIG_SIGLAAEREA"), .title = QStringLiteral("Sigla")},
                       {.fieldName = QStringLiteral("DESCRICAO_DESTINO"), .title = QStringLiteral("Destino")},
                       {.fieldName = QStringLiteral("SIG_SIGLAAEREA_DESTINO"), .title = QStringLiteral("Sigla")},
                       {.fieldName = QStringLiteral("REDESPACHO"), .title = QStringLiteral("Redespacho")},
                       {.fieldName = QStringLiteral("KM_RODADO"), .title = QStringLiteral("KM Rodado")}},
           .chaves = {QStringLiteral("ID_SERVICO"), QStringLiteral("ID_CIDADE"), QStringLiteral("ID_CIDADE_DESTINO")},
           .porCliente = true,
           .permiteAlterar = true,
           .descricoes = {{QStringLiteral("ID_CIDADE"), QStringLiteral("DESCRICAO"), kSqlNomeCidade},
                          {QStringLiteral("ID_CIDADE_DESTINO"), QStringLiteral("DESCRICAO_DESTINO"), kSqlNomeCidade}},
           .pesquisa = Pesquisa{
               .config = {.titulo = QStringLiteral("Pesquisa de Serviços X Cidade"),
                          .retornos = {QStringLiteral("ID_SERVICO"), QStringLiteral("ID_CIDADE"),
                                       QStringLiteral("ID_CIDADE_DESTINO"), QStringLiteral("DS_SERVICO"),
                                       QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO_DESTINO")},
                          .tabela = QStringLiteral("VIEW_PESQUISA_SERVICO_CIDADE_SIGLAAEREA_TRECHO"),
                          .colunas = QStringLiteral(" * "),
                          .campos = QStringLiteral("ID_SERVICO,DS_SERVICO,DESCRICAO, DESCRICAO_DESTINO"),
                          .campoChave = QStringLiteral("ID_SERVICO"),
                          .camposFiltro = {QStringLiteral("CD_CNPJ_CPF")},
                          .ordem = QStringLiteral("DS_SERVICO")},
               .rotulos = {QStringLiteral("Código serviço"), QStringLiteral("Descrição do serviço"),
                           QStringLiteral("Cidade")},
               .campos = {QStringLiteral("ID_SERVICO"), QStringLiteral("ID_CIDADE"), QStringLiteral("ID_CIDADE_DESTINO")},
               .filtraCliente = true}},
          parent)
{
    // Created before Monta, which takes the finished widget through .pronto instead of building a
    // field for ID_SERVICO.
    QWidget* servico = CampoServico();
    // ORIGEM and DESTINO are not columns of the query: they name the two groups, and the real
    // fields are those passed to LinhaCidadeServico. Its last argument is empty for the origin and
    // "Destino" for the destination, which tells apart the two sets of controls built by the same
    // helper.
    Monta({{{.campo = "ID_SERVICO", .rotulo = "Serviço", .obrigatorio = true, .colunas = 4, .pronto = servico}},
           {{.campo = "ORIGEM",
             .rotulo = "Origem",
             .colunas = 5,
             .grupo = {LinhaCidadeServico(this, ds, {"ID_CIDADE", "DESCRICAO", "SIG_SIGLAAEREA", "LOCALIZACAO", ""})}}},
           {{.campo = "DESTINO",
             .rotulo = "Destino",
             .colunas = 5,
             .grupo = {LinhaCidadeServico(this, ds, {"ID_CIDADE_DESTINO", "DESCRICAO_DESTINO", "SIG_SIGLAAEREA_DESTINO",
                                                     "LOCALIZACAO_DESTINO", "Destino"})}}},
           {{.campo = "REDESPACHO", .rotulo = "Redespacho", .tipo = TipoCampo::Marca, .nome = "DBCk_Redespacho"},
            {.campo = "KM_RODADO", .rotulo = "KM Rodado", .tipo = TipoCampo::Numero, .nome = "DbEdt_KmRodado",
             .largura = 8},
            {.campo = "USUARIO", .rotulo = "Responsável", .tipo = TipoCampo::Leitura},
            {.campo = "DATA_HORA", .rotulo = "Data/Hora", .tipo = TipoCampo::Leitura}}});
    // The button is kept in a member and its click runs ExcluirTudoClick through a lambda that
    // captures this, so the screen must still exist when the button is pressed.
    ExcluirTudo = AcrescentaBotao(QStringLiteral("ExcluirTudo"), QStringLiteral("Excluir Tudo"),
                                  QStringLiteral("Excluir os trechos de um serviço ou cliente"),
                                  [this] { ExcluirTudoClick(); });
    Importar = AcrescentaBotao(QStringLiteral("Importar"), QStringLiteral("Importar"),
                               QStringLiteral("Importar Notas de Despacho"), [this] { ImportarClick(); });
}

void TFCadServicoCidadeSiglaAereaTrecho::IncluirClick()
{
    // The base insert has to come first, because the defaults below need a row that is already
    // being edited.
    TCadListaOpcaoServico::IncluirClick();
    // If the base insert did not leave Qry in edit mode, no default is written and the current row
    // stays as it was.
    if (!EmEdicao(*Qry))
        return;
    // A new leg starts without redispatch, with 0 km and with location "C" at both ends; the clerk
    // changes what differs.
    Qry->fieldByName(QStringLiteral("REDESPACHO")).setValue(false);
    Qry->fieldByName(QStringLiteral("KM_RODADO")).setValue(0);
    Qry->fieldByName(QStringLiteral("LOCALIZACAO")).setValue(QStringLiteral("C"));
    Qry->fieldByName(QStringLiteral("LOCALIZACAO_DESTINO")).setValue(QStringLiteral("C"));
}

// The procedure's message for the clerk is shown once the saved leg is shown again.
void TFCadServicoCidadeSiglaAereaTrecho::GravarClick()
{
    // Order matters here: the record is updated, then the locations are completed in Qry, and the
    // base class saves after that. Completing them after the save would leave the stored leg
    // without those values.
    Qry->updateRecord();
    // Both location fields are passed because a leg has two ends to complete.
    CompletaLugarServico(*Qry, {QStringLiteral("LOCALIZACAO"), QStringLiteral("LOCALIZACAO_DESTINO")});
    TCadListaOpcaoServico::GravarClick();
    // Read after the base save, since @RETMSG is a parameter of the procedure that does the
    // saving. Trimming means that a message made of blanks opens no dialog.
    const QString mensagem = Stored->paramByName(QStringLiteral("@RETMSG")).asString().trimmed();
    if (!mensagem.isEmpty())
        MensagemSistema(this, mensagem, MB_ICONINFORMATION);
    // Puts the clerk on Incluir, ready for the next leg; when the button is disabled the focus is
    // left alone.
    if (Incluir->isEnabled())
        Incluir->setFocus();
}

// The first question picks the path and the second asks for the value; of servico and cnpj, one is
// filled and the other stays a null QVariant. Answering yes and typing 12 sends cnpj null and
// servico 12, while the client path sends the typed text as cnpj and servico null.
void TFCadServicoCidadeSiglaAereaTrecho::ExcluirTudoClick()
{
    if (!Incluir->isEnabled())
        return;
    // IDYES alone selects deletion by service; any other result goes on to ask for the client's
    // CNPJ.
    const bool porServico =
        MensagemSistema(this, QStringLiteral("Deseja excluir por serviço?"), MB_YESNO | MB_ICONQUESTION) == IDYES;
    const std::optional<QString> resposta =
        porServico ? korv::ui::DialogHost::inputText(this, QStringLiteral("Serviço"),
                                                     QStringLiteral("Insira o ID do serviço para a exclusão"))
                   : korv::ui::DialogHost::inputText(this, QStringLiteral("CNPJ do Cliente"),
                                                     QStringLiteral("Insira o CNPJ do cliente para a exclusão"));
    // No answer and an answer of blanks both become an empty text here, and the method ends before
    // anything is deleted.
    const QString texto = resposta.value_or(QString()).trimmed();
    if (texto.isEmpty())
        return;
    QVariant servico;
    QVariant cnpj;
    if (porServico) {
        bool numero = false;
        // toInt accepts the text only if the whole of it is a number that fits an int: "45" gives
        // 45, while "45a" or a number that is too large sets numero to false. The method then
        // returns with an error message, before the delete is called.
        servico = texto.toInt(&numero);
        if (!numero) {
            MensagemSistema(this, QStringLiteral("'%1' não é um número de serviço válido.").arg(texto), MB_ICONERROR);
            return;
        }
    } else {
        cnpj = texto;
    }
    // The values are given in the order of the placeholders, cnpj first. The cast states the type
    // of servico even when null is bound to it.
    Qry->connection()->queryValue(
        QStringLiteral("select dbo.stored_exclui_servico_cidade_siglaaerea_trecho(:cnpj, cast(:servico as integer))"),
        {cnpj, servico});
    MensagemSistema(this,
                    porServico ? QStringLiteral("Registros do Serviço informado excluídos com sucesso!")
                               : QStringLiteral("Registros do CNPJ informado excluídos com sucesso!"),
                    MB_ICONINFORMATION);
}

// The sheet's rows go to a spreadsheet table, dbo.planilha_servico_cidade_siglaaerea_trecho, which
// is not the table the list reads. The list is reloaded only when ImportaPlanilhaTela returns
// true.
void TFCadServicoCidadeSiglaAereaTrecho::ImportarClick()
{
    if (!Incluir->isEnabled())
        return;
    if (ImportaPlanilhaTela(this, *Qry->connection(),
                            {.nome = QStringLiteral("servico_cidade_siglaaerea_trecho"),
                             .tabelaReal = QStringLiteral("dbo.planilha_servico_cidade_siglaaerea_trecho"),
                             .colunas = {QStringLiteral("ID_SERVICO"), QStringLiteral("ID_CIDADE"),
                                         QStringLiteral("ID_CIDADE_DESTINO"), QStringLiteral("SIG_SIGLAAEREA"),
                                         QStringLiteral("LOCALIZACAO"), QStringLiteral("SIG_SIGLAAEREA_DESTINO"),
                                         QStringLiteral("LOCALIZACAO_DESTINO"), QStringLiteral("REDESPACHO"),
                                         QStringLiteral("KM_RODADO")}}))
        Recarrega();
}
