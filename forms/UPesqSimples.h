#pragma once

// The lookup dialogs: a view searched through up to ten filter edits bound to columns, with
// "equal" or "contains", whose chosen row goes back to the caller through the lookup result
// registers RetornoPesquisa1.. (an empty RetornoPesquisa1 after the dialog closes means that
// nothing was chosen). Each dialog remembers its filter values in Korvelta.ini, in a section
// named after its caption.

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

// What the lookup dialogs share: the filter edits and their labels, "Contém", the grid over the
// query on the main connection, the navigator, OK and Cancela, the progress label, the
// remembered filters and the copying of the chosen row into the registers.
class TFPesqBase : public korv::ui::DialogForm {
    Q_OBJECT
public:
    // Returned columns (register n takes CampoRetorno n) and the search settings.
    std::array<QString, 7> CampoRetorno;
    QString TabelaPesquisa;
    QString ColunasPesquisa = QStringLiteral("*");
    QString EditsPesquisa;
    QString CamposPesquisa;
    QString CampoChave;
    QString OrdemPesquisa;

    // Filter edit n (1 to 10) and the labels over the first three.
    QLineEdit* Edt(int n) const { return m_edits.at(std::size_t(n - 1)); }
    QLabel* RotuloEdit(int n) const { return m_rotulos.at(std::size_t(n - 1)); }
    const EditsDePesquisa& edits() const { return m_edits; }
    // Shows the first `quantidade` edits with these label captions, hiding the others.
    void DefineEditsVisiveis(const QStringList& rotulos);
    // The grid's columns: field and title.
    void DefineColunasGrade(const std::vector<std::pair<QString, QString>>& colunas);

    QWidget* pnlPesquisa;
    QCheckBox* CbContem;
    QPushButton* BotaoPesquisa;  // "Localizar"
    korv::ui::DBGrid* DBGrid_Nivel1;
    korv::ui::DBNavigator* DBNavigator1;
    QPushButton* btnConfirma;
    QPushButton* btnFechar;
    QLabel* lblMessage;
    korv::db::Dataset* QrySelecao;
    korv::ui::DataSource* DSSelecao;

    // The show handler: runs once, when the dialog is first shown.
    virtual void FormShow() = 0;
    virtual void btnConfirmaClick() = 0;
    virtual void btnFecharClick() = 0;
    // Escape and the window's close button cancel, as Cancela does.
    void reject() override;
    // Searches as Localizar does (what F10 and Enter in a filter edit do).
    virtual void PesquisaPorTecla();

protected:
    TFPesqBase(QWidget* parent, const QString& nomeBotaoPesquisa);

    // Where subclasses add their own rows: below the edits, above the grid.
    QVBoxLayout* layoutPrincipal() const { return m_layout; }
    QGridLayout* layoutEdits() const { return m_layoutEdits; }

    // The text of a column of the current row; empty when nothing is open or the result is empty.
    QString valorAtual(const QString& campo) const;
    // Writes every register n whose CampoRetorno n is set.
    void CopiaRetornos(int ate);
    // Puts the values remembered under the caption (or `secao`) into the ten edits (and the
    // filter edits).
    void RestauraFiltros(const QString& secao = {});
    // Saves the ten edits and the six filter values under the caption (or `secao`).
    void GravaFiltros(const QString& secao = {});
    virtual std::array<QString, 6> valoresFiltros() const { return {}; }
    virtual void restauraValoresFiltros(const std::array<QString, 6>& /*valores*/) {}
    // Closes the query and the dialog.
    void Encerra(int resultado);
    void showEvent(QShowEvent* event) override;
    // Enter in a filter edit and F10 search, Enter in the grid picks its row, Escape cancels.
    bool previewKeyDown(QKeyEvent& event) override;
    // Runs a handler as a user's click does: a typed value that does not fit is a warning, any
    // other error goes to the application's error handler.
    void executa(const std::function<void()>& acao);

private:
    void montaTela(const QString& nomeBotaoPesquisa);

    QVBoxLayout* m_layout = nullptr;
    QGridLayout* m_layoutEdits = nullptr;
    EditsDePesquisa m_edits{};
    std::array<QLabel*, 3> m_rotulos{};
    bool m_mostrado = false;
};

// When a member restores the remembered filter values: before the first search (the values
// filter it), after it (the first list is the whole source), or never.
enum class LembrancaFiltros { NaCriacao, AposPrimeiraPesquisa, Nenhuma };

// The settings of one simple lookup.
struct ConfigPesquisaSimples {
    QString titulo = QStringLiteral("Pesquisa");
    QString tabela;
    QString colunas = QStringLiteral("*");
    QStringList rotulos;  // captions of the visible edits, in order
    QString campos;       // the columns of those edits, comma separated
    QString campoChave;
    QString ordem;
    std::array<QString, 4> retornos;  // registers 1 to 4
    std::vector<std::pair<QString, QString>> grade;
    bool contem = false;
    LembrancaFiltros lembranca = LembrancaFiltros::NaCriacao;
    // Registers 2 and 3 without a returned column are emptied (otherwise 2 keeps its value).
    bool limpaRetornosSemCampo = false;
    bool noTopo = true;
    bool tarifario = false;  // routed to the tariff catalog when configured
    // After every search only the rows of the client group in CondicaoPesquisa (a quoted sigla).
    bool filtraGrupoCliente = false;
};

// The simple lookup "Pesquisa": searches when shown (with the remembered values of its edits),
// again at Localizar; only the last filled edit filters. OK (or a double click on the grid)
// returns CampoRetorno1 in RetornoPesquisa1, CampoRetorno2 in RetornoPesquisa2 when set (else
// the register keeps its value) and CampoRetorno3 in RetornoPesquisa3 (emptied when not set);
// Cancela empties the first three registers.
class TFPesqSimples : public TFPesqBase {
    Q_OBJECT
public:
    explicit TFPesqSimples(QWidget* parent = nullptr);
    TFPesqSimples(QWidget* parent, const ConfigPesquisaSimples& config);

    // Optional client-side filter of the result.
    QString FiltroPesquisa;

    QString CampoRetorno1() const { return CampoRetorno[0]; }

    void FormShow() override;
    virtual void LocalizarClick();
    void btnConfirmaClick() override;
    void btnFecharClick() override;
    virtual void DBGrid_Nivel1DblClick();
    virtual void FormKeyPress(QChar& key);

    QLabel* lblPesquisa() const { return RotuloEdit(1); }
    QLabel* Label1() const { return RotuloEdit(2); }
    QPushButton* Localizar() const { return BotaoPesquisa; }

protected:
    // The search of the show and of Localizar, and what a member does after it.
    virtual void Pesquisa();
    virtual void AposPesquisa(bool primeira);
    // The "active only" box a member hands to the search builder.
    virtual QCheckBox* CaixaAtivo() const { return nullptr; }
    // Copies the chosen row into the registers.
    virtual void PreencheRetornos(bool duploClique);
    // Applies a client-side filter to the result (none for an empty expression).
    void FiltraResultado(const QString& expressao);
    void Confirma(bool duploClique);

    void previewKeyPress(QChar& key) override;

    ConfigPesquisaSimples m_config;
};

// The grid of the tariff-model lookups: sequence, description and cubage standard.
std::vector<std::pair<QString, QString>> ColunasModeloTarifa();

// Registers every lookup dialog in the form registry, so that screens of any layer open them by
// class name. The program calls it once at start-up.
void RegistraFormsPesquisa();
