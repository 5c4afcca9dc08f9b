#pragma once

// "Cadastro de sacos coletores": one collector bag at a time, or a range of bag numbers saved
// with the same date, value, status and place ("Cadastrar lote"). Pesquisar opens a small search
// panel under the bag, by number.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "forms/UCadModel.h"

namespace korv::ui {
class DBComboBox;
class DBGrid;
class DBRadioGroup;
}  // namespace korv::ui

class TFCadSacos : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadSacos(QWidget* parent = nullptr);

    // The 229 airport codes a bag may be kept at.
    static const QStringList& Locais();

    void IncluirClick() override;
    void AlterarClick() override;
    void ExcluirClick() override;
    void GravarClick() override;
    void PesquisarClick() override;
    void Botoes() override;
    void DBR_StatusClick();
    void CBox_LoteClick();
    void LocalizarClick();
    void FechaPesquisa();

    korv::ui::DBRadioGroup* DBR_Status;
    korv::ui::DBComboBox* DBCBox_Local;
    QCheckBox* CBox_Lote;
    QLineEdit* Edt_SacoFinal;
    QLineEdit* Edt_Pesquisa;
    QPushButton* Localizar;
    korv::ui::DBGrid* DBG_Pesquisa;

protected:
    void HabilitaCampos(bool habilitado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void exigePreenchidos(bool lote);
    // Saves the row as it stands with the action; false (after the message and the cancel) when
    // the number is taken by another bag.
    bool gravaSaco();
    void reabre(const QString& numero);
    void valorZeroSeVazio();
    void mostraDataInativacao();
    bool inativo() const;
};
