/*
 * Edits the justification recorded for an AWB that gave a loss, on top of the insert, change and
 * save flow of TFCadModel. The record is keyed by airline and AWB together, and both are read-only
 * on screen: a search fills them on insert. The overrides call the base class first and then add
 * the author's stamp and keep the search button usable. Searching while typing is allowed, but
 * PesquisarClick asks before it discards the text and then opens the chosen record by its two
 * keys.
 */
#include "management/telas/UCadAWBPrejuizo.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QHBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

// montaTela comes first because it sets the query, the procedure and the widgets that the base
// class works with from SetVar and FormCreate on.
TFCadAWBPrejuizo::TFCadAWBPrejuizo(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    // The key has two parts, so chaveSimples is off and the two output parameters and the two
    // return columns are named in the same order, airline before AWB.
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "AWBs em Prejuízo - RP",
            .paramRetorno1 = "@SIG_TRANSPORTADORA",
            .paramRetorno2 = "@AWB",
            .chaveSimples = false,
            .retornos = {"SIG_TRANSPORTADORA", "AWB"}});
    FormCreate();
}

void TFCadAWBPrejuizo::montaTela()
{
    setObjectName(QStringLiteral("FCadAWBPrejuizo"));
    setWindowTitle(QStringLiteral("AWBs em Prejuízo"));
    Alterar->setText(QStringLiteral("Altera"));
    Cancelar->setText(QStringLiteral("Cancela"));
    Gravar->setText(QStringLiteral("Grava"));
    Pesquisar->setText(QStringLiteral("Pesquisa"));
    // This screen offers no deletion; a justification is inserted or changed.
    Excluir->hide();
    // The two conditions follow the key order used by PesquisarClick when it opens a record:
    // airline, then AWB.
    Qry->setSql(QStringLiteral(
        "select sig_transportadora, awb, motivo_prejuizo, usuario_inclusao_motivo, data_inclusao_motivo, data_inclusao "
        "from dbo.awb_prejuizo where sig_transportadora = :sig_transportadora and awb = :awb"));
    Stored->setProcedureName(QStringLiteral("STORED_ATUALIZA_AWB_PREJUIZO"));

    // This holder puts the search button beside the AWB edit. It must exist before DeclaraCampos,
    // which receives it as a ready-made cell.
    auto* awb = new QWidget(Painel);
    auto* linha = new QHBoxLayout(awb);
    linha->setContentsMargins(0, 0, 0, 0);
    SB_PesqAWB = CriaBotaoPesquisa(awb, QStringLiteral("SB_PesqAWB"), QStringLiteral("TFPesqSimplesAwb"));
    AoClicar(SB_PesqAWB, this, [this] { SB_PesqAWBClick(); });
    DeclaraCampos({
        {{.campo = "SIG_TRANSPORTADORA", .rotulo = "Sig. Transp.", .tipo = TipoCampo::Leitura,
          .nome = "DbEdt_SigTransportadora", .largura = 5},
         {.campo = "AWB", .rotulo = "AWB", .tipo = TipoCampo::Leitura, .nome = "DbEdt_AWB",
          .largura = 22},
         {.campo = "PESQ_AWB", .rotulo = "", .pronto = awb}},
        {{.campo = "MOTIVO_PREJUIZO", .rotulo = "Justificativa do Prejuízo", .tipo = TipoCampo::Memo,
          .nome = "DbMemo_Motivo", .colunas = 4}},
        {{.campo = "USUARIO_INCLUSAO_MOTIVO", .rotulo = "Usuário Justificativa", .tipo = TipoCampo::Leitura},
         {.campo = "DATA_INCLUSAO_MOTIVO", .rotulo = "Data Justificativa", .tipo = TipoCampo::Leitura}},
    });
    linha->addWidget(SB_PesqAWB);
    linha->addStretch();
}

void TFCadAWBPrejuizo::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // The AWB can be picked only on insert. On a change the key stays fixed, since another AWB
    // would mean another record.
    SB_PesqAWB->setEnabled(Acao() == QLatin1String("I"));
    // A search may replace the row being typed (it asks first).
    if (EmEdicao(*Qry))
        Pesquisar->setEnabled(true);
}

// The author shown while typing; the database stamps the saved one itself.
void TFCadAWBPrejuizo::carimbaAutor()
{
    // Writes into the current row, so callers run it after the base class has opened that row for
    // typing.
    Qry->fieldByName(QStringLiteral("USUARIO_INCLUSAO_MOTIVO")).setAsString(UsuarioLogado);
    Qry->fieldByName(QStringLiteral("DATA_INCLUSAO_MOTIVO")).setValue(QDateTime::currentDateTime());
}

// The base class opens the new row first; stamping before that would find no row to write to.
void TFCadAWBPrejuizo::IncluirClick()
{
    TFCadModel::IncluirClick();
    carimbaAutor();
    Pesquisar->setEnabled(true);
}

void TFCadAWBPrejuizo::AlterarClick()
{
    TFCadModel::AlterarClick();
    // The base class may return without entering edit mode, and then there is no row being typed
    // to stamp.
    if (!EmEdicao(*Qry))
        return;
    carimbaAutor();
    Pesquisar->setEnabled(true);
}

// This search returns the AWB first and the airline second, the reverse of PesquisarClick. With no
// choice both fields are written empty, so half a key does not remain.
void TFCadAWBPrejuizo::SB_PesqAWBClick()
{
    AbrePesquisa(QStringLiteral("TFPesqSimplesAwb"));
    GravaRetorno(*Qry, QStringLiteral("AWB"), RetornoPesquisa1);
    GravaRetorno(*Qry, QStringLiteral("SIG_TRANSPORTADORA"), RetornoPesquisa1.isEmpty() ? QString() : RetornoPesquisa2);
}

void TFCadAWBPrejuizo::PesquisarClick()
{
    // Any answer but yes aborts and leaves the typed row as it was. On yes the edit is cancelled
    // before the search opens, so leaving the search without a choice does not bring the text
    // back.
    if (EmEdicao(*Qry)) {
        if (MensagemSistema(this, QStringLiteral("A justificativa não foi gravada. Deseja descartá-la e pesquisar?"),
                            MB_YESNO | MB_ICONQUESTION) != IDYES)
            throw korv::db::Abort();
        CancelarClick();
    }
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de AWBs em Prejuízo");
    pesquisa.config.tabela = QStringLiteral("VIEW_AWB_PREJUIZO");
    pesquisa.config.colunas = QStringLiteral("CIA, AWB, TRECHO AS [Trecho (origem / Destino)], INATIVO");
    pesquisa.config.campos = QStringLiteral("CIA,AWB,TRECHO");
    pesquisa.config.campoChave = QStringLiteral("AWB");
    pesquisa.config.ordem = QStringLiteral("AWB");
    // The order of the returns matters: RetornoPesquisa1 gets the airline and RetornoPesquisa2 the
    // AWB, as the record's query expects its keys.
    pesquisa.config.retornos[0] = QStringLiteral("CIA");
    pesquisa.config.retornos[1] = QStringLiteral("AWB");
    pesquisa.rotulos = {QStringLiteral("CIA"), QStringLiteral("AWB"), QStringLiteral("Trecho (Origem / Destino)")};
    AbrePesquisaConfiguravel(this, pesquisa);
    // With nothing chosen the key list is empty instead of holding two blank keys. Botoes then
    // brings the buttons in line with the resulting state.
    Editor().abrePorChaves(RetornoPesquisa1.isEmpty() ? QStringList{}
                                                      : QStringList{RetornoPesquisa1, RetornoPesquisa2});
    Botoes();
}
