#pragma once

// "Resolver Registro de Ocorrência": closes the occurrence record of a document with a solution
// and a comment (dbo.stored_finaliza_ro saves it resolved, its notes' records too). A refusal is
// shown and the dialog stays open.
//
// Objects: MemoComentarios ("Comentários"), CbSolucao ("Solução"), BtnResolver.

#include "platform/ui/Screen.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;

class TFResolverRegistroOcorrencia : public korv::ui::DialogForm {
    Q_OBJECT
public:
    TFResolverRegistroOcorrencia(const QString& tipoDoc, const QString& sigla, const QString& numero, QWidget* parent = nullptr);

    void BtnResolverClick();

    QPlainTextEdit* MemoComentarios;
    QComboBox* CbSolucao;
    QPushButton* BtnResolver;

private:
    QString m_tipoDoc, m_sigla, m_numero;
};
