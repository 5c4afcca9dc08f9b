#pragma once

// "Cadastro de Usúario": the users of every company group (one row of MODULOUSUA per group
// and user name) with their settings, and their rights on the menu tree, toggled level by level
// (refusing an entry refuses what hangs on it). Passwords are cleared or inactivated only
// through the database's password functions; the screen never shows one.

#include <QString>
#include <array>

#include "platform/db/Dataset.h"
#include "platform/ui/Screen.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace korv::ui {
class DataSource;
class DBCheckBox;
class DBEdit;
class DBGrid;
class DBLookupCombo;
class DBNavigator;
}  // namespace korv::ui

class TFCadUsuario : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadUsuario(QWidget* parent = nullptr);
    ~TFCadUsuario() override;

    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void GravarClick();
    void CancelarClick();
    void PesquisarClick();
    void SairClick();
    void Btn_LimparSenhaClick();
    void Btn_InativarSenhaClick();
    void Btn_LimparSessaoClick();
    void Btn_MatriculaClick();
    // Opens the copy of rights: the ordinary rights, or with `ged` those of the archive.
    void CopiaDireitosClick(bool ged);
    void SB_PesqLocalClick();
    void SB_PesqGrpVevClick();
    void SB_PesqGrpVxdClick();
    void SB_PesqFornecVxdClick();
    // Toggles the current right of a grid: level 1 to 5, or the buttons of level 3 or 4.
    void AlternaDireito(int nivel, bool botao = false);
    // Moves the grid of the level to the first row whose text begins with what the user types.
    void LocalizarClick(int nivel);

    // Whether "Limpar" was pressed on the row being changed (the password is cleared by Gravar).
    bool LimpaSenhaPendente() const { return m_limpaSenha; }

    // Tool bar.
    QPushButton* Incluir;
    QPushButton* Alterar;
    QPushButton* Excluir;
    QPushButton* Gravar;
    QPushButton* Cancelar;
    QPushButton* Pesquisar;
    QPushButton* Sair;
    korv::ui::DBNavigator* Navegador;
    // The user.
    korv::db::Dataset* Qry_Usuario;
    korv::ui::DataSource* DS_Usuario;
    korv::db::Dataset* Qry_Grupo;
    korv::db::Dataset* Qry_Departamento;
    korv::db::Dataset* Qry_Funcao;
    korv::ui::DBLookupCombo* DBLCB_Grupo;
    korv::ui::DBLookupCombo* DBLCB_Departamento;
    korv::ui::DBLookupCombo* DBLCB_Funcao;
    QLineEdit* Edt_Senha;
    QPushButton* Btn_LimparSenha;
    QPushButton* Btn_CopiaDireitos;
    QPushButton* Btn_Matricula;
    QPushButton* Btn_InativarSenha;
    QPushButton* Btn_LimparSessao;
    QPushButton* Btn_CopiaGed;
    QToolButton* SB_PesqLocal;
    QToolButton* SB_PesqGrpVev;
    QToolButton* SB_PesqGrpVxd;
    QToolButton* SB_PesqFornecVxd;
    // The rights: levels 1 to 5 (index 0 to 4) and the buttons of levels 3 and 4.
    QTabWidget* PageControl;
    struct Grade {
        korv::db::Dataset* Qry = nullptr;
        korv::ui::DataSource* DS = nullptr;
        korv::ui::DBGrid* Grade = nullptr;
        QToolButton* Alterna = nullptr;
    };
    std::array<Grade, 5> Niveis;
    Grade Btn3;
    Grade Btn4;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void criaDatasets();
    void montaTela();
    QWidget* montaDados();
    QWidget* montaDireitos();
    Grade criaGrade(QWidget* pai, const QString& nome, korv::db::Dataset* dataset, const QString& campo,
                    const QString& titulo, int nivel, bool botao);
    void atualizaEstado();
    void mostraSenha();
    void abreDireitos();
    void pesquisaExterna(const QString& titulo, const QString& tabela, const QString& id, const QString& descricao,
                         const QString& campo);
    void reabreUsuarios(const QVariant& grupo, const QString& usuario);
    int grupoAtual() const;
    QString usuarioAtual() const;

    bool m_limpaSenha = false;
};
