#pragma once

// "Cadastro de acesso de Cliente ao site": the web-site accounts of clients, agents and the
// forwarder's branches. The list shows one page of accounts, found by a column and a value on the
// server; the account is saved through the database, which checks the rights of this screen's
// menu place again and keeps only the password's hash ("Senha" sets a new one, never shows it).

#include "platform/ui/Screen.h"

class QComboBox;
class QLineEdit;
class QPushButton;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DataSource;
class DBGrid;
}

class TFrmCliAcessoWeb : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFrmCliAcessoWeb(QWidget* parent = nullptr);

    void IncluirClick();
    void AlterarClick();
    void GravarClick();
    void CancelarClick();
    void ExcluirClick();
    void PesquisarClick();
    void EmailAtivacaoClick();

    // Shows the accounts whose `coluna` (a column of the search) starts with `valor`, one page.
    void Pesquisa(const QString& coluna, const QString& valor);
    bool Editando() const { return !m_acao.isEmpty(); }

    // The columns the search offers: caption and column.
    static const std::vector<std::pair<QString, QString>>& ColunasPesquisa();

    korv::db::Dataset* Qry_Acessos;
    korv::ui::DataSource* ds_Acessos;
    korv::ui::DBGrid* Grade;
    QLineEdit *Edt_Usuario, *Edt_Cnpj, *Edt_Senha, *Edt_SiglaAgente, *Edt_Email, *Edt_CnpjPagador, *Edt_PortaEtiquetas;
    QComboBox *cbTipo, *cbGrupo, *cbExibeValores;
    QPushButton *Incluir, *Alterar, *Excluir, *Gravar, *Cancelar, *Pesquisar, *Sair, *Bit_EmailAtivacao;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void montaTela();
    void mostraConta();
    void habilitaEdicao(bool editando);
    void botoes();
    void recusa(const QString& mensagem);
    QString m_acao;
    QString m_coluna;
    QString m_valor;
};
