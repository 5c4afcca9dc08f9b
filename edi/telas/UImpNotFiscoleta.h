#pragma once

// "Importação NOTFIS X Coleta": one customer NOTFIS file (or an earlier import reopened by its
// "ID EDI") becomes one pick-up order. The clerk completes the order's fields, place, recipient,
// operation type and documents, and "Gerar Coleta" saves it with its NF documents.

#include <QStringList>
#include <memory>

#include "edi/UColetaNotfis.h"
#include "platform/ui/Screen.h"

class QButtonGroup;
class QCloseEvent;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace korv::ui {
class MaskEdit;
}

class TFImportaNotifisColeta : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFImportaNotifisColeta(QWidget* parent = nullptr);
    ~TFImportaNotifisColeta() override;

    QLineEdit *EdtEdi, *EdtGrupo, *EdtSigla, *EdtColeta;
    QLineEdit *DbEdt_ClienteRem, *DbEdt_Contato;
    QComboBox* DBCB_Sig_Competencia;
    QGroupBox *DbRGr_Paga, *DBRadioGroup6, *DBRadioGroup1, *DbRGr_Informacao;
    QLineEdit *EdtID, *EdtDS;
    QToolButton* SB_PesqTransp;
    QCheckBox* cbProdPerigoso;
    korv::ui::MaskEdit *DbEdt_HoraColeta, *DbEdt_Realizada;
    QComboBox *DBCb_Carga, *DBCb_Enb;
    QLineEdit *edtResponsavel, *edtSolicitante;
    QLineEdit* Db_Outros;
    QComboBox* Db_NumOutros;
    QToolButton *SpdBI, *SpdBE;
    QLineEdit* Dbedt_Terceiro;
    QPlainTextEdit *DBMmOBSERVACAO, *DBMemo2;
    QLabel* lblKMRodado;
    QLineEdit* edtKMRodado;
    // The pick-up place.
    QLineEdit *LocColCNPJ, *DBEdit20, *DBEdit21, *DBEdit23, *DBEdit24, *DBEdit25, *DBEdit22, *EdtUF, *EdtCidade,
        *dbEdtCepLocEnt, *DBEdit27;
    QLabel* PnlLocalColeta;
    QToolButton *sb_PesqClienteCol, *brnPesqCep;
    // The recipient and the delivery.
    QLineEdit *DbEdt_ClienteDest, *Dbedt_Nome, *DbEdt_Destino, *DbEdt_Volume, *DbEdt_Peso, *DbEdt_Valor, *DBEdit3,
        *dbEdtCepLocEntCEP, *DBEdit5;
    // The flight of "Programação Entrega": shown for the clerk's reference, neither filled nor saved.
    QLineEdit *DBEdtVoo, *DBEdtDtPrevVoo, *DBEdtDtPrevChegVoo, *DBEdtCia;
    QTabWidget* Paginas;
    QPushButton *Importar, *Gravar;

    void ImportarClick();
    void GravarClick();
    void STORED_IMPORTA_ARQUIVO_NOTFIS_COLETAAfterOpen();
    void SpdBIClick();
    void SpdBEClick();
    void SB_PesqTranspClick();
    void DbEdt_ClienteRemExit();
    void LocColCNPJExit();
    void sb_PesqClienteColClick();
    void brnPesqCepClick();
    void EdtCidadeExit();
    void FormClose();

    // The selected code of a choice group ("C", "F", ...; empty when none).
    static QString Escolha(QGroupBox* grupo);
    static void Escolhe(QGroupBox* grupo, const QString& codigo);
    QStringList Documentos() const;
    // The pick-up place's city code (0: none).
    int CodCidadeLocal() const { return m_codCidadeLocal; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void montaTela();
    void CarregaSiglasCompetencia();
    QString CnpjPagadorColeta();
    void CarregaConteudos();
    void CarregaEmbalagens();
    void LimpaLocalColeta();
    void ExibeKmRodado(bool exige);
    TDadosColetaNotfis dados() const;

    std::unique_ptr<TColetaNotfis> m_coleta;
    int m_codCidadeLocal = 0;
};
