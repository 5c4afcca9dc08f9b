/*
 * The base list screen receives a query limited to one client, a key of service and airport, and a
 * search that returns both parts of it. The panel then edits the selected row through a ready
 * service field, an airport field with its own search and a radio group for the location. A new
 * record is started by the base and then given a default location.
 */
#include "tariffs/UCadServicoLocalizacao.h"

#include "forms/UFuncoesTela.h"

TFCadServicoLocalizacao::TFCadServicoLocalizacao(QWidget* parent)
    : TCadListaOpcaoServico(
          {.objeto = QStringLiteral("FCadServicoLocalizacao"),
           .titulo = QStringLiteral("Cadastro de Serviços x Localização"),
           .sql = QStringLiteral("select l.id_servico, l.sig_siglaaerea, l.localizacao, s.ds_servico "
                                 "from dbo.servico_localizacao l join dbo.servico s on s.id_servico = l.id_servico "
                                 "where s.cd_cnpj_cpf = :cd_cnpj_cpf order by s.ds_servico, l.sig_siglaaerea"),
           .procedimento = QStringLiteral("STORED_IAE_SERVICO_LOCALIZACAO"),
           .cadastro = {.nivel2 = "Tarifa", .nivel3 = "Serviços", .nivel4 = "Cadastro de Serviço x Localização",
                        .paramRetorno1 = "@RET_ID_SERVICO", .paramRetorno2 = "@RET_SIG_SIGLAAEREA",
                        .chaveSimples = false},
           .colunas = {{.fieldName = QStringLiteral("ID_SERVICO"), .title = QStringLiteral("Serviço")},
                       {.fieldName = QStringLiteral("DS_SERVICO"), .title = QStringLiteral("Descrição")},
                       {.fieldName = QStringLiteral("SIG_SIGLAAEREA"), .title = QStringLiteral("Sigla Aérea")},
                       {.fieldName = QStringLiteral("LOCALIZACAO"), .title = QStringLiteral("Localização")}},
           .chaves = {QStringLiteral("ID_SERVICO"), QStringLiteral("SIG_SIGLAAEREA")},
           .porCliente = true,
           .pesquisa = Pesquisa{
               .config = {.titulo = QStringLiteral("Pesquisa de Servico x Localização"),
                          .retornos = {QStringLiteral("ID_SERVICO"), QStringLiteral("SIG_SIGLAAEREA")},
                          .tabela = QStringLiteral("VIEW_PESQUISA_SERVICO_LOCALIZACAO"),
                          .campos = QStringLiteral("SIG_SIGLAAEREA"),
                          .campoChave = QStringLiteral("SIG_SIGLAAEREA"),
                          .camposFiltro = {QStringLiteral("CD_CNPJ_CPF")},
                          .ordem = QStringLiteral("SIG_SIGLAAEREA")},
               .rotulos = {QStringLiteral("Sigla Aérea")},
               .campos = {QStringLiteral("ID_SERVICO"), QStringLiteral("SIG_SIGLAAEREA")},
               .filtraCliente = true}},
          parent)
{
    // Created before the layout, which places it as a ready widget instead of building a field of
    // its own.
    QWidget* servico = CampoServico();
    Monta({{{.campo = "ID_SERVICO", .rotulo = "Serviço", .obrigatorio = true, .colunas = 3, .pronto = servico}},
           {{.campo = "SIG_SIGLAAEREA", .rotulo = "Sigla Aérea", .tipo = TipoCampo::Leitura, .obrigatorio = true,
             .nome = "DbEdt_SigSiglaAerea", .largura = 4, .pesquisa = "TFPesqSimplesSiglaAerea"},
            {.campo = "LOCALIZACAO",
             .pronto = CriaRadioOpcao(Painel, ds, QStringLiteral("RG_Localizacao"), QStringLiteral("Localização"),
                                      QStringLiteral("LOCALIZACAO"),
                                      {{QStringLiteral("Capital"), QStringLiteral("C")},
                                       {QStringLiteral("Interior"), QStringLiteral("I")}})}}});
}

void TFCadServicoLocalizacao::IncluirClick()
{
    TCadListaOpcaoServico::IncluirClick();
    // A new row starts as I, so the radio group is never left blank on an insert. The test skips
    // this when the base call did not open a record for editing.
    if (EmEdicao(*Qry))
        Qry->fieldByName(QStringLiteral("LOCALIZACAO")).setValue(QStringLiteral("I"));
}
