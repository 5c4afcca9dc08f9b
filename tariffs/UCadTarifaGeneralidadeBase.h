#pragma once

// What the surcharge-model screens of the services hub share ("Generalidade x Localização" and
// its four exceptions): a row of a client tariff (kind, group and model from the hub's context)
// that names a surcharge set; rows are entered, copied or deleted, never changed in place
// (Alterar and Sair hidden). The base gives the surcharge-set boxes (sigla, "number - description"
// and the set lookup), the via list, the tool-bar button "&Copiar", the save that writes the
// context into the row, runs the record procedure and shows the saved row again (a procedure
// error says "Ocorreu o seguinte erro: " and keeps the row being edited), and the search and
// copy flows; each screen says which columns key its rows and what its own controls write.

#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

#include "forms/UCadModel.h"
#include "tariffs/UContextoServicos.h"

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLineEdit;
struct PesquisaConfiguravel;

// A surcharge set shown by its group sigla (a field) and a model box "number - description".
struct CaixaGeneralidade {
    QString campoSigla;
    QString campoModelo;
    QLineEdit* modelo = nullptr;
    QAbstractButton* pesquisa = nullptr;
};

class TFCadTarifaGeneralidadeBase : public TFCadModel, public TelaServico {
    Q_OBJECT
public:
    explicit TFCadTarifaGeneralidadeBase(QWidget* parent = nullptr);

    void DefineContexto(ContextoServicos* contexto) override { m_contexto = contexto; }
    ContextoServicos* Contexto() const { return m_contexto; }

    void IncluirClick() override;
    void GravarClick() override;
    void PesquisarClick() override;
    void CopiarClick();

    QPushButton* Copiar = nullptr;
    QComboBox* cbbVia = nullptr;

    // The model box's text of a set: "number - description" (empty when the set is unknown).
    QString TextoGeneralidade(const QString& sigla, const QVariant& numero) const;

protected:
    // Builds the common parts: caption, query, procedure, Copiar (when the screen copies).
    void montaBase(const QString& nome, const QString& titulo, const QString& select, const QString& procedimento,
                   bool copia);
    // A group box with the sigla (read-only), the model box and the set lookup ("Pesquisa de
    // Generidades" searching by `camposBusca`).
    QGroupBox* criaCaixaGeneralidade(CaixaGeneralidade& caixa, const QString& titulo, const QString& sufixo,
                                     const QString& camposBusca, QWidget* pai);
    // The via list: "000" and every via of the air network.
    QComboBox* criaVia(QWidget* pai);

    // What the screen writes into the row besides the context and the set (its own controls);
    // `cnpj` is the client of the row (the hub's, or the copy's target).
    virtual void escreveLinha(const QString& cnpj) = 0;
    // The query's parameters of the row just saved, from the procedure's answers and the row.
    virtual QVariantList chavesGravadas() = 0;
    // The search: its lookup, and what the screen does with the chosen row (true when shown).
    virtual bool pesquisa() = 0;
    // The row is shown again, or closed: the screen refreshes what is its own.
    virtual void mostraLinha() {}
    // After a copy was saved and is shown (the screen may search again).
    virtual void aposCopia() {}

    // Shows the row of these query parameters (none: closes it) and refreshes the boxes.
    void abreLinha(const QVariantList& chaves);
    // The context; without a model "Informe o modelo da tarifa!" stops the action.
    ContextoTarifa contexto() const;
    // The set number of a model box; none when the box's text has no leading number.
    static std::optional<int> numeroDaCaixa(const CaixaGeneralidade& caixa);
    // Writes the context's tariff, the main set (its number required: "Informe o modelo da
    // generalidade!") and the via; stops (message, silent abort) on what is missing.
    void escreveTarifaEGeneralidade(const ContextoTarifa& ctx);
    void escreveVia();
    void selecionaVia();
    QString parametro(const QString& nome) const;
    // A configured lookup opened with these restriction values in its extra filters.
    bool abrePesquisaRestrita(PesquisaConfiguravel& pesquisa, const std::vector<QString>& restricoes);
    void atualizaCopiar();
    void aviso(const QString& texto, int icone);

    ContextoServicos* m_contexto = nullptr;
    CaixaGeneralidade m_generalidade;

private:
    void gravaLinha(const QString& cnpj);
    void preencheCaixas();
    void pesquisaGeneralidade(CaixaGeneralidade& caixa, const QString& camposBusca);
    std::vector<CaixaGeneralidade*> m_caixas;
};
