#pragma once

// "Arquivo de Documentos": the archive clerk opens boxes, adds bags to the current box and
// archives the delivered documents of the current bag one by one; saving a dispatch note, road
// transport document or invoice confirms its delivery. The search box says where a document is
// archived and the seal it travelled under. The rules live in TArquivoDocumentos.

#include <QString>
#include <memory>

#include "archive/UArquivoDocumentos.h"
#include "forms/UCadModel.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TListaDetalhe;

namespace korv::ui {
class DBGrid;
class MaskEdit;
}  // namespace korv::ui

// A panel whose controls follow their own rules, not the box record's state.
class TPainelArquivo : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class TFCadArquivo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadArquivo(QWidget* parent = nullptr);
    ~TFCadArquivo() override;

    TArquivoDocumentos& Arquivo() { return *m_arquivo; }
    // True when the last save of a document ran to its end.
    bool DocumentoValidado() const { return m_arquivo->DocumentoValidado(); }

    void IncluirClick() override;
    void PesquisarClick() override;
    void GravarClick() override;
    void CancelarClick() override;
    void ExcluirClick() override;

    // The box and bag open (0 when none) and the bag's document list read again.
    int CaixaAtual() const;
    int SacoAtual() const;
    void AbreDocumentosDoSaco();

    void ImprimirClick();
    void BitBtn5Click();
    void Incluir1Click();
    void Incluir2Click();
    void Gravar2Click();
    void Excluir2Click();
    void Cancelar2Click();
    void DBR_TipoDoctoClick(int indice);
    void DBEdt_DocumentoExit();
    void EdtChaveAcessoExit();
    void Edt_Data_EntregaExit();
    // The re-archiving sheets: "Arquivar em Lote" into the typed box and bag, "Desarquivar em Lote".
    // "&Trânsito": lends out or takes back the document on which the list stands.
    void ImportarClick();
    // "&Imagem": scans the image of the document being typed and uploads it.
    void btnArqImgClick();
    void Importar2Click();
    void Importar3Click();

    QTabWidget* PageControl;
    QWidget* TabCaixas;
    QWidget* TabSacos;
    TPainelArquivo* TabDocumentos;
    QPushButton* Imprimir;

    // The search box.
    TPainelArquivo* GB_Pesquisa;
    QButtonGroup* RG_TipoDocto;
    QLineEdit* Edt_Empresa;
    QLineEdit* Edt_Documento;
    QPushButton* BitBtn5;
    QLineEdit* EdtLacre;
    QLineEdit* edtStatus;
    QLineEdit* Edt_Caixa;
    QLineEdit* Edt_Saco;

    // Bags.
    QLineEdit* Edt_CaixaSaco;
    QLineEdit* Edt_DescricaoCaixa;
    TListaDetalhe* Sacos;

    // Documents.
    QPushButton* Incluir2;
    QPushButton* Excluir2;
    QPushButton* Gravar2;
    QPushButton* Cancelar2;
    QPushButton* Importar;
    QPushButton* btnArqImg;
    QGroupBox* GB_TipoDocto;
    QButtonGroup* DBR_TipoDocto;
    QLabel* Lbl_Empresa;
    QLineEdit* DBEdt_Empresa;
    QLineEdit* DBEdt_Documento;
    QLineEdit* DBEdit8;
    QLineEdit* DBEdit7;
    QLabel* Lbl_Data_Entrega;
    korv::ui::MaskEdit* Edt_Data_Entrega;
    QLabel* Lbl_Recebedor;
    QLineEdit* Edt_Recebedor;
    QComboBox* DBCMbBoxAnexo;
    QCheckBox* dbCkFiscal;
    QLineEdit* edtCNPJexpedidor;
    QLineEdit* edtCNPJdestinatario;
    QLineEdit* edtCNPJterceiro;
    QLineEdit* edtAliquota;
    QLineEdit* edtValorICMS;
    QLineEdit* edtValorAWB;
    QLabel* Lbl_ChaveAcesso;
    QLineEdit* EdtChaveAcesso;
    korv::db::Dataset* Qry_View_Arquivo_Documentos;
    korv::ui::DBGrid* DBGrid1;
    // Re-archiving.
    TPainelArquivo* TabRearquivamento;
    QLineEdit* EdtCaixaRearq;
    QLineEdit* EdtSacoRearq;
    QPushButton* Importar2;
    QPushButton* Importar3;
    // The pouch archiving, placed here the first time the documents tab is shown.
    QWidget* PnMalote;
    class TFCadArquivoXMalote* ArquivoXMalote = nullptr;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    void CriaArquivoXMalote();
    QWidget* montaAbaCaixas();
    QWidget* montaAbaSacos();
    TPainelArquivo* montaAbaDocumentos();
    TPainelArquivo* montaAbaRearquivamento();
    TPainelArquivo* montaPesquisa(QWidget* pai);
    void montaCamposAWB(QWidget* pai, class QGridLayout* grade, int linha);

    void FechaListas();
    void AtualizaAbas();
    void AtualizaDocumentos();
    void LeDocumento();
    void MostraDocumento();
    void MostraEntrega();
    void FocaDepoisDaValidacao(FocoArquivo foco);
    void LimpaPesquisa();

    std::unique_ptr<TArquivoDocumentos> m_arquivo;
    TDocumentoArquivo m_doc;
    bool m_incluindo = false;
};
