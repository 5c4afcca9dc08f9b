#pragma once

// "Autorização": a supervisor's consent to an operation that needs a named right. The
// supervisor types company group, user and password (and a justification where asked); the
// database checks the password and the enabled level-4 right named by the four captions, counts
// the tries (an account with too many recent failures is refused for a while) and records the
// authorisation. Every refusal shows the same "Usuário ou senha Inválidos!" and leaves the dialog
// open. After it closes: RetornoPesquisa1 the group (empty: refused or cancelled),
// RetornoPesquisa2 the user, RetornoPesquisa3 the justification; RetornoPesquisa4 stays empty.

#include <QString>

#include "platform/ui/Screen.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFAutorizacao : public korv::ui::DialogForm {
    Q_OBJECT
public:
    // The memo's own limit.
    static constexpr int TamanhoMemo = 500;

    // Fills the dialog (the password always empty) and empties RetornoPesquisa1..4. A limit of 0
    // leaves the memo's own.
    TFAutorizacao(QWidget* owner, const QString& nivel2, const QString& nivel3, const QString& nivel4,
                  const QString& grupo, const QString& usuario, const QString& justificativa, int limite,
                  const QString& nivel1 = QStringLiteral("Operacional"));
    // Creates the dialog, shows it modally and returns when it has closed (and been freed); the
    // answer is in the registers.
    static void CriaAutorizacao(QWidget* owner, const QString& nivel2, const QString& nivel3,
                                const QString& nivel4, const QString& grupo, const QString& usuario,
                                const QString& justificativa, int limite,
                                const QString& nivel1 = QStringLiteral("Operacional"));

    // True when the typed user and password are right and the user holds the enabled right; the
    // authorisation is then recorded. A group that is not a number, or a database error, is false.
    bool ValidaAutorizacao();

    QLineEdit* Edt_Grupo;
    QLineEdit* Ed_Usuario;
    QLineEdit* Ed_Senha;
    QPlainTextEdit* Memo;
    QPushButton* BtnOkEstorno;
    QPushButton* BitBtn1;

    void BtnOkEstornoClick();
    void BitBtn1Click();
    // Escape and the window's close button cancel.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montaTela();
    int limiteMemo() const;
    void cortaJustificativa();

    QString m_niveis[4];
    int m_limite = 0;
};
