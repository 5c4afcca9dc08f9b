#pragma once
// "Pendências CRB" (CRB > Relatório de Pendências): the invoices of a period by receivable status,
// as a printed report or as the status summary workbook of the report service.
//
// Objects: EdtDataInicial, EdtDataFinal, RgPeriodo ("Analisar Período de :"), the status boxes
// CkPendentes, CkProtesto, CkInadimplente, CkBaixados, CkCancelados, CbEmpresa, EdtCnpjCpf with
// SbPesqCliente, SbAdiciona, SbRemove and LbClientes, CkMaisDetalhes, CkResumo with EdtMaioresClientes,
// Imprimir, Sair.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include "platform/ui/DBControls.h"
#include "platform/ui/Screen.h"

namespace korv::report {
class Relatorio;
}

// What the clerk chose; both outputs take the same values.
struct FiltroPendenciaCrb {
    QString tipoData;        // "E", "V", "C" or "B"
    QStringList status;      // the ticked status letters
    QString dataInicial;     // dd/mm/yyyy
    QString dataFinal;       // dd/mm/yyyy
    QStringList clientes;    // list entries: tax id, hyphen, name
    QString empresa;         // the chosen company entry
};

class TFRelPendencia_Crb : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelPendencia_Crb(QWidget* parent = nullptr);

    FiltroPendenciaCrb Filtro() const;
    // The report's parameters: statuses and tax-id roots as typed lists, never as SQL.
    static void DefineParametros(korv::report::Relatorio& relatorio, const FiltroPendenciaCrb& filtro);
    // The summary request's lines for the report service (its catalogued report).
    static QStringList LinhasResumo(const FiltroPendenciaCrb& filtro, const QString& maioresClientes);
    static QString DescricaoPeriodo(const QString& tipoData);

    void ImprimirClick();
    void EdtCnpjCpfExit();
    void SbPesqClienteClick();
    void SbAdicionaClick();
    void SbRemoveClick();

    korv::ui::DBDateEdit *EdtDataInicial, *EdtDataFinal;
    korv::ui::DBRadioGroup* RgPeriodo;
    QCheckBox *CkPendentes, *CkProtesto, *CkInadimplente, *CkBaixados, *CkCancelados;
    QComboBox* CbEmpresa;
    QLineEdit* EdtCnpjCpf;
    QAbstractButton *SbPesqCliente, *SbAdiciona, *SbRemove;
    QListWidget* LbClientes;
    QCheckBox *CkMaisDetalhes, *CkResumo;
    QLineEdit* EdtMaioresClientes;
    QPushButton *Imprimir, *Sair;

private:
    void montaTela();
    void carregaEmpresas();
    void adicionaCliente(const QString& cnpj, const QString& nome);
};
