#pragma once

// "Cadastro de Arquivos de Faturamento": the files attached to one invoice (the customer's signed
// receipt, a purchase order ...), each with its document type. The invoice screen shows it in its
// "Protocolo / Arquivos" tab for the invoice it holds; the clerk attaches a file (Incluir, the
// file and its type, Gravar), removes one (Excluir, no question) or opens one by a double click.

#include <QLineEdit>
#include <QToolButton>

#include "forms/UCadModel.h"
#include "platform/ui/DBGrid.h"

class TFCadFaturaArquivo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadFaturaArquivo(QWidget* parent = nullptr);

    // Keeps the invoice for new rows and lists its files.
    void CarregaArquivosFatura(int grupo, int numero);

    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void CancelarClick() override;
    void SB_ArquivoClick();
    void SB_TipoDocClick();
    // Writes the file of the current row to the user's folder and opens it with the desktop's
    // program for it; returns the path written (empty when the list has no row).
    QString AbreArquivo();

    QLineEdit* EdtArquivo;  // "Informe o arquivo a ser vinculado:"
    QToolButton *SB_Arquivo, *SB_TipoDoc;
    korv::ui::DBGrid* GrdArquivos;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    // Runs the record procedure for the row shown and lists the invoice's files again.
    void executaProcedimento(const QString& tipo, const QByteArray& conteudo, const QString& nomeArquivo);

    int m_grupo = 0;
    int m_numero = 0;
};
