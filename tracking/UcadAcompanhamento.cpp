#include "tracking/UcadAcompanhamento.h"

#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"

TFcadAcompanhamento::TFcadAcompanhamento(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FcadAcompanhamento"));
    setWindowTitle(QStringLiteral("Acompanhamento"));
    QryHistoric = new korv::db::Dataset(
        FDMDataBase->ADODatabase,
        QStringLiteral("select data_hora, cod_ocorrencia, ds_ocorrencia, observacao, usuario "
                       "from dbo.view_historico_carga where numero = :NUMERO and grpemp = :GRPEMP and tipo = :TIPO "
                       "order by data_hora, id"),
        this);
    QryHistoric->setObjectName(QStringLiteral("QryHistoric"));
    DS_Historic = new korv::ui::DataSource(QryHistoric, this);
    GridHistorico = new korv::ui::DBGrid(this);
    GridHistorico->setObjectName(QStringLiteral("GridHistorico"));
    GridHistorico->setDataSource(DS_Historic);
    GridHistorico->setColumns({{.fieldName = QStringLiteral("DATA_HORA"), .title = QStringLiteral("Data/Hora")},
                               {.fieldName = QStringLiteral("COD_OCORRENCIA"), .title = QStringLiteral("Cód.")},
                               {.fieldName = QStringLiteral("DS_OCORRENCIA"), .title = QStringLiteral("Ocorrência")},
                               {.fieldName = QStringLiteral("OBSERVACAO"), .title = QStringLiteral("Observação")},
                               {.fieldName = QStringLiteral("USUARIO"), .title = QStringLiteral("Usuário")}});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GridHistorico);
}
