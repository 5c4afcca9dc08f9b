/*
 * Fills a check list from the columns of a grid and writes the checks back to that grid. The grid
 * arrives after construction, by DefineGrade or by a dynamic property that leads to it, and each
 * arrival rebuilds the list. Item i stands for column i in both directions, so the items must keep
 * the order columnLayouts gave them.
 */
#include "forms/UConfiguraGrid.h"

#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UIniFiles.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogHost.h"

namespace {

const char* const kPropriedadeGrade = "Grade";

}  // namespace

TFConfiguraGrid::TFConfiguraGrid(QWidget* parent) : korv::ui::DialogForm(parent)
{
    montaTela();
    connect(Btn_Enviar, &QToolButton::clicked, this, [this] { AplicaColunas(); });
    connect(Sair, &QToolButton::clicked, this, [this] { reject(); });
}

void TFConfiguraGrid::montaTela()
{
    setObjectName(QStringLiteral("FConfiguraGrid"));
    setWindowTitle(QStringLiteral("Ocultar colunas"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto botao = [&](const QString& texto, const char* nome) {
        auto* b = new QToolButton(barra);
        b->setText(texto);
        b->setObjectName(QString::fromLatin1(nome));
        barra->addWidget(b);
        return b;
    };
    Btn_Enviar = botao(QStringLiteral("&Aplicar"), "Btn_Enviar");
    Sair = botao(QStringLiteral("&Sair"), "Sair");
    layout->addWidget(barra);
    CheckListBox = new QListWidget(this);
    CheckListBox->setObjectName(QStringLiteral("CheckListBox"));
    layout->addWidget(CheckListBox, 1);
    resize(260, 320);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

bool TFConfiguraGrid::event(QEvent* event)
{
    // setProperty on the dialog sends this event, so a caller can pass the grid without knowing
    // the class. A value that is no DBGrid becomes null in the cast and just empties the list.
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kPropriedadeGrade) {
        DefineGrade(qobject_cast<korv::ui::DBGrid*>(property(kPropriedadeGrade).value<QObject*>()));
        return true;
    }
    return korv::ui::DialogForm::event(event);
}

void TFConfiguraGrid::DefineGrade(korv::ui::DBGrid* grade)
{
    // The QPointer turns null if the grid is destroyed while the dialog is open; that is why the
    // list and apply steps test it.
    m_grade = grade;
    ListaColunas();
}

void TFConfiguraGrid::ListaColunas()
{
    CheckListBox->clear();
    if (!m_grade)
        return;
    for (const korv::ui::GridColumnLayout& coluna : m_grade->columnLayouts()) {
        auto* item = new QListWidgetItem(coluna.title, CheckListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(coluna.visible ? Qt::Checked : Qt::Unchecked);
    }
}

void TFConfiguraGrid::AplicaColunas()
{
    bool algumMarcado = false;
    for (int i = 0; i < CheckListBox->count(); ++i)
        algumMarcado = algumMarcado || CheckListBox->item(i)->checkState() == Qt::Checked;
    // An empty list, as before any grid is set, is refused like one with every item unchecked. The
    // dialog stays open and no column has been touched yet.
    if (!algumMarcado) {
        korv::ui::MessageSpec aviso;
        aviso.title = QApplication::applicationDisplayName();
        aviso.text = QStringLiteral("Não é permitido ocultar todos as colunas!");
        korv::ui::DialogHost::message(this, aviso);
        return;
    }
    if (m_grade) {
        // The smaller count bounds both sides: with 8 items and 6 columns, only indexes 0 to 5 are
        // applied.
        const int colunas = std::min(CheckListBox->count(), m_grade->columnCountShown());
        for (int i = 0; i < colunas; ++i)
            m_grade->setColumnVisible(i, CheckListBox->item(i)->checkState() == Qt::Checked);
        GravaColunasGrade(*m_grade);
    }
    accept();
}
