/*
 * Shows a dialog that pairs a list of three workbook models with an HTML sample of the selected
 * one. A change of the list index loads the matching page from the application's resources into
 * the text browser. OK, or Enter in the list, accepts the dialog, and the caller then reads the
 * choice through Modelo().
 */
#include "tariffs/UPreviewImportaTarifa.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

static void carregaAmostrasImportacao()
{
    // Qt needs this call to register resources linked in from a static library, and the macro must
    // be expanded outside any namespace, hence the file-level function.
    Q_INIT_RESOURCE(amostras_importacao);
}

TFormPreview::TFormPreview(QWidget* parent) : QDialog(parent)
{
    carregaAmostrasImportacao();
    setObjectName(QStringLiteral("FormPreview"));
    setWindowTitle(QStringLiteral("FormPreview"));
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    ComboBoxTipo = new QComboBox(this);
    ComboBoxTipo->setObjectName(QStringLiteral("ComboBoxTipo"));
    // The order is a contract: the position is what Modelo() returns, and position plus one picks
    // the sample page.
    ComboBoxTipo->addItems({QStringLiteral("Tabela de Frete Aéreo (Modelo 1)"),
                            QStringLiteral("Tabela de Frete Aéreo Emergência (Modelo 2)"),
                            QStringLiteral("Tabela de Frete AWB Geral")});
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    auto* barra = new QHBoxLayout;
    barra->addWidget(new QLabel(QStringLiteral("Modelo:"), this));
    barra->addWidget(ComboBoxTipo, 1);
    barra->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(WebBrowser1, 1);
    resize(900, 480);
    connect(ComboBoxTipo, &QComboBox::currentIndexChanged, this, [this] { ComboBoxTipoChange(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    ComboBoxTipo->installEventFilter(this);
    ComboBoxTipo->setCurrentIndex(0);
    // Index 0 is already current once the items are in, so setCurrentIndex emits no signal and the
    // first sample has to be loaded by hand.
    ComboBoxTipoChange();
}

int TFormPreview::Modelo() const
{
    return ComboBoxTipo->currentIndex();
}

void TFormPreview::ComboBoxTipoChange()
{
    // The samples PageProducer1 to PageProducer3, one per model.
    QFile amostra(QStringLiteral(":/amostras_importacao/PageProducer%1.html").arg(ComboBoxTipo->currentIndex() + 1));
    // A page that can't be opened leaves the browser blank, and the model can still be chosen.
    WebBrowser1->setHtml(amostra.open(QIODevice::ReadOnly) ? QString::fromUtf8(amostra.readAll()) : QString());
}

// Enter in the model list closes the window with that model.
void TFormPreview::ComboBoxTipoKeyDown()
{
    accept();
}

bool TFormPreview::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == ComboBoxTipo && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            ComboBoxTipoKeyDown();
            // Returning true stops the key here, so the list doesn't handle it as well.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
