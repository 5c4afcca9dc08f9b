/*
 * Offers one button that fetches the DOCUMENTO_EMPRESTADO report definition, loads it and shows it
 * in a preview window, after which the form closes and, through WA_DeleteOnClose, deletes itself.
 */
#include "archive/telas/UDocEmprestado.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/report/Relatorio.h"

namespace {
const QString kRelEmprestados = QStringLiteral("DOCUMENTO_EMPRESTADO");
}

TfrmDocEmprestado::TfrmDocEmprestado(QWidget* parent)
    : korv::ui::Form(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmDocEmprestado"));
    setWindowTitle(QStringLiteral("Relatório de documentos emprestado"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    Button1 = new QPushButton(QStringLiteral("Gerar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(Button1);
    AoClicar(Button1, this, [this] { Button1Click(); });
}

void TfrmDocEmprestado::Button1Click()
{
    ExecutaAcao(this, [this] {
        // When the definition cannot be fetched the action ends here and the form stays open, so
        // the button can be pressed again.
        if (!BaixaRelatorio(kRelEmprestados))
            return;
        korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(kRelEmprestados));
        // The form stays on top of other windows, so it is minimised first; otherwise it could
        // cover the preview.
        showMinimized();
        ExecutaCrystal(relatorio, SaidaRelatorio::Janela);
        // The preview is modal: once it is closed the screen has done its work.
        close();
    });
}
