#pragma once

#include <QString>
#include <array>

#include "platform/db/Dataset.h"
#include "platform/ui/Screen.h"

class QTabWidget;
class QToolButton;

namespace korv::ui {
class DataSource;
class DBEdit;
class DBGrid;
class DBNavigator;
}  // namespace korv::ui

// "Cadastro de Menu": the registry of the menu tree, one tab per level. Each level lists the
// entries below the current entry of the level above; its tool bar adds, deletes (with every
// entry and right below it), saves and cancels. The texts are kept as typed: they must equal the
// menu captions that the rights name.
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

    // One level of the tree: its query, data source, grid and tool bar.
    struct Nivel {
        korv::db::Dataset* Qry = nullptr;
        korv::ui::DataSource* DS = nullptr;
        korv::ui::DBGrid* Grade = nullptr;
        korv::ui::DBNavigator* Navegador = nullptr;
        QToolButton* Incluir = nullptr;
        QToolButton* Excluir = nullptr;
        QToolButton* Gravar = nullptr;
        QToolButton* Cancelar = nullptr;
        QToolButton* Sair = nullptr;
    };
    const Nivel& nivel(int nivel) const { return m_niveis[std::size_t(nivel - 1)]; }

    QTabWidget* PageControl;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void montaTela();
    QWidget* montaPagina(int nivel);
    void criaDatasets();
    void abreDatasets();
    void novoRegistro(int nivel, korv::db::Dataset& registro);
    void atualizaEstado();
    Nivel& nivelMut(int nivel) { return m_niveis[std::size_t(nivel - 1)]; }

    std::array<Nivel, kNiveis> m_niveis;
    bool m_inserindo = false;
};
