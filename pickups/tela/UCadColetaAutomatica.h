#pragma once

// "Cadastro de Coleta Automática": the automatic pick-up model of one client at a time, on three
// levels behind the buttons "Modelo", "Semana" and "Horários": the model (what is collected, who
// pays, how it is priced), its seven weekdays (switched active or inactive, never added), and the
// times of the chosen weekday, each with its own payer, cargo, pick-up place, operation modal and
// emergency mark. The daily generation turns the active times into pick-up orders.
//
// The model is the screen's record (its "&Alterar" starts the client's model when it has none);
// weekdays and times are two detail lists, the times following the weekday chosen. The level
// shown is the only one whose tool bar works; while a level is edited the client lookup, the
// level buttons and "&Sair" are off.

#include <QString>

#include "forms/UCadModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TListaDetalhe;
namespace korv::ui {
class DataSource;
class DBComboBox;
class DBEdit;
}  // namespace korv::ui

class TFCadColetaAutomatica : public TFCadModel {
    Q_OBJECT
public:
    enum Nivel { NivelModelo = 0, NivelSemana = 1, NivelHorario = 2 };

    explicit TFCadColetaAutomatica(QWidget* parent = nullptr);

    // The client lookup; a cancelled lookup forgets the client.
    void SB_PesqClienteClick();
    // Shows the model of the client (empty: no client chosen).
    void EscolheCliente(const QString& cnpj);

    void btnModeloClick();
    void btnDiasSemanaClick();
    void btnHorariosClick();
    Nivel NivelAtual() const { return m_nivel; }

    // "&Alterar" of the model: changes the client's model, or starts it when there is none.
    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void CancelarClick() override;
    void SairClick() override;
    void Botoes() override;

    // Model: payer lookup and check, company-group lookup.
    void SpeedButton1Click();
    void DBCGC_PagadorExit();
    void SpeedButton3Click();
    // Time: payer lookup and check, operation modal, pick-up place.
    void SpeedButton2Click();
    void dbedt_cgcPagadorExit();
    void SB_PesqTranspClick();
    void SB_CadClienteDestClick();
    void sb_PesqClienteColClick();
    void LocColCNPJExit();
    void dbEdtCepLocEntExit();
    void sb_PesqCidadeColClick();
    void EdtCidadeExit();
    void Qry_HorarioNewRecord();
    // The payer's name and the place's city of the time shown; a time without payer leaves both.
    void Qry_HorarioAfterScroll();

    QAbstractButton* SB_PesqCliente;
    QLineEdit* Edt_CodCliente;
    QLineEdit* Edt_NomeCliente;
    QPushButton* btnModelo;
    QPushButton* btnDiasSemana;
    QPushButton* btnHorarios;
    QLabel* PnlNivel;
    QTabWidget* PageControl;
    // Model.
    QLineEdit* Edt_NomePagador;
    korv::ui::DBComboBox* DBCb_Carga1;
    korv::ui::DBComboBox* DBCb_Embalagem1;
    korv::ui::DBComboBox* DBCb_SigCompetencia;
    // Weekdays and times.
    TListaDetalhe* Semanas;
    TListaDetalhe* Horarios;
    QLineEdit* Edt_NomePagadorHorario;
    korv::ui::DBComboBox* DBCb_Carga3;
    korv::ui::DBComboBox* DBCb_Embalagem3;
    QLineEdit* EdtCidade;
    QLineEdit* EdtUF;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    QWidget* montaCabecalho();
    void montaModelo(QWidget* aba);
    void montaSemana(QWidget* aba);
    void montaHorario(QWidget* aba);
    void mostraNivel(Nivel nivel);
    // Remembers where the open levels stand (model client, weekday, time).
    void FechaNiveisColetaAuto();
    // Opens a level again, positioned on what it remembered.
    void AbreNivelColetaAuto(Nivel nivel);
    void atualizaNiveis();
    bool algumNivelEmEdicao() const;
    // The content and packaging lists of the model or of the time for its payer, keeping what is
    // still offered.
    void CarregaConteudosAuto(Nivel nivel);
    void CarregaEmbalagensAuto(Nivel nivel);
    void carregaCompetencias();
    void Qry_ModeloAfterInsert();
    void PreparaGravacaoModelo();
    void DBCb_Carga1Change(korv::ui::DataSource* fonte, Nivel nivel);
    // The name of a payer typed into the field, or the warning and an emptied payer.
    void conferePagador(korv::db::Dataset& registro, const QString& campo, QLineEdit* nome, QWidget* edit);
    void LimpaLocalColetaAuto();
    void liberaNomeLocal(bool livre);

    QString m_cliente;
    QString m_clienteModelo;
    QString m_semana;
    QString m_horario;
    Nivel m_nivel = NivelModelo;
};
