#pragma once

// "Escolha a Transportadora para a carga expressa": the carrier of a Scopus file's express
// cargo. A click on either carrier answers and closes; the dialog cannot be closed unanswered.

#include <QString>

#include "platform/ui/Screen.h"

class QRadioButton;

class TFrmTransp : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFrmTransp(QWidget* parent = nullptr);

    QRadioButton* rbtnTam;
    QRadioButton* rbtnVarigVasp;

    QString Transportadora() const { return m_escolha; }
    bool Respondido() const { return !m_escolha.isEmpty(); }

    void rbtnTamClick();
    void rbtnVarigVaspClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QString m_escolha;
};
