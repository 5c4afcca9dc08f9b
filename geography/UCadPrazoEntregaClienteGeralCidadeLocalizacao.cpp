/*
 * Runs the screen that marks a city as capital or interior, with a client exception list below it.
 * The constructor creates the city picker, the radio group and the list, and then places them
 * among the declared fields before FormCreate. The city code, name and state are written into Qry
 * by the picker, while the radio group is bound to the same data source. Searching opens a city by
 * its code through Editor, and importing hands a three-column sheet layout to the shared import
 * routine.
 */
#include "geography/UCadPrazoEntregaClienteGeralCidadeLocalizacao.h"

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "geography/UExcluiPrazos.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"

// The condition in the list's query ends in "or true", so it lets each row through whatever
// :id_cidade holds, null included. The join to cliente is an inner one, however: an exception
// whose code has no client row is not listed.
TFCadPrazoEntregaClienteGeralCidadeLocalizacao::TFCadPrazoEntregaClienteGeralCidadeLocalizacao(QWidget* parent)
    : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadPrazoEntregaClienteGeralCidadeLocalizacao"));
    setWindowTitle(QStringLiteral("Prazo de Entrega - Cliente Geral Cidade Localização"));
    // The key is the city itself, so a city has one setting to open. The left join still shows the
    // setting if the city row is absent, with name and state null.
    Qry->setSql(QStringLiteral(
        "select l.id_cidade, c.sig_estado, c.descricao, l.localidade, l.dh_inclusao, l.usua_inclusao, l.dh_alteracao, "
        "l.usua_alteracao from dbo.prazo_entrega_cliente_geral_cidade_localizacao l "
        "left join dbo.cidade c on c.codigo = l.id_cidade where l.id_cidade = :cidade"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_PRAZO_ENTREGA_CLIENTE_GERAL_CIDADE_LOCALIZACAO"));
    // This button, the radio group and the list are all created ahead of DeclaraCampos, which
    // takes their pointers.
    SB_PesqCidade = CriaBotaoPesquisa(Painel, QStringLiteral("SB_PesqCidade"), QStringLiteral("Pesquisa de Cidade"));
    RG_Localidade = new korv::ui::DBRadioGroup(QStringLiteral("Localidade"), Painel);
    RG_Localidade->setObjectName(QStringLiteral("RG_Localidade"));
    // The two lists are matched by position: "Capital" stores C and "Interior" stores I. The
    // inclusion default has to be one of these stored values.
    RG_Localidade->setItems({QStringLiteral("Capital"), QStringLiteral("Interior")},
                            {QStringLiteral("C"), QStringLiteral("I")});
    RG_Localidade->bind(ds, QStringLiteral("LOCALIDADE"));
    // The clients are one list for the whole table: it shows whatever city is open, and takes
    // changes while a city is being changed.
    ExcCliente = new TListaDetalhe(
        this,
        {.sufixo = QStringLiteral("ExcCliente"),
         .sql = QStringLiteral("select e.codigo_cnpj_cpf, c.nome, e.usua_inclusao, e.dh_inclusao "
                               "from dbo.prazo_entrega_cliente_geral_cidade_localizacao_excecao_cliente e "
                               "join dbo.cliente c on c.codigo_cnpj_cpf = e.codigo_cnpj_cpf "
                               "where cast(:id_cidade as text) is not null or true order by c.nome"),
         .procedimento = QStringLiteral("STORED_IAE_PRAZO_ENTREGA_CLIENTE_GERAL_CIDADE_LOCALIZACAO_EXCECAO_CLIENTE"),
         .chaveMestre = QStringLiteral("ID_CIDADE"),
         .campoLinha = QStringLiteral("CODIGO_CNPJ_CPF"),
         .colunas = {{"CODIGO_CNPJ_CPF", "CNPJ"}, {"NOME", "Nome"}, {"USUA_INCLUSAO", "Usuário Inclusão"},
                     {"DH_INCLUSAO", "Dt. Inclusão"}},
         .campos = {{{.campo = "CODIGO_CNPJ_CPF", .rotulo = "CNPJ", .obrigatorio = true, .largura = 15,
                      .pesquisa = "TFPesqComplexaCliente"}}},
         .soNaInclusao = {"CODIGO_CNPJ_CPF"},
         .perguntaExclusao = {},
         .comMestreEmEdicao = true},
        Painel);
    const auto leitura = TipoCampo::Leitura;
    // LOCALIDADE has an empty label because the group box already carries its own title. ID_CIDADE
    // is mandatory yet read-only, so it can only be filled through the picker.
    DeclaraCampos({
        {{.campo = "ID_CIDADE", .rotulo = "Código", .tipo = leitura, .obrigatorio = true, .largura = 7},
         {.campo = "SB_PESQCIDADE", .rotulo = "", .pronto = SB_PesqCidade},
         {.campo = "SIG_ESTADO", .rotulo = "UF", .tipo = leitura, .largura = 3},
         {.campo = "DESCRICAO", .rotulo = "Cidade", .tipo = leitura, .colunas = 2},
         {.campo = "LOCALIDADE", .rotulo = "", .pronto = RG_Localidade}},
        {{.campo = "DH_INCLUSAO", .rotulo = "Dt. Inclusão", .tipo = leitura},
         {.campo = "USUA_INCLUSAO", .rotulo = "Usuário Inclusão", .tipo = leitura},
         {.campo = "DH_ALTERACAO", .rotulo = "Dt. Alteração", .tipo = leitura},
         {.campo = "USUA_ALTERACAO", .rotulo = "Usuário Alteração", .tipo = leitura}},
        {{.campo = "EXCCLIENTE",
          .rotulo = "Exceção - Não utilizar o cadastro acima para os clientes: (Radical do CNPJ)",
          .colunas = 6,
          .pronto = ExcCliente}},
    });
    AoClicar(SB_PesqCidade, this, [this] { SB_PesqCidadeClick(); });
    Importar = BotaoAntesDeSair(this, QStringLiteral("Importar"), QStringLiteral("Importar"));
    AoClicar(Importar, this, [this] { ImportarClick(); });
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Prazos",
            .nivel4 = "Prazo de Entrega Geral Cidade Localização",
            .paramRetorno1 = "@RET_ID_CIDADE"});
    FormCreate();
}

void TFCadPrazoEntregaClienteGeralCidadeLocalizacao::ImportarClick()
{
    // The sheet names a city by name and state and has no column for the code; it does not carry
    // the client exceptions either.
    static const LayoutImportacao layout{
        .nome = QStringLiteral("PRAZOCLIENTEGERALCIDADELOCALIZACAO"),
        .tabelaReal = QStringLiteral("dbo.planilha_prazo_cidade_localizacao"),
        .colunas = {QStringLiteral("CIDADE"), QStringLiteral("ESTADO"), QStringLiteral("LOCALIDADE")},
        .procedimento = QStringLiteral("STORED_IMPORTA_PRAZO_ENTREGA_CLIENTE_GERAL_CIDADE_LOCALIZACAO")};
    ImportaPlanilhaTela(this, *Qry->connection(), layout, Qry);
}

void TFCadPrazoEntregaClienteGeralCidadeLocalizacao::IncluirClick()
{
    TFCadModel::IncluirClick();
    // Written after the base call, which starts the new row. A new setting begins as capital,
    // while the general deadline screen begins with "I" at both ends.
    Qry->fieldByName(QStringLiteral("LOCALIDADE")).setAsString(QStringLiteral("C"));
}

void TFCadPrazoEntregaClienteGeralCidadeLocalizacao::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Prazo de Entrega Cliente Geral Cidade Localização");
    pesquisa.config.tabela = QStringLiteral("VIEW_PRAZO_ENTREGA_CLIENTE_GERAL_CIDADE_LOCALIZACAO");
    pesquisa.config.colunas = QStringLiteral(" CODIGO, DESCRICAO, SIG_ESTADO, LOCALIDADE ");
    pesquisa.config.campos = QStringLiteral("SIG_ESTADO,DESCRICAO");
    pesquisa.config.campoChave = QStringLiteral("DESCRICAO");
    // CODIGO is the only value needed back, as it is the key that the query filters on.
    pesquisa.config.retornos = {QStringLiteral("CODIGO")};
    pesquisa.config.ordem = QStringLiteral("DESCRICAO,SIG_ESTADO");
    pesquisa.rotulos = {QStringLiteral("Estado"), QStringLiteral("Cidade")};
    const QString codigo = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    // Both branches are spelled out as QStringList so that the conditional has one type; an empty
    // answer opens with no key.
    Editor().abrePorChaves(codigo.isEmpty() ? QStringList() : QStringList{codigo});
    Botoes();
}

void TFCadPrazoEntregaClienteGeralCidadeLocalizacao::SB_PesqCidadeClick()
{
    // Without a row being edited there is nothing to write the city into, so the search stays
    // closed.
    if (!EmEdicao(*Qry))
        return;
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade")).trimmed();
    GravaRetorno(*Qry, QStringLiteral("ID_CIDADE"), codigo);
    // Name and state are columns joined in from the city table; they are set here so the screen
    // shows the new city before the row is saved and read again. With no choice they are blanked.
    Qry->fieldByName(QStringLiteral("DESCRICAO")).setAsString(codigo.isEmpty() ? QString() : RetornoPesquisa2);
    Qry->fieldByName(QStringLiteral("SIG_ESTADO")).setAsString(codigo.isEmpty() ? QString() : RetornoPesquisa3);
}
