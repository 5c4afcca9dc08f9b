#pragma once

// The customers' sheet imports: a sheet of NFs, dispatch notes or invoice lines staged in the
// session by the kit's import (template, header check, staging table), the import's database
// function run on it, and the result sheet of the report catalogue asked for the web session and
// opened. One layout table names, per screen, the sheet's columns, the function and the report.
//
// Five screens run at once when the menu opens them and close afterwards (ImportaPlanilha); the
// Philips invoice sheet and the Embratel freight sheet are screens the clerk works on.

#include <QString>
#include <QStringList>

#include "platform/ui/Screen.h"

class QLabel;
class QLineEdit;
class QPushButton;
struct LayoutImportacao;

struct TPlanilhaCliente {
    const char* classe;
    const char* nome;         // the staging table is "aux" + nome
    const char* tabelaReal;   // the layout the staging table copies
    QStringList colunas;      // the sheet's first row
    const char* procedimento;
    int relatorio;            // the result sheet in the report catalogue
    const char* titulo;       // the result sheet's heading
};

// The layouts of the seven screens, by screen class.
const TPlanilhaCliente& PlanilhaCliente(const QString& classe);

// The kit's layout of one sheet import for the web session (the session goes to the function).
LayoutImportacao LayoutPlanilhaCliente(const TPlanilhaCliente& planilha, const QVariantList& argumentos);
// The result sheet's request lines.
QStringList LinhasResultadoPlanilha(const TPlanilhaCliente& planilha, const QString& sessao, const QString& titulo);

class TFImpPlanilhaCliente : public korv::ui::Form {
    Q_OBJECT
public:
    // The whole import of a menu's sheet: hidden, then closed when it ends.
    Q_INVOKABLE void ImportaPlanilha();

protected:
    TFImpPlanilhaCliente(const QString& classe, QWidget* parent);
    // Imports the sheet and asks for its result sheet; false when nothing was imported.
    bool Importa(const QVariantList& argumentosAposSessao, const QString& titulo, bool ofereceModelo = true);

    const TPlanilhaCliente& m_planilha;
};

class TFImpPlanNF : public TFImpPlanilhaCliente {
    Q_OBJECT
public:
    explicit TFImpPlanNF(QWidget* parent = nullptr);
};

class TFImpPlanND : public TFImpPlanilhaCliente {
    Q_OBJECT
public:
    explicit TFImpPlanND(QWidget* parent = nullptr);
};

class TFImpPlanNDsCalcula : public TFImpPlanilhaCliente {
    Q_OBJECT
public:
    explicit TFImpPlanNDsCalcula(QWidget* parent = nullptr);
};

class TFImpPlanToyota : public TFImpPlanilhaCliente {
    Q_OBJECT
public:
    explicit TFImpPlanToyota(QWidget* parent = nullptr);
};

class TFImpPlanNFScopus : public TFImpPlanilhaCliente {
    Q_OBJECT
public:
    explicit TFImpPlanNFScopus(QWidget* parent = nullptr);
};

// "Planilha Philips": the invoice's NFs with the CFOP, type and cost centre of the sheet.
class TFPlanPhilips : public TFImpPlanilhaCliente {
    Q_OBJECT
public:
    explicit TFPlanPhilips(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* EdtFatura;
    QPushButton* Button1;  // "Importar Planilha"

    void Button1Click();
};

// "Importação de planilha de NF's Embratel": the template on its own button, the freight of each
// sheet line on the other.
class TFImpFaturamentoEmbratel : public TFImpPlanilhaCliente {
    Q_OBJECT
public:
    explicit TFImpFaturamentoEmbratel(QWidget* parent = nullptr);

    QPushButton* BtnModelo;     // "Baixar Modelo"
    QPushButton* BtnRelatorio;  // "Gerar Relatório"

    void BtnModeloClick();
    void BtnRelatorioClick();
};

void RegistraPlanilhasCliente();
