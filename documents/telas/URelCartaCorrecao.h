#pragma once

// "Carta de Correção": the fiscal letter in which the logged company group tells a client which
// items of a document it issued were wrong and what they should read, printed in three copies.
// Nothing is stored.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "platform/ui/Screen.h"

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace korv::ui {
class MaskEdit;
}
namespace korv::report {
class Relatorio;
}

// The 35 items a correction letter may mark, in the order of their numbers (item n at n - 1).
const QStringList& ItensCartaCorrecao();
// The number of an item by its text; 0 when it is none of them.
int NumeroItemCartaCorrecao(const QString& item);

class TFCartaCorrecao : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCartaCorrecao(QWidget* parent = nullptr);
    ~TFCartaCorrecao() override;

    QLineEdit* EdtCliente;
    QToolButton* SB_PesqClienteRem;
    QLineEdit *EdtRazao, *EdtRef, *EdtNumDoc;
    korv::ui::MaskEdit* EdtData;
    QComboBox* CbIrregular;
    QPushButton* Adicionar;
    QListWidget* ListBox;
    QPushButton* Excluir;
    QPlainTextEdit* RichEdit;
    QPushButton *Imprimir, *Sair;

    void SairClick();
    void SB_PesqClienteRemClick();
    void EdtClienteExit();
    void CbIrregularExit();
    void AdicionarClick();
    void ExcluirClick();
    void ListBoxClick();
    void ListBoxExit();
    void RichEditExit();
    void ImprimirClick();
    // Keys the memo and the date take their own way; true when the key was consumed.
    bool RichEditKeyPress(const QKeyEvent& tecla);
    bool EdtDataKeyPress(const QKeyEvent& tecla);

    // The chosen items and their corrections, in the list's order.
    const std::vector<std::pair<QString, QString>>& Correcoes() const { return m_correcoes; }
    // The letter as it prints now: its formulas set and the corrections as its rows.
    void PreparaCarta(korv::report::Relatorio& relatorio) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaTela();
    void leEmpresa();
    void leCliente();
    bool recusaCampo(QWidget* campo, const QString& mensagem);

    struct Parte {
        bool valido = false;
        QString nome, endereco, cidade, uf, cep, cnpj;
    };
    Parte m_empresa;
    Parte m_cliente;
    std::vector<std::pair<QString, QString>> m_correcoes;
};
