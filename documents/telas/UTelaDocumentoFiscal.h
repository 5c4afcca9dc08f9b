#pragma once

// What the road (TFRelCtrc) and air house (TFRelHouse) screens share: the first page's fields,
// the tax preview, the CT-e box, the tool bar, the message hooks of their engine and the CT-e
// retrieval.

#include <QWidget>

#include "documents/UDocumentoFiscal.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QGroupBox;

class TTelaDocumentoFiscal : public QWidget {
    Q_OBJECT
public:
    QTabWidget* PC_Paginas;
    QLineEdit *Edt_Empresa, *Edt_Numero_ND, *Edt_Documento, *edtGrupoDoc;
    QComboBox* EdtSerieDoc;
    QToolButton* SB_PesqGrupoEmpresa;
    QLineEdit *EdtAliqICMS, *EdtBaseICMS, *EdtCalcICMS, *EdtVlICMS, *EdtCFOP, *EdtComFiscal;
    QLineEdit *EdtAliqISS, *EdtVlISS, *EdtDecreto;
    QLineEdit *edtChaveAcessoCTe, *edtStatusCTe;
    QToolButton* btnCancelaCTe;
    QCheckBox *ckDacte, *ckVisualizar;
    QPushButton *Imprimir, *Alterar, *Sair;
    QGroupBox* GB_Manifesto;
    // Second page: the issue-date change of a range.
    QLineEdit *Edt_GrpAlterar, *Ed_Inicio, *Ed_Final;
    QToolButton* Sb;
    QLabel* LabelFiltrando;

    int Copias = 1;         // DACTE copies: one on the interactive screens
    bool ImprimeDANFEs = false;

protected:
    // `documento`: caption of the number field ("No. CTRC", "House").
    TTelaDocumentoFiscal(QWidget* parent, const QString& documento, bool aereo);
    GanchosDocumentoFiscal ganchos();
    void mostraPrevia(const PreviaFiscal& previa, const QString& chave, const QString& status);
    void HabilitaAliquotaICMS(bool permitido);
    void mostraSeries(const SeriesDocumento& series, int grupoDoc);
    // The DACTE of the ND given (the fields when 0).
    void ImprimeCTe(bool quieto, int grupo = 0, int nd = 0);
    void btnCancelaCTeClick();
    void SB_PesqGrupoEmpresaClick();
    void Edt_EmpresaExit();
    void AlterarClick();
    void Ed_InicioExit();
    void Ed_FinalExit();
    void PaginaChange(int pagina);

    bool m_aereo;
};
