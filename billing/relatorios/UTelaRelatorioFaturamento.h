#pragma once

// The shape shared by the billing desk's report screens: an invoice number range, a client, a
// company group and a period as each screen needs them, the checks run when those edits are left,
// their lookups, the refusal of empty required filters and the report run. A screen declares its
// filters in its constructor and builds its report's parameters and formulas from them.
//
// Report parameters are bound values of the report's query, never text put into it.

#include <QDateEdit>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

#include "FuncaoGlobal/URelatorio.h"
#include "platform/ui/Screen.h"

class QAbstractButton;
class QBoxLayout;
class QGridLayout;

namespace korv::report {
class Relatorio;
}

// One report run as the screen asked it (kept for the screen's life, in order).
using PedidoRelatorioFaturamento = PedidoRelatorio;

class TTelaRelatorioFaturamento : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TTelaRelatorioFaturamento(QWidget* parent, const QString& nome, const QString& titulo);

    QPushButton *Imprimir = nullptr, *Sair = nullptr;
    QLineEdit *Edt_Fatura1 = nullptr, *Edt_Fatura2 = nullptr;
    QAbstractButton *SB_PesqFatura1 = nullptr, *SB_PesqFatura2 = nullptr;
    QLineEdit *Edt_Cnpj_Cpf = nullptr, *Ed_NomeCliente = nullptr;
    QAbstractButton* SB_PesqCliente = nullptr;
    QDateEdit *DataInicio = nullptr, *DataFim = nullptr;

    QList<PedidoRelatorioFaturamento> Pedidos;

    // The checks run when the edits are left (also called by tests and the lookups).
    void Edt_FaturaExit(QLineEdit* edit);
    virtual void Edt_Cnpj_CpfExit();
    // A company group edit left: its name into `nome`, or the warning and both cleared.
    void ConfereGrupo(QLineEdit* grupo, QLineEdit* nome);

    // The two dates of a period typed in a kMascaraPeriodo edit (its sixteen digits
    // "ddmmyyyyddmmyyyy"); nothing when either is not a date.
    static std::optional<std::pair<QDate, QDate>> LePeriodo(const QString& digitos);
    static inline const QString kMascaraPeriodo = QStringLiteral("00/00/0000 à 00/00/0000; ");

    // A whole number as typed (an invoice, a company group): digits only, nothing when empty.
    static std::optional<int> NumeroDigitado(const QLineEdit* edit);

    // Whether a report of that name exists, runs the report with the parameters and formulas
    // given to the output asked. False when nothing ran (the report could not be had, or the
    // printer did not take it).
    bool ExecutaRelatorio(const PedidoRelatorioFaturamento& pedido);
    // The report of a request, ready to prepare (parameters bound, formulas set).
    static korv::report::Relatorio MontaRelatorio(const PedidoRelatorioFaturamento& pedido);

protected:
    // Declarations of the filters, into the screen's grid (one row each).
    void criaFaixaFaturas(const QString& rotulo1 = QStringLiteral("Nº Fatura"), const QString& rotulo2 = QStringLiteral("Até"));
    void criaCliente(const QString& rotulo = QStringLiteral("[ CNPJ - CPF ]"), bool obrigatorio = false);
    void criaPeriodo();
    QLineEdit* criaGrupo(const QString& objeto, const QString& objetoNome, const QString& rotulo, QLineEdit** nome,
                         const QString& botao = QStringLiteral("SB_PesqGrupoEmp"), bool obrigatorio = true);
    void criaBotoes();
    // A period edit of kMascaraPeriodo.
    QLineEdit* criaEditPeriodo(const QString& nome, const QString& rotulo, bool obrigatorio);
    // A digits-only edit.
    static void SoDigitos(QLineEdit* edit);

    // The client chosen in the client lookup: into the client edits.
    virtual void ClienteEscolhido(const QString& cnpj, const QString& nome);

    // The period as the reports' "data1" and "data2" parameters, and as their DATA1 and DATA2
    // formulas ("dd/mm/yyyy").
    QList<QPair<QString, QVariant>> Periodo() const;
    QStringList FormulasPeriodo() const;

    // The required filters: the warning and the focus on the first when any is empty.
    bool confereObrigatorios(const QList<QLineEdit*>& campos, QWidget* foco = nullptr);
    void avisoObrigatorio(QWidget* foco);

    // The company group edit of the invoices, on screens that name invoices by their whole key.
    QLineEdit* m_grupoFatura = nullptr;
    QGridLayout* m_grade = nullptr;
    QBoxLayout* m_layout = nullptr;
    int m_linha = 0;

    virtual void ImprimirClick() = 0;
};
