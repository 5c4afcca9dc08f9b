/*
 * Edits a via together with two detail tabs: the airport codes linked to it and the operators
 * responsible for closing. The main record is saved by the base form, while airport codes are
 * added and removed at once by their own procedure. A state change of the data source runs
 * leDetalhes, which points both tabs at the current via and then calls atualizaDetalhes to enable
 * or disable them. HabilitaCampos reaches the same point from the editing side, and m_emEdicao
 * carries its last value between the two paths.
 */
#include "geography/UCadMalhaAereaVia.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "geography/UMalhaAereaComum.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

using korv::db::DatasetState;

// montaTela must precede FormCreate, because HabilitaCampos in this class uses the controls and
// datasets of both tabs.
TFCadMalhaAereaVia::TFCadMalhaAereaVia(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Tabela", .nivel3 = "Embarques", .paramRetorno1 = "@RET_VIA", .tipoMotivo = 0});
    FormCreate();
}

// ---- Layout ---------------------------------------------------------------------------------

void TFCadMalhaAereaVia::montaTela()
{
    setObjectName(QStringLiteral("FCadMalhaAereaVia"));
    setWindowTitle(QStringLiteral("Cadastro de Malha Aérea - VIA"));
    Qry->setSql(QStringLiteral("select sig_via, ds_via, hr_sefaz_ini, hr_sefaz_fim, hr_sefaz_ini_feriado, "
                               "hr_sefaz_fim_feriado from dbo.malha_aerea_via where sig_via = :sig_via"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_MALHA_AEREA_VIA"));

    // The declared fields sit in their own widget, so that the layout of Painel can place them
    // above the tabs.
    auto* dados = new QWidget(Painel);
    DeclaraCampos({{{.campo = "SIG_VIA", .rotulo = "Via", .obrigatorio = true, .nome = "DbEdt_Via", .largura = 4},
                    {.campo = "DS_VIA", .rotulo = "Comentários", .tipo = TipoCampo::Misto, .nome = "DbEdt_Comentarios",
                     .colunas = 3}},
                   {{.campo = "HR_SEFAZ_INI", .rotulo = "SEFAZ Inicial", .nome = "DbEdt_SefazIni", .largura = 6},
                    {.campo = "HR_SEFAZ_FIM", .rotulo = "SEFAZ Final", .nome = "DbEdt_SefazFim", .largura = 6},
                    {.campo = "HR_SEFAZ_INI_FERIADO", .rotulo = "SEFAZ Incial Feriado", .nome = "DbEdt_SefazIniFeriado",
                     .largura = 6},
                    {.campo = "HR_SEFAZ_FIM_FERIADO", .rotulo = "SEFAZ Final Feriado", .nome = "DbEdt_SefazFimFeriado",
                     .largura = 6}}},
                  dados);

    PageControl = new QTabWidget(Painel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(montaAbaSiglas(), QStringLiteral("Sigla Aerea Vinculadas"));
    // The operators tab receives its table, key column and procedure here; the via it works on
    // arrives later through DefineChave.
    Responsaveis = new TResponsaveisFechamento(
        PageControl, {.tabela = QStringLiteral("dbo.malha_aerea_via_operador"), .colunaChave = QStringLiteral("sig_via"),
                      .procedimento = QStringLiteral("dbo.stored_iae_malha_aerea_via_operador")});
    PageControl->addTab(Responsaveis, QStringLiteral("Responsável pelo Fechamento"));
    PageControl->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(dados);
    layout->addWidget(PageControl);

    // Any state change reloads the details, so opening another via, starting an insert and saving
    // all bring the tabs back in step.
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { ExecutaAcao(this, [this] { leDetalhes(); }); });
}

QWidget* TFCadMalhaAereaVia::montaAbaSiglas()
{
    // Created without a parent because addTab, called by montaTela with the returned page, makes
    // the tab widget its owner.
    Pnl_Siglas = new QWidget;
    Pnl_Siglas->setObjectName(QStringLiteral("Pnl_Siglas"));
    Edt_SiglaAerea = new QLineEdit(Pnl_Siglas);
    Edt_SiglaAerea->setObjectName(QStringLiteral("Edt_SiglaAerea"));
    // Limits typed codes to three characters.
    Edt_SiglaAerea->setMaxLength(3);
    SB_SiglaAerea = CriaBotaoPesquisa(Pnl_Siglas, QStringLiteral("SB_SiglaAerea"), QStringLiteral("Pesquisa de Sigla Aérea"));
    Btn_IncluirSigla = new QPushButton(QStringLiteral("Incluir"), Pnl_Siglas);
    Btn_IncluirSigla->setObjectName(QStringLiteral("Btn_IncluirSigla"));
    Btn_ExcluirSigla = new QPushButton(QStringLiteral("Excluir"), Pnl_Siglas);
    Btn_ExcluirSigla->setObjectName(QStringLiteral("Btn_ExcluirSigla"));
    Qry_Siglas = new korv::db::Dataset(Qry->connection(),
                                       QStringLiteral("select sig_via, sig_siglaaerea from dbo.malha_aerea_via_siglaerea "
                                                      "where sig_via = :sig_via order by sig_siglaaerea"),
                                       this);
    Qry_Siglas->setObjectName(QStringLiteral("Qry_Siglas"));
    Grid_Siglas = CriaGradeLista(Pnl_Siglas, QStringLiteral("Grid_Siglas"), Qry_Siglas,
                                 {{.fieldName = QStringLiteral("SIG_VIA"), .title = QStringLiteral("Via")},
                                  {.fieldName = QStringLiteral("SIG_SIGLAAEREA"), .title = QStringLiteral("Sigla Aerea")}});
    auto* linha = new QHBoxLayout;
    linha->addWidget(Edt_SiglaAerea);
    linha->addWidget(SB_SiglaAerea);
    linha->addWidget(Btn_IncluirSigla);
    linha->addWidget(Btn_ExcluirSigla);
    linha->addStretch();
    auto* layout = new QVBoxLayout(Pnl_Siglas);
    layout->addLayout(linha);
    layout->addWidget(Grid_Siglas);

    AoClicar(SB_SiglaAerea, this, [this] { SB_SiglaAereaClick(); });
    AoClicar(Btn_IncluirSigla, this, [this] { Btn_IncluirSiglaClick(); });
    AoClicar(Btn_ExcluirSigla, this, [this] { Btn_ExcluirSiglaClick(); });
    // Moving through the grid copies the code of the row into the edit, which is where
    // Btn_ExcluirSiglaClick takes the code to remove.
    connect(Qry_Siglas, &korv::db::Dataset::scrolled, this, [this] {
        if (Qry_Siglas->isActive() && !Qry_Siglas->isEmpty())
            Edt_SiglaAerea->setText(Qry_Siglas->fieldByName(QStringLiteral("SIG_SIGLAAEREA")).asString());
    });
    return Pnl_Siglas;
}

// ---- Behaviour ------------------------------------------------------------------------------

QString TFCadMalhaAereaVia::via() const
{
    // Gives an empty string when the query is closed or has no row, so callers need no check of
    // their own. Trimming drops padding, and a code made of blanks counts as empty.
    return Qry->isActive() && !Qry->isEmpty() ? Qry->fieldByName(QStringLiteral("SIG_VIA")).asString().trimmed() : QString();
}

// During an insert the code may already be typed but the via is not stored yet, so nothing can be
// linked to it.
bool TFCadMalhaAereaVia::viaGravada() const
{
    return Qry->isActive() && Qry->state() != DatasetState::Insert && !via().isEmpty();
}

void TFCadMalhaAereaVia::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Embarques - VIA");
    pesquisa.config.tabela = QStringLiteral("MALHA_AEREA_VIA");
    pesquisa.config.colunas = QStringLiteral(" * ");
    pesquisa.config.campos = QStringLiteral("SIG_VIA ,ds_VIA ");
    pesquisa.config.campoChave = QStringLiteral("SIG_VIA");
    pesquisa.config.ordem = QStringLiteral("SIG_VIA");
    pesquisa.config.retornos = {QStringLiteral("sig_via")};
    pesquisa.rotulos = {QStringLiteral("Via"), QStringLiteral("Comentários")};
    const QString escolhida = AbrePesquisaConfiguravel(this, pesquisa);
    // An empty result keeps the via on screen; otherwise the query reopens at the chosen code.
    if (!escolhida.isEmpty())
        Editor().abrePorChaves({escolhida});
    Botoes();
}

// The airport codes and operators follow the via shown.
void TFCadMalhaAereaVia::leDetalhes()
{
    // Closed before the parameter changes, and left closed when there is no stored via, so codes
    // of the previous via do not stay in the grid.
    Qry_Siglas->close();
    if (viaGravada()) {
        Qry_Siglas->setParamValues({via()});
        Qry_Siglas->open();
    }
    // A null QVariant tells the operators tab that there is no via to work on.
    Responsaveis->DefineChave(viaGravada() ? QVariant(via()) : QVariant());
    atualizaDetalhes();
}

void TFCadMalhaAereaVia::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // Remembered because leDetalhes also refreshes the controls and has no such argument to pass
    // on.
    m_emEdicao = habilitado;
    atualizaDetalhes();
}

// The airport code controls need both an edit in progress and a stored via, so they stay disabled
// while a new via is being typed. Removing also needs a row in the list, which is why leDetalhes
// calls this after reopening Qry_Siglas.
void TFCadMalhaAereaVia::atualizaDetalhes()
{
    const bool painel = m_emEdicao && viaGravada();
    Pnl_Siglas->setEnabled(painel);
    Edt_SiglaAerea->setEnabled(painel);
    SB_SiglaAerea->setEnabled(painel);
    Btn_IncluirSigla->setEnabled(painel);
    Btn_ExcluirSigla->setEnabled(painel && Qry_Siglas->isActive() && !Qry_Siglas->isEmpty());
    // Only the editing flag is passed, since the tab already learned from DefineChave whether a
    // via exists.
    Responsaveis->Habilita(m_emEdicao);
}

void TFCadMalhaAereaVia::SB_SiglaAereaClick()
{
    // Cleared before the search opens, so that an old result is not read as the new choice. If the
    // search returns nothing, the edit becomes empty.
    LimpaRetornoPesquisa(1, 3);
    AbreFormularioPorNome(QStringLiteral("TFPesqSimplesSiglaAerea"), true);
    Edt_SiglaAerea->setText(RetornoPesquisa1.trimmed());
}

// Sends the code in the edit, typed or picked, with "I" for inclusion. The procedure writes past
// Qry_Siglas, so the details are read again to show the new row.
void TFCadMalhaAereaVia::Btn_IncluirSiglaClick()
{
    ExecutaSql(QStringLiteral("select * from dbo.stored_iae_malha_aerea_via_siglaerea(:tipo, :via, :sigla, null, null)"),
               {QStringLiteral("I"), via(), Edt_SiglaAerea->text()});
    leDetalhes();
}

// Same procedure with "E". The code removed is the one in the edit, which may differ from the
// current grid row if the user typed over it. Reloading also disables Excluir once the last code
// is gone.
void TFCadMalhaAereaVia::Btn_ExcluirSiglaClick()
{
    ExecutaSql(QStringLiteral("select * from dbo.stored_iae_malha_aerea_via_siglaerea(:tipo, :via, :sigla, null, null)"),
               {QStringLiteral("E"), via(), Edt_SiglaAerea->text()});
    leDetalhes();
}
