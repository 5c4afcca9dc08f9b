/*
 * Builds a dialog of masked date edits and checks that their texts are real dates. montaTela lays
 * out the two standard edits with CriaEditData, which descendants call for more rows, and the
 * button's click goes to the virtual BitBtn2Click, where the texts pass through ConverteData.
 * Enter in an edit moves the focus on instead of pressing a button.
 */
#include "forms/Uperiodo.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "FuncaoGlobal/UMensagem.h"
#include "platform/ui/MaskEdit.h"

namespace {

const QString kMascaraData = QStringLiteral("!99/99/0000;1;_");

}  // namespace

TFperiodo::TFperiodo(QWidget* parent) : korv::ui::DialogForm(parent)
{
    montaTela();
    // The virtual call is resolved at click time, so a descendant's BitBtn2Click runs although the
    // base constructor makes the connection.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

void TFperiodo::montaTela()
{
    setObjectName(QStringLiteral("Fperiodo"));
    setWindowTitle(QStringLiteral("Período"));
    auto* principal = new QVBoxLayout(this);
    m_layout = new QGridLayout;
    // The edits have a grid of their own above the button, so rows added later still appear before
    // OK.
    principal->addLayout(m_layout);
    mskeditDt_ini = CriaEditData(QStringLiteral("mskeditDt_ini"), QStringLiteral("Data inicial:"));
    mskeditDt_fim = CriaEditData(QStringLiteral("mskeditDt_fim"), QStringLiteral("Data final:"));
    BitBtn2 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    principal->addWidget(BitBtn2, 0, Qt::AlignRight);
    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        adjustSize();
        move(tela->availableGeometry().center() - rect().center());
    }
}

korv::ui::MaskEdit* TFperiodo::CriaEditData(const QString& nome, const QString& rotulo)
{
    // The counter gives the two base edits rows 0 and 1; a descendant's first edit gets row 2.
    const int linha = m_linhas++;
    auto* legenda = new QLabel(rotulo, this);
    auto* edit = new korv::ui::MaskEdit(kMascaraData, this);
    edit->setObjectName(nome);
    legenda->setBuddy(edit);
    m_layout->addWidget(legenda, linha, 0);
    m_layout->addWidget(edit, linha, 1);
    edit->installEventFilter(this);
    return edit;
}

// Enter in a date edit goes on to the next control.
bool TFperiodo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<korv::ui::MaskEdit*>(watched)) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            focusNextChild();
            // Returning true ends the key here, so neither the edit nor the dialog acts on it.
            return true;
        }
    }
    return korv::ui::DialogForm::eventFilter(watched, event);
}

QDate TFperiodo::ConverteData(const QString& texto)
{
    const QStringList partes = texto.split(QLatin1Char('/'));
    if (partes.size() != 3)
        return {};
    int numeros[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numeros[i] = partes[i].trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    // "25/12/2023" gives QDate(2023, 12, 25); "31/02/2023" passes the number checks but makes an
    // invalid QDate, and blank parts already fail toInt.
    return QDate(numeros[2], numeros[1], numeros[0]);
}

void TFperiodo::BitBtn2Click()
{
    if (ConverteData(mskeditDt_ini->value()).isValid() && ConverteData(mskeditDt_fim->value()).isValid())
        return;
    MensagemTitulo(this, QStringLiteral("Digite uma data válida"), QStringLiteral(" ERRO"), MB_ICONERROR);
}
