/*
 * Builds the screen for client deadline rules, each opened by its id_seq, with two exception lists
 * in tabs. montaTela creates the widgets first and then lays them out among the declared fields,
 * after which the constructor sets the form's variables and calls FormCreate. Codes are not typed
 * except for the origin code: picker buttons write a code and its description together into the
 * current row of Qry. Searching opens a rule through Editor, while importing and bulk deletion
 * hand a layout or a procedure name to shared routines.
 */
#include "geography/UCadPrazoEntregaClienteGeral.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UListaDetalhe.h"
#include "geography/UExcecoesPrazo.h"
#include "geography/UExcluiPrazos.h"
#include "geography/UFerramentasPrazo.h"
#include "geography/UPesquisasPrazo.h"
#include "platform/db/Dataset.h"

namespace {

// Passes its arguments on unchanged; montaTela makes its picker buttons through it.
QAbstractButton* botaoPicker(QWidget* pai, const QString& nome, const QString& dica)
{
    return CriaBotaoPesquisa(pai, nome, dica);
}

}  // namespace

TFCadPrazoEntregaClienteGeral::TFCadPrazoEntregaClienteGeral(QWidget* parent) : TFCadModel(parent)
{
    // Has to precede FormCreate, since it supplies the query, the procedure and the fields.
    montaTela();
    // The rule is known by the single id_seq, so one return parameter is named and the key stays a
    // simple one.
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Prazos",
            .nivel4 = "Prazo de Entrega Geral",
            .paramRetorno1 = "@RET_ID_SEQ"});
    FormCreate();
}

void TFCadPrazoEntregaClienteGeral::montaTela()
{
    setObjectName(QStringLiteral("FCadPrazoEntregaClienteGeral"));
    setWindowTitle(QStringLiteral("Cadastro de Prazos por Cliente e Tipo de Operação"));
    // Destination city and service are not mandatory below, so their ids may be missing; left
    // joins keep such a rule in the result with null descriptions. The aliases, such as
    // ds_cidade_dest and uf_dest, are the field names used by DeclaraCampos and by the pickers.
    Qry->setSql(QStringLiteral(
        "select r.id_seq, r.cod_cnpj_cpf, c.nome as nome_cliente, r.sig_competencia_orig, r.id_cidade_dest, "
        "cd.descricao as ds_cidade_dest, cd.sig_estado as uf_dest, r.hr_coleta_realizada, r.id_modal, "
        "m.ds_modal, r.id_conteudo, ct.ds_conteudo, r.qt_dias_limite, r.hr_limite, r.hr_limite_coleta, "
        "r.id_servico, s.ds_servico, r.tp_dia_util_finais_de_semana, r.dh_inclusao, r.usua_inclusao, "
        "r.dh_alteracao, r.usua_alteracao "
        "from dbo.prazo_entrega_cliente_geral r left join dbo.cliente c on c.codigo_cnpj_cpf = r.cod_cnpj_cpf "
        "left join dbo.cidade cd on cd.codigo = r.id_cidade_dest "
        "left join dbo.operacao_modal m on m.id_modal = r.id_modal "
        "left join dbo.conteudo ct on ct.id_conteudo = r.id_conteudo "
        "left join dbo.servico s on s.id_servico = r.id_servico where r.id_seq = :id_seq"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_PRAZO_ENTREGA_CLIENTE_GERAL"));

    // The buttons are created before DeclaraCampos because it receives these pointers in .pronto;
    // declared earlier, the fields would be given pointers not yet set.
    SB_PesqCnpjCpf = botaoPicker(Painel, QStringLiteral("SB_PesqCnpjCpf"), QStringLiteral("Pesquisa de Cliente"));
    Sb_PesqModal = botaoPicker(Painel, QStringLiteral("Sb_PesqModal"), QStringLiteral("Pesquisa de Modal"));
    Sb_Pesq_TP = botaoPicker(Painel, QStringLiteral("Sb_Pesq_TP"), QStringLiteral("Pesquisa de Conteúdo"));
    btnServico = botaoPicker(Painel, QStringLiteral("btnServico"), QStringLiteral("Pesquisa de serviços"));
    SB_PesqCidadeDest = botaoPicker(Painel, QStringLiteral("SB_PesqCidadeDest"), QStringLiteral("Pesquisa de Cidade"));
    // Also needed before DeclaraCampos, which places it in the last row, and before the two lists,
    // which are created inside it.
    pgExcecoes = new QTabWidget(Painel);
    pgExcecoes->setObjectName(QStringLiteral("pgExcecoes"));
    // The column by which an exception row points to its rule; both lists use the same one, each
    // in its own table.
    const QString regra = QStringLiteral("ID_PRAZO_ENTREGA_CLIENTE_GERAL");
    ExcDestino = CriaExcecoesPrazo(this,
                                   {QStringLiteral("ExcDestino"), QStringLiteral("prazo_entrega_cliente_geral_cnpj_destino"),
                                    regra, QStringLiteral("CD_CNPJ_CPF_DEST"), QStringLiteral("CNPJ Destinatário")},
                                   pgExcecoes);
    ExcOrigem = CriaExcecoesPrazo(this,
                                  {QStringLiteral("ExcOrigem"), QStringLiteral("prazo_entrega_cliente_geral_cnpj_origem"),
                                   regra, QStringLiteral("CD_CNPJ_CPF_DEST"), QStringLiteral("CNPJ Origem")},
                                  pgExcecoes);
    pgExcecoes->addTab(ExcDestino, QStringLiteral("Exceção Destino"));
    pgExcecoes->addTab(ExcOrigem, QStringLiteral("Exceção Origem"));
    // Read-only is used for whatever a picker or the save fills in, so a code cannot be typed
    // apart from its description.
    const auto leitura = TipoCampo::Leitura;
    // Each inner list is one row of the screen. Entries with .pronto, such as SB_PESQMODAL, are
    // not columns of the query: the name only marks the place where a widget made above goes.
    DeclaraCampos({
        {{.campo = "COD_CNPJ_CPF", .rotulo = "Cnpj", .tipo = leitura, .obrigatorio = true, .largura = 15},
         {.campo = "SB_PESQCNPJCPF", .rotulo = "", .pronto = SB_PesqCnpjCpf},
         {.campo = "NOME_CLIENTE", .rotulo = "Cliente", .tipo = leitura, .colunas = 3}},
        {{.campo = "SIG_COMPETENCIA_ORIG", .rotulo = "Sig. Comp. Origem", .obrigatorio = true, .largura = 4,
          .pesquisa = "TFPesqSimplesSiglaAerea"},
         {.campo = "ID_CIDADE_DEST", .rotulo = "Cidade Destino", .tipo = leitura, .largura = 7},
         {.campo = "SB_PESQCIDADEDEST", .rotulo = "", .pronto = SB_PesqCidadeDest},
         {.campo = "DS_CIDADE_DEST", .rotulo = "Cidade", .tipo = leitura, .colunas = 2},
         {.campo = "UF_DEST", .rotulo = "UF", .tipo = leitura, .largura = 3}},
        {{.campo = "ID_MODAL", .rotulo = "Modal", .tipo = leitura, .obrigatorio = true, .largura = 5},
         {.campo = "SB_PESQMODAL", .rotulo = "", .pronto = Sb_PesqModal},
         {.campo = "DS_MODAL", .rotulo = "Descrição do Modal", .tipo = leitura, .colunas = 2},
         {.campo = "ID_CONTEUDO", .rotulo = "Conteúdo", .tipo = leitura, .obrigatorio = true, .largura = 5},
         {.campo = "SB_PESQ_TP", .rotulo = "", .pronto = Sb_Pesq_TP},
         {.campo = "DS_CONTEUDO", .rotulo = "Descrição do Conteúdo", .tipo = leitura, .colunas = 2}},
        {{.campo = "HR_COLETA_REALIZADA", .rotulo = "Hora Coleta", .largura = 6},
         {.campo = "QT_DIAS_LIMITE", .rotulo = "Qtde Dias Limite", .tipo = TipoCampo::Numero, .largura = 5},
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
        {{.campo = "PGEXCECOES", .rotulo = "", .colunas = 8, .pronto = pgExcecoes}},
    });
    // The handlers are tied to the buttons here by hand; a new picker needs its creation, its
    // .pronto entry and its line in this block.
    AoClicar(SB_PesqCnpjCpf, this, [this] { SB_PesqCnpjCpfClick(); });
    AoClicar(Sb_PesqModal, this, [this] { Sb_PesqModalClick(); });
    AoClicar(Sb_Pesq_TP, this, [this] { Sb_Pesq_TPClick(); });
    AoClicar(btnServico, this, [this] { btnServicoClick(); });
    AoClicar(SB_PesqCidadeDest, this, [this] { SB_PesqCidadeDestClick(); });

    // The ampersand makes Alt+T the keyboard shortcut of the button in Qt.
    SBExcluirTudo = BotaoAntesDeSair(this, QStringLiteral("SBExcluirTudo"), QStringLiteral("Excluir &Tudo"));
    AoClicar(SBExcluirTudo, this, [this] { SBExcluirTudoClick(); });
    Importar = BotaoAntesDeSair(this, QStringLiteral("Importar"), QStringLiteral("Importar"));
    AoClicar(Importar, this, [this] { ImportarClick(); });

}

void TFCadPrazoEntregaClienteGeral::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Prazo de Entrega Cliente Geral");
    pesquisa.config.tabela = QStringLiteral("VIEW_PRAZO_ENTREGA_CLIENTE_GERAL");
    pesquisa.config.colunas = QStringLiteral(" * ");
    // Runs parallel to rotulos below: CNPJ is labelled "CNPJ/CPF", DESTINO "Cidade de Destino" and
    // ID_SERVICO "ID.Serviço". Changing the order of one means changing the other.
    pesquisa.config.campos = QStringLiteral("CNPJ,DESTINO,ID_SERVICO");
    pesquisa.config.campoChave = QStringLiteral("CNPJ");
    // ID has to stay first, because the first column is what the search returns and what the rule
    // is opened by. NOME is not read in this method.
    pesquisa.config.retornos = {QStringLiteral("ID"), QStringLiteral("NOME")};
    pesquisa.config.camposFiltro = {QStringLiteral("COMP_ORIG")};
    pesquisa.config.ordem = QStringLiteral("COMP_ORIG,DESTINO");
    pesquisa.config.mostraFiltros = true;
    pesquisa.rotulos = {QStringLiteral("CNPJ/CPF"), QStringLiteral("Cidade de Destino"), QStringLiteral("ID.Serviço")};
    pesquisa.ocultaFiltro1 = false;
    const QString id = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    // An empty answer opens with an empty key list instead of leaving early, so the search does
    // not simply keep the rule shown before. The general deadline screen does the opposite and
    // leaves its rule alone.
    if (id.isEmpty())
        Editor().abrePorChaves({});
    else
        Editor().abrePorChaves({id});
    // Runs on both branches, since the row on screen may have changed in either case.
    Botoes();
}

void TFCadPrazoEntregaClienteGeral::SB_PesqCnpjCpfClick()
{
    // The two column names are the code and then its description; the modal and content pickers
    // follow the same pattern. Both have to be columns of the query in montaTela.
    EscolhePesquisaPrazo(this, PesquisaPrazo::Cliente, *Qry, QStringLiteral("COD_CNPJ_CPF"),
                         QStringLiteral("NOME_CLIENTE"));
}

void TFCadPrazoEntregaClienteGeral::Sb_PesqModalClick()
{
    EscolhePesquisaPrazo(this, PesquisaPrazo::Modal, *Qry, QStringLiteral("ID_MODAL"), QStringLiteral("DS_MODAL"));
}

void TFCadPrazoEntregaClienteGeral::Sb_Pesq_TPClick()
{
    EscolhePesquisaPrazo(this, PesquisaPrazo::Conteudo, *Qry, QStringLiteral("ID_CONTEUDO"),
                         QStringLiteral("DS_CONTEUDO"));
}

void TFCadPrazoEntregaClienteGeral::btnServicoClick()
{
    // Unlike the other pickers, this one also passes the client now in the row, so the client is
    // best chosen before the service.
    EscolhePesquisaPrazo(this, PesquisaPrazo::Servico, *Qry, QStringLiteral("ID_SERVICO"), QStringLiteral("DS_SERVICO"),
                         CampoAtual(*Qry, QStringLiteral("COD_CNPJ_CPF")));
}

void TFCadPrazoEntregaClienteGeral::SB_PesqCidadeDestClick()
{
    // The choice is written into the current row, so outside inclusion or alteration the click
    // does nothing and the search is not even opened.
    if (!EmEdicao(*Qry))
        return;
    // The search returns the city code and leaves the name in RetornoPesquisa2 and the state in
    // RetornoPesquisa3. Three columns have to be filled, which the code and description pair of
    // EscolhePesquisaPrazo does not cover.
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade")).trimmed();
    GravaRetorno(*Qry, QStringLiteral("ID_CIDADE_DEST"), codigo);
    // With no city chosen, name and state are blanked rather than read from the shared return
    // variables, which could still hold the result of another search.
    Qry->fieldByName(QStringLiteral("DS_CIDADE_DEST")).setAsString(codigo.isEmpty() ? QString() : RetornoPesquisa2);
    Qry->fieldByName(QStringLiteral("UF_DEST")).setAsString(codigo.isEmpty() ? QString() : RetornoPesquisa3);
}

void TFCadPrazoEntregaClienteGeral::ImportarClick()
{
    // The sheet gives the city by name and state, whereas the rule keeps it as ID_CIDADE_DEST.
    // Static, as nothing in the layout changes between clicks.
    static const LayoutImportacao layout{
        .nome = QStringLiteral("PrazoEntregaClienteGeral"),
        .tabelaReal = QStringLiteral("dbo.planilha_prazo_entrega_cliente_geral"),
        .colunas = {QStringLiteral("CNPJ_CPF"), QStringLiteral("SIGLA_COMPETENCIA_ORIGEM"), QStringLiteral("CIDADE"),
                    QStringLiteral("UF"), QStringLiteral("HORA_COLETA_REALIZADA"), QStringLiteral("MODAL"),
                    QStringLiteral("CONTEUDO"), QStringLiteral("QT_DIAS_LIMITE"), QStringLiteral("HORA_LIMITE"),
                    QStringLiteral("ID_SERVICO")},
        .procedimento = QStringLiteral("stored_importa_prazo_entrega_cliente_geral")};
    // The result sheet is produced only when the import reports success; the ClienteGeral value
    // tells it which import to present.
    if (ImportaPlanilhaTela(this, *Qry->connection(), layout, Qry))
        PlanilhaResultadoImportacao(*Qry->connection(), ImportacaoPrazo::ClienteGeral);
}

void TFCadPrazoEntregaClienteGeral::SBExcluirTudoClick()
{
    // The procedure and the kind of criterion are all that is handed over; no id or client from
    // the rule on screen goes with them.
    ExcluiPrazos(this, QStringLiteral("STORED_EXCLUI_PRAZO_ENTREGA_CLIENTE_GERAL"), CriterioExclusaoPrazo::ServicoOuCliente);
}
