#pragma once

// The "Restrições" tab of the occurrence-code register: customers that refuse the code (as
// sender, recipient or both) with their change log, the code to apply instead for a cargo
// content, the users the code is restricted to and the users who may validate its records.
// Each list is written at once by its own procedure, apart from the code's Gravar.
//
// Objects: EdtCnpjRestricao, SB_PESQCliente, RgSituacao (RbRemetente, RbDestinatario, RbAmbos),
// ADICIONA, ExcluirCnpj, GridClientesNaoAceita, GridLogClientes, CbConteudo, EdtOcorrAplicar,
// SB_PesqOcorr, SpeedButton4 (add), SpeedButton3 (remove), GridConteudo, cbUsuaRestricao,
// lbUsuaRestricao, addUsuaRestricao, delUsuaRestricao, cbUsuaRestricaoValida,
// lbUsuaRestricaoValida, addUsuaRestricaoValida, delUsuaRestricaoValida.

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace korv::db {
class Connection;
class Dataset;
}  // namespace korv::db

class TRestricoesCodOcorrencia : public QWidget {
    Q_OBJECT
public:
    TRestricoesCodOcorrencia(korv::db::Connection* conexao, QWidget* parent = nullptr);

    // Shows the restrictions of the code (empty: none loaded).
    void Carrega(const QString& codigo);
    // The content and user controls work only while the code is included or changed.
    void Habilita(bool editando);
    // The content and user pick lists, again (after the catalogues change).
    void PreencheListas();

    void SB_PESQClienteClick();
    void ADICIONAClick();
    void ExcluirCnpjClick();
    void SB_PesqOcorrClick();
    void SpeedButton4Click();
    void SpeedButton3Click();
    void addUsuaRestricaoClick();
    void delUsuaRestricaoClick();
    void addUsuaRestricaoValidaClick();
    void delUsuaRestricaoValidaClick();

    QLineEdit* EdtCnpjRestricao;
    QRadioButton *RbRemetente, *RbDestinatario, *RbAmbos;
    QPushButton *ADICIONA, *ExcluirCnpj;
    QComboBox* CbConteudo;
    QLineEdit* EdtOcorrAplicar;
    QPushButton *SB_PesqOcorr, *SpeedButton4, *SpeedButton3;
    QComboBox *cbUsuaRestricao, *cbUsuaRestricaoValida;
    QListWidget *lbUsuaRestricao, *lbUsuaRestricaoValida;
    QPushButton *addUsuaRestricao, *delUsuaRestricao, *addUsuaRestricaoValida, *delUsuaRestricaoValida;
    korv::db::Dataset* QryClientes;
    korv::db::Dataset* QryLogClientes;
    korv::db::Dataset* QryConteudo;

private:
    void cliente(const QString& acao, const QString& cnpj);
    void usuario(bool validacao, const QString& acao, const QString& nome);
    void listaUsuarios(bool validacao);
    QString situacao() const;

    korv::db::Connection* m_conexao;
    QString m_codigo;
    QString m_codigoAplicar;
    bool m_editando = false;
};
