#pragma once

// A tab of the holidays screen for the holidays of one state or one city: the state (or city)
// chosen above the list, the list of that place's holiday on the date shown, and its own tool bar
// Incluir, Excluir, Gravar, Cancelar, Pesquisar, Importar over the record procedure of the level.
// The place's rows never depend on a national holiday: a state or city holiday is kept on any
// date.
//
// Objects, by the level's suffix S ("Estado" or "Cidade"): ToolBar<S>, Incluir<S>, Excluir<S>,
// Gravar<S>, Cancelar<S>, Pesquisar<S>, Importar<S>, Edt<S> (sigla or city code), EdtNome<S>,
// SB_Pesq<S>, DBGrid<S>, Painel<S> with the fields DATA and DESCRICAO, Qry<S>.

#include <QPushButton>
#include <QVariant>
#include <QWidget>
#include <memory>

#include "FuncaoGlobal/UEditorRegistro.h"
#include "forms/UCamposTela.h"
#include "platform/ui/DBGrid.h"

class QLineEdit;
class QToolBar;
class TFCadModel;
namespace korv::db {
class Dataset;
class StoredProc;
}  // namespace korv::db
namespace korv::ui {
class DataSource;
}

class TAbaFeriadoRegional : public QWidget {
    Q_OBJECT
public:
    enum class Nivel { Estado, Cidade };

    TAbaFeriadoRegional(TFCadModel* tela, Nivel nivel, QWidget* parent = nullptr);
    ~TAbaFeriadoRegional() override;

    // Shows the place's holiday on this date ("dd/mm/aaaa"; empty: none), keeping the place.
    void MostraData(const QString& data);
    // Shows the holiday of this date and place.
    void Abre(const QString& data, const QString& local);
    void Fecha();
    bool EmEdicao() const;
    // The place chosen (state sigla or city code), empty when none.
    const QString& Local() const { return m_local; }

    void IncluirClick();
    void ExcluirClick();
    void GravarClick();
    void CancelarClick();
    void PesquisarClick();
    void ImportarClick();
    void SB_PesqLocalClick();
    // Buttons by the rights of the screen and the list's state.
    void Atualiza();

    QToolBar* ToolBar;
    QPushButton* Incluir;
    QPushButton* Excluir;
    QPushButton* Gravar;
    QPushButton* Cancelar;
    QPushButton* Pesquisar;
    QPushButton* Importar;
    QLineEdit* EdtLocal;
    QLineEdit* EdtNomeLocal;
    QAbstractButton* SB_PesqLocal;
    korv::ui::DBGrid* Grade;
    QWidget* Painel;
    TCamposTela* Campos;
    korv::db::Dataset* Qry;
    korv::ui::DataSource* ds;
    korv::db::StoredProc* Stored;

signals:
    // A holiday of the place was deleted or imported: the national holiday shown is read again.
    void alterouFeriados();

private:
    QPushButton* botao(const QString& nome, const QString& legenda, void (TAbaFeriadoRegional::*handler)());
    QString campoLocal() const;
    void escolheLocal(const QString& codigo, const QString& nome);

    TFCadModel* m_tela;
    Nivel m_nivel;
    QString m_sufixo;
    QString m_data;
    QString m_local;
    std::unique_ptr<TEditorRegistro> m_editor;
};
