#pragma once

// Follow-up panel of a document: its cargo history with a readable result per event, the
// occurrence record registered against it (code, providence, solution and remarks) and the
// comments staff exchange about it. Other screens embed it in their "Ocorrência" tab: they create
// it, give it a parent, show it without border, then close, parametrise (NUMERO, GRPEMP, TIPO
// "E" dispatch note or "C" pick-up) and open its history query QryHistoric; the rest follows the
// opening.

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

class TFcadAcompanhamento : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFcadAcompanhamento(QWidget* parent = nullptr);
    ~TFcadAcompanhamento() override;

    // The solution word of an occurrence's SAC letter; null for a letter that names none.
    static QVariant Solucao(const QString& sac);

    void GridHistoricoDblClick();
    void GridHistoricoTitleClick(int coluna);
    void IncluirClick();

    korv::db::Dataset* QryHistoric;
    korv::db::Dataset* QryOcor;
    korv::db::Dataset* qryHistOcor;
    korv::db::Dataset* qryNDMsg;
    korv::ui::DataSource* DS_Historic;
    korv::ui::DataSource* dsHistOcor;
    korv::ui::DataSource* dsNDMsg;
    korv::ui::DBGrid* GridHistorico;
    QTabWidget* PageControl;
    QComboBox *CbOcorrencia, *CbProvidencia, *CbSolucao;
    korv::ui::DBGrid* GridRemarks;
    korv::ui::DBGrid* DBGrid1;
    QPlainTextEdit* edtComentarios;
    QPushButton* Incluir;

private:
    void historicoAberto();
    void historicoFechado();
    void mostraOcorrencia();
    void ocorrenciaSemRegistro();
    bool m_crescente = false;
    // The occurrence and providence named by the history when the document has no record.
    QPair<QString, QString> m_ocorrenciaDoHistorico;
};
