#pragma once

// The common screen of the competence rules of an airport code: the rules of one context value
// (an airport code, a competence, a city or a state, preset by the airport-code screen) in a
// read-only grid, the rule selected in the grid shown below it and kept through the base form's
// Incluir, Alterar, Excluir, Gravar. A rule is named by its `SEQ`, so Alterar edits every column
// of the row shown and a save never loses its inactive mark or validity date. The grid is locked
// while a rule is typed. Each screen is a small descendant giving its configuration and preset.
//
// Objects: DBGridCompetencia (the grid), the declared fields, SB_PesqCliente (the client picker
// of the rules kept per client), SB_PesqModal (the modal picker).

#include <QVariant>
#include <optional>

#include "forms/UCadModel.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/DBGrid.h"

// Pesquisar of a competence screen: a configurable lookup over the rule table whose first extra
// filter holds the screen's context value; the rule chosen is found in the grid by the columns
// returned, which the detail then shows.
struct PesquisaCompetencia {
    PesquisaConfiguravel pesquisa;  // rotulos: one per search edit, an empty one hides its edit
    QString rotuloFiltro;           // caption of the context's filter
    // The context's description beside its value (the value bound as :id), for a shown panel.
    QString sqlDescricaoFiltro;
    QStringList camposRegra;  // grid columns compared with registers 1, 2, ...
    bool esvaziaAoCancelar = false;  // a cancelled lookup leaves the detail empty
};

struct ConfigCompetencia {
    QString objeto;
    QString titulo;
    QString tabela;
    QString procedimento;
    // The column the screen is preset with, and whether it holds a number (a city code).
    QString campoContexto;
    bool contextoNumerico = false;
    // The rules of the context value (:contexto), with their SEQ.
    QString sqlGrade;
    std::vector<korv::ui::GridColumn> colunas;
    bool porCliente = true;  // a client picker for COD_CNPJ_CPF
    bool porModal = false;   // a modal picker for ID_MODAL
    // The screen starts a new rule when its context has none.
    bool incluiSemRegras = false;
    QString perguntaExclusao = QStringLiteral("Confirma exclusão?");
    // Without a lookup Pesquisar does nothing.
    std::optional<PesquisaCompetencia> pesquisa;
};

class TFCadCompetenciaBase : public TFCadModel {
    Q_OBJECT
public:
    TFCadCompetenciaBase(const ConfigCompetencia& config, QWidget* parent = nullptr);

    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void CancelarClick() override;
    void PesquisarClick() override;
    void SB_PesqClienteClick();
    void SB_PesqModalClick();

    // The context value the rules are shown for (empty: none).
    const QVariant& Contexto() const { return m_contexto; }

    korv::ui::DBGrid* DBGridCompetencia;
    korv::db::Dataset* QryGrade;
    QAbstractButton* SB_PesqCliente = nullptr;
    QAbstractButton* SB_PesqModal = nullptr;

signals:
    // The rule shown changed (another row of the grid, a save, nothing).
    void regraMostrada();

protected:
    // Keeps the context value, shows its rules, and starts a new rule when there is none and
    // the screen does so.
    void Preset(const QVariant& valor);
    // The rule's own fields, declared by the descendant below the grid.
    void DeclaraRegra(std::vector<LinhaCampos> linhas);
    void HabilitaCampos(bool habilitado) override;
    // Reads the grid again, positioned on the rule shown when it is still there.
    void abreGrade();
    // The message a record procedure gave back in "@RET_MSG", shown as a warning when not empty.
    void mostraRetMsg();
    const ConfigCompetencia& configuracao() const { return m_config; }

private:
    void mostraLinhaDaGrade();
    // Moves the grid to the first rule whose `campos` hold `valores`; answers whether one does.
    bool posicionaGrade(const QStringList& campos, const QStringList& valores);

    ConfigCompetencia m_config;
    QVariant m_contexto;
    bool m_movendoGrade = false;
};
