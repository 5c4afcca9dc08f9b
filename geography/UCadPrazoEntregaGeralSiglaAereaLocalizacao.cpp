/*
 * Edits one deadline rule at a time, found by its id_seq, on top of the general record screen
 * TFCadModel. The constructor sets the query and the saving procedure, creates the buttons and
 * radio groups, declares the fields around them, and only then runs FormCreate. Client, modal,
 * content and service are chosen through pickers that work on the code and description columns of
 * Qry. Searching yields an id that reopens the rule through the editor. Bulk deletion and
 * spreadsheet import are handed to shared helpers, given this screen's procedures and layout.
 */
#include "geography/UCadPrazoEntregaGeralSiglaAereaLocalizacao.h"

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "geography/UExcluiPrazos.h"
#include "geography/UFerramentasPrazo.h"
#include "geography/UPesquisasPrazo.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"

TFCadPrazoEntregaGeralSiglaAereaLocalizacao::TFCadPrazoEntregaGeralSiglaAereaLocalizacao(QWidget* parent)
    : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadPrazoEntregaGeralSiglaAereaLocalizacao"));
    setWindowTitle(QStringLiteral("Cadastro de Prazos por Cliente, Sigla Aérea e Localização"));
    // The left joins only add descriptions. A rule with no service or content still opens, with
    // that description empty; an inner join would hide it. The aliases, such as nome_cliente, must
    // keep matching the declared fields and the names passed to the pickers.
    Qry->setSql(QStringLiteral(
        "select r.id_seq, r.cod_cnpj_cpf, c.nome as nome_cliente, r.sig_competencia_orig, r.localizacao_orig, "
        "r.sig_competencia_dest, r.localizacao_dest, r.utiliza_sig_aerea_nd, r.hr_coleta_realizada, r.id_modal, "
        "m.ds_modal, r.id_conteudo, ct.ds_conteudo, r.qt_dias_limite, r.hr_limite, r.hr_limite_coleta, "
        "r.id_servico, s.ds_servico, r.tp_dia_util_finais_de_semana, r.dh_inclusao, r.usua_inclusao, "
        "r.dh_alteracao, r.usua_alteracao "
        "from dbo.prazo_entrega_cliente_geral_siglaaerea_localizacao r "
        "left join dbo.cliente c on c.codigo_cnpj_cpf = r.cod_cnpj_cpf "
        "left join dbo.operacao_modal m on m.id_modal = r.id_modal "
        "left join dbo.conteudo ct on ct.id_conteudo = r.id_conteudo "
        "left join dbo.servico s on s.id_servico = r.id_servico where r.id_seq = :id_seq"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_PRAZO_ENTREGA_CLIENTE_GERAL_SIGLAAEREA_LOCALIZACAO"));

    // The buttons and the two radio groups must exist before DeclaraCampos, which receives them as
    // ready-made widgets through .pronto.
    SB_PesqCnpjCpf = CriaBotaoPesquisa(Painel, QStringLiteral("SB_PesqCnpjCpf"), QStringLiteral("Pesquisa de Cliente"));
    Sb_PesqModal = CriaBotaoPesquisa(Painel, QStringLiteral("Sb_PesqModal"), QStringLiteral("Pesquisa de Modal"));
    Sb_Pesq_TP = CriaBotaoPesquisa(Painel, QStringLiteral("Sb_Pesq_TP"), QStringLiteral("Pesquisa de Conteúdo"));
    btnServico = CriaBotaoPesquisa(Painel, QStringLiteral("btnServico"), QStringLiteral("Pesquisa de serviços"));
    RG_LocalizacaoOrigem = localizacao(QStringLiteral("RG_LocalizacaoOrigem"), QStringLiteral("Localização Origem"),
                                       QStringLiteral("LOCALIZACAO_ORIG"));
    RG_LocalizacaoDestino = localizacao(QStringLiteral("RG_LocalizacaoDestino"), QStringLiteral("Localização Destino"),
                                        QStringLiteral("LOCALIZACAO_DEST"));
    const auto leitura = TipoCampo::Leitura;
    // Codes and descriptions of client, modal, content and service are read-only, so they change
    // through the search button beside them and a code is not typed apart from its description.
    // The airport codes stay editable and name their own search screen.
    DeclaraCampos({
        {{.campo = "COD_CNPJ_CPF", .rotulo = "CPF / CNPJ", .tipo = leitura, .largura = 15},
         {.campo = "SB_PESQCNPJCPF", .rotulo = "", .pronto = SB_PesqCnpjCpf},
         {.campo = "NOME_CLIENTE", .rotulo = "Cliente", .tipo = leitura, .colunas = 3}},
        {{.campo = "SIG_COMPETENCIA_ORIG", .rotulo = "Sig. Comp. Origem", .largura = 4,
          .pesquisa = "TFPesqSimplesSiglaAerea"},
         {.campo = "LOCALIZACAO_ORIG", .rotulo = "", .pronto = RG_LocalizacaoOrigem},
         {.campo = "SIG_COMPETENCIA_DEST", .rotulo = "Sig. Comp. Destino", .largura = 4,
          .pesquisa = "TFPesqSimplesSiglaAerea"},
         {.campo = "LOCALIZACAO_DEST", .rotulo = "", .pronto = RG_LocalizacaoDestino},
         {.campo = "UTILIZA_SIG_AEREA_ND", .rotulo = "Utiliza Sig. Aérea ND", .tipo = TipoCampo::Marca}},
        {{.campo = "ID_MODAL", .rotulo = "Id Modal", .tipo = leitura, .largura = 5},
         {.campo = "SB_PESQMODAL", .rotulo = "", .pronto = Sb_PesqModal},
         {.campo = "DS_MODAL", .rotulo = "Descrição do Modal", .tipo = leitura, .colunas = 2},
         {.campo = "ID_CONTEUDO", .rotulo = "Conteúdo", .tipo = leitura, .largura = 5},
         {.campo = "SB_PESQ_TP", .rotulo = "", .pronto = Sb_Pesq_TP},
         {.campo = "DS_CONTEUDO", .rotulo = "Descrição do Conteúdo", .tipo = leitura, .colunas = 2}},
        {{.campo = "HR_COLETA_REALIZADA", .rotulo = "Hora Coleta Realizada", .largura = 6},
         {.campo = "QT_DIAS_LIMITE", .rotulo = "Qtd. Dias Limite", .tipo = TipoCampo::Numero, .largura = 5},
         {.campo = "HR_LIMITE", .rotulo = "Hora Limite", .largura = 6},
         {.campo = "HR_LIMITE_COLETA", .rotulo = "Hora Limite Coleta", .largura = 6},
         {.campo = "TP_DIA_UTIL_FINAIS_DE_SEMANA", .rotulo = "Dia util final de semana", .tipo = TipoCampo::Marca}},
        {{.campo = "ID_SERVICO", .rotulo = "Serviço", .tipo = leitura, .largura = 6},
         {.campo = "BTNSERVICO", .rotulo = "", .pronto = btnServico},
         {.campo = "DS_SERVICO", .rotulo = "Descrição do serviço", .tipo = leitura, .colunas = 3}},
        {{.campo = "DH_INCLUSAO", .rotulo = "Dt. Inclusão", .tipo = leitura},
         {.campo = "USUA_INCLUSAO", .rotulo = "Usuário Inclusão", .tipo = leitura},
         {.campo = "DH_ALTERACAO", .rotulo = "Dt. Alteração", .tipo = leitura},
         {.campo = "USUA_ALTERACAO", .rotulo = "Usuário Alteração", .tipo = leitura}},
    });
    AoClicar(SB_PesqCnpjCpf, this, [this] { SB_PesqCnpjCpfClick(); });
    AoClicar(Sb_PesqModal, this, [this] { Sb_PesqModalClick(); });
    AoClicar(Sb_Pesq_TP, this, [this] { Sb_Pesq_TPClick(); });
    AoClicar(btnServico, this, [this] { btnServicoClick(); });

    // Created in this order, Excluir Tudo first and Importar second; both are placed ahead of the
    // Sair button.
    SBExcluirTudo = BotaoAntesDeSair(this, QStringLiteral("SBExcluirTudo"), QStringLiteral("Excluir &Tudo"));
    AoClicar(SBExcluirTudo, this, [this] { SBExcluirTudoClick(); });
    Importar = BotaoAntesDeSair(this, QStringLiteral("Importar"), QStringLiteral("Importar"));
    AoClicar(Importar, this, [this] { ImportarClick(); });

    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Prazos",
            .nivel4 = "Prazo de Entrega Geral",
            .paramRetorno1 = "@RET_id_seq"});
    // Runs last, once the query, the procedure, the fields and the SetVar names are in place.
    FormCreate();
}

// The locality of one end, bound to its column: "Capital" is "C", "Interior" is "I".
korv::ui::DBRadioGroup* TFCadPrazoEntregaGeralSiglaAereaLocalizacao::localizacao(const QString& nome,
                                                                                const QString& titulo,
                                                                                const QString& campo)
{
    auto* grupo = new korv::ui::DBRadioGroup(titulo, Painel);
    grupo->setObjectName(nome);
    // Labels and stored values pair by position, so both lists must keep the same order. Swapping
    // just one would store "C" for a rule the user marked as Interior.
    grupo->setItems({QStringLiteral("Capital"), QStringLiteral("Interior")}, {QStringLiteral("C"), QStringLiteral("I")});
    grupo->bind(ds, campo);
    return grupo;
}

// The base call starts the new record, so the defaults have to follow it. Both flags begin as a
// definite false instead of an empty value; the two localities get no default here and are left to
// the user.
void TFCadPrazoEntregaGeralSiglaAereaLocalizacao::IncluirClick()
{
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("UTILIZA_SIG_AEREA_ND")).setAsBoolean(false);
    Qry->fieldByName(QStringLiteral("TP_DIA_UTIL_FINAIS_DE_SEMANA")).setAsBoolean(false);
}

void TFCadPrazoEntregaGeralSiglaAereaLocalizacao::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Prazo de Entrega Cliente Geral");
    pesquisa.config.tabela = QStringLiteral("VIEW_PRAZO_ENTREGA_CLIENTE_GERAL_SIGLAAEREA_LOCALIZACAO");
    pesquisa.config.colunas = QStringLiteral(" * ");
    // Each searchable column takes its label from the same position in rotulos: CNPJ shows as
    // "CNPJ/CPF", COMP_DEST as "Comp.Dest." and ID_SERVICO as "ID.Serviço". A column added here
    // needs a label there. COMP_ORIG is not in this list because it is offered as a filter.
    pesquisa.config.campos = QStringLiteral("CNPJ,COMP_DEST,ID_SERVICO");
    pesquisa.config.campoChave = QStringLiteral("CNPJ");
    // The search gives back the view's ID column, not the CNPJ named as campoChave, since one
    // client can have many rules and only the id picks out one.
    pesquisa.config.retornos = {QStringLiteral("ID")};
    pesquisa.config.camposFiltro = {QStringLiteral("COMP_ORIG")};
    pesquisa.config.ordem = QStringLiteral("NOME, COMP_ORIG, COMP_DEST");
    pesquisa.rotulos = {QStringLiteral("CNPJ/CPF"), QStringLiteral("Comp.Dest."), QStringLiteral("ID.Serviço")};
    pesquisa.ocultaFiltro1 = false;
    const QString id = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    // The list holds one value for the query's single parameter :id_seq, so an id of "1520"
    // becomes {"1520"}. An empty result becomes an empty list, not a list holding an empty string.
    // Botoes follows so that the buttons reflect what is now open.
    Editor().abrePorChaves(id.isEmpty() ? QStringList() : QStringList{id});
    Botoes();
}

// The code column and the description column are passed as a pair, here and in the pickers below;
// both must be columns of Qry's select, or the screen would show a code beside the wrong name.
void TFCadPrazoEntregaGeralSiglaAereaLocalizacao::SB_PesqCnpjCpfClick()
{
    EscolhePesquisaPrazo(this, PesquisaPrazo::Cliente, *Qry, QStringLiteral("COD_CNPJ_CPF"),
                         QStringLiteral("NOME_CLIENTE"));
}

void TFCadPrazoEntregaGeralSiglaAereaLocalizacao::Sb_PesqModalClick()
{
    EscolhePesquisaPrazo(this, PesquisaPrazo::Modal, *Qry, QStringLiteral("ID_MODAL"), QStringLiteral("DS_MODAL"));
}

void TFCadPrazoEntregaGeralSiglaAereaLocalizacao::Sb_Pesq_TPClick()
{
    EscolhePesquisaPrazo(this, PesquisaPrazo::Conteudo, *Qry, QStringLiteral("ID_CONTEUDO"),
                         QStringLiteral("DS_CONTEUDO"));
}

void TFCadPrazoEntregaGeralSiglaAereaLocalizacao::btnServicoClick()
{
    // Unlike the other pickers, this one also passes the client's code, read from the record at
    // the moment of the click. A client chosen afterwards does not affect a service already
    // picked.
    EscolhePesquisaPrazo(this, PesquisaPrazo::Servico, *Qry, QStringLiteral("ID_SERVICO"), QStringLiteral("DS_SERVICO"),
                         CampoAtual(*Qry, QStringLiteral("COD_CNPJ_CPF")));
}

// Deletes in bulk through a procedure of its own, apart from the one that saves single rules. The
// criterion tells the shared helper to work by service or by client.
void TFCadPrazoEntregaGeralSiglaAereaLocalizacao::SBExcluirTudoClick()
{
    ExcluiPrazos(this, QStringLiteral("STORED_EXCLUI_PRAZO_ENTREGA_CLIENTE_GERAL_SIGLAAEREA_LOCALIZACAO"),
                 CriterioExclusaoPrazo::ServicoOuCliente);
}

void TFCadPrazoEntregaGeralSiglaAereaLocalizacao::ImportarClick()
{
    // Built on the first import and reused after that, so nothing that depends on the current
    // record may go into it. The twelve sheet columns have their own names, such as CNPJ_CPF for
    // COD_CNPJ_CPF. HR_LIMITE_COLETA and TP_DIA_UTIL_FINAIS_DE_SEMANA are on the screen but are
    // not sheet columns.
    static const LayoutImportacao layout{
        .nome = QStringLiteral("PRAZOCLIENTEGERALSIGLAAEREALOCALIZACAO"),
        .tabelaReal = QStringLiteral("dbo.planilha_prazo_siglaaerea_localizacao"),
        .colunas = {QStringLiteral("CNPJ_CPF"), QStringLiteral("SIGLA_COMPETENCIA_ORIGEM"),
                    QStringLiteral("LOCALIZACAO_ORIGEM"), QStringLiteral("SIGLA_COMPETENCIA_DESTINO"),
                    QStringLiteral("LOCALIZACAO_DESTINO"), QStringLiteral("HORA_COLETA_REALIZADA"), QStringLiteral("MODAL"),
                    QStringLiteral("CONTEUDO"), QStringLiteral("QT_DIAS_LIMITE"), QStringLiteral("HORA_LIMITE"),
                    QStringLiteral("ID_SERVICO"), QStringLiteral("UTILIZA_SIG_AEREA_ND")},
        .procedimento = QStringLiteral("STORED_IMPORTA_PRAZO_ENTREGA_CLIENTE_GERAL_SIGLAAEREA_LOCALIZACAO")};
    // The result sheet is produced only when the import reports success. Both steps use the
    // connection of Qry.
    if (ImportaPlanilhaTela(this, *Qry->connection(), layout, Qry))
        PlanilhaResultadoImportacao(*Qry->connection(), ImportacaoPrazo::SiglaAereaLocalizacao);
}
