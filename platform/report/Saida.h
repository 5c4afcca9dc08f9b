#pragma once

// Where a prepared report goes: a PDF file, a printer (optionally after the print dialog, which
// goes through the dialog host), or the preview window, from which the user prints or saves a
// PDF. Pages are painted at the paper's full size.

#include <QString>

#include "platform/ui/Screen.h"

class QLabel;
class QScrollArea;
class QToolButton;

namespace korv::report {

class Relatorio;

// Writes every page of the prepared report to a PDF file; throws std::runtime_error when the
// file cannot be written.
void GravaPdf(const Relatorio& relatorio, const QString& arquivo);
// Prints every page, `copias` times in one job. With the dialog, a cancelled dialog prints
// nothing (false). The printer is the system's default unless DefineImpressoraArquivo named a PDF
// file to print into. Without the printing module (korvelta-impressao.so), or without the dialog
// when the default printer cannot print, a warning says so and nothing is printed (false).
bool ImprimeRelatorio(const Relatorio& relatorio, bool mostraDialogo, const QString& titulo = {}, int copias = 1);
// Batch runs and tests: "printing" writes this PDF file instead (empty: the real printer).
void DefineImpressoraArquivo(const QString& arquivoPdf);

// The preview window: one page at a time, zoom, page buttons, print and export.
class TFPreviewRelatorio : public korv::ui::DialogForm {
    Q_OBJECT
public:
    TFPreviewRelatorio(const Relatorio& relatorio, const QString& titulo, QWidget* parent = nullptr);
    int PaginaAtual() const { return m_pagina; }
    void MostraPagina(int pagina);
    void DefineZoom(int percentual);

    QToolButton* Btn_Imprimir;
    QToolButton* Btn_Exportar;
    QToolButton* Btn_Anterior;
    QToolButton* Btn_Proxima;
    QToolButton* Btn_Zoom;
    QLabel* Lbl_Pagina;
    QLabel* Img_Pagina;

private:
    const Relatorio& m_relatorio;
    int m_pagina = 0;
    int m_zoom = 100;
};

// Shows the preview window modally (through the dialog host).
void VisualizaRelatorio(const Relatorio& relatorio, const QString& titulo);

}  // namespace korv::report
