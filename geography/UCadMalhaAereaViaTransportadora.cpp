/*
 * Maintains the opening and closing hours of carriers at a via. One dataset, opened by via, feeds
 * both the grid and the edits through ds, so the grid's current row is the row being edited. The
 * carrier's name is not in that query; mostraNome looks it up again whenever the row, the dataset
 * state or the typed code may have changed. A search opens the via first and then moves to the
 * carrier chosen. The search helpers pass further answers back through shared RetornoPesquisa
 * variables, which have to be read right after the call.
 */
#include "geography/UCadMalhaAereaViaTransportadora.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "geography/UMalhaAereaComum.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

using korv::db::DatasetState;

TFCadMalhaAereaViaTransportadora::TFCadMalhaAereaViaTransportadora(QWidget* parent) : TFCadModel(parent)
{
    // Runs before FormCreate, so the query, the procedure name and the controls are already in
    // place when the base class sets itself up.
    montaTela();
    SetVar({.nivel2 = "Tabela", .nivel3 = "Embarques", .paramRetorno1 = "@RET_VIA", .tipoMotivo = 0});
    FormCreate();
}

void TFCadMalhaAereaViaTransportadora::montaTela()
{
    setObjectName(QStringLiteral("FCadMalhaAereaViaTransportadora"));
    setWindowTitle(QStringLiteral("Cadastro Malha Aérea Via - Transportadora"));
    // The key is the via alone: a via with three carriers opens as three rows, sorted by carrier.
    // The carrier must be found with a separate locate.
    Qry->setSql(QStringLiteral("select sig_via, sig_transportadora, hr_funcionamento_ini, hr_funcionamento "
                               "from dbo.malha_aerea_via_transportadora where sig_via = :sig_via "
                               "order by sig_transportadora"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_MALHA_AEREA_VIA_TRANSPORTADORA"));
    // Created ahead of DeclaraCampos, which receives this pointer as a ready-made widget to place
    // beside the carrier code.
    Edt_NomeTransportadora = new QLineEdit(Painel);
    Edt_NomeTransportadora->setObjectName(QStringLiteral("Edt_NomeTransportadora"));
    Edt_NomeTransportadora->setReadOnly(true);
    auto* dados = new QWidget(Painel);
    DeclaraCampos({{{.campo = "SIG_VIA", .rotulo = "Via", .obrigatorio = true, .nome = "DbEdt_Via", .largura = 4},
                    {.campo = "SIG_TRANSPORTADORA", .rotulo = "Transportadora", .obrigatorio = true,
                     .nome = "DbEdt_Transportadora", .largura = 4},
                    {.campo = "NOME", .rotulo = "", .colunas = 2, .pronto = Edt_NomeTransportadora}},
                   {{.campo = "EXPEDIENTE",
                     .rotulo = "Horário de Expediente",
                     .colunas = 2,
                     .grupo = {{{.campo = "HR_FUNCIONAMENTO_INI", .rotulo = "Início", .nome = "DbEdt_HrIni", .largura = 6},
                                {.campo = "HR_FUNCIONAMENTO", .rotulo = "Fim", .nome = "DbEdt_HrFim", .largura = 6}}}}}},
                  dados);
    auto* botaoVia = CriaBotaoPesquisa(dados, QStringLiteral("SB_Via"), QStringLiteral("Pesquisa de vias"));
    auto* botaoCia = CriaBotaoPesquisa(dados, QStringLiteral("SB_Transportadora"), QStringLiteral("Pesquisa de transportadoras"));
    AoClicar(botaoVia, this, [this] { SB_ViaClick(); });
    AoClicar(botaoCia, this, [this] { SB_TransportadoraClick(); });
    Grid_Horarios = CriaGradeLista(Painel, QStringLiteral("Grid_Horarios"), ds,
                                   {{.fieldName = QStringLiteral("SIG_VIA"), .title = QStringLiteral("Via")},
                                    {.fieldName = QStringLiteral("SIG_TRANSPORTADORA"), .title = QStringLiteral("Transportadora")},
                                    {.fieldName = QStringLiteral("HR_FUNCIONAMENTO_INI"), .title = QStringLiteral("Início")},
                                    {.fieldName = QStringLiteral("HR_FUNCIONAMENTO"), .title = QStringLiteral("Fim")}});
    auto* layout = new QVBoxLayout(Painel);
    layout->addWidget(dados);
    layout->addWidget(botaoVia);
    layout->addWidget(botaoCia);
    layout->addWidget(Grid_Horarios);
    // Three triggers keep the name in step: moving to another row, a change of dataset state such
    // as opening or cancelling, and leaving the carrier edit after typing.
    connect(Qry, &korv::db::Dataset::scrolled, this, [this] { mostraNome(); });
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { mostraNome(); });
    AoSair(Edit(QStringLiteral("SIG_TRANSPORTADORA")), this, [this] { mostraNome(); });
}

void TFCadMalhaAereaViaTransportadora::mostraNome()
{
    // Without an open, non-empty dataset there is no row to read the code from, so the name is
    // blanked instead of looked up.
    const bool comLinha = Qry->isActive() && !Qry->isEmpty();
    Edt_NomeTransportadora->setText(
        comLinha ? NomeTransportadoraMalha(Qry->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).asString()) : QString());
}

void TFCadMalhaAereaViaTransportadora::IncluirClick()
{
    TFCadModel::IncluirClick();
    // Comes after the base insert, so the name of the carrier shown before does not stay beside
    // the new record.
    Edt_NomeTransportadora->clear();
}

void TFCadMalhaAereaViaTransportadora::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Malha Aerea Via - Transportadora");
    pesquisa.config.tabela = QStringLiteral("MALHA_AEREA_VIA_TRANSPORTADORA");
    pesquisa.config.colunas = QStringLiteral(" * ");
    pesquisa.config.campos = QStringLiteral("SIG_VIA ,SIG_TRANSPORTADORA ");
    pesquisa.config.campoChave = QStringLiteral("SIG_VIA");
    pesquisa.config.ordem = QStringLiteral("SIG_VIA ,SIG_TRANSPORTADORA");
    pesquisa.config.retornos = {QStringLiteral("sig_via"), QStringLiteral("sig_transportadora")};
    pesquisa.rotulos = {QStringLiteral("Via"), QStringLiteral("Sigla Transportadora")};
    // The return value is the first entry of config.retornos, the via; the second, the carrier,
    // arrives in RetornoPesquisa2.
    const QString via = AbrePesquisaConfiguravel(this, pesquisa);
    if (!via.isEmpty()) {
        const QString cia = RetornoPesquisa2.trimmed();
        Editor().abrePorChaves({via});
        // Opening by via brings in its whole set of carriers. If AA, BB and CC are there and CC
        // was picked, this moves from the first row to CC.
        Qry->locate(QStringLiteral("SIG_TRANSPORTADORA"), korv::db::Variant(cia));
    }
    // Runs after a cancelled search too, when the dataset was left as it was.
    Botoes();
}

void TFCadMalhaAereaViaTransportadora::SB_ViaClick()
{
    if (!EmEdicao(*Qry))
        return;
    Qry->fieldByName(QStringLiteral("SIG_VIA")).setAsString(PesquisaViaMalha(this));
}

void TFCadMalhaAereaViaTransportadora::SB_TransportadoraClick()
{
    if (!EmEdicao(*Qry))
        return;
    const QString sigla = PesquisaTransportadoraMalha(this);
    // An empty answer means nothing was chosen, and the carrier already in the record stays.
    if (sigla.isEmpty())
        return;
    Qry->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).setAsString(sigla);
    // The carrier lookup leaves the name in its second return, which saves another query.
    Edt_NomeTransportadora->setText(RetornoPesquisa2);
}
