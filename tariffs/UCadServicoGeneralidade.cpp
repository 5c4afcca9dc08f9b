/*
 * The constructor gives the base list screen a query limited to one client, a four-part key and a
 * search that returns that same key, then builds the edit panel from a ready service field, plain
 * fields and two radio groups. A new record goes through the base first and then receives starting
 * values for the via and both locations. Together with the service the clerk chooses, those values
 * complete the key.
 */
#include "tariffs/UCadServicoGeneralidade.h"

#include "forms/UFuncoesTela.h"

// The service join brings both the description and the client the list is filtered by, as the
// surcharge rows are reached through their service. The surcharge join is a left join on sigla and
// model together, so a row without a match still shows, with an empty description. The key has
// four parts: service 12 with via 000 may hold one row for C to C and another for C to I. Keep the
// search's return columns and its target fields in the same order, and its labels in the order of
// the searched columns.
TFCadServicoGeneralidade::TFCadServicoGeneralidade(QWidget* parent)
    : TCadListaOpcaoServico(
          {.objeto = QStringLiteral("FCadServicoGeneralidade"),
           .titulo = QStringLiteral("Cadastro de Serviços x Generalidade"),
           .sql = QStringLiteral(
               "select g.id_servico, g.via, g.loc_origem, g.loc_destino, g.sig_generalidade, g.mod_generalidade, "
               "s.ds_servico, ge.descricao as ds_generalidade from dbo.servico_generalidade g "
               "join dbo.servico s on s.id_servico = g.id_servico "
               "left join dbo.generalidade ge on ge.sig_grupocliente = g.sig_generalidade "
               "and ge.sequencia = g.mod_generalidade "
               "where s.cd_cnpj_cpf = :cd_cnpj_cpf order by s.ds_servico, g.via, g.loc_origem, g.loc_destino"),
           .procedimento = QStringLiteral("STORED_IAE_SERVICO_GENERALIDADE"),
           .cadastro = {.nivel2 = "Tarifa", .nivel3 = "Serviços", .nivel4 = "Cadastro de Serviços",
                        .paramRetorno1 = "@RET_LOC_ORIGEM", .paramRetorno2 = "@RET_LOC_DESTINO",
                        .chaveSimples = false},
           .colunas = {{.fieldName = QStringLiteral("ID_SERVICO"), .title = QStringLiteral("Serviço")},
                       {.fieldName = QStringLiteral("DS_SERVICO"), .title = QStringLiteral("Descrição")},
                       {.fieldName = QStringLiteral("VIA"), .title = QStringLiteral("Via")},
                       {.fieldName = QStringLiteral("LOC_ORIGEM"), .title = QStringLiteral("Local Origem")},
                       {.fieldName = QStringLiteral("LOC_DESTINO"), .title = QStringLiteral("Local Destino")},
                       {.fieldName = QStringLiteral("SIG_GENERALIDADE"), .title = QStringLiteral("Generalidade")},
                       {.fieldName = QStringLiteral("MOD_GENERALIDADE"), .title = QStringLiteral("Modelo")},
                       {.fieldName = QStringLiteral("DS_GENERALIDADE"), .title = QStringLiteral("Descrição")}},
           .chaves = {QStringLiteral("ID_SERVICO"), QStringLiteral("VIA"), QStringLiteral("LOC_ORIGEM"),
                      QStringLiteral("LOC_DESTINO")},
           .porCliente = true,
           .pesquisa = Pesquisa{
               .config = {.titulo = QStringLiteral("Pesquisa de tarifas"),
                          .retornos = {QStringLiteral("ID_SERVICO"), QStringLiteral("VIA"), QStringLiteral("LOC_ORIGEM"),
                                       QStringLiteral("LOC_DESTINO")},
                          .tabela = QStringLiteral("VIEW_PESQUISA_SERVICO_GENERALIDADE"),
                          .colunas = QStringLiteral("ID_SERVICO,LOC_ORIGEM,LOC_DESTINO,VIA,SIG_GENERALIDADE,MOD_GENERALIDADE"),
                          .campos = QStringLiteral("id_servico, sig_generalidade, via"),
                          .campoChave = QStringLiteral("ID_SERVICO"),
                          .camposFiltro = {QStringLiteral("CD_CNPJ_CPF")},
                          .ordem = QStringLiteral("LOC_ORIGEM,LOC_DESTINO,SIG_GENERALIDADE")},
               .rotulos = {QStringLiteral("Código do Serviço"), QStringLiteral("Sigla da Generalidade"),
                           QStringLiteral("Via")},
               .campos = {QStringLiteral("ID_SERVICO"), QStringLiteral("VIA"), QStringLiteral("LOC_ORIGEM"),
                          QStringLiteral("LOC_DESTINO")},
               .filtraCliente = true}},
          parent)
{
    // Label first, stored letter second. Both radio groups use this one list, so the two ends
    // offer the same codes: with two choices each, a service and via can have up to four
    // combinations (C-C, C-I, I-C, I-I).
    const std::vector<std::pair<QString, QString>> locais = {{QStringLiteral("Capital"), QStringLiteral("C")},
                                                             {QStringLiteral("Interior"), QStringLiteral("I")}};
    // The service field is a finished widget, so it has to exist before the layout below takes it
    // through pronto.
    QWidget* servico = CampoServico();
    // The radio groups are also built beforehand, on Painel and bound to ds, so they edit the same
    // record as the fields Monta creates. Service, sigla and model are marked as required, while
    // the via and the locations start from the values IncluirClick sets.
    Monta({{{.campo = "ID_SERVICO", .rotulo = "Serviço", .obrigatorio = true, .colunas = 3, .pronto = servico}},
           {{.campo = "VIA", .rotulo = "Via", .nome = "DbEdt_Via", .largura = 4},
            {.campo = "SIG_GENERALIDADE", .rotulo = "Generalidade", .obrigatorio = true, .nome = "DbEdt_SigGeneralidade",
             .largura = 4},
            {.campo = "MOD_GENERALIDADE", .rotulo = "Modelo", .tipo = TipoCampo::Numero, .obrigatorio = true,
             .nome = "DbEdt_ModGeneralidade", .largura = 6}},
           {{.campo = "LOC_ORIGEM", .pronto = CriaRadioOpcao(Painel, ds, QStringLiteral("RG_LocalOrigem"),
                                                            QStringLiteral(" Local origem "),
                                                            QStringLiteral("LOC_ORIGEM"), locais)},
            {.campo = "LOC_DESTINO", .pronto = CriaRadioOpcao(Painel, ds, QStringLiteral("RG_LocalDestino"),
                                                             QStringLiteral(" Local destino "),
                                                             QStringLiteral("LOC_DESTINO"), locais)}}});
}

void TFCadServicoGeneralidade::IncluirClick()
{
    TCadListaOpcaoServico::IncluirClick();
    // Without a record in edit there is nothing to fill, so the defaults are skipped when the base
    // call did not start an insert.
    if (!EmEdicao(*Qry))
        return;
    // The via is text and part of the key, so the three zeros matter: 000 and 0 would be two
    // different keys.
    Qry->fieldByName(QStringLiteral("VIA")).setValue(QStringLiteral("000"));
    // Starting both ends at C leaves neither radio group without a choice. A clerk who picks
    // service 12 and changes nothing else in the key gets the row 12, 000, C, C.
    Qry->fieldByName(QStringLiteral("LOC_ORIGEM")).setValue(QStringLiteral("C"));
    Qry->fieldByName(QStringLiteral("LOC_DESTINO")).setValue(QStringLiteral("C"));
}
