#pragma once

// "Cadastro de Rotas": a branch's road delivery route with its driver, the CEP ranges it covers
// and the states it passes through. Ranges and states belong to a saved route and are kept at
// once through their own procedures while the route is being included or changed.

#include "forms/UCadModel.h"

class QLineEdit;
class QTabWidget;

namespace korv::ui {
class DBGrid;
class MaskEdit;
}  // namespace korv::ui

class TFCadRota : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadRota(QWidget* parent = nullptr);

    void PesquisarClick() override;
    void SB_MotoristaClick();
    void CpfExit();
    void SB_GrupoClick();
    void Btn_IncluirCepClick();
    void Btn_ExcluirCepClick();
    void Btn_IncluirUFClick();
    void Btn_ExcluirUFClick();

    QLineEdit* Edt_NomeMotorista;
    QTabWidget* PageControl;
    korv::ui::MaskEdit* Edt_CepIni;
    korv::ui::MaskEdit* Edt_CepFim;
    QPushButton* Btn_IncluirCep;
    QPushButton* Btn_ExcluirCep;
    korv::db::Dataset* Qry_Cep;
    korv::ui::DBGrid* Grid_Cep;
    QLineEdit* Edt_UF;
    QPushButton* Btn_IncluirUF;
    QPushButton* Btn_ExcluirUF;
    korv::db::Dataset* Qry_UF;
    korv::ui::DBGrid* Grid_UF;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    QWidget* montaAbaCep();
    QWidget* montaAbaUF();
    void leFaixas();
    void leUFs();
    void atualizaBotoes();
    void percursoUF(const QString& tipo, const QString& uf);
    QVariant codigo() const;
    bool m_emEdicao = false;
};
