#pragma once

// The list picker "Lista de Ítens": a drop-down list of the values of one column of a dataset.
// When it closes (OK or any other way) the choice goes back through the lookup result registers:
// RetornoPesquisa1 the key value as stored (or "NÃO VAZIO"), RetornoPesquisa2 the second field of
// the chosen row and, when the dataset has more than two fields, RetornoPesquisa3 the third. A
// required picker does not close without a choice. The caller owns the picker and frees it; it
// is only hidden when it closes.

#include <QString>
#include <memory>

#include "platform/ui/Screen.h"

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace korv::db {
class Dataset;
}

class TFComboGeral : public korv::ui::DialogForm {
    Q_OBJECT
public:
    // The extra item that stands for "any value that is not empty".
    static const QString ItemNaoVazio;

    // Fills the list from the key column of the dataset (opened when closed, each value once,
    // upper case). Empty caption and prompt take "Lista de Ítens" and "Informe um item da lista:";
    // a key field the dataset lacks (or none) lists the first field.
    TFComboGeral(QWidget* owner, korv::db::Dataset* dataset, const QString& caption, const QString& prompt,
                 const QString& campoChave, bool obrigatorio, bool itemNaoVazio, bool ordenado,
                 const QString& informacao);
    // The same, shown modally at once when `mostraImediato` (it returns when the picker closed).
    static std::unique_ptr<TFComboGeral> CriaComboGeral(QWidget* owner, korv::db::Dataset* dataset,
                                                        const QString& caption, const QString& prompt,
                                                        const QString& campoChave, bool obrigatorio,
                                                        bool itemNaoVazio, bool mostraImediato, bool ordenado,
                                                        const QString& informacao);

    // The position of the key field among the dataset's fields (0 for the first).
    int IndiceCampoChave() const { return m_indiceChave; }
    // Shows the picker modally; answers the dialog's result.
    int Mostra();

    QLabel* lblMsg;
    QLabel* lblInfo;
    QComboBox* cbLista;
    QPushButton* BtnOk;

    // Every way of closing passes here: the registers are written, and a required picker
    // without a choice stays open.
    void done(int resultado) override;

protected:
    QVBoxLayout* layoutPrincipal() const { return m_layout; }

private:
    void montaTela();
    void carregaLista(bool itemNaoVazio, bool ordenado);
    // The closing rules; false refuses the closing.
    bool FormCloseQuery();
    void localizaEscolha(const QString& texto);

    korv::db::Dataset* m_dataset;
    int m_indiceChave = 0;
    bool m_obrigatorio;
    QVBoxLayout* m_layout = nullptr;
};
