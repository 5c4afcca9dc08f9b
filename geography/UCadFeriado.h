#pragma once

// "Cadastro de Feriado": the national holidays (the screen's own record, one key DATA), the
// holidays of a state and of a city on their own tabs (each its own tool bar), the change logs of
// the three over a period, and the roll-over of next year's weekends and fixed holidays. Each
// level imports its sheet.
//
// Objects: PageControl with the tabs TabFeriado (DbEdt_Data, DbEdt_Descricao), AbaEstado and
// AbaCidade (TAbaFeriadoRegional), TabAlteracoes (EdtDe, EdtAte, BtnPesquisarLog, DBGridLogFeriado,
// DBGridLogEstado, DBGridLogCidade), TabLancar (BtnLancar); Importar on the tool bar.

#include <QDateEdit>
#include <QTabWidget>

#include "forms/UCadModel.h"

class TAbaFeriadoRegional;

class TFCadFeriado : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadFeriado(QWidget* parent = nullptr);

    void ExcluirClick() override;
    void ImportarClick();
    // Reads the three change logs of the period "de" .. "até".
    void PesquisarLogClick();
    void LancarClick();

    QTabWidget* PageControl;
    TAbaFeriadoRegional* AbaEstado;
    TAbaFeriadoRegional* AbaCidade;
    QDateEdit* EdtDe;
    QDateEdit* EdtAte;
    QPushButton* BtnPesquisarLog;
    QPushButton* BtnLancar;
    QPushButton* Importar;
    korv::db::Dataset* QryLogFeriado;
    korv::db::Dataset* QryLogEstado;
    korv::db::Dataset* QryLogCidade;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    QWidget* montaAbaFeriado();
    QWidget* montaAbaAlteracoes();
    QWidget* montaAbaLancar();
    // The state and city tabs follow the national holiday shown: its date, or closed with none.
    void acompanhaNacional();
    // A state or city holiday was deleted or imported: the national holiday is read again.
    void releNacional();
};
