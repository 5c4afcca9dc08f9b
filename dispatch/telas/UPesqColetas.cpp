/*
 * Lists pick-up orders from a dataset supplied by the caller and returns the chosen one through
 * global registers. The constructor binds the grid to the dataset without opening it, and a double
 * click copies the keys of the current row and accepts.
 */
#include "dispatch/telas/UPesqColetas.h"

#include <QVBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

TFPesqColetas::TFPesqColetas(QWidget* owner, korv::db::Dataset* coletas)
    : korv::ui::DialogForm(owner)
{
    setObjectName(QStringLiteral("TFPesqColetas"));
    // The dialog survives its closing, so its lifetime stays with the caller or the owner widget.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Pesquisa de Coletas"));
    DS_Coletas = new korv::ui::DataSource(coletas, this);
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new korv::ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Coletas);
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    DBGrid1->setColumns({{QStringLiteral("cod_grupoempresa"), QStringLiteral("Grp")},
                         {QStringLiteral("numero_coleta"), QStringLiteral("Nr.Coleta")},
                         {QStringLiteral("data_hora_para_coleta"), QStringLiteral("Dt.p/Coletar")},
                         {QStringLiteral("sig_dest_aerea"), QStringLiteral("Destino")},
                         {QStringLiteral("nome_destinatario"), QStringLiteral("Destinatário")}});
    DBGrid1->setMinimumSize(560, 280);
    layout->addWidget(DBGrid1);
    connect(DBGrid1, &korv::ui::DBGrid::doubleClicked, this, [this] { DBGrid1DblClick(); });
}

void TFPesqColetas::DBGrid1DblClick()
{
    korv::db::Dataset* coletas = DS_Coletas->dataset();
    // Without a row there is nothing to return, so the registers keep their content and the dialog
    // stays open.
    if (!coletas || coletas->isEmpty())
        return;
    // The values come from the dataset's current row and not from the clicked index, so this
    // relies on the grid moving the dataset along with its selection.
    RetornoPesquisa1 = coletas->fieldByName(QStringLiteral("cod_grupoempresa")).asString();
    RetornoPesquisa2 = coletas->fieldByName(QStringLiteral("numero_coleta")).asString();
    accept();
}
