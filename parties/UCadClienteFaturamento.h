#pragma once

// The client screen's tab "Informações Financeiras / Cobrança": how the client is documented and
// invoiced. Its flags and limits are fields of the client row, saved with it; the billing term
// and the consistency checks of the billing party travel with the client's save (the key
// "faturamento" of the saved row); the billing clerks and the banks of the billing party's CNPJ
// root and the client's payer exceptions are added and removed at once, each by its own record
// procedure, while the client is being typed.

#include <QJsonObject>
#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QAbstractButton;
class TFCadCliente;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TFaturamentoCliente : public QWidget {
    Q_OBJECT
public:
    TFaturamentoCliente(TFCadCliente& tela, QWidget* parent);

    // After the client row was opened, saved, cancelled or closed.
    void Mostra();
    // After the screen switched its controls: the rules of the tab on top.
    void Habilita(bool habilitado);
    // The billing party was typed or chosen: its term, clerks, banks and checks.
    void CobrancaMudou();
    // Before the save: the term copied into the client row.
    void PreparaGravacao();
    // What the save carries beside the row.
    QJsonObject Companheiros() const;
    // Whether the tab may be shown: a billing party is named (or a new client is typed, which
    // the save makes its own billing party). Refuses with the message otherwise.
    bool PodeEntrar();

    // Billing term.
    QComboBox* cbPeriodicidade;
    QLineEdit* Edt_PrazoDias;
    QLineEdit* Edt_PrazoFat;
    // Billing clerks.
    QLineEdit* Edt_GrupoFaturista;
    QAbstractButton* SB_PesqGrupoFaturista;
    QComboBox* cbFaturista;
    QAbstractButton* Bit_IncluiFaturista;
    QAbstractButton* Bit_ExcluiFaturista;
    korv::db::Dataset* Qry_Faturista;
    korv::ui::DBGrid* Grade_Faturista;
    // Payer exceptions.
    QLineEdit* Edt_CnpjPagador;
    QLineEdit* Edt_NomePagador;
    QAbstractButton* SB_PesqPagador;
    QCheckBox* ck_Fatura;
    QCheckBox* ck_ND;
    QCheckBox* ck_CriterioInverso;
    QAbstractButton* Bit_IncluiPagador;
    QAbstractButton* Bit_ExcluiPagador;
    korv::db::Dataset* Qry_Pagador;
    korv::ui::DBGrid* Grade_Pagador;
    // Allowed banks.
    QLineEdit* Edt_SiglaBanco;
    QLineEdit* Edt_DescBanco;
    QAbstractButton* SB_PesqBanco;
    QAbstractButton* Bit_IncluiBanco;
    QAbstractButton* Bit_ExcluiBanco;
    korv::db::Dataset* Qry_Banco;
    korv::ui::DBGrid* Grade_Banco;
    // Consistency checks.
    QGroupBox* GB_Consistencias;
    QListWidget* lst_Consistencias;
    QCheckBox* ck_SelecionarTodos;
    // Establishment type.
    QAbstractButton* SB_PesqEstabelecimento;
    QLineEdit* Edt_DescEstabelecimento;

private:
    QWidget* montaFlags();
    QWidget* montaOutros();
    QWidget* montaFaturamento();
    QWidget* montaFaturistas();
    QWidget* montaPagadores();
    QWidget* montaBancos();
    QWidget* montaConsistencias();
    korv::db::Dataset* lista(const QString& nome, const QString& sql);

    QString cobranca() const;
    QString chave() const;
    bool editando() const;
    void mostraPrazo();
    void mostraConsistencias();
    void mostraEstabelecimento();
    void abreFaturistas();
    void abrePagadores();
    void abreBancos();
    void carregaUsuarios();
    void regraRedespacho();

    void pesquisaGrupoFaturista();
    void incluiFaturista();
    void excluiFaturista();
    void pesquisaPagador();
    void gravaPagador(const QString& tipo, const QString& excecao, bool fatura, bool nd, bool inverso);
    void pesquisaBanco();
    void gravaBanco(const QString& tipo);
    void pesquisaEstabelecimento();
    void pesquisaGrupoCte();
    // Runs a record procedure of a list; a database error is shown with its own text.
    bool executa(const QString& sql, const QVariantList& valores, int icone);

    TFCadCliente& m_tela;
    QList<int> m_tiposConsistencia;      // ids of every check, in the order of the list
    QList<int> m_consistenciasGuardadas;  // the billing party's checks when its row was opened
    QString m_cobrancaMostrada;
    bool m_abrindoBancos = false;
};
