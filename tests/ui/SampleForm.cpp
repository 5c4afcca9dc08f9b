/*
 * Builds a whole entry screen in code over two datasets handed in by the caller. The constructor
 * wraps each dataset in a DataSource, then the layout step creates the tool bar, the tabs and the
 * bound controls. The fields, options and memo on the first page share DS_Nota, while the grid and
 * its navigator share DS_Itens and so work on the same detail rows. Controls get fixed object
 * names, which is how code outside the class can find those that have no member pointer.
 */
#include "tests/ui/SampleForm.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/Look.h"

using namespace korv::ui;

// Both DataSource objects get the form as parent, so they live as long as the controls bound to
// them.
TFAmostra::TFAmostra(korv::db::Dataset* header, korv::db::Dataset* rows)
{
    setObjectName(QStringLiteral("FAmostra"));
    DS_Nota = new DataSource(header, this);
    DS_Nota->setObjectName(QStringLiteral("DS_Nota"));
    DS_Itens = new DataSource(rows, this);
    DS_Itens->setObjectName(QStringLiteral("DS_Itens"));
    // The layout must come last: its bind and setDataSource calls read DS_Nota and DS_Itens, which
    // have no initial value before the assignments above.
    criaLayout();
}

void TFAmostra::criaLayout()
{
    setWindowTitle(QStringLiteral("Cadastro de Nota de Despacho"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(24, 24));
    // The first text of a pair is both object name and caption, the second is the picture name.
    // The two need not agree: "Excluir" shows the picture "EXTORNA".
    const std::pair<const char*, const char*> buttons[] = {
        {"Incluir", "NOVO"},     {"Alterar", "ALTERA"},  {"Cancelar", "CANCELA"},
        {"Gravar", "GRAVA"},     {"Buscar", "BUSCA"},    {"Pesquisar", "PESQUISA"},
        {"Imprimir", "IMPRIME"}, {"Excluir", "EXTORNA"}, {"Sair", "SAIDA"}};
    for (const auto& [name, picture] : buttons) {
        auto* button = new QToolButton(toolBar);
        button->setObjectName(QString::fromLatin1(name));
        // The ampersand makes the first letter the Alt key of the button, so "Gravar" becomes
        // "&Gravar" and answers Alt+G.
        button->setText(QStringLiteral("&") + QString::fromLatin1(name));
        button->setIcon(buttonIcon(QString::fromLatin1(picture)));
        // The style is repeated here because a QToolBar does not pass its own style on to tool
        // buttons added with addWidget.
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setMinimumWidth(64);
        toolBar->addWidget(button);
    }
    layout->addWidget(toolBar);

    auto* tabs = new QTabWidget(this);
    // The page is created without a parent because addTab takes it over.
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("Lançamento ( F5 )"));
    tabs->addTab(new QWidget, QStringLiteral("Valores ( F6 )"));
    tabs->addTab(new QWidget, QStringLiteral("Informativo ( F7 )"));
    layout->addWidget(tabs, 1);

    // Row 0 holds the two group boxes side by side; rows 1 and 2 span both columns for the memo
    // and the detail grid.
    auto* grid = new QGridLayout(page);
    auto* header = new QGroupBox(QStringLiteral("Nota"), page);
    auto* form = new QFormLayout(header);
    auto* numero = new DBEdit(header);
    numero->setObjectName(QStringLiteral("DbEdt_Numero"));
    numero->bind(DS_Nota, QStringLiteral("NUMERO_ND"));
    auto* cliente = new DBEdit(header);
    cliente->setObjectName(QStringLiteral("DbEdt_Cliente"));
    cliente->setUpperCase(true);
    cliente->bind(DS_Nota, QStringLiteral("CLIENTE"));
    // The 1 in the middle section keeps the slashes in the value, so typing 07032025 gives
    // 07/03/2025.
    auto* emissao = new DBMaskEdit(QStringLiteral("!99/99/0000;1;_"), header);
    emissao->setObjectName(QStringLiteral("DbEdt_Emissao"));
    emissao->bind(DS_Nota, QStringLiteral("DATA_EMISSAO"));
    auto* entrega = new DBDateEdit(header);
    entrega->setObjectName(QStringLiteral("DtEntrega"));
    entrega->bind(DS_Nota, QStringLiteral("DATA_ENTREGA"));
    auto* valor = new DBEdit(header);
    valor->setObjectName(QStringLiteral("DbEdt_Valor"));
    valor->setAlignment(Qt::AlignRight);
    valor->bind(DS_Nota, QStringLiteral("VALOR"));
    form->addRow(QStringLiteral("Número"), numero);
    form->addRow(QStringLiteral("Cliente"), cliente);
    form->addRow(QStringLiteral("Emissão"), emissao);
    form->addRow(QStringLiteral("Entrega"), entrega);
    form->addRow(QStringLiteral("Valor"), valor);
    grid->addWidget(header, 0, 0);

    auto* options = new QGroupBox(QStringLiteral("Opções"), page);
    auto* optionsLayout = new QVBoxLayout(options);
    auto* status = new DBComboBox(options);
    status->setObjectName(QStringLiteral("CbStatus"));
    status->addItems({QStringLiteral("L"), QStringLiteral("E"), QStringLiteral("C")});
    status->setListOnly(true);
    status->bind(DS_Nota, QStringLiteral("STATUS"));
    auto* emergencia = new DBCheckBox(QStringLiteral("Emergência"), options);
    emergencia->setObjectName(QStringLiteral("ChkEmergencia"));
    emergencia->setValues(QStringLiteral("S"), QStringLiteral("N"));
    emergencia->bind(DS_Nota, QStringLiteral("EMERGENCIA"));
    auto* pagador = new DBRadioGroup(QStringLiteral("Pagador"), options);
    pagador->setObjectName(QStringLiteral("RgPagador"));
    // The two lists run in parallel: the caption at one index is stored as the value at the same
    // index, so "Destinatário" is stored as F. Reorder both together, or records will show the
    // wrong payer.
    pagador->setItems(
        {QStringLiteral("Remetente"), QStringLiteral("Destinatário"), QStringLiteral("Terceiro")},
        {QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("T")});
    pagador->bind(DS_Nota, QStringLiteral("CIF_FOB"));
    optionsLayout->addWidget(new QLabel(QStringLiteral("Status"), options));
    optionsLayout->addWidget(status);
    optionsLayout->addWidget(emergencia);
    optionsLayout->addWidget(pagador);
    optionsLayout->addStretch();
    grid->addWidget(options, 0, 1);

    auto* obs = new DBMemo(page);
    obs->setObjectName(QStringLiteral("DbMemo_Obs"));
    obs->bind(DS_Nota, QStringLiteral("OBS"));
    obs->setMaximumHeight(48);
    grid->addWidget(obs, 1, 0, 1, 2);

    auto* notas = new QGroupBox(QStringLiteral("Notas &Fiscais"), page);
    auto* notasLayout = new QVBoxLayout(notas);
    DBGrid_NotaFiscal = new DBGrid(notas);
    DBGrid_NotaFiscal->setObjectName(QStringLiteral("DBGrid_NotaFiscal"));
    const QColor maroon(128, 0, 0);
    // Columns are filled by position, so {} holds the place of a setting left empty when a later
    // one, such as the colour or the mask, is needed. "Série" stops after its width and leaves the
    // rest at their defaults.
    DBGrid_NotaFiscal->setColumns({
        {QStringLiteral("NUMERO_NOTAFISCAL"),
         QStringLiteral("Número"),
         80,
         true,
         false,
         Qt::AlignRight,
         {},
         maroon},
        {QStringLiteral("DATA_NOTAFISCAL"),
         QStringLiteral("Data"),
         90,
         true,
         false,
         {},
         {},
         maroon,
         QStringLiteral("90/90/0000;1;_")},
        {QStringLiteral("VALOR_NOTAFISCAL"), QStringLiteral("Valor "), 100, true, false, {}, {}, maroon},
        {QStringLiteral("SERIE_NF"), QStringLiteral("Série"), 50},
        {QStringLiteral("TP_COMPLEMENTO"),
         QStringLiteral("Compl."),
         55,
         true,
         false,
         {},
         {QStringLiteral("N"), QStringLiteral("S")}},
    });
    DBGrid_NotaFiscal->setDataSource(DS_Itens);
    notasLayout->addWidget(DBGrid_NotaFiscal);
    auto* navegador = new DBNavigator(notas);
    navegador->setObjectName(QStringLiteral("DBNavigator1"));
    navegador->setDataSource(DS_Itens);
    notasLayout->addWidget(navegador, 0, Qt::AlignLeft);
    grid->addWidget(notas, 2, 0, 1, 2);
    // Only row 2 stretches, so extra window height goes to the detail grid while the memo stays at
    // 48 pixels or less.
    grid->setRowStretch(2, 1);
    resize(640, 560);
}
