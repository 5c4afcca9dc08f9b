#pragma once

// "Lançamento de Complementos de NDs": one manual commission entry broken down into ND
// complements (the ND, whether the amount concerns its pick-up, its delivery or both, and how
// much), kept on the commission connection. It does not close while the complements sum to less
// than the entry's value.

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Screen.h"

class TFCadMovimentoComissaoLancamentoComplemento : public korv::ui::DialogForm {
    Q_OBJECT
public:
    TFCadMovimentoComissaoLancamentoComplemento(korv::db::Connection* comissao, QWidget* owner = nullptr);

    // Keeps the entry and lists its complements.
    void AbreComplementos(const QString& agente, int sequencia);
    const QString& Agente() const { return m_agente; }
    int Sequencia() const { return m_sequencia; }

    void BtnIncluirClick();
    void BtnExcluirClick();
    void BtnOkClick();
    // Empty when the editor may close; otherwise the refusal, already shown.
    QString PodeFechar();

    QLineEdit *EdtGrupo, *EdtNd, *EdtValor;
    QRadioButton *RbColeta, *RbEntrega, *RbAmbos;
    QPushButton *BtnIncluir, *BtnExcluir, *BtnOk;
    korv::ui::DBGrid* GrdComplementos;
    korv::db::Dataset* Qry_Complementos;

protected:
    void reject() override;

private:
    void montaTela();
    QString referenciaEscolhida() const;
    void executa(const QString& tipo, int grupo, int nd, const QString& referencia, const QVariant& valor);

    korv::db::Connection* m_comissao;
    QString m_agente;
    int m_sequencia = 0;
};

// Opens the editor owned by `dono` on the entry and waits until it closes.
void MostraComplementosLancamento(korv::db::Connection* comissao, QWidget* dono, const QString& agente, int sequencia);
// Whether the type of an agent's one-off entry asks for it to be broken down by ND.
bool EspecificaNdLancamento(korv::db::Connection* comissao, const QString& agente, int sequencia);
