#pragma once

// "Pesquisa Comissão Acordada": the agreed commissions of one company group, narrowed by any
// digits of the ND number or else by a range of agreed values. "OK" leaves the current row in
// RetornoPesquisa1 (ND), 2 (group), 3 (value) and 4 (operation); all four empty when no search
// was made.

#include <QLineEdit>
#include <QPushButton>

#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/Screen.h"

class TFPeqComissaoAcordada : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFPeqComissaoAcordada(QWidget* parent = nullptr);

    void LocalizarClick();
    void OKClick();

    QLineEdit *EdtGrupo, *EdtNumeroND, *EdtValorDe, *EdtValorAte;
    QPushButton *Localizar, *OK;
    korv::db::Dataset* QryPesquisa;
    korv::ui::DataSource* DsPesquisa;
    korv::ui::DBGrid* GrdPesquisa;
    korv::ui::DBNavigator* Navegador;

private:
    void montaTela();
    bool m_pesquisou = false;
};

// The search of the lookup: the statement and its values for the filters typed (the ND digits
// win over the value range). Answers an empty statement when the group is missing.
struct PesquisaComissaoAcordada {
    QString sql;
    QVariantList valores;
};
PesquisaComissaoAcordada MontaPesquisaComissaoAcordada(const QString& grupo, const QString& nd, const QString& de,
                                                       const QString& ate);
