#pragma once

// "Definição de Arquivo de Retorno ": a client's return-file model built element by element — the
// data source, the client, period and status columns, the detail, header and footer elements
// with their masks and widths, the statuses exported and calculated elements — and saved whole
// (edi/UModeloOEN.h). Opened from the client's "Arquivo de Retorno" with the client's tax id in
// RetornoPesquisa1; a model of another client is picked in TFPesqOEN.

#include <QHash>
#include <QString>

#include "forms/UPesqSimples.h"
#include "platform/ui/Screen.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QWidget;

class TFCadOEN : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFCadOEN(QWidget* parent = nullptr);

    QLineEdit *EdtCNPJ, *EdtRazao, *EdtCodModelo, *EdtModNome;
    QAbstractButton* SB_PesqClienteRem;
    QPushButton* BitBtn1;
    QComboBox* CbDataSource;
    QListWidget *LstCamposOrig, *LstCamposDest;
    QPushButton *BitBtn2, *BitBtn3;
    QLineEdit *EdtFormato, *EdtTamanho, *EdtTipo;
    QComboBox* CbCabecalho;
    QListWidget* LstCabecalho;
    QPushButton* BitBtn7;
    QComboBox* CbRodape;
    QListWidget* LstRodape;
    QPushButton* BitBtn8;
    QLineEdit *EdtFormato1, *EdtTamanho1, *EdtTipo1;
    QComboBox *CbCriterioClie, *CbCriterioPer, *CbCriterioStatus;
    QListWidget *LstStatusOrig, *LstStatusDest;
    QPushButton *BitBtn4, *BitBtn5, *BitBtn9;
    QWidget* PnExpressao;
    QComboBox* CbCalcFieldSub;
    QLineEdit *EdtDiversos, *EdtExpressao;
    QCheckBox* CbCriterio;
    QPushButton* BitBtn10;
    QCheckBox* CbDelimitador;
    QGroupBox* RgNotifica;
    QRadioButton *RbEmail, *RbFtp, *RbDiretorio;
    QGroupBox *GbEmail, *GbFtp, *GbDiretorio, *GbHorario;
    QLineEdit *EdtEmail, *EdtHost, *EdtUser, *EdtPass, *EdtDiretorio;
    QPushButton* BitBtn6;
    QComboBox* CbDias;
    QPushButton *BtnAddDia, *BtnAddHora;
    QListWidget *LstDias, *LstHoras;
    QLineEdit* EdtHorario;
    QPushButton *Salvar, *Excluir, *Preview;

    void EdtCNPJExit();
    void EdtCodModeloExit();
    void SB_PesqClienteRemClick();
    void BitBtn1Click();
    void CbDataSourceExit();
    void AdicionaDetalhe();
    void SelecionaDetalhe();
    void SelecionaCabecalhoRodape(bool cabecalho);
    void AdicionaCabecalho();
    void AdicionaRodape();
    void AdicionaStatus();
    void BitBtn9Click();
    void BitBtn10Click();
    void CbDelimitadorClick();
    void RgNotificaClick();
    void SalvarClick();
    // Loads model `codigo` into the screen (the lists emptied first).
    void CarregaModelo(int codigo);
    // The order column and the delimiter the next save stores.
    const QString& Ordem() const { return m_ordem; }
    const QString& Delimitador() const { return m_delimitador; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    struct Atributo {
        QString mascara, tamanho, tipo;
    };
    struct Calculo {
        QString expressao, elemento, criterio;
    };
    void montaTela();
    void carregaObjetos();
    void carregaStatus();
    void carregaColunas(const QString& objeto);
    bool mascaraAceita(const QString& tipo, QString& tecla) const;
    void guardaDetalhe(bool soTamanho);
    void guardaCabecalhoRodape(bool soTamanho);
    QHash<QString, Atributo>& atributosDaLista();
    QListWidget* listaDaSegundaMascara() const;

    QHash<QString, QString> m_tipos;  // column -> type of the chosen data source
    QHash<QString, Atributo> m_detalhe, m_cabecalho, m_rodape;
    QHash<int, Calculo> m_calculos;  // status code -> its calculated element
    QString m_ordem, m_delimitador;
    bool m_segundaServeCabecalho = true;
};

// "Pesquisa Modelo de Arquivo de Retorno": the models by code and data source; OK returns the
// model's CODIGO and DATASOURCE in RetornoPesquisa1 and 2 (the third cleared). The list shows no
// password.
class TFPesqOEN : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqOEN(QWidget* parent = nullptr);
};
