#pragma once

// "Cálculo de Tarifas dos Correios": asks the postal-quote service for the freight of a postal
// route. The tariff step prefills and locks the CEPs, the weight and the declared value and
// opens it modal; after it closes, RetornoPesquisa1 holds the last valid quote (empty when none
// was made) and ValorFrete() the same value.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "dispatch/UCotacaoCorreios.h"
#include "platform/ui/Screen.h"

class TFCalcCorreios : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFCalcCorreios(QWidget* parent = nullptr);

    QComboBox* cbServico;
    QLineEdit* txtceporigem;
    QLineEdit* txtcepdestino;
    QLineEdit* txtPeso;
    QComboBox* cbMaoPropria;
    QComboBox* cbAvisoRecebimento;
    QLineEdit* txtValorDeclarado;
    QLineEdit* txtValorFrete;
    QPushButton* Bit_Calcular;
    QPushButton* Sair;

    // Fills an edit and locks it when the value is not blank.
    static void PreencheTravado(QLineEdit* edit, const QString& valor);
    PedidoCotacaoCorreios Pedido() const;
    std::optional<korv::db::Currency> ValorFrete() const { return m_valor; }

    void Bit_CalcularClick();
    void SairClick();

protected:
    bool previewKeyDown(QKeyEvent& event) override;
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();
    QComboBox* comboSimNao(const QString& nome);

    std::optional<korv::db::Currency> m_valor;
};

// The quote screen shown modal for a calculation run, the request's fields locked where filled;
// nullopt when no quote was made. The screens' registration installs it as the program's quote.
std::optional<korv::db::Currency> CotaCorreiosNaTela(const PedidoCotacaoCorreios& pedido);
