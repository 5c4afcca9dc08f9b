/*
 * Sets up the scheduled-flight form and the two lookups that go with it, one for flights and one
 * for vias. The constructor describes the query, the fields and the stored procedure to the
 * TFCadModel base, then adds the via buttons, which the base's field list does not provide. Both
 * buttons lead to one handler that runs the via lookup and writes the answer into the form's
 * current record. The flight lookup is tied to the form by its class name in SetVar and hands back
 * the values in the order named there.
 */
#include "pickups/tela/UCadVooProgramado.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

#include "forms/UFuncoesTela.h"
#include "platform/ui/DBControls.h"

// The answer is trimmed, so a code padded with blanks comes back bare and an answer of blanks
// alone counts as cancelled.
QString PesquisaVia(QWidget* dono)
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de vias");
    pesquisa.config.tabela = QStringLiteral("MALHA_AEREA_VIA");
    pesquisa.config.campos = QStringLiteral("SIG_VIA,DS_VIA");
    pesquisa.config.campoChave = QStringLiteral("SIG_VIA");
    pesquisa.config.ordem = QStringLiteral("SIG_VIA");
    pesquisa.config.retornos = {QStringLiteral("SIG_VIA")};
    // Headings pair by position with the campos above: VIA heads SIG_VIA and Descrição heads
    // DS_VIA.
    pesquisa.rotulos = {QStringLiteral("VIA"), QStringLiteral("Descrição")};
    return AbrePesquisaConfiguravel(dono, pesquisa).trimmed();
}

TFCadVooProgramado::TFCadVooProgramado(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadVooProgramado"));
    setWindowTitle(QStringLiteral("Cadastro de Vôo Programado"));
    Qry->setSql(QStringLiteral("select id_voo_programado, voo, data_previsao_voo, data_chegada_voo, via_voo_origem, via_voo, "
                               "qtdevol_embarcado, obs_voo, sig_transportadora from dbo.voo_programado "
                               "where id_voo_programado = :id_voo_programado"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_VOO_PROGRAMADO"));
    TCamposTela* campos = DeclaraCampos({
        {{.campo = "ID_VOO_PROGRAMADO", .rotulo = "ID", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Id", .largura = 6},
         {.campo = "VOO", .rotulo = "Vôo", .obrigatorio = true, .nome = "DbEdt_Voo", .largura = 6},
         {.campo = "QTDEVOL_EMBARCADO", .rotulo = "Volumes", .obrigatorio = true, .nome = "DbEdt_Volumes", .largura = 6}},
        {{.campo = "DATA_PREVISAO_VOO", .rotulo = "Previsão de Saída", .obrigatorio = true, .nome = "DbEdt_Previsao"},
         {.campo = "DATA_CHEGADA_VOO", .rotulo = "Previsão de Chegada", .obrigatorio = true, .nome = "DbEdt_Chegada"}},
        {{.campo = "VIA_VOO_ORIGEM", .rotulo = "Via Origem", .obrigatorio = true, .nome = "DbEdt_ViaOrigem", .largura = 4},
         {.campo = "VIA_VOO", .rotulo = "Via Destino", .obrigatorio = true, .nome = "DbEdt_ViaDestino", .largura = 4},
         {.campo = "SIG_TRANSPORTADORA", .rotulo = "CIA", .nome = "DbEdt_Transportadora", .largura = 4,
          .pesquisa = "TFPesqSimplesTransportadora"}},
        {{.campo = "OBS_VOO", .rotulo = "Observação", .nome = "DbEdt_Obs"}},
    });
    SetVar({.nivel2 = "SAC",
            .nivel3 = "Lançamento Coleta",
            .paramRetorno1 = "@RET_ID_VOO_PROGRAMADO",
            .pesquisa = "TFPesqComplexaVooProgramado",
            .retornos = {"ID_VOO_PROGRAMADO", "VOO"}});
    FormCreate();
    SB_PesqTransp = campos->botaoPesquisa(QStringLiteral("SIG_TRANSPORTADORA"));
    // The via fields declare no .pesquisa, unlike the carrier, so their buttons are put into the
    // edits by hand, once the edits exist.
    SB_PesqViaOrigem = BotaoNoEdit(Edit(QStringLiteral("VIA_VOO_ORIGEM")), QStringLiteral("SB_PesqViaOrigem"));
    SB_PesqViaDestino = BotaoNoEdit(Edit(QStringLiteral("VIA_VOO")), QStringLiteral("SB_PesqViaDestino"));
    // One handler serves both buttons; the field name passed here decides whether origin or
    // destination is written.
    AoClicar(SB_PesqViaOrigem, this, [this] { SB_PesqViaOrigemClick(QStringLiteral("VIA_VOO_ORIGEM")); });
    AoClicar(SB_PesqViaDestino, this, [this] { SB_PesqViaOrigemClick(QStringLiteral("VIA_VOO")); });
    // A scheduled flight is never changed.
    if (auto* alterar = findChild<QPushButton*>(QStringLiteral("Alterar")))
        alterar->hide();
}

void TFCadVooProgramado::IncluirClick()
{
    TFCadModel::IncluirClick();
}

void TFCadVooProgramado::CancelarClick()
{
    TFCadModel::CancelarClick();
}

void TFCadVooProgramado::SB_PesqViaOrigemClick(const QString& campo)
{
    // With no action under way there is no record to write to, so the lookup does not even open.
    if (Acao().isEmpty())
        return;
    const QString via = PesquisaVia(this);
    // An empty answer means the lookup was cancelled, and the via already in the field stays.
    if (!via.isEmpty())
        GravaRetorno(*Qry, campo, via);
}

TFPesqComplexaVooProgramado::TFPesqComplexaVooProgramado(QWidget* parent) : TFPesqComplexa(parent)
{
    ConfigPesqComplexa config;
    config.titulo = QStringLiteral("Pesquisa de Vôos Programados");
    config.tabela = QStringLiteral("VOO_PROGRAMADO");
    config.campos = QStringLiteral("ID_VOO_PROGRAMADO,VOO");
    config.campoChave = QStringLiteral("ID_VOO_PROGRAMADO");
    config.ordem = QStringLiteral("DATA_PREVISAO_VOO");
    // Key first, number second: the same order as the retornos the form gives to SetVar.
    config.retornos[0] = QStringLiteral("ID_VOO_PROGRAMADO");
    config.retornos[1] = QStringLiteral("VOO");
    AplicaConfiguracao(config);
    DefineEditsVisiveis({QStringLiteral("ID"), QStringLiteral("Número do Vôo")});
    MostraFiltro1(false);
}
