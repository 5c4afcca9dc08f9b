#pragma once

// "Homologação de Remuneração de Veículos": the drivers' pays of a period selected by branch,
// department, system, manifest type, plate, driver, status, category and driver kind, summed per
// driver and listed per pay; pays homologated one by one or all at once, recalculated, opened,
// and the homologated ones paid in a payment run ("Gerar FOPAG").

#include "platform/ui/Screen.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TFCadAgregadoHomologacao : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadAgregadoHomologacao(QWidget* parent = nullptr);

    void btnLocConsultaClick();
    void btnSalvarClick();       // "Homologar Todos"
    void SpeedButton2Click();    // "Recalcular Todos"
    void SpeedButton1Click();    // "Editar Pagto"
    void BtnEditaNDClick();      // "Editar Rol"
    void GrdDetNDDblClick();
    void BtnPesqCPFClick();
    void AbreDetalhe();

    QLineEdit *DataIni, *Datafim, *EdtPlaca, *EdtCPF;
    QComboBox *cbFilial, *CBDepto, *CBSistema, *CBTPRol, *CBStatus, *CBVinculo;
    QRadioButton *RGAnalitico, *RGFopag;
    QPushButton *btnLocConsulta, *BtnPesqCPF, *btnSalvar, *SpeedButton1, *SpeedButton2, *BtnEditaND, *Sair;
    QTabWidget* PageControl;
    korv::db::Dataset *QryResumo, *QryDetalhe;
    korv::ui::DBGrid *grdResumo, *GrdDetND;

private:
    void montaTela();
    void carregaListas();
    void AtualizaModo();
    QVariantList parametros(const QString& cpf) const;
    bool pagamento() const;
    void Pagar();
    void homologa(bool remover);

    bool m_podePagar = false;
};
