/*
 * Runs a search dialog whose source, columns and filters are strings set by a configuration or a
 * subclass. btnPesquisarClick settles the "contains" box, builds the query from the edits and
 * extra filters, reapplies the client-side filter, positions the row and decides whether OK is
 * enabled. Confirming stores the filters, fills the return registers and closes as accepted;
 * closing clears registers 1 to 4 and rejects. Subclasses replace single steps through the virtual
 * methods, and the steps share QrySelecao, CampoFiltro and FiltroEdits.
 */
#include "forms/UPesqComplexa.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UPlanilha.h"

namespace {

bool temTexto(const QLineEdit* edit)
{
    return !edit->text().trimmed().isEmpty();
}

// A complete CPF (11 characters) or CNPJ (14).
bool ehDocumentoCompleto(const QString& texto)
{
    // Only the length is tested, so other text of 11 or 14 characters passes too.
    return texto.length() == 11 || texto.length() == 14;
}

}  // namespace

TFPesqComplexa::TFPesqComplexa(QWidget* parent) : TFPesqBase(parent, QStringLiteral("btnPesquisar"))
{
    for (int n = 1; n <= 3; ++n)
        RotuloEdit(n)->setObjectName(QStringLiteral("Lbl%1").arg(n));
    DefineEditsVisiveis({QString(), QString(), QString()});
    ckAtivas = new QCheckBox(QStringLiteral("Exibir Apenas Ativas"), pnlPesquisa);
    ckAtivas->setObjectName(QStringLiteral("ckAtivas"));
    ckAtivas->setVisible(false);
    layoutEdits()->addWidget(ckAtivas, 1, 4);
    montaFiltros();
    // OK stays disabled until a search enables it through OkAposPesquisa.
    btnConfirma->setEnabled(false);
    setKeyPreview(true);

    connect(BotaoPesquisa, &QPushButton::clicked, this, [this] { executa([this] { btnPesquisarClick(); }); });
    connect(btnConfirma, &QPushButton::clicked, this, [this] { executa([this] { btnConfirmaClick(); }); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { executa([this] { btnFecharClick(); }); });
    connect(ckAtivas, &QCheckBox::clicked, this, [this] { executa([this] { ckAtivasClick(); }); });
    connect(SB_LimpaFiltro1, &QToolButton::clicked, this, [this] { SB_LimpaFiltro1Click(); });
    DBGrid_Nivel1->onDblClick = [this] { executa([this] { DBGrid_Nivel1DblClick(); }); };

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Exportar1 = PopupMenu1->addAction(QStringLiteral("Exportar"));
    Exportar1->setObjectName(QStringLiteral("Exportar1"));
    connect(Exportar1, &QAction::triggered, this, [this] { executa([this] { Exportar1Click(); }); });
    DBGrid_Nivel1->setPopupMenu(PopupMenu1);
}

// Builds three rows of two read-only edits, so their text comes from code and not from typing.
// Only the first row gets the search and clear buttons. The row widgets are kept in m_linhasFiltro
// so that a row can be hidden apart from the panel.
void TFPesqComplexa::montaFiltros()
{
    pnlFiltro = new QWidget(this);
    pnlFiltro->setObjectName(QStringLiteral("pnlFiltro"));
    auto* linhas = new QVBoxLayout(pnlFiltro);
    linhas->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        auto* linha = new QWidget(pnlFiltro);
        auto* layout = new QHBoxLayout(linha);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* rotulo = new QLabel(QStringLiteral("Filtro %1").arg(i + 1), linha);
        rotulo->setObjectName(QStringLiteral("lblFiltro%1").arg(i + 1));
        layout->addWidget(rotulo);
        for (int parte = 0; parte < 2; ++parte) {
            auto* edit = new QLineEdit(linha);
            // arg replaces both %1 marks at once: for i = 1 the two edits are named edtFiltro2 and
            // edtFiltro22.
            edit->setObjectName(parte == 0 ? QStringLiteral("edtFiltro%1").arg(i + 1)
                                           : QStringLiteral("edtFiltro%1%1").arg(i + 1));
            edit->setReadOnly(true);
            // Row i owns slots 2 * i and 2 * i + 1: the third row (i = 2) fills slots 4 and 5.
            // FiltrosDaPesquisa relies on this layout.
            FiltroEdits[std::size_t(2 * i + parte)] = edit;
            layout->addWidget(edit, parte == 0 ? 1 : 3);
        }
        if (i == 0) {
            SB_PesqFiltro1 = new QToolButton(linha);
            SB_PesqFiltro1->setObjectName(QStringLiteral("SB_PesqFiltro1"));
            SB_PesqFiltro1->setText(QStringLiteral("..."));
            layout->addWidget(SB_PesqFiltro1);
            SB_LimpaFiltro1 = new QToolButton(linha);
            SB_LimpaFiltro1->setObjectName(QStringLiteral("SB_LimpaFiltro1"));
            SB_LimpaFiltro1->setText(QStringLiteral("X"));
            layout->addWidget(SB_LimpaFiltro1);
        }
        linha->setVisible(i == 0);
        m_linhasFiltro[std::size_t(i)] = linha;
        linhas->addWidget(linha);
    }
    layoutPrincipal()->insertWidget(1, pnlFiltro);
    pnlFiltro->setVisible(false);
}

TFPesqComplexa* TFPesqComplexa::CriaPesqComplexa(QWidget* owner, const ConfigPesqComplexa& config)
{
    auto* pesquisa = new TFPesqComplexa(owner);
    pesquisa->AplicaConfiguracao(config);
    return pesquisa;
}

// Copies the configuration into the fields that the search reads later; no search is started here.
// Captions are reset to empty, so a caller that wants its own must set them after this call.
void TFPesqComplexa::AplicaConfiguracao(const ConfigPesqComplexa& config)
{
    // The first statement names the source, so that the routing finds where it lives.
    AtribuiSql(*QrySelecao, QStringLiteral("select * from ") + config.tabela);
    RedirecionaConexaoTarifario(this);
    setWindowTitle(config.titulo);
    CampoRetorno = config.retornos;
    TabelaPesquisa = config.tabela;
    ColunasPesquisa = config.colunas;
    CamposPesquisa = config.campos;
    QStringList edits;
    // The number of edits follows from the commas: "ID_SERVICO, DS_SERVICO,CD_SERVICO,TP_SERVICO"
    // has three, giving Edt1 to Edt4. An empty list still gives Edt1.
    for (int n = 1; n <= int(config.campos.count(QLatin1Char(','))) + 1; ++n)
        edits << QStringLiteral("Edt%1").arg(n);
    EditsPesquisa = edits.join(QLatin1Char(','));
    CampoChave = config.campoChave;
    CampoFiltro = config.camposFiltro;
    OrdemPesquisa = config.ordem;
    MostraFiltros = config.mostraFiltros;
    FiltroAtivas = config.filtroAtivas;
    QStringList rotulos;
    // Capped at three, so four search columns still produce three captions.
    for (int n = 1; n <= std::min<int>(3, int(edits.size())); ++n)
        rotulos << QString();
    DefineEditsVisiveis(rotulos);
    if (!config.filtroAtivas.trimmed().isEmpty()) {
        ckAtivas->setVisible(true);
        ckAtivas->setChecked(true);
        // setChecked does not emit clicked, so the handler has to be called by hand.
        ckAtivasClick();
    }
}

// With MostraFiltros set, the panel stays visible even when its first row is hidden. FormShow
// later sets the panel again from MostraFiltros alone.
void TFPesqComplexa::MostraFiltro1(bool visivel)
{
    pnlFiltro->setVisible(visivel || MostraFiltros);
    m_linhasFiltro[0]->setVisible(visivel);
}

void TFPesqComplexa::FormShow()
{
    MantemNoTopo(this);
    pnlFiltro->setVisible(MostraFiltros);
    CarregaImagensFormulario(this);
    DefineCamposPesquisa(CamposPesquisa, EditsPesquisa);
    RestauraFiltros();
    // Clears the registers at the start so that a value left by an earlier lookup is not taken for
    // the result of this one.
    LimpaRetornoPesquisa(1, 4);
}

// The order of the two tests matters, because the second wins: with a name in edit 2 and 11
// characters in edit 1 the box is checked and then unchecked. When neither test applies, the box
// keeps the user's choice.
void TFPesqComplexa::AjustaContem()
{
    if (temTexto(Edt(2)))
        CbContem->setChecked(true);
    // isVisibleTo tells whether the edit itself is hidden within the dialog, whether or not the
    // dialog is on screen. With edit 2 hidden, a complete document leaves the box alone.
    if (ehDocumentoCompleto(Edt(1)->text().trimmed()) && Edt(2)->isVisibleTo(this))
        CbContem->setChecked(false);
}

FiltrosExtras TFPesqComplexa::FiltrosDaPesquisa() const
{
    FiltrosExtras filtros;
    // Pairs each filter column with the first edit of its row, so row 2 reads slot 2. The second
    // edit of a row is not sent; a subclass that needs it overrides this method.
    for (std::size_t i = 0; i < filtros.size(); ++i)
        filtros[i] = {CampoFiltro[i], FiltroEdits[2 * i]->text(), QStringLiteral("STR")};
    return filtros;
}

void TFPesqComplexa::btnPesquisarClick()
{
    AjustaContem();
    DefineCamposPesquisa(CamposPesquisa, EditsPesquisa);
    // The old filter belongs to the fields of the previous result, so it is switched off before
    // the statement changes.
    QrySelecao->setFiltered(false);
    MontaPesquisaComplexa(ColunasPesquisa, TabelaPesquisa, *QrySelecao, CbContem->isChecked(), OrdemPesquisa,
                          FiltrosDaPesquisa(), edits(), lblMessage);
    // Puts the client-side filter back before the row is positioned and OK is decided, so that
    // both steps follow it.
    ckAtivasClick();
    PosicionaPesquisa(*QrySelecao, edits(), CampoChave);
    btnConfirma->setEnabled(OkAposPesquisa());
}

bool TFPesqComplexa::OkAposPesquisa() const
{
    return QrySelecao->isActive() && !QrySelecao->isEmpty();
}

// F10 is consumed whatever the search finds. With two or more rows the dialog stays open for the
// user to choose; with one, btnConfirmaClick still checks that OK is enabled.
bool TFPesqComplexa::FormKeyDown(QKeyEvent& event)
{
    if (event.key() != Qt::Key_F10)
        return false;
    executa([this] {
        btnPesquisarClick();
        if (QrySelecao->isActive() && QrySelecao->recordCount() == 1)
            btnConfirmaClick();
    });
    return true;
}

bool TFPesqComplexa::previewKeyDown(QKeyEvent& event)
{
    // F10 is handled first, and the base class sees only the keys that FormKeyDown declines.
    return FormKeyDown(event) || TFPesqBase::previewKeyDown(event);
}

void TFPesqComplexa::FormKeyPress(QChar& key)
{
    TrataTecla(key);
}

void TFPesqComplexa::previewKeyPress(QChar& key)
{
    FormKeyPress(key);
}

void TFPesqComplexa::btnConfirmaClick()
{
    // F10 and the grid's double-click get here without the button, so its enabled state must be
    // tested again.
    if (!btnConfirma->isEnabled())
        return;
    PesquisaConfirmada = true;
    // Filters and registers are written before Encerra, while the dialog is open and the query is
    // on the chosen row.
    GravaFiltros();
    PreencheRetornos();
    Encerra(QDialog::Accepted);
}

void TFPesqComplexa::DBGrid_Nivel1DblClick()
{
    btnConfirmaClick();
}

void TFPesqComplexa::PreencheRetornos()
{
    // Seven is the size of ConfigPesqComplexa::retornos, one register for each column.
    CopiaRetornos(7);
}

void TFPesqComplexa::Exportar1Click()
{
    ExportaGridsDoMenu(this, PopupMenu1);
}

void TFPesqComplexa::btnFecharClick()
{
    PesquisaConfirmada = false;
    LimpaRetornoPesquisa(1, 4);
    Encerra(QDialog::Rejected);
}

// The filter is compiled against the fields of the open result: a closed query gets it after
// its next search.
void TFPesqComplexa::ckAtivasClick()
{
    QrySelecao->setFiltered(false);
    if (!QrySelecao->isActive())
        return;
    QrySelecao->setFilter(FiltroAtivas);
    // A blank filter text keeps the filter off even when the box is checked.
    QrySelecao->setFiltered(ckAtivas->isChecked() && !FiltroAtivas.trimmed().isEmpty());
}

// Empties both edits of the first row without searching again; the grid keeps its rows until the
// next search.
void TFPesqComplexa::SB_LimpaFiltro1Click()
{
    edtFiltro1()->clear();
    edtFiltro11()->clear();
}

std::array<QString, 6> TFPesqComplexa::valoresFiltros() const
{
    std::array<QString, 6> valores;
    for (std::size_t i = 0; i < valores.size(); ++i)
        valores[i] = FiltroEdits[i]->text();
    return valores;
}

void TFPesqComplexa::restauraValoresFiltros(const std::array<QString, 6>& valores)
{
    // valoresFiltros hands over all six values regardless of this flag; only a dialog that sets it
    // takes them back.
    if (!m_restauraFiltrosExtras)
        return;
    for (std::size_t i = 0; i < valores.size(); ++i)
        FiltroEdits[i]->setText(valores[i]);
}

// Members left out keep their defaults: five return columns and two filter columns stay empty,
// mostraFiltros stays false, and the empty filtroAtivas leaves ckAtivas hidden.
ConfigPesqComplexa ConfigPesquisaServicos()
{
    return {.titulo = QStringLiteral("Pesquisa de serviços"),
            .retornos = {QStringLiteral("ID_SERVICO"), QStringLiteral("DS_SERVICO")},
            .tabela = QStringLiteral("SERVICO"),
            .colunas = QStringLiteral(" * "),
            .campos = QStringLiteral("ID_SERVICO, DS_SERVICO,CD_SERVICO,TP_SERVICO"),
            .campoChave = QStringLiteral("ID_SERVICO"),
            .camposFiltro = {QStringLiteral("CD_CNPJ_CPF")},
            .ordem = QStringLiteral("DS_SERVICO")};
}
