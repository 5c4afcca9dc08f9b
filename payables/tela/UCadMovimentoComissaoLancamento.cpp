/*
 * Edits one manual entry of an agent on top of the generic record screen, which supplies the
 * dataset, the stored procedure call and the toolbar. The host pushes in an agent and a period;
 * the agent filters what is shown and searched, while the period just waits to fill the next new
 * entry. Saving can lead on to the ND complement editor, and a toolbar button opens the entry's
 * documents. Both of these work from the saved row's agent and sequence, so they need the dataset
 * in browse state.
 */
#include "payables/tela/UCadMovimentoComissaoLancamento.h"

#include <QDate>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "payables/tela/UCadMovimentoComissaoLancamentoArquivos.h"
#include "payables/tela/UCadMovimentoComissaoLancamentoComplemento.h"
#include "payables/tela/UCadMovimentoComissaoTipo.h"

namespace {

// Turns the period text into midnight of that day: "05/03/2024" becomes 5 March 2024 00:00. Text
// that is empty, in another layout or not a real date, such as "31/02/2024", gives a null Variant,
// so the date field starts blank.
korv::db::Variant dataDoTexto(const QString& texto)
{
    const QDate data = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return data.isValid() ? korv::db::Variant(data.startOfDay()) : korv::db::Variant();
}

}  // namespace

// The agent is trimmed and put in upper case here and again in DefineAgente, so " abc " is held as
// "ABC" and compares equal to the stored code. The period texts are kept as received and parsed
// when an entry is added.
TFCadMovimentoComissaoLancamento::TFCadMovimentoComissaoLancamento(QWidget* parent, const QString& agente,
                                                                   const QString& inicio, const QString& fim)
    : TFCadModel(parent), m_agente(agente.trimmed().toUpper()), m_inicio(inicio), m_fim(fim)
{
    setObjectName(QStringLiteral("FCadMovimentoComissaoLancamento"));
    setWindowTitle(QStringLiteral("Cadastro de Lançamentos Diversos"));
    // The left join keeps an entry readable when its type has no matching row; the description
    // then comes back null. The two parameters are the entry's key, and GravarClick reopens the
    // record with values in this same order, agent then sequence.
    Qry->setSql(QStringLiteral("select l.sig_agente, l.seq_lancamento, l.periodo_inicial, l.periodo_final, l.id_lancamento_tipo, "
                               "       t.ds_lancamento_tipo, l.vl_lancamento, l.cm_lancamento, l.empresa_ref "
                               "  from comissao_agentes.movimentocomissao_lancamento l "
                               "  left join comissao_agentes.movimentocomissao_lancamento_tipo t "
                               "    on t.id_lancamento_tipo = l.id_lancamento_tipo "
                               " where l.sig_agente = :sig_agente and l.seq_lancamento = :seq_lancamento"));
    Stored->setProcedureName(QStringLiteral("comissao_agentes.STORED_IAE_MOVIMENTOCOMISSAO_LANCAMENTO"));
    // The radio group must exist before DeclaraCampos, which receives it through .pronto in place
    // of a control built from a field type. Its captions and stored codes are parallel lists, so a
    // change to one needs the same change in the other.
    DBRGr_Empresa = new korv::ui::DBRadioGroup(QString(), Painel);
    DBRGr_Empresa->setObjectName(QStringLiteral("DBRGr_Empresa"));
    DBRGr_Empresa->setItems({QStringLiteral("Korvelta"), QStringLiteral("Vexadrin")}, {kEmpresaRefPropria, kEmpresaRefIrma});
    DBRGr_Empresa->bind(ds, QStringLiteral("EMPRESA_REF"));
    DeclaraCampos({{{.campo = "SIG_AGENTE", .rotulo = "Agente", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Agente", .largura = 4},
                    {.campo = "SEQ_LANCAMENTO", .rotulo = "Seq.", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Seq", .largura = 6},
                    {.campo = "EMPRESA_REF", .rotulo = "Empresa", .pronto = DBRGr_Empresa}},
                   {{.campo = "Periodo", .rotulo = "Período", .grupo = {{
                        {.campo = "PERIODO_INICIAL", .rotulo = "De", .tipo = TipoCampo::Data, .obrigatorio = true,
                         .nome = "DbDt_PeriodoInicial"},
                        {.campo = "PERIODO_FINAL", .rotulo = "Até", .tipo = TipoCampo::Data, .obrigatorio = true,
                         .nome = "DbDt_PeriodoFinal"}}}}},
                   {{.campo = "ID_LANCAMENTO_TIPO", .rotulo = "Tipo de Lançamento", .tipo = TipoCampo::Leitura,
                     .obrigatorio = true, .nome = "DbEdt_Tipo", .largura = 6, .cadastro = "TFCadMovimentoComissaoTipo"},
                    {.campo = "DS_LANCAMENTO_TIPO", .rotulo = "", .tipo = TipoCampo::Leitura, .nome = "DbEdt_DescTipo",
                     .colunas = 2}},
                   {{.campo = "VL_LANCAMENTO", .rotulo = "Valor (R$)", .tipo = TipoCampo::Numero, .obrigatorio = true,
                     .nome = "DbEdt_Valor", .largura = 14}},
                   {{.campo = "CM_LANCAMENTO", .rotulo = "Comentários", .tipo = TipoCampo::Memo, .nome = "DbMemo_Comentarios",
                     .colunas = 3}}});
    SB_Arquivos = BotaoNaBarra(QStringLiteral("SB_Arquivos"), QStringLiteral("Arquivos"),
                               QStringLiteral("Arquivos vinculados ao lançamento"));
    AoClicar(SB_Arquivos, this, [this] { SB_ArquivosClick(); });
    PreparaTelaLancamentoComissao(*this);
}

// Unlike DefinePeriodo, this acts at once: it refreshes the entries shown as well as storing the
// agent.
void TFCadMovimentoComissaoLancamento::DefineAgente(const QString& agente)
{
    m_agente = agente.trimmed().toUpper();
    MostraLancamentosDoAgente(*this, m_agente);
}

// Stores the texts without touching the record on screen. An entry already being edited keeps its
// dates; IncluirClick is what reads these values.
void TFCadMovimentoComissaoLancamento::DefinePeriodo(const QString& inicio, const QString& fim)
{
    m_inicio = inicio;
    m_fim = fim;
}

void TFCadMovimentoComissaoLancamento::IncluirClick()
{
    // Tested before the base class starts the insert, so a refusal leaves the current record and
    // the dataset state as they were.
    if (m_agente.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe o agente."), MB_ICONINFORMATION);
        return;
    }
    // The base call comes first because the values below belong to the new record; set earlier,
    // they would go to whatever row was current. They are proposals: the period and the firm stay
    // editable, while the agent is shown read-only.
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("SIG_AGENTE")).setValue(m_agente);
    Qry->fieldByName(QStringLiteral("PERIODO_INICIAL")).setValue(dataDoTexto(m_inicio));
    Qry->fieldByName(QStringLiteral("PERIODO_FINAL")).setValue(dataDoTexto(m_fim));
    Qry->fieldByName(QStringLiteral("EMPRESA_REF")).setValue(kEmpresaRefPropria);
}

// After the save, an entry whose type is broken down by ND opens its own complements (those of
// the entry saved, whatever its age), which then reach the agent's entries of those NDs.
void TFCadMovimentoComissaoLancamento::GravarClick()
{
    TFCadModel::GravarClick();
    // The base save reports no result here, so the dataset state stands in for one: anything but
    // browse with a row means there is no saved entry to break down, and the steps below are
    // skipped.
    if (Qry->state() != korv::db::DatasetState::Browse || Qry->isEmpty())
        return;
    // The key is taken from the saved row, not from m_agente, and copied into locals because the
    // record is reopened at the end of the method.
    const QString agente = Qry->fieldByName(QStringLiteral("SIG_AGENTE")).asString();
    const int sequencia = Qry->fieldByName(QStringLiteral("SEQ_LANCAMENTO")).asInteger();
    const bool especificaNd = EspecificaNdLancamento(Qry->connection(), agente, sequencia);
    if (!especificaNd)
        return;
    // Waits until the complement editor closes, so the update that follows sees the complements as
    // the user left them. Swapping the two would apply the state from before the editing.
    MostraComplementosLancamento(Qry->connection(), this, agente, sequencia);
    Qry->connection()->execute(QStringLiteral("select comissao_agentes.stored_atualiza_nds_lancamento_complemento(:agente, :sequencia)"),
                     {agente, sequencia});
    // Reloads the entry by its key, so that the screen shows what the database now holds, and then
    // refreshes the buttons for the reopened record.
    Editor().abrePorChaves({agente, QString::number(sequencia)});
    Botoes();
}

void TFCadMovimentoComissaoLancamento::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.tabela = QStringLiteral("comissao_agentes.view_pesquisa_movimentocomissao_lancamento");
    pesquisa.config.colunas = QStringLiteral(
        "SIG_AGENTE AS Agente, SEQ_LANCAMENTO as [Seq.], EMPRESA as [Empresa Ref.], PERIODO_INICIAL as [Período Inicial], "
        "PERIODO_FINAL as [Período Final], DS_LANCAMENTO_TIPO as [Tipo de Lançamento], VL_LANCAMENTO as [Vl.Lançamento], "
        "CM_LANCAMENTO as [Comentários]");
    // These search fields and the captions on the next line are listed in the same order,
    // description, start and end of period; keep both lists the same length and order.
    pesquisa.config.campos = QStringLiteral("DS_LANCAMENTO_TIPO, PERIODO_INICIAL, PERIODO_FINAL");
    pesquisa.rotulos = {QStringLiteral("Descrição"), QStringLiteral("Período Inicial"), QStringLiteral("Período Final")};
    PesquisaLancamentosComissao(*this, pesquisa, m_agente);
}

// Documents belong to a saved entry: nothing happens before it has its sequence.
void TFCadMovimentoComissaoLancamento::SB_ArquivosClick()
{
    // The state test also shuts out an entry under edit or insertion, whose key could be missing
    // or whose changes are not yet stored.
    if (!Qry->isActive() || Qry->isEmpty() || Qry->state() != korv::db::DatasetState::Browse ||
        Qry->fieldByName(QStringLiteral("SEQ_LANCAMENTO")).isNull())
        return;
    // No pointer is kept: the window deletes itself on closing, and this screen is its parent in
    // the meantime. Each click makes a new window, so documents of several entries can be open
    // side by side.
    auto* arquivos = new TFCadMovimentoComissaoLancamentoArquivos(this);
    // Without the window flag, a widget with a parent would be drawn inside this screen instead of
    // as a window of its own.
    arquivos->setWindowFlag(Qt::Window);
    arquivos->AbreArquivos(Qry->fieldByName(QStringLiteral("SIG_AGENTE")).asString(),
                           Qry->fieldByName(QStringLiteral("SEQ_LANCAMENTO")).asInteger());
    arquivos->show();
}
