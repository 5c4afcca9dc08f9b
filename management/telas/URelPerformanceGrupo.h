#pragma once

// "Performance por Grupo": the invoices of a period compared by billing group. The web
// application answers the workbook ("perforgrupo"); the screen saves it in the working folder,
// writes the label "Vl.Líquido" where column C of its first three sheets holds the placeholder
// "-1", and opens it.

#include <QString>
#include <QStringList>

#include "platform/ui/Screen.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace performance_grupo {

// The request's lines; `grupo` is the combo's text ("12 - INDUSTRIA"), whose part before the
// first hyphen is sent, and no line at all when it is empty.
QStringList linhasPedido(const QDate& inicio, const QDate& fim, const QString& grupo, bool somentePagas,
                         const QString& valorInicial, const QString& valorFinal, const QString& sessao);
// The typed limit when it is a whole number, else the default.
QString valorOuPadrao(const QString& texto, const QString& padrao);

}  // namespace performance_grupo

// Column C of sheets 1 to 3: every cell that is exactly "-1" becomes "Vl.Líquido"; the file is
// saved again. Throws ErroPlanilha for a workbook of fewer than three sheets.
void FormataPlanilhaGrupo(const QString& arquivo);

class TFRelPerformance_Grupo : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelPerformance_Grupo(QWidget* parent = nullptr);

    void ImprimirClick();

    QDateEdit* DataInicio;
    QDateEdit* DataFim;
    QLineEdit* edtVlIni;
    QLineEdit* edtVlFim;
    QComboBox* cbGrupoFat;
    QCheckBox* ckpagas;
    QProgressBar* Pgbar;
    QPushButton* Imprimir;
    QPushButton* Sair;

private:
    void FormCreate();
};
