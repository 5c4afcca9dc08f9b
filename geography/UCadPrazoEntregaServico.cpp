/*
 * Edits the normal and emergency deadlines of a service between two airport codes, identified by
 * five key columns instead of a single id. The order in kChave is shared by the query parameters,
 * the search results and the key collected on saving, and has to stay the same in all of them.
 * Both saving and searching end in mostra, which reopens the rule from those five values. The
 * service can be typed or picked, and a typed code has its name looked up as the user types.
 */
#include "geography/UCadPrazoEntregaServico.h"

#include "FuncaoGlobal/UCamposObrigatorios.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "geography/UExcluiPrazos.h"
#include "geography/UPesquisasPrazo.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"

namespace {

// The five key columns: the saved rule is shown again at the key it was saved with.
const QStringList kChave = {QStringLiteral("SIG_ORIGEM"), QStringLiteral("LOC_ORIGEM"), QStringLiteral("SIG_DESTINO"),
                            QStringLiteral("LOC_DESTINO"), QStringLiteral("ID_SERVICO")};

// Builds the fields of one end from its suffix: ORIGEM gives SIG_ORIGEM, LOC_ORIGEM and
// NOME_ORIGEM, which must all be columns of the query. The check box stores "C" when ticked and
// "I" when not, so the column holds a letter and not a boolean.
CampoTela extremidade(const QString& sufixo, const QString& titulo)
{
    return {.campo = sufixo,
            .rotulo = titulo,
            .grupo = {{{.campo = "SIG_" + sufixo, .rotulo = "Sigla", .obrigatorio = true, .largura = 4,
                        .pesquisa = "TFPesqSimplesSiglaAerea"},
                       {.campo = "LOC_" + sufixo, .rotulo = "Capital", .tipo = TipoCampo::Marca, .marcado = "C",
                        .desmarcado = "I"},
                       {.campo = "NOME_" + sufixo, .rotulo = "Localidade", .tipo = TipoCampo::Leitura, .colunas = 3}}}};
}

}  // namespace

TFCadPrazoEntregaServico::TFCadPrazoEntregaServico(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadPrazoEntregaServico"));
    setWindowTitle(QStringLiteral("Prazo de Entrega por Serviço"));
    // siglaaerea is joined twice, once for each end, to name both places. An empty service key is
    // turned into null before the cast, so it matches no row instead of failing as an integer;
    // "12" is compared as 12.
    Qry->setSql(QStringLiteral(
        "select p.sig_origem, p.loc_origem, p.sig_destino, p.loc_destino, p.id_servico, s.ds_servico, p.prz_normal, "
        "p.prz_emergencia, o.nome as nome_origem, d.nome as nome_destino, p.dh_inclusao, p.usua_inclusao, "
        "p.dh_alteracao, p.usua_alteracao from dbo.prazo_entrega_servico p "
        "left join dbo.siglaaerea o on o.sigla = p.sig_origem left join dbo.siglaaerea d on d.sigla = p.sig_destino "
        "left join dbo.servico s on s.id_servico = p.id_servico "
        "where p.sig_origem = :sig_origem and p.loc_origem = :loc_origem and p.sig_destino = :sig_destino "
        "and p.loc_destino = :loc_destino and p.id_servico = nullif(:id_servico::text, '')::integer"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_PRAZO_ENTREGA_SERVICO"));
    btnServico = CriaBotaoPesquisa(Painel, QStringLiteral("btnServico"), QStringLiteral("Pesquisa de serviços"));
    DeclaraCampos({
        {extremidade(QStringLiteral("ORIGEM"), QStringLiteral("Origem")),
         extremidade(QStringLiteral("DESTINO"), QStringLiteral("Destino"))},
        {{.campo = "PRAZOS",
          .rotulo = "Prazos ( Em dias)",
          .grupo = {{{.campo = "PRZ_NORMAL", .rotulo = "Normal", .tipo = TipoCampo::Numero, .obrigatorio = true,
                      .largura = 5},
                     {.campo = "PRZ_EMERGENCIA", .rotulo = "Emergencia", .tipo = TipoCampo::Numero,
                      .obrigatorio = true, .largura = 5}}}},
         {.campo = "SERVICO",
          .rotulo = "Serviço",
          .grupo = {{{.campo = "ID_SERVICO", .rotulo = "Cod.", .tipo = TipoCampo::Numero, .obrigatorio = true,
                      .largura = 6},
                     {.campo = "BTNSERVICO", .rotulo = "", .pronto = btnServico},
                     {.campo = "DS_SERVICO", .rotulo = "Descrição", .tipo = TipoCampo::Leitura, .colunas = 3}}}}},
        {{.campo = "DH_INCLUSAO", .rotulo = "Dt. Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "USUA_INCLUSAO", .rotulo = "Usuário Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "DH_ALTERACAO", .rotulo = "Dt. Alteração", .tipo = TipoCampo::Leitura},
         {.campo = "USUA_ALTERACAO", .rotulo = "Usuário Alteração", .tipo = TipoCampo::Leitura}},
    });
    AoClicar(btnServico, this, [this] { btnServicoClick(); });
    // Must come after DeclaraCampos, which creates the edit. textEdited reacts to typing only, so
    // opening a rule or filling the code from the picker starts no lookup.
    connect(Edit(QStringLiteral("ID_SERVICO")), &QLineEdit::textEdited, this,
            [this] { ExecutaAcao(this, [this] { mostraServico(); }); });

    SBExcluirTudo = BotaoAntesDeSair(this, QStringLiteral("SBExcluirTudo"), QStringLiteral("Excluir &Tudo"));
    AoClicar(SBExcluirTudo, this, [this] { SBExcluirTudoClick(); });

    // chaveSimples is false because no single column identifies the rule.
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Prazos",
            .nivel4 = "Prazo de Entrega Servicos",
            .paramRetorno1 = "@SIG_ORIGEM",
            .paramRetorno2 = "@SIG_DESTINO",
            .chaveSimples = false});
    FormCreate();
}

// Takes the code from the edit, where the newest keystroke is, and looks up the name in
// dbo.servico. Typing 125 therefore queries 1, then 12, then 125.
void TFCadPrazoEntregaServico::mostraServico()
{
    // Outside an insert or edit there is no record open for writing, so the description is left
    // alone.
    if (!EmEdicao(*Qry))
        return;
    const QString codigo = Edit(QStringLiteral("ID_SERVICO"))->text().trimmed();
    QString descricao;
    bool numero = false;
    const int id = codigo.toInt(&numero);
    // Text that is not a whole number, such as "12a", fails the conversion and skips the query, as
    // an empty code and 0 do.
    if (numero && id != 0)
        descricao = korv::db::valueToString(
            ConsultaValor(QStringLiteral("select ds_servico from dbo.servico where id_servico = :id_servico"), {id}));
    // Written even when empty, so the name of the previous code does not stay beside a new one.
    Qry->fieldByName(QStringLiteral("DS_SERVICO")).setAsString(descricao);
}

// Both ends start as interior, the same value as an unticked box. GravarClick does not require the
// LOC columns, and a null in either would never match the equality in the query, so the rule could
// not be reopened.
void TFCadPrazoEntregaServico::IncluirClick()
{
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("LOC_ORIGEM")).setAsString(QStringLiteral("I"));
    Qry->fieldByName(QStringLiteral("LOC_DESTINO")).setAsString(QStringLiteral("I"));
}

// The procedure gives back no key: the five it was sent are the saved rule's.
void TFCadPrazoEntregaServico::GravarClick()
{
    ExigeCampos(this, *Qry,
                {QStringLiteral("SIG_ORIGEM"), QStringLiteral("SIG_DESTINO"), QStringLiteral("PRZ_EMERGENCIA"),
                 QStringLiteral("PRZ_NORMAL"), QStringLiteral("ID_SERVICO")});
    // Collected before the base class saves, while the record still holds what the user entered.
    // Values are trimmed and put in upper case, so " gru " becomes "GRU"; the order follows
    // kChave, as mostra expects.
    QStringList chave;
    for (const QString& campo : kChave)
        chave << CampoAtual(*Qry, campo).trimmed().toUpper();
    TFCadModel::GravarClick();
    mostra(chave);
}

// Expects five values in kChave order. The version is recorded after the reopening, so it belongs
// to the rule now loaded, and the buttons are refreshed last.
void TFCadPrazoEntregaServico::mostra(const QStringList& chave)
{
    ReabrePorChaves(*Qry, chave);
    Editor().guardaVersao();
    Botoes();
}

void TFCadPrazoEntregaServico::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Prazo de Entrega");
    pesquisa.config.tabela = QStringLiteral("VIEW_PRAZO_ENTREGA_SERVICO");
    pesquisa.config.colunas = QStringLiteral(" * ");
    pesquisa.config.campos = QStringLiteral("SIG_ORIGEM,SIG_DESTINO,PRZ_NORMAL");
    // The first column comes back as the function's result and the other four in RetornoPesquisa2
    // to RetornoPesquisa5, so this order decides which value lands in which part of the key.
    pesquisa.config.retornos = {kChave[0], kChave[1], kChave[2], kChave[3], kChave[4]};
    pesquisa.config.mostraFiltros = true;
    pesquisa.rotulos = {QStringLiteral("ORIGEM"), QStringLiteral("DESTINO"), QStringLiteral("PRAZO")};
    const QString origem = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    // An empty origin means nothing was chosen, and the rule on the screen stays as it is. The
    // other four values are read right after the search that filled them, before another search
    // can replace them.
    if (!origem.isEmpty())
        mostra({origem, RetornoPesquisa2, RetornoPesquisa3, RetornoPesquisa4, RetornoPesquisa5});
}

void TFCadPrazoEntregaServico::btnServicoClick()
{
    // No client is passed, because these rules have none.
    EscolhePesquisaPrazo(this, PesquisaPrazo::Servico, *Qry, QStringLiteral("ID_SERVICO"), QStringLiteral("DS_SERVICO"));
}

void TFCadPrazoEntregaServico::SBExcluirTudoClick()
{
    ExcluiPrazos(this, QStringLiteral("STORED_EXCLUI_PRAZO_ENTREGA_SERVICO"), CriterioExclusaoPrazo::ServicoSemPergunta);
}
