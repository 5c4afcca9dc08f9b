#pragma once

#include <vector>

#include "platform/ui/Screen.h"

class QTabWidget;

// "Cadastro de Menu": the registry of the menu tree, one tab per level. Each level lists the
// entries below the current entry of the level above and posts its rows straight to its table;
// its tool bar adds, deletes (with every entry and right below it), saves and cancels. The texts
// are kept as typed: they must equal the menu captions that the rights name.
//
// Objects are named by level n: QryNiveln, dsNiveln, DBGridNiveln, ToolBarNiveln, IncluirNiveln,
// ExcluirNiveln, GravarNiveln, CancelarNiveln, SairNiveln, DBNavigatorNiveln, TabNiveln; the
// tabs are in PageControl.
class TFCadMenu : public korv::ui::Form {
    Q_OBJECT
public:
    static constexpr int kNiveis = 5;

    explicit TFCadMenu(QWidget* parent = nullptr);
    ~TFCadMenu() override;

    // The tool-bar handlers of level `nivel` (1 to 5).
    void IncluirClick(int nivel);
    void ExcluirClick(int nivel);
    void GravarClick(int nivel);
    void CancelarClick(int nivel);
    void SairClick();
    // Whether a new row is pending (Incluir until Gravar or Cancelar).
    bool Inserindo() const { return m_inserindo; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Nivel;
    void criaDatasets();
    void montaTela();
    QWidget* montaPagina(int nivel);
    void montaBarra(int nivel, QWidget* pagina);
    void montaCampos(int nivel, QWidget* pagina);
    void novoRegistro(int nivel);
    void atualizaEstado();
    Nivel& nivel(int nivel);

    QTabWidget* PageControl = nullptr;
    std::vector<Nivel> m_niveis;
    bool m_inserindo = false;
};
