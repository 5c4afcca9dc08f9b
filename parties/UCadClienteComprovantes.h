#pragma once

// The client screen's page "Documentos Exigidos Pelo Cliente": the documents the client requires
// of its shipments (per service and rule, on notes and/or pick-up orders) and the senders each
// requirement is limited to, both added and removed at once by their record procedures; the
// delivery-receipt requirement with its exception cities ("Exceções" saves the client first);
// and the client's miscellaneous-document settings, fields of the client row. The list shown is
// what the client's save writes back (the key "comprovantes" of the saved row).

#include <QJsonArray>
#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QAbstractButton;
class TFCadCliente;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TComprovantesCliente : public QWidget {
    Q_OBJECT
public:
    TComprovantesCliente(TFCadCliente& tela, QWidget* parent);

    // After the client row was opened, saved, cancelled or closed: the lists follow it (read
    // now when the page is shown, else at its next showing).
    void Mostra();
    // After the screen switched its controls.
    void Habilita(bool habilitado);
    // The user's "Especifica Cliente" right, read again at each Incluir and Alterar.
    void LeDireito();
    // The requirements the save writes: the list shown, none when it was not read.
    std::optional<QJsonArray> Lista() const;

    QComboBox* cbDocumento;
    QComboBox* cbServico;
    QComboBox* cbRegra;
    QCheckBox* ck_ND;
    QCheckBox* ck_Coleta;
    QAbstractButton* Bit_IncluiDocumento;
    QAbstractButton* Bit_ExcluiDocumento;
    korv::db::Dataset* qryCliComprov;
    korv::ui::DBGrid* Grade_Comprovantes;
    QLineEdit* Edt_CnpjRemetente;
    QAbstractButton* SB_PesqRemetente;
    QCheckBox* ck_ExigeFatorCubagem;
    QAbstractButton* Bit_IncluiRemetente;
    QAbstractButton* Bit_ExcluiRemetente;
    korv::db::Dataset* qryCliComprovRemetente;
    korv::ui::DBGrid* Grade_Remetentes;
    QAbstractButton* Bit_Excecoes;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    QWidget* montaDocumentos();
    QWidget* montaRemetentes();
    QWidget* montaComprovante();
    QWidget* montaDiversos();

    QString chave() const;
    bool editando() const;
    void carrega();
    void carregaCombos();
    void abreDocumentos();
    void abreRemetentes();
    void mostraFatorCubagem();
    QCheckBox* exigeComprovante() const;
    void habilitaExcecoes();

    void incluiDocumento();
    void excluiDocumento();
    void pesquisaRemetente();
    void gravaRemetente(const QString& tipo, const QString& remetente);
    void excecoes();

    TFCadCliente& m_tela;
    QString m_servicosDe;    // the CNPJ root whose services the combo holds
    bool m_combos = false;   // documents and rules read
    bool m_pendente = true;  // the lists are to be read at the next showing
    bool m_direitoEspecifica = false;
};
