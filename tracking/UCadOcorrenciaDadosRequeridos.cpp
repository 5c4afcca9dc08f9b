/*
 * Registers the kinds of data an occurrence may require, each marked for use at issue, at solution
 * or both, and tied to a type of information. The base register does the editing and saving from
 * the query, procedure and fields given in the constructor. Two lookups feed it: PesquisarClick
 * chooses which row is opened, while SB_PesqTpInformacaoClick changes the type within the row
 * being edited. Both take their result from the configurable search, whose second value comes back
 * through the shared RetornoPesquisa2.
 */
#include "tracking/UCadOcorrenciaDadosRequeridos.h"

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"

TFCadOcorrenciaDadosRequeridos::TFCadOcorrenciaDadosRequeridos(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadOcorrenciaDadosRequeridos"));
    setWindowTitle(QStringLiteral("Dados Requeridos"));
    // The left join keeps a row whose type of information is empty or no longer found; its
    // description then comes back null.
    Qry->setSql(QStringLiteral(
        "select d.id_dados_requeridos, d.ds_dados_requeridos, d.tp_aplica_emissao_ro, d.tp_aplica_solucao_ro, "
        "d.id_tpinformacao, t.ds_tpinformacao, d.dt_inclusao, d.usua_inclusao, d.dt_alteracao, d.usua_alteracao "
        "from dbo.ocorrencia_dados_requeridos d left join dbo.tipo_informacao t on t.id_tpinformacao = d.id_tpinformacao "
        "where d.id_dados_requeridos = :id_dados_requeridos"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_OCORRENCIA_DADOS_REQUERIDOS"));
    // Made before DeclaraCampos, which receives the button ready-made and places it between the
    // type's code and its description.
    SB_PesqTpInformacao = CriaBotaoPesquisa(Painel, QStringLiteral("SB_PesqTpInformacao"),
                                            QStringLiteral("Pesquisa de Tipo de Informação"));
    // The type's code and description are read-only, so they change only through the lookup
    // button.
    DeclaraCampos({
        {{.campo = "ID_DADOS_REQUERIDOS", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo",
          .largura = 8},
         {.campo = "DS_DADOS_REQUERIDOS", .rotulo = "Descrição", .obrigatorio = true, .nome = "DbEdt_Descricao",
          .colunas = 3}},
        {{.campo = "TP_APLICA_EMISSAO_RO", .rotulo = "Emissão de RO", .tipo = TipoCampo::Marca, .nome = "DbChk_Emissao"},
         {.campo = "TP_APLICA_SOLUCAO_RO", .rotulo = "Solução de RO", .tipo = TipoCampo::Marca, .nome = "DbChk_Solucao"}},
        {{.campo = "ID_TPINFORMACAO", .rotulo = "Tipo", .tipo = TipoCampo::Leitura, .nome = "DbEdt_TpInformacao",
          .largura = 6},
         {.campo = "BOTAO_TPINFORMACAO", .pronto = SB_PesqTpInformacao},
         {.campo = "DS_TPINFORMACAO", .rotulo = " ", .tipo = TipoCampo::Leitura, .nome = "DbEdt_DsTpInformacao",
          .colunas = 2}},
        {{.campo = "USUA_INCLUSAO", .rotulo = "Resp.Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "DT_INCLUSAO", .rotulo = "Dt.Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "USUA_ALTERACAO", .rotulo = "Resp.Alteração", .tipo = TipoCampo::Leitura},
         {.campo = "DT_ALTERACAO", .rotulo = "Dt.Alteração", .tipo = TipoCampo::Leitura}},
    });
    AoClicar(SB_PesqTpInformacao, this, [this] { SB_PesqTpInformacaoClick(); });
    SetVar({.nivel2 = "Tabela", .nivel3 = "Código Ocorrência", .paramRetorno1 = "@RETID_DADOS_REQUERIDOS"});
    FormCreate();
}

void TFCadOcorrenciaDadosRequeridos::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // The lookup button opens and closes with the fields, since it writes to the row.
    SB_PesqTpInformacao->setEnabled(habilitado);
}

void TFCadOcorrenciaDadosRequeridos::IncluirClick()
{
    TFCadModel::IncluirClick();
    if (!EmEdicao(*Qry))
        return;
    // A new item starts out applying to both issue and solution; the user unmarks what does not
    // apply. This follows the base insert, as there must be a row to write to.
    Qry->fieldByName(QStringLiteral("TP_APLICA_EMISSAO_RO")).setValue(true);
    Qry->fieldByName(QStringLiteral("TP_APLICA_SOLUCAO_RO")).setValue(true);
}

void TFCadOcorrenciaDadosRequeridos::PesquisarClick()
{
    // The names in retornos are the aliases given in colunas, so renaming one means renaming the
    // other. Their order counts too: the code comes first and is what the call returns.
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Dados Requeridos");
    pesquisa.config.tabela = QStringLiteral("VIEW_PESQUISA_DADOS_REQUERIDOS");
    pesquisa.config.colunas = QStringLiteral(
        "ID_DADOS_REQUERIDOS AS [Código], DS_DADOS_REQUERIDOS AS [Descrição], "
        "TP_APLICA_EMISSAO_RO AS [Emissão de RO], TP_APLICA_SOLUCAO_RO AS [Solução de RO], ID_TPINFORMACAO AS [Tipo], "
        "DT_INCLUSAO AS [Dt.Inclusão], USUA_INCLUSAO AS [Resp.Inclusão], DT_ALTERACAO AS [Dt.Alteração], "
        "USUA_ALTERACAO AS [Resp.Alteração]");
    pesquisa.config.campos = QStringLiteral("ID_DADOS_REQUERIDOS,DS_DADOS_REQUERIDOS");
    pesquisa.config.campoChave = QStringLiteral("ID_DADOS_REQUERIDOS");
    pesquisa.config.ordem = QStringLiteral("DS_DADOS_REQUERIDOS");
    pesquisa.config.retornos = {QStringLiteral("Código"), QStringLiteral("Descrição")};
    pesquisa.rotulos = {QStringLiteral("Código"), QStringLiteral("Descrição")};
    const QString id = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    // A cancelled lookup leaves the screen empty.
    Editor().abrePorChaves({id.isEmpty() ? QStringLiteral("0") : id});
    // The buttons are refreshed after either outcome, since a cancelled lookup also changes what
    // is shown.
    Botoes();
}

void TFCadOcorrenciaDadosRequeridos::SB_PesqTpInformacaoClick()
{
    // The result goes straight into the current row, so nothing is looked up unless that row is
    // open for editing.
    if (!EmEdicao(*Qry))
        return;
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Tipo de Informação");
    pesquisa.config.tabela = QStringLiteral("TIPO_INFORMACAO");
    pesquisa.config.colunas = QStringLiteral("ID_TPINFORMACAO AS [Código], DS_TPINFORMACAO AS [Descrição]");
    pesquisa.config.campos = QStringLiteral("ID_TPINFORMACAO,DS_TPINFORMACAO");
    pesquisa.config.campoChave = QStringLiteral("ID_TPINFORMACAO");
    pesquisa.config.ordem = QStringLiteral("DS_TPINFORMACAO");
    pesquisa.config.retornos = {QStringLiteral("Código"), QStringLiteral("Descrição")};
    pesquisa.rotulos = {QStringLiteral("Código"), QStringLiteral("Descrição")};
    const QString id = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    // Code and description are written as a pair so that they cannot disagree on screen. A
    // cancelled lookup passes an empty text for both.
    GravaRetorno(*Qry, QStringLiteral("ID_TPINFORMACAO"), id);
    // RetornoPesquisa2 holds the second of the retornos, the description. It is shared between
    // searches, so it is read only when this one returned a code.
    GravaRetorno(*Qry, QStringLiteral("DS_TPINFORMACAO"), id.isEmpty() ? QString() : RetornoPesquisa2);
}
