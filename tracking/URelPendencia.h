#pragma once

// "Ocorrências - Opções de Relatórios" (SAC and Armazém > Relatório de Ocorrências): the
// occurrence records of a period by status, user, payer, department, company group and kind of
// document, printed or as the report service's workbook. A user restricted to his branch
// ("Visualiza Apenas Filial do Usuário") keeps his own company group in "Grp.", and the report
// function keeps him to it in both outputs.
//
// Objects: RGStatus, EdtCgc with SbPesqCliente (TFiltroClienteRelatorio), EdtUsua, Data1, Data2,
// ComboSetor, EdtGrupo with SbPesqGrupo, RGListar, CBUltimaOcorrencia, CBMNT, cbx_Excel,
// Imprimir, Sair.

#include "platform/ui/DBControls.h"
#include "platform/ui/Screen.h"
#include "tracking/UFiltroClienteRelatorio.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace korv::report {
class Relatorio;
}

// What the clerk chose, as both outputs take it.
struct FiltroOcorrencias {
    QString status;             // "X", "E", "S" or empty
    QString dataInicial;        // dd/mm/yyyy
    QString dataFinal;
    QString usuario;
    QString cnpjPagador;
    QString setor;              // the department id, "0" for none
    QString grupo;              // "Grp.", "0" when empty
    QString listarApenas;       // "A", "C", "E" or empty
    bool ultimaOcorrencia = false;
    bool excetuarMnt = false;
};

class TFRelPendencia : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelPendencia(QWidget* parent = nullptr);

    FiltroOcorrencias Filtro() const;
    // The workbook request's lines for the report service (the session is added by the request).
    static QStringList LinhasPlanilha(const FiltroOcorrencias& filtro);
    // The printed report with its eight parameters.
    static korv::report::Relatorio MontaRelatorio(const FiltroOcorrencias& filtro);
    bool ApenasFilialDoUsuario() const { return m_apenasFilial; }

    void ImprimirClick();
    void SbPesqGrupoClick();

    korv::ui::DBRadioGroup* RGStatus;
    TFiltroClienteRelatorio* Pagador;
    QLineEdit* EdtUsua;
    korv::ui::DBDateEdit *Data1, *Data2;
    QComboBox* ComboSetor;
    QLineEdit* EdtGrupo;
    QAbstractButton* SbPesqGrupo;
    korv::ui::DBRadioGroup* RGListar;
    QCheckBox *CBUltimaOcorrencia, *CBMNT, *cbx_Excel;
    QPushButton *Imprimir, *Sair;

private:
    void montaTela();
    void carregaSetores();
    bool usuarioExiste(const FiltroOcorrencias& filtro);
    bool m_apenasFilial = false;
};
