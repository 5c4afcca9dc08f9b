/*
 * Edits the recurring manual entries of an agent, using the generic record screen for loading,
 * saving and the toolbar. The constructor declares the query, the procedure and the fields; after
 * that the host changes the agent through DefineAgente, and new entries and searches use the one
 * last set. Saving is left entirely to the base class, with no follow-up step.
 */
#include "payables/tela/UCadMovimentoComissaoLancamentoConstante.h"

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "payables/tela/UCadMovimentoComissaoTipo.h"

// Holds the agent trimmed and in upper case, as DefineAgente does, so that the key comparison does
// not depend on how the caller typed it.
TFCadMovimentoComissaoLancamentoConstante::TFCadMovimentoComissaoLancamentoConstante(QWidget* parent, const QString& agente)
    : TFCadModel(parent), m_agente(agente.trimmed().toUpper())
{
    setObjectName(QStringLiteral("FCadMovimentoComissaoLancamentoConstante"));
    setWindowTitle(QStringLiteral("Cadastro de Lançamentos Diversos"));
    // The entry's own table is on the left of the join, so an entry whose type is not found still
    // opens, with a null description. Agent and sequence together pick a single entry.
    Qry->setSql(QStringLiteral("select l.sig_agente, l.seq_lancamento, l.id_lancamento_tipo, t.ds_lancamento_tipo, l.vl_lancamento, "
                               "       l.cm_lancamento, l.inativo, l.dt_inicio, l.vigencia "
                               "  from comissao_agentes.movimentocomissao_lancamento_constante l "
                               "  left join comissao_agentes.movimentocomissao_lancamento_tipo t "
                               "    on t.id_lancamento_tipo = l.id_lancamento_tipo "
                               " where l.sig_agente = :sig_agente and l.seq_lancamento = :seq_lancamento"));
    Stored->setProcedureName(QStringLiteral("comissao_agentes.STORED_IAE_MOVIMENTOCOMISSAO_LANCAMENTO_CONSTANTE"));
    // The start date is required but VIGENCIA, labelled as the end date, is not, so an entry can
    // be stored with no end. Agent, sequence and type are read-only boxes: the agent is filled in
    // by IncluirClick, not typed.
    DeclaraCampos({{{.campo = "SIG_AGENTE", .rotulo = "Agente", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Agente", .largura = 4},
                    {.campo = "SEQ_LANCAMENTO", .rotulo = "Seq.", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Seq", .largura = 6},
                    {.campo = "INATIVO", .rotulo = "Inativo", .tipo = TipoCampo::Marca, .nome = "DbChk_Inativo"}},
                   {{.campo = "ID_LANCAMENTO_TIPO", .rotulo = "Tipo de Lançamento", .tipo = TipoCampo::Leitura,
                     .obrigatorio = true, .nome = "DbEdt_Tipo", .largura = 6, .cadastro = "TFCadMovimentoComissaoTipo"},
                    {.campo = "DS_LANCAMENTO_TIPO", .rotulo = "", .tipo = TipoCampo::Leitura, .nome = "DbEdt_DescTipo",
                     .colunas = 2}},
                   {{.campo = "VL_LANCAMENTO", .rotulo = "Valor (R$)", .tipo = TipoCampo::Numero, .obrigatorio = true,
                     .nome = "DbEdt_Valor", .largura = 14},
                    {.campo = "DT_INICIO", .rotulo = "Data Inicial", .tipo = TipoCampo::Data, .obrigatorio = true,
                     .nome = "DbDt_Inicio"},
                    {.campo = "VIGENCIA", .rotulo = "Data Final", .tipo = TipoCampo::Data, .nome = "DbDt_Vigencia"}},
                   {{.campo = "CM_LANCAMENTO", .rotulo = "Comentários", .tipo = TipoCampo::Memo, .nome = "DbMemo_Comentarios",
                     .colunas = 3}}});
    PreparaTelaLancamentoComissao(*this);
}

// Stores the agent first and then shows that agent's entries, replacing what the screen had for
// the previous one.
void TFCadMovimentoComissaoLancamentoConstante::DefineAgente(const QString& agente)
{
    m_agente = agente.trimmed().toUpper();
    MostraLancamentosDoAgente(*this, m_agente);
}

void TFCadMovimentoComissaoLancamentoConstante::IncluirClick()
{
    // Refuses before the base class opens a new record, so without an agent nothing is left half
    // inserted.
    if (m_agente.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe o agente."), MB_ICONINFORMATION);
        return;
    }
    // The insert must already be open when the fields are set; otherwise the values would land on
    // the record shown before.
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("SIG_AGENTE")).setValue(m_agente);
    // Starts the entry as active with an explicit false, so that the check box and the saved row
    // do not begin with a null.
    Qry->fieldByName(QStringLiteral("INATIVO")).setValue(false);
}

void TFCadMovimentoComissaoLancamentoConstante::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.tabela = QStringLiteral("comissao_agentes.view_pesquisa_movimentocomissao_lancamento_constante");
    pesquisa.config.colunas = QStringLiteral("SIG_AGENTE AS Agente, SEQ_LANCAMENTO as [Seq.], DS_LANCAMENTO_TIPO as [Tipo de Lançamento], "
                                             "VL_LANCAMENTO as [Vl.Lançamento], CM_LANCAMENTO as [Comentários]");
    // Only the type description can be searched by here, with its caption in the list below; the
    // two lists must keep matching entries. The agent passed at the end is the one last set on
    // this screen.
    pesquisa.config.campos = QStringLiteral("DS_LANCAMENTO_TIPO");
    pesquisa.rotulos = {QStringLiteral("Descrição")};
    PesquisaLancamentosComissao(*this, pesquisa, m_agente);
}
