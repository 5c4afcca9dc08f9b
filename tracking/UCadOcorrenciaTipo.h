#pragma once

// "Cadastro de Tipos de Ocorrência": the types occurrence codes are grouped in, the document
// kinds each applies to (ND, pick-up, AWB), the documents an occurrence of the type requires
// and the type's change log. Opened by the occurrence-code register.

#include "forms/UCadModel.h"

class QLineEdit;
class QPushButton;
namespace korv::ui {
class DBGrid;
}

class TFCadOcorrenciaTipo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadOcorrenciaTipo(QWidget* parent = nullptr);

    void PesquisarClick() override;
    void SB_PesqDoctoDiversosClick();
    void Incluir1Click();
    void Excluir1Click();

    QLineEdit* Edt_IdDocto;
    QAbstractButton* SB_PesqDoctoDiversos;
    QPushButton* Incluir1;
    QPushButton* Excluir1;
    korv::db::Dataset* QryDocto;
    korv::db::Dataset* QryLog;
    korv::ui::DBGrid* GridDocto;
    korv::ui::DBGrid* GridLog;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    QWidget* montaDocumentos();
    int tipoAtual() const;
    void abreDependentes();
    void documento(const QString& acao);
};
