#pragma once

// The program's own small mail window, "Nova mensagem". In compose mode the user fills To, Cc,
// Bcc, the subject, the text and the attachments; addresses are completed while typing from the
// address source of the database (users' and clients' addresses, view dbo.enderecos_email)
// and picked in TFSelecionaEnderecos. The caller then queues the message (EditaEmail). In read
// mode (PanelVisualizar and ToolBar1 shown) it shows a received message with a reply button.
//
// Setting "Mail"/"WAB": "false" turns the address source off (nothing is completed).

#include <QStringList>

#include "platform/ui/Screen.h"
#include "platform/ui/StartMessage.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class QWidget;

class TFComporMail : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFComporMail(QWidget* parent = nullptr);

    // Compose group
    QWidget* Panel1;
    QPushButton* bntPara;
    QPushButton* btnCC;
    QPushButton* btnBCC;
    QLineEdit* EdtPara;
    QLineEdit* EdtCC;
    QLineEdit* EdtBcc;
    QWidget* Panel3;
    QLineEdit* EdtAssunto;
    QListWidget* LstAtach;
    QPlainTextEdit* EdtMensagem;
    QToolBar* ToolBar;
    QToolButton* ToolButton1;
    QToolButton* ToolButton3;
    QToolButton* btnFechar1;
    // Read group
    QWidget* PanelVisualizar;
    QLineEdit* EditRementente;
    QLineEdit* EditData;
    QLineEdit* EditPara;
    QToolBar* ToolBar1;
    QToolButton* btnResponder;
    QToolButton* btnEnderecos;
    QToolButton* btnFechar2;

    bool ConfirmaEnvio = false;
    QStringList ListaEnderecos;
    QString ArquivoVisualizado;

    // Shows only the compose group (the read group hidden), or only the read group.
    void ModoComposicao(bool compor);
    // The attachment paths of LstAtach, in order.
    QStringList Anexos() const;

    // Handlers
    void FormShow();
    void EdtBccKeyUp(QLineEdit* edit, int tecla, const QString& texto);
    void bntParaClick();
    void btnEnderecosClick();
    void ToolButton1Click();
    void ToolButton3Click();
    void btnFechar1Click();
    void btnFechar2Click();
    void btnResponderClick();
    void LstAtachDblClick();

protected:
    // FormShow runs from the start message posted at creation, shown or not.
    void startMessage(const korv::ui::StartMessageEvent& message) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaTela();
};

// The addresses of the database address source (trimmed, unique, in order of address).
QStringList CarregaEnderecos();
// Completes the word under the caret of the edit to the first entry that begins with it
// (letter case ignored): the rest of the entry is selected and the caret stays. False when no
// entry matches.
bool CompletaEndereco(QLineEdit* edit, const QStringList& enderecos);

// Picks recipients from the address source: "Para", "CC" and "BCC" add the selected entries to
// their lists. With `somenteConsulta` only browsing ("Endereços"). Answers false when cancelled
// (the lists are left as they were).
bool SelecionaEnderecos(QWidget* dono, QStringList& para, QStringList& cc, QStringList& cco,
                        bool somenteConsulta = false);

// Prepares a message for the user to finish. Compose: TFComporMail with subject, recipients and
// text filled; closed to send, it is queued (EnviaEmailListas); "Fechar" sends nothing.
// Otherwise an unsent .eml in the working folder is handed to the desktop's mail program.
void EditaEmail(const QString& assunto, const QStringList& para, const QStringList& cc, bool compor,
                const QStringList& linhasCorpo);
