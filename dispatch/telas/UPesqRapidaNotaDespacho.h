#pragma once

// "Pesquisa": names one dispatch note by company group and number. The number is completed with
// the prefix chosen when the group numbers its notes in series. After it closes, RetornoPesquisa1
// holds the group code and RetornoPesquisa2 the number found (both empty when none). It remembers
// the last group and number found on this workstation.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "platform/ui/Screen.h"

class TFPesqRapidaNotaDespacho : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFPesqRapidaNotaDespacho(QWidget* parent = nullptr);

    QLineEdit* Edt_Grupo;
    QToolButton* btnPesq;
    QLabel* Lbl_ND1;
    QLineEdit* Edt_ND1;
    QPushButton* Pesquisar;
    QComboBox* cbPrefixo;

    void Edt_GrupoChange();
    void Edt_GrupoExit();
    void SB_PesqGrupoClick();
    void Edt_ND1Exit();
    void PesquisarClick();

    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;
    void previewKeyPress(QChar& key) override;

private:
    bool m_fechando = false;
    void montaTela();
    void carregaPrefixos();
    // The number searched: the typed one, or that number in the series of the selected prefix.
    qint64 numeroPesquisado(qint64 digitado) const;
};

