#pragma once

// "Homologação de Remuneração de Veículos": the drivers' pays of a period selected by branch,
// department, system, manifest type, plate, driver, status, category and driver kind, summed per
// driver and listed per pay; pays homologated one by one or all at once, recalculated, opened,
// and the homologated ones paid in a payment run ("Gerar FOPAG").

#include "FuncaoGlobal/UOrdenacaoGrades.h"
#include "platform/ui/Screen.h"

class QAction;
class QComboBox;
class QMenu;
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
    void BtnPesqVeiculoClick();
    void BitBtn1Click();          // the vehicle category
    void CBStatusChange();        // the status chosen by the user
    void grdResumoDblClick();     // the driver's screen
    void grdResumoTitleClick(int coluna);
    void ExportarClick(korv::ui::DBGrid* grade);
    void ImprimirLoteClick(const QString& relatorio);  // "Imprimir RPDI" and "Imprimir RPAs"
    void AbreDetalhe();

    QLineEdit *DataIni, *Datafim, *EdtPlaca, *EdtCPF, *EdtModelo;
    QComboBox *cbFilial, *CBDepto, *CBSistema, *CBTPRol, *CBStatus, *CBVinculo;
    QRadioButton *RGAnalitico, *RGFopag;
    QPushButton *btnLocConsulta, *BtnPesqCPF, *BtnPesqVeiculo, *BitBtn1, *btnSalvar, *SpeedButton1, *SpeedButton2, *BtnEditaND,
        *Sair;
    QMenu *PopupResumo, *PopupDetalhe;
    QAction *ImprimirRPDI, *ImprimirRPAs;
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
    int m_categoria = 0;  // the category filter (0: any)
    TOrdenacaoGrades m_ordenacao;
};
