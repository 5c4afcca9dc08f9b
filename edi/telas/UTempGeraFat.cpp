/*
 * Builds a small form, turns what is typed into one request and runs the file generator on it in
 * the UI thread. The constructor lays out the widgets and wires the button; the click handler
 * passes the fields on as typed, and the generator reports a refused field by exception. A refusal
 * keeps the form open with its values, while a success names the file, posts a message to the main
 * window and closes.
 */
#include "edi/telas/UTempGeraFat.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UMensagem.h"
#include "edi/UCamposEDI.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StartMessage.h"

TFTempGeraFat::TFTempGeraFat(QWidget* parent) : korv::ui::DialogForm(parent)
{
    montaTela();
    AoClicar(Button1, this, [this] { Button1Click(); });
}

void TFTempGeraFat::montaTela()
{
    setObjectName(QStringLiteral("FTempGeraFat"));
    setWindowTitle(QStringLiteral("Gerar Arquivo de  Fatura DHL"));
    auto* campos = new QFormLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    campos->addRow(QString::fromUtf8("Nº da Fatura:"), Edit1);
    // No entries are added here, so the clerk types the code. The length limit must come after
    // setEditable(true), because lineEdit() is null until then.
    const auto combo = [this](const char* nome, int largura) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(nome));
        c->setEditable(true);
        c->lineEdit()->setMaxLength(largura);
        return c;
    };
    ComboBox2 = combo("ComboBox2", 1);
    campos->addRow(QStringLiteral("Modalidade:"), ComboBox2);
    ComboBox1 = combo("ComboBox1", 3);
    campos->addRow(QStringLiteral("Cod. Transp:"), ComboBox1);
    auto* fechamento = new QGroupBox(QString::fromUtf8("Fechamento da Pré-Fatura - DHL"), this);
    fechamento->setObjectName(QStringLiteral("GroupBox1"));
    auto* periodo = new QFormLayout(fechamento);
    mskeditDt_ini = new korv::ui::MaskEdit(QStringLiteral("!99/99;0;_"), fechamento);
    mskeditDt_ini->setObjectName(QStringLiteral("mskeditDt_ini"));
    periodo->addRow(QString::fromUtf8("Período inicial:"), mskeditDt_ini);
    mskeditDt_fim = new korv::ui::MaskEdit(QStringLiteral("!99/99;0;_"), fechamento);
    mskeditDt_fim->setObjectName(QStringLiteral("mskeditDt_fim"));
    periodo->addRow(QStringLiteral("Período final:"), mskeditDt_fim);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    Button1 = new QPushButton(QStringLiteral("Gerar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Push buttons in a dialog are auto-default, so Enter in a field would otherwise start the
    // run.
    Button1->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(fechamento);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    resize(380, 260);
}

void TFTempGeraFat::Button1Click()
{
    // Cleared before the run so that a refused one leaves UltimoArquivo empty instead of naming
    // the previous file.
    m_arquivo.clear();
    TArquivoFaturaDHLUnica arquivo(*FDMDataBase->ADODatabase);
    arquivo.Progresso = [this](int feitos, int total) {
        // The range goes first because QProgressBar ignores a value outside it: with the initial
        // maximum of 100, step 150 of 250 would not show.
        ProgressBar1->setMaximum(total);
        ProgressBar1->setValue(feitos);
        // Lets the bar repaint during the blocking run; clicks and keys are held back, so Gerar
        // cannot start a second run inside this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const TPedidoFaturaDHLUnica pedido{.fatura = Edit1->text(),
                                       .modalidade = ComboBox2->currentText(),
                                       .transportadora = ComboBox1->currentText(),
                                       .inicio = mskeditDt_ini->value(),
                                       .fim = mskeditDt_fim->value()};
    try {
        // Confined to the try block, so it is destroyed before either message is shown.
        CursorEspera espera;
        m_arquivo = arquivo.Gera(pedido);
    } catch (const EErroCampoEDI& erro) {
        // Field errors end here with the form still open for correction; other exceptions pass on
        // to the caller.
        ProgressBar1->setValue(0);
        MensagemTitulo(this, erro.mensagem(), QStringLiteral("Korvelta"), MB_ICONERROR);
        return;
    }
    MensagemTitulo(this,
                   QStringLiteral("O Arquivo ") + QFileInfo(m_arquivo).fileName() +
                       QStringLiteral(" foi gerado com sucesso"),
                   QStringLiteral(" KORVELTA"));
    // A fresh screen for the next invoice: the main window opens it on this message.
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(janela))
            korv::ui::postStartMessage(janela, korv::ui::WM_INICIA_FORM);
    close();
}
