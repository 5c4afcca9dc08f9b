#pragma once

// "Atualizador de Tarifa": raises or lowers many tariff values at once. The clerk picks one of
// eight kinds of tariff, narrows the selection and types the adjustment; the kind's database
// function applies it (once, or once per chosen route) and the status bar tells its verdict.
// The executions of one update are one transaction: a refusal or an error undoes them all.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/db/Value.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QCheckBox;
class QStatusBar;
class QGroupBox;
class TRadioGroupGeral;
class TFrmAtualizaTarifaTaxas;
namespace korv::db {
class Dataset;
class StoredProc;
}
namespace korv::ui {
class MaskEdit;
}

// The parameters of one execution of an update function, by name ("@DATA" ...).
using ParametrosAtualizacao = std::vector<std::pair<QString, korv::db::Variant>>;

// One of the four client tariff panels (air, road, fractional, express): group, model, origin
// list and destination list, and the three percentages.
class TPainelTarifaCliente : public QWidget {
    Q_OBJECT
public:
    // The controls' names of a panel, in this order in Tipo::nomes.
    enum NomeControle {
        GB, RBGrp, CBGrp, LGrp, LGrupo, RBMod, CBMod, LMod, LModelo, RBOrig, CBOrig, LOrig, LOrigem, RBDest, CBDest,
        LDest, LDestino, LbOrig, LbDest, EdtTxMin, EdtExced, EdtPeso, LTxMin, LExced, LPeso, QryGrp, QryMod, QryOrig,
        QryDest, QuantosNomes
    };
    struct Tipo {
        QString titulo;           // the panel's title
        QString prefixo;          // tables tarifario.<prefixo>origem, dbo.<prefixo>mod ...
        QString procedimento;     // the update function
        QString concluida, cancelada;  // the status texts
        QString rotuloExcedente;  // "% Exced.Kg" or "Excedente Kg"
        QString avisoExcedente;   // the message of an empty excess-kilo edit
        const char* nomes[QuantosNomes];
    };
    static const Tipo& tipo(int indice);  // 0 air .. 3 express

    TPainelTarifaCliente(int indice, QWidget* parent);

    const Tipo& Config;
    TRadioGroupGeral *RB_Grp, *RB_Mod, *RB_Orig, *RB_Dest;
    QComboBox *CB_Grp, *CB_Mod, *CB_Orig, *CB_Dest;
    QListWidget *Lb_Orig, *Lb_Dest;
    QLineEdit *Edt_TxMin, *Edt_Exced, *Edt_Peso;
    QLabel *L_Grp, *L_Mod, *L_Orig, *L_Dest, *L_Grupo, *L_Modelo, *L_Origem;
    QLabel *L_TxMin, *L_Exced, *L_Peso;
    korv::db::Dataset *Qry_Grp, *Qry_Mod, *Qry_Orig, *Qry_Dest;

    // The prepared state: groups reloaded, group "Todos", edits cleared, model and origin off;
    // the destination choice and both lists are kept.
    void Prepara();
    // The executions the radios ask for, in order; empty after a warning (nothing to run).
    std::vector<ParametrosAtualizacao> Execucoes(const QDateTime& data);

    void RB_GrpClick();
    void CB_GrpExit();
    void RB_ModClick();
    void CB_ModExit();
    void RB_OrigClick();
    void RB_DestClick();
    void AdicionaNaLista(QComboBox* combo, QListWidget* lista);
    void Lb_Ae_OrigKeyDown(QListWidget* lista);

private:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

class TFAtualizadorTarifa : public QWidget {
    Q_OBJECT
public:
    explicit TFAtualizadorTarifa(QWidget* parent = nullptr);

    TRadioGroupGeral* Tarifa;
    std::vector<QWidget*> P;  // P0 .. P7
    TPainelTarifaCliente* Cliente[4];
    korv::ui::MaskEdit* Edt_Data;
    QLabel* l_Data;
    QStatusBar* StatusBar1;
    QPushButton *BitBtn1, *Sair;

    // "Generalidade" (P7)
    TRadioGroupGeral *RB_Ge_Grp, *RB_Ge_Mod;
    QComboBox *CB_Ge_Grp, *CB_Ge_Mod;
    QLineEdit* Edt_Ge_Porc;
    QLabel *L_Ge_Grp, *L_Ge_Mod, *L_Ge_Porc, *L_Ge_Modelo;
    korv::db::Dataset *Qry_Ge_Grp, *Qry_Ge_Mod;
    // "Geral AWB" (P4)
    TRadioGroupGeral *RB_GeralAWB, *RB_GeralAWB_Origem;
    QComboBox *CB_GeralAWB_Transp, *CB_GeralAWB_Origem;
    QLineEdit* Edt_GeralAWB_Porc;
    QLabel *L_GeralAWB_Transp, *L_GeralAWB_Origem, *L_GeralAWB_Porc, *L_AWBGeral_Origem;
    korv::db::Dataset *Qry_Transportadora_Geral, *Qry_Origem_Geral;
    // "Expresso AWB TAM" (P5)
    TRadioGroupGeral* RB_ExpAWB;
    QComboBox* CB_ExpAWB_Transp;
    QLineEdit* Edt_ExpAWB_Porc;
    QLabel *L_ExpAWB_Transp, *L_ExpAWB_Porc;
    korv::db::Dataset* Qry_Transportadora_Expressa;
    // "Expresso AWB VARIG" (P6)
    TRadioGroupGeral* RB_ExpAWBVRG;
    QComboBox* CB_ExpAWB_TranspVRG;
    QLineEdit* Edt_ExpAWB_PorcVRG;
    QCheckBox* ckPercento;
    QLabel *L_ExpAWB_TranspVRG, *L_ExpAWB_PorcVRG;
    korv::db::Dataset* Qry_Transportadora_ExpressaVRG;
    TFrmAtualizaTarifaTaxas* FrmTaxas = nullptr;

    void TarifaClick();
    void BitBtn1Click();
    void SairClick();
    void RB_Ge_GrpClick();
    void CB_Ge_GrpExit();
    void RB_Ge_ModClick();
    void RB_GeralAWBClick();
    void RB_GeralAWB_OrigemClick();
    void CB_GeralAWB_TranspExit();
    void RB_ExpAWBClick();
    void RB_ExpAWBVRGClick();
    void Edt_DataKeyPress();
    void Edt_ExpAWB_PorcKeyDown();

private:
    void montaTela();
    QWidget* montaGeneralidade();
    QWidget* montaGeralAWB();
    QWidget* montaExpressoTAM();
    QWidget* montaExpressoVARIG();
    void preparaGeneralidade();
    void preparaGeralAWB();
    void preparaExpresso(TRadioGroupGeral* radio, QComboBox* combo, QLineEdit* valor, QLabel* rotulo,
                         korv::db::Dataset* consulta);
    std::vector<ParametrosAtualizacao> execucoesGeneralidade();
    std::vector<ParametrosAtualizacao> execucoesGeralAWB();
    std::vector<ParametrosAtualizacao> execucoesExpressoTAM();
    std::vector<ParametrosAtualizacao> execucoesExpressoVARIG();
    // Runs the executions in one transaction and shows the verdict.
    void executa(const QString& procedimento, const std::vector<ParametrosAtualizacao>& execucoes,
                 const QString& concluida, const QString& cancelada);
    QDateTime dataVigencia();
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    korv::db::StoredProc* m_stored;
};
