/*
 * Builds the register of commission entry types and sets up the manual entry screens that use
 * those types. The register's constructor gives the base form a query by key, a stored procedure,
 * the field layout and the returned columns, then calls FormCreate; its search feeds the chosen
 * code back through the editor. The free functions work on whatever TFCadModel they are given: one
 * keeps the description in step with the type code, one does the shared setup, and two load a
 * record by the pair agent and sequence. The setup function must run once before the other two are
 * used on a screen, as it calls FormCreate and declares the two-part key.
 */
#include "payables/tela/UCadMovimentoComissaoTipo.h"

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"

TFCadMovimentoComissaoTipo::TFCadMovimentoComissaoTipo(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadMovimentoComissaoTipo"));
    setWindowTitle(QStringLiteral("Cadastro de Tipo de Lançamento"));
    Qry->setSql(QStringLiteral("select id_lancamento_tipo, ds_lancamento_tipo, tp_desconto, especifica_nd "
                               "  from comissao_agentes.movimentocomissao_lancamento_tipo "
                               " where id_lancamento_tipo = :id_lancamento_tipo"));
    Stored->setProcedureName(QStringLiteral("comissao_agentes.STORED_IAE_MOVIMENTOCOMISSAO_LANCAMENTO_TIPO"));
    DeclaraCampos({{{.campo = "ID_LANCAMENTO_TIPO", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo",
                     .largura = 6},
                    {.campo = "DS_LANCAMENTO_TIPO", .rotulo = "Descrição do Lançamento", .tipo = TipoCampo::Misto,
                     .obrigatorio = true, .nome = "DbEdt_Descricao", .colunas = 3}},
                   {{.campo = "TP_DESCONTO", .rotulo = "Desconto", .tipo = TipoCampo::Marca, .nome = "DbChk_Desconto"},
                    {.campo = "ESPECIFICA_ND", .rotulo = "Especifica NDs", .tipo = TipoCampo::Marca,
                     .nome = "DbChk_EspecificaNd"}}});
    // The register belongs to the commission movement: its menu place gives the rights.
    SetVar({.nivel2 = "PAGOP",
            .nivel3 = "Comissão",
            .nivel4 = "Movimento de Comissão",
            .paramRetorno1 = "@RET_ID_LANCAMENTO_TIPO",
            .retornos = {"ID_LANCAMENTO_TIPO", "DS_LANCAMENTO_TIPO", "TP_DESCONTO"}});
    // Comes last because the query, the procedure, the fields and the SetVar options must be in
    // place when the form is built. PreparaTelaLancamentoComissao keeps the same order.
    FormCreate();
}

void TFCadMovimentoComissaoTipo::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Tipo de Lançamentos Diversos");
    pesquisa.config.tabela = QStringLiteral("comissao_agentes.view_pesquisa_movimentocomissao_lancamento_tipo");
    pesquisa.config.colunas =
        QStringLiteral("ID_LANCAMENTO_TIPO AS [Código], DS_LANCAMENTO_TIPO as [Descrição], DESCONTO as [Desconto]");
    pesquisa.config.campos = QStringLiteral("ID_LANCAMENTO_TIPO, DS_LANCAMENTO_TIPO, DESCONTO");
    pesquisa.config.campoChave = QStringLiteral("ID_LANCAMENTO_TIPO");
    pesquisa.config.ordem = QStringLiteral("ID_LANCAMENTO_TIPO");
    // The returned column is named by its alias in colunas, not by its field name, so renaming the
    // alias [Código] means changing this text too.
    pesquisa.config.retornos[0] = QStringLiteral("Código");
    pesquisa.rotulos = {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Desconto")};
    const QString id = AbrePesquisaConfiguravel(this, pesquisa);
    // An empty result means nothing was chosen, and the record on screen then stays as it was. The
    // query has one parameter, so the key list has one value.
    if (!id.isEmpty())
        Editor().abrePorChaves({id});
    Botoes();
}

void AcompanhaDescricaoTipoLancamento(TFCadModel& tela)
{
    korv::db::Dataset* qry = tela.Qry;
    QObject::connect(qry, &korv::db::Dataset::dataChanged, &tela, [qry](korv::db::Field* campo) {
        // A change reported without a field is ignored, and so is one to any other field. That
        // also stops a loop: the setValue below changes DS_LANCAMENTO_TIPO, which does not pass
        // this test.
        if (!campo || campo->name().compare(QLatin1String("ID_LANCAMENTO_TIPO"), Qt::CaseInsensitive) != 0)
            return;
        const korv::db::Variant id = campo->value();
        // A null code clears the description without asking the database, so no text of a former
        // type stays beside an empty code.
        const korv::db::Variant descricao =
            id.isNull() ? korv::db::Variant()
                        : qry->connection()->queryValue(
                              QStringLiteral("select ds_lancamento_tipo from comissao_agentes.movimentocomissao_lancamento_tipo "
                                             " where id_lancamento_tipo = :id"),
                              {id});
        qry->fieldByName(QStringLiteral("DS_LANCAMENTO_TIPO")).setValue(descricao);
    });
}

void PreparaTelaLancamentoComissao(TFCadModel& tela)
{
    AcompanhaDescricaoTipoLancamento(tela);
    tela.SetVar({.nivel2 = "PAGOP",
                 .nivel3 = "Comissão",
                 .nivel4 = "Movimento de Comissão",
                 .paramRetorno1 = "@RET_SIG_AGENTE",
                 .paramRetorno2 = "@RET_SEQ_LANCAMENTO",
                 .chaveSimples = false});
    tela.FormCreate();
    // A widget placed in a QToolBar is shown and hidden through the action that wraps it, not
    // through the widget itself, so the loop looks for the action whose widget is Sair.
    for (QAction* acao : tela.ToolBar->actions())
        if (tela.ToolBar->widgetForAction(acao) == tela.Sair)
            acao->setVisible(false);
}

void MostraLancamentosDoAgente(TFCadModel& tela, const QString& agente)
{
    // Loads only when the query is closed or merely browsing. During an insert or edit, opening
    // another key would replace the record being typed.
    if (!tela.Qry->isActive() || tela.Qry->state() == korv::db::DatasetState::Browse)
        tela.Editor().abrePorChaves({agente, QStringLiteral("0")});
    tela.Botoes();
}

void PesquisaLancamentosComissao(TFCadModel& tela, PesquisaConfiguravel& pesquisa, const QString& agente)
{
    // Sets only what both callers share; tabela, colunas and campos keep the values the caller put
    // in pesquisa. The caller's column list must therefore carry the aliases Agente and Seq. named
    // in retornos.
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Lançamentos Diversos");
    pesquisa.config.campoChave = QStringLiteral("SEQ_LANCAMENTO");
    pesquisa.config.camposFiltro = {QStringLiteral("SIG_AGENTE")};
    pesquisa.config.ordem = QStringLiteral("SEQ_LANCAMENTO");
    pesquisa.config.retornos[0] = QStringLiteral("Agente");
    pesquisa.config.retornos[1] = QStringLiteral("Seq.");
    pesquisa.ocultaFiltro1 = false;
    pesquisa.rotuloFiltro1 = QStringLiteral("Filtra por Agente");
    pesquisa.valorFiltro1 = agente;
    AbrePesquisaConfiguravel(&tela, pesquisa);
    // The record is found by agent and sequence together, so one part without the other opens
    // nothing. The order in the list is agent first, then sequence.
    if (!RetornoPesquisa1.trimmed().isEmpty() && !RetornoPesquisa2.trimmed().isEmpty())
        tela.Editor().abrePorChaves({RetornoPesquisa1.trimmed(), RetornoPesquisa2.trimmed()});
    tela.Botoes();
}
