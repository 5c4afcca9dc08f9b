/*
 * Turns one constant table of menu rows into the main menu bar, and lets the rest of the program
 * get from a menu action back to its row. Each row holds its full path, such as "Tabela > Cidade >
 * Cidade", and the text after the last separator is the caption while the text before it names the
 * parent menu. Building the bar registers the screen titles first, then collects the accelerators
 * the captions write themselves, then creates menus and actions in table order, so a submenu row
 * has to stand before the rows under it. Each action carries its row's index as a dynamic
 * property, which is the link the reverse lookup reads. The table is constant and lives as long as
 * the program, so pointers and spans into it need no release.
 */
#include "app/UMenuItens.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include "platform/ui/FormRegistry.h"

namespace {

// clang-format off
constexpr ItemMenu kItens[] = {
    {"Tabela", "Tabela1", Acao::Submenu, "", 0},
    {"Tabela > Cidade", "Cidade1", Acao::Submenu, "", 0},
    {"Tabela > Cidade > Cidade", "Cidade2", Acao::AbreTela, "TFCadCidade", 0},
    {"Tabela > Cidade > Cidade x Cliente x Sigla Aérea", "CidadeXClienteXSiglaAerea1", Acao::AbreTela, "TFCadCidadeClienteSiglaAerea", 0},
    {"Tabela > Cidade > Cidade x Cliente x Sigla Aérea x Exceção", "CidadeXClienteXSiglaAereaXExcecao1", Acao::AbreTela, "TFCadCidadeClienteSiglaAereaExcecao", 0},
    {"Tabela > Cidade > Cidade x Cliente x Redespacho", "CidadeXClienteXRedespacho1", Acao::AbreTela, "TFCadCidadeClienteRedespacho", 0},
    {"Tabela > Cidade > Cidade x Cliente x Redespacho x Exceção", "CidadeXClienteXRedespachoXExcecao1", Acao::AbreTela, "TFCadCidadeClienteRedespachoExcecao", 0},
    {"Tabela > Cidade > Cidade x Cliente x Localidade", "CidadeXClienteXLocalidade1", Acao::AbreTela, "TFCadCidadeClienteLocalidade", SemRegistro},
    {"Tabela > Cidade > Cidade x Cliente x Localidade x Exceção", "CidadeXClienteXLocalidadeXExcecao1", Acao::AbreTela, "TFCadCidadeClienteLocalidadeExcecao", SemRegistro},
    {"Tabela > Estado", "Estado1", Acao::AbreTela, "TFCadEstado", 0},
    {"Tabela > País", "Pais1", Acao::AbreTela, "TFCadPais", 0},
    {"Tabela > Sigla Aérea", "SiglaAerea1", Acao::AbreTela, "TFCadSiglaAerea", 0},
    {"Tabela > Embarques", "Embarques1", Acao::AbreTela, "TFCadMalhaAereaVoo", SemModal},
    {"Tabela > Feriado", "Feriado1", Acao::AbreTela, "TFCadFeriado", 0},
    {"Tabela > Prazos", "Prazos1", Acao::Submenu, "", 0},
    {"Tabela > Prazos > Cadastro de Prazo de Entrega", "CadastroDePrazoDeEntrega1", Acao::AbreTela, "TFCadPrazoEntregaGeral", SemModal},
    {"Tabela > Capacidade", "Capacidade1", Acao::AbreTela, "TFCadCapacidade", 0},
    {"Tabela > Código Cubagem", "CodigoCubagem1", Acao::AbreTela, "TFCadCodigoCubagem", 0},
    {"Tabela > Código Ocorrência", "CodigoOcorrencia1", Acao::AbreTela, "TFCadCodOcorrencia", 0},
    {"Tabela > Conteúdo", "Conteudo1", Acao::AbreTela, "TFCadConteudo", SemRegistro},
    {"Tabela > Embalagem", "Embalagem1", Acao::AbreTela, "TFCadEmbalagem", SemRegistro},
    {"Tabela > Documentos Diversos", "DocumentosDiversos1", Acao::AbreTela, "TFCadDoctoDiversos", 0},
    {"Tabela > Motivos", "Motivos1", Acao::AbreTela, "TFCadMotivo", SemModal},
    {"Tabela > Prefixo", "Prefixo1", Acao::AbreTela, "TFCadPrefixo", SemRegistro},
    {"Tabela > Seguradora", "Seguradora1", Acao::AbreTela, "TFCadSeguradora", SemRegistro},
    {"Tabela > Apólice", "Apolice1", Acao::AbreTela, "TFCadSeguradoraApolice", SemRegistro},
    {"Tabela > Operação Modal", "OperacaoModal1", Acao::AbreTela, "TFCadOperacaoModal", SemRegistro},
    {"Tabela > RPO", "RPO1", Acao::AbreTela, "TFManutencaoRPO", SemModal},
    {"Tabela > RP", "RP1", Acao::AbreTela, "TFManutencaoRP", 0},
    {"Tabela > RO Análise de Resultado", "ROAnaliseDeResultado1", Acao::AbreTela, "TFCadNotaDespachoPrejuizo", 0},
    {"Tabela > AWBs em Prejuízo - RP", "AWBsEmPrejuizoRP1", Acao::AbreTela, "TFCadAWBPrejuizo", 0},
    {"Tabela > Tipos de Pagamentos de Agregado", "TiposDePagamentosDeAgregado1", Acao::AbreTela, "TFCadAgregadoPagamentoTipo", 0},
    {"Tabela > Empresa de Escolta", "EmpresaDeEscolta1", Acao::AbreTela, "TFCadEscoltaEmpresa", 0},
    {"Tabela > Tipos de Ocorrência - Análise de Resultado", "TiposDeOcorrenciaAnaliseDeResultado1", Acao::AbreTela, "TFCadAnaliseResultadoTipoOcorrencia", 0},
    {"Tabela > Resumo de Produtividade - Metas", "ResumoDeProdutividadeMetas1", Acao::AbreTela, "TFResumoProdutividadeMetas", 0},
    {"Tabela > Fornecedor de Equipamento de Rastreio", "FornecedorDeEquipamentoDeRastreio1", Acao::AbreTela, "TFCadFornecedorEquipamentoRastreio", SemModal},
    {"Tabela > Importação Recálculo NDs Consulta", "ImportacaoRecalculoNDsConsulta1", Acao::AbreTela, "TFImpPlanNDsCalcula", ImportaAoAbrir | SemModal | SemRegistro},
    {"Tabela > Transportadora por Filial", "TransportadoraPorFilial1", Acao::AbreTela, "TFCadTransportadoraFilial", 0},
    {"Tabela > NCM", "NCM1", Acao::AbreTela, "TFCadNcm", 0},
    {"Cadastro", "Cadastro1", Acao::Submenu, "", 0},
    {"Cadastro > Agente", "Agente1", Acao::AbreTela, "TFCadAgente", SemModal},
    {"Cadastro > Banco", "Banco1", Acao::AbreTela, "TFCadBanco", 0},
    {"Cadastro > Clientes", "Clientes1", Acao::Submenu, "", 0},
    {"Cadastro > Clientes > Cadastro de Clientes", "CadastroDeClientes1", Acao::AbreTela, "TFCadCliente", SemModal | SemRegistro | ExigeUsuario | InstanciaUnica},
    {"Cadastro > Grupos", "Grupos1", Acao::Submenu, "", 0},
    {"Cadastro > Grupos > Grupo de Cliente", "GrupoDeCliente1", Acao::AbreTela, "TFCadGrupoCliente", 0},
    {"Cadastro > Grupos > Grupo de Empresa", "GrupoDeEmpresa1", Acao::AbreTela, "TFCadGrupoEmpresa", 0},
    {"Cadastro > Grupos > Grupo de Empresa Cliente", "GrupoDeEmpresaCliente1", Acao::AbreTela, "TFCadGrupoEmpresaCliente", 0},
    {"Cadastro > Grupos > Grupo de Empresa Receita", "GrupoDeEmpresaReceita1", Acao::Nenhuma, "", 0},
    {"Cadastro > Intervalo de NDs", "IntervaloDeNDs1", Acao::AbreTela, "TFCadNotaDespachoIntervalo", SemModal | SemRegistro},
    {"Cadastro > Motorista", "Motorista1", Acao::Submenu, "", 0},
    {"Cadastro > Motorista > Motorista", "Motorista2", Acao::AbreTela, "TFCadMotorista", 0},
    {"Cadastro > Motorista > Remuneração", "Remuneracao1", Acao::AbreTela, "TFCadAgregadoRemuneracao", 0},
    {"Cadastro > Motorista > Agendamento", "Agendamento1", Acao::AbreTela, "TFCadAgregadoAgendamento", SemModal},
    {"Cadastro > Nota Fiscal", "NotaFiscal1", Acao::Submenu, "", 0},
    {"Cadastro > Nota Fiscal > Observação NF", "ObservacaoNF1", Acao::AbreTela, "TFrmCadastraNFOBSCabecalho", 0},
    {"Cadastro > Nota Fiscal > Operação NF", "OperacaoNF1", Acao::AbreTela, "TFrmOperNF", 0},
    {"Cadastro > Nota Fiscal > Serviços NF", "ServicosNF1", Acao::AbreTela, "TFrmServicoNF", 0},
    {"Cadastro > Nota Fiscal > Unidade Itens NF", "UnidadeItensNF1", Acao::AbreTela, "TfrmOperNFItem", 0},
    {"Cadastro > Operador", "Operador1", Acao::AbreTela, "TFCadOperador", 0},
    {"Cadastro > Ordem de Abastecimento", "OrdemDeAbastecimento1", Acao::AbreTela, "TFCadOrdemAbastecimento", 0},
    {"Cadastro > Postos - Ordem de Abastecimento", "PostosOrdemDeAbastecimento1", Acao::AbreTela, "TFCadOrdemAbastecimentoPosto", SemModal},
    {"Cadastro > Rotas", "Rotas1", Acao::AbreTela, "TFCadRota", 0},
    {"Cadastro > Saco Coletor", "SacoColetor1", Acao::Submenu, "", 0},
    {"Cadastro > Saco Coletor > Cadastro de Saco Coletor", "CadastroDeSacoColetor1", Acao::AbreTela, "TFCadSacos", 0},
    {"Cadastro > Saco Coletor > Manutenção em Lote", "ManutencaoEmLote1", Acao::AbreTela, "TFCadSacosLote", 0},
    {"Cadastro > Transportadora", "Transportadora1", Acao::AbreTela, "TFCadTransportadora", SemModal},
    {"Cadastro > Veículos", "Veiculos1", Acao::Submenu, "", 0},
    {"Cadastro > Veículos > Cadastro de Veículo", "CadastroDeVeiculo1", Acao::AbreTela, "TFCadVeiculo", 0},
    {"Cadastro > Veículos > Modelo de Veículo", "ModeloDeVeiculo1", Acao::AbreTela, "TFCadModeloVeiculo", 0},
    {"Cadastro > Vendedores", "Vendedores1", Acao::Submenu, "", 0},
    {"Cadastro > Vendedores > Cadastro de Vendedor", "CadastroDeVendedor1", Acao::AbreTela, "TFCadVendedor", 0},
    {"Cadastro > Vendedores > Vendedor X Cliente", "VendedorXCliente1", Acao::AbreTela, "TFCadVendedorXCliente", SemModal | InstanciaUnica},
    {"Tarifa", "Tarifa1", Acao::Submenu, "", 0},
    {"Tarifa > Clientes", "Clientes2", Acao::Submenu, "", 0},
    {"Tarifa > Clientes > Aérea", "Aerea1", Acao::AbreTela, "TFCadTarifaAerea", SemModal | InstanciaUnica},
    {"Tarifa > Clientes > Rodoviária", "Rodoviaria1", Acao::AbreTela, "TFCadTarifaRodoviaria", SemModal | InstanciaUnica},
    {"Tarifa > Clientes > Fracionada", "Fracionada1", Acao::AbreTela, "TFCadTarifaCorreio", SemModal | InstanciaUnica},
    {"Tarifa > Clientes > Expressa", "Expressa1", Acao::AbreTela, "TFCadTarifaExpressa", SemModal | InstanciaUnica},
    {"Tarifa > Clientes > Generalidade", "Generalidade1", Acao::AbreTela, "TFCadGeneralidade", SemModal | InstanciaUnica},
    {"Tarifa > Serviços", "Servicos1", Acao::Submenu, "", 0},
    {"Tarifa > Serviços > Cadastro de Serviços", "CadastroDeServicos1", Acao::AbreTela, "TFServicos", SemModal},
    {"Tarifa > CIA", "CIA1", Acao::Submenu, "", 0},
    {"Tarifa > CIA > Convencional/Charter/Específica", "ConvencionalCharterEspecifica1", Acao::AbreTela, "TFCadTarifaAWB", SemModal | InstanciaUnica},
    {"Tarifa > CIA > Serviços Diversos", "ServicosDiversos1", Acao::AbreTela, "TFCadTarifaAWBExpressaVARIG", SemModal},
    {"Tarifa > CIA > Rodoviária/Redespacho", "RodoviariaRedespacho1", Acao::AbreTela, "TFCadTransportadoraTarifas", SemModal},
    {"Tarifa > CIA > Expresso AWB - TAM", "ExpressoAWBTAM1", Acao::AbreTela, "TFCadTarifaAWBExpressaTAM", SemModal | InstanciaUnica},
    {"Tarifa > Atualizador de Tarifa", "AtualizadorDeTarifa1", Acao::AbreTela, "TFAtualizadorTarifa", SemModal},
    {"Tarifa > Importação de Tarifa", "ImportacaoDeTarifa1", Acao::Submenu, "", 0},
    {"Tarifa > Importação de Tarifa > Estático", "Estatico1", Acao::Especial, "", 0},
    {"Tarifa > Importação de Tarifa > Dinâmico", "Dinamico1", Acao::Especial, "", 0},
    {"Armazém", "Armazem1", Acao::Submenu, "", 0},
    {"Armazém > Acompanhamento Saco Coletor", "AcompanhamentoSacoColetor1", Acao::AbreTela, "TFCadSacos", 0},
    {"Armazém > Cadastro de Unitizador", "CadastroDeUnitizador1", Acao::AbreTela, "TFUnitizador", SemModal | ExigeUsuario},
    {"Armazém > Coletor de Dados", "ColetorDeDados1", Acao::Especial, "", SemRegistro},
    {"Armazém > Invalidar Volumes", "InvalidarVolumes1", Acao::AbreTela, "TFInvalidaVolume", SemModal | ExigeUsuario},
    {"Armazém > Lançamento AWB", "LancamentoAWB1", Acao::AbreTela, "TFCadAWB", SemModal | ExigeUsuario},
    {"Armazém > Liquidação do AWB", "LiquidacaoDoAWB1", Acao::AbreTela, "TFDataEntregaAWB", 0},
    {"Armazém > Listagem de Notas Fiscais e Cubagem", "ListagemDeNotasFiscaisECubagem1", Acao::Nenhuma, "", 0},
    {"Armazém > Pesquisa AWB", "PesquisaAWB1", Acao::AbreTela, "TFPesqComplexa_AWB_Financeiro", 0},
    {"Armazém > Pesquisar por nota fiscal", "PesquisarPorNotaFiscal1", Acao::AbreTela, "TFPesqComplexaNotaFiscal", SemModal},
    {"Armazém > Planilha de Cubagem", "PlanilhaDeCubagem1", Acao::Especial, "", 0},
    {"Armazém > Programação de Cargas", "ProgramacaoDeCargas1", Acao::Especial, "", SemRegistro},
    {"Armazém > Relatório de Cubagem", "RelatorioDeCubagem1", Acao::Especial, "", 0},
    {"Armazém > Relatório de Ocorrências", "RelatorioDeOcorrencias1", Acao::AbreTela, "TFRelPendencia", 0},
    {"Armazém > Invalidar Unitizador", "InvalidarUnitizador1", Acao::AbreTela, "TFrmManutencaoUnitizador", SemModal},
    {"Armazém > Procedimentos", "Procedimentos1", Acao::Especial, "", SemRegistro},
    {"Operação", "Operacao1", Acao::Submenu, "", 0},
    {"Operação > Lançamento ND", "ND1", Acao::AbreTela, "TFCadNotaDespacho", SemModal | ExigeUsuario},
    {"Operação > Lançamento de Minutas", "LancamentoDeMinutas1", Acao::AbreTela, "TFCadMinuta", SemModal},
    {"Operação > Lançamento Romaneio", "LancamentoRomaneio1", Acao::AbreTela, "TFCadRomaneio", SemModal | ExigeUsuario | InstanciaUnica},
    {"Operação > Lançamento AWB", "LancamentoAWB2", Acao::AbreTela, "TFCadAWB", SemModal | ExigeUsuario},
    {"Operação > Programação de Cargas", "ProgramacaoDeCargas2", Acao::Especial, "", SemRegistro},
    {"Operação > Liquidação do AWB", "LiquidacaoDoAWB2", Acao::AbreTela, "TFDataEntregaAWB", 0},
    {"Operação > Confirmação de Vôo", "ConfirmacaoDeVoo1", Acao::AbreTela, "TFCadConfirmaVoo", 0},
    {"Operação > Requisição X AWB", "RequisicaoXAWB1", Acao::AbreTela, "TfrmAwbRequisicao", 0},
    {"Operação > Impressão  ND por Lote", "ImpressaoNDPorLote1", Acao::AbreTela, "TFRelNota_Despacho", SemModal},
    {"Operação > Impressão House", "ImpressaoHouse1", Acao::AbreTela, "TFRelHouse", SemModal},
    {"Operação > Impressão CTRC", "ImpressaoCTRC1", Acao::AbreTela, "TFRelCtrc", SemModal},
    {"Operação > Listagem Notas Fiscais e Cubagens", "ListagemNotasFiscaisECubagens1", Acao::AbreTela, "TFRelListagem_NF_Cubagem", 0},
    {"Operação > Listagem CTA em AWB", "ListagemCTAEmAWB1", Acao::AbreTela, "TFRelCTAAWB", 0},
    {"Operação > Data Entrega ND", "DataEntregaND1", Acao::AbreTela, "TFDataEntregaND", 0},
    {"Operação > Pesquisar por Nota Fiscal", "PesquisarPorNotaFiscal2", Acao::AbreTela, "TFPesqComplexaNotaFiscal", SemModal},
    {"Operação > Pesquisa AWB", "PesquisaAWB2", Acao::AbreTela, "TFPesqComplexa_AWB_Financeiro", 0},
    {"Operação > Pesquisar por CT-e", "PesquisarPorCTE1", Acao::AbreTela, "TFPesqComplexaCte", SemModal},
    {"Operação > Carta de Correção", "CartaDeCorrecao1", Acao::AbreTela, "TFCartaCorrecao", 0},
    {"Operação > Envio do Arquivo para Suframa", "EnvioDoArquivoParaSuframa1", Acao::AbreTela, "TFTxtSuframa", 0},
    {"Operação > Reverter &Status", "ReverterStatus1", Acao::AbreTela, "TFReverteStatus", SemRegistro},
    {"Operação > Atualizar Romaneio", "AtualizarRomaneio1", Acao::AbreTela, "TFAtualizaRomaneio", SemModal | SemRegistro},
    {"Operação > Rastreamento", "Rastreamento1", Acao::Especial, "", SemRegistro},
    {"Operação > Escolta", "Escolta1", Acao::AbreTela, "TFCadEscolta", 0},
    {"Operação > Remuneração de Veículos", "RemuneracaoDeVeiculos1", Acao::AbreTela, "TFCadAgregadoPagamento", 0},
    {"Operação > Homologação de Remuneração de Veículos", "HomologacaoDeRemuneracaoDeVeiculos1", Acao::AbreTela, "TFCadAgregadoHomologacao", SemModal},
    {"Operação > Histórico de Remuneração de Veículos", "HistoricoDeRemuneracaoDeVeiculos1", Acao::AbreTela, "TFCadAgregadoHistoricoPagamento", SemModal},
    {"Operação > Classificador", "Classificador1", Acao::AbreTela, "TFConferenciaNotaFiscal", SemModal | ExigeUsuario},
    {"Operação > Desmembrar ND", "DesmembrarND1", Acao::AbreTela, "TFDesmembrarND", SemModal},
    {"SAC", "SAC1", Acao::Submenu, "", 0},
    {"SAC > Lançamento Coleta", "LancamentoColeta1", Acao::AbreTela, "TFCadColeta", SemModal | ExigeUsuario},
    {"SAC > Lançamento de Ocorrência", "LancamentoDeOcorrencia1", Acao::AbreTela, "TFCadRegistroOcorrencia", SemModal | ExigeUsuario},
    {"SAC > Coleta Automática", "ColetaAutomatica1", Acao::AbreTela, "TFCadColetaAutomatica", 0},
    {"SAC > Gerar e Imprimir Coleta Automática", "GerarEImprimirColetaAutomatica1", Acao::AbreTela, "TFCadColetaAutomaticaGerarImprimir", 0},
    {"SAC > Relatório de Ocorrências", "RelatorioDeOcorrencias2", Acao::AbreTela, "TFRelPendencia", 0},
    {"SAC > Impressão de Operações à Indenizar", "ImpressaoDeOperacoesAIndenizar1", Acao::AbreTela, "TFRelIndenizacoes", 0},
    {"SAC > Cotação", "Cotacao1", Acao::AbreTela, "TFCadCotacao", SemModal | InstanciaUnica},
    {"SAC > Passagem Aérea - Hot Situation", "PassagemAereaHotSituation1", Acao::Especial, "", SemRegistro},
    {"SAC > Pesquisa ND - Coleta", "PesquisaNDColeta1", Acao::AbreTela, "TFPesqComplexa_Coleta_ND", SemModal | SemRegistro},
    {"SAC > Coletas não Alocadas em NDs", "ColetasNaoAlocadasEmNDs1", Acao::Especial, "", 0},
    {"SAC > Comissão Acordada", "ComissaoAcordada1", Acao::AbreTela, "TFCadComissaoAcordada", SemModal | SemRegistro},
    {"SAC > Confrete Acordado", "ConfreteAcordado1", Acao::AbreTela, "TFCadConfreteAcordado", 0},
    {"SAC > Cadastro de Coleta X ND", "CadastroDeColetaXND1", Acao::AbreTela, "TFCadColetaXNotaDespacho", SemModal},
    {"SAC > Cadastro de Vôo Programado", "CadastroDeVooProgramado1", Acao::AbreTela, "TFCadVooProgramado", 0},
    {"SAC > Coleta Improdutiva", "ColetaImprodutiva1", Acao::AbreTela, "TFColetaImprodutiva", 0},
    {"SAC > Importação NFs", "ImportacaoNFs1", Acao::AbreTela, "TFImpPlanNF", ImportaAoAbrir | SemModal | SemRegistro},
    {"SAC > Importação NFs - Scopus", "ImportacaoNFsScopus1", Acao::AbreTela, "TFImpPlanNFScopus", ImportaAoAbrir | SemModal | SemRegistro},
    {"SAC > Importação NDs", "ImportacaoNDs1", Acao::AbreTela, "TFImpPlanND", ImportaAoAbrir | SemModal | SemRegistro},
    {"SAC > Painel de Controle", "PainelDeControle1", Acao::Submenu, "", 0},
    {"SAC > Painel de Controle > Monitoramento", "Monitoramento1", Acao::Especial, "", SemRegistro},
    {"SAC > Painel de Controle > GDO", "GDO1", Acao::Especial, "", SemRegistro},
    {"SAC > Enviar Comunicado por E-mail", "EnviarComunicadoPorEMail1", Acao::AbreTela, "TFEnviaComunicadoEmail", 0},
    {"SAC > Enviar E-mail Ativação Usuário", "EnviarEMailAtivacaoUsuario1", Acao::AbreTela, "TFEmailAtivacaoSenhaUsuario", 0},
    {"Faturamento", "Faturamento1", Acao::Submenu, "", 0},
    {"Faturamento > Lançamento Fatura", "LancamentoFatura1", Acao::AbreTela, "TFCadFatura", SemModal | InstanciaUnica},
    {"Faturamento > Lançamento NF", "LancamentoNF1", Acao::AbreTela, "TFrmNotaFiscal", SemModal},
    {"Faturamento > Gerar Fatura DHL", "GerarFaturaDHL1", Acao::AbreTela, "TFgeraFatDHL", 0},
    {"Faturamento > Centro de Custo", "CentroDeCusto1", Acao::Submenu, "", 0},
    {"Faturamento > Centro de Custo > Centro de Custo de Faturamento", "CentroDeCustoDeFaturamento1", Acao::AbreTela, "TFCadCentroCustoFaturamento", SemModal | SemRegistro},
    {"Faturamento > Centro de Custo > Centro de Custo [ C&&A ]", "CentroDeCustoCA1", Acao::AbreTela, "TFCadCEA_CentroCusto", 0},
    {"Faturamento > Centro de Custo > Informações Complementares por Fatura", "InformacoesComplementaresPorFatura1", Acao::AbreTela, "TFEspecificaFaturamento", 0},
    {"Faturamento > Centro de Custo > Lançamento de Centro de Custo [ C&&A ]", "LancamentoDeCentroDeCustoCA1", Acao::AbreTela, "TFCadCEA_Rateio_CentroCusto", SemModal | InstanciaUnica},
    {"Faturamento > Centro de Custo > &Ordem de Compra", "OrdemDeCompra1", Acao::AbreTela, "TFCadCentroCustoOrdemCompra", SemModal | SemRegistro},
    {"Faturamento > Centro de Custo > Período de Faturamento", "PeriodoDeFaturamento1", Acao::AbreTela, "TFCadCentroCustoFaturamentoPeriodo", 0},
    {"Faturamento > Centro de Custo > Valores Fixos", "ValoresFixos1", Acao::AbreTela, "TFCadCentroCustoFaturamentoValorFixo", SemModal},
    {"Faturamento > Emissão de Faturas por Lote", "EmissaoDeFaturasPorLote1", Acao::AbreTela, "TFRelfatura_Lote", 0},
    {"Faturamento > Gerenciamento da produção [Faturamento]", "GerenciamentoDaProducaoFaturamento1", Acao::AbreTela, "TFRelAnalitico_Fatura2", 0},
    {"Faturamento > NDs Não Faturadas por Grupo x Cliente", "NDsNaoFaturadasPorGrupoXCliente1", Acao::AbreTela, "TFRelNd_Nao_FaturadaCliente", SemModal | InstanciaUnica},
    {"Faturamento > Relatórios de Faturamento", "RelatoriosDeFaturamento1", Acao::Submenu, "", 0},
    {"Faturamento > Relatórios de Faturamento > Relatório Analítico de Faturas", "RelatorioAnaliticoDeFaturas1", Acao::AbreTela, "TFRelAnalitico_Fatura", 0},
    {"Faturamento > Relatórios de Faturamento > Relatório Complexo ND não Faturada", "RelatorioComplexoNDNaoFaturada1", Acao::Nenhuma, "", Oculto},
    {"Faturamento > Relatórios de Faturamento > Relatório ND não Faturada", "RelatorioNDNaoFaturada1", Acao::AbreTela, "TFRelNd_Nao_Faturada", 0},
    {"Faturamento > Relatórios de Faturamento > Relatório de Nds Pré-Emitidas", "RelatorioDeNdsPreEmitidas1", Acao::AbreTela, "TFRelPreemissao", Oculto},
    {"Faturamento > Relatórios de Faturamento > Relatório de Resumo de Fatura", "RelatorioDeResumoDeFatura1", Acao::AbreTela, "TFRelResumo_Fatura", 0},
    {"Faturamento > Relatórios de Faturamento > Relatório Faturamento - Filiais", "RelatorioFaturamentoFiliais1", Acao::AbreTela, "TFRelFaturamento_Filial", Oculto},
    {"Faturamento > Relatórios de Faturamento > Relatório Faturamento por Cliente", "RelatorioFaturamentoPorCliente1", Acao::AbreTela, "TFRelFatura_Cliente", 0},
    {"Faturamento > Relatórios de Faturamento > Relatório Analítico de  Centro de Custo [ C&&A ]", "RelatorioAnaliticoDeCentroDeCustoCA1", Acao::AbreTela, "TFRelCentro_Custo_CEA", Oculto},
    {"Faturamento > Relatórios de Faturamento > Relatório de Custos por Fatura", "RelatorioDeCustosPorFatura1", Acao::AbreTela, "TFRelFatura_Custo", Oculto},
    {"Faturamento > Relatórios de Faturamento > Relatório Faturamento de Emergências", "RelatorioFaturamentoDeEmergencias1", Acao::AbreTela, "TFRelFaturamento_Emergencias", Oculto},
    {"Faturamento > Relatórios de Faturamento > Relatório de Nds Pagas a Vista e Não Faturadas", "RelatorioDeNdsPagasAVistaENaoFaturadas1", Acao::Especial, "", 0},
    {"Faturamento > Relatórios de Faturamento > Relatório de NDs Não Faturadas", "RelatorioDeNDsNaoFaturadas1", Acao::Nenhuma, "", Oculto},
    {"Faturamento > Relatórios de Faturamento > Relatório Fatura Fiscal", "RelatorioFaturaFiscal1", Acao::AbreTela, "TFRelFaturaFiscal", 0},
    {"Faturamento > Relatórios de Faturamento > Relatório de Fretes", "RelatorioDeFretes1", Acao::AbreTela, "TFRelFrete", 0},
    {"Faturamento > Faturamento Operação Rodoviária", "FaturamentoOperacaoRodoviaria1", Acao::AbreTela, "TFCadFaturamentoOperacaoRodoviaria", SemModal},
    {"Faturamento > Etiqueta - Korvelta", "EtiquetaKorvelta1", Acao::AbreTela, "TFRelEtiqueta_Korvelta", 0},
    {"Faturamento > Etiqueta - Remetente Fatura", "EtiquetaRemetenteFatura1", Acao::AbreTela, "TFRelEtiqueta_Fatura", 0},
    {"Faturamento > Envio e Geração de Arquivos", "EnvioEGeracaoDeArquivos1", Acao::Submenu, "", 0},
    {"Faturamento > Envio e Geração de Arquivos > Envio ARQ Txt - Procomp", "EnvioARQTxtProcomp1", Acao::AbreTela, "TFTxtProcomp", 0},
    {"Faturamento > Envio e Geração de Arquivos > Envio Centro de Custo - Siemens", "EnvioCentroDeCustoSiemens1", Acao::AbreTela, "TFRelCentroCusto_Siemens", 0},
    {"Faturamento > Envio e Geração de Arquivos > Gerar Arquivo de Fatura - DHL", "GerarArquivoDeFaturaDHL1", Acao::Especial, "", 0},
    {"Faturamento > Envio e Geração de Arquivos > Gerar Arquivo de Fatura Única - DHL", "GerarArquivoDeFaturaUnicaDHL1", Acao::AbreTela, "TFTempGeraFat", 0},
    {"Faturamento > Envio e Geração de Arquivos > Gerar Arquivo de Fatura - Proceda", "GerarArquivoDeFaturaProceda1", Acao::Especial, "GeraFaturaProceda", 0},
    {"Faturamento > Envio e Geração de Arquivos > Gerar Arquivo de Fatura - Procomp", "GerarArquivoDeFaturaProcomp1", Acao::AbreTela, "TFTxtGeraProcedaProcomp", 0},
    {"Faturamento > Envio e Geração de Arquivos > Gerar Arquivo de Fatura - Toyota", "GerarArquivoDeFaturaToyota1", Acao::AbreTela, "TfrmGeraFatToyota", 0},
    {"Faturamento > Envio e Geração de Arquivos > Gerar Planlhas de Fretes Embratel", "GerarPlanlhasDeFretesEmbratel1", Acao::AbreTela, "TFGerarPlanilhasFreteEmbratel", 0},
    {"Faturamento > Envio de Relatórios", "EnvioDeRelatorios1", Acao::Submenu, "", 0},
    {"Faturamento > Envio de Relatórios > Bull", "Bull1", Acao::AbreTela, "TFRelFatura_Bull", 0},
    {"Faturamento > Envio de Relatórios > Cortesia Ingenico", "CortesiaIngenico1", Acao::AbreTela, "TFRelCortesia_Ingenico", 0},
    {"Faturamento > Envio de Relatórios > Credicard", "Credicard1", Acao::AbreTela, "TFRelFatura_Credicard", 0},
    {"Faturamento > Envio de Relatórios > Equant", "Equant1", Acao::AbreTela, "TFRelFatura_Equant", 0},
    {"Faturamento > Envio de Relatórios > NCR", "NCR1", Acao::AbreTela, "TFRelFatura_NCR", 0},
    {"Faturamento > Envio de Relatórios > Noritsu", "Noritsu1", Acao::AbreTela, "TFRelFatura_Noritsu", 0},
    {"Faturamento > Envio de Relatórios > Prolan", "Prolan1", Acao::AbreTela, "TFRelFatura_Prolan", 0},
    {"Faturamento > Envio de Relatórios > MTel", "MTel1", Acao::AbreTela, "TFRelFaturaMtel", 0},
    {"Faturamento > Envio de Relatórios > Embratel", "Embratel1", Acao::AbreTela, "TFImpFaturamentoEmbratel", 0},
    {"Faturamento > Importação", "Importacao1", Acao::Submenu, "", 0},
    {"Faturamento > Importação > Importação de Faturas", "ImportacaoDeFaturas1", Acao::AbreTela, "TFImportaFaturas", 0},
    {"Faturamento > Importação > Importação de Pré-Fatura DHL", "ImportacaoDePreFaturaDHL1", Acao::AbreTela, "Tfprefatdhlimp", SemRegistro},
    {"Faturamento > Importação > Importação de Pré-Fatura Epson", "ImportacaoDePreFaturaEpson1", Acao::Especial, "", 0},
    {"Faturamento > Importação > Importação de Faturas do SIT", "ImportacaoDeFaturasDoSIT1", Acao::AbreTela, "TFImportaFaturaSIT", 0},
    {"Faturamento > Importação > Importação de Pré-Fatura Scopus", "ImportacaoDePreFaturaScopus1", Acao::Nenhuma, "", SemRegistro},
    {"Faturamento > Importação > Planilha Philips", "PlanilhaPhilips1", Acao::AbreTela, "TFPlanPhilips", 0},
    {"Faturamento > Importação > Planilha Toyota", "PlanilhaToyota1", Acao::AbreTela, "TFImpPlanToyota", ImportaAoAbrir | SemModal | SemRegistro},
    {"Faturamento > Acompanhamento de Faturas", "AcompanhamentoDeFaturas1", Acao::Especial, "", 0},
    {"Faturamento > Batimento Fiscal", "BatimentoFiscal1", Acao::AbreTela, "TFCadAjusteFiscal", SemModal},
    {"Faturamento > Cortesia", "Cortesia1", Acao::Submenu, "", 0},
    {"Faturamento > Cortesia > Cortesia ND", "CortesiaND1", Acao::AbreTela, "TFCortesiaND", 0},
    {"Faturamento > Cortesia > Planilha de NDs Cortesia", "PlanilhaDeNDsCortesia1", Acao::Especial, "", 0},
    {"Faturamento > Justificativa de ND não Faturada", "JustificativaDeNDNaoFaturada1", Acao::AbreTela, "TFCadJutificaNdNaoFaturada", SemModal},
    {"PAGOP", "PAGOP1", Acao::Submenu, "", 0},
    {"PAGOP > Comissão", "Comissao1", Acao::Submenu, "", 0},
    {"PAGOP > Comissão > Movimento de Comissão", "MovimentoDeComissao1", Acao::AbreTela, "TFCadMovimentoComissao", SemModal},
    {"PAGOP > Comissão > Consulta de Comissão à Pagar", "ConsultaDeComissaoAPagar1", Acao::AbreTela, "TFConsultaStatusComissao", SemModal},
    {"PAGOP > Comissão > Tipos de Comissão", "TiposDeComissao1", Acao::AbreTela, "TFCadComissaoTipo", 0},
    {"PAGOP > Comissão > Tarifário de Transportes", "TarifarioDeTransportes1", Acao::AbreTela, "TFCadTarComissaoTransp", 0},
    {"PAGOP > Comissão > Importar Comissões - Página", "ImportarComissoesPagina1", Acao::AbreTela, "TFMovimentoComissao_ImportarNds", 0},
    {"PAGOP > Comissão > Importar Comissões - Planilha", "ImportarComissoesPlanilha1", Acao::AbreTela, "TFMovimentoComissao_Imp_Planilha", 0},
    {"PAGOP > Comissão > Relatório - Agentes", "RelatorioAgentes1", Acao::Especial, "", 0},
    {"PAGOP > Comissão > Relatório - Tabela de Comissão", "RelatorioTabelaDeComissao1", Acao::Especial, "", 0},
    {"PAGOP > Comissão > Relatório - Comissões em Aberto", "RelatorioComissoesEmAberto1", Acao::Especial, "", 0},
    {"PAGOP > Comissão > Relatório - Coleta / Entrega por Agente", "RelatorioColetaEntregaPorAgente1", Acao::AbreTela, "TFRel_Coleta_Entrega_por_Agente", 0},
    {"PAGOP > Comissão > CNPJs Isentos", "CNPJsIsentos1", Acao::AbreTela, "TFCadComissaoCNPJIsento", 0},
    {"PAGOP > Transportadoras Aéreas / Rodoviárias", "TransportadorasAereasRodoviarias1", Acao::Submenu, "", 0},
    {"PAGOP > Transportadoras Aéreas / Rodoviárias > Conferência de Faturas das Cias", "ConferenciaDeFaturasDasCias1", Acao::AbreTela, "TFCadConferencia_FaturaCia", SemModal},
    {"PAGOP > Transportadoras Aéreas / Rodoviárias > Painel de Pagamento de Transportadoras", "PainelDePagamentoDeTransportadoras1", Acao::AbreTela, "TFPainelFaturaCIA", SemModal},
    {"Arquivo", "Arquivo1", Acao::Submenu, "", 0},
    {"Arquivo > Arquivo de Documentos", "ArquivoDeDocumentos1", Acao::AbreTela, "TFCadArquivo", SemModal},
    {"Arquivo > Documentos não Arquivados", "DocumentosNaoArquivados1", Acao::Especial, "", 0},
    {"Arquivo > Críticas de importação de ND's para Arquivo", "CriticasDeImportacaoDeNDSParaArquivo1", Acao::Especial, "", 0},
    {"Arquivo > Documentos Emprestado", "DocumentosEmprestado1", Acao::AbreTela, "TfrmDocEmprestado", 0},
    {"Arquivo > Malotes de Agentes", "MalotesDeAgentes1", Acao::Especial, "", SemRegistro},
    {"Arquivo > Envio de Documentos", "EnvioDeDocumentos1", Acao::Especial, "", SemRegistro},
    {"Arquivo > Protocolo de Distribuição Interna", "ProtocoloDeDistribuicaoInterna1", Acao::AbreTela, "TFRecebeProtocoloDistribuicaoInterna", SemRegistro},
    {"Arquivo > Protocolo - Relatórios", "ProtocoloRelatorios1", Acao::Submenu, "", 0},
    {"Arquivo > Protocolo - Relatórios > Acompanhamento de Retorno de Documentos", "AcompanhamentoDeRetornoDeDocumentos1", Acao::AbreTela, "TFRelAcompanhamentoRetDocto", SemRegistro},
    {"Arquivo > Protocolo - Relatórios > Relatório de Documentos Pendentes de Envio", "RelatorioDeDocumentosPendentesDeEnvio1", Acao::AbreTela, "TFRelDocPend", 0},
    {"Arquivo > GED - Relatório do Tempo Decorrido (dt/hr entrega x dt/hr digitalização)", "GEDRelatorioDoTempoDecorridoDtHrEntregaXDtHrDigitalizacao1", Acao::Especial, "", 0},
    {"Arquivo > Relatório de Status dos Canhotos", "RelatorioDeStatusDosCanhotos1", Acao::Especial, "", 0},
    {"Relatório", "Relatorio1", Acao::Submenu, "", 0},
    {"Relatório > Mercadoria", "Mercadoria1", Acao::Submenu, "", 0},
    {"Relatório > Mercadoria > Ordens de Coleta", "OrdensDeColeta1", Acao::AbreTela, "TFRelColeta", 0},
    {"Relatório > Mercadoria > Notas de Despacho", "NotasDeDespacho1", Acao::AbreTela, "TFRelND", 0},
    {"Relatório > AWB", "AWB1", Acao::Submenu, "", 0},
    {"Relatório > AWB > Emissão por Período", "EmissaoPorPeriodo1", Acao::AbreTela, "TFRelAwb_Periodo", 0},
    {"Relatório > AWB > Emissão por Período - Planilha", "EmissaoPorPeriodoPlanilha1", Acao::Especial, "", SemRegistro},
    {"Relatório > AWB > Enviados às Companhias", "EnviadosAsCompanhias1", Acao::AbreTela, "TFRelAwb_Companhias", 0},
    {"Relatório > AWB > Em Aberto", "EmAberto1", Acao::Especial, "", 0},
    {"Relatório > AWB > Afretamento", "Afretamento1", Acao::AbreTela, "TFRelAfretamentoAWB", SemModal | SemRegistro},
    {"Relatório > House por Período", "HousePorPeriodo1", Acao::AbreTela, "TFRelHouse_Periodo", 0},
    {"Relatório > R.P.O.", "RPO2", Acao::AbreTela, "TFRelRentabilidade_Awb", 0},
    {"Relatório > Carta", "Carta1", Acao::Submenu, "", 0},
    {"Relatório > Carta > Carta para Despachos sem Valor", "CartaParaDespachosSemValor1", Acao::AbreTela, "TFRelDespachoSemValor", 0},
    {"Relatório > Carta > Carta para Retirada de Carga", "CartaParaRetiradaDeCarga1", Acao::AbreTela, "TFRelRetirada_Carga", 0},
    {"Relatório > Sacos", "Sacos1", Acao::Submenu, "", 0},
    {"Relatório > Sacos > Relação de Sacos em Estoque", "RelacaoDeSacosEmEstoque1", Acao::AbreTela, "TFRelSacosNaoDevolvidos", 0},
    {"Relatório > Sacos > Acompanhamento do Saco Coletor", "AcompanhamentoDoSacoColetor1", Acao::Especial, "", SemRegistro},
    {"Relatório > Rastreamento", "Rastreamento2", Acao::Submenu, "", 0},
    {"Relatório > Rastreamento > Geral", "Geral1", Acao::AbreTela, "TFrmRastreamento", 0},
    {"Relatório > Rastreamento > Analítico", "Analitico1", Acao::AbreTela, "TFRelRastreamento", 0},
    {"Relatório > Entregas", "Entregas1", Acao::Submenu, "", 0},
    {"Relatório > Entregas > Acompanhamento de Entrega", "AcompanhamentoDeEntrega1", Acao::AbreTela, "TFRelAcompanhamento_Entrega", 0},
    {"Relatório > Entregas > Entrega por Cliente", "EntregaPorCliente1", Acao::AbreTela, "TFRelEntrega_Cliente", 0},
    {"Relatório > Entregas > Pendência de Entregas", "PendenciaDeEntregas1", Acao::AbreTela, "TFRelPendencia_Entrega", 0},
    {"Relatório > Emissão de ND's", "EmissaoDeNDS1", Acao::Submenu, "", 0},
    {"Relatório > Emissão de ND's > Emissão Diária de Nds", "EmissaoDiariaDeNds1", Acao::AbreTela, "TFRelEmissao_Diaria", 0},
    {"Relatório > Emissão de ND's > Expedição por Cliente e NF", "ExpedicaoPorClienteENF1", Acao::SoRegistra, "", 0},
    {"Relatório > Emissão de ND's > Quantidade de Nds Utilizadas", "QuantidadeDeNdsUtilizadas1", Acao::SoRegistra, "", 0},
    {"Relatório > Emissão de ND's > Controle de Emissão de Nds pela Internet", "ControleDeEmissaoDeNdsPelaInternet1", Acao::SoRegistra, "", 0},
    {"Relatório > Emissão de ND's > Impressão de Etiqueta de Volumes", "ImpressaoDeEtiquetaDeVolumes1", Acao::AbreTela, "TFEtiquetaVolume", 0},
    {"Relatório > Aviso de Embarque", "AvisoDeEmbarque1", Acao::AbreTela, "TFRelAviso_Embarque", 0},
    {"Relatório > Performance", "Performance1", Acao::Submenu, "", 0},
    {"Relatório > Performance > Performance por Percurso", "PerformancePorPercurso1", Acao::AbreTela, "TFRelPerformance_Percurso", 0},
    {"Relatório > Performance > Performace por Grupo", "PerformacePorGrupo1", Acao::AbreTela, "TFRelPerformance_Grupo", 0},
    {"Relatório > Performance > Performance por Cliente", "PerformancePorCliente1", Acao::AbreTela, "TFRelOperacional_Cliente", 0},
    {"Relatório > Performance > Performance Vendedor X Cliente", "PerformanceVendedorXCliente1", Acao::AbreTela, "TFRelPerformance_VendedorXCliente", 0},
    {"Relatório > Performance > Performance Vendedor X Cliente - Apuração 6 Meses", "PerformanceVendedorXClienteApuracao6Meses1", Acao::AbreTela, "TFRelPerformance_VendedorXCliente_6meses", 0},
    {"Relatório > Performance > Performance Clientes sem Vendedores", "PerformanceClientesSemVendedores1", Acao::AbreTela, "TFRelPerformance_Cliente_Sem_Vendedor", 0},
    {"Relatório > Performance > Posição do Movimento", "PosicaoDoMovimento1", Acao::Especial, "", 0},
    {"Relatório > Performance > Operações Locais ( R.O.L.)", "OperacoesLocaisROL1", Acao::AbreTela, "TFRelResumoRol", 0},
    {"Relatório > Performance > Produtividade por Tipo de Veículo", "ProdutividadePorTipoDeVeiculo1", Acao::AbreTela, "TFRelProdutividadeVeiculo", SemRegistro},
    {"Relatório > Afretamento / Cargas", "AfretamentoCargas1", Acao::Submenu, "", 0},
    {"Relatório > Afretamento / Cargas > Afretamento ( Seguro)", "AfretamentoSeguro1", Acao::AbreTela, "TFRelAfretamento", 0},
    {"Relatório > Afretamento / Cargas > Conferência Cargas de Retorno", "ConferenciaCargasDeRetorno1", Acao::AbreTela, "TFRelCarga_Retorno", 0},
    {"Relatório > Afretamento / Cargas > Relação de Cargas ( TG-30)", "RelacaoDeCargasTG301", Acao::AbreTela, "TFRelRelacao_Carga", 0},
    {"Relatório > Afretamento / Cargas > Relação de Cargas Período", "RelacaoDeCargasPeriodo1", Acao::AbreTela, "TFRelRelacaoCargaPeriodo", 0},
    {"Relatório > Afretamento / Cargas > Movimento Consolidado de Cargas", "MovimentoConsolidadoDeCargas1", Acao::SoRegistra, "", 0},
    {"Relatório > Tarifário", "Tarifario1", Acao::Submenu, "", 0},
    {"Relatório > Tarifário > Modal", "Modal1", Acao::AbreTela, "TFRelTarifario", SemModal | ExigeUsuario},
    {"Relatório > Tarifário > Generalidade", "Generalidade2", Acao::AbreTela, "TFRelGeneralidade", SemModal},
    {"Relatório > Tarifário > Awb - Geral", "AwbGeral1", Acao::AbreTela, "TFRelTarifario_Awb_Geral", 0},
    {"Relatório > Ordem de Abastecimento", "OrdemDeAbastecimento2", Acao::AbreTela, "TFRelOrdemAbastecimento", 0},
    {"Relatório > Emissão por Filial / Operador", "EmissaoPorFilialOperador1", Acao::AbreTela, "TFRelEmissao_Operador", 0},
    {"Relatório > Alteração de Nds por Cliente", "AlteracaoDeNdsPorCliente1", Acao::AbreTela, "TFRelEmissao_Alteracao", 0},
    {"Relatório > Dados para Gráfico NCR", "DadosParaGraficoNCR1", Acao::AbreTela, "TFRelGraficoNCR", 0},
    {"Relatório > Relatórios Gerais", "RelatoriosGerais1", Acao::AbreTela, "TFRelatorioGeral", SemModal | SemRegistro},
    {"Relatório > Relatório Gerencial", "RelatorioGerencial1", Acao::AbreTela, "TFWizard", SemModal | SemRegistro},
    {"Relatório > Despachos por CIA", "DespachosPorCIA1", Acao::AbreTela, "TFRelDespachoPorCIA", 0},
    {"Relatório > RPO Clientes", "RPOClientes1", Acao::AbreTela, "TFRelRPOClientes", 0},
    {"|", "Separador1", Acao::Nenhuma, "", 0},
    {"CRB", "CRB1", Acao::Submenu, "", 0},
    {"CRB > Movimento a Receber", "MovimentoAReceber1", Acao::AbreTela, "TFCadContasReceber", 0},
    {"CRB > Pesquisa AWB", "PesquisaAWB3", Acao::AbreTela, "TFPesqComplexa_AWB_Financeiro", 0},
    {"CRB > Relatório Diario", "RelatorioDiario1", Acao::AbreTela, "TFRelDiario_Crb", 0},
    {"CRB > Relatório de Pendências", "RelatorioDePendencias1", Acao::AbreTela, "TFRelPendencia_Crb", 0},
    {"CRB > Relatório de Recebimento", "RelatorioDeRecebimento1", Acao::AbreTela, "TFrmRelRecebimento", 0},
    {"ZAZ", "ZAZ1", Acao::Submenu, "", Oculto},
    {"ZAZ > ZAZ", "ZAZ2", Acao::Especial, "", SemRegistro | Oculto},
    {"ZAZ 3.0", "ZAZ301", Acao::Submenu, "", 0},
    {"ZAZ 3.0 > ZAZ 3.0", "ZAZ302", Acao::Especial, "", SemRegistro},
    {"|", "Separador2", Acao::Nenhuma, "", 0},
    {"EDI", "EDI1", Acao::Submenu, "", 0},
    {"EDI > Importação", "Importacao2", Acao::Submenu, "", 0},
    {"EDI > Importação > Faturamento", "Faturamento2", Acao::Submenu, "", 0},
    {"EDI > Importação > Faturamento > Pré-Fatura", "PreFatura1", Acao::Submenu, "", 0},
    {"EDI > Importação > Faturamento > Pré-Fatura > Padrão EPSON", "PadraoEPSON1", Acao::Nenhuma, "", 0},
    {"EDI > Importação > Faturamento > Pré-Fatura > Padrão DHL", "PadraoDHL1", Acao::Nenhuma, "", 0},
    {"EDI > Importação > Faturamento > SIT", "SIT1", Acao::Nenhuma, "", 0},
    {"EDI > Importação > Operacional", "Operacional1", Acao::Submenu, "", 0},
    {"EDI > Importação > Operacional > Notas de Despacho", "NotasDeDespacho2", Acao::Submenu, "", 0},
    {"EDI > Importação > Operacional > Notas de Despacho > Padrão PROCEDA", "PadraoPROCEDA1", Acao::AbreTela, "TFImportacaoNotfisProceda", SemModal | InstanciaUnica},
    {"EDI > Importação > Operacional > Notas de Despacho > Padrão DHL", "GeraNotasdeDespahoDHL1", Acao::AbreTela, "TfrmNDHL", SemModal | InstanciaUnica},
    {"EDI > Importação > Operacional > Notas de Despacho > Padrão Scopus", "GerarNotasdeDespahoScopus1", Acao::AbreTela, "TFrmNotfisScopus", SemModal | InstanciaUnica},
    {"EDI > Importação > Operacional > Notas de Despacho > Padrão Procomp", "ImportaTXTProcomp1", Acao::AbreTela, "TFImportacaoProcomp", SemModal | InstanciaUnica},
    {"EDI > Importação > Operacional > Ordem de Coleta", "OrdemDeColeta1", Acao::Submenu, "", 0},
    {"EDI > Importação > Operacional > Ordem de Coleta > Padrão GE", "PadraoGE1", Acao::AbreTela, "TFImportaColetasGE", SemModal},
    {"EDI > Importação > Operacional > Ordem de Coleta > Padrão Proceda", "PadraoProceda1", Acao::AbreTela, "TFImportaNotifisColeta", SemModal},
    {"EDI > Importação > Financeiro", "Financeiro1", Acao::Submenu, "", 0},
    {"EDI > Importação > Financeiro > Fatura de Transportadora", "FaturaDeTransportadora1", Acao::AbreTela, "TFImportaFaturaCia", 0},
    {"EDI > Importação > Fiscal", "Fiscal1", Acao::Submenu, "", 0},
    {"EDI > Importação > Fiscal > NF-e", "NFE1", Acao::AbreTela, "TFImportaNFeSEFAZ", SemModal},
    {"EDI > Importação > Fiscal > Folha de Pagto Tac", "FolhaDePagtoTac1", Acao::AbreTela, "TFImpFolhaPagtoTAC", 0},
    {"EDI > Exportação", "Exportacao1", Acao::Submenu, "", 0},
    {"EDI > Exportação > Faturamento", "Faturamento3", Acao::Submenu, "", 0},
    {"EDI > Exportação > Faturamento > Padrão DHL", "PadraoDHL2", Acao::Nenhuma, "", 0},
    {"EDI > Exportação > Faturamento > Padrão SCOPUS", "PadraoSCOPUS1", Acao::Nenhuma, "", 0},
    {"EDI > Exportação > Faturamento > Padrão PROCOMP", "PadraoPROCOMP1", Acao::Nenhuma, "", 0},
    {"EDI > Exportação > Fiscal", "Fiscal2", Acao::Submenu, "", 0},
    {"EDI > Exportação > Fiscal > Registro de Saídas", "RegistroDeSaidas1", Acao::Especial, "", SemRegistro},
    {"EDI > Exportação > Fiscal > Registro de Entradas", "RegistroDeEntradas1", Acao::AbreTela, "TFExpFaturaCia", 0},
    {"EDI > Exportação > Fiscal > Folha de Pagto Tac", "FolhaDePagtoTac2", Acao::AbreTela, "TFExpFolhaPagtoTAC", 0},
    {"EDI > Exportação > Operacional", "Operacional2", Acao::Submenu, "", 0},
    {"EDI > Exportação > Operacional > OCOREN", "OCOREN1", Acao::AbreTela, "TFTXTOEN", 0},
    {"EDI > Exportação > Operacional > SUFRAMA", "SUFRAMA1", Acao::AbreTela, "TFTxtSuframa", SemRegistro},
    {"EDI > Exportação > Operacional > CONEMB", "CONEMB1", Acao::AbreTela, "TFTxtGerarCONEMB", SemRegistro},
    {"EDI > Exportação > Operacional > ANFAVEA", "ANFAVEA1", Acao::AbreTela, "TFTXTGerarAnfavea", 0},
    {"EDI > Exportação > Operacional > NOTFIS", "NOTFIS1", Acao::AbreTela, "TFTXTGeraNOTFIS", SemRegistro},
    {"EDI > Exportação > Operacional > SIMPRESS / TECBAN", "SIMPRESSTECBAN1", Acao::AbreTela, "TFTXTGeraArquivoSimpress", 0},
    {"Manutenção", "Manutencao1", Acao::Submenu, "", 0},
    {"Manutenção > Acesso ao Site", "AcessoAoSite1", Acao::AbreTela, "TFrmCliAcessoWeb", SemModal | SemRegistro},
    {"Manutenção > Cadastro Menu", "CadastroMenu1", Acao::AbreTela, "TFCadMenu", 0},
    {"Manutenção > Cadastro Usuário", "CadastroUsuario1", Acao::AbreTela, "TFCadUsuario", SemModal},
    {"Manutenção > Acesso Análise de Resultado", "AcessoAnaliseDeResultado1", Acao::AbreTela, "TFAcessoAnaliseResultado", SemRegistro},
    {"Manutenção > Atualização", "Atualizao1", Acao::Especial, "Atualizacao", 0},
    {"Manutenção > Alterar Senha", "AlterarSenha1", Acao::Especial, "AlterarSenha", SemRegistro},
    {"&Ajuda", "Ajuda1", Acao::Submenu, "", 0},
    {"&Ajuda > Manuais de Operação", "ManuaisDeOperacao1", Acao::Especial, "", 0},
    {"&Ajuda > Workflow", "Workflow1", Acao::Especial, "", 0},
    {"SGI", "SGI1", Acao::Submenu, "", 0},
    {"SGI > Documentação", "Documentacao1", Acao::Especial, "", 0},
    {"SGI > Importar Documentos", "ImportarDocumentos1", Acao::AbreTela, "TFrmISO9000", SemModal},
};
// clang-format on

const QString kSeparadorCaminho = QStringLiteral(" > ");
// Key of the dynamic property that ties a QAction to its row. MontaMenuPrincipal writes it and
// ItemDaAcao reads it, so both have to go through this constant: with two different spellings the
// lookup would find no property and answer null for every menu action.
constexpr const char* kPropriedadeItem = "itemMenuPrincipal";

}  // namespace

// Gives read access to the whole table in menu order, including hidden rows, separators and rows
// that open nothing. A row's position in the span is the same number MontaMenuPrincipal stores in
// its action, so a caller can match the two by index.
std::span<const ItemMenu> ItensMenuPrincipal()
{
    // The array converts to a span that takes its length from the array type, so adding or
    // removing a row needs no count to be updated. The span points at static storage and stays
    // valid after the return.
    return kItens;
}

namespace {

// Path of the menu that holds this item, found by cutting at the last separator. "Tabela > Cidade
// > Cidade" gives "Tabela > Cidade", and "Tabela" gives an empty string, which stands for the menu
// bar itself. The result is used as a lookup key, so it has to match the parent row's path
// character for character, accents and any "&" included.
QString paiDoCaminho(const QString& caminho)
{
    // The search runs from the end because the parent of a deep item is everything up to its last
    // step. Searching from the start would give "Tabela" for "Tabela > Cidade > Cidade" and hang
    // the item one level too high.
    const qsizetype corte = caminho.lastIndexOf(kSeparadorCaminho);
    // A path with no separator yields -1 and belongs on the bar. The null QString returned here
    // compares equal to "", so isEmpty and the hash keys treat the two alike.
    return corte < 0 ? QString() : caminho.left(corte);
}

// Counterpart of paiDoCaminho: the last step of the path, which is the text the user sees. A path
// without a separator is its own caption, as with "SAC" or the "|" rows. Any "&" or "&&" in the
// text is kept, since the menu code still needs them.
QString legendaDoCaminho(const QString& caminho)
{
    // The separator includes its spaces, so a ">" without a space on both sides would remain part
    // of a caption rather than start a new level. In the same way, " / " in "Relatório >
    // Afretamento / Cargas" does not split anything.
    const qsizetype corte = caminho.lastIndexOf(kSeparadorCaminho);
    // Skips the three characters of the separator as well as the parent. For "Tabela > Cidade" the
    // cut is at 6, so the caption starts at 9 and reads "Cidade".
    return corte < 0 ? caminho : caminho.mid(corte + kSeparadorCaminho.size());
}

// A letter or digit that Alt with one key can type.
bool teclaDeAcesso(QChar c)
{
    // Accented letters count as letters for Qt, so the ASCII bound is what keeps them out. Under
    // "Tabela", by the time "Código Cubagem" is reached, C is taken; the "ó" is then refused here
    // and the accelerator falls on the "d".
    return c.unicode() < 128 && c.isLetterOrNumber();
}

// The letter of an accelerator written in the caption ("&Ajuda"), or the null character.
QChar aceleradorEscrito(const QString& legenda)
{
    // Stops one short of the end because each step looks at the following character. This keeps
    // at(i + 1) in range, and a lone "&" at the end of a caption is simply not an accelerator.
    // Empty and one-letter captions skip the loop.
    for (qsizetype i = 0; i + 1 < legenda.size(); ++i) {
        if (legenda.at(i) != QLatin1Char('&'))
            continue;
        // The first single "&" decides. The letter is returned in upper case because the sets of
        // used letters hold upper case, so "&Ajuda" and a later "a" are seen as the same key.
        if (legenda.at(i + 1) != QLatin1Char('&'))
            return legenda.at(i + 1).toUpper();
        // Steps over the second half of a "&&", which Qt shows as one literal ampersand. In "C&&A"
        // the first "&" is at 1 and the jump makes the loop go on at 3, the "A". Without it the
        // second "&" would be read as a marker and A would be reserved for a caption that has no
        // accelerator.
        ++i;
    }
    // A default QChar is the null character, which the caller tests with isNull before reserving
    // anything.
    return {};
}

// The caption with an accelerator on a letter its siblings do not use yet: the first letter of a
// word when one is free, otherwise any letter of the caption; unchanged when none is free. The
// visible text stays the caption (the letter is only underlined).
QString comAcelerador(const QString& legenda, QSet<QChar>& usadas)
{
    // This return leaves usadas untouched. A letter written in the caption is not lost by that,
    // because MontaMenuPrincipal has already reserved it in its first pass. A caption such as
    // "Centro de Custo [ C&&A ]" also leaves here, so it gets no accelerator of its own.
    if (legenda.contains(QLatin1Char('&')))
        return legenda;  // written with its own accelerator, or with an "&&" that must stay as is
    // Tells whether the letter at a position can still be given out. It captures by reference and
    // reads usadas as it stands at the moment of the call, so it must be used before the chosen
    // letter is inserted below.
    auto livre = [&](qsizetype i) {
        // The comparison is made in upper case because Alt+C and Alt+c are the same shortcut.
        // Comparing the raw characters would let "Cidade" and "Veículo" style captions share a key
        // whenever the case differs.
        return teclaDeAcesso(legenda.at(i)) && !usadas.contains(legenda.at(i).toUpper());
    };
    // Holds the position of the chosen letter, with -1 for none yet. Both loops test it in their
    // condition, so the first hit ends the search and the second loop does not run at all when a
    // word start was free.
    qsizetype escolhida = -1;
    // First choice is a word start, from left to right. Under "Tabela > Cidade" the plain "Cidade"
    // takes C, "Cidade x Cliente x Sigla Aérea" then takes the first X, the row after it, which
    // adds "Exceção", takes S, and the first Redespacho row takes R. The result depends on row
    // order: moving a row changes its own letter and perhaps those of the siblings after it.
    for (qsizetype i = 0; i < legenda.size() && escolhida < 0; ++i) {
        // A word starts at the first character or after one that is neither letter nor digit, so a
        // space, a slash, a bracket or an apostrophe each open a new word. The test for zero has
        // to come first, because at(i - 1) would otherwise read before the start of the string.
        const bool inicioPalavra = i == 0 || !legenda.at(i - 1).isLetterOrNumber();
        if (inicioPalavra && livre(i))
            escolhida = i;
    }
    // Fallback once all word starts are taken: any free letter, again from the left. On the bar,
    // "CRB" finds C used by "Cadastro" and R used by "Tarifa", and so becomes "CR&B". "Cidade x
    // Cliente x Localidade x Exceção" finds C, X, L and E gone and becomes "C&idade x Cliente x
    // Localidade x Exceção".
    for (qsizetype i = 0; i < legenda.size() && escolhida < 0; ++i) {
        if (livre(i))
            escolhida = i;
    }
    // Nothing could be given: the letters are all in use, or the caption has none, as with the "|"
    // rows. The item still works by mouse and arrow keys, and the set is left as it was.
    if (escolhida < 0)
        return legenda;
    // Marks the letter as taken for the siblings that follow. The set is the caller's own, passed
    // by reference, so this line is what makes successive calls for the same menu avoid each
    // other.
    usadas.insert(legenda.at(escolhida).toUpper());
    // Works on a copy because the caption is a constant reference. The "&" goes in front of the
    // chosen letter, so position 2 in "Tarifa" gives "Ta&rifa", which Qt draws as "Tarifa" with
    // the r underlined.
    return QString(legenda).insert(escolhida, QLatin1Char('&'));
}

}  // namespace

// Caption of a row exactly as the table writes it, before any accelerator is added by
// MontaMenuPrincipal. It may therefore differ from the text of the action, which can hold one more
// "&". Code that shows it outside a menu has to deal with the "&" and "&&" forms itself.
QString LegendaDoItem(const ItemMenu& item)
{
    // The paths hold accented text, so they are decoded as UTF-8 here and wherever else a path is
    // read. Decoding them as Latin-1 would split each accented letter in two, and a path decoded
    // differently from its parent's would no longer match as a key.
    return legendaDoCaminho(QString::fromUtf8(item.caminho));
}

// Fills the bar from the table in a single run over the rows. It adds to whatever the bar already
// holds and clears nothing, so a second call on the same bar would repeat every menu. The menus
// and actions are created through Qt's addMenu and addAction, so they belong to the bar or to
// their parent menu and go away with it. No signal is connected here; whoever handles a triggered
// action finds the row through ItemDaAcao.
void MontaMenuPrincipal(QMenuBar& barra)
{
    // Screen titles come from the same rows, so building the menu also registers them and a caller
    // needs no separate call. It touches neither the bar nor the letters collected below.
    RegistraTitulosTelas();
    // The letters taken under each menu (by its path; "" for the bar): first the accelerators
    // the captions write themselves, then the ones given here in menu order.
    QHash<QString, QSet<QChar>> usadas;
    // This pass must finish before any letter is given out. "&Ajuda" stands near the end of the
    // bar; without the early reservation of A, "Tarifa" would find T used by "Tabela" and take the
    // A, and Alt+A would then belong to two menus. With it, "Tarifa" goes on to the R. The same
    // holds for "Reverter &Status" under "Operação" and "&Ordem de Compra" under "Centro de
    // Custo".
    for (const ItemMenu& item : kItens) {
        // The caption is examined, not the whole path, because an "&" in a parent's name belongs
        // to the parent's level. "&Ajuda > Workflow" must not reserve an A inside the "&Ajuda"
        // menu.
        const QChar escrito = aceleradorEscrito(LegendaDoItem(item));
        // Captions without a marker are skipped, so the null character does not enter a set. The
        // set is filed under the parent's path because letters need to be distinct only among
        // siblings: two different menus may both use C.
        if (!escrito.isNull())
            usadas[paiDoCaminho(QString::fromUtf8(item.caminho))].insert(escrito);
    }
    // Finds the already created menu for a parent path. It lives only for this call and does not
    // own the menus, it just points at objects held by the bar. The key is the full path since
    // captions repeat: "Faturamento" is a menu on the bar and again under "EDI > Importação" and
    // "EDI > Exportação".
    QHash<QString, QMenu*> menus;  // by path
    // An index is used instead of a range loop because the row number itself is stored in the
    // action further down.
    for (std::size_t index = 0; index < std::size(kItens); ++index) {
        const ItemMenu& item = kItens[index];
        const QString caminho = QString::fromUtf8(item.caminho);
        // Serves twice: it picks the set of letters shared with the siblings, and it picks the
        // menu the action is added to. Empty means the bar in both cases.
        const QString pai = paiDoCaminho(caminho);
        // A hidden item keeps its plain caption and takes no letter, so visible siblings do not
        // lose a key to something the user can't see. The hidden "ZAZ" comes before "ZAZ 3.0" on
        // the bar; if it took the Z, the visible one would have to settle for "ZAZ &3.0". Making a
        // row visible can thus shift the letters of the siblings after it.
        const QString caption =
            (item.variantes & Oculto) ? LegendaDoItem(item) : comAcelerador(LegendaDoItem(item), usadas[pai]);
        // Each of the three branches below assigns it, so the shared lines after them can use it
        // without a test. A new branch has to keep to that.
        QAction* action = nullptr;
        // Submenu is the one kind that changes how a row is built. The other kinds all become
        // plain actions, and what they do when triggered is decided elsewhere from the row.
        if (item.acao == Acao::Submenu) {
            // The parent has to be in the hash already, which holds when its own Submenu row comes
            // earlier in the table with exactly the same path. For a missing parent, value returns
            // a null pointer and the call through it is undefined, typically a crash at start-up.
            // So a renamed menu needs the new text in the path of each row below it as well.
            QMenu* menu = pai.isEmpty() ? barra.addMenu(caption) : menus.value(pai)->addMenu(caption);
            // The menu and the action that opens it are two objects, and the action receives the
            // bare name below. The suffix keeps them apart for a search by object name:
            // "Tabela1Menu" is the QMenu and "Tabela1" its QAction.
            menu->setObjectName(QString::fromLatin1(item.nome) + QStringLiteral("Menu"));
            // Must happen before the next row is handled, since that row is often the first child.
            // Plain items are not entered, so a path under one of them would find no parent.
            menus.insert(caminho, menu);
            // The menu's own action is its entry in the bar or in the parent menu. Taking it here
            // lets a submenu get its name, index and visibility through the same lines as any
            // other item.
            action = menu->menuAction();
        } else if (pai.isEmpty()) {
            // Reached by a row on the bar that is not a submenu, which in this table means the two
            // "|" rows. They become ordinary actions with the bar character as text, not Qt
            // separators, so they too carry an index and lead back to a row whose kind is Nenhuma.
            action = barra.addAction(caption);
        } else {
            // The same rule on the parent applies as for nested menus: it must already be in the
            // hash, or the pointer is null.
            action = menus.value(pai)->addAction(caption);
        }
        // The names in the table are plain ASCII, so Latin-1 decoding gives the same text as UTF-8
        // would. The trailing number tells apart rows with the same caption, such as
        // "LancamentoAWB1" under "Armazém" and "LancamentoAWB2" under "Operação".
        action->setObjectName(QString::fromLatin1(item.nome));
        // Stores the position and not a pointer, which fits in a QVariant as a plain int and can
        // be range-checked when read back. The number is valid only within the running program:
        // inserting a row shifts the ones after it, so it is no key to save in settings or a
        // database. The row for "Tabela > Cidade > Cidade", for example, gets 2.
        action->setProperty(kPropriedadeItem, int(index));
        // Hidden rows are created and then hidden, not skipped. Skipping "ZAZ" would leave its
        // child "ZAZ > ZAZ" without a parent in the hash, and the call through the null pointer
        // would follow. Hiding the action of a submenu takes the whole submenu out of view along
        // with its items.
        action->setVisible(!(item.variantes & Oculto));
    }
}

// Reverse of the link made in MontaMenuPrincipal. The answer is null for a null action, for an
// action that was not built from the table and for an index outside it, so callers have to test it
// before use. Otherwise it points into the constant table and must not be deleted. Separators and
// submenus have rows too, so a result that isn't null does not mean there is a screen to open: the
// kind in the row decides that.
const ItemMenu* ItemDaAcao(const QAction* action)
{
    // The null test is done here, before the property is read, and yields the same invalid
    // QVariant that Qt returns for a property that does not exist. One check below then covers
    // both cases.
    const QVariant valor = action ? action->property(kPropriedadeItem) : QVariant();
    // This has to come before the conversion, because toInt on an invalid QVariant gives 0.
    // Without the check, any foreign action would be taken for row 0, "Tabela".
    if (!valor.isValid())
        return nullptr;
    const int index = valor.toInt();
    // Both bounds are needed since the value comes from a property that any code holding the
    // action could overwrite. The size is cast to int so that the comparison stays signed; against
    // an unsigned size the two sides would be compared under different rules.
    return index >= 0 && index < int(std::size(kItens)) ? &kItens[index] : nullptr;
}

// Hands a title to the form registry for each screen class named in the table, then for a short
// list of classes. It can be called without building a menu, and calling it again sends the same
// pairs in the same order. A class may be sent more than once, because several menu rows can open
// the same screen.
void RegistraTitulosTelas()
{
    // Table order is the order of the calls. TFCadSacos, for example, is sent "Cadastro de Saco
    // Coletor" from the "Cadastro" menu first and "Acompanhamento Saco Coletor" from "Armazém"
    // later, so the order of such rows matters to whichever title the registry ends up with.
    for (const ItemMenu& item : kItens) {
        // The kind is tested as well as the text because some Especial rows keep a word in the
        // same field, such as "AlterarSenha", which is not a screen class to be titled. The second
        // test leaves out a row that opens a screen but names no class. It reads the first
        // character, so the field must be "" when unused and not a null pointer.
        if (item.acao != Acao::AbreTela || !*item.classe)
            continue;
        // The title is the last step of the path, so TFCadMalhaAereaVoo is titled "Embarques"
        // after "Tabela > Embarques". Changing a caption in the table therefore changes the title
        // passed for its screen too. The string is not constant because replace edits it in place
        // on the next line.
        QString titulo = legendaDoCaminho(QString::fromUtf8(item.caminho));
        // A menu needs "&&" to show one ampersand, while a title is meant to hold the character
        // itself: "Centro de Custo [ C&&A ]" is registered as "Centro de Custo [ C&A ]".
        korv::ui::FormRegistry::setTitle(QString::fromLatin1(item.classe), titulo.replace(QStringLiteral("&&"),
                                                                                         QStringLiteral("&")));
    }
    // Screens opened from other screens, not from the menu.
    static const std::pair<const char*, const char*> kOutras[] = {
        {"TFLogAlteracao", "Motivo da Alteração"},
        {"TFRelPreFatEpson", "Pré-Faturas Epson"},
        {"TFConfiguraGrid", "Configuração da Grade"},
        {"TFCadAgente", "Cadastro de Agente"},
        {"TFCadSiglaAereaCompetenciaModal", "Competência da Sigla Aérea"},
        {"TFCadSiglaAereaCompetenciaCliente", "Competência da Sigla Aérea por Cliente"},
        {"TFCadSiglaAereaCompetenciaClienteCidade", "Competência da Sigla Aérea por Cliente e Cidade"},
        {"TFCadSiglaAereaCompetenciaClienteUF", "Competência da Sigla Aérea por Cliente e UF"},
        {"TFComprovEntrega", "Comprovante de Entrega - Cidades Exceções"},
    };
    // Runs after the menu rows on purpose of order: TFCadAgente is in both, so it is sent "Agente"
    // from the table and then "Cadastro de Agente" from here. Moving this loop above the other
    // would reverse the two calls. The class names are ASCII, while the titles have accents and so
    // are decoded as UTF-8.
    for (const auto& [classe, titulo] : kOutras)
        korv::ui::FormRegistry::setTitle(QString::fromLatin1(classe), QString::fromUtf8(titulo));
}
