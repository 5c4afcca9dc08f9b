/*
 * Sets up the general deadline screen on top of TFCadModel and keeps it on one row, found by four
 * key values. The constructor gives the base form its query, save procedure and fields. Saving and
 * searching then meet in mostra, which reopens Qry on a list of keys. That list has to follow the
 * order of kChave, which is also the order of the parameters in the query. Importing takes a
 * separate path: it only describes a sheet and hands it over together with Qry.
 */
#include "geography/UCadPrazoEntrega.h"

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "geography/UExcluiPrazos.h"
#include "platform/db/Dataset.h"

namespace {

// The four key columns: the saved rule is shown again at the key it was saved with.
const QStringList kChave = {QStringLiteral("SIG_ORIGEM"), QStringLiteral("LOC_ORIGEM"), QStringLiteral("SIG_DESTINO"),
                            QStringLiteral("LOC_DESTINO")};

// Builds the group for one end, so both ends stay alike: "ORIGEM" gives SIG_ORIGEM, LOC_ORIGEM and
// NOME_ORIGEM. These names have to match the columns and aliases of the select in the constructor.
CampoTela extremidade(const QString& lado, const QString& titulo)
{
    // Anything other than "ORIGEM" is taken as the destination; no other value is reported.
    const auto sufixo = lado == QLatin1String("ORIGEM") ? QStringLiteral("ORIGEM") : QStringLiteral("DESTINO");
    return {.campo = sufixo,
            .rotulo = titulo,
            .grupo = {{{.campo = "SIG_" + sufixo, .rotulo = "Sigla", .obrigatorio = true, .largura = 4,
                        .pesquisa = "TFPesqSimplesSiglaAerea"},
                       {.campo = "LOC_" + sufixo, .rotulo = "Capital", .tipo = TipoCampo::Marca, .marcado = "C",
                        .desmarcado = "I"},
                       {.campo = "NOME_" + sufixo, .rotulo = "Localidade", .tipo = TipoCampo::Leitura, .colunas = 3}}}};
}

}  // namespace

TFCadPrazoEntrega::TFCadPrazoEntrega(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadPrazoEntrega"));
    setWindowTitle(QStringLiteral("Prazo de Entrega Geral"));
    // The left joins keep a rule visible when its code has no row in siglaaerea; only the name is
    // then null.
    Qry->setSql(QStringLiteral(
        "select p.sig_origem, p.loc_origem, p.sig_destino, p.loc_destino, p.prz_normal, p.prz_emergencia, "
        "p.prz_escalonada, o.nome as nome_origem, d.nome as nome_destino, p.dh_inclusao, p.usua_inclusao, "
        "p.dh_alteracao, p.usua_alteracao from dbo.prazo_entrega p "
        "left join dbo.siglaaerea o on o.sigla = p.sig_origem left join dbo.siglaaerea d on d.sigla = p.sig_destino "
        "where p.sig_origem = :sig_origem and p.loc_origem = :loc_origem and p.sig_destino = :sig_destino "
        "and p.loc_destino = :loc_destino"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_PRAZO_ENTREGA"));
    DeclaraCampos({
        {extremidade(QStringLiteral("ORIGEM"), QStringLiteral("Origem")),
         extremidade(QStringLiteral("DESTINO"), QStringLiteral("Destino"))},
        {{.campo = "PRAZOS",
          .rotulo = "Prazos ( Em dias)",
          .grupo = {{{.campo = "PRZ_NORMAL", .rotulo = "Normal", .tipo = TipoCampo::Numero, .obrigatorio = true,
                      .largura = 5}}}}},
        {{.campo = "DH_INCLUSAO", .rotulo = "Dt. Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "USUA_INCLUSAO", .rotulo = "Usuário Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "DH_ALTERACAO", .rotulo = "Dt. Alteração", .tipo = TipoCampo::Leitura},
         {.campo = "USUA_ALTERACAO", .rotulo = "Usuário Alteração", .tipo = TipoCampo::Leitura}},
    });
    Importar = BotaoAntesDeSair(this, QStringLiteral("Importar"), QStringLiteral("Importar"));
    AoClicar(Importar, this, [this] { ImportarClick(); });
    // The key has four columns, hence chaveSimples = false; the client screens, which open by one
    // id, leave it out.
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Prazos",
            .nivel4 = "Prazo de Entrega Geral",
            .paramRetorno1 = "@SIG_ORIGEM",
            .paramRetorno2 = "@SIG_DESTINO",
            .chaveSimples = false});
    // Comes last, after the query, procedure, fields and SetVar values have been set.
    FormCreate();
}

void TFCadPrazoEntrega::IncluirClick()
{
    TFCadModel::IncluirClick();
    // The base call has to come first, as these lines write into the row it starts. "I" is the
    // unmarked value of the Capital box, so a new rule begins as interior at both ends.
    Qry->fieldByName(QStringLiteral("LOC_ORIGEM")).setAsString(QStringLiteral("I"));
    Qry->fieldByName(QStringLiteral("LOC_DESTINO")).setAsString(QStringLiteral("I"));
}

// The procedure gives back no key: the four it was sent are the saved rule's.
void TFCadPrazoEntrega::GravarClick()
{
    // Taken before the save, while the row still holds what was typed. The query compares with
    // plain equality, so " gru " is looked up as "GRU".
    QStringList chave;
    for (const QString& campo : kChave)
        chave << CampoAtual(*Qry, campo).trimmed().toUpper();
    TFCadModel::GravarClick();
    // Reached only when the base save returns normally; an exception from it skips the reopening.
    mostra(chave);
}

void TFCadPrazoEntrega::mostra(const QStringList& chave)
{
    // The list is matched to the query by position: origin code, origin locality, destination
    // code, destination locality.
    ReabrePorChaves(*Qry, chave);
    Editor().guardaVersao();
    Botoes();
}

void TFCadPrazoEntrega::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Prazo de Entrega");
    pesquisa.config.tabela = QStringLiteral("PRAZO_ENTREGA");
    pesquisa.config.colunas = QStringLiteral(" * ");
    pesquisa.config.campos = QStringLiteral("SIG_ORIGEM,SIG_DESTINO,PRZ_NORMAL");
    // Both localities come from the chosen row (a rule is known by its four key columns).
    pesquisa.config.retornos = {kChave[0], kChave[1], kChave[2], kChave[3]};
    pesquisa.config.ordem = QStringLiteral("SIG_ORIGEM, SIG_DESTINO");
    pesquisa.config.mostraFiltros = true;
    pesquisa.rotulos = {QStringLiteral("ORIGEM"), QStringLiteral("DESTINO"), QStringLiteral("PRAZO")};
    // The first column of retornos is the return value and the other three arrive in
    // RetornoPesquisa2 to 4, so they are read at once, before another search can replace them.
    const QString origem = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    // With nothing chosen the rule on screen stays as it is.
    if (!origem.isEmpty())
        mostra({origem, RetornoPesquisa2, RetornoPesquisa3, RetornoPesquisa4});
}

void TFCadPrazoEntrega::ImportarClick()
{
    // Static because the layout is the same for each click; it is built on the first one.
    static const LayoutImportacao layout{
        .nome = QStringLiteral("PRAZOENTREGA"),
        .tabelaReal = QStringLiteral("dbo.planilha_prazo_entrega"),
        .colunas = {QStringLiteral("SIGLA_ORIGEM"), QStringLiteral("LOCALIZACAO_ORIGEM"), QStringLiteral("SIGLA_DESTINO"),
                    QStringLiteral("LOCALIZACAO_DESTINO"), QStringLiteral("PRAZO_NORMAL"), QStringLiteral("PRAZO_EMERGENCIA"),
                    QStringLiteral("PRAZO_ESCALONADA")},
        .procedimento = QStringLiteral("STORED_IMPORTA_PRAZO_ENTREGA")};
    ImportaPlanilhaTela(this, *Qry->connection(), layout, Qry);
}
