#pragma once

// "Cadastro de Remuneração de Veículos": one contracted driver's pay of a manifest, reviewed:
// its figures and the manifest's operating figures, its items, manual items added or removed
// within the table's maximum (written at once), the user's remark and the manifest type (saved
// by Gravar), and the actions homologate, recalculate and open the manifest. Pays are never
// created here: the liquidation of a manifest creates them.

#include "forms/UCadModel.h"

class QComboBox;
class QLineEdit;
class QPushButton;
namespace korv::ui {
class DBGrid;
class DataSource;
}  // namespace korv::ui

class TFCadAgregadoPagamento : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadAgregadoPagamento(QWidget* parent = nullptr);

    // Shows the pay `id` without asking (the homologation screen opens pays so).
    void AbrePagamento(qint64 id);

    void PesquisarClick() override;
    void AlterarClick() override;
    void GravarClick() override;
    void CancelarClick() override;
    void ExcluirClick() override;

    void HomologarClick();
    void RecalcularClick();
    void Button1Click();
    void BitBtn1Click();
    void SpeedButton5Click();
    void SpeedButton6Click();

    korv::db::Dataset* QryGrid = nullptr;
    korv::db::Dataset* QryInfo = nullptr;
    korv::ui::DBGrid* GridItens = nullptr;
    QLineEdit* EdtNomeMotorista = nullptr;
    QLineEdit* EdtStatus = nullptr;
    QLineEdit* EdtIdRemuneracao = nullptr;
    QLineEdit* EdtDsRemuneracao = nullptr;
    QComboBox* CBTPRol = nullptr;
    QPushButton* Homologar = nullptr;
    QPushButton* Recalcular = nullptr;
    QPushButton* Button1 = nullptr;
    QLineEdit* EdtIDTipo = nullptr;
    QLineEdit* EdtDSTipo = nullptr;
    QLineEdit* EdtQTD = nullptr;
    QLineEdit* EdtVLUn = nullptr;
    QLineEdit* EdtVLTotal = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* SpeedButton5 = nullptr;
    QPushButton* SpeedButton6 = nullptr;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    QWidget* montaDados();
    QWidget* montaItens();
    void MostraPagamento();
    void MostraSeOutro();
    void ReabrePagamento(const QString& id);
    void TipoAlterado();
    void CalculaTotalItem();
    void LimpaItem();
    void AtualizaTotal();
    QString Status() const;
    qint64 Id() const;
    QString Cpf() const;

    qint64 m_preset = 0;
    qint64 m_mostrado = -1;  // the pay whose items and figures are shown (0: none)
    korv::db::Currency m_maximo;
};
