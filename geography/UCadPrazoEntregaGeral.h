#pragma once

// The delivery-deadline hub "Cadastro de Prazo de Entrega" (Tabela > Prazos): a list of options
// over a page in which the chosen option's screen runs embedded. The eight rule tables are
// offered to everyone who opens the hub; the test, the measurement report and the
// recalculation only to holders of their named rights, appended in that order. Screens are
// known by class name (the form registry); one not built yet says so.
//
// Objects: GroupBox1, cbbOpcoesCadServicos, Panel1.

#include <QComboBox>
#include <QStringList>

#include "platform/ui/Screen.h"

class THubTelas;

class TFCadPrazoEntregaGeral : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadPrazoEntregaGeral(QWidget* parent = nullptr);

    // The class opened by each item of the list, in the list's order.
    const QStringList& ClassesTelas() const { return m_classes; }
    QWidget* TelaAtual() const;

    void FormCreate();
    void cbbOpcoesCadServicosClick();

    QComboBox* cbbOpcoesCadServicos;
    THubTelas* Panel1;

private:
    void montaTela();
    QStringList m_classes;
};
