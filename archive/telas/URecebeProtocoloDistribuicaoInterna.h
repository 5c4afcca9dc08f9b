#pragma once

// "Protocolos de Distribuição Interna": a pouch, an internal protocol or a seal is looked up and
// its documents listed; the clerk protocols them to a receiver, receives or refuses them, marks
// one lost, sets the seal's commission date, leaves a commission pendency, and prints the
// follow-up report, the attachment critique sheet and the GED labels. The rules live in
// TMaloteProtocolo.

#include <memory>

#include "archive/UMaloteProtocolo.h"
#include "platform/ui/Screen.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace korv::ui {
class DBGrid;
class DataSource;
}  // namespace korv::ui

class TFRecebeProtocoloDistribuicaoInterna : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRecebeProtocoloDistribuicaoInterna(QWidget* parent = nullptr);
    ~TFRecebeProtocoloDistribuicaoInterna() override;

    TMaloteProtocolo& Malote() { return *m_malote; }

    void rbMaloteClick();
    void ExecutarBtnClick();
    void cbFiltroChange();
    void SB_PesqClienteCobr1Click();
    void gridDoctosTitleClick(int coluna);
    void gridDoctosDblClick();
    void HabilitaBotoes();
    void btnProtDocSelClick(bool exibidos);
    void Recebe(AlcanceRecebimento alcance, const QString& status);
    void btnRecDocClick();
    void btnReceberClick();
    void btnRecMalClick();
    void btnNaoRecDocClick();
    void btnNaoRecProtClick();
    void btnNaoRecMalClick();
    void ckRadicalClick();
    void gridDoctosCellClick();
    void SB_PesqClienteCobr1Enter();
    void ImprimeEtiquetasMalote();
    // The buttons that follow the current row.
    void dsItensDataChange();
    void Button1Click();
    void Button3Click();
    void btnPendenciarDoctoClick();
    void ImprimirClick();
    void btnEtiquetaClick();
    void GerarPlanilhadeCrticadeAnexos1Click();

    QLineEdit* edtMalote;
    QComboBox* cbOrigem;
    QRadioButton *rbMalote, *rbProtocolo, *rbLacre;
    QPushButton* ExecutarBtn;
    QProgressBar* pgbar;
    QComboBox* cbFiltro;
    QLineEdit* edtCNPJ;
    QToolButton* SB_PesqClienteCobr1;
    QCheckBox* ckRadical;
    korv::ui::DBGrid* gridDoctos;
    QPushButton *Imprimir, *btnEtiqueta, *btnSair;
    QTabWidget* pgCtrl;
    QWidget *tabProtocolar, *tabReceber, *tabNaoReceber, *tabComissao, *tabPendenciar;
    QPushButton *btnProtDocSel, *btnProtMalSel, *Button1;
    QGroupBox *GB_Receber, *GB_NaoReceber;
    QPushButton *btnRecDoc, *btnReceber, *btnRecMal;
    QPushButton *btnNaoRecDoc, *btnNaoRecProt, *btnNaoRecMal;
    QLineEdit *edtDtComissao, *edtDataHoraComissao, *edtResponsavelComissao;
    QPushButton* Button3;
    QPushButton* btnPendenciarDocto;
    QMenu* PopupMenu1;
    QAction *GerarPlanilhadeFretesparaosD1, *GerarPlanilhadeCrticadeAnexos1, *Exportar1;

private:
    void montaTela();
    QWidget* montaPesquisa();
    QWidget* montaFiltro();
    void montaAbas();
    void montaMenuGrade();
    TipoPesquisaMalote TipoEscolhido() const;
    void AtualizaFiltro();
    void MostraComissao();

    std::unique_ptr<TMaloteProtocolo> m_malote;
    korv::ui::DataSource* m_fonte;
};
