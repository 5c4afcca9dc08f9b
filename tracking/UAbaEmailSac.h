#pragma once

// The "&Email" tab of "Lançamento de Ocorrências": the customer-service mails of the open record
// (DBGrid1 over QryEmail, the text of the current one in RichEditMail), "Cria nova", "Responder",
// "Enviar/Receber" (the mailbox drained on a worker with its own connection, the screen minimised
// and not closable meanwhile), "Endereços", the Delete key, and the workstation's recipient
// entries of the grids' pop-up menu. The rules live in TEmailSac (tracking/UEmailSac.h).

#include <QDateTime>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

class QMenu;
class QPlainTextEdit;
class QToolButton;
class QProgressBar;
class QThread;
class TFCadRegistroOcorrencia;
class TEmailSac;

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TAbaEmailSac : public QWidget {
    Q_OBJECT
public:
    TAbaEmailSac(TFCadRegistroOcorrencia& tela, QWidget* pai);
    ~TAbaEmailSac() override;

    QToolButton *btnNova, *btnResponder, *btnReceber, *ToolButton7;
    korv::ui::DBGrid* DBGrid1;
    QPlainTextEdit* RichEditMail;
    korv::db::Dataset* QryEmail;
    // The pop-up of the history, NF and ND grids: "Redigir &E-mail", "&Adicionar Destinatário",
    // "&Excluir Destinatário", then the recipient entries.
    QMenu* PopupMenu;

    // The record opened or closed: the list follows it.
    void AbreLista();
    bool PodeFechar() const { return m_podeFechar; }
    bool Recebendo() const { return m_worker != nullptr; }

    void btnNovaClick();
    void EnviarEmail1Click();
    void btnResponderClick();
    void ResponderEmailSac();  // the reply of the current mail
    void btnReceberClick();
    void DsEmailDataChange();
    void DBGrid1DblClick();
    void DBGrid1KeyDown();  // the Delete key on the list
    void AdicionarDestinatrio1Click();
    void ExcluirDestinatrio1Click();
    void ToolButton7Click();
    void MontaMenuDestinatarios();


Q_SIGNALS:
    // A receive started by btnReceberClick has ended (the list is open again).
    void recebimentoTerminou();

private:
    void montaTela();
    bool temItemAberto(const QString& texto);
    bool temListaComEmails();
    void ComporEmailSac(const QString& corpo, const QString& para, const QString& pagador, const QString& copiaExtra);
    QString EmailCodigoOcorrencia();
    QString prefixoDestinatarios() const;
    void terminaRecebimento();

    TFCadRegistroOcorrencia& m_tela;
    std::unique_ptr<TEmailSac> m_email;
    std::unique_ptr<korv::db::Dataset> m_lista;
    bool m_podeFechar = true;
    QThread* m_worker = nullptr;
    QProgressBar* m_progresso = nullptr;
    std::atomic_bool m_cancelar{false};
};
