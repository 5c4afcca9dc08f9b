/*
 * Runs the screen for client deadline rules between two cities, each rule opened by its id_seq.
 * montaTela builds the pickers, the two exception lists and the extra buttons, and the pickers
 * then write codes and descriptions into the row of Qry. Three imports share one routine: one for
 * the rules and one for each exception list, told apart by a flag. Bulk deletion works by service
 * or by client, and its button follows the state of Qry, so atualizaExcluir is called from several
 * places.
 */
#include "geography/UCadPrazoEntregaClienteGeralPorCidade.h"

#include <QTabWidget>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "geography/UExcecoesPrazo.h"
#include "geography/UExcluiPrazos.h"
#include "geography/UFerramentasPrazo.h"
#include "geography/UPesquisasPrazo.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogHost.h"

namespace {

// The display edits emptied after a bulk delete.
const char* const kExibicao[] = {"NOME_CLIENTE",  "DS_CIDADE_ORIG", "UF_ORIG",    "DS_CIDADE_DEST",
                                 "UF_DEST",       "DS_CONTEUDO",    "DS_MODAL",   "ID_SERVICO",
                                 "DS_SERVICO",    "HR_COLETA_REALIZADA", "QT_DIAS_LIMITE", "HR_LIMITE"};

}  // namespace

TFCadPrazoEntregaClienteGeralPorCidade::TFCadPrazoEntregaClienteGeralPorCidade(QWidget* parent) : TFCadModel(parent)
{
    // FormCreate comes after this call because the query, procedure, fields and buttons are all
    // made here. SBExcluir in particular has to exist before HabilitaCampos runs in this class.
    montaTela();
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Prazos",
            .nivel4 = "Prazo de Entrega Geral Por Cidade",
            .paramRetorno1 = "@RET_ID_SEQ"});
    FormCreate();
}

void TFCadPrazoEntregaClienteGeralPorCidade::montaTela()
{
    setObjectName(QStringLiteral("FCadPrazoEntregaClienteGeralPorCidade"));
    setWindowTitle(QStringLiteral("Cadastro de Prazos por Cliente e Cidade"));
    // The city table is joined twice, as co for the origin and cd for the destination. The aliases
    // end in _orig and _dest, and escolheCidade builds its column names from those endings. Left
    // joins keep rules that have no destination city or service.
    Qry->setSql(QStringLiteral(
        "select r.id_seq, r.cod_cnpj_cpf, c.nome as nome_cliente, r.id_cidade_orig, co.descricao as ds_cidade_orig, "
        "co.sig_estado as uf_orig, r.id_cidade_dest, cd.descricao as ds_cidade_dest, cd.sig_estado as uf_dest, "
        "r.hr_coleta_realizada, r.id_modal, m.ds_modal, r.id_conteudo, ct.ds_conteudo, r.qt_dias_limite, r.hr_limite, "
        "r.hr_limite_coleta, r.id_servico, s.ds_servico, r.tp_dia_util_finais_de_semana, r.dh_inclusao, "
        "r.usua_inclusao, r.dh_alteracao, r.usua_alteracao "
        "from dbo.prazo_entrega_cliente_geral_por_cidade r left join dbo.cliente c on c.codigo_cnpj_cpf = r.cod_cnpj_cpf "
        "left join dbo.cidade co on co.codigo = r.id_cidade_orig left join dbo.cidade cd on cd.codigo = r.id_cidade_dest "
        "left join dbo.operacao_modal m on m.id_modal = r.id_modal "
        "left join dbo.conteudo ct on ct.id_conteudo = r.id_conteudo "
        "left join dbo.servico s on s.id_servico = r.id_servico where r.id_seq = :id_seq"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_PRAZO_ENTREGA_CLIENTE_GERAL_POR_CIDADE"));

    // Made first because DeclaraCampos below places these widgets by pointer.
    SB_PesqCnpjCpf = CriaBotaoPesquisa(Painel, QStringLiteral("SB_PesqCnpjCpf"), QStringLiteral("Pesquisa de Cliente"));
    SB_PesqCidadeOrig = CriaBotaoPesquisa(Painel, QStringLiteral("SB_PesqCidadeOrig"), QStringLiteral("Pesquisa de Cidade"));
    SB_PesqCidadeDest = CriaBotaoPesquisa(Painel, QStringLiteral("SB_PesqCidadeDest"), QStringLiteral("Pesquisa de Cidade"));
    Sb_PesqModal = CriaBotaoPesquisa(Painel, QStringLiteral("Sb_PesqModal"), QStringLiteral("Pesquisa de Modal"));
    Sb_Pesq_TP = CriaBotaoPesquisa(Painel, QStringLiteral("Sb_Pesq_TP"), QStringLiteral("Pesquisa de Conteúdo"));
    btnServico = CriaBotaoPesquisa(Painel, QStringLiteral("btnServico"), QStringLiteral("Pesquisa de serviços"));
    pgExcecoes = new QTabWidget(Painel);
    pgExcecoes->setObjectName(QStringLiteral("pgExcecoes"));
    // Links an exception row to its rule in both tables, and is also the first column of the
    // exception sheets in ImportarExcecaoClick.
    const QString regra = QStringLiteral("ID_PRAZO_ENTREGA_CLIENTE_GERAL_POR_CIDADE");
    ExcDestino = CriaExcecoesPrazo(
        this,
        {QStringLiteral("ExcDestino"), QStringLiteral("prazo_entrega_cliente_geral_por_cidade_cnpj_destino"), regra,
         QStringLiteral("CD_CNPJ_CPF_DEST"), QStringLiteral("CNPJ Destinatário")},
        pgExcecoes);
    // This list keeps its CNPJ in CD_CNPJ_CPF_ORIG and the other in CD_CNPJ_CPF_DEST; the sheet
    // layout for each side uses the same column name.
    ExcOrigem = CriaExcecoesPrazo(
        this,
        {QStringLiteral("ExcOrigem"), QStringLiteral("prazo_entrega_cliente_geral_por_cidade_cnpj_origem"), regra,
         QStringLiteral("CD_CNPJ_CPF_ORIG"), QStringLiteral("CNPJ Origem")},
        pgExcecoes);
    pgExcecoes->addTab(ExcDestino, QStringLiteral("Exceção Destino"));
    pgExcecoes->addTab(ExcOrigem, QStringLiteral("Exceção Origem"));
    const auto leitura = TipoCampo::Leitura;
    // Codes are read-only and come from the pickers, so code and description change together. The
    // names in kExibicao are looked up among these fields, so renaming one here means renaming it
    // there.
    DeclaraCampos({
        {{.campo = "COD_CNPJ_CPF", .rotulo = "CPF / CNPJ", .tipo = leitura, .obrigatorio = true, .largura = 15},
         {.campo = "SB_PESQCNPJCPF", .rotulo = "", .pronto = SB_PesqCnpjCpf},
         {.campo = "NOME_CLIENTE", .rotulo = "Cliente", .tipo = leitura, .colunas = 3}},
        {{.campo = "ID_CIDADE_ORIG", .rotulo = "Cidade Origem", .tipo = leitura, .obrigatorio = true, .largura = 7},
         {.campo = "SB_PESQCIDADEORIG", .rotulo = "", .pronto = SB_PesqCidadeOrig},
         {.campo = "DS_CIDADE_ORIG", .rotulo = "Cidade", .tipo = leitura, .colunas = 2},
         {.campo = "UF_ORIG", .rotulo = "UF", .tipo = leitura, .largura = 3},
         {.campo = "ID_CIDADE_DEST", .rotulo = "Cidade Destino", .tipo = leitura, .largura = 7},
         {.campo = "SB_PESQCIDADEDEST", .rotulo = "", .pronto = SB_PesqCidadeDest},
         {.campo = "DS_CIDADE_DEST", .rotulo = "Cidade", .tipo = leitura, .colunas = 2},
         {.campo = "UF_DEST", .rotulo = "UF", .tipo = leitura, .largura = 3}},
        {{.campo = "ID_MODAL", .rotulo = "Id Modal", .tipo = leitura, .obrigatorio = true, .largura = 5},
         {.campo = "SB_PESQMODAL", .rotulo = "", .pronto = Sb_PesqModal},
         {.campo = "DS_MODAL", .rotulo = "Descrição do Modal", .tipo = leitura, .colunas = 2},
         {.campo = "ID_CONTEUDO", .rotulo = "Conteúdo", .tipo = leitura, .obrigatorio = true, .largura = 5},
         {.campo = "SB_PESQ_TP", .rotulo = "", .pronto = Sb_Pesq_TP},
         {.campo = "DS_CONTEUDO", .rotulo = "Descrição do Conteúdo", .tipo = leitura, .colunas = 2}},
        {{.campo = "HR_COLETA_REALIZADA", .rotulo = "Hora Coleta Realizada", .largura = 6},
         {.campo = "QT_DIAS_LIMITE", .rotulo = "Qt. Dias Limite", .tipo = TipoCampo::Numero, .largura = 5},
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
    AoClicar(SB_PesqCnpjCpf, this, [this] { SB_PesqCnpjCpfClick(); });
    AoClicar(SB_PesqCidadeOrig, this, [this] { SB_PesqCidadeOrigClick(); });
    AoClicar(SB_PesqCidadeDest, this, [this] { SB_PesqCidadeDestClick(); });
    AoClicar(Sb_PesqModal, this, [this] { Sb_PesqModalClick(); });
    AoClicar(Sb_Pesq_TP, this, [this] { Sb_Pesq_TPClick(); });
    AoClicar(btnServico, this, [this] { btnServicoClick(); });

    SBExcluir = BotaoAntesDeSair(this, QStringLiteral("SBExcluir"), QStringLiteral("Excluir"));
    SBExcluir->setToolTip(QStringLiteral("Excluir Prazos do CNPJ selecionado"));
    AoClicar(SBExcluir, this, [this] { SBExcluirClick(); });
    // Connected after SBExcluir is created, as the slot uses that pointer. Opening, closing or
    // editing the query can change whether there is a rule whose client could be deleted.
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { atualizaExcluir(); });
    // Sets the starting state without waiting for a first signal; while the query is closed the
    // button is disabled.
    atualizaExcluir();
    Importar = BotaoAntesDeSair(this, QStringLiteral("Importar"), QStringLiteral("Importar"));
    AoClicar(Importar, this, [this] { ImportarClick(); });
    // Both lists have to exist by now, because each button is placed on the toolbar of its own
    // list.
    ImportarExcDestino = botaoImportarExcecao(ExcDestino, QStringLiteral("ImportarExcDestino"), true);
    ImportarExcOrigem = botaoImportarExcecao(ExcOrigem, QStringLiteral("ImportarExcOrigem"), false);
}

// Adds an import button to one exception list. The flag decides everything the click does later;
// the list itself is only used here to place the button.
QPushButton* TFCadPrazoEntregaClienteGeralPorCidade::botaoImportarExcecao(TListaDetalhe* lista, const QString& nome,
                                                                          bool destino)
{
    auto* botao = new QPushButton(QStringLiteral("Importar Exceção"), lista->ToolBar);
    botao->setObjectName(nome);
    lista->ToolBar->addWidget(botao);
    // The flag is captured by value, since the click comes long after this call has returned.
    AoClicar(botao, this, [this, destino] { ImportarExcecaoClick(destino); });
    return botao;
}

void TFCadPrazoEntregaClienteGeralPorCidade::ImportarClick()
{
    // Both cities are given by name and state, while the rule holds their ids. The exceptions are
    // not part of this sheet and have imports of their own.
    static const LayoutImportacao layout{
        .nome = QStringLiteral("PRAZOCLIENTEGERALPORCIDADE"),
        .tabelaReal = QStringLiteral("dbo.planilha_prazo_por_cidade"),
        .colunas = {QStringLiteral("CNPJ_CPF"), QStringLiteral("CIDADE_ORIGEM"), QStringLiteral("UF_ORIGEM"),
                    QStringLiteral("CIDADE_DESTINO"), QStringLiteral("UF_DESTINO"), QStringLiteral("HORA_COLETA_REALIZADA"),
                    QStringLiteral("MODAL"), QStringLiteral("CONTEUDO"), QStringLiteral("QT_DIAS_LIMITE"),
                    QStringLiteral("HORA_LIMITE"), QStringLiteral("ID_SERVICO")},
        .procedimento = QStringLiteral("STORED_IMPORTA_PRAZO_ENTREGA_CLIENTE_GERAL_POR_CIDADE")};
    // The result sheet follows only a successful import; PorCidade tells it which of the imports
    // to present.
    if (ImportaPlanilhaTela(this, *Qry->connection(), layout, Qry))
        PlanilhaResultadoImportacao(*Qry->connection(), ImportacaoPrazo::PorCidade);
}

// The recipients' or senders' weekday exceptions of saved rules, named by the rule's id; the list
// of the rule shown is read again afterwards.
void TFCadPrazoEntregaClienteGeralPorCidade::ImportarExcecaoClick(bool destino)
{
    // Used as it is in the layout name and the procedure name, and in lower case in the table
    // name: for the recipients these end in DESTINO and _destino.
    const QString lado = destino ? QStringLiteral("DESTINO") : QStringLiteral("ORIGEM");
    // Not static, unlike the layout in ImportarClick: it depends on the side, and a static one
    // would stay with the side of the first click.
    const LayoutImportacao layout{
        .nome = QStringLiteral("PRAZOCLIENTEGERALPORCIDADEEXCECAO") + lado,
        .tabelaReal = QStringLiteral("dbo.planilha_prazo_por_cidade_excecao_") + lado.toLower(),
        .colunas = {QStringLiteral("ID_PRAZO_ENTREGA_CLIENTE_GERAL_POR_CIDADE"),
                    destino ? QStringLiteral("CD_CNPJ_CPF_DEST") : QStringLiteral("CD_CNPJ_CPF_ORIG"),
                    QStringLiteral("DIA_SEMANA"), QStringLiteral("QT_DIAS_LIMITE"), QStringLiteral("HR_LIMITE")},
        .procedimento = QStringLiteral("STORED_IMPORTA_PRAZO_ENTREGA_CLIENTE_GERAL_POR_CIDADE_EXCECAO_") + lado};
    // The query of the list is passed instead of that of the screen, because it is the exceptions
    // that change and not the rule.
    TListaDetalhe* lista = destino ? ExcDestino : ExcOrigem;
    if (ImportaPlanilhaTela(this, *Qry->connection(), layout, lista->Qry))
        PlanilhaResultadoImportacao(*Qry->connection(), destino ? ImportacaoPrazo::PorCidadeExcecaoDestino
                                                                : ImportacaoPrazo::PorCidadeExcecaoOrigem);
}

// Only a rule shown names the client whose rules go.
void TFCadPrazoEntregaClienteGeralPorCidade::atualizaExcluir()
{
    // isEmpty is asked only when the query is active. A closed query and an open one without rows
    // both leave the button disabled.
    SBExcluir->setEnabled(Qry->isActive() && !Qry->isEmpty());
}

// Extends the base behaviour so that the delete button keeps depending on the row shown and not on
// the flag received.
void TFCadPrazoEntregaClienteGeralPorCidade::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // Has to follow the base call, so that the state worked out here is the one that remains.
    atualizaExcluir();
}

void TFCadPrazoEntregaClienteGeralPorCidade::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Prazo de Entrega Cliente Geral");
    pesquisa.config.tabela = QStringLiteral("VIEW_PRAZO_ENTREGA_CLIENTE_GERAL_POR_CIDADE");
    // Caps the search at 3000 rows; the client search without cities sets no such limit.
    pesquisa.config.colunas = QStringLiteral(" top 3000 * ");
    // Pairs by position with rotulos below, so CIDADE_DEST appears as "Cidade de Destino".
    pesquisa.config.campos = QStringLiteral("CNPJ,CIDADE_DEST,ID_SERVICO");
    pesquisa.config.campoChave = QStringLiteral("CNPJ");
    // The search returns the first of these, the ID, and that is the key the rule is opened by.
    pesquisa.config.retornos = {QStringLiteral("ID"), QStringLiteral("NOME")};
    pesquisa.config.camposFiltro = {QStringLiteral("CIDADE_ORIG"), QStringLiteral("CNPJ")};
    pesquisa.config.ordem = QStringLiteral("NOME,CNPJ,CIDADE_ORIG,CIDADE_DEST");
    pesquisa.config.mostraFiltros = true;
    pesquisa.rotulos = {QStringLiteral("CNPJ/CPF"), QStringLiteral("Cidade de Destino"), QStringLiteral("ID.Serviço")};
    pesquisa.ocultaFiltro1 = false;
    const QString id = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    // An empty answer becomes an empty key list, and the buttons are refreshed in either case.
    Editor().abrePorChaves(id.isEmpty() ? QStringList() : QStringList{id});
    Botoes();
}

void TFCadPrazoEntregaClienteGeralPorCidade::SB_PesqCnpjCpfClick()
{
    // Code column first, description column second; the modal, content and service pickers call
    // the same routine in this way.
    EscolhePesquisaPrazo(this, PesquisaPrazo::Cliente, *Qry, QStringLiteral("COD_CNPJ_CPF"),
                         QStringLiteral("NOME_CLIENTE"));
}

// Serves both city pickers. The side is a suffix: "ORIG" writes ID_CIDADE_ORIG, DS_CIDADE_ORIG and
// UF_ORIG, so it has to be one of the endings used in the query.
void TFCadPrazoEntregaClienteGeralPorCidade::escolheCidade(const QString& lado)
{
    // Leaves before the search opens when no row is being edited, as the choice could not be
    // written.
    if (!EmEdicao(*Qry))
        return;
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade")).trimmed();
    GravaRetorno(*Qry, "ID_CIDADE_" + lado, codigo);
    // RetornoPesquisa2 holds the city name and RetornoPesquisa3 its state. Both are used only when
    // a code came back; otherwise the columns are blanked, so values left by another search do not
    // get in.
    Qry->fieldByName("DS_CIDADE_" + lado).setAsString(codigo.isEmpty() ? QString() : RetornoPesquisa2);
    Qry->fieldByName("UF_" + lado).setAsString(codigo.isEmpty() ? QString() : RetornoPesquisa3);
}

void TFCadPrazoEntregaClienteGeralPorCidade::SB_PesqCidadeOrigClick()
{
    // The suffix is "ORIG" and not "ORIGEM", the form used by the general deadline screen.
    escolheCidade(QStringLiteral("ORIG"));
}

void TFCadPrazoEntregaClienteGeralPorCidade::SB_PesqCidadeDestClick()
{
    escolheCidade(QStringLiteral("DEST"));
}

void TFCadPrazoEntregaClienteGeralPorCidade::Sb_PesqModalClick()
{
    EscolhePesquisaPrazo(this, PesquisaPrazo::Modal, *Qry, QStringLiteral("ID_MODAL"), QStringLiteral("DS_MODAL"));
}

void TFCadPrazoEntregaClienteGeralPorCidade::Sb_Pesq_TPClick()
{
    EscolhePesquisaPrazo(this, PesquisaPrazo::Conteudo, *Qry, QStringLiteral("ID_CONTEUDO"),
                         QStringLiteral("DS_CONTEUDO"));
}

void TFCadPrazoEntregaClienteGeralPorCidade::btnServicoClick()
{
    // The client of the row goes along as an extra argument, which the modal and content pickers
    // do not have.
    EscolhePesquisaPrazo(this, PesquisaPrazo::Servico, *Qry, QStringLiteral("ID_SERVICO"), QStringLiteral("DS_SERVICO"),
                         CampoAtual(*Qry, QStringLiteral("COD_CNPJ_CPF")));
}

// Every rule of one service, or of the client of the rule shown. A service id that is not a
// whole number is refused with a message and nothing is deleted.
void TFCadPrazoEntregaClienteGeralPorCidade::SBExcluirClick()
{
    // An invalid cliente and a servico of 0 both mean "not chosen". The branches below set at most
    // one of them.
    QVariant cliente;
    int servico = 0;
    // Yes leads to deletion by service only. No does not end the method: it leads to the second
    // question, about the client.
    if (MensagemSistema(this, QStringLiteral("Deseja excluir por serviço?"), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        const std::optional<QString> resposta = korv::ui::DialogHost::inputText(
            this, QStringLiteral("Serviço"), QStringLiteral("Insira o ID do serviço para a exclusão"));
        // A cancelled dialog gives no value and a blank answer gives only spaces; both end here,
        // with the screen untouched.
        if (!resposta || resposta->trimmed().isEmpty())
            return;
        bool numero = false;
        // The flag is needed because toInt also gives 0 on failure. "12" is accepted, while "12a"
        // and a number too large for an int, such as 3000000000, are refused.
        servico = resposta->trimmed().toInt(&numero);
        if (!numero) {
            MensagemSistema(this, QStringLiteral("Informe o ID do serviço com números: \"%1\".").arg(resposta->trimmed()),
                            MB_ICONWARNING);
            return;
        }
    } else if (MensagemTitulo(this, QStringLiteral("Confirma exclusão de todos os itens com o CNPJ selecionado?"),
                              QStringLiteral("Korvelta"), MB_YESNO | MB_ICONWARNING | MB_TOPMOST) == IDYES) {
        // Read from the row on screen, which is why the button is enabled only while a rule is
        // shown.
        cliente = CampoAtual(*Qry, QStringLiteral("COD_CNPJ_CPF"));
    }
    // The procedure runs only with one criterion set, and the other goes as null: service 7 sends
    // a null client and 7, a confirmed client sends its code and a null service. Declining both
    // questions runs nothing, and neither does an answer of 0.
    if (cliente.isValid() || servico != 0)
        ConsultaValor(QStringLiteral("select dbo.stored_exclui_prazo_entrega_cliente_geral_por_cidade(:cnpj, :servico)"),
                      {cliente, servico == 0 ? QVariant() : QVariant(servico)});
    // The id is read from the current row while building the argument, so before the query is
    // opened again. If that rule was among those deleted, the query finds no row.
    Editor().abrePorChaves({CampoAtual(*Qry, QStringLiteral("ID_SEQ"))});
    for (const char* campo : kExibicao)
        Edit(QLatin1String(campo))->clear();
    Botoes();
}
