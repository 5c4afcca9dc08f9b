/*
 * Edits one agreed co-freight, identified by carrier and AWB together, on top of the generic
 * record form TFCadModel. The constructor hands the base its query, stored procedure, fields and
 * key description, and only then starts it with FormCreate. Searching returns both key parts and
 * reopens the record through the base's editor, while the lookup buttons write their results into
 * the current record of Qry. Saving first checks the amount and the justification and then leaves
 * the work to the base.
 */
#include "payables/tela/UCadConfreteAcordado.h"

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "payables/tela/UPesqTipoComissao.h"

TFCadConfreteAcordado::TFCadConfreteAcordado(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadConfreteAcordado"));
    setWindowTitle(QStringLiteral("Cadastro de Confrete Acordado"));
    // The left join keeps an agreement whose commission type is empty or no longer listed; its
    // description then comes back null instead of the record vanishing.
    Qry->setSql(QStringLiteral(
        "select c.sig_transportadora, c.awb, c.id_comissaotipo, c.valor_acordado, c.justificativa, c.usua_inclusao, "
        "       c.dt_inclusao, c.usua_alteracao, c.dt_alteracao, t.ds_comissaotipo "
        "  from dbo.confrete_acordado c left join dbo.agente_comissao_tipo t on t.id_comissaotipo = c.id_comissaotipo "
        " where c.sig_transportadora = :sig_transportadora and c.awb = :awb"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CONFRETE_ACORDADO"));
    // Both lookup buttons must exist before DeclaraCampos, which receives their pointers as
    // ready-made widgets for the field rows.
    SB_PesqAwb = new QPushButton(QStringLiteral("..."), Painel);
    SB_PesqAwb->setObjectName(QStringLiteral("SB_PesqAwb"));
    SB_PesqTipo = new QPushButton(QStringLiteral("..."), Painel);
    SB_PesqTipo->setObjectName(QStringLiteral("SB_PesqTipo"));
    // The type description is read-only because it comes from the joined table; the record itself
    // stores ID_COMISSAOTIPO, which the lookup sets.
    DeclaraCampos({
        {{.campo = "SIG_TRANSPORTADORA", .rotulo = "Transp.", .obrigatorio = true, .largura = 4},
         {.campo = "AWB", .rotulo = "AWB", .obrigatorio = true, .largura = 14},
         {.campo = "AWB_BOTAO", .rotulo = "", .pronto = SB_PesqAwb},
         {.campo = "VALOR_ACORDADO", .rotulo = "VL. Acordado", .tipo = TipoCampo::Numero, .obrigatorio = true, .largura = 12}},
        {{.campo = "DS_COMISSAOTIPO", .rotulo = "Tipo de Comissão", .tipo = TipoCampo::Leitura, .colunas = 3},
         {.campo = "TIPO_BOTAO", .rotulo = "", .pronto = SB_PesqTipo}},
        {{.campo = "JUSTIFICATIVA", .rotulo = "Justificativa", .tipo = TipoCampo::Memo, .obrigatorio = true, .colunas = 4}},
        {{.campo = "USUA_INCLUSAO", .rotulo = "Usuário Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "DT_INCLUSAO", .rotulo = "Data Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "USUA_ALTERACAO", .rotulo = "Usuário Alteração", .tipo = TipoCampo::Leitura},
         {.campo = "DT_ALTERACAO", .rotulo = "Data Alteração", .tipo = TipoCampo::Leitura}},
    });
    // The key has two parts, so chaveSimples is off and both return parameters are named, in the
    // order of the query's parameters: carrier, then AWB.
    SetVar({.nivel2 = "SAC",
            .nivel3 = "Confrete Acordado",
            .paramRetorno1 = "@RET_SIG_TRANSPORTADORA",
            .paramRetorno2 = "@RET_AWB",
            .chaveSimples = false});
    AoClicar(SB_PesqAwb, this, [this] { AwbClick(); });
    AoClicar(SB_PesqTipo, this, [this] { TipoComissaoClick(); });
    // Comes last because everything the base works from has to be configured by then.
    FormCreate();
}

void TFCadConfreteAcordado::HabilitaCampos(bool habilitado)
{
    // The base goes first; the lines below then narrow its result for the buttons and the key.
    TFCadModel::HabilitaCampos(habilitado);
    SB_PesqTipo->setEnabled(habilitado);
    // The key can be chosen only while inserting. When editing an existing record, habilitado is
    // true but Acao() is not "I": the type button works, while the AWB button is off and the key
    // boxes are read-only.
    SB_PesqAwb->setEnabled(habilitado && Acao() == QLatin1String("I"));
    for (const char* chave : {"SIG_TRANSPORTADORA", "AWB"})
        if (auto* e = Edit(QLatin1String(chave)))
            e->setReadOnly(!habilitado || Acao() != QLatin1String("I"));
}

void TFCadConfreteAcordado::GravarClick()
{
    // Both checks run before the base save, and the exception leaves the method, so an incomplete
    // record does not get that far.
    if (CampoAtual(*Qry, QStringLiteral("VALOR_ACORDADO")).isEmpty()) {
        MensagemSistema(this, QStringLiteral("Por favor informe o valor acordado!"));
        throw korv::db::Abort();
    }
    // Trimmed first, so a justification made of blanks counts as missing.
    if (CampoAtual(*Qry, QStringLiteral("JUSTIFICATIVA")).trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Por favor informe a justificativa!"));
        throw korv::db::Abort();
    }
    TFCadModel::GravarClick();
}

void TFCadConfreteAcordado::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Confretes Acordados");
    pesquisa.config.tabela = QStringLiteral("CONFRETE_ACORDADO");
    pesquisa.config.colunas = QStringLiteral(
        "SIG_TRANSPORTADORA as Transportadora, AWB as AWB, VALOR_ACORDADO as [Vl. Acordado], JUSTIFICATIVA as Justificativa ");
    pesquisa.config.campos = QStringLiteral("SIG_TRANSPORTADORA, AWB");
    pesquisa.config.campoChave = QStringLiteral("AWB");
    pesquisa.config.ordem = QStringLiteral("AWB");
    // The returns are named by the column aliases of the search, not by the table's columns. The
    // first arrives in RetornoPesquisa1 and the second in RetornoPesquisa2, the order
    // abrePorChaves is given below.
    pesquisa.config.retornos[0] = QStringLiteral("Transportadora");
    pesquisa.config.retornos[1] = QStringLiteral("AWB");
    pesquisa.rotulos = {QStringLiteral("Transportadora"), QStringLiteral("AWB")};
    // An empty result means nothing was picked: the query is closed, so the record shown before
    // does not stay open.
    if (!AbrePesquisaConfiguravel(this, pesquisa).trimmed().isEmpty())
        Editor().abrePorChaves({RetornoPesquisa1.trimmed(), RetornoPesquisa2.trimmed()});
    else
        Qry->close();
    Botoes();
}

void TFCadConfreteAcordado::AwbClick()
{
    // This lookup returns its values the other way round from PesquisarClick: the AWB comes first
    // and the carrier second. Swapping the two lines' sources would store each in the other's
    // field.
    AbrePesquisa(QStringLiteral("TFPesqSimplesAwb"));
    GravaRetorno(*Qry, QStringLiteral("AWB"), RetornoPesquisa1.trimmed());
    GravaRetorno(*Qry, QStringLiteral("SIG_TRANSPORTADORA"), RetornoPesquisa2.trimmed());
}

void TFCadConfreteAcordado::TipoComissaoClick()
{
    EscolheTipoComissaoNoRegistro(this, *Qry, QStringLiteral("ID_COMISSAOTIPO"));
}
