#pragma once

// "Relatório de Tarifário": the client tariff tables of a client group as a spreadsheet. The clerk
// chooses the tariff kind, the group, one model or all ("Todos": one spreadsheet each), an origin,
// a validity, an optional percentage, the reading (by origin or by destination), the layout and,
// for the fractional kind, the locality; the options go as name=value lines to the report
// service, which runs the catalogued tariff table and answers a zip opened from the working
// folder. Every press of "&Imprimir" is told to the audit recipients first.

#include <QString>
#include <QStringList>

#include "platform/ui/Screen.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QAbstractButton;

class TFRelTarifario : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFRelTarifario(QWidget* parent = nullptr);
    ~TFRelTarifario() override;

    // The catalogue row of the tariff table workbook in the report service.
    static constexpr int IdRelatorio = 2601;

    void FormCreate();
    void cbTipoChange();
    void SB_PesqGrupoAereaClick();
    void Edt_GrupoExit();
    void CB_ModeloExit();
    void CB_OrigemExit();
    void CB_OrigemChange();
    void ImprimirClick();
    void SairClick();

    // The request lines of one model item ("sequence-description"), the session line excepted;
    // empty with `recusa` set when the options are incomplete.
    QStringList LinhasPedido(const QString& modelo, QString* recusa = nullptr) const;
    // The model items one press requests: the chosen one, or every one of the list for "Todos".
    QStringList ModelosPedidos() const;
    bool AuditoriaAvisada() const { return m_auditoriaAvisada; }

    QComboBox* cbTipo;
    QLineEdit* Edt_Grupo;
    QAbstractButton* SB_PesqGrupoAerea;
    QComboBox* CB_Modelo;
    QLineEdit* Edt_Cliente;
    QComboBox* CB_Origem;
    QComboBox* CB_Vigencia;
    QLineEdit* Edt_Perc;
    QRadioButton* rbOrigem;
    QRadioButton* rbDestino;
    QRadioButton* rbColunas;
    QRadioButton* rbLinhas;
    QRadioButton* rbColunasExt;
    QRadioButton* rbCapital;
    QRadioButton* rbInterior;
    QPushButton* Imprimir;
    QPushButton* Sair;

private:
    void montaTela();
    void carregaModelos();
    void carregaVigencias();
    QString tabela(int coluna) const;
    bool m_auditoriaAvisada = false;
};
