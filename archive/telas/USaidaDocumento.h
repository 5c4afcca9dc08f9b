#pragma once

// "Saída de Documento": lends the archived document on which the archive screen's list stands
// to a responsible person, or records that it came back. The rule lives in TArquivoDocumentos.
//
// Objects: EdtResponsavel, RgAcao (RbEmprestado, RbDevolvido), EdtEmprestimo, EdtDevolucao,
// Gravar ("&Salvar"), Cancelar ("&Cancelar").

#include <memory>

#include "archive/UArquivoDocumentos.h"
#include "platform/ui/Screen.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TFCadArquivo;

class TFSaidaDocumento : public korv::ui::DialogForm {
    Q_OBJECT
public:
    TFSaidaDocumento(QWidget* owner, TFCadArquivo& arquivo, const TSaidaDocumento& saida);

    static std::unique_ptr<TFSaidaDocumento> CriaSaidaDocumento(QWidget* owner, TFCadArquivo& arquivo,
                                                                const TSaidaDocumento& saida);

    void GravarClick();
    void CancelarClick();
    void RgAcaoClick();
    // True once a save went through.
    bool Gravado() const { return m_gravado; }

    QLineEdit* EdtResponsavel;
    QButtonGroup* RgAcao;
    QRadioButton* RbEmprestado;
    QRadioButton* RbDevolvido;
    QLineEdit* EdtEmprestimo;
    QLineEdit* EdtDevolucao;
    QPushButton* Gravar;
    QPushButton* Cancelar;

private:
    TFCadArquivo& m_arquivo;
    TSaidaDocumento m_saida;
    bool m_gravado = false;
};
