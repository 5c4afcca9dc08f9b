#pragma once

// "Painel PAGOP": the carrier invoices as the payables desk follows them, in seven read-only
// tabs (analysis stages, chartering, pendings, history, released and unused divergences, the
// history's details), with their filters, sorting by column title, exports and sheets; "Ver
// Fatura" opens the check on the invoice, and an unused divergence's responsibility can be
// reassigned.

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <array>
#include <memory>

#include "payables/modelo/UPainelFaturaCia.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Screen.h"

class TFPainelFaturaCIA : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFPainelFaturaCIA(QWidget* parent = nullptr);
    ~TFPainelFaturaCIA() override;

    TPainelFaturaCia& Painel() { return *m_painel; }
    korv::ui::DBGrid* Grade(AbaPainelFaturaCia aba) { return m_grades[int(aba)]; }
    QMenu* Menu(AbaPainelFaturaCia aba) { return m_menus[int(aba)]; }
    AbaPainelFaturaCia AbaAtual() const;

    void PageControlChange();
    void PesquisarClick(AbaPainelFaturaCia aba);
    void TituloClick(AbaPainelFaturaCia aba, int coluna);
    void ExportarClick(AbaPainelFaturaCia aba);
    void VerFaturaClick();
    void AtualizaResponsabilidade(const QString& letra);
    void PlanilhaClick();
    void ExcelClick();
    void RelatorioClick();
    // The filters as the controls show them.
    FiltrosPainelFaturaCia Filtros(AbaPainelFaturaCia aba) const;

    QTabWidget* PageControl;
    // "Controladoria".
    QComboBox* CbStatusAnalise;
    QLineEdit* EdtFatura;
    QPushButton *BtnPesquisarControladoria, *BtnExcel, *BtnRelatorio;
    QLineEdit *EdtRelPeriodoIni, *EdtRelPeriodoFim, *EdtRelTransp, *EdtRelFatura;
    // The period tabs: "Histórico", "Divergências Liberadas", "Divergências Não Utilizadas",
    // "Histórico - Detalhes" (indexed by tab).
    std::array<korv::ui::MaskEdit*, kAbasPainelFaturaCia> PeriodoIni{}, PeriodoFim{};
    std::array<QPushButton*, kAbasPainelFaturaCia> BtnPesquisar{};
    QLineEdit* EdtCia;
    QComboBox* CbResponsabilidade;

private:
    QWidget* montaControladoria();
    QWidget* montaPeriodo(AbaPainelFaturaCia aba, QWidget* extras = nullptr);
    void montaGrade(AbaPainelFaturaCia aba, QWidget* aba_, std::vector<korv::ui::GridColumn> colunas);
    void executa(const std::function<void()>& acao, bool espera = true);
    void pedePlanilha(const QStringList& linhas);

    std::unique_ptr<TPainelFaturaCia> m_painel;
    std::array<korv::ui::DBGrid*, kAbasPainelFaturaCia> m_grades{};
    std::array<QMenu*, kAbasPainelFaturaCia> m_menus{};
    std::array<korv::ui::DataSource*, kAbasPainelFaturaCia> m_fontes{};
};
